// Support tickets: a user opens a ticket about one entry of his history and
// reads his own; the root operator works the shared queue (assign, reply,
// escalate, resolve, reject, each at the ticket's revision and with one of
// the note codes offered), reads its figures and its audit journal. Every
// staff action tells the ticket's owner.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

// Keeps each ticket's current state in support_tickets, the events shown with it in
// support_history, and who did what in support_audit. A request enters through the route table at
// the end, and its handler checks the caller before it reads or writes. The handlers that show
// tickets end in listOf or oneTicket, which both build their JSON with ticketJson. createTicket
// and act write all three tables, then read the ticket back, so that their reply has the same
// shape as a plain read. The revision ties an operator's action to the state he saw: act refuses
// an outdated one and adds one at each change.
constexpr int pageSize = 20;

// The first of each pair is the key that tickets store, the second the label looked up at each
// read. Renaming a key would leave the tickets already stored under it with an empty label.
const QList<QPair<QString, QString>> &categories()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("not_recognized"), QStringLiteral("Je ne reconnais pas cette transaction")},
        {QStringLiteral("not_received"), QStringLiteral("Le bénéficiaire signale des fonds non reçus")},
        {QStringLiteral("amount_mismatch"), QStringLiteral("Le montant ou les frais semblent incorrects")},
        {QStringLiteral("duplicate"), QStringLiteral("Je pense que cette transaction est en double")},
        {QStringLiteral("status_question"), QStringLiteral("Je souhaite comprendre le statut de cette transaction")},
    };
    return list;
}

// An unknown key gives an empty string, which createTicket takes as its test of validity; so no
// category may have an empty label.
QString categoryLabel(const QString &category)
{
    for (const auto &entry : categories())
        if (entry.first == category)
            return entry.second;
    return QString();
}

// The note codes an operator may choose, by action.
const QJsonObject &notes()
{
    // The outer keys are also the actions that act accepts besides "assign". One added here
    // without its own branch there would fall into the last else and reject the ticket. An action
    // needs at least one code, since act takes an empty set for an unknown action.
    static const QJsonObject all{
        {QStringLiteral("reply"), QJsonObject{{QStringLiteral("checking"), QStringLiteral("Nous vérifions l’opération avec le service concerné.")},
                                              {QStringLiteral("need_details"), QStringLiteral("Précisez la date et le montant constatés.")}}},
        {QStringLiteral("escalate"), QJsonObject{{QStringLiteral("compliance"), QStringLiteral("Transmis au service conformité.")}}},
        {QStringLiteral("resolve"), QJsonObject{{QStringLiteral("confirmed"), QStringLiteral("L’opération est confirmée et conforme.")},
                                                {QStringLiteral("corrected"), QStringLiteral("L’opération a été corrigée.")}}},
        {QStringLiteral("reject"), QJsonObject{{QStringLiteral("out_of_scope"), QStringLiteral("Cette demande ne relève pas de l’assistance.")}}},
    };
    return all;
}

// Gives "ZRV-" and 16 hexadecimal digits, 64 random bits from the system's generator. Uniqueness
// rests on the primary key of support_tickets, not on a lookup here.
QString newPublicId()
{
    QString hex;
    for (int i = 0; i < 16; ++i)
        hex += QStringLiteral("0123456789ABCDEF").at(int(QRandomGenerator::system()->bounded(16)));
    return QStringLiteral("ZRV-") + hex;
}

// Returns the refusal without throwing it, so that the caller's own throw ends the path visibly.
SandboxRefusal notFound()
{
    return SandboxHandlers::refusal(404, QStringLiteral("Dossier d’assistance introuvable."), QStringLiteral("support_ticket_not_found"));
}

// Called first by each root handler, before any table is read. It returns the caller because act
// needs his id for the assignee check and the journal.
SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw SandboxHandlers::refusal(403, QStringLiteral("Accès réservé à l’assistance."), QStringLiteral("forbidden"));
    return caller;
}

// ticketJson reads these columns by position, so a change of order here must be made there too.
// user_id, at position 1, is selected but not sent. The trailing space lets a WHERE clause be
// appended directly.
const QString ticketColumns = QStringLiteral(
    "SELECT public_id, user_id, status, category, priority, reference, amount_units, currency, transaction_at,"
    " revision, assigned_to, created_at FROM support_tickets ");

// The query must already stand on a row; this reads it and does not advance it.
QJsonObject ticketJson(SandboxContext &c, QSqlQuery &q, bool withHistory)
{
    const QString id = q.value(0).toString();
    QJsonObject ticket{
        {QStringLiteral("public_id"), id},
        {QStringLiteral("status"), q.value(2).toString()},
        {QStringLiteral("category"), q.value(3).toString()},
        {QStringLiteral("category_label"), categoryLabel(q.value(3).toString())},
        {QStringLiteral("priority"), q.value(4).toInt()},
        {QStringLiteral("transaction_reference"), q.value(5).toString()},
        {QStringLiteral("amount"), SandboxMoney::text(q.value(6).toLongLong())},
        {QStringLiteral("currency"), q.value(7).toString()},
        {QStringLiteral("transaction_at"), q.value(8).toString()},
        {QStringLiteral("revision"), q.value(9).toLongLong()},
        {QStringLiteral("assigned_to"), q.value(10).isNull() ? QJsonValue() : QJsonValue(q.value(10).toString())},
        {QStringLiteral("created_at"), q.value(11).toString()},
    };
    // The history costs one more query per ticket, so the lists leave it out and oneTicket asks
    // for it.
    if (withHistory) {
        // Ordered by seq because created_at stops at the second: two events of the same second
        // keep the order in which they were written.
        QSqlQuery h = c.store().exec(QStringLiteral("SELECT action, message, created_at FROM support_history"
                                                    " WHERE ticket_id = ? ORDER BY seq"), {id});
        QJsonArray history;
        while (h.next())
            history.append(QJsonObject{{QStringLiteral("action"), h.value(0).toString()},
                                       {QStringLiteral("message"), h.value(1).isNull() ? QJsonValue() : QJsonValue(h.value(1).toString())},
                                       {QStringLiteral("created_at"), h.value(2).toString()}});
        ticket.insert(QStringLiteral("history"), history);
    }
    return ticket;
}

// Service times as the tickets carry them: UTC, to the second, no zone.
QString plainTime(const QString &iso)
{
    // For example "2024-05-01T12:15:30.250+02:00" becomes "2024-05-01 10:15:30". A text that
    // doesn't parse gives the current time rather than an empty one, as the time columns are NOT
    // NULL.
    QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::currentDateTimeUtc();
    // The fixed width, largest unit first, makes text order equal time order. The sorting in
    // listOf and the 30-day comparisons in tools rely on it, and SQLite's julianday reads this
    // form.
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString nowText()
{
    return plainTime(SandboxStore::now());
}

// A missing, non-numeric or negative offset counts as 0. Let through, -5 would make the
// next_offset sent back 15 and the following page would start at the wrong row.
qint64 offsetOf(SandboxContext &c)
{
    bool ok = false;
    const qint64 offset = c.query(QStringLiteral("offset")).toLongLong(&ok);
    return ok && offset >= 0 ? offset : 0;
}

// `where` is pasted into the SQL, so it must be fixed text from the code; whatever comes from a
// request goes into `values`, in the order of the clause's question marks.
SandboxReply listOf(SandboxContext &c, const QString &where, const QVariantList &values)
{
    const qint64 offset = offsetOf(c);
    QVariantList bound = values;
    // One row more than the page holds is asked for, to learn whether another page follows: at
    // offset 40 this binds 21 and 40, and if more remains next_offset is 60. These two come last,
    // as LIMIT and OFFSET end the statement.
    bound << pageSize + 1 << offset;
    // Escalated tickets, at priority 3, come before those still at 1. public_id settles ties
    // between tickets of the same second; without it a row could show up on two pages or on none.
    QSqlQuery q = c.store().exec(ticketColumns + where + QStringLiteral(" ORDER BY priority DESC, created_at DESC, public_id LIMIT ? OFFSET ?"), bound);
    const SandboxHandlers::QueryPage page =
        SandboxHandlers::readPage(q, pageSize, [&](QSqlQuery &row) { return ticketJson(c, row, false); });
    return SandboxReply::ok({{QStringLiteral("tickets"), page.list},
                             {QStringLiteral("next_offset"), page.more ? QJsonValue(offset + pageSize) : QJsonValue()}});
}

// GET /v1/support/tickets
SandboxReply myTickets(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return listOf(c, QStringLiteral("WHERE user_id = ?"), {caller.user.id});
}

// The clause must single out one ticket, since only the first row is read; the callers do so by
// public_id, the primary key.
SandboxReply oneTicket(SandboxContext &c, const QString &where, const QVariantList &values)
{
    QSqlQuery q = c.store().exec(ticketColumns + where, values);
    if (!q.next())
        throw notFound();
    return SandboxReply::ok({{QStringLiteral("ticket"), ticketJson(c, q, true)}});
}

// GET /v1/support/tickets/{id}
SandboxReply myTicket(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // With the owner in the clause, another user's ticket gives the same 404 as an id that doesn't
    // exist.
    return oneTicket(c, QStringLiteral("WHERE public_id = ? AND user_id = ?"), {c.param(u"id"), caller.user.id});
}

// What is added here is shown to the ticket's owner. A null message is sent as JSON null; creation
// and assignment have none.
void addHistory(SandboxContext &c, const QString &ticketId, const QString &action, const QVariant &message)
{
    c.store().exec(QStringLiteral("INSERT INTO support_history (ticket_id, action, message, created_at) VALUES (?, ?, ?, ?)"),
                   {ticketId, action, message, nowText()});
}

// `action` is the word of the request ("resolve"), while the history holds the event ("resolved")
// that tools counts. `detail` is a category, an assignee's id or a note code, and is shown in
// auditPage, not with the ticket.
void audit(SandboxContext &c, const QString &actorId, const QString &ticketId, const QString &action, const QString &detail)
{
    c.store().exec(QStringLiteral("INSERT INTO support_audit (actor_id, ticket_id, action, detail, created_at) VALUES (?, ?, ?, ?, ?)"),
                   {actorId, ticketId, action, detail, nowText()});
}

// POST /v1/support/tickets {entry_id, category}
SandboxReply createTicket(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString entryId = c.body().value(QLatin1String("entry_id")).toString();
    const QString category = c.body().value(QLatin1String("category")).toString();
    if (categoryLabel(category).isEmpty())
        throw SandboxHandlers::refusal(422, QStringLiteral("Motif d’assistance inconnu."), QStringLiteral("validation_error"));
    // The entry may be given by its id or by its sequence number, and must belong to the caller.
    // The number is compared as text, so "12" finds entry 12 but "012" does not.
    QSqlQuery e = c.store().exec(QStringLiteral("SELECT o.reference, e.amount_units, e.currency, e.created_at"
                                                " FROM entries e JOIN operations o ON o.id = e.operation_id"
                                                " WHERE e.user_id = ? AND (e.id = ? OR CAST(e.seq AS TEXT) = ?)"),
                                 {caller.user.id, entryId, entryId});
    // e.next() also places the query on the entry's row, which the insert below reads; it must
    // have succeeded before any e.value().
    if (entryId.isEmpty() || !e.next())
        throw SandboxHandlers::refusal(404, QStringLiteral("Opération introuvable dans votre historique."), QStringLiteral("entry_not_found"));
    // A resolved or rejected ticket does not count here, so its entry can be the subject of a new
    // one.
    const QString open = c.store().scalar(QStringLiteral("SELECT public_id FROM support_tickets WHERE user_id = ? AND entry_id = ?"
                                                         " AND status IN ('open', 'in_progress')"), {caller.user.id, entryId}).toString();
    if (!open.isEmpty())
        throw SandboxHandlers::refusal(409, QStringLiteral("Un dossier est déjà ouvert pour cette opération : ") + open + QLatin1Char('.'),
                                       QStringLiteral("support_ticket_exists"));
    const QString id = newPublicId();
    // Reference, amount, currency and time are copied from the entry, so showing a ticket needs no
    // join with entries or operations. A ticket starts open, at priority 1 and revision 1, with
    // nobody assigned.
    c.store().exec(QStringLiteral("INSERT INTO support_tickets (public_id, user_id, entry_id, category, status, priority, reference,"
                                  " amount_units, currency, transaction_at, revision, assigned_to, created_at)"
                                  " VALUES (?, ?, ?, ?, 'open', 1, ?, ?, ?, ?, 1, NULL, ?)"),
                   {id, caller.user.id, entryId, category, e.value(0).toString(), e.value(1).toLongLong(), e.value(2).toString(),
                    plainTime(e.value(3).toString()), nowText()});
    addHistory(c, id, QStringLiteral("created"), QVariant());
    audit(c, caller.user.id, id, QStringLiteral("created"), category);
    return oneTicket(c, QStringLiteral("WHERE public_id = ?"), {id});
}

// GET /v1/root/support-tickets[?status=]
SandboxReply queue(SandboxContext &c)
{
    requireRoot(c);
    // Without a status the queue holds the tickets still to be worked; closed ones are reached by
    // asking for "resolved" or "rejected". An unknown status gives an empty list, not an error.
    const QString status = c.query(QStringLiteral("status"));
    if (status.isEmpty())
        return listOf(c, QStringLiteral("WHERE status IN ('open', 'in_progress')"), {});
    return listOf(c, QStringLiteral("WHERE status = ?"), {status});
}

// GET /v1/root/support-tickets/{id}
SandboxReply queueTicket(SandboxContext &c)
{
    requireRoot(c);
    return oneTicket(c, QStringLiteral("WHERE public_id = ?"), {c.param(u"id")});
}

// Both the choice of assignees that tools offers and the list act checks an assignee against, so
// the two can't differ in their rule.
QJsonArray members(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, first_name, last_name FROM users WHERE user_type = 'root' ORDER BY id"));
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("user_id"), q.value(0).toString()},
                                {QStringLiteral("label"), q.value(1).toString() + u' ' + q.value(2).toString()}});
    return list;
}

// GET /v1/root/support-tickets/tools
SandboxReply tools(SandboxContext &c)
{
    requireRoot(c);
    // Must have the format of plainTime, because the queries compare it with created_at as text.
    const QString since = QDateTime::currentDateTimeUtc().addDays(-30).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Binds `since` as the only value, so each statement given to it must have exactly one
    // question mark.
    const auto count = [&c, &since](const QString &sql) { return c.store().scalar(sql, {since}).toLongLong(); };
    const qint64 received = count(QStringLiteral("SELECT COUNT(*) FROM support_tickets WHERE created_at >= ?"));
    // DISTINCT counts a ticket with three replies once. The period applies to the reply, not to
    // the ticket: one opened 40 days ago and answered yesterday counts here but not in `received`,
    // so this figure can be the larger.
    const qint64 answered = count(QStringLiteral("SELECT COUNT(DISTINCT ticket_id) FROM support_history WHERE action = 'replied' AND created_at >= ?"));
    // Here the period applies to the opening: a ticket opened 40 days ago and resolved yesterday
    // is not counted.
    const qint64 resolved = count(QStringLiteral("SELECT COUNT(*) FROM support_tickets WHERE status = 'resolved' AND created_at >= ?"));
    // julianday differences are in days, so 2 is 48 hours: opened on the 1st at 10:00 and resolved
    // on the 3rd at 09:00 gives about 1.96 and counts.
    const qint64 fast = count(QStringLiteral("SELECT COUNT(*) FROM support_tickets t WHERE t.status = 'resolved' AND t.created_at >= ?"
                                             " AND EXISTS (SELECT 1 FROM support_history h WHERE h.ticket_id = t.public_id AND h.action = 'resolved'"
                                             " AND julianday(h.created_at) - julianday(t.created_at) <= 2)"));
    // A day has 1440 minutes. The join gives one row per reply, so each reply weighs in, not just
    // the first: replies 30 and 90 minutes after opening average 60. Without any reply AVG is
    // NULL, sent as JSON null rather than as zero minutes.
    const QVariant average = c.store().scalar(QStringLiteral(
        "SELECT CAST(ROUND(AVG((julianday(h.created_at) - julianday(t.created_at)) * 1440)) AS INTEGER)"
        " FROM support_tickets t JOIN support_history h ON h.ticket_id = t.public_id AND h.action = 'replied'"
        " WHERE t.created_at >= ?"), {since});
    return SandboxReply::ok({
        {QStringLiteral("metrics"), QJsonObject{{QStringLiteral("answered"), answered}, {QStringLiteral("received"), received},
                                               {QStringLiteral("avg_reply_minutes"), average.isNull() ? QJsonValue() : QJsonValue(average.toLongLong())},
                                               {QStringLiteral("resolved_in_48h"), fast}, {QStringLiteral("resolved"), resolved}}},
        {QStringLiteral("members"), members(c)},
        {QStringLiteral("notes"), notes()},
    });
}

// GET /v1/root/support-tickets/audit
SandboxReply auditPage(SandboxContext &c)
{
    requireRoot(c);
    const qint64 offset = offsetOf(c);
    // seq grows with each insert, so descending order is newest first, without ties. As in listOf,
    // one extra row tells whether another page follows.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT seq, actor_id, ticket_id, action, detail, created_at FROM support_audit"
                                                " ORDER BY seq DESC LIMIT ? OFFSET ?"), {pageSize + 1, offset});
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(q, pageSize, [](const QSqlQuery &row) {
        return QJsonObject{{QStringLiteral("id"), row.value(0).toLongLong()}, {QStringLiteral("actor_id"), row.value(1).toString()},
                           {QStringLiteral("ticket_id"), row.value(2).toString()}, {QStringLiteral("action"), row.value(3).toString()},
                           {QStringLiteral("detail"), row.value(4).toString()}, {QStringLiteral("created_at"), row.value(5).toString()}};
    });
    return SandboxReply::ok({{QStringLiteral("events"), page.list},
                             {QStringLiteral("next_offset"), page.more ? QJsonValue(offset + pageSize) : QJsonValue()}});
}

// POST /v1/root/support-tickets/{id}/actions {revision, action, assignee_id | note_code}
SandboxReply act(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString id = c.param(u"id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, status, revision, assigned_to FROM support_tickets WHERE public_id = ?"), {id});
    if (!q.next())
        throw notFound();
    const QString owner = q.value(0).toString();
    const QString status = q.value(1).toString();
    const qint64 revision = q.value(2).toLongLong();
    const QString assignee = q.value(3).toString();
    // Must be a JSON number: a missing revision or the text "4" is refused as a conflict, like an
    // outdated one.
    const QJsonValue sentRevision = c.body().value(QLatin1String("revision"));
    // If two operators both read revision 4, the first to act brings it to 5 and the second, still
    // sending 4, gets the 409 and must reload before he decides.
    if (!sentRevision.isDouble() || qint64(sentRevision.toDouble()) != revision)
        throw SandboxHandlers::refusal(409, QStringLiteral("Ce dossier a changé entre-temps. Actualisez-le avant d’agir."),
                                       QStringLiteral("support_ticket_revision_conflict"));
    // A closed ticket takes no action at all, not even an assignment, so resolving and rejecting
    // are final.
    if (status != u"open" && status != u"in_progress")
        throw SandboxHandlers::refusal(409, QStringLiteral("Ce dossier est déjà clos."), QStringLiteral("support_ticket_closed"));
    const QString action = c.body().value(QLatin1String("action")).toString();
    // Each branch changes only what its action concerns: the status stays as it was unless
    // replaced, and a priority of -1 means leave it alone.
    QString newStatus = status;
    int priority = -1;
    QString event;
    QVariant message;
    QString detail;
    // The current assignee is not looked at: any root user may take a ticket or hand it to
    // another. That is how an unassigned ticket gets someone who can act on it.
    if (action == u"assign") {
        const QString to = c.body().value(QLatin1String("assignee_id")).toString();
        bool known = false;
        for (const QJsonValue &m : members(c))
            known = known || m.toObject().value(QLatin1String("user_id")).toString() == to;
        // Checked before the first write, so a refused assignment leaves the ticket unchanged.
        if (!known)
            throw SandboxHandlers::refusal(422, QStringLiteral("Ce membre de l’assistance est inconnu."), QStringLiteral("validation_error"));
        c.store().exec(QStringLiteral("UPDATE support_tickets SET assigned_to = ? WHERE public_id = ?"), {to, id});
        // Also set when a ticket already in progress changes hands, where it alters nothing.
        newStatus = QStringLiteral("in_progress");
        event = QStringLiteral("assigned");
        detail = to;
    } else {
        // An action missing from the notes gives an empty object here, so this lookup is also the
        // check of the action's name.
        const QJsonObject codes = notes().value(action).toObject();
        if (codes.isEmpty())
            throw SandboxHandlers::refusal(422, QStringLiteral("Action d’assistance inconnue."), QStringLiteral("validation_error"));
        // For an unassigned ticket the NULL reads as an empty string, which doesn't match the
        // caller: a ticket must be assigned before anyone can reply, escalate, resolve or reject.
        if (assignee != caller.user.id)
            throw SandboxHandlers::refusal(403, QStringLiteral("Seul le responsable du dossier peut agir."), QStringLiteral("forbidden"));
        const QString code = c.body().value(QLatin1String("note_code")).toString();
        if (!codes.contains(code))
            throw SandboxHandlers::refusal(422, QStringLiteral("Note d’assistance inconnue."), QStringLiteral("validation_error"));
        // The owner reads the fixed text behind the code, never words sent by the client; the
        // journal keeps the code itself.
        message = codes.value(code).toString();
        detail = code;
        if (action == u"reply") {
            event = QStringLiteral("replied");
        } else if (action == u"escalate") {
            // Raises the ticket in the queue but changes neither its status nor its assignee, who
            // goes on handling it.
            event = QStringLiteral("escalated");
            priority = 3;
        } else if (action == u"resolve") {
            event = QStringLiteral("resolved");
            newStatus = QStringLiteral("resolved");
        } else {
            // Of the actions in notes() only "reject" is left at this point.
            event = QStringLiteral("rejected");
            newStatus = QStringLiteral("rejected");
        }
    }
    // The single place where the revision grows, once per action, whatever the branch. The
    // priority is bound twice, for the test and for the value: -1 fails the test and keeps the
    // column, 3 replaces it.
    c.store().exec(QStringLiteral("UPDATE support_tickets SET status = ?, revision = revision + 1,"
                                  " priority = CASE WHEN ? > 0 THEN ? ELSE priority END WHERE public_id = ?"),
                   {newStatus, priority, priority, id});
    addHistory(c, id, event, message);
    audit(c, caller.user.id, id, action, detail);
    // Comes after the ticket and its history are written, so the news refers to a change already
    // recorded. It carries the ticket's id but not the note, which the owner reads in the ticket.
    c.notify(owner, QStringLiteral("transaction_support_update"), QStringLiteral("Dossier d’assistance"),
             QStringLiteral("Votre dossier ") + id + QStringLiteral(" a été mis à jour."),
             QJsonObject{{QStringLiteral("reference"), id}});
    // Read again after the update, so the reply holds the new revision, which the operator's next
    // action must send.
    return oneTicket(c, QStringLiteral("WHERE public_id = ?"), {id});
}

// The lambda is called at once, while the program's static objects are being built; nothing else
// in the code here calls the handlers.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("support");
    // IF NOT EXISTS leaves the tables of an existing database as they are, so a column added here
    // does not reach them. assigned_to, message and detail may be NULL.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS support_tickets (public_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " entry_id TEXT NOT NULL, category TEXT NOT NULL, status TEXT NOT NULL, priority INTEGER NOT NULL,"
                       " reference TEXT, amount_units INTEGER NOT NULL, currency TEXT NOT NULL, transaction_at TEXT NOT NULL,"
                       " revision INTEGER NOT NULL, assigned_to TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS support_history (seq INTEGER PRIMARY KEY AUTOINCREMENT, ticket_id TEXT NOT NULL,"
                       " action TEXT NOT NULL, message TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS support_audit (seq INTEGER PRIMARY KEY AUTOINCREMENT, actor_id TEXT NOT NULL,"
                       " ticket_id TEXT NOT NULL, action TEXT NOT NULL, detail TEXT, created_at TEXT NOT NULL)"),
    };
    // Amani has asked about her oldest entry.
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        // The lowest seq is the oldest entry. Its id is stored as entry_id, with the same copied
        // fields as in createTicket.
        QSqlQuery e = store.exec(QStringLiteral("SELECT e.id, o.reference, e.amount_units, e.currency, e.created_at FROM entries e"
                                                " JOIN operations o ON o.id = e.operation_id WHERE e.user_id = ? ORDER BY e.seq LIMIT 1"),
                                 {amani.id});
        // Without an entry there is nothing to ask about, and amount, currency and time could not
        // be filled.
        if (!e.next())
            return;
        const QString id = QStringLiteral("ZRV-5A17D0C0FFEE0001");
        const QString opened = plainTime(SandboxStore::seedTime());
        store.exec(QStringLiteral("INSERT OR IGNORE INTO support_tickets (public_id, user_id, entry_id, category, status, priority,"
                                  " reference, amount_units, currency, transaction_at, revision, assigned_to, created_at)"
                                  " VALUES (?, ?, ?, 'status_question', 'open', 1, ?, ?, ?, ?, 1, NULL, ?)"),
                   {id, amani.id, e.value(0).toString(), e.value(1).toString(), e.value(2).toLongLong(), e.value(3).toString(),
                    plainTime(e.value(4).toString()), opened});
        // Gives the demo ticket the same first event as createTicket does, dated like the ticket
        // itself.
        store.exec(QStringLiteral("INSERT INTO support_history (ticket_id, action, message, created_at) VALUES (?, 'created', NULL, ?)"),
                   {id, opened});
    };
    // "tools" and "audit" would also fit the {id} pattern; they stand before it.
    feature.routes = {
        {"GET", "/v1/support/tickets", myTickets},
        {"POST", "/v1/support/tickets", createTicket},
        {"GET", "/v1/support/tickets/{id}", myTicket},
        {"GET", "/v1/root/support-tickets", queue},
        {"GET", "/v1/root/support-tickets/tools", tools},
        {"GET", "/v1/root/support-tickets/audit", auditPage},
        {"GET", "/v1/root/support-tickets/{id}", queueTicket},
        {"POST", "/v1/root/support-tickets/{id}/actions", act},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
