// The offline wallet cache: its key and stored form, the seven-day window,
// the order of answers, the 401/403 wipe, the write pace and the one
// movements refresh at a time, over the memory store, the fault-injecting
// store and the fake wallet service.

#include "client/core/wallet_exception.h"
#include "client/wallet/wallet_service.h"
#include "support/faulty_secure_store.h"
#include "foundation/wallet/offline_wallet_provider.h"
#include "foundation/wallet/task_deadline.h"
#include "wallet_fixture.h"

#include <QCryptographicHash>

using namespace WalletFixture;

namespace {

// The account id comes first here, but the key is hashed from the user id first. Keep that in mind
// when building another identity by hand.
const OfflineWalletHolder::Identity identity{QStringLiteral("acc-1"), QStringLiteral("user-1")};

// The creation time is fixed, so entries differ only by id and amount, and a test can tell
// duplicates apart by amount alone.
Transaction entry(const QString &id, double amount = 5)
{
    Transaction::Fields f;
    f.id = id;
    f.amount = amount;
    f.createdAt = QDateTime(QDate(2026, 11, 30), QTime(9, 0), Qt::UTC);
    return Transaction(f);
}

// The one time fills both balance_at and movements_at, because %2 appears twice. The movements and
// usd texts go in as raw JSON, so a caller can pass a malformed row. All three values are
// substituted in a single arg() call, so a percent sign inside the movements is not taken for a
// placeholder.
QString storedText(const QDateTime &balanceAt, const QString &movements = QStringLiteral("[]"),
                   const QString &usd = QStringLiteral("12.5"))
{
    return QStringLiteral(R"({"usd":%1,"cdf":3000,"balance_at":"%2","movements_at":"%2","movements":%3})")
        .arg(usd, balanceAt.toString(Qt::ISODateWithMs), movements);
}

// The exception is copied by its static type, so a derived exception passed here would be sliced
// to WalletException. That is why the time-out further down builds its own pointer.
std::exception_ptr failure(const WalletException &error)
{
    return std::make_exception_ptr(error);
}

// The log covers the whole life of the store, so callers take the count before and after and
// compare the difference.
int writes(const FaultySecureStore &store)
{
    return int(store.log().count(FaultySecureStore::Operation::Write));
}

} // namespace

class TestOfflineWalletProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyAndStoredForm()
    {
        // The digest is taken over compact JSON with the user before the account. Changing the
        // order or the spacing would give another key, and entries already stored would no longer
        // be found.
        const QByteArray digest =
            QCryptographicHash::hash(QByteArrayLiteral(R"(["user-1","acc-1"])"), QCryptographicHash::Sha256);
        const QString key = OfflineWalletProvider::storageKey(identity);
        QCOMPARE(key, QStringLiteral("zorvane_wallet_cache_v1:")
                          + QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding)));
        // A SHA-256 digest is 32 bytes, which Base64 turns into 44 characters, the last one being
        // padding.
        QCOMPARE(key.size(), QStringLiteral("zorvane_wallet_cache_v1:").size() + 44);
        QVERIFY(key.endsWith(QLatin1Char('=')));

        Clock clock;
        MemorySecureStore store;
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        cache.saveBalance(cache.beginRead(), 12.5, 3000);
        cache.saveMovements(cache.beginRead(), {entry(QStringLiteral("t1"))});
        // Saving updates the cache at once, but the store is only sure to hold the text after a
        // flush.
        runTask(cache.flush());
        const QString text = store.entries().value(key);
        // Only the beginning is compared, so later transaction fields may change freely. Both
        // times are equal because the clock does not move between the two saves.
        QVERIFY2(text.startsWith(QStringLiteral(R"({"usd":12.5,"cdf":3000,"balance_at":"2026-12-01T10:00:00.000Z","movements_at":"2026-12-01T10:00:00.000Z","movements":[{"transaction_id":"t1")")),
                 qPrintable(text));
    }

    void restoreWindow_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("restored");
        QTest::newRow("an hour") << qint64(3600) << true;
        // This is 604799 seconds, one second inside the window. The exact limit of 604800 is not
        // covered by a row.
        QTest::newRow("almost seven days") << qint64(7 * 86400 - 1) << true;
        QTest::newRow("eight days") << qint64(8 * 86400) << false;
        // A negative age puts the stored time one minute ahead of the clock, and such an entry is
        // refused rather than taken as fresh.
        QTest::newRow("in the future") << qint64(-60) << false;
    }
    void restoreWindow()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, restored);
        Clock clock;
        MemorySecureStore store;
        const QString movements = QString::fromUtf8(entry(QStringLiteral("t1")).toJson().serialize());
        // The entry must be in the store before bind, since binding is what starts the restore.
        runTask(store.write(OfflineWalletProvider::storageKey(identity),
                            storedText(clock.now().addSecs(-ageSeconds), QLatin1Char('[') + movements + QLatin1Char(']'))));
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        runTask(cache.flush());
        QTest::qWait(10);
        QCOMPARE(cache.balanceAt().has_value(), restored);
        QCOMPARE(cache.movementsAt().has_value(), restored);
        if (restored) {
            QCOMPARE(cache.usd().value_or(0), 12.5);
            QCOMPARE(cache.movements().size(), 1);
        }
    }

    void corruptEntryIgnoredPartByPart()
    {
        Clock clock;
        MemorySecureStore store;
        // Readable balance, unreadable movements.
        runTask(store.write(OfflineWalletProvider::storageKey(identity),
                            storedText(clock.now().addSecs(-60), QStringLiteral(R"([{"created_at":12}])"))));
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        QTest::qWait(20);
        QCOMPARE(cache.usd().value_or(0), 12.5);
        QVERIFY(cache.movements().isEmpty());
        // The stored movements time was readable, yet it is dropped with the list, so the cache
        // never claims an age for movements it does not have.
        QVERIFY(!cache.movementsAt());

        // Not JSON at all: nothing.
        runTask(store.write(OfflineWalletProvider::storageKey({QStringLiteral("acc-2"), QStringLiteral("user-1")}),
                            QStringLiteral("{oops")));
        // The same cache object is bound again, so this also shows that the 12.5 restored for the
        // first account is gone.
        cache.bind(OfflineWalletHolder::Identity{QStringLiteral("acc-2"), QStringLiteral("user-1")});
        QTest::qWait(20);
        QVERIFY(!cache.usd());
        QVERIFY(!cache.balanceAt());
    }

    void liveAnswerBeatsTheRestoreAndAnotherAccountStartsEmpty()
    {
        Clock clock;
        MemorySecureStore inner;
        FaultySecureStore store(&inner);
        // With the store answering later, the live 99 is saved while the stored 12.5 is still
        // being read.
        store.setAsynchronous(true);
        runTask(inner.write(OfflineWalletProvider::storageKey(identity), storedText(clock.now().addSecs(-60))));
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        cache.saveBalance(cache.beginRead(), 99, 1);
        QTest::qWait(50);
        QCOMPARE(cache.usd().value_or(0), 99.0);

        // The second account never shows the first one's balance.
        cache.bind(OfflineWalletHolder::Identity{QStringLiteral("acc-9"), QStringLiteral("user-1")});
        // Checked before the event loop runs again, so bind itself must clear the old values. The
        // second check, after the wait, catches a late restore.
        QVERIFY(!cache.usd());
        QTest::qWait(50);
        QVERIFY(!cache.usd());
    }

    void answersInTheirOrder()
    {
        Clock clock;
        MemorySecureStore store;
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        // Answers are ranked by when their read began, not by when they arrive. The newer read
        // lands first with 20, so the older one's 10 is dropped.
        const auto older = cache.beginRead();
        const auto newer = cache.beginRead();
        cache.saveBalance(newer, 20, 2);
        cache.saveBalance(older, 10, 1);
        QCOMPARE(cache.usd().value_or(0), 20.0);

        // A time-out, then a 404: offline, then online again.
        cache.noteFailure(cache.beginRead(), std::make_exception_ptr(WalletReadTimeout()));
        QVERIFY(cache.isOffline());
        // A 404 is still an answer from the service, so it proves the connection works.
        cache.noteFailure(cache.beginRead(), failure(WalletException(QStringLiteral("Introuvable"), 404)));
        QVERIFY(!cache.isOffline());
        // 5xx and network failures count as offline; an older failure does not.
        const auto stale = cache.beginRead();
        cache.noteFailure(cache.beginRead(), failure(WalletException(QStringLiteral("Panne"), 502)));
        QVERIFY(cache.isOffline());
        cache.noteResponse(cache.beginRead());
        QVERIFY(!cache.isOffline());
        // This read began before the 502 and before the response that followed it, so its network
        // failure says nothing about the present state.
        cache.noteFailure(stale, failure(WalletException(QStringLiteral("x"), std::nullopt, QStringLiteral("network_unavailable"))));
        QVERIFY(!cache.isOffline());
    }

    void refusalWipesAndOlderAnswersStayOut()
    {
        Clock clock;
        MemorySecureStore store;
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        cache.saveBalance(cache.beginRead(), 20, 2);
        cache.saveMovements(cache.beginRead(), {entry(QStringLiteral("t1"))});
        // Taken before the refused read, to stand for a request still on its way when the 401
        // arrives.
        const auto startedBefore = cache.beginRead();
        cache.noteFailure(cache.beginRead(), failure(WalletException(QStringLiteral("Session expirée. Veuillez vous reconnecter."), 401)));
        QVERIFY(!cache.usd());
        QVERIFY(cache.movements().isEmpty());
        // Without the ordering check, this late success would bring the wiped balance back.
        cache.saveBalance(startedBefore, 20, 2);
        QVERIFY(!cache.usd());
        runTask(cache.flush());
        // The wipe reaches the store by overwriting the entry with nulls; the key itself stays.
        QVERIFY(store.entries().value(OfflineWalletProvider::storageKey(identity)).startsWith(QStringLiteral(R"({"usd":null,"cdf":null,"balance_at":null)")));
        // The refusal only shuts out reads begun before it, so a new read fills the cache again.
        cache.saveBalance(cache.beginRead(), 30, 3);
        QCOMPARE(cache.usd().value_or(0), 30.0);
    }

    void movementsKeptAndBalanceWritesPaced()
    {
        Clock clock;
        MemorySecureStore inner;
        FaultySecureStore store(&inner);
        OfflineWalletProvider cache(&store, clock.function());
        cache.bind(identity);
        QList<Transaction> list;
        for (int i = 0; i < 25; ++i)
            list.append(entry(QStringLiteral("t%1").arg(i), i));
        list.insert(3, entry(QStringLiteral("t1"), 999)); // duplicate: the first wins
        list.insert(5, entry(QStringLiteral("t2"), 999));
        list.insert(0, entry(QString()));                  // no id
        // The 28 entries lose the one without an id and both duplicates before the cut to 20.
        // Cutting first would leave 17, ending at t16 instead of t19.
        cache.saveMovements(cache.beginRead(), list);
        QCOMPARE(cache.movements().size(), 20);
        QCOMPARE(cache.movements().at(1).amount(), 1.0);
        QCOMPARE(cache.movements().at(19).id(), QStringLiteral("t19"));

        // Flushed first so that the write of the movements is not counted with the balance writes.
        runTask(cache.flush());
        const int before = writes(store);
        // The saves fall at 0, 10 and so on up to 60 seconds. The balance stays the same, so only
        // those at 0 and 60 are written.
        for (int i = 0; i < 7; ++i) { // every 10 seconds for a minute
            cache.saveBalance(cache.beginRead(), 5, 5);
            clock.advanceMs(10000);
        }
        runTask(cache.flush());
        QCOMPARE(writes(store) - before, 2); // the first, and once the minute has passed
        // The clock now stands at 70 seconds, ten after the last write, so it is the change of
        // amount that lets this one through.
        cache.saveBalance(cache.beginRead(), 6, 5); // a changed balance: at once
        runTask(cache.flush());
        QCOMPARE(writes(store) - before, 3);
    }

    void oneMovementsRefreshAtATime()
    {
        Holders h;
        OfflineWalletProvider cache(&h.memory, h.clock.function());
        cache.bind(identity);
        QJsonArray rows;
        rows.append(QJsonObject{{"transaction_id", "t1"}, {"amount", 5}, {"created_at", "2026-11-30T09:00:00Z"}});
        h.service.on("GET", "/wallet/transactions",
                     FakeResponse::json(QJsonObject{{"transactions", rows}}).withDelay(100));
        WalletService service(h.http, false);
        // QCoro tasks start running when called, so all three overlap: the 100 ms delay keeps the
        // first request open while the other two begin.
        QCoro::Task<void> a = cache.refreshRecent(service, false);
        QCoro::Task<void> b = cache.refreshRecent(service, false);
        QCoro::Task<void> c = cache.refreshRecent(service, false);
        runTask(std::move(a));
        runTask(std::move(b));
        runTask(std::move(c));
        QCOMPARE(h.service.countOf("GET", "/wallet/transactions"), 1);
        QCOMPARE(h.service.requests().first().query().queryItemValue(QStringLiteral("limit")), QStringLiteral("20"));
        QCOMPARE(cache.movements().size(), 1);
        // The clock has not moved since the last refresh, so the list still counts as fresh and no
        // request goes out.
        runTask(cache.refreshRecent(service, false)); // fresh: not due
        QCOMPARE(h.service.countOf("GET", "/wallet/transactions"), 1);
        h.service.on("GET", "/wallet/transactions", FakeResponse::dropped());
        // Passing true refreshes even though the list is fresh. The dropped connection does not
        // escape as an exception; it shows as the offline state.
        runTask(cache.refreshRecent(service, true));
        QVERIFY(cache.isOffline());
    }
};

// The timers and coroutines need an event loop but no window, so the core application is enough.
QTEST_GUILESS_MAIN(TestOfflineWalletProvider)
#include "tst_offline_wallet_provider.moc"
