// The weekend pass client over the fake wallet service: the answer rules
// (data object, a quote read whole, `success` exactly true), the failure
// texts with their status and code, requests scoped to the user and ids as
// one encoded segment, what the lists read, the entitlement QR grammar,
// the editor's Kinshasa midnights and the money texts.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "client/outcomes/write_outcome.h"
#include "personal/weekendpass/weekend_pass_service.h"

#include <QJsonArray>

namespace {

// What a test compares of a caught WalletException, copied out so it outlives the catch block. An
// absent status or code stays an empty optional, so a dropped connection can be told from an
// answered failure.
struct Failure {
    QString message;
    std::optional<int> status;
    std::optional<QString> code;
};

// Runs the call and turns a WalletException into a value; nullopt means the call returned
// normally. Another exception type is not caught here and ends the test as an unexpected one. The
// lambda can assign its result to a variable of the test, which keeps the answer on success.
template <typename Call>
std::optional<Failure> failureOf(Call call)
{
    try {
        call();
    } catch (const WalletException &e) {
        return Failure{e.message(), e.statusCode(), e.errorCode()};
    }
    return std::nullopt;
}

// QJsonObject keeps its keys sorted, so the order written in the test is not carried over. That is
// why the tests here read body fields by name and do not compare the body's bytes.
OrderedJson ordered(const QJsonObject &o)
{
    return OrderedJson::fromQJson(o);
}

} // namespace

// The tests share one unlocked session and one fake service, so state would pass from one to the
// next without fresh(). Each test that sends requests calls it first, then sets its answers, then
// builds its own service object.
class TestWeekendPassService : public QObject
{
    Q_OBJECT

    SessionHolderFixture session_;

    // Drops what the previous test or data row left behind. Without the second call, checks such
    // as exactly six requests sent, or exactly one POST, would count older requests too.
    void fresh()
    {
        session_.service.clearRoutes();
        session_.service.clearRequests();
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots and skips them if it fails, so they can rely
    // on user-1 being signed in.
    void initTestCase() { QVERIFY(session_.startUnlocked(QStringLiteral("user-1"))); }

    // An empty message marks a row that must be accepted. In failing rows, 0 and an empty code
    // mean that the exception carries no status or no code.
    void answers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("failedStatus");
        QTest::addColumn<QString>("code");
        QTest::newRow("data object") << QByteArray(R"({"success":true,"data":{"passes":[]}})") << 200 << false << QString() << 0 << QString();
        // The data field is present here but is a list, which is refused just like a missing one
        // in the next row.
        QTest::newRow("data array") << QByteArray(R"({"success":true,"data":[1]})") << 200 << false
                                    << WeekendPassService::incompleteText << 0 << QString();
        QTest::newRow("no data") << QByteArray(R"({"success":true})") << 200 << false
                                 << WeekendPassService::incompleteText << 0 << QString();
        // A quote has its fields beside success, with no data object. The same shape sent to the
        // catalogue call would be incomplete, as the row above shows.
        QTest::newRow("quote read whole") << QByteArray(R"({"success":true,"quote_id":"q1"})") << 200 << true << QString() << 0 << QString();
        // A refusal that gives no reason gets the general text. The exception carries no status
        // although the answer came with 200.
        QTest::newRow("success false, no error") << QByteArray(R"({"success":false})") << 200 << false
                                                 << WeekendPassService::unavailableText << 0 << QString();
        // The data object is valid, so this row fails on success alone: the text "true" does not
        // count as the boolean true.
        QTest::newRow("success as text") << QByteArray(R"({"success":"true","data":{}})") << 200 << false
                                         << WeekendPassService::unavailableText << 0 << QString();
        // Valid JSON of the wrong shape has its own text, distinct from an object that lacks its
        // data.
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << 200 << false << WeekendPassService::unreadableText << 0 << QString();
        // When the service states its reason, its words, its status and its code all reach the
        // caller unchanged.
        QTest::newRow("409 with its text") << QByteArray(R"({"success":false,"error":"Complet.","error_code":"sold_out"})") << 409
                                           << false << QStringLiteral("Complet.") << 409 << QStringLiteral("sold_out");
        // An HTML error page has no JSON to read, so the text is the one for an interruption, but
        // the status 502 is kept.
        QTest::newRow("502 without a body") << QByteArray("<html>Bad Gateway</html>") << 502 << false
                                            << WeekendPassService::interruptedText << 502 << QString();
    }
    void answers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, quote);
        QFETCH(QString, message);
        QFETCH(int, failedStatus);
        QFETCH(QString, code);
        fresh();
        // The captures are copies, because the handler is stored in the shared service and runs
        // later, while the request is served.
        session_.service.setFallback([body, status](const RecordedRequest &) {
            // The content type follows the body: one starting with '<' goes out as HTML, as a
            // gateway's error page would, the rest as JSON.
            return FakeResponse::raw(status, body, body.startsWith('<') ? "text/html" : "application/json");
        });
        WeekendPassService service(session_.client);
        OrderedJson answer;
        // The task is run to its end inside the lambda, so an exception thrown by the coroutine
        // arrives while failureOf can still catch it.
        const std::optional<Failure> failure = failureOf([&] {
            answer = quote ? runTask(service.quote(QStringLiteral("user-1"), QStringLiteral("purchase"), OrderedJson::object()))
                           : runTask(service.catalogue(QStringLiteral("user-1"), 0));
        });
        // The return is needed: an accepted row has no failure, and the checks below dereference
        // the optional.
        if (message.isEmpty()) {
            QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
            QVERIFY(answer.isObject());
            if (quote)
                QCOMPARE(answer.value(u"quote_id").toString(), QStringLiteral("q1"));
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        // value_or maps a missing status to 0 and a missing code to an empty text, matching how
        // the rows write them.
        QCOMPARE(failure->status.value_or(0), failedStatus);
        QCOMPARE(failure->code.value_or(QString()), code);
    }

    // The connection ends without an HTTP answer. The text equals that of the 502 row in
    // answers_data, and the missing status is what tells the two cases apart.
    void droppedAnswerIsAnInterruption()
    {
        fresh();
        session_.service.setFallback([](const RecordedRequest &) { return FakeResponse::dropped(); });
        WeekendPassService service(session_.client);
        const std::optional<Failure> failure = failureOf([&] {
            runTask(service.mine(QStringLiteral("user-1"), 0));
        });
        QVERIFY(failure);
        QCOMPARE(failure->message, WeekendPassService::interruptedText);
        QVERIFY(!failure->status);
    }

    // A publication the service recorded gives its pass, also while the pass
    // waits for its partners; one recorded without its pass, or not
    // confirmed, keeps the form with the text of what happened.
    void createAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("passStatus");
        QTest::addColumn<QString>("message");
        // A pending pass counts as published as long as success is true; the status is handed on
        // as it came.
        QTest::newRow("pass waiting for its partners")
            << QByteArray(R"({"success":true,"data":{"pass_id":"p1","status":"pending"}})") << 200 << "pending" << QString();
        QTest::newRow("pass active") << QByteArray(R"({"success":true,"data":{"pass_id":"p1","status":"active"}})") << 200
                                     << "active" << QString();
        // Here success is true but no pass came back, so the caller gets the processing text as a
        // failure instead of an empty pass.
        QTest::newRow("recorded without its pass") << QByteArray(R"({"success":true})") << 202 << QString()
                                                   << WriteOutcome::processingText();
        // The pass looks complete, with an id and a status, yet without success it is not taken as
        // recorded. The next row shows the same with the id alone.
        QTest::newRow("pending pass without success") << QByteArray(R"({"data":{"pass_id":"p1","status":"pending"}})") << 200
                                                      << QString() << WeekendPassService::interruptedText;
        QTest::newRow("record without success") << QByteArray(R"({"data":{"pass_id":"p1"}})") << 200 << QString()
                                                << WeekendPassService::interruptedText;
    }
    void createAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, passStatus);
        QFETCH(QString, message);
        fresh();
        session_.service.setFallback(
            [body, status](const RecordedRequest &) { return FakeResponse::raw(status, body, "application/json"); });
        WeekendPassService service(session_.client);
        OrderedJson pass;
        const std::optional<Failure> failure = failureOf([&] {
            // The idempotency key is part of the payload the caller hands in, so the caller
            // decides which attempts count as the same publication.
            pass = runTask(service.create(QStringLiteral("user-1"), ordered({{"title", "Pass"}, {"idempotency_key", "k-create"}})));
        });
        // Checked before the row's outcome, so it holds for accepted and failed rows alike: an
        // unclear answer does not make the client post the publication a second time.
        QCOMPARE(session_.service.countOf("POST", "/v1/weekend-passes"), 1);
        if (message.isEmpty()) {
            QVERIFY2(!failure, failure ? qPrintable(failure->message) : "");
            QCOMPARE(pass.value(u"pass_id").toString(), QStringLiteral("p1"));
            QCOMPARE(pass.value(u"status").toString(), passStatus);
            return;
        }
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
    }

    // Every request names its actor: under another user the client itself
    // refuses it, and nothing is sent.
    void anotherActorIsRefusedBeforeSending()
    {
        // No answer is set up here, as the request must not leave the client. The session belongs
        // to user-1 and the call names user-2.
        fresh();
        WeekendPassService service(session_.client);
        const std::optional<Failure> failure = failureOf([&] {
            runTask(service.code(QStringLiteral("user-2"), QStringLiteral("e1")));
        });
        QVERIFY(failure);
        // This 409 is made by the client itself; the empty request list checked next proves that
        // it did not come over the wire.
        QCOMPARE(failure->status.value_or(0), 409);
        QVERIFY(session_.service.requests().isEmpty());
    }

    // Sends six calls in a row and then reads them back by position, so the index in sent follows
    // the order of the calls. A call added in between shifts the indexes after it.
    void pathsAndQueries()
    {
        fresh();
        // One answer serves both kinds of call: the empty data object satisfies those that need
        // data, and success alone is enough for a quote.
        session_.service.setFallback([](const RecordedRequest &) {
            return FakeResponse::json({{"success", true}, {"data", QJsonObject{}}});
        });
        WeekendPassService service(session_.client);
        const QString actor = QStringLiteral("user-1");
        runTask(service.catalogue(actor, 40));
        // The spaces around the search text are trimmed before sending, so the query holds "Kivu".
        runTask(service.partners(actor, QStringLiteral("  Kivu ")));
        // Without encoding, this id would add a path segment and start a query. Sent as a%2Fb%3Fc
        // it stays one segment in front of /accept.
        runTask(service.accept(actor, QStringLiteral("a/b?c"), ordered({{"component_id", "k1"}})));
        runTask(service.cancel(actor, QStringLiteral("p 1"), OrderedJson::object()));
        // The slash in the id becomes %2F while the dots stay, giving ..%2Fe1, so the id cannot
        // climb out of /entitlements/.
        runTask(service.code(actor, QStringLiteral("../e1")));
        runTask(service.quote(actor, QStringLiteral("redeem"), ordered({{"qr_payload", "x"}})));
        const QList<RecordedRequest> sent = session_.service.requests();
        // QCOMPARE leaves the test on a mismatch, so the at() calls below stay within the list.
        QCOMPARE(sent.size(), 6);
        QCOMPARE(sent.at(0).path, QByteArray("/v1/weekend-passes"));
        QCOMPARE(sent.at(0).query().queryItemValue("offset"), QStringLiteral("40"));
        QCOMPARE(sent.at(1).query().queryItemValue("search"), QStringLiteral("Kivu"));
        QCOMPARE(sent.at(2).path, QByteArray("/v1/weekend-passes/a%2Fb%3Fc/accept"));
        QCOMPARE(sent.at(2).json().value("component_id").toString(), QStringLiteral("k1"));
        QCOMPARE(sent.at(3).path, QByteArray("/v1/weekend-passes/p%201/cancel"));
        QCOMPARE(sent.at(4).path, QByteArray("/v1/weekend-passes/entitlements/..%2Fe1/code"));
        QCOMPARE(sent.at(4).method, QByteArray("POST"));
        QCOMPARE(sent.at(5).path, QByteArray("/v1/weekend-passes/redeem/quote"));
    }

    // rows() gives the objects of a list and drops other elements. A value that is no list gives
    // an empty result, not a failure.
    void listRows_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("count");
        QTest::newRow("objects") << QByteArray(R"([{"a":1},{"b":2}])") << 2;
        // Of the four elements only the first is an object, so the count is 1; the number, the
        // text and the null are dropped.
        QTest::newRow("a number dropped") << QByteArray(R"([{"a":1},3,"x",null])") << 1;
        QTest::newRow("an object") << QByteArray(R"({"a":1})") << 0;
        QTest::newRow("null") << QByteArray("null") << 0;
        QTest::newRow("a text") << QByteArray(R"("rows")") << 0;
    }
    void listRows()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, count);
        // The parse result is dereferenced directly, so the value in each row must be valid JSON,
        // even where it is no list.
        QCOMPARE(WeekendPassRules::rows(*OrderedJson::parse(value)).size(), count);
    }

    // The grammar is a fixed prefix followed by exactly 64 characters from 0-9 and a-f, with
    // nothing after them.
    void entitlementQr_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        const QString prefix = QStringLiteral("ZORVANE:WEEKENDPASS:V1:");
        QTest::newRow("64 lower-case") << prefix + QString(64, u'a') << true;
        // Sixteen different digits repeated four times give 64 characters and cover the whole
        // lower-case hex alphabet.
        QTest::newRow("digits") << prefix + QStringLiteral("0123456789abcdef").repeated(4) << true;
        QTest::newRow("upper-case") << prefix + QString(64, u'A') << false;
        QTest::newRow("63") << prefix + QString(63, u'a') << false;
        QTest::newRow("65") << prefix + QString(65, u'a') << false;
        // In many regular expression engines a closing $ also matches before a final newline, so
        // this row guards the strict end of the text.
        QTest::newRow("trailing newline") << prefix + QString(64, u'a') + u'\n' << false;
        QTest::newRow("lower-case prefix") << prefix.toLower() + QString(64, u'a') << false;
        // The tail is valid; the row fails because the prefix names another kind of code.
        QTest::newRow("a ticket") << QStringLiteral("ZORVANE:TICKET:V1:") + QString(64, u'a') << false;
    }
    void entitlementQr()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(WeekendPassRules::isEntitlementQr(text), valid);
    }

    void texts()
    {
        // Kinshasa is one hour ahead of UTC, so 1 May at 00:00 there is 30 April at 23:00 UTC.
        QCOMPARE(WeekendPassRules::midnight(QDate(2026, 5, 1)), QStringLiteral("2026-04-30T23:00:00.000Z"));
        // With true the result is the midnight that closes the day: 3 May ends at 4 May 00:00 in
        // Kinshasa, which is 3 May 23:00 UTC. The next line checks the same at the turn of the
        // year.
        QCOMPARE(WeekendPassRules::midnight(QDate(2026, 5, 3), true), QStringLiteral("2026-05-03T23:00:00.000Z"));
        QCOMPARE(WeekendPassRules::midnight(QDate(2026, 12, 31), true), QStringLiteral("2026-12-31T23:00:00.000Z"));
        // The start, 21:30 UTC, shows as 22:30 in Kinshasa. The end is no date, so it becomes a
        // dash and the rest of the period is still shown.
        const OrderedJson row = ordered({{"starts_at", "2026-05-01T21:30:00Z"}, {"ends_at", "demain"}});
        QCOMPARE(WeekendPassRules::period(row), QStringLiteral("01/05/2026 22:30 au — · Kinshasa"));
        // Four decimals come in as text and two go out, with a comma and grouped thousands.
        QCOMPARE(WeekendPassRules::money(OrderedJson(QStringLiteral("1234.5000")), OrderedJson(QStringLiteral("USD"))),
                 QStringLiteral("1 234,50 USD"));
    }
};

// Runs the tests without a GUI application. The moc include below is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestWeekendPassService)
#include "tst_weekend_pass_service.moc"
