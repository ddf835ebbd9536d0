// Tontines: contributions and payouts. The manager waives or reopens a
// contribution; a member pays into the group's pot through the ledger,
// once per key; a ready cycle's collection is paid out to its beneficiary.

#include "sandbox_tontines_internal.h"

namespace SandboxTontinesFeature {

// Records what members owe for a cycle, takes their payments and pays the collected sum to the
// cycle's beneficiary. Each request checks the caller, group, row status and amount before it
// writes, because refusals are thrown as exceptions. A change to a contribution's status is
// followed by settleCycle, which recounts what is owed and moves the cycle between collecting and
// ready. Only a ready cycle can be paid out, and the payout then opens the next scheduled cycle or
// completes the group. Money moves through SandboxLedger, while the contribution, cycle and
// movement rows keep the group's own account of it.
struct Contribution {
    QString id;
    QString cycleId;
    QString memberId;
    QString status;
    qint64 paid = 0;
    qint64 required = 0;
};

// Both ids must match, so a contribution of another group gives an empty result just like an
// unknown one. Callers therefore can't reach across groups by sending a foreign id.
std::optional<Contribution> findContribution(SandboxContext &c, const QString &tontineId, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, cycle_id, member_id, status, paid_units, required_units"
                                                " FROM tontine_contributions WHERE tontine_id = ? AND id = ?"),
                                 {tontineId, id});
    if (!q.next())
        return std::nullopt;
    // The values are read by position, so this order must follow the column list of the SELECT and
    // the field order of Contribution.
    return Contribution{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toLongLong(), q.value(5).toLongLong()};
}

// POST /v1/tontines/{id}/contributions/waive and /reopen {contribution_id}.
SandboxReply waiveOrReopen(SandboxContext &c, bool waive)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const std::optional<Contribution> k =
        findContribution(c, m.tontine.id, c.body().value(QLatin1String("contribution_id")).toString());
    if (!k)
        throw refusal(404, QStringLiteral("Cotisation introuvable."), QStringLiteral("contribution_not_found"));
    // Waiving needs a row with nothing paid: a late one at 0 qualifies, but one with 2000 of 5000
    // paid is refused, since that money is already in the pot. Reopening accepts only a waived
    // row, so neither action can be applied twice in a row.
    const bool allowed = waive ? k->paid == 0 && (k->status == u"pending" || k->status == u"late") : k->status == u"waived";
    if (!allowed)
        throw refusal(409, waive ? QStringLiteral("Seule une cotisation sans paiement peut être exonérée.")
                                 : QStringLiteral("Seule une cotisation exonérée peut être réactivée."),
                      QStringLiteral("contribution_status_conflict"));
    // A reopened contribution returns as pending even if it was late before the waiver, since the
    // earlier status isn't kept. The required amount is left as it was.
    c.store().exec(QStringLiteral("UPDATE tontine_contributions SET status = ? WHERE id = ?"),
                   {waive ? QStringLiteral("waived") : QStringLiteral("pending"), k->id});
    // Must follow the update, because settleCycle counts the stored statuses. Waiving the last
    // contribution owed makes the cycle ready, and reopening one sends a ready cycle back to
    // collecting.
    settleCycle(c, k->cycleId);
    addEvent(c, m.tontine.id, waive ? QStringLiteral("Cotisation exonérée") : QStringLiteral("Cotisation réactivée"),
             caller.user.name() + (waive ? QStringLiteral(" a exonéré une cotisation.") : QStringLiteral(" a réactivé une cotisation.")));
    return done(waive ? QStringLiteral("Cotisation exonérée.") : QStringLiteral("Cotisation réactivée."));
}

SandboxReply waive(SandboxContext &c)
{
    return waiveOrReopen(c, true);
}

SandboxReply reopen(SandboxContext &c)
{
    return waiveOrReopen(c, false);
}

// Moves `amount` from the caller's Money account into the group's pot
// through the ledger; 422 `insufficient_funds` without a Money account or
// with too little on it.
SandboxOperation payIntoPot(SandboxContext &c, const SandboxCaller &caller, const Tontine &t, qint64 amount,
                            const QString &kind, const QString &fromText)
{
    // The product is tested first, so the balance is read only for a Money account. A balance
    // equal to the amount is enough. The throw comes before the ledger call, so a refusal moves
    // nothing.
    if (caller.user.product != u"money" || c.balanceUnits(caller.user.accountId, t.currency) < amount)
        throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
    // The returned operation carries the id and reference that payContribution puts in its reply,
    // and the reference also goes on the cash movement.
    return SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                           .to = potOf(t.id),
                                           .currency = t.currency,
                                           .units = amount,
                                           .kind = kind,
                                           .fromText = fromText});
}

// POST /v1/tontines/pay-contribution {tontine_id, cycle_id?, amount,
// idempotency_key, transaction_pin}: once per key, from the payer's Money
// account, at most what remains of the contribution.
SandboxReply payContribution(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Everything that checks or writes sits inside the lambda, so the idempotency key covers the
    // whole payment and not just the ledger move. The lambda also builds the reply, so the ledger
    // reference and the contribution id come from the same run.
    return c.once(caller, QStringLiteral("tontine_contribution"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const Tontine t = requireTontine(c, body.value(QLatin1String("tontine_id")).toString());
        // A caller who isn't a member and a member who is no longer active get the same refusal,
        // so the answer doesn't tell the two cases apart.
        const std::optional<Member> me = membership(members(c, t.id), caller.user.id);
        if (!me || me->status != u"active")
            throw notFound();
        if (t.status != u"active")
            throw refusal(409, QStringLiteral("La tontine n’est pas active."), QStringLiteral("tontine_not_active"));
        const QString cycleId = body.value(QLatin1String("cycle_id")).toString();
        // The cycle id is bound twice: an empty one turns the filter off, and any other value
        // restricts the search to that cycle. With cycles 2 and 3 both owed and no id given, the
        // lower number wins and cycle 2 is paid first. Paid and waived rows never match.
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT k.id FROM tontine_contributions k JOIN tontine_cycles y ON y.id = k.cycle_id"
                           " WHERE k.tontine_id = ? AND k.member_id = ? AND k.status IN ('pending', 'partial', 'late')"
                           " AND (? = '' OR k.cycle_id = ?) ORDER BY y.number LIMIT 1"),
            {t.id, me->id, cycleId, cycleId});
        if (!q.next())
            throw refusal(409, QStringLiteral("Aucune cotisation à payer pour ce cycle."), QStringLiteral("nothing_owed"));
        // The id was just selected for this same group, so the result is used below without
        // testing it for empty.
        const std::optional<Contribution> k = findContribution(c, t.id, q.value(0).toString());
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, t.currency);
        // Overpayment is refused rather than carried to another cycle. With 5000 required and 2000
        // paid, 3000 is accepted and anything above it is refused.
        if (amount > k->required - k->paid)
            throw refusal(422, QStringLiteral("Le montant dépasse le reste à payer de la cotisation."),
                          QStringLiteral("amount_above_remaining"));
        // The money moves before the contribution is updated, so an insufficient balance throws
        // while the row still shows the old amount.
        const SandboxOperation op = payIntoPot(c, caller, t, amount, QStringLiteral("tontine_contribution"),
                                               QStringLiteral("Cotisation tontine — %1").arg(t.name));
        // Adds to the amount read before the move. With 5000 required and 2000 already paid, a
        // payment of 3000 gives 5000 and the status paid, while 1000 gives 3000 and partial. A
        // late contribution paid in part also becomes partial.
        const qint64 paid = k->paid + amount;
        c.store().exec(QStringLiteral("UPDATE tontine_contributions SET paid_units = ?, status = ? WHERE id = ?"),
                       {paid, paid >= k->required ? QStringLiteral("paid") : QStringLiteral("partial"), k->id});
        // Runs once the new status is stored, so the payment that clears the last contribution
        // owed makes the cycle ready for payoutCycle.
        settleCycle(c, k->cycleId);
        const QString &reference = op.reference;
        // The query returns a single row, so sumOf serves here to read one integer, the cycle
        // number shown in the movement's label.
        const qint64 cycleNumber =
            sumOf(c, QStringLiteral("SELECT number FROM tontine_cycles WHERE id = ?"), {k->cycleId});
        // The amount is positive because cash comes in; payoutCycle records its movement with a
        // minus sign.
        recordMovement(c, t.id, QStringLiteral("contribution"),
                       QStringLiteral("Cotisation du cycle ") + QString::number(cycleNumber), caller.user.name(), amount,
                       reference);
        addEvent(c, t.id, QStringLiteral("Cotisation reçue"),
                 caller.user.name() + QStringLiteral(" a cotisé ") + SandboxMoney::shown(amount, t.currency) + u'.');
        c.console(QStringLiteral("Cotisation tontine ") + t.name + QStringLiteral(" : ") + SandboxMoney::shown(amount, t.currency)
                  + QStringLiteral(" (") + reference + u')');
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("status"), QStringLiteral("completed")},
                                 {QStringLiteral("reference"), reference},
                                 {QStringLiteral("transaction_id"), op.id},
                                 {QStringLiteral("contribution_id"), k->id},
                                 {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                 {QStringLiteral("currency"), t.currency},
                                 {QStringLiteral("message"), QStringLiteral("Cotisation enregistrée.")}});
    });
}

// POST /v1/tontines/payout-cycle {tontine_id, cycle_id?, transaction_pin}:
// the ready cycle's collection to its beneficiary, then the next cycle
// opens (or the group is completed). A cycle is paid out once.
SandboxReply payoutCycle(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.body().value(QLatin1String("tontine_id")).toString());
    const Tontine &t = m.tontine;
    if (t.status != u"active")
        throw refusal(409, QStringLiteral("La tontine n’est pas active."), QStringLiteral("tontine_not_active"));
    const QString cycleId = c.body().value(QLatin1String("cycle_id")).toString();
    const QList<Cycle> cycles = cyclesOf(c, t.id);
    const Cycle *cycle = nullptr;
    // Keeps the first ready cycle in the order given by cyclesOf, or the requested one if it is
    // ready. The pointer refers into the cycles list, so that list must stay unchanged until the
    // end of the function.
    for (const Cycle &y : cycles)
        if (!cycle && y.status == u"ready" && (cycleId.isEmpty() || y.id == cycleId))
            cycle = &y;
    if (!cycle)
        throw refusal(409, QStringLiteral("Ce cycle n’est pas prêt à être versé."), QStringLiteral("cycle_not_ready"));
    const qint64 amount = cycleCollectedUnits(c, cycle->id);
    // What the cash does not hold cannot be paid out, whatever the PIN.
    requireCash(c, t, amount, QStringLiteral("le versement du cycle ") + QString::number(cycle->number));
    // Asked for only after the group, cycle and cash checks, so a payout that can't go ahead is
    // refused before the PIN is looked at.
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const std::optional<SandboxUser> beneficiary = c.userById(cycle->beneficiaryUserId);
    QString reference;
    // A cycle that collected nothing, for instance because its contributions were waived, makes no
    // ledger operation. The reference then stays empty, but the cycle is still closed and the
    // group moves on.
    if (beneficiary && amount > 0)
        reference = SandboxLedger::move(c.store(), {.from = potOf(t.id),
                                                    .to = beneficiary->accountId,
                                                    .currency = t.currency,
                                                    .units = amount,
                                                    .kind = QStringLiteral("tontine_payout"),
                                                    .toText = QStringLiteral("Versement tontine — %1").arg(t.name)})
                        .reference;
    // Taken once so that the payout row and the reply carry the same time.
    const QString at = SandboxStore::now();
    // Leaving the ready status is what stops a second payout, since the search above accepts only
    // ready cycles. It also shields the cycle from settleCycle and keeps its contributions out of
    // the refunds made by cancel.
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = 'paid' WHERE id = ?"), {cycle->id});
    c.store().exec(QStringLiteral("INSERT INTO tontine_payouts (id, tontine_id, cycle_id, member_id, amount_units, status,"
                                  " paid_at) VALUES (?, ?, ?, ?, ?, 'paid', ?)"),
                   {newId(), t.id, cycle->id, cycle->memberId, amount, at});
    recordMovement(c, t.id, QStringLiteral("payout"), QStringLiteral("Versement du cycle ") + QString::number(cycle->number),
                   cycle->beneficiaryName, -amount, reference);
    // The list was loaded before the update above, which is fine here because only the current
    // cycle changed. The number test keeps the schedule moving forward: after cycle 3, a scheduled
    // cycle 2 would not be picked.
    const Cycle *next = nullptr;
    for (const Cycle &y : cycles)
        if (!next && y.status == u"scheduled" && y.number > cycle->number)
            next = &y;
    if (next) {
        // Contributions for the next cycle are created only now, so they follow the members active
        // at this moment. The group's current_cycle is then moved to the same cycle.
        openCycle(c, t, next->id);
        c.store().exec(QStringLiteral("UPDATE tontines SET current_cycle = ? WHERE id = ?"), {next->number, t.id});
    } else {
        // With no later scheduled cycle the group ends here, and the status test at the top then
        // refuses further payouts.
        setStatus(c, t, QStringLiteral("completed"));
    }
    if (beneficiary)
        c.notify(beneficiary->id, QStringLiteral("tontine_payout"), QStringLiteral("Tour de tontine reçu"),
                 QStringLiteral("Vous avez reçu ") + SandboxMoney::shown(amount, t.currency) + QStringLiteral(" de ")
                     + t.name + u'.');
    addEvent(c, t.id, QStringLiteral("Tontine versée"),
             QStringLiteral("Cycle ") + QString::number(cycle->number) + QStringLiteral(" versé à ") + cycle->beneficiaryName
                 + QStringLiteral(" : ") + SandboxMoney::shown(amount, t.currency) + u'.');
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("status"), QStringLiteral("completed")},
                             {QStringLiteral("amount"), SandboxMoney::text(amount)},
                             {QStringLiteral("currency"), t.currency},
                             {QStringLiteral("reference"), reference},
                             {QStringLiteral("paid_at"), at},
                             {QStringLiteral("beneficiary_name"), cycle->beneficiaryName},
                             {QStringLiteral("message"), QStringLiteral("Tontine versée.")}});
}

} // namespace SandboxTontinesFeature
