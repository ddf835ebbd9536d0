#pragma once

// What the tournament screen shows of the service's records: the rows of
// the list and the sections of one tournament, every value in its French
// form (dates in Kinshasa time, the fee through the exact money text).

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

namespace TournamentTexts {

inline const QString unreadableDateText = QStringLiteral("Date à vérifier");

// "04/03/2026 à 18:05" in Kinshasa time; "Date à vérifier" when unreadable.
QString date(const OrderedJson &value);
// The instant of a service time, invalid when it does not read.
QDateTime instant(const OrderedJson &value);

// A list row: `title`, `subtitle`, `invitation` (empty unless invited).
QVariantMap listRow(const OrderedJson &row);

// One tournament as the detail shows it, for the member `actorId` at `now`:
// the header, the member's own team, the calendar and the standings, with
// the flags of what the member's role shows.
QVariantMap detail(const OrderedJson &tournament, const QString &actorId, const QDateTime &now);

} // namespace TournamentTexts
