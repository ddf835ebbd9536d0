/*
 * Keeps the title, token and passing notice of a share dialog and carries out its two actions,
 * copying the page link and opening a chat link. Subclasses supply the links and texts through
 * page(), chat() and copiedText(); an action stops early when it gets no link.
 */
#include "foundation/groupfinance/public_link_share_state.h"

#include "platform/url_launcher.h"
#include "foundation/shell/wallet_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

PublicLinkShareState::PublicLinkShareState(QObject *parent)
    : QObject(parent)
{
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(noticeMs);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
}

void PublicLinkShareState::setLauncher(UrlLauncher *launcher)
{
    launcher_ = launcher;
    // Remembers that a launcher was given, so even a null or since destroyed one keeps launcher()
    // from falling back to the application's.
    launcherSet_ = true;
}

UrlLauncher *PublicLinkShareState::launcher() const
{
    if (launcherSet_)
        return launcher_.data();
    WalletApp *app = WalletApp::current();
    return app ? app->urlLauncher() : nullptr;
}

void PublicLinkShareState::setTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    Q_EMIT changed();
}

void PublicLinkShareState::setToken(const QString &token)
{
    if (token == token_)
        return;
    token_ = token;
    // A different token lifts the silence that close() put on notify().
    closed_ = false;
    Q_EMIT changed();
}

void PublicLinkShareState::notify(const QString &text)
{
    if (closed_)
        return;
    notice_ = text;
    // Starting a running timer restarts it: a second notice 3000 ms after the first stays until
    // 7000 ms, not 4000.
    noticeTimer_.start();
    Q_EMIT changed();
}

void PublicLinkShareState::copyLink()
{
    const QString link = pageUrl();
    if (link.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(link);
    notify(copiedText());
}

void PublicLinkShareState::sendWhatsApp()
{
    const std::optional<QString> link = chat(title_, token_);
    if (!link)
        return;
    UrlLauncher *opener = launcher();
    if (!opener || !opener->openUrl(QUrl(*link)))
        chatUnavailable();
}

void PublicLinkShareState::close()
{
    closed_ = true;
    noticeTimer_.stop();
    notice_.clear();
    Q_EMIT changed();
}
