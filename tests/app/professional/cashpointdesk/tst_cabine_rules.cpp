// The cash point desk's display and input rules: the dashboard's dollar
// forms, signed amounts and relative times, the status words, the revenue
// and till amounts, the closure review labels, the business date in
// Kinshasa and the typed amounts that may be sent.

#include "professional/cashpointdesk/cabine_rules.h"

#include <QTest>
#include <QTimeZone>

#include "support/ordered_json_metatype.h"

using namespace CabineRules;

namespace {
// The text must be one that OrderedJson::number() accepts, because the result is dereferenced at
// once. Building the value from text keeps the digits as written, so "1234.567" reaches the rule
// without being turned into a double here.
OrderedJson num(const char *text) { return *OrderedJson::number(QString::fromLatin1(text)); }
// The same digits can arrive as a JSON string: str("12.5") exercises that path where num()
// exercises the number path.
OrderedJson str(const char *text) { return OrderedJson(QString::fromUtf8(text)); }
} // namespace

// Most slots come in pairs: Qt Test calls the one ending in _data first, then runs its partner
// once per row. QFETCH finds a column by name and type, so renaming a column means changing both
// halves.
class TestCabineRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dollarForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("compact");
        // The French form every page shows, never a "$" sign.
        QTest::newRow("below a thousand") << 999.5 << "999,50 USD";
        // The decimal point matters: the column is declared as double, and Qt Test aborts on a row
        // value of another type, such as the int 1500.
        QTest::newRow("thousands") << 1500.0 << "1 500,00 USD";
        // With the next row this holds the form on both sides of a million: amounts stay written
        // in full, with no abbreviation, whatever the function's name suggests.
        QTest::newRow("just below a million") << 999999.0 << "999 999,00 USD";
        QTest::newRow("millions") << 2345678.0 << "2 345 678,00 USD";
        QTest::newRow("negative") << -2500.0 << "-2 500,00 USD";
    }
    void dollarForms()
    {
        QFETCH(double, value);
        QFETCH(QString, compact);
        QCOMPARE(compactDollars(value), compact);
    }

    // The currency comes from the caller and is shown in capitals, so "cdf" ends as "CDF".
    void balanceCard()
    {
        QCOMPARE(balanceCardMoney(80, QStringLiteral("USD")), QStringLiteral("80,00 USD"));
        QCOMPARE(balanceCardMoney(50000, QStringLiteral("cdf")), QStringLiteral("50 000,00 CDF"));
    }

    // The amounts passed in are all positive; the sign comes from the kind of movement. A deposit
    // of 25 shows as "-25,00" and a withdrawal of 10 as "+10,00".
    void signedAmounts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("shown");
        QTest::newRow("paid deposit") << "cash_deposit" << "paid" << 25.0 << "-25,00";
        QTest::newRow("pending withdrawal") << "cash_withdrawal" << "pending" << 10.0 << "+10,00";
        QTest::newRow("payout") << "international_payout" << "failed" << 3.0 << "+3,00";
        // A customer's money sent abroad passes through the desk: unsigned.
        QTest::newRow("international transfer") << "international_transfer" << "paid" << 3.0 << "3,00";
        // Kind and amount are the same as in the next row, so only the status can account for the
        // change from "+5,00" to "-5,00".
        QTest::newRow("paid operation") << "cash_operation" << "paid" << 5.0 << "+5,00";
        QTest::newRow("failed operation") << "cash_operation" << "failed" << 5.0 << "-5,00";
    }
    void signedAmounts()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(double, amount);
        QFETCH(QString, shown);
        QCOMPARE(signedAmount(kind, status, amount), shown);
    }

    void relativeTimes_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("shown");
        QTest::newRow("30 s") << qint64(30) << "À l'instant";
        QTest::newRow("59 min") << qint64(59 * 60) << "Il y a 59 min";
        QTest::newRow("3 h") << qint64(3 * 3600) << "Il y a 3h";
        QTest::newRow("6 days") << qint64(6 * 86400) << "Il y a 6j";
        // Weeks are counted whole, never rounded up: 13 / 7 gives 1 with 6 days left over, and the
        // second week appears only at 14 days.
        QTest::newRow("13 days") << qint64(13 * 86400) << "Il y a 1sem";
        QTest::newRow("14 days") << qint64(14 * 86400) << "Il y a 2sem";
        // A negative age puts the time two hours after now. It must read as just now, not as a
        // negative duration.
        QTest::newRow("future") << qint64(-7200) << "À l'instant";
    }
    void relativeTimes()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, shown);
        // A fixed clock keeps the ages exact, so a row on a boundary such as 59 minutes cannot tip
        // over while the test runs.
        const QDateTime now(QDate(2026, 3, 7), QTime(12, 0), Qt::UTC);
        // Each age is checked in two spellings of the same instant, without and with milliseconds,
        // since both must be readable.
        QCOMPARE(timeAgo(now.addSecs(-secondsAgo).toString(Qt::ISODate), now), shown);
        QCOMPARE(timeAgo(now.addSecs(-secondsAgo).toString(Qt::ISODateWithMs), now), shown);
    }
    // A word and a null text both give an empty string, so a caller can show the result without
    // checking it first.
    void unreadableTimeIsEmpty()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QCOMPARE(timeAgo(QStringLiteral("hier"), now), QString());
        QCOMPARE(timeAgo(QString(), now), QString());
    }

    // Title and word have different fallbacks: for "frozen" the title repeats the status as
    // received, while the word becomes "non activé". A new status therefore needs a decision in
    // both functions.
    void statusWords_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("word");
        QTest::newRow("active") << "active" << "Active" << "actif";
        QTest::newRow("validation") << "pending_approval" << "En validation" << "en attente de validation";
        QTest::newRow("deposit") << "pending_deposit" << "Dépôt attendu" << "en attente de dépôt";
        // statusWord() knows this status but statusTitle() hands it back untouched, hence the
        // English title beside a French word.
        QTest::newRow("rejected") << "rejected" << "rejected" << "rejeté";
        QTest::newRow("suspended") << "suspended" << "Suspendue" << "suspendu";
        QTest::newRow("closed") << "closed" << "Fermée" << "non activé";
        QTest::newRow("other") << "frozen" << "frozen" << "non activé";
    }
    void statusWords()
    {
        QFETCH(QString, status);
        QFETCH(QString, title);
        QFETCH(QString, word);
        QCOMPARE(statusTitle(status), title);
        QCOMPARE(statusWord(status), word);
    }

    // The form changes with the size: 1234.567 is rounded to "1235" and 999.5 keeps two decimals
    // as "999.50". The size is taken without the sign, so -1500 also loses its decimals.
    void revenueAmounts_data()
    {
        QTest::addColumn<OrderedJson>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("large, rounded") << num("1234.567") << "1235";
        QTest::newRow("large negative") << num("-1500") << "-1500";
        QTest::newRow("small") << num("999.5") << "999.50";
        QTest::newRow("text") << str("12.5") << "12.50";
        // Text that is no number counts as zero, exactly like the absent value in the next row.
        QTest::newRow("unreadable text") << str("abc") << "0.00";
        QTest::newRow("absent") << OrderedJson() << "0.00";
    }
    void revenueAmounts()
    {
        QFETCH(OrderedJson, value);
        QFETCH(QString, shown);
        // numberOf() runs first, so each row covers the reading of the JSON value as well as its
        // display.
        QCOMPARE(revenueMoney(numberOf(value)), shown);
    }

    void tillAmounts()
    {
        QCOMPARE(tillMoney(num("1500"), QStringLiteral("CDF")), QStringLiteral("1 500,00 CDF"));
        QCOMPARE(tillMoney(str("12.5"), QStringLiteral("USD")), QStringLiteral("12,50 USD"));
        // An absent amount is shown as zero, and the space before the currency stays even when the
        // currency is empty.
        QCOMPARE(tillMoney(OrderedJson(), QString()), QStringLiteral("0,00 "));
    }

    // The label and its colour role come from one status: root_status when the row has it,
    // otherwise status. The expected labels are spelled without accents.
    void closureReview_data()
    {
        QTest::addColumn<QString>("rootStatus");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("role");
        // Both keys are present here. Had status been read first, the label would be "ecart"; the
        // role would be the same, so only the label proves the order.
        QTest::newRow("root status wins") << "pending_root_review" << "difference" << "revue root" << "warning";
        QTest::newRow("difference") << "" << "difference" << "ecart" << "warning";
        QTest::newRow("approved") << "approved" << "" << "approuvee" << "success";
        QTest::newRow("balanced") << "" << "balanced" << "equilibree" << "success";
        QTest::newRow("none") << "none" << "" << "aucune revue requise" << "success";
        QTest::newRow("rejected") << "rejected" << "" << "rejetee" << "danger";
        // A status without a label of its own is shown as received, under the neutral role.
        QTest::newRow("other") << "" << "archived" << "archived" << "primary";
    }
    void closureReview()
    {
        QFETCH(QString, rootStatus);
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(QString, role);
        OrderedJson row = OrderedJson::object();
        // An empty column leaves the key out of the row altogether, so those rows test a missing
        // key and not an empty value.
        if (!rootStatus.isEmpty())
            row.set(QStringLiteral("root_status"), OrderedJson(rootStatus));
        if (!status.isEmpty())
            row.set(QStringLiteral("status"), OrderedJson(status));
        const ClosureStatus found = closureStatus(row);
        QCOMPARE(found.label, label);
        QCOMPARE(found.role, role);
    }

    // The till's date is the business day in Kinshasa, not the device's.
    void businessDate_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("date");
        // Kinshasa is one hour ahead of UTC all year, so 23:30 UTC on the 7th is already 00:30 on
        // the 8th there.
        QTest::newRow("late evening UTC is the next day") << QDateTime(QDate(2026, 3, 7), QTime(23, 30), Qt::UTC)
                                                          << "2026-03-08";
        QTest::newRow("morning") << QDateTime(QDate(2026, 3, 7), QTime(6, 0), Qt::UTC) << "2026-03-07";
        // 20:00 at five hours behind UTC is 01:00 UTC and 02:00 in Kinshasa, both on the 8th,
        // though the device's own calendar still shows the 7th.
        QTest::newRow("a device far west") << QDateTime(QDate(2026, 3, 7), QTime(20, 0), QTimeZone(-5 * 3600))
                                           << "2026-03-08";
    }
    void businessDate()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, date);
        QCOMPARE(kinshasaDate(now), date);
    }

    // The accepted result is text, with the comma turned into a point and the group spaces
    // removed. The limits seen here are four decimals accepted and five refused, twelve digits
    // accepted and fifteen refused.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("allowZero");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("decimal comma") << "12,5" << false << "12.5";
        QTest::newRow("groups") << "10 000" << false << "10000";
        QTest::newRow("groups and comma") << "1 234,5" << false << "1234.5";
        // U+202F is the narrow no-break space used in French number formatting, so a pasted amount
        // may contain it. It is dropped like an ordinary space.
        QTest::newRow("narrow no-break groups") << QString::fromUtf8("1\u202f500,50") << false << "1500.5";
        QTest::newRow("four decimals") << "0.0001" << false << "0.0001";
        QTest::newRow("zero refused") << "0" << false << "";
        QTest::newRow("zero allowed") << "0" << true << "0";
        QTest::newRow("negative") << "-3" << false << "";
        QTest::newRow("letters") << "abc" << false << "";
        // A plain conversion to double would read this as 1000, so the refusal has to come from
        // the form of the text.
        QTest::newRow("exponent") << "1e3" << false << "";
        QTest::newRow("not a number") << "NaN" << false << "";
        QTest::newRow("five decimals") << "12.12345" << false << "";
        QTest::newRow("twelve digits") << "999999999999" << false << "999999999999";
        QTest::newRow("fifteen digits") << "123456789012345" << false << "";
    }
    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(bool, allowZero);
        QFETCH(QString, sent);
        const std::optional<QString> got = exactAmount(typed, allowZero);
        // A refusal is an empty optional. It is turned into a null string, which compares equal to
        // the empty text of the refused rows.
        QCOMPARE(got.value_or(QString()), sent);
    }
};

// The rules need no window, so the test runs on a QCoreApplication. The moc include that follows
// is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCabineRules)
#include "tst_cabine_rules.moc"
