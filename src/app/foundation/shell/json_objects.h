#pragma once

// The entries of a JSON list that are objects, in order; none for anything
// that is not a list.

#include "client/json/ordered_json.h"

#include <QList>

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
