#pragma once

// What the files of the ticketing feature share (sandbox_ticketing*.cpp):
// an event's rows and money as the answers show them, the event a money
// route names, and the handlers the feature's registration
// (sandbox_ticketing.cpp) names. Private to these files.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace SandboxTicketingFeature {

using SandboxHandlers::pageValue;
using SandboxHandlers::refusal;

const QString columns = QStringLiteral(
    "id, owner_id, kind, transport_mode, operator_name, title, description, venue, city, currency,"
    " organizer_account_id, starts_at, ends_at, checkin_opens_at, status, token");

bool passed(const QString &at);

// An event sells until it starts; a transport title until the end of its
// validity, a tournament's registration until its end.
bool salesOpen(const QString &kind, const QString &status, const QString &startsAt, const QString &endsAt);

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

EventMoney moneyOf(SandboxStore &store, const QString &eventId, const QString &endsAt, const QString &status);

QJsonArray eventsWhere(SandboxContext &c, const QString &where, const QVariantList &values, const QString &callerId);

SandboxReply notFound();

std::optional<QJsonObject> eventWhere(SandboxContext &c, const QString &where, const QString &value, const QString &callerId);

bool validToken(const QString &token);

SandboxReply answer(const std::optional<QJsonObject> &event);

// GET /v1/public/ticket-events: the events on sale, without a session.
SandboxReply publicEvents(SandboxContext &c);

// GET /v1/public/ticket-events/{token}
SandboxReply preview(SandboxContext &c);

// GET /v1/ticket-events/invite/{token}
SandboxReply invite(SandboxContext &c);

// GET /v1/ticket-events/{id}, /v1/transport/{id}
SandboxReply detail(SandboxContext &c, const QString &kind);

// GET /v1/ticket-events/mine
SandboxReply mine(SandboxContext &c);

// GET /v1/transport: the offers on sale.
SandboxReply transportOffers(SandboxContext &c);

// GET /v1/transport/mine: the operator's offers and whether he may publish.
SandboxReply transportMine(SandboxContext &c);

// The caller's orders of one kind of event, newest first, each with its
// event's status (a held order of a cancelled event waits for its refund).
SandboxReply ordersOf(SandboxContext &c, const QString &kind);

// GET /v1/ticket-events/{id}/my-orders, /v1/transport/{id}/my-orders: the
// caller's orders of one event, with their tickets.
SandboxReply eventOrders(SandboxContext &c);

SandboxRefusal invalid(const QString &message);

QString newToken();

// POST /v1/ticket-events, /v1/transport: one event per idempotency key; the
// same key with the same body answers the same event again.
SandboxReply create(SandboxContext &c, const QString &kind);

// ---- The money of an event: purchase, refund, check-in, mandates, payout
// and cancellation. An event is named by its id in the path; the same
// handlers serve the transport offers (whose money routes are the
// events'). What a buyer pays waits in the event's held pot until the
// organiser is paid out after the end, or the buyer is refunded after a
// cancellation.

using SandboxHandlers::newId;

// The money an event holds for its orders.
QString heldFor(const QString &eventId);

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

EventRow requireEvent(SandboxContext &c);

EventRow requireOwnedEvent(SandboxContext &c, const SandboxCaller &caller);

SandboxRefusal wrongState(const QString &message);

SandboxReply answered(QJsonObject data);

// A quote of `kind` ("purchase", "payout", "checkin") still valid for the
// caller on this event; refused as expired otherwise.
QSqlQuery requireQuote(SandboxContext &c, const SandboxCaller &caller, const EventRow &event, const QString &kind);

QString insertQuote(SandboxContext &c, const QString &kind, const EventRow &event, const SandboxCaller &caller,
                    const QVariantList &values, int minutes, const QString &teamId = QString());

// POST /v1/ticket-events/{id}/purchase/quote {category_id, quantity,
// source_account_id, accept_terms, terms_version[, tournament_team_id]}:
// the price of the tickets (of a team's registration), from the caller's
// own account, for fifteen minutes.
SandboxReply purchaseQuote(SandboxContext &c);

// POST /v1/ticket-events/{id}/purchase/confirm {quote_id}: the order and
// its tickets; the money waits in the event's pot. Once per key.
SandboxReply purchaseConfirm(SandboxContext &c);

// POST /v1/ticket-events/{id}/orders/{oid}/refund {event_id, order_id}: the
// whole order back to the account it was paid from, once the event is
// cancelled. Once per key.
SandboxReply refundOrder(SandboxContext &c);

// POST /v1/ticket-events/{id}/orders/{oid}/reauthorize {transaction_pin}:
// the buyer consents again to a held order after a protection of his
// account; nothing is debited.
SandboxReply reauthorizeOrder(SandboxContext &c);

// Whether the caller may check tickets in at this event's gate.
bool mayScan(SandboxContext &c, const SandboxCaller &caller, const EventRow &event);

// POST /v1/ticket-events/{id}/scan/preview {ticket_token}: what the gate
// agent is about to validate (an event's private ticket, or a transport
// boarding code still unused and unexpired); marks nothing.
SandboxReply scanPreview(SandboxContext &c);

// POST /v1/ticket-events/{id}/scan/confirm {quote_id}: the entry or the
// boarding, once per QR (and once per key).
SandboxReply scanConfirm(SandboxContext &c);

// GET /v1/ticket-events/{id}/staff: the gate mandates (organiser only).
SandboxReply staffPage(SandboxContext &c);

// POST /v1/ticket-events/{id}/staff {account, transaction_pin}: a gate
// mandate for the account's user, local to this event.
SandboxReply addStaff(SandboxContext &c);

// POST /v1/ticket-events/{id}/staff/{mid}/revoke {transaction_pin}
SandboxReply revokeStaff(SandboxContext &c);

// GET /v1/ticket-events/{id}/payouts (organiser only), newest first.
SandboxReply payoutsPage(SandboxContext &c);

// POST /v1/ticket-events/{id}/payout/quote {}: the available orders of an
// ended event, for fifteen minutes; the protected ones stay reserved.
SandboxReply payoutQuote(SandboxContext &c);

// POST /v1/ticket-events/{id}/payout/confirm {quote_id}: the available
// orders go to the organiser's account. Once per key.
SandboxReply payoutConfirm(SandboxContext &c);

// POST /v1/ticket-events/{id}/cancel {event_id}: before the start only;
// the sales stop, every ticket is void and each held order may be
// refunded. Once per key.
SandboxReply cancelEvent(SandboxContext &c);

// POST /v1/transport/{id}/tickets/{tid}/boarding-code {}: a code that
// boards the caller's title once, for 90 seconds, during its validity.
SandboxReply boardingCode(SandboxContext &c);

} // namespace SandboxTicketingFeature
