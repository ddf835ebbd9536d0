// Tontines: the savings groups of the demo users, their members, cycles,
// contributions, payouts and activity. The list holds the groups the caller
// belongs to (a pending join request included); the detail shows its inner
// lists to the active members only; a new group starts open with its
// creator as owner; an invitation text (zorvane:tontine:<id>) or the join
// button asks the manager to let the caller in. The manager runs the
// membership and the group's life (activation, pause, reminders, late
// payers, cancellation with the PIN, which gives back what the unpaid
// cycles collected). A contribution leaves the payer's Money account once
// per idempotency key; a cycle whose contributions are all paid or waived
// is ready, and its payout (with the manager's PIN) credits the
// beneficiary and opens the next cycle. The group's cash (what was paid in
// and not yet paid out or lent) never goes below zero: a payout or a
// request's payment beyond it is refused, and every movement of the cash
// is kept in its list with the balance it left.

#include "sandbox_tontines_internal.h"

namespace SandboxTontinesFeature {

// What a tontine's members paid in and it has not paid out: a pot the
// ledger holds.
QString potOf(const QString &tontineId)
{
    // The prefixed key is built here alone, so the seed and any later movement that go through
    // this function reach the same pot for a group. Changing the prefix would point existing
    // groups at a pot of another name, away from the money already held.
    return SandboxLedger::heldPot(QStringLiteral("tontine:") + tontineId);
}

// Amani's running group with Bintou, Bintou's public group whose
// invitation any demo user can paste, and Amani's credit group whose cash
// has lent Bintou part of what it collected.
const QString matongeId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
// Seeded as still open, at cycle 0, with no cycle, contribution or pot of its own.
const QString kalalaId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000002");
// Seeded with 50 USD collected and 20 USD lent, so 30 USD of cash remain: the case where a refusal
// for lack of cash also mentions loans.
const QString lembaId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000003");

// Looks the stored word up in typeWords and gives its French label for display; the stored word
// itself stays the value that code compares.
QString typeLabel(const QString &word)
{
    for (const TypeWord &type : typeWords)
        if (word == QLatin1String(type.word))
            return QString::fromUtf8(type.label);
    // A word missing from the table is shown as it is rather than as a blank label.
    return word;
}

// Reads by position, so the order here must match tontineColumns exactly. The seed's insert uses
// the same column list, which means that adding or moving a column touches three places: the list,
// this function and the values bound in the seed.
Tontine readTontine(QSqlQuery &q)
{
    Tontine t;
    t.id = q.value(0).toString();
    t.managerId = q.value(1).toString();
    t.name = q.value(2).toString();
    t.type = q.value(3).toString();
    t.description = q.value(4).toString();
    t.contributionUnits = q.value(5).toLongLong();
    t.currency = q.value(6).toString();
    t.frequency = q.value(7).toString();
    t.maxMembers = q.value(8).toInt();
    t.cycleCount = q.value(9).toInt();
    t.currentCycle = q.value(10).toInt();
    t.visibility = q.value(11).toString();
    t.approvalMode = q.value(12).toString();
    t.status = q.value(13).toString();
    t.rules = q.value(14).toString();
    // The settings are stored as JSON text. Text that does not parse, or whose top level is not an
    // object, gives an empty object, so readers of a setting need a default for an absent key.
    t.settings = QJsonDocument::fromJson(q.value(15).toString().toUtf8()).object();
    t.createdAt = q.value(16).toString();
    return t;
}

// Returns nothing for an unknown id instead of throwing, for callers that treat absence as an
// ordinary answer; requireTontine turns the same absence into a 404.
std::optional<Tontine> findTontine(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + tontineColumns + QStringLiteral(" FROM tontines WHERE id = ?"),
                                 {id});
    if (!q.next())
        return std::nullopt;
    return readTontine(q);
}

// Returns the memberships of every status, pending ones included, in payout position and then by
// joining date when positions are equal. Callers that mean active members have to test the status
// themselves, as activeCount does. The inner join leaves out a membership whose user row is gone.
QList<Member> members(SandboxContext &c, const QString &tontineId)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT m.id, m.user_id, u.first_name || ' ' || u.last_name, m.role, m.status, m.position"
                       " FROM tontine_members m JOIN users u ON u.id = m.user_id WHERE m.tontine_id = ?"
                       " ORDER BY m.position, m.joined_at"),
        {tontineId});
    QList<Member> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toInt()});
    return list;
}

// At most one entry can match, because the table is unique on group and user. The entry may have
// any status, so finding one does not yet prove that the user is an active member.
std::optional<Member> membership(const QList<Member> &list, const QString &userId)
{
    for (const Member &m : list)
        if (m.userId == userId)
            return m;
    return std::nullopt;
}

// Counts only the active status, so a join request waiting for an answer does not raise the member
// count shown in the summary.
qsizetype activeCount(const QList<Member> &list)
{
    return std::count_if(list.begin(), list.end(), [](const Member &m) { return m.status == u"active"; });
}

// Builds the refusal without throwing it; the caller writes the throw, as requireTontine does.
// Keeping it in one place gives each user of it the same status, text and code.
SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Tontine introuvable."), QStringLiteral("tontine_not_found"));
}

// The group, or 404 when there is none of that id.
Tontine requireTontine(SandboxContext &c, const QString &id)
{
    // Only existence is checked here. Whether the caller belongs to the group or manages it is a
    // separate question, answered with membership and managesGroup.
    const std::optional<Tontine> t = findTontine(c, id);
    if (!t)
        throw notFound();
    return *t;
}

// What the caller still owes on the group's open contributions.
qint64 pendingUnits(SandboxContext &c, const Tontine &t, const std::optional<Member> &me)
{
    // Nothing is due while the group is not active, nor from someone who is absent or not active
    // in it, even if unpaid rows exist. This test also makes the use of me->id below valid.
    if (t.status != u"active" || !me || me->status != u"active")
        return 0;
    // Adds up the unpaid remainder, not the full share: a partial row with 25 required and 10 paid
    // counts for 15. Paid and waived rows are left out by the status list. SUM over no rows is
    // NULL in SQL, which COALESCE turns into 0.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COALESCE(SUM(required_units - paid_units), 0) FROM tontine_contributions"
                                                " WHERE tontine_id = ? AND member_id = ? AND status IN ('pending', 'partial', 'late')"),
                                 {t.id, me->id});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The owner, or an active member whose role is manager.
bool managesGroup(const Tontine &t, const std::optional<Member> &me, const QString &userId)
{
    // The user named in managerId manages the group even without a membership row, and whatever
    // that row's status. The manager role, by contrast, counts only while the membership is
    // active. The owner role is not looked at: that right comes from managerId.
    return t.managerId == userId || (me && me->status == u"active" && me->role == u"manager");
}

// Builds the group's card as seen by one user: the amount owed, the role and the manager flag
// depend on userId. The list must be the one read for this same group, since both the member count
// and the caller's membership are taken from it.
QJsonObject summary(SandboxContext &c, const Tontine &t, const QList<Member> &list, const QString &userId)
{
    const std::optional<Member> me = membership(list, userId);
    // A group without a set number of cycles is measured against its maximum of members, one turn
    // each. The result also goes out as cycle_count, so the progress and the count shown agree.
    const int cycles = t.cycleCount > 0 ? t.cycleCount : t.maxMembers;
    // The cast keeps the fraction that integer division would drop: cycle 1 of 6 gives about 0.17,
    // not 0. The test avoids dividing by zero when neither figure is set, and the value sent below
    // is capped at 1.0 should the current cycle pass the count.
    const double progress = cycles > 0 ? double(t.currentCycle) / cycles : 0.0;
    // Amounts leave as text made from integer units, so no floating-point figure of money reaches
    // the client. A caller with no membership gets an empty role.
    return {
        {QStringLiteral("tontine_id"), t.id},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("title"), t.name},
        {QStringLiteral("status"), t.status},
        {QStringLiteral("tontine_type"), t.type},
        {QStringLiteral("type_label"), typeLabel(t.type)},
        {QStringLiteral("contribution_amount"), SandboxMoney::text(t.contributionUnits)},
        {QStringLiteral("currency"), t.currency},
        {QStringLiteral("cycle_frequency"), t.frequency},
        {QStringLiteral("member_count"), int(activeCount(list))},
        {QStringLiteral("max_members"), t.maxMembers},
        {QStringLiteral("current_cycle"), t.currentCycle},
        {QStringLiteral("cycle_count"), cycles},
        {QStringLiteral("cycle_progress"), std::min(1.0, progress)},
        {QStringLiteral("my_pending_amount"), SandboxMoney::text(pendingUnits(c, t, me))},
        {QStringLiteral("my_role"), me ? me->role : QString()},
        {QStringLiteral("is_manager"), managesGroup(t, me, userId)},
        {QStringLiteral("join_qr_payload"), invitationPrefix + t.id},
    };
}

// Only adds a row to the group's history. The table's growing seq keeps the order of events that
// carry the same time, as the seeded ones do.
void addEvent(SandboxContext &c, const QString &tontineId, const QString &title, const QString &message)
{
    c.store().exec(QStringLiteral("INSERT INTO tontine_events (tontine_id, title, message, created_at) VALUES (?, ?, ?, ?)"),
                   {tontineId, title, message, SandboxStore::now()});
}

// The beneficiary's name and user id are reached through the membership row, so a cycle disappears
// from this list if its member's row is deleted. Position in the list follows the cycle number.
QList<Cycle> cyclesOf(SandboxContext &c, const QString &tontineId)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT y.id, y.number, y.member_id, u.first_name || ' ' || u.last_name, m.user_id, y.status"
                       " FROM tontine_cycles y JOIN tontine_members m ON m.id = y.member_id JOIN users u ON u.id = m.user_id"
                       " WHERE y.tontine_id = ? ORDER BY y.number"),
        {tontineId});
    QList<Cycle> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toString()});
    return list;
}

// Runs a query whose first column is one total and returns it. The totals below use COALESCE, so a
// group or cycle with no rows gives 0, and the callers can add and subtract without a special
// case.
qint64 sumOf(SandboxContext &c, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = c.store().exec(sql, values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// What the cycle should bring in once waived parts are set aside: with two shares of 25, one of
// them waived, the result is 25 and not 50.
qint64 expectedUnits(SandboxContext &c, const QString &cycleId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(required_units), 0) FROM tontine_contributions"
                                   " WHERE cycle_id = ? AND status <> 'waived'"),
                 {cycleId});
}

// Unlike expectedUnits, this does not filter on status: money recorded on a row counts as
// collected whatever the row has become, because it did enter the cash.
qint64 cycleCollectedUnits(SandboxContext &c, const QString &cycleId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions WHERE cycle_id = ?"),
                 {cycleId});
}

// The same total over all the group's cycles, and the incoming side of cashUnits. It is read
// afresh from the contribution rows at each call, so no stored total has to be kept in step.
qint64 collectedUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions WHERE tontine_id = ?"),
                 {tontineId});
}

// Every payout row counts, whatever its status, so inserting the row is what lowers the cash. The
// unique cycle_id in that table prevents a second payout row for the same cycle.
qint64 paidOutUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM tontine_payouts WHERE tontine_id = ?"),
                 {tontineId});
}

// ---- internal requests

QStringList allowedRequestTypes(const Tontine &t)
{
    // A credit group accepts loans and nothing else, which fits the seeded request of the Lemba
    // group.
    if (t.type == u"internal_credit")
        return {QStringLiteral("loan")};
    // The purpose-bound groups, stock and school, swap loans and solidarity help for a payment of
    // their own kind, and keep the plain withdrawal.
    if (t.type == u"merchant_stock")
        return {QStringLiteral("stock_purchase"), QStringLiteral("withdrawal")};
    if (t.type == u"school")
        return {QStringLiteral("school_payment"), QStringLiteral("withdrawal")};
    // Every other type ends here, the seeded rotating group among them. A type newly added to
    // typeWords therefore gets these three choices unless it is given a branch above.
    return {QStringLiteral("withdrawal"), QStringLiteral("solidarity_help"), QStringLiteral("loan")};
}

// Covers the five request types that allowedRequestTypes can return; a type added there needs an
// entry here to be shown in French.
QString requestLabel(const QString &type)
{
    // Static, so the table is built once, at the first call, and then reused.
    static const QHash<QString, QString> labels{
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait de caisse")},
        {QStringLiteral("solidarity_help"), QStringLiteral("Aide solidarité")},
        {QStringLiteral("loan"), QStringLiteral("Prêt interne")},
        {QStringLiteral("stock_purchase"), QStringLiteral("Achat stock")},
        {QStringLiteral("school_payment"), QStringLiteral("Paiement scolaire")},
    };
    // The second argument is the fallback: an unknown type is shown by its stored word.
    return labels.value(type, type);
}

// What the group's requests took out of its cash, and what loans gave back.
qint64 disbursedUnits(SandboxContext &c, const QString &tontineId)
{
    // A repaid request still counts as money that went out, because repaidUnits separately adds
    // what came back. A loan of 20 fully repaid gives -20 + 20 = 0; leaving out the repaid status
    // would make the cash 20 too high. A request in any other status has taken nothing yet.
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM tontine_requests WHERE tontine_id = ?"
                                   " AND status IN ('disbursed', 'repaid')"),
                 {tontineId});
}

// No filter on status, so a part repayment returns to the cash at once, while the loan is still
// marked as disbursed.
qint64 repaidUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(repaid_units), 0) FROM tontine_requests WHERE tontine_id = ?"),
                 {tontineId});
}

// What the group's cash holds: collected, less paid out and lent, plus
// what loans repaid.
qint64 cashUnits(SandboxContext &c, const QString &tontineId)
{
    // The cash is worked out from the rows and not stored. For the seeded Lemba group it is 50 - 0
    // - 20 + 0 = 30 USD, the amount its pot is opened with. Code that changes one of these tables
    // must move the same amount in the ledger, or the two figures drift apart.
    return collectedUnits(c, tontineId) - paidOutUnits(c, tontineId) - disbursedUnits(c, tontineId)
         + repaidUnits(c, tontineId);
}

// What paid-out loans still owe the cash.
qint64 outstandingLoanUnits(SandboxContext &c, const QString &tontineId)
{
    // Only loans are owed back: a disbursed withdrawal or solidarity payment is spent for good.
    // Once a loan's status is repaid it leaves this sum, while it stays in disbursedUnits. The
    // Lemba group gives 20 - 0 = 20 USD.
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(amount_units - repaid_units), 0) FROM tontine_requests"
                                   " WHERE tontine_id = ? AND request_type = 'loan' AND status = 'disbursed'"),
                 {tontineId});
}

// One movement of the group's cash, in (positive) or out (negative), with
// the cash it left.
void recordMovement(SandboxContext &c, const QString &tontineId, const QString &kind, const QString &label,
                    const QString &memberName, qint64 signedUnits, const QString &reference)
{
    // The balance is computed at the moment of the call, so the contribution, payout or request
    // row must be written before this one; called earlier, it would store the cash from before the
    // movement. The row itself changes nothing in cashUnits, so the list is a record and not a
    // source of the balance.
    c.store().exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                                  " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {tontineId, kind, label, memberName, signedUnits, cashUnits(c, tontineId), reference,
                    SandboxStore::now()});
}

// Refuses taking `units` out of the group's cash when it holds less.
void requireCash(SandboxContext &c, const Tontine &t, qint64 units, const QString &what)
{
    // Must run before the row that takes the money out, since that row would already lower the
    // figure it compares with. Taking exactly what is there is allowed: with 30 USD in the cash,
    // 30 passes and 31 is refused.
    const qint64 cash = cashUnits(c, t.id);
    if (units <= cash)
        return;
    // The message names both what the cash holds and what was asked; the lower bound keeps a
    // negative amount from being shown.
    QString message = QStringLiteral("La caisse de la tontine ne contient que ") + SandboxMoney::shown(std::max<qint64>(0, cash), t.currency)
                    + QStringLiteral(" : ") + what + QStringLiteral(" de ") + SandboxMoney::shown(units, t.currency)
                    + QStringLiteral(" n’est pas possible.");
    // When loans are still out, the sentence added here tells the manager why the cash holds less
    // than the members paid in.
    if (outstandingLoanUnits(c, t.id) > 0)
        message += QStringLiteral(" Des prêts internes restent à rembourser.");
    throw refusal(422, message, QStringLiteral("tontine_cash_insufficient"));
}

// The requests, votes and loan instalments of the detail.
void addRequestLists(SandboxContext &c, const Tontine &t, const QString &userId, QJsonArray &requests,
                     QJsonArray &votes, QJsonArray &installments)
{
    // One row per request, with its votes counted by subqueries so that joining the votes does not
    // multiply the rows. The beneficiary is the targeted user when one is found, otherwise the
    // requester. The columns are read by position below, so a column inserted in the middle shifts
    // the numbers 0 to 12.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT r.id, r.request_type, r.title, r.status, r.amount_units, r.repaid_units, r.repayment_count,"
                       " r.due_date, m.user_id, u.first_name || ' ' || u.last_name,"
                       " (SELECT COUNT(*) FROM tontine_request_votes v WHERE v.request_id = r.id AND v.decision = 'approve'),"
                       " (SELECT COUNT(*) FROM tontine_request_votes v WHERE v.request_id = r.id AND v.decision = 'reject'),"
                       " COALESCE((SELECT b.first_name || ' ' || b.last_name FROM users b WHERE b.id = r.target_user),"
                       " u.first_name || ' ' || u.last_name)"
                       " FROM tontine_requests r JOIN tontine_members m ON m.id = r.member_id JOIN users u ON u.id = m.user_id"
                       " WHERE r.tontine_id = ? ORDER BY r.created_at DESC"),
        {t.id});
    // The three arrays belong to the caller and are only appended to, so they are expected to
    // arrive empty if the detail is to show each entry once.
    while (q.next()) {
        const qint64 amount = q.value(4).toLongLong();
        const qint64 repaid = q.value(5).toLongLong();
        const QString type = q.value(1).toString();
        // The total due equals the amount: no interest is added to a loan. The remainder is held
        // at zero or above. The is_mine flag compares user ids, not membership ids, which is why
        // the query also fetches m.user_id.
        requests.append(QJsonObject{
            {QStringLiteral("request_id"), q.value(0).toString()},
            {QStringLiteral("request_type"), type},
            {QStringLiteral("type_label"), requestLabel(type)},
            {QStringLiteral("title"), q.value(2).toString()},
            {QStringLiteral("status"), q.value(3).toString()},
            {QStringLiteral("amount"), SandboxMoney::text(amount)},
            {QStringLiteral("currency"), t.currency},
            {QStringLiteral("repaid_amount"), SandboxMoney::text(repaid)},
            {QStringLiteral("total_due"), SandboxMoney::text(amount)},
            {QStringLiteral("remaining_repayment"), SandboxMoney::text(std::max<qint64>(0, amount - repaid))},
            {QStringLiteral("approval_count"), q.value(10).toInt()},
            {QStringLiteral("rejection_count"), q.value(11).toInt()},
            {QStringLiteral("is_mine"), q.value(8).toString() == userId},
            {QStringLiteral("requester_name"), q.value(9).toString()},
            {QStringLiteral("beneficiary_name"), q.value(12).toString()},
        });
        // A schedule exists only for a loan whose money has gone out, and only with at least one
        // instalment. A pending or refused loan still appears among the requests above, without
        // instalments.
        const int count = q.value(6).toInt();
        const QString status = q.value(3).toString();
        if (type != u"loan" || count < 1 || (status != u"disbursed" && status != u"repaid"))
            continue;
        // Instalments are not stored. They are rebuilt at each reading by spreading the repaid
        // total over them from the first to the last.
        qint64 left = repaid;
        for (int n = 1; n <= count; ++n) {
            // Integer division loses a remainder, which the last instalment takes, so the parts
            // always add up to the loan: 100 units in 3 give 33, 33 and 34.
            const qint64 due = amount / count + (n == count ? amount % count : 0);
            // Takes no more than what is left of the repayments. With 50 units repaid on 33, 33
            // and 34, the first is paid with 33, the second partial with 17 and the third pending
            // with 0.
            const qint64 paid = std::min(left, due);
            left -= paid;
            // Each instalment carries the request's single due date, as no date per instalment is
            // kept.
            installments.append(QJsonObject{
                {QStringLiteral("borrower_name"), q.value(9).toString()},
                {QStringLiteral("installment_number"), n},
                {QStringLiteral("amount_paid"), SandboxMoney::text(paid)},
                {QStringLiteral("amount_due"), SandboxMoney::text(due)},
                {QStringLiteral("currency"), t.currency},
                {QStringLiteral("due_date"), q.value(7).toString()},
                {QStringLiteral("status"), paid >= due ? QStringLiteral("paid") : paid > 0 ? QStringLiteral("partial")
                                                                                       : QStringLiteral("pending")},
            });
        }
    }
    // The votes of all the group's requests come in one flat list, newest first, each with its
    // request's title to tell them apart. Votes are stored by membership, hence the step through
    // tontine_members to reach the voter's name.
    QSqlQuery v = c.store().exec(
        QStringLiteral("SELECT v.decision, u.first_name || ' ' || u.last_name, r.title, v.created_at FROM tontine_request_votes v"
                       " JOIN tontine_requests r ON r.id = v.request_id JOIN tontine_members m ON m.id = v.member_id"
                       " JOIN users u ON u.id = m.user_id WHERE r.tontine_id = ? ORDER BY v.created_at DESC"),
        {t.id});
    while (v.next())
        votes.append(QJsonObject{{QStringLiteral("decision"), v.value(0).toString()},
                                 {QStringLiteral("voter_name"), v.value(1).toString()},
                                 {QStringLiteral("request_title"), v.value(2).toString()},
                                 {QStringLiteral("created_at"), v.value(3).toString()}});
}

// Writes the rows directly, without the checks and helpers used by the requests of users. The
// contributions, cash movements, balances and pots must therefore be kept in agreement by hand:
// changing an amount in one place means changing it in the others.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    // One time serves every seeded row, so sorting by date alone does not separate them;
    // positions, cycle numbers and the seq columns give their order.
    const QString created = SandboxStore::seedTime();
    // Seventeen columns for sixteen bound values: the settings are written as an empty JSON object
    // in the statement, just before the creation time. The values below must follow the order of
    // tontineColumns.
    const QString insertTontine = QStringLiteral("INSERT INTO tontines (") + tontineColumns +
                                  QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '{}', ?)");
    // The status is fixed to active here, so the seed holds no pending join request.
    const QString insertMember = QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status,"
                                                " position, joined_at) VALUES (?, ?, ?, ?, 'active', ?, ?)");
    const QString insertEvent =
        QStringLiteral("INSERT INTO tontine_events (tontine_id, title, message, created_at) VALUES (?, ?, ?, ?)");

    // Up to six members and six cycles, with cycle 1 current, although only two members have
    // joined. The two take turns as beneficiaries below.
    store.exec(insertTontine, {matongeId, amani.id, QStringLiteral("Likilimba Matonge"), QStringLiteral("rotating"),
                               QStringLiteral("Cotisation mensuelle des voisins de Matonge."), 25 * SandboxMoney::unitsPerWhole,
                               QStringLiteral("USD"), QStringLiteral("monthly"), 6, 6, 1, QStringLiteral("private"),
                               QStringLiteral("manager"), QStringLiteral("active"),
                               QStringLiteral("Cotisation avant le 5 du mois."), created});
    // The owner needs a membership row too: contributions and cycles refer to membership ids, not
    // to user ids. Position 0 puts her first in the payout order.
    store.exec(insertMember, {QStringLiteral("7d1e0000-0019-4b00-8000-000000000011"), matongeId, amani.id,
                              QStringLiteral("owner"), 0, created});
    store.exec(insertMember, {QStringLiteral("7d1e0000-0019-4b00-8000-000000000012"), matongeId, bintou.id,
                              QStringLiteral("member"), 1, created});
    store.exec(insertEvent, {matongeId, QStringLiteral("Tontine créée"),
                             amani.displayName() + QStringLiteral(" a créé le groupe."), created});
    store.exec(insertEvent, {matongeId, QStringLiteral("Nouveau membre"),
                             bintou.displayName() + QStringLiteral(" a rejoint le groupe."), created});
    store.exec(insertEvent, {matongeId, QStringLiteral("Tontine activée"),
                             QStringLiteral("Le cycle 1 est ouvert aux cotisations."), created});
    // The history states the same payment as the contribution row and the cash movement below, so
    // its amount has to change with theirs.
    store.exec(insertEvent, {matongeId, QStringLiteral("Cotisation reçue"),
                             bintou.displayName() + QStringLiteral(" a cotisé ")
                                 + SandboxMoney::shown(25 * SandboxMoney::unitsPerWhole, QStringLiteral("USD")) + u'.',
                             created});
    // Six cycles in payout order, Amani first; Bintou has paid her part of
    // the first one, Amani's is owed: once she pays, the cycle is ready.
    const QString members[] = {QStringLiteral("7d1e0000-0019-4b00-8000-000000000011"),
                               QStringLiteral("7d1e0000-0019-4b00-8000-000000000012")};
    // The remainder alternates the beneficiaries: cycles 1, 3 and 5 go to Amani, 2, 4 and 6 to
    // Bintou. Only the first collects; the others wait. The number completes the id as its last
    // digit, so cycle 1 ends in 101, the id that the contributions below refer to.
    for (int n = 1; n <= 6; ++n)
        store.exec(QStringLiteral("INSERT INTO tontine_cycles (id, tontine_id, number, member_id, status) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0019-4c00-8000-00000000010") + QString::number(n), matongeId, n,
                    members[(n - 1) % 2], n == 1 ? QStringLiteral("collecting") : QStringLiteral("scheduled")});
    const QString insertContribution = QStringLiteral("INSERT INTO tontine_contributions (id, tontine_id, cycle_id, member_id,"
                                                      " status, paid_units, required_units) VALUES (?, ?, ?, ?, ?, ?, ?)");
    // Equal to the contribution amount given to both the Matonge and Lemba groups, and reused for
    // the two of them below.
    const qint64 share = 25 * SandboxMoney::unitsPerWhole;
    // With this row pending at 0 paid, pendingUnits gives Amani 25 USD to pay, and 0 to Bintou.
    // Contributions exist only for the open cycle; the scheduled ones have none yet.
    store.exec(insertContribution, {QStringLiteral("7d1e0000-0019-4d00-8000-000000000111"), matongeId,
                                    QStringLiteral("7d1e0000-0019-4c00-8000-000000000101"), members[0],
                                    QStringLiteral("pending"), 0, share});
    store.exec(insertContribution, {QStringLiteral("7d1e0000-0019-4d00-8000-000000000112"), matongeId,
                                    QStringLiteral("7d1e0000-0019-4c00-8000-000000000101"), members[1],
                                    QStringLiteral("paid"), share, share});
    // Bintou's part is already out of her seeded balance: the group holds it.
    SandboxLedger::open(store, potOf(matongeId), QStringLiteral("USD"), share);
    // Inserted directly because recordMovement needs a request's context, and the seed has only
    // the store. As the first movement, its balance equals its amount, and matches both cashUnits
    // and the pot opened just above.
    store.exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                              " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {matongeId, QStringLiteral("contribution"), QStringLiteral("Cotisation du cycle 1"), bintou.displayName(),
                share, share, QString(), created});

    // Still open to new members: ten places, current cycle 0, so its progress is 0 of 10. It has
    // no cycle rows, contributions or cash yet, which is why no pot is opened for it here.
    store.exec(insertTontine, {kalalaId, bintou.id, QStringLiteral("Épargne scolaire Kalala"), QStringLiteral("school"),
                               QStringLiteral("Frais scolaires de la rentrée."), 50000 * SandboxMoney::unitsPerWhole,
                               QStringLiteral("CDF"), QStringLiteral("monthly"), 10, 10, 0, QStringLiteral("public"),
                               QStringLiteral("manager"), QStringLiteral("open"), QString(), created});
    store.exec(insertMember, {QStringLiteral("7d1e0000-0019-4b00-8000-000000000021"), kalalaId, bintou.id,
                              QStringLiteral("owner"), 0, created});
    store.exec(insertEvent, {kalalaId, QStringLiteral("Tontine créée"),
                             bintou.displayName() + QStringLiteral(" a créé le groupe."), created});

    // Amani's credit group: both parts of its first cycle paid in, 20 USD
    // of them lent to Bintou and not yet repaid. It cannot be cancelled
    // before the loan comes back.
    store.exec(insertTontine, {lembaId, amani.id, QStringLiteral("Crédit solidaire Lemba"), QStringLiteral("internal_credit"),
                               QStringLiteral("Petits prêts entre commerçantes du marché de Lemba."),
                               25 * SandboxMoney::unitsPerWhole, QStringLiteral("USD"), QStringLiteral("monthly"), 10, 2, 1,
                               QStringLiteral("private"), QStringLiteral("manager"), QStringLiteral("active"), QString(),
                               created});
    // In payout order: the loops below use the same index for the member's cycle, contribution and
    // name.
    const QString lembaMembers[] = {QStringLiteral("7d1e0000-0019-4b00-8000-000000000031"),
                                    QStringLiteral("7d1e0000-0019-4b00-8000-000000000032")};
    store.exec(insertMember, {lembaMembers[0], lembaId, amani.id, QStringLiteral("owner"), 0, created});
    store.exec(insertMember, {lembaMembers[1], lembaId, bintou.id, QStringLiteral("member"), 1, created});
    store.exec(insertEvent, {lembaId, QStringLiteral("Tontine créée"),
                             amani.displayName() + QStringLiteral(" a créé le groupe."), created});
    // One cycle per member, Amani's first. It is ready because both of its contributions are
    // written as paid below; the second has no contributions yet.
    for (int n = 1; n <= 2; ++n)
        store.exec(QStringLiteral("INSERT INTO tontine_cycles (id, tontine_id, number, member_id, status) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0019-4c00-8000-00000000030") + QString::number(n), lembaId, n,
                    lembaMembers[n - 1], n == 1 ? QStringLiteral("ready") : QStringLiteral("scheduled")});
    const QString lembaNames[] = {amani.displayName(), bintou.displayName()};
    // Each pass writes a paid contribution and its movement. The balance grows with the index, 25
    // and then 50 USD, so the insertion order must stay that of the payments for the list to read
    // as a running balance.
    for (int i = 0; i < 2; ++i) {
        store.exec(insertContribution, {QStringLiteral("7d1e0000-0019-4d00-8000-00000000031") + QString::number(i + 1),
                                        lembaId, QStringLiteral("7d1e0000-0019-4c00-8000-000000000301"), lembaMembers[i],
                                        QStringLiteral("paid"), share, share});
        store.exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                                  " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {lembaId, QStringLiteral("contribution"), QStringLiteral("Cotisation du cycle 1"), lembaNames[i], share,
                    share * (i + 1), QString(), created});
    }
    const qint64 lent = 20 * SandboxMoney::unitsPerWhole;
    // The loan is written as already disbursed, with one instalment and nothing repaid. That
    // status is what makes disbursedUnits and outstandingLoanUnits count its 20 USD; the detail
    // shows a single pending instalment of 20.
    store.exec(QStringLiteral("INSERT INTO tontine_requests (id, tontine_id, member_id, request_type, title, reason,"
                              " amount_units, status, repayment_count, due_date, target_user, repaid_units, created_at)"
                              " VALUES (?, ?, ?, 'loan', ?, ?, ?, 'disbursed', 1, '', '', 0, ?)"),
               {QStringLiteral("7d1e0000-0019-4e00-8000-000000000301"), lembaId, lembaMembers[1],
                QStringLiteral("Pagnes pour l’étal"), QStringLiteral("Réassort avant la rentrée."), lent, created});
    // Money leaving the cash is negative: -20 USD, leaving 2 x 25 - 20 = 30. The same expression
    // opens the pot below, so the last movement's balance, the cash and the ledger start out
    // equal.
    store.exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                              " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {lembaId, QStringLiteral("request_payout"), QStringLiteral("Prêt interne payé"), bintou.displayName(), -lent,
                2 * share - lent, QString(), created});
    // Both parts are out of the members' seeded balances, the loan in
    // Bintou's: the group holds what is left.
    SandboxLedger::open(store, potOf(lembaId), QStringLiteral("USD"), 2 * share - lent);
}

// The lambda is called on the spot to initialise this constant, so the feature is described during
// static initialisation, without a call from elsewhere in this code. The group ids are defined
// higher up in the same file and so are initialised before it.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tontines");
    // Every statement can run again on an existing database, but IF NOT EXISTS also means that a
    // column added here does not reach a table already created. The unique keys hold rules the
    // code leans on: one membership per user and group, one cycle per number, one contribution per
    // member and cycle, one payout per cycle, one vote per member and request. No foreign keys are
    // declared, so deleting a row leaves those that refer to it.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontines (id TEXT PRIMARY KEY, manager_id TEXT NOT NULL,"
                       " name TEXT NOT NULL, tontine_type TEXT NOT NULL, description TEXT NOT NULL,"
                       " contribution_units INTEGER NOT NULL, currency TEXT NOT NULL, cycle_frequency TEXT NOT NULL,"
                       " max_members INTEGER NOT NULL, cycle_count INTEGER NOT NULL, current_cycle INTEGER NOT NULL,"
                       " visibility TEXT NOT NULL, approval_mode TEXT NOT NULL, status TEXT NOT NULL,"
                       " rules_text TEXT NOT NULL, settings TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_members (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, role TEXT NOT NULL, status TEXT NOT NULL, position INTEGER NOT NULL,"
                       " joined_at TEXT NOT NULL, UNIQUE (tontine_id, user_id))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tontine_members_by_user ON tontine_members (user_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_events (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " tontine_id TEXT NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_cycles (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " number INTEGER NOT NULL, member_id TEXT NOT NULL, status TEXT NOT NULL,"
                       " UNIQUE (tontine_id, number))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_contributions (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " cycle_id TEXT NOT NULL, member_id TEXT NOT NULL, status TEXT NOT NULL,"
                       " paid_units INTEGER NOT NULL, required_units INTEGER NOT NULL, UNIQUE (cycle_id, member_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_payouts (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " cycle_id TEXT NOT NULL UNIQUE, member_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " status TEXT NOT NULL, paid_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_requests (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " member_id TEXT NOT NULL, request_type TEXT NOT NULL, title TEXT NOT NULL, reason TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, status TEXT NOT NULL, repayment_count INTEGER NOT NULL,"
                       " due_date TEXT NOT NULL, target_user TEXT NOT NULL, repaid_units INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_attachments (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " request_id TEXT NOT NULL, member_id TEXT NOT NULL, original_name TEXT NOT NULL,"
                       " mime_type TEXT NOT NULL, bytes BLOB NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_bids (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " cycle_id TEXT NOT NULL, member_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " status TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_cash_movements (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " tontine_id TEXT NOT NULL, kind TEXT NOT NULL, label TEXT NOT NULL, member_name TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, balance_units INTEGER NOT NULL, reference TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_request_votes (request_id TEXT NOT NULL, member_id TEXT NOT NULL,"
                       " decision TEXT NOT NULL, created_at TEXT NOT NULL, PRIMARY KEY (request_id, member_id))"),
    };
    feature.seed = seed;
    // The five routes that move money, contribution, payout, cancellation, request payment and
    // repayment, carry true as their last value; the 0 before it only fills the place of the
    // fourth. The upload sets that fourth value instead, to the proof's maximum size plus 64 KiB,
    // leaving room for more than the file's own bytes. The names in braces are the path parts that
    // vary.
    feature.routes = {
        {"GET", "/v1/tontines", list},
        {"POST", "/v1/tontines", create},
        {"POST", "/v1/tontines/join-by-qr", joinByQr},
        {"GET", "/v1/tontines/{id}", detail},
        {"GET", "/v1/tontines/{id}/report", report},
        {"POST", "/v1/tontines/pay-contribution", payContribution, 0, true},
        {"POST", "/v1/tontines/payout-cycle", payoutCycle, 0, true},
        {"POST", "/v1/tontines/cancel", cancel, 0, true},
        {"POST", "/v1/tontines/{id}/join", join},
        {"POST", "/v1/tontines/{id}/activate", activate},
        {"POST", "/v1/tontines/{id}/pause", pause},
        {"POST", "/v1/tontines/{id}/resume", resume},
        {"POST", "/v1/tontines/{id}/remind", remind},
        {"POST", "/v1/tontines/{id}/mark-late", markLate},
        {"POST", "/v1/tontines/{id}/contributions/waive", waive},
        {"POST", "/v1/tontines/{id}/contributions/reopen", reopen},
        {"POST", "/v1/tontines/{id}/members", addMember},
        {"PUT", "/v1/tontines/{id}/members/{member}", updateMember},
        {"DELETE", "/v1/tontines/{id}/members/{member}", removeMember},
        {"POST", "/v1/tontines/{id}/reorder", reorder},
        {"POST", "/v1/tontines/pay-request", payRequest, 0, true},
        {"POST", "/v1/tontines/repay-request", repayRequest, 0, true},
        {"POST", "/v1/tontines/{id}/requests", createRequest},
        {"POST", "/v1/tontines/{id}/bids", createBid},
        {"POST", "/v1/tontines/{id}/bids/resolve", resolveBid},
        {"PUT", "/v1/tontines/{id}/requests/{request}/status", requestStatus},
        {"POST", "/v1/tontines/{id}/requests/{request}/vote", voteRequest},
        {"POST", "/v1/tontines/{id}/requests/{request}/attachments", uploadAttachment, maxProofBytes + 64 * 1024},
        {"GET", "/v1/tontines/{id}/requests/{request}/attachments/{attachment}", downloadAttachment},
    };
    return feature;
}()};

} // namespace SandboxTontinesFeature
