// The shared-expense service over the fake wallet service: what each call
// sends (method, encoded path, query, body, the expected actor), how an
// envelope is read, and what each failure says.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "personal/expenses/sharemix_service.h"

#include <QJsonArray>

namespace {

// Takes any JSON value, not just an object, because one row below answers with a list where an
// object is expected.
FakeResponse sharemixServiceOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// The failure's message and status, or "no failure".
QString failureOf(const std::function<void()> &call)
{
    // Just WalletException becomes text. An exception of another type passes through to the test
    // function, so it cannot be mistaken for a failure the service reported.
    try {
        call();
    } catch (const WalletException &e) {
        // The status is optional and is added when present: a 409 with "Part déjà payée." reads
        // "Part déjà payée. (409)", while a lost answer gives the bare message.
        return e.message() + (e.statusCode() ? QStringLiteral(" (%1)").arg(*e.statusCode()) : QString());
    }
    return QStringLiteral("no failure");
}

// The service is built from the session's client, so `session` must stay declared before
// `service`: members are constructed in declaration order and destroyed in reverse.
struct SharemixServiceFixture {
    // The result is kept instead of verified here, because QVERIFY just returns from the function
    // it stands in and would not stop the test. The tests check `started` first.
    SharemixServiceFixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    SessionHolderFixture session;
    ShareMixService service{session.client};
    bool started = false;
    FakeWalletService &fake() { return session.service; }
};

// Must stay equal to the id the fixture signs in with; a request for a different actor is refused
// before it is sent.
const QString actor = QStringLiteral("user-1");

} // namespace

class TestShareMixService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and points QStandardPaths at test locations, away from the user's
    // own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void requests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        // Selects the call in the switch of requests(); the numbers here and the cases there must
        // change together, and 6 is reached through `default`.
        QTest::addColumn<int>("operation");
        // The call passes neither offset nor limit, so this row also fixes the defaults: offset 0
        // and limit 100.
        QTest::newRow("created") << QByteArray("GET") << QByteArray("/v1/shared-expenses/mine")
                                 << QByteArray("role=created&offset=0&limit=100") << QByteArray() << 0;
        QTest::newRow("participating at 100") << QByteArray("GET") << QByteArray("/v1/shared-expenses/mine")
                                              << QByteArray("role=participating&offset=100&limit=100") << QByteArray() << 1;
        // The raw id is "e/1?x". Its slash must become %2F and its question mark %3F, or the id
        // would split into two segments and start a query.
        QTest::newRow("detail as one segment") << QByteArray("GET") << QByteArray("/v1/shared-expenses/e%2F1%3Fx")
                                               << QByteArray() << QByteArray() << 2;
        QTest::newRow("payments") << QByteArray("GET") << QByteArray("/v1/shared-expenses/e%2F1%3Fx/payments")
                                  << QByteArray("offset=200&limit=100") << QByteArray() << 3;
        // The query is compared as raw bytes, so the order of its parameters counts too: account,
        // then currency.
        QTest::newRow("participant") << QByteArray("GET") << QByteArray("/v1/shared-expenses/participant")
                                     << QByteArray("account=243000000000123&currency=CDF") << QByteArray() << 4;
        // The space in "p 1" has to arrive as %20. The body is compared byte for byte, so it must
        // be compact JSON with no spaces.
        QTest::newRow("quote") << QByteArray("POST")
                               << QByteArray("/v1/shared-expenses/e%2F1%3Fx/participants/p%201/payment/quote")
                               << QByteArray() << QByteArray(R"({"source_account_id":"acc-02"})") << 5;
        QTest::newRow("reauthorize") << QByteArray("POST") << QByteArray("/v1/shared-expenses/e%2F1%3Fx/reauthorize")
                                     << QByteArray() << QByteArray(R"({"transaction_pin":"4821"})") << 6;
    }

    void requests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(int, operation);
        SharemixServiceFixture fx;
        QVERIFY(fx.started);
        // One answer serves all the operations, since this test looks at what was sent and not at
        // what was read. It is registered under the encoded path, which the request has to match.
        fx.fake().on(method, path, sharemixServiceOk(QJsonObject{{"expenses", QJsonArray{}}, {"has_more", false}}));
        const QString id = QStringLiteral("e/1?x");
        switch (operation) {
        case 0: runTask(fx.service.mine(actor, true)); break;
        case 1: runTask(fx.service.mine(actor, false, 100)); break;
        case 2: runTask(fx.service.detail(actor, id)); break;
        case 3: runTask(fx.service.payments(actor, id, 200)); break;
        case 4: runTask(fx.service.participant(actor, QStringLiteral("243000000000123"), QStringLiteral("CDF"))); break;
        case 5: runTask(fx.service.paymentQuote(actor, id, QStringLiteral("p 1"), QStringLiteral("acc-02"))); break;
        default: runTask(fx.service.reauthorize(actor, id, QStringLiteral("4821"))); break;
        }
        // Filtering by method and path makes a request sent elsewhere show up as a count of 0, and
        // a repeated one as 2.
        const QList<RecordedRequest> sent = fx.fake().requestsTo(method, path);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawQuery, query);
        // An empty column means the body is not compared; the two POST rows fill it.
        if (!body.isEmpty())
            QCOMPARE(sent.first().body, body);
        QVERIFY(sent.first().hasHeader("authorization"));
    }

    void answers_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        // Holds the text failureOf returns, so a row that should succeed expects "no failure".
        QTest::addColumn<QString>("failure");
        // What the reconfirmation gives, when it differs: it only reads, so
        // without an answer it is "try again", never a result to check.
        QTest::addColumn<QString>("stepFailure");
        QTest::newRow("data") << sharemixServiceOk(QJsonObject{{"expense_id", "e1"}}) << "no failure" << QString();
        // The envelope is valid and successful, but a list in place of the object counts as
        // incomplete data, just like an absent `data`.
        QTest::newRow("data a list") << sharemixServiceOk(QJsonArray{QJsonObject{{"expense_id", "e1"}}})
                                     << ShareMixService::incompleteDataText << QString();
        QTest::newRow("data absent") << FakeResponse::json({{"success", true}}) << ShareMixService::incompleteDataText << QString();
        // Success must be the JSON boolean true. The text "true" is read as not confirmed, even
        // with an object in `data`.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "true"}, {"data", QJsonObject{}}})
                                         << ShareMixService::notConfirmedText << QString();
        QTest::newRow("refusal without text") << FakeResponse::json({{"success", false}})
                                              << ShareMixService::notConfirmedText << QString();
        QTest::newRow("message") << FakeResponse::json({{"success", false}, {"message", "Partage introuvable."}})
                                 << "Partage introuvable." << QString();
        // With both fields present `error` wins over `message`, so "autre" must not appear.
        QTest::newRow("409 error before message")
            << FakeResponse::json(409, {{"success", false}, {"error", "Part déjà payée."}, {"message", "autre"}})
            << QStringLiteral("Part déjà payée. (409)") << QString();
        // The body is not JSON, so no service text can be taken from it. The two calls then differ
        // in wording, but both keep the 502.
        QTest::newRow("html 502") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html")
                                  << ShareMixService::interruptedText + " (502)" << WalletReader::unavailableText() + " (502)";
        // Valid JSON whose root is a list has its own text, distinct from the one for a list
        // inside `data`.
        QTest::newRow("not an object") << FakeResponse::raw(200, "[1,2]") << ShareMixService::incompleteAnswerText << QString();
        // Without a response there is no status, hence no number after the text, unlike the 502
        // row.
        QTest::newRow("no answer") << FakeResponse::dropped() << ShareMixService::interruptedText
                                   << WalletReader::unavailableText();
    }

    void answers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, failure);
        QFETCH(QString, stepFailure);
        SharemixServiceFixture fx;
        QVERIFY(fx.started);
        // Both routes give the same answer, so a difference between the two results comes from how
        // each call reads it.
        fx.fake().on("GET", "/v1/shared-expenses/e1", answer);
        fx.fake().on("POST", "/v1/shared-expenses/e1/reauthorize", answer);
        QCOMPARE(failureOf([&] { runTask(fx.service.detail(actor, QStringLiteral("e1"))); }), failure);
        QCOMPARE(failureOf([&] { runTask(fx.service.reauthorize(actor, QStringLiteral("e1"), QStringLiteral("1234"))); }),
                 stepFailure.isEmpty() ? failure : stepFailure);
    }

    // A request for another actor than the signed-in one is refused by the
    // client itself, unchanged, and never sent.
    void anotherActorSendsNothing()
    {
        SharemixServiceFixture fx;
        QVERIFY(fx.started);
        // The route is served so that a request which did leave would be answered and counted,
        // which makes the count of 0 below meaningful.
        fx.fake().on("GET", "/v1/shared-expenses/mine", sharemixServiceOk(QJsonObject{}));
        const QString failure = failureOf([&] { runTask(fx.service.mine(QStringLiteral("user-2"), true)); });
        // Just the status is checked, not the wording. The fake service answers no 409 here, so it
        // can come from the client alone.
        QVERIFY2(failure.contains(QStringLiteral("(409)")), qPrintable(failure));
        QCOMPARE(fx.fake().countOf("GET", "/v1/shared-expenses/mine"), 0);
    }
};


// Runs the tests under a QCoreApplication, without a GUI. The .moc include below is needed because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestShareMixService)
#include "tst_sharemix_service.moc"
