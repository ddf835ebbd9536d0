/*
 * Sends the requests of the cash-point network and decides when an answer counts. get and post
 * hand their request to run, which turns a transport failure into a WalletException and lets
 * through an answer only when it is confirmed. write and collect instead fill a WriteRequest with
 * networkWrite and leave the sending and the reading to WriteDoor, so their result is a
 * WriteOutcome. For a cash collection, collectionRecord comes first and collect reads the quote
 * and the key back from that record.
 */
#include "client/services/cabine_network_api.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_send_path.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"

namespace {

// "operator/transfers" becomes "/v1/cabine-network/operator/transfers". Nothing is encoded here,
// so an id placed in `path` must already be encoded by the caller.
QString networkPath(const QString &path)
{
    return QStringLiteral("/v1/cabine-network/") + path;
}

// The failure of a request that got no confirmed answer: the service's own
// error text, status and code when it gave them.
WalletException networkFailureOf(const TransportFailure &failure)
{
    // Stays the message when there is no response, when the body is not a map (an HTML error page,
    // for instance) or when "error" is not a text.
    QString message = CabineNetworkApi::interruptedText();
    std::optional<int> status;
    std::optional<QString> code;
    if (failure.response()) {
        status = failure.response()->statusCode;
        const OrderedJson &body = failure.response()->data;
        if (body.isObject()) {
            const OrderedJson *error = body.find(u"error");
            if (error && error->isString())
                message = error->toString();
            const OrderedJson *errorCode = body.find(u"error_code");
            // The code is always handed on as text: the text "E1" stays E1, true becomes its
            // scalar text, a list or map its JSON. A null counts as no code at all.
            if (errorCode && !errorCode->isNull())
                code = errorCode->isString() ? errorCode->toString()
                     : errorCode->isNumber() ? errorCode->numberText()
                     : errorCode->isBool()   ? errorCode->scalarText()
                                             : QString::fromUtf8(errorCode->serialize());
        }
    }
    WalletException mapped(message, status, code);
    // An answer with its status is the service's own word on the request.
    mapped.setStatedByService(status.has_value());
    return mapped;
}

} // namespace

QString CabineNetworkApi::unconfirmedText()
{
    return QStringLiteral("Cette demande n’a pas été confirmée.");
}

QString CabineNetworkApi::interruptedText()
{
    return QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
}

// Shared end of get and post. Only the boolean true passes: {"success":"true"}, {"success":1} and
// an answer that is not a map all throw unconfirmedText().
QCoro::Task<OrderedJson> CabineNetworkApi::run(QCoro::Task<HttpResponse> request)
{
    std::optional<HttpResponse> response;
    try {
        response = co_await std::move(request);
    } catch (const TransportFailure &failure) {
        // A failure that already carries a WalletException keeps that exception's own message;
        // networkFailureOf serves the failures without one.
        if (const WalletException *cause = failure.walletCause())
            throw WalletException(*cause);
        throw networkFailureOf(failure);
    }
    const OrderedJson &answer = response->data;
    const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
    if (!success || !success->isBool() || !success->toBool())
        throw WalletException(unconfirmedText());
    OrderedJson copy = answer;
    co_return copy;
}

// The arguments are taken by value so that the coroutine owns them and does not depend on the
// caller's strings.
QCoro::Task<OrderedJson> CabineNetworkApi::get(QString actorId, QString path, OrderedJson query)
{
    RequestOptions options;
    options.extras.expectedActorId = std::move(actorId);
    QCoro::Task<HttpResponse> request = client_.get(networkPath(path), std::move(query), std::move(options));
    co_return co_await run(std::move(request));
}

QCoro::Task<OrderedJson> CabineNetworkApi::post(QString actorId, QString path, OrderedJson body)
{
    std::optional<OrderedJson> data = std::move(body);
    RequestOptions options;
    options.extras.expectedActorId = std::move(actorId);
    // The money steps (the collected cash, its hand-over or return) keep
    // their key and read a lost answer as interrupted, as the operation
    // table says.
    const WalletServiceBase::UncertainReading interrupted = [](const TransportFailure &failure) {
        // The status stays beside the text, so an answered failure can still be told from a cut
        // connection, which has none.
        return WalletException(interruptedText(), failure.statusCode());
    };
    QCoro::Task<HttpResponse> request = WalletSendPath::sendClassified(
        client_, QByteArrayLiteral("POST"), networkPath(path), std::move(data), std::move(options), interrupted);
    co_return co_await run(std::move(request));
}

namespace {

// A write of the network through the door, on behalf of `actorId`: a lost
// answer is interrupted, and only "success": true confirms it.
void networkWrite(WriteRequest &request, QString actorId, const QString &path, OrderedJson body)
{
    request.path = networkPath(path);
    request.body = std::move(body);
    request.options.extras.expectedActorId = std::move(actorId);
    request.notConfirmedText = CabineNetworkApi::interruptedText();
    // Same test as in run; the two must change together, or reads and writes would disagree on
    // what is confirmed.
    request.proves = [](const OrderedJson &answer) {
        const OrderedJson *success = answer.isObject() ? answer.find(u"success") : nullptr;
        return success && success->isBool() && success->toBool();
    };
}

} // namespace

QCoro::Task<WriteOutcome> CabineNetworkApi::write(QString actorId, QString path, OrderedJson body)
{
    WriteRequest request;
    networkWrite(request, std::move(actorId), path, std::move(body));
    co_return co_await WriteDoor::send(client_, std::move(request));
}

// `record` must have the shape collectionRecord gives it, since the quote and the key are taken
// from there and not from separate arguments.
QCoro::Task<WriteOutcome> CabineNetworkApi::collect(QString actorId, QString agencyId, WriteRequest intent,
                                                    OrderedJson record, QString countedCash, QString pin)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("agency_id"), OrderedJson(agencyId));
    body.set(QStringLiteral("quote_id"), record.value(u"quote_id"));
    // The route takes its key in the body: the record's, which the door
    // adopts for the intent (one kept by an older version included).
    body.set(QStringLiteral("idempotency_key"), record.value(u"idempotency_key"));
    // The cash as counted, sent as the text the caller gave; the record's total_cash is not part
    // of the request.
    body.set(QStringLiteral("cash_amount"), OrderedJson(countedCash));
    // Both flags are fixed, so calling collect is itself the statement that the cash was taken and
    // the identity checked. Call it only after both are done.
    body.set(QStringLiteral("cash_collected"), OrderedJson(true));
    body.set(QStringLiteral("identity_checked"), OrderedJson(true));
    body.set(QStringLiteral("pin"), OrderedJson(pin));
    // Must follow the line that puts the PIN in the body, or zeros would be sent. QString detaches
    // on write, so the body keeps the real digits.
    pin.fill(u'0');
    WriteRequest request = std::move(intent);
    networkWrite(request, std::move(actorId), QStringLiteral("operator/transfers"), std::move(body));
    co_return co_await WriteDoor::send(client_, std::move(request));
}

// collect reads "quote_id" and "idempotency_key" back by these names; renaming one here means
// renaming it there.
OrderedJson CabineNetworkApi::collectionRecord(const OrderedJson &quote, const QString &key)
{
    OrderedJson record = OrderedJson::object();
    record.set(QStringLiteral("quote_id"), quote.value(u"quote_id"));
    record.set(QStringLiteral("idempotency_key"), OrderedJson(key));
    record.set(QStringLiteral("total_cash"), quote.value(u"total_cash"));
    record.set(QStringLiteral("currency"), quote.value(u"currency"));
    return record;
}

// Copies the maps in their order: [{"a":1}, null, 3, {"b":2}] gives two rows. An empty list gives
// an empty vector, not an exception. `answer` is expected to be a map, as get and post return it.
std::vector<OrderedJson> CabineNetworkApi::rows(const OrderedJson &answer, QStringView key)
{
    const OrderedJson *list = answer.find(key);
    if (!list || !list->isArray())
        throw WalletException(QStringLiteral("Le résultat est incomplet. Actualisez la page."));
    std::vector<OrderedJson> out;
    for (const OrderedJson &entry : list->elements()) {
        if (entry.isObject())
            out.push_back(entry);
    }
    return out;
}
