// CabineNetworkApi against the fake wallet service: only a confirmed answer
// counts, and every failure reads as the one error the screens show.

#include "client/outcomes/operation_outcome_description.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/services/cabine_network_api.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QStandardPaths>
#include <QTest>

#include "support/optional_metatypes.h"

#include "../wallet/money_fault_rows.h"

namespace {

// Builds a three-part token whose first and last parts are fixed text, so only the middle part
// changes with the user. The jti is constant too: two calls for the same user give the same token.
// Nothing is signed here.
QString networkToken(const QString &userId)
{
    // Token parts use the URL alphabet of Base64 without trailing "=", so both options are needed;
    // plain Base64 could put "+", "/" or padding into the token.
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// A signed-in client talking to a local fake service. Member order matters: network is built from
// client, and client is handed the addresses of secure and prefs. Since members are destroyed in
// reverse order, the client goes before the stores it points to.
struct NetworkFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    CabineNetworkApi network{client};
    // The service starts first and its address goes to init. The stores are attached before
    // saveToken, so the session is written to memory and not to a real store. The session belongs
    // to u-1, the default actor of call().
    NetworkFixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(networkToken(QStringLiteral("u-1")), QStringLiteral("u-1")));
    }
    // Sends the same two fields either way, as a query for a read and as a JSON body for a write,
    // so one data object shows both encodings. The default actor matches the session; another one
    // makes the client refuse.
    OrderedJson call(bool write, const QString &actor = QStringLiteral("u-1"))
    {
        OrderedJson data = OrderedJson::object();
        data.set(QStringLiteral("agency_id"), OrderedJson(QStringLiteral("cab-1")));
        // Built from its digits, not from a double, so the trailing zero survives: 150.50 must not
        // become 150.5. number() gives an optional, dereferenced directly because this literal is
        // a valid number.
        data.set(QStringLiteral("amount"), *OrderedJson::number(u"150.50"));
        if (write)
            return runTask(network.post(actor, QStringLiteral("operator/availability"), data));
        return runTask(network.get(actor, QStringLiteral("operator/directory"), data));
    }
};

// Gives the WalletException a call threw, or nullopt when it completed. The exception is copied as
// its base type, so only message, status and code can be checked on it. Another kind of exception
// passes through and fails the test.
std::optional<WalletException> networkFailureOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const WalletException &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// Each _data slot fills the rows for the slot of the same name, which runs once per row. Tests
// that count requests build their own fixture, so the recorded requests start at zero.
class TestCabineNetworkApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots and points QStandardPaths at test directories, which keeps
    // the user's own settings and data out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void requestsCarryTheirDataUnchanged()
    {
        NetworkFixture f;
        // Both calls need a confirmed answer: without success:true they would throw before the
        // recorded requests could be compared.
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, R"({"success":true})"); });
        f.call(false);
        f.call(true);
        // Checked before at(0) and at(1), since a failed QCOMPARE leaves the function and the
        // indexes are then never used out of range.
        QCOMPARE(f.service.requests().size(), 2);
        const RecordedRequest read = f.service.requests().at(0);
        QCOMPARE(read.method, QByteArray("GET"));
        QCOMPARE(read.path, QByteArray("/v1/cabine-network/operator/directory"));
        // Pairs stay in the order they were set, and the amount keeps its two decimals.
        QCOMPARE(read.rawQuery, QByteArray("agency_id=cab-1&amount=150.50"));
        const RecordedRequest write = f.service.requests().at(1);
        QCOMPARE(write.method, QByteArray("POST"));
        QCOMPARE(write.path, QByteArray("/v1/cabine-network/operator/availability"));
        // Compared as bytes, so key order, the unquoted number and the absence of added fields are
        // all fixed by this one line.
        QCOMPARE(write.body, QByteArray(R"({"agency_id":"cab-1","amount":150.50})"));
    }

    void answersAndFailures_data()
    {
        // Rows must stream their values in this column order and with exactly these types.
        QTest::addColumn<bool>("write");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QByteArray>("answer"); // empty: a failure
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<QString>>("code");
        // The text for a read answered with a 2xx that does not confirm it, with no status
        // attached. A write in the same position gets the interrupted text and keeps its status,
        // such as 200.
        const QString unconfirmed = QStringLiteral("Cette demande n’a pas été confirmée.");
        const QString interrupted = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
        // Typed empty values, because a bare std::nullopt would not have the type of the status
        // and code columns.
        const std::optional<int> noStatus;
        const std::optional<QString> noCode;
        // The caller gets has_more and success along with the list, not just the locations.
        QTest::newRow("whole envelope returned")
            << false << FakeResponse::raw(200, R"({"success":true,"locations":[{"location_id":"l-1"}],"has_more":false})")
            << QByteArray(R"({"success":true,"locations":[{"location_id":"l-1"}],"has_more":false})") << QString()
            << noStatus << noCode;
        QTest::newRow("success only") << true << FakeResponse::raw(201, R"({"success":true})")
                                      << QByteArray(R"({"success":true})") << QString() << noStatus << noCode;
        // Only the boolean true confirms: the text "true" is refused even though a list is
        // present.
        QTest::newRow("success as a text") << false << FakeResponse::raw(200, R"({"success":"true","locations":[]})")
                                           << QByteArray() << unconfirmed << noStatus << noCode;
        // A write whose answer proves nothing is left open under its key.
        QTest::newRow("success as one") << true << FakeResponse::raw(200, R"({"success":1})") << QByteArray()
                                        << interrupted << std::optional<int>(200) << noCode;
        // The service's refusal inside a 2xx, in its words: never "not
        // confirmed".
        QTest::newRow("success false on 200") << true << FakeResponse::raw(200, R"({"success":false,"error":"Non"})")
                                              << QByteArray() << QStringLiteral("Non") << std::optional<int>(200) << noCode;
        QTest::newRow("no body") << false << FakeResponse::raw(204, "") << QByteArray() << unconfirmed << noStatus << noCode;
        // The success flag sits in an element of the list, not at the top level, so it confirms
        // nothing.
        QTest::newRow("list body") << false << FakeResponse::raw(200, R"([{"success":true}])") << QByteArray()
                                   << unconfirmed << noStatus << noCode;
        QTest::newRow("refusal with text and code")
            << true << FakeResponse::raw(422, R"({"success":false,"error":"Montant trop élevé.","error_code":"amount_too_high"})")
            << QByteArray() << QStringLiteral("Montant trop élevé.") << std::optional<int>(422)
            << std::optional<QString>(QStringLiteral("amount_too_high"));
        // The JSON number 12 must reach the caller as the text "12", since errorCode() holds an
        // optional string.
        QTest::newRow("numeric code carried as text")
            << false << FakeResponse::raw(409, R"({"error":"Déjà traité.","error_code":12})") << QByteArray()
            << QStringLiteral("Déjà traité.") << std::optional<int>(409) << std::optional<QString>(QStringLiteral("12"));
        // An object under "error" gives nothing to show, so the general text is used, yet the
        // status and the readable code are still kept.
        QTest::newRow("error that is not a text")
            << true << FakeResponse::raw(400, R"({"error":{"m":"x"},"error_code":"bad"})") << QByteArray() << interrupted
            << std::optional<int>(400) << std::optional<QString>(QStringLiteral("bad"));
        QTest::newRow("not json") << true << FakeResponse::raw(500, "<html>oops</html>", "text/html") << QByteArray()
                                  << interrupted << std::optional<int>(500) << noCode;
        // No answer arrived, so there is no status to report, unlike the 500 above.
        QTest::newRow("connection dropped") << true << FakeResponse::dropped() << QByteArray() << interrupted << noStatus
                                            << noCode;
    }
    void answersAndFailures()
    {
        QFETCH(bool, write);
        QFETCH(FakeResponse, response);
        QFETCH(QByteArray, answer);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<QString>, code);
        NetworkFixture f;
        f.service.setFallback([response](const RecordedRequest &) { return response; });
        OrderedJson got;
        const auto error = networkFailureOf([&] { got = f.call(write); });
        // An empty answer column marks a failure row. Success rows stop here, so their message,
        // status and code columns are not compared.
        if (!answer.isEmpty()) {
            QVERIFY(!error);
            QCOMPARE(got.serialize(), answer);
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->statusCode(), status);
        QCOMPARE(error->errorCode(), code);
    }

    // Every write of a cash point under every money fault: the steps the
    // operation table calls money (the collected cash, its hand-over and
    // its return) read as interrupted, uncertain, and go again under the
    // key of the first attempt; the others read as the service answered.
    void moneyFaults_data()
    {
        // The path is the part after the service prefix, as post() takes it; money is what the
        // operation table should say for that path and body.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("money");
        QTest::newRow("collected cash") << "operator/transfers"
                                        << QByteArray(R"({"agency_id":"cab-1","quote_id":"q-1","idempotency_key":"cash-0123456789abcdef0123456789abcdef","cash_amount":"41.20","pin":"1234"})")
                                        << true;
        QTest::newRow("hand-over") << "operator/transfer-action"
                                   << QByteArray(R"({"agency_id":"cab-1","transfer_id":"t-1","action":"pay","pin":"1234","cash_amount":"40.00","cash_handed":true})")
                                   << true;
        QTest::newRow("return") << "operator/transfer-action"
                                << QByteArray(R"({"agency_id":"cab-1","transfer_id":"t-1","action":"refund","pin":"1234","cash_amount":"41.20","cash_handed":true})")
                                << true;
        // Same path as the hand-over and the return, but not money: "action" in the body makes the
        // difference, so the path alone cannot classify this step.
        QTest::newRow("claim") << "operator/transfer-action"
                               << QByteArray(R"({"agency_id":"cab-1","transfer_id":"t-1","action":"claim","pin":"1234"})")
                               << false;
        // Naming an amount does not make a step money; a quote only asks for a price.
        QTest::newRow("quote") << "operator/transfer-quote" << QByteArray(R"({"agency_id":"cab-1","amount":"40"})") << false;
        QTest::newRow("availability answer") << "operator/availability"
                                             << QByteArray(R"({"agency_id":"cab-1","request_id":"r-1","decision":"unavailable"})")
                                             << false;
        QTest::newRow("opening hours") << "operator/hours" << QByteArray(R"({"agency_id":"cab-1","location_id":"l-1"})")
                                       << false;
    }
    void moneyFaults()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, money);
        const std::optional<OrderedJson> sent = OrderedJson::parse(body);
        QVERIFY(sent);
        // The table is asked with the full path while post() gets the short one. A wrong prefix
        // here would test a path that is not the one sent.
        QCOMPARE(OperationSpec::uncertainAfterSending("POST", QStringLiteral("/v1/cabine-network/") + path, sent), money);
        const QString step = path;
        const OrderedJson data = *sent;
        // checkMoneyFaults supplies the client, so the fixture's sign-in does not apply and the
        // session is set through this function.
        const auto signIn = [](HttpClient &http) {
            runTask(http.saveToken(networkToken(QStringLiteral("u-1")), QStringLiteral("u-1")));
        };
        checkMoneyFaults([step, data](HttpClient &http) {
            CabineNetworkApi network(http);
            try {
                runTask(network.post(QStringLiteral("u-1"), step, data));
            } catch (const FinancialIntentUncertainException &uncertain) {
                // The screens read this text as a step that may have happened.
                QCOMPARE(uncertain.message(), CabineNetworkApi::interruptedText());
                // Thrown again so that checkMoneyFaults still sees the failure; swallowing it
                // would look like a completed write.
                throw;
            }
        }, R"({"success":true,"transfer":{"transfer_id":"t-1"}})", signIn);
    }

    // Refusals decided in the client. The service would confirm anything, so a request that
    // slipped out would complete and leave no failure to find.
    void theClientsOwnRefusalsReachTheCaller()
    {
        NetworkFixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, R"({"success":true})"); });
        // The session is u-1's, so a read for u-2 is refused: reads check the actor just as writes
        // do.
        const auto otherUser = networkFailureOf([&] { f.call(false, QStringLiteral("u-2")); });
        QVERIFY(otherUser);
        QCOMPARE(otherUser->errorCode(), std::optional<QString>(QStringLiteral("intent_actor_changed")));
        // The returned number identifies this reader and is needed to remove it again below.
        const quint64 reader = f.client.setOfflineReader([] { return true; });
        const auto offline = networkFailureOf([&] { f.call(true); });
        QVERIFY(offline);
        QCOMPARE(offline->errorCode(), std::optional<QString>(QStringLiteral("offline_action_blocked")));
        // This 409 comes from the client itself, as the request count at the end shows.
        QCOMPARE(offline->statusCode(), std::optional<int>(409));
        f.client.clearOfflineReader(reader);
        // Covers both refusals at once: neither the wrong actor nor the offline write reached the
        // service.
        QCOMPARE(f.service.requests().size(), 0);
    }

    void rowsKeepTheObjects_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("rows"); // empty: refused
        QTest::newRow("mixed list") << QByteArray(R"({"locations":[{"a":1},"x",null,{"b":2}]})")
                                    << QByteArray(R"([{"a":1},{"b":2}])");
        // An empty list is a valid result. Its expected text "[]" is two characters long, so it is
        // not taken for the empty marker of a refusal.
        QTest::newRow("empty list") << QByteArray(R"({"locations":[]})") << QByteArray("[]");
        QTest::newRow("missing") << QByteArray(R"({"success":true})") << QByteArray();
        QTest::newRow("null") << QByteArray(R"({"locations":null})") << QByteArray();
        QTest::newRow("object") << QByteArray(R"({"locations":{"a":1}})") << QByteArray();
        // The text "[]" looks like a list but is a string, and it is not parsed a second time.
        QTest::newRow("text") << QByteArray(R"({"locations":"[]"})") << QByteArray();
    }
    void rowsKeepTheObjects()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, rows);
        std::vector<OrderedJson> got;
        // rows() is called on the class with a parsed answer, so no client or service is needed.
        // Each row's answer is valid JSON, which the dereference relies on.
        const auto error = networkFailureOf([&] { got = CabineNetworkApi::rows(*OrderedJson::parse(answer), u"locations"); });
        if (rows.isEmpty()) {
            QVERIFY(error);
            QCOMPARE(error->message(), QStringLiteral("Le résultat est incomplet. Actualisez la page."));
            // The fault is in the content of an answer already received, so no HTTP status is
            // attached.
            QVERIFY(!error->statusCode());
            return;
        }
        QVERIFY(!error);
        // The kept objects are wrapped in an array again, so that their order and content compare
        // as one text.
        QCOMPARE(OrderedJson::array(got).serialize(), rows);
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The .moc include after it is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestCabineNetworkApi)
#include "tst_cabine_network_api.moc"
