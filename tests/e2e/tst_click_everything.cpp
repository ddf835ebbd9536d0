// Every registered screen, opened and pressed: the real app library in a
// 1280×720 window (the program's own size) against the real sandbox
// program. For each route of the route table, with a demo user whose role
// may open it (the signed-out screens first, then each demo role in turn),
// the crawler opens the screen, presses every visible enabled button, tab
// and tile once (sign-out, lock and removals are noted, not pressed),
// closes what a press opened and comes back, and fails on a QML warning, a
// polish or binding loop, an English text among the visible ones, a raw
// value among them (an ISO timestamp, a UUID, a "$" amount, a snake_case
// word, an amount as the service writes it; the diagnostics page shows them
// on purpose), "Page introuvable", or a core kept busy once the presses settled. It prints
// what it pressed per screen. New routes join by themselves: the list is
// the route table.
//
// The screens and the rows of their lists are walked in both themes:
// every other screen opens in dark, and the rows a screen presses
// alternate between light and dark from there, so a list of two rows or
// more is checked in both and single rows alternate across screens, at no
// press more.
//
// ZORVANE_CRAWL_ROUTES (a regular expression over the route patterns)
// limits a run to some screens while a fault is looked into.
// ZORVANE_CRAWL_SHARD=i/n walks every n-th of those screens from the i-th
// (counting from 0), so that n runs share the walk.
// ZORVANE_CRAWL_MEMORY=1 walks the screens twice and measures the resident
// memory on the first home, back on home after the first walk and after
// the second: the walk must leave at most 1.5 times the first home's, and
// the second add less than 5 % (scripts/bench.sh BENCH_ONLY=memory). It
// also says, on each home, what malloc holds and the resident memory by
// mapping; after each walk, the classes whose objects grew in number; and
// each screen and press after which malloc's heap grew by more than 4 and
// 16 MiB, and each that had more than 2 000 and 5 000 objects alive at once
// beyond those before it (the pages that set how high the heap and the QML
// engine's pools go, which keep that height). ZORVANE_CRAWL_MEMORY_STOP=N
// ends the process at once after the N-th home reading (0: the first home),
// for a heap profiler whose report of what was never freed is then what
// that home holds.

#include "foundation/auth/auth_provider.h"
#include "e2e/screen_faults.h"
#include "e2e/screen_reading.h"
#include "sandbox/in_process_app.h"
#include "sandbox/sandbox_process.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/memory_relief.h"
#include "foundation/shell/route_table.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QPointer>

#include <functional>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "support/wait_budget.h"

#include <array>
#include <cstdio>
#include <memory>
#include <mutex>

#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Qt Core's hooks for debugging tools (exported, versioned): the callbacks it
// calls for every object made and destroyed.
extern quintptr qtHookData[];

namespace {

// ZORVANE_CRAWL_MEMORY=1: the memory walk (see above).
bool memoryWalk()
{
    static const bool memory = qEnvironmentVariableIntValue("ZORVANE_CRAWL_MEMORY") == 1;
    return memory;
}

// The whole walk's time: it grows with the screens (about eight minutes for
// the screens of this wave on an idle machine), below the test's own limit.
// The memory walk goes through every screen in one process, unsharded, and
// gets the time of the whole crawl.
qint64 crawlBudgetMs()
{
    static const qint64 ms = (memoryWalk() ? 100 : 20) * 60 * 1000;
    return ms;
}

// The memory walk's census of the objects alive, by class: what a walk
// leaves behind beyond the first home's.
class ObjectCensus
{
public:
    static void install()
    {
        // Qt's hook table: version, size, Qt version, then the callbacks.
        enum { HookDataSize = 1, AddQObject = 3, RemoveQObject = 4 };
        if (qtHookData[HookDataSize] <= RemoveQObject)
            return;
        qtHookData[AddQObject] = reinterpret_cast<quintptr>(&added);
        qtHookData[RemoveQObject] = reinterpret_cast<quintptr>(&removed);
    }

    static QHash<QByteArray, int> byClass()
    {
        QHash<QByteArray, int> counts;
        const std::lock_guard<std::mutex> hold(guard());
        for (QObject *object : std::as_const(live()))
            ++counts[object->metaObject()->className()];
        return counts;
    }

    // The most objects alive at once since the last call for the same
    // measure (and the number alive now): how much a screen, or one press,
    // builds.
    enum Measure { Screen, Press };
    static std::pair<qsizetype, qsizetype> takePeak(Measure measure)
    {
        const std::lock_guard<std::mutex> hold(guard());
        const qsizetype most = peaks()[measure];
        peaks()[measure] = live().size();
        return {most, live().size()};
    }

private:
    // Never destroyed: objects still end after the program's statics.
    static std::mutex &guard()
    {
        static auto *mutex = new std::mutex;
        return *mutex;
    }
    static QSet<QObject *> &live()
    {
        static auto *objects = new QSet<QObject *>;
        return *objects;
    }
    static std::array<qsizetype, 2> &peaks()
    {
        static std::array<qsizetype, 2> most{};
        return most;
    }
    static void added(QObject *object)
    {
        const std::lock_guard<std::mutex> hold(guard());
        live().insert(object);
        for (qsizetype &most : peaks())
            most = std::max(most, live().size());
    }
    static void removed(QObject *object)
    {
        const std::lock_guard<std::mutex> hold(guard());
        live().remove(object);
    }
};

// The size of malloc's heap (what it took from the system by brk).
qint64 heapSize()
{
#if defined(__GLIBC__)
    return qint64(mallinfo2().arena);
#else
    return 0;
#endif
}

// What malloc holds: in use, free inside its heap, mapped on its own.
QString heapSummary()
{
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return QStringLiteral("malloc in use %1 MiB, free in its heap %2 MiB, mapped apart %3 MiB")
        .arg(info.uordblks >> 20).arg(info.fordblks >> 20).arg(info.hblkhd >> 20);
#else
    return {};
#endif
}

// The resident memory by mapping (the heap, each library, the anonymous
// maps), the largest first.
QString residentByMapping()
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QHash<QString, qint64> kib;
    QString name;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() >= 5 && fields.at(0).contains('-') && !line.endsWith(':'))
            name = fields.size() >= 6 ? QFileInfo(QString::fromUtf8(fields.at(5))).fileName() : QStringLiteral("anonymous");
        else if (line.startsWith("Rss:") && fields.size() >= 2)
            kib[name] += fields.at(1).toLongLong();
    }
    QList<std::pair<qint64, QString>> sorted;
    for (auto it = kib.cbegin(); it != kib.cend(); ++it)
        sorted.append({it.value(), it.key()});
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    QStringList top;
    for (const auto &[size, mapping] : sorted.mid(0, 10))
        top.append(QStringLiteral("%1 %2 MiB").arg(mapping).arg(double(size) / 1024.0, 0, 'f', 1));
    return top.join(QStringLiteral(", "));
}

QStringList &faultMessages()
{
    static QStringList seen;
    return seen;
}

QtMessageHandler previousHandler = nullptr;

void collectFaults(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const bool fault = type != QtDebugMsg && type != QtInfoMsg && screen_faults::isQmlFault(message);
    if (fault)
        faultMessages().append(message);
    // A loop prints without end: the first ones say enough.
    if (previousHandler && type != QtDebugMsg && (!fault || faultMessages().size() <= 20))
        previousHandler(type, context, message);
}

struct DemoUser {
    QString email;
    QString role;
};

// One demo user per role, as the sandbox seeds them.
const QList<DemoUser> demoUsers{
    {QStringLiteral("amani@demo.zorvane.cd"), QStringLiteral("individual")},
    {QStringLiteral("boutique@demo.zorvane.cd"), QStringLiteral("merchant")},
    {QStringLiteral("agence@demo.zorvane.cd"), QStringLiteral("agency_admin")},
    {QStringLiteral("cabine@demo.zorvane.cd"), QStringLiteral("agency")},
    {QStringLiteral("banque@demo.zorvane.cd"), QStringLiteral("bank_staff")},
    {QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("admin")},
    {QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("root")},
};

using screen_reading::caption;
using screen_reading::collectVisible;
using screen_reading::reachable;
using screen_reading::foreignDetail;
using screen_reading::ListRow;
using screen_reading::listRowOf;

// What is noted and never pressed: it ends the session, locks, or removes.
bool isDestructive(const QString &text)
{
    static const QRegularExpression words(
        QStringLiteral("d[ée]connect|verrouill|supprim|effacer|retirer le compte|fermer le compte|bloquer|quitter|logout|sign-?out|delete|lock-now"),
        QRegularExpression::CaseInsensitiveOption);
    return words.match(text).hasMatch();
}

// The navigation around every page (the bar, the sidebar, the theme
// switch): pressed once per session, not once per screen.
bool isChrome(const QQuickItem *item)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        const QString className = QString::fromLatin1(up->metaObject()->className());
        if (up->objectName().startsWith(QLatin1String("anchored-navigation"))
            || className.startsWith(QLatin1String("RootSidebar"))
            || className.startsWith(QLatin1String("HeaderThemeToggle")))
            return true;
    }
    return false;
}

// The route pattern with every parameter given a value.
QString locationOf(const QString &pattern)
{
    QStringList segments = pattern.split(QLatin1Char('/'));
    for (QString &segment : segments) {
        if (segment.startsWith(QLatin1Char(':')))
            segment = QStringLiteral("demo");
    }
    return segments.join(QLatin1Char('/'));
}

QString routeOf(const QString &location)
{
    const RouteMatch match = RouteTable::instance().match(location);
    if (match.kind != RouteMatch::Kind::Pages || match.pages.isEmpty())
        return {};
    return match.pages.last().routePath;
}

} // namespace

// Links a press opens are noted, never handed to the system.
class LinkSink : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url.toString()); }
};

class TestClickEverything : public QObject
{
    Q_OBJECT

    LinkSink links_;

    SandboxProcess sandbox_;
    InProcessApp app_;
    QString user_ = QStringLiteral("signed out");
    QStringList failures_;
    QSet<QString> chromePressed_;
    bool flooded_ = false;
    // The screens opened so far in this walk: the theme a screen's rows
    // start in alternates with it.
    int screensOpened_ = 0;

    WalletApp *app() const { return app_.app(); }
    AppRouter *router() const { return app() ? app()->router() : nullptr; }
    QStringList towardsUnheld_;
    AuthProvider *auth() const { return app() ? app()->authProvider() : nullptr; }

    // Draws the window in dark or light, as the header's switch does.
    void useTheme(bool dark)
    {
        if (ThemeProvider *theme = app() ? app()->themeProvider() : nullptr; theme && theme->isDark() != dark) {
            theme->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QTest::qWait(50);
        }
    }
    QString themeShown() const
    {
        const ThemeProvider *theme = app() ? app()->themeProvider() : nullptr;
        return theme && theme->isDark() ? QStringLiteral("dark") : QStringLiteral("light");
    }
    QString location() const { return router() ? router()->location() : QString(); }

    // Lets the press and what it started (answers of the sandbox,
    // animations) run until the location stays put.
    // What a reader is told of an item beside its name (an entry's
    // "Réduit" or "Développé").
    static QString readerText(QQuickItem *item, QAccessible::Text kind)
    {
        QAccessibleInterface *reader = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return reader ? reader->text(kind) : QString();
    }

    // How many entries named `name` shown are open in place.
    static int openedInPlace(QQuickItem *root, const QString &name)
    {
        int open = 0;
        std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (!item->isVisible())
                return;
            if (readerText(item, QAccessible::Description) == u"Développé" && readerText(item, QAccessible::Name) == name)
                ++open;
            const QList<QQuickItem *> children = item->childItems();
            for (QQuickItem *child : children)
                walk(child);
        };
        walk(root);
        return open;
    }

    void settle(int ms = 250)
    {
        QString before = location();
        QElapsedTimer clock;
        clock.start();
        do {
            QTest::qWait(ms);
            if (location() == before)
                break;
            before = location();
        } while (clock.elapsed() < zorvane::testing::waitBudget(3000));
    }

    // The system dialogs a press opened (the file selector's): what they
    // show, then closed unanswered.
    static QStringList widgetTexts()
    {
        QStringList texts;
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (!window->isVisible())
                continue;
            texts.append(window->windowTitle());
            for (QLabel *label : window->findChildren<QLabel *>()) {
                if (label->isVisible())
                    texts.append(label->text());
            }
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                if (button->isVisible())
                    texts.append(button->text());
            }
        }
        texts.removeAll(QString());
        return texts;
    }

    static void closeWidgetDialogs()
    {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                dialog->reject();
        }
    }

    void closePopups()
    {
        closeWidgetDialogs();
        for (int round = 0; round < 4; ++round) {
            QList<QObject *> open;
            findOpenPopups(app_.window->contentItem(), open);
            if (open.isEmpty())
                return;
            for (QObject *popup : open)
                QMetaObject::invokeMethod(popup, "close");
            QTest::qWait(150);
        }
    }

    // Whether a popup is still drawn (opening, open or closing).
    static bool popupShown(QQuickItem *item)
    {
        if (!item->isVisible())
            return false;
        if (item->inherits("QQuickPopupItem"))
            return true;
        const QList<QQuickItem *> children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](QQuickItem *child) { return popupShown(child); });
    }

    static void findOpenPopups(QQuickItem *item, QList<QObject *> &out)
    {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->property("opened").toBool())
            out.append(item->parent());
        const QList<QQuickItem *> children = item->childItems();
        for (QQuickItem *child : children)
            findOpenPopups(child, out);
    }

    // `system`: what a system dialog shows (the file selector's folders and
    // sizes are the file system's own) and the fields' placeholders: held to
    // French, not to the rules of the service's values.
    // What the keyboard and a screen reader need of a screen just opened:
    // the focus on one of its controls (a Tab stop or a field), and a name
    // on every button a screen reader is told of.
    void checkKeyboardAndReader(const QString &where)
    {
        // A page behind a permission check, or whose controls come with its
        // data, takes the focus once they are there.
        const auto focusedControl = [this] {
            const QQuickItem *item = app_.window->activeFocusItem();
            return item && item->isVisible()
                && (item->activeFocusOnTab() || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
        };
        const bool control = QTest::qWaitFor(focusedControl, zorvane::testing::waitBudget(4000));
        const QQuickItem *focused = app_.window->activeFocusItem();
        if (!control)
            failures_.append(where + QStringLiteral(": nothing is focused once the screen opens (the focus is on ")
                             + (focused ? QString::fromLatin1(focused->metaObject()->className()) + u' ' + focused->objectName()
                                        : QStringLiteral("nothing"))
                             + u')');
        // Read after the wait: the page may have built its rows meanwhile.
        QStringList shown;
        QList<QQuickItem *> pressables;
        collectVisible(app_.window->contentItem(), shown, pressables);
        QStringList unnamed;
        for (QQuickItem *item : std::as_const(pressables)) {
            if (!item->inherits("QQuickAbstractButton"))
                continue;
            QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(item);
            if (reader && !reader->state().invisible && reader->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(QString::fromLatin1(item->metaObject()->className()).section(u'_', 0, 0) + u'|'
                               + item->objectName());
        }
        unnamed.removeDuplicates();
        if (!unnamed.isEmpty())
            failures_.append(where + QStringLiteral(": buttons without a name for a screen reader: ")
                             + unnamed.join(QStringLiteral(", ")));
    }

    void checkScreen(const QString &where, const QStringList &texts, const QStringList &system = {})
    {
        failures_.append(screen_faults::shownFaults(where, texts, system));
        for (const QString &text : texts) {
            if (text != u"Page introuvable")
                continue;
            // A press that leads to a route whose screen no module holds yet
            // is listed with those routes; any other is a fault.
            const RouteMatch match = RouteTable::instance().match(location());
            if (match.kind == RouteMatch::Kind::Pages && !match.pages.isEmpty()
                && !ScreenCatalogue::url(match.pages.last().screen))
                towardsUnheld_.append(where + QStringLiteral(" → ") + location());
            else
                failures_.append(where + QStringLiteral(": shows \"Page introuvable\""));
        }
        if (!faultMessages().isEmpty()) {
            QStringList messages = faultMessages();
            messages.removeDuplicates();
            failures_.append(where + QStringLiteral(": ") + messages.mid(0, 5).join(QStringLiteral(" | ")));
            faultMessages().clear();
        }
    }

    // Back to a usable session after a press signed out or locked.
    bool restoreSession(const DemoUser *who)
    {
        if (!who)
            return true;
        if (auth()->isAuthenticated() && auth()->isLocked())
            auth()->unlock();
        if (!auth()->isAuthenticated())
            return signIn(*who);
        return true;
    }

    bool signIn(const DemoUser &who)
    {
        AuthProvider *provider = auth();
        bool done = false;
        try {
            done = runTask(provider->login(who.email, QStringLiteral("Demo2026!")));
            if (!done && provider->twoFactorRequired()) {
                const std::optional<QString> code = sandbox_.lastCode(who.email);
                if (code)
                    done = runTask(provider->login(who.email, QStringLiteral("Demo2026!"), code));
            }
        } catch (const std::exception &e) {
            qWarning() << "sign-in of" << who.email << "failed:" << e.what();
            return false;
        }
        if (!done)
            return false;
        user_ = who.email;
        chromePressed_.clear();
        return QTest::qWaitFor([&] { return location() != u"/login" && location() != u"/" && !location().isEmpty(); },
                               zorvane::testing::waitBudget(20000));
    }

    void signOut()
    {
        try {
            runTask(auth()->logout());
        } catch (const std::exception &e) {
            qWarning() << "sign-out failed:" << e.what();
        }
        if (!QTest::qWaitFor([&] { return location() == u"/login"; }, zorvane::testing::waitBudget(15000)))
            qWarning() << "still at" << location() << "after the sign-out";
        user_ = QStringLiteral("signed out");
    }

    // Opens the route's screen and presses what it shows; false when the
    // current session may not open it (the router went elsewhere).
    bool crawl(const QString &pattern, const DemoUser *who, const QElapsedTimer &budget)
    {
        const QString target = locationOf(pattern);
        router()->go(target);
        settle(300);
        if (routeOf(location()) != pattern)
            return false;

        const QString where = pattern + QStringLiteral(" (") + user_ + QLatin1Char(')');
        // Every other screen of the walk opens in dark, and its rows
        // alternate from there (the theme changes between two presses,
        // before the next one is chosen: a page changing its theme under a
        // press takes none).
        useTheme(screensOpened_++ % 2 == 1);
        settle(100);
        qInfo().noquote() << "[crawl] open" << where << "in" << themeShown();
        QStringList texts;
        QStringList hints;
        QList<QQuickItem *> pressables;
        collectVisible(app_.window->contentItem(), texts, pressables, &hints);
        checkScreen(where, texts, hints);
        checkKeyboardAndReader(where);

        QSet<QString> pressed;
        int rowsPressed = 0;

        const int maxRowsPressed = 4;
        QStringList said;
        QStringList skipped;
        for (int presses = 0; presses < 40 && budget.elapsed() < crawlBudgetMs(); ++presses) {
            texts.clear();
            pressables.clear();
            collectVisible(app_.window->contentItem(), texts, pressables);
            QQuickItem *next = nullptr;
            QString nextKey;
            QHash<QString, int> ordinals;
            QList<std::pair<QQuickItem *, QString>> candidates;
            for (QQuickItem *item : std::as_const(pressables)) {
                const QString name = QString::fromLatin1(item->metaObject()->className()).section(QLatin1Char('_'), 0, 0)
                    + QLatin1Char('|') + item->objectName() + QLatin1Char('|') + caption(item);
                const QString key = name + QLatin1Char('#') + QString::number(ordinals[name]++);
                if (pressed.contains(key) || (isChrome(item) && chromePressed_.contains(key)))
                    continue;
                candidates.append({item, key});
            }
            // The first rows of the screen's lists (a press on the row
            // itself) go first, before a tab or a filter empties them.
            if (rowsPressed < maxRowsPressed) {
                for (const auto &[item, key] : std::as_const(candidates)) {
                    if (const ListRow row = listRowOf(item); !isChrome(item) && row.whole && !row.own.isEmpty()) {
                        next = item;
                        nextKey = key;
                        ++rowsPressed;
                        break;
                    }
                }
            }
            if (!next && !candidates.isEmpty())
                std::tie(next, nextKey) = candidates.first();
            if (!next)
                break;
            pressed.insert(nextKey);
            if (isChrome(next))
                chromePressed_.insert(nextKey);
            const QString label = caption(next).isEmpty() ? nextKey.section(QLatin1Char('#'), 0, 0) : caption(next);
            if (isDestructive(caption(next)) || isDestructive(next->objectName())) {
                skipped.append(label);
                continue;
            }
            said.append(label);
            qInfo().noquote() << "[crawl]   press" << nextKey; // the last line before a crash says which
            // (Read only on the memory walk: mallinfo2 goes through every arena.)
            const qint64 heapBefore = memoryWalk() ? heapSize() : 0;
            const qsizetype objectsBefore = memoryWalk() ? ObjectCensus::takePeak(ObjectCensus::Press).second : 0;
            // A row of a list that opens a detail (a sheet, a dialog or a
            // page of its own) opens its own, not another row's.
            const ListRow row = listRowOf(next);
            const QString theme = themeShown();
            // The wait below lets the page run: a list that rebuilds its
            // rows meanwhile takes the item away.
            const QPointer<QQuickItem> pressedItem(next);
            QList<QObject *> openBefore;
            // The sheet the row before opened, closing still, is no popup of
            // this screen: the same sheet may open again for this row. It is
            // let go first: while it fades out its veil takes the press.
            if (!row.own.isEmpty())
                (void)QTest::qWaitFor([&] {
                    openBefore.clear();
                    findOpenPopups(app_.window->contentItem(), openBefore);
                    return openBefore.isEmpty() && !popupShown(app_.window->contentItem());
                }, zorvane::testing::waitBudget(1500));
            openBefore.clear();
            findOpenPopups(app_.window->contentItem(), openBefore);
            if (!pressedItem) {
                skipped.append(label + QStringLiteral(" (gone before its press)"));
                continue;
            }
            // A row that opens in place tells a reader so ("Réduit",
            // "Développé"): its detail is its own, and no sheet is coming.
            // (By its name: a list that rebuilds its rows as one opens
            // replaces the item pressed.)
            const QString pressedName = readerText(next, QAccessible::Name);
            const QString stateBefore = readerText(next, QAccessible::Description);
            const bool togglesInPlace = (stateBefore == u"Réduit" || stateBefore == u"Développé") && !pressedName.isEmpty();
            const int openBeforePress = togglesInPlace ? openedInPlace(app_.window->contentItem(), pressedName) : 0;
            // So does a switch or a box that turns on or off.
            const QVariant checkedBefore = next->property("checkable").toBool() ? next->property("checked") : QVariant();
            QPointF point;
            if (reachable(next, app_.window.get(), point))
                QTest::mouseClick(app_.window.get(), Qt::LeftButton, {}, point.toPoint());
            else if (next->metaObject()->indexOfSignal("clicked()") >= 0)
                QMetaObject::invokeMethod(next, "clicked");
            else
                QMetaObject::invokeMethod(next, "tapped");
            settle();
            if (const qint64 grown = memoryWalk() ? heapSize() - heapBefore : 0; grown > 16 * 1024 * 1024)
                qInfo().noquote() << "[crawl] memory: the heap grew by" << grown / (1024 * 1024) << "MiB on" << where
                                  << "pressing" << nextKey;
            if (const qsizetype built = memoryWalk() ? ObjectCensus::takePeak(ObjectCensus::Press).first - objectsBefore : 0;
                built > 5000)
                qInfo().noquote() << "[crawl] memory: at most" << built << "objects more on" << where << "pressing" << nextKey;
            if (faultMessages().size() > 200) {
                flooded_ = true; // a loop that never ends: nothing more can be told
                checkScreen(where + QStringLiteral(" after pressing “") + label + QStringLiteral("” (endless)"), {});
                return true;
            }
            QStringList after;
            QStringList hints;
            QList<QQuickItem *> ignored;
            collectVisible(app_.window->contentItem(), after, ignored, &hints);
            const bool toggledInPlace =
                (togglesInPlace && openedInPlace(app_.window->contentItem(), pressedName) != openBeforePress)
                || (checkedBefore.isValid() && pressedItem && pressedItem->property("checked") != checkedBefore);
            if (!row.own.isEmpty() && !toggledInPlace) {
                // A detail fetched first opens once its answer came.
                QList<QObject *> openAfter;
                (void)QTest::qWaitFor([&] {
                    openAfter.clear();
                    findOpenPopups(app_.window->contentItem(), openAfter);
                    return openAfter.size() > openBefore.size() || location() != target;
                }, zorvane::testing::waitBudget(1500));
                QStringList detail;
                for (QObject *popup : std::as_const(openAfter)) {
                    if (openBefore.contains(popup))
                        continue;
                    // The popup's own item: its title and buttons with its content.
                    QList<QQuickItem *> none;
                    if (auto *content = popup->property("contentItem").value<QQuickItem *>()) {
                        QQuickItem *whole = content->parentItem() && content->parentItem()->inherits("QQuickPopupItem")
                            ? content->parentItem() : content;
                        collectVisible(whole, detail, none);
                    }
                }
                if (detail.isEmpty() && location() != target)
                    detail = after;
                if (const QString foreign = foreignDetail(row, detail); !foreign.isEmpty())
                    failures_.append(where + QStringLiteral(", in ") + theme + QStringLiteral(": the row “") + label
                                     + QStringLiteral("” opens another row's detail (it shows “") + foreign
                                     + QStringLiteral("” and none of the row's own texts: ") + row.own.join(u'|') + u')');
                else if (!detail.isEmpty())
                    qInfo().noquote() << "[crawl]   the row" << label << "in" << theme << "(" << row.own.join(u'|') << "; others"
                                      << [&] { QStringList o; for (const QStringList &x : row.others) o.append(x.join(u'|')); return o.join(u'/'); }()
                                      << ") opened:"
                                      << detail.mid(0, 12).join(u'|');
            }
            checkScreen(where + QStringLiteral(" after pressing “") + label + QStringLiteral("”"), after,
                        widgetTexts() + hints);
            closePopups();
            if (!restoreSession(who))
                failures_.append(where + QStringLiteral(": the session could not be restored after “") + label + u'”');
            if (routeOf(location()) != pattern || location() != target) {
                router()->go(target);
                settle();
            }
            if (routeOf(location()) != pattern)
                break; // the screen is no longer reachable in this session
            if (!row.own.isEmpty())
                useTheme(theme != u"dark");
        }

        // Once nothing happens, nothing should keep a core busy. A top page
        // gives memory back once, after a pause: that pause is let pass
        // first, and the quiet second is measured after it.
        QTest::qWait(300);
        QElapsedTimer relief;
        relief.start();
        while (MemoryRelief::pending() && relief.elapsed() < MemoryRelief::quietMs + zorvane::testing::waitBudget(3000))
            QTest::qWait(50);
        if (MemoryRelief::pending())
            failures_.append(where + QStringLiteral(": the memory relief never ran"));
        // A page whose answers came late (a loaded machine) may still be
        // finishing them in the first second: a core kept busy is one that
        // stays busy, second after second.
        double used = 0;
        for (int second = 0; second < 3; ++second) {
            const double before = screen_faults::cpuSeconds();
            QTest::qWait(1000);
            used = screen_faults::cpuSeconds() - before;
            if (used <= 0.5)
                break;
            qInfo().noquote() << "[crawl] busy second on" << where << ":" << used << "s of CPU";
        }
        if (used > 0.5)
            failures_.append(where + QStringLiteral(": %1 s of CPU in the third quiet second").arg(used, 0, 'f', 2));
        checkScreen(where, {});
        qInfo().noquote() << "[crawl] pressed on" << where << ":" << (said.isEmpty() ? QStringLiteral("nothing") : said.join(QStringLiteral(", ")))
                          << (skipped.isEmpty() ? QString() : QStringLiteral("; not pressed: ") + skipped.join(QStringLiteral(", ")));
        closePopups();
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        previousHandler = qInstallMessageHandler(collectFaults);
        for (const char *scheme : {"http", "https", "mailto", "tel", "sms", "whatsapp", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &links_, "open");
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));

        QCOMPARE(app_.start(sandbox_.baseUrl(), QSize(1280, 720), QStringLiteral(ZORVANE_DATA_FOLDER),
                            QStringLiteral("zorvane-crawl-")),
                 0);
        QVERIFY(QTest::qWaitForWindowExposed(app_.window.get()));
        QVERIFY(router());
        QVERIFY2(QTest::qWaitFor([&] { return location() == u"/login"; }, zorvane::testing::waitBudget(30000)), qPrintable(location()));
    }

    void cleanupTestCase()
    {
        for (const char *scheme : {"http", "https", "mailto", "tel", "sms", "whatsapp", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        app_.stop();
        qInstallMessageHandler(previousHandler);
    }

    void everyScreenOpensAndEveryPressKeepsItSound()
    {
        const RouteTable &table = RouteTable::instance();
        QStringList patterns = table.topLevelPaths();
        for (int branch = 0; branch < 9; ++branch)
            patterns += table.branchPaths(branch);
        patterns.removeDuplicates();
        const QRegularExpression only(qEnvironmentVariable("ZORVANE_CRAWL_ROUTES", QStringLiteral(".*")));

        // The routes with a screen to show; the others are listed.
        QStringList pending;
        QStringList unheld;
        int shard = 0;
        int shards = 1;
        if (const QStringList parts = qEnvironmentVariable("ZORVANE_CRAWL_SHARD").split(u'/'); parts.size() == 2) {
            shard = parts.at(0).toInt();
            shards = qMax(1, parts.at(1).toInt());
        }
        int index = -1;
        for (const QString &pattern : std::as_const(patterns)) {
            if (!only.match(pattern).hasMatch())
                continue;
            if (++index % shards != shard)
                continue;
            const RouteMatch match = table.match(locationOf(pattern));
            if (match.kind != RouteMatch::Kind::Pages || match.pages.isEmpty()
                || match.pages.last().routePath != pattern)
                continue; // a redirect
            if (!ScreenCatalogue::url(match.pages.last().screen))
                unheld.append(pattern + QStringLiteral(" → ") + match.pages.last().screen);
            else
                pending.append(pattern);
        }
        qInfo().noquote() << "[crawl]" << pending.size() << "screens to open";
        // Every route of the table has its screen.
        if (!unheld.isEmpty())
            failures_.append(QStringLiteral("routes whose screen no module holds: ") + unheld.join(QStringLiteral(", ")));

        const bool memory = memoryWalk();
        const QStringList screens = pending;
        QElapsedTimer budget;
        auto pass = [&](const DemoUser *who) {
            QStringList still;
            for (const QString &pattern : std::as_const(pending)) {
                const qint64 heapBefore = memory ? heapSize() : 0;
                const qsizetype objectsBefore = memory ? ObjectCensus::takePeak(ObjectCensus::Screen).second : 0;
                if (flooded_ || budget.elapsed() >= crawlBudgetMs() || !crawl(pattern, who, budget))
                    still.append(pattern);
                // Where the heap grows for good: malloc keeps what it took.
                if (const qint64 grown = memory ? heapSize() - heapBefore : 0; grown > 4 * 1024 * 1024)
                    qInfo().noquote() << "[crawl] memory: the heap grew by" << grown / (1024 * 1024) << "MiB on" << pattern;
                // The screens that build the most at once set how high the
                // heap and the engine's pools go.
                if (const qsizetype built = memory ? ObjectCensus::takePeak(ObjectCensus::Screen).first - objectsBefore : 0;
                    built > 2000)
                    qInfo().noquote() << "[crawl] memory: at most" << built << "objects more on" << pattern;
            }
            pending = still;
        };
        // The resident memory on the first demo user's home, once it settled.
        QList<QHash<QByteArray, int>> censuses;
        auto homeMemory = [&]() -> qint64 {
            if (!signIn(demoUsers.first()))
                return -1;
            QTest::qWait(3000);
            const qint64 kib = screen_faults::residentKiB();
            qInfo().noquote() << "[crawl] memory on" << location() << "as" << user_ << ":" << kib / 1024 << "MiB;"
                              << heapSummary();
            qInfo().noquote() << "[crawl] memory by mapping:" << residentByMapping();
            censuses.append(ObjectCensus::byClass());
            static const QByteArray stop = qgetenv("ZORVANE_CRAWL_MEMORY_STOP");
            if (!stop.isEmpty() && stop.toInt() == censuses.size() - 1) {
                std::fflush(nullptr);
                ::_exit(0);
            }
            signOut();
            return kib;
        };
        QList<qint64> resident;
        if (memory)
            resident.append(homeMemory());
        for (int walk = 0; walk < (memory ? 2 : 1); ++walk) {
            pending = screens;
            budget.start();
            pass(nullptr);
            for (const DemoUser &who : demoUsers) {
                if (pending.isEmpty() || flooded_ || budget.elapsed() >= crawlBudgetMs())
                    break;
                if (!signIn(who)) {
                    failures_.append(QStringLiteral("the demo user %1 could not sign in").arg(who.email));
                    continue;
                }
                pass(&who);
                signOut();
            }
            if (budget.elapsed() >= crawlBudgetMs())
                failures_.append(QStringLiteral("the crawl ran out of time; not opened: ") + pending.join(QStringLiteral(", ")));
            else if (!pending.isEmpty())
                qInfo().noquote() << "[crawl] no demo role opens:" << pending.join(QStringLiteral(", "));
            if (memory)
                resident.append(homeMemory());
        }
        if (memory) {
            QVERIFY2(!resident.contains(-1), "the resident memory could not be read on home");
            const double afterWalk = double(resident.at(1)) / double(resident.at(0));
            const double secondWalk = double(resident.at(2)) / double(resident.at(1)) - 1.0;
            qInfo().noquote() << QStringLiteral("[crawl] memory: first home %1 MiB, after a walk %2 MiB (%3×), after a second %4 MiB (%5 %)")
                                     .arg(resident.at(0) / 1024).arg(resident.at(1) / 1024).arg(afterWalk, 0, 'f', 2)
                                     .arg(resident.at(2) / 1024).arg(secondWalk * 100.0, 0, 'f', 1);
            // The classes whose objects a walk left in greater numbers.
            for (int after = 1; after < censuses.size(); ++after) {
                QList<std::pair<int, QByteArray>> grown;
                int total = 0;
                for (auto it = censuses.at(after).cbegin(); it != censuses.at(after).cend(); ++it) {
                    total += it.value();
                    if (const int more = it.value() - censuses.at(after - 1).value(it.key()); more > 0)
                        grown.append({more, it.key()});
                }
                std::sort(grown.begin(), grown.end(), std::greater<>());
                QStringList top;
                for (const auto &[more, name] : grown.mid(0, 25))
                    top.append(QStringLiteral("%1 +%2").arg(QString::fromLatin1(name)).arg(more));
                qInfo().noquote() << QStringLiteral("[crawl] memory: %1 objects after walk %2; grown since: %3")
                                         .arg(total).arg(after).arg(top.join(QStringLiteral(", ")));
            }
            if (afterWalk > 1.5)
                failures_.append(QStringLiteral("a walk leaves %1 times the first home's memory").arg(afterWalk, 0, 'f', 2));
            if (secondWalk >= 0.05)
                failures_.append(QStringLiteral("a second walk adds %1 %").arg(secondWalk * 100.0, 0, 'f', 1));
        }
        if (!towardsUnheld_.isEmpty())
            qInfo().noquote() << "[crawl] presses leading to a screen not held yet:"
                              << towardsUnheld_.join(QStringLiteral(", "));
        if (!links_.opened.isEmpty())
            qInfo().noquote() << "[crawl] links the presses opened:" << links_.opened.join(QStringLiteral(", "));
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(u'\n')));
    }
};

int main(int argc, char **argv)
{
    // A home of its own: the preferences and caches of this run only.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toUtf8());
    if (memoryWalk())
        ObjectCensus::install();
    QApplication application(argc, argv);
    // The controls publish their names as they do for a screen reader.
    QAccessible::setActive(true);
    TestClickEverything test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_click_everything.moc"
