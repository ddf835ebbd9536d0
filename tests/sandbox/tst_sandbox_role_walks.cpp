// Each demo role walks its own menus against the real sandbox program, as a
// person does after signing in: every destination of its navigation (the
// bar, its "more" sheet or the sidebar: the individual's and merchant's
// spaces, the professional workspaces, the admin space, the root
// workspace), then every entry of its menu pages (the home's service tiles
// with "Tous les services", the desks' actions, the admin space's tools,
// root's catalog "Tous les outils"). An entry fails when it opens nothing
// (neither another page nor a sheet or dialog), when it is greyed, when
// what it opens says "Page introuvable" or the sandbox's refusal, or shows
// what a person should not read (the crawler's rules: English words, raw
// values), and the walk fails on any QML warning or, for every role but
// root, on a request to a root route. No entry is left out.
//
// One row per role, each its own ctest run (tst_sandbox_role_walks_<role>),
// so that no run is longer than a few minutes.

#include "sandbox/sandbox_screens.h"

#include "e2e/screen_faults.h"
#include "e2e/screen_reading.h"
#include "personal/home/dashboard_screen_state.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/route_table.h"
#include "widgets/main_navigation_shell_state.h"

#include <QTest>

namespace role_walks {

using namespace sandbox_demo;

const QString refusalText = QStringLiteral("Fonction non disponible dans le bac à sable.");

// A menu page of a role and the entries it holds: the visible items whose
// objectName starts with `prefix`; `reveal` names a button that shows more
// of them ("Tous les services").
struct Menu {
    QString route;
    QString prefix;
    QString reveal;
    // A long menu is shared between the two roots: every `shards`-th entry
    // from the `shard`-th.
    int shard = 0;
    int shards = 1;
};

struct Role {
    Demo who;
    QString home;
    QList<Menu> menus;
};

const Demo admin{QStringLiteral("admin@demo.zorvane.cd"), QString(), QString()};

const Menu homeTiles{QStringLiteral("/dashboard"), QStringLiteral("service-tile-"), QStringLiteral("dashboard-all-services")};
const Menu adminTools{QStringLiteral("/admin"), QStringLiteral("admin-tool-"), QString()};
const Menu rootTools{QStringLiteral("/root/modules"), QStringLiteral("root-tool-"), QString(), 0, 2};
const Menu rootTools2{QStringLiteral("/root/modules"), QStringLiteral("root-tool-"), QString(), 1, 2};

const QHash<QString, Role> &roles()
{
    static const QHash<QString, Role> all{
        {QStringLiteral("amani"), {amani, QStringLiteral("/dashboard"), {homeTiles}}},
        {QStringLiteral("bintou"), {bintou, QStringLiteral("/dashboard"), {homeTiles}}},
        {QStringLiteral("boutique"), {boutique, QStringLiteral("/dashboard"), {homeTiles}}},
        {QStringLiteral("agence"),
         {agence, QStringLiteral("/agency"), {{QStringLiteral("/agency"), QStringLiteral("agency-action-"), QString()}}}},
        {QStringLiteral("cabine"),
         {cabine, QStringLiteral("/cabine"), {{QStringLiteral("/cabine"), QStringLiteral("cabine-action-"), QString()}}}},
        {QStringLiteral("banque"), {banque, QStringLiteral("/bank"), {}}},
        // The founder's admin space is the destinations of his bar.
        {QStringLiteral("fondateur"), {fondateur, QStringLiteral("/admin/users"), {}}},
        {QStringLiteral("admin"), {admin, QStringLiteral("/dashboard"), {adminTools}}},
        // The two roots share the catalog: each walks half of it.
        {QStringLiteral("root"), {root, QStringLiteral("/dashboard"), {rootTools}}},
        {QStringLiteral("root2"), {root2, QStringLiteral("/dashboard"), {rootTools2}}},
    };
    return all;
}

QString pathOf(const QString &location)
{
    return location.section(u'?', 0, 0);
}

void collectByPrefix(QQuickItem *item, const QString &prefix, QList<QQuickItem *> &out)
{
    if (!item || !item->isVisible())
        return;
    if (item->objectName().startsWith(prefix))
        out.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        collectByPrefix(child, prefix, out);
}

// The button a card or tile holds that opens it (a ZorvaneTile over or
// beneath its texts).
QQuickItem *buttonIn(QQuickItem *item)
{
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (child->isVisible() && child->inherits("QQuickAbstractButton"))
            return child;
    }
    for (QQuickItem *child : children) {
        if (QQuickItem *found = buttonIn(child))
            return found;
    }
    return nullptr;
}

// Presses `item` as its own handler does on a click: a button's clicked()
// or a menu entry's triggered(), else the click of the card's own button.
bool press(QQuickItem *item)
{
    if (item->metaObject()->indexOfSignal("clicked()") >= 0)
        return QMetaObject::invokeMethod(item, "clicked");
    if (item->metaObject()->indexOfSignal("triggered()") >= 0)
        return QMetaObject::invokeMethod(item, "triggered");
    QQuickItem *button = buttonIn(item);
    return button && QMetaObject::invokeMethod(button, "clicked");
}

bool anyPopupOpen(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return false;
    if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->property("opened").toBool())
        return true;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        if (anyPopupOpen(child))
            return true;
    }
    return false;
}

void closePopups(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return;
    if (item->inherits("QQuickPopupItem") && item->parent() && item->parent()->property("opened").toBool())
        QMetaObject::invokeMethod(item->parent(), "close");
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        closePopups(child);
}

} // namespace role_walks

class TestSandboxRoleWalks : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("role-walk")};
    QStringList failures_;

    RouterPage *currentPage() const
    {
        AppRouter *router = screens_.router();
        if (!router)
            return nullptr;
        RouterPageStack *stack = router->shellShown() ? router->branch(router->currentBranch()) : router->rootPages();
        return stack ? stack->top() : nullptr;
    }

    QQuickItem *contentItem() const { return screens_.window()->contentItem(); }

    // What the screen shows now, checked by the walking tests' rules.
    void check(const QString &where)
    {
        QStringList texts;
        QStringList hints;
        QList<QQuickItem *> ignored;
        screen_reading::collectVisible(contentItem(), texts, ignored, &hints);
        const RouterPage *page = currentPage();
        if ((page && page->notFound()) || texts.contains(QStringLiteral("Page introuvable")))
            failures_.append(where + QStringLiteral(": \"Page introuvable\" at ") + screens_.location());
        for (const QString &text : std::as_const(texts)) {
            if (text.contains(role_walks::refusalText)) {
                failures_.append(where + QStringLiteral(": the sandbox refused (") + screens_.location() + u')');
                break;
            }
        }
        failures_.append(screen_faults::shownFaults(where + QStringLiteral(" at ") + role_walks::pathOf(screens_.location()), texts, hints));
    }

    // Lets what a press started settle: the location stays put for a while.
    void settle()
    {
        QString before = screens_.location();
        for (int i = 0; i < 12; ++i) {
            QTest::qWait(250);
            if (screens_.location() == before && i >= 1)
                break;
            before = screens_.location();
        }
        // The first answers of the page.
        QTest::qWait(400);
    }

    bool backTo(const QString &route)
    {
        role_walks::closePopups(contentItem());
        screens_.router()->go(route);
        return QTest::qWaitFor([&] {
            const RouterPage *page = currentPage();
            return role_walks::pathOf(screens_.location()) == role_walks::pathOf(route) && page && !page->notFound();
        }, zorvane::testing::waitBudget(15000));
    }

    // Presses an entry and checks what it opens.
    void pressEntry(const QString &where, QQuickItem *item, const QString &from)
    {
        if (!role_walks::press(item)) {
            failures_.append(where + QStringLiteral(": cannot be pressed"));
            return;
        }
        const bool opened = QTest::qWaitFor(
            [&] { return screens_.location() != from || role_walks::anyPopupOpen(contentItem()); }, zorvane::testing::waitBudget(8000));
        if (!opened) {
            failures_.append(where + QStringLiteral(": opens nothing"));
            return;
        }
        settle();
        check(where);
    }

    void walkNavigation(const role_walks::Role &role)
    {
        MainNavigationShellState *nav = screens_.waitForShown<MainNavigationShellState>();
        QVERIFY(nav);
        const QVariantList destinations = nav->destinations();
        QVERIFY2(!destinations.isEmpty(), qPrintable(screens_.screenText()));
        for (int i = 0; i < destinations.size(); ++i) {
            const QVariantMap destination = destinations.at(i).toMap();
            const QString route = destination.value(QStringLiteral("route")).toString();
            const QString where = QStringLiteral("navigation \"%1\"").arg(destination.value(QStringLiteral("label")).toString());
            QVERIFY(backTo(role.home));
            nav = screens_.waitForShown<MainNavigationShellState>();
            QVERIFY(nav);
            if (!ScreenCatalogue::opens(role_walks::pathOf(route))) {
                failures_.append(where + QStringLiteral(": leads to ") + route + QStringLiteral(", which no screen holds"));
                continue;
            }
            qInfo().noquote() << "[walk]" << where;
            nav->choose(i);
            if (!QTest::qWaitFor([&] { return role_walks::pathOf(screens_.location()) == role_walks::pathOf(route); }, zorvane::testing::waitBudget(15000))) {
                failures_.append(where + QStringLiteral(": opens nothing (at ") + screens_.location() + u')');
                continue;
            }
            settle();
            check(where);
            screens_.screenshot(QStringLiteral("nav-%1").arg(i));
        }
    }

    void walkMenu(const role_walks::Menu &menu)
    {
        QVERIFY2(backTo(menu.route), qPrintable(menu.route + u'\n' + screens_.location()));
        const auto reveal = [&] {
            if (menu.reveal.isEmpty())
                return;
            QQuickItem *button = nullptr;
            if (QTest::qWaitFor([&] { return (button = SandboxScreens::itemNamed(contentItem(), menu.reveal)); }, zorvane::testing::waitBudget(10000))
                && !button->property("checked").toBool())
                role_walks::press(button);
            QTest::qWait(300);
        };
        QTest::qWait(1500); // the menu's own answers (counts, tiles)
        reveal();
        // Long lists build their rows as they come into view.
        SandboxScreens::scrollThrough(contentItem());
        QList<QQuickItem *> items;
        role_walks::collectByPrefix(contentItem(), menu.prefix, items);
        QStringList names;
        for (QQuickItem *item : std::as_const(items)) {
            // A root tool's row is named after its route; the card, count and
            // indicator inside it carry the same prefix but are not entries.
            const QString suffix = item->objectName().mid(menu.prefix.size());
            if (!names.contains(item->objectName()) && !suffix.isEmpty()
                && (menu.prefix != u"root-tool-" || suffix.startsWith(u'/')))
                names.append(item->objectName());
        }
        QVERIFY2(!names.isEmpty(), qPrintable(menu.route + QStringLiteral(": no entry ") + menu.prefix + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("menu") + QString(menu.route).replace(u'/', u'-'));
        for (int n = menu.shard; n < names.size(); n += menu.shards) {
            const QString &name = names.at(n);
            const QString suffix = name.mid(menu.prefix.size());
            QString label = suffix;
            QVERIFY2(backTo(menu.route), qPrintable(menu.route + u'\n' + screens_.location()));
            reveal();
            QQuickItem *item = nullptr;
            if (!QTest::qWaitFor([&] { return (item = SandboxScreens::itemNamed(contentItem(), name)); }, zorvane::testing::waitBudget(300)))
                SandboxScreens::scrollThrough(contentItem());
            if (!item && !QTest::qWaitFor([&] { return (item = SandboxScreens::itemNamed(contentItem(), name)); }, zorvane::testing::waitBudget(10000))) {
                failures_.append(menu.route + u' ' + name + QStringLiteral(": gone when the page opened again"));
                continue;
            }
            const QString caption = screen_reading::caption(item);
            if (!caption.isEmpty())
                label = caption;
            const QString where = QStringLiteral("%1 \"%2\"").arg(menu.route, label);
            if (!item->isEnabled()) {
                failures_.append(where + QStringLiteral(": greyed"));
                continue;
            }
            qInfo().noquote() << "[walk]" << where;
            pressEntry(where, item, screens_.location());
        }
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void walk_data()
    {
        QTest::addColumn<QString>("role");
        // A run walks one role when told which.
        const QString only = qEnvironmentVariable("ZORVANE_WALK_ROLE");
        for (const QString &name : {QStringLiteral("amani"), QStringLiteral("bintou"), QStringLiteral("boutique"),
                                    QStringLiteral("agence"), QStringLiteral("cabine"), QStringLiteral("banque"),
                                    QStringLiteral("fondateur"), QStringLiteral("admin"), QStringLiteral("root"),
                                    QStringLiteral("root2")})
            if (only.isEmpty() || only == name)
                QTest::newRow(qPrintable(name)) << name;
    }

    void walk()
    {
        QFETCH(QString, role);
        const role_walks::Role walked = role_walks::roles().value(role);
        failures_.clear();
        if (screens_.location() != u"/login") {
            screens_.router()->go(QStringLiteral("/login"));
        }
        const qsizetype firstRequest = screens_.proxy().requestLines().size();
        QVERIFY2(screens_.signIn(walked.who, walked.home), qPrintable(screens_.location()));
        walkNavigation(walked);
        for (const role_walks::Menu &menu : walked.menus)
            walkMenu(menu);
        QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join(u'\n')));
        // Nobody but root asks a root route, which the service refuses to
        // anyone else (a 403 in the console).
        if (role != u"root" && role != u"root2") {
            QStringList asked;
            const QList<QByteArray> &lines = screens_.proxy().requestLines();
            QVERIFY(lines.size() > firstRequest);
            for (qsizetype i = firstRequest; i < lines.size(); ++i)
                if (lines.at(i).contains("/v1/root/"))
                    asked << QString::fromLatin1(lines.at(i));
            QVERIFY2(asked.isEmpty(), qPrintable(role + QStringLiteral(" asked root routes:\n") + asked.join(u'\n')));
        }
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRoleWalks)
#include "tst_sandbox_role_walks.moc"
