// The trust-payment holder, over the one HTTP client.

#include "foundation/shell/wallet_app.h"
#include "trust_payment_provider.h"

void zorvaneProvideHolders_trust(WalletApp &app);

void zorvaneProvideHolders_trust(WalletApp &app)
{
    app.provide(HolderSlot::trustPayments,
                [](WalletApp &owner) -> QObject * { return new TrustPaymentProvider(owner.client(), &owner); });
}
