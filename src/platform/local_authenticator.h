#pragma once

#include "platform_export.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What one local authentication asks of the operating system.
struct ZORVANE_PLATFORM_EXPORT LocalAuthRequest {
    QString reason;      // why the check is asked, shown to the user
    QString title;       // the prompt's title where the platform shows one
    QString cancelLabel; // the cancel button's label where the platform shows one
    // Biometrics are not required: the device credential is accepted.
    bool biometricOnly = false;
    // The platform's own error dialogs are off.
    bool useErrorDialogs = false;
    // The request is dropped when the application goes to the background.
    bool stickyAuth = false;
    bool sensitiveTransaction = true;
};

struct ZORVANE_PLATFORM_EXPORT LocalAuthResult {
    enum class Outcome {
        passed,      // the device user proved who they are
        refused,     // wrong credential
        cancelled,   // the user closed the prompt
        unsupported, // no local authentication on this device
        failed,      // the platform could not run the check
    };
    Outcome outcome = Outcome::failed;
    // The platform's explanation of a failure (for the debug console only).
    QString error;

    bool passed() const { return outcome == Outcome::passed; }
    static LocalAuthResult of(Outcome outcome, QString error = {});
};

// Asks the user, inside the application, for the device credential: the
// text of the platform's prompt in, the typed secret out, nothing when the
// user cancels. Used where the operating system has no prompt of its own
// (the credential check of a Linux session).
using LocalCredentialPrompt = std::function<QCoro::Task<std::optional<QString>>(QString prompt, bool echo)>;

// The operating system's local authentication of the device user
// (biometrics or the device credential). The registrar publishes one under
// the name "local_auth".
class ZORVANE_PLATFORM_EXPORT LocalAuthenticator : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LocalAuthenticator() override;

    // Whether a biometric sensor can be used.
    virtual bool canCheckBiometrics() const = 0;
    // Whether the device can check its user at all (biometrics or credential).
    virtual bool isDeviceSupported() const = 0;
    // Runs one check. `prompt` is asked for the credential when the
    // platform needs the application to collect it; it may stay unset
    // where the platform shows its own prompt.
    virtual QCoro::Task<LocalAuthResult> authenticate(LocalAuthRequest request, LocalCredentialPrompt prompt) = 0;
};

// Stands for the local authentication where the platform has none.
class ZORVANE_PLATFORM_EXPORT UnsupportedLocalAuthenticator : public LocalAuthenticator
{
    Q_OBJECT
public:
    using LocalAuthenticator::LocalAuthenticator;
    bool canCheckBiometrics() const override { return false; }
    bool isDeviceSupported() const override { return false; }
    QCoro::Task<LocalAuthResult> authenticate(LocalAuthRequest request, LocalCredentialPrompt prompt) override;
};
