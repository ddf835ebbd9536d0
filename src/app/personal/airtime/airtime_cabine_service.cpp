/*
 * Turns airtime reads and quotes into HTTP requests and gives back the payload object of each
 * answer. The named methods choose a path, then go through `get` (GET with limit and offset) or
 * `readStep` (a posted quote body). Both roads attach the expected actor through `scoped` and
 * unwrap the answer with `payloadOf`, which throws a WalletException when the body is no object or
 * says `success: false`. On the GET road `failureOf` also turns a TransportFailure into a
 * WalletException. Nothing is remembered between calls, so they need no particular order.
 */
#include "personal/airtime/airtime_cabine_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"

namespace {

const QString unconfirmed = QStringLiteral("Action non confirmée.");

// `error` wins over `message`; a member that is not a string, or is empty, is passed over.
// {"error": "", "message": "Solde insuffisant"} gives "Solde insuffisant", and a body with neither
// gives the generic text.
QString messageOf(const OrderedJson &body)
{
    for (const auto key : {u"error", u"message"}) {
        const OrderedJson *value = body.find(key);
        if (value && value->isString() && !value->toString().isEmpty())
            return value->toString();
    }
    return unconfirmed;
}

std::optional<QString> codeOf(const OrderedJson &body)
{
    const OrderedJson *code = body.find(u"error_code");
    // Missing and null both mean "no code". A code sent as something other than a string still
    // reaches the exception, through its scalar text.
    if (!code || code->isNull())
        return std::nullopt;
    if (code->isString())
        return code->toString();
    return code->scalarText();
}

OrderedJson payloadOf(const HttpResponse &response)
{
    const OrderedJson &body = response.data;
    if (!body.isObject())
        throw WalletException(QStringLiteral("Réponse Zorvane incomplète."));
    const OrderedJson *success = body.find(u"success");
    // Only an explicit boolean false is a refusal; an answer without `success` goes on as a good
    // one.
    if (success && success->isBool() && !success->toBool())
        throw WalletException(messageOf(body), response.statusCode, codeOf(body));
    const OrderedJson *data = body.find(u"data");
    // When `data` is absent or is not an object (a list, say), the whole body is returned, so the
    // caller finds such a list under `data`.
    return data && data->isObject() ? *data : body;
}

// A refusal of the client itself goes on unchanged; a failed answer with a
// JSON body speaks for itself; no answer at all leaves the outcome open.
WalletException failureOf(const TransportFailure &failure)
{
    if (const WalletException *cause = failure.walletCause())
        return *cause;
    // Needs an object body, since messageOf and codeOf look up members in it.
    if (failure.response() && failure.response()->data.isObject())
        return WalletException(messageOf(failure.response()->data), failure.statusCode(),
                               codeOf(failure.response()->data));
    return WalletException(QStringLiteral("Connexion interrompue. Actualisez pour vérifier le résultat."),
                           failure.statusCode());
}

RequestOptions scoped(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    return options;
}

QString cabinePath(QStringView prefix, const QString &cabineId, QStringView suffix)
{
    // Only the id is encoded. Prefix and suffix are joined as they stand and must bring their own
    // slashes: "/v1/cabine/airtime/" + id + "/offers".
    return prefix.toString() + encodedPathSegment(cabineId) + suffix.toString();
}

} // namespace

// The strings are taken by value so that the coroutine frame owns them while the request is
// suspended; a reference could outlive the caller's string.
QCoro::Task<OrderedJson> AirtimeCabineService::get(QString actorId, QString path, int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    // Optional because it is filled inside the try and read after it; payloadOf stays outside, so
    // only transport failures are translated here.
    std::optional<HttpResponse> response;
    try {
        response = co_await client_.get(path, query, scoped(actorId));
    } catch (const TransportFailure &failure) {
        throw failureOf(failure);
    }
    co_return payloadOf(*response);
}

QCoro::Task<OrderedJson> AirtimeCabineService::readStep(QString actorId, QString path, OrderedJson body)
{
    std::optional<OrderedJson> data = std::move(body);
    // Nothing is caught on this road: what the post throws reaches the caller unchanged, whereas
    // `get` translates transport failures.
    QCoro::Task<HttpResponse> reading = WalletReader::post(client_, std::move(path), std::move(data), scoped(actorId));
    const HttpResponse response = co_await std::move(reading);
    co_return payloadOf(response);
}

QCoro::Task<OrderedJson> AirtimeCabineService::capabilities(QString actorId)
{
    // Paging is sent even where the caller has no offset to choose: the query is then limit 50,
    // offset 0.
    return get(std::move(actorId), QStringLiteral("/v1/services/airtime/capabilities"), 0);
}

QCoro::Task<OrderedJson> AirtimeCabineService::catalog(QString actorId)
{
    return get(std::move(actorId), QStringLiteral("/v1/services/airtime/catalog"), 0);
}

QCoro::Task<OrderedJson> AirtimeCabineService::listingPolicy(QString actorId, bool admin)
{
    return get(std::move(actorId),
               admin ? QStringLiteral("/v1/admin/airtime/listing-policy")
                     : QStringLiteral("/v1/services/airtime/listing-policy"),
               0);
}

QCoro::Task<OrderedJson> AirtimeCabineService::cabines(QString actorId, int offset)
{
    return get(std::move(actorId), QStringLiteral("/v1/services/airtime/cabines"), offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::offers(QString actorId, QString cabineId, int offset)
{
    const QString path = cabinePath(u"/v1/services/airtime/cabines/", cabineId, u"/offers");
    co_return co_await get(std::move(actorId), path, offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::quote(QString actorId, OrderedJson body)
{
    return readStep(std::move(actorId), QStringLiteral("/v1/services/airtime/purchase/quote"), std::move(body));
}

QCoro::Task<OrderedJson> AirtimeCabineService::mine(QString actorId, int offset)
{
    return get(std::move(actorId), QStringLiteral("/v1/services/airtime/orders/mine"), offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::myCabines(QString actorId, int offset)
{
    return get(std::move(actorId), QStringLiteral("/v1/cabine/airtime/cabines"), offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::sellerOffers(QString actorId, QString cabineId, int offset)
{
    const QString path = cabinePath(u"/v1/cabine/airtime/", cabineId, u"/offers");
    co_return co_await get(std::move(actorId), path, offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::sellerOrders(QString actorId, QString cabineId, int offset)
{
    const QString path = cabinePath(u"/v1/cabine/airtime/", cabineId, u"/orders");
    co_return co_await get(std::move(actorId), path, offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::cabineListing(QString actorId, QString cabineId)
{
    const QString path = cabinePath(u"/v1/cabine/airtime/", cabineId, u"/listing");
    co_return co_await get(std::move(actorId), path, 0);
}

QCoro::Task<OrderedJson> AirtimeCabineService::listingQuote(QString actorId, QString cabineId, OrderedJson body)
{
    const QString path = cabinePath(u"/v1/cabine/airtime/", cabineId, u"/listing/quote");
    co_return co_await readStep(std::move(actorId), path, std::move(body));
}

QCoro::Task<OrderedJson> AirtimeCabineService::listingInvoices(QString actorId, QString cabineId, int offset)
{
    const QString path = cabinePath(u"/v1/cabine/airtime/", cabineId, u"/listing/invoices");
    co_return co_await get(std::move(actorId), path, offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::rootCatalog(QString actorId, int offset)
{
    return get(std::move(actorId), QStringLiteral("/v1/admin/airtime/catalog"), offset);
}

QCoro::Task<OrderedJson> AirtimeCabineService::rootCabines(QString actorId, int offset)
{
    return get(std::move(actorId), QStringLiteral("/v1/admin/airtime/cabines"), offset);
}
