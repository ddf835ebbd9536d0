#pragma once

// The composition root of the application: the eighteen session-wide state
// holders, declared in this order and each created at its first lookup, and
// the router host below them. A holder's creation may look up only holders
// declared before it. Holders of folders that do not exist yet have no
// factory and stay absent. QML reaches the holders through this singleton.

#include "foundation/auth/admin_permissions_provider.h"
#include "foundation/auth/auth_provider.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>

class QJSEngine;
class QQmlEngine;
class AppLifecycle;
class HttpClient;
class ThemeProvider;
class WalletRouterHost;
class AppRouter;
class PreferencesStore;
class SecureStore;
class FileSelector;
class UrlLauncher;

enum class HolderSlot {
    theme,
    appPresentation,
    personalAppearance,
    auth,
    moneyAccounts,
    offlineWallet,
    financialIntents,
    wallet,
    transactions,
    admin,
    adminPermissions,
    root,
    organizations,
    trustPayments,
    tontines,
    votes,
    notifications,
    chat,
};
inline constexpr int holderSlotCount = 18;

class WalletApp : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(AuthProvider *auth READ authProvider CONSTANT)
    Q_PROPERTY(AdminPermissionsProvider *adminPermissions READ adminPermissions CONSTANT)
    Q_PROPERTY(AppRouter *router READ router NOTIFY routerChanged)

public:
    using Factory = std::function<QObject *(WalletApp &app)>;

    // `themeProvider` is the provider that start-up created and restored;
    // `client` the one HTTP client (the shared instance when null).
    explicit WalletApp(ThemeProvider *themeProvider, HttpClient *client = nullptr, QObject *parent = nullptr);
    ~WalletApp() override;

    // The application object of the running app, or null.
    static WalletApp *current();
    static WalletApp *create(QQmlEngine *engine, QJSEngine *script);

    // The factories of the holders that exist. Set before the first lookup
    // of that slot; the defaults cover the holders built so far.
    void provide(HolderSlot slot, Factory factory);
    // The holder of `slot`, created now when it is not yet; null when it
    // has no factory, or when asked during the creation of a holder that is
    // not declared after it.
    QObject *holder(HolderSlot slot);
    template<class T>
    T *holderAs(HolderSlot slot)
    {
        return dynamic_cast<T *>(holder(slot));
    }
    // Whether the holder exists already (never creates it).
    bool hasHolder(HolderSlot slot) const;

    ThemeProvider *themeProvider() const { return themeProvider_; }
    HttpClient &client() const { return *client_; }
    // The application's life cycle (the GUI application's by default).
    AppLifecycle &lifecycle() const;
    void setLifecycle(AppLifecycle *lifecycle) { lifecycle_ = lifecycle; }
    // The folder of the packaged assets (the version file among them).
    QString assetsFolder() const { return assetsFolder_; }
    void setAssetsFolder(const QString &folder) { assetsFolder_ = folder; }
    AuthProvider *authProvider();
    AdminPermissionsProvider *adminPermissions();
    // Whether the navigation guard lets the signed-in person open `route`,
    // with the active money account it reads for professional agents: what
    // offers a way to a page asks here first.
    bool mayOpen(const QString &route);

    // The platform's secure store and the preferences store of the run (not
    // owned; null when the platform has none). Set before the first lookup
    // of a holder that needs them.
    SecureStore *secureStore() const { return secureStore_; }
    PreferencesStore *preferences() const { return preferences_; }
    void setStores(SecureStore *secureStore, PreferencesStore *preferences)
    {
        secureStore_ = secureStore;
        preferences_ = preferences;
    }
    // The platform's file picker and link launcher (not owned; null when the
    // platform has none: the screens then say the facility is unavailable).
    // Tests set scripted ones (tests/support/scripted_platform_services.h).
    FileSelector *fileSelector() const { return fileSelector_; }
    UrlLauncher *urlLauncher() const { return urlLauncher_; }
    void setPlatformServices(FileSelector *fileSelector, UrlLauncher *urlLauncher)
    {
        fileSelector_ = fileSelector;
        urlLauncher_ = urlLauncher;
    }

    // Builds the router host (once): it binds the holders to the session
    // and owns the router.
    WalletRouterHost *startRouterHost();
    WalletRouterHost *routerHost() const { return routerHost_; }
    AppRouter *router() const;
    // Goes to the home route of the signed-in role ("/" without a session).
    Q_INVOKABLE void goHome();

Q_SIGNALS:
    void routerChanged();

private:
    ThemeProvider *themeProvider_ = nullptr;
    HttpClient *client_ = nullptr;
    AppLifecycle *lifecycle_ = nullptr;
    QString assetsFolder_;
    SecureStore *secureStore_ = nullptr;
    PreferencesStore *preferences_ = nullptr;
    FileSelector *fileSelector_ = nullptr;
    UrlLauncher *urlLauncher_ = nullptr;
    std::array<Factory, holderSlotCount> factories_;
    std::array<QPointer<QObject>, holderSlotCount> holders_;
    std::array<bool, holderSlotCount> made_{};
    int creating_ = -1;
    WalletRouterHost *routerHost_ = nullptr;
};
