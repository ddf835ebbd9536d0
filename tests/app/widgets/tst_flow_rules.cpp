// The rules of the shared page frames: back fallbacks, responsive columns,
// section tab grids, the search field, the room for notices and the
// session watch of the contextual help.

#include "widgets/flow_rules.h"
#include "widgets/widget_navigator.h"

#include <QSignalSpy>
#include <QTest>

// Checks the pure layout and routing rules, then two small signal-emitting objects, by comparing
// their results with fixed expectations. Where a slot has a partner ending in _data, Qt Test runs
// the partner first to fill a table and then runs the slot once per row, with QFETCH reading the
// cells by column name. The other slots run once and walk through a fixed sequence of calls, so
// the order of their lines matters. No state is kept in the class: the navigator, the session
// watch and the spies are locals of the slot that uses them, so slots and rows do not affect one
// another.
class TestFlowRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fallbackRoutes_data()
    {
        // The column names and types here must match the QFETCH lines of the partner slot, which
        // look cells up by name at run time, so a rename on one side still compiles.
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("fallback");
        QTest::newRow("settings child") << "/settings/security" << "/settings";
        // A section's own page cannot fall back to itself: "/settings/security" goes up to
        // "/settings", but "/settings" goes on to "/profile".
        QTest::newRow("settings") << "/settings" << "/profile";
        QTest::newRow("kyc child") << "/kyc/documents" << "/profile";
        QTest::newRow("kyc") << "/kyc" << "/profile";
        // Guards against plain prefix matching: "/kycx" begins with "/kyc" but is another path
        // segment, so it gets the general "/dashboard" and not "/profile".
        QTest::newRow("kyc lookalike") << "/kycx" << "/dashboard";
        QTest::newRow("change pin") << "/change-pin" << "/profile";
        QTest::newRow("profile child") << "/profile/edit" << "/profile";
        QTest::newRow("bank ticket") << "/bank/tickets/7" << "/bank";
        QTest::newRow("root child") << "/root/users" << "/root";
        QTest::newRow("admin child") << "/admin/kyc" << "/admin";
        QTest::newRow("agency child") << "/agency/revenue" << "/agency";
        QTest::newRow("cabine child") << "/cabine/network" << "/cabine";
        QTest::newRow("organization") << "/organizations/3" << "/organizations";
        // These pages do not fall back to their own first segment; they share "/organizations"
        // with the organization pages.
        QTest::newRow("institution") << "/public-institutions/9" << "/organizations";
        QTest::newRow("institutions") << "/public-institutions" << "/organizations";
        QTest::newRow("locator") << "/agent-locator" << "/organizations";
        QTest::newRow("transfer") << "/transfer" << "/dashboard";
    }
    void fallbackRoutes()
    {
        QFETCH(QString, location);
        QFETCH(QString, fallback);
        QCOMPARE(FlowRules::fallbackRoute(location), fallback);
    }

    void backButtonAndNavigator()
    {
        // Depth alone does not decide: the two-segment "/bank/tickets" shows no button while the
        // one-segment "/transfer" does.
        QVERIFY(!FlowRules::showsBackButton(QStringLiteral("/bank/tickets")));
        QVERIFY(FlowRules::showsBackButton(QStringLiteral("/bank/tickets/T1")));
        QVERIFY(!FlowRules::showsBackButton(QStringLiteral("/dashboard")));
        QVERIFY(FlowRules::showsBackButton(QStringLiteral("/transfer")));

        WidgetNavigator nav(nullptr);
        QSignalSpy go(&nav, &WidgetNavigator::goRequested);
        QSignalSpy pop(&nav, &WidgetNavigator::popRequested);
        // Nothing can be popped yet, so back() requests the fallback route, here "/bank" for a
        // ticket page.
        nav.back(FlowRules::fallbackRoute(QStringLiteral("/bank/tickets/T1")));
        // takeFirst() also empties the spy, which lets the later go.count() of 0 prove that the
        // pop sent no route request as well.
        QCOMPARE(go.takeFirst().first().toString(), QStringLiteral("/bank"));
        nav.setCanPop(true);
        nav.back(QStringLiteral("/dashboard"));
        QCOMPARE(pop.count(), 1);
        QCOMPARE(go.count(), 0);

        // A page handed a value of its route keeps it all the way.
        QSignalSpy goWith(&nav, &WidgetNavigator::goWithRequested);
        QSignalSpy pushWith(&nav, &WidgetNavigator::pushWithRequested);
        nav.pushWith(QStringLiteral("/transfer"), QVariant(QStringLiteral("payload")));
        nav.goWith(QStringLiteral("/cabine/cash-deposit"), QVariant(7));
        QCOMPARE(pushWith.count(), 1);
        QCOMPARE(pushWith.first().at(1).toString(), QStringLiteral("payload"));
        QCOMPARE(goWith.first().at(0).toString(), QStringLiteral("/cabine/cash-deposit"));
        QCOMPARE(goWith.first().at(1).toInt(), 7);
        // The calls that carry a value use their own signals and must not emit the plain
        // goRequested too, or a listener to both would navigate twice.
        QCOMPARE(go.count(), 0);
    }

    void responsiveColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("minWidth");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<qreal>("textScale");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("columnWidth");
        // With the gap of 20 passed by the test, two columns need 2 * 300 + 20 = 620 and three
        // need 940, so 700 holds two of (700 - 20) / 2 = 340.
        QTest::newRow("two of 340") << 700.0 << 300.0 << 3 << 1.0 << 2 << 340.0;
        // The text scale widens the minimum to 300 * 1.3 = 390; two columns would then need 800,
        // so one takes the full 700.
        QTest::newRow("large text") << 700.0 << 300.0 << 3 << 1.3 << 1 << 700.0;
        QTest::newRow("small text ignored") << 700.0 << 300.0 << 3 << 0.8 << 2 << 340.0;
        QTest::newRow("capped") << 2000.0 << 300.0 << 3 << 1.0 << 3 << (2000.0 - 40.0) / 3;
        QTest::newRow("too narrow") << 100.0 << 300.0 << 3 << 1.0 << 1 << 100.0;
        // A negative width stands for no limit: the result is a single column of the scaled
        // minimum, 300 * 1.3 = 390.
        QTest::newRow("unbounded") << -1.0 << 300.0 << 3 << 1.3 << 1 << 390.0;
    }
    void responsiveColumns()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, minWidth);
        QFETCH(int, maxColumns);
        QFETCH(qreal, textScale);
        QFETCH(int, columns);
        QFETCH(qreal, columnWidth);
        const auto c = FlowRules::responsiveColumns(width, minWidth, maxColumns, 20, textScale);
        QCOMPARE(c.count, columns);
        QCOMPARE(c.width, columnWidth);
    }

    void adminGridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("textScale");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("tileWidth");
        // Tiles of at least 140 by three at most, 12 apart.
        QTest::newRow("three of 142") << 450.0 << 1.0 << 3 << 142.0;
        // Three tiles need 3 * 140 + 2 * 12 = 444, so 443 drops to two of (443 - 12) / 2 = 215.5.
        QTest::newRow("one short of three") << 443.0 << 1.0 << 2 << 215.5;
        QTest::newRow("capped at three") << 1200.0 << 1.0 << 3 << 392.0;
        QTest::newRow("scale 1.5") << 450.0 << 1.5 << 2 << 219.0;
        // At 1.8 the minimum is 252 and two tiles need 516, which fits in 530; an uncapped 3.0
        // would ask for 420 each and leave one column.
        QTest::newRow("scale kept at 1.8") << 530.0 << 3.0 << 2 << 259.0;
        QTest::newRow("scale below 1 counts 1") << 450.0 << 0.5 << 3 << 142.0;
        QTest::newRow("narrow") << 100.0 << 1.0 << 1 << 100.0;
    }
    void adminGridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, textScale);
        QFETCH(int, columns);
        QFETCH(qreal, tileWidth);
        const auto c = FlowRules::adminGridColumns(width, 140, 3, 12, textScale);
        QCOMPARE(c.count, columns);
        QCOMPARE(c.width, tileWidth);
    }

    void sectionTabGrid_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<qreal>("screen");
        QTest::addColumn<qreal>("longestWord");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("four in two rows") << 4 << 400.0 << 90.0 << 2 << 2;
        QTest::newRow("four in one row") << 4 << 400.0 << 70.0 << 4 << 1;
        // An odd count leaves the last row part empty: five tabs in two columns take three rows.
        QTest::newRow("five do not fit") << 5 << 400.0 << 90.0 << 2 << 3;
        QTest::newRow("single tab") << 1 << 400.0 << 50.0 << 1 << 1;
        QTest::newRow("six in threes") << 6 << 400.0 << 100.0 << 3 << 2;
        QTest::newRow("wide screen capped at 720") << 4 << 2000.0 << 160.0 << 4 << 1;
    }
    void sectionTabGrid()
    {
        QFETCH(int, tabs);
        QFETCH(qreal, screen);
        QFETCH(qreal, longestWord);
        QFETCH(int, columns);
        QFETCH(int, rows);
        // The callback stands in for text measurement and gives every label a height of 17, which
        // stays under the minimum row height, so 44 is expected whatever the grid.
        const auto grid = FlowRules::sectionTabGrid(tabs, screen, longestWord, [](int, qreal) { return 17.0; });
        QCOMPARE(grid.columns, columns);
        QCOMPARE(grid.rows, rows);
        QCOMPARE(grid.rowHeight, 44.0);
    }

    void sectionTabRowHeightFollowsTheTallestLabel()
    {
        QList<qreal> widths;
        const auto grid = FlowRules::sectionTabGrid(4, 400, 90, [&widths](int i, qreal width) -> qreal {
            widths.append(width);
            return i == 2 ? 50.4 : 16.8;
        });
        // The label must be measured once per tab, at the same text width of 168 for all four.
        QCOMPARE(widths, QList<qreal>(4, 168.0));
        // One tall label sets the height for the whole grid: 50.4 plus 24 of padding gives 74.4.
        QCOMPARE(grid.rowHeight, 74.4);
    }

    void searchSubmission_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("whileSearching");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("idle") << true << false << false << true;
        QTest::newRow("searching") << true << true << false << false;
        // The third flag lifts only the block of a running search; the "disabled" row shows that
        // it cannot override a disabled field.
        QTest::newRow("searching allowed") << true << true << true << true;
        QTest::newRow("disabled") << false << false << true << false;
    }
    void searchSubmission()
    {
        QFETCH(bool, enabled);
        QFETCH(bool, searching);
        QFETCH(bool, whileSearching);
        QFETCH(bool, allowed);
        QCOMPARE(FlowRules::canSubmitSearch(enabled, searching, whileSearching), allowed);
    }

    void feedbackRoom_data()
    {
        QTest::addColumn<qreal>("height");
        QTest::addColumn<qreal>("header");
        QTest::addColumn<bool>("follow");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<int>("capacity");
        // A share of 0.46 of the 84 left after 16 would be 38.64, so the minimum of 64 applies,
        // enough for one card.
        QTest::newRow("100 without header") << 100.0 << 0.0 << false << 64.0 << 1;
        QTest::newRow("header ignored") << 100.0 << 50.0 << false << 64.0 << 1;
        // Once the header counts, only 100 - 16 - 50 = 34 is left; the room cannot exceed that, so
        // the minimum of 64 gives way and no card fits.
        QTest::newRow("header counted") << 100.0 << 50.0 << true << 34.0 << 0;
        QTest::newRow("one fits") << 16.0 + 135.0 / 0.46 << 0.0 << false << 135.0 << 1;
        // Two cards of 64 with 8 between them need exactly 136, so this row and the one before it,
        // at 135, pin both sides of the step.
        QTest::newRow("two fit") << 16.0 + 136.0 / 0.46 << 0.0 << false << 136.0 << 2;
        QTest::newRow("capped at 300") << 2000.0 << 72.0 << true << 300.0 << 2;
        QTest::newRow("no room") << 10.0 << 0.0 << false << 0.0 << 0;
    }
    void feedbackRoom()
    {
        QFETCH(qreal, height);
        QFETCH(qreal, header);
        QFETCH(bool, follow);
        QFETCH(qreal, room);
        QFETCH(int, capacity);
        const auto r = FlowRules::feedbackRoom(height, header, follow);
        // Some heights come from a division by 0.46, so the room is compared within 1e-6; an
        // absolute tolerance also suits the row that expects 0, where a relative one would not.
        QVERIFY2(qAbs(r.room - room) < 1e-6, qPrintable(QString::number(r.room)));
        QCOMPARE(r.capacity, capacity);
        QCOMPARE(FlowRules::feedbackCardMaxHeight(136, 2), 64.0);
    }

    void sessionWatchExpiresOnce()
    {
        SessionWatch watch;
        QSignalSpy expired(&watch, &SessionWatch::expired);
        // The first identity only sets the baseline, and repeating it is no change, so nothing has
        // expired yet.
        watch.setIdentity(QStringLiteral("u1|individual|true|false|acc1|3|1"));
        watch.setIdentity(QStringLiteral("u1|individual|true|false|acc1|3|1"));
        QCOMPARE(expired.count(), 0);
        watch.setIdentity(QStringLiteral("u1|individual|true|false|acc2|3|1"));
        watch.setIdentity(QStringLiteral("u1|individual|true|false|acc3|3|1"));
        // Going back to the first identity does not revive the watch: expiry is final, and the
        // changes after the first one emit nothing more.
        watch.setIdentity(QStringLiteral("u1|individual|true|false|acc1|3|1"));
        QCOMPARE(expired.count(), 1);
        QVERIFY(watch.hasExpired());
        QVERIFY(FlowRules::isBlank(QStringLiteral("  \n ")));
        QVERIFY(!FlowRules::isBlank(QStringLiteral(" a ")));
    }
};

// Runs on a QCoreApplication without a GUI, so a slot that creates a QWidget would abort. The moc
// include has to follow the class, since Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestFlowRules)
#include "tst_flow_rules.moc"
