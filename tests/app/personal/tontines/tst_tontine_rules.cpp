// The tontine form rules and display texts, value by value.

#include "personal/tontines/tontine_rules.h"

#include <QTest>
#include <QVariant>

using namespace TontineRules;

namespace {
// Stands for an empty optional, so that a table of strings can also say that there is no value.
// For a field check this means the text passes; in the table of amounts it means the opposite,
// that the text is refused.
const QString noMessage = QStringLiteral("<passes>");

QString shown(const std::optional<QString> &message)
{
    return message.value_or(noMessage);
}
} // namespace

// The functions under test take values and return values, so there is nothing to set up. Since a
// table row cannot name a function, most tables carry a word that the test slot turns into the
// call to make.
class TontineRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows sit on both sides of each limit. The two money checks differ on purpose: `positive`
    // takes grouped digits and refuses zero, while `optionalMoney` takes zero and a blank field
    // but refuses grouping.
    void fieldChecks_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString amountMessage = QStringLiteral("Montant positif, quatre décimales maximum");
        const QString optionalMessage = QStringLiteral("Montant invalide, quatre décimales maximum");
        QTest::newRow("required blank") << "required" << "   " << "Champ requis";
        QTest::newRow("required text") << "required" << " Likelemba " << noMessage;
        QTest::newRow("positive zero") << "positive" << "0" << amountMessage;
        QTest::newRow("positive five decimals") << "positive" << "12.34567" << amountMessage;
        QTest::newRow("positive word") << "positive" << "abc" << amountMessage;
        QTest::newRow("positive empty") << "positive" << "" << amountMessage;
        QTest::newRow("positive grouped comma") << "positive" << "1 000,5" << noMessage;
        QTest::newRow("positiveInt zero") << "positiveInt" << "0" << "Valeur invalide";
        QTest::newRow("positiveInt negative") << "positiveInt" << "-3" << "Valeur invalide";
        QTest::newRow("positiveInt decimal") << "positiveInt" << "2.5" << "Valeur invalide";
        QTest::newRow("positiveInt letters") << "positiveInt" << "12a" << "Valeur invalide";
        // Blanks around a whole number are ignored, while a letter or a decimal part makes it
        // invalid.
        QTest::newRow("positiveInt spaced") << "positiveInt" << " 4 " << noMessage;
        QTest::newRow("members 1") << "members" << "1" << "Valeur de 2 à 200 requise";
        QTest::newRow("members 201") << "members" << "201" << "Valeur de 2 à 200 requise";
        // Both bounds are inclusive: 200 passes and 201 does not, just as 0 passes for the cycles.
        QTest::newRow("members 200") << "members" << "200" << noMessage;
        QTest::newRow("members empty") << "members" << "" << "Valeur de 2 à 200 requise";
        // A blank field passes only when the fourth argument of `boundedInt` is true. The same
        // blank without it gets the range message, as in the row for required cycles.
        QTest::newRow("cycles empty optional") << "cycles" << "  " << noMessage;
        QTest::newRow("cycles 261") << "cycles" << "261" << "Valeur de 0 à 260 requise";
        QTest::newRow("cycles 0") << "cycles" << "0" << noMessage;
        QTest::newRow("cycles empty required") << "cyclesRequired" << "" << "Valeur de 0 à 260 requise";
        QTest::newRow("optionalMoney blank") << "optionalMoney" << " " << noMessage;
        QTest::newRow("optionalMoney zero") << "optionalMoney" << "0" << noMessage;
        QTest::newRow("optionalMoney grouped") << "optionalMoney" << "1 000" << optionalMessage;
        QTest::newRow("optionalMoney five decimals") << "optionalMoney" << "12.34567" << optionalMessage;
        QTest::newRow("optionalMoney word") << "optionalMoney" << "abc" << optionalMessage;
        QTest::newRow("optionalMoney comma") << "optionalMoney" << "2,5" << noMessage;
    }

    void fieldChecks()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        std::optional<QString> message;
        // The last branch takes whatever name is left, so a new or mistyped rule would be tested
        // as `optionalMoney`. Each added rule needs its own branch here.
        if (rule == u"required")
            message = required(text);
        else if (rule == u"positive")
            message = positive(text);
        else if (rule == u"positiveInt")
            message = positiveInt(text);
        else if (rule == u"members")
            message = boundedInt(text, 2, 200);
        else if (rule == u"cycles")
            message = boundedInt(text, 0, 260, true);
        else if (rule == u"cyclesRequired")
            message = boundedInt(text, 0, 260);
        else
            message = optionalMoney(text);
        QCOMPARE(shown(message), expected);
    }

    // The expected text is the normal form sent to the service: a decimal point, no grouping, no
    // leading zeros and exactly four decimals. For example, `007.5` becomes `7.5000`.
    void amounts_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("decimal comma") << "nonNegative" << "0,5" << "0.5000";
        QTest::newRow("decimal zero") << "nonNegative" << "0" << "0.0000";
        QTest::newRow("decimal leading zeros") << "nonNegative" << "007.5" << "7.5000";
        // A point must be followed by digits: `12.` is refused, not read as 12.
        QTest::newRow("decimal trailing point") << "nonNegative" << "12." << noMessage;
        QTest::newRow("decimal grouped") << "nonNegative" << "1 000" << noMessage;
        QTest::newRow("decimal negative") << "nonNegative" << "-1" << noMessage;
        QTest::newRow("decimal 17 digits") << "nonNegative" << "12345678901234567" << noMessage;
        // `validatedAmount` removes the grouping blank and turns the comma into a point, giving
        // `1234.5000`. `nonNegativeDecimal` refuses grouping, as the row with `1 000` shows.
        QTest::newRow("validated grouped") << "validated" << "1 234,5" << "1234.5000";
        // Zero is where the two functions part again: it is refused here, but becomes `0.0000`
        // under the other rule.
        QTest::newRow("validated zero") << "validated" << "0.00" << noMessage;
        QTest::newRow("validated five decimals") << "validated" << "1.00001" << noMessage;
        QTest::newRow("validated plain") << "validated" << " 25 " << "25.0000";
    }

    void amounts()
    {
        QFETCH(QString, rule);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const auto value = rule == u"nonNegative" ? nonNegativeDecimal(text) : validatedAmount(text);
        QCOMPARE(value.value_or(noMessage), expected);
    }

    void refusedNotice()
    {
        QCOMPARE(refusedAmountNotice(), QStringLiteral("Saisissez un montant positif avec quatre décimales maximum."));
    }

    // The values are variants because both functions accept text, a number or nothing. What cannot
    // be read shows as a dash for money and as `0 o` for a size.
    void texts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("money absent") << "money" << QVariant() << "—";
        QTest::newRow("money word") << "money" << QVariant(QStringLiteral("abc")) << "—";
        // At least two decimals are shown, so `5.1` becomes `5,10`. Further decimals appear only
        // when they are not trailing zeros: `12.3450` gives `12,345`.
        QTest::newRow("money negative") << "money" << QVariant(QStringLiteral("-5.1")) << "-5,10";
        QTest::newRow("money grouped") << "money" << QVariant(QStringLiteral("1000000.0001")) << "1 000 000,0001";
        QTest::newRow("money trailing zeros") << "money" << QVariant(QStringLiteral("12.3450")) << "12,345";
        QTest::newRow("money whole") << "money" << QVariant(7) << "7,00";
        // More than four decimals give the dash and not a rounded figure, so a value outside the
        // expected form is never shown as if it were exact.
        QTest::newRow("money five decimals") << "money" << QVariant(QStringLiteral("1.00001")) << "—";
        QTest::newRow("size word") << "size" << QVariant(QStringLiteral("abc")) << "0 o";
        QTest::newRow("size absent") << "size" << QVariant() << "0 o";
        // The units step by 1024: 1048576 is 1024 times 1024, hence 1.0, and 1572864 is one and a
        // half times that. Sizes keep a decimal point, while money is shown with a comma.
        QTest::newRow("size mebi") << "size" << QVariant(1048576) << "1.0 Mo";
        QTest::newRow("size mebi and half") << "size" << QVariant(1572864) << "1.5 Mo";
        QTest::newRow("size kibi text") << "size" << QVariant(QStringLiteral("1536")) << "1.5 Ko";
        // The unit is chosen before rounding. 1023.6 is below 1024 and so stays in bytes, and only
        // then is it rounded to 1024.
        QTest::newRow("size just under kibi") << "size" << QVariant(1023.6) << "1024 o";
        QTest::newRow("size bytes") << "size" << QVariant(512) << "512 o";
    }

    void texts()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(kind == u"money" ? money(value) : fileSize(value), expected);
    }

    void twoDigits()
    {
        QCOMPARE(two(7), QStringLiteral("07"));
        QCOMPARE(two(12), QStringLiteral("12"));
        // Two digits are a minimum and not a width: a longer number is left whole and never cut.
        QCOMPARE(two(123), QStringLiteral("123"));
    }

    // Labels are compared letter for letter, and several are written without accents, such as
    // `Annulee`. Restoring an accent in the rules means changing the row here too.
    void chips_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("role");
        QTest::newRow("open") << "open" << "Ouverte" << "info";
        QTest::newRow("active") << "active" << "Active" << "success";
        QTest::newRow("paused") << "paused" << "Pause" << "warning";
        QTest::newRow("completed") << "completed" << "Finie" << "primary";
        QTest::newRow("cancelled") << "cancelled" << "Annulee" << "danger";
        QTest::newRow("scheduled") << "scheduled" << "Planifie" << "info";
        QTest::newRow("collecting") << "collecting" << "Collecte" << "warning";
        QTest::newRow("ready") << "ready" << "Pret" << "success";
        QTest::newRow("paid") << "paid" << "Paye" << "success";
        QTest::newRow("pending") << "pending" << "Attente" << "info";
        QTest::newRow("partial") << "partial" << "Partiel" << "warning";
        QTest::newRow("late") << "late" << "Retard" << "danger";
        QTest::newRow("refunded") << "refunded" << "Rembourse" << "danger";
        // A word the table does not know is shown as it came, with the neutral role `info`, so a
        // new status stays visible instead of leaving the chip empty.
        QTest::newRow("unknown word") << "waived" << "waived" << "info";
        // The label looks like a match, but it is only the unknown word passed through. The role
        // gives it away: `info` here, against `success` for the lower-case `active`.
        QTest::newRow("case differs") << "Active" << "Active" << "info";
    }

    void chips()
    {
        QFETCH(QString, word);
        QFETCH(QString, label);
        QFETCH(QString, role);
        QCOMPARE(statusLabel(word), label);
        QCOMPARE(statusRole(word), role);
    }
};

QTEST_GUILESS_MAIN(TontineRulesTest)
#include "tst_tontine_rules.moc"
