/*
 * Turns amounts typed by a person or sent by the service into exact decimal strings, and back into
 * field text. normalizeMoneyInput is the gate that accepts or refuses a text and yields digits, a
 * point and four decimals. The functions built on it cut, check or trim characters of that string,
 * so excess decimals are refused instead of rounded; parseMoneyInput alone goes through a double.
 * ticketDate stands apart and formats times.
 */
#include "money_input.h"

#include "client/json/ordered_json.h"

#include <QDateTime>

#include <QRegularExpression>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int maxIntegerDigits = 16;
constexpr int exactDecimals = 4;

QString withoutLeadingZeros(const QString &digits)
{
    // Stops one character short of the end, so "000" keeps a "0"; an empty text comes back empty,
    // as size() - 1 is then -1.
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits.at(first) == u'0')
        ++first;
    return digits.mid(first);
}

} // namespace

std::optional<QString> normalizeMoneyInput(QStringView text, bool allowZero)
{
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,16}(?:[.,][0-9]{1,4})?")));
    // Each block of three needs a separator before it: "1 234,5" passes, "12 34" does not.
    static const QRegularExpression grouped(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9]{1,3}(?:[ \\x{00a0}\\x{202f}][0-9]{3})+(?:[.,][0-9]{1,4})?")));

    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    if (!plain.match(trimmed).hasMatch() && !grouped.match(trimmed).hasMatch())
        return std::nullopt;

    QString compact = trimmed;
    compact.remove(u' ').remove(QChar(0x00a0)).remove(QChar(0x202f)).replace(u',', u'.');
    const qsizetype point = compact.indexOf(u'.');
    const QString integerDigits = point < 0 ? compact : compact.left(point);
    QString decimals = point < 0 ? QString() : compact.mid(point + 1);
    // Matters for grouped text: the plain pattern stops at 16 digits, but the grouped one allows
    // any number of blocks, so six blocks of three (18 digits) are refused here.
    if (integerDigits.size() > maxIntegerDigits)
        return std::nullopt;

    const QString integerPart = withoutLeadingZeros(integerDigits);
    // At most four decimals got past the patterns, so this pads and never cuts: "5" becomes "5000"
    // and no decimals become "0000", which the zero test below relies on.
    decimals = decimals.leftJustified(exactDecimals, u'0');
    if (!allowZero && integerPart == u"0" && decimals == u"0000")
        return std::nullopt;
    return integerPart + u'.' + decimals;
}

std::optional<double> parseMoneyInput(QStringView text, bool allowZero)
{
    const auto normalized = normalizeMoneyInput(text, allowZero);
    if (!normalized)
        return std::nullopt;
    bool ok = false;
    const double value = normalized->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> financialAmountInput(QStringView text, int decimalPlaces)
{
    if (decimalPlaces < 0 || decimalPlaces > exactDecimals)
        throw std::invalid_argument("financialAmountInput: decimalPlaces must be between 0 and 4");
    auto normalized = normalizeMoneyInput(text, false);
    if (!normalized || decimalPlaces == exactDecimals)
        return normalized;
    const qsizetype point = normalized->indexOf(u'.');
    // With two places, "1234.5000" drops "00" and gives "1234.50", while "1.2345" drops "45" and
    // is refused.
    const QStringView dropped = QStringView(*normalized).mid(point + 1 + decimalPlaces);
    for (QChar digit : dropped) {
        if (digit != u'0')
            return std::nullopt;
    }
    if (decimalPlaces == 0)
        return normalized->left(point);
    return normalized->left(point + 1 + decimalPlaces);
}

std::optional<QString> ticketPrice(QStringView text)
{
    constexpr int maxPriceDigits = 14;
    std::optional<QString> price = financialAmountInput(text, 2);
    // Leading zeros are gone and two decimals guarantee a point, so the point's index is the
    // number of integer digits.
    if (!price || price->indexOf(u'.') > maxPriceDigits)
        return std::nullopt;
    return price;
}

QString ticketDate(const OrderedJson &value)
{
    const QString text = value.scalarText().trimmed();
    if (text.isEmpty())
        return QStringLiteral("—");
    QDateTime at = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(text, Qt::ISODate);
    if (!at.isValid())
        return QStringLiteral("—");
    // 23:30 with a "Z" shows as 00:30 of the next day; a text without a zone parses as local time
    // and keeps its clock reading.
    if (at.timeSpec() != Qt::LocalTime)
        at = at.toUTC().addSecs(3600);
    // As written, or moved to Kinshasa: shown without any further zone.
    const QDateTime shown(at.date(), at.time(), Qt::UTC);
    return shown.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

int currencyDecimals(QStringView currency)
{
    const QString code = currency.trimmed().toString().toUpper();
    if (code == u"USD")
        return 2;
    if (code == u"CDF" || code == u"FC")
        return 0;
    return exactDecimals;
}

QString decimalForField(QStringView serviceValue)
{
    const std::optional<QString> exact = normalizeMoneyInput(serviceValue, true);
    if (!exact)
        return serviceValue.trimmed().toString();
    QString text = *exact;
    // The point stops the loop before the integer digits: "2000.0000" ends as "2000.", then
    // "2000".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

QString amountForField(QStringView serviceAmount, QStringView currency)
{
    const QString typed = decimalForField(serviceAmount);
    const qsizetype comma = typed.indexOf(u',');
    // An unreadable text can hold a comma too, so it is tested again and goes back unpadded.
    if (comma < 0 || !normalizeMoneyInput(serviceAmount, true))
        return typed;
    const int step = currencyDecimals(currency);
    const qsizetype decimals = typed.size() - comma - 1;
    // Pads but never cuts: in USD "12,5" becomes "12,50", and "12,345" keeps its three decimals.
    return decimals < step ? typed + QString(step - decimals, u'0') : typed;
}

std::optional<QString> currencyStepRefusal(QStringView text, QStringView currency)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Looked at before normalising, which would also refuse a sign but end in the silent nullopt
    // below.
    const QChar first = trimmed.front();
    if (first == u'-' || first == u'+' || first == QChar(0x2212))
        return QStringLiteral("Saisissez un montant sans signe.");
    const std::optional<QString> exact = normalizeMoneyInput(trimmed, true);
    if (!exact)
        return std::nullopt;
    // In CDF all four decimals must be zero, so "10,00" passes and "10,50" is refused. A code with
    // a step of 4 leaves this view empty and is not refused here.
    const QStringView beyond = QStringView(*exact).mid(exact->indexOf(u'.') + 1 + currencyDecimals(currency));
    for (QChar digit : beyond) {
        if (digit != u'0')
            return QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF.");
    }
    return std::nullopt;
}
