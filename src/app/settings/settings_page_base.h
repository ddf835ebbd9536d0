#pragma once

// What the account settings pages share: the account settings client made
// on first use over the application's HTTP client, the session an answer
// belongs to, the page's error text and its 4-second notice.

#include "auth/one_shot_timer.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

class AccountSettingsService;
class HttpClient;

class SettingsPageBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)

public:
    explicit SettingsPageBase(QObject *parent = nullptr);
    ~SettingsPageBase() override;

    // The client and timers to use instead of the application's; set before
    // the first request.
    void setClient(HttpClient *client) { client_ = client; }
    void setTimers(OneShotTimerFactory timers) { timers_ = std::move(timers); }

    QString errorText() const { return errorText_; }
    QString noticeText() const { return noticeText_; }

    // The French text of a failure: the WalletException's own message, else
    // the connection message.
    static QString failureText(std::exception_ptr error);

Q_SIGNALS:
    void changed();
    void noticeChanged();

protected:
    std::shared_ptr<AccountSettingsService> service();
    HttpClient &client();
    qint64 sessionEpoch();
    void setErrorText(const QString &text);
    void showNotice(const QString &text);

private:
    HttpClient *client_ = nullptr;
    OneShotTimerFactory timers_;
    std::shared_ptr<AccountSettingsService> service_;
    QString errorText_;
    QString noticeText_;
    OneShotTimer *noticeTimer_ = nullptr;
};
