#pragma once

// Exact decimal texts of the admin pages: a service value read as a plain
// decimal ("0.015", "1e-2" → "0.01"), the decimal point moved (a rate
// shown in percent and read back), a per-currency sum that never goes
// through binary floating point, and the French form of a plain decimal.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <utility>

namespace AdminDecimal {

// A number or a decimal text ("12,5" too) as "-12.5"; nothing when absent
// or unreadable.
std::optional<QString> plainOf(const OrderedJson *value);

// The plain decimal multiplied by 10^places (divided when negative),
// without leading or trailing zeros ("0.015", 2 → "1.5").
QString shifted(const QString &plain, int places);

// At least `decimals` decimals, never fewer digits than the text has
// ("1.5" → "1.50", "0.125" → "0.125").
QString padded(const QString &plain, int decimals = 2);

// The French form of a plain decimal: comma, no grouping ("1.50" → "1,50").
QString french(const QString &plain);

// A typed edit field: point or comma, at most four decimals, no sign, no
// exponent; the plain text without needless zeros ("1,50" → "1.5").
std::optional<QString> fieldValue(QStringView text);

// Adds plain decimals exactly, per currency in the order each currency
// first appears; a value with more than four decimals is cut to four.
class CurrencySums
{
public:
    void add(const QString &currency, const QString &plain);
    // [(currency, plain total)]
    QList<std::pair<QString, QString>> totals() const;

private:
    QList<std::pair<QString, __int128>> sums_;
};

} // namespace AdminDecimal
