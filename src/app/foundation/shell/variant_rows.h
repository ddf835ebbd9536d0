#pragma once

// The entries of a list value that are maps, in order; none for anything
// that is not a list (as a service answer read into QVariant holds them).

#include <QVariant>
#include <QVariantList>

inline QVariantList mapRowsOf(const QVariant &value)
{
    QVariantList out;
    if (value.typeId() != QMetaType::QVariantList)
        return out;
    const QVariantList elements = value.toList();
    for (const QVariant &e : elements)
        if (e.typeId() == QMetaType::QVariantMap)
            out.append(e);
    return out;
}
