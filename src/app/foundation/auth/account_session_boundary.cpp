/*
 * Compares the session and role keys with the last ones seen each time the auth provider signals a
 * change, and calls the reset when one differs after a session existed. The injected readers
 * supply the keys, so the comparison itself knows nothing about users.
 */
#include "foundation/auth/account_session_boundary.h"

#include "foundation/auth/auth_provider.h"

AccountSessionBoundary::AccountSessionBoundary(KeyReader sessionKey, ResetAction reset, KeyReader roleKey,
                                               AuthProvider &auth)
    : sessionKey_(std::move(sessionKey))
    , reset_(std::move(reset))
    , roleKey_(std::move(roleKey))
{
    // The starting keys are read before connecting, so the first signal is compared with the state
    // at construction.
    lastSession_ = sessionKey_();
    lastRole_ = roleKey_();
    listener_ = QObject::connect(&auth, &AuthProvider::changed, [this] { changed(); });
}

AccountSessionBoundary::~AccountSessionBoundary()
{
    dispose();
}

AccountSessionBoundary::KeyReader AccountSessionBoundary::signedInUserId(const AuthProvider &auth)
{
    // The reader holds a reference to the provider, which must outlive it.
    return [&auth]() -> std::optional<QString> {
        return auth.isAuthenticated() ? auth.userId() : std::nullopt;
    };
}

AccountSessionBoundary::KeyReader AccountSessionBoundary::signedInUserType(const AuthProvider &auth)
{
    return [&auth]() -> std::optional<QString> {
        return auth.isAuthenticated() ? auth.userType() : std::nullopt;
    };
}

void AccountSessionBoundary::dispose()
{
    QObject::disconnect(listener_);
    listener_ = {};
}

void AccountSessionBoundary::changed()
{
    const std::optional<QString> session = sessionKey_();
    const std::optional<QString> role = roleKey_();
    const std::optional<QString> previousSession = lastSession_;
    const bool roleChanged = role != lastRole_;
    // Stored before the reset runs, so a change signalled from inside it compares with the new
    // keys.
    lastSession_ = session;
    lastRole_ = role;
    if (!previousSession)
        return;
    if (session != previousSession || roleChanged)
        reset_(true);
}
