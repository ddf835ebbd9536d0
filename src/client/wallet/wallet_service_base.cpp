#include "wallet_service_base.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/outcomes/operation_outcome_description.h"
#include "client/wallet/financial_intent_operations.h"

#include <QUrl>

WalletDataFormatError::WalletDataFormatError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

WalletServiceBase::WalletServiceBase(HttpClient &http, bool compactDashboard)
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

    if (response->statusCode == 401)
        return WalletException(QStringLiteral("Session expirée. Veuillez vous reconnecter."), 401);
    return WalletException(message, response->statusCode, code, kycData);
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

QCoro::Task<HttpResponse> WalletServiceBase::sendPost(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    try {
        co_return co_await http_.post(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &failure) {
        throw handleError(failure);
    }
}

QCoro::Task<HttpResponse> WalletServiceBase::sendPut(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    try {
        co_return co_await http_.put(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &failure) {
        throw handleError(failure);
    }
}

QCoro::Task<HttpResponse> WalletServiceBase::sendDelete(QString path, RequestOptions options) const
{
    try {
        co_return co_await http_.deleteRequest(std::move(path), std::move(options));
    } catch (const TransportFailure &failure) {
        throw handleError(failure);
    }
}

QCoro::Task<HttpResponse> WalletServiceBase::sendPostForActor(QString path, QString actorId, std::optional<OrderedJson> body) const
{
    try {
        co_return co_await http_.postForActor(std::move(path), std::move(actorId), std::move(body));
    } catch (const TransportFailure &failure) {
        throw handleError(failure);
    }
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
    co_return objectOf(co_await sendPost(std::move(path), std::move(body), std::move(options)));
}

QCoro::Task<OrderedJson> WalletServiceBase::postMoneyObject(QString path, OrderedJson body) const
{
    RequestOptions options;
    co_return co_await postMoneyObject(std::move(path), std::move(body), std::move(options));
}

bool WalletServiceBase::leavesMoneyUncertain(const TransportFailure &failure)
{
    if (failure.walletCause())
        return false; // refused by the client itself, or its session renewal
    const std::optional<int> status = failure.statusCode();
    const bool serverError = status && *status >= 500;
    const bool unreadableSuccess = status && *status >= 200 && *status < 300;
    const bool noAnswer = !failure.response() && failure.requestSent();
    return noAnswer || serverError || unreadableSuccess;
}

QCoro::Task<OrderedJson> WalletServiceBase::postMoneyObject(QString path, OrderedJson body,
                                                            RequestOptions options) const
{
    std::optional<HttpResponse> response;
    std::optional<WalletException> failure;
    bool uncertain = false;
    try {
        response = co_await http_.post(std::move(path), std::move(body), std::move(options));
    } catch (const TransportFailure &transport) {
        failure = handleError(transport);
        uncertain = leavesMoneyUncertain(transport);
    }
    if (failure) {
        if (uncertain)
            throw FinancialIntentUncertainException(WalletException(operationUncertainText()));
        throw *failure;
    }
    if (!response->data.isObject())
        throw FinancialIntentUncertainException(WalletException(operationUncertainText()));
    co_return response->data;
}

QCoro::Task<OrderedJson> WalletServiceBase::putObject(QString path, std::optional<OrderedJson> body, RequestOptions options) const
{
    co_return objectOf(co_await sendPut(std::move(path), std::move(body), std::move(options)));
}

QCoro::Task<OrderedJson> WalletServiceBase::deleteObject(QString path, RequestOptions options) const
{
    co_return objectOf(co_await sendDelete(std::move(path), std::move(options)));
}

QCoro::Task<OrderedJson> WalletServiceBase::postForActorObject(QString path, QString actorId, std::optional<OrderedJson> body) const
{
    co_return objectOf(co_await sendPostForActor(std::move(path), std::move(actorId), std::move(body)));
}
