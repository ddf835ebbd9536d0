/*
 * Builds the requests for shared expenses and turns each answer into its data through the
 * group-finance helpers. The public methods only assemble a path with a query or body, then pass
 * through get() or readStep(), which add the actor's options and wait for the answer. The service
 * keeps no state between calls beyond a reference to the HTTP client, which must outlive it and
 * its running requests.
 */
#include "personal/expenses/sharemix_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"
#include "foundation/groupfinance/group_finance_requests.h"

namespace {

QString expensePath(const QString &expenseId, const QString &tail = QString())
{
    // The id is encoded so that a slash in it can't add a path segment. `tail` is appended as it
    // is, so a caller that puts an id there must encode it first. Id "42" with "/payments" gives
    // "/v1/shared-expenses/42/payments".
    return QStringLiteral("/v1/shared-expenses/") + encodedPathSegment(expenseId) + tail;
}

RequestOptions actorOptions(const QString &actorId)
{
    return GroupFinanceRequests::forActor(actorId);
}

OrderedJson pageQuery(int offset)
{
    return GroupFinanceRequests::pageQuery(offset, ShareMixService::pageSize);
}

QCoro::Task<OrderedJson> answerOf(QCoro::Task<HttpResponse> call)
{
    // The texts are matched by position, so their order must follow the helper's.
    return GroupFinanceRequests::answerData(std::move(call),
                                            {ShareMixService::notConfirmedText, ShareMixService::incompleteAnswerText,
                                             ShareMixService::incompleteDataText, ShareMixService::interruptedText});
}

} // namespace

ShareMixService::ShareMixService(HttpClient &client)
    : client_(client)
{
}

QCoro::Task<OrderedJson> ShareMixService::get(QString path, OrderedJson query, QString actorId) const
{
    // Path, query and options live in the coroutine's frame, which keeps them valid until the
    // answer is in. That is why the parameters are taken by value.
    RequestOptions options = actorOptions(actorId);
    QCoro::Task<OrderedJson> reading = answerOf(client_.get(path, query, options));
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> ShareMixService::readStep(QString path, OrderedJson body, QString actorId) const
{
    RequestOptions options = actorOptions(actorId);
    std::optional<OrderedJson> sent = body;
    // Sent through the wallet reader's POST rather than as a financial intent, so only steps that
    // move no money belong here.
    QCoro::Task<OrderedJson> reading = answerOf(WalletReader::post(client_, path, sent, options));
    co_return co_await std::move(reading);
}

QCoro::Task<OrderedJson> ShareMixService::mine(QString actorId, bool created, int offset) const
{
    OrderedJson query = OrderedJson::object();
    // The role selects the list, and the screen relies on it: its index 0 asks for "created",
    // index 1 for "participating". Offset 200 with the page size of 100 asks for the third page.
    query.set(QStringLiteral("role"), created ? QStringLiteral("created") : QStringLiteral("participating"));
    query.set(QStringLiteral("offset"), OrderedJson::integer(offset));
    query.set(QStringLiteral("limit"), OrderedJson::integer(pageSize));
    return get(QStringLiteral("/v1/shared-expenses/mine"), query, actorId);
}

QCoro::Task<OrderedJson> ShareMixService::detail(QString actorId, QString expenseId) const
{
    return get(expensePath(expenseId), OrderedJson::object(), actorId);
}

QCoro::Task<OrderedJson> ShareMixService::payments(QString actorId, QString expenseId, int offset) const
{
    return get(expensePath(expenseId, QStringLiteral("/payments")), pageQuery(offset), actorId);
}

QCoro::Task<OrderedJson> ShareMixService::participant(QString actorId, QString account, QString currency) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("account"), account);
    query.set(QStringLiteral("currency"), currency);
    return get(QStringLiteral("/v1/shared-expenses/participant"), query, actorId);
}

QCoro::Task<OrderedJson> ShareMixService::paymentQuote(QString actorId, QString expenseId, QString participantId,
                                                       QString sourceAccountId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("source_account_id"), sourceAccountId);
    // The participant id sits in the tail, which expensePath() doesn't encode, so it is encoded
    // here.
    return readStep(expensePath(expenseId, QStringLiteral("/participants/") + encodedPathSegment(participantId)
                                           + QStringLiteral("/payment/quote")),
                body, actorId);
}

QCoro::Task<void> ShareMixService::reauthorize(QString actorId, QString expenseId, QString pin) const
{
    OrderedJson body = OrderedJson::object();
    // The PIN travels in the body, not in the path or query.
    body.set(QStringLiteral("transaction_pin"), pin);
    QCoro::Task<OrderedJson> reading = readStep(expensePath(expenseId, QStringLiteral("/reauthorize")), body, actorId);
    // The data is dropped: returning normally is the confirmation, and a refusal reaches the
    // caller as an exception.
    co_await std::move(reading);
}
