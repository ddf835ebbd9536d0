// Collection pots through the real pages against the real sandbox program,
// on the shared screens fixture: Amani signs in, finds her seeded pot in
// "Mes collectes", opens its page (beneficiary, terms, the organiser's
// directory switch) and then the same pot through its invitation link;
// then on the pot's page she contributes, closes the collection and pays
// the contributions out to the beneficiary, each with its review, the PIN
// and the receipt.

#include "sandbox/sandbox_screens.h"

#include "personal/collectionpots/cagnotte_detail_screen_state.h"
#include "personal/collectionpots/cagnotte_operation_states.h"
#include "personal/collectionpots/cagnottes_screen_state.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Both tests work on this pot. The first leaves its money alone, while the second contributes to
// it, closes it and pays it out, so a test that needs an open collection has to be declared before
// contributeCloseAndPayOut.
const QString seededPot = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
// Used in the /cagnottes/invite/ route, which must end on the same pot as the route built from its
// id.
const QString seededToken = QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6");

} // namespace

// Drives the pages the way a user does, by labels, keys and the PIN, and reads the page state
// objects to know when an answer has arrived. One signed-in session in screens_ serves both tests.
// Waits go through waitBudget and end as soon as their condition holds, so a limit such as 15000
// is reached only on failure.
class TestSandboxCagnottesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("cagnottes")};

    // Waits until the dialog named `name` of the pot's page has finished
    // opening.
    static bool opened(const QObject *page, const QString &name)
    {
        return QTest::qWaitFor([&] {
            // Looked up again at each poll, since the dialog may not exist yet when waiting
            // starts. Qt Quick sets "opened" after the opening transition, so a dialog still
            // sliding in does not count. A null page simply waits until the time is up and gives
            // false.
            QObject *dialog = page ? page->findChild<QObject *>(name) : nullptr;
            return dialog && dialog->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000));
    }

    // The shared review of a money step, once it has opened; none after a
    // while.
    QObject *reviewOnScreen() const
    {
        QObject *review = nullptr;
        const bool shown = QTest::qWaitFor([&] {
            // Several dialogs may bear this name at once, so the "opened" property decides which
            // one is meant, not the first match. The search starts at the window's content and not
            // at the page, because the review is shared.
            for (QObject *dialog : screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    review = dialog;
            return review != nullptr;
        }, zorvane::testing::waitBudget(15000));
        // The caller must check for null before reading confirmText from the result.
        return shown ? review : nullptr;
    }

    // Counts occurrences where showsText only tells presence. The screen and the text searched
    // both go through squeezed, so differences it removes cannot hide a match.
    int timesShown(const QString &text) const
    {
        return int(SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(text)));
    }

    // A dialog's button is pressed once the dialog shows it.
    bool pressWhenShown(const QString &label)
    {
        // click is tried again until it succeeds, and the wait ends at that first success, so the
        // button is not pressed twice. This covers a dialog that is still opening.
        return QTest::qWaitFor([&] { return screens_.click(label); }, zorvane::testing::waitBudget(15000));
    }

private Q_SLOTS:
    // Signing in once here is enough for both tests. On failure the current location is printed,
    // which shows the page where the sign-in stopped.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    // Qt Test calls this even when a test has failed, so the sandbox is stopped in either case.
    void cleanupTestCase()
    {
        screens_.stop();
    }

    // Visits the list, the pot's page and the invitation in turn without moving money.
    void theSeededPotAndItsPage()
    {
        CagnottesScreenState *list = screens_.open<CagnottesScreenState>(QStringLiteral("/cagnottes"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Mariage de Grâce")), qPrintable(screens_.screenText()));
        QVERIFY(list->canCreate());
        screens_.screenshot(QStringLiteral("list"));

        CagnotteDetailScreenState *detail =
            screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/") + seededPot);
        // open returns null when the page did not come up, so the pointer is checked before use
        // and the location tells where the app went instead.
        QVERIFY2(detail, qPrintable(screens_.location()));
        // The directory switch is the organiser's, so its label shows both that the pot has loaded
        // and that Amani is recognised as its owner.
        QVERIFY2(screens_.waitForText(QStringLiteral("Afficher dans Découvrir")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Bénéficiaire : Amani")));
        QVERIFY(screens_.showsText(QStringLiteral("Collecte libre")));
        // Its actions stand inside the narrow window, the long ones on two lines.
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("detail"));

        CagnotteDetailScreenState *invited =
            screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/invite/") + seededToken);
        QVERIFY2(invited, qPrintable(screens_.location()));
        // Ends on the pot or on an error message, whichever comes first. Waiting for the pot alone
        // would spend the whole limit on a refused invitation; the next check tells the two apart
        // and prints the error.
        QVERIFY2(QTest::qWaitFor([&] { return invited->hasCampaign() || invited->guard()->hasFeedback(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY2(invited->hasCampaign(), qPrintable(invited->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Mariage de Grâce")));
        screens_.screenshot(QStringLiteral("invitation"));
        // Checked last so that warnings raised by any of the three pages are caught.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Takes the pot from open to paid in one go, since each stage needs the one before: the
    // contribution requires an open collection, and the payout is offered after closing. The sums
    // carry through: 25,00 seeded plus 10,00 given here makes the 35,00 paid out.
    void contributeCloseAndPayOut()
    {
        CagnotteDetailScreenState *pot =
            screens_.open<CagnotteDetailScreenState>(QStringLiteral("/cagnottes/") + seededPot);
        QVERIFY2(pot, qPrintable(screens_.location()));
        // A page on screen may still be loading, so the test waits for canAct before pressing
        // anything. It waits again before each later step, because the previous operation has to
        // settle first.
        QVERIFY2(QTest::qWaitFor([&] { return pot->canAct(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));

        QVERIFY(screens_.click(QStringLiteral("Contribuer")));
        CagnotteContributionState *form = pot->contributionForm();
        // The form object is reachable before its dialog is, so isOpen is what proves the click
        // worked. If it stays closed, the page's notice is printed as the likely reason.
        QVERIFY2(QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(pot->guard()->noticeText()));
        form->setAmountText(QStringLiteral("10"));
        form->setTermsAccepted(true);
        // The typed "10" must come back as 10,00 USD, in French notation. The total equals the
        // amount, so no fee is added on top.
        QVERIFY(screens_.waitForText(QStringLiteral("Total débité : 10,00 USD")));
        // The text can be present while the dialog is still opening; waiting here keeps the
        // screenshot and the next press from landing mid-transition.
        QVERIFY(opened(pot->parent(), QStringLiteral("cagnotte-contribution-dialog")));
        screens_.screenshot(QStringLiteral("contribution"));
        QVERIFY(pressWhenShown(QStringLiteral("Confirmer et saisir mon PIN")));
        // The shared review before the PIN: a real total, the pot that
        // receives, the account debited.
        QObject *review = reviewOnScreen();
        QVERIFY2(review, qPrintable(screens_.screenText()));
        for (const QString &part : {QStringLiteral("Total débité"), QStringLiteral("10,00 USD"), QStringLiteral("Compte débité"),
                                    QStringLiteral("Frais Zorvane"), QStringLiteral("Cagnotte « Mariage de Grâce »")})
            QVERIFY2(screens_.showsText(part), qPrintable(part + u' ' + screens_.screenText()));
        // Checked over the whole screen: a dash in place of an amount or a name would fail the
        // test.
        QVERIFY(!screens_.showsText(QStringLiteral("—")));
        screens_.screenshot(QStringLiteral("contribution-review"));
        // The label is read from the review itself, so the test follows whatever wording this
        // operation gives its button.
        QVERIFY(pressWhenShown(review->property("confirmText").toString()));
        QVERIFY(screens_.typePin(pin));
        // Held in the pot: the page says so once, never "confirmée", with
        // its receipt.
        MoneyStepOutcome *outcome = pot->outcome();
        // Both conditions are needed: an outcome may be on screen while the step is still running,
        // and its text would not be final yet.
        QVERIFY2(QTest::qWaitFor([&] { return outcome->shown() && !outcome->busy(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // Compared with the page's own constant, so a change of wording there does not break the
        // test, while a different message does.
        QCOMPARE(outcome->text(), CagnotteDetailScreenState::heldContributionText);
        QVERIFY(!outcome->refused());
        QVERIFY(!screens_.showsText(QStringLiteral("Participation confirmée")));
        QVERIFY(outcome->hasReceipt());
        screens_.screenshot(QStringLiteral("contribution-held"));
        outcome->openReceipt();
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Cagnotte « Mariage de Grâce »")));
        screens_.screenshot(QStringLiteral("contribution-receipt"));
        // The receipt has to be closed before the page below can be used again.
        QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
        // Two participations: the seeded one and the one just made. Seeing the new count also
        // shows that the page has refreshed since the contribution.
        QVERIFY2(screens_.waitForText(QStringLiteral("Collecte ouverte · 2 participation(s)")), qPrintable(screens_.screenText()));

        QVERIFY2(QTest::qWaitFor([&] { return pot->canAct(); }, zorvane::testing::waitBudget(15000)), qPrintable(pot->guard()->errorValue()));
        // Closing moves no money: its own confirmation, which takes the
        // keys on the button that says what it confirms, closes with Escape
        // and gives the keys back to the control that opened it.
        QQuickWindow *window = screens_.window();
        // The button is found by a function and not held by pointer, so the lookup happens at the
        // time of the press. Opening with a key matters here: the test later expects the focus to
        // return to this same control.
        const QString pressed = screens_.pressWithKey(
            [&] { return SandboxScreens::itemNamed(window->contentItem(), QStringLiteral("cagnotte-detail-close")); },
            Qt::Key_Space, QStringLiteral("cagnotte-detail-close"));
        QVERIFY2(pressed.isEmpty(), qPrintable(pressed));
        // The button can be pressed and still open nothing, so the failure message gives canAct,
        // the notice and the error, to tell a blocked page from a slow one.
        QVERIFY2(screens_.waitForText(QStringLiteral("Clôturer la collecte ?")),
                 qPrintable(QStringLiteral("can act: %1, notice: %2, error: %3\n%4")
                                .arg(pot->canAct())
                                .arg(pot->guard()->noticeText(), pot->guard()->errorValue(), screens_.screenText())));
        QVERIFY(opened(pot->parent(), QStringLiteral("cagnotte-review-dialog")));
        // Name and text are checked together: the same confirm button could hold the focus while
        // showing the label of another action.
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *focused = window->activeFocusItem();
            return focused && focused->objectName() == u"cagnotte-review-confirm"
                && focused->property("text").toString() == u"Confirmer la clôture";
        }, zorvane::testing::waitBudget(5000)), qPrintable(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString()));
        screens_.screenshot(QStringLiteral("close-confirmation"));
        // Escape must cancel without closing the collection. The test proves it by finding
        // "Clôturer la collecte" on the page again and going through with it below.
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !pot->review()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        // Focus returns after the dialog has closed, not in the same instant, hence a second wait.
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *focused = window->activeFocusItem();
            return focused && focused->objectName() == u"cagnotte-detail-close";
        }, zorvane::testing::waitBudget(5000)), qPrintable(window->activeFocusItem() ? window->activeFocusItem()->objectName() : QString()));
        QVERIFY2(QTest::qWaitFor([&] { return pot->canAct(); }, zorvane::testing::waitBudget(15000)), qPrintable(pot->guard()->errorValue()));
        // Second opening, by click this time, and carried to the end with the PIN.
        QVERIFY(screens_.click(QStringLiteral("Clôturer la collecte")));
        QVERIFY(pressWhenShown(QStringLiteral("Confirmer la clôture")));
        QVERIFY(screens_.typePin(pin));
        // Closing reports through the receipt dialog, unlike the contribution and the payout,
        // which report through the page's outcome.
        QVERIFY2(QTest::qWaitFor([&] { return pot->receiptDialog()->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(pot->guard()->errorValue()));
        QCOMPARE(pot->receiptDialog()->title(), QStringLiteral("Collecte clôturée"));
        QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
        // This action replaces the closing one, so its label shows that the page has reloaded the
        // pot as closed.
        QVERIFY2(screens_.waitForText(QStringLiteral("Verser les participations disponibles")), qPrintable(screens_.screenText()));

        QVERIFY2(QTest::qWaitFor([&] { return pot->canAct(); }, zorvane::testing::waitBudget(15000)), qPrintable(pot->guard()->errorValue()));
        QVERIFY(screens_.click(QStringLiteral("Verser les participations disponibles")));
        // The shared review: who receives on which account, what leaves the
        // pot and what is paid; the PIN card restates it.
        QObject *payout = reviewOnScreen();
        QVERIFY2(payout, qPrintable(screens_.screenText()));
        // 35,00 USD is the seeded 25,00 plus the 10,00 contributed above, so the payout must take
        // both participations. Each part is checked by itself so that a failure names the missing
        // one.
        for (const QString &part : {QStringLiteral("Titulaire bénéficiaire"), QStringLiteral("Amani Mukendi"),
                                    QStringLiteral("Participations disponibles à verser"), QStringLiteral("35,00 USD"),
                                    QStringLiteral("Total débité de la réserve"), QStringLiteral("Net versé"),
                                    QStringLiteral("Cagnotte « Mariage de Grâce »")})
            QVERIFY2(screens_.showsText(part), qPrintable(part + u' ' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("payout-review"));
        QVERIFY(pressWhenShown(payout->property("confirmText").toString()));
        QVERIFY(screens_.typePin(pin));
        MoneyStepOutcome *paid = pot->outcome();
        // The same outcome already served the contribution, so shown and not busy could be true of
        // that earlier step. The step name makes sure the payout's result is the one being read.
        QVERIFY2(QTest::qWaitFor([&] { return paid->stepName() == MoneyStepNames::potPayout && paid->shown() && !paid->busy(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QCOMPARE(paid->text(), QStringLiteral("Versement confirmé."));
        QCOMPARE(paid->tone(), OperationFeedbackTone::Success);
        // One occurrence exactly: the result must not be repeated by a second notice elsewhere on
        // the page.
        QCOMPARE(timesShown(QStringLiteral("Versement confirmé.")), 1);
        paid->openReceipt();
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        for (const QString &part : {QStringLiteral("Cagnotte « Mariage de Grâce »"), QStringLiteral("Amani Mukendi"),
                                    QStringLiteral("35,00 USD")})
            QVERIFY2(screens_.showsText(part), qPrintable(part + u' ' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("payout-receipt"));
        QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
        // Read from the page after the receipt is closed, so it checks the refreshed pot and not
        // the receipt's own text.
        QVERIFY2(screens_.waitForText(QStringLiteral("Versement final confirmé : 35,00 USD")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Versée au bénéficiaire")));
        screens_.screenshot(QStringLiteral("paid"));
        // Covers the warnings raised through the dialogs, the focus changes and the receipts
        // above.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// Provides the program's entry point for the screens fixture. The moc include follows because the
// Q_OBJECT class is declared in this source file.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxCagnottesScreens)
#include "tst_sandbox_cagnottes_screens.moc"
