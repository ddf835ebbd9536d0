#pragma once

// The application's life-cycle state as the shell reads it: not known yet,
// resumed (in the foreground), or one of the background states. The app
// follows QGuiApplication's state from the state it already has (a start
// without focus is not a foreground start); without a GUI application the
// state stays unknown. Tests may also set it explicitly (under Xvfb without
// a window manager a window may never become active).

#include <QObject>

class QCoreApplication;

class AppLifecycle : public QObject
{
    Q_OBJECT
public:
    enum class State { Unknown, Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(State)

    explicit AppLifecycle(QObject *parent = nullptr);

    // A life cycle that starts from `app`'s current state and follows it;
    // unknown for good when `app` is no GUI application.
    static AppLifecycle *following(QCoreApplication *app, QObject *parent = nullptr);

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
