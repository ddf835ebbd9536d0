#pragma once

// Display of real-number amounts (as read with moneyToDouble) and of dates.

#include <QString>
#include <QStringView>

class QDateTime;

namespace Formatter {

// formatCurrencyAmount in USD.
QString formatAmount(double amount);
// "1 500,00 CDF"; "— CDF" for an infinite or undefined number.
QString formatCurrencyAmount(QStringView currency, double amount);
// "+20,00 USD" for a credit, "-20,00 USD" for a debit.
QString formatRelativeAmount(bool isCredit, QStringView currency, double amount);
// "dd/MM/yyyy HH:mm" of the value as given.
QString formatDateTime(const QDateTime &dateTime);

// Business time: Kinshasa is UTC+1 all year, without daylight saving.
QDateTime toKinshasaTime(const QDateTime &dateTime);
// "dd/MM/yyyy HH:mm (Kinshasa)" of the value converted to Kinshasa time.
QString formatKinshasaDateTime(const QDateTime &dateTime);
// The value converted to Kinshasa time in that QDateTime format (for
// example "dd/MM/yyyy 'à' HH:mm"); empty for an invalid value. Every time a
// screen shows is business time, whatever the device's time zone.
QString formatKinshasa(const QDateTime &dateTime, const QString &format);

// How a service time text without zone is read.
enum class ZonelessTime { utc, kinshasa };
// A service time text (ISO-8601 with "T" or a space before the time, an
// optional fraction and zone) as an instant; invalid when it does not read.
QDateTime readServiceTime(const QString &text, ZonelessTime zoneless);
// A service time text as a person reads it, in Kinshasa time:
// "17/12/2026 01:28" ("17/12/2026" for a date alone); "—" for an empty or
// unreadable text, never the text as the service wrote it.
QString formatServiceTime(const QString &text, ZonelessTime zoneless = ZonelessTime::utc);

// How long ago `at` was, in whole units, as the desks' lists show it:
// "À l'instant" (under a minute, or a time still to come), "Il y a 5 min",
// "Il y a 3h", "Il y a 6j", "Il y a 2sem"; empty for an invalid time.
QString timeAgo(const QDateTime &at, const QDateTime &now);

} // namespace Formatter
