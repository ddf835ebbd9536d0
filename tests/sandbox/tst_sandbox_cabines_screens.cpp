// The cash point owner's road through the real screens against the real
// sandbox program, as Amani: his seeded cash point waiting for its dossier
// in the list, a new cash point registered, its dossier sent (approved at
// once by the sandbox), and its activation paid once with the PIN, after
// which the list shows it active and its dashboard opens. The dossier reads
// as waiting and the activation as confirmed, never as a result to check.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"
#include "professional/cashpointnetwork/cabine_onboarding_screen_state.h"
#include "professional/structures/structure_activation_panel_state.h"

#include <QTest>

using namespace sandbox_demo;

class TestSandboxCabinesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cabines")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani, QStringLiteral("/dashboard")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void registerCompleteAndActivate()
    {
        CabineOnboardingScreenState *page = screens_.open<CabineOnboardingScreenState>(QStringLiteral("/cabines"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Cabine Kintambo")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("DÉPÔT ATTENDU")));
        screens_.screenshot(QStringLiteral("list"));

        page->showView(QStringLiteral("create"));
        page->setProperty("publicName", QStringLiteral("Cabine Limete"));
        page->setProperty("city", QStringLiteral("Kinshasa"));
        page->createCabine();
        QVERIFY2(screens_.waitForText(QStringLiteral("Cabine creee. Completez les conditions pour l activation.")),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->currentView(), QStringLiteral("details"));
        page->dismissMessage();
        QVERIFY2(QTest::qWaitFor([&] { return page->tasks().size() == 5; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QCOMPARE(page->selectedCabine()->value(u"agency_name").scalarText(), QStringLiteral("Cabine Limete"));

        page->setTask(QStringLiteral("form"));
        page->setProperty("legalName", QStringLiteral("Limete Cash SARL"));
        page->setProperty("city", QStringLiteral("Kinshasa"));
        page->setProperty("address", QStringLiteral("12, avenue Kasa-Vubu"));
        page->completeCabine();
        QVERIFY2(screens_.waitForText(QStringLiteral("Dossier enregistré gratuitement et approuvé par Root. Choisissez le compte qui finance l’activation.")),
                 qPrintable(screens_.screenText()));
        // The dossier moves no money and waits for the approval: a definite
        // reading, told once by the page's own dialog, never "to verify",
        // neither while it is open nor after (notices wait for it to close).
        QVERIFY2(!screens_.showsText(QStringLiteral("Résultat à vérifier")), qPrintable(screens_.screenText()));
        page->dismissMessage();
        QVERIFY2(screens_.waitForText(QStringLiteral("Validee")), qPrintable(screens_.screenText()));
        // Each step as the service's dossier holds it, said once: the form
        // filled, the tier chosen, the fee still to pay (beside the chip
        // that says so), Root's approval given (and no "in validation"
        // beside it), the capital to deposit.
        const auto steps = [&] {
            QStringList out;
            for (const QVariant &row : page->tasks()) {
                const QVariantMap m = row.toMap();
                out << m.value(QStringLiteral("title")).toString() + u'=' + m.value(QStringLiteral("status")).toString()
                        + (m.value(QStringLiteral("done")).toBool() ? QStringLiteral("/done") : QString());
            }
            return out;
        };
        QVERIFY2(QTest::qWaitFor([&] { return steps().first() == u"Formulaire complementaire=Valide/done"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(steps().join(u", ")));
        QCOMPARE(steps(), (QStringList{QStringLiteral("Formulaire complementaire=Valide/done"),
                                       QStringLiteral("Niveau de la cabine=Choisi/done"),
                                       QStringLiteral("Devis et activation=A payer"),
                                       QStringLiteral("Capital initial utilisable=A deposer"),
                                       QStringLiteral("Validation Root=Validee/done")}));
        QVERIFY2(screens_.showsText(QStringLiteral("Frais à payer")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("En validation Root")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("dossier-steps"));
        QTest::qWait(500);
        QVERIFY2(!screens_.showsText(QStringLiteral("Résultat à vérifier")), qPrintable(screens_.screenText()));

        page->setTask(QStringLiteral("fees"));
        StructureActivationPanelState *panel = screens_.waitForShown<StructureActivationPanelState>();
        QVERIFY2(panel, qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return panel->approved() && panel->quoteButtonEnabled(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel->message() + u'\n' + screens_.screenText()));
        panel->calculate();
        QVERIFY2(QTest::qWaitFor([&] { return panel->quoteShown(); }, zorvane::testing::waitBudget(15000)), qPrintable(panel->message()));
        panel->setConsent(true);
        screens_.screenshot(QStringLiteral("quote"));
        panel->confirm();
        const QString reviewed = screens_.continueReview({QStringLiteral("Total débité"),
                                                          QStringLiteral("Compte bénéficiaire : Cabine Limete")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->selectedCanOperate(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Cabine active: le tableau de bord est disponible.")));
        // The activation paid is told where it was confirmed, with its
        // receipt, though the cash point now operates.
        QVERIFY2(screens_.waitForText(QStringLiteral("Activation confirmée. Le capital restant est disponible pour les "
                                                     "opérations de la structure.")),
                 qPrintable(screens_.screenText()));
        QVERIFY2(screens_.showsText(QStringLiteral("Reçu")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Résultat à vérifier")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("active"));
        const QString created = page->selectedCabine()->value(u"agency_id").scalarText();

        page->showView(QStringLiteral("list"));
        QVERIFY2(screens_.waitForText(QStringLiteral("ACTIVE")), qPrintable(screens_.screenText()));

        // Its dashboard, as the owner opens it from the list.
        page->openDashboard(created);
        CabineDashboardScreenState *dashboard = screens_.waitForShown<CabineDashboardScreenState>();
        QVERIFY2(dashboard, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return dashboard->selectedCabineId() == created && !dashboard->loading()
                                              && dashboard->content() != CabineDashboardScreenState::Loading; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY2(dashboard->errorText().isEmpty(), qPrintable(dashboard->errorText()));
        QCOMPARE(dashboard->content(), int(CabineDashboardScreenState::Tabs));
        QCOMPARE(dashboard->displayName(), QStringLiteral("Cabine Limete"));
        screens_.screenshot(QStringLiteral("dashboard"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCabinesScreens)
#include "tst_sandbox_cabines_screens.moc"
