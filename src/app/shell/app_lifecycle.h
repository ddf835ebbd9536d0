#pragma once

// The application's life-cycle state as the shell reads it: not known yet,
// resumed (in the foreground), or one of the background states. The app
// follows QGuiApplication's state; tests set it explicitly (under Xvfb
// without a window manager a window may never become active).

#include <QObject>

class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    enum class State { Unknown, Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(State)

    explicit AppLifecycle(QObject *parent = nullptr);

    // The life cycle of the running application, following the GUI
    // application's state (made on first use).
    static AppLifecycle *application();

    State state() const { return state_; }
    void setState(State state);
    // Not known yet, or resumed.
    bool isForeground() const { return state_ == State::Unknown || state_ == State::Resumed; }

Q_SIGNALS:
    void stateChanged(AppLifecycle::State state);

private:
    State state_ = State::Unknown;
};
