#pragma once

// What the files of the public votes feature share (sandbox_votes*.cpp):
// a vote's and a candidate's rows as the answers show them, the vote a
// route names, and the handlers the feature's registration
// (sandbox_votes.cpp) names. Private to these files.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <tuple>

namespace SandboxVotesFeature {

using namespace SandboxHandlers;

constexpr qint64 maxPhotoBytes = 5'242'880;

const QString voteColumns = QStringLiteral(
    "SELECT id, title, description, status, pricing_mode, currency, points_per_usd, free_points_per_vote,"
    " min_paid_units, competition_stage, scope_json, prizes_json, starts_at, submissions_open_until,"
    " max_total_points, criteria_json, revenue_units, result_final, ends_at, vote_type, max_candidates,"
    " competition_key, countdown_message, min_points, qualification_locked FROM votes ");

SandboxRefusal voteNotFound();

QJsonValue parsed(const QString &json);

// One vote as the service shows it; `viewerId` empty for the public view.
QJsonObject voteJson(SandboxContext &c, const QSqlQuery &v, const QString &viewerId, bool managed = false);

QSqlQuery requireVote(SandboxContext &c, const QString &id);

// The answer of one read: `unchanged` when the caller holds this revision.
SandboxReply withRevision(SandboxContext &c, QJsonObject payload);

// GET /v1/public/votes
SandboxReply publicVotes(SandboxContext &c);

// GET /v1/public/votes/{id}
SandboxReply publicVote(SandboxContext &c);

// GET /v1/votes/{id}
SandboxReply vote(SandboxContext &c);

// GET /v1/public/votes/photos/{id}
SandboxReply candidatePhoto(SandboxContext &c);

// POST /v1/votes/cast: a free ballot (PIN checked when given) or a paid one
// (PIN required, the amount debited into the vote's revenue).
SandboxReply cast(SandboxContext &c);

// The administration reads every vote, drafts included: root through
// /v1/root, the administrators through /v1/admin.
void requireVoteManager(const SandboxCaller &caller, bool rootOnly);

// GET /v1/root/votes
SandboxReply rootVotes(SandboxContext &c);

// GET /v1/admin/votes
SandboxReply adminVotes(SandboxContext &c);

SandboxRefusal invalid(const QString &message, const char *code);

int approvedCount(SandboxContext &c, const QString &voteId);

QSqlQuery requireManagedVote(SandboxContext &c, const QString &id);

// The winners of the chosen provincial rounds of a final: the approved
// candidate with the most points of each round. Refused unless the final is
// a national final in draft without finalists and every round is a closed
// provincial round of its competition and country.
struct FinalistsReview {
    QJsonArray finalists;
    QStringList candidateIds;
    QString sha256;
};

// POST /v1/root/votes/finalists/preview {vote_id, provincial_vote_ids}
SandboxReply previewFinalists(SandboxContext &c);

// POST /v1/root/votes/finalists/import {vote_id, provincial_vote_ids,
// review_sha256, confirm}: exactly the reviewed winners, once; they start
// at zero points and their rounds are locked.
SandboxReply importFinalists(SandboxContext &c);

SandboxReply saveRootVote(SandboxContext &c);

SandboxReply saveAdminVote(SandboxContext &c);

SandboxReply rootVoteStatus(SandboxContext &c);

SandboxReply adminVoteStatus(SandboxContext &c);

SandboxReply rootCandidateStatus(SandboxContext &c);

SandboxReply adminCandidateStatus(SandboxContext &c);

SandboxReply rootResetVote(SandboxContext &c);

SandboxReply adminResetVote(SandboxContext &c);

// GET /uploads/vote_prizes/{name}
SandboxReply prizeImage(SandboxContext &c);

constexpr int financePageSize = 5;

// GET /v1/root/votes/{id}/finance?page=: the totals per currency of the
// ballots and one page of the register of the paid ones, newest first.
SandboxReply voteFinance(SandboxContext &c);

QByteArray photoType(const QByteArray &bytes);

// POST /v1/votes/candidates/submit (JSON, or a form with `photo`)
SandboxReply submitCandidate(SandboxContext &c);

QString json(const QJsonObject &object);

QString json(const QJsonArray &array);

} // namespace SandboxVotesFeature
