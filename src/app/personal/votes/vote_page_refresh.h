#pragma once

// The silent refresh of a vote page: a periodic timer that asks for a
// silent load while the page may refresh in the background, stops once the
// vote's results are final, and asks for one silent load when the page
// becomes current again while stopped. The first load follows the first
// frame.

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>

class AuthProvider;

class VotePageRefresh : public QObject
{
    Q_OBJECT
public:
    VotePageRefresh(AuthProvider *auth, std::chrono::milliseconds every, QObject *parent = nullptr);

    bool running() const { return timer_.isActive(); }
    bool pageCurrent() const { return pageCurrent_; }
    // True when the value changed.
    bool setPageCurrent(bool current);
    // Arms the timer and asks for the first (visible) load after the frame.
    void start();
    void arm();
    void stop();
    // After a load: a final vote stops the refresh; a vote, or a visible
    // load, arms it again.
    void settle(bool gotVote, bool final, bool silent);

Q_SIGNALS:
    void loadRequested(bool silent);
    void runningChanged();

private:
    void tick();

    QPointer<AuthProvider> auth_;
    QTimer timer_;
    bool pageCurrent_ = true;
    bool wasCurrent_ = true;
    bool started_ = false;
};
