// A loan from its offer to its first repayment against the real sandbox
// program: Bintou signs the 150 USD that Amani offered her (from her own
// session), Amani pays the loan out from its page with her PIN and reads
// the payment among its movements; then she repays 5 000 FC of the loan
// Bintou lent her; and she offers Bintou a new loan by her account
// number, reviews the quoted terms, signs them with her PIN and lands on
// the new agreement.

#include "sandbox/sandbox_screens.h"

#include "client/core/identifiers.h"
#include "personal/trust/debt_proposal_form.h"
#include "personal/trust/debt_screen_state.h"
#include "personal/trust/debt_service.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

using namespace sandbox_demo;

const QString borrowedLoan = QStringLiteral("7a5e3c10-0006-4b00-8000-000000000006");

} // namespace

class TestSandboxDebtScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("debts")};

    // Presses the terms review's "Continuer avec mon PIN" and types the PIN.
    bool continueWithPin(DebtScreenState *page)
    {
        return QTest::qWaitFor([&] { return page->reviewOpen(); }, zorvane::testing::waitBudget(15000))
            && screens_.click(QStringLiteral("Continuer avec mon PIN")) && screens_.typePin(pin);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void theOfferSignedThenPaidOut()
    {
        // Bintou signs the terms she was shown.
        SandboxClient borrower(screens_.sandbox().baseUrl());
        borrower.signIn(bintou);
        borrower.bindMoneyContext();
        DebtService loans(borrower.http);
        const OrderedJson detail = runTask(loans.get(bintou.id, DebtService::idPath(offeredLoan)));
        OrderedJson signature = OrderedJson::object();
        signature.set(QStringLiteral("terms_hash"), detail.value(u"agreement").value(u"terms_hash"));
        signature.set(QStringLiteral("transaction_pin"), OrderedJson(pin));
        signature.set(QStringLiteral("idempotency_key"), OrderedJson(newIdempotencyKey()));
        runTask(loans.post(bintou.id, DebtService::idPath(offeredLoan) + QStringLiteral("/accept"), signature));

        auto *page = screens_.open<DebtScreenState>(QStringLiteral("/debts/") + offeredLoan);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Signé · versement en attente")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->paymentsAvailable() && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Verser le prêt")));
        // The shared review: who borrows, the amount, its fee and total, the
        // account debited; then the PIN.
        QString reviewed = screens_.continueReview({QStringLiteral("Emprunteur"), QStringLiteral("Total débité : 150,00 USD"),
                                                    QStringLiteral("Compte débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->outcome()->hasReceipt(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->outcome()->text() + u' ' + page->notice()));
        QCOMPARE(page->outcome()->text(), QStringLiteral("Versement confirmé"));
        QVERIFY(!page->outcome()->receiptView()->reference.isEmpty());
        QVERIFY2(screens_.waitForText(QStringLiteral("Versement confirmé")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("funded"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Mouvements de cet accord")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->detailStatus() == QStringLiteral("En cours") && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        // Amani lends: she has nothing to do on an active loan.
        QVERIFY(page->detailActions().isEmpty());
        screens_.screenshot(QStringLiteral("active"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void aRepaymentOfTheBorrowedLoan()
    {
        auto *page = screens_.open<DebtScreenState>(QStringLiteral("/debts/") + borrowedLoan);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reste à rembourser · 30 000,00 CDF")), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return page->paymentsAvailable() && !page->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Rembourser")));
        QVERIFY(QTest::qWaitFor([&] { return page->amountOpen(); }, zorvane::testing::waitBudget(15000)));
        // The amount left, as a person types it (no trailing decimals).
        QCOMPARE(page->amountPrefill(), QStringLiteral("30000"));
        // The amount is a form: a press beside the dialog keeps it open
        // with what was typed; only Escape or its buttons close it.
        QQuickWindow *window = screens_.window();
        QQuickItem *field = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            field = SandboxScreens::itemNamed(window->contentItem(), QStringLiteral("debt-amount-field"));
            return field && field->hasActiveFocus();
        }, zorvane::testing::waitBudget(5000)));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        for (const char digit : {'4', '5', '0', '0'})
            QTest::keyClick(window, digit);
        QCOMPARE(field->property("text").toString(), QStringLiteral("4500"));
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(6, window->height() - 6));
        QTest::qWait(200);
        QVERIFY(page->amountOpen());
        QVERIFY2(field->isVisible() && field->property("text").toString() == QStringLiteral("4500"),
                 qPrintable(field->property("text").toString()));
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !page->amountOpen(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!screens_.showsText(QStringLiteral("Montant à rembourser")));
        QVERIFY(screens_.click(QStringLiteral("Rembourser")));
        QVERIFY(QTest::qWaitFor([&] { return page->amountOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(page->submitAmount(QStringLiteral("5 000")));
        QString reviewed = screens_.continueReview({QStringLiteral("Montant : 5 000,00 CDF"), QStringLiteral("Prêteur"),
                                                    QStringLiteral("Compte débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->outcome()->hasReceipt(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->outcome()->text() + u' ' + page->notice()));
        QCOMPARE(page->outcome()->text(), QStringLiteral("Remboursement confirmé"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reste à rembourser · 25 000,00 CDF")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Remboursement · 5 000,00 CDF")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("repaid"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void aLoanOfferedByAccountNumber()
    {
        QVERIFY2(screens_.open<DebtScreenState>(QStringLiteral("/debts")), qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Prêter de l’argent")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Prêter de l’argent")));
        DebtScreenState *page = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            page = screens_.shown<DebtScreenState>();
            return page && page->page() == QStringLiteral("proposal") && !page->loading();
        }, zorvane::testing::waitBudget(15000)));
        DebtProposalForm *form = page->form();
        QVERIFY(screens_.click(QStringLiteral("Saisir un numéro de compte")));
        QVERIFY(QTest::qWaitFor([&] { return form->numberOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(form->submitNumber(bintou.accountNumber));
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte Zorvane · ") + ZorvaneAccountNumber::format(bintou.accountNumber)),
                 qPrintable(page->notice()));
        form->setAmountText(QStringLiteral("40"));
        form->setNoteText(QStringLiteral("Fournitures scolaires"));
        QVERIFY(screens_.click(QStringLiteral("Choisir l’échéance")));
        QVERIFY(QTest::qWaitFor([&] { return form->pickerOpen(); }, zorvane::testing::waitBudget(15000)));
        form->pickDate(form->pickerEarliest().addDays(30));
        screens_.screenshot(QStringLiteral("proposal"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier les conditions")));
        QVERIFY2(QTest::qWaitFor([&] { return page->reviewOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->notice()));
        QCOMPARE(page->reviewTitle(), QStringLiteral("Vérifier les conditions de l’accord"));
        QVERIFY2(page->reviewText().contains(QStringLiteral("Capital · 40,00 USD")), qPrintable(page->reviewText()));
        screens_.screenshot(QStringLiteral("proposal-review"));
        QVERIFY(continueWithPin(page));
        QVERIFY2(QTest::qWaitFor([&] { return page->page() == QStringLiteral("detail") && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->notice()));
        QCOMPARE(page->notice(), QStringLiteral("Offre envoyée. Vous pourrez verser le prêt après l’accord de l’emprunteur."));
        QVERIFY2(screens_.waitForText(QStringLiteral("En attente d’accord")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Motif · Fournitures scolaires")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("proposed"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxDebtScreens)
#include "tst_sandbox_debt_screens.moc"
