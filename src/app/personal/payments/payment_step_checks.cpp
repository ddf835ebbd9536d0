#include "payment_step_checks.h"

#include "foundation/shell/holder_interfaces.h"
#include "foundation/wallet/wallet_provider.h"
#include "widgets/operation_review.h"

QString paymentDebitedAccount(const PaymentHolders &holders)
{
    const std::optional<QJsonObject> account =
        holders.accounts ? holders.accounts->activeAccount() : std::optional<QJsonObject>();
    return reviewAccountText(account ? &*account : nullptr);
}

std::optional<MoneyStepRefusal> paymentRefusalBeforePin(const PaymentHolders &holders, MoneyStep step)
{
    if (!step.facts.available && holders.wallet) {
        step.facts.available = holders.wallet->exactBalanceFor(step.review.currency());
        step.facts.availableCurrency = step.review.currency();
    }
    return moneyStepRefusalBeforePin(step, holders.accounts);
}
