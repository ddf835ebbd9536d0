#pragma once

#include <QLatin1Char>
#include <QString>

// Overwrites a secret typed by the user (a password, a PIN) before its text
// is released, so that it does not linger in freed memory.
inline void wipeSecret(QString &secret)
{
    secret.fill(QLatin1Char('\0'));
    secret.clear();
}
