/*
 * Ties each flow to a generation number that moves when the session changes, and lets one flow run
 * at a time.
 */
#include "tontine_actor_guard.h"

#include "foundation/auth/auth_provider.h"

void TontineActorGuard::update()
{
    const bool signedIn = auth_ && auth_->isAuthenticated();
    const std::optional<QString> user = auth_ ? auth_->userId() : std::nullopt;
    const std::optional<QString> role = auth_ ? auth_->userType() : std::nullopt;
    const std::optional<bool> locked = auth_ ? std::optional<bool>(auth_->isLocked()) : std::nullopt;
    // Without a signed-in user this return is not taken, so each such call starts a new
    // generation.
    if (signedIn && user == userId_ && role == role_ && locked == locked_)
        return;
    ++generation_;
    userId_ = user;
    role_ = role;
    locked_ = locked;
    busy_ = false;
}

bool TontineActorGuard::isCurrent(qint64 generation) const
{
    return auth_ && generation == generation_ && auth_->isAuthenticated() && !auth_->isLocked()
        && auth_->userId() == userId_ && auth_->userType() == role_;
}

std::optional<qint64> TontineActorGuard::begin()
{
    if (busy_ || !isCurrent(generation_))
        return std::nullopt;
    busy_ = true;
    return generation_;
}

void TontineActorGuard::end(qint64 generation)
{
    // If a flow began under 4 and a lock moved the generation to 5, its late end must not free a
    // flow of 5.
    if (generation == generation_)
        busy_ = false;
}
