#pragma once

// The tontine holder inside an application object over the fake wallet
// service: the payments fixture's holders (user-1 with its transaction PIN,
// the financial-intent journal, the wallet), given to the screens by their
// slots as the running program gives them.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "personal/tontines/tontine_provider.h"

#include <memory>

struct TontineAppFixture {
    explicit TontineAppFixture(SecureStore *journalStore = nullptr) : f(journalStore)
    {
        holder = std::make_unique<TontineProvider>(f.intents.get(), f.session.client);
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::tontines, [this](WalletApp &) -> QObject * { return holder.get(); });
    }
    ~TontineAppFixture() { holder->dispose(); }
    PaymentsFixture f;
    std::unique_ptr<TontineProvider> holder;
    std::unique_ptr<WalletApp> app;
};
