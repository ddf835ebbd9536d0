/*
 * Builds the account requests, sends them through the HTTP client and turns the answers into JSON
 * objects, plain values or exceptions. Helpers at the top check an answer's shape; most methods
 * send through one macro that maps transport failures and error statuses to WalletException, then
 * apply the check that suits their endpoint. Login and registration also save the session in the
 * client before they return. Login catches failures by itself, because one of them is a two-factor
 * challenge and not an error.
 */
#include "client/auth/auth_service.h"

#include "client/core/http_client.h"
#include "client/core/http_client_private.h"
#include "client/core/http_types.h"
#include "client/core/identifiers.h"
#include "client/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <QLocale>
#include <QUrl>

#include <vector>

namespace {

// Stands in when a two-factor answer brings no message, in login and in registration.
const QString kTwoFactorMessage = QStringLiteral("Un code de vérification est requis pour cette connexion.");
// For answers that prove neither a created account nor a refusal, so the user is not told of
// either.
const QString kRegistrationUnconfirmed =
    QStringLiteral("Zorvane n’a pas pu confirmer le résultat de l’inscription.");

OrderedJson text(const QString &value)
{
    return OrderedJson(value);
}

// Empty for an array, a bare text or null. The QJson copy is for looking up fields; code that
// hands values on unchanged takes them from the OrderedJson itself.
std::optional<QJsonObject> objectOf(const OrderedJson &data)
{
    if (!data.isObject())
        return std::nullopt;
    return data.toQJson().toObject();
}

// Checks the shape only: an object with `success` false passes, and judging it is left to the
// caller. Any other shape throws JsonFormatError.
QJsonObject requireObject(const HttpResponse &response)
{
    if (std::optional<QJsonObject> object = objectOf(response.data))
        return *object;
    throw JsonFormatError(QStringLiteral("Réponse inattendue du serveur"));
}

// The service's `error` when it is a text that is not blank, else `fallback`.
QString responseError(const std::optional<QJsonObject> &body, const QString &fallback)
{
    if (body) {
        const QJsonValue error = body->value(QLatin1String("error"));
        if (error.isString() && !error.toString().trimmed().isEmpty())
            return error.toString();
    }
    return fallback;
}

// The answer must be an object with `success` true, and (unless pending
// answers are allowed) not a 202.
QJsonObject requireSuccess(const HttpResponse &response, const QString &fallback, bool allowPending = false)
{
    const std::optional<QJsonObject> body = objectOf(response.data);
    // The comparison is strict: the text "true", the number 1 or a missing field does not count as
    // success. A 202 means accepted but not done, hence the separate test.
    const bool succeeded = body && body->value(QLatin1String("success")) == QJsonValue(true)
        && (allowPending || response.statusCode != 202);
    if (!succeeded)
        throw WalletException(responseError(body, fallback));
    return *body;
}

bool isTrue(const QJsonObject &object, QLatin1String key)
{
    // A missing key reads as undefined, which differs from true, so no contains() test is needed.
    return object.value(key) == QJsonValue(true);
}

// Lets an optional flag be left out but not be of another type, such as the text "false", which
// would otherwise pass for "not set".
bool isAbsentNullOrBool(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    return value.isUndefined() || value.isNull() || value.isBool();
}

std::optional<QString> refreshTokenOf(const QJsonObject &answer)
{
    const QJsonValue refresh = answer.value(QLatin1String("refresh_token"));
    // The refresh token is optional: one of another type counts as absent and does not spoil the
    // session.
    if (!refresh.isString())
        return std::nullopt;
    return refresh.toString();
}

bool isSuccessStatus(int status)
{
    return status >= 200 && status < 300;
}

// An answer that came back with an error status instead of a failure.
WalletException answerError(const HttpResponse &response)
{
    const std::optional<QJsonObject> body = objectOf(response.data);
    std::optional<QString> code;
    if (body) {
        const QJsonValue value = body->value(QLatin1String("error_code"));
        // Codes may come as text, number or boolean and all become text, so 1001 gives "1001". A
        // null, a list or an object leaves the exception without a code.
        if (value.isString())
            code = value.toString();
        else if (value.isDouble())
            code = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
        else if (value.isBool())
            code = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return WalletException(responseError(body, QStringLiteral("Une erreur est survenue")), response.statusCode,
                           code);
}

QString multipartText(const QJsonValue &value)
{
    // Gives a JSON value as the plain text of a form part or message. Texts lose their quotes,
    // 12.50 becomes "12.5" without an exponent, lists and objects become compact JSON, and null or
    // undefined gives an empty text.
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QString();
    }
}

} // namespace

// Status and code are fixed, so callers recognise a pending approval the same way even when the
// service answered 200. The request object is empty when the service sent none.
ProfileApprovalPendingException::ProfileApprovalPendingException(QString message,
                                                                 std::optional<QJsonObject> profileRequest)
    : WalletException(std::move(message), 202, QStringLiteral("root_change_pending"))
    , profileRequest_(std::move(profileRequest))
{
}

AuthService::AuthService(HttpClient &client)
    : client_(client)
{
}

// The order of the tests matters: the most precise cause wins, and the service's own error text is
// used only when the answer could be read.
WalletException AuthService::mapFailure(const TransportFailure &failure)
{
    // The client already raised a WalletException inside the transport; its message is passed on
    // and not hidden behind a connection error.
    if (const WalletException *cause = failure.walletCause())
        return *cause;
    // Without a response nothing is known of the service, so there is no status to give.
    if (!failure.response())
        return WalletException(QStringLiteral("Erreur de connexion au serveur"));
    // The client's own check refused the answer (an account number that is
    // not a JSON string): what the service said cannot be read, and is
    // said as such, never as the generic error.
    if (dynamic_cast<const JsonFormatError *>(failure.cause().get()))
        return WalletException(ZorvaneAccountNumber::unreadableAnswerText(), failure.response()->statusCode);
    return answerError(*failure.response());
}

// Every request goes through here: failures and error answers become the
// mapped WalletException.
#define ZORVANE_AUTH_SEND(result, call)                                                                      \
    HttpResponse result;                                                                                     \
    try {                                                                                                    \
        result = co_await (call);                                                                            \
    } catch (const TransportFailure &failure__) {                                                            \
        throw mapFailure(failure__);                                                                         \
    }                                                                                                        \
    if (!isSuccessStatus(result.statusCode))                                                                 \
        throw answerError(result);

// Ends in one of three ways: a challenge object with `success` false and `tfa_required` true, the
// service's answer once the session is saved, or an exception. The caller must therefore look at
// `tfa_required` before treating the result as a login. The texts are taken by value, so they live
// in the coroutine while it is suspended.
QCoro::Task<OrderedJson> AuthService::login(QString email, QString password, std::optional<QString> code)
{
    OrderedJson body = OrderedJson::object({
        {QStringLiteral("email"), text(email)},
        {QStringLiteral("password"), text(password)},
        {QStringLiteral("session_refresh"), OrderedJson(true)},
    });
    // A blank code is left out, so the request is the same as a first attempt; spaces around a
    // typed code are dropped.
    if (code && !code->trimmed().isEmpty())
        body.set(QStringLiteral("tfa_code"), text(code->trimmed()));

    HttpResponse response;
    // Filled in the handler below and returned after it; when it stays empty, the normal reading
    // of the response goes on.
    std::optional<OrderedJson> deliveryChallenge;
    try {
        response = co_await HttpClientPrivate::of(client_).post(QStringLiteral("/auth/login"), body);
    } catch (const TransportFailure &failure) {
        // The code could not be delivered: still a challenge for the caller.
        const std::optional<QJsonObject> failed =
            failure.walletCause() || !failure.response() ? std::nullopt : objectOf(failure.response()->data);
        // Both marks are needed. A failure with a wallet cause or without a response left `failed`
        // empty and goes to mapFailure().
        if (failed && isTrue(*failed, QLatin1String("tfa_required"))
            && failed->value(QLatin1String("error_code")).toString() == QLatin1String("tfa_delivery_unavailable")) {
            // In this order, the values as the service gave them.
            const OrderedJson &data = failure.response()->data;
            // Shaped like the ordinary challenge further down, except that the message is the
            // service's `error` and no expiry is given, as no code was delivered.
            deliveryChallenge = OrderedJson::object({
                {QStringLiteral("success"), OrderedJson(false)},
                {QStringLiteral("tfa_required"), OrderedJson(true)},
                {QStringLiteral("message"), data.value(u"error")},
                {QStringLiteral("channel"), data.value(u"channel")},
            });
        } else {
            throw mapFailure(failure);
        }
    }
    if (deliveryChallenge)
        co_return *deliveryChallenge;
    if (!isSuccessStatus(response.statusCode))
        throw answerError(response);

    const QJsonObject answer = requireObject(response);
    const QJsonValue token = answer.value(QLatin1String("token"));
    const QJsonValue userId = answer.value(QLatin1String("user_id"));
    // A null token counts as none, so an answer with `tfa_required` and `"token": null` is still a
    // challenge.
    const bool hasToken = answer.contains(QLatin1String("token")) && !token.isNull();

    // With a token present the flag is ignored and the answer is read as a finished login.
    if (isTrue(answer, QLatin1String("tfa_required")) && !hasToken) {
        const QJsonValue message = answer.value(QLatin1String("message"));
        const QString messageText =
            message.isUndefined() || message.isNull() ? kTwoFactorMessage : multipartText(message);
        // In this order; channel and expiry as the service gave them.
        OrderedJson challenge = OrderedJson::object({
            {QStringLiteral("success"), OrderedJson(false)},
            {QStringLiteral("tfa_required"), OrderedJson(true)},
            {QStringLiteral("message"), OrderedJson(messageText)},
            {QStringLiteral("channel"), response.data.value(u"channel")},
            {QStringLiteral("expires_in_seconds"), response.data.value(u"expires_in_seconds")},
        });
        co_return challenge;
    }

    // Both the token and the user id must be there; one alone falls through to the invalid answer
    // error at the end.
    if (hasToken && answer.contains(QLatin1String("user_id")) && !userId.isNull()) {
        // Present but of the wrong type: refused before anything is saved.
        if (!token.isString() || !userId.isString())
            throw JsonFormatError(QStringLiteral("Réponse de connexion invalide du serveur"));
        // Named first: a `?:` in the co_await statement would be destroyed twice.
        const std::optional<QString> refreshToken = refreshTokenOf(answer);
        // Awaited before the return, so a caller that gets the answer can send signed-in requests
        // at once.
        co_await client_.saveToken(token.toString(), userId.toString(), refreshToken);
        const QJsonValue trust = answer.value(QLatin1String("mfa_trust_token"));
        const QJsonValue trustExpiry = answer.value(QLatin1String("mfa_trust_expires_at"));
        // The trust token is of use only with its expiry; if either is missing or not a text,
        // neither is saved and the login still succeeds.
        if (trust.isString() && trustExpiry.isString())
            co_await client_.saveMfaTrust(trust.toString(), trustExpiry.toString());
        // The original data, not the QJson copy, so field order and number texts are kept.
        co_return response.data;
    }
    throw WalletException(QStringLiteral("Réponse de connexion invalide du serveur"));
}

// Reads the answer strictly, in a fixed order: refusal, waiting for email verification, two-factor
// demand, then a full session. Whatever fits none of these ends as unconfirmed, since the request
// did reach the service and the account may exist.
QCoro::Task<QJsonObject> AuthService::registerAccount(QString email, QString password, QString phone)
{
    // The phone is optional: an empty one is not sent.
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("email"), text(email));
    body.set(QStringLiteral("password"), text(password));
    if (!phone.isEmpty())
        body.set(QStringLiteral("phone"), text(phone));
    body.set(QStringLiteral("session_refresh"), OrderedJson(true));
    // The macro declares `response` in this scope and throws on a failure or a status outside 200
    // to 299, so the code after it sees only successful statuses.
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/register"), body))

    const std::optional<QJsonObject> maybe = objectOf(response.data);
    if (!maybe)
        throw WalletException(kRegistrationUnconfirmed);
    const QJsonObject &answer = *maybe;
    // A `success` of another type makes the whole answer doubtful; an absent or null one is let
    // through and judged by the later steps.
    if (!isAbsentNullOrBool(answer, QLatin1String("success")))
        throw WalletException(kRegistrationUnconfirmed);
    // A refusal sent with a successful status: the service's text is used when it has one.
    if (answer.value(QLatin1String("success")) == QJsonValue(false))
        throw WalletException(responseError(answer, QStringLiteral("La demande d’inscription a été refusée.")),
                              response.statusCode);
    if (!isAbsentNullOrBool(answer, QLatin1String("email_verification_required")))
        throw WalletException(kRegistrationUnconfirmed);

    const QJsonValue verification = answer.value(QLatin1String("email_verification_required"));
    // A 202 alone is enough to enter this branch, so such an answer can never be taken for an open
    // session.
    if (verification == QJsonValue(true) || response.statusCode == 202) {
        // Tests the keys, not their values: even a null token contradicts an account that still
        // waits for verification.
        const bool hasSession = answer.contains(QLatin1String("token")) || answer.contains(QLatin1String("user_id"));
        // A 202 with `success` true and no flag is pending; the same answer with the flag at false
        // contradicts itself and is unconfirmed.
        if (isTrue(answer, QLatin1String("success")) && !hasSession && verification != QJsonValue(false)) {
            QJsonObject pending = answer;
            // Callers can rely on this flag alone, also when only the 202 status said so.
            pending.insert(QStringLiteral("email_verification_required"), true);
            co_return pending;
        }
        throw WalletException(kRegistrationUnconfirmed);
    }

    const QJsonValue token = answer.value(QLatin1String("token"));
    // Unlike login, which returns a challenge, registration reports the demand as an exception
    // carrying its message.
    if (isTrue(answer, QLatin1String("tfa_required")) && (token.isUndefined() || token.isNull())) {
        const QJsonValue message = answer.value(QLatin1String("message"));
        throw WalletException(message.isUndefined() || message.isNull() ? kTwoFactorMessage : multipartText(message));
    }

    const QJsonValue userId = answer.value(QLatin1String("user_id"));
    const QJsonValue userType = answer.value(QLatin1String("user_type"));
    // Stricter than login: blank texts are refused too, and a `user_type` of a wrong type rejects
    // the answer before the session is saved.
    if (token.isString() && !token.toString().trimmed().isEmpty() && userId.isString()
        && !userId.toString().trimmed().isEmpty()
        && (userType.isUndefined() || userType.isNull() || userType.isString())) {
        // Named first: a `?:` in the co_await statement would be destroyed twice.
        const std::optional<QString> refreshToken = refreshTokenOf(answer);
        co_await client_.saveToken(token.toString(), userId.toString(), refreshToken);
        co_return answer;
    }
    throw WalletException(kRegistrationUnconfirmed);
}

QCoro::Task<QJsonObject> AuthService::getProfile()
{
    ZORVANE_AUTH_SEND(response, client_.get(QStringLiteral("/auth/profile")))
    co_return requireObject(response);
}

// Sends plain JSON without files and a multipart form with them. An answer that waits for a second
// approval becomes a ProfileApprovalPendingException, so a normal return means the profile was
// saved.
QCoro::Task<QJsonObject> AuthService::updateProfile(ProfileUpdate update)
{
    RequestOptions options;
    // Travels beside the request in its options and never among the profile fields.
    options.extras.expectedActorId = update.expectedActorId;

    // Fields in order: the phone, then the profile entries (a profile
    // `phone` takes the phone's place).
    OrderedJson fields = OrderedJson::object();
    if (update.phone)
        fields.set(QStringLiteral("phone"), OrderedJson(*update.phone));
    // A profile that is not an object is skipped without an error.
    if (update.profile && update.profile->isObject()) {
        for (const auto &[name, value] : update.profile->members())
            fields.set(name, value);
    }

    std::optional<OrderedJson> body;
    if (update.files.isEmpty()) {
        // Null fields are sent as null here, whereas the form below leaves them out.
        body = fields;
    } else {
        // One photo among the files, under either name, is enough to add the marker part below.
        const bool photo = std::any_of(update.files.cbegin(), update.files.cend(), [](const ProfileUploadFile &f) {
            return f.fieldName == QLatin1String("profile_photo") || f.fieldName == QLatin1String("profile_photo_path");
        });
        MultipartForm form;
        for (const auto &[name, value] : fields.members()) {
            // A form part can only hold text, and a null would turn into an empty one.
            if (value.isNull())
                continue;
            // Numbers as their exact text, never through a real number.
            const QString part = value.isNumber() ? value.numberText() : multipartText(value.toQJson());
            form.parts.append(MultipartPart{name, part.toUtf8(), std::nullopt, {}});
        }
        if (photo)
            form.parts.append(MultipartPart{QStringLiteral("profile_photo_expected"), "1", std::nullopt, {}});
        // Files come after all the fields, in the order the caller gave them.
        for (const ProfileUploadFile &file : std::as_const(update.files))
            form.parts.append(MultipartPart{file.fieldName, file.bytes, file.fileName, {}});
        // `body` stays empty in this case: the fields have already been written into the form.
        options.multipart = std::move(form);
    }

    ZORVANE_AUTH_SEND(response,
                      HttpClientPrivate::of(client_).post(QStringLiteral("/auth/update-profile"), body, options))

    const std::optional<QJsonObject> answer = objectOf(response.data);
    // Must come before requireSuccess(), which would turn a 202 into a general "not confirmed"
    // error and lose the request's details.
    if (answer && answer->value(QLatin1String("success")) != QJsonValue(false)
        && isTrue(*answer, QLatin1String("requires_second_approval"))) {
        const QJsonValue message = answer->value(QLatin1String("message"));
        const QJsonValue request = answer->value(QLatin1String("kyc_profile_request"));
        throw ProfileApprovalPendingException(
            message.isUndefined() || message.isNull()
                ? QStringLiteral("Demande transmise. Vos informations restent inchangées jusqu’à la validation par un "
                                 "autre root actif.")
                : multipartText(message),
            request.isObject() ? std::optional<QJsonObject>(request.toObject()) : std::nullopt);
    }
    co_return requireSuccess(response, QStringLiteral("Zorvane n’a pas confirmé l’enregistrement du profil."));
}

QCoro::Task<QJsonObject> AuthService::sessions()
{
    ZORVANE_AUTH_SEND(response, client_.get(QStringLiteral("/auth/sessions")))
    co_return requireObject(response);
}

// Returns the answer as it stands; the caller has to read `success` in it, as requireObject() does
// not.
QCoro::Task<QJsonObject> AuthService::revokeSession(QString tokenId)
{
    const OrderedJson body = OrderedJson::object({{QStringLiteral("token_id"), text(tokenId)}});
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/sessions/revoke"), body))
    co_return requireObject(response);
}

QCoro::Task<QJsonObject> AuthService::get2FAStatus()
{
    ZORVANE_AUTH_SEND(response, client_.get(QStringLiteral("/auth/2fa/status")))
    co_return requireObject(response);
}

// Only ever asks to turn two-factor on: `enabled` is fixed at true, whatever the present state.
QCoro::Task<QJsonObject> AuthService::toggle2FA(QString currentPassword, std::optional<QString> expectedActorId)
{
    const OrderedJson body = OrderedJson::object({
        {QStringLiteral("enabled"), OrderedJson(true)},
        {QStringLiteral("current_password"), text(currentPassword)},
    });
    RequestOptions options;
    options.extras.expectedActorId = expectedActorId;
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/2fa/toggle"), body, options))
    co_return requireObject(response);
}

QCoro::Task<bool> AuthService::hasTransactionPin()
{
    ZORVANE_AUTH_SEND(response, client_.get(QStringLiteral("/auth/pin/status")))
    const std::optional<QJsonObject> answer = objectOf(response.data);
    // An answer without a boolean `has_pin` is an error, not a "no": otherwise a user who has a
    // PIN could be asked to create one.
    if (!answer || !answer->value(QLatin1String("has_pin")).isBool())
        throw WalletException(QStringLiteral("Statut du PIN indisponible. Réessayez."));
    co_return answer->value(QLatin1String("has_pin")).toBool();
}

QCoro::Task<void> AuthService::verifyPin(QString pin)
{
    // A malformed PIN never leaves the program. The exception bears a status and a code like a
    // service error, so callers handle both in one place.
    if (!isValidTransactionPin(pin))
        throw WalletException(QStringLiteral("Saisissez votre PIN à 4 chiffres."), 400,
                              QStringLiteral("transaction_pin_invalid"));
    const OrderedJson body = OrderedJson::object({{QStringLiteral("pin"), text(pin)}});
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/pin/verify"), body))
    requireSuccess(response, QStringLiteral("Zorvane n’a pas confirmé la vérification du PIN."));
}

// Without `currentPin` the field is left out, as for a first PIN; when given, it must have the
// same valid form as the new one.
QCoro::Task<void> AuthService::setPin(QString newPin, std::optional<QString> currentPin)
{
    if (!isValidTransactionPin(newPin) || (currentPin && !isValidTransactionPin(*currentPin)))
        throw WalletException(QStringLiteral("Saisissez un PIN à 4 chiffres."), 400,
                              QStringLiteral("transaction_pin_invalid"));
    OrderedJson body = OrderedJson::object({{QStringLiteral("pin"), text(newPin)}});
    if (currentPin)
        body.set(QStringLiteral("current_pin"), text(*currentPin));
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/pin/set"), body))
    requireSuccess(response, QStringLiteral("Zorvane n’a pas confirmé l’enregistrement du PIN."));
    // Reached only once the service has confirmed the new PIN, so a failed change leaves the local
    // one alone.
    co_await client_.clearLocalPin();
}

// The new password comes before the current one. Both are plain texts, so the compiler does not
// notice swapped arguments.
QCoro::Task<void> AuthService::changePassword(std::optional<QString> expectedActorId, QString newPassword,
                                              QString currentPassword)
{
    const OrderedJson body = OrderedJson::object({
        {QStringLiteral("old_password"), text(currentPassword)},
        {QStringLiteral("new_password"), text(newPassword)},
    });
    RequestOptions options;
    options.extras.expectedActorId = expectedActorId;
    ZORVANE_AUTH_SEND(response,
                      HttpClientPrivate::of(client_).post(QStringLiteral("/auth/change-password"), body, options))
    requireSuccess(response, QStringLiteral("Zorvane n’a pas confirmé le changement du mot de passe."));
}

// Here too the order is easy to swap: the new password first, then the token.
QCoro::Task<QJsonObject> AuthService::resetPassword(QString newPassword, QString token)
{
    const OrderedJson body = OrderedJson::object({
        {QStringLiteral("token"), text(token)},
        {QStringLiteral("new_password"), text(newPassword)},
    });
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/reset-password"), body))
    co_return requireSuccess(response, QStringLiteral("Réinitialisation impossible."));
}

// The final `true` accepts a 202, since the service may take the request now and act on it later;
// `success` must still be true.
QCoro::Task<QJsonObject> AuthService::forgotPassword(QString email)
{
    const OrderedJson body = OrderedJson::object({{QStringLiteral("email"), text(email)}});
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/forgot-password"), body))
    co_return requireSuccess(response, QStringLiteral("Demande de récupération impossible."), true);
}

// As with forgotPassword(), a 202 is a valid outcome; only the lack of `success` true is reported.
QCoro::Task<void> AuthService::resendEmailVerification(QString email, QString password)
{
    const OrderedJson body = OrderedJson::object({
        {QStringLiteral("email"), text(email)},
        {QStringLiteral("password"), text(password)},
    });
    ZORVANE_AUTH_SEND(response, HttpClientPrivate::of(client_).post(QStringLiteral("/auth/resend-verification"), body))
    requireSuccess(response, QStringLiteral("La demande de renvoi a échoué."), true);
}

QCoro::Task<std::optional<QString>> AuthService::getUserId()
{
    co_return co_await client_.getUserId();
}

QCoro::Task<bool> AuthService::isAuthenticated()
{
    co_return co_await client_.isAuthenticated();
}

// Makes a full address from a stored path. Complete http and https addresses come back as they
// are, apart from outer spaces; an empty path gives the base address with a slash.
QString AuthService::publicFileUrl(const QString &path) const
{
    const QString trimmed = path.trimmed();
    if (trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://")))
        return trimmed;

    QString base = client_.baseUrl();
    // Trailing slashes go, as `relative` always starts with one and the join would double it.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString relative = trimmed.startsWith(QLatin1Char('/')) ? trimmed : QLatin1Char('/') + trimmed;

    QString basePath = QUrl(base).path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    // Avoids repeating the base's path: with a base path of /api, "/api/files/a.png" becomes
    // "/files/a.png" before it is joined. The added slash limits this to whole segments, so
    // "/apiary/a.png" stays untouched.
    if (!basePath.isEmpty() && relative.startsWith(basePath + QLatin1Char('/')))
        relative = relative.mid(basePath.size());
    return base + relative;
}
