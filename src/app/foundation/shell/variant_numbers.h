#pragma once

// What kind of number a value read from a service answer holds.

#include <QVariant>

// The value is held as a whole number, signed or not, of 32 or 64 bits (a
// real number or a text is not).
inline bool holdsWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
