// Typed amounts to exact texts, exact amounts in the French style, and the
// formatter of real-number amounts and dates.

#include "foundation/shell/display_labels.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/formatter.h"
#include "foundation/shell/money_input.h"
#include "foundation/shell/validators.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>
#include <QVariant>

#include <limits>
#include <stdexcept>

namespace {
// Marks an empty optional, so a refusal and an accepted text can share one QString column and a
// failed comparison still tells the two apart.
const QString nothing = QStringLiteral("<nothing>");

QString shown(const std::optional<QString> &value)
{
    return value.value_or(nothing);
}
} // namespace

// Qt Test runs each slot once per row of the slot with the same name plus _data, so the two must
// be renamed together. Inside, QFETCH looks a column up by name and type, which ties each fetched
// variable to its addColumn line. Literals streamed into QString columns are read as UTF-8. Each
// row calls its function afresh, so rows can be added or reordered freely, and nothing is carried
// from one slot to the next.
class TestShellMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The accepted rows come out with a point, no groups and four decimals, whatever was typed.
    // Comma and point both separate decimals on input, and the integer part may hold sixteen
    // digits. Anything else gives no value instead of a repaired one.
    void normalizesTypedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("expected");
        QTest::newRow("grouped, comma") << "1 234,5" << false << "1234.5000";
        QTest::newRow("leading zeros") << "0012" << false << "12.0000";
        QTest::newRow("point, four decimals") << "12.3456" << false << "12.3456";
        QTest::newRow("trimmed") << "  7,25 " << false << "7.2500";
        QTest::newRow("no-break space groups") << "1\u00a0234\u00a0567,89" << false << "1234567.8900";
        QTest::newRow("narrow no-break space groups") << "12\u202f345" << false << "12345.0000";
        // This value lies above 2^53, where a double no longer holds every integer: going through
        // one would give 10000000000000000. The row therefore fails if the conversion ever stops
        // working on the digits themselves.
        QTest::newRow("16 digits kept whole") << "9999999999999999" << false << "9999999999999999.0000";
        QTest::newRow("16 digits grouped") << "9 999 999 999 999 999,1234" << false << "9999999999999999.1234";
        // One digit past the limit, with and without groups: the count is of digits, so spaces
        // neither use it up nor get around it.
        QTest::newRow("17 digits") << "12345678901234567" << false << nothing;
        QTest::newRow("17 digits grouped") << "12 345 678 901 234 567" << false << nothing;
        QTest::newRow("point without decimals") << "12." << false << nothing;
        // Once groups are used, the first has one to three digits. Simply stripping the spaces
        // would wrongly turn this into 1234567.
        QTest::newRow("first group of four") << "1234 567" << false << nothing;
        QTest::newRow("five decimals") << "1,23456" << false << nothing;
        QTest::newRow("letters") << "12abc" << false << nothing;
        QTest::newRow("currency after") << "12 USD" << false << nothing;
        QTest::newRow("negative") << "-12" << false << nothing;
        // The point is only a decimal separator, never a group separator, so 1.234,5 holds two
        // decimal separators and is refused.
        QTest::newRow("two separators") << "1.234,5" << false << nothing;
        // These count as digits for QChar::isDigit, so the reading has to be limited to 0 to 9.
        QTest::newRow("Arabic-Indic digits") << "\u0661\u0662" << false << nothing;
        QTest::newRow("empty") << "" << false << nothing;
        // Zero is allowed here on purpose: a blank field must stay without a value and not turn
        // into 0.0000.
        QTest::newRow("blank") << "   " << true << nothing;
        QTest::newRow("zero refused") << "0" << false << nothing;
        QTest::newRow("zero with decimals refused") << "0,00" << false << nothing;
        // Same text as the refused zero above; only the flag differs.
        QTest::newRow("zero allowed") << "0" << true << "0.0000";
        QTest::newRow("zero with decimals allowed") << "0,00" << true << "0.0000";
        // The last of the four decimals is enough to make an amount non-zero, so the zero check
        // has to look at all of them.
        QTest::newRow("smallest amount") << "0,0001" << false << "0.0001";
    }

    void normalizesTypedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, allowZero);
        QFETCH(QString, expected);
        QCOMPARE(shown(normalizeMoneyInput(typed, allowZero)), expected);
    }

    // The double is compared with == here, which holds because 1234.5 and 0.0 have exact binary
    // forms. A new case such as 0.1 would depend on how the text is converted.
    void parsesTypedAmountsForComparisonOnly()
    {
        QCOMPARE(parseMoneyInput(QStringLiteral("1 234,5")), std::optional<double>(1234.5));
        // Without the second argument zero is refused, as in normalizeMoneyInput when its flag is
        // false.
        QVERIFY(!parseMoneyInput(QStringLiteral("0")));
        // An optional holding 0.0 differs from an empty one, so callers must test for a value and
        // not for a non-zero number.
        QCOMPARE(parseMoneyInput(QStringLiteral("0"), true), std::optional<double>(0.0));
        QVERIFY(!parseMoneyInput(QStringLiteral("abc"), true));
    }

    // Decimals beyond the allowed places pass only when they are zeros, and the result then has
    // exactly the allowed number: with two places 12,5000 gives 12.50, while 12,505 is refused and
    // not rounded.
    void keepsTheAllowedDecimals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("decimalPlaces");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two: 12,50") << "12,50" << 2 << "12.50";
        QTest::newRow("two: 12,505") << "12,505" << 2 << nothing;
        QTest::newRow("two: 12,5000") << "12,5000" << 2 << "12.50";
        QTest::newRow("two: 1 000") << "1 000" << 2 << "1000.00";
        QTest::newRow("none: 12") << "12" << 0 << "12";
        QTest::newRow("none: 12,5") << "12,5" << 0 << nothing;
        // With no decimal places the separator goes too: the result is 12, not "12.".
        QTest::newRow("none: 12,00") << "12,00" << 0 << "12";
        QTest::newRow("four: 1,2345") << "1,2345" << 4 << "1.2345";
        QTest::newRow("three: 1,2340") << "1,2340" << 3 << "1.234";
        QTest::newRow("one: 1,25") << "1,25" << 1 << nothing;
        // This function has no flag for zero, so zero is refused whatever the places.
        QTest::newRow("zero") << "0" << 2 << nothing;
        QTest::newRow("unreadable") << "12 abc" << 2 << nothing;
    }

    void keepsTheAllowedDecimals()
    {
        QFETCH(QString, typed);
        QFETCH(int, decimalPlaces);
        QFETCH(QString, expected);
        QCOMPARE(shown(financialAmountInput(typed, decimalPlaces)), expected);
    }

    // The places run from 0 to 4, both used in the rows above. A number outside that range is a
    // caller's mistake and throws, whereas a bad typed text only gives an empty optional.
    void refusesImpossibleDecimalPlaces()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, financialAmountInput(QStringLiteral("12"), 5));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, financialAmountInput(QStringLiteral("12"), -1));
    }

    // An empty expected text stands for a refusal here. Prices keep two decimals and at most
    // fourteen integer digits, a tighter limit than the sixteen of normalizeMoneyInput.
    void readsTicketPrices_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole") << "12" << "12.00";
        QTest::newRow("one decimal") << "12.5" << "12.50";
        QTest::newRow("comma") << "5,00" << "5.00";
        QTest::newRow("grouped with comma") << "1 234,5" << "1234.50";
        QTest::newRow("trailing zeros beyond cents") << "7.5000" << "7.50";
        QTest::newRow("smallest") << "0.01" << "0.01";
        QTest::newRow("fourteen digits") << "99999999999999.99" << "99999999999999.99";
        QTest::newRow("fifteen digits") << "100000000000000" << "";
        // Sixteen characters are typed but only two digits count, so leading zeros must go before
        // the length is checked.
        QTest::newRow("leading zeros do not count") << "0000000000000012" << "12.00";
        // The third decimal is a 5, so the price is refused; 7.5000 above passes because only
        // zeros follow the cents.
        QTest::newRow("three significant decimals") << "10.005" << "";
        QTest::newRow("exponent") << "1e3" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("zero cents") << "0.00" << "";
        QTest::newRow("negative") << "-1" << "";
        QTest::newRow("point only") << "12." << "";
        QTest::newRow("empty") << "" << "";
    }

    void readsTicketPrices()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        // The empty column is swapped for the marker, so a price returned as an empty text would
        // still fail a refusal row.
        QCOMPARE(shown(ticketPrice(typed)), expected.isEmpty() ? nothing : expected);
    }

    // At least two decimals are shown, and zeros after the second are dropped: 1234.5670 gives 1
    // 234,567. A value that can't be read becomes a dash, but the currency stays beside it.
    void showsExactAmounts_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1234.5") << "1234.5" << "1 234,50 USD";
        QTest::newRow("1234.5600") << "1234.5600" << "1 234,56 USD";
        QTest::newRow("1234.5678") << "1234.5678" << "1 234,5678 USD";
        QTest::newRow("1234.560") << "1234.560" << "1 234,56 USD";
        QTest::newRow("1234.5670") << "1234.5670" << "1 234,567 USD";
        QTest::newRow("0") << "0" << "0,00 USD";
        QTest::newRow("-0.1") << "-0.1" << "-0,10 USD";
        QTest::newRow("1000000") << "1000000" << "1 000 000,00 USD";
        QTest::newRow("100000") << "100000" << "100 000,00 USD";
        QTest::newRow("leading zeros") << "000123.4" << "123,40 USD";
        QTest::newRow("trimmed") << "  42  " << "42,00 USD";
        // Twenty-four digits fit neither a 64-bit integer nor a double, so grouping and padding
        // must be done on the text.
        QTest::newRow("beyond 64 bits") << "123456789012345678901234.5" << "123 456 789 012 345 678 901 234,50 USD";
        // The minus is dropped when every digit is zero, yet kept for -0.1, so the sign can only
        // be settled after the digits are known.
        QTest::newRow("negative zero") << "-0.0000" << "0,00 USD";
        QTest::newRow("letters") << "12abc" << "\u2014 USD";
        // The value to show is written with a point. The comma that typed amounts may use is
        // refused here, so field text must be normalized before it comes this way.
        QTest::newRow("comma separator") << "12,5" << "\u2014 USD";
        QTest::newRow("five decimals") << "1.23456" << "\u2014 USD";
        QTest::newRow("point only") << "12." << "\u2014 USD";
        QTest::newRow("exponent") << "1e5" << "\u2014 USD";
        QTest::newRow("plus sign") << "+5" << "\u2014 USD";
        QTest::newRow("empty") << "" << "\u2014 USD";
    }

    void showsExactAmounts()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(financialMoneyText(value, u"USD"), expected);
    }

    // Unlike money, a percentage has no minimum of decimals: 60.00 becomes 60 and 0.5000 becomes
    // 0,5. A no-break space keeps the sign on the number's line.
    void showsExactPercentages_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1.25") << "1.25" << "1,25\u00a0%";
        QTest::newRow("60.00") << "60.00" << "60\u00a0%";
        QTest::newRow("0.5000") << "0.5000" << "0,5\u00a0%";
        // Six decimals are shown in full, while financialMoneyText already refuses five, so the
        // two can't share one limit.
        QTest::newRow("never rounded") << "0.123456" << "0,123456\u00a0%";
        QTest::newRow("zero") << "0" << "0\u00a0%";
        QTest::newRow("negative zero") << "-0.00" << "0\u00a0%";
        QTest::newRow("negative") << "-2.50" << "-2,5\u00a0%";
        QTest::newRow("leading zeros") << "007" << "7\u00a0%";
        QTest::newRow("comma") << "1,25" << "\u2014\u00a0%";
        QTest::newRow("empty") << "" << "\u2014\u00a0%";
    }

    void showsExactPercentages()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(financialPercentText(value), expected);
    }

    void showsValuesOfOtherKindsByTheirText()
    {
        QCOMPARE(financialMoneyText(QVariant(), u"CDF"), QStringLiteral("\u2014 CDF"));
        QCOMPARE(financialMoneyText(QVariant(1500), u"CDF"), QStringLiteral("1 500,00 CDF"));
        QCOMPARE(financialMoneyText(QVariant(1234.5), u"CDF"), QStringLiteral("1 234,50 CDF"));
        // The double has to be written out in plain digits: an exponent in its text would end as
        // the dash, as 1e5 does in showsExactAmounts.
        QCOMPARE(financialMoneyText(QVariant(1e15), u"CDF"), QStringLiteral("1 000 000 000 000 000,00 CDF"));
        QCOMPARE(financialMoneyText(QVariant(QStringLiteral("20.25")), u"USD"), QStringLiteral("20,25 USD"));
        // A boolean must not slip through as the number 1; its text is not an amount, so the dash
        // is shown.
        QCOMPARE(financialMoneyText(QVariant(true), u"USD"), QStringLiteral("\u2014 USD"));
    }

    // A service message keeps its words; only an amount (or a range of two)
    // directly followed by a currency code takes the shared form.
    void rewritesAmountsOfServiceMessages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The first amount has no code of its own: the code after the second covers both, and so
        // both are rewritten.
        QTest::newRow("range") << "Montant hors des limites de la route (10.0000 à 1500.0000 USD)."
                               << "Montant hors des limites de la route (10,00 à 1 500,00 USD).";
        QTest::newRow("amount first") << "50.0000 USD envoyés à Bintou Kalala (CD)."
                                      << "50,00 USD envoyés à Bintou Kalala (CD).";
        QTest::newRow("amount last") << "Le montant compté doit être exactement 41.0000 USD."
                                     << "Le montant compté doit être exactement 41,00 USD.";
        QTest::newRow("two amounts, francs") << "Solde 1250000 CDF, frais 0.1500 USD"
                                             << "Solde 1 250 000,00 CDF, frais 0,15 USD";
        QTest::newRow("negative") << "Écart de -2.0000 USD" << "Écart de -2,00 USD";
        // From here down the messages must come back unchanged. In this one the number is followed
        // by a word that is no currency code.
        QTest::newRow("no currency") << "3 tickets sur 10.5 restants" << "3 tickets sur 10.5 restants";
        // What stands before the digits matters as well: taken alone, the closing 01 USD would
        // read as an amount and break the date.
        QTest::newRow("date before a code") << "Clôture du 2026-05-01 USD" << "Clôture du 2026-05-01 USD";
        // Here -1234 USD would pass for a negative amount if the letters before the dash were
        // ignored.
        QTest::newRow("reference") << "Référence ZRV-1234 USD" << "Référence ZRV-1234 USD";
        QTest::newRow("version") << "Version 1.2.3 USD" << "Version 1.2.3 USD";
        // The code must end where the word ends, otherwise USD would match inside USDT.
        QTest::newRow("longer code") << "Solde 12.5 USDT" << "Solde 12.5 USDT";
        // Five decimals are no amount, and no shorter run of the digits, such as 23456 USD, may be
        // rewritten either.
        QTest::newRow("five decimals") << "Taux 1.23456 USD" << "Taux 1.23456 USD";
        QTest::newRow("empty") << "" << "";
    }
    void rewritesAmountsOfServiceMessages()
    {
        QFETCH(QString, message);
        // QTEST compares with the column of that name directly, so it needs no QFETCH; the string
        // must match the addColumn line.
        QTEST(serviceMessageMoney(message), "shown");
    }

    // The kind column picks the Formatter function in the test body. Rows of kind amount leave the
    // currency empty, since formatAmount takes none and shows USD.
    void formatsRealAmounts_data()
    {
        QTest::addColumn<QString>("kind"); // amount, currency, credit, debit
        QTest::addColumn<QString>("currency");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("USD by default") << "amount" << "" << 1234.5 << "1 234,50 USD";
        QTest::newRow("cdf in capitals") << "currency" << "cdf" << 1500.0 << "1 500,00 CDF";
        // This is what 0.1 + 0.2 gives in binary. The noise must be rounded away, but only past
        // the fourth decimal, because 1.2345 in the next row is kept whole.
        QTest::newRow("binary noise rounded") << "currency" << "USD" << 0.30000000000000004 << "0,30 USD";
        QTest::newRow("four decimals kept") << "currency" << "USD" << 1.2345 << "1,2345 USD";
        // Infinity and NaN have no digits to show, so they give the dash with the currency, still
        // in capitals.
        QTest::newRow("infinite") << "currency" << "CDF" << inf << "\u2014 CDF";
        QTest::newRow("undefined") << "currency" << "usd" << nan << "\u2014 USD";
        QTest::newRow("negative") << "currency" << "USD" << -20.0 << "-20,00 USD";
        // The sign comes from the direction and the digits from the magnitude, so a debit of -20
        // shows one minus and not two.
        QTest::newRow("debit of minus 20") << "debit" << "USD" << -20.0 << "-20,00 USD";
        QTest::newRow("credit of 20") << "credit" << "USD" << 20.0 << "+20,00 USD";
        // The direction's sign stays even on zero, and the minus of -0.0 must not show through.
        // This differs from financialMoneyText, where zero has no sign.
        QTest::newRow("credit of minus zero") << "credit" << "USD" << -0.0 << "+0,00 USD";
        QTest::newRow("debit of zero") << "debit" << "CDF" << 0.0 << "-0,00 CDF";
    }

    void formatsRealAmounts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, currency);
        QFETCH(double, amount);
        QFETCH(QString, expected);
        QString text;
        if (kind == u"amount")
            text = Formatter::formatAmount(amount);
        else if (kind == u"currency")
            text = Formatter::formatCurrencyAmount(currency, amount);
        else
            text = Formatter::formatRelativeAmount(kind == u"credit", currency, amount);
        QCOMPARE(text, expected);
    }

    // Kinshasa is one hour ahead of UTC all year. formatDateTime keeps the clock the value was
    // given in, while formatKinshasaDateTime converts first and names the city.
    void formatsDatesAndKinshasaTime_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("asGiven");
        QTest::addColumn<QString>("kinshasa");
        const QDateTime utc(QDate(2024, 12, 31), QTime(23, 30), Qt::UTC);
        QTest::newRow("UTC crosses the year") << utc << "31/12/2024 23:30" << "01/01/2025 00:30 (Kinshasa)";
        QTest::newRow("summer, no daylight saving")
            << QDateTime(QDate(2025, 7, 14), QTime(8, 5), Qt::UTC) << "14/07/2025 08:05"
            << "14/07/2025 09:05 (Kinshasa)";
        // 10:00 at +03:00 is 07:00 UTC, hence 08:00 in Kinshasa. Adding an hour to the given clock
        // would show 11:00.
        QTest::newRow("offset +03:00")
            << QDateTime(QDate(2025, 3, 1), QTime(10, 0), QTimeZone(3 * 3600)) << "01/03/2025 10:00"
            << "01/03/2025 08:00 (Kinshasa)";
        QTest::newRow("from ISO text") << QDateTime::fromString(QStringLiteral("2025-02-03T04:05:06Z"), Qt::ISODate)
                                       << "03/02/2025 04:05" << "03/02/2025 05:05 (Kinshasa)";
        // An invalid date gives an empty text from both functions, not the dash that
        // formatServiceTime uses.
        QTest::newRow("invalid") << QDateTime() << "" << "";
    }

    void formatsDatesAndKinshasaTime()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, asGiven);
        QFETCH(QString, kinshasa);
        QCOMPARE(Formatter::formatDateTime(value), asGiven);
        QCOMPARE(Formatter::formatKinshasaDateTime(value), kinshasa);
    }

    // Service time texts shown in Kinshasa time, never as written.
    void formatsServiceTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("utc with fraction") << "2026-12-17T00:28:10.797Z" << "17/12/2026 01:28";
        // 08:00 at +03:00 is 05:00 UTC and so 06:00 in Kinshasa; the written offset has to be
        // honoured before the hour is added.
        QTest::newRow("offset") << "2026-12-17T08:00:00+03:00" << "17/12/2026 06:00";
        // Read as UTC, 23:30 becomes 00:30 the next day. Read as local time, the result would
        // change with the machine's zone.
        QTest::newRow("zoneless is utc") << "2026-12-16 23:30:00" << "17/12/2026 00:30";
        // A date alone has no hour to shift, so it keeps its day and gets no time.
        QTest::newRow("a date alone") << "2026-12-17" << "17/12/2026";
        QTest::newRow("empty") << "" << "\u2014";
        QTest::newRow("not a time") << "hier" << "\u2014";
    }
    void formatsServiceTimes()
    {
        QFETCH(QString, text);
        // This local variable hides the file's helper of the same name for the rest of the slot.
        QFETCH(QString, shown);
        QCOMPARE(Formatter::formatServiceTime(text), shown);
    }

    // Every amount field refuses, before any PIN and in one message, what
    // its currency's step refuses, and a sign (never dropped).
    void refusesWhatTheCurrencyRefuses_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("refusal"); // empty: the step accepts it
        const QString step = QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
        const QString sign = QStringLiteral("Saisissez un montant sans signe.");
        QTest::newRow("dollars, two decimals") << "10.55" << "USD" << "";
        QTest::newRow("dollars, comma") << "12,5" << "USD" << "";
        QTest::newRow("dollars, zeros beyond the cents") << "10.5000" << "USD" << "";
        QTest::newRow("dollars, three decimals") << "10.555" << "USD" << step;
        // Four decimals are readable for normalizeMoneyInput, so the refusal comes from the
        // currency's step alone.
        QTest::newRow("dollars, four decimals") << "1 500,0001" << "USD" << step;
        QTest::newRow("francs, whole") << "1 500" << "CDF" << "";
        QTest::newRow("francs, zero decimals") << "100,00" << "CDF" << "";
        QTest::newRow("francs, a fraction") << "100,5" << "CDF" << step;
        // FC follows the rule of CDF: the same 100.5 would be accepted in a currency with cents.
        QTest::newRow("francs by their sign") << "100.5" << "FC" << step;
        QTest::newRow("lower-case code") << "3.333" << "usd" << step;
        QTest::newRow("minus") << "-5" << "USD" << sign;
        QTest::newRow("plus") << "+5" << "CDF" << sign;
        // U+2212 is a different character from the keyboard's hyphen, so it needs its own check to
        // get the message about signs.
        QTest::newRow("unicode minus") << "\u22125" << "USD" << sign;
        QTest::newRow("minus after blanks") << "  -5" << "USD" << sign;
        // The step stays silent on empty and unreadable text; the test body then expects the
        // validator to report them in its own words.
        QTest::newRow("empty is the form's") << "" << "USD" << "";
        QTest::newRow("unreadable is the form's") << "abc" << "USD" << "";
    }
    void refusesWhatTheCurrencyRefuses()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, refusal);
        QCOMPARE(currencyStepRefusal(typed, currency).value_or(QString()), refusal);
        // The validator says the same first, then its own words.
        const Validators::Message message = Validators::currencyAmount(typed, currency);
        if (!refusal.isEmpty())
            QCOMPARE(message.value_or(QString()), refusal);
        else if (typed.isEmpty())
            QCOMPARE(message.value_or(QString()), QStringLiteral("Le montant est requis"));
        else if (typed == u"abc")
            QCOMPARE(message.value_or(QString()), QStringLiteral("Montant invalide"));
        else
            QVERIFY(!message);
    }

    // A service amount put back in a field reads as typed, and the field's
    // own reading gives the same exact amount back.
    void putsServiceAmountsBackAsTyped_data()
    {
        // With a currency, a whole amount loses its decimals and any other keeps at least two:
        // 12.5000 gives 12,50. No groups are added, so 25000 stays in one piece.
        QTest::addColumn<QString>("service");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("field");
        QTest::newRow("whole dollars") << "2000.0000" << "USD" << "2000";
        QTest::newRow("cents") << "12.5000" << "USD" << "12,50";
        QTest::newRow("four decimals kept") << "0.1234" << "USD" << "0,1234";
        QTest::newRow("francs") << "25000.0000" << "CDF" << "25000";
        QTest::newRow("zero") << "0.0000" << "USD" << "0";
        QTest::newRow("unreadable left as it is") << " abc " << "USD" << "abc";
        // No currency: a rate or a share, its trailing zeros dropped.
        QTest::newRow("whole share") << "60.00" << "" << "60";
        QTest::newRow("share with decimals") << "1.2500" << "" << "1,25";
        QTest::newRow("plain whole") << "100" << "" << "100";
        QTest::newRow("half") << "0.5" << "" << "0,5";
    }
    void putsServiceAmountsBackAsTyped()
    {
        QFETCH(QString, service);
        QFETCH(QString, currency);
        QFETCH(QString, field);
        // An empty currency column selects decimalForField, which sets no minimum of decimals: 0.5
        // gives 0,5.
        QCOMPARE(currency.isEmpty() ? decimalForField(service) : amountForField(service, currency), field);
        // The round trip: 12.5000 is shown as 12,50 and must read back as 12.5000. Zero is allowed
        // so that the 0.0000 row is checked too; the unreadable row has no exact amount and skips
        // this step.
        if (const std::optional<QString> exact = normalizeMoneyInput(service, true))
            QCOMPARE(normalizeMoneyInput(field, true), exact);
    }

    // The service's words by their French labels; an unknown word readable,
    // never snake_case.
    void labelsServiceWords_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::newRow("paid") << "status" << "paid" << "Payé";
        QTest::newRow("operational") << "status" << "operational" << "Opérationnel";
        QTest::newRow("minor") << "status" << "minor" << "Mineur";
        QTest::newRow("upper case") << "status" << "PENDING" << "En attente";
        QTest::newRow("owner") << "role" << "owner" << "Propriétaire";
        QTest::newRow("teller") << "role" << "teller" << "Guichetier";
        QTest::newRow("international transfer") << "kind" << "international_transfer" << "Transfert international";
        QTest::newRow("vouchers given back") << "kind" << "targeted_voucher_expire" << "Retour de bons ciblés expirés";
        QTest::newRow("cash deposit") << "kind" << "cash_deposit" << "Dépôt d’espèces";
        QTest::newRow("mobile money deposit") << "kind" << "mobile_money_deposit" << "Dépôt Mobile Money";
        QTest::newRow("escrow release") << "kind" << "escrow_release" << "Libération du séquestre";
        QTest::newRow("partner bank onboarding") << "kind" << "partner_bank_onboarding" << "Frais de création de banque partenaire";
        QTest::newRow("trial") << "status" << "trial" << "Essai";
        QTest::newRow("primary school") << "organization" << "primary_school" << "École primaire";
        QTest::newRow("public institution") << "organization" << "public_institution" << "Institution publique";
        // No label exists for this word, so its underscores become spaces and its first letter a
        // capital.
        QTest::newRow("unknown kind") << "kind" << "fx_rebate_payout" << "Fx rebate payout";
        QTest::newRow("empty") << "status" << "" << "\u2014";
    }
    void labelsServiceWords()
    {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QFETCH(QString, label);
        // Any kind not named here falls through to operationKind, so a new kind of label needs its
        // own branch.
        const QString shown = kind == u"status" ? DisplayLabels::status(word)
            : kind == u"role"                  ? DisplayLabels::role(word)
            : kind == u"organization"          ? DisplayLabels::organizationType(word)
                                               : DisplayLabels::operationKind(word);
        QCOMPARE(shown, label);
        // Also checked on known words, so a label table entry holding a raw code would fail.
        QVERIFY(!shown.contains(u'_'));
    }

    void elidesDeBeforeAVowel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("vowel") << "Amani" << "d’Amani";
        // The accent must be set aside to see the vowel, while the name itself keeps it.
        QTest::newRow("accented vowel") << "Élodie Kasa" << "d’Élodie Kasa";
        QTest::newRow("mute h") << "Hélène" << "d’Hélène";
        QTest::newRow("lower case") << "ursule" << "d’ursule";
        QTest::newRow("consonant") << "Bintou" << "de Bintou";
        // Y elides like a vowel here, and the blanks must be trimmed before the first letter is
        // looked at.
        QTest::newRow("trimmed") << "  Yannick " << "d’Yannick";
        // A blank name gives an empty text, not a "de" with nothing after it.
        QTest::newRow("empty") << " " << "";
    }
    void elidesDeBeforeAVowel()
    {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(DisplayLabels::ofName(name), shown);
    }
};

// Only texts and dates are tested, so an application without a GUI is enough. The .moc include
// below is needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestShellMoney)
#include "tst_shell_money.moc"
