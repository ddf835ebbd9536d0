/*
 * Builds a page state, or a whole application object, from one set of holders, so that a test
 * scripts the service, moves the clock, accounts or lifecycle, and reads what the page then shows.
 * Construction chains the journal, the offline and intent holders and the wallet over one session,
 * then registers a default dashboard reply. A test signs in, replaces the replies it cares about
 * and only then makes the state. Holders are handed out as plain pointers into the fixture, so a
 * state has to be destroyed before the fixture is.
 */
#pragma once

// The home page's holders over the fake wallet service: a signed-in user
// (SessionHolderFixture), the real wallet, offline and financial-intent
// holders, money accounts whose active account a test sets, a local clock
// that moves only when told and a lifecycle in the test's hands.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/intents/financial_intent_journal.h"
#include "personal/home/dashboard_screen_state.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/financial_intent_provider.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/wallet_provider.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

// The fields are public and a test may write them directly, but that tells no listener; only
// activate() and notify() emit changed().
class FakeMoneyAccounts : public QObject, public MoneyAccountsHolder
{
    Q_OBJECT
public:
    // With context as the receiver, the connection ends when context is destroyed, so a listener
    // never outlives the object it works on.
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return connect(this, &FakeMoneyAccounts::changed, context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override { return source; }
    // The same counter answers generation(), so one activate() moves both numbers together.
    qint64 contextVersion() const override { return version; }
    bool isLoading() const override { return loading; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return active; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    // Counts the call and finishes at once, without a signal or a change of data. The separate
    // silentRefreshes count lets a test tell a visible reload from a quiet one.
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    QCoro::Task<void> refreshSilently() override
    {
        ++silentRefreshes;
        co_return;
    }
    qint64 generation() const override { return version; }
    std::optional<QString> errorText() const override { return error; }
    QList<OrderedJson> activeAccountPositions() const override { return positions; }

    // Every call raises the version, even for the account already active: activating "acc-1" twice
    // gives versions 1 and 2.
    void activate(const QString &accountId, const QJsonObject &extra = {}, HttpClient *client = nullptr)
    {
        source = accountId;
        QJsonObject account{{"account_id", accountId}, {"zorvane_account_number", "243000000000123"}};
        // Insert replaces an existing key, so extra may override the default account number as
        // well as add fields.
        for (auto it = extra.begin(); it != extra.end(); ++it)
            account.insert(it.key(), it.value());
        active = account;
        ++version;
        // The client is bound with the version contextVersion() now returns, and before the
        // signal, so a listener that sends a request at once finds the two in agreement.
        if (client)
            client->bindBusinessAccount(accountId, version);
        Q_EMIT changed();
    }
    // Replaces the whole list with a USD row and a CDF row, balances kept as text. It emits
    // nothing, so call it before activate() or follow it with notify().
    void setPositions(const QString &usd, const QString &cdf)
    {
        positions.clear();
        for (const auto &[currency, balance] : {std::pair{QStringLiteral("USD"), usd}, std::pair{QStringLiteral("CDF"), cdf}}) {
            OrderedJson row = OrderedJson::object();
            row.set(QStringLiteral("account_role"), OrderedJson(QStringLiteral("wallet")));
            row.set(QStringLiteral("currency"), OrderedJson(currency));
            row.set(QStringLiteral("balance"), OrderedJson(balance));
            row.set(QStringLiteral("status"), OrderedJson(QStringLiteral("active")));
            positions.append(row);
        }
    }
    void notify() { Q_EMIT changed(); }

    std::optional<QString> source;
    qint64 version = 0;
    bool loading = false;
    std::optional<QJsonObject> active;
    std::optional<QString> error;
    QList<OrderedJson> positions;
    int refreshes = 0;
    int silentRefreshes = 0;

Q_SIGNALS:
    void changed();
};

// A local clock that moves only when told.
class LocalClock
{
public:
    explicit LocalClock(QDateTime start = QDateTime(QDate(2026, 12, 15), QTime(10, 0), Qt::LocalTime))
        : now_(std::make_shared<QDateTime>(start))
    {
    }
    // The returned function shares ownership of the time: it sees each later set() and stays valid
    // after this clock is gone.
    std::function<QDateTime()> function() const
    {
        auto now = now_;
        return [now] { return *now; };
    }
    // Writes through the shared pointer; putting a new pointer in its place would leave functions
    // already handed out on the old time.
    void set(const QDateTime &time) { *now_ = time; }

private:
    std::shared_ptr<QDateTime> now_;
};

inline QJsonObject dashboardReply(double usd, double cdf, const QJsonObject &profile = {})
{
    QJsonObject reply{{"success", true},
                      {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", usd}},
                                              QJsonObject{{"currency", "CDF"}, {"balance", cdf}}}}};
    // An empty profile leaves the key out instead of sending an empty object.
    if (!profile.isEmpty())
        reply.insert(QStringLiteral("profile"), profile);
    return reply;
}

struct HomeFixture {
    explicit HomeFixture(bool withAccounts = true)
        : withAccounts_(withAccounts)
    {
        // The order matters: intents takes the journal, and wallet takes both intents and offline.
        // The journal runs on the fixed UTC clock, so moving localClock changes the page's hour
        // without ageing the intents.
        journal = std::make_unique<FinancialIntentJournal>(&session.secure, clock.function());
        offline = std::make_unique<OfflineWalletProvider>(&session.secure);
        intents = std::make_unique<FinancialIntentProvider>(
            journal.get(), session.client, [] { return false; }, FinancialIntentProvider::Clock(),
            std::chrono::milliseconds(1500));
        wallet = std::make_unique<WalletProvider>(intents.get(), offline.get(), session.client, &session.prefs,
                                                  WalletProvider::Clock(), std::chrono::milliseconds(1500));
        lifecycle.setState(AppLifecycle::State::Resumed);
        // A default of 10 USD and 2000 CDF; a later on() for the same method and path takes its
        // place.
        session.service.on("GET", "/wallet/dashboard", FakeResponse::json(dashboardReply(10, 2000)));
    }

    // Reads still in flight end before the holders go: the service has
    // answered all it was asked, and the answers asked nothing more.
    ~HomeFixture() { (void)session.service.waitUntilQuiet(); }

    bool signIn(const QString &userId = QStringLiteral("user-1"))
    {
        return session.startUnlocked(userId);
    }

    DashboardScreenState::Holders holders()
    {
        DashboardScreenState::Holders h;
        h.auth = session.auth.get();
        h.wallet = wallet.get();
        // Null stands for a page without money accounts.
        h.moneyAccounts = withAccounts_ ? &accounts : nullptr;
        h.offline = offline.get();
        h.intents = intents.get();
        // Read at the time of the call, so a test sets preferences before makeState(). The wallet
        // keeps the session's store in either case.
        h.preferences = preferences ? preferences : &session.prefs;
        h.client = &session.client;
        h.lifecycle = &lifecycle;
        return h;
    }

    std::unique_ptr<DashboardScreenState> makeState()
    {
        return std::make_unique<DashboardScreenState>(holders(), localClock.function());
    }

    // An application object that offers the holders to the screens' states.
    void makeApp()
    {
        app = std::make_unique<WalletApp>(nullptr, &session.client);
        // The callbacks capture this and look the holder up when they run, so the fixture must
        // stay in place while app lives.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session.auth.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return wallet.get(); });
        app->provide(HolderSlot::offlineWallet, [this](WalletApp &) -> QObject * { return offline.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return intents.get(); });
        // Without accounts the slot is left unprovided, where holders() passes null.
        if (withAccounts_)
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &accounts; });
        app->setStores(&session.secure, &session.prefs);
        app->setLifecycle(&lifecycle);
    }

    bool withAccounts_ = true;
    // Declared before the holders built on its client and stores; members go in reverse order, so
    // it outlives them.
    SessionHolderFixture session;
    struct UtcClock {
        std::function<QDateTime()> function() const
        {
            return [] { return QDateTime(QDate(2026, 12, 15), QTime(9, 0), Qt::UTC); };
        }
    } clock;
    LocalClock localClock;
    AppLifecycle lifecycle;
    FakeMoneyAccounts accounts;
    // Not owned; null means the session's own store.
    PreferencesStore *preferences = nullptr;
    std::unique_ptr<FinancialIntentJournal> journal;
    std::unique_ptr<OfflineWalletProvider> offline;
    std::unique_ptr<FinancialIntentProvider> intents;
    std::unique_ptr<WalletProvider> wallet;
    // Declared last so that it is destroyed first, while the members its callbacks and stores
    // point to still exist.
    std::unique_ptr<WalletApp> app;
};
