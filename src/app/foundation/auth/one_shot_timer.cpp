/*
 * Implements the one-shot timer interface on a single-shot QTimer held by value and passes its
 * timeout on as the interface's own signal.
 */
#include "foundation/auth/one_shot_timer.h"

#include <QTimer>

OneShotTimer::~OneShotTimer() = default;

namespace {

class QtOneShotTimer final : public OneShotTimer
{
public:
    explicit QtOneShotTimer(QObject *owner)
        : OneShotTimer(owner)
    {
        timer_.setSingleShot(true);
        // Qt's default coarse timers may be off by about 5%; precise ones aim for the millisecond.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &OneShotTimer::timeout);
    }

    void start(std::chrono::milliseconds interval) override { timer_.start(interval); }
    void stop() override { timer_.stop(); }
    bool isActive() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace

OneShotTimer *makeQtOneShotTimer(QObject *owner)
{
    return new QtOneShotTimer(owner);
}
