#pragma once

// The rules the vote pages read from a vote map: lenient numbers, the
// points and percentage texts, the status words, who may stand or vote and
// when, the addresses of public files and the candidate photo checks.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace VoteRules {

// A JSON number as it is; any other value by its text with a decimal comma
// read as a point; what does not parse is 0.
double number(const QVariant &value);
// The default text of a decoded JSON value: 10 → "10", 2.5 → "2.5".
QString plainText(const QVariant &value);
// 1234 → "1.2K", 2500000 → "2.5M", 12 → "12", 7.5 → "7.5".
QString compact(double x);
// Whole points, a half away from zero: "13 pts".
QString pointsText(const QVariant &value);
// A share as a percentage: one decimal above 0 and below 10 ("5.3%"), else
// whole ("43%"); held between 0 and 100.
QString percentLabel(double share);
// A real number in its shortest form with at least one decimal: "10.0".
QString realText(double value);

// The vote's title, "Vote" when it has none.
QString shownTitle(const QVariantMap &vote);
QString statusWord(const QVariantMap &vote);
// The list's pill and the detail's status line.
QString listStatusLabel(const QString &word);
QString detailStatusLabel(const QString &word);
// "success", "warning", "muted" or "primary".
QString statusRole(const QString &word);
QString candidateStatusLabel(const QString &word);
QString candidateStatusRole(const QString &word);
int candidateStatusRank(const QString &word);

bool isPaid(const QVariantMap &vote);
bool isNationalFinal(const QVariantMap &vote);
bool isActive(const QVariantMap &vote);
std::optional<QString> ballotDenial(const QVariantMap &vote);
bool canSubmitCandidate(const QVariantMap &vote, const QDateTime &now);
QString countdownTitle(const QVariantMap &vote, const QDateTime &now);
// An ISO 8601 date, optionally with a time ("T" or a blank) and a zone; a
// text without zone is local time.
std::optional<QDateTime> parseDate(const QString &text);

// The address of a public file: http(s) as given, "/…" under the service
// base address, none otherwise.
std::optional<QString> publicFileUrl(const QVariant &value, const QString &baseUrl);
// Whether an image may be fetched: https, or the service's own origin.
bool isFetchableImage(const QString &url, const QString &baseUrl);
inline constexpr qint64 imageByteCap = 10 * 1024 * 1024;
inline constexpr qint64 imagePixelCap = 40'000'000;

// Candidate photos: at most this many bytes, JPEG, PNG or WebP by their
// first bytes.
inline constexpr qint64 candidatePhotoCap = 5'242'880;
// "image/jpeg", "image/png", "image/webp", or empty for anything else.
QString candidatePhotoType(const QByteArray &head);

bool isWholeNumber(const QVariant &value);

} // namespace VoteRules

using VoteRules::candidatePhotoType;
using VoteRules::isWholeNumber;
