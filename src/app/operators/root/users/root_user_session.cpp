/*
 * Takes a snapshot of who is signed in before a wait and tests it afterwards, so that an answer
 * meant for another session or user can be dropped. capture() fills a Key from the holders;
 * current() rebuilds the same values from the holders passed to it, compares them and asks
 * allowed() again.
 */
#include "root_user_session.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"

namespace RootUserSession {

namespace {

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

RootProvider *appRoot()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<RootProvider>(HolderSlot::root) : nullptr;
}

AuthProvider *appAuth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

QString viewerOf(const AuthProvider *auth)
{
    if (!auth)
        return QStringLiteral("null|false|false|false|false");
    const bool root = AppPermissions::parseRole(auth->userType()) == AppRole::root;
    // An initialised, signed-in, unlocked root with id 42 gives "42|true|true|false|true"; a
    // pending second factor does not show here, only in allowed().
    return auth->userId().value_or(QStringLiteral("null")) + u'|' + word(auth->isInitialized()) + u'|'
        + word(auth->isAuthenticated()) + u'|' + word(auth->isLocked()) + u'|' + word(root);
}

bool allowed(const AuthProvider *auth)
{
    return auth && auth->isInitialized() && auth->isAuthenticated() && !auth->isLocked() && !auth->twoFactorRequired()
        && AppPermissions::parseRole(auth->userType()) == AppRole::root;
}

Key capture(const RootProvider *root, AuthProvider *auth, const QString &userId)
{
    Key key;
    key.epoch = root ? root->sessionEpoch() : -1;
    key.auth = auth;
    key.viewer = viewerOf(auth);
    key.userId = userId;
    return key;
}

bool current(const Key &key, const RootProvider *root, const AuthProvider *auth, const QString &userId)
{
    // The QPointer in the key turns null when its holder is destroyed, so a new holder at the same
    // address does not match.
    return root && !root->isDisposed() && root->sessionEpoch() == key.epoch && key.auth && key.auth.data() == auth
        && viewerOf(auth) == key.viewer && key.userId == userId && allowed(auth);
}

} // namespace RootUserSession
