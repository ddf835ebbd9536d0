/*
 * Sends the account settings requests and turns their answers into decoded JSON objects or
 * exceptions. Notification preferences are read through request(), which refuses an answer whose
 * success is false, while the writes built here go through write() and the write door. Other calls
 * are delegated to AuthService; for enabling the second factor and revoking a session, the
 * returned object is read back as a write outcome, so that an unconfirmed result gets its own
 * message.
 */
#include "account_settings_service.h"

#include "foundation/auth/answered_object.h"

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/write_door.h"

#include <QJsonDocument>

namespace {

const QString kIncomplete = QStringLiteral("Réponse du serveur incomplète. Réessayez.");
const QString kImpossible = QStringLiteral("Action impossible. Réessayez.");
const QString kNoConnection = QStringLiteral("Connexion impossible. Réessayez.");

// The refusal of an answer that came back as a failure.
WalletException refusalOf(const std::optional<HttpResponse> &response)
{
    // Without a response there is no status to report; a response whose body is not an object
    // gives the same message but keeps its status code.
    if (!response)
        return WalletException(kNoConnection);
    const int status = response->statusCode;
    if (!response->data.isObject())
        return WalletException(kNoConnection, status);
    const QJsonObject body = response->data.toQJson().toObject();
    const QJsonValue error = body.value(QLatin1String("error"));
    // The server's own text wins when it is a non-empty string: a 403 with {"error": "Refusé"}
    // gives "Refusé" and 403, while a 403 with {"error": 5} gives the generic message and 403.
    return WalletException(error.isString() && !error.toString().isEmpty() ? error.toString() : kImpossible, status);
}

// A write of the account services' client, its answer as the outcome
// reading takes it.
QCoro::Task<OrderedJson> ordered(QCoro::Task<QJsonObject> write)
{
    const QJsonObject answer = co_await std::move(write);
    co_return OrderedJson::fromQJson(answer);
}

} // namespace

AccountSettingsService::AccountSettingsService()
    : AccountSettingsService(HttpClient::instance())
{
}

// The client is kept by reference, here and for the AuthService built on it, so it must outlive
// this object.
AccountSettingsService::AccountSettingsService(HttpClient &client)
    : client_(client)
    , authService_(std::make_unique<AuthService>(client))
{
}

// Defined here, where AuthService is a complete type, because the header only forward-declares it
// and the unique_ptr must be able to delete it.
AccountSettingsService::~AccountSettingsService() = default;

QCoro::Task<QJsonObject> AccountSettingsService::request(QCoro::Task<HttpResponse> sent)
{
    QCoro::Task<OrderedJson> reading = answeredObject(std::move(sent), kIncomplete, refusalOf);
    const OrderedJson body = co_await std::move(reading);
    const QJsonObject answer = body.toQJson().toObject();
    // Only the boolean false counts as a refusal. An answer with no success key, or with success
    // set to 0, is returned to the caller as it is.
    if (answer.value(QLatin1String("success")) == QJsonValue(false)) {
        const QJsonValue error = answer.value(QLatin1String("error"));
        const QJsonValue message = answer.value(QLatin1String("message"));
        // The error text is preferred to the message text, and an empty string counts as absent,
        // so the exception always carries something to show.
        if (error.isString() && !error.toString().isEmpty())
            throw WalletException(error.toString());
        if (message.isString() && !message.toString().isEmpty())
            throw WalletException(message.toString());
        throw WalletException(kImpossible);
    }
    co_return answer;
}

QCoro::Task<QJsonObject> AccountSettingsService::write(QByteArray method, QString path, std::optional<OrderedJson> body,
                                                       std::optional<QString> expectedActorId, QString intent)
{
    // The fields are moved out of the by-value parameters. An intent left at its default stays
    // empty in the request.
    WriteRequest request;
    request.intent = std::move(intent);
    request.method = std::move(method);
    request.path = std::move(path);
    request.body = std::move(body);
    request.actorId = std::move(expectedActorId);
    QCoro::Task<WriteOutcome> sending = WriteDoor::send(client_, std::move(request));
    const WriteOutcome outcome = co_await std::move(sending);
    // appliedOrThrow() ends the coroutine with an exception unless the write was applied. An
    // applied answer that is not a JSON object comes back as an empty one.
    co_return outcome.appliedOrThrow().toQJson().toObject();
}

QCoro::Task<QJsonObject> AccountSettingsService::preferences()
{
    const QJsonObject answer = co_await authService_->getProfile();
    const QJsonValue profile = answer.value(QLatin1String("profile"));
    // A missing or non-object profile is an error here; toObject() alone would turn it into an
    // empty map that looks like unset preferences.
    if (!profile.isObject())
        throw WalletException(QStringLiteral("Les préférences reçues sont incomplètes."));
    co_return profile.toObject();
}

QCoro::Task<void> AccountSettingsService::savePreferences(QString preferredCurrency, QString notificationLanguage)
{
    // Both preferences are sent on each save, so the caller has to pass the current value of the
    // one it did not change.
    ProfileUpdate update;
    update.profile = OrderedJson::object({
        {QStringLiteral("preferred_currency"), OrderedJson(preferredCurrency)},
        {QStringLiteral("notification_language"), OrderedJson(notificationLanguage)},
    });
    co_await authService_->updateProfile(std::move(update));
}

QCoro::Task<QJsonObject> AccountSettingsService::notificationPreferences()
{
    // The path, query and options are locals of the coroutine, so they stay alive while the
    // request is suspended.
    const QString path = QStringLiteral("/v1/notifications/preferences");
    const OrderedJson query = OrderedJson::object();
    const RequestOptions options;
    QCoro::Task<HttpResponse> sent = client_.get(path, query, options);
    co_return co_await request(std::move(sent));
}

QCoro::Task<QJsonObject> AccountSettingsService::saveNotificationPreferences(QJsonObject inApp)
{
    // The categories are nested two levels deep: {"a": true} is sent as {"preferences": {"in_app":
    // {"a": true}}}.
    QJsonObject preferences;
    preferences.insert(QStringLiteral("in_app"), inApp);
    QJsonObject body;
    body.insert(QStringLiteral("preferences"), preferences);
    const QString path = QStringLiteral("/v1/notifications/preferences");
    const std::optional<OrderedJson> data = OrderedJson::fromQJson(body);
    QCoro::Task<QJsonObject> writing = write(QByteArrayLiteral("PUT"), path, data, std::nullopt);
    co_return co_await std::move(writing);
}

QCoro::Task<QJsonObject> AccountSettingsService::securityStatus()
{
    QJsonObject answer;
    bool readable = true;
    try {
        answer = co_await authService_->get2FAStatus();
    } catch (const WalletException &) {
        // A WalletException already has a message for the screen and passes unchanged; any other
        // failure is treated as an unreadable answer below.
        throw;
    } catch (...) {
        readable = false;
    }
    // Both flags must be present. Without this check a missing tfa_enabled would read as false
    // through settingEnabled() and show the second factor as off when its state is unknown.
    if (!readable || answer.value(QLatin1String("success")) == QJsonValue(false)
        || !answer.contains(QLatin1String("tfa_enabled")) || !answer.contains(QLatin1String("tfa_enforced")))
        throw WalletException(QStringLiteral("Le statut de sécurité n’a pas pu être vérifié. Réessayez."));
    co_return answer;
}

QCoro::Task<QJsonObject> AccountSettingsService::sendTwoFactorCode()
{
    const QString path = QStringLiteral("/auth/2fa/send-code");
    const std::optional<OrderedJson> data =
        OrderedJson::object({{QStringLiteral("channel"), OrderedJson(QStringLiteral("email"))}});
    QCoro::Task<QJsonObject> writing = write(QByteArrayLiteral("POST"), path, data, std::nullopt);
    co_return co_await std::move(writing);
}

QCoro::Task<void> AccountSettingsService::enableTwoFactor(QString currentPassword,
                                                          std::optional<QString> expectedActorId)
{
    // AuthService returns a plain object, so ordered() converts it and WriteOutcome::of()
    // classifies the result, which write() gets directly from the write door.
    QCoro::Task<WriteOutcome> reading =
        WriteOutcome::of(ordered(authService_->toggle2FA(std::move(currentPassword), std::move(expectedActorId))));
    const WriteOutcome outcome = co_await std::move(reading);
    // Tested before appliedOrThrow(), so that an unconfirmed activation carries this specific
    // message and its own exception type.
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(WalletException(QStringLiteral("L’activation n’a pas été confirmée. Réessayez.")));
    // Called for its exception only; the applied answer is dropped.
    outcome.appliedOrThrow();
}

QCoro::Task<void> AccountSettingsService::disableTwoFactor(QString code, QString currentPassword,
                                                           std::optional<QString> expectedActorId)
{
    // Used twice below: as the request path and in the intent, which reads "POST
    // /auth/2fa/disable" and so holds neither the password nor the code.
    const QString path = QStringLiteral("/auth/2fa/disable");
    const std::optional<OrderedJson> data = OrderedJson::object({
        {QStringLiteral("current_password"), OrderedJson(currentPassword)},
        {QStringLiteral("current_tfa_code"), OrderedJson(code)},
    });
    // The codes typed are no part of what is asked.
    QCoro::Task<QJsonObject> writing =
        write(QByteArrayLiteral("POST"), path, data, std::move(expectedActorId), QStringLiteral("POST ") + path);
    co_await std::move(writing);
}

QCoro::Task<QJsonObject> AccountSettingsService::sessions()
{
    co_return co_await authService_->sessions();
}

QCoro::Task<std::optional<QString>> AccountSettingsService::currentSessionJti()
{
    co_return co_await client_.currentSessionId();
}

std::optional<QString> AccountSettingsService::jtiOf(const QString &token)
{
    return HttpClient::tokenId(token);
}

QCoro::Task<void> AccountSettingsService::revokeSession(QString tokenId)
{
    // Follows the same steps as enableTwoFactor(): classify the answer, replace the message of an
    // unconfirmed result, then let appliedOrThrow() raise the remaining failures.
    QCoro::Task<WriteOutcome> reading = WriteOutcome::of(ordered(authService_->revokeSession(std::move(tokenId))));
    const WriteOutcome outcome = co_await std::move(reading);
    if (outcome.isNotConfirmed())
        throw WriteNotConfirmedException(
            WalletException(QStringLiteral("La fermeture de la session n’a pas été confirmée. Réessayez.")));
    outcome.appliedOrThrow();
}

// Anything unrecognised is false, including null, a missing key, the number 2 and the string
// "TRUE", since the text comparison is case-sensitive.
bool settingEnabled(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1.0;
    if (value.isString())
        return value.toString() == QLatin1String("1") || value.toString() == QLatin1String("true");
    return false;
}

bool settingEnabled(const QVariant &value)
{
    // The conversion turns an integer variant 1 into a JSON number, which the number branch
    // accepts, and an invalid variant into null, which gives false.
    return settingEnabled(QJsonValue::fromVariant(value));
}
