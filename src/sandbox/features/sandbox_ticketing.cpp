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

#include "sandbox_ticketing_internal.h"

namespace SandboxTicketingFeature {

// The token goes into the path without escaping, which suits the lower-case hexadecimal form that
// validToken accepts. The result is given as share_url in public and signed-in reads alike.
QString pageUrl(const QString &token)
{
    return QStringLiteral("https://zorvane.cd/api/v1/public/ticket-events/") + token + QStringLiteral("/page");
}

// Lists an event's categories in the order they were given at creation. What remains is worked out
// from the capacity and the sold counter, not by counting tickets, so whatever sells or gives back
// places has to keep that counter right.
QJsonArray categoriesOf(SandboxStore &store, const QString &eventId)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, name, price_units, capacity, sold FROM ticket_categories"
                                            " WHERE event_id = ? ORDER BY position"),
                             {eventId});
    QJsonArray list;
    while (q.next()) {
        // The seeded concert has 300 standard places with 2 sold, so 298 remain. The lower bound
        // of 0 keeps a category sold beyond its capacity from showing a negative number.
        list.append(QJsonObject{{"category_id", q.value(0).toString()},
                                {"name", q.value(1).toString()},
                                {"price", SandboxMoney::text(q.value(2).toLongLong())},
                                {"remaining", std::max(0, q.value(3).toInt() - q.value(4).toInt())}});
    }
    return list;
}

// Tells whether a stored time has been reached, the exact moment included. Empty or unreadable
// text counts as not passed, so such an event never becomes payable through its end date. Text
// without milliseconds, as isoAt writes it, is read as well.
bool passed(const QString &at)
{
    const QDateTime time = QDateTime::fromString(at, Qt::ISODateWithMs);
    return time.isValid() && time <= QDateTime::currentDateTimeUtc();
}

// An event sells until it starts; a transport title until the end of its
// validity, a tournament's registration until its end.
bool salesOpen(const QString &kind, const QString &status, const QString &startsAt, const QString &endsAt)
{
    // Any status other than "active" closes the sale whatever the dates. The seeded Matadi title
    // began yesterday and ends in sixty days: as a transport offer it is still on sale, whereas an
    // event with the same dates would be closed.
    return status == u"active" && !passed(kind == u"event" ? startsAt : endsAt);
}

// Sorts an event's held money into payable and protected parts, then adds what has already been
// paid out. eventOf calls it for the owner alone.
EventMoney moneyOf(SandboxStore &store, const QString &eventId, const QString &endsAt, const QString &status)
{
    EventMoney money;
    // Gives one row per value of consent_required, so usually two at most, and none when nothing
    // is held. In that case the loop does not run and the sums keep their initial values.
    QSqlQuery held = store.exec(QStringLiteral("SELECT consent_required, COALESCE(SUM(amount_units), 0) FROM ticket_orders"
                                               " WHERE event_id = ? AND status = 'held' GROUP BY consent_required"),
                                {eventId});
    // Money becomes payable after the end of the event, and not when it was cancelled or awaits
    // refunds. Until then, held orders without a consent requirement appear in neither sum.
    const bool payable = passed(endsAt) && status != u"cancelled" && status != u"refundable";
    while (held.next()) {
        // Money waiting for a buyer's consent is counted as protected whatever the date or status.
        // For the ended gala match, the boutique's 20 USD are payable and Bintou's 10 USD are
        // protected.
        if (held.value(0).toInt() != 0)
            money.protectedUnits += held.value(1).toLongLong();
        else if (payable)
            money.payable += held.value(1).toLongLong();
    }
    // An aggregate without grouping gives one row even when there is no payout. SUM would be null
    // there, which COALESCE turns into 0.
    QSqlQuery paid = store.exec(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(amount_units), 0) FROM ticket_payouts"
                                               " WHERE event_id = ?"),
                                {eventId});
    if (paid.next()) {
        money.payouts = paid.value(0).toInt();
        money.paid = paid.value(1).toLongLong();
    }
    // Takes the latest payout, with paid_at compared as text. Without any payout the id stays
    // empty, which eventOf uses to leave the payout object out.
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
    // Cells are read by position, following the order of the ticket_events table: 1 is the owner,
    // 2 the kind, 11 and 12 the start and the end, 14 the status, 15 the token. A change in the
    // shared column list has to be followed here and in seedEvent. Position 10, the organiser's
    // account id, is not put in the answer.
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
    // These two fields are present for transport offers alone; other kinds store empty text in the
    // seeded rows and do not show the keys.
    if (q.value(2).toString() == u"transport") {
        event.insert("transport_mode", q.value(3).toString());
        event.insert("operator_name", q.value(4).toString());
    }
    // The name is looked up at each read, so a changed name shows at once. If the owner has no
    // row, the field is sent as empty text rather than left out.
    QSqlQuery owner = store.exec(QStringLiteral("SELECT first_name || ' ' || last_name FROM users WHERE id = ?"),
                                 {q.value(1).toString()});
    event.insert("organizer_display_name", owner.next() ? owner.value(0).toString() : QString());
    // A public read stops here and carries no ownership, mandate or money fields.
    if (!callerId.isEmpty()) {
        const bool owns = q.value(1).toString() == callerId;
        // Only an active mandate counts, so a revoked one gives the same answer as none at all.
        QSqlQuery mandate = store.exec(QStringLiteral("SELECT consent_required FROM ticket_staff"
                                                      " WHERE event_id = ? AND user_id = ? AND active = 1"),
                                       {id, callerId});
        const bool mandated = mandate.next();
        // The test on mandated comes first because the value may be read only when the query
        // stands on a row.
        const bool waiting = mandated && mandate.value(0).toInt() != 0;
        event.insert("is_owner", owns);
        // The owner may scan without a mandate; a staff member needs an active one that no longer
        // waits for consent. Bintou's seeded mandate for the concert is active and needs no
        // consent, so she gets can_scan true while is_owner is false.
        event.insert("can_scan", owns || (mandated && !waiting));
        event.insert("staff_consent_required", waiting);
        // The sums are computed and shown for the owner alone. Another signed-in user gets a
        // payout count of 0, which says nothing about payouts actually made.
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

// Runs a paged list for a fixed condition. The condition is pasted into the SQL, so it must come
// from the code, with its outside values passed in the list in the order of their placeholders.
QJsonArray eventsWhere(SandboxContext &c, const QString &where, const QVariantList &values, const QString &callerId)
{
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    // The lower bound of 1 keeps a request for zero rows from giving an empty page that could be
    // taken for the end of the list.
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    QVariantList bound = values;
    // Both go after the condition's own values, limit first, because binding follows the order of
    // the placeholders in the final text.
    bound << limit << offset;
    // Sorting by id after the start time gives events that start together a fixed order. Without
    // it, two pages could repeat one of them or miss one.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ticket_events WHERE ") + where
                                     + QStringLiteral(" ORDER BY starts_at, id LIMIT ? OFFSET ?"),
                                 bound);
    QJsonArray list;
    // eventOf makes further queries for each row: categories, owner's name and, for a signed-in
    // caller, the mandate. They use separate query objects, so this one keeps its place, but the
    // cost grows with the page size.
    while (q.next())
        list.append(eventOf(c.store(), q, callerId));
    return list;
}

// Returns a finished reply instead of throwing, so a handler has to return it itself.
SandboxReply notFound()
{
    return SandboxReply::refusal(404, QStringLiteral("Événement introuvable."), QStringLiteral("ticket_event_not_found"));
}

// Reads the first event that meets a condition with one placeholder, typically an id or a token,
// both of which are unique in the table. No match gives an empty optional, which answer turns into
// a 404.
std::optional<QJsonObject> eventWhere(SandboxContext &c, const QString &where, const QString &value, const QString &callerId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ticket_events WHERE ") + where,
                                 {value});
    if (!q.next())
        return std::nullopt;
    return eventOf(c.store(), q, callerId);
}

// The pattern is anchored, so the whole text must be 64 lower-case hexadecimal digits: 63 digits,
// capitals or a trailing character all fail. Being static, it is compiled once and reused.
bool validToken(const QString &token)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return pattern.match(token).hasMatch();
}

// Closes the path begun by eventWhere: an event found is wrapped in data, and an empty optional
// becomes the not-found reply.
SandboxReply answer(const std::optional<QJsonObject> &event)
{
    return event ? SandboxReply::ok({{"data", *event}}) : notFound();
}

// Takes the event as sixteen strings in the order of the shared column list, which works because
// every column of ticket_events is text. The count and the order are not checked by the compiler:
// a missing entry leaves a placeholder without its value.
void seedEvent(SandboxStore &store, const QStringList &event, const QList<std::tuple<QString, qint64, int>> &categories)
{
    QVariantList values;
    for (const QString &value : event)
        values.append(value);
    store.exec(QStringLiteral("INSERT INTO ticket_events (") + columns
                   + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               values);
    // The category id is built from the last two characters of the event id and the two-digit
    // index: event 01 with index 1 gives 0101 in the second group. Seeded events must therefore
    // differ in their last two characters, or their category ids collide. The sold counter starts
    // at 0 and is raised by seedOrder.
    for (int i = 0; i < categories.size(); ++i) {
        const auto &[name, price, capacity] = categories.at(i);
        store.exec(QStringLiteral("INSERT INTO ticket_categories (id, event_id, position, name, price_units, capacity, sold)"
                                  " VALUES (?, ?, ?, ?, ?, ?, 0)"),
                   {QStringLiteral("7e0c0000-%1%2-4a00-8000-000000000000").arg(event.first().right(2)).arg(i, 2, 10,
                                                                                                   QLatin1Char('0')),
                    event.first(), i, name, price, capacity});
    }
}

// Rebuilds the id that seedEvent gave to the category at this index, so orders can name it without
// a lookup. Both format strings have to change together, or seeded orders would point to
// categories that do not exist.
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
    // The event must have been seeded first, since the sold counter updated below belongs to its
    // category. The amount is stored as given and not derived from the price, so the caller has to
    // pass quantity times price. The operation id is the order id with its first four characters
    // replaced.
    store.exec(QStringLiteral("INSERT INTO ticket_orders (id, event_id, user_id, category_id, quantity, amount_units,"
                              " currency, status, source_account_id, source_account_number, operation_id,"
                              " refund_operation_id, created_at, consent_required) VALUES (?, ?, ?, ?, ?, ?, ?, 'held', ?, ?, ?,"
                              " '', ?, ?)"),
               {id, eventId, buyer.id, categoryOf(eventId, category), quantity, units, currency, buyer.accountId,
                buyer.accountNumber, QStringLiteral("7e0f") + id.mid(4), SandboxStore::seedTime(), consentRequired ? 1 : 0});
    // The ticket id keeps 28 characters of the order id between a new prefix and a four-digit
    // index, 4 + 28 + 4 = 36 in all. The token joins the last eight characters of the order id to
    // an eight-digit index and repeats the 16 characters four times, giving 64. Orders must differ
    // in those last eight characters, because the token column is unique.
    for (int i = 0; i < quantity; ++i)
        store.exec(QStringLiteral("INSERT INTO ticket_tickets (id, order_id, event_id, position, status, token, checked_in_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, '')"),
                   {QStringLiteral("7e0b") + id.mid(4, 28) + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), id, eventId, i,
                    ticketStatus, (id.right(8) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'))).repeated(4)});
    // Raises the counter that categoriesOf subtracts from the capacity. Bintou's two concert
    // tickets take the standard places from 300 to 298 remaining.
    store.exec(QStringLiteral("UPDATE ticket_categories SET sold = sold + ? WHERE id = ?"), {quantity, categoryOf(eventId, category)});
    SandboxLedger::open(store, heldFor(eventId), currency, units);
}

// Writes whole seconds in ISO form. Lists sort on this text, so it follows time order as long as
// the times are all expressed with the same offset.
QString isoAt(const QDateTime &time)
{
    return time.toString(Qt::ISODate);
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("ticketing");
    // Several rules rest on these constraints: the creation table's key allows one event per user
    // and idempotency key, and ticket and event tokens are unique, so that a scanned or shared
    // token leads to a single row. Existing tables are left as they are, so a later column has to
    // go through addedColumns.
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
    // These columns are not in the CREATE statements above. Each needs a default, because rows
    // that already exist must receive a value for a NOT NULL column: old orders count as needing
    // no consent, and old quotes as having no team.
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
        // Nine in the morning, Kinshasa time, is the base from which the transport offer, the
        // match and the storytelling evening are offset.
        const QDateTime today = SandboxStore::kinshasaTime(day, QTime(9, 0));
        // Goes to the first Saturday at least 42 days ahead; Qt numbers Monday 1 to Sunday 7. From
        // a Wednesday (6 - 3 + 7) % 7 adds 3 days, from a Saturday 0, and from a Sunday 6. Without
        // the added 7, a Sunday would give -1 and step back a day.
        const QDate concertDay = day.addDays(42 + (6 - day.addDays(42).dayOfWeek() + 7) % 7);
        // Offsets of 21 and 77 days are whole weeks, so the workshop and the first festival day
        // fall on Saturdays too.
        const QDate atelierDay = concertDay.addDays(21);
        const QDate festivalDay = concertDay.addDays(77);
        const auto kinshasa = [](QDate date, int hour, int minute = 0) {
            return isoAt(SandboxStore::kinshasaTime(date, QTime(hour, minute)));
        };
        // The strings follow the column order of seedEvent. Check-in opens at 17:00, an hour
        // before the 18:00 start, and sales close at that start. The category order matters as
        // well: index 0 is Standard and index 1 is VIP in the orders below.
        seedEvent(store,
                  {QStringLiteral("7e0e0000-0001-4a00-8000-000000000001"), amani.id, QStringLiteral("event"), QString(),
                   QString(), QStringLiteral("Concert de la Gombe"),
                   QStringLiteral("Une soirée de rumba au jardin, avec l’orchestre du quartier."),
                   QStringLiteral("Jardin de la Gombe"), QStringLiteral("Kinshasa"), QStringLiteral("USD"), amani.accountId,
                   kinshasa(concertDay, 18), kinshasa(concertDay, 22), kinshasa(concertDay, 17), QStringLiteral("active"),
                   QStringLiteral("9a7c2e4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a90")},
                  {{QStringLiteral("Standard"), 15 * whole, 300}, {QStringLiteral("VIP"), 40 * whole, 50}});
        store.exec(QStringLiteral("INSERT INTO transport_operators (user_id) VALUES (?)"), {boutique.id});
        // The validity started yesterday and runs for sixty days, so the seeded title can be used
        // now and the offer is still on sale. Check-in opens at the very start of the validity.
        seedEvent(store,
                  {QStringLiteral("7e0e0000-0002-4a00-8000-000000000002"), boutique.id, QStringLiteral("transport"),
                   QStringLiteral("single"), boutique.displayName(), QStringLiteral("Kinshasa – Matadi"),
                   QStringLiteral("Car climatisé, départ de la gare routière de Kintambo."),
                   QStringLiteral("Gare routière de Kintambo"), QStringLiteral("Kinshasa"), QStringLiteral("CDF"),
                   boutique.accountId, isoAt(today.addDays(-1)), isoAt(today.addDays(60)), isoAt(today.addDays(-1)),
                   QStringLiteral("active"), QStringLiteral("4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d")},
                  {{QStringLiteral("Aller simple"), 35000 * whole, 60}});
        // The first two repeat the ids written out in the calls above and must stay equal to them,
        // since the orders below refer to the events through these names.
        const QString concert = QStringLiteral("7e0e0000-0001-4a00-8000-000000000001");
        const QString matadi = QStringLiteral("7e0e0000-0002-4a00-8000-000000000002");
        const QString gala = QStringLiteral("7e0e0000-0003-4a00-8000-000000000003");
        const QString atelier = QStringLiteral("7e0e0000-0004-4a00-8000-000000000004");
        const QString festival = QStringLiteral("7e0e0000-0005-4a00-8000-000000000005");
        // Runs from 9:00 to 12:00 three days ago and is still "active". An ended event with that
        // status is what moneyOf needs to report payable money.
        seedEvent(store,
                  {gala, amani.id, QStringLiteral("event"), QString(), QString(), QStringLiteral("Match de gala"),
                   QStringLiteral("Le match de gala des anciens du quartier, au profit de l’école."),
                   QStringLiteral("Stade Tata Raphaël"), QStringLiteral("Kinshasa"), QStringLiteral("USD"), amani.accountId,
                   isoAt(today.addDays(-3)), isoAt(today.addDays(-3).addSecs(3 * 3600)), isoAt(today.addDays(-3)),
                   QStringLiteral("active"), QStringLiteral("3c5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e")},
                  {{QStringLiteral("Tribune"), 10 * whole, 500}});
        const QString contes = QStringLiteral("7e0e0000-0006-4a00-8000-000000000006");
        // Nine o'clock plus ten and twelve hours gives 19:00 to 21:00 yesterday, so the event is
        // over whatever the hour at which the data file is made.
        seedEvent(store,
                  {contes, amani.id, QStringLiteral("event"), QString(), QString(), QStringLiteral("Veillée de contes"),
                   QStringLiteral("Les conteurs du quartier, autour du feu, pour petits et grands."),
                   QStringLiteral("Centre culturel de Bandal"), QStringLiteral("Kinshasa"), QStringLiteral("USD"),
                   amani.accountId, isoAt(today.addDays(-1).addSecs(10 * 3600)), isoAt(today.addDays(-1).addSecs(12 * 3600)),
                   isoAt(today.addDays(-1).addSecs(10 * 3600)), QStringLiteral("active"),
                   QStringLiteral("8c1e3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e7b9d1f")},
                  {{QStringLiteral("Entrée"), 8 * whole, 80}});
        // No order is seeded for it, so all 12 places remain and nothing is held. Check-in opens
        // at 8:30, which is why the time helper takes minutes.
        seedEvent(store,
                  {atelier, amani.id, QStringLiteral("event"), QString(), QString(), QStringLiteral("Atelier photo"),
                   QStringLiteral("Une matinée pour apprendre à photographier la ville."),
                   QStringLiteral("Académie des Beaux-Arts"), QStringLiteral("Kinshasa"), QStringLiteral("USD"),
                   amani.accountId, kinshasa(atelierDay, 9), kinshasa(atelierDay, 12), kinshasa(atelierDay, 8, 30),
                   QStringLiteral("active"),
                   QStringLiteral("5e7b9d1f3a5c7e9b1d3f5a7c9e1b3d5f7a9c2e4b6d8f0a1c3e5b7d9f1a3c5e7b")},
                  {{QStringLiteral("Participant"), 25 * whole, 12}});
        // The status "refundable" closes the sale although the dates lie ahead, and it keeps the
        // held money from ever counting as payable. The end is midnight three days after the
        // Saturday, that is, the close of Monday.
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
        // Two standard tickets at 15 USD make the 30 USD passed here. The amounts in all these
        // calls have to agree with the prices given to seedEvent.
        seedOrder(store, QStringLiteral("7e0a0000-0001-4a00-8000-000000000001"), concert, bintou, 0, 2, 30 * whole, usd,
                  false, QStringLiteral("valid"));
        // Index 1 is the VIP category, so one ticket costs 40 USD and 49 of its 50 places remain.
        seedOrder(store, QStringLiteral("7e0a0000-0002-4a00-8000-000000000002"), concert, boutique, 1, 1, 40 * whole, usd,
                  false, QStringLiteral("valid"));
        seedOrder(store, QStringLiteral("7e0a0000-0003-4a00-8000-000000000003"), matadi, bintou, 0, 1, 35000 * whole,
                  QStringLiteral("CDF"), false, QStringLiteral("valid"));
        // Two tickets at 10 USD with no consent needed: since the match is over, these 20 USD show
        // as payable to Amani. The tickets are already used, as after a real check-in.
        seedOrder(store, QStringLiteral("7e0a0000-0004-4a00-8000-000000000004"), gala, boutique, 0, 2, 20 * whole, usd,
                  false, QStringLiteral("used"));
        // The same match, but with consent required, so these 10 USD appear as protected instead
        // of payable and stay out of what the organiser can be paid.
        seedOrder(store, QStringLiteral("7e0a0000-0005-4a00-8000-000000000005"), gala, bintou, 0, 1, 10 * whole, usd, true,
                  QStringLiteral("used"));
        // Two entries at 8 USD make 16 USD, payable at once because the evening has ended and no
        // consent is needed.
        seedOrder(store, QStringLiteral("7e0a0000-0007-4a00-8000-000000000007"), contes, boutique, 0, 2, 16 * whole, usd,
                  false, QStringLiteral("used"));
        // The ticket is cancelled while its order is still "held": the 20 USD remain in the
        // event's pot until the refund is made.
        seedOrder(store, QStringLiteral("7e0a0000-0006-4a00-8000-000000000006"), festival, bintou, 0, 1, 20 * whole, usd,
                  false, QStringLiteral("cancelled"));
        // Bintou checks tickets in at Amani's concert.
        store.exec(QStringLiteral("INSERT INTO ticket_staff (id, event_id, user_id, active, consent_required, created_at)"
                                  " VALUES (?, ?, ?, 1, 0, ?)"),
                   {QStringLiteral("7e0d0000-0001-4a00-8000-000000000001"), concert, bintou.id, SandboxStore::seedTime()});
    };
    // Events and transport offers share the create, detail and ordersOf handlers, and each lambda
    // fixes the kind that its path stands for. Fixed paths such as "mine" come before the "{id}"
    // path of the same shape, so a top-down search does not take the word for an id. The
    // confirmations of a purchase and a payout, and the refund, carry "0, true"; cancel has its
    // own set of flags.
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

} // namespace SandboxTicketingFeature
