#pragma once

// The actor guard of the tontine pages: a flow started by one signed-in
// user never finishes for another user, another role or a locked session,
// and a page runs one flow at a time.

#include <QString>

#include <optional>

class AuthProvider;

class TontineActorGuard
{
public:
    explicit TontineActorGuard(const AuthProvider *auth) : auth_(auth) { update(); }

    // Runs at every change of the session: a different user, role or lock
    // state (or nobody signed in) bumps the generation and frees the page.
    void update();
    // The generation still holds and the captured user is signed in, unlocked.
    bool isCurrent(qint64 generation) const;
    // Starts a flow: its generation, or nothing when one runs or the
    // session does not hold.
    std::optional<qint64> begin();
    // Ends the flow of `generation` (nothing after a generation change).
    void end(qint64 generation);

    qint64 generation() const { return generation_; }
    bool busy() const { return busy_; }

private:
    const AuthProvider *auth_;
    qint64 generation_ = 0;
    std::optional<QString> userId_;
    std::optional<QString> role_;
    std::optional<bool> locked_;
    bool busy_ = false;
};
