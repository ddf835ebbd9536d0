/*
 * Builds requests bound to one acting user and turns the answer of an awaited call into either its
 * `data` object or a WalletException. answerData awaits the call and sorts out transport failures,
 * then dataOf checks the envelope and takes its refusal words from errorText. hasMore and merge
 * serve the list pages and work on what the caller passes in; nothing here keeps state between
 * calls.
 */
#include "group_finance_requests.h"

#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"

#include <QSet>

namespace GroupFinanceRequests {

RequestOptions forActor(const QString &actorId)
{
    RequestOptions options;
    options.extras.expectedActorId = actorId;
    return options;
}

// The strings and the body come by value, so the coroutine owns them while suspended; `http` is a
// reference and must outlive the write.
QCoro::Task<WriteOutcome> writeForActor(HttpClient &http, QString path, OrderedJson body, QString actorId,
                                        QString item, QString interruptedText)
{
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(body);
    request.actorId = std::move(actorId);
    request.item = std::move(item);
    request.notConfirmedText = std::move(interruptedText);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(http, std::move(request));
    co_return co_await std::move(writing);
}

OrderedJson pageQuery(int offset, int limit)
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(limit));
    return query;
}

QString errorText(const OrderedJson &body, const QString &fallback)
{
    // A null `error` falls through to `message`, but an empty string is returned as it is. A value
    // of another type is given as its JSON text: {"error":{"code":5}} yields {"code":5}.
    for (const QStringView key : {QStringView(u"error"), QStringView(u"message")}) {
        const OrderedJson *value = body.find(key);
        if (value && !value->isNull())
            return value->isString() ? value->toString() : QString::fromUtf8(value->serialize());
    }
    return fallback;
}

bool hasMore(const OrderedJson &page)
{
    const OrderedJson *value = page.find(u"has_more");
    return value && value->isBool() && value->toBool();
}

void merge(QList<OrderedJson> &held, const QList<OrderedJson> &page, QStringView idKey)
{
    QSet<QString> seen;
    for (const OrderedJson &item : held)
        seen.insert(item.value(idKey).scalarText());
    for (const OrderedJson &item : page) {
        const QString id = item.value(idKey).scalarText();
        if (seen.contains(id))
            continue;
        // Held ids 1, 2 and a page of 2, 3, 3 leave 1, 2, 3: without this insert the second 3
        // would be appended too.
        seen.insert(id);
        held.append(item);
    }
}

namespace {

OrderedJson dataOf(const OrderedJson &body, const EnvelopeTexts &texts)
{
    if (!body.isObject())
        throw WalletException(texts.incompleteAnswer);
    const OrderedJson *success = body.find(u"success");
    // Tested before `data`, so a refusal that carries a `data` object still raises.
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(errorText(body, texts.notConfirmed));
    const OrderedJson *data = body.find(u"data");
    if (!data || !data->isObject())
        throw WalletException(texts.incompleteData);
    return *data;
}

} // namespace

QCoro::Task<OrderedJson> answerData(QCoro::Task<HttpResponse> call, EnvelopeTexts texts)
{
    std::optional<HttpResponse> answer;
    try {
        answer = co_await std::move(call);
    } catch (const TransportFailure &failure) {
        if (const WalletException *own = failure.walletCause())
            throw *own;
        const std::optional<HttpResponse> &response = failure.response();
        const std::optional<int> status = response ? std::optional<int>(response->statusCode) : std::nullopt;
        // An object body keeps the service's words and the status: 409 with {"error":"x"} raises x
        // with 409. Any other body ends in `interrupted`, still with the status if a response
        // came.
        if (response && response->data.isObject())
            throw WalletException(errorText(response->data, texts.notConfirmed), status);
        throw WalletException(texts.interrupted, status);
    }
    co_return dataOf(answer->data, texts);
}

} // namespace GroupFinanceRequests
