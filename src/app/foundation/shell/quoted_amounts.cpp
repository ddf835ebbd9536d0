/*
 * Reads a quote's three amounts as texts but compares them as whole ten-thousandths in integers,
 * so no binary rounding enters the sum. Each text must pass exactUnits() before it is kept.
 */
#include "foundation/shell/quoted_amounts.h"

#include "client/json/ordered_json.h"

#include <QRegularExpression>

std::optional<qint64> exactUnits(QStringView text)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("([0-9]{1,12})(?:\\.([0-9]{1,4}))?")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // The decimals are padded on the right: "0.07" gives 0 + "0700" = 700, and no decimals give
    // "0000". Twelve whole digits times 10000 stay well within 64 bits.
    return match.captured(1).toLongLong() * 10000 + match.captured(2).leftJustified(4, u'0').toLongLong();
}

namespace {

// The exact text of a quoted value, given as a text or a number.
std::optional<QString> exactText(const OrderedJson &quote, QStringView key)
{
    const OrderedJson *value = quote.find(key);
    if (!value)
        return std::nullopt;
    const QString text = value->isString() ? value->toString().trimmed()
                         : value->isNumber() ? value->numberText()
                                             : QString();
    if (!exactUnits(text))
        return std::nullopt;
    return text;
}

} // namespace

std::optional<QuotedAmounts> quotedAmounts(const OrderedJson &quote, QStringView feeKey)
{
    if (!quote.isObject())
        return std::nullopt;
    const std::optional<QString> amount = exactText(quote, u"amount");
    const std::optional<QString> fee = exactText(quote, feeKey);
    const std::optional<QString> total = exactText(quote, u"total_amount");
    // Units are compared, not texts: "10" + "0.50" and "10.5" agree, as 100000 + 5000 = 105000.
    // The null tests come first because the dereferences rely on them.
    if (!amount || !fee || !total || *exactUnits(*amount) + *exactUnits(*fee) != *exactUnits(*total))
        return std::nullopt;
    return QuotedAmounts{*amount, *fee, *total};
}
