// The in-app notifications: the list (with its fingerprint, answered
// "unchanged" when the client's is still the inbox's), marking read (one or
// all) and deleting, each answering the unread count. A notification's kind
// is its event: the list gives the type the client knows it by and, in
// `data`, the event beside what the operation attached (a ticket reference). Its demo rows: a welcome notification for every demo
// user, and for Amani a security notice and a reminder; operations of other
// features add theirs through SandboxContext::notify.

#include "sandbox_feature.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QUuid>

namespace {

// The type word of an event.
QString typeOf(const QString &kind)
{
    // Tests run from top to bottom and the first match wins, so their order sets the type: a kind
    // such as "payment_reminder" is a transaction, since "payment" is tried before "reminder".
    // Matching is case-sensitive.
    if (kind == QLatin1String("transaction") || kind.contains(QLatin1String("transfer")) || kind.contains(QLatin1String("payment"))
        || kind.contains(QLatin1String("deposit")) || kind.contains(QLatin1String("withdraw")))
        return QStringLiteral("transaction");
    // This has to stand before the reminder test: "security_pin_reminder", seeded below, fits both
    // and comes out as "securite".
    if (kind == QLatin1String("account_critical_change") || kind.startsWith(QLatin1String("security")))
        return QStringLiteral("securite");
    if (kind.contains(QLatin1String("reminder")))
        return QStringLiteral("rappel");
    if (kind.contains(QLatin1String("message")))
        return QStringLiteral("message");
    // Whatever matched nothing above lands here, for example "system" from the seed or "payroll"
    // from the payroll feature.
    return QStringLiteral("administratif");
}

// Counts afresh in the store at each call, so a handler that changes rows must call it after its
// write to answer the new figure.
qint64 unreadOf(SandboxContext &c, const QString &userId)
{
    return c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0"), {userId})
        .toLongLong();
}

// "2026-12-15T09:30:00Z" as the service writes sent_at: "2026-12-15 09:30:00Z".
QString sentAt(const QString &createdAt)
{
    QString text = createdAt;
    text.replace(QLatin1Char('T'), QLatin1Char(' '));
    return text;
}

// Builds the list and its fingerprint in one pass over the rows, then decides which of the two
// replies to send; the fingerprint can't be known before the rows are read.
SandboxReply notifications(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxRequest &request = c.request();
    // Text that is not a number converts to 0 and is raised to 1, while 250 is lowered to 100, so
    // the query gets a LIMIT from 1 to 100.
    const int limit = qBound(1, request.queryValue(QStringLiteral("limit")).toInt(), 100);
    QSqlQuery query = c.store().exec(QStringLiteral("SELECT id, kind, title, body, is_read, created_at, data FROM notifications"
                                                 " WHERE user_id = ? ORDER BY seq DESC LIMIT ?"),
                                  {caller.user.id, limit});
    QJsonArray list;
    QCryptographicHash print(QCryptographicHash::Sha256);
    while (query.next()) {
        const QString id = query.value(0).toString();
        const QString kind = query.value(1).toString();
        const bool read = query.value(4).toInt() != 0;
        // The fingerprint covers ids, read flags and row order: "a" read then "b" unread hashes
        // "a:1;b:0;". Another limit can therefore change it, but an edited title or body does not.
        print.addData(QStringLiteral("%1:%2;").arg(id).arg(read ? 1 : 0).toUtf8());
        // What the operation gave the notification (a ticket reference, …),
        // then its event.
        QJsonObject data = QJsonDocument::fromJson(query.value(6).toString().toUtf8()).object();
        // Inserted last so that it replaces an "event" key the stored data may hold. Empty or
        // unparsable data becomes an empty object, so the client still finds the event here.
        data.insert(QStringLiteral("event"), kind);
        list.append(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("type"), typeOf(kind)},
            {QStringLiteral("title"), query.value(2).toString()},
            {QStringLiteral("message"), query.value(3).toString()},
            {QStringLiteral("is_read"), read},
            {QStringLiteral("sent_at"), sentAt(query.value(5).toString())},
            {QStringLiteral("data"), data},
        });
    }
    // Counts the caller's whole inbox, not just the rows within the limit, which is why the
    // unchanged reply carries it too: it can move while the listed rows stay the same.
    const qint64 unread = unreadOf(c, caller.user.id);
    const QString snapshot = QString::fromLatin1(print.result().toHex().left(32));
    if (request.queryValue(QStringLiteral("snapshot")) == snapshot)
        return SandboxReply::ok({
            {QStringLiteral("unchanged"), true},
            {QStringLiteral("snapshot"), snapshot},
            {QStringLiteral("unread_count"), unread},
        });
    return SandboxReply::ok({
        {QStringLiteral("notifications"), list},
        {QStringLiteral("unread_count"), unread},
        {QStringLiteral("snapshot"), snapshot},
    });
}

// Serves both the read and the delete route, with `remove` choosing the statement. Marking a read
// notification again succeeds, whereas deleting one twice ends in the 404.
SandboxReply markNotification(SandboxContext &c, bool remove)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // The lookup is tied to the caller, so another user's notification gets the same 404 as an id
    // that does not exist.
    if (!c.store().scalar(QStringLiteral("SELECT id FROM notifications WHERE id = ? AND user_id = ?"), {id, caller.user.id}).isValid())
        return SandboxReply::refusal(404, QStringLiteral("Notification introuvable."), QStringLiteral("notification_not_found"));
    if (remove)
        c.store().exec(QStringLiteral("DELETE FROM notifications WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    else
        c.store().exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    return SandboxReply::ok({{QStringLiteral("unread_count"), unreadOf(c, caller.user.id)}});
}

SandboxReply readAll(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // No row needs to match: an empty inbox is a success with a count of 0.
    c.store().exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE user_id = ?"), {caller.user.id});
    return SandboxReply::ok({{QStringLiteral("unread_count"), unreadOf(c, caller.user.id)}});
}

void seedOne(SandboxStore &store, const QString &userId, const QString &kind, const QString &title, const QString &body)
{
    // is_read and data are not given, so they take the table's defaults. The id is random, so a
    // second call with the same texts adds a second row.
    store.exec(QStringLiteral("INSERT INTO notifications (id, user_id, kind, title, body, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
               {QUuid::createUuid().toString(QUuid::WithoutBraces), userId, kind, title, body, SandboxStore::seedTime()});
}

void seedWelcome(SandboxStore &store)
{
    for (const SandboxDemoUser &u : SandboxStore::demoUsers()) {
        seedOne(store, u.id, QStringLiteral("system"), QStringLiteral("Bienvenue dans le bac à sable"),
                QStringLiteral("Données de démonstration : aucun argent réel n’est en jeu."));
    }
    const QString amani = SandboxStore::demoUser(u"amani").id;
    seedOne(store, amani, QStringLiteral("account_critical_change"), QStringLiteral("Protection du téléphone"),
            QStringLiteral("Un changement sensible a été demandé sur votre compte. Vérifiez la protection de votre téléphone."));
    // Despite its name this one is listed as "securite", like the notice before it, because typeOf
    // tests the "security" prefix first.
    seedOne(store, amani, QStringLiteral("security_pin_reminder"), QStringLiteral("Code PIN"),
            QStringLiteral("Ne communiquez jamais votre code PIN, même à un agent Zorvane."));
}

// The lambda is called on the spot, during static initialisation, and the feature it returns
// initialises the registration.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("notifications");
    // The notifications table is not created by this feature, which adds just the column that the
    // list query reads as `data`.
    feature.addedColumns = {{"notifications", "data", "TEXT"}};
    feature.seed = seedWelcome;
    // "read-all" is one segment after the collection and "{id}/read" is two, so the two PUT paths
    // can't be taken for each other. The small lambdas fix the `remove` flag.
    feature.routes = {
        {"GET", "/v1/notifications", notifications},
        {"PUT", "/v1/notifications/read-all", readAll},
        {"PUT", "/v1/notifications/{id}/read", [](SandboxContext &c) { return markNotification(c, false); }},
        {"DELETE", "/v1/notifications/{id}", [](SandboxContext &c) { return markNotification(c, true); }},
    };
    return feature;
}()};

} // namespace
