// The cash ticket and deposit-request services against the fake wallet
// service: what they send (method, path, query, body in key order, actor
// guard) and which answers they refuse before a desk moves cash.

#include "client/outcomes/write_outcome.h"
#include "personal/withdrawal/cash_deposit_request_service.h"
#include "personal/withdrawal/cash_ticket_service.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>

#include "support/optional_metatypes.h"

namespace {

// Builds a token in the three-part JWT form, of which only the payload depends on the user. JWT
// parts are base64url without padding, hence the two encoding options.
QString token(const QString &userId)
{
    const QByteArray payload = QJsonDocument(QJsonObject{{"user_id", userId}, {"jti", QString(32, QLatin1Char('1'))}})
                                   .toJson(QJsonDocument::Compact)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QStringLiteral("eyJhbGciOiJIUzI1NiJ9.") + QString::fromLatin1(payload) + QStringLiteral(".c2ln");
}

// The user the Fixture signs in. Passing another one as actor makes the client refuse the call.
const QString u1 = QStringLiteral("u-1");
const QString pin = QStringLiteral("1234");

// One value per call that run() can make. Some calls appear twice with different optional
// arguments, because those change the body, the query or the path. The data rows carry the value
// as an int.
enum Op {
    CabineTickets,
    CabineClaim,
    CabineHandover,
    ClaimBeneficiary,
    ConfirmHandover,
    Release,
    ReleaseBank,
    ReviewCabine,
    ReviewBank,
    Options,
    OptionsBeneficiary,
    Resolve,
    History,
    HistoryBeneficiary,
    DepositCreate,
    DepositCreateNoAccount,
    DepositResolve,
    DepositList,
    DepositListStaff,
    DepositSubmit,
    DepositApprove,
    CancelBank,
};

// A signed-in client and both services over a fake service of their own. The order of the members
// matters: the stores come before the client that points to them, and the client before the
// services built on it.
struct Fixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    CashTicketService tickets{client};
    CashDepositRequestService deposits{client};
    Fixture()
    {
        // The service starts before its base URL is read, and the stores are attached before the
        // token is saved through the client.
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        runTask(client.saveToken(token(u1), u1));
        client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
    }

    // Runs one operation as the signed-in user (or as `actor`); the answer as
    // compact JSON (a list as an array, nothing as null).
    QByteArray run(int op, const QString &actor = u1)
    {
        const QString agency = QStringLiteral("ag-1");
        switch (op) {
        case CabineTickets:
            return runTask(tickets.cabineTickets(actor, agency, 40)).serialize();
        case CabineClaim:
            // A claim: no ticket id and no hand-over, so ticket_id and cash_handed are left out of
            // the body.
            return runTask(tickets.cabine(actor, agency, QStringLiteral("k-1"), pin, QStringLiteral("TK-9"),
                                          std::nullopt, false))
                .serialize();
        case CabineHandover:
            // The hand-over uses the same method and the same key as the claim, now with the
            // ticket id and true for the cash.
            return runTask(tickets.cabine(actor, agency, QStringLiteral("k-1"), pin, QStringLiteral("TK-9"),
                                          QStringLiteral("t-9"), true))
                .serialize();
        case ClaimBeneficiary:
            // Nearly all the arguments are texts, so two swapped ones would still compile. Each
            // has its own value here, for example 4321 for the document's last digits and 1234 for
            // the PIN, so the expected body shows a swap.
            return runTask(tickets.claimBeneficiary(actor, agency, QStringLiteral("B-7"), QStringLiteral("4321"),
                                                    QStringLiteral("passport"), QStringLiteral("k-2"), pin,
                                                    QStringLiteral("TK-9")))
                .serialize();
        case ConfirmHandover:
            return runTask(tickets.confirmBeneficiaryHandover(actor, agency, QStringLiteral("k-2"), pin,
                                                              QStringLiteral("TK-9"), QStringLiteral("t-9")))
                .serialize();
        case Release:
            return runTask(tickets.release(actor, agency, pin, QStringLiteral("erreur"), QStringLiteral("TK-9")))
                .serialize();
        case ReleaseBank:
            return runTask(tickets.releaseBank(actor, pin, QStringLiteral("erreur"), QStringLiteral("TK-9")))
                .serialize();
        case ReviewCabine:
            // The agency decides the road: with one the review goes to the cabine path, without
            // one to the bank path, as the ReviewBank case does. The missing note is left out of
            // the body.
            return runTask(tickets.reviewWithdrawal(QStringLiteral("approve_review"), actor, std::nullopt, pin,
                                                    QStringLiteral("t-9"), agency))
                .serialize();
        case ReviewBank:
            return runTask(tickets.reviewWithdrawal(QStringLiteral("submit_review"), actor, QStringLiteral("vu"),
                                                    pin, QStringLiteral("t-9"), std::nullopt))
                .serialize();
        case Options:
            return runTask(tickets.options(QStringLiteral("CDF"), false)).serialize();
        case OptionsBeneficiary:
            return runTask(tickets.options(QStringLiteral("USD"), true)).serialize();
        case Resolve:
            return runTask(tickets.resolveDestination(QStringLiteral("bank"), QStringLiteral("USD"),
                                                      QStringLiteral("zorvane:qr")))
                .serialize();
        case History:
            return runTask(tickets.history(false, 20, QStringLiteral("acc-1"), QStringLiteral("active"))).serialize();
        case HistoryBeneficiary:
            return runTask(tickets.history(true, 0, QStringLiteral("acc-1"), QStringLiteral("all"))).serialize();
        case DepositCreate:
            return runTask(deposits.create(QStringLiteral("acc-1"), QStringLiteral("25.0000"), QStringLiteral("USD"),
                                           actor, QStringLiteral("dep-1"), QStringLiteral("zorvane:qr")))
                .serialize();
        case DepositCreateNoAccount:
            // Both optionals are empty, which must leave account_id and amount out of the body
            // instead of sending them as null.
            return runTask(deposits.create(std::nullopt, std::nullopt, QStringLiteral("CDF"), actor,
                                           QStringLiteral("dep-1"), QStringLiteral("zorvane:qr")))
                .serialize();
        case DepositResolve:
            return runTask(deposits.resolvePoint(QStringLiteral("CDF"), actor, QStringLiteral("zorvane:qr")))
                .serialize();
        case DepositList:
        case DepositListStaff: {
            // One flag switches the three staff arguments together; the customer's list passes
            // none of them and sends no query.
            const bool staff = op == DepositListStaff;
            const std::optional<QString> channel = staff ? std::optional<QString>(QStringLiteral("cabine"))
                                                         : std::optional<QString>();
            const std::optional<QString> agencyId = staff ? std::optional<QString>(agency) : std::optional<QString>();
            const std::vector<OrderedJson> list = runTask(deposits.list(actor, agencyId, channel, staff));
            // The records are wrapped in an array again so that this case returns JSON text like
            // the others.
            return OrderedJson::array(list).serialize();
        }
        case DepositSubmit:
            // The request id contains a slash on purpose, to show that it is encoded in the path.
            return runTask(deposits.submitCabine(agency, QStringLiteral("25.5000"), QStringLiteral("USD"), actor,
                                                 std::nullopt, pin, QStringLiteral("REF 1"),
                                                 QStringLiteral("req/1")))
                .serialize();
        case DepositApprove:
            // No idempotency key is passed in; the service makes it from the request id.
            return runTask(deposits.approveCabine(agency, actor, pin, QStringLiteral("req-1"))).serialize();
        default:
            // Stands for CancelBank, whose call gives no JSON to show, so the text null takes its
            // place. A new Op needs its own case, since an unlisted value would end up here and
            // cancel a deposit.
            runTask(tickets.cancelBankDeposit(actor, QStringLiteral("ct-1"), pin, QStringLiteral("doublon")));
            return "null";
        }
    }
};

// Gives the exception itself, so that a test can read its text, status and code as well as who
// stated it. On success the answer is thrown away and nullopt returned.
std::optional<WalletException> failureOf(Fixture &f, int op, const QString &actor = u1)
{
    try {
        f.run(op, actor);
    } catch (const WalletException &e) {
        return e;
    }
    return std::nullopt;
}

FakeResponse answer(const QByteArray &body, int status = 200)
{
    return FakeResponse::raw(status, body);
}

// The expected texts are written out in full, so a change of wording in the services fails a test.
// This one is for a ticket answer whose success is missing or is not a boolean.
const QString unconfirmed =
    QStringLiteral("Réponse non confirmée. Consultez ou reprenez ce même ticket avant toute autre remise d’espèces.");
// For a ticket answer that is not a JSON object at all.
const QString incomplete =
    QStringLiteral("Réponse incomplète. Vérifiez le statut du ticket avant toute remise d’espèces.");
// For an amount, a fee or a total that is present but not given as text.
const QString amounts = QStringLiteral(
    "Les montants du ticket ne peuvent pas être vérifiés. Aucune nouvelle remise d’espèces ne doit être effectuée.");
// For deposit answers that cannot be read or lack the part asked for.
const QString depositIncomplete =
    QStringLiteral("Réponse incomplète. Actualisez les demandes de dépôt avant de réessayer.");
// Expected when a deposit approval is answered with something other than an object.
const QString interrupted = QStringLiteral("Connexion interrompue. Vérifiez la demande avant de réessayer.");
// For a review answer that names another ticket or a status other than the one the action leads
// to.
const QString review = QStringLiteral("Décision non confirmée. Actualisez le ticket avant toute remise.");
// For a cancellation answer that names another ticket or does not say cancelled.
const QString cancel = QStringLiteral("Annulation non confirmée. Actualisez les tickets pour vérifier son état.");

} // namespace

// Each test, and each data row, builds its own Fixture, so requests and sign-in do not carry over
// between them.
class TestCashServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends Qt's standard paths to test locations, so a run does not touch the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row gives the exact request and a reply that the operation accepts. The reply has to
    // pass the service's checks, because run() would otherwise throw and the row would fail before
    // its request is compared.
    void requestsAreSentAsAsked_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("query");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("reply");

        const QByteArray ok = R"({"success":true})";
        const QByteArray cab = "/v1/cabine/cash-withdrawal";
        // The limit of 20 comes from the service; the caller gives the offset alone.
        QTest::newRow("cabine tickets") << int(CabineTickets) << QByteArray("GET")
                                        << QByteArray("/v1/cabine/withdrawal-tickets")
                                        << QByteArray("agency_id=ag-1&limit=20&offset=40") << QByteArray() << ok;
        QTest::newRow("claim without ticket id nor action")
            << int(CabineClaim) << QByteArray("POST") << cab << QByteArray()
            << QByteArray(R"({"agency_id":"ag-1","transaction_pin":"1234","idempotency_key":"k-1","ticket_code":"TK-9"})")
            << ok;
        // The body is split into adjacent raw strings, which the language joins into one, so no
        // space or line break enters the expected bytes.
        QTest::newRow("hand-over")
            << int(CabineHandover) << QByteArray("POST") << cab << QByteArray()
            << QByteArray(R"({"agency_id":"ag-1","transaction_pin":"1234","idempotency_key":"k-1","ticket_id":"t-9",)"
                          R"("ticket_code":"TK-9","cash_handed":true})")
            << ok;
        // The service itself adds the statement that the identity was checked; the caller passes
        // only the document's type and last digits.
        QTest::newRow("beneficiary claim")
            << int(ClaimBeneficiary) << QByteArray("POST") << cab << QByteArray()
            << QByteArray(R"({"agency_id":"ag-1","transaction_pin":"1234","idempotency_key":"k-2","action":"claim",)"
                          R"("ticket_code":"TK-9","beneficiary_code":"B-7","beneficiary_identity_checked":true,)"
                          R"("beneficiary_document_type":"passport","beneficiary_document_last4":"4321"})")
            << ok;
        QTest::newRow("beneficiary hand-over")
            << int(ConfirmHandover) << QByteArray("POST") << cab << QByteArray()
            << QByteArray(R"({"agency_id":"ag-1","transaction_pin":"1234","idempotency_key":"k-2",)"
                          R"("action":"confirm_handover","ticket_id":"t-9","ticket_code":"TK-9","cash_handed":true})")
            << ok;
        // no_cash_paid is set by the service: a release states that no cash left the desk.
        QTest::newRow("release")
            << int(Release) << QByteArray("POST") << cab << QByteArray()
            << QByteArray(R"({"agency_id":"ag-1","ticket_code":"TK-9","transaction_pin":"1234",)"
                          R"("action":"release_claim","no_cash_paid":true,"reason":"erreur"})")
            << ok;
        // Besides the PIN's name, the bank body differs from the cabine one in having no
        // agency_id.
        QTest::newRow("bank release names the pin pin")
            << int(ReleaseBank) << QByteArray("POST") << QByteArray("/v1/bank/validate-ticket") << QByteArray()
            << QByteArray(R"({"ticket_code":"TK-9","pin":"1234","action":"release_claim","no_cash_paid":true,)"
                          R"("reason":"erreur"})")
            << ok;
        // The reply must name the ticket under review and the status approved, or the review is
        // refused as not confirmed.
        QTest::newRow("review at a cash point")
            << int(ReviewCabine) << QByteArray("POST") << cab << QByteArray()
            << QByteArray(R"({"ticket_id":"t-9","agency_id":"ag-1","action":"approve_review","pin":"1234"})")
            << QByteArray(R"({"success":true,"ticket":{"ticket_id":"t-9","cash_review_status":"approved"}})");
        // The ticket's fields may also stand at the top level of the reply, as here, instead of
        // inside a ticket object. Submitting leads to pending, where approving leads to approved.
        QTest::newRow("review at the bank, no agency")
            << int(ReviewBank) << QByteArray("POST") << QByteArray("/v1/bank/validate-ticket") << QByteArray()
            << QByteArray(R"({"ticket_id":"t-9","action":"submit_review","pin":"1234","review_note":"vu"})")
            << QByteArray(R"({"success":true,"ticket_id":"t-9","cash_review_status":"pending"})");
        QTest::newRow("options") << int(Options) << QByteArray("GET") << QByteArray("/v1/withdrawals/options")
                                 << QByteArray("currency=CDF") << QByteArray() << ok;
        // payout_kind is added only for a beneficiary; the row above shows that it is otherwise
        // left out, not sent with another value.
        QTest::newRow("options, beneficiary")
            << int(OptionsBeneficiary) << QByteArray("GET") << QByteArray("/v1/withdrawals/options")
            << QByteArray("currency=USD&payout_kind=beneficiary") << QByteArray() << ok;
        QTest::newRow("resolve destination")
            << int(Resolve) << QByteArray("POST") << QByteArray("/v1/withdrawals/resolve-destination") << QByteArray()
            << QByteArray(R"({"qr_data":"zorvane:qr","currency":"USD","channel":"bank"})") << ok;
        QTest::newRow("history") << int(History) << QByteArray("GET") << QByteArray("/v1/withdrawals/tickets")
                                 << QByteArray("source_account_id=acc-1&status=active&limit=20&offset=20")
                                 << QByteArray() << ok;
        QTest::newRow("history, beneficiary")
            << int(HistoryBeneficiary) << QByteArray("GET") << QByteArray("/v1/withdrawals/tickets")
            << QByteArray("source_account_id=acc-1&status=all&limit=20&offset=0&payout_kind=beneficiary")
            << QByteArray() << ok;
        // The reply must show the same cash ticket as cancelled. The body also states that no cash
        // moved, which the caller does not pass.
        QTest::newRow("cancel bank deposit")
            << int(CancelBank) << QByteArray("POST") << QByteArray("/v1/bank/cash/cancel") << QByteArray()
            << QByteArray(R"({"cash_ticket_id":"ct-1","pin":"1234","reason":"doublon","no_cash_movement":true})")
            << QByteArray(R"({"success":true,"ticket":{"cash_ticket_id":"ct-1","status":"cancelled"}})");
        QTest::newRow("deposit create")
            << int(DepositCreate) << QByteArray("POST") << QByteArray("/v1/cash-deposit-requests") << QByteArray()
            << QByteArray(R"({"qr_data":"zorvane:qr","currency":"USD","amount":"25.0000","account_id":"acc-1",)"
                          R"("idempotency_key":"dep-1"})")
            << QByteArray(R"({"success":true,"request":{"request_id":"r-1"}})");
        // Compared with the row above, account_id and amount are gone while the other keys keep
        // their order.
        QTest::newRow("deposit create without account nor amount")
            << int(DepositCreateNoAccount) << QByteArray("POST") << QByteArray("/v1/cash-deposit-requests")
            << QByteArray()
            << QByteArray(R"({"qr_data":"zorvane:qr","currency":"CDF","idempotency_key":"dep-1"})")
            << QByteArray(R"({"success":true,"request":{"request_id":"r-1"}})");
        QTest::newRow("deposit point")
            << int(DepositResolve) << QByteArray("POST") << QByteArray("/v1/cash-deposit-requests/resolve-point")
            << QByteArray() << QByteArray(R"({"qr_data":"zorvane:qr","currency":"CDF"})")
            << QByteArray(R"({"success":true,"point":{"agency_id":"ag-1"}})");
        QTest::newRow("deposit list, customer")
            << int(DepositList) << QByteArray("GET") << QByteArray("/v1/cash-deposit-requests") << QByteArray()
            << QByteArray() << QByteArray(R"({"success":true,"requests":[]})");
        // A member of staff gets the list of one cash point; channel, scope and agency go out in
        // this order.
        QTest::newRow("deposit list, cash point staff")
            << int(DepositListStaff) << QByteArray("GET") << QByteArray("/v1/cash-deposit-requests")
            << QByteArray("channel=cabine&scope=staff&agency_id=ag-1") << QByteArray()
            << QByteArray(R"({"success":true,"requests":[{"request_id":"r-1"}]})");
        // req/1 becomes req%2F1, so /submit remains the last segment. The id travels in the path
        // and is not repeated in the body.
        QTest::newRow("deposit submit, id as one segment")
            << int(DepositSubmit) << QByteArray("POST") << QByteArray("/v1/cash-deposit-requests/req%2F1/submit")
            << QByteArray()
            << QByteArray(R"({"agency_id":"ag-1","amount":"25.5000","currency":"USD","reference":"REF 1","pin":"1234"})")
            << QByteArray(R"({"success":true,"request":{"request_id":"req/1"}})");
        // The key is the fixed text cabine-cash-deposit- followed by the request id, so req-1
        // gives cabine-cash-deposit-req-1.
        QTest::newRow("deposit approval")
            << int(DepositApprove) << QByteArray("POST") << QByteArray("/v1/cabine/cash-deposit") << QByteArray()
            << QByteArray(R"({"cash_deposit_request_id":"req-1","agency_id":"ag-1","pin":"1234",)"
                          R"("idempotency_key":"cabine-cash-deposit-req-1"})")
            << ok;
    }
    // The method, path, query and body are compared byte for byte, so the order of keys and the
    // encoding count as much as the values.
    void requestsAreSentAsAsked()
    {
        QFETCH(int, op);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, query);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, reply);
        Fixture f;
        f.service.setFallback([reply](const RecordedRequest &) { return answer(reply); });
        f.run(op);
        // One call must send exactly one request; it also makes sure there is a first one to read
        // below.
        QCOMPARE(f.service.requests().size(), 1);
        const RecordedRequest &sent = f.service.requests().first();
        QCOMPARE(sent.method, method);
        QCOMPARE(sent.path, path);
        QCOMPARE(sent.rawQuery, query);
        QCOMPARE(sent.body, body);
    }

    // The deposit approval's key depends on the request alone.
    void approvalsOfOneRequestShareTheirKey()
    {
        // Two separate approvals of the same request must look like one operation, so that a
        // repeat after a lost answer can be recognised by its key.
        Fixture f;
        f.service.setFallback([](const RecordedRequest &) { return answer(R"({"success":true})"); });
        f.run(DepositApprove);
        f.run(DepositApprove);
        const auto sent = f.service.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].json().value("idempotency_key"), sent[1].json().value("idempotency_key"));
    }

    // The status tells who is speaking. A refusal the service states on a 200 carries 200, while
    // an answer the client itself judges unusable carries none.
    void answersAreChecked_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::addColumn<std::optional<int>>("statusCode");
        QTest::addColumn<std::optional<QString>>("errorCode");
        // Typed values are needed because a data row's cell must have exactly the type of its
        // column; a bare nullopt would not fit.
        const std::optional<int> none;
        const std::optional<QString> noCode;
        const std::optional<int> s409 = 409;
        const std::optional<int> s200 = 200;

        // Amounts are accepted as text, and a field that is absent is not missed.
        QTest::newRow("claim: amount as text, no fee") << int(CabineClaim) << 200
                                                       << QByteArray(R"({"success":true,"amount":"12.5000"})")
                                                       << QString() << none << noCode;
        // A JSON number is refused even when its value is harmless, because decimals read as
        // floating point are not reliably exact.
        QTest::newRow("claim: amount as number") << int(CabineClaim) << 200
                                                 << QByteArray(R"({"success":true,"amount":12.5})") << amounts << none
                                                 << noCode;
        // A fee that is present but null is refused, although the first row shows that leaving it
        // out is fine.
        QTest::newRow("claim: fee null") << int(CabineClaim) << 200
                                         << QByteArray(R"({"success":true,"amount":"1","fee_amount":null})")
                                         << amounts << none << noCode;
        QTest::newRow("hand-over: total as map")
            << int(ConfirmHandover) << 200 << QByteArray(R"({"success":true,"total_debited":{"v":"1"}})") << amounts
            << none << noCode;
        // This number is above 2^53, beyond which a double cannot hold every whole number: it
        // would be read as 12345678901234568, one more than was sent.
        QTest::newRow("claim: 17-digit amount as number")
            << int(ClaimBeneficiary) << 200 << QByteArray(R"({"success":true,"amount":12345678901234567})")
            << amounts << none << noCode;
        // With success exactly false the service has spoken, so its text and code are kept, along
        // with the status 200.
        QTest::newRow("claim: success false on 200, with the service's text")
            << int(CabineClaim) << 200
            << QByteArray(R"({"success":false,"error":"Ticket déjà pris.","error_code":"ticket_taken"})")
            << QStringLiteral("Ticket déjà pris.") << s200 << std::optional<QString>(QStringLiteral("ticket_taken"));
        // The amount is in order, but a missing success leaves the outcome unknown, so the text is
        // the one that tells the desk not to hand out cash again.
        QTest::newRow("hand-over: no success at all") << int(CabineHandover) << 200 << QByteArray(R"({"amount":"1"})")
                                                      << unconfirmed << none << noCode;
        QTest::newRow("release: success false") << int(Release) << 200 << QByteArray(R"({"success":false})")
                                                << WriteOutcome::refusedText() << s200 << noCode;
        // The text "true" is neither a yes nor a no. It counts as unconfirmed and not as a
        // refusal, hence no status.
        QTest::newRow("bank release: success as text") << int(ReleaseBank) << 200
                                                       << QByteArray(R"({"success":"true"})") << unconfirmed << none
                                                       << noCode;
        QTest::newRow("claim: array body") << int(CabineClaim) << 200 << QByteArray(R"([{"success":true}])")
                                           << incomplete << none << noCode;
        QTest::newRow("tickets: plain text") << int(CabineTickets) << 200 << QByteArray("ok") << incomplete << none
                                             << noCode;
        QTest::newRow("deposit: plain text") << int(DepositList) << 200 << QByteArray("ok") << depositIncomplete
                                             << none << noCode;
        // The error code is a number here. It is ignored because a code must be text, while the
        // message next to it is still used.
        QTest::newRow("claim: 409 with the service's text")
            << int(CabineClaim) << 409 << QByteArray(R"({"error":"Ticket expiré.","error_code":409})")
            << QStringLiteral("Ticket expiré.") << s409 << noCode;
        QTest::newRow("claim: empty 409") << int(CabineClaim) << 409 << QByteArray() << WriteOutcome::refusedText() << s409
                                          << noCode;
        // An error that is not text is not shown; the standard refusal takes its place, just as
        // for the empty 409 above.
        QTest::newRow("claim: 409 with a number as error")
            << int(CabineClaim) << 409 << QByteArray(R"({"error":5})") << WriteOutcome::refusedText() << s409 << noCode;
        // Options move no money, so neither the form of the amounts nor a missing success makes
        // this answer fail. The history row below shows the same.
        QTest::newRow("options: numbers are not checked")
            << int(Options) << 200 << QByteArray(R"({"amount":12.5,"fee_amount":null})") << QString() << none
            << noCode;
        QTest::newRow("history: numbers are not checked")
            << int(History) << 200 << QByteArray(R"({"tickets":[],"total":0,"amount":3})") << QString() << none
            << noCode;
        // For an approval, pending means that the decision has not been taken over, even though
        // success is true.
        QTest::newRow("review: approval still pending")
            << int(ReviewCabine) << 200
            << QByteArray(R"({"success":true,"ticket":{"ticket_id":"t-9","cash_review_status":"pending"}})") << review
            << none << noCode;
        // The status is right but belongs to t-8, while the review was asked for t-9.
        QTest::newRow("review: another ticket")
            << int(ReviewCabine) << 200
            << QByteArray(R"({"success":true,"ticket":{"ticket_id":"t-8","cash_review_status":"approved"}})")
            << review << none << noCode;
        // The ticket and its status would pass the review check; the missing success is met first
        // and gives the more general text.
        QTest::newRow("review: success missing")
            << int(ReviewBank) << 200 << QByteArray(R"({"ticket_id":"t-9","cash_review_status":"pending"})")
            << unconfirmed << none << noCode;
        // The answer is about ct-2, so it says nothing of ct-1, although its status is cancelled.
        QTest::newRow("cancel: another ticket")
            << int(CancelBank) << 200
            << QByteArray(R"({"success":true,"ticket":{"cash_ticket_id":"ct-2","status":"cancelled"}})") << cancel
            << none << noCode;
        QTest::newRow("cancel: not cancelled")
            << int(CancelBank) << 200
            << QByteArray(R"({"success":true,"ticket":{"cash_ticket_id":"ct-1","status":"pending"}})") << cancel
            << none << noCode;
        // A created deposit needs its request object; success alone does not tell the caller what
        // was recorded.
        QTest::newRow("deposit create: no request") << int(DepositCreate) << 200 << QByteArray(R"({"success":true})")
                                                    << depositIncomplete << none << noCode;
        QTest::newRow("deposit submit: request is a list")
            << int(DepositSubmit) << 200 << QByteArray(R"({"success":true,"request":[]})") << depositIncomplete
            << none << noCode;
        // The ticket service calls the same slip unconfirmed; the deposit service uses its own
        // text, which points to the deposit requests.
        QTest::newRow("deposit: success as text")
            << int(DepositResolve) << 200 << QByteArray(R"({"success":"true","point":{}})") << depositIncomplete
            << none << noCode;
        QTest::newRow("deposit: success false on 200")
            << int(DepositApprove) << 200 << QByteArray(R"({"success":false,"error":"Refusé."})")
            << QStringLiteral("Refusé.") << std::optional<int>(200) << noCode;
        // An approval answered with a list gives the interruption text, unlike the unreadable list
        // answer further up, which counts as incomplete.
        QTest::newRow("deposit: array body") << int(DepositApprove) << 200 << QByteArray(R"([])")
                                             << interrupted << none << noCode;
        QTest::newRow("deposit list: not an array")
            << int(DepositList) << 200 << QByteArray(R"({"success":true,"requests":{}})") << depositIncomplete << none
            << noCode;
        // One element of the wrong kind refuses the whole list. Dropping it silently would hide a
        // request from the desk.
        QTest::newRow("deposit list: one element not an object")
            << int(DepositListStaff) << 200 << QByteArray(R"({"success":true,"requests":[{"request_id":"r"},"r2"]})")
            << depositIncomplete << none << noCode;
        QTest::newRow("deposit: empty 409") << int(DepositApprove) << 409 << QByteArray() << WriteOutcome::refusedText() << s409
                                            << noCode;
        QTest::newRow("deposit: 409 with text and code")
            << int(DepositSubmit) << 409 << QByteArray(R"({"error":"Montant différent.","error_code":"amount"})")
            << QStringLiteral("Montant différent.") << s409 << std::optional<QString>(QStringLiteral("amount"));
    }
    void answersAreChecked()
    {
        QFETCH(int, op);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(std::optional<int>, statusCode);
        QFETCH(std::optional<QString>, errorCode);
        Fixture f;
        f.service.setFallback([status, reply](const RecordedRequest &) {
            // An empty body is sent without a content type; the rest are labelled JSON, even the
            // plain text ones, so the client has to find out by parsing.
            return FakeResponse::raw(status, reply, reply.isEmpty() ? QByteArray() : QByteArray("application/json"));
        });
        const std::optional<WalletException> error = failureOf(f, op);
        // An accepted row ends here, since the checks below need an error to read.
        if (message.isEmpty()) {
            QVERIFY2(!error, error ? qPrintable(error->message()) : "");
            return;
        }
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        // The optionals are compared as they are, so a missing status is not the same as 0.
        QCOMPARE(error->statusCode(), statusCode);
        QCOMPARE(error->errorCode(), errorCode);
    }

    // A refusal of the client before sending: both services pass the
    // client's own words on, as no refusal of the service. Nothing reaches the service either way.
    void refusalsBeforeSending()
    {
        // The Fixture is signed in as u-1 and both calls name u-2.
        Fixture f;
        // The fallback would accept either call, so a failure can only come from the client's own
        // guard.
        f.service.setFallback([](const RecordedRequest &) { return answer(R"({"success":true})"); });
        const std::optional<WalletException> ticket = failureOf(f, CabineClaim, QStringLiteral("u-2"));
        QVERIFY(ticket);
        QVERIFY(!ticket->message().isEmpty());
        // The caller must be able to tell that the service has not judged the ticket, because the
        // request did not reach it.
        QVERIFY(!ticket->statedByService());
        const std::optional<WalletException> deposit = failureOf(f, DepositCreate, QStringLiteral("u-2"));
        QVERIFY(deposit);
        // The services must not replace the client's words with their own texts about an unclear
        // outcome: nothing was sent, so there is nothing to verify.
        QVERIFY(deposit->message() != interrupted);
        QVERIFY(deposit->message() != unconfirmed);
        QVERIFY(!deposit->message().isEmpty());
        // Counted after both calls, so it covers the ticket and the deposit alike.
        QCOMPARE(f.service.requests().size(), 0);
    }

    // The service's order is kept, r-2 before r-1, with no sorting by id. The amount keeps its
    // four decimals and the key order stays as sent, which the comparison of the serialised bytes
    // would otherwise show.
    void listKeepsTheRecordsInOrder()
    {
        Fixture f;
        f.service.setFallback([](const RecordedRequest &) {
            return answer(R"({"success":true,"requests":[{"request_id":"r-2","amount":"10.5000"},{"request_id":"r-1"}]})");
        });
        QCOMPARE(f.run(DepositList), QByteArray(R"([{"request_id":"r-2","amount":"10.5000"},{"request_id":"r-1"}])"));
    }
};

// These tests need an event loop for the network but no window, so they run without a GUI
// application.
QTEST_GUILESS_MAIN(TestCashServices)
#include "tst_cash_services.moc"
