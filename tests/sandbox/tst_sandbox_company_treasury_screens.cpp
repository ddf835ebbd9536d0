// The collection space and the company treasury through the real screens
// against the real sandbox program: Amani reads her school's collection
// space (its QR, its payments and receipts); root opens the treasury, sees
// the revenue accounts and the bank desk's pending contribution, controls
// its ticket photo and the counted amount, confirms with the PIN, and the
// contribution leaves the pending list; then root declares a bank
// contribution of his own through the funding form, with a ticket photo,
// and finds it among the treasury requests.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "professional/bankdesk/bank_deposit_review_state.h"
#include "personal/deposit/funding_proof_preview_state.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "professional/payroll/company_funding_form_state.h"
#include "professional/payroll/company_treasury_screen_state.h"
#include "personal/deposit/funding_proof.h"
#include "professional/payroll/organization_collection_space_screen_state.h"
#include "foundation/signin/login_screen_state.h"
#include "support/task_runner.h"
#include "foundation/shell/wallet_app.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

using namespace sandbox_demo;

// The three tests follow one another in one window and can't be reordered. The first needs Amani's
// session from initTestCase(); the second ends it, signs root in and approves the only pending
// contribution; the third stays in root's session and starts from the treasury page the second
// leaves open. Pages are mostly held in QPointer, which turns null when navigation or a reload
// destroys them.
class TestSandboxCompanyTreasuryScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("company-treasury")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void schoolReadsItsCollectionSpace()
    {
        // From the school's workspace menu.
        QPointer<OrganizationDetailScreenState> detail =
            screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/org-ecole-amani"));
        QVERIFY2(detail, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        bool listed = false;
        // Value and label must match on the same entry; once one has matched, the later entries
        // can't reset the flag.
        for (const QVariant &entry : detail->menuEntries())
            listed = listed || (entry.toMap().value(QStringLiteral("value")).toString() == u"collection-space"
                                && entry.toMap().value(QStringLiteral("label")).toString() == u"Espace collecte");
        QVERIFY(listed);
        // Takes the entry's value, not its label. The location is then checked exactly, before the
        // new page is looked for.
        detail->act(QStringLiteral("collection-space"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/organizations/org-ecole-amani/collection-space"; }, zorvane::testing::waitBudget(15000)));
        QPointer<OrganizationCollectionSpaceScreenState> page = screens_.waitForShown<OrganizationCollectionSpaceScreenState>();
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // The pointer is tested first at each poll: if the page is replaced meanwhile, the
        // predicate gives false instead of reading a destroyed object. Having a dashboard is not
        // enough, as a reload may still be running.
        QVERIFY2(QTest::qWaitFor([&] { return page && page->hasDashboard() && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // Only this first text is waited for. The ones below are read at once, so they must
        // already be on screen when the school's name appears.
        QVERIFY(screens_.waitForText(QStringLiteral("Ecole Amani")));
        QVERIFY(screens_.showsText(QStringLiteral("243700000000001")));
        QVERIFY(screens_.showsText(QStringLiteral("Bintou Kalala - recu RC-ECOLE-0001")));
        QVERIFY(screens_.showsText(QStringLiteral("Minerval 1er trimestre")));
        // This page writes amounts with a point; the treasury below uses a comma, as in "157,50
        // USD".
        QVERIFY(screens_.showsText(QStringLiteral("150.00 USD")));
        screens_.screenshot(QStringLiteral("collection-space"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void rootApprovesTheBankDesksContribution()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        // Only the email of this record is used below; the password and the PIN are those of
        // sandbox_demo.
        const Demo root{QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008"), QString()};
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        // The location can change before the page is there, so the login page gets a wait of its
        // own; its state is dereferenced right after.
        QVERIFY(QTest::qWaitFor([&] { return screens_.shown<LoginScreenState>() != nullptr; }, zorvane::testing::waitBudget(15000)));
        LoginScreenState *login = screens_.shown<LoginScreenState>();
        login->setEmail(root.email);
        login->signIn(password);
        // An empty location does not count as having left the login page.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));

        QPointer<CompanyTreasuryScreenState> page = screens_.open<CompanyTreasuryScreenState>(QStringLiteral("/company-treasury"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return page && page->hasDashboard() && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->errorText() : QString()));
        QVERIFY(page->revenueTrusted());
        // The revenue accounts as the ledger holds them (all on account 21).
        QVERIFY(screens_.waitForText(QStringLiteral("157,50 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("149 957,29 CDF")));
        QVERIFY(screens_.showsText(QStringLiteral("Demandé par : banque@demo.zorvane.cd")));
        const QVariantList cards = page->requestCards();
        // The page starts with pending requests only, and the sandbox is seeded with one. The
        // count would be off if an earlier test declared another, which is why the declaration
        // comes last.
        QCOMPARE(cards.size(), 1);
        const QVariantMap card = cards.first().toMap();
        QVERIFY(card.value(QStringLiteral("showApprove")).toBool());
        // Zorvane's funds under the root workspace's header, without root's
        // personal account strip over them.
        QVERIFY2(screens_.showsText(QStringLiteral("ZORVANE / ROOT")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Compte actif")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("treasury"));

        QVERIFY(screens_.click(QStringLiteral("Contrôler et valider")));
        // The bank's control: the ticket photo opened and closed, the
        // counted amount and the bank's reference typed, the check attested.
        QObject *dialog = nullptr;
        // The dialog is searched for by object name under the parent of the page's state, since it
        // is not a child of the state itself. While the page, its parent or the dialog is missing,
        // the predicate gives false and the wait goes on.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = page && page->parent() ? page->parent()->findChild<QObject *>(QStringLiteral("bank-deposit-review-dialog"))
                                            : nullptr;
            return dialog && dialog->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000)));
        // value() gives null when the property is missing or holds another type, so the pointer is
        // checked before use.
        auto *review = dialog->property("reviewState").value<BankDepositReviewState *>();
        QVERIFY(review);
        QVERIFY(review->current());
        review->view();
        // An open preview does not yet prove that there is a picture in it, so drawable() is asked
        // as well.
        QVERIFY(QTest::qWaitFor([&] { return review->preview()->isOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(review->preview()->drawable());
        screens_.screenshot(QStringLiteral("ticket-photo"));
        review->preview()->close();
        // The photo counts as viewed only through this flag, which is awaited after the preview
        // closes and before the control is filled in and confirmed.
        QVERIFY(QTest::qWaitFor([&] { return review->proofViewed(); }, zorvane::testing::waitBudget(15000)));
        review->setCountedAmount(QStringLiteral("1500"));
        review->setBankReference(QStringLiteral("RAW-2026-1207"));
        review->setAttested(true);
        // confirm() reports a refusal through its result. The message joins the errors of the
        // amount, the reference and the whole control, so a failure tells which one objected.
        QVERIFY2(review->confirm(), qPrintable(review->countedError() + review->referenceError() + review->errorText()));

        QVERIFY(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, zorvane::testing::waitBudget(15000)));
        // The control's "Continuer avec mon PIN" opens the PIN card, with no
        // second review: the card restates the amount and the total.
        const QString restated = screens_.pinAtOnce({QStringLiteral("Apport 1 500,00 USD"), QStringLiteral("Total débité 1 500,00 USD"),
                                                 QStringLiteral("Crédité à Trésorerie Zorvane")});
        // pinAtOnce() gives back an empty text on success, and otherwise the text shown as the
        // failure. The 1500 typed above must come back as 1 500,00 USD both as contribution and as
        // total, so nothing is added to it.
        QVERIFY2(restated.isEmpty(), qPrintable(restated));
        QVERIFY(screens_.typePin(pin));
        // The list still shows pending requests only, so an approved one leaves it. An empty list
        // counts only once the page is no longer busy.
        QVERIFY2(QTest::qWaitFor([&] { return page && !page->busy() && page->requestCards().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Aucune demande")));
        QVERIFY(screens_.waitForText(QStringLiteral("Demande validée et écriture comptable enregistrée.")));
        // With the filter off the approved request is listed again, now with its new status.
        page->setPendingOnly(false);
        QVERIFY(screens_.waitForText(QStringLiteral("Validée")));
        screens_.screenshot(QStringLiteral("approved"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void rootDeclaresAContributionWithItsTicket()
    {
        QPointer<CompanyTreasuryScreenState> page = screens_.shown<CompanyTreasuryScreenState>();
        QVERIFY2(page, qPrintable(screens_.location()));
        // The page may still be loading again after the approval, so it must be idle before the
        // button is clicked.
        QVERIFY(QTest::qWaitFor([&] { return page && page->hasDashboard() && !page->loading() && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Déclarer un apport bancaire")));
        // Held in a QPointer because the dialog may be destroyed once the declaration is accepted;
        // the last wait reads that as closed.
        QPointer<QObject> dialog;
        QVERIFY(QTest::qWaitFor([&] {
            dialog = page && page->parent() ? page->parent()->findChild<QObject *>(QStringLiteral("company-funding-form")) : nullptr;
            return dialog && dialog->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000)));
        auto *form = dialog->property("form").value<CompanyFundingFormState *>();
        QVERIFY(form);
        QVERIFY(form->isCurrent());
        QVERIFY(form->contribution());
        // The choice of a bank below falls back on the first option, so the list must not be
        // empty.
        QVERIFY2(!form->bankOptions().isEmpty(), "the treasury handed no bank to the form");
        screens_.screenshot(QStringLiteral("funding-form"));

        // A drawn ticket photo, a certified bank, the ticket's texts.
        QImage ticket(320, 200, QImage::Format_RGB32);
        ticket.fill(QColor(0xEE, 0xEA, 0xDD));
        QByteArray photo;
        // The PNG is encoded straight into the byte array, with no file on disk. QBuffer writes
        // through to the array, so photo is complete as soon as save() returns.
        QBuffer out(&photo);
        out.open(QIODevice::WriteOnly);
        QVERIFY(ticket.save(&out, "PNG"));
        form->setProof(FundingProofFile(QStringLiteral("ticket-apport.png"), photo));
        QString bankId;
        // Takes the first bank marked ready; the isEmpty() test keeps later ones from replacing
        // it. If none is ready, the first option offered by the form is used. The two lists name
        // the id differently: bank_id in banks(), value in bankOptions().
        for (const QVariant &option : form->banks()) {
            const QVariantMap bank = option.toMap();
            if (bankId.isEmpty() && bank.value(QStringLiteral("ready")).toBool())
                bankId = bank.value(QStringLiteral("bank_id")).toString();
        }
        if (bankId.isEmpty())
            bankId = form->bankOptions().first().toMap().value(QStringLiteral("value")).toString();
        form->setBankId(bankId);
        // Today's date, so the ticket does not age with the test.
        form->setTicketDate(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // All the texts go in one call and are told apart by position alone, so their order
        // matters. The last one is left empty.
        form->setText(QStringLiteral("250.50"), QStringLiteral("Apport du siège pour la paie de décembre"),
                      QStringLiteral("TCK-DESK-0042"), QStringLiteral("Jean Mukendi"), QString());
        form->setBankReceiptChecked(true);
        form->submit();
        // submit() sends nothing final yet: it leads to a summary or to an error. Either one ends
        // the wait, so a refusal does not use up the whole time; the summary's title, checked
        // next, tells the two apart.
        QVERIFY2(QTest::qWaitFor([&] { return form->summaryOpen() || !form->error().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(form->error() + (form->busy() ? QStringLiteral(" busy ") : QStringLiteral(" idle ")) + screens_.screenText() + QString::fromUtf8(QJsonDocument::fromVariant(form->fieldErrors()).toJson())));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifiez les informations")));
        QVERIFY(screens_.showsText(QStringLiteral("ticket-apport.png")));
        QVERIFY(screens_.showsText(QStringLiteral("TCK-DESK-0042")));
        screens_.screenshot(QStringLiteral("funding-summary"));
        // Accepting the summary leads to the PIN, which must be typed before the declaration goes
        // out.
        form->answerSummary(true);
        QVERIFY(screens_.typePin(pin));
        // The form goes with its dialog once accepted: the message reads it
        // only while it is there.
        QPointer<CompanyFundingFormState> formAlive(form);
        // Both a destroyed dialog and one that is merely hidden count as closed.
        QVERIFY2(QTest::qWaitFor([&] { return !dialog || !dialog->property("visible").toBool(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(formAlive ? formAlive->error() : QString()));

        // The treasury loads again and lists the new request.
        page->setPendingOnly(false);
        // The same words were typed into the form, so they prove something only now that its
        // dialog is gone: what shows them is the treasury's list.
        QVERIFY2(screens_.waitForText(QStringLiteral("Apport du siège pour la paie de décembre")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("declared"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCompanyTreasuryScreens)
#include "tst_sandbox_company_treasury_screens.moc"
