// Ticketed events and transport offers of the sandbox: the public list and
// the public preview of an invitation (no session), an event seen through
// its invitation, one event or offer, the events a user created, the
// transport offers on sale, the operator space, the caller's own tickets
// and transport titles, and the creation of an event or an offer (once per
// idempotency key); then the money of an event: purchase, refund after a
// cancellation, reconfirmation, gate check-in under a local mandate,
// boarding codes, the organiser's payout after the end and cancellation
// before the start.
//
// A friends' tournament is an event of kind `tournament` (its own
// details are the tournaments feature's): its one category is the fee per
// team, a captain pays it once for a registrable team named by
// `tournament_team_id`, and refund, cancellation, payout and reconfirmation
// are the events' own.
//
// Demo rows: Amani's "Concert de la Gombe" (Bintou holds two tickets and a
// gate mandate, the boutique one ticket), her ended "Match de gala" (the
// boutique's order available, Bintou's protected until she reconfirms it),
// her "Veillée de contes" of the day before (the boutique's order
// available) and her upcoming "Atelier photo"; the boutique is a transport operator
// with "Kinshasa – Matadi" (Bintou's title is valid now) and the cancelled
// "Festival des Grands Lacs", where Bintou's order waits for its refund.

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

using SandboxHandlers::pageValue;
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

bool passed(const QString &at)
{
    const QDateTime time = QDateTime::fromString(at, Qt::ISODateWithMs);
    return time.isValid() && time <= QDateTime::currentDateTimeUtc();
}

// An event sells until it starts; a transport title until the end of its
// validity, a tournament's registration until its end.
bool salesOpen(const QString &kind, const QString &status, const QString &startsAt, const QString &endsAt)
{
    return status == u"active" && !passed(kind == u"event" ? startsAt : endsAt);
}

// What the held orders of an event stand at: available to pay out once
// the event has ended (the orders whose buyer's consent holds), protected
// (waiting for the buyer's consent again), and what was paid out.
struct EventMoney {
    qint64 payable = 0;
    qint64 protectedUnits = 0;
    qint64 paid = 0;
    int payouts = 0;
    QString lastPayout;
};

EventMoney moneyOf(SandboxStore &store, const QString &eventId, const QString &endsAt, const QString &status)
{
    EventMoney money;
    QSqlQuery held = store.exec(QStringLiteral("SELECT consent_required, COALESCE(SUM(amount_units), 0) FROM ticket_orders"
                                               " WHERE event_id = ? AND status = 'held' GROUP BY consent_required"),
                                {eventId});
    const bool payable = passed(endsAt) && status != u"cancelled" && status != u"refundable";
    while (held.next()) {
        if (held.value(0).toInt() != 0)
            money.protectedUnits += held.value(1).toLongLong();
        else if (payable)
            money.payable += held.value(1).toLongLong();
    }
    QSqlQuery paid = store.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(amount_units), 0) FROM ticket_payouts"
                                               " WHERE event_id = ?"),
                                {eventId});
    if (paid.next()) {
        money.payouts = paid.value(0).toInt();
        money.paid = paid.value(1).toLongLong();
    }
    QSqlQuery last = store.exec(QStringLiteral("SELECT operation_id FROM ticket_payouts WHERE event_id = ?"
                                               " ORDER BY paid_at DESC LIMIT 1"),
                                {eventId});
    if (last.next())
        money.lastPayout = last.value(0).toString();
    return money;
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
                      {"sales_open", salesOpen(q.value(2).toString(), q.value(14).toString(), q.value(11).toString(),
                                               q.value(12).toString())},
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
        QSqlQuery mandate = store.exec(QStringLiteral("SELECT consent_required FROM ticket_staff"
                                                      " WHERE event_id = ? AND user_id = ? AND active = 1"),
                                       {id, callerId});
        const bool mandated = mandate.next();
        const bool waiting = mandated && mandate.value(0).toInt() != 0;
        event.insert("is_owner", owns);
        event.insert("can_scan", owns || (mandated && !waiting));
        event.insert("staff_consent_required", waiting);
        if (owns) {
            const EventMoney money = moneyOf(store, id, q.value(12).toString(), q.value(14).toString());
            event.insert("payout_count", money.payouts);
            event.insert("paid_amount", SandboxMoney::text(money.paid));
            event.insert("payable_amount", SandboxMoney::text(money.payable));
            event.insert("protected_amount", SandboxMoney::text(money.protectedUnits));
            if (!money.lastPayout.isEmpty())
                event.insert("payout", QJsonObject{{"operation_id", money.lastPayout}});
        } else {
            event.insert("payout_count", 0);
        }
    }
    return event;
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
        {{"data", QJsonObject{{"events", eventsWhere(c, QStringLiteral("kind = 'event' AND status = 'active' AND ends_at > ?"),
                                                            {SandboxStore::now()}, {})}}}});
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

// The caller's orders of one kind of event, newest first, each with its
// event's status (a held order of a cancelled event waits for its refund).
SandboxReply ordersOf(SandboxContext &c, const QString &kind)
{
    const SandboxCaller caller = c.authenticate();
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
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
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, k.name, o.quantity, o.amount_units, o.currency, o.status, o.source_account_number,"
                       " o.operation_id, o.refund_operation_id, o.consent_required FROM ticket_orders o"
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
                          {"source_account_label", QStringLiteral("Compte principal")},
                          {"source_account_number", q.value(6).toString()},
                          {"operation_id", q.value(7).toString()},
                          {"consent_required", q.value(9).toInt() != 0},
                          {"tickets", ticketsOf(c.store(), q.value(0).toString())}};
        if (!q.value(8).toString().isEmpty())
            order.insert("refund_operation_id", q.value(8).toString());
        list.append(order);
    }
    const bool more = q.isValid();
    return SandboxReply::ok({{"data", QJsonObject{{"orders", list}, {"has_more", more}}}});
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

// ---- The money of an event: purchase, refund, check-in, mandates, payout
// and cancellation. An event is named by its id in the path; the same
// handlers serve the transport offers (whose money routes are the
// events'). What a buyer pays waits in the event's held pot until the
// organiser is paid out after the end, or the buyer is refunded after a
// cancellation.

using SandboxHandlers::newId;

// The money an event holds for its orders.
QString heldFor(const QString &eventId)
{
    return SandboxLedger::heldPot(QStringLiteral("ticket_event:") + eventId);
}

// The event of a money request, by the path's id; the body's `event_id`,
// when it has one, must name the same event.
struct EventRow {
    QString id;
    QString ownerId;
    QString kind;
    QString mode;
    QString title;
    QString currency;
    QString organizerAccountId;
    QString startsAt;
    QString endsAt;
    QString status;

    bool cancelled() const { return status == u"cancelled" || status == u"refundable"; }
};

EventRow requireEvent(SandboxContext &c)
{
    const QString id = c.param(u"id");
    const QJsonValue named = c.body().value(QLatin1String("event_id"));
    if (!named.isUndefined() && named.toString() != id)
        throw SandboxRefusal{notFound()};
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, owner_id, kind, transport_mode, title, currency,"
                                                " organizer_account_id, starts_at, ends_at, status FROM ticket_events"
                                                " WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw SandboxRefusal{notFound()};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
            q.value(8).toString(), q.value(9).toString()};
}

EventRow requireOwnedEvent(SandboxContext &c, const SandboxCaller &caller)
{
    EventRow event = requireEvent(c);
    if (event.ownerId != caller.user.id)
        throw SandboxRefusal{notFound()};
    return event;
}

SandboxRefusal wrongState(const QString &message)
{
    return refusal(409, message, QStringLiteral("ticket_event_status"));
}

SandboxReply answered(QJsonObject data)
{
    data.insert(QStringLiteral("success"), true);
    return SandboxReply::ok({{"data", data}});
}

// A quote of `kind` ("purchase", "payout", "checkin") still valid for the
// caller on this event; refused as expired otherwise.
QSqlQuery requireQuote(SandboxContext &c, const SandboxCaller &caller, const EventRow &event, const QString &kind)
{
    QSqlQuery quote = c.store().exec(
        QStringLiteral("SELECT id, category_id, quantity, amount_units, source_account_id, ticket_id, tournament_team_id"
                       " FROM ticket_quotes"
                       " WHERE id = ? AND event_id = ? AND user_id = ? AND kind = ? AND expires_at > ? AND used = 0"),
        {c.body().value(QLatin1String("quote_id")).toString(), event.id, caller.user.id, kind, SandboxStore::now()});
    if (!quote.next())
        throw SandboxHandlers::quoteExpired();
    c.store().exec(QStringLiteral("UPDATE ticket_quotes SET used = 1 WHERE id = ?"), {quote.value(0).toString()});
    return quote;
}

QString insertQuote(SandboxContext &c, const QString &kind, const EventRow &event, const SandboxCaller &caller,
                    const QVariantList &values, int minutes, const QString &teamId = QString())
{
    const QString id = newId();
    QVariantList bound{id, kind, event.id, caller.user.id};
    bound << values << SandboxHandlers::expiry(minutes) << teamId;
    c.store().exec(QStringLiteral("INSERT INTO ticket_quotes (id, kind, event_id, user_id, category_id, quantity,"
                                  " amount_units, source_account_id, ticket_id, expires_at, used, tournament_team_id)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                   bound);
    return id;
}

// The team a captain registers in a tournament: named by
// `tournament_team_id`, of this tournament, led by the caller, not yet
// registered, every invitation answered and at least the tournament's
// minimum of accepted players. Only a tournament takes a team, and a
// tournament takes nothing else.
QString requireRegistrableTeam(SandboxContext &c, const SandboxCaller &caller, const EventRow &event, const QString &teamId)
{
    const bool tournament = event.kind == u"tournament";
    if (!tournament) {
        if (!teamId.isEmpty())
            throw invalid(QStringLiteral("Cet événement n’inscrit pas d’équipe."));
        return {};
    }
    if (teamId.isEmpty())
        throw invalid(QStringLiteral("Choisissez l’équipe à inscrire."));
    QSqlQuery team = c.store().exec(
        QStringLiteral("SELECT k.captain_id, k.order_id,"
                       " (SELECT COUNT(*) FROM tournament_members m WHERE m.team_id = k.id AND m.state = 'accepted'),"
                       " (SELECT COUNT(*) FROM tournament_members m WHERE m.team_id = k.id AND m.state = 'invited'),"
                       " (SELECT min_players FROM tournament_events t WHERE t.id = k.tournament_id)"
                       " FROM tournament_teams k WHERE k.id = ? AND k.tournament_id = ?"),
        {teamId, event.id});
    if (!team.next())
        throw refusal(404, QStringLiteral("Équipe introuvable."), QStringLiteral("team_not_found"));
    if (team.value(0).toString() != caller.user.id)
        throw refusal(403, QStringLiteral("Seul le capitaine peut le faire."), QStringLiteral("not_captain"));
    if (!team.value(1).isNull())
        throw wrongState(QStringLiteral("Cette équipe est déjà inscrite."));
    if (team.value(3).toInt() > 0 || team.value(2).toInt() < std::max(2, team.value(4).toInt()))
        throw wrongState(QStringLiteral("L’équipe n’a pas encore assez de joueurs confirmés."));
    return teamId;
}

QString organizerName(SandboxContext &c, const QString &ownerId)
{
    QSqlQuery owner = c.store().exec(QStringLiteral("SELECT first_name || ' ' || last_name FROM users WHERE id = ?"), {ownerId});
    return owner.next() ? owner.value(0).toString() : QString();
}

// POST /v1/ticket-events/{id}/purchase/quote {category_id, quantity,
// source_account_id, accept_terms, terms_version[, tournament_team_id]}:
// the price of the tickets (of a team's registration), from the caller's
// own account, for fifteen minutes.
SandboxReply purchaseQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const EventRow event = requireEvent(c);
    if (!salesOpen(event.kind, event.status, event.startsAt, event.endsAt))
        throw wrongState(QStringLiteral("La vente de cet événement est fermée."));
    if (body.value(QLatin1String("accept_terms")) != QJsonValue(true))
        throw refusal(422, QStringLiteral("Acceptez les conditions de vente."), QStringLiteral("terms_required"));
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId || caller.user.product != u"money")
        throw SandboxHandlers::accountForbidden();
    const QJsonValue quantityValue = body.value(QLatin1String("quantity"));
    const int quantity = quantityValue.isDouble() && quantityValue.toDouble() == double(quantityValue.toInt())
        ? quantityValue.toInt() : 0;
    const QString team = requireRegistrableTeam(c, caller, event, body.value(QLatin1String("tournament_team_id")).toString());
    const int most = event.mode == u"subscription" || !team.isEmpty() ? 1 : 10;
    if (quantity < 1 || quantity > most)
        throw invalid(!team.isEmpty() ? QStringLiteral("Une équipe s’inscrit une seule fois.")
                      : most == 1     ? QStringLiteral("Un abonnement s’achète à l’unité.")
                                      : QStringLiteral("De 1 à 10 billets par commande."));
    QSqlQuery category = c.store().exec(QStringLiteral("SELECT id, name, price_units, capacity - sold FROM ticket_categories"
                                                       " WHERE id = ? AND event_id = ?"),
                                        {body.value(QLatin1String("category_id")).toString(), event.id});
    if (!category.next())
        throw invalid(QStringLiteral("Catégorie introuvable."));
    if (category.value(3).toInt() < quantity)
        throw wrongState(QStringLiteral("Il ne reste pas assez de places dans cette catégorie."));
    const qint64 unit = category.value(2).toLongLong();
    const qint64 amount = unit * quantity;
    const QString quote = insertQuote(c, QStringLiteral("purchase"), event, caller,
                                      {category.value(0).toString(), quantity, amount, caller.user.accountId, QString()},
                                      SandboxHandlers::quoteMinutes, team);
    QSqlQuery saved = c.store().exec(QStringLiteral("SELECT expires_at FROM ticket_quotes WHERE id = ?"), {quote});
    saved.next();
    QJsonObject data{{"quote_id", quote},
                     {"event_id", event.id},
                     {"category_id", category.value(0).toString()},
                     {"category_name", category.value(1).toString()},
                     {"quantity", quantity},
                     {"unit_price", SandboxMoney::text(unit)},
                     {"amount", SandboxMoney::text(amount)},
                     {"fee_amount", SandboxMoney::text(0)},
                     {"total_debited", SandboxMoney::text(amount)},
                     {"currency", event.currency},
                     {"source_account_id", caller.user.accountId},
                     {"source_account_number", caller.user.accountNumber},
                     {"organizer_display_name", organizerName(c, event.ownerId)},
                                                  {"expires_at", saved.value(0).toString()}};
    if (!team.isEmpty())
        data.insert("tournament_team_id", team);
    return SandboxReply::ok({{"data", data}});
}

// POST /v1/ticket-events/{id}/purchase/confirm {quote_id}: the order and
// its tickets; the money waits in the event's pot. Once per key.
SandboxReply purchaseConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("ticket_purchase"), c.body(), QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const EventRow event = requireEvent(c);
        if (!salesOpen(event.kind, event.status, event.startsAt, event.endsAt))
            throw wrongState(QStringLiteral("La vente de cet événement est fermée."));
        QSqlQuery quote = requireQuote(c, caller, event, QStringLiteral("purchase"));
        const QString categoryId = quote.value(1).toString();
        const int quantity = quote.value(2).toInt();
        const qint64 amount = quote.value(3).toLongLong();
        // The team may have changed since its quote.
        const QString team = requireRegistrableTeam(c, caller, event, quote.value(6).toString());
        QSqlQuery left = c.store().exec(QStringLiteral("SELECT capacity - sold, name FROM ticket_categories WHERE id = ?"),
                                        {categoryId});
        if (!left.next() || left.value(0).toInt() < quantity)
            throw wrongState(QStringLiteral("Il ne reste pas assez de places dans cette catégorie."));
        if (c.balanceUnits(caller.user.accountId, event.currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
        const QString operation = SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                                                  .to = heldFor(event.id),
                                                                  .currency = event.currency,
                                                                  .units = amount,
                                                                  .kind = QStringLiteral("ticket_purchase"),
                                                                  .fromText = (team.isEmpty() ? QStringLiteral("Billets — ")
                                                                                              : QStringLiteral("Inscription — "))
                                                                      + event.title})
                                      .id;
        const QString order = newId();
        const QString at = SandboxStore::now();
        c.store().exec(QStringLiteral("INSERT INTO ticket_orders (id, event_id, user_id, category_id, quantity, amount_units,"
                                      " currency, status, source_account_id, source_account_number, operation_id,"
                                      " refund_operation_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'held', ?, ?, ?, '', ?)"),
                       {order, event.id, caller.user.id, categoryId, quantity, amount, event.currency,
                        caller.user.accountId, caller.user.accountNumber, operation, at});
        // A team's registration has no ticket: the team is registered.
        for (int i = 0; team.isEmpty() && i < quantity; ++i)
            c.store().exec(QStringLiteral("INSERT INTO ticket_tickets (id, order_id, event_id, position, status, token,"
                                          " checked_in_at) VALUES (?, ?, ?, ?, 'valid', ?, '')"),
                           {newId(), order, event.id, i, newToken()});
        if (!team.isEmpty())
            c.store().exec(QStringLiteral("UPDATE tournament_teams SET order_id = ? WHERE id = ?"), {order, team});
        c.store().exec(QStringLiteral("UPDATE ticket_categories SET sold = sold + ? WHERE id = ?"), {quantity, categoryId});
        c.console(QStringLiteral("« %1 » : %2 billet(s) achetés par %3 (%4).")
                      .arg(event.title)
                      .arg(quantity)
                      .arg(caller.user.name(), SandboxMoney::shown(amount, event.currency)));
        QJsonObject data{{"operation_id", operation}, {"order_id", order}, {"event_id", event.id},
                         {"category_name", left.value(1).toString()}, {"quantity", quantity},
                         {"amount", SandboxMoney::text(amount)}, {"fee_amount", SandboxMoney::text(0)},
                         {"currency", event.currency}, {"status", "held"}, {"paid_at", at},
                         {"payer_display_name", caller.user.name()}, {"payee_display_name", event.title}};
        if (!team.isEmpty())
            data.insert("tournament_team_id", team);
        return answered(data);
    });
}

// POST /v1/ticket-events/{id}/orders/{oid}/refund {event_id, order_id}: the
// whole order back to the account it was paid from, once the event is
// cancelled. Once per key.
SandboxReply refundOrder(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("ticket_refund"), c.body(), QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const EventRow event = requireEvent(c);
        const QString id = c.param(u"oid");
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT amount_units, status, source_account_id FROM ticket_orders"
                                                    " WHERE id = ? AND event_id = ? AND user_id = ?"),
                                     {id, event.id, caller.user.id});
        if (!q.next() || c.body().value(QLatin1String("order_id")).toString() != id)
            throw refusal(404, QStringLiteral("Commande introuvable."), QStringLiteral("ticket_order_not_found"));
        if (!event.cancelled() || q.value(1).toString() != u"held")
            throw wrongState(QStringLiteral("Cette commande ne peut pas être remboursée."));
        const qint64 amount = q.value(0).toLongLong();
        const QString operation = SandboxLedger::move(c.store(), {.from = heldFor(event.id),
                                                                  .to = q.value(2).toString(),
                                                                  .currency = event.currency,
                                                                  .units = amount,
                                                                  .kind = QStringLiteral("ticket_refund"),
                                                                  .toText = QStringLiteral("Remboursement — ") + event.title})
                                      .id;
        c.store().exec(QStringLiteral("UPDATE ticket_orders SET status = 'refunded', refund_operation_id = ? WHERE id = ?"),
                       {operation, id});
        c.console(QStringLiteral("« %1 » : commande de %2 remboursée (%3).")
                      .arg(event.title, caller.user.name(), SandboxMoney::shown(amount, event.currency)));
        return answered({{"operation_id", operation}, {"order_id", id}, {"event_id", event.id},
                         {"amount", SandboxMoney::text(amount)}, {"currency", event.currency}, {"status", "refunded"},
                         {"paid_at", SandboxStore::now()},
                         {"payer_display_name", event.title}, {"payee_display_name", caller.user.name()},
                         {"message", QStringLiteral("Commande remboursée : %1 reviennent sur votre compte.")
                                         .arg(SandboxMoney::shown(amount, event.currency))}});
    });
}

// POST /v1/ticket-events/{id}/orders/{oid}/reauthorize {transaction_pin}:
// the buyer consents again to a held order after a protection of his
// account; nothing is debited.
SandboxReply reauthorizeOrder(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, consent_required FROM ticket_orders"
                                                " WHERE id = ? AND event_id = ? AND user_id = ?"),
                                 {c.param(u"oid"), c.param(u"id"), caller.user.id});
    if (!q.next())
        return SandboxReply::refusal(404, QStringLiteral("Commande introuvable."), QStringLiteral("ticket_order_not_found"));
    if (q.value(0).toString() != u"held" || q.value(1).toInt() == 0)
        return SandboxReply::refusal(409, QStringLiteral("Cette commande n’attend pas de reconfirmation."),
                                     QStringLiteral("consent_not_required"));
    c.store().exec(QStringLiteral("UPDATE ticket_orders SET consent_required = 0 WHERE id = ?"), {c.param(u"oid")});
    return SandboxReply::ok({{"data", QJsonObject{{"order_id", c.param(u"oid")}, {"consent_required", false}}}});
}

// Whether the caller may check tickets in at this event's gate.
bool mayScan(SandboxContext &c, const SandboxCaller &caller, const EventRow &event)
{
    if (event.ownerId == caller.user.id)
        return true;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM ticket_staff WHERE event_id = ? AND user_id = ? AND active = 1"
                                                " AND consent_required = 0"),
                                 {event.id, caller.user.id});
    return q.next();
}

QString masked(const QString &number)
{
    return QStringLiteral("••••") + number.right(4);
}

// POST /v1/ticket-events/{id}/scan/preview {ticket_token}: what the gate
// agent is about to validate (an event's private ticket, or a transport
// boarding code still unused and unexpired); marks nothing.
SandboxReply scanPreview(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireEvent(c);
    if (!mayScan(c, caller, event))
        throw refusal(403, QStringLiteral("Vous n’avez pas de mandat de contrôle pour cet événement."),
                      QStringLiteral("ticket_scan_forbidden"));
    if (event.cancelled())
        throw wrongState(QStringLiteral("Cet événement est annulé : aucune entrée ne peut être validée."));
    const QString token = c.body().value(QLatin1String("ticket_token")).toString().toLower();
    if (!validToken(token))
        throw invalid(QStringLiteral("Billet invalide."));
    const bool transport = event.kind == u"transport";
    QSqlQuery q = transport
        ? c.store().exec(QStringLiteral("SELECT t.id FROM ticket_boarding_codes b JOIN ticket_tickets t ON t.id = b.ticket_id"
                                        " WHERE b.token = ? AND t.event_id = ? AND b.used = 0 AND b.expires_at > ?"),
                         {token, event.id, SandboxStore::now()})
        : c.store().exec(QStringLiteral("SELECT id FROM ticket_tickets WHERE token = ? AND event_id = ?"), {token, event.id});
    if (!q.next())
        throw refusal(404, transport ? QStringLiteral("Code d’embarquement inconnu ou expiré.")
                                     : QStringLiteral("Ce billet n’appartient pas à cet événement."),
                      QStringLiteral("ticket_not_found"));
    const QString ticketId = q.value(0).toString();
    QSqlQuery ticket = c.store().exec(
        QStringLiteral("SELECT t.status, k.name, u.first_name || ' ' || u.last_name, u.account_number FROM ticket_tickets t"
                       " JOIN ticket_orders o ON o.id = t.order_id JOIN ticket_categories k ON k.id = o.category_id"
                       " JOIN users u ON u.id = o.user_id WHERE t.id = ?"),
        {ticketId});
    ticket.next();
    if (ticket.value(0).toString() != u"valid")
        throw wrongState(transport ? QStringLiteral("Ce titre a déjà été utilisé.")
                                   : QStringLiteral("Ce billet a déjà été validé ou n’est plus valable."));
    const QString quote = insertQuote(c, QStringLiteral("checkin"), event, caller, {QString(), 0, 0, QString(), ticketId}, 2);
    QSqlQuery saved = c.store().exec(QStringLiteral("SELECT expires_at FROM ticket_quotes WHERE id = ?"), {quote});
    saved.next();
    return SandboxReply::ok({{"data", QJsonObject{{"quote_id", quote},
                                                  {"expires_at", saved.value(0).toString()},
                                                  {"ticket", QJsonObject{{"ticket_id", ticketId},
                                                                         {"event_title", event.title},
                                                                         {"category_name", ticket.value(1).toString()},
                                                                         {"status", ticket.value(0).toString()},
                                                                         {"buyer_display_name", ticket.value(2).toString()},
                                                                         {"buyer_account_masked",
                                                                          masked(ticket.value(3).toString())}}}}}});
}

// POST /v1/ticket-events/{id}/scan/confirm {quote_id}: the entry or the
// boarding, once per QR (and once per key).
SandboxReply scanConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("ticket_checkin"), c.body(), QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const EventRow event = requireEvent(c);
        if (!mayScan(c, caller, event) || event.cancelled())
            throw wrongState(QStringLiteral("Aucune entrée ne peut être validée pour cet événement."));
        QSqlQuery quote = requireQuote(c, caller, event, QStringLiteral("checkin"));
        const QString ticketId = quote.value(5).toString();
        const QString at = SandboxStore::now();
        QSqlQuery marked = c.store().exec(QStringLiteral("UPDATE ticket_tickets SET status = 'used', checked_in_at = ?"
                                                         " WHERE id = ? AND status = 'valid'"),
                                          {at, ticketId});
        if (marked.numRowsAffected() != 1)
            throw wrongState(QStringLiteral("Ce billet a déjà été validé."));
        c.store().exec(QStringLiteral("UPDATE ticket_boarding_codes SET used = 1 WHERE ticket_id = ?"), {ticketId});
        c.console(QStringLiteral("« %1 » : %2 validé par %3.")
                      .arg(event.title, event.kind == u"transport" ? QStringLiteral("embarquement") : QStringLiteral("billet"),
                           caller.user.name()));
        return answered({{"operation_id", newId()}, {"event_id", event.id}, {"ticket_id", ticketId}, {"status", "used"},
                         {"checked_in_at", at}});
    });
}

// GET /v1/ticket-events/{id}/staff: the gate mandates (organiser only).
SandboxReply staffPage(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireOwnedEvent(c, caller);
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT s.id, u.first_name || ' ' || u.last_name, u.account_number, s.active, s.consent_required"
                       " FROM ticket_staff s JOIN users u ON u.id = s.user_id WHERE s.event_id = ?"
                       " ORDER BY s.created_at, s.id LIMIT ? OFFSET ?"),
        {event.id, limit + 1, offset});
    QJsonArray list;
    while (q.next() && list.size() < limit)
        list.append(QJsonObject{{"mandate_id", q.value(0).toString()},
                                {"display_name", q.value(1).toString()},
                                {"account_masked", masked(q.value(2).toString())},
                                {"is_active", q.value(3).toInt() != 0},
                                {"consent_required", q.value(4).toInt() != 0}});
    return SandboxReply::ok({{"data", QJsonObject{{"staff", list}, {"has_more", q.isValid()}}}});
}

// POST /v1/ticket-events/{id}/staff {account, transaction_pin}: a gate
// mandate for the account's user, local to this event.
SandboxReply addStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireOwnedEvent(c, caller);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const std::optional<SandboxUser> agent = c.findRecipient(c.body().value(QLatin1String("account")).toString().trimmed());
    if (!agent)
        throw refusal(404, QStringLiteral("Aucun compte Zorvane ne correspond à ce numéro."), QStringLiteral("agent_not_found"));
    if (agent->id == caller.user.id)
        throw invalid(QStringLiteral("L’organisateur contrôle déjà son événement."));
    QSqlQuery known = c.store().exec(QStringLiteral("SELECT id FROM ticket_staff WHERE event_id = ? AND user_id = ?"),
                                     {event.id, agent->id});
    const QString id = known.next() ? known.value(0).toString() : newId();
    if (known.isValid())
        c.store().exec(QStringLiteral("UPDATE ticket_staff SET active = 1, consent_required = 0 WHERE id = ?"), {id});
    else
        c.store().exec(QStringLiteral("INSERT INTO ticket_staff (id, event_id, user_id, active, consent_required, created_at)"
                                      " VALUES (?, ?, ?, 1, 0, ?)"),
                       {id, event.id, agent->id, SandboxStore::now()});
    c.console(QStringLiteral("« %1 » : mandat de contrôle accordé à %2.").arg(event.title, agent->name()));
    return SandboxReply::ok({{"data", QJsonObject{{"mandate_id", id}, {"is_active", true}}}});
}

// POST /v1/ticket-events/{id}/staff/{mid}/revoke {transaction_pin}
SandboxReply revokeStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireOwnedEvent(c, caller);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    QSqlQuery revoked = c.store().exec(QStringLiteral("UPDATE ticket_staff SET active = 0 WHERE id = ? AND event_id = ?"),
                                       {c.param(u"mid"), event.id});
    if (revoked.numRowsAffected() != 1)
        throw refusal(404, QStringLiteral("Mandat introuvable."), QStringLiteral("mandate_not_found"));
    return SandboxReply::ok({{"data", QJsonObject{{"mandate_id", c.param(u"mid")}, {"is_active", false}}}});
}

QJsonObject payoutOf(const QSqlQuery &q, const QString &currency)
{
    return {{"operation_id", q.value(0).toString()},
            {"amount", SandboxMoney::text(q.value(1).toLongLong())},
            {"currency", currency},
            {"remaining_reserved_amount", SandboxMoney::text(q.value(2).toLongLong())},
            {"destination_account_number", q.value(3).toString()},
            {"beneficiary_display_name", q.value(4).toString()},
            {"paid_at", q.value(5).toString()},
            {"status", QStringLiteral("paid")}};
}

const QString payoutColumns = QStringLiteral(
    "operation_id, amount_units, remaining_units, destination_account_number, beneficiary_name, paid_at");

// GET /v1/ticket-events/{id}/payouts (organiser only), newest first.
SandboxReply payoutsPage(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireOwnedEvent(c, caller);
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + payoutColumns
                                     + QStringLiteral(" FROM ticket_payouts WHERE event_id = ? ORDER BY paid_at DESC,"
                                                      " operation_id LIMIT ? OFFSET ?"),
                                 {event.id, limit + 1, offset});
    QJsonArray list;
    while (q.next() && list.size() < limit)
        list.append(payoutOf(q, event.currency));
    return SandboxReply::ok({{"data", QJsonObject{{"payouts", list}, {"has_more", q.isValid()}}}});
}

struct Organizer {
    QString name;
    QString number;
};

Organizer organizerOf(SandboxContext &c, const QString &accountId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT first_name || ' ' || last_name, account_number FROM users"
                                                " WHERE account_id = ?"),
                                 {accountId});
    if (!q.next())
        throw refusal(409, QStringLiteral("Compte organisateur introuvable."), QStringLiteral("organizer_not_found"));
    return {q.value(0).toString(), q.value(1).toString()};
}

// POST /v1/ticket-events/{id}/payout/quote {}: the available orders of an
// ended event, for fifteen minutes; the protected ones stay reserved.
SandboxReply payoutQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireOwnedEvent(c, caller);
    if (event.cancelled() || !passed(event.endsAt))
        throw wrongState(QStringLiteral("Les recettes sont versées après la fin de l’événement."));
    const EventMoney money = moneyOf(c.store(), event.id, event.endsAt, event.status);
    if (money.payable <= 0)
        throw wrongState(QStringLiteral("Aucune commande n’est disponible pour un versement."));
    const Organizer organizer = organizerOf(c, event.organizerAccountId);
    const QString quote = insertQuote(c, QStringLiteral("payout"), event, caller, {QString(), 0, money.payable, QString(), QString()},
                                      SandboxHandlers::quoteMinutes);
    QSqlQuery saved = c.store().exec(QStringLiteral("SELECT expires_at FROM ticket_quotes WHERE id = ?"), {quote});
    saved.next();
    const QString amount = SandboxMoney::text(money.payable);
    return SandboxReply::ok({{"data", QJsonObject{{"quote_id", quote},
                                                  {"organizer_display_name", organizer.name},
                                                  {"destination_account_label", QStringLiteral("Compte principal")},
                                                  {"destination_account_number", organizer.number},
                                                  {"amount", amount},
                                                  {"fee_amount", SandboxMoney::text(0)},
                                                  {"total_debited", amount},
                                                  {"net_settlement", amount},
                                                  {"reserved_amount", SandboxMoney::text(money.protectedUnits)},
                                                  {"currency", event.currency},
                                                  {"expires_at", saved.value(0).toString()}}}});
}

// POST /v1/ticket-events/{id}/payout/confirm {quote_id}: the available
// orders go to the organiser's account. Once per key.
SandboxReply payoutConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("ticket_payout"), c.body(), QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const EventRow event = requireOwnedEvent(c, caller);
        QSqlQuery quote = requireQuote(c, caller, event, QStringLiteral("payout"));
        const EventMoney money = moneyOf(c.store(), event.id, event.endsAt, event.status);
        if (event.cancelled() || money.payable <= 0 || money.payable != quote.value(3).toLongLong())
            throw SandboxHandlers::quoteExpired();
        const Organizer organizer = organizerOf(c, event.organizerAccountId);
        c.store().exec(QStringLiteral("UPDATE ticket_orders SET status = 'paid' WHERE event_id = ? AND status = 'held'"
                                      " AND consent_required = 0"),
                       {event.id});
        const QString operation = SandboxLedger::move(c.store(), {.from = heldFor(event.id),
                                                                  .to = event.organizerAccountId,
                                                                  .currency = event.currency,
                                                                  .units = money.payable,
                                                                  .kind = QStringLiteral("ticket_payout"),
                                                                  .toText = QStringLiteral("Recettes — ") + event.title})
                                      .id;
        c.store().exec(QStringLiteral("INSERT INTO ticket_payouts (") + payoutColumns
                           + QStringLiteral(", event_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {operation, money.payable, money.protectedUnits, organizer.number, organizer.name,
                        SandboxStore::now(), event.id});
        if (money.protectedUnits == 0)
            c.store().exec(QStringLiteral("UPDATE ticket_events SET status = 'paid' WHERE id = ?"), {event.id});
        c.console(QStringLiteral("« %1 » : %2 versés à %3.")
                      .arg(event.title, SandboxMoney::shown(money.payable, event.currency), organizer.name));
        QSqlQuery paid = c.store().exec(QStringLiteral("SELECT ") + payoutColumns
                                            + QStringLiteral(" FROM ticket_payouts WHERE operation_id = ?"),
                                        {operation});
        paid.next();
        QJsonObject payout = payoutOf(paid, event.currency);
        payout.insert(QStringLiteral("payer_display_name"), event.title);
        payout.insert(QStringLiteral("payee_display_name"), organizer.name);
        return answered({{"operation_id", operation}, {"event_id", event.id}, {"status", "paid"}, {"payout", payout}});
    });
}

// POST /v1/ticket-events/{id}/cancel {event_id}: before the start only;
// the sales stop, every ticket is void and each held order may be
// refunded. Once per key.
SandboxReply cancelEvent(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("ticket_cancel"), c.body(), QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const EventRow event = requireOwnedEvent(c, caller);
        if (c.body().value(QLatin1String("event_id")).toString() != event.id)
            throw SandboxRefusal{notFound()};
        // A tournament, already under way, may be called off until its end.
        if (event.cancelled() || passed(event.kind == u"tournament" ? event.endsAt : event.startsAt))
            throw wrongState(QStringLiteral("Cet événement ne peut plus être annulé."));
        c.store().exec(QStringLiteral("UPDATE ticket_events SET status = 'refundable' WHERE id = ?"), {event.id});
        c.store().exec(QStringLiteral("UPDATE ticket_tickets SET status = 'cancelled' WHERE event_id = ?"), {event.id});
        c.console(QStringLiteral("« %1 » annulé : remboursements ouverts.").arg(event.title));
        return answered({{"operation_id", newId()}, {"event_id", event.id}, {"status", "refundable"},
                         {"paid_at", SandboxStore::now()}});
    });
}

// POST /v1/transport/{id}/tickets/{tid}/boarding-code {}: a code that
// boards the caller's title once, for 90 seconds, during its validity.
SandboxReply boardingCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireEvent(c);
    if (event.kind != u"transport")
        throw SandboxRefusal{notFound()};
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT t.status FROM ticket_tickets t JOIN ticket_orders o ON o.id = t.order_id"
                                                " WHERE t.id = ? AND t.event_id = ? AND o.user_id = ?"),
                                 {c.param(u"tid"), event.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Titre introuvable."), QStringLiteral("ticket_not_found"));
    if (q.value(0).toString() != u"valid" || event.cancelled() || !passed(event.startsAt) || passed(event.endsAt))
        throw wrongState(QStringLiteral("Ce titre ne peut pas être présenté maintenant."));
    const QString token = newToken();
    const QString expires = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(90));
    c.store().exec(QStringLiteral("INSERT INTO ticket_boarding_codes (token, ticket_id, expires_at, used) VALUES (?, ?, ?, 0)"),
                   {token, c.param(u"tid"), expires});
    return SandboxReply::ok({{"data", QJsonObject{{"qr_payload", QStringLiteral("ZORVANE:TRANSPORT:V1:") + token},
                                                  {"expires_at", expires},
                                                  {"event_id", event.id},
                                                  {"ticket_id", c.param(u"tid")}}}});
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

QString categoryOf(const QString &eventId, int index)
{
    return QStringLiteral("7e0c0000-%1%2-4a00-8000-000000000000").arg(eventId.right(2)).arg(index, 2, 10, QLatin1Char('0'));
}

// A held order of a demo user with its tickets (tokens fixed, so a walk can
// scan them); its money is already out of the user's seeded balance and in
// the event's pot.
void seedOrder(SandboxStore &store, const QString &id, const QString &eventId, const SandboxDemoUser &buyer, int category,
               int quantity, qint64 units, const QString &currency, bool consentRequired, const QString &ticketStatus)
{
    store.exec(QStringLiteral("INSERT INTO ticket_orders (id, event_id, user_id, category_id, quantity, amount_units,"
                              " currency, status, source_account_id, source_account_number, operation_id,"
                              " refund_operation_id, created_at, consent_required) VALUES (?, ?, ?, ?, ?, ?, ?, 'held', ?, ?, ?,"
                              " '', ?, ?)"),
               {id, eventId, buyer.id, categoryOf(eventId, category), quantity, units, currency, buyer.accountId,
                buyer.accountNumber, QStringLiteral("7e0f") + id.mid(4), SandboxStore::seedTime(), consentRequired ? 1 : 0});
    for (int i = 0; i < quantity; ++i)
        store.exec(QStringLiteral("INSERT INTO ticket_tickets (id, order_id, event_id, position, status, token, checked_in_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, '')"),
                   {QStringLiteral("7e0b") + id.mid(4, 28) + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), id, eventId, i,
                    ticketStatus, (id.right(8) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))).repeated(4)});
    store.exec(QStringLiteral("UPDATE ticket_categories SET sold = sold + ? WHERE id = ?"), {quantity, categoryOf(eventId, category)});
    SandboxLedger::open(store, heldFor(eventId), currency, units);
}

QString isoAt(const QDateTime &time)
{
    return time.toString(Qt::ISODate);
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
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_tickets (id TEXT PRIMARY KEY, order_id TEXT NOT NULL,"
                       " event_id TEXT NOT NULL, position INTEGER NOT NULL, status TEXT NOT NULL, token TEXT NOT NULL UNIQUE,"
                       " checked_in_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_quotes (id TEXT PRIMARY KEY, kind TEXT NOT NULL,"
                       " event_id TEXT NOT NULL, user_id TEXT NOT NULL, category_id TEXT NOT NULL, quantity INTEGER NOT NULL,"
                       " amount_units INTEGER NOT NULL, source_account_id TEXT NOT NULL, ticket_id TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL, used INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_staff (id TEXT PRIMARY KEY, event_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, active INTEGER NOT NULL, consent_required INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_payouts (operation_id TEXT PRIMARY KEY, event_id TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, remaining_units INTEGER NOT NULL,"
                       " destination_account_number TEXT NOT NULL, beneficiary_name TEXT NOT NULL, paid_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ticket_boarding_codes (token TEXT PRIMARY KEY, ticket_id TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL, used INTEGER NOT NULL)"),
    };
    feature.addedColumns = {{"ticket_orders", "consent_required", "INTEGER NOT NULL DEFAULT 0"},
                            {"ticket_quotes", "tournament_team_id", "TEXT NOT NULL DEFAULT ''"}};
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
        const qint64 whole = SandboxMoney::unitsPerWhole;
        // The dated demo rows are placed around the day the data file is made
        // (Kinshasa days): the match was played three days ago and the Matadi
        // title is valid since yesterday; the concert (a Saturday evening six
        // weeks on at the earliest), the photo workshop three weeks after it
        // and the cancelled festival (Saturday to Monday, eleven weeks after
        // the concert) are to come.
        const QDate day = SandboxStore::kinshasaDay();
        const QDateTime today = SandboxStore::kinshasaTime(day, QTime(9, 0));
        const QDate concertDay = day.addDays(42 + (6 - day.addDays(42).dayOfWeek() + 7) % 7);
        const QDate atelierDay = concertDay.addDays(21);
        const QDate festivalDay = concertDay.addDays(77);
        const auto kinshasa = [](QDate date, int hour, int minute = 0) {
            return isoAt(SandboxStore::kinshasaTime(date, QTime(hour, minute)));
        };
        seedEvent(store,
                  {QStringLiteral("7e0e0000-0001-4a00-8000-000000000001"), amani.id, QStringLiteral("event"), QString(),
                   QString(), QStringLiteral("Concert de la Gombe"),
                   QStringLiteral("Une soirée de rumba au jardin, avec l’orchestre du quartier."),
                   QStringLiteral("Jardin de la Gombe"), QStringLiteral("Kinshasa"), QStringLiteral("USD"), amani.accountId,
                   kinshasa(concertDay, 18), kinshasa(concertDay, 22), kinshasa(concertDay, 17), QStringLiteral("active"),
                   QStringLiteral("9a7c2e4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a90")},
                  {{QStringLiteral("Standard"), 15 * whole, 300}, {QStringLiteral("VIP"), 40 * whole, 50}});
        store.exec(QStringLiteral("INSERT INTO transport_operators (user_id) VALUES (?)"), {boutique.id});
        seedEvent(store,
                  {QStringLiteral("7e0e0000-0002-4a00-8000-000000000002"), boutique.id, QStringLiteral("transport"),
                   QStringLiteral("single"), boutique.displayName(), QStringLiteral("Kinshasa – Matadi"),
                   QStringLiteral("Car climatisé, départ de la gare routière de Kintambo."),
                   QStringLiteral("Gare routière de Kintambo"), QStringLiteral("Kinshasa"), QStringLiteral("CDF"),
                   boutique.accountId, isoAt(today.addDays(-1)), isoAt(today.addDays(60)), isoAt(today.addDays(-1)),
                   QStringLiteral("active"), QStringLiteral("4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d")},
                  {{QStringLiteral("Aller simple"), 35000 * whole, 60}});
        const QString concert = QStringLiteral("7e0e0000-0001-4a00-8000-000000000001");
        const QString matadi = QStringLiteral("7e0e0000-0002-4a00-8000-000000000002");
        const QString gala = QStringLiteral("7e0e0000-0003-4a00-8000-000000000003");
        const QString atelier = QStringLiteral("7e0e0000-0004-4a00-8000-000000000004");
        const QString festival = QStringLiteral("7e0e0000-0005-4a00-8000-000000000005");
        seedEvent(store,
                  {gala, amani.id, QStringLiteral("event"), QString(), QString(), QStringLiteral("Match de gala"),
                   QStringLiteral("Le match de gala des anciens du quartier, au profit de l’école."),
                   QStringLiteral("Stade Tata Raphaël"), QStringLiteral("Kinshasa"), QStringLiteral("USD"), amani.accountId,
                   isoAt(today.addDays(-3)), isoAt(today.addDays(-3).addSecs(3 * 3600)), isoAt(today.addDays(-3)),
                   QStringLiteral("active"), QStringLiteral("3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e")},
                  {{QStringLiteral("Tribune"), 10 * whole, 500}});
        const QString contes = QStringLiteral("7e0e0000-0006-4a00-8000-000000000006");
        seedEvent(store,
                  {contes, amani.id, QStringLiteral("event"), QString(), QString(), QStringLiteral("Veillée de contes"),
                   QStringLiteral("Les conteurs du quartier, autour du feu, pour petits et grands."),
                   QStringLiteral("Centre culturel de Bandal"), QStringLiteral("Kinshasa"), QStringLiteral("USD"),
                   amani.accountId, isoAt(today.addDays(-1).addSecs(10 * 3600)), isoAt(today.addDays(-1).addSecs(12 * 3600)),
                   isoAt(today.addDays(-1).addSecs(10 * 3600)), QStringLiteral("active"),
                   QStringLiteral("8c1e3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f")},
                  {{QStringLiteral("Entrée"), 8 * whole, 80}});
        seedEvent(store,
                  {atelier, amani.id, QStringLiteral("event"), QString(), QString(), QStringLiteral("Atelier photo"),
                   QStringLiteral("Une matinée pour apprendre à photographier la ville."),
                   QStringLiteral("Académie des Beaux-Arts"), QStringLiteral("Kinshasa"), QStringLiteral("USD"),
                   amani.accountId, kinshasa(atelierDay, 9), kinshasa(atelierDay, 12), kinshasa(atelierDay, 8, 30),
                   QStringLiteral("active"),
                   QStringLiteral("5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e7b")},
                  {{QStringLiteral("Participant"), 25 * whole, 12}});
        seedEvent(store,
                  {festival, boutique.id, QStringLiteral("event"), QString(), QString(),
                   QStringLiteral("Festival des Grands Lacs"), QStringLiteral("Trois jours de musique au bord du fleuve."),
                   QStringLiteral("Esplanade du fleuve"), QStringLiteral("Kinshasa"), QStringLiteral("USD"),
                   boutique.accountId, kinshasa(festivalDay, 16), kinshasa(festivalDay.addDays(3), 0), kinshasa(festivalDay, 15),
                   QStringLiteral("refundable"),
                   QStringLiteral("7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e7b9d")},
                  {{QStringLiteral("Pass trois jours"), 20 * whole, 1000}});
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString usd = QStringLiteral("USD");
        seedOrder(store, QStringLiteral("7e0a0000-0001-4a00-8000-000000000001"), concert, bintou, 0, 2, 30 * whole, usd,
                  false, QStringLiteral("valid"));
        seedOrder(store, QStringLiteral("7e0a0000-0002-4a00-8000-000000000002"), concert, boutique, 1, 1, 40 * whole, usd,
                  false, QStringLiteral("valid"));
        seedOrder(store, QStringLiteral("7e0a0000-0003-4a00-8000-000000000003"), matadi, bintou, 0, 1, 35000 * whole,
                  QStringLiteral("CDF"), false, QStringLiteral("valid"));
        seedOrder(store, QStringLiteral("7e0a0000-0004-4a00-8000-000000000004"), gala, boutique, 0, 2, 20 * whole, usd,
                  false, QStringLiteral("used"));
        seedOrder(store, QStringLiteral("7e0a0000-0005-4a00-8000-000000000005"), gala, bintou, 0, 1, 10 * whole, usd, true,
                  QStringLiteral("used"));
        seedOrder(store, QStringLiteral("7e0a0000-0007-4a00-8000-000000000007"), contes, boutique, 0, 2, 16 * whole, usd,
                  false, QStringLiteral("used"));
        seedOrder(store, QStringLiteral("7e0a0000-0006-4a00-8000-000000000006"), festival, bintou, 0, 1, 20 * whole, usd,
                  false, QStringLiteral("cancelled"));
        // Bintou checks tickets in at Amani's concert.
        store.exec(QStringLiteral("INSERT INTO ticket_staff (id, event_id, user_id, active, consent_required, created_at)"
                                  " VALUES (?, ?, ?, 1, 0, ?)"),
                   {QStringLiteral("7e0d0000-0001-4a00-8000-000000000001"), concert, bintou.id, SandboxStore::seedTime()});
    };
    feature.routes = {{"GET", "/v1/public/ticket-events", publicEvents},
                      {"GET", "/v1/public/ticket-events/{token}", preview},
                      {"GET", "/v1/ticket-events/mine", mine},
                      {"GET", "/v1/ticket-events/invite/{token}", invite},
                      {"POST", "/v1/ticket-events", [](SandboxContext &c) { return create(c, QStringLiteral("event")); }},
                      {"GET", "/v1/ticket-events/{id}", [](SandboxContext &c) { return detail(c, QStringLiteral("event")); }},
                      {"GET", "/v1/ticket-events/{id}/my-orders", eventOrders},
                      {"GET", "/v1/ticket-events/{id}/staff", staffPage},
                      {"POST", "/v1/ticket-events/{id}/staff", addStaff},
                      {"POST", "/v1/ticket-events/{id}/staff/{mid}/revoke", revokeStaff},
                      {"GET", "/v1/ticket-events/{id}/payouts", payoutsPage},
                      {"POST", "/v1/ticket-events/{id}/purchase/quote", purchaseQuote},
                      {"POST", "/v1/ticket-events/{id}/purchase/confirm", purchaseConfirm, 0, true},
                      {"POST", "/v1/ticket-events/{id}/orders/{oid}/refund", refundOrder, 0, true},
                      {"POST", "/v1/ticket-events/{id}/orders/{oid}/reauthorize", reauthorizeOrder},
                      {"POST", "/v1/ticket-events/{id}/scan/preview", scanPreview},
                      {"POST", "/v1/ticket-events/{id}/scan/confirm", scanConfirm},
                      {"POST", "/v1/ticket-events/{id}/payout/quote", payoutQuote},
                      {"POST", "/v1/ticket-events/{id}/payout/confirm", payoutConfirm, 0, true},
                      {"POST", "/v1/ticket-events/{id}/cancel", cancelEvent, 0, false, false, true},
                      {"POST", "/v1/transport/{id}/tickets/{tid}/boarding-code", boardingCode},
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
