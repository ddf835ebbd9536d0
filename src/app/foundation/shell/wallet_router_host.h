#pragma once

// The router host: ties the session-wide holders to the signed-in actor and
// the active money account. It installs the HTTP client's offline write
// guard, binds the offline wallet cache, the financial-intent scope, the
// personal appearance, the root style and the money accounts, resets the
// account-scoped holders whenever the actor, the role, the account or the
// money-context version changes, owns the router and the hosts around its
// pages, and follows the location with the theme's audience.

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class AccountSessionBoundary;
class AppPresenceHost;
class AppRouter;
class InstantSyncHost;
class AuthProvider;
class MoneyAccountsHolder;
class OfflineWalletHolder;
class OperationFeedbackHost;
class WalletApp;

class WalletRouterHost : public QObject
{
    Q_OBJECT
public:
    explicit WalletRouterHost(WalletApp &app);
    ~WalletRouterHost() override;

    AppRouter *router() const { return router_; }
    OperationFeedbackHost *feedbackHost() const { return feedbackHost_; }

    // The money-context key: user id, source account id and context
    // version joined by ":", "null" for an absent value.
    static QString moneyContextKey(const std::optional<QString> &userId, const std::optional<QString> &sourceAccountId,
                                   qint64 contextVersion);
    const std::optional<QString> &lastMoneyContextKey() const { return moneyContextKey_; }

    // Resets the account-scoped holders in their fixed order; the
    // notification inbox only with `resetInbox`.
    void resetAccountData(bool resetInbox = true);

    // The actor: the user id while signed in and unlocked.
    std::optional<QString> actor() const;

private:
    void connectNavigator();
    void startHosts();
    void updateFeedbackSession();
    void onAuthChanged();
    void onMoneyContextChanged();
    void bindWalletCache();
    void bindIntentScope();

    WalletApp &app_;
    AuthProvider *auth_ = nullptr;
    MoneyAccountsHolder *moneyAccounts_ = nullptr;
    OfflineWalletHolder *offlineWallet_ = nullptr;
    std::optional<quint64> offlineGuard_;
    std::unique_ptr<AccountSessionBoundary> accountBoundary_;
    AppRouter *router_ = nullptr;
    OperationFeedbackHost *feedbackHost_ = nullptr;
    AppPresenceHost *presenceHost_ = nullptr;
    InstantSyncHost *instantSyncHost_ = nullptr;
    std::optional<QString> moneyContextKey_;
    std::optional<QString> rootStyleKey_;
    // The actor the open popups were shown to (see onAuthChanged).
    std::optional<QString> overlayActor_;
};
