// The money accounts holder, over the one HTTP client.

#include "money_accounts_provider.h"
#include "shell/wallet_app.h"

void zorvaneProvideHolders_accounts(WalletApp &app);

void zorvaneProvideHolders_accounts(WalletApp &app)
{
    app.provide(HolderSlot::moneyAccounts, [](WalletApp &owner) -> QObject * {
        return new MoneyAccountsProvider(owner.client(), &owner);
    });
}
