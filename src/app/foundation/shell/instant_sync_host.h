#pragma once

// Keeps what the user sees close to the service while the application is
// in the foreground and a user is signed in and unlocked: a 10-second tick
// that reloads the visible balance, a full sync every third tick (visible
// pages, chat unread count, outstanding financial intents, pending identity
// approval), a reduced loop while offline, a balance and history reload
// when a money operation of the current scope is confirmed, and arriving
// notifications shown as information notices. One instance for the whole
// application, made by the router host; every holder but the
// authentication one may be absent, and the steps that need it are skipped.

#include "foundation/auth/one_shot_timer.h"
#include "holder_interfaces.h"
#include "widgets/operation_feedback_scope.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <optional>

class AppLifecycle;
class AuthProvider;
class BackgroundPageSync;

// The holders the host reads or drives; null when absent.
struct InstantSyncHolders {
    MoneyAccountsHolder *moneyAccounts = nullptr;
    OfflineWalletHolder *offline = nullptr;
    FinancialIntentHolder *intents = nullptr;
    WalletBalanceHolder *wallet = nullptr;
    TransactionHistoryHolder *transactions = nullptr;
    ChatCountHolder *chat = nullptr;
    NotificationInbox *inbox = nullptr;
};

class InstantSyncHost : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds tickInterval{10000};
    // Every third tick runs a full sync.
    static constexpr int fullSyncEvery = 3;

    InstantSyncHost(AuthProvider &auth, AppLifecycle &lifecycle, OneShotTimerFactory timers,
                    InstantSyncHolders holders, BackgroundPageSync &pages, QObject *parent = nullptr);
    ~InstantSyncHost() override;

    // Stops the tick, drops the subscriptions and pauses the inbox; later
    // answers and events are ignored. Also done on destruction.
    void dispose();

    // Foreground, signed in, unlocked, with a user id.
    bool isActive() const { return active_; }

    // The chat was emptied for a new account or context while the session
    // stays: its unread count is read again at once rather than on the next
    // full sync (the read in flight, if any, was dropped with the rest).
    void chatWasReset();

private:
    struct AccountRefreshKey {
        quint64 generation = 0;
        QString accountId;
        qint64 contextVersion = 0;
        friend bool operator==(const AccountRefreshKey &, const AccountRefreshKey &) = default;
    };

    void scheduleConfigure();
    void configure();
    void onLifecycleChanged();
    void onTick();
    void startTimer();
    void dropTimer();
    bool isOffline() const;
    // Still the run of generation `generation`: not disposed, active, same
    // generation, and the authentication holder still shows the configured
    // user signed in and unlocked (its change is configured after the event).
    bool isCurrent(quint64 generation) const;

    void startSync();
    QCoro::Task<void> runSync();
    void handleFeedback(const FinancialIntentAnnouncement &feedback);
    void refreshAccountAfterOperation();
    void runAccountRefresh(const AccountRefreshKey &key);
    void handleNotification(const InboxNotification &notification);
    void showNotice(quint64 generation, const QString &message, const QString &key);

    QPointer<AuthProvider> auth_;
    QPointer<AppLifecycle> lifecycle_;
    OneShotTimerFactory timers_;
    InstantSyncHolders holders_;
    QPointer<BackgroundPageSync> pages_;
    OperationFeedbackScope feedback_;

    QPointer<OneShotTimer> timer_;
    int tick_ = 0;
    bool active_ = false;
    bool syncing_ = false;
    bool foreground_ = true;
    std::optional<QString> userId_;
    std::optional<QString> userType_;
    quint64 generation_ = 0;
    QMetaObject::Connection feedbackSubscription_;
    std::optional<AccountRefreshKey> pendingAccountRefresh_;
    bool configureQueued_ = false;
    bool disposed_ = false;
};
