// Fault injection: one intent goes through the journal from begin to purge
// while a single storage call (any read, write or delete, in turn) fails,
// lands but reports failure, is lost, or the store stops answering for
// good. After every run a fresh journal on the same store must read, hold
// every acknowledged intent, never hold one operation under two keys, and
// be able to finish the sequence.

#include "journal_fixtures.h"

#include "platform/memory_secure_store.h"
#include "support/faulty_secure_store.h"

#include <QHash>
#include <QSet>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Fault = FaultySecureStore::Fault;

const QString seedActor = QStringLiteral("seed");
constexpr int seedCount = 999; // with the user's first intent the main list reaches 1000: archived

struct Run {
    std::optional<FinancialIntent> x;
    int done = 0; // steps completed, in order
    bool acknowledged = false;
    bool purged = false;
    // The clock has passed the retention time: a purge may have landed
    // even when the step reported a failure.
    bool purgeDue = false;
};

enum Step { BeginX, Submitting, Uncertain, Completed, Acknowledge, BeginY, BeginZ, StepCount };

FinancialIntentScope userScope()
{
    return testScope(QStringLiteral("user-1"));
}

std::optional<FinancialIntent> reload(FinancialIntentJournal &journal, const QString &key)
{
    for (const FinancialIntent &intent : runSync(journal.activeForActor(QStringLiteral("user-1")))) {
        if (intent.key() == key)
            return intent;
    }
    return std::nullopt;
}

// Runs one step; throws what the journal throws.
void runStep(FinancialIntentJournal &journal, Run &run, int step)
{
    const auto move = [&](FinancialIntentState state, bool ambiguous, bool authoritative) {
        if (!run.x)
            throw WalletException(QStringLiteral("no intent"));
        const auto current = reload(journal, run.x->key());
        if (!current)
            throw WalletException(QStringLiteral("intent lost"));
        if (current->state() == state) {
            run.x = current;
            return;
        }
        FinancialIntentChange change;
        change.state = state;
        change.attempts = 1;
        if (ambiguous)
            change.wasAmbiguous = true;
        run.x = runSync(journal.update(current->changed(current->updatedAt().addMSecs(1), change), authoritative));
    };
    switch (step) {
    case BeginX:
        run.x = runSync(journal.begin(userScope(), FinancialIntentKind::transfer, transferBody(QStringLiteral("5.0000"))));
        return;
    case Submitting:
        move(FinancialIntentState::submitting, false, false);
        return;
    case Uncertain:
        move(FinancialIntentState::uncertain, true, false);
        return;
    case Completed:
        move(FinancialIntentState::completed, false, true);
        return;
    case Acknowledge:
        if (!run.x)
            throw WalletException(QStringLiteral("no intent"));
        runSync(journal.acknowledge(userScope(), run.x->key()));
        run.acknowledged = true;
        return;
    case BeginY:
        runSync(journal.begin(userScope(), FinancialIntentKind::payment, transferBody(QStringLiteral("6.0000"))));
        return;
    case BeginZ:
        runSync(journal.begin(userScope(), FinancialIntentKind::exchange, transferBody(QStringLiteral("7.0000"))));
        run.purged = true;
        return;
    }
}

// Each step is tried, and once more after a failure, as the executor would
// after reloading. Returns the steps that could not be done.
void drive(FinancialIntentJournal &journal, TestClock &clock, Run &run, int retries)
{
    for (int step = run.done; step < StepCount; ++step) {
        if (step == BeginZ && run.done == BeginZ) {
            clock.advanceDays(121); // every receipt is now older than 90 days
            run.purgeDue = true;
        }
        bool ok = false;
        for (int attempt = 0; attempt <= retries && !ok; ++attempt) {
            try {
                runStep(journal, run, step);
                ok = true;
            } catch (const WalletException &) {
            }
        }
        if (!ok)
            return;
        run.done = step + 1;
    }
}

// What a fresh journal on `store` must show. Returns an explanation of the
// first breach, or an empty text.
QString breach(SecureStore &store, const TestClock &clock, const Run &run)
{
    FinancialIntentJournal journal(&store, clock.clock());
    std::vector<FinancialIntent> all;
    try {
        for (const QString &actor : {QStringLiteral("user-1"), seedActor}) {
            for (const FinancialIntent &intent : runSync(journal.activeForActor(actor)))
                all.push_back(intent);
            std::optional<qint64> offset = 0;
            while (offset) {
                const FinancialIntentHistoryPage page = runSync(journal.archivedForActor(actor, std::nullopt, *offset));
                all.insert(all.end(), page.intents.begin(), page.intents.end());
                offset = page.nextOffset;
            }
        }
    } catch (const WalletException &error) {
        return QStringLiteral("unreadable journal: ") + error.message();
    }
    QSet<QString> keys;
    QHash<QString, QString> keyOfIdentity;
    int seeds = 0;
    bool xFound = false;
    for (const FinancialIntent &intent : all) {
        if (keys.contains(intent.key()))
            return QStringLiteral("key held twice");
        keys.insert(intent.key());
        if (keyOfIdentity.contains(intent.businessIdentity()))
            return QStringLiteral("one operation under two keys");
        keyOfIdentity.insert(intent.businessIdentity(), intent.key());
        if (intent.scope().actorId() == seedActor)
            ++seeds;
        if (run.x && intent.key() == run.x->key()) {
            xFound = true;
            if (run.acknowledged && !intent.acknowledged())
                return QStringLiteral("acknowledgement lost");
        }
    }
    // Once due, the purge goes all at once: every seed and the acknowledged
    // intent together, or none of them.
    const bool purgeLanded = run.purgeDue && seeds == 0 && !xFound;
    if (!run.purged && !purgeLanded) {
        if (seeds != seedCount)
            return QStringLiteral("acknowledged seed intents lost: %1").arg(seeds);
        if (run.acknowledged && !xFound)
            return QStringLiteral("acknowledged intent lost");
    }
    return QString();
}

QHash<QString, QString> seedEntries(const TestClock &clock)
{
    MemorySecureStore store;
    std::vector<FinancialIntent> intents;
    for (int i = 0; i < seedCount; ++i)
        intents.push_back(makeIntent(FinancialIntentScope(seedActor, QStringLiteral("individual")), i,
                                     clock.now().addDays(-30), FinancialIntentState::completed, true));
    runSync(store.write(QStringLiteral("zorvane_financial_intents_v1"), documentText(intents)));
    return store.entries();
}

void restore(MemorySecureStore &store, const QHash<QString, QString> &entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        runSync(store.write(it.key(), it.value()));
}

} // namespace

class TestFinancialJournalFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyStorageStep()
    {
        const TestClock start;
        const QHash<QString, QString> seed = seedEntries(start);

        // The sequence without faults, to count its storage calls.
        QList<FaultySecureStore::Operation> calls;
        {
            MemorySecureStore inner;
            restore(inner, seed);
            FaultySecureStore store(&inner);
            TestClock clock(start.now()); // a copy would share, and move, the start's time
            FinancialIntentJournal journal(&store, clock.clock());
            Run run;
            drive(journal, clock, run, 0);
            QCOMPARE(run.done, int(StepCount));
            QVERIFY(breach(inner, clock, run).isEmpty());
            calls = store.log();
        }
        QVERIFY(calls.size() > 40);

        // Every injection point is a run of its own, on its own stores and
        // journals: the runs are shared out between worker threads, each
        // spinning its own event loop.
        struct Point {
            int index;
            Fault fault;
        };
        QList<Point> plan;
        for (int index = 0; index < calls.size(); ++index) {
            QList<Fault> faults = {Fault::Fail, Fault::Drop, Fault::Stop};
            if (calls[index] != FaultySecureStore::Operation::Read)
                faults.append(Fault::FailAfter);
            for (Fault fault : faults)
                plan.append({index, fault});
        }
        struct Share {
            int hit = 0;
            QStringList failures;
        };
        const int workers = std::clamp(QThread::idealThreadCount(), 1, 8);
        std::vector<Share> shares(workers);
        const auto runPoint = [&seed, &start](const Point &point, Share &share) {
            MemorySecureStore inner;
            restore(inner, seed);
            FaultySecureStore store(&inner);
            store.injectAt(point.index, point.fault);
            TestClock clock(start.now());
            Run run;
            {
                FinancialIntentJournal journal(&store, clock.clock());
                drive(journal, clock, run, 1);
            }
            if (store.faultHit())
                ++share.hit;
            const QString label = QStringLiteral("call %1 fault %2: ").arg(point.index).arg(int(point.fault));
            QString problem = breach(inner, clock, run);
            if (!problem.isEmpty()) {
                share.failures.append(label + problem);
                return;
            }
            // After a restart the rest of the sequence goes through.
            FinancialIntentJournal restarted(&inner, clock.clock());
            drive(restarted, clock, run, 0);
            if (run.done != StepCount) {
                share.failures.append(label + QStringLiteral("stuck at step %1").arg(run.done));
                return;
            }
            problem = breach(inner, clock, run);
            if (!problem.isEmpty())
                share.failures.append(label + QStringLiteral("after restart: ") + problem);
        };
        std::vector<std::unique_ptr<QThread>> threads;
        for (int w = 0; w < workers; ++w) {
            const auto work = [&plan, &shares, &runPoint, w, workers] {
                for (qsizetype i = w; i < plan.size(); i += workers)
                    runPoint(plan[i], shares[w]);
            };
            threads.emplace_back(QThread::create(work));
            threads.back()->start();
        }
        for (const auto &thread : threads)
            thread->wait();
        const int points = int(plan.size());
        int hit = 0;
        QStringList failures;
        for (const Share &share : shares) {
            hit += share.hit;
            failures += share.failures;
        }
        qDebug().noquote() << "[FaultInjection] storage calls in the sequence:" << calls.size()
                           << "injection points:" << points << "faults met:" << hit;
        for (const QString &failure : failures)
            qDebug().noquote() << "[FaultInjection]" << failure;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(hit, points);
    }
};

QTEST_GUILESS_MAIN(TestFinancialJournalFaults)
#include "tst_financial_journal_faults.moc"
