// The paged admin list controller over the admin holder and the fake
// wallet service: the total and continuation rules, the list emptied only
// for new filters, the newest load winning, the chunked silent refresh and
// when it notifies, the session binding that empties the list, and the
// failure texts.

#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_provider.h"

#include "client/core/http_client.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using Windows = QList<QPair<int, int>>;

namespace {

// Ids run on from `from`, so a row tells which read brought it: userRows(20, 1) holds only u-20. A
// count of 0 or less gives an empty array.
QJsonArray userRows(int from, int count)
{
    QJsonArray rows;
    for (int i = from; i < from + count; ++i)
        rows.append(QJsonObject{{"user_id", QStringLiteral("u-%1").arg(i)}, {"email", QStringLiteral("u%1@demo.cd").arg(i)}});
    return rows;
}

// The users of a service holding `size` of them, read by offset and limit.
FakeWalletService::Handler usersOf(int size, bool withTotal = true)
{
    // Captured by value, because the service calls the handler long after usersOf has returned.
    return [size, withTotal](const RecordedRequest &request) {
        const QUrlQuery query = request.query();
        const int offset = query.queryItemValue(QStringLiteral("offset")).toInt();
        const int limit = query.queryItemValue(QStringLiteral("limit")).toInt();
        // The page is cut at the end of the data: with 120 users, offset 100 and limit 50 give
        // min(50, 20) = 20 rows. An offset past the end makes the difference negative, which
        // becomes an empty page.
        QJsonObject answer{{"users", userRows(offset, std::max(0, std::min(limit, size - offset)))}};
        if (withTotal)
            answer.insert(QStringLiteral("total"), size);
        return FakeResponse::json(answer);
    };
}

// Member order matters: destruction runs backwards, so the list goes before the holder whose raw
// pointer its loaders and session binding keep, and the holder before the client it was built on.
struct ControllerFixture {
    FakeWalletService service;
    HttpClient client;
    std::unique_ptr<AdminProvider> admin;
    std::unique_ptr<AdminPageController> list;

    // The limit goes to the controller, not to the holder. The default of 20 seconds outlasts the
    // delays used below, so only a test that passes its own limit sees a time-out.
    explicit ControllerFixture(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        service.start();
        client.init(service.baseUrl());
        admin = std::make_unique<AdminProvider>(client);
        list = std::make_unique<AdminPageController>(nullptr, limit);
        AdminProvider *holder = admin.get();
        // The list follows the session through this function alone: it reads the holder's
        // generation, which a reset raises. No test has to tell the list about a reset itself.
        list->bindSession(holder, [holder] { return QVariant(holder->sessionGeneration()); });
    }
    AdminPageController::Loader users(const QString &search = QString())
    {
        AdminProvider *holder = admin.get();
        return [holder, search](qint64 offset, qint64 limit) {
            AdminPageFilters filters;
            filters.search = search;
            // The loader is called with offset first, while readPage takes the limit first. Both
            // are integers, so a swap would compile and show only in the recorded windows.
            return holder->readPage(QStringLiteral("users"), limit, offset, filters);
        };
    }
    void load(const QString &search = QString())
    {
        // The last argument identifies the filters. Without a search it is "|all", and a test
        // calling reload directly must pass that same text for its load to count as the same
        // filters.
        runTask(list->reload(QStringLiteral("users"), users(search), search + QStringLiteral("|all")));
    }
    // Offset and limit of each recorded users read, page reads and refreshes alike. Call
    // clearRequests() on the service first to see only what follows.
    QList<QPair<int, int>> windows() const
    {
        QList<QPair<int, int>> seen;
        for (const RecordedRequest &request : service.requestsTo("GET", "/v1/admin/users"))
            seen.append({request.query().queryItemValue(QStringLiteral("offset")).toInt(),
                         request.query().queryItemValue(QStringLiteral("limit")).toInt()});
        return seen;
    }
};

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data exists. Each test builds its own fixture, so no route, row or session carries over.
class TestAdminPageController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void totals_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVariant>("expectedTotal");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("countText");
        // A null total counts as unknown, and the size of the page then decides: 50 rows fill a
        // page, so more may follow, while the 49 of the next row end the list.
        QTest::newRow("no total, full page") << QJsonValue() << 50 << QVariant() << true << "50 affiché(s)";
        QTest::newRow("no total, 49 rows") << QJsonValue() << 49 << QVariant() << false << "49 affiché(s)";
        QTest::newRow("number total") << QJsonValue(120) << 50 << QVariant(qint64(120)) << true << "50 sur 120";
        // A total sent as text counts when it is all digits. "12a" in the next row is not cut down
        // to 12: it leaves the total unknown, and 37 rows are less than a page.
        QTest::newRow("digit text total") << QJsonValue("12") << 12 << QVariant(qint64(12)) << false << "12 sur 12";
        QTest::newRow("unreadable total") << QJsonValue("12a") << 37 << QVariant() << false << "37 affiché(s)";
    }
    void totals()
    {
        QFETCH(QJsonValue, total);
        QFETCH(int, rows);
        QFETCH(QVariant, expectedTotal);
        QFETCH(bool, hasMore);
        QFETCH(QString, countText);
        ControllerFixture f;
        QJsonObject answer{{"users", userRows(0, rows)}};
        if (!total.isUndefined())
            answer.insert(QStringLiteral("total"), total);
        f.service.on("GET", "/v1/admin/users", FakeResponse::json(answer));
        f.load();
        QVERIFY(f.list->hasLoaded());
        QCOMPARE(f.list->count(), rows);
        QCOMPARE(f.list->totalValue(), expectedTotal);
        QCOMPARE(f.list->hasMore(), hasMore);
        QCOMPARE(f.list->countText(), countText);
    }

    void nextPagesAndTheirEnd()
    {
        ControllerFixture f;
        f.service.on("GET", "/v1/admin/users", usersOf(120));
        f.load();
        runTask(f.list->loadMoreRows());
        // Two pages of 50 out of 120, so 20 are still to come and hasMore() holds.
        QCOMPARE(f.list->count(), 100);
        QVERIFY(f.list->hasMore());
        // An empty next page ends the list whatever the total says.
        f.service.on("GET", "/v1/admin/users", FakeResponse::json({{"users", QJsonArray{}}, {"total", 120}}));
        runTask(f.list->loadMoreRows());
        QVERIFY(!f.list->hasMore());
        QCOMPARE(f.list->count(), 100);
        // The next offset is the number of rows held, here 100, and the limit stays a full page
        // even though only 20 rows remain by the total.
        QCOMPARE(f.windows().last(), qMakePair(100, 50));
        // Nothing more to ask.
        runTask(f.list->loadMoreRows());
        // The first load, the second page and the empty one. The fourth call sent no request.
        QCOMPARE(f.windows().size(), 3);
    }

    void rowsAndFailures()
    {
        ControllerFixture f(std::chrono::milliseconds(150));
        f.service.on("GET", "/v1/admin/users",
                     FakeResponse::json({{"users", QJsonArray{QJsonObject{{"user_id", "u-1"}}, 7, "x", QJsonObject{}}}}));
        f.load();
        // Of the four entries the number and the text are dropped. The empty object stays: a row
        // needs to be an object, not to have an id.
        QCOMPARE(f.list->count(), 2);

        f.service.on("GET", "/v1/admin/users", FakeResponse::json({{"users", "none"}}));
        f.load();
        QCOMPARE(f.list->errorText(), AdminPageController::invalidListText);
        QCOMPARE(f.list->count(), 2); // the rows stay

        f.service.on("GET", "/v1/admin/users", FakeResponse::json(403, {{"error", "Accès refusé"}}));
        f.load();
        QCOMPARE(f.list->errorText(), QStringLiteral("Accès refusé"));

        // The answer takes 600 ms against a limit of 150 ms, so the load ends on the time-out,
        // which must also clear the loading state.
        f.service.on("GET", "/v1/admin/users", FakeResponse::json({{"users", QJsonArray{}}}).withDelay(600));
        f.load();
        QCOMPARE(f.list->errorText(), AdminPageController::failedText);
        QVERIFY(!f.list->isLoading());
    }

    void newFiltersEmptyTheListAndTheNewestLoadWins()
    {
        ControllerFixture f;
        f.service.on("GET", "/v1/admin/users", usersOf(3));
        f.load();
        QCOMPARE(f.list->count(), 3);

        // Same filters: the rows stay shown while the reload runs.
        f.service.on("GET", "/v1/admin/users", FakeResponse::json({{"users", userRows(0, 2)}}).withDelay(80));
        // The task runs up to its first wait as soon as it is called, so the state in between can
        // be checked before runTask drives it to its end.
        QCoro::Task<void> same = f.list->reload(QStringLiteral("users"), f.users(), QStringLiteral("|all"));
        QVERIFY(f.list->isLoading());
        QCOMPARE(f.list->count(), 3);
        runTask(std::move(same));
        QCOMPARE(f.list->count(), 2);

        // New filters: emptied at once. Two quick loads: only the second counts.
        f.service.clearRoutes();
        f.service.on("GET", "/v1/admin/users", [](const RecordedRequest &request) {
            // The slow search would bring four rows from u-10, the quick one a single row, u-20.
            // Count and id therefore both show whose answer was kept.
            const bool slow = request.query().queryItemValue(QStringLiteral("search")) == u"lent";
            FakeResponse answer = FakeResponse::json({{"users", userRows(slow ? 10 : 20, slow ? 4 : 1)}});
            return slow ? answer.withDelay(150) : answer;
        });
        QCoro::Task<void> slow = f.list->reload(QStringLiteral("users"), f.users(QStringLiteral("lent")), QStringLiteral("lent|all"));
        // The key went from "|all" to "lent|all", so the rows go before any answer has arrived.
        QCOMPARE(f.list->count(), 0);
        QCoro::Task<void> quick = f.list->reload(QStringLiteral("users"), f.users(QStringLiteral("vite")), QStringLiteral("vite|all"));
        runTask(std::move(quick));
        // The older load is run to its end before the checks, so rows it wrongly added would be
        // seen.
        runTask(std::move(slow));
        QCOMPARE(f.list->count(), 1);
        QCOMPARE(f.list->items().first().value(u"user_id").toString(), QStringLiteral("u-20"));
        QVERIFY(!f.list->isLoading());
    }

    void silentRefreshReadsTheShownWindowInChunks_data()
    {
        QTest::addColumn<int>("loaded");
        QTest::addColumn<Windows>("windows");
        // A refresh asks for at most 100 rows at a time, so 120 shown rows take 100 and then 20.
        // With 30 shown it still asks for a full page of 50.
        QTest::newRow("120 rows") << 120 << Windows{{0, 100}, {100, 20}};
        QTest::newRow("30 rows") << 30 << Windows{{0, 50}};
    }
    void silentRefreshReadsTheShownWindowInChunks()
    {
        QFETCH(int, loaded);
        QFETCH(Windows, windows);
        ControllerFixture f;
        f.service.on("GET", "/v1/admin/users", usersOf(loaded));
        f.load();
        while (f.list->hasMore())
            runTask(f.list->loadMoreRows());
        QCOMPARE(f.list->count(), loaded);
        // Forgets the paging reads above, leaving only those of the refresh to compare.
        f.service.clearRequests();
        runTask(f.list->refreshSilently());
        QCOMPARE(f.windows(), windows);
    }

    void silentRefreshNotifiesOnlyAVisibleChange()
    {
        ControllerFixture f;
        f.service.on("GET", "/v1/admin/users", usersOf(3));
        f.load();
        // Attached after the first load, whose own notifications would otherwise be counted.
        QSignalSpy notified(f.list.get(), &AdminPageController::changed);
        runTask(f.list->refreshSilently());
        QCOMPARE(notified.count(), 0);

        f.service.on("GET", "/v1/admin/users", usersOf(4));
        runTask(f.list->refreshSilently());
        QCOMPARE(notified.count(), 1);
        QCOMPARE(f.list->count(), 4);
        // The whole answer kept beside the rows must follow the refresh too, not just the count.
        QCOMPARE(f.list->data().value(u"users").elements().size(), size_t(4));

        // A failure stays silent; an error shown is cleared by the next good refresh.
        notified.clear();
        f.service.on("GET", "/v1/admin/users", FakeResponse::json(500, {{"error", "Panne"}}));
        runTask(f.list->refreshSilently());
        QCOMPARE(notified.count(), 0);
        runTask(f.list->reload(QStringLiteral("users"), f.users(), QStringLiteral("|all")));
        QCOMPARE(f.list->errorText(), QStringLiteral("Panne"));
        notified.clear();
        f.service.on("GET", "/v1/admin/users", usersOf(4));
        runTask(f.list->refreshSilently());
        // The four rows are the same as before, so this one signal comes from the error being
        // cleared.
        QCOMPARE(notified.count(), 1);
        QVERIFY(f.list->error() == std::nullopt);
    }

    void aSessionChangeEmptiesTheList()
    {
        ControllerFixture f;
        f.service.on("GET", "/v1/admin/users", usersOf(60));
        f.load();
        QVERIFY(f.list->hasMore());
        // The same 60 users, now 100 ms late, so that the reset falls while the second page is
        // still under way.
        const FakeWalletService::Handler slowUsers = usersOf(60);
        f.service.on("GET", "/v1/admin/users",
                     [slowUsers](const RecordedRequest &request) { return slowUsers(request).withDelay(100); });
        QCoro::Task<void> more = f.list->loadMoreRows();
        QVERIFY(f.list->isLoadingMore());
        f.admin->reset();
        // Checked straight after reset() with no event loop in between: the list must empty within
        // that call, not on a later turn.
        QCOMPARE(f.list->count(), 0);
        QVERIFY(!f.list->isLoadingMore());
        QVERIFY(!f.list->hasLoaded());
        QVERIFY(!f.list->hasLoader());
        // The page asked for in the old session ends here, and its ten rows must not land in the
        // emptied list.
        runTask(std::move(more));
        QCOMPARE(f.list->count(), 0);
        QVERIFY(!f.list->hasLoaded());
        // Without a loader, background refreshes do nothing.
        f.service.clearRequests();
        runTask(f.list->refreshSilently());
        QCOMPARE(f.service.requests().size(), 0);
    }
};

// Supplies main() and the application object whose event loop the tasks need. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestAdminPageController)
#include "tst_admin_page_controller.moc"
