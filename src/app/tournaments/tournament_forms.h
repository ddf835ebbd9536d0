#pragma once

// The checks of the tournament's small forms: a team name, a score, a
// match to schedule. Each answers the French error text, or empty when the
// value may be sent.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QString>

namespace TournamentForms {

inline const QString nameText = QStringLiteral("Indiquez un nom.");
inline const QString scoreText = QStringLiteral("Entrez un score valide.");
inline const QString teamsText = QStringLiteral("Choisissez deux équipes différentes.");
inline const QString startText = QStringLiteral("Choisissez une heure future pendant le tournoi.");
constexpr int nameLength = 80;

QString nameError(const QString &text);
// A whole number from 0 to 999, at most three digits.
QString scoreError(const QString &text);
// The score of a text that passed scoreError.
int score(const QString &text);
// Two different teams, then a start after `now`, from the tournament's
// start and before its end (both must read).
QString matchError(const QString &teamA, const QString &teamB, const QDateTime &startsAt, const OrderedJson &tournament,
                   const QDateTime &now);

} // namespace TournamentForms
