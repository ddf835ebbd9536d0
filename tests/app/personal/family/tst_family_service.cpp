// The household service over the fake wallet service: what each operation
// sends (path with its id as one encoded segment, paging query, body), how
// envelopes and failures read, and how pages are read and merged.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "personal/family/family_service.h"

#include <QJsonArray>

namespace {

// Wraps a payload in the envelope of a successful answer. The rows of envelopes_data() write
// theirs out in full, since a wrong envelope is what they test.
FakeResponse familyServiceOk(const QJsonValue &data)
{
    return FakeResponse::json({{"success", true}, {"data", data}});
}

// What a test needs from a WalletException, copied so that it outlives the catch block. `failed`
// separates a call that threw an exception with an empty message from one that did not throw.
struct Failure {
    QString message;
    std::optional<int> status;
    std::optional<QString> code;
    bool failed = false;
};

// Runs the call and turns a WalletException into values to compare. Another type of exception is
// not caught and ends the test as an error; a call that succeeds returns a Failure with `failed`
// still false.
Failure failureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const WalletException &e) {
        return {e.message(), e.statusCode(), e.errorCode(), true};
    }
    return {};
}

// `session` is declared before `service`, which is built from its client and must be destroyed
// first. The result of the start is kept in a flag because a QVERIFY in a constructor would leave
// the constructor and not the test; each test checks the flag before doing anything else.
struct FamilyServiceFixture {
    FamilyServiceFixture() { started = session.startUnlocked(QStringLiteral("user-1")); }
    SessionHolderFixture session;
    FamilyService service{session.client};
    bool started = false;
};

} // namespace

class TestFamilyService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // `operation` is an index into the calls[] array of requests(), so the two lists must keep the
    // same order: a call inserted there shifts the numbers here.
    void requests_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<int>("operation");
        QTest::newRow("mine") << QByteArray("GET") << QByteArray("/v1/families/mine") << QByteArray("offset=200&limit=100") << 0;
        QTest::newRow("invitations") << QByteArray("GET") << QByteArray("/v1/families/invitations") << QByteArray("offset=3&limit=100") << 1;
        QTest::newRow("own receipts") << QByteArray("GET") << QByteArray("/v1/families/receipts") << QByteArray("offset=0&limit=100") << 2;
        // The household id is "f/1?x". Unencoded, its slash would open another path segment and
        // its question mark would start the query; encoded, it stays one segment, "f%2F1%3Fx". The
        // request id "r/2" becomes "r%2F2" in the same way.
        QTest::newRow("household receipts") << QByteArray("GET") << QByteArray("/v1/families/f%2F1%3Fx/receipts") << QByteArray("offset=100&limit=100") << 3;
        QTest::newRow("detail") << QByteArray("GET") << QByteArray("/v1/families/f%2F1%3Fx") << QByteArray() << 4;
        QTest::newRow("requests") << QByteArray("GET") << QByteArray("/v1/families/f%2F1%3Fx/requests") << QByteArray("offset=0&limit=100") << 5;
        QTest::newRow("budgets") << QByteArray("GET") << QByteArray("/v1/families/f%2F1%3Fx/budgets") << QByteArray() << 6;
        QTest::newRow("participant") << QByteArray("GET") << QByteArray("/v1/families/participant")
                                     << QByteArray("account=243000000000123&currency=CDF") << 7;
        QTest::newRow("quote") << QByteArray("POST") << QByteArray("/v1/families/f%2F1%3Fx/requests/r%2F2/payment/quote")
                               << QByteArray() << 8;
    }

    // Makes one call per row and looks at what left the client: the encoded path, the undecoded
    // query and, for a POST, the body.
    void requests()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(int, operation);
        FamilyServiceFixture fx;
        QVERIFY(fx.started);
        // One payload does for every operation, since the test reads nothing from it beyond its
        // being an object.
        fx.session.service.on(method, path, familyServiceOk(QJsonObject{{"families", QJsonArray{}}}));
        const QString actor = QStringLiteral("user-1");
        const QString id = QStringLiteral("f/1?x");
        FamilyService &s = fx.service;
        // A call starts when its entry is invoked, so building the array sends nothing. The
        // lambdas capture locals by reference and are run before those go out of scope. The two
        // receipts() entries differ by their household: without one the user's own receipts are
        // read, from offset 0; with one and 100, the household's from offset 100.
        const std::function<QCoro::Task<OrderedJson>()> calls[] = {
            [&] { return s.mine(actor, 200); },
            [&] { return s.invitations(actor, 3); },
            [&] { return s.receipts(actor, std::nullopt); },
            [&] { return s.receipts(actor, id, 100); },
            [&] { return s.detail(actor, id); },
            [&] { return s.requests(actor, id); },
            [&] { return s.budgets(actor, id); },
            [&] { return s.participant(actor, QStringLiteral("243000000000123"), QStringLiteral("CDF")); },
            [&] { return s.paymentQuote(actor, id, QStringLiteral("r/2")); },
        };
        const OrderedJson data = runTask(calls[operation]());
        QVERIFY(data.isObject());
        const QList<RecordedRequest> sent = fx.session.service.requestsTo(method, path);
        // Counted by method and encoded path, so a call that built another path gives 0 here.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawQuery, query);
        // The quote request has no fields to send, yet its body is an empty JSON object and not an
        // empty string.
        if (method == "POST")
            QCOMPARE(sent.first().body, QByteArray("{}"));
    }

    // Another signed-in user's request is never sent.
    void expectedActor()
    {
        // The session belongs to user-1 and the call is made for user-2. The route is served on
        // purpose: had a request gone out it would have succeeded, so both the failure and the
        // count of 0 come from the check made before sending.
        FamilyServiceFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("GET", "/v1/families/mine", familyServiceOk(QJsonObject{}));
        const Failure failure = failureOf([&] { runTask(fx.service.mine(QStringLiteral("user-2"), 0)); });
        QVERIFY(failure.failed);
        QCOMPARE(fx.session.service.countOf("GET", "/v1/families/mine"), 0);
    }

    // In these rows -1 stands for a failure that carries no HTTP status. The expected texts
    // separate four cases: an unconfirmed action, an envelope whose data is not an object, a body
    // that is not an object, and an answer that was lost or cannot be read as JSON.
    void envelopes_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        const QString generic = QStringLiteral("Cette action n’a pas été confirmée.");
        const QString incomplete = QStringLiteral("Les informations du foyer sont incomplètes.");
        const QString unreadable = QStringLiteral("La réponse du serveur est incomplète.");
        const QString interrupted = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer.");
        QTest::newRow("success false, no text") << FakeResponse::json({{"success", false}}) << generic << -1;
        // Success must be the JSON value true. The text "true" is treated like a failure, even
        // with well-formed data beside it.
        QTest::newRow("success as a text") << FakeResponse::json({{"success", "true"}, {"data", QJsonObject{}}}) << generic << -1;
        // A null error does not hide the message next to it. An error that is a number, as in the
        // row below, is shown as its text, "42".
        QTest::newRow("error null, message") << FakeResponse::json({{"success", false}, {"error", QJsonValue()}, {"message", "Foyer fermé."}})
                                             << QStringLiteral("Foyer fermé.") << -1;
        QTest::newRow("error a number") << FakeResponse::json({{"success", false}, {"error", 42}}) << QStringLiteral("42") << -1;
        QTest::newRow("data a list") << FakeResponse::json({{"success", true}, {"data", QJsonArray{1}}}) << incomplete << -1;
        QTest::newRow("no data") << FakeResponse::json({{"success", true}}) << incomplete << -1;
        QTest::newRow("list body") << FakeResponse::raw(200, "[1,2]") << unreadable << -1;
        QTest::newRow("text body") << FakeResponse::raw(200, "\"ok\"") << unreadable << -1;
        QTest::newRow("409 with code") << FakeResponse::json(409, {{"success", false}, {"error", "Demande déjà versée."}, {"error_code", "family_request_paid"}})
                                       << QStringLiteral("Demande déjà versée.") << 409;
        // An HTML page has no text fit for the user, so the generic one is shown, but the status
        // 502 is kept. A dropped connection gives the same text with no status.
        QTest::newRow("HTML 502") << FakeResponse::raw(502, "<html>Bad gateway</html>", "text/html") << interrupted << 502;
        QTest::newRow("no answer") << FakeResponse::dropped() << interrupted << -1;
    }

    void envelopes()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(int, status);
        FamilyServiceFixture fx;
        QVERIFY(fx.started);
        fx.session.service.on("GET", "/v1/families/mine", response);
        const Failure failure = failureOf([&] { runTask(fx.service.mine(QStringLiteral("user-1"), 0)); });
        QVERIFY(failure.failed);
        QCOMPARE(failure.message, message);
        QCOMPARE(failure.status.value_or(-1), status);
        // Holds for the 409 row too, whose body does have an error_code: it is not carried by the
        // exception.
        QVERIFY(!failure.code);
    }

    // Reads pages with bad entries, then merges two that overlap. maps() keeps the entries that
    // are objects, so 2 of the 5 here; a null or absent list reads as empty, whereas an object in
    // place of the list throws.
    void pages()
    {
        const OrderedJson page = OrderedJson::fromQJson(QJsonObject{
            {"requests", QJsonArray{QJsonObject{{"request_id", "a"}}, 12, "texte", QJsonValue(), QJsonObject{{"request_id", "b"}}}},
            {"nothing", QJsonValue()},
            {"wrong", QJsonObject{{"request_id", "c"}}},
            {"has_more", "true"}});
        QCOMPARE(FamilyService::maps(page, u"requests").size(), 2);
        QVERIFY(FamilyService::maps(page, u"nothing").isEmpty());
        QVERIFY(FamilyService::maps(page, u"absent").isEmpty());
        QCOMPARE(failureOf([&] { FamilyService::maps(page, u"wrong"); }).message, FamilyService::incompleteListText);
        // Only the JSON value true announces another page. The text "true" and the number 1 do
        // not, so a malformed flag does not lead to further reads.
        QVERIFY(!FamilyService::hasMore(page));
        QVERIFY(FamilyService::hasMore(OrderedJson::fromQJson(QJsonObject{{"has_more", true}})));
        QVERIFY(!FamilyService::hasMore(OrderedJson::fromQJson(QJsonObject{{"has_more", 1}})));

        QList<OrderedJson> held = FamilyService::maps(page, u"requests");
        const OrderedJson next = OrderedJson::fromQJson(QJsonObject{{"requests", QJsonArray{
            QJsonObject{{"request_id", "b"}}, QJsonObject{{"request_id", "c"}}, QJsonObject{{"request_id", "c"}},
            QJsonObject{{"request_id", "d"}}}}});
        // Merges in place by request_id. Held are a and b, the next page brings b, c, c and d: b
        // is dropped because it is held already, the second c because the first was just added,
        // and the order of arrival is kept.
        FamilyService::merge(held, FamilyService::maps(next, u"requests"), u"request_id");
        QStringList ids;
        for (const OrderedJson &item : held)
            ids.append(item.value(u"request_id").toString());
        QCOMPARE(ids, (QStringList{"a", "b", "c", "d"}));
    }
};


QTEST_MAIN(TestFamilyService)
#include "tst_family_service.moc"
