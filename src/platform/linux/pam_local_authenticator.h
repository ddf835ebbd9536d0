#pragma once

#include "platform/local_authenticator.h"

// The device user's own credential check on Linux, through PAM: the
// session's user is asked, inside the application, for what the PAM stack
// of the service `zorvane` wants (on Debian, without a file of its own, the
// "other" stack: the account password). PAM runs on a worker thread; its
// questions come back to the application's thread through the prompt.
class ZORVANE_PLATFORM_EXPORT PamLocalAuthenticator : public LocalAuthenticator
{
    Q_OBJECT
public:
    static constexpr const char defaultService[] = "zorvane";

    explicit PamLocalAuthenticator(QString service = QString::fromLatin1(defaultService), QObject *parent = nullptr);

    // The name of the user who runs the program, empty when unknown.
    static QString deviceUserName();

    bool canCheckBiometrics() const override { return false; }
    bool isDeviceSupported() const override;
    QCoro::Task<LocalAuthResult> authenticate(LocalAuthRequest request, LocalCredentialPrompt prompt) override;

private:
    QString service_;
    bool running_ = false;
};
