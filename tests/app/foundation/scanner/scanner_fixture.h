#pragma once

// One signed-in user over the fake wallet service, offered by an
// application object to every scanner state made while it lives.

#include "app/foundation/shell/session_holder_fixture.h"

#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <memory>

struct ScannerFixture {
    ScannerFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session.auth.get(); });
    }

    SessionHolderFixture session;
    std::unique_ptr<WalletApp> app;
};
