/*
 * Runs scoped reads and writes under one REST prefix and turns what comes back into JSON records
 * or an exception with a text to show. Lists and previews pass through `successful`, which demands
 * a true `success`; other actions go to the write door, whose outcome supplies the answer. Both
 * routes take their options from `scoped`, so the acting user travels with the request. Arguments
 * come by value because the coroutines still use them after a suspension.
 */
#include "professional/merchant/merchant_extras_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"

namespace {

const QString root = QStringLiteral("/v1/merchant-extras/");

// The body's own `error` text wins when it is a non-blank string. A null body, another JSON type
// or a text such as "  " falls back to the fixed message.
WalletException extrasError(const OrderedJson *body)
{
    const OrderedJson *error = body && body->isObject() ? body->find(u"error") : nullptr;
    if (error && error->isString() && !error->toString().trimmed().isEmpty())
        return WalletException(error->toString());
    return WalletException(MerchantExtrasService::unavailableText);
}

RequestOptions scoped(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    options.extras.suppressOperationOutcome = true;
    return options;
}

// The test is strict: a `success` of 1 or "true" is not a boolean and throws like false, as does a
// body that is not an object.
OrderedJson successful(const HttpResponse &response)
{
    const OrderedJson *success = response.data.isObject() ? response.data.find(u"success") : nullptr;
    if (!success || !success->isBool() || !success->toBool())
        throw extrasError(&response.data);
    return response.data;
}

WalletException failureOf(const TransportFailure &failure)
{
    // A wallet exception carried by the failure comes first, since it already has its message;
    // then the response body, if one arrived.
    if (const WalletException *own = failure.walletCause())
        return *own;
    if (failure.response())
        return extrasError(&failure.response()->data);
    return extrasError(nullptr);
}

} // namespace

MerchantExtrasService::MerchantExtrasService(HttpClient &client)
    : client_(client)
{
}

QCoro::Task<QList<OrderedJson>> MerchantExtrasService::list(QString actorId, QString section, bool mine) const
{
    OrderedJson query = OrderedJson::object();
    if (mine)
        query.set(QStringLiteral("mine"), OrderedJson(QStringLiteral("1")));
    HttpResponse response;
    try {
        response = co_await client_.get(root + section, std::move(query), scoped(actorId));
    } catch (const TransportFailure &failure) {
        throw failureOf(failure);
    }
    const OrderedJson answer = successful(response);
    // The section's name doubles as the key of its array in the answer.
    const OrderedJson *records = answer.find(section);
    if (!records || !records->isArray())
        throw WalletException(incompleteListText);
    QList<OrderedJson> list;
    for (const OrderedJson &record : records->elements()) {
        // One malformed record fails the whole list, so a caller does not take a partial list for
        // a full one.
        if (!record.isObject())
            throw WalletException(incompleteListText);
        list.append(record);
    }
    co_return list;
}

QCoro::Task<OrderedJson> MerchantExtrasService::action(QString actorId, QString path, OrderedJson body) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    // Done before the read test, so that test and the request see the same body.
    if (!body.isObject())
        body = OrderedJson::object();
    const QString full = root + path;
    // A preview reads; every other action is a write through the door,
    // whose outcome decides (the screens keep their keys in the body).
    if (OperationSpec::isReadStep(QByteArrayLiteral("POST"), full, body)) {
        QCoro::Task<HttpResponse> reading = WalletReader::post(client, full, std::move(body), scoped(actorId));
        const HttpResponse response = co_await std::move(reading);
        const OrderedJson answer = successful(response);
        co_return answer;
    }
    // No answer: the door keeps the action open under its key, told in
    // the service's own words.
    WriteRequest request;
    request.path = full;
    request.body = std::move(body);
    request.options = scoped(actorId);
    request.notConfirmedText = unavailableText;
    // An unchanged action sent again after a refusal goes under its key.
    request.keyUntilApplied = true;
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    const OrderedJson answer = outcome.appliedOrThrow();
    co_return answer;
}
