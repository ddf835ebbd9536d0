#pragma once

// What the account settings pages share: the session holder and the page's
// status banner (from the authentication pages), the account settings
// client made on first use over the application's HTTP client, the user the
// page was opened for, the page's error text and its 4-second notice.

#include "foundation/auth/one_shot_timer.h"
#include "foundation/signin/auth_screen_base.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

class AccountSettingsService;
class HttpClient;

class SettingsPageBase : public AuthScreenBase
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    // Another user signed in, or the user signed out, since the page opened.
    Q_PROPERTY(bool sessionChanged READ sessionChanged NOTIFY sessionChangedChanged)

public:
    explicit SettingsPageBase(QObject *parent = nullptr);
    ~SettingsPageBase() override;

    // The client and timers to use instead of the application's; set before
    // the first request.
    void setClient(HttpClient *client) { client_ = client; }
    void setTimers(OneShotTimerFactory timers) { timers_ = std::move(timers); }

    QString errorText() const { return errorText_; }
    QString noticeText() const { return noticeText_; }
    bool sessionChanged() const { return sessionChanged_; }

    // The French text of a failure: the WalletException's own message, else
    // the connection message.
    static QString failureText(std::exception_ptr error);

Q_SIGNALS:
    void changed();
    void noticeChanged();
    void sessionChangedChanged();

protected:
    std::shared_ptr<AccountSettingsService> service();
    HttpClient &client();
    qint64 sessionEpoch();
    void setErrorText(const QString &text);
    void showNotice(const QString &text);
    void clearNotice();
    OneShotTimer *makeTimer();

    // The page's user is still the signed-in one: what an answer checks
    // before it is shown and what an action checks before it sends.
    bool sameUser() const;
    // The user id the page was opened for (empty before a signed-in user).
    const QString &boundUserId() const { return boundUserId_; }
    // Called once when the signed-in user stops being the page's user.
    virtual void onUserChanged() {}

    void onAuthNotified() override;

private:
    HttpClient *client_ = nullptr;
    OneShotTimerFactory timers_;
    std::shared_ptr<AccountSettingsService> service_;
    QString errorText_;
    QString noticeText_;
    OneShotTimer *noticeTimer_ = nullptr;
    QString boundUserId_;
    bool sessionChanged_ = false;
};
