/*
 * Builds the payroll requests and hands them to one of two routes. The reads and the quote go
 * through the HTTP client or the wallet reader, and bodyOf strips the answer down to its JSON.
 * Confirming a quote and cancelling a ticket go through the write door, which gives a WriteOutcome
 * instead of a bare body. The acting user goes with each request, and the only member is a
 * reference, so the client must outlive the service.
 */
#include "organization_payroll_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"

namespace {

// The answer's body as it came.
QCoro::Task<OrderedJson> bodyOf(QCoro::Task<HttpResponse> request)
{
    // A failure thrown by the request passes through this await to the caller, so nothing here
    // turns it into an empty object.
    const HttpResponse answer = co_await std::move(request);
    OrderedJson out = answer.data;
    co_return out;
}

OrderedJson noQuery()
{
    return OrderedJson::object();
}

} // namespace

OrganizationPayrollService::OrganizationPayrollService(HttpClient &client)
    : client_(client)
{
}

QString OrganizationPayrollService::path(const QString &orgId)
{
    return QStringLiteral("/v1/organization-payroll/") + encodedPathSegment(orgId);
}

QCoro::Task<OrderedJson> OrganizationPayrollService::options(QString orgId, QString currency, QString actorId) const
{
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("currency"), OrderedJson(currency));
    // The method is no coroutine itself: it builds the path and the query first, then returns the
    // task of bodyOf.
    return bodyOf(client_.get(path(orgId) + QStringLiteral("/options"), std::move(query),
                              WalletServiceBase::actorOptions(actorId)));
}

QCoro::Task<OrderedJson> OrganizationPayrollService::batches(QString orgId, QString actorId) const
{
    return bodyOf(client_.get(path(orgId) + QStringLiteral("/batches"), noQuery(), WalletServiceBase::actorOptions(actorId)));
}

QCoro::Task<OrderedJson> OrganizationPayrollService::batch(QString orgId, QString batchId, QString actorId) const
{
    return bodyOf(client_.get(path(orgId) + QStringLiteral("/batches/") + encodedPathSegment(batchId), noQuery(),
                              WalletServiceBase::actorOptions(actorId)));
}

QCoro::Task<OrderedJson> OrganizationPayrollService::quote(QString orgId, QString accountId, QString currency,
                                                           QString reference, QString csv, QString actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("source_account_id"), OrderedJson(accountId));
    body.set(QStringLiteral("currency"), OrderedJson(currency));
    body.set(QStringLiteral("reference"), OrderedJson(reference));
    body.set(QStringLiteral("csv"), OrderedJson(csv));
    // Sent by POST but handled as a read: the caller gets the JSON with its quote, or an
    // exception, and no WriteOutcome.
    return bodyOf(WalletReader::post(client_, path(orgId) + QStringLiteral("/quote"), std::move(body),
                                     WalletServiceBase::actorOptions(actorId)));
}

QCoro::Task<WriteOutcome> OrganizationPayrollService::confirm(QString orgId, QString quoteId, QString pin,
                                                              QString actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("quote_id"), OrderedJson(quoteId));
    // The route reads its key in the body, and it is the quote's id.
    body.set(QStringLiteral("idempotency_key"), OrderedJson(quoteId));
    body.set(QStringLiteral("pin"), OrderedJson(pin));
    WriteRequest request;
    request.path = path(orgId) + QStringLiteral("/confirm");
    request.body = std::move(body);
    request.actorId = actorId;
    // The PIN travels in the body beside the quote's id, and no item is set on this request,
    // unlike a ticket's cancellation.
    return WriteDoor::send(client_, std::move(request));
}

QString OrganizationPayrollService::ticketItem(const QString &ticketId)
{
    return QStringLiteral("withdrawal-ticket:") + ticketId;
}

QCoro::Task<WriteOutcome> OrganizationPayrollService::cancelTicket(QString ticketId, QString pin, QString actorId) const
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("pin"), OrderedJson(pin));
    WriteRequest request;
    request.path = QStringLiteral("/v1/withdrawals/tickets/") + encodedPathSegment(ticketId) + QStringLiteral("/cancel");
    request.body = std::move(body);
    request.actorId = actorId;
    // The path takes the encoded id while the item takes the raw one: ticket "a b" gives the item
    // "withdrawal-ticket:a b". The body carries only the PIN, so the ticket is named by the path
    // and the item alone.
    request.item = ticketItem(ticketId);
    return WriteDoor::send(client_, std::move(request));
}
