/*
 * Captures the guard's generation and the session as a household step starts, and pairs them with
 * a check to call again after each wait.
 */
#include "personal/family/family_context.h"

#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/groupfinance/group_finance_guard.h"

std::optional<FamilyStep> FamilyStep::begin(QPointer<QObject> page, QPointer<GroupFinanceGuard> guard,
                                            const FamilyContext &context)
{
    if (!guard)
        return std::nullopt;
    const qint64 generation = guard->generation();
    const std::optional<FamilySession> now = FamilySession::now(guard->actorIdText(), guard->userType(), context.accounts);
    if (!now)
        return std::nullopt;
    const FamilySession captured = *now;
    QPointer<MoneyAccountsProvider> accounts = context.accounts;
    // Holds QPointers and copied values, so it can still be called once the page or guard is gone,
    // and then answers false.
    std::function<bool()> still = [page, guard, generation, accounts, captured]() {
        return page && guard && guard->contextCurrent(generation, accounts, captured.revision, captured.accountId);
    };
    return FamilyStep{generation, captured, std::move(still)};
}
