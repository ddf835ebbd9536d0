#pragma once

// The router: turns a location into the pages on screen. Every navigation
// first passes the access redirect, then the route table's own redirects;
// the pages it decides live in page stacks that QML shows as they are (the
// top-level navigator, and inside the navigation shell one stack per branch,
// each created at its first visit and kept while another branch is shown).
// A page keeps its identity, and so its state, while its matched location
// and its key stay the same; its arguments are updated in place.

#include "pending_invitation_navigation.h"
#include "route_page_state.h"
#include "route_table.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <optional>

class AuthProvider;
class MoneyAccountsHolder;
class QQmlEngine;

struct AccessState;

// One page on screen.
class RouterPage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Pages are made by the router")
    Q_PROPERTY(bool isShell READ isShell CONSTANT)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(bool notFound READ notFound NOTIFY changed)
    Q_PROPERTY(QString screen READ screen NOTIFY changed)
    Q_PROPERTY(QString gateCapability READ gateCapability NOTIFY changed)
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(QString matchedLocation READ matchedLocation NOTIFY changed)
    Q_PROPERTY(QVariantMap arguments READ arguments NOTIFY changed)
    Q_PROPERTY(RoutePageState *pageState READ pageState CONSTANT)

public:
    // The not-found page of the router.
    static QUrl notFoundSource();

    RouterPage(const RoutePage &page, const QString &location, QObject *parent);
    // The entry of the navigation shell in the top-level navigator.
    explicit RouterPage(QObject *parent);

    bool isShell() const { return isShell_; }
    QUrl source() const { return source_; }
    bool notFound() const { return notFound_; }
    QString screen() const { return page_.screen; }
    QString gateCapability() const { return page_.gateCapability; }
    QString location() const { return location_; }
    QString matchedLocation() const { return page_.matchedLocation; }
    QVariantMap arguments() const { return page_.arguments; }
    RoutePageState *pageState() const { return pageState_; }
    const RoutePage &routePage() const { return page_; }

    // Whether this page can stand for `page` (same route, location and key).
    bool sameIdentity(const RoutePage &page) const;
    void update(const RoutePage &page, const QString &location);
    void setLocation(const QString &location);

    // Writes the arguments into the screen item, now and after each change;
    // also, where the screen's frame has them, `location` (the page's matched
    // location) and `current` (its route is the current one).
    Q_INVOKABLE void attach(QObject *screen);
    // A page that failed to build: logged to the debug console only, as
    // "[ZORVANE][RenderError] " and the first line of the error, then the
    // stack of places it names. `context` is any object of the engine that
    // loaded the page.
    Q_INVOKABLE void reportRenderError(QObject *context);
    // The screen item attached to the page, or null.
    QObject *screenItem() const { return screen_; }
    static void logRenderError(QQmlEngine *engine, const QUrl &source);

Q_SIGNALS:
    void changed();

private:
    void writeArguments();
    void writeCurrent();

    bool isShell_ = false;
    RoutePage page_;
    QString location_;
    QUrl source_;
    bool notFound_ = false;
    RoutePageState *pageState_ = nullptr;
    QPointer<QObject> screen_;
};

// The pages of one navigator, bottom first. Rows keep their objects while
// they stay, so QML keeps the items it made for them.
class RouterPageStack : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Page stacks are made by the router")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(RouterPage *top READ top NOTIFY countChanged)

public:
    enum Roles { PageRole = Qt::UserRole + 1, IsTopRole };

    explicit RouterPageStack(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(pages_.size()); }
    RouterPage *top() const { return pages_.isEmpty() ? nullptr : pages_.last(); }
    RouterPage *at(int index) const { return pages_.value(index); }
    const QList<RouterPage *> &pages() const { return pages_; }

    // Makes the stack `pages`: keeps the rows that stay, deletes the pages
    // that leave and adds the new ones.
    void setPages(const QList<RouterPage *> &pages);
    void push(RouterPage *page);
    bool pop();
    void clear() { setPages({}); }

Q_SIGNALS:
    void countChanged();

private:
    QList<RouterPage *> pages_;
};

class AppRouter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The router is made by the router host")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    // The locations back leads through from the current page, nearest
    // first (down its branch, then into the branch it was pushed from).
    Q_PROPERTY(QStringList backPaths READ backPaths NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
    Q_PROPERTY(RouterPageStack *rootPages READ rootPages CONSTANT)
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY locationChanged)
    Q_PROPERTY(int currentBranch READ currentBranch NOTIFY locationChanged)
    // One entry per branch: its stack once it has been visited, else null.
    Q_PROPERTY(QList<QObject *> branches READ branchList NOTIFY branchesChanged)
    Q_PROPERTY(int branchCount READ branchTotal CONSTANT)
    // A modal popup is open over the pages: none of them is the current
    // route meanwhile (no background refresh, no notice marked as seen).
    Q_PROPERTY(bool modalCovered READ modalCovered WRITE setModalCovered NOTIFY modalCoveredChanged)

public:
    static constexpr int branchCount = 9;

    using AccessReader = std::function<AccessState()>;
    using ActiveAccountReader = std::function<std::optional<QJsonObject>()>;

    // `auth` is required; the money accounts may be absent. The redirect
    // runs again whenever either notifies.
    AppRouter(AuthProvider *auth, MoneyAccountsHolder *moneyAccounts, QObject *parent = nullptr);
    // For tests: the access state and the active account come from readers.
    AppRouter(AccessReader access, ActiveAccountReader activeAccount, QObject *parent = nullptr);
    ~AppRouter() override;

    // Shows the first location: the launch link when one was captured, else "/".
    void start(const std::optional<QString> &initialLocation);

    QString location() const;
    QStringList backPaths() const;
    bool canPop() const;
    RouterPageStack *rootPages() const { return rootPages_; }
    bool shellShown() const;
    int currentBranch() const { return currentBranch_; }
    Q_INVOKABLE RouterPageStack *branch(int index) const;
    int branchTotal() const { return branchCount; }
    QList<QObject *> branchList() const;
    PendingInvitationNavigation &pendingInvitation() { return pending_; }
    // The page on top of what is shown, or null.
    RouterPage *currentPage() const;
    bool modalCovered() const { return modalCovered_; }
    void setModalCovered(bool covered);

    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void push(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void pop();
    // Escape, the system back key or the mouse's back button: what the
    // current page's own back does (its frame's `requestBack()`, else a
    // pop). Refused (false) while a modal popup covers the pages or the
    // page's back is not offered (the page waits).
    Q_INVOKABLE bool systemBack();
    // Runs the redirect again on the current location.
    Q_INVOKABLE void refresh();

Q_SIGNALS:
    void locationChanged();
    void branchesChanged();
    void modalCoveredChanged();

private:
    struct Resolved {
        QString location;
        RouteMatch match;
    };
    enum class Mode { Go, Push, Refresh };

    std::optional<Resolved> resolve(const QString &location, const QVariant &extra, quint64 extraIdentity);
    std::optional<QString> accessRedirect(const QUrl &url, const QString &matched);
    // Where to go when the access redirect sends `from` (matched as
    // `matched`) to `to`: remembers the page the lock covers and returns to
    // it once unlocked.
    QString afterAccessRedirect(const QString &from, const QString &matched, const QString &to);
    void navigate(const QString &location, const QVariant &extra, Mode mode);
    void show(const Resolved &resolved, Mode mode);
    RouterPageStack *ensureBranch(int index);
    void dropShell();
    void updatePageStates();

    AccessReader access_;
    ActiveAccountReader activeAccount_;
    PendingInvitationNavigation pending_;
    RouterPageStack *rootPages_ = nullptr;
    std::array<RouterPageStack *, branchCount> branches_{};
    int currentBranch_ = -1;
    // The branch each branch was pushed into from (-1: none): back from
    // its first page returns there, to the page left as it was.
    std::array<int, branchCount> cameFrom_ = filledWith(-1);
    static constexpr std::array<int, branchCount> filledWith(int value)
    {
        std::array<int, branchCount> all{};
        for (int &each : all)
            each = value;
        return all;
    }
    // The branch back returns to from the current branch's first page, or -1.
    int returnBranch() const;
    QVariant currentExtra_;
    quint64 currentExtraIdentity_ = 0;
    quint64 extraSerial_ = 0;
    bool navigating_ = false;
    bool modalCovered_ = false;
    // The page the lock covered and whose session it was: shown again once
    // that same user unlocks, forgotten as soon as no one is signed in.
    struct LockedLocation {
        QString location;
        QString userId;
    };
    std::optional<LockedLocation> lockedLocation_;
    // The user of the session the last redirect read.
    QString sessionUser_;
};
