#include "public_user_number.h"

#include <QRegularExpression>

namespace {

// A text of ASCII digits as a 64-bit integer; nothing when it is not one or
// does not fit.
std::optional<qint64> digitsValue(QStringView text)
{
    static const QRegularExpression digits(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

} // namespace

std::optional<qint64> publicUserNumber(const OrderedJson &value)
{
    std::optional<qint64> number;
    if (value.isString()) {
        number = digitsValue(value.toString());
    } else if (value.isNumber()) {
        // An integer literal only: "42" and "-3", never "42.0" or "4e1".
        const QString literal = value.numberText();
        const bool negative = literal.startsWith(u'-');
        if (const auto magnitude = digitsValue(negative ? QStringView(literal).mid(1) : QStringView(literal)))
            number = negative ? -*magnitude : *magnitude;
    }
    if (!number || *number < 1)
        return std::nullopt;
    return number;
}

std::optional<qint64> publicUserNumber(const QJsonValue &value)
{
    // Qt's JSON holds every number as a double: a whole value becomes its
    // integer literal ("42"), anything else keeps its fraction and is refused.
    return publicUserNumber(OrderedJson::fromQJson(value));
}
