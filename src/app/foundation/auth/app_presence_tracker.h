#pragma once

#include "foundation/auth/one_shot_timer.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

// Tells the service whether the signed-in user has the application open in
// the foreground. The owner binds it with (actor, foreground) at every change
// of the session or of the foreground state; the tracker turns the bindings
// into signals: an online signal at once when an actor becomes active, one
// per period while it stays active, and an offline signal for the previous
// actor when the binding ends.
//
// Signals go out one at a time, in order. An online signal whose binding has
// changed by the time its turn comes is skipped. Each send gets at most
// `sendLimit`; failures and time-outs are ignored.
//
// `dispose` ends the tracker: it still sends the offline signal it queues
// then, and deletes itself once its queue is empty, so the owner may drop
// its pointer right after calling it.
class AppPresenceTracker : public QObject
{
    Q_OBJECT
public:
    // Sends one signal for (actor id, foreground).
    using SendFunction = std::function<QCoro::Task<void>(QString actorId, bool foreground)>;

    static constexpr std::chrono::seconds sendLimit{12};

    // The timers come from `timers`, made in this order: the heartbeat
    // timer, then the limit of one send.
    AppPresenceTracker(SendFunction send, std::chrono::milliseconds period,
                       OneShotTimerFactory timers = makeQtOneShotTimer, QObject *parent = nullptr);
    ~AppPresenceTracker() override;

    void bind(const std::optional<QString> &actorId, bool foreground);
    void dispose();

    bool isActive() const { return active_; }
    const std::optional<QString> &actorId() const { return actorId_; }
    bool isDisposed() const { return disposed_; }

private:
    struct Signal {
        QString actorId;
        bool foreground = false;
        quint64 generation = 0; // online signals only
    };

    void enqueue(const QString &actorId, bool foreground);
    void onHeartbeat();
    void runNext();
    void finishStep(quint64 step);
    void deleteWhenIdle();
    static QCoro::Task<void> sendOnce(SendFunction send, QString actorId, bool foreground,
                                      QPointer<AppPresenceTracker> tracker, quint64 step);

    SendFunction send_;
    std::chrono::milliseconds period_;
    OneShotTimer *heartbeat_ = nullptr;
    OneShotTimer *limit_ = nullptr;

    std::optional<QString> actorId_;
    bool active_ = false;
    bool disposed_ = false;
    quint64 generation_ = 0;
    // Online signals queued or in flight; a tick adds none while one waits.
    int pendingOnline_ = 0;

    std::deque<Signal> queue_;
    bool stepRunning_ = false;
    bool stepOnline_ = false;
    quint64 step_ = 0;
};
