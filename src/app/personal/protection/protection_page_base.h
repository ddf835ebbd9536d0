#pragma once

// What the protection pages and dialogs share: the session holder they
// follow, the protection client made on first use over the application's
// HTTP client, the application's life cycle (secrets are dropped when it
// goes to the background) and the way they leave the page.

#include "foundation/auth/auth_provider.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

class AccountProtectionService;
class AppLifecycle;
class HttpClient;

class ProtectionPageBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY authChanged)

public:
    explicit ProtectionPageBase(QObject *parent = nullptr);
    ~ProtectionPageBase() override;

    AuthProvider *auth() const { return auth_.data(); }
    void setAuth(AuthProvider *auth);
    // The client and life cycle to use instead of the application's; set
    // before the first request.
    void setClient(HttpClient *client) { client_ = client; }
    void setLifecycle(AppLifecycle *lifecycle);
    // Shares another page's client (the recovery page hands its own to the
    // request form it shows).
    void shareFrom(ProtectionPageBase &other);

    // "userId|true|false": the signed-in user, whether signed in, whether
    // locked. What a page compares before and after every wait.
    static QString viewerKey(const AuthProvider *auth);
    // The French text of a failure: the WalletException's message, else the
    // connection text.
    static QString failureText(std::exception_ptr error);
    // Empties a secret in place before it is dropped.
    static void wipe(QString &secret);
    // Sets `field`; true when it changed.
    static bool assign(QString &field, const QString &value);

Q_SIGNALS:
    void authChanged();

protected:
    std::shared_ptr<AccountProtectionService> service();
    HttpClient &client();
    AppLifecycle *lifecycle();
    // Asks the router to open `route` above the page, or instead of it.
    void navigate(const QString &route, bool push);
    void goBack(const QString &fallback);
    // The holder notified (and once when it is set).
    virtual void onAuthNotified() {}
    // The application went to the background (hidden or paused).
    virtual void onBackground() {}
    virtual void onResumed() {}

private:
    void followLifecycle();

    QPointer<AuthProvider> auth_;
    QMetaObject::Connection authConnection_;
    HttpClient *client_ = nullptr;
    QPointer<AppLifecycle> lifecycle_;
    QMetaObject::Connection lifecycleConnection_;
    std::shared_ptr<AccountProtectionService> service_;
};
