/*
 * Asks the platform for local authentication and stores whether the user has enabled it.
 * setPlatform supplies the authenticator and the preferences store; until then the queries answer
 * false and authenticate() answers failed. DeviceUnlockSettings is a thin layer over the same
 * service that reduces its outcomes to a boolean for the settings side.
 */
#include "biometric_service.h"

#include "platform/preferences_store.h"

#include <QDebug>

namespace {

const QString kEnabledKey = QString::fromLatin1(BiometricService::enabledKey);

} // namespace

BiometricService &BiometricService::instance()
{
    // Built on the first call and shared by all callers until the program ends.
    static BiometricService service;
    return service;
}

void BiometricService::setPlatform(LocalAuthenticator *authenticator, PreferencesStore *preferences)
{
    authenticator_ = authenticator;
    preferences_ = preferences;
}

QString BiometricService::defaultReason()
{
    return QStringLiteral("Authentifiez-vous pour déverrouiller Zorvane");
}

QCoro::Task<bool> BiometricService::isBiometricEnabled()
{
    // False covers three cases: no store, a key never written, and a stored false. The feature is
    // therefore off until someone turns it on.
    co_return preferences_ && preferences_->boolValue(kEnabledKey).value_or(false);
}

QCoro::Task<bool> BiometricService::setBiometricEnabled(bool enabled)
{
    co_return preferences_ && preferences_->setBool(kEnabledKey, enabled);
}

QCoro::Task<bool> BiometricService::isDeviceSupported()
{
    if (!authenticator_)
        co_return false;
    try {
        // Either answer is enough, and the second question is asked only if the first is false. An
        // exception from the platform counts as unsupported.
        co_return authenticator_->canCheckBiometrics() || authenticator_->isDeviceSupported();
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<bool> BiometricService::shouldUseBiometric()
{
    const bool supported = co_await isDeviceSupported();
    const bool enabled = co_await isBiometricEnabled();
    // Support is checked along with the preference because a stored true says nothing about what
    // the device can do now.
    co_return supported && enabled;
}

QCoro::Task<BiometricService::Outcome> BiometricService::authenticate(QString localizedReason,
                                                                      LocalCredentialPrompt prompt)
{
    // The local QPointer keeps the check and the call on the same object, even if setPlatform
    // replaces the member, and becomes null if that object is destroyed.
    QPointer<LocalAuthenticator> authenticator = authenticator_;
    if (!authenticator) {
        qDebug().noquote() << QStringLiteral("[BiometricService] Authentication error: no local authentication");
        co_return Outcome::failed;
    }
    LocalAuthRequest request;
    request.reason = std::move(localizedReason);
    request.title = QStringLiteral("Zorvane - Sécurité");
    request.cancelLabel = QStringLiteral("Annuler");
    request.biometricOnly = false;
    request.useErrorDialogs = false;
    request.stickyAuth = false;
    request.sensitiveTransaction = true;
    LocalAuthResult result;
    try {
        result = co_await authenticator->authenticate(request, prompt);
    } catch (const std::exception &e) {
        // Exceptions become a failed result, so the switch below handles thrown and returned
        // failures alike and none reaches the caller.
        result = LocalAuthResult::of(LocalAuthResult::Outcome::failed, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        result = LocalAuthResult::of(LocalAuthResult::Outcome::failed, QStringLiteral("unknown"));
    }
    switch (result.outcome) {
    case LocalAuthResult::Outcome::passed:
        co_return Outcome::passed;
    case LocalAuthResult::Outcome::refused:
    // Cancelling counts as refusing: both are the user's choice and are not logged as errors.
    case LocalAuthResult::Outcome::cancelled:
        co_return Outcome::refused;
    case LocalAuthResult::Outcome::unsupported:
    case LocalAuthResult::Outcome::failed:
        break;
    }
    // Reached for unsupported and failed results. An empty error text is logged as "unsupported",
    // so the line never ends without a reason.
    qDebug().noquote() << QStringLiteral("[BiometricService] Authentication error: ")
            + (result.error.isEmpty() ? QStringLiteral("unsupported") : result.error);
    co_return Outcome::failed;
}

// Keeps a reference, so the service must outlive this object.
DeviceUnlockSettings::DeviceUnlockSettings(BiometricService &service)
    : service_(service)
{
}

QCoro::Task<bool> DeviceUnlockSettings::enabled()
{
    co_return co_await service_.isBiometricEnabled();
}

QCoro::Task<bool> DeviceUnlockSettings::available()
{
    co_return co_await service_.isDeviceSupported();
}

// Stores the choice without prompting; a caller that wants the user to confirm awaits
// authenticate() beforehand.
QCoro::Task<bool> DeviceUnlockSettings::setEnabled(bool enabled)
{
    co_return co_await service_.setBiometricEnabled(enabled);
}

QCoro::Task<bool> DeviceUnlockSettings::authenticate(LocalCredentialPrompt prompt)
{
    const QString reason = QStringLiteral("Confirmez l’activation de la biométrie pour Zorvane");
    const BiometricService::Outcome outcome = co_await service_.authenticate(reason, prompt);
    // A refusal and a technical failure both become false here; only the service's own outcome
    // tells them apart.
    co_return outcome == BiometricService::Outcome::passed;
}
