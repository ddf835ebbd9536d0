// The collection-pot service over the fake wallet service: what each call
// sends (method, path, query, body, the session's headers or none), how an
// answer is read, and what each failure says.

#include "app/foundation/shell/session_holder_fixture.h"

#include "personal/collectionpots/cagnotte_service.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"

#include <QJsonArray>

namespace {

// Sixty-four characters from the hexadecimal alphabet, the token form the invitation links accept.
// It is all lower case, so the paths built from it compare byte for byte.
const QString token = QString(64, QLatin1Char('a'));

// A pot with just enough fields to be told apart by its id. The assertions here read back
// campaign_id and nothing else.
QJsonObject pot(const QString &id)
{
    return {{"campaign_id", id}, {"title", "Mariage"}, {"currency", "USD"}, {"status", "open"}};
}

// The success envelope around any JSON value, so a test can also put a list or a wrong shape where
// a pot belongs. No status is given, which means 200.
FakeResponse ok(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// The failure's message and status, or "no failure".
QString failureOf(const std::function<void()> &call)
{
    // Anything other than a WalletException passes through this helper uncaught, so an unexpected
    // error type cannot pass for an expected message.
    try {
        call();
    } catch (const WalletException &e) {
        // The status is optional. A 409 with "Déjà clôturée." gives "Déjà clôturée. (409)", while
        // a dropped connection has no status and gives the bare text.
        return e.message() + (e.statusCode() ? QStringLiteral(" (%1)").arg(*e.statusCode()) : QString());
    }
    return QStringLiteral("no failure");
}

// A signed-in, unlocked user-1 with a service on the same client. Each test checks `started`
// itself, because a QVERIFY leaves only the function it stands in and could not stop the test from
// this constructor.
struct Fixture {
    Fixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    SessionHolderFixture session;
    // Built from session.client, so `session` has to stay declared above it: members are
    // constructed in declaration order and destroyed in reverse.
    CagnotteService service{session.client};
    // The initializer runs before the constructor's body, which then stores the real outcome of
    // startUnlocked.
    bool started = false;
    FakeWalletService &fake() { return session.service; }
};

// Each operation, run under user-1, and what it calls.
struct Operation {
    QByteArray method;
    // The path as it travels, still percent-encoded. Id "c/1" must arrive as "c%2F1" and "k 1" as
    // "k%201"; a raw slash would split the id into two path segments.
    QByteArray path;
    // The service is a parameter, not a capture, so the table can be built without a fixture and
    // run on whichever one the test holds.
    std::function<void(CagnotteService &)> run;
};

// The paths in this table must stay distinct: requestsAsSent files each recorded request under its
// path, and a second entry with the same path would overwrite the first.
QList<std::pair<const char *, Operation>> operations()
{
    // Captured by value in each lambda, because this local is gone by the time they run.
    const QString actor = QStringLiteral("user-1");
    return {
        {"detail", {"GET", "/v1/cagnottes/c%2F1", [actor](CagnotteService &s) { runTask(s.detail(actor, QStringLiteral("c/1"))); }}},
        {"invite", {"GET", "/v1/cagnottes/invite/" + token.toUtf8(), [actor](CagnotteService &s) { runTask(s.invite(actor, token)); }}},
        {"beneficiary", {"GET", "/v1/cagnottes/beneficiary", [actor](CagnotteService &s) {
             runTask(s.beneficiary(actor, QStringLiteral("243000000000123"), QStringLiteral("USD"))); }}},
        {"create", {"POST", "/v1/cagnottes", [actor](CagnotteService &s) {
             // The idempotency key is handed over apart from the fields, and the service merges it
             // into the body: title "Mariage" with "key-1" must be sent as one object holding
             // both.
             runTask(s.create(actor, OrderedJson::fromQJson(QJsonObject{{"title", "Mariage"}}), QStringLiteral("key-1"))); }}},
        {"payouts", {"GET", "/v1/cagnottes/c1/payouts", [actor](CagnotteService &s) { runTask(s.payouts(actor, QStringLiteral("c1"), 0)); }}},
        {"contributions", {"GET", "/v1/cagnottes/c1/my-contributions", [actor](CagnotteService &s) {
             runTask(s.contributions(actor, QStringLiteral("c1"), 100)); }}},
        {"reauthorize", {"POST", "/v1/cagnottes/c1/contributions/k%201/reauthorize", [actor](CagnotteService &s) {
             // The contribution key has a space on purpose, to show that the second id in a path
             // is encoded as well as the first.
             runTask(s.reauthorize(actor, QStringLiteral("c1"), QStringLiteral("k 1"), QStringLiteral("1234"))); }}},
        {"payoutQuote", {"POST", "/v1/cagnottes/c1/payout/quote", [actor](CagnotteService &s) { runTask(s.payoutQuote(actor, QStringLiteral("c1"))); }}},
        {"directory", {"POST", "/v1/cagnottes/c1/directory", [actor](CagnotteService &s) {
             runTask(s.setDirectoryListing(actor, QStringLiteral("c1"), true)); }}},
    };
}

} // namespace

class TestCagnotteService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the two list routes first, then runs the operations table one entry at a time and
    // compares the bodies and queries that matter at the end.
    void requestsAsSent()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.fake().on("GET", "/v1/cagnottes", ok(QJsonArray{pot("c1")}));
        fx.fake().on("GET", "/v1/cagnottes/participations", ok(QJsonArray{}));
        // The last argument picks the route: false asks for the user's own pots, true for the
        // participations. The number before it is the offset.
        runTask(fx.service.campaigns(QStringLiteral("user-1"), 100, false));
        runTask(fx.service.campaigns(QStringLiteral("user-1"), 0, true));
        const auto lists = fx.fake().requestsTo("GET", "/v1/cagnottes");
        // One request and not two: the participations call, whose path begins the same way, is not
        // counted under the shorter path.
        QCOMPARE(lists.size(), 1);
        // The caller gives the offset 100 but no page size, so limit=100 comes from the service.
        QCOMPARE(lists.first().rawQuery, QByteArray("offset=100&limit=100"));
        QVERIFY(lists.first().hasHeader("authorization"));
        QCOMPARE(fx.fake().requestsTo("GET", "/v1/cagnottes/participations").first().rawQuery,
                 QByteArray("offset=0&limit=100"));

        // Keeps each operation's request beyond clearRequests, which empties the fake's own record
        // on each turn.
        QMap<QByteArray, RecordedRequest> seen;
        for (const auto &[name, op] : operations()) {
            // An object answers every operation, so none of them fails on its answer. For "create"
            // this registers the POST on /v1/cagnottes, apart from the GET registered above on the
            // same path.
            fx.fake().on(op.method, op.path, ok(pot("c1")));
            // Cleared just before the call, so the count below covers this one operation and not
            // the ones before it.
            fx.fake().clearRequests();
            op.run(fx.service);
            // Exactly one request in total, whatever its path: an operation that made an extra
            // call would fail here.
            QCOMPARE(fx.fake().requests().size(), 1);
            const RecordedRequest sent = fx.fake().requests().first();
            // The operation's name is the failure message, since the loop has no data rows to tell
            // which entry broke.
            QVERIFY2(sent.method == op.method && sent.path == op.path, name);
            QVERIFY2(sent.hasHeader("authorization"), name);
            seen.insert(op.path, sent);
        }
        const QJsonObject created = seen.value("/v1/cagnottes").json();
        // The whole object is compared, so an extra field in the body fails as surely as a missing
        // one.
        QCOMPARE(created, (QJsonObject{{"title", "Mariage"}, {"idempotency_key", "key-1"}}));
        QCOMPARE(seen.value("/v1/cagnottes/c1/directory").json(), (QJsonObject{{"listed", true}}));
        // With nothing to say the quote still sends an empty JSON object, not an empty body. The
        // raw bytes are compared because parsing could hide the difference.
        QCOMPARE(seen.value("/v1/cagnottes/c1/payout/quote").body, QByteArray("{}"));
        QCOMPARE(seen.value("/v1/cagnottes/c1/contributions/k%201/reauthorize").json(),
                 (QJsonObject{{"transaction_pin", "1234"}}));
        QCOMPARE(seen.value("/v1/cagnottes/beneficiary").query().queryItemValue("account"),
                 QStringLiteral("243000000000123"));
    }

    // A request for another actor than the signed-in one never leaves.
    void anotherActorIsRefusedBeforeSending()
    {
        Fixture fx;
        QVERIFY(fx.started);
        // A good answer is ready for this path, so the failure expected below cannot come from the
        // fake service.
        fx.fake().on("GET", "/v1/cagnottes/c1", ok(pot("c1")));
        fx.fake().clearRequests();
        // Only the fact of a failure is required here; its wording is left open.
        QVERIFY(failureOf([&] { runTask(fx.service.detail(QStringLiteral("user-2"), QStringLiteral("c1"))); })
                != QStringLiteral("no failure"));
        QVERIFY(fx.fake().requestsTo("GET", "/v1/cagnottes/c1").isEmpty());
    }

    // The three session states a preview must work in. The value is a plain word that the test
    // turns into the matching start call.
    void previewIsPublic_data()
    {
        QTest::addColumn<QString>("session");
        QTest::newRow("signed in") << "unlocked";
        QTest::newRow("locked with a token") << "locked";
        QTest::newRow("signed out") << "none";
    }

    void previewIsPublic()
    {
        QFETCH(QString, session);
        // The bare session fixture is used because Fixture unlocks user-1 every time, which would
        // leave the locked and signed-out rows untested.
        SessionHolderFixture fx;
        // Three ways in: startUnlocked for "unlocked", start with a user id for a session that is
        // present but locked, and start with an empty id for no session at all.
        if (session == u"unlocked")
            QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        else
            QVERIFY(fx.start(session == u"locked" ? QStringLiteral("user-1") : QString()));
        CagnotteService service(fx.client);
        fx.service.on("GET", "/v1/public/cagnottes/" + token.toUtf8(), ok(pot("c1")));
        const OrderedJson preview = runTask(service.preview(token));
        QCOMPARE(preview.value(u"campaign_id").toString(), QStringLiteral("c1"));
        const auto sent = fx.service.requestsTo("GET", "/v1/public/cagnottes/" + token.toUtf8());
        QCOMPARE(sent.size(), 1);
        // This must hold in the unlocked row too, where a token is at hand and could have been
        // attached.
        QVERIFY(!sent.first().hasHeader("authorization"));
        for (const auto &[name, value] : sent.first().headers)
            QVERIFY2(!name.startsWith("x-zorvane"), name.constData());

        // A redirect is not followed.
        fx.service.on("GET", "/v1/public/cagnottes/" + QByteArray(64, 'b'),
                      FakeResponse::redirect(302, fx.service.baseUrl().toUtf8() + "/v1/public/cagnottes/" + token.toUtf8()));
        // The redirect points at the path that answers well. Had it been followed, the call would
        // succeed and give "no failure"; instead the 302 itself is reported as an interrupted
        // exchange.
        QCOMPARE(failureOf([&] { runTask(service.preview(QString(64, QLatin1Char('b')))); }),
                 CagnotteService::interruptedText + QStringLiteral(" (302)"));
        // Still the single request from the first preview, which proves that the redirect's target
        // was not fetched.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/public/cagnottes/" + token.toUtf8()).size(), 1);
    }

    // One answer per row, read by two operations with different needs: detail must get a pot
    // object in `data`, while reauthorize accepts a success whose `data` is absent or of another
    // shape.
    void answers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("detail");      // what detail gives
        QTest::addColumn<QString>("reauthorize"); // what reauthorize gives
        QTest::newRow("data absent") << FakeResponse::json({{"success", true}}) << CagnotteService::incompletePotText
                                     << "no failure";
        QTest::newRow("data a list") << ok(QJsonArray{pot("c1")}) << CagnotteService::incompletePotText << "no failure";
        // `success` must be the JSON boolean. The text "true" confirms nothing, even with a
        // complete pot beside it.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "true"}, {"data", pot("c1")}})
                                         << CagnotteService::notConfirmedText << CagnotteService::notConfirmedText;
        // A refusal carried by a 200 gives its message without a status here. The directory write,
        // below, adds "(200)" to the same kind of refusal.
        QTest::newRow("refusal with a message")
            << FakeResponse::json({{"success", false}, {"message", "Cagnotte introuvable."}}) << "Cagnotte introuvable."
            << "Cagnotte introuvable.";
        // When both texts are present `error` wins over `message`, so "autre" must not show up.
        QTest::newRow("error before message")
            << FakeResponse::json(409, {{"success", false}, {"error", "Déjà clôturée."}, {"message", "autre"}})
            << QStringLiteral("Déjà clôturée. (409)") << QStringLiteral("Déjà clôturée. (409)");
        // A reconfirmation only reads: without an answer it is "try again".
        QTest::newRow("html 502") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html")
                                  << CagnotteService::interruptedText + " (502)" << WalletReader::unavailableText() + " (502)";
        // Valid JSON with a list at the top level. It is told apart from an answer that is no
        // JSON: the text speaks of an incomplete answer, not of an interrupted connection.
        QTest::newRow("not an object") << FakeResponse::raw(200, "[1,2]") << CagnotteService::incompleteAnswerText
                                       << CagnotteService::incompleteAnswerText;
        // No status was ever received, so neither text ends in a number, unlike the 502 row.
        QTest::newRow("dropped") << FakeResponse::dropped() << CagnotteService::interruptedText
                                 << WalletReader::unavailableText();
    }

    void answers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, detail);
        QFETCH(QString, reauthorize);
        Fixture fx;
        QVERIFY(fx.started);
        // The same answer is set on both routes, so any difference between the two results comes
        // from how each operation reads it.
        fx.fake().on("GET", "/v1/cagnottes/c1", answer);
        fx.fake().on("POST", "/v1/cagnottes/c1/contributions/k1/reauthorize", answer);
        const QString actor = QStringLiteral("user-1");
        QCOMPARE(failureOf([&] { runTask(fx.service.detail(actor, QStringLiteral("c1"))); }), detail);
        QCOMPARE(failureOf([&] {
                     runTask(fx.service.reauthorize(actor, QStringLiteral("c1"), QStringLiteral("k1"), QStringLiteral("1234")));
                 }),
                 reauthorize);
    }

    // A write's answer is read once by the door: only `success` true with
    // its data is done; an answer that proves nothing is a result to check
    // (never a refusal) and holds the pot until its detail is read again.
    void directoryAnswers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("failure");
        // Whether the outcome stays unknown. The test uses it twice: for the type of exception
        // thrown and for whether the pot is held afterwards.
        QTest::addColumn<bool>("unconfirmed");
        const QJsonObject listed{{"campaign_id", "c1"}, {"listed", true}};
        QTest::newRow("applied") << ok(listed) << QStringLiteral("no failure") << false;
        // An object without `success` neither applies nor refuses the write, so it counts as
        // unknown.
        QTest::newRow("empty object") << FakeResponse::json(QJsonObject{}) << CagnotteService::interruptedText << true;
        // The text "false" is no refusal either; only the boolean is taken as one. Reading it as a
        // refusal would invite a second attempt at a write that may have been applied.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "false"}, {"data", listed}})
                                         << CagnotteService::interruptedText << true;
        QTest::newRow("a list") << FakeResponse::raw(200, "[]") << CagnotteService::interruptedText << true;
        QTest::newRow("html") << FakeResponse::raw(200, "<html>ok</html>", "text/html") << CagnotteService::interruptedText
                              << true;
        QTest::newRow("dropped") << FakeResponse::dropped() << CagnotteService::interruptedText << true;
        // A boolean false is a definite answer even on a 200: the service's own words are shown,
        // and the pot is not held.
        QTest::newRow("refused") << FakeResponse::json({{"success", false}, {"error", "Cagnotte clôturée."}})
                                 << QStringLiteral("Cagnotte clôturée. (200)") << false;
        QTest::newRow("refused 409") << FakeResponse::json(409, {{"success", false}, {"error", "Cagnotte clôturée."}})
                                     << QStringLiteral("Cagnotte clôturée. (409)") << false;
    }
    // Sends one write, checks how its outcome is classed, and for the unknown ones goes on to show
    // the hold and its release.
    void directoryAnswers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, failure);
        QFETCH(bool, unconfirmed);
        Fixture fx;
        QVERIFY(fx.started);
        fx.fake().on("POST", "/v1/cagnottes/c1/directory", answer);
        const QString actor = QStringLiteral("user-1");
        bool notConfirmed = false;
        QString got;
        // Handlers are tried in the order written, so the not-confirmed one comes first; after a
        // WalletException handler it could be passed over and the flag would stay false. failureOf
        // does not report the type, hence the longer form here.
        try {
            runTask(fx.service.setDirectoryListing(actor, QStringLiteral("c1"), true));
            got = QStringLiteral("no failure");
        } catch (const WriteNotConfirmedException &e) {
            notConfirmed = true;
            got = e.message();
        } catch (const WalletException &e) {
            got = e.message() + (e.statusCode() ? QStringLiteral(" (%1)").arg(*e.statusCode()) : QString());
        }
        QCOMPARE(got, failure);
        QCOMPARE(notConfirmed, unconfirmed);
        // The hold is looked up through the client, under "cagnotte:" followed by the pot's id. A
        // definite refusal must leave none behind, or the user would be blocked for nothing.
        QCOMPARE(UnsettledItems::of(fx.session.client).holds(QStringLiteral("cagnotte:c1")), unconfirmed);
        // Rows with a known outcome end here; the rest concerns a pot that is held.
        if (!unconfirmed)
            return;
        // Nothing more goes on the pot until its state was read again.
        QCOMPARE(failureOf([&] { runTask(fx.service.setDirectoryListing(actor, QStringLiteral("c1"), false)); }),
                 UnsettledItems::resultToVerify());
        // Still the first write alone: the second was stopped before sending, although it asked
        // for the opposite value.
        QCOMPARE(fx.fake().requestsTo("POST", "/v1/cagnottes/c1/directory").size(), 1);
        fx.fake().on("GET", "/v1/cagnottes/c1", ok(pot("c1")));
        // Reading the detail successfully is what lifts the hold; the returned pot itself is not
        // looked at.
        runTask(fx.service.detail(actor, QStringLiteral("c1")));
        QVERIFY(!UnsettledItems::of(fx.session.client).holds(QStringLiteral("cagnotte:c1")));
    }

    void lists()
    {
        Fixture fx;
        QVERIFY(fx.started);
        const QString actor = QStringLiteral("user-1");
        // Five entries of which two are objects. The number, the text and the null are dropped
        // without failing the list, and the order of the pots is kept.
        fx.fake().on("GET", "/v1/cagnottes", ok(QJsonArray{pot("c1"), 7, "x", QJsonValue::Null, pot("c2")}));
        const QList<OrderedJson> items = runTask(fx.service.campaigns(actor, 0, false));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).value(u"campaign_id").toString(), QStringLiteral("c1"));
        QCOMPARE(items.at(1).value(u"campaign_id").toString(), QStringLiteral("c2"));
        // Registering the route again replaces its answer. A single object where a list belongs is
        // a failure, not a list of one.
        fx.fake().on("GET", "/v1/cagnottes", ok(pot("c1")));
        QCOMPARE(failureOf([&] { runTask(fx.service.campaigns(actor, 0, false)); }), CagnotteService::incompleteListText);
        // Absent data must fail too. Taken as an empty list, it would tell the user that there are
        // no pots.
        fx.fake().on("GET", "/v1/cagnottes", FakeResponse::json({{"success", true}}));
        QCOMPARE(failureOf([&] { runTask(fx.service.campaigns(actor, 0, false)); }), CagnotteService::incompleteListText);
    }
};


// A core application is enough, as nothing here draws. The moc file is included because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCagnotteService)
#include "tst_cagnotte_service.moc"
