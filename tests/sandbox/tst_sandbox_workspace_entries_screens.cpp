// The menus of the staff workspaces against the real sandbox program: root
// reaches his workspace from the public home's bar, and every entry of his
// sidebar and of his tool catalog opens a screen (never "Page introuvable",
// never nothing); the appearance editor and its schedule open from their
// page. The administrator reaches the downgrade requests from his bar.

#include "sandbox/sandbox_screens.h"

#include "operators/admin/admin_dashboard_screen_state.h"
#include "operators/admin/admin_users_screen_state.h"
#include "operators/root/workspace/root_modules_screen_state.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/module_index.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/auth/auth_provider.h"
#include "support/task_runner.h"
#include "personal/accountlevel/account_downgrade_review_screen_state.h"
#include "widgets/main_navigation_shell_state.h"

#include <QPointer>
#include <QTest>

using namespace sandbox_demo;

namespace {

const Demo workspaceAdmin{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                          QString()};

// The root tools whose screens have landed, as the catalog lists them.
const QStringList landedRootTools{
    QStringLiteral("Litiges de séquestre"), QStringLiteral("Règlement factures"),
    QStringLiteral("Demandes de rétrogradation"), QStringLiteral("Dossiers d’assistance"),
    QStringLiteral("Configuration des recettes"), QStringLiteral("Trésorerie Zorvane"),
    QStringLiteral("Crédit & forfaits par les cabines"), QStringLiteral("Visibilité publique des cabines"),
    QStringLiteral("Apparence et polices"),
};

QString pathOf(const QString &location)
{
    return location.section(u'?', 0, 0);
}

} // namespace

class TestSandboxWorkspaceEntriesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("workspace-entries")};

    RouterPage *currentPage() const
    {
        AppRouter *router = screens_.router();
        if (!router)
            return nullptr;
        RouterPageStack *stack = router->shellShown() ? router->branch(router->currentBranch()) : router->rootPages();
        return stack ? stack->top() : nullptr;
    }

    // The page at `path` settled and shows a screen of its own.
    bool opened(const QString &path, QString *why)
    {
        const bool settled = QTest::qWaitFor([&] {
            RouterPage *page = currentPage();
            return pathOf(screens_.location()) == pathOf(path) && page && !page->notFound()
                && !screens_.showsText(QStringLiteral("Page introuvable"));
        }, zorvane::testing::waitBudget(15000));
        if (!settled && why)
            *why = QStringLiteral("expected %1, at %2 (%3)\n%4")
                       .arg(path, screens_.location(), currentPage() && currentPage()->notFound() ? QStringLiteral("not found") : QStringLiteral("shown"),
                            screens_.screenText());
        return settled;
    }

    MainNavigationShellState *navigation() const { return screens_.waitForShown<MainNavigationShellState>(); }

    int destinationIndex(MainNavigationShellState *nav, const QString &label) const
    {
        const QVariantList list = nav->destinations();
        for (int i = 0; i < list.size(); ++i) {
            if (list.at(i).toMap().value(QStringLiteral("label")).toString() == label)
                return i;
        }
        return -1;
    }

    static QString routeOf(MainNavigationShellState *nav, int index)
    {
        return nav->destinations().value(index).toMap().value(QStringLiteral("route")).toString();
    }

    // Presses the shown page's back button until `path` is shown (a tool
    // may have opened pages of its own over it).
    // The back control the person sees: the frame's own, or the one of a
    // page that handles its back itself (a tool's pages stacked within one
    // route go back one by one before the route does).
    static QQuickItem *shownBack(QQuickItem *item)
    {
        if (!item || !item->isVisible())
            return nullptr;
        const QString name = item->objectName();
        if ((name == u"header-back-button" || name == u"root-scaffold-back") && item->isEnabled())
            return item;
        // The topmost first: a page pushed over another (a tool's next
        // page) is its stack's last child, and while it slides in on a
        // busy machine the page under it still shows its own back, whose
        // press would take back the pushed page, not the one it stands on.
        const QList<QQuickItem *> children = item->childItems();
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            if (QQuickItem *back = shownBack(*child))
                return back;
        return nullptr;
    }

    bool backTo(const QString &path)
    {
        for (int step = 0; step < 8; ++step) {
            if (pathOf(screens_.location()) == path)
                return true;
            QPointer<QQuickItem> back;
            if (!QTest::qWaitFor([&] { return (back = shownBack(screens_.window()->contentItem())); },
                                 zorvane::testing::waitBudget(15000)))
                return false;
            const QString before = screens_.location();
            QMetaObject::invokeMethod(back, "clicked");
            // Gone back: another route, or the page that showed this back
            // gone from sight.
            if (!QTest::qWaitFor([&] { return screens_.location() != before || !back || !back->isVisible(); },
                                 zorvane::testing::waitBudget(15000)))
                return false;
        }
        return pathOf(screens_.location()) == path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void rootReachesEveryLandedScreenFromHisMenus()
    {
        // What the shell reads of the modules instead of their resources
        // says what the resources of the whole app hold.
        QVERIFY(ModuleIndex::folders().has_value());
        QVERIFY2(ModuleIndex::disagreements().isEmpty(), qPrintable(ModuleIndex::disagreements().join(u'\n')));
        QVERIFY(screens_.signIn(root));
        // The public home's bar leads into the workspace: its home is the
        // dashboard.
        MainNavigationShellState *nav = navigation();
        QVERIFY(nav);
        const int rootEntry = destinationIndex(nav, QStringLiteral("Root"));
        QVERIFY2(rootEntry >= 0, qPrintable(screens_.screenText()));
        nav->choose(rootEntry);
        QString why;
        QVERIFY2(opened(QStringLiteral("/root"), &why), qPrintable(why));
        QVERIFY(screens_.waitForText(QStringLiteral("Tableau de bord")));
        screens_.screenshot(QStringLiteral("home-narrow"));
        screens_.router()->go(QStringLiteral("/root/modules"));
        QVERIFY2(opened(QStringLiteral("/root/modules"), &why), qPrintable(why));
        QVERIFY(screens_.waitForText(QStringLiteral("Tous les outils")));
        screens_.screenshot(QStringLiteral("catalog-narrow"));

        // On a wide window the sidebar: each of its rows opens a screen.
        screens_.window()->resize(1280, 860);
        QVERIFY(QTest::qWaitFor([&] { return (nav = navigation()) && nav->sidebarVisible(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(QTest::qWaitFor([&] { return SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                      QStringLiteral("root-desktop-sidebar")); }, zorvane::testing::waitBudget(10000)));
        const int rows = int(nav->destinations().size());
        QVERIFY2(rows >= 2, qPrintable(QString::number(rows)));
        for (int i = 0; i < rows; ++i) {
            nav = navigation();
            QVERIFY(nav && nav->sidebarVisible());
            const QString route = routeOf(nav, i);
            QQuickItem *row = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                        QStringLiteral("root-sidebar-entry-%1").arg(i));
            QVERIFY2(row, qPrintable(route));
            QVERIFY(QMetaObject::invokeMethod(row, "clicked"));
            QVERIFY2(opened(route, &why), qPrintable(why));
            screens_.screenshot(QStringLiteral("sidebar-%1").arg(i));
            screens_.router()->go(QStringLiteral("/root/modules"));
            QVERIFY2(opened(QStringLiteral("/root/modules"), &why), qPrintable(why));
        }

        // The catalog lists every landed tool, and each row opens it.
        RootModulesScreenState *catalog = screens_.waitForShown<RootModulesScreenState>();
        QVERIFY(catalog);
        QStringList labels;
        QStringList routes;
        int listed = 0;
        for (const QVariant &section : catalog->sections())
            for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList()) {
                ++listed;
                // A tool whose screen has not landed is listed greyed.
                if (!row.toMap().value(QStringLiteral("available")).toBool())
                    continue;
                labels.append(row.toMap().value(QStringLiteral("label")).toString());
                routes.append(row.toMap().value(QStringLiteral("route")).toString());
            }
        for (const QString &tool : landedRootTools)
            QVERIFY2(labels.contains(tool), qPrintable(tool + u'\n' + labels.join(u'\n')));
        QCOMPARE(catalog->countText(), QString::number(listed) + QStringLiteral(" outil(s) disponible(s)"));
        screens_.screenshot(QStringLiteral("catalog"));
        // Seen whole once, as a person scrolls a long list: the catalog
        // builds its cards as they come into view and keeps them under
        // every tool opened from it.
        SandboxScreens::scrollThrough(screens_.window()->contentItem());
        for (int i = 0; i < routes.size(); ++i) {
            QQuickItem *row = nullptr;
            QVERIFY2(QTest::qWaitFor([&] {
                return (row = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-tool-") + routes.at(i)));
            }, zorvane::testing::waitBudget(10000)), qPrintable(routes.at(i) + u'\n' + screens_.screenText()));
            QVERIFY(QMetaObject::invokeMethod(row, "clicked"));
            QVERIFY2(opened(routes.at(i), &why), qPrintable(labels.at(i) + u'\n' + why));
            // Every tool opens inside the root workspace, its sidebar beside it.
            QVERIFY2(QTest::qWaitFor([&] { return (nav = navigation()) && nav->rootSpace() && nav->sidebarVisible(); }, zorvane::testing::waitBudget(5000)),
                     qPrintable(labels.at(i) + u' ' + routes.at(i)));
            QTest::qWait(300); // the page's first answers
            screens_.screenshot(QStringLiteral("tool-%1").arg(i));
            if (routes.at(i) == u"/root/appearance") {
                // The editor and its schedule open from the appearance page.
                QVERIFY(screens_.click(QStringLiteral("Configurer l’affichage")));
                QVERIFY(QTest::qWaitFor([&] { return SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                              QStringLiteral("root-appearance-editor")); }, zorvane::testing::waitBudget(10000)));
                QQuickItem *schedule = nullptr;
                QVERIFY(QTest::qWaitFor([&] {
                    return (schedule = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                 QStringLiteral("open-appearance-schedule")))
                        && schedule->isEnabled();
                }, zorvane::testing::waitBudget(10000)));
                QVERIFY(QMetaObject::invokeMethod(schedule, "clicked"));
                QVERIFY(QTest::qWaitFor([&] { return SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                              QStringLiteral("root-appearance-schedule")); }, zorvane::testing::waitBudget(10000)));
                screens_.screenshot(QStringLiteral("appearance-schedule"));
            }
            // Back, once for each page the tool opened: the very catalog it
            // was opened from, not the dashboard.
            QVERIFY2(backTo(QStringLiteral("/root/modules")), qPrintable(labels.at(i) + u'\n' + screens_.location()));
            QVERIFY2(opened(QStringLiteral("/root/modules"), &why), qPrintable(why));
            QCOMPARE(screens_.waitForShown<RootModulesScreenState>(), catalog);
        }

        // A search and its tab are still there when back returns from a
        // tool found with them.
        QQuickItem *search = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-tools-search"));
        QVERIFY(search);
        search->forceActiveFocus(Qt::MouseFocusReason);
        for (const char key : QByteArrayLiteral("banques"))
            QTest::keyClick(screens_.window(), key);
        QTRY_COMPARE(catalog->query(), QStringLiteral("banques"));
        QQuickItem *tab = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-tools-tab-3"));
        QVERIFY(tab);
        QVERIFY(QMetaObject::invokeMethod(tab, "clicked"));
        QCOMPARE(catalog->category(), QStringLiteral("Utilisateurs et partenaires"));
        const QString found = catalog->countText();
        QQuickItem *banks = nullptr;
        QTRY_VERIFY((banks = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-tool-/root/partner-banks"))));
        QVERIFY(QMetaObject::invokeMethod(banks, "clicked"));
        QVERIFY2(opened(QStringLiteral("/root/partner-banks"), &why), qPrintable(why));
        QVERIFY(backTo(QStringLiteral("/root/modules")));
        QVERIFY2(opened(QStringLiteral("/root/modules"), &why), qPrintable(why));
        QCOMPARE(search->property("text").toString(), QStringLiteral("banques"));
        QCOMPARE(catalog->query(), QStringLiteral("banques"));
        QCOMPARE(catalog->category(), QStringLiteral("Utilisateurs et partenaires"));
        QCOMPARE(catalog->countText(), found);
        QTRY_VERIFY(SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-tool-/root/partner-banks")));
        screens_.screenshot(QStringLiteral("catalog-search-kept"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void administratorReachesTheDowngradeRequests()
    {
        screens_.window()->resize(420, 860);
        runTask(screens_.app()->authProvider()->logout());
        QVERIFY(screens_.signIn(workspaceAdmin));
        MainNavigationShellState *nav = navigation();
        QVERIFY(nav);
        const int adminEntry = destinationIndex(nav, QStringLiteral("Admin"));
        QVERIFY2(adminEntry >= 0, qPrintable(screens_.screenText()));
        nav->choose(adminEntry);
        QString why;
        // The admin space opens on its dashboard.
        QVERIFY2(opened(QStringLiteral("/admin"), &why), qPrintable(why));
        QVERIFY(screens_.waitForShown<AdminDashboardScreenState>());
        QVERIFY(screens_.waitForText(QStringLiteral("ZORVANE / ADMINISTRATION")));
        // Every destination of the admin space's bar opens a screen.
        nav = navigation();
        QVERIFY(nav);
        const int count = int(nav->destinations().size());
        for (int i = 0; i < count; ++i) {
            const QString route = routeOf(nav, i);
            QVERIFY2(ScreenCatalogue::opens(route), qPrintable(route));
        }
        // The users' page leads to the downgrade requests.
        const int users = destinationIndex(nav, QStringLiteral("Utilisateurs"));
        QVERIFY2(users >= 0, qPrintable(screens_.screenText()));
        nav->choose(users);
        QVERIFY2(opened(QStringLiteral("/admin/users"), &why), qPrintable(why));
        QVERIFY(screens_.waitForShown<AdminUsersScreenState>());
        QQuickItem *downgrades = nullptr;
        QTRY_VERIFY((downgrades = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                            QStringLiteral("admin-users-downgrades"))));
        QVERIFY(QMetaObject::invokeMethod(downgrades, "clicked"));
        QVERIFY2(opened(QStringLiteral("/admin/users/downgrade-requests"), &why), qPrintable(why));
        QVERIFY(screens_.waitForShown<AccountDowngradeReviewScreenState>());
        screens_.screenshot(QStringLiteral("admin-downgrade-requests"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxWorkspaceEntriesScreens)
#include "tst_sandbox_workspace_entries_screens.moc"
