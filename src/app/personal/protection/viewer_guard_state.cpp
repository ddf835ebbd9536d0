/*
 * Compares the identity given to setViewer() with the operator now signed in, at each
 * notification, and sets ended_ for good at the first mismatch.
 */
#include "personal/protection/viewer_guard_state.h"

ViewerGuardState::ViewerGuardState(QObject *parent)
    : ProtectionPageBase(parent)
{
}

QString ViewerGuardState::identity(const AuthProvider *auth)
{
    if (!auth)
        return QString();
    return viewerKey(auth) + QLatin1Char('|') + AppPermissions::roleWord(auth->role());
}

void ViewerGuardState::setViewer(const QString &viewer)
{
    if (viewer_ == viewer)
        return;
    viewer_ = viewer;
    Q_EMIT changed();
    check();
}

void ViewerGuardState::onAuthNotified()
{
    check();
}

void ViewerGuardState::check()
{
    // With no viewer recorded there is nothing to compare, so notifications that come before
    // setViewer() do not end the dialog.
    if (ended_ || viewer_.isEmpty())
        return;
    const AuthProvider *holder = auth();
    const bool same = holder && identity(holder) == viewer_ && AppPermissions::isAdmin(holder->role())
        && !holder->isLocked() && holder->isAuthenticated();
    if (same)
        return;
    ended_ = true;
    Q_EMIT changed();
}
