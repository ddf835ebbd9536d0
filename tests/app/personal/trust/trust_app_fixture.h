#pragma once

// The trust-payment holder inside an application object over the fake
// wallet service: the payments fixture's holders (user-1 with its
// transaction PIN, the wallet), given to the screens by their slots as the
// running program gives them.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "personal/trust/trust_payment_provider.h"

#include <memory>

struct TrustAppFixture {
    TrustAppFixture()
    {
        holder = std::make_unique<TrustPaymentProvider>(f.session.client);
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::trustPayments, [this](WalletApp &) -> QObject * { return holder.get(); });
    }
    ~TrustAppFixture() { holder->dispose(); }
    PaymentsFixture f;
    std::unique_ptr<TrustPaymentProvider> holder;
    std::unique_ptr<WalletApp> app;
};
