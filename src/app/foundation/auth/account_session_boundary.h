#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

class AuthProvider;

// Keeps one account's data from being shown to the next: it listens to the
// authentication holder and, whenever the signed-in user or the user's role
// changes after someone was signed in (a sign-out, another user, a new
// role), calls the reset of the account-scoped holders with the inbox
// included. A first sign-in from the signed-out state resets nothing.
class AccountSessionBoundary
{
public:
    // Reads a key (user id, role text) or nothing when signed out.
    using KeyReader = std::function<std::optional<QString>()>;
    using ResetAction = std::function<void(bool resetInbox)>;

    // Reads both keys at once and starts listening to `auth`.
    AccountSessionBoundary(KeyReader sessionKey, ResetAction reset, KeyReader roleKey, AuthProvider &auth);
    ~AccountSessionBoundary();

    AccountSessionBoundary(const AccountSessionBoundary &) = delete;
    AccountSessionBoundary &operator=(const AccountSessionBoundary &) = delete;

    // The readers the router host uses: the user id, and the user type, each
    // while signed in (the lock does not count).
    static KeyReader signedInUserId(const AuthProvider &auth);
    static KeyReader signedInUserType(const AuthProvider &auth);

    // Stops listening.
    void dispose();

private:
    void changed();

    KeyReader sessionKey_;
    ResetAction reset_;
    KeyReader roleKey_;
    QMetaObject::Connection listener_;
    std::optional<QString> lastSession_;
    std::optional<QString> lastRole_;
};
