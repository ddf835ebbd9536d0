// The application object and its router host with stand-in holders: lazy
// creation in declared order, the money-context key, the rebinding of the
// holders to the actor and the account, and the order of account resets on
// sign-in, sign-out, lock, unlock, account change and role change. The
// session is a real AuthProvider against the fake wallet service.

#include "app/foundation/auth/manual_timer.h"
#include "app/foundation/auth/session_fixture.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "client/outcomes/operation_feedback_key.h"
#include "client/outcomes/operation_outcomes.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/shell/wallet_router_host.h"
#include "widgets/operation_feedback_host.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace AuthFixture;

namespace {

// Every call the stand-ins receive, in order.
struct CallLog {
    QStringList calls;
    // Picks out the entries starting with "reset:" and drops those six characters, keeping their
    // order: "reset:wallet" becomes "wallet", while "offline.bind:none" is skipped. A holder reset
    // twice is listed twice.
    QStringList resets() const
    {
        QStringList names;
        for (const QString &call : calls) {
            if (call.startsWith(QLatin1String("reset:")))
                names << call.mid(6);
        }
        return names;
    }
    void clear() { calls.clear(); }
};

class Notifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    // The connection is tied to the context object, so Qt drops it when that object is destroyed.
    // The returned handle lets the listener be disconnected earlier.
    QMetaObject::Connection listenTo(QObject *context, std::function<void()> listener)
    {
        return connect(this, &Notifier::changed, context, std::move(listener));
    }
Q_SIGNALS:
    void changed();
};

class FakeMoneyAccounts : public Notifier, public MoneyAccountsHolder
{
public:
    explicit FakeMoneyAccounts(CallLog &log, QObject *parent)
        : Notifier(parent)
        , log_(log)
    {
    }
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return listenTo(context, std::move(listener));
    }
    std::optional<QString> sourceAccountId() const override { return account_; }
    qint64 contextVersion() const override { return version_; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return std::nullopt; }
    void bindActor(const std::optional<QString> &actorId, bool root, bool agent, qint64 epoch) override
    {
        log_.calls << QStringLiteral("money.bindActor:") + actorId.value_or(QStringLiteral("none"));
        // The root and agent flags count only together with an actor. Binding no actor with root
        // set to true compares equal to binding no actor with root false, provided the epoch is
        // the same.
        const auto bound = std::make_tuple(actorId, actorId && root, actorId && agent, epoch);
        if (everBound_ && bound == bound_)
            return;
        // Needed because the initial bound_ value (no actor, both flags false, epoch 0) is also a
        // legal argument: without this flag a first bind with those values would be taken for a
        // repeat and announce nothing.
        everBound_ = true;
        bound_ = bound;
        // The old account and version are cleared before the signal, so a listener that reads them
        // back sees no account and version 0, never the previous actor's data.
        account_.reset();
        version_ = 0;
        Q_EMIT changed();
    }
    QCoro::Task<void> refresh() override { co_return; }

    // The accounts arrived for the bound actor.
    void load(const QString &account, qint64 version)
    {
        // Both values are set before the signal, so no listener can combine the new account with
        // the old version. The listeners are called directly on this thread, which lets tests read
        // the log as soon as load() returns.
        account_ = account;
        version_ = version;
        Q_EMIT changed();
    }
    // Announces without altering the account or version, to show what the host does when the key
    // it derives stays the same.
    void notifyUnchanged() { Q_EMIT changed(); }

private:
    CallLog &log_;
    std::optional<QString> account_;
    qint64 version_ = 0;
    bool everBound_ = false;
    std::tuple<std::optional<QString>, bool, bool, qint64> bound_;
};

class FakeOffline : public Notifier, public OfflineWalletHolder
{
public:
    FakeOffline(CallLog &log, QObject *parent)
        : Notifier(parent)
        , log_(log)
    {
    }
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return listenTo(context, std::move(listener));
    }
    bool isOffline() const override { return offline; }
    // A bind to the identity already held leaves no entry. As the initial value is empty,
    // "offline.bind:none" can appear only after a real identity was bound.
    void bind(const std::optional<Identity> &identity) override
    {
        if (identity == bound_)
            return;
        bound_ = identity;
        log_.calls << (identity ? QStringLiteral("offline.bind:%1/%2").arg(identity->first, identity->second)
                                : QStringLiteral("offline.bind:none"));
    }
    // Set directly by a test and raises no signal, so its effect shows only where isOffline() is
    // asked again.
    bool offline = false;

private:
    CallLog &log_;
    std::optional<Identity> bound_;
};

class FakeIntents : public QObject, public FinancialIntentHolder
{
public:
    FakeIntents(CallLog &log, QObject *parent)
        : QObject(parent)
        , log_(log)
    {
    }
    // An equal scope is ignored and not logged. An "intents.scope:none" entry therefore proves
    // that a scope was held before and has been dropped.
    void bindScope(const std::optional<FinancialIntentScope> &scope) override
    {
        if (scope == scope_)
            return;
        scope_ = scope;
        // The first arg() call fills %1 to %3 with the three texts, and the second fills the
        // remaining %4 with the version. User u-1 with role individual, account acc-7 and version
        // 3 gives "intents.scope:u-1/individual/acc-7/3".
        log_.calls << (scope ? QStringLiteral("intents.scope:%1/%2/%3/%4")
                                   .arg(scope->actorId(), scope->role(), scope->accountId().value_or("none"))
                                   .arg(scope->contextVersion())
                             : QStringLiteral("intents.scope:none"));
    }
    std::optional<FinancialIntentScope> boundScope() const override { return scope_; }
    QCoro::Task<void> verifyOutstanding() override { co_return; }
    QMetaObject::Connection onFeedback(QObject *, std::function<void(const FinancialIntentAnnouncement &)>) override
    {
        return {};
    }

private:
    CallLog &log_;
    std::optional<FinancialIntentScope> scope_;
};

class FakeResettable : public QObject, public ResettableHolder
{
public:
    FakeResettable(QString name, CallLog &log, QObject *parent)
        : QObject(parent)
        , name_(std::move(name))
        , log_(log)
    {
    }
    // Logs on each call with no check for repeats, so the tests can count whole reset passes as
    // well as compare their order.
    void reset() override { log_.calls << QStringLiteral("reset:") + name_; }

private:
    QString name_;
    CallLog &log_;
};

class FakeAppearance : public Notifier, public PersonalAppearanceHolder
{
public:
    FakeAppearance(CallLog &log, QObject *parent)
        : Notifier(parent)
        , log_(log)
    {
    }
    QMetaObject::Connection listen(QObject *context, std::function<void()> listener) override
    {
        return listenTo(context, std::move(listener));
    }
    // Logs changes only, and starts with no actor, so "appearance.actor:none" requires an earlier
    // actor.
    void bindActor(const std::optional<QString> &actorId) override
    {
        if (actorId == actor_)
            return;
        actor_ = actorId;
        log_.calls << QStringLiteral("appearance.actor:") + actorId.value_or(QStringLiteral("none"));
    }

private:
    CallLog &log_;
    std::optional<QString> actor_;
};

const QList<QPair<HolderSlot, QString>> resettableSlots = {
    {HolderSlot::wallet, QStringLiteral("wallet")},
    {HolderSlot::transactions, QStringLiteral("transactions")},
    {HolderSlot::admin, QStringLiteral("admin")},
    {HolderSlot::root, QStringLiteral("root")},
    {HolderSlot::organizations, QStringLiteral("organizations")},
    {HolderSlot::trustPayments, QStringLiteral("trustPayments")},
    {HolderSlot::tontines, QStringLiteral("tontines")},
    {HolderSlot::votes, QStringLiteral("votes")},
    {HolderSlot::notifications, QStringLiteral("notifications")},
    {HolderSlot::chat, QStringLiteral("chat")},
};

// The ten resets of one pass that spares the notifications, in the exact order the tests compare.
// A change to the host's reset order has to be mirrored here and in the list below.
const QStringList withoutInbox = {"wallet", "transactions", "chat", "adminPermissions", "organizations",
                                  "trustPayments", "tontines", "votes", "admin", "root"};
// The same sequence with notifications inserted after adminPermissions, eleven names in all.
const QStringList withInbox = {"wallet", "transactions", "chat", "adminPermissions", "notifications",
                               "organizations", "trustPayments", "tontines", "votes", "admin", "root"};

// Member order matters: members are destroyed in reverse, so the application object and the
// holders it owns go before the log, timers, client and stores they refer to. Keep app below those
// members.
struct RouterHostFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    ManualTimers timers;
    CallLog log;
    std::unique_ptr<WalletApp> app;
    // Not owned: the object is a child of the application object. The pointer is null until the
    // slot's factory has run, and dangles once app is reset.
    FakeMoneyAccounts *money = nullptr;
    FakeOffline *offline = nullptr;

    RouterHostFixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        // Registered up front so that a test calling logout() gets a successful answer without
        // further setup.
        service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
    }

    // Builds the application object with stand-ins in every slot that has
    // no holder of its own yet, then the router host.
    void start(bool withMoneyAccounts = true)
    {
        // No QObject parent, since the unique_ptr is the sole owner.
        app = std::make_unique<WalletApp>(nullptr, &client);
        // A factory is only registered here; it runs when the slot is looked up. The real provider
        // gets manual timers, so no test waits on a session timeout of its own.
        app->provide(HolderSlot::auth, [this](WalletApp &a) -> QObject * {
            return new AuthProvider(client, timers.factory(), &a);
        });
        app->provide(HolderSlot::adminPermissions, [this](WalletApp &a) -> QObject * {
            return new FakeResettable(QStringLiteral("adminPermissions"), log, &a);
        });
        // With false the slot stays without a factory and money stays null, so such a test must
        // not call load() on it.
        if (withMoneyAccounts) {
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &a) -> QObject * {
                money = new FakeMoneyAccounts(log, &a);
                return money;
            });
        }
        app->provide(HolderSlot::offlineWallet, [this](WalletApp &a) -> QObject * {
            offline = new FakeOffline(log, &a);
            return offline;
        });
        app->provide(HolderSlot::financialIntents,
                     [this](WalletApp &a) -> QObject * { return new FakeIntents(log, &a); });
        app->provide(HolderSlot::personalAppearance,
                     [this](WalletApp &a) -> QObject * { return new FakeAppearance(log, &a); });
        for (const auto &[slot, name] : resettableSlots) {
            // A named copy, because a structured binding cannot be captured by a lambda before
            // C++20. Captured by value, it gives each factory its own name after the loop has
            // moved on.
            const QString holderName = name;
            app->provide(slot, [this, holderName](WalletApp &a) -> QObject * {
                return new FakeResettable(holderName, log, &a);
            });
        }
        // The account-scoped holders exist once a screen has looked them up.
        for (const auto &entry : resettableSlots)
            app->holder(entry.first);
        app->holder(HolderSlot::adminPermissions);
        // Comes last, when every factory is registered and the resettable holders exist, so the
        // host meets the state the tests assume.
        app->startRouterHost();
    }
    AuthProvider *auth() const { return app->authProvider(); }
    WalletRouterHost *host() const { return app->routerHost(); }
    bool waitRestored() const
    {
        // Runs the event loop until the session restore has finished, with a budget based on 5000
        // ms. It returns false on timeout, so callers wrap it in QVERIFY.
        return QTest::qWaitFor([this] { return auth()->isInitialized(); }, zorvane::testing::waitBudget(5000));
    }
    bool signIn(const QString &userId, const QString &userType)
    {
        // Both replies are in place before login() starts, and carry the same user and type. Who
        // gets signed in depends on these replies; the credentials below are the same for each
        // test.
        service.on("POST", "/auth/login", FakeResponse::json(signInReply(userId, userType)));
        service.on("GET", "/auth/profile", FakeResponse::json(profileReply(userId, userType)));
        return runTask(auth()->login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123")));
    }
};

} // namespace

class TestWalletRouterHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Redirects Qt's standard paths to test locations, so a run leaves the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void moneyContextKeys_data()
    {
        QTest::addColumn<std::optional<QString>>("user");
        QTest::addColumn<std::optional<QString>>("account");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<QString>("key");
        QTest::newRow("full") << std::optional<QString>("u-12") << std::optional<QString>("acc-7") << qint64(3)
                              << "u-12:acc-7:3";
        // A missing part is written as the word null and keeps its position, so the key has three
        // parts in each row.
        QTest::newRow("nobody") << std::optional<QString>() << std::optional<QString>() << qint64(0)
                                << "null:null:0";
        QTest::newRow("no account") << std::optional<QString>("u-1") << std::optional<QString>() << qint64(0)
                                    << "u-1:null:0";
    }
    void moneyContextKeys()
    {
        QFETCH(std::optional<QString>, user);
        QFETCH(std::optional<QString>, account);
        QFETCH(qint64, version);
        QFETCH(QString, key);
        QCOMPARE(WalletRouterHost::moneyContextKey(user, account, version), key);
    }

    void holdersAreCreatedLazilyAndOnlyReadEarlierOnes()
    {
        WalletApp app(nullptr);
        int made = 0;
        // A non-null marker that is compared but never dereferenced. If chat's factory did not
        // run, the later comparison with the wallet holder would fail, which a null start value
        // could not distinguish from a refused lookup.
        QObject *seenByChat = reinterpret_cast<QObject *>(1);
        app.provide(HolderSlot::wallet, [&](WalletApp &a) -> QObject * {
            ++made;
            return new QObject(&a);
        });
        app.provide(HolderSlot::chat, [&](WalletApp &a) -> QObject * {
            seenByChat = a.holder(HolderSlot::wallet);
            return new QObject(&a);
        });
        bool laterReadable = true;
        app.provide(HolderSlot::transactions, [&](WalletApp &a) -> QObject * {
            // Declared after: refused while this holder is being made.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not declared before it"));
            // The lookup yields null although chat has a factory. The expected warning is part of
            // the check: Qt Test fails the function if an ignored message never arrives.
            laterReadable = a.holder(HolderSlot::chat) != nullptr;
            return new QObject(&a);
        });
        // Asking whether a holder exists must not create it, which the zero count on the next line
        // confirms.
        QVERIFY(!app.hasHolder(HolderSlot::wallet));
        QCOMPARE(made, 0);
        // Transactions is looked up before chat, so the refusal concerns a holder that does not
        // exist yet. Chat is then created normally, showing that the refusal has no lasting
        // effect.
        QVERIFY(app.holder(HolderSlot::transactions));
        QVERIFY(!laterReadable);
        QVERIFY(app.holder(HolderSlot::chat));
        // The wallet was made by chat's own lookup. The lookup that follows must return that same
        // object, not a second one.
        QCOMPARE(made, 1);
        QVERIFY(seenByChat == app.holder(HolderSlot::wallet));
        QVERIFY(app.holder(HolderSlot::root) == nullptr); // no holder of its own yet
    }

    void resetOrder()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        // Drops the entries logged during startup, so the comparison covers exactly one pass.
        f.log.clear();
        f.host()->resetAccountData(true);
        QCOMPARE(f.log.resets(), withInbox);
        f.log.clear();
        f.host()->resetAccountData(false);
        QCOMPARE(f.log.resets(), withoutInbox);
    }

    void startWithoutSessionThenSignInAndOut()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        // The key is already computed with nobody signed in, yet no reset has run: the first key
        // counts as a starting point and not as a change.
        QCOMPARE(f.host()->lastMoneyContextKey(), std::optional<QString>("null:null:0"));
        QCOMPARE(f.log.resets(), QStringList());

        // Sign-in: the boundary does not reset, the rebinding of the money
        // accounts does (without the inbox), and so does the loaded account.
        f.log.clear();
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        QVERIFY(!f.auth()->isLocked());
        QCOMPARE(f.host()->lastMoneyContextKey(), std::optional<QString>("u-1:null:0"));
        // An exact comparison, so it also proves a single pass: the key went from "null:null:0" to
        // "u-1:null:0" once during the whole sign-in.
        QCOMPARE(f.log.resets(), withoutInbox);
        QVERIFY(f.log.calls.contains("appearance.actor:u-1"));
        QVERIFY(f.log.calls.contains("intents.scope:u-1/individual/none/0"));

        f.log.clear();
        f.money->load(QStringLiteral("acc-7"), 3);
        QCOMPARE(f.host()->lastMoneyContextKey(), std::optional<QString>("u-1:acc-7:3"));
        QCOMPARE(f.log.resets(), withoutInbox);
        QVERIFY(f.log.calls.contains("offline.bind:acc-7/u-1"));
        QVERIFY(f.log.calls.contains("intents.scope:u-1/individual/acc-7/3"));

        // The same key twice resets once at most.
        f.log.clear();
        f.money->notifyUnchanged();
        QCOMPARE(f.log.resets(), QStringList());

        // Sign-out: unbinding resets without the inbox, then the boundary
        // resets everything with it.
        f.log.clear();
        runTask(f.auth()->logout());
        // Twenty-one names in one exact sequence: ten from the unbinding, then eleven from the
        // boundary. Swapping the two steps would fail here even though the same holders were
        // reset.
        QCOMPARE(f.log.resets(), withoutInbox + withInbox);
        QVERIFY(f.log.calls.contains("offline.bind:none"));
        QVERIFY(f.log.calls.contains("intents.scope:none"));
        QVERIFY(f.log.calls.contains("appearance.actor:none"));
    }

    void lockAndUnlock()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        f.money->load(QStringLiteral("acc-7"), 1);

        f.log.clear();
        f.auth()->lock();
        // The boundary ignores the lock; clearing the money accounts resets
        // without the inbox.
        QCOMPARE(f.log.resets(), withoutInbox);
        QVERIFY(f.log.calls.contains("intents.scope:none"));
        QVERIFY(f.log.calls.contains("offline.bind:none"));
        QVERIFY(f.log.calls.contains("money.bindActor:none"));

        f.log.clear();
        f.auth()->unlock();
        QVERIFY(!f.auth()->isLocked());
        QVERIFY(f.log.calls.contains("money.bindActor:u-1"));
        // The key kept the user id while locked: only the reloaded account
        // changes it again.
        QCOMPARE(f.log.resets(), QStringList());
        // The key moves from "u-1:null:0" to "u-1:acc-7:2", which brings the one pass expected
        // below.
        f.money->load(QStringLiteral("acc-7"), 2);
        QCOMPARE(f.log.resets(), withoutInbox);
        QVERIFY(f.log.calls.contains("intents.scope:u-1/individual/acc-7/2"));
    }

    void roleChangeOfTheSameUserResetsTheInbox()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        f.log.clear();
        // Replaces the profile reply with another role for the same user id, so the refresh
        // changes the role alone.
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileReply("u-1", "merchant")));
        runTask(f.auth()->refreshProfile());
        QCOMPARE(f.auth()->userType(), std::optional<QString>("merchant"));
        // Guards the next line, whose start position would be negative if fewer than eleven resets
        // were logged.
        QVERIFY(f.log.resets().size() >= withInbox.size());
        // Compares the last eleven names only, leaving room for other resets before them. What
        // matters is that the sequence ends with a full pass including notifications.
        QCOMPARE(f.log.resets().mid(f.log.resets().size() - withInbox.size()), withInbox);
    }

    void accountChangeResetsWithoutTheInbox()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        f.money->load(QStringLiteral("acc-7"), 1);
        f.log.clear();
        // Only the account differs, the version stays 1. The second load below does the reverse,
        // so each part of the key is shown to trigger a reset by itself.
        f.money->load(QStringLiteral("acc-8"), 1);
        QCOMPARE(f.log.resets(), withoutInbox);
        f.log.clear();
        f.money->load(QStringLiteral("acc-8"), 2);
        QCOMPARE(f.log.resets(), withoutInbox);
    }

    void aUserTypeNoScopeCanHoldBindsNoScope()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        f.log.clear();
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("Agence Admin")));
        QVERIFY(f.auth()->isAuthenticated());
        // The filter matches by substring, so a scope for this user is caught whatever its role,
        // account or version. Sign-in itself still succeeds, as checked above.
        QVERIFY(!f.log.calls.filter(QStringLiteral("intents.scope:u-1")).size());
    }

    void offlineGuardFollowsTheHost()
    {
        RouterHostFixture f;
        f.start();
        QVERIFY(f.waitRestored());
        QVERIFY(!f.client.isOffline());
        // No signal follows, so the next check passes only if the client asks the holder at the
        // time of the call.
        f.offline->offline = true;
        QVERIFY(f.client.isOffline());
        // The client outlives the application object here and must stop consulting its offline
        // holder. From this point f.offline and f.money must not be used.
        f.app.reset();
        QVERIFY(!f.client.isOffline());
    }

    // A screen that awaits a quote before confirming is one operation: the
    // confirmation sent after the quote's answer still carries the screen's
    // key, so the host shows one notice, and the screen's own notice under
    // that key does not add a second one.
    void oneNoticePerOperationAcrossAQuote()
    {
        RouterHostFixture f;
        OperationOutcomes outcomes;
        f.client.setOperationOutcomeHooks(&outcomes);
        // Declared after outcomes, so it runs first on leaving the function, including after a
        // failed check, and the client is never left pointing at a destroyed object.
        const auto restoreHooks = qScopeGuard([&] { f.client.setOperationOutcomeHooks(nullptr); });
        QSignalSpy published(&outcomes, &OperationOutcomes::operationOutcomes);
        f.start();
        QVERIFY(f.waitRestored());
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        OperationFeedbackHost *host = OperationFeedbackHost::current();
        QVERIFY(host);
        QTRY_VERIFY(host->active());
        OperationFeedbackController *controller = host->controller();
        // Clears whatever sign-in may have shown, so the notice counts below start from zero.
        controller->reset();

        f.service.on("POST", "/v1/money/transfer/quote",
                     FakeResponse::json({{"success", true}, {"fee", "0.25"}, {"total", "10.25"}}));
        f.service.on("POST", "/v1/money/transfer/confirm",
                     FakeResponse::json({{"success", true},
                                         {"message", "Transfert effectué."},
                                         {"operation_id", "op-77"}}));
        const OrderedJson body = OrderedJson::object(
            {{QStringLiteral("amount"), *OrderedJson::number(u"10")},
             {QStringLiteral("recipient"), OrderedJson(QStringLiteral("ZRV-0001"))}});
        // Sampled inside the coroutine once the quote has been answered, to show that the key
        // survives a suspension and not just the synchronous start of the operation.
        std::optional<QString> keyAfterQuote;
        // The captured references live in the lambda object, not in the coroutine frame, so it
        // must outlive the running task. A named local that lasts beyond runTask() ensures that.
        auto operation = [&]() -> QCoro::Task<> {
            RequestOptions quoteOptions;
            QCoro::Task<HttpResponse> quoting
                = HttpClientTestAccess::post(f.client, QStringLiteral("/v1/money/transfer/quote"), body, quoteOptions);
            co_await std::move(quoting);
            keyAfterQuote = OperationFeedbackKey::current();
            RequestOptions confirmOptions;
            QCoro::Task<HttpResponse> confirming
                = HttpClientTestAccess::post(f.client, QStringLiteral("/v1/money/transfer/confirm"), body, confirmOptions);
            co_await std::move(confirming);
        };
        runTask(OperationOutcomes::withOperationFeedbackKey(QStringLiteral("transfer-1"), operation));
        // The key belongs to the operation alone and is gone once it has finished, so later
        // requests do not inherit it.
        QVERIFY(!OperationFeedbackKey::current());
        QCOMPARE(keyAfterQuote, std::optional<QString>(QStringLiteral("transfer-1")));

        // Two requests were sent but one outcome is expected: the confirmation publishes, the
        // quote does not.
        QTRY_COMPARE(published.count(), 1);
        const OperationOutcome outcome = published.first().first().value<OperationOutcome>();
        QCOMPARE(outcome.presentationKeyText(), QStringLiteral("transfer-1"));
        QTRY_COMPARE(controller->notices().size(), 1);
        QCOMPARE(controller->notices().first()->key(), QStringLiteral("transfer-1"));

        // The screen's own success notice under its key is not shown again.
        controller->post(QStringLiteral("Transfert envoyé."), OperationFeedbackTone::Success, false,
                         QStringLiteral("transfer-1"));
        // Still one: the key "transfer-1" already has its notice, so the second post adds none.
        QCOMPARE(controller->notices().size(), 1);
    }

    void routerWithoutMoneyAccounts()
    {
        RouterHostFixture f;
        f.start(false);
        QVERIFY(f.waitRestored());
        QVERIFY(f.host()->router());
        f.host()->router()->start(std::nullopt);
        QTRY_COMPARE(f.host()->router()->location(), QStringLiteral("/login"));
        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        // Compared without waiting, so the redirect from the login page must be complete when
        // signIn() returns, even with no money accounts holder present.
        QCOMPARE(f.host()->router()->location(), QStringLiteral("/dashboard"));
    }
};

// Runs under a QCoreApplication, without a GUI application, so the tests in this class cannot rely
// on windows or rendering.
QTEST_GUILESS_MAIN(TestWalletRouterHost)
#include "tst_wallet_router_host.moc"
