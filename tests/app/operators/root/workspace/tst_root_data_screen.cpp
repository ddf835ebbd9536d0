// The generic root page over the fake wallet service: silent ticks never
// double a load, answers of an older load or root session are dropped, the
// same data is never rebuilt, a service error recorded during a load is
// the page's error (the panel before data, the last data kept after), a new
// root session empties the page without loading; and the record readers,
// the importance scale and its order.

#include "app/foundation/shell/session_holder_fixture.h"

#include "operators/root/workspace/root_data_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/workspace/root_records.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Each page test builds its own fixture, so no answer, request count or page state carries over
// from one test to the next.
struct PageFixture {
    PageFixture()
    {
        started = session.startUnlocked(QStringLiteral("root-1"));
        // The provider is built from the session's client once the session has been started. The
        // page then gets only a raw pointer, and `holder` keeps the ownership.
        holder = std::make_unique<RootProvider>(session.client, nullptr, 500ms);
        page.setSource(QStringLiteral("workQueue"));
        page.setHolder(holder.get());
    }
    FakeWalletService &service() { return session.service; }
    // Sets the standing answer of the work queue. A later call replaces it, which is how a test
    // changes the data between two loads; `delay` holds the answer back so that a load stays
    // pending.
    void serve(const QJsonArray &tasks, int delay = 0)
    {
        service().on("GET", "/v1/root/work-queue",
                     FakeResponse::json({{"success", true}, {"tasks", tasks}}).withDelay(delay));
    }

    // Member order matters: members are destroyed in reverse, so the page goes before the provider
    // it points to, and the provider before the session whose client it was given.
    SessionHolderFixture session;
    // Kept as a flag because a failed QVERIFY only returns from the function it stands in. Checked
    // inside the constructor it would not stop the test, so each test verifies it first.
    bool started = false;
    std::unique_ptr<RootProvider> holder;
    RootDataScreenState page;
};

QJsonObject task(const QString &title, const QString &priority = QString())
{
    return QJsonObject{{"title", title}, {"priority", priority}};
}

// A record as the readers receive it, a variant map rather than the JSON of `task`. The level
// stays a QVariant, so it need not be a string.
QVariantMap item(const QVariant &level)
{
    return QVariantMap{{QStringLiteral("priority"), level}};
}

} // namespace

class RootDataScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsAndNeverRebuildsTheSameData()
    {
        PageFixture f;
        QVERIFY(f.started);
        f.serve({task(QStringLiteral("Dossier"))});
        // The page already reads as loading before `load()` is first called.
        QVERIFY(f.page.isLoading());
        runTask(f.page.load());
        QVERIFY(f.page.isLoaded());
        QVERIFY(!f.page.isLoading());
        QCOMPARE(f.page.data().value(QStringLiteral("tasks")).toList().size(), 1);
        // The counter is compared with its value after the first load, so the test does not depend
        // on how many rebuilds the setup itself caused.
        const int rebuilds = f.page.rebuilds();
        // The argument `true` makes the load silent. The service sends the same single task again,
        // so the counter must stand still; the second task served below moves it by exactly one.
        runTask(f.page.load(true));
        QCOMPARE(f.page.rebuilds(), rebuilds);
        f.serve({task(QStringLiteral("Dossier")), task(QStringLiteral("Alerte"))});
        runTask(f.page.load(true));
        QCOMPARE(f.page.rebuilds(), rebuilds + 1);
        QCOMPARE(f.page.data().value(QStringLiteral("tasks")).toList().size(), 2);
    }

    void silentTickNeverDoublesALoad()
    {
        PageFixture f;
        QVERIFY(f.started);
        // The 150 ms delay keeps the visible load pending while the silent one is asked for. With
        // an immediate answer the two loads might not overlap and the count would prove nothing.
        f.serve({task(QStringLiteral("Dossier"))}, 150);
        // A QCoro task starts running when it is called, not when it is awaited, so this load is
        // under way before the silent one begins.
        QCoro::Task<void> visible = f.page.load();
        runTask(f.page.load(true));
        runTask(std::move(visible));
        QCOMPARE(f.service().countOf("GET", "/v1/root/work-queue"), 1);
    }

    void newestVisibleLoadWins()
    {
        PageFixture f;
        QVERIFY(f.started);
        // Queued answers are used in order: the first load gets the slow answer with one task, the
        // second the immediate one with two. The size of the list therefore tells which load the
        // page kept.
        f.service().enqueue("GET", "/v1/root/work-queue",
                            FakeResponse::json({{"success", true}, {"tasks", QJsonArray{task("Ancien")}}}).withDelay(250));
        f.service().enqueue("GET", "/v1/root/work-queue",
                            FakeResponse::json({{"success", true}, {"tasks", QJsonArray{task("Nouveau"), task("B")}}}));
        QCoro::Task<void> first = f.page.load();
        QCoro::Task<void> second = f.page.load();
        // The newer load is finished first, so the older answer arrives when the page already
        // holds the newer data. It must be dropped and not replace two tasks with one.
        runTask(std::move(second));
        runTask(std::move(first));
        QTest::qWait(300);
        QCOMPARE(f.page.data().value(QStringLiteral("tasks")).toList().size(), 2);
    }

    // A failed read answers its fallback map; the page still tells the
    // failure instead of showing empty sections as real data.
    void serviceErrorBeforeDataShowsThePanel()
    {
        PageFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/work-queue", FakeResponse::json(503, {{"error", "Service root indisponible."}}));
        runTask(f.page.load());
        QVERIFY(f.page.showsErrorPanel());
        QCOMPARE(f.page.errorText(), QStringLiteral("Service root indisponible."));
        // A load that ends in a service error does not count as loaded, even though the read
        // itself returned a value.
        QVERIFY(!f.page.isLoaded());
        QVERIFY(f.page.data().isEmpty());
    }

    void failedRefreshKeepsTheDataAndTellsItOnce()
    {
        PageFixture f;
        QVERIFY(f.started);
        f.serve({task(QStringLiteral("Dossier"))});
        runTask(f.page.load());
        // The spy starts after the good load, so it counts only the messages of the two failing
        // refreshes: none for the silent one, one for the visible one.
        QSignalSpy told(&f.page, &RootDataScreenState::transientMessage);
        f.service().on("GET", "/v1/root/work-queue", FakeResponse::json(503, {{"error", "Service root indisponible."}}));
        runTask(f.page.load(true));
        QCOMPARE(told.size(), 0);
        runTask(f.page.load());
        QCOMPARE(told.size(), 1);
        // The panel is for a page without data. Here the last good task stays on show and the
        // failure is told only by the transient message.
        QVERIFY(!f.page.showsErrorPanel());
        QCOMPARE(f.page.data().value(QStringLiteral("tasks")).toList().size(), 1);
        // The next good answer clears it.
        f.serve({task(QStringLiteral("Dossier"))});
        runTask(f.page.load());
        QVERIFY(!f.page.error());
    }

    void otherFailuresReadAsUnavailable()
    {
        PageFixture f;
        QVERIFY(f.started);
        // Replaces the read by one that throws something other than a service error. Its text
        // "broken" must not reach the page, which shows a general sentence instead.
        f.page.setLoader([](RootProvider &) -> QCoro::Task<OrderedJson> {
            throw std::runtime_error("broken");
            // Never reached, but the `co_return` makes the lambda a coroutine. Without it the
            // exception would leave the call directly instead of being carried by the task and
            // rethrown where it is awaited.
            co_return OrderedJson();
        });
        runTask(f.page.load());
        QCOMPARE(f.page.errorText(), QStringLiteral("Actualisation indisponible. Réessayez."));
    }

    void newSessionEmptiesThePageWithoutLoading()
    {
        PageFixture f;
        QVERIFY(f.started);
        f.serve({task(QStringLiteral("Dossier"))});
        runTask(f.page.load());
        f.serve({task(QStringLiteral("Autre"))}, 150);
        // Started before the reset and held for 150 ms, so its answer belongs to the session that
        // `reset()` ends.
        QCoro::Task<void> late = f.page.load();
        f.holder->reset();
        // The page is emptied within `reset()` itself, before the event loop runs again, and the
        // pending load no longer makes it read as loading.
        QVERIFY(f.page.data().isEmpty());
        QVERIFY(!f.page.isLoaded());
        QVERIFY(!f.page.isLoading());
        runTask(std::move(late));
        // Counted once the late load has ended. The 200 ms wait then gives a load started by the
        // reset time to show up as an additional request.
        const int sent = f.service().countOf("GET", "/v1/root/work-queue");
        QTest::qWait(200);
        QVERIFY(f.page.data().isEmpty());
        QCOMPARE(f.service().countOf("GET", "/v1/root/work-queue"), sent);
        // A notification that does not move the epoch changes nothing.
        const int rebuilds = f.page.rebuilds();
        f.holder->clearError();
        QCOMPARE(f.page.rebuilds(), rebuilds);
    }

    void entityDetailFailureIsThePagesError()
    {
        PageFixture f;
        QVERIFY(f.started);
        f.page.setSource(QStringLiteral("entityDetail"));
        // The id holds a slash on purpose: it must be sent as `a%2F1`, since a bare slash would
        // split it into two path segments and miss the address served below.
        f.page.setParameters({{QStringLiteral("entityType"), QStringLiteral("agency")},
                              {QStringLiteral("entityId"), QStringLiteral("a/1")}});
        f.service().on("GET", "/v1/root/entities/agency/a%2F1", FakeResponse::json(404, {{"error", "Entité introuvable."}}));
        runTask(f.page.load());
        QVERIFY(f.page.showsErrorPanel());
        QCOMPARE(f.page.errorText(), QStringLiteral("Entité introuvable."));
    }

    void reviewOrder()
    {
        const QVariantList items{item(QStringLiteral("low")),    item(QStringLiteral("critical")),
                                 item(QStringLiteral("low")),    QVariantMap{{QStringLiteral("id"), QStringLiteral("D")}},
                                 item(QStringLiteral("high")),   item(QStringLiteral("urgent"))};
        // Each record is tagged A to F by its place in the input, so the two equal "low" records
        // can be told apart after sorting.
        QVariantList tagged;
        for (int i = 0; i < items.size(); ++i) {
            QVariantMap m = items[i].toMap();
            m.insert(QStringLiteral("tag"), QString(QChar(u'A' + i)));
            tagged.append(m);
        }
        RootRecords records;
        QStringList order;
        for (const QVariant &v : records.orderedRecords(tagged))
            order << v.toMap().value(QStringLiteral("tag")).toString();
        // Critical (B) and urgent (F) come before high (E), although F stands after E in the
        // input. The two low records keep their input order, A then C, and D, which has no level,
        // goes last.
        QCOMPARE(order.join(QString()), QStringLiteral("BFEACD"));
    }

    void importanceScale_data()
    {
        QTest::addColumn<QVariant>("level");
        QTest::addColumn<int>("priority");
        QTest::addColumn<QString>("label");
        QTest::newRow("critical") << QVariant(QStringLiteral("critical")) << 0 << QStringLiteral("Critique");
        QTest::newRow("high") << QVariant(QStringLiteral("high")) << 1 << QStringLiteral("Élevée");
        QTest::newRow("low") << QVariant(QStringLiteral("low")) << 3 << QStringLiteral("Faible");
        // Levels match exactly: a capital or a leading space gives 4, the rank of an unknown
        // level, which sorts after low at 3 and has no label.
        QTest::newRow("capital") << QVariant(QStringLiteral("Critical")) << 4 << QString();
        QTest::newRow("leading space") << QVariant(QStringLiteral(" high")) << 4 << QString();
        // A number is not taken as a rank: 1.0 gives 4, not the 1 of "high".
        QTest::newRow("number") << QVariant(1.0) << 4 << QString();
        QTest::newRow("none") << QVariant() << 4 << QString();
    }

    void importanceScale()
    {
        QFETCH(QVariant, level);
        QFETCH(int, priority);
        QFETCH(QString, label);
        QCOMPARE(RootRecordRules::priority(level), priority);
        QCOMPARE(RootRecordRules::importance(level), label);
    }

    // Counts in French: the singular for 0 and 1, the plural above and for
    // what is no number.
    void countedNouns_data()
    {
        // The count is passed as text, so a placeholder such as the dash can go through unchanged.
        // Digits are not grouped either: "1200" stays "1200".
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << QStringLiteral("0") << QStringLiteral("0 membre");
        QTest::newRow("one") << QStringLiteral("1") << QStringLiteral("1 membre");
        QTest::newRow("two") << QStringLiteral("2") << QStringLiteral("2 membres");
        QTest::newRow("thousands") << QStringLiteral("1200") << QStringLiteral("1200 membres");
        QTest::newRow("unknown") << QStringLiteral("—") << QStringLiteral("— membres");
    }

    void countedNouns()
    {
        QFETCH(QString, count);
        QFETCH(QString, shown);
        QCOMPARE(RootRecordRules::counted(count, QStringLiteral("membre"), QStringLiteral("membres")), shown);
    }

    void recordReaders()
    {
        using namespace RootRecordRules;
        QCOMPARE(text(true), QStringLiteral("oui"));
        // Blank text counts as missing and gives way to the fallback, while the number zero below
        // is a real value and reads "0".
        QCOMPARE(text(QStringLiteral("   "), QStringLiteral("Validation")), QStringLiteral("Validation"));
        QCOMPARE(text(0.0), QStringLiteral("0"));
        bool malformed = false;
        // Entries that are not maps are left out without marking the list malformed, so one of
        // three remains. Only a value that is no list at all, as in the next call, sets the flag.
        const QVariantList maps = listOfMaps(QVariantList{3.0, QVariantMap{{QStringLiteral("a"), 1}}, QStringLiteral("x")},
                                             &malformed);
        QCOMPARE(maps.size(), 1);
        QVERIFY(!malformed);
        listOfMaps(QStringLiteral("x"), &malformed);
        QVERIFY(malformed);
        // A blank title falls through to the name. A title of `false` is a value, though, and
        // reads "non" rather than giving way to the default.
        QCOMPARE(recordTitle({{QStringLiteral("title"), QStringLiteral("  ")}, {QStringLiteral("name"), QStringLiteral("Kivu")}}),
                 QStringLiteral("Kivu"));
        QCOMPARE(recordTitle({{QStringLiteral("title"), false}}), QStringLiteral("non"));
        QCOMPARE(recordTitle({}), QStringLiteral("Élément"));
        QCOMPARE(recordDate({}), QStringLiteral("Date non renseignée"));
        // `priority` wins over `severity` whenever it is there, even when the severity is the
        // graver of the two.
        QCOMPARE(recordPriority({{QStringLiteral("priority"), QStringLiteral("low")},
                                 {QStringLiteral("severity"), QStringLiteral("critical")}})
                     .toString(),
                 QStringLiteral("low"));
        // Known statuses are found whatever their case; an unknown one is returned exactly as it
        // came.
        QCOMPARE(statusLabel(QStringLiteral("PENDING")), QStringLiteral("En attente"));
        QCOMPARE(statusLabel(QStringLiteral("Odd_Word")), QStringLiteral("Odd_Word"));
        QCOMPARE(statusRole(QStringLiteral("paused")), QStringLiteral("warning"));
        QCOMPARE(statusRole(QStringLiteral("watch")), QStringLiteral("accent"));
        QCOMPARE(statusRole(QString()), QStringLiteral("primary"));
        // The limit is 620 at a scale of 1, with 620 itself already wide enough. A larger second
        // argument raises it, so the same 620 is narrow at 1.3.
        QVERIFY(reviewRowNarrow(619, 1));
        QVERIFY(!reviewRowNarrow(620, 1));
        QVERIFY(reviewRowNarrow(620, 1.3));
        RootRecords records;
        // The number in brackets is what remains hidden: 5 records less 4 shown leaves 1. When the
        // shown count exceeds the total, as with 7 and 12, there is no label.
        QCOMPARE(records.moreLabel(5, 4), QStringLiteral("Afficher la suite (1)"));
        QCOMPARE(records.moreLabel(7, 12), QString());
        const QVariantMap head = records.entityHeader(QStringLiteral("agency"), {{QStringLiteral("name"), QStringLiteral("Gombe")}});
        // With nothing but a name in the record, the header's text is the entity type as given and
        // its chip stays empty.
        QCOMPARE(head.value(QStringLiteral("text")).toString(), QStringLiteral("agency"));
        QCOMPARE(head.value(QStringLiteral("chip")).toString(), QString());
    }
};

// Runs on a QCoreApplication without a GUI. The event loop is still needed for the delayed answers
// and `qWait`.
QTEST_GUILESS_MAIN(RootDataScreenTest)
#include "tst_root_data_screen.moc"
