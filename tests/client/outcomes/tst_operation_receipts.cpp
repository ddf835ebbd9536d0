/*
 * Runs table-driven Qt tests that decide when a server answer counts as proof that an operation
 * went through, and which of its texts and amounts may be used. Each slot ending in _data fills a
 * table, and the slot of the same name reads one row at a time and compares the result of an
 * OperationReceipts function with the expected column. Many refusal rows start from a fixture that
 * passes and change or drop a member through with() or without(), so the row shows which rule
 * refuses it. The committed-receipt tests first flatten the answer with outcomeMaps() and pass on
 * the maps, while the special receipts take the answer directly.
 */
#include "client/outcomes/operation_receipts.h"

#include <QTest>

#include <optional>

namespace {

// A malformed literal aborts the whole test program. If it came back as a null value instead, a
// row that expects a refusal would pass for the wrong reason.
OrderedJson json(const QByteArray &text)
{
    QString error;
    std::optional<OrderedJson> parsed = OrderedJson::parse(text, &error);
    if (!parsed)
        qFatal("bad test JSON: %s (%s)", text.constData(), qPrintable(error));
    return *parsed;
}

// Replaces "key":value members of an object given as JSON text.
OrderedJson with(OrderedJson base, const QByteArray &changes)
{
    // The patch is shallow: a nested object in it replaces the old one as a whole, so rows that
    // change one member of "receipt" spell out its other members again. Keys the base lacks are
    // added, which is how answers are built from request bodies.
    const OrderedJson patch = json(changes);
    for (const OrderedJson::Member &member : patch.members())
        base.set(member.first, member.second);
    return base;
}

// Takes its own copy, so the shared fixture stays intact for later rows. Removing a key tests a
// missing member, which is a different case from a member set to null.
OrderedJson without(OrderedJson base, QStringView key)
{
    base.remove(key);
    return base;
}

using OptText = std::optional<QString>;

// All four are version 4 UUIDs: the third group starts with 4. Their fourth groups start with 9,
// 8, a and b, which together are the four digits the standard variant allows. They are byte arrays
// so that they can be joined straight into JSON text.
const QByteArray uuidA = "3f1c2b9e-8d4a-4c1e-9b7a-1d2e3f4a5b6c";
const QByteArray uuidB = "a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d";
const QByteArray uuidC = "0f9e8d7c-6b5a-4f3e-a2d1-c0b9a8f7e6d5";
const QByteArray uuidD = "11111111-2222-4333-b444-555555555555";

} // namespace

#include "support/optional_metatypes.h" // OptText
#include "support/ordered_json_metatype.h"

// Qt Test finds the private slots through the meta-object and calls the matching _data slot before
// each test. A pair is tied together by its name alone, so both must be renamed together.
class TestOperationReceipts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // An empty expected value means the text must be withheld altogether, not replaced by an empty
    // string. The limit is a column because messages and references are cut at different lengths,
    // 400 and 160.
    void outcomeText_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<int>("limit");
        QTest::addColumn<OptText>("expected");
        const auto t = [](const QString &s) { return OrderedJson(s); };
        QTest::newRow("number") << json("12") << 400 << OptText();
        QTest::newRow("null") << OrderedJson() << 400 << OptText();
        QTest::newRow("white space collapsed") << t(QStringLiteral("  Fonds\t bien\n\nreçus  ")) << 400
                                               << OptText(QStringLiteral("Fonds bien reçus"));
        // The explicit length of 7 is needed because the second unit is NUL; without it the
        // conversion would stop after "a". NUL, DEL and ESC each have to turn into a space rather
        // than vanish, or the letters would run together.
        QTest::newRow("control characters") << t(QString::fromUtf16(u"a\u0000b\u007fc\u001bd", 7)) << 400
                                            << OptText(QStringLiteral("a b c d"));
        // Once white space is collapsed and trimmed nothing is left, and that has to give no
        // value, just as for the empty string below.
        QTest::newRow("blank") << t(QStringLiteral(" \n\t ")) << 400 << OptText();
        QTest::newRow("empty") << t(QString()) << 400 << OptText();
        // From here to the drive path, one technical marker is enough to reject the whole message;
        // the harmless words around it are not salvaged.
        QTest::newRow("SQLSTATE") << t(QStringLiteral("Erreur SQLSTATE[23000]")) << 400 << OptText();
        // The marker is split by a newline and written in capitals, so the search has to ignore
        // case and treat any white space between the two words as a space.
        QTest::newRow("stack trace any case") << t(QStringLiteral("Erreur interne. STACK\nTRACE: #0")) << 400 << OptText();
        QTest::newRow("PDOException") << t(QStringLiteral("pdoexception levée")) << 400 << OptText();
        QTest::newRow("html page") << t(QStringLiteral("<HTML><body>502</body>")) << 400 << OptText();
        QTest::newRow("server path") << t(QStringLiteral("dans /var/www/api/index.php")) << 400 << OptText();
        // A drive letter is recognised by letter, colon and backslash together. The next row has a
        // colon with no backslash and must survive, since ordinary French text puts colons after
        // words.
        QTest::newRow("windows drive") << t(QStringLiteral("Fichier d:\\app\\x")) << 400 << OptText();
        QTest::newRow("colon without backslash kept") << t(QStringLiteral("Référence : A12")) << 400
                                                      << OptText(QStringLiteral("Référence : A12"));
        // The ellipsis counts towards the limit: 401 characters become 399 plus the ellipsis, 400
        // in all. The limit itself is inclusive, so exactly 400 characters pass unchanged in the
        // next row.
        QTest::newRow("401 characters") << t(QString(401, u'a')) << 400 << OptText(QString(399, u'a') + u'…');
        QTest::newRow("400 characters kept") << t(QString(400, u'b')) << 400 << OptText(QString(400, u'b'));
        QTest::newRow("500 characters") << t(QString(500, u'c')) << 400 << OptText(QString(399, u'c') + u'…');
        // This character lies outside the basic plane and takes two UTF-16 units in a QString. The
        // rows below therefore tell counting by code point apart from counting by QString::size().
        const QString smile = QString::fromUtf16(u"\U0001F600");
        // 399 letters, the emoji and "b" make 401 code points, so the text is cut after 399 and
        // the emoji goes entirely. No half of its surrogate pair may be left before the ellipsis.
        QTest::newRow("emoji after the cut")
            << t(QString(399, u'a') + smile + u'b') << 400 << OptText(QString(399, u'a') + u'…');
        // Here the emoji is the 399th code point and stays. A cut after 399 UTF-16 units would
        // keep the 398 letters and only the first half of the pair, which is invalid text.
        QTest::newRow("emoji kept whole before the cut")
            << t(QString(398, u'a') + smile + QStringLiteral("bb")) << 400 << OptText(QString(398, u'a') + smile + u'…');
        // This is 401 UTF-16 units but 400 code points, so it fits the limit and must come back
        // without an ellipsis.
        QTest::newRow("emoji counted as one")
            << t(QString(399, u'a') + smile) << 400 << OptText(QString(399, u'a') + smile);
        QTest::newRow("reference limit") << t(QString(161, u'r')) << 160 << OptText(QString(159, u'r') + u'…');
    }

    void outcomeText()
    {
        QFETCH(OrderedJson, value);
        QFETCH(int, limit);
        QFETCH(OptText, expected);
        QCOMPARE(OperationReceipts::outcomeText(value, limit), expected);
    }

    // Accepted amounts are compared in their canonical form with four decimals, so "7", "12.5" and
    // "12.5000" also show that different spellings are padded alike. An empty expected value means
    // the input is refused.
    void receiptAmount_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<OptText>("expected");
        const auto t = [](const char *s) { return OrderedJson(QString::fromLatin1(s)); };
        QTest::newRow("7") << t("7") << OptText("7.0000");
        QTest::newRow("12.5") << t("12.5") << OptText("12.5000");
        QTest::newRow("12.5000") << t("12.5000") << OptText("12.5000");
        QTest::newRow("0.1") << t("0.1") << OptText("0.1000");
        QTest::newRow("zero") << t("0") << OptText("0.0000");
        // With four decimals this needs an integer of about 1.2e23, beyond 64 bits, and a double
        // would lose the last digits. The exact result shows that no such narrowing takes place.
        QTest::newRow("20 digits") << t("12345678901234567890") << OptText("12345678901234567890.0000");
        // The bound is on the length of the text: 28 digits, a dot and 3 decimals make 32
        // characters and pass, while the 33 digits further down are refused.
        QTest::newRow("32 characters") << t("1234567890123456789012345678.123")
                                       << OptText("1234567890123456789012345678.1230");
        // The same 12.5 is accepted as text above. As a JSON number it is refused, because an
        // amount that has been a floating-point value can no longer be relied on to be exact.
        QTest::newRow("JSON number") << json("12.5") << OptText();
        QTest::newRow("JSON integer") << json("12") << OptText();
        QTest::newRow("comma") << t("12,5") << OptText();
        QTest::newRow("negative") << t("-1") << OptText();
        QTest::newRow("plus sign") << t("+1") << OptText();
        QTest::newRow("exponent") << t("1e3") << OptText();
        // The extra digit is a zero and would not change the value, but the number of decimals is
        // checked on the text as written.
        QTest::newRow("five decimals") << t("12.50000") << OptText();
        QTest::newRow("33 digits") << t("123456789012345678901234567890123") << OptText();
        QTest::newRow("space") << t(" 1") << OptText();
        // Guards against a pattern that ends in a plain "$", which in many regex engines also
        // matches just before a final newline.
        QTest::newRow("trailing newline") << t("1\n") << OptText();
        QTest::newRow("trailing dot") << t("1.") << OptText();
        QTest::newRow("leading dot") << t(".5") << OptText();
        // Unicode classes these as decimal digits, so a test such as QChar::isDigit() would let
        // them in. Only the ASCII digits 0 to 9 may form an amount.
        QTest::newRow("arabic-indic digits") << OrderedJson(QString::fromUtf16(u"\u0661\u0662")) << OptText();
        QTest::newRow("empty") << t("") << OptText();
    }

    void receiptAmount()
    {
        QFETCH(OrderedJson, value);
        QFETCH(OptText, expected);
        const std::optional<ReceiptAmount> amount = OperationReceipts::receiptAmount(&value);
        // Turns the amount into optional text, so a refusal and an accepted value can be compared
        // with the same column, and the four-decimal form is checked as well as the value.
        QCOMPARE(amount ? std::optional<QString>(amount->toString()) : std::nullopt, expected);
    }

    // Covers the version digit, the variant digit and the exact shape. Letter case does not
    // matter, but hyphens are required and nothing may surround the 36 characters.
    void operationUuid_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<bool>("valid");
        QTest::newRow("version 4") << OrderedJson(QString::fromLatin1(uuidA)) << true;
        QTest::newRow("upper case") << OrderedJson(QString::fromLatin1(uuidA).toUpper()) << true;
        // Differs from the accepted value in one digit: the third group starts with 1 instead of
        // 4. The next row keeps the 4 and breaks the variant digit instead, with c where 8, 9, a
        // or b is needed.
        QTest::newRow("version 1") << OrderedJson(QStringLiteral("3f1c2b9e-8d4a-1c1e-9b7a-1d2e3f4a5b6c")) << false;
        QTest::newRow("variant c") << OrderedJson(QStringLiteral("3f1c2b9e-8d4a-4c1e-cb7a-1d2e3f4a5b6c")) << false;
        QTest::newRow("no hyphens") << OrderedJson(QStringLiteral("3f1c2b9e8d4a4c1e9b7a1d2e3f4a5b6c")) << false;
        QTest::newRow("trailing newline") << OrderedJson(QString::fromLatin1(uuidA) + u'\n') << false;
        QTest::newRow("braces") << OrderedJson(u'{' + QString::fromLatin1(uuidA) + u'}') << false;
        QTest::newRow("number") << json("4") << false;
    }

    void operationUuid()
    {
        QFETCH(OrderedJson, value);
        QFETCH(bool, valid);
        QCOMPARE(OperationReceipts::isOperationUuid(value), valid);
    }

    void outcomeMaps()
    {
        // Each object starts with a different letter, so the list of first keys shows which
        // objects were visited and in what order. The root gives a, its children "data" and
        // "transfer" give b and f, then "result" gives c and "operation" gives d. The object with
        // e sits on a fifth level and is left out, g is inside an array, and h is under a key that
        // is not followed.
        const OrderedJson answer = json(R"({"a":1,"data":{"b":2,"result":{"c":3,"operation":{"d":4,"receipt":{"e":5}}}},)"
                                        R"("transfer":{"f":6},"items":[{"g":7}],"other":{"h":8}})");
        // The result holds pointers, not copies, so the answer is kept in a named variable for as
        // long as they are read.
        const OperationReceipts::Maps maps = OperationReceipts::outcomeMaps(answer);
        QStringList seen;
        for (const OrderedJson *map : maps)
            seen.append(map->members().front().first);
        // Breadth first, receipt keys in their fixed order, four levels.
        QCOMPARE(seen, (QStringList{"a", "b", "f", "c", "d"}));
        // A root that is not an object yields no maps at all, even when an array contains one, so
        // the checks that search the maps find nothing to accept.
        QVERIFY(OperationReceipts::outcomeMaps(json("[{}]")).empty());
        QVERIFY(OperationReceipts::outcomeMaps(json(R"("x")")).empty());
    }

    // The path selects which rules apply, the body says what was asked for, and the answer has to
    // match both. A row is proven when some map of the answer meets every rule for its path.
    void committedMoneyReceipt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<OrderedJson>("body");
        QTest::addColumn<OrderedJson>("answer");
        QTest::addColumn<bool>("proven");

        // The operation id and the reference appear twice on purpose: the outer object and its
        // "receipt" must name the same operation.
        const OrderedJson transfer = json(R"({"success":true,"operation_id":"op1","reference":"REF-1",)"
                                          R"("receipt":{"status":"completed","operation_id":"op1","reference":"REF-1"}})");
        // An empty object, which is enough for the paths that take nothing from the request. It is
        // not the same as a null body, which is refused below even with a perfect answer.
        const OrderedJson none = json("{}");
        QTest::newRow("wallet transfer") << "/wallet/transfer" << none << transfer << true;
        QTest::newRow("v1 wallet transfer") << "/v1/wallet/transfer" << none << transfer << true;
        QTest::newRow("receipt not completed") << "/wallet/transfer" << none
                                               << with(transfer, R"({"receipt":{"status":"pending","operation_id":"op1","reference":"REF-1"}})")
                                               << false;
        // The receipt is completed and well formed, but op2 does not match the op1 of the outer
        // object, so it proves nothing about this operation.
        QTest::newRow("receipt of another operation")
            << "/wallet/transfer" << none
            << with(transfer, R"({"receipt":{"status":"completed","operation_id":"op2","reference":"REF-1"}})") << false;
        QTest::newRow("success missing") << "/wallet/transfer" << none << without(transfer, u"success") << false;
        // Both copies of the reference agree, so the mismatch rule is not what refuses this. The
        // text contains an SQLSTATE marker, which outcomeText() withholds, and a receipt needs a
        // reference that can be shown.
        QTest::newRow("reference hidden") << "/wallet/transfer" << none
                                          << with(transfer, R"({"reference":"SQLSTATE 1","receipt":{"status":"completed","operation_id":"op1","reference":"SQLSTATE 1"}})")
                                          << false;
        QTest::newRow("body not a map") << "/wallet/transfer" << OrderedJson() << transfer << false;

        const OrderedJson debit = json(R"({"success":true,"operation_id":"op","reference":"R","merchant_id":"m1","currency":"USD","amount":"5.25"})");
        QTest::newRow("debit") << "/wallet/debit" << none << debit << true;
        QTest::newRow("debit in EUR") << "/wallet/debit" << none << with(debit, R"({"currency":"EUR"})") << false;
        // Currency codes are compared exactly; "usd" is not folded to "USD".
        QTest::newRow("debit lower-case currency") << "/wallet/debit" << none << with(debit, R"({"currency":"usd"})") << false;
        QTest::newRow("debit float amount") << "/wallet/debit" << none << with(debit, R"({"amount":5.25})") << false;
        // "0.0000" is a valid amount for receiptAmount(), but a debit must have moved something,
        // so zero is refused at this level.
        QTest::newRow("debit zero amount") << "/wallet/debit" << none << with(debit, R"({"amount":"0.0000"})") << false;

        const OrderedJson exchangeBody = json(R"({"quote_id":"q1"})");
        // The sum is checked by value, not by spelling: "10" plus "0.5" equals "10.5000". The
        // quote id must also be the one in the request, and the two currencies must differ.
        const OrderedJson exchange = json(R"({"success":true,"operation_id":"op","reference":"R","quote_id":"q1",)"
                                          R"("from_currency":"USD","to_currency":"CDF","amount":"10","fee":"0.5",)"
                                          R"("total_debited":"10.5000","converted":"28000"})");
        QTest::newRow("exchange") << "/wallet/exchange" << exchangeBody << exchange << true;
        QTest::newRow("exchange of another quote") << "/wallet/exchange" << json(R"({"quote_id":"q2"})") << exchange << false;
        QTest::newRow("exchange same currencies") << "/wallet/exchange" << exchangeBody
                                                  << with(exchange, R"({"to_currency":"USD"})") << false;
        // 10 + 0.5 is 10.50, so a total of 10.49 is refused; there is no rounding tolerance.
        QTest::newRow("exchange total off") << "/wallet/exchange" << exchangeBody
                                            << with(exchange, R"({"total_debited":"10.49"})") << false;
        QTest::newRow("exchange nothing converted") << "/wallet/exchange" << exchangeBody
                                                    << with(exchange, R"({"converted":"0"})") << false;

        const OrderedJson moneyBody = json(R"({"quote_id":"q1","source_account_id":"acc-1"})");
        // The receipt sits under "data" and carries no "success" member, so these paths must find
        // it through the flattened maps and cannot ask for that flag. The sums hold: 1000 + 10 =
        // 1010.
        const OrderedJson money = json(R"({"data":{"operation_id":"op","reference":"R","source_account_id":"acc-1",)"
                                       R"("recipient_account_id":"acc-2","currency":"CDF","to_currency":"CDF",)"
                                       R"("amount":"1000","fee":"10","total_debited":"1010"}})");
        // Applies the changes to the inner object and then puts it back whole, because with()
        // replaces top-level members. Passing the changes to with() directly would add them beside
        // "data" and leave the receipt itself unchanged.
        const auto nested = [&](const QByteArray &changes) {
            return with(money, "{\"data\":" + with(money.value(u"data"), changes).serialize() + "}");
        };
        QTest::newRow("money transfer confirm, nested") << "/v1/money/transfer/confirm" << moneyBody << money << true;
        // A missing target currency is not assumed to equal the source currency; the answer has to
        // state it.
        QTest::newRow("to currency missing") << "/v1/money/transfer/confirm" << moneyBody
                                             << with(money, "{\"data\":" + without(money.value(u"data"), u"to_currency").serialize() + "}")
                                             << false;
        QTest::newRow("transfer to the same account") << "/v1/money/transfer/confirm" << moneyBody
                                                      << nested(R"({"recipient_account_id":"acc-1"})") << false;
        // A transfer stays in one currency, so a converted amount contradicts the path even when
        // everything else fits.
        QTest::newRow("transfer with converted") << "/v1/money/transfer/confirm" << moneyBody
                                                 << nested(R"({"converted":"5"})") << false;
        QTest::newRow("from another account") << "/v1/money/transfer/confirm" << moneyBody
                                              << nested(R"({"source_account_id":"acc-9"})") << false;
        // This path needs the source account in the request, as there is otherwise nothing to
        // compare the answer with. The salary and debt rows below pass with a quote id alone.
        QTest::newRow("body without source") << "/v1/money/transfer/confirm" << json(R"({"quote_id":"q1"})") << money
                                             << false;
        QTest::newRow("float amount") << "/v1/money/transfer/confirm" << moneyBody << nested(R"({"amount":1000})")
                                      << false;
        // The two currencies agree, so the same-currency rule is met; EUR itself is not accepted.
        QTest::newRow("other currency") << "/v1/money/transfer/confirm" << moneyBody
                                        << nested(R"({"currency":"EUR","to_currency":"EUR"})") << false;
        // An exchange reverses the transfer rules: source and recipient must be the same account,
        // the currencies must differ and a converted amount is required. The next row leaves the
        // recipient at acc-2 and fails for that alone.
        QTest::newRow("exchange confirm within one holder")
            << "/v1/money/exchange/confirm" << moneyBody
            << nested(R"({"recipient_account_id":"acc-1","to_currency":"USD","converted":"2.5"})") << true;
        QTest::newRow("exchange confirm between accounts")
            << "/v1/money/exchange/confirm" << moneyBody << nested(R"({"to_currency":"USD","converted":"2.5"})")
            << false;

        // A salary is tied to its request by the path as well as the body: the entry id in the
        // answer must equal the path segment, here pe-7. The same answer on the pe-8 path is
        // refused.
        const OrderedJson salary = nested(R"({"payroll_entry_id":"pe-7","quote_id":"q1"})");
        QTest::newRow("salary") << "/v1/root/personnel/12/payroll/pe-7/confirm" << json(R"({"quote_id":"q1"})") << salary
                                << true;
        QTest::newRow("salary of another entry") << "/v1/root/personnel/12/payroll/pe-8/confirm"
                                                 << json(R"({"quote_id":"q1"})") << salary << false;
        QTest::newRow("debt") << "/v1/debts/d1/repay/confirm" << json(R"({"quote_id":"q1"})")
                              << nested(R"({"quote_id":"q1"})") << true;
        QTest::newRow("debt of another quote") << "/v1/debts/d1/fund/confirm" << json(R"({"quote_id":"q1"})")
                                               << nested(R"({"quote_id":"q2"})") << false;
        // A body and answer that prove a transfer above prove nothing here, because the path has
        // no money receipt rule.
        QTest::newRow("unrelated path") << "/v1/escrow/create" << moneyBody << money << false;
    }

    void committedMoneyReceipt()
    {
        QFETCH(QString, path);
        QFETCH(OrderedJson, body);
        QFETCH(OrderedJson, answer);
        QFETCH(bool, proven);
        // The function returns a pointer to the map that proved the operation, or null if none
        // did. The test checks whether one was found, not which one.
        const OperationReceipts::Maps maps = OperationReceipts::outcomeMaps(answer);
        QCOMPARE(OperationReceipts::committedMoneyReceipt(path, &body, maps) != nullptr, proven);
    }

    // These checks are lighter: an operation id plus the members that identify the kind of action.
    // The request body plays no part, and the answer may again be nested, as in the first row.
    void committedActionReceipt_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<OrderedJson>("answer");
        QTest::addColumn<bool>("proven");
        QTest::newRow("goal") << "/v1/savings/goals/g1/contribute" << json(R"({"data":{"operation_id":"o","goal_id":5}})") << true;
        // A member set to null counts as missing, whereas the number 5 in the row above is
        // accepted as an id.
        QTest::newRow("goal id null") << "/v1/savings/goals/g1/unlock" << json(R"({"operation_id":"o","goal_id":null})") << false;
        QTest::newRow("gift card") << "/v1/gift-cards/purchase/confirm" << json(R"({"operation_id":"o","gift_id":"g"})") << true;
        QTest::newRow("pot payout") << "/v1/cagnottes/c1/payout/confirm" << json(R"({"operation_id":"o","campaign_id":"c1"})") << true;
        QTest::newRow("event payout without id") << "/v1/ticket-events/e1/payout/confirm" << json(R"({"operation_id":"o"})") << false;
        // The amount is a JSON number and still passes, unlike in the money receipts. Currency
        // must be text, which the next row breaks with the number 1.
        QTest::newRow("cash deposit") << "/v1/cabine/cash-deposit" << json(R"({"operation_id":"o","amount":5,"currency":"USD"})") << true;
        QTest::newRow("cash deposit numeric currency") << "/v1/agency/cash-withdrawal" << json(R"({"operation_id":"o","amount":5,"currency":1})") << false;
        // The path is matched as a whole, so callers have to pass it without its query string. The
        // same answer passes on the bare path.
        QTest::newRow("query defeats the check") << "/v1/cabine/cash-deposit?x=1" << json(R"({"operation_id":"o","amount":5,"currency":"USD"})") << false;
        QTest::newRow("other path") << "/v1/escrow/create" << json(R"({"operation_id":"o"})") << false;
    }

    void committedActionReceipt()
    {
        QFETCH(QString, path);
        QFETCH(OrderedJson, answer);
        QFETCH(bool, proven);
        QCOMPARE(OperationReceipts::committedActionReceipt(path, OperationReceipts::outcomeMaps(answer)), proven);
    }

    // One table serves several functions. The "check" column names the function to call, and each
    // group starts with a body and answer that pass.
    void specialReceipts_data()
    {
        QTest::addColumn<QString>("check");
        QTest::addColumn<OrderedJson>("body");
        QTest::addColumn<OrderedJson>("answer");
        QTest::addColumn<bool>("passes");

        const OrderedJson rentBody = json("{\"rental_id\":\"" + uuidA + "\",\"installment_id\":\"" + uuidB
                                          + "\",\"source_account_id\":\"acc-1\",\"period\":\"2025-06\"}");
        // Built on top of the request, so the ids, source account and period echo it by
        // construction. The answer adds the outcome, with 300 + 3 = 303.00.
        const OrderedJson rent = with(rentBody, "{\"success\":true,\"status\":\"paid\",\"operation_id\":\"" + uuidC
                                                    + "\",\"reference\":\"" + uuidD
                                                    + "\",\"currency\":\"USD\",\"amount\":\"300\",\"fee_amount\":\"3\",\"total_debited\":\"303.00\"}");
        QTest::newRow("rent") << "rent" << rentBody << rent << true;
        // The period is changed on both sides so that they still agree; the refusal comes from
        // month 13 and not from a mismatch.
        QTest::newRow("rent period 2025-13") << "rent" << with(rentBody, R"({"period":"2025-13"})")
                                             << with(rent, R"({"period":"2025-13"})") << false;
        // uuidC is a well-formed id, so the format check passes and the comparison with the
        // request is what fails.
        QTest::newRow("rent of another installment") << "rent" << rentBody
                                                     << with(rent, "{\"installment_id\":\"" + uuidC + "\"}") << false;
        QTest::newRow("rent total off") << "rent" << rentBody << with(rent, R"({"total_debited":"300"})") << false;
        QTest::newRow("rent CDF number fee") << "rent" << rentBody << with(rent, R"({"fee_amount":3})") << false;

        const OrderedJson reservationBody = json(
            "{\"reservation_id\":\"" + uuidA + "\",\"payment_id\":\"" + uuidB
            + "\",\"source_account_id\":\"acc-1\",\"payment_stage\":\"deposit\",\"terms_accepted\":true,"
              "\"currency\":\"CDF\",\"amount\":\"5000\",\"fee_amount\":\"50\",\"total_debited\":\"5050\"}");
        // Currency, fee and total are carried over from the request, and the amount is respelled
        // as "5000.0" to show that it is compared by value with "5000". The acceptance of terms
        // belongs to the request and is left out of the answer.
        const OrderedJson reservation = with(
            without(reservationBody, u"terms_accepted"),
            "{\"success\":true,\"status\":\"paid\",\"operation_id\":\"" + uuidC + "\",\"reference\":\"" + uuidD
                + "\",\"remaining_amount\":\"15000\",\"booking_status\":\"reserved\",\"amount\":\"5000.0\"}");
        QTest::newRow("reservation deposit") << "reservation" << reservationBody << reservation << true;
        // Acceptance must be the JSON boolean true; the text "true" does not count.
        QTest::newRow("terms not accepted") << "reservation" << with(reservationBody, R"({"terms_accepted":"true"})")
                                            << reservation << false;
        // The stage agrees on both sides. What contradicts a final payment is the 15000 still open
        // and a booking that is merely reserved.
        QTest::newRow("balance with something left")
            << "reservation" << with(reservationBody, R"({"payment_stage":"balance"})")
            << with(reservation, R"({"payment_stage":"balance"})") << false;
        // With nothing left to pay, a deposit has settled the whole booking, so the status
        // "reserved" is inconsistent. The next row sets it to "paid" and passes.
        QTest::newRow("deposit covering everything needs paid")
            << "reservation" << reservationBody << with(reservation, R"({"remaining_amount":"0"})") << false;
        QTest::newRow("deposit covering everything, paid")
            << "reservation" << reservationBody
            << with(reservation, R"({"remaining_amount":"0","booking_status":"paid"})") << true;
        // The answer is consistent in itself, 4000 + 50 = 4050, but the request was for 5000, so
        // the sum check alone would not catch it.
        QTest::newRow("amount differs from the body") << "reservation" << reservationBody
                                                      << with(reservation, R"({"amount":"4000","total_debited":"4050"})")
                                                      << false;

        const OrderedJson national = json("{\"success\":true,\"status\":\"funded\",\"agency_transfer_id\":\"" + uuidA
                                          + "\",\"source_account_id\":\"acc-1\"}");
        QTest::newRow("national transfer") << "national" << json(R"({"source_account_id":"acc-1"})") << national << true;
        QTest::newRow("national transfer paid") << "national" << json(R"({"source_account_id":"acc-1"})")
                                                << with(national, R"({"status":"paid"})") << false;
        // Legacy mode forgives a source account that is absent on both sides. A blank one is
        // present but unusable, so it is refused even there.
        QTest::newRow("national blank source, legacy allowed") << "national-legacy"
                                                                << json(R"({"source_account_id":"  "})")
                                                                << without(national, u"source_account_id") << false;
        QTest::newRow("national legacy") << "national-legacy" << json("{}") << without(national, u"source_account_id")
                                         << true;
        // The same data as the row above, checked without the legacy argument: by default both
        // sides must name the source account.
        QTest::newRow("national legacy not allowed") << "national" << json("{}")
                                                     << without(national, u"source_account_id") << false;

        const OrderedJson voteBody = json(R"({"vote_id":"v1","candidate_id":"c1"})");
        // The vote id is nested in its own object and has to match the request. Points must be a
        // JSON number, the reverse of the rule for amounts, so the text "1" is refused below.
        const OrderedJson vote = json("{\"success\":true,\"vote\":{\"vote_id\":\"v1\"},\"points\":1,\"ballot_id\":\"" + uuidA + "\"}");
        QTest::newRow("vote") << "vote" << voteBody << vote << true;
        QTest::newRow("vote points as text") << "vote" << voteBody << with(vote, R"({"points":"1"})") << false;
        QTest::newRow("vote for another vote") << "vote" << voteBody << with(vote, R"({"vote":{"vote_id":"v2"}})") << false;
        QTest::newRow("vote without candidate") << "vote" << json(R"({"vote_id":"v1"})") << vote << false;

        const OrderedJson billBody = json(R"({"provider_quote":"pq","biller":"REGIDESO","customer_reference":"C-1",)"
                                          R"("currency":"CDF","provider_invoice_id":"inv-1","amount":"25000"})");
        // The request's quote is not echoed, but the biller, customer reference, currency and
        // invoice are. The amount is respelled as "25000.00" and still equals the requested
        // "25000".
        const OrderedJson bill = with(without(billBody, u"provider_quote"),
                                      "{\"success\":true,\"provider_connected\":true,\"amount\":\"25000.00\",\"bill_payment_id\":\""
                                          + uuidA + "\",\"operation_id\":\"" + uuidB + "\",\"transaction_id\":\"" + uuidC + "\"}");
        QTest::newRow("connected bill") << "bill" << billBody << bill << true;
        QTest::newRow("bill of another invoice") << "bill" << billBody << with(bill, R"({"provider_invoice_id":"inv-2"})") << false;
        // Here the request carries the JSON number. Amounts have to be text on both sides, or the
        // comparison would rest on an inexact value.
        QTest::newRow("bill float amount") << "bill" << with(billBody, R"({"amount":25000})") << bill << false;
        QTest::newRow("bill not connected") << "bill" << billBody << with(bill, R"({"provider_connected":false})") << false;

        const OrderedJson provider = json(R"({"provider_connected":true,"settlement_status":"settled","provider_verified":true,)"
                                          R"("provider_confirmation":"confirmed","confirmation_method":"provider_api","provider_reference":"RG-2025/001"})");
        QTest::newRow("provider confirmed") << "provider" << json("{}") << provider << true;
        // A reference is a single token: "RG-2025/001" passes with its hyphen and slash, but an
        // inner space is refused.
        QTest::newRow("provider reference with space") << "provider" << json("{}")
                                                       << with(provider, R"({"provider_reference":"RG 1"})") << false;
        // The second way to prove a settled bill: in place of the provider's own confirmation, the
        // answer must carry a reconciliation flag, the matching method and the id of the
        // settlement transaction.
        const OrderedJson reconciled = json("{\"provider_connected\":true,\"provider_reconciliation\":true,\"settlement_status\":\"settled\","
                                            "\"confirmation_method\":\"provider_reconciliation\",\"settlement_transaction_id\":\""
                                            + uuidA + "\",\"provider_reference\":\"RG-1\"}");
        QTest::newRow("reconciled") << "reconciled" << json("{}") << reconciled << true;
        QTest::newRow("reconciled without settlement id") << "reconciled" << json("{}")
                                                          << without(reconciled, u"settlement_transaction_id") << false;
    }

    void specialReceipts()
    {
        QFETCH(QString, check);
        QFETCH(OrderedJson, body);
        QFETCH(OrderedJson, answer);
        QFETCH(bool, passes);
        // A name that matches no branch leaves this false, so every new value of the "check"
        // column needs a branch below before its rows mean anything.
        bool result = false;
        if (check == u"rent")
            result = OperationReceipts::isRentPaymentReceipt(body, answer);
        else if (check == u"reservation")
            result = OperationReceipts::isReservationPaymentReceipt(body, answer);
        else if (check == u"national")
            result = OperationReceipts::isNationalTransferReceipt(body, answer);
        else if (check == u"national-legacy")
            result = OperationReceipts::isNationalTransferReceipt(body, answer, true);
        else if (check == u"vote")
            result = OperationReceipts::isVoteBallotReceipt(body, answer);
        else if (check == u"bill")
            result = OperationReceipts::isConnectedBillReservation(body, answer);
        else if (check == u"provider")
            result = OperationReceipts::isConfirmedProviderBill(answer);
        else if (check == u"reconciled")
            result = OperationReceipts::isReconciledProviderBill(answer);
        QCOMPARE(result, passes);
    }

    // The answer must name the tier that was left and the tier that was asked for. The request may
    // give the target under several keys.
    void accountMigrationReceipt_data()
    {
        QTest::addColumn<OrderedJson>("body");
        QTest::addColumn<OrderedJson>("map");
        QTest::addColumn<bool>("matches");
        const OrderedJson map = json(R"({"success":true,"operation_id":"o","reference":"r","from_tier_code":"basic",)"
                                     R"("to_tier_code":"gold","source_account_id":"acc-1"})");
        QTest::newRow("target and source") << json(R"({"to_tier_code":"gold","source_account_id":"acc-1"})") << map << true;
        // The null under "to_tier" is skipped and "target_tier" supplies "gold". The request names
        // no source account, so the one in the answer is not held against it; the row with acc-2
        // shows that it is compared when given.
        QTest::newRow("target from an older key") << json(R"({"to_tier":null,"target_tier":"gold"})") << map << true;
        QTest::newRow("other target") << json(R"({"to_tier_code":"silver"})") << map << false;
        QTest::newRow("other source") << json(R"({"to_tier_code":"gold","source_account_id":"acc-2"})") << map << false;
        // Without a target in the request there is nothing to match, and that counts as no match
        // rather than as agreement with whatever the answer says.
        QTest::newRow("no target") << json("{}") << map << false;
        QTest::newRow("no from tier") << json(R"({"to_tier_code":"gold"})") << without(map, u"from_tier_code") << false;
    }

    void accountMigrationReceipt()
    {
        QFETCH(OrderedJson, body);
        QFETCH(OrderedJson, map);
        QFETCH(bool, matches);
        QCOMPARE(OperationReceipts::accountMigrationReceiptMatches(body, map), matches);
    }
};

// Sets up a QCoreApplication without a GUI, so the tests need no display. The moc file has to be
// included after the class because Q_OBJECT is used in a source file, not a header.
QTEST_GUILESS_MAIN(TestOperationReceipts)
#include "tst_operation_receipts.moc"
