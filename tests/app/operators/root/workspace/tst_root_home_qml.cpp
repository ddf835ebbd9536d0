// The root home over the fake wallet service, offscreen in light and dark,
// wide and narrow: the status band through a first load, a failed first
// load and a failed later refresh (the last data kept), counters shown as
// received or "Indisponible", the ten latest operations, the hub's fixed
// links (a tool without a screen greyed, never opening a missing page), and
// a new root session returning to the first tab.

#include "root_app_fixture.h"

#include "operators/root/workspace/root_dashboard_screen_state.h"
#include "operators/root/workspace/root_home_hub.h"
#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"
#include "support/qml_tab_walk.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Builds a successful dashboard body with the asked number of operations. Callers pass 12 to go
// past the ten rows kept and 3 to stay under them. Only rows 0, 1 and 3 name somebody; row 2 and
// those from 4 on carry no user at all.
QJsonObject dashboardAnswer(int operations)
{
    QJsonArray recent;
    for (int i = 0; i < operations; ++i) {
        // Even rows are in USD and odd ones in CDF; the amount is a string, so the reader has to
        // format it from text.
        QJsonObject op{{"operation_type", "transfer"}, {"amount", "24990.5"}, {"currency", i % 2 ? "CDF" : "USD"}};
        if (i == 0)
            op.insert("user_email", "bintou@demo.zorvane.cd");
        if (i == 1)
            op.insert("user_phone", "+243810000002");
        // This row holds both a name and an email, so the title shows which of the two wins.
        if (i == 3) {
            op.insert("user_name", "Amani Kabila");
            op.insert("user_email", "amani@demo.zorvane.cd");
        }
        recent << op;
    }
    // The stats leave out users_banned on purpose: its tile, the second, must read "Indisponible",
    // while agencies_active at 0 is a real count.
    return {{"success", true},
            {"stats", QJsonObject{{"users_total", 9}, {"agencies_active", 0}, {"transactions_total", "120"}}},
            {"recent_operations", recent},
            {"daily_activity", QJsonObject{{"from", "2026-12-01"}, {"to", "2026-12-17"}, {"timezone", "UTC"},
                                           {"rows", QJsonArray{
                                                QJsonObject{{"date", "2026-12-02"}, {"currency", "USD"}, {"volume", "120.5"},
                                                            {"fees", "1.2"}, {"operations", 3}},
                                                QJsonObject{{"date", "2026-12-09"}, {"currency", "USD"}, {"volume", "80"},
                                                            {"fees", "0.8"}, {"operations", 2}},
                                                QJsonObject{{"date", "2026-12-05"}, {"currency", "CDF"}, {"volume", "250000"},
                                                            {"fees", "2500"}, {"operations", 1}}}}}}};
}

// Reads one key from each row as text. A row without the key gives an empty string rather than
// being skipped, so positions in the result match those in the rows.
QStringList values(const QVariantList &rows, const char *key)
{
    QStringList out;
    for (const QVariant &row : rows)
        out << row.toMap().value(QLatin1String(key)).toString();
    return out;
}

} // namespace

// The first two tests call the RootHomeHub functions directly, with no page or service; screen()
// then follows the same data through the QML page.
class TestRootHomeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other tests, so what goes through QStandardPaths lands in the
    // test locations, not in the user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void hubLinks()
    {
        using namespace RootHomeHub;
        QCOMPARE(tabTitles().size(), 8);
        QCOMPARE(sectionLinks(QStringLiteral("Contrôles et audit")).size(), 3);
        QCOMPARE(sectionLinks(QStringLiteral("Pilotage et réglages")).size(), 5);
        bool treasury = false;
        // Titles 0 to 5 double as section names and must each have links; the last two tabs are
        // left out of this check.
        for (const QString &section : tabTitles().mid(0, 6)) {
            const QVariantList links = sectionLinks(section);
            QVERIFY2(!links.isEmpty(), qPrintable(section));
            for (const QVariant &entry : links) {
                const QVariantMap link = entry.toMap();
                const QString route = link.value(QStringLiteral("route")).toString();
                // Available exactly when the route opens a screen.
                QCOMPARE(link.value(QStringLiteral("available")).toBool(), ScreenCatalogue::opens(route));
                // The flag is kept across sections, so the treasury link may sit in any of the
                // six, but its label and route must match on the same link.
                treasury = treasury || (link.value(QStringLiteral("label")).toString() == u"Trésorerie Zorvane" && route == u"/root/company-treasury");
            }
        }
        QVERIFY(treasury);
        QVERIFY(ScreenCatalogue::opens(QStringLiteral("/root")));
    }

    void readingTheAnswer()
    {
        using namespace RootHomeHub;
        // One tile for each kind of value: a number, a null, a zero and a count sent as digits.
        // Only the null may become "Indisponible".
        const QVariantList tiles = statisticTiles(QVariantMap{{"users_total", 9}, {"users_banned", QVariant::fromValue(nullptr)},
                                                              {"agencies_active", 0}, {"transactions_total", "120"}});
        QCOMPARE(values(tiles, "value"),
                 (QStringList{QStringLiteral("9"), QStringLiteral("Indisponible"), QStringLiteral("0"), QStringLiteral("120")}));
        // An empty answer still gives four tiles, so the layout does not depend on what was
        // received.
        QCOMPARE(values(statisticTiles({}), "value"), QStringList(4, QStringLiteral("Indisponible")));

        const QVariantList recent = recentOperations(dashboardAnswer(12).toVariantMap().value("recent_operations").toList());
        QCOMPARE(recent.size(), 10);
        const QStringList titles = values(recent, "title");
        QVERIFY2(titles.at(0).endsWith(QStringLiteral(" - bintou@demo.zorvane.cd")), qPrintable(titles.at(0)));
        QVERIFY(titles.at(1).endsWith(QStringLiteral(" - +243810000002")));
        // Without anyone the row names the kind alone, never a bare dash;
        // a name wins over the email.
        QCOMPARE(titles.at(2), QStringLiteral("Transfert"));
        QCOMPARE(titles.at(3), QStringLiteral("Transfert - Amani Kabila"));
        QVERIFY(!titles.join(u'\n').contains(QStringLiteral(" -\n")));
        // The raw operation type must not reach the reader. The search is case sensitive, so
        // "Transfert" does not trip it.
        QVERIFY(!titles.join(u'\n').contains(QStringLiteral("transfer")));
        // "24990.5" must come out with a comma and two decimals. The narrow, no-break and plain
        // spaces are stripped first, so the check does not depend on which one groups the digits.
        QCOMPARE(QString(values(recent, "amount").at(0)).remove(QChar(0x202F)).remove(QChar(0xA0)).remove(u' '),
                 QStringLiteral("24990,50USD"));
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // One page and one state live through all the steps, so their order matters: the same 503
    // gives "unavailable" before any data has arrived and "stale" after a success.
    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        f.session.service.on("GET", "/v1/root/security/critical-changes", FakeResponse::json({{"success", true}, {"items", QJsonArray{}}}));
        // The first load fails.
        f.session.service.on("GET", "/v1/root/dashboard", FakeResponse::json(503, {{"success", false}, {"error", "Indisponible"}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // No load() is called before the band is awaited, so the failing answer has to be
        // registered before the page is created.
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootDashboardScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<RootDashboardScreenState *>();
        QVERIFY(state);
        // The answer arrives through the event loop, so this line waits for the band; the plain
        // comparisons after it rely on that wait.
        QTRY_COMPARE(state->band(), QStringLiteral("unavailable"));
        QCOMPARE(state->bandText(), QStringLiteral("Indicateurs indisponibles"));
        QCOMPARE(state->recentEmptyText(), QStringLiteral("Activité indisponible"));
        QVERIFY(harness.render(1280, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-home-unavailable") + suffix).isEmpty());

        // The retry succeeds.
        f.session.service.on("GET", "/v1/root/dashboard", FakeResponse::json(dashboardAnswer(12)));
        state->load();
        QTRY_COMPARE(state->band(), QStringLiteral("none"));
        QCOMPARE(state->recent().size(), 10);
        // Index 1 is the users_banned tile, which dashboardAnswer() never fills.
        QCOMPARE(values(state->statistics(), "value").at(1), QStringLiteral("Indisponible"));
        for (int tab = 0; tab < 8; ++tab) {
            state->setCurrentTab(tab);
            QVERIFY(harness.render(tab == 7 ? 480 : 1280, 900));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("root-home-tab-%1").arg(tab) + suffix).isEmpty());
        }
        // A short tab after the statistics is as tall as what it shows: no
        // empty band is left of the taller tab seen before it.
        const int operations = int(RootHomeHub::tabTitles().indexOf(QStringLiteral("Opérations et services")));
        // Tab 6 is shown again at each width, because a leftover height can only appear when
        // leaving a taller tab.
        for (const int width : {1280, 480}) {
            state->setCurrentTab(6);
            QVERIFY(harness.render(width, 900));
            state->setCurrentTab(operations);
            QVERIFY(harness.render(width, 900));
            QQuickItem *pages = QmlHarness::findNamed(page, QStringLiteral("root-home-pages"));
            QVERIFY(pages);
            // The height its own content asks for.
            qreal bottom = 0;
            // Takes the lowest edge of the visible content, from implicitHeight rather than
            // height, since the latter could already be stretched. A tab at y 0 asking for 640
            // gives 640.
            for (QQuickItem *tab : pages->childItems()) {
                auto *shown = tab->isVisible() ? tab->property("item").value<QQuickItem *>() : nullptr;
                if (shown)
                    bottom = std::max(bottom, tab->y() + shown->implicitHeight());
            }
            // Without a visible item bottom stays 0, and a collapsed page area would then match
            // it; this keeps the next comparison meaningful.
            QVERIFY(bottom > 100);
            QVERIFY2(qAbs(pages->height() - bottom) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(pages->height()).arg(bottom)));
        }
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-home-operations-after-statistics") + suffix).isEmpty());
        state->setCurrentTab(7);
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-home-narrow") + suffix).isEmpty());
        // Tab goes round the page's controls, never to a container of theirs.
        harness.window().requestActivate();
        // Activation is asynchronous, and key focus needs an active window, so the walk waits for
        // it.
        QTRY_VERIFY(harness.window().isActive());
        {
            const QList<QQuickItem *> stops = tabWalk(harness.window(), 120);
            QVERIFY2(!stops.isEmpty(), "no Tab stop");
            for (QQuickItem *stop : stops)
                QVERIFY2(!isContainerStop(stop), qPrintable(tabStopNames(stops)));
            // Every section tab is a stop of the narrow strip, in its order,
            // those scrolled out of sight included.
            QStringList tabs;
            for (QQuickItem *stop : stops) {
                if (stop->objectName().startsWith(u"root-home-tab-"))
                    tabs << stop->objectName();
            }
            QStringList all;
            for (int tab = 0; tab < 8; ++tab)
                all << QStringLiteral("root-home-tab-%1").arg(tab);
            // The lists are compared in order, so a tab missing, repeated or out of place fails.
            QCOMPARE(tabs, all);
        }
        // The arrows move between the tabs and bring the one reached into
        // view; Space opens it.
        {
            QQuickItem *first = QmlHarness::findNamed(page, QStringLiteral("root-home-tab-0"));
            QVERIFY(first);
            first->forceActiveFocus(Qt::TabFocusReason);
            QQuickItem *strip = first->parentItem();
            // Climbs to the nearest flickable ancestor, by class name because QQuickFlickable is a
            // private Qt type. It ends on null if there is none.
            while (strip && !strip->inherits("QQuickFlickable"))
                strip = strip->parentItem();
            QVERIFY(strip);
            for (int tab = 1; tab < 8; ++tab) {
                QTest::keyClick(&harness.window(), Qt::Key_Right);
                QQuickItem *focused = harness.window().activeFocusItem();
                QCOMPARE(focused ? focused->objectName() : QString(), QStringLiteral("root-home-tab-%1").arg(tab));
                // The tab's left edge in the strip's coordinates, with one pixel of tolerance on
                // both sides. In a strip 480 wide, a tab 100 wide passes at x 381 and fails at
                // 382.
                const qreal x = focused->mapToItem(strip, QPointF()).x();
                QVERIFY2(x >= -1 && x + focused->width() <= strip->width() + 1, qPrintable(QString::number(x)));
            }
            QTest::keyClick(&harness.window(), Qt::Key_Left);
            QCOMPARE(harness.window().activeFocusItem()->objectName(), QStringLiteral("root-home-tab-6"));
            QTest::keyClick(&harness.window(), Qt::Key_Space);
            // Tab 7 was the open one before the arrows were used, so the wait for 6 shows that the
            // focused tab was really opened.
            QTRY_COMPARE(state->currentTab(), 6);
        }

        // A later refresh fails: the last data stays under "Derniers indicateurs connus".
        f.session.service.on("GET", "/v1/root/dashboard", FakeResponse::json(503, {{"success", false}, {"error", "Indisponible"}}));
        state->load();
        QTRY_COMPARE(state->band(), QStringLiteral("stale"));
        QCOMPARE(state->bandText(), QStringLiteral("Derniers indicateurs connus"));
        QCOMPARE(state->recent().size(), 10);

        // A new root session returns to the first tab and loads its own dashboard.
        state->setCurrentTab(2);
        // Three rows tell the new session's data from the ten kept earlier. The answer is
        // registered before the reset, which starts the load by itself.
        f.session.service.on("GET", "/v1/root/dashboard", FakeResponse::json(dashboardAnswer(3)));
        const int loads = f.session.service.countOf("GET", "/v1/root/dashboard");
        f.holder->reset();
        // Checked without waiting: the tab, the epoch and the list must already be reset when
        // reset() returns, before the new answer arrives.
        QCOMPARE(state->currentTab(), 0);
        QCOMPARE(state->epoch(), f.holder->sessionEpoch());
        QVERIFY(state->recent().isEmpty());
        QTRY_COMPARE(state->recent().size(), 3);
        // Exactly one request more: the reset must neither skip the load nor start it twice.
        QCOMPARE(f.session.service.countOf("GET", "/v1/root/dashboard"), loads + 1);
        QVERIFY(harness.render(1280, 800));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its slots to be found.
QTEST_MAIN(TestRootHomeQml)
#include "tst_root_home_qml.moc"
