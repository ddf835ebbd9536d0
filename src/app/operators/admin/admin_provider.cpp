/*
 * Reads and changes the admin data over one HTTP client, and ties each answer to the session that
 * asked for it. Reads go through service_ and changes through WriteDoor; the coroutines that await
 * them copy generation_ before suspending and compare it on resuming, so a reset() in between
 * makes the answer stale. Both sides meet in UnsettledItems: a decision names its item by family
 * and id, and a completed list read reports that family as read again. The dashboard, billing and
 * changes share error_, while dashboardError_ belongs to the dashboard.
 */
#include "admin_provider.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/wallet/task_deadline.h"
#include "widgets/page_told_outcome.h"

#include <QPointer>
#include <QVariant>

#include <stdexcept>

namespace {

// Both sides are converted to Qt's JSON values first, the form in which sameSyncData can take them
// as QVariant.
bool sameData(const OrderedJson &a, const OrderedJson &b)
{
    return sameSyncData(QVariant(a.toQJson()), QVariant(b.toQJson()));
}

QString failureText(const std::exception &failure)
{
    return QStringLiteral("Erreur de connexion: ") + QString::fromUtf8(failure.what());
}

} // namespace

AdminProvider::AdminProvider(HttpClient &client, QObject *parent, std::chrono::milliseconds dashboardLimit)
    : QObject(parent)
    , http_(&client)
    , service_(std::make_unique<WalletService>(client, false))
    , dashboardLimit_(dashboardLimit)
{
}

AdminProvider::~AdminProvider() = default;

// With `context` as the receiver, Qt drops the connection when that object is destroyed; the
// returned handle lets the caller end it sooner.
QMetaObject::Connection AdminProvider::listen(QObject *context, std::function<void()> listener)
{
    return connect(this, &AdminProvider::changed, context, std::move(listener));
}

void AdminProvider::reset()
{
    if (disposed_)
        return;
    // Raised before changed() goes out, so that a listener which starts a read at once does so
    // under the new generation. Clearing the loading flags below matters as much: otherwise the
    // read still under way for the old session would make loadDashboardAs() drop the new one.
    ++generation_;
    stats_.reset();
    staffActionResult_.reset();
    error_.reset();
    dashboardError_.reset();
    isLoading_ = false;
    isRefreshing_ = false;
    Q_EMIT changed();
}

void AdminProvider::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    ++generation_;
    // Cuts every listener of changed(), QML bindings included. A coroutine that resumes later
    // finds its generation outdated and disposed_ set, and either one fails sessionIsCurrent().
    disconnect(this, &AdminProvider::changed, nullptr, nullptr);
}

QVariantMap AdminProvider::statsMap() const
{
    // An answer that is not a JSON object gives an empty map, just as no answer does; hasStats()
    // tells the two apart.
    return stats_ ? stats_->toQJson().toObject().toVariantMap() : QVariantMap();
}

std::optional<QString> AdminProvider::staffActionMessage() const
{
    if (!staffActionResult_)
        return std::nullopt;
    const OrderedJson *message = staffActionResult_->find(u"message");
    if (!message || message->isNull())
        return std::nullopt;
    if (message->isString() || message->isNumber() || message->isBool())
        return message->scalarText();
    // A list or an object under `message` is shown as its JSON text rather than dropped.
    return QString::fromUtf8(message->serialize());
}

void AdminProvider::failWith(const QString &message)
{
    error_ = message;
    Q_EMIT changed();
}

// ---- dashboard ------------------------------------------------------------

QCoro::Task<void> AdminProvider::loadDashboard()
{
    return loadDashboardAs(false);
}

QCoro::Task<void> AdminProvider::refreshDashboardSilently()
{
    return loadDashboardAs(true);
}

void AdminProvider::requestDashboard()
{
    // The task is dropped on purpose: a QCoro task starts running when called and goes on to its
    // end without an owner. QML learns the result from changed().
    loadDashboard();
}

QCoro::Task<void> AdminProvider::loadDashboardAs(bool silent)
{
    const qint64 generation = generation_;
    // One read at a time: a second one is dropped, not queued.
    if (disposed_ || isLoading_ || isRefreshing_)
        co_return;
    // Held data decides which flag is raised, not `silent`. A silent read with no dashboard yet
    // therefore shows as loading and reports its failure, like a requested one.
    const bool initial = !stats_.has_value();
    isLoading_ = initial;
    isRefreshing_ = !initial;
    if (!silent) {
        error_.reset();
        dashboardError_.reset();
    }
    if (initial)
        Q_EMIT changed();

    // Tells whether this read altered something a listener can see. A silent refresh that brings
    // equal data leaves it false, and the whole read then passes without a single changed().
    bool marked = false;
    // A silent read over a held dashboard never shows its failure.
    const bool quiet = silent && !initial;
    try {
        QCoro::Task<OrderedJson> read = service_->adminDashboard();
        // The read is given dashboardLimit_, 20 s by default; running out of it is handled below
        // as WalletReadTimeout, with a text of its own.
        OrderedJson answer = co_await awaitWithin(std::move(read), dashboardLimit_);
        if (sessionIsCurrent(generation) && dashboardError_) {
            dashboardError_.reset();
            marked = true;
        }
        // Equal data keeps the held copy, which spares the bindings on `stats` a needless rebuild
        // at each refresh.
        if (sessionIsCurrent(generation) && (!stats_ || !sameData(*stats_, answer))) {
            stats_ = std::move(answer);
            marked = true;
        }
    } catch (const WalletReadTimeout &) {
        if (sessionIsCurrent(generation) && !quiet) {
            error_ = timeoutText;
            dashboardError_ = error_;
            marked = true;
        }
    } catch (const WalletException &failure) {
        if (sessionIsCurrent(generation) && !quiet) {
            error_ = failure.message();
            dashboardError_ = error_;
            marked = true;
        }
    } catch (const std::exception &failure) {
        if (sessionIsCurrent(generation) && !quiet) {
            error_ = failureText(failure);
            dashboardError_ = error_;
            marked = true;
        }
    }
    // This must come before the flags are lowered: after a reset() they may already belong to a
    // newer read, and lowering them here would let a third one start beside it.
    if (!sessionIsCurrent(generation))
        co_return;
    const bool flagsWereSet = isLoading_ || isRefreshing_;
    isLoading_ = false;
    isRefreshing_ = false;
    // The loading state was shown: its end is a visible change too.
    if (marked || (initial && flagsWereSet))
        Q_EMIT changed();
}

namespace {

// Common part of every admin change. `item` is the key under which a decision is held when its
// outcome stays unconfirmed; creations and fee rules leave it empty.
WriteRequest adminWrite(QByteArray method, QString path, OrderedJson body, QString item = QString())
{
    WriteRequest request;
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    request.item = std::move(item);
    request.notConfirmedText = AdminProvider::notConfirmedText;
    // Each admin screen says the outcome once, on its own line or message:
    // no second notice of the shell over the page.
    request.options.extras.suppressOperationOutcome = true;
    return request;
}

// The family of the items a list shows, by the list's resource.
QString familyOfList(const QString &resource)
{
    // These prefixes must stay equal to those built by roleItem(), kycItem(), agencyItem() and
    // staffItem(). Reading "users" thus concerns "role:42" but not "kyc:42", though both name the
    // same user. The other resources give an empty family, and readPage() then reports nothing.
    if (resource == u"users")
        return QStringLiteral("role:");
    if (resource == u"items")
        return QStringLiteral("kyc:");
    if (resource == u"agencies")
        return QStringLiteral("agency:");
    if (resource == u"staff")
        return QStringLiteral("staff:");
    return QString();
}

} // namespace

// ---- page reads -------------------------------------------------------------

QCoro::Task<OrderedJson> AdminProvider::readPage(QString resource, qint64 limit, qint64 offset,
                                                 AdminPageFilters filters)
{
    const qint64 generation = generation_;
    if (disposed_)
        throw std::logic_error(sessionEndedText.toStdString());
    // A cleared search field or filter arrives as an empty text; it is turned into no filter at
    // all. bankId does not pass through here and goes to the service as given.
    auto nonEmpty = [](const std::optional<QString> &text) -> std::optional<QString> {
        if (text && !text->isEmpty())
            return text;
        return std::nullopt;
    };
    QCoro::Task<OrderedJson> read;
    if (resource == u"users") {
        read = service_->adminListUsers(limit, offset, nonEmpty(filters.search), nonEmpty(filters.role));
    } else if (resource == u"banks") {
        read = service_->adminListBanks(limit, offset);
    } else if (resource == u"branches") {
        read = service_->adminListBranches(limit, offset, filters.bankId);
    } else if (resource == u"staff") {
        read = service_->adminListStaff(limit, offset, filters.bankId);
    } else if (resource == u"agencies") {
        read = service_->adminListAgencies(limit, offset, nonEmpty(filters.status), nonEmpty(filters.agencyType));
    } else if (resource == u"transactions") {
        read = service_->adminListTransactions(limit, offset, nonEmpty(filters.operationType),
                                               nonEmpty(filters.status), nonEmpty(filters.currency));
    } else if (resource == u"requests") {
        read = service_->adminListMobileMoneyRequests(limit, offset, nonEmpty(filters.operationType),
                                                      nonEmpty(filters.status));
    } else if (resource == u"items") {
        // Only an absent status becomes "pending"; an empty one is passed on as it is.
        read = service_->adminListKyc(limit, offset, filters.status.value_or(QStringLiteral("pending")));
    } else {
        // Thrown inside the coroutine, so the caller meets it when awaiting the task, and no
        // request has been started.
        throw std::invalid_argument("resource: " + resource.toStdString());
    }
    QPointer<AdminProvider> self(this);
    OrderedJson answer = co_await std::move(read);
    // `self` is tested first because sessionIsCurrent() reads members, which are gone if the
    // provider was destroyed during the wait. Failing here also keeps a stale page from freeing
    // decisions held in the present session.
    if (!self || !sessionIsCurrent(generation))
        throw std::logic_error(sessionEndedText.toStdString());
    // The list's items were read again: a decision left to check on one of
    // them may be taken anew.
    if (const QString family = familyOfList(resource); !family.isEmpty())
        UnsettledItems::of(*http_).readAll(family);
    co_return answer;
}

// ---- billing ------------------------------------------------------------------

QCoro::Task<OrderedJson> AdminProvider::billingSummary()
{
    if (disposed_)
        co_return OrderedJson::object();
    const qint64 generation = generation_;
    // Only a WalletException is turned into an answer; another exception travels on to the
    // awaiting caller.
    try {
        OrderedJson answer = co_await service_->adminBillingSummary();
        if (!sessionIsCurrent(generation))
            co_return OrderedJson::object();
        co_return answer;
    } catch (const WalletException &failure) {
        if (!sessionIsCurrent(generation))
            co_return OrderedJson::object();
        failWith(failure.message());
    }
    OrderedJson empty = OrderedJson::object();
    // Both keys are present with empty lists, so a screen can read them as usual after a service
    // error; an ended session gives an object without them.
    empty.set(QStringLiteral("fee_rules"), OrderedJson::array());
    empty.set(QStringLiteral("revenue_summary"), OrderedJson::array());
    co_return empty;
}

// ---- changes ----------------------------------------------------------------------

bool AdminProvider::holds(const QString &item) const
{
    return UnsettledItems::of(*http_).holds(item);
}

QString AdminProvider::outcomeText(const WriteOutcome &outcome, const QString &appliedText)
{
    if (outcome.isApplied())
        return appliedText;
    // Tested ahead of the general wording, because this text needs the "to verify" label in front,
    // joined by " · ".
    if (outcome.isNotConfirmed())
        return UnsettledItems::resultToVerify() + QStringLiteral(" · ") + outcome.text();
    // Held in its own words, never in the page's success words.
    return PageToldOutcome::told(outcome, appliedText).text;
}

// Every change ends here, so the disposal test, the session test and the handling of refusals are
// written once. The outcome is returned even when the session has changed; only the provider's own
// state is left alone.
QCoro::Task<WriteOutcome> AdminProvider::write(WriteRequest request, bool staff)
{
    if (disposed_)
        co_return WriteOutcome::refused(sessionEndedText);
    const qint64 generation = generation_;
    if (staff) {
        staffActionResult_.reset();
        error_.reset();
    }
    QPointer<AdminProvider> self(this);
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(*http_, std::move(request));
    WriteOutcome outcome = co_await std::move(sending);
    // An answer for another session writes nothing here.
    if (!self || !sessionIsCurrent(generation))
        co_return outcome;
    // The text goes to error_ but not to dashboardError_, so a refused change does not appear as a
    // dashboard failure.
    if (outcome.isRefused())
        failWith(outcome.text());
    else if (staff && (outcome.isApplied() || outcome.isHeld()))
        staffActionResult_ = outcome.answer();
    co_return outcome;
}

QCoro::Task<WriteOutcome> AdminProvider::createStaff(OrderedJson staff)
{
    WriteRequest request = adminWrite("POST", QStringLiteral("/v1/admin/staff"), std::move(staff));
    co_return co_await write(std::move(request), true);
}

QCoro::Task<WriteOutcome> AdminProvider::removeStaff(QString staffId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("staff_id"), OrderedJson(staffId));
    // For the id "7" the item is "staff:7", which a later read of the "staff" list covers. The
    // `true` below keeps the service's answer for staffActionMessage().
    WriteRequest request = adminWrite("POST", QStringLiteral("/v1/admin/staff/remove"), std::move(body), staffItem(staffId));
    co_return co_await write(std::move(request), true);
}

QCoro::Task<WriteOutcome> AdminProvider::createBranch(OrderedJson branch)
{
    WriteRequest request = adminWrite("POST", QStringLiteral("/v1/admin/branches"), std::move(branch));
    co_return co_await write(std::move(request), false);
}

QCoro::Task<WriteOutcome> AdminProvider::createBank(OrderedJson bank)
{
    WriteRequest request = adminWrite("POST", QStringLiteral("/v1/admin/banks"), std::move(bank));
    co_return co_await write(std::move(request), false);
}

QCoro::Task<WriteOutcome> AdminProvider::updateUserRole(QString userId, QString userType)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId));
    body.set(QStringLiteral("user_type"), OrderedJson(userType));
    // The role and the identity decision of one user have separate items, so an unconfirmed role
    // change on "42" holds "role:42" and leaves "kyc:42" open.
    WriteRequest request = adminWrite("PUT", QStringLiteral("/v1/admin/users/role"), std::move(body), roleItem(userId));
    co_return co_await write(std::move(request), false);
}

QCoro::Task<WriteOutcome> AdminProvider::updateKyc(QString userId, QString status, QString reason)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("user_id"), OrderedJson(userId));
    body.set(QStringLiteral("status"), OrderedJson(status));
    // The key is left out rather than sent empty when no reason was given.
    if (!reason.isEmpty())
        body.set(QStringLiteral("reason"), OrderedJson(reason));
    WriteRequest request = adminWrite("PUT", QStringLiteral("/v1/admin/kyc/status"), std::move(body), kycItem(userId));
    co_return co_await write(std::move(request), false);
}

QCoro::Task<WriteOutcome> AdminProvider::updateAgencyStatus(QString agencyId, QString status)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), OrderedJson(agencyId));
    body.set(QStringLiteral("status"), OrderedJson(status));
    WriteRequest request =
        adminWrite("PUT", QStringLiteral("/v1/admin/agencies/status"), std::move(body), agencyItem(agencyId));
    co_return co_await write(std::move(request), false);
}

QCoro::Task<WriteOutcome> AdminProvider::updateFeeRule(OrderedJson rule)
{
    // Answered here with an empty text; write() would refuse with sessionEndedText instead, so
    // this test is not a mere repetition of the one there.
    if (disposed_)
        co_return WriteOutcome::refused(QString());
    WriteRequest request = adminWrite("PUT", QStringLiteral("/v1/admin/billing/fee-rules"), std::move(rule));
    co_return co_await write(std::move(request), false);
}
