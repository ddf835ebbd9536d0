// The keys of writes whose answer did not settle them, over real HTTP
// against the fake wallet service: a write left open goes again only under
// its first key, whatever comes between (a refusal of the client's own
// guards, an answer without its proof), and the four-eyes decision is
// keyed like every write that may pay.

#include "client/core/http_client.h"
#include "client/outcomes/write_outcome.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"
#include "money_fault_rows.h"
#include "platform/memory_secure_store.h"
#include "wallet_operation_probe.h"
#include "write_outcome_rows.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QTest>

namespace {

using WriteFacade = SendPathFacade;

// A literal that does not parse becomes a default OrderedJson instead of stopping the test, so a
// typo in a body shows up only later, in the outcome or the request that was sent.
OrderedJson writeBody(const char *json)
{
    return OrderedJson::parse(QByteArray(json)).value_or(OrderedJson());
}

} // namespace

// Each slot that needs the network builds its own FakeWalletService and HttpClient, so no open key
// or held item passes from one test or data row to the next. Qt Test pairs a slot with the one of
// the same name ending in _data and runs it once per row. Tests about keys compare what the
// service recorded, not what the client believes it sent.
class TestWriteOutcome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A lost answer, then a send the offline guard refuses (nothing leaves),
    // then the resend: it carries the key of the lost one.
    void clientRefusalKeepsTheOpenKey_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("international transfer") << QStringLiteral("/v1/agency/international-transfer")
                                                << QByteArray(R"({"amount":41,"currency":"USD"})");
        QTest::newRow("four-eyes decision") << QStringLiteral("/v1/root/sensitive-approvals/decide")
                                            << QByteArray(R"({"approval_id":"a1","action":"approve"})");
    }
    void clientRefusalKeepsTheOpenKey()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        FakeWalletService service;
        QVERIFY(service.start());
        // Queued answers are used up first, one per request; the answer set with on() stands for
        // every request after them. Here the first send loses its answer and any later one
        // succeeds.
        service.enqueue("POST", path.toUtf8(), FakeResponse::dropped());
        service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}, {"transaction_id", "tx1"}}));
        HttpClient http;
        http.init(service.baseUrl());
        WriteFacade facade(http);

        const WriteOutcome lost = runTask(WriteOutcome::of(facade.postObject(path, writeBody(body))));
        QCOMPARE(lost.kind(), WriteOutcome::Kind::NotConfirmed);
        QCOMPARE(lost.text(), operationUncertainText());
        // The request did arrive; only its answer was lost. The count of one also shows that the
        // client did not resend by itself, so the two keys compared at the end belong to two
        // separate sends by the caller.
        QCOMPARE(service.requests().size(), 1);
        const QByteArray key = sentKey(service.requests().first());
        // Without this check, two requests that both lacked a key would compare equal at the end
        // and the test would pass for nothing.
        QVERIFY(!key.isEmpty());

        // The reader captures the flag by reference, so it has to be cleared before the flag goes
        // out of scope: locals are destroyed in reverse order, and http outlives offline.
        bool offline = true;
        const quint64 reader = http.setOfflineReader([&offline] { return offline; });
        const WriteOutcome blocked = runTask(WriteOutcome::of(facade.postObject(path, writeBody(body))));
        QCOMPARE(blocked.kind(), WriteOutcome::Kind::Refused);
        // Refused alone does not mean settled. The guard speaks only of the attempt it stopped and
        // knows nothing of the first send, so the outcome must not close the key that send left
        // open.
        QVERIFY(!blocked.settled());
        QCOMPARE(blocked.text(), QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. "
                                                "Réessayez lorsque la connexion revient."));
        // Still one request: the guard acted before anything reached the service.
        QCOMPARE(service.requests().size(), 1);
        offline = false;
        http.clearOfflineReader(reader);

        const WriteOutcome done = runTask(WriteOutcome::of(facade.postObject(path, writeBody(body))));
        QCOMPARE(done.kind(), WriteOutcome::Kind::Applied);
        QCOMPARE(service.requests().size(), 2);
        // Index 1 is the resend, since the blocked attempt was never recorded. An equal key is
        // what lets a service recognise the same write instead of paying twice.
        QCOMPARE(sentKey(service.requests().at(1)), key);
    }

    // An approval answered "applied" without its transaction is left open,
    // under the same key; the answer with it applies and ends the key.
    void approvalWithoutItsTransaction()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/root/escrow-disputes/e1/decision";
        // Both answers claim success and "applied"; they differ only in review.transaction_id, so
        // that field alone decides between the two outcomes below.
        const QJsonObject unproven{{"success", true}, {"review", QJsonObject{{"status", "applied"}}}};
        const QJsonObject proven{{"success", true},
                                 {"review", QJsonObject{{"status", "applied"}, {"transaction_id", "tx9"}}}};
        service.enqueue("POST", path, FakeResponse::json(unproven));
        service.enqueue("POST", path, FakeResponse::json(proven));
        // Three sends of the same decision follow: the first takes the unproven answer, the second
        // the proven one, and the third finds the queue empty and falls back to this one.
        service.on("POST", path, FakeResponse::json(proven));
        HttpClient http;
        http.init(service.baseUrl());
        WriteFacade facade(http);
        const OrderedJson decision = writeBody(R"({"review_id":"r1","action":"approve"})");

        const WriteOutcome open = runTask(WriteOutcome::of(facade.postObject(QString::fromUtf8(path), decision)));
        QCOMPARE(open.kind(), WriteOutcome::Kind::NotConfirmed);
        const WriteOutcome applied = runTask(WriteOutcome::of(facade.postObject(QString::fromUtf8(path), decision)));
        QCOMPARE(applied.kind(), WriteOutcome::Kind::Applied);
        QCOMPARE(sentKey(service.requests().at(0)), sentKey(service.requests().at(1)));
        // The outcome is dropped on purpose; only the request matters. The second send settled the
        // write, so the same body sent once more counts as a new write and has to carry a new key.
        runTask(WriteOutcome::of(facade.postObject(QString::fromUtf8(path), decision)));
        QVERIFY(sentKey(service.requests().at(2)) != sentKey(service.requests().at(1)));

        // A rejection needs no transaction.
        const OrderedJson rejection = writeBody(R"({"review_id":"r1","action":"reject"})");
        // The standing answer for this path has a transaction, which would hide what is tested
        // here. The queued one goes ahead of it, so the rejection really is answered without a
        // transaction.
        service.enqueue("POST", path, FakeResponse::json(unproven));
        QCOMPARE(runTask(WriteOutcome::of(facade.postObject(QString::fromUtf8(path), rejection))).kind(),
                 WriteOutcome::Kind::Applied);
    }

    // Every write route of the operation table, sent through the door and
    // answered every way: the outcome, and the key kept while it is open,
    // ended once the service settled it.
    void doorReadsEveryWriteRoute_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        // An empty body string means the request has no body at all; the test turns it into an
        // absent body, not into an empty JSON object.
        const auto row = [](const char *name, const char *method, const char *path, const char *body) {
            QTest::newRow(name) << QByteArray(method) << QString::fromUtf8(path) << QByteArray(body);
        };
        row("transfer", "POST", "/v1/money/transfer/confirm",
            R"({"amount":"25.00","currency":"USD","recipient":"+243810000001","transaction_pin":"1234"})");
        row("invoice payment", "POST", "/v1/billing/invoices/inv-1/pay", R"({"transaction_pin":"1234"})");
        row("reversal", "POST", "/v1/root/operations/reverse", R"({"operation_id":"op-1","reason":"Erreur"})");
        row("voucher handed over", "POST", "/v1/targeted-vouchers/merchant/confirm", R"({"voucher_id":"v1"})");
        row("savings", "POST", "/v1/savings/goals/g1/contribute", R"({"amount":"20.00","transaction_pin":"1234"})");
        row("tontine", "POST", "/v1/tontines/pay-contribution", R"({"tontine_id":"t1","transaction_pin":"1234"})");
        row("escrow", "POST", "/v1/escrow/create", R"({"amount":"15.00","currency":"USD"})");
        row("agency deposit", "POST", "/v1/agency/cash-deposit", R"({"amount":"100.00","currency":"USD"})");
        row("bank payment", "POST", "/v1/bank/pay", R"({"ticket_code":"BK-1","transaction_pin":"1234"})");
        row("network cash", "POST", "/v1/cabine-network/operator/transfers", R"({"amount":"41.00","currency":"USD"})");
        row("mobile money decision", "POST", "/v1/admin/mobile-money/r1/approve", R"({"note":"ok"})");
        row("funding approval", "POST", "/v1/company-funding/f1/approve", R"({"transaction_pin":"1234"})");
        row("structure", "POST", "/v1/organizations", R"({"name":"Ecole"})");
        row("downgrade decision", "POST", "/v1/admin/users/downgrade-requests/d1/decision", R"({"decision":"approve"})");
        row("sensitive approval", "POST", "/v1/root/sensitive-approvals/decide",
            R"({"approval_id":"a1","action":"approve"})");
        row("escrow dispute", "POST", "/v1/root/escrow-disputes/e1/decision", R"({"action":"approve"})");
        row("merchant registration", "POST", "/v1/merchant/register", R"({"name":"Boutique"})");
        row("tournament", "POST", "/v1/tournaments", R"({"name":"Coupe"})");
        row("legal occurrence", "POST", "/v1/root/legal/occurrences", R"({"kind":"cnss"})");
        row("till closing", "POST", "/v1/agency/cash-closures", R"({"declared":"100.00"})");
        row("partner bank status", "POST", "/v1/root/partner-banks/pb1/status", R"({"status":"active"})");
        row("kyc status", "PUT", "/v1/admin/users/u1/kyc-status", R"({"status":"verified"})");
        row("platform setting", "PUT", "/v1/root/settings/platform", R"({"maintenance":false})");
        // The only row without a body, which covers the branch where the request's body is left
        // unset.
        row("contact removed", "DELETE", "/v1/contacts/c1", "");
        row("contact added", "POST", "/v1/contacts", R"({"phone":"+243810000002"})");
        row("bill review", "POST", "/v1/services/bills/payments/p1/review", R"({"decision":"approve"})");
        row("chat message", "POST", "/v1/chat/conversations/c1/messages", R"({"text":"Bonjour"})");
        row("structure activation", "POST", "/v1/structures/s1/activate", R"({"plan":"standard"})");
        row("bids resolved", "POST", "/v1/tontines/t1/bids/resolve", R"({"cycle":2})");
    }
    void doorReadsEveryWriteRoute()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        // Checks first that the operation table does not class the row as a read step. The body is
        // passed along as well as the method and path, and is absent for a row that has none.
        QVERIFY(!OperationSpec::isReadStep(method, path, body.isEmpty() ? std::nullopt : OrderedJson::parse(body)));
        // One answer has to serve all the rows, so it carries several ids at once: a route whose
        // proof is any one of these fields finds it under data.
        const QJsonObject good{{"success", true},
                               {"data", QJsonObject{{"id", "x1"}, {"transaction_id", "tx-1"},
                                                    {"reversal_operation_id", "rev-1"}}}};
        // The attempt captures its row by value and builds a new WriteRequest on each call,
        // because the request is moved into the door. It can therefore be called repeatedly, with
        // any client, and always describes the same write.
        write_outcome_rows::checkWriteOutcomes(
            write_outcome_rows::DoorAttempt([method, path, body](HttpClient &http) {
                WriteRequest request;
                request.method = method;
                request.path = path;
                if (!body.isEmpty())
                    request.body = writeBody(body.constData());
                return WriteDoor::send(http, std::move(request));
            }),
            good, true);
    }

    // An answer that says done but names another item proves nothing of
    // this write: not confirmed, and the resend keeps the key.
    void answerForAnotherItemKeepsTheKey()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        // Success and a transaction are both present, so the general reading of the answer would
        // accept it. Only the escrow_id, e2 where e1 was asked, speaks against it.
        service.on("POST", "/v1/root/escrow-disputes/e1/decision",
                   FakeResponse::json({{"success", true}, {"transaction_id", "tx-1"}, {"escrow_id", "e2"}}));
        HttpClient http;
        http.init(service.baseUrl());
        // A new request with the same content is built for each send, since the door takes it
        // over. The method is left at its default, which the service records as POST.
        const auto decision = []() {
            WriteRequest request;
            request.path = QStringLiteral("/v1/root/escrow-disputes/e1/decision");
            request.body = writeBody(R"({"action":"approve"})");
            request.item = QStringLiteral("escrow:e1");
            // The request's own proof looks at the answer's escrow_id. An answer without that
            // field does not equal "e1" either, so it proves nothing.
            request.proves = [](const OrderedJson &answer) { return answer.value(u"escrow_id") == OrderedJson(QStringLiteral("e1")); };
            return request;
        };
        QVERIFY(runTask(WriteDoor::send(http, decision())).isNotConfirmed());
        // A write that names an item and stays open also puts a hold on that item, on top of
        // keeping its key.
        QVERIFY(UnsettledItems::of(http).holds(QStringLiteral("escrow:e1")));
        // Marks the item's state as read, which lifts the hold. Without this step the door would
        // refuse the second send and only one request would be recorded.
        UnsettledItems::of(http).read(QStringLiteral("escrow:e1"));
        // The same answer comes back, so this send is no more confirmed than the first; what
        // counts is the key it carried.
        runTask(WriteDoor::send(http, decision()));
        const QList<RecordedRequest> sent = service.requestsTo("POST", "/v1/root/escrow-disputes/e1/decision");
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sentKey(sent.at(1)), sentKey(sent.at(0)));
    }

    // A shop's payment request is paid only with the ledger's transaction
    // in its answer: a bare success leaves it to check, under its key.
    void shopPaymentNeedsItsTransaction()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QString path = QStringLiteral("/v1/merchant/payment/MP1/pay");
        HttpClient http;
        http.init(service.baseUrl());
        // Neither a proof nor an item is given. The need for a transaction therefore comes from
        // the route itself, and with no item held the second send can go out without a read in
        // between.
        const auto paying = [path]() {
            WriteRequest request;
            request.path = path;
            request.body = writeBody(R"({"pin":"1234"})");
            return request;
        };
        service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}}));
        QVERIFY(runTask(WriteDoor::send(http, paying())).isNotConfirmed());
        // Setting the answer again replaces the earlier one for this route. The transaction is
        // nested under data here and is found there as well as at the top level.
        service.on("POST", path.toUtf8(),
                   FakeResponse::json({{"success", true}, {"data", QJsonObject{{"transaction_id", "tx-9"}}}}));
        QVERIFY(runTask(WriteDoor::send(http, paying())).isApplied());
        const QList<RecordedRequest> sent = service.requestsTo("POST", path.toUtf8());
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sentKey(sent.at(1)), sentKey(sent.at(0)));
    }

    // A read step that fails changed nothing: "try again", never a result
    // to check; a write is never sent as a read.
    void readerTellsAFailedReadUnavailable()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/money/transfer/quote", FakeResponse::json(503, {{"error", "Indisponible"}}));
        HttpClient http;
        http.init(service.baseUrl());
        try {
            runTask(WalletReader::post(http, QStringLiteral("/v1/money/transfer/quote"), writeBody(R"({"amount":"5"})")));
            QFAIL("a failed quote was read");
        } catch (const WalletException &error) {
            QCOMPARE(error.message(), WalletReader::unavailableText());
            // Catching by reference keeps the exception's real type, so the cast can tell whether
            // a WriteNotConfirmedException came through its base class. That type would tell the
            // user to check a result, which a failed quote does not have.
            QVERIFY(!dynamic_cast<const WriteNotConfirmedException *>(&error));
        }
        try {
            runTask(WalletReader::post(http, QStringLiteral("/v1/money/transfer/confirm"), writeBody(R"({"amount":"5"})")));
            QFAIL("a write went out as a read");
        } catch (const WalletException &error) {
            // With no error code at all, the comparison is made with an empty string and fails
            // cleanly instead of reading an empty optional.
            QCOMPARE(error.errorCode().value_or(QString()), QStringLiteral("write_not_a_read"));
        }
        // The refusal came from the client itself: the confirm route never received a request.
        QCOMPARE(service.countOf("POST", "/v1/money/transfer/confirm"), 0);
    }

    // The key of an open write and its item's hold are the user's: kept
    // across a sign-out and sign-in and a restart (a new client over the
    // same store), never seen by another user.
    void openWritesOutliveTheSession()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/billing/invoices/inv-1/pay";
        // A timeout status leaves the write open even though the answer has an error text: the
        // service may have acted before it gave up. The next request on this path gets the success
        // set below.
        service.enqueue("POST", path, FakeResponse::json(408, {{"error", "Délai dépassé."}}));
        service.on("POST", path, FakeResponse::json({{"success", true}, {"transaction_id", "tx-9"}}));
        // Declared outside the inner block so that it outlives the first client and is still there
        // when the second one, which uses the same store, is destroyed.
        MemorySecureStore store;
        const auto payment = []() {
            WriteRequest request;
            request.path = QStringLiteral("/v1/billing/invoices/inv-1/pay");
            request.body = writeBody(R"({"transaction_pin":"1234"})");
            request.item = QStringLiteral("invoice:inv-1");
            return request;
        };
        QByteArray firstKey;
        {
            // This client ends with the block, and whatever it held in memory goes with it. What
            // the second client knows of the payment can only come from the store.
            HttpClient http;
            http.setStorage(&store, nullptr);
            http.init(service.baseUrl());
            // Alice has to be signed in before the payment is sent, because the open write and its
            // hold are filed under the user of the moment.
            runTask(http.saveToken(probeJwt(QStringLiteral("alice")), QStringLiteral("alice")));
            QVERIFY(runTask(WriteDoor::send(http, payment())).isNotConfirmed());
            firstKey = sentKey(service.requests().last());
            QVERIFY(!firstKey.isEmpty());
            QVERIFY(UnsettledItems::of(http).holds(QStringLiteral("invoice:inv-1")));
            // Another user signs in on this client: nothing of alice's.
            runTask(http.logout());
            runTask(http.saveToken(probeJwt(QStringLiteral("bob")), QStringLiteral("bob")));
            // The holds are loaded asynchronously. Without waiting, a "not held" for bob could
            // simply mean that nothing had been loaded yet, and the check would prove nothing.
            runTask(UnsettledItems::loaded(http));
            QVERIFY(!UnsettledItems::of(http).holds(QStringLiteral("invoice:inv-1")));
            runTask(http.logout());
        }
        // A restart, alice again: the item is still held, and once its state
        // was read the payment goes under the first key.
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        runTask(http.saveToken(probeJwt(QStringLiteral("alice")), QStringLiteral("alice")));
        // Waited for here too: a payment sent before alice's holds are back would not be stopped
        // by them.
        runTask(UnsettledItems::loaded(http));
        UnsettledItems &items = UnsettledItems::of(http);
        QVERIFY(items.holds(QStringLiteral("invoice:inv-1")));
        const WriteOutcome blocked = runTask(WriteDoor::send(http, payment()));
        QVERIFY(blocked.isRefused());
        // Only the first client's request is counted, so the held item stopped the payment before
        // it left.
        QCOMPARE(service.countOf("POST", path), 1);
        // Reading the item lifts its hold but does not end the key: the next send goes out, and
        // still under the first key.
        items.read(QStringLiteral("invoice:inv-1"));
        const WriteOutcome paid = runTask(WriteDoor::send(http, payment()));
        QVERIFY(paid.isApplied());
        QCOMPARE(service.countOf("POST", path), 2);
        QCOMPARE(sentKey(service.requests().last()), firstKey);
    }

    // The reading of answers in hand, as the screens' own sends get it.
    void readsAnswers_data()
    {
        // These rows go straight to the reader, without a service. The proof column lists the
        // fields an answer must carry to count as applied. The kind travels as an int, which QTest
        // can store and print with no further declaration.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("proof");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using K = WriteOutcome::Kind;
        QTest::newRow("done") << QByteArray(R"({"success":true,"message":"Opération annulée."})") << 200 << QStringList()
                              << int(K::Applied) << QStringLiteral("Opération annulée.");
        // An empty body under 204 is a complete answer and is applied, whereas the empty object
        // under 200 further down says nothing and stays unconfirmed.
        QTest::newRow("no content") << QByteArray() << 204 << QStringList() << int(K::Applied)
                                    << WriteOutcome::appliedText();
        // The required proof is missing here, yet the outcome is Held and not NotConfirmed: an
        // operation waiting for a second approval cannot have its result yet, so the hold is read
        // before the proof.
        QTest::newRow("held") << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":"a1",)"
                                            R"("message":"Un autre root doit la valider."})")
                              << 200 << QStringList{QStringLiteral("reversal_operation_id")} << int(K::Held)
                              << QStringLiteral("Un autre root doit la valider.");
        // No success field at all: the status word under data is enough.
        QTest::newRow("held by its word") << QByteArray(R"({"data":{"status":"pending_approval"}})") << 200 << QStringList()
                                          << int(K::Held) << WriteOutcome::heldText();
        // A refusal can come with status 200; the body's success flag decides, and the service's
        // own error becomes the text.
        QTest::newRow("success false") << QByteArray(R"({"success":false,"error":"Échéance déjà créée.","error_code":"dup"})")
                                       << 200 << QStringList() << int(K::Refused) << QStringLiteral("Échéance déjà créée.");
        QTest::newRow("success false, no text") << QByteArray(R"({"success":false})") << 200 << QStringList()
                                                << int(K::Refused) << WriteOutcome::refusedText();
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << 200 << QStringList() << int(K::NotConfirmed)
                                       << operationUncertainText();
        // The word "applied" does not stand in for the missing transaction_id.
        QTest::newRow("without its proof") << QByteArray(R"({"success":true,"status":"applied"})") << 200
                                           << QStringList{QStringLiteral("transaction_id")} << int(K::NotConfirmed)
                                           << operationUncertainText();
        // The text "false" is neither the boolean true nor the boolean false, so it is taken as no
        // clear answer: not a success, but not a refusal that would end the key either.
        QTest::newRow("success as a text") << QByteArray(R"({"success":"false"})") << 200 << QStringList()
                                           << int(K::NotConfirmed) << operationUncertainText();
        QTest::newRow("approval waiting") << QByteArray(R"({"success":true,"data":{"approval_status":"pending"}})") << 200
                                          << QStringList() << int(K::Held) << WriteOutcome::heldText();
        QTest::newRow("empty object") << QByteArray(R"({})") << 200 << QStringList() << int(K::NotConfirmed)
                                      << operationUncertainText();
        // Held as well, but with its own text: the service is still working on it, and nobody's
        // approval is awaited.
        QTest::newRow("processing") << QByteArray(R"({"success":true,"status":"processing"})") << 202 << QStringList()
                                    << int(K::Held) << WriteOutcome::processingText();
        // The status word outweighs success:true, which may only say that the request was handled.
        // The "outcome_unknown" row below follows the same rule.
        QTest::newRow("failed by its word")
            << QByteArray(R"({"success":true,"status":"failed","message":"Le fournisseur a refusé."})") << 200
            << QStringList() << int(K::Refused) << QStringLiteral("Le fournisseur a refusé.");
        QTest::newRow("its word is open") << QByteArray(R"({"success":true,"status":"outcome_unknown"})") << 200
                                          << QStringList() << int(K::NotConfirmed) << operationUncertainText();
    }
    // An item left "failed" by the write that asked it (a non-delivery
    // confirmed) is what that write asked; the same word after any other
    // write refuses it.
    void aFailureTheWriteAskedIsApplied_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("kind");
        using K = WriteOutcome::Kind;
        QTest::newRow("non-delivery confirmed") << QByteArray(R"({"action":"confirm_failure"})") << int(K::Applied);
        QTest::newRow("a word of its own") << QByteArray(R"({"action":"fail"})") << int(K::Applied);
        QTest::newRow("delivery confirmed") << QByteArray(R"({"action":"confirm_delivery"})") << int(K::Refused);
        // The word stands in the free note while the action confirms a delivery. Searching the
        // whole body for "failure" would wrongly turn this refusal into an applied write.
        QTest::newRow("a note that names a failure")
            << QByteArray(R"({"action":"confirm_delivery","note":"pas de failure_x ici"})") << int(K::Refused);
    }
    void aFailureTheWriteAskedIsApplied()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, kind);
        // The answer is the same for all rows, so a difference in outcome can only come from the
        // request's body.
        const OrderedJson answer =
            OrderedJson::parse(R"({"success":true,"data":{"order_id":"o1","status":"failed","message":"Fonds restitués."}})")
                .value_or(OrderedJson());
        const WriteOutcome outcome = WriteOutcome::ofAnswer(answer, 200, {}, OrderedJson::parse(body));
        QCOMPARE(int(outcome.kind()), kind);
    }

    // A route that declines or rejects is answered with the state it asked
    // for: a part declined, a request rejected are applied, whatever the
    // body carries; the same state after any other route refuses it.
    void aRouteThatDeclinesIsAnsweredByItsState_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("kind");
        using K = WriteOutcome::Kind;
        QTest::newRow("a share declined") << QStringLiteral("/v1/shared-expenses/e1/participants/p2/decline")
                                          << QByteArray(R"({"success":true,"participant_id":"p2","status":"declined"})") << int(K::Applied);
        QTest::newRow("a request rejected") << QStringLiteral("/v1/tontines/t1/requests/r1/reject")
                                            << QByteArray(R"({"success":true,"status":"rejected"})") << int(K::Applied);
        // The wish to fail is read from the last part of the path here, as the body carries no
        // action.
        QTest::newRow("a failure confirmed") << QStringLiteral("/v1/orders/o1/confirm-failure")
                                             << QByteArray(R"({"success":true,"status":"failed"})") << int(K::Applied);
        // The route confirms a payment, so "declined" is the opposite of what was asked. The same
        // word on the decline route above is applied.
        QTest::newRow("a payment declined") << QStringLiteral("/v1/shared-expenses/e1/participants/p2/payment/confirm")
                                            << QByteArray(R"({"success":true,"status":"declined"})") << int(K::Refused);
        // An explicit success:false wins over the route: the decline itself was turned down, so
        // nothing was applied.
        QTest::newRow("a stated refusal of a decline")
            << QStringLiteral("/v1/shared-expenses/e1/participants/p2/decline")
            << QByteArray(R"({"success":false,"error":"Part déjà payée."})") << int(K::Refused);
    }
    void aRouteThatDeclinesIsAnsweredByItsState()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, answer);
        QFETCH(int, kind);
        HttpResponse response;
        response.statusCode = 200;
        response.data = OrderedJson::parse(answer).value_or(OrderedJson());
        // The request body is an empty object, so the path is all that can explain a "declined" or
        // "failed" state. Unlike ofAnswer, this entry point is given the method and the path.
        const WriteOutcome outcome =
            WriteOutcome::ofResponse(QByteArrayLiteral("POST"), path, OrderedJson::object(), response);
        QCOMPARE(int(outcome.kind()), kind);
    }

    void readsAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QStringList, proof);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // An empty answer is not parsed but passed on as a default OrderedJson, which is how the
        // "no content" row stands for a response without a body.
        const OrderedJson data = answer.isEmpty() ? OrderedJson() : OrderedJson::parse(answer).value_or(OrderedJson());
        const WriteOutcome outcome = WriteOutcome::ofAnswer(data, status, proof);
        QCOMPARE(int(outcome.kind()), kind);
        QCOMPARE(outcome.text(), text);
    }
};

// Supplies main() and runs the slots. The moc file is included after it because a class with
// Q_OBJECT declared in a .cpp file needs its generated code in the same translation unit.
QTEST_MAIN(TestWriteOutcome)
#include "tst_write_outcome.moc"
