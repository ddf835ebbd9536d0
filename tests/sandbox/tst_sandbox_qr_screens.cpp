// Paying by QR text through the real transfer page against the real
// sandbox program, on the shared screens fixture: the demo individual signs
// in through the sign-in screen, pastes Bintou's code (the README's) on the
// transfer page, which confirms the holder with the service and shows her
// name in the review; 10 USD go with the PIN in the real PIN dialog, and
// Bintou's balance rises by exactly that amount. Then he types Boutique
// Kivu's six-digit payment code as the recipient: the review names the
// shop, and 15 USD reach it. More than his balance, locally or along a
// national route, is refused once, at the amount's field.

#include "sandbox/sandbox_screens.h"

#include "client/outcomes/write_outcome.h"
#include "client/wallet/write_door.h"
#include "personal/transfers/qr_scan_screen_state.h"
#include "foundation/scanner/zorvane_qr_capture.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/payments/checkout_screen_state.h"
#include "personal/transfers/transfer_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const QString bintouCode = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");
// Boutique Kivu's demo payment code (the README's).
const QString boutiquePaymentCode = QStringLiteral("482615");

} // namespace

class TestSandboxQrScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("qr")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase()
    {
        screens_.stop();
    }

    // Her QR text typed in the transfer page's paste field is taken as the
    // keys leave the field (Tab, on the way to "Envoyer localement") as well
    // as on Return: the page then shows her as the recipient scanned.
    void aTypedQrTextIsTakenAsTheKeysLeaveTheField_data()
    {
        QTest::addColumn<int>("leavingKey");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }
    void aTypedQrTextIsTakenAsTheKeysLeaveTheField()
    {
        QFETCH(int, leavingKey);
        // Before any money step: no notice of an earlier outcome holds the
        // keys ("Reçu" keeps the focus it is given).
        screens_.router()->go(QStringLiteral("/dashboard"));
        TransferScreenState *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        QVERIFY2(transfer, qPrintable(screens_.location()));
        QCOMPARE(screens_.location(), QStringLiteral("/transfer"));
        QVERIFY(QTest::qWaitFor([&] { return !transfer->busy(); }, zorvane::testing::waitBudget(20000)));
        QTest::qWait(600);
        transfer->chooseMode(TransferScreenState::Local);
        // Through "Code", as a person drops the recipient scanned before.
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->chooseEntryMode(TransferScreenState::Qr);
        QQuickItem *field = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (field = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("transfer-paste-code")));
        }, zorvane::testing::waitBudget(10000)));
        field->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(field->hasActiveFocus());
        for (const QChar typed : bintouCode)
            QTest::keyClick(screens_.window(), typed.toLatin1());
        QVERIFY2(field->property("text").toString() == bintouCode,
                 qPrintable(field->property("text").toString() + u'\n' + (screens_.window()->activeFocusItem()
                     ? screens_.window()->activeFocusItem()->objectName() : QStringLiteral("no focus")) + u'\n' + screens_.screenText()));
        // Typed key by key, nothing is taken yet.
        QVERIFY(!transfer->hasLocalPayload());
        QTest::keyClick(screens_.window(), Qt::Key(leavingKey));
        QVERIFY2(QTest::qWaitFor([&] { return transfer->recipientText() == bintou.accountNumber; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(transfer->feedbackTitle() + u' ' + transfer->feedbackMessage() + u'\n' + screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Destinataire scanne"), 10000), qPrintable(screens_.screenText()));
        QVERIFY(transfer->qrError().isEmpty());
        screens_.screenshot(QStringLiteral("typed-qr-taken-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void payingBintouByHerCodeText()
    {
        SandboxClient receiver(screens_.sandbox().baseUrl());
        receiver.signIn(bintou);
        receiver.bindMoneyContext();
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("300.0000"));

        TransferScreenState *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        QVERIFY2(transfer, qPrintable(screens_.location()));
        transfer->usePastedRecipient(bintouCode);
        // The page confirmed the holder: the recipient is her account.
        QVERIFY2(QTest::qWaitFor([&] { return transfer->recipientText() == bintou.accountNumber; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(transfer->feedbackTitle() + u' ' + transfer->feedbackMessage()));
        transfer->setAmountText(QStringLiteral("10"));
        QVERIFY2(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(transfer->amountError() + u' ' + transfer->recipientError()));
        screens_.screenshot(QStringLiteral("filled"));
        transfer->submit();
        // The shared review names her as the service confirmed her, and her account.
        const QString reviewed = screens_.continueReview({QStringLiteral("Bénéficiaire : Bintou Kalala"),
                                                          QStringLiteral("Compte du bénéficiaire : ") + bintou.accountNumber});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed + u' ' + transfer->outcome()->text() + u' ' + transfer->feedbackMessage()));
        QVERIFY(screens_.typePin(pin));

        QVERIFY2(screens_.waitForText(QStringLiteral("Transfert confirmé. Référence :"), 30000),
                 qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("confirmed"));
        QCOMPARE(receiver.exactBalance(QStringLiteral("USD")), QStringLiteral("310.0000"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void payingTheShopByItsPaymentCode()
    {
        SandboxClient shop(screens_.sandbox().baseUrl());
        shop.signIn(boutique);
        const std::optional<QString> code = screens_.sandbox().lastCode(boutique.email);
        QVERIFY(code);
        shop.signIn(boutique, *code);
        shop.bindMoneyContext();
        const double before = shop.exactBalance(QStringLiteral("USD")).toDouble();

        // The page of the first transfer, once it has settled: the typed
        // code replaces Bintou's scanned QR.
        TransferScreenState *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        QVERIFY2(transfer, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !transfer->busy(); }, zorvane::testing::waitBudget(20000)));
        transfer->chooseEntryMode(TransferScreenState::Code);
        QVERIFY(!transfer->hasLocalPayload());
        transfer->setRecipientText(boutiquePaymentCode);
        transfer->setAmountText(QStringLiteral("15"));
        QVERIFY2(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(transfer->amountError() + u' ' + transfer->recipientError()));
        transfer->submit();
        const QString reviewed = screens_.continueReview({QStringLiteral("Bénéficiaire : Boutique Kivu")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed + u' ' + transfer->outcome()->text() + u' ' + transfer->feedbackMessage()));
        QVERIFY(screens_.typePin(pin));
        // The first transfer's notice may still show: the shop's balance
        // tells this one's outcome.
        QVERIFY2(QTest::qWaitFor([&] { return shop.exactBalance(QStringLiteral("USD")).toDouble() - before == 15.0; }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Transfert confirmé. Référence :"), 15000));
        screens_.screenshot(QStringLiteral("code-confirmed"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The shop's payment request, as "Encaisser" copies its QR text: pasted
    // on the transfer page it opens the checkout that pays it, and read by
    // the scanner (its "Contenu du QR") the service confirms the request and
    // its merchant, and the scanner leads to that checkout too.
    void payingAMerchantRequestFromItsQrText()
    {
        SandboxClient shop(screens_.sandbox().baseUrl());
        shop.signIn(boutique);
        const std::optional<QString> code = screens_.sandbox().lastCode(boutique.email);
        QVERIFY(code);
        shop.signIn(boutique, *code);
        shop.bindMoneyContext();
        const OrderedJson body = OrderedJson::object({{QStringLiteral("amount"), OrderedJson(QStringLiteral("12.5"))},
                                                      {QStringLiteral("currency"), OrderedJson(QStringLiteral("USD"))},
                                                      {QStringLiteral("pin"), OrderedJson(pin)}});
        const WriteOutcome created = runTask(WriteDoor::post(shop.http, QStringLiteral("/v1/merchant/payment-request"), body));
        QVERIFY2(created.isApplied(), qPrintable(created.text()));
        OrderedJson request = created.answer().value(u"data");
        if (!request.isObject())
            request = created.answer();
        const QString paymentCode = request.value(u"payment_code").toString();
        const QString qrText = request.value(u"qr_data").toString();
        QVERIFY2(qrText.startsWith(QStringLiteral("ZORVANE:MERCHANT:MP")), qPrintable(qrText));
        const QString checkout = QStringLiteral("/checkout/") + paymentCode;

        // Pasted on the transfer page.
        TransferScreenState *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        QVERIFY2(transfer, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !transfer->busy(); }, zorvane::testing::waitBudget(20000)));
        QVERIFY(transfer->usePastedRecipient(qrText));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == checkout; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location() + u'\n' + transfer->feedbackTitle() + u' ' + transfer->feedbackMessage()));
        CheckoutScreenState *pay = screens_.waitForShown<CheckoutScreenState>();
        QVERIFY(pay);
        QCOMPARE(pay->paymentCode(), paymentCode);
        QVERIFY2(screens_.waitForText(QStringLiteral("Boutique Kivu"), 15000), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("merchant-pasted"));

        // Read by the scanner: the checkout takes the scanner's place.
        QRScanScreenState *scanner = screens_.open<QRScanScreenState>(QStringLiteral("/qr/scan"));
        QVERIFY2(scanner, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !scanner->verifying(); }, zorvane::testing::waitBudget(5000)));
        scanner->detect(ZorvaneQrCapture::fromText(qrText));
        QVERIFY2(QTest::qWaitFor([&] { return scanner->confirmed() || !scanner->verifying(); }, zorvane::testing::waitBudget(15000))
                     && scanner->confirmed(),
                 qPrintable(screens_.screenText()));
        QCOMPARE(scanner->destination(), checkout);
        QCOMPARE(scanner->confirmedName(), QStringLiteral("Boutique Kivu"));
        screens_.screenshot(QStringLiteral("merchant-scanned"));
        QVERIFY2(screens_.click(QStringLiteral("Continuer")), qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == checkout; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));

        // Paid: its review states the fee, the total and the account
        // debited; the PIN card what is paid and to whom; it ends on "Reçu".
        pay = screens_.waitForShown<CheckoutScreenState>();
        QVERIFY(pay && QTest::qWaitFor([&] { return pay->payable(); }, zorvane::testing::waitBudget(15000)));
        pay->pay();
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte débité")) && screens_.showsText(QStringLiteral("Total débité")),
                 qPrintable(screens_.screenText()));
        QTest::qWait(300);
        screens_.screenshot(QStringLiteral("checkout-review"));
        const QString reviewed = screens_.continueReview({QStringLiteral("Frais"), QStringLiteral("Total débité"),
                                                          QStringLiteral("Compte débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(QTest::qWaitFor([&] { return screens_.showsText(QStringLiteral("Bénéficiaire Boutique Kivu")); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return pay->completed(); }, zorvane::testing::waitBudget(20000)), qPrintable(pay->bannerMessage()));
        QVERIFY(pay->hasReceipt());
        QVERIFY2(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Reçu")); }, zorvane::testing::waitBudget(10000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Référence Zorvane")), qPrintable(screens_.screenText()));
        QTest::qWait(400);
        screens_.screenshot(QStringLiteral("checkout-receipt"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // More than the balance, to Bintou or along the Goma route: refused
    // once, at the amount's field, before any quote or review.
    void aShortBalanceIsSaidAtTheAmount()
    {
        TransferScreenState *transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
        QVERIFY2(transfer, qPrintable(screens_.location()));
        // The wallet's balances read first: a holder confirmed while they
        // change is not kept, and the balance check needs them.
        auto *wallet = screens_.app()->holderAs<WalletProvider>(HolderSlot::wallet);
        QVERIFY(wallet);
        QVERIFY(QTest::qWaitFor([&] { return !transfer->busy() && wallet->hasDashboard(); }, zorvane::testing::waitBudget(20000)));
        QTest::qWait(600);
        transfer->chooseMode(TransferScreenState::Local);
        transfer->chooseEntryMode(TransferScreenState::Qr);
        transfer->usePastedRecipient(bintouCode);
        QVERIFY2(QTest::qWaitFor([&] { return transfer->recipientText() == bintou.accountNumber; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        transfer->setAmountText(QStringLiteral("5000"));
        const QString short_ = QStringLiteral("Solde insuffisant (USD).");
        // Pressed as a person does, the refusal is said once, at the amount,
        // and nothing is offered for confirmation.
        const auto pressAndSeeAtTheAmount = [&](const QString &shot) -> QString {
            SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("transfer-send"))
                ->forceActiveFocus(Qt::MouseFocusReason);
            if (!screens_.click(transfer->sendLabel()))
                return QStringLiteral("no send button");
            if (!QTest::qWaitFor([&] { return !transfer->busy() && screens_.showsText(short_); }, zorvane::testing::waitBudget(15000)))
                return QStringLiteral("not said: ") + screens_.screenText();
            QTest::qWait(600);
            screens_.screenshot(shot);
            if (transfer->confirming())
                return QStringLiteral("offered for confirmation");
            for (const QObject *review :
                 screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (review->property("opened").toBool())
                    return QStringLiteral("offered for review");
            return screens_.saidOnceAtField(QStringLiteral("transfer-amount"), short_);
        };
        QCOMPARE(pressAndSeeAtTheAmount(QStringLiteral("local-short-balance")), QString());

        transfer->chooseMode(TransferScreenState::National);
        QVERIFY(!screens_.showsText(short_));
        transfer->acceptScannedNationalRecipient(bintouQr());
        QVERIFY(QTest::qWaitFor([&] { return transfer->hasRoutes() && !transfer->loadingRoutes(); }, zorvane::testing::waitBudget(15000)));
        const int goma = int(transfer->routeLabels().indexOf(QStringLiteral("Kinshasa -> Goma")));
        QVERIFY2(goma >= 0, qPrintable(transfer->routeLabels().join(u", ")));
        transfer->setSelectedRouteIndex(goma);
        transfer->setAmountText(QStringLiteral("1400"));
        QVERIFY(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(pressAndSeeAtTheAmount(QStringLiteral("national-short-balance")), QString());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxQrScreens)
#include "tst_sandbox_qr_screens.moc"
