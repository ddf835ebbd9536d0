// The partner bank desk: the desk staff of a partner bank (banque@ is the
// teller of Rawbank's Gombe branch, who pays withdrawals and records
// deposits), the bank cash tickets of the desk, its dashboard and the
// cancellation of a deposit ticket for which no cash moved.
//
// Cash deposits: a teller with a deposit assignment (or root, at the bank
// and branch he names) records a deposit the bank received as a pending
// deposit ticket, with the photo of the bank's ticket (its evidence id) and
// the bank's reference, after resolving the account to credit; someone else
// (root, or a manager of that bank) controls it and the customer is
// credited once.
//
// GET /v1/bank/dashboard and GET /v1/bank/tickets answer the caller's
// `bank_staff` record (none for root and for administrators without an
// assignment); a teller sees the tickets of his bank, root and the bank
// administrators every bank's. A deposit ticket is controlled by someone
// else than its preparer: its `deposit_control` says whether the caller may
// complete it, and why not.
//
// A withdrawal verified by a teller is claimed for his payout. Instead of
// paying at once he may submit a complement for a manager's decision
// (POST /v1/bank/validate-ticket with `action` submit_review, then
// approve_review or reject_review by a manager of the bank); while it
// waits nothing is paid. A supervisor or a manager other than the claimer
// releases an abandoned claim (`release_claim`, `no_cash_paid`, a reason).
// POST /v1/bank/cash/complete pays a withdrawal or credits a controlled
// deposit once: a repeat answers the recorded operation with
// `already_completed`.

#include "sandbox_bank_desk_internal.h"

using namespace SandboxBankDeskFeature;

namespace SandboxBankDeskFeature {

std::optional<Staff> staffOf(SandboxContext &c, const QString &userId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT bank_id, bank_name, branch_id, branch_name, role, desk_type,"
                                                " provisional FROM bank_desk_staff WHERE user_id = ?"),
                                 {userId});
    if (!q.next())
        return std::nullopt;
    return Staff{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                 q.value(4).toString(), q.value(5).toString(), q.value(6).toInt() != 0};
}

void addDepositKeys(QJsonObject &record, const Staff &staff);

QJsonValue staffJson(const SandboxUser &user, const std::optional<Staff> &staff)
{
    if (!staff)
        return QJsonValue::Null;
    QJsonObject record{{QStringLiteral("user_id"), user.id},
                       {QStringLiteral("role"), staff->role},
                       {QStringLiteral("desk_type"), staff->deskType},
                       {QStringLiteral("bank_id"), staff->bankId},
                       {QStringLiteral("bank_name"), staff->bankName},
                       {QStringLiteral("branch_id"), staff->branchId},
                       {QStringLiteral("branch_name"), staff->branchName},
                       {QStringLiteral("branch_qr"), QStringLiteral("ZORVANE:BANK_BRANCH:") + staff->branchId},
                       {QStringLiteral("configuration_provisional"), staff->provisional}};
    addDepositKeys(record, *staff);
    return record;
}

bool mayOpenDesk(const QString &userType)
{
    return userType == u"bank_staff" || userType == u"bank_admin" || userType == u"root" || userType == u"superuser";
}

// The caller and his assignment (none for root, the bank administrators and
// staff not assigned yet); a refusal for anyone who may not open a desk.
std::pair<SandboxCaller, std::optional<Staff>> deskCaller(SandboxContext &c)
{
    SandboxCaller caller = c.authenticate();
    if (!mayOpenDesk(caller.user.userType))
        throw refusal(403, QStringLiteral("Accès réservé au personnel des banques partenaires."),
                      QStringLiteral("bank_access_denied"));
    return {caller, staffOf(c, caller.user.id)};
}

bool pending(const QString &status, const QString &type)
{
    static const QStringList open{QStringLiteral("issued"), QStringLiteral("initiated"), QStringLiteral("printed"),
                                  QStringLiteral("presented"), QStringLiteral("validated")};
    return open.contains(status) || (status == u"approved" && type == u"withdrawal");
}

} // namespace SandboxBankDeskFeature

QJsonValue bankDeskStaffRecord(SandboxContext &c, const QString &userId)
{
    const std::optional<SandboxUser> user = c.userById(userId);
    return user ? staffJson(*user, staffOf(c, userId)) : QJsonValue(QJsonValue::Null);
}
namespace SandboxBankDeskFeature {

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("bank_desk");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS bank_desk_staff (user_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL,"
                       " bank_name TEXT NOT NULL, branch_id TEXT NOT NULL, branch_name TEXT NOT NULL,"
                       " role TEXT NOT NULL, desk_type TEXT NOT NULL, provisional INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bank_desk_tickets (ticket_id TEXT PRIMARY KEY, cash_ticket_id TEXT,"
                       " ticket_code TEXT NOT NULL UNIQUE, operation_type TEXT NOT NULL, status TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, amount TEXT NOT NULL, fee_amount TEXT NOT NULL, currency TEXT NOT NULL,"
                       " bank_id TEXT NOT NULL, bank_name TEXT NOT NULL, branch_name TEXT NOT NULL,"
                       " customer_label TEXT, target_account_number TEXT, bank_reference TEXT, created_by TEXT,"
                       " created_by_label TEXT, source_reference TEXT, evidence_id TEXT, cancellation_reason TEXT,"
                       " created_at TEXT NOT NULL, expires_at TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bank_desk_payout_claims (ticket_id TEXT PRIMARY KEY,"
                       " claimed_by TEXT NOT NULL, review_status TEXT, review_note TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bank_desk_completions (ticket_id TEXT PRIMARY KEY,"
                       " completed_by TEXT NOT NULL, completed_by_label TEXT NOT NULL, completed_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bank_deposit_requests (request_id TEXT PRIMARY KEY,"
                       " user_id TEXT NOT NULL, bank_id TEXT NOT NULL, branch_id TEXT NOT NULL, currency TEXT NOT NULL,"
                       " amount TEXT, notes TEXT, status TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &banque = SandboxStore::demoUser(u"banque");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        store.exec(QStringLiteral("INSERT INTO bank_desk_staff (user_id, bank_id, bank_name, branch_id, branch_name,"
                                  " role, desk_type, provisional) VALUES (?, ?, ?, ?, ?, 'teller', 'both', 1)"),
                   {banque.id, rawbank, QStringLiteral("Rawbank"), gombe, QStringLiteral("Gombe")});
        const QString now = SandboxStore::now();
        // Bintou's withdrawal ticket, verified at the desk and waiting for the payout.
        insertTicket(store, {newId(), newId(), QStringLiteral("BKW-7Q2M4"), QStringLiteral("withdrawal"),
                             QStringLiteral("validated"), bintou.id, QStringLiteral("40.0000"), QStringLiteral("1.0000"),
                             QStringLiteral("USD"), rawbank, QStringLiteral("Rawbank"), QStringLiteral("Gombe"),
                             bintou.firstName + u' ' + bintou.lastName, QString(), QString(), QString(), QString(),
                             QString(), QString(), QString(), now, expiry(24 * 60)});
        // Its amount and fee, reserved when it was issued.
        const QString withdrawal =
            store.scalar(QStringLiteral("SELECT ticket_id FROM bank_desk_tickets WHERE ticket_code = 'BKW-7Q2M4'")).toString();
        SandboxLedger::open(store, withdrawalReserve(withdrawal), QStringLiteral("USD"), 41 * SandboxMoney::unitsPerWhole);
        // banque@ verified it and claimed its payout.
        store.exec(QStringLiteral("INSERT INTO bank_desk_payout_claims (ticket_id, claimed_by)"
                                  " SELECT ticket_id, ? FROM bank_desk_tickets WHERE ticket_code = 'BKW-7Q2M4'"),
                   {banque.id});
        // Bintou announced a cash deposit at Rawbank Gombe: the teller takes it over.
        store.exec(QStringLiteral("INSERT INTO bank_deposit_requests (request_id, user_id, bank_id, branch_id, currency,"
                                  " amount, notes, status, created_at) VALUES (?, ?, ?, ?, 'USD', '60.0000', ?,"
                                  " 'awaiting_teller', ?)"),
                   {QStringLiteral("b4a10000-0001-4a00-8000-0000000d0001"), bintou.id, rawbank, gombe,
                    QStringLiteral("Versement pour le loyer"), now});
        // A deposit for Amani recorded by banque@ with the photo of the
        // bank's ticket: root controls it.
        const QString evidence = newId();
        store.exec(QStringLiteral("INSERT INTO funding_evidence (id, user_id, purpose, file_name, bytes, created_at)"
                                  " VALUES (?, ?, 'bank_deposit', 'ticket-BRD-2212-118.png', ?, ?)"),
                   {evidence, banque.id, bankTicketPhoto(), now});
        insertTicket(store, {newId(), newId(), QStringLiteral("BKD-3P9X1"), QStringLiteral("deposit"),
                             QStringLiteral("issued"), amani.id, QStringLiteral("150.0000"), QStringLiteral("0.0000"),
                             QStringLiteral("USD"), rawbank, QStringLiteral("Rawbank"), QStringLiteral("Gombe"),
                             amani.firstName + u' ' + amani.lastName, amani.accountNumber, QString(), banque.id,
                             banque.firstName + u' ' + banque.lastName, QStringLiteral("BRD-2212-118"), evidence,
                             QString(), now, QString()});
    };
    feature.routes = {{"GET", "/v1/bank/dashboard", dashboard},
                      {"GET", "/v1/bank/tickets", tickets},
                      {"POST", "/v1/bank/cash/cancel", cancel},
                      {"POST", "/v1/bank/validate-ticket", validateTicket},
                      {"POST", "/v1/bank/pay", pay, 0, true},
                      {"POST", "/v1/bank/cash/complete", completeCash, 0, true},
                      {"POST", "/v1/bank/cash/resolve-target", resolveTarget},
                      {"POST", "/v1/bank/cash/initiate-deposit", initiateDeposit}};
    return feature;
}()};

} // namespace SandboxBankDeskFeature
