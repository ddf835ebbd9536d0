#pragma once

// The share dialog of a pot: its public page as text (and QR), copied to
// the clipboard or sent through the messaging service's click-to-chat
// link; when that link cannot be opened, the title and the page go to the
// clipboard instead.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QTimer;
class UrlLauncher;

class CagnotteShareState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QString token READ token WRITE setToken NOTIFY changed)
    Q_PROPERTY(QString pageUrl READ pageUrl NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY changed)

public:
    static inline const QString copiedText = QStringLiteral("Lien copié");
    static inline const QString pasteText = QStringLiteral("Lien copié : collez-le dans WhatsApp.");
    static constexpr int noticeMs = 4000;

    explicit CagnotteShareState(QObject *parent = nullptr);
    ~CagnotteShareState() override;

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
    QTimer *noticeTimer_ = nullptr;
};
