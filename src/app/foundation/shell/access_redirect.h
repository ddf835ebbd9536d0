#pragma once

// The guard run before every navigation, and again whenever the session or
// the money accounts change: it sends each location to the page the user
// may see in the current state of the session, or lets it through.

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class PendingInvitationNavigation;
class QUrl;

// What the redirect reads of the authentication holder at each call.
struct AccessState {
    bool restoreFinished = false;
    bool signedIn = false;
    bool locked = false;
    TransactionPinStatus pinStatus = TransactionPinStatus::unknown;
    AppRole role = AppRole::unknown;
    bool professionalAgent = false;
    QString agentWorkspace;
    QString homeRoute;
    // The signed-in user's id (empty when signed out).
    QString userId;

    static AccessState of(const AuthProvider &auth);
};

namespace AccessRedirect {

// `fullLocation`: the location as requested (scheme, authority, query and
// fragment when it came from a link). `matchedLocation`: the path of the
// matched routes, without query (the path itself when nothing matched).
// Returns the location to go to instead, or none. Never throws.
std::optional<QString> redirect(const AccessState &auth, const QUrl &fullLocation, const QString &matchedLocation,
                                const std::optional<QJsonObject> &activeAccount, PendingInvitationNavigation &pending);

// The rules that follow the session state, the role rewrites and the role's
// route permissions, for a location already classified by the flags.
std::optional<QString> processRedirect(const AccessState &auth, bool signedIn, bool locked, bool onSplash, bool onLogin,
                                       bool onRegister, bool onOnboarding, bool onInvitation, bool onLockScreen,
                                       const QString &location, const std::optional<QJsonObject> &activeAccount);

// Whether the role's route permissions let this session open `location`
// (its path; query and fragment are ignored): the redirect's last question,
// and the one every page asks before it offers a link to another route.
bool mayOpen(const AccessState &auth, const QString &location, const std::optional<QJsonObject> &activeAccount);

// "/access-denied?from=" and the refused location encoded as a URI component
// (RFC 2396: letters, digits and - _ . ! ~ * ' ( ) stay, every other UTF-8
// byte becomes %XX in upper case).
QString accessDeniedLocation(const QString &refused);

} // namespace AccessRedirect
