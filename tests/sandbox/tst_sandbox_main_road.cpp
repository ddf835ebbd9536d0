// The main road end to end against the real sandbox program, through the
// real client library: sign-in with a refresh token, the money context,
// balance, transfer quote, a transfer intent of 10 USD with its idempotency
// key, the receipt, the history, the receiver's balance, and a connection
// lost after the service carried the transfer out. The sign-in, home and
// transfer screens add their own steps here as they land.

#include "client/core/session_store.h"
#include "client/outcomes/operation_receipts.h"
#include "sandbox/dropping_proxy.h"
#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include <QJsonDocument>
#include <QThread>
#include <QTest>


namespace {

using namespace sandbox_demo;
using Client = SandboxClient;

qint64 unitsOf(const QString &exact)
{
    const OrderedJson text(exact);
    const std::optional<ReceiptAmount> amount = OperationReceipts::receiptAmount(&text);
    return amount ? qint64(amount->units()) : -1;
}

QString operationOf(const OrderedJson &answer)
{
    return answer.value(u"operation_id").toString();
}

} // namespace

class TestSandboxMainRoad : public QObject
{
    Q_OBJECT

private:
    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void sendTenDollarsAndFindTheReceipt()
    {
        Client receiver(sandbox_.baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("300.0000"));

        // Sign-in: the session keeps a valid refresh token.
        Client sender(sandbox_.baseUrl());
        const QJsonObject session = sender.signIn(amani);
        QCOMPARE(session.value(QLatin1String("user_id")).toString(), amani.id);
        QVERIFY(sessionStoreOf(sender.http).memoryRefreshToken().has_value());
        const QJsonObject profile = runTask(sender.auth.getProfile());
        QCOMPARE(profile.value(QLatin1String("profile")).toObject().value(QLatin1String("user_type")).toString(),
                 QStringLiteral("individual"));
        QVERIFY(runTask(sender.auth.hasTransactionPin()));

        // Home: the seeded balance.
        sender.bindMoneyContext();
        QVERIFY(!sender.accountId.isEmpty());
        const Balance balance = runTask(sender.wallet.getBalance());
        QCOMPARE(balance.usdBalance(), 1250.0);
        QCOMPARE(sender.exactBalance(QStringLiteral("USD")), QStringLiteral("1250.0000"));
        const DashboardSnapshot dashboard = runTask(sender.wallet.getDashboard());
        QVERIFY(dashboard.profile());
        QCOMPARE(dashboard.profile()->userId(), amani.id);

        // Transfer: quote, then the intent with its key and the PIN.
        const OrderedJson quote = runTask(sender.wallet.quoteTransfer(QStringLiteral("10"), QStringLiteral("USD"),
                                                                      bintou.accountNumber));
        QCOMPARE(quote.value(u"recipient_name").toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(quote.value(u"total_debited").toString(), QStringLiteral("10.0000"));
        const FinancialIntent intent = sender.transferIntent(quote, amani.id);
        QCOMPARE(FinancialIntentOperations::financialIntentRoute(intent), QStringLiteral("/v1/money/transfer/confirm"));
        const OrderedJson answer = runTask(sender.wallet.submitFinancialIntent(intent, pin));
        QCOMPARE(answer.value(u"_client_intent_http_status").numberText(), QStringLiteral("200"));
        const OrderedJson raw = answer.value(u"_client_intent_raw_response");
        const OrderedJson body = intent.body();
        QVERIFY(OperationReceipts::committedMoneyReceipt(QStringLiteral("/v1/money/transfer/confirm"), &body,
                                                         OperationReceipts::outcomeMaps(raw)));
        const auto outcome = FinancialIntentOperations::describeFinancialIntentOutcome(intent, raw, 200);
        QVERIFY(outcome);
        QCOMPARE(outcome->status, OperationOutcome::Status::Confirmed);
        const QString operation = operationOf(raw);

        // Receipt and history.
        const OrderedJson receipt = runTask(sender.wallet.getTransferReceipt(operation, std::nullopt));
        QCOMPARE(receipt.value(u"reference"), raw.value(u"reference"));
        QCOMPARE(receipt.value(u"receipt").value(u"amount").toString(), QStringLiteral("10.0000"));
        const TransactionPage history = runTask(sender.wallet.getTransactions(20, 0));
        int found = 0;
        for (const Transaction &t : history.transactions) {
            if (t.operationIdText() == operation) {
                ++found;
                QCOMPARE(t.entryType(), QStringLiteral("debit"));
                QCOMPARE(t.exactAmountText(), QStringLiteral("10.0000"));
                QCOMPARE(t.currency(), QStringLiteral("USD"));
            }
        }
        QCOMPARE(found, 1);
        QCOMPARE(sender.exactBalance(QStringLiteral("USD")), QStringLiteral("1240.0000"));

        // The receiver's balance rose by exactly that amount.
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("310.0000"));

        // The same key again answers the same transfer, never a second one.
        const OrderedJson again = runTask(sender.wallet.submitFinancialIntent(intent, pin));
        QCOMPARE(operationOf(again.value(u"_client_intent_raw_response")), operation);
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("310.0000"));
    }

    void aLostAnswerStillEndsInExactlyOneTransfer()
    {
        DroppingProxy proxy(sandbox_.port());
        QVERIFY(proxy.start());
        Client receiver(sandbox_.baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        const QString before = receiver.exactBalance(QStringLiteral("USD"));

        Client sender(proxy.baseUrl());
        sender.signIn(amani);
        sender.bindMoneyContext();
        const OrderedJson quote = runTask(sender.wallet.quoteTransfer(QStringLiteral("10"), QStringLiteral("USD"),
                                                                      bintou.accountNumber));
        const FinancialIntent intent = sender.transferIntent(quote, amani.id);

        proxy.dropAnswerOnce("POST /zorvane/api/v1/money/transfer/confirm");
        bool uncertain = false;
        try {
            runTask(sender.wallet.submitFinancialIntent(intent, pin));
        } catch (const FinancialIntentUncertainException &) {
            uncertain = true;
        }
        QVERIFY2(uncertain, "a lost answer must leave the outcome open");
        QCOMPARE(proxy.dropped(), 1);

        // Asked by its key, the service tells the transfer was done.
        const OrderedJson status = runTask(sender.wallet.financialIntentStatus(intent, QStringLiteral("individual")));
        QCOMPARE(status.value(u"status").toString(), QStringLiteral("completed"));
        QCOMPARE(status.value(u"definitive"), OrderedJson(true));
        const QString operation = operationOf(status.value(u"response"));
        QVERIFY(!operation.isEmpty());

        // Sent again with the same key: the same transfer, once.
        const OrderedJson resent = runTask(sender.wallet.submitFinancialIntent(intent, pin));
        QCOMPARE(operationOf(resent.value(u"_client_intent_raw_response")), operation);

        // The receiver got exactly 10 USD more, compared as exact amounts.
        QCOMPARE(unitsOf(receiver.exactBalance(QStringLiteral("USD"))) - unitsOf(before), qint64(10 * 10000));
        const TransactionPage history = runTask(receiver.wallet.getTransactions(50, 0));
        int credits = 0;
        for (const Transaction &t : history.transactions)
            credits += t.operationIdText() == operation && t.entryType() == u"credit" ? 1 : 0;
        QCOMPARE(credits, 1);
    }

    void secondFactorThenTrustedDevice()
    {
        Client merchant(sandbox_.baseUrl());
        const QJsonObject challenge = merchant.signIn(boutique);
        QCOMPARE(challenge.value(QLatin1String("tfa_required")), QJsonValue(true));
        QVERIFY(!runTask(merchant.http.isAuthenticated()));
        const std::optional<QString> code = sandbox_.lastCode(boutique.email);
        QVERIFY(code);

        const QJsonObject signedIn = merchant.signIn(boutique, *code);
        QCOMPARE(signedIn.value(QLatin1String("user_id")).toString(), boutique.id);
        QVERIFY(runTask(merchant.http.getMfaTrustToken()).has_value());

        // Signed out, the device stays trusted: no code the next time.
        runTask(merchant.http.signOut());
        QVERIFY(!runTask(merchant.http.isAuthenticated()));
        const QJsonObject again = merchant.signIn(boutique);
        QCOMPARE(again.value(QLatin1String("user_id")).toString(), boutique.id);
        QVERIFY(runTask(merchant.http.isAuthenticated()));
    }

    void expiredAccessRenewsAndAReusedRefreshEndsTheSession()
    {
        // Long enough for the renewed token to carry the replayed read even
        // on a loaded machine under the sanitizers (at one second, it had
        // expired again before the replay arrived).
        constexpr int accessSeconds = 3;
        SandboxProcess shortLived;
        QVERIFY(shortLived.start({QStringLiteral("--access-token-seconds"), QString::number(accessSeconds)}));
        Client client(shortLived.baseUrl());
        client.signIn(amani);
        const QString firstRefresh = *sessionStoreOf(client.http).memoryRefreshToken();
        QThread::msleep(accessSeconds * 1000 + 100);

        // The refused access token is renewed once and the read replayed.
        const Balance balance = runTask(client.wallet.getBalance());
        QCOMPARE(balance.usdBalance(), 1250.0);
        const std::optional<QString> rotated = sessionStoreOf(client.http).memoryRefreshToken();
        QVERIFY(rotated && *rotated != firstRefresh);

        // Someone shows the spent refresh token: the whole session ends,
        // and the client signs out when its next request is refused.
        const auto reuse = shortLived.request("POST", QStringLiteral("/auth/refresh"),
                                              QJsonDocument(QJsonObject{{QStringLiteral("refresh_token"), firstRefresh}})
                                                  .toJson(QJsonDocument::Compact));
        QCOMPARE(reuse.status, 401);
        QThread::msleep(accessSeconds * 1000 + 100);
        bool refused = false;
        try {
            runTask(client.wallet.getBalance());
        } catch (const WalletException &e) {
            refused = true;
            QCOMPARE(e.statusCode(), std::optional<int>(401));
            QCOMPARE(e.message(), QStringLiteral("Session expirée. Veuillez vous reconnecter."));
        }
        QVERIFY(refused);
        QVERIFY(!runTask(client.http.isAuthenticated()));
    }
};

QTEST_GUILESS_MAIN(TestSandboxMainRoad)
#include "tst_sandbox_main_road.moc"
