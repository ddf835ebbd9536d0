/*
 * Sends company funding requests, the decisions on them and their evidence files, and returns a
 * JSON map or raw bytes. The posts go through the local send, which hands them to WalletSendPath;
 * companyDashboard and evidence read with client_->get. The JSON operations end in
 * ZORVANE_FUNDING_SEND, which awaits the call, lets failureOf choose the exception and has
 * answerObject check the body. evidence has an ending of its own, because its result is bytes. The
 * service keeps a pointer to the HttpClient, which must outlive it.
 */
#include "client/services/financial_funding_service.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_send_path.h"
#include "client/wallet/wallet_service_base.h"

#include <QUrl>

#include <exception>

namespace {

// One path segment, encoded as a URI component; an empty or dot-only id is
// refused before sending.

// The extra expected_actor_id, only when an id is given.
RequestOptions actor(const std::optional<QString> &expectedActorId)
{
    RequestOptions options;
    // Absent and empty differ here: an empty id that is present is still set. createCompanyRequest
    // passes a plain QString, which converts to a filled optional, so its id is set in every case.
    if (expectedActorId)
        options.extras.expectedActorId = *expectedActorId;
    return options;
}

// Gives the bare text of a value, without quotes for a string. A null would come out as JSON, the
// word "null", which is why the callers rule it out first.
QString asText(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::String:
        return value.toString();
    case OrderedJson::Type::Number:
        return value.numberText();
    case OrderedJson::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString::fromUtf8(value.serialize());
    }
}

// A member worth showing: present, not null and not an empty text.
const OrderedJson *textMember(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.find(key);
    // Blank counts as missing, so {"error":"  ","message":"Refus"} shows "Refus". The pointer
    // returned leads into `object` and is valid only as long as that is.
    if (!value || value->isNull() || (value->isString() && value->toString().trimmed().isEmpty()))
        return nullptr;
    return value;
}

// Works on its own copy, so the caller's fields stay without the new member. Anything but a map is
// replaced by an empty one first.
OrderedJson withMember(OrderedJson object, const QString &key, OrderedJson value)
{
    if (!object.isObject())
        object = OrderedJson::object();
    object.set(key, std::move(value));
    return object;
}

OrderedJson rejectBody(const QString &pin, const QString &reason)
{
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("pin"), OrderedJson(pin));
    body.set(QStringLiteral("reason"), OrderedJson(reason));
    return body;
}

// Builds two parts: "purpose" as UTF-8 text, then "file" with the bytes and their name. No content
// type is set here.
MultipartForm evidenceForm(const QByteArray &bytes, const QString &fileName, const QString &purpose)
{
    MultipartForm form;
    MultipartPart field;
    field.name = QStringLiteral("purpose");
    field.data = purpose.toUtf8();
    MultipartPart file;
    file.name = QStringLiteral("file");
    file.data = bytes;
    file.fileName = fileName;
    form.parts.append(field);
    form.parts.append(file);
    return form;
}

} // namespace

FinancialFundingService::FinancialFundingService(HttpClient &client)
    : client_(&client)
{
}

QString FinancialFundingService::unavailableText()
{
    return QStringLiteral("Opération indisponible.");
}

QString FinancialFundingService::connectionText()
{
    return QStringLiteral("Connexion impossible. Réessayez.");
}

QString FinancialFundingService::newIdempotencyKey()
{
    // The leading :: is needed: without it the name would find this member and the call would
    // recurse without end.
    return ::newIdempotencyKey();
}

// Looks for the best text in order: the WalletException carried by the failure, "error",
// "message", then a fixed text. A 422 with {"error":"","message":"Refus","error_code":12} gives
// "Refus", status 422 and code "12".
WalletException FinancialFundingService::mapFailure(const TransportFailure &failure)
{
    if (const WalletException *cause = failure.walletCause())
        return *cause;
    const std::optional<HttpResponse> &response = failure.response();
    OrderedJson body;
    if (response) {
        body = response->data;
        // A raw-byte request leaves its error answer undecoded.
        if (!body.isObject() && !response->rawBody.trimmed().isEmpty()) {
            // Needed by evidence, which asks for bytes and so finds the error in rawBody. The
            // decoded value is taken only when it is a map; otherwise the connection text below
            // applies.
            if (auto decoded = OrderedJson::parse(response->rawBody); decoded && decoded->isObject())
                body = std::move(*decoded);
        }
    }
    if (!body.isObject())
        return WalletException(connectionText(), failure.statusCode());
    // From here the service did answer with a map, so the fallback says the operation is
    // unavailable rather than the connection.
    QString message = unavailableText();
    if (const OrderedJson *error = textMember(body, u"error"))
        message = asText(*error);
    else if (const OrderedJson *text = textMember(body, u"message"))
        message = asText(*text);
    std::optional<QString> code;
    if (const OrderedJson *errorCode = body.find(u"error_code"); errorCode && !errorCode->isNull())
        code = asText(*errorCode);
    return WalletException(message, failure.statusCode(), code);
}

// A success answer whose body could not be read is a data-format failure;
// anything else goes through mapFailure.
static std::exception_ptr failureOf(const TransportFailure &failure)
{
    // A status of 200 with an unreadable body becomes a JsonFormatError, since the connection text
    // would be wrong for a request that was answered. A 500, a failure without status or one
    // carrying a WalletException goes to mapFailure. The exception is returned, not thrown, and
    // the macro rethrows it after its catch block.
    const std::optional<int> status = failure.statusCode();
    if (!failure.walletCause() && status && *status >= 200 && *status < 300)
        return std::make_exception_ptr(JsonFormatError(QStringLiteral("Réponse de financement invalide.")));
    return std::make_exception_ptr(FinancialFundingService::mapFailure(failure));
}

namespace {

// A post through the client's one send path: the operation table decides
// whether it moves money (the creation of a request does), and such a post
// reads a failure after sending as uncertain, with the connection text the
// forms read as an open outcome and the status of the answer. (Kept here,
// where no file of the app can name it.)
QCoro::Task<HttpResponse> send(HttpClient &client, QString path, std::optional<OrderedJson> body,
                               RequestOptions options)
{
    // Goes by the status alone: for an uncertain post the error text in the body is not used.
    const WalletServiceBase::UncertainReading unknown = [](const TransportFailure &failure) {
        return WalletException(FinancialFundingService::connectionText(), failure.statusCode());
    };
    co_return co_await WalletSendPath::sendClassified(client, QByteArrayLiteral("POST"), std::move(path),
                                                      std::move(body), std::move(options), unknown);
}

} // namespace

// Checks the shape only. "success" is not looked at, and the whole map, envelope included, goes to
// the caller.
OrderedJson FinancialFundingService::answerObject(const HttpResponse &response)
{
    if (!response.data.isObject())
        throw JsonFormatError(QStringLiteral("Réponse de financement invalide."));
    return response.data;
}

// Runs one request: the answer object, or the mapped failure.
#define ZORVANE_FUNDING_SEND(call)                                                                           \
    std::optional<HttpResponse> response__;                                                              \
    std::exception_ptr error__;                                                                          \
    try {                                                                                                \
        response__ = co_await (call);                                                                    \
    } catch (const TransportFailure &failure__) {                                                        \
        error__ = failureOf(failure__);                                                                  \
    }                                                                                                    \
    if (error__)                                                                                         \
        std::rethrow_exception(error__);                                                                 \
    co_return answerObject(*response__);

QCoro::Task<OrderedJson> FinancialFundingService::companyDashboard() const
{
    const QString path = QStringLiteral("/v1/company-funding");
    // The macro declares its own variables and ends in co_return with a semicolon, so it is used
    // once per function, as the last statement, with no semicolon after it.
    ZORVANE_FUNDING_SEND(client_->get(path))
}

QCoro::Task<OrderedJson> FinancialFundingService::createCompanyRequest(OrderedJson body, QString expectedActorId) const
{
    RequestOptions options = actor(expectedActorId);
    // The route reads the key in the body and in the header: the caller's
    // key, or (a null member) the one the door keeps for the request's
    // intent, goes in both.
    if (const OrderedJson *key = body.isObject() ? body.find(u"idempotency_key") : nullptr) {
        // A null key becomes an empty header value; asText alone would send the word "null". A
        // body without the member gets no header here.
        const QString text = key->isNull() ? QString() : asText(*key);
        options.headers.append({QByteArrayLiteral("Idempotency-Key"), text.toUtf8()});
    }
    const QString path = QStringLiteral("/v1/company-funding");
    ZORVANE_FUNDING_SEND(send(*client_, path, body, options))
}

QCoro::Task<OrderedJson> FinancialFundingService::completeCompanyBankDetails(
    QString requestId, OrderedJson fields, std::optional<QString> expectedActorId) const
{
    // Built before the macro's try block, so whatever uriComponentSegment throws for a bad id
    // reaches the caller unmapped, and nothing has been sent by then.
    const QString path = QStringLiteral("/v1/company-funding/") + uriComponentSegment(requestId) + QStringLiteral("/bank-details");
    const RequestOptions options = actor(expectedActorId);
    // Fields that are not a map are sent as an empty map, so the route still receives a JSON
    // object.
    const OrderedJson body = fields.isObject() ? fields : OrderedJson::object();
    ZORVANE_FUNDING_SEND(send(*client_, path, body, options))
}

QCoro::Task<OrderedJson> FinancialFundingService::approveCompanyRequest(
    QString requestId, OrderedJson fields, std::optional<QString> expectedActorId, QString pin) const
{
    const QString path = QStringLiteral("/v1/company-funding/") + uriComponentSegment(requestId) + QStringLiteral("/approve");
    const RequestOptions options = actor(expectedActorId);
    // The PIN is added to a copy of the fields; when these are not a map, the body holds the PIN
    // alone.
    const OrderedJson body = withMember(fields, QStringLiteral("pin"), OrderedJson(pin));
    ZORVANE_FUNDING_SEND(send(*client_, path, body, options))
}

// Takes no free fields, unlike the approval: the body is exactly the PIN and the reason. Request
// "r1" goes to "/v1/company-funding/r1/reject".
QCoro::Task<OrderedJson> FinancialFundingService::rejectCompanyRequest(
    QString requestId, std::optional<QString> expectedActorId, QString pin, QString reason) const
{
    const QString path = QStringLiteral("/v1/company-funding/") + uriComponentSegment(requestId) + QStringLiteral("/reject");
    const RequestOptions options = actor(expectedActorId);
    const OrderedJson body = rejectBody(pin, reason);
    ZORVANE_FUNDING_SEND(send(*client_, path, body, options))
}

QCoro::Task<OrderedJson> FinancialFundingService::uploadEvidence(
    QByteArray bytes, QString fileName, QString purpose, std::optional<QString> expectedActorId) const
{
    RequestOptions options = actor(expectedActorId);
    // The form carries the whole payload, which is why send gets std::nullopt as its JSON body
    // below.
    options.multipart = evidenceForm(bytes, fileName, purpose);
    const QString path = QStringLiteral("/v1/funding-evidence");
    ZORVANE_FUNDING_SEND(send(*client_, path, std::nullopt, options))
}

QCoro::Task<QByteArray> FinancialFundingService::evidence(QString evidenceId) const
{
    RequestOptions options;
    // Asks for the file undecoded. The result is then in rawBody, and an error answer is undecoded
    // as well, which mapFailure allows for.
    options.responseType = ResponseType::Bytes;
    const QString path = QStringLiteral("/v1/funding-evidence/") + uriComponentSegment(evidenceId);
    const OrderedJson noQuery;
    std::optional<HttpResponse> response;
    std::optional<WalletException> error;
    try {
        response = co_await client_->get(path, noQuery, options);
    } catch (const TransportFailure &failure) {
        // Uses mapFailure directly, without the JSON format case of failureOf, as no JSON is
        // expected here. The error is kept and thrown after the handler.
        error = mapFailure(failure);
    }
    if (error)
        throw *error;
    // An empty file is a valid result: it returns an empty array, not an exception.
    co_return response->rawBody;
}
