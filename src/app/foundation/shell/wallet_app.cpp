/*
 * Keeps one instance of each session holder in a fixed slot and builds it from its factory on
 * first request, while guarding the order in which holders may depend on each other. Registration
 * fills the factory array, a lookup runs the factory and stores the result, and the auth getter,
 * the permissions getter and the route check all go through that lookup. The router host is
 * started separately and torn down before the holders it uses.
 */
#include "wallet_app.h"

#include "app_lifecycle.h"
#include "foundation/auth/admin_permissions_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/auth/navigation_role_rules.h"
#include "holder_interfaces.h"
#include "client/core/http_client.h"
#include "theme/theme_provider.h"
#include "app_router.h"
#include "wallet_router_host.h"
#include "route_table.h"
#include "widgets/main_navigation_shell_state.h"

#include <QDebug>
#include <QQmlEngine>

namespace {
QPointer<WalletApp> runningApp;

int indexOf(HolderSlot slot)
{
    return int(slot);
}
} // namespace

WalletApp::WalletApp(ThemeProvider *themeProvider, HttpClient *client, QObject *parent)
    : QObject(parent)
    , themeProvider_(themeProvider)
    , client_(client ? client : &HttpClient::instance())
{
    runningApp = this;
    // The bar and the sidebar offer only destinations that open a screen,
    // those of the person's role.
    NavigationShell::setRouteOpens(&ScreenCatalogue::opens);
    NavigationRoles::setRules(appNavigationRoleRules());
    // The holders built so far; the other folders add theirs as they land.
    provide(HolderSlot::theme, [](WalletApp &app) -> QObject * { return app.themeProvider(); });
    provide(HolderSlot::auth, [](WalletApp &app) -> QObject * { return new AuthProvider(app.client(), makeQtOneShotTimer, &app); });
    provide(HolderSlot::adminPermissions,
            [](WalletApp &app) -> QObject * { return new AdminPermissionsProvider(app.client(), &app); });
}

WalletApp::~WalletApp()
{
    // The host is also a child of this object, but leaving it to the QObject destructor would be
    // too late: its own destructor still uses the auth holder, which the loop below deletes.
    delete routerHost_;
    routerHost_ = nullptr;
    // Holders go in the reverse order of their declaration.
    for (int i = holderSlotCount - 1; i >= 0; --i) {
        // The theme slot holds the provider passed to the constructor, which is not deleted here;
        // a holder already gone reads as null through its QPointer.
        if (holders_[std::size_t(i)] && holders_[std::size_t(i)] != themeProvider_ && holders_[std::size_t(i)]->parent() == this)
            delete holders_[std::size_t(i)].data();
    }
}

WalletApp *WalletApp::current()
{
    return runningApp.data();
}

WalletApp *WalletApp::create(QQmlEngine *engine, QJSEngine *)
{
    WalletApp *app = current();
    if (!app) {
        // No running application (a component loaded on its own): an
        // application object without holders.
        app = new WalletApp(nullptr, nullptr, engine);
        // The constructor has just registered factories; clearing them makes every holder lookup
        // return null.
        app->factories_ = {};
    }
    QQmlEngine::setObjectOwnership(app, QQmlEngine::CppOwnership);
    return app;
}

void WalletApp::provide(HolderSlot slot, Factory factory)
{
    const int index = indexOf(slot);
    if (made_[std::size_t(index)]) {
        qWarning().noquote() << "[ZORVANE] holder" << index << "already created; its factory stays";
        return;
    }
    factories_[std::size_t(index)] = std::move(factory);
}

QObject *WalletApp::holder(HolderSlot slot)
{
    const int index = indexOf(slot);
    if (made_[std::size_t(index)])
        return holders_[std::size_t(index)].data();
    // Slots compare by declaration order: while auth (3) is being created, asking for theme (0)
    // passes, but moneyAccounts (4) or auth itself gives null, which also stops endless recursion.
    // A holder already made is returned above, whatever its slot.
    if (creating_ >= 0 && index >= creating_) {
        qWarning().noquote() << "[ZORVANE] holder" << creating_ << "looked up holder" << index
                             << "which is not declared before it";
        return nullptr;
    }
    const Factory &factory = factories_[std::size_t(index)];
    if (!factory)
        return nullptr;
    // Creations nest: if the factory of slot 10 looks up slot 3, the limit drops to 3 and then
    // goes back to 10.
    const int outer = creating_;
    creating_ = index;
    QObject *made = factory(*this);
    creating_ = outer;
    // Marked even when the factory returned null, so it is not run a second time.
    made_[std::size_t(index)] = true;
    holders_[std::size_t(index)] = made;
    return made;
}

bool WalletApp::hasHolder(HolderSlot slot) const
{
    return made_[std::size_t(indexOf(slot))];
}

AppLifecycle &WalletApp::lifecycle() const
{
    return lifecycle_ ? *lifecycle_ : *AppLifecycle::application();
}

AuthProvider *WalletApp::authProvider()
{
    return holderAs<AuthProvider>(HolderSlot::auth);
}

bool WalletApp::mayOpen(const QString &route)
{
    AuthProvider *auth = authProvider();
    if (!auth)
        return false;
    auto *accounts = holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts);
    return AppPermissions::canAccessRoute(auth->role(), route, auth->isProfessionalAgent(), auth->agentWorkspace(),
                                          accounts ? accounts->activeAccount() : std::optional<QJsonObject>());
}

AdminPermissionsProvider *WalletApp::adminPermissions()
{
    return holderAs<AdminPermissionsProvider>(HolderSlot::adminPermissions);
}

WalletRouterHost *WalletApp::startRouterHost()
{
    if (!routerHost_) {
        routerHost_ = new WalletRouterHost(*this);
        Q_EMIT routerChanged();
    }
    return routerHost_;
}

AppRouter *WalletApp::router() const
{
    return routerHost_ ? routerHost_->router() : nullptr;
}

void WalletApp::goHome()
{
    AuthProvider *auth = authProvider();
    if (AppRouter *appRouter = router())
        appRouter->go(auth ? auth->homeRoute() : QStringLiteral("/"));
}
