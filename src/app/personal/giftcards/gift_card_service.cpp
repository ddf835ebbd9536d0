#include "personal/giftcards/gift_card_service.h"

#include "client/core/http_client.h"
#include "client/core/http_transport.h"
#include "client/core/identifiers.h"
#include "foundation/groupfinance/group_finance_requests.h"

#include <stdexcept>

namespace {

QString giftPath(const QString &giftId, const QString &tail = QString())
{
    return QStringLiteral("/v1/gift-cards/") + encodedPathSegment(giftId) + tail;
}

QCoro::Task<OrderedJson> readAnswer(QCoro::Task<HttpResponse> call)
{
    return GroupFinanceRequests::answerData(std::move(call),
                                            {GiftCardService::notConfirmedText, GiftCardService::incompleteAnswerText,
                                             GiftCardService::incompleteGiftText, GiftCardService::interruptedText});
}

} // namespace

GiftCardService::GiftCardService(HttpClient &client)
    : client_(client)
{
}

QCoro::Task<OrderedJson> GiftCardService::get(QString actorId, QString path, std::optional<int> offset,
                                              OrderedJson query) const
{
    const RequestOptions options = GroupFinanceRequests::forActor(actorId);
    OrderedJson sent = query.isObject() ? query : OrderedJson::object();
    if (offset) {
        sent.set(QStringLiteral("offset"), OrderedJson::integer(*offset));
        sent.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    }
    co_return co_await readAnswer(client_.get(path, sent, options));
}

QCoro::Task<OrderedJson> GiftCardService::post(QString actorId, QString path, OrderedJson body) const
{
    const RequestOptions options = GroupFinanceRequests::forActor(actorId);
    std::optional<OrderedJson> sent = body;
    co_return co_await readAnswer(client_.post(path, sent, options));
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
    OrderedJson query = OrderedJson::object();
    if (own)
        query.set(QStringLiteral("own"), QStringLiteral("1"));
    return get(std::move(actorId), QStringLiteral("/v1/gift-cards/products"), offset, query);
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
    return post(std::move(actorId), QStringLiteral("/v1/gift-cards/purchase/quote"), std::move(body));
}

QCoro::Task<OrderedJson> GiftCardService::preview(QString actorId, QString giftToken) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("gift_token"), giftToken);
    return post(std::move(actorId), QStringLiteral("/v1/gift-card-requests/preview"), body);
}

QCoro::Task<OrderedJson> GiftCardService::requestQuote(QString actorId, QString giftToken, QString amount) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("gift_token"), giftToken);
    body.set(QStringLiteral("amount"), amount);
    return post(std::move(actorId), QStringLiteral("/v1/gift-card-requests/quote"), body);
}

QCoro::Task<OrderedJson> GiftCardService::redeemQuote(QString actorId, QString giftId, QString requestId) const
{
    const QString path =
        giftPath(giftId, QStringLiteral("/requests/") + encodedPathSegment(requestId) + QStringLiteral("/quote"));
    return post(std::move(actorId), path, OrderedJson::object());
}

QCoro::Task<OrderedJson> GiftCardService::returnQuote(QString actorId, QString giftId) const
{
    return post(std::move(actorId), giftPath(giftId, QStringLiteral("/return/quote")), OrderedJson::object());
}

QCoro::Task<void> GiftCardService::reauthorize(QString actorId, QString giftId, QString pin) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("transaction_pin"), pin);
    co_await post(std::move(actorId), giftPath(giftId, QStringLiteral("/reauthorize")), body);
}

QCoro::Task<OrderedJson> GiftCardService::publishProduct(QString actorId, OrderedJson body) const
{
    return post(std::move(actorId), QStringLiteral("/v1/gift-cards/products"), std::move(body));
}

QCoro::Task<OrderedJson> GiftCardService::closeProduct(QString actorId, QString productId) const
{
    return post(std::move(actorId),
                QStringLiteral("/v1/gift-cards/products/") + encodedPathSegment(productId) + QStringLiteral("/close"),
                OrderedJson::object());
}

QList<OrderedJson> GiftCardService::maps(const OrderedJson &value)
{
    QList<OrderedJson> items;
    if (value.isNull())
        return items;
    if (!value.isArray())
        throw std::runtime_error("gift list is not a list");
    for (const OrderedJson &item : value.elements()) {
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
