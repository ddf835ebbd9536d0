/*
 * Turns each reservation operation into a request and its answer into a record. Requests go
 * through send(), which hands BookingRules::request the actor and the two failure texts.
 * Reservations are read by parse() and quotes under the same pair of handlers, so an answer that
 * does not read reaches the caller as a WalletException with incompleteText, while what send()
 * throws passes unchanged.
 */
#include "personal/reservations/reservation_service.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "personal/rentals/booking_rules.h"

#include <stdexcept>

// Only a reference is kept, so the client must outlive this object and its running requests.
ReservationService::ReservationService(HttpClient &client)
    : client_(client)
{
}

// The id is encoded as one segment, since close() and quote() append more segments after it.
QString ReservationService::path(const QString &reservationId)
{
    return QStringLiteral("/v1/reservations/") + encodedPathSegment(reservationId);
}

Reservation ReservationService::parse(const OrderedJson &value)
{
    if (!value.isObject())
        throw WalletException(incompleteText);
    // Both empty handlers fall through to the throw at the end, so a bad format and a bad argument
    // give the same error. Other exceptions pass.
    try {
        return Reservation::fromJson(value);
    } catch (const JsonFormatError &) {
    } catch (const std::invalid_argument &) {
    }
    throw WalletException(incompleteText);
}

// Not a coroutine itself: it returns the request's task. Its arguments are taken by value and
// moved on, so the request can own them while it waits.
QCoro::Task<OrderedJson> ReservationService::send(QByteArray method, QString actorId, QString path, OrderedJson query,
                                                  std::optional<OrderedJson> body)
{
    return BookingRules::request(client_, std::move(method), std::move(path), std::move(query), std::move(body),
                                 std::move(actorId), {incompleteText, unconfirmedText});
}

QCoro::Task<ReservationPage> ReservationService::list(QString actorId, ReservationRole role, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("role"), ReservationWords::role(role));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(page));
    const OrderedJson answer = co_await send(QByteArrayLiteral("GET"), actorId, QStringLiteral("/v1/reservations"), query,
                                             std::nullopt);
    const OrderedJson *rows = answer.find(u"reservations");
    const OrderedJson *more = answer.find(u"has_more");
    if (!rows || !rows->isArray() || !more || !more->isBool())
        throw WalletException(incompleteText);
    ReservationPage result;
    result.hasMore = more->toBool();
    // One unreadable row fails the whole page; no shorter list is returned.
    for (const OrderedJson &element : rows->elements())
        result.rows.append(parse(element));
    co_return result;
}

QCoro::Task<Reservation> ReservationService::detail(QString actorId, QString reservationId)
{
    const OrderedJson answer =
        co_await send(QByteArrayLiteral("GET"), actorId, path(reservationId), OrderedJson::object(), std::nullopt);
    co_return parse(answer.value(u"reservation"));
}

QCoro::Task<Reservation> ReservationService::create(QString actorId, OrderedJson body, QString idempotencyKey)
{
    OrderedJson sent = body;
    sent.set(QStringLiteral("idempotency_key"), idempotencyKey);
    const OrderedJson answer =
        co_await send(QByteArrayLiteral("POST"), actorId, QStringLiteral("/v1/reservations"), OrderedJson::object(), sent);
    co_return parse(answer.value(u"reservation"));
}

QCoro::Task<Reservation> ReservationService::close(QString actorId, Reservation reservation, QString idempotencyKey)
{
    OrderedJson body = OrderedJson::object();
    // The version of the copy the user decided on, which may no longer be the latest, so the
    // service can tell a decision on an outdated reservation.
    body.set(QStringLiteral("expected_version"), OrderedJson::integer(reservation.version));
    body.set(QStringLiteral("idempotency_key"), idempotencyKey);
    const QString target = path(reservation.reservationId)
        + (reservation.myRole == ReservationRole::provider ? QStringLiteral("/withdraw") : QStringLiteral("/decline"));
    const OrderedJson answer = co_await send(QByteArrayLiteral("POST"), actorId, target, OrderedJson::object(), body);
    co_return parse(answer.value(u"reservation"));
}

QCoro::Task<ReservationQuote> ReservationService::quote(QString actorId, Reservation reservation,
                                                        ReservationPayment payment, QString sourceAccountId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("source_account_id"), sourceAccountId);
    // For the deposit of reservation ABC this is /v1/reservations/ABC/payments/deposit/quote.
    const QString target = path(reservation.reservationId) + QStringLiteral("/payments/")
        + ReservationWords::stage(payment.stage) + QStringLiteral("/quote");
    const OrderedJson answer = co_await send(QByteArrayLiteral("POST"), actorId, target, OrderedJson::object(), body);
    // send() stays outside the try, so the service's own errors are not turned into
    // incompleteText. The quote is the answer itself, not a member of it as a reservation is.
    try {
        co_return ReservationQuote::fromJson(answer);
    } catch (const JsonFormatError &) {
    } catch (const std::invalid_argument &) {
    }
    throw WalletException(incompleteText);
}
