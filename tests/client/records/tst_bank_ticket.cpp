/*
 * Checks how a bank ticket and its user are read from the service's JSON and what the ticket then
 * answers about amounts, status and deposits. In most tests, a slot ending in _data supplies JSON
 * bodies with the expected answers; the slot of the same name parses a body with json(), hands it
 * to fromJson and compares the getters. The rows pin the fallbacks for missing members, the
 * tolerance for mistyped ones and the conditions for cancelling or reviewing a deposit. Tests
 * share no state, so they can be run singly.
 */
#include "client/core/identifiers.h"
#include "client/records/bank_ticket.h"

#include <QTest>

#include <optional>

namespace {

// A typo in a test body ends the whole run here, so it can't be mistaken for the JsonFormatError
// that a test expects from fromJson.
OrderedJson json(const QByteArray &text)
{
    QString error;
    std::optional<OrderedJson> parsed = OrderedJson::parse(text, &error);
    if (!parsed)
        qFatal("bad test JSON: %s (%s)", text.constData(), qPrintable(error));
    // qFatal does not return, so parsed holds a value at this point.
    return *parsed;
}

using OptText = std::optional<QString>;

} // namespace

#include "support/optional_metatypes.h" // OptText

// Qt Test calls a slot's _data partner first and then runs the slot once per row. Column names and
// types must match the QFETCH lines, since a mismatch shows only at run time.
class TestBankTicket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The kind is settled in steps: a non-empty ticket_kind is taken as it stands, then a cash
    // ticket id gives bank_cash, and with neither it is legacy_withdrawal. A body without
    // operation_type counts as a withdrawal.
    void kindAndType_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("withdrawal");
        QTest::newRow("cash ticket id") << QByteArray(R"({"cash_ticket_id":"c1"})") << "bank_cash" << true;
        QTest::newRow("neither") << QByteArray("{}") << "legacy_withdrawal" << true;
        // The empty kind is passed over and the number 7 counts as a cash ticket id, so the answer
        // is bank_cash and not an empty text.
        QTest::newRow("empty kind counts as missing") << QByteArray(R"({"ticket_kind":"","cash_ticket_id":7})")
                                                      << "bank_cash" << true;
        QTest::newRow("own kind") << QByteArray(R"({"ticket_kind":"teller","operation_type":"deposit"})") << "teller"
                                  << false;
    }

    void kindAndType()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, kind);
        QFETCH(bool, withdrawal);
        const BankTicket ticket = BankTicket::fromJson(json(body));
        QCOMPARE(ticket.ticketKind(), kind);
        QCOMPARE(ticket.isWithdrawal(), withdrawal);
        // A body without operation_type must read as exactly one of the two, not as both or
        // neither.
        QCOMPARE(ticket.isDeposit(), !withdrawal);
    }

    // Pairs each double with the text the service wrote. An absent exact text means there was no
    // text to keep, which is not the same as an amount of zero.
    void amounts_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<double>("amount");
        QTest::addColumn<OptText>("exact");
        QTest::addColumn<OptText>("exactFee");
        QTest::addColumn<std::optional<double>>("net");
        const OptText none;
        // A numeric amount_exact is passed over and the text of amount is used, so the result is
        // 12.50 with its last zero. Transaction treats a numeric amount_exact differently.
        QTest::newRow("number amount_exact ignored for text amount")
            << QByteArray(R"({"amount":"12.50","amount_exact":12.5})") << 12.5 << OptText("12.50") << none
            << std::optional<double>();
        // JSON numbers give no exact text here, not even the integer 12.
        QTest::newRow("both numbers") << QByteArray(R"({"amount":12.0,"amount_exact":12})") << 12.0 << none << none
                                      << std::optional<double>();
        // A double holds about 17 significant digits, so only the text can carry all 20. For the
        // fee, the text 0.1000 wins over the number 0.1 and keeps its zeros.
        QTest::newRow("20 digits stay exact")
            << QByteArray(R"({"amount":"12345678901234567890","fee_amount_exact":"0.1000","fee_amount":0.1})")
            << 12345678901234567890.0 << OptText("12345678901234567890") << OptText("0.1000") << std::optional<double>();
        // A null net_amount gives 0.0, while the rows above, which lack the member, expect no
        // value at all.
        QTest::newRow("net null is zero") << QByteArray(R"({"net_amount":null})") << 0.0 << none << none
                                          << std::optional<double>(0.0);
        // Spaces group the digits and the comma is the decimal sign, so the text reads as 1000.5.
        // The fee text 1e15 comes back as written, without being expanded.
        QTest::newRow("net text") << QByteArray(R"({"net_amount":"1 000,5","fee_amount":"1e15"})") << 0.0 << none
                                  << OptText("1e15") << std::optional<double>(1000.5);
    }

    void amounts()
    {
        QFETCH(QByteArray, body);
        QFETCH(double, amount);
        QFETCH(OptText, exact);
        QFETCH(OptText, exactFee);
        QFETCH(std::optional<double>, net);
        const BankTicket ticket = BankTicket::fromJson(json(body));
        // QCOMPARE allows doubles a small relative difference, so it is the exact texts that pin
        // the digits.
        QCOMPARE(ticket.amount(), amount);
        QCOMPARE(ticket.exactAmount(), exact);
        QCOMPARE(ticket.exactFee(), exactFee);
        QCOMPARE(ticket.netAmount(), net);
    }

    // A numeric currency is refused and not turned into text as ticket_id is below. Null counts as
    // unset and gives USD.
    void currencyMustBeText()
    {
        QVERIFY_THROWS_EXCEPTION(JsonFormatError, BankTicket::fromJson(json(R"({"currency":840})")));
        QCOMPARE(BankTicket::fromJson(json(R"({"currency":null})")).currency(), QStringLiteral("USD"));
        // Every other member is tolerant.
        const BankTicket tolerant = BankTicket::fromJson(json(
            R"({"ticket_id":9,"status":true,"user":"u","cancellation":{"reason":4},"receipt":[1],"can_cancel":"true"})"));
        QCOMPARE(tolerant.ticketId(), QStringLiteral("9"));
        QCOMPARE(tolerant.status(), QStringLiteral("true"));
        // A member that should be an object is dropped when it is something else: the text u gives
        // no user and the list gives no receipt. The ticket itself is still read.
        QVERIFY(!tolerant.user());
        QCOMPARE(tolerant.cancellationReason(), OptText("4"));
        QVERIFY(!tolerant.receipt());
        // Only a JSON boolean counts, so the text true does not grant the right to cancel.
        QVERIFY(!tolerant.canCancel());
    }

    // A status belongs to at most one of the three groups and may belong to none. For approved the
    // direction decides: a withdrawal is still pending, a deposit is in no group.
    void statusGroups_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("paid");
        QTest::addColumn<bool>("expired");
        for (const char *word : {"issued", "initiated", "printed", "presented", "validated"}) {
            QTest::addRow("withdrawal %s", word) << "withdrawal" << word << true << false << false;
            QTest::addRow("deposit %s", word) << "deposit" << word << true << false << false;
        }
        QTest::newRow("approved withdrawal") << "withdrawal" << "approved" << true << false << false;
        QTest::newRow("approved deposit") << "deposit" << "approved" << false << false << false;
        QTest::newRow("paid") << "withdrawal" << "paid" << false << true << false;
        QTest::newRow("completed") << "deposit" << "completed" << false << true << false;
        QTest::newRow("expired") << "withdrawal" << "expired" << false << false << true;
        // Status words are matched with their case, so ISSUED is not taken for issued.
        QTest::newRow("upper case is unknown") << "withdrawal" << "ISSUED" << false << false << false;
        QTest::newRow("cancelled") << "deposit" << "cancelled" << false << false << false;
    }

    void statusGroups()
    {
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(bool, pending);
        QFETCH(bool, paid);
        QFETCH(bool, expired);
        // Building the body member by member spares the row values any JSON quoting.
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("operation_type"), OrderedJson(type));
        body.set(QStringLiteral("status"), OrderedJson(status));
        const BankTicket ticket = BankTicket::fromJson(body);
        QCOMPARE(ticket.isPending(), pending);
        QCOMPARE(ticket.isPaid(), paid);
        QCOMPARE(ticket.isExpired(), expired);
    }

    // Cancelling needs a deposit, can_cancel as boolean true and a non-empty cash ticket id, all
    // together. Each refused row breaks just one of these, so a dropped condition makes its own
    // row fail.
    void cancelDeposit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("deposit with cash ticket") << QByteArray(R"({"operation_type":"deposit","can_cancel":true,"cash_ticket_id":"c1"})") << true;
        QTest::newRow("numeric cash ticket") << QByteArray(R"({"operation_type":"deposit","can_cancel":true,"cash_ticket_id":5})") << true;
        QTest::newRow("empty cash ticket") << QByteArray(R"({"operation_type":"deposit","can_cancel":true,"cash_ticket_id":""})") << false;
        QTest::newRow("no cash ticket") << QByteArray(R"({"operation_type":"deposit","can_cancel":true})") << false;
        QTest::newRow("service forbids") << QByteArray(R"({"operation_type":"deposit","can_cancel":false,"cash_ticket_id":"c1"})") << false;
        QTest::newRow("text true is not true") << QByteArray(R"({"operation_type":"deposit","can_cancel":"true","cash_ticket_id":"c1"})") << false;
        // No operation_type is given, so the default direction alone causes the refusal.
        QTest::newRow("withdrawal") << QByteArray(R"({"can_cancel":true,"cash_ticket_id":"c1"})") << false;
    }

    void cancelDeposit()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, allowed);
        QCOMPARE(BankTicket::fromJson(json(body)).canCancelDeposit(), allowed);
    }

    // A review needs a pending deposit, can_complete as boolean true and evidence that is not
    // blank. If an approval actor is named, the reviewer must be that actor; otherwise anyone may
    // review.
    void reviewDeposit_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("reviewer");
        QTest::addColumn<bool>("allowed");
        const QByteArray base = R"("operation_type":"deposit","status":"validated")";
        // An empty control leaves deposit_control out of the body altogether, which is how the row
        // without it is made.
        const auto ticket = [&](const QByteArray &control) {
            return "{" + base + (control.isEmpty() ? QByteArray() : ",\"deposit_control\":" + control) + "}";
        };
        QTest::newRow("anyone without approval actor")
            << ticket(R"({"can_complete":true,"evidence_id":"ev1"})") << "u-any" << true;
        QTest::newRow("the named reviewer") << ticket(R"({"approval_actor_id":"m1","can_complete":true,"evidence_id":"ev1"})")
                                            << "m1" << true;
        // Ids sent as numbers are compared as text, so 42 matches the reviewer "42", and the
        // number 7 counts as evidence.
        QTest::newRow("numeric approval actor") << ticket(R"({"approval_actor_id":42,"can_complete":true,"evidence_id":7})")
                                                << "42" << true;
        QTest::newRow("another reviewer") << ticket(R"({"approval_actor_id":"m1","can_complete":true,"evidence_id":"ev1"})")
                                          << "m2" << false;
        QTest::newRow("evidence of spaces") << ticket(R"({"can_complete":true,"evidence_id":"   "})") << "m1" << false;
        QTest::newRow("no evidence") << ticket(R"({"can_complete":true})") << "m1" << false;
        QTest::newRow("service holds completion") << ticket(R"({"can_complete":false,"evidence_id":"ev1"})") << "m1" << false;
        QTest::newRow("can complete as text") << ticket(R"({"can_complete":"true","evidence_id":"ev1"})") << "m1" << false;
        QTest::newRow("no deposit control") << ticket(QByteArray()) << "m1" << false;
        // Written out in full because the helper fixes the status to validated.
        QTest::newRow("approved deposit is not pending")
            << QByteArray(R"({"operation_type":"deposit","status":"approved","deposit_control":{"can_complete":true,"evidence_id":"e"}})")
            << "m1" << false;
        // The status issued is pending for a withdrawal, so only the direction refuses this one.
        QTest::newRow("withdrawal") << QByteArray(R"({"status":"issued","deposit_control":{"can_complete":true,"evidence_id":"e"}})")
                                    << "m1" << false;
    }

    void reviewDeposit()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, reviewer);
        QFETCH(bool, allowed);
        QCOMPARE(BankTicket::fromJson(json(body)).canReviewDeposit(reviewer), allowed);
    }

    // A label wins over a user id, and a label of spaces gives way to the email, which is trimmed.
    // An id on its own is returned as text.
    void depositActors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<OptText>("creator");
        QTest::addColumn<OptText>("reviewer");
        QTest::newRow("label of spaces skipped")
            << QByteArray(R"({"operation_type":"deposit","deposit_control":{"created_by_label":"  ","created_by_email":" a@b.cd ","reviewed_by_user_id":12}})")
            << OptText("a@b.cd") << OptText("12");
        QTest::newRow("label first")
            << QByteArray(R"({"operation_type":"deposit","deposit_control":{"created_by_label":"Guichet 2","created_by_user_id":"u1","reviewed_by_label":"Gérant"}})")
            << OptText("Guichet 2") << OptText("Gérant");
        QTest::newRow("nothing set") << QByteArray(R"({"operation_type":"deposit","deposit_control":{}})") << OptText()
                                     << OptText();
        // The labels are present but must not be reported, since the body reads as a withdrawal.
        QTest::newRow("withdrawal has none")
            << QByteArray(R"({"deposit_control":{"created_by_label":"Guichet 2","reviewed_by_label":"G"}})") << OptText()
            << OptText();
    }

    void depositActors()
    {
        QFETCH(QByteArray, body);
        QFETCH(OptText, creator);
        QFETCH(OptText, reviewer);
        const BankTicket ticket = BankTicket::fromJson(json(body));
        QCOMPARE(ticket.depositCreator(), creator);
        QCOMPARE(ticket.depositReviewer(), reviewer);
    }

    void userFullName_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("both") << QByteArray(R"({"user_id":"u1","first_name":"Awa","last_name":"Kabila"})") << "Awa Kabila";
        QTest::newRow("only last name") << QByteArray(R"({"user_id":"u1","last_name":"Kabila"})") << "Kabila";
        // Two empty names lead to the user id, not to a lone space from joining them.
        QTest::newRow("empty names") << QByteArray(R"({"user_id":"u1","first_name":"","last_name":""})") << "u1";
        QTest::newRow("numeric user id") << QByteArray(R"({"user_id":7})") << "7";
    }

    void userFullName()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, fullName);
        QCOMPARE(BankTicketUser::fromJson(json(body)).fullName(), fullName);
    }

    void equalityIgnoresExpiry()
    {
        // Holds the shared members without braces or a trailing comma, so each tail below starts
        // with its own comma.
        const QByteArray common = R"("ticket_id":"t1","user":{"user_id":"u1"},"deposit_control":{"a":1},"receipt":{"amount":"12.0"})";
        const BankTicket first = BankTicket::fromJson(json("{" + common + R"(,"expires_at":"2025-01-01T10:00:00Z"})"));
        const BankTicket second = BankTicket::fromJson(json("{" + common + R"(,"expires_at":"2025-01-01T11:00:00Z"})"));
        // It has no expiry either, but as expiry is ignored, the status is what makes it differ.
        const BankTicket other = BankTicket::fromJson(json("{" + common + R"(,"status":"paid"})"));
        // The amounts 12 and 12.0 are equal as numbers but differ as text, and the receipt is
        // compared by its text.
        const BankTicket otherReceipt = BankTicket::fromJson(
            json(R"({"ticket_id":"t1","user":{"user_id":"u1"},"deposit_control":{"a":1},"receipt":{"amount":"12"}})"));
        QVERIFY(first == second);
        QVERIFY(!(first == other));
        QVERIFY(!(first == otherReceipt));
        // The receipt keeps the service's exact amount text.
        QCOMPARE(first.receipt()->value(u"amount").toString(), QStringLiteral("12.0"));
    }
};

// A QCoreApplication is enough for these records. The moc output is included last because the
// class with Q_OBJECT is defined in this source.
QTEST_GUILESS_MAIN(TestBankTicket)
#include "tst_bank_ticket.moc"
