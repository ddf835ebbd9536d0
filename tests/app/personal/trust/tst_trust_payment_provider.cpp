// The trust-payment holder over the fake wallet service: lists kept as the
// service sends them (maps only), answers dropped after a reset or a newer
// campaign load, silent refreshes that never overlap and notify only on
// change, the exact request bodies, the escrow refusals that reload the list
// first, and money writes whose lost answer reads as uncertain.

#include "app/personal/payments/payments_fixture.h"

#include "client/json/ordered_json.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/trust/trust_payment_provider.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// Only the id and status vary, so two rows with the same id differ in status alone. The cancel
// tests rely on that to tell a reloaded list from the one held before.
QJsonObject escrow(const QString &id, const QString &status)
{
    return QJsonObject{{"escrow_id", id}, {"title", "Téléphone"}, {"amount", "120.50"}, {"currency", "USD"},
                       {"status", status}};
}

// The default of 0 for collected lets the silent refresh test build a second list that differs
// from the first in this one number.
QJsonObject campaign(const QString &id, const QString &title, int collected = 0)
{
    return QJsonObject{{"campaign_id", id}, {"title", title}, {"status", "open"}, {"collected", collected}};
}

// The rows must sit under the "escrows" key: the "key missing" case below shows that rows under
// another key are not picked up.
FakeResponse escrowsOf(const QJsonArray &rows)
{
    return FakeResponse::json(QJsonObject{{"escrows", rows}});
}

FakeResponse campaignsOf(const QJsonArray &rows)
{
    return FakeResponse::json(QJsonObject{{"campaigns", rows}});
}

// The success body carries no list and no item, so whatever the holder shows after a write has to
// come from a separate GET.
FakeResponse done()
{
    return FakeResponse::json(QJsonObject{{"success", true}});
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Each test builds its own fixture, so no answers or recorded requests carry over. The
// fixture is declared before the holder because locals are destroyed in reverse order: the holder
// goes first, while the client it was given still exists.
class TrustPaymentProviderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One expected count serves both lists, so the two bodies of a row must contain the same
    // number of objects.
    void listsKeepMapsOnly_data()
    {
        QTest::addColumn<QByteArray>("escrowBody");
        QTest::addColumn<QByteArray>("campaignBody");
        QTest::addColumn<int>("expected");
        // The escrow list has four entries, of which only the object counts; the number, the
        // string and the null are skipped. The campaign list drops its nested array the same way,
        // so both end at 1.
        QTest::newRow("maps among others") << QByteArray(R"({"escrows":[{"escrow_id":"e1"},3,"x",null]})")
                                           << QByteArray(R"({"campaigns":[{"campaign_id":"g1"},[1]]})") << 1;
        QTest::newRow("key missing") << QByteArray(R"({"items":[{"escrow_id":"e1"}]})")
                                     << QByteArray(R"({"items":[{"campaign_id":"g1"}]})") << 0;
        // An explicit null is treated like an absent key: an empty list, not a failure.
        QTest::newRow("null list") << QByteArray(R"({"escrows":null})") << QByteArray(R"({"campaigns":null})") << 0;
    }

    void listsKeepMapsOnly()
    {
        QFETCH(QByteArray, escrowBody);
        QFETCH(QByteArray, campaignBody);
        QFETCH(int, expected);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/escrow", FakeResponse::raw(200, escrowBody));
        f.service().on("GET", "/v1/group-purchases", FakeResponse::raw(200, campaignBody));
        TrustPaymentProvider holder(f.session.client);
        runTask(holder.loadEscrows());
        runTask(holder.loadGroupPurchases());
        QCOMPARE(holder.escrows().size(), expected);
        QCOMPARE(holder.groupPurchases().size(), expected);
        // Odd entries or a missing list in a 200 answer raise no error; the holder just keeps what
        // it can use.
        QVERIFY(!holder.error());
        QVERIFY(!holder.isLoading());
    }

    void failedLoadKeepsTheListAndShowsTheText()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/escrow", escrowsOf({escrow("e1", "funded")}));
        TrustPaymentProvider holder(f.session.client);
        runTask(holder.loadEscrows());
        // Registering the same route again replaces its answer, so the first load gets the list
        // and the second gets the refusal.
        f.service().on("GET", "/v1/escrow",
                       FakeResponse::raw(409, R"({"error":"Compte suspendu","error_code":"account_locked"})"));
        runTask(holder.loadEscrows());
        // The one row can only come from the first load, since the 409 body has no list. The text
        // shown is the service's own "error" value.
        QCOMPARE(holder.escrows().size(), 1);
        QCOMPARE(holder.errorText(), QStringLiteral("Compte suspendu"));
        QVERIFY(!holder.isLoading());
    }

    // Two loads and one write are started without being awaited. A QCoro task runs at once up to
    // its first suspension, so all three are under way when reset() is called, and the 250 ms
    // delays keep their answers from arriving earlier.
    void resetDropsWhatIsInFlight()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/escrow", escrowsOf({escrow("e1", "funded")}).withDelay(250));
        f.service().on("GET", "/v1/group-purchases", campaignsOf({campaign("g1", "Riz")}).withDelay(250));
        f.service().on("POST", "/v1/escrow/confirm-delivery", done().withDelay(250));
        TrustPaymentProvider holder(f.session.client);
        QSignalSpy resets(&holder, &TrustPaymentProvider::wasReset);
        QCoro::Task<void> escrows = holder.loadEscrows();
        QCoro::Task<void> campaigns = holder.loadGroupPurchases();
        QCoro::Task<bool> action = holder.confirmEscrowDelivery(QStringLiteral("e1"), QStringLiteral("9173"));
        // Guards the setup: if nothing were running here, the checks after the reset would pass
        // without proving anything.
        QVERIFY(holder.isLoading());
        holder.reset();
        QCOMPARE(resets.size(), 1);
        // This spy is created after the reset, so the notices from starting the loads and from the
        // reset itself are not counted. Only a late answer could still raise the count.
        QSignalSpy changes(&holder, &TrustPaymentProvider::changed);
        // Each task is run to its end before the checks; otherwise the lists would be empty merely
        // because the answers had not arrived yet.
        runTask(std::move(escrows));
        runTask(std::move(campaigns));
        // The service answered success, yet the action returns false because the reset made its
        // result void for this holder.
        QVERIFY(!runTask(std::move(action)));
        QVERIFY(holder.escrows().isEmpty());
        QVERIFY(holder.groupPurchases().isEmpty());
        QVERIFY(!holder.isLoading());
        QCOMPARE(changes.size(), 0);
        // The action stopped after its answer: no reload of the escrows.
        QCOMPARE(f.service().countOf("GET", "/v1/escrow"), 1);
    }

    // Covers a listener that resets the holder from inside its own change notice, between the
    // moment the holder turns busy and the moment the request would go out.
    void resetDuringTheBusyNoticeSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/group-purchases/order", done());
        TrustPaymentProvider holder(f.session.client);
        // The listener resets only while the holder reports loading, so notices that arrive when
        // it is idle do not trigger another reset.
        holder.listen(&holder, [&holder] {
            if (holder.isLoading())
                holder.reset();
        });
        runTask(holder.loadEscrows());
        QVERIFY(!runTask(holder.orderGroupPurchase(QStringLiteral("g1"))));
        // Zero requests means both the load and the order checked for a reset after notifying and
        // before sending. For the order this matters most, since a sent POST could not be taken
        // back.
        QCOMPARE(f.service().countOf("GET", "/v1/escrow"), 0);
        QCOMPARE(f.service().countOf("POST", "/v1/group-purchases/order"), 0);
        QVERIFY(!holder.isLoading());
    }

    void newerCampaignLoadWins()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // Queued answers are handed out one per request in order: the first load gets "old" after
        // 300 ms, the second gets "new" after 50 ms, so the older answer arrives last.
        f.service().enqueue("GET", "/v1/group-purchases", campaignsOf({campaign("old", "Ancien")}).withDelay(300));
        f.service().enqueue("GET", "/v1/group-purchases", campaignsOf({campaign("new", "Nouveau")}).withDelay(50));
        TrustPaymentProvider holder(f.session.client);
        QCoro::Task<void> first = holder.loadGroupPurchases();
        QCoro::Task<void> second = holder.loadGroupPurchases();
        runTask(std::move(second));
        QCOMPARE(holder.groupPurchases().size(), 1);
        QCOMPARE(holder.groupPurchases().at(0).toMap().value("campaign_id").toString(), QStringLiteral("new"));
        // The first load is still waiting here, but a superseded load must not keep the holder
        // busy.
        QVERIFY(!holder.isLoading());
        // Waits for the late "old" answer to arrive, then checks again that it did not overwrite
        // the newer list.
        runTask(std::move(first));
        QCOMPARE(holder.groupPurchases().at(0).toMap().value("campaign_id").toString(), QStringLiteral("new"));
    }

    void silentRefreshes()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/group-purchases", campaignsOf({campaign("g1", "Riz")}).withDelay(150));
        TrustPaymentProvider holder(f.session.client);
        // Never beside a running load.
        QCoro::Task<void> visible = holder.loadGroupPurchases();
        // The argument true asks for a silent load. The visible one is still inside its 150 ms
        // delay, so this call ends without a request, which leaves the count at 1.
        runTask(holder.loadGroupPurchases(true));
        runTask(std::move(visible));
        QCOMPARE(f.service().countOf("GET", "/v1/group-purchases"), 1);

        // Created once the visible load is over, so its busy and result notices stay out of the
        // count.
        QSignalSpy changes(&holder, &TrustPaymentProvider::changed);
        runTask(holder.loadGroupPurchases(true));
        // The answer equals the list already held, so there is no notice at all, not even one for
        // being busy.
        QCOMPARE(changes.size(), 0);
        f.service().on("GET", "/v1/group-purchases", campaignsOf({campaign("g1", "Riz", 3)}));
        runTask(holder.loadGroupPurchases(true));
        // Collected went from 0 to 3, which gives exactly one notice. A busy notice before or
        // after it would make the count higher.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(holder.groupPurchases().at(0).toMap().value("collected").toInt(), 3);
        // A failing background refresh is invisible.
        f.service().on("GET", "/v1/group-purchases", FakeResponse::raw(500, R"({"error":"Panne"})"));
        runTask(holder.loadGroupPurchases(true));
        // The count is still the 1 from the previous refresh, and the row that refresh brought is
        // kept.
        QCOMPARE(changes.size(), 1);
        QVERIFY(!holder.error());
        QCOMPARE(holder.groupPurchases().size(), 1);
    }

    // Bodies are compared byte for byte, so key order and number text both count. Amounts go out
    // as bare JSON numbers: 12.50 passed through a double would come out as 12.5, and 1500.00 as
    // 1500.
    void requestBodies_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("contribute, decimal quantity, PIN")
            << "contribute" << QByteArray("/v1/group-purchases/contribute")
            << QByteArray(R"({"campaign_id":"g1","amount":12.50,"quantity_requested":1.5,"transaction_pin":"9173"})");
        // An empty PIN and an absent quantity leave their keys out altogether, rather than sending
        // an empty string or null.
        QTest::newRow("contribute, no quantity, empty PIN") << "contribute-bare" << QByteArray("/v1/group-purchases/contribute")
                                                            << QByteArray(R"({"campaign_id":"g1","amount":0.10})");
        QTest::newRow("cancel campaign, empty PIN") << "cancel-group" << QByteArray("/v1/group-purchases/cancel")
                                                    << QByteArray(R"({"campaign_id":"g1"})");
        QTest::newRow("escrow, conditions and PIN")
            << "escrow" << QByteArray("/v1/escrow/create")
            << QByteArray(R"({"title":"Moto","beneficiary":"0991234567","amount":1500.00,"currency":"USD","conditions":"Livrée à Gombe","transaction_pin":"9173"})");
        // Here the conditions are an empty string and the PIN is nullopt; both forms lead to a
        // missing key.
        QTest::newRow("escrow, no conditions, no PIN")
            << "escrow-bare" << QByteArray("/v1/escrow/create")
            << QByteArray(R"({"title":"Moto","beneficiary":"0991234567","amount":25000,"currency":"CDF"})");
        QTest::newRow("dispute, no reason") << "dispute" << QByteArray("/v1/escrow/dispute")
                                            << QByteArray(R"({"escrow_id":"e1"})");
        QTest::newRow("confirm receipt, PIN") << "receipt" << QByteArray("/v1/escrow/confirm-receipt")
                                              << QByteArray(R"({"escrow_id":"e1","transaction_pin":"9173"})");
    }

    void requestBodies()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, body);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", path, done());
        f.service().on("GET", "/v1/escrow", escrowsOf({escrow("e1", "funded")}));
        f.service().on("GET", "/v1/group-purchases", campaignsOf({campaign("g1", "Riz")}));
        TrustPaymentProvider holder(f.session.client);
        const QString pin = QStringLiteral("9173");
        // Starts as false so that a row whose action name matches no branch fails at the check
        // below instead of passing unnoticed.
        bool ok = false;
        // The call takes PIN, quantity and amount in that order, while the body has amount,
        // quantity and PIN. Quantity and amount are both text, so swapping them would compile; the
        // distinct values 1.5 and 12.50 make the body comparison catch it.
        if (action == u"contribute")
            ok = runTask(holder.contributeGroupPurchase("g1", pin, QStringLiteral("1.5"), QStringLiteral("12.50")));
        else if (action == u"contribute-bare")
            ok = runTask(holder.contributeGroupPurchase("g1", QString(), std::nullopt, QStringLiteral("0.10")));
        else if (action == u"cancel-group")
            ok = runTask(holder.cancelGroupPurchase("g1", QString()));
        else if (action == u"escrow")
            ok = runTask(holder.createEscrow("0991234567", QStringLiteral("Livrée à Gombe"), "USD", pin, "Moto",
                                             QStringLiteral("1500.00")));
        else if (action == u"escrow-bare")
            ok = runTask(holder.createEscrow("0991234567", QString(), "CDF", std::nullopt, "Moto", "25000"));
        else if (action == u"dispute")
            ok = runTask(holder.disputeEscrow("e1", QString()));
        else if (action == u"receipt")
            ok = runTask(holder.confirmEscrowReceipt("e1", pin));
        QVERIFY(ok);
        const QList<RecordedRequest> sent = f.service().requestsTo("POST", path);
        // The size is checked before at(0) is read, and it also proves that the write was sent
        // just once.
        QCOMPARE(sent.size(), 1);
        // The exact text: amounts as typed, never through a double.
        QCOMPARE(sent.at(0).body, body);
        // Its list was reloaded after the change.
        const QByteArray list = path.startsWith("/v1/escrow") ? "/v1/escrow" : "/v1/group-purchases";
        // No list was loaded before the action, so the single GET is the reload that follows the
        // write.
        QCOMPARE(f.service().countOf("GET", list), 1);
        QVERIFY(!holder.isLoading());
        QVERIFY(!holder.error());
    }

    // These are the refusal codes that mean the escrow's state on the service differs from what
    // the holder shows; only the code changes between rows.
    void escrowStateRefusalsReloadFirst_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("disputed") << "escrow_disputed";
        QTest::newRow("settled") << "escrow_already_settled";
        QTest::newRow("delivery required") << "escrow_delivery_required";
        QTest::newRow("cancellation locked") << "escrow_cancellation_locked";
    }

    void escrowStateRefusalsReloadFirst()
    {
        QFETCH(QString, code);
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/escrow", escrowsOf({escrow("e1", "funded")}));
        TrustPaymentProvider holder(f.session.client);
        runTask(holder.loadEscrows());
        // The service's list changes after the first load, so a "disputed" status in the holder
        // proves that the reload took place.
        f.service().on("GET", "/v1/escrow", escrowsOf({escrow("e1", "disputed")}));
        const QJsonObject refusal{{"error", "Ce séquestre est en litige."}, {"error_code", code}};
        f.service().on("POST", "/v1/escrow/cancel", FakeResponse::json(409, refusal));
        QVERIFY(!runTask(holder.cancelEscrow("e1", QStringLiteral("9173"))));
        // One GET from the load at the start and one from the refusal. The successful reload must
        // not wipe the refusal's text, which is checked two lines further on.
        QCOMPARE(f.service().countOf("GET", "/v1/escrow"), 2);
        QCOMPARE(holder.escrows().at(0).toMap().value("status").toString(), QStringLiteral("disputed"));
        QCOMPARE(holder.errorText(), QStringLiteral("Ce séquestre est en litige."));
        QVERIFY(!holder.isLoading());
        // Any other refusal leaves the list as it was.
        f.service().on("POST", "/v1/escrow/cancel",
                       FakeResponse::json(400, {{"error", "PIN incorrect"}, {"error_code", "invalid_pin"}}));
        QVERIFY(!runTask(holder.cancelEscrow("e1", QStringLiteral("9173"))));
        // A wrong PIN says nothing about the escrow's state, so the count stays at 2 while the
        // text is replaced.
        QCOMPARE(f.service().countOf("GET", "/v1/escrow"), 2);
        QCOMPARE(holder.errorText(), QStringLiteral("PIN incorrect"));
    }

    // The column reloadFails decides whether the list request after the lost answer succeeds. That
    // in turn decides whether the item stays pending.
    void lostAnswerIsUncertain_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("reloadFails");
        QTest::newRow("escrow cancel") << "cancel-escrow" << QByteArray("/v1/escrow/cancel") << false;
        QTest::newRow("escrow cancel, reload fails") << "cancel-escrow" << QByteArray("/v1/escrow/cancel") << true;
        QTest::newRow("campaign cancel") << "cancel-group" << QByteArray("/v1/group-purchases/cancel") << false;
        QTest::newRow("campaign order, reload fails") << "order" << QByteArray("/v1/group-purchases/order") << true;
        QTest::newRow("contribution") << "contribute" << QByteArray("/v1/group-purchases/contribute") << false;
        QTest::newRow("escrow creation, reload fails") << "create-escrow" << QByteArray("/v1/escrow/create") << true;
    }

    void lostAnswerIsUncertain()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, path);
        QFETCH(bool, reloadFails);
        PaymentsFixture f;
        QVERIFY(f.started);
        const bool escrows = path.startsWith("/v1/escrow");
        const QByteArray list = escrows ? "/v1/escrow" : "/v1/group-purchases";
        const QString id = escrows ? QStringLiteral("e1") : QStringLiteral("g1");
        // The request reaches the service but its answer is lost, so the holder cannot know
        // whether the money moved.
        f.service().enqueue("POST", path, FakeResponse::dropped());
        if (reloadFails)
            f.service().on("GET", list, FakeResponse::raw(503, R"({"error":"Indisponible"})"));
        else if (escrows)
            f.service().on("GET", list, escrowsOf({escrow("e1", "cancelled")}));
        else
            f.service().on("GET", list, campaignsOf({campaign("g1", "Riz")}));
        TrustPaymentProvider holder(f.session.client);
        // Starts as true, the reverse of the request body test, because here the expected result
        // is false: a row with an unmatched action would fail.
        bool ok = true;
        if (action == u"cancel-escrow")
            ok = runTask(holder.cancelEscrow(id, QStringLiteral("9173")));
        else if (action == u"cancel-group")
            ok = runTask(holder.cancelGroupPurchase(id, QStringLiteral("9173")));
        else if (action == u"order")
            ok = runTask(holder.orderGroupPurchase(id));
        else if (action == u"contribute")
            ok = runTask(holder.contributeGroupPurchase(id, QStringLiteral("9173"), std::nullopt, "5"));
        else if (action == u"create-escrow")
            ok = runTask(holder.createEscrow("0991234567", QString(), "USD", QStringLiteral("9173"), "Moto", "10"));
        QVERIFY(!ok);
        // Sent once, never again by the holder; the list asked for what the
        // service holds now.
        QCOMPARE(f.service().requestsTo("POST", path).size(), 1);
        // The list is asked for once even when that request fails with 503; the holder does not
        // repeat it by itself.
        QCOMPARE(f.service().countOf("GET", list), 1);
        QVERIFY(!holder.errorText().isEmpty());
        // The text must not invite the user to try again: the first request may have gone through,
        // and a second could pay twice.
        QVERIFY2(!holder.errorText().contains(QStringLiteral("Réessayez")), qPrintable(holder.errorText()));
        QVERIFY(!holder.isLoading());
        // Until a list load succeeds, the item (or a new escrow) waits.
        if (action == u"create-escrow")
            QCOMPARE(holder.escrowCreationPending(), reloadFails);
        else
            QCOMPARE(holder.isPending(id), reloadFails);
        // An escrow being created has no id to mark yet, so it is tracked by its own flag, while
        // the other actions mark the item's id. The next successful load of the same list clears
        // either one.
        if (reloadFails) {
            if (escrows) {
                // The row is still "funded" and no new escrow appears, yet the wait ends: what
                // lifts it is a list that arrived, whatever it says about the action.
                f.service().on("GET", list, escrowsOf({escrow("e1", "funded")}));
                runTask(holder.loadEscrows());
            } else {
                f.service().on("GET", list, campaignsOf({campaign("g1", "Riz")}));
                runTask(holder.loadGroupPurchases());
            }
            QVERIFY(!holder.isPending(id));
            QVERIFY(!holder.escrowCreationPending());
        }
    }

    // The return value speaks for the write and the error text for the reload. A contribution that
    // went through returns true even when the list could not be refreshed, so callers must not
    // read the text as a failed payment.
    void successWithAFailedReload()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("POST", "/v1/group-purchases/contribute", done());
        f.service().on("GET", "/v1/group-purchases", FakeResponse::raw(503, R"({"error":"Indisponible"})"));
        TrustPaymentProvider holder(f.session.client);
        QVERIFY(runTask(holder.contributeGroupPurchase("g1", QStringLiteral("9173"), std::nullopt, "5")));
        QCOMPARE(holder.errorText(), QStringLiteral("Indisponible"));
        QVERIFY(!holder.isLoading());
    }

    void detailAndDispose()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The id "g 1" contains a space, which has to be percent-encoded in the path: the answer
        // is registered under g%201 only.
        f.service().on("GET", "/v1/group-purchases/g%201",
                       FakeResponse::json({{"campaign", campaign("g 1", "Riz")}, {"contributions", QJsonArray{}}}));
        TrustPaymentProvider holder(f.session.client);
        const std::optional<QVariantMap> detail = runTask(holder.groupPurchaseDetail(QStringLiteral("g 1")));
        QVERIFY(detail);
        // The detail is the whole answer as a map, with the campaign nested under its own key
        // beside the contributions.
        QCOMPARE(detail->value("campaign").toMap().value("title").toString(), QStringLiteral("Riz"));
        // No answer is registered for this id, so the call gives an empty optional and leaves an
        // error on the holder.
        QVERIFY(!runTask(holder.groupPurchaseDetail(QStringLiteral("absent"))));
        QVERIFY(holder.error());
        holder.dispose();
        // Forgets the earlier detail request; otherwise the last check would count it. The
        // registered answer was used before the disposal, so an empty result now comes from the
        // holder and not from the service.
        f.service().clearRequests();
        QVERIFY(!runTask(holder.groupPurchaseDetail(QStringLiteral("g 1"))));
        QVERIFY(!runTask(holder.orderGroupPurchase(QStringLiteral("g1"))));
        // This load returns nothing to inspect, so the request count below is what shows that it
        // stopped before sending.
        runTask(holder.loadEscrows());
        QCOMPARE(f.service().countOf("GET", "/v1/escrow"), 0);
        QCOMPARE(f.service().countOf("POST", "/v1/group-purchases/order"), 0);
        QCOMPARE(f.service().requestsTo("GET", "/v1/group-purchases/g%201").size(), 0);
    }
};

// Runs the tests under a QCoreApplication, which gives the tasks and delayed answers an event loop
// without needing a display. The moc file is included after it because the Q_OBJECT class is
// defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TrustPaymentProviderTest)
#include "tst_trust_payment_provider.moc"
