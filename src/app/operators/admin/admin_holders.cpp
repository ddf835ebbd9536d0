// The admin space's holder, over the one HTTP client.

#include "admin_provider.h"
#include "foundation/shell/wallet_app.h"

void zorvaneProvideHolders_admin(WalletApp &app);

void zorvaneProvideHolders_admin(WalletApp &app)
{
    app.provide(HolderSlot::admin, [](WalletApp &owner) -> QObject * {
        return new AdminProvider(owner.client(), &owner);
    });
}
