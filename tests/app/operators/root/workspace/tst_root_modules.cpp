// Root's tool catalog: the 48 tools and their categories, which answers
// make a tool's count known (never a zero for what was not loaded), and the
// catalog screen over the fake wallet service: thirteen sources loading on
// their own, one failing and one running over its limit without hiding the
// others, the retry of the failed source, the last known counts kept after
// a failed refresh, a new root session dropping everything; offscreen in
// light and dark, wide and narrow.

#include "root_app_fixture.h"

#include "operators/root/workspace/root_modules.h"
#include "operators/root/workspace/root_modules_screen_state.h"
#include "foundation/shell/route_table.h"
#include "theme/theme_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/navigation_role_rules.h"
#include "widgets/main_navigation_shell_state.h"
#include "widgets/widget_navigator.h"

#include "support/icon_names.h"
#include "support/qml_harness.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QUrl>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace RootModules;

namespace {

QJsonObject ok(QJsonObject body)
{
    body.insert("success", true);
    return body;
}

// Every source answering, as the service would.
void answerAll(FakeWalletService &service)
{
    service.on("GET", "/v1/root/module-dashboard",
               FakeResponse::json(ok({{"modules", QJsonArray{QJsonObject{{"key", "cabine"}, {"total", 12}, {"active", 9},
                                                                         {"pending", "3"}, {"alerts", -1}},
                                                             QJsonObject{{"key", "transaction"}, {"total", "40"}}}}})));
    service.on("GET", "/v1/root/entities", FakeResponse::json(ok({{"items", QJsonArray{}}})));
    service.on("GET", "/v1/root/tontines", FakeResponse::json(ok({{"stats", QJsonObject{{"tontines_total", 4}}}})));
    service.on("GET", "/v1/root/validation-center", FakeResponse::json(ok({{"total", 5}})));
    service.on("GET", "/v1/root/alerts", FakeResponse::json(ok({{"total", 2}})));
    service.on("GET", "/v1/root/data-quality", FakeResponse::json(ok({{"total_issues", 0}})));
    service.on("GET", "/v1/root/support-center",
               FakeResponse::json(ok({{"sections", QJsonArray{QJsonObject{{"items", QJsonArray{1, 2}}}, "x"}}})));
    service.on("GET", "/v1/root/business-rules", FakeResponse::json(ok({{"rules", QJsonObject{{"fees", QJsonArray{1}}}}})));
    service.on("GET", "/v1/root/entity-health", FakeResponse::json(ok({{"summary", QJsonObject{{"critical", 1}, {"risk", 2}}}})));
    service.on("GET", "/v1/root/sensitive-approvals", FakeResponse::json(ok({{"summary", QJsonObject{{"pending", 1}}}})));
    service.on("GET", "/v1/root/document-center", FakeResponse::json(ok({{"summary", QJsonObject{{"missing", 3}}}})));
    service.on("GET", "/v1/root/receipt-proofs", FakeResponse::json(ok({{"summary", QJsonObject{{"total", 8}}}})));
    service.on("GET", "/v1/root/dashboard",
               FakeResponse::json(ok({{"stats", QJsonObject{{"users_total", 9}, {"transactions_total", 31}}}})));
}

QVariantMap rowOf(const RootModulesScreenState &state, const QString &route)
{
    for (const QVariant &section : state.sections())
        for (const QVariant &row : section.toMap().value(QStringLiteral("rows")).toList())
            if (row.toMap().value(QStringLiteral("route")).toString() == route)
                return row.toMap();
    return {};
}

} // namespace

class TestRootModules : public QObject
{
    Q_OBJECT

    // The signed-in root of the drawings.
    std::unique_ptr<RootAppFixture> drawing_;

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The navigation shell's role rules, as the application hands them
        // in (before any test makes the application object).
        NavigationRoles::setRules(appNavigationRoleRules());
    }
    void cleanupTestCase() { drawing_.reset(); }

    void catalog()
    {
        QCOMPARE(tools().size(), 48);
        QMap<QString, int> perCategory;
        QSet<QString> routes;
        QList<IconUse> icons;
        int withIndicator = 0;
        for (const Tool &tool : tools()) {
            ++perCategory[category(tool.route)];
            routes.insert(tool.route);
            icons.append({tool.icon, QStringLiteral("root_modules.cpp"), 0});
            withIndicator += dependencies(tool.route).isEmpty() ? 0 : 1;
            for (const QString &source : dependencies(tool.route))
                QVERIFY(sources().contains(source));
            // With nothing loaded no tool is known.
            QVERIFY2(!indicator(tool.route, {}).known, qPrintable(tool.label));
        }
        QCOMPARE(routes.size(), 48);
        QCOMPARE(withIndicator, 21);
        QCOMPARE(perCategory, (QMap<QString, int>{{"À traiter", 8}, {"Finance et comptes", 8}, {"Utilisateurs et partenaires", 8},
                                                  {"Opérations et services", 7}, {"Contrôles et audit", 7}, {"Juridique", 1},
                                                  {"Pilotage et réglages", 9}}));
        QCOMPARE(category(QStringLiteral("/root/agencies-pending")), QStringLiteral("À traiter"));
        QCOMPARE(category(QStringLiteral("/root/agencies?type=cabine")), QStringLiteral("Utilisateurs et partenaires"));
        QCOMPARE(sources().size(), 13);
        const QStringList missing = IconNames::withoutGlyph(icons);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
    }

    void counts_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<qint64>("known"); // -1: not a known count
        QTest::newRow("number") << QJsonValue(7) << qint64(7);
        QTest::newRow("digits") << QJsonValue("7") << qint64(7);
        QTest::newRow("leading zeros") << QJsonValue("007") << qint64(7);
        QTest::newRow("zero") << QJsonValue(0) << qint64(0);
        QTest::newRow("negative") << QJsonValue(-1) << qint64(-1);
        QTest::newRow("fraction") << QJsonValue(7.5) << qint64(-1);
        QTest::newRow("trailing blank") << QJsonValue("7 ") << qint64(-1);
        QTest::newRow("letters") << QJsonValue("7a") << qint64(-1);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << qint64(-1);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(-1);
        QTest::newRow("boolean") << QJsonValue(true) << qint64(-1);
    }
    void counts()
    {
        QFETCH(QJsonValue, value);
        QFETCH(qint64, known);
        const std::optional<qint64> count = knownCount(value);
        QCOMPARE(count.value_or(-1), known);
        // The metric total decides the module-dashboard tools the same way.
        const Answers answers{{"modules", QJsonObject{{"modules", QJsonArray{QJsonObject{{"key", "accounting"}, {"total", value}}}}}}};
        const Indicator accounting = indicator(QStringLiteral("/root/accounting"), answers);
        QCOMPARE(accounting.known, known >= 0);
        if (known >= 0)
            QCOMPARE(accounting.count, known);
    }

    void indicatorsFromTheAnswers()
    {
        Answers answers;
        // "File du jour" waits for both totals and adds them.
        answers["validations"] = QJsonObject{{"total", 5}};
        QVERIFY(!indicator(QStringLiteral("/root/work-queue"), answers).known);
        answers["alerts"] = QJsonObject{{"total", "2"}};
        QCOMPARE(indicator(QStringLiteral("/root/work-queue"), answers).count, 7);
        QVERIFY(indicator(QStringLiteral("/root/work-queue"), answers).known);
        // A module-dashboard tool without its entry is never known.
        answers["entities"] = QJsonObject{{"cabine", 3}};
        QVERIFY(!indicator(QStringLiteral("/root/agencies?type=cabine"), answers).known);
        // Tontines: the metric total first, else the tontines stats.
        answers["tontines"] = QJsonObject{{"stats", QJsonObject{{"total", QJsonValue::Null}, {"tontines_total", 4}}}};
        QCOMPARE(indicator(QStringLiteral("/root/tontines"), answers).count, 4);
        QVERIFY(indicator(QStringLiteral("/root/tontines"), answers).known);
        answers["modules"] = QJsonObject{{"modules", QJsonArray{QJsonObject{{"key", "tontine"}, {"total", 11}}}}};
        QCOMPARE(indicator(QStringLiteral("/root/tontines"), answers).count, 11);
        // Rules: two lists and a null make three rows; a list is not known.
        answers["rules"] = QJsonObject{{"rules", QJsonObject{{"a", QJsonArray{1, 2}}, {"b", QJsonArray{1}}, {"c", QJsonValue::Null}}}};
        QCOMPARE(indicator(QStringLiteral("/root/business-rules"), answers).count, 3);
        answers["rules"] = QJsonObject{{"rules", QJsonArray{1, 2}}};
        QVERIFY(!indicator(QStringLiteral("/root/business-rules"), answers).known);
        // Support: the items of the section objects.
        answers["support"] = QJsonObject{{"sections", QJsonArray{QJsonObject{{"items", QJsonArray{1, 2}}}, "text", QJsonObject{}}}};
        QCOMPARE(indicator(QStringLiteral("/root/support"), answers).count, 2);
        QVERIFY(indicator(QStringLiteral("/root/support"), answers).known);
        // Health: both fields present; a summary that is a list is not known.
        answers["health"] = QJsonObject{{"summary", QJsonObject{{"critical", 1}}}};
        QVERIFY(!indicator(QStringLiteral("/root/entity-health"), answers).known);
        answers["health"] = QJsonObject{{"summary", QJsonArray{1}}};
        QVERIFY(!indicator(QStringLiteral("/root/entity-health"), answers).known);
        // Votes: the dashboard's votes when the metric has no total.
        answers["dashboard"] = QJsonObject{{"votes_total", "6"}};
        QCOMPARE(indicator(QStringLiteral("/root/votes"), answers).count, 6);
        QVERIFY(indicator(QStringLiteral("/root/votes"), answers).known);
        // A tool without indicator never has one.
        QVERIFY(!indicator(QStringLiteral("/root/settings"), answers).known);
    }

    // Thirteen sources over the fake service: one fails, one runs over its
    // limit; the others show their counts.
    void screenOverTheService()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        answerAll(f.service());
        f.service().on("GET", "/v1/root/alerts", FakeResponse::json(503, {{"success", false}, {"error", "Indisponible"}}));
        f.service().on("GET", "/v1/root/entity-health",
                       FakeResponse::json(ok({{"summary", QJsonObject{{"critical", 1}, {"risk", 2}}}})).withDelay(1500));
        RootModulesScreenState state(QList<WorkspaceEntry>{});
        state.setSourceLimitMs(700);
        state.setHolder(f.holder.get());
        state.load();
        QVERIFY(state.loading());
        QVERIFY(state.firstLoad());
        // At first every indicator tool is being refreshed.
        QVERIFY(rowOf(state, QStringLiteral("/root/validations")).value("refreshing").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 5000);
        QVERIFY(state.hasFailures());
        // Validations answered; alerts failed; the work queue waits for both.
        QCOMPARE(rowOf(state, QStringLiteral("/root/validations")).value("count").toString(), QStringLiteral("5"));
        QVariantMap alerts = rowOf(state, QStringLiteral("/root/alerts"));
        QVERIFY(alerts.value("unavailable").toBool());
        QVERIFY(!alerts.value("refreshing").toBool());
        QCOMPARE(alerts.value("count").toString(), QString());
        QCOMPARE(alerts.value("retrySource").toString(), QStringLiteral("alerts"));
        QCOMPARE(rowOf(state, QStringLiteral("/root/work-queue")).value("retrySource").toString(), QStringLiteral("alerts"));
        // The slow source counts as failed, and its late answer is dropped.
        QVERIFY(rowOf(state, QStringLiteral("/root/entity-health")).value("unavailable").toBool());
        QCOMPARE(rowOf(state, QStringLiteral("/root/entity-health")).value("retrySource").toString(), QStringLiteral("health"));
        QTest::qWait(900); // past the slow answer
        QVERIFY(rowOf(state, QStringLiteral("/root/entity-health")).value("unavailable").toBool());
        // Counts as the service sent them, "—" for what is not a count.
        const QVariantMap cabines = rowOf(state, QStringLiteral("/root/agencies?type=cabine"));
        QCOMPARE(cabines.value("count").toString(), QStringLiteral("12"));
        QCOMPARE(cabines.value("countsText").toString(), QStringLiteral("Actifs 9 · En attente 3"));
        QVERIFY(rowOf(state, QStringLiteral("/root/agencies?type=agency")).value("unavailable").toBool());
        QCOMPARE(rowOf(state, QStringLiteral("/root/data-quality")).value("count").toString(), QStringLiteral("0"));
        QVERIFY(!rowOf(state, QStringLiteral("/root/settings")).value("hasIndicators").toBool());

        // The retry reloads only the failed source.
        f.service().on("GET", "/v1/root/alerts", FakeResponse::json(ok({{"total", 2}})));
        const int dashboards = f.service().countOf("GET", "/v1/root/dashboard");
        state.retry(QStringLiteral("alerts"));
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 5000);
        QCOMPARE(rowOf(state, QStringLiteral("/root/work-queue")).value("count").toString(), QStringLiteral("7"));
        QCOMPARE(f.service().countOf("GET", "/v1/root/dashboard"), dashboards);

        // A later manual refresh that fails keeps the last known count.
        f.service().on("GET", "/v1/root/validation-center", FakeResponse::json(500, {{"success", false}}));
        state.load();
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 5000);
        const QVariantMap validations = rowOf(state, QStringLiteral("/root/validations"));
        QCOMPARE(validations.value("count").toString(), QStringLiteral("5"));
        QVERIFY(validations.value("stale").toBool());
        QCOMPARE(validations.value("retrySource").toString(), QStringLiteral("validations"));
        // A background refresh that fails again changes nothing visible.
        QCoro::Task<void> silent = state.loadSources(QString(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!state.loading(), 5000);
        QCOMPARE(rowOf(state, QStringLiteral("/root/validations")).value("count").toString(), QStringLiteral("5"));

        // A new root session: search emptied, back to "Tout", nothing known,
        // and an answer still under way is dropped.
        state.setQuery(QStringLiteral("regles"));
        state.setCategory(QStringLiteral("Juridique"));
        f.service().on("GET", "/v1/root/dashboard",
                       FakeResponse::json(ok({{"stats", QJsonObject{{"users_total", 9}}}})).withDelay(200));
        state.retry(QStringLiteral("dashboard"));
        QSignalSpy cleared(&state, &RootModulesScreenState::searchCleared);
        f.holder->reset();
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(state.query(), QString());
        QCOMPARE(state.category(), QStringLiteral("Tout"));
        QVERIFY(!state.loading());
        QVERIFY(!state.hasFailures());
        QVERIFY(rowOf(state, QStringLiteral("/root/users")).value("unavailable").toBool());
        QTest::qWait(350); // past the answer of the old session
        QVERIFY(rowOf(state, QStringLiteral("/root/users")).value("unavailable").toBool());
        QVERIFY(!state.loading());
    }

    void drawn_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("query");
        QTest::newRow("light wide") << false << 1280 << QString();
        QTest::newRow("dark wide") << true << 1280 << QString();
        QTest::newRow("light narrow") << false << 480 << QString();
        QTest::newRow("dark narrow") << true << 480 << QString();
        QTest::newRow("dark nothing found") << true << 700 << QStringLiteral("zzz");
    }
    void drawn()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QString, query);
        if (!drawing_) {
            drawing_ = std::make_unique<RootAppFixture>();
            QVERIFY(drawing_->started);
            answerAll(drawing_->service());
            drawing_->service().on("GET", "/v1/root/alerts", FakeResponse::json(503, {{"success", false}}));
        }
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootModulesScreen.qml")),
                                        {{QStringLiteral("rootRole"), true}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootModulesScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY_WITH_TIMEOUT(!rowOf(*state, QStringLiteral("/root/users")).value("unavailable").toBool()
                                     && !state->loading(), 5000);
        state->setQuery(query);
        QVERIFY(harness.render(width, 1600));
        QML_VERIFY_NO_WARNINGS(harness);
        QCOMPARE(bool(QmlHarness::findNamed(page, QStringLiteral("root-tool-/root/settings"))), query.isEmpty());
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("root-tools-empty"))->isVisible(), !query.isEmpty());
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("root-tools-failures"))->isVisible(), true);
        if (query.isEmpty()) {
            // A tool without a screen opens nothing.
            QQuickItem *legal = QmlHarness::findNamed(page, QStringLiteral("root-tool-/root/legal"));
            QVERIFY(legal);
            QCOMPARE(legal->isEnabled(), ScreenCatalogue::opens(QStringLiteral("/root/legal")));
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("root-tool-/root/settings"))->isEnabled());
        }
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-modules-") + tag).isEmpty());
        state->setCategory(QStringLiteral("À traiter"));
        QVERIFY(harness.render(width, 1400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-modules-to-do-") + tag).isEmpty());
    }

    // A tool opens over the catalog (a push: back returns to the catalog
    // as it was left, its search and tab kept).
    void toolsOpenOverTheCatalog()
    {
        QVERIFY(drawing_);
        WidgetNavigator *navigator = WidgetNavigator::current();
        std::unique_ptr<WidgetNavigator> own;
        if (!navigator) {
            own = std::make_unique<WidgetNavigator>(nullptr);
            navigator = own.get();
        }
        QSignalSpy pushed(navigator, &WidgetNavigator::pushRequested);
        QSignalSpy went(navigator, &WidgetNavigator::goRequested);
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootModulesScreen.qml")),
                                        {{QStringLiteral("rootRole"), true}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootModulesScreenState *>();
        QVERIFY(state);
        state->setQuery(QStringLiteral("régl"));
        state->setCategory(QStringLiteral("Pilotage et réglages"));
        QVERIFY(harness.render(900, 1200));
        QQuickItem *tool = QmlHarness::findNamed(page, QStringLiteral("root-tool-/root/settings"));
        QVERIFY(tool);
        QVERIFY(QMetaObject::invokeMethod(tool, "clicked"));
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().first().toString(), QStringLiteral("/root/settings"));
        QCOMPARE(went.size(), 0);
        QCOMPARE(state->query(), QStringLiteral("régl"));
        QCOMPARE(state->category(), QStringLiteral("Pilotage et réglages"));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Where the sidebar's mark stands on each tool of the catalog (and on a
    // few locations with a query or under a tool).
    static QList<std::pair<QString, QString>> sidebarOwners()
    {
        QList<std::pair<QString, QString>> rows;
        for (const char *route :
             {"/root/personnel", "/root/airtime-catalog", "/root/airtime-listing", "/root/guide",
              "/root/company-treasury", "/root/bill-settlements", "/root/tirages", "/root/platform-statistics",
              "/root/appearance", "/root/statistics", "/root/legal", "/root/settings", "/root/agencies-pending",
              "/root/work-queue", "/root/validations", "/root/alerts", "/root/search", "/root/agencies?type=cabine",
              "/root/agencies?type=agency", "/root/tontines", "/root/votes", "/root/entities?tab=organisations",
              "/root/financial-account-register", "/root/account-tiers", "/root/entities?tab=institutions",
              "/root/partner-banks", "/root/agency-rules", "/root/business-rules", "/root/rule-simulator",
              "/root/entity-health", "/root/sensitive-approvals", "/root/document-center", "/root/data-quality",
              "/root/support", "/root/escrow-disputes", "/root/decision-history", "/root/downgrade-requests",
              "/root/modules", "/root/modules?q=banques", "/root/entity/organization/42"})
            rows.append({QString::fromLatin1(route), QStringLiteral("Outils")});
        for (const char *route : {"/root/users", "/root/admin-permissions", "/root/users/5a1c0d2e-0001"})
            rows.append({QString::fromLatin1(route), QStringLiteral("Utilisateurs")});
        for (const char *route :
             {"/root/revenue-account-management", "/root/revenue-accounts", "/root/enterprise-accounts",
              "/root/enterprise-accounts?tab=mandates", "/root/finance", "/root/zorvane-revenue",
              "/root/bank-reconciliation", "/root/accounting", "/root/cash-closures", "/root/receipt-proofs"})
            rows.append({QString::fromLatin1(route), QStringLiteral("Finance")});
        rows.append({QStringLiteral("/root/audit"), QStringLiteral("Audit")});
        rows.append({QStringLiteral("/root/audit?critical_change=7"), QStringLiteral("Audit")});
        rows.append({QStringLiteral("/root"), QStringLiteral("Accueil")});
        return rows;
    }

    // The sidebar marks the entry a tool belongs to, read from the location
    // as the router gives it (its query included), never the home.
    void sidebarMarksTheEntryOfEachTool_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("entry");
        for (const auto &[location, entry] : sidebarOwners())
            QTest::newRow(qPrintable(location)) << location << entry;
    }
    void sidebarMarksTheEntryOfEachTool()
    {
        QFETCH(QString, location);
        QFETCH(QString, entry);
        // Every entry of the sidebar, whether or not this test holds its
        // module's screens (the application leaves out those that open
        // nothing).
        NavigationShell::setRouteOpens({});
        const auto restore = qScopeGuard([] { NavigationShell::setRouteOpens(&ScreenCatalogue::opens); });
        NavigationShellInputs in;
        in.signedIn = true;
        in.userType = QStringLiteral("root");
        in.currentPath = location;
        in.windowWidth = 1280;
        const NavigationShellLayout layout = NavigationShell::compute(in);
        QVERIFY(layout.rootSpace);
        QVERIFY(layout.sidebarVisible);
        QCOMPARE(layout.destinations.at(layout.selectedIndex).label, entry);
    }

    // Every tool of the catalog has its row in the table above.
    void everyToolHasItsSidebarRow()
    {
        QStringList located;
        for (const auto &row : sidebarOwners())
            located.append(row.first);
        for (const Tool &tool : tools())
            QVERIFY2(located.contains(tool.route), qPrintable(tool.route));
    }
};

QTEST_MAIN(TestRootModules)
#include "tst_root_modules.moc"
