// The workspace entries the modules declare and the menus built from them:
// the reading of a module's file, which locations open a screen (a
// workspace home that has not landed leads to its fallback), the bar and
// sidebar keeping only destinations that open, root's tool catalog (tabs,
// search, count), every declared entry of the source tree (a known route,
// a category of the catalog, an icon with its glyph), and the catalog
// drawn offscreen in light and dark.

#include "operators/root/workspace/root_modules_screen_state.h"
#include "platform/preferences_store.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/workspace_entries.h"
#include "foundation/auth/navigation_role_rules.h"
#include "support/icon_names.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/main_navigation_shell_state.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

namespace {

WorkspaceEntry tool(const QString &label, const QString &route, const QString &category, int order,
                    const QString &description = QString())
{
    WorkspaceEntry entry;
    entry.workspace = QStringLiteral("root");
    entry.label = label;
    entry.route = route;
    entry.icon = QStringLiteral("tune");
    entry.category = category;
    entry.description = description;
    entry.order = order;
    entry.module = QStringLiteral("Test");
    return entry;
}

QList<WorkspaceEntry> someTools()
{
    return {
        tool(QStringLiteral("Crédit & forfaits par les cabines"), QStringLiteral("/root/airtime-catalog"),
             QStringLiteral("Opérations et services"), 2, QStringLiteral("Catalogue, prix Zorvane et autorisations des cabines.")),
        tool(QStringLiteral("Trésorerie Zorvane"), QStringLiteral("/root/company-treasury"), QStringLiteral("Finance et comptes"), 9),
        tool(QStringLiteral("Règles métier"), QStringLiteral("/root/business-rules"), QStringLiteral("Pilotage et réglages"), 38),
        tool(QStringLiteral("Simulateur de règles"), QStringLiteral("/root/rule-simulator"), QStringLiteral("inconnue"), 39),
        tool(QStringLiteral("Support"), QStringLiteral("/root/support"), QStringLiteral("À traiter"), 46),
        tool(QStringLiteral("Demandes de rétrogradation"), QStringLiteral("/root/downgrade-requests"),
             QStringLiteral("Utilisateurs et partenaires"), 32),
        tool(QStringLiteral("Outil sans rubrique"), QStringLiteral("/root/elsewhere"), QStringLiteral("inconnue"), 60),
    };
}

QStringList labelsOf(const QVariantList &sections)
{
    QStringList labels;
    for (const QVariant &section : sections)
        for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList())
            labels.append(row.toMap().value(QStringLiteral("label")).toString());
    return labels;
}

QStringList routesOf(const QList<NavDestination> &list)
{
    QStringList routes;
    for (const NavDestination &d : list)
        routes.append(d.route);
    return routes;
}

} // namespace

class TestWorkspaceEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // The navigation shell's role rules, as the application hands them in.
        NavigationRoles::setRules(appNavigationRoleRules());
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("problems");
        const QByteArray good = R"({"workspace": "root", "label": "Trésorerie Zorvane", "route": "/company-treasury", "order": 9})";
        QTest::newRow("one entry") << QByteArray(R"({"entries": [)" + good + "]}") << QStringList{"Trésorerie Zorvane"} << 0;
        QTest::newRow("sorted by order, then label")
            << QByteArray(R"({"entries": [{"workspace": "root", "label": "B", "route": "/root/appearance", "order": 16},)"
                          R"({"workspace": "root", "label": "A", "route": "/root/appearance"}, )" + good + "]}")
            << QStringList{"Trésorerie Zorvane", "B", "A"} << 0;
        QTest::newRow("not JSON") << QByteArray("entries: []") << QStringList{} << 1;
        QTest::newRow("no list") << QByteArray(R"({"entries": {}})") << QStringList{} << 1;
        QTest::newRow("no label")
            << QByteArray(R"({"entries": [{"workspace": "root", "route": "/root/appearance"}, )" + good + "]}")
            << QStringList{"Trésorerie Zorvane"} << 1;
        QTest::newRow("no workspace")
            << QByteArray(R"({"entries": [{"label": "X", "route": "/root/appearance"}]})") << QStringList{} << 1;
        QTest::newRow("relative route")
            << QByteArray(R"({"entries": [{"workspace": "root", "label": "X", "route": "root/appearance"}]})")
            << QStringList{} << 1;
        QTest::newRow("a route the table does not know")
            << QByteArray(R"({"entries": [{"workspace": "root", "label": "X", "route": "/root/nowhere/at/all"}]})")
            << QStringList{} << 1;
    }
    void reading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, labels);
        QFETCH(int, problems);
        QStringList seen;
        const QList<WorkspaceEntry> entries = WorkspaceEntries::read(json, QStringLiteral("Test"), &seen);
        QStringList read;
        for (const WorkspaceEntry &entry : entries) {
            read.append(entry.label);
            QCOMPARE(entry.module, QStringLiteral("Test"));
        }
        QCOMPARE(read, labels);
        QCOMPARE(seen.size(), problems);
        for (const QString &problem : std::as_const(seen))
            QVERIFY2(problem.startsWith(QStringLiteral("Test: ")), qPrintable(problem));
    }

    // This executable holds the appearance, airtime, payroll, revenue,
    // support and tiers screens, and no dashboard of any workspace.
    void opening_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("opens");
        QTest::newRow("held screen") << "/root/appearance" << true;
        QTest::newRow("with a query") << "/root/enterprise-accounts?tab=mandates" << true;
        QTest::newRow("top-level page") << "/company-treasury" << true;
        QTest::newRow("root home, to the catalog") << "/root" << true;
        QTest::newRow("admin home, through its users' page") << "/admin" << true;
        QTest::newRow("admin users, to the downgrade requests") << "/admin/users" << true;
        QTest::newRow("screen not landed") << "/root/users" << false;
        QTest::newRow("not landed, no fallback") << "/rentals" << false;
        QTest::newRow("no route") << "/nowhere" << false;
        QTest::newRow("not a location") << "root/appearance" << false;
    }
    void opening()
    {
        QFETCH(QString, location);
        QFETCH(bool, opens);
        QCOMPARE(ScreenCatalogue::opens(location), opens);
    }

    void fallbackOnlyWhileTheScreenIsMissing()
    {
        // The admin home is held here too (the airtime queue's module shows
        // the admin's Mobile Money history, and brings the admin space): it
        // opens itself, its fallback unused.
        const RouteMatch home = RouteTable::instance().match(QStringLiteral("/admin"));
        QCOMPARE(home.kind, RouteMatch::Kind::Pages);
        QCOMPARE(home.fallbackTo, QStringLiteral("/admin/users"));
        QVERIFY(ScreenCatalogue::url(home.pages.constLast().screen));
        // The root home is held: it opens itself.
        const RouteMatch rootHome = RouteTable::instance().match(QStringLiteral("/root"));
        QCOMPARE(rootHome.fallbackTo, QStringLiteral("/root/modules"));
        QVERIFY(ScreenCatalogue::url(rootHome.pages.constLast().screen));
        // A held screen keeps its fallback unused; a child never inherits it.
        QVERIFY(RouteTable::instance().match(QStringLiteral("/root/appearance")).fallbackTo.isEmpty());
        QVERIFY(RouteTable::instance().match(QStringLiteral("/admin/users/downgrade-requests")).fallbackTo.isEmpty());
    }

    // The bar and the sidebar keep the destinations that open a screen.
    void destinationsThatOpen_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("routes");
        QTest::addColumn<int>("selected");
        // The public home is linked (with the root home's wallet shortcuts).
        QTest::newRow("root in his workspace") << "root" << "/root/modules"
                                               << QStringList{"/root", "/root/modules", "/dashboard"} << 1;
        QTest::newRow("root on a tool") << "root" << "/root/airtime-catalog"
                                        << QStringList{"/root", "/root/modules", "/dashboard"} << 1;
        // The admin space is linked whole (through the Mobile Money queue).
        QTest::newRow("admin in his space") << "admin" << "/admin/users/downgrade-requests"
                                            << QStringList{"/admin", "/admin/users", "/admin/transactions", "/admin/kyc",
                                                           "/dashboard"}
                                            << 1;
    }
    void destinationsThatOpen()
    {
        QFETCH(QString, userType);
        QFETCH(QString, path);
        QFETCH(QStringList, routes);
        QFETCH(int, selected);
        NavigationShellInputs in;
        in.signedIn = true;
        in.userType = userType;
        in.currentPath = path;
        in.windowWidth = 1280;
        in.textScale = 1;
        in.capabilitiesRole = userType;
        NavigationShell::setRouteOpens(&ScreenCatalogue::opens);
        const NavigationShellLayout layout = NavigationShell::compute(in);
        NavigationShell::setRouteOpens({});
        QVERIFY2(routesOf(layout.destinations) == routes, qPrintable(routesOf(layout.destinations).join(u' ')));
        QCOMPARE(layout.selectedIndex, selected);
        // Without the rule every destination stays, those that open among them.
        QVERIFY(NavigationShell::compute(in).destinations.size() >= routes.size());
    }

    void catalogTabsAndSearch()
    {
        // The catalog's 48 tools, and the declared ones it does not hold
        // (a declared route of the catalog is not listed twice).
        RootModulesScreenState state(someTools());
        QCOMPARE(state.tabs().size(), 8);
        QCOMPARE(state.tabs().first(), QStringLiteral("Tout"));
        QCOMPARE(state.countText(), QStringLiteral("50 outil(s) disponible(s)"));
        // "Tout": the categories in tab order, each with its heading.
        const QVariantList all = state.sections();
        QStringList categories;
        for (const QVariant &section : all) {
            categories.append(section.toMap().value(QStringLiteral("category")).toString());
            QVERIFY(section.toMap().value(QStringLiteral("heading")).toBool());
            QVERIFY(!section.toMap().value(QStringLiteral("description")).toString().isEmpty());
        }
        QCOMPARE(categories, RootModulesScreenState::tabs().mid(1));
        // A declared tool of its own category follows the catalog's tools;
        // an unknown category falls in the last one.
        QCOMPARE(labelsOf({all.at(2)}).last(), QStringLiteral("Demandes de rétrogradation"));
        QCOMPARE(labelsOf({all.last()}).last(), QStringLiteral("Outil sans rubrique"));

        // The unaccented word, in capitals, finds the three rule tools.
        state.setQuery(QStringLiteral("REGLES"));
        QCOMPARE(labelsOf(state.sections()), (QStringList{"Règles et demandes", "Règles métier", "Simulateur de règles"}));
        QCOMPARE(state.countText(), QStringLiteral("3 outil(s) disponible(s)"));
        // The search stays across tabs; the count follows the tab.
        state.setCategory(QStringLiteral("Finance et comptes"));
        QCOMPARE(state.query(), QStringLiteral("REGLES"));
        QVERIFY(state.empty());
        QCOMPARE(state.countText(), QStringLiteral("0 outil(s) disponible(s)"));
        QVERIFY(state.sections().isEmpty());
        // A path fragment and a category word are searched too.
        state.setQuery(QStringLiteral("treasury"));
        QCOMPARE(labelsOf(state.sections()), QStringList{"Trésorerie Zorvane"});
        QVERIFY(!state.sections().first().toMap().value(QStringLiteral("heading")).toBool());
        state.setCategory(QStringLiteral("Tout"));
        state.setQuery(QStringLiteral("operations et services"));
        QCOMPARE(state.sections().size(), 1);
        QCOMPARE(labelsOf(state.sections()).size(), 7);
        // Not trimmed: one blank matches every tool.
        state.setQuery(QStringLiteral(" "));
        QCOMPARE(state.countText(), QStringLiteral("50 outil(s) disponible(s)"));
        // An unknown tab is refused.
        state.setCategory(QStringLiteral("Divers"));
        QCOMPARE(state.category(), QStringLiteral("Tout"));
    }

    // Every module's file in the source tree: readable, a known route, a
    // category of the catalog, an icon with its glyph.
    void declaredEntriesOfTheSourceTree()
    {
        QDirIterator files(QStringLiteral(ZORVANE_SOURCE_DIR "/src/app"), {QStringLiteral("workspace_entries.json")},
                           QDir::Files, QDirIterator::Subdirectories);
        QList<IconUse> icons;
        QStringList problems;
        int count = 0;
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString module = QFileInfo(file.fileName()).dir().dirName();
            const QByteArray json = file.readAll();
            const int listed = int(QJsonDocument::fromJson(json).object().value(QStringLiteral("entries")).toArray().size());
            const QList<WorkspaceEntry> entries = WorkspaceEntries::read(json, module, &problems);
            QCOMPARE(entries.size(), listed);
            for (const WorkspaceEntry &entry : entries) {
                ++count;
                QVERIFY2(RootModulesScreenState::categoryOf(entry.category) == entry.category, qPrintable(entry.label));
                QVERIFY2(!entry.icon.isEmpty() && !entry.description.isEmpty(), qPrintable(entry.label));
                icons.append({entry.icon, module + QStringLiteral("/workspace_entries.json"), 0});
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        QVERIFY(count >= 7);
        const QStringList missing = IconNames::withoutGlyph(icons);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    // What this executable's modules declare reaches the catalog, and each
    // of those entries opens.
    void linkedModulesReachTheCatalog()
    {
        QVERIFY2(WorkspaceEntries::problems().isEmpty(), qPrintable(WorkspaceEntries::problems().join(u'\n')));
        QStringList labels;
        for (const WorkspaceEntry &entry : WorkspaceEntries::opening(QStringLiteral("root")))
            labels.append(entry.label);
        QCOMPARE(labels, (QStringList{"Crédit & forfaits par les cabines", "Visibilité publique des cabines",
                                      "Configuration des recettes", "Guide de l’espace root", "Trésorerie Zorvane",
                                      "Apparence et polices", "Paramètres système", "Demandes de rétrogradation",
                                      "Dossiers d’assistance"}));
        QVERIFY(WorkspaceEntries::opening(QStringLiteral("nobody")).isEmpty());
    }

    void catalogDrawn_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("query");
        QTest::newRow("light") << false << 1100 << QString();
        QTest::newRow("dark") << true << 1100 << QString();
        QTest::newRow("light narrow") << false << 420 << QString();
        QTest::newRow("dark, nothing found") << true << 700 << QStringLiteral("zzz");
    }
    void catalogDrawn()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, query);
        QmlHarness harness;
        harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider *provider = ThemeProvider::forEngine(&harness.engine());
        provider->setPreferencesOpener([] { return std::make_shared<MemoryPreferencesStore>(); });
        provider->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootModulesScreen.qml")),
                                        {{QStringLiteral("rootRole"), true}});
        QVERIFY(page);
        auto *state = page->property("screenState").value<RootModulesScreenState *>();
        QVERIFY(state);
        state->setQuery(query);
        QVERIFY(harness.render(width, 900));
        QVERIFY(harness.findNamed(page, QStringLiteral("root-tools-search")));
        QVERIFY(harness.findNamed(page, QStringLiteral("root-tools-tabs")));
        QCOMPARE(bool(harness.findNamed(page, QStringLiteral("root-tool-/root/company-treasury"))), query.isEmpty());
        QCOMPARE(harness.findNamed(page, QStringLiteral("root-tools-empty"))->isVisible(), !query.isEmpty());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-modules-") + QString::fromLatin1(QTest::currentDataTag())
                                            .replace(u' ', u'-').remove(u','))
                     .isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestWorkspaceEntries)
#include "tst_workspace_entries.moc"
