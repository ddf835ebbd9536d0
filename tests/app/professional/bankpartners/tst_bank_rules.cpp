// The tolerant readers of the bank answers: amounts read leniently or
// strictly, exact sums per currency, and the status words of tickets and
// virtual accounts.

#include "professional/bankpartners/bank_rules.h"

#include <QTest>

namespace {

// A literal that does not parse becomes a default-constructed OrderedJson instead of stopping the
// run, so a typo in a row shows up as an unexpected reading in the comparisons.
OrderedJson parsed(const char *json)
{
    return OrderedJson::parse(QByteArray(json)).value_or(OrderedJson());
}

} // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once per
// row. The readers are called directly on parsed JSON, with no service or session, so a failing
// row points at one rule.
class TestBankRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void amounts_data()
    {
        // Quotes inside a row's text make the amount a JSON string; without them it is a JSON
        // number. Column names and types must match the QFETCH calls in amounts().
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("lenient");
        QTest::addColumn<QString>("whole");
        QTest::addColumn<QString>("strict");
        QTest::newRow("number") << "7" << "7.00" << "7" << "7.00";
        QTest::newRow("decimal text") << "\"12.5\"" << "12.50" << "12" << "12.50";
        // The strict reader refuses a decimal comma outright: it gives 0.00, not 12.00 cut at the
        // comma.
        QTest::newRow("comma text") << "\"12,50\"" << "12.50" << "12" << "0.00";
        // The lenient reader drops the grouping space before it takes the comma as the decimal
        // point, so "1 250,5" is 1250.50 and not 1.00.
        QTest::newRow("grouped comma") << "\"1 250,5\"" << "1250.50" << "1250" << "0.00";
        QTest::newRow("whole comma") << "\"12,0\"" << "12.00" << "12" << "0.00";
        QTest::newRow("unreadable") << "\"x\"" << "0.00" << "0" << "0.00";
        QTest::newRow("null") << "null" << "0.00" << "0" << "0.00";
        QTest::newRow("bool") << "true" << "0.00" << "0" << "0.00";
        QTest::newRow("exponent") << "1e3" << "1000.00" << "1000" << "1000.00";
        // Money rounds while the whole number cuts towards zero: -3.456 gives -3.46 but -3, where
        // rounding down would give -4.
        QTest::newRow("negative") << "\"-3.456\"" << "-3.46" << "-3" << "-3.46";
        // 0.125 has an exact binary form, so this is a true tie: rounding half to even would give
        // 0.12.
        QTest::newRow("half up") << "0.125" << "0.13" << "0" << "0.13";
        // Ninety billion does not fit in 32 bits, so the whole number must be carried in something
        // wider.
        QTest::newRow("big cdf") << "\"90000000000.10\"" << "90000000000.10" << "90000000000" << "90000000000.10";
        // Spaces around the digits are accepted by the strict reader, unlike the comma in the rows
        // above.
        QTest::newRow("strict trims") << "\" 15 \"" << "15.00" << "15" << "15.00";
    }
    void amounts()
    {
        QFETCH(QString, json);
        QFETCH(QString, lenient);
        QFETCH(QString, whole);
        QFETCH(QString, strict);
        const OrderedJson value = parsed(json.toUtf8().constData());
        QCOMPARE(BankRules::money(value), lenient);
        QCOMPARE(BankRules::wholeNumber(value), whole);
        QCOMPARE(BankRules::strictMoney(value), strict);
    }

    // Sums stay exact and apart per currency, in the order of first
    // appearance; an amount that a real number would round is kept.
    void sums()
    {
        // With nothing added there is no currency to name, so the text is a bare 0.
        BankRules::CurrencySums none;
        QCOMPARE(none.lines(), QStringLiteral("0"));

        BankRules::CurrencySums sums;
        sums.add(QStringLiteral("CDF"), parsed("\"1 250,5\""));
        sums.add(QStringLiteral("USD"), parsed("0.1"));
        sums.add(QStringLiteral("USD"), parsed("0.2"));
        // An unreadable amount counts as zero: the CDF line stays at 1 250,50 and keeps its first
        // place.
        sums.add(QStringLiteral("CDF"), parsed("\"x\""));
        sums.add(QStringLiteral("Devise inconnue"), parsed("5"));
        // 0.1 + 0.2 + 0.005 is 0.305, a tie at the third decimal that is shown as 0,31.
        sums.add(QStringLiteral("USD"), parsed("\"0.005\""));
        QCOMPARE(sums.lines(), QStringLiteral("1 250,50 CDF\n0,31 USD\n5,00 Devise inconnue"));

        // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold. Ten times
        // 9007199254740993.01 must give 90071992547409930.10 to the cent.
        BankRules::CurrencySums large;
        for (int i = 0; i < 10; ++i)
            large.add(QStringLiteral("CDF"), parsed("\"9007199254740993.01\""));
        QCOMPARE(large.lines(), QStringLiteral("90 071 992 547 409 930,10 CDF"));
    }

    // A summary's totals are shown per currency, never dollars and francs
    // added together.
    void totalsPerCurrency_data()
    {
        QTest::addColumn<QByteArray>("summary");
        QTest::addColumn<QString>("shown");
        // The top-level 250080.00 is 80 dollars plus 250000 francs. When by_currency is present
        // its lines are shown and that mixed figure is left out.
        QTest::newRow("per currency") << QByteArray(R"({"total_deposits":"250080.00","currency":"USD","by_currency":[
            {"currency":"USD","total_deposits":"80.00"},{"currency":"CDF","total_deposits":"250000"}]})")
                                      << "80,00 USD\n250 000,00 CDF";
        QTest::newRow("summary's own currency") << QByteArray(R"({"total_deposits":"1500","currency":"CDF"})")
                                                << "1 500,00 CDF";
        QTest::newRow("dollars when unnamed") << QByteArray(R"({"total_deposits":12.5})") << "12,50 USD";
    }
    void totalsPerCurrency()
    {
        QFETCH(QByteArray, summary);
        QFETCH(QString, shown);
        QCOMPARE(BankRules::perCurrency(parsed(summary.constData()), u"total_deposits"), shown);
    }

    void statuses_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("completed") << "completed" << "success" << "TERMINE";
        QTest::newRow("paid") << "paid" << "success" << "TERMINE";
        QTest::newRow("rejected") << "rejected" << "danger" << "ANNULE";
        QTest::newRow("expired") << "expired" << "danger" << "EXPIRE";
        // Role and label are chosen separately: approved has a role of its own, yet its label is
        // just the status in capitals.
        QTest::newRow("approved") << "approved" << "warning" << "APPROVED";
        QTest::newRow("printed") << "printed" << "warning" << "IMPRIME";
        // A status without a rule gets the primary role and its own text in capitals, underscore
        // kept.
        QTest::newRow("other") << "on_hold" << "primary" << "ON_HOLD";
        QTest::newRow("empty") << "" << "primary" << "";
    }
    void statuses()
    {
        QFETCH(QString, status);
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(BankRules::statusRole(status), role);
        QCOMPARE(BankRules::historyStatusLabel(status), label);
    }

    void accounts_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("held");
        // A missing status reads as pending, and such an account still counts as held.
        QTest::newRow("no status") << R"({"bank_id":"b1"})" << "En attente" << "warning" << true;
        QTest::newRow("active capitals") << R"({"bank_id":"b1","status":"ACTIVE"})" << "Actif" << "success" << true;
        QTest::newRow("frozen") << R"({"bank_id":"b1","status":"frozen"})" << "Gele" << "warning" << true;
        // Among these rows for bank b1, closed is the status that frees the bank; a failed account
        // is still held.
        QTest::newRow("closed") << R"({"bank_id":"b1","status":"closed"})" << "Ferme" << "danger" << false;
        QTest::newRow("failed") << R"({"bank_id":"b1","status":"failed"})" << "Echoue" << "danger" << true;
        QTest::newRow("other word") << R"({"bank_id":"b1","status":"suspended"})" << "SUSPENDED" << "info" << true;
        // The number 1 does not match the b1 asked for in accounts(), so the account is not held
        // there although it is active.
        QTest::newRow("numeric id") << R"({"bank_id":1,"status":"active"})" << "Actif" << "success" << false;
    }
    void accounts()
    {
        QFETCH(QString, json);
        QFETCH(QString, label);
        QFETCH(QString, role);
        QFETCH(bool, held);
        const OrderedJson account = parsed(json.toUtf8().constData());
        // The status is read from the account once, and both the label and the role are derived
        // from that result, so a missing or capitalised status is settled before either is chosen.
        const QString status = BankRules::accountStatus(account);
        QCOMPARE(BankRules::accountStatusLabel(status), label);
        QCOMPARE(BankRules::accountStatusRole(status), role);
        QCOMPARE(BankRules::holdsAccountAt({account}, QStringLiteral("b1")), held);
        // A bank without id is never held, whatever the accounts say.
        QVERIFY(!BankRules::holdsAccountAt({parsed("{}")}, QString()));
    }

    void flags_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("loose");
        QTest::newRow("true") << "true" << true << true;
        QTest::newRow("one") << "1" << true << true;
        // Text does not pass the active flag, even "1" or "true"; the loose reader takes those and
        // yes or on in mixed case.
        QTest::newRow("text one") << "\"1\"" << false << true;
        QTest::newRow("Yes") << "\"Yes\"" << false << true;
        QTest::newRow("ON") << "\"ON\"" << false << true;
        QTest::newRow("text true") << "\"true\"" << false << true;
        // The loose reader matches a set of words, not any number other than zero, so "2" is
        // false.
        QTest::newRow("two") << "\"2\"" << false << false;
        QTest::newRow("no") << "\"no\"" << false << false;
        QTest::newRow("zero") << "0" << false << false;
        QTest::newRow("false") << "false" << false << false;
        QTest::newRow("null") << "null" << false << false;
    }
    void flags()
    {
        QFETCH(QString, json);
        QFETCH(bool, active);
        QFETCH(bool, loose);
        const OrderedJson value = parsed(json.toUtf8().constData());
        QCOMPARE(BankRules::isActiveFlag(value), active);
        QCOMPARE(BankRules::isLooseTrue(value), loose);
    }
};

// These readers need no window, so the guiless main runs the tests on a QCoreApplication without a
// display.
QTEST_GUILESS_MAIN(TestBankRules)
#include "tst_bank_rules.moc"
