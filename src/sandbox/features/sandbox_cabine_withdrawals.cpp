// The cash point desk: the withdrawal tickets handed over at the desk.
// Listed for the cashier, taken over, sent to the manager for review, paid
// once under one idempotency key, or released when no cash was handed.

#include "sandbox_cabine_internal.h"

namespace SandboxCabineFeature {

// ---- withdrawal tickets handed over at the desk ----

// The desk's side of a taken ticket: who took it and where its review
// stands ("", "pending", "approved", "rejected").
struct DeskClaim {
    // The user id of the cashier who took the ticket. Only he can check the claim again without
    // going through the idempotent path.
    QString claimedBy;
    // Empty until a note is submitted. An empty or approved review lets the cash be confirmed; a
    // pending or rejected one blocks it.
    QString reviewStatus;
    QString reviewNote;
};

// No value means that nobody holds the ticket, which differs from a claim whose review is empty.
// The row is written when the ticket is claimed and deleted when it is paid or released.
std::optional<DeskClaim> deskClaimOf(SandboxContext &c, const QString &ticketId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT claimed_by, review_status, review_note FROM"
                                                " cabine_withdrawal_claims WHERE ticket_id = ?"),
                                 {ticketId});
    if (!q.next())
        return std::nullopt;
    return DeskClaim{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

// The readers below take the columns by position: 0 id, 1 amount, 2 fee, 3 currency, 4 status, 5
// code, 6 operation, 7 user, 8 expiry. A new column belongs at the end, or those indexes shift.
// The trailing space lets a WHERE clause be appended directly.
const QString ticketColumns = QStringLiteral("SELECT id, amount_units, fee_units, currency, status, code, operation_id,"
                                             " user_id, expires_at FROM tickets ");

// Builds the ticket as the desk sees it. The query must come from ticketColumns and already stand
// on a row; it is read without being moved, so the caller can go on using it. The answer describes
// a ticket still to be paid, and the payment branches correct the confirmation flag themselves.
QJsonObject withdrawalAnswer(SandboxContext &c, const QSqlQuery &q, const QString &venue)
{
    const qint64 amount = q.value(1).toLongLong();
    const qint64 fee = q.value(2).toLongLong();
    const QString currency = q.value(3).toString();
    // The split shown to the cashier comes from the same function as the one used at payment, so
    // the commission announced is the commission credited.
    const FeeHalves halves = feeHalves(fee, currency);
    QJsonObject answer{{QStringLiteral("success"), true},
                       {QStringLiteral("ticket_id"), q.value(0).toString()},
                       {QStringLiteral("ticket_code"), q.value(5).toString()},
                       {QStringLiteral("payout_kind"), QStringLiteral("standard")},
                       {QStringLiteral("amount"), SandboxMoney::text(amount)},
                       {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                       {QStringLiteral("fee_allocation"),
                        QJsonObject{{QStringLiteral("partner_amount"), SandboxMoney::text(halves.desk)},
                                    {QStringLiteral("zorvane_amount"), SandboxMoney::text(halves.service)}}},
                       {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
                       {QStringLiteral("currency"), currency},
                       {QStringLiteral("venue_name"), venue},
                       {QStringLiteral("cash_confirmation_required"), true}};
    // The client whose account the ticket debits, as the list names him:
    // the cashier's review says whom he pays.
    if (const std::optional<SandboxUser> customer = c.userById(q.value(7).toString())) {
        // When the user is not found, these two keys are absent. The list of tickets gives empty
        // texts instead.
        answer.insert(QStringLiteral("customer_name"), customer->name());
        answer.insert(QStringLiteral("customer_account_number"), customer->accountNumber);
    }
    // The claim is read from the store at each call, so an answer built after a review step
    // carries the new status and note.
    if (const std::optional<DeskClaim> claim = deskClaimOf(c, q.value(0).toString())) {
        if (!claim->reviewStatus.isEmpty())
            answer.insert(QStringLiteral("cash_review_status"), claim->reviewStatus);
        if (!claim->reviewNote.isEmpty())
            answer.insert(QStringLiteral("cash_review_note"), claim->reviewNote);
    }
    return answer;
}

// GET /v1/cabine/withdrawal-tickets: the open and taken tickets of the
// cash point, newest first, by pages.
SandboxReply withdrawalTickets(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    // A missing or unreadable limit converts to 0 and is raised to 1, so a client that wants a
    // fuller page must ask for it; 200 is lowered to 50.
    const int limit = std::clamp(c.query(QStringLiteral("limit")).toInt(), 1, 50);
    // A negative or unreadable offset starts at the first row.
    const int offset = std::max(0, c.query(QStringLiteral("offset")).toInt());
    // An issued ticket leaves the list at its expiry, but a claimed one stays whatever its date,
    // because the desk still has to pay or release it. The count and the page share this text so
    // that the total matches the rows being paged.
    const QString where = QStringLiteral("WHERE channel = 'cabine' AND agency_id = ? AND"
                                         " ((status = 'issued' AND expires_at > ?) OR status = 'claimed') ");
    QSqlQuery count = c.store().exec(QStringLiteral("SELECT COUNT(*) FROM tickets ") + where,
                                     {cabine.id, SandboxStore::now()});
    // The total covers all the pages, not just the rows returned.
    const int total = count.next() ? count.value(0).toInt() : 0;
    // The values are bound in the order of the question marks: cash point and current time for the
    // shared clause, then limit and offset.
    QSqlQuery q = c.store().exec(ticketColumns + where + QStringLiteral("ORDER BY created_at DESC LIMIT ? OFFSET ?"),
                                 {cabine.id, SandboxStore::now(), limit, offset});
    QJsonArray rows;
    while (q.next()) {
        const std::optional<SandboxUser> customer = c.userById(q.value(7).toString());
        const std::optional<DeskClaim> claim = deskClaimOf(c, q.value(0).toString());
        QJsonObject row{{QStringLiteral("ticket_id"), q.value(0).toString()},
                        {QStringLiteral("ticket_code"), q.value(5).toString()},
                        {QStringLiteral("amount"), SandboxMoney::text(q.value(1).toLongLong())},
                        {QStringLiteral("currency"), q.value(3).toString()},
                        {QStringLiteral("payout_kind"), QStringLiteral("standard")},
                        {QStringLiteral("customer_name"), customer ? customer->name() : QString()},
                        {QStringLiteral("customer_account_number"), customer ? customer->accountNumber : QString()},
                        {QStringLiteral("expires_at"), q.value(8).toString()},
                        // The sandbox has one staff member per cash point: he
                        // decides the reviews the service gives a manager.
                        {QStringLiteral("can_approve_cash_review"), claim && claim->reviewStatus == u"pending"}};
        // An issued ticket has no payout state at all, so the presence of the key marks a ticket
        // already taken over.
        if (q.value(4).toString() == u"claimed")
            row.insert(QStringLiteral("payout_state"), QStringLiteral("claimed"));
        // Review fields are added only when they hold something. A ticket claimed without a review
        // looks the same here as one without a claim.
        if (claim && !claim->reviewStatus.isEmpty())
            row.insert(QStringLiteral("cash_review_status"), claim->reviewStatus);
        if (claim && !claim->reviewNote.isEmpty())
            row.insert(QStringLiteral("cash_review_note"), claim->reviewNote);
        rows.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("tickets"), rows},
                             {QStringLiteral("total"), total}});
}

// Returns the refusal and leaves the throw to the caller. The lookups include the cash point, so
// an unknown ticket and a ticket of another cash point get the same answer.
SandboxRefusal ticketNotFound()
{
    return refusal(404, QStringLiteral("Ticket introuvable pour cette cabine."), QStringLiteral("ticket_not_found"));
}

// The release of a claim for which no cash was handed: the ticket opens
// again and its holder may cancel it. The service asks a person other than
// the claiming cashier; the sandbox has only one per cash point.
SandboxReply releaseClaim(SandboxContext &c, const SandboxCaller &caller, const SandboxDemoUser &cabine)
{
    const QJsonObject body = c.body();
    // The PIN is checked before the ticket is looked up or changed. This request names the field
    // "transaction_pin", whereas the review steps send it as "pin".
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    // Both parts are required: an explicit true that no cash was paid, and a reason of at least 8
    // characters. A missing flag reads as false and is refused.
    if (!body.value(QLatin1String("no_cash_paid")).toBool() || bodyText(body, "reason").size() < 8)
        throw refusal(400, QStringLiteral("Indiquez la vérification faite et confirmez qu’aucune espèce n’a été remise."),
                      QStringLiteral("release_reason_required"));
    QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE code = ? AND channel = 'cabine' AND agency_id = ?"),
                                 {bodyText(body, "ticket_code"), cabine.id});
    if (!q.next())
        throw ticketNotFound();
    // Only a claimed ticket can be released. In particular a paid one is refused here, so it
    // cannot become open again.
    if (q.value(4).toString() != u"claimed")
        throw refusal(409, QStringLiteral("Ce ticket n’est pas pris en charge : rien à libérer."),
                      QStringLiteral("ticket_not_claimed"));
    const QString ticketId = q.value(0).toString();
    // The expiry date is left as it was. A ticket released after that date is issued again but
    // stays out of the list and cannot be claimed.
    c.store().exec(QStringLiteral("UPDATE tickets SET status = 'issued' WHERE id = ?"), {ticketId});
    // Removes the review along with the claim, so the next cashier starts without the note or
    // decision of the previous one.
    c.store().exec(QStringLiteral("DELETE FROM cabine_withdrawal_claims WHERE ticket_id = ?"), {ticketId});
    c.console(QStringLiteral("Prise en charge libérée : ticket %1 à %2.").arg(q.value(5).toString(), cabine.displayName()));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("ticket_id"), ticketId}});
}

// One step of the review: the cashier submits his note, the manager
// approves or sends it back.
SandboxReply review(SandboxContext &c, const SandboxCaller &caller, const SandboxDemoUser &cabine, const QString &action)
{
    const QJsonObject body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString ticketId = bodyText(body, "ticket_id");
    QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE id = ? AND channel = 'cabine' AND agency_id = ?"),
                                 {ticketId, cabine.id});
    if (!q.next())
        throw ticketNotFound();
    const std::optional<DeskClaim> claim = deskClaimOf(c, ticketId);
    // The ticket must be claimed and its claim row must exist, since the code below reads the
    // claim without testing it again.
    if (q.value(4).toString() != u"claimed" || !claim)
        throw refusal(409, QStringLiteral("Ce ticket n’est pas pris en charge par cette cabine."),
                      QStringLiteral("ticket_not_claimed"));
    QString status;
    // Starts from the stored note, so that a decision keeps what the cashier wrote; only a
    // submission replaces it.
    QString note = claim->reviewNote;
    if (action == u"submit_review") {
        // A note can be submitted when there is no review yet or after a rejection, which lets the
        // cashier correct it and ask again. A pending or approved review is closed to him.
        if (claim->reviewStatus == u"pending" || claim->reviewStatus == u"approved")
            throw refusal(409, QStringLiteral("Ce complément est déjà soumis au gérant."), QStringLiteral("review_not_open"));
        note = bodyText(body, "review_note");
        if (note.size() < 3)
            throw refusal(400, QStringLiteral("Indiquez une référence ou une observation."),
                          QStringLiteral("review_note_required"));
        status = QStringLiteral("pending");
    } else {
        // Only approval and rejection reach this branch, because the caller passes no other
        // action. A decision needs a pending review, so the same one cannot be decided twice.
        if (claim->reviewStatus != u"pending")
            throw refusal(409, QStringLiteral("Aucun complément n’attend de décision."), QStringLiteral("review_not_pending"));
        status = action == u"approve_review" ? QStringLiteral("approved") : QStringLiteral("rejected");
    }
    // Must come before the answer is built: the answer reads the claim again and would otherwise
    // show the previous status.
    c.store().exec(QStringLiteral("UPDATE cabine_withdrawal_claims SET review_status = ?, review_note = ?, updated_at = ?"
                                  " WHERE ticket_id = ?"),
                   {status, note, SandboxStore::now(), ticketId});
    QJsonObject ticket = withdrawalAnswer(c, q, cabine.displayName());
    // The ticket is nested in a reply that has its own success flag.
    ticket.remove(QStringLiteral("success"));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("ticket"), ticket}});
}

// POST /v1/cabine/cash-withdrawal: the claim (no action, or "claim"), its
// re-checks, the confirmation of the cash handed (`cash_handed` true), both
// under the handover's one key; the release of a claim and the reviews.
SandboxReply cashWithdrawal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(c.body(), "agency_id"));
    const QString action = bodyText(c.body(), "action");
    // The release and the reviews leave before the ticket code is required and outside the
    // idempotent call: each makes its own PIN check and tests the ticket's state instead.
    if (action == u"release_claim")
        return releaseClaim(c, caller, cabine);
    if (action == u"submit_review" || action == u"approve_review" || action == u"reject_review")
        return review(c, caller, cabine, action);
    // Past this point the action is empty or "claim", which are treated alike. Any other action,
    // or a beneficiary code in the body, is refused instead of being taken for a claim.
    if ((!action.isEmpty() && action != u"claim") || c.body().contains(QLatin1String("beneficiary_code")))
        throw refusal(501, QStringLiteral("Cette opération de retrait n’est pas disponible dans le bac à sable."),
                      QStringLiteral("not_implemented"));
    const QString code = bodyText(c.body(), "ticket_code");
    if (code.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le code du ticket."), QStringLiteral("ticket_code_required"));
    // Only a JSON true confirms. A missing value, or the text "true", reads as false and leads to
    // the claim, which moves no money.
    const bool confirm = c.body().value(QLatin1String("cash_handed")).toBool();
    // A copy, because the confirmation changes its idempotency key further down.
    QJsonObject body = c.body();
    if (!confirm) {
        // The same cashier checking his claim again (the manager's decision)
        // reads the ticket as it is now.
        QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE code = ? AND channel = 'cabine' AND agency_id = ?"),
                                     {code, cabine.id});
        // A ticket that is not claimed, or that another cashier holds, falls through to the
        // idempotent call, where a claim is accepted only for an issued ticket.
        if (q.next() && q.value(4).toString() == u"claimed") {
            const std::optional<DeskClaim> claim = deskClaimOf(c, q.value(0).toString());
            if (claim && claim->claimedBy == caller.user.id) {
                // This path returns without reaching the idempotent call, which is given the PIN
                // field by name, so the PIN has to be checked here.
                c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
                return SandboxReply::ok(withdrawalAnswer(c, q, cabine.displayName()));
            }
        }
    }
    // One key serves the claim and the confirmation: each is kept apart.
    if (confirm)
        body.insert(QStringLiteral("idempotency_key"), bodyText(body, "idempotency_key") + QStringLiteral(":handed"));
    // The operation name differs as well as the key: with the key "k1", the claim runs under "k1"
    // and the confirmation under "k1:handed". The first answer therefore cannot stand in for the
    // second.
    return c.once(caller, confirm ? QStringLiteral("cabine_withdrawal_handed") : QStringLiteral("cabine_withdrawal_claim"),
                  body, QStringLiteral("transaction_pin"), [&] {
        // The ticket is read again inside the call, so the decision rests on its state when the
        // work runs and not on the earlier check.
        QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE code = ? AND channel = 'cabine' AND agency_id = ?"),
                                     {code, cabine.id});
        if (!q.next())
            throw ticketNotFound();
        // Built before anything changes. The claim returns it as it is, asking for the
        // confirmation; the other branches correct the fields that no longer hold.
        QJsonObject answer = withdrawalAnswer(c, q, cabine.displayName());
        const QString status = q.value(4).toString();
        const QString ticketId = q.value(0).toString();
        // A ticket already paid gives a successful answer and moves nothing, even under a new key,
        // so a confirmation sent again does not pay twice.
        if (status == u"paid") {
            answer.insert(QStringLiteral("already_completed"), true);
            answer.insert(QStringLiteral("cash_confirmation_required"), false);
            return SandboxReply::ok(answer);
        }
        if (!confirm) {
            // The expiry is exclusive: a ticket whose date equals the current time is no longer
            // valid.
            if (status != u"issued" || q.value(8).toString() <= SandboxStore::now())
                throw refusal(409, QStringLiteral("Ce ticket n’est plus valable."), QStringLiteral("ticket_not_open"));
            c.store().exec(QStringLiteral("UPDATE tickets SET status = 'claimed' WHERE id = ?"), {ticketId});
            // Replacing a row left for the same ticket also empties its review, so a new claim
            // never inherits an older decision.
            c.store().exec(QStringLiteral("INSERT OR REPLACE INTO cabine_withdrawal_claims (ticket_id, agency_id,"
                                          " claimed_by, review_status, review_note, updated_at) VALUES (?, ?, ?, '', '', ?)"),
                           {ticketId, cabine.id, caller.user.id, SandboxStore::now()});
            return SandboxReply::ok(answer);
        }
        // The confirmation must carry the ticket id given in the claim's answer as well as the
        // code, and the two must name the same ticket. The expiry is not tested again: a ticket
        // claimed in time can still be paid after its date.
        if (status != u"claimed" || bodyText(body, "ticket_id") != ticketId)
            throw refusal(409, QStringLiteral("Ce ticket n’est pas pris en charge par cette cabine."),
                          QStringLiteral("ticket_not_claimed"));
        const std::optional<DeskClaim> claim = deskClaimOf(c, ticketId);
        // A rejected review blocks the cash just as a pending one does; the cashier has to submit
        // a new note and have it approved, or release the ticket.
        if (claim && (claim->reviewStatus == u"pending" || claim->reviewStatus == u"rejected"))
            throw refusal(409, QStringLiteral("Le complément attend la décision du gérant : ne remettez pas les espèces."),
                          QStringLiteral("cash_review_required"));
        // The reserve leaves the ticket: the cash point gets the amount it
        // paid out in cash and its half of the fee (its commission, the
        // revenue report's share), the service the rest, in the ticket's
        // operation (a ticket of a data file older than the ledger holds
        // nothing).
        const qint64 amount = q.value(1).toLongLong();
        const qint64 fee = q.value(2).toLongLong();
        const QString currency = q.value(3).toString();
        // The service's part is obtained below by subtraction, so the two parts always make up the
        // whole fee, even when it does not divide evenly.
        const qint64 commission = feeHalves(fee, currency).desk;
        // One timestamp serves both the closing of the ticket and the desk's operation, so they
        // cannot fall on two different days.
        const QString at = SandboxStore::now();
        // The pot is named after the ticket id, which keeps the money reserved for one ticket
        // apart from that of the others.
        const QString reserve = SandboxLedger::heldPot(QStringLiteral("ticket:") + ticketId);
        const QString paidText = commission > 0
            ? QStringLiteral("Retrait payé en espèces (ticket %1), commission %2 incluse")
                  .arg(code, SandboxMoney::shown(commission, currency))
            : QStringLiteral("Retrait payé en espèces (ticket %1)").arg(code);
        // For an amount of 10000 and a fee of 200 split in halves, this move credits 10100 to the
        // cash point and the next one 100 to the service. Together they take 10200 from the
        // reserve, the total debited announced to the cashier.
        SandboxLedger::move(c.store(), {.from = reserve,
                                        .to = cabine.accountId,
                                        .currency = currency,
                                        .units = amount + commission,
                                        .kind = QStringLiteral("cash_withdrawal"),
                                        .toText = paidText,
                                        .operationId = q.value(6).toString(),
                                        .allowOverdraft = true});
        // Skipped when nothing is left for the service, as with a ticket that has no fee, so no
        // empty movement is written.
        if (fee - commission > 0)
            SandboxLedger::move(c.store(), {.from = reserve,
                                            .to = SandboxLedger::fees(),
                                            .currency = currency,
                                            .units = fee - commission,
                                            .kind = QStringLiteral("cash_withdrawal"),
                                            .operationId = q.value(6).toString(),
                                            .allowOverdraft = true});
        // From here on the ticket reads as paid, and a later confirmation stops at the early
        // answer above.
        c.store().exec(QStringLiteral("UPDATE tickets SET status = 'paid', funds_status = 'settled', closed_at = ? WHERE id = ?"),
                       {at, ticketId});
        // The review has served its purpose; without the row, a later answer for this ticket shows
        // no review status or note.
        c.store().exec(QStringLiteral("DELETE FROM cabine_withdrawal_claims WHERE ticket_id = ?"), {ticketId});
        c.store().exec(QStringLiteral("UPDATE operations SET status = 'completed' WHERE id = ?"), {q.value(6).toString()});
        // The customer's history line of the reservation now reads as the
        // withdrawal paid, with its amount and the fee it was charged.
        c.store().exec(QStringLiteral("UPDATE entries SET description = ? WHERE operation_id = ? AND user_id = ?"
                                      " AND entry_type = 'debit'"),
                       {QStringLiteral("Retrait payé en espèces — montant %1, frais %2")
                            .arg(SandboxMoney::shown(amount, currency), SandboxMoney::shown(fee, currency)),
                        q.value(6).toString(), q.value(7).toString()});
        // If the user cannot be found, the desk's record keeps his id with an empty name and the
        // payment still goes through.
        const std::optional<SandboxUser> customer = c.userById(q.value(7).toString());
        // The desk's own record, apart from the ledger. Its kind is the text the till counts as a
        // withdrawal, and its amount excludes the fee because only the amount leaves the drawer;
        // the fee has its own column for the revenue report.
        c.store().exec(QStringLiteral("INSERT INTO cabine_operations (id, agency_id, kind, customer_id, customer_name,"
                                      " amount_units, fee_units, currency, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {newId(), cabine.id, QStringLiteral("cash_withdrawal"), q.value(7).toString(),
                        customer ? customer->name() : QString(), amount, q.value(2).toLongLong(), currency, at});
        c.notify(q.value(7).toString(), QStringLiteral("cash_withdrawal"), QStringLiteral("Retrait payé"),
                 QStringLiteral("%1 remis à %2.").arg(SandboxMoney::shown(amount, currency), cabine.displayName()));
        // Corrects the answer built before the payment, which still asked for the cash to be
        // confirmed.
        answer.insert(QStringLiteral("cash_confirmation_required"), false);
        answer.insert(QStringLiteral("status"), QStringLiteral("paid"));
        // The receipt states the fee the ticket was charged: the customer
        // paid the amount and the fee, the cash handed over is the amount.
        answer.insert(QStringLiteral("receipt"), receiptOf(ticketId, amount, fee, currency, cabine.displayName()));
        return SandboxReply::ok(answer);
    });
}

} // namespace SandboxCabineFeature
