// The premium and downgrade requests of a holder through the real account
// rules page against the real sandbox program: Bintou, on a diamond
// account for eight months, asks for Prestige with an empty reason, then
// for a downgrade to Platinum confirmed with her PIN in the real PIN
// dialog; both requests show as waiting for a decision.

#include "sandbox/sandbox_screens.h"

#include "personal/accountlevel/account_downgrade_requests_state.h"
#include "personal/accountlevel/account_rules_screen_state.h"
#include "personal/accountlevel/premium_account_offers_state.h"

#include <QtTest>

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

    void premiumRequestWithoutReason()
    {
        AccountRulesScreenState *page =
            screens_.open<AccountRulesScreenState>(QStringLiteral("/account-rules?section=migration"));
        QVERIFY2(page, qPrintable(screens_.location()));
        PremiumAccountOffersState *offers = screens_.waitForShown<PremiumAccountOffersState>();
        QVERIFY2(offers, qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return !offers->loading() && offers->offers().size() == 3; }, 15000),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Offres Premium")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Votre compte est déjà au niveau public le plus élevé.")),
                 qPrintable(screens_.screenText()));
        offers->toggle(QStringLiteral("prestige"));
        QVERIFY(screens_.waitForText(QStringLiteral("Demander l’activation")));
        screens_.screenshot(QStringLiteral("premium-offers"));
        QVERIFY(screens_.click(QStringLiteral("Demander l’activation")));
        QVERIFY(screens_.waitForText(QStringLiteral("Le niveau changera après validation par un Root.")));
        QTest::qWait(400); // the dialog's opening
        screens_.screenshot(QStringLiteral("premium-reason"));
        QVERIFY(screens_.click(QStringLiteral("Envoyer la demande")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Prestige · Demande transmise à l’équipe Zorvane")),
                 qPrintable(offers->message().value_or(QString()) + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("premium-pending"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void downgradeRequestWithThePin()
    {
        AccountDowngradeRequestsState *panel = screens_.waitForShown<AccountDowngradeRequestsState>();
        QVERIFY2(panel, qPrintable(screens_.screenText()));
        panel->setExpanded(true);
        QVERIFY2(QTest::qWaitFor([&] { return panel->offer().has_value() && !panel->loading(); }, 15000),
                 qPrintable(panel->message().value_or(QString())));
        QVERIFY(screens_.waitForText(QStringLiteral("Frais sur application · 2,50 USD")));
        panel->selectCurrency(QStringLiteral("CDF"));
        QVERIFY(QTest::qWaitFor([&] { return panel->offer().has_value() && !panel->loading(); }, 15000));
        QVERIFY(screens_.waitForText(QStringLiteral("Frais sur application · 7 125,00 CDF")));
        panel->selectTarget(QStringLiteral("platinum"));
        QVERIFY(screens_.waitForText(QStringLiteral("Plafond du niveau souhaité · 50 000,00 USD")));
        screens_.screenshot(QStringLiteral("downgrade-offer"));
        panel->send();
        QVERIFY(screens_.waitForText(QStringLiteral("Autoriser la demande")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande vers Platinum transmise. Décision de l’administration en attente.")),
                 qPrintable(panel->message().value_or(QString()) + u'\n' + screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Frais · 7 125,00 CDF")));
        screens_.screenshot(QStringLiteral("downgrade-pending"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTierRequestsScreens)
#include "tst_sandbox_tier_requests_screens.moc"
