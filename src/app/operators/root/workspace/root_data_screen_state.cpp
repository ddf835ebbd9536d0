/*
 * Loads one answer at a time into the generic root page and decides whether it may still be shown.
 * start(), reload() and the background refresh all end in load(), which picks a reader with
 * loaderOf(), awaits it, and stores the outcome only if page, holder, session and generation are
 * still those it began with. Raising generation_ is how a newer load, a holder change or a session
 * change disowns a pending one. Changes of the shown state go through rebuild().
 */
#include "root_data_screen_state.h"

#include "root_provider.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonObject>
#include <QTimer>

#include <stdexcept>

const QString RootDataScreenState::loadFailure = QStringLiteral("Actualisation indisponible. Réessayez.");

namespace {

QVariantMap mapOf(const OrderedJson &answer)
{
    if (!answer.isObject())
        return {};
    return answer.toQJson().toObject().toVariantMap();
}

// An absent detail becomes an empty object, so it is accepted as an answer without data unless the
// holder recorded an error.
OrderedJson detailOrEmpty(const std::optional<OrderedJson> &detail)
{
    return detail && detail->isObject() ? *detail : OrderedJson::object();
}

// The texts are taken by value so that the coroutine keeps its own copies while it waits.
QCoro::Task<OrderedJson> entityDetailMap(RootProvider &holder, QString entityId, QString entityType)
{
    QCoro::Task<std::optional<OrderedJson>> read = holder.entityDetail(entityId, entityType);
    const std::optional<OrderedJson> detail = co_await std::move(read);
    co_return detailOrEmpty(detail);
}

} // namespace

RootDataScreenState::RootDataScreenState(QObject *parent)
    : QObject(parent)
{
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr,
        []() -> const AuthProvider * { return WalletApp::current() ? WalletApp::current()->authProvider() : nullptr; },
        [this]() -> QCoro::Task<void> { return load(true); });
}

RootDataScreenState::~RootDataScreenState()
{
    ++generation_;
    disconnect(holderConnection_);
}

void RootDataScreenState::setSource(const QString &source)
{
    // Only stores the name; the new source is read by the next load.
    if (source == source_)
        return;
    source_ = source;
    Q_EMIT changed();
}

void RootDataScreenState::setParameters(const QVariantMap &parameters)
{
    if (parameters == parameters_)
        return;
    parameters_ = parameters;
    Q_EMIT changed();
}

void RootDataScreenState::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    Q_EMIT changed();
}

// Neither signals nor touches generation_: the callers raise it before and call rebuild() after.
// Clearing fetching_ lets a silent load start although a disowned one is still pending.
void RootDataScreenState::resetPage(bool loadingState)
{
    data_.clear();
    loaded_ = false;
    fetching_ = false;
    error_.reset();
    loading_ = loadingState;
}

void RootDataScreenState::setHolder(RootProvider *holder)
{
    if (holder == holder_)
        return;
    // False on a first binding, where loading is left to start(); also false when the former
    // holder was already destroyed, since the QPointer is then null.
    const bool replaced = !holder_.isNull();
    disconnect(holderConnection_);
    holder_ = holder;
    observedEpoch_ = holder ? holder->sessionEpoch() : -1;
    if (holder)
        holderConnection_ = holder->listen(this, [this] { sessionChanged(); });
    ++generation_;
    resetPage(true);
    rebuild();
    if (replaced) {
        QPointer<RootDataScreenState> self = this;
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->reload();
        });
    }
}

void RootDataScreenState::sessionChanged()
{
    const qint64 epoch = holder_ ? holder_->sessionEpoch() : -1;
    // Runs on each holder notification, so an equal epoch is ignored. While the page is inactive
    // the observed epoch is left old, and the next notification received while active still sees
    // the difference.
    if (epoch == observedEpoch_ || !active_)
        return;
    observedEpoch_ = epoch;
    ++generation_;
    resetPage(false);
    rebuild();
}

void RootDataScreenState::rebuild()
{
    ++rebuilds_;
    Q_EMIT changed();
}

void RootDataScreenState::start()
{
    if (!holder_)
        setHolder(RootProvider::current());
    reload();
}

void RootDataScreenState::reload()
{
    QCoro::Task<void> running = load(false);
    Q_UNUSED(running);
}

RootDataScreenState::Loader RootDataScreenState::loaderOf(const QString &source) const
{
    // A reader set with setLoader() wins over any source name, even an unknown one.
    if (loader_)
        return loader_;
    // The parameters are copied into the returned reader, so a later setParameters() does not
    // alter a load already begun.
    const QString userId = parameters_.value(QStringLiteral("userId")).toString();
    const QString entityType = parameters_.value(QStringLiteral("entityType")).toString();
    const QString entityId = parameters_.value(QStringLiteral("entityId")).toString();
    const QString status = parameters_.value(QStringLiteral("status")).toString();
    if (source == u"workQueue")
        return [](RootProvider &h) { return h.workQueue(); };
    if (source == u"alerts")
        return [](RootProvider &h) { return h.alerts(); };
    if (source == u"dataQuality")
        return [](RootProvider &h) { return h.dataQuality(); };
    if (source == u"supportCenter")
        return [](RootProvider &h) { return h.supportCenter(); };
    if (source == u"businessRules")
        return [](RootProvider &h) { return h.businessRules(); };
    if (source == u"accounting")
        return [](RootProvider &h) { return h.accountingConsolidation(); };
    if (source == u"cashClosures")
        return [](RootProvider &h) { return h.cashClosures(); };
    if (source == u"entityHealth")
        return [](RootProvider &h) { return h.entityHealth(); };
    if (source == u"documentCenter")
        return [](RootProvider &h) { return h.documentCenter(); };
    if (source == u"decisionHistory")
        return [](RootProvider &h) { return h.decisionHistory(); };
    if (source == u"validationCenter")
        return [](RootProvider &h) { return h.validationCenter(); };
    if (source == u"viewAsUser")
        return [userId](RootProvider &h) { return h.viewAsUser(userId); };
    if (source == u"sensitiveApprovals")
        return [status](RootProvider &h) { return h.sensitiveApprovals(status.isEmpty() ? QStringLiteral("pending") : status); };
    if (source == u"entityDetail")
        return [entityId, entityType](RootProvider &h) { return entityDetailMap(h, entityId, entityType); };
    // An unknown source gives an empty reader, which load() turns into a failure.
    return {};
}

QCoro::Task<void> RootDataScreenState::load(bool silent)
{
    if (!active_)
        co_return;
    // A silent load gives way to one in progress; a visible one goes ahead and supersedes it.
    if (silent && fetching_)
        co_return;
    // Page and holder may both be destroyed during the wait, so they are held by pointers that
    // become null.
    QPointer<RootDataScreenState> self = this;
    QPointer<RootProvider> holder = holder_;
    fetching_ = true;
    Q_EMIT fetchingChanged();
    if (!loaded_) {
        loading_ = true;
        rebuild();
    }
    // If one load takes 7 and a refresh then takes 8, the first finds 8 on its return and is
    // dropped, whichever answer arrives first.
    const qint64 generation = ++generation_;
    const qint64 epoch = holder ? holder->sessionEpoch() : -1;
    // Cleared before reading, because an error found on the holder afterwards is taken as this
    // load's own.
    if (holder && holder->error())
        holder->clearError();
    // The order matters: self is tested before its members are read, and holder before its epoch.
    const auto current = [&]() {
        return self && self->active_ && holder && self->holder_ == holder && self->generation_ == generation
            && holder->sessionEpoch() == epoch;
    };

    bool failed = false;
    OrderedJson answer;
    try {
        const Loader loader = loaderOf(source_);
        if (!holder || !loader)
            throw std::logic_error("root page without a holder or a reader");
        QCoro::Task<OrderedJson> reading = loader(*holder);
        answer = co_await std::move(reading);
    } catch (...) {
        // Only noted here; the page may be gone, so its members wait for the current() check.
        failed = true;
    }
    // Returns without touching fetching_, which by now may belong to a newer load.
    if (!current())
        co_return;

    if (failed) {
        // data_ and loaded_ are kept, so a page that already had data goes on showing it.
        error_ = loadFailure;
        loading_ = false;
        rebuild();
    } else {
        // What the holder recorded during this load belongs to it.
        const std::optional<QString> nextError = holder->error();
        const QVariantMap next = mapOf(answer);
        // With an error the data is not compared, since it would not be stored. Equal data after a
        // cleared error still rebuilds, because error_ differs from nextError.
        const bool unchanged = !loading_ && error_ == nextError && loaded_
            && (nextError.has_value() || sameSyncData(QVariant(next), QVariant(data_)));
        if (!unchanged) {
            error_ = nextError;
            if (!nextError) {
                data_ = next;
                loaded_ = true;
            }
            loading_ = false;
            rebuild();
        }
    }
    fetching_ = false;
    // Tested after the outcome is stored, so the error is this load's; a first load that fails has
    // loaded_ false and sends no message.
    if (!silent && active_ && loaded_ && error_) {
        const QString text = *error_;
        Q_EMIT transientMessage(text);
    }
    Q_EMIT fetchingChanged();
}
