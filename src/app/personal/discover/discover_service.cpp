/*
 * Builds the requests for the public catalogue and for follows, and checks each answer's shape
 * before handing on a result. The public reads meet in getPublic, which uses the service's own
 * transport; follows goes through the shared HttpClient and setFollow through WriteDoor. Reads
 * pass responseData first, so the rest of a method works on a `data` object or is not reached.
 * follows and setFollow also share UnsettledItems: setFollow may record a publication as
 * unconfirmed, and a later successful follows releases those records.
 */
#include "personal/discover/discover_service.h"

#include "client/core/http_client.h"
#include "client/core/public_reader.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"

#include <QUrl>

#include <stdexcept>

namespace {

using namespace std::chrono_literals;

// The `data` object of an answer whose `success` is exactly true.
OrderedJson responseData(const OrderedJson &body)
{
    // A `success` given as 1 or as text is refused like a missing one, and so is a `data` that is
    // null or a list.
    const OrderedJson *success = body.isObject() ? body.find(u"success") : nullptr;
    const OrderedJson *data = body.isObject() ? body.find(u"data") : nullptr;
    if (!success || !success->isBool() || !success->toBool() || !data || !data->isObject())
        throw WalletException(QStringLiteral("Réponse du catalogue incomplète"));
    // Returned as a copy because the body may be a temporary, as in getPublic, where a reference
    // into it would dangle after the call.
    return *data;
}

const OrderedJson &listMember(const OrderedJson &data, QStringView key)
{
    // The result points into `data`, which must outlive the loop over it; callers keep theirs in a
    // local. A missing list is an error, not an empty list.
    const OrderedJson *value = data.find(key);
    if (!value || !value->isArray())
        throw WalletException(QStringLiteral("Réponse du catalogue incomplète"));
    return *value;
}

QString segment(const QString &text)
{
    // The slash is encoded too: a reference "a/b" becomes "a%2Fb" and stays one part of the path
    // instead of adding a level.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

DiscoverService::DiscoverService(HttpClient &client)
    : client_(client)
    , transport_(std::make_unique<PublicReader>())
{
    transport_->connectTimeout = 12s;
    transport_->receiveTimeout = 15s;
    transport_->maxRedirects = 0;
}

DiscoverService::~DiscoverService()
{
    // Defined in this file because the header only declares PublicReader, and the unique_ptr needs
    // the complete type to delete it. The transport is shut down first, then deleted with the
    // members.
    transport_->shutDown();
}

QCoro::Task<OrderedJson> DiscoverService::getPublic(QString path, OrderedJson query)
{
    HttpRequest request;
    request.method = "GET";
    request.path = path;
    request.queryParameters = std::move(query);
    request.baseUrl = client_.baseUrl();
    request.followRedirects = false;
    // Read as bytes: a body that is not JSON is the catalogue's own format
    // fault, not a transport failure.
    request.responseType = ResponseType::Bytes;
    request.headers.append({QByteArray("Accept"), QByteArray("application/json")});
    // Straight to the network: none of the session's hooks runs, and a
    // status outside 200-299 (a redirect included) fails the request.
    const HttpResponse response = co_await transport_->sendOnce(std::move(request));
    const std::optional<OrderedJson> body = OrderedJson::parse(response.rawBody);
    // A body that does not parse becomes an empty value with no `success`, so responseData raises
    // the same error as for an incomplete answer.
    co_return responseData(body.value_or(OrderedJson()));
}

QCoro::Task<DiscoverListResult> DiscoverService::list(DiscoverListQuery query)
{
    OrderedJson parameters = OrderedJson::object();
    // Unset filters and an empty search are left out of the query, not sent as empty values; the
    // sort is sent with each request.
    if (query.kind)
        parameters.set(QStringLiteral("kind"), OrderedJson(*query.kind));
    if (!query.q.isEmpty())
        parameters.set(QStringLiteral("q"), OrderedJson(query.q));
    if (query.location)
        parameters.set(QStringLiteral("location"), OrderedJson(*query.location));
    if (query.status)
        parameters.set(QStringLiteral("status"), OrderedJson(*query.status));
    parameters.set(QStringLiteral("sort"), OrderedJson(query.sort));
    if (query.cursor)
        parameters.set(QStringLiteral("cursor"), OrderedJson(*query.cursor));

    const OrderedJson data = co_await getPublic(QStringLiteral("/v1/public/discover"), std::move(parameters));
    DiscoverListResult result;
    for (const OrderedJson &element : listMember(data, u"items").elements())
        result.items.append(DiscoverItem::fromJson(element));
    const OrderedJson *cursor = data.find(u"next_cursor");
    // A missing or null cursor leaves nextCursor unset, which tells the caller there is no further
    // page. A cursor of another type fails the whole page, rows already parsed included.
    if (cursor && !cursor->isNull()) {
        if (!cursor->isString())
            throw WalletException(QStringLiteral("Réponse du catalogue incomplète"));
        result.nextCursor = cursor->toString();
    }
    for (const OrderedJson &place : listMember(data, u"locations").elements()) {
        if (!place.isString())
            throw WalletException(QStringLiteral("Réponse du catalogue incomplète"));
        result.locations.append(place.toString());
    }
    co_return result;
}

QCoro::Task<DiscoverItem> DiscoverService::detail(QString kind, QString reference)
{
    const QString path = QStringLiteral("/v1/public/discover/") + segment(kind) + QLatin1Char('/') + segment(reference);
    const OrderedJson data = co_await getPublic(path, OrderedJson());
    const OrderedJson *item = data.find(u"item");
    if (!item || !item->isObject())
        throw WalletException(QStringLiteral("Réponse du catalogue incomplète"));
    DiscoverItem parsed = DiscoverItem::fromJson(*item);
    // The answer must name the publication asked for. The comparison uses the plain texts, not the
    // encoded path, so one publication is not shown in place of another.
    if (parsed.kind() != kind || parsed.reference() != reference)
        throw WalletException(QStringLiteral("Fiche inattendue"));
    co_return parsed;
}

QCoro::Task<QHash<DiscoverReference, DiscoverItem>> DiscoverService::batch(QList<DiscoverReference> references)
{
    // Thrown inside a coroutine, the exception is kept in the task and reaches the caller at its
    // co_await, not at the call.
    if (references.isEmpty() || references.size() > maxBatch)
        throw std::invalid_argument("references: " + std::to_string(references.size()) + " given, 1 to 24 accepted");
    QStringList texts;
    for (const DiscoverReference &ref : references)
        texts.append(ref.text());
    OrderedJson parameters = OrderedJson::object();
    parameters.set(QStringLiteral("refs"), OrderedJson(texts.join(QLatin1Char(','))));

    const OrderedJson data = co_await getPublic(QStringLiteral("/v1/public/discover/batch"), std::move(parameters));
    QHash<DiscoverReference, DiscoverItem> result;
    for (const OrderedJson &element : listMember(data, u"items").elements()) {
        if (!element.isObject())
            throw WalletException(QStringLiteral("Réponse du catalogue incomplète"));
        DiscoverItem item = DiscoverItem::fromJson(element);
        const DiscoverReference pair = item.pair();
        // An item that was not asked for, or that comes twice, fails the whole batch. One left out
        // does not: asked for A, B and C and given A and C, the hash has two entries, and the
        // caller must notice that B is absent.
        if (!references.contains(pair) || result.contains(pair))
            throw WalletException(QStringLiteral("Lot de publications inattendu"));
        result.insert(pair, std::move(item));
    }
    co_return result;
}

QCoro::Task<DiscoverFollows> DiscoverService::follows(QString actorId)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    const HttpResponse response = co_await client.get(QStringLiteral("/v1/discover/follows"), OrderedJson(), options);
    // Runs before the release below: a refused or malformed answer throws here and leaves
    // unconfirmed follows held.
    const OrderedJson data = responseData(response.data);
    // Every follow was read again: one left unconfirmed may change again.
    UnsettledItems::of(client).readAll(u"discover-follow:");
    DiscoverFollows follows;
    for (const OrderedJson &element : listMember(data, u"follows").elements()) {
        if (!element.isObject())
            continue;
        // An entry without a usable reference is skipped, where batch would throw: one bad row
        // does not hide the user's other follows.
        const std::optional<DiscoverReference> pair = parseDiscoverReference(element.value(u"kind"), element.value(u"reference"));
        if (!pair)
            continue;
        const OrderedJson available = element.value(u"available");
        const bool stillThere = available.isBool() && available.toBool();
        // A repeated reference keeps its first place and takes the last availability: A true, B
        // true, A false gives A false, B true. An `available` that is missing or not a boolean
        // counts as false.
        auto known = std::find_if(follows.begin(), follows.end(), [&](const auto &entry) { return entry.first == *pair; });
        if (known != follows.end())
            known->second = stillThere;
        else
            follows.append({*pair, stillThere});
    }
    co_return follows;
}

QString DiscoverService::followItem(const DiscoverReference &reference)
{
    // The prefix must stay the one follows() passes to readAll, or a recorded follow would stay
    // held after the list is read again.
    return QStringLiteral("discover-follow:") + reference.text();
}

QCoro::Task<WriteOutcome> DiscoverService::setFollow(QString actorId, DiscoverReference reference, bool follow)
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("kind"), OrderedJson(reference.kind));
    body.set(QStringLiteral("reference"), OrderedJson(reference.reference));
    body.set(QStringLiteral("follow"), OrderedJson(follow));
    WriteRequest request;
    request.path = QStringLiteral("/v1/discover/follows");
    request.body = body;
    request.actorId = actorId;
    request.options.extras.suppressOperationOutcome = true;
    request.item = followItem(reference);
    // Item and intent are taken before the request is moved into WriteDoor::send, as its fields
    // cannot be relied on afterwards. Both are needed if the answer turns out not to match.
    const QString item = request.item;
    const QString intent = WriteDoor::intentOf(request.method, request.path, request.body);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client, std::move(request));
    WriteOutcome outcome = co_await std::move(writing);
    // An outcome that is not applied goes back unchanged; the comparison below is for applied
    // answers.
    if (!outcome.isApplied())
        co_return outcome;
    const OrderedJson *data = outcome.answer().find(u"data");
    const OrderedJson echoedFollow = data && data->isObject() ? data->value(u"follow") : OrderedJson();
    if (!data || !data->isObject() || data->value(u"kind") != body.value(u"kind")
        || data->value(u"reference") != body.value(u"reference") || !echoedFollow.isBool()
        || echoedFollow.toBool() != follow) {
        // Applied, but not the follow that was asked: its state is read again.
        WriteOutcome unknown = WriteOutcome::notConfirmed();
        UnsettledItems::of(client).record(item, intent, unknown);
        co_return unknown;
    }
    co_return outcome;
}

std::optional<int> DiscoverService::failureStatus(std::exception_ptr error)
{
    try {
        // Rethrown to learn its type, so `error` must hold an exception: rethrowing an empty
        // pointer is undefined. A malformed answer raises a WalletException here and gives no
        // status.
        std::rethrow_exception(error);
    } catch (const TransportFailure &failure) {
        return failure.statusCode();
    } catch (const WalletException &) {
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}
