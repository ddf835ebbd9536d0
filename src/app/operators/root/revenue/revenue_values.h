#pragma once

// How the revenue pages read the decoded JSON values they check: the type
// of a value decides, never its text.

#include "foundation/shell/variant_numbers.h"

#include <QString>
#include <QVariant>

namespace RevenueValues {

inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

inline bool isList(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList;
}

inline bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

// A JSON number.
inline bool isNumber(const QVariant &value)
{
    return holdsWholeNumber(value) || value.typeId() == QMetaType::Double;
}

// The boolean true, nothing else.
inline bool isTrue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

// Neither absent nor null.
inline bool present(const QVariant &value)
{
    return value.isValid() && !value.isNull();
}

} // namespace RevenueValues
