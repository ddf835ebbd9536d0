// The tontine holder over the fake wallet service: stale answers dropped
// after a reset, a newer load or another tontine; one write at a time;
// silent loads that notify only on change; money writes whose answer is
// lost read as uncertain and are never sent under a second key.

#include "app/personal/payments/payments_fixture.h"

#include "client/json/ordered_json.h"
#include "platform/keychain_secure_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/tontines/tontine_provider.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

namespace {

// The amount is a string with four decimals, as in the requests checked further down, and not a
// JSON number.
QJsonObject tontine(const QString &id, const QString &name, const QString &status = QStringLiteral("active"))
{
    return QJsonObject{{"tontine_id", id},          {"name", name},          {"status", status},
                       {"contribution_amount", "12.0000"}, {"currency", "USD"}, {"member_count", 8}};
}

// Both keys are present in the answer even when `types` is left out, in which case it is an empty
// list.
FakeResponse listOf(const QJsonArray &tontines, const QJsonArray &types = {})
{
    return FakeResponse::json(QJsonObject{{"tontines", tontines}, {"types", types}});
}

// The `5` among the members is deliberate: it is not an object, so the holder has to leave it out
// and report one member instead of two.
FakeResponse detailOf(const QString &id, const QString &name)
{
    return FakeResponse::json(QJsonObject{{"tontine", tontine(id, name)},
                                          {"members", QJsonArray{QJsonObject{{"member_id", "m1"}}, 5}}});
}

} // namespace

// Each test builds its own fixture first and the holder after it. Locals are destroyed in reverse
// order, so the holder goes before the journal and the client it was given. A call on the holder
// runs at once up to its first wait; `runTask` then drives the event loop until the task ends.
// Keeping the task in a variable instead leaves it in flight while the test does something else.
class TontineProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listKeepsObjectsOnly()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // Three entries are sent, of which `7` and `"x"` are not objects. They are dropped without
        // turning the whole answer into an error, so one tontine remains.
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba"), 7, "x"}, {QJsonObject{{"code", "rotating"}}}));
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadTontines());
        QCOMPARE(holder.tontines().size(), 1);
        QCOMPARE(holder.types().size(), 1);
        QVERIFY(!holder.error());
        QVERIFY(!holder.isBusy());
    }

    // Each body is valid JSON with the wrong shape. Unlike a stray entry inside a list, a wrong
    // container makes the whole answer unusable and must be reported.
    void malformedAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("tontines not a list") << QByteArray(R"({"tontines": {"a": 1}})");
        QTest::newRow("types not a list") << QByteArray(R"({"tontines": [], "types": "x"})");
        QTest::newRow("not an object") << QByteArray(R"([1, 2])");
    }

    void malformedAnswers()
    {
        QFETCH(QByteArray, body);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}));
        TontineProvider holder(f.intents.get(), f.session.client);
        // A good load comes first so that there is something on show to lose when the second one
        // fails.
        runTask(holder.loadTontines());
        // The status stays 200, so the error can only come from the shape of the body and not from
        // the HTTP code.
        f.service().on("GET", "/v1/tontines", FakeResponse::raw(200, body));
        runTask(holder.loadTontines());
        QVERIFY(holder.error());
        QVERIFY(!holder.error()->isEmpty());
        // What was shown stays.
        QCOMPARE(holder.tontines().size(), 1);
        QVERIFY(!holder.isBusy());
    }

    void resetDropsALoadInFlight()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}).withDelay(300));
        TontineProvider holder(f.intents.get(), f.session.client);
        // The task is kept and not awaited, which leaves the request waiting for its 300 ms
        // answer. The next check proves that the load has really begun; otherwise the reset would
        // have nothing to drop.
        QCoro::Task<void> load = holder.loadTontines();
        QVERIFY(holder.isRefreshingList());
        holder.reset();
        runTask(std::move(load));
        // 400 ms is longer than the 300 ms delay, so the late answer has had its time to arrive
        // before the list is checked to be still empty.
        QTest::qWait(400);
        QVERIFY(holder.tontines().isEmpty());
        QVERIFY(!holder.isRefreshingList());
        QVERIFY(!holder.isLoading());
    }

    void silentLoadSkippedWhileOneRuns()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}).withDelay(200));
        TontineProvider holder(f.intents.get(), f.session.client);
        QCoro::Task<void> visible = holder.loadTontines();
        // The visible load is still waiting for its 200 ms answer here. The silent one ends
        // without a request of its own, hence the single GET counted below, and the visible load
        // still delivers the list.
        runTask(holder.loadTontines(true));
        runTask(std::move(visible));
        QCOMPARE(f.service().requestsTo("GET", "/v1/tontines").size(), 1);
        QCOMPARE(holder.tontines().size(), 1);
    }

    void silentLoadNotifiesOnlyOnChange()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}));
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadTontines());
        // The spy is attached after the first load, so the signals of that load are not counted
        // and the expected number starts from zero.
        QSignalSpy changes(&holder, &TontineProvider::changed);
        runTask(holder.loadTontines(true));
        QCOMPARE(changes.size(), 0);
        // The tontines are the same as before and only the types differ. One signal is still due,
        // so the comparison with the previous state has to cover both lists.
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}, {QJsonObject{{"code", "auction"}}}));
        runTask(holder.loadTontines(true));
        QCOMPARE(changes.size(), 1);
        // A failing background refresh stays silent.
        f.service().on("GET", "/v1/tontines", FakeResponse::json(500, {{"detail", "Panne"}}));
        runTask(holder.loadTontines(true));
        QCOMPARE(changes.size(), 1);
        QVERIFY(!holder.error());
    }

    void anotherTontineGoesBeforeItsRequest()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines/tA", detailOf("tA", "Groupe A"));
        f.service().on("GET", "/v1/tontines/tB", detailOf("tB", "Groupe B").withDelay(100));
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(QStringLiteral("tA")));
        QCOMPARE(holder.currentTontine()->value("name").toString(), QStringLiteral("Groupe A"));
        // The answer held two members, an object and the number 5; only the object is kept.
        QCOMPARE(holder.section(QStringLiteral("members")).size(), 1);

        // A late answer for A, asked again, arrives after B became current.
        f.service().on("GET", "/v1/tontines/tA", detailOf("tA", "Groupe A bis").withDelay(300));
        // A is asked first with a 300 ms delay and B second with 100 ms, so the answers come back
        // in the opposite order to the calls. The last tontine asked for must win, not the last
        // answer to arrive.
        QCoro::Task<void> lateA = holder.loadDetail(QStringLiteral("tA"));
        QCoro::Task<void> b = holder.loadDetail(QStringLiteral("tB"));
        // The old detail goes as soon as another id is asked for, before any answer. Otherwise the
        // page would show the figures of A under the id of B.
        QVERIFY(!holder.detail());
        QCOMPARE(holder.currentTontineId(), std::optional<QString>(QStringLiteral("tB")));
        runTask(std::move(b));
        // Waiting for A as well makes sure its answer has been handled by the time the name is
        // compared. A dropped load must also give up its busy state, as the last check requires.
        runTask(std::move(lateA));
        QCOMPARE(holder.currentTontine()->value("name").toString(), QStringLiteral("Groupe B"));
        QVERIFY(!holder.isBusy());
    }

    // A silent load normally keeps its failures to itself. 403 and 404 are the exceptions: the
    // tontine is no longer there for this user, so its detail is removed and the reason shown. A
    // 500 says nothing about the tontine, so the detail stays and no error appears.
    void silentRefusalShowsAndDrops_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("dropped");
        QTest::newRow("404") << 404 << true;
        QTest::newRow("403") << 403 << true;
        QTest::newRow("500") << 500 << false;
    }

    void silentRefusalShowsAndDrops()
    {
        QFETCH(int, status);
        QFETCH(bool, dropped);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines/t1", detailOf("t1", "Likelemba"));
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(QStringLiteral("t1")));
        f.service().on("GET", "/v1/tontines/t1", FakeResponse::json(status, {{"error", "Tontine introuvable."}}));
        runTask(holder.loadDetail(QStringLiteral("t1"), true));
        // One flag drives both checks, because dropping the detail and showing the error must go
        // together: an emptied page without a message would leave the user without a reason.
        QCOMPARE(!holder.detail(), dropped);
        QCOMPARE(holder.error().has_value(), dropped);
        if (dropped)
            QCOMPARE(*holder.error(), QStringLiteral("Tontine introuvable."));
    }

    void oneWriteAtATime()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines/t1", detailOf("t1", "Likelemba"));
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}));
        f.service().on("POST", "/v1/tontines/t1/pause", FakeResponse::json({{"success", true}}).withDelay(200));
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(QStringLiteral("t1")));
        // The pause stays in flight for 200 ms, which is the window in which the two other writes
        // are tried.
        QCoro::Task<bool> first = holder.pause(QStringLiteral("t1"));
        QVERIFY(holder.isMutating());
        // The refused write returns false at once and is not queued for later: no request for it
        // is seen even after the pause has ended. The creation that follows shows that the lock
        // covers the whole holder and not one kind of write.
        QVERIFY(!runTask(holder.resume(QStringLiteral("t1"))));
        QVERIFY(!runTask(holder.createTontine(OrderedJson::object())));
        QVERIFY(runTask(std::move(first)));
        QCOMPARE(f.service().requestsTo("POST", "/v1/tontines/t1/resume").size(), 0);
        QCOMPARE(f.service().requestsTo("POST", "/v1/tontines").size(), 0);
        // The write reloaded the detail and the list.
        QCOMPARE(f.service().requestsTo("GET", "/v1/tontines/t1").size(), 2);
        // The list was not loaded before the write, so its one request is the reload. The detail
        // counts two: the load at the start and the one after the pause.
        QCOMPARE(f.service().requestsTo("GET", "/v1/tontines").size(), 1);
        QVERIFY(!holder.isBusy());
    }

    void resetDuringAWrite()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/tontines/join-by-qr", FakeResponse::json({{"success", true}}).withDelay(200));
        TontineProvider holder(f.intents.get(), f.session.client);
        QCoro::Task<bool> join = holder.joinByQr(QStringLiteral("zorvane:tontine:t1"));
        holder.reset();
        // The service would answer with success, yet the result is false, because the session that
        // asked is gone. After a reset, false means that there is nothing to act on, not that the
        // service refused.
        QVERIFY(!runTask(std::move(join)));
        QVERIFY(!holder.isBusy());
        QVERIFY(!holder.error());
        // A write normally reloads the list. After the reset it must not, or the data of the
        // previous session would come back into a cleared holder.
        QCOMPARE(f.service().requestsTo("GET", "/v1/tontines").size(), 0);
    }

    void idsTravelAsOneSegment()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // Any request is answered with success, so the test can look at the paths alone without
        // setting up each route.
        f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(QStringLiteral("a/b")));
        runTask(holder.removeMember(QStringLiteral("a/b"), QStringLiteral("m?1")));
        // The slash must travel as `%2F` and the question mark as `%3F`; left raw, they would open
        // another path segment or start the query. Only a minimum is asked for here, so a reload
        // of the detail after the removal does not break the check.
        QVERIFY(f.service().requestsTo("GET", "/v1/tontines/a%2Fb").size() >= 1);
        QCOMPARE(f.service().requestsTo("DELETE", "/v1/tontines/a%2Fb/members/m%3F1").size(), 1);
        // A dots-only id never reaches the service.
        f.service().clearRequests();
        // Percent-encoding is no help for dots, which stay as they are, and `..` as a segment
        // stands for the parent path. The id is therefore refused before a request is built. The
        // log was cleared first, because the next line counts requests of any kind.
        QVERIFY(!runTask(holder.pause(QStringLiteral(".."))));
        QCOMPARE(f.service().requests().size(), 0);
    }

    void creationAnswerWithoutTontine()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/tontines", FakeResponse::json({{"success", true}}));
        f.service().on("GET", "/v1/tontines", listOf({tontine("t9", "Nouveau")}));
        TontineProvider holder(f.intents.get(), f.session.client);
        // Success without the tontine gives the caller no value, as there is nothing to open.
        QVERIFY(!runTask(holder.createTontine(OrderedJson::object())));
        // The list is reloaded all the same, so a tontine that was in fact created shows up there
        // even though the call returned nothing.
        QCOMPARE(holder.tontines().size(), 1);
        // A creation is confirmed by `success` true with the tontine it made.
        f.service().on("POST", "/v1/tontines",
                       FakeResponse::json({{"success", true}, {"tontine", tontine("t9", "Nouveau")}}));
        const auto created = runTask(holder.createTontine(OrderedJson::object()));
        QVERIFY(created);
        QCOMPARE(created->value("tontine_id").toString(), QStringLiteral("t9"));
        // On a refusal the text sent by the service is shown word for word, and not a general
        // message.
        f.service().on("POST", "/v1/tontines", FakeResponse::json(422, {{"error", "Nom requis."}}));
        QVERIFY(!runTask(holder.createTontine(OrderedJson::object())));
        QCOMPARE(holder.errorText(), QStringLiteral("Nom requis."));
    }

    // A payout carries no key: its lost answer is uncertain, never
    // "Réessayez", and the page is reloaded afterwards.
    void payoutWhoseAnswerIsLost_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("dropped") << "dropped";
        QTest::newRow("unreadable 2xx") << "unreadable";
    }

    void payoutWhoseAnswerIsLost()
    {
        QFETCH(QString, how);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines/t1", detailOf("t1", "Likelemba"));
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}));
        f.service().on("POST", "/v1/tontines/payout-cycle",
                       how == u"dropped" ? FakeResponse::dropped() : FakeResponse::raw(200, "<html>"));
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(QStringLiteral("t1")));
        // False covers an uncertain payout as well as a refused one. The caller has to read the
        // error text to tell the user which it was.
        QVERIFY(!runTask(holder.payoutCycle(QStringLiteral("c1"), QStringLiteral("1234"), QStringLiteral("t1"))));
        // One request and no automatic repeat: with no key to recognise it by, a second request
        // could pay the cycle twice.
        QCOMPARE(f.service().requestsTo("POST", "/v1/tontines/payout-cycle").size(), 1);
        QVERIFY(holder.error());
        QVERIFY2(!holder.error()->contains(QStringLiteral("Réessayez")), qPrintable(*holder.error()));
        // One load before the payout and one after it. The reload is what lets the user see
        // whether the money moved.
        QCOMPARE(f.service().requestsTo("GET", "/v1/tontines/t1").size(), 2);
        QVERIFY(holder.detail());
        QVERIFY(!holder.isBusy());
    }

    // A contribution whose answer is lost runs once; the journal on the
    // Secret Service keeps its key, and nothing leaves under another one.
    void contributionWhoseAnswerIsDropped()
    {
        // The random suffix gives each run its own place in the store, so that entries left by an
        // earlier or parallel run are not read as pending payments. The store is declared before
        // the fixture that receives its address, and so outlives it.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-tontine-provider-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // A read of any key is enough to learn whether the Secret Service answers. Without it the
        // journal cannot be kept, so the test is skipped and not failed.
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentsFixture f(&keychain);
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines/t1", detailOf("t1", "Likelemba"));
        f.service().on("GET", "/v1/tontines", listOf({tontine("t1", "Likelemba")}));
        // The queued answer serves the first request only; the standing one below it takes over
        // from the second. A repeated contribution would thus succeed and be visible in the count
        // of requests.
        f.service().enqueue("POST", "/v1/tontines/pay-contribution", FakeResponse::dropped());
        f.service().on("POST", "/v1/tontines/pay-contribution", FakeResponse::json({{"success", true}}));
        // Every other route answers 503, so no further request can settle the fate of the lost
        // contribution and it has to stay uncertain.
        f.service().setFallback([](const RecordedRequest &) { return FakeResponse::json(503, {{"detail", "Indisponible"}}); });
        TontineProvider holder(f.intents.get(), f.session.client);
        runTask(holder.loadDetail(QStringLiteral("t1")));
        QVERIFY(!runTask(holder.payContribution(QStringLiteral("c1"), QStringLiteral("12,5"), QStringLiteral("4321"),
                                                QStringLiteral("t1"))));
        QVERIFY(holder.error());
        QVERIFY2(!holder.error()->contains(QStringLiteral("Réessayez")), qPrintable(*holder.error()));
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", "/v1/tontines/pay-contribution");
        QCOMPARE(sent.size(), 1);
        // The typed text `12,5` leaves with a decimal point and padded to four decimals.
        QCOMPARE(sent.first().json().value("amount").toString(), QStringLiteral("12.5000"));
        QCOMPARE(sent.first().json().value("cycle_id").toString(), QStringLiteral("c1"));
        const QString key = sent.first().json().value("idempotency_key").toString();
        QVERIFY(!key.isEmpty());
        // The intent stays in the journal because its outcome is unknown. Its key must survive
        // there, since it is what ties a later attempt to the first one.
        QCOMPARE(f.intents->intents().size(), std::size_t(1));

        // The same contribution asked again never leaves under a new key.
        runTask(holder.payContribution(QStringLiteral("c1"), QStringLiteral("12,5"), QStringLiteral("4321"),
                                       QStringLiteral("t1")));
        // The loop accepts two behaviours: nothing more is sent, or the request is sent again with
        // the same key. What it rules out is a second key, which the service could take for a
        // second payment.
        for (const RecordedRequest &again : f.service().requestsTo("POST", "/v1/tontines/pay-contribution"))
            QCOMPARE(again.json().value("idempotency_key").toString(), key);
    }

    // The journal on the Secret Service answers later than the call: the
    // reset lands before the intent could leave.
    void contributionAfterResetIsNotSubmitted()
    {
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-tontine-provider-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        const SecureStoreResult probe = runTask(keychain.read(QStringLiteral("probe")));
        if (probe.unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        PaymentsFixture f(&keychain);
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tontines/t1", detailOf("t1", "Likelemba").withDelay(150));
        TontineProvider holder(f.intents.get(), f.session.client);
        QCoro::Task<void> load = holder.loadDetail(QStringLiteral("t1"));
        // No event loop runs between this call and the reset, so the contribution is still waiting
        // for the journal when the holder is cleared. An absent cycle is given as `std::nullopt`.
        QCoro::Task<bool> pay = holder.payContribution(std::nullopt, QStringLiteral("5"), QStringLiteral("4321"),
                                                       QStringLiteral("t1"));
        holder.reset();
        QVERIFY(!runTask(std::move(pay)));
        runTask(std::move(load));
        // 200 ms outlasts the 150 ms delay of the detail, so a late answer that was wrongly kept
        // would be seen by the last check.
        QTest::qWait(200);
        QCOMPARE(f.service().requestsTo("POST", "/v1/tontines/pay-contribution").size(), 0);
        QVERIFY(!holder.detail());
    }

    void refusedAmountIsNotSent()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        TontineProvider holder(f.intents.get(), f.session.client);
        // Five decimals are one too many. The amount is refused and not rounded, since rounding
        // would charge something the user did not type.
        QVERIFY(!runTask(holder.payContribution(std::nullopt, QStringLiteral("12.34567"), QStringLiteral("4321"),
                                                QStringLiteral("t1"))));
        QVERIFY(holder.error());
        QCOMPARE(f.service().requestsTo("POST", "/v1/tontines/pay-contribution").size(), 0);
    }
};

// The coroutines and the fake service need an event loop but no window, which is what a
// QCoreApplication provides.
QTEST_GUILESS_MAIN(TontineProviderTest)
#include "tst_tontine_provider.moc"
