// The exact split of a shared expense: amount texts as whole cents (the
// 14-digit totals included), the equal split whose extra cents go to the
// first people and which always adds up, and cents back to two decimals.

#include "personal/expenses/sharemix_amounts.h"

#include <QTest>

class TestShareMixAmounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The column holds what must be read, in cents. Signs, blanks, exponents and grouping are
    // refused rather than repaired.
    void readsCents_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("cents"); // -1: nothing
        QTest::newRow("whole") << "12" << qint64(1200);
        QTest::newRow("one decimal") << "12.5" << qint64(1250);
        QTest::newRow("two decimals") << "12.05" << qint64(1205);
        QTest::newRow("zero") << "0" << qint64(0);
        // The largest accepted amount, 9 999 999 999 999 999 cents. It is above 2^53, so a reading
        // that went through a double could not be trusted to keep the last cent.
        QTest::newRow("fourteen digits") << "99999999999999.99" << qint64(9999999999999999);
        // The limit is on the digits before the point: 14 pass, 15 do not, even without decimals.
        QTest::newRow("fifteen digits") << "100000000000000" << qint64(-1);
        QTest::newRow("ends with a point") << "12." << qint64(-1);
        QTest::newRow("starts with a point") << ".5" << qint64(-1);
        QTest::newRow("comma") << "12,5" << qint64(-1);
        QTest::newRow("minus") << "-1" << qint64(-1);
        QTest::newRow("leading blank") << " 12" << qint64(-1);
        // A regular expression that ends in a plain $ would let this final newline through.
        QTest::newRow("trailing newline") << "12\n" << qint64(-1);
        QTest::newRow("three decimals") << "10.005" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        // Grouping belongs to the form, which turns "1 234,5" into "1234.50" before amounts are
        // handled as cents.
        QTest::newRow("grouped") << "1 234" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
    }

    void readsCents()
    {
        QFETCH(QString, amount);
        QFETCH(qint64, cents);
        const std::optional<ShareMixCents> read = shareMixCents(amount);
        // An empty result becomes -1, which cannot be mistaken for an amount because negative
        // texts are refused.
        QCOMPARE(read.value_or(-1), cents);
    }

    void splitsEqually_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("people");
        QTest::addColumn<QStringList>("shares"); // empty: nothing
        // 1000 cents among 3 is 333 each with 1 left over, and the first person gets it.
        QTest::newRow("10 among 3") << "10.00" << 3 << QStringList{"3.34", "3.33", "3.33"};
        QTest::newRow("1 among 3") << "1" << 3 << QStringList{"0.34", "0.33", "0.33"};
        // 5 cents among 3 is 1 each with 2 left over, so the first two people get one more.
        QTest::newRow("0.05 among 3") << "0.05" << 3 << QStringList{"0.02", "0.02", "0.01"};
        // With fewer cents than people somebody would owe nothing, so there is no split at all.
        QTest::newRow("0.02 among 3") << "0.02" << 3 << QStringList{};
        QTest::newRow("exact") << "0.03" << 3 << QStringList{"0.01", "0.01", "0.01"};
        // The number of people must be from 2 to 50; this row and the next lie just outside, and
        // the row of fifty sits on the upper bound.
        QTest::newRow("among 1") << "100" << 1 << QStringList{};
        QTest::newRow("among 51") << "100" << 51 << QStringList{};
        QTest::newRow("not an amount") << "1 234,5" << 2 << QStringList{};
        QTest::newRow("fourteen digits among 2")
            << "99999999999999.99" << 2 << QStringList{"50000000000000.00", "49999999999999.99"};
        QStringList fifty;
        for (int i = 0; i < 50; ++i)
            fifty.append(QStringLiteral("2.00"));
        QTest::newRow("100 among 50") << "100" << 50 << fifty;
    }

    void splitsEqually()
    {
        QFETCH(QString, total);
        QFETCH(int, people);
        QFETCH(QStringList, shares);
        const std::optional<QStringList> split = equalShareMix(total, people);
        // An empty list stands for "no split", which is unambiguous because a real split has at
        // least two shares.
        QCOMPARE(split.value_or(QStringList()), shares);
        if (!split)
            return;
        ShareMixCents sum = 0;
        // An unreadable share counts as a large negative number, so it spoils the sum checked
        // below.
        for (const QString &share : *split)
            sum += shareMixCents(share).value_or(-1000000);
        QCOMPARE(sum, *shareMixCents(total));
    }

    // Every total of up to a few cents and every number of people: the
    // shares add up, differ by at most one cent, and the larger ones come first.
    void alwaysAddsUp()
    {
        // Two cents can be shared by two people and no more, which exercises the refusal; the
        // other totals can be split for each number of people tried.
        for (ShareMixCents cents : {ShareMixCents(2), ShareMixCents(99), ShareMixCents(101), ShareMixCents(4999),
                                    ShareMixCents(123456789), ShareMixCents(9999999999999999)}) {
            for (int people = 2; people <= 50; ++people) {
                const std::optional<QStringList> split = equalShareMix(shareMixDecimal(cents), people);
                // A split exists exactly when there is at least one cent per person.
                QCOMPARE(split.has_value(), cents >= people);
                if (!split)
                    continue;
                ShareMixCents sum = 0;
                // Starting from the largest value lets the first share pass the comparison with
                // its predecessor.
                ShareMixCents previous = std::numeric_limits<ShareMixCents>::max();
                for (const QString &share : *split) {
                    const ShareMixCents value = *shareMixCents(share);
                    QVERIFY(value <= previous && value >= 1);
                    previous = value;
                    sum += value;
                }
                QCOMPARE(sum, cents);
                // As the shares do not increase, a first and last at most one cent apart put the
                // others within that cent too.
                QVERIFY(*shareMixCents(split->first()) - *shareMixCents(split->last()) <= 1);
            }
        }
    }

    void writesTwoDecimals_data()
    {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        // A value below one unit needs both the leading zero and the padding: 5 gives "0.05", not
        // "0.5".
        QTest::newRow("5") << qint64(5) << "0.05";
        QTest::newRow("120000") << qint64(120000) << "1200.00";
        QTest::newRow("0") << qint64(0) << "0.00";
        QTest::newRow("sixteen digits") << qint64(9999999999999999) << "99999999999999.99";
    }

    void writesTwoDecimals()
    {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(shareMixDecimal(cents), text);
        // The text is read back, so writing and reading must agree on each row, the sixteen-digit
        // one included.
        QCOMPARE(shareMixCents(text).value_or(-1), cents);
    }
};

QTEST_GUILESS_MAIN(TestShareMixAmounts)
#include "tst_sharemix_amounts.moc"
