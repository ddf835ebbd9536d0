/*
 * Holds what the root screens share about one session: the dashboard, the latest answer of each
 * kind of write and the error texts, announced through `changed`. `reset()` opens a new session
 * and `dispose()` ends the object's use; both raise `sessionEpoch_`, so a load begun before them
 * finds its mark outdated after its wait and writes nothing. Within a session one dashboard load
 * runs at a time, with `isLoading_` and `isRefreshing_` acting as its lock.
 */
#include "root_provider.h"
#include "root_provider_internal.h"

#include "client/core/http_client.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/unsettled_items.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service.h"
#include "client/wallet/write_door.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/task_deadline.h"
#include "widgets/operation_feedback_host.h"

#include <QPointer>
#include <QJsonObject>
#include <QStringList>
#include <QUuid>

#include <stdexcept>

using namespace RootProviderParts;

namespace RootAnswers {

// No answer, a non-object, a missing `message` and a null one all give `nullopt`, so the callers
// below need no checks of their own on the stored result.
std::optional<QString> message(const std::optional<OrderedJson> &answer)
{
    if (!answer || !answer->isObject() || !answer->contains(u"message"))
        return std::nullopt;
    const OrderedJson value = answer->value(u"message");
    if (value.isNull())
        return std::nullopt;
    return value.scalarText();
}

bool requiresSecondApproval(const std::optional<OrderedJson> &answer)
{
    // Held for a second root as the client reads every write.
    return answer && answer->isObject() && WriteOutcome::ofAnswer(*answer).isHeld();
}

} // namespace RootAnswers

RootProvider::RootProvider(HttpClient &client, QObject *parent, std::chrono::milliseconds readLimit)
    : QObject(parent)
    , client_(client)
    , service_(std::make_unique<WalletService>(client, false))
    , readLimit_(readLimit)
{
}

RootProvider::~RootProvider() = default;

RootProvider *RootProvider::current()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<RootProvider>(HolderSlot::root) : nullptr;
}

// Qt drops the connection when `context` is destroyed, so a listener may capture its context
// without being called after it is gone; the returned handle allows an earlier disconnect.
QMetaObject::Connection RootProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &RootProvider::changed, context, std::move(listener));
}

void RootProvider::notify()
{
    if (!disposed_)
        Q_EMIT changed();
}

void RootProvider::setError(const QString &text)
{
    error_ = text;
    notify();
}

void RootProvider::reset()
{
    if (disposed_)
        return;
    // Raised before the notification, since listeners such as the tools screen compare epochs to
    // notice a new session.
    ++sessionEpoch_;
    dashboard_.reset();
    financeSaveResult_.reset();
    agencyRuleSaveResult_.reset();
    partnerBankActionResult_.reset();
    userActionResult_.reset();
    entityActionResult_.reset();
    partnerBankActionError_.reset();
    error_.reset();
    // An outdated load leaves without touching these flags, so they must be cleared here;
    // otherwise no later dashboard load could start.
    isLoading_ = false;
    isRefreshing_ = false;
    notify();
}

void RootProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++sessionEpoch_;
    // Listeners are cut without a last `changed`, and the stored data stays as it was.
    disconnect(this, &RootProvider::changed, nullptr, nullptr);
}

void RootProvider::clearError()
{
    if (disposed_)
        return;
    error_.reset();
    notify();
}

QVariantMap RootProvider::dashboardMap() const
{
    if (!dashboard_ || !dashboard_->isObject())
        return {};
    return dashboard_->toQJson().toObject().toVariantMap();
}

std::optional<QString> RootProvider::userActionMessage() const
{
    return RootAnswers::message(userActionResult_);
}

bool RootProvider::userActionRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(userActionResult_);
}

bool RootProvider::financeSaveRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(financeSaveResult_);
}

std::optional<QString> RootProvider::agencyRuleSaveMessage() const
{
    return RootAnswers::message(agencyRuleSaveResult_);
}

bool RootProvider::agencyRuleSaveRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(agencyRuleSaveResult_);
}

std::optional<QString> RootProvider::partnerBankActionMessage() const
{
    return RootAnswers::message(partnerBankActionResult_);
}

bool RootProvider::partnerBankActionRequiresApproval() const
{
    return RootAnswers::requiresSecondApproval(partnerBankActionResult_);
}

std::optional<QString> RootProvider::entityActionMessage() const
{
    return RootAnswers::message(entityActionResult_);
}

// Dashboard.

QCoro::Task<void> RootProvider::loadDashboard()
{
    return runDashboardLoad(false);
}

QCoro::Task<void> RootProvider::refreshDashboardSilently()
{
    return runDashboardLoad(true);
}

QCoro::Task<void> RootProvider::runDashboardLoad(bool silent)
{
    const SessionMark epoch = sessionMark();
    // A call made while another load runs completes at once, without waiting for that load's
    // result.
    if (disposed_ || isLoading_ || isRefreshing_)
        co_return;
    const bool first = !dashboard_.has_value();
    isLoading_ = first;
    isRefreshing_ = !first;
    if (!silent)
        error_.reset();
    // Only a first load announces its start; a refresh notifies only at its end, if new data or a
    // reported failure came in.
    if (first)
        notify();

    bool changedState = false;
    std::optional<QString> failure;
    try {
        QCoro::Task<OrderedJson> request = service_->rootDashboard();
        OrderedJson answer = co_await awaitWithin(std::move(request), readLimit_);
        if (isCurrent(epoch)) {
            // `first` is tested ahead of the comparison so that an empty `dashboard_` is not
            // dereferenced. An identical answer is discarded, so a refresh that brings nothing new
            // does not wake the listeners.
            if (first || !sameSyncData(QVariant(answer.toQJson()), QVariant(dashboard_->toQJson()))) {
                dashboard_ = std::move(answer);
                changedState = true;
            }
        }
    } catch (const WalletReadTimeout &) {
        failure = dashboardTimeout;
    } catch (const WalletException &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = failureText(e);
    }
    if (!isCurrent(epoch))
        co_return;
    // A silent refresh hides its failure only when a dashboard is already held; a silent first
    // load still reports it, as there is no earlier data to fall back on.
    if (failure && !(silent && dashboard_)) {
        error_ = *failure;
        changedState = true;
    }
    isLoading_ = false;
    isRefreshing_ = false;
    if (changedState)
        notify();
}
