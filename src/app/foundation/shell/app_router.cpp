#include "app_router.h"

#include "access_redirect.h"
#include "foundation/auth/auth_provider.h"
#include "holder_interfaces.h"
#include "route_page_state.h"

#include "client/core/log_redaction.h"

#include <QDebug>
#include <QStringList>

#include <utility>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlError>
#include <QQmlProperty>
#include <QQuickItem>

namespace {

// Route redirects and access redirects together never need more steps; a
// longer chain is a loop.
constexpr int maximumRedirects = 16;

QString pathAndQuery(const QUrl &url)
{
    QString text = url.path(QUrl::FullyEncoded);
    if (text.isEmpty())
        text = QStringLiteral("/");
    if (url.hasQuery())
        text += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    return text;
}

} // namespace

// ---------------------------------------------------------------- RouterPage

QUrl RouterPage::notFoundSource()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/RouteNotFoundPage.qml"));
}

RouterPage::RouterPage(const RoutePage &page, const QString &location, QObject *parent)
    : QObject(parent)
    , page_(page)
    , location_(location)
    , pageState_(new RoutePageState(this))
{
    const std::optional<QUrl> url = page.screen.isEmpty() ? std::nullopt : ScreenCatalogue::url(page.screen);
    notFound_ = !url.has_value();
    source_ = url.value_or(notFoundSource());
}

RouterPage::RouterPage(QObject *parent)
    : QObject(parent)
    , isShell_(true)
    , pageState_(new RoutePageState(this))
{
}

bool RouterPage::sameIdentity(const RoutePage &page) const
{
    return !isShell_ && page_.routePath == page.routePath && page_.matchedLocation == page.matchedLocation
        && page_.screenKey == page.screenKey && page_.screen == page.screen;
}

void RouterPage::update(const RoutePage &page, const QString &location)
{
    const bool argumentsChanged = page_.arguments != page.arguments;
    if (page_ == page && location_ == location)
        return;
    const bool locationChanged = location_ != location;
    page_ = page;
    location_ = location;
    Q_EMIT changed();
    if (argumentsChanged || (notFound_ && locationChanged))
        writeArguments();
}

void RouterPage::setLocation(const QString &location)
{
    if (location_ == location)
        return;
    location_ = location;
    Q_EMIT changed();
    if (notFound_)
        writeArguments();
}

namespace {

void writeFrameProperty(QObject *screen, const char *name, const QVariant &value)
{
    QQmlProperty property(screen, QString::fromLatin1(name));
    if (property.isValid() && property.isWritable())
        property.write(value);
}

} // namespace

void RouterPage::attach(QObject *screen)
{
    if (screen_)
        disconnect(pageState_, &RoutePageState::currentChanged, this, nullptr);
    screen_ = screen;
    if (screen_) {
        connect(pageState_, &RoutePageState::currentChanged, this, &RouterPage::writeCurrent);
        // What lies in the screen finds its page by it (RoutePageState::of).
        screen_->setProperty(RoutePageState::screenProperty, QVariant::fromValue<QObject *>(pageState_));
    }
    writeArguments();
    writeCurrent();
}

void RouterPage::writeCurrent()
{
    if (screen_)
        writeFrameProperty(screen_, "current", pageState_->current());
}

void RouterPage::writeArguments()
{
    if (!screen_)
        return;
    // The page frames decide their back button from the page's own matched
    // location; the not-found page shows the location asked for.
    writeFrameProperty(screen_, "location", notFound_ ? location_ : page_.matchedLocation);
    for (auto it = page_.arguments.cbegin(); it != page_.arguments.cend(); ++it) {
        QQmlProperty property(screen_.data(), it.key());
        if (!property.isValid() || !property.isWritable())
            continue;
        // An absent value writes the property's empty value.
        property.write(it.value().isValid() && !it.value().isNull() ? it.value()
                                                                    : QVariant(property.propertyMetaType()));
    }
}

void RouterPage::reportRenderError(QObject *context)
{
    logRenderError(qmlEngine(context), source_);
}

void RouterPage::logRenderError(QQmlEngine *engine, const QUrl &source)
{
    // The loader tells only that it failed; the component of the same file
    // (compiled once by the engine) holds the errors themselves.
    QList<QQmlError> errors;
    if (engine) {
        QQmlComponent component(engine, source, QQmlComponent::PreferSynchronous);
        errors = component.errors();
    }
    QString text = QStringLiteral("Échec de l’affichage de ") + source.toString();
    QStringList stack;
    if (!errors.isEmpty()) {
        text = errors.constFirst().description();
        for (const QQmlError &error : std::as_const(errors)) {
            QString frame = QStringLiteral("    at ") + error.url().toString() + QLatin1Char(':')
                + QString::number(error.line()) + QLatin1Char(':') + QString::number(error.column());
            if (&error != &errors.constFirst())
                frame += QStringLiteral(" (") + error.description() + QLatin1Char(')');
            stack.append(frame);
        }
    }
    const QString firstLine = text.section(QLatin1Char('\n'), 0, 0);
    const QString rest = text.section(QLatin1Char('\n'), 1).trimmed();
    if (!rest.isEmpty())
        stack.prepend(rest);
    qDebug().noquote() << QStringLiteral("[ZORVANE][RenderError] ") + firstLine;
    if (!stack.isEmpty())
        qDebug().noquote() << stack.join(QLatin1Char('\n'));
}

// ----------------------------------------------------------- RouterPageStack

RouterPageStack::RouterPageStack(QObject *parent)
    : QAbstractListModel(parent)
{
}

int RouterPageStack::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(pages_.size());
}

QVariant RouterPageStack::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= pages_.size())
        return {};
    switch (role) {
    case PageRole:
        return QVariant::fromValue(pages_.at(index.row()));
    case IsTopRole:
        return index.row() == pages_.size() - 1;
    }
    return {};
}

QHash<int, QByteArray> RouterPageStack::roleNames() const
{
    return {{PageRole, "page"}, {IsTopRole, "isTop"}};
}

void RouterPageStack::setPages(const QList<RouterPage *> &pages)
{
    const int before = count();
    qsizetype common = 0;
    while (common < pages_.size() && common < pages.size() && pages_.at(common) == pages.at(common))
        ++common;
    if (common < pages_.size()) {
        beginRemoveRows({}, int(common), int(pages_.size() - 1));
        const QList<RouterPage *> leaving = pages_.mid(common);
        pages_.resize(common);
        endRemoveRows();
        for (RouterPage *page : leaving) {
            if (!pages.contains(page))
                page->deleteLater();
        }
    }
    if (common < pages.size()) {
        beginInsertRows({}, int(common), int(pages.size() - 1));
        for (qsizetype i = common; i < pages.size(); ++i) {
            RouterPage *page = pages.at(i);
            page->setParent(this);
            pages_.append(page);
        }
        endInsertRows();
    }
    if (!pages_.isEmpty() && (common == pages_.size() || common > 0)) {
        const QModelIndex first = index(0);
        const QModelIndex last = index(int(pages_.size() - 1));
        Q_EMIT dataChanged(first, last, {IsTopRole});
    }
    if (count() != before || common < pages.size())
        Q_EMIT countChanged();
}

void RouterPageStack::push(RouterPage *page)
{
    QList<RouterPage *> pages = pages_;
    pages.append(page);
    setPages(pages);
}

bool RouterPageStack::pop()
{
    if (pages_.size() <= 1)
        return false;
    setPages(pages_.mid(0, pages_.size() - 1));
    return true;
}

// ----------------------------------------------------------------- AppRouter

AppRouter::AppRouter(AuthProvider *auth, MoneyAccountsHolder *moneyAccounts, QObject *parent)
    : AppRouter(
          [auth] { return AccessState::of(*auth); },
          [moneyAccounts]() -> std::optional<QJsonObject> {
              if (!moneyAccounts)
                  return std::nullopt;
              return moneyAccounts->activeAccount();
          },
          parent)
{
    // The router's refresh listens last: the router host's listeners rebind
    // the holders first.
    connect(auth, &AuthProvider::changed, this, &AppRouter::refresh);
    if (moneyAccounts)
        moneyAccounts->listen(this, [this] { refresh(); });
}

AppRouter::AppRouter(AccessReader access, ActiveAccountReader activeAccount, QObject *parent)
    : QObject(parent)
    , access_(std::move(access))
    , activeAccount_(std::move(activeAccount))
    , rootPages_(new RouterPageStack(this))
{
}

AppRouter::~AppRouter() = default;

void AppRouter::start(const std::optional<QString> &initialLocation)
{
    go(initialLocation.value_or(QStringLiteral("/")));
}

RouterPage *AppRouter::currentPage() const
{
    RouterPage *top = rootPages_->top();
    if (top && top->isShell()) {
        RouterPageStack *stack = branch(currentBranch_);
        return stack ? stack->top() : nullptr;
    }
    return top;
}

QString AppRouter::location() const
{
    RouterPage *page = currentPage();
    return page ? page->location() : QString();
}

QStringList AppRouter::backPaths() const
{
    QStringList paths;
    if (!shellShown())
        return paths;
    // Each branch at most once: a branch pushed from the one it was pushed
    // into ends the way.
    std::array<bool, branchCount> seen{};
    bool top = true;
    for (int index = currentBranch_; index >= 0 && index < branchCount && !seen[std::size_t(index)];
         index = cameFrom_[std::size_t(index)]) {
        seen[std::size_t(index)] = true;
        RouterPageStack *stack = branch(index);
        if (!stack)
            break;
        const QList<RouterPage *> &pages = stack->pages();
        for (qsizetype i = pages.size() - (top ? 2 : 1); i >= 0; --i)
            paths.append(pages.at(i)->location());
        top = false;
    }
    return paths;
}

bool AppRouter::shellShown() const
{
    RouterPage *top = rootPages_->top();
    return top && top->isShell();
}

bool AppRouter::canPop() const
{
    if (rootPages_->count() > 1)
        return true;
    if (shellShown()) {
        RouterPageStack *stack = branch(currentBranch_);
        return (stack && stack->count() > 1) || returnBranch() >= 0;
    }
    return false;
}

int AppRouter::returnBranch() const
{
    if (currentBranch_ < 0 || currentBranch_ >= branchCount)
        return -1;
    const int from = cameFrom_[std::size_t(currentBranch_)];
    RouterPageStack *stack = branch(from);
    return stack && stack->count() > 0 ? from : -1;
}

void AppRouter::setModalCovered(bool covered)
{
    if (modalCovered_ == covered)
        return;
    modalCovered_ = covered;
    updatePageStates();
    Q_EMIT modalCoveredChanged();
}

RouterPageStack *AppRouter::branch(int index) const
{
    if (index < 0 || index >= branchCount)
        return nullptr;
    return branches_[std::size_t(index)];
}

QList<QObject *> AppRouter::branchList() const
{
    QList<QObject *> list;
    for (RouterPageStack *stack : branches_)
        list.append(stack);
    return list;
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    navigate(location, extra, Mode::Go);
}

void AppRouter::push(const QString &location, const QVariant &extra)
{
    navigate(location, extra, Mode::Push);
}

void AppRouter::refresh()
{
    if (navigating_ || !currentPage())
        return;
    navigate(location(), currentExtra_, Mode::Refresh);
}

void AppRouter::pop()
{
    bool popped = false;
    if (rootPages_->count() > 1)
        popped = rootPages_->pop();
    else if (shellShown()) {
        RouterPageStack *stack = branch(currentBranch_);
        if (stack && stack->count() > 1) {
            popped = stack->pop();
        } else if (const int from = returnBranch(); from >= 0) {
            // Back from a page pushed from another branch: that branch and
            // the page left there, as they were.
            cameFrom_[std::size_t(currentBranch_)] = -1;
            currentBranch_ = from;
            popped = true;
        }
    }
    if (!popped)
        return;
    updatePageStates();
    Q_EMIT locationChanged();
}

namespace {

bool offersBack(const QObject *item)
{
    return item && item->metaObject()->indexOfMethod("requestBack()") >= 0;
}

// The item that says what the page's back does: the screen itself, or the
// scaffold it shows (loaded inside it, the nearest shown one).
QObject *backOf(QObject *screen)
{
    if (offersBack(screen))
        return screen;
    auto *item = qobject_cast<QQuickItem *>(screen);
    QList<QQuickItem *> level = item ? item->childItems() : QList<QQuickItem *>();
    for (int depth = 0; depth < 4 && !level.isEmpty(); ++depth) {
        QList<QQuickItem *> next;
        for (QQuickItem *child : level) {
            if (!child->isVisible())
                continue;
            if (offersBack(child))
                return child;
            next += child->childItems();
        }
        level = next;
    }
    return screen;
}

} // namespace

bool AppRouter::systemBack()
{
    if (modalCovered_)
        return false;
    RouterPage *page = currentPage();
    QObject *screen = page ? backOf(page->screenItem()) : nullptr;
    if (screen && screen->metaObject()->indexOfMethod("requestBack()") >= 0) {
        QVariant handled;
        if (!QMetaObject::invokeMethod(screen, "requestBack", Q_RETURN_ARG(QVariant, handled)))
            return false;
        return handled.toBool();
    }
    if (!canPop())
        return false;
    pop();
    return true;
}

std::optional<AppRouter::Resolved> AppRouter::resolve(const QString &location, const QVariant &extra,
                                                      quint64 extraIdentity)
{
    QString target = location;
    for (int step = 0; step < maximumRedirects; ++step) {
        const QUrl url(target);
        const RouteMatch match = RouteTable::instance().match(pathAndQuery(url), extra, extraIdentity);
        QString matched = match.kind == RouteMatch::Kind::Pages ? match.matchedLocation : url.path();
        if (matched.isEmpty())
            matched = QStringLiteral("/");
        const std::optional<QString> access = accessRedirect(url, matched);
        if (access && *access != target) {
            target = afterAccessRedirect(target, matched, *access);
            continue;
        }
        if (match.kind == RouteMatch::Kind::Redirect) {
            target = match.redirectTo;
            continue;
        }
        // A route whose screen no module holds yet leads to its fallback,
        // when that one opens.
        if (match.kind == RouteMatch::Kind::Pages && !match.fallbackTo.isEmpty() && !match.pages.isEmpty()
            && !ScreenCatalogue::url(match.pages.constLast().screen) && ScreenCatalogue::opens(match.fallbackTo)) {
            target = match.fallbackTo;
            continue;
        }
        return Resolved{pathAndQuery(url), match};
    }
    // A loop is a failing redirect: as for any other failure, the splash
    // page "/" is shown, never the looping (perhaps protected) location.
    qDebug().noquote() << QStringLiteral("[ZORVANE] Router Redirect Error: ") + QStringLiteral("redirect loop at ")
            + locationForLog(target);
    const QString splash = QStringLiteral("/");
    const RouteMatch splashMatch = RouteTable::instance().match(splash, QVariant(), 0);
    return Resolved{splash, splashMatch};
}

QString AppRouter::afterAccessRedirect(const QString &from, const QString &matched, const QString &to)
{
    static const QString lockPage = QStringLiteral("/security");
    static const QString signInPage = QStringLiteral("/login");
    if (to == signInPage) {
        lockedLocation_.reset();
        return to;
    }
    if (to == lockPage) {
        // Only a page of the session is worth coming back to; the splash
        // page of a restored start and the sign-in pages are not.
        static const QStringList entryPages{QStringLiteral("/"), signInPage, QStringLiteral("/register"),
                                            QStringLiteral("/onboarding"), QStringLiteral("/recover-phone"), lockPage};
        if (!entryPages.contains(matched))
            lockedLocation_ = LockedLocation{from, sessionUser_};
        return to;
    }
    if (matched == lockPage && lockedLocation_) {
        // Unlocked: back on the page the lock covered, through the access
        // rules again (they decide whether it is still open), but only for
        // the user whose page it was; anyone else starts at his home.
        const LockedLocation covered = *std::exchange(lockedLocation_, std::nullopt);
        if (covered.userId == sessionUser_)
            return covered.location;
    }
    return to;
}

std::optional<QString> AppRouter::accessRedirect(const QUrl &url, const QString &matched)
{
    // Reading the session belongs to the redirect: a failure there falls
    // back to the splash page like any failure inside it.
    try {
        const AccessState state = access_();
        sessionUser_ = state.signedIn ? state.userId : QString();
        // Signed out, wherever it happened (the lock page, a recovery page
        // that stays open signed out): the covered page is nobody's now.
        if (!state.signedIn)
            lockedLocation_.reset();
        const std::optional<QJsonObject> account = activeAccount_();
        return AccessRedirect::redirect(state, url, matched, account, pending_);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[ZORVANE] Router Redirect Error: ") + QString::fromUtf8(error.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[ZORVANE] Router Redirect Error: unknown error");
    }
    if (matched == u"/")
        return std::nullopt;
    return QStringLiteral("/");
}

void AppRouter::navigate(const QString &location, const QVariant &extra, Mode mode)
{
    if (navigating_)
        return;
    navigating_ = true;
    quint64 identity = currentExtraIdentity_;
    if (mode != Mode::Refresh)
        identity = extra.isValid() ? ++extraSerial_ : 0;
    const std::optional<Resolved> resolved = resolve(location, extra, identity);
    if (resolved && !(mode == Mode::Refresh && resolved->location == this->location())) {
        currentExtra_ = extra;
        currentExtraIdentity_ = identity;
        show(*resolved, mode);
    }
    navigating_ = false;
}

RouterPageStack *AppRouter::ensureBranch(int index)
{
    RouterPageStack *&stack = branches_[std::size_t(index)];
    if (!stack) {
        stack = new RouterPageStack(this);
        Q_EMIT branchesChanged();
    }
    return stack;
}

void AppRouter::dropShell()
{
    bool dropped = false;
    for (RouterPageStack *&stack : branches_) {
        if (stack) {
            stack->clear();
            stack->deleteLater();
            stack = nullptr;
            dropped = true;
        }
    }
    currentBranch_ = -1;
    cameFrom_ = filledWith(-1);
    if (dropped)
        Q_EMIT branchesChanged();
}

void AppRouter::show(const Resolved &resolved, Mode mode)
{
    const RouteMatch &match = resolved.match;
    const bool inShell = match.kind == RouteMatch::Kind::Pages && match.branch >= 0 && match.branch < branchCount
        && !match.pages.isEmpty();

    if (!inShell) {
        RoutePage leaf;
        if (match.kind == RouteMatch::Kind::Pages && !match.pages.isEmpty())
            leaf = match.pages.last();
        else
            leaf.matchedLocation = QUrl(resolved.location).path();
        if (mode == Mode::Push) {
            rootPages_->push(new RouterPage(leaf, resolved.location, nullptr));
        } else {
            RouterPage *only = rootPages_->count() == 1 ? rootPages_->top() : nullptr;
            if (only && !only->isShell() && only->sameIdentity(leaf) && !(mode == Mode::Go && only->pageState()->spent())) {
                only->update(leaf, resolved.location);
            } else {
                rootPages_->setPages({new RouterPage(leaf, resolved.location, nullptr)});
                dropShell();
            }
        }
    } else {
        const int index = match.branch;
        // A push stacks onto the branch shown. Into another branch it opens
        // the route there as going to it would: that branch's history
        // starts again from the route's own pages. Its stack would otherwise
        // keep, out of sight, every page an earlier visit left (going to a
        // branch drops them anyway), and each push from elsewhere would
        // stack another on them.
        if (mode == Mode::Push && shellShown() && index == currentBranch_) {
            ensureBranch(index)->push(new RouterPage(match.pages.last(), resolved.location, nullptr));
        } else {
            // Pushed from another branch, back returns to it; gone to, the
            // branch starts a way of its own.
            if (mode == Mode::Push && shellShown() && currentBranch_ >= 0)
                cameFrom_[std::size_t(index)] = currentBranch_;
            else if (mode == Mode::Go)
                cameFrom_[std::size_t(index)] = -1;
            RouterPage *shell = nullptr;
            for (RouterPage *page : rootPages_->pages()) {
                if (page->isShell())
                    shell = page;
            }
            if (!shell)
                shell = new RouterPage(nullptr);
            rootPages_->setPages({shell});
            RouterPageStack *stack = ensureBranch(index);
            QList<RouterPage *> pages;
            bool reusing = true;
            for (qsizetype i = 0; i < match.pages.size(); ++i) {
                const RoutePage &page = match.pages.at(i);
                const QString pageLocation = i + 1 == match.pages.size() ? resolved.location : page.matchedLocation;
                RouterPage *existing = reusing ? stack->at(int(i)) : nullptr;
                // A page whose money step has succeeded is built anew when it
                // is opened again; a refresh leaves it as it is.
                if (existing && existing->sameIdentity(page) && !(mode != Mode::Refresh && existing->pageState()->spent())) {
                    existing->update(page, pageLocation);
                    pages.append(existing);
                } else {
                    reusing = false;
                    pages.append(new RouterPage(page, pageLocation, nullptr));
                }
            }
            stack->setPages(pages);
        }
        currentBranch_ = index;
    }
    updatePageStates();
    Q_EMIT locationChanged();
}

void AppRouter::updatePageStates()
{
    const QList<RouterPage *> &root = rootPages_->pages();
    for (qsizetype i = 0; i < root.size(); ++i) {
        const bool top = i + 1 == root.size();
        RouterPage *entry = root.at(i);
        entry->pageState()->setShown(top);
        entry->pageState()->setCurrent(top && !modalCovered_);
    }
    const bool shellVisible = shellShown();
    for (int b = 0; b < branchCount; ++b) {
        RouterPageStack *stack = branches_[std::size_t(b)];
        if (!stack)
            continue;
        const QList<RouterPage *> &pages = stack->pages();
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const bool top = i + 1 == pages.size();
            pages.at(i)->pageState()->setShown(shellVisible && b == currentBranch_ && top);
            pages.at(i)->pageState()->setCurrent(top && !modalCovered_);
        }
    }
}
