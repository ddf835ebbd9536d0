#include "shell/variant_rows.h"

QVariantList variantMapRows(const QVariant &value)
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
