// Ticketing: the money of a buyer. The event a money route names, the
// purchase's quote and its confirmation (the price held through the
// ledger), the refund after a cancellation and the reconfirmation of a
// protected order.

#include "sandbox_ticketing_internal.h"

namespace SandboxTicketingFeature {

// The money an event holds for its orders.
QString heldFor(const QString &eventId)
{
    return SandboxLedger::heldPot(QStringLiteral("ticket_event:") + eventId);
}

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
                    const QVariantList &values, int minutes, const QString &teamId)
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

} // namespace SandboxTicketingFeature
