// Shared expenses through the real pages against the real sandbox program:
// Amani finds her seeded dinner, declares a new expense with Bintou (review,
// PIN, result), and Bintou, signed in after her, pays her share from her
// own account (source, quote, review, PIN, receipt).

#include "sandbox/sandbox_screens.h"

#include "foundation/moneystep/money_step.h"

#include "foundation/auth/auth_provider.h"
#include "personal/expenses/sharemix_create_state.h"
#include "personal/expenses/sharemix_detail_screen_state.h"
#include "personal/expenses/sharemix_flow.h"
#include "personal/expenses/sharemix_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"

#include <QTest>

using namespace sandbox_demo;

// Drives one expense through two sessions in the same window, partly through the state objects and
// partly through the visible buttons and keypad. Qt Test runs the slots in the order they are
// declared, and the second depends on the first: it opens the expense whose id was left in
// declared_. Most actions finish later than the call that starts them, so each step waits for its
// dialog, page or status before the next one acts on it.
class TestSandboxExpensesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("expenses")};
    // Set at the end of the first slot from the page of the new expense; still empty if that slot
    // stopped early.
    QString declared_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void amaniDeclaresWithBintou()
    {
        ShareMixScreenState *list = screens_.open<ShareMixScreenState>(QStringLiteral("/sharemix"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Dîner au fleuve")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("list"));

        ShareMixCreateState *form = list->form();
        list->create(QString());
        QVERIFY(form->isOpen());
        form->setTitle(QStringLiteral("Taxi pour l’aéroport"));
        form->setTotal(QStringLiteral("24"));
        // addPerson takes no argument, so the reference has to be in the form before it is called.
        form->setReference(bintou.accountNumber);
        form->addPerson();
        // One person is added and the expected count is 2, so the count covers Amani as well as
        // Bintou. A lookup that fails leaves the count short, and the form's error text is
        // printed.
        QVERIFY2(QTest::qWaitFor([&] { return !form->busy() && form->peopleCount() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(form->errorText()));
        form->setConfirmed(true);
        // The form and its buttons stand inside the narrow window.
        QTest::qWait(400); // the dialog's opening
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("declaration"));
        form->submit();
        // The review and the receipt both belong to the form's flow. confirm() waits for the
        // review to be open, and the PIN is typed only after confirming.
        ShareMixReviewState *review = form->flow()->review();
        QVERIFY2(QTest::qWaitFor([&] { return review->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(form->errorText()));
        review->confirm();
        QVERIFY(screens_.typePin(pin));
        ShareMixReceiptState *result = form->flow()->receipt();
        QVERIFY2(QTest::qWaitFor([&] { return result->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(form->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Dépense déclarée, aucun débit")));
        QTest::qWait(400); // the dialog's opening
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("declared"));
        result->close();

        ShareMixDetailScreenState *detail = nullptr;
        // No page is opened here: closing the result must lead to the expense by itself. The
        // pointer is fetched on each poll because it is null until that page is shown.
        QVERIFY2(QTest::qWaitFor([&] {
                     detail = screens_.shown<ShareMixDetailScreenState>();
                     return detail && detail->hasExpense() && !detail->guard()->loading();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        // Read only after hasExpense() holds, since the next slot builds its route from this id.
        declared_ = detail->expenseId();
        QVERIFY(screens_.waitForText(QStringLiteral("Clôturer les parts restantes")));
        QVERIFY(screens_.showsText(QStringLiteral("Part du créateur, sans virement")));
        screens_.screenshot(QStringLiteral("creator-detail"));
    }

    void bintouPaysHerShare()
    {
        // Without an id the route below would not name an expense, so the slot stops here when the
        // declaration did not complete.
        QVERIFY(!declared_.isEmpty());
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        // Amani's session is still open from initTestCase, so it is ended before Bintou signs in.
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        ShareMixDetailScreenState *detail =
            screens_.open<ShareMixDetailScreenState>(QStringLiteral("/sharemix/") + declared_);
        QVERIFY2(detail, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return detail->hasExpense() && !detail->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier et payer ma part")));
        // Checked before pay(), so an expense she may not pay fails here and not as a source
        // dialog that never opens.
        QVERIFY(detail->view().value("canPay").toBool());

        detail->pay();
        ShareMixSourceState *source = detail->sourceDialog();
        QVERIFY2(QTest::qWaitFor([&] { return source->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(detail->guard()->noticeText()));
        // Consent is given before the quote is asked for.
        source->setConsent(true);
        source->quote();
        // The shared review states the quote: her part, its fee, the total
        // and the creator who receives it.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier le paiement de ma part")),
                 qPrintable(detail->outcome()->text() + u' ' + screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Amani Mukendi")));
        QVERIFY(screens_.showsText(QStringLiteral("Total débité")));
        screens_.screenshot(QStringLiteral("quote"));
        // The click is retried until it succeeds, as the button may not be ready when the text
        // appears; the first success ends the wait, so it is not pressed again.
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(MoneyStepReview::confirmText); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        // Having a receipt is not enough: the outcome must also have stopped being busy before the
        // page is examined.
        QVERIFY2(QTest::qWaitFor([&] { return detail->outcome()->hasReceipt() && !detail->outcome()->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->outcome()->text() + u' ' + detail->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu")));
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("receipt"));
        // The receipt and the expense's own view are separate states, so the paid status is waited
        // for on its own after the receipt has appeared.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !detail->guard()->busy() && detail->view().value("myPartStatus").toString() == u"Part payée";
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(detail->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Mes paiements et reçus")));
        screens_.screenshot(QStringLiteral("paid"));
        // Checked last, so that warnings raised anywhere along the payment are included.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxExpensesScreens)
#include "tst_sandbox_expenses_screens.moc"
