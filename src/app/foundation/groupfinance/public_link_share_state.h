#pragma once

// What the share dialogs of a public page have in common (an event's, a
// collection pot's): the page of a token as text (and QR), copied to the
// clipboard or sent through the messaging service's click-to-chat link,
// and a notice shown for a few seconds while the dialog is open. Each kind
// of page names its links and what happens when the chat link cannot be
// opened.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

class UrlLauncher;

class PublicLinkShareState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(QString pageUrl READ pageUrl NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    static constexpr int noticeMs = 4000;

    explicit PublicLinkShareState(QObject *parent = nullptr);

    // The opener to use instead of the application's (tests).
    void setLauncher(UrlLauncher *launcher);

    QString title() const { return title_; }
    void setTitle(const QString &title);
    QString token() const { return token_; }
    void setToken(const QString &token);
    // The public page of the token, empty for a bad one.
    QString pageUrl() const { return page(token_).value_or(QString()); }
    QString noticeText() const { return notice_; }

    Q_INVOKABLE void copyLink();
    Q_INVOKABLE void sendWhatsApp();
    // The dialog closed: no notice from now on.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void changed();

protected:
    virtual std::optional<QString> page(QStringView token) const = 0;
    virtual std::optional<QString> chat(const QString &title, QStringView token) const = 0;
    // The notice after the link was copied.
    virtual QString copiedText() const = 0;
    // The chat link could not be opened.
    virtual void chatUnavailable() = 0;
    void notify(const QString &text);

private:
    UrlLauncher *launcher() const;

    QString title_;
    QString token_;
    QString notice_;
    bool closed_ = false;
    bool launcherSet_ = false;
    QPointer<UrlLauncher> launcher_;
    QTimer noticeTimer_;
};
