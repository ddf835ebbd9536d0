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

// A positive amount given as a decimal text ("10", "10.5", "10.5000");
// a JSON number is refused: amounts travel as exact texts.
std::optional<qint64> parse(const QJsonValue &value, bool allowZero = false);
std::optional<qint64> parseText(const QString &text, bool allowZero = false);
// "10.5000".
QString text(qint64 units);
// The amount as the wallet shows it in a message: "1 234,50 USD" (a space
// between thousands, the decimal comma, two decimals at least and the
// further ones only when they are not zero).
QString shown(qint64 units, const QString &currency);
bool isCurrency(const QString &code);

} // namespace SandboxMoney
