// The root home's own service side: the critical security changes of user
// accounts (a changed e-mail address or phone number, with the suspension
// of the user's outgoing operations) and their reviews by root, confirmed
// by root's transaction PIN. Every route serves the root role only.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

SandboxCaller requireRootCaller(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Action réservée à root."), QStringLiteral("root_required"));
    return caller;
}

QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty() ? QJsonValue() : QJsonValue(value.toString());
}

const QString changeColumns = QStringLiteral(
    "id, title, description, status, risk_level, user_id, actor_id, created_at, notification_status, old_email,"
    " new_email, old_phone, new_phone, suspended_until");

QJsonObject changeOf(const QSqlQuery &q)
{
    const QString until = q.value(13).toString();
    const bool active = !until.isEmpty() && QDateTime::fromString(until, Qt::ISODate) > QDateTime::currentDateTimeUtc();
    return QJsonObject{{"id", q.value(0).toString()},
                       {"title", q.value(1).toString()},
                       {"description", textOrNull(q.value(2))},
                       {"status", q.value(3).toString()},
                       {"risk_level", q.value(4).toString()},
                       {"user_id", q.value(5).toString()},
                       {"actor_id", textOrNull(q.value(6))},
                       {"created_at", q.value(7).toString()},
                       {"notification_status", textOrNull(q.value(8))},
                       {"old_email", textOrNull(q.value(9))},
                       {"new_email", textOrNull(q.value(10))},
                       {"old_phone", textOrNull(q.value(11))},
                       {"new_phone", textOrNull(q.value(12))},
                       {"suspension_active", active},
                       {"suspended_until", textOrNull(q.value(13))}};
}

// GET /v1/root/security/critical-changes
SandboxReply criticalChanges(SandboxContext &c)
{
    requireRootCaller(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + changeColumns
                                 + QStringLiteral(" FROM root_critical_changes ORDER BY created_at DESC LIMIT 200"));
    QJsonArray items;
    while (q.next())
        items.append(changeOf(q));
    return SandboxReply::ok({{"success", true}, {"items", items}});
}

// GET /v1/root/security/critical-changes/{id}
SandboxReply criticalChange(SandboxContext &c)
{
    requireRootCaller(c);
    const QString id = c.param(u"id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + changeColumns
                                     + QStringLiteral(" FROM root_critical_changes WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Alerte introuvable."), QStringLiteral("critical_change_not_found"));
    QJsonObject item = changeOf(q);
    QSqlQuery reviews = c.store().exec(QStringLiteral("SELECT status, note, reviewed_by, reviewed_at FROM"
                                                      " root_critical_reviews WHERE change_id = ? ORDER BY reviewed_at"),
                                       {id});
    QJsonArray history;
    while (reviews.next())
        history.append(QJsonObject{{"status", reviews.value(0).toString()},
                                   {"note", reviews.value(1).toString()},
                                   {"reviewed_by", reviews.value(2).toString()},
                                   {"reviewed_at", reviews.value(3).toString()}});
    item.insert(QStringLiteral("review_history"), history);
    return SandboxReply::ok({{"success", true}, {"item", item}});
}

// POST /v1/root/security/critical-changes/{id}/review
SandboxReply reviewCriticalChange(SandboxContext &c)
{
    const SandboxCaller caller = requireRootCaller(c);
    const QJsonObject &body = c.body();
    const QString id = c.param(u"id");
    const QString status = body.value(QLatin1String("status")).toString();
    if (status != u"in_review" && status != u"reviewed")
        throw refusal(400, QStringLiteral("État d’examen inconnu."), QStringLiteral("invalid_request"));
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    if (note.isEmpty() || note.size() > 500)
        throw refusal(400, QStringLiteral("Renseignez une note."), QStringLiteral("invalid_request"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, user_id FROM root_critical_changes WHERE id = ?"), {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Alerte introuvable."), QStringLiteral("critical_change_not_found"));
    const QString current = q.value(0).toString();
    if (q.value(1).toString() == caller.user.id)
        throw refusal(403, QStringLiteral("Une alerte de votre propre compte est examinée par un autre root."),
                      QStringLiteral("own_critical_change"));
    if (current == u"reviewed" || (current == u"in_review" && status == u"in_review"))
        throw refusal(409, QStringLiteral("Cette alerte a déjà été examinée."), QStringLiteral("critical_change_decided"));
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString at = SandboxStore::now();
    c.store().exec(QStringLiteral("UPDATE root_critical_changes SET status = ? WHERE id = ?"), {status, id});
    c.store().exec(QStringLiteral("INSERT INTO root_critical_reviews (id, change_id, status, note, reviewed_by, reviewed_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {newId(), id, status, note, caller.user.email, at});
    return SandboxReply::ok({{"success", true}, {"status", status}});
}

void seedChange(SandboxStore &store, const QString &id, const QString &title, const QString &description,
                const QString &status, const QString &risk, const QString &userId, const QString &actorId, int hoursAgo,
                const QString &notification, const QStringList &contacts, int suspendedHours)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.exec(QStringLiteral("INSERT INTO root_critical_changes (id, title, description, status, risk_level, user_id,"
                              " actor_id, created_at, notification_status, old_email, new_email, old_phone, new_phone,"
                              " suspended_until) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, title, description, status, risk, userId, actorId, SandboxStore::isoTime(now.addSecs(-3600 * hoursAgo)),
                notification, contacts.value(0), contacts.value(1), contacts.value(2), contacts.value(3),
                SandboxStore::isoTime(now.addSecs(3600 * (suspendedHours - hoursAgo)))});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_home");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_critical_changes (id TEXT PRIMARY KEY, title TEXT NOT NULL,"
                       " description TEXT, status TEXT NOT NULL, risk_level TEXT, user_id TEXT NOT NULL, actor_id TEXT,"
                       " created_at TEXT NOT NULL, notification_status TEXT, old_email TEXT, new_email TEXT,"
                       " old_phone TEXT, new_phone TEXT, suspended_until TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_critical_reviews (id TEXT PRIMARY KEY, change_id TEXT NOT NULL,"
                       " status TEXT NOT NULL, note TEXT NOT NULL, reviewed_by TEXT NOT NULL, reviewed_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        // Bintou changed her e-mail address an hour ago: her outgoing
        // operations stay suspended for 48 hours.
        seedChange(store, QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000b001"),
                   QStringLiteral("Changement d’adresse e-mail de Bintou"),
                   QStringLiteral("L’adresse e-mail du compte a été modifiée depuis un nouvel appareil. Les sorties"
                                  " d’argent sont suspendues le temps de l’examen."),
                   QStringLiteral("new"), QStringLiteral("high"), bintou.id, bintou.id, 1, QStringLiteral("accepted"),
                   {bintou.email, QStringLiteral("bintou.kalala@exemple.cd"), QString(), QString()}, 48);
        // Amani's change of number, reviewed, whose suspension has ended.
        seedChange(store, QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000a002"),
                   QStringLiteral("Changement de numéro d’Amani"), QString(), QStringLiteral("reviewed"),
                   QStringLiteral("medium"), amani.id, amani.id, 96, QStringLiteral("queued"),
                   {QString(), QString(), QStringLiteral("+243810000099"), amani.phone}, 24);
        store.exec(QStringLiteral("INSERT INTO root_critical_reviews (id, change_id, status, note, reviewed_by,"
                                  " reviewed_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {newId(), QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000a002"), QStringLiteral("reviewed"),
                    QStringLiteral("Numéro confirmé par appel au titulaire."), SandboxStore::demoUser(u"root").email,
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * 90))});
    };
    feature.routes = {
        {"GET", "/v1/root/security/critical-changes", criticalChanges},
        {"GET", "/v1/root/security/critical-changes/{id}", criticalChange},
        {"POST", "/v1/root/security/critical-changes/{id}/review", reviewCriticalChange},
    };
    return feature;
}()};

} // namespace
