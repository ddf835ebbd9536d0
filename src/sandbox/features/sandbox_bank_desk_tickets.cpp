// The partner bank desk: its bank cash tickets as the desk reads them (with
// a withdrawal's payout claim and its complement), its dashboard, and the
// cancellation of a deposit ticket for which no cash moved.

#include "sandbox_bank_desk_internal.h"

namespace SandboxBankDeskFeature {

// Looks the claim up by ticket id and returns nothing when the ticket has no row. Review status
// and note come back as empty strings when no complement was asked for, because a NULL column
// reads as empty, and putPayoutClaim relies on that to leave their keys out.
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
    // The ticket id is read from the JSON built so far, so ticket_id must already be in t when
    // this is called. A withdrawal nobody has claimed gets none of the keys below, not even
    // can_approve_cash_review.
    const std::optional<PayoutClaim> claim = payoutClaimOf(c, t.value(QLatin1String("ticket_id")).toString());
    if (!claim)
        return;
    t.insert(QStringLiteral("payout_claimed_by"), claim->claimedBy);
    if (!claim->reviewStatus.isEmpty())
        t.insert(QStringLiteral("cash_review_status"), claim->reviewStatus);
    if (!claim->reviewNote.isEmpty())
        t.insert(QStringLiteral("cash_review_note"), claim->reviewNote);
    // Root gets no exemption here: the caller needs a manager's record at the ticket's bank. If
    // manager A claimed the payout and the review is pending, manager B of the same bank gets
    // true, while A, a plain teller or a manager of another bank gets false.
    const bool approver = claim->reviewStatus == u"pending" && staff && staff->role == u"manager"
                          && staff->bankId == bankId && caller.user.id != claim->claimedBy;
    t.insert(QStringLiteral("can_approve_cash_review"), approver);
}

// Who controlled a completed deposit.
std::optional<std::pair<QString, QString>> deskCompletionOf(SandboxContext &c, const QString &ticketId)
{
    // Only a completed deposit is expected to have a row here. Without one the result is empty,
    // and ticketJson leaves out both reviewed_by keys instead of sending blanks.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT completed_by, completed_by_label FROM bank_desk_completions"
                                                " WHERE ticket_id = ?"),
                                 {ticketId});
    if (!q.next())
        return std::nullopt;
    return std::make_pair(q.value(0).toString(), q.value(1).toString());
}

// Turns the row q stands on into the ticket's JSON for this caller. Fields are read by column
// number, so the SELECT must use ticketColumns and next() must have succeeded; reordering that
// list without changing the numbers here would silently mix fields. The permission flags depend on
// the caller, so the same row can give different JSON to two people.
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
    // The cash ticket id is the one cancel() looks tickets up by, so a ticket without it is shown
    // with no such key.
    if (!q.value(1).toString().isEmpty())
        t.insert(QStringLiteral("cash_ticket_id"), q.value(1).toString());
    // Optional text columns go through this helper, so a reader finds the key missing rather than
    // holding an empty string.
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
    // A customer who no longer resolves costs the ticket only its user object; user_id above is
    // still sent.
    if (const std::optional<SandboxUser> customer = c.userById(q.value(5).toString()))
        t.insert(QStringLiteral("user"), QJsonObject{{QStringLiteral("user_id"), customer->id},
                                                     {QStringLiteral("first_name"), customer->firstName},
                                                     {QStringLiteral("last_name"), customer->lastName},
                                                     {QStringLiteral("phone"), customer->phone},
                                                     {QStringLiteral("zorvane_account_number"), customer->accountNumber}});
    const bool isPending = pending(status, type);
    if (type == u"deposit") {
        const bool preparer = createdBy == caller.user.id;
        // Root controls deposits of any bank, a manager only those of the bank in column 9. Being
        // a controller is not enough to complete, since the preparer is ruled out separately, even
        // when that is root.
        const bool controller =
            caller.user.userType == u"root" || (staff && staff->role == u"manager" && staff->bankId == q.value(9));
        // Four conditions must hold together: still pending, a controller, not the preparer, and
        // an evidence id on the ticket. For a pending deposit entered by teller A, manager B of
        // the same bank gets true. A gets the preparer's reason below, a manager of another bank
        // the second one, and B the missing photo reason when column 18 is empty.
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
        // Runs a query of its own for each deposit, while the caller's q may still be in the
        // middle of its rows.
        if (const auto completion = deskCompletionOf(c, q.value(0).toString())) {
            control.insert(QStringLiteral("reviewed_by_user_id"), completion->first);
            control.insert(QStringLiteral("reviewed_by_label"), completion->second);
        }
        t.insert(QStringLiteral("deposit_control"), control);
        // Cancelling follows other rules than completing: the preparer may cancel their own
        // pending deposit, and a manager who did not prepare it may not. Only deposits receive
        // this key, and cancel() depends on that to turn withdrawals away.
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
    // The constant WHERE 1 = 1 lets each filter below be added with AND, whether or not another
    // one came before it.
    QString sql = QStringLiteral("SELECT ") + ticketColumns + QStringLiteral(" FROM bank_desk_tickets WHERE 1 = 1");
    QVariantList values;
    // Root sees every bank even when holding a desk record. A caller with no record who is not
    // bank_staff is not filtered either, the unassigned bank_staff having left above.
    if (staff && caller.user.userType != u"root") {
        sql += QStringLiteral(" AND bank_id = ?");
        values << staff->bankId;
    }
    // A given status is matched exactly, so cancelled tickets can be listed by asking for them;
    // without one, only the statuses still in progress are returned. The value is bound after the
    // bank id, in the order of the placeholders.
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
    // The empty status selects the tickets still in progress.
    const QJsonArray open = deskTickets(c, caller, staff, QString());
    // The settled operations the bank's history lists: a teller's bank, or
    // every bank for root and the administrators; a teller without an
    // assignment sees none. The summary's totals are the dollar ones, as the
    // desk shows them after "$"; `by_currency` gives each currency apart.
    const bool nothing = !staff && caller.user.userType == u"bank_staff";
    // An empty bank id means every bank to the totals and the history. That is why the unassigned
    // teller is caught by the flag above: their bank is empty too, and without the check they
    // would receive the figures of all banks.
    const QString bank = staff && caller.user.userType != u"root" ? staff->bankId : QString();
    const QList<SandboxBankOperations::Totals> totals =
        nothing ? QList<SandboxBankOperations::Totals>() : SandboxBankOperations::settledTotals(c, bank);
    // Gives zeros when there is no dollar operation, so the summary keeps its keys on an empty
    // history.
    const SandboxBankOperations::Totals usd = SandboxBankOperations::totalsIn(totals, QStringLiteral("USD"));
    QJsonArray byCurrency;
    // With deposits of 100 USD and 50000 CDF, this list has two entries and the summary's
    // total_deposits counts the 100 alone.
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
    // Only a JSON true passes: a missing key, the number 1 or the string "true" all read as false
    // and are refused with 400.
    if (body.value(QLatin1String("no_cash_movement")).toBool() != true)
        throw refusal(400, QStringLiteral("Confirmez qu’aucune espèce n’a circulé."), QStringLiteral("cash_movement"));
    // The length is taken after trimming, so padding with spaces does not help; 8 and 500
    // themselves are accepted.
    if (reason.size() < 8 || reason.size() > 500)
        throw refusal(400, QStringLiteral("Motif de 8 à 500 caractères."), QStringLiteral("invalid_reason"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                     + QStringLiteral(" FROM bank_desk_tickets WHERE cash_ticket_id = ?"),
                                 {id});
    // The empty id is tested first because some tickets may hold an empty cash_ticket_id, which it
    // could match. The call to next() also places q on the row that the lines below read.
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    // Built before the update so that the decision uses the same can_cancel the desk was shown,
    // keeping the rule in one place.
    const QJsonObject before = ticketJson(c, q, caller, staff);
    if (staff && caller.user.userType != u"root" && staff->bankId != q.value(9).toString())
        throw refusal(403, QStringLiteral("Ce ticket relève d’une autre banque."), QStringLiteral("bank_mismatch"));
    // Refuses a deposit no longer pending and a caller who is neither its preparer nor root. A
    // withdrawal has no can_cancel key, which reads as false, so it ends here as well.
    if (!before.value(QLatin1String("can_cancel")).toBool())
        throw refusal(409, QStringLiteral("Ce dépôt ne peut plus être annulé."), QStringLiteral("ticket_not_cancellable"));
    c.store().exec(QStringLiteral("UPDATE bank_desk_tickets SET status = 'cancelled', cancellation_reason = ?"
                                  " WHERE cash_ticket_id = ?"),
                   {reason, id});
    c.console(QStringLiteral("[bank] dépôt %1 annulé par %2").arg(before.value(QLatin1String("ticket_code")).toString(),
                                                                 caller.user.email));
    // Read again because the JSON built earlier holds the old status and lacks the reason; the
    // answer must show the ticket as it is now stored.
    QSqlQuery after = c.store().exec(QStringLiteral("SELECT ") + ticketColumns
                                         + QStringLiteral(" FROM bank_desk_tickets WHERE cash_ticket_id = ?"),
                                     {id});
    after.next();
    return SandboxReply::ok({{QStringLiteral("ticket"), ticketJson(c, after, caller, staff)}});
}

// The first teller who verifies a pending withdrawal claims its payout.
void claimPayout(SandboxContext &c, const QString &ticketId, const QString &tellerId)
{
    // OR IGNORE drops a row that would break a uniqueness constraint, so the first claimer stays
    // only as long as ticket_id is unique in this table. Nothing tells the caller whether the
    // claim was won; payoutClaimOf shows who holds it.
    c.store().exec(QStringLiteral("INSERT OR IGNORE INTO bank_desk_payout_claims (ticket_id, claimed_by) VALUES (?, ?)"),
                   {ticketId, tellerId});
}

} // namespace SandboxBankDeskFeature
