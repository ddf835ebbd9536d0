// The facade gathers every area: one object answers operations of each,
// over the one base it shares.

#include "client/core/http_client.h"
#include "client/wallet/wallet_service.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QTest>

// Builds one WalletService over a real HttpClient and a local fake service, then checks that the
// constructor flag, the shared client and a bank operation are all reachable through that single
// object.
class TestWalletService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneFacadeServesEveryArea()
    {
        FakeWalletService service;
        QVERIFY(service.start());
        service.setFallback([](const RecordedRequest &) { return FakeResponse::raw(200, R"({"ok":true})"); });
        HttpClient http;
        http.init(service.baseUrl());
        WalletService facade(http, true);
        QVERIFY(facade.compactDashboard());
        QCOMPARE(&facade.http(), &http);
        QVERIFY(runTask(facade.listBanksPublic()).value(u"ok").toBool());
        // One request in total: building the facade and reading its flag sent nothing.
        QCOMPARE(service.requests().size(), 1);
        QCOMPARE(service.requests().first().path, QByteArray("/v1/banks"));
    }
};

QTEST_GUILESS_MAIN(TestWalletService)
#include "tst_wallet_service.moc"
