// The loan proposal form's own rules: which rates go out and as what text,
// the days a due date may take around Kinshasa midnight, and the body the
// quote and the signature carry (a blank reason is no note; the target keys
// as chosen, nothing else of the target).

#include "client/json/ordered_json.h"
#include "personal/trust/debt_proposal.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

// Table-driven: each `_data` slot supplies the rows for the slot of the same name, and the
// functions under test are called directly, with no wallet service behind them.
class TestDebtProposal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused
        // An empty field is a valid answer, a loan without interest, and must be told apart from a
        // refusal, which is an empty optional.
        QTest::newRow("empty sends zero") << QString() << QStringLiteral("0");
        QTest::newRow("blank sends zero") << QStringLiteral("   ") << QStringLiteral("0");
        QTest::newRow("comma becomes point") << QStringLiteral(" 12,5 ") << QStringLiteral("12.5");
        QTest::newRow("four decimals") << QStringLiteral("5.1234") << QStringLiteral("5.1234");
        // Three digits before the point are the most allowed. The service's own maximum plays no
        // part at this level, so 100 passes.
        QTest::newRow("three digits") << QStringLiteral("100") << QStringLiteral("100");
        QTest::newRow("four digits") << QStringLiteral("1000") << QString();
        QTest::newRow("five decimals") << QStringLiteral("5.12345") << QString();
        // A numeric parser would read this as 1000; the rule works on the text and refuses it.
        QTest::newRow("exponent") << QStringLiteral("1e3") << QString();
        QTest::newRow("negative") << QStringLiteral("-1") << QString();
        QTest::newRow("trailing point") << QStringLiteral("5.") << QString();
        QTest::newRow("two separators") << QStringLiteral("1,2.3") << QString();
    }
    void rate()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        const std::optional<QString> rate = debtProposalRate(typed);
        if (sent.isEmpty())
            QVERIFY2(!rate, qPrintable(rate.value_or(QString())));
        else
            QCOMPARE(rate.value_or(QStringLiteral("<refused>")), sent);
    }

    void dueDays_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QTimeZone utc = QTimeZone::utc();
        // Kinshasa is one hour ahead of UTC, so 23:30 on 5 March is 00:30 on 6 March there. The
        // first due day is the day after, 7 March, and the last is ten years after the first.
        QTest::newRow("late evening UTC is already tomorrow in Kinshasa")
            << QDateTime(QDate(2026, 3, 5), QTime(23, 30), utc) << QDate(2026, 3, 7) << QDate(2036, 3, 7);
        // 22:59 UTC is 23:59 in Kinshasa, still 5 March, so the range starts a day earlier than in
        // the row above.
        QTest::newRow("just before Kinshasa midnight")
            << QDateTime(QDate(2026, 3, 5), QTime(22, 59), utc) << QDate(2026, 3, 6) << QDate(2036, 3, 6);
        // 01:30 at three hours ahead of UTC is 22:30 UTC on 5 March, or 23:30 in Kinshasa. Reading
        // the date as given, 6 March, would wrongly start the range on 7 March.
        QTest::newRow("a local time given is read as its UTC instant")
            << QDateTime(QDate(2026, 3, 6), QTime(1, 30), QTimeZone(3 * 3600))
            << QDate(2026, 3, 6) << QDate(2036, 3, 6);
        // The first day is 29 February 2028; 2038 has no such day, so the range ends on 28
        // February.
        QTest::newRow("leap day ten years on")
            << QDateTime(QDate(2028, 2, 28), QTime(10, 0), utc) << QDate(2028, 2, 29) << QDate(2038, 2, 28);
    }
    void dueDays()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const DebtDueDayRange range = debtProposalDueDays(now);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    void body_data()
    {
        // The target is kept as JSON text because its key order matters: its keys are expected to
        // lead the body in the order given here.
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("lender");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QByteArray>("expected");
        // The target's "display" key is absent from the expected body: only the keys that identify
        // the other party are copied.
        QTest::newRow("lender by number, reason trimmed")
            << QByteArray(R"({"counterparty_reference":"243000000000012","counterparty_source":"number","display":"x"})")
            << true << QStringLiteral("  loyer  ")
            << QByteArray(R"({"counterparty_reference":"243000000000012","counterparty_source":"number","my_role":"lender",)"
                          R"("own_account_id":"acc-1","principal":"1500.5000","currency":"CDF","interest_percent":"12.5",)"
                          R"("due_date":"2026-04-01","automatic_collection":true,"note":"loyer"})");
        QTest::newRow("borrower by contact, blank reason sends no note")
            << QByteArray(R"({"contact_id":"c-9"})") << false << QStringLiteral("   ")
            << QByteArray(R"({"contact_id":"c-9","my_role":"borrower","own_account_id":"acc-1","principal":"1500.5000",)"
                          R"("currency":"CDF","interest_percent":"12.5","due_date":"2026-04-01","automatic_collection":true})");
    }
    void body()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, lender);
        QFETCH(QString, note);
        QFETCH(QByteArray, expected);
        DebtProposalInput input;
        input.target = OrderedJson::parse(target).value();
        input.lender = lender;
        input.ownAccountId = QStringLiteral("acc-1");
        // Amount and rate arrive already normalised, and the body must carry them unchanged as
        // strings, with the trailing zeros.
        input.principal = QStringLiteral("1500.5000");
        input.currency = QStringLiteral("CDF");
        input.interestPercent = QStringLiteral("12.5");
        input.dueDate = QDate(2026, 4, 1);
        input.automaticCollection = true;
        input.note = note;
        // Compares the bytes, not the parsed values, so a change of key order or of a value's type
        // fails too.
        QCOMPARE(debtProposalBody(input).serialize(), expected);
    }
};

// Nothing here needs a window, so a core application without the GUI is enough.
QTEST_GUILESS_MAIN(TestDebtProposal)
#include "tst_debt_proposal.moc"
