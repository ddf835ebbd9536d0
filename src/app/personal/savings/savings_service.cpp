/*
 * Talks to the savings routes and turns their answers into plain JSON values or a WalletException
 * with a text for the user. Reads, and the dealer quote, go through request(), which checks the
 * answer's envelope and returns its data. Writes go through write() and the write door, which
 * reports an outcome that must be applied before its data is used. Schedule writes also name their
 * goal as an unsettled item, and a later goal() read releases it. objectOf() and listOf() then
 * check the shape of the data before a caller sees it.
 */
#include "personal/savings/savings_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "client/json/json_objects.h"

#include <stdexcept>

namespace {

const QString goalsPath = QStringLiteral("/v1/savings/goals");

// The id is encoded but the tail is appended as it stands, so a tail brings its own slash: id "g1"
// with "/dealer" gives "/v1/savings/goals/g1/dealer".
QString goalPath(const QString &goalId, QStringView tail = {})
{
    return goalsPath + u'/' + encodedPathSegment(goalId) + tail.toString();
}

// The text form of a scalar member; none when absent or null.
std::optional<QString> memberText(const OrderedJson &body, QStringView key)
{
    const OrderedJson *value = body.isObject() ? body.find(key) : nullptr;
    if (!value || value->isNull())
        return std::nullopt;
    if (value->isString())
        return value->toString();
    // A structured member is kept as its JSON text, so an error sent as an object still yields
    // something to show.
    if (value->isObject() || value->isArray())
        return QString::fromUtf8(value->serialize());
    return value->scalarText();
}

// The "error" member wins over "message". When both are absent or null, the text says the action
// is unconfirmed, since nothing tells how it ended.
QString messageOf(const OrderedJson &body)
{
    if (std::optional<QString> error = memberText(body, u"error"))
        return *error;
    if (std::optional<QString> message = memberText(body, u"message"))
        return *message;
    return SavingsService::unconfirmedText;
}

WalletException failureOf(const TransportFailure &failure)
{
    // A failure that already carries a wallet exception keeps its own text and code.
    if (const WalletException *own = failure.walletCause())
        return *own;
    // Without a response there is no status to report, and the request may still have reached the
    // server; the text asks for a refresh before a retry.
    const std::optional<HttpResponse> &response = failure.response();
    if (!response)
        return WalletException(SavingsService::interruptedText);
    OrderedJson body = response->data;
    // The decoded data may not be an object on a failed answer, so the raw body is parsed as a
    // second try. A 502 with an HTML page fails both and becomes the interrupted text with status
    // 502.
    if (!body.isObject()) {
        if (std::optional<OrderedJson> parsed = OrderedJson::parse(response->rawBody))
            body = std::move(*parsed);
    }
    if (!body.isObject())
        return WalletException(SavingsService::interruptedText, response->statusCode);
    return WalletException(messageOf(body), response->statusCode, memberText(body, u"error_code"));
}

OrderedJson objectOf(const OrderedJson &data)
{
    // Data that is null, as when the envelope has none, is refused here too, so callers get an
    // object or an exception.
    if (!data.isObject())
        throw WalletException(SavingsService::incompleteDetailText);
    return data;
}

QList<OrderedJson> listOf(const OrderedJson &data)
{
    // A missing list is an error and not an empty list; otherwise a broken answer would look like
    // a person without goals.
    if (!data.isArray())
        throw WalletException(SavingsService::incompleteListText);
    return objectsOfList(data);
}

} // namespace

SavingsService::SavingsService(HttpClient &client)
    : client_(client)
{
}

// The parameters are taken by value because a coroutine copies them into its frame; references to
// a caller's temporaries could dangle after the first wait.
QCoro::Task<OrderedJson> SavingsService::request(QString method, QString path, OrderedJson query,
                                                 std::optional<OrderedJson> body, QString actorId)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    HttpResponse response;
    try {
        // GET uses the query and ignores the body. Any other method is sent as a POST with the
        // body, and the query is then ignored.
        if (method == u"GET")
            response = co_await client.get(path, query, options);
        else
            response = co_await WalletReader::post(client, path, body, options);
    } catch (const TransportFailure &failure) {
        throw failureOf(failure);
    }
    const OrderedJson &envelope = response.data;
    if (!envelope.isObject())
        throw WalletException(incompleteAnswerText);
    const OrderedJson *success = envelope.find(u"success");
    // Only an explicit boolean false is a refusal. An envelope without "success", or with another
    // type there, passes on to its data.
    if (success && success->isBool() && !success->toBool())
        throw WalletException(messageOf(envelope), std::nullopt, memberText(envelope, u"error_code"));
    OrderedJson data = envelope.value(u"data");
    co_return data;
}

// Without a goalId the request carries no item and no intent, and the body goes out as given. With
// one, the write is tied to that goal.
QCoro::Task<OrderedJson> SavingsService::write(QByteArray method, QString path, OrderedJson body, QString actorId,
                                               QString goalId)
{
    WriteRequest request;
    request.method = method;
    request.path = path;
    request.actorId = actorId;
    request.notConfirmedText = unconfirmedText;
    if (!goalId.isEmpty()) {
        // goal() builds the same "savings-goal:" text to settle the item, so the two must stay
        // identical or a goal would not be released.
        request.item = QStringLiteral("savings-goal:") + goalId;
        // The route asks the key in the body: the one kept for this intent.
        if (body.find(u"idempotency_key")) {
            // The intent is taken while the key member is still the null from scheduleBody(), so
            // the key cannot become part of the intent it is looked up by. Repeating the same
            // write then finds the same key.
            request.intent = WriteDoor::intentOf(method, path, body);
            body.set(QStringLiteral("idempotency_key"),
                     UnsettledItems::of(client_).keyFor(request.item, request.intent));
        }
    }
    request.body = std::move(body);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(writing);
    // This throws for an outcome that was not applied, so the answer below is read only after
    // success. From the wait on, only locals are used, as the service may be gone.
    outcome.throwUnlessApplied();
    OrderedJson data = outcome.answer().value(u"data");
    co_return data;
}

QCoro::Task<QList<OrderedJson>> SavingsService::goals(QString actorId)
{
    OrderedJson data = co_await request(QStringLiteral("GET"), goalsPath, OrderedJson::object(), std::nullopt, actorId);
    co_return listOf(data);
}

QCoro::Task<OrderedJson> SavingsService::goal(QString actorId, QString goalId)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    const QString path = goalPath(goalId);
    OrderedJson data = co_await request(QStringLiteral("GET"), path, OrderedJson::object(), std::nullopt, actorId);
    // The shape is checked before the item is marked as read. A malformed detail throws here and
    // leaves an unconfirmed write still pending.
    OrderedJson read = objectOf(data);
    // The goal was read again: a schedule write left unconfirmed shows its
    // outcome, and the goal takes actions again.
    UnsettledItems::of(client).read(QStringLiteral("savings-goal:") + goalId);
    co_return read;
}

QCoro::Task<OrderedJson> SavingsService::create(QString actorId, OrderedJson body)
{
    // No goalId is passed: the goal does not exist yet, so there is no item to hold.
    OrderedJson data = co_await write(QByteArrayLiteral("POST"), goalsPath, body, actorId);
    co_return objectOf(data);
}

QCoro::Task<OrderedJson> SavingsService::movements(QString actorId, QString goalId, int offset)
{
    OrderedJson query = OrderedJson::object();
    // A page holds up to 50 rows, so offsets 0, 50 and 100 ask for the first three pages. The
    // offset is sent unchecked.
    query.set(QStringLiteral("limit"), OrderedJson::integer(movementPage));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    const QString path = goalPath(goalId, u"/contributions");
    OrderedJson data = co_await request(QStringLiteral("GET"), path, query, std::nullopt, actorId);
    co_return objectOf(data);
}

QCoro::Task<QList<OrderedJson>> SavingsService::history(QString actorId, QString goalId)
{
    const QString path = goalPath(goalId, u"/schedule/history");
    OrderedJson data = co_await request(QStringLiteral("GET"), path, OrderedJson::object(), std::nullopt, actorId);
    // The runs sit one level down, inside an object. An object without "runs" gives null there,
    // which listOf() refuses with the same text.
    if (!data.isObject())
        throw WalletException(incompleteListText);
    co_return listOf(data.value(u"runs"));
}

QCoro::Task<QList<OrderedJson>> SavingsService::dealers(QString actorId, QString goalId)
{
    const QString path = goalPath(goalId, u"/dealers");
    OrderedJson data = co_await request(QStringLiteral("GET"), path, OrderedJson::object(), std::nullopt, actorId);
    co_return listOf(data);
}

QCoro::Task<void> SavingsService::linkDealer(QString actorId, QString goalId, std::optional<QString> merchantId)
{
    OrderedJson body = OrderedJson::object();
    // The member is always present: a default OrderedJson is null, which is how unlinking is
    // expressed. The answer's data is dropped, but a refusal still throws out of write().
    body.set(QStringLiteral("merchant_id"), merchantId ? OrderedJson(*merchantId) : OrderedJson());
    const QString path = goalPath(goalId, u"/dealer");
    co_await write(QByteArrayLiteral("PUT"), path, body, actorId);
}

QCoro::Task<OrderedJson> SavingsService::dealerQuote(QString actorId, QString goalId)
{
    // The optional holds an empty object, so a body is sent. The quote bypasses write(), so it
    // takes no key and holds no goal.
    std::optional<OrderedJson> sent = OrderedJson::object();
    const QString path = goalPath(goalId, u"/dealer-payment/quote");
    OrderedJson data = co_await request(QStringLiteral("POST"), path, OrderedJson::object(), sent, actorId);
    co_return objectOf(data);
}

OrderedJson SavingsService::scheduleBody(const OrderedJson &values, qint64 expectedRevision, bool existing)
{
    // The lowest revision depends on the case: 0 passes when existing is false and throws when it
    // is true; -1 throws in both.
    if (expectedRevision < (existing ? 1 : 0))
        throw std::invalid_argument("expectedRevision");
    // Values that are not an object count as none. The two members set below replace members of
    // the same name in the values.
    OrderedJson body = values.isObject() ? values : OrderedJson::object();
    body.set(QStringLiteral("expected_revision"), OrderedJson::integer(expectedRevision));
    // The route reads its key in the body: the client puts there the one
    // it keeps for this schedule's intent.
    body.set(QStringLiteral("idempotency_key"), OrderedJson());
    return body;
}

QCoro::Task<OrderedJson> SavingsService::saveSchedule(QString actorId, QString goalId, OrderedJson values,
                                                      qint64 expectedRevision)
{
    // A bad revision throws inside the coroutine, so the caller meets it when awaiting the task,
    // before any request is made. Passing false lets revision 0 through for a first schedule.
    OrderedJson sent = scheduleBody(values, expectedRevision, false);
    const QString path = goalPath(goalId, u"/schedule");
    OrderedJson data = co_await write(QByteArrayLiteral("PUT"), path, sent, actorId, goalId);
    co_return objectOf(data);
}

QCoro::Task<void> SavingsService::pause(QString actorId, QString goalId, qint64 expectedRevision)
{
    // Pausing has no values of its own, so the body holds just the revision and the key.
    OrderedJson sent = scheduleBody(OrderedJson::object(), expectedRevision, true);
    const QString path = goalPath(goalId, u"/schedule/pause");
    co_await write(QByteArrayLiteral("POST"), path, sent, actorId, goalId);
}

QCoro::Task<void> SavingsService::resume(QString actorId, QString goalId, QString pin, qint64 expectedRevision)
{
    OrderedJson values = OrderedJson::object();
    // The PIN travels as a body member, next to the revision and the key.
    values.set(QStringLiteral("pin"), pin);
    OrderedJson sent = scheduleBody(values, expectedRevision, true);
    const QString path = goalPath(goalId, u"/schedule/resume");
    co_await write(QByteArrayLiteral("POST"), path, sent, actorId, goalId);
}

// Must be given the exception pointer of a failure; a null pointer, or an exception of another
// type such as std::invalid_argument, ends at the connection text on the last line.
QString savingsError(std::exception_ptr failure)
{
    try {
        if (failure)
            std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        // Tested before the general message because a stale revision needs its own advice: refresh
        // the goal and look at its settings again.
        if (e.hasErrorCode(savingsScheduleChangedCode))
            return QStringLiteral("Cette programmation a été modifiée. Actualisez la tirelire, puis vérifiez ses "
                                  "réglages avant de réessayer.");
        return e.message();
    } catch (...) {
    }
    return QStringLiteral("Connexion impossible. Actualisez avant de réessayer.");
}
