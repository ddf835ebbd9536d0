#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>
#include <stdexcept>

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

    // Whether the service itself stated this refusal in its answer; false
    // for the client's own refusals, which sent nothing.
    bool statedByService() const { return statedByService_; }
    void setStatedByService(bool stated) { statedByService_ = stated; }

    // "WalletException: message" or "WalletException(409): message".
    QString toString() const;
    const char *what() const noexcept override;

private:
    QString message_;
    std::optional<int> statusCode_;
    std::optional<QString> errorCode_;
    std::optional<QJsonObject> kycData_;
    QByteArray what_;
    bool statedByService_ = false;
};

// A write that may have been carried out although no answer settled it (no
// answer after sending, a time-out, a 408, a 5xx, an answer that cannot be
// read or lacks what proves the write). Never a refusal: the same intent is
// only sent again under its first key, once its state has been read.
class WriteNotConfirmedException : public WalletException
{
public:
    explicit WriteNotConfirmedException(const WalletException &mapped);
    ~WriteNotConfirmedException() override;
};

// An answer that does not have the form an operation expects (a 2xx answer
// that is no JSON object, a record it cannot read). Not a WalletException:
// callers can tell a broken answer from a refusal. A write whose answer ends
// so is not confirmed, and its outcome says the answer was unreadable.
class WalletDataFormatError : public std::runtime_error
{
public:
    explicit WalletDataFormatError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};
