/*
 * Drives the reloads of a vote page through loadRequested, whose flag says whether the load is
 * silent. start() takes effect once: it arms the timer and queues the visible load. The outcome of
 * a load, passed to settle(), then decides whether tick() goes on asking.
 */
#include "vote_page_refresh.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"

VotePageRefresh::VotePageRefresh(AuthProvider *auth, std::chrono::milliseconds every, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    timer_.setInterval(every);
    connect(&timer_, &QTimer::timeout, this, &VotePageRefresh::tick);
}

bool VotePageRefresh::setPageCurrent(bool current)
{
    if (pageCurrent_ == current)
        return false;
    pageCurrent_ = current;
    if (current && !wasCurrent_ && started_ && !timer_.isActive())
        QMetaObject::invokeMethod(this, [this] { Q_EMIT loadRequested(true); }, Qt::QueuedConnection);
    wasCurrent_ = current;
    return true;
}

void VotePageRefresh::start()
{
    if (started_)
        return;
    started_ = true;
    arm();
    QMetaObject::invokeMethod(this, [this] { Q_EMIT loadRequested(false); }, Qt::QueuedConnection);
}

void VotePageRefresh::arm()
{
    if (timer_.isActive())
        return;
    timer_.start();
    Q_EMIT runningChanged();
}

void VotePageRefresh::stop()
{
    if (!timer_.isActive())
        return;
    timer_.stop();
    Q_EMIT runningChanged();
}

void VotePageRefresh::settle(bool gotVote, bool final, bool silent)
{
    // A failed silent load matches neither branch, so a running timer keeps running and a stopped
    // one stays stopped.
    if (gotVote && final)
        stop();
    else if (gotVote || !silent)
        arm();
}

void VotePageRefresh::tick()
{
    // A skipped tick leaves the timer running, so loads resume at a later tick once the conditions
    // hold.
    if (!pageCurrent_)
        return;
    const AppLifecycle *lifecycle = AppLifecycle::application();
    if (lifecycle && !canRefreshPageInBackground(nullptr, auth_, *lifecycle))
        return;
    if (auth_ && (!auth_->userId() || auth_->isLocked()))
        return;
    Q_EMIT loadRequested(true);
}
