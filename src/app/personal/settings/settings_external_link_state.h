#pragma once

// A settings row that opens a web or e-mail address outside the
// application through the platform's link opener. When opening fails, a
// notice stays until dismissed and offers to copy the address instead.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class UrlLauncher;

class SettingsExternalLinkState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString uri READ uri WRITE setUri NOTIFY uriChanged)
    // The row's second line: the bare e-mail address, or the host name.
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY uriChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(QString noticeActionLabel READ noticeActionLabel NOTIFY noticeChanged)

public:
    explicit SettingsExternalLinkState(QObject *parent = nullptr);
    ~SettingsExternalLinkState() override;

    // The opener to use instead of the application's (tests).
    void setLauncher(UrlLauncher *launcher);

    QString uri() const { return uri_; }
    void setUri(const QString &uri);
    bool isMail() const;
    // The e-mail address of a mail link (without "mailto:" and query).
    QString mailAddress() const;
    QString subtitle() const;
    bool opening() const { return opening_; }
    QString noticeText() const { return noticeText_; }
    QString noticeActionLabel() const;

    // A tap on the row.
    Q_INVOKABLE void open();
    // The notice's action: the address of a mail link, the whole link else.
    Q_INVOKABLE void copyAddress();
    Q_INVOKABLE void dismissNotice();
    // What the copy action puts on the clipboard.
    QString copyText() const;

Q_SIGNALS:
    void uriChanged();
    void openingChanged();
    void noticeChanged();

private:
    UrlLauncher *launcher() const;
    void setNotice(const QString &text);

    QString uri_;
    bool opening_ = false;
    QString noticeText_;
    QPointer<UrlLauncher> launcher_;
    bool launcherSet_ = false;
};
