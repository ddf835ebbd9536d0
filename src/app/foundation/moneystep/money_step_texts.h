#pragma once

// The readings every money-step page makes of the service's answers:
// dates in Kinshasa time, exact money, scalar texts and flags.

#include "client/json/ordered_json.h"

#include <QString>

namespace MoneyStepTexts {

// "dd/MM/yyyy HH:mm" in Kinshasa time ("—" when it does not parse).
QString date(const OrderedJson &value);
// The value as an exact money text in `currency`.
QString money(const OrderedJson &value, const QString &currency);
// A value as text (empty for null, lists and maps).
QString text(const OrderedJson &object, QStringView key);
bool isTrue(const OrderedJson &object, QStringView key);

} // namespace MoneyStepTexts
