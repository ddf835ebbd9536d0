/*
 * Holds the rules the wallet operations share: turning a transport failure into a WalletException,
 * writing request members, and insisting on the shape of an answer. A failure goes through
 * handleError, which picks the message, status and code; readStepFailure runs it first and then
 * replaces some results for requests that change nothing. These helpers are static and work on
 * their arguments alone, while the client and the dashboard flag are the object's only data.
 */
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

#include <QUrl>

// The last parameter has no name because its value is not used: having to supply a ClientPart is
// what limits who can build this base. `http` is held by reference.
WalletServiceBase::WalletServiceBase(HttpClient &http, bool compactDashboard, ClientPart)
    : http_(http)
    , compactDashboard_(compactDashboard)
{
}

WalletServiceBase::~WalletServiceBase() = default;

namespace {

// These texts end up in the message of handleError's default case, so changing one changes that
// message. Cancelled gives "cancel", not its enumerator's name.
QString kindName(TransportFailure::Kind kind)
{
    // Without a default label the compiler can warn when a new Kind is left out; the return after
    // the switch covers such a value.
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

// Carried by the three no-answer cases with their own text, so a caller can tell them from the
// default case, which sets no code.
const QString networkUnavailable = QStringLiteral("network_unavailable");

} // namespace

// The order of the checks matters. An unreadable answer has a response too, so it must be caught
// before the body is read, or it would be reported as the service's own refusal.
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

    // Without a response there is no status, so the kind alone chooses the words. A SendTimeout,
    // for instance, takes the default case and its message ends in "(sendTimeout).".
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

    // Stays when the body is not an object, or when `error` is missing, null or not a text.
    // `error_code` and `kyc_data` are read on their own, so either can be set without the others.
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

    // A 401 drops the body's message, code and KYC data for the fixed session text. A 403 with
    // {"error": "Refusé"} keeps "Refusé" and 403.
    WalletException mapped = response->statusCode == 401
        ? WalletException(QStringLiteral("Session expirée. Veuillez vous reconnecter."), 401)
        : WalletException(message, response->statusCode, code, kycData);
    // Marks exceptions built from a received answer, the 401 included; the earlier returns do not
    // touch the mark.
    mapped.setStatedByService(true);
    return mapped;
}

WalletException WalletServiceBase::readStepFailure(const TransportFailure &failure)
{
    // Mapped first, so that an exception found as the cause goes back unchanged before any status
    // is looked at.
    const WalletException mapped = handleError(failure);
    if (failure.walletCause())
        return mapped;
    const std::optional<int> status = failure.statusCode();
    // A failure with a 2xx status means the answer came but could not be used, so it must not fall
    // into the "try again" case below.
    if (status && *status >= 200 && *status < 300) {
        // The answer check's own words (an account number that is not a
        // text), else the transport's ("Réponse du service illisible.").
        if (dynamic_cast<const JsonFormatError *>(failure.cause().get()))
            return mapped;
        return WalletException(failure.message(), status, WriteOutcome::unreadableAnswerCode());
    }
    // The missing status is tested first because the other two tests dereference it. A 503 or a
    // 408 becomes service_unavailable, while a 404 keeps what handleError made of it.
    if (!status || *status >= 500 || *status == 408)
        return WalletException(WalletReader::unavailableText(), status, QStringLiteral("service_unavailable"));
    return mapped;
}

void WalletServiceBase::validateOptionalPin(const std::optional<QString> &pin)
{
    // An empty PIN may pass because putOptional leaves an empty text out of the body. The 400
    // below is set here, not received from the service.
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
    // `rest` starts without a slash and is appended unencoded: "users" gives "/v1/root/users". An
    // id inside it has to go through segment() first.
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
    // A JSON null counts as absent, so this overload cannot write an explicit null.
    if (value && !value->isNull())
        map.set(key, *value);
}

void WalletServiceBase::putOptional(OrderedJson &map, const QString &key, const std::optional<bool> &value)
{
    // Presence alone is tested, so a given false is still written.
    if (value)
        map.set(key, OrderedJson(*value));
}

void WalletServiceBase::putOptional(OrderedJson &map, const QString &key, const std::optional<qint64> &value)
{
    // A given 0 is written too.
    if (value)
        map.set(key, OrderedJson::integer(*value));
}

void WalletServiceBase::putKeyMember(OrderedJson &body, const std::optional<QString> &key)
{
    // An empty key counts as no key, so the member becomes null and not an empty text.
    body.set(QStringLiteral("idempotency_key"), key && !key->isEmpty() ? OrderedJson(*key) : OrderedJson());
}

RequestOptions WalletServiceBase::actorOptions(const std::optional<QString> &actorId)
{
    RequestOptions options;
    // A given but empty id is copied as well, unlike an empty text in putOptional.
    if (actorId)
        options.extras.expectedActorId = *actorId;
    return options;
}

bool WalletServiceBase::leavesMoneyUncertain(const TransportFailure &failure)
{
    return WriteOutcome::leavesUnsettled(failure);
}

void WalletServiceBase::throwIfRefused(const QByteArray &method, const QString &path,
                                       const std::optional<OrderedJson> &body, const HttpResponse &response)
{
    // A read step's answer is its caller's to read.
    if (OperationSpec::isReadStep(method, path, body))
        return;
    // Any reading other than a refusal returns quietly, even one that does not show the write as
    // applied; the caller has to judge that itself.
    const WriteOutcome read = WriteOutcome::ofResponse(method, path, body, response);
    if (read.isRefused())
        read.throwUnlessApplied();
}

OrderedJson WalletServiceBase::objectOf(const HttpResponse &response)
{
    // The exception type differs on purpose of use: WalletDataFormatError here, a WalletException
    // with the caller's words in strictObjectOf.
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
