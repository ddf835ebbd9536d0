/*
 * Builds the HTTP calls for a money account's downgrade offer, its pending Premium request and a
 * new downgrade request. The two reads go straight to the HTTP client, with the actor and account
 * attached as expectations, while the write goes through WriteDoor under an item made from the
 * account id.
 */
#include "account_downgrade_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/wallet/write_door.h"

AccountDowngradeService::AccountDowngradeService(HttpClient &client)
    : client_(client)
{
}

QString AccountDowngradeService::path(const QString &accountId)
{
    return QStringLiteral("/v1/wallet/accounts/") + encodedPathSegment(accountId) + QStringLiteral("/downgrade-requests");
}

RequestOptions AccountDowngradeService::options(const QString &accountId, const QString &actor)
{
    RequestOptions options;
    options.extras.expectedActorId = actor;
    options.extras.expectedBusinessAccount = accountId;
    options.extras.suppressOperationOutcome = true;
    return options;
}

// Parameters are taken by value because the coroutine must own them across the wait; references
// could dangle once the caller has returned.
QCoro::Task<OrderedJson> AccountDowngradeService::read(QString accountId, QString actor, QString currency) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("currency"), OrderedJson(currency));
    RequestOptions sent = options(accountId, actor);
    const QString target = path(accountId);
    const HttpResponse response = co_await client_.get(target, std::move(query), std::move(sent));
    co_return response.data;
}

QCoro::Task<bool> AccountDowngradeService::premiumPending(QString accountId, QString actor) const
{
    const QString target =
        QStringLiteral("/v1/wallet/accounts/") + encodedPathSegment(accountId) + QStringLiteral("/premium-requests");
    RequestOptions sent = options(accountId, actor);
    bool pending = false;
    try {
        const HttpResponse response = co_await client_.get(target, OrderedJson(), std::move(sent));
        const OrderedJson request = response.data.value(u"request");
        // Only an object whose status reads exactly "pending" counts; a missing request or another
        // status, say "approved", gives false.
        pending = request.isObject() && request.value(u"status").scalarText() == u"pending";
    } catch (...) {
        // Not readable (no Premium offer for this account): nothing pending
        // that the client knows of; the service still decides.
    }
    co_return pending;
}

QCoro::Task<WriteOutcome> AccountDowngradeService::submit(QString accountId, QString actor, QString currency, QString fee,
                                                          QString pin, QString targetTier) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("to_tier_code"), OrderedJson(targetTier));
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    // The fee goes out as the text the caller passed, not as a number, so nothing is rounded here.
    body.set(QStringLiteral("fee_amount"), OrderedJson(fee));
    body.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
    WriteRequest request;
    request.path = path(accountId);
    request.body = std::move(body);
    request.options = options(accountId, actor);
    request.item = item(accountId);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(request));
    co_return co_await std::move(writing);
}

QString AccountDowngradeService::item(const QString &accountId)
{
    // One item per account: account 42 gives "downgrade-request:42" whatever the currency or
    // target tier, so two different requests of one account share it.
    return QStringLiteral("downgrade-request:") + accountId;
}
