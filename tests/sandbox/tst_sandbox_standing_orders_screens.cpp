// Standing orders against the real sandbox program: Amani reads her weekly
// transfer to Bintou and its two past due dates, programs a new monthly
// transfer to Bintou with her PIN, then suspends the weekly one.

#include "sandbox/sandbox_screens.h"

#include "foundation/moneystep/money_step.h"
#include "personal/trust/standing_orders_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const QString weeklyOrder = QStringLiteral("7a5e3c10-0007-4b00-8000-000000000007");

} // namespace

class TestSandboxStandingOrdersScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("standing-orders")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void aMandateProgrammedAndAnotherSuspended()
    {
        auto *page = screens_.open<StandingOrdersScreenState>(QStringLiteral("/standing-orders"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // The seeded weekly order is due in four days (Kinshasa days); it
        // was sent ten days ago and found no balance three days ago.
        const QDate today = page->kinshasaToday();
        const auto day = [](QDate date) { return date.toString(QStringLiteral("dd/MM/yyyy")); };
        QVERIFY2(screens_.waitForText(QStringLiteral("Chaque semaine · ") + day(today.addDays(4))), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return !page->loading() && page->canAuthorizeNew(); }, zorvane::testing::waitBudget(15000)));
        page->choose(weeklyOrder, QStringLiteral("history"));
        QVERIFY(QTest::qWaitFor([&] { return page->historyOpen(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(page->historyText(), QStringLiteral("%1 · Solde insuffisant\n%2 · Virement effectué\nRéf. UNI-%3-0A1B2C")
                                          .arg(day(today.addDays(-3)), day(today.addDays(-10)),
                                               today.addDays(-10).toString(QStringLiteral("yyyyMMdd"))));
        screens_.screenshot(QStringLiteral("history"));
        page->closeHistory();

        QVERIFY(screens_.click(QStringLiteral("Programmer un virement")));
        QVERIFY(QTest::qWaitFor([&] { return page->formOpen(); }, zorvane::testing::waitBudget(15000)));
        page->openPicker(QStringLiteral("first"));
        page->pickDate(page->kinshasaToday().addDays(2));
        page->review(bintou.accountNumber, QStringLiteral("12,50"));
        QVERIFY2(QTest::qWaitFor([&] { return page->formQuoted(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->formError()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Total maximum · 12,62 USD")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("review"));
        QVERIFY(screens_.click(QStringLiteral("Autoriser")));
        // The shared review restates the mandate before the PIN.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Montant par échéance : 12,50 USD"), QStringLiteral("Frais maximum"),
             QStringLiteral("Total débité au maximum par échéance : 12,62 USD"), QStringLiteral("Bénéficiaire"),
             QStringLiteral("Compte débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->formOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->outcome()->text()));
        // Told once on the page, with the mandate's receipt.
        QVERIFY2(screens_.waitForText(QStringLiteral("Mandat enregistré. Consultez les échéances dans Virements programmés.")),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Pending);
        QCOMPARE(page->outcome()->title(), QStringLiteral("Mandat enregistré"));
        QVERIFY2(!screens_.showsText(MoneyStepOutcome::appliedTitle), qPrintable(screens_.screenText()));
        QVERIFY(page->outcome()->hasReceipt());
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.showsText(QStringLiteral("12,50")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("mandate-receipt"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(QTest::qWaitFor([&] { return page->cards().size() == 2 && !page->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("12,50 USD · Actif")), qPrintable(screens_.screenText()));

        page->choose(weeklyOrder, QStringLiteral("pause"));
        QVERIFY(QTest::qWaitFor([&] { return page->stopOpen(); }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("suspend-confirm"));
        page->answerStop(true);
        QVERIFY2(screens_.waitForText(QStringLiteral("10,00 USD · Suspendu")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("suspended"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxStandingOrdersScreens)
#include "tst_sandbox_standing_orders_screens.moc"
