#pragma once

#include "client/core/wallet_exception.h"
#include "client/json/ordered_json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class HttpClient;
class TransportFailure;

// A file sent with a profile update, under the form field `fieldName`
// (profile_photo, identity_document_front, identity_document_back,
// passport_scan, ...).
struct ProfileUploadFile {
    QString fieldName;
    QString fileName;
    QByteArray bytes;
};

// A profile change that waits for a second root's approval: the profile is
// unchanged until then. Status 202, code root_change_pending.
class ProfileApprovalPendingException : public WalletException
{
public:
    explicit ProfileApprovalPendingException(QString message,
                                             std::optional<QJsonObject> profileRequest = std::nullopt);

    // A copy of the service's `kyc_profile_request`, the pending request.
    const std::optional<QJsonObject> &profileRequest() const { return profileRequest_; }

private:
    std::optional<QJsonObject> profileRequest_;
};

// What a profile update sends.
struct ProfileUpdate {
    std::optional<QString> phone;
    // An object: its members are sent in their order after the phone (a
    // member named `phone` takes the phone's place).
    std::optional<OrderedJson> profile;
    QList<ProfileUploadFile> files;
    std::optional<QString> expectedActorId;
};

// The authentication calls of the wallet service (paths under /auth/).
// Stateless: every instance wraps the one HttpClient. Every failure is a
// WalletException, except an answer that must be a JSON object and is not
// (JsonFormatError).
class AuthService
{
public:
    explicit AuthService(HttpClient &client);

    // A second-factor challenge answers {success false, tfa_required true,
    // message, channel, expires_in_seconds}; a session answer is stored and
    // returned.
    QCoro::Task<OrderedJson> login(QString email, QString password, std::optional<QString> code = std::nullopt);
    // `register` is a keyword: the registration is `registerAccount`.
    QCoro::Task<QJsonObject> registerAccount(QString email, QString password, QString phone);
    QCoro::Task<QJsonObject> getProfile();
    QCoro::Task<QJsonObject> updateProfile(ProfileUpdate update);
    QCoro::Task<QJsonObject> sessions();
    QCoro::Task<QJsonObject> revokeSession(QString tokenId);
    QCoro::Task<QJsonObject> get2FAStatus();
    QCoro::Task<QJsonObject> toggle2FA(QString currentPassword, std::optional<QString> expectedActorId = std::nullopt);
    QCoro::Task<bool> hasTransactionPin();
    QCoro::Task<void> verifyPin(QString pin);
    QCoro::Task<void> setPin(QString newPin, std::optional<QString> currentPin = std::nullopt);
    QCoro::Task<void> changePassword(std::optional<QString> expectedActorId, QString newPassword,
                                     QString currentPassword);
    QCoro::Task<QJsonObject> resetPassword(QString newPassword, QString token);
    QCoro::Task<QJsonObject> forgotPassword(QString email);
    QCoro::Task<void> resendEmailVerification(QString email, QString password);
    QCoro::Task<std::optional<QString>> getUserId();
    QCoro::Task<bool> isAuthenticated();

    // An absolute address for a file path of the service.
    QString publicFileUrl(const QString &path) const;

    // The one error mapping of this service for a transport failure.
    static WalletException mapFailure(const TransportFailure &failure);

private:
    HttpClient &client_;
};
