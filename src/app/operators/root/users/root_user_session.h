#pragma once

// What a root users screen captures before every wait and compares after
// it: the root session epoch, the signed-in session (holder, user id,
// restore, sign-in, lock, role) and, for the dossier, the user shown. A
// change of any of them drops what a wait brought back.

#include <QPointer>
#include <QString>

class AuthProvider;
class RootProvider;

namespace RootUserSession {

// The running application's holders.
RootProvider *appRoot();
AuthProvider *appAuth();

// The viewer: user id, restore finished, signed in, locked and root role,
// joined by "|".
QString viewerOf(const AuthProvider *auth);
// A signed-in, restored, unlocked root with no security step pending.
bool allowed(const AuthProvider *auth);

struct Key {
    qint64 epoch = -1;
    QPointer<AuthProvider> auth;
    QString viewer;
    QString userId;
};

Key capture(const RootProvider *root, AuthProvider *auth, const QString &userId = QString());
// The same holders, epoch, viewer and shown user, and still allowed.
bool current(const Key &key, const RootProvider *root, const AuthProvider *auth, const QString &userId = QString());

} // namespace RootUserSession
