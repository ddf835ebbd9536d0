#pragma once

// One shared ticker for the pages that show live data: the instant-sync
// host asks it for a visible-balance reload on most of its ticks and for a
// silent refresh of every visible page on each full sync. Pages follow it
// through a BackgroundPageRefresh, and refresh only while they may
// (canRefreshPageInBackground). sameSyncData tells a silent refresh that
// brought nothing new from one that did.

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class AppLifecycle;
class AuthProvider;
class RoutePageState;

class BackgroundPageSync : public QObject
{
    Q_OBJECT
    // Grows by one at each visible-balance request; the home page reloads
    // its balance quietly when it changes.
    Q_PROPERTY(int walletBalance READ walletBalance NOTIFY walletBalanceChanged)

public:
    // The one ticker of the process, made at first use and never deleted.
    static BackgroundPageSync *instance();

    int walletBalance() const { return walletBalance_; }

    // Asks the visible home page to reload its balance quietly.
    void refreshVisibleWalletBalance();
    // Asks every visible page to refresh silently. Called by the instant-sync
    // host only.
    void notifyPages();

Q_SIGNALS:
    void walletBalanceChanged();
    // Every page that may refresh now does so silently.
    void pagesRefreshRequested();

private:
    BackgroundPageSync();

    int walletBalance_ = 0;
};

// Whether two values of the service are the same data: maps compare by
// their entries in any order, lists element by element, numbers by value
// (1 equals 1.0), texts by content; absent (an invalid QVariant or a null
// JSON value) equals only absent, and a map never equals a list. JSON values
// (QJsonValue, QJsonObject, QJsonArray, QJsonDocument) are read as the
// maps, lists and plain values they hold, at every depth, so a QJsonObject
// and the QVariantMap of the same entries are the same data.
bool sameSyncData(const QVariant &a, const QVariant &b);

// Whether a page may refresh in the background now, tested in this order:
// the application is in the foreground (or its state is not known yet); the
// page is shown; the page's route is the current one of its navigator when
// it lies inside a route; nobody is signed in to a locked session. A null
// page is a context outside any route: only the first and last tests apply.
// Without an authentication holder the last test passes.
bool canRefreshPageInBackground(const RoutePageState *page, const AuthProvider *auth,
                                const AppLifecycle &lifecycle);

// Makes a page state follow the shared ticker. The state owns one and gives
// it the page's position (the router's RoutePageState, null outside any
// route), a reader of the authentication holder and its own silent refresh.
// At each notification it starts that refresh when the page may refresh and
// none of its own is still running; a notification that arrives meanwhile
// is dropped. Errors of the refresh are swallowed: the page keeps its data
// and tries again at the next notification. It stops following the ticker
// when it is destroyed, or when its owner is.
class BackgroundPageRefresh
{
public:
    using AuthReader = std::function<const AuthProvider *()>;
    using Refresh = std::function<QCoro::Task<void>()>;

    // `lifecycle` null: the running application's.
    BackgroundPageRefresh(QObject *owner, const RoutePageState *page, AuthReader auth, Refresh refresh,
                          const AppLifecycle *lifecycle = nullptr);
    ~BackgroundPageRefresh();

    BackgroundPageRefresh(const BackgroundPageRefresh &) = delete;
    BackgroundPageRefresh &operator=(const BackgroundPageRefresh &) = delete;

    // The router may hand the page's position over after the state was made.
    void setPage(const RoutePageState *page);
    // A background refresh of this page is running.
    bool isRunning() const { return *running_; }

private:
    void refreshVisiblePage();
    static QCoro::Task<void> run(std::shared_ptr<bool> running, Refresh refresh);

    QPointer<const RoutePageState> page_;
    bool hasPage_ = false;
    AuthReader auth_;
    Refresh refresh_;
    QPointer<const AppLifecycle> lifecycle_;
    std::shared_ptr<bool> running_ = std::make_shared<bool>(false);
    QMetaObject::Connection subscription_;
};
