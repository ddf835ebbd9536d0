// The wallet module's holder factories in the application object: each slot
// gets its holder, seen by the shell through its interface, over the
// application's stores and the shared journal.

#include "client/intents/financial_intent_journal.h"
#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "wallet_fixture.h"

void zorvaneProvideHolders_wallet(WalletApp &app);

using namespace WalletFixture;

class TestWalletHolders : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void factoriesGiveTheHoldersOverTheSharedStores()
    {
        Holders h;
        MemoryPreferencesStore prefs;
        FinancialIntentJournal::initShared(&h.memory);
        QVERIFY(FinancialIntentJournal::shared());

        WalletApp app(nullptr, &h.http);
        app.setStores(&h.memory, &prefs);
        zorvaneProvideHolders_wallet(app);

        auto *offline = app.holderAs<OfflineWalletHolder>(HolderSlot::offlineWallet);
        auto *intents = app.holderAs<FinancialIntentHolder>(HolderSlot::financialIntents);
        auto *balance = app.holderAs<WalletBalanceHolder>(HolderSlot::wallet);
        QVERIFY(offline);
        QVERIFY(intents);
        QVERIFY(balance);
        auto *wallet = app.holderAs<WalletProvider>(HolderSlot::wallet);
        QVERIFY(wallet);

        // The intent holder reads the offline flag of the offline holder.
        auto *cache = app.holderAs<OfflineWalletProvider>(HolderSlot::offlineWallet);
        cache->bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
        cache->noteFailure(cache->beginRead(), std::make_exception_ptr(WalletException(QStringLiteral("Panne"), 503)));
        QVERIFY(cache->isOffline());
        intents->bindScope(Holders::scope());
        auto *provider = app.holderAs<FinancialIntentProvider>(HolderSlot::financialIntents);
        const auto refused = failureOf(provider->execute(transferBody(), FinancialIntentKind::transfer,
                                                         QStringLiteral("9173")));
        QVERIFY(refused);
        QCOMPARE(refused->errorCode().value_or(QString()), QStringLiteral("offline_action_blocked"));
        cache->noteResponse(cache->beginRead());

        // Back online, the operation is journalled in the shared journal.
        h.service.on("POST", "/wallet/transfer", FakeResponse::json(transferReceipt()));
        runTask(provider->execute(transferBody(), FinancialIntentKind::transfer, QStringLiteral("9173")));
        QCOMPARE(runTask(FinancialIntentJournal::shared()->activeForActor(QStringLiteral("user-1"))).size(),
                 std::size_t(1));

        // The display currency goes to the application's preferences.
        runTask(wallet->setCurrency(QStringLiteral("CDF")));
        QCOMPARE(prefs.stringValue(WalletProvider::currencyPreference).value_or(QString()), QStringLiteral("CDF"));
    }
};

QTEST_GUILESS_MAIN(TestWalletHolders)
#include "tst_wallet_holders.moc"
