#pragma once

// A stand-in for the platform's local authentication: answers from a
// script, counts the checks, and asks the credential prompt first when told
// to, as the Linux check does.

#include "platform/local_authenticator.h"

#include <QList>

class ScriptedLocalAuthenticator : public LocalAuthenticator
{
    Q_OBJECT
public:
    using LocalAuthenticator::LocalAuthenticator;

    bool biometrics = false;
    bool supported = true;
    // Asks the prompt before answering; a cancelled prompt ends as cancelled.
    bool asksCredential = false;
    // The secret that passes when the prompt is asked.
    QString expectedSecret = QStringLiteral("secret");
    QList<LocalAuthResult::Outcome> outcomes;
    int checks = 0;
    LocalAuthRequest lastRequest;

    bool canCheckBiometrics() const override { return biometrics; }
    bool isDeviceSupported() const override { return supported; }

    QCoro::Task<LocalAuthResult> authenticate(LocalAuthRequest request, LocalCredentialPrompt prompt) override
    {
        ++checks;
        lastRequest = request;
        if (asksCredential) {
            if (!prompt)
                co_return LocalAuthResult::of(LocalAuthResult::Outcome::failed, QStringLiteral("no prompt"));
            const std::optional<QString> secret = co_await prompt(QStringLiteral("Mot de passe :"), false);
            if (!secret)
                co_return LocalAuthResult::of(LocalAuthResult::Outcome::cancelled);
            if (*secret != expectedSecret)
                co_return LocalAuthResult::of(LocalAuthResult::Outcome::refused);
            co_return LocalAuthResult::of(LocalAuthResult::Outcome::passed);
        }
        const LocalAuthResult::Outcome outcome =
            outcomes.isEmpty() ? LocalAuthResult::Outcome::failed : outcomes.takeFirst();
        co_return LocalAuthResult::of(outcome, QStringLiteral("scripted"));
    }
};
