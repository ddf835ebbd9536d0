// The facade's one error mapping, exercised over real HTTP against the fake
// wallet service: what the service answers, and what the screens are shown.

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/wallet_service_base.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QTest>


namespace {

using Facade = SendPathFacade;

// Flat copy of a failure, so a test can compare its parts after the exception is gone. A default
// value, with threw false, means the task completed. The optionals keep "not given" apart from a
// real value: a missing status means the exception carried none, not zero.
struct Caught {
    bool threw = false;
    bool formatError = false;
    QString message;
    std::optional<int> status;
    std::optional<QString> code;
    std::optional<QJsonObject> kyc;
};

// Takes the task by value because the coroutine is moved into runTask, which drives it to its end
// here. The two failure types the tests expect are folded into the record; any other exception
// passes through and fails the test. The answer of a successful task is dropped, so this helper
// suits failure tests.
Caught run(QCoro::Task<OrderedJson> task)
{
    Caught caught;
    try {
        runTask(std::move(task));
    } catch (const WalletException &e) {
        caught.threw = true;
        caught.message = e.message();
        caught.status = e.statusCode();
        caught.code = e.errorCode();
        caught.kyc = e.kycData();
    } catch (const WalletDataFormatError &) {
        // A format error fills in the two flags and nothing else: message, status and code keep
        // their defaults. A test that compares texts therefore checks formatError as well.
        caught.threw = true;
        caught.formatError = true;
    }
    return caught;
}

} // namespace

// Tests that send a request start their own fake, register its answers, and then hand its base URL
// to the client; the URL is read after start(). Nothing is shared between tests, so request counts
// begin at zero in each of them. The PIN and identifier tests call static functions and need
// neither fake nor client.
class TestWalletServiceBase : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // status is what the fake sends and expectedStatus what the exception must report. An empty
    // code in a row stands for "no code", as the test turns a missing one into an empty string
    // before comparing.
    void mapsAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("code");

        // The body has both a text and a code, yet neither may show up: the expected message is
        // the client's session text and the code is empty.
        QTest::newRow("401 keeps nothing of the body")
            << 401 << QByteArray(R"({"error":"Jeton invalide","error_code":"access_session_rejected"})")
            << QStringLiteral("Session expirée. Veuillez vous reconnecter.") << 401 << QString();
        // A body that is not JSON gives the general text but keeps the status. The next row
        // reaches the same text by another way: its JSON is readable but has no error field.
        QTest::newRow("500 html page")
            << 500 << QByteArray("<html><body>oops</body></html>")
            << QStringLiteral("Une erreur est survenue") << 500 << QString();
        QTest::newRow("404 without texts")
            << 404 << QByteArray(R"({"success":false})")
            << QStringLiteral("Une erreur est survenue") << 404 << QString();
        QTest::newRow("409 service text and code")
            << 409 << QByteArray(R"({"error":"Solde insuffisant","error_code":"insufficient_funds"})")
            << QStringLiteral("Solde insuffisant") << 409 << QStringLiteral("insufficient_funds");
        // An error field that is present but empty is not treated as missing: the message stays
        // empty, whereas the 404 row above, without the field, gets the general text.
        QTest::newRow("empty error text stays empty")
            << 422 << QByteArray(R"({"error":""})") << QString() << 422 << QString();
        // The client's own answer check refuses a number where the service
        // writes an account number as a text: told as an unreadable answer.
        QTest::newRow("numeric account number in a 200 answer")
            << 200 << QByteArray(R"({"zorvane_account_number":123456789012345})")
            << ZorvaneAccountNumber::unreadableAnswerText() << 200 << QString();
        // The number sits in an object inside an array, so a check of the top-level fields alone
        // would miss it. The text is spelled out here, while the row above reads it from the
        // client, so a change of wording is noticed by this row.
        QTest::newRow("numeric account number deep in a list")
            << 200 << QByteArray(R"({"success":true,"accounts":[{"label":"Compte principal","zorvane_account_number":243000000000082}]})")
            << QStringLiteral("Réponse illisible du service : un numéro de compte n’a pas le format attendu. Réessayez plus tard.")
            << 200 << QString();
    }
    void mapsAnswers()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(int, expectedStatus);
        QFETCH(QString, code);

        FakeWalletService service;
        QVERIFY(service.start());
        service.on("GET", "/v1/thing", FakeResponse::raw(status, body));
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        const Caught caught = run(facade.getObject(QStringLiteral("/v1/thing")));
        QVERIFY(caught.threw);
        // Even the 200 rows, refused for their account number, must arrive as a WalletException
        // with text and status, not as a format error.
        QVERIFY(!caught.formatError);
        QCOMPARE(caught.message, message);
        QCOMPARE(caught.status, std::optional<int>(expectedStatus));
        QCOMPARE(caught.code.value_or(QString()), code);
    }

    // A write whose answer is refused by that check may have been carried
    // out: it is not confirmed, never refused, whatever the text.
    void unreadableAnswerToAWriteIsNotConfirmed()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/op", FakeResponse::raw(200, R"({"success":true,"zorvane_account_number":243000000000082})"));
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        // WriteOutcome::of wraps the task and turns its failure into a value, so nothing is thrown
        // here and no handler is needed.
        const WriteOutcome outcome = runTask(WriteOutcome::of(facade.postObject(QStringLiteral("/v1/op"), OrderedJson::object())));
        QVERIFY(outcome.isNotConfirmed());
        // The service may already have done the work, so the write must not be sent a second time.
        QCOMPARE(service.requests().size(), 1);
    }

    // The kyc_data object of a refusal must travel with the exception as parsed JSON, beside the
    // status and code, so a caller can read fields such as required_level from it.
    void keepsKycData()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/op", FakeResponse::raw(403, R"({"error":"Niveau insuffisant","error_code":"kyc_insufficient","kyc_data":{"required_level":2}})"));
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        const Caught caught = run(facade.postObject(QStringLiteral("/v1/op"), OrderedJson::object()));
        QCOMPARE(caught.status, std::optional<int>(403));
        QCOMPARE(caught.code, std::optional<QString>(QStringLiteral("kyc_insufficient")));
        // Checked before the arrow below, since reading through an empty optional is undefined;
        // QVERIFY ends the test on failure.
        QVERIFY(caught.kyc.has_value());
        QCOMPARE(caught.kyc->value(QStringLiteral("required_level")).toInt(), 2);
    }

    void guardRefusalReachesCallerUnchanged()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        HttpClient http;
        http.init(service.baseUrl());
        // The reader reports "offline", which makes the client refuse the post by itself. The 409
        // and the code compared below come from that refusal: the fake has no route for this path
        // and must see no request.
        http.setOfflineReader([] { return true; });
        Facade facade(http);
        const Caught caught = run(facade.postObject(QStringLiteral("/wallet/transfer"), OrderedJson::object()));
        QCOMPARE(caught.status, std::optional<int>(409));
        QCOMPARE(caught.code, std::optional<QString>(QStringLiteral("offline_action_blocked")));
        QCOMPARE(service.requests().size(), 0);
    }

    void unreachableServerIsNetworkUnavailable()
    {
        // Declared outside the inner block because it outlives the fake: the block's end destroys
        // the listener, and the client then dials a port where it no longer answers.
        quint16 port = 0;
        {
            FakeWalletService closed;
            QVERIFY(closed.start());
            port = closed.port();
        }
        HttpClient http;
        http.init(QStringLiteral("http://127.0.0.1:%1/zorvane/api").arg(port));
        Facade facade(http);
        const Caught caught = run(facade.getObject(QStringLiteral("/v1/thing")));
        QCOMPARE(caught.message, QStringLiteral("Impossible de se connecter au serveur. Vérifiez votre connexion."));
        QCOMPARE(caught.code, std::optional<QString>(QStringLiteral("network_unavailable")));
        // No HTTP answer arrived, so there is no status to report; the code alone tells the caller
        // what happened.
        QVERIFY(!caught.status.has_value());
    }

    // A service that takes too long: the screens read the time-out's own
    // text and code, never a raw transport message.
    void receiveTimeOutText()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        // The answer is held for 3000 ms while the request below waits 150 ms, so the time-out
        // comes first with a wide margin.
        service.on("GET", "/v1/thing", FakeResponse::json({{"success", true}}).withDelay(3000));
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        RequestOptions options;
        options.receiveTimeout = std::chrono::milliseconds(150);
        const Caught caught = run(facade.getObject(QStringLiteral("/v1/thing"), OrderedJson(), options));
        QVERIFY(caught.threw);
        QCOMPARE(caught.message, QStringLiteral("Le serveur met trop de temps à répondre. Réessayez."));
        // Same code as for a server that cannot be reached, and again no status: the two cases
        // differ in their text alone.
        QCOMPARE(caught.code, std::optional<QString>(QStringLiteral("network_unavailable")));
        QVERIFY(!caught.status.has_value());
    }

    // A money request without idempotency key: once it may have left, a
    // failure without a readable answer is uncertain, never a plain failure;
    // a refusal the service stated stays a refusal.
    void moneyRequestWithoutKey_data()
    {
        // The uncertain column says which exception type is expected. The rows marked true share
        // one text, so what the service wrote, such as "Erreur interne", must not reach the
        // screen: it would read as a definite failure.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("uncertain");
        QTest::addColumn<QString>("message");
        const QString unsure = QStringLiteral(
            "Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les tickets avant de recommencer.");
        QTest::newRow("dropped connection") << FakeResponse::dropped() << true << unsure;
        // A 200 that cannot be parsed proves only that the service answered; the payment may have
        // gone through. The next row parses, but an array is no more of a confirmation.
        QTest::newRow("unreadable success") << FakeResponse::raw(200, "{not json") << true << unsure;
        QTest::newRow("success that is not an object") << FakeResponse::raw(200, "[1]") << true << unsure;
        QTest::newRow("server error") << FakeResponse::json(500, {{"error", "Erreur interne"}}) << true << unsure;
        QTest::newRow("bad gateway page") << FakeResponse::raw(502, "<html>Bad Gateway</html>") << true << unsure;
        // A readable text and a code do not make a 5xx a refusal: the row still expects
        // uncertainty. Compare the 400 below, whose text is shown as it came.
        QTest::newRow("unavailable with a code")
            << FakeResponse::json(503, {{"error", "Service indisponible"}, {"error_code", "maintenance"}}) << true << unsure;
        QTest::newRow("stated refusal") << FakeResponse::json(400, {{"error", "Solde insuffisant"}}) << false
                                        << QStringLiteral("Solde insuffisant");
    }

    void moneyRequestWithoutKey()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(bool, uncertain);
        QFETCH(QString, message);
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/escrow/create", answer);
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        bool sawUncertain = false;
        QString text;
        try {
            // The literal is well-formed JSON, so the parse result is dereferenced without a
            // check.
            runTask(facade.postMoneyObject(QStringLiteral("/v1/escrow/create"),
                                           *OrderedJson::parse(R"({"amount":"5.00"})")));
            // Reached only when the call returns normally, which is wrong for each row. Without it
            // a success would leave sawUncertain false and the text empty, and the report would be
            // less clear.
            QFAIL("no failure");
        } catch (const FinancialIntentUncertainException &e) {
            // Handlers are tried from top to bottom, so the uncertain type is listed before the
            // general WalletException.
            sawUncertain = true;
            text = e.message();
        } catch (const WalletException &e) {
            text = e.message();
        }
        QCOMPARE(sawUncertain, uncertain);
        QCOMPARE(text, message);
        // An uncertain failure must not trigger a resend, which could move the money twice.
        QCOMPARE(service.countOf("POST", "/v1/escrow/create"), 1);
    }

    // Whether a failure is uncertain is decided by the request's path, not
    // by the helper a call site chose; a time-out after sending is
    // uncertain on a money path as well.
    void thePathDecidesNotTheHelper_data()
    {
        // The two helpers are crossed with a money path and a profile path. The 502 rows show the
        // rule best: the plain helper on the pay path is uncertain, the money helper on the
        // profile path is not.
        QTest::addColumn<bool>("moneyHelper");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<bool>("uncertain");
        const FakeResponse badGateway = FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html");
        // Held for 600 ms against the 200 ms receive time-out set in the test, so the request has
        // been sent but its answer comes too late.
        const FakeResponse late = FakeResponse::json(QJsonObject{{"success", true}}).withDelay(600);
        const QString pay = QStringLiteral("/v1/bank/pay");
        const QString profile = QStringLiteral("/v1/profile/update");
        QTest::newRow("plain helper, money path, 502") << false << pay << badGateway << true;
        QTest::newRow("plain helper, money path, time-out") << false << pay << late << true;
        QTest::newRow("plain helper, money path, not an object")
            << false << pay << FakeResponse::raw(200, "[1]") << true;
        QTest::newRow("money helper, plain path, 502") << true << profile << badGateway << false;
        QTest::newRow("plain helper, plain path, time-out") << false << profile << late << false;
    }
    void thePathDecidesNotTheHelper()
    {
        QFETCH(bool, moneyHelper);
        QFETCH(QString, path);
        QFETCH(FakeResponse, answer);
        QFETCH(bool, uncertain);
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", path.toUtf8(), answer);
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        RequestOptions options;
        options.receiveTimeout = std::chrono::milliseconds(200);
        const OrderedJson body = *OrderedJson::parse(R"({"ticket_id":"T-1"})");
        // Set by the uncertain type alone. An ordinary refusal or a format error leaves it false,
        // which is what the plain-path rows expect.
        bool sawUncertain = false;
        try {
            if (moneyHelper)
                runTask(facade.postMoneyObject(path, body, options));
            else
                runTask(facade.postObject(path, body, options));
        } catch (const FinancialIntentUncertainException &) {
            sawUncertain = true;
        } catch (const WalletException &) {
        } catch (const WalletDataFormatError &) {
        }
        QCOMPARE(sawUncertain, uncertain);
        QCOMPARE(service.countOf("POST", path.toUtf8()), 1);
        // Only a money post is keyed by the facade.
        QCOMPARE(service.requests().first().hasHeader("idempotency-key"), path == u"/v1/bank/pay");
    }

    // A 401 from the host a redirect led to is that host's refusal, read as
    // such: the session is not said to have expired.
    void refusalOfARedirectTarget()
    {
        // A second fake with its own port plays the redirect target. Its fallback answers whatever
        // path the redirect names, so the 401 surely comes from there and not from the wallet
        // service.
        FakeWalletService elsewhere;
        QVERIFY(elsewhere.start());
        elsewhere.setFallback([](const RecordedRequest &) {
            return FakeResponse::json(401, {{"error", "Non autorisé"}});
        });
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("GET", "/v1/page", FakeResponse::redirect(302, elsewhere.baseUrl().toUtf8() + "/page"));
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        const Caught caught = run(facade.getObject(QStringLiteral("/v1/page")));
        QVERIFY(caught.threw);
        QCOMPARE(caught.message, QStringLiteral("L’adresse vers laquelle le service a redirigé la demande l’a refusée. "
                                                "Votre session reste ouverte."));
        QCOMPARE(caught.code, std::optional<QString>(QStringLiteral("redirect_target_refused")));
        // A 401 status here could be taken by a caller for the end of the session, so the
        // exception must not carry it.
        QVERIFY(caught.status != std::optional<int>(401));
        // Proves that the redirect was followed; without this check a refusal raised before the
        // second request would look the same.
        QCOMPARE(elsewhere.requests().size(), 1);
    }

    // "[1,2]" is valid JSON with a good status, but getObject promises an object, so the mismatch
    // is told by WalletDataFormatError rather than by a WalletException.
    void answerThatIsNotAnObjectIsAFormatError()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("GET", "/v1/list", FakeResponse::raw(200, "[1,2]"));
        HttpClient http;
        http.init(service.baseUrl());
        Facade facade(http);
        const Caught caught = run(facade.getObject(QStringLiteral("/v1/list")));
        QVERIFY(caught.formatError);
    }

    // An empty PIN counts as "none given" and passes; otherwise exactly four ASCII digits are
    // needed. "0421" shows that a leading zero counts as a digit, and the last row that digits of
    // other scripts are refused, though Unicode classes them as decimal digits.
    void optionalPinForm_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("four digits") << QStringLiteral("0421") << true;
        QTest::newRow("three digits") << QStringLiteral("042") << false;
        QTest::newRow("five digits") << QStringLiteral("04211") << false;
        QTest::newRow("letter") << QStringLiteral("04a1") << false;
        QTest::newRow("arabic-indic digits") << QStringLiteral("٠٤٢١") << false;
    }
    void optionalPinForm()
    {
        QFETCH(QString, pin);
        QFETCH(bool, accepted);
        bool refused = false;
        try {
            WalletServiceBase::validateOptionalPin(pin);
        } catch (const WalletException &e) {
            refused = true;
            QCOMPARE(e.message(), QStringLiteral("Un PIN de quatre chiffres est requis."));
            QCOMPARE(e.statusCode(), std::optional<int>(400));
            QCOMPARE(e.errorCode(), std::optional<QString>(QStringLiteral("transaction_pin_invalid")));
        }
        QCOMPARE(!refused, accepted);
        // An absent PIN must pass just like an empty one. The call stands outside the try block,
        // so a throw would fail the test.
        WalletServiceBase::validateOptionalPin(std::nullopt);
    }

    void segmentKeepsIdsInsideTheirSegment()
    {
        QCOMPARE(WalletServiceBase::segment(u"a/b"), QStringLiteral("a%2Fb"));
        // These ids have nothing to percent-encode, yet would change the route: "." and ".." are
        // resolved as path steps, and an empty id leaves an empty segment. They must be refused
        // instead of escaped.
        for (const QString &id : {QStringLiteral(".."), QStringLiteral("."), QString()}) {
            bool refused = false;
            try {
                WalletServiceBase::segment(id);
            } catch (const WalletException &e) {
                // Type, code and status must all fit; a WalletException with another code leaves
                // the flag false and fails the check below.
                refused = e.hasErrorCode(u"invalid_identifier") && e.statusCode() == 400;
            }
            QVERIFY2(refused, qPrintable(id));
        }
        // Dots are refused only when they are the whole id; inside a longer id they pass
        // unchanged.
        QCOMPARE(WalletServiceBase::segment(u"a..b"), QStringLiteral("a..b"));
        QCOMPARE(WalletServiceBase::segment(u"v1.2"), QStringLiteral("v1.2"));
        // Left raw, "?" would begin the query and "#" the fragment, cutting the id short; they
        // become %3F and %23, and the space %20.
        QCOMPARE(WalletServiceBase::segment(u"x?y#z w"), QStringLiteral("x%3Fy%23z%20w"));
    }
};

// Runs the tests under a QCoreApplication: an event loop for the network calls, but no display
// needed.
QTEST_GUILESS_MAIN(TestWalletServiceBase)
#include "tst_wallet_service_base.moc"
