/*
 * Passes page changes to the running application's router, looked up again on each call so that no
 * pointer to either is kept.
 */
#include "screen_navigation.h"

#include "foundation/shell/app_router.h"
#include "foundation/shell/wallet_app.h"

namespace ScreenNavigation {

void go(const QString &route, const QVariant &extra)
{
    WalletApp *app = WalletApp::current();
    if (AppRouter *router = app ? app->router() : nullptr)
        router->go(route, extra);
}

void push(const QString &route)
{
    WalletApp *app = WalletApp::current();
    if (AppRouter *router = app ? app->router() : nullptr)
        router->push(route);
}

} // namespace ScreenNavigation
