#pragma once

// Which records of the owner's list are cash points, and the form values a
// record fills.

#include "client/json/ordered_json.h"

#include <QString>

#include <initializer_list>

namespace CabineListRules {

// "cabine" for a cash point record (type "cabine", "cabin" or "cabinet",
// read from agency_type, else structure_type), "other" for anything else,
// a record with the international service included.
QString normalizedVisibleType(const OrderedJson &record);
inline bool isCabine(const OrderedJson &record) { return normalizedVisibleType(record) == u"cabine"; }

// The first of the keys whose value, as a trimmed text, is not empty; the
// fallback when none is.
QString firstText(const OrderedJson &record, std::initializer_list<QStringView> keys, const QString &fallback = QString());

} // namespace CabineListRules
