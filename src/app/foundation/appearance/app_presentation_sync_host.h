#pragma once

// Keeps the public presentation current while the application runs: the
// cached one and then the live one at start, the live one again every 300
// seconds and at each return to the foreground, and one second after the
// moment the service announced for its next scheduled palette change. In
// the background no timer runs. A change announced further ahead than a
// timer can wait is waited for in steps.

#include "foundation/auth/one_shot_timer.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <optional>

class AppLifecycle;
class AppPresentationProvider;

class AppPresentationSyncHost : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    static constexpr std::chrono::milliseconds refreshInterval{std::chrono::seconds(300)};
    static constexpr std::chrono::milliseconds paletteDelay{std::chrono::seconds(1)};
    // A timer holds an int of milliseconds (about 24.8 days).
    static constexpr std::chrono::milliseconds longestWait{std::chrono::hours(24 * 24)};

    AppPresentationSyncHost(AppPresentationProvider &presentation, AppLifecycle &lifecycle,
                            OneShotTimerFactory timers, Clock clock, QObject *parent = nullptr);
    ~AppPresentationSyncHost() override;

    bool isForeground() const { return foreground_; }
    const std::optional<QDateTime> &armedChangeAt() const { return armedChangeAt_; }
    bool refreshArmed() const { return refreshTimer_ && refreshTimer_->isActive(); }
    bool paletteArmed() const { return paletteTimer_ && paletteTimer_->isActive(); }

private:
    void startRefresh();
    void armPeriodic();
    void armPalette(const std::optional<QDateTime> &changeAt);
    void waitForPalette();
    void onPaletteTimeout();
    void onPresentationChanged();
    void onLifecycleChanged();

    QPointer<AppPresentationProvider> presentation_;
    QPointer<AppLifecycle> lifecycle_;
    Clock clock_;
    OneShotTimer *refreshTimer_ = nullptr;
    OneShotTimer *paletteTimer_ = nullptr;
    std::optional<QDateTime> armedChangeAt_;
    bool paletteCapped_ = false;
    bool foreground_ = true;
};
