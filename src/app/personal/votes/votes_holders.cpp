// The vote holder, over the one HTTP client and the session's
// financial-intent holder (paid ballots).

#include "foundation/shell/wallet_app.h"
#include "vote_provider.h"
#include "foundation/wallet/financial_intent_provider.h"

void zorvaneProvideHolders_votes(WalletApp &app);

void zorvaneProvideHolders_votes(WalletApp &app)
{
    app.provide(HolderSlot::votes, [](WalletApp &owner) -> QObject * {
        auto *intents = owner.holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        return new VoteProvider(intents, owner.client(), &owner);
    });
}
