/*
 * Sends the revenue screen's reads and confirmed writes over one borrowed HTTP client. Reads run
 * through RevenueRules::payload and let a failure leave the coroutine as an exception, while
 * writes go through WriteDoor and come back as an outcome. The key lookup and the write build
 * their request in the same helper, so both describe a movement alike. The client reference is the
 * only state, so the client must outlive every task started here.
 */
#include "enterprise_revenue_service.h"

#include "revenue_rules.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/write_door.h"

#include <QJsonObject>

#include <exception>

namespace {

QCoro::Task<HttpResponse> getOf(HttpClient &client, const QString &path)
{
    // Not a coroutine itself: it passes its arguments on and returns the client's own task, which
    // the caller must await.
    OrderedJson query = OrderedJson::object();
    RequestOptions options;
    return client.get(path, std::move(query), std::move(options));
}

} // namespace

EnterpriseRevenueService::EnterpriseRevenueService(HttpClient &client)
    : client_(client)
{
}

QString EnterpriseRevenueService::accountPath(const QString &accountId, const QString &tail)
{
    // Only the id is encoded; the tail is appended as it stands and so brings its own slash. Id
    // "42" with "/members" gives "/v1/money/accounts/42/members".
    return accountsPath + u'/' + encodedPathSegment(accountId) + tail;
}

QCoro::Task<EnterpriseRevenueLoad> EnterpriseRevenueService::load() const
{
    // Started together; each is awaited to its end before any failure is
    // raised, so no request outlives the load.
    QCoro::Task<HttpResponse> revenue = getOf(client_, revenuePath);
    QCoro::Task<HttpResponse> accounts = getOf(client_, accountsPath);
    QCoro::Task<HttpResponse> fx = getOf(client_, fxPath);
    QCoro::Task<HttpResponse> preview = getOf(client_, previewPath);
    // Keeps the first failure in await order, not in time: if accounts and preview both fail, the
    // one from accounts is raised, even when preview failed earlier.
    std::exception_ptr failure;
    EnterpriseRevenueLoad out;
    try {
        const HttpResponse answer = co_await std::move(revenue);
        out.revenue = RevenueRules::payload(answer.data);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        const HttpResponse answer = co_await std::move(accounts);
        out.accounts = RevenueRules::payload(answer.data);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        const HttpResponse answer = co_await std::move(fx);
        out.fx = RevenueRules::payload(answer.data);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    try {
        const HttpResponse answer = co_await std::move(preview);
        out.preview = RevenueRules::payload(answer.data);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    // Raised only after the fourth await. The partly filled result is dropped, so a caller gets
    // all four payloads or an exception.
    if (failure)
        std::rethrow_exception(failure);
    co_return out;
}

// The path is taken by value so that the coroutine frame owns it while the request is suspended; a
// reference could dangle.
QCoro::Task<QVariantMap> EnterpriseRevenueService::read(QString path) const
{
    QCoro::Task<HttpResponse> request = getOf(client_, path);
    const HttpResponse answer = co_await std::move(request);
    QVariantMap out = RevenueRules::payload(answer.data);
    co_return out;
}

QCoro::Task<QVariantMap> EnterpriseRevenueService::members(QString accountId) const
{
    QVariantMap out = co_await read(accountPath(accountId, QStringLiteral("/members")));
    co_return out;
}

QCoro::Task<QVariantMap> EnterpriseRevenueService::reservePreflight(QString accountId) const
{
    QVariantMap out = co_await read(accountPath(accountId, QStringLiteral("/reserve-preflight")));
    co_return out;
}

QCoro::Task<QVariantMap> EnterpriseRevenueService::users(QString search) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("search"), OrderedJson(search));
    query.set(QStringLiteral("status"), OrderedJson(QStringLiteral("active")));
    // Asks for at most 50 users and sends no cursor, so a wide search is narrowed by its text, not
    // by paging.
    query.set(QStringLiteral("limit"), OrderedJson::integer(50));
    RequestOptions options;
    QCoro::Task<HttpResponse> request = client_.get(usersPath, std::move(query), std::move(options));
    const HttpResponse answer = co_await std::move(request);
    QVariantMap out = RevenueRules::payload(answer.data);
    co_return out;
}

namespace {

WriteRequest revenueWrite(QString path, const QVariantMap &body, QString actorId, QString item)
{
    WriteRequest request;
    // The screen says the outcome once, on its own line or banner.
    request.options.extras.suppressOperationOutcome = true;
    request.path = std::move(path);
    // QVariantMap and QJsonObject both keep their keys sorted, so equal bodies reach the
    // conversion in the same field order, however they were filled.
    request.body = OrderedJson::fromQJson(QJsonObject::fromVariantMap(body));
    request.actorId = std::move(actorId);
    request.item = std::move(item);
    request.notConfirmedText = RevenueRules::genericFailure;
    return request;
}

} // namespace

QCoro::Task<WriteOutcome> EnterpriseRevenueService::send(QString path, QVariantMap body, QString actorId,
                                                         QString item) const
{
    WriteRequest request = revenueWrite(std::move(path), body, std::move(actorId), std::move(item));
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client_, std::move(request));
    WriteOutcome outcome = co_await std::move(sending);
    co_return outcome;
}

QCoro::Task<QString> EnterpriseRevenueService::fxKey(QString path, QVariantMap body, QString actorId,
                                                    QString item) const
{
    WriteRequest request = revenueWrite(std::move(path), body, std::move(actorId), std::move(item));
    // The key form is the one setting that differs from what send builds. Path, body, actor and
    // item must be the same in both calls for the key to belong to that write.
    request.keyForm = RevenueRules::fxKeyForm();
    co_return co_await WriteDoor::keyFor(client_, std::move(request));
}

void EnterpriseRevenueService::releaseUnsettled() const
{
    // Names the whole item family, not one item, so it belongs after a reload that succeeded.
    UnsettledItems::of(client_).readAll(itemFamily);
}
