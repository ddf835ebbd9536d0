#pragma once

#include "client/core/http_types.h"
#include "client/json/ordered_json.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class AuthService;
class HttpClient;

// The client behind the account settings screens: account and notification
// preferences, the security status and the second factor, the signed-in
// sessions and their revocation. Stateless: every answer becomes a decoded
// map or a WalletException whose French message the screens show as is.
class AccountSettingsService
{
public:
    // Over the app's HTTP client, or the given one.
    AccountSettingsService();
    explicit AccountSettingsService(HttpClient &client);
    ~AccountSettingsService();

    // The `profile` map of the profile answer.
    QCoro::Task<QJsonObject> preferences();
    QCoro::Task<void> savePreferences(QString preferredCurrency, QString notificationLanguage);
    QCoro::Task<QJsonObject> notificationPreferences();
    // Sends the changed categories of the in-app channel.
    QCoro::Task<QJsonObject> saveNotificationPreferences(QJsonObject inApp);
    QCoro::Task<QJsonObject> securityStatus();
    QCoro::Task<QJsonObject> sendTwoFactorCode();
    QCoro::Task<void> enableTwoFactor(QString currentPassword, std::optional<QString> expectedActorId);
    QCoro::Task<void> disableTwoFactor(QString code, QString currentPassword, std::optional<QString> expectedActorId);
    QCoro::Task<QJsonObject> sessions();
    // The `jti` claim of the stored access token (marks the current session
    // in the list; the signature is not checked here).
    QCoro::Task<std::optional<QString>> currentSessionJti();
    QCoro::Task<void> revokeSession(QString tokenId);

    // The `jti` claim of a token, none when it is not a readable token.
    static std::optional<QString> jtiOf(const QString &token);

private:
    // Awaits one read: its answer must be a map whose `success` is not false.
    QCoro::Task<QJsonObject> request(QCoro::Task<HttpResponse> sent);
    // Sends one write through the write door: the answer of an applied write,
    // else the exception its outcome ends in. `intent`: what
    // is asked, when the body carries a code that must not be kept.
    QCoro::Task<QJsonObject> write(QByteArray method, QString path, std::optional<OrderedJson> body,
                                   std::optional<QString> expectedActorId, QString intent = QString());

    HttpClient &client_;
    std::unique_ptr<AuthService> authService_;
};

// A flag sent by the service: true only for true, 1, "1" and "true".
bool settingEnabled(const QJsonValue &value);
bool settingEnabled(const QVariant &value);
