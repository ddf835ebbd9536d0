/*
 * Carries refusals and unconfirmed writes as exceptions with a status, a machine code and identity
 * data. The printable text is built once, at construction, so that what() can hand out a pointer
 * without allocating.
 */
#include "wallet_exception.h"

WalletException::WalletException(QString message,
                                 std::optional<int> statusCode,
                                 std::optional<QString> errorCode,
                                 std::optional<QJsonObject> kycData)
    : message_(std::move(message))
    , statusCode_(statusCode)
    , errorCode_(std::move(errorCode))
    , kycData_(std::move(kycData))
    , what_(toString().toUtf8())
{
}

WalletException::~WalletException() = default;

bool WalletException::isKycInsufficient() const
{
    return hasErrorCode(u"kyc_insufficient") && kycData_.has_value();
}

QString WalletException::toString() const
{
    if (!statusCode_)
        return QStringLiteral("WalletException: ") + message_;
    // The two-argument arg fills both places in one pass, so a "%1" inside the message is shown as
    // it stands.
    return QStringLiteral("WalletException(%1): %2").arg(QString::number(*statusCode_), message_);
}

const char *WalletException::what() const noexcept
{
    return what_.constData();
}

WriteNotConfirmedException::WriteNotConfirmedException(const WalletException &mapped)
    : WalletException(mapped.message(), mapped.statusCode(), mapped.errorCode(), mapped.kycData())
{
    // The base constructor has no parameter for this flag, which would otherwise fall back to
    // false.
    setStatedByService(mapped.statedByService());
}

WriteNotConfirmedException::~WriteNotConfirmedException() = default;

WalletDataFormatError::WalletDataFormatError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}
