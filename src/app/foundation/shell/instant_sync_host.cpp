#include "instant_sync_host.h"

#include "app_lifecycle.h"
#include "foundation/auth/auth_provider.h"
#include "background_page_sync.h"
#include "client/core/failure_description.h"

#include <QDebug>
#include <QStringList>

#include <exception>
#include <functional>
#include <utility>

namespace {

void logError(const std::exception_ptr &error)
{
    qDebug().noquote() << QStringLiteral("[InstantSync] ") + failureDescription(error);
}

// Runs `start` inside a coroutine, so that a failure raised before its task
// exists reaches the awaiter like any other.
QCoro::Task<void> guarded(std::function<QCoro::Task<void>()> start)
{
    if (!start)
        co_return;
    QCoro::Task<void> task = start();
    co_await task;
}

// Started and left to run; its failure is only logged.
QCoro::Task<void> logged(std::function<QCoro::Task<void>()> start)
{
    try {
        QCoro::Task<void> task = guarded(std::move(start));
        co_await task;
    } catch (...) {
        logError(std::current_exception());
    }
}

void detach(std::function<QCoro::Task<void>()> start)
{
    QCoro::Task<void> running = logged(std::move(start));
    Q_UNUSED(running);
}

} // namespace

InstantSyncHost::InstantSyncHost(AuthProvider &auth, AppLifecycle &lifecycle, OneShotTimerFactory timers,
                                 InstantSyncHolders holders, BackgroundPageSync &pages, QObject *parent)
    : QObject(parent)
    , auth_(&auth)
    , lifecycle_(&lifecycle)
    , timers_(std::move(timers))
    , holders_(holders)
    , pages_(&pages)
{
    foreground_ = lifecycle.isForeground();
    connect(&lifecycle, &AppLifecycle::stateChanged, this, &InstantSyncHost::onLifecycleChanged);
    if (holders_.inbox) {
        holders_.inbox->addReceivedListener(
            this, [this](const InboxNotification &notification) { handleNotification(notification); });
    }
    if (holders_.intents) {
        feedbackSubscription_ = holders_.intents->onFeedback(
            this, [this](const FinancialIntentAnnouncement &feedback) { handleFeedback(feedback); });
    }
    // Every change of the session is configured once the change has been
    // handled everywhere else (the holders it rebinds included).
    connect(&auth, &AuthProvider::changed, this, &InstantSyncHost::scheduleConfigure);
    scheduleConfigure();
}

InstantSyncHost::~InstantSyncHost()
{
    dispose();
}

void InstantSyncHost::dispose()
{
    if (disposed_)
        return;
    disposed_ = true;
    dropTimer();
    QObject::disconnect(feedbackSubscription_);
    if (lifecycle_)
        disconnect(lifecycle_, nullptr, this, nullptr);
    if (auth_)
        disconnect(auth_, nullptr, this, nullptr);
    if (holders_.inbox) {
        holders_.inbox->removeReceivedListener(this);
        holders_.inbox->pause();
    }
}

void InstantSyncHost::scheduleConfigure()
{
    if (configureQueued_ || disposed_)
        return;
    configureQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            configureQueued_ = false;
            if (!disposed_)
                configure();
        },
        Qt::QueuedConnection);
}

void InstantSyncHost::onLifecycleChanged()
{
    if (!lifecycle_)
        return;
    // Only the resumed state is the foreground: inactive, hidden, paused and
    // detached all count as background.
    foreground_ = lifecycle_->state() == AppLifecycle::State::Resumed;
    if (!disposed_)
        configure();
}

void InstantSyncHost::configure()
{
    if (!auth_)
        return;
    const std::optional<QString> userId = auth_->userId();
    const std::optional<QString> userType = auth_->userType();
    const bool active = foreground_ && auth_->isAuthenticated() && !auth_->isLocked() && userId
        && !userId->isEmpty();
    if (active == active_ && userId == userId_ && userType == userType_)
        return;

    ++generation_;
    active_ = active;
    userId_ = userId;
    userType_ = userType;
    dropTimer();

    if (active) {
        if (holders_.inbox) {
            try {
                holders_.inbox->activateForAuthenticatedUser(*userId);
            } catch (...) {
                logError(std::current_exception());
            }
        }
        startSync();
        startTimer();
    } else {
        OperationFeedbackScope::hideTransientMessages();
        if (holders_.inbox)
            holders_.inbox->pause();
    }
}

void InstantSyncHost::startTimer()
{
    if (!timers_)
        return;
    timer_ = timers_(this);
    if (!timer_)
        return;
    tick_ = 0;
    connect(timer_, &OneShotTimer::timeout, this, &InstantSyncHost::onTick);
    timer_->start(tickInterval);
}

void InstantSyncHost::dropTimer()
{
    if (!timer_)
        return;
    OneShotTimer *timer = timer_;
    timer_ = nullptr;
    disconnect(timer, nullptr, this, nullptr);
    timer->stop();
    // It may be the one whose tick is being handled.
    timer->deleteLater();
}

void InstantSyncHost::onTick()
{
    if (!timer_ || !active_ || disposed_)
        return;
    // Periodic: the next tick is due one interval after this one.
    timer_->start(tickInterval);
    ++tick_;
    if (tick_ % fullSyncEvery != 0 && !isOffline()) {
        if (pages_)
            pages_->refreshVisibleWalletBalance();
        return;
    }
    startSync();
}

bool InstantSyncHost::isOffline() const
{
    return holders_.offline && holders_.offline->isOffline();
}

bool InstantSyncHost::isCurrent(quint64 generation) const
{
    return !disposed_ && active_ && generation_ == generation && auth_ && auth_->isAuthenticated()
        && !auth_->isLocked() && auth_->userId() == userId_;
}

void InstantSyncHost::startSync()
{
    QCoro::Task<void> running = runSync();
    Q_UNUSED(running);
}

QCoro::Task<void> InstantSyncHost::runSync()
{
    if (!active_ || disposed_)
        co_return;
    if (syncing_) {
        // A run is on its way: only the visible pages refresh meanwhile.
        if (!isOffline() && pages_)
            pages_->notifyPages();
        co_return;
    }
    syncing_ = true;
    const quint64 generation = generation_;
    const QPointer<InstantSyncHost> self(this);

    try {
        do {
            if (isOffline()) {
                MoneyAccountsHolder *accounts = holders_.moneyAccounts;
                if (!accounts)
                    break;
                if (!accounts->sourceAccountId()) {
                    if (accounts->isLoading())
                        break;
                    QCoro::Task<void> refresh = guarded([accounts] { return accounts->refresh(); });
                    co_await refresh;
                }
                if (!self || !isCurrent(generation) || !accounts->sourceAccountId())
                    break;
                if (WalletBalanceHolder *wallet = holders_.wallet) {
                    // A quiet balance read: when it reaches the service, the
                    // application is back online.
                    QCoro::Task<void> poll = guarded([wallet] { return wallet->pollBalance(); });
                    co_await poll;
                }
                if (!self || !isCurrent(generation) || isOffline())
                    break;
            }

            if (pages_)
                pages_->notifyPages();

            // The three heavier reads run side by side; the run ends when all
            // three have, and reports the first failure.
            std::function<QCoro::Task<void>()> countStart;
            if (ChatCountHolder *chat = holders_.chat)
                countStart = [chat] { return chat->refreshCount(); };
            std::function<QCoro::Task<void>()> verifyStart;
            if (FinancialIntentHolder *intents = holders_.intents)
                verifyStart = [intents] { return intents->verifyOutstanding(); };
            std::function<QCoro::Task<void>()> approvalStart;
            if (AuthProvider *auth = auth_)
                approvalStart = [auth] { return auth->refreshPendingKycApproval(); };
            QCoro::Task<void> count = guarded(std::move(countStart));
            QCoro::Task<void> verify = guarded(std::move(verifyStart));
            QCoro::Task<void> approval = guarded(std::move(approvalStart));
            std::exception_ptr failure;
            try {
                co_await count;
            } catch (...) {
                failure = std::current_exception();
            }
            try {
                co_await verify;
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
            try {
                co_await approval;
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
            if (failure)
                std::rethrow_exception(failure);
        } while (false);
    } catch (...) {
        logError(std::current_exception());
    }
    if (self)
        syncing_ = false;
}

void InstantSyncHost::chatWasReset()
{
    // Out of session, or a session change still to be configured: the
    // configuration's own full sync reads the count.
    if (!isCurrent(generation_))
        return;
    if (ChatCountHolder *chat = holders_.chat)
        detach([chat] { return chat->refreshCount(); });
}

void InstantSyncHost::handleFeedback(const FinancialIntentAnnouncement &feedback)
{
    if (disposed_ || feedback.status != FinancialIntentAnnouncement::Status::Confirmed || !auth_)
        return;
    const std::optional<QString> &userId = auth_->userId();
    const std::optional<QString> &userType = auth_->userType();
    if (!auth_->isAuthenticated() || auth_->isLocked() || !userId || userId->isEmpty() || !userType
        || userType->isEmpty())
        return;
    MoneyAccountsHolder *accounts = holders_.moneyAccounts;
    std::optional<FinancialIntentScope> current;
    try {
        current.emplace(*userId, *userType, accounts ? accounts->sourceAccountId() : std::nullopt,
                        accounts ? accounts->contextVersion() : 0);
    } catch (...) {
        // An id or a user type that no intent scope can hold: no intent
        // belongs to this session.
        return;
    }
    // Same actor, role and account; the context version takes no part.
    if (feedback.scope && feedback.scope->matches(*current))
        refreshAccountAfterOperation();
}

void InstantSyncHost::refreshAccountAfterOperation()
{
    if (disposed_ || !active_ || !holders_.moneyAccounts)
        return;
    const std::optional<QString> account = holders_.moneyAccounts->sourceAccountId();
    if (!account)
        return;
    const AccountRefreshKey key{generation_, *account, holders_.moneyAccounts->contextVersion()};
    if (pendingAccountRefresh_ == key)
        return;
    pendingAccountRefresh_ = key;
    // Runs once the current event has been handled: every trigger of this
    // key until then shares the one refresh.
    QMetaObject::invokeMethod(
        this, [this, key] { runAccountRefresh(key); }, Qt::QueuedConnection);
}

void InstantSyncHost::runAccountRefresh(const AccountRefreshKey &key)
{
    // A refresh for another key was scheduled since: that one runs instead.
    if (pendingAccountRefresh_ != key)
        return;
    pendingAccountRefresh_.reset();
    MoneyAccountsHolder *accounts = holders_.moneyAccounts;
    if (!isCurrent(key.generation) || !accounts || accounts->sourceAccountId() != key.accountId
        || accounts->contextVersion() != key.contextVersion)
        return;
    if (WalletBalanceHolder *wallet = holders_.wallet)
        detach([wallet] { return wallet->refreshBalanceAfterOperation(); });
    if (TransactionHistoryHolder *transactions = holders_.transactions)
        detach([transactions] { return transactions->refreshSilently(); });
}

void InstantSyncHost::handleNotification(const InboxNotification &notification)
{
    if (disposed_ || !active_)
        return;
    if (notification.type == QLatin1String("transaction")) {
        refreshAccountAfterOperation();
    } else if (notification.type == QLatin1String("message")) {
        if (ChatCountHolder *chat = holders_.chat)
            detach([chat] { return chat->refreshCount(); });
    }

    QStringList parts;
    const QString title = notification.title.trimmed();
    const QString message = notification.message.trimmed();
    if (!title.isEmpty())
        parts.append(title);
    if (!message.isEmpty())
        parts.append(message);
    if (parts.isEmpty())
        return;
    const QString text = parts.join(QLatin1Char('\n'));
    // Under its key the same notification is never shown twice.
    const QString key = notification.id.isEmpty() ? QString() : QStringLiteral("notification:") + notification.id;
    const quint64 generation = generation_;
    // Shown once the arrival has been handled and the pages had their turn.
    QMetaObject::invokeMethod(
        this, [this, generation, text, key] { showNotice(generation, text, key); }, Qt::QueuedConnection);
}

void InstantSyncHost::showNotice(quint64 generation, const QString &message, const QString &key)
{
    if (!isCurrent(generation))
        return;
    feedback_.refresh();
    feedback_.show(message, OperationFeedbackTone::Info, false, key);
}
