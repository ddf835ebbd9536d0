// The root workspace holder, over the one HTTP client.

#include "root_provider.h"
#include "shell/wallet_app.h"

void zorvaneProvideHolders_root(WalletApp &app);

void zorvaneProvideHolders_root(WalletApp &app)
{
    app.provide(HolderSlot::root, [](WalletApp &owner) -> QObject * { return new RootProvider(owner.client(), &owner); });
}
