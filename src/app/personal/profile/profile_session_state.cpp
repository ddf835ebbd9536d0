/*
 * Ties a page's profile reads to the session they began in. A notice from the auth holder leads to
 * sessionDependencyChanged, which compares the present session key with the captured one and, on a
 * difference, raises the generation and calls the page's reset hook. Loads and reads carry the
 * generation they started with, and profileRequestIsCurrent rejects them once the number or the
 * key has moved on.
 */
#include "profile_session_state.h"

#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "personal/profile/profile_data_source.h"

#include <QTimer>

ProfileSessionState::ProfileSessionState(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &ProfileSessionState::sessionDependencyChanged);
    // The first check runs once the host is fully built (its reset is virtual).
    QTimer::singleShot(0, this, &ProfileSessionState::sessionDependencyChanged);
}

ProfileSessionState::~ProfileSessionState()
{
    ++generation_;
}

ProfileSessionState::Key ProfileSessionState::keyOf(const AuthProvider *auth) const
{
    if (!auth)
        return {};
    return {auth->userId(), auth->isAuthenticated(), auth->role() == AppRole::root};
}

bool ProfileSessionState::profileRequestIsCurrent(int generation) const
{
    return generation == generation_ && keyOf(auth_.data()) == captured_;
}

void ProfileSessionState::sessionDependencyChanged()
{
    const AuthProvider *holder = auth_.data();
    const Key now = keyOf(holder);
    // A page without a holder matches the initial null pointer and empty key, so without started_
    // it would miss its first reset.
    const bool changed = !started_ || holder != lastSeen_ || now != captured_;
    lastSeen_ = holder;
    if (!changed)
        return;
    started_ = true;
    captured_ = now;
    // Raised before the hook, so that a load scheduled inside it captures the new number.
    ++generation_;
    profileSessionChanged();
}

void ProfileSessionState::scheduleProfileLoad(std::function<void()> load)
{
    const int generation = generation_;
    QPointer<ProfileSessionState> self(this);
    QTimer::singleShot(0, this, [self, generation, load = std::move(load)] {
        if (self && self->profileRequestIsCurrent(generation))
            load();
    });
}

QCoro::Task<bool> ProfileSessionState::readProfile(std::shared_ptr<ApiProfileDataSource> source, int generation,
                                                   QJsonObject &map)
{
    QPointer<ProfileSessionState> self(this);
    QCoro::Task<QJsonObject> reading = source->load();
    const QJsonObject read = co_await std::move(reading);
    if (!self || !self->profileRequestIsCurrent(generation))
        co_return false;
    map = read;
    co_return true;
}
