// The in-app notifications: the list, marking read (one or all) and
// deleting. Its demo rows: a welcome notification for every demo user;
// operations of other features add theirs through SandboxContext::notify.

#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QSqlQuery>
#include <QUuid>

namespace {

SandboxReply notifications(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxRequest &request = c.request();
    const int limit = qBound(1, request.queryValue(QStringLiteral("limit")).toInt(), 100);
    QSqlQuery query = c.store().exec(QStringLiteral("SELECT id, kind, title, body, is_read, created_at, seq FROM notifications"
                                                 " WHERE user_id = ? ORDER BY seq DESC LIMIT ?"),
                                  {caller.user.id, limit});
    QJsonArray list;
    qint64 newest = 0;
    while (query.next()) {
        newest = qMax(newest, query.value(6).toLongLong());
        list.append(QJsonObject{
            {QStringLiteral("id"), query.value(0).toString()},
            {QStringLiteral("type"), query.value(1).toString()},
            {QStringLiteral("title"), query.value(2).toString()},
            {QStringLiteral("body"), query.value(3).toString()},
            {QStringLiteral("message"), query.value(3).toString()},
            {QStringLiteral("is_read"), query.value(4).toInt() != 0},
            {QStringLiteral("created_at"), query.value(5).toString()},
        });
    }
    const qint64 unread = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0"),
                                        {caller.user.id}).toLongLong();
    return SandboxReply::ok({
        {QStringLiteral("notifications"), list},
        {QStringLiteral("unread_count"), unread},
        {QStringLiteral("snapshot"), QString::number(newest)},
    });
}

SandboxReply markNotification(SandboxContext &c, bool remove)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    if (!c.store().scalar(QStringLiteral("SELECT id FROM notifications WHERE id = ? AND user_id = ?"), {id, caller.user.id}).isValid())
        return SandboxReply::refusal(404, QStringLiteral("Notification introuvable."), QStringLiteral("notification_not_found"));
    if (remove)
        c.store().exec(QStringLiteral("DELETE FROM notifications WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    else
        c.store().exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    return SandboxReply::ok({});
}

SandboxReply readAll(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    c.store().exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE user_id = ?"), {caller.user.id});
    return SandboxReply::ok({});
}

void seedWelcome(SandboxStore &store)
{
    for (const SandboxDemoUser &u : SandboxStore::demoUsers()) {
        store.exec(QStringLiteral("INSERT INTO notifications (id, user_id, kind, title, body, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {QUuid::createUuid().toString(QUuid::WithoutBraces), u.id, QStringLiteral("system"),
                    QStringLiteral("Bienvenue dans le bac à sable"),
                    QStringLiteral("Données de démonstration : aucun argent réel n’est en jeu."), SandboxStore::seedTime()});
    }
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("notifications");
    feature.seed = seedWelcome;
    feature.routes = {
        {"GET", "/v1/notifications", notifications},
        {"PUT", "/v1/notifications/read-all", readAll},
        {"PUT", "/v1/notifications/{id}/read", [](SandboxContext &c) { return markNotification(c, false); }},
        {"DELETE", "/v1/notifications/{id}", [](SandboxContext &c) { return markNotification(c, true); }},
    };
    return feature;
}()};

} // namespace
