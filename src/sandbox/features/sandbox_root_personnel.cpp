// The registry of the platform's professional identities, for root: the
// accounts whose public user number (their staff number) lies between 1
// and 1000, page by page with a search and two filters, one identity's
// record with its assignments to partner banks (the banks feature's staff
// rows) and cabines, and its production activity per day, week, month or
// year in Kinshasa time; the proposals of a new, changed or switched-off
// assignment, held for a second root and applied when approved. Every
// route serves the root role only.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_root_partner_banks.h"
#include "sandbox_root_shared.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// Column order is a contract: personOf reads all seven values by index, and proposeAssignment
// reads 0, 2, 4 and 5. The text already holds the FROM and the join, so callers append their WHERE
// straight after it. The inner join drops a registry row whose account no longer exists in users.
const QString registryColumns = QStringLiteral(
    "r.user_number, u.id, TRIM(u.first_name || ' ' || u.last_name), u.email, u.user_type, r.status, r.slot_group"
    " FROM personnel_registry r JOIN users u ON u.id = r.user_id");

// Collects one person's assignments with two queries, bank rows first and cabine rows after. The
// result is both what root sees and what currentAssignment and requireExpected compare proposals
// with, so renaming a key or changing a value's type here also changes which proposals are
// accepted.
QJsonArray assignmentsOf(SandboxStore &store, const QString &userId)
{
    QJsonArray list;
    // The branch is a LEFT JOIN so that a staff row without a branch stays in the list. The bank
    // is an inner join, so a staff row whose bank_id has no partner row is left out.
    QSqlQuery bank = store.exec(
        QStringLiteral("SELECT s.bank_id, p.name, s.branch_id, b.branch_name, s.desk_type, s.role, s.is_active"
                       " FROM banks_staff s JOIN banks_partners p ON p.bank_id = s.bank_id"
                       " LEFT JOIN banks_branches b ON b.branch_id = s.branch_id WHERE s.user_id = ? ORDER BY s.created_at"),
        {userId});
    while (bank.next()) {
        // The flag is given twice, as a word in status and as a boolean in is_active; proposals
        // use the boolean.
        const bool active = bank.value(6).toInt() != 0;
        list.append(QJsonObject{{QStringLiteral("scope"), QStringLiteral("bank")},
                                {QStringLiteral("entity_id"), bank.value(0).toString()},
                                {QStringLiteral("entity_name"), bank.value(1).toString()},
                                {QStringLiteral("branch_id"), bank.value(2).isNull() ? QJsonValue() : QJsonValue(bank.value(2).toString())},
                                {QStringLiteral("branch_name"), bank.value(3).toString()},
                                {QStringLiteral("desk_type"), bank.value(4).toString()},
                                {QStringLiteral("role"), bank.value(5).toString()},
                                {QStringLiteral("status"), active ? QStringLiteral("active") : QStringLiteral("inactive")},
                                {QStringLiteral("is_active"), active}});
    }
    // Cabine rows carry no branch_id, branch_name or desk_type key at all. When a proposal expects
    // null for one of these, requireExpected treats the absent key as null and the comparison
    // holds.
    QSqlQuery cabine = store.exec(QStringLiteral("SELECT entity_id, entity_name, role, is_active FROM personnel_cabine_assignments"
                                                 " WHERE user_id = ? ORDER BY position"),
                                  {userId});
    while (cabine.next()) {
        const bool active = cabine.value(3).toInt() != 0;
        list.append(QJsonObject{{QStringLiteral("scope"), QStringLiteral("cabine")},
                                {QStringLiteral("entity_id"), cabine.value(0).toString()},
                                {QStringLiteral("entity_name"), cabine.value(1).toString()},
                                {QStringLiteral("role"), cabine.value(2).toString()},
                                {QStringLiteral("status"), active ? QStringLiteral("active") : QStringLiteral("inactive")},
                                {QStringLiteral("is_active"), active}});
    }
    return list;
}

// The query must already stand on a row selected with registryColumns. Each call runs the two
// queries of assignmentsOf, so a page of 20 people costs 40 more queries while the page's own
// query is still being read.
QJsonObject personOf(SandboxStore &store, const QSqlQuery &q)
{
    return QJsonObject{{QStringLiteral("user_number"), q.value(0).toLongLong()},
                       {QStringLiteral("user_id"), q.value(1).toString()},
                       {QStringLiteral("display_name"), q.value(2).toString()},
                       {QStringLiteral("email"), q.value(3).toString()},
                       {QStringLiteral("user_type"), q.value(4).toString()},
                       {QStringLiteral("status"), q.value(5).toString()},
                       {QStringLiteral("slot_group"), q.value(6).toString()},
                       {QStringLiteral("assignments"), assignmentsOf(store, q.value(1).toString())}};
}

// GET /v1/root/personnel?offset=&limit=&search=&role=&status=
SandboxReply personnelPage(SandboxContext &c)
{
    // The role is tested before any parameter is read. The result is dropped here because this
    // route has no use for the caller's identity, unlike proposeAssignment, which records it.
    SandboxRoot::requireRoot(c);
    const auto [offset, limit] = SandboxAdminAccess::pagination(c);
    // The condition that is true for every row lets each filter below append its own " AND ..."
    // whether or not another filter came before it.
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantList bound;
    const QString search = c.query(QStringLiteral("search")).trimmed();
    // The staff number must match in full while name and email match on a part: "7" finds number 7
    // but not 17, and also finds an email containing a 7. The parentheses keep the ORs from
    // escaping the role and status filters added after them.
    if (!search.isEmpty()) {
        where += QStringLiteral(" AND (CAST(r.user_number AS TEXT) = ? OR LOWER(u.first_name || ' ' || u.last_name) LIKE ?"
                                " OR LOWER(u.email) LIKE ?)");
        const QString like = u'%' + search.toLower() + u'%';
        // Values are bound in the order of their placeholders, so each filter must append to the
        // SQL and to this list together.
        bound << search << like << like;
    }
    // Here role is the account's user_type, not the function held in a bank or cabine that the
    // assignments call role.
    if (const QString role = c.query(QStringLiteral("role")); !role.isEmpty()) {
        where += QStringLiteral(" AND u.user_type = ?");
        bound << role;
    }
    if (const QString status = c.query(QStringLiteral("status")); !status.isEmpty()) {
        where += QStringLiteral(" AND r.status = ?");
        bound << status;
    }
    // Counts with the same filters but without the page limits, so a client can work out the
    // number of pages. The join is needed even for a count because the search and role filters
    // read columns of users.
    const qint64 total = c.store()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM personnel_registry r JOIN users u ON u.id = r.user_id")
                                         + where,
                                     bound)
                             .toLongLong();
    // Works on a copy of the filter values so that limit and offset come last. The limit goes
    // first, following LIMIT ? OFFSET ?, although pagination hands the two back the other way
    // round.
    QVariantList paged = bound;
    paged << limit << offset;
    // user_number is the primary key, so the order has no ties and a row cannot drift between two
    // pages of an unchanged registry.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + registryColumns + where
                                     + QStringLiteral(" ORDER BY r.user_number LIMIT ? OFFSET ?"),
                                 paged);
    QJsonArray staff;
    while (q.next())
        staff.append(personOf(c.store(), q));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("staff"), staff}, {QStringLiteral("total"), total}});
}

// GET /v1/root/personnel/{person}
SandboxReply personnelPerson(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    // The person is found by account id here, which is unique in the registry, so one row at most
    // comes back; the activity route takes the staff number instead.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + registryColumns + QStringLiteral(" WHERE r.user_id = ?"),
                                 {c.param(u"person")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Identité du personnel introuvable."), QStringLiteral("personnel_not_found"));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("person"), personOf(c.store(), q)}});
}

// GET /v1/root/personnel/{n}/activity?period=&date=
SandboxReply personnelActivity(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    bool ok = false;
    // Text that is not a number gives 0 with ok false. The lookup still runs with that 0, and the
    // test on ok below refuses the request whatever it found.
    const int number = c.param(u"n").toInt(&ok);
    const QVariant found = c.store().scalar(QStringLiteral("SELECT user_id FROM personnel_registry WHERE user_number = ?"),
                                             {number});
    // A malformed number and an unknown one get the same 404.
    if (!ok || found.isNull())
        throw refusal(404, QStringLiteral("Identité du personnel introuvable."), QStringLiteral("personnel_not_found"));
    const QString userId = found.toString();
    const QString period = c.query(QStringLiteral("period"));
    // There is no default period: a missing one arrives empty and is refused like an unknown word.
    if (period != u"day" && period != u"week" && period != u"month" && period != u"year")
        throw refusal(400, QStringLiteral("Période inconnue."), QStringLiteral("invalid_period"));
    // Business days are Kinshasa's (UTC+1, no summer time).
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    // Without a date the period is the one holding the current Kinshasa day. At 23:30 UTC on 4
    // March that day is already 5 March.
    QDate day = today;
    if (const QString text = c.query(QStringLiteral("date")); !text.isEmpty()) {
        day = QDate::fromString(text, Qt::ISODate);
        // Today is accepted and later days are refused. The end of a week, month or year may still
        // lie in the future, in which case the figures cover what has happened so far.
        if (!day.isValid() || day > today)
            throw refusal(400, QStringLiteral("Date invalide."), QStringLiteral("invalid_date"));
    }
    // The range is half open: start belongs to it and end does not. These two values serve the
    // "day" period as they are, and the branches below widen them for the others.
    QDate start = day;
    QDate end = day.addDays(1);
    if (period == u"week") {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so this steps back to Monday. A
        // Wednesday moves by 1 - 3 = -2 days and a Sunday by -6, staying in the week that it
        // closes.
        start = day.addDays(1 - day.dayOfWeek());
        end = start.addDays(7);
    } else if (period == u"month") {
        // Starting from the first of the month keeps addMonths from shortening the date: from 1
        // January it gives 1 February, and from 1 December the next 1 January.
        start = QDate(day.year(), day.month(), 1);
        end = start.addMonths(1);
    } else if (period == u"year") {
        start = QDate(day.year(), 1, 1);
        end = start.addYears(1);
    }
    // Turns a Kinshasa midnight into UTC by reading the date as UTC midnight and taking an hour
    // off: 5 March becomes 4 March 23:00 UTC. The SQL compares the result with created_at, so it
    // must have the same text form as the stored times.
    const auto utcOf = [](const QDate &date) {
        return SandboxStore::isoTime(QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(-3600));
    };
    // Counts completed operations the person is the source of, one row per currency. Since the end
    // bound is strict, an operation made exactly at midnight falls in the period that starts there
    // and is not counted twice.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, COUNT(*), SUM(amount_units) FROM operations"
                                                " WHERE source_user_id = ? AND status = 'completed' AND created_at >= ?"
                                                " AND created_at < ? GROUP BY currency ORDER BY currency"),
                                 {userId, utcOf(start), utcOf(end)});
    qint64 count = 0;
    QJsonArray amounts;
    while (q.next()) {
        // The count adds up across currencies while the amounts stay apart, as sums in different
        // currencies have no common total. Three operations in one currency and two in another
        // give a count of 5 and two amounts.
        count += q.value(1).toLongLong();
        amounts.append(QJsonObject{{QStringLiteral("currency"), q.value(0).toString()},
                                   {QStringLiteral("amount"), SandboxMoney::text(q.value(2).toLongLong())}});
    }
    const QString role = c.store().scalar(QStringLiteral("SELECT user_type FROM users WHERE id = ?"), {userId}).toString();
    // Decides whether the desk metric applies. This list is wider than scopeOfRole: "agency"
    // counts as a desk role here but has no assignment scope there.
    const bool desk = role == u"bank_staff" || role == u"bank_admin" || role == u"agency" || role == u"agency_admin";
    // For desk roles the second metric carries the same count and amounts as the first. For other
    // roles it is marked not_applicable with a null count, which a reader can tell apart from a
    // desk with zero operations.
    QJsonArray metrics{
        QJsonObject{{QStringLiteral("label"), QStringLiteral("Opérations émises")},
                    {QStringLiteral("availability"), QStringLiteral("available")},
                    {QStringLiteral("count"), count},
                    {QStringLiteral("amounts_by_currency"), amounts}},
        QJsonObject{{QStringLiteral("label"), QStringLiteral("Opérations de guichet")},
                    {QStringLiteral("availability"), desk ? QStringLiteral("available") : QStringLiteral("not_applicable")},
                    {QStringLiteral("count"), desk ? QJsonValue(count) : QJsonValue()},
                    {QStringLiteral("amounts_by_currency"), desk ? amounts : QJsonArray()}},
    };
    // The dates returned are the Kinshasa days, not the UTC bounds used in the query. For the day
    // 5 March they read 5 March and 6 March, the second being outside the period.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("user_number"), number},
                             {QStringLiteral("period"), period},
                             {QStringLiteral("timezone"), QStringLiteral("Africa/Kinshasa")},
                             {QStringLiteral("start_date"), start.toString(Qt::ISODate)},
                             {QStringLiteral("end_date_exclusive"), end.toString(Qt::ISODate)},
                             {QStringLiteral("metrics"), metrics}});
}

// ---- assignment proposals ----------------------------------------------

const QString assignmentAction = QStringLiteral("personnel_assignment_change");

// Says which kind of structure an account type can be assigned to. Any other type gets an empty
// string, which equals neither "bank" nor "cabine", so an active assignment for it is refused in
// proposeAssignment.
QString scopeOfRole(const QString &userType)
{
    if (userType == u"bank_admin" || userType == u"bank_staff")
        return QStringLiteral("bank");
    if (userType == u"agency_admin")
        return QStringLiteral("cabine");
    return {};
}

// Functions an account type may hold while its assignment is active. Keep it in step with
// scopeOfRole: a type given a scope there but no function here would pass the scope test and then
// fail each proposal that leaves it active with invalid_role.
QStringList rolesOf(const QString &userType)
{
    if (userType == u"bank_admin")
        return {QStringLiteral("manager"), QStringLiteral("supervisor")};
    if (userType == u"bank_staff")
        return {QStringLiteral("teller")};
    if (userType == u"agency_admin")
        return {QStringLiteral("cashier"), QStringLiteral("operator")};
    return {};
}

// The assignment as it stands now, as the record shows it: an empty
// object when the identity holds none in that structure.
QJsonObject currentAssignment(SandboxStore &store, const QString &scope, const QString &userId, const QString &entityId)
{
    // Searches the same rows the record shows, so the comparison uses the values and types root
    // has read. Both scope and id must match, and inactive assignments are found too: an empty
    // result means no row, not a switched-off one.
    for (const QJsonValue &row : assignmentsOf(store, userId)) {
        const QJsonObject a = row.toObject();
        if (a.value(QLatin1String("scope")).toString() == scope && a.value(QLatin1String("entity_id")).toString() == entityId)
            return a;
    }
    return {};
}

// Every expected value must be the current one, or the proposal was made
// on a record read before another change.
void requireExpected(const QJsonObject &current, const QJsonObject &expected)
{
    // Walks the expected keys alone, so a field the proposer did not mention may have changed
    // without blocking. For a person with no assignment in a bank, the expected values that pass
    // are is_active false and null for role, branch_id and desk_type.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        QJsonValue now = current.value(it.key());
        // A missing assignment counts as switched off, so a proposal to create one expects false
        // here rather than null.
        if (it.key() == u"is_active")
            now = current.value(QLatin1String("is_active")).toBool(false);
        // Absent fields and empty texts both compare as null, so an empty desk_type is matched by
        // null. An empty role is the exception and stays an empty text; a role that is absent
        // altogether still becomes null.
        if (now.isUndefined() || (now.isString() && now.toString().isEmpty() && it.key() != u"role"))
            now = QJsonValue::Null;
        if (now != it.value())
            throw refusal(409, QStringLiteral("L’affectation a changé depuis la lecture de la fiche. Relisez-la."),
                          QStringLiteral("assignment_changed"));
    }
}

// POST /v1/root/personnel/{person}/assignment-proposals
SandboxReply proposeAssignment(SandboxContext &c)
{
    // The caller is kept because the approval records who asked.
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString userId = c.param(u"person");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + registryColumns + QStringLiteral(" WHERE r.user_id = ?"), {userId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Identité du personnel introuvable."), QStringLiteral("personnel_not_found"));
    const int number = q.value(0).toInt();
    const QString name = q.value(2).toString();
    const QString userType = q.value(4).toString();
    const bool identityActive = q.value(5).toString() == u"active";
    const QJsonObject &body = c.body();
    const QString scope = body.value(QLatin1String("scope")).toString();
    const QString entityId = body.value(QLatin1String("entity_id")).toString().trimmed();
    const QJsonObject changes = body.value(QLatin1String("changes")).toObject();
    const QJsonObject expected = body.value(QLatin1String("expected")).toObject();
    // Missing or wrongly typed fields turn into empty values when read, so this one test covers
    // absent, malformed and empty input. An empty set of changes is refused, as there would be
    // nothing to approve.
    if ((scope != u"bank" && scope != u"cabine") || entityId.isEmpty() || changes.isEmpty())
        throw refusal(400, QStringLiteral("Proposition d’affectation incomplète."), QStringLiteral("invalid_proposal"));
    static const QStringList known{QStringLiteral("is_active"), QStringLiteral("role"), QStringLiteral("branch_id"),
                                   QStringLiteral("desk_type")};
    // Each changed field needs its expected value, otherwise a change made in the meantime would
    // be overwritten unnoticed. Expected may hold more keys than changes, and those are compared
    // as well.
    for (auto it = changes.begin(); it != changes.end(); ++it)
        if (!known.contains(it.key()) || !expected.contains(it.key()))
            throw refusal(400, QStringLiteral("Proposition d’affectation incomplète."), QStringLiteral("invalid_proposal"));
    // Compared before the other rules, so a proposal based on a stale record gets the 409 about
    // rereading rather than an error about its content.
    const QJsonObject current = currentAssignment(c.store(), scope, userId, entityId);
    requireExpected(current, expected);
    // What the assignment will be once applied.
    QJsonObject after = current;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        after.insert(it.key(), it.value());
    // Anything but a JSON true counts as inactive, including a field that is absent because no
    // assignment exists and none was asked for.
    const bool willBeActive = after.value(QLatin1String("is_active")).toBool(false);
    // For a cabine this name is kept; for a bank it is replaced below by the name in the partner
    // register, which also serves when there is no assignment yet.
    QString entityName = current.value(QLatin1String("entity_name")).toString();
    // These rules hold for the resulting state, not just for the changed fields. Switching off
    // skips them, so an assignment can still be ended when the identity is inactive or its account
    // type has changed.
    if (willBeActive) {
        if (!identityActive || scopeOfRole(userType) != scope)
            throw refusal(409, QStringLiteral("Cette identité ne peut pas recevoir cette affectation."),
                          QStringLiteral("assignment_not_allowed"));
        // The role may come from the current row instead of the changes. The seeded "owner", for
        // instance, is in none of the lists of rolesOf, so a row holding it cannot stay active
        // unless the proposal replaces the role.
        if (!rolesOf(userType).contains(after.value(QLatin1String("role")).toString()))
            throw refusal(400, QStringLiteral("Fonction non autorisée pour ce rôle."), QStringLiteral("invalid_role"));
    }
    if (scope == u"bank") {
        QSqlQuery b = c.store().exec(QStringLiteral("SELECT name, certification_status, subscription_status FROM banks_partners"
                                                    " WHERE bank_id = ?"),
                                     {entityId});
        if (!b.next())
            throw refusal(404, QStringLiteral("Banque partenaire introuvable."), QStringLiteral("bank_not_found"));
        entityName = b.value(0).toString();
        // Asked of new assignments only. Someone who already has a row at the bank, even an
        // inactive one, can be changed or switched on again after the bank lost its certification
        // or subscription.
        if (willBeActive && current.isEmpty() && (b.value(1).toString() != u"certified" || b.value(2).toString() != u"active"))
            throw refusal(409, QStringLiteral("Cette banque n’accepte pas de nouvelle affectation."), QStringLiteral("bank_not_open"));
        const QJsonValue branch = after.value(QLatin1String("branch_id"));
        // A null or absent branch is allowed and means no branch. A text must name a branch of
        // this very bank; the second condition stops a branch of another bank from being attached,
        // and an empty text is looked up like any other.
        if (willBeActive && branch.isString()
            && c.store()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM banks_branches WHERE branch_id = ? AND bank_id = ?"),
                           {branch.toString(), entityId})
                       .toInt()
                   == 0)
            throw refusal(400, QStringLiteral("Agence inconnue pour cette banque."), QStringLiteral("invalid_branch"));
        static const QStringList desks{QStringLiteral("zorvane_external"), QStringLiteral("bank_internal"), QStringLiteral("both")};
        // The desk type is required for an active bank assignment, so a new one that leaves it out
        // is refused.
        if (willBeActive && !desks.contains(after.value(QLatin1String("desk_type")).toString()))
            throw refusal(400, QStringLiteral("Type de guichet inconnu."), QStringLiteral("invalid_desk_type"));
    } else if (current.isEmpty()) {
        // Cabine assignments can be changed but not created through a proposal, which agrees with
        // applyAssignment: its cabine path is an UPDATE and has no INSERT.
        throw refusal(404, QStringLiteral("Cabine introuvable."), QStringLiteral("cabine_not_found"));
    }
    SandboxRootApprovals::Proposal approval;
    // This key ties the proposal to applyAssignment through assignmentApplier; both use the same
    // constant.
    approval.actionKey = assignmentAction;
    approval.title = QStringLiteral("Affectation du personnel n° %1").arg(number);
    approval.subtitle = (name.isEmpty() ? QStringLiteral("Identité n°%1").arg(number) : name) + QStringLiteral(" · ") + entityName;
    approval.requestedBy = caller.user.id;
    approval.entityType = QStringLiteral("personnel");
    // The entity of the approval is the person. The bank or cabine travels in the payload under
    // its own entity_id.
    approval.entityId = userId;
    approval.route = QStringLiteral("/root/personnel/%1/%2").arg(number).arg(userId);
    // Keeps the changes and the expected values rather than the resulting record, so
    // applyAssignment can compare again and merge into the row as it is by then. It reads scope,
    // entity_id, changes and expected; entity_name and reason play no part in the write.
    QJsonObject payload{{"format", "zorvane.personnel-assignment.v1"}, {"scope", scope}, {"entity_id", entityId},
                        {"entity_name", entityName}, {"changes", changes}, {"expected", expected}};
    if (const QString reason = body.value(QLatin1String("reason")).toString().trimmed(); !reason.isEmpty())
        payload.insert("reason", reason);
    approval.payload = payload;
    // No assignment row has been written up to this point or is written after it; the change waits
    // in the approval.
    const QString id = SandboxRootApprovals::propose(c.store(), approval);
    c.console(QStringLiteral("Affectation du personnel n° %1 : proposition en attente d’un autre root.").arg(number));
    SandboxReply reply = SandboxReply::ok({{"success", true}, {"requires_second_approval", true}, {"approval_id", id},
                                           {"approval_status", "pending"}});
    // 202 tells the client that the request is accepted but not yet carried out, unlike the plain
    // success of the reading routes.
    reply.status = 202;
    return reply;
}

// A second root approved an assignment change: written to the banks'
// staff rows or to the cabine assignments, when nothing moved since.
void applyAssignment(SandboxContext &c, const QString &, const QString &userId, const QJsonObject &payload)
{
    const QString scope = payload.value(QLatin1String("scope")).toString();
    const QString entityId = payload.value(QLatin1String("entity_id")).toString();
    const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
    // The record is read afresh, since it may have changed while the proposal was waiting.
    const QJsonObject current = currentAssignment(c.store(), scope, userId, entityId);
    // Throws before any write, so a proposal overtaken by another change leaves the rows as they
    // are.
    requireExpected(current, payload.value(QLatin1String("expected")).toObject());
    // Starting from the current row carries the untouched fields along. The updates below write
    // all their columns, so changing just is_active must still supply the existing role, desk type
    // and branch.
    QJsonObject after = current;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        after.insert(it.key(), it.value());
    const int active = after.value(QLatin1String("is_active")).toBool(false) ? 1 : 0;
    const QString role = after.value(QLatin1String("role")).toString();
    if (scope == u"cabine") {
        c.store().exec(QStringLiteral("UPDATE personnel_cabine_assignments SET role = ?, is_active = ? WHERE user_id = ?"
                                      " AND entity_id = ?"),
                       {role, active, userId, entityId});
        return;
    }
    // No branch becomes an SQL NULL rather than an empty text. assignmentsOf then reports it as
    // JSON null, which is the value the next proposal has to expect.
    const QJsonValue branchValue = after.value(QLatin1String("branch_id"));
    const QVariant branch = branchValue.isString() ? QVariant(branchValue.toString()) : QVariant();
    const QString desk = after.value(QLatin1String("desk_type")).toString();
    // A switched-off row is also a current one, so switching a person back on reuses it and keeps
    // its staff_id and created_at instead of adding a second row for the same bank.
    if (!current.isEmpty()) {
        c.store().exec(QStringLiteral("UPDATE banks_staff SET role = ?, desk_type = ?, branch_id = ?, is_active = ?"
                                      " WHERE user_id = ? AND bank_id = ?"),
                       {role, desk, branch, active, userId, entityId});
        return;
    }
    // banks_staff holds its own copy of the name, email and phone, taken from the account when the
    // assignment is approved, not when it was proposed.
    QSqlQuery u = c.store().exec(QStringLiteral("SELECT first_name, last_name, email, phone FROM users WHERE id = ?"), {userId});
    u.next();
    c.store().exec(QStringLiteral("INSERT INTO banks_staff (staff_id, bank_id, user_id, first_name, last_name, email, phone,"
                                  " role, desk_type, branch_id, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), entityId, userId, u.value(0).toString(), u.value(1).toString(), u.value(2).toString(),
                    u.value(3).toString(), role, desk, branch, active, SandboxStore::now()});
}

// Declared for the effect of its construction at program start. It must stay below
// assignmentAction, because objects at this level are built in the order they appear and this one
// reads that string.
const SandboxApprovalApplier assignmentApplier{assignmentAction, applyAssignment};

// GET /v1/root/partner-banks/{bank}/branches: the branches the assignment
// editor offers, with their addresses and whether they are active.
SandboxReply bankBranches(SandboxContext &c)
{
    // The whole request is handed to the partner banks feature, so both answer with the same list
    // of branches.
    return SandboxRootPartnerBanks::branches(c);
}

// The lambda is called on the spot, so the feature is filled in and handed to the registration
// while the program's static objects are being built.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_personnel");
    // The two uniqueness rules make staff number and account a one-to-one pair, which lets the
    // routes look a person up by either. The cabine table has no such rule, and position sets the
    // display order.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_registry (user_number INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE,"
                       " status TEXT NOT NULL, slot_group TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_cabine_assignments (user_id TEXT NOT NULL, position INTEGER NOT NULL,"
                       " entity_id TEXT NOT NULL, entity_name TEXT NOT NULL, role TEXT NOT NULL, is_active INTEGER NOT NULL)"),
    };
    // The demo world's professional identities. Staff number 7 is the one
    // whose salaries the payroll feature keeps.
    feature.seed = [](SandboxStore &store) {
        // Account ids come from the demo users and the approvals feature, so these registry rows
        // join to the same accounts those features use.
        const std::tuple<int, QString, const char *> staff[] = {
            {1, SandboxStore::demoUser(u"root").id, "root"},
            {2, SandboxRootApprovals::secondRootId, "root"},
            {7, SandboxStore::demoUser(u"admin").id, "administrator"},
            {301, SandboxStore::demoUser(u"banque").id, "bank_teller"},
            {401, SandboxStore::demoUser(u"agence").id, "cabine_operator"},
            {402, SandboxStore::demoUser(u"cabine").id, "cabine_operator"},
        };
        // A staff number or account already in the registry is skipped, so existing rows are kept
        // rather than overwritten.
        for (const auto &[number, userId, group] : staff)
            store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_registry (user_number, user_id, status, slot_group)"
                                      " VALUES (?, ?, 'active', ?)"),
                       {number, userId, QString::fromLatin1(group)});
        store.exec(QStringLiteral("INSERT INTO personnel_cabine_assignments (user_id, position, entity_id, entity_name, role,"
                                  " is_active) VALUES (?, 0, 'c4b10000-0001-4a00-8000-0000000000c1', 'Cabine Matonge', 'owner', 1)"),
                   {SandboxStore::demoUser(u"agence").id});
    };
    // The names in braces must match those the handlers pass to c.param. {person} is an account id
    // while {n} is a staff number, so the two are not interchangeable.
    feature.routes = {
        {"GET", "/v1/root/personnel", personnelPage},
        {"GET", "/v1/root/personnel/{person}", personnelPerson},
        {"GET", "/v1/root/personnel/{n}/activity", personnelActivity},
        {"POST", "/v1/root/personnel/{person}/assignment-proposals", proposeAssignment},
        {"GET", "/v1/root/partner-banks/{bank}/branches", bankBranches},
    };
    return feature;
}()};

} // namespace
