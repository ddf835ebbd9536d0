#pragma once

// Typed amounts: "1 234,5", "1234.50" or "0012" become exact decimal texts
// with a fixed number of decimals, never a floating-point value on their way
// to the service.

#include <QString>
#include <QStringView>

#include <optional>

class OrderedJson;

// The exact text with four decimals ("1234.5000"), or nothing for an
// unreadable amount (and for zero unless `allowZero`).
std::optional<QString> normalizeMoneyInput(QStringView text, bool allowZero = false);

// The real number of the normalised text, for comparisons on screen only.
std::optional<double> parseMoneyInput(QStringView text, bool allowZero = false);

// The exact text with `decimalPlaces` decimals (0 to 4; no point for 0), or
// nothing when the amount is unreadable, zero or has more significant
// decimals. Throws std::invalid_argument for decimalPlaces outside 0 to 4.
std::optional<QString> financialAmountInput(QStringView text, int decimalPlaces = 4);

// A ticket or shared-expense price: the exact text with two decimals
// ("1234.50"), or nothing when the amount is unreadable, zero, has more
// than two significant decimals or more than 14 integer digits.
std::optional<QString> ticketPrice(QStringView text);

// A time of the service as "dd/MM/yyyy HH:mm" in Kinshasa time (a time
// with a zone moves to UTC+1, one without is taken as written), "—" when it
// does not read. The ticketing, gift, family and shared-expense pages show
// their times with it.
QString ticketDate(const OrderedJson &value);

// The decimals a currency's amounts may have: 2 for USD, 0 for francs
// ("CDF" or "FC"), 4 for any other code.
int currencyDecimals(QStringView currency);

// An amount of the service put back in a field, as a person types it: the
// decimal comma, no grouping, no decimals for a whole amount and else the
// currency's ("2000.0000" USD → "2000", "12.5000" USD → "12,50"). A text
// that does not read is left as it is, for the field to refuse.
QString amountForField(QStringView serviceAmount, QStringView currency);

// A decimal value of the service (a rate, a share, an amount of no given
// currency) put back in a field as a person types it: the decimal comma,
// no grouping, no trailing zero decimals ("60.00" → "60", "1.2500" →
// "1,25"). A text that does not read is left as it is.
QString decimalForField(QStringView serviceValue);

// Why an amount typed in `currency` cannot be sent, in one message, or
// nothing. A sign is refused, never dropped ("Saisissez un montant sans
// signe."); a readable amount with more decimals than its currency's step
// is refused with "Utilisez deux décimales en USD et un montant entier en
// CDF."; an empty or unreadable text is left to the form's own words.
std::optional<QString> currencyStepRefusal(QStringView text, QStringView currency);
