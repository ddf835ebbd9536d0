#pragma once

// What the appearance pages share: the holders they read (session,
// presentation, personal appearance, money accounts) and the HTTP client,
// taken from the application object unless a test binds its own, and the
// session scope texts that tell an answer it still belongs to the page.
// Every page rebuilds its state through `holdersChanged` whenever one of
// them notifies or the session epoch moves.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AppPresentationProvider;
class AuthProvider;
class HttpClient;
class MoneyAccountsHolder;
class PersonalAppearanceProvider;

class AppearancePageBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit AppearancePageBase(QObject *parent = nullptr);
    ~AppearancePageBase() override;

    // The holders and client to use instead of the application's.
    // `accounts` is the money-accounts holder (may be null).
    void bind(AuthProvider *auth, AppPresentationProvider *presentation, PersonalAppearanceProvider *personal,
              QObject *accounts, HttpClient *client);

    // The signed-in user id while signed in and unlocked.
    std::optional<QString> unlockedUserId() const;
    // Signed in, unlocked, with the role root.
    bool activeRoot() const;
    // The signed-in user id, "|", the user type, "|", the signed-in flag,
    // "|", the lock flag, "|", the HTTP client's session epoch ("null" for
    // an absent value). Two equal texts: the same root session.
    QString sessionScope() const;

Q_SIGNALS:
    void changed();

protected:
    AuthProvider *auth() const;
    AppPresentationProvider *presentation() const;
    PersonalAppearanceProvider *personal() const;
    MoneyAccountsHolder *accounts() const;
    HttpClient &client() const;
    // One of the holders notified; the page rebuilds its state.
    virtual void holdersChanged() {}

private:
    void connectAll();

    QPointer<AuthProvider> auth_;
    QPointer<AppPresentationProvider> presentation_;
    QPointer<PersonalAppearanceProvider> personal_;
    QPointer<QObject> accountsObject_;
    HttpClient *client_ = nullptr;
    QList<QMetaObject::Connection> connections_;
};
