#pragma once

// What the files of the partner bank desk share (sandbox_bank_desk*.cpp):
// the demo bank and branches, the desk staff and the desk's caller, the
// ticket rows, and the handlers the feature's registration
// (sandbox_bank_desk.cpp) names. Private to these files.

#include "sandbox_bank_requests.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_images.h"
#include "sandbox_store.h"

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QJsonArray>

#include <algorithm>
#include <QSqlQuery>

namespace SandboxBankDeskFeature {

using namespace SandboxHandlers;

const QString rawbank = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");
const QString gombe = QStringLiteral("b4a10000-0001-4a00-8000-00000000b1a1");
const QString limete = QStringLiteral("b4a10000-0001-4a00-8000-00000000b1a2");

struct Staff {
    QString bankId;
    QString bankName;
    QString branchId;
    QString branchName;
    QString role;
    QString deskType;
    bool provisional = false;
};

std::optional<Staff> staffOf(SandboxContext &c, const QString &userId);

QJsonValue staffJson(const SandboxUser &user, const std::optional<Staff> &staff);

// The caller and his assignment (none for root, the bank administrators and
// staff not assigned yet); a refusal for anyone who may not open a desk.
std::pair<SandboxCaller, std::optional<Staff>> deskCaller(SandboxContext &c);

const QString ticketColumns = QStringLiteral(
    "ticket_id, cash_ticket_id, ticket_code, operation_type, status, user_id, amount, fee_amount, currency, bank_id,"
    " bank_name, branch_name, customer_label, target_account_number, bank_reference, created_by, created_by_label,"
    " source_reference, evidence_id, cancellation_reason, created_at, expires_at");

bool pending(const QString &status, const QString &type);

// ---- the payout claim of a withdrawal and its complement ---------------------------------------

struct PayoutClaim {
    QString claimedBy;
    QString reviewStatus;
    QString reviewNote;
};

std::optional<PayoutClaim> payoutClaimOf(SandboxContext &c, const QString &ticketId);

QJsonObject ticketJson(SandboxContext &c, const QSqlQuery &q, const SandboxCaller &caller,
                       const std::optional<Staff> &staff);

// GET /v1/bank/tickets
SandboxReply tickets(SandboxContext &c);

SandboxReply dashboard(SandboxContext &c);

// POST /v1/bank/cash/cancel
SandboxReply cancel(SandboxContext &c);

// The first teller who verifies a pending withdrawal claims its payout.
void claimPayout(SandboxContext &c, const QString &ticketId, const QString &tellerId);

// POST /v1/bank/validate-ticket: the ticket of the caller's bank by its
// code, under his PIN, with the identity of its current holder.
SandboxReply validateTicket(SandboxContext &c);

// What a withdrawal ticket of the desk holds (amount and fee) until its
// cash is handed over: a pot of the ledger.
QString withdrawalReserve(const QString &ticketId);

// POST /v1/bank/pay
SandboxReply pay(SandboxContext &c);

// POST /v1/bank/cash/complete: a bank cash ticket settled once.
SandboxReply completeCash(SandboxContext &c);

void insertTicket(SandboxStore &store, const QVariantList &values);

// What a teller's record says of his deposits: Rawbank's pool accounts and
// the branches he may record for (Gombe, where a manager controls).
void addDepositKeys(QJsonObject &record, const Staff &staff);

// Root's choice: Rawbank's Gombe branch takes deposits; Limete has no
// independent controller yet.
QJsonObject rootDepositContext();

// POST /v1/bank/cash/resolve-target: the holder of the account to credit.
SandboxReply resolveTarget(SandboxContext &c);

// POST /v1/bank/cash/initiate-deposit: a pending deposit ticket, credited
// only once someone else has controlled it.
SandboxReply initiateDeposit(SandboxContext &c);

// The photo of a bank's deposit ticket, drawn for the demo deposit.
QByteArray bankTicketPhoto();

} // namespace SandboxBankDeskFeature
