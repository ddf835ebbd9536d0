/*
 * Carries cash deposit requests between the desks or customer and the wallet service, and turns an
 * answer into either a checked record or a thrown error. Public operations build an ordered JSON
 * body or query, add the expected actor through CashAnswer::scope, and pass both to call, which
 * splits reads from writes and checks the overall answer. The operation then picks its record out
 * of that answer and runs it through object, so a missing record ends as an exception instead of
 * an empty value. Nothing is kept between calls except the client reference.
 */
#include "personal/withdrawal/cash_deposit_request_service.h"

#include "personal/withdrawal/cash_answer.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"

namespace {

// Shown when an answer arrived but does not hold what was asked. It asks for a refresh before a
// retry because a write may already have been applied when this is thrown.
const QString incompleteRequestText =
    QStringLiteral("Réponse incomplète. Actualisez les demandes de dépôt avant de réessayer.");
const QString interruptedText = QStringLiteral("Connexion interrompue. Vérifiez la demande avant de réessayer.");
const QString requestsPath = QStringLiteral("/v1/cash-deposit-requests");

using CashAnswer::text;

} // namespace

QString CashDepositRequestService::approvalKey(const QString &requestId)
{
    // Built from the request id alone, with no time or random part: request "42" gives
    // "cabine-cash-deposit-42" on each attempt, so a repeated approval carries the same key as the
    // first.
    return QStringLiteral("cabine-cash-deposit-") + requestId;
}

OrderedJson CashDepositRequestService::object(const OrderedJson *value)
{
    // A null pointer and a non-object value fail alike, so callers can pass the result of find
    // straight in without testing it. The value is returned as a copy and stays valid after the
    // answer it came from is gone.
    if (!value || !value->isObject())
        throw WalletException(incompleteRequestText);
    return *value;
}

QCoro::Task<OrderedJson> CashDepositRequestService::call(QByteArray method, QString path, OrderedJson data,
                                                         RequestOptions options)
{
    // The split is decided by isRead and not by the HTTP method, since a POST may be a mere
    // lookup. A write must not take the read path below, where a lost connection would be reported
    // as an ordinary failure instead of an unconfirmed write.
    if (!CashAnswer::isRead(method, path, data)) {
        QCoro::Task<OrderedJson> writing = CashAnswer::write(client_, path, data, options, interruptedText);
        OrderedJson applied = co_await std::move(writing);
        // The write door has already established that the write was applied, so only the object
        // shape is checked here; the "success" test below is for reads.
        co_return object(&applied);
    }
    // Optional so that the response can be filled inside the try and used after it; each catch
    // path throws, so it holds a value below.
    std::optional<HttpResponse> response;
    try {
        QCoro::Task<HttpResponse> sending = CashAnswer::send(client_, method, path, data, options, incompleteRequestText);
        response = co_await std::move(sending);
    } catch (const TransportFailure &failure) {
        // The client's own refusal (session or account changed, offline)
        // keeps its own words: nothing was sent.
        if (!failure.response() && failure.walletCause())
            throw WalletException(*failure.walletCause());
        throw CashAnswer::fromFailure(failure, interruptedText);
    }
    OrderedJson answer = object(&response->data);
    // Only the JSON boolean true passes. A missing key, the text "true" or the number 1 is treated
    // as an incomplete answer.
    const OrderedJson *success = answer.find(u"success");
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(incompleteRequestText);
    co_return answer;
}

QCoro::Task<OrderedJson> CashDepositRequestService::create(std::optional<QString> accountId,
                                                           std::optional<QString> amount, QString currency,
                                                           QString expectedActorId, QString idempotencyKey,
                                                           QString qrText)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_data"), text(qrText));
    body.set(QStringLiteral("currency"), text(currency));
    // An absent amount or account leaves its key out of the body altogether; no null or empty text
    // is sent for it.
    if (amount)
        body.set(QStringLiteral("amount"), text(*amount));
    if (accountId)
        body.set(QStringLiteral("account_id"), text(*accountId));
    body.set(QStringLiteral("idempotency_key"), text(idempotencyKey));
    // The account is given twice on purpose: in the body as data, and in the options as the
    // expected business account of the request.
    RequestOptions options = CashAnswer::scope(expectedActorId, accountId);
    const OrderedJson answer = co_await call(QByteArrayLiteral("POST"), requestsPath, body, options);
    // If the answer has no "request" object this throws even though the creation went through, so
    // the caller should look at the list before creating again.
    co_return object(answer.find(u"request"));
}

QCoro::Task<OrderedJson> CashDepositRequestService::resolvePoint(QString currency, QString expectedActorId,
                                                                 QString qrText)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("qr_data"), text(qrText));
    body.set(QStringLiteral("currency"), text(currency));
    RequestOptions options = CashAnswer::scope(expectedActorId);
    const OrderedJson answer =
        co_await call(QByteArrayLiteral("POST"), requestsPath + QStringLiteral("/resolve-point"), body, options);
    co_return object(answer.find(u"point"));
}

QCoro::Task<std::vector<OrderedJson>> CashDepositRequestService::list(std::optional<QString> expectedActorId,
                                                                      std::optional<QString> agencyId,
                                                                      std::optional<QString> channel, bool staff)
{
    // The filters are independent, and one that is not given is left out of the query. With none
    // of them set, the query is an empty object.
    OrderedJson query = OrderedJson::object();
    if (channel)
        query.set(QStringLiteral("channel"), text(*channel));
    if (staff)
        query.set(QStringLiteral("scope"), text(QStringLiteral("staff")));
    if (agencyId)
        query.set(QStringLiteral("agency_id"), text(*agencyId));
    RequestOptions options = CashAnswer::scope(expectedActorId);
    const OrderedJson answer = co_await call(QByteArrayLiteral("GET"), requestsPath, query, options);
    const OrderedJson *requests = answer.find(u"requests");
    // An empty array is a valid answer and gives an empty vector; a missing or non-array
    // "requests" is an error, so an unreadable queue is not mistaken for an empty one.
    if (!requests || !requests->isArray())
        throw WalletException(incompleteRequestText);
    std::vector<OrderedJson> result;
    result.reserve(requests->elements().size());
    // One element that is not an object fails the whole list, so the caller gets no shortened list
    // with entries silently dropped.
    for (const OrderedJson &element : requests->elements())
        result.push_back(object(&element));
    co_return result;
}

QCoro::Task<OrderedJson> CashDepositRequestService::submitCabine(QString agencyId, QString amount, QString currency,
                                                                 QString expectedActorId,
                                                                 std::optional<QString> notes,
                                                                 std::optional<QString> pin,
                                                                 std::optional<QString> reference, QString requestId)
{
    // The id becomes part of the path, so segment checks it first; an unusable id throws here,
    // before the body is built or anything is sent.
    const QString path = requestsPath + QLatin1Char('/')
        + CashAnswer::segment(requestId, QStringLiteral("Demande de dépôt introuvable.")) + QStringLiteral("/submit");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), text(agencyId));
    body.set(QStringLiteral("amount"), text(amount));
    body.set(QStringLiteral("currency"), text(currency));
    if (reference)
        body.set(QStringLiteral("reference"), text(*reference));
    if (notes)
        body.set(QStringLiteral("notes"), text(*notes));
    if (pin)
        body.set(QStringLiteral("pin"), text(*pin));
    RequestOptions options = CashAnswer::scope(expectedActorId);
    const OrderedJson answer = co_await call(QByteArrayLiteral("POST"), path, body, options);
    co_return object(answer.find(u"request"));
}

QCoro::Task<OrderedJson> CashDepositRequestService::approveCabine(QString agencyId, QString expectedActorId,
                                                                  QString pin, QString requestId)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("cash_deposit_request_id"), text(requestId));
    body.set(QStringLiteral("agency_id"), text(agencyId));
    body.set(QStringLiteral("pin"), text(pin));
    body.set(QStringLiteral("idempotency_key"), text(approvalKey(requestId)));
    RequestOptions options = CashAnswer::scope(expectedActorId);
    // The answer is returned whole, without picking out a record, so a caller that needs the
    // receipt must check for it.
    co_return co_await call(QByteArrayLiteral("POST"), QStringLiteral("/v1/cabine/cash-deposit"), body, options);
}
