// Double validation against the sandbox: root@ approves a change root2@
// proposed with his PIN and sees it leave the pending tab, rejects another
// with a note, cannot approve the mobile-money proposal; root2@ cannot
// approve his own proposal. The validation center, where root@ approves an
// identity check and rejects a cabine with its reason; the search, the
// receipt proof journal and the rule simulator.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "operators/root/workspace/root_data_screen_state.h"
#include "operators/root/control/root_control_pages.h"
#include "operators/root/control/root_receipt_proof_journal_state.h"
#include "operators/root/control/root_receipt_proof_tile_state.h"
#include "operators/root/control/root_rule_simulator_state.h"
#include "operators/root/control/root_search_screen_state.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "operators/root/control/root_validation_center.h"
#include "foundation/shell/exact_money.h"
#include "foundation/shell/wallet_app.h"

#include <QQuickItem>
#include <QTest>

using namespace sandbox_demo;

namespace {

// The tile states of the shown page, by title.
QHash<QString, SensitiveApprovalTileState *> tiles(SandboxScreens &screens)
{
    // Reads the items drawn at the time of the call. The result is a snapshot: after a decision
    // changes the list, it is taken again.
    QList<QQuickItem *> items;
    SandboxScreens::collectNamed(screens.window()->contentItem(), QStringLiteral("sensitive-approval-tile"), items);
    // Titles are the keys, so with two tiles of the same title the last one wins. A title that is
    // missing gives a null pointer from value(), which is why callers check the tiles before using
    // them.
    QHash<QString, SensitiveApprovalTileState *> byTitle;
    for (QQuickItem *item : items)
        if (auto *tile = item->property("tile").value<SensitiveApprovalTileState *>())
            byTitle.insert(tile->title(), tile);
    return byTitle;
}

// The validation tiles of the shown page, by title.
QHash<QString, ValidationTileState *> validationTiles(SandboxScreens &screens)
{
    QList<QQuickItem *> items;
    SandboxScreens::collectNamed(screens.window()->contentItem(), QStringLiteral("validation-tile"), items);
    // Unlike in tiles(), the title comes from the item and not from its state. Items without a
    // ValidationTileState are left out.
    QHash<QString, ValidationTileState *> byTitle;
    for (QQuickItem *item : items)
        if (auto *tile = item->property("tile").value<ValidationTileState *>())
            byTitle.insert(item->property("title").toString(), tile);
    return byTitle;
}

} // namespace

// Goes through the control pages of one client window, first as root, then as root2. The slots
// depend on their order: the first signs in and the next three use that session, while the last
// changes person. Decisions are made on the state objects carried by the drawn tiles, which
// tiles(), validationTiles() and actionOf() collect, and their effect is then looked for on the
// screen. Proposals decided in one slot stay decided for the following ones.
class TestSandboxRootControlScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("rootcontrol")};

    // How many lines of the screen read `text`.
    int shownCount(const QString &text) const
    {
        // Whole lines are compared: a line that merely contains the text adds nothing, and a
        // notice drawn on two lines of its own gives 2.
        return int(screens_.screenText().split(u'\n').count(text));
    }

    // Brings the approvals page to a state where its tiles can be collected: data present, list
    // widened, rows drawn. Null means that one of these steps failed, and the callers then print
    // the location, the screen and the warnings. The short first wait keeps a dropped read from
    // costing a full timeout.
    RootSensitiveApprovalsState *openApprovals()
    {
        RootSensitiveApprovalsState *page = screens_.open<RootSensitiveApprovalsState>(QStringLiteral("/root/sensitive-approvals"));
        if (!page)
            return nullptr;
        // Right after signing in, the root session may begin while the
        // first read runs: that read is dropped and the page is refreshed,
        // as a person presses the refresh button.
        if (!screens_.waitForText(QStringLiteral("Activation des comptes recettes"), 3000)) {
            auto *data = screens_.shown<RootDataScreenState>();
            if (!data)
                return nullptr;
            // The reload belongs to the data screen shown on this route, not to the approvals
            // state, so it is asked of that state.
            data->reload();
            if (!screens_.waitForText(QStringLiteral("Activation des comptes recettes")))
                return nullptr;
        }
        // Every approval shown, as pressing "more" does.
        QQuickItem *list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list"));
        if (!list)
            return nullptr;
        list->setProperty("visibleCount", 50);
        SandboxScreens::scrollThrough(screens_.window()->contentItem());
        // This proposal is the sign that the widened list is drawn. It has to stay pending through
        // the run, because the last slot opens the page with the same check.
        return screens_.waitForText(QStringLiteral("Coordonnées d’Amani Mukendi")) ? page : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    // Checks who may approve what, then makes one approval and one rejection, each followed until
    // its row leaves the list and its notice is shown once.
    void rootApprovesAndRejects()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        QVERIFY2(openApprovals(), qPrintable(screens_.location() + QStringLiteral("\n") + screens_.screenText() + QStringLiteral("\n") + screens_.warnings().join(u'\n')));
        // The titles are looked up character for character, typographic apostrophe included.
        auto shown = tiles(screens_);
        SensitiveApprovalTileState *details = shown.value(QStringLiteral("Coordonnées de Bintou Kalala"));
        SensitiveApprovalTileState *mobile = shown.value(QStringLiteral("Canal Mobile Money M-Pesa"));
        SensitiveApprovalTileState *own = shown.value(QStringLiteral("Coordonnées d’Amani Mukendi"));
        SensitiveApprovalTileState *tier = shown.value(QStringLiteral("Niveau du compte d’Amani Mukendi"));
        QVERIFY(details && mobile && own && tier);
        QVERIFY(details->canApprove());
        // Being root is not enough: the mobile-money proposal is closed to him, and so is the one
        // on Amani Mukendi's contact details, whose note says that another root must validate it.
        QVERIFY(!mobile->canApprove());
        QVERIFY(!own->canApprove());
        QVERIFY(own->notes().contains(QStringLiteral("Un autre Root identifié doit valider cette demande.")));
        // A proposal that moves money names, on its row and in its PIN
        // dialog, the amount, from whom, to whom; one that moves none, nothing.
        SensitiveApprovalTileState *payment = shown.value(QStringLiteral("Validation · Redevance mensuelle de supervision"));
        QVERIFY(payment);
        // The expected amount is built with the app's own formatter from the exact text
        // 1180000.00, so the check does not depend on how thousands are separated.
        const QStringList moved{QStringLiteral("Montant : ") + financialMoneyText(QStringLiteral("1180000.00"), u"CDF"),
                                QStringLiteral("De : Trésorerie réglementaire Zorvane"), QStringLiteral("À : Trésor public")};
        // The order counts too: amount, then origin, then destination.
        QCOMPARE(payment->movement(), moved);
        QVERIFY2(screens_.showsText(moved.first()), qPrintable(screens_.screenText()));
        // The PIN dialog's message must end with the same three lines as the row, so that what is
        // approved is what was read.
        QVERIFY(SensitiveApprovals::approvalMessage(payment->approval()).endsWith(moved.join(u'\n')));
        QVERIFY(details->movement().isEmpty());
        screens_.screenshot(QStringLiteral("pending"));

        // The identity documents of an identity approval, looked at first.
        SensitiveApprovalTileState *identity = shown.value(QStringLiteral("Identité de Bintou Kalala"));
        // The null check comes first in the condition, so a missing tile fails without being used.
        QVERIFY(identity && identity->documents().size() == 2);
        identity->viewDocument(QStringLiteral("identity_document_front_path"), QStringLiteral("Recto"));
        // The document is loaded asynchronously. Once the preview is open, its image must hold a
        // picture, which the next line checks.
        QVERIFY2(QTest::qWaitFor([&] { return identity->previewOpen(); }, zorvane::testing::waitBudget(15000)), "no preview");
        QVERIFY(!identity->previewImage().isNull());
        screens_.screenshot(QStringLiteral("identity-document"));
        identity->closePreview();

        details->approve();
        // approve() leads to the PIN entry, so the row is not expected to leave until the PIN has
        // been typed.
        QVERIFY(screens_.typePin(pin));
        // The title leaving the screen is the sign of the decision. The details pointer is not
        // used after this, as its tile may be gone with the row.
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Coordonnées de Bintou Kalala")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // The decision is told once: the page's notice and the client's
        // reading of the same request are one notice.
        QVERIFY(screens_.waitForText(QStringLiteral("Action validée par un second root.")));
        // Counting at once could miss a second notice that comes a little later, so it is given
        // 300 ms to show up.
        QTest::qWait(300);
        QCOMPARE(shownCount(QStringLiteral("Action validée par un second root.")), 1);

        // The list was read again after the approval, so the tier's tile is taken from a new
        // snapshot.
        shown = tiles(screens_);
        tier = shown.value(QStringLiteral("Niveau du compte d’Amani Mukendi"));
        QVERIFY(tier);
        tier->beginReject();
        // The tile is already busy while its note dialog is open, before any rejection is sent.
        QVERIFY(tier->busy());
        // The note dialog's confirm button says what it does.
        QList<QQuickItem *> accepts;
        // The tree may hold several buttons of this name, so the visible ones are gathered: the
        // comparison then asks for exactly one, labelled "Rejeter".
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("root-text-dialog-accept"), accepts);
        QStringList shownAccepts;
        for (QQuickItem *button : std::as_const(accepts))
            if (button->isVisible())
                shownAccepts << button->property("text").toString();
        QCOMPARE(shownAccepts, QStringList{QStringLiteral("Rejeter")});
        screens_.screenshot(QStringLiteral("reject-note"));
        // The rejection goes out here, with its note; beginReject() opened the dialog and nothing
        // more.
        tier->reject(QStringLiteral("Justificatifs manquants"));
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Niveau du compte d’Amani Mukendi")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Demande rejetée.")));
        QTest::qWait(300);
        QCOMPARE(shownCount(QStringLiteral("Demande rejetée.")), 1);
        // Told on the page, under its tabs and above the list it changed:
        // no notice hangs over the rows (the first one's title stays in
        // sight).
        QQuickItem *strip = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("sensitive-approvals-tabs"));
        QQuickItem *outcome = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("sensitive-approvals-outcome"));
        QVERIFY(strip && outcome);
        QCOMPARE(outcome->property("title").toString(), QStringLiteral("Demande rejetée."));
        // Compares the notice's top with the bottom edge of the tabs in scene coordinates. With
        // tabs starting at 100 and 48 high, the notice must start at 148 or lower.
        QVERIFY(outcome->mapToScene(QPointF(0, 0)).y() >= strip->mapToScene(QPointF(0, strip->height())).y());
        // A floating notice would need a moment to appear, so its absence is checked after a
        // pause.
        QTest::qWait(300);
        QVERIFY(!SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-stack")));
        screens_.screenshot(QStringLiteral("decided"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Approves one request and rejects another from the mixed list, then looks for the rejected
    // one under its own tab.
    void validationCenter()
    {
        RootValidationCenterState *page = screens_.open<RootValidationCenterState>(QStringLiteral("/root/validations"));
        QVERIFY2(page, qPrintable(screens_.location()));
        if (!screens_.waitForText(QStringLiteral("Vérification d’identité de Bintou"), 3000)) {
            auto *data = screens_.shown<RootDataScreenState>();
            QVERIFY(data);
            data->reload();
        }
        // This wait follows either path: it passes at once when the first one succeeded and
        // otherwise gives the reload its full time.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérification d’identité de Bintou")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Demandes Mobile Money")));
        QVERIFY(screens_.showsText(QStringLiteral("Double validation")));
        // Every title is read whole on the phone-wide window.
        QList<QQuickItem *> titles;
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("root-review-title-text"), titles);
        QVERIFY(!titles.isEmpty());
        // A Text item is truncated when its content is cut or elided. Hidden titles are skipped,
        // and a failure prints the title concerned.
        for (QQuickItem *title : std::as_const(titles))
            QVERIFY2(!title->isVisible() || !title->property("truncated").toBool(),
                     qPrintable(title->property("text").toString()));
        screens_.screenshot(QStringLiteral("validations"));
        auto shown = validationTiles(screens_);
        ValidationTileState *identity = shown.value(QStringLiteral("Vérification d’identité de Bintou"));
        ValidationTileState *cabine = shown.value(QStringLiteral("Ouverture de la cabine Kintambo"));
        ValidationTileState *mobile = shown.value(QStringLiteral("Retrait Mobile Money de 40,00 USD"));
        QVERIFY(identity && cabine && mobile);
        // Both kinds stand in the same list: the mobile-money withdrawal is suspended, the
        // identity check is open to a decision.
        QVERIFY(mobile->isSuspended() && !identity->isSuspended());

        // No PIN is typed here, unlike for the approvals under double validation.
        identity->approve();
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Vérification d’identité de Bintou")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // The approval changes the list, so the cabine's tile is fetched again and the pointer
        // from the first snapshot is dropped.
        cabine = validationTiles(screens_).value(QStringLiteral("Ouverture de la cabine Kintambo"));
        QVERIFY(cabine);
        cabine->beginReject();
        // The dialog has to be drawn, with its field for the reason, before the rejection is sent.
        QVERIFY(screens_.waitForText(QStringLiteral("Motif")));
        cabine->reject(QStringLiteral("Capital non versé"));
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Ouverture de la cabine Kintambo")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));

        page->setTab(2);
        QVERIFY2(screens_.waitForText(QStringLiteral("Ouverture de la cabine Kintambo")), qPrintable(screens_.screenText()));
        // The rejected request is shown as text but has no validation tile any more, so there is
        // nothing left to decide on it.
        QVERIFY(validationTiles(screens_).isEmpty());
        screens_.screenshot(QStringLiteral("validations-rejected"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Visits three pages that do not depend on one another. Each one is opened afresh and checked
    // on data it brings.
    void searchJournalAndSimulator()
    {
        RootSearchScreenState *search = screens_.open<RootSearchScreenState>(QStringLiteral("/root/search"));
        QVERIFY2(search, qPrintable(screens_.location()));
        // The spaces around the name and its lower case are deliberate: the search must still find
        // "Amani Mukendi".
        search->setText(QStringLiteral(" amani "));
        search->search();
        QVERIFY2(screens_.waitForText(QStringLiteral("Amani Mukendi")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("search"));

        RootReceiptProofJournalState *journal =
            screens_.open<RootReceiptProofJournalState>(QStringLiteral("/root/receipt-proofs"));
        QVERIFY2(journal, qPrintable(screens_.location()));
        // Not loading is not enough, since a journal without receipts would pass too; at least one
        // receipt must have arrived.
        QVERIFY2(QTest::qWaitFor([&] { return !journal->loading() && !journal->receipts().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Journal de recus et preuves")));
        screens_.screenshot(QStringLiteral("receipt-proofs"));
        // One receipt is enough for the proof: whichever tile the lookup returns is used.
        QQuickItem *row = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("receipt-proof-tile"));
        QVERIFY(row);
        auto *proof = row->property("tile").value<RootReceiptProofTileState *>();
        QVERIFY(proof);
        proof->showProof();
        QVERIFY2(screens_.waitForText(QStringLiteral("Preuve transaction")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Numéro de reçu")));
        screens_.screenshot(QStringLiteral("receipt-proof"));
        // The proof is closed before the next page is opened, so that it does not cover the
        // simulator.
        proof->close();

        RootRuleSimulatorState *simulator = screens_.open<RootRuleSimulatorState>(QStringLiteral("/root/rule-simulator"));
        QVERIFY2(simulator, qPrintable(screens_.location()));
        // No field is filled in beforehand, so the two amounts expected below come from the values
        // the page starts with.
        QVERIFY(screens_.click(QStringLiteral("Simuler")));
        QVERIFY2(screens_.waitForText(QStringLiteral("500,00 USD")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("100,00 USD")));
        screens_.screenshot(QStringLiteral("rule-simulator"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Every page of the control center opens on its data; root reviews a
    // cash closure with a difference and closes a dispute.
    void controlCenterPages()
    {
        // Pairs a route with a text to wait for on it, spelled as the page writes it, with or
        // without accents. The last two routes take Bintou's id.
        const QList<QPair<QString, QString>> pages = {
            {QStringLiteral("/root/work-queue"), QStringLiteral("Dossier d’identité de Bintou à vérifier")},
            {QStringLiteral("/root/alerts"), QStringLiteral("Connexions répétées depuis un nouvel appareil")},
            {QStringLiteral("/root/data-quality"), QStringLiteral("Numéro de téléphone manquant")},
            {QStringLiteral("/root/business-rules"), QStringLiteral("Plafond journalier")},
            {QStringLiteral("/root/accounting"), QStringLiteral("Comptabilite consolidee")},
            {QStringLiteral("/root/entity-health"), QStringLiteral("Cabine Matonge")},
            {QStringLiteral("/root/document-center"), QStringLiteral("Registre de commerce de la Boutique Kivu")},
            {QStringLiteral("/root/decision-history"), QStringLiteral("Historique des decisions")},
            {QStringLiteral("/root/view-user/") + bintou.id, QStringLiteral("Vue utilisateur securisee")},
            {QStringLiteral("/root/entity/user/") + bintou.id, QStringLiteral("Notes internes root")},
        };
        for (const auto &[route, text] : pages) {
            // All these routes open the same type of state, so its type does not tell which page
            // is shown; the text checked next does.
            QVERIFY2(screens_.open<RootDataScreenState>(route), qPrintable(route + QStringLiteral(" ") + screens_.location()));
            QVERIFY2(screens_.waitForText(text), qPrintable(route + QStringLiteral("\n") + screens_.screenText()));
            QVERIFY2(!screens_.showsText(QStringLiteral("Page introuvable")), qPrintable(route));
        }
        // The loop ends on the entity route, so that is the page in the picture.
        screens_.screenshot(QStringLiteral("entity-detail"));

        QVERIFY(screens_.open<RootDataScreenState>(QStringLiteral("/root/cash-closures")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Clôture du 12 — écart de 15,00 USD")), qPrintable(screens_.screenText()));
        // Finds the action state of the tile that bears the title, as drawn at the time of the
        // call. Null means that no such tile is there, so results are checked before use.
        const auto actionOf = [this](const QString &title) -> RootSectionActionState * {
            QList<QQuickItem *> items;
            SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("root-action-tile"), items);
            for (QQuickItem *item : items)
                if (item->property("title").toString() == title)
                    return item->property("actionState").value<RootSectionActionState *>();
            return nullptr;
        };
        RootSectionActionState *closure = actionOf(QStringLiteral("Clôture du 12 — écart de 15,00 USD"));
        // An open closure offers two actions. Their disappearance is used below as the sign that
        // it has been reviewed.
        QVERIFY(closure && closure->actions().size() == 2);
        closure->choose(QStringLiteral("approve"));
        QVERIFY(screens_.waitForText(QStringLiteral("Note root")));
        // choose() opens the note dialog and confirm() sends the decision with the note, which the
        // decision history must show further down.
        closure->confirm(QStringLiteral("Écart justifié par le bordereau"));
        QVERIFY2(QTest::qWaitFor([&] {
                     // The tile is looked up again on each poll, as the list may be rebuilt. A
                     // reviewed closure stays in the list but has no action left.
                     RootSectionActionState *now = actionOf(QStringLiteral("Clôture du 12 — écart de 15,00 USD"));
                     return now && now->actions().isEmpty();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("cash-closure-reviewed"));

        QVERIFY(screens_.open<RootDataScreenState>(QStringLiteral("/root/support")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Transfert non reçu")), qPrintable(screens_.screenText()));
        RootSectionActionState *dispute = actionOf(QStringLiteral("Transfert non reçu"));
        QVERIFY(dispute);
        dispute->choose(QStringLiteral("close"));
        // The dispute is closed with an empty note, unlike the cash closure above.
        dispute->confirm(QString());
        QVERIFY2(QTest::qWaitFor([&] { return !dispute || !dispute->busy(); }, zorvane::testing::waitBudget(15000)), "busy");
        QVERIFY(screens_.open<RootDataScreenState>(QStringLiteral("/root/decision-history")));
        // The line joins the kind of decision to the note typed for the closure, which shows that
        // the note was recorded with it.
        QVERIFY2(screens_.waitForText(QStringLiteral("Examen de clôture : Écart justifié par le bordereau")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("decisions"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // The mirror of the first slot: the same kind of checks, seen by the other root. It comes last
    // because it ends the session the other slots work on.
    void secondRootCannotApproveHisOwn()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(root2), qPrintable(screens_.location()));
        QVERIFY2(openApprovals(), qPrintable(screens_.location() + QStringLiteral("\n") + screens_.screenText() + QStringLiteral("\n") + screens_.warnings().join(u'\n')));
        const auto shown = tiles(screens_);
        SensitiveApprovalTileState *residence = shown.value(QStringLiteral("Domicile pour les scrutins d’Amani Mukendi"));
        SensitiveApprovalTileState *proposedByRoot = shown.value(QStringLiteral("Coordonnées d’Amani Mukendi"));
        QVERIFY(residence && proposedByRoot);
        QVERIFY(!residence->canApprove());
        // Whether a proposal can be approved depends on who looks at it. This one was refused to
        // root in the first slot and is open to root2, while the residence one, which is his own,
        // is closed to him.
        QVERIFY(proposedByRoot->canApprove());
        screens_.screenshot(QStringLiteral("second-root"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootControlScreens)
#include "tst_sandbox_rootcontrol_screens.moc"
