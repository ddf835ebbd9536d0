/*
 * Checks the user through the system's credential prompt and translates the answer into a
 * `LocalAuthResult`. `authenticate` takes its texts from the request, ignores the credential
 * callback and never suspends, so it blocks its thread until the check returns.
 */
#include "credui_local_authenticator.h"

#include "credui_user_check.h"

#include <windows.h>

bool CredUiLocalAuthenticator::isDeviceSupported() const
{
    return CredUiUserCheck::promptAvailable();
}

QCoro::Task<LocalAuthResult> CredUiLocalAuthenticator::authenticate(LocalAuthRequest request, LocalCredentialPrompt)
{
    using Outcome = LocalAuthResult::Outcome;
    // Answered before any prompt: accepting a typed credential here would pass a caller that asked
    // for biometrics alone.
    if (request.biometricOnly) {
        const LocalAuthResult none = LocalAuthResult::of(Outcome::unsupported, QStringLiteral("no biometric sensor"));
        co_return none;
    }
    const QString caption = request.title.isEmpty() ? QStringLiteral("Zorvane") : request.title;
    // The prompt runs its own message loop until the user answers.
    const CredUiUserCheck::Result checked =
        CredUiUserCheck::check(caption.toStdWString(), request.reason.toStdWString(), GetActiveWindow());
    // Starts as `failed`, so the `Failed` case and any value not listed below can never count as a
    // pass.
    Outcome outcome = Outcome::failed;
    switch (checked.outcome) {
    case CredUiUserCheck::Outcome::Passed:
        outcome = Outcome::passed;
        break;
    case CredUiUserCheck::Outcome::Refused:
        outcome = Outcome::refused;
        break;
    case CredUiUserCheck::Outcome::Cancelled:
        outcome = Outcome::cancelled;
        break;
    case CredUiUserCheck::Outcome::Unsupported:
        outcome = Outcome::unsupported;
        break;
    case CredUiUserCheck::Outcome::Failed:
        break;
    }
    const LocalAuthResult result = LocalAuthResult::of(outcome, QString::fromStdString(checked.error));
    co_return result;
}
