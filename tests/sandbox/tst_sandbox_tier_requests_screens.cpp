// The downgrade and premium requests of a holder through the real account
// rules page against the real sandbox program: Bintou, on a diamond
// account for eight months, asks for a downgrade to Platinum confirmed with
// her PIN in the real PIN dialog, which shows as waiting for a decision;
// a Premium request then is refused while that one waits, with the reason.

#include "sandbox/sandbox_screens.h"

#include "personal/accountlevel/account_downgrade_requests_state.h"
#include "personal/accountlevel/account_rules_screen_state.h"
#include "personal/accountlevel/premium_account_offers_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace sandbox_demo;

class TestSandboxTierRequestsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("tier-requests")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void downgradeRequestWithThePin()
    {
        AccountRulesScreenState *page =
            screens_.open<AccountRulesScreenState>(QStringLiteral("/account-rules?section=migration"));
        QVERIFY2(page, qPrintable(screens_.location()));
        AccountDowngradeRequestsState *panel = screens_.waitForShown<AccountDowngradeRequestsState>();
        QVERIFY2(panel, qPrintable(screens_.screenText()));
        panel->setExpanded(true);
        QVERIFY2(QTest::qWaitFor([&] { return panel->offer().has_value() && !panel->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel->message().value_or(QString())));
        QVERIFY(screens_.waitForText(QStringLiteral("Frais sur application · 2,50 USD")));
        panel->selectCurrency(QStringLiteral("CDF"));
        QVERIFY(QTest::qWaitFor([&] { return panel->offer().has_value() && !panel->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Frais sur application · 7 125,00 CDF")));
        panel->selectTarget(QStringLiteral("platinum"));
        QVERIFY(screens_.waitForText(QStringLiteral("Plafond du niveau souhaité · 50 000,00 USD")));
        screens_.screenshot(QStringLiteral("downgrade-offer"));
        // Pressed as a person does: the button takes the keyboard first.
        QQuickItem *send = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("downgrade-send"));
        QVERIFY(send);
        send->forceActiveFocus(Qt::MouseFocusReason);
        QVERIFY(QMetaObject::invokeMethod(send, "clicked"));
        QVERIFY(screens_.waitForText(QStringLiteral("Autoriser la demande")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande vers Platinum transmise. Décision de l’administration en attente.")),
                 qPrintable(panel->message().value_or(QString()) + u'\n' + screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Frais · 7 125,00 CDF")));
        // The keyboard, and the page with it, stay at the panel that tells
        // what the PIN did, not at the page's top.
        QVERIFY(QTest::qWaitFor([&] {
            for (QQuickItem *up = screens_.window()->activeFocusItem(); up; up = up->parentItem())
                if (up->objectName() == u"account-downgrade-requests")
                    return true;
            return false;
        }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("downgrade-pending"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // One change of level at a time: with the downgrade pending, a Premium
    // request is refused and the page says why.
    void premiumRefusedWhileTheDowngradeWaits()
    {
        PremiumAccountOffersState *offers = screens_.waitForShown<PremiumAccountOffersState>();
        QVERIFY2(offers, qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return !offers->loading() && offers->offers().size() == 3; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Offres Premium")));
        offers->toggle(QStringLiteral("prestige"));
        QVERIFY(screens_.waitForText(QStringLiteral("Demander l’activation")));
        screens_.screenshot(QStringLiteral("premium-offers"));
        QVERIFY(screens_.click(QStringLiteral("Demander l’activation")));
        QVERIFY(screens_.waitForText(QStringLiteral("Le niveau changera après validation par un Root.")));
        QTest::qWait(400); // the dialog's opening
        screens_.screenshot(QStringLiteral("premium-reason"));
        QVERIFY(screens_.click(QStringLiteral("Envoyer la demande")));
        const QString why = QStringLiteral("Une demande de rétrogradation attend déjà la décision de l’administration pour ce "
                                           "compte. Attendez sa décision avant de demander une offre Premium.");
        QVERIFY2(QTest::qWaitFor([&] { return offers->message() == why; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(offers->message().value_or(QString()) + u'\n' + screens_.screenText()));
        QVERIFY(!offers->request().has_value());
        QVERIFY(screens_.waitForText(why));
        screens_.screenshot(QStringLiteral("premium-refused"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTierRequestsScreens)
#include "tst_sandbox_tier_requests_screens.moc"
