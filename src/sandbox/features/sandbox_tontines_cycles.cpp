// Tontines: the group's life and its schedule of cycles. Activation opens
// the cycles in payout order; the manager pauses and resumes the group,
// reminds those who owe, marks late contributions and cancels the group
// (giving back what the unpaid cycles collected).

#include "sandbox_tontines_internal.h"

namespace SandboxTontinesFeature {

// The contributions of one cycle: one per active member.
void openCycle(SandboxContext &c, const Tontine &t, const QString &cycleId)
{
    // The cycle must leave scheduled here, because settleCycle acts only on collecting and ready
    // cycles and would otherwise never make it ready.
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = 'collecting' WHERE id = ?"), {cycleId});
    // Membership is read at opening time, so someone who becomes active later gets no row for this
    // cycle from here. Each row stores its own required amount, and payContribution measures what
    // remains against that stored figure.
    for (const Member &m : members(c, t.id))
        if (m.status == u"active")
            c.store().exec(QStringLiteral("INSERT INTO tontine_contributions (id, tontine_id, cycle_id, member_id, status,"
                                          " paid_units, required_units) VALUES (?, ?, ?, ?, 'pending', 0, ?)"),
                           {newId(), t.id, cycleId, m.id, t.contributionUnits});
}

// A cycle being collected is ready once each of its contributions is paid
// or waived, and collecting again when one is owed.
void settleCycle(SandboxContext &c, const QString &cycleId)
{
    // The count comes back through sumOf as a plain number. Partial rows count as owed, and a
    // cycle without any contribution counts 0 and so becomes ready.
    const qint64 owed = sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_contributions WHERE cycle_id = ?"
                                                " AND status IN ('pending', 'partial', 'late')"),
                              {cycleId});
    // The status filter leaves scheduled, paid and cancelled cycles alone, whatever the count
    // says. With four contributions, three paid and one late, the cycle stays collecting; once the
    // last is paid or waived, it turns ready.
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = ? WHERE id = ? AND status IN ('collecting', 'ready')"),
                   {owed > 0 ? QStringLiteral("collecting") : QStringLiteral("ready"), cycleId});
}

// POST /v1/tontines/{id}/activate {start_date?, cycle_count?}: the cycles
// in payout order (once), the first one open to contributions.
SandboxReply activate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Tontine &t = m.tontine;
    // A paused group is accepted too. Its existing cycles are kept below, so activating it works
    // as a resume.
    if (t.status != u"open" && t.status != u"draft" && t.status != u"paused")
        throw wrongStatus();
    // Keeps the order of the managed member list, which becomes the payout order when the cycles
    // are created.
    QList<Member> active;
    for (const Member &member : m.members)
        if (member.status == u"active")
            active.append(member);
    if (active.size() < 2)
        throw refusal(409, QStringLiteral("Il faut au moins deux membres actifs pour activer la tontine."),
                      QStringLiteral("tontine_too_few_members"));
    // Zero stands for one cycle per active member. The value is checked even when the cycles
    // already exist and it will not be used.
    const int cycles = requireCount(c.body(), "cycle_count", 0, 260, 0,
                                    QStringLiteral("Le nombre de cycles doit aller de 0 à 260."));
    // Cycles are created only if the group has none, so a second activation can't duplicate the
    // schedule or open cycle 1 again.
    if (cyclesOf(c, t.id).isEmpty()) {
        const int count = cycles > 0 ? cycles : int(active.size());
        QString first;
        for (int n = 1; n <= count; ++n) {
            const QString id = newId();
            if (first.isEmpty())
                first = id;
            // The modulo hands out turns in rotation. With three active members and five cycles,
            // the beneficiaries are members 1, 2, 3, 1 and 2. With fewer cycles than members, the
            // last members get no turn.
            c.store().exec(QStringLiteral("INSERT INTO tontine_cycles (id, tontine_id, number, member_id, status)"
                                          " VALUES (?, ?, ?, ?, 'scheduled')"),
                           {id, t.id, n, active.at((n - 1) % active.size()).id});
        }
        // The count actually used is stored, not the requested 0, and current_cycle matches the
        // number given to the first cycle above.
        c.store().exec(QStringLiteral("UPDATE tontines SET cycle_count = ?, current_cycle = 1 WHERE id = ?"), {count, t.id});
        // Only the first cycle starts collecting. The others stay scheduled until payoutCycle
        // opens them one at a time.
        openCycle(c, t, first);
    }
    // Sits outside the block above so that a paused group with an existing schedule becomes active
    // as well.
    setStatus(c, t, QStringLiteral("active"));
    addEvent(c, t.id, QStringLiteral("Tontine activée"), QStringLiteral("Le cycle 1 est ouvert aux cotisations."));
    return done(QStringLiteral("Tontine activée."));
}

// Shared by pause and resume. The group must be exactly in the from status, so repeating a step is
// refused. The title serves both as the event's heading and, with a full stop added, as the reply,
// while the message completes a sentence that starts with the caller's name.
SandboxReply lifeStep(SandboxContext &c, const char *from, const char *to, const QString &title, const QString &message)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    if (m.tontine.status != QLatin1String(from))
        throw wrongStatus();
    setStatus(c, m.tontine, QString::fromLatin1(to));
    addEvent(c, m.tontine.id, title, caller.user.name() + u' ' + message);
    return done(title + u'.');
}

// POST /v1/tontines/{id}/pause and /resume.
SandboxReply pause(SandboxContext &c)
{
    return lifeStep(c, "active", "paused", QStringLiteral("Tontine en pause"), QStringLiteral("a mis le groupe en pause."));
}

// Works only from paused. An open or draft group has to go through activate, which also creates
// the cycles.
SandboxReply resume(SandboxContext &c)
{
    return lifeStep(c, "paused", "active", QStringLiteral("Tontine reprise"), QStringLiteral("a repris le groupe."));
}

// The members who owe on the running group's open contributions.
QStringList owingUsers(SandboxContext &c, const Tontine &t)
{
    // DISTINCT gives a member who owes on two cycles a single entry, and so a single reminder.
    // Scheduled cycles add nobody, because their contributions don't exist until openCycle runs.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT DISTINCT m.user_id FROM tontine_contributions k"
                                                " JOIN tontine_members m ON m.id = k.member_id WHERE k.tontine_id = ?"
                                                " AND k.status IN ('pending', 'partial', 'late')"),
                                 {t.id});
    QStringList users;
    while (q.next())
        users.append(q.value(0).toString());
    return users;
}

// POST /v1/tontines/{id}/remind: a notification to each member who owes.
SandboxReply remind(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    if (m.tontine.status != u"active")
        throw wrongStatus();
    const QStringList users = owingUsers(c, m.tontine);
    for (const QString &user : users)
        c.notify(user, QStringLiteral("tontine_reminder"), QStringLiteral("Cotisation attendue"),
                 QStringLiteral("Votre cotisation à ") + m.tontine.name + QStringLiteral(" est attendue."));
    addEvent(c, m.tontine.id, QStringLiteral("Rappels envoyés"),
             QString::number(users.size()) + QStringLiteral(" membre(s) rappelé(s)."));
    // When nobody owes, the request still succeeds with a count of 0, and the event is logged all
    // the same.
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("reminded"), int(users.size())}});
}

// POST /v1/tontines/{id}/mark-late: every contribution still owed on a
// cycle being collected is late.
SandboxReply markLate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    if (m.tontine.status != u"active")
        throw wrongStatus();
    // Rows already late are left out, so the count covers only new ones. With two pending, one
    // partial, one late and one paid, three are marked. The amounts paid don't change, and late
    // rows can still be paid.
    QSqlQuery q = c.store().exec(QStringLiteral("UPDATE tontine_contributions SET status = 'late' WHERE tontine_id = ?"
                                                " AND status IN ('pending', 'partial') AND cycle_id IN"
                                                " (SELECT id FROM tontine_cycles WHERE status = 'collecting')"),
                                 {m.tontine.id});
    // The number of rows changed by the UPDATE is the answer, so no separate count is needed.
    const int marked = q.numRowsAffected();
    addEvent(c, m.tontine.id, QStringLiteral("Retards"), QString::number(marked) + QStringLiteral(" cotisation(s) en retard."));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("marked"), marked}});
}

// POST /v1/tontines/cancel {tontine_id, transaction_pin}: what the cycles
// not paid out collected goes back to each payer.
SandboxReply cancel(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.body().value(QLatin1String("tontine_id")).toString());
    const Tontine &t = m.tontine;
    if (t.status == u"completed" || t.status == u"cancelled")
        throw wrongStatus();
    // The refunds come out of the cash: a loan still out would take it
    // below zero.
    if (outstandingLoanUnits(c, t.id) > 0)
        throw refusal(409, QStringLiteral("Des prêts internes restent à rembourser : la tontine ne peut être annulée"
                                          " qu’une fois sa caisse reconstituée."),
                      QStringLiteral("tontine_loans_outstanding"));
    // Comes after the status and loan checks but before any money moves.
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    // Sums per user over all cycles not yet paid out: 5000 on a ready cycle and 2000 on the
    // collecting one come back as a single refund of 7000. It must run before the update below
    // sets those amounts to zero.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT m.user_id, SUM(k.paid_units) FROM tontine_contributions k"
                                                " JOIN tontine_members m ON m.id = k.member_id JOIN tontine_cycles y ON"
                                                " y.id = k.cycle_id WHERE k.tontine_id = ? AND y.status <> 'paid'"
                                                " GROUP BY m.user_id"),
                                 {t.id});
    // The sums are copied out first, so the query has been read to its end before the ledger
    // starts writing.
    QList<QPair<QString, qint64>> refunds;
    while (q.next())
        refunds.append({q.value(0).toString(), q.value(1).toLongLong()});
    // Keeps what the movement rows and the reply need about each refund once its ledger move is
    // done.
    struct Refund {
        QString name;
        qint64 units = 0;
        QString reference;
    };
    QList<Refund> refunded;
    qint64 given = 0;
    for (const auto &[userId, units] : refunds) {
        const std::optional<SandboxUser> payer = c.userById(userId);
        // The query also returns members who have paid nothing, with a sum of 0; they need no
        // ledger operation and don't appear among the refunds.
        if (!payer || units <= 0)
            continue;
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = potOf(t.id),
                                                                    .to = payer->accountId,
                                                                    .currency = t.currency,
                                                                    .units = units,
                                                                    .kind = QStringLiteral("tontine_refund"),
                                                                    .toText = QStringLiteral("Remboursement tontine — %1")
                                                                                  .arg(t.name)});
        refunded.append({payer->name(), units, op.reference});
        // Reaches the full refunded amount by the end of the loop; the movement loop below then
        // counts it back down.
        given += units;
    }
    // Sets the refunded contributions to zero and leaves nothing owed on them. It has to come
    // before the movement rows, whose balances start from the cash with the refunds already out.
    // Contributions to paid cycles keep their amounts as history.
    c.store().exec(QStringLiteral("UPDATE tontine_contributions SET paid_units = 0, status = 'waived' WHERE cycle_id IN"
                                  " (SELECT id FROM tontine_cycles WHERE tontine_id = ? AND status <> 'paid')"),
                   {t.id});
    // Each refund's row keeps the cash it left: what remains once every
    // refund is out, plus the refunds still to come after it.
    for (const Refund &refund : refunded) {
        // Subtracting first leaves only the refunds still to come. With 1000 left at the end and
        // refunds of 3000 and 2000, the first row shows 1000 + 2000 = 3000 and the second shows
        // 1000.
        given -= refund.units;
        c.store().exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                                      " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {t.id, QStringLiteral("refund"), QStringLiteral("Cotisations rendues à l’annulation"), refund.name,
                        -refund.units, cashUnits(c, t.id) + given, refund.reference, SandboxStore::now()});
    }
    // Covers scheduled cycles as well as collecting and ready ones, so none can be opened or paid
    // out afterwards. Cycles already paid keep their status.
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = 'cancelled' WHERE tontine_id = ? AND status <> 'paid'"),
                   {t.id});
    setStatus(c, t, QStringLiteral("cancelled"));
    addEvent(c, t.id, QStringLiteral("Tontine annulée"),
             caller.user.name() + QStringLiteral(" a annulé le groupe ; les cotisations non versées sont rendues."));
    // What went back, in all and to whom; the first refund's reference
    // stands for the cancellation.
    QJsonArray back;
    // Added up again from the list because the earlier running sum has been counted down to zero
    // by now.
    qint64 total = 0;
    QStringList references;
    for (const Refund &refund : refunded) {
        total += refund.units;
        references.append(refund.reference);
        back.append(QJsonObject{{QStringLiteral("member_name"), refund.name},
                                 {QStringLiteral("amount"), SandboxMoney::text(refund.units)},
                                 {QStringLiteral("reference"), refund.reference}});
    }
    QJsonObject answer{{QStringLiteral("success"), true},
                       {QStringLiteral("message"), QStringLiteral("Tontine annulée.")},
                       {QStringLiteral("amount"), SandboxMoney::text(total)},
                       {QStringLiteral("currency"), t.currency},
                       {QStringLiteral("refunds"), back},
                       {QStringLiteral("completed_at"), SandboxStore::now()}};
    // A group with nothing to give back is still cancelled; its reply has an amount of 0, an empty
    // refunds array and no reference field.
    if (!references.isEmpty())
        answer.insert(QStringLiteral("reference"), references.first());
    return SandboxReply::ok(answer);
}

} // namespace SandboxTontinesFeature
