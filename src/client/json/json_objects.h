#pragma once

// Small readers of JSON values as the service sends them.

#include "client/json/ordered_json.h"

#include <QJsonValue>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The entries of a JSON list that are objects, in order; none for anything
// that is not a list.
inline QList<OrderedJson> objectsOfList(const OrderedJson &list)
{
    QList<OrderedJson> out;
    if (!list.isArray())
        return out;
    for (const OrderedJson &entry : list.elements()) {
        if (entry.isObject())
            out.append(entry);
    }
    return out;
}

// The text of a string, or the exact literal of a number; empty for anything
// else or nothing.
inline QString jsonScalarText(const OrderedJson *value)
{
    if (!value)
        return {};
    if (value->isString())
        return value->toString();
    if (value->isNumber())
        return value->numberText();
    return {};
}

inline QString jsonScalarText(const OrderedJson &value)
{
    return jsonScalarText(&value);
}

// The literal of a number, or a string without its outer blanks (to be read
// as a number); nothing for anything else.
inline std::optional<QString> jsonNumericText(const OrderedJson &value)
{
    if (value.isNumber())
        return value.numberText();
    if (value.isString())
        return value.toString().trimmed();
    return std::nullopt;
}

// A text as it is, a number as written (shortest), a boolean as "true" or
// "false"; empty for anything else.
inline QString jsonValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

// True for the boolean true or the number 1.
inline bool jsonTrueOrOne(const OrderedJson &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isNumber()) {
        bool ok = false;
        const double number = value.numberText().toDouble(&ok);
        return ok && number == 1.0;
    }
    return false;
}

// A text as it is, a number as QVariant writes it; empty for anything else.
inline QString jsonTextOrNumber(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return value.toVariant().toString();
    return QString();
}
