#include "personal/settings/settings_external_link_state.h"

#include "platform/url_launcher.h"
#include "foundation/shell/wallet_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QUrl>

SettingsExternalLinkState::SettingsExternalLinkState(QObject *parent)
    : QObject(parent)
{
}

SettingsExternalLinkState::~SettingsExternalLinkState() = default;

void SettingsExternalLinkState::setLauncher(UrlLauncher *launcher)
{
    launcher_ = launcher;
    launcherSet_ = true;
}

UrlLauncher *SettingsExternalLinkState::launcher() const
{
    if (launcherSet_)
        return launcher_.data();
    WalletApp *app = WalletApp::current();
    return app ? app->urlLauncher() : nullptr;
}

void SettingsExternalLinkState::setUri(const QString &uri)
{
    if (uri_ == uri)
        return;
    uri_ = uri;
    Q_EMIT uriChanged();
    setNotice(QString());
}

bool SettingsExternalLinkState::isMail() const
{
    return QUrl(uri_).scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0;
}

QString SettingsExternalLinkState::mailAddress() const
{
    QString address = uri_.mid(uri_.indexOf(QLatin1Char(':')) + 1);
    const qsizetype query = address.indexOf(QLatin1Char('?'));
    if (query >= 0)
        address.truncate(query);
    return address;
}

QString SettingsExternalLinkState::subtitle() const
{
    return isMail() ? mailAddress() : QUrl(uri_).host();
}

QString SettingsExternalLinkState::noticeActionLabel() const
{
    return isMail() ? QStringLiteral("Copier l’adresse") : QStringLiteral("Copier le lien");
}

QString SettingsExternalLinkState::copyText() const
{
    return isMail() ? mailAddress() : uri_;
}

void SettingsExternalLinkState::setNotice(const QString &text)
{
    if (noticeText_ == text)
        return;
    noticeText_ = text;
    Q_EMIT noticeChanged();
}

void SettingsExternalLinkState::open()
{
    if (opening_ || uri_.isEmpty())
        return;
    opening_ = true;
    Q_EMIT openingChanged();
    setNotice(QString());
    bool opened = false;
    try {
        UrlLauncher *opener = launcher();
        opened = opener && opener->openUrl(QUrl(uri_));
    } catch (...) {
        opened = false;
    }
    opening_ = false;
    Q_EMIT openingChanged();
    if (!opened)
        setNotice(isMail() ? QStringLiteral("La messagerie n’a pas pu être ouverte.")
                           : QStringLiteral("Le navigateur n’a pas pu être ouvert."));
}

void SettingsExternalLinkState::copyAddress()
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(copyText());
    setNotice(QString());
}

void SettingsExternalLinkState::dismissNotice()
{
    setNotice(QString());
}
