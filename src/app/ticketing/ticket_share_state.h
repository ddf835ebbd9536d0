#pragma once

// "Partager l’événement": the event's public page as text and QR, copied to
// the clipboard or sent through the messaging service's click-to-chat
// link. A notice says what happened for a few seconds, while the dialog
// is shown.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class UrlLauncher;

class TicketShareState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(QString pageUrl READ pageUrl NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    static inline const QString copiedText = QStringLiteral("Lien copié.");
    static inline const QString copyInsteadText = QStringLiteral("Copiez le lien pour le partager sur WhatsApp.");
    static constexpr int noticeMs = 4000;

    explicit TicketShareState(QObject *parent = nullptr);

    // The opener to use instead of the application's (tests).
    void setLauncher(UrlLauncher *launcher);

    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString token() const { return token_; }
    void setToken(const QString &token);
    // The public page of the token, empty for a bad one.
    QString pageUrl() const;
    QString noticeText() const { return notice_; }

    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void sendWhatsApp();
    // The dialog closed: no notice from now on.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

private:
    UrlLauncher *launcher() const;
    void notify(const QString &text);

    QString title_;
    QString token_;
    QString notice_;
    bool closed_ = false;
    bool launcherSet_ = false;
    QPointer<UrlLauncher> launcher_;
    QTimer noticeTimer_;
};
