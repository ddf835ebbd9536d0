// The presence tracker on a controllable clock, with a send function the
// test finishes or fails by hand: the signals each sequence of bindings
// gives, the heartbeat, the serial queue, stale heartbeats, failures, the
// limit of one send and disposal.

#include "foundation/auth/app_presence_tracker.h"
#include "manual_timer.h"

#include <QCoroSignal>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <memory>
#include <stdexcept>

namespace {

// Records every signal sent. While `hold` is set, each send waits until the
// test finishes it; a send listed in `failing` (or every one with
// `failAll`) fails.
class FakeSender : public QObject
{
    Q_OBJECT
public:
    QStringList calls; // "actor:1" for online, "actor:0" for offline
    // Read once when a send starts, so clearing it later does not release a send that is already
    // waiting.
    bool hold = false;
    bool failAll = false;
    // Counts started sends that have not ended. A send the tracker has abandoned still counts
    // until the test finishes it.
    int inFlight = 0;
    int maxInFlight = 0;
    // Positions in `calls` of the sends still waiting; finishAll() works from this set.
    QSet<int> open;

    // The returned function captures this object, so the sender has to outlive the tracker that
    // holds the function.
    AppPresenceTracker::SendFunction function()
    {
        return [this](QString actorId, bool foreground) { return send(std::move(actorId), foreground); };
    }
    // The waiting send resumes from the event loop.
    void finish(int index, bool fail = false)
    {
        // The signal reaches all waiting sends and each compares the index with its own. Without
        // the processEvents() below, the caller's checks would run before the send had resumed.
        Q_EMIT finished(index, fail);
        QCoreApplication::processEvents();
    }
    void finishAll()
    {
        // Works on a copy, because each finished send removes its own index from `open` during the
        // loop.
        const QSet<int> pending = open;
        for (int index : pending)
            finish(index);
    }

Q_SIGNALS:
    void finished(int index, bool fail);

private:
    // A QCoro task runs at once up to its first suspension, so the call is recorded before the
    // caller gets the task back. The id is taken by value because the coroutine can outlive the
    // caller's argument.
    QCoro::Task<void> send(QString actorId, bool foreground)
    {
        // Taken before the append, so the first send has index 0, the number a test passes to
        // finish() for it.
        const int index = calls.size();
        calls.append(actorId + (foreground ? QStringLiteral(":1") : QStringLiteral(":0")));
        ++inFlight;
        maxInFlight = std::max(maxInFlight, inFlight);
        bool fail = failAll;
        if (hold) {
            open.insert(index);
            // A finish meant for another send wakes this one too, so it goes back to waiting. With
            // sends 0 and 1 open, finish(1) resumes both, and 0 loops.
            for (;;) {
                auto waiting = qCoro(this, &FakeSender::finished);
                const std::tuple<int, bool> done = co_await waiting;
                if (std::get<0>(done) == index) {
                    fail = fail || std::get<1>(done);
                    break;
                }
            }
            open.remove(index);
        }
        // Lowered before the throw, so that a failed send counts as ended as well.
        --inFlight;
        if (fail)
            throw std::runtime_error("refused");
    }
};

// The members are built in the order declared: the tracker needs the sender's function and the
// timer factory, so it comes last.
struct Fixture {
    FakeSender sender;
    ManualTimers timers;
    // A disposed tracker deletes itself, and the QPointer then turns null. Tests use this to see
    // the deletion, and the destructor's delete does nothing on null.
    QPointer<AppPresenceTracker> tracker;

    Fixture()
        : tracker(new AppPresenceTracker(sender.function(), std::chrono::seconds(60), timers.factory()))
    {
    }
    ~Fixture()
    {
        // The tracker goes first, so that finishing the held sends cannot make it start queued
        // ones. The sends then end while the sender they refer to still exists.
        delete tracker.data();
        sender.finishAll();
    }
    // Timers are found by the order in which the tracker creates them: heartbeat first, send limit
    // second.
    ManualTimer *heartbeat() const { return timers.at(0); }
    ManualTimer *limit() const { return timers.at(1); }
};

// processEvents() called from a test function does not carry out a deleteLater() made at the same
// loop level, so these events are sent explicitly.
void deferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestAppPresenceTracker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each binding is "actor|foreground" (an empty actor means none).
    void bindings_data()
    {
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("sign-in in the foreground") << QStringList{"u-1|1"} << QStringList{"u-1:1"};
        QTest::newRow("same binding twice") << QStringList{"u-1|1", "u-1|1"} << QStringList{"u-1:1"};
        // Both forms give the id u-1, so the second binding is no change and sends nothing.
        QTest::newRow("id trimmed") << QStringList{" u-1 |1", "u-1|1"} << QStringList{"u-1:1"};
        QTest::newRow("blank id counts as none") << QStringList{"   |1"} << QStringList{};
        QTest::newRow("signed in in the background") << QStringList{"u-1|0"} << QStringList{};
        QTest::newRow("background and back")
            << QStringList{"u-1|1", "u-1|0", "u-1|0", "u-1|1"} << QStringList{"u-1:1", "u-1:0", "u-1:1"};
        QTest::newRow("sign-out (or lock) in the foreground")
            << QStringList{"u-1|1", "|1"} << QStringList{"u-1:1", "u-1:0"};
        QTest::newRow("lock and unlock")
            << QStringList{"u-1|1", "|1", "u-1|1"} << QStringList{"u-1:1", "u-1:0", "u-1:1"};
        // The offline signal of the old user has to come before the online signal of the new one.
        QTest::newRow("user A then user B") << QStringList{"a|1", "b|1"} << QStringList{"a:1", "a:0", "b:1"};
        QTest::newRow("sign-out while in the background") << QStringList{"u-1|1", "u-1|0", "|0"}
                                                           << QStringList{"u-1:1", "u-1:0"};
    }

    void bindings()
    {
        QFETCH(QStringList, bindings);
        QFETCH(QStringList, expected);
        Fixture f;
        for (const QString &binding : bindings) {
            // "u-1|0" gives actor u-1 in the background, while "|1" gives an empty actor, passed
            // on as no value. Three blanks are not empty here, so that row tests the tracker's own
            // trimming.
            const QString actor = binding.section(QLatin1Char('|'), 0, 0);
            const bool foreground = binding.section(QLatin1Char('|'), 1, 1) == QLatin1String("1");
            f.tracker->bind(actor.isEmpty() ? std::nullopt : std::optional<QString>(actor), foreground);
        }
        QCOMPARE(f.sender.calls, expected);
        QCOMPARE(f.heartbeat()->isActive(), f.tracker->isActive());
    }

    void heartbeatEveryPeriodWhileActive()
    {
        Fixture f;
        f.tracker->bind(QStringLiteral("u-1"), true);
        QCOMPARE(f.sender.calls, QStringList{"u-1:1"});
        QVERIFY(f.heartbeat()->isActive());
        QCOMPARE(f.heartbeat()->interval(), std::chrono::milliseconds(60000));

        QVERIFY(f.heartbeat()->fire());
        QVERIFY(f.heartbeat()->fire());
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:1", "u-1:1"}));

        // In the background: one offline signal, then nothing at all.
        f.tracker->bind(QStringLiteral("u-1"), false);
        QVERIFY(!f.heartbeat()->isActive());
        // A stopped timer answers false to fire(), so no tick reaches the tracker.
        QVERIFY(!f.heartbeat()->fire());
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:1", "u-1:1", "u-1:0"}));
    }

    void sendsOneAtATimeInOrder()
    {
        Fixture f;
        f.sender.hold = true;
        f.tracker->bind(QStringLiteral("a"), true);
        f.tracker->bind(QStringLiteral("b"), true);
        // The offline signal of a and the online signal of b wait for the first send.
        QCOMPARE(f.sender.calls, QStringList{"a:1"});
        f.sender.finish(0);
        QCOMPARE(f.sender.calls, (QStringList{"a:1", "a:0"}));
        f.sender.finish(1);
        QCOMPARE(f.sender.calls, (QStringList{"a:1", "a:0", "b:1"}));
        f.sender.finish(2);
        QCOMPARE(f.sender.maxInFlight, 1);
    }

    void heartbeatSkippedWhileOnePending()
    {
        Fixture f;
        f.sender.hold = true;
        f.tracker->bind(QStringLiteral("u-1"), true);
        // The service is slower than the period: ticks add nothing.
        QVERIFY(f.heartbeat()->fire());
        // Both ticks come while send 0 is open. The check after finish(0) shows that they were
        // dropped and not queued for later.
        QVERIFY(f.heartbeat()->fire());
        QCOMPARE(f.sender.calls, QStringList{"u-1:1"});
        f.sender.finish(0);
        QCOMPARE(f.sender.calls, QStringList{"u-1:1"});
        QVERIFY(f.heartbeat()->fire());
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:1"}));
    }

    void staleOnlineSignalDropped()
    {
        Fixture f;
        f.sender.hold = true;
        f.tracker->bind(QStringLiteral("u-1"), true);  // sent, held
        f.tracker->bind(QStringLiteral("u-1"), false); // offline queued
        f.tracker->bind(QStringLiteral("u-1"), true);  // online queued
        f.tracker->bind(QStringLiteral("u-1"), false); // offline queued: the online one is stale
        // Finishing 0 starts the first offline signal as index 1. Finishing 1 passes over the
        // stale online signal, which gets no index, and starts the second offline signal as index
        // 2.
        f.sender.finish(0);
        f.sender.finish(1);
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0", "u-1:0"}));

        // A stale online signal of user a is not sent once b is bound.
        Fixture g;
        g.sender.hold = true;
        g.tracker->bind(QStringLiteral("a"), true);
        g.tracker->bind(QStringLiteral("a"), false);
        g.tracker->bind(QStringLiteral("a"), true);
        g.tracker->bind(QStringLiteral("b"), true);
        // The third finish starts b:1 as index 3. It stays held until the fixture's destructor
        // releases it.
        for (int i = 0; i < 3; ++i)
            g.sender.finish(i);
        QCOMPARE(g.sender.calls, (QStringList{"a:1", "a:0", "a:0", "b:1"}));
    }

    void failuresIgnored()
    {
        Fixture f;
        f.sender.failAll = true;
        f.tracker->bind(QStringLiteral("u-1"), true);
        QVERIFY(f.heartbeat()->fire());
        f.tracker->bind(QStringLiteral("u-1"), false);
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:1", "u-1:0"}));

        Fixture g;
        g.sender.hold = true;
        g.tracker->bind(QStringLiteral("u-1"), true);
        // An empty id, unlike the missing value used in the table above, reaches the tracker as a
        // string and must still count as signed out.
        g.tracker->bind(QStringLiteral(""), true);
        // The online send fails while the offline signal is queued behind it; the queue has to
        // move on all the same.
        g.sender.finish(0, true);
        QCOMPARE(g.sender.calls, (QStringList{"u-1:1", "u-1:0"}));
    }

    void sendAbandonedAfterTwelveSeconds()
    {
        Fixture f;
        f.sender.hold = true;
        f.tracker->bind(QStringLiteral("u-1"), true);
        QVERIFY(f.limit()->isActive());
        QCOMPARE(f.limit()->interval(), std::chrono::milliseconds(12000));
        f.tracker->bind(QStringLiteral("u-1"), false);
        QCOMPARE(f.sender.calls, QStringList{"u-1:1"});

        // The queued offline signal starts although send 0 is still open in the sender, so two
        // sends overlap here.
        QVERIFY(f.limit()->fire());
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0"}));
        // The abandoned send ending late changes nothing.
        f.sender.finish(0);
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0"}));
        f.sender.finish(1);
        QVERIFY(!f.limit()->isActive());

        // Once abandoned, a slow heartbeat no longer blocks the next ones.
        f.tracker->bind(QStringLiteral("u-1"), true);
        // Gives up send 2, the new online signal, so the tick below can start send 3 without
        // waiting for it.
        QVERIFY(f.limit()->fire());
        QVERIFY(f.heartbeat()->fire());
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0", "u-1:1", "u-1:1"}));
    }

    void disposeSendsOfflineOnce()
    {
        Fixture f;
        f.tracker->bind(QStringLiteral("u-1"), true);
        // dispose() only schedules the deletion, so this plain pointer stays valid for the second
        // dispose() and the bind() until the deferred deletes run.
        AppPresenceTracker *tracker = f.tracker;
        tracker->dispose();
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0"}));
        QVERIFY(!f.heartbeat()->isActive());
        tracker->dispose();
        tracker->bind(QStringLiteral("u-2"), true);
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0"}));
        // Nothing left to send: the tracker goes.
        deferredDeletes();
        QVERIFY(f.tracker.isNull());
    }

    void disposeWaitsForTheQueue()
    {
        Fixture f;
        f.sender.hold = true;
        f.tracker->bind(QStringLiteral("u-1"), true);
        f.tracker->dispose();
        deferredDeletes();
        // One send is open and the offline signal waits behind it; deleting the tracker now would
        // lose that signal.
        QVERIFY(!f.tracker.isNull());
        QCOMPARE(f.sender.calls, QStringList{"u-1:1"});
        f.sender.finish(0);
        QCOMPARE(f.sender.calls, (QStringList{"u-1:1", "u-1:0"}));
        f.sender.finish(1);
        deferredDeletes();
        QVERIFY(f.tracker.isNull());

        // Disposed while inactive: nothing is sent.
        Fixture g;
        // A background binding sends no online signal, so there is nothing for dispose() to take
        // back.
        g.tracker->bind(QStringLiteral("u-1"), false);
        g.tracker->dispose();
        deferredDeletes();
        QVERIFY(g.sender.calls.isEmpty());
        QVERIFY(g.tracker.isNull());
    }
};

// The tests need an event loop for the coroutines and the deferred deletes, but no GUI.
QTEST_GUILESS_MAIN(TestAppPresenceTracker)
#include "tst_app_presence_tracker.moc"
