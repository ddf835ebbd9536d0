// The wallet state holders: the offline wallet cache, the financial-intent
// holder (reading the offline flag) and the wallet holder (given both).

#include "client/intents/financial_intent_journal.h"
#include "financial_intent_provider.h"
#include "offline_wallet_provider.h"
#include "foundation/shell/wallet_app.h"
#include "wallet_provider.h"
#include "widgets/shell_slots.h"

#include <QPointer>

void zorvaneProvideHolders_wallet(WalletApp &app);

void zorvaneProvideHolders_wallet(WalletApp &app)
{
    app.provide(HolderSlot::offlineWallet, [](WalletApp &owner) -> QObject * {
        return new OfflineWalletProvider(owner.secureStore(), OfflineWalletProvider::Clock(), &owner);
    });
    app.provide(HolderSlot::financialIntents, [](WalletApp &owner) -> QObject * {
        QPointer<OfflineWalletProvider> offline = owner.holderAs<OfflineWalletProvider>(HolderSlot::offlineWallet);
        const FinancialIntentProvider::OfflineReader isOffline = [offline] { return offline && offline->isOffline(); };
        return new FinancialIntentProvider(FinancialIntentJournal::shared(), owner.client(), isOffline,
                                           FinancialIntentProvider::Clock(), std::chrono::seconds(5), &owner);
    });
    app.provide(HolderSlot::wallet, [](WalletApp &owner) -> QObject * {
        auto *intents = owner.holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        auto *offline = owner.holderAs<OfflineWalletProvider>(HolderSlot::offlineWallet);
        return new WalletProvider(intents, offline, owner.client(), owner.preferences(), WalletProvider::Clock(),
                                  std::chrono::seconds(20), &owner);
    });
    // The payment follow-up banner of focused flows.
    ShellSlots::setIntentBanner(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Wallet/FinancialIntentBanner.qml")));
}
