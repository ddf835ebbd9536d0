/*
 * Checks how a request is sorted into a kind of operation, and how that kind, the HTTP status and
 * the answer's JSON then become an outcome with a French sentence. The classification rows go
 * through OperationSpec::of alone. The description rows feed the spec it returns, with the answer
 * passed through OperationReceipts::outcomeMaps, to OperationOutcomeDescription::describe. One
 * last test calls OperationOutcomes::describeOperationOutcome, which takes path, body, answer and
 * status in one go. The rows share a few expected sentences and ids held as constants, and many
 * work in pairs that differ in one field, so that the field which decides the outcome shows.
 */
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/operation_receipts.h"
#include "client/outcomes/operation_spec.h"

#include <QTest>

#include <optional>

namespace {

// Turns a row's text into JSON and keeps two cases apart: an empty text gives no value, which
// stands for a request or answer without a body, while "{}" gives an empty object.
std::optional<OrderedJson> readingJson(const QByteArray &text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString error;
    std::optional<OrderedJson> parsed = OrderedJson::parse(text, &error);
    // qFatal ends the whole test program, not just the row. A typing error in a row's JSON
    // therefore cannot pass for a missing body and make a test succeed for the wrong reason.
    if (!parsed)
        qFatal("bad test JSON: %s (%s)", text.constData(), qPrintable(error));
    return parsed;
}

// Ids in UUID form, for the answers that carry them in the transfer, vote and bill rows. The bill
// rows use all three at once, as payment, operation and transaction ids.
const QByteArray readingUuidA = "3f1c2b9e-8d4a-4c1e-9b7a-1d2e3f4a5b6c";
const QByteArray readingUuidB = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
const QByteArray readingUuidC = "0f9e8d7c-6b5a-4f3e-a2d1-c0b9a8f7e6d5";

// The sentences several rows share. They are compared character for character, accents included,
// so a change of wording in the client must be repeated here.
const QString confirmedMoney = QStringLiteral("Opération confirmée.");
const QString confirmedPlain = QStringLiteral("Modification enregistrée.");
const QString contactCreated = QStringLiteral("Contact ajouté.");
const QString pending = QStringLiteral("Demande enregistrée, en attente de validation ou de traitement.");
const QString rejected = QStringLiteral("La demande a été refusée. Vérifiez les informations affichées.");
// The apostrophes are typographic ones (’), not the ASCII sign. Typing the sentence again with '
// would make every row that expects it fail.
const QString uncertain =
    QStringLiteral("Le résultat n’a pas pu être confirmé. Vérifiez l’historique ou les tickets avant de recommencer.");

using Status = OperationOutcome::Status;

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
// row. describeOperationOutcome has no such partner and runs once.
class TestOperationOutcomeReading : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fills the table for classification(). The expected word is one of five: none, plain, money,
    // ticket or ticket-needs-id, as built from the spec in the test below.
    void classification_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("suppressed");
        QTest::addColumn<QString>("expected");
        // The arguments are not in column order: expected comes before body and suppressed so that
        // those two can have defaults. The stream below must keep the order of the addColumn
        // calls, since Qt Test matches values to columns by position and type.
        const auto row = [](const char *name, const char *method, const char *path, const char *expected,
                            const char *body = "", bool suppressed = false) {
            // A body left at "" reaches the classifier as no JSON at all, through readingJson.
            // Names and paths here are plain ASCII, which fromLatin1 reads unchanged.
            QTest::newRow(name) << QByteArray(method) << QString::fromLatin1(path) << QByteArray(body) << suppressed
                                << QString::fromLatin1(expected);
        };
        // The same path sent by POST is money, so the method alone gives "none" here.
        row("GET is never an operation", "GET", "/wallet/transfer", "none");
        // Again a path that is money otherwise: the suppressed flag wins over it.
        row("suppressed", "POST", "/wallet/transfer", "none", "{}", true);
        // What the body asks never makes a write a read.
        row("quote action", "POST", "/wallet/transfer", "money", R"({"action":"quote"})");
        // Read with the "create" row below: on this path both action words give the same kind,
        // plain.
        row("verify action", "POST", "/v1/contacts", "plain", R"({"action":"verify"})");
        // Classified as the service reads the path.
        row("dot segments", "POST", "/wallet/quote/../transfer", "money");
        // The dot-segment row above shows the order of work: /wallet/quote/../transfer is first
        // reduced to /wallet/transfer, which is money. Matching on the raw text could have met
        // "quote" and answered "none".
        row("other action", "POST", "/v1/contacts", "plain", R"({"action":"create"})");
        // From here to the sign-in row, POST requests that get no outcome at all: quotes,
        // look-ups, uploads and scans. A write method is thus not enough to make an operation.
        row("quote step", "POST", "/v1/withdrawals/quote", "none");
        row("resolve step", "POST", "/v1/bank/resolve-account", "none");
        row("attachments", "POST", "/v1/chat/conversations/c1/attachments", "none");
        row("activation quote", "POST", "/v1/agency/activation-quote", "none");
        row("qr scan", "POST", "/v1/qr/scan", "none");
        row("money context", "POST", "/v1/money/context", "none");
        row("sign-in", "POST", "/auth/login", "none");
        // The /auth prefix does not settle the kind: signing in is none, changing the password is
        // plain.
        row("password change", "POST", "/auth/change-password", "plain");
        // Marking one notification as read gives no outcome, while saving the preferences below,
        // by PUT, does.
        row("notification read", "POST", "/v1/notifications/n1/read", "none");
        row("notification preferences", "PUT", "/v1/notifications/preferences", "plain");
        row("chat message", "POST", "/v1/chat/conversations/c1/messages", "plain");
        // Sending a message is plain, but another path under /v1/chat is none, so the prefix alone
        // does not make an operation.
        row("chat other", "POST", "/v1/chat/typing", "none");
        // "ticket-needs-id" means that the answer must carry the ticket's id or code before the
        // request counts as pending. The two "ticket" rows for withdrawals in description_data
        // show the difference.
        row("withdrawal ticket", "POST", "/v1/withdrawals/tickets", "ticket-needs-id");
        row("bank cash deposit", "POST", "/v1/bank/cash/initiate-deposit", "ticket-needs-id");
        // The two bank cash steps differ: a deposit needs the ticket's id in the answer, a
        // withdrawal does not.
        row("bank cash withdrawal", "POST", "/v1/bank/cash/initiate-withdrawal", "ticket");
        row("company funding", "POST", "/v1/company-funding", "ticket");
        row("wallet deposit", "POST", "/wallet/deposit/initiate", "ticket");
        // A path that ends in "confirm" is not money by that alone: confirming a ticket scan is
        // plain, the payment confirmation below is money.
        row("event scan", "POST", "/v1/ticket-events/e1/scan/confirm", "plain");
        row("money confirm", "POST", "/v1/money/payment/confirm", "money");
        row("v1 transfer", "POST", "/v1/transfer", "money");
        // Undoing a transfer is held to the same demands as making one.
        row("transfer cancel", "POST", "/wallet/transfer/cancel", "money");
        row("agency transfer", "POST", "/v1/agency/transfer", "money");
        row("rent", "POST", "/v1/rentals/r1/installments/i1/payment/confirm", "money");
        // The three confirm steps of a weekend pass are money, its quote is none, and creating,
        // accepting or cancelling one is plain.
        row("weekend pass bought", "POST", "/v1/weekend-passes/purchase/confirm", "money");
        row("weekend pass part validated", "POST", "/v1/weekend-passes/redeem/confirm", "money");
        row("weekend pass refunded", "POST", "/v1/weekend-passes/refund/confirm", "money");
        row("weekend pass quote", "POST", "/v1/weekend-passes/purchase/quote", "none");
        row("weekend pass created", "POST", "/v1/weekend-passes", "plain");
        row("weekend pass part accepted", "POST", "/v1/weekend-passes/p1/accept", "plain");
        row("weekend pass cancelled", "POST", "/v1/weekend-passes/p1/cancel", "plain");
        // This path ends like the purchase confirmation but has one segment more. It must not
        // become money, so the confirm paths are matched whole and not by their ending.
        row("weekend pass confirm of a slashed id", "POST", "/v1/weekend-passes/a/purchase/confirm", "plain");
        // In the voucher rows the kind follows the step and not the shared prefix: issue, confirm,
        // release and expire are money, claim is plain, preview and quote are none.
        row("voucher batch funded", "POST", "/v1/targeted-vouchers/issue", "money");
        row("voucher kit handed over", "POST", "/v1/targeted-vouchers/merchant/confirm", "money");
        row("voucher claim closed", "POST", "/v1/targeted-vouchers/merchant/release", "money");
        row("voucher taken in charge", "POST", "/v1/targeted-vouchers/merchant/claim", "plain");
        row("voucher checked", "POST", "/v1/targeted-vouchers/merchant/preview", "none");
        row("voucher batch quote", "POST", "/v1/targeted-vouchers/quote", "none");
        row("voucher batch given back", "POST", "/v1/targeted-vouchers/batches/b1/expire", "money");
        row("savings confirm", "POST", "/v1/savings/goals/g1/deposit/confirm", "money");
        row("pot contribution", "POST", "/v1/cagnottes/c1/contribute", "money");
        row("vote", "POST", "/v1/votes/cast", "money");
        // The payment's reference sits in the middle of the path, so the match has to allow one
        // free segment between "payment" and "pay".
        row("merchant payment", "POST", "/v1/merchant/payment/MP00A1B2C3D4/pay", "money");
        row("institution payment", "POST", "/v1/public/organizations/org-1/payments", "money");
        // One segment below the collection that takes payments, and no longer an operation: the
        // match stops where the pattern ends.
        row("institution payment below", "POST", "/v1/public/organizations/org-1/payments/p1", "none");
        row("organization withdrawal", "POST", "/v1/organizations/org-1/withdrawal", "money");
        row("education counter payment", "POST", "/v1/organizations/org-1/education-counter-payments", "money");
        // The payment itself is money, but noting that its receipt was printed gives no outcome,
        // although its path starts the same way.
        row("counter receipt handed over", "POST", "/v1/organizations/org-1/education-counter-payments/p1/receipt/printed", "none");
        // An id stands for one segment. With "a/b" in its place the pattern no longer fits, and
        // the path drops to none instead of being taken for a withdrawal.
        row("organization withdrawal of a slashed id", "POST", "/v1/organizations/a/b/withdrawal", "none");
        row("cash collected for another cash point", "POST", "/v1/cabine-network/operator/transfers", "money");
        // On this path the body does decide. The four rows send the same transfer with another
        // action: pay and refund are money, claim is plain and reveal is none.
        row("cash handed over between cash points", "POST", "/v1/cabine-network/operator/transfer-action", "money",
            R"({"transfer_id":"t1","action":"pay"})");
        row("cash given back between cash points", "POST", "/v1/cabine-network/operator/transfer-action", "money",
            R"({"transfer_id":"t1","action":"refund"})");
        // Claiming a transfer is a change without the demands of a money operation, so a plain
        // success will do for it.
        row("transfer claimed at a cash point", "POST", "/v1/cabine-network/operator/transfer-action", "plain",
            R"({"transfer_id":"t1","action":"claim"})");
        // The one action of the four that yields no outcome; its answer is not described as a
        // completed or pending operation.
        row("pickup code recovered", "POST", "/v1/cabine-network/operator/transfer-action", "none",
            R"({"transfer_id":"t1","action":"reveal"})");
        // The same boundary as for the institution payments: the collection path is money, a path
        // below it is not.
        row("below the collection path", "POST", "/v1/cabine-network/operator/transfers/t1", "none");
        row("cash point network quote", "POST", "/v1/cabine-network/operator/transfer-quote", "none");
        row("cash point network hours", "POST", "/v1/cabine-network/operator/hours", "none");
        // Cancelling and reconfirming a manual request are both money, as is the operator's
        // decision three rows below.
        row("manual request cancelled", "POST", "/v1/mobile-money/requests/r1/cancel", "money");
        row("manual request reconfirmed", "POST", "/v1/mobile-money/requests/r1/reauthorize", "money");
        // The slashed id again: two segments where the pattern has one give none.
        row("manual reconfirmation of a slashed id", "POST", "/v1/mobile-money/requests/a/b/reauthorize", "none");
        row("manual request decided", "POST", "/v1/admin/mobile-money/r1/approve", "money");
        // From here on, ordinary writes by PUT, DELETE, PATCH and POST, which are plain. A plain
        // operation is confirmed by the service's success alone, without a ledger id.
        row("root edit", "PUT", "/v1/root/users/u1", "plain");
        row("contact delete", "DELETE", "/v1/contacts/c1", "plain");
        row("profile patch", "PATCH", "/v1/profile/avatar", "plain");
        row("agency staff", "POST", "/v1/agency/staff", "plain");
        row("cash closure open", "POST", "/v1/agency/cash-closures/open", "plain");
        // Approving a funding request is plain, though the request itself, on /v1/company-funding,
        // is a ticket.
        row("funding approval", "POST", "/v1/company-funding/r1/approve", "plain");
        row("bill approval", "POST", "/v1/services/bills/payments/p1/approve", "plain");
        // Collecting an invoice is money, while claiming it, two rows on, is none: the last
        // segment decides.
        row("partner invoice collected", "POST", "/v1/cabine/partner-invoices/FAC-7A1E0000000000000000000000000001/collect",
            "money");
        row("partner invoice claim", "POST", "/v1/cabine/partner-invoices/FAC-7A1E0000000000000000000000000001/claim", "none");
        row("partner invoice collect below", "POST", "/v1/cabine/partner-invoices/a/b/collect", "none");
        // The query is left out before the path is matched.
        row("query ignored", "POST", "/wallet/transfer?x=1", "money");
        // Letter case counts: the same path in other letters is not recognised, nor is it
        // corrected.
        row("case-sensitive", "POST", "/WALLET/transfer", "none");
        // A path on no list gives no operation, not a plain one, so a new write path has to be
        // listed before its outcome is shown.
        row("unknown path", "POST", "/v1/unknown", "none");
    }

    // Turns the spec back into the word used in the table, so that a failing row prints a readable
    // kind.
    void classification()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, suppressed);
        QFETCH(QString, expected);
        const std::optional<OperationSpec> spec = OperationSpec::of(method, path, readingJson(body), suppressed);
        // A missing spec leaves the word at "none". Plain and money are compared as whole values,
        // tickets by their flags. A new kind of spec needs its own branch here, since the word
        // stays "none" until one matches.
        QString kind = QStringLiteral("none");
        if (spec == OperationSpec::plain())
            kind = QStringLiteral("plain");
        else if (spec == OperationSpec::money())
            kind = QStringLiteral("money");
        else if (spec && spec->ticketLike)
            kind = spec->pendingOnlyWhenTicket ? QStringLiteral("ticket-needs-id") : QStringLiteral("ticket");
        QCOMPARE(kind, expected);
    }

    // Status × answer × failure → outcome, with the text the user reads.
    void description_data();

    // Runs one row through the same two steps each time: the spec is worked out from the path and
    // the body, then used to judge the answer. A row therefore tests the classification as well,
    // and its path must be one that counts as an operation.
    void description()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(bool, failed);
        QFETCH(Status, expected);
        QFETCH(QString, message);
        const std::optional<OrderedJson> bodyJson = readingJson(body);
        // Each row is a POST that is not suppressed, which is why the table has no column for
        // either.
        const std::optional<OperationSpec> spec = OperationSpec::of("POST", path, bodyJson, false);
        // QVERIFY leaves the function when it fails, so the spec is not read through an empty
        // optional below.
        QVERIFY(spec);
        // A missing answer becomes a default OrderedJson, since outcomeMaps takes a value. The
        // request body stays optional, and describe receives it that way.
        const OrderedJson answerJson = readingJson(answer).value_or(OrderedJson());
        // A negative status in the table becomes "no status". This differs from
        // describeOperationOutcome, where 0 has that meaning.
        const OperationOutcomeDescription d = OperationOutcomeDescription::describe(
            path, bodyJson, *spec, OperationReceipts::outcomeMaps(answerJson),
            status < 0 ? std::nullopt : std::optional<int>(status), failed);
        // The status is compared first, and a mismatch ends the row there. A wrong sentence is
        // thus reported only when the outcome itself is right.
        QCOMPARE(d.status, expected);
        QCOMPARE(d.message, message);
    }

    // Covers the combined call: a path that is no operation, an answer that proves its operation,
    // and a request without a status.
    void describeOperationOutcome()
    {
        // The path is one the classification table lists as none, so there is no reading to give,
        // in spite of the status 200.
        const std::optional<OperationOutcomes::Reading> none = OperationOutcomes::describeOperationOutcome(
            QStringLiteral("/v1/qr/scan"), readingJson("{}"), OrderedJson(), 200);
        QVERIFY(!none);
        // The fields that prove the change lie under "data", not at the top. The tier reached is
        // the one asked for, "gold", and a date of migration is given, so the change counts as
        // done.
        const std::optional<OperationOutcomes::Reading> reading = OperationOutcomes::describeOperationOutcome(
            QStringLiteral("/wallet/account-migration"), readingJson(R"({"to_tier_code":"gold"})"),
            *readingJson(R"({"data":{"success":true,"operation_id":"o","reference":"r","from_tier_code":"basic",)"
                  R"("to_tier_code":"gold","migrated_at":"2025-07-01"}})"),
            200);
        QVERIFY(reading);
        QCOMPARE(reading->status, Status::Confirmed);
        QCOMPARE(reading->message, QStringLiteral("Changement de niveau confirmé."));
        // No status means no answer: never confirmed.
        const std::optional<OperationOutcomes::Reading> noStatus = OperationOutcomes::describeOperationOutcome(
            QStringLiteral("/wallet/transfer"), readingJson("{}"), *readingJson(R"({"success":true,"transaction_id":"t"})"), 0);
        // With status 200 a success and a transaction id on this path are Confirmed, as the "money
        // with ledger id" row shows. The missing status alone brings the outcome down to
        // Uncertain.
        QCOMPARE(noStatus->status, Status::Uncertain);
    }
};

// The rows for description(). Each gives a request, an answer, and the outcome and whole sentence
// expected. Neighbouring rows often differ in one field only; keep such pairs together, since it
// is their difference that shows the rule.
void TestOperationOutcomeReading::description_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status"); // -1: no answer
    // Passed to describe beside the status. In these rows it is false for the 2xx statuses and
    // true for the others and for a missing answer.
    QTest::addColumn<bool>("failed");
    QTest::addColumn<Status>("expected");
    QTest::addColumn<QString>("message");

    // A bare literal in the stream is stored as a QString, which suits the path column. The body
    // and answer columns hold QByteArray, so their literals must be wrapped, or Qt Test stops on
    // the type mismatch.
    QTest::newRow("plain success") << "/v1/contacts/favorite" << QByteArray("{}") << QByteArray(R"({"success":true})")
                                   << 200 << false << Status::Confirmed << confirmedPlain;
    // A creation names what it created; a query does not hide it.
    QTest::newRow("contact created") << "/v1/contacts" << QByteArray("{}") << QByteArray(R"({"success":true})") << 200
                                     << false << Status::Confirmed << contactCreated;
    QTest::newRow("pot created") << "/v1/cagnottes?src=home" << QByteArray("{}")
                                 << QByteArray(R"({"success":true,"data":{"cagnotte_id":"p1"}})") << 201 << false
                                 << Status::Confirmed << QStringLiteral("Cagnotte créée.");
    QTest::newRow("savings goal created") << "/v1/savings/goals" << QByteArray("{}") << QByteArray(R"({"success":true})")
                                          << 200 << false << Status::Confirmed << QStringLiteral("Objectif d’épargne créé.");
    QTest::newRow("API key created") << "/v1/merchant-portal/api-keys" << QByteArray("{}")
                                     << QByteArray(R"({"success":true})") << 200 << false << Status::Confirmed
                                     << QStringLiteral("Clé API créée.");
    // %2F is an escaped slash inside the conversation's id. It must stay part of that one segment,
    // or the path would not be recognised as sending a message.
    QTest::newRow("chat message sent") << "/v1/chat/conversations/c%2F1/messages" << QByteArray("{}")
                                       << QByteArray(R"({"success":true})") << 200 << false << Status::Confirmed
                                       << QStringLiteral("Message envoyé.");
    // A refusal wins over the creation's own sentence: success is false in spite of the 200, and
    // the service's error is shown.
    QTest::newRow("creation refused") << "/v1/families" << QByteArray("{}")
                                      << QByteArray(R"({"success":false,"error":"Nom déjà utilisé."})") << 200 << false
                                      << Status::Rejected << QStringLiteral("Nom déjà utilisé.");
    // The collection path says "created", but a path below it that names an item does not: the
    // general sentence for a change is used.
    QTest::newRow("change of a created item") << "/v1/cagnottes/p1" << QByteArray("{}")
                                              << QByteArray(R"({"success":true})") << 200 << false << Status::Confirmed
                                              << confirmedPlain;
    // Between cash points the progress of a transfer is its `state`.
    const QByteArray pay = R"({"transfer_id":"t1","action":"pay"})";
    // "paid" in `state` is enough here, without a transaction id.
    QTest::newRow("cash handed over") << "/v1/cabine-network/operator/transfer-action" << pay
                                      << QByteArray(R"({"success":true,"state":"paid","transfer_id":"t1"})") << 200
                                      << false << Status::Confirmed << confirmedMoney;
    // The same answer less its state. Success and the transfer's id do not tell whether the cash
    // was handed over, so the outcome stays open.
    QTest::newRow("hand-over without its state") << "/v1/cabine-network/operator/transfer-action" << pay
                                                 << QByteArray(R"({"success":true,"transfer_id":"t1"})") << 200
                                                 << false << Status::Uncertain << uncertain;
    QTest::newRow("hand-over lost") << "/v1/cabine-network/operator/transfer-action" << pay << QByteArray() << -1
                                    << true << Status::Uncertain << uncertain;
    // "funded" means that the money is in but the recipient has not been paid, so the operation is
    // Pending and not Confirmed.
    QTest::newRow("cash collected, awaiting its recipient")
        << "/v1/cabine-network/operator/transfers" << QByteArray(R"({"quote_id":"q1","idempotency_key":"k"})")
        << QByteArray(R"({"success":true,"state":"funded","transfer_id":"t1"})") << 200 << false << Status::Pending
        << pending;
    // `state` counts on the cash point paths only. On a wallet transfer "paid" in that field
    // proves nothing, and the answer is judged as a success without a ledger id.
    QTest::newRow("state elsewhere is no status") << "/wallet/transfer" << QByteArray("{}")
                                                  << QByteArray(R"({"success":true,"state":"paid"})") << 200 << false
                                                  << Status::Uncertain << uncertain;
    // A 204 has no body by definition, so the status alone confirms a plain operation. The row
    // below shows that a 200 must also say success.
    QTest::newRow("plain 204") << "/v1/contacts" << QByteArray("{}") << QByteArray() << 204 << false
                               << Status::Confirmed << contactCreated;
    QTest::newRow("plain 200 without success") << "/v1/contacts" << QByteArray("{}") << QByteArray("{}") << 200
                                               << false << Status::Uncertain << uncertain;
    // For money, success is a claim and not a proof. The next row adds a transaction id, which
    // turns the same request into Confirmed.
    QTest::newRow("money success without proof") << "/wallet/transfer" << QByteArray("{}")
                                                 << QByteArray(R"({"success":true})") << 200 << false
                                                 << Status::Uncertain << uncertain;
    QTest::newRow("money with ledger id") << "/wallet/transfer" << QByteArray("{}")
                                          << QByteArray(R"({"success":true,"transaction_id":"tx-1"})") << 200
                                          << false << Status::Confirmed << confirmedMoney;
    // A shop's payment request paid: done only with the ledger's proof.
    QTest::newRow("shop payment without proof") << "/v1/merchant/payment/MP1/pay" << QByteArray(R"({"pin":"1234"})")
                                                << QByteArray(R"({"success":true})") << 200 << false
                                                << Status::Uncertain << uncertain;
    // The transaction id is found under "data" as well as at the top of the answer.
    QTest::newRow("shop payment with its transaction") << "/v1/merchant/payment/MP1/pay" << QByteArray(R"({"pin":"1234"})")
                                                       << QByteArray(R"({"success":true,"data":{"transaction_id":"tx-9","status":"completed"}})")
                                                       << 200 << false << Status::Confirmed << confirmedMoney;
    // The service's own sentence, here under "data", replaces the general one.
    QTest::newRow("service message wins") << "/wallet/transfer" << QByteArray("{}")
                                          << QByteArray(R"({"success":true,"data":{"transaction_id":"tx-1","message":"Envoi réussi"}})")
                                          << 200 << false << Status::Confirmed << QStringLiteral("Envoi réussi");
    // A message that shows a database error is dropped, but only the text: the outcome still rests
    // on the success and the transaction id.
    QTest::newRow("leaking message ignored") << "/wallet/transfer" << QByteArray("{}")
                                             << QByteArray(R"({"success":true,"transaction_id":"t","message":"SQLSTATE[HY000]"})")
                                             << 200 << false << Status::Confirmed << confirmedMoney;
    // In the C++ literal four backslashes give two in the JSON, and one once it is parsed:
    // C:\logs. A message holding such a path is not shown.
    QTest::newRow("windows path ignored") << "/v1/contacts" << QByteArray("{}")
                                          << QByteArray("{\"success\":true,\"message\":\"voir C:\\\\logs\"}") << 200
                                          << false << Status::Confirmed << contactCreated;
    // 500 letters come out as 399 and an ellipsis, 400 characters in all.
    QTest::newRow("long message cut") << "/v1/contacts" << QByteArray("{}")
                                      << QByteArray("{\"success\":true,\"message\":\"" + QByteArray(500, 'm') + "\"}")
                                      << 200 << false << Status::Confirmed << QString(399, u'm') + u'…';
    // A ticket purchase with its order and ledger move is done, though the
    // event's pot holds the money for the organiser; without them it is not.
    const QString purchased = QStringLiteral(
        "Achat enregistré. Les billets sont disponibles ; les fonds restent réservés avant le versement à l’organisateur.");
    // "held" would normally leave the operation open. Here the operation id and the order id
    // together make it Confirmed.
    QTest::newRow("tickets bought, funds held") << "/v1/ticket-events/e1/purchase/confirm" << QByteArray(R"({"quote_id":"q"})")
                                                << QByteArray(R"({"success":true,"data":{"operation_id":"o1","order_id":"ord1","status":"held"}})")
                                                << 200 << false << Status::Confirmed << purchased;
    // The same answer less its order id. The sentence is the same, but the outcome is only
    // Pending.
    QTest::newRow("tickets held without an order") << "/v1/ticket-events/e1/purchase/confirm" << QByteArray(R"({"quote_id":"q"})")
                                                   << QByteArray(R"({"success":true,"data":{"operation_id":"o1","status":"held"}})")
                                                   << 200 << false << Status::Pending << purchased;
    QTest::newRow("tickets answer lost") << "/v1/ticket-events/e1/purchase/confirm" << QByteArray(R"({"quote_id":"q"})")
                                         << QByteArray() << -1 << true << Status::Uncertain << uncertain;
    const QString invoiceCollect = QStringLiteral("/v1/cabine/partner-invoices/FAC-7A1E0000000000000000000000000001/collect");
    // The proof lies in the "invoice" object and has two parts, the status "paid" and a receipt
    // number. The two rows below each break one part, and both end as Uncertain.
    QTest::newRow("invoice collected paid") << invoiceCollect << QByteArray(R"({"cash_received":true})")
                                            << QByteArray(R"({"success":true,"invoice":{"status":"paid","receipt_number":"RC-7A1E00000000000000000000000000A3"}})")
                                            << 200 << false << Status::Confirmed << confirmedMoney;
    QTest::newRow("invoice collected without receipt") << invoiceCollect << QByteArray(R"({"cash_received":true})")
                                                       << QByteArray(R"({"success":true,"invoice":{"status":"paid"}})")
                                                       << 200 << false << Status::Uncertain << uncertain;
    QTest::newRow("invoice still claimed") << invoiceCollect << QByteArray(R"({"cash_received":true})")
                                           << QByteArray(R"({"success":true,"invoice":{"status":"claimed","receipt_number":"RC-1"}})")
                                           << 200 << false << Status::Uncertain << uncertain;
    QTest::newRow("invoice collection answer lost") << invoiceCollect << QByteArray(R"({"cash_received":true})")
                                                    << QByteArray() << -1 << true << Status::Uncertain << uncertain;
    // A merchant's step on a targeted voucher is done when the voucher
    // answered stands where the step leaves it.
    QTest::newRow("voucher taken in charge") << "/v1/targeted-vouchers/merchant/claim" << QByteArray(R"({"code":"KIT-1"})")
                                             << QByteArray(R"({"data":{"voucher_id":"v1","status":"claimed"}})")
                                             << 200 << false << Status::Confirmed
                                             << QStringLiteral("Bon pris en charge. Remettez le kit puis confirmez la remise.");
    // This step is classed as money, yet the answer has neither a success field nor a transaction
    // id: the voucher's status, "delivered", is what proves it.
    QTest::newRow("voucher handed over") << "/v1/targeted-vouchers/merchant/confirm" << QByteArray(R"({"voucher_id":"v1"})")
                                         << QByteArray(R"({"data":{"voucher_id":"v1","status":"delivered"}})")
                                         << 200 << false << Status::Confirmed
                                         << QStringLiteral("Remise confirmée. La valeur du bon est versée au commerçant.");
    // Each voucher step has its own final status: claimed after the claim, delivered after the
    // confirmation, released after the closure.
    QTest::newRow("voucher closed") << "/v1/targeted-vouchers/merchant/release" << QByteArray(R"({"voucher_id":"v1"})")
                                    << QByteArray(R"({"data":{"voucher_id":"v1","status":"released"}})")
                                    << 200 << false << Status::Confirmed
                                    << QStringLiteral("Bon clôturé. Sa valeur revient à l’émetteur.");
    // 202 says that the request was accepted and not yet carried out, so even an empty answer is
    // Pending.
    QTest::newRow("money 202") << "/wallet/transfer" << QByteArray("{}") << QByteArray("{}") << 202 << false
                               << Status::Pending << pending;
    // A conflict on a request already carried out: the status word in the answer turns a failed
    // 409 into Confirmed. Without it, in the next row, a 409 is a refusal.
    QTest::newRow("money 409 completed") << "/wallet/transfer" << QByteArray("{}")
                                         << QByteArray(R"({"status":"completed"})") << 409 << true
                                         << Status::Confirmed << confirmedMoney;
    QTest::newRow("money 409 bare") << "/wallet/transfer" << QByteArray("{}") << QByteArray("{}") << 409 << true
                                    << Status::Rejected << rejected;
    // The error code outranks the success flag and the transaction id beside it. Telling the user
    // that this request went through would be wrong, as the id need not belong to it.
    QTest::newRow("idempotency conflict on 2xx") << "/wallet/transfer" << QByteArray("{}")
                                                 << QByteArray(R"({"success":true,"transaction_id":"t","error_code":"idempotency_conflict"})")
                                                 << 200 << false << Status::Rejected << rejected;
    QTest::newRow("success false on 2xx") << "/v1/contacts" << QByteArray("{}")
                                          << QByteArray(R"({"success":false,"error":"Contact déjà présent"})") << 200
                                          << false << Status::Rejected << QStringLiteral("Contact déjà présent");
    // A transaction id does not help when the status word says the result is not known.
    QTest::newRow("status word unknown") << "/wallet/transfer" << QByteArray("{}")
                                         << QByteArray(R"({"success":true,"transaction_id":"t","status":"Unknown"})")
                                         << 200 << false << Status::Uncertain << uncertain;
    // After a server error the operation may or may not have been carried out, so it is not called
    // refused. The service's error text is left out, and the user is told to check first.
    QTest::newRow("server error") << "/wallet/transfer" << QByteArray("{}")
                                  << QByteArray(R"({"error":"Erreur interne"})") << 500 << true
                                  << Status::Uncertain << uncertain;
    QTest::newRow("time-out") << "/wallet/transfer" << QByteArray("{}") << QByteArray() << -1 << true
                              << Status::Uncertain << uncertain;
    // A 422 is a clear refusal, so its text is shown. The next row has the same status with a
    // stack trace, and the general refusal replaces the text.
    QTest::newRow("422 with its text") << "/wallet/transfer" << QByteArray("{}")
                                       << QByteArray(R"({"error":"Solde insuffisant."})") << 422 << true
                                       << Status::Rejected << QStringLiteral("Solde insuffisant.");
    QTest::newRow("422 with a stack trace") << "/wallet/transfer" << QByteArray("{}")
                                            << QByteArray(R"({"error":"Stack trace: #0 /var/www"})") << 422 << true
                                            << Status::Rejected << rejected;
    // An operator's decision on a manual request is carried out when the
    // request's new state comes back, whatever that state is.
    const QByteArray approve = R"({"request_id":"r1","action":"approve","expected_revision":3})";
    QTest::newRow("manual approval applied") << "/v1/admin/mobile-money/r1/approve" << approve
                                             << QByteArray(R"({"success":true,"status":"approved","message":"Traitement confirmé par l’opérateur."})")
                                             << 200 << false << Status::Confirmed
                                             << QStringLiteral("Traitement confirmé par l’opérateur.");
    // The request was refused, but the operator's decision to refuse it was carried out, and the
    // decision is the operation here. Hence Confirmed with the status "rejected".
    QTest::newRow("manual refusal applied") << "/v1/admin/mobile-money/r1/reject" << QByteArray(R"({"action":"reject"})")
                                            << QByteArray(R"({"success":true,"status":"rejected"})") << 200 << false
                                            << Status::Confirmed << confirmedMoney;
    // Success without the request's new state does not show that the decision was applied.
    QTest::newRow("manual decision without its state") << "/v1/admin/mobile-money/r1/approve" << approve
                                                       << QByteArray(R"({"success":true})") << 200 << false
                                                       << Status::Uncertain << uncertain;
    QTest::newRow("manual decision refused") << "/v1/admin/mobile-money/r1/approve" << approve
                                             << QByteArray(R"({"success":false,"error":"Révision périmée."})") << 200
                                             << false << Status::Rejected << QStringLiteral("Révision périmée.");
    // The same word as in the manual approval above, with another meaning: for a withdrawal,
    // "approved" comes before the payment and leaves it Pending.
    QTest::newRow("financial approved is pending") << "/wallet/withdraw" << QByteArray("{}")
                                                   << QByteArray(R"({"success":true,"status":"approved"})") << 200
                                                   << false << Status::Pending << pending;
    // "failed" refuses a money operation. In the next row the same word on a plain one, also
    // without a success field, leaves it Uncertain.
    QTest::newRow("financial failed word") << "/wallet/withdraw" << QByteArray("{}")
                                           << QByteArray(R"({"status":"failed"})") << 200 << false
                                           << Status::Rejected << rejected;
    QTest::newRow("plain failed word") << "/v1/contacts" << QByteArray("{}") << QByteArray(R"({"status":"failed"})")
                                       << 200 << false << Status::Uncertain << uncertain;
    // This path needs the ticket's id. "issued" and success are not enough without it; the row
    // below adds a ticket code and becomes Pending.
    QTest::newRow("ticket without id") << "/v1/withdrawals/tickets" << QByteArray("{}")
                                       << QByteArray(R"({"success":true,"status":"issued"})") << 200 << false
                                       << Status::Uncertain << uncertain;
    QTest::newRow("ticket with code") << "/v1/withdrawals/tickets" << QByteArray("{}")
                                      << QByteArray(R"({"success":true,"status":"issued","ticket_code":"ZT-1"})")
                                      << 200 << false << Status::Pending
                                      << QStringLiteral("Retrait préparé. Le ticket attend son règlement au guichet.");
    // The query does not change the kind, so the ticket code still gives Pending. The sentence
    // meant for this path is not chosen, however, and the general one is used.
    QTest::newRow("query defeats the request-path text")
        << "/v1/withdrawals/tickets?src=home" << QByteArray("{}")
        << QByteArray(R"({"success":true,"ticket_code":"ZT-1"})") << 200 << false << Status::Pending << pending;
    // A cash_ticket_id under "data" counts as the ticket's id, just as ticket_code does for
    // withdrawals.
    QTest::newRow("bank deposit ticket")
        << "/v1/bank/cash/initiate-deposit" << QByteArray("{}")
        << QByteArray(R"({"success":true,"data":{"cash_ticket_id":"c1"}})") << 201 << false << Status::Pending
        << QStringLiteral("Ticket de dépôt enregistré. Le crédit attend le contrôle d’un gérant affecté ou d’un Root indépendant.");
    // A manual Mobile Money request waits for an operator, and says for what.
    QTest::newRow("mobile money deposit waits for the operator")
        << "/v1/mobile-money/requests" << QByteArray(R"({"quote_id":"q1"})")
        << QByteArray(R"({"success":true,"request_id":"r1","operation_type":"deposit","status":"pending",)"
                      R"("message":"Demande enregistrée. Un opérateur la traitera à la main."})")
        << 200 << false << Status::Pending
        << QStringLiteral("Dépôt Mobile Money enregistré. Un opérateur Zorvane doit vérifier la réception réelle sur le "
                          "compte opérateur avant tout crédit.");
    // operation_type selects the sentence, here from under "data" and in the deposit row above
    // from the top level. There the service's own message gives way to that sentence.
    QTest::newRow("mobile money withdrawal waits for the operator")
        << "/v1/mobile-money/requests" << QByteArray(R"({"quote_id":"q1"})")
        << QByteArray(R"({"success":true,"data":{"request_id":"r1","operation_type":"withdrawal","status":"pending"}})")
        << 200 << false << Status::Pending
        << QStringLiteral("Retrait Mobile Money enregistré. Les fonds restent réservés jusqu’à la livraison par un "
                          "opérateur Zorvane.");
    QTest::newRow("mobile money request lost") << "/v1/mobile-money/requests" << QByteArray(R"({"quote_id":"q1"})")
                                               << QByteArray() << -1 << true << Status::Uncertain << uncertain;
    // A "ticket" path without the need for an id: success alone makes it Pending.
    QTest::newRow("company funding request") << "/v1/company-funding" << QByteArray("{}")
                                             << QByteArray(R"({"success":true})") << 200 << false << Status::Pending
                                             << QStringLiteral("Demande enregistrée. Un autre responsable doit la valider.");
    // An ordinary plain write, which success would confirm, is held at Pending by
    // requires_second_approval.
    QTest::newRow("second approval") << "/v1/root/settings" << QByteArray("{}")
                                     << QByteArray(R"({"success":true,"requires_second_approval":true})") << 200
                                     << false << Status::Pending
                                     << QStringLiteral("Demande enregistrée. Un autre Root actif doit l’approuver avant son application.");
    // The status joins two facts, delivered and not yet settled. The open half decides, so the
    // outcome is Pending.
    QTest::newRow("airtime delivered")
        << "/v1/services/airtime/purchase" << QByteArray("{}")
        << QByteArray(R"({"success":true,"status":"delivered_pending_settlement"})") << 200 << false
        << Status::Pending << QStringLiteral("Livraison enregistrée. L’encaissement de la cabine reste en attente.");
    // The receipt is completed and repeats the operation id and the reference of the answer. The
    // sentence is then built from the reference, ZR-77, and the service's "ok" is not shown.
    QTest::newRow("money receipt text")
        << "/wallet/transfer" << QByteArray("{}")
        << QByteArray(R"({"success":true,"operation_id":"op1","reference":"ZR-77","message":"ok",)"
                      R"("receipt":{"status":"completed","operation_id":"op1","reference":"ZR-77"}})")
        << 200 << false << Status::Confirmed
        << QStringLiteral("Transfert confirmé. Référence : ZR-77. Retrouvez le détail dans l’historique.");
    // The answer names the transfer by an id in UUID form and repeats the source account asked
    // for. "funded" leaves the payment to the recipient still to be made.
    QTest::newRow("national transfer funded")
        << "/v1/agency/transfer" << QByteArray(R"({"source_account_id":"acc-1"})")
        << QByteArray("{\"success\":true,\"status\":\"funded\",\"agency_transfer_id\":\"" + readingUuidA
                      + "\",\"source_account_id\":\"acc-1\"}")
        << 200 << false << Status::Pending
        << QStringLiteral("Transfert financé auprès de la structure. Le versement au bénéficiaire reste à effectuer.");
    // Here the status is "paid" and the source account is not repeated. The answer is not taken as
    // proof, and the outcome stays Uncertain.
    QTest::newRow("national transfer paid is open")
        << "/v1/agency/transfer" << QByteArray(R"({"source_account_id":"acc-1"})")
        << QByteArray("{\"success\":true,\"status\":\"paid\",\"agency_transfer_id\":\"" + readingUuidA + "\"}") << 200
        << false << Status::Uncertain << uncertain;
    // One answer shared by three rows, so that only the request changes between them.
    const QByteArray vote = "{\"success\":true,\"vote\":{\"vote_id\":\"v1\"},\"points\":2,\"ballot_id\":\"" + readingUuidA + "\"}";
    QTest::newRow("free vote") << "/v1/votes/cast" << QByteArray(R"({"vote_id":"v1","candidate_id":"c"})") << vote
                               << 200 << false << Status::Confirmed << QStringLiteral("Vote enregistré.");
    // The amount in the request makes the difference between this sentence and the one for a free
    // vote; the answer is the same.
    QTest::newRow("paid vote") << "/v1/votes/cast" << QByteArray(R"({"vote_id":"v1","candidate_id":"c","amount":"1"})")
                               << vote << 200 << false << Status::Confirmed
                               << QStringLiteral("Vote payé et enregistré.");
    // The request names vote v2 and the answer v1. An answer about another vote proves nothing for
    // this one.
    QTest::newRow("vote unproven") << "/v1/votes/cast" << QByteArray(R"({"vote_id":"v2","candidate_id":"c"})")
                                   << vote << 200 << false << Status::Uncertain << uncertain;
    QTest::newRow("vote refused") << "/v1/votes/cast" << QByteArray(R"({"vote_id":"v1"})")
                                  << QByteArray(R"({"error":"Vote clos."})") << 403 << true << Status::Rejected
                                  << QStringLiteral("Vote clos.");
    // Left open on purpose: the closing brace comes with the fields each row appends. Used alone
    // it would not parse, and readingJson would stop the program.
    const QByteArray migration = R"({"success":true,"operation_id":"o","reference":"r","from_tier_code":"basic","to_tier_code":"gold")";
    // Scheduled with a date to come and no migrated_at, so the change is Pending.
    QTest::newRow("migration scheduled")
        << "/wallet/account-migration" << QByteArray(R"({"to_tier_code":"gold"})")
        << migration + R"(,"change_mode":"scheduled","scheduled_effective_at":"2025-07-01"})" << 200 << false
        << Status::Pending << QStringLiteral("Changement de niveau programmé.");
    // migrated_at makes the change Confirmed, and the migration direction selects the sentence
    // about a subscription.
    QTest::newRow("subscription applied")
        << "/wallet/account-migration" << QByteArray(R"({"to_tier_code":"gold"})")
        << migration + R"(,"migrated_at":"2025-07-01","migration_direction":"subscription_enrollment"})" << 200
        << false << Status::Confirmed << QStringLiteral("Abonnement confirmé.");
    // The answer repeats "gold" as the target but gives "silver" as the tier in effect. The tier
    // in effect counts, so the change is not confirmed.
    QTest::newRow("migration to another tier")
        << "/wallet/account-migration" << QByteArray(R"({"to_tier_code":"gold"})")
        << migration + R"(,"migrated_at":"2025-07-01","effective_tier_code":"silver"})" << 200 << false
        << Status::Uncertain << uncertain;
    // The answer below repeats the biller, customer reference, currency, invoice id and amount of
    // this request with the same values. Change one here and it must change there too, or the rows
    // no longer describe an answer to this request.
    const QByteArray billBody = R"({"provider_quote":"pq","biller":"REGIDESO","customer_reference":"C-1","currency":"CDF","provider_invoice_id":"i1","amount":"25000"})";
    // Also left open for the rows to finish. It holds what the bill rows have in common, including
    // the three ids, so what each row appends is what decides its outcome.
    const QByteArray bill = "{\"success\":true,\"provider_connected\":true,\"biller\":\"REGIDESO\",\"customer_reference\":\"C-1\","
                            "\"currency\":\"CDF\",\"provider_invoice_id\":\"i1\",\"amount\":\"25000\",\"bill_payment_id\":\""
        + readingUuidA + "\",\"operation_id\":\"" + readingUuidB + "\",\"transaction_id\":\"" + readingUuidC + "\"";
    // "settled" comes with the provider's own confirmation: verified, confirmed, by which method
    // and under which reference.
    QTest::newRow("bill confirmed by provider")
        << "/v1/services/bills/pay" << billBody
        << bill + R"(,"settlement_status":"settled","provider_verified":true,"provider_confirmation":"confirmed","confirmation_method":"provider_api","provider_reference":"RG-1"})"
        << 200 << false << Status::Confirmed << QStringLiteral("Facture réglée et confirmée par le fournisseur.");
    // The same settled bill without the provider's confirmation. The transaction id shows a
    // movement of money but not that the provider was paid, so the outcome is Uncertain.
    QTest::newRow("bill settled without proof") << "/v1/services/bills/pay" << billBody
                                                << bill + R"(,"settlement_status":"settled"})" << 200 << false
                                                << Status::Uncertain << uncertain;
    QTest::newRow("bill processing")
        << "/v1/services/bills/pay" << billBody << bill + R"(,"settlement_status":"processing"})" << 200 << false
        << Status::Pending << QStringLiteral("Fonds réservés. Vérification du règlement auprès du fournisseur en cours.");
    // A refusal is told as such only with the reconciliation and the refund's transaction id,
    // since the sentence says that the money was given back. The biller's name in it is the one
    // from the answer.
    QTest::newRow("bill refused and refunded")
        << "/v1/services/bills/pay" << billBody
        << bill + ",\"settlement_status\":\"rejected\",\"provider_reconciliation\":true,\"refund_transaction_id\":\"" + readingUuidA + "\"}"
        << 200 << false << Status::Rejected
        << QStringLiteral("Non-règlement REGIDESO vérifié par deux responsables Zorvane. Les fonds réservés ont été restitués.");
    // "rejected" without a refund says nothing about where the reserved money is, so the user is
    // asked to check.
    QTest::newRow("bill refused without refund") << "/v1/services/bills/pay" << billBody
                                                 << bill + R"(,"settlement_status":"rejected"})" << 200 << false
                                                 << Status::Uncertain << uncertain;
    // The request id is the number 41 under "data", and the text "41" at the top in the next row.
    // Both forms are accepted for the 41 in the path.
    QTest::newRow("funding approved with ledger entry")
        << "/v1/company-funding/41/approve" << QByteArray("{}")
        << QByteArray(R"({"success":true,"data":{"request_id":41,"status":"approved","transaction_id":"tx"}})") << 200
        << false << Status::Confirmed << QStringLiteral("Demande validée et écriture comptable enregistrée.");
    // A refusal carried out is a success of this operation, and no transaction id is asked for, as
    // no money moves.
    QTest::newRow("funding refused without movement")
        << "/v1/company-funding/41/reject" << QByteArray("{}")
        << QByteArray(R"({"success":true,"request_id":"41","status":"rejected"})") << 200 << false
        << Status::Confirmed << QStringLiteral("Demande refusée. Aucun mouvement de fonds effectué.");
    // 0.50 is left, so the sentence says that part of the money stays reserved. In the next row
    // the amount is "0.00", which is read as nothing left, and the general sentence returns.
    QTest::newRow("pot payout with funds left")
        << "/v1/cagnottes/c1/payout/confirm" << QByteArray("{}")
        << QByteArray(R"({"success":true,"operation_id":"o","campaign_id":"c1","remaining_reserved_amount":"0.50"})")
        << 200 << false << Status::Confirmed
        << QStringLiteral("Versement confirmé. Une partie des fonds reste réservée pour un versement ultérieur.");
    QTest::newRow("pot payout all paid")
        << "/v1/cagnottes/c1/payout/confirm" << QByteArray("{}")
        << QByteArray(R"({"success":true,"operation_id":"o","campaign_id":"c1","remaining_reserved_amount":"0.00"})")
        << 200 << false << Status::Confirmed << confirmedMoney;
}

// Runs the tests under a QCoreApplication, without a display. The moc include after it is needed
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOperationOutcomeReading)
#include "tst_operation_outcome_reading.moc"
