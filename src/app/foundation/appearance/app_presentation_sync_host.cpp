/*
 * Turns timer ends, lifecycle changes and the holder's change signal into calls of the holder's
 * refresh(). An adopted document comes back through that signal and arms the palette timer for its
 * next announced change. The timers fire once, so the handlers start them again as needed.
 */
#include "foundation/appearance/app_presentation_sync_host.h"

#include "foundation/appearance/app_presentation_provider.h"
#include "foundation/shell/app_lifecycle.h"

#include <algorithm>

AppPresentationSyncHost::AppPresentationSyncHost(AppPresentationProvider &presentation, AppLifecycle &lifecycle,
                                                 OneShotTimerFactory timers, Clock clock, QObject *parent)
    : QObject(parent)
    , presentation_(&presentation)
    , lifecycle_(&lifecycle)
    , clock_(std::move(clock))
{
    refreshTimer_ = timers(this);
    paletteTimer_ = timers(this);
    connect(refreshTimer_, &OneShotTimer::timeout, this, [this] {
        armPeriodic();
        startRefresh();
    });
    connect(paletteTimer_, &OneShotTimer::timeout, this, &AppPresentationSyncHost::onPaletteTimeout);
    connect(&lifecycle, &AppLifecycle::stateChanged, this, &AppPresentationSyncHost::onLifecycleChanged);
    presentation.listen(this, [this] { onPresentationChanged(); });

    // Set before restore(), whose signal can already reach armPalette(), which reads this flag.
    foreground_ = lifecycle.isForeground();
    presentation.restore();
    startRefresh();
    if (foreground_)
        armPeriodic();
    onPresentationChanged();
}

AppPresentationSyncHost::~AppPresentationSyncHost()
{
    refreshTimer_->stop();
    paletteTimer_->stop();
}

void AppPresentationSyncHost::startRefresh()
{
    if (!presentation_)
        return;
    // The holder refuses a fetch while another fetch or a save runs.
    QCoro::Task<bool> running = presentation_->refresh();
    Q_UNUSED(running);
}

void AppPresentationSyncHost::armPeriodic()
{
    refreshTimer_->stop();
    if (foreground_)
        refreshTimer_->start(refreshInterval);
}

void AppPresentationSyncHost::onPresentationChanged()
{
    if (presentation_)
        armPalette(presentation_->presentation().nextPaletteChangeAt());
}

void AppPresentationSyncHost::armPalette(const std::optional<QDateTime> &changeAt)
{
    // The holder also signals for loading and saving flags; an unchanged moment leaves the running
    // timer alone.
    if (changeAt == armedChangeAt_)
        return;
    paletteTimer_->stop();
    armedChangeAt_ = changeAt;
    if (!foreground_ || !changeAt)
        return;
    // A change already past arms nothing: the periodic fetch catches up.
    if (clock_() > *changeAt)
        return;
    waitForPalette();
}

// Waits for the announced change plus one second, in steps no longer than
// a timer can hold.
void AppPresentationSyncHost::waitForPalette()
{
    // For a change 30 days ahead, the first wait is capped at 24 days and the second covers the
    // remaining 6 days and one second.
    const qint64 remaining = clock_().msecsTo(armedChangeAt_->addMSecs(paletteDelay.count()));
    paletteCapped_ = remaining > longestWait.count();
    paletteTimer_->start(std::chrono::milliseconds(std::clamp<qint64>(remaining, 0, longestWait.count())));
}

void AppPresentationSyncHost::onPaletteTimeout()
{
    if (!foreground_ || !armedChangeAt_)
        return;
    // A capped wait ended before the announced moment, so the rest is measured afresh and nothing
    // is fetched yet.
    if (paletteCapped_) {
        waitForPalette();
        return;
    }
    startRefresh();
}

void AppPresentationSyncHost::onLifecycleChanged()
{
    if (!lifecycle_)
        return;
    if (lifecycle_->state() == AppLifecycle::State::Resumed) {
        foreground_ = true;
        armPeriodic();
        // Going to the background stopped the timer but kept the moment; without this reset,
        // armPalette() would take the same moment as already armed.
        armedChangeAt_.reset();
        onPresentationChanged();
        startRefresh();
        return;
    }
    foreground_ = false;
    refreshTimer_->stop();
    paletteTimer_->stop();
}
