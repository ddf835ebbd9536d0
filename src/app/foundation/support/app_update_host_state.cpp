/*
 * Keeps the release currently on offer and runs the service's automatic check at start and on each
 * return to the Resumed state. A check that finds a release fills release_, later() empties it and
 * update() opens its download. The service and lifecycle are held by QPointer and tested before
 * use, as either may be absent or destroyed.
 */
#include "foundation/support/app_update_host_state.h"

#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/wallet_app.h"

#include <QTimer>

AppUpdateHostState::AppUpdateHostState(QObject *parent)
    : AppUpdateHostState(&AppUpdateService::instance(),
                         WalletApp::current() ? &WalletApp::current()->lifecycle() : AppLifecycle::application(), parent)
{
}

AppUpdateHostState::AppUpdateHostState(AppUpdateService *service, AppLifecycle *lifecycle, QObject *parent)
    : QObject(parent), service_(service), lifecycle_(lifecycle)
{
    if (lifecycle_)
        connect(lifecycle_, &AppLifecycle::stateChanged, this, &AppUpdateHostState::lifecycleChanged);
    // After the first frame: the start's check, unless the application is
    // already in the background.
    QTimer::singleShot(0, this, [this] {
        if (!lifecycle_ || lifecycle_->isForeground()) {
            // A QCoro task starts at once and runs on when its handle is dropped, so nothing needs
            // to wait for it.
            QCoro::Task<> task = runCheck();
            Q_UNUSED(task);
        }
    });
}

AppUpdateHostState::~AppUpdateHostState() = default;

namespace {

QPointer<AppUpdateHostState> &runningUpdateHost()
{
    // The QPointer turns null when the host is destroyed, so running() does not return a dangling
    // pointer.
    static QPointer<AppUpdateHostState> host;
    return host;
}

} // namespace

AppUpdateHostState *AppUpdateHostState::running()
{
    return runningUpdateHost().data();
}

void AppUpdateHostState::setRunning(AppUpdateHostState *host)
{
    runningUpdateHost() = host;
}

void AppUpdateHostState::lifecycleChanged()
{
    if (lifecycle_ && lifecycle_->state() == AppLifecycle::State::Resumed) {
        QCoro::Task<> task = runCheck();
        Q_UNUSED(task);
    }
}

QString AppUpdateHostState::message() const
{
    return release_ ? QStringLiteral("Zorvane ") + release_->version + QStringLiteral(" est disponible.") : QString();
}

QCoro::Task<> AppUpdateHostState::runCheck()
{
    if (!service_)
        co_return;
    // The host may be destroyed while the check is suspended, so members are touched only after
    // self is tested. An empty result leaves an earlier offer in place.
    QPointer<AppUpdateHostState> self(this);
    std::optional<AppRelease> release;
    try {
        release = co_await service_->checkAutomatically();
    } catch (...) {
        // The host never reports a failed check.
    }
    if (!self || !release)
        co_return;
    release_ = release;
    Q_EMIT changed();
}

void AppUpdateHostState::later()
{
    if (!release_)
        return;
    // Copied first, since release_ is emptied before the service is told which build to dismiss.
    const AppRelease release = *release_;
    release_.reset();
    Q_EMIT changed();
    if (service_)
        service_->dismiss(release);
}

void AppUpdateHostState::update()
{
    if (!release_ || opening_ || !service_)
        return;
    // Blocks a second call until the first returns. The offer itself stays, whether or not the
    // browser opened.
    opening_ = true;
    Q_EMIT changed();
    const bool opened = service_->openDownload(*release_);
    opening_ = false;
    Q_EMIT changed();
    if (!opened)
        Q_EMIT openFailed();
}
