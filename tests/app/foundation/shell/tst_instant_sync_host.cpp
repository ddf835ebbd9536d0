// The instant-sync host over a real AuthProvider (fake wallet service on
// loopback), controllable timers and recording stand-ins for the wallet,
// history, money-account, offline, intent, chat and inbox holders: the tick
// pattern, the offline loop, foreground and lock changes, refreshes after
// confirmed operations, arriving notifications, stale runs and tear-down.

#include "session_holder_fixture.h"

#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/instant_sync_host.h"

#include "client/core/wallet_exception.h"
#include "support/qml_harness.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_scope.h"

#include <QCoroSignal>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace {

// Holds a call open until the test releases it.
class InstantSyncGate : public QObject
{
    Q_OBJECT
public:
    // A signal and not a latch: it resumes the calls waiting at this moment, and a call that
    // starts to wait afterwards needs another release.
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

// How one asynchronous call of a stand-in behaves, and how often it ran.
struct Call {
    // Counts calls begun, whether or not they have ended, so a call held at a gate is already
    // included.
    int count = 0;
    // Not owned, and null for a call that runs straight through.
    InstantSyncGate *hold = nullptr;
    std::optional<QString> failure;
    std::function<void()> onEnd;
};

// Takes a pointer because it reads the settings while it runs, so the Call must outlive the task.
// A QCoro task starts at once: without a gate the whole body runs before the caller gets the task
// back.
QCoro::Task<void> perform(Call *call)
{
    ++call->count;
    // Read once at the start. Setting hold to null later spares the next calls but does not free
    // this one, which still waits for its gate.
    InstantSyncGate *gate = call->hold;
    if (gate)
        co_await qCoro(gate, &InstantSyncGate::released);
    // Comes before the failure, so a call can change state and fail as well.
    if (call->onEnd)
        call->onEnd();
    // Read after the wait, so a test may still choose the outcome while the call is held.
    if (call->failure)
        throw WalletException(*call->failure, 503);
}

class SyncFakeMoneyAccounts final : public MoneyAccountsHolder
{
public:
    // Keeps no callback, so a test that changes the source or the version tells nobody. The host
    // notices only when it reads them for itself.
    QMetaObject::Connection listen(QObject *, std::function<void()>) override { return {}; }
    std::optional<QString> sourceAccountId() const override { return source; }
    qint64 contextVersion() const override { return version; }
    bool isLoading() const override { return loading; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return std::nullopt; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override { return perform(&refreshes); }

    // Empty means no active account is known, the case in which the offline branch reloads the
    // accounts first.
    std::optional<QString> source;
    // Starts at 1, the same as the default version in announcement(), so the two agree unless a
    // test changes one.
    qint64 version = 1;
    bool loading = false;
    Call refreshes;
};

class SyncFakeOffline final : public OfflineWalletHolder
{
public:
    QMetaObject::Connection listen(QObject *, std::function<void()>) override { return {}; }
    bool isOffline() const override { return offline; }
    void bind(const std::optional<Identity> &) override {}

    // Read afresh by the host, which is how a poll that flips this flag in its onEnd can lead on
    // to the full sync in the same run.
    bool offline = false;
};

class SyncFakeIntents final : public QObject, public FinancialIntentHolder
{
    Q_OBJECT
public:
    void bindScope(const std::optional<FinancialIntentScope> &) override {}
    std::optional<FinancialIntentScope> boundScope() const override { return std::nullopt; }
    QCoro::Task<void> verifyOutstanding() override { return perform(&verifications); }
    QMetaObject::Connection onFeedback(QObject *context,
                                       std::function<void(const FinancialIntentAnnouncement &)> handler) override
    {
        // With the context given, Qt drops the connection when the context is destroyed. Both ends
        // live in the same thread, so the handler has run by the time announce() returns.
        return connect(this, &SyncFakeIntents::announced, context, std::move(handler));
    }

    void announce(const FinancialIntentAnnouncement &feedback) { Q_EMIT announced(feedback); }

    Call verifications;

Q_SIGNALS:
    void announced(const FinancialIntentAnnouncement &feedback);
};

class FakeWallet final : public WalletBalanceHolder
{
public:
    void reset() override {}
    QCoro::Task<void> pollBalance() override { return perform(&polls); }
    QCoro::Task<void> refreshBalanceAfterOperation() override { return perform(&afterOperation); }

    // Kept apart from afterOperation so that the tests can tell an offline read from the refresh
    // that follows a confirmed operation.
    Call polls;
    Call afterOperation;
};

class FakeTransactions final : public TransactionHistoryHolder
{
public:
    void reset() override {}
    QCoro::Task<void> refreshSilently() override { return perform(&silent); }

    Call silent;
};

class FakeChat final : public ChatCountHolder
{
public:
    void reset() override {}
    QCoro::Task<void> refreshCount() override { return perform(&counts); }

    Call counts;
};

// Has room for one listener, known by the pointer of whoever added it. The counters let the tests
// see how often the host came and went.
class FakeInbox final : public NotificationInbox
{
public:
    void addReceivedListener(const void *who, std::function<void(const InboxNotification &)> l) override
    {
        // Adding twice for the same owner changes nothing and is not counted, while another owner
        // takes the place over.
        if (owner == who)
            return;
        owner = who;
        listener = std::move(l);
        ++adds;
    }
    void removeReceivedListener(const void *who) override
    {
        // Only the present owner can take the listener away, so a removal that comes late cannot
        // silence a newer one.
        if (owner != who)
            return;
        owner = nullptr;
        listener = nullptr;
        ++removes;
    }
    void activateForAuthenticatedUser(const QString &userId) override { activations.append(userId); }
    void pause() override { ++pauses; }

    void announce(const InboxNotification &notification)
    {
        // Without a listener a notification simply vanishes, which lets a test announce one at any
        // time.
        if (listener)
            listener(notification);
    }

    const void *owner = nullptr;
    std::function<void(const InboxNotification &)> listener;
    int adds = 0;
    int removes = 0;
    int pauses = 0;
    QStringList activations;
};

FinancialIntentAnnouncement announcement(FinancialIntentAnnouncement::Status status, const QString &actor,
                                         const QString &role, const QString &account, qint64 version = 1)
{
    // The key is made from the account alone, so two announcements for the same account share it.
    return FinancialIntentAnnouncement{QStringLiteral("k-") + account,
                                       FinancialIntentScope(actor, role, account, version),
                                       status,
                                       QStringLiteral("Transfert confirmé."),
                                       false,
                                       std::nullopt};
}

// Fits the user, role and account the fixture starts with, so with the default argument it counts
// as the current scope.
FinancialIntentAnnouncement confirmed(const QString &account = QStringLiteral("acc-1"))
{
    return announcement(FinancialIntentAnnouncement::Status::Confirmed, QStringLiteral("u-1"),
                        QStringLiteral("individual"), account);
}

// Lets every queued call (and those they queue) run.
void settle()
{
    // Runs what is ready and does not wait for time to pass. That is enough here, since ticks are
    // fired by hand and held calls end at their gate.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace

class TestInstantSyncHost : public QObject
{
    Q_OBJECT

    struct Fixture {
        SessionHolderFixture session;
        AppLifecycle lifecycle;
        SyncFakeMoneyAccounts accounts;
        SyncFakeOffline offline;
        SyncFakeIntents intents;
        FakeWallet wallet;
        FakeTransactions transactions;
        FakeChat chat;
        FakeInbox inbox;
        OperationFeedbackHost feedbackHost;
        // Weak pointers, because the timers are made with the host's object as owner. An entry
        // turns null when its timer is deleted, which stopped() and timer() allow for.
        QList<QPointer<ManualTimer>> made;
        std::unique_ptr<InstantSyncHost> host;
        // The page sync is one instance for the whole program, so earlier tests have used it too.
        // The spy counts only what comes after this fixture was made.
        QSignalSpy pages{BackgroundPageSync::instance(), &BackgroundPageSync::pagesRefreshRequested};
        // The counter of the shared instance keeps its value between tests, so its start is noted
        // and balanceRequests() gives the difference.
        int balanceAtStart = BackgroundPageSync::instance()->walletBalance();

        Fixture()
        {
            // Set before the host exists, so that the conditions for an active host are met once a
            // user is signed in and unlocked.
            lifecycle.setState(AppLifecycle::State::Resumed);
            accounts.source = QStringLiteral("acc-1");
        }

        InstantSyncHolders holders()
        {
            // The order is that of the members of InstantSyncHolders. The pointers lead into this
            // fixture and hold only as long as it lives.
            return {&accounts, &offline, &intents, &wallet, &transactions, &chat, &inbox};
        }

        // Signs `userId` in, unlocked, and makes the host; lets the first
        // configuration run.
        bool start(const QString &userId = QStringLiteral("u-1"))
        {
            // The session is ready before the host is made, so the first configuration already
            // finds a signed-in, unlocked user.
            if (!session.startUnlocked(userId))
                return false;
            // Gives the feedback host the same user, role and account, so that the notices are
            // shown under the session the instant-sync host works for.
            FeedbackSession signedIn;
            signedIn.userId = userId;
            signedIn.role = signedIn.userType = QStringLiteral("individual");
            signedIn.authenticated = true;
            signedIn.sourceAccountId = QStringLiteral("acc-1");
            feedbackHost.updateSession(signedIn);
            host = std::make_unique<InstantSyncHost>(
                *session.auth, lifecycle,
                [this](QObject *owner) -> OneShotTimer * {
                    // Each timer asked for is noted, so the size of the list tells how often the
                    // host made one: once per activation in these tests.
                    auto *timer = new ManualTimer(owner);
                    made.append(timer);
                    return timer;
                },
                holders(), *BackgroundPageSync::instance());
            // The host configures itself only after the current event, so without this it would
            // still be inactive here.
            settle();
            return host->isActive();
        }

        // The newest timer is the one in use. Null if none was made or the last one has been
        // deleted.
        ManualTimer *timer() const { return made.isEmpty() ? nullptr : made.last().data(); }
        bool tick()
        {
            ManualTimer *t = timer();
            // False when there is nothing to fire, which is how a test sees that ticking has
            // stopped. The queued work is run in either case.
            const bool fired = t && t->fire();
            settle();
            return fired;
        }
        int balanceRequests() const { return BackgroundPageSync::instance()->walletBalance() - balanceAtStart; }
        QList<OperationFeedbackNotice *> notices() { return feedbackHost.controller()->notices(); }
    };

    // Accepts a deleted timer as well as a stopped one, so the tests do not depend on which way
    // the host ends its tick.
    static bool stopped(ManualTimer *timer) { return !timer || !timer->isActive(); }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Makes the host by hand because start() settles at once, and this test also looks at the
    // moment before the first configuration.
    void activationSyncsAtOnceAndStartsTheTick()
    {
        Fixture f;
        QVERIFY(f.session.startUnlocked(QStringLiteral("u-1")));
        f.host = std::make_unique<InstantSyncHost>(*f.session.auth, f.lifecycle,
                                                   [&f](QObject *owner) -> OneShotTimer * {
                                                       auto *timer = new ManualTimer(owner);
                                                       f.made.append(timer);
                                                       return timer;
                                                   },
                                                   f.holders(), *BackgroundPageSync::instance());
        // Configured once the current event is over.
        QVERIFY(!f.host->isActive());
        QCOMPARE(f.chat.counts.count, 0);
        // The listener is in place from construction, before the host is active. What arrives
        // while it is inactive is ignored, as a later test shows.
        QCOMPARE(f.inbox.adds, 1);
        settle();

        QVERIFY(f.host->isActive());
        QCOMPARE(f.inbox.activations, QStringList{QStringLiteral("u-1")});
        // A full sync has three parts: the pages are asked to refresh, the chat count is read and
        // outstanding intents are verified. The balance request is separate and stays at 0.
        QCOMPARE(f.pages.count(), 1);
        QCOMPARE(f.chat.counts.count, 1);
        QCOMPARE(f.intents.verifications.count, 1);
        QCOMPARE(f.balanceRequests(), 0);
        QCOMPARE(f.made.size(), 1);
        QVERIFY(f.timer()->isActive());
        // With a full sync at every third tick, 10 seconds a tick make it 30 seconds from one full
        // sync to the next.
        QCOMPARE(f.timer()->interval(), std::chrono::milliseconds(10000));
        // Online: no offline reads.
        QCOMPARE(f.wallet.polls.count, 0);
        QCOMPARE(f.accounts.refreshes.count, 0);
    }

    void ticksRefreshTheBalanceAndEveryThirdSyncsFully()
    {
        Fixture f;
        QVERIFY(f.start());
        int balance = 0;
        int full = 1; // the sync at activation
        // Nine ticks cover the pattern three times: ticks 3, 6 and 9 sync fully and the other six
        // ask for the balance. With the sync at activation that makes 4 full ones.
        for (int tick = 1; tick <= 9; ++tick) {
            QVERIFY(f.tick());
            QVERIFY2(f.timer()->isActive(), "the tick repeats");
            if (tick % 3 == 0)
                ++full;
            else
                ++balance;
            QVERIFY2(f.balanceRequests() == balance, qPrintable(QString::number(tick)));
            QVERIFY2(f.chat.counts.count == full, qPrintable(QString::number(tick)));
            QCOMPARE(f.pages.count(), full);
            QCOMPARE(f.intents.verifications.count, full);
        }
        QCOMPARE(balance, 6);
        QCOMPARE(full, 4);
        // The timer fires once per start, so the same one is started again for each tick and no
        // second one is made.
        QCOMPARE(f.made.size(), 1);
    }

    void offlineBranch_data()
    {
        QTest::addColumn<bool>("knownAccount");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<bool>("reloadFindsAccount");
        QTest::addColumn<bool>("backOnline");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<int>("polls");
        QTest::addColumn<bool>("fullSync");

        // The first four columns set the scene, the last three are what is expected. With an
        // account known there is no reload, only the one balance read.
        QTest::newRow("known account, still offline") << true << false << false << false << 0 << 1 << false;
        // The read finds the service again, and the full sync follows in the same run without
        // waiting for a tick.
        QTest::newRow("known account, back online") << true << false << false << true << 0 << 1 << true;
        QTest::newRow("no account: reloaded, still offline") << false << false << true << false << 1 << 1 << false;
        QTest::newRow("no account: reloaded, back online") << false << false << true << true << 1 << 1 << true;
        // Without an account there is nothing to read a balance for: the run ends before the poll,
        // so backOnline has no chance to take effect.
        QTest::newRow("no account: reload finds none") << false << false << false << true << 1 << 0 << false;
        // A reload already under way is not doubled, and the run ends there instead of waiting for
        // it.
        QTest::newRow("no account, already loading") << false << true << true << true << 0 << 0 << false;
    }

    void offlineBranch()
    {
        QFETCH(bool, knownAccount);
        QFETCH(bool, loading);
        QFETCH(bool, reloadFindsAccount);
        QFETCH(bool, backOnline);
        QFETCH(int, reloads);
        QFETCH(int, polls);
        QFETCH(bool, fullSync);

        // Everything is set before start(), since the activation runs the branch at once and the
        // counts below are those of that one run.
        Fixture f;
        f.offline.offline = true;
        if (!knownAccount)
            f.accounts.source.reset();
        f.accounts.loading = loading;
        // Stands for what the reload brings back. The host must read the account again after the
        // reload to go on to the poll.
        f.accounts.refreshes.onEnd = [&f, reloadFindsAccount] {
            if (reloadFindsAccount)
                f.accounts.source = QStringLiteral("acc-1");
        };
        // The poll itself decides whether the service is reachable again, so the flag changes only
        // as the read ends.
        f.wallet.polls.onEnd = [&f, backOnline] { f.offline.offline = !backOnline; };
        QVERIFY(f.start());

        QCOMPARE(f.accounts.refreshes.count, reloads);
        QCOMPARE(f.wallet.polls.count, polls);
        QCOMPARE(f.pages.count(), fullSync ? 1 : 0);
        QCOMPARE(f.chat.counts.count, fullSync ? 1 : 0);
        QCOMPARE(f.intents.verifications.count, fullSync ? 1 : 0);
        // Offline, the balance is polled directly; the pages must not be asked to reload theirs.
        QCOMPARE(f.balanceRequests(), 0);
    }

    void everyTickWhileOfflineRunsTheOfflineLoop()
    {
        Fixture f;
        f.offline.offline = true;
        QVERIFY(f.start());
        // This first read belongs to the activation. The two ticks below bring the count to 3.
        QCOMPARE(f.wallet.polls.count, 1);
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        QCOMPARE(f.wallet.polls.count, 3);
        QCOMPARE(f.balanceRequests(), 0);
        QCOMPARE(f.pages.count(), 0);
        QCOMPARE(f.chat.counts.count, 0);

        // Tick 3 finds the service again: the full sync follows the read.
        f.wallet.polls.onEnd = [&f] { f.offline.offline = false; };
        // The flag changes during the fourth poll, so this run finds itself online once the read
        // is over.
        QVERIFY(f.tick());
        QCOMPARE(f.wallet.polls.count, 4);
        QCOMPARE(f.pages.count(), 1);
        QCOMPARE(f.chat.counts.count, 1);
        // Online again: ticks 4 and 5 only reload the balance.
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        // Both ticks ask for the balance, and the poll count checked next stays at 4: the offline
        // loop has ended.
        QCOMPARE(f.balanceRequests(), 2);
        QCOMPARE(f.wallet.polls.count, 4);
    }

    void leavingTheForegroundStopsAndComingBackResumes_data()
    {
        QTest::addColumn<AppLifecycle::State>("background");
        QTest::newRow("inactive") << AppLifecycle::State::Inactive;
        QTest::newRow("hidden") << AppLifecycle::State::Hidden;
        QTest::newRow("paused") << AppLifecycle::State::Paused;
        QTest::newRow("detached") << AppLifecycle::State::Detached;
    }

    void leavingTheForegroundStopsAndComingBackResumes()
    {
        QFETCH(AppLifecycle::State, background);
        Fixture f;
        // A scope outside the host, to see that a message on an open page is hidden when the host
        // goes inactive.
        OperationFeedbackScope pageScope;
        QSignalSpy barHidden(&pageScope, &OperationFeedbackScope::transientMessageHidden);
        QVERIFY(f.start());
        // Held on its own, because f.timer() turns to the new timer after the return.
        QPointer<ManualTimer> first = f.timer();
        QVERIFY(f.tick());
        QCOMPARE(f.balanceRequests(), 1);

        f.lifecycle.setState(background);
        // Checked without settle(): a change of the lifecycle works at once, before the
        // application may be suspended. Locking and signing out are given an event turn in the
        // tests below.
        QVERIFY(!f.host->isActive());
        QVERIFY(stopped(first));
        QCOMPARE(f.inbox.pauses, 1);
        QCOMPARE(barHidden.count(), 1);
        // Gives anything still queued its chance, so the unchanged counts mean that no sync is
        // left behind.
        settle();
        QCOMPARE(f.chat.counts.count, 1);
        QCOMPARE(f.balanceRequests(), 1);
        // Notifications are ignored while in the background.
        f.inbox.announce({QStringLiteral("n-1"), QStringLiteral("Dépôt reçu"), QString(), QStringLiteral("transaction")});
        settle();
        QVERIFY(f.notices().isEmpty());
        // The notification was of the type that refreshes the wallet when the host is active, so
        // this shows it was not acted on at all.
        QCOMPARE(f.wallet.afterOperation.count, 0);

        f.lifecycle.setState(AppLifecycle::State::Resumed);
        // Coming back is immediate as well, with the full sync, the inbox activation and a new
        // timer all there before any event is run.
        QVERIFY(f.host->isActive());
        QCOMPARE(f.inbox.activations.size(), 2);
        QCOMPARE(f.chat.counts.count, 2);
        QCOMPARE(f.pages.count(), 2);
        QCOMPARE(f.made.size(), 2);
        QVERIFY(f.timer()->isActive());
        QVERIFY(stopped(first));
        // The new tick counts from 1 again.
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        QCOMPARE(f.balanceRequests(), 3);
        // Shows that the count began anew. Had it gone on from the one tick before the pause, the
        // second tick after the return would have been a third one and synced fully.
        QCOMPARE(f.chat.counts.count, 2);
        QVERIFY(f.tick());
        QCOMPARE(f.chat.counts.count, 3);
        QCOMPARE(f.balanceRequests(), 3);
        // Still 1: coming back does not hide a message, only leaving does.
        QCOMPARE(barHidden.count(), 1);
    }

    void lockingBehavesLikeLeavingTheForeground()
    {
        Fixture f;
        OperationFeedbackScope pageScope;
        QSignalSpy barHidden(&pageScope, &OperationFeedbackScope::transientMessageHidden);
        QVERIFY(f.start());
        QPointer<ManualTimer> first = f.timer();

        f.session.auth->lock();
        // The host takes in a change of the session after the current event, so its state is
        // looked at only now.
        settle();
        QVERIFY(!f.host->isActive());
        QVERIFY(stopped(first));
        QCOMPARE(f.inbox.pauses, 1);
        QCOMPARE(barHidden.count(), 1);
        // Nothing is left to fire, so no tick can reach a locked session.
        QVERIFY(!f.tick());
        QCOMPARE(f.balanceRequests(), 0);

        f.session.auth->unlock();
        settle();
        QVERIFY(f.host->isActive());
        QCOMPARE(f.chat.counts.count, 2);
        QCOMPARE(f.made.size(), 2);
        QVERIFY(f.timer()->isActive());
        // The same user is activated again after unlocking, as the inbox was paused in between.
        QCOMPARE(f.inbox.activations, (QStringList{QStringLiteral("u-1"), QStringLiteral("u-1")}));
    }

    void signOutThenAnotherUserIsANewActivation()
    {
        Fixture f;
        QVERIFY(f.start());
        f.session.signOut();
        settle();
        QVERIFY(!f.host->isActive());
        QCOMPARE(f.inbox.pauses, 1);
        // Another user and another role: nothing of the first session may keep the host from
        // starting afresh.
        QVERIFY(f.session.signInAs(QStringLiteral("u-2"), QStringLiteral("merchant")));
        settle();
        QVERIFY(f.host->isActive());
        QCOMPARE(f.inbox.activations, (QStringList{QStringLiteral("u-1"), QStringLiteral("u-2")}));
        QCOMPARE(f.chat.counts.count, 2);
        QCOMPARE(f.made.size(), 2);
        QVERIFY(f.timer()->isActive());
    }

    // The chat emptied for a new account reads its count at once in an
    // active session (the bell does not wait for the next full sync), and
    // not at all while locked or signed out.
    void aResetChatReadsItsCountAgainInSessionOnly()
    {
        Fixture f;
        QVERIFY(f.start());
        QCOMPARE(f.chat.counts.count, 1);
        f.host->chatWasReset();
        settle();
        // One read from the activation and one from the reset, without a tick in between.
        QCOMPARE(f.chat.counts.count, 2);
        QCOMPARE(f.timer()->interval(), std::chrono::milliseconds(10000));

        f.session.auth->lock();
        // The host has not yet processed the lock here, and must still not read the count for a
        // locked session.
        f.host->chatWasReset(); // before the lock is configured
        settle();
        f.host->chatWasReset();
        settle();
        QCOMPARE(f.chat.counts.count, 2);
        f.session.signOut();
        settle();
        // The same with nobody signed in. The count stays at 2 through all three calls.
        f.host->chatWasReset();
        settle();
        QCOMPARE(f.chat.counts.count, 2);
    }

    void confirmedFeedbacksOfOneEventRefreshOnce()
    {
        Fixture f;
        QVERIFY(f.start());
        f.intents.announce(confirmed());
        // Joins the refresh the first announcement scheduled; two refreshes in one event would
        // read the same data twice.
        f.intents.announce(confirmed());
        // Scheduled after the current event.
        QCOMPARE(f.wallet.afterOperation.count, 0);
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 1);
        QCOMPARE(f.transactions.silent.count, 1);

        // Once it ran, the next trigger schedules a new refresh.
        f.intents.announce(confirmed());
        settle();
        // The pending mark must be cleared when a refresh runs. If it stayed set, this third
        // announcement would be swallowed and the count would stop at 1.
        QCOMPARE(f.wallet.afterOperation.count, 2);
        QCOMPARE(f.transactions.silent.count, 2);
        // The instant sync never counted as a full sync.
        QCOMPARE(f.chat.counts.count, 1);
    }

    void feedbackThatRefreshesOrNot_data()
    {
        using S = FinancialIntentAnnouncement::Status;
        // The status travels as an int and is turned back into the enumeration by the test.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("account");
        QTest::addColumn<qint64>("version");
        QTest::addColumn<int>("refreshes");

        QTest::newRow("confirmed, current scope") << int(S::Confirmed) << "u-1" << "individual" << "acc-1" << qint64(1) << 1;
        // The announcement's own version is not compared with the accounts' version, so 0 against
        // 1 still refreshes. What counts is that the version does not change between scheduling
        // and running, as the next test shows.
        QTest::newRow("confirmed, older context version") << int(S::Confirmed) << "u-1" << "individual" << "acc-1" << qint64(0) << 1;
        // From here on a single part differs from the current scope in each row, so the row shows
        // that this part alone prevents the refresh.
        QTest::newRow("confirmed, other account") << int(S::Confirmed) << "u-1" << "individual" << "acc-2" << qint64(1) << 0;
        QTest::newRow("confirmed, other actor") << int(S::Confirmed) << "u-9" << "individual" << "acc-1" << qint64(1) << 0;
        QTest::newRow("confirmed, other role") << int(S::Confirmed) << "u-1" << "merchant" << "acc-1" << qint64(1) << 0;
        // The scope fits in this row and the two after it, so only the status holds the refresh
        // back. Money has moved for certain only once an operation is confirmed.
        QTest::newRow("pending") << int(S::Pending) << "u-1" << "individual" << "acc-1" << qint64(1) << 0;
        QTest::newRow("rejected") << int(S::Rejected) << "u-1" << "individual" << "acc-1" << qint64(1) << 0;
        QTest::newRow("uncertain") << int(S::Uncertain) << "u-1" << "individual" << "acc-1" << qint64(1) << 0;
    }

    void feedbackThatRefreshesOrNot()
    {
        QFETCH(int, status);
        QFETCH(QString, actor);
        QFETCH(QString, role);
        QFETCH(QString, account);
        QFETCH(qint64, version);
        QFETCH(int, refreshes);
        Fixture f;
        QVERIFY(f.start());
        f.intents.announce(
            announcement(FinancialIntentAnnouncement::Status(status), actor, role, account, version));
        settle();
        QCOMPARE(f.wallet.afterOperation.count, refreshes);
        QCOMPARE(f.transactions.silent.count, refreshes);
    }

    void ofTwoAccountsInOneEventOnlyTheLastRefreshes()
    {
        Fixture f;
        QVERIFY(f.start());
        f.intents.announce(confirmed(QStringLiteral("acc-1")));
        // The account changes between two announcements of one event. Each fits the account active
        // at its time, but when the refresh runs only acc-2 is still current.
        f.accounts.source = QStringLiteral("acc-2");
        f.intents.announce(confirmed(QStringLiteral("acc-2")));
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 1);
        QCOMPARE(f.transactions.silent.count, 1);

        // The active account changes before the refresh runs: none.
        f.intents.announce(confirmed(QStringLiteral("acc-2")));
        // The announcement fitted when it came, so the account has to be compared again when the
        // refresh runs, not just when it is scheduled.
        f.accounts.source = QStringLiteral("acc-3");
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 1);
        // So does its context version.
        f.accounts.source = QStringLiteral("acc-2");
        f.intents.announce(confirmed(QStringLiteral("acc-2")));
        // The account is the same but its context is newer, which makes the scheduled refresh
        // stale just as another account would.
        f.accounts.version = 2;
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 1);
    }

    void feedbackWhileLockedOrWithoutAccountDoesNothing()
    {
        Fixture f;
        QVERIFY(f.start());
        f.session.auth->lock();
        // Comes after lock() but before the host has been given an event turn, so the session
        // itself must be asked and not the host's last known state.
        f.intents.announce(confirmed());
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 0);
        f.session.auth->unlock();
        settle();
        f.accounts.source.reset();
        // Neither the announcement nor the session has an account. Two missing accounts must not
        // pass for a match.
        f.intents.announce(FinancialIntentAnnouncement{
            QStringLiteral("k"), FinancialIntentScope(QStringLiteral("u-1"), QStringLiteral("individual")),
            FinancialIntentAnnouncement::Status::Confirmed, QString(), false, std::nullopt});
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 0);
    }

    void aUserTypeNoScopeCanHoldIsNoMatch()
    {
        Fixture f;
        QVERIFY(f.start());
        f.session.signOut();
        // The user and the account are those of confirmed(), which leaves the role as the only
        // reason for not refreshing.
        QVERIFY(f.session.signInAs(QStringLiteral("u-1"), QStringLiteral("Agence Admin")));
        QCOMPARE(f.session.auth->userTypeText(), QStringLiteral("Agence Admin"));
        settle();
        // Only the comparison fails: such a user type must neither stop the host nor end in an
        // error.
        QVERIFY(f.host->isActive());
        f.intents.announce(confirmed());
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 0);
    }

    void arrivingNotifications_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("refreshes");
        QTest::addColumn<int>("chatReads");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<QString>("key");

        // The spaces around the title and the line break after the message are trimmed, then the
        // two are joined by one line break.
        QTest::newRow("transaction") << "transaction" << "n-1" << " Dépôt reçu " << "Vous avez reçu 10 USD.\n"
                                     << 1 << 0 << QStringLiteral("Dépôt reçu\nVous avez reçu 10 USD.")
                                     << "notification:n-1";
        // With both texts blank there is nothing to show, but the type still triggers the refresh.
        QTest::newRow("transaction without text") << "transaction" << "n-2" << "  " << "" << 1 << 0 << ""
                                                  << "";
        // A message reads the chat count and leaves the balance alone. With no message text the
        // notice is the title by itself, without a trailing line break.
        QTest::newRow("message") << "message" << "n-3" << "Nouveau message" << "" << 0 << 1 << "Nouveau message"
                                 << "notification:n-3";
        QTest::newRow("other type") << "security" << "n-4" << "" << "Nouvelle connexion." << 0 << 0
                                    << "Nouvelle connexion." << "notification:n-4";
        // An empty id gives an empty key instead of the bare prefix, which all notifications
        // without an id would share.
        QTest::newRow("empty id: no key") << "security" << "" << "Alerte" << "Code modifié." << 0 << 0
                                          << "Alerte\nCode modifié." << "";
        // The type is compared with its case: a capital T makes it an unknown type, which is shown
        // but refreshes nothing.
        QTest::newRow("type is exact") << "Transaction" << "n-5" << "Dépôt" << "" << 0 << 0 << "Dépôt"
                                       << "notification:n-5";
    }

    void arrivingNotifications()
    {
        QFETCH(QString, type);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(int, refreshes);
        QFETCH(int, chatReads);
        QFETCH(QString, notice);
        QFETCH(QString, key);

        Fixture f;
        QVERIFY(f.start());
        // Checked first, since a notification announced without a listener would vanish and the
        // test would fail for the wrong reason.
        QCOMPARE(f.inbox.owner, static_cast<const void *>(f.host.get()));
        f.inbox.announce({id, title, message, type});
        // Shown after the arrival has been handled.
        QVERIFY(f.notices().isEmpty());
        settle();
        QCOMPARE(f.wallet.afterOperation.count, refreshes);
        QCOMPARE(f.transactions.silent.count, refreshes);
        // The 1 is the read of the full sync at activation.
        QCOMPARE(f.chat.counts.count, 1 + chatReads);
        // For the row without text the counts above are the whole test, as there is no notice to
        // look into.
        if (notice.isEmpty()) {
            QVERIFY(f.notices().isEmpty());
            return;
        }
        // Stops the test before first() is called on an empty list.
        QCOMPARE(f.notices().size(), 1);
        OperationFeedbackNotice *shown = f.notices().first();
        QCOMPARE(shown->message(), notice);
        QCOMPARE(shown->key(), key);
        QCOMPARE(shown->tone(), OperationFeedbackTone::Info);
        QVERIFY(!shown->authoritative());
    }

    void aNotificationOverTakenByALockIsNotShown()
    {
        Fixture f;
        QVERIFY(f.start());
        f.inbox.announce({QStringLiteral("n-1"), QStringLiteral("Dépôt reçu"), QString(), QStringLiteral("security")});
        // The notice is shown only after the event that brought it, so the lock gets in between.
        // The host must look at the session again before it shows anything.
        f.session.auth->lock();
        settle();
        QVERIFY(f.notices().isEmpty());
    }

    void aStaleRunTouchesNothingAfterSignOut()
    {
        Fixture f;
        InstantSyncGate gate;
        // Offline and without an account, the first run goes into the reload and is held there by
        // the gate.
        f.offline.offline = true;
        f.accounts.source.reset();
        f.accounts.refreshes.hold = &gate;
        // Takes effect only after the sign-out below. It gives the run the account it was waiting
        // for, so that nothing but the check for a stale run keeps it from polling.
        f.accounts.refreshes.onEnd = [&f] { f.accounts.source = QStringLiteral("acc-1"); };
        f.wallet.polls.onEnd = [&f] { f.offline.offline = false; };
        QVERIFY(f.start());
        QCOMPARE(f.accounts.refreshes.count, 1);

        f.session.signOut();
        // The reload ends in a session that is over. The run resumes here and has to notice that
        // before its next step.
        gate.release();
        settle();
        QVERIFY(!f.host->isActive());
        // The poll would have set offline to false and led to a full sync, so its absence explains
        // the zeros that follow.
        QCOMPARE(f.wallet.polls.count, 0);
        QCOMPARE(f.pages.count(), 0);
        QCOMPARE(f.chat.counts.count, 0);
        QCOMPARE(f.intents.verifications.count, 0);

        // The stale run has ended: the next session syncs at once.
        f.offline.offline = false;
        f.accounts.refreshes.hold = nullptr;
        QVERIFY(f.session.signInAs(QStringLiteral("u-2")));
        settle();
        QVERIFY(f.host->isActive());
        // A run that had left its busy mark set would make this new session skip its first sync
        // and leave the count at 0.
        QCOMPARE(f.chat.counts.count, 1);
        QCOMPARE(f.pages.count(), 1);
    }

    void aTickDuringARunningSyncOnlyRefreshesThePages()
    {
        Fixture f;
        InstantSyncGate gate;
        // Set before the start, so the sync at activation begins its chat read and stays
        // unfinished.
        f.chat.counts.hold = &gate;
        QVERIFY(f.start());
        QCOMPARE(f.chat.counts.count, 1);
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        QVERIFY(f.tick()); // tick 3 meets the running sync
        // One refresh from the activation and one from tick 3. Asking the pages needs no waiting,
        // so it happens even though the rest of the sync is not started again.
        QCOMPARE(f.pages.count(), 2);
        QCOMPARE(f.chat.counts.count, 1);
        QCOMPARE(f.intents.verifications.count, 1);

        // Cleared before the release, so the next read runs through. The one in progress took its
        // own pointer to the gate and is freed by the release.
        f.chat.counts.hold = nullptr;
        gate.release();
        settle();
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        QVERIFY(f.tick()); // tick 6: a full sync again
        QCOMPARE(f.chat.counts.count, 2);
        // The third page refresh is that of tick 6, which now brings the chat read with it: the
        // busy mark went away when the held sync ended.
        QCOMPARE(f.pages.count(), 3);
    }

    void syncErrorsAreLoggedAndSwallowed()
    {
        // Made before the fixture, so that it also catches what is logged during the start.
        AuthFixture::LogCatcher logs;
        Fixture f;
        f.chat.counts.failure = QStringLiteral("Service indisponible.");
        f.intents.verifications.failure = QStringLiteral("Vérification impossible.");
        QVERIFY(f.start());
        QCOMPARE(f.chat.counts.count, 1);
        // Both calls fail and both were made, so neither failure keeps the other one from running.
        QCOMPARE(f.intents.verifications.count, 1);
        QVERIFY(logs.anyContains(QStringLiteral("[InstantSync] WalletException(503): Service indisponible.")));
        QVERIFY(f.host->isActive());

        QVERIFY(f.tick());
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        // The failure is still set, yet tick 3 tries again: a sync that failed must not count as
        // one still running.
        QCOMPARE(f.chat.counts.count, 2);

        // A failure in the offline loop ends that run only.
        f.offline.offline = true;
        f.wallet.polls.failure = QStringLiteral("Réseau indisponible.");
        // This is tick 4. The poll throws before the run could go on to the full sync, and the
        // error ends up in the log instead of leaving the host.
        QVERIFY(f.tick());
        QCOMPARE(f.wallet.polls.count, 1);
        QVERIFY(logs.anyContains(QStringLiteral("[InstantSync] WalletException(503): Réseau indisponible.")));
        QVERIFY(f.tick());
        // The next tick polls again, so the failed run has left neither the timer nor the loop
        // blocked.
        QCOMPARE(f.wallet.polls.count, 2);
    }

    void absentHoldersAreSkipped()
    {
        SessionHolderFixture session;
        QVERIFY(session.startUnlocked(QStringLiteral("u-1")));
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        QList<QPointer<ManualTimer>> made;
        QSignalSpy pages(BackgroundPageSync::instance(), &BackgroundPageSync::pagesRefreshRequested);
        // The empty holder set has only null pointers, so every step that needs one must be passed
        // over. What remains is the request to the pages.
        InstantSyncHost host(
            *session.auth, lifecycle,
            [&made](QObject *owner) -> OneShotTimer * {
                auto *timer = new ManualTimer(owner);
                made.append(timer);
                return timer;
            },
            InstantSyncHolders{}, *BackgroundPageSync::instance());
        settle();
        QVERIFY(host.isActive());
        QCOMPARE(pages.count(), 1);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(made.last()->fire());
            settle();
        }
        // One refresh at activation and one at tick 3: the tick pattern does not depend on the
        // holders.
        QCOMPARE(pages.count(), 2);
        lifecycle.setState(AppLifecycle::State::Paused);
        QVERIFY(!host.isActive());
    }

    void destructionStopsEverything()
    {
        Fixture f;
        InstantSyncGate gate;
        QVERIFY(f.start());
        QPointer<ManualTimer> timer = f.timer();
        // Set after the start, so the sync at activation has ended and the one at tick 3 is caught
        // halfway.
        f.chat.counts.hold = &gate;
        QVERIFY(f.tick());
        QVERIFY(f.tick());
        QVERIFY(f.tick()); // a full sync waits on the chat
        QCOMPARE(f.chat.counts.count, 2);
        // Leaves a second piece of work open, a queued refresh, next to the sync waiting at the
        // gate. The destruction has to deal with both.
        f.intents.announce(confirmed()); // scheduled, not yet run
        const int pauses = f.inbox.pauses;

        // Destroys the host while everything it refers to is still alive, in the same order as
        // when the fixture ends.
        f.host.reset();
        QVERIFY(stopped(timer));
        QCOMPARE(f.inbox.removes, 1);
        QVERIFY(!f.inbox.listener);
        // An active host pauses the inbox as it goes, just as it does when it leaves the
        // foreground.
        QCOMPARE(f.inbox.pauses, pauses + 1);

        // The held chat read resumes with its host gone, so what follows the read must not touch
        // the host any more.
        gate.release();
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 0);
        // From here each source the host listened to speaks once more: intents, lifecycle and
        // session. A connection left behind would show in the counts below or reach a destroyed
        // object.
        f.intents.announce(confirmed());
        f.lifecycle.setState(AppLifecycle::State::Paused);
        f.lifecycle.setState(AppLifecycle::State::Resumed);
        f.session.auth->lock();
        settle();
        QCOMPARE(f.wallet.afterOperation.count, 0);
        QCOMPARE(f.inbox.pauses, pauses + 1);
        QCOMPARE(f.inbox.activations.size(), 1);
        QCOMPARE(f.chat.counts.count, 2);
    }

    void becomingInactiveHidesThePageMessageBar()
    {
        QmlHarness harness;
        // A real page in place of the bare scope used above, to see the message bar itself vanish.
        // The bar is found by its object name.
        QQuickItem *page = harness.loadInline("import QtQuick\nimport Zorvane.Widgets\nFeedbackScaffold {}\n");
        QVERIFY(page);
        auto *bar = page->findChild<QQuickItem *>(QStringLiteral("transient-message-bar"));
        QVERIFY(bar);
        // A text makes the bar visible, which is checked first, as a bar hidden from the start
        // would prove nothing.
        bar->setProperty("text", QStringLiteral("Copié"));
        QVERIFY(bar->isVisible());

        Fixture f;
        QVERIFY(f.start());
        f.lifecycle.setState(AppLifecycle::State::Hidden);
        // Looked at without settle(), since the bar is cleared within the change of state and is
        // gone before the application is out of sight.
        QCOMPARE(bar->property("text").toString(), QString());
        QVERIFY(!bar->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestInstantSyncHost)
#include "tst_instant_sync_host.moc"
