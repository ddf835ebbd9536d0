// Root's oversight of the admin space: which capability each operator role
// holds (root's switches change what GET /v1/admin/permissions answers the
// admins at once). Every route serves the root role only.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_root_shared.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// GET /v1/root/admin-permissions
SandboxReply rootPermissionMatrix(SandboxContext &c)
{
    // The returned caller is not used here, so the call stands for its check alone and has to come
    // before the first read.
    SandboxRoot::requireRoot(c);
    // Both values are filled in one loop, so each name in `roles` has its entry in `matrix`. The
    // array is also what carries the order of the roles, because a QJsonObject sorts its keys by
    // name.
    QJsonArray roles;
    QJsonObject matrix;
    for (const QString &role : SandboxAdminAccess::adminRoles()) {
        roles.append(role);
        matrix.insert(role, SandboxAdminAccess::adminGrants(c.store(), role));
    }
    QJsonArray capabilities;
    for (const QString &key : SandboxAdminAccess::adminCapabilities())
        capabilities.append(key);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("roles"), roles},
                             {QStringLiteral("capabilities"), capabilities},
                             {QStringLiteral("matrix"), matrix}});
}

// PUT /v1/root/admin-permissions {role_name, capability_key, is_enabled}
SandboxReply saveRootPermission(SandboxContext &c)
{
    // The caller is kept, unlike in the three GET handlers, because the saved row names who
    // changed the switch.
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString role = c.body().value(QLatin1String("role_name")).toString();
    const QString capability = c.body().value(QLatin1String("capability_key")).toString();
    // Kept as a raw QJsonValue so that the type can be tested below. Calling toBool() at once
    // would turn a missing value, or the text "true", into false and switch the capability off
    // without a word.
    const QJsonValue enabled = c.body().value(QLatin1String("is_enabled"));
    // A missing or non-text field reads as an empty string and goes through the same test as an
    // unknown name. Both names are checked against the lists that build the matrix before anything
    // is written, so a saved row belongs to a cell the matrix can show.
    if (!SandboxAdminAccess::adminRoles().contains(role))
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    if (!SandboxAdminAccess::adminCapabilities().contains(capability))
        throw refusal(400, QStringLiteral("Fonction inconnue."), QStringLiteral("invalid_capability"));
    if (!enabled.isBool())
        throw refusal(400, QStringLiteral("La valeur doit être vraie ou fausse."), QStringLiteral("invalid_value"));
    // One row is kept per role and capability: the first save inserts it, a later one overwrites
    // the value, the author and the time, so earlier settings are not kept. `excluded` is the row
    // the INSERT tried to add. The conflict clause needs a unique key on exactly these two
    // columns.
    c.store().exec(QStringLiteral("INSERT INTO admin_permission_grants (role_name, capability_key, is_enabled, updated_by,"
                                  " updated_at) VALUES (?, ?, ?, ?, ?) ON CONFLICT (role_name, capability_key) DO UPDATE"
                                  " SET is_enabled = excluded.is_enabled, updated_by = excluded.updated_by,"
                                  " updated_at = excluded.updated_at"),
                   {role, capability, enabled.toBool() ? 1 : 0, caller.user.id,
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc())});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("role_name"), role},
                             {QStringLiteral("capability_key"), capability},
                             {QStringLiteral("is_enabled"), enabled.toBool()}});
}

// GET /v1/root/audit?limit=&risk=: root's journal, from the changes held
// for a second root and their decisions, newest first, and root's reversals.
SandboxReply rootAudit(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    // An empty filter lets each level through. A level that is not known is not refused: it
    // matches nothing below and the answer is an empty list.
    const QString risk = c.query(QStringLiteral("risk"));
    // The limit is forced into 1 to 100: 250 becomes 100, and text that is not a number reads as 0
    // and becomes 1.
    const int limit = qBound(1, c.query(QStringLiteral("limit")).toInt(), 100);
    // The query has no LIMIT because the risk level is worked out in the loop: a limit in SQL
    // would also count the rows that the filter then drops. The LEFT JOIN keeps a change whose
    // proposer is not found in `users`, with an empty email.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT a.action_key, a.status, a.requested_at, u.email, a.entity_type, a.entity_id, a.decided_at,"
                       " a.title FROM root_sensitive_approvals a LEFT JOIN users u ON u.id = a.requested_by"
                       " ORDER BY a.requested_at DESC"));
    QJsonArray events;
    while (q.next() && events.size() < limit) {
        const QString status = q.value(1).toString();
        // A change still waiting is what root must look at first.
        const QString level = status == u"pending" ? QStringLiteral("high")
            : status == u"approved"                ? QStringLiteral("medium")
                                                   : QStringLiteral("low");
        // A skipped row adds nothing to `events`, so it does not use up the limit: with
        // risk=medium and limit=5, the loop reads on until it has five approved changes or no row
        // is left.
        if (!risk.isEmpty() && risk != level)
            continue;
        // The event type joins the action key and the status, so one change is reported under
        // another type once it is decided. The time follows the same split: a pending row has no
        // decision yet and shows when it was requested, the others show when they were decided.
        events.append(QJsonObject{{QStringLiteral("event_type"), q.value(0).toString() + u'_' + status},
                                  {QStringLiteral("created_at"), status == u"pending" ? q.value(2).toString() : q.value(6).toString()},
                                  {QStringLiteral("risk_level"), level},
                                  {QStringLiteral("actor_email"), q.value(3).toString()},
                                  {QStringLiteral("entity_type"), q.value(4).toString()},
                                  {QStringLiteral("entity_id"), q.value(5).toString()},
                                  // What the change is about, as the approval names it.
                                  {QStringLiteral("entity_label"), q.value(7).toString()}});
    }
    // The reversals root made: money given back, the first thing to look at.
    if (risk.isEmpty() || risk == u"critical") {
        // The reversals fill the places the approvals left: with a limit of 10 and 7 approvals, 3
        // reversals at most. With risk=critical the loop above has added nothing, so the whole
        // limit is theirs.
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT r.operation_id, r.created_at, u.email, o.reference FROM root_reversals r"
                                                    " LEFT JOIN users u ON u.id = r.actor_id"
                                                    " LEFT JOIN operations o ON o.id = r.operation_id ORDER BY r.created_at DESC"));
        while (r.next() && events.size() < limit)
            events.append(QJsonObject{{QStringLiteral("event_type"), QStringLiteral("operation_reversal")},
                                      {QStringLiteral("created_at"), r.value(1).toString()},
                                      {QStringLiteral("risk_level"), QStringLiteral("critical")},
                                      {QStringLiteral("actor_email"), r.value(2).toString()},
                                      {QStringLiteral("entity_type"), QStringLiteral("operation")},
                                      {QStringLiteral("entity_id"), r.value(0).toString()},
                                      {QStringLiteral("entity_reference"), r.value(3).toString()}});
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("events"), events}});
}

// GET /v1/root/risk: the large completed operations of the last 30 days.
SandboxReply rootRisk(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    // The bound is a text, compared with `created_at` as stored, so both must keep the same time
    // format for the comparison to follow the calendar.
    const QString since = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-30));
    // Each with the person it belongs to: its sender, else its recipient
    // (a deposit from outside has no sender): his id, name and account
    // number.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, o.kind, o.status, o.amount_units, o.currency, o.created_at, u.id,"
                       " u.first_name || ' ' || u.last_name, u.account_number, o.reference FROM operations o"
                       " LEFT JOIN users u ON u.id = COALESCE(o.source_user_id, o.recipient_user_id)"
                       " WHERE o.status = 'completed' AND o.created_at >= ? AND o.amount_units >= ?"
                       " ORDER BY o.amount_units DESC LIMIT 50"),
        {since, *SandboxMoney::parseText(QStringLiteral("500"))});
    // The rows arrive with the largest amount first and 50 at most, and the array keeps that
    // order.
    QJsonArray transactions;
    while (q.next()) {
        // The amount is stored as whole units and leaves as decimal text, without passing through
        // a floating-point number. The risk level is the same for each row, because the query has
        // already made the selection.
        QJsonObject operation{{QStringLiteral("operation_id"), q.value(0).toString()},
                              {QStringLiteral("reference"), q.value(9).toString()},
                              {QStringLiteral("operation_type"), q.value(1).toString()},
                              {QStringLiteral("status"), q.value(2).toString()},
                              {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                              {QStringLiteral("currency"), q.value(4).toString()},
                              {QStringLiteral("created_at"), q.value(5).toString()},
                              {QStringLiteral("risk_level"), QStringLiteral("medium")}};
        // Column 6 is the id from the joined `users` row, null when neither party was found there.
        // The three user fields are then left out rather than sent empty.
        if (!q.value(6).isNull()) {
            operation.insert(QStringLiteral("user_id"), q.value(6).toString());
            operation.insert(QStringLiteral("user_name"), q.value(7).toString());
            operation.insert(QStringLiteral("user_account_number"), q.value(8).toString());
        }
        transactions.append(operation);
    }
    // `users` is an empty list in each answer; the result is in `transactions`.
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("users"), QJsonArray()},
                             {QStringLiteral("transactions"), transactions}});
}

// The lambda runs while the static objects are initialised, so defining this object is enough to
// register the routes. The unnamed namespace lets other feature files use the same name for
// theirs.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_audit");
    // The feature sets neither schema nor seed: the tables read above, and
    // `admin_permission_grants` that the PUT writes, must be created elsewhere before a request
    // comes in.
    feature.routes = {
        {"GET", "/v1/root/admin-permissions", rootPermissionMatrix},
        {"PUT", "/v1/root/admin-permissions", saveRootPermission},
        {"GET", "/v1/root/audit", rootAudit},
        {"GET", "/v1/root/risk", rootRisk},
    };
    return feature;
}()};

} // namespace
