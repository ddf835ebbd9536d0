// Ticketing: the gate. A ticket's check-in preview and confirmation under
// a local mandate, the organiser's gate mandates (list, grant, revoke), and
// a transport title's boarding code.

#include "sandbox_ticketing_internal.h"

namespace SandboxTicketingFeature {

// Admits ticket holders in two steps that share rows in ticket_tickets and ticket_quotes.
// scanPreview turns a scanned token into a ticket id and stores that id in a "checkin" quote;
// scanConfirm takes the quote back and switches the ticket from valid to used. For transport
// events the scanned token comes from boardingCode, which writes short-lived rows to
// ticket_boarding_codes that scanPreview looks up and scanConfirm uses up. The staff handlers keep
// the organiser's mandates in ticket_staff, where revoking switches a row off rather than deleting
// it.
QString masked(const QString &number)
{
    // The four dots are fixed, so the result does not show how long the number was: 1000234567
    // becomes ••••4567.
    return QStringLiteral("••••") + number.right(4);
}

// POST /v1/ticket-events/{id}/scan/preview {ticket_token}: what the gate
// agent is about to validate (an event's private ticket, or a transport
// boarding code still unused and unexpired); marks nothing.
SandboxReply scanPreview(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireEvent(c);
    // The right to scan is tested before the token is read, so a caller without it gets the same
    // 403 whether or not the ticket exists.
    if (!mayScan(c, caller, event))
        throw refusal(403, QStringLiteral("Vous n’avez pas de mandat de contrôle pour cet événement."),
                      QStringLiteral("ticket_scan_forbidden"));
    // cancelled() covers both "cancelled" and "refundable"; cancelEvent sets the latter.
    if (event.cancelled())
        throw wrongState(QStringLiteral("Cet événement est annulé : aucune entrée ne peut être validée."));
    // Lower-casing comes before both the format check and the lookup, so a token sent in capitals
    // is searched in its lower-case form. A missing field becomes an empty string and goes through
    // the same check.
    const QString token = c.body().value(QLatin1String("ticket_token")).toString().toLower();
    if (!validToken(token))
        throw invalid(QStringLiteral("Billet invalide."));
    const bool transport = event.kind == u"transport";
    // A transport title is found through a boarding code, never through its own token, while other
    // kinds match the ticket's token directly. Both queries also bind the event id, so a ticket
    // for another event is not found here. The expiry is compared as text, which works as long as
    // isoTime and now keep one sortable format.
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
    // The status is read apart from the lookup so that a ticket that exists but was used gets a
    // wrong-state answer instead of the 404 above. The joins run through the order because the
    // buyer and the category hang on it, not on the ticket. Without a row the status reads as
    // empty and is refused too.
    QSqlQuery ticket = c.store().exec(
        QStringLiteral("SELECT t.status, k.name, u.first_name || ' ' || u.last_name, u.account_number FROM ticket_tickets t"
                       " JOIN ticket_orders o ON o.id = t.order_id JOIN ticket_categories k ON k.id = o.category_id"
                       " JOIN users u ON u.id = o.user_id WHERE t.id = ?"),
        {ticketId});
    ticket.next();
    if (ticket.value(0).toString() != u"valid")
        throw wrongState(transport ? QStringLiteral("Ce titre a déjà été utilisé.")
                                   : QStringLiteral("Ce billet a déjà été validé ou n’est plus valable."));
    // Only the last of the five values matters for a check-in: the ticket id at index 4, which
    // scanConfirm reads back as column 5 of the quote. The payout quote follows the same shift,
    // with its amount at index 2 read as column 3. The quote lasts two minutes.
    const QString quote = insertQuote(c, QStringLiteral("checkin"), event, caller, {QString(), 0, 0, QString(), ticketId}, 2);
    // The expiry is read back from the row, so the agent sees the stored value rather than a
    // second computation of it.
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
        // The preview may be up to two minutes old, so the right to scan and the event's state are
        // tested again before anything is written.
        if (!mayScan(c, caller, event) || event.cancelled())
            throw wrongState(QStringLiteral("Aucune entrée ne peut être validée pour cet événement."));
        QSqlQuery quote = requireQuote(c, caller, event, QStringLiteral("checkin"));
        const QString ticketId = quote.value(5).toString();
        const QString at = SandboxStore::now();
        // The status test inside the UPDATE is what admits a ticket once. If two agents preview
        // the same valid ticket, both hold a quote; the first confirmation changes one row, the
        // second changes none and is refused. Reading the status first and updating afterwards
        // would leave a gap between the two.
        QSqlQuery marked = c.store().exec(QStringLiteral("UPDATE ticket_tickets SET status = 'used', checked_in_at = ?"
                                                         " WHERE id = ? AND status = 'valid'"),
                                          {at, ticketId});
        if (marked.numRowsAffected() != 1)
            throw wrongState(QStringLiteral("Ce billet a déjà été validé."));
        // This uses up all codes of the ticket, not just the scanned one, because boardingCode can
        // issue several for one title while it is still valid.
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
    // With a limit of 0 the loop below would list nothing and still report more rows, hence the
    // floor of 1.
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    // One row beyond the page is fetched to learn whether another page exists. The id breaks ties
    // between equal creation times, which keeps offset paging stable. Revoked mandates are listed
    // too, with is_active false.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT s.id, u.first_name || ' ' || u.last_name, u.account_number, s.active, s.consent_required"
                       " FROM ticket_staff s JOIN users u ON u.id = s.user_id WHERE s.event_id = ?"
                       " ORDER BY s.created_at, s.id LIMIT ? OFFSET ?"),
        {event.id, limit + 1, offset});
    QJsonArray list;
    // next() must run before the size test. With limit 2 and three rows, the third next() lands on
    // the extra row, the size test ends the loop and isValid() gives has_more true; with two rows,
    // it runs off the end and gives false. In the opposite order, a full page would stop on its
    // last listed row and claim more.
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
    // A user has one mandate row per event through this handler: a new grant to the same user
    // reuses the row found here instead of adding a second.
    QSqlQuery known = c.store().exec(QStringLiteral("SELECT id FROM ticket_staff WHERE event_id = ? AND user_id = ?"),
                                     {event.id, agent->id});
    // next() also positions the query, and the isValid() test below depends on that. A reused row
    // keeps its id and created_at, so the mandate keeps its place in staffPage.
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
    // Binding the event id stops an organiser from revoking a mandate of someone else's event by
    // its id. The row stays, so addStaff can switch it on again.
    QSqlQuery revoked = c.store().exec(QStringLiteral("UPDATE ticket_staff SET active = 0 WHERE id = ? AND event_id = ?"),
                                       {c.param(u"mid"), event.id});
    if (revoked.numRowsAffected() != 1)
        throw refusal(404, QStringLiteral("Mandat introuvable."), QStringLiteral("mandate_not_found"));
    return SandboxReply::ok({{"data", QJsonObject{{"mandate_id", c.param(u"mid")}, {"is_active", false}}}});
}

// POST /v1/transport/{id}/tickets/{tid}/boarding-code {}: a code that
// boards the caller's title once, for 90 seconds, during its validity.
SandboxReply boardingCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireEvent(c);
    if (event.kind != u"transport")
        throw SandboxRefusal{notFound()};
    // The order's user must be the caller, so another buyer's title gets the same 404 as an
    // unknown one.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT t.status FROM ticket_tickets t JOIN ticket_orders o ON o.id = t.order_id"
                                                " WHERE t.id = ? AND t.event_id = ? AND o.user_id = ?"),
                                 {c.param(u"tid"), event.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Titre introuvable."), QStringLiteral("ticket_not_found"));
    // The title must be valid and its period running. For one valid from 08:00 to 10:00, a request
    // at 07:30 is refused, one at 09:00 gets a code and one at 10:30 is refused.
    if (q.value(0).toString() != u"valid" || event.cancelled() || !passed(event.startsAt) || passed(event.endsAt))
        throw wrongState(QStringLiteral("Ce titre ne peut pas être présenté maintenant."));
    const QString token = newToken();
    // A code made at 12:00:00 expires at 12:01:30. That limit applies to scanPreview; once
    // previewed, the confirmation depends on the quote's own two minutes.
    const QString expires = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(90));
    c.store().exec(QStringLiteral("INSERT INTO ticket_boarding_codes (token, ticket_id, expires_at, used) VALUES (?, ?, ?, 0)"),
                   {token, c.param(u"tid"), expires});
    // The table holds the bare token while the QR payload adds a prefix. scanPreview compares with
    // the bare token, so the prefix has to be removed before ticket_token is sent.
    return SandboxReply::ok({{"data", QJsonObject{{"qr_payload", QStringLiteral("ZORVANE:TRANSPORT:V1:") + token},
                                                  {"expires_at", expires},
                                                  {"event_id", event.id},
                                                  {"ticket_id", c.param(u"tid")}}}});
}

} // namespace SandboxTicketingFeature
