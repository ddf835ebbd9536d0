// The root's network against the sandbox: root@ approves the cash point
// awaiting approval, suspends and reactivates an agency, finds every cash
// point and suspends and reactivates Cabine Matonge, saves a rule
// (applied) and the minimum capital rule (held for a second root),
// proposes the closing of a bank (held, its card marked at once) and
// rejects the pending commerce with a reason.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/network/root_agencies_pending_screen_state.h"
#include "operators/root/network/root_agencies_screen_state.h"
#include "operators/root/network/root_agency_rules_screen_state.h"
#include "operators/root/network/root_entities_screen_state.h"

#include <QTest>

using namespace sandbox_demo;

namespace {

// These ids are compared with each card's agencyId and passed to approve and act, so the steps do
// not depend on a displayed name.
const QString pendingCabine = QStringLiteral("a9e20000-0002-4a00-8000-000000000002");
const QString gombeAgency = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");

// Values are compared as strings. An empty list gives false, and a card without the key counts as
// an empty string.
bool hasCard(const QVariantList &cards, const QString &key, const QString &value)
{
    for (const QVariant &card : cards)
        if (card.toMap().value(key).toString() == value)
            return true;
    return false;
}

// Looks only in the cards of the given tab and needs the exact title. With no match it returns an
// empty map, which callers test with isEmpty while they wait for the list. In this test tab 0
// holds the banks and tab 2 the commerces.
QVariantMap cardTitled(const RootEntitiesScreenState &state, int tab, const QString &title)
{
    for (const QVariant &card : state.section(tab).value(QStringLiteral("cards")).toList())
        if (card.toMap().value(QStringLiteral("title")).toString() == title)
            return card.toMap();
    return {};
}

} // namespace

// Qt Test runs the slots in the order they are declared, and here they share one window and one
// signed-in session. The cash point step reuses the agencies page left by the step before it, so
// moving a slot changes the state the next one starts from.
class TestSandboxRootNetworkScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-network")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }

    void approvesThePendingCashPoint()
    {
        auto *page = screens_.open<RootAgenciesPendingScreenState>(QStringLiteral("/root/agencies-pending"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // A root session that settles during the first read drops it.
        if (!QTest::qWaitFor([&] { return hasCard(page->cards(), QStringLiteral("agencyId"), pendingCabine); }, zorvane::testing::waitBudget(5000)))
            page->refresh();
        // The same condition as above, now required: the first wait only decides whether to
        // refresh, and this one fails the test if the card is still missing.
        QTRY_VERIFY_WITH_TIMEOUT(hasCard(page->cards(), QStringLiteral("agencyId"), pendingCabine), 15000);
        QVERIFY(screens_.waitForText(QStringLiteral("Cabine Bandal")));
        screens_.screenshot(QStringLiteral("pending"));
        page->approve(pendingCabine);
        QVERIFY2(screens_.waitForText(QStringLiteral("Dossier approuvé. L’activation attend la confirmation du propriétaire.")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("approved"));
        // The approved file has to leave the pending list, which can happen after the message is
        // shown. The dialog is closed only then, so that the next slot starts without it.
        QTRY_VERIFY_WITH_TIMEOUT(!hasCard(page->cards(), QStringLiteral("agencyId"), pendingCabine), 15000);
        page->closeDialog();
    }

    void suspendsAndReactivatesAnAgency()
    {
        auto *page = screens_.open<RootAgenciesScreenState>(QStringLiteral("/root/agencies?type=agency"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(hasCard(page->cards(), QStringLiteral("agencyId"), gombeAgency), 15000);
        // The filter was never set by hand here, so this shows that the type in the route reached
        // the page.
        QCOMPARE(page->typeFilter(), QStringLiteral("agency"));
        screens_.screenshot(QStringLiteral("agencies"));
        // The second argument is the status to reach: "suspended" here, "active" for the way back.
        page->act(gombeAgency, QStringLiteral("suspended"));
        QTRY_COMPARE_WITH_TIMEOUT(page->messageText(), RootAgenciesScreenState::statusSavedText, 15000);
        // Both status changes end with the same text. If this message stayed, the wait after the
        // second act would succeed at once on the first one's result.
        page->dismissMessage();
        QTRY_VERIFY_WITH_TIMEOUT(hasCard(page->cards(), QStringLiteral("statusLabel"), QStringLiteral("Suspendue")), 15000);
        screens_.screenshot(QStringLiteral("suspended"));
        page->act(gombeAgency, QStringLiteral("active"));
        QTRY_COMPARE_WITH_TIMEOUT(page->messageText(), RootAgenciesScreenState::statusSavedText, 15000);
        page->dismissMessage();
        // No card at all may still read "Suspendue", so this step counts on the listed agencies
        // having no other suspended one.
        QTRY_VERIFY_WITH_TIMEOUT(!hasCard(page->cards(), QStringLiteral("statusLabel"), QStringLiteral("Suspendue")), 15000);
    }

    // Every cash point of the demo world is listed, the active ones among
    // them; each is found by its name, and Cabine Matonge (agence@'s, with
    // its owner named on its card) is suspended and reactivated from there.
    void findsSuspendsAndReactivatesEveryCashPoint()
    {
        // The page of the previous step, its filter set to the cash points.
        auto *page = screens_.open<RootAgenciesScreenState>(QStringLiteral("/root/agencies?type=cabine"));
        QVERIFY(page);
        // Any read still running is left to finish before the filter changes, so its answer is not
        // mistaken for the filtered list.
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        page->setTypeFilter(QStringLiteral("cabine"));
        QCOMPARE(page->typeFilter(), QStringLiteral("cabine"));
        // Waiting for idle alone could pass on the earlier list of agencies; the named card shows
        // that the cash points have arrived.
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && hasCard(page->cards(), QStringLiteral("name"), QStringLiteral("Cabine Matonge")),
                                 15000);
        // The names are looked for in the drawn text and not in the cards, and each is also the
        // failure message, so a failure tells which cash point was missing.
        for (const char *name : {"Cabine Matonge", "Cabine Lemba", "Cabine Zorvane Gombe", "Cabine Kintambo", "Cabine Bandal",
                                 "Cabine Ngaliema"})
            QVERIFY2(screens_.waitForText(QString::fromUtf8(name)), name);
        // "Matonge" comes last on purpose: the search stays in force, and the lines below take its
        // only card with first().
        for (const char *search : {"Lemba", "Zorvane Gombe", "Matonge"}) {
            QVERIFY(page->submitSearch(QString::fromUtf8(search)));
            // From the second search on, the count may already be 1 from the search before, so the
            // text check that follows is what ties the result to the new name: "Lemba" must show
            // "Cabine Lemba".
            QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && page->cards().size() == 1, 15000);
            QVERIFY2(screens_.waitForText(QStringLiteral("Cabine ") + QString::fromUtf8(search)), search);
        }
        const QString matonge = page->cards().first().toMap().value(QStringLiteral("agencyId")).toString();
        // The owner is checked in the card's data, then on the screen, and the text for a missing
        // owner must be absent.
        QCOMPARE(page->cards().first().toMap().value(QStringLiteral("owner")).toString(), QStringLiteral("Agence Gombe"));
        QVERIFY(screens_.showsText(QStringLiteral("Agence Gombe")));
        QVERIFY(!screens_.showsText(QStringLiteral("Propriétaire non renseigné")));
        // The starting status is fixed first, so that "Suspendue" further down proves a change.
        QCOMPARE(page->cards().first().toMap().value(QStringLiteral("statusLabel")).toString(), QStringLiteral("Active"));
        page->act(matonge, QStringLiteral("suspended"));
        QTRY_COMPARE_WITH_TIMEOUT(page->messageText(), RootAgenciesScreenState::statusSavedText, 15000);
        page->dismissMessage();
        // The search still leaves one card, so the label found here can only be Cabine Matonge's.
        QTRY_VERIFY_WITH_TIMEOUT(hasCard(page->cards(), QStringLiteral("statusLabel"), QStringLiteral("Suspendue")), 15000);
        QVERIFY(screens_.waitForText(QStringLiteral("Suspendue")));
        screens_.screenshot(QStringLiteral("matonge-suspended"));
        page->act(matonge, QStringLiteral("active"));
        QTRY_COMPARE_WITH_TIMEOUT(page->messageText(), RootAgenciesScreenState::statusSavedText, 15000);
        page->dismissMessage();
        QTRY_VERIFY_WITH_TIMEOUT(hasCard(page->cards(), QStringLiteral("statusLabel"), QStringLiteral("Active")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        // The search is cleared once the page is idle, which leaves the full list behind.
        QVERIFY(page->clearSearch());
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void savesOneRuleAndProposesTheCapital()
    {
        auto *page = screens_.open<RootAgencyRulesScreenState>(QStringLiteral("/root/agency-rules"));
        QVERIFY(page);
        // Four cards are the least this step needs, as it reads positions 1 and 3 below.
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && page->cards().size() >= 4, 15000);
        screens_.screenshot(QStringLiteral("rules"));
        // edit only enters the value; save sends it. The rule "id:2" is then read at position 1
        // and "id:4" at position 3.
        page->edit(QStringLiteral("id:2"), QStringLiteral("4"));
        page->save(QStringLiteral("id:2"));
        QVERIFY2(screens_.waitForText(RootAgencyRulesScreenState::appliedText), qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        QCOMPARE(page->cards().value(1).toMap().value(QStringLiteral("valueText")).toString(), QStringLiteral("4"));
        // The amount is typed with a decimal comma, and this rule must answer with the pending
        // text where the one before it was applied.
        page->edit(QStringLiteral("id:4"), QStringLiteral("750,50"));
        page->save(QStringLiteral("id:4"));
        QVERIFY2(screens_.waitForText(RootAgencyRulesScreenState::pendingText), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("capital-pending"));
        // Not applied: the service still holds the old capital.
        page->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        // Reading 500 after a refresh shows that the 750,50 entered above is a proposal and has
        // not replaced the value in force.
        QCOMPARE(page->cards().value(3).toMap().value(QStringLiteral("valueText")).toString(), QStringLiteral("500"));
    }

    void proposesABankClosingAndRejectsTheCommerce()
    {
        auto *page = screens_.open<RootEntitiesScreenState>(QStringLiteral("/root/entities"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && !cardTitled(*page, 0, QStringLiteral("Rawbank")).isEmpty(), 15000);
        screens_.screenshot(QStringLiteral("banks"));
        const QVariantMap rawbank = cardTitled(*page, 0, QStringLiteral("Rawbank"));
        QCOMPARE(rawbank.value(QStringLiteral("primaryLabel")).toString(), QStringLiteral("Proposer la fermeture"));
        // The action gets the tab, the card's own entry and which of its buttons was pressed. For
        // an open bank, "primary" brings up the proposal, which is sent only by
        // submitBankProposal.
        page->cardAction(0, rawbank.value(QStringLiteral("entry")).toMap(), QStringLiteral("primary"));
        QVERIFY(screens_.waitForText(QStringLiteral("La fermeture suspend aussi l’abonnement.")));
        screens_.screenshot(QStringLiteral("bank-proposal"));
        page->submitBankProposal(QStringLiteral("Fin du partenariat"));
        QVERIFY2(screens_.waitForText(RootEntitiesScreenState::pendingProposal), qPrintable(screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), 15000);
        // The card is fetched again because rawbank is a copy taken before the proposal.
        const QVariantMap held = cardTitled(*page, 0, QStringLiteral("Rawbank"));
        // The button now leads to the double validation while the first chip still says "Ouverte":
        // the closing is held and the bank's status has not moved.
        QCOMPARE(held.value(QStringLiteral("primaryLabel")).toString(), QStringLiteral("Voir la double validation"));
        QCOMPARE(held.value(QStringLiteral("chips")).toList().first().toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("Ouverte"));
        screens_.screenshot(QStringLiteral("bank-pending"));
        page->dismissSnack();

        page->setSelectedTab(2);
        // The third tab may get its cards only after it is selected, so the commerce is awaited
        // before its entry is used.
        QTRY_VERIFY_WITH_TIMEOUT(!cardTitled(*page, 2, QStringLiteral("Kin Market")).isEmpty(), 15000);
        const QVariantMap commerce = cardTitled(*page, 2, QStringLiteral("Kin Market"));
        page->cardAction(2, commerce.value(QStringLiteral("entry")).toMap(), QStringLiteral("secondary"));
        // A reason of three spaces counts as empty. The refusal must leave the note open, since
        // the next confirmNote goes on from it without another cardAction.
        page->confirmNote(QStringLiteral("   "));
        QVERIFY(screens_.waitForText(QStringLiteral("Motif obligatoire")));
        page->confirmNote(QStringLiteral("Registre de commerce illisible."));
        QVERIFY2(screens_.waitForText(QStringLiteral("Demande rejetée.")), qPrintable(screens_.screenText()));
        // The whole list is compared, so the card must show this reason and no other detail. The
        // wait is needed because the message can come before the list is read again.
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading()
                                     && cardTitled(*page, 2, QStringLiteral("Kin Market")).value(QStringLiteral("details")).toList()
                                            == QVariantList{QStringLiteral("Motif: Registre de commerce illisible.")},
                                 15000);
        screens_.screenshot(QStringLiteral("commerce-rejected"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootNetworkScreens)
#include "tst_sandbox_root_network_screens.moc"
