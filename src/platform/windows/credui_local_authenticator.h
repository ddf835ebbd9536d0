#pragma once

#include "platform/local_authenticator.h"

// The device unlock on Windows: the system's credential prompt for the
// signed-in user and a logon check of what was typed (see CredUiUserCheck).
// No biometrics of its own: a request for biometrics only is unsupported.
class ZORVANE_PLATFORM_EXPORT CredUiLocalAuthenticator : public LocalAuthenticator
{
    Q_OBJECT
public:
    using LocalAuthenticator::LocalAuthenticator;

    bool canCheckBiometrics() const override { return false; }
    bool isDeviceSupported() const override;
    QCoro::Task<LocalAuthResult> authenticate(LocalAuthRequest request, LocalCredentialPrompt prompt) override;
};
