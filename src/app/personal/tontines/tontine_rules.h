#pragma once

// The rules of the tontine pages and sheets: field checks that yield the
// French message to show under the field (or nothing when the value
// passes), the two amount normalisers, the amount, date-part and file-size
// texts, and the labels and colours of the status chips. Plain functions
// without state; amounts stay exact decimal texts with four decimals.

#include <QString>
#include <QStringView>

#include <optional>

class QVariant;

namespace TontineRules {

// Field checks: nothing when the value passes, else the message.
std::optional<QString> required(QStringView text);
std::optional<QString> positive(QStringView text);
std::optional<QString> positiveInt(QStringView text);
std::optional<QString> boundedInt(QStringView text, int minimum, int maximum, bool optional = false);
std::optional<QString> optionalMoney(QStringView text);

// The trimmed text as a whole number with an optional sign, or nothing.
std::optional<qint64> wholeNumber(QStringView text);

// "0,5" gives "0.5000", "0" gives "0.0000"; nothing for a text that is not
// a plain decimal of at most 16 digits and four decimals (no grouping).
std::optional<QString> nonNegativeDecimal(QStringView text);

// The notice shown when an action sheet's amount is refused.
QString refusedAmountNotice();
// The positive exact amount with four decimals of a sheet's field, or
// nothing (the caller shows refusedAmountNotice() and keeps its sheet).
std::optional<QString> validatedAmount(QStringView text);

// An exact amount shown without currency ("1 234,50"), "—" when the value
// is not an exact decimal.
QString money(const QVariant &value);
// 7 gives "07", 123 gives "123".
QString two(qint64 value);
// "1.5 Mo", "1.5 Ko", "512 o" (a point as separator).
QString fileSize(const QVariant &value);

// The chip of a status word (case-sensitive): its French label and the
// palette role of its colour ("info", "success", "warning", "primary",
// "danger"). Unknown words show as they are, in "info".
QString statusLabel(const QString &word);
QString statusRole(const QString &word);

} // namespace TontineRules
