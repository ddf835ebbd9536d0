// Platform billing against the real sandbox program: Amani reads her
// proposed contract and her open invoice, pays the invoice with its answer
// lost, finds "Demande à vérifier" again when she comes back to the page,
// and "Vérifier" tells her it was done without paying twice.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "professional/platformbilling/billing_screen_state.h"
#include "personal/bills/bills_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

} // namespace

class TestSandboxBillingScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("billing")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void anInvoicePaidOnceDespiteALostAnswer()
    {
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), amani);
        auto *page = screens_.open<BillingScreenState>(QStringLiteral("/billing"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Abonnement Premium Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Baisse de niveau programmée")));
        screens_.screenshot(QStringLiteral("contracts"));

        page->setTab(1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Création de commerce — Boutique Amani")), qPrintable(screens_.screenText()));
        screens_.proxy().dropAnswerOnce("/pay HTTP");
        QVERIFY(screens_.click(QStringLiteral("Régler")));
        // The shared review states what is paid, to whom and from where
        // before the PIN.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier le règlement de la facture")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Total débité")));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasPending() && !page->busy(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande à vérifier")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("pending"));

        // Back on the page later: the request is still there, read from the preferences.
        QVERIFY(screens_.open<BillsScreenState>(QStringLiteral("/bills")));
        auto *again = screens_.open<BillingScreenState>(QStringLiteral("/billing"));
        QVERIFY(again);
        QVERIFY2(QTest::qWaitFor([&] { return !again->loading() && again->hasPending(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Vérifier")));
        QVERIFY2(QTest::qWaitFor([&] { return !again->hasPending() && !again->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        again->setTab(1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Réglée")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("verified"));
        const QString after = demoUsdBalance(screens_.sandbox().baseUrl(), amani);
        QCOMPARE(before.toDouble() - after.toDouble(), 12.0);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBillingScreens)
#include "tst_sandbox_billing_screens.moc"
