/*
 * Does decimal arithmetic on text and on scaled integers, so no amount passes through a double.
 * plainOf() and fieldValue() turn outside input into the plain form, a point and no needless
 * zeros, that the other functions work on; shifted() and the totals both finish in trimmedZeros(),
 * which settles that form. CurrencySums holds its sums as whole ten-thousandths.
 */
#include "admin_decimal.h"

#include "client/records/record_readers.h"
#include "foundation/shell/money_input.h"

#include <QRegularExpression>

namespace AdminDecimal {

namespace {

constexpr int sumDecimals = 4;

// An empty whole part is allowed and becomes 0, which shifted() relies on. The sign is put back
// last, so "-0.00" ends as "0" and not "-0".
QString trimmedZeros(QString whole, QString fraction, bool negative)
{
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    QString out = fraction.isEmpty() ? whole : whole + u'.' + fraction;
    if (negative && out != u"0")
        out.prepend(u'-');
    return out;
}

QString unitsText(__int128 units)
{
    const bool negative = units < 0;
    if (negative)
        units = -units;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(units % 10)));
        units /= 10;
    } while (units > 0);
    // Padded to five digits so that a whole part remains to the left of the four decimals: 5 units
    // become 00005, then 0.0005.
    while (digits.size() <= sumDecimals)
        digits.prepend(u'0');
    return trimmedZeros(digits.left(digits.size() - sumDecimals), digits.right(sumDecimals), negative);
}

} // namespace

std::optional<QString> plainOf(const OrderedJson *value)
{
    if (!value || !(value->isNumber() || value->isString()))
        return std::nullopt;
    QString text = value->isNumber() ? RecordReaders::plainDecimalText(value->numberText()) : value->toString().trimmed();
    text.replace(u',', u'.');
    // After the comma is replaced, a text with two separators such as "1,234.5" no longer matches
    // and is unreadable. The limit of twenty whole digits leaves room for the scaled sums in 128
    // bits.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]{1,20}(?:\\.[0-9]+)?")));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return shifted(text, 0);
}

QString shifted(const QString &plain, int places)
{
    QString text = plain;
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    // Digits cross the point one by one, with 0 where they run out: "5" shifted by -2 goes from
    // whole 5 to fraction 5, then fraction 05, giving 0.05. Nothing is rounded.
    for (; places > 0; --places) {
        whole += fraction.isEmpty() ? QChar(u'0') : fraction.at(0);
        if (!fraction.isEmpty())
            fraction.remove(0, 1);
    }
    for (; places < 0; ++places) {
        fraction.prepend(whole.isEmpty() ? QChar(u'0') : whole.back());
        if (!whole.isEmpty())
            whole.chop(1);
    }
    return trimmedZeros(whole, fraction, negative);
}

QString padded(const QString &plain, int decimals)
{
    const qsizetype point = plain.indexOf(u'.');
    const qsizetype have = point < 0 ? 0 : plain.size() - point - 1;
    if (have >= decimals)
        return plain;
    QString out = point < 0 ? plain + u'.' : plain;
    return out + QString(decimals - have, u'0');
}

QString french(const QString &plain)
{
    QString out = plain;
    return out.replace(u'.', u',');
}

std::optional<QString> fieldValue(QStringView text)
{
    const std::optional<QString> normalized = normalizeMoneyInput(text, true);
    if (!normalized)
        return std::nullopt;
    return shifted(*normalized, 0);
}

void CurrencySums::add(const QString &currency, const QString &plain)
{
    QString text = plain;
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(u'.');
    const QString whole = point < 0 ? text : text.left(point);
    // Cut or filled to exactly four digits, then read as one integer with the whole part: 1.23456
    // becomes 12345 units, -0.5 becomes -5000.
    const QString fraction = (point < 0 ? QString() : text.mid(point + 1)).leftJustified(sumDecimals, u'0', true);
    __int128 units = 0;
    for (QChar digit : whole + fraction)
        units = units * 10 + (digit.unicode() - u'0');
    if (negative)
        units = -units;
    for (auto &[code, sum] : sums_) {
        if (code == currency) {
            sum += units;
            return;
        }
    }
    sums_.append({currency, units});
}

QList<std::pair<QString, QString>> CurrencySums::totals() const
{
    QList<std::pair<QString, QString>> out;
    for (const auto &[code, sum] : sums_)
        out.append({code, unitsText(sum)});
    return out;
}

} // namespace AdminDecimal
