/*
 * Sends the collection pot requests and turns their answers into checked JSON or a
 * WalletException. Reads pass through getData or readStep into readAnswer, which opens the
 * envelope; writes pass through writeData, where the WriteOutcome decides whether there is a
 * payload. The public methods then require an object or a list through mapOf or listOf, so callers
 * do not meet a half-formed answer. The public preview stands apart, with its own transport and no
 * actor. A directory change and `detail` share one item name per pot, which lets a fresh read
 * settle an unconfirmed write.
 */
#include "personal/collectionpots/cagnotte_service.h"

#include "client/core/http_client.h"
#include "client/core/public_reader.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "foundation/groupfinance/group_finance_requests.h"
#include "foundation/shell/wallet_app.h"

namespace {

QString segment(const QString &id)
{
    return encodedPathSegment(id);
}

// Only the pot's id is encoded here. `tail` is appended as given, so an id inside it must pass
// through `segment` first, as in `reauthorize`. Id "42" with tail "/payouts" gives
// "/v1/cagnottes/42/payouts".
QString potPath(const QString &campaignId, const QString &tail = QString())
{
    return QStringLiteral("/v1/cagnottes/") + segment(campaignId) + tail;
}

// Ties the request to the user it was started for, whoever is signed in by the time it is sent.
RequestOptions actorOptions(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    return options;
}

// The offset is sent as it stands, not multiplied by the page size: callers pass a position in the
// list, not a page number.
OrderedJson pageQuery(int offset)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(CagnotteService::pageSize));
    return query;
}

// `error`, else `message`, else the generic text.
QString messageOf(const OrderedJson &body)
{
    // The first key that is present and not null wins, so {"error": null, "message": "X"} gives
    // "X". A value that is not a string is shown through its scalar text.
    for (const QStringView key : {QStringView(u"error"), QStringView(u"message")}) {
        const OrderedJson *value = body.find(key);
        if (value && !value->isNull())
            return value->isString() ? value->toString() : value->scalarText();
    }
    return CagnotteService::notConfirmedText;
}

// The payload of an envelope; a refusal in the body's own words otherwise.
std::optional<OrderedJson> payloadOf(const OrderedJson &body)
{
    if (!body.isObject())
        throw WalletException(CagnotteService::incompleteAnswerText);
    // Only a true boolean counts as success. A missing flag, or the text "true", is treated as a
    // refusal even when the HTTP request itself succeeded.
    const OrderedJson *success = body.find(u"success");
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(messageOf(body));
    // Missing data is not an error at this level: `reauthorize` needs none, and the callers that
    // do need it reject its absence in mapOf or listOf.
    const OrderedJson *data = body.find(u"data");
    if (!data)
        return std::nullopt;
    return *data;
}

// Picks the most precise explanation available: a WalletException already carried by the failure,
// then the words of an answer with an object body, then the interrupted text. The last two also
// carry the HTTP status, or none when no response arrived.
[[noreturn]] void rethrowFailure(const TransportFailure &failure)
{
    if (const WalletException *own = failure.walletCause())
        throw *own;
    const std::optional<int> status = failure.response() ? std::optional<int>(failure.response()->statusCode)
                                                         : std::nullopt;
    if (failure.response() && failure.response()->data.isObject())
        throw WalletException(messageOf(failure.response()->data), status);
    throw WalletException(CagnotteService::interruptedText, status);
}

QCoro::Task<std::optional<OrderedJson>> readAnswer(QCoro::Task<HttpResponse> call)
{
    std::optional<HttpResponse> answer;
    try {
        answer = co_await std::move(call);
    } catch (const TransportFailure &failure) {
        // Does not return, so `answer` holds a response whenever the code below the catch is
        // reached. Other exception types pass through untouched.
        rethrowFailure(failure);
    }
    co_return payloadOf(answer->data);
}

// The payload of a write the service applied; what it did otherwise, as
// the pages' exceptions: a refusal in the service's words, a result to
// check, or an answer that holds it without carrying it out.
std::optional<OrderedJson> appliedPayload(const WriteOutcome &outcome)
{
    // Must come first: past this call the write is known to be applied, so a missing payload below
    // means an answer without data and not a refusal.
    outcome.throwUnlessApplied();
    const OrderedJson *data = outcome.answer().isObject() ? outcome.answer().find(u"data") : nullptr;
    if (!data)
        return std::nullopt;
    return *data;
}

// The name must be identical where a write is recorded and where `detail` reports the pot as read;
// otherwise the unconfirmed write would not be matched. Id "42" gives "cagnotte:42".
QString potItem(const QString &campaignId)
{
    return QStringLiteral("cagnotte:") + campaignId;
}

} // namespace

// Null when no application is current, so callers must test the pointer.
AuthProvider *CagnotteApp::auth()
{
    WalletApp *app = WalletApp::current();
    return app ? app->authProvider() : nullptr;
}

HttpClient *CagnotteApp::client()
{
    WalletApp *app = WalletApp::current();
    return app ? &app->client() : nullptr;
}

// Keeps a reference only: the client must outlive the service and any call still running on it.
CagnotteService::CagnotteService(HttpClient &client)
    : client_(client)
{
}

CagnotteService::~CagnotteService() = default;

OrderedJson CagnotteService::mapOf(const std::optional<OrderedJson> &payload)
{
    if (!payload || !payload->isObject())
        throw WalletException(incompletePotText);
    return *payload;
}

// An empty array is a valid empty list, while a missing payload or another type throws. Entries
// that are not objects are dropped, so [{…}, null, {…}] yields two items and the result can be
// shorter than the page received.
QList<OrderedJson> CagnotteService::listOf(const std::optional<OrderedJson> &payload)
{
    if (!payload || !payload->isArray())
        throw WalletException(incompleteListText);
    QList<OrderedJson> items;
    for (const OrderedJson &item : payload->elements()) {
        if (item.isObject())
            items.append(item);
    }
    return items;
}

QCoro::Task<std::optional<OrderedJson>> CagnotteService::getData(QString path, OrderedJson query, QString actorId) const
{
    RequestOptions options = actorOptions(actorId);
    co_return co_await readAnswer(client_.get(path, query, options));
}

// A POST handled as a read: it goes through WalletReader and records no item to settle, unlike
// writeData.
QCoro::Task<std::optional<OrderedJson>> CagnotteService::readStep(QString path, OrderedJson body, QString actorId) const
{
    RequestOptions options = actorOptions(actorId);
    std::optional<OrderedJson> sent = body;
    co_return co_await readAnswer(WalletReader::post(client_, path, sent, options));
}

// `item` names what the write touches, so that a later read of the same thing can settle it if the
// answer is lost.
QCoro::Task<std::optional<OrderedJson>> CagnotteService::writeData(QString path, OrderedJson body, QString actorId,
                                                                   QString item) const
{
    QCoro::Task<WriteOutcome> writing = GroupFinanceRequests::writeForActor(
        client_, std::move(path), std::move(body), std::move(actorId), std::move(item), interruptedText);
    const WriteOutcome outcome = co_await std::move(writing);
    co_return appliedPayload(outcome);
}

QCoro::Task<QList<OrderedJson>> CagnotteService::campaigns(QString actorId, int offset, bool participations) const
{
    const QString path = participations ? QStringLiteral("/v1/cagnottes/participations") : QStringLiteral("/v1/cagnottes");
    const std::optional<OrderedJson> data = co_await getData(path, pageQuery(offset), actorId);
    co_return listOf(data);
}

QCoro::Task<OrderedJson> CagnotteService::detail(QString actorId, QString campaignId) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    const QString path = potPath(campaignId);
    const std::optional<OrderedJson> data = co_await getData(path, OrderedJson(), actorId);
    // Checked before the pot is reported as read: an incomplete answer throws here and leaves the
    // unconfirmed write in place.
    OrderedJson pot = mapOf(data);
    // Its state was read again: a write left unconfirmed on it may go.
    UnsettledItems::of(client).read(potItem(campaignId));
    co_return pot;
}

QCoro::Task<OrderedJson> CagnotteService::invite(QString actorId, QString token) const
{
    const QString path = QStringLiteral("/v1/cagnottes/invite/") + segment(token);
    const std::optional<OrderedJson> data = co_await getData(path, OrderedJson(), actorId);
    co_return mapOf(data);
}

QCoro::Task<OrderedJson> CagnotteService::preview(QString token) const
{
    // Created at the first preview and kept for the next ones. The method is const, hence the cast
    // to store it.
    if (!publicTransport_) {
        auto *self = const_cast<CagnotteService *>(this);
        self->publicTransport_ = std::make_unique<PublicReader>();
    }
    HttpRequest request;
    request.method = "GET";
    request.path = QStringLiteral("/v1/public/cagnottes/") + segment(token);
    // A redirect is not followed, so the token in the path is not carried on to another address.
    request.followRedirects = false;
    request.baseUrl = client_.baseUrl();
    const std::optional<OrderedJson> data = co_await readAnswer(publicTransport_->sendOnce(request));
    co_return mapOf(data);
}

QCoro::Task<OrderedJson> CagnotteService::beneficiary(QString actorId, QString account, QString currency) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("account"), account);
    query.set(QStringLiteral("currency"), currency);
    const std::optional<OrderedJson> data = co_await getData(QStringLiteral("/v1/cagnottes/beneficiary"), query, actorId);
    co_return mapOf(data);
}

QCoro::Task<OrderedJson> CagnotteService::create(QString actorId, OrderedJson body, QString key) const
{
    // Works on a copy, and a body that is not an object is replaced by an empty one. The key is
    // set last, so the caller's key overrides any idempotency_key already in the body.
    OrderedJson sent = body.isObject() ? body : OrderedJson::object();
    sent.set(QStringLiteral("idempotency_key"), key);
    // A pot has no id before it is created, so there is no potItem to name here.
    const std::optional<OrderedJson> data = co_await writeData(QStringLiteral("/v1/cagnottes"), sent, actorId, QString());
    co_return mapOf(data);
}

// The page comes back as an object and not as a bare list, hence mapOf where `campaigns` uses
// listOf.
QCoro::Task<OrderedJson> CagnotteService::payouts(QString actorId, QString campaignId, int offset) const
{
    const QString path = potPath(campaignId, QStringLiteral("/payouts"));
    const std::optional<OrderedJson> data = co_await getData(path, pageQuery(offset), actorId);
    co_return mapOf(data);
}

QCoro::Task<OrderedJson> CagnotteService::contributions(QString actorId, QString campaignId, int offset) const
{
    const QString path = potPath(campaignId, QStringLiteral("/my-contributions"));
    const std::optional<OrderedJson> data = co_await getData(path, pageQuery(offset), actorId);
    co_return mapOf(data);
}

QCoro::Task<void> CagnotteService::reauthorize(QString actorId, QString campaignId, QString contributionId,
                                               QString pin) const
{
    const QString path = potPath(campaignId, QStringLiteral("/contributions/") + segment(contributionId)
                                                 + QStringLiteral("/reauthorize"));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("transaction_pin"), pin);
    // The payload is dropped: returning without an exception is the whole confirmation, so an
    // answer without data is accepted.
    co_await readStep(path, body, actorId);
}

QCoro::Task<OrderedJson> CagnotteService::payoutQuote(QString actorId, QString campaignId) const
{
    const QString path = potPath(campaignId, QStringLiteral("/payout/quote"));
    // Posts an empty object: the quote depends on the pot in the path and the actor, with no
    // amount sent from here.
    const std::optional<OrderedJson> data = co_await readStep(path, OrderedJson::object(), actorId);
    co_return mapOf(data);
}

QCoro::Task<OrderedJson> CagnotteService::setDirectoryListing(QString actorId, QString campaignId, bool listed) const
{
    const QString path = potPath(campaignId, QStringLiteral("/directory"));
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("listed"), OrderedJson(listed));
    // Recorded under the pot's item, so a change whose answer was lost stays unsettled until
    // `detail` reads this pot again.
    const std::optional<OrderedJson> data = co_await writeData(path, body, actorId, potItem(campaignId));
    co_return mapOf(data);
}
