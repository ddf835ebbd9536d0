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

namespace {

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

const QString ticketColumns = QStringLiteral(
    "ticket_id, cash_ticket_id, ticket_code, operation_type, status, user_id, amount, fee_amount, currency, bank_id,"
    " bank_name, branch_name, customer_label, target_account_number, bank_reference, created_by, created_by_label,"
    " source_reference, evidence_id, cancellation_reason, created_at, expires_at");

bool pending(const QString &status, const QString &type)
{
    static const QStringList open{QStringLiteral("issued"), QStringLiteral("initiated"), QStringLiteral("printed"),
                                  QStringLiteral("presented"), QStringLiteral("validated")};
    return open.contains(status) || (status == u"approved" && type == u"withdrawal");
}

// ---- the payout claim of a withdrawal and its complement ---------------------------------------

struct PayoutClaim {
    QString claimedBy;
    QString reviewStatus;
    QString reviewNote;
};

std::optional<PayoutClaim> payoutClaimOf(SandboxContext &c, const QString &ticketId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT claimed_by, review_status, review_note FROM bank_desk_payout_claims"
                                                " WHERE ticket_id = ?"),
                                 {ticketId});
    if (!q.next())
        return std::nullopt;
    return PayoutClaim{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// The claim's keys on a withdrawal ticket, as its reader may see them: a
// manager of the bank other than the claimer decides on a pending complement.
void putPayoutClaim(SandboxContext &c, QJsonObject &t, const SandboxCaller &caller, const std::optional<Staff> &staff,
                    const QString &bankId)
{
    const std::optional<PayoutClaim> claim = payoutClaimOf(c, t.value(QLatin1String("ticket_id")).toString());
    if (!claim)
        return;
    t.insert(QStringLiteral("payout_claimed_by"), claim->claimedBy);
    if (!claim->reviewStatus.isEmpty())
        t.insert(QStringLiteral("cash_review_status"), claim->reviewStatus);
    if (!claim->reviewNote.isEmpty())
        t.insert(QStringLiteral("cash_review_note"), claim->reviewNote);
    const bool approver = claim->reviewStatus == u"pending" && staff && staff->role == u"manager"
                          && staff->bankId == bankId && caller.user.id != claim->claimedBy;
    t.insert(QStringLiteral("can_approve_cash_review"), approver);
}

// Who controlled a completed deposit.
std::optional<std::pair<QString, QString>> deskCompletionOf(SandboxContext &c, const QString &ticketId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT completed_by, completed_by_label FROM bank_desk_completions"
                                                " WHERE ticket_id = ?"),
                                 {ticketId});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1).toString());
}

QJsonObject ticketJson(SandboxContext &c, const QSqlQuery &q, const SandboxCaller &caller,
                       const std::optional<Staff> &staff)
{
    const QString type = q.value(3).toString();
    const QString status = q.value(4).toString();
    const QString createdBy = q.value(15).toString();
    QJsonObject t{{QStringLiteral("ticket_id"), q.value(0).toString()},
                  {QStringLiteral("ticket_code"), q.value(2).toString()},
                  {QStringLiteral("ticket_kind"), QStringLiteral("bank_cash")},
                  {QStringLiteral("operation_type"), type},
                  {QStringLiteral("status"), status},
                  {QStringLiteral("user_id"), q.value(5).toString()},
                  {QStringLiteral("amount"), q.value(6).toString()},
                  {QStringLiteral("amount_exact"), q.value(6).toString()},
                  {QStringLiteral("fee_amount"), q.value(7).toString()},
                  {QStringLiteral("fee_amount_exact"), q.value(7).toString()},
                  {QStringLiteral("currency"), q.value(8).toString()},
                  {QStringLiteral("bank_name"), q.value(10).toString()},
                  {QStringLiteral("branch_name"), q.value(11).toString()},
                  {QStringLiteral("created_at"), q.value(20).toString()}};
    if (!q.value(1).toString().isEmpty())
        t.insert(QStringLiteral("cash_ticket_id"), q.value(1).toString());
    const auto put = [&t, &q](const char *key, int column) {
        const QString value = q.value(column).toString();
        if (!value.isEmpty())
            t.insert(QLatin1String(key), value);
    };
    put("customer_label", 12);
    put("target_account_number", 13);
    put("bank_reference", 14);
    put("expires_at", 21);
    if (!q.value(19).toString().isEmpty())
        t.insert(QStringLiteral("cancellation"), QJsonObject{{QStringLiteral("reason"), q.value(19).toString()}});
    if (const std::optional<SandboxUser> customer = c.userById(q.value(5).toString()))
        t.insert(QStringLiteral("user"), QJsonObject{{QStringLiteral("user_id"), customer->id},
                                                     {QStringLiteral("first_name"), customer->firstName},
                                                     {QStringLiteral("last_name"), customer->lastName},
                                                     {QStringLiteral("phone"), customer->phone},
                                                     {QStringLiteral("zorvane_account_number"), customer->accountNumber}});
    const bool isPending = pending(status, type);
    if (type == u"deposit") {
        const bool preparer = createdBy == caller.user.id;
        const bool controller =
            caller.user.userType == u"root" || (staff && staff->role == u"manager" && staff->bankId == q.value(9));
        const bool canComplete = isPending && controller && !preparer && !q.value(18).toString().isEmpty();
        QJsonObject control{{QStringLiteral("can_complete"), canComplete},
                            {QStringLiteral("created_by_user_id"), createdBy},
                            {QStringLiteral("created_by_label"), q.value(16).toString()},
                            {QStringLiteral("source_reference"), q.value(17).toString()},
                            {QStringLiteral("evidence_id"), q.value(18).toString()}};
        // Why the caller may not complete it, by its first cause.
        if (isPending && !canComplete)
            control.insert(QStringLiteral("approval_block_reason"),
                           preparer ? QStringLiteral("Le préparateur ne contrôle pas son propre dépôt. Un gérant "
                                                     "affecté au guichet ou un Root indépendant le contrôle.")
                           : !controller
                               ? QStringLiteral("Ce dépôt attend le contrôle d’un gérant affecté ou d’un Root "
                                                "indépendant.")
                               : QStringLiteral("La photo du ticket bancaire manque : ce dépôt ne peut pas être "
                                                "contrôlé. Annulez-le et faites-le enregistrer de nouveau avec la "
                                                "photo."));
        if (const auto completion = deskCompletionOf(c, q.value(0).toString())) {
            control.insert(QStringLiteral("reviewed_by_user_id"), completion->first);
            control.insert(QStringLiteral("reviewed_by_label"), completion->second);
        }
        t.insert(QStringLiteral("deposit_control"), control);
        t.insert(QStringLiteral("can_cancel"), isPending && (preparer || caller.user.userType == u"root"));
    } else {
        putPayoutClaim(c, t, caller, staff, q.value(9).toString());
    }
    return t;
}

QJsonArray deskTickets(SandboxContext &c, const SandboxCaller &caller, const std::optional<Staff> &staff,
                       const QString &status)
{
    // A bank staff member without an assignment sees no desk's tickets.
    if (!staff && caller.user.userType == u"bank_staff")
        return QJsonArray();
    QString sql = QStringLiteral("SELECT ") + ticketColumns + QStringLiteral(" FROM bank_desk_tickets WHERE 1 = 1");
    QVariantList values;
    if (staff && caller.user.userType != u"root") {
        sql += QStringLiteral(" AND bank_id = ?");
        values << staff->bankId;
    }
    if (!status.isEmpty()) {
        sql += QStringLiteral(" AND status = ?");
        values << status;
    } else {
        sql += QStringLiteral(" AND status IN ('issued', 'initiated', 'printed', 'presented', 'validated', 'approved')");
    }
    sql += QStringLiteral(" ORDER BY created_at DESC LIMIT 50");
    QSqlQuery q = c.store().exec(sql, values);
    QJsonArray list;
    while (q.next())
        list.append(ticketJson(c, q, caller, staff));
    return list;
}

// GET /v1/bank/tickets
SandboxReply tickets(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    const QJsonArray list = deskTickets(c, caller, staff, c.query(QStringLiteral("status")).trimmed());
    return SandboxReply::ok({{QStringLiteral("tickets"), list},
                             {QStringLiteral("total"), list.size()},
                             {QStringLiteral("limit"), 50},
                             {QStringLiteral("offset"), 0},
                             {QStringLiteral("bank_staff"), staffJson(caller.user, staff)}});
}

// GET /v1/bank/dashboard
QJsonObject rootDepositContext();

SandboxReply dashboard(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    const QJsonArray open = deskTickets(c, caller, staff, QString());
    // The settled operations the bank's history lists: a teller's bank, or
    // every bank for root and the administrators; a teller without an
    // assignment sees none. The summary's totals are the dollar ones, as the
    // desk shows them after "$"; `by_currency` gives each currency apart.
    const bool nothing = !staff && caller.user.userType == u"bank_staff";
    const QString bank = staff && caller.user.userType != u"root" ? staff->bankId : QString();
    const QList<SandboxBankOperations::Totals> totals =
        nothing ? QList<SandboxBankOperations::Totals>() : SandboxBankOperations::settledTotals(c, bank);
    const SandboxBankOperations::Totals usd = SandboxBankOperations::totalsIn(totals, QStringLiteral("USD"));
    QJsonArray byCurrency;
    for (const SandboxBankOperations::Totals &t : totals)
        byCurrency.append(QJsonObject{{QStringLiteral("currency"), t.currency},
                                      {QStringLiteral("total_deposits"), SandboxMoney::text(t.depositUnits)},
                                      {QStringLiteral("total_withdrawals"), SandboxMoney::text(t.withdrawalUnits)}});
    const QJsonArray recent = nothing ? QJsonArray() : SandboxBankOperations::recentSettled(c, bank, 10);
    QJsonObject answer{{QStringLiteral("bank_staff"), staffJson(caller.user, staff)},
                       {QStringLiteral("summary"),
                        QJsonObject{{QStringLiteral("pending_tickets"), open.size()},
                                    {QStringLiteral("currency"), QStringLiteral("USD")},
                                    {QStringLiteral("total_deposits"), SandboxMoney::text(usd.depositUnits)},
                                    {QStringLiteral("total_withdrawals"), SandboxMoney::text(usd.withdrawalUnits)},
                                    {QStringLiteral("by_currency"), byCurrency}}},
                       {QStringLiteral("recent_operations"), recent}};
    if (staff)
        answer.insert(QStringLiteral("branch_qr"), QStringLiteral("ZORVANE:BANK_BRANCH:") + staff->branchId);
    if (caller.user.userType == u"root")
        answer.insert(QStringLiteral("root_deposit_context"), rootDepositContext());
    return SandboxReply::ok(answer);
}

// POST /v1/bank/cash/cancel
SandboxReply cancel(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("cash_ticket_id")).toString().trimmed();
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    if (body.value(QLatin1String("no_cash_movement")).toBool() != true)
        throw refusal(400, QStringLiteral("Confirmez qu’aucune espèce n’a circulé."), QStringLiteral("cash_movement"));
    if (reason.size() < 8 || reason.size() > 500)
        throw refusal(400, QStringLiteral("Motif de 8 à 500 caractères."), QStringLiteral("invalid_reason"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                     + QStringLiteral(" FROM bank_desk_tickets WHERE cash_ticket_id = ?"),
                                 {id});
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    const QJsonObject before = ticketJson(c, q, caller, staff);
    if (staff && caller.user.userType != u"root" && staff->bankId != q.value(9).toString())
        throw refusal(403, QStringLiteral("Ce ticket relève d’une autre banque."), QStringLiteral("bank_mismatch"));
    if (!before.value(QLatin1String("can_cancel")).toBool())
        throw refusal(409, QStringLiteral("Ce dépôt ne peut plus être annulé."), QStringLiteral("ticket_not_cancellable"));
    c.store().exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'cancelled', cancellation_reason = ?"
                                  " WHERE cash_ticket_id = ?"),
                   {reason, id});
    c.console(QStringLiteral("[bank] dépôt %1 annulé par %2").arg(before.value(QLatin1String("ticket_code")).toString(),
                                                                 caller.user.email));
    QSqlQuery after = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                         + QStringLiteral(" FROM bank_desk_tickets WHERE cash_ticket_id = ?"),
                                     {id});
    after.next();
    return SandboxReply::ok({{QStringLiteral("ticket"), ticketJson(c, after, caller, staff)}});
}

// The first teller who verifies a pending withdrawal claims its payout.
void claimPayout(SandboxContext &c, const QString &ticketId, const QString &tellerId)
{
    c.store().exec(QStringLiteral("INSERT OR IGNORE INTO bank_desk_payout_claims (ticket_id, claimed_by) VALUES (?, ?)"),
                   {ticketId, tellerId});
}

QSqlQuery deskTicketBy(SandboxContext &c, const char *column, const QString &value)
{
    const QString where = QString::fromLatin1(column) == u"ticket_code"
                              ? QStringLiteral(" FROM bank_desk_tickets WHERE ticket_code = ? COLLATE NOCASE")
                              : QStringLiteral(" FROM bank_desk_tickets WHERE ticket_id = ?");
    return c.store().exec(QStringLiteral("SELECT ") + ticketColumns + where, {value});
}

// POST /v1/bank/validate-ticket with `action`: a complement submitted by the
// claiming teller, approved or sent back by a manager of the bank, or the
// release of an abandoned claim by a supervisor or a manager who did not
// claim it, once he certified that no cash was handed over.
SandboxReply ticketDecision(SandboxContext &c, const SandboxCaller &caller, const Staff &staff, const QString &action)
{
    static const QStringList actions{QStringLiteral("submit_review"), QStringLiteral("approve_review"),
                                     QStringLiteral("reject_review"), QStringLiteral("release_claim")};
    if (!actions.contains(action))
        throw refusal(400, QStringLiteral("Action de ticket inconnue."), QStringLiteral("invalid_action"));
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const bool release = action == u"release_claim";
    const QString key = body.value(QLatin1String(release ? "ticket_code" : "ticket_id")).toString().trimmed();
    QSqlQuery q = deskTicketBy(c, release ? "ticket_code" : "ticket_id", key);
    if (key.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    const QString ticketId = q.value(0).toString();
    if (staff.bankId != q.value(9).toString())
        throw refusal(403, QStringLiteral("Ce ticket relève d’une autre banque."), QStringLiteral("bank_mismatch"));
    if (q.value(3).toString() != u"withdrawal" || !pending(q.value(4).toString(), QStringLiteral("withdrawal")))
        throw refusal(409, QStringLiteral("Ce ticket n’est plus en attente."), QStringLiteral("ticket_not_pending"));
    const std::optional<PayoutClaim> claim = payoutClaimOf(c, ticketId);
    if (!claim)
        throw refusal(409, QStringLiteral("Aucune prise en charge sur ce ticket."), QStringLiteral("payout_not_claimed"));
    if (action == u"submit_review") {
        const QString note = body.value(QLatin1String("review_note")).toString().trimmed();
        if (claim->claimedBy != caller.user.id)
            throw refusal(403, QStringLiteral("Seul le guichetier qui a pris en charge ce retrait soumet son complément."),
                          QStringLiteral("not_claimer"));
        if (claim->reviewStatus == u"pending" || claim->reviewStatus == u"approved")
            throw refusal(409, QStringLiteral("Un complément est déjà en cours pour ce ticket."),
                          QStringLiteral("review_in_progress"));
        if (note.size() < 3 || note.size() > 240)
            throw refusal(400, QStringLiteral("Référence ou observation de 3 à 240 caractères."),
                          QStringLiteral("invalid_review_note"));
        c.store().exec(QStringLiteral("UPDATE bank_desk_payout_claims SET review_status = 'pending', review_note = ?"
                                      " WHERE ticket_id = ?"),
                       {note, ticketId});
    } else if (action == u"approve_review" || action == u"reject_review") {
        if (staff.role != u"manager" || claim->claimedBy == caller.user.id)
            throw refusal(403, QStringLiteral("La décision revient à un gérant de la banque."), QStringLiteral("not_approver"));
        if (claim->reviewStatus != u"pending")
            throw refusal(409, QStringLiteral("Aucun complément n’attend de décision."), QStringLiteral("review_not_pending"));
        c.store().exec(QStringLiteral("UPDATE bank_desk_payout_claims SET review_status = ? WHERE ticket_id = ?"),
                       {action == u"approve_review" ? QStringLiteral("approved") : QStringLiteral("rejected"), ticketId});
    } else {
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if (staff.role != u"supervisor" && staff.role != u"manager")
            throw refusal(403, QStringLiteral("Contrôle réservé à un superviseur ou un gérant."), QStringLiteral("not_supervisor"));
        if (claim->claimedBy == caller.user.id)
            throw refusal(403, QStringLiteral("Un autre responsable que le guichetier doit faire ce contrôle."),
                          QStringLiteral("same_actor"));
        if (body.value(QLatin1String("no_cash_paid")).toBool() != true)
            throw refusal(400, QStringLiteral("Confirmez qu’aucune espèce n’a été remise."), QStringLiteral("cash_paid"));
        if (reason.size() < 8 || reason.size() > 300)
            throw refusal(400, QStringLiteral("Motif de 8 à 300 caractères."), QStringLiteral("invalid_reason"));
        c.store().exec(QStringLiteral("DELETE FROM bank_desk_payout_claims WHERE ticket_id = ?"), {ticketId});
        c.console(QStringLiteral("[bank] prise en charge de %1 libérée par %2").arg(q.value(2).toString(), caller.user.email));
    }
    QSqlQuery after = deskTicketBy(c, "ticket_id", ticketId);
    after.next();
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("ticket"), ticketJson(c, after, caller, staff)}});
}

// POST /v1/bank/validate-ticket: the ticket of the caller's bank by its
// code, under his PIN, with the identity of its current holder.
SandboxReply validateTicket(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    const QJsonObject &body = c.body();
    if (!staff)
        throw refusal(403, QStringLiteral("Aucune affectation guichet pour ce compte."), QStringLiteral("no_assignment"));
    const QString action = body.value(QLatin1String("action")).toString().trimmed();
    if (!action.isEmpty())
        return ticketDecision(c, caller, *staff, action);
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString code = body.value(QLatin1String("ticket_code")).toString().trimmed();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                     + QStringLiteral(" FROM bank_desk_tickets WHERE ticket_code = ? COLLATE NOCASE"),
                                 {code});
    if (code.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    if (staff->bankId != q.value(9).toString())
        throw refusal(403, QStringLiteral("Ce ticket relève d’une autre banque."), QStringLiteral("bank_mismatch"));
    if (q.value(3).toString() == u"withdrawal" && pending(q.value(4).toString(), QStringLiteral("withdrawal")))
        claimPayout(c, q.value(0).toString(), caller.user.id);
    QJsonObject ticket = ticketJson(c, q, caller, staff);
    if (!pending(ticket.value(QLatin1String("status")).toString(), ticket.value(QLatin1String("operation_type")).toString()))
        throw refusal(409, QStringLiteral("Ce ticket n’est plus en attente."), QStringLiteral("ticket_not_pending"));
    // The holder as a scanned QR names him: his name and account number;
    // his phone only to whoever typed it, which a ticket's code is not.
    if (const std::optional<SandboxUser> holder = c.userById(q.value(5).toString()))
        ticket.insert(QStringLiteral("identity"),
                      QJsonObject{{QStringLiteral("display_name"), holder->firstName + u' ' + holder->lastName},
                                  {QStringLiteral("zorvane_account_number"), holder->accountNumber},
                                  {QStringLiteral("phone"), QJsonValue()}});
    return SandboxReply::ok({{QStringLiteral("ticket"), ticket}});
}

// The receipt of a paid withdrawal or a credited deposit.
QJsonObject deskReceipt(const QJsonObject &ticket, const QString &type)
{
    return {{QStringLiteral("operation_id"), ticket.value(QLatin1String("ticket_id"))},
            {QStringLiteral("operation_type"), type},
            {QStringLiteral("status"), QStringLiteral("completed")},
            {QStringLiteral("venue_name"), ticket.value(QLatin1String("bank_name"))},
            {QStringLiteral("amount"), ticket.value(QLatin1String("amount"))},
            {QStringLiteral("fee_amount"), ticket.value(QLatin1String("fee_amount"))},
            {QStringLiteral("currency"), ticket.value(QLatin1String("currency"))},
            {QStringLiteral("bank_name"), ticket.value(QLatin1String("bank_name"))},
            {QStringLiteral("branch_name"), ticket.value(QLatin1String("branch_name"))},
            {QStringLiteral("bank_reference"), ticket.value(QLatin1String("bank_reference"))},
            {QStringLiteral("completed_at"), SandboxStore::now()}};
}

SandboxReply deskOperationAnswer(SandboxContext &c, const SandboxCaller &caller, const std::optional<Staff> &staff,
                                 const QString &ticketId, const QString &type, bool already)
{
    QSqlQuery after = deskTicketBy(c, "ticket_id", ticketId);
    after.next();
    const QJsonObject ticket = ticketJson(c, after, caller, staff);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("ticket"), ticket},
                             {QStringLiteral("receipt"), deskReceipt(ticket, type)},
                             {QStringLiteral("already_completed"), already}});
}

// What a withdrawal ticket of the desk holds (amount and fee) until its
// cash is handed over: a pot of the ledger.
QString withdrawalReserve(const QString &ticketId)
{
    return SandboxLedger::heldPot(QStringLiteral("bank_ticket:") + ticketId);
}

// A ticket the desk settled under its ledger operation, in the bank's
// history (which its dashboard and partner portal count).
void recordSettled(SandboxContext &c, const QSqlQuery &q, const QString &operationId, const QString &type,
                   const QString &status)
{
    const std::optional<SandboxUser> customer = c.userById(q.value(5).toString());
    const QString branch = c.store()
                               .scalar(QStringLiteral("SELECT branch_id FROM banks_branches WHERE bank_id = ? AND branch_name = ?"),
                                       {q.value(9).toString(), q.value(11).toString()})
                               .toString();
    SandboxBankOperations::Settled settled;
    settled.operationId = operationId;
    settled.bankId = q.value(9).toString();
    settled.branchId = branch;
    settled.type = type;
    settled.status = status;
    settled.amountUnits = SandboxMoney::parseText(q.value(6).toString(), true).value_or(0);
    settled.feeUnits = SandboxMoney::parseText(q.value(7).toString(), true).value_or(0);
    settled.currency = q.value(8).toString();
    settled.customerName = customer ? customer->name() : q.value(12).toString();
    settled.customerPhone = customer ? customer->phone : QString();
    settled.ticketCode = q.value(2).toString();
    SandboxBankOperations::record(c, settled);
}

// A withdrawal paid out once by the teller who claimed it, with the bank's
// exit ticket, never while its complement waits or was sent back; a repeat
// answers the recorded payout with already_completed.
SandboxReply payWithdrawal(SandboxContext &c, const SandboxCaller &caller, const std::optional<Staff> &staff,
                           const QSqlQuery &q)
{
    const QJsonObject &body = c.body();
    const QString id = q.value(0).toString();
    if (!staff || staff->bankId != q.value(9).toString() || q.value(3).toString() != u"withdrawal")
        throw refusal(403, QStringLiteral("Ce ticket ne peut pas être payé à ce guichet."), QStringLiteral("bank_mismatch"));
    const QString status = q.value(4).toString();
    const bool already = status == u"completed";
    if (!already) {
        if (!pending(status, QStringLiteral("withdrawal")))
            throw refusal(409, QStringLiteral("Ce ticket n’est plus en attente."), QStringLiteral("ticket_not_pending"));
        if (const std::optional<PayoutClaim> claim = payoutClaimOf(c, id)) {
            if (claim->claimedBy != caller.user.id)
                throw refusal(409, QStringLiteral("Ce retrait est pris en charge par un autre guichetier."),
                              QStringLiteral("claimed_by_other"));
            if (claim->reviewStatus == u"pending")
                throw refusal(409, QStringLiteral("Attendez la décision du gérant avant la remise."),
                              QStringLiteral("review_pending"));
            if (claim->reviewStatus == u"rejected")
                throw refusal(409, QStringLiteral("Le complément a été renvoyé : soumettez-le de nouveau au gérant."),
                              QStringLiteral("review_rejected"));
        }
        const QString reference = body.value(QLatin1String("bank_reference")).toString().trimmed();
        if (reference.isEmpty() || body.value(QLatin1String("evidence_id")).toString().trimmed().isEmpty())
            throw refusal(400, QStringLiteral("Joignez le ticket bancaire et sa référence."), QStringLiteral("evidence_required"));
        c.store().exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'completed', bank_reference = ? WHERE ticket_id = ?"),
                       {reference, id});
        // The cash leaves at the bank's counter; the service keeps the fee.
        const QString currency = q.value(8).toString();
        const SandboxOperation operation = SandboxLedger::move(
            c.store(), {.from = withdrawalReserve(id),
                        .to = SandboxLedger::outside(u"bank"),
                        .currency = currency,
                        .units = SandboxMoney::parseText(q.value(6).toString(), true).value_or(0),
                        .fee = SandboxMoney::parseText(q.value(7).toString(), true).value_or(0),
                        .kind = QStringLiteral("bank_withdrawal"),
                        .note = q.value(2).toString(),
                        .allowOverdraft = true});
        recordSettled(c, q, operation.id, QStringLiteral("withdrawal"), QStringLiteral("paid"));
        c.console(QStringLiteral("[bank] retrait %1 payé par %2").arg(q.value(2).toString(), caller.user.email));
    }
    return deskOperationAnswer(c, caller, staff, id, QStringLiteral("withdrawal"), already);
}

// POST /v1/bank/pay
SandboxReply pay(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    const QJsonObject &body = c.body();
    if (!staff)
        throw refusal(403, QStringLiteral("Aucune affectation guichet pour ce compte."), QStringLiteral("no_assignment"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString id = body.value(QLatin1String("ticket_id")).toString().trimmed();
    QSqlQuery q = deskTicketBy(c, "ticket_id", id);
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    return payWithdrawal(c, caller, staff, q);
}

// A deposit credited once to its customer's account, by a controller the
// ticket allows (never its preparer), for the counted amount it states.
SandboxReply creditDeposit(SandboxContext &c, const SandboxCaller &caller, const std::optional<Staff> &staff,
                           const QSqlQuery &q)
{
    const QJsonObject &body = c.body();
    const QString id = q.value(0).toString();
    if (q.value(4).toString() == u"completed")
        return deskOperationAnswer(c, caller, staff, id, QStringLiteral("deposit"), true);
    const QJsonObject ticket = ticketJson(c, q, caller, staff);
    const QJsonObject control = ticket.value(QLatin1String("deposit_control")).toObject();
    if (control.value(QLatin1String("can_complete")).toBool() != true) {
        const QString reason = control.value(QLatin1String("approval_block_reason")).toString();
        throw refusal(403, reason.isEmpty() ? QStringLiteral("Validation indépendante requise pour ce dépôt.") : reason,
                      QStringLiteral("deposit_control_required"));
    }
    const qint64 counted = requireNumberUnits(body.value(QLatin1String("counted_amount")));
    const std::optional<qint64> expected = SandboxMoney::parseText(q.value(6).toString());
    const QString currency = q.value(8).toString();
    if (body.value(QLatin1String("currency")).toString().trimmed() != currency)
        throw refusal(400, QStringLiteral("La devise ne correspond pas au dépôt."), QStringLiteral("currency_mismatch"));
    if (!expected || counted != *expected)
        throw refusal(409, QStringLiteral("Le montant compté ne correspond pas au dépôt."), QStringLiteral("amount_mismatch"));
    const std::optional<SandboxUser> customer = c.userById(q.value(5).toString());
    if (!customer)
        throw refusal(404, QStringLiteral("Compte du client introuvable."), QStringLiteral("target_not_found"));
    c.store().exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'completed', bank_reference = ? WHERE ticket_id = ?"),
                   {body.value(QLatin1String("bank_reference")).toString().trimmed(), id});
    c.store().exec(QStringLiteral("INSERT INTO bank_desk_completions (ticket_id, completed_by, completed_by_label, completed_at)"
                                  " VALUES (?, ?, ?, ?)"),
                   {id, caller.user.id, caller.user.firstName + u' ' + caller.user.lastName, SandboxStore::now()});
    // The cash the bank received enters the customer's account.
    const SandboxOperation operation =
        SandboxLedger::move(c.store(), {.from = SandboxLedger::outside(u"bank"),
                                        .to = customer->accountId,
                                        .currency = currency,
                                        .units = *expected,
                                        .kind = QStringLiteral("bank_deposit"),
                                        .toText = QStringLiteral("Dépôt bancaire %1").arg(q.value(10).toString()),
                                        .note = q.value(2).toString()});
    recordSettled(c, q, operation.id, QStringLiteral("deposit"), QStringLiteral("completed"));
    c.notify(customer->id, QStringLiteral("bank_deposit"), QStringLiteral("Dépôt bancaire crédité"),
             QStringLiteral("Votre dépôt de %1 est crédité.").arg(SandboxMoney::shown(*expected, currency)));
    c.console(QStringLiteral("[bank] dépôt %1 contrôlé par %2").arg(q.value(2).toString(), caller.user.email));
    return deskOperationAnswer(c, caller, staff, id, QStringLiteral("deposit"), false);
}

// POST /v1/bank/cash/complete: a bank cash ticket settled once.
SandboxReply completeCash(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString id = body.value(QLatin1String("ticket_id")).toString().trimmed();
    QSqlQuery q = deskTicketBy(c, "ticket_id", id);
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    if (q.value(3).toString() == u"deposit")
        return creditDeposit(c, caller, staff, q);
    if (body.value(QLatin1String("bank_receipt_checked")).toBool() != true)
        throw refusal(400, QStringLiteral("Vérifiez le ticket bancaire avant la remise."), QStringLiteral("receipt_unchecked"));
    return payWithdrawal(c, caller, staff, q);
}

void insertTicket(SandboxStore &store, const QVariantList &values)
{
    store.exec(QStringLiteral("INSERT INTO bank_desk_tickets (") + ticketColumns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
}

// ---- cash deposits ----------------------------------------------------------------------

void takeBankRequest(SandboxContext &c, const QString &requestId, const QString &bankId, const QString &currency,
                     qint64 units, const SandboxUser &target);

// The Zorvane accounts Rawbank holds, by currency.
QString depositPoolAccount(const QString &currency)
{
    return currency == u"CDF" ? QStringLiteral("Zorvane SA – Rawbank CDF 0001-7745-02")
                              : QStringLiteral("Zorvane SA – Rawbank USD 0001-7745-01");
}

// What a teller's record says of his deposits: Rawbank's pool accounts and
// the branches he may record for (Gombe, where a manager controls).
void addDepositKeys(QJsonObject &record, const Staff &staff)
{
    if (staff.bankId != rawbank)
        return;
    record.insert(QStringLiteral("pool_account_usd"), depositPoolAccount(QStringLiteral("USD")));
    record.insert(QStringLiteral("pool_account_cdf"), depositPoolAccount(QStringLiteral("CDF")));
    record.insert(QStringLiteral("can_receive_usd"), true);
    record.insert(QStringLiteral("can_receive_cdf"), true);
    record.insert(QStringLiteral("deposit_branches"),
                  QJsonArray{QJsonObject{{QStringLiteral("branch_id"), gombe},
                                         {QStringLiteral("branch_name"), QStringLiteral("Gombe")},
                                         {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                         {QStringLiteral("eligible_approver_count"), 1}}});
}

// Root's choice: Rawbank's Gombe branch takes deposits; Limete has no
// independent controller yet.
QJsonObject rootDepositContext()
{
    const QJsonArray noController{QStringLiteral("Aucun gérant affecté à l’agence de Limete.")};
    return {{QStringLiteral("banks"),
             QJsonArray{QJsonObject{
                 {QStringLiteral("bank_id"), rawbank},
                 {QStringLiteral("bank_name"), QStringLiteral("Rawbank")},
                 {QStringLiteral("pool_account_usd"), depositPoolAccount(QStringLiteral("USD"))},
                 {QStringLiteral("pool_account_cdf"), depositPoolAccount(QStringLiteral("CDF"))},
                 {QStringLiteral("branches"),
                  QJsonArray{QJsonObject{{QStringLiteral("branch_id"), gombe},
                                         {QStringLiteral("branch_name"), QStringLiteral("Gombe")},
                                         {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                         {QStringLiteral("can_receive_usd"), true},
                                         {QStringLiteral("can_receive_cdf"), true}},
                             QJsonObject{{QStringLiteral("branch_id"), limete},
                                         {QStringLiteral("branch_name"), QStringLiteral("Limete")},
                                         {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                         {QStringLiteral("can_receive_usd"), false},
                                         {QStringLiteral("can_receive_cdf"), false},
                                         {QStringLiteral("readiness_reasons_usd"), noController},
                                         {QStringLiteral("readiness_reasons_cdf"), noController}}}}}}}};
}

// Root, or a teller whose desk takes Zorvane deposits.
bool mayRecordDeposits(const SandboxCaller &caller, const std::optional<Staff> &staff)
{
    if (caller.user.userType == u"root")
        return true;
    return staff && staff->role == u"teller" && (staff->deskType == u"both" || staff->deskType == u"zorvane_external");
}

// The account a deposit credits: a versioned account or person reference,
// or a 15-digit account number (nothing else: no phone, no e-mail).
SandboxUser depositTarget(SandboxContext &c, const QString &identifier)
{
    QString text = identifier.trimmed();
    const bool reference = text.startsWith(QLatin1String("ZORVANE:"), Qt::CaseInsensitive);
    if (!reference) {
        text.remove(u' ');
        text.remove(u'-');
    }
    const bool number = text.size() == 15 && std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.isDigit(); });
    std::optional<SandboxUser> user;
    if (reference || number)
        user = c.findRecipient(text);
    if (!user || user->accountNumber.isEmpty())
        throw refusal(404, QStringLiteral("Aucun compte Zorvane ne correspond à ce numéro."),
                      QStringLiteral("target_not_found"));
    return *user;
}

QString depositTargetType(const SandboxUser &user)
{
    if (user.userType == u"agency" || user.userType == u"cabine" || user.userType == u"merchant")
        return user.userType;
    return QStringLiteral("user");
}

// POST /v1/bank/cash/resolve-target: the holder of the account to credit.
SandboxReply resolveTarget(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    if (!mayRecordDeposits(caller, staff))
        throw refusal(403, QStringLiteral("Seuls les caissiers affectés et Root enregistrent des dépôts."),
                      QStringLiteral("deposit_not_allowed"));
    const QJsonObject &body = c.body();
    requireCurrency(body.value(QLatin1String("currency")));
    const SandboxUser user = depositTarget(c, body.value(QLatin1String("target_identifier")).toString());
    const QString name = (user.firstName + u' ' + user.lastName).trimmed();
    // As the QR check confirms a holder: his name and account number; his
    // phone only to whoever named him by it, which an account number or a
    // QR reference does not.
    const QJsonObject identity{{QStringLiteral("display_name"), name},
                               {QStringLiteral("zorvane_account_number"), user.accountNumber},
                               {QStringLiteral("phone"), QJsonValue()}};
    return SandboxReply::ok({{QStringLiteral("identity"), identity},
                             {QStringLiteral("target"),
                              QJsonObject{{QStringLiteral("zorvane_account_number"), user.accountNumber},
                                          {QStringLiteral("label"), name},
                                          {QStringLiteral("entity_type"), depositTargetType(user)}}}});
}

// POST /v1/bank/cash/initiate-deposit: a pending deposit ticket, credited
// only once someone else has controlled it.
SandboxReply initiateDeposit(SandboxContext &c)
{
    const auto [caller, staff] = deskCaller(c);
    if (!mayRecordDeposits(caller, staff))
        throw refusal(403, QStringLiteral("Seuls les caissiers affectés et Root enregistrent des dépôts."),
                      QStringLiteral("deposit_not_allowed"));
    const QJsonObject &body = c.body();
    const qint64 units = requireAmount(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    requireCurrencyStep(units, currency);
    const QString bankId = body.value(QLatin1String("bank_id")).toString().trimmed();
    const QString branchId = body.value(QLatin1String("branch_id")).toString().trimmed();
    if (bankId != rawbank || (staff && caller.user.userType != u"root" && staff->bankId != bankId))
        throw refusal(403, QStringLiteral("Cette banque ne relève pas de votre guichet."), QStringLiteral("bank_mismatch"));
    if (branchId != gombe)
        throw refusal(409, QStringLiteral("Aucun responsable indépendant ne peut valider un dépôt de cette agence."),
                      QStringLiteral("branch_not_ready"));
    if (body.value(QLatin1String("expected_bank_account_label")).toString() != depositPoolAccount(currency))
        throw refusal(409, QStringLiteral("Le compte bancaire Zorvane a changé. Actualisez le guichet."),
                      QStringLiteral("pool_account_mismatch"));
    const QString sourceKind = body.value(QLatin1String("source_kind")).toString();
    if (sourceKind != u"cash" && sourceKind != u"bank_transfer")
        throw refusal(400, QStringLiteral("Origine des fonds non reconnue."), QStringLiteral("invalid_source_kind"));
    const QString reference = body.value(QLatin1String("source_reference")).toString().trimmed();
    if (reference.isEmpty() || reference.size() > 160)
        throw refusal(400, QStringLiteral("Indiquez la référence du ticket bancaire."), QStringLiteral("invalid_reference"));
    const QString depositor = body.value(QLatin1String("depositor_name")).toString().trimmed();
    if (depositor.size() < 2 || depositor.size() > 160)
        throw refusal(400, QStringLiteral("Indiquez le nom du déposant."), QStringLiteral("invalid_depositor"));
    const QDate receivedOn = QDate::fromString(body.value(QLatin1String("bank_received_on")).toString(), Qt::ISODate);
    if (!receivedOn.isValid() || receivedOn < QDate(2020, 1, 1) || receivedOn > QDate::currentDate().addDays(1))
        throw refusal(400, QStringLiteral("Date du ticket bancaire invalide."), QStringLiteral("invalid_date"));
    const QString evidence = body.value(QLatin1String("evidence_id")).toString().trimmed();
    QSqlQuery proof = c.store().exec(QStringLiteral("SELECT id FROM funding_evidence WHERE id = ? AND user_id = ?"
                                                    " AND purpose = 'bank_deposit'"),
                                     {evidence, caller.user.id});
    if (evidence.isEmpty() || !proof.next())
        throw refusal(400, QStringLiteral("Joignez la photo du ticket bancaire."), QStringLiteral("evidence_required"));
    const SandboxUser target = depositTarget(c, body.value(QLatin1String("target_identifier")).toString());
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    QSqlQuery same = c.store().exec(QStringLiteral("SELECT ticket_code FROM bank_desk_tickets WHERE bank_id = ? AND"
                                                   " operation_type = 'deposit' AND source_reference = ? AND status"
                                                   " NOT IN ('cancelled', 'rejected')"),
                                    {bankId, reference});
    if (same.next())
        throw refusal(409,
                      QStringLiteral("La référence %1 est déjà enregistrée sur le ticket %2. Consultez les tickets de "
                                     "la banque.")
                          .arg(reference, same.value(0).toString()),
                      QStringLiteral("duplicate_reference"));
    const QString requestId = body.value(QLatin1String("cash_deposit_request_id")).toString().trimmed();
    if (!requestId.isEmpty())
        takeBankRequest(c, requestId, bankId, currency, units, target);
    const QString ticketId = newId();
    const QString code = QStringLiteral("BKD-") + newId().remove(u'-').left(5).toUpper();
    const QString creator = (caller.user.firstName + u' ' + caller.user.lastName).trimmed();
    insertTicket(c.store(), {ticketId, newId(), code, QStringLiteral("deposit"), QStringLiteral("issued"), target.id,
                             SandboxMoney::text(units), QStringLiteral("0.0000"), currency, rawbank,
                             QStringLiteral("Rawbank"), QStringLiteral("Gombe"),
                             (target.firstName + u' ' + target.lastName).trimmed(), target.accountNumber, QString(),
                             caller.user.id, creator, reference, evidence, QString(), SandboxStore::now(), QString()});
    c.console(QStringLiteral("[bank] dépôt %1 de %2 pour %3 enregistré par %4")
                  .arg(code, SandboxMoney::shown(units, currency), target.email, caller.user.email));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                     + QStringLiteral(" FROM bank_desk_tickets WHERE ticket_id = ?"),
                                 {ticketId});
    q.next();
    return SandboxReply::ok({{QStringLiteral("ticket"), ticketJson(c, q, caller, staff)}});
}

// ---- customers' announced deposits ------------------------------------------------------

QJsonObject bankRequestJson(SandboxContext &c, const QSqlQuery &q, bool staffView)
{
    const std::optional<SandboxUser> customer = c.userById(q.value(1).toString());
    QJsonObject row{{QStringLiteral("request_id"), q.value(0).toString()},
                    {QStringLiteral("channel"), QStringLiteral("bank")},
                    {QStringLiteral("bank_id"), q.value(2).toString()},
                    {QStringLiteral("branch_id"), q.value(3).toString()},
                    {QStringLiteral("target_account_number"), customer ? customer->accountNumber : QString()},
                    {QStringLiteral("target_label"),
                     customer ? (customer->firstName + u' ' + customer->lastName).trimmed() : QString()},
                    {QStringLiteral("currency"), q.value(4).toString()},
                    {QStringLiteral("status"), q.value(7).toString()},
                    {QStringLiteral("created_at"), q.value(8).toString()},
                    {QStringLiteral("can_submit"), staffView && q.value(7).toString() == u"awaiting_teller"},
                    {QStringLiteral("can_approve"), false}};
    if (!q.value(5).toString().isEmpty())
        row.insert(QStringLiteral("amount"), q.value(5).toString());
    if (!q.value(6).toString().isEmpty())
        row.insert(QStringLiteral("notes"), q.value(6).toString());
    return row;
}

const QString bankRequestColumns = QStringLiteral(
    "SELECT request_id, user_id, bank_id, branch_id, currency, amount, notes, status, created_at FROM"
    " bank_deposit_requests ");

} // namespace

QJsonValue bankDeskStaffRecord(SandboxContext &c, const QString &userId)
{
    const std::optional<SandboxUser> user = c.userById(userId);
    return user ? staffJson(*user, staffOf(c, userId)) : QJsonValue(QJsonValue::Null);
}

SandboxReply bankDeskDepositRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonArray rows;
    if (c.query(QStringLiteral("scope")) == u"staff") {
        const std::optional<Staff> staff = staffOf(c, caller.user.id);
        if (!staff || !mayRecordDeposits(caller, staff))
            throw SandboxHandlers::refusal(403, QStringLiteral("Seuls les caissiers affectés voient les demandes de dépôt."),
                          QStringLiteral("deposit_not_allowed"));
        QSqlQuery q = c.store().exec(bankRequestColumns + QStringLiteral("WHERE bank_id = ? AND status ="
                                                                         " 'awaiting_teller' ORDER BY created_at DESC"
                                                                         " LIMIT 50"),
                                     {staff->bankId});
        while (q.next())
            rows.append(bankRequestJson(c, q, true));
    } else {
        QSqlQuery q = c.store().exec(bankRequestColumns + QStringLiteral("WHERE user_id = ? ORDER BY created_at DESC"
                                                                         " LIMIT 50"),
                                     {caller.user.id});
        while (q.next())
            rows.append(bankRequestJson(c, q, false));
    }
    return SandboxReply::ok({{QStringLiteral("requests"), rows}});
}

namespace {

// A deposit recorded from a customer's request: the request of this bank,
// still waiting, in the deposit's currency and (when announced) amount.
void takeBankRequest(SandboxContext &c, const QString &requestId, const QString &bankId, const QString &currency,
                     qint64 units, const SandboxUser &target)
{
    QSqlQuery q = c.store().exec(bankRequestColumns + QStringLiteral("WHERE request_id = ?"), {requestId});
    if (!q.next() || q.value(2).toString() != bankId || q.value(7).toString() != u"awaiting_teller")
        throw refusal(409, QStringLiteral("Cette demande ne correspond plus à votre guichet."),
                      QStringLiteral("request_not_open"));
    const std::optional<qint64> announced = SandboxMoney::parseText(q.value(5).toString());
    if (q.value(4).toString() != currency || q.value(1).toString() != target.id
        || (!q.value(5).toString().isEmpty() && announced != units))
        throw refusal(409, QStringLiteral("Le dépôt ne correspond pas à la demande du client."),
                      QStringLiteral("request_mismatch"));
    c.store().exec(QStringLiteral("UPDATE bank_deposit_requests SET status = 'pending_review' WHERE request_id = ?"),
                   {requestId});
}

// The photo of a bank's deposit ticket, drawn for the demo deposit.
QByteArray bankTicketPhoto()
{
    QImage image(360, 220, QImage::Format_RGB32);
    image.fill(QColor(0xF6, 0xF3, 0xEA));
    QPainter painter(&image);
    painter.setPen(QColor(0x22, 0x22, 0x22));
    painter.drawRect(8, 8, 343, 203);
    painter.fillRect(20, 24, 160, 14, QColor(0xC8, 0x1E, 0x2C));
    for (int line = 0; line < 5; ++line)
        painter.fillRect(20, 64 + line * 26, 300 - line * 36, 8, QColor(0x55, 0x55, 0x55));
    painter.end();
    return SandboxImages::png(image);
}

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

} // namespace
