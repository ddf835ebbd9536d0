/*
 * Builds and compares the pair of keys that ties a sheet or a request to the session it began in.
 * The static capture() reads the pair from the two providers, the member capture() stores it, and
 * isCurrent() reads it afresh and compares it with the stored one. A change of either provider is
 * passed on as changed, so a QML binding on current is evaluated again without polling.
 */
#include "admin_session_guard.h"

#include "admin_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"

namespace {

AdminProvider *appAdmin()
{
    WalletApp *app = WalletApp::current();
    return app ? app->holderAs<AdminProvider>(HolderSlot::admin) : nullptr;
}

AuthProvider *appAuth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

AdminSessionGuard::AdminSessionGuard(QObject *parent)
    : AdminSessionGuard(appAdmin(), appAuth(), parent)
{
}

AdminSessionGuard::AdminSessionGuard(AdminProvider *admin, AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , admin_(admin)
    , auth_(auth)
{
    if (admin_)
        connect(admin_, &AdminProvider::changed, this, &AdminSessionGuard::changed);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AdminSessionGuard::changed);
    capture();
}

QString AdminSessionGuard::viewerOf(const AuthProvider *auth)
{
    // No provider still gives a key of five parts (empty id, empty role, three zeros), so it
    // compares like any other.
    if (!auth)
        return QStringLiteral("||0|0|0");
    const QString role = AppPermissions::roleWord(AppPermissions::parseRole(auth->userTypeText()));
    return auth->userIdText() + u'|' + role + u'|' + flag(auth->isInitialized()) + u'|'
        + flag(auth->isAuthenticated()) + u'|' + flag(auth->isLocked());
}

AdminViewerKey AdminSessionGuard::capture(const AdminProvider *admin, const AuthProvider *auth)
{
    return AdminViewerKey{admin ? admin->sessionGeneration() : -1, viewerOf(auth)};
}

void AdminSessionGuard::setGeneration(int generation)
{
    if (generation_ == generation)
        return;
    generation_ = generation;
    Q_EMIT changed();
}

void AdminSessionGuard::setViewer(const QString &viewer)
{
    if (viewer_ == viewer)
        return;
    viewer_ = viewer;
    Q_EMIT changed();
}

bool AdminSessionGuard::isCurrent() const
{
    // Both providers are held by QPointer, so one destroyed since the capture reads as null here:
    // a stored generation of 4 then meets -1 and the guard is no longer current.
    const AdminViewerKey now = capture(admin_, auth_);
    return now.generation == generation_ && now.viewer == viewer_;
}

void AdminSessionGuard::capture()
{
    const AdminViewerKey now = capture(admin_, auth_);
    generation_ = now.generation;
    viewer_ = now.viewer;
    Q_EMIT changed();
}
