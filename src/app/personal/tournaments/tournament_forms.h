#pragma once

// The checks of the tournament's small forms: a team name, a score, a
// match to schedule, the fields of a publication. Each answers the French
// error text, or empty when the value may be sent.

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

// The publication's fields.
inline const QString requiredText = QStringLiteral("Ce champ est requis.");
inline const QString priceText = QStringLiteral("Entrez un prix positif avec deux décimales au maximum.");
inline const QString periodText =
    QStringLiteral("Choisissez un compte Money, un début futur et une fin après le début.");
// Blank after trimming (when required), or longer than `limit` code points.
QString textError(const QString &text, int limit, bool required);
// A whole number from `lowest` to `highest` once trimmed.
QString numberError(const QString &text, int lowest, int highest);
// The whole number of a text that passed numberError, else `fallback`.
int number(const QString &text, int fallback);
// The fee per team as sent ("12,5" → "12.5"): at most 14 integer digits
// and 2 decimals, not zero; empty when refused.
QString price(const QString &text);
// The lowest maximum of players for the typed minimum: the minimum
// brought into 2 to 20, 2 when it is not a whole number.
int lowestMaximum(const QString &minimum);

} // namespace TournamentForms
