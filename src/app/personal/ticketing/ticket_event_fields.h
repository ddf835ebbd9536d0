#pragma once

// What the event page reads of the service's objects: a flag, a text, the
// objects of a list field and a list as QML values.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QVariantList>

namespace TicketEventFields {

inline bool isTrue(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && value->isBool() && value->toBool();
}

inline QString textOf(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    return value && !value->isNull() ? value->scalarText() : QString();
}

// The text at `key`, else `otherwise` when empty.
inline QString textOf(const OrderedJson &object, QStringView key, const QString &otherwise)
{
    const QString text = textOf(object, key);
    return text.isEmpty() ? otherwise : text;
}

// The objects of a list field; anything else counts as none.
inline QList<OrderedJson> mapsOf(const OrderedJson &object, QStringView key)
{
    QList<OrderedJson> items;
    const OrderedJson *list = object.find(key);
    if (!list || !list->isArray())
        return items;
    for (const OrderedJson &item : list->elements()) {
        if (item.isObject())
            items.append(item);
    }
    return items;
}

inline QVariantList variants(const QList<OrderedJson> &items)
{
    QVariantList list;
    for (const OrderedJson &item : items)
        list.append(item.toQJson().toVariant());
    return list;
}

} // namespace TicketEventFields
