/*
 * Sends the wallet's HTTP requests and sorts what comes back into an answer, a stated refusal or
 * an outcome left open. A write passes down three layers: send maps transport errors,
 * sendClassified picks the key and records the attempt, and sendKeyed makes the HTTP call and
 * judges whether the answer proves the write. Reads skip these layers and go through sendGet. No
 * state is held here: kept keys live in UnsettledItems, which is loaded before a key is asked for
 * and told the result after sending. Arguments are moved from layer to layer, so each layer
 * classifies or copies what it still needs before the move.
 */
#include "wallet_send_path.h"

#include "client/core/http_client.h"
#include "client/core/http_client_private.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/financial_intent_operations.h"

#include <QPointer>

// A GET goes straight to the client's get, with no intent, key or outcome reading.
QCoro::Task<HttpResponse> WalletSendPath::sendGet(HttpClient &http, QString path, OrderedJson query,
                                                  RequestOptions options)
{
    try {
        co_return co_await http.get(std::move(path), std::move(query), std::move(options));
    } catch (const TransportFailure &failure) {
        // Only a TransportFailure is translated; another exception passes through as it was
        // thrown.
        throw WalletServiceBase::handleError(failure);
    }
}

namespace {

// Shared by the functions that look the key up and by putKey, so a key written by one is found by
// the others.
const QByteArray keyHeader = QByteArrayLiteral("Idempotency-Key");

} // namespace

// The header is looked at first, and an empty one falls through to the body. A body key counts
// only as a non-empty JSON string, so a null or a number there is no key. Text is not trimmed
// here, unlike in ownKey.
bool WalletSendPath::carriesOwnKey(const std::optional<OrderedJson> &body, const RequestOptions &options)
{
    const std::optional<QByteArray> header = headerValue(options.headers, keyHeader);
    if (header && !header->isEmpty())
        return true;
    const OrderedJson *key = body && body->isObject() ? body->find(u"idempotency_key") : nullptr;
    return key && key->isString() && !key->toString().isEmpty();
}

// Gives the trimmed key, the header winning over the body. With header " k1 " and body key "k2"
// the result is "k1"; with an empty or blank header it is "k2"; with neither, or a body key that
// is no string, it is empty.
QString WalletSendPath::ownKey(const std::optional<OrderedJson> &body, const RequestOptions &options)
{
    const std::optional<QByteArray> header = headerValue(options.headers, keyHeader);
    if (header && !header->trimmed().isEmpty())
        return QString::fromUtf8(header->trimmed());
    const OrderedJson *key = body && body->isObject() ? body->find(u"idempotency_key") : nullptr;
    return key && key->isString() ? key->toString().trimmed() : QString();
}

// Changes the caller's body and options in place, so it must run before they are moved into a
// send. Three cases: a body naming the member and no header gets the key in the body only; a body
// without the member, or no body, gets it in the header only; a body naming it together with a
// header gets the same key in both, so the two cannot disagree.
void WalletSendPath::putKey(std::optional<OrderedJson> &body, RequestOptions &options, const QString &key)
{
    const std::optional<QByteArray> header = headerValue(options.headers, keyHeader);
    // A body naming the member (with a key or a null) carries it there; a
    // request naming the header (even empty) carries it there too.
    const bool inBody = body && body->isObject() && body->find(u"idempotency_key");
    if (inBody)
        body->set(QStringLiteral("idempotency_key"), OrderedJson(key));
    if (!inBody || header)
        setHeader(options.headers, keyHeader, key.toUtf8());
}

namespace {

// For a money answer found unusable after the send has returned; the exception carries the general
// text and no status code.
[[noreturn]] void throwUncertain()
{
    throw FinancialIntentUncertainException(WalletException(operationUncertainText()));
}

} // namespace

QCoro::Task<HttpResponse> WalletSendPath::sendClassified(HttpClient &http, QByteArray method, QString path,
                                                         std::optional<OrderedJson> body, RequestOptions options,
                                                         UncertainReading uncertain)
{
    // A write that moves money, or brings a key or a place for one (the
    // body's member, even null, or the header), goes under the key kept for
    // its intent.
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    const bool asksKey = (body && body->isObject() && body->find(u"idempotency_key"))
        || headerValue(options.headers, keyHeader).has_value();
    // Copies for throwIfRefused, which runs after the originals have been moved away. The body
    // copy is taken before putKey, so it shows the body as the caller gave it.
    const QByteArray sentMethod = method;
    const QString sentPath = path;
    const std::optional<OrderedJson> sentBody = body;
    // A write that neither moves money nor names a key place goes out without touching the key
    // store, so nothing is recorded for it. Its 2xx answer is still checked for a refusal.
    if (!money && !asksKey && !carriesOwnKey(body, options)) {
        QCoro::Task<HttpResponse> sending = sendKeyed(http, std::move(method), std::move(path), std::move(body),
                                                      std::move(options), std::move(uncertain));
        HttpResponse plain = co_await std::move(sending);
        WalletServiceBase::throwIfRefused(sentMethod, sentPath, sentBody, plain);
        co_return plain;
    }
    // The client can be destroyed while this coroutine is suspended, so the reference alone must
    // not be relied on after a co_await; the pointer turns null in that case.
    QPointer<HttpClient> client(&http);
    // What was kept could not be read: the WalletException stops the send,
    // rather than a kept intent going under a new key.
    co_await UnsettledItems::loaded(http);
    if (!client)
        throw WalletException(operationUncertainText());
    // The intent is computed before putKey alters the body, so the key chosen below does not feed
    // into it. The method is upper-cased so that its spelling does not split one intent into two.
    const QString intent = UnsettledItems::intentOf(method.toUpper(), path, body);
    const QString key = UnsettledItems::of(http).keyOf(QString(), intent, ownKey(body, options));
    putKey(body, options, key);
    // `sent` says whether the attempt is recorded at all, `settled` whether the intent is
    // finished. Both start false, so a path that sets neither leaves the store as it was.
    bool settled = false;
    bool sent = false;
    // Held rather than rethrown at once, so that success and failure both reach the recordSent
    // step below first.
    std::exception_ptr failure;
    std::optional<HttpResponse> response;
    try {
        QCoro::Task<HttpResponse> sending = sendKeyed(http, std::move(method), std::move(path), std::move(body),
                                                      std::move(options), std::move(uncertain));
        response = co_await std::move(sending);
        // An answer that is no object settles nothing: its caller reads it
        // as one that could not be read.
        settled = response->data.isObject() || (response->statusCode == 204 && response->data.isNull());
        sent = true;
    } catch (const FinancialIntentUncertainException &) {
        // Sent but not settled: a repeat of the same request finds the kept key again and goes out
        // under it.
        failure = std::current_exception();
        sent = true;
    } catch (const WriteNotConfirmedException &) {
        failure = std::current_exception();
        sent = true;
    } catch (const TransportFailure &transport) {
        failure = std::current_exception();
        // A refusal of the client's own guards sent nothing this time; a
        // refusal for now leaves the key to the same request's next send.
        sent = transport.walletCause() == nullptr;
        // Finished only if the request went out and its status is not one that keeps the key.
        settled = sent && !WriteOutcome::keepsKey(transport.statusCode());
    } catch (...) {
        failure = std::current_exception();
    }
    // Recorded before the rethrow and before the refusal check. A 2xx object that refuses the
    // write is therefore already settled when throwIfRefused throws.
    if (client && sent)
        UnsettledItems::of(*client).recordSent(intent, settled);
    if (failure)
        std::rethrow_exception(failure);
    HttpResponse answer = std::move(*response);
    WalletServiceBase::throwIfRefused(sentMethod, sentPath, sentBody, answer);
    co_return answer;
}

QCoro::Task<HttpResponse> WalletSendPath::sendKeyed(HttpClient &http, QByteArray method, QString path,
                                                    std::optional<OrderedJson> body, RequestOptions options,
                                                    UncertainReading uncertain)
{
    // Classified now, because path and body are moved into the request below.
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    const QString requestPath = path;
    const std::optional<OrderedJson> sentBody = body;
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    std::optional<WalletException> uncertainEnd;
    try {
        // The match is exact, so methods are expected in upper case, and anything but PUT and
        // DELETE goes out as POST. A DELETE passes no body on.
        if (method == "PUT")
            response = co_await HttpClientPrivate::of(http).put(std::move(path), std::move(body), std::move(options));
        else if (method == "DELETE")
            response = co_await HttpClientPrivate::of(http).deleteRequest(std::move(path), std::move(options));
        else
            response = co_await HttpClientPrivate::of(http).post(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &transport) {
        // The original failure is kept as well: when no uncertain ending is set, it is rethrown
        // unchanged for the caller to read.
        failure = std::current_exception();
        if (money && WalletServiceBase::leavesMoneyUncertain(transport)) {
            if (uncertain)
                uncertainEnd = uncertain(transport);
            else
                uncertainEnd = WalletException(operationUncertainText());
        }
    }
    // An answer that does not say the write was done, held or refused (one
    // without what proves it for its route, `{}`, a `success` that is no
    // JSON boolean) leaves it open, as a lost answer does. A read step's
    // answer is its caller's to read.
    // An answer that is no object at all goes to its caller, who reads it
    // as one that could not be read; it settles nothing either.
    bool unproven = false;
    // Keeps two cases apart: a 200 with a JSON array is unreadable and is returned as it is, while
    // a 200 with an object is judged by WriteOutcome. A 204 without data is not unreadable, so it
    // is judged too.
    bool unreadable = false;
    if (response && !OperationSpec::isReadStep(method, requestPath, sentBody)) {
        unreadable = !response->data.isObject() && !(response->statusCode == 204 && response->data.isNull());
        unproven = !unreadable && WriteOutcome::ofResponse(method, requestPath, sentBody, *response).isNotConfirmed();
    }
    if (unproven) {
        // Wraps the answer as a BadResponse failure, so the `uncertain` callback reads an unproven
        // answer through the same interface as a lost one. Without a callback the general text
        // goes out with the answer's status, for example 200.
        const TransportFailure lacking(HttpRequest(), TransportFailure::Kind::BadResponse, operationUncertainText(),
                                       response, nullptr, true);
        uncertainEnd = uncertain ? uncertain(lacking) : WalletException(operationUncertainText(), response->statusCode);
    }
    // An uncertain ending is checked before the plain failure. A money request that failed in
    // transit has both set, and must end as uncertain.
    if (uncertainEnd && money)
        throw FinancialIntentUncertainException(*uncertainEnd);
    // Reached only by an unproven answer to a write that moves no money, since the catch above
    // sets an uncertain ending for money alone.
    if (uncertainEnd)
        throw WriteNotConfirmedException(*uncertainEnd);
    if (failure)
        std::rethrow_exception(failure);
    HttpResponse answer = std::move(*response);
    co_return answer;
}

QCoro::Task<HttpResponse> WalletSendPath::send(HttpClient &http, QByteArray method, QString path,
                                               std::optional<OrderedJson> body, RequestOptions options)
{
    // Left empty, so sendKeyed falls back to the general uncertain text.
    const UncertainReading uncertain;
    const bool readStep = OperationSpec::isReadStep(method, path, body);
    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    bool open = false;
    bool undecoded = false;
    // Only a TransportFailure is mapped here. Uncertain, unconfirmed and refused endings already
    // have their final type and pass through.
    try {
        response = co_await sendClassified(http, std::move(method), std::move(path), std::move(body),
                                           std::move(options), uncertain);
    } catch (const TransportFailure &transport) {
        failure = WalletServiceBase::handleError(transport);
        // A write whose failure leaves it open is not a refusal, whether or
        // not it moves money; a read step that failed changed nothing.
        const std::optional<int> status = transport.statusCode();
        // `open` stays false for a read step, so its failure is thrown as a plain one further
        // down.
        if (readStep) {
            failure = WalletServiceBase::readStepFailure(transport);
        } else {
            open = WriteOutcome::leavesUnsettled(transport);
            // A 2xx answer that came and could not be decoded: its outcome
            // says so, apart from one that confirms nothing ({}).
            undecoded = !transport.walletCause() && transport.kind() == TransportFailure::Kind::BadResponse && status
                && *status >= 200 && *status < 300;
        }
    }
    // The mapped failure supplies the status, the code and whether the service stated it, while
    // its text gives way to the uncertain one. An undecoded answer gets its own code instead, so
    // callers can tell it apart.
    if (failure && open) {
        std::optional<QString> code = failure->errorCode();
        if (undecoded)
            code = WriteOutcome::unreadableAnswerCode();
        WalletException unsettled(operationUncertainText(), failure->statusCode(), code);
        unsettled.setStatedByService(failure->statedByService());
        throw WriteNotConfirmedException(unsettled);
    }
    if (failure)
        throw *failure;
    HttpResponse answer = std::move(*response);
    co_return answer;
}

QCoro::Task<OrderedJson> WalletSendPath::sendForObject(HttpClient &http, QByteArray method, QString path,
                                                       std::optional<OrderedJson> body, RequestOptions options)
{
    // Decided before the send, which takes path and body by move.
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    const HttpResponse response = co_await send(http, std::move(method), std::move(path), std::move(body),
                                                std::move(options));
    // A money answer without an object, such as a 204 with no data, gives the caller nothing to
    // read, so it ends as uncertain before objectOf sees it.
    if (money && !response.data.isObject())
        throwUncertain();
    co_return WalletServiceBase::objectOf(response);
}

QCoro::Task<HttpResponse> WalletSendPath::sendPost(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                                   RequestOptions options)
{
    co_return co_await send(http, QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> WalletSendPath::sendPut(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                                  RequestOptions options)
{
    co_return co_await send(http, QByteArrayLiteral("PUT"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> WalletSendPath::sendDelete(HttpClient &http, QString path, RequestOptions options)
{
    // With no body there is no member to hold a key, so one given to a DELETE travels in the
    // header.
    co_return co_await send(http, QByteArrayLiteral("DELETE"), std::move(path), std::nullopt, std::move(options));
}

// The options are built from the actor alone, so a caller's own key can come only in the body's
// `idempotency_key`.
QCoro::Task<HttpResponse> WalletSendPath::sendPostForActor(HttpClient &http, QString path, QString actorId,
                                                           std::optional<OrderedJson> body)
{
    co_return co_await send(http, QByteArrayLiteral("POST"), std::move(path), std::move(body),
                            WalletServiceBase::actorOptions(std::optional<QString>(std::move(actorId))));
}

QCoro::Task<OrderedJson> WalletSendPath::getObject(HttpClient &http, QString path, OrderedJson query,
                                                   RequestOptions options)
{
    // Goes through sendGet, so an answer that is not an object is left to objectOf and is not read
    // as uncertain.
    co_return WalletServiceBase::objectOf(co_await sendGet(http, std::move(path), std::move(query),
                                                           std::move(options)));
}

QCoro::Task<OrderedJson> WalletSendPath::postObject(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                                    RequestOptions options)
{
    co_return co_await sendForObject(http, QByteArrayLiteral("POST"), std::move(path), std::move(body),
                                     std::move(options));
}

QCoro::Task<OrderedJson> WalletSendPath::postMoneyObject(HttpClient &http, QString path, OrderedJson body)
{
    // Empty options carry no header, so a key of the caller's own has to be in the body here; the
    // overload below also takes one in the options.
    co_return co_await sendForObject(http, QByteArrayLiteral("POST"), std::move(path), std::move(body),
                                     RequestOptions());
}

QCoro::Task<OrderedJson> WalletSendPath::postMoneyObject(HttpClient &http, QString path, OrderedJson body,
                                                         RequestOptions options)
{
    co_return co_await sendForObject(http, QByteArrayLiteral("POST"), std::move(path), std::move(body),
                                     std::move(options));
}

QCoro::Task<OrderedJson> WalletSendPath::putObject(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                                   RequestOptions options)
{
    co_return co_await sendForObject(http, QByteArrayLiteral("PUT"), std::move(path), std::move(body),
                                     std::move(options));
}

QCoro::Task<OrderedJson> WalletSendPath::deleteObject(HttpClient &http, QString path, RequestOptions options)
{
    co_return co_await sendForObject(http, QByteArrayLiteral("DELETE"), std::move(path), std::nullopt,
                                     std::move(options));
}

QCoro::Task<OrderedJson> WalletSendPath::postForActorObject(HttpClient &http, QString path, QString actorId,
                                                            std::optional<OrderedJson> body)
{
    // Binds the write to the given actor as sendPostForActor does, with the check for an object
    // answer added.
    co_return co_await sendForObject(http, QByteArrayLiteral("POST"), std::move(path), std::move(body),
                                     WalletServiceBase::actorOptions(std::optional<QString>(std::move(actorId))));
}
