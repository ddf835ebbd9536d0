// The finance pages' rules on exact texts: the fee rate both ways, the
// bank editor's checks and wire values, the bank status words and the
// reconciliation difference.

#include "operators/root/finance/root_finance_rules.h"

#include "support/ordered_json_metatype.h"

#include <QTest>

using namespace RootFinanceRules;

namespace {

// Makes a JSON number from its decimal text, as opposed to the rows built from a QString, which
// are JSON texts. The result is dereferenced unchecked, so the text must be a valid number.
OrderedJson numberOf(const char *text)
{
    return *OrderedJson::number(QString::fromLatin1(text));
}

} // namespace

// Each check is a table and a slot of the same name, which Qt Test runs once for each row. The
// functions under test take values and return values, so no service, session or World is needed
// here.
class TestRootFinanceRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The service's rate is a fraction and the text is a percentage. From 1 % up it has two
    // decimals, below that four: 0.015 gives 1.5 and reads 1.50, while 0.005 gives 0.5 and reads
    // 0.5000. A missing or unreadable value counts as zero and so takes the four-decimal form.
    void ratePercent_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("1.5 %") << numberOf("0.015") << "1.50";
        QTest::newRow("half") << numberOf("0.5") << "50.00";
        QTest::newRow("below one") << numberOf("0.005") << "0.5000";
        QTest::newRow("text") << OrderedJson(QStringLiteral("0.02")) << "2.00";
        QTest::newRow("absent") << OrderedJson() << "0.0000";
        QTest::newRow("1.25") << numberOf("0.0125") << "1.25";
        QTest::newRow("unreadable") << OrderedJson(QStringLiteral("abc")) << "0.0000";
        // Halves away from zero on the decimal digits, never on a double.
        QTest::newRow("half up at 2") << numberOf("0.012345") << "1.23";
        // 0.099995 is 9.9995 %, whose rounding at two decimals carries through every nine into a
        // new leading digit.
        QTest::newRow("half up carries") << numberOf("0.099995") << "10.00";
        // 0.0000005 is 0.00005 %, below one and so rounded at four decimals: the half goes up to
        // 0.0001 instead of vanishing.
        QTest::newRow("tiny half") << numberOf("0.0000005") << "0.0001";
        // The choice between two and four decimals goes by the size without the sign: -1.5 gets
        // two.
        QTest::newRow("negative") << numberOf("-0.015") << "-1.50";
    }
    void ratePercent()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, shown);
        QCOMPARE(ratePercentText(value), shown);
    }

    // The way back: a typed percentage is divided by 100 and written with exactly six decimals, so
    // 1,5 becomes 0.015000. Comma and point are both accepted and blanks around the number are
    // dropped.
    void rateDecimal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // "" = refused
        QTest::newRow("point") << "1.5" << "0.015000";
        QTest::newRow("comma") << "1,5" << "0.015000";
        QTest::newRow("quarter") << "0,25" << "0.002500";
        // There is no upper limit at 100 %: 150 goes out as 1.500000.
        QTest::newRow("150") << "150" << "1.500000";
        QTest::newRow("1,75") << "1,75" << "0.017500";
        QTest::newRow("blanks") << "  2  " << "0.020000";
        // Divided by 100 this is 0.0000005, a half at the sixth decimal, which rounds away from
        // zero to 0.000001.
        QTest::newRow("half away") << "0.00005" << "0.000001";
        // 0.123456789 is cut to six decimals by rounding, not by dropping digits: the 6 is
        // followed by 789 and becomes 7.
        QTest::newRow("long exact") << "12.3456789" << "0.123457";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("two commas") << "1,2,3" << "";
        // Scientific notation is refused, although many number parsers would read it as 100.
        QTest::newRow("exponent") << "1e2" << "";
    }
    void rateDecimal()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const std::optional<QString> fraction = rateDecimalForApi(typed);
        if (sent.isEmpty())
            QVERIFY2(!fraction, qPrintable(fraction.value_or(QString())));
        else
            QCOMPARE(fraction.value_or(QStringLiteral("<none>")), sent);
    }

    // An empty error means the value is accepted. The key selects the rule, so the same text may
    // pass for one field and fail for another.
    void bankFieldChecks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        const QString decimals2 = QStringLiteral("Saisissez un nombre positif ou nul, avec 2 décimales maximum.");
        const QString decimals4 = QStringLiteral("Saisissez un nombre positif ou nul, avec 4 décimales maximum.");
        QTest::newRow("name required") << "bank_name" << "  " << "Nom du partenaire requis.";
        QTest::newRow("tab in name") << "bank_name" << "Banque\tX" << "150 caractères maximum, sans retour à la ligne.";
        // One character over the limit of 150. A control character such as the tab above gets the
        // same message as a name that is too long.
        QTest::newRow("name too long") << "bank_name" << QString(151, u'a') << "150 caractères maximum, sans retour à la ligne.";
        QTest::newRow("country") << "country_code" << "C1" << "Saisissez un code pays de deux lettres, par exemple CD.";
        // Case is no ground for refusal in codes; for the BIC and the currency the upper case is
        // made later, when the wire value is built.
        QTest::newRow("country lower ok") << "country_code" << "cd" << "";
        QTest::newRow("currency") << "onboarding_fee_currency" << "EUR" << "Choisissez USD ou CDF.";
        QTest::newRow("currency lower ok") << "onboarding_fee_currency" << "usd" << "";
        QTest::newRow("fee 0,5") << "subscription_fee_monthly" << "0,5" << "";
        // An empty fee passes the check and goes out as 0, see the wire values below.
        QTest::newRow("fee empty") << "subscription_fee_monthly" << "" << "";
        QTest::newRow("fee 05") << "subscription_fee_monthly" << "05" << decimals2;
        QTest::newRow("fee .5") << "subscription_fee_monthly" << ".5" << decimals2;
        QTest::newRow("fee -1") << "subscription_fee_monthly" << "-1" << decimals2;
        // Fourteen digits before the point and four after it are accepted; the monthly fee allows
        // only two decimals, hence the two messages.
        QTest::newRow("onboarding 14+4") << "onboarding_fee_amount" << "12345678901234.1234" << "";
        QTest::newRow("onboarding 5 decimals") << "onboarding_fee_amount" << "1.12345" << decimals4;
        QTest::newRow("share 100") << "zorvane_revenue_share_pct" << "100" << "";
        QTest::newRow("share 100.5") << "zorvane_revenue_share_pct" << "100.5" << "Le pourcentage doit être compris entre 0 et 100.";
        QTest::newRow("share 1000") << "zorvane_revenue_share_pct" << "1000" << decimals2;
        // The form is checked before the range: 1000 has too many digits and gets the message on
        // the number, while 999 is well formed and fails only on the range of 0 to 100.
        QTest::newRow("share 999") << "zorvane_revenue_share_pct" << "999" << "Le pourcentage doit être compris entre 0 et 100.";
        QTest::newRow("bic 8") << "swift_bic" << "rawbcdki" << "";
        QTest::newRow("bic 11") << "swift_bic" << "RAWBCDKIXXX" << "";
        QTest::newRow("bic 9") << "swift_bic" << "RAWBCDKIX" << "Code SWIFT / BIC invalide (8 ou 11 caractères).";
        QTest::newRow("bic 10") << "swift_bic" << "RAWBCDKIXX" << "Code SWIFT / BIC invalide (8 ou 11 caractères).";
        QTest::newRow("email") << "contact_email" << "a@b" << "Adresse email invalide.";
        QTest::newRow("url ftp") << "website_url" << "ftp://x" << "Saisissez une URL complète HTTP ou HTTPS.";
        QTest::newRow("url no scheme") << "logo_url" << "www.rawbank.cd" << "Saisissez une URL complète HTTP ou HTTPS.";
        // The scheme is compared without regard to case.
        QTest::newRow("url HTTPS") << "api_base_url" << "HTTPS://api.rawbank.cd" << "";
        QTest::newRow("url empty") << "website_url" << "" << "";
    }
    void bankFieldChecks()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, error);
        QCOMPARE(bankFieldError(key, value), error);
    }

    // What leaves for the service once a value has passed its check: trimmed, the decimal comma
    // turned into a point, codes in upper case, and an empty fee as 0 rather than as an empty
    // text.
    void bankWire_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sent");
        QTest::newRow("fee comma") << "onboarding_fee_amount" << " 0,5 " << "0.5";
        QTest::newRow("fee empty") << "subscription_fee_monthly" << "" << "0";
        QTest::newRow("bic upper") << "swift_bic" << "rawbcdki" << "RAWBCDKI";
        QTest::newRow("currency upper") << "onboarding_fee_currency" << "cdf" << "CDF";
        QTest::newRow("text trimmed") << "legal_name" << "  Rawbank SA " << "Rawbank SA";
    }
    void bankWire()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, sent);
        QCOMPARE(bankFieldWire(key, value), sent);
    }

    // Takes the bank's record and one status word. The record matters for the word certified,
    // where a provisional configuration changes the label; a word the function does not know is
    // shown as it came.
    void statusWords_data()
    {
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::newRow("certified") << R"({"configuration_provisional":false})" << "certified" << "Certifiée";
        // is_active is 1 here and the label still says provisional configuration: the subscription
        // status decides, as the next row shows with no is_active at all.
        QTest::newRow("provisional pending")
            << R"({"configuration_provisional":true,"is_active":1,"subscription_status":"pending"})" << "certified"
            << "Configuration provisoire";
        QTest::newRow("provisional active")
            << R"({"configuration_provisional":true,"subscription_status":"active"})" << "certified" << "Activée provisoirement";
        QTest::newRow("suspended") << "{}" << "suspended" << "Suspendu";
        QTest::newRow("trial") << "{}" << "trial" << "Essai";
        QTest::newRow("other") << "{}" << "archived" << "archived";
    }
    void statusWords()
    {
        QFETCH(QString, bank);
        QFETCH(QString, word);
        QFETCH(QString, label);
        QCOMPARE(bankStatusLabel(*OrderedJson::parse(bank.toUtf8()), word), label);
    }

    // The text always carries a sign and two decimals, zero included. The zero flag is judged on
    // the value and not on that text; missing and unreadable values count as zero.
    void difference_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("zero");
        QTest::newRow("12.5") << numberOf("12.5") << "+12.50" << false;
        QTest::newRow("-3") << numberOf("-3") << "-3.00" << false;
        QTest::newRow("0") << numberOf("0") << "+0.00" << true;
        QTest::newRow("text 0.0000") << OrderedJson(QStringLiteral("0.0000")) << "+0.00" << true;
        // 0.001 rounds to +0.00 in the text but is still a difference, so the flag must stay false
        // or the page would show a gap as settled.
        QTest::newRow("tiny is not zero") << OrderedJson(QStringLiteral("0.001")) << "+0.00" << false;
        QTest::newRow("absent") << OrderedJson() << "+0.00" << true;
        QTest::newRow("letters") << OrderedJson(QStringLiteral("n/a")) << "+0.00" << true;
        QTest::newRow("-129.5") << OrderedJson(QStringLiteral("-129.5000")) << "-129.50" << false;
    }
    void difference()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, text);
        QFETCH(bool, zero);
        const Difference d = reconciliationDifference(value);
        QCOMPARE(d.text, text);
        QCOMPARE(d.zero, zero);
    }

    // Active means the boolean true, the number 1 or the text 1. The text true is not accepted,
    // and a missing value is inactive.
    void activeFlag_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<bool>("active");
        QTest::newRow("true") << OrderedJson(true) << true;
        QTest::newRow("1") << numberOf("1") << true;
        QTest::newRow("text 1") << OrderedJson(QStringLiteral("1")) << true;
        QTest::newRow("text true") << OrderedJson(QStringLiteral("true")) << false;
        QTest::newRow("0") << numberOf("0") << false;
        QTest::newRow("absent") << OrderedJson() << false;
    }
    void activeFlag()
    {
        QFETCH(OrderedJson, value);
        QFETCH(bool, active);
        QCOMPARE(isActive(value), active);
    }
};

// No window system is needed: the guiless form starts a core application only.
QTEST_GUILESS_MAIN(TestRootFinanceRules)
#include "tst_root_finance_rules.moc"
