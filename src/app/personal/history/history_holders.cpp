// The transaction history holder, over the one HTTP client and the offline
// wallet holder.

#include "foundation/shell/wallet_app.h"
#include "transaction_history_provider.h"
#include "foundation/wallet/offline_wallet_provider.h"

void zorvaneProvideHolders_history(WalletApp &app);

void zorvaneProvideHolders_history(WalletApp &app)
{
    app.provide(HolderSlot::transactions, [](WalletApp &owner) -> QObject * {
        auto *offline = owner.holderAs<OfflineWalletProvider>(HolderSlot::offlineWallet);
        return new TransactionHistoryProvider(offline, owner.client(), std::chrono::seconds(20), &owner);
    });
}
