#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// A one-shot timer behind an interface, so that holders and dialog states
// can run on a controllable clock in tests.
class OneShotTimer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~OneShotTimer() override;

    // Starts (or restarts) the timer.
    virtual void start(std::chrono::milliseconds interval) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

Q_SIGNALS:
    void timeout();
};

// Makes the timers of one owner; the owner becomes the timer's parent.
using OneShotTimerFactory = std::function<OneShotTimer *(QObject *owner)>;

// The real timer, on the event loop's clock.
OneShotTimer *makeQtOneShotTimer(QObject *owner);
