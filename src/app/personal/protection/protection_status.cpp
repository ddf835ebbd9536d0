/*
 * Turns a loosely shaped service reply into plain flags and times. Fields that are missing or of
 * an unexpected type leave the defaults, so read reports no error; parseTime brings accepted times
 * to UTC, and kinshasaText formats them for display.
 */
#include "personal/protection/protection_status.h"

#include "foundation/shell/formatter.h"

#include <QJsonValue>

ProtectionStatus ProtectionStatus::read(const QJsonObject &reply)
{
    const QJsonValue nested = reply.value(QLatin1String("status"));
    // A `status` that is text or absent is ignored, and the flags are then read from the reply
    // itself.
    const QJsonObject source = nested.isObject() ? nested.toObject() : reply;
    ProtectionStatus status;
    const QJsonValue hold = source.value(QLatin1String("financial_hold"));
    // The hold may come as true or as the number 1; the text "1" does not count.
    status.hold = hold == QJsonValue(true) || (hold.isDouble() && hold.toDouble() == 1.0);
    status.suspended = source.value(QLatin1String("critical_change_suspended")) == QJsonValue(true);
    const QJsonValue until = source.value(QLatin1String("critical_change_suspended_until"));
    // An end time is kept only with an active suspension; unreadable text leaves it unset.
    if (status.suspended && until.isString())
        status.suspendedUntil = parseTime(until.toString());
    const QJsonValue caseRecord = source.value(QLatin1String("case"));
    if (caseRecord.isObject()) {
        const QJsonValue after = caseRecord.toObject().value(QLatin1String("release_after"));
        if (!after.isNull() && !after.isUndefined())
            status.releaseAfter = after.isString() ? after.toString() : after.toVariant().toString();
    }
    return status;
}

std::optional<QDateTime> ProtectionStatus::parseTime(const QString &text)
{
    const QString trimmed = text.trimmed();
    QDateTime time = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!time.isValid())
        time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!time.isValid()) {
        // "2026-03-01 10:00:00", as some answers write it.
        QString spaced = trimmed;
        spaced.replace(10, 1, QLatin1Char('T'));
        if (trimmed.size() > 10 && trimmed.at(10) == QLatin1Char(' '))
            time = QDateTime::fromString(spaced, Qt::ISODateWithMs);
    }
    if (!time.isValid())
        return std::nullopt;
    // Text without an offset parses as local time. Relabelling keeps the clock reading, so 10:00
    // becomes 10:00 UTC, while 10:00+01:00 is converted to 09:00 UTC below.
    if (time.timeSpec() == Qt::LocalTime)
        time.setTimeSpec(Qt::UTC);
    return time.toUTC();
}

QString ProtectionStatus::kinshasaText(const QDateTime &time)
{
    return Formatter::toKinshasaTime(time).toString(QStringLiteral("dd/MM/yyyy 'à' HH:mm"));
}
