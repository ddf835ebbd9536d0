// Account numbers, public references, the PIN form, idempotency keys and
// money values read from JSON.

#include "client/core/identifiers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// The parse result is dereferenced straight away, so a row that goes through this helper must hold
// text that parses; a malformed document cannot be tested this way.
OrderedJson json(const QByteArray &text)
{
    return *OrderedJson::parse(text);
}

} // namespace

// Qt Test pairs each slot with the one of the same name ending in _data and runs it once per row.
// The string in addColumn must match the QFETCH name and type, and each row must stream its values
// in column order. A slot without a _data partner, such as idempotencyKeys, runs once.
class TestIdentifiers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void accountNumbers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("current");
        QTest::addColumn<bool>("alias");
        QTest::addColumn<QString>("display");

        QTest::newRow("current") << "243810000001234" << true << false << "243 810000001234";
        QTest::newRow("with spaces and hyphens") << " 243-8100 0000-1234 " << true << false << "243 810000001234";
        QTest::newRow("tab and newline") << "243\t810000001234\n" << true << false << "243 810000001234";
        // Fifteen digits are not enough: a number starting with 000 is refused. For input that is
        // not recognised, format gives back the normal form without grouping.
        QTest::newRow("leading 000") << "000810000001234" << false << false << "000810000001234";
        // The last twelve digits may not all be zero. The outer spaces are gone from the display
        // even though the number is refused.
        QTest::newRow("last twelve zero") << " 243000000000000 " << false << false << "243000000000000";
        // Fifteen digits starting with 100 satisfy both checks, so current and alias do not
        // exclude each other. Such a number is shown like any other current one, as 3 + 12 digits.
        QTest::newRow("legacy alias is also current") << "100123456789012" << true << true << "100 123456789012";
        QTest::newRow("legacy alias all zero") << "100000000000000" << false << false << "100000000000000";
        // The longer alias is 100 followed by a fifteen-digit number, 18 digits in all. It is an
        // alias but not current, and it is shown in groups of three instead of 3 + 12.
        QTest::newRow("previous alias") << "100243810000001234" << false << true << "100 243 810 000 001 234";
        QTest::newRow("previous alias all zero") << "100000000000000000" << false << false << "100000000000000000";
        QTest::newRow("18 digits not 100") << "200243810000001234" << false << false << "200243810000001234";
        QTest::newRow("14 digits") << "24381000000123" << false << false << "24381000000123";
        QTest::newRow("16 digits") << "2438100000012345" << false << false << "2438100000012345";
        QTest::newRow("letters") << "24381000000123a" << false << false << "24381000000123a";
        // These are fifteen digits by Unicode class, so a check with QChar::isDigit would let them
        // through. Only ASCII 0-9 count, and the display keeps the text as it came.
        QTest::newRow("arabic-indic digits") << QString::fromUtf8("٢٤٣٨١٠٠٠٠٠٠١٢٣٤") << false << false
                                             << QString::fromUtf8("٢٤٣٨١٠٠٠٠٠٠١٢٣٤");
        QTest::newRow("blank") << "   " << false << false << "";
    }

    void accountNumbers()
    {
        QFETCH(QString, input);
        QFETCH(bool, current);
        QFETCH(bool, alias);
        QFETCH(QString, display);
        QCOMPARE(ZorvaneAccountNumber::isCurrent(input), current);
        QCOMPARE(ZorvaneAccountNumber::isLegacyAlias(input), alias);
        // Recognised means either form, so the expected value is derived from the two columns and
        // needs none of its own.
        QCOMPARE(ZorvaneAccountNumber::isRecognized(input), current || alias);
        QCOMPARE(ZorvaneAccountNumber::format(input), display);
    }

    // The normal form drops every white space and hyphen, also in a pasted
    // text holding an unpaired surrogate (no regular expression matches
    // such a text).
    void accountNumberNormalForm_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("normal");

        QTest::newRow("spaces and hyphens") << " 243-8100 0000-1234 " << "243810000001234";
        QTest::newRow("no-break spaces") << QStringLiteral("243\u202F810\u00A0000\u3000001234")
                                         << "243810000001234";
        // U+180E is a format character in current Unicode, not a space, so a test of the white
        // space property alone would leave it in.
        QTest::newRow("mongolian vowel separator") << QStringLiteral("243\u180E810000001234") << "243810000001234";
        // The lone surrogate must survive while the spaces, the hyphen and the line separator
        // U+2028 around it go. A \x escape swallows every hex digit that follows, so the expected
        // literal is split to keep 81 out of it.
        QTest::newRow("unpaired surrogate") << QStringLiteral("24 3\xDB20 - 81\u2028") << QStringLiteral("243\xDB20" "81");
        QTest::newRow("letters stay") << " ab-c d " << "abcd";
    }

    void accountNumberNormalForm()
    {
        QFETCH(QString, input);
        QFETCH(QString, normal);
        QCOMPARE(ZorvaneAccountNumber::normalize(input), normal);
        // Normalising twice must change nothing, so callers may pass a number that is already in
        // normal form.
        QCOMPARE(ZorvaneAccountNumber::normalize(normal), normal);
    }

    void accountNumberFromJson_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("throws");
        // The marker keeps a missing number apart from an empty string, which a plain empty
        // default would hide. Rows that throw never read this column.
        QTest::addColumn<QString>("expected"); // "<absent>" for none

        QTest::newRow("null") << QByteArray("null") << false << "<absent>";
        QTest::newRow("blank") << QByteArray(R"("  ")") << false << "<absent>";
        QTest::newRow("recognised with spaces") << QByteArray(R"(" 243 810000001234 ")") << false << "243810000001234";
        QTest::newRow("previous alias") << QByteArray(R"("100-243810000001234")") << false << "100243810000001234";
        // Text that is not a recognised number is only trimmed: the inner hyphen stays, whereas
        // normalize would give AB12. A recognised number is returned in normal form, as in the
        // rows above.
        QTest::newRow("unrecognised text") << QByteArray(R"("  AB-12 ")") << false << "AB-12";
        // The digits are those of a valid number, but the JSON type decides: anything other than a
        // string or null is a format error.
        QTest::newRow("number") << QByteArray("243810000001234") << true << "";
        QTest::newRow("boolean") << QByteArray("true") << true << "";
        QTest::newRow("object") << QByteArray("{}") << true << "";
    }

    void accountNumberFromJson()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, throws);
        QFETCH(QString, expected);
        const OrderedJson parsed = json(value);
        if (throws) {
            // Written out by hand because the message is compared as well;
            // QVERIFY_THROWS_EXCEPTION below checks only the type, for the QJsonValue overload.
            try {
                ZorvaneAccountNumber::fromJson(parsed);
                QFAIL("a format error was expected");
            } catch (const JsonFormatError &e) {
                QCOMPARE(e.message(), QStringLiteral("zorvane_account_number must be a JSON string."));
            }
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, ZorvaneAccountNumber::fromJson(parsed.toQJson()));
            return;
        }
        const std::optional<QString> read = ZorvaneAccountNumber::fromJson(parsed);
        QCOMPARE(read.value_or(QStringLiteral("<absent>")), expected);
        QCOMPARE(ZorvaneAccountNumber::fromJson(parsed.toQJson()).value_or(QStringLiteral("<absent>")), expected);
    }

    void requireJsonStrings_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("accepted");

        QTest::newRow("text") << QByteArray(R"({"zorvane_account_number":"243810000001234"})") << true;
        QTest::newRow("null deep") << QByteArray(R"({"a":{"b":[{"zorvane_account_number":null}]}})") << true;
        QTest::newRow("text in a list of objects") << QByteArray(R"({"rows":[{"zorvane_account_number":"1"},{"x":2}]})") << true;
        // The check goes by the exact key, so a number under account_number passes.
        QTest::newRow("other numbers ignored") << QByteArray(R"({"account_number":243810000001234,"amount":12.5})") << true;
        QTest::newRow("scalar document") << QByteArray("42") << true;
        QTest::newRow("number at top") << QByteArray(R"({"zorvane_account_number":243810000001234})") << false;
        QTest::newRow("boolean") << QByteArray(R"({"zorvane_account_number":false})") << false;
        // The value under the key must itself be a string or null; a string nested inside an
        // object or a list does not count.
        QTest::newRow("object") << QByteArray(R"({"zorvane_account_number":{"v":"1"}})") << false;
        QTest::newRow("list") << QByteArray(R"({"zorvane_account_number":["1"]})") << false;
        // The search has to go through objects, lists and lists within lists to find this key.
        QTest::newRow("list inside object") << QByteArray(R"({"data":{"items":[[{"zorvane_account_number":1}]]}})") << false;
        QTest::newRow("top-level list") << QByteArray(R"([{"zorvane_account_number":1}])") << false;
    }

    void requireJsonStrings()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, accepted);
        const OrderedJson ordered = json(document);
        const QJsonValue qt = ordered.toQJson();
        if (accepted) {
            // Passing means that neither overload throws; an exception that escapes from here
            // fails the test.
            ZorvaneAccountNumber::requireJsonStrings(ordered);
            ZorvaneAccountNumber::requireJsonStrings(qt);
        } else {
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, ZorvaneAccountNumber::requireJsonStrings(ordered));
            QVERIFY_THROWS_EXCEPTION(JsonFormatError, ZorvaneAccountNumber::requireJsonStrings(qt));
        }
    }

    void publicReferences_data()
    {
        QTest::addColumn<QString>("reference");
        // This is looser than having a recipient: a known kind followed by a version is enough.
        // Several rows below are therefore versioned yet yield no number.
        QTest::addColumn<bool>("versioned");
        QTest::addColumn<QString>("recipient"); // empty: none

        const QString id = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
        QTest::newRow("v3 with epoch") << QStringLiteral("ZORVANE:ACCOUNT:V3:%1:243810000001234:3").arg(id) << true << "243810000001234";
        QTest::newRow("v2 without epoch") << QStringLiteral("ZORVANE:USER:V2:%1:243810000001234").arg(id) << true << "243810000001234";
        QTest::newRow("transfer kind") << QStringLiteral("ZORVANE:TRANSFER:V2:%1:243810000001234").arg(id) << true << "243810000001234";
        // Case and outer spaces are ignored when a reference is read, both in the fixed words and
        // in the hex digits of the id.
        QTest::newRow("lower-case prefix, upper hex, spaces")
            << QStringLiteral("  zorvane:account:v3:%1:243810000001234:7 ").arg(id.toUpper()) << true << "243810000001234";
        QTest::newRow("nine-digit epoch") << QStringLiteral("ZORVANE:ACCOUNT:V3:%1:243810000001234:999999999").arg(id) << true << "243810000001234";
        // An epoch has at most nine digits, so 999999999 is read and 1000000000 is not.
        QTest::newRow("ten-digit epoch") << QStringLiteral("ZORVANE:ACCOUNT:V3:%1:243810000001234:1000000000").arg(id) << true << "";
        // The version fixes the number of fields: V3 must carry an epoch and V2 must not.
        QTest::newRow("v3 without epoch") << QStringLiteral("ZORVANE:ACCOUNT:V3:%1:243810000001234").arg(id) << true << "";
        QTest::newRow("v2 with epoch") << QStringLiteral("ZORVANE:ACCOUNT:V2:%1:243810000001234:3").arg(id) << true << "";
        QTest::newRow("v4") << QStringLiteral("ZORVANE:ACCOUNT:V4:%1:243810000001234:3").arg(id) << true << "";
        QTest::newRow("epoch zero") << QStringLiteral("ZORVANE:ACCOUNT:V3:%1:243810000001234:0").arg(id) << true << "";
        QTest::newRow("epoch with leading zero") << QStringLiteral("ZORVANE:ACCOUNT:V3:%1:243810000001234:03").arg(id) << true << "";
        // The number inside must pass the same rule as isCurrent, which refuses the prefix 000.
        QTest::newRow("account number not current") << QStringLiteral("ZORVANE:ACCOUNT:V2:%1:000810000001234").arg(id) << true << "";
        // The whole text has to match: a valid first line followed by more text gives no
        // recipient.
        QTest::newRow("trailing newline inside") << QStringLiteral("ZORVANE:ACCOUNT:V2:%1:243810000001234\nX").arg(id) << true << "";
        QTest::newRow("unknown kind") << QStringLiteral("ZORVANE:CABINE:V2:%1:243810000001234").arg(id) << false << "";
        QTest::newRow("unversioned") << QStringLiteral("ZORVANE:ACCOUNT:%1").arg(id) << false << "";
    }

    void publicReferences()
    {
        QFETCH(QString, reference);
        QFETCH(bool, versioned);
        QFETCH(QString, recipient);
        QCOMPARE(ZorvanePublicReference::isVersioned(reference), versioned);
        QCOMPARE(ZorvanePublicReference::recipientNumber(reference).value_or(QString()), recipient);
        QCOMPARE(ZorvanePublicReference::isCurrentRecipient(reference), !recipient.isEmpty());
    }

    void buildingReferences_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("epoch");
        QTest::addColumn<QString>("expected"); // empty: none

        // Epochs 1 and 2 give the V2 form, which leaves the epoch out; from 3 on the V3 form
        // carries it as the last field. The id is trimmed and the number normalised before they
        // are put in.
        QTest::newRow("epoch 2") << " acc-1 " << "243 810000001234" << qint64(2) << "ZORVANE:ACCOUNT:V2:acc-1:243810000001234";
        QTest::newRow("epoch 1") << "acc-1" << "243810000001234" << qint64(1) << "ZORVANE:ACCOUNT:V2:acc-1:243810000001234";
        QTest::newRow("epoch 3") << "acc-1" << "243810000001234" << qint64(3) << "ZORVANE:ACCOUNT:V3:acc-1:243810000001234:3";
        QTest::newRow("epoch 12") << "acc-1" << "243810000001234" << qint64(12) << "ZORVANE:ACCOUNT:V3:acc-1:243810000001234:12";
        QTest::newRow("epoch 0") << "acc-1" << "243810000001234" << qint64(0) << "";
        QTest::newRow("negative epoch") << "acc-1" << "243810000001234" << qint64(-3) << "";
        // The colon separates the fields, so an id containing one would shift those after it.
        QTest::newRow("id with colon") << "acc:1" << "243810000001234" << qint64(3) << "";
        QTest::newRow("blank id") << "  " << "243810000001234" << qint64(3) << "";
        // Only a current number may go into a reference; a recognised alias is refused.
        QTest::newRow("alias number") << "acc-1" << "100243810000001234" << qint64(3) << "";
    }

    void buildingReferences()
    {
        QFETCH(QString, id);
        QFETCH(QString, number);
        QFETCH(qint64, epoch);
        QFETCH(QString, expected);
        QCOMPARE(ZorvanePublicReference::account(id, number, epoch).value_or(QString()), expected);
        // Account and user references differ only in the kind, so one column serves both. An empty
        // expectation stays empty under replace.
        QString asUser = expected;
        asUser.replace(QStringLiteral(":ACCOUNT:"), QStringLiteral(":USER:"));
        QCOMPARE(ZorvanePublicReference::user(id, number, epoch).value_or(QString()), asUser);
        // Without an epoch argument the result is the V2 form.
        QCOMPARE(ZorvanePublicReference::user(QStringLiteral("u-1"), QStringLiteral("243810000001234")).value_or(QString()),
                 QStringLiteral("ZORVANE:USER:V2:u-1:243810000001234"));
    }

    void transactionPin_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("valid");
        QTest::newRow("four digits") << "0421" << true;
        QTest::newRow("three") << "042" << false;
        QTest::newRow("five") << "04211" << false;
        QTest::newRow("letter") << "04a1" << false;
        // Has the right length but no digits; the form is four ASCII digits, with nothing trimmed.
        QTest::newRow("blank") << "    " << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("arabic-indic") << QString::fromUtf8("٠٤٢١") << false;
        QTest::newRow("fullwidth") << QString::fromUtf8("０４２１") << false;
        // In a regular expression $ also matches before a final newline, so a pattern ending in it
        // would accept this.
        QTest::newRow("trailing newline") << "0421\n" << false;
    }

    void transactionPin()
    {
        QFETCH(QString, pin);
        QFETCH(bool, valid);
        QCOMPARE(isValidTransactionPin(pin), valid);
    }

    void idempotencyKeys()
    {
        // anchoredPattern makes the expression cover the whole key, so a longer key fails too. The
        // 48 hex digits stand for 24 bytes.
        static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{48}")));
        QSet<QString> seen;
        bool sawLeadingZeroByte = false;
        for (int i = 0; i < 2000; ++i) {
            const QString key = newIdempotencyKey();
            QVERIFY2(form.match(key).hasMatch(), qPrintable(key));
            seen.insert(key);
            // Looks at the first digit of each byte. A byte below 16 must be written with its
            // leading zero, 0a and not a, or the key would come out short. With 48000 random
            // bytes, about one in sixteen starts with 0, so seeing none is practically impossible.
            for (int b = 0; b < 48; b += 2)
                sawLeadingZeroByte = sawLeadingZeroByte || key.at(b) == u'0';
        }
        // The set drops duplicates, so a full count means that no key came twice.
        QCOMPARE(seen.size(), 2000);
        QVERIFY(sawLeadingZeroByte);
    }

    void moneyValues_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QByteArray("1234.5") << 1234.5;
        QTest::newRow("integer") << QByteArray("20") << 20.0;
        QTest::newRow("plain text") << QByteArray(R"("1234.50")") << 1234.5;
        // Spaces are removed and the decimal comma is read as a point: " 1 234,50 " becomes
        // 1234.50.
        QTest::newRow("grouped with decimal comma") << QByteArray(R"(" 1 234,50 ")") << 1234.5;
        // The three bytes are U+202F in UTF-8. The literal is split so that the digits 234 are not
        // taken into the \xaf escape.
        QTest::newRow("narrow no-break space") << QByteArray("\"1\xe2\x80\xaf" "234,5\"") << 1234.5;
        // Unreadable values give 0.0, so a caller cannot tell them from a real zero by the result.
        QTest::newRow("not a number") << QByteArray(R"("abc")") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("boolean") << QByteArray("true") << 0.0;
        // A display amount is always finite.
        QTest::newRow("infinity text") << QByteArray(R"("inf")") << 0.0;
        QTest::newRow("negative infinity text") << QByteArray(R"("-Infinity")") << 0.0;
        QTest::newRow("NaN text") << QByteArray(R"("NaN")") << 0.0;
        // Valid JSON, but above the largest double of about 1.8e308, so it must become 0.0 and not
        // infinity.
        QTest::newRow("number beyond double") << QByteArray("1e400") << 0.0;
        QTest::newRow("text beyond double") << QByteArray(R"("1e400")") << 0.0;
    }

    void moneyValues()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        const OrderedJson parsed = json(value);
        // QCOMPARE allows a small relative difference between doubles, but an expected 0.0 has to
        // be met exactly.
        QCOMPARE(moneyToDouble(parsed), expected);
        QCOMPARE(moneyToDouble(parsed.toQJson()), expected);
        // QJsonObject::value returns Undefined for a key that is not there, so a missing amount
        // reads as zero.
        QCOMPARE(moneyToDouble(QJsonValue(QJsonValue::Undefined)), 0.0);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestIdentifiers)
#include "tst_identifiers.moc"
