// The partner bank desk: a ticket's validation and the manager's decisions
// on a complement, the payment of a withdrawal and the credit of a
// controlled deposit, each settled once.

#include "sandbox_bank_desk_internal.h"

namespace SandboxBankDeskFeature {

// Finds a ticket by its code or its id. The query comes back before its first row, so the caller
// must call next() and treat false as not found. Values are then read by their position in
// ticketColumns.
QSqlQuery deskTicketBy(SandboxContext &c, const char *column, const QString &value)
{
    // The column name picks one of two fixed clauses and is never put into the SQL, so a name
    // other than ticket_code searches by id. Codes match in either case: bkd-3fa85 finds
    // BKD-3FA85.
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
    // An unknown action stops here, so the last branch below can take release_claim for granted. A
    // new action needs an entry in the list and a branch of its own.
    if (!actions.contains(action))
        throw refusal(400, QStringLiteral("Action de ticket inconnue."), QStringLiteral("invalid_action"));
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    // A release names the ticket by its code, the three review actions by its id. The same flag
    // picks the body's key and the column, so the two cannot drift apart.
    const bool release = action == u"release_claim";
    const QString key = body.value(QLatin1String(release ? "ticket_code" : "ticket_id")).toString().trimmed();
    QSqlQuery q = deskTicketBy(c, release ? "ticket_code" : "ticket_id", key);
    if (key.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    const QString ticketId = q.value(0).toString();
    // The bank is compared before the ticket's state, so staff of another bank do not learn
    // whether it is still open.
    if (staff.bankId != q.value(9).toString())
        throw refusal(403, QStringLiteral("Ce ticket relève d’une autre banque."), QStringLiteral("bank_mismatch"));
    // Claims and complements belong to withdrawals. A deposit is refused here even while it is
    // pending.
    if (q.value(3).toString() != u"withdrawal" || !pending(q.value(4).toString(), QStringLiteral("withdrawal")))
        throw refusal(409, QStringLiteral("Ce ticket n’est plus en attente."), QStringLiteral("ticket_not_pending"));
    const std::optional<PayoutClaim> claim = payoutClaimOf(c, ticketId);
    // All four actions work on a claim: without one there is nothing to complete, decide or
    // release.
    if (!claim)
        throw refusal(409, QStringLiteral("Aucune prise en charge sur ce ticket."), QStringLiteral("payout_not_claimed"));
    if (action == u"submit_review") {
        const QString note = body.value(QLatin1String("review_note")).toString().trimmed();
        if (claim->claimedBy != caller.user.id)
            throw refusal(403, QStringLiteral("Seul le guichetier qui a pris en charge ce retrait soumet son complément."),
                          QStringLiteral("not_claimer"));
        // A complement can be submitted when there is none yet or after a rejection. Once it is
        // pending or approved, the claimant can no longer change the note the manager judges or
        // has judged.
        if (claim->reviewStatus == u"pending" || claim->reviewStatus == u"approved")
            throw refusal(409, QStringLiteral("Un complément est déjà en cours pour ce ticket."),
                          QStringLiteral("review_in_progress"));
        if (note.size() < 3 || note.size() > 240)
            throw refusal(400, QStringLiteral("Référence ou observation de 3 à 240 caractères."),
                          QStringLiteral("invalid_review_note"));
        // A new submission overwrites the earlier note and returns a rejected review to pending.
        // From then on payWithdrawal refuses the payout until a manager decides.
        c.store().exec(QStringLiteral("UPDATE bank_desk_payout_claims SET review_status = 'pending', review_note = ?"
                                      " WHERE ticket_id = ?"),
                       {note, ticketId});
    } else if (action == u"approve_review" || action == u"reject_review") {
        // Two people are needed: a manager who claimed the withdrawal himself cannot decide on his
        // own complement.
        if (staff.role != u"manager" || claim->claimedBy == caller.user.id)
            throw refusal(403, QStringLiteral("La décision revient à un gérant de la banque."), QStringLiteral("not_approver"));
        // A decision is taken once. After an approval or a rejection the review is no longer
        // pending, and a second decision is refused until the claimant submits again.
        if (claim->reviewStatus != u"pending")
            throw refusal(409, QStringLiteral("Aucun complément n’attend de décision."), QStringLiteral("review_not_pending"));
        // Approval lets the claimant pay. A rejection keeps payWithdrawal closed until a new
        // complement is submitted. The note is left as written in both cases.
        c.store().exec(QStringLiteral("UPDATE bank_desk_payout_claims SET review_status = ? WHERE ticket_id = ?"),
                       {action == u"approve_review" ? QStringLiteral("approved") : QStringLiteral("rejected"), ticketId});
    } else {
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if (staff.role != u"supervisor" && staff.role != u"manager")
            throw refusal(403, QStringLiteral("Contrôle réservé à un superviseur ou un gérant."), QStringLiteral("not_supervisor"));
        // The claimant cannot release his own claim, even as a supervisor or manager: another
        // person has to certify that no cash was handed over.
        if (claim->claimedBy == caller.user.id)
            throw refusal(403, QStringLiteral("Un autre responsable que le guichetier doit faire ce contrôle."),
                          QStringLiteral("same_actor"));
        // A missing no_cash_paid, or one that is not a JSON boolean such as the text "true", reads
        // as false and is refused. The certificate must be given explicitly.
        if (body.value(QLatin1String("no_cash_paid")).toBool() != true)
            throw refusal(400, QStringLiteral("Confirmez qu’aucune espèce n’a été remise."), QStringLiteral("cash_paid"));
        if (reason.size() < 8 || reason.size() > 300)
            throw refusal(400, QStringLiteral("Motif de 8 à 300 caractères."), QStringLiteral("invalid_reason"));
        // Deleting the row drops the review state and the note along with the claim. The ticket
        // itself is not touched and stays pending, so its payout can be claimed afresh.
        c.store().exec(QStringLiteral("DELETE FROM bank_desk_payout_claims WHERE ticket_id = ?"), {ticketId});
        c.console(QStringLiteral("[bank] prise en charge de %1 libérée par %2").arg(q.value(2).toString(), caller.user.email));
    }
    // The ticket is read again by id, whichever key found it, so the answer is built after the
    // change to its claim.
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
    // The assignment is needed on both paths below, as its bank is compared with the ticket's. A
    // caller without one, such as root, stops here.
    if (!staff)
        throw refusal(403, QStringLiteral("Aucune affectation guichet pour ce compte."), QStringLiteral("no_assignment"));
    const QString action = body.value(QLatin1String("action")).toString().trimmed();
    // The action branches off before the PIN, because ticketDecision asks for it itself. Each path
    // therefore checks it once.
    if (!action.isEmpty())
        return ticketDecision(c, caller, *staff, action);
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString code = body.value(QLatin1String("ticket_code")).toString().trimmed();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                     + QStringLiteral(" FROM bank_desk_tickets WHERE ticket_code = ? COLLATE NOCASE"),
                                 {code});
    if (code.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    // This comes before the claim, so a teller of another bank who types the code cannot take the
    // payout.
    if (staff->bankId != q.value(9).toString())
        throw refusal(403, QStringLiteral("Ce ticket relève d’une autre banque."), QStringLiteral("bank_mismatch"));
    // Looking up a withdrawal is not a plain read: it takes the claim for this teller. It runs
    // before ticketJson so that the answer is built after it. A deposit, or a ticket no longer
    // pending, claims nothing.
    if (q.value(3).toString() == u"withdrawal" && pending(q.value(4).toString(), QStringLiteral("withdrawal")))
        claimPayout(c, q.value(0).toString(), caller.user.id);
    QJsonObject ticket = ticketJson(c, q, caller, staff);
    // The status tested is the one ticketJson reports, not the raw column, so the refusal agrees
    // with what the desk would have been shown. This covers deposits as well as withdrawals.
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
    // The receipt is copied from the ticket's JSON, not from the row, so its amounts read the same
    // as the ticket beside it. The status is fixed, as the callers get here only with a completed
    // ticket.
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

// The common ending of a payout and a deposit credit, first time or repeat. It writes nothing, so
// repeats may call it freely.
SandboxReply deskOperationAnswer(SandboxContext &c, const SandboxCaller &caller, const std::optional<Staff> &staff,
                                 const QString &ticketId, const QString &type, bool already)
{
    // The callers' query still holds the row as it was before the update. Reading the ticket again
    // gives the answer its completed status and bank reference.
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
    // The name depends on the ticket id alone, so every ticket has its own pot. Whatever fills the
    // pot and whatever empties it must build the name through this function, or the money would
    // sit under another key.
    return SandboxLedger::heldPot(QStringLiteral("bank_ticket:") + ticketId);
}

// A ticket the desk settled under its ledger operation, in the bank's
// history (which its dashboard and partner portal count).
void recordSettled(SandboxContext &c, const QSqlQuery &q, const QString &operationId, const QString &type,
                   const QString &status)
{
    // The query may hold the row from before the ticket was completed. That does no harm here, as
    // the status is passed in and the columns read are not changed by the settlement.
    const std::optional<SandboxUser> customer = c.userById(q.value(5).toString());
    // The ticket carries the branch's name but not its id, so the id is looked up by bank and
    // name. Renaming a branch would break the match for its older tickets.
    const QString branch = c.store()
                               .scalar(QStringLiteral("SELECT branch_id FROM banks_branches WHERE bank_id = ? AND branch_name = ?"),
                                       {q.value(9).toString(), q.value(11).toString()})
                               .toString();
    SandboxBankOperations::Settled settled;
    // This is the id of the ledger move, which ties the bank's history to the money. The callers
    // must therefore move the funds first.
    settled.operationId = operationId;
    settled.bankId = q.value(9).toString();
    settled.branchId = branch;
    settled.type = type;
    settled.status = status;
    // Amounts are stored as text and turned back into units. A text that does not parse is
    // recorded as 0 instead of stopping a settlement already made.
    settled.amountUnits = SandboxMoney::parseText(q.value(6).toString(), true).value_or(0);
    settled.feeUnits = SandboxMoney::parseText(q.value(7).toString(), true).value_or(0);
    settled.currency = q.value(8).toString();
    // When the customer can no longer be found, the name written on the ticket is used and the
    // phone stays empty.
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
    // completeCash passes its assignment on unchecked, so a caller without one is refused here.
    // The type is tested too, which stops a ticket that is neither a deposit nor a withdrawal.
    if (!staff || staff->bankId != q.value(9).toString() || q.value(3).toString() != u"withdrawal")
        throw refusal(403, QStringLiteral("Ce ticket ne peut pas être payé à ce guichet."), QStringLiteral("bank_mismatch"));
    const QString status = q.value(4).toString();
    // A completed ticket skips the whole block below: no second ledger move, no new history entry
    // and no change to the stored reference. A desk that lost the first answer can repeat the
    // request and get the ticket again.
    const bool already = status == u"completed";
    if (!already) {
        if (!pending(status, QStringLiteral("withdrawal")))
            throw refusal(409, QStringLiteral("Ce ticket n’est plus en attente."), QStringLiteral("ticket_not_pending"));
        if (const std::optional<PayoutClaim> claim = payoutClaimOf(c, id)) {
            if (claim->claimedBy != caller.user.id)
                throw refusal(409, QStringLiteral("Ce retrait est pris en charge par un autre guichetier."),
                              QStringLiteral("claimed_by_other"));
            // A claim without a review, or with an approved one, passes these two tests. Pending
            // and rejected have separate answers because the teller's next step differs: wait, or
            // submit again.
            if (claim->reviewStatus == u"pending")
                throw refusal(409, QStringLiteral("Attendez la décision du gérant avant la remise."),
                              QStringLiteral("review_pending"));
            if (claim->reviewStatus == u"rejected")
                throw refusal(409, QStringLiteral("Le complément a été renvoyé : soumettez-le de nouveau au gérant."),
                              QStringLiteral("review_rejected"));
        }
        // The bank's exit reference is required before anything is written, because it is stored
        // with the completed status and printed on the receipt.
        const QString reference = body.value(QLatin1String("bank_reference")).toString().trimmed();
        if (reference.isEmpty() || body.value(QLatin1String("evidence_id")).toString().trimmed().isEmpty())
            throw refusal(400, QStringLiteral("Joignez le ticket bancaire et sa référence."), QStringLiteral("evidence_required"));
        // From here on a repeat takes the completed path above. The values read from q below are
        // still those of the row fetched earlier.
        c.store().exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'completed', bank_reference = ? WHERE ticket_id = ?"),
                       {reference, id});
        // The cash leaves at the bank's counter; the service keeps the fee.
        const QString currency = q.value(8).toString();
        // The pot gives up both parts. For an amount of 100 and a fee of 2 it held 102: 100 leaves
        // to the bank's side and 2 is the service's fee. The customer's account is not named here,
        // as the money was set aside in the pot beforehand.
        const SandboxOperation operation = SandboxLedger::move(
            c.store(), {.from = withdrawalReserve(id),
                        .to = SandboxLedger::outside(u"bank"),
                        .currency = currency,
                        .units = SandboxMoney::parseText(q.value(6).toString(), true).value_or(0),
                        .fee = SandboxMoney::parseText(q.value(7).toString(), true).value_or(0),
                        .kind = QStringLiteral("bank_withdrawal"),
                        .note = q.value(2).toString(),
                        .allowOverdraft = true});
        // The bank's history calls a withdrawal "paid" and a deposit "completed", although both
        // tickets end with the status completed.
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
    // The PIN is checked before the ticket is looked up, so a wrong one gives no hint whether the
    // id exists.
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString id = body.value(QLatin1String("ticket_id")).toString().trimmed();
    QSqlQuery q = deskTicketBy(c, "ticket_id", id);
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    // The query already stands on the ticket's row, which payWithdrawal relies on as it reads the
    // columns by position.
    return payWithdrawal(c, caller, staff, q);
}

// A deposit credited once to its customer's account, by a controller the
// ticket allows (never its preparer), for the counted amount it states.
SandboxReply creditDeposit(SandboxContext &c, const SandboxCaller &caller, const std::optional<Staff> &staff,
                           const QSqlQuery &q)
{
    const QJsonObject &body = c.body();
    const QString id = q.value(0).toString();
    // This is tested before the control and the count, so a repeat is answered without a counted
    // amount and brings no second credit, completion row or notice.
    if (q.value(4).toString() == u"completed")
        return deskOperationAnswer(c, caller, staff, id, QStringLiteral("deposit"), true);
    // The rule on who may control a deposit is kept in ticketJson, so the desk's button and this
    // refusal follow the same answer. A ticket without deposit_control reads as an empty object,
    // gives false and is refused.
    const QJsonObject ticket = ticketJson(c, q, caller, staff);
    const QJsonObject control = ticket.value(QLatin1String("deposit_control")).toObject();
    if (control.value(QLatin1String("can_complete")).toBool() != true) {
        const QString reason = control.value(QLatin1String("approval_block_reason")).toString();
        // The reason ticketJson gives is shown when there is one; the general sentence covers an
        // empty reason.
        throw refusal(403, reason.isEmpty() ? QStringLiteral("Validation indépendante requise pour ce dépôt.") : reason,
                      QStringLiteral("deposit_control_required"));
    }
    const qint64 counted = requireNumberUnits(body.value(QLatin1String("counted_amount")));
    const std::optional<qint64> expected = SandboxMoney::parseText(q.value(6).toString());
    const QString currency = q.value(8).toString();
    if (body.value(QLatin1String("currency")).toString().trimmed() != currency)
        throw refusal(400, QStringLiteral("La devise ne correspond pas au dépôt."), QStringLiteral("currency_mismatch"));
    // The count must equal the ticket exactly and nothing is credited in part: 249 counted for a
    // ticket of 250 is refused and the ticket stays open. A stored amount that does not parse is
    // refused as well, which makes the later use of *expected valid.
    if (!expected || counted != *expected)
        throw refusal(409, QStringLiteral("Le montant compté ne correspond pas au dépôt."), QStringLiteral("amount_mismatch"));
    const std::optional<SandboxUser> customer = c.userById(q.value(5).toString());
    // The customer is looked up before the first write, so a missing account leaves the ticket
    // uncompleted instead of marked done without a credit.
    if (!customer)
        throw refusal(404, QStringLiteral("Compte du client introuvable."), QStringLiteral("target_not_found"));
    c.store().exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'completed', bank_reference = ? WHERE ticket_id = ?"),
                   {body.value(QLatin1String("bank_reference")).toString().trimmed(), id});
    // The ticket row names its preparer in created_by. The controller goes into this separate
    // table, so both people behind a deposit stay on record.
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
    // The operation id comes from the move above, so the history entry can only be written after
    // the credit.
    recordSettled(c, q, operation.id, QStringLiteral("deposit"), QStringLiteral("completed"));
    // The customer is told last, once the credit and the history entry are made, and the amount
    // quoted is the one credited.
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
    // The PIN is asked on every call, including a repeat on a ticket already completed.
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString id = body.value(QLatin1String("ticket_id")).toString().trimmed();
    QSqlQuery q = deskTicketBy(c, "ticket_id", id);
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    // Deposits leave before the receipt check, which concerns cash going out. No assignment is
    // demanded here either: creditDeposit leaves the decision to the ticket's deposit_control.
    if (q.value(3).toString() == u"deposit")
        return creditDeposit(c, caller, staff, q);
    // The teller must confirm the receipt on repeats too, since this runs before payWithdrawal
    // recognises a completed ticket. A missing value counts as not checked.
    if (body.value(QLatin1String("bank_receipt_checked")).toBool() != true)
        throw refusal(400, QStringLiteral("Vérifiez le ticket bancaire avant la remise."), QStringLiteral("receipt_unchecked"));
    return payWithdrawal(c, caller, staff, q);
}

// Stores a ticket from values in the exact order of ticketColumns. The list is bound by position,
// so two swapped texts would be stored in the wrong columns without an error.
void insertTicket(SandboxStore &store, const QVariantList &values)
{
    // The 22 placeholders match the 22 names in ticketColumns. A new column needs a placeholder
    // here and a value from every caller. Adding it at the end keeps valid the positions read
    // elsewhere, such as 9 for the bank or 4 for the status.
    store.exec(QStringLiteral("INSERT INTO bank_desk_tickets (") + ticketColumns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
}

} // namespace SandboxBankDeskFeature
