// Paying by QR text against the real sandbox program, as the scan and
// transfer pages do it through the client library: Bintou's code (the one
// the README gives) is read by /v1/qr/scan, the holder's identity is taken
// by the app's own reader, the code's account number must be the confirmed
// one, and the 10 USD transfer to that account goes quote, intent under its
// key, receipt, with Bintou's balance up by exactly that amount.

#include "sandbox/sandbox_holders.h"
#include "sandbox/sandbox_process.h"

#include "client/core/identifiers.h"
#include "client/core/wallet_exception.h"
#include "client/wallet/financial_intent_operations.h"
#include "foundation/scanner/zorvane_qr_identity.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const QString bintouCode = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");

} // namespace

class TestSandboxQrPayment : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n')));
    }

    void payingBintouByHerCodeText()
    {
        SandboxClient receiver(sandbox_.baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("300.0000"));

        SandboxHolders sender(sandbox_.baseUrl());
        QVERIFY(sender.signIn(amani));

        // The text is a transfer code, confirmed by the service.
        const std::optional<ZorvaneQrPayload> payload = ZorvaneQrPayload::parse(bintouCode);
        QVERIFY(payload);
        QVERIFY(payload->isTransferTarget());
        const OrderedJson scanned = runTask(sender.client.wallet.scanQr(payload->raw()));
        QCOMPARE(scanned.value(u"success").toBool(false), true);
        QCOMPARE(scanned.value(u"qr_type").toString(), QStringLiteral("transfer_recipient"));
        const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromResponse(scanned);
        QVERIFY2(identity, qPrintable(scanned.toQJson().toVariant().toString()));
        QCOMPARE(identity->displayName(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(identity->accountNumber(), bintou.accountNumber);
        QVERIFY(ZorvanePublicReference::isVersioned(bintouCode));
        QCOMPARE(ZorvanePublicReference::recipientNumber(bintouCode), std::optional<QString>(identity->accountNumber()));

        // The transfer to the confirmed account.
        const OrderedJson quote = runTask(sender.client.wallet.quoteTransfer(QStringLiteral("10"), QStringLiteral("USD"),
                                                                             identity->accountNumber()));
        QCOMPARE(quote.value(u"recipient_name").toString(), identity->displayName());
        const FinancialIntent intent = sender.client.transferIntent(quote, amani.id);
        const OrderedJson answer = runTask(sender.client.wallet.submitFinancialIntent(intent, pin));
        QCOMPARE(answer.value(u"_client_intent_http_status").numberText(), QStringLiteral("200"));
        const OrderedJson raw = answer.value(u"_client_intent_raw_response");
        const auto outcome = FinancialIntentOperations::describeFinancialIntentOutcome(intent, raw, 200);
        QVERIFY(outcome);
        QCOMPARE(outcome->status, OperationOutcome::Status::Confirmed);
        const OrderedJson receipt =
            runTask(sender.client.wallet.getTransferReceipt(raw.value(u"operation_id").toString(), std::nullopt));
        QCOMPARE(receipt.value(u"receipt").value(u"recipient_name").toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(receipt.value(u"receipt").value(u"amount").toString(), QStringLiteral("10.0000"));
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("310.0000"));
    }

    // A code whose account number is not the holder's is no payment target:
    // the service knows no such holder.
    void aCodeWithAnotherAccountNumberIsNotConfirmed()
    {
        SandboxHolders sender(sandbox_.baseUrl());
        QVERIFY(sender.signIn(amani));
        const QString forged = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000017:3");
        bool refused = false;
        try {
            runTask(sender.client.wallet.scanQr(forged));
        } catch (const WalletException &error) {
            refused = error.statusCode() == 404;
        }
        QVERIFY(refused);
    }
};

QTEST_MAIN(TestSandboxQrPayment)
#include "tst_sandbox_qr_payment.moc"
