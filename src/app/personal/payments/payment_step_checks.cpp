#include "payment_step_checks.h"

#include "foundation/accounts/money_accounts_provider.h"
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

void paymentReadsBalance(MoneyStep &step, const PaymentHolders &holders)
{
    const QPointer<WalletProvider> wallet = holders.wallet;
    if (!wallet)
        return;
    MoneyStep::Prepare before = std::move(step.prepare);
    step.prepare = [wallet, before](MoneyStep &read) -> QCoro::Task<std::optional<MoneyStepRefusal>> {
        if (before) {
            QCoro::Task<std::optional<MoneyStepRefusal>> preparing = before(read);
            std::optional<MoneyStepRefusal> refusal = co_await std::move(preparing);
            if (refusal)
                co_return refusal;
        }
        if (wallet && !wallet->hasBalance()) {
            QCoro::Task<void> reading = wallet->loadBalance(true);
            co_await std::move(reading);
        }
        if (wallet && !read.facts.available) {
            read.facts.available = wallet->exactBalanceFor(read.review.currency());
            read.facts.availableCurrency = read.review.currency();
        }
        co_return std::nullopt;
    };
}

MoneyStepContext paymentStepContext(const PaymentHolders &holders)
{
    MoneyStepContext context;
    context.auth = holders.auth;
    context.wallet = holders.wallet;
    context.intents = holders.intents;
    context.accounts = qobject_cast<MoneyAccountsProvider *>(holders.accountsObject.data());
    context.client = holders.client;
    return context;
}

void scriptPaymentStep(MoneyStep &step, const PinAsk &ask)
{
    if (!ask)
        return;
    step.askReview = [](QObject *, OperationReview, QString) -> QCoro::Task<bool> { co_return true; };
    step.askPin = [ask](QObject *, QString title, QString subtitle,
                        std::function<bool()>) -> QCoro::Task<std::optional<QString>> {
        QCoro::Task<std::optional<QString>> typed = ask(std::move(title), std::move(subtitle));
        const std::optional<QString> pin = co_await std::move(typed);
        co_return pin;
    };
}

void scriptPaymentStep(MoneyStep &step, const PinAsk &ask, const PaymentReviewAsk &review)
{
    scriptPaymentStep(step, ask);
    if (ask && review)
        step.askReview = review;
}
