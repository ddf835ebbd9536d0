// The rules the structure screens share: status labels, which records are
// agencies, whether they may serve customers, money texts and the exact
// decimal figures behind the capital and fee rules.

#include "professional/structures/structure_rules.h"

#include <QJsonDocument>
#include <QTest>

using namespace StructureRules;

namespace {

// Text that does not parse gives a default OrderedJson through value_or instead of stopping the
// test, so a typing error in a literal shows up in the comparison that follows. The row-driven
// tests below call value() directly, because their literals are required to parse.
OrderedJson json(const char *text)
{
    return OrderedJson::parse(QByteArray(text)).value_or(OrderedJson());
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row. The
// name and type given to QFETCH have to match an addColumn in that _data slot, so a renamed column
// must be changed in both places.
class TestStructureRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("active") << "active" << "Active";
        QTest::newRow("approval") << "pending_approval" << "En validation Root";
        QTest::newRow("deposit") << "pending_deposit" << "Dépôt attendu";
        QTest::newRow("suspended") << "suspended" << "Suspendue";
        QTest::newRow("closed") << "closed" << "Fermée";
        // A status without a label of its own comes back unchanged, so a new word from the service
        // is still shown. The empty text is the exception and gets "Statut inconnu".
        QTest::newRow("other word") << "rejected" << "rejected";
        QTest::newRow("empty") << "" << "Statut inconnu";
    }
    void labels()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QCOMPARE(statusLabel(status), label);
    }

    // The three answers are checked side by side because they do not follow from one another: the
    // plain cabine is not listed as an agency, yet it operates and needs no finalization.
    void records_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("operates");
        QTest::addColumn<bool>("finalization");
        QTest::newRow("agency pending") << QByteArray(R"({"agency_type":"agency","status":"pending_approval"})") << true << false << true;
        // The type is compared after trimming and without regard to case, and the French spelling
        // counts as an agency too.
        QTest::newRow("agence active") << QByteArray(R"({"agency_type":" Agence ","status":"active"})") << true << true << false;
        // With no status in the record, operating is refused and finalization is asked for; a
        // missing status is not read as active.
        QTest::newRow("structure_type international") << QByteArray(R"({"structure_type":"international"})") << true << false << true;
        // A cabine becomes visible once its international flag says yes, and the text "oui" is one
        // of the accepted ways to say it.
        QTest::newRow("cabine flagged oui") << QByteArray(R"({"agency_type":"cabine","is_international_enabled":"oui"})") << true << false << true;
        QTest::newRow("cabine") << QByteArray(R"({"agency_type":"cabine","status":"active"})") << false << true << false;
        // An explicit refusal inside requirements wins over the active status. The number 0 turns
        // operates from true to false and also brings finalization back.
        QTest::newRow("active refused in requirements")
            << QByteArray(R"({"agency_type":"agency","status":"active","requirements":{"can_operate_clients":0}})") << true << false << true;
        // The permission may also sit on the record itself, and the text "1" means yes. It opens
        // operation despite the pending status, while finalization still stands because of that
        // status.
        QTest::newRow("pending allowed by record")
            << QByteArray(R"({"agency_type":"agency","status":"pending_approval","can_operate_clients":"1"})") << true << true << true;
        // A non-empty missing list asks for finalization without taking away the right to operate,
        // so an active agency can give true for both.
        QTest::newRow("active with missing")
            << QByteArray(R"({"agency_type":"agency","status":"active","requirements":{"missing":["Adresse"]}})") << true << true << true;
        // Requirements of another type than a map are ignored, and the result is that of a plain
        // active agency.
        QTest::newRow("requirements not a map")
            << QByteArray(R"({"agency_type":"agency","status":"active","requirements":"ok"})") << true << true << false;
        // Unlike "1" and "oui" in the rows above, the text "true" does not grant the permission.
        // Were it read as yes, operates would be true here.
        QTest::newRow("flag text true is not yes")
            << QByteArray(R"({"agency_type":"agency","status":"pending_deposit","requirements":{"can_operate_clients":"true"}})") << true << false << true;
    }
    void records()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, visible);
        QFETCH(bool, operates);
        QFETCH(bool, finalization);
        const OrderedJson r = OrderedJson::parse(record).value();
        QCOMPARE(isVisibleAgency(r), visible);
        QCOMPARE(canOperate(r), operates);
        QCOMPARE(needsFinalization(r), finalization);
    }

    void money_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("cdf") << "cdf" << "1500" << "1 500,00 CDF";
        QTest::newRow("usd") << "usd" << "25.5" << "25,50 USD";
        // Exactly half a cent goes up: 0.125 gives 0,13, where rounding half to even would give
        // 0,12.
        QTest::newRow("usd rounding half up") << "USD" << "0.125" << "0,13 USD";
        // Francs are rounded to the whole unit and still shown with two decimals, so 1499.5
        // becomes 1 500,00 and not 1 499,50.
        QTest::newRow("cdf rounding") << "CDF" << "1499.5" << "1 500,00 CDF";
        // The amount has 21 significant digits, more than a double can hold, and its count of
        // micros, about 1.2e23, is past the range of a 64-bit integer. It comes out digit for
        // digit only if the whole path stays in wide integers.
        QTest::newRow("long exact") << "USD" << "123456789012345678.994" << "123 456 789 012 345 678,99 USD";
        // As a double, 1.005 lies slightly below its written value and would round to 1,00. Read
        // as 1005000 micros it is a true half and rounds to 1,01.
        QTest::newRow("binary trap") << "USD" << "1.005" << "1,01 USD";
    }
    void money()
    {
        QFETCH(QString, currency);
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(formatMoney(currency, exactOf(amount).value()), text);
    }

    // The comparison that enables a money button is exact: a balance equal
    // to the remaining capital is enough, one micro less is not.
    void exactComparison()
    {
        // In micros this is 500000000 - 120100000 = 379900000, which exactText writes as 379.9
        // without trailing zeros. The second comparison below sets 379899999 against it and must
        // fail.
        const Exact remaining{exactOf(u"500.0000")->micros - exactOf(u"120.1")->micros};
        QCOMPARE(exactText(remaining), QStringLiteral("379.9"));
        QVERIFY(*exactOf(u"379.9") >= remaining);
        QVERIFY(!(*exactOf(u"379.899999") >= remaining));
        // A null pointer, as for a field the record lacks, counts as an amount of zero here.
        QCOMPARE(amountOf(nullptr).micros, __int128(0));
        const OrderedJson number = json("0.30000000000000004");
        QCOMPARE(exactText(*exactOf(&number)), QStringLiteral("0.3")); // a JSON number is held to six decimals
        // Seven decimals would need 123456.7 micros, so the text is refused and not rounded,
        // unlike the JSON number above.
        QVERIFY(!exactOf(u"0.1234567")); // a typed or sent text is exact or nothing
        // Exponent notation is valid JSON for a number, so it has to be read as well: 1e3 is
        // 1000000000 micros and is written back as 1000.
        const OrderedJson exponent = json("1e3");
        QCOMPARE(exactText(*exactOf(&exponent)), QStringLiteral("1000"));
    }

    // An accepted amount is returned exactly as sent, trailing zeros included; anything refused
    // becomes a dash. Four decimals pass and five do not, and a negative amount is refused.
    void activationAmounts_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zero");
        QTest::newRow("exact text") << QByteArray(R"("150.0000")") << "150.0000" << false;
        QTest::newRow("zero") << QByteArray(R"("0.0000")") << "0.0000" << true;
        QTest::newRow("number is not the service's text") << QByteArray("150") << "—" << false;
        QTest::newRow("five decimals") << QByteArray(R"("1.23456")") << "—" << false;
        QTest::newRow("negative") << QByteArray(R"("-1")") << "—" << false;
    }
    void activationAmounts()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, text);
        QFETCH(bool, zero);
        const OrderedJson v = OrderedJson::parse(value).value();
        QCOMPARE(activationAmount(&v), text);
        // The zero test reads the displayed text, so the dash must not count as zero: otherwise an
        // unreadable amount would look like an activation that costs nothing.
        QCOMPARE(isZeroAmountText(activationAmount(&v)), zero);
    }

    // Dividing by 100 moves the point two places, so a percent with four decimals needs six in the
    // fraction: 1.2345 gives 0.012345. The last row is the smallest step, 0.0001 percent, which
    // fewer decimals would turn into zero.
    void fees_data()
    {
        QTest::addColumn<QString>("percent");
        QTest::addColumn<QString>("fraction");
        QTest::newRow("2.5") << "2.5000" << "0.025000";
        QTest::newRow("100") << "100.0000" << "1.000000";
        QTest::newRow("four decimals") << "1.2345" << "0.012345";
        QTest::newRow("0.0001") << "0.0001" << "0.000001";
    }
    void fees()
    {
        QFETCH(QString, percent);
        QFETCH(QString, fraction);
        QCOMPARE(percentFraction(percent), fraction);
    }

    // Rates arrive in two forms: 0.025 is a fraction and becomes 2.50, while the text "2.5" is
    // already a percent and stays as it is. The number 1 is the case to watch, as it means 100
    // percent and not 1. Results are compared as text with two decimals, so binary noise in the
    // double does not matter.
    void figures()
    {
        const OrderedJson fraction = json("0.025");
        const OrderedJson percent = json(R"("2.5")");
        const OrderedJson whole = json("1");
        QCOMPARE(QString::number(asPercent(&fraction), 'f', 2), QStringLiteral("2.50"));
        QCOMPARE(QString::number(asPercent(&percent), 'f', 2), QStringLiteral("2.50"));
        QCOMPARE(QString::number(asPercent(&whole), 'f', 2), QStringLiteral("100.00"));
    }

    // The name is sought in order: first and last name, email, user id, then the word "Agent". An
    // empty text is passed over like a missing field, and a first name alone brings no trailing
    // space.
    void staffNames_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("name");
        QTest::newRow("first only") << QByteArray(R"({"first_name":"Amani"})") << "Amani";
        QTest::newRow("both") << QByteArray(R"({"first_name":"Amani","last_name":"Mukendi"})") << "Amani Mukendi";
        QTest::newRow("email") << QByteArray(R"({"first_name":"","email":"a@b.cd","user_id":"u-1"})") << "a@b.cd";
        QTest::newRow("empty email, user id") << QByteArray(R"({"email":"","user_id":"u-1"})") << "u-1";
        QTest::newRow("nothing") << QByteArray("{}") << "Agent";
    }
    void staffNames()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, name);
        QCOMPARE(staffName(OrderedJson::parse(row).value()), name);
    }

    // The reference is the first usable value among the QR payload, the registration number and
    // the agency id. None of these records carries a bank account, so the same waiting text is
    // expected in each row.
    void bankInstructions_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("reference");
        QTest::newRow("qr payload") << QByteArray(R"({"qr_code_payload":"ZRV-QR-9","registration_number":"RC-1","agency_id":"a-1"})")
                                    << "Compte en cours de creation" << "ZRV-QR-9";
        // The QR payload holds spaces alone, so it counts as absent after trimming and the
        // registration number takes over, itself trimmed to RC-1.
        QTest::newRow("blank qr, registration")
            << QByteArray(R"({"qr_code_payload":"  ","registration_number":" RC-1 ","agency_id":"a-1"})")
            << "Compte en cours de creation" << "RC-1";
        QTest::newRow("id only") << QByteArray(R"({"qr_code_payload":null,"agency_id":"a-1"})") << "Compte en cours de creation"
                                 << "a-1";
        QTest::newRow("nothing") << QByteArray("{}") << "Compte en cours de creation" << QString();
    }
    void bankInstructions()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, account);
        QFETCH(QString, reference);
        const QVariantMap shown = bankInstructionsOf(OrderedJson::parse(record).value());
        // The instructions are shown even for the empty record, whose reference is an empty text.
        QVERIFY(shown.value(QStringLiteral("visible")).toBool());
        QCOMPARE(shown.value(QStringLiteral("account")).toString(), account);
        QCOMPARE(shown.value(QStringLiteral("reference")).toString(), reference);
    }

    // Codes are trimmed and put in capitals, the three-letter COD is brought to CD, and an empty
    // code falls back to CD.
    void countries()
    {
        QCOMPARE(countryCodeValue(QStringLiteral("cd ")), QStringLiteral("CD"));
        QCOMPARE(countryCodeValue(QStringLiteral("COD")), QStringLiteral("CD"));
        QCOMPARE(countryCodeValue(QString()), QStringLiteral("CD"));
        QCOMPARE(countryCodeValue(QStringLiteral("fr")), QStringLiteral("FR"));
    }
};

// The .moc include has to stay below the class: a Q_OBJECT class defined in a .cpp file gets its
// meta-object code from there, and the test would not link without it.
QTEST_MAIN(TestStructureRules)
#include "tst_structure_rules.moc"
