#pragma once

// Watches the user's input anywhere in the application's windows and
// restarts the inactivity lock of a signed-in, unlocked user: a press, a
// pointer move, a wheel turn, a touch or a key. It listens on the
// application object, where every input event passes before any window or
// item sees it, and never consumes an event. Mouse moves arrive by the
// hundred: the lock is restarted at most once per `throttle`.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <chrono>

class AuthProvider;

class InactivityWatch : public QObject
{
    Q_OBJECT
public:
    // The throttle is a tenth of the lock's time-out, at most one second.
    explicit InactivityWatch(AuthProvider *auth, QObject *parent = nullptr);
    ~InactivityWatch() override;

    // Whether this event counts as the user's activity.
    static bool isUserActivity(const QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::chrono::milliseconds throttle() const;

    QPointer<AuthProvider> auth_;
    QElapsedTimer sinceRestart_;
};
