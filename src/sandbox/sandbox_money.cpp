/*
 * Checks, reads and writes amounts of money, kept as integers of unitsPerWhole to the whole so
 * that no floating-point rounding enters. One pattern defines the accepted text: malformedAmount()
 * applies it throughout a JSON body, and parseText() to one value, with range and zero checks
 * added. text() writes a plain form with a point, shown() a grouped one with a comma and the
 * currency.
 */
#include "sandbox_money.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace SandboxMoney {

namespace {

const QRegularExpression &canonicalPattern()
{
    // Anchored, so the entire text must match: "0", "12" and "12.5" do, while "007", "1.", ".5"
    // and "-1" do not.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(0|[1-9][0-9]{0,10})(?:\\.([0-9]{1,4}))?")));
    return pattern;
}

bool namesAmount(const QString &key)
{
    return key == u"amount" || key.endsWith(u"_amount") || key.startsWith(u"amount_");
}

// Searches depth first and returns the path of the first bad amount, such as items[2].amount. Only
// strings are judged here; an amount sent as a JSON number is left for parse() to refuse.
std::optional<QString> malformedIn(const QJsonValue &value, const QString &where)
{
    if (value.isArray()) {
        const QJsonArray list = value.toArray();
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (std::optional<QString> found = malformedIn(list.at(i), where + u'[' + QString::number(i) + u']'))
                return found;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString name = where.isEmpty() ? it.key() : where + u'.' + it.key();
            if (it.value().isString() && namesAmount(it.key()) && !isCanonical(it.value().toString()))
                return name;
            if (std::optional<QString> found = malformedIn(it.value(), name))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

bool isCanonical(const QString &text)
{
    return canonicalPattern().match(text).hasMatch();
}

std::optional<QString> malformedAmount(const QJsonValue &body)
{
    return malformedIn(body, QString());
}

std::optional<qint64> parseText(const QString &text, bool allowZero)
{
    const QRegularExpression &pattern = canonicalPattern();
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const qint64 whole = match.captured(1).toLongLong();
    // The pattern admits eleven digits, so the real ceiling is applied here, before the
    // multiplication.
    if (whole > maxWhole)
        return std::nullopt;
    // Padding on the right gives the digits their place value: "5" becomes 5000, "05" becomes 500,
    // and a missing fraction becomes 0.
    const qint64 fraction = match.captured(2).leftJustified(4, u'0').toLongLong();
    const qint64 units = whole * unitsPerWhole + fraction;
    if (units == 0 && !allowZero)
        return std::nullopt;
    return units;
}

std::optional<qint64> parse(const QJsonValue &value, bool allowZero)
{
    if (!value.isString())
        return std::nullopt;
    return parseText(value.toString(), allowZero);
}

QString text(qint64 units)
{
    // The sign is handled apart because a negative amount smaller than one whole divides to 0 and
    // would lose it.
    const bool negative = units < 0;
    const qint64 magnitude = negative ? -units : units;
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / unitsPerWhole) + u'.'
        + QStringLiteral("%1").arg(magnitude % unitsPerWhole, 4, 10, QChar(u'0'));
}

QString shown(qint64 units, const QString &currency)
{
    const qint64 magnitude = units < 0 ? -units : units;
    const QString whole = QString::number(magnitude / unitsPerWhole);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A space goes in where the digits left are a multiple of three: "1234567" breaks before
        // the 2 and the 5, giving "1 234 567".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(u' ');
        grouped.append(whole.at(i));
    }
    QString decimals = QStringLiteral("%1").arg(magnitude % unitsPerWhole, 4, 10, QChar(u'0'));
    // Trailing zeros go, but two decimals stay: "5000" becomes "50", "1230" becomes "123" and
    // "0000" becomes "00".
    while (decimals.size() > 2 && decimals.endsWith(u'0'))
        decimals.chop(1);
    return (units < 0 ? QStringLiteral("-") : QString()) + grouped + u',' + decimals + u' ' + currency;
}

bool isCurrency(const QString &code)
{
    return code == u"USD" || code == u"CDF";
}

} // namespace SandboxMoney
