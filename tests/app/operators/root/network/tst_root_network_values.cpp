// The readings every network screen relies on, by tables of cases: a flag
// only for true, 1 or "1"; whole numbers leniently; the route's type and
// tab; status vocabularies; the amounts of a structure; the registry's
// normalised search; and the strict typed value of an agency rule, which
// must never send a refused text nor a decimal through binary floating
// point.

#include "operators/root/network/root_network_values.h"

#include <QTest>

using namespace RootNetworkValues;

namespace {

// Takes the parse result without testing it, so the literal handed in has to be valid JSON.
OrderedJson parsed(const char *json)
{
    return *OrderedJson::parse(QByteArray(json));
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named with _data fills the table for the
// slot of the same name. QFETCH finds a column by its name and type, so both must match what
// addColumn declared.
class TestRootNetworkValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows hold raw JSON text rather than C++ values, so that true, 1 and "1" reach the reader
    // as three different JSON types.
    void flags_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("true") << QByteArray("true") << true;
        QTest::newRow("one") << QByteArray("1") << true;
        // Numbers count by value, not by spelling: 1.0 is 1 and sets the flag, while 2 does not.
        QTest::newRow("one point zero") << QByteArray("1.0") << true;
        QTest::newRow("text one") << QByteArray("\"1\"") << true;
        // "1" is the one text that sets a flag. The word "true" in quotes does not, which is why
        // registrySearch() expects an "is_active" of "true" to read as closed.
        QTest::newRow("text true") << QByteArray("\"true\"") << false;
        QTest::newRow("false") << QByteArray("false") << false;
        QTest::newRow("two") << QByteArray("2") << false;
        QTest::newRow("null") << QByteArray("null") << false;
        QTest::newRow("list") << QByteArray("[1]") << false;
    }
    void flags()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QCOMPARE(flag(*OrderedJson::parse(json)), expected);
    }

    // Zero is both a real value and the fallback for null, a boolean, unreadable text or a number
    // out of range, so a caller cannot tell a stored 0 from a value that was not readable.
    void integers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("integer") << QByteArray("42") << qint64(42);
        // The fraction is dropped towards zero: -3.9 gives -3, where rounding down or to the
        // nearest would give -4.
        QTest::newRow("truncated") << QByteArray("-3.9") << qint64(-3);
        QTest::newRow("text") << QByteArray("\" 17 \"") << qint64(17);
        // Text is held to a stricter rule than a number: blanks around it are accepted, but a
        // decimal in quotes gives 0, not the truncated 3.
        QTest::newRow("text decimal") << QByteArray("\"3.5\"") << qint64(0);
        QTest::newRow("text x") << QByteArray("\"x\"") << qint64(0);
        QTest::newRow("null") << QByteArray("null") << qint64(0);
        QTest::newRow("bool") << QByteArray("true") << qint64(0);
        // 1e300 is far above the largest qint64, about 9.2e18. Converting such a double directly
        // is undefined in C++, so the range has to be tested before the conversion.
        QTest::newRow("huge") << QByteArray("1e300") << qint64(0);
    }
    void integers()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        QCOMPARE(integer(*OrderedJson::parse(json)), expected);
    }

    void routeValues()
    {
        // The route's text is trimmed and its case ignored, and the French singular and plural
        // both lead to the type "agency".
        QCOMPARE(initialStructureType(QStringLiteral(" Agences ")), QStringLiteral("agency"));
        QCOMPARE(initialStructureType(QStringLiteral("AGENCE")), QStringLiteral("agency"));
        QCOMPARE(initialStructureType(QStringLiteral("cabine")), QStringLiteral("cabine"));
        // The plural is understood for agencies only; "cabines" is an unknown type and, like an
        // empty route, shows every structure.
        QCOMPARE(initialStructureType(QStringLiteral("cabines")), QStringLiteral("all"));
        QCOMPARE(initialStructureType(QString()), QStringLiteral("all"));
        // The numbers are tab positions, in the order the registry screen uses: 0 banks, 1
        // agencies, 2 commerces, 3 institutions. An unknown or missing name opens tab 0.
        QCOMPARE(initialEntityTab(QStringLiteral("Organisations ")), 2);
        QCOMPARE(initialEntityTab(QStringLiteral("public-institutions")), 3);
        QCOMPARE(initialEntityTab(QStringLiteral("agencies")), 1);
        QCOMPARE(initialEntityTab(QStringLiteral("banques")), 0);
        QCOMPARE(initialEntityTab(QString()), 0);
    }

    void structureVocabulary_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tone");
        // Qt Test reads plain literals streamed into a row as UTF-8 and stores them as QString,
        // which fits the QString columns and keeps the accents of the labels.
        QTest::newRow("active") << "active" << "Active" << "success";
        QTest::newRow("suspended") << "suspended" << "Suspendue" << "danger";
        QTest::newRow("closed") << "closed" << "Fermée" << "danger";
        QTest::newRow("pending") << "pending" << "À valider" << "warning";
        QTest::newRow("pending_approval") << "pending_approval" << "À valider" << "warning";
        // A status outside the vocabulary is still shown, in capitals and with the warning tone,
        // rather than left blank.
        QTest::newRow("other") << "rejected" << "REJECTED" << "warning";
    }
    void structureVocabulary()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, tone);
        QCOMPARE(structureStatusLabel(status), label);
        QCOMPARE(structureStatusTone(status), tone);
    }

    void structureLines()
    {
        // A record without a status reads as waiting for its deposit, never as active.
        QCOMPARE(structureStatus(parsed("{}")), QStringLiteral("pending_deposit"));
        // The first text that is not blank wins, in the order name, email: the name of two spaces
        // is skipped, the email is trimmed, and the phone is not reached.
        QCOMPARE(ownerLine(parsed(R"({"owner_name":"  ","owner_email":" a@b.cd ","owner_phone":"+243"})")), QStringLiteral("a@b.cd"));
        QCOMPARE(ownerLine(parsed(R"({"owner_name":"","owner_email":""})")), QStringLiteral("Propriétaire non renseigné"));
        // Blank parts are left out before joining, so no stray comma appears; with no part left
        // the line is empty.
        QCOMPARE(placeLine(parsed(R"({"city":" ","province":"Kinshasa","country_code":"CD"})")), QStringLiteral("Kinshasa, CD"));
        QCOMPARE(placeLine(parsed(R"({"city":"","province":" "})")), QString());
        QVERIFY(!isAgency(parsed("{}")));
    }

    // The keys "v" and "c" belong to this table alone: amounts() takes the two values out and
    // hands them to amountText().
    void amounts_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("expected");
        // A whole amount loses its decimals, 1500.0 giving 1500, while any other gets exactly two:
        // 12.5 becomes 12.50 and 1500.456 becomes 1500.46.
        QTest::newRow("whole number") << QByteArray(R"({"v":1500.0,"c":"USD"})") << "1500 USD";
        QTest::newRow("rounded") << QByteArray(R"({"v":1500.456,"c":"USD"})") << "1500.46 USD";
        QTest::newRow("text") << QByteArray(R"({"v":"12.5","c":" CDF "})") << "12.50 CDF";
        QTest::newRow("not a number") << QByteArray(R"({"v":"abc","c":"USD"})") << "0 USD";
        QTest::newRow("no currency") << QByteArray(R"({"v":1500})") << "1500";
        QTest::newRow("nan text") << QByteArray(R"({"v":"NaN","c":"USD"})") << "0 USD";
    }
    void amounts()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, expected);
        const OrderedJson r = *OrderedJson::parse(record);
        QCOMPARE(amountText(r.value(u"v"), r.value(u"c")), expected);
    }

    void registrySearch()
    {
        const OrderedJson entry = parsed(R"({"name":"État civil","city":"Kinshasa","merchant_id":7,"owner_email":"Œuvre@x.cd"})");
        const QString text = entitySearchText(entry);
        // The entry and the typed words go through the same folding of case and accents, so "etat"
        // finds "État". Each word is looked for separately, whatever their order.
        for (const QString &term : searchTerms(QStringLiteral("  etat   CIVIL ")))
            QVERIFY2(text.contains(term), qPrintable(term));
        QCOMPARE(searchTerms(QStringLiteral("  etat   CIVIL ")), QStringList({QStringLiteral("etat"), QStringLiteral("civil")}));
        QVERIFY(text.contains(QStringLiteral("oeuvre@x.cd")));
        // The blanks on both sides show that the numeric id stands as a word of its own in the
        // search text, not glued to its neighbours.
        QVERIFY(text.contains(QStringLiteral(" 7 ")));
        QVERIFY(searchTerms(QStringLiteral("   ")).isEmpty());
        // On tab 0 the status comes from "is_active" through the strict flag; on tab 1 it comes
        // from the record, and a missing one counts as pending.
        QCOMPARE(entityFilterStatus(0, parsed(R"({"is_active":"1"})")), QStringLiteral("active"));
        QCOMPARE(entityFilterStatus(0, parsed(R"({"is_active":"true"})")), QStringLiteral("closed"));
        QCOMPARE(entityFilterStatus(1, parsed("{}")), QStringLiteral("pending"));
        QCOMPARE(entityCategory(2, parsed(R"({"organization_type":"ecole","subtype":"x"})")), QStringLiteral("ecole"));
        // The label depends on the tab as well as the code: "certified" has a French label on tab
        // 0, while on tab 2 it is unknown and is only capitalised.
        QCOMPARE(categoryLabel(0, QStringLiteral("certified")), QStringLiteral("Certifiées"));
        QCOMPARE(categoryLabel(2, QStringLiteral("certified")), QStringLiteral("Certified"));
        QCOMPARE(categoryLabel(2, QStringLiteral("public_institution")), QStringLiteral("Institution publique"));
        QCOMPARE(categoryLabel(2, QStringLiteral("primary_school")), QStringLiteral("École primaire"));
        QCOMPARE(reviewEntityId(parsed(R"({"organization_id":"o1","entity_id":"e1"})")), QStringLiteral("o1"));
        // The same code reads differently by context: "closed" is a rejection in a note's outcome
        // and a closure in the registry.
        QCOMPARE(noteStatusLabel(QStringLiteral("closed")), QStringLiteral("Rejeté"));
        QCOMPARE(entityStatusLabel(QStringLiteral("closed")), QStringLiteral("Fermé"));
    }

    void ruleValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        // An empty array can stand for a refusal because no accepted value serialises to nothing:
        // even an empty text is sent as two quotes.
        QTest::addColumn<QByteArray>("wire"); // empty: refused
        QTest::newRow("decimal comma") << "decimal" << "12,5" << QByteArray("12.5");
        QTest::newRow("decimal exact digits") << "decimal" << "0.30000000000000004" << QByteArray("0.30000000000000004");
        // A double keeps about 17 significant digits, and near this size neighbouring doubles are
        // 16 apart, so passing through one would lose the .25 and alter the last digits.
        QTest::newRow("decimal long") << "decimal" << "123456789012345678.25" << QByteArray("123456789012345678.25");
        QTest::newRow("decimal negative") << "decimal" << " -5 " << QByteArray("-5");
        // JSON allows no leading zeros, so 007.50 is sent as 7.50; the final zero is kept as
        // typed.
        QTest::newRow("decimal leading zeros") << "decimal" << "007.50" << QByteArray("7.50");
        QTest::newRow("decimal point only") << "decimal" << "." << QByteArray();
        QTest::newRow("decimal NaN") << "decimal" << "NaN" << QByteArray();
        QTest::newRow("decimal Infinity") << "decimal" << "Infinity" << QByteArray();
        QTest::newRow("decimal overflow") << "decimal" << "1e999" << QByteArray();
        QTest::newRow("decimal empty") << "decimal" << "" << QByteArray();
        QTest::newRow("decimal two commas") << "decimal" << "1,2,3" << QByteArray();
        QTest::newRow("no type reads as decimal") << "" << "3" << QByteArray("3");
        QTest::newRow("integer") << "integer" << "-5" << QByteArray("-5");
        // An integer must be written as plain digits with an optional sign: 1e3 and 12.0 are
        // refused although their values are whole.
        QTest::newRow("integer exponent") << "integer" << "1e3" << QByteArray();
        QTest::newRow("integer fraction") << "integer" << "12.0" << QByteArray();
        QTest::newRow("integer overflow") << "integer" << "99999999999999999999" << QByteArray();
        QTest::newRow("boolean one") << "boolean" << "1" << QByteArray("true");
        QTest::newRow("boolean TRUE") << "boolean" << "TRUE" << QByteArray("true");
        // A boolean is not refused: "1" and "true" in any case give true, and a text such as "yes"
        // gives false.
        QTest::newRow("boolean other") << "boolean" << "yes" << QByteArray("false");
        QTest::newRow("text trimmed") << "string" << "  +243 81 " << QByteArray("\"+243 81\"");
        QTest::newRow("text empty") << "string" << "  " << QByteArray("\"\"");
    }
    void ruleValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QByteArray, wire);
        const RuleValue value = ruleValue(type, typed);
        // A refusal leaves the value empty and explains itself in error. An empty type gets the
        // decimal message, since it is read as a decimal.
        if (wire.isEmpty()) {
            QVERIFY(!value.value);
            QCOMPARE(value.error, type == u"integer" ? QStringLiteral("Saisissez un nombre entier valide.")
                                                     : QStringLiteral("Saisissez un nombre décimal valide."));
        } else {
            QVERIFY2(value.value, qPrintable(value.error));
            QCOMPARE(value.value->serialize(), wire);
        }
    }

    void ruleIdentity()
    {
        QCOMPARE(ruleId(parsed(R"({"rule_id":12})")), std::optional<qint64>(12));
        QCOMPARE(ruleId(parsed(R"({"rule_id":"12"})")), std::optional<qint64>(12));
        // Unlike integer(), which falls back to 0, an unreadable or missing id gives no value at
        // all, so it cannot be mistaken for rule 0.
        QCOMPARE(ruleId(parsed(R"({"rule_id":"r-12"})")), std::nullopt);
        QCOMPARE(ruleId(parsed("{}")), std::nullopt);
        QCOMPARE(initialRuleText(parsed(R"({"value_type":"boolean","value_boolean":"1"})")), QStringLiteral("true"));
        // A rule without a stored value starts from the zero of its type, "0" or "0.0"; without a
        // type it is treated as a decimal.
        QCOMPARE(initialRuleText(parsed(R"({"value_type":"integer"})")), QStringLiteral("0"));
        QCOMPARE(initialRuleText(parsed(R"({"value_decimal":2.5})")), QStringLiteral("2.5"));
        QCOMPARE(initialRuleText(parsed(R"({"value_type":"decimal"})")), QStringLiteral("0.0"));
    }
};

QTEST_GUILESS_MAIN(TestRootNetworkValues)
#include "tst_root_network_values.moc"
