// The agency road through the real screens against the real sandbox
// program, as the agency demo user: the list with the seeded agency, a new
// agency registered, its dossier sent (approved at once), its activation
// paid with the PIN while the answer is lost once, settled by "Vérifier
// cette activation" with exactly one debit; then the administration page
// of the seeded agency.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "professional/structures/agency_admin_screen_state.h"
#include "professional/structures/agency_onboarding_screen_state.h"
#include "professional/structures/structure_activation_panel_state.h"

#include <QtTest>

using namespace sandbox_demo;

class TestSandboxStructuresScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("structures")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(agence, QStringLiteral("/agency")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    // The creation route opens the creation view when asked for it, and the
    // list without it.
    void theCreationRoute()
    {
        AgencyOnboardingScreenState *page =
            screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agency/create?view=create"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->currentView() == u"create"; }, 15000), qPrintable(page->currentView()));
        QVERIFY(screens_.waitForText(QStringLiteral("Creer une agence")));
        screens_.screenshot(QStringLiteral("create-route"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void registerSendTheDossierAndActivateOnce()
    {
        SandboxClient owner(screens_.sandbox().baseUrl());
        owner.signIn(agence);
        owner.bindMoneyContext();
        const qint64 before = balanceUnits(owner.exactBalance(QStringLiteral("USD")));

        AgencyOnboardingScreenState *page = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence Gombe Internationale")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("agencies"));

        // The page reads its agencies again once the account is bound: a
        // creation pressed while it reads is ignored, as a person's would be.
        QTRY_VERIFY_WITH_TIMEOUT(!page->busy(), 15000);
        page->showView(QStringLiteral("create"));
        page->setProperty("publicName", QStringLiteral("Agence Limete"));
        page->setProperty("city", QStringLiteral("Kinshasa"));
        page->createAgency();
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence creee. Completez les conditions pour l activation.")),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->currentView(), QStringLiteral("details"));
        page->dismissMessage();

        page->setProperty("legalName", QStringLiteral("Agence Limete SARL"));
        page->setProperty("city", QStringLiteral("Kinshasa"));
        page->completeAgency();
        QVERIFY2(screens_.waitForText(QStringLiteral("Dossier enregistré gratuitement. Root doit l’approuver avant votre paiement d’activation.")),
                 qPrintable(screens_.screenText()));
        page->dismissMessage();

        StructureActivationPanelState *panel = screens_.waitForShown<StructureActivationPanelState>();
        QVERIFY2(panel, qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return panel->approved() && panel->quoteButtonEnabled(); }, 15000),
                 qPrintable(panel->message() + u'\n' + screens_.screenText()));
        panel->calculate();
        QVERIFY2(QTest::qWaitFor([&] { return panel->quoteShown(); }, 15000), qPrintable(panel->message()));
        QVERIFY(screens_.waitForText(QStringLiteral("575,00 USD")));
        panel->setConsent(true);
        screens_.screenshot(QStringLiteral("quote"));

        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/agency/complete HTTP");
        panel->confirm();
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return panel->pending() && !panel->busy(); }, 30000), qPrintable(panel->message()));
        QCOMPARE(screens_.proxy().dropped(), 1);
        QCOMPARE(panel->message(), StructureActivationPanelState::unconfirmedText);
        QVERIFY(screens_.waitForText(QStringLiteral("Reprendre la même activation")));
        screens_.screenshot(QStringLiteral("unconfirmed"));

        panel->reconcile();
        QVERIFY2(screens_.waitForText(QStringLiteral("Activation déjà confirmée. Aucun second paiement effectué.")),
                 qPrintable(panel->message()));
        QVERIFY(!panel->pending());
        screens_.screenshot(QStringLiteral("settled"));
        QCOMPARE(before - balanceUnits(owner.exactBalance(QStringLiteral("USD"))), qint64(575 * 10000));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void theAdministrationPage()
    {
        AgencyOnboardingScreenState *page = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
        QVERIFY(page);
        page->showView(QStringLiteral("list"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence Gombe Internationale")), qPrintable(screens_.screenText()));
        page->openAgency(QStringLiteral("a9e10000-0001-4a00-8000-000000000001"));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/agency")); }, 15000),
                 qPrintable(screens_.location()));
        AgencyAdminScreenState *admin = screens_.open<AgencyAdminScreenState>(QStringLiteral("/agency/admin"));
        QVERIFY2(admin, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return admin->canManage() && !admin->syncing(); }, 15000),
                 qPrintable(admin->staffError() + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Guichet Bruxelles - BE")));
        QVERIFY(screens_.waitForText(QStringLiteral("2,50 %")));
        QVERIFY(screens_.waitForText(QStringLiteral("Agence internationale - active - Gestion active")));
        screens_.screenshot(QStringLiteral("admin"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxStructuresScreens)
#include "tst_sandbox_structures_screens.moc"
