#pragma once

// Form rules: each validator takes the field's text (a null text counts as
// absent) and returns the French message to show under the field, or
// nothing when the input is acceptable.

#include <QString>
#include <QStringView>

#include <optional>

namespace Validators {

using Message = std::optional<QString>;

Message email(const QString &text);
Message password(const QString &text);
Message phone(const QString &text);
Message phoneOptional(const QString &text);
// Above `max` gives "Maximum " and `max` rounded to a whole number.
Message amount(const QString &text, std::optional<double> max = std::nullopt);
// amount's refusals for an amount in `currency`, with the sign and the
// currency's step refused first (see currencyStepRefusal).
Message currencyAmount(const QString &text, QStringView currency, std::optional<double> max = std::nullopt);
// A transfer code, an account number, an operation UUID, an e-mail or a phone.
Message zorvaneRecipient(const QString &text);

// 0 to 4 for the strength meter.
int passwordStrength(const QString &text);

} // namespace Validators
