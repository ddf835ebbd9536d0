/*
 * Formats amounts held as real numbers, and dates and times. Amounts become fixed-point text and
 * go through financialMoneyText, so both kinds of input share one display form. Service times are
 * first read into an instant, with a stated meaning for texts that carry no zone, then shifted to
 * the fixed Kinshasa offset for display. The functions hold no state, and timeAgo takes the
 * current time from its caller.
 */
#include "formatter.h"

#include "exact_money.h"

#include <QDateTime>

#include <cmath>

namespace {
constexpr int kinshasaOffsetSeconds = 3600;
}

QString Formatter::formatAmount(double amount)
{
    return formatCurrencyAmount(u"USD", amount);
}

QString Formatter::formatCurrencyAmount(QStringView currency, double amount)
{
    const QString code = currency.toString().toUpper();
    if (!std::isfinite(amount))
        return QStringLiteral("\u2014 ") + code;
    // Four decimals are the most the money pattern accepts, so finer digits are rounded here:
    // 1234.5 passes as "1234.5000" and shows as "1 234,50".
    return financialMoneyText(QString::number(amount, 'f', 4), code);
}

QString Formatter::formatRelativeAmount(bool isCredit, QStringView currency, double amount)
{
    // The sign comes from isCredit alone; a negative amount would otherwise show two signs.
    const double magnitude = std::fabs(amount);
    return (isCredit ? QStringLiteral("+") : QStringLiteral("-")) + formatCurrencyAmount(currency, magnitude);
}

QString Formatter::formatDateTime(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

QDateTime Formatter::toKinshasaTime(const QDateTime &dateTime)
{
    // The instant stays the same but the date may move: 23:30 UTC reads 00:30 the next day.
    return dateTime.toOffsetFromUtc(kinshasaOffsetSeconds);
}

QString Formatter::formatKinshasa(const QDateTime &dateTime, const QString &format)
{
    if (!dateTime.isValid())
        return QString();
    return toKinshasaTime(dateTime).toString(format);
}

QString Formatter::formatKinshasaDateTime(const QDateTime &dateTime)
{
    // Without this check an invalid time would show the suffix alone.
    if (!dateTime.isValid())
        return QString();
    return formatDateTime(toKinshasaTime(dateTime)) + QStringLiteral(" (Kinshasa)");
}

QDateTime Formatter::readServiceTime(const QString &text, ZonelessTime zoneless)
{
    QString iso = text.trimmed();
    const qsizetype space = iso.indexOf(u' ');
    if (space >= 0)
        iso[space] = u'T';
    QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(iso, Qt::ISODate);
    if (!at.isValid())
        return {};
    // Only the zone is replaced; the written date and clock time are kept.
    if (at.timeSpec() == Qt::LocalTime) {
        // No zone written: the time as the service means it, whatever the
        // device's zone.
        at = QDateTime(at.date(), at.time(), Qt::OffsetFromUTC,
                       zoneless == ZonelessTime::utc ? 0 : kinshasaOffsetSeconds);
    }
    return at;
}

QString Formatter::formatServiceTime(const QString &text, ZonelessTime zoneless)
{
    const QString trimmed = text.trimmed();
    // Ten characters is the length of "2026-12-17"; a date alone is shown without zone conversion.
    if (trimmed.size() == 10) {
        const QDate day = QDate::fromString(trimmed, Qt::ISODate);
        if (day.isValid())
            return day.toString(QStringLiteral("dd/MM/yyyy"));
    }
    const QDateTime at = readServiceTime(trimmed, zoneless);
    if (!at.isValid())
        return QStringLiteral("\u2014");
    return formatKinshasa(at, QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString Formatter::timeAgo(const QDateTime &at, const QDateTime &now)
{
    if (!at.isValid() || !now.isValid())
        return QString();
    // 59 seconds gives 0, and a future time gives zero or less, so both take the first branch.
    const qint64 minutes = at.secsTo(now) / 60; // truncated toward zero
    if (minutes < 1)
        return QStringLiteral("À l'instant");
    if (minutes < 60)
        return QStringLiteral("Il y a %1 min").arg(minutes);
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return QStringLiteral("Il y a %1h").arg(hours);
    const qint64 days = hours / 24;
    if (days < 7)
        return QStringLiteral("Il y a %1j").arg(days);
    return QStringLiteral("Il y a %1sem").arg(days / 7);
}
