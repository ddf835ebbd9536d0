#pragma once

// The strict readers of the financial account register's answers and of a
// company fee policy change: a value is taken only when it is exactly of
// its kind, else the whole reading is refused with a JsonFormatError whose
// French text names what was wrong. Times are UTC instants written with
// whole seconds and the letter Z, and nothing else.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace RegisterReaders {

// The key present, null or a text: the text trimmed, none when null or blank.
std::optional<QString> optionalText(const OrderedJson &object, QStringView key);
// As optionalText, and not none.
QString text(const OrderedJson &object, QStringView key);
// true or false only.
bool flag(const OrderedJson &object, QStringView key);
// An integer not below 0, never a text or a fraction.
qint64 integer(const OrderedJson &object, QStringView key);
// A required text that is exactly the canonical form of its instant.
QDateTime utc(const OrderedJson &object, QStringView key);
// The canonical text of an instant: 2026-03-01T08:30:00Z.
QString utcSeconds(const QDateTime &instant);

} // namespace RegisterReaders
