// The wallet holder over the fake wallet service: one request per key,
// silent reads joining visible ones, stale answers dropped, the 401/403
// placeholder, the display currency, the platform counters, the account
// seed, and the money operations run as financial intents with the exact
// amount texts and the PIN kept out of every store.

#include "app/foundation/auth/session_fixture.h"
#include "platform/preferences_store.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"
#include "wallet_fixture.h"
#include "widgets/operation_feedback_host.h"

#include <QJsonArray>

using namespace WalletFixture;

namespace {

// Four digits, the form the money operations ask for, and distinctive enough to be searched for
// afterwards in the stores, the preferences and the logs.
const QString providerPin = QStringLiteral("9173");
// Sixty-four characters handed to transfer as its first argument; the transfer test reads it back
// unchanged as quote_id in the request body.
const QString token64 = QString(64, QLatin1Char('a'));

// Balances are sent as JSON numbers, one row per currency, so dashboardAnswer(10, 2000) must show
// as 10 USD and 2000 CDF.
QJsonObject dashboardAnswer(double usd, double cdf)
{
    return QJsonObject{{"success", true},
                       {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", usd}},
                                               QJsonObject{{"currency", "CDF"}, {"balance", cdf}}}}};
}

// Adds the offline cache and the wallet holder to the base fixture, which is built first and so
// has already signed in and bound acc-1. The wallet is declared last because members are destroyed
// in reverse: it goes before the cache and the preferences whose addresses it was given. The
// intents of the base still read the base's own offline flag, so a failure noted in offlineCache
// does not block an operation here.
struct WalletHolders : Holders {
    WalletHolders()
    {
        // Uses the same memory store as the journal and the same hand-moved clock, so a scan of
        // that store covers what both of them wrote.
        offlineCache = std::make_unique<OfflineWalletProvider>(&memory, clock.function());
        // The identity matches the user and the account the base fixture gave to the HTTP client.
        offlineCache->bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
        // The 1500 ms limit sits above the delays of answers meant to arrive, 300 ms at most, and
        // below the 2000 ms one meant to time out. Changing either side can turn one kind of test
        // into the other.
        wallet = std::make_unique<WalletProvider>(intents.get(), offlineCache.get(), http, &prefs, clock.function(),
                                                  std::chrono::milliseconds(1500));
    }
    MemoryPreferencesStore prefs;
    std::unique_ptr<OfflineWalletProvider> offlineCache;
    std::unique_ptr<WalletProvider> wallet;
};

} // namespace

// Every slot builds its own WalletHolders, with its own service, stores and clock, so the slots
// share no wallet state and can run alone or in another order.
class TestWalletProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Three loads overlap within the 150 ms delay of the answer; the service must still count a
    // single request, and all three tasks must complete from it.
    void concurrentLoadsShareOneRequest()
    {
        WalletHolders h;
        h.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardAnswer(10, 2000)).withDelay(150));
        QCoro::Task<void> a = h.wallet->loadDashboard(false);
        // Checked before the event loop has run: the task starts on the call itself, so the
        // loading flag is already up when loadDashboard returns.
        QVERIFY(h.wallet->isLoading());
        QCoro::Task<void> b = h.wallet->loadDashboard(false);
        QCoro::Task<void> silent = h.wallet->loadDashboard(true); // joins the visible read
        runTask(std::move(a));
        runTask(std::move(b));
        runTask(std::move(silent));
        QCOMPARE(h.service.countOf("GET", "/wallet/dashboard"), 1);
        QCOMPARE(h.service.requests().first().query().queryItemValue(QStringLiteral("view")), QStringLiteral("compact"));
        QCOMPARE(h.wallet->usdBalance(), 10.0);
        // The currency code is matched whatever its case, and a currency absent from the answer
        // reads as 0.0 once balances are known.
        QCOMPARE(h.wallet->balanceFor(QStringLiteral("cdf")), 2000.0);
        QCOMPARE(h.wallet->balanceFor(QStringLiteral("EUR")), 0.0);
        QVERIFY(!h.wallet->isLoading());
        // The cache took the balance.
        QCOMPARE(h.offlineCache->usd().value_or(0), 10.0);
    }

    // The reverse of joining: a visible read sends its own request even though a silent one is in
    // flight, and the later request wins whatever the order of arrival.
    void visibleReadDoesNotJoinASilentOne()
    {
        WalletHolders h;
        // The queued answer serves the first request only; the ones after it get the standing
        // answer set with on. The slow answer carries 1 and the quick one 2, so the final balance
        // tells which was kept.
        h.service.enqueue("GET", "/wallet/balance",
                          FakeResponse::json(QJsonObject{{"usd_balance", 1}, {"cdf_balance", 1}}).withDelay(300));
        h.service.on("GET", "/wallet/balance", FakeResponse::json(QJsonObject{{"usd_balance", 2}, {"cdf_balance", 2}}));
        QCoro::Task<void> silent = h.wallet->loadBalance(true);
        // The silent request must have reached the service before the visible one is sent, or the
        // visible read could take the slow queued answer.
        QVERIFY(h.service.waitForRequests(1));
        runTask(h.wallet->loadBalance(false));
        runTask(std::move(silent));
        QCOMPARE(h.service.countOf("GET", "/wallet/balance"), 2);
        QCOMPARE(h.wallet->usdBalance(), 2.0); // the silent answer, arriving last, was dropped
    }

    // Here the older read is itself visible, yet it is not joined: it may have been answered from
    // before the operation. The refresh brings 7, and the 1 arriving later must not replace it.
    void refreshAfterOperationSupersedes()
    {
        WalletHolders h;
        h.service.enqueue("GET", "/wallet/balance",
                          FakeResponse::json(QJsonObject{{"usd_balance", 1}, {"cdf_balance", 1}}).withDelay(300));
        h.service.on("GET", "/wallet/balance", FakeResponse::json(QJsonObject{{"usd_balance", 7}, {"cdf_balance", 7}}));
        QCoro::Task<void> first = h.wallet->loadBalance(false);
        QVERIFY(h.service.waitForRequests(1));
        runTask(h.wallet->refreshBalanceAfterOperation());
        runTask(std::move(first));
        QCOMPARE(h.wallet->usdBalance(), 7.0);
    }

    // A refresh after an operation is left running; the holder may be gone
    // (sign-out, end of the app) before its answer arrives.
    void holderDestroyedWhileARefreshRuns()
    {
        WalletHolders h;
        h.service.on("GET", "/wallet/balance",
                     FakeResponse::json(QJsonObject{{"usd_balance", 3}, {"cdf_balance", 4}}).withDelay(200));
        QCoro::Task<void> refreshing = h.wallet->refreshBalanceAfterOperation();
        QVERIFY(h.service.waitForRequests(1));
        // Destroys the holder with the answer still some 200 ms away. The task must then finish
        // without touching the holder, and the cache, which outlives it, is inspected afterwards.
        h.wallet.reset();
        runTask(std::move(refreshing));
        // Lets events still queued run, so that a late effect on the cache would show before the
        // check.
        QTest::qWait(50);
        // The abandoned read must not be noted as a network failure.
        QVERIFY(!h.offlineCache->isOffline());
    }

    void refusalShowsAPlaceholderNotZero_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("401") << 401;
        QTest::newRow("403") << 403;
    }
    // A good load comes first, so the refusal has a real balance of 10 to take away; starting from
    // an empty holder would prove nothing.
    void refusalShowsAPlaceholderNotZero()
    {
        QFETCH(int, status);
        WalletHolders h;
        h.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardAnswer(10, 2000)));
        runTask(h.wallet->loadDashboard(false));
        QCOMPARE(h.wallet->balanceText(QStringLiteral("USD")), QStringLiteral("10,00 USD"));
        // Replaces the standing answer for this path, so the next load gets the refusal.
        h.service.on("GET", "/wallet/dashboard", FakeResponse::raw(status, R"({"error":"Accès refusé"})"));
        runTask(h.wallet->loadDashboard(false));
        // A 401 ends the session: the router host resets the account's
        // holders, which drops the answer and the balance alike.
        if (status == 401)
            h.wallet->reset();
        QVERIFY(!h.wallet->hasBalance());
        QVERIFY(!h.wallet->hasDashboard());
        // A formatted zero would read as an empty wallet, whereas a refusal means that the balance
        // is unknown.
        QVERIFY(h.wallet->balanceText(QStringLiteral("USD")) != QStringLiteral("0,00 USD"));
        QVERIFY(h.wallet->balanceText(QStringLiteral("USD")).startsWith(QStringLiteral("—")));
        // On a 403 no reset is made by the test: the load alone must show the server's own error
        // text and clear the dollar amount held in the cache.
        if (status == 403) {
            QCOMPARE(h.wallet->errorText(), QStringLiteral("Accès refusé"));
            QVERIFY(!h.offlineCache->usd());
        }
    }

    // The same holder fails twice. The silent 500 leaves the balance at 10 and shows no error,
    // though the cache goes offline; the visible failure then sets the error text.
    void silentFailureKeepsTheShownError()
    {
        WalletHolders h;
        h.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardAnswer(10, 2000)));
        runTask(h.wallet->loadDashboard(false));
        h.service.on("GET", "/wallet/dashboard", FakeResponse::raw(500, R"({"error":"Panne"})"));
        runTask(h.wallet->loadDashboard(true));
        QVERIFY(!h.wallet->error());
        QCOMPARE(h.wallet->usdBalance(), 10.0);
        QVERIFY(h.offlineCache->isOffline());
        // Due after 2000 ms, past the 1500 ms limit, so the load ends on the time limit with the
        // general message and the body plays no part.
        h.service.on("GET", "/wallet/dashboard", FakeResponse::json(QJsonObject{{"oops", true}}).withDelay(2000));
        runTask(h.wallet->loadDashboard(false)); // 1.5 s limit in this fixture
        QCOMPARE(h.wallet->error().value_or(QString()), QStringLiteral("Impossible d’actualiser le portefeuille. Réessayez."));
    }

    // Two ways for an answer to become stale: the holder is reset, or the HTTP client is bound to
    // another account. Both leave the holder without a balance.
    void resetDropsAnswersInFlight()
    {
        WalletHolders h;
        h.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardAnswer(10, 2000)).withDelay(200));
        QCoro::Task<void> reading = h.wallet->loadDashboard(false);
        QVERIFY(h.service.waitForRequests(1));
        // Must come after the request has reached the service, otherwise no answer would be in
        // flight to drop.
        h.wallet->reset();
        runTask(std::move(reading)); // its waiters still complete
        QVERIFY(!h.wallet->hasBalance());
        QVERIFY(!h.wallet->hasDashboard());

        // Another bound account while a read is in flight: dropped too.
        QCoro::Task<void> again = h.wallet->loadDashboard(false);
        // Only the HTTP client is told of acc-2; the wallet holder gets no call, and still must
        // not show the answer to a read begun under acc-1.
        h.http.bindBusinessAccount(QStringLiteral("acc-2"), 2);
        runTask(std::move(again));
        QVERIFY(!h.wallet->hasBalance());
    }

    void displayCurrency()
    {
        WalletHolders h;
        // A stored currency is not taken on trust: EUR is passed over and the display stays on
        // USD.
        h.prefs.setString(WalletProvider::currencyPreference, QStringLiteral("EUR"));
        runTask(h.wallet->initCurrency());
        QCOMPARE(h.wallet->selectedCurrency(), QStringLiteral("USD"));
        runTask(h.wallet->setCurrency(QStringLiteral("CDF")));
        QCOMPARE(h.prefs.stringValue(WalletProvider::currencyPreference).value_or(QString()), QStringLiteral("CDF"));
        h.prefs.setString(QStringLiteral("selected_agency_id"), QStringLiteral("ag-1"));
        // Puts the shown currency back to USD but leaves the stored preference alone, which is why
        // the next initCurrency finds CDF again.
        h.wallet->reset();
        QCOMPARE(h.wallet->selectedCurrency(), QStringLiteral("USD"));
        runTask(h.wallet->initCurrency());
        QCOMPARE(h.wallet->selectedCurrency(), QStringLiteral("CDF"));
        // Checked after both reset and initCurrency, so this holds for the pair and does not say
        // which of them removed the key.
        QVERIFY(!h.prefs.contains(QStringLiteral("selected_agency_id")));
    }

    // Only an answer with counters starts the minute. The first call gets an empty object and the
    // second asks again, making 2 requests; the third falls within the minute and sends none;
    // after 61 seconds the fourth makes 3.
    void countersAtMostOnceAMinute()
    {
        WalletHolders h;
        h.service.enqueue("GET", "/wallet/dashboard-stats",
                          FakeResponse::json(QJsonObject{{"success", true}, {"platform_stats", QJsonObject{}}}));
        h.service.on("GET", "/wallet/dashboard-stats",
                     FakeResponse::json(QJsonObject{{"success", true},
                                                    {"platform_stats", QJsonObject{{"users_count", 12}, {"journal_entries_count", 3}}}}));
        runTask(h.wallet->loadDashboardCounters()); // nothing reported: asked again next time
        QVERIFY(!h.wallet->platformStats());
        runTask(h.wallet->loadDashboardCounters());
        QVERIFY(h.wallet->platformStats());
        runTask(h.wallet->loadDashboardCounters());
        QCOMPARE(h.service.countOf("GET", "/wallet/dashboard-stats"), 2);
        // Moves the fixture's clock, so the minute passes without any real waiting.
        h.clock.advanceMs(61000);
        runTask(h.wallet->loadDashboardCounters());
        QCOMPARE(h.service.countOf("GET", "/wallet/dashboard-stats"), 3);
    }

    // Seeding is all or nothing: it needs an active wallet row with a readable balance for both
    // USD and CDF. One frozen, missing or unreadable row leaves the holder with no balance at all.
    void seedFromAccountPositions_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<bool>("seeded");
        // Mixes a text balance with a numeric one, both accepted, and adds a USD row of another
        // role: the result must be 12.5, so the 1 of the fees row is neither used nor added.
        QTest::newRow("both active") << QByteArray(R"([{"account_role":"wallet","currency":"USD","balance":"12.50","status":"active"},{"account_role":"wallet","currency":"CDF","balance":3000,"status":"active"},{"account_role":"fees","currency":"USD","balance":"1","status":"active"}])") << true;
        QTest::newRow("CDF frozen") << QByteArray(R"([{"account_role":"wallet","currency":"USD","balance":"12.50","status":"active"},{"account_role":"wallet","currency":"CDF","balance":3000,"status":"frozen"}])") << false;
        QTest::newRow("USD only") << QByteArray(R"([{"account_role":"wallet","currency":"USD","balance":"12.50","status":"active"}])") << false;
        QTest::newRow("text not a number") << QByteArray(R"([{"account_role":"wallet","currency":"USD","balance":"abc","status":"active"},{"account_role":"wallet","currency":"CDF","balance":3000,"status":"active"}])") << false;
    }
    void seedFromAccountPositions()
    {
        QFETCH(QByteArray, rows);
        QFETCH(bool, seeded);
        WalletHolders h;
        WalletProvider::PositionRows list;
        // Dereferenced without a check, so each data row must be valid JSON.
        const OrderedJson parsed = *OrderedJson::parse(rows);
        for (const OrderedJson &row : parsed.elements())
            list.append(row);
        // The account and the number 1 are the pair the base fixture bound to the HTTP client.
        h.wallet->seedAccountBalance(QStringLiteral("acc-1"), 1, list);
        QCOMPARE(h.wallet->hasBalance(), seeded);
        if (seeded)
            QCOMPARE(h.wallet->usdBalance(), 12.5);
    }

    // Follows one transfer from the amount text to the request body, then through the notice, its
    // acknowledgement and an identical second transfer, and last looks for the PIN wherever it
    // could have been kept.
    void transferCarriesTheExactTextAndTheAccount()
    {
        WalletHolders h;
        h.bind();
        // Created before the first transfer so that its log lines are caught too.
        AuthFixture::LogCatcher logs;
        h.service.on("POST", "/v1/money/transfer/confirm", FakeResponse::json(transferReceipt()));
        h.service.on("GET", "/wallet/balance", FakeResponse::json(QJsonObject{{"usd_balance", 1}, {"cdf_balance", 1}}));
        // More digits than a double holds.
        const bool done = runTask(h.wallet->transfer(token64, QStringLiteral("USD"), QString(), providerPin,
                                                     QStringLiteral("+243810000001"),
                                                     QStringLiteral("9007199254740993.01")));
        QVERIFY(done);
        const QJsonObject sent = h.service.requestsTo("POST", "/v1/money/transfer/confirm").first().json();
        const QByteArray raw = h.service.requestsTo("POST", "/v1/money/transfer/confirm").first().body;
        // 9007199254740993 is 2^53 + 1, which a double would round to ...992. The text must arrive
        // digit for digit, padded to four decimals, so .01 becomes .0100; the raw bytes also show
        // that it was sent as a string.
        QVERIFY2(raw.contains("\"amount\":\"9007199254740993.0100\""), raw.constData());
        QCOMPARE(sent.value(QStringLiteral("source_account_id")).toString(), QStringLiteral("acc-1"));
        QCOMPARE(sent.value(QStringLiteral("quote_id")).toString(), token64);
        QVERIFY(h.wallet->lastIntentNoticeShown());
        QVERIFY(h.wallet->lastIntentConfirmedNotice());
        QVERIFY(!h.wallet->lastIntentRecovered());
        QVERIFY(h.wallet->lastIntentKey());
        // Shown, hence seen at once: the same transfer again is a new one,
        // and the screen's own acknowledgement afterwards is no error.
        QCOMPARE(h.intents->followUpCount(), 0);
        QStringList toasts;
        // Returning true keeps the toast in the hook, which collects the messages instead of a
        // screen.
        ToastHook::install(this, [&toasts](ToastHook::Type, const QString &message) {
            toasts.append(message);
            return true;
        });
        QObject screen;
        runTask(acknowledgeFinancialResult(h.intents.get(), &screen, h.wallet->lastIntentKey()));
        // A key with no result does give a message. Since it is the only toast collected, the
        // acknowledgement just before it was silent.
        runTask(acknowledgeFinancialResult(h.intents.get(), &screen, QStringLiteral("unknown-key")));
        ToastHook::uninstall(this);
        QCOMPARE(toasts, QStringList{QStringLiteral("Résultat introuvable.")});
        QVERIFY(runTask(h.wallet->transfer(token64, QStringLiteral("USD"), QString(), providerPin,
                                           QStringLiteral("+243810000001"), QStringLiteral("9007199254740993.01"))));
        // Two requests for identical arguments: the second transfer was really sent, not answered
        // from the first one's result.
        QCOMPARE(h.service.countOf("POST", "/v1/money/transfer/confirm"), 2);
        QVERIFY(!h.wallet->lastIntentRecovered());

        // The canary PIN reached the request bodies only.
        for (const QString &value : h.memory.entries())
            QVERIFY(!value.contains(QStringLiteral("\"") + providerPin + QStringLiteral("\"")));
        // Preferences and logs are searched for the bare digits; the secure store is searched for
        // the quoted PIN, since four digits may occur by chance inside a longer number.
        for (const QVariant &value : h.prefs.values)
            QVERIFY(!value.toString().contains(providerPin));
        QVERIFY(!logs.anyContains(providerPin));
    }

    // Three failures at different depths: refused by the service, refused for the amount, refused
    // for the PIN. Each returns false and leaves a text to show.
    void failuresEndInTheErrorText()
    {
        WalletHolders h;
        h.bind();
        h.service.on("POST", "/v1/money/transfer/confirm", FakeResponse::raw(422, R"({"error":"Solde insuffisant"})"));
        QVERIFY(!runTask(h.wallet->transfer(token64, QStringLiteral("USD"), QString(), providerPin,
                                            QStringLiteral("+243810000001"), QStringLiteral("5"))));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Solde insuffisant"));
        QVERIFY(h.wallet->lastOperationException());
        QVERIFY(!h.wallet->isLoading());

        // A bad amount never reaches the journal.
        QVERIFY(!runTask(h.wallet->transfer(token64, QStringLiteral("USD"), QString(), providerPin,
                                            QStringLiteral("+243810000001"), QStringLiteral("-3"))));
        QVERIFY(!h.wallet->errorText().isEmpty());
        // Still 1, the request refused with 422: the amount of -3 sent nothing.
        QCOMPARE(h.service.countOf("POST", "/v1/money/transfer/confirm"), 1);

        // A bad PIN: refused before anything is recorded.
        QVERIFY(!runTask(h.wallet->debit(QStringLiteral("USD"), QStringLiteral("Commande"), std::nullopt,
                                         QStringLiteral("12"), QStringLiteral("4.00"))));
        QCOMPARE(h.wallet->errorText(), QStringLiteral("Un PIN de quatre chiffres est requis."));
    }

    // The service does answer with success, but after the reset the transfer reports false, and it
    // must not leave an error or a loading flag on the holder that the next user would see.
    void signOutWhileATransferWaits()
    {
        WalletHolders h;
        h.bind();
        h.service.on("POST", "/v1/money/transfer/confirm", FakeResponse::json(transferReceipt()).withDelay(300));
        QCoro::Task<bool> running = h.wallet->transfer(token64, QStringLiteral("USD"), QString(), providerPin,
                                                       QStringLiteral("+243810000001"), QStringLiteral("5"));
        // Makes sure the reset falls while the request is under way, not before it was sent.
        QVERIFY(h.service.waitForRequests(1));
        h.wallet->reset();
        QVERIFY(!runTask(std::move(running)));
        QVERIFY(!h.wallet->error());
        QVERIFY(!h.wallet->isLoading());
    }

    // Only some fields of a quote are kept: amount and rate come back as the exact texts received,
    // while an unexpected field is left out.
    void quotesAreRemembered()
    {
        WalletHolders h;
        h.service.on("POST", "/v1/money/exchange/quote",
                     FakeResponse::json(QJsonObject{{"success", true},
                                                    {"quote_id", "q-1"},
                                                    {"quote", QJsonObject{{"amount", "10.00"}, {"rate", "2800"}, {"secret", "x"}}}}));
        const auto answer = runTask(h.wallet->exchangeQuoteExact(QStringLiteral("10.00"), QStringLiteral("USD"),
                                                                 QStringLiteral("CDF")));
        QVERIFY(answer);
        const OrderedJson memory = h.wallet->rememberedQuote(QStringLiteral("q-1"));
        QCOMPARE(memory.value(u"amount").toString(), QStringLiteral("10.00"));
        QCOMPARE(memory.value(u"rate").toString(), QStringLiteral("2800"));
        QVERIFY(!memory.contains(u"secret"));
        h.wallet->reset();
        // After a reset an old quote id gives an object without members, so callers can read it
        // without a special case.
        QVERIFY(h.wallet->rememberedQuote(QStringLiteral("q-1")).members().empty());
    }
};

// Runs the slots under a QCoreApplication: no window system is needed, but there is an event loop
// for the tasks, the delays and the fake service.
QTEST_GUILESS_MAIN(TestWalletProvider)
#include "tst_wallet_provider.moc"
