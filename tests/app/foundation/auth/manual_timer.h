#pragma once

// A one-shot timer that fires only when the test says so.

#include "foundation/auth/one_shot_timer.h"

#include <QList>
#include <QPointer>

#include <optional>

class ManualTimer final : public OneShotTimer
{
public:
    using OneShotTimer::OneShotTimer;

    void start(std::chrono::milliseconds interval) override
    {
        interval_ = interval;
        active_ = true;
        ++starts_;
    }
    void stop() override { active_ = false; }
    bool isActive() const override { return active_; }

    std::chrono::milliseconds interval() const { return interval_; }
    int starts() const { return starts_; }

    // Fires when running, as the real timer would at its expiry.
    bool fire()
    {
        if (!active_)
            return false;
        active_ = false;
        Q_EMIT timeout();
        return true;
    }

private:
    std::chrono::milliseconds interval_{0};
    bool active_ = false;
    int starts_ = 0;
};

// Makes ManualTimers and remembers them in creation order.
class ManualTimers
{
public:
    OneShotTimerFactory factory()
    {
        return [this](QObject *owner) {
            auto *timer = new ManualTimer(owner);
            timers_.append(timer);
            return timer;
        };
    }
    ManualTimer *at(int index) const { return timers_.value(index).data(); }

private:
    QList<QPointer<ManualTimer>> timers_;
};
