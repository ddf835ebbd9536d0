// FinancialFundingService against the fake wallet service: what it sends and
// how it reads the service's answers and errors.

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/services/financial_funding_service.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "support/optional_metatypes.h"

#include "../wallet/money_fault_rows.h"

namespace {

// Builds a token in the three-part, dot-separated shape of a JWT, with the user id in the middle
// part. That part is base64url without padding, since '+', '/' and '=' do not belong in a JWT
// segment. The last part is a constant and is not computed from the payload, so the token only
// suits a reader that does not verify signatures.
QString fundingToken(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// The parse result is dereferenced unchecked, so the text must be valid JSON. Reject and upload
// inputs are plain text or file bytes and must not come through here.
OrderedJson parsed(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

// Unscoped so that a value can be stored in an int test column with a plain int(...) and switched
// on again later. Upload has no case of its own in the switches below: it is what default handles,
// so a new operation without a case would be sent as an upload.
enum FundingOp { Dashboard, Create, BankDetails, Approve, Reject, Upload };

// A signed-in client wired to a fake service. Member order matters: the client is given pointers
// to both stores and funding is built from the client, so the stores and client are declared first
// and, destruction being in reverse, outlive what uses them.
struct FundingFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    FinancialFundingService funding{client};
    FundingFixture()
    {
        // The service is started before its base URL is read, and the stores are attached before
        // the token is saved. The session belongs to u-1, which is why the tests use u-1 as the
        // matching actor and u-2 as a different one.
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(fundingToken(QStringLiteral("u-1")), QStringLiteral("u-1")));
    }
    // Maps a table row to one service method. The meaning of input depends on op: JSON text for
    // create, bank details and approve, the UTF-8 reason for reject, the file's bytes for upload,
    // and unused for the dashboard. The id is ignored by dashboard, create and upload.
    QCoro::Task<OrderedJson> call(int op, const QString &id, const QByteArray &input,
                                  const std::optional<QString> &actor)
    {
        switch (op) {
        case Dashboard:
            return funding.companyDashboard();
        case Create:
            // Creation takes a plain string as actor, so a row without one passes an empty string
            // instead of leaving the actor out.
            return funding.createCompanyRequest(parsed(input), actor.value_or(QString()));
        case BankDetails:
            return funding.completeCompanyBankDetails(id, parsed(input), actor);
        case Approve:
            // The PIN is constant here and in the reject case; the expected bodies in
            // requestsAreSentAsAsked_data contain the same 1234.
            return funding.approveCompanyRequest(id, parsed(input), actor, QStringLiteral("1234"));
        case Reject:
            return funding.rejectCompanyRequest(id, actor, QStringLiteral("1234"), QString::fromUtf8(input));
        default:
            return funding.uploadEvidence(input, QStringLiteral("reçu.pdf"), QStringLiteral("company_funding"), actor);
        }
    }
};

// Runs a call and returns its WalletException, or nullopt when it succeeds. The task is created
// inside the try, so an error raised while building it is caught like one raised while it runs.
// The exception is returned by value, which keeps only the WalletException part of a derived type;
// exceptions of unrelated types go through to the test.
template <typename Call>
std::optional<WalletException> fundingFailureOf(Call call)
{
    try {
        runTask(call());
    } catch (const WalletException &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. The fixture is a local variable of the test bodies that use it, so
// every row starts with a new service and request counts begin at zero.
class TestFinancialFundingService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Test mode makes QStandardPaths return separate locations,
    // so nothing resolved through it touches the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The idempotencyKey column has three readings: empty means the header must be absent,
    // "generated" means it must be present with a value that is not compared, and other text is
    // the exact value expected. The id column holds the raw id, while path holds its encoded form
    // as sent.
    void requestsAreSentAsAsked_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<std::optional<QString>>("actor");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("idempotencyKey");
        const std::optional<QString> none;
        const std::optional<QString> u1 = QStringLiteral("u-1");
        QTest::newRow("dashboard") << int(Dashboard) << QString() << QByteArray() << none << QByteArray("GET")
                                   << QByteArray("/v1/company-funding") << QByteArray() << QByteArray();
        // The body must come out byte for byte as it went in. Member order and the number 1.50 are
        // the sensitive parts: a trip through a double would write it back as 1.5. The key is
        // copied to the header and also stays in the body.
        QTest::newRow("create keeps body and copies key")
            << int(Create) << QString()
            << QByteArray(R"({"amount":"1250.5000","currency":"USD","idempotency_key":"ab12","n":1.50})") << u1
            << QByteArray("POST") << QByteArray("/v1/company-funding")
            << QByteArray(R"({"amount":"1250.5000","currency":"USD","idempotency_key":"ab12","n":1.50})")
            << QByteArray("ab12");
        // The slash in the id must be encoded, or "r/1 x" would become two path segments and
        // address another resource. Here it becomes r%2F1%20x, a single segment.
        QTest::newRow("bank details encoded id")
            << int(BankDetails) << QStringLiteral("r/1 x") << QByteArray(R"({"bank_name":"Rawbank","iban":"CD00"})")
            << none << QByteArray("POST") << QByteArray("/v1/company-funding/r%2F1%20x/bank-details")
            << QByteArray(R"({"bank_name":"Rawbank","iban":"CD00"})") << QByteArray();
        QTest::newRow("bank details with actor")
            << int(BankDetails) << QStringLiteral("r-2") << QByteArray(R"({"iban":"CD01"})") << u1
            << QByteArray("POST") << QByteArray("/v1/company-funding/r-2/bank-details")
            << QByteArray(R"({"iban":"CD01"})") << QByteArray();
        // With no pin in the input, the PIN is appended after the existing members, whose order is
        // kept.
        QTest::newRow("approve adds pin")
            << int(Approve) << QStringLiteral("r-3") << QByteArray(R"({"amount":"10.0000","note":"ok"})") << u1
            << QByteArray("POST") << QByteArray("/v1/company-funding/r-3/approve")
            << QByteArray(R"({"amount":"10.0000","note":"ok","pin":"1234"})") << QByteArray("generated");
        // A pin already in the input is overwritten where it stands: it stays the first member,
        // 0000 becomes 1234, and no second pin member is added.
        QTest::newRow("approve replaces a pin field")
            << int(Approve) << QStringLiteral("r-4") << QByteArray(R"({"pin":"0000","note":"ok"})") << none
            << QByteArray("POST") << QByteArray("/v1/company-funding/r-4/approve")
            << QByteArray(R"({"pin":"1234","note":"ok"})") << QByteArray("generated");
        // The input is the bare reason, from which the service builds the whole body, pin first.
        // The actor does not appear in it, and a rejection carries no idempotency key.
        QTest::newRow("reject sends pin and reason")
            << int(Reject) << QStringLiteral("r-5") << QByteArray("Justificatif illisible") << u1
            << QByteArray("POST") << QByteArray("/v1/company-funding/r-5/reject")
            << QByteArray(R"({"pin":"1234","reason":"Justificatif illisible"})") << QByteArray();
    }
    void requestsAreSentAsAsked()
    {
        QFETCH(int, op);
        QFETCH(QString, id);
        QFETCH(QByteArray, input);
        QFETCH(std::optional<QString>, actor);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, idempotencyKey);
        FundingFixture f;
        // The fallback answers whatever path is requested, so a wrong method or path shows up in
        // the comparisons below and not as a failed call.
        f.service.setFallback([](const RecordedRequest &) {
            return FakeResponse::raw(200, R"({"success":true,"request":{"id":"r-1","amount":"1250.5000"},"ok":true})");
        });
        const OrderedJson answer = runTask(f.call(op, id, input, actor));
        // Comparing the serialized text checks that the answer keeps its member order and the
        // trailing zeros of the amount.
        QCOMPARE(answer.serialize(), QByteArray(R"({"success":true,"request":{"id":"r-1","amount":"1250.5000"},"ok":true})"));
        // One request exactly: nothing extra was sent, and last() below is both set and the
        // request under test.
        QCOMPARE(f.service.requests().size(), 1);
        const RecordedRequest sent = *f.service.last();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QVERIFY(sent.rawQuery.isEmpty());
        QCOMPARE(sent.body, body);
        // An approval credits the company: it leaves under a key of its own
        // ("generated"), kept for a resend after a lost answer.
        QCOMPARE(sent.hasHeader("idempotency-key"), !idempotencyKey.isEmpty());
        // A generated key differs on each run, so for "generated" only the header's presence is
        // checked, by the line above.
        if (!idempotencyKey.isEmpty() && idempotencyKey != "generated")
            QCOMPARE(sent.header("idempotency-key"), idempotencyKey);
    }

    // Percent-encoding does not help with these ids. Dots are unreserved characters, and URL
    // normalisation removes dot segments: /v1/company-funding/../reject would turn into
    // /v1/reject. An empty id would leave an empty segment between two slashes.
    void unsafeIdsAreNotSent_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("id");
        QTest::newRow("approve dot") << int(Approve) << QStringLiteral(".");
        QTest::newRow("reject dot dot") << int(Reject) << QStringLiteral("..");
        QTest::newRow("bank details empty") << int(BankDetails) << QString();
    }
    void unsafeIdsAreNotSent()
    {
        QFETCH(int, op);
        QFETCH(QString, id);
        FundingFixture f;
        // The service would accept anything, so an error here can only come from the client's own
        // check before sending.
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}, {"ok", true}}); });
        const QByteArray input = op == Reject ? QByteArray("motif") : QByteArray(R"({"note":"x"})");
        const auto error = fundingFailureOf([&] { return f.call(op, id, input, std::nullopt); });
        QVERIFY(error.has_value());
        QCOMPARE(error->errorCode(), std::optional<QString>(QStringLiteral("invalid_identifier")));
        QCOMPARE(f.service.requests().size(), 0);
        // The download applies the same rule to its id. Only the failure and the unchanged request
        // count are asserted here, not the error code.
        const auto download = fundingFailureOf([&] { return f.funding.evidence(QStringLiteral("..")); });
        QVERIFY(download.has_value());
        QCOMPARE(f.service.requests().size(), 0);
    }

    // The caller creates the key once and reuses the body for the retry. Both sends must carry
    // that key in the header and in the body; a key generated per send would make the second
    // request look like a new creation.
    void createRetryCarriesTheSameKeyTwice()
    {
        FundingFixture f;
        f.service.on("POST", "/v1/company-funding", FakeResponse::json({{"success", true}, {"ok", true}}));
        const QString key = FinancialFundingService::newIdempotencyKey();
        const OrderedJson body = OrderedJson::object({{QStringLiteral("amount"), OrderedJson(QStringLiteral("5.0000"))},
                                                      {QStringLiteral("idempotency_key"), OrderedJson(key)}});
        runTask(f.funding.createCompanyRequest(body, QStringLiteral("u-1")));
        runTask(f.funding.createCompanyRequest(body, QStringLiteral("u-1")));
        const QList<RecordedRequest> sent = f.service.requestsTo("POST", "/v1/company-funding");
        QCOMPARE(sent.size(), 2);
        for (const RecordedRequest &r : sent) {
            QCOMPARE(r.header("idempotency-key"), key.toUtf8());
            QCOMPARE(r.json().value("idempotency_key").toString(), key);
        }
    }

    // The session user is u-1. An expected actor is refused only when it is given and differs, so
    // rows with no actor go through. Creation always passes an actor, so its accepted row names
    // u-1.
    void expectedActorIsChecked_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<std::optional<QString>>("actor");
        QTest::addColumn<bool>("refused");
        const std::optional<QString> other = QStringLiteral("u-2");
        QTest::newRow("create other actor") << int(Create) << other << true;
        QTest::newRow("create signed-in actor") << int(Create) << std::optional<QString>(QStringLiteral("u-1")) << false;
        QTest::newRow("bank details other actor") << int(BankDetails) << other << true;
        QTest::newRow("bank details without actor") << int(BankDetails) << std::optional<QString>() << false;
        QTest::newRow("approve other actor") << int(Approve) << other << true;
        QTest::newRow("reject other actor") << int(Reject) << other << true;
        QTest::newRow("upload other actor") << int(Upload) << other << true;
        QTest::newRow("upload without actor") << int(Upload) << std::optional<QString>() << false;
    }
    void expectedActorIsChecked()
    {
        QFETCH(int, op);
        QFETCH(std::optional<QString>, actor);
        QFETCH(bool, refused);
        FundingFixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}, {"ok", true}}); });
        // Each operation needs input of its own shape, because call() parses everything except the
        // reject reason and the upload bytes as JSON.
        const QByteArray input = op == Reject ? QByteArray("motif")
                               : op == Upload ? QByteArray("%PDF-1.4")
                                              : QByteArray(R"({"idempotency_key":"k"})");
        const auto error = fundingFailureOf([&] { return f.call(op, QStringLiteral("r-1"), input, actor); });
        QCOMPARE(error.has_value(), refused);
        if (refused) {
            // The refusal happens before sending: the fallback would have answered with success,
            // and no request may have reached it.
            QCOMPARE(error->errorCode(), std::optional<QString>(QStringLiteral("intent_actor_changed")));
            QCOMPARE(f.service.requests().size(), 0);
        } else {
            QCOMPARE(f.service.requests().size(), 1);
        }
    }

    // The message column follows a ladder: the answer's error text, then its message text, then
    // one of the two fixed texts below. The status is kept whenever there was an HTTP answer, even
    // if its body could not be used.
    void errorsAreReadFromTheAnswer_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<QString>>("code");
        // Used when the answer is a JSON object but has no text in error or message.
        const QString unavailable = QStringLiteral("Opération indisponible.");
        // Used when there is no JSON object to read: a text body, a list, or no answer at all.
        const QString connection = QStringLiteral("Connexion impossible. Réessayez.");
        QTest::newRow("error and code")
            << int(Create) << FakeResponse::json(422, {{"error", "Montant refusé"}, {"error_code", "amount_invalid"}})
            << QStringLiteral("Montant refusé") << std::optional<int>(422)
            << std::optional<QString>(QStringLiteral("amount_invalid"));
        QTest::newRow("message when no error")
            << int(Approve) << FakeResponse::json(403, {{"message", "PIN incorrect"}}) << QStringLiteral("PIN incorrect")
            << std::optional<int>(403) << std::optional<QString>();
        QTest::newRow("error preferred over message")
            << int(Reject) << FakeResponse::json(400, {{"message", "m"}, {"error", "e"}}) << QStringLiteral("e")
            << std::optional<int>(400) << std::optional<QString>();
        // A numeric error_code is turned into text, so 7 is reported as "7".
        QTest::newRow("neither text, numeric code")
            << int(Dashboard) << FakeResponse::raw(409, R"({"error_code":7})") << unavailable << std::optional<int>(409)
            << std::optional<QString>(QStringLiteral("7"));
        // A JSON null counts as absent in both fields: the message falls back to the fixed text,
        // and the code is nullopt and not an empty or "null" string.
        QTest::newRow("null code dropped")
            << int(BankDetails) << FakeResponse::raw(500, R"({"error":null,"error_code":null})") << unavailable
            << std::optional<int>(500) << std::optional<QString>();
        QTest::newRow("401 keeps the service text")
            << int(Dashboard) << FakeResponse::json(401, {{"error", "Jeton invalide"}}) << QStringLiteral("Jeton invalide")
            << std::optional<int>(401) << std::optional<QString>();
        QTest::newRow("text body")
            << int(Dashboard) << FakeResponse::raw(502, "Bad gateway", "text/plain") << connection
            << std::optional<int>(502) << std::optional<QString>();
        // "[]" is valid JSON but not an object, so it is treated like the text body above, with
        // status 500 still reported.
        QTest::newRow("list body") << int(Create) << FakeResponse::raw(500, "[]") << connection << std::optional<int>(500)
                                   << std::optional<QString>();
        // Without an answer there is no HTTP status, so the status must be nullopt and not 0.
        QTest::newRow("no answer") << int(Upload) << FakeResponse::dropped() << connection << std::optional<int>()
                                   << std::optional<QString>();
    }
    void errorsAreReadFromTheAnswer()
    {
        QFETCH(int, op);
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<QString>, code);
        FundingFixture f;
        f.service.setFallback([response](const RecordedRequest &) { return response; });
        const QByteArray input = op == Reject ? QByteArray("motif")
                               : op == Upload ? QByteArray("%PDF-1.4")
                                              : QByteArray(R"({"idempotency_key":"k"})");
        // Only creation is given an actor, the signed-in one, because call() would turn nullopt
        // into an empty string for it. The other operations accept having none.
        const std::optional<QString> actor = op == Create ? std::optional<QString>(QStringLiteral("u-1")) : std::nullopt;
        const auto error = fundingFailureOf([&] { return f.call(op, QStringLiteral("r-1"), input, actor); });
        QVERIFY(error.has_value());
        QCOMPARE(error->message(), message);
        QCOMPARE(error->statusCode(), status);
        QCOMPARE(error->errorCode(), code);
    }

    // Every write under every money fault: a request creation that may have
    // reached the service is uncertain, with the connection text the forms
    // read as an open outcome, and goes again under its own key; the
    // decisions, bank details and evidence read as the service answered.
    void moneyFaults_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("create") << int(Create) << QByteArray(R"({"amount":"1250.50","currency":"USD","idempotency_key":"k-1"})");
        QTest::newRow("bank details") << int(BankDetails) << QByteArray(R"({"bank_id":"b-1"})");
        QTest::newRow("approve") << int(Approve) << QByteArray(R"({"counted_amount":"1250.50"})");
        QTest::newRow("reject") << int(Reject) << QByteArray("motif");
        QTest::newRow("evidence") << int(Upload) << QByteArray("%PDF-1.4");
    }
    void moneyFaults()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, input);
        // The callback below captures these by value, so it owns its data however often the helper
        // runs it.
        const int operation = op;
        const QByteArray data = input;
        // The client comes from checkMoneyFaults and not from the fixture, so it has to be signed
        // in as u-1 here. Otherwise the actor passed below would not match the session.
        const auto signIn = [](HttpClient &http) {
            runTask(http.saveToken(fundingToken(QStringLiteral("u-1")), QStringLiteral("u-1")));
        };
        // The callback performs one write on the client it is handed and lets the resulting
        // exceptions reach the helper. The JSON after it is the success answer, and signIn
        // prepares the client.
        checkMoneyFaults([operation, data](HttpClient &http) {
            FinancialFundingService funding(http);
            const std::optional<QString> actor = QStringLiteral("u-1");
            try {
                switch (operation) {
                case Create:
                    runTask(funding.createCompanyRequest(parsed(data), *actor));
                    break;
                case BankDetails:
                    runTask(funding.completeCompanyBankDetails(QStringLiteral("r-1"), parsed(data), actor));
                    break;
                case Approve:
                    runTask(funding.approveCompanyRequest(QStringLiteral("r-1"), parsed(data), actor, QStringLiteral("1234")));
                    break;
                case Reject:
                    runTask(funding.rejectCompanyRequest(QStringLiteral("r-1"), actor, QStringLiteral("1234"),
                                                         QString::fromUtf8(data)));
                    break;
                default:
                    runTask(funding.uploadEvidence(data, QStringLiteral("reçu.pdf"), QStringLiteral("company_funding"), actor));
                }
            } catch (const FinancialIntentUncertainException &uncertain) {
                // Checks the text of an uncertain outcome on the way through, then rethrows it.
                // Without the rethrow the helper would take the uncertain write for one that
                // succeeded.
                QCOMPARE(uncertain.message(), FinancialFundingService::connectionText());
                throw;
            }
        }, R"({"success":true,"request":{"id":"r-1"}})", signIn);
    }

    // These bodies come with status 200, which is what separates them from the error rows above: a
    // list under status 500 is a WalletException with the connection text, while a list under 200
    // is a JsonFormatError.
    void answerThatIsNotAnObjectIsAFormatError_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::newRow("list") << FakeResponse::raw(200, "[1]");
        QTest::newRow("text") << FakeResponse::raw(200, "ok", "text/plain");
        QTest::newRow("empty") << FakeResponse::raw(200, "");
    }
    void answerThatIsNotAnObjectIsAFormatError()
    {
        QFETCH(FakeResponse, response);
        FundingFixture f;
        f.service.on("GET", "/v1/company-funding", response);
        bool formatError = false;
        // The exceptions are caught here and not through fundingFailureOf, because the type itself
        // is under test and that helper only looks for WalletException.
        try {
            runTask(f.funding.companyDashboard());
        } catch (const JsonFormatError &) {
            formatError = true;
        } catch (const WalletException &) {
            QFAIL("a WalletException for a malformed answer");
        }
        QVERIFY(formatError);
    }

    void uploadSendsPurposeAndFile()
    {
        FundingFixture f;
        // The answer is a 201, so success is not limited to status 200.
        f.service.on("POST", "/v1/funding-evidence", FakeResponse::json(201, {{"evidence_id", "ev-1"}}));
        const QByteArray bytes("%PDF-1.4 binary");
        const OrderedJson answer = runTask(f.funding.uploadEvidence(bytes, QStringLiteral("reçu.pdf"),
                                                                    QStringLiteral("bank_deposit"), QStringLiteral("u-1")));
        QCOMPARE(answer.value(u"evidence_id").toString(), QStringLiteral("ev-1"));
        const RecordedRequest sent = *f.service.last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, QByteArray("/v1/funding-evidence"));
        QVERIFY(sent.header("content-type").startsWith("multipart/form-data; boundary="));
        // The boundary is taken as everything after the first '=' in the header, so this relies on
        // it being unquoted and the last parameter.
        const QByteArray boundary = sent.header("content-type").mid(sent.header("content-type").indexOf('=') + 1);
        const QByteArray purposePart = QByteArray("Content-Disposition: form-data; name=\"purpose\"\r\n\r\nbank_deposit\r\n");
        // The file name is expected as raw UTF-8 bytes inside the quotes, with no percent-encoding
        // or filename* form. The part's type is application/octet-stream even though the name ends
        // in .pdf.
        const QByteArray filePart = QByteArray("Content-Disposition: form-data; name=\"file\"; filename=\"")
            + QStringLiteral("reçu.pdf").toUtf8()
            + "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
        QVERIFY(sent.body.contains(purposePart));
        QVERIFY(sent.body.contains(filePart));
        QVERIFY(sent.body.indexOf(purposePart) < sent.body.indexOf(filePart));
        // The closing delimiter is the boundary with "--" on both sides; ending the body with it
        // shows that the multipart is complete and nothing follows it.
        QVERIFY(sent.body.endsWith("--" + boundary + "--\r\n"));
        QVERIFY(!sent.hasHeader("idempotency-key"));
    }

    // None of these rows names an actor, so creation passes an empty one. The error expected is
    // still the offline one.
    void offlineBlocksWritesButNotTheDownload_data()
    {
        QTest::addColumn<int>("op");
        QTest::newRow("upload") << int(Upload);
        QTest::newRow("create") << int(Create);
        QTest::newRow("approve") << int(Approve);
    }
    void offlineBlocksWritesButNotTheDownload()
    {
        QFETCH(int, op);
        FundingFixture f;
        f.service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}, {"ok", true}}); });
        // The id ev/1 must be requested as ev%2F1 to reach this route. The length 6 is given
        // because the data holds a zero byte: built from the pointer alone, the array would stop
        // after the four bytes of "\x89PNG".
        f.service.on("GET", "/v1/funding-evidence/ev%2F1", FakeResponse::raw(200, QByteArray("\x89PNG\0\1", 6), "image/png"));
        // Set after the fixture has signed in, and left in place for the rest of the test, so the
        // download below also runs while the client reports itself offline.
        f.client.setOfflineReader([] { return true; });
        const QByteArray input = op == Upload ? QByteArray("%PDF") : QByteArray(R"({"idempotency_key":"k"})");
        const auto error = fundingFailureOf([&] { return f.call(op, QStringLiteral("r-1"), input, std::nullopt); });
        QVERIFY(error.has_value());
        QCOMPARE(error->errorCode(), std::optional<QString>(QStringLiteral("offline_action_blocked")));
        QCOMPARE(f.service.requests().size(), 0);
        // The download is a read and passes the offline check. Comparing all 6 bytes also shows
        // that the content is not cut at the zero byte or converted as text.
        const QByteArray file = runTask(f.funding.evidence(QStringLiteral("ev/1")));
        QCOMPARE(file, QByteArray("\x89PNG\0\1", 6));
        QCOMPARE(f.service.requests().size(), 1);
        QCOMPARE(f.service.last()->method, QByteArray("GET"));
    }

    // A successful download returns raw bytes, but a failed one is read like the JSON calls: the
    // service's text and code if the body is a JSON object, otherwise the connection text with
    // whatever status there was.
    void evidenceErrors_data()
    {
        QTest::addColumn<FakeResponse>("response");
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<int>>("status");
        QTest::addColumn<std::optional<QString>>("code");
        QTest::newRow("json error")
            << FakeResponse::json(404, {{"error", "Justificatif introuvable"}, {"error_code", "evidence_not_found"}})
            << QStringLiteral("Justificatif introuvable") << std::optional<int>(404)
            << std::optional<QString>(QStringLiteral("evidence_not_found"));
        QTest::newRow("binary error") << FakeResponse::raw(500, "oops", "text/plain")
                                      << QStringLiteral("Connexion impossible. Réessayez.") << std::optional<int>(500)
                                      << std::optional<QString>();
        QTest::newRow("no answer") << FakeResponse::dropped() << QStringLiteral("Connexion impossible. Réessayez.")
                                   << std::optional<int>() << std::optional<QString>();
    }
    void evidenceErrors()
    {
        QFETCH(FakeResponse, response);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, status);
        QFETCH(std::optional<QString>, code);
        FundingFixture f;
        f.service.setFallback([response](const RecordedRequest &) { return response; });
        const auto error = fundingFailureOf([&] { return f.funding.evidence(QStringLiteral("ev-2")); });
        QVERIFY(error.has_value());
        QCOMPARE(error->message(), message);
        QCOMPARE(error->statusCode(), status);
        QCOMPARE(error->errorCode(), code);
        // The request is recorded even in the row without an answer, so the path can be checked
        // for every row.
        QCOMPARE(f.service.last()->path, QByteArray("/v1/funding-evidence/ev-2"));
    }

    // A key is 48 lowercase hexadecimal digits, which is 24 bytes or 192 bits. Two calls in a row
    // must differ, since equal keys would make two separate requests look like one repeated.
    void idempotencyKeysAreFresh()
    {
        const QString a = FinancialFundingService::newIdempotencyKey();
        const QString b = FinancialFundingService::newIdempotencyKey();
        const QRegularExpression form(QStringLiteral("^[0-9a-f]{48}$"));
        QVERIFY(form.match(a).hasMatch());
        QVERIFY(form.match(b).hasMatch());
        QVERIFY(a != b);
    }
};

// Creates a QCoreApplication without any GUI, so the test runs without a display and still has the
// application object that Qt's event loop needs. The .moc include that follows is required because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestFinancialFundingService)
#include "tst_financial_funding_service.moc"
