/*
 * Freezes who acts, on which account and at which accounts revision, then compares that snapshot
 * with the live providers at each call.
 */
#include "foundation/groupfinance/group_finance_session.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"

bool GroupFinanceSession::sameUser(const AuthProvider *auth) const
{
    // A missing user id reads as an empty string, so without the empty-actor test it would match
    // an empty `actorId`. A missing user type equals an empty one.
    return auth && auth->isAuthenticated() && !auth->isLocked() && !actorId.isEmpty()
        && auth->userId().value_or(QString()) == actorId
        && auth->userType().value_or(QString()) == userType.value_or(QString());
}

bool GroupFinanceSession::holds(const AuthProvider *auth, const MoneyAccountsProvider *accounts) const
{
    // A changed revision ends the snapshot even on the same account: captured at 4, it fails at 5.
    return sameUser(auth) && accounts && accounts->generation() == revision && !accountId.isEmpty()
        && accounts->sourceAccountId().value_or(QString()) == accountId;
}

std::optional<GroupFinanceSession> GroupFinanceSession::now(const QString &actorId,
                                                            const std::optional<QString> &userType,
                                                            const MoneyAccountsProvider *accounts)
{
    if (actorId.isEmpty() || !accounts || !accounts->sourceAccountId())
        return std::nullopt;
    return GroupFinanceSession{actorId, userType, *accounts->sourceAccountId(), accounts->generation()};
}
