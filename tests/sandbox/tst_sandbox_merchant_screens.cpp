// The merchant's point of sale through the real pages against the real
// sandbox program: Boutique Kivu (boutique@, with a second factor) sees its
// requests and totals and makes a 12,50 USD request with its PIN; Amani
// pays it at the checkout; the boutique sees it paid and opens its customer
// receipt with its confirmed actions.

#include "sandbox/sandbox_screens.h"

#include "auth/auth_provider.h"
#include "merchant/merchant_collection_screen_state.h"
#include "payments/checkout_screen_state.h"
#include "receipts/confirmed_receipt.h"
#include "shell/holder_interfaces.h"
#include "shell/wallet_app.h"
#include "signin/login_screen_state.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

// Signs in through the sign-in screen, with the code the sandbox sent when
// the user has a second factor.
bool signInWithCode(SandboxScreens &screens, const Demo &who)
{
    if (!QTest::qWaitFor([&] { return screens.location() == u"/login"; }, 30000))
        return false;
    LoginScreenState *login = screens.waitForShown<LoginScreenState>();
    if (!login)
        return false;
    login->setEmail(who.email);
    login->signIn(password);
    if (!QTest::qWaitFor([&] { return login->twoFactorRequired() || screens.location() != u"/login"; }, 30000))
        return false;
    if (login->twoFactorRequired()) {
        const std::optional<QString> code = screens.sandbox().lastCode(who.email);
        if (!code)
            return false;
        login->setCode(*code);
        login->signIn(password);
    }
    return QTest::qWaitFor([&] { return screens.location() == u"/dashboard"; }, 30000);
}

bool signOut(SandboxScreens &screens)
{
    auto *auth = screens.app()->holderAs<AuthProvider>(HolderSlot::auth);
    if (!auth)
        return false;
    runTask(auth->logout());
    return QTest::qWaitFor([&] { return screens.location() == u"/login"; }, 30000);
}

} // namespace

class TestSandboxMerchantScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("merchant")};
    QString code_;

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void theBoutiqueMakesARequest()
    {
        QVERIFY2(signInWithCode(screens_, boutique), qPrintable(screens_.location()));
        auto *pos = screens_.open<MerchantCollectionScreenState>(QStringLiteral("/merchant/encaissement"));
        QVERIFY2(pos, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return pos->loaded() && !pos->loading(); }, 15000), qPrintable(pos->errorText()));
        QCOMPARE(pos->payments().size(), 2);
        QVERIFY(screens_.waitForText(QStringLiteral("Mini-POS paiement")));
        QVERIFY(screens_.showsText(QStringLiteral("Amani Mukendi")));
        QVERIFY(screens_.showsText(QStringLiteral("15 000,00 FC")));
        screens_.screenshot(QStringLiteral("point-of-sale"));

        pos->setAmount(QStringLiteral("12,50"));
        pos->setReference(QStringLiteral("CMD-2001"));
        pos->createRequest();
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return pos->hasRequest() && !pos->creating(); }, 15000), qPrintable(pos->errorText()));
        code_ = pos->requestCode();
        QVERIFY(code_.startsWith(u"MP"));
        QCOMPARE(pos->qrText(), QStringLiteral("ZORVANE:MERCHANT:") + code_);
        QCOMPARE(pos->paymentLink(), QStringLiteral("/zorvane/checkout/") + code_);
        QCOMPARE(pos->payments().size(), 3);
        QVERIFY(screens_.waitForText(QStringLiteral("QR marchand")));
        QVERIFY(screens_.showsText(QStringLiteral("12,50 USD")));
        screens_.screenshot(QStringLiteral("request-qr"));
    }

    void amaniPaysAtTheCheckout()
    {
        QVERIFY(!code_.isEmpty());
        QVERIFY(signOut(screens_));
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
        auto *checkout = screens_.open<CheckoutScreenState>(QStringLiteral("/checkout/") + code_);
        QVERIFY2(checkout, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return checkout->payable(); }, 15000), qPrintable(checkout->bannerMessage()));
        QVERIFY(screens_.waitForText(QStringLiteral("Boutique Kivu")));
        screens_.screenshot(QStringLiteral("checkout"));
        checkout->pay();
        QVERIFY(QTest::qWaitFor([&] { return checkout->confirming(); }, 10000));
        checkout->answerConfirmation(true);
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return checkout->completed(); }, 20000), qPrintable(checkout->bannerMessage()));
        screens_.screenshot(QStringLiteral("checkout-paid"));
    }

    void theBoutiqueSeesItPaidAndItsReceipt()
    {
        QVERIFY(signOut(screens_));
        QVERIFY2(signInWithCode(screens_, boutique), qPrintable(screens_.location()));
        auto *pos = screens_.open<MerchantCollectionScreenState>(QStringLiteral("/merchant/encaissement"));
        QVERIFY2(pos, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return pos->loaded() && !pos->loading(); }, 15000), qPrintable(pos->errorText()));
        int row = -1;
        for (int i = 0; i < pos->paymentRows().size(); ++i) {
            if (pos->paymentRows().at(i).value(u"payment_code").scalarText() == code_)
                row = i;
        }
        QVERIFY(row >= 0);
        QVERIFY(pos->payments().at(row).toMap().value(QStringLiteral("paid")).toBool());
        QCOMPARE(pos->countText(), QStringLiteral("3"));
        QCOMPARE(pos->grossText(), QStringLiteral("38,00 USD"));
        pos->showReceipt(row);
        QVERIFY(screens_.waitForText(QStringLiteral("Recu client")));
        QVERIFY(screens_.showsText(QStringLiteral("CMD-2001")));
        QVERIFY(pos->confirmedReceipt().canConvert<ConfirmedReceipt>());
        QVERIFY(pos->receiptCurrent());
        QVERIFY(screens_.showsText(QStringLiteral("Imprimer")));
        screens_.screenshot(QStringLiteral("receipt"));
        pos->closeReceipt();
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxMerchantScreens)
#include "tst_sandbox_merchant_screens.moc"
