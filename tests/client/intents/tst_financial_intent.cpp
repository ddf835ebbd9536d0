// The financial intent model: kinds, states, scopes, the stored record, the
// canonical body, exact amounts, business identity and the body builders.

#include "client/core/identifiers.h"
#include "client/intents/financial_intent.h"
#include "client/intents/financial_intent_bodies.h"

#include <QSet>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// The message of the JsonFormatError that `action` throws; a null text when
// it throws nothing.
QString formatError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const JsonFormatError &error) {
        return error.message();
    }
    // A null text, not merely an empty one, stands for "nothing thrown". Callers test isNull(),
    // and exceptions of another type are not caught here.
    return QString();
}

// Parses JSON written in a test. A typing mistake ends the program with the offending text,
// because an empty optional would otherwise be dereferenced.
OrderedJson json(const char *text)
{
    const auto value = OrderedJson::parse(QByteArray(text));
    if (!value)
        qFatal("bad test JSON: %s", text);
    return *value;
}

QString text(const OrderedJson &value)
{
    return QString::fromUtf8(value.serialize());
}

// Makes a JSON number that keeps the spelling of its literal, so "12.0" and "12" stay
// distinguishable. The literal must be a valid JSON number, since the result is not checked.
OrderedJson number(const QString &literal)
{
    return *OrderedJson::number(literal);
}

QDateTime at(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
}

// The context version is 4, not the default 0, so a record that loses it on the way to storage and
// back is noticed.
FinancialIntentScope scope(std::optional<QString> account = QStringLiteral("acc-1"))
{
    return FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("individual"), account, 4);
}

// The common starting record. Its body members are deliberately out of alphabetical order, and its
// two times differ and carry milliseconds, so sorting and time formats become visible in the
// stored text.
FinancialIntent paymentIntent(FinancialIntentDetails details = {})
{
    return FinancialIntent(scope(), FinancialIntentKind::payment, QStringLiteral("0123456789abcdef"),
                           json(R"({"merchant_id":"m1","currency":"USD","amount":"5.0000"})"),
                           json(R"({"quote":{"total":"5.1000","fee":"0.1000"}})"), at("2026-12-01T10:00:00.125Z"),
                           at("2026-12-01T10:05:00.000Z"), std::move(details));
}

} // namespace

// Exercises the intent model as plain values: nothing here uses a store, a clock or the network.
// The tests build one small value each and compare exact texts, because stored records and
// business identities are texts where a changed order or number format already makes a difference.
// Refusals are compared through formatError().
class TestFinancialIntent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void kindsRoundTrip()
    {
        const auto &kinds = allFinancialIntentKinds();
        // The count is fixed on purpose, so adding or dropping a kind fails here until the number
        // is changed knowingly.
        QCOMPARE(int(kinds.size()), 56);
        QSet<QString> words;
        for (FinancialIntentKind kind : kinds) {
            const QString wire = financialIntentKindWire(kind);
            // Two kinds that shared a word could not both be read back, so the words are checked
            // for duplicates before each one is parsed again.
            QVERIFY2(!words.contains(wire), qPrintable(wire));
            words.insert(wire);
            QCOMPARE(parseFinancialIntentKind(wire), std::optional<FinancialIntentKind>(kind));
        }
        // These words are written into stored records and business identities. Some differ from
        // the enumerator's name, as rentPayment does with "rent_pay", so they cannot be derived
        // from it.
        QCOMPARE(financialIntentKindWire(FinancialIntentKind::rentPayment), QStringLiteral("rent_pay"));
        QCOMPARE(financialIntentKindWire(FinancialIntentKind::reservationPayment), QStringLiteral("reservation_pay"));
        QCOMPARE(financialIntentKindWire(FinancialIntentKind::agencyTransfer), QStringLiteral("agency_transfer"));
        QCOMPARE(financialIntentKindWire(FinancialIntentKind::airtimeListingPay), QStringLiteral("airtime_listing_pay"));
    }

    void unknownKindWords_data()
    {
        QTest::addColumn<QString>("word");
        // The enumerator is rentPayment but its word is "rent_pay"; the spelling one would expect
        // from the name must be refused.
        QTest::newRow("snake case of the name") << QStringLiteral("rent_payment");
        QTest::newRow("upper case") << QStringLiteral("Transfer");
        QTest::newRow("padded") << QStringLiteral(" transfer");
        QTest::newRow("trailing newline") << QStringLiteral("transfer\n");
        QTest::newRow("empty") << QString();
    }
    void unknownKindWords()
    {
        QFETCH(QString, word);
        QVERIFY(!parseFinancialIntentKind(word));
        // The two readers differ on unknown words: parseFinancialIntentKind() gives nothing, while
        // this one returns the fallback that the caller supplied.
        QCOMPARE(financialIntentKindFromWire(word, FinancialIntentKind::payment), FinancialIntentKind::payment);
    }

    void states()
    {
        const QStringList names = {QStringLiteral("prepared"), QStringLiteral("submitting"), QStringLiteral("uncertain"),
                                   QStringLiteral("completed"), QStringLiteral("rejected"), QStringLiteral("cancelled")};
        // The list follows the numeric order of the enumeration, because the index is cast to a
        // state. The last three, from index 3, are the final ones, so moving an enumerator breaks
        // this test.
        for (int i = 0; i < names.size(); ++i) {
            const auto state = FinancialIntentState(i);
            QCOMPARE(financialIntentStateName(state), names[i]);
            QCOMPARE(parseFinancialIntentState(names[i]), std::optional<FinancialIntentState>(state));
            QCOMPARE(isFinalFinancialIntentState(state), i >= 3);
        }
        // State names are matched exactly: no capital is folded, and "canceled" with one l is not
        // taken for "cancelled".
        QVERIFY(!parseFinancialIntentState(u"Completed"));
        QVERIFY(!parseFinancialIntentState(u"canceled"));
    }

    void scopeForms_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << QStringLiteral("user-1") << QStringLiteral("individual") << true;
        QTest::newRow("all actor signs") << QStringLiteral("a.b_c:d@e-F9") << QStringLiteral("agency_admin") << true;
        // This row and the next mark the limit for an actor: 128 characters are accepted and 129
        // are refused.
        QTest::newRow("128 characters") << QString(128, u'a') << QStringLiteral("root") << true;
        QTest::newRow("129 characters") << QString(129, u'a') << QStringLiteral("root") << false;
        QTest::newRow("empty actor") << QString() << QStringLiteral("root") << false;
        QTest::newRow("actor with newline at the end") << QStringLiteral("user-1\n") << QStringLiteral("root") << false;
        QTest::newRow("actor with control character") << QStringLiteral("us\u0001er") << QStringLiteral("root") << false;
        QTest::newRow("actor with slash") << QStringLiteral("user/1") << QStringLiteral("root") << false;
        // A letter outside ASCII is refused, so the check cannot rest on a Unicode-aware test for
        // letters.
        QTest::newRow("actor non-ASCII") << QStringLiteral("usér") << QStringLiteral("root") << false;
        QTest::newRow("role upper case") << QStringLiteral("user-1") << QStringLiteral("Root") << false;
        QTest::newRow("role with digit") << QStringLiteral("user-1") << QStringLiteral("root2") << false;
        QTest::newRow("role of 65") << QStringLiteral("user-1") << QString(65, u'a') << false;
        QTest::newRow("role empty") << QStringLiteral("user-1") << QString() << false;
    }
    void scopeForms()
    {
        QFETCH(QString, actor);
        QFETCH(QString, role);
        QFETCH(bool, valid);
        // Only the constructor matters here; the object is dropped at once. The account and
        // context version keep their defaults, so a refusal can come from the actor or the role
        // alone.
        const QString error = formatError([&] { FinancialIntentScope(actor, role); });
        QCOMPARE(error.isNull(), valid);
        if (!valid)
            QCOMPARE(error, QStringLiteral("Portée de paiement invalide."));
    }

    void scopeMatchingAndJson()
    {
        const FinancialIntentScope a(QStringLiteral("u1"), QStringLiteral("agency"), QStringLiteral("acc"), 1);
        // The context versions 1 and 9 differ and the scopes still match: the version is recorded
        // with the scope but does not decide whose operation it is.
        QVERIFY(a.matches(FinancialIntentScope(QStringLiteral("u1"), QStringLiteral("agency"), QStringLiteral("acc"), 9)));
        QVERIFY(!a.matches(FinancialIntentScope(QStringLiteral("u1"), QStringLiteral("individual"), QStringLiteral("acc"))));
        // A scope without an account is not a wildcard. It matches another scope without one, as
        // the next check shows, but not the scope of a particular account.
        QVERIFY(!a.matches(FinancialIntentScope(QStringLiteral("u1"), QStringLiteral("agency"))));
        QVERIFY(FinancialIntentScope(QStringLiteral("u1"), QStringLiteral("agency"))
                    .matches(FinancialIntentScope(QStringLiteral("u1"), QStringLiteral("agency"), std::nullopt, 3)));
        QCOMPARE(text(a.toJson()), QStringLiteral(R"({"actor_id":"u1","role":"agency","account_id":"acc","context_version":1})"));
        // An absent account is left out of the JSON instead of being written as null, while the
        // default context version is written as 0.
        QCOMPARE(text(FinancialIntentScope(QStringLiteral("u1"), QStringLiteral("agency")).toJson()),
                 QStringLiteral(R"({"actor_id":"u1","role":"agency","context_version":0})"));
    }

    // Members are ordered by character code, not by alphabet: "B" is 66 and comes before "a" at
    // 97, and "a_b" precedes "ab" because "_" is 95 and "b" is 98. Objects inside lists are sorted
    // too, but a list keeps the order of its elements.
    void canonicalOrderAtEveryDepth()
    {
        const OrderedJson body = json(R"({"b":1,"a":{"d":[{"z":1,"y":2}],"c":"x"},"ab":true,"a_b":null,"B":0})");
        QCOMPARE(canonicalFinancialBody(body),
                 QStringLiteral(R"({"B":0,"a":{"c":"x","d":[{"y":2,"z":1}]},"a_b":null,"ab":true,"b":1})"));
        // Insertion order does not matter; non-ASCII stays as itself.
        const OrderedJson other = json(R"({"ab":true,"B":0,"a_b":null,"a":{"c":"x","d":[{"y":2,"z":1}]},"b":1})");
        QCOMPARE(canonicalFinancialBody(other), canonicalFinancialBody(body));
        QCOMPARE(canonicalFinancialBody(json(R"({"note":"Café €"})")), QStringLiteral(R"({"note":"Café €"})"));
        // Numbers keep their exact text.
        QCOMPARE(canonicalFinancialBody(json(R"({"amount":12.0,"big":12345678901234567890,"e":1e15})")),
                 QStringLiteral(R"({"amount":12.0,"big":12345678901234567890,"e":1e15})"));
    }

    void credentialFields_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("refused");
        // Upper case, hyphens, underscores and camel case must all lead to the same verdict, so
        // "transactionPin" and "Transaction-PIN" are refused alike.
        for (const char *key : {"pin", "PIN", "transactionPin", "transaction_pin", "Transaction-PIN", "current_pin",
                                "password", "new_password", "old_password", "jwt", "user_jwt", "access_token",
                                "refresh_token", "Authorization", "token", "ticket_token", "beneficiary-code",
                                "beneficiary_code", "gift_token", "qr_payload", "pin_code"})
            QTest::newRow(key) << QString::fromLatin1(key) << true;
        // These names hold the same letters without naming a secret. "spin" and "pinned" only
        // contain "pin", and in "token_count" the token is what is being counted, so a plain
        // substring search would refuse too much.
        for (const char *key : {"pinned", "spin", "token_count", "amount", "pinyin_name", "passwords_count"})
            QTest::newRow(key) << QString::fromLatin1(key) << false;
    }
    void credentialFields()
    {
        QFETCH(QString, key);
        QFETCH(bool, refused);
        OrderedJson nested = OrderedJson::object();
        // The key sits one object below the top, so a check of the outermost members alone would
        // miss it.
        nested.set(QStringLiteral("outer"), OrderedJson::object({{key, OrderedJson(QStringLiteral("1234"))}}));
        const QString error = formatError([&] {
            FinancialIntent(scope(), FinancialIntentKind::transfer, QStringLiteral("key-12345678"), nested,
                            OrderedJson::object(), at("2026-01-01T00:00:00Z"), at("2026-01-01T00:00:00Z"));
        });
        QCOMPARE(error.isNull(), !refused);
        if (refused) {
            QCOMPARE(error, QStringLiteral("Une intention ne doit contenir aucun identifiant secret."));
            // Also in a presentation, and redacted (not refused) in answers.
            QVERIFY(!formatError([&] {
                        FinancialIntent(scope(), FinancialIntentKind::transfer, QStringLiteral("key-12345678"),
                                        OrderedJson::object(), nested, at("2026-01-01T00:00:00Z"),
                                        at("2026-01-01T00:00:00Z"));
                    }).isNull());
            // With the second argument true the member is removed together with its value and its
            // parent stays behind empty. Without it the same input is refused.
            const QString redacted = text(canonicalFinancialJson(nested, true));
            QCOMPARE(redacted, QStringLiteral(R"({"outer":{}})"));
        }
    }

    // The reduction happens when the intent is constructed, so response() already gives the
    // shortened answer. The members and detail parts are dropped, the receipt and the success flag
    // stay, and a credential deep inside the receipt is removed without refusing the record.
    void answerKeptAsReceipt()
    {
        FinancialIntentDetails details;
        details.state = FinancialIntentState::completed;
        details.response = json(R"({"members":[1],"detail":{"x":1},"receipt":{"amount":"5.0000","meta":{"access_token":"t"}},"success":true})");
        const FinancialIntent intent = paymentIntent(details);
        QCOMPARE(text(*intent.response()), QStringLiteral(R"({"receipt":{"amount":"5.0000","meta":{}},"success":true})"));
    }

    // One column holds either the exact text or the refusal message, because the test compares
    // whichever of the two a row produces. The form column selects the type of input, since text,
    // JSON numbers and doubles follow different rules.
    void exactAmounts_data()
    {
        QTest::addColumn<QString>("form"); // text, number (JSON literal) or double
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("expected"); // exact text, or the refusal
        const QString invalid = QStringLiteral("Montant invalide : quatre décimales maximum.");
        const QString positive = QStringLiteral("Le montant doit être positif.");
        // The outer spaces go, the comma becomes a point and the decimals are filled up to four: "
        // 1234,5 " gives 1234.5000.
        QTest::newRow("text with comma and spaces") << "text" << " 1234,5 " << false << "1234.5000";
        QTest::newRow("leading zeros") << "text" << "0012,5" << false << "12.5000";
        QTest::newRow("smallest") << "text" << "0,0001" << false << "0.0001";
        QTest::newRow("whole") << "text" << "10" << false << "10.0000";
        QTest::newRow("five decimals") << "text" << "1.23456" << false << invalid;
        // Typed text is judged by its digits, so a fifth decimal is refused even when it is zero.
        // The JSON number 12.50000 further down is judged by its value and accepted as 12.5000.
        QTest::newRow("five decimals even if zero") << "text" << "12.50000" << false << invalid;
        QTest::newRow("17 digits") << "text" << "12345678901234567" << false << invalid;
        // Sixteen digits before the point are the most accepted; the row above has seventeen.
        QTest::newRow("16 digits") << "text" << "1234567890123456" << false << "1234567890123456.0000";
        QTest::newRow("negative") << "text" << "-5" << false << invalid;
        QTest::newRow("zero") << "text" << "0" << false << positive;
        QTest::newRow("zero allowed") << "text" << "0" << true << "0.0000";
        QTest::newRow("blank") << "text" << "  " << false << invalid;
        QTest::newRow("thousands space") << "text" << "1 234" << false << invalid;
        // These two characters are decimal digits in Unicode, so a test such as QChar::isDigit
        // would let them pass. Only 0 to 9 count.
        QTest::newRow("Arabic-Indic digits") << "text" << "\u0661\u0662" << false << invalid;
        QTest::newRow("exponent text") << "text" << "1e3" << false << invalid;
        QTest::newRow("JSON 12.0") << "number" << "12.0" << false << "12.0000";
        // 1e15 written out is a 1 followed by fifteen zeros, sixteen digits in all, and just fits.
        // 1e16 needs seventeen and is refused two rows below.
        QTest::newRow("JSON 1e15") << "number" << "1e15" << false << "1000000000000000.0000";
        QTest::newRow("JSON 1E+15") << "number" << "1E+15" << false << "1000000000000000.0000";
        QTest::newRow("JSON 1e16") << "number" << "1e16" << false << invalid;
        QTest::newRow("JSON 0.1") << "number" << "0.1" << false << "0.1000";
        // The exponent moves the point before the decimals are counted: 1.5e-3 is 0.0015 and uses
        // all four places, while 1e-5 is 0.00001 and would need five.
        QTest::newRow("JSON 1.5e-3") << "number" << "1.5e-3" << false << "0.0015";
        QTest::newRow("JSON 1e-5") << "number" << "1e-5" << false << invalid;
        QTest::newRow("JSON 12.50000") << "number" << "12.50000" << false << "12.5000";
        QTest::newRow("JSON 20 digits") << "number" << "12345678901234567890" << false << invalid;
        // This value is 2 to the power 53 plus one, the first whole number that a double cannot
        // hold. It comes out unchanged only if the literal's digits are used.
        QTest::newRow("JSON beyond double precision") << "number" << "9007199254740993" << false << "9007199254740993.0000";
        QTest::newRow("JSON 1e400") << "number" << "1e400" << false << invalid;
        QTest::newRow("JSON 0") << "number" << "0" << false << positive;
        // Zero is allowed in this row, yet the minus sign alone is enough for the refusal.
        QTest::newRow("JSON -0.0 allowed") << "number" << "-0.0" << true << invalid;
        QTest::newRow("double 12.0") << "double" << "12.0" << false << "12.0000";
        QTest::newRow("double 1e15") << "double" << "1e15" << false << "1000000000000000.0000";
        QTest::newRow("double 0.1") << "double" << "0.1" << false << "0.1000";
        // As a double the sum is 0.30000000000000004. It is refused, not rounded to 0.3, so an
        // inexact calculation by the caller comes to light.
        QTest::newRow("double 0.1+0.2") << "double" << "0.1+0.2" << false << invalid;
        QTest::newRow("double NaN") << "double" << "nan" << false << invalid;
    }
    void exactAmounts()
    {
        QFETCH(QString, form);
        QFETCH(QString, input);
        QFETCH(bool, allowZero);
        QFETCH(QString, expected);
        // The optional lets each branch construct the input from its own type, so the type that
        // reaches exactFinancialAmount() is the one named by the row.
        std::optional<FinancialAmountInput> amount;
        if (form == u"text") {
            amount.emplace(input);
        } else if (form == u"number") {
            amount.emplace(number(input));
        } else if (input == u"0.1+0.2") {
            amount.emplace(0.1 + 0.2);
        } else if (input == u"nan") {
            amount.emplace(std::numeric_limits<double>::quiet_NaN());
        } else {
            amount.emplace(input.toDouble());
        }
        QString result;
        const QString error = formatError([&] { result = exactFinancialAmount(*amount, allowZero); });
        QCOMPARE(error.isNull() ? result : error, expected);
    }

    void amountOfOtherJsonTypes()
    {
        // A boolean or null must not pass for 1 or 0. A JSON text, by contrast, is read like typed
        // text, comma included, as the last check shows.
        QCOMPARE(formatError([] { exactFinancialAmount(OrderedJson(true)); }),
                 QStringLiteral("Montant invalide : quatre décimales maximum."));
        QCOMPARE(formatError([] { exactFinancialAmount(OrderedJson()); }),
                 QStringLiteral("Montant invalide : quatre décimales maximum."));
        QCOMPARE(exactFinancialAmount(OrderedJson(QStringLiteral("7,25"))), QStringLiteral("7.2500"));
    }

    // Bills follow the currency: USD is written with two decimals and CDF with none, unlike the
    // four decimals of the other amounts. Extra decimals are refused and not rounded, so 12.345
    // USD does not become 12.35.
    void billAmounts_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("expected");
        const QString refused = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        QTest::newRow("USD two decimals") << "12.5" << "USD" << false << "12.50";
        QTest::newRow("USD whole") << "12" << "USD" << false << "12.00";
        QTest::newRow("USD three decimals") << "12.345" << "USD" << false << refused;
        QTest::newRow("CDF whole") << "1500" << "CDF" << false << "1500";
        QTest::newRow("CDF with decimals") << "1500.5" << "CDF" << false << refused;
        // The currency is taken as it stands here, whereas the transfer and payment builders turn
        // "usd" into "USD".
        QTest::newRow("lower-case currency") << "12" << "usd" << false << refused;
        QTest::newRow("other currency") << "12" << "EUR" << false << refused;
        // Zero is meaningful for a total due, so this row allows it. The next row shows that an
        // amount to pay must still be positive.
        QTest::newRow("zero total due") << "0" << "CDF" << true << "0";
        QTest::newRow("zero amount") << "0" << "USD" << false << "Le montant doit être positif.";
    }
    void billAmounts()
    {
        QFETCH(QString, amount);
        QFETCH(QString, currency);
        QFETCH(bool, allowZero);
        QFETCH(QString, expected);
        QString result;
        const QString error = formatError([&] { result = FinancialIntentBodies::billAmount(amount, currency, allowZero); });
        QCOMPARE(error.isNull() ? result : error, expected);
    }

    // The identity decides whether two requests are the same operation. It is the kind's stored
    // word, a colon and the canonical body without the members that may change between two tries,
    // and which members those are depends on the kind.
    void businessIdentity()
    {
        // The two bodies differ in member order, note, quote and confirmation token. For a
        // transfer none of these makes it a new operation; amount, currency and recipient do.
        const OrderedJson first = json(R"({"amount":"5.0000","currency":"USD","recipient_phone":"+243810000000","note":"loyer","quote_id":"q1","confirmation_token":"c1","recipient_confirmed":true})");
        const OrderedJson second = json(R"({"recipient_confirmed":true,"currency":"USD","amount":"5.0000","recipient_phone":"+243810000000","note":"autre","quote_id":"q2","confirmation_token":"c2"})");
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::transfer, first),
                 financialBusinessIdentity(FinancialIntentKind::transfer, second));
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::transfer, first),
                 QStringLiteral(R"(transfer:{"amount":"5.0000","currency":"USD","recipient_phone":"+243810000000"})"));
        // The quote is part of other operations' identity.
        QVERIFY(financialBusinessIdentity(FinancialIntentKind::payment, first)
                != financialBusinessIdentity(FinancialIntentKind::payment, second));
        // The empty note is not written into the body at all, so it does not appear in the
        // identity either.
        const OrderedJson payment = FinancialIntentBodies::payment(5.0, QStringLiteral("usd"), QString(), QStringLiteral("m1"));
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::payment, payment),
                 QStringLiteral(R"(payment:{"amount":"5.0000","currency":"USD","merchant_id":"m1"})"));
        // For a payment the note is part of the identity, so notes a and b make two operations.
        // For a transfer the note is ignored.
        QVERIFY(financialBusinessIdentity(FinancialIntentKind::payment, FinancialIntentBodies::payment(5.0, QStringLiteral("USD"), QStringLiteral("a"), QStringLiteral("m1")))
                != financialBusinessIdentity(FinancialIntentKind::payment, FinancialIntentBodies::payment(5.0, QStringLiteral("USD"), QStringLiteral("b"), QStringLiteral("m1"))));
        // Rent with an installment and reservation with a payment id drop the quote.
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::rentPayment, json(R"({"installment_id":"i","quote_id":"q1"})")),
                 QStringLiteral(R"(rent_pay:{"installment_id":"i"})"));
        // Without an installment id the quote is the only thing that names the rent being paid, so
        // it stays in the identity.
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::rentPayment, json(R"({"quote_id":"q1"})")),
                 QStringLiteral(R"(rent_pay:{"quote_id":"q1"})"));
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::reservationPayment, json(R"({"payment_id":"p","quote_id":"q1"})")),
                 QStringLiteral(R"(reservation_pay:{"payment_id":"p"})"));
        QCOMPARE(financialBusinessIdentity(FinancialIntentKind::billPayment, json(R"({"provider_invoice_id":"x","provider_quote":"y"})")),
                 QStringLiteral(R"(bill_payment:{"provider_invoice_id":"x"})"));
    }

    // Numbers are compared by value, so a retry that spells the same amount differently is not
    // taken for a second operation.
    void businessIdentityComparesNumbersByValue_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("trailing zero") << R"({"amount":12.5})" << R"({"amount":12.50})" << true;
        // 1.25e1 is 12.5 with the point moved one place, so both bodies name the same amount.
        QTest::newRow("exponent") << R"({"amount":12.5})" << R"({"amount":1.25e1})" << true;
        QTest::newRow("integer and fraction") << R"({"amount":1000})" << R"({"amount":1000.00})" << true;
        QTest::newRow("negative zero") << R"({"delta":-0.0})" << R"({"delta":0})" << true;
        QTest::newRow("nested in a list") << R"({"lines":[{"amount":2.50}]})" << R"({"lines":[{"amount":2.5}]})" << true;
        QTest::newRow("other value") << R"({"amount":12.5})" << R"({"amount":12.51})" << false;
        // Texts are not interpreted: "12.5" and "12.50" are different strings, and neither equals
        // the number 12.5. The body builders avoid this by giving amounts a fixed number of
        // decimals.
        QTest::newRow("texts stay texts") << R"({"amount":"12.5"})" << R"({"amount":"12.50"})" << false;
        QTest::newRow("text is not a number") << R"({"amount":"12.5"})" << R"({"amount":12.5})" << false;
    }

    void businessIdentityComparesNumbersByValue()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        const QString a = financialBusinessIdentity(FinancialIntentKind::payment, json(first.toUtf8().constData()));
        const QString b = financialBusinessIdentity(FinancialIntentKind::payment, json(second.toUtf8().constData()));
        QCOMPARE(a == b, same);
    }

    // Ties the two rules together: the body keeps 12.50 as it was given, while the comparison with
    // a new request for 12.5 works on the value.
    void recordedIntentKeepsItsAmountTextButMatchesByValue()
    {
        const FinancialIntent stored(scope(), FinancialIntentKind::payment, QStringLiteral("0123456789abcdef"),
                                     json(R"({"amount":12.50,"merchant_id":"m1"})"), OrderedJson(),
                                     QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc());
        // What is sent is the caller's exact text.
        QCOMPARE(stored.body().value(u"amount").numberText(), QStringLiteral("12.50"));
        // The same payment asked again with 12.5 is recognised as the open one.
        const QString again = financialBusinessIdentity(FinancialIntentKind::payment,
                                                        json(R"({"merchant_id":"m1","amount":12.5})"));
        // No key is passed, so the match rests on the scope and the business identity alone.
        QVERIFY(stored.matchesOperation(scope(), again, std::nullopt));
    }

    // Fills the optional members of a record, compares the stored text piece by piece, then reads
    // it back. Equality of the objects alone would not show a changed member order or time format.
    void storedRecordRoundTrip()
    {
        FinancialIntentDetails details;
        details.state = FinancialIntentState::uncertain;
        details.wasAmbiguous = true;
        details.attempts = 2;
        details.revision = 5;
        details.lastSubmittedAt = at("2026-12-01T10:04:59.001Z");
        details.errorCode = QStringLiteral("network_unavailable");
        // The message holds a newline, a control character, quotes, a backslash and the line
        // separator U+2028, the characters that break a record when escaping and unescaping do not
        // mirror each other.
        details.message = QStringLiteral("Connexion interrompue.\n\u0001 \"vérifiez\" \\ \u2028");
        details.response = json(R"({"status":"pending","amount":12.0})");
        const FinancialIntent intent = paymentIntent(details);
        const QString stored = text(intent.toJson());
        // The text is cut just before the body, so only the head is compared: the four scope
        // members lie directly in the record, followed by kind and key.
        QCOMPARE(stored.left(stored.indexOf(QStringLiteral(",\"body\""))),
                 QStringLiteral(R"({"actor_id":"user-1","role":"individual","account_id":"acc-1","context_version":4,"kind":"payment","key":"0123456789abcdef")"));
        QVERIFY(stored.contains(QStringLiteral(R"("created_at":"2026-12-01T10:00:00.125Z","updated_at":"2026-12-01T10:05:00.000Z","state":"uncertain","was_ambiguous":true,"acknowledged":false,"attempts":2,"revision":5,"last_submitted_at":"2026-12-01T10:04:59.001Z","error_code":"network_unavailable","message":)")));
        // The response was given with status first and is stored sorted, with the amount still
        // spelled 12.0.
        QVERIFY(stored.endsWith(QStringLiteral(R"("response":{"amount":12.0,"status":"pending"}})")));

        const auto parsed = OrderedJson::parse(stored.toUtf8());
        QVERIFY(parsed);
        const FinancialIntent back = FinancialIntent::fromJson(*parsed);
        QVERIFY(back == intent);
        QCOMPARE(back.message(), details.message);
        QCOMPARE(back.scope().contextVersion(), qint64(4));
        QCOMPARE(back.createdAt().timeSpec(), Qt::UTC);
        // Writing the restored record again gives the identical text, so repeated loading and
        // saving does not alter a record.
        QCOMPARE(text(back.toJson()), stored);
    }

    // A flag counts as set only when it is a real JSON true. The text "true" and the number 1 are
    // read as false, without refusing the record.
    void storedFlagsAreStrict()
    {
        OrderedJson record = paymentIntent().toJson();
        record.set(QStringLiteral("was_ambiguous"), QStringLiteral("true"));
        record.set(QStringLiteral("acknowledged"), OrderedJson::integer(1));
        const FinancialIntent read = FinancialIntent::fromJson(record);
        QVERIFY(!read.wasAmbiguous());
        QVERIFY(!read.acknowledged());
        // Optional members may be null or absent.
        record.set(QStringLiteral("context_version"), OrderedJson());
        record.set(QStringLiteral("presentation"), OrderedJson());
        record.remove(u"revision");
        // The absent revision and the null context version are both read as 0, and the null
        // presentation becomes an empty object.
        const FinancialIntent defaults = FinancialIntent::fromJson(record);
        QCOMPARE(defaults.scope().contextVersion(), qint64(0));
        QCOMPARE(defaults.revision(), qint64(0));
        QCOMPARE(text(defaults.presentation()), QStringLiteral("{}"));
    }

    // Each row damages one member of an otherwise valid record. Such a record is refused as a
    // whole and not repaired with defaults.
    void damagedRecords_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("value"); // JSON text; empty: the member is removed
        QTest::newRow("no actor") << "actor_id" << "";
        QTest::newRow("numeric actor") << "actor_id" << "7";
        QTest::newRow("unknown kind") << "kind" << R"("rent_payment")";
        QTest::newRow("unknown state") << "state" << R"("done")";
        QTest::newRow("attempts as text") << "attempts" << R"("1")";
        QTest::newRow("fractional attempts") << "attempts" << "1.5";
        QTest::newRow("negative attempts") << "attempts" << "-1";
        QTest::newRow("no attempts") << "attempts" << "";
        QTest::newRow("short key") << "key" << R"("abc")";
        QTest::newRow("key with newline") << "key" << R"("0123456789abcdef\n")";
        QTest::newRow("body a list") << "body" << "[]";
        // The ban on credentials also holds when a record is read, so a PIN in a stored body is
        // refused just as in a new one.
        QTest::newRow("body with a PIN") << "body" << R"({"pin":"1234"})";
        QTest::newRow("bad date") << "created_at" << R"("yesterday")";
        QTest::newRow("numeric date") << "updated_at" << "0";
        QTest::newRow("message a number") << "message" << "3";
        QTest::newRow("response a list") << "response" << "[1]";
        // A missing revision is accepted, but one of the wrong type is not: a default applies only
        // where no value was given.
        QTest::newRow("revision as text") << "revision" << R"("2")";
    }
    void damagedRecords()
    {
        QFETCH(QString, member);
        QFETCH(QString, value);
        OrderedJson record = paymentIntent().toJson();
        if (value.isEmpty())
            record.remove(member);
        else
            record.set(member, *OrderedJson::parse(value.toUtf8()));
        // Only the fact of a refusal is checked, since the message depends on the member that was
        // damaged.
        QVERIFY(!formatError([&] { FinancialIntent::fromJson(record); }).isNull());
    }

    void constructorRefusals()
    {
        // Everything except key and attempts is valid, so a refusal can come only from one of
        // these two.
        const auto make = [](const QString &key, qint64 attempts) {
            FinancialIntentDetails details;
            details.attempts = attempts;
            FinancialIntent(scope(), FinancialIntentKind::exchange, key, OrderedJson::object(), OrderedJson::object(),
                            at("2026-01-01T00:00:00Z"), at("2026-01-01T00:00:00Z"), details);
        };
        QCOMPARE(formatError([&] { make(QStringLiteral("short"), 0); }), QStringLiteral("Clé de paiement invalide."));
        QCOMPARE(formatError([&] { make(QString(121, u'k'), 0); }), QStringLiteral("Clé de paiement invalide."));
        QCOMPARE(formatError([&] { make(QStringLiteral("key with space"), 0); }), QStringLiteral("Clé de paiement invalide."));
        // 120 characters is the longest key accepted; the 121 tried above are one too many.
        QVERIFY(formatError([&] { make(QString(120, u'k'), 0); }).isNull());
        QCOMPARE(formatError([&] { make(QStringLiteral("key-12345678"), -1); }), QStringLiteral("Compteur d’envoi invalide."));
        QCOMPARE(formatError([&] { canonicalFinancialJson(QVariant(std::nan(""))); }), QStringLiteral("Nombre non fini."));
        // 1e999 is a correct JSON literal, but as a double it overflows to infinity, so it is
        // refused with the same message as NaN.
        QCOMPARE(formatError([&] { canonicalFinancialJson(*OrderedJson::number(u"1e999")); }), QStringLiteral("Nombre non fini."));
        // A date inside a QVariant has no JSON type. It is refused instead of being turned into a
        // text silently, so the caller has to choose the format.
        QCOMPARE(formatError([&] { canonicalFinancialJson(QVariant(QDateTime::currentDateTimeUtc())); }),
                 QStringLiteral("Valeur JSON non prise en charge."));
    }

    // Qt maps and lists go through the same rules as parsed JSON: members are sorted at each
    // level, an invalid QVariant becomes null, and credentials are refused.
    void plainMapsAreCanonicalised()
    {
        QVariantMap nested{{QStringLiteral("d"), 1.5}, {QStringLiteral("c"), QStringLiteral("x")}};
        QVariantMap body{{QStringLiteral("b"), 2}, {QStringLiteral("a"), nested},
                         {QStringLiteral("l"), QVariantList{true, QVariant()}}};
        QCOMPARE(text(canonicalFinancialJson(QVariant(body))),
                 QStringLiteral(R"({"a":{"c":"x","d":1.5},"b":2,"l":[true,null]})"));
        QVariantMap secret{{QStringLiteral("transaction_pin"), QStringLiteral("1234")}};
        QCOMPARE(formatError([&] { canonicalFinancialJson(QVariant(secret)); }),
                 QStringLiteral("Une intention ne doit contenir aucun identifiant secret."));
    }

    // A change that leaves message and error code unset clears them, so "Envoi en cours" does not
    // survive into the next state. An unset response is treated differently and keeps the old
    // answer.
    void changedClearsErrorAndMessage()
    {
        FinancialIntentDetails details;
        details.message = QStringLiteral("Envoi en cours");
        details.errorCode = QStringLiteral("x");
        details.response = json(R"({"a":1})");
        const FinancialIntent intent = paymentIntent(details);
        FinancialIntentChange change;
        change.state = FinancialIntentState::submitting;
        change.attempts = 1;
        const FinancialIntent next = intent.changed(at("2026-12-02T00:00:00Z"), change);
        QVERIFY(!next.message());
        QVERIFY(!next.errorCode());
        QCOMPARE(next.state(), FinancialIntentState::submitting);
        QCOMPARE(next.attempts(), qint64(1));
        QVERIFY(next.response());
        // The key and creation time identify the record and stay the same; only the update time
        // takes the moment passed in.
        QCOMPARE(next.createdAt(), intent.createdAt());
        QCOMPARE(next.updatedAt(), at("2026-12-02T00:00:00Z"));
        QCOMPARE(next.key(), intent.key());
    }

    // Two ways of matching are compared. The key finds a record in whatever state it is, while the
    // business identity finds only one that still needs attention.
    void operationMatching()
    {
        FinancialIntentDetails settled;
        settled.state = FinancialIntentState::completed;
        settled.acknowledged = true;
        const FinancialIntent done = paymentIntent(settled);
        QVERIFY(!done.needsAttention());
        // The identity passed here is empty, so the key alone makes the match with a settled
        // record.
        QVERIFY(done.matchesOperation(scope(), QString(), done.key()));
        // A completed and acknowledged payment no longer matches by its content, so paying the
        // same amount to the same merchant again counts as a new operation.
        QVERIFY(!done.matchesOperation(scope(), done.businessIdentity(), std::nullopt));

        const FinancialIntent open = paymentIntent();
        QVERIFY(open.needsAttention());
        QVERIFY(open.matchesOperation(scope(), open.businessIdentity(), std::nullopt));
        QVERIFY(!open.matchesOperation(scope(QStringLiteral("acc-2")), open.businessIdentity(), std::nullopt));
        // The key is correct here and still does not match, because the actor is another one: the
        // key does not override the scope.
        QVERIFY(!open.matchesOperation(FinancialIntentScope(QStringLiteral("user-2"), QStringLiteral("individual"), QStringLiteral("acc-1")),
                                       open.businessIdentity(), open.key()));
        // Another role of the same actor and account still matches.
        QVERIFY(open.matchesOperation(FinancialIntentScope(QStringLiteral("user-1"), QStringLiteral("merchant"), QStringLiteral("acc-1")),
                                      open.businessIdentity(), std::nullopt));
    }

    void bodyBuilders()
    {
        // A recipient in UUID form goes into recipient_id. The outer spaces are removed, but the
        // mixed upper and lower case is kept as typed.
        const OrderedJson toUuid = FinancialIntentBodies::transfer(12.5, QStringLiteral("cdf"), QStringLiteral("merci"),
                                                                   QStringLiteral(" 123e4567-E89B-12d3-a456-426614174000 "));
        QCOMPARE(text(toUuid), QStringLiteral(R"({"amount":"12.5000","currency":"CDF","note":"merci","recipient_confirmed":true,"recipient_id":"123e4567-E89B-12d3-a456-426614174000"})"));
        // What is not a UUID goes into recipient_phone with its separators removed: "123 456-789
        // 012 345" becomes the fifteen digits 123456789012345.
        const OrderedJson toAccount = FinancialIntentBodies::transfer(QStringLiteral("10"), QStringLiteral("USD"), QString(),
                                                                      QStringLiteral("123 456-789 012 345"), QStringLiteral("tok"));
        QCOMPARE(text(toAccount), QStringLiteral(R"({"amount":"10.0000","confirmation_token":"tok","currency":"USD","note":"","recipient_confirmed":true,"recipient_phone":"123456789012345"})"));
        // An empty confirmation token is left out of the body, while an empty note is still
        // written as an empty text. The payment builder below leaves out its empty note.
        QCOMPARE(text(FinancialIntentBodies::transfer(1.0, QStringLiteral("USD"), QString(), QStringLiteral("+243810000000"), QString())),
                 QStringLiteral(R"({"amount":"1.0000","currency":"USD","note":"","recipient_confirmed":true,"recipient_phone":"+243810000000"})"));
        QCOMPARE(formatError([] { FinancialIntentBodies::transfer(0.0, QStringLiteral("USD"), QString(), QStringLiteral("x")); }),
                 QStringLiteral("Le montant doit être positif."));

        QCOMPARE(text(FinancialIntentBodies::payment(5.0, QStringLiteral("usd"), QString(), QString())),
                 QStringLiteral(R"({"amount":"5.0000","currency":"USD"})"));
        // The JSON number 25 ends up as the text "25.0000", the same form that typed text gets in
        // the next check.
        QCOMPARE(text(FinancialIntentBodies::tontineContribution(QStringLiteral("t1"), number(QStringLiteral("25")), QStringLiteral("c1"))),
                 QStringLiteral(R"({"amount":"25.0000","cycle_id":"c1","tontine_id":"t1"})"));
        QCOMPARE(text(FinancialIntentBodies::tontineContribution(QStringLiteral("t1"), QStringLiteral("25"), QString())),
                 QStringLiteral(R"({"amount":"25.0000","tontine_id":"t1"})"));
        QCOMPARE(text(FinancialIntentBodies::tontineRepayment(QStringLiteral("t1"), QStringLiteral("r1"), QStringLiteral("3,5"))),
                 QStringLiteral(R"({"amount":"3.5000","request_id":"r1","tontine_id":"t1"})"));
        // With consent given and no quote, the body says nothing about billing. The next call
        // passes false, and there the refusal is written out.
        QCOMPARE(text(FinancialIntentBodies::accountMigration(QStringLiteral("gold"), QStringLiteral("usd"), true)),
                 QStringLiteral(R"({"currency":"USD","to_tier_code":"gold"})"));
        // The monthly amount is passed on as the JSON number 2.50 with its own spelling; it is not
        // turned into a four-decimal text like the amounts to pay.
        QCOMPARE(text(FinancialIntentBodies::accountMigration(QStringLiteral("gold"), QStringLiteral("usd"), false, QStringLiteral("q"),
                                                              number(QStringLiteral("2.50")), QStringLiteral("CDF"))),
                 QStringLiteral(R"({"consent_monthly_billing":false,"currency":"USD","monthly_amount":2.50,"monthly_currency":"CDF","quote_id":"q","to_tier_code":"gold"})"));

        FinancialBillPayment bill;
        bill.biller = QStringLiteral("snel");
        bill.customerReference = QStringLiteral("  REF-1 ");
        bill.amount = QStringLiteral("12.5");
        bill.currency = QStringLiteral("USD");
        // A name of spaces only is empty after trimming and is left out of the body, as is the
        // blank label below. The meter number " M9 " loses its spaces and stays.
        bill.customerName = QStringLiteral("   ");
        bill.meterNumber = QStringLiteral(" M9 ");
        bill.billPeriod = QStringLiteral("2026-11");
        bill.billLabel = QStringLiteral(" ");
        // A total due of zero is accepted and written as 0.00, in the two decimals of the bill's
        // currency.
        bill.totalDue = FinancialAmountInput(QStringLiteral("0"));
        QCOMPARE(text(FinancialIntentBodies::billPayment(bill)),
                 QStringLiteral(R"({"amount":"12.50","bill_period":"2026-11","biller":"snel","currency":"USD","customer_reference":"REF-1","meter_number":"M9","total_due":"0.00"})"));
    }
};

QTEST_GUILESS_MAIN(TestFinancialIntent)
#include "tst_financial_intent.moc"
