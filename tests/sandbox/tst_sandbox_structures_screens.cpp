// The agency road through the real screens against the real sandbox
// program, as the agency demo user: the list with the seeded agency, a new
// agency registered, its dossier sent (approved at once), its activation
// paid with the PIN while the answer is lost once, settled by "Vérifier
// cette activation" with exactly one debit; then the administration page
// of the seeded agency.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/structures/agency_admin_screen_state.h"
#include "professional/structures/agency_onboarding_screen_state.h"
#include "professional/structures/structure_activation_panel_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using namespace sandbox_demo;

// One SandboxScreens instance serves every slot, and Qt Test runs the slots in the order they are
// declared, so they share one signed-in session and one sandbox whose state carries over. The
// creation route only looks at a view; the registration slot then adds a second agency and spends
// from the account; the administration slot therefore picks the seeded agency by its id instead of
// relying on which one is selected.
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

private:
    // Types `text` into the shown field named `name`, as a person does.
    bool typeInto(const QString &name, const QString &text)
    {
        // The field is looked up in the live item tree at each call, since a change of view can
        // replace the items. A missing field returns false at once, without waiting, so callers
        // must first wait for the form to be there.
        QQuickItem *field = SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
        if (!field)
            return false;
        // Key events go to the window, which hands them to the item holding focus; without this
        // line the text would land in whichever field had it before.
        field->forceActiveFocus(Qt::MouseFocusReason);
        // What the field held is replaced, as a person selects it all first.
        QTest::keyClick(screens_.window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(screens_.window(), Qt::Key_Delete);
        // toLatin1() gives 0 for a character outside Latin-1, so only Latin-1 text can be typed
        // here. The values used in this file are plain ASCII.
        for (const QChar ch : text)
            QTest::keyClick(screens_.window(), ch.toLatin1());
        // Reading the text back catches keys the field refused or changed, which sending the
        // events alone would not show.
        return field->property("text").toString() == text;
    }

    // A missing field gives a placeholder naming it instead of a null dereference. QTRY_COMPARE
    // can then keep polling while a view is being built, and a final failure says which field was
    // absent.
    QString fieldText(const QString &name) const
    {
        QQuickItem *field = SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
        return field ? field->property("text").toString() : QStringLiteral("<no field %1>").arg(name);
    }

private Q_SLOTS:

    // The creation route opens the creation view when asked for it, and the
    // list without it.
    void theCreationRoute()
    {
        AgencyOnboardingScreenState *page =
            screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agency/create?view=create"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // The view is polled, so the test does not depend on the query being applied before open()
        // returns; on failure the message is the view actually shown.
        QVERIFY2(QTest::qWaitFor([&] { return page->currentView() == u"create"; }, zorvane::testing::waitBudget(15000)), qPrintable(page->currentView()));
        QVERIFY(screens_.waitForText(QStringLiteral("Creer une agence")));
        screens_.screenshot(QStringLiteral("create-route"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void registerSendTheDossierAndActivateOnce()
    {
        // A client apart from the screens reads the balance from the server, so the debit is
        // judged by the account and not by what a page says. The first reading must come before
        // anything in this slot can spend.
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
        // typeInto() does not wait, so the form has to exist before the first field is typed.
        QTRY_VERIFY(SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("agency-create")));
        // The form as a person fills it: the typed address is the new
        // agency's dossier, shown again in its finalization.
        const QList<std::pair<QString, QString>> typed{{QStringLiteral("agency-public-name"), QStringLiteral("Agence Limete")},
                                                       {QStringLiteral("agency-legal-name"), QStringLiteral("Agence Limete SARL")},
                                                       {QStringLiteral("agency-city"), QStringLiteral("Kinshasa")},
                                                       {QStringLiteral("agency-province"), QStringLiteral("Kinshasa")},
                                                       {QStringLiteral("agency-commune"), QStringLiteral("Limete")},
                                                       {QStringLiteral("agency-avenue"), QStringLiteral("Avenue Kasa-Vubu")},
                                                       {QStringLiteral("agency-address"), QStringLiteral("7, avenue Kasa-Vubu")}};
        for (const auto &[name, text] : typed)
            QVERIFY2(typeInto(name, text), qPrintable(name));
        QVERIFY(screens_.click(QStringLiteral("Creer une agence")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence creee. Completez les conditions pour l activation.")),
                 qPrintable(screens_.screenText()));
        // Nothing here asks for the details view: a successful creation has to lead there by
        // itself.
        QCOMPARE(page->currentView(), QStringLiteral("details"));
        page->dismissMessage();
        // mid(2) skips the public and legal names and leaves five pairs, from city to address. The
        // finalization form uses the same field names, so each typed value is looked for under the
        // name it was typed into.
        for (const auto &[name, text] : typed.mid(2))
            QTRY_COMPARE(fieldText(name), text);
        screens_.screenshot(QStringLiteral("finalize-after-create"));
        // The id is kept because the page is left below; it is what finds the same draft again on
        // the second visit.
        const QString draftId = page->selectedAgencyValue().value(QStringLiteral("agency_id")).toString();
        QVERIFY(!draftId.isEmpty());

        // The desk keeps working for the active agency, named, with the
        // switch to the others by their names.
        screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence de travail")), qPrintable(screens_.screenText()));
        AgencyDashboardScreenState *desk = screens_.waitForShown<AgencyDashboardScreenState>();
        QVERIFY(desk);
        // The name and the absent text below are checked only once the desk has settled on its
        // tabs; before that, a missing text would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(desk->statusActive() && desk->content() == AgencyDashboardScreenState::Tabs, 15000);
        // Registering an agency must not switch the working one: the seeded agency stays active
        // although a newer one exists.
        QCOMPARE(desk->agencyName(), QStringLiteral("Agence Gombe Internationale"));
        QVERIFY(!screens_.screenText().contains(QStringLiteral("Compte en attente de dépôt")));
        screens_.screenshot(QStringLiteral("desk-after-create"));

        // The route was left for the desk, so the page is fetched again and the pointer from the
        // first visit is not used any more.
        page = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
        QVERIFY(page);
        page->tapTile(draftId);
        // Selection, view and field content are awaited in turn, so the dossier is sent for the
        // draft and with its stored data loaded, not from a form still being filled.
        QTRY_COMPARE(page->selectedAgencyValue().value(QStringLiteral("agency_id")).toString(), draftId);
        QTRY_COMPARE(page->currentView(), QStringLiteral("details"));
        QTRY_COMPARE(fieldText(QStringLiteral("agency-city")), QStringLiteral("Kinshasa"));
        QTRY_VERIFY_WITH_TIMEOUT(!page->busy(), 15000);
        QVERIFY2(screens_.click(QStringLiteral("Envoyer le dossier")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Dossier enregistré gratuitement et approuvé par Root. Choisissez le compte qui finance l’activation.")),
                 qPrintable(screens_.screenText()));
        page->dismissMessage();

        StructureActivationPanelState *panel = screens_.waitForShown<StructureActivationPanelState>();
        QVERIFY2(panel, qPrintable(screens_.screenText()));
        // Approval alone is not enough: the quote button must be enabled too before the quote is
        // asked for.
        QVERIFY2(QTest::qWaitFor([&] { return panel->approved() && panel->quoteButtonEnabled(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel->message() + u'\n' + screens_.screenText()));
        // The steps keep the panel's order: the quote is calculated and shown, consent is given to
        // that amount, and only then is the activation confirmed.
        panel->calculate();
        QVERIFY2(QTest::qWaitFor([&] { return panel->quoteShown(); }, zorvane::testing::waitBudget(15000)), qPrintable(panel->message()));
        QVERIFY(screens_.waitForText(QStringLiteral("575,00 USD")));
        panel->setConsent(true);
        screens_.screenshot(QStringLiteral("quote"));

        // The loss is armed before confirm(), so the answer to this very activation is the one
        // dropped. The server still carries out the payment, as the single debit at the end shows,
        // while the app is left not knowing.
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/agency/complete HTTP");
        panel->confirm();
        // The shared review says what the source pays and to whom, then
        // the PIN.
        const QString reviewed = screens_.continueReview({QStringLiteral("Alimentation nécessaire : 575,00 USD"),
                                                          QStringLiteral("Total débité : 575,00 USD"),
                                                          QStringLiteral("Compte bénéficiaire : Agence Limete · niveau gold")});
        // continueReview() returns an empty string on success; anything else is printed as the
        // reason.
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        // Pending without busy is the state wanted here: the request is over, yet its outcome is
        // unknown.
        QVERIFY2(QTest::qWaitFor([&] { return panel->pending() && !panel->busy(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(panel->outcome()->text()));
        // Without this count the slot could pass without ever having lost an answer.
        QCOMPARE(screens_.proxy().dropped(), 1);
        QCOMPARE(panel->outcome()->text(), StructureActivationPanelState::unconfirmedText);
        // The uncertainty is told by the outcome alone; a filled message would say it a second
        // time.
        QVERIFY(panel->message().isEmpty());
        QVERIFY(screens_.waitForText(QStringLiteral("Reprendre la même activation")));
        screens_.screenshot(QStringLiteral("unconfirmed"));

        // Reconciling asks about the activation already sent. No review or PIN is gone through
        // again, and the pending state must end.
        panel->reconcile();
        QVERIFY2(screens_.waitForText(QStringLiteral("Activation déjà confirmée. Aucun second paiement effectué.")),
                 qPrintable(panel->message()));
        QVERIFY(!panel->pending());
        // Said once: the outcome told before the verification goes.
        QVERIFY(!screens_.showsText(StructureActivationPanelState::unconfirmedText));
        screens_.screenshot(QStringLiteral("settled"));
        // Balances are compared as integers in ten-thousandths of a dollar: 575 USD is 5,750,000
        // units. A second payment would make the difference 11,500,000, and a payment never made
        // would leave 0.
        QCOMPARE(before - balanceUnits(owner.exactBalance(QStringLiteral("USD"))), qint64(575 * 10000));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void theAdministrationPage()
    {
        AgencyOnboardingScreenState *page = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
        QVERIFY(page);
        // The list is asked for explicitly, so the slot does not depend on the view the route
        // opens with.
        page->showView(QStringLiteral("list"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence Gombe Internationale")), qPrintable(screens_.screenText()));
        page->openAgency(QStringLiteral("a9e10000-0001-4a00-8000-000000000001"));
        // The prefix tells the two routes apart: "/agences", where the page starts, does not begin
        // with "/agency", so the wait ends only after the agency has been opened.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/agency")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        AgencyAdminScreenState *admin = screens_.open<AgencyAdminScreenState>(QStringLiteral("/agency/admin"));
        QVERIFY2(admin, qPrintable(screens_.location()));
        // Rights and data arrive separately; the texts below are looked for once the page may
        // manage the agency and has stopped syncing.
        QVERIFY2(QTest::qWaitFor([&] { return admin->canManage() && !admin->syncing(); }, zorvane::testing::waitBudget(15000)),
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
