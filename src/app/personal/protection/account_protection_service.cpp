/*
 * Builds the account-protection requests and turns each answer into a result or an exception. JSON
 * reads go through getJson to request, which refuses a reply whose success is false. Writes go
 * through WriteDoor::send, by way of postJson or directly for the multipart form, and
 * appliedObject sorts their outcome into a JSON object or a throw. The identity image is fetched
 * as raw bytes, with its own checks on type and size.
 */
#include "personal/protection/account_protection_service.h"

#include "foundation/auth/answered_object.h"

#include "client/core/http_client.h"
#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"
#include "client/wallet/write_door.h"

#include <QCryptographicHash>
#include <QMimeDatabase>
#include <QUrl>

namespace {

const QString kIncomplete = QStringLiteral("La réponse du serveur est incomplète.");
const QString kUnconfirmed = QStringLiteral("Cette action n’a pas pu être confirmée. Réessayez.");
const QString kNoConnection = QStringLiteral("Connexion impossible. Réessayez.");
const QString kNoImage = QStringLiteral("Image de la pièce indisponible.");

// A reply value written as text: strings as they are, numbers as their
// literal, booleans as true/false.
QString asText(const OrderedJson &value)
{
    switch (value.type()) {
    case OrderedJson::Type::String:
        return value.toString();
    case OrderedJson::Type::Number:
        return value.numberText();
    case OrderedJson::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case OrderedJson::Type::Null:
        return QString();
    default:
        // Arrays and objects end up here and are shown as their JSON text.
        return QString::fromUtf8(value.serialize());
    }
}

// A key holding JSON null counts as absent. For a reply with a null error and the message "X",
// messageOf therefore passes over error and returns "X".
bool present(const OrderedJson &map, QStringView key)
{
    const OrderedJson *value = map.find(key);
    return value && !value->isNull();
}

// The French text of a reply map: its `error`, else its `message`, else the
// unconfirmed-action text.
QString messageOf(const OrderedJson &map)
{
    if (present(map, u"error"))
        return asText(map.value(u"error"));
    if (present(map, u"message"))
        return asText(map.value(u"message"));
    return kUnconfirmed;
}

// Builds the exception for a refused read; request hands it to answeredObject. With no response
// there is no status to report. A body that is not a JSON object gives the same connection text
// but keeps the status code, so callers can still tell the two apart.
WalletException refusalOf(const std::optional<HttpResponse> &response)
{
    if (!response)
        return WalletException(kNoConnection);
    const OrderedJson &body = response->data;
    if (!body.isObject())
        return WalletException(kNoConnection, response->statusCode);
    std::optional<QString> code;
    // The code stays unset when the reply has none, which differs from an empty code.
    if (present(body, u"error_code"))
        code = asText(body.value(u"error_code"));
    return WalletException(messageOf(body), response->statusCode, code);
}

// Throws with no status code, since no reply exists yet. The error code lets a caller recognise
// this case without comparing the French text.
void requireNewPin(const QString &pin)
{
    if (!isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Le nouveau PIN doit contenir exactement quatre chiffres."), std::nullopt,
                              QStringLiteral("RECOVERY_PIN_INVALID"));
}

OrderedJson text(const QString &value)
{
    return OrderedJson(value);
}

// The object of an applied write (its `data` when it has one); what the
// write did otherwise is thrown as the screens read it: the service's
// refusal, or a result to check that is never a failure.
QJsonObject appliedObject(const WriteOutcome &outcome)
{
    // The unconfirmed case has its own exception type, so a caller can tell a write that may have
    // been applied from one that was refused.
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(outcome.text(), outcome.statusCode(), outcome.errorCode()));
    if (outcome.isRefused()) {
        // Refused by the client before sending (another session): nothing
        // left, and the page says it as it always did.
        const bool stated = outcome.settled();
        WalletException refusal(stated ? outcome.text() : kNoConnection,
                                stated ? outcome.statusCode() : std::nullopt, outcome.errorCode());
        // Lets whoever catches the exception tell the service's own refusal from one made in the
        // client, which carries the connection text and no status.
        refusal.setStatedByService(outcome.settled());
        throw refusal;
    }
    // A held write is reported by its text alone, with neither status nor error code.
    if (outcome.isHeld())
        throw WalletException(outcome.text());
    const OrderedJson &body = outcome.answer();
    // An envelope is opened when data is an object. If data is a list, a plain value or missing,
    // the whole body is returned, success included, so callers then find their keys at the top
    // level.
    const OrderedJson *data = body.find(u"data");
    if (data && data->isObject())
        return data->toQJson().toObject();
    return body.toQJson().toObject();
}

} // namespace

AccountProtectionService::AccountProtectionService()
    : AccountProtectionService(HttpClient::instance())
{
}

// The client is kept by reference and must outlive this service and the calls still running on it.
AccountProtectionService::AccountProtectionService(HttpClient &client)
    : client_(client)
{
}

QCoro::Task<QJsonObject> AccountProtectionService::request(QCoro::Task<HttpResponse> sent)
{
    QCoro::Task<OrderedJson> reading = answeredObject(std::move(sent), kIncomplete, refusalOf);
    const OrderedJson body = co_await std::move(reading);
    const OrderedJson *success = body.find(u"success");
    // Only a Boolean false refuses the reply. A missing success, or one of another type such as
    // the text "false", goes on as an accepted answer.
    if (success && success->isBool() && !success->toBool())
        throw WalletException(messageOf(body));
    const OrderedJson *data = body.find(u"data");
    if (data && data->isObject())
        co_return data->toQJson().toObject();
    co_return body.toQJson().toObject();
}

// The common path of the JSON writes. actorId names the user on whose behalf the write goes out;
// the recovery calls made without a session pass nullopt. Parameters are taken by value, as the
// coroutine's frame must own them across the wait.
QCoro::Task<QJsonObject> AccountProtectionService::postJson(QString path, OrderedJson body,
                                                            std::optional<QString> actorId)
{
    WriteRequest write;
    write.path = std::move(path);
    write.body = std::move(body);
    write.actorId = std::move(actorId);
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(write));
    const WriteOutcome outcome = co_await std::move(writing);
    co_return appliedObject(outcome);
}

QCoro::Task<QJsonObject> AccountProtectionService::getJson(QString path, OrderedJson query)
{
    const RequestOptions options;
    QCoro::Task<HttpResponse> sent = client_.get(path, query, options);
    co_return co_await request(std::move(sent));
}

QCoro::Task<QJsonObject> AccountProtectionService::status()
{
    co_return co_await getJson(QStringLiteral("/v1/account-security/status"), OrderedJson());
}

QCoro::Task<void> AccountProtectionService::freezeSelf(QString password, QString pin, QString reason, QString actorId)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("password"), text(password)},
        {QStringLiteral("pin"), text(pin)},
        {QStringLiteral("reason"), text(reason)},
    });
    // The returned object is dropped, but awaiting the call still matters: a refusal or an
    // unconfirmed write reaches the caller as an exception from here.
    co_await postJson(QStringLiteral("/v1/account-security/freeze"), std::move(body), std::move(actorId));
}

QCoro::Task<QJsonObject> AccountProtectionService::generateCodes(QString password, QString pin, QString actorId)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("password"), text(password)},
        {QStringLiteral("pin"), text(pin)},
    });
    co_return co_await postJson(QStringLiteral("/v1/account-security/recovery-codes"), std::move(body),
                                std::move(actorId));
}

QCoro::Task<void> AccountProtectionService::report(QString email, QString recoveryCode, QString reason)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("email"), text(email)},
        {QStringLiteral("recovery_code"), text(recoveryCode)},
        {QStringLiteral("reason"), text(reason)},
    });
    co_await postJson(QStringLiteral("/auth/emergency-freeze"), std::move(body), std::nullopt);
}

QCoro::Task<void> AccountProtectionService::recover(QString token, QString newPassword, QString newPin)
{
    // Checked before the body is built, so a malformed PIN costs no request and the token is not
    // sent. Being inside a coroutine, the exception reaches the caller when it awaits the task,
    // not at the call itself.
    requireNewPin(newPin);
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("token"), text(token)},
        {QStringLiteral("new_password"), text(newPassword)},
        {QStringLiteral("new_pin"), text(newPin)},
    });
    co_await postJson(QStringLiteral("/auth/recover-account"), std::move(body), std::nullopt);
}

QCoro::Task<QJsonObject> AccountProtectionService::recoverPin(QString token, QString newPin)
{
    requireNewPin(newPin);
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("token"), text(token)},
        {QStringLiteral("new_pin"), text(newPin)},
    });
    co_return co_await postJson(QStringLiteral("/auth/recover-pin"), std::move(body), std::nullopt);
}

QCoro::Task<void> AccountProtectionService::requestPinRecovery(QString email, QString fileName, QByteArray image,
                                                               QString password)
{
    MultipartForm form;
    MultipartPart emailPart;
    emailPart.name = QStringLiteral("email");
    emailPart.data = email.toUtf8();
    form.parts.append(emailPart);
    MultipartPart passwordPart;
    passwordPart.name = QStringLiteral("password");
    passwordPart.data = password.toUtf8();
    form.parts.append(passwordPart);
    MultipartPart scan;
    scan.name = QStringLiteral("identity_scan");
    scan.data = std::move(image);
    scan.fileName = fileName;
    // The type follows from the extension in fileName and not from the bytes: scan.png is declared
    // as image/png whatever it holds.
    scan.contentType = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toLatin1();
    // Appended as a copy, because scan.data is hashed for the intent further down, after the form
    // itself has been moved into the options.
    form.parts.append(scan);
    RequestOptions options;
    options.multipart = std::move(form);
    WriteRequest write;
    write.path = QStringLiteral("/auth/request-pin-recovery");
    write.options = std::move(options);
    // The form is what is asked: the same person and image go again under
    // the key of a request left unconfirmed; the password is left out.
    write.intent = write.path + u'\n' + email + u'\n' + fileName + u'\n'
        + QString::fromLatin1(QCryptographicHash::hash(scan.data, QCryptographicHash::Sha256).toHex());
    QCoro::Task<WriteOutcome> writing = WriteDoor::send(client_, std::move(write));
    const WriteOutcome outcome = co_await std::move(writing);
    // The password went out in the form: leave no copy in this frame.
    passwordPart.data.fill('\0');
    // Called for what it throws; the object it returns is not needed.
    appliedObject(outcome);
}

QCoro::Task<QJsonObject> AccountProtectionService::cases(std::optional<QString> userId)
{
    // A null and an empty userId both leave the filter out, so the request never carries an empty
    // user_id.
    OrderedJson query = OrderedJson::object();
    if (userId && !userId->isEmpty())
        query.set(QStringLiteral("user_id"), text(*userId));
    co_return co_await getJson(QStringLiteral("/v1/account-security/cases"), std::move(query));
}

QCoro::Task<QJsonObject> AccountProtectionService::pinRecoveryCases()
{
    // Uses the same endpoint as cases; the recovery_mode filter is what narrows the list to PIN
    // requests.
    OrderedJson query = OrderedJson::object();
    query.set(QStringLiteral("recovery_mode"), text(QStringLiteral("pin_only")));
    co_return co_await getJson(QStringLiteral("/v1/account-security/cases"), std::move(query));
}

QCoro::Task<void> AccountProtectionService::freezeUser(QString userId, QString reason, QString pin, QString actorId)
{
    // The operators' bodies name the PIN transaction_pin, whereas freezeSelf and generateCodes
    // send it as pin. The two keys must not be swapped when a body is copied from one group to the
    // other.
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("user_id"), text(userId)},
        {QStringLiteral("reason"), text(reason)},
        {QStringLiteral("transaction_pin"), text(pin)},
    });
    co_await postJson(QStringLiteral("/v1/account-security/cases/freeze"), std::move(body), std::move(actorId));
}

// The parameters do not follow the order of the body, and six of the seven are plain QString, so a
// swapped pair still compiles. Check calls against this list: evidence, actor, method, PIN,
// reason, request, user.
QCoro::Task<QJsonObject> AccountProtectionService::startPinRecovery(QString evidenceReference, QString actorId,
                                                                    QString method, QString pin, QString reason,
                                                                    std::optional<QString> requestId, QString userId)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("user_id"), text(userId)},
        {QStringLiteral("reason"), text(reason)},
        {QStringLiteral("method"), text(method)},
        {QStringLiteral("evidence_reference"), text(evidenceReference)},
        {QStringLiteral("transaction_pin"), text(pin)},
    });
    // A request id brings documents_match = true with it, so passing an id states that the two
    // images were compared and agree. The cases screen sets one only for an action that goes
    // through its document review first. Without an id neither key is sent.
    if (requestId) {
        body.set(QStringLiteral("request_id"), text(*requestId));
        body.set(QStringLiteral("documents_match"), OrderedJson(true));
    }
    co_return co_await postJson(QStringLiteral("/v1/account-security/cases/pin-recovery"), std::move(body),
                                std::move(actorId));
}

QCoro::Task<QJsonObject> AccountProtectionService::verify(QString caseId, QString method, QString evidenceReference,
                                                          QString pin, QString actorId)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("method"), text(method)},
        {QStringLiteral("evidence_reference"), text(evidenceReference)},
        {QStringLiteral("transaction_pin"), text(pin)},
    });
    // The id is encoded as one path segment, so a slash inside it cannot add a level to the path.
    co_return co_await postJson(QStringLiteral("/v1/account-security/cases/%1/verify").arg(encodedPathSegment(caseId)),
                                std::move(body), std::move(actorId));
}

QCoro::Task<void> AccountProtectionService::release(QString caseId, QString note, QString pin, QString actorId)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("note"), text(note)},
        {QStringLiteral("transaction_pin"), text(pin)},
    });
    co_await postJson(QStringLiteral("/v1/account-security/cases/%1/release").arg(encodedPathSegment(caseId)),
                      std::move(body), std::move(actorId));
}

QCoro::Task<QByteArray> AccountProtectionService::pinRecoveryDocument(QString actorId, QString caseId, bool submitted)
{
    RequestOptions options;
    // Binds the fetch to the operator who asked for it, as actorId does for the writes.
    options.extras.expectedActorId = std::move(actorId);
    options.responseType = ResponseType::Bytes;
    options.followRedirects = false;
    // A longer answer ends the exchange while it arrives.
    options.maxResponseBytes = maxDocumentBytes;
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, an encoded id containing "%2F" would have its "%2" taken for the second
    // marker.
    const QString path = QStringLiteral("/v1/account-security/cases/%1/documents/%2")
                             .arg(encodedPathSegment(caseId),
                                  submitted ? QStringLiteral("submitted") : QStringLiteral("enrollment"));
    const OrderedJson query;
    HttpResponse response;
    bool tooLarge = false;
    try {
        QCoro::Task<HttpResponse> sent = client_.get(path, query, options);
        response = co_await std::move(sent);
    } catch (const TransportFailure &failure) {
        // A BadResponse without a response is read as the size limit having been passed and
        // becomes the plain image text. Other transport failures go on unchanged, so callers still
        // see their kind.
        if (failure.kind() != TransportFailure::Kind::BadResponse || failure.response())
            throw;
        tooLarge = true;
    }
    if (tooLarge)
        throw WalletException(kNoImage);
    // Content-Type headers are counted because exactly one is accepted: with none the type is
    // unknown, and with two they could contradict each other.
    int typeCount = 0;
    QByteArray contentType;
    for (const auto &header : response.headers) {
        if (header.first.compare("content-type", Qt::CaseInsensitive) == 0) {
            ++typeCount;
            contentType = header.second;
        }
    }
    // The media type exactly as sent, parameters cut off.
    const QByteArray mediaType = contentType.left(contentType.indexOf(';') < 0 ? contentType.size()
                                                                               : contentType.indexOf(';'));
    // The comparison is exact: "image/png; x=1" passes once its parameter is cut off, while
    // "Image/PNG" or "image/png ;" is refused.
    const bool image = mediaType == "image/jpeg" || mediaType == "image/png";
    // A body of exactly 10485760 bytes is still accepted; one byte more, or an empty body, is
    // refused.
    if (typeCount != 1 || !image || response.rawBody.isEmpty() || response.rawBody.size() > maxDocumentBytes)
        throw WalletException(kNoImage);
    co_return response.rawBody;
}
