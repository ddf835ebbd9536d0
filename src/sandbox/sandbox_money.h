#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Exact amounts of the sandbox: integer ten-thousandths of a currency unit.
// The wire form is a decimal text with at most four decimals.
namespace SandboxMoney {

inline constexpr qint64 unitsPerWhole = 10000;
// Ten billion: far above any demo balance, and every product of an amount
// with an exchange rate still fits 64 bits.
inline constexpr qint64 maxWhole = 10000000000LL;

// An amount's canonical text, as the client writes the amounts it sends:
// digits with no leading zero ("0" alone before the point), then at most
// four decimals after a point ("5", "5.5", "0.25", "1250.00", "10.5000").
// No sign, space, exponent, bare point or padding zero: "05", "1.", "+3",
// "1e2" and " 5" are no amounts.
bool isCanonical(const QString &text);
// A positive amount given as a canonical decimal text; a JSON number is
// refused: amounts travel as exact texts.
std::optional<qint64> parse(const QJsonValue &value, bool allowZero = false);
std::optional<qint64> parseText(const QString &text, bool allowZero = false);
// The first member of a request body (nested objects and arrays included)
// that names an amount ("amount", "…_amount", "amount_…") and holds a text
// that is not canonical, as "lines[1].amount"; nullopt when there is none.
// Amounts sent as JSON numbers are left to the route that reads them.
std::optional<QString> malformedAmount(const QJsonValue &body);
// "10.5000".
QString text(qint64 units);
// The amount as the wallet shows it in a message: "1 234,50 USD" (a space
// between thousands, the decimal comma, two decimals at least and the
// further ones only when they are not zero).
QString shown(qint64 units, const QString &currency);
bool isCurrency(const QString &code);

} // namespace SandboxMoney
