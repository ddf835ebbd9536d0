/*
 * Runs the PIN, password, phone and e-mail verification calls of the session holder against the
 * auth service and turns each outcome into state the interface can show. Most coroutines raise
 * isLoading_, clear error_, notify, await the service and keep a thrown exception in a local.
 * After the await they first check that the object still exists and, where it matters, that the
 * user, operation or session is unchanged, and only then touch members. Failures mostly end in
 * finishOperation; changePin instead lets exceptions reach its caller.
 */
#include "foundation/auth/auth_provider_private.h"

#include "client/auth/auth_service.h"
#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/core/wallet_exception.h"
#include "client/core/failure_description.h"
#include "client/json/json_objects.h"
#include "platform/secret_clipboard.h"

#include <QDebug>
#include <QJsonValue>
#include <QPointer>

#include <stdexcept>

using namespace authprovider;

namespace {

// Thrown by changePin when the session it started in is gone by the time the service answers.
const QString kSessionChanged = QStringLiteral("La session a changé. Reconnectez-vous.");

} // namespace

// PIN and credentials.

QCoro::Task<bool> AuthProvider::verifyPin(QString pin)
{
    // The user and the operation number are copied before the await, because logout, another login
    // or destruction can happen while the coroutine is suspended.
    QPointer<AuthProvider> self(this);
    const quint64 serial = operationSerial_;
    const std::optional<QString> user = userId_;
    isLoading_ = true;
    error_.reset();
    notify();

    // The exception is stored rather than handled in the catch, so success and failure both pass
    // the staleness check below before any member is touched.
    std::exception_ptr failure;
    try {
        co_await authService_->verifyPin(std::move(pin));
    } catch (...) {
        failure = std::current_exception();
    }
    // self must be tested first, since the other conditions read members of an object that may be
    // destroyed. A stale answer leaves isLoading_ and error_ alone, as they may belong to a newer
    // operation.
    if (!self || disposed_ || serial != operationSerial_ || userId_ != user)
        co_return false;
    if (!failure) {
        pinStatus_ = TransactionPinStatus::present;
        isLoading_ = false;
        notify();
        unlock();
        co_return true;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        // This code means that no PIN exists yet, which differs from a wrong PIN: only here does a
        // failed check change pinStatus_. The call still reports false.
        if (e.hasErrorCode(u"pin_setup_required"))
            pinStatus_ = TransactionPinStatus::absent;
    } catch (...) {
        // Any other failure only shows the connection text.
    }
    co_return finishOperation(failure);
}

// True means that a PIN is present, not that the status changed. Listeners are notified only on a
// difference, so repeated polling with the same answer stays silent.
QCoro::Task<bool> AuthProvider::refreshTransactionPinStatus()
{
    QPointer<AuthProvider> self(this);
    const quint64 serial = operationSerial_;
    const std::optional<QString> user = userId_;
    const TransactionPinStatus status = co_await readTransactionPinStatus(std::nullopt);
    if (!self || disposed_ || serial != operationSerial_ || userId_ != user || !isAuthenticated_)
        co_return false;
    if (status != pinStatus_) {
        pinStatus_ = status;
        notify();
    }
    co_return status == TransactionPinStatus::present;
}

// The result is true only if the password was changed and the session that asked for it was still
// the current one, which is then discarded.
QCoro::Task<bool> AuthProvider::changePassword(QString newPassword, QString currentPassword)
{
    QPointer<AuthProvider> self(this);
    const std::optional<QString> user = userId_;
    const qint64 generation = sessionGeneration();
    isLoading_ = true;
    error_.reset();
    notify();

    std::exception_ptr failure;
    try {
        co_await authService_->changePassword(user, std::move(newPassword), std::move(currentPassword));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_)
        co_return false;
    if (!failure) {
        // Without this test, a login made during the await would be thrown away in place of the
        // session whose password changed.
        if (userId_ == user && generation == sessionGeneration()) {
            // The service ends every session after a password change.
            co_await discardRevokedSession();
            // discardRevokedSession suspends as well, so the check made before it no longer holds
            // and is repeated.
            if (!self || disposed_)
                co_return false;
            isLoading_ = false;
            notify();
            co_return true;
        }
        isLoading_ = false;
        notify();
        co_return false;
    }
    co_return finishOperation(failure);
}

// Unlike its neighbours, this sets neither isLoading_ nor error_: a service exception travels
// straight to the awaiting caller, which must catch it.
QCoro::Task<void> AuthProvider::changePin(QString newPin, std::optional<QString> currentPin)
{
    QPointer<AuthProvider> self(this);
    const std::optional<QString> user = userId_;
    co_await authService_->setPin(std::move(newPin), std::move(currentPin));
    // The throw also covers a destroyed object, which works because it uses a file constant and no
    // member. The service has already accepted the PIN by then, so the exception concerns the
    // session and not the PIN.
    if (!self || disposed_ || userId_ != user || !isAuthenticated_)
        throw WalletException(kSessionChanged);
    pinStatus_ = TransactionPinStatus::present;
    notify();
}

QCoro::Task<bool> AuthProvider::updatePhone(QString phone)
{
    QPointer<AuthProvider> self(this);
    // Cleared before the call so that a pending approval from an earlier attempt does not show
    // during this one.
    phoneChangePendingApproval_ = false;
    isLoading_ = true;
    error_.reset();
    notify();

    std::exception_ptr failure;
    try {
        ProfileUpdate update;
        update.phone = std::move(phone);
        co_await authService_->updateProfile(std::move(update));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_)
        co_return false;
    if (!failure) {
        isLoading_ = false;
        notify();
        co_return true;
    }
    try {
        std::rethrow_exception(failure);
    } catch (const WalletException &e) {
        // A change waiting for approval arrives as an exception with this code. The flag lets the
        // interface tell it from a real refusal, as both return false.
        phoneChangePendingApproval_ = e.hasErrorCode(u"root_change_pending");
    } catch (...) {
        // Any other failure only shows the connection text.
    }
    co_return finishOperation(failure);
}

QCoro::Task<bool> AuthProvider::resetPassword(QString newPassword, QString token)
{
    QPointer<AuthProvider> self(this);
    isLoading_ = true;
    error_.reset();
    notify();
    std::exception_ptr failure;
    try {
        co_await authService_->resetPassword(std::move(newPassword), std::move(token));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_)
        co_return false;
    // failure is null after a success, so finishOperation settles both outcomes here.
    co_return finishOperation(failure);
}

QCoro::Task<std::optional<QJsonObject>> AuthProvider::forgotPassword(QString email)
{
    QPointer<AuthProvider> self(this);
    isLoading_ = true;
    error_.reset();
    notify();
    std::optional<QJsonObject> answer;
    std::exception_ptr failure;
    try {
        answer = co_await authService_->forgotPassword(std::move(email));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || disposed_)
        co_return std::nullopt;
    // A WalletException shows its own message; anything else, such as a std::runtime_error, shows
    // the general connection text. The caller receives nullopt in both cases.
    if (failure) {
        answer.reset();
        error_ = failureText(failure);
    }
    isLoading_ = false;
    notify();
    co_return answer;
}

QCoro::Task<bool> AuthProvider::resendEmailVerification(QString email, QString password)
{
    // Refused while another operation is loading, because beginOperation below would take over
    // from it.
    if (isLoading_ || disposed_ || isAuthenticated_)
        co_return false;
    QPointer<AuthProvider> self(this);
    const quint64 serial = beginOperation();
    notify();
    std::exception_ptr failure;
    try {
        co_await authService_->resendEmailVerification(std::move(email), std::move(password));
    } catch (...) {
        failure = std::current_exception();
    }
    // The serial comes from beginOperation, so a mismatch means that a later operation has started
    // and owns the loading state.
    if (!self || disposed_ || serial != operationSerial_)
        co_return false;
    co_return finishOperation(failure);
}

void AuthProvider::clearError()
{
    error_.reset();
    notify();
}

void AuthProvider::clearTwoFactorState()
{
    // The three fields are reset together so that no channel or expiry outlives the request it
    // belonged to.
    twoFactorRequired_ = false;
    twoFactorChannel_.reset();
    twoFactorExpiresIn_.reset();
    notify();
}
