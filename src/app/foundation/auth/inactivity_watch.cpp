/*
 * Sits as an event filter on the application object and turns the user's input into restarts of
 * the provider's inactivity timer. eventFilter picks out the activity, and sinceRestart_ holds
 * back further restarts until throttle() has passed.
 */
#include "foundation/auth/inactivity_watch.h"

#include "foundation/auth/auth_provider.h"

#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

InactivityWatch::InactivityWatch(AuthProvider *auth, QObject *parent)
    : QObject(parent)
    , auth_(auth)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

InactivityWatch::~InactivityWatch()
{
    // The application object may already be gone when the watch is destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool InactivityWatch::isUserActivity(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
        return true;
    default:
        return false;
    }
}

std::chrono::milliseconds InactivityWatch::throttle() const
{
    const std::chrono::milliseconds timeout = auth_ ? auth_->inactivityTimeout() : std::chrono::milliseconds(0);
    // A time-out of 5 s gives 500 ms and one of 60 s stops at 1000 ms. Without a provider it is 0.
    return std::clamp(timeout / 10, std::chrono::milliseconds(0), std::chrono::milliseconds(1000));
}

bool InactivityWatch::eventFilter(QObject *watched, QEvent *event)
{
    // An input event reaches its window first, then the items the window
    // hands it to: count it once, at the window.
    if (auth_ && watched && watched->isWindowType() && isUserActivity(event)) {
        // The clock is invalid until the first restart, so the first input gets through at once.
        if (!sinceRestart_.isValid() || sinceRestart_.elapsed() >= throttle().count()) {
            auth_->resetInactivityTimer();
            sinceRestart_.start();
        }
    }
    return QObject::eventFilter(watched, event);
}
