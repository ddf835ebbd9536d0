// Ticketing: the organiser's money. The payouts of an event, the payout's
// quote and confirmation after the end, and the cancellation before the
// start.

#include "sandbox_ticketing_internal.h"

namespace SandboxTicketingFeature {

// Pays an ended event's held money to its organiser, or opens refunds by cancelling the event.
// payoutQuote computes the available amount with moneyOf and stores it in a quote; payoutConfirm
// computes it again, and only an unchanged amount lets it mark the orders, move the money from the
// event's pot and record a ticket_payouts row. payoutOf turns such a row into the JSON used by
// both the list and the confirmation. cancelEvent moves no money: it changes the event and ticket
// statuses and leaves the orders as they are.
QJsonObject payoutOf(const QSqlQuery &q, const QString &currency)
{
    // The indexes follow the order of payoutColumns. The currency is passed in because the
    // selected columns do not include it.
    return {{"operation_id", q.value(0).toString()},
            {"amount", SandboxMoney::text(q.value(1).toLongLong())},
            {"currency", currency},
            {"remaining_reserved_amount", SandboxMoney::text(q.value(2).toLongLong())},
            {"destination_account_number", q.value(3).toString()},
            {"beneficiary_display_name", q.value(4).toString()},
            {"paid_at", q.value(5).toString()},
            {"status", QStringLiteral("paid")}};
}

// This list serves the two SELECTs and the INSERT in payoutConfirm. Adding or moving a column
// means changing the indexes in payoutOf and the placeholders and bound values of that INSERT as
// well.
const QString payoutColumns = QStringLiteral(
    "operation_id, amount_units, remaining_units, destination_account_number, beneficiary_name, paid_at");

// GET /v1/ticket-events/{id}/payouts (organiser only), newest first.
SandboxReply payoutsPage(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const EventRow event = requireOwnedEvent(c, caller);
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    // The operation id orders payouts made at the same time, so pages do not shuffle them. Asking
    // for limit + 1 rows reveals a further page: for a limit of 100, a 101st row means has_more is
    // true.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + payoutColumns
                                     + QStringLiteral(" FROM ticket_payouts WHERE event_id = ? ORDER BY paid_at DESC,"
                                                      " operation_id LIMIT ? OFFSET ?"),
                                 {event.id, limit + 1, offset});
    QJsonArray list;
    // next() comes first so that, on a full page, the query rests on the extra row or past the
    // end, which is what isValid() reports below.
    while (q.next() && list.size() < limit)
        list.append(payoutOf(q, event.currency));
    return SandboxReply::ok({{"data", QJsonObject{{"payouts", list}, {"has_more", q.isValid()}}}});
}

// The payee as shown in a quote and as copied into the payout row, so a recorded payout keeps the
// name and number it was made with.
struct Organizer {
    QString name;
    QString number;
};

// Looks the payee up by the event's organiser account, the same account that receives the
// transfer, and refuses with 409 when no user has it.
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
    // A cancelled event's held orders are meant for refunds, so it is refused here even after its
    // end date.
    if (event.cancelled() || !passed(event.endsAt))
        throw wrongState(QStringLiteral("Les recettes sont versées après la fin de l’événement."));
    // moneyOf separates orders whose buyer's consent holds from those waiting for it. With 5000
    // units payable and 1000 protected, the quote offers 5000 and shows 1000 as reserved.
    const EventMoney money = moneyOf(c.store(), event.id, event.endsAt, event.status);
    if (money.payable <= 0)
        throw wrongState(QStringLiteral("Aucune commande n’est disponible pour un versement."));
    const Organizer organizer = organizerOf(c, event.organizerAccountId);
    // The payable amount is the third value, which payoutConfirm reads as column 3 of the quote to
    // compare with a fresh total.
    const QString quote = insertQuote(c, QStringLiteral("payout"), event, caller, {QString(), 0, money.payable, QString(), QString()},
                                      SandboxHandlers::quoteMinutes);
    QSqlQuery saved = c.store().exec(QStringLiteral("SELECT expires_at FROM ticket_quotes WHERE id = ?"), {quote});
    saved.next();
    // The fee is zero, so the amount, the total debited and the net settlement share this one
    // text. Introducing a fee would mean separating them.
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
        // The total is computed again because orders can change while the quote is open. If 5000
        // was quoted and a buyer then renews consent for 1000, payable becomes 6000, the
        // comparison fails and the organiser needs a new quote. The end date is not tested again,
        // since payoutQuote issues a quote only after it has passed.
        const EventMoney money = moneyOf(c.store(), event.id, event.endsAt, event.status);
        if (event.cancelled() || money.payable <= 0 || money.payable != quote.value(3).toLongLong())
            throw SandboxHandlers::quoteExpired();
        // The payee is looked up before the first write, so a missing organiser is refused with
        // the orders still held.
        const Organizer organizer = organizerOf(c, event.organizerAccountId);
        // This condition must pick the same orders that moneyOf counted as payable, or the amount
        // moved would no longer match the orders marked paid. Orders waiting for consent stay held
        // for a later payout.
        c.store().exec(QStringLiteral("UPDATE ticket_orders SET status = 'paid' WHERE event_id = ? AND status = 'held'"
                                      " AND consent_required = 0"),
                       {event.id});
        // The ledger's id for the transfer becomes the payout's operation id, which ties the
        // ticket_payouts row to the money movement.
        const QString operation = SandboxLedger::move(c.store(), {.from = heldFor(event.id),
                                                                  .to = event.organizerAccountId,
                                                                  .currency = event.currency,
                                                                  .units = money.payable,
                                                                  .kind = QStringLiteral("ticket_payout"),
                                                                  .toText = QStringLiteral("Recettes — ") + event.title})
                                      .id;
        // The six shared columns come first and event_id last, so the seven values must keep that
        // order. The protected amount is stored as it stood at this payout and is not updated here
        // later.
        c.store().exec(QStringLiteral("INSERT INTO ticket_payouts (") + payoutColumns
                           + QStringLiteral(", event_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {operation, money.payable, money.protectedUnits, organizer.number, organizer.name,
                        SandboxStore::now(), event.id});
        // The event becomes paid once nothing is left waiting for consent. With 1000 units still
        // protected its status stays as it is, and a later quote can pay them out after the buyers
        // consent.
        if (money.protectedUnits == 0)
            c.store().exec(QStringLiteral("UPDATE ticket_events SET status = 'paid' WHERE id = ?"), {event.id});
        c.console(QStringLiteral("« %1 » : %2 versés à %3.")
                      .arg(event.title, SandboxMoney::shown(money.payable, event.currency), organizer.name));
        // Reading the row back gives the confirmation the same fields and stored time as the
        // payouts list; the two display names below are added for this answer alone.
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
        // The body must repeat the event's id: a missing field reads as an empty string and is
        // answered as not found, like a different id.
        if (c.body().value(QLatin1String("event_id")).toString() != event.id)
            throw SandboxRefusal{notFound()};
        // A tournament, already under way, may be called off until its end.
        if (event.cancelled() || passed(event.kind == u"tournament" ? event.endsAt : event.startsAt))
            throw wrongState(QStringLiteral("Cet événement ne peut plus être annulé."));
        // The status becomes "refundable", which cancelled() treats as cancelled, so scans,
        // boarding codes, payouts and a second cancellation are refused from here on. The orders
        // are not touched, and their money stays in the event's pot until it is refunded.
        c.store().exec(QStringLiteral("UPDATE ticket_events SET status = 'refundable' WHERE id = ?"), {event.id});
        // There is no test on the old status, so tickets already used, as in a tournament under
        // way, become cancelled too. Their checked_in_at stays.
        c.store().exec(QStringLiteral("UPDATE ticket_tickets SET status = 'cancelled' WHERE event_id = ?"), {event.id});
        c.console(QStringLiteral("« %1 » annulé : remboursements ouverts.").arg(event.title));
        // paid_at carries the time of the cancellation here, as no transfer takes place in this
        // handler.
        return answered({{"operation_id", newId()}, {"event_id", event.id}, {"status", "refundable"},
                         {"paid_at", SandboxStore::now()}});
    });
}

} // namespace SandboxTicketingFeature
