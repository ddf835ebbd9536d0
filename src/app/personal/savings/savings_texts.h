#pragma once

// The texts and rules the savings pages share: Kinshasa dates, money texts
// of service values, the goal card's reading, the run labels of automatic
// funding and the dealer payment's target test.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace SavingsTexts {

// The present instant in Kinshasa (UTC+1, no daylight saving), as a
// calendar date and time without a zone.
QDateTime kinshasaNow(const QDateTime &utcNow);
// "dd/MM/yyyy HH:mm": a time with a zone moved to Kinshasa, one without a
// zone as written; "—" when unreadable.
QString date(const OrderedJson &value);
// The money text of a service value in `currency`.
QString money(const OrderedJson &value, const QString &currency);
// The text form of a member (empty when absent or null).
QString text(const OrderedJson &object, QStringView key);
// The short reference a person reads for an operation id: its first eight
// letters and digits in capitals ("7D1F3A2B" for "7d1f3a2b-5c4e-…"), never
// the whole internal id; empty for an empty id.
QString shortReference(const QString &operationId);
// The label of an automatic-funding result.
QString runLabel(const OrderedJson &result, const OrderedJson &code);
QString frequencyLabel(const QString &frequency);
// 1 Monday to 7 Sunday.
QString weekdayName(int weekday);
// The current amount reaches the target, compared exactly in
// ten-thousandths; false for a missing, zero or malformed target.
bool targetReached(const OrderedJson &goal);
// progress_pct / 100, held between 0 and 1 (0 when unreadable).
double progress(const OrderedJson &goal);
// What a goal card shows: goalId, name, icon, current, target, progress,
// statusLine.
QVariantMap goalCard(const OrderedJson &goal);
// A copied string-keyed map or list of maps for QML.
QVariantMap toMap(const OrderedJson &object);

} // namespace SavingsTexts
