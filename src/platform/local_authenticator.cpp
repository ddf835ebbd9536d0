/*
 * Builds authentication results and supplies the authenticator for platforms without a check,
 * which ignores its arguments and finishes at once with `unsupported`, prompting nobody.
 */
#include "local_authenticator.h"

LocalAuthResult LocalAuthResult::of(Outcome outcome, QString error)
{
    LocalAuthResult result;
    result.outcome = outcome;
    result.error = std::move(error);
    return result;
}

LocalAuthenticator::~LocalAuthenticator() = default;

QCoro::Task<LocalAuthResult> UnsupportedLocalAuthenticator::authenticate(LocalAuthRequest, LocalCredentialPrompt)
{
    co_return LocalAuthResult::of(LocalAuthResult::Outcome::unsupported);
}
