// The supervision pages' states against the fake service over loopback: the
// statistics of a period with its last snapshot kept and marked, a lock
// during a load, the root statistics' failed source, the draw game created
// with the typed numbers, the tontine filters and the oversized report, and
// the disputes board's refusals, its lost decision answer (one movement,
// never sent again) and the rule that parties and proposers never act.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "foundation/auth/pin_dialog_state.h"
#include "operators/root/supervision/root_escrow_disputes_screen_state.h"
#include "operators/root/supervision/root_platform_statistics_screen_state.h"
#include "operators/root/supervision/root_statistics_screen_state.h"
#include "operators/root/supervision/root_tirage_games_screen_state.h"
#include "operators/root/supervision/root_tontines_screen_state.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A full successful answer whose odd values are there on purpose. The key in "period" echoes the
// one asked, so a caller can pass another one to provoke a mismatch. The fractional "active" of
// 12.5 is no possible head count, and "completed" names USD alone, so that CDF is missing from a
// list that is otherwise good. Amounts come as decimal strings with a varying number of decimals.
QJsonObject periodAnswer(const QString &period)
{
    return {{"success", true},
            {"generated_at", "2026-03-01T23:30:00Z"},
            {"period", QJsonObject{{"key", period}}},
            {"people", QJsonObject{{"total", 1234567}, {"active", 12.5}}},
            {"transactions", QJsonObject{{"total", 4}, {"completed", QJsonArray{QJsonObject{{"currency", "USD"}, {"operations", 3},
                                                                                            {"volume", "120.5000"}, {"gross_fees", "1.2"}}}}}},
            {"activity", QJsonObject{{"rows", QJsonArray{}}}},
            {"catalog", QJsonArray{}}};
}

// Searches the tiles of each block in order and returns the first value under that label. Blocks
// without tiles yield an empty list and are passed over.
QString tileValue(const QVariantList &blocks, const QString &label)
{
    for (const QVariant &block : blocks)
        for (const QVariant &tile : block.toMap().value(QStringLiteral("tiles")).toList())
            if (tile.toMap().value(QStringLiteral("label")).toString() == label)
                return tile.toMap().value(QStringLiteral("value")).toString();
    // A marker that no tile displays, so a missing tile cannot be mistaken for one that shows a
    // dash or an empty text.
    return QStringLiteral("<absent>");
}

// By default a dispute without a review, in which the signed-in Root is no party, so it is open to
// a first proposal. A test turns it into another case through extra.
QJsonObject dispute(const QString &id, const QJsonObject &extra = {})
{
    QJsonObject row{{"escrow_id", id},          {"reference", "SEQ-" + id},   {"title", "Machine à coudre"},
                    {"amount", "80.0000"},      {"currency", "USD"},          {"payer_name", "Amani"},
                    {"beneficiary_name", "Bintou"}, {"participant", false}};
    // insert replaces the value of a key that is already there, so {"participant", true} in extra
    // overrides the default false, while new keys such as "review_id" are added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        row.insert(it.key(), it.value());
    return row;
}

// The offset is the one the service claims to answer for. It has to match the one asked, which is
// why a test that asks for a later page can get it refused by leaving 0 here.
QJsonObject page(const QJsonArray &rows, int offset = 0, bool more = false)
{
    return {{"success", true}, {"offset", offset}, {"has_more", more}, {"disputes", rows}};
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them one after the other. Each
// test builds its own fixture and its own screen state, so neither replies, request counts nor the
// lock carry over from one to the next.
class TestRootSupervisionStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once, before the first test. Test mode moves the standard paths to
    // separate locations, so the run neither reads nor changes the files of the user's own
    // profile.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void platformStatisticsPeriods()
    {
        // Declared before the screen state in each test: locals are destroyed in reverse order, so
        // the fixture outlives the state that depends on it.
        RootAppFixture app;
        QVERIFY(app.started);
        int answers = 0;
        // The count is raised before the choice, so answers == 3 is true during the third request
        // itself. The test must therefore cause its requests in a fixed order: day, week, then the
        // refresh of week.
        app.service().on("GET", "/v1/root/platform-statistics", [&](const RecordedRequest &request) {
            ++answers;
            const QString period = request.query().queryItemValue(QStringLiteral("period"));
            // The third answer names another period: the period fails.
            return FakeResponse::json(periodAnswer(answers == 3 ? QStringLiteral("month") : period));
        });
        RootPlatformStatisticsScreenState state;
        // Read before the event loop has run, so no answer can have arrived yet.
        QCOMPARE(state.statusLine(), QStringLiteral("Données indisponibles"));
        QTRY_VERIFY(state.hasSnapshot());
        // Nothing was selected, so this is the period the page opens with.
        QCOMPARE(app.service().requests().last().query().queryItemValue(QStringLiteral("period")), QStringLiteral("day"));
        // Kinshasa is one hour ahead of UTC: 23:30 on 1 March becomes 00:30 on 2 March, so this
        // also proves that the date moves along with the hour.
        QCOMPARE(state.statusLine(), QStringLiteral("Relevé : 02/03/2026 00:30 · Kinshasa"));
        QCOMPARE(tileValue(state.blocks(), QStringLiteral("Utilisateurs enregistrés")), QStringLiteral("1 234 567"));
        // 12.5 is neither rounded nor cut to a whole number; a count that cannot be right shows as
        // a dash.
        QCOMPARE(tileValue(state.blocks(), QStringLiteral("Actifs")), QStringLiteral("—"));
        // CDF absent from a good list: zero, not unavailable.
        bool cdfZero = false;
        // The flag starts false, so a missing CDF block fails the test just as a wrong amount
        // does. The amount is read from the second row of the block, which ties this check to the
        // order of the rows.
        for (const QVariant &block : state.blocks())
            if (block.toMap().value(QStringLiteral("title")).toString() == u"Opérations terminées · CDF")
                cdfZero = block.toMap().value(QStringLiteral("rows")).toList().at(1).toMap().value(QStringLiteral("value"))
                    == QStringLiteral("0,00 CDF");
        QVERIFY(cdfZero);

        // The period already shown is not asked again. The short wait gives an unwanted request
        // time to reach the service before the count is compared.
        state.selectPeriod(QStringLiteral("day"));
        QTest::qWait(30);
        QCOMPARE(answers, 1);

        state.selectPeriod(QStringLiteral("week"));
        QTRY_COMPARE(answers, 2);
        // The day's load already gave a snapshot, so the end of loading is awaited as well. Only
        // then is the refresh below sure to be a request of its own, the third.
        QTRY_VERIFY(state.hasSnapshot() && !state.loading());
        // The service answers "month" to a request for "week". The mismatch counts as a failure,
        // but the week's snapshot from the second answer stays, and the title says that it was
        // kept.
        state.refresh();
        QTRY_VERIFY(state.failed());
        QCOMPARE(state.failedTitle(), QStringLiteral("Dernier relevé conservé — actualisation impossible"));
        QVERIFY(state.hasSnapshot());

        // This period was never loaded, so there is no earlier snapshot to keep, and the same kind
        // of failure gets the plain title instead. The failing reply is set before the event loop
        // runs again.
        state.selectPeriod(QStringLiteral("hour"));
        app.service().on("GET", "/v1/root/platform-statistics", FakeResponse::json(500, {{"success", false}}));
        state.refresh();
        QTRY_VERIFY(state.failed() && !state.loading());
        QCOMPARE(state.failedTitle(), QStringLiteral("Statistiques indisponibles"));
    }

    // The operations' states and kinds read in French: the page's own word,
    // else the shared status or operation kind, else the word made readable.
    void operationPanelsReadFrench()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        QJsonObject answer = periodAnswer(QStringLiteral("day"));
        // toObject gives a copy, so the changed object has to be put back into the answer further
        // down; without that the two new tables would never be sent.
        QJsonObject transactions = answer.value(QStringLiteral("transactions")).toObject();
        transactions.insert(QStringLiteral("by_status"),
                            QJsonObject{{"completed", 3}, {"reversed", 1}, {"pending_review", 2}, {"cancelled", 1}});
        transactions.insert(QStringLiteral("by_type"),
                            QJsonObject{{"transfer_internal", 2}, {"airtime_purchase", 1}, {"cash_deposit", 1},
                                        {"savings_dealer_payment", 1}, {"statement", 1}, {"exchange", 1}});
        answer.insert(QStringLiteral("transactions"), transactions);
        app.service().on("GET", "/v1/root/platform-statistics", FakeResponse::json(answer));
        RootPlatformStatisticsScreenState state;
        QTRY_VERIFY(state.hasSnapshot() && !state.loading());
        // The labels follow the order of the service's keys, not that of the French words:
        // cancelled, completed, pending_review, reversed gives "Annulées", "Terminées", "En cours
        // d’examen", "Contrepassé". QJsonObject keeps its keys sorted, so the order in which the
        // test inserts them has no effect.
        const QHash<QString, QStringList> expected{
            {u"États des opérations"_qs, {u"Annulées"_qs, u"Terminées"_qs, u"En cours d’examen"_qs, u"Contrepassé"_qs}},
            {u"Types d’opérations"_qs,
             {u"Crédit téléphonique"_qs, u"Dépôt d’espèces"_qs, u"Change"_qs, u"Paiement Tirelire"_qs,
              u"Relevé de compte"_qs, u"Transferts internes"_qs}}};
        QHash<QString, QStringList> shown;
        // Goes through the tabs and picks the panels by title, so the test does not depend on
        // which tab holds them.
        for (int tab = 0; tab < 5; ++tab) {
            state.selectTab(tab);
            for (const QVariant &block : state.blocks()) {
                const QString title = block.toMap().value(QStringLiteral("title")).toString();
                if (!expected.contains(title))
                    continue;
                QStringList labels;
                for (const QVariant &row : block.toMap().value(QStringLiteral("rows")).toList())
                    labels.append(row.toMap().value(QStringLiteral("label")).toString());
                shown.insert(title, labels);
            }
        }
        // A panel that was not found leaves its title out of the hash, so a missing panel fails
        // here as surely as a wrong label.
        QCOMPARE(shown, expected);
    }

    // A lock during a load: the answer is dropped, only the refusal shows,
    // nothing more is asked until the unlock.
    void platformStatisticsLock()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // The delay of 200 ms leaves time to lock while the request is still under way.
        app.service().on("GET", "/v1/root/platform-statistics",
                         FakeResponse::json(periodAnswer(QStringLiteral("day"))).withDelay(200));
        RootPlatformStatisticsScreenState state;
        QTRY_VERIFY(state.loading());
        app.session.auth->lock();
        QVERIFY(!state.allowed());
        // Twice the delay of the answer, so it would have shown by now had it been accepted.
        QTest::qWait(400);
        QVERIFY(!state.hasSnapshot());
        QVERIFY(!state.loading());
        // The one request did go out; it is its answer that was left unused.
        QCOMPARE(app.service().countOf("GET", "/v1/root/platform-statistics"), 1);
        // An explicit refresh is held back as well while the session is locked.
        state.refresh();
        QTest::qWait(30);
        QCOMPARE(app.service().countOf("GET", "/v1/root/platform-statistics"), 1);
        app.session.auth->unlock();
        // The test does not refresh after the unlock: the page starts its second request by
        // itself.
        QTRY_VERIFY(state.hasSnapshot());
        QCOMPARE(app.service().countOf("GET", "/v1/root/platform-statistics"), 2);
    }

    // The page reads two sources, and one of them fails. The failure is named for that source
    // alone, while the figures of the other are still shown.
    void rootStatisticsFailedSource()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // A count may come as text, so "42" is read as 42. The fraction 12.5 and the negative -1
        // are refused and show as dashes, each without affecting its neighbours.
        app.service().on("GET", "/v1/root/dashboard",
                         FakeResponse::json({{"success", true},
                                             {"stats", QJsonObject{{"users_total", "42"}, {"users_active", 12.5}, {"users_banned", -1},
                                                                   {"volumes", QJsonArray{QJsonObject{{"currency", "USD"}, {"volume", "10"}, {"fees", "1"}}}}}}}));
        app.service().on("GET", "/v1/root/entities", FakeResponse::json(503, {{"success", false}, {"error", "Indisponible"}}));
        RootStatisticsScreenState state;
        QTRY_VERIFY(state.sourceFailed() && !state.loading());
        QCOMPARE(state.errorTitle(), QStringLiteral("Certaines données ne sont pas actualisées"));
        QCOMPARE(state.errorLine(), QStringLiteral("Entités non actualisées."));
        // The failed list gives a line saying so rather than an empty list, which could be read as
        // no establishments at all.
        QCOMPARE(state.establishments(), QStringList{QStringLiteral("Répartition indisponible.")});
        const QVariantList tiles = state.indicators();
        QCOMPARE(tiles.at(0).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("42"));
        QCOMPARE(tiles.at(1).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("—"));
        QCOMPARE(tiles.at(2).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("—"));
        QCOMPARE(state.volumes().size(), 1);
        QCOMPARE(state.volumes().first().toMap().value(QStringLiteral("volume")).toString(), QStringLiteral("Volume : 10,00 USD"));
    }

    void tirageCreation()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // The stray 7 is not an object and is skipped, which leaves two cards. Amounts come both
        // as text and as numbers, and the second game has no status.
        app.service().on("GET", "/v1/root/tirages",
                         FakeResponse::json({{"games", QJsonArray{QJsonObject{{"game_id", "g1"}, {"currency", "USD"}, {"total_collected", "1500"},
                                                                             {"prize_amount", "12.5"}, {"status", "open"}},
                                                                 QJsonObject{{"game_id", "g2"}, {"currency", "CDF"}, {"total_collected", 2500000},
                                                                             {"prize_amount", "100"}}, 7}}}));
        app.service().on("POST", "/v1/root/tirages", FakeResponse::json({{"success", true}}));
        RootTirageGamesScreenState state;
        QTRY_COMPARE(state.cards().size(), 2);
        // Never a dollar added to a franc.
        QCOMPARE(state.stats().at(2).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("1,5k USD · 2,50M CDF"));
        // Totals are kept by currency and each is formatted by its own rule: the dollars keep two
        // decimals, the whole francs have none.
        QCOMPARE(state.stats().at(3).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("12,50 USD · 100 CDF"));
        // The game without a status counts in the total but not among the open ones.
        QCOMPARE(state.introLine(), QStringLiteral("1 jeu(x) ouvert(s), 2 jeu(x) au total"));

        QSignalSpy notices(&state, &RootTirageGamesScreenState::notice);
        // A title made of spaces counts as empty. Creation stops before anything is sent, and the
        // error is filed under the name of the field.
        state.setProperty("title", QStringLiteral("   "));
        state.create();
        QTest::qWait(30);
        QCOMPARE(app.service().countOf("POST", "/v1/root/tirages"), 0);
        QCOMPARE(state.fieldErrors().value(QStringLiteral("title")).toString(), QStringLiteral("Requis"));

        state.setProperty("title", QStringLiteral("Tirage de Noël"));
        state.setProperty("tokenPrice", QStringLiteral("0.1"));
        state.create();
        // A count of one also proves that the refused attempt above raised no notice.
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), RootTirageGamesScreenState::created);
        const QByteArray body = app.service().requestsTo("POST", "/v1/root/tirages").first().body;
        // The raw bytes are compared because a parsed number would hide how it was written. The
        // closing comma matters: a price sent as 0.10000000000000001 begins with the same digits
        // but would not match.
        QVERIFY2(body.contains("\"token_price\":0.1,"), body.constData());
        // The test never typed this amount, so it is the form's own default, and it keeps its
        // decimal on the wire.
        QVERIFY(body.contains("\"base_amount\":100.0,"));
        // After a success only the title is emptied here; the price stays as typed, ready for the
        // next game.
        QCOMPARE(state.property("title").toString(), QString());
        QCOMPARE(state.property("tokenPrice").toString(), QStringLiteral("0.1"));

        // The service's own explanation is passed on word for word, and the second argument of the
        // notice marks it as a failure.
        app.service().on("PUT", "/v1/root/tirages/status", FakeResponse::json(409, {{"success", false}, {"error", "Ce tirage est clôturé."}}));
        state.updateStatus(QStringLiteral("g1"), QStringLiteral("paused"));
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.last().at(0).toString(), QStringLiteral("Ce tirage est clôturé."));
        QCOMPARE(notices.last().at(1).toString(), QStringLiteral("danger"));
    }

    void tontineFiltersAndReport()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // As in the other lists, the entry that is not an object is skipped. The balance has no
        // currency and is shown as a whole number, 1250.5 becoming 1251.
        app.service().on("GET", "/v1/root/tontines",
                         FakeResponse::json({{"tontines", QJsonArray{QJsonObject{{"tontine_id", "t1"}, {"pool_balance", 1250.5}}, 3}},
                                             {"types", QJsonArray{QJsonObject{{"key", "school"}, {"label", "Scolaire"}}}},
                                             {"stats", QJsonObject{{"total", 1}}}}));
        RootTontinesScreenState state;
        QTRY_COMPARE(state.cards().size(), 1);
        // With no filter set the query holds the limit and nothing else.
        QCOMPARE(app.service().requests().last().rawQuery, QByteArray("limit=100"));
        QCOMPARE(state.cards().first().toMap().value(QStringLiteral("balance")).toString(), QStringLiteral("1251  en caisse"));
        state.setProperty("processFilter", QStringLiteral("paused"));
        state.setProperty("typeFilter", QStringLiteral("school"));
        state.refresh();
        QTRY_COMPARE(app.service().countOf("GET", "/v1/root/tontines"), 2);
        const QUrlQuery query = app.service().requests().last().query();
        QCOMPARE(query.queryItemValue(QStringLiteral("status")), QStringLiteral("paused"));
        QCOMPARE(query.queryItemValue(QStringLiteral("tontine_type")), QStringLiteral("school"));
        // A filter left unset is absent from the query, not sent with an empty value.
        QVERIFY(!query.hasQueryItem(QStringLiteral("root_status")));

        // A detail id that is only dots sends nothing.
        app.service().clearRequests();
        // Placed in a path, ".." would mean the parent segment, so the request would go to another
        // address than a tontine's detail. The requests were cleared first, so the empty list
        // speaks for this call alone.
        state.openDetail(QStringLiteral(".."));
        QTest::qWait(50);
        QVERIFY(app.service().requests().isEmpty());
        QVERIFY(!state.detailOpen());

        // A 6 MiB report is never gathered.
        QSignalSpy notices(&state, &RootTontinesScreenState::notice);
        // The reply is well formed and has status 200, so its size is what gets it refused.
        const QByteArray csv(6 * 1024 * 1024, 'a');
        app.service().on("GET", "/v1/root/tontines/export",
                         FakeResponse::raw(200, "{\"filename\":\"r.csv\",\"csv\":\"" + csv + "\"}"));
        state.exportReport();
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices.first().at(0).toString(), QStringLiteral("Rapport indisponible."));
        QVERIFY(!state.reportOpen());

        // Without a file name the report takes a default one. The "%" does not belong to the
        // base64 alphabet, so the PDF is not offered, yet the CSV of the same answer remains
        // usable.
        app.service().on("GET", "/v1/root/tontines/export",
                         FakeResponse::json({{"csv", "a,b\n1,2\n"}, {"pdf_base64", "JVBE%i0x"}}));
        state.exportReport();
        QTRY_VERIFY(state.reportOpen());
        QCOMPARE(state.reportFilename(), QStringLiteral("root_tontines_report.csv"));
        QCOMPARE(state.reportCsv(), QStringLiteral("a,b\n1,2\n"));
        QVERIFY(!state.reportHasPdf());

        // A bare "success" without any result is not taken as proof that the maintenance ran.
        app.service().on("POST", "/v1/root/tontines/maintenance", FakeResponse::json({{"success", true}}));
        state.runMaintenance();
        // The count goes from one to two, so the export that succeeded in between raised no
        // notice.
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.last().at(0).toString(), RootTontinesScreenState::maintenanceFailed);
    }

    // The proposer and a party see the dispute but never act.
    void disputesWhoActs()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        // One dispute for each case: e1 was proposed by the signed-in Root, e2 has that Root as a
        // party, and e3 has no proposal yet.
        app.service().on("GET", "/v1/root/escrow-disputes",
                         FakeResponse::json(page({dispute("e1", {{"review_id", "rv"}, {"outcome", "released"}, {"proposed_by", "root-1"}}),
                                                  dispute("e2", {{"participant", true}, {"review_id", "rv2"}}), dispute("e3")})));
        RootEscrowDisputesScreenState state;
        QTRY_COMPARE(state.cards().size(), 3);
        QCOMPARE(state.cards().first().toMap().value(QStringLiteral("line")).toString(),
                 QStringLiteral("80,00 USD · Validation attendue"));
        state.examine(QStringLiteral("e1"));
        QCOMPARE(state.dialog().value(QStringLiteral("mayAct")).toBool(), false);
        QCOMPARE(state.dialog().value(QStringLiteral("notice")).toString(), QStringLiteral("La proposition attend la décision d’un autre Root."));
        // Even with a reason given, an approval by the proposer goes nowhere: the dialog stays
        // open and no work starts.
        state.setReason(QStringLiteral("Vu"));
        state.choose(QStringLiteral("approve"));
        QVERIFY(state.dialogOpen());
        QVERIFY(!state.busy());
        state.closeDialog();
        state.examine(QStringLiteral("e2"));
        QCOMPARE(state.dialog().value(QStringLiteral("notice")).toString(), QStringLiteral("Un Root indépendant doit examiner ce dossier."));
        QCOMPARE(state.dialog().value(QStringLiteral("mayAct")).toBool(), false);
        state.closeDialog();
        state.examine(QStringLiteral("e3"));
        state.setReason(QStringLiteral("Dossier vu"));
        // A first proposal needs both a reason and a reference to the evidence; the reason alone
        // is not enough.
        QVERIFY(!state.ready());
        state.setEvidence(QStringLiteral("DOS-1"));
        QVERIFY(state.ready());
        // Checked last, so that the waits and steps since the attempted approval would have let a
        // request through.
        QCOMPARE(app.service().countOf("POST", "/v1/root/escrow-disputes/e1/decision"), 0);
    }

    void disputesPaging()
    {
        RootAppFixture app;
        QVERIFY(app.started);
        QJsonArray twenty;
        for (int i = 0; i < 20; ++i)
            twenty.append(dispute(QStringLiteral("e%1").arg(i)));
        // The first page is complete and announces more. The later one is valid but claims offset
        // 0, so accepting it could put rows in the wrong place.
        app.service().on("GET", "/v1/root/escrow-disputes", [&](const RecordedRequest &request) {
            const int offset = request.query().queryItemValue(QStringLiteral("offset")).toInt();
            if (offset == 0)
                return FakeResponse::json(page(twenty, 0, true));
            // The offset is not echoed: the page is refused.
            return FakeResponse::json(page({dispute(QStringLiteral("e20"))}, 0, false));
        });
        RootEscrowDisputesScreenState state;
        QTRY_COMPARE(state.cards().size(), 20);
        QVERIFY(state.hasMore());
        state.showMore();
        QTRY_VERIFY(!state.errorMessage().isEmpty());
        // The next page starts at the number of rows already held, here 20.
        QCOMPARE(app.service().requests().last().query().queryItemValue(QStringLiteral("offset")), QStringLiteral("20"));
        QCOMPARE(state.errorMessage(), RootEscrowDisputesScreenState::unavailable);
        // The refused page adds nothing and removes nothing: the twenty rows stay beside the
        // error.
        QCOMPARE(state.cards().size(), 20);
    }

    // A definite refusal lets the PIN be typed again; a lost decision answer
    // and an approval without its transaction are one movement at most: the
    // dispute shows "Résultat à vérifier" and takes no step until a reading
    // names it, and the same decision then goes under the same key, whatever
    // PIN is typed.
    void disputeDecisionOutcomes()
    {
        // Five decisions reach the service in this test, in a fixed order: refused, lost, applied
        // without proof, proven, then a new one. The first has its own key, the next three share
        // one, and the last has another. The steps build on each other and cannot be reordered.
        RootAppFixture app;
        QVERIFY(app.started);
        // Proposed by another Root than the signed-in one, so this session may decide on it.
        const QJsonObject proposal = dispute("e1", {{"review_id", "rv"}, {"outcome", "released"}, {"proposed_by", "root-2"}});
        app.service().on("GET", "/v1/root/escrow-disputes", FakeResponse::json(page({proposal})));
        RootEscrowDisputesScreenState state;
        QTRY_COMPARE(state.cards().size(), 1);
        // The same fields serve every attempt below, so each one is the same decision and only the
        // PIN changes.
        const OrderedJson fields = *OrderedJson::parse("{\"review_id\":\"rv\",\"action\":\"approve\",\"note\":\"Vu\"}");

        app.service().on("POST", "/v1/root/escrow-disputes/e1/decision",
                         FakeResponse::json(403, {{"success", false}, {"error", "Code PIN incorrect."}}));
        // confirm gives back a coroutine task. waitFor runs the event loop until it ends, which
        // lets the loopback exchange take place inside a test that is not a coroutine.
        QCoro::Task<PinValidationResult> refused = state.confirm(QStringLiteral("e1"), QStringLiteral("decision"), fields, QStringLiteral("1111"));
        const PinValidationResult first = QCoro::waitFor(std::move(refused));
        QVERIFY(!first.isValid);
        QCOMPARE(first.errorMessage.value_or(QString()), QStringLiteral("Code PIN incorrect."));
        const RecordedRequest sent = app.service().requestsTo("POST", "/v1/root/escrow-disputes/e1/decision").last();
        QCOMPARE(sent.json().value(QLatin1String("transaction_pin")).toString(), QStringLiteral("1111"));
        // The PIN travels in the body only; a request target is often written to logs.
        QVERIFY(!sent.target.contains("1111"));
        QVERIFY(sent.hasHeader("idempotency-key"));

        const QByteArray refusedKey = sent.header("idempotency-key");

        // Lost: the dialog closes (the outcome is unknown, it is not a
        // refusal) and the dispute takes no step until it was read again.
        app.service().on("POST", "/v1/root/escrow-disputes/e1/decision", FakeResponse::dropped());
        QCoro::Task<PinValidationResult> dropping = state.confirm(QStringLiteral("e1"), QStringLiteral("decision"), fields, QStringLiteral("1234"));
        const PinValidationResult lost = QCoro::waitFor(std::move(dropping));
        QVERIFY(lost.isValid);
        // Two requests in all, the refused one and the lost one: the lost one was not repeated on
        // its own.
        QCOMPARE(app.service().countOf("POST", "/v1/root/escrow-disputes/e1/decision"), 2);
        const QByteArray key = app.service().requestsTo("POST", "/v1/root/escrow-disputes/e1/decision").last().header("idempotency-key");
        QVERIFY(!key.isEmpty());
        // The refusal settled the first attempt, so its key was not used again.
        QVERIFY(key != refusedKey);
        // Reads the card afresh at each call, so the same check serves after every change of
        // state.
        const auto held = [&] {
            const QVariantMap card = state.cards().first().toMap();
            return card.value(QStringLiteral("line")).toString() == QStringLiteral("80,00 USD · Résultat à vérifier")
                && card.value(QStringLiteral("unsettled")).toBool()
                && card.value(QStringLiteral("verifyLabel")).toString() == QStringLiteral("Vérifier le résultat");
        };
        QVERIFY(held());
        // A held dispute does not even open its dialog.
        state.examine(QStringLiteral("e1"));
        QVERIFY(!state.dialogOpen());
        // Calling confirm directly, past the dialog, is stopped too, and before anything is sent:
        // the count stays at two.
        QCoro::Task<PinValidationResult> blind = state.confirm(QStringLiteral("e1"), QStringLiteral("decision"), fields, QStringLiteral("5678"));
        QCOMPARE(QCoro::waitFor(std::move(blind)).errorMessage.value_or(QString()), QStringLiteral("Résultat à vérifier"));
        QCOMPARE(app.service().countOf("POST", "/v1/root/escrow-disputes/e1/decision"), 2);

        // A reading that fails leaves it held; one that names it lets it go.
        const auto reload = [&] {
            const int reads = app.service().countOf("GET", "/v1/root/escrow-disputes");
            state.refresh();
            QTRY_VERIFY(!state.busy() && app.service().countOf("GET", "/v1/root/escrow-disputes") > reads);
        };
        app.service().on("GET", "/v1/root/escrow-disputes", FakeResponse::json(503, {{"success", false}}));
        reload();
        QVERIFY(held());
        app.service().on("GET", "/v1/root/escrow-disputes", FakeResponse::json(page({proposal})));
        reload();
        QCOMPARE(state.cards().first().toMap().value(QStringLiteral("line")).toString(), QStringLiteral("80,00 USD · Validation attendue"));
        QVERIFY(!state.cards().first().toMap().value(QStringLiteral("unsettled")).toBool());

        // Applied without the transaction that moved the money: not
        // confirmed, never a refusal; it went under the lost step's key
        // although another PIN was typed, and holds the dispute again.
        app.service().on("POST", "/v1/root/escrow-disputes/e1/decision",
                         FakeResponse::json({{"success", true}, {"review", QJsonObject{{"escrow_id", "e1"}, {"review_id", "rv"}, {"status", "applied"}}}}));
        QCoro::Task<PinValidationResult> unproven = state.confirm(QStringLiteral("e1"), QStringLiteral("decision"), fields, QStringLiteral("5678"));
        const PinValidationResult third = QCoro::waitFor(std::move(unproven));
        QVERIFY(third.isValid);
        QCOMPARE(app.service().countOf("POST", "/v1/root/escrow-disputes/e1/decision"), 3);
        const RecordedRequest resent = app.service().requestsTo("POST", "/v1/root/escrow-disputes/e1/decision").last();
        // The same key lets the service recognise the repeated decision, so that the money moves
        // once at most even if the lost request had been applied.
        QCOMPARE(resent.header("idempotency-key"), key);
        QCOMPARE(resent.json().value(QLatin1String("transaction_pin")).toString(), QStringLiteral("5678"));
        QVERIFY(held());

        // Read again, the decision goes once more under the same key; its
        // proof ends the key, and the next decision has one of its own.
        reload();
        // The only difference from the previous answer is the transaction's id, and that is what
        // counts as proof.
        app.service().on("POST", "/v1/root/escrow-disputes/e1/decision",
                         FakeResponse::json({{"success", true},
                                             {"review", QJsonObject{{"escrow_id", "e1"}, {"review_id", "rv"}, {"status", "applied"}, {"transaction_id", "tx-9"}}}}));
        QCoro::Task<PinValidationResult> proven = state.confirm(QStringLiteral("e1"), QStringLiteral("decision"), fields, QStringLiteral("9999"));
        QVERIFY(QCoro::waitFor(std::move(proven)).isValid);
        QCOMPARE(app.service().requestsTo("POST", "/v1/root/escrow-disputes/e1/decision").last().header("idempotency-key"), key);
        QVERIFY(!state.cards().first().toMap().value(QStringLiteral("unsettled")).toBool());
        // The fields and the PIN are the same as just before, so the new key can only come from
        // the previous decision being settled.
        QCoro::Task<PinValidationResult> next = state.confirm(QStringLiteral("e1"), QStringLiteral("decision"), fields, QStringLiteral("9999"));
        QVERIFY(QCoro::waitFor(std::move(next)).isValid);
        const QByteArray nextKey = app.service().requestsTo("POST", "/v1/root/escrow-disputes/e1/decision").last().header("idempotency-key");
        QVERIFY(!nextKey.isEmpty() && nextKey != key);
    }
};

// Supplies the main function that creates the application object and runs the slots above. The
// class is declared in a source file, so the moc output has to be included after it for its
// meta-object to be built.
QTEST_MAIN(TestRootSupervisionStates)
#include "tst_root_supervision_states.moc"
