// The validation center of the root workspace: what waits for a root's
// decision, grouped by kind (identity checks, agencies and cash points,
// mobile-money requests, and a link to the four-eyes approvals), and its
// history of approved and rejected requests. A root approves or rejects one
// request once; a rejection needs its reason; a mobile-money request is
// only rejected. Every decision joins the decision history.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// One section of the center. All three fields are plain C strings, and an empty route means the
// section has no page of its own, so the reply leaves its route out.
struct Group {
    const char *key;
    const char *label;
    const char *route;
};

// The groups in the order the center shows them; the target types a group
// holds (the client derives them from the group key and the record).
const Group groups[] = {
    {"kyc", "Vérifications d’identité", "/root/users"},
    {"agencies", "Agences et cabines", "/root/agencies-pending"},
    {"mobile_money", "Demandes Mobile Money", ""},
};

// Maps a stored target type to the key of the group that shows it: "agency" and "cabine" both give
// "agencies", while "kyc" and "mobile_money" are already group keys and come back unchanged. A new
// target type appears in the center only if the result equals a key in groups.
QString groupOfTarget(const QString &targetType)
{
    if (targetType == u"agency" || targetType == u"cabine")
        return QStringLiteral("agencies");
    return targetType;
}

// Builds the client's record from the current row by column position, so the SELECT in
// validationCenter must keep its order: id, target_type, title, priority, status, user_id, route,
// created_at, decided_at, reason. The query must already stand on a row.
QJsonObject recordJson(QSqlQuery &q)
{
    QJsonObject row{{"id", q.value(0).toString()},        {"title", q.value(2).toString()},
                    {"priority", q.value(3).toString()},  {"status", q.value(4).toString()},
                    {"entity_type", q.value(1).toString()}, {"created_at", q.value(7).toString()}};
    // Both kinds share the "agencies" group, so agency_type tells them apart; other target types
    // don't get the field.
    const QString targetType = q.value(1).toString();
    if (targetType == u"agency" || targetType == u"cabine")
        row.insert("agency_type", targetType == u"cabine" ? QStringLiteral("cabine") : QStringLiteral("agency"));
    // The last four fields are sent only when filled. The table stores an empty string for what
    // doesn't apply, so a pending request has no decided_at, and the client sees a missing key
    // rather than an empty value.
    if (!q.value(5).toString().isEmpty())
        row.insert("user_id", q.value(5).toString());
    if (!q.value(6).toString().isEmpty())
        row.insert("route", q.value(6).toString());
    if (!q.value(8).toString().isEmpty())
        row.insert("decided_at", q.value(8).toString());
    if (!q.value(9).toString().isEmpty())
        row.insert("reason", q.value(9).toString());
    return row;
}

// GET /v1/root/validation-center?limit=&status=: the pending requests, or
// those of one decided status.
SandboxReply validationCenter(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    QString status = c.query(QStringLiteral("status")).trimmed();
    // A missing or blank status means "pending"; the check below then limits the value to the
    // three statuses this feature writes.
    if (status.isEmpty())
        status = QStringLiteral("pending");
    if (status != u"pending" && status != u"approved" && status != u"rejected")
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    const int limit = SandboxRoot::limitOf(c, 60);
    QJsonArray list;
    int total = 0;
    // The query filters by status only. The group is settled row by row through groupOfTarget,
    // since one group can hold several target types.
    for (const Group &group : groups) {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, target_type, title, priority, status, user_id, route, created_at,"
                                                    " decided_at, reason FROM root_validations WHERE status = ? ORDER BY"
                                                    " created_at DESC LIMIT ?"),
                                     {status, limit});
        QJsonArray items;
        while (q.next())
            if (groupOfTarget(q.value(1).toString()) == QLatin1String(group.key))
                items.append(recordJson(q));
        total += items.size();
        // The labels hold accented letters and typographic apostrophes, so they are read as UTF-8;
        // the keys and routes are plain ASCII.
        QJsonObject entry{{"key", QString::fromLatin1(group.key)}, {"label", QString::fromUtf8(group.label)}, {"items", items}};
        if (*group.route)
            entry.insert("route", QString::fromLatin1(group.route));
        list.append(entry);
    }
    if (status == u"pending") {
        // The four-eyes approvals are decided on their own page.
        const int pending = c.store()
                                .scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE status = 'pending'"))
                                .toInt();
        QJsonArray items;
        // Dated by the latest request that waits.
        const QString latest = c.store()
                                   .scalar(QStringLiteral("SELECT MAX(requested_at) FROM root_sensitive_approvals"
                                                          " WHERE status = 'pending'"))
                                   .toString();
        // However many approvals wait, they make one link item and add 1 to total: with 5 listed
        // requests and 3 waiting approvals, total is 6. With none waiting, the section stays but
        // is empty, and the date, which has no row to come from, goes unused.
        if (pending > 0)
            items.append(QJsonObject{{"id", "sensitive-approvals"},
                                     {"title", QStringLiteral("%1 demande(s) en double validation").arg(pending)},
                                     {"priority", "high"},
                                     {"status", "pending"},
                                     {"created_at", latest},
                                     {"route", "/root/sensitive-approvals"}});
        total += items.size();
        list.append(QJsonObject{{"key", "sensitive_approvals"},
                                {"label", "Double validation"},
                                {"route", "/root/sensitive-approvals"},
                                {"items", items}});
    }
    return SandboxReply::ok({{"success", true}, {"groups", list}, {"total", total}});
}

// POST /v1/root/validation-action {target_type, target_id, action, reason}
SandboxReply validationAction(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString type = c.body().value(QLatin1String("target_type")).toString().trimmed();
    const QString id = c.body().value(QLatin1String("target_id")).toString().trimmed();
    const QString action = c.body().value(QLatin1String("action")).toString().trimmed();
    const QString reason = c.body().value(QLatin1String("reason")).toString().trimmed();
    if (type.isEmpty() || id.isEmpty())
        throw refusal(400, QStringLiteral("Demande à valider requise."), QStringLiteral("invalid_request"));
    if (action != u"approve" && action != u"reject")
        throw refusal(400, QStringLiteral("Action inconnue."), QStringLiteral("invalid_action"));
    // The id and the target type must both match, so a "kyc" id sent with "agency" is answered as
    // not found. The type expected is the stored one, which recordJson sends as entity_type, not
    // the group key: "cabine", never "agencies".
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status FROM root_validations WHERE id = ? AND target_type = ?"),
                                 {id, type});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("validation_not_found"));
    if (q.value(0).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande a déjà été traitée."), QStringLiteral("already_decided"));
    // This comes after the pending check, so approving a mobile-money request that was already
    // rejected answers already_decided, not mobile_money_suspended.
    if (action == u"approve" && type == u"mobile_money")
        throw refusal(409, QStringLiteral("Les validations Mobile Money sont suspendues."),
                      QStringLiteral("mobile_money_suspended"));
    if (action == u"reject" && reason.isEmpty())
        throw refusal(400, QStringLiteral("Le motif du rejet est requis."), QStringLiteral("reason_required"));
    // Applies to approvals too, as a reason given with one is also stored. A trimmed reason of
    // exactly 2000 UTF-16 units passes; 2001 is refused.
    if (reason.size() > 2000)
        throw refusal(400, QStringLiteral("Le motif est trop long."), QStringLiteral("reason_too_long"));
    // Turns the verb into the stored state, "approve" into "approved". These words must stay the
    // ones validationCenter accepts as a status filter, or decided requests couldn't be listed.
    const QString status = action == u"approve" ? QStringLiteral("approved") : QStringLiteral("rejected");
    // The condition on 'pending' keeps the statement itself from overwriting a decision already
    // stored. The deciding root and the time are saved along with the status.
    c.store().exec(QStringLiteral("UPDATE root_validations SET status = ?, decided_by = ?, decided_at = ?, reason = ?"
                                  " WHERE id = ? AND status = 'pending'"),
                   {status, caller.user.id, SandboxStore::now(), reason, id});
    // The history receives the verb ("approve"), while the console line and the reply use the
    // resulting status ("approved").
    SandboxRoot::recordAction(c, caller, QStringLiteral("validation"), type, id, action, reason);
    c.console(QStringLiteral("Validation : %1 %2 %3 par %4.").arg(type, id, status, caller.user.email));
    return SandboxReply::ok({{"success", true},
                             {"message", action == u"approve" ? QStringLiteral("Demande approuvée.")
                                                              : QStringLiteral("Demande rejetée.")},
                             {"status", status}});
}

// Inserts one pending demo request dated hoursAgo hours back: 20 becomes -72000 seconds from now.
// The decision columns are left to their empty defaults.
void seedValidation(SandboxStore &store, const QString &targetType, const QString &title, const QString &priority,
                    const QString &userId, const QString &route, int hoursAgo)
{
    store.exec(QStringLiteral("INSERT INTO root_validations (id, target_type, title, priority, status, user_id, route,"
                              " created_at) VALUES (?, ?, ?, ?, 'pending', ?, ?, ?)"),
               {newId(), targetType, title, priority, userId, route,
                SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * hoursAgo))});
}

// The lambda runs at once, during static initialisation, and its result builds the registration
// object. The handlers can therefore stay in the unnamed namespace, reached only through the route
// table.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-validations");
    // The empty-string defaults let the seed omit the decision columns, and recordJson relies on
    // them to tell what is unset. Times are kept as text, so ORDER BY created_at compares strings
    // and needs one sortable format throughout.
    feature.schema = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS root_validations (id TEXT PRIMARY KEY, target_type TEXT NOT NULL, title TEXT NOT NULL,"
        " priority TEXT NOT NULL, status TEXT NOT NULL, user_id TEXT NOT NULL DEFAULT '', route TEXT NOT NULL DEFAULT '',"
        " created_at TEXT NOT NULL, decided_by TEXT NOT NULL DEFAULT '', decided_at TEXT NOT NULL DEFAULT '',"
        " reason TEXT NOT NULL DEFAULT '')")};
    // The seed covers each group. Its ages differ, so the newest-first order shows: in "agencies",
    // the cabine (8 hours) comes before the agency (50 hours).
    feature.seed = [](SandboxStore &store) {
        const QString bintou = SandboxStore::demoUser(u"bintou").id;
        const QString amani = SandboxStore::demoUser(u"amani").id;
        seedValidation(store, QStringLiteral("kyc"), QStringLiteral("Vérification d’identité de Bintou"),
                       QStringLiteral("high"), bintou, QStringLiteral("/root/users/") + bintou, 20);
        seedValidation(store, QStringLiteral("kyc"), QStringLiteral("Vérification d’identité d’Amani"),
                       QStringLiteral("medium"), amani, QStringLiteral("/root/users/") + amani, 30);
        // The cabine and agency requests have no user and no route, so their records carry neither
        // field.
        seedValidation(store, QStringLiteral("cabine"), QStringLiteral("Ouverture de la cabine Kintambo"),
                       QStringLiteral("medium"), QString(), QString(), 8);
        seedValidation(store, QStringLiteral("agency"), QStringLiteral("Agrément de l’agence Gombe"), QStringLiteral("low"),
                       QString(), QString(), 50);
        // This request has a user but no route, and validationAction lets it be rejected only.
        seedValidation(store, QStringLiteral("mobile_money"), QStringLiteral("Retrait Mobile Money de 40,00 USD"),
                       QStringLiteral("high"), amani, QString(), 3);
    };
    feature.routes = {
        {"GET", "/v1/root/validation-center", validationCenter},
        {"POST", "/v1/root/validation-action", validationAction},
    };
    return feature;
}()};

} // namespace
