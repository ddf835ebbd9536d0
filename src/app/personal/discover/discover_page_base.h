#pragma once

// What the two discovery pages share: the session holder they watch, the
// scope it gives ("guest", "user.<id>" or none), whether the page is shown,
// the page's own directory client, the device preferences, the timers and
// the 4-second message bar. The page's work lives in the subclasses.

#include "foundation/auth/one_shot_timer.h"
#include "personal/discover/discover_preferences.h"
#include "personal/discover/discover_service.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

#include "foundation/auth/auth_provider.h"

class AppLifecycle;
class HttpClient;
class PreferencesStore;

class DiscoverPageBase : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(AuthProvider *auth READ auth WRITE setAuth NOTIFY authChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool hasScope READ hasScope NOTIFY scopeChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY scopeChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY messageChanged)

public:
    // What the page needs from the application; unset parts come from the
    // running application object when first used.
    struct Context {
        HttpClient *client = nullptr;
        PreferencesStore *preferences = nullptr;
        AppLifecycle *lifecycle = nullptr;
        OneShotTimerFactory timers;
    };

    explicit DiscoverPageBase(QObject *parent = nullptr);
    ~DiscoverPageBase() override;

    // Set before `auth`.
    void setContext(Context context);

    AuthProvider *auth() const { return auth_.data(); }
    void setAuth(AuthProvider *auth);
    bool shown() const { return shown_; }
    void setShown(bool shown);
    bool hasScope() const { return scope_.has_value(); }
    bool signedIn() const;
    const std::optional<QString> &scope() const { return scope_; }
    const std::optional<QString> &actorId() const { return actorId_; }
    QString messageText() const { return messageText_; }

Q_SIGNALS:
    void authChanged();
    void shownChanged();
    void scopeChanged();
    void messageChanged();
    // The page asks the router to open `route` above it (push) or to go there.
    void navigationRequested(const QString &route, bool push);

protected:
    // Runs after every change of the scope (the first computation included).
    virtual void onScopeChanged() = 0;
    // The page's directory client, made on first use; a coroutine keeps its
    // own copy so the client outlives the page while a request is under way.
    std::shared_ptr<DiscoverService> api();
    DiscoverPreferences preferences();
    AppLifecycle *lifecycle();
    OneShotTimer *makeTimer();
    // Shows `text` in the message bar for 4 seconds.
    void showMessage(const QString &text);
    // The answer of a request started with `scope` may still be applied.
    bool stillScoped(const std::optional<QString> &scope) const { return shown_ && scope_ == scope; }

private:
    void updateScope();
    HttpClient &client();

    Context context_;
    QPointer<AuthProvider> auth_;
    QMetaObject::Connection authConnection_;
    bool shown_ = true;
    bool scopeComputed_ = false;
    std::optional<QString> scope_;
    std::optional<QString> actorId_;
    std::shared_ptr<DiscoverService> api_;
    QString messageText_;
    OneShotTimer *messageTimer_ = nullptr;
};
