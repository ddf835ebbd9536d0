// The session guard of the group-finance pages over a real authentication
// holder (a restored session on the fake wallet service): what a change of
// session does to a page, what it leaves alone, the PIN on the page's
// behalf, the banner and disposal.

#include "app/foundation/shell/session_holder_fixture.h"

#include "client/core/wallet_exception.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/shell/holder_interfaces.h"
#include "widgets/operation_feedback_notice.h"

#include <QCoroTimer>
#include <QSignalSpy>
#include <QTimer>

#include <stdexcept>

namespace {

// A page: counts its loads and clears, keeps what it loaded under the
// generation it started.
struct Page : QObject {
    // The callbacks capture this and reach members declared below guard, which are constructed
    // after it. They may run only once the page is complete; a guard that called load() from its
    // own constructor would touch counters and lists that do not exist yet.
    Page()
        : guard([this] { load(); }, [this] { clearPrivate(); }, this)
    {
    }

    // Follows the order a page keeps: note the actor, take a new generation from beginLoad(), then
    // mark the load as running. No request is sent, so the load stays open until a test calls
    // answer() with lastLoad.
    void load()
    {
        ++loads;
        loadedFor.append(guard.actorIdText());
        lastLoad = guard.beginLoad();
        guard.setLoading(true);
    }
    void clearPrivate()
    {
        ++clears;
        // Only the rows go; loadedFor and lastLoad stay, so a test can still see who was loaded
        // for and replay an old generation.
        rows.clear();
    }
    // The answer of the last load arrives.
    void answer(const QStringList &items, qint64 generation)
    {
        // The generation is checked before anything is touched, so a late answer neither restores
        // rows nor ends the loading state of a newer load.
        if (!guard.current(generation))
            return;
        rows = items;
        guard.setLoading(false);
    }

    GroupFinanceGuard guard;
    int loads = 0;
    int clears = 0;
    qint64 lastLoad = -1;
    QStringList loadedFor;
    QStringList rows;
};

// An account holder reduced to the two values contextCurrent() is tested on, the source account
// and generation(). listen() connects nothing, so changing a field announces nothing; the new
// value counts at the next question.
struct Accounts : MoneyAccountsHolder {
    QMetaObject::Connection listen(QObject *, std::function<void()>) override { return {}; }
    std::optional<QString> sourceAccountId() const override { return source; }
    qint64 contextVersion() const override { return 0; }
    bool isLoading() const override { return false; }
    std::optional<QString> activeAppearanceTier() const override { return std::nullopt; }
    std::optional<QJsonObject> activeAccount() const override { return std::nullopt; }
    void bindActor(const std::optional<QString> &, bool, bool, qint64) override {}
    QCoro::Task<void> refresh() override { co_return; }
    qint64 generation() const override { return revision; }

    // These defaults match the 3 and "acc-1" that contextOfAMoneyAction() passes, so an untouched
    // holder is a current context.
    std::optional<QString> source = QStringLiteral("acc-1");
    qint64 revision = 3;
};

bool settle(Page &page, int loads)
{
    // Runs the event loop and returns as soon as the count is reached. It proves that a load came,
    // not that no further one follows; tests that need the latter wait a little longer and compare
    // the exact count.
    return QTest::qWaitFor([&] { return page.loads >= loads; }, zorvane::testing::waitBudget(2000));
}

// user-1 signed in, with or without a transaction PIN.
bool startWithPin(SessionHolderFixture &fx, bool hasPin)
{
    // The reply is registered before the session starts, so it is in place for the refresh below
    // and for any earlier read of the status.
    fx.service.on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", hasPin}}));
    if (!fx.startUnlocked(QStringLiteral("user-1")))
        return false;
    runTask(fx.auth->refreshTransactionPinStatus());
    // The refresh has finished by now, so the result tells whether the holder took the status the
    // test needs. Without the caller's check a failed setup could pass for a decision of the
    // guard.
    return fx.auth->transactionPinStatus() == (hasPin ? TransactionPinStatus::present : TransactionPinStatus::absent);
}

} // namespace

// Where a test needs a session it creates the fixture before the page. Locals are destroyed in
// reverse order, so the guard goes before the holder it is attached to.
class TestGroupFinanceGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstLoadAfterTheFrame()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        QCOMPARE(page.guard.actorIdText(), QStringLiteral("user-1"));
        QCOMPARE(page.guard.userType(), std::optional<QString>(QStringLiteral("individual")));
        QCOMPARE(page.loads, 0); // not inside attach
        QVERIFY(settle(page, 1));
        // Attaching the same holder again must not schedule another load. The 20 ms let the event
        // loop run one if it had been queued, which an immediate comparison would miss.
        page.guard.attach(fx.auth.get());
        QTest::qWait(20);
        QCOMPARE(page.loads, 1);
        QVERIFY(page.guard.loading());
    }

    void notificationWithoutChangeCostsNothing()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        QVERIFY(settle(page, 1));
        page.answer({QStringLiteral("pot-1")}, page.lastLoad);
        // Generation and spy are taken after the first load has been answered, so a difference
        // found below can come only from the two notifications.
        const qint64 generation = page.guard.generation();
        QSignalSpy changes(&page.guard, &GroupFinanceGuard::changed);
        Q_EMIT fx.auth->changed(); // a profile refresh, say
        Q_EMIT fx.auth->changed();
        QTest::qWait(30);
        QCOMPARE(page.guard.generation(), generation);
        QCOMPARE(page.loads, 1);
        QCOMPARE(page.clears, 0);
        QCOMPARE(page.rows, QStringList{QStringLiteral("pot-1")});
        QCOMPARE(changes.count(), 0);
    }

    // Each change empties the page at once, drops the late answer and
    // reloads for whoever may act now.
    void sessionChangeEmptiesAndReloads_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("actorAfter");
        QTest::newRow("lock") << "lock" << "";
        QTest::newRow("sign-out") << "signOut" << "";
        QTest::newRow("another user") << "other" << "user-2";
        // The user id is the same before and after and only the role differs, so comparing ids
        // alone would miss this change.
        QTest::newRow("another role") << "role" << "user-1";
    }

    void sessionChangeEmptiesAndReloads()
    {
        QFETCH(QString, change);
        QFETCH(QString, actorAfter);
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        QVERIFY(settle(page, 1));
        page.answer({QStringLiteral("pot-1")}, page.lastLoad);
        page.load(); // a reload is out when the session changes
        const qint64 outstanding = page.lastLoad;
        page.guard.setBusy(true);
        page.guard.setError(QStringLiteral("Refusé"));

        if (change == u"lock")
            fx.auth->lock();
        else if (change == u"signOut")
            fx.signOut();
        else if (change == u"other")
            QVERIFY(fx.signInAs(QStringLiteral("user-2")));
        else
            QVERIFY(fx.signInAs(QStringLiteral("user-1"), QStringLiteral("merchant")));

        // A lower bound, because one session change may reach the guard as more than one
        // notification. What matters is that the page is already empty here, before settle() is
        // called.
        QVERIFY(page.clears >= 1);
        QVERIFY(page.rows.isEmpty());
        QVERIFY(!page.guard.busy());
        QVERIFY(!page.guard.hasFeedback());
        QVERIFY(!page.guard.current(outstanding));
        page.answer({QStringLiteral("pot-1")}, outstanding);
        QVERIFY(page.rows.isEmpty());
        // Three loads: the deferred first one, the explicit page.load() and the one the change
        // caused. After a lock or sign-out the third still runs, with an empty actor id.
        QVERIFY(settle(page, 3));
        QCOMPARE(page.loadedFor.last(), actorAfter);
        QCOMPARE(page.guard.actorIdText(), actorAfter);
        QCOMPARE(page.guard.signedIn(), !actorAfter.isEmpty());
    }

    void pinNeedsATransactionPin()
    {
        SessionHolderFixture fx;
        QVERIFY(startWithPin(fx, false));
        Page page;
        page.guard.attach(fx.auth.get());
        int asked = 0;
        // This ask would hand over a PIN, so the empty result together with asked == 0 shows that
        // the guard decided before opening the dialog.
        page.guard.setPinAsk([&asked](QString, QString) -> QCoro::Task<std::optional<QString>> {
            ++asked;
            co_return QStringLiteral("1234");
        });
        const std::optional<QString> pin = runTask(page.guard.pin(QStringLiteral("Contribuer"), page.guard.generation()));
        QVERIFY(!pin);
        QCOMPARE(asked, 0);
        QCOMPARE(page.guard.noticeText(), GroupFinanceGuard::pinMissingText);
    }

    void pinAskedForTheCurrentSession()
    {
        SessionHolderFixture fx;
        QVERIFY(startWithPin(fx, true));
        Page page;
        page.guard.attach(fx.auth.get());
        QString title;
        QString subtitle;
        page.guard.setPinAsk([&](QString t, QString s) -> QCoro::Task<std::optional<QString>> {
            title = t;
            subtitle = s;
            co_return QStringLiteral("0000");
        });
        QCOMPARE(runTask(page.guard.pin(QStringLiteral("Clôturer"), page.guard.generation())),
                 std::optional<QString>(QStringLiteral("0000")));
        QCOMPARE(title, QStringLiteral("Clôturer"));
        QCOMPARE(subtitle, QStringLiteral("Confirmez cette action avec votre PIN de transaction."));
        // A stale generation asks nothing.
        title.clear();
        QVERIFY(!runTask(page.guard.pin(QStringLiteral("Clôturer"), page.guard.generation() - 1)));
        QVERIFY(title.isEmpty());

        // Four digits typed while the session locked: none.
        page.guard.setPinAsk([&fx](QString, QString) -> QCoro::Task<std::optional<QString>> {
            // The lock is queued with a zero timer and runs during the 30 ms sleep, so the dialog
            // returns its digits to a session that has ended. The session must be looked at again
            // after the ask, not only before it.
            QTimer::singleShot(0, fx.auth.get(), [&fx] { fx.auth->lock(); });
            co_await QCoro::sleepFor(std::chrono::milliseconds(30));
            co_return QStringLiteral("1234");
        });
        QVERIFY(!runTask(page.guard.pin(QStringLiteral("Clôturer"), page.guard.generation())));
        QVERIFY(!page.guard.signedIn());
        // Nobody may act: nothing asked.
        QVERIFY(!runTask(page.guard.pin(QStringLiteral("Clôturer"), page.guard.generation())));
    }

    void bannerAndRetry()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        QVERIFY(settle(page, 1));
        QVERIFY(!page.guard.hasFeedback());
        // An exception with no status and no code leaves the result open and is titled as
        // unconfirmed, while the next one, with 422 and a code, is a stated refusal.
        page.guard.fail(std::make_exception_ptr(WalletException(QStringLiteral("Cagnotte clôturée."))));
        QCOMPARE(page.guard.errorValue(), QStringLiteral("Cagnotte clôturée."));
        QCOMPARE(page.guard.feedbackTitle(), QStringLiteral("Action non confirmée"));
        // A refusal the service stated is told as one, never as a result
        // left open.
        page.guard.fail(std::make_exception_ptr(
            WalletException(QStringLiteral("Solde insuffisant."), 422, QStringLiteral("insufficient_funds"))));
        QCOMPARE(page.guard.feedbackTitle(), QStringLiteral("Opération refusée"));
        QCOMPARE(page.guard.feedbackTone(), int(OperationFeedbackTone::Error));
        page.guard.fail(std::make_exception_ptr(WalletException(QStringLiteral("Cagnotte clôturée."))));
        QCOMPARE(page.guard.feedbackTitle(), QStringLiteral("Action non confirmée"));
        QCOMPARE(page.guard.feedbackTone(), int(OperationFeedbackTone::Warning));
        QVERIFY(!page.guard.canRetry()); // the load still runs
        // retry() obeys the same condition as canRetry(): while the load runs the call is ignored
        // and the count stays 1.
        page.guard.retry();
        QCOMPARE(page.loads, 1);
        page.guard.setLoading(false);
        page.guard.setBusy(true);
        QVERIFY(!page.guard.canRetry());
        page.guard.setBusy(false);
        QVERIFY(page.guard.canRetry());
        // With neither loading nor busy set, retry() calls load() directly: the count is 2 without
        // the event loop having run.
        page.guard.retry();
        QCOMPARE(page.loads, 2);
    }

    void failureTexts()
    {
        QCOMPARE(GroupFinanceGuard::failureText(std::make_exception_ptr(WalletException(QStringLiteral("Solde insuffisant.")))),
                 QStringLiteral("Solde insuffisant."));
        // Of the three kinds tried here, only the WalletException has its text shown. The "boom"
        // of a standard exception and a thrown int, which has no what() at all, both give the
        // generic connection message.
        QCOMPARE(GroupFinanceGuard::failureText(std::make_exception_ptr(std::runtime_error("boom"))),
                 QStringLiteral("Connexion impossible. Réessayez après vérification."));
        QCOMPARE(GroupFinanceGuard::failureText(std::make_exception_ptr(42)),
                 QStringLiteral("Connexion impossible. Réessayez après vérification."));
    }

    void contextOfAMoneyAction()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        Accounts accounts;
        // Taken right after attach(), with no wait in this test: the deferred first load is still
        // pending, and if it ran after this line it would start a new generation and make this one
        // stale.
        const qint64 generation = page.guard.generation();
        QVERIFY(page.guard.contextCurrent(generation, &accounts, 3, QStringLiteral("acc-1")));
        QVERIFY(!page.guard.contextCurrent(generation, nullptr, 3, QStringLiteral("acc-1")));
        accounts.revision = 4; // another account chosen, or rebound
        QVERIFY(!page.guard.contextCurrent(generation, &accounts, 3, QStringLiteral("acc-1")));
        // Each value is put back before the next one is changed, so each refusal has a single
        // cause.
        accounts.revision = 3;
        accounts.source = QStringLiteral("acc-2");
        QVERIFY(!page.guard.contextCurrent(generation, &accounts, 3, QStringLiteral("acc-1")));
        accounts.source = QStringLiteral("acc-1");
        // An action captures the generation without bumping it; a reload
        // started meanwhile makes it stale.
        page.load();
        QVERIFY(!page.guard.contextCurrent(generation, &accounts, 3, QStringLiteral("acc-1")));
        fx.auth->lock();
        // The generation is read afresh, so staleness cannot explain this refusal; it comes from
        // the lock, after which nobody may act.
        QVERIFY(!page.guard.contextCurrent(page.guard.generation(), &accounts, 3, QStringLiteral("acc-1")));
    }

    void disposedPageIsLeftAlone()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        QVERIFY(settle(page, 1));
        const qint64 outstanding = page.lastLoad;
        // Disposal retires the generation that was current, so Page::answer() drops the reply
        // still under way.
        page.guard.dispose();
        QVERIFY(!page.guard.current(outstanding));
        page.answer({QStringLiteral("pot-1")}, outstanding);
        QVERIFY(page.rows.isEmpty());
        // A session change after disposal must reach neither callback, hence no clear and no load;
        // an explicit retry() is ignored as well.
        fx.auth->lock();
        QTest::qWait(30);
        QCOMPARE(page.loads, 1);
        QCOMPARE(page.clears, 0);
        page.guard.retry();
        QCOMPARE(page.loads, 1);
    }

    void loadScheduledBeforeDisposalNeverRuns()
    {
        SessionHolderFixture fx;
        QVERIFY(fx.startUnlocked(QStringLiteral("user-1")));
        Page page;
        page.guard.attach(fx.auth.get());
        // attach() has queued the first load but the event loop has not run it yet. Disposal must
        // stop it, or the callback would reach a page that is already closed.
        page.guard.dispose();
        QTest::qWait(30);
        QCOMPARE(page.loads, 0);
    }
};

// No window is needed, but an event loop is: the guiless main supplies a QCoreApplication for the
// deferred loads and timers.
QTEST_GUILESS_MAIN(TestGroupFinanceGuard)
#include "tst_group_finance_guard.moc"
