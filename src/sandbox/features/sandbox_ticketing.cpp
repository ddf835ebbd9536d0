// Ticketed events and transport offers of the sandbox: the public list and
// the public preview of an invitation (no session), an event seen through
// its invitation, one event or offer, the events a user created, the
// transport offers on sale, the operator space, the caller's own tickets
// and transport titles, and the creation of an event or an offer (once per
// idempotency key). Amani has the public "Concert de la Gombe" with two
// categories; the boutique is a transport operator with "Kinshasa –
// Matadi".

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

const QString columns = QStringLiteral(
    "id, owner_id, kind, transport_mode, operator_name, title, description, venue, city, currency,"
    " organizer_account_id, starts_at, ends_at, checkin_opens_at, status, token");

QString pageUrl(const QString &token)
{
    return QStringLiteral("https://zorvane.cd/api/v1/public/ticket-events/") + token + QStringLiteral("/page");
}

QJsonArray categoriesOf(SandboxStore &store, const QString &eventId)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, name, price_units, capacity, sold FROM ticket_categories"
                                            " WHERE event_id = ? ORDER BY position"),
                             {eventId});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject{{"category_id", q.value(0).toString()},
                                {"name", q.value(1).toString()},
                                {"price", SandboxMoney::text(q.value(2).toLongLong())},
                                {"remaining", std::max(0, q.value(3).toInt() - q.value(4).toInt())}});
    }
    return list;
}

// An event as the service shows it; `callerId` empty for a public read.
QJsonObject eventOf(SandboxStore &store, const QSqlQuery &q, const QString &callerId)
{
    const QString id = q.value(0).toString();
    QJsonObject event{{"event_id", id},
                      {"title", q.value(5).toString()},
                      {"description", q.value(6).toString()},
                      {"venue", q.value(7).toString()},
                      {"city", q.value(8).toString()},
                      {"currency", q.value(9).toString()},
                      {"starts_at", q.value(11).toString()},
                      {"ends_at", q.value(12).toString()},
                      {"checkin_opens_at", q.value(13).toString()},
                      {"status", q.value(14).toString()},
                      {"sales_open", q.value(14).toString() == u"active"
                                         && QDateTime::fromString(q.value(11).toString(), Qt::ISODate)
                                                > QDateTime::currentDateTimeUtc()},
                      {"categories", categoriesOf(store, id)},
                      {"terms_version", "1"},
                      {"share_url", pageUrl(q.value(15).toString())}};
    if (q.value(2).toString() == u"transport") {
        event.insert("transport_mode", q.value(3).toString());
        event.insert("operator_name", q.value(4).toString());
    }
    QSqlQuery owner = store.exec(QStringLiteral("SELECT first_name || ' ' || last_name FROM users WHERE id = ?"),
                                 {q.value(1).toString()});
    event.insert("organizer_display_name", owner.next() ? owner.value(0).toString() : QString());
    if (!callerId.isEmpty()) {
        const bool owns = q.value(1).toString() == callerId;
        event.insert("is_owner", owns);
        event.insert("can_scan", owns);
        event.insert("payout_count", 0);
    }
    return event;
}

int pageValue(SandboxContext &c, const QString &key, int fallback, int maximum)
{
    bool ok = false;
    const int value = c.query(key).toInt(&ok);
    if (!ok || value < 0)
        return fallback;
    return std::min(value, maximum);
}

QJsonArray eventsWhere(SandboxContext &c, const QString &where, const QVariantList &values, const QString &callerId)
{
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QVariantList bound = values;
    bound << limit << offset;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ticket_events WHERE ") + where
                                     + QStringLiteral(" ORDER BY starts_at, id LIMIT ? OFFSET ?"),
                                 bound);
    QJsonArray list;
    while (q.next())
        list.append(eventOf(c.store(), q, callerId));
    return list;
}

SandboxReply notFound()
{
    return SandboxReply::refusal(404, QStringLiteral("Événement introuvable."), QStringLiteral("ticket_event_not_found"));
}

std::optional<QJsonObject> eventWhere(SandboxContext &c, const QString &where, const QString &value, const QString &callerId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ticket_events WHERE ") + where,
                                 {value});
    if (!q.next())
        return std::nullopt;
    return eventOf(c.store(), q, callerId);
}

bool validToken(const QString &token)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return pattern.match(token).hasMatch();
}

SandboxReply answer(const std::optional<QJsonObject> &event)
{
    return event ? SandboxReply::ok({{"data", *event}}) : notFound();
}

// GET /v1/public/ticket-events: the events on sale, without a session.
SandboxReply publicEvents(SandboxContext &c)
{
    return SandboxReply::ok(
        {{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'event' AND status = 'active'"), {}, {})}}}});
}

// GET /v1/public/ticket-events/{token}
SandboxReply preview(SandboxContext &c)
{
    const QString token = c.param(u"token");
    if (!validToken(token))
        return notFound();
    return answer(eventWhere(c, QStringLiteral("token = ?"), token, {}));
}

// GET /v1/ticket-events/invite/{token}
SandboxReply invite(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString token = c.param(u"token");
    if (!validToken(token))
        return notFound();
    return answer(eventWhere(c, QStringLiteral("token = ?"), token, caller.user.id));
}

// GET /v1/ticket-events/{id}, /v1/transport/{id}
SandboxReply detail(SandboxContext &c, const QString &kind)
{
    const SandboxCaller caller = c.authenticate();
    std::optional<QJsonObject> event = eventWhere(c, QStringLiteral("id = ?"), c.param(u"id"), caller.user.id);
    if (event && event->contains("transport_mode") != (kind == u"transport"))
        event.reset();
    return answer(event);
}

// GET /v1/ticket-events/mine
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'event' AND owner_id = ?"),
                                                                          {caller.user.id}, caller.user.id)}}}});
}

// GET /v1/transport: the offers on sale.
SandboxReply transportOffers(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'transport' AND status = 'active'"),
                                                                          {}, caller.user.id)}}}});
}

bool isOperator(SandboxContext &c, const QString &userId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM transport_operators WHERE user_id = ?"), {userId});
    return q.next();
}

// GET /v1/transport/mine: the operator's offers and whether he may publish.
SandboxReply transportMine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok(
        {{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'transport' AND owner_id = ?"),
                                                     {caller.user.id}, caller.user.id)},
                              {"can_publish", isOperator(c, caller.user.id)}}}});
}

// The caller's orders of one kind of event, newest first.
SandboxReply ordersOf(SandboxContext &c, const QString &kind)
{
    const SandboxCaller caller = c.authenticate();
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, o.event_id, e.title, k.name, o.quantity, o.amount_units, o.currency, o.status,"
                       " o.operation_id FROM ticket_orders o JOIN ticket_events e ON e.id = o.event_id"
                       " JOIN ticket_categories k ON k.id = o.category_id WHERE o.user_id = ? AND e.kind = ?"
                       " ORDER BY o.created_at DESC, o.id LIMIT ? OFFSET ?"),
        {caller.user.id, kind, limit, offset});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject{{"order_id", q.value(0).toString()},
                                {"event_id", q.value(1).toString()},
                                {"event_title", q.value(2).toString()},
                                {"category_name", q.value(3).toString()},
                                {"quantity", q.value(4).toInt()},
                                {"amount", SandboxMoney::text(q.value(5).toLongLong())},
                                {"currency", q.value(6).toString()},
                                {"status", q.value(7).toString()},
                                {"operation_id", q.value(8).toString()}});
    }
    return SandboxReply::ok({{"data", QJsonObject{{"orders", list}}}});
}

// GET /v1/ticket-events/{id}/my-orders, /v1/transport/{id}/my-orders: the
// caller's orders of one event, with their tickets.
SandboxReply eventOrders(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, k.name, o.quantity, o.amount_units, o.currency, o.status, o.source_account_number,"
                       " o.operation_id, o.refund_operation_id FROM ticket_orders o"
                       " JOIN ticket_categories k ON k.id = o.category_id WHERE o.user_id = ? AND o.event_id = ?"
                       " ORDER BY o.created_at DESC, o.id LIMIT ? OFFSET ?"),
        {caller.user.id, c.param(u"id"), limit + 1, offset});
    QJsonArray list;
    while (q.next() && list.size() < limit) {
        QJsonObject order{{"order_id", q.value(0).toString()},
                          {"category_name", q.value(1).toString()},
                          {"quantity", q.value(2).toInt()},
                          {"amount", SandboxMoney::text(q.value(3).toLongLong())},
                          {"currency", q.value(4).toString()},
                          {"status", q.value(5).toString()},
                          {"source_account_number", q.value(6).toString()},
                          {"operation_id", q.value(7).toString()},
                          {"tickets", QJsonArray{}}};
        if (!q.value(8).toString().isEmpty())
            order.insert("refund_operation_id", q.value(8).toString());
        list.append(order);
    }
    const bool more = q.isValid();
    return SandboxReply::ok({{"data", QJsonObject{{"orders", list}, {"has_more", more}}}});
}

// GET /v1/ticket-events/{id}/staff, /payouts: none are granted or made yet.
SandboxReply emptyPage(SandboxContext &c, const QString &key)
{
    const SandboxCaller caller = c.authenticate();
    Q_UNUSED(caller)
    return SandboxReply::ok({{"data", QJsonObject{{key, QJsonArray{}}, {"has_more", false}}}});
}

SandboxRefusal invalid(const QString &message)
{
    return refusal(422, message, QStringLiteral("ticket_event_invalid"));
}

QString newToken()
{
    QString token;
    for (int i = 0; i < 8; ++i)
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return token;
}

QString boundedText(const QJsonObject &body, QLatin1String key, int limit, const QString &missing)
{
    const QString text = body.value(key).toString().trimmed();
    if ((!missing.isEmpty() && text.isEmpty()) || text.size() > limit)
        throw invalid(missing.isEmpty() ? QStringLiteral("Texte trop long.") : missing);
    return text;
}

QDateTime instant(const QJsonObject &body, QLatin1String key)
{
    const QDateTime at = QDateTime::fromString(body.value(key).toString(), Qt::ISODateWithMs);
    if (!at.isValid() || at.timeSpec() != Qt::UTC)
        throw invalid(QStringLiteral("Dates de l’événement invalides."));
    return at;
}

// POST /v1/ticket-events, /v1/transport: one event per idempotency key; the
// same key with the same body answers the same event again.
SandboxReply create(SandboxContext &c, const QString &kind)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const SandboxHandlers::OnceCreation creation =
        SandboxHandlers::onceCreation(c, caller, QStringLiteral("ticket_event_creations"), QStringLiteral("event_id"));
    if (creation.known) {
        c.console(QStringLiteral("Création d’événement %1… déjà traitée : réponse rejouée.").arg(creation.key.left(8)));
        return answer(eventWhere(c, QStringLiteral("id = ?"), *creation.known, caller.user.id));
    }

    const bool transport = kind == u"transport";
    QString mode;
    if (transport) {
        if (!isOperator(c, caller.user.id))
            return SandboxReply::refusal(403, QStringLiteral("Votre compte ne peut pas publier d’offre de transport."),
                                         QStringLiteral("transport_operator_required"));
        mode = body.value(QLatin1String("transport_mode")).toString();
        if (mode != u"single" && mode != u"subscription")
            throw invalid(QStringLiteral("Type d’offre inconnu."));
    }
    const QString title = boundedText(body, QLatin1String("title"), 120, QStringLiteral("Indiquez un titre."));
    const QString description = boundedText(body, QLatin1String("description"), 2000, QString());
    const QString venue = boundedText(body, QLatin1String("venue"), 180, QStringLiteral("Indiquez le lieu."));
    const QString city = boundedText(body, QLatin1String("city"), 100, QStringLiteral("Indiquez la ville."));
    const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
    const QString accountId = body.value(QLatin1String("organizer_account_id")).toString();
    QSqlQuery account = c.store().exec(QStringLiteral("SELECT 1 FROM users WHERE id = ? AND account_id = ?"),
                                       {caller.user.id, accountId});
    if (accountId.isEmpty() || !account.next())
        throw invalid(QStringLiteral("Le compte organisateur doit être votre compte Money personnel."));
    const QDateTime starts = instant(body, QLatin1String("starts_at"));
    const QDateTime ends = instant(body, QLatin1String("ends_at"));
    const QDateTime opens = instant(body, QLatin1String("checkin_opens_at"));
    if (starts <= QDateTime::currentDateTimeUtc() || ends <= starts || opens > starts)
        throw invalid(QStringLiteral("Le début doit être à venir, la fin après le début, et l’ouverture du contrôle avant ou au début."));
    const QJsonArray categories = body.value(QLatin1String("categories")).toArray();
    if (categories.isEmpty() || categories.size() > 20)
        throw invalid(QStringLiteral("Indiquez de 1 à 20 catégories."));
    struct Category {
        QString name;
        qint64 price;
        int capacity;
    };
    QList<Category> rows;
    for (const QJsonValue &value : categories) {
        const QJsonObject row = value.toObject();
        const QString name = boundedText(row, QLatin1String("name"), 80, QStringLiteral("Indiquez un nom."));
        const std::optional<qint64> price = SandboxMoney::parse(row.value(QLatin1String("price")));
        if (!price || *price <= 0 || *price % (SandboxMoney::unitsPerWhole / 100) != 0)
            throw invalid(QStringLiteral("Prix positif, deux décimales maximum."));
        const QJsonValue capacity = row.value(QLatin1String("capacity"));
        if (!capacity.isDouble() || capacity.toDouble() != double(capacity.toInt()) || capacity.toInt() < 1
            || capacity.toInt() > 100000)
            throw invalid(QStringLiteral("Capacité de 1 à 100 000."));
        rows.append(Category{name, *price, capacity.toInt()});
    }

    const QString id = SandboxHandlers::newId();
    const QString operatorName = transport ? caller.user.name() : QString();
    c.store().exec(QStringLiteral("INSERT INTO ticket_events (") + columns
                       + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?)"),
                   {id, caller.user.id, kind, mode, operatorName, title, description, venue, city, currency, accountId,
                    starts.toString(Qt::ISODate), ends.toString(Qt::ISODate), opens.toString(Qt::ISODate), newToken()});
    for (int i = 0; i < rows.size(); ++i) {
        c.store().exec(QStringLiteral("INSERT INTO ticket_categories (id, event_id, position, name, price_units, capacity, sold)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 0)"),
                       {SandboxHandlers::newId(), id, i, rows.at(i).name, rows.at(i).price, rows.at(i).capacity});
    }
    SandboxHandlers::recordCreation(c, caller, QStringLiteral("ticket_event_creations"), QStringLiteral("event_id"),
                                    creation, id);
    c.console(QStringLiteral("%1 « %2 » créé par %3.")
                  .arg(transport ? QStringLiteral("Offre de transport") : QStringLiteral("Événement"), title,
                       caller.user.name()));
    return answer(eventWhere(c, QStringLiteral("id = ?"), id, caller.user.id));
}

void seedEvent(SandboxStore &store, const QStringList &event, const QList<std::tuple<QString, qint64, int>> &categories)
{
    QVariantList values;
    for (const QString &value : event)
        values.append(value);
    store.exec(QStringLiteral("INSERT INTO ticket_events (") + columns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
    for (int i = 0; i < categories.size(); ++i) {
        const auto &[name, price, capacity] = categories.at(i);
        store.exec(QStringLiteral("INSERT INTO ticket_categories (id, event_id, position, name, price_units, capacity, sold)"
                                  " VALUES (?, ?, ?, ?, ?, ?, 0)"),
                   {QStringLiteral("7e0c0000-%1%2-4a00-8000-000000000000").arg(event.first().right(2)).arg(i, 2, 10,
                                                                                                   QLatin1Char('0')),
                    event.first(), i, name, price, capacity});
    }
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("ticketing");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_events (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " kind TEXT NOT NULL, transport_mode TEXT NOT NULL, operator_name TEXT NOT NULL,"
                       " title TEXT NOT NULL, description TEXT NOT NULL, venue TEXT NOT NULL, city TEXT NOT NULL,"
                       " currency TEXT NOT NULL, organizer_account_id TEXT NOT NULL, starts_at TEXT NOT NULL,"
                       " ends_at TEXT NOT NULL, checkin_opens_at TEXT NOT NULL, status TEXT NOT NULL,"
                       " token TEXT NOT NULL UNIQUE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_categories (id TEXT PRIMARY KEY, event_id TEXT NOT NULL,"
                       " position INTEGER NOT NULL, name TEXT NOT NULL, price_units INTEGER NOT NULL,"
                       " capacity INTEGER NOT NULL, sold INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_orders (id TEXT PRIMARY KEY, event_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, category_id TEXT NOT NULL, quantity INTEGER NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, status TEXT NOT NULL,"
                       " source_account_id TEXT NOT NULL, source_account_number TEXT NOT NULL,"
                       " operation_id TEXT NOT NULL, refund_operation_id TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_event_creations (user_id TEXT NOT NULL, key TEXT NOT NULL,"
                       " body TEXT NOT NULL, event_id TEXT NOT NULL, PRIMARY KEY (user_id, key))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS transport_operators (user_id TEXT PRIMARY KEY)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
        const qint64 whole = SandboxMoney::unitsPerWhole;
        seedEvent(store,
                  {QStringLiteral("7e0e0000-0001-4a00-8000-000000000001"), amani.id, QStringLiteral("event"), QString(),
                   QString(), QStringLiteral("Concert de la Gombe"),
                   QStringLiteral("Une soirée de rumba au jardin, avec l’orchestre du quartier."),
                   QStringLiteral("Jardin de la Gombe"), QStringLiteral("Kinshasa"), QStringLiteral("USD"), amani.accountId,
                   QStringLiteral("2027-02-14T17:00:00Z"), QStringLiteral("2027-02-14T21:00:00Z"),
                   QStringLiteral("2027-02-14T16:00:00Z"), QStringLiteral("active"),
                   QStringLiteral("9a7c2e4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a90")},
                  {{QStringLiteral("Standard"), 15 * whole, 300}, {QStringLiteral("VIP"), 40 * whole, 50}});
        store.exec(QStringLiteral("INSERT INTO transport_operators (user_id) VALUES (?)"), {boutique.id});
        seedEvent(store,
                  {QStringLiteral("7e0e0000-0002-4a00-8000-000000000002"), boutique.id, QStringLiteral("transport"),
                   QStringLiteral("single"), boutique.displayName(), QStringLiteral("Kinshasa – Matadi"),
                   QStringLiteral("Car climatisé, départ de la gare routière de Kintambo."),
                   QStringLiteral("Gare routière de Kintambo"), QStringLiteral("Kinshasa"), QStringLiteral("CDF"),
                   boutique.accountId, QStringLiteral("2027-01-10T05:00:00Z"), QStringLiteral("2027-01-10T12:00:00Z"),
                   QStringLiteral("2027-01-10T05:00:00Z"), QStringLiteral("active"),
                   QStringLiteral("4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d")},
                  {{QStringLiteral("Aller simple"), 35000 * whole, 60}});
    };
    feature.routes = {{"GET", "/v1/public/ticket-events", publicEvents},
                      {"GET", "/v1/public/ticket-events/{token}", preview},
                      {"GET", "/v1/ticket-events/mine", mine},
                      {"GET", "/v1/ticket-events/invite/{token}", invite},
                      {"POST", "/v1/ticket-events", [](SandboxContext &c) { return create(c, QStringLiteral("event")); }},
                      {"GET", "/v1/ticket-events/{id}", [](SandboxContext &c) { return detail(c, QStringLiteral("event")); }},
                      {"GET", "/v1/ticket-events/{id}/my-orders", eventOrders},
                      {"GET", "/v1/ticket-events/{id}/staff",
                       [](SandboxContext &c) { return emptyPage(c, QStringLiteral("staff")); }},
                      {"GET", "/v1/ticket-events/{id}/payouts",
                       [](SandboxContext &c) { return emptyPage(c, QStringLiteral("payouts")); }},
                      {"GET", "/v1/transport/{id}/my-orders", eventOrders},
                      {"GET", "/v1/tickets/mine", [](SandboxContext &c) { return ordersOf(c, QStringLiteral("event")); }},
                      {"GET", "/v1/transport", transportOffers},
                      {"POST", "/v1/transport", [](SandboxContext &c) { return create(c, QStringLiteral("transport")); }},
                      {"GET", "/v1/transport/mine", transportMine},
                      {"GET", "/v1/transport/my-tickets",
                       [](SandboxContext &c) { return ordersOf(c, QStringLiteral("transport")); }},
                      {"GET", "/v1/transport/{id}",
                       [](SandboxContext &c) { return detail(c, QStringLiteral("transport")); }}};
    return feature;
}()};

} // namespace
