// The tournament service over the fake wallet service: what each call sends
// (path with each id as one encoded segment, query, body with its key last,
// the session's headers), the reading rules of its records, and what each
// answer or failure becomes.

#include "client/outcomes/write_outcome.h"
#include "app/foundation/shell/session_holder_fixture.h"

#include "../../../client/wallet/money_fault_rows.h"

#include "client/core/wallet_exception.h"
#include "personal/tournaments/tournament_service.h"

#include <QJsonArray>

namespace {

// Fixture signs this user in, so calls made as `actor` match the session; refusedBeforeSending
// passes another id to get the mismatch.
const QString actor = QStringLiteral("user-1");

// Wraps `data` in the success envelope the service unwraps. It takes a QJsonValue, not an object,
// so that answers_data can also put a list there.
FakeResponse ok(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// The failure's message, status and code, or "no failure".
QString failureOf(const std::function<void()> &call)
{
    // Turns the outcome into one comparable string: a message "Équipe complète." with status 409
    // and code 42 reads "Équipe complète. (409) [42]". A missing status or code leaves its part
    // out. Another exception type is not caught here and escapes to the test.
    try {
        call();
    } catch (const WalletException &e) {
        return e.message() + (e.statusCode() ? QStringLiteral(" (%1)").arg(*e.statusCode()) : QString())
               + (e.errorCode() ? QStringLiteral(" [%1]").arg(*e.errorCode()) : QString());
    }
    // Reached when the call ends without throwing, so a table row states success with this same
    // text.
    return QStringLiteral("no failure");
}

// Signs in and builds the service over the fake. `session` must stay declared before `service`:
// members are built in declaration order, and the service is given `session.client`.
struct Fixture {
    // QVERIFY belongs in a test function, so the constructor stores the result in `started` and
    // each test checks it first. The body runs after the member initialisers, so the `false` below
    // does not overwrite it.
    Fixture() { started = session.startUnlocked(actor); }
    SessionHolderFixture session;
    TournamentService service{session.client};
    bool started = false;
    FakeWalletService &fake() { return session.service; }
};

// QJsonObject sorts its keys, so this suits bodies with one key or an order that does not matter.
// A body compared byte for byte in another order is built with `set`.
OrderedJson json(const QJsonObject &object)
{
    return OrderedJson::fromQJson(object);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with `_data` supplies the rows for
// the slot of the same name.
class TestTournamentService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsAsSent_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        // The streamed value must have exactly the column's type, hence the `Run(...)` around each
        // lambda: a bare lambda has a type of its own and would not match.
        QTest::addColumn<std::function<void(TournamentService &)>>("run");
        using Run = std::function<void(TournamentService &)>;
        // The call passes one number while the query carries two, so the service supplies the
        // other itself.
        QTest::newRow("list") << QByteArray("GET") << QByteArray("/v1/tournaments") << QByteArray("offset=40&limit=40")
                              << QByteArray() << Run([](TournamentService &s) { runTask(s.list(actor, 40)); });
        // Left raw, the slash in "t/1 x" would split the id into two segments; as %2F it stays in
        // one, and the space becomes %20. The empty body column means the body is not compared.
        QTest::newRow("detail, slash and space") << QByteArray("GET") << QByteArray("/v1/tournaments/t%2F1%20x")
                                                 << QByteArray() << QByteArray()
                                                 << Run([](TournamentService &s) { runTask(s.detail(actor, "t/1 x")); });
        QTest::newRow("create") << QByteArray("POST") << QByteArray("/v1/tournaments") << QByteArray()
                                << QByteArray(R"({"title":"Tournoi","currency":"USD","idempotency_key":"k1"})")
                                << Run([](TournamentService &s) {
                                       // Built key by key because title must come before currency,
                                       // and a QJsonObject would put currency first.
                                       OrderedJson body = OrderedJson::object();
                                       body.set(QStringLiteral("title"), QStringLiteral("Tournoi"));
                                       body.set(QStringLiteral("currency"), QStringLiteral("USD"));
                                       runTask(s.create(actor, body, "k1"));
                                   });
        QTest::newRow("team") << QByteArray("POST") << QByteArray("/v1/tournaments/t1/teams") << QByteArray()
                              << QByteArray(R"({"name":"Les Lions","idempotency_key":"k2"})")
                              << Run([](TournamentService &s) {
                                     runTask(s.change(actor, "t1", {"teams"}, json({{"name", "Les Lions"}}), "k2"));
                                 });
        // The team and match ids are one segment each, like the tournament's.
        QTest::newRow("invite, team id with a slash")
            << QByteArray("POST") << QByteArray("/v1/tournaments/t%2F1/teams/a%2F..%2Fb/invite") << QByteArray()
            << QByteArray(R"({"contact_id":"c1","idempotency_key":"k3"})") << Run([](TournamentService &s) {
                   // Unencoded, `teams/a/../b/invite` would resolve to `teams/b/invite`, another
                   // team. With the slashes encoded, the two dots are no longer a segment of their
                   // own and the id arrives whole.
                   runTask(s.change(actor, "t/1", {"teams", "a/../b", "invite"}, json({{"contact_id", "c1"}}), "k3"));
               });
        QTest::newRow("score") << QByteArray("POST") << QByteArray("/v1/tournaments/t1/matches/m%201/score") << QByteArray()
                               << QByteArray(R"({"score_a":3,"score_b":0,"version":2,"idempotency_key":"k4"})")
                               << Run([](TournamentService &s) {
                                      OrderedJson body = OrderedJson::object();
                                      body.set(QStringLiteral("score_a"), OrderedJson::integer(3));
                                      // A zero score has to appear in the body as 0; dropping it
                                      // as if it were empty would fail this row.
                                      body.set(QStringLiteral("score_b"), OrderedJson::integer(0));
                                      body.set(QStringLiteral("version"), OrderedJson::integer(2));
                                      runTask(s.change(actor, "t1", {"matches", "m 1", "score"}, body, "k4"));
                                  });
    }

    void requestsAsSent()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(std::function<void(TournamentService &)>, run);
        Fixture fx;
        QVERIFY(fx.started);
        // The answer is registered under the encoded path, and it is a success because `run` is
        // not guarded here: a failure would throw out of the test.
        fx.fake().on(method, path, ok(QJsonObject{{"event_id", "t1"}}));
        // Drops what signing in may have recorded, so that the count below concerns this call
        // alone.
        fx.fake().clearRequests();
        run(fx.service);
        // Also guards the next line, since `first()` must not be called on an empty list.
        QCOMPARE(fx.fake().requests().size(), 1);
        const RecordedRequest sent = fx.fake().requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.rawQuery, query);
        QVERIFY(sent.hasHeader("authorization"));
        // Rows for GET leave the body empty, which skips the comparison.
        if (!body.isEmpty())
            QCOMPARE(sent.body, body);
    }

    // A publication or a team or match step whose answer is lost, garbled
    // or a 5xx: the client's one classification calls it uncertain after
    // sending, and what the page reads keeps the outcome open (no status
    // of a definite refusal), so the same body goes again under its key.
    void faultsLeaveTheOutcomeOpen_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<std::function<void(TournamentService &)>>("run");
        using Run = std::function<void(TournamentService &)>;
        QTest::newRow("publication") << QByteArray("/v1/tournaments") << Run([](TournamentService &s) {
            runTask(s.create(actor, json({{"title", "Tournoi"}}), "k1"));
        });
        QTest::newRow("team") << QByteArray("/v1/tournaments/t1/teams") << Run([](TournamentService &s) {
            runTask(s.change(actor, "t1", {"teams"}, json({{"name", "Les Lions"}}), "k2"));
        });
        QTest::newRow("score") << QByteArray("/v1/tournaments/t1/matches/m1/score") << Run([](TournamentService &s) {
            runTask(s.change(actor, "t1", {"matches", "m1", "score"}, json({{"score_a", 1}}), "k3"));
        });
    }

    void faultsLeaveTheOutcomeOpen()
    {
        QFETCH(QByteArray, path);
        QFETCH(std::function<void(TournamentService &)>, run);
        // Each operation meets each fault with a new session and service, so nothing left by one
        // fault can change the next. The fault's name is the failure message, as the row name
        // tells only the operation.
        for (const MoneyFault &fault : moneyFaults()) {
            Fixture fx;
            QVERIFY(fx.started);
            fx.fake().on("POST", path, fault.answer);
            fx.fake().clearRequests();
            std::optional<int> status;
            bool failed = false;
            try {
                run(fx.service);
            } catch (const WalletException &e) {
                failed = true;
                status = e.statusCode();
            }
            QVERIFY2(failed, fault.name);
            // Exactly one request: the client must not resend a write by itself after a fault.
            QCOMPARE(fx.fake().requests().size(), 1);
            QVERIFY2(classifiedMoney(fx.fake().requests().first()), fault.name);
            // No status, 200 or 502 passes; 409 would fail, because a 4xx tells the page that the
            // write was refused.
            QVERIFY2(!status || *status < 400 || *status >= 500, fault.name);
        }
    }

    // Ids that would move the request elsewhere, and another signed-in
    // user, send nothing.
    void refusedBeforeSending()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.fake().clearRequests();
        // An empty id would leave the path of the list, and ".." would climb out of the
        // tournaments.
        QVERIFY(failureOf([&] { runTask(fx.service.detail(actor, QString())); }) != u"no failure");
        QVERIFY(failureOf([&] { runTask(fx.service.detail(actor, "..")); }) != u"no failure");
        // The inner segments are checked too, not just the tournament id: here the path would hold
        // `teams//remove`.
        QVERIFY(failureOf([&] { runTask(fx.service.change(actor, "t1", {"teams", "", "remove"}, json({}), "k")); })
                != u"no failure");
        // Would resolve to `/v1/tournaments/t1/score`, with the match step gone.
        QVERIFY(failureOf([&] { runTask(fx.service.change(actor, "t1", {"matches", "..", "score"}, json({}), "k")); })
                != u"no failure");
        QVERIFY(failureOf([&] { runTask(fx.service.list(QStringLiteral("user-2"), 0)); }) != u"no failure");
        // One check after the five calls: a request sent by one of them would still be recorded
        // here.
        QVERIFY(fx.fake().requests().isEmpty());
    }

    void answers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("expected");
        // `expected` is the outcome of the read and `written` that of the write, both in the form
        // failureOf gives.
        QTest::addColumn<QString>("written");
        // Both texts come from the service, so rewording them there does not break the table.
        const QString refused = TournamentService::notConfirmedText;
        const QString check = TournamentService::checkResultText;
        QTest::newRow("data") << ok(QJsonObject{{"title", "Tournoi"}}) << "no failure" << "no failure";
        QTest::newRow("tournaments at the top level")
            << FakeResponse::json({{"success", true}, {"tournaments", QJsonArray{}}}) << refused << refused;
        // `data` must be an object: a list fails the write as well, even though `success` is true.
        QTest::newRow("data a list") << ok(QJsonArray{}) << refused << refused;
        // A write is read by the write door: an answer that does not say it
        // was carried out is a result to check, `success` false a refusal.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "true"}, {"data", QJsonObject{}}})
                                         << refused << check;
        // The read ignores the server's text and reports no status, while the write shows the text
        // with its status, 200.
        QTest::newRow("success false with its error")
            << FakeResponse::json({{"success", false}, {"error", "Refusé."}, {"data", QJsonObject{}}}) << refused
            << "Refusé. (200)";
        QTest::newRow("not an object") << FakeResponse::raw(200, "[1]") << refused << check;
        // The read turns the number 42 into text; the write drops a code that is not text, as the
        // next row's text code shows by surviving in both.
        QTest::newRow("refusal with its error and a numeric code")
            << FakeResponse::json(409, {{"success", false}, {"error", "Équipe complète."}, {"error_code", 42}})
            << "Équipe complète. (409) [42]" << "Équipe complète. (409)";
        QTest::newRow("refusal with a text code")
            << FakeResponse::json(422, {{"error", "Nom déjà pris."}, {"error_code", "team_name_taken"}})
            << "Nom déjà pris. (422) [team_name_taken]" << "Nom déjà pris. (422) [team_name_taken]";
        // The 7 is not shown as a message: each side falls back to its own text and keeps the 400,
        // and the null code counts as none.
        QTest::newRow("error not a text") << FakeResponse::json(400, {{"error", 7}, {"error_code", QJsonValue::Null}})
                                          << check + " (400)" << WriteOutcome::refusedText() + " (400)";
        // The read keeps the 502, but the write reports no status, which leaves its outcome open.
        QTest::newRow("web page") << FakeResponse::raw(502, "<html>Erreur</html>", "text/html") << check + " (502)"
                                  << check;
        QTest::newRow("dropped") << FakeResponse::dropped() << check << check;
    }

    // The same rules for a read and for a write, but for what the write
    // door reads as a refusal or a result to check.
    void answers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, expected);
        QFETCH(QString, written);
        Fixture fx;
        QVERIFY(fx.started);
        // The same answer serves both routes, so a difference between the two results comes from
        // how the service reads it.
        fx.fake().on("GET", "/v1/tournaments/t1", answer);
        fx.fake().on("POST", "/v1/tournaments/t1/teams", answer);
        QCOMPARE(failureOf([&] { runTask(fx.service.detail(actor, "t1")); }), expected);
        QCOMPARE(failureOf([&] { runTask(fx.service.change(actor, "t1", {"teams"}, json({{"name", "A"}}), "k")); }),
                 written);
    }

    void readingRules()
    {
        // Each field breaks or meets one rule: a list with foreign items, an object and a text
        // where a list is expected, an empty list where an object is expected, and a number given
        // as text.
        const OrderedJson record = json({{"tournaments", QJsonArray{7, QJsonObject{{"event_id", "a"}}, "x",
                                                                    QJsonArray{}, QJsonObject{{"event_id", "b"}}}},
                                         {"standings", QJsonObject{{"team_id", "s"}}},
                                         {"team", QJsonArray{}},
                                         {"matches", "none"},
                                         {"tournament_min_players", 3},
                                         {"tournament_max_players", "8"}});
        const QList<OrderedJson> rows = TournamentService::rowsOf(record, u"tournaments");
        // Of the five items, 7, "x" and the empty list are skipped, and the two objects keep their
        // order.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(u"event_id").toString(), QStringLiteral("a"));
        QCOMPARE(rows.at(1).value(u"event_id").toString(), QStringLiteral("b"));
        // A lone object is not taken as a list of one row.
        QVERIFY(TournamentService::rowsOf(record, u"standings").isEmpty());
        QVERIFY(TournamentService::rowsOf(record, u"matches").isEmpty());
        QVERIFY(TournamentService::rowsOf(record, u"absent").isEmpty());
        // A value that is not an object becomes null, so callers can test for that instead of for
        // each wrong type.
        QVERIFY(TournamentService::map(record.value(u"team")).isNull());
        QVERIFY(TournamentService::map(record).isObject());
        QCOMPARE(TournamentService::integerOf(record, u"tournament_min_players", 2), 3);
        // The text "8" is not parsed, so the fallback 20 is returned, as it is for an absent
        // field.
        QCOMPARE(TournamentService::integerOf(record, u"tournament_max_players", 20), 20);
        QCOMPARE(TournamentService::integerOf(record, u"absent", 2), 2);
    }
};

// Runs the tests on a QCoreApplication, without a display. The include of the moc output must
// follow because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTournamentService)
#include "tst_tournament_service.moc"
