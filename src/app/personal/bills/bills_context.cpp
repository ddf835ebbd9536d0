/*
 * Gathers what the bills page depends on from the running application and adapts PIN and review
 * asking to what a money step expects. A context built from the application has no PIN asking of
 * its own, and `pinDialogOver` makes one that can be put in it. `scriptStep` goes the other way:
 * it hands a context's own review and PIN functions to a step, and does so only when the context
 * has a review function.
 */
#include "personal/bills/bills_context.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/wallet_provider.h"

BillsContext::PinAsk BillsContext::pinDialogOver(QObject *where)
{
    // The returned function may be called long after this one, so it holds the host weakly and
    // answers none once the host is gone.
    QPointer<QObject> host(where);
    return [host](QString title, std::function<bool()> stillCurrent, QString refusal) -> QCoro::Task<std::optional<QString>> {
        QPointer<QObject> where = host;
        if (!where)
            co_return std::nullopt;
        // The digits themselves are not checked here: the PIN is accepted as typed whenever
        // `stillCurrent` holds or was not given.
        const PinValidator validator = [stillCurrent, refusal](QString pin) -> QCoro::Task<PinValidationResult> {
            if (!stillCurrent || stillCurrent())
                co_return PinValidationResult::accepted(pin);
            std::optional<QString> text;
            if (!refusal.isEmpty())
                text = refusal;
            co_return PinValidationResult::refused(text);
        };
        const std::optional<PinValidationResult> result = co_await showPinDialog(
            where, validator, title, QStringLiteral("Confirmez avec votre code PIN de transaction."));
        if (!result || !result->isValid)
            co_return std::nullopt;
        co_return result->pin;
    };
}

BillsContext BillsContext::fromApp()
{
    BillsContext context;
    WalletApp *app = WalletApp::current();
    if (!app)
        return context;
    context.auth = app->authProvider();
    context.intents = app->holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
    context.wallet = app->holderAs<WalletProvider>(HolderSlot::wallet);
    context.accounts = dynamic_cast<MoneyAccountsHolder *>(app->holder(HolderSlot::moneyAccounts));
    context.client = &app->client();
    return context;
}

void BillsContext::scriptStep(MoneyStep &step, const QString &pinRefusal) const
{
    // An empty `askReview` leaves both of the step's functions untouched, even if `askPin` is set.
    if (!askReview)
        return;
    // Copied by value because the step keeps these functions after this call returns.
    const BillsContext context = *this;
    step.askReview = [context](QObject *where, OperationReview review, QString) -> QCoro::Task<bool> {
        QCoro::Task<bool> asking = context.askReview(where, review);
        const bool confirmed = co_await std::move(asking);
        co_return confirmed;
    };
    step.askPin = [context, pinRefusal](QObject *, QString title, QString,
                                        std::function<bool()> holds) -> QCoro::Task<std::optional<QString>> {
        // The step's host object and subtitle are dropped. `askPin` must be set whenever
        // `askReview` is, as calling an empty std::function throws.
        QCoro::Task<std::optional<QString>> asking = context.askPin(title, holds, pinRefusal);
        const std::optional<QString> pin = co_await std::move(asking);
        co_return pin;
    };
}
