// The one store of keys, over real HTTP against the fake wallet service:
// for each kind of write (one on an item, one without, a money send of the
// client library, a desk's payout), an answer lost, another intent on the
// same route, a sign-out and sign-in, another user, a restart (a new client
// over the same secure store), then the same intent again: one key
// throughout, another user never meets it, no bearer code or PIN is ever
// written into the store, and a settled intent ends its key.

#include "client/core/http_client.h"
#include "client/core/http_transport.h"
#include "client/core/public_reader.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/unsettled_items.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service_base.h"
#include "client/wallet/write_door.h"
#include "money_fault_rows.h"
#include "platform/memory_secure_store.h"
#include "support/fake_wallet_service.h"
#include "support/faulty_secure_store.h"
#include "support/http_client_test_access.h"
#include "support/task_runner.h"
#include "wallet_operation_probe.h"

#include <QCoroTask>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

using KeyFacade = SendPathFacade;

enum class Kind { Item, ItemLess, LibraryMoney, DeskPayout, PageKey, DoorKey, Recorded };

struct Row {
    QByteArray path;
    // The body of intent `which` (0: the first, 1: another on the route).
    std::function<OrderedJson(int which)> body;
    QString item; // the item of the first intent, if any
};

Row rowOf(Kind kind)
{
    switch (kind) {
    case Kind::Item:
        return {"/v1/organizations/org-1/counter-payments",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("student_id"), which == 0 ? QStringLiteral("s-1") : QStringLiteral("s-2"));
                    body.set(QStringLiteral("amount"), QStringLiteral("150.00"));
                    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
                    body.set(QStringLiteral("transaction_pin"), QStringLiteral("1234"));
                    return body;
                },
                QStringLiteral("student:s-1")};
    case Kind::ItemLess:
        return {"/v1/organizations/org-1/withdraw",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("amount"), which == 0 ? QStringLiteral("5.00") : QStringLiteral("7.00"));
                    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
                    body.set(QStringLiteral("pin"), QStringLiteral("1234"));
                    return body;
                },
                QString()};
    case Kind::LibraryMoney:
        return {"/v1/agency/international-transfer",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("amount"), which == 0 ? QStringLiteral("41.00") : QStringLiteral("42.00"));
                    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
                    body.set(QStringLiteral("pin"), QStringLiteral("1234"));
                    return body;
                },
                QString()};
    case Kind::DeskPayout:
        return {"/v1/agency/confirm-international",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("agency_id"), QStringLiteral("ag-1"));
                    body.set(QStringLiteral("transfer_id"), which == 0 ? QStringLiteral("t-1") : QStringLiteral("t-2"));
                    body.set(QStringLiteral("status"), QStringLiteral("paid"));
                    body.set(QStringLiteral("pickup_code"), which == 0 ? QStringLiteral("PC-7301") : QStringLiteral("PC-7302"));
                    body.set(QStringLiteral("pin"), QStringLiteral("1234"));
                    return body;
                },
                QString()};
    case Kind::PageKey:
        // A page that still draws a key: each press brings a new one, the
        // door keeps the first for the intent.
        return {"/v1/gift-cards/products",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("name"), which == 0 ? QStringLiteral("Panier") : QStringLiteral("Corbeille"));
                    body.set(QStringLiteral("amount"), QStringLiteral("5.00"));
                    body.set(QStringLiteral("idempotency_key"), newIdempotencyKey());
                    return body;
                },
                QString()};
    case Kind::DoorKey:
        // A route that reads its key in the body, left to the door (null).
        return {"/v1/cagnottes",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("title"), which == 0 ? QStringLiteral("Mariage") : QStringLiteral("Deuil"));
                    body.set(QStringLiteral("idempotency_key"), OrderedJson());
                    return body;
                },
                QString()};
    case Kind::Recorded:
        // A page that records its request with its key before it leaves
        // (a pending statement): the door hands the key, in the route's form.
        return {"/v1/statements/acc-1/confirm",
                [](int which) {
                    OrderedJson body = OrderedJson::object();
                    body.set(QStringLiteral("quote_id"), which == 0 ? QStringLiteral("q-1") : QStringLiteral("q-2"));
                    body.set(QStringLiteral("idempotency_key"), OrderedJson());
                    body.set(QStringLiteral("transaction_pin"), QStringLiteral("1234"));
                    return body;
                },
                QString()};
    }
    return {};
}

// What a page that records its request first asks the door: the key of
// `body`'s write, its PIN left out.
WriteRequest recordedRequest(const QByteArray &path, OrderedJson body)
{
    body.remove(u"transaction_pin");
    WriteRequest request;
    request.path = QString::fromUtf8(path);
    request.body = std::move(body);
    request.keyForm = KeyForm::hex(QStringLiteral("statement-"));
    return request;
}

// Sends intent `which` of the row as its kind does; true when the service
// applied it, false when it is left open.
bool send(HttpClient &http, Kind kind, const Row &row, int which)
{
    const QString path = QString::fromUtf8(row.path);
    if (kind == Kind::LibraryMoney || kind == Kind::DeskPayout) {
        KeyFacade facade(http);
        try {
            if (kind == Kind::LibraryMoney)
                runTask(facade.postMoneyObject(path, row.body(which)));
            else
                runTask(facade.postObject(path, row.body(which)));
            return true;
        } catch (const WriteNotConfirmedException &) {
            return false;
        }
    }
    WriteRequest request;
    request.path = path;
    request.body = row.body(which);
    if (which == 0)
        request.item = row.item;
    if (kind == Kind::Recorded) {
        // The key handed before the write leaves is the one it goes under.
        const QString handed = runTask(WriteDoor::keyFor(http, recordedRequest(row.path, *request.body)));
        if (!handed.startsWith(u"statement-") || handed.size() != 42)
            qFatal("a handed key is not in the route's form");
        request.body->set(QStringLiteral("idempotency_key"), handed);
        request.keyForm = KeyForm::hex(QStringLiteral("statement-"));
    }
    const WriteOutcome outcome = runTask(WriteDoor::send(http, std::move(request)));
    return outcome.isApplied();
}

// What a merchant's payment request sends, as a page's coroutine (no
// nested loop, so the key at each resumption is what the client made of
// it): through the door, through the library, or through the door under a
// key asked of it first.
enum class Road { Door, Library, AskedKey };

QCoro::Task<void> requestPayment(HttpClient &http, Road road)
{
    const QString path = QStringLiteral("/v1/merchant/payment-request");
    OrderedJson body = OrderedJson::object();
    body.set(QStringLiteral("amount"), QStringLiteral("12.50"));
    body.set(QStringLiteral("currency"), QStringLiteral("USD"));
    body.set(QStringLiteral("pin"), QStringLiteral("1234"));
    if (road == Road::Library) {
        KeyFacade facade(http);
        co_await facade.postObject(path, body);
        co_return;
    }
    WriteRequest request;
    request.path = path;
    request.body = body;
    if (road == Road::AskedKey) {
        WriteRequest asked = request;
        asked.body->remove(u"pin");
        request.body->set(QStringLiteral("idempotency_key"), co_await WriteDoor::keyFor(http, std::move(asked)));
    }
    co_await WriteDoor::send(http, std::move(request));
}

// The keys the service received on `path`, in order.
QList<QByteArray> sentKeys(const FakeWalletService &service, const QByteArray &path)
{
    QList<QByteArray> sent;
    for (const RecordedRequest &request : service.requestsTo("POST", path))
        sent.append(sentKey(request));
    return sent;
}

void signIn(HttpClient &http, const QString &user)
{
    runTask(http.saveToken(probeJwt(user), user));
    runTask(UnsettledItems::loaded(http));
}

} // namespace

Q_DECLARE_METATYPE(KeyForm)

class TestWriteKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneKeyPerIntent_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("write on an item") << int(Kind::Item);
        QTest::newRow("write without an item") << int(Kind::ItemLess);
        QTest::newRow("library money send") << int(Kind::LibraryMoney);
        QTest::newRow("desk payout") << int(Kind::DeskPayout);
        QTest::newRow("page with a key of its own") << int(Kind::PageKey);
        QTest::newRow("body leaving its key to the door") << int(Kind::DoorKey);
        QTest::newRow("request recorded with the door's key") << int(Kind::Recorded);
    }
    void oneKeyPerIntent()
    {
        QFETCH(int, kind);
        const Kind k = Kind(kind);
        const Row row = rowOf(k);
        FakeWalletService service;
        QVERIFY(service.start());
        int answered = 0;
        const auto applied = [&answered](const RecordedRequest &) {
            ++answered;
            return FakeResponse::json({{"success", true},
                                       {"status", "completed"},
                                       {"transaction_id", QStringLiteral("tx-%1").arg(answered)},
                                       {"id", QStringLiteral("id-%1").arg(answered)}});
        };
        service.enqueue("POST", row.path, FakeResponse::dropped());
        service.on("POST", row.path, applied);
        MemorySecureStore store;
        const auto keys = [&service, &row]() { return sentKeys(service, row.path); };

        {
            HttpClient http;
            http.setStorage(&store, nullptr);
            http.init(service.baseUrl());
            signIn(http, QStringLiteral("alice"));
            // The first intent's answer is lost.
            QVERIFY(!send(http, k, row, 0));
            QCOMPARE(keys().size(), 1);
            QVERIFY(!keys().at(0).isEmpty());
            if (!row.item.isEmpty())
                QVERIFY(UnsettledItems::of(http).holds(row.item));
            // Another intent on the same route: its own key, applied.
            QVERIFY(send(http, k, row, 1));
            QCOMPARE(keys().size(), 2);
            QVERIFY(!keys().at(1).isEmpty());
            QVERIFY(keys().at(1) != keys().at(0));
            // A sign-out and sign-in of the same person: the first intent
            // goes again under its key (its item once its state was read).
            runTask(http.logout());
            signIn(http, QStringLiteral("alice"));
            if (!row.item.isEmpty()) {
                QVERIFY(UnsettledItems::of(http).holds(row.item));
                UnsettledItems::of(http).read(row.item);
            }
            service.enqueue("POST", row.path, FakeResponse::dropped());
            QVERIFY(!send(http, k, row, 0));
            QCOMPARE(keys().size(), 3);
            QCOMPARE(keys().at(2), keys().at(0));
            // Another user never meets it.
            runTask(http.logout());
            signIn(http, QStringLiteral("bob"));
            if (!row.item.isEmpty())
                QVERIFY(!UnsettledItems::of(http).holds(row.item));
            QVERIFY(send(http, k, row, 0));
            QCOMPARE(keys().size(), 4);
            QVERIFY(keys().at(3) != keys().at(0));
            runTask(http.logout());
        }
        // A restart: a new client over the same store, alice again.
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        signIn(http, QStringLiteral("alice"));
        if (!row.item.isEmpty()) {
            QVERIFY(UnsettledItems::of(http).holds(row.item));
            // Held: nothing goes until its state was read.
            QVERIFY(!send(http, k, row, 0));
            QCOMPARE(keys().size(), 4);
            UnsettledItems::of(http).read(row.item);
        }
        // Neither a PIN nor a bearer code is ever kept. The PIN is looked
        // for as a text of its own: a time kept in milliseconds, or a key's
        // hexadecimal digits, may hold "1234" on any day.
        static const QRegularExpression pin(QStringLiteral("(?<![0-9A-Fa-f])1234(?![0-9A-Fa-f])"));
        for (const QString &text : store.entries()) {
            QVERIFY2(!text.contains(u"PC-730"), qPrintable(text));
            QVERIFY2(!text.contains(pin), qPrintable(text));
        }
        QVERIFY(send(http, k, row, 0));
        QCOMPARE(keys().size(), 5);
        QCOMPARE(keys().at(4), keys().at(0));
        // Settled: the intent's key ends; the same intent later is another
        // payment, under a new key.
        QVERIFY(send(http, k, row, 0));
        QCOMPARE(keys().size(), 6);
        QVERIFY(keys().at(5) != keys().at(0));
    }

    // A write the program sends before it has read its stored session (at
    // start-up, from a slow store) waits until the client knows whose keys
    // to look in, and a kept intent goes under its kept key; while the
    // store of keys cannot be read, nothing goes (no new key is drawn for
    // it), and the person reads why. Once it answers again, the kept key.
    void keptKeysAfterARestart_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("door write") << int(Kind::ItemLess);
        QTest::newRow("library money send") << int(Kind::LibraryMoney);
        QTest::newRow("door write under a key asked first") << int(Kind::Recorded);
    }
    void keptKeysAfterARestart()
    {
        QFETCH(int, kind);
        const Kind k = Kind(kind);
        const Row row = rowOf(k);
        FakeWalletService service;
        QVERIFY(service.start());
        service.enqueue("POST", row.path, FakeResponse::dropped());
        service.on("POST", row.path,
                   FakeResponse::json({{"success", true}, {"status", "completed"}, {"transaction_id", "tx-1"}, {"id", "id-1"}}));
        const auto keys = [&service, &row]() { return sentKeys(service, row.path); };
        MemorySecureStore inner;
        {
            HttpClient http;
            http.setStorage(&inner, nullptr);
            http.init(service.baseUrl());
            signIn(http, QStringLiteral("alice"));
            QVERIFY(!send(http, k, row, 0));
            QCOMPARE(keys().size(), 1);
        }
        FaultySecureStore store(&inner);
        store.setAsynchronous(true);
        {
            // A restart: the first write comes before anything was read.
            HttpClient http;
            http.setStorage(&store, nullptr);
            http.init(service.baseUrl());
            service.enqueue("POST", row.path, FakeResponse::dropped());
            QVERIFY(!send(http, k, row, 0));
            QCOMPARE(keys().size(), 2);
            QCOMPARE(keys().at(1), keys().at(0));
        }
        // Another restart: the session is read, then the store stops answering.
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        QCOMPARE(runTask(http.getUserId()), std::optional<QString>(QStringLiteral("alice")));
        store.injectAt(store.callCount(), FaultySecureStore::Fault::Stop);
        QString refusal;
        if (k == Kind::LibraryMoney) {
            try {
                send(http, k, row, 0);
            } catch (const WalletException &failure) {
                refusal = failure.message();
            }
        } else {
            WriteRequest request;
            request.path = QString::fromUtf8(row.path);
            request.body = row.body(0);
            if (k == Kind::Recorded) {
                try {
                    runTask(WriteDoor::keyFor(http, recordedRequest(row.path, *request.body)));
                    QFAIL("a key was handed while the kept ones could not be read");
                } catch (const WalletException &failure) {
                    QCOMPARE(failure.message(), UnsettledItems::unreadableText());
                }
            }
            const WriteOutcome outcome = runTask(WriteDoor::send(http, std::move(request)));
            QVERIFY(outcome.isRefused());
            refusal = outcome.text();
        }
        QCOMPARE(refusal, UnsettledItems::unreadableText());
        QCOMPARE(keys().size(), 2);
        store.clearFaults();
        QVERIFY(send(http, k, row, 0));
        QCOMPARE(keys().size(), 3);
        QCOMPARE(keys().at(2), keys().at(0));
    }

    // The first write after a sign-in waits for the kept keys to be read
    // from the secure store. The page's operation key must outlive that
    // wait: its outcome is told under it, so the page that tells it beside
    // its cause takes it off the shell's notices. Without it, a slow store
    // left a second notice ("Opération en attente") on a payment QR the
    // page already showed.
    void theOperationsKeyOutlivesTheWaitForKeptKeys_data()
    {
        QTest::addColumn<int>("road");
        QTest::newRow("door write") << int(Road::Door);
        QTest::newRow("library write") << int(Road::Library);
        QTest::newRow("door write under a key asked first") << int(Road::AskedKey);
    }
    void theOperationsKeyOutlivesTheWaitForKeptKeys()
    {
        QFETCH(int, road);
        FakeWalletService service;
        QVERIFY(service.start());
        service.on("POST", "/v1/merchant/payment-request",
                   FakeResponse::json({{"success", true}, {"status", "pending"}, {"request_id", "mp-1"},
                                       {"payment_code", "MP0001"}}));
        MemorySecureStore inner;
        FaultySecureStore store(&inner);
        store.setAsynchronous(true);
        OperationOutcomes outcomes;
        HttpClient http;
        http.setOperationOutcomeHooks(&outcomes);
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        runTask(http.saveToken(probeJwt(QStringLiteral("alice")), QStringLiteral("alice")));
        QSignalSpy told(&outcomes, &OperationOutcomes::operationOutcomes);
        const QString key = QStringLiteral("merchant.payment_request:1");
        runTask(OperationOutcomes::withOperationFeedbackKey(key, [&] { return requestPayment(http, Road(road)); }));
        QCOMPARE(service.requestsTo("POST", "/v1/merchant/payment-request").size(), 1);
        QVERIFY(QTest::qWaitFor([&] { return told.count() > 0; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(told.count(), 1);
        QCOMPARE(told.at(0).at(0).value<OperationOutcome>().presentationKey(), std::optional<QString>(key));
        QVERIFY(!OperationFeedbackKey::current());
        runTask(http.logout());
    }

    // A refusal for now (409, 425, 429) leaves the key to the same intent's
    // next send; a refusal of the request ends it, unless the write keeps
    // its key until applied (a screen resending its unchanged request). The
    // door's writes and the library's money sends alike.
    void refusalsEndTheKeyOrNot_data()
    {
        QTest::addColumn<bool>("library");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("untilApplied");
        QTest::addColumn<bool>("kept");
        for (const bool library : {false, true}) {
            const char *who = library ? "library, " : "door, ";
            for (const int status : {409, 425, 429})
                QTest::addRow("%s%d", who, status) << library << status << false << true;
            QTest::addRow("%s403", who) << library << 403 << false << false;
            QTest::addRow("%s422", who) << library << 422 << false << false;
        }
        QTest::newRow("door, 403, kept until applied") << false << 403 << true << true;
        QTest::newRow("door, 422, kept until applied") << false << 422 << true << true;
    }
    void refusalsEndTheKeyOrNot()
    {
        QFETCH(bool, library);
        QFETCH(int, status);
        QFETCH(bool, untilApplied);
        QFETCH(bool, kept);
        const Row row = rowOf(library ? Kind::LibraryMoney : Kind::DoorKey);
        FakeWalletService service;
        QVERIFY(service.start());
        service.enqueue("POST", row.path, FakeResponse::json(status, {{"success", false}, {"error", "Pas maintenant."}}));
        service.on("POST", row.path, FakeResponse::json({{"success", true}, {"status", "completed"}, {"transaction_id", "tx-1"}}));
        MemorySecureStore store;
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        signIn(http, QStringLiteral("alice"));
        const auto sendOnce = [&]() {
            if (library) {
                KeyFacade facade(http);
                try {
                    runTask(facade.postMoneyObject(QString::fromUtf8(row.path), row.body(0)));
                } catch (...) {
                }
                return;
            }
            WriteRequest request;
            request.path = QString::fromUtf8(row.path);
            request.body = row.body(0);
            request.keyUntilApplied = untilApplied;
            runTask(WriteDoor::send(http, std::move(request)));
        };
        sendOnce();
        sendOnce();
        const QList<RecordedRequest> sent = service.requestsTo("POST", row.path);
        QCOMPARE(sent.size(), 2);
        QVERIFY(!sentKey(sent.at(0)).isEmpty());
        QCOMPARE(sentKey(sent.at(1)) == sentKey(sent.at(0)), kept);
        runTask(http.logout());
    }

    // A second request of the same content the person confirmed after an
    // unknown outcome is another intent: its own key, the first one's ends.
    void aConfirmedSecondIsAnotherIntent()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/escrow/create";
        service.enqueue("POST", path, FakeResponse::dropped());
        service.on("POST", path, FakeResponse::json({{"success", true}, {"escrow_id", "e-1"}, {"transaction_id", "tx-1"}}));
        HttpClient http;
        MemorySecureStore store;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        signIn(http, QStringLiteral("alice"));
        const auto create = [&http](const QString &key) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("amount"), QStringLiteral("10.00"));
            body.set(QStringLiteral("idempotency_key"), key);
            WriteRequest request;
            request.path = QStringLiteral("/v1/escrow/create");
            request.body = body;
            return runTask(WriteDoor::send(http, std::move(request)));
        };
        QVERIFY(create(QStringLiteral("k-first")).isNotConfirmed());
        // A page that drew a new key for the same content: the kept one.
        QVERIFY(create(QStringLiteral("k-redrawn")).isApplied());
        service.enqueue("POST", path, FakeResponse::dropped());
        QVERIFY(create(QStringLiteral("k-again")).isNotConfirmed());
        UnsettledItems::takeAsAnother(QStringLiteral("k-second"));
        QVERIFY(create(QStringLiteral("k-second")).isApplied());
        const QList<RecordedRequest> sent = service.requestsTo("POST", path);
        QCOMPARE(sent.size(), 4);
        QCOMPARE(sentKey(sent.at(0)), QByteArray("k-first"));
        QCOMPARE(sentKey(sent.at(1)), QByteArray("k-first"));
        QCOMPARE(sentKey(sent.at(2)), QByteArray("k-again"));
        QCOMPARE(sentKey(sent.at(3)), QByteArray("k-second"));
    }

    // A key handed before the write leaves is kept like a sent one's (for
    // the user, across a restart), and the same intent goes under it; once
    // the result was read elsewhere (settled) the same intent is another
    // request with a new key. A key the page brings from its own record
    // (kept by an earlier version, or after the store was lost) is adopted.
    void handedKeys()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/statements/acc-1/confirm";
        service.on("POST", path, FakeResponse::json({{"success", true}, {"statement", QJsonObject{}}}));
        MemorySecureStore store;
        const Row row = rowOf(Kind::Recorded);
        QString handed;
        {
            HttpClient http;
            http.setStorage(&store, nullptr);
            http.init(service.baseUrl());
            signIn(http, QStringLiteral("alice"));
            handed = runTask(WriteDoor::keyFor(http, recordedRequest(path, row.body(0))));
            QCOMPARE(runTask(WriteDoor::keyFor(http, recordedRequest(path, row.body(0)))), handed);
            QVERIFY(runTask(WriteDoor::keyFor(http, recordedRequest(path, row.body(1)))) != handed);
            runTask(http.logout());
        }
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        signIn(http, QStringLiteral("bob"));
        QVERIFY(runTask(WriteDoor::keyFor(http, recordedRequest(path, row.body(0)))) != handed);
        runTask(http.logout());
        signIn(http, QStringLiteral("alice"));
        QCOMPARE(runTask(WriteDoor::keyFor(http, recordedRequest(path, row.body(0)))), handed);
        WriteDoor::settle(http, recordedRequest(path, row.body(0)));
        const QString next = runTask(WriteDoor::keyFor(http, recordedRequest(path, row.body(0))));
        QVERIFY(next != handed);
        // A page's own record names another key: the door adopts it.
        WriteDoor::settle(http, recordedRequest(path, row.body(0)));
        OrderedJson named = row.body(0);
        named.set(QStringLiteral("idempotency_key"), QStringLiteral("statement-") + QString(32, QLatin1Char('7')));
        WriteRequest request;
        request.path = QString::fromUtf8(path);
        request.body = named;
        QVERIFY(runTask(WriteDoor::send(http, std::move(request))).isApplied());
        QCOMPARE(sentKey(service.requests().last()), QByteArray("statement-") + QByteArray(32, '7'));
        runTask(http.logout());
    }

    // The forms routes name for their keys: the door draws each once, in the
    // route's form, whether the body leaves its key to it or a page asks the
    // key first to record it; a lost answer, a sign-out and sign-in and a
    // restart keep it for the same intent; another intent gets another key
    // of the same form, and a settled intent ends it.
    void routeForms_data()
    {
        QTest::addColumn<KeyForm>("form");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("askedFirst");
        QTest::newRow("fx movement") << KeyForm::stampedDecimal(QStringLiteral("fx-"), quint32(1) << 30)
                                     << "fx-[0-9]{16,}-[0-9]{1,10}" << true;
        QTest::newRow("founder request") << KeyForm::hex(QStringLiteral("founder-client-"))
                                         << "founder-client-[0-9a-f]{32}" << false;
        QTest::newRow("voucher batch issue") << KeyForm::hex(QString()) << "[0-9a-f]{32}" << true;
        QTest::newRow("withdrawal confirmation") << KeyForm::hex(QStringLiteral("withdrawal-"))
                                                 << "withdrawal-[0-9a-f]{32}" << true;
        QTest::newRow("cash sending") << KeyForm::hex(QStringLiteral("cash-")) << "cash-[0-9a-f]{32}" << true;
        QTest::newRow("billing request") << KeyForm::stampedHex(QStringLiteral("billing-"), 10)
                                         << "billing-[0-9]{16,}-[0-9a-f]{20}" << false;
    }
    void routeForms()
    {
        QFETCH(KeyForm, form);
        QFETCH(QString, shape);
        QFETCH(bool, askedFirst);
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(shape));
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/keyed/route";
        service.enqueue("POST", path, FakeResponse::dropped());
        service.enqueue("POST", path, FakeResponse::dropped());
        service.on("POST", path, FakeResponse::json({{"success", true}, {"status", "completed"}}));
        const auto request = [&form, &path](const QString &reference) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("reference"), reference);
            body.set(QStringLiteral("idempotency_key"), OrderedJson());
            WriteRequest write;
            write.path = QString::fromUtf8(path);
            write.body = std::move(body);
            write.keyForm = form;
            return write;
        };
        // As the page sends it: the key it recorded in the body, or the
        // member left to the door.
        const auto sendOnce = [&request, askedFirst](HttpClient &http, const QString &reference) {
            WriteRequest write = request(reference);
            if (askedFirst) {
                const QString handed = runTask(WriteDoor::keyFor(http, request(reference)));
                write.body->set(QStringLiteral("idempotency_key"), handed);
            }
            return runTask(WriteDoor::send(http, std::move(write)));
        };
        const auto keys = [&service, &path]() {
            QList<QString> sent;
            for (const RecordedRequest &recorded : service.requestsTo("POST", path))
                sent.append(recorded.json().value(QStringLiteral("idempotency_key")).toString());
            return sent;
        };
        MemorySecureStore store;
        {
            HttpClient http;
            http.setStorage(&store, nullptr);
            http.init(service.baseUrl());
            signIn(http, QStringLiteral("alice"));
            QVERIFY(sendOnce(http, QStringLiteral("r-1")).isNotConfirmed());
            QVERIFY2(pattern.match(keys().at(0)).hasMatch(), qPrintable(keys().at(0)));
            runTask(http.logout());
            signIn(http, QStringLiteral("alice"));
            QVERIFY(sendOnce(http, QStringLiteral("r-1")).isNotConfirmed());
            QCOMPARE(keys().at(1), keys().at(0));
            runTask(http.logout());
        }
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        signIn(http, QStringLiteral("alice"));
        QVERIFY(sendOnce(http, QStringLiteral("r-1")).isApplied());
        QCOMPARE(keys().size(), 3);
        QCOMPARE(keys().at(2), keys().at(0));
        QVERIFY(sendOnce(http, QStringLiteral("r-2")).isApplied());
        QVERIFY2(pattern.match(keys().at(3)).hasMatch(), qPrintable(keys().at(3)));
        QVERIFY(keys().at(3) != keys().at(0));
        QVERIFY(sendOnce(http, QStringLiteral("r-1")).isApplied());
        QVERIFY(pattern.match(keys().at(4)).hasMatch());
        QVERIFY(keys().at(4) != keys().at(0));
        runTask(http.logout());
    }

    // The entries an earlier version kept (one per item, a write without an
    // item by its route) are read: their keys serve the same intents.
    void readsEarlierEntries()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/organizations/org-1/withdraw";
        service.on("POST", path, FakeResponse::json({{"success", true}, {"transaction_id", "tx-1"}}));
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("amount"), QStringLiteral("5.00"));
        body.set(QStringLiteral("currency"), QStringLiteral("USD"));
        const QString intent = UnsettledItems::intentOf("POST", QString::fromUtf8(path), body);
        const QString digest = QString::fromLatin1(
            QCryptographicHash::hash(intent.toUtf8(), QCryptographicHash::Sha256).toHex());
        MemorySecureStore store;
        runTask(store.write(UnsettledItems::storageKey(QStringLiteral("alice")),
                            QStringLiteral(R"({"items":{"write:POST /v1/organizations/org-1/withdraw":)"
                                           R"({"intent":"%1","key":"k-old","held":false},)"
                                           R"("invoice:inv-1":{"intent":"abc","key":"k-inv","held":true}}})")
                                .arg(digest)));
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        signIn(http, QStringLiteral("alice"));
        QVERIFY(UnsettledItems::of(http).holds(QStringLiteral("invoice:inv-1")));
        WriteRequest request;
        request.path = QString::fromUtf8(path);
        request.body = body;
        QVERIFY(runTask(WriteDoor::send(http, std::move(request))).isApplied());
        QCOMPARE(sentKey(service.requests().last()), QByteArray("k-old"));
    }

    // A page that reads its list again while the store has not yet given
    // the user's kept items (a slow or locked keyring after a sign-in):
    // what it read is read, and an item held since the last session does
    // not come back held once the store answers; what it did not read stays
    // held.
    void aReadingBeforeTheKeptItemsCountsForThem()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        MemorySecureStore inner;
        {
            HttpClient http;
            http.setStorage(&inner, nullptr);
            http.init(service.baseUrl());
            signIn(http, QStringLiteral("alice"));
        }
        runTask(inner.write(UnsettledItems::storageKey(QStringLiteral("alice")),
                            QStringLiteral(R"({"held":{"reversal:op-1":"d1","reversal:op-2":"d2",)"
                                           R"("invoice:inv-1":"d3","invoice:inv-2":"d4"}})")));
        FaultySecureStore store(&inner);
        store.setAsynchronous(true);
        HttpClient http;
        http.setStorage(&store, nullptr);
        http.init(service.baseUrl());
        QCOMPARE(runTask(http.getUserId()), std::optional<QString>(QStringLiteral("alice")));
        store.injectAt(store.callCount(), FaultySecureStore::Fault::Stop);
        UnsettledItems &items = UnsettledItems::of(http);
        try {
            runTask(UnsettledItems::loaded(http));
            QFAIL("the kept items were read from a store that does not answer");
        } catch (const WalletException &failure) {
            QCOMPARE(failure.message(), UnsettledItems::unreadableText());
        }
        // Meanwhile the page read the reversals again, and one invoice.
        items.readAll(u"reversal:");
        items.read(QStringLiteral("invoice:inv-1"));
        store.clearFaults();
        runTask(UnsettledItems::loaded(http));
        QVERIFY(!items.holds(QStringLiteral("reversal:op-1")));
        QVERIFY(!items.holds(QStringLiteral("reversal:op-2")));
        QVERIFY(!items.holds(QStringLiteral("invoice:inv-1")));
        QVERIFY(items.holds(QStringLiteral("invoice:inv-2")));
        // So it stays after a restart.
        HttpClient again;
        again.setStorage(&inner, nullptr);
        again.init(service.baseUrl());
        QCOMPARE(runTask(again.getUserId()), std::optional<QString>(QStringLiteral("alice")));
        runTask(UnsettledItems::loaded(again));
        QVERIFY(!UnsettledItems::of(again).holds(QStringLiteral("reversal:op-1")));
        QVERIFY(UnsettledItems::of(again).holds(QStringLiteral("invoice:inv-2")));
    }

    // The transport, outside the client, and the app's public reader over
    // it read public documents only: a write or a request carrying the
    // session's bearer is refused before anything leaves.
    void transportReadsPublicDocumentsOnly_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("sent");
        QTest::newRow("public read") << QByteArray("GET") << QByteArray() << true;
        QTest::newRow("a write") << QByteArray("PUT") << QByteArray() << false;
        QTest::newRow("a post") << QByteArray("POST") << QByteArray() << false;
        QTest::newRow("the bearer") << QByteArray("GET") << QByteArray("Authorization") << false;
        QTest::newRow("a key") << QByteArray("GET") << QByteArray("Idempotency-Key") << false;
    }
    void transportReadsPublicDocumentsOnly()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, header);
        QFETCH(bool, sent);
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        HttpRequest request;
        request.baseUrl = service.baseUrl();
        request.method = method;
        request.path = QStringLiteral("/v1/admin/kyc/status");
        if (!header.isEmpty())
            setHeader(request.headers, header, QByteArrayLiteral("secret"));
        // The transport, and the app's public reader over it.
        HttpTransport transport;
        PublicReader reader;
        const auto refused = [](QCoro::Task<HttpResponse> sending) {
            try {
                runTask(std::move(sending));
            } catch (const TransportFailure &) {
                return true;
            }
            return false;
        };
        QCOMPARE(refused(transport.sendOnce(request)), !sent);
        QCOMPARE(refused(reader.sendOnce(request)), !sent);
        QCOMPARE(service.requests().size(), sent ? 2 : 0);
    }

    // The read door reads only what the operation table names a read step
    // by its path as the service receives it: dot segments, a read word
    // elsewhere in the path or in the body make no read.
    void readerRefusesWritesDressedAsReads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("dot segments") << QStringLiteral("/v1/wallet/quote/../transfer") << QByteArray(R"({"amount":"5"})");
        QTest::newRow("encoded dots") << QStringLiteral("/v1/wallet/quote/%2e%2E/transfer") << QByteArray(R"({"amount":"5"})");
        QTest::newRow("a dot segment before a read word") << QStringLiteral("/v1/wallet/transfer/./quote") << QByteArray("{}");
        QTest::newRow("read word inside the path") << QStringLiteral("/v1/quote/q-1/accept") << QByteArray("{}");
        QTest::newRow("read word in the body") << QStringLiteral("/v1/admin/kyc/status")
                                               << QByteArray(R"({"action":"preview","user_id":"u-1"})");
    }
    void readerRefusesWritesDressedAsReads()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        HttpClient http;
        http.init(service.baseUrl());
        try {
            runTask(WalletReader::post(http, path, OrderedJson::parse(body)));
            QFAIL("a write went out as a read");
        } catch (const WalletException &error) {
            QCOMPARE(error.errorCode().value_or(QString()), QStringLiteral("write_not_a_read"));
        }
        QCOMPARE(service.requests().size(), 0);
        // A read step named plainly still reads.
        runTask(WalletReader::post(http, QStringLiteral("/v1/wallet/quote"), OrderedJson::parse(body)));
        QCOMPARE(service.requests().size(), 1);
    }
};

QTEST_MAIN(TestWriteKeys)
#include "tst_write_keys.moc"
