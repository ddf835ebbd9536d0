/*
 * Sends the wallet's writes under a key kept per intent, and does its reads with failures turned
 * into WalletException. A write waits for UnsettledItems to load, takes its intent's key from
 * there, goes through WalletSendPath, is read into a WriteOutcome and is then recorded back in
 * UnsettledItems. That store is the state shared by sending, drawing a key early and settling, so
 * all three must derive the same intent from a request. Reads leave the store alone: GETs go
 * straight to the client, and a POST must first pass the OperationSpec check.
 */
#include "write_door.h"

#include "client/core/http_client.h"
#include "client/core/http_client_private.h"
#include "client/core/log_redaction.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_send_path.h"
#include "client/wallet/wallet_service_base.h"


QString WriteDoor::intentOf(const QByteArray &method, const QString &path, const std::optional<OrderedJson> &body)
{
    return UnsettledItems::intentOf(method, path, body);
}

QCoro::Task<WriteOutcome> WriteDoor::send(HttpClient &http, WriteRequest request)
{
    // Upper-cased before the intent is derived, so "put" and "PUT" give one intent and therefore
    // one key. The intent is also taken before putKey touches the body.
    const QByteArray method = request.method.toUpper();
    const QString intent = request.intent.isEmpty() ? intentOf(method, request.path, request.body) : request.intent;
    // A write without an item is its intent alone: its key is kept for
    // it, and the same intent goes again only under it until the service
    // settles it; no page waits on it.
    const bool holdsItem = !request.item.isEmpty();
    const QString item = request.item;
    // The client may be destroyed while this coroutine is suspended, so it is tested again after
    // each wait before the store is reached through it.
    QPointer<HttpClient> client(&http);
    // What was kept could not be read: nothing goes, rather than a kept
    // intent under a new key.
    std::optional<QString> unread;
    // Both kinds of failure end as a text in `unread`, which becomes a refused outcome below
    // instead of an exception for the caller.
    try {
        co_await UnsettledItems::loaded(http);
    } catch (const WalletException &failure) {
        unread = failure.message();
    } catch (...) {
        unread = UnsettledItems::unreadableText();
    }
    if (!client)
        co_return WriteOutcome::refused(QString());
    if (unread)
        co_return WriteOutcome::refused(*unread);
    UnsettledItems &items = UnsettledItems::of(http);
    // Held after a lost answer: nothing goes until its state was read.
    if (holdsItem && items.holds(request.item))
        co_return WriteOutcome::refused(UnsettledItems::resultToVerify());
    // From here request.options is moved from; ownKey, putKey and the send must use the local
    // `options`.
    RequestOptions options = std::move(request.options);
    // An actor named on the request replaces the one in the options; without it, the options keep
    // theirs.
    if (request.actorId)
        options.extras.expectedActorId = *request.actorId;
    // Every write goes under the key the store keeps for its intent; a key
    // the sender brought (one the service defines) is adopted as it.
    const QString key =
        items.keyOf(item, intent, WalletSendPath::ownKey(request.body, options), request.keyForm);
    WalletSendPath::putKey(request.body, options, key);
    const QString path = request.path;
    // Copied after putKey, so the outcome is read against the body as sent, and before the body is
    // moved into sendKeyed.
    const std::optional<OrderedJson> sentBody = request.body;
    const QString lostText = request.notConfirmedText;
    const WalletServiceBase::UncertainReading uncertain = [lostText](const TransportFailure &failed) {
        return WalletException(lostText.isEmpty() ? WriteOutcome::notConfirmed().text() : lostText, failed.statusCode());
    };
    QCoro::Task<HttpResponse> sending = WalletSendPath::sendKeyed(http, method, request.path, std::move(request.body),
                                                                  std::move(options), uncertain);
    QCoro::Task<WriteOutcome> reading = WriteOutcome::ofSent(method, path, sentBody, std::move(sending));
    WriteOutcome outcome = co_await std::move(reading);
    // Runs before the outcome is recorded. If a write on "invoice:42" is answered as applied but
    // `proves` returns false, it is recorded as not confirmed, not as applied.
    if ((outcome.isApplied() || outcome.isHeld()) && request.proves && !request.proves(outcome.answer()))
        outcome = WriteOutcome::notConfirmed();
    if (outcome.isNotConfirmed())
        outcome = outcome.toldAs(lostText);
    // A refusal leaves the key of a write that keeps it until applied.
    const bool keepsKey = request.keyUntilApplied && outcome.isRefused();
    // With keyUntilApplied, a refusal skips record altogether, so the store isn't told of it;
    // applied, held and not-confirmed outcomes are still recorded.
    if (client && !keepsKey)
        UnsettledItems::of(*client).record(item, intent, outcome, holdsItem);
    co_return outcome;
}

// Unlike send, this reports failure by throwing and doesn't test whether the item is held. For
// send to find the same key, the later request must give the same intent.
QCoro::Task<QString> WriteDoor::keyFor(HttpClient &http, WriteRequest request)
{
    const QByteArray method = request.method.toUpper();
    const QString intent = request.intent.isEmpty() ? intentOf(method, request.path, request.body) : request.intent;
    QPointer<HttpClient> client(&http);
    // What was kept could not be read: no key is drawn (the WalletException
    // goes to the page).
    co_await UnsettledItems::loaded(http);
    if (!client)
        throw WalletException(QStringLiteral("Cette demande n’a pas été préparée."));
    UnsettledItems &items = UnsettledItems::of(*client);
    const QString key = items.keyOf(request.item, intent, WalletSendPath::ownKey(request.body, request.options),
                                    request.keyForm);
    co_return key;
}

// The key is found by intent alone: the request needs the method, path and body of the original
// write, or its explicit intent. Item and options play no part.
void WriteDoor::settle(HttpClient &http, const WriteRequest &request)
{
    const QByteArray method = request.method.toUpper();
    UnsettledItems::of(http).end(request.intent.isEmpty() ? intentOf(method, request.path, request.body)
                                                          : request.intent);
}

// Leaves the method at WriteRequest's default, "POST". With no item set, an unconfirmed end holds
// nothing on screen, though the key is still tracked by intent.
QCoro::Task<WriteOutcome> WriteDoor::post(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                          RequestOptions options)
{
    WriteRequest request;
    request.path = std::move(path);
    request.body = std::move(body);
    request.options = std::move(options);
    co_return co_await send(http, std::move(request));
}

QCoro::Task<WriteOutcome> WriteDoor::put(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                         RequestOptions options)
{
    WriteRequest request;
    request.method = QByteArrayLiteral("PUT");
    request.path = std::move(path);
    request.body = std::move(body);
    request.options = std::move(options);
    co_return co_await send(http, std::move(request));
}

// There is no body, so the intent rests on the method and path only.
QCoro::Task<WriteOutcome> WriteDoor::remove(HttpClient &http, QString path, RequestOptions options)
{
    WriteRequest request;
    request.method = QByteArrayLiteral("DELETE");
    request.path = std::move(path);
    request.options = std::move(options);
    co_return co_await send(http, std::move(request));
}

QString WalletReader::unavailableText()
{
    return QStringLiteral("Le service est momentanément indisponible. Réessayez dans un instant.");
}

QCoro::Task<HttpResponse> WalletReader::get(HttpClient &http, QString path, OrderedJson query, RequestOptions options)
{
    // Awaiting inside the try is what lets the handler see a TransportFailure; handing back the
    // client's task unawaited would let it escape unconverted.
    try {
        co_return co_await http.get(std::move(path), std::move(query), std::move(options));
    } catch (const TransportFailure &failure) {
        throw WalletServiceBase::handleError(failure);
    }
}

QCoro::Task<HttpResponse> WalletReader::post(HttpClient &http, QString path, std::optional<OrderedJson> body,
                                             RequestOptions options)
{
    // Checked while path and body are still intact, as both are moved into the send below. The
    // refusal carries no status code, only the "write_not_a_read" code.
    if (!OperationSpec::isReadStep(QByteArrayLiteral("POST"), path, body)) {
        qWarning("[client] a write was sent as a read, refused: %s", qPrintable(locationForLog(path)));
        throw WalletException(QStringLiteral("Cette demande n’a pas été envoyée."), std::nullopt,
                              QStringLiteral("write_not_a_read"));
    }
    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    try {
        response = co_await HttpClientPrivate::of(http).post(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &transport) {
        failure = WalletServiceBase::readStepFailure(transport);
    }
    // After the try, exactly one of `response` and `failure` is set, since other exceptions leave
    // the coroutine directly; dereferencing `response` relies on this test.
    if (failure)
        throw *failure;
    HttpResponse answer = std::move(*response);
    co_return answer;
}
