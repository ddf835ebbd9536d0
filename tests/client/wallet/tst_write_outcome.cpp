// The keys of writes whose answer did not settle them, over real HTTP
// against the fake wallet service: a write left open goes again only under
// its first key, whatever comes between (a refusal of the client's own
// guards, an answer without its proof), and the four-eyes decision is
// keyed like every write that may pay.

#include "client/core/http_client.h"
#include "client/outcomes/write_outcome.h"
#include "client/wallet/wallet_service_base.h"
#include "money_fault_rows.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QCoroTask>
#include <QTest>

namespace {

class WriteFacade : public WalletServiceBase
{
public:
    using WalletServiceBase::WalletServiceBase;
    using WalletServiceBase::postObject;
};

OrderedJson writeBody(const char *json)
{
    return OrderedJson::parse(QByteArray(json)).value_or(OrderedJson());
}

} // namespace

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
        service.enqueue("POST", path.toUtf8(), FakeResponse::dropped());
        service.on("POST", path.toUtf8(), FakeResponse::json({{"success", true}, {"transaction_id", "tx1"}}));
        HttpClient http;
        http.init(service.baseUrl());
        WriteFacade facade(http);

        const WriteOutcome lost = runTask(WriteOutcome::of(facade.postObject(path, writeBody(body))));
        QCOMPARE(lost.kind(), WriteOutcome::Kind::NotConfirmed);
        QCOMPARE(lost.text(), operationUncertainText());
        QCOMPARE(service.requests().size(), 1);
        const QByteArray key = sentKey(service.requests().first());
        QVERIFY(!key.isEmpty());

        bool offline = true;
        const quint64 reader = http.setOfflineReader([&offline] { return offline; });
        const WriteOutcome blocked = runTask(WriteOutcome::of(facade.postObject(path, writeBody(body))));
        QCOMPARE(blocked.kind(), WriteOutcome::Kind::Refused);
        QVERIFY(!blocked.settled());
        QCOMPARE(blocked.text(), QStringLiteral("Connexion indisponible. Cette opération n’a pas été envoyée. "
                                                "Réessayez lorsque la connexion revient."));
        QCOMPARE(service.requests().size(), 1);
        offline = false;
        http.clearOfflineReader(reader);

        const WriteOutcome done = runTask(WriteOutcome::of(facade.postObject(path, writeBody(body))));
        QCOMPARE(done.kind(), WriteOutcome::Kind::Applied);
        QCOMPARE(service.requests().size(), 2);
        QCOMPARE(sentKey(service.requests().at(1)), key);
    }

    // An approval answered "applied" without its transaction is left open,
    // under the same key; the answer with it applies and ends the key.
    void approvalWithoutItsTransaction()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        const QByteArray path = "/v1/root/escrow-disputes/e1/decision";
        const QJsonObject unproven{{"success", true}, {"review", QJsonObject{{"status", "applied"}}}};
        const QJsonObject proven{{"success", true},
                                 {"review", QJsonObject{{"status", "applied"}, {"transaction_id", "tx9"}}}};
        service.enqueue("POST", path, FakeResponse::json(unproven));
        service.enqueue("POST", path, FakeResponse::json(proven));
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
        runTask(WriteOutcome::of(facade.postObject(QString::fromUtf8(path), decision)));
        QVERIFY(sentKey(service.requests().at(2)) != sentKey(service.requests().at(1)));

        // A rejection needs no transaction.
        const OrderedJson rejection = writeBody(R"({"review_id":"r1","action":"reject"})");
        service.enqueue("POST", path, FakeResponse::json(unproven));
        QCOMPARE(runTask(WriteOutcome::of(facade.postObject(QString::fromUtf8(path), rejection))).kind(),
                 WriteOutcome::Kind::Applied);
    }

    // The reading of answers in hand, as the screens' own sends get it.
    void readsAnswers_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("proof");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        using K = WriteOutcome::Kind;
        QTest::newRow("done") << QByteArray(R"({"success":true,"message":"Opération annulée."})") << 200 << QStringList()
                              << int(K::Applied) << QStringLiteral("Opération annulée.");
        QTest::newRow("no content") << QByteArray() << 204 << QStringList() << int(K::Applied)
                                    << WriteOutcome::appliedText();
        QTest::newRow("held") << QByteArray(R"({"success":true,"requires_second_approval":true,"approval_id":"a1",)"
                                            R"("message":"Un autre root doit la valider."})")
                              << 200 << QStringList{QStringLiteral("reversal_operation_id")} << int(K::Held)
                              << QStringLiteral("Un autre root doit la valider.");
        QTest::newRow("held by its word") << QByteArray(R"({"data":{"status":"pending_approval"}})") << 200 << QStringList()
                                          << int(K::Held) << WriteOutcome::heldText();
        QTest::newRow("success false") << QByteArray(R"({"success":false,"error":"Échéance déjà créée.","error_code":"dup"})")
                                       << 200 << QStringList() << int(K::Refused) << QStringLiteral("Échéance déjà créée.");
        QTest::newRow("success false, no text") << QByteArray(R"({"success":false})") << 200 << QStringList()
                                                << int(K::Refused) << WriteOutcome::refusedText();
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << 200 << QStringList() << int(K::NotConfirmed)
                                       << operationUncertainText();
        QTest::newRow("without its proof") << QByteArray(R"({"success":true,"status":"applied"})") << 200
                                           << QStringList{QStringLiteral("transaction_id")} << int(K::NotConfirmed)
                                           << operationUncertainText();
        QTest::newRow("its word is open") << QByteArray(R"({"success":true,"status":"outcome_unknown"})") << 200
                                          << QStringList() << int(K::NotConfirmed) << operationUncertainText();
    }
    void readsAnswers()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(QStringList, proof);
        QFETCH(int, kind);
        QFETCH(QString, text);
        const OrderedJson data = answer.isEmpty() ? OrderedJson() : OrderedJson::parse(answer).value_or(OrderedJson());
        const WriteOutcome outcome = WriteOutcome::ofAnswer(data, status, proof);
        QCOMPARE(int(outcome.kind()), kind);
        QCOMPARE(outcome.text(), text);
    }
};

QTEST_MAIN(TestWriteOutcome)
#include "tst_write_outcome.moc"
