// The transaction history holder against the fake wallet service: the page
// requests it sends, the merge of a background refresh, its paging errors,
// and what reaches the offline movement cache.

#include "app/foundation/wallet/wallet_fixture.h"
#include "personal/history/transaction_history_provider.h"
#include "platform/memory_secure_store.h"
#include "foundation/wallet/offline_wallet_provider.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>

using WalletFixture::Holders;

namespace {

// Rows differ only by the number n in their id and description; the timestamp is the same for all
// of them. The tests therefore tell known rows from new ones by entry_id, and order is judged by
// position in the list, not by date.
QJsonObject entry(int n, const QString &entryType = QStringLiteral("debit"))
{
    return QJsonObject{{"entry_id", QStringLiteral("e-%1").arg(n)},
                       {"entry_type", entryType},
                       {"amount", "10.5"},
                       {"currency", "USD"},
                       {"description", QStringLiteral("Transfert %1").arg(n)},
                       {"created_at", "2026-12-01T10:00:00Z"}};
}

// Entries first..last, newest (highest) first.
QJsonArray entries(int first, int last)
{
    QJsonArray rows;
    // Counting down puts the highest number first, so entries(1, 20) starts with e-20 and ends
    // with e-1. Tests that check first() and last() depend on this order.
    for (int n = last; n >= first; --n)
        rows.append(entry(n));
    return rows;
}

FakeResponse providerPage(const QJsonArray &rows, const QJsonObject &pagination = {})
{
    QJsonObject body{{"transactions", rows}};
    // An empty object leaves the "pagination" key out of the body altogether, which is how the "no
    // total" rows of hasMoreRules get an answer with no paging information.
    if (!pagination.isEmpty())
        body.insert("pagination", pagination);
    return FakeResponse::json(body);
}

struct Fixture {
    Fixture()
        : offline(&store)
        , history(&offline, h.http, std::chrono::milliseconds(1500))
    {
        offline.bind(OfflineWalletHolder::Identity{QStringLiteral("acc-1"), QStringLiteral("user-1")});
    }
    QList<RecordedRequest> reads() const { return h.service.requestsTo("GET", "/wallet/transactions"); }

    // The declaration order matters, because members are built in this order: history takes
    // pointers or references to offline and h.http, and offline takes a pointer to store. Moving
    // history higher would hand it members that are not yet constructed, and destruction in
    // reverse order keeps them alive until history is gone.
    Holders h;
    MemorySecureStore store;
    OfflineWalletProvider offline;
    TransactionHistoryProvider history;
};

QStringList idsOf(const QList<Transaction> &rows)
{
    QStringList ids;
    for (const Transaction &row : rows)
        ids.append(row.id());
    return ids;
}

} // namespace

// Each test builds its own Fixture, so no rows, recorded requests or cached movements carry over
// from one test to the next.
class TestTransactionHistoryProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode points QStandardPaths at separate test locations, so a run does not touch the
    // user's real application files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void firstPageAndNextPage()
    {
        Fixture f;
        // The two queued answers are consumed in order, one for each request: e-40 to e-21 for the
        // refresh, then e-20 to e-16 for the next page.
        f.h.service.enqueue("GET", "/wallet/transactions",
                            providerPage(entries(21, 40), QJsonObject{{"mode", "cursor"}, {"has_more", true},
                                                              {"next_cursor", "c-2"}, {"total", 45}}));
        f.h.service.enqueue("GET", "/wallet/transactions",
                            providerPage(entries(16, 20), QJsonObject{{"mode", "cursor"}, {"has_more", false}, {"total", 45}}));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(f.history.transactions().size(), 20);
        QVERIFY(f.history.hasMore());
        QCOMPARE(f.history.total(), 45);
        QVERIFY(f.history.lastLoadedAt());
        const QUrlQuery first = f.reads().at(0).query();
        QCOMPARE(first.queryItemValue("limit"), QStringLiteral("20"));
        QCOMPARE(first.queryItemValue("offset"), QStringLiteral("0"));
        QCOMPARE(first.queryItemValue("pagination_mode"), QStringLiteral("cursor"));
        // The first request already asks for cursor mode, but it has no cursor to send until an
        // answer has supplied one.
        QVERIFY(!first.hasQueryItem("cursor"));
        QVERIFY(!first.hasQueryItem("currency"));
        QCOMPARE(f.reads().at(0).header("x-zorvane-account"), QByteArray("acc-1"));

        // With false as the last argument the load continues from the held page instead of
        // starting over. It sends the cursor from the previous answer together with the offset,
        // here c-2 and 20.
        runTask(f.history.loadTransactions(std::nullopt, std::nullopt, std::nullopt, false));
        const QUrlQuery second = f.reads().at(1).query();
        QCOMPARE(second.queryItemValue("limit"), QStringLiteral("20"));
        QCOMPARE(second.queryItemValue("offset"), QStringLiteral("20"));
        QCOMPARE(second.queryItemValue("cursor"), QStringLiteral("c-2"));
        QCOMPARE(f.history.transactions().size(), 25);
        // Only 25 rows are held against a total of 45, yet paging ends: an explicit has_more of
        // false outranks the total.
        QVERIFY(!f.history.hasMore());
        QCOMPARE(f.history.nextOffset(), 25);

        // Nothing more: no request.
        runTask(f.history.loadTransactions(std::nullopt, std::nullopt, std::nullopt, false));
        QCOMPARE(f.reads().size(), 2);
    }

    void filteredQueryStartsOverAndSkipsTheCache()
    {
        Fixture f;
        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(1, 3)));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        // The flush comes before the count so that the cache is read only after its outstanding
        // work has been carried out.
        runTask(f.offline.flush());
        QCOMPARE(f.offline.movements().size(), 3);

        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(7, 7)));
        // The currency is trimmed and upper-cased before it is sent, so " cdf " becomes CDF, and
        // the dates travel as ISO year-month-day text.
        runTask(f.history.refresh(QStringLiteral(" cdf "), QDate(2026, 11, 1), QDate(2026, 11, 30)));
        const QUrlQuery filtered = f.reads().last().query();
        QCOMPARE(filtered.queryItemValue("currency"), QStringLiteral("CDF"));
        QCOMPARE(filtered.queryItemValue("from_date"), QStringLiteral("2026-11-01"));
        QCOMPARE(filtered.queryItemValue("to_date"), QStringLiteral("2026-11-30"));
        QCOMPARE(filtered.queryItemValue("offset"), QStringLiteral("0"));
        // The filtered answer replaces the three rows held before; had it been appended, e-3 to
        // e-1 would still be listed.
        QCOMPARE(idsOf(f.history.transactions()), QStringList{QStringLiteral("e-7")});
        // Flushing again matters even though no write is expected: without it, a filtered row
        // written late could go unnoticed by the next check.
        runTask(f.offline.flush());
        // The filtered rows never replace the cached movements.
        QCOMPARE(f.offline.movements().size(), 3);
    }

    void hasMoreRules_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QJsonObject>("pagination");
        QTest::addColumn<bool>("hasMore");
        // The first three cases return only 3 rows, far below the page limit of 20, so a true
        // result can come only from the flag, whether given as text or as a number.
        QTest::newRow("has_more text 1") << 3 << QJsonObject{{"has_more", "1"}} << true;
        QTest::newRow("has_more text true") << 3 << QJsonObject{{"has_more", "true"}} << true;
        QTest::newRow("has_more number 1") << 3 << QJsonObject{{"has_more", 1}} << true;
        // Text that is not recognised as true counts as false. The page is full here, so the
        // result also shows that a has_more that is present stops the page-size rule from being
        // used.
        QTest::newRow("has_more text yes") << 20 << QJsonObject{{"has_more", "yes"}} << false;
        // With neither flag nor total, the page size decides: 20 rows fill the limit of 20 and
        // suggest more, while 19 rows mean the end.
        QTest::newRow("full page, no total") << 20 << QJsonObject{} << true;
        QTest::newRow("short page, no total") << 19 << QJsonObject{} << false;
        // A total is compared with the rows held and may arrive as text: 5 held against "6" leaves
        // one to fetch, 5 against 5 leaves none.
        QTest::newRow("total above") << 5 << QJsonObject{{"total", "6"}} << true;
        QTest::newRow("total reached") << 5 << QJsonObject{{"total", 5}} << false;
        // A total of -1 is treated as absent, so the full-page rule applies and gives true; taken
        // literally, 20 rows would already exceed it.
        QTest::newRow("negative total ignored") << 20 << QJsonObject{{"total", -1}} << true;
        // An empty page ends paging even when the service says there is more, since another
        // request from the same offset would make no progress.
        QTest::newRow("empty page") << 0 << QJsonObject{{"has_more", true}} << false;
    }
    void hasMoreRules()
    {
        QFETCH(int, rows);
        QFETCH(QJsonObject, pagination);
        QFETCH(bool, hasMore);
        Fixture f;
        f.h.service.on("GET", "/wallet/transactions",
                       providerPage(rows ? entries(1, rows) : QJsonArray(), pagination));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        // hasMore() could also be false after a failed read, so the absence of an error is checked
        // before the flag is trusted.
        QVERIFY(!f.history.error());
        QCOMPARE(f.history.hasMore(), hasMore);
    }

    void mergeRefreshPutsNewRowsOnTop()
    {
        Fixture f;
        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(1, 20), QJsonObject{{"total", 30}}));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        // The spy is attached after the first refresh, so only signals from the background
        // refreshes are counted.
        QSignalSpy changes(&f.history, &TransactionHistoryProvider::changed);

        // Nothing new: no notification at all.
        runTask(f.history.refreshSilently());
        QCOMPARE(changes.size(), 0);

        // One new operation.
        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(2, 21), QJsonObject{{"total", 31}}));
        runTask(f.history.refreshSilently());
        QCOMPARE(changes.size(), 1);
        // The new page holds e-21 to e-2 and overlaps the held list in 19 ids. Only e-21 is added,
        // and e-1 stays although the page no longer contains it, which gives 21 rows.
        QCOMPARE(f.history.transactions().size(), 21);
        QCOMPARE(f.history.transactions().first().id(), QStringLiteral("e-21"));
        QCOMPARE(f.history.transactions().last().id(), QStringLiteral("e-1"));
        QCOMPARE(f.history.nextOffset(), 21);
        QCOMPARE(f.history.total(), 31);
        QCOMPARE(f.reads().last().query().queryItemValue("limit"), QStringLiteral("20"));
    }

    void manyNewRowsFailAfterFivePages()
    {
        Fixture f;
        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(1, 20), QJsonObject{{"has_more", true}}));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        // Ids start at 1000, so no page ever contains one of the held rows e-1 to e-20 and the
        // merge never finds where the new rows meet the old ones.
        f.h.service.on("GET", "/wallet/transactions", [](const RecordedRequest &request) {
            const int offset = request.query().queryItemValue("offset").toInt();
            const int limit = request.query().queryItemValue("limit").toInt();
            return providerPage(entries(1000 + offset, 1000 + offset + limit - 1), QJsonObject{{"has_more", true}});
        });
        runTask(f.history.refreshSilently());
        QCOMPARE(f.history.error(), TransactionHistoryProvider::manyArrivedText);
        // The merge is all or nothing: after the failure the 20 old rows are still there and none
        // of the fetched ones has been added.
        QCOMPARE(f.history.transactions().size(), 20);
        QCOMPARE(f.history.transactions().first().id(), QStringLiteral("e-20"));
        const QList<RecordedRequest> reads = f.reads();
        // One request comes from the first refresh and five from the merge. The merge asks for 20
        // rows and then four times 100, at offsets 0, 20, 120, 220 and 320.
        QCOMPARE(reads.size(), 6);
        QCOMPARE(reads.at(1).query().queryItemValue("limit"), QStringLiteral("20"));
        for (int index = 2; index < 6; ++index)
            QCOMPARE(reads.at(index).query().queryItemValue("limit"), QStringLiteral("100"));
        QCOMPARE(reads.at(5).query().queryItemValue("offset"), QStringLiteral("320"));
    }

    void unreadableAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString unreadable = TransactionHistoryProvider::readFailedText;
        QTest::newRow("repeated cursor")
            << QByteArray(R"({"transactions":[{"entry_id":"e-1","created_at":"2026-12-01T10:00:00Z"}],)"
                          R"("pagination":{"mode":"cursor","has_more":true,"next_cursor":""}})")
            << unreadable;
        QTest::newRow("list not a list") << QByteArray(R"({"transactions":{"entry_id":"e-1"}})") << unreadable;
        QTest::newRow("row not a map") << QByteArray(R"({"transactions":["e-1"]})") << unreadable;
        // One row with an unreadable date fails the whole answer; the row is not silently skipped.
        QTest::newRow("row with a bad date")
            << QByteArray(R"({"transactions":[{"entry_id":"e-1","created_at":"hier"}]})") << unreadable;
        QTest::newRow("not a map") << QByteArray(R"([1,2])") << unreadable;
        // The empty body is a marker that makes the test below answer with status 500. The error
        // then shows the service's own text instead of the general one.
        QTest::newRow("service refusal") << QByteArray() << QStringLiteral("Historique indisponible");
    }
    void unreadableAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        Fixture f;
        if (body.isEmpty())
            f.h.service.on("GET", "/wallet/transactions",
                           FakeResponse::raw(500, R"({"error":"Historique indisponible"})"));
        else
            f.h.service.on("GET", "/wallet/transactions", FakeResponse::raw(200, body));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        QCOMPARE(f.history.error(), error);
        // The loading flag must be cleared on the failure path too, or the page would appear to
        // load forever.
        QVERIFY(!f.history.isLoading());
    }

    void repeatedCursorStopsPaging()
    {
        Fixture f;
        // The queued answer serves the first request and the standing one serves the request after
        // it.
        f.h.service.enqueue("GET", "/wallet/transactions",
                            providerPage(entries(1, 20), QJsonObject{{"mode", "cursor"}, {"has_more", true}, {"next_cursor", "c-1"}}));
        f.h.service.on("GET", "/wallet/transactions",
                       providerPage(entries(30, 49), QJsonObject{{"mode", "cursor"}, {"has_more", true}, {"next_cursor", "c-1"}}));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        runTask(f.history.loadTransactions(std::nullopt, std::nullopt, std::nullopt, false));
        QCOMPARE(f.history.error(), TransactionHistoryProvider::readFailedText);
        // The second answer hands back c-1, the very cursor it was asked with, so following it
        // could loop. The page is refused as a whole: its 20 rows are not appended.
        QCOMPARE(f.history.transactions().size(), 20);
        QCOMPARE(f.reads().size(), 2);
    }

    void rejectedSessionEmptiesTheList()
    {
        Fixture f;
        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(1, 3)));
        runTask(f.history.refresh(std::nullopt, std::nullopt, std::nullopt));
        f.h.service.on("GET", "/wallet/transactions", FakeResponse::raw(403, R"({"error":"Accès refusé"})"));
        QSignalSpy changes(&f.history, &TransactionHistoryProvider::changed);
        runTask(f.history.refreshSilently());
        // A 403 is handled differently from the failed merge above, which keeps its rows: here the
        // list and the load time are cleared.
        QVERIFY(f.history.transactions().isEmpty());
        QVERIFY(!f.history.lastLoadedAt());
        QCOMPARE(f.history.error(), QStringLiteral("Accès refusé"));
        // Emptying the list and setting the error reach listeners as a single notification.
        QCOMPARE(changes.size(), 1);
    }

    void resetDropsALoadInFlight()
    {
        Fixture f;
        f.h.service.on("GET", "/wallet/transactions", providerPage(entries(1, 3)).withDelay(300));
        QCoro::Task<void> loading = f.history.refresh(std::nullopt, std::nullopt, std::nullopt);
        // A QCoro task starts running when it is called, so the flag is already set here, before
        // anything awaits the task.
        QVERIFY(f.history.isLoading());
        f.history.reset();
        runTask(std::move(loading));
        // The answer is delayed by 300 ms, so waiting 500 ms gives it time to arrive after the
        // reset; the checks below would then see any rows it had put back.
        QTest::qWait(500);
        QVERIFY(f.history.transactions().isEmpty());
        QVERIFY(!f.history.hasLoaded());
        QVERIFY(!f.history.isLoading());

        // A history never opened is not fetched in the background.
        const int sent = f.reads().size();
        runTask(f.history.refreshSilently());
        QCOMPARE(f.reads().size(), sent);
    }
};

// No window is needed, but the event loop of a core application is, for the delayed answers and
// the waits.
QTEST_GUILESS_MAIN(TestTransactionHistoryProvider)
#include "tst_transaction_history_provider.moc"
