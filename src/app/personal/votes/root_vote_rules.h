#pragma once

// The rules of the root votes administration: how its list and detail read
// a vote map (numbers, dates, status words, the points progress), the
// wall-clock date texts the console exchanges with the service, the checks
// of the creation form and of the round fields, and the bodies it posts.
//
// Vote times are wall-clock values: a text without zone is read, shown and
// sent back with the figures it carries; a text with a zone is carried as
// its UTC figures. No Kinshasa conversion is applied anywhere here.

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace RootVoteRules {

// A number as it is; any other value by its text with "," read as "."; what
// does not parse is `fallback`.
double toDouble(const QVariant &value, double fallback = 0);
// The trimmed text as a whole number of at least 1; none otherwise.
std::optional<int> optionalInt(const QString &text);
// 2.5M, 1.5k, 12, 12.50; a point as separator, no grouping.
QString formatNumber(double value);
// DD/MM/YYYY HH:MM of the date's own figures; "non defini" for nothing; a
// text that is no date as it is.
QString formatDate(const QVariant &value);
// The points progress from 0 to 1.
double progressFrom(const QVariantMap &vote);
QString statusLabel(const QVariant &status);
// The palette role that colours a status word.
QString statusColorRole(const QString &status);

// A vote date: absent or blank gives none; ISO 8601, a blank allowed
// between date and time.
std::optional<QDateTime> voteDate(const QVariant &value);
// A typed date: the ISO forms above, and "/" between the date's figures.
std::optional<QDateTime> parseDateInput(const QString &text);
// "2026-03-01 18:00:00": the figures of a zone-less time as they are, of a
// zoned one in UTC.
QString apiDate(const QDateTime &time);

// The checks of the creation form and the round fields: none when valid.
std::optional<QString> validateMinPoints(const QString &text);
std::optional<QString> validatePlace(const QString &text);
std::optional<QString> validateCompetitionKey(const QString &text);
std::optional<QString> validateCountryCode(const QString &text);

// The settings of an existing vote, posted again with a control change.
QVariantMap updatePayloadFromVote(const QVariantMap &vote);

struct ControlChange {
    std::optional<QString> status;
    std::optional<QVariantMap> round;
    std::optional<QDateTime> startsAt;
    std::optional<QDateTime> endsAt;
    std::optional<QDateTime> submissionsOpenUntil;
};
// The body of a control save: the vote's settings, the status (given, the
// vote's, else "submissions"), the round keys and the three dates (given,
// else the vote's; one known nowhere is left out).
QVariantMap controlPayload(const QVariantMap &vote, const ControlChange &change);

// The dates of the two candidature shortcuts.
ControlChange openSubmissionsChange(const QVariantMap &vote, const QDateTime &now);
ControlChange closeSubmissionsChange(const QVariantMap &vote, const QDateTime &now);
ControlChange openVoteWithSubmissionsChange(const QVariantMap &vote, const QDateTime &now);

// The candidate maps of a vote, in the order sent.
QVariantList candidateList(const QVariantMap &vote);

// The detail view of a vote, ready to draw: header chips, figures, command
// buttons, candidate sections and ranking.
QVariantMap detailOf(const QVariantMap &vote, const QDateTime &now, bool busy, bool rootTools);
// One tile of the list.
QVariantMap tileOf(const QVariantMap &vote, bool rootTools);

// The national final's eligible rounds among `votes`: closed provincial
// rounds of the same competition key and country, in list order.
QVariantList eligibleRounds(const QVariantList &votes, const QVariantMap &final);

} // namespace RootVoteRules
