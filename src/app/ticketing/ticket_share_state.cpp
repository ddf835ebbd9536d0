/*
 * Turns a title and a token into a public page address, a clipboard copy and a click-to-chat link,
 * and reports the outcome through one notice. Both actions report through notify(), whose timer
 * clears the text again; a closed dialog shows none until setToken() brings a different token.
 */
#include "ticketing/ticket_share_state.h"

#include "platform/url_launcher.h"
#include "shell/launch_links.h"
#include "shell/wallet_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

TicketShareState::TicketShareState(QObject *parent)
    : QObject(parent)
{
    noticeTimer_.setSingleShot(true);
    noticeTimer_.setInterval(noticeMs);
    connect(&noticeTimer_, &QTimer::timeout, this, [this] {
        notice_.clear();
        Q_EMIT changed();
    });
}

void TicketShareState::setLauncher(UrlLauncher *launcher)
{
    launcher_ = launcher;
    launcherSet_ = true;
}

UrlLauncher *TicketShareState::launcher() const
{
    // launcherSet_ tells a launcher set to null from one never set: once setLauncher() has run,
    // the application's opener is not used, even after the given one is destroyed.
    if (launcherSet_)
        return launcher_.data();
    WalletApp *app = WalletApp::current();
    return app ? app->urlLauncher() : nullptr;
}

void TicketShareState::setTitle(const QString &title)
{
    if (title == title_)
        return;
    title_ = title;
    Q_EMIT changed();
}

void TicketShareState::setToken(const QString &token)
{
    if (token == token_)
        return;
    token_ = token;
    closed_ = false;
    Q_EMIT changed();
}

QString TicketShareState::pageUrl() const
{
    return TicketingLinks::publicPage(token_).value_or(QString());
}

void TicketShareState::notify(const QString &text)
{
    if (closed_)
        return;
    notice_ = text;
    // Starting a running timer restarts it, so a second notice 3 s after the first still stays the
    // full 4 s.
    noticeTimer_.start();
    Q_EMIT changed();
}

void TicketShareState::copyLink()
{
    const QString page = pageUrl();
    if (page.isEmpty())
        return;
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(page);
    notify(copiedText);
}

void TicketShareState::sendWhatsApp()
{
    const std::optional<QString> chat = TicketingLinks::whatsApp(title_, token_);
    if (!chat)
        return;
    UrlLauncher *opener = launcher();
    if (!opener || !opener->openUrl(QUrl(*chat)))
        notify(copyInsteadText);
}

void TicketShareState::close()
{
    closed_ = true;
    noticeTimer_.stop();
    notice_.clear();
    Q_EMIT changed();
}
