/*
 * Turns decimal text into French display text by working on its characters, so the formatting
 * itself does no arithmetic. The money overloads converge on the QStringView one, which checks the
 * text against a pattern, normalises both digit runs and groups the thousands; text that fails the
 * check becomes a dash. Percentages take similar steps with their own rule for decimals. The
 * message rewriter passes the amounts it finds back through the money formatter. Nothing is kept
 * between calls except compiled patterns.
 */
#include "exact_money.h"

#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

namespace {

QString unavailable(QStringView currency)
{
    return QStringLiteral("\u2014 ") + currency.toString();
}

// "1234567" → "1 234 567": a space before every group of three digits
// counted from the right.
QString groupedByThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype length = digits.size();
    for (qsizetype i = 0; i < length; ++i) {
        // The test on i keeps a space from leading the text when the length is a multiple of
        // three, as in "123456".
        if (i > 0 && (length - i) % 3 == 0)
            grouped.append(u' ');
        grouped.append(digits.at(i));
    }
    return grouped;
}

} // namespace

QString financialMoneyText(QStringView value, QStringView currency)
{
    static const QRegularExpression exact(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(?:\\.[0-9]{1,4})?")));
    const QString text = value.trimmed().toString();
    // The whole text must match, so "1.23456", "1e3" and an empty text give the dash instead of a
    // rounded or partial amount.
    if (!exact.match(text).hasMatch())
        return unavailable(currency);

    const bool minus = text.startsWith(u'-');
    const QString magnitude = minus ? text.mid(1) : text;
    const qsizetype point = magnitude.indexOf(u'.');
    QString integerDigits = point < 0 ? magnitude : magnitude.left(point);
    QString decimals = point < 0 ? QString() : magnitude.mid(point + 1);

    qsizetype first = 0;
    // Stops before the last digit, so "007" becomes "7" but "000" keeps one "0", which the zero
    // test below relies on.
    while (first < integerDigits.size() - 1 && integerDigits.at(first) == u'0')
        ++first;
    integerDigits = integerDigits.mid(first);

    // Zero is shown without sign, whatever its text ("-0.00").
    const bool isZero = integerDigits == u"0" && !decimals.contains(QRegularExpression(QStringLiteral("[1-9]")));

    // At least two decimals stay: "5000" becomes "50", while "2340" keeps "234" because no
    // significant digit may be lost.
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    // Pads "5" to "50" and an absent part to "00"; longer decimals are left whole.
    decimals = decimals.leftJustified(2, u'0');

    return (minus && !isZero ? QStringLiteral("-") : QString()) + groupedByThousands(integerDigits) + u','
        + decimals + u' ' + currency.toString();
}

QString financialMoneyText(const QString &value, QStringView currency)
{
    // The explicit view selects the first overload; passing the QString itself would call this
    // function again without end.
    return financialMoneyText(QStringView(value), currency);
}

QString financialMoneyText(const QVariant &value, QStringView currency)
{
    if (!value.isValid() || value.isNull())
        return financialMoneyText(QStringView(), currency);
    switch (value.typeId()) {
    case QMetaType::Double:
    // A number whose shortest writing needs more than four decimals fails the pattern and shows
    // the dash.
    case QMetaType::Float:
        // The shortest exact decimal writing, never an exponent.
        return financialMoneyText(QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest), currency);
    default:
        return financialMoneyText(value.toString(), currency);
    }
}

QString financialPercentText(QStringView percent)
{
    static const QRegularExpression exact(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+(?:\\.[0-9]+)?")));
    QString text = percent.trimmed().toString();
    if (!exact.match(text).hasMatch())
        return QStringLiteral("\u2014\u00a0%");
    const bool minus = text.startsWith(u'-');
    if (minus)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString decimals = point < 0 ? QString() : text.mid(point + 1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    while (decimals.endsWith(u'0'))
        decimals.chop(1);
    // Trailing zeros are already gone, so "-0.00" arrives here as "0" with no decimals and loses
    // its sign.
    const bool isZero = whole == u"0" && decimals.isEmpty();
    return (minus && !isZero ? QStringLiteral("-") : QString()) + groupedByThousands(whole)
        + (decimals.isEmpty() ? QString() : u',' + decimals) + QStringLiteral("\u00a0%");
}

QString serviceMessageMoney(const QString &message)
{
    // An amount, or a range of two ("10.0000 à 1500.0000"), then its
    // currency code; not a piece of a longer number, a date or a reference
    // on either side.
    static const QRegularExpression amount(QStringLiteral(
        "(?<![0-9A-Za-z.,:/-])(-?[0-9]+(?:\\.[0-9]{1,4})?)(?: (à|et|-) (-?[0-9]+(?:\\.[0-9]{1,4})?))? (USD|CDF)(?![0-9A-Za-z])"));
    QString shown;
    // Start of the text not yet copied; each match moves it past its own end.
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = amount.globalMatch(message);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString currency = match.captured(4);
        shown += QStringView(message).mid(from, match.capturedStart() - from);
        if (match.hasCaptured(3)) {
            // The first end of a range without its currency: "10,00 à 1 500,00 USD".
            QString low = financialMoneyText(match.captured(1), currency);
            // Removes the code and the space before it: "10,00 USD" loses four characters.
            low.chop(currency.size() + 1);
            shown += low + u' ' + match.captured(2) + u' ';
            shown += financialMoneyText(match.captured(3), currency);
        } else {
            shown += financialMoneyText(match.captured(1), currency);
        }
        from = match.capturedEnd();
    }
    // Copies what follows the last amount, or the whole message when nothing matched.
    shown += QStringView(message).mid(from);
    return shown;
}
