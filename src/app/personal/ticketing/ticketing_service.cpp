/*
 * Turns each ticketing operation into one HTTP call and hands back the `data` object of the
 * answer, or a list taken from it. Reads for an actor pass through get, signed-out reads through
 * publicGet, and each POST through post, which sends it either as a read or as a write through
 * WriteDoor. The public methods only choose the path, the body and the list key. Failures reach
 * the caller as exceptions, so a returned value means the answer had the expected shape.
 */
#include "personal/ticketing/ticketing_service.h"

#include "client/core/http_client.h"
#include "client/core/public_reader.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_spec.h"
#include "client/wallet/write_door.h"
#include "foundation/groupfinance/group_finance_requests.h"
#include "foundation/shell/wallet_app.h"

namespace {

// Only the id is encoded here. The tail is appended as it is, so a caller that puts another id in
// it must encode that id first.
QString eventPath(const QString &eventId, const QString &tail = QString())
{
    return QStringLiteral("/v1/ticket-events/") + encodedPathSegment(eventId) + tail;
}

QString transportPath(const QString &eventId, const QString &tail = QString())
{
    return QStringLiteral("/v1/transport/") + encodedPathSegment(eventId) + tail;
}

// No paging query for a negative offset.
OrderedJson pageQuery(int offset)
{
    return offset < 0 ? OrderedJson() : GroupFinanceRequests::pageQuery(offset, TicketingService::pageSize);
}

// The `data` object of the answer, in this service's own words.
QCoro::Task<OrderedJson> answerOf(QCoro::Task<HttpResponse> call)
{
    // The four texts are matched by position and share one type, so swapping two would compile and
    // show the wrong message.
    return GroupFinanceRequests::answerData(std::move(call),
                                            {TicketingService::notConfirmedText, TicketingService::incompleteAnswerText,
                                             TicketingService::incompleteRecordText, TicketingService::interruptedText});
}

// The body of writes that need nothing but the PIN; addStaff builds its own because it also sends
// an account.
OrderedJson pinBody(const QString &pin)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("transaction_pin"), pin);
    return body;
}

// Passed by reads of a single record. pageQuery turns it into an empty query, whereas offset 0
// asks for the first page.
constexpr int noPage = -1;

// The `data` object of an applied write; what the write did otherwise is
// thrown in this service's words: the service's refusal, a result to check
// (never a failure), or a write held before it is carried out.
OrderedJson appliedData(const WriteOutcome &outcome)
{
    // Comes first, so that the answer is looked into only for a write that was applied.
    outcome.throwUnlessApplied();
    // An applied write whose answer lacks the object throws as well, so an exception from here
    // doesn't mean that nothing was written.
    const OrderedJson *data = outcome.answer().find(u"data");
    if (!data || !data->isObject())
        throw WalletException(TicketingService::incompleteRecordText);
    return *data;
}

} // namespace

AuthProvider *TicketingApp::auth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

HttpClient *TicketingApp::client()
{
    WalletApp *app = WalletApp::current();
    return app ? &app->client() : nullptr;
}

TicketingService::TicketingService(HttpClient &client)
    : client_(client)
{
}

// Defined here because PublicReader is only forward-declared in the header, and unique_ptr needs
// the full type to delete it.
TicketingService::~TicketingService() = default;

QList<OrderedJson> TicketingService::listOf(const OrderedJson &data, QStringView key)
{
    // Missing and empty differ: an empty array returns an empty list, while data that isn't an
    // object throws like a missing key.
    const OrderedJson *list = data.isObject() ? data.find(key) : nullptr;
    if (!list || !list->isArray())
        throw WalletException(incompleteListText);
    QList<OrderedJson> items;
    for (const OrderedJson &item : list->elements()) {
        // For example, an array of one object, a number and a null yields one record.
        if (item.isObject())
            items.append(item);
    }
    return items;
}

// Strings are taken by value, here and in the other coroutines, because the coroutine may resume
// after the caller's own strings are gone.
QCoro::Task<OrderedJson> TicketingService::get(QString path, QString actorId, int offset) const
{
    RequestOptions options = GroupFinanceRequests::forActor(actorId);
    QCoro::Task<OrderedJson> reading = answerOf(client_.get(path, pageQuery(offset), options));
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> TicketingService::publicGet(QString path, int offset) const
{
    // Created on the first public read and kept for later ones. The member is mutable because the
    // reads are const.
    if (!publicTransport_)
        publicTransport_ = std::make_unique<PublicReader>();
    // Built by hand with no actor options, so nothing here ties the request to a user. Only the
    // base URL is taken from the session's client, which keeps both on the same server.
    HttpRequest request;
    request.method = "GET";
    request.path = path;
    request.queryParameters = pageQuery(offset);
    request.followRedirects = false;
    request.baseUrl = client_.baseUrl();
    QCoro::Task<OrderedJson> reading = answerOf(publicTransport_->sendOnce(request));
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> TicketingService::post(QString path, OrderedJson body, QString actorId) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    RequestOptions options = GroupFinanceRequests::forActor(actorId);
    std::optional<OrderedJson> sent = body;
    // Not every POST changes something. OperationSpec decides from the method, path and body; a
    // read step goes out without WriteDoor and its answer is unpacked like that of a GET.
    if (OperationSpec::isReadStep(QByteArrayLiteral("POST"), path, sent)) {
        QCoro::Task<OrderedJson> reading = answerOf(WalletReader::post(client, path, sent, options));
        co_return co_await std::move(reading);
    }
    WriteRequest write;
    write.path = path;
    // Moved only now, since the check above and the read branch both use the body and the options.
    write.body = std::move(sent);
    write.options = std::move(options);
    // The field is given interruptedText, not the constant that shares its name, so that an
    // unconfirmed write tells the user to check the result before trying again.
    write.notConfirmedText = interruptedText;
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(write));
    const WriteOutcome outcome = co_await std::move(writing);
    co_return appliedData(outcome);
}

QCoro::Task<QList<OrderedJson>> TicketingService::events(int offset) const
{
    const OrderedJson data = co_await publicGet(QStringLiteral("/v1/public/ticket-events"), offset);
    co_return listOf(data, u"events");
}

// The public counterpart of invite: both take a token, but this one needs no session.
QCoro::Task<OrderedJson> TicketingService::preview(QString token) const
{
    co_return co_await publicGet(QStringLiteral("/v1/public/ticket-events/") + encodedPathSegment(token), noPage);
}

QCoro::Task<QList<OrderedJson>> TicketingService::tickets(QString actorId, int offset) const
{
    // Tickets are listed as the orders that bought them, hence the key; the event lists use
    // `events`.
    const OrderedJson data = co_await get(QStringLiteral("/v1/tickets/mine"), actorId, offset);
    co_return listOf(data, u"orders");
}

QCoro::Task<QList<OrderedJson>> TicketingService::mine(QString actorId, int offset) const
{
    const OrderedJson data = co_await get(QStringLiteral("/v1/ticket-events/mine"), actorId, offset);
    co_return listOf(data, u"events");
}

QCoro::Task<QList<OrderedJson>> TicketingService::transportOffers(QString actorId, int offset) const
{
    // Transport offers also arrive under `events`, which lets the screen treat both kinds alike.
    const OrderedJson data = co_await get(QStringLiteral("/v1/transport"), actorId, offset);
    co_return listOf(data, u"events");
}

QCoro::Task<QList<OrderedJson>> TicketingService::transportTickets(QString actorId, int offset) const
{
    const OrderedJson data = co_await get(QStringLiteral("/v1/transport/my-tickets"), actorId, offset);
    co_return listOf(data, u"orders");
}

QCoro::Task<OrderedJson> TicketingService::transportMine(QString actorId, int offset) const
{
    // Returned whole, because the caller needs the publishing right beside the list.
    co_return co_await get(QStringLiteral("/v1/transport/mine"), actorId, offset);
}

QCoro::Task<OrderedJson> TicketingService::detail(QString actorId, QString eventId) const
{
    co_return co_await get(eventPath(eventId), actorId, noPage);
}

QCoro::Task<OrderedJson> TicketingService::transportDetail(QString actorId, QString eventId) const
{
    co_return co_await get(transportPath(eventId), actorId, noPage);
}

QCoro::Task<OrderedJson> TicketingService::invite(QString actorId, QString token) const
{
    co_return co_await get(QStringLiteral("/v1/ticket-events/invite/") + encodedPathSegment(token), actorId, noPage);
}

QCoro::Task<OrderedJson> TicketingService::orders(QString actorId, QString eventId, int offset) const
{
    co_return co_await get(eventPath(eventId, QStringLiteral("/my-orders")), actorId, offset);
}

QCoro::Task<OrderedJson> TicketingService::transportOrders(QString actorId, QString eventId, int offset) const
{
    co_return co_await get(transportPath(eventId, QStringLiteral("/my-orders")), actorId, offset);
}

QCoro::Task<OrderedJson> TicketingService::staff(QString actorId, QString eventId, int offset) const
{
    co_return co_await get(eventPath(eventId, QStringLiteral("/staff")), actorId, offset);
}

QCoro::Task<OrderedJson> TicketingService::payouts(QString actorId, QString eventId, int offset) const
{
    co_return co_await get(eventPath(eventId, QStringLiteral("/payouts")), actorId, offset);
}

QCoro::Task<void> TicketingService::addStaff(QString actorId, QString eventId, QString account, QString pin) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("account"), account);
    body.set(QStringLiteral("transaction_pin"), pin);
    // The returned record is dropped, but the await still matters: it is how a refused or
    // unconfirmed write reaches the caller as an exception.
    co_await post(eventPath(eventId, QStringLiteral("/staff")), body, actorId);
}

QCoro::Task<void> TicketingService::revokeStaff(QString actorId, QString eventId, QString mandateId, QString pin) const
{
    // With event 7 and mandate 3 the path is /v1/ticket-events/7/staff/3/revoke.
    const QString path = eventPath(eventId, QStringLiteral("/staff/") + encodedPathSegment(mandateId)
                                                + QStringLiteral("/revoke"));
    co_await post(path, pinBody(pin), actorId);
}

QCoro::Task<void> TicketingService::reauthorize(QString actorId, QString eventId, QString orderId, QString pin) const
{
    // With event 7 and order 12 the path is /v1/ticket-events/7/orders/12/reauthorize.
    const QString path = eventPath(eventId, QStringLiteral("/orders/") + encodedPathSegment(orderId)
                                                + QStringLiteral("/reauthorize"));
    co_await post(path, pinBody(pin), actorId);
}

QCoro::Task<OrderedJson> TicketingService::purchaseQuote(QString actorId, QString eventId, OrderedJson body) const
{
    co_return co_await post(eventPath(eventId, QStringLiteral("/purchase/quote")), body, actorId);
}

QCoro::Task<OrderedJson> TicketingService::payoutQuote(QString actorId, QString eventId) const
{
    // Nothing has to be sent, yet the body is an empty object, not a null value.
    co_return co_await post(eventPath(eventId, QStringLiteral("/payout/quote")), OrderedJson::object(), actorId);
}

QCoro::Task<OrderedJson> TicketingService::checkinPreview(QString actorId, QString eventId, QString ticketToken) const
{
    OrderedJson body = OrderedJson::object();
    // The ticket token travels in the body, so it stays out of the request path.
    body.set(QStringLiteral("ticket_token"), ticketToken);
    co_return co_await post(eventPath(eventId, QStringLiteral("/scan/preview")), body, actorId);
}

QCoro::Task<OrderedJson> TicketingService::boardingCode(QString actorId, QString eventId, QString ticketId) const
{
    const QString path = transportPath(eventId, QStringLiteral("/tickets/") + encodedPathSegment(ticketId)
                                                    + QStringLiteral("/boarding-code"));
    co_return co_await post(path, OrderedJson::object(), actorId);
}

QCoro::Task<OrderedJson> TicketingService::create(QString actorId, OrderedJson body, QString key) const
{
    // Anything but an object is replaced by an empty one, so that the key always has an object to
    // go into.
    OrderedJson sent = body.isObject() ? body : OrderedJson::object();
    // The key is the caller's and none is generated here. Repeating the same creation must reuse
    // its key, or the server can't recognise the repeat.
    sent.set(QStringLiteral("idempotency_key"), key);
    co_return co_await post(QStringLiteral("/v1/ticket-events"), sent, actorId);
}

QCoro::Task<OrderedJson> TicketingService::createTransport(QString actorId, OrderedJson body, QString key) const
{
    // Same preparation as in create; only the endpoint differs.
    OrderedJson sent = body.isObject() ? body : OrderedJson::object();
    sent.set(QStringLiteral("idempotency_key"), key);
    co_return co_await post(QStringLiteral("/v1/transport"), sent, actorId);
}
