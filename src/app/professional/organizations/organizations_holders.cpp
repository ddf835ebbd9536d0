// The organization holder, over the one HTTP client.

#include "organization_provider.h"
#include "foundation/shell/wallet_app.h"

void zorvaneProvideHolders_organizations(WalletApp &app);

void zorvaneProvideHolders_organizations(WalletApp &app)
{
    app.provide(HolderSlot::organizations,
                [](WalletApp &owner) -> QObject * { return new OrganizationProvider(owner.client(), &owner); });
}
