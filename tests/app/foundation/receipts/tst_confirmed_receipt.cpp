// Confirmed receipts: references, money fields, the strict date reader, the
// receipts of intents (held rule included) and of history entries, and the
// share text.

#include "client/intents/financial_intent.h"
#include "client/records/transaction.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QTest>

namespace {

// Both references are valid, so a test can make a receipt fail for another reason, or see which of
// two candidates was taken.
const QString rc = QStringLiteral("RC-0123456789ABCDEF0123456789ABCDEF");
const QString uuid = QStringLiteral("11111111-2222-4333-8444-555555555555");

// Wraps the text as a JSON string without parsing it, so quotes or a line break can be passed as
// they are.
OrderedJson text(const QString &value)
{
    return OrderedJson(value);
}

// Parses literal JSON; the bytes have to be valid, since the result is dereferenced directly. A
// text value therefore keeps its own quotes, as in R"("12.50")".
OrderedJson json(const QByteArray &value)
{
    return *OrderedJson::parse(value);
}

// An intent with the given kind, state and answer; no answer at all is nullopt, which is not the
// same as an empty object. The request says 1.0000, an amount that no answer below uses, so a
// receipt that took its amount from the request would be noticed.
FinancialIntent intentOf(FinancialIntentKind kind, FinancialIntentState state, std::optional<QByteArray> response,
                         const QByteArray &presentation = "{}")
{
    // One fixed instant serves as both times of the intent. It is 10:00 UTC, so a receipt dated
    // from the intent shows 11:00 in Kinshasa.
    const QDateTime now(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    FinancialIntentDetails details;
    details.state = state;
    if (response)
        details.response = json(*response);
    return FinancialIntent(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual")), kind,
                           QString(48, QLatin1Char('a')), json(R"({"amount":"1.0000"})"), json(presentation), now, now,
                           details);
}

} // namespace

class TestConfirmedReceipt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void references_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("rc") << rc << true;
        QTest::newRow("rc lower case") << rc.toLower() << true;
        QTest::newRow("uuid v4") << uuid << true;
        // Differs from the valid uuid in one digit: the third group starts with 3, which makes it
        // version 3 instead of 4.
        QTest::newRow("uuid not v4") << QStringLiteral("11111111-2222-3333-8444-555555555555") << false;
        QTest::newRow("bil") << QStringLiteral("BIL-0123456789ABCDEF") << true;
        QTest::newRow("dep") << QStringLiteral("DEP-0123456789ABCDEF01234567") << true;
        QTest::newRow("uni") << QStringLiteral("UNI-20261201-ABC123") << true;
        QTest::newRow("org 10") << QStringLiteral("ORGWDR-0123456789") << true;
        // One character more than the row above under the same family of prefixes: ten are
        // accepted and eleven are not, so the length is exact and not a minimum.
        QTest::newRow("org 11") << QStringLiteral("ORG-0123456789A") << false;
        QTest::newRow("other") << QStringLiteral("ABC-1") << false;
        // In a regular expression a plain "$" also matches just before a final line break, so a
        // check written that way would let this one through.
        QTest::newRow("trailing newline") << rc + QLatin1Char('\n') << false;
    }
    void references()
    {
        QFETCH(QString, value);
        QFETCH(bool, valid);
        QCOMPARE(ConfirmedReceipt::isValidReference(text(value)), valid);
    }

    // Three calls cover the two conditions. With the second argument false there is no receipt
    // even for a valid reference, and with it true there is still none when no candidate is valid.
    // When both hold, the candidates are tried in order and the bad ones skipped.
    void createTakesTheFirstValidReference()
    {
        QVERIFY(!ConfirmedReceipt::create(text(QStringLiteral("1")), false, text(QStringLiteral("USD")), std::nullopt,
                                          {text(rc)}, QStringLiteral("T")));
        // Neither candidate will do: the text has an unknown form and the number is no text. The
        // missing amount is not what stops it, since a receipt may go without one.
        QVERIFY(!ConfirmedReceipt::create(OrderedJson(), true, OrderedJson(), std::nullopt,
                                          {text(QStringLiteral("ABC-1")), OrderedJson::integer(5)}, QStringLiteral("T")));
        // ABC-1 comes first and is passed over for the valid reference behind it. The integer 1500
        // is shown with two decimals and a grouped thousand.
        const auto receipt = ConfirmedReceipt::create(OrderedJson::integer(1500), true, text(QStringLiteral("CDF")),
                                                      std::nullopt, {text(QStringLiteral("ABC-1")), text(rc)},
                                                      QStringLiteral("Change"));
        QVERIFY(receipt);
        QCOMPARE(receipt->reference(), rc);
        QCOMPARE(receipt->amount().value_or(QString()), QStringLiteral("1 500,00 CDF"));
        // No date was given, so the text ends after the amount instead of carrying an empty date
        // line.
        QCOMPARE(receipt->shareText(), QStringLiteral("Reçu Zorvane · Change\nRéférence Zorvane · ") + rc
                                           + QStringLiteral("\nMontant · 1 500,00 CDF"));
    }

    // An empty third column means that the money is not shown. A field that cannot be read exactly
    // is left out rather than rounded or guessed, and the receipt itself still exists.
    void moneyFields_data()
    {
        QTest::addColumn<QByteArray>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("shown");
        QTest::newRow("text") << QByteArray(R"("12.50")") << QStringLiteral("USD") << QStringLiteral("12,50 USD");
        // The currency is not corrected to upper case: the same amount as in the row above
        // disappears because "usd" is not accepted.
        QTest::newRow("lower-case currency") << QByteArray(R"("12.50")") << QStringLiteral("usd") << QString();
        QTest::newRow("negative") << QByteArray(R"("-5.00")") << QStringLiteral("USD") << QString();
        // Five decimals are too many, while amounts with four, such as "40.0000" further down, are
        // accepted and shown with two.
        QTest::newRow("five decimals") << QByteArray(R"("12.34567")") << QStringLiteral("USD") << QString();
        // The bytes have no quotes, so this one is a JSON number and not a text. The exponent form
        // is refused instead of being expanded to 1000.
        QTest::newRow("exponent") << QByteArray("1e3") << QStringLiteral("USD") << QString();
        QTest::newRow("space") << QByteArray(R"("1 000")") << QStringLiteral("USD") << QString();
        QTest::newRow("seventeen digits") << QByteArray(R"("12345678901234567")") << QStringLiteral("USD") << QString();
    }
    void moneyFields()
    {
        QFETCH(QByteArray, amount);
        QFETCH(QString, currency);
        QFETCH(QString, shown);
        ConfirmedReceiptExtras extras;
        // The same value goes in as amount and as fee, so one row checks both fields. The fee has
        // no currency of its own and is shown in that of the receipt.
        extras.fee = json(amount);
        const auto receipt = ConfirmedReceipt::create(json(amount), true, text(currency), std::nullopt, {text(rc)},
                                                      QStringLiteral("T"), extras);
        QVERIFY(receipt);
        QCOMPARE(receipt->amount().value_or(QString()), shown);
        QCOMPARE(receipt->fee().value_or(QString()), shown);
    }

    void parseDate_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("utc"); // empty: refused
        // A time without a zone is taken as UTC, not as the local time of the machine, so the
        // result is the same on every computer.
        QTest::newRow("space, no zone") << QStringLiteral("2024-05-01 10:00:00") << QStringLiteral("2024-05-01T10:00:00Z");
        // The offset is taken away to reach UTC: 10:00 at +01:00 is 09:00.
        QTest::newRow("offset") << QStringLiteral("2024-05-01T10:00:00+01:00") << QStringLiteral("2024-05-01T09:00:00Z");
        // Up to six decimals pass and the row with seven is refused. The expected text has no
        // fraction because Qt::ISODate prints whole seconds.
        QTest::newRow("six decimals") << QStringLiteral("2024-05-01T10:00:00.123456Z") << QStringLiteral("2024-05-01T10:00:00Z");
        QTest::newRow("no seconds") << QStringLiteral("2024-05-01T10:00") << QString();
        QTest::newRow("date only") << QStringLiteral("2024-05-01") << QString();
        QTest::newRow("offset without colon") << QStringLiteral("2024-05-01T10:00:00+0100") << QString();
        QTest::newRow("lower-case t") << QStringLiteral("2024-05-01t10:00:00") << QString();
        QTest::newRow("lower-case z") << QStringLiteral("2024-05-01T10:00:00z") << QString();
        QTest::newRow("seven decimals") << QStringLiteral("2024-05-01T10:00:00.1234567Z") << QString();
        // The shape is right but the date does not exist, so matching the pattern is not enough:
        // the calendar value is checked too.
        QTest::newRow("month 13") << QStringLiteral("2024-13-01T10:00:00Z") << QString();
    }
    void parseDate()
    {
        QFETCH(QString, input);
        QFETCH(QString, utc);
        const std::optional<QDateTime> parsed = ConfirmedReceipt::parseDate(text(input));
        // Refused inputs end here, since the checks below need a date to look at.
        if (utc.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        // Holds for the row with an offset too: the result is converted to UTC and does not keep
        // the +01:00 it was written with.
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
        QCOMPARE(parsed->toString(Qt::ISODate), utc);
        // A number is refused outright; it is not read as a count of seconds since some start
        // date.
        QVERIFY(!ConfirmedReceipt::parseDate(OrderedJson::integer(5)));
    }

    void forIntent()
    {
        using K = FinancialIntentKind;
        using S = FinancialIntentState;
        // Two references in this answer are valid, the transaction_id and the one inside receipt.
        // The receipt's own is expected, so the order in which the candidates are tried matters
        // here.
        const QByteArray confirmed = R"({"success":true,"transaction_id":"11111111-2222-4333-8444-555555555555","reference":"bad","receipt":{"reference":"RC-0123456789ABCDEF0123456789ABCDEF","amount":"12.50","currency":"USD","paid_at":"2026-12-01 10:00:05"}})";
        const auto receipt = ConfirmedReceipt::forIntent(intentOf(K::transfer, S::completed, confirmed),
                                                         QStringLiteral("Opération confirmée"),
                                                         OperationOutcomeStatus::Confirmed);
        QVERIFY(receipt);
        QCOMPARE(receipt->reference(), rc); // the payload's own reference is invalid
        QCOMPARE(receipt->amount().value_or(QString()), QStringLiteral("12,50 USD"));
        // paid_at has no zone and is read as UTC, so the shared text repeats the same clock time
        // and says that it is UTC.
        QCOMPARE(receipt->shareText().split(QLatin1Char('\n')).last(), QStringLiteral("Date UTC · 2026-12-01 10:00:05"));

        // The fee and the total the answer states are on the receipt the
        // dialog shows, with the time in Kinshasa (late in the evening in
        // UTC is the next day there).
        const QByteArray withFee = R"({"success":true,"status":"paid","operation_id":"11111111-2222-4333-8444-555555555555","reference":"11111111-2222-4333-8444-555555555555","amount":"40.0000","fee_amount":"0.4000","total_debited":"40.4000","currency":"USD","paid_at":"2026-12-31T23:30:00Z"})";
        const auto paid = ConfirmedReceipt::forIntent(intentOf(K::reservationPayment, S::completed, withFee),
                                                      QStringLiteral("Opération confirmée"), OperationOutcomeStatus::Confirmed);
        QVERIFY(paid);
        // The reference is a uuid, and the detail shows just its first eight characters. The
        // amounts lose two of their four decimals, and the parts add up: 40,00 and 0,40 make
        // 40,40.
        QCOMPARE(paid->detailText(),
                 QStringLiteral("Reçu Zorvane · Opération confirmée\nRéférence Zorvane · 11111111\n"
                                "Montant · 40,00 USD\nFrais · 0,40 USD\nTotal débité · 40,40 USD\n"
                                "Date · 01/01/2027 00:30 (Kinshasa)"));
        // The shared text is not a copy of the detail: the fee stays out of what is sent to
        // others.
        QVERIFY(!paid->shareText().contains(QStringLiteral("Frais")));
        // The shared text keeps the operation's whole id beside its short form.
        QVERIFY(paid->shareText().endsWith(
            QStringLiteral("Identifiant de l’opération · 11111111-2222-4333-8444-555555555555")));

        // A transfer's answer with its parties and no time of its own: the
        // payer, the payee and the time the intent was completed (11:00 in
        // Kinshasa); an account number among them written as the banner
        // writes it.
        const QByteArray transferAnswer = R"({"success":true,"operation_id":"11111111-2222-4333-8444-555555555555","reference":"UNI-20261201-AB12CD","receipt":{"amount":"10.0000","fee":"0.5000","total_amount":"10.5000","currency":"USD","sender":{"name":"Amani Mukendi · 243000000000017"},"recipient":{"name":"Bintou Kalala"}}})";
        // The fee and the total come from other keys than in the answer before, fee and
        // total_amount inside receipt instead of fee_amount and total_debited beside the status,
        // and still end up in the same two lines. The UNI reference is shown in full and goes
        // before the operation id.
        const auto sent = ConfirmedReceipt::forIntent(intentOf(K::transfer, S::completed, transferAnswer),
                                                      QStringLiteral("Transfert"), OperationOutcomeStatus::Confirmed);
        QVERIFY(sent);
        QCOMPARE(sent->detailText(),
                 QStringLiteral("Reçu Zorvane · Transfert\nRéférence Zorvane · UNI-20261201-AB12CD\n"
                                "Montant · 10,00 USD\nFrais · 0,50 USD\nTotal débité · 10,50 USD\n"
                                "Payé par · Amani Mukendi · 243 000000000017\nBénéficiaire · Bintou Kalala\n"
                                "Date · 01/12/2026 11:00 (Kinshasa)"));

        // A party told on several lines (a scanned identity: its name, its
        // account, its phone) is one line of the receipt, its parts apart.
        ConfirmedReceiptExtras scannedParties;
        // Given directly through the extras this time, so the joining of the lines is tested apart
        // from the reading of an answer.
        scannedParties.payer = QStringLiteral("Amani Mukendi\n243000000000017\nTéléphone non renseigné");
        scannedParties.payee = QStringLiteral("Cabine Matonge");
        const auto scanned = ConfirmedReceipt::create(OrderedJson(QStringLiteral("15.0000")), true, OrderedJson(QStringLiteral("USD")),
                                                      std::nullopt, {OrderedJson(QStringLiteral("UNI-20261201-AB12CD"))},
                                                      QStringLiteral("Dépôt"), scannedParties);
        QVERIFY(scanned);
        QVERIFY2(scanned->detailText().contains(
                     QStringLiteral("\nPayé par · Amani Mukendi · 243 000000000017 · Téléphone non renseigné\nBénéficiaire")),
                 qPrintable(scanned->detailText()));
        // The result dialogs write the label with a colon where the receipt uses a middle dot, but
        // the name is cleaned in the same way. The missing payee gives no line, not an empty one.
        QCOMPARE(ConfirmedReceipt::partyLines(QStringLiteral("Amani Mukendi\n243000000000017"), std::nullopt),
                 QStringList{QStringLiteral("Payé par : Amani Mukendi · 243 000000000017")});

        // The answer is the one that gave a receipt at the start of this test. Only the state of
        // the intent differs, so a good answer does not outweigh a state other than completed.
        for (S state : {S::uncertain, S::rejected, S::cancelled})
            QVERIFY(!ConfirmedReceipt::forIntent(intentOf(K::transfer, state, confirmed), QStringLiteral("T"),
                                                 OperationOutcomeStatus::Confirmed));
        QVERIFY(!ConfirmedReceipt::forIntent(intentOf(K::transfer, S::completed, std::nullopt), QStringLiteral("T"),
                                             OperationOutcomeStatus::Confirmed));
        // Here the state and the answer are both good, and the Pending outcome alone is enough to
        // hold the receipt back.
        QVERIFY(!ConfirmedReceipt::forIntent(intentOf(K::transfer, S::completed, confirmed), QStringLiteral("T"),
                                             OperationOutcomeStatus::Pending));

        // The held rule: a held contribution proves itself whatever the status.
        const QByteArray held = R"({"success":true,"data":{"status":"held","operation_id":"11111111-2222-4333-8444-555555555555","contribution_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","order_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"}})";
        QVERIFY(ConfirmedReceipt::forIntent(intentOf(K::cagnotteContribute, S::completed, held), QStringLiteral("T"),
                                            OperationOutcomeStatus::Pending));
        // The same answer serves both kinds because it carries a contribution_id for the pot and
        // an order_id for the ticket.
        QVERIFY(ConfirmedReceipt::forIntent(intentOf(K::ticketPurchase, S::completed, held), QStringLiteral("T"),
                                            OperationOutcomeStatus::Pending));
        // A tournament_team_id in the presentation takes the purchase out of the held rule, so the
        // Pending status counts again and there is no receipt.
        QVERIFY(!ConfirmedReceipt::forIntent(intentOf(K::ticketPurchase, S::completed, held, R"({"tournament_team_id":"t"})"),
                                             QStringLiteral("T"), OperationOutcomeStatus::Pending));
    }

    // The pots, tickets, gift cards and households name who paid and who
    // received in their answers; the receipt of their intents and the lines
    // of their result dialogs carry them (a payout's own record too).
    void answerParties_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("payer");
        QTest::addColumn<QString>("payee");
        QTest::newRow("pot contribution") << QByteArray(R"({"success":true,"data":{"status":"held","operation_id":"11111111-2222-4333-8444-555555555555","contribution_id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","amount":"10.0000","currency":"USD","paid_at":"2026-12-01T09:00:00Z","payer_display_name":"Amani Mukendi","payee_display_name":"Cagnotte « Mariage de Grâce »"}})")
                                          << QStringLiteral("Amani Mukendi") << QStringLiteral("Cagnotte « Mariage de Grâce »");
        // The names are two levels down, in payout inside data, so a reader that stopped at data
        // would find none.
        QTest::newRow("ticket payout, its own record") << QByteArray(R"({"success":true,"data":{"status":"paid","operation_id":"11111111-2222-4333-8444-555555555555","payout":{"operation_id":"11111111-2222-4333-8444-555555555555","amount":"20.0000","currency":"USD","paid_at":"2026-12-01T09:00:00Z","payer_display_name":"Match de gala","payee_display_name":"Amani Mukendi"}}})")
                                                       << QStringLiteral("Match de gala") << QStringLiteral("Amani Mukendi");
        // Runs of blanks inside the name shrink to one as well as those at its ends, and a name
        // made of blanks counts as no name.
        QTest::newRow("names trimmed, an empty one absent") << QByteArray(R"({"success":true,"operation_id":"11111111-2222-4333-8444-555555555555","amount":"5.0000","currency":"USD","paid_at":"2026-12-01T09:00:00Z","payer_display_name":"  Bintou   Kalala ","payee_display_name":"   "})")
                                                            << QStringLiteral("Bintou Kalala") << QString();
        // An object and a number are ignored instead of being turned into text. The receipt is
        // still made, only without its parties.
        QTest::newRow("a name that is no text") << QByteArray(R"({"success":true,"operation_id":"11111111-2222-4333-8444-555555555555","amount":"5.0000","currency":"USD","paid_at":"2026-12-01T09:00:00Z","payer_display_name":{"name":"x"},"payee_display_name":7})")
                                                << QString() << QString();
    }
    void answerParties()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, payer);
        QFETCH(QString, payee);
        // An empty cell stands for an absent name, so the comparison fails if the code returns an
        // empty string where it should return nothing.
        const auto expected = [](const QString &name) {
            return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
        };
        const auto receipt = ConfirmedReceipt::forIntent(intentOf(FinancialIntentKind::cagnotteContribute,
                                                                  FinancialIntentState::completed, answer),
                                                         QStringLiteral("Participation"), OperationOutcomeStatus::Confirmed);
        QVERIFY(receipt);
        QCOMPARE(receipt->payer(), expected(payer));
        QCOMPARE(receipt->payee(), expected(payee));
        // Dated in Kinshasa time (10:00 there).
        QVERIFY2(receipt->detailText().endsWith(QStringLiteral("Date · 01/12/2026 10:00 (Kinshasa)")),
                 qPrintable(receipt->detailText()));

        // The answer read by a page (the record it shows).
        OrderedJson record = json(answer);
        // Goes down into data and then into payout, in that order, since payout sits inside data.
        // A key that holds no object is skipped, so an answer with its fields at the top stays
        // whole.
        for (QStringView key : {QStringView(u"data"), QStringView(u"payout")}) {
            if (record.value(key).isObject())
                record = record.value(key);
        }
        // Read a second time by the other route, the one a page takes; both have to give the same
        // names for one answer.
        const ConfirmedReceiptExtras extras = ConfirmedReceipt::extrasOf(record);
        QCOMPARE(extras.payer, expected(payer));
        QCOMPARE(extras.payee, expected(payee));
        // The payer comes before the payee, and an absent one adds nothing, so the row with
        // unusable names expects an empty list.
        QStringList lines;
        if (!payer.isEmpty())
            lines << QStringLiteral("Payé par : ") + payer;
        if (!payee.isEmpty())
            lines << QStringLiteral("Bénéficiaire : ") + payee;
        QCOMPARE(ConfirmedReceipt::partyLines(extras.payer, extras.payee), lines);
    }

    void forTransaction_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ledger");
        QTest::addColumn<bool>("confirmed");
        // The status is compared without its outer blanks and without regard to case.
        QTest::newRow("paid with spaces") << QStringLiteral("  Paid ") << QString() << true;
        // The ledger id is valid here, yet there is no receipt: when a status is present it
        // decides, and the ledger id is not consulted.
        QTest::newRow("pending") << QStringLiteral("pending") << uuid << false;
        // With no status, a uuid as ledger id is accepted as proof. The next row shows that
        // another kind of id is not.
        QTest::newRow("no status, uuid ledger") << QString() << uuid << true;
        QTest::newRow("no status, other ledger") << QString() << QStringLiteral("tx-1") << false;
    }
    void forTransaction()
    {
        QFETCH(QString, status);
        QFETCH(QString, ledger);
        QFETCH(bool, confirmed);
        Transaction::Fields f;
        f.id = QStringLiteral("e1");
        f.entryType = QStringLiteral("debit");
        f.amount = 20;
        f.exactAmount = QStringLiteral("20.00");
        // The reference is valid in every row, so the outcome depends on the status and the ledger
        // id alone.
        f.reference = rc;
        f.currency = QStringLiteral("USD");
        f.createdAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
        // An empty cell leaves the field unset. An empty string would be a status of its own and
        // not the absence of one.
        if (!status.isEmpty())
            f.operationStatus = status;
        if (!ledger.isEmpty())
            f.ledgerTransactionId = ledger;
        // The fee and the total are not fields of the entry filled in above; they come from the
        // JSON passed beside it, and take the entry's currency.
        const auto receipt = ConfirmedReceipt::forTransaction(Transaction(f), QStringLiteral("Transfert"),
                                                              json(R"({"fee":"0.50","total_amount":"20.50"})"));
        QCOMPARE(receipt.has_value(), confirmed);
        // The refused rows have nothing more to check. For the others, the entry type "debit"
        // becomes the French label, and 20,00 with a fee of 0,50 agrees with the total of 20,50.
        if (receipt) {
            QCOMPARE(receipt->direction().value_or(QString()), QStringLiteral("Débit"));
            QCOMPARE(receipt->fee().value_or(QString()), QStringLiteral("0,50 USD"));
            QCOMPARE(receipt->totalDebited().value_or(QString()), QStringLiteral("20,50 USD"));
            QCOMPARE(receipt->amount().value_or(QString()), QStringLiteral("20,00 USD"));
        }
    }
};

QTEST_GUILESS_MAIN(TestConfirmedReceipt)
#include "tst_confirmed_receipt.moc"
