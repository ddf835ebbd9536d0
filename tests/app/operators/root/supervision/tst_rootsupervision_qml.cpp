// The supervision pages offscreen in light and dark, 1280 and 480 wide,
// with no QML warning and with screenshots: the statistics with their
// charts, the root statistics with a failed source, the draw games, the
// tontines with their detail and report sheets, and the disputes board
// with its dialog and the PIN dialog of a decision whose answer is lost,
// and of a decision the service holds, told held and never applied.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "client/outcomes/write_outcome.h"
#include "foundation/auth/pin_dialog_state.h"
#include "operators/root/supervision/root_escrow_disputes_screen_state.h"
#include "operators/root/supervision/root_platform_statistics_screen_state.h"
#include "operators/root/supervision/root_tontines_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Four USD rows on 10, 12, 14 and 16 December, then two CDF rows. The days in between are left
// out, so the series reaches the page with gaps, and the two currencies have to be kept apart by
// whoever draws them.
QJsonArray activityRows()
{
    QJsonArray rows;
    // The peak of 2400.25 fixes the axis labels that screens() compares with the USD chart; change
    // it and those labels change too. The last volume is a plain zero, a day with operations but
    // no amount.
    const char *volumes[] = {"1200.5", "800", "2400.25", "0"};
    // For i from 0 to 3 the day is 10 + 2 * i, so 10 to 16: two digits each time, which keeps the
    // date valid without padding. The operations run from 3 to 6.
    for (int i = 0; i < 4; ++i)
        rows.append(QJsonObject{{"date", QStringLiteral("2026-12-%1T00:00:00Z").arg(10 + 2 * i)}, {"currency", "USD"},
                                {"volume", volumes[i]}, {"fees", "2.5"}, {"operations", 3 + i}});
    // Same day as the second USD row: rows are told apart by date and currency together, not by
    // date alone.
    rows.append(QJsonObject{{"date", "2026-12-12T00:00:00Z"}, {"currency", "CDF"}, {"volume", "250000"}, {"fees", "500"}, {"operations", 2}});
    // "01.5" has a leading zero, the one amount in these rows not written in plain decimal form.
    // With these rows screens() expects the activity tab to show its incomplete notice.
    rows.append(QJsonObject{{"date", "2026-12-13T00:00:00Z"}, {"currency", "CDF"}, {"volume", "01.5"}, {"fees", "0"}, {"operations", 1}});
    return rows;
}

// A whole statistics answer whose period key repeats the one asked for, so the page gets an answer
// that matches its own request whichever period it asks.
QJsonObject fullStatistics(const QString &period)
{
    // The figures agree where they describe the same thing, so a page that cross-checks them finds
    // no contradiction: 940 + 344 = 1284 people, 120 + 11 = 131 transactions, 100 + 20 = 120
    // completed operations, 97000 + 1000 = 98000 held in USD, 3 + 11 = 14 users online. Some
    // entries are left partial on purpose of coverage: the android version row has no version or
    // build, and the cards entry of the catalogue is unavailable and has no metrics.
    return {{"success", true},
            {"generated_at", "2026-12-17T13:40:00Z"},
            {"period", QJsonObject{{"key", period}}},
            {"people", QJsonObject{{"total", 1284}, {"active", 1201}, {"banned", 12}, {"disabled", 3}, {"financial_actors_ever", 940},
                                   {"never_transacted", 344}, {"financial_actors_in_period", 87}, {"registered_in_period", 5},
                                   {"by_role", QJsonObject{{"client", 1200}, {"root", 2}, {"agency_admin", 14}}}}},
            {"transactions", QJsonObject{{"total", 131}, {"by_status", QJsonObject{{"completed", 120}, {"failed", 11}}},
                                         {"by_type", QJsonObject{{"transfer", 90}, {"cash_point_payout", 30}}},
                                         {"completed", QJsonArray{QJsonObject{{"currency", "USD"}, {"operations", 100}, {"volume", "15230.5000"}, {"gross_fees", "152.3000"}},
                                                                  QJsonObject{{"currency", "CDF"}, {"operations", 20}, {"volume", "2500000.0000"}, {"gross_fees", "25000.0000"}}}}}},
            {"funds", QJsonObject{{"captured_at", "2026-12-17T13:40:00Z"},
                                  {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "98000.0000"}, {"available", "97000"}, {"held", "1000"}, {"accounts", 1250}}}}}},
            {"telemetry", QJsonObject{{"instrumentation_started_at", "2026-01-01T00:00:00Z"}, {"app_online", 14}, {"site_online", 3},
                                      {"downloads", QJsonObject{{"android", 420}, {"windows", 85}}},
                                      {"period", QJsonObject{{"downloads_android", 4}, {"downloads_windows", 1}, {"app_opens", 66}, {"site_visits", 40}}},
                                      {"app_versions_online", QJsonArray{QJsonObject{{"platform", "windows"}, {"app_version", "2.4.0"}, {"app_build", 57}, {"users", 3}},
                                                                         QJsonObject{{"platform", "android"}, {"users", 11}}}}}},
            {"activity", QJsonObject{{"rows", activityRows()}}},
            {"catalog", QJsonArray{QJsonObject{{"key", "tontines"}, {"label", "Tontines"}, {"available", true},
                                               {"metrics", QJsonObject{{"total", 3}, {"by_state", QJsonObject{{"open", 2}, {"closed", 1}}}}}},
                                   QJsonObject{{"key", "cards"}, {"label", "Cartes"}, {"available", false}}}}};
}

// Registers the answers the four pages read. Call it before a page is loaded, because the pages
// start reading on their own. A test can register another answer for one of these routes
// afterwards, as disputeDecisionHeld() does for the decision.
void serve(RootAppFixture &app)
{
    FakeWalletService &s = app.service();
    // A handler rather than a fixed answer, because the body depends on the period in the
    // request's query.
    s.on("GET", "/v1/root/platform-statistics", [](const RecordedRequest &request) {
        return FakeResponse::json(fullStatistics(request.query().queryItemValue(QStringLiteral("period"))));
    });
    // The totals repeat those of fullStatistics(): 1284 users, 1201 active, 12 banned, 131
    // transactions and the same volumes per currency, here with fewer decimals.
    s.on("GET", "/v1/root/dashboard",
         FakeResponse::json({{"success", true},
                             {"stats", QJsonObject{{"users_total", 1284}, {"users_active", 1201}, {"users_banned", 12}, {"banks_active", 3},
                                                   {"agencies_active", 14}, {"transactions_total", 131},
                                                   {"volumes", QJsonArray{QJsonObject{{"currency", "USD"}, {"volume", "15230.5"}, {"fees", "152.3"}},
                                                                          QJsonObject{{"currency", "CDF"}, {"volume", "2500000"}, {"fees", "25000"}}}}}}}));
    // The one source that fails for the root statistics page. The dashboard above still answers,
    // so the page must show its figures and the source error together.
    s.on("GET", "/v1/root/entities", FakeResponse::json(503, {{"success", false}, {"error", "Registre indisponible"}}));
    // The first game has every field the second one lacks: status, account number, tokens sold and
    // participants. The card of g2 must therefore be drawn without them and without a QML warning.
    s.on("GET", "/v1/root/tirages",
         FakeResponse::json({{"games", QJsonArray{QJsonObject{{"game_id", "g1"}, {"title", "Grand tirage du Fleuve"}, {"status", "open"}, {"currency", "USD"},
                                                             {"zorvane_account_number", "243900000000101"}, {"total_collected", "255"},
                                                             {"max_collected_amount", "1000"}, {"prize_amount", "250"}, {"bubble_count", 500},
                                                             {"tokens_sold", 5}, {"participants_count", 2}},
                                                 QJsonObject{{"game_id", "g2"}, {"title", "Tirage de la rentrée"}, {"currency", "CDF"},
                                                             {"total_collected", "0"}, {"max_collected_amount", "4000000"}, {"prize_amount", "500000"},
                                                             {"bubble_count", 2000}}}}}));
    // t1 is active and visible, t2 is hidden, watchlisted and has no status, which gives the two
    // states the list can show side by side. The stats count the same two rows: total 2, active 1,
    // hidden 1.
    s.on("GET", "/v1/root/tontines",
         FakeResponse::json({{"tontines", QJsonArray{QJsonObject{{"tontine_id", "t1"}, {"name", "Likilimba Matonge"}, {"type_label", "Rotative"},
                                                                 {"status", "active"}, {"root_visibility", "visible"}, {"root_status", "normal"},
                                                                 {"member_count", 2}, {"pool_balance", "25.0000"}, {"currency", "USD"}},
                                                     QJsonObject{{"tontine_id", "t2"}, {"name", "Épargne scolaire Kalala"}, {"type_label", "Scolaire"},
                                                                 {"root_visibility", "hidden"}, {"root_status", "watchlisted"},
                                                                 {"member_count", 1}, {"pool_balance", "150000"}, {"currency", "CDF"}}}},
                             {"types", QJsonArray{QJsonObject{{"key", "rotating"}, {"label", "Rotative"}}}},
                             {"stats", QJsonObject{{"total", 2}, {"active", 1}, {"hidden", 1}, {"blocked", 0}}}}));
    // Only t1 has a detail answer, so openDetail() must be called with that id. Its cycle has
    // collected 25 of 50, the same 25 as the pool balance, and the empty requests list exercises a
    // section with nothing in it.
    s.on("GET", "/v1/root/tontines/t1",
         FakeResponse::json({{"tontine", QJsonObject{{"tontine_id", "t1"}, {"name", "Likilimba Matonge"}, {"type_label", "Rotative"},
                                                     {"member_count", 2}, {"pool_balance", "25"}, {"currency", "USD"}}},
                             {"members", QJsonArray{QJsonObject{{"display_name", "Amani Mukendi"}, {"role", "owner"}, {"status", "active"}}}},
                             {"requests", QJsonArray{}},
                             {"cycles", QJsonArray{QJsonObject{{"cycle_number", 1}, {"status", "collecting"}, {"collected_amount", "25"}, {"expected_amount", "50"}}}}}));
    // One answer carries both forms of the report, the CSV as text and the PDF in base64; the test
    // later requires reportHasPdf() on it.
    s.on("GET", "/v1/root/tontines/export",
         FakeResponse::json({{"filename", "tontines.csv"}, {"csv", "tontine_id,nom\nt1,Likilimba Matonge\n"},
                             {"pdf_filename", "tontines.pdf"}, {"pdf_base64", "JVBERi0xLjQK"}}));
    // e1 already carries a proposal, with its review id, outcome, reason and proposer root-2, so
    // it can be approved. e2 has none of these and shows the card of a dispute nobody has ruled
    // on.
    s.on("GET", "/v1/root/escrow-disputes",
         FakeResponse::json({{"success", true}, {"offset", 0}, {"has_more", false},
                             {"disputes", QJsonArray{QJsonObject{{"escrow_id", "e1"}, {"reference", "SEQ-000101"}, {"title", "Machine à coudre Singer"},
                                                                 {"amount", "80.0000"}, {"currency", "USD"}, {"payer_name", "Amani Mukendi"},
                                                                 {"beneficiary_name", "Bintou Kasongo"}, {"beneficiary_confirmed_at", "2026-12-10T10:00:00Z"},
                                                                 {"conditions_text", "Machine révisée, livrée avec sa pédale."},
                                                                 {"dispute_reason", "La machine ne coud pas."}, {"review_id", "rv"},
                                                                 {"outcome", "released"}, {"reason", "Un réglage, pas une panne."},
                                                                 {"evidence_reference", "DOS-2026-0412"}, {"proposed_by", "root-2"}, {"participant", false}},
                                                     QJsonObject{{"escrow_id", "e2"}, {"reference", "SEQ-000102"}, {"title", "Livraisons de la semaine"},
                                                                 {"amount", "35000.0000"}, {"currency", "CDF"}, {"payer_name", "Bintou Kasongo"},
                                                                 {"beneficiary_name", "Amani Mukendi"}, {"participant", false}}}}}));
    // The request is received and counted, but its answer never reaches the client. That is the
    // uncertain case: the page cannot know whether the decision was applied.
    s.on("POST", "/v1/root/escrow-disputes/e1/decision", FakeResponse::dropped());
}

// Renders at the row's width and saves under the row's suffix, for example
// "root-tirages-dark-480", so the rows do not overwrite each other's pictures. It holds the
// harness by reference and must not outlive it.
struct Shot {
    QmlHarness &harness;
    QString suffix;
    int width;
    // Gives its result back instead of checking it: QVERIFY returns from the function it stands
    // in, so only the test function itself can stop the test on a failure.
    bool take(const QString &name, int height = 1400)
    {
        // Rendering comes first, as the picture has to show the page at this size; if it fails
        // nothing is saved.
        if (!harness.render(width, height))
            return false;
        // An empty path means that the picture was not written.
        return !harness.saveScreenshot(name + suffix).isEmpty();
    }
};

} // namespace

// screens() walks through the pages in one go for each theme and width, while
// disputeDecisionHeld() looks only at what the disputes page says after a decision. Each data row
// builds its own app and harness, so no session, route or count passes from one row to the next.
class TestRootSupervisionQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the QStandardPaths locations to separate test directories, so a run neither
    // reads nor changes the user's own files there. It has to be set before an app is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Supplies the "dark" and "width" columns that screens() fetches; the names and types must
    // match.
    void screens_data() { addThemeAndWidthRows(); }
    // Loads the pages one after the other in a single harness, waits for the data of each, takes
    // the pictures and checks the QML warnings before clearing. The disputes page comes last
    // because the session is locked at its end, after which no page could read anything.
    void screens()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        const QString suffix = QString::fromLatin1(dark ? "-dark-" : "-light-") + QString::number(width);
        // Declared before the harness, so it is destroyed after it: the pages and their engine go
        // first, the app they work with last.
        RootAppFixture app;
        QVERIFY(app.started);
        serve(app);
        QmlHarness harness;
        // The theme belongs to the engine, and is set before the first load so that a page is
        // never built in the wrong mode.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        Shot shot{harness, suffix, width};

        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootSupervision/RootPlatformStatisticsScreen.qml")));
        // A page that fails to load comes back null, and the collected QML warnings are then the
        // failure text.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The state object behind the page lets the test drive it without clicks. It is used only
        // until the harness is cleared.
        auto *statistics = page->property("screenState").value<RootPlatformStatisticsScreenState *>();
        // The answer arrives through the event loop, which QTRY_VERIFY keeps running while it
        // waits; a plain QVERIFY would look too early.
        QTRY_VERIFY(statistics->hasSnapshot());
        QVERIFY(shot.take(QStringLiteral("platform-statistics-overview")));
        QML_VERIFY_NO_WARNINGS(harness);
        // Tab 0 is the overview already pictured, so the loop starts at 1.
        for (int tab = 1; tab <= 4; ++tab) {
            statistics->selectTab(tab);
            // Gives the event loop time to build the tab before its items are looked up.
            QTest::qWait(30);
            if (tab == 1) {
                QQuickItem *chart = QmlHarness::findNamed(page, QStringLiteral("platform-chart-USD"));
                QVERIFY(chart);
                // The peak of 2400.25 reads "2,4 k", its half of 1200.125 reads "1,2 k", and the
                // axis ends at 0. The labels use a decimal comma and a no-break space (U+00A0), so
                // an ordinary space would not compare equal.
                QCOMPARE(chart->property("axisLabels").toStringList(), (QStringList{QStringLiteral("2,4\u00A0k"), QStringLiteral("1,2\u00A0k"), QStringLiteral("0")}));
                QVERIFY(QmlHarness::findNamed(page, QStringLiteral("platform-activity-incomplete"))->isVisible());
            }
            QVERIFY(shot.take(QStringLiteral("platform-statistics-tab-") + QString::number(tab), 2000));
            QML_VERIFY_NO_WARNINGS(harness);
        }
        // Clear before the next load; the page and state pointers taken above must not be used
        // after this.
        harness.clear();

        page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootSupervision/RootStatisticsScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // Waits for the 503 of the entities source to be shown, not merely for the page to load.
        QTRY_VERIFY(QmlHarness::findNamed(page, QStringLiteral("root-statistics-source-error"))->isVisible());
        QTest::qWait(50);
        QVERIFY(shot.take(QStringLiteral("root-statistics")));
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();

        page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootSupervision/RootTirageGamesScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QTRY_VERIFY(QmlHarness::findNamed(page, QStringLiteral("tirage-card-g1")));
        // Emits the button's signal directly, so the press does not depend on where the button
        // lies at this width.
        QMetaObject::invokeMethod(QmlHarness::findNamed(page, QStringLiteral("tirage-create")), "clicked");
        QTest::qWait(30);
        QVERIFY(shot.take(QStringLiteral("root-tirages")));
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();

        page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootSupervision/RootTontinesScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *tontines = page->property("screenState").value<RootTontinesScreenState *>();
        // The two rows of the served list; the detail can be asked for once they are there.
        QTRY_COMPARE(tontines->cards().size(), 2);
        QVERIFY(shot.take(QStringLiteral("root-tontines")));
        tontines->openDetail(QStringLiteral("t1"));
        // Opening waits for the detail answer, hence the retry.
        QTRY_VERIFY(tontines->detailOpen());
        QTest::qWait(30);
        QVERIFY(shot.take(QStringLiteral("root-tontine-detail"), 1000));
        // The detail sheet is closed before the export so that the next picture shows the report
        // sheet alone.
        tontines->closeDetail();
        tontines->exportReport();
        QTRY_VERIFY(tontines->reportOpen());
        QVERIFY(tontines->reportHasPdf());
        QTest::qWait(30);
        QVERIFY(shot.take(QStringLiteral("root-tontine-report"), 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        tontines->closeReport();
        harness.clear();

        page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootSupervision/RootEscrowDisputesScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *board = page->property("screenState").value<RootEscrowDisputesScreenState *>();
        QTRY_COMPARE(board->cards().size(), 2);
        QVERIFY(shot.take(QStringLiteral("root-escrow-disputes"), 900));
        // e1 is the dispute with a proposal, and the one whose decision route is registered.
        board->examine(QStringLiteral("e1"));
        board->setReason(QStringLiteral("Constat du technicien vérifié."));
        QTest::qWait(30);
        QVERIFY(shot.take(QStringLiteral("root-escrow-dispute-dialog"), 900));
        QML_VERIFY_NO_WARNINGS(harness);

        // The decision's answer is lost: the PIN dialog closes, the page
        // says so and reads its first page again; nothing is sent twice.
        const int listReads = app.service().countOf("GET", "/v1/root/escrow-disputes");
        // Approving does not send anything yet: the PIN dialog comes first, and the POST leaves
        // after the digits.
        board->choose(QStringLiteral("approve"));
        PinDialogState *pin = nullptr;
        // The dialog is searched again at each try, since it may not exist yet. The assignment
        // inside the condition leaves the pointer set for the lines below, and && keeps a null one
        // from being read. The search starts at the window's content item, not at the page.
        QTRY_VERIFY((pin = harness.window().contentItem()->findChild<PinDialogState *>()) && pin->shown());
        QVERIFY(shot.take(QStringLiteral("root-escrow-dispute-pin"), 900));
        // No confirming call follows; the fourth digit completes the PIN and lets the decision go.
        for (const char *digit : {"1", "2", "3", "4"})
            pin->addDigit(QString::fromLatin1(digit));
        // Both conditions are needed: an idle board alone could also describe the moment before
        // anything was sent, while a higher read count proves that the list was asked for again.
        // The test asks for more reads than before, not for an exact number.
        QTRY_VERIFY(!board->busy() && app.service().countOf("GET", "/v1/root/escrow-disputes") > listReads);
        QCOMPARE(app.service().countOf("POST", "/v1/root/escrow-disputes/e1/decision"), 1);
        QQuickItem *noticeText = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("supervision-notice-text"));
        QVERIFY(noticeText);
        // Compared with the page's own constant, so rewording the text does not break the test but
        // showing another notice does.
        QCOMPARE(noticeText->property("text").toString(), RootEscrowDisputesScreenState::lostAnswer);
        QVERIFY(shot.take(QStringLiteral("root-escrow-dispute-lost"), 900));
        QML_VERIFY_NO_WARNINGS(harness);

        // A locked session: only the refusal.
        app.session.auth->lock();
        // The page stays loaded while the session locks; its state must notice this by itself.
        QTRY_VERIFY(!board->hasSession());
        QVERIFY(shot.take(QStringLiteral("root-escrow-disputes-locked"), 600));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A decision the service holds (a second root's approval to come, or
    // still being carried out) is told in its words in the waiting colour,
    // never "Arbitrage appliqué et fonds transférés." in the success one;
    // applied, the page's own words.
    void disputeDecisionHeld_data()
    {
        // Columns: the service's answer to the decision, the text the notice must show and the
        // colour role it must take.
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("role");
        // The same review, already marked applied, goes into all three answers. The two held rows
        // thus show that the outer fields decide and that the inner status must not be read as
        // success.
        const QJsonObject review{{"escrow_id", "e1"}, {"review_id", "rv"}, {"status", "applied"}, {"transaction_id", "tx-9"}};
        // Held by requires_second_approval, with a message: the service's words are shown as they
        // are.
        QTest::newRow("held for a second root")
            << QJsonObject{{"success", true}, {"requires_second_approval", true}, {"review", review},
                           {"message", "Arbitrage soumis à un second root."}}
            << QStringLiteral("Arbitrage soumis à un second root.") << QStringLiteral("primary");
        // Held by approval_status alone and without a message, so the client's general text for
        // held writes takes its place.
        QTest::newRow("held, no words of its own")
            << QJsonObject{{"success", true}, {"approval_status", "pending"}, {"review", review}}
            << WriteOutcome::heldText() << QStringLiteral("primary");
        // No sign of a hold, so the decision counts as carried out.
        QTest::newRow("applied") << QJsonObject{{"success", true}, {"review", review}}
                                 << RootEscrowDisputesScreenState::applied << QStringLiteral("success");
    }
    // Takes the same path as the end of screens(), from examine() to the four digits, but with an
    // answer that arrives. It then compares the notice's text and role, and the number of POSTs.
    void disputeDecisionHeld()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, told);
        QFETCH(QString, role);
        RootAppFixture app;
        QVERIFY(app.started);
        serve(app);
        // Registered after serve(), whose dropped answer for this route would otherwise lead to
        // the lost-answer notice.
        app.service().on("POST", "/v1/root/escrow-disputes/e1/decision", FakeResponse::json(answer));
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootSupervision/RootEscrowDisputesScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *board = page->property("screenState").value<RootEscrowDisputesScreenState *>();
        QTRY_COMPARE(board->cards().size(), 2);
        board->examine(QStringLiteral("e1"));
        board->setReason(QStringLiteral("Constat du technicien vérifié."));
        board->choose(QStringLiteral("approve"));
        PinDialogState *pin = nullptr;
        QTRY_VERIFY((pin = harness.window().contentItem()->findChild<PinDialogState *>()) && pin->shown());
        for (const char *digit : {"1", "2", "3", "4"})
            pin->addDigit(QString::fromLatin1(digit));
        // The notice exists before it is opened, so it can be found at once and only its "opened"
        // property is waited for. It is looked up as a plain QObject under the page, whereas its
        // text is an item found from the window's content item.
        QObject *notice = page->findChild<QObject *>(QStringLiteral("supervision-notice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->property("opened").toBool());
        QQuickItem *text = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("supervision-notice-text"));
        QVERIFY(text);
        QCOMPARE(text->property("text").toString(), told);
        // The role tells a held decision ("primary") from an applied one ("success") even if the
        // text were right.
        QCOMPARE(notice->property("role").toString(), role);
        QCOMPARE(app.service().countOf("POST", "/v1/root/escrow-disputes/e1/decision"), 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The QML pages need a GUI application object, which this macro creates. The .moc include after it
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestRootSupervisionQml)
#include "tst_rootsupervision_qml.moc"
