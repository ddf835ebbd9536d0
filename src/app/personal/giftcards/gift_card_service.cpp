/*
 * Sends gift-card calls along three roads and unwraps their answers. Lists and details go through
 * get, quotes, previews and the PIN check through readStep, and catalogue changes through write.
 * The first two end in readAnswer and the third in appliedData, so a caller gets either the JSON
 * `data` or an exception. The object keeps nothing but a reference to its client, which must
 * outlive the calls.
 */
#include "personal/giftcards/gift_card_service.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"
#include "foundation/groupfinance/group_finance_requests.h"

#include <stdexcept>

namespace {

// The id is encoded as one segment, but the tail is joined as it comes: it must start with a
// slash, and a variable part in it must be encoded by the caller. Id g1 with tail /requests gives
// /v1/gift-cards/g1/requests.
QString giftPath(const QString &giftId, const QString &tail = QString())
{
    return QStringLiteral("/v1/gift-cards/") + encodedPathSegment(giftId) + tail;
}

// The four texts are told apart by position alone: two of them swapped would still compile and
// show the wrong message.
QCoro::Task<OrderedJson> readAnswer(QCoro::Task<HttpResponse> call)
{
    return GroupFinanceRequests::answerData(std::move(call),
                                            {GiftCardService::notConfirmedText, GiftCardService::incompleteAnswerText,
                                             GiftCardService::incompleteGiftText, GiftCardService::interruptedText});
}

// The answer of a read step; a refusal keeps the service's text and
// status, not its code.
QCoro::Task<HttpResponse> readStepAnswer(HttpClient &client, QString path, std::optional<OrderedJson> body,
                                         RequestOptions options)
{
    // Carries the rebuilt exception out of the handler. Success leaves by co_return, so the throw
    // at the end is reached only with this filled; an exception of another type passes through
    // unchanged.
    std::optional<WalletException> failure;
    try {
        co_return co_await WalletReader::post(client, std::move(path), std::move(body), std::move(options));
    } catch (const WalletException &e) {
        failure = WalletException(e.message(), e.statusCode());
    }
    throw *failure;
}

// The `data` of a write the service applied; what it did otherwise, as the
// pages' exceptions: a refusal in the service's words, a result to check,
// or an answer that holds it without carrying it out.
OrderedJson appliedData(const WriteOutcome &outcome)
{
    outcome.throwUnlessApplied();
    const OrderedJson *data = outcome.answer().find(u"data");
    // The write is already applied at this point, so this exception tells of an unreadable answer,
    // not of a refusal.
    if (!data || !data->isObject())
        throw WalletException(GiftCardService::incompleteGiftText);
    // Returned as a copy: the pointer leads into the outcome, a local of write that ends with it.
    return *data;
}

} // namespace

GiftCardService::GiftCardService(HttpClient &client)
    : client_(client)
{
}

// The parameters come by value because this coroutine can outlast its caller's variables: mine
// returns the task without awaiting it, and its local query is gone by the time the answer comes.
QCoro::Task<OrderedJson> GiftCardService::get(QString actorId, QString path, std::optional<int> offset,
                                              OrderedJson query) const
{
    const RequestOptions options = GroupFinanceRequests::forActor(actorId);
    OrderedJson sent = query.isObject() ? query : OrderedJson::object();
    // Offset and limit go together or not at all: offset 200 asks for up to 100 rows from there,
    // while detail and beneficiary pass none and send neither.
    if (offset) {
        sent.set(QStringLiteral("offset"), OrderedJson::integer(*offset));
        sent.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    }
    // A QCoro task starts at once, so client_ is read before the first suspension; nothing of this
    // object is touched after it.
    co_return co_await readAnswer(client_.get(path, sent, options));
}

QCoro::Task<OrderedJson> GiftCardService::readStep(QString actorId, QString path, OrderedJson body) const
{
    const RequestOptions options = GroupFinanceRequests::forActor(actorId);
    std::optional<OrderedJson> sent = body;
    // readStepAnswer sits inside readAnswer, so a refusal has already lost its code when the
    // shared unwrapping sees it.
    co_return co_await readAnswer(readStepAnswer(client_, path, sent, options));
}

QCoro::Task<OrderedJson> GiftCardService::write(QString actorId, QString path, OrderedJson body, QString item) const
{
    QCoro::Task<WriteOutcome> writing = GroupFinanceRequests::writeForActor(
        client_, std::move(path), std::move(body), std::move(actorId), std::move(item), interruptedText);
    const WriteOutcome outcome = co_await std::move(writing);
    co_return appliedData(outcome);
}

QString GiftCardService::productItem(const QString &productId)
{
    // The prefix must stay the one products() gives to readAll, or reading the catalogue again
    // would no longer match the closes held here. Product 42 becomes gift-product:42.
    return QStringLiteral("gift-product:") + productId;
}

QCoro::Task<OrderedJson> GiftCardService::mine(QString actorId, int offset, bool sent) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("role"), sent ? QStringLiteral("sent") : QStringLiteral("received"));
    return get(std::move(actorId), QStringLiteral("/v1/gift-cards/mine"), offset, query);
}

QCoro::Task<OrderedJson> GiftCardService::merchantRequests(QString actorId, int offset) const
{
    return get(std::move(actorId), QStringLiteral("/v1/gift-card-requests/mine"), offset);
}

QCoro::Task<OrderedJson> GiftCardService::partners(QString actorId, int offset) const
{
    return get(std::move(actorId), QStringLiteral("/v1/gift-cards/partners"), offset);
}

QCoro::Task<OrderedJson> GiftCardService::products(QString actorId, int offset, bool own) const
{
    // Past a co_await the service may have gone: its client is kept here.
    HttpClient &client = client_;
    OrderedJson query = OrderedJson::object();
    if (own)
        query.set(QStringLiteral("own"), QStringLiteral("1"));
    QCoro::Task<OrderedJson> reading = get(std::move(actorId), QStringLiteral("/v1/gift-cards/products"), offset, query);
    // A failed reading throws here, so held closes are looked at again only behind a first page
    // that did arrive.
    OrderedJson page = co_await std::move(reading);
    // The catalogue was read again from its start: a close left
    // unconfirmed shows its outcome, and the product takes actions again.
    if (own && offset == 0)
        UnsettledItems::of(client).readAll(u"gift-product:");
    co_return page;
}

QCoro::Task<OrderedJson> GiftCardService::detail(QString actorId, QString giftId) const
{
    return get(std::move(actorId), giftPath(giftId), std::nullopt);
}

QCoro::Task<OrderedJson> GiftCardService::requests(QString actorId, QString giftId, int offset) const
{
    return get(std::move(actorId), giftPath(giftId, QStringLiteral("/requests")), offset);
}

QCoro::Task<OrderedJson> GiftCardService::movements(QString actorId, QString giftId, int offset) const
{
    return get(std::move(actorId), giftPath(giftId, QStringLiteral("/movements")), offset);
}

QCoro::Task<OrderedJson> GiftCardService::beneficiary(QString actorId, QString accountNumber, QString currency) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("account"), accountNumber);
    query.set(QStringLiteral("currency"), currency);
    return get(std::move(actorId), QStringLiteral("/v1/gift-cards/beneficiary"), std::nullopt, query);
}

QCoro::Task<OrderedJson> GiftCardService::purchaseQuote(QString actorId, OrderedJson body) const
{
    return readStep(std::move(actorId), QStringLiteral("/v1/gift-cards/purchase/quote"), std::move(body));
}

QCoro::Task<OrderedJson> GiftCardService::preview(QString actorId, QString giftToken) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("gift_token"), giftToken);
    return readStep(std::move(actorId), QStringLiteral("/v1/gift-card-requests/preview"), body);
}

QCoro::Task<OrderedJson> GiftCardService::requestQuote(QString actorId, QString giftToken, QString amount) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("gift_token"), giftToken);
    body.set(QStringLiteral("amount"), amount);
    return readStep(std::move(actorId), QStringLiteral("/v1/gift-card-requests/quote"), body);
}

QCoro::Task<OrderedJson> GiftCardService::redeemQuote(QString actorId, QString giftId, QString requestId) const
{
    // The request id is encoded here since giftPath leaves its tail alone: gift g1 and request r2
    // give /v1/gift-cards/g1/requests/r2/quote.
    const QString path =
        giftPath(giftId, QStringLiteral("/requests/") + encodedPathSegment(requestId) + QStringLiteral("/quote"));
    return readStep(std::move(actorId), path, OrderedJson::object());
}

QCoro::Task<OrderedJson> GiftCardService::returnQuote(QString actorId, QString giftId) const
{
    return readStep(std::move(actorId), giftPath(giftId, QStringLiteral("/return/quote")), OrderedJson::object());
}

QCoro::Task<void> GiftCardService::reauthorize(QString actorId, QString giftId, QString pin) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("transaction_pin"), pin);
    // The returned data is dropped: ending without an exception is the whole answer, and a refused
    // PIN reaches the caller as the throw of readStep.
    co_await readStep(std::move(actorId), giftPath(giftId, QStringLiteral("/reauthorize")), body);
}

QCoro::Task<OrderedJson> GiftCardService::publishProduct(QString actorId, OrderedJson body) const
{
    return write(std::move(actorId), QStringLiteral("/v1/gift-cards/products"), std::move(body), QString());
}

QCoro::Task<OrderedJson> GiftCardService::closeProduct(QString actorId, QString productId) const
{
    // The path carries the id encoded, the held item carries it as given: whoever looks the item
    // up must build it from the same unencoded id.
    return write(std::move(actorId),
                 QStringLiteral("/v1/gift-cards/products/") + encodedPathSegment(productId) + QStringLiteral("/close"),
                 OrderedJson::object(), productItem(productId));
}

QList<OrderedJson> GiftCardService::maps(const OrderedJson &value)
{
    QList<OrderedJson> items;
    if (value.isNull())
        return items;
    if (!value.isArray())
        throw std::runtime_error("gift list is not a list");
    for (const OrderedJson &item : value.elements()) {
        // A list of an object, a number and another object gives two items, so the result can be
        // shorter than the list.
        if (item.isObject())
            items.append(item);
    }
    return items;
}

bool GiftCardService::hasMore(const OrderedJson &page)
{
    return GroupFinanceRequests::hasMore(page);
}

void GiftCardService::merge(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey)
{
    GroupFinanceRequests::merge(held, page, idKey);
}
