#pragma once

#include "client/json/ordered_json.h"

#include <QString>
#include <QStringView>

#include <optional>

// The tolerant readers shared by the service records. The service sends one
// field under several keys and in several kinds (numbers or texts); these
// read a member once into the form a record holds. Only the strict readers
// throw (JsonFormatError), for a member of the wrong kind.
namespace RecordReaders {

// The member, or null when it is missing or JSON null.
const OrderedJson *present(const OrderedJson &object, QStringView key);

// Any present value as text: a number becomes its decimal text, a boolean
// "true"/"false", a list or map its compact JSON. Absent for missing or null.
std::optional<QString> textOf(const OrderedJson *value);
std::optional<QString> textOf(const OrderedJson &object, QStringView key);
QString textOr(const OrderedJson &object, QStringView key, const QString &fallback);
// The first key that is present wins.
std::optional<QString> firstTextOf(const OrderedJson &object, std::initializer_list<QStringView> keys);

// A text or absent (missing or null); any other kind throws JsonFormatError.
std::optional<QString> strictText(const OrderedJson &object, QStringView key);
QString strictTextOr(const OrderedJson &object, QStringView key, const QString &fallback);

// The decimal text of a JSON number literal, without exponent
// ("1e15" → "1000000000000000", "1.5E-3" → "0.0015"); the text unchanged
// when it has no exponent.
QString plainDecimalText(QStringView numberLiteral);
// Whether a number literal is an integer (no fraction, no exponent).
bool isIntegerLiteral(QStringView numberLiteral);

// The exact decimal text of an amount sent as a JSON number or as a plain
// decimal text ("-12.5", "0012.50"; a comma is read as the point), without
// exponent; absent for anything else.
std::optional<QString> exactDecimalText(const OrderedJson *value);
// Compares two plain decimal texts by their exact value ("1.50" equals
// "1.5", "-0" equals "0"): negative, zero or positive as `a` is below, equal
// to or above `b`. Absent when either is not a plain decimal text.
std::optional<int> compareDecimalTexts(QStringView a, QStringView b);

// Display money: a number's value, a text read leniently ("1 234,50");
// 0 for anything else.
double money(const OrderedJson *value);
double money(const OrderedJson &object, QStringView key);

// Dashboard amounts of cash points and agencies: absent 0, a number its
// value, anything else read from its text form, 0 when unreadable.
double summaryAmount(const OrderedJson &object, QStringView key);

// An integer unchanged; another number truncated toward zero; a text read
// as an integer, 0 when unreadable; anything else 0.
qint64 toInt(const OrderedJson *value);
// A boolean unchanged; a number true unless 0; a text true when "1" or
// "true" in any letter case; anything else false.
bool toBool(const OrderedJson *value);
// A non-negative integer, or a text read as one; absent otherwise.
std::optional<qint64> reportedCount(const OrderedJson *value);
// The member is the boolean true.
bool isTrue(const OrderedJson &object, QStringView key);

// A display amount as a JSON number (shortest exact form); 0 for a value
// that is not finite.
OrderedJson jsonNumber(double value);

// The member when it is an object, else null.
const OrderedJson *objectMember(const OrderedJson &object, QStringView key);

} // namespace RecordReaders
