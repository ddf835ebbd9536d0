// The ticketing service over the fake wallet service: what each call sends
// (method, path, query, body, the session's headers or none), how its
// answers are read, and what each failure says.

#include "client/wallet/write_door.h"
#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "personal/ticketing/ticketing_service.h"

#include <QJsonArray>

namespace {

// Kept different from the token of 64 b's in publicReads(), which redirects to this one: a
// redirect that was followed would be seen as a second request for the a's.
const QString serviceToken = QString(64, QLatin1Char('a'));
// Signed calls name the user they act for. It has to be the user of the running session, or the
// call is refused before anything is sent.
const QString serviceActor = QStringLiteral("user-1");

QJsonObject serviceEvent(const QString &id)
{
    return {{"event_id", id}, {"title", "Concert"}, {"currency", "USD"}, {"status", "active"}};
}

FakeResponse serviceOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// Turns the outcome of a call into one string that a data row can hold: the message, then the HTTP
// status in brackets if the exception has one. A 422 gives "Prix invalide. (422)"; a dropped
// connection has no status and gives the message alone. Other exception types are not caught and
// so fail the test.
QString serviceFailureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const WalletException &e) {
        return e.message() + (e.statusCode() ? QStringLiteral(" (%1)").arg(*e.statusCode()) : QString());
    }
    return QStringLiteral("no failure");
}

// Members are built in the order declared, so session must stay above service, which is
// constructed from its client. QVERIFY would only leave the constructor, not the test; the result
// is therefore kept in started, which each test checks first.
struct ServiceFixture {
    ServiceFixture() { started = session.startUnlocked(serviceActor); }
    SessionHolderFixture session;
    TicketingService service{session.client};
    bool started = false;
    FakeWalletService &fake() { return session.service; }
};

// The path is the encoded form seen by the service, "e%2F1" and not "e/1", because it is both
// registered with the fake and compared with the request. run has to wait for its task, as the
// request is looked at right after it returns.
struct ServiceOperation {
    QByteArray method;
    QByteArray path;
    QByteArray query; // the raw query sent
    std::function<void(TicketingService &)> run;
};

OrderedJson serviceJson(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so an object written as title, currency arrives here as
    // currency, title. That explains the order of the body expected in requestsAsSent().
    return OrderedJson::fromQJson(object);
}

QList<std::pair<const char *, ServiceOperation>> serviceOperations()
{
    // The slash tests the encoding: left as it is, it would split the id into two path segments,
    // while %2F keeps it in one. The lambdas copy this string because they run after the function
    // has returned.
    const QString e = QStringLiteral("e/1");
    // The order of the entries counts: requestsAsSent() keeps the last request for each path, so
    // addStaff must come after staff and createTransport after transportOffers. Calls without an
    // offset argument, such as mine(), are expected to send offset=0.
    return {
        {"tickets", {"GET", "/v1/tickets/mine", "offset=100&limit=100", [](TicketingService &s) { runTask(s.tickets(serviceActor, 100)); }}},
        {"mine", {"GET", "/v1/ticket-events/mine", "offset=0&limit=100", [](TicketingService &s) { runTask(s.mine(serviceActor)); }}},
        {"transportOffers", {"GET", "/v1/transport", "offset=3&limit=100", [](TicketingService &s) { runTask(s.transportOffers(serviceActor, 3)); }}},
        {"transportTickets", {"GET", "/v1/transport/my-tickets", "offset=0&limit=100", [](TicketingService &s) { runTask(s.transportTickets(serviceActor, 0)); }}},
        {"transportMine", {"GET", "/v1/transport/mine", "offset=0&limit=100", [](TicketingService &s) { runTask(s.transportMine(serviceActor, 0)); }}},
        {"detail", {"GET", "/v1/ticket-events/e%2F1", "", [e](TicketingService &s) { runTask(s.detail(serviceActor, e)); }}},
        {"transportDetail", {"GET", "/v1/transport/e%2F1", "", [e](TicketingService &s) { runTask(s.transportDetail(serviceActor, e)); }}},
        {"invite", {"GET", "/v1/ticket-events/invite/" + serviceToken.toUtf8(), "", [](TicketingService &s) { runTask(s.invite(serviceActor, serviceToken)); }}},
        {"orders", {"GET", "/v1/ticket-events/e1/my-orders", "offset=2&limit=100", [](TicketingService &s) { runTask(s.orders(serviceActor, "e1", 2)); }}},
        {"transportOrders", {"GET", "/v1/transport/e1/my-orders", "offset=0&limit=100", [](TicketingService &s) { runTask(s.transportOrders(serviceActor, "e1", 0)); }}},
        {"staff", {"GET", "/v1/ticket-events/e1/staff", "offset=0&limit=100", [](TicketingService &s) { runTask(s.staff(serviceActor, "e1")); }}},
        {"payouts", {"GET", "/v1/ticket-events/e1/payouts", "offset=0&limit=100", [](TicketingService &s) { runTask(s.payouts(serviceActor, "e1")); }}},
        {"addStaff", {"POST", "/v1/ticket-events/e1/staff", "", [](TicketingService &s) { runTask(s.addStaff(serviceActor, "e1", "243000000000123", "1234")); }}},
        {"revokeStaff", {"POST", "/v1/ticket-events/e1/staff/m%201/revoke", "", [](TicketingService &s) { runTask(s.revokeStaff(serviceActor, "e1", "m 1", "1234")); }}},
        {"reauthorize", {"POST", "/v1/ticket-events/e1/orders/o1/reauthorize", "", [](TicketingService &s) { runTask(s.reauthorize(serviceActor, "e1", "o1", "1234")); }}},
        {"purchaseQuote", {"POST", "/v1/ticket-events/e1/purchase/quote", "", [](TicketingService &s) {
             runTask(s.purchaseQuote(serviceActor, "e1", serviceJson({{"category_id", "c1"}, {"quantity", 2}}))); }}},
        {"payoutQuote", {"POST", "/v1/ticket-events/e1/payout/quote", "", [](TicketingService &s) { runTask(s.payoutQuote(serviceActor, "e1")); }}},
        {"checkinPreview", {"POST", "/v1/ticket-events/e1/scan/preview", "", [](TicketingService &s) { runTask(s.checkinPreview(serviceActor, "e1", serviceToken)); }}},
        {"boardingCode", {"POST", "/v1/transport/e1/tickets/t1/boarding-code", "", [](TicketingService &s) { runTask(s.boardingCode(serviceActor, "e1", "t1")); }}},
        {"create", {"POST", "/v1/ticket-events", "", [](TicketingService &s) {
             // The idempotency key is passed apart from the form, and the service appends it to
             // the body it sends.
             runTask(s.create(serviceActor, serviceJson({{"title", "Concert"}, {"currency", "USD"}}), "k1")); }}},
        {"createTransport", {"POST", "/v1/transport", "", [](TicketingService &s) {
             runTask(s.createTransport(serviceActor, serviceJson({{"transport_mode", "single"}}), "k2")); }}},
    };
}

} // namespace

class TestTicketingService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestsAsSent()
    {
        ServiceFixture fx;
        QVERIFY(fx.started);
        QMap<QByteArray, RecordedRequest> seen;
        for (const auto &[name, op] : serviceOperations()) {
            // One answer suits the whole table: list calls find an empty list under `events` or
            // `orders`, and calls reading a single record find an object.
            fx.fake().on(op.method, op.path, serviceOk(QJsonObject{{"events", QJsonArray{}}, {"orders", QJsonArray{}}}));
            // Drops what the session's start and the earlier operations sent, so the count of one
            // below covers this call alone and would reveal a repeated or additional request.
            fx.fake().clearRequests();
            op.run(fx.service);
            QCOMPARE(fx.fake().requests().size(), 1);
            const RecordedRequest sent = fx.fake().requests().first();
            QVERIFY2(sent.method == op.method && sent.path == op.path, name);
            QVERIFY2(sent.rawQuery == op.query, name);
            QVERIFY2(sent.hasHeader("authorization"), name);
            // Keyed by path without the method, so a later call on the same path replaces the
            // earlier one. For /v1/ticket-events/e1/staff and /v1/transport this leaves the POST,
            // whose body is checked below, in place of the GET.
            seen.insert(op.path, sent);
        }
        // The form's body goes out as it is, its key last.
        QCOMPARE(QString::fromUtf8(seen.value("/v1/ticket-events").body),
                 QStringLiteral(R"({"currency":"USD","title":"Concert","idempotency_key":"k1"})"));
        QCOMPARE(QString::fromUtf8(seen.value("/v1/transport").body),
                 QStringLiteral(R"({"transport_mode":"single","idempotency_key":"k2"})"));
        // Compared as parsed JSON, where key order plays no part; the two creation bodies above
        // are compared as text because there the place of the key is part of the check.
        QCOMPARE(seen.value("/v1/ticket-events/e1/staff").json(),
                 (QJsonObject{{"account", "243000000000123"}, {"transaction_pin", "1234"}}));
        QCOMPARE(seen.value("/v1/ticket-events/e1/staff/m%201/revoke").json(), (QJsonObject{{"transaction_pin", "1234"}}));
        QCOMPARE(seen.value("/v1/ticket-events/e1/scan/preview").json(), (QJsonObject{{"ticket_token", serviceToken}}));
        // A quote without parameters still sends an empty JSON object and not an empty body.
        QCOMPARE(seen.value("/v1/ticket-events/e1/payout/quote").body, QByteArray("{}"));
    }

    void anotherActorIsRefusedBeforeSending()
    {
        ServiceFixture fx;
        QVERIFY(fx.started);
        fx.fake().on("GET", "/v1/ticket-events/mine", serviceOk(QJsonObject{{"events", QJsonArray{}}}));
        fx.fake().clearRequests();
        // The session belongs to user-1. Any failure text will do here; the point is that the call
        // fails and, as the next check shows, that nothing was sent under the wrong user's
        // session.
        QVERIFY(serviceFailureOf([&] { runTask(fx.service.mine(QStringLiteral("user-2"))); }) != QStringLiteral("no failure"));
        QVERIFY(fx.fake().requests().isEmpty());
    }

    void publicReads_data()
    {
        QTest::addColumn<QString>("session");
        QTest::newRow("signed in") << "unlocked";
        QTest::newRow("locked") << "locked";
        QTest::newRow("signed out") << "none";
    }

    // The public list and preview carry none of the session's headers and
    // follow no redirect.
    void publicReads()
    {
        QFETCH(QString, session);
        SessionHolderFixture fx;
        // Three sessions: startUnlocked() gives an open one, start() with a user a locked one, and
        // start() with an empty string none at all. ServiceFixture cannot be used here, since it
        // always unlocks.
        if (session == u"unlocked")
            QVERIFY(fx.startUnlocked(serviceActor));
        else
            QVERIFY(fx.start(session == u"locked" ? serviceActor : QString()));
        TicketingService service(fx.client);
        fx.service.on("GET", "/v1/public/ticket-events", serviceOk(QJsonObject{{"events", QJsonArray{serviceEvent("e1")}}}));
        fx.service.on("GET", "/v1/public/ticket-events/" + serviceToken.toUtf8(), serviceOk(serviceEvent("e1")));
        // The public calls take no actor, unlike the others, so they have to work in all three
        // sessions.
        QCOMPARE(runTask(service.events(100)).size(), 1);
        QCOMPARE(runTask(service.preview(serviceToken)).value(u"event_id").toString(), QStringLiteral("e1"));
        const QList<RecordedRequest> list = fx.service.requestsTo("GET", "/v1/public/ticket-events");
        const QList<RecordedRequest> one = fx.service.requestsTo("GET", "/v1/public/ticket-events/" + serviceToken.toUtf8());
        QCOMPARE(list.size(), 1);
        QCOMPARE(one.size(), 1);
        QCOMPARE(list.first().rawQuery, QByteArray("offset=100&limit=100"));
        QCOMPARE(one.first().rawQuery, QByteArray());
        for (const RecordedRequest &sent : list + one) {
            QVERIFY(!sent.hasHeader("authorization"));
            for (const auto &[name, value] : sent.headers)
                QVERIFY2(!name.startsWith("x-zorvane"), name.constData());
        }
        // The redirect points to the address that has just answered correctly. If it were
        // followed, preview() would succeed and the failure expected below would read "no
        // failure".
        fx.service.on("GET", "/v1/public/ticket-events/" + QByteArray(64, 'b'),
                      FakeResponse::redirect(302, fx.service.baseUrl().toUtf8() + "/v1/public/ticket-events/" + serviceToken.toUtf8()));
        QCOMPARE(serviceFailureOf([&] { runTask(service.preview(QString(64, QLatin1Char('b')))); }),
                 TicketingService::interruptedText + QStringLiteral(" (302)"));
        // Still the single request of the first preview: the redirect's target was not asked a
        // second time.
        QCOMPARE(fx.service.requestsTo("GET", "/v1/public/ticket-events/" + serviceToken.toUtf8()).size(), 1);
    }

    // The answer rules, for a read and for a read step whose result is
    // ignored (a reconfirmation): the same, except that a read step that
    // could not be done is to be tried again, never a result to check.
    void answers_data()
    {
        // The same answer is given to both calls: "expected" is the failure text of detail(),
        // "asked" that of reauthorize(). They differ in just two rows, the 500 web page and the
        // dropped connection, where no readable answer came back.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("asked");
        QTest::newRow("data absent") << FakeResponse::json({{"success", true}}) << TicketingService::incompleteRecordText
                                     << TicketingService::incompleteRecordText;
        QTest::newRow("data a list") << serviceOk(QJsonArray{serviceEvent("e1")}) << TicketingService::incompleteRecordText
                                     << TicketingService::incompleteRecordText;
        // Only the boolean true confirms an answer. The text "true" does not, even with a complete
        // record beside it.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "true"}, {"data", serviceEvent("e1")}})
                                         << TicketingService::notConfirmedText << TicketingService::notConfirmedText;
        // A null error counts as absent and the message is used in its place. No status is added
        // to the text, because the refusal came with an HTTP 200.
        QTest::newRow("error null, message") << FakeResponse::json({{"success", false}, {"error", QJsonValue::Null},
                                                                    {"message", "Événement introuvable."}})
                                             << "Événement introuvable." << "Événement introuvable.";
        // When the body is readable, the service's own words are kept and the status goes with
        // them; the general texts are for bodies that say nothing usable.
        QTest::newRow("422 with its error") << FakeResponse::json(422, {{"success", false}, {"error", "Prix invalide."}})
                                            << "Prix invalide. (422)" << "Prix invalide. (422)";
        QTest::newRow("500 web page") << FakeResponse::raw(500, "<html>Erreur</html>", "text/html")
                                      << TicketingService::interruptedText + " (500)"
                                      << WalletReader::unavailableText() + " (500)";
        // Valid JSON, but a list where the outer object should be. This is told apart from a good
        // outer object with bad `data`, which gives incompleteRecordText in the first two rows.
        QTest::newRow("not an object") << FakeResponse::raw(200, "[1,2]") << TicketingService::incompleteAnswerText
                                       << TicketingService::incompleteAnswerText;
        QTest::newRow("dropped") << FakeResponse::dropped() << TicketingService::interruptedText
                                 << WalletReader::unavailableText();
    }

    void answers()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, expected);
        QFETCH(QString, asked);
        ServiceFixture fx;
        QVERIFY(fx.started);
        fx.fake().on("GET", "/v1/ticket-events/e1", answer);
        fx.fake().on("POST", "/v1/ticket-events/e1/orders/o1/reauthorize", answer);
        QCOMPARE(serviceFailureOf([&] { runTask(fx.service.detail(serviceActor, QStringLiteral("e1"))); }), expected);
        QCOMPARE(serviceFailureOf([&] { runTask(fx.service.reauthorize(serviceActor, "e1", "o1", "1234")); }), asked);
    }

    void lists()
    {
        ServiceFixture fx;
        QVERIFY(fx.started);
        // Entries that are not objects are skipped without failing the list, so the number 7 and
        // the text "x" disappear and e1 remains.
        fx.fake().on("GET", "/v1/ticket-events/mine", serviceOk(QJsonObject{{"events", QJsonArray{7, serviceEvent("e1"), "x"}}}));
        const QList<OrderedJson> items = runTask(fx.service.mine(serviceActor));
        QCOMPARE(items.size(), 1);
        QCOMPARE(items.first().value(u"event_id").toString(), QStringLiteral("e1"));
        fx.fake().on("GET", "/v1/ticket-events/mine", serviceOk(QJsonObject{{"events", serviceEvent("e1")}}));
        QCOMPARE(serviceFailureOf([&] { runTask(fx.service.mine(serviceActor)); }), TicketingService::incompleteListText);
        // For this list a missing `events` is a failure too, not an empty list; a service answer
        // with no rows has to say so with an empty array.
        fx.fake().on("GET", "/v1/ticket-events/mine", serviceOk(QJsonObject{}));
        QCOMPARE(serviceFailureOf([&] { runTask(fx.service.mine(serviceActor)); }), TicketingService::incompleteListText);
        // Tickets are read from `orders`. A well-formed list under `events` does not stand in for
        // it.
        fx.fake().on("GET", "/v1/tickets/mine", serviceOk(QJsonObject{{"events", QJsonArray{serviceEvent("e1")}}}));
        QCOMPARE(serviceFailureOf([&] { runTask(fx.service.tickets(serviceActor, 0)); }), TicketingService::incompleteListText);
    }
};

// Nothing here draws, so a core application is enough: it supplies the event loop that the
// requests and tasks need, without a display.
QTEST_GUILESS_MAIN(TestTicketingService)
#include "tst_ticketing_service.moc"
