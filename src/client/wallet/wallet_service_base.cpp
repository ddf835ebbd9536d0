#include "wallet_service_base.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/outcomes/operation_spec.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/financial_intent_operations.h"
#include "client/wallet/write_door.h"

#include <QCryptographicHash>

#include <QPointer>
#include <QUrl>

WalletServiceBase::WalletServiceBase(HttpClient &http, bool compactDashboard, ClientPart)
    : http_(http)
    , compactDashboard_(compactDashboard)
{
}

WalletServiceBase::~WalletServiceBase() = default;

namespace {

QString kindName(TransportFailure::Kind kind)
{
    switch (kind) {
    case TransportFailure::Kind::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case TransportFailure::Kind::SendTimeout: return QStringLiteral("sendTimeout");
    case TransportFailure::Kind::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case TransportFailure::Kind::BadResponse: return QStringLiteral("badResponse");
    case TransportFailure::Kind::Cancelled: return QStringLiteral("cancel");
    case TransportFailure::Kind::ConnectionError: return QStringLiteral("connectionError");
    case TransportFailure::Kind::Unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

const QString networkUnavailable = QStringLiteral("network_unavailable");

} // namespace

WalletException WalletServiceBase::handleError(const TransportFailure &failure)
{
    if (const WalletException *cause = failure.walletCause())
        return *cause;
    // An answer the client's own check refused (an account number that is
    // not a JSON string): the service answered, but what it said cannot be
    // read. Said as such, never as the generic error; the contract stays.
    if (const std::optional<HttpResponse> &answer = failure.response();
        answer && dynamic_cast<const JsonFormatError *>(failure.cause().get()))
        return WalletException(ZorvaneAccountNumber::unreadableAnswerText(), answer->statusCode);

    const std::optional<HttpResponse> &response = failure.response();
    if (!response) {
        switch (failure.kind()) {
        case TransportFailure::Kind::ConnectionTimeout:
            return WalletException(QStringLiteral("Délai de connexion dépassé. Vérifiez votre connexion internet."),
                                   std::nullopt, networkUnavailable);
        case TransportFailure::Kind::ReceiveTimeout:
            return WalletException(QStringLiteral("Le serveur met trop de temps à répondre. Réessayez."),
                                   std::nullopt, networkUnavailable);
        case TransportFailure::Kind::ConnectionError:
            return WalletException(QStringLiteral("Impossible de se connecter au serveur. Vérifiez votre connexion."),
                                   std::nullopt, networkUnavailable);
        default:
            return WalletException(QStringLiteral("Erreur de connexion au serveur (%1).").arg(kindName(failure.kind())));
        }
    }

    QString message = QStringLiteral("Une erreur est survenue");
    std::optional<QString> code;
    std::optional<QJsonObject> kycData;
    const OrderedJson &body = response->data;
    if (body.isObject()) {
        const OrderedJson error = body.value(u"error");
        if (error.isString())
            message = error.toString();
        else if (!error.isNull())
            message = QStringLiteral("Une erreur est survenue");
        const OrderedJson errorCode = body.value(u"error_code");
        if (errorCode.isString())
            code = errorCode.toString();
        const OrderedJson kyc = body.value(u"kyc_data");
        if (kyc.isObject())
            kycData = kyc.toQJson().toObject();
    }

    WalletException mapped = response->statusCode == 401
        ? WalletException(QStringLiteral("Session expirée. Veuillez vous reconnecter."), 401)
        : WalletException(message, response->statusCode, code, kycData);
    mapped.setStatedByService(true);
    return mapped;
}

WalletException WalletServiceBase::readStepFailure(const TransportFailure &failure)
{
    const WalletException mapped = handleError(failure);
    if (failure.walletCause())
        return mapped;
    const std::optional<int> status = failure.statusCode();
    if (status && *status >= 200 && *status < 300) {
        // The answer check's own words (an account number that is not a
        // text), else the transport's ("Réponse du service illisible.").
        if (dynamic_cast<const JsonFormatError *>(failure.cause().get()))
            return mapped;
        return WalletException(failure.message(), status, WriteOutcome::unreadableAnswerCode());
    }
    if (!status || *status >= 500 || *status == 408)
        return WalletException(WalletReader::unavailableText(), status, QStringLiteral("service_unavailable"));
    return mapped;
}

void WalletServiceBase::validateOptionalPin(const std::optional<QString> &pin)
{
    if (!pin || pin->isEmpty() || isValidTransactionPin(*pin))
        return;
    throw WalletException(QStringLiteral("Un PIN de quatre chiffres est requis."), 400,
                          QStringLiteral("transaction_pin_invalid"));
}

OrderedJson WalletServiceBase::oneMember(const QString &key, OrderedJson value)
{
    OrderedJson object = OrderedJson::object();
    object.set(key, std::move(value));
    return object;
}

OrderedJson WalletServiceBase::limitQuery(qint64 limit)
{
    return oneMember(QStringLiteral("limit"), OrderedJson::integer(limit));
}

QString WalletServiceBase::rootPath(const char *rest)
{
    return QStringLiteral("/v1/root/") + QString::fromUtf8(rest);
}

QString WalletServiceBase::segment(QStringView id)
{
    return encodedPathSegment(id);
}

void WalletServiceBase::putOptional(OrderedJson &map, const QString &key, const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        map.set(key, OrderedJson(*text));
}

void WalletServiceBase::putWhenGiven(OrderedJson &map, const QString &key, const std::optional<QString> &text)
{
    if (text)
        map.set(key, OrderedJson(*text));
}

void WalletServiceBase::putOptional(OrderedJson &map, const QString &key, const std::optional<OrderedJson> &value)
{
    if (value && !value->isNull())
        map.set(key, *value);
}

void WalletServiceBase::putOptional(OrderedJson &map, const QString &key, const std::optional<bool> &value)
{
    if (value)
        map.set(key, OrderedJson(*value));
}

void WalletServiceBase::putOptional(OrderedJson &map, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        map.set(key, OrderedJson::integer(*value));
}

void WalletServiceBase::putKeyMember(OrderedJson &body, const std::optional<QString> &key)
{
    body.set(QStringLiteral("idempotency_key"), key && !key->isEmpty() ? OrderedJson(*key) : OrderedJson());
}

RequestOptions WalletServiceBase::actorOptions(const std::optional<QString> &actorId)
{
    RequestOptions options;
    if (actorId)
        options.extras.expectedActorId = *actorId;
    return options;
}

QCoro::Task<HttpResponse> WalletServiceBase::sendGet(QString path, OrderedJson query, RequestOptions options) const
{
    try {
        co_return co_await http_.get(std::move(path), std::move(query), std::move(options));
    } catch (const TransportFailure &failure) {
        throw handleError(failure);
    }
}

namespace {

const QByteArray keyHeader = QByteArrayLiteral("Idempotency-Key");

} // namespace

bool WalletServiceBase::carriesOwnKey(const std::optional<OrderedJson> &body, const RequestOptions &options)
{
    const std::optional<QByteArray> header = headerValue(options.headers, keyHeader);
    if (header && !header->isEmpty())
        return true;
    const OrderedJson *key = body && body->isObject() ? body->find(u"idempotency_key") : nullptr;
    return key && key->isString() && !key->toString().isEmpty();
}

QString WalletServiceBase::ownKey(const std::optional<OrderedJson> &body, const RequestOptions &options)
{
    const std::optional<QByteArray> header = headerValue(options.headers, keyHeader);
    if (header && !header->trimmed().isEmpty())
        return QString::fromUtf8(header->trimmed());
    const OrderedJson *key = body && body->isObject() ? body->find(u"idempotency_key") : nullptr;
    return key && key->isString() ? key->toString().trimmed() : QString();
}

void WalletServiceBase::putKey(std::optional<OrderedJson> &body, RequestOptions &options, const QString &key)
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

[[noreturn]] void throwUncertain()
{
    throw FinancialIntentUncertainException(WalletException(operationUncertainText()));
}

} // namespace

bool WalletServiceBase::leavesMoneyUncertain(const TransportFailure &failure)
{
    return WriteOutcome::leavesUnsettled(failure);
}

QCoro::Task<HttpResponse> WalletServiceBase::sendClassified(HttpClient &http, QByteArray method, QString path,
                                                            std::optional<OrderedJson> body, RequestOptions options,
                                                            UncertainReading uncertain)
{
    // A write that moves money, or brings a key or a place for one (the
    // body's member, even null, or the header), goes under the key kept for
    // its intent.
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    const bool asksKey = (body && body->isObject() && body->find(u"idempotency_key"))
        || headerValue(options.headers, keyHeader).has_value();
    const QByteArray sentMethod = method;
    const QString sentPath = path;
    const std::optional<OrderedJson> sentBody = body;
    if (!money && !asksKey && !carriesOwnKey(body, options)) {
        QCoro::Task<HttpResponse> sending = sendKeyed(http, std::move(method), std::move(path), std::move(body),
                                                      std::move(options), std::move(uncertain));
        HttpResponse plain = co_await std::move(sending);
        throwIfRefused(sentMethod, sentPath, sentBody, plain);
        co_return plain;
    }
    QPointer<HttpClient> client(&http);
    // What was kept could not be read: the WalletException stops the send,
    // rather than a kept intent going under a new key.
    co_await UnsettledItems::loaded(http);
    if (!client)
        throw WalletException(operationUncertainText());
    const QString intent = UnsettledItems::intentOf(method.toUpper(), path, body);
    const QString key = UnsettledItems::of(http).keyOf(QString(), intent, ownKey(body, options));
    putKey(body, options, key);
    bool settled = false;
    bool sent = false;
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
        settled = sent && !WriteOutcome::keepsKey(transport.statusCode());
    } catch (...) {
        failure = std::current_exception();
    }
    if (client && sent)
        UnsettledItems::of(*client).recordSent(intent, settled);
    if (failure)
        std::rethrow_exception(failure);
    HttpResponse answer = std::move(*response);
    throwIfRefused(sentMethod, sentPath, sentBody, answer);
    co_return answer;
}

void WalletServiceBase::throwIfRefused(const QByteArray &method, const QString &path,
                                       const std::optional<OrderedJson> &body, const HttpResponse &response)
{
    // A read step's answer is its caller's to read.
    if (OperationSpec::isReadStep(method, path, body))
        return;
    const WriteOutcome read = WriteOutcome::ofResponse(method, path, body, response);
    if (read.isRefused())
        read.throwUnlessApplied();
}

QCoro::Task<HttpResponse> WalletServiceBase::sendKeyed(HttpClient &http, QByteArray method, QString path,
                                                       std::optional<OrderedJson> body, RequestOptions options,
                                                       UncertainReading uncertain)
{
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    const QString requestPath = path;
    const std::optional<OrderedJson> sentBody = body;
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    std::optional<WalletException> uncertainEnd;
    try {
        if (method == "PUT")
            response = co_await http.put(std::move(path), std::move(body), std::move(options));
        else if (method == "DELETE")
            response = co_await http.deleteRequest(std::move(path), std::move(options));
        else
            response = co_await http.post(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &transport) {
        failure = std::current_exception();
        if (money && leavesMoneyUncertain(transport)) {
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
    bool unreadable = false;
    if (response && !OperationSpec::isReadStep(method, requestPath, sentBody)) {
        unreadable = !response->data.isObject() && !(response->statusCode == 204 && response->data.isNull());
        unproven = !unreadable && WriteOutcome::ofResponse(method, requestPath, sentBody, *response).isNotConfirmed();
    }
    if (unproven) {
        const TransportFailure lacking(HttpRequest(), TransportFailure::Kind::BadResponse, operationUncertainText(),
                                       response, nullptr, true);
        uncertainEnd = uncertain ? uncertain(lacking) : WalletException(operationUncertainText(), response->statusCode);
    }
    if (uncertainEnd && money)
        throw FinancialIntentUncertainException(*uncertainEnd);
    if (uncertainEnd)
        throw WriteNotConfirmedException(*uncertainEnd);
    if (failure)
        std::rethrow_exception(failure);
    HttpResponse answer = std::move(*response);
    co_return answer;
}

QCoro::Task<HttpResponse> WalletServiceBase::send(QByteArray method, QString path, std::optional<OrderedJson> body,
                                                  RequestOptions options) const
{
    const UncertainReading uncertain;
    const bool readStep = OperationSpec::isReadStep(method, path, body);
    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    bool open = false;
    bool undecoded = false;
    try {
        response = co_await sendClassified(http_, std::move(method), std::move(path), std::move(body),
                                           std::move(options), uncertain);
    } catch (const TransportFailure &transport) {
        failure = handleError(transport);
        // A write whose failure leaves it open is not a refusal, whether or
        // not it moves money; a read step that failed changed nothing.
        const std::optional<int> status = transport.statusCode();
        if (readStep) {
            failure = readStepFailure(transport);
        } else {
            open = WriteOutcome::leavesUnsettled(transport);
            // A 2xx answer that came and could not be decoded: its outcome
            // says so, apart from one that confirms nothing ({}).
            undecoded = !transport.walletCause() && transport.kind() == TransportFailure::Kind::BadResponse && status
                && *status >= 200 && *status < 300;
        }
    }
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

QCoro::Task<OrderedJson> WalletServiceBase::sendForObject(QByteArray method, QString path,
                                                          std::optional<OrderedJson> body, RequestOptions options) const
{
    const bool money = OperationSpec::uncertainAfterSending(method, path, body);
    const HttpResponse response = co_await send(std::move(method), std::move(path), std::move(body), std::move(options));
    if (money && !response.data.isObject())
        throwUncertain();
    co_return objectOf(response);
}

QCoro::Task<HttpResponse> WalletServiceBase::sendPost(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    co_return co_await send(QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> WalletServiceBase::sendPut(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    co_return co_await send(QByteArrayLiteral("PUT"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<HttpResponse> WalletServiceBase::sendDelete(QString path, RequestOptions options) const
{
    co_return co_await send(QByteArrayLiteral("DELETE"), std::move(path), std::nullopt, std::move(options));
}

QCoro::Task<HttpResponse> WalletServiceBase::sendPostForActor(QString path, QString actorId, std::optional<OrderedJson> body) const
{
    co_return co_await send(QByteArrayLiteral("POST"), std::move(path), std::move(body),
                            actorOptions(std::optional<QString>(std::move(actorId))));
}

OrderedJson WalletServiceBase::objectOf(const HttpResponse &response)
{
    if (!response.data.isObject())
        throw WalletDataFormatError(QStringLiteral("La réponse du serveur n’est pas un objet JSON."));
    return response.data;
}

OrderedJson WalletServiceBase::strictObjectOf(const HttpResponse &response, const QString &message)
{
    if (!response.data.isObject())
        throw WalletException(message);
    return response.data;
}

QCoro::Task<OrderedJson> WalletServiceBase::getObject(QString path, OrderedJson query, RequestOptions options) const
{
    co_return objectOf(co_await sendGet(std::move(path), std::move(query), std::move(options)));
}

QCoro::Task<OrderedJson> WalletServiceBase::postObject(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    co_return co_await sendForObject(QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<OrderedJson> WalletServiceBase::postMoneyObject(QString path, OrderedJson body) const
{
    co_return co_await sendForObject(QByteArrayLiteral("POST"), std::move(path), std::move(body), RequestOptions());
}

QCoro::Task<OrderedJson> WalletServiceBase::postMoneyObject(QString path, OrderedJson body,
                                                            RequestOptions options) const
{
    co_return co_await sendForObject(QByteArrayLiteral("POST"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<OrderedJson> WalletServiceBase::putObject(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    co_return co_await sendForObject(QByteArrayLiteral("PUT"), std::move(path), std::move(body), std::move(options));
}

QCoro::Task<OrderedJson> WalletServiceBase::deleteObject(QString path, RequestOptions options) const
{
    co_return co_await sendForObject(QByteArrayLiteral("DELETE"), std::move(path), std::nullopt, std::move(options));
}

QCoro::Task<OrderedJson> WalletServiceBase::postForActorObject(QString path, QString actorId, std::optional<OrderedJson> body) const
{
    co_return co_await sendForObject(QByteArrayLiteral("POST"), std::move(path), std::move(body),
                                     actorOptions(std::optional<QString>(std::move(actorId))));
}
