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

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"
#include "sandbox_pdf.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

using namespace SandboxHandlers;

// What a tontine's members paid in and it has not paid out: a pot the
// ledger holds.
QString potOf(const QString &tontineId)
{
    return SandboxLedger::heldPot(QStringLiteral("tontine:") + tontineId);
}

// Amani's running group with Bintou, Bintou's public group whose
// invitation any demo user can paste, and Amani's credit group whose cash
// has lent Bintou part of what it collected.
const QString matongeId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
const QString kalalaId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000002");
const QString lembaId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000003");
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

QString typeLabel(const QString &word)
{
    for (const TypeWord &type : typeWords)
        if (word == QLatin1String(type.word))
            return QString::fromUtf8(type.label);
    return word;
}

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
    t.settings = QJsonDocument::fromJson(q.value(15).toString().toUtf8()).object();
    t.createdAt = q.value(16).toString();
    return t;
}

std::optional<Tontine> findTontine(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + tontineColumns + QStringLiteral(" FROM tontines WHERE id = ?"),
                                 {id});
    if (!q.next())
        return std::nullopt;
    return readTontine(q);
}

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

std::optional<Member> membership(const QList<Member> &list, const QString &userId)
{
    for (const Member &m : list)
        if (m.userId == userId)
            return m;
    return std::nullopt;
}

qsizetype activeCount(const QList<Member> &list)
{
    return std::count_if(list.begin(), list.end(), [](const Member &m) { return m.status == u"active"; });
}

SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Tontine introuvable."), QStringLiteral("tontine_not_found"));
}

// The group, or 404 when there is none of that id.
Tontine requireTontine(SandboxContext &c, const QString &id)
{
    const std::optional<Tontine> t = findTontine(c, id);
    if (!t)
        throw notFound();
    return *t;
}

// What the caller still owes on the group's open contributions.
qint64 pendingUnits(SandboxContext &c, const Tontine &t, const std::optional<Member> &me)
{
    if (t.status != u"active" || !me || me->status != u"active")
        return 0;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COALESCE(SUM(required_units - paid_units), 0) FROM tontine_contributions"
                                                " WHERE tontine_id = ? AND member_id = ? AND status IN ('pending', 'partial', 'late')"),
                                 {t.id, me->id});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The owner, or an active member whose role is manager.
bool managesGroup(const Tontine &t, const std::optional<Member> &me, const QString &userId)
{
    return t.managerId == userId || (me && me->status == u"active" && me->role == u"manager");
}

QJsonObject summary(SandboxContext &c, const Tontine &t, const QList<Member> &list, const QString &userId)
{
    const std::optional<Member> me = membership(list, userId);
    const int cycles = t.cycleCount > 0 ? t.cycleCount : t.maxMembers;
    const double progress = cycles > 0 ? double(t.currentCycle) / cycles : 0.0;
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

void addEvent(SandboxContext &c, const QString &tontineId, const QString &title, const QString &message)
{
    c.store().exec(QStringLiteral("INSERT INTO tontine_events (tontine_id, title, message, created_at) VALUES (?, ?, ?, ?)"),
                   {tontineId, title, message, SandboxStore::now()});
}

// A cycle of a running group, its beneficiary named.
struct Cycle {
    QString id;
    int number = 0;
    QString memberId;
    QString beneficiaryName;
    QString beneficiaryUserId;
    QString status;
};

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

qint64 sumOf(SandboxContext &c, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = c.store().exec(sql, values);
    return q.next() ? q.value(0).toLongLong() : 0;
}

qint64 expectedUnits(SandboxContext &c, const QString &cycleId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(required_units), 0) FROM tontine_contributions"
                                   " WHERE cycle_id = ? AND status <> 'waived'"),
                 {cycleId});
}

qint64 cycleCollectedUnits(SandboxContext &c, const QString &cycleId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions WHERE cycle_id = ?"),
                 {cycleId});
}

qint64 collectedUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions WHERE tontine_id = ?"),
                 {tontineId});
}

qint64 paidOutUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM tontine_payouts WHERE tontine_id = ?"),
                 {tontineId});
}

// ---- internal requests

QStringList allowedRequestTypes(const Tontine &t)
{
    if (t.type == u"internal_credit")
        return {QStringLiteral("loan")};
    if (t.type == u"merchant_stock")
        return {QStringLiteral("stock_purchase"), QStringLiteral("withdrawal")};
    if (t.type == u"school")
        return {QStringLiteral("school_payment"), QStringLiteral("withdrawal")};
    return {QStringLiteral("withdrawal"), QStringLiteral("solidarity_help"), QStringLiteral("loan")};
}

QString requestLabel(const QString &type)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait de caisse")},
        {QStringLiteral("solidarity_help"), QStringLiteral("Aide solidarité")},
        {QStringLiteral("loan"), QStringLiteral("Prêt interne")},
        {QStringLiteral("stock_purchase"), QStringLiteral("Achat stock")},
        {QStringLiteral("school_payment"), QStringLiteral("Paiement scolaire")},
    };
    return labels.value(type, type);
}

// What the group's requests took out of its cash, and what loans gave back.
qint64 disbursedUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM tontine_requests WHERE tontine_id = ?"
                                   " AND status IN ('disbursed', 'repaid')"),
                 {tontineId});
}

qint64 repaidUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(repaid_units), 0) FROM tontine_requests WHERE tontine_id = ?"),
                 {tontineId});
}

// What the group's cash holds: collected, less paid out and lent, plus
// what loans repaid.
qint64 cashUnits(SandboxContext &c, const QString &tontineId)
{
    return collectedUnits(c, tontineId) - paidOutUnits(c, tontineId) - disbursedUnits(c, tontineId)
         + repaidUnits(c, tontineId);
}

// What paid-out loans still owe the cash.
qint64 outstandingLoanUnits(SandboxContext &c, const QString &tontineId)
{
    return sumOf(c, QStringLiteral("SELECT COALESCE(SUM(amount_units - repaid_units), 0) FROM tontine_requests"
                                   " WHERE tontine_id = ? AND request_type = 'loan' AND status = 'disbursed'"),
                 {tontineId});
}

// One movement of the group's cash, in (positive) or out (negative), with
// the cash it left.
void recordMovement(SandboxContext &c, const QString &tontineId, const QString &kind, const QString &label,
                    const QString &memberName, qint64 signedUnits, const QString &reference)
{
    c.store().exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                                  " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {tontineId, kind, label, memberName, signedUnits, cashUnits(c, tontineId), reference,
                    SandboxStore::now()});
}

// Refuses taking `units` out of the group's cash when it holds less.
void requireCash(SandboxContext &c, const Tontine &t, qint64 units, const QString &what)
{
    const qint64 cash = cashUnits(c, t.id);
    if (units <= cash)
        return;
    QString message = QStringLiteral("La caisse de la tontine ne contient que ") + SandboxMoney::shown(std::max<qint64>(0, cash), t.currency)
                    + QStringLiteral(" : ") + what + QStringLiteral(" de ") + SandboxMoney::shown(units, t.currency)
                    + QStringLiteral(" n’est pas possible.");
    if (outstandingLoanUnits(c, t.id) > 0)
        message += QStringLiteral(" Des prêts internes restent à rembourser.");
    throw refusal(422, message, QStringLiteral("tontine_cash_insufficient"));
}

// The requests, votes and loan instalments of the detail.
void addRequestLists(SandboxContext &c, const Tontine &t, const QString &userId, QJsonArray &requests,
                     QJsonArray &votes, QJsonArray &installments)
{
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
    while (q.next()) {
        const qint64 amount = q.value(4).toLongLong();
        const qint64 repaid = q.value(5).toLongLong();
        const QString type = q.value(1).toString();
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
        const int count = q.value(6).toInt();
        const QString status = q.value(3).toString();
        if (type != u"loan" || count < 1 || (status != u"disbursed" && status != u"repaid"))
            continue;
        qint64 left = repaid;
        for (int n = 1; n <= count; ++n) {
            const qint64 due = amount / count + (n == count ? amount % count : 0);
            const qint64 paid = std::min(left, due);
            left -= paid;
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

// GET /v1/tontines
SandboxReply list(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + tontineColumns +
                                     QStringLiteral(" FROM tontines WHERE id IN (SELECT tontine_id FROM tontine_members"
                                                    " WHERE user_id = ?) ORDER BY created_at DESC"),
                                 {caller.user.id});
    QList<Tontine> found;
    while (q.next())
        found.append(readTontine(q));
    QJsonArray tontines;
    for (const Tontine &t : found)
        tontines.append(summary(c, t, members(c, t.id), caller.user.id));
    QJsonArray types;
    for (const TypeWord &type : typeWords)
        types.append(QJsonObject{{QStringLiteral("tontine_type"), QString::fromLatin1(type.word)},
                                 {QStringLiteral("label"), QString::fromUtf8(type.label)}});
    return SandboxReply::ok({{QStringLiteral("tontines"), tontines}, {QStringLiteral("types"), types}});
}

// The group as the caller may see it: members (any status) and the
// public groups; a private group of others does not exist for the caller.
struct Visible {
    Tontine tontine;
    QList<Member> members;
    std::optional<Member> me;
    bool inner = false; // the caller is an active member
};

Visible visibleTontine(SandboxContext &c, const SandboxCaller &caller)
{
    const Tontine t = requireTontine(c, c.param(u"id"));
    Visible v{t, members(c, t.id), std::nullopt, false};
    v.me = membership(v.members, caller.user.id);
    if (!v.me && t.visibility != u"public")
        throw notFound();
    v.inner = v.me && v.me->status == u"active";
    return v;
}

// GET /v1/tontines/{id}
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Visible v = visibleTontine(c, caller);
    const Tontine &t = v.tontine;

    QJsonObject record = summary(c, t, v.members, caller.user.id);
    for (auto it = t.settings.begin(); it != t.settings.end(); ++it)
        record.insert(it.key(), it.value());
    record.insert(QStringLiteral("description"), t.description);
    record.insert(QStringLiteral("rules_text"), t.rules);
    record.insert(QStringLiteral("visibility"), t.visibility);
    record.insert(QStringLiteral("approval_mode"), t.approvalMode);
    record.insert(QStringLiteral("is_member"), v.me.has_value());
    record.insert(QStringLiteral("my_status"), v.me ? v.me->status : QString());
    record.insert(QStringLiteral("can_view_details"), v.inner);
    record.insert(QStringLiteral("total_collected"), SandboxMoney::text(collectedUnits(c, t.id)));
    record.insert(QStringLiteral("total_paid_out"), SandboxMoney::text(paidOutUnits(c, t.id)));
    if (v.inner) {
        record.insert(QStringLiteral("cash_balance"), SandboxMoney::text(cashUnits(c, t.id)));
        record.insert(QStringLiteral("total_disbursed"), SandboxMoney::text(disbursedUnits(c, t.id)));
        record.insert(QStringLiteral("total_repaid"), SandboxMoney::text(repaidUnits(c, t.id)));
        record.insert(QStringLiteral("outstanding_loans"), SandboxMoney::text(outstandingLoanUnits(c, t.id)));
    }
    record.insert(QStringLiteral("created_at"), t.createdAt);
    if (!v.inner)
        record.remove(QStringLiteral("join_qr_payload"));

    QJsonArray memberRows, cycles, contributions, payouts, events, requests, votes, installments, attachments, bids,
        movements;
    record.insert(QStringLiteral("type_definition"),
                  QJsonObject{{QStringLiteral("request_types"), QJsonArray::fromStringList(allowedRequestTypes(t))}});
    if (v.inner) {
        addRequestLists(c, t, caller.user.id, requests, votes, installments);
        QSqlQuery b = c.store().exec(
            QStringLiteral("SELECT b.id, b.cycle_id, y.number, u.first_name || ' ' || u.last_name, b.amount_units, b.status"
                           " FROM tontine_bids b JOIN tontine_cycles y ON y.id = b.cycle_id JOIN tontine_members m"
                           " ON m.id = b.member_id JOIN users u ON u.id = m.user_id WHERE b.tontine_id = ?"
                           " ORDER BY y.number DESC, b.amount_units DESC"),
            {t.id});
        while (b.next())
            bids.append(QJsonObject{{QStringLiteral("bid_id"), b.value(0).toString()},
                                    {QStringLiteral("cycle_id"), b.value(1).toString()},
                                    {QStringLiteral("cycle_number"), b.value(2).toInt()},
                                    {QStringLiteral("member_name"), b.value(3).toString()},
                                    {QStringLiteral("bid_amount"), SandboxMoney::text(b.value(4).toLongLong())},
                                    {QStringLiteral("status"), b.value(5).toString()}});
        QSqlQuery a = c.store().exec(
            QStringLiteral("SELECT a.id, a.request_id, a.original_name, a.mime_type, LENGTH(a.bytes), r.title,"
                           " u.first_name || ' ' || u.last_name FROM tontine_attachments a JOIN tontine_requests r"
                           " ON r.id = a.request_id JOIN tontine_members m ON m.id = a.member_id JOIN users u"
                           " ON u.id = m.user_id WHERE a.tontine_id = ? ORDER BY a.created_at DESC"),
            {t.id});
        while (a.next())
            attachments.append(QJsonObject{{QStringLiteral("attachment_id"), a.value(0).toString()},
                                           {QStringLiteral("request_id"), a.value(1).toString()},
                                           {QStringLiteral("original_name"), a.value(2).toString()},
                                           {QStringLiteral("mime_type"), a.value(3).toString()},
                                           {QStringLiteral("file_size"), a.value(4).toLongLong()},
                                           {QStringLiteral("request_title"), a.value(5).toString()},
                                           {QStringLiteral("uploader_name"), a.value(6).toString()}});
        QHash<QString, qint64> paidBy;
        QSqlQuery paid = c.store().exec(QStringLiteral("SELECT member_id, SUM(paid_units) FROM tontine_contributions"
                                                       " WHERE tontine_id = ? GROUP BY member_id"),
                                        {t.id});
        while (paid.next())
            paidBy.insert(paid.value(0).toString(), paid.value(1).toLongLong());
        for (const Member &m : v.members)
            memberRows.append(QJsonObject{
                {QStringLiteral("member_id"), m.id},
                {QStringLiteral("user_id"), m.userId},
                {QStringLiteral("display_name"), m.name},
                {QStringLiteral("role"), m.role},
                {QStringLiteral("status"), m.status},
                {QStringLiteral("payout_position"), m.position + 1},
                {QStringLiteral("total_paid"), SandboxMoney::text(paidBy.value(m.id))},
                {QStringLiteral("is_me"), m.userId == caller.user.id},
            });
        const QList<Cycle> cycleList = cyclesOf(c, t.id);
        for (const Cycle &cycle : cycleList) {
            const qint64 expected = expectedUnits(c, cycle.id);
            const qint64 collected = cycleCollectedUnits(c, cycle.id);
            cycles.append(QJsonObject{
                {QStringLiteral("cycle_id"), cycle.id},
                {QStringLiteral("cycle_number"), cycle.number},
                {QStringLiteral("status"), cycle.status},
                {QStringLiteral("beneficiary_name"), cycle.beneficiaryName},
                {QStringLiteral("collection_progress"), expected > 0 ? std::min(1.0, double(collected) / double(expected)) : 0.0},
                {QStringLiteral("collected_amount"), SandboxMoney::text(collected)},
                {QStringLiteral("expected_amount"), SandboxMoney::text(expected)},
            });
        }
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT k.id, k.cycle_id, y.number, k.member_id, u.first_name || ' ' || u.last_name, m.user_id,"
                           " k.status, k.paid_units, k.required_units FROM tontine_contributions k"
                           " JOIN tontine_cycles y ON y.id = k.cycle_id JOIN tontine_members m ON m.id = k.member_id"
                           " JOIN users u ON u.id = m.user_id WHERE k.tontine_id = ? ORDER BY y.number DESC, m.position"),
            {t.id});
        while (q.next())
            contributions.append(QJsonObject{
                {QStringLiteral("contribution_id"), q.value(0).toString()},
                {QStringLiteral("cycle_id"), q.value(1).toString()},
                {QStringLiteral("cycle_number"), q.value(2).toInt()},
                {QStringLiteral("member_name"), q.value(4).toString()},
                {QStringLiteral("is_me"), q.value(5).toString() == caller.user.id},
                {QStringLiteral("status"), q.value(6).toString()},
                {QStringLiteral("amount_paid"), SandboxMoney::text(q.value(7).toLongLong())},
                {QStringLiteral("required_amount"), SandboxMoney::text(q.value(8).toLongLong())},
                {QStringLiteral("remaining_amount"), SandboxMoney::text(std::max<qint64>(0, q.value(8).toLongLong() - q.value(7).toLongLong()))},
                {QStringLiteral("currency"), t.currency},
            });
        QSqlQuery p = c.store().exec(
            QStringLiteral("SELECT y.number, u.first_name || ' ' || u.last_name, o.amount_units, o.status, o.paid_at"
                           " FROM tontine_payouts o JOIN tontine_cycles y ON y.id = o.cycle_id"
                           " JOIN tontine_members m ON m.id = o.member_id JOIN users u ON u.id = m.user_id"
                           " WHERE o.tontine_id = ? ORDER BY y.number DESC"),
            {t.id});
        while (p.next())
            payouts.append(QJsonObject{{QStringLiteral("cycle_number"), p.value(0).toInt()},
                                       {QStringLiteral("beneficiary_name"), p.value(1).toString()},
                                       {QStringLiteral("amount"), SandboxMoney::text(p.value(2).toLongLong())},
                                       {QStringLiteral("currency"), t.currency},
                                       {QStringLiteral("status"), p.value(3).toString()},
                                       {QStringLiteral("paid_at"), p.value(4).toString()}});
        QSqlQuery k = c.store().exec(QStringLiteral("SELECT seq, kind, label, member_name, amount_units, balance_units,"
                                                    " reference, created_at FROM tontine_cash_movements"
                                                    " WHERE tontine_id = ? ORDER BY seq DESC"),
                                     {t.id});
        while (k.next()) {
            const qint64 units = k.value(4).toLongLong();
            movements.append(QJsonObject{{QStringLiteral("movement_id"), k.value(0).toLongLong()},
                                         {QStringLiteral("kind"), k.value(1).toString()},
                                         {QStringLiteral("label"), k.value(2).toString()},
                                         {QStringLiteral("member_name"), k.value(3).toString()},
                                         {QStringLiteral("direction"), units < 0 ? QStringLiteral("out") : QStringLiteral("in")},
                                         {QStringLiteral("amount"), SandboxMoney::text(units < 0 ? -units : units)},
                                         {QStringLiteral("balance_after"), SandboxMoney::text(k.value(5).toLongLong())},
                                         {QStringLiteral("currency"), t.currency},
                                         {QStringLiteral("reference"), k.value(6).toString()},
                                         {QStringLiteral("created_at"), k.value(7).toString()}});
        }
        QSqlQuery e = c.store().exec(QStringLiteral("SELECT title, message, created_at FROM tontine_events"
                                                    " WHERE tontine_id = ? ORDER BY seq DESC LIMIT 50"),
                                     {t.id});
        while (e.next())
            events.append(QJsonObject{{QStringLiteral("title"), e.value(0).toString()},
                                      {QStringLiteral("message"), e.value(1).toString()},
                                      {QStringLiteral("created_at"), e.value(2).toString()}});
    }
    return SandboxReply::ok({
        {QStringLiteral("tontine"), record},
        {QStringLiteral("members"), memberRows},
        {QStringLiteral("cycles"), cycles},
        {QStringLiteral("contributions"), contributions},
        {QStringLiteral("events"), events},
        {QStringLiteral("payouts"), payouts},
        {QStringLiteral("bids"), bids},
        {QStringLiteral("requests"), requests},
        {QStringLiteral("request_votes"), votes},
        {QStringLiteral("loan_installments"), installments},
        {QStringLiteral("request_attachments"), attachments},
        {QStringLiteral("cash_movements"), movements},
    });
}

// A file name of plain letters, digits and underscores.
QString fileStem(const QString &name)
{
    QString stem = name.normalized(QString::NormalizationForm_D).toLower();
    static const QRegularExpression marks(QStringLiteral("\\p{M}"));
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    stem.remove(marks);
    stem.replace(others, QStringLiteral("_"));
    while (stem.startsWith(u'_'))
        stem.remove(0, 1);
    while (stem.endsWith(u'_'))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("tontine") : stem.left(40);
}

// GET /v1/tontines/{id}/report
SandboxReply report(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Visible v = visibleTontine(c, caller);
    if (!v.inner)
        throw refusal(403, QStringLiteral("Le rapport est réservé aux membres actifs de la tontine."),
                      QStringLiteral("tontine_report_forbidden"));
    const Tontine &t = v.tontine;
    const QString amount = SandboxMoney::text(t.contributionUnits);
    QStringList csv{QStringLiteral("membre;role;statut;ordre;cotisation;devise")};
    QStringList lines{QStringLiteral("Rapport de la tontine ") + t.name,
                      QStringLiteral("Cotisation par membre : ") + SandboxMoney::shown(t.contributionUnits, t.currency),
                      QStringLiteral("Cycle ") + QString::number(t.currentCycle) + u'/' + QString::number(t.cycleCount)};
    for (const Member &m : v.members) {
        csv.append(QStringList{m.name, m.role, m.status, QString::number(m.position + 1), amount, t.currency}.join(u';'));
        lines.append(QString::number(m.position + 1) + QStringLiteral(". ") + m.name + QStringLiteral(" (") + m.status +
                     u')');
    }
    const QString stem = QStringLiteral("rapport_") + fileStem(t.name);
    return SandboxReply::ok({
        {QStringLiteral("filename"), stem + QStringLiteral(".csv")},
        {QStringLiteral("csv"), csv.join(u'\n') + u'\n'},
        {QStringLiteral("pdf_filename"), stem + QStringLiteral(".pdf")},
        {QStringLiteral("pdf_base64"), QString::fromLatin1(SandboxPdf::textDocument(lines).toBase64())},
    });
}

QString requireWord(const QJsonObject &body, const char *key, std::initializer_list<const char *> words,
                    const char *fallback)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QString::fromLatin1(fallback);
    const QString word = value.toString();
    for (const char *allowed : words)
        if (word == QLatin1String(allowed))
            return word;
    throw refusal(400, QStringLiteral("Valeur non prise en charge pour ") + QLatin1String(key) + u'.',
                  QStringLiteral("invalid_field"));
}

int requireCount(const QJsonObject &body, const char *key, int minimum, int maximum, int fallback,
                 const QString &message)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != std::floor(number) || number < minimum || number > maximum)
        throw refusal(400, message, QStringLiteral("invalid_field"));
    return int(number);
}

// POST /v1/tontines
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty() || name.size() > 120)
        throw refusal(400, QStringLiteral("Donnez un nom au groupe (120 caractères au plus)."),
                      QStringLiteral("invalid_name"));
    const QString type = body.value(QLatin1String("tontine_type")).toString();
    if (typeLabel(type) == type)
        throw refusal(400, QStringLiteral("Type de tontine non pris en charge."), QStringLiteral("invalid_type"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = requireAmount(body.value(QLatin1String("contribution_amount")));
    requireCurrencyStep(units, currency);
    const QString frequency = requireWord(body, "cycle_frequency", {"weekly", "biweekly", "monthly"}, "monthly");
    const QString visibility = requireWord(body, "visibility", {"private", "public"}, "private");
    const QString approval = requireWord(body, "approval_mode", {"manager", "member_vote", "all_members"}, "manager");
    const int maxMembers = requireCount(body, "max_members", 2, 200, 12,
                                        QStringLiteral("Le nombre de membres doit aller de 2 à 200."));
    const int cycleCount = requireCount(body, "cycle_count", 0, 260, 0,
                                        QStringLiteral("Le nombre de cycles doit aller de 0 à 260."));
    const QString description = body.value(QLatin1String("description")).toString().trimmed().left(1000);
    const QString rules = body.value(QLatin1String("rules_text")).toString().trimmed().left(4000);
    QJsonObject settings;
    for (const char *key : settingKeys) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString())
            settings.insert(QLatin1String(key), value.toString().left(200));
        else if (value.isDouble() || value.isBool() || value.isNull())
            settings.insert(QLatin1String(key), value);
    }

    const QString id = newId();
    const QString now = SandboxStore::now();
    c.store().exec(QStringLiteral("INSERT INTO tontines (") + tontineColumns +
                       QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'open', ?, ?, ?)"),
                   {id, caller.user.id, name, type, description, units, currency, frequency, maxMembers,
                    cycleCount > 0 ? cycleCount : maxMembers, visibility, approval, rules,
                    QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), now});
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, 'owner', 'active', 0, ?)"),
                   {newId(), id, caller.user.id, now});
    addEvent(c, id, QStringLiteral("Tontine créée"), caller.user.name() + QStringLiteral(" a créé le groupe."));
    c.console(QStringLiteral("Tontine créée : ") + name + QStringLiteral(" (") + id + u')');
    const std::optional<Tontine> created = findTontine(c, id);
    return SandboxReply::ok({{QStringLiteral("tontine"), summary(c, *created, members(c, id), caller.user.id)},
                             {QStringLiteral("message"), QStringLiteral("Tontine créée.")}});
}

// The caller asks to join: a pending membership the manager approves.
SandboxReply askToJoin(SandboxContext &c, const SandboxCaller &caller, const Tontine &t)
{
    if (t.status == u"completed" || t.status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    const QList<Member> list = members(c, t.id);
    if (const std::optional<Member> me = membership(list, caller.user.id)) {
        if (me->status == u"pending")
            throw refusal(409, QStringLiteral("Votre demande d’adhésion attend déjà le gestionnaire."),
                          QStringLiteral("join_request_pending"));
        throw refusal(409, QStringLiteral("Vous êtes déjà membre de cette tontine."), QStringLiteral("already_member"));
    }
    if (list.size() >= t.maxMembers)
        throw refusal(409, QStringLiteral("Cette tontine est complète."), QStringLiteral("tontine_full"));
    int position = 0;
    for (const Member &m : list)
        position = std::max(position, m.position + 1);
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, 'member', 'pending', ?, ?)"),
                   {newId(), t.id, caller.user.id, position, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Demande d’adhésion"),
             caller.user.name() + QStringLiteral(" demande à rejoindre le groupe."));
    c.notify(t.managerId, QStringLiteral("tontine_join_request"), QStringLiteral("Demande d’adhésion"),
             caller.user.name() + QStringLiteral(" demande à rejoindre ") + t.name + u'.');
    // The membership waits for the manager; the request itself is done (a
    // top-level "pending" status would read as an operation still running).
    return SandboxReply::ok({{QStringLiteral("member_status"), QStringLiteral("pending")},
                             {QStringLiteral("tontine_id"), t.id},
                             {QStringLiteral("message"), QStringLiteral("Demande envoyée au gestionnaire.")}});
}

// POST /v1/tontines/join-by-qr
SandboxReply joinByQr(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString payload = c.body().value(QLatin1String("qr_payload")).toString().trimmed();
    if (!payload.startsWith(invitationPrefix, Qt::CaseInsensitive) || payload.size() <= invitationPrefix.size())
        throw refusal(400, QStringLiteral("QR tontine invalide."), QStringLiteral("invalid_tontine_qr"));
    const Tontine t = requireTontine(c, payload.mid(invitationPrefix.size()).trimmed());
    if (t.status == u"completed" || t.status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    return askToJoin(c, caller, t);
}

// POST /v1/tontines/{id}/join: a public group, from its page.
SandboxReply join(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const std::optional<Tontine> t = findTontine(c, c.param(u"id"));
    if (!t || (t->visibility != u"public" && !membership(members(c, t->id), caller.user.id)))
        throw notFound();
    return askToJoin(c, caller, *t);
}

SandboxReply done(const QString &message)
{
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), message}});
}

// The group as its manager may change it: the owner, or an active member
// whose role is manager. Anyone else is refused.
struct Managed {
    Tontine tontine;
    QList<Member> members;
};

Managed managedTontine(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    const Tontine t = requireTontine(c, id);
    Managed m{t, members(c, t.id)};
    const std::optional<Member> me = membership(m.members, caller.user.id);
    if (!me && t.visibility != u"public")
        throw notFound();
    if (!managesGroup(t, me, caller.user.id))
        throw refusal(403, QStringLiteral("Seul le gestionnaire peut faire cette opération."),
                      QStringLiteral("tontine_manager_required"));
    return m;
}

SandboxRefusal wrongStatus()
{
    return refusal(409, QStringLiteral("Cette opération n’est pas possible dans l’état actuel de la tontine."),
                   QStringLiteral("tontine_status_conflict"));
}

void setStatus(SandboxContext &c, const Tontine &t, const QString &status)
{
    c.store().exec(QStringLiteral("UPDATE tontines SET status = ? WHERE id = ?"), {status, t.id});
}

// The contributions of one cycle: one per active member.
void openCycle(SandboxContext &c, const Tontine &t, const QString &cycleId)
{
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = 'collecting' WHERE id = ?"), {cycleId});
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
    const qint64 owed = sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_contributions WHERE cycle_id = ?"
                                                " AND status IN ('pending', 'partial', 'late')"),
                              {cycleId});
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
    if (t.status != u"open" && t.status != u"draft" && t.status != u"paused")
        throw wrongStatus();
    QList<Member> active;
    for (const Member &member : m.members)
        if (member.status == u"active")
            active.append(member);
    if (active.size() < 2)
        throw refusal(409, QStringLiteral("Il faut au moins deux membres actifs pour activer la tontine."),
                      QStringLiteral("tontine_too_few_members"));
    const int cycles = requireCount(c.body(), "cycle_count", 0, 260, 0,
                                    QStringLiteral("Le nombre de cycles doit aller de 0 à 260."));
    if (cyclesOf(c, t.id).isEmpty()) {
        const int count = cycles > 0 ? cycles : int(active.size());
        QString first;
        for (int n = 1; n <= count; ++n) {
            const QString id = newId();
            if (first.isEmpty())
                first = id;
            c.store().exec(QStringLiteral("INSERT INTO tontine_cycles (id, tontine_id, number, member_id, status)"
                                          " VALUES (?, ?, ?, ?, 'scheduled')"),
                           {id, t.id, n, active.at((n - 1) % active.size()).id});
        }
        c.store().exec(QStringLiteral("UPDATE tontines SET cycle_count = ?, current_cycle = 1 WHERE id = ?"), {count, t.id});
        openCycle(c, t, first);
    }
    setStatus(c, t, QStringLiteral("active"));
    addEvent(c, t.id, QStringLiteral("Tontine activée"), QStringLiteral("Le cycle 1 est ouvert aux cotisations."));
    return done(QStringLiteral("Tontine activée."));
}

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

SandboxReply resume(SandboxContext &c)
{
    return lifeStep(c, "paused", "active", QStringLiteral("Tontine reprise"), QStringLiteral("a repris le groupe."));
}

// The members who owe on the running group's open contributions.
QStringList owingUsers(SandboxContext &c, const Tontine &t)
{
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
    QSqlQuery q = c.store().exec(QStringLiteral("UPDATE tontine_contributions SET status = 'late' WHERE tontine_id = ?"
                                                " AND status IN ('pending', 'partial') AND cycle_id IN"
                                                " (SELECT id FROM tontine_cycles WHERE status = 'collecting')"),
                                 {m.tontine.id});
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
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT m.user_id, SUM(k.paid_units) FROM tontine_contributions k"
                                                " JOIN tontine_members m ON m.id = k.member_id JOIN tontine_cycles y ON"
                                                " y.id = k.cycle_id WHERE k.tontine_id = ? AND y.status <> 'paid'"
                                                " GROUP BY m.user_id"),
                                 {t.id});
    QList<QPair<QString, qint64>> refunds;
    while (q.next())
        refunds.append({q.value(0).toString(), q.value(1).toLongLong()});
    struct Refund {
        QString name;
        qint64 units = 0;
        QString reference;
    };
    QList<Refund> refunded;
    qint64 given = 0;
    for (const auto &[userId, units] : refunds) {
        const std::optional<SandboxUser> payer = c.userById(userId);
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
        given += units;
    }
    c.store().exec(QStringLiteral("UPDATE tontine_contributions SET paid_units = 0, status = 'waived' WHERE cycle_id IN"
                                  " (SELECT id FROM tontine_cycles WHERE tontine_id = ? AND status <> 'paid')"),
                   {t.id});
    // Each refund's row keeps the cash it left: what remains once every
    // refund is out, plus the refunds still to come after it.
    for (const Refund &refund : refunded) {
        given -= refund.units;
        c.store().exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                                      " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {t.id, QStringLiteral("refund"), QStringLiteral("Cotisations rendues à l’annulation"), refund.name,
                        -refund.units, cashUnits(c, t.id) + given, refund.reference, SandboxStore::now()});
    }
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = 'cancelled' WHERE tontine_id = ? AND status <> 'paid'"),
                   {t.id});
    setStatus(c, t, QStringLiteral("cancelled"));
    addEvent(c, t.id, QStringLiteral("Tontine annulée"),
             caller.user.name() + QStringLiteral(" a annulé le groupe ; les cotisations non versées sont rendues."));
    // What went back, in all and to whom; the first refund's reference
    // stands for the cancellation.
    QJsonArray back;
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
    if (!references.isEmpty())
        answer.insert(QStringLiteral("reference"), references.first());
    return SandboxReply::ok(answer);
}

struct Contribution {
    QString id;
    QString cycleId;
    QString memberId;
    QString status;
    qint64 paid = 0;
    qint64 required = 0;
};

std::optional<Contribution> findContribution(SandboxContext &c, const QString &tontineId, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, cycle_id, member_id, status, paid_units, required_units"
                                                " FROM tontine_contributions WHERE tontine_id = ? AND id = ?"),
                                 {tontineId, id});
    if (!q.next())
        return std::nullopt;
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
    const bool allowed = waive ? k->paid == 0 && (k->status == u"pending" || k->status == u"late") : k->status == u"waived";
    if (!allowed)
        throw refusal(409, waive ? QStringLiteral("Seule une cotisation sans paiement peut être exonérée.")
                                 : QStringLiteral("Seule une cotisation exonérée peut être réactivée."),
                      QStringLiteral("contribution_status_conflict"));
    c.store().exec(QStringLiteral("UPDATE tontine_contributions SET status = ? WHERE id = ?"),
                   {waive ? QStringLiteral("waived") : QStringLiteral("pending"), k->id});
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
    if (caller.user.product != u"money" || c.balanceUnits(caller.user.accountId, t.currency) < amount)
        throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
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
    return c.once(caller, QStringLiteral("tontine_contribution"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const Tontine t = requireTontine(c, body.value(QLatin1String("tontine_id")).toString());
        const std::optional<Member> me = membership(members(c, t.id), caller.user.id);
        if (!me || me->status != u"active")
            throw notFound();
        if (t.status != u"active")
            throw refusal(409, QStringLiteral("La tontine n’est pas active."), QStringLiteral("tontine_not_active"));
        const QString cycleId = body.value(QLatin1String("cycle_id")).toString();
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT k.id FROM tontine_contributions k JOIN tontine_cycles y ON y.id = k.cycle_id"
                           " WHERE k.tontine_id = ? AND k.member_id = ? AND k.status IN ('pending', 'partial', 'late')"
                           " AND (? = '' OR k.cycle_id = ?) ORDER BY y.number LIMIT 1"),
            {t.id, me->id, cycleId, cycleId});
        if (!q.next())
            throw refusal(409, QStringLiteral("Aucune cotisation à payer pour ce cycle."), QStringLiteral("nothing_owed"));
        const std::optional<Contribution> k = findContribution(c, t.id, q.value(0).toString());
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, t.currency);
        if (amount > k->required - k->paid)
            throw refusal(422, QStringLiteral("Le montant dépasse le reste à payer de la cotisation."),
                          QStringLiteral("amount_above_remaining"));
        const SandboxOperation op = payIntoPot(c, caller, t, amount, QStringLiteral("tontine_contribution"),
                                               QStringLiteral("Cotisation tontine — %1").arg(t.name));
        const qint64 paid = k->paid + amount;
        c.store().exec(QStringLiteral("UPDATE tontine_contributions SET paid_units = ?, status = ? WHERE id = ?"),
                       {paid, paid >= k->required ? QStringLiteral("paid") : QStringLiteral("partial"), k->id});
        settleCycle(c, k->cycleId);
        const QString &reference = op.reference;
        const qint64 cycleNumber =
            sumOf(c, QStringLiteral("SELECT number FROM tontine_cycles WHERE id = ?"), {k->cycleId});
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
    for (const Cycle &y : cycles)
        if (!cycle && y.status == u"ready" && (cycleId.isEmpty() || y.id == cycleId))
            cycle = &y;
    if (!cycle)
        throw refusal(409, QStringLiteral("Ce cycle n’est pas prêt à être versé."), QStringLiteral("cycle_not_ready"));
    const qint64 amount = cycleCollectedUnits(c, cycle->id);
    // What the cash does not hold cannot be paid out, whatever the PIN.
    requireCash(c, t, amount, QStringLiteral("le versement du cycle ") + QString::number(cycle->number));
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const std::optional<SandboxUser> beneficiary = c.userById(cycle->beneficiaryUserId);
    QString reference;
    if (beneficiary && amount > 0)
        reference = SandboxLedger::move(c.store(), {.from = potOf(t.id),
                                                    .to = beneficiary->accountId,
                                                    .currency = t.currency,
                                                    .units = amount,
                                                    .kind = QStringLiteral("tontine_payout"),
                                                    .toText = QStringLiteral("Versement tontine — %1").arg(t.name)})
                        .reference;
    const QString at = SandboxStore::now();
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET status = 'paid' WHERE id = ?"), {cycle->id});
    c.store().exec(QStringLiteral("INSERT INTO tontine_payouts (id, tontine_id, cycle_id, member_id, amount_units, status,"
                                  " paid_at) VALUES (?, ?, ?, ?, ?, 'paid', ?)"),
                   {newId(), t.id, cycle->id, cycle->memberId, amount, at});
    recordMovement(c, t.id, QStringLiteral("payout"), QStringLiteral("Versement du cycle ") + QString::number(cycle->number),
                   cycle->beneficiaryName, -amount, reference);
    const Cycle *next = nullptr;
    for (const Cycle &y : cycles)
        if (!next && y.status == u"scheduled" && y.number > cycle->number)
            next = &y;
    if (next) {
        openCycle(c, t, next->id);
        c.store().exec(QStringLiteral("UPDATE tontines SET current_cycle = ? WHERE id = ?"), {next->number, t.id});
    } else {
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

// POST /v1/tontines/{id}/members {user | user_id + qr_payload, role}.
SandboxReply addMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Tontine &t = m.tontine;
    if (t.status == u"completed" || t.status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    const QJsonObject &body = c.body();
    const QString typed = body.value(QLatin1String("user")).toString().trimmed();
    std::optional<SandboxUser> user;
    if (!typed.isEmpty())
        user = c.findRecipient(typed);
    else if (body.value(QLatin1String("qr_payload")).toString().contains(body.value(QLatin1String("user_id")).toString()))
        user = c.userById(body.value(QLatin1String("user_id")).toString());
    if (!user)
        throw refusal(404, QStringLiteral("Aucun utilisateur Zorvane ne correspond à ce code."), QStringLiteral("user_not_found"));
    const QString role = requireWord(body, "role", {"member", "manager"}, "member");
    if (membership(m.members, user->id))
        throw refusal(409, QStringLiteral("Cette personne est déjà membre de la tontine."), QStringLiteral("already_member"));
    if (m.members.size() >= t.maxMembers)
        throw refusal(409, QStringLiteral("Cette tontine est complète."), QStringLiteral("tontine_full"));
    int position = 0;
    for (const Member &member : m.members)
        position = std::max(position, member.position + 1);
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, ?, 'active', ?, ?)"),
                   {newId(), t.id, user->id, role, position, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Nouveau membre"), user->name() + QStringLiteral(" a rejoint le groupe."));
    c.notify(user->id, QStringLiteral("tontine_member_added"), QStringLiteral("Tontine"),
             caller.user.name() + QStringLiteral(" vous a ajouté à ") + t.name + u'.');
    return done(QStringLiteral("Membre ajouté."));
}

Member requireMember(const Managed &m, const QString &memberId)
{
    for (const Member &member : m.members)
        if (member.id == memberId)
            return member;
    throw refusal(404, QStringLiteral("Membre introuvable."), QStringLiteral("member_not_found"));
}

// PUT /v1/tontines/{id}/members/{member} {status}: approve, suspend,
// reactivate; the owner is never suspended.
SandboxReply updateMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Member member = requireMember(m, c.param(u"member"));
    const QString status = requireWord(c.body(), "status", {"active", "suspended"}, "");
    const bool allowed = status == u"active" ? member.status == u"pending" || member.status == u"suspended"
                                             : member.status == u"active" && member.role != u"owner";
    if (!allowed)
        throw refusal(409, QStringLiteral("Ce changement n’est pas possible pour ce membre."),
                      QStringLiteral("member_status_conflict"));
    c.store().exec(QStringLiteral("UPDATE tontine_members SET status = ? WHERE id = ?"), {status, member.id});
    addEvent(c, m.tontine.id, status == u"active" ? QStringLiteral("Membre actif") : QStringLiteral("Membre suspendu"),
             member.name + (status == u"active" ? QStringLiteral(" est membre actif.") : QStringLiteral(" est suspendu.")));
    return done(QStringLiteral("Membre mis à jour."));
}

// DELETE /v1/tontines/{id}/members/{member}: never the owner, nor one who
// has paid into the group.
SandboxReply removeMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Member member = requireMember(m, c.param(u"member"));
    if (member.role == u"owner")
        throw refusal(409, QStringLiteral("Le propriétaire ne peut pas être retiré."), QStringLiteral("owner_kept"));
    if (sumOf(c, QStringLiteral("SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions WHERE member_id = ?"),
              {member.id}) > 0
        || sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_cycles WHERE member_id = ?"), {member.id}) > 0)
        throw refusal(409, QStringLiteral("Ce membre a déjà une place dans les cycles et ne peut pas être retiré."),
                      QStringLiteral("member_in_cycles"));
    c.store().exec(QStringLiteral("DELETE FROM tontine_contributions WHERE member_id = ?"), {member.id});
    c.store().exec(QStringLiteral("DELETE FROM tontine_members WHERE id = ?"), {member.id});
    addEvent(c, m.tontine.id, QStringLiteral("Membre retiré"), member.name + QStringLiteral(" a quitté le groupe."));
    return done(QStringLiteral("Membre retiré."));
}

// POST /v1/tontines/{id}/reorder {members: [ids]}: the whole payout order,
// each member once.
SandboxReply reorder(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const QJsonArray ids = c.body().value(QLatin1String("members")).toArray();
    QStringList order;
    for (const QJsonValue &id : ids)
        order.append(id.toString());
    QStringList known;
    for (const Member &member : m.members)
        known.append(member.id);
    QStringList sorted = order;
    sorted.sort();
    known.sort();
    if (sorted != known)
        throw refusal(400, QStringLiteral("L’ordre doit citer chaque membre une fois."), QStringLiteral("invalid_order"));
    for (qsizetype i = 0; i < order.size(); ++i)
        c.store().exec(QStringLiteral("UPDATE tontine_members SET position = ? WHERE id = ?"), {int(i), order.at(i)});
    addEvent(c, m.tontine.id, QStringLiteral("Ordre de passage"), caller.user.name() + QStringLiteral(" a modifié l’ordre."));
    return done(QStringLiteral("Ordre de passage modifié."));
}

struct Request {
    QString id;
    QString memberId;
    QString userId;
    QString type;
    QString status;
    qint64 amount = 0;
    qint64 repaid = 0;
    QString targetUser;
};

std::optional<Request> findRequest(SandboxContext &c, const QString &tontineId, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT r.id, r.member_id, m.user_id, r.request_type, r.status, r.amount_units,"
                                                " r.repaid_units, r.target_user FROM tontine_requests r JOIN tontine_members m"
                                                " ON m.id = r.member_id WHERE r.tontine_id = ? AND r.id = ?"),
                                 {tontineId, id});
    if (!q.next())
        return std::nullopt;
    return Request{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toLongLong(), q.value(7).toString()};
}

SandboxRefusal requestNotFound()
{
    return refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
}

// An active member of the group, or 404.
Member activeMember(SandboxContext &c, const SandboxCaller &caller, const Tontine &t)
{
    const std::optional<Member> me = membership(members(c, t.id), caller.user.id);
    if (!me || me->status != u"active")
        throw notFound();
    return *me;
}

// A request of a group the caller is an active member of: an unknown group,
// a caller who is not an active member or an unknown request answers 404.
struct MemberRequest {
    Tontine tontine;
    Member me;
    Request request;
};

MemberRequest memberRequest(SandboxContext &c, const SandboxCaller &caller, const QString &tontineId, const QString &requestId)
{
    const Tontine t = requireTontine(c, tontineId);
    const Member me = activeMember(c, caller, t);
    const std::optional<Request> r = findRequest(c, t.id, requestId);
    if (!r)
        throw requestNotFound();
    return {t, me, *r};
}

// POST /v1/tontines/{id}/requests
SandboxReply createRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Tontine t = requireTontine(c, c.param(u"id"));
    const Member me = activeMember(c, caller, t);
    const QJsonObject &body = c.body();
    const QString type = body.value(QLatin1String("request_type")).toString();
    if (!allowedRequestTypes(t).contains(type))
        throw refusal(400, QStringLiteral("Ce type de demande n’est pas prévu par cette tontine."),
                      QStringLiteral("invalid_request_type"));
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    requireCurrencyStep(amount, t.currency);
    const int count = type == u"loan" ? requireCount(body, "repayment_count", 1, 120, 1,
                                                     QStringLiteral("Le nombre d’échéances doit aller de 1 à 120."))
                                      : 0;
    requireCount(body, "approval_hours", 1, 720, 0, QStringLiteral("Le délai d’approbation doit aller de 1 à 720 heures."));
    QString target;
    if (body.contains(QLatin1String("target_user"))) {
        const std::optional<SandboxUser> user = c.userById(body.value(QLatin1String("target_user")).toString());
        if (!user)
            throw refusal(404, QStringLiteral("Bénéficiaire introuvable."), QStringLiteral("target_not_found"));
        target = user->id;
    }
    const bool autoApprove = body.value(QLatin1String("auto_approve")).toBool() && t.approvalMode == u"manager"
                          && managesGroup(t, me, caller.user.id);
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO tontine_requests (id, tontine_id, member_id, request_type, title, reason,"
                                  " amount_units, status, repayment_count, due_date, target_user, repaid_units, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                   {id, t.id, me.id, type, body.value(QLatin1String("title")).toString().left(120),
                    body.value(QLatin1String("reason")).toString().left(1000), amount,
                    autoApprove ? QStringLiteral("approved") : QStringLiteral("pending"), count,
                    body.value(QLatin1String("due_date")).toString().left(10), target, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Demande interne"),
             caller.user.name() + QStringLiteral(" demande ") + SandboxMoney::shown(amount, t.currency)
                 + QStringLiteral(" (") + requestLabel(type) + QStringLiteral(")."));
    return done(QStringLiteral("Demande envoyée."));
}

// PUT /v1/tontines/{id}/requests/{request}/status {status}: the manager's
// decision where the group decides by manager.
SandboxReply requestStatus(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const std::optional<Request> r = findRequest(c, m.tontine.id, c.param(u"request"));
    if (!r)
        throw requestNotFound();
    const QString status = requireWord(c.body(), "status", {"approved", "rejected"}, "");
    if (r->status != u"pending" || m.tontine.approvalMode != u"manager" || status.isEmpty())
        throw refusal(409, QStringLiteral("Cette demande ne peut plus être décidée ici."), QStringLiteral("request_status_conflict"));
    c.store().exec(QStringLiteral("UPDATE tontine_requests SET status = ? WHERE id = ?"), {status, r->id});
    addEvent(c, m.tontine.id, status == u"approved" ? QStringLiteral("Demande approuvée") : QStringLiteral("Demande rejetée"),
             caller.user.name() + QStringLiteral(" a décidé une demande."));
    return done(QStringLiteral("Demande mise à jour."));
}

// POST /v1/tontines/{id}/requests/{request}/vote {decision}: one vote per
// member; the group's threshold decides.
SandboxReply voteRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [t, me, r] = memberRequest(c, caller, c.param(u"id"), c.param(u"request"));
    const QString decision = requireWord(c.body(), "decision", {"approve", "reject"}, "");
    if (r.status != u"pending" || t.approvalMode == u"manager" || decision.isEmpty())
        throw refusal(409, QStringLiteral("Le vote n’est pas ouvert pour cette demande."), QStringLiteral("vote_closed"));
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO tontine_request_votes (request_id, member_id, decision, created_at)"
                                  " VALUES (?, ?, ?, ?)"),
                   {r.id, me.id, decision, SandboxStore::now()});
    const qint64 needed = std::max<qint64>(1, t.settings.value(QLatin1String("min_approval_count")).toInteger(1));
    const qint64 yes = sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_request_votes WHERE request_id = ? AND decision = 'approve'"), {r.id});
    const qint64 no = sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_request_votes WHERE request_id = ? AND decision = 'reject'"), {r.id});
    if (yes >= needed || no >= needed)
        c.store().exec(QStringLiteral("UPDATE tontine_requests SET status = ? WHERE id = ?"),
                       {yes >= needed ? QStringLiteral("approved") : QStringLiteral("rejected"), r.id});
    return done(QStringLiteral("Décision enregistrée."));
}

// POST /v1/tontines/pay-request {tontine_id, request_id, transaction_pin}:
// the manager pays an approved request out of the group's cash to its
// beneficiary (the requester when none was named). Paid out once.
SandboxReply payRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.body().value(QLatin1String("tontine_id")).toString());
    const std::optional<Request> r = findRequest(c, m.tontine.id, c.body().value(QLatin1String("request_id")).toString());
    if (!r)
        throw requestNotFound();
    if (r->status != u"approved")
        throw refusal(409, QStringLiteral("Seule une demande approuvée peut être payée."), QStringLiteral("request_not_approved"));
    requireCash(c, m.tontine, r->amount, QStringLiteral("le paiement de cette demande"));
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const std::optional<SandboxUser> beneficiary = c.userById(r->targetUser.isEmpty() ? r->userId : r->targetUser);
    QString reference;
    if (beneficiary)
        reference = SandboxLedger::move(c.store(), {.from = potOf(m.tontine.id),
                                                    .to = beneficiary->accountId,
                                                    .currency = m.tontine.currency,
                                                    .units = r->amount,
                                                    .kind = QStringLiteral("tontine_request_payout"),
                                                    .toText = QStringLiteral("Versement tontine — %1").arg(m.tontine.name)})
                        .reference;
    c.store().exec(QStringLiteral("UPDATE tontine_requests SET status = 'disbursed' WHERE id = ?"), {r->id});
    recordMovement(c, m.tontine.id, QStringLiteral("request_payout"), requestLabel(r->type) + QStringLiteral(" payé"),
                   beneficiary ? beneficiary->name() : QString(), -r->amount, reference);
    addEvent(c, m.tontine.id, QStringLiteral("Demande payée"),
             SandboxMoney::shown(r->amount, m.tontine.currency) + QStringLiteral(" versés."));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("status"), QStringLiteral("completed")},
                             {QStringLiteral("amount"), SandboxMoney::text(r->amount)},
                             {QStringLiteral("currency"), m.tontine.currency},
                             {QStringLiteral("reference"), reference},
                             {QStringLiteral("paid_at"), SandboxStore::now()},
                             {QStringLiteral("message"), QStringLiteral("Demande payée.")}});
}

// POST /v1/tontines/repay-request {tontine_id, request_id, amount,
// idempotency_key, transaction_pin}: once per key, from the payer's Money
// account, at most what the loan still owes.
SandboxReply repayRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("tontine_repayment"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const auto [t, me, r] = memberRequest(c, caller, body.value(QLatin1String("tontine_id")).toString(),
                                              body.value(QLatin1String("request_id")).toString());
        if (r.type != u"loan" || r.status != u"disbursed")
            throw refusal(409, QStringLiteral("Ce prêt n’attend pas de remboursement."), QStringLiteral("loan_not_due"));
        if (r.userId != caller.user.id && !managesGroup(t, me, caller.user.id))
            throw refusal(403, QStringLiteral("Seul l’emprunteur ou le gestionnaire rembourse ce prêt."),
                          QStringLiteral("loan_repayment_forbidden"));
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, t.currency);
        if (amount > r.amount - r.repaid)
            throw refusal(422, QStringLiteral("Le montant dépasse le reste à rembourser."), QStringLiteral("amount_above_remaining"));
        const SandboxOperation op = payIntoPot(c, caller, t, amount, QStringLiteral("tontine_repayment"),
                                               QStringLiteral("Remboursement tontine — %1").arg(t.name));
        const qint64 repaid = r.repaid + amount;
        c.store().exec(QStringLiteral("UPDATE tontine_requests SET repaid_units = ?, status = ? WHERE id = ?"),
                       {repaid, repaid >= r.amount ? QStringLiteral("repaid") : QStringLiteral("disbursed"), r.id});
        const QString &reference = op.reference;
        recordMovement(c, t.id, QStringLiteral("repayment"), QStringLiteral("Remboursement de prêt"), caller.user.name(),
                       amount, reference);
        addEvent(c, t.id, QStringLiteral("Remboursement"),
                 caller.user.name() + QStringLiteral(" a remboursé ") + SandboxMoney::shown(amount, t.currency) + u'.');
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("status"), QStringLiteral("completed")},
                                 {QStringLiteral("reference"), reference},
                                 {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                 {QStringLiteral("currency"), t.currency},
                                 {QStringLiteral("message"), QStringLiteral("Remboursement enregistré.")}});
    });
}

// The proof kind of a file's first bytes, as its MIME type; empty when it
// is none the service keeps.
QByteArray proofType(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("image/png");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("image/webp");
    if (bytes.startsWith("%PDF-"))
        return QByteArrayLiteral("application/pdf");
    return {};
}

constexpr qint64 maxProofBytes = 8 * 1024 * 1024;

// POST /v1/tontines/{id}/requests/{request}/attachments (multipart, part
// "attachment"): the requester or a manager adds a proof.
SandboxReply uploadAttachment(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [t, me, r] = memberRequest(c, caller, c.param(u"id"), c.param(u"request"));
    if (r.userId != caller.user.id && !managesGroup(t, me, caller.user.id))
        throw refusal(403, QStringLiteral("Seul le demandeur ou le gestionnaire ajoute un justificatif."),
                      QStringLiteral("attachment_forbidden"));
    const SandboxForm *form = c.form();
    const SandboxFormPart *file = form ? form->part("attachment") : nullptr;
    const QByteArray type = file ? proofType(file->data) : QByteArray();
    if (!file || file->data.isEmpty() || file->data.size() > maxProofBytes || type.isEmpty())
        throw refusal(400, QStringLiteral("Justificatif JPEG, PNG, WEBP ou PDF de 8 Mo au plus."),
                      QStringLiteral("invalid_attachment"));
    QString name = QString::fromUtf8(file->fileName).section(u'/', -1).section(u'\\', -1).left(120);
    if (name.isEmpty())
        name = QStringLiteral("justificatif");
    c.store().exec(QStringLiteral("INSERT INTO tontine_attachments (id, tontine_id, request_id, member_id, original_name,"
                                  " mime_type, bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), t.id, r.id, me.id, name, QString::fromLatin1(type), file->data, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Justificatif"), caller.user.name() + QStringLiteral(" a ajouté ") + name + u'.');
    return done(QStringLiteral("Justificatif ajouté."));
}

// GET /v1/tontines/{id}/requests/{request}/attachments/{attachment}: the
// bytes, to the group's active members.
SandboxReply downloadAttachment(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Tontine t = requireTontine(c, c.param(u"id"));
    activeMember(c, caller, t);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT bytes, mime_type FROM tontine_attachments WHERE id = ? AND"
                                                " request_id = ? AND tontine_id = ?"),
                                 {c.param(u"attachment"), c.param(u"request"), t.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Justificatif introuvable."), QStringLiteral("attachment_not_found"));
    return SandboxReply::document(q.value(1).toString().toLatin1(), q.value(0).toByteArray());
}

// POST /v1/tontines/{id}/bids {cycle_id?, bid_amount}: an active member of
// an auction group bids for a cycle being collected or ready (the first
// one when none is named); one active bid per member and cycle.
SandboxReply createBid(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Tontine t = requireTontine(c, c.param(u"id"));
    const Member me = activeMember(c, caller, t);
    if (t.type != u"auction" || t.status != u"active")
        throw refusal(409, QStringLiteral("Les enchères ne sont ouvertes que dans une tontine aux enchères active."),
                      QStringLiteral("bids_closed"));
    const QString wanted = c.body().value(QLatin1String("cycle_id")).toString();
    const QList<Cycle> cycles = cyclesOf(c, t.id);
    const Cycle *cycle = nullptr;
    for (const Cycle &y : cycles)
        if (!cycle && (y.status == u"collecting" || y.status == u"ready") && (wanted.isEmpty() || y.id == wanted))
            cycle = &y;
    if (!cycle)
        throw refusal(409, QStringLiteral("Aucun cycle n’est ouvert aux enchères."), QStringLiteral("no_bidding_cycle"));
    const qint64 amount = requireAmount(c.body().value(QLatin1String("bid_amount")));
    requireCurrencyStep(amount, t.currency);
    c.store().exec(QStringLiteral("DELETE FROM tontine_bids WHERE cycle_id = ? AND member_id = ? AND status = 'active'"),
                   {cycle->id, me.id});
    c.store().exec(QStringLiteral("INSERT INTO tontine_bids (id, tontine_id, cycle_id, member_id, amount_units, status,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, 'active', ?)"),
                   {newId(), t.id, cycle->id, me.id, amount, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Enchère"), caller.user.name() + QStringLiteral(" propose une enchère."));
    return done(QStringLiteral("Enchère enregistrée."));
}

// POST /v1/tontines/{id}/bids/resolve {cycle_id, bid_id}: the manager
// awards the cycle to the bidder; the cycle's other bids are closed.
SandboxReply resolveBid(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT member_id FROM tontine_bids WHERE id = ? AND cycle_id = ? AND"
                                                " tontine_id = ? AND status = 'active'"),
                                 {c.body().value(QLatin1String("bid_id")).toString(),
                                  c.body().value(QLatin1String("cycle_id")).toString(), m.tontine.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Enchère introuvable."), QStringLiteral("bid_not_found"));
    const QString winner = q.value(0).toString();
    const QString cycleId = c.body().value(QLatin1String("cycle_id")).toString();
    c.store().exec(QStringLiteral("UPDATE tontine_bids SET status = CASE WHEN id = ? THEN 'won' ELSE 'lost' END"
                                  " WHERE cycle_id = ? AND status = 'active'"),
                   {c.body().value(QLatin1String("bid_id")).toString(), cycleId});
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET member_id = ? WHERE id = ? AND status <> 'paid'"), {winner, cycleId});
    addEvent(c, m.tontine.id, QStringLiteral("Enchère attribuée"), caller.user.name() + QStringLiteral(" a attribué le cycle."));
    return done(QStringLiteral("Enchère attribuée."));
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const QString created = SandboxStore::seedTime();
    const QString insertTontine = QStringLiteral("INSERT INTO tontines (") + tontineColumns +
                                  QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '{}', ?)");
    const QString insertMember = QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status,"
                                                " position, joined_at) VALUES (?, ?, ?, ?, 'active', ?, ?)");
    const QString insertEvent =
        QStringLiteral("INSERT INTO tontine_events (tontine_id, title, message, created_at) VALUES (?, ?, ?, ?)");

    store.exec(insertTontine, {matongeId, amani.id, QStringLiteral("Likilimba Matonge"), QStringLiteral("rotating"),
                               QStringLiteral("Cotisation mensuelle des voisins de Matonge."), 25 * SandboxMoney::unitsPerWhole,
                               QStringLiteral("USD"), QStringLiteral("monthly"), 6, 6, 1, QStringLiteral("private"),
                               QStringLiteral("manager"), QStringLiteral("active"),
                               QStringLiteral("Cotisation avant le 5 du mois."), created});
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
    store.exec(insertEvent, {matongeId, QStringLiteral("Cotisation reçue"),
                             bintou.displayName() + QStringLiteral(" a cotisé ")
                                 + SandboxMoney::shown(25 * SandboxMoney::unitsPerWhole, QStringLiteral("USD")) + u'.',
                             created});
    // Six cycles in payout order, Amani first; Bintou has paid her part of
    // the first one, Amani's is owed: once she pays, the cycle is ready.
    const QString members[] = {QStringLiteral("7d1e0000-0019-4b00-8000-000000000011"),
                               QStringLiteral("7d1e0000-0019-4b00-8000-000000000012")};
    for (int n = 1; n <= 6; ++n)
        store.exec(QStringLiteral("INSERT INTO tontine_cycles (id, tontine_id, number, member_id, status) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0019-4c00-8000-00000000010") + QString::number(n), matongeId, n,
                    members[(n - 1) % 2], n == 1 ? QStringLiteral("collecting") : QStringLiteral("scheduled")});
    const QString insertContribution = QStringLiteral("INSERT INTO tontine_contributions (id, tontine_id, cycle_id, member_id,"
                                                      " status, paid_units, required_units) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const qint64 share = 25 * SandboxMoney::unitsPerWhole;
    store.exec(insertContribution, {QStringLiteral("7d1e0000-0019-4d00-8000-000000000111"), matongeId,
                                    QStringLiteral("7d1e0000-0019-4c00-8000-000000000101"), members[0],
                                    QStringLiteral("pending"), 0, share});
    store.exec(insertContribution, {QStringLiteral("7d1e0000-0019-4d00-8000-000000000112"), matongeId,
                                    QStringLiteral("7d1e0000-0019-4c00-8000-000000000101"), members[1],
                                    QStringLiteral("paid"), share, share});
    // Bintou's part is already out of her seeded balance: the group holds it.
    SandboxLedger::open(store, potOf(matongeId), QStringLiteral("USD"), share);
    store.exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                              " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {matongeId, QStringLiteral("contribution"), QStringLiteral("Cotisation du cycle 1"), bintou.displayName(),
                share, share, QString(), created});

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
    const QString lembaMembers[] = {QStringLiteral("7d1e0000-0019-4b00-8000-000000000031"),
                                    QStringLiteral("7d1e0000-0019-4b00-8000-000000000032")};
    store.exec(insertMember, {lembaMembers[0], lembaId, amani.id, QStringLiteral("owner"), 0, created});
    store.exec(insertMember, {lembaMembers[1], lembaId, bintou.id, QStringLiteral("member"), 1, created});
    store.exec(insertEvent, {lembaId, QStringLiteral("Tontine créée"),
                             amani.displayName() + QStringLiteral(" a créé le groupe."), created});
    for (int n = 1; n <= 2; ++n)
        store.exec(QStringLiteral("INSERT INTO tontine_cycles (id, tontine_id, number, member_id, status) VALUES (?, ?, ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0019-4c00-8000-00000000030") + QString::number(n), lembaId, n,
                    lembaMembers[n - 1], n == 1 ? QStringLiteral("ready") : QStringLiteral("scheduled")});
    const QString lembaNames[] = {amani.displayName(), bintou.displayName()};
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
    store.exec(QStringLiteral("INSERT INTO tontine_requests (id, tontine_id, member_id, request_type, title, reason,"
                              " amount_units, status, repayment_count, due_date, target_user, repaid_units, created_at)"
                              " VALUES (?, ?, ?, 'loan', ?, ?, ?, 'disbursed', 1, '', '', 0, ?)"),
               {QStringLiteral("7d1e0000-0019-4e00-8000-000000000301"), lembaId, lembaMembers[1],
                QStringLiteral("Pagnes pour l’étal"), QStringLiteral("Réassort avant la rentrée."), lent, created});
    store.exec(QStringLiteral("INSERT INTO tontine_cash_movements (tontine_id, kind, label, member_name, amount_units,"
                              " balance_units, reference, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {lembaId, QStringLiteral("request_payout"), QStringLiteral("Prêt interne payé"), bintou.displayName(), -lent,
                2 * share - lent, QString(), created});
    // Both parts are out of the members' seeded balances, the loan in
    // Bintou's: the group holds what is left.
    SandboxLedger::open(store, potOf(lembaId), QStringLiteral("USD"), 2 * share - lent);
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tontines");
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

} // namespace
