/*
 * Turns bindings of an actor and a foreground flag into a queue of presence signals, sent strictly
 * one at a time. bind, dispose and the heartbeat put signals in through enqueue; runNext starts
 * one, and finishStep, reached by the answer or by the limit timer, frees the slot and calls
 * runNext again. generation_ marks the binding an online signal belongs to, and step_ tells a late
 * answer from the current send.
 */
#include "foundation/auth/app_presence_tracker.h"

AppPresenceTracker::AppPresenceTracker(SendFunction send, std::chrono::milliseconds period,
                                       OneShotTimerFactory timers, QObject *parent)
    : QObject(parent)
    , send_(std::move(send))
    , period_(period)
{
    heartbeat_ = timers(this);
    limit_ = timers(this);
    connect(heartbeat_, &OneShotTimer::timeout, this, &AppPresenceTracker::onHeartbeat);
    connect(limit_, &OneShotTimer::timeout, this, [this] { finishStep(step_); });
}

AppPresenceTracker::~AppPresenceTracker() = default;

void AppPresenceTracker::bind(const std::optional<QString> &actorId, bool foreground)
{
    if (disposed_)
        return;
    std::optional<QString> actor;
    if (actorId) {
        const QString trimmed = actorId->trimmed();
        if (!trimmed.isEmpty())
            actor = trimmed;
    }
    // Without an actor the binding is inactive even in the foreground; a blank id such as "  "
    // counts as none.
    const bool active = foreground && actor.has_value();
    if (actor == actorId_ && active == active_)
        return;

    const std::optional<QString> previousActor = actorId_;
    const bool previousActive = active_;
    ++generation_;
    heartbeat_->stop();
    actorId_ = actor;
    active_ = active;

    // The offline signal is queued before the new actor's online one: going from u1 to u2 sends u1
    // offline, then u2 online.
    if (previousActive && previousActor)
        enqueue(*previousActor, false);
    if (active_) {
        enqueue(*actorId_, true);
        heartbeat_->start(period_);
    }
}

void AppPresenceTracker::dispose()
{
    if (disposed_)
        return;
    heartbeat_->stop();
    ++generation_;
    const bool wasActive = active_;
    active_ = false;
    disposed_ = true;
    if (wasActive && actorId_)
        enqueue(*actorId_, false);
    deleteWhenIdle();
}

void AppPresenceTracker::onHeartbeat()
{
    if (disposed_ || !active_)
        return;
    // Periodic: the next tick is due one period after this one.
    heartbeat_->start(period_);
    // While an online signal waits or is in flight the tick adds none, so slow sends do not pile
    // up.
    if (pendingOnline_ == 0 && actorId_)
        enqueue(*actorId_, true);
}

void AppPresenceTracker::enqueue(const QString &actorId, bool foreground)
{
    if (foreground)
        ++pendingOnline_;
    queue_.push_back(Signal{actorId, foreground, generation_});
    runNext();
}

void AppPresenceTracker::runNext()
{
    while (!stepRunning_ && !queue_.empty()) {
        const Signal signal = queue_.front();
        queue_.pop_front();
        if (signal.foreground) {
            const bool current = !disposed_ && signal.generation == generation_ && active_
                && actorId_ == signal.actorId;
            if (!current) {
                --pendingOnline_;
                continue;
            }
        }
        stepRunning_ = true;
        stepOnline_ = signal.foreground;
        const quint64 step = ++step_;
        // Started before the send, because a send that finishes at once stops the timer inside
        // this call.
        limit_->start(sendLimit);
        // May finish at once (and run the next step) before returning.
        sendOnce(send_, signal.actorId, signal.foreground, QPointer<AppPresenceTracker>(this), step);
        return;
    }
    deleteWhenIdle();
}

// Static, with its own copies and a guarded pointer, since the tracker may be deleted while a send
// is still suspended.
QCoro::Task<void> AppPresenceTracker::sendOnce(SendFunction send, QString actorId, bool foreground,
                                               QPointer<AppPresenceTracker> tracker, quint64 step)
{
    try {
        QCoro::Task<void> sending = send(std::move(actorId), foreground);
        co_await sending;
    } catch (...) {
        // A failed signal is dropped; the next period sends again.
    }
    if (tracker)
        tracker->finishStep(step);
}

void AppPresenceTracker::finishStep(quint64 step)
{
    // A send that outlived its limit ends here: if step 4 timed out and step 5 runs, the late
    // answer of 4 changes nothing.
    if (!stepRunning_ || step != step_)
        return;
    stepRunning_ = false;
    limit_->stop();
    if (stepOnline_)
        --pendingOnline_;
    runNext();
}

void AppPresenceTracker::deleteWhenIdle()
{
    if (disposed_ && !stepRunning_ && queue_.empty())
        deleteLater();
}
