#include "personal/settings/about_app_screen_state.h"

#include "platform/url_launcher.h"
#include "foundation/shell/app_constants.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/support/app_update_service.h"

#include <QClipboard>
#include <QCoroTask>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

namespace {

const QString browserFailed = QStringLiteral("Le navigateur ne peut pas être ouvert.");

} // namespace

struct AboutAppScreenState::Offer {
    AppRelease release;
};

AboutAppScreenState::AboutAppScreenState(QObject *parent)
    : AboutAppScreenState(&AppUpdateService::instance(), nullptr,
                          WalletApp::current() ? WalletApp::current()->urlLauncher() : nullptr, parent)
{
}

AboutAppScreenState::AboutAppScreenState(AppUpdateService *updates, BuildLoader buildInfo, UrlLauncher *launcher,
                                         QObject *parent)
    : QObject(parent), updates_(updates), buildInfo_(std::move(buildInfo)), launcher_(launcher)
{
    if (!buildInfo_) {
        const QString assets = WalletApp::current() ? WalletApp::current()->assetsFolder() : QString();
        buildInfo_ = [assets] { return AppBuildInfo::load(assets); };
    }
    QTimer::singleShot(0, this, &AboutAppScreenState::reloadVersion);
}

AboutAppScreenState::~AboutAppScreenState() = default;

void AboutAppScreenState::reloadVersion()
{
    info_.reset();
    loading_ = true;
    Q_EMIT changed();
    try {
        info_ = buildInfo_();
    } catch (...) {
        info_.reset();
    }
    loading_ = false;
    Q_EMIT changed();
}

QString AboutAppScreenState::versionTitle() const
{
    if (info_)
        return QStringLiteral("Version ") + info_->version();
    return loading_ ? QString() : QStringLiteral("Version indisponible");
}

QString AboutAppScreenState::versionSubtitle() const
{
    return info_ ? QStringLiteral("Build ") + info_->build() + QStringLiteral(" · Windows") : QString();
}

bool AboutAppScreenState::canCheck() const
{
    return updates_ && updates_->canCheck();
}

QString AboutAppScreenState::siteHost() const
{
    return AppConstants::officialWebHost.toString();
}

QString AboutAppScreenState::versionClipboardText() const
{
    return info_ ? QStringLiteral("Zorvane ") + info_->version() + u'+' + info_->build() : QString();
}

bool AboutAppScreenState::copyVersion()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!info_ || !clipboard)
        return false;
    clipboard->setText(versionClipboardText());
    Q_EMIT message(QStringLiteral("Version copiée"));
    return true;
}

void AboutAppScreenState::checkForUpdates()
{
    QCoro::Task<> task = runCheck();
    Q_UNUSED(task);
}

QCoro::Task<> AboutAppScreenState::runCheck()
{
    if (checking_ || !updates_)
        co_return;
    checking_ = true;
    Q_EMIT changed();
    QPointer<AboutAppScreenState> self(this);
    QPointer<AppUpdateService> updates = updates_;
    std::optional<AppRelease> release;
    bool failed = false;
    try {
        release = co_await updates->check();
    } catch (...) {
        // Whatever went wrong, the page says one thing.
        failed = true;
    }
    if (!self)
        co_return;
    checking_ = false;
    Q_EMIT changed();
    if (failed) {
        Q_EMIT message(QStringLiteral("Impossible de vérifier la mise à jour. Réessayez."));
        co_return;
    }
    if (!release) {
        Q_EMIT message(QStringLiteral("Votre version de Zorvane est à jour."));
        co_return;
    }
    offer_ = std::make_shared<Offer>();
    offer_->release = *release;
    offerTitle_ = QStringLiteral("Zorvane ") + release->version + QStringLiteral(" est disponible");
    offerText_ = release->notes.isEmpty() ? QStringLiteral("Téléchargez la mise à jour depuis le site officiel.")
                                          : release->notes;
    Q_EMIT changed();
    Q_EMIT offerReady();
}

void AboutAppScreenState::acceptOffer()
{
    if (!offer_ || !updates_)
        return;
    const AppRelease release = offer_->release;
    offer_.reset();
    if (!updates_->openDownload(release))
        Q_EMIT message(browserFailed);
}

void AboutAppScreenState::openSite()
{
    const QUrl site(QStringLiteral("https://") + siteHost(), QUrl::StrictMode);
    bool opened = false;
    try {
        opened = site.isValid() && launcher_ && launcher_->openUrl(site);
    } catch (...) {
        opened = false;
    }
    if (!opened)
        Q_EMIT message(browserFailed);
}
