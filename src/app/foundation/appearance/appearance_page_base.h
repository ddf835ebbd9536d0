#pragma once

// What the appearance pages share: the holders they read (session,
// presentation, personal appearance, money accounts) and the HTTP client,
// taken from the application object unless a test binds its own, and the
// session scope texts that tell an answer it still belongs to the page.
// Every page rebuilds its state through `holdersChanged` whenever one of
// them notifies or the session epoch moves.

#include "foundation/appearance/app_presentation_provider.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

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

    // Whether an answer awaited under `scope` still belongs to the page: by
    // default, the root session of that scope text is still the one
    // signed in.
    virtual bool isCurrentScope(const QString &scope) const;
    // The same as a check for the presentation holder; false once the page
    // is gone.
    AppPresentationProvider::CurrentCheck currentCheck(const QString &scope);
    // Root's document when it is held, else the public one; null without
    // a presentation holder.
    const AppPresentation *document() const;
    // After this frame, while `scope` is still current: `readRootDocument`,
    // when root's document is neither held nor being read (or `always`).
    void readRootDocumentSoon(const QString &scope, bool always = false);
    virtual void readRootDocument() {}
    // Reads root's document; true when it was read, the page and `scope`
    // are still current and the holder has it.
    QCoro::Task<bool> refreshRootFor(QString scope);
    // Runs one save of root's document under `scope`; nothing when the
    // page or the scope moved meanwhile. Never throws.
    using SaveCall = std::function<QCoro::Task<PresentationSaveResult>(AppPresentationProvider &,
                                                                       const AppPresentationProvider::CurrentCheck &)>;
    QCoro::Task<std::optional<PresentationSaveResult>> saveRootFor(QString scope, SaveCall save);

private:
    void connectAll();

    QPointer<AuthProvider> auth_;
    QPointer<AppPresentationProvider> presentation_;
    QPointer<PersonalAppearanceProvider> personal_;
    QPointer<QObject> accountsObject_;
    HttpClient *client_ = nullptr;
    QList<QMetaObject::Connection> connections_;
};
