/*
 * Holds the title and token of a shared pot, derives the public page from the token, and reports
 * copying or sending through a short notice. Both actions do nothing when the token gives no page.
 * The notice is cleared by a timer or by close(), after which no new one appears.
 */
#include "cagnottes/cagnotte_share_state.h"

#include "platform/url_launcher.h"
#include "shell/launch_links.h"
#include "shell/wallet_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>
#include <QUrl>

CagnotteShareState::CagnotteShareState(QObject *parent)
    : QObject(parent)
    , noticeTimer_(new QTimer(this))
{
    noticeTimer_->setSingleShot(true);
    noticeTimer_->setInterval(noticeMs);
    connect(noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
}

CagnotteShareState::~CagnotteShareState() = default;

void CagnotteShareState::setLauncher(UrlLauncher *launcher)
{
    launcher_ = launcher;
    launcherSet_ = true;
}

UrlLauncher *CagnotteShareState::launcher() const
{
    // The flag tells an explicit null opener apart from none set. An opener that was set and later
    // deleted reads as null and does not fall back to the application's.
    if (launcherSet_)
        return launcher_.data();
    WalletApp *app = WalletApp::current();
    return app ? app->urlLauncher() : nullptr;
}

void CagnotteShareState::setTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    Q_EMIT changed();
}

void CagnotteShareState::setToken(const QString &token)
{
    if (token == token_)
        return;
    token_ = token;
    Q_EMIT changed();
}

QString CagnotteShareState::pageUrl() const
{
    return CagnotteLinks::publicPage(token_).value_or(QString());
}

void CagnotteShareState::notify(const QString &text)
{
    if (closed_)
        return;
    notice_ = text;
    // Starting a running timer restarts it: a second notice after 3 seconds stays its full 4
    // seconds.
    noticeTimer_->start();
    Q_EMIT changed();
}

void CagnotteShareState::copyLink()
{
    const QString page = pageUrl();
    if (page.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(page);
    notify(copiedText);
}

void CagnotteShareState::sendWhatsApp()
{
    const QString page = pageUrl();
    if (page.isEmpty())
        return;
    const std::optional<QString> chat = CagnotteLinks::whatsApp(title_, token_);
    UrlLauncher *opener = launcher();
    // A chat that opens needs no notice. A missing link, a missing opener or a refusal all lead to
    // the clipboard.
    if (chat && opener && opener->openUrl(QUrl(*chat)))
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(title_ + QStringLiteral(" : ") + page);
    notify(pasteText);
}

void CagnotteShareState::close()
{
    // Nothing here resets this flag, so a later copy still fills the clipboard but stays silent.
    closed_ = true;
    noticeTimer_->stop();
    notice_.clear();
    Q_EMIT changed();
}
