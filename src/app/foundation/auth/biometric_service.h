#pragma once

#include "platform/local_authenticator.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

class PreferencesStore;

// The one gateway to the platform's local authentication (biometrics or the
// device credential) and to the user's choice of using it for unlocking.
// Nothing here talks to the wallet service: a passed local check is the
// whole proof. Nothing throws: every platform failure reads as "no".
class BiometricService
{
public:
    static constexpr const char enabledKey[] = "zorvane_biometric_enabled";

    // How one attempt ended.
    enum class Outcome { passed, refused, failed };

    // The instance of the whole run.
    static BiometricService &instance();

    BiometricService() = default;
    // The platform's facility and the preferences store (not owned). Without
    // an authenticator the device is unsupported; without preferences the
    // choice reads as off and cannot be saved.
    void setPlatform(LocalAuthenticator *authenticator, PreferencesStore *preferences);
    LocalAuthenticator *authenticator() const { return authenticator_.data(); }

    QCoro::Task<bool> isBiometricEnabled();
    // False when the preference could not be written.
    QCoro::Task<bool> setBiometricEnabled(bool enabled);
    QCoro::Task<bool> isDeviceSupported();
    // Support first, then the preference.
    QCoro::Task<bool> shouldUseBiometric();
    // Runs the platform's check with `localizedReason`. `prompt` collects the
    // device credential where the platform has no prompt of its own.
    QCoro::Task<Outcome> authenticate(QString localizedReason, LocalCredentialPrompt prompt);

    static QString defaultReason();

private:
    QPointer<LocalAuthenticator> authenticator_;
    PreferencesStore *preferences_ = nullptr;
};

// What the account security screen uses to switch device unlock on and off.
class DeviceUnlockSettings
{
public:
    explicit DeviceUnlockSettings(BiometricService &service = BiometricService::instance());

    QCoro::Task<bool> enabled();
    QCoro::Task<bool> available();
    QCoro::Task<bool> setEnabled(bool enabled);
    QCoro::Task<bool> authenticate(LocalCredentialPrompt prompt);

private:
    BiometricService &service_;
};
