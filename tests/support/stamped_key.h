#pragma once

// Checks of a key of a stamped form: its prefix, the time it was drawn in
// microseconds since the epoch, "-" and its random part.

#include <QRegularExpression>
#include <QString>

#include <chrono>

// The system clock in microseconds since the epoch, as a key's stamp reads.
inline qint64 microsNow()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Empty when `key` is `prefix`, a time drawn between `notBefore` and now,
// "-" and a random part matching `random` (a pattern); else what is wrong.
inline QString stampedKeyFault(const QString &key, const QString &prefix, const QString &random, qint64 notBefore)
{
    const QRegularExpression form(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("([0-9]+)-(") + random + u')'));
    const QRegularExpressionMatch parts = form.match(key);
    if (!parts.hasMatch())
        return QStringLiteral("not of the form: ") + key;
    const qint64 drawnAt = parts.captured(1).toLongLong();
    if (drawnAt < notBefore || drawnAt > microsNow())
        return QStringLiteral("not stamped with the time it was drawn: ") + key;
    return QString();
}
