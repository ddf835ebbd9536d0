// The tontine holder, over the one HTTP client and the session's
// financial-intent holder (contributions and repayments).

#include "foundation/shell/wallet_app.h"
#include "tontine_provider.h"
#include "foundation/wallet/financial_intent_provider.h"

void zorvaneProvideHolders_tontines(WalletApp &app);

void zorvaneProvideHolders_tontines(WalletApp &app)
{
    app.provide(HolderSlot::tontines, [](WalletApp &owner) -> QObject * {
        auto *intents = owner.holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        return new TontineProvider(intents, owner.client(), &owner);
    });
}
