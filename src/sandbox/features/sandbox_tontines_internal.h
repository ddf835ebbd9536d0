#pragma once

// What the files of the tontines feature share (sandbox_tontines*.cpp):
// the group's records and their readers, its cycles and its cash, and the
// handlers the feature's registration (sandbox_tontines.cpp) names. Private
// to these files.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"
#include "sandbox_pdf.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace SandboxTontinesFeature {

using namespace SandboxHandlers;

// What a tontine's members paid in and it has not paid out: a pot the
// ledger holds.
QString potOf(const QString &tontineId);
const QString invitationPrefix = QStringLiteral("zorvane:tontine:");

struct TypeWord {
    const char *word;
    const char *label;
};
constexpr TypeWord typeWords[] = {
    {"rotating", "Rotative"},
    {"collective_savings", "Épargne collective"},
    {"solidarity", "Solidarité"},
    {"internal_credit", "Crédit interne"},
    {"auction", "Aux enchères"},
    {"investment", "Investissement"},
    {"merchant_stock", "Stock marchand"},
    {"school", "Scolaire"},
    {"locked", "Épargne bloquée"},
    {"mixed", "Mixte"},
};

// The creation keys kept as sent and given back in the record.
constexpr const char *settingKeys[] = {
    "min_approval_count", "quorum_count", "default_approval_hours", "target_amount", "closing_date",
    "lock_until",         "loan_interest_rate", "max_loan_amount",  "auction_rule",  "purpose_label",
    "product_name",       "supplier_name",
};

QString typeLabel(const QString &word);

struct Tontine {
    QString id;
    QString managerId;
    QString name;
    QString type;
    QString description;
    qint64 contributionUnits = 0;
    QString currency;
    QString frequency;
    int maxMembers = 0;
    int cycleCount = 0;
    int currentCycle = 0;
    QString visibility;
    QString approvalMode;
    QString status;
    QString rules;
    QJsonObject settings;
    QString createdAt;
};

struct Member {
    QString id;
    QString userId;
    QString name;
    QString role;
    QString status;
    int position = 0;
};

const QString tontineColumns = QStringLiteral(
    "id, manager_id, name, tontine_type, description, contribution_units, currency, cycle_frequency, max_members,"
    " cycle_count, current_cycle, visibility, approval_mode, status, rules_text, settings, created_at");

Tontine readTontine(QSqlQuery &q);

std::optional<Tontine> findTontine(SandboxContext &c, const QString &id);

QList<Member> members(SandboxContext &c, const QString &tontineId);

std::optional<Member> membership(const QList<Member> &list, const QString &userId);

SandboxRefusal notFound();

// The group, or 404 when there is none of that id.
Tontine requireTontine(SandboxContext &c, const QString &id);

// The owner, or an active member whose role is manager.
bool managesGroup(const Tontine &t, const std::optional<Member> &me, const QString &userId);

QJsonObject summary(SandboxContext &c, const Tontine &t, const QList<Member> &list, const QString &userId);

void addEvent(SandboxContext &c, const QString &tontineId, const QString &title, const QString &message);

// A cycle of a running group, its beneficiary named.
struct Cycle {
    QString id;
    int number = 0;
    QString memberId;
    QString beneficiaryName;
    QString beneficiaryUserId;
    QString status;
};

QList<Cycle> cyclesOf(SandboxContext &c, const QString &tontineId);

qint64 sumOf(SandboxContext &c, const QString &sql, const QVariantList &values);

qint64 expectedUnits(SandboxContext &c, const QString &cycleId);

qint64 cycleCollectedUnits(SandboxContext &c, const QString &cycleId);

qint64 collectedUnits(SandboxContext &c, const QString &tontineId);

qint64 paidOutUnits(SandboxContext &c, const QString &tontineId);

// ---- internal requests

QStringList allowedRequestTypes(const Tontine &t);

QString requestLabel(const QString &type);

// What the group's requests took out of its cash, and what loans gave back.
qint64 disbursedUnits(SandboxContext &c, const QString &tontineId);

qint64 repaidUnits(SandboxContext &c, const QString &tontineId);

// What the group's cash holds: collected, less paid out and lent, plus
// what loans repaid.
qint64 cashUnits(SandboxContext &c, const QString &tontineId);

// What paid-out loans still owe the cash.
qint64 outstandingLoanUnits(SandboxContext &c, const QString &tontineId);

// One movement of the group's cash, in (positive) or out (negative), with
// the cash it left.
void recordMovement(SandboxContext &c, const QString &tontineId, const QString &kind, const QString &label,
                    const QString &memberName, qint64 signedUnits, const QString &reference);

// Refuses taking `units` out of the group's cash when it holds less.
void requireCash(SandboxContext &c, const Tontine &t, qint64 units, const QString &what);

// The requests, votes and loan instalments of the detail.
void addRequestLists(SandboxContext &c, const Tontine &t, const QString &userId, QJsonArray &requests,
                     QJsonArray &votes, QJsonArray &installments);

// GET /v1/tontines
SandboxReply list(SandboxContext &c);

// GET /v1/tontines/{id}
SandboxReply detail(SandboxContext &c);

// GET /v1/tontines/{id}/report
SandboxReply report(SandboxContext &c);

QString requireWord(const QJsonObject &body, const char *key, std::initializer_list<const char *> words,
                    const char *fallback);

int requireCount(const QJsonObject &body, const char *key, int minimum, int maximum, int fallback,
                 const QString &message);

// POST /v1/tontines
SandboxReply create(SandboxContext &c);

// POST /v1/tontines/join-by-qr
SandboxReply joinByQr(SandboxContext &c);

// POST /v1/tontines/{id}/join: a public group, from its page.
SandboxReply join(SandboxContext &c);

SandboxReply done(const QString &message);

// The group as its manager may change it: the owner, or an active member
// whose role is manager. Anyone else is refused.
struct Managed {
    Tontine tontine;
    QList<Member> members;
};

Managed managedTontine(SandboxContext &c, const SandboxCaller &caller, const QString &id);

SandboxRefusal wrongStatus();

void setStatus(SandboxContext &c, const Tontine &t, const QString &status);

// The contributions of one cycle: one per active member.
void openCycle(SandboxContext &c, const Tontine &t, const QString &cycleId);

// A cycle being collected is ready once each of its contributions is paid
// or waived, and collecting again when one is owed.
void settleCycle(SandboxContext &c, const QString &cycleId);

// POST /v1/tontines/{id}/activate {start_date?, cycle_count?}: the cycles
// in payout order (once), the first one open to contributions.
SandboxReply activate(SandboxContext &c);

// POST /v1/tontines/{id}/pause and /resume.
SandboxReply pause(SandboxContext &c);

SandboxReply resume(SandboxContext &c);

// POST /v1/tontines/{id}/remind: a notification to each member who owes.
SandboxReply remind(SandboxContext &c);

// POST /v1/tontines/{id}/mark-late: every contribution still owed on a
// cycle being collected is late.
SandboxReply markLate(SandboxContext &c);

// POST /v1/tontines/cancel {tontine_id, transaction_pin}: what the cycles
// not paid out collected goes back to each payer.
SandboxReply cancel(SandboxContext &c);

SandboxReply waive(SandboxContext &c);

SandboxReply reopen(SandboxContext &c);

// Moves `amount` from the caller's Money account into the group's pot
// through the ledger; 422 `insufficient_funds` without a Money account or
// with too little on it.
SandboxOperation payIntoPot(SandboxContext &c, const SandboxCaller &caller, const Tontine &t, qint64 amount,
                            const QString &kind, const QString &fromText);

// POST /v1/tontines/pay-contribution {tontine_id, cycle_id?, amount,
// idempotency_key, transaction_pin}: once per key, from the payer's Money
// account, at most what remains of the contribution.
SandboxReply payContribution(SandboxContext &c);

// POST /v1/tontines/payout-cycle {tontine_id, cycle_id?, transaction_pin}:
// the ready cycle's collection to its beneficiary, then the next cycle
// opens (or the group is completed). A cycle is paid out once.
SandboxReply payoutCycle(SandboxContext &c);

// POST /v1/tontines/{id}/members {user | user_id + qr_payload, role}.
SandboxReply addMember(SandboxContext &c);

// PUT /v1/tontines/{id}/members/{member} {status}: approve, suspend,
// reactivate; the owner is never suspended.
SandboxReply updateMember(SandboxContext &c);

// DELETE /v1/tontines/{id}/members/{member}: never the owner, nor one who
// has paid into the group.
SandboxReply removeMember(SandboxContext &c);

// POST /v1/tontines/{id}/reorder {members: [ids]}: the whole payout order,
// each member once.
SandboxReply reorder(SandboxContext &c);

// POST /v1/tontines/{id}/requests
SandboxReply createRequest(SandboxContext &c);

// PUT /v1/tontines/{id}/requests/{request}/status {status}: the manager's
// decision where the group decides by manager.
SandboxReply requestStatus(SandboxContext &c);

// POST /v1/tontines/{id}/requests/{request}/vote {decision}: one vote per
// member; the group's threshold decides.
SandboxReply voteRequest(SandboxContext &c);

// POST /v1/tontines/pay-request {tontine_id, request_id, transaction_pin}:
// the manager pays an approved request out of the group's cash to its
// beneficiary (the requester when none was named). Paid out once.
SandboxReply payRequest(SandboxContext &c);

// POST /v1/tontines/repay-request {tontine_id, request_id, amount,
// idempotency_key, transaction_pin}: once per key, from the payer's Money
// account, at most what the loan still owes.
SandboxReply repayRequest(SandboxContext &c);

constexpr qint64 maxProofBytes = 8 * 1024 * 1024;

// POST /v1/tontines/{id}/requests/{request}/attachments (multipart, part
// "attachment"): the requester or a manager adds a proof.
SandboxReply uploadAttachment(SandboxContext &c);

// GET /v1/tontines/{id}/requests/{request}/attachments/{attachment}: the
// bytes, to the group's active members.
SandboxReply downloadAttachment(SandboxContext &c);

// POST /v1/tontines/{id}/bids {cycle_id?, bid_amount}: an active member of
// an auction group bids for a cycle being collected or ready (the first
// one when none is named); one active bid per member and cycle.
SandboxReply createBid(SandboxContext &c);

// POST /v1/tontines/{id}/bids/resolve {cycle_id, bid_id}: the manager
// awards the cycle to the bidder; the cycle's other bids are closed.
SandboxReply resolveBid(SandboxContext &c);

} // namespace SandboxTontinesFeature
