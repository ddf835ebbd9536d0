#pragma once

// Small readers of JSON values as the service sends them.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>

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
