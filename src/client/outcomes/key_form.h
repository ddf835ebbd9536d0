#pragma once

#include <QString>

#include <utility>

// The form of an idempotency key where the route names one: its prefix,
// then, for a stamped form, the time in microseconds since the epoch (in
// decimal) and "-", then its random part from the secure source: `hexBytes`
// bytes written as two lowercase hexadecimal digits each, or, where
// `decimalBelow` is set, a whole number below it written in decimal, or,
// where `hexNumber` is set, a whole 32-bit number written in lowercase
// hexadecimal without leading zeros (one to eight digits).
struct KeyForm {
    QString prefix;
    bool stamped = false;
    int hexBytes = 16;
    quint32 decimalBelow = 0;
    bool hexNumber = false;

    // The prefix and `bytes` random bytes ("founder-client-" and 32 digits).
    static KeyForm hex(QString prefix, int bytes = 16)
    {
        KeyForm form;
        form.prefix = std::move(prefix);
        form.hexBytes = bytes;
        return form;
    }
    // The prefix, the time, "-" and `bytes` random bytes.
    static KeyForm stampedHex(QString prefix, int bytes)
    {
        KeyForm form = hex(std::move(prefix), bytes);
        form.stamped = true;
        return form;
    }
    // The prefix, the time, "-" and a random whole number below `below`.
    static KeyForm stampedDecimal(QString prefix, quint32 below)
    {
        KeyForm form;
        form.prefix = std::move(prefix);
        form.stamped = true;
        form.decimalBelow = below;
        return form;
    }

    // The prefix, the time, "-" and a random 32-bit number in hexadecimal
    // ("cash-1767225600123456-9f3a07c").
    static KeyForm stampedHexNumber(QString prefix)
    {
        KeyForm form;
        form.prefix = std::move(prefix);
        form.stamped = true;
        form.hexNumber = true;
        return form;
    }

    // A new key of this form.
    QString draw() const;
};
