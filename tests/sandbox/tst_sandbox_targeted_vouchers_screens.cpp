// Targeted vouchers through the real page against the real sandbox
// program. Amani opens the vouchers from the gift cards, funds a batch of
// two kits for Ecole Amani at the boutique (reviewed before its PIN, told
// with its receipt) and reads its codes; the
// boutique checks Bintou's code (typed with
// spaces), takes the voucher in charge and hands the kit over.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "personal/giftcards/gift_cards_screen_state.h"
#include "personal/vouchers/targeted_vouchers_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

} // namespace

class TestSandboxTargetedVouchersScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("targeted-vouchers")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void amaniFundsABatch()
    {
        // Reached from the gift cards, where a person looks for vouchers.
        QVERIFY2(screens_.open<GiftCardsScreenState>(QStringLiteral("/gift-cards")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Bons ciblés")); }, zorvane::testing::waitBudget(15000)));
        auto *page = screens_.waitForShown<TargetedVouchersScreenState>();
        QVERIFY2(page, qPrintable(screens_.location()));
        QCOMPARE(screens_.location(), QStringLiteral("/targeted-vouchers"));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->organizationNames().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Kits scolaires")));
        page->setBatchTitle(QStringLiteral("Kits de lecture"));
        page->setCurrencyIndex(1);
        page->setUnitAmount(QStringLiteral("12,5"));
        page->setItems(QStringLiteral("2 | Livres\n1 | Crayon"));
        page->setBeneficiaries(QStringLiteral("L01 | Aline Mputu\nL02 | Boris Kanku"));
        screens_.screenshot(QStringLiteral("form"));
        QVERIFY(screens_.click(QStringLiteral("Voir le devis du lot")));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->hasQuote(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Réserve totale 25,00 USD")));
        // The quote's lines and its buttons stand inside the narrow window.
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("quote"));
        QVERIFY(screens_.click(QStringLiteral("Confirmer avec mon PIN")));
        // The shared review states the funding before the PIN: two
        // vouchers of 12,50 USD for the two beneficiaries, from the
        // school's account.
        QVERIFY(screens_.waitForText(QStringLiteral("2 bons de 12,50 USD chacun")));
        QVERIFY(screens_.showsText(QStringLiteral("Aline Mputu, Boris Kanku")));
        QVERIFY(screens_.showsText(QStringLiteral("Compte de l’organisation · Ecole Amani")));
        QTest::qWait(300);
        screens_.screenshot(QStringLiteral("review"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->hasBatch(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->errorText() + u'\n' + screens_.screenText()));
        QCOMPARE(page->voucherRows().size(), 2);
        QVERIFY(screens_.waitForText(QStringLiteral("Aline Mputu")));
        // Told once above the batch, with its receipt.
        QVERIFY(screens_.waitForText(QStringLiteral("Lot de bons financé.")));
        QVERIFY(screens_.showsText(QStringLiteral("Reçu")));
        screens_.screenshot(QStringLiteral("batch"));
    }

    void boutiqueHandsAKitOver()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(boutique), qPrintable(screens_.location()));
        auto *page = screens_.open<TargetedVouchersScreenState>(QStringLiteral("/merchant/targeted-vouchers"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && !page->claimRows().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        page->setCode(QStringLiteral("  KIT-4821-B1D0 "));
        QVERIFY(screens_.click(QStringLiteral("Vérifier le bon")));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->canClaim(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        page->setIdentityChecked(true);
        QVERIFY(screens_.click(QStringLiteral("Prendre en charge")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->canConfirm(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        page->setDeliveredChecked(true);
        QVERIFY(screens_.click(QStringLiteral("Confirmer la remise")));
        // The shared review states the hand-over before the PIN: the
        // voucher's value paid from the batch's reserve to the boutique.
        QVERIFY(screens_.waitForText(QStringLiteral("Réserve du lot « Kits scolaires »")));
        QVERIFY(screens_.showsText(QStringLiteral("Boutique Kivu")));
        QVERIFY(screens_.showsText(QStringLiteral("KIT-4821-B1D0")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->previewLines().contains(QStringLiteral("Bintou Kalala · Remis")); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->errorText() + u'\n' + page->previewLines().join(u'\n')));
        QVERIFY(screens_.waitForText(QStringLiteral("Référence ")));
        // Told once beside the voucher, with its receipt.
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu")));
        screens_.screenshot(QStringLiteral("delivered"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTargetedVouchersScreens)
#include "tst_sandbox_targeted_vouchers_screens.moc"
