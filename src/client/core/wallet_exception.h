#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

// The one error that reaches the screens. `message` is the French text shown
// to the user unchanged; `statusCode` is the HTTP status (or the HTTP-like
// status of a refusal made by the client itself); `errorCode` the machine
// code; `kycData` the identity-level data of a refusal.
class WalletException : public std::exception
{
public:
    explicit WalletException(QString message,
                             std::optional<int> statusCode = std::nullopt,
                             std::optional<QString> errorCode = std::nullopt,
                             std::optional<QJsonObject> kycData = std::nullopt);
    ~WalletException() override;

    const QString &message() const { return message_; }
    const std::optional<int> &statusCode() const { return statusCode_; }
    const std::optional<QString> &errorCode() const { return errorCode_; }
    const std::optional<QJsonObject> &kycData() const { return kycData_; }

    bool hasErrorCode(QStringView code) const { return errorCode_ && *errorCode_ == code; }
    bool isKycInsufficient() const;

    // "WalletException: message" or "WalletException(409): message".
    QString toString() const;
    const char *what() const noexcept override;

private:
    QString message_;
    std::optional<int> statusCode_;
    std::optional<QString> errorCode_;
    std::optional<QJsonObject> kycData_;
    QByteArray what_;
};
