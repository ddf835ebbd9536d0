// Ticketing: the events and transport offers as they are read and made.
// The public list and an invitation's preview (no session), an event seen
// through its invitation, one event or offer, the events a user created,
// the offers on sale, the operator space, the caller's orders, and the
// creation of an event or an offer once per idempotency key.

#include "sandbox_ticketing_internal.h"

namespace SandboxTicketingFeature {

// GET /v1/public/ticket-events: the events on sale, without a session.
SandboxReply publicEvents(SandboxContext &c)
{
    // The end date is compared with the current time on each call, so an event that has begun
    // stays listed until it ends. The empty last argument takes the place of the user id that the
    // signed-in routes pass, since there is no caller here.
    return SandboxReply::ok(
        {{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'event' AND status = 'active' AND ends_at > ?"),
                                                            {SandboxStore::now()}, {})}}}});
}

// GET /v1/public/ticket-events/{token}
SandboxReply preview(SandboxContext &c)
{
    const QString token = c.param(u"token");
    // A malformed token gets the not-found reply before the store is queried.
    if (!validToken(token))
        return notFound();
    // No status or date condition applies here, so the token also finds an event that the public
    // list has dropped. The empty user id asks for the event without a viewer.
    return answer(eventWhere(c, QStringLiteral("token = ?"), token, {}));
}

// GET /v1/ticket-events/invite/{token}
SandboxReply invite(SandboxContext &c)
{
    // The session is checked before the token, and the caller's id goes into the lookup below.
    // That id is what sets this route apart from preview, which runs the same query without one.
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
    // Both routes share one table of ids, so the kind is checked after the lookup. An event asked
    // for through the transport route has no transport_mode while the kind says transport: false
    // differs from true, and the result is dropped as if the id were unknown.
    if (event && event->contains("transport_mode") != (kind == u"transport"))
        event.reset();
    return answer(event);
}

// GET /v1/ticket-events/mine
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Only kind and owner are filtered, so owners also see their events that are no longer active
    // or have already ended.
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

// Holding a row in transport_operators is the whole test. transportMine reports the result to the
// client and create enforces it, so both must keep using this function.
bool isOperator(SandboxContext &c, const QString &userId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM transport_operators WHERE user_id = ?"), {userId});
    return q.next();
}

// GET /v1/transport/mine: the operator's offers and whether he may publish.
SandboxReply transportMine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The two values are independent: an operator without offers gets an empty list with
    // can_publish true, and a user removed from the operators still sees earlier offers with
    // can_publish false.
    return SandboxReply::ok(
        {{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'transport' AND owner_id = ?"),
                                                     {caller.user.id}, caller.user.id)},
                              {"can_publish", isOperator(c, caller.user.id)}}}});
}

// The caller's orders of one kind of event, newest first, each with its
// event's status (a held order of a cancelled event waits for its refund).
SandboxReply ordersOf(SandboxContext &c, const QString &kind)
{
    const SandboxCaller caller = c.authenticate();
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    // The floor of 1 keeps a page from being empty by request.
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    // The order id breaks ties between orders created at the same time, so pages cut by LIMIT and
    // OFFSET keep a stable order. Columns are read below by position, and two are named status: 7
    // is the order's, 9 is the event's.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, o.event_id, e.title, k.name, o.quantity, o.amount_units, o.currency, o.status,"
                       " o.operation_id, e.status FROM ticket_orders o JOIN ticket_events e ON e.id = o.event_id"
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
                                {"operation_id", q.value(8).toString()},
                                {"event_status", q.value(9).toString()}});
    }
    return SandboxReply::ok({{"data", QJsonObject{{"orders", list}}}});
}

// The tickets of an order, each with its private QR (only its buyer reads
// them).
QJsonArray ticketsOf(SandboxStore &store, const QString &orderId)
{
    // The query doesn't check who owns the order. The caller must pass an order id already
    // restricted to the signed-in user, as eventOrders does through its user_id condition.
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, status, token FROM ticket_tickets WHERE order_id = ? ORDER BY position"),
                             {orderId});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject{{"ticket_id", q.value(0).toString()},
                                {"status", q.value(1).toString()},
                                {"ticket_token", q.value(2).toString()},
                                {"qr_payload", QStringLiteral("ZORVANE:TICKET:V1:") + q.value(2).toString()}});
    }
    return list;
}

// GET /v1/ticket-events/{id}/my-orders, /v1/transport/{id}/my-orders: the
// caller's orders of one event, with their tickets.
SandboxReply eventOrders(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    // A limit of 0 would give an empty page that still announces more, and a client advancing by
    // the number of orders received would never move on.
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    // One row more than the page is requested, only to learn whether another page exists. An event
    // id that is unknown, or for which the caller has no order, gives an empty list and not a
    // not-found reply.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, k.name, o.quantity, o.amount_units, o.currency, o.status, o.source_account_number,"
                       " o.operation_id, o.refund_operation_id, o.consent_required FROM ticket_orders o"
                       " JOIN ticket_categories k ON k.id = o.category_id WHERE o.user_id = ? AND o.event_id = ?"
                       " ORDER BY o.created_at DESC, o.id LIMIT ? OFFSET ?"),
        {caller.user.id, c.param(u"id"), limit + 1, offset});
    QJsonArray list;
    // The order of the two conditions matters. With a limit of 2 and three rows, the third next()
    // succeeds, then the size test stops the loop with the query resting on the extra row. Testing
    // the size first would leave it on the second row, which is valid even when nothing follows.
    while (q.next() && list.size() < limit) {
        QJsonObject order{{"order_id", q.value(0).toString()},
                          {"category_name", q.value(1).toString()},
                          {"quantity", q.value(2).toInt()},
                          {"amount", SandboxMoney::text(q.value(3).toLongLong())},
                          {"currency", q.value(4).toString()},
                          {"status", q.value(5).toString()},
                          {"source_account_label", QStringLiteral("Compte principal")},
                          {"source_account_number", q.value(6).toString()},
                          {"operation_id", q.value(7).toString()},
                          {"consent_required", q.value(9).toInt() != 0},
                          {"tickets", ticketsOf(c.store(), q.value(0).toString())}};
        // The key is left out entirely when there is no refund operation, so clients must test for
        // its presence.
        if (!q.value(8).toString().isEmpty())
            order.insert("refund_operation_id", q.value(8).toString());
        list.append(order);
    }
    // The query is still on a row only if the loop stopped at the extra one; running out of rows
    // leaves it invalid.
    const bool more = q.isValid();
    return SandboxReply::ok({{"data", QJsonObject{{"orders", list}, {"has_more", more}}}});
}

// Builds the refusal without raising it, so callers must write throw themselves.
SandboxRefusal invalid(const QString &message)
{
    return refusal(422, message, QStringLiteral("ticket_event_invalid"));
}

// Joins eight 32-bit values from the system generator, 256 bits in all, into 64 hexadecimal
// digits. Zero padding keeps the length fixed: 255 becomes 000000ff.
QString newToken()
{
    QString token;
    for (int i = 0; i < 8; ++i)
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return token;
}

// Reads a text field, trimmed before it is measured, so spaces alone count as empty. An empty
// missing message marks the field as optional; otherwise an empty text is refused with that
// message. A value that isn't a string reads as empty.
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
    // A date written without a zone parses as local time and is refused, so that the instant never
    // depends on the server's time zone.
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
    // A replay is answered before any validation. Otherwise a retry could be refused because the
    // start date has passed meanwhile, although the event was created.
    if (creation.known) {
        c.console(QStringLiteral("Création d’événement %1… déjà traitée : réponse rejouée.").arg(creation.key.left(8)));
        return answer(eventWhere(c, QStringLiteral("id = ?"), *creation.known, caller.user.id));
    }

    const bool transport = kind == u"transport";
    // Stays empty for an ordinary event, even if the body carries a transport_mode.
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
    // The account must be the one on the caller's own user row. The empty test below also keeps a
    // missing id from matching a user row whose account_id is empty.
    QSqlQuery account = c.store().exec(QStringLiteral("SELECT 1 FROM users WHERE id = ? AND account_id = ?"),
                                       {caller.user.id, accountId});
    if (accountId.isEmpty() || !account.next())
        throw invalid(QStringLiteral("Le compte organisateur doit être votre compte Money personnel."));
    const QDateTime starts = instant(body, QLatin1String("starts_at"));
    const QDateTime ends = instant(body, QLatin1String("ends_at"));
    const QDateTime opens = instant(body, QLatin1String("checkin_opens_at"));
    // Check-in may open exactly at the start, but the end must be strictly later: with a start at
    // 20:00, opening at 20:00 passes and ending at 20:00 is refused.
    if (starts <= QDateTime::currentDateTimeUtc() || ends <= starts || opens > starts)
        throw invalid(QStringLiteral("Le début doit être à venir, la fin après le début, et l’ouverture du contrôle avant ou au début."));
    // A missing field or one that isn't an array becomes an empty array, which the next test
    // refuses.
    const QJsonArray categories = body.value(QLatin1String("categories")).toArray();
    if (categories.isEmpty() || categories.size() > 20)
        throw invalid(QStringLiteral("Indiquez de 1 à 20 catégories."));
    struct Category {
        QString name;
        qint64 price;
        int capacity;
    };
    // Rows are collected first and written only once every category has passed.
    QList<Category> rows;
    for (const QJsonValue &value : categories) {
        const QJsonObject row = value.toObject();
        const QString name = boundedText(row, QLatin1String("name"), 80, QStringLiteral("Indiquez un nom."));
        const std::optional<qint64> price = SandboxMoney::parse(row.value(QLatin1String("price")));
        // The divisor is one hundredth of the currency's whole in units. If a whole were 10,000
        // units, 12.34 would be 123,400 and leave no remainder, while 12.345 would be 123,450,
        // leave 50 and be refused.
        if (!price || *price <= 0 || *price % (SandboxMoney::unitsPerWhole / 100) != 0)
            throw invalid(QStringLiteral("Prix positif, deux décimales maximum."));
        const QJsonValue capacity = row.value(QLatin1String("capacity"));
        // Comparing the number with its integer form refuses fractions such as 2.5, and isDouble
        // refuses a number sent as text.
        if (!capacity.isDouble() || capacity.toDouble() != double(capacity.toInt()) || capacity.toInt() < 1
            || capacity.toInt() > 100000)
            throw invalid(QStringLiteral("Capacité de 1 à 100 000."));
        rows.append(Category{name, *price, capacity.toInt()});
    }

    // All the checks above come before the first insert, so a request they refuse writes no event
    // or category.
    const QString id = SandboxHandlers::newId();
    const QString operatorName = transport ? caller.user.name() : QString();
    // The values follow the order of columns, with the status written as a literal just before the
    // token. Changing that list means changing the placeholders and bindings together. Dates are
    // stored to the second, without the milliseconds the request may carry.
    c.store().exec(QStringLiteral("INSERT INTO ticket_events (") + columns
                       + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?)"),
                   {id, caller.user.id, kind, mode, operatorName, title, description, venue, city, currency, accountId,
                    starts.toString(Qt::ISODate), ends.toString(Qt::ISODate), opens.toString(Qt::ISODate), newToken()});
    // The index becomes the position, which keeps the categories in the order of the request.
    for (int i = 0; i < rows.size(); ++i) {
        c.store().exec(QStringLiteral("INSERT INTO ticket_categories (id, event_id, position, name, price_units, capacity, sold)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 0)"),
                       {SandboxHandlers::newId(), id, i, rows.at(i).name, rows.at(i).price, rows.at(i).capacity});
    }
    // Ties the idempotency key to the new id, which a later call with that key receives as
    // creation.known. It follows the inserts so that the key is recorded for an event already
    // written.
    SandboxHandlers::recordCreation(c, caller, QStringLiteral("ticket_event_creations"), QStringLiteral("event_id"),
                                    creation, id);
    c.console(QStringLiteral("%1 « %2 » créé par %3.")
                  .arg(transport ? QStringLiteral("Offre de transport") : QStringLiteral("Événement"), title,
                       caller.user.name()));
    // The event is read back with the same query as in a replay, so both replies are built the
    // same way.
    return answer(eventWhere(c, QStringLiteral("id = ?"), id, caller.user.id));
}

} // namespace SandboxTicketingFeature
