#pragma once

// A signed-in, unlocked root over the fake wallet service, with the root
// holder and the application object that hands both to the root screens.

#include "app/foundation/shell/session_holder_fixture.h"

#include "operators/root/workspace/root_provider.h"
#include "foundation/shell/wallet_app.h"

#include <QTest>

#include <chrono>
#include <memory>

struct RootAppFixture {
    RootAppFixture()
    {
        using namespace std::chrono_literals;
        started = session.startUnlocked(QStringLiteral("root-1")) && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root"));
        holder = std::make_unique<RootProvider>(session.client, nullptr, 2s);
        app = std::make_unique<WalletApp>(nullptr, &session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session.auth.get(); });
        app->provide(HolderSlot::root, [this](WalletApp &) -> QObject * { return holder.get(); });
    }
    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    bool started = false;
    std::unique_ptr<RootProvider> holder;
    std::unique_ptr<WalletApp> app;
};

// The drawings of a root screen: light and dark, 1280 and 480 wide.
inline void addThemeAndWidthRows()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("width");
    QTest::newRow("light wide") << false << 1280;
    QTest::newRow("dark wide") << true << 1280;
    QTest::newRow("light narrow") << false << 480;
    QTest::newRow("dark narrow") << true << 480;
}
