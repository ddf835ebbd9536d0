// Family households through the real pages against the real sandbox
// program: Amani opens her household (Bintou is its member, the month has
// its budgets and two requests of Bintou wait), reviews the quote of that
// request, confirms it with her PIN as a financial intent and sees its
// receipt; the request reads as paid; she sets a limit of the month and
// invites Agence Gombe by its account number (writes that move no money:
// the shared review, the PIN card restating it, the outcome told on the
// page with no receipt). Bintou then signs in and finds the payment in
// her family receipts and in the household, and asks for funds in her
// turn, then withdraws that request.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "personal/family/family_budget_state.h"
#include "personal/family/family_detail_screen_state.h"
#include "personal/family/family_invite_state.h"
#include "personal/family/family_request_state.h"
#include "personal/family/family_screen_state.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "widgets/receipt_view.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"

#include <QTest>

// Plays the life of one household in two slots that share a single sandbox session and window.
// QtTest runs them in declaration order, and the second needs what the first left: the household's
// id and the payment Amani made. Actions go through the pages' state objects (pay, submit,
// decideRequest), while texts, clicks and the PIN go through the rendered window, so a state that
// changes without its page following fails the run. After a write the slots wait for the outcome,
// then for the guard to be idle again, before reading records.
class TestSandboxFamilyScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("family")};
    // Set by amaniPaysBintou from the household Amani is responsible for, and read by
    // bintouFindsTheReceipt to open the same one. Run alone, the second slot would find it empty
    // and build a route with no id.
    QString familyId_;

    // Confirms the open write's shared review (it shows every text of
    // `reviewed`) with the PIN, whose card restates `restated`, and waits
    // for its outcome told on the page, `told`, with no receipt, and for
    // the page to have loaded again. Empty when so, else what went wrong.
    QString confirmWithPin(FamilyDetailScreenState *page, const QStringList &reviewed, const QString &restated,
                           const QString &told)
    {
        // Failures leave as text because QVERIFY returns from its function without a value, which
        // a function returning QString does not allow. The caller verifies that the text is empty
        // and prints it otherwise, so the message names the step that failed.
        const QString review = screens_.reviewBeforePin(reviewed, QStringLiteral("Confirmer et saisir mon PIN"));
        if (!review.isEmpty())
            return review;
        // Checked before the PIN is typed: typing it sends the write, and the card's wording could
        // no longer be read afterwards.
        if (!screens_.waitForText(restated))
            return QStringLiteral("the PIN card does not restate ") + restated;
        if (!screens_.typePin(sandbox_demo::pin))
            return QStringLiteral("no PIN card");
        // Both conditions count, because an outcome can be shown while its operation is still
        // busy. The guard's error goes into the message for the case where the write failed
        // without telling anything on the page.
        if (!QTest::qWaitFor([&] { return page->outcome()->shown() && !page->outcome()->busy(); },
                             zorvane::testing::waitBudget(20000)))
            return QStringLiteral("nothing told: ") + page->guard()->errorValue();
        // The text must match to the letter, with the success tone and without a receipt. The
        // right words in another tone fail here, and so does a receipt offered for a write that
        // moved no money.
        if (page->outcome()->text() != told || page->outcome()->tone() != OperationFeedbackTone::Success
            || page->outcome()->hasReceipt())
            return QStringLiteral("told: ") + page->outcome()->text();
        if (!screens_.waitForText(told))
            return QStringLiteral("not shown: ") + told;
        // The feedback is read once the wait has ended, so a reload that finished with an error is
        // reported too, although the page is then neither busy nor loading.
        if (!QTest::qWaitFor([&] { return !page->guard()->busy() && !page->guard()->loading(); },
                             zorvane::testing::waitBudget(15000)) || page->guard()->hasFeedback())
            return QStringLiteral("not read again: ") + page->guard()->errorValue();
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase makes QtTest skip the test slots, so neither of them has to
        // check that the program started or that Amani is signed in.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
    }

    // QtTest calls this once after the last slot, also when a slot has failed, so the sandbox does
    // not outlive the run.
    void cleanupTestCase() { screens_.stop(); }

    void amaniPaysBintou()
    {
        FamilyScreenState *list = screens_.open<FamilyScreenState>(QStringLiteral("/family"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // The household Amani is responsible for is expected in items(0); the one where Bintou is
        // a member comes from items(2) in the next slot. The size of exactly 1 makes first() below
        // unambiguous.
        QVERIFY2(QTest::qWaitFor([&] { return !list->guard()->loading() && list->items(0).size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vous êtes responsable")));
        familyId_ = list->items(0).first().value(u"family_id").toString();
        screens_.screenshot(QStringLiteral("households"));

        FamilyDetailScreenState *page = screens_.open<FamilyDetailScreenState>(QStringLiteral("/family/") + familyId_);
        QVERIFY2(page, qPrintable(screens_.location()));
        // The detail may already be there while a reload is running, so the wait also asks that
        // loading has ended before any record is counted.
        QVERIFY2(QTest::qWaitFor([&] { return page->hasDetail() && !page->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Courses du mois au marché de la Liberté")));
        QVERIFY(screens_.showsText(QStringLiteral("Bintou Kalala")));
        // Fixes the starting count that later checks build on: paying a request changes its status
        // and keeps it in the list, so Bintou's new request brings the count from 2 to 3 in the
        // next slot.
        QCOMPARE(page->requestRecords().size(), 2);
        screens_.screenshot(QStringLiteral("household"));

        page->pay(0);
        QObject *review = nullptr;
        // Several objects can carry this name, closed dialogs among them, so the open one is
        // picked by its "opened" property. The pointer is kept outside the lambda because the
        // confirm button's label is read from that dialog below.
        QVERIFY2(QTest::qWaitFor([&] {
                     const QList<QObject *> found =
                         screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review"));
                     for (QObject *dialog : found)
                         if (dialog->property("opened").toBool())
                             review = dialog;
                     return review != nullptr;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->outcome()->text() + page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier le versement au membre")));
        screens_.screenshot(QStringLiteral("review"));
        // The label comes from the dialog itself, so the click follows the wording that this kind
        // of operation gives its button.
        QVERIFY(screens_.click(review->property("confirmText").toString()));
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        // The payment moves money and must end with a receipt. That is why it is confirmed step by
        // step here: confirmWithPin treats a receipt as a failure.
        QVERIFY2(QTest::qWaitFor([&] { return page->outcome()->hasReceipt() && !page->outcome()->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->outcome()->text() + page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu")));
        {
            // The household by its name, who paid and who received, the
            // date in Kinshasa time, no operation id in full.
            const ReceiptView shown = *page->outcome()->receiptView();
            QCOMPARE(shown.title, QStringLiteral("Versement Famille · Foyer Mukendi"));
            // Matches the start of a UUID anywhere in the text: eight hex digits, a hyphen, four
            // more and a second hyphen, as in "1a2b3c4d-5e6f-". A shortened reference such as
            // "1a2b3c4d" does not match and stays allowed.
            static const QRegularExpression uuid(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-"));
            QVERIFY2(!uuid.match(shown.detailText).hasMatch(), qPrintable(shown.detailText));
            // The record travels in a QVariant. If it held another type, value() would give a
            // default-constructed receipt, and the comparisons of payer and payee below are what
            // would show it.
            const ConfirmedReceipt record = shown.record.value<ConfirmedReceipt>();
            QCOMPARE(record.payer(), std::optional<QString>(QStringLiteral("Amani Mukendi")));
            QCOMPARE(record.payee(), std::optional<QString>(QStringLiteral("Bintou Kalala")));
            QVERIFY(record.date().has_value());
        }
        screens_.screenshot(QStringLiteral("receipt"));
        // Idle flags alone could also describe the moment before the reload starts. The receipt
        // count going to 1 proves that the household was read again after the payment.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->guard()->busy() && !page->guard()->loading() && page->receiptRecords().size() == 1;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(!page->guard()->hasFeedback());
        QCOMPARE(page->requestRecords().first().value(u"status").toString(), QStringLiteral("paid"));
        QVERIFY(screens_.waitForText(QStringLiteral("Versement confirmé")));
        screens_.screenshot(QStringLiteral("paid"));

        // She sets a transport limit for the month, then invites Agence
        // Gombe by its account number.
        page->editBudgets();
        // The limits form is a state of its own held by the page, but its outcome is told on the
        // page, which is why confirmWithPin receives the page and not the form.
        FamilyBudgetState *limits = page->budgetForm();
        QVERIFY(QTest::qWaitFor([&] { return limits->isOpen(); }, zorvane::testing::waitBudget(15000)));
        // The field at index 1 is the one the review names Transport, and the bare "40" typed here
        // has to come back there as "40,00 USD".
        limits->setFieldText(false, 1, QStringLiteral("40"));
        screens_.screenshot(QStringLiteral("budgets"));
        limits->submit();
        // The same line serves as reviewed text and as restated text: the limit has to be readable
        // in the review and again on the PIN card.
        const QString budgets = confirmWithPin(page, {QStringLiteral("Confirmer les plafonds mensuels ?"),
                                                      QStringLiteral("Transport : 40,00 USD")},
                                               QStringLiteral("Transport : 40,00 USD"),
                                               QStringLiteral("Modification Famille confirmée."));
        QVERIFY2(budgets.isEmpty(), qPrintable(budgets));
        QVERIFY(screens_.waitForText(QStringLiteral("Transport")));

        page->invite();
        FamilyInviteState *invitation = page->invitation();
        QVERIFY(QTest::qWaitFor([&] { return invitation->isOpen(); }, zorvane::testing::waitBudget(15000)));
        invitation->setReference(QStringLiteral("243000000000041"));
        invitation->lookup();
        // The lookup is asynchronous and has to identify the account before the form is submitted.
        // The holder's name checked next can only come from that lookup, since just the number was
        // entered.
        QVERIFY2(QTest::qWaitFor([&] { return invitation->identified(); }, zorvane::testing::waitBudget(15000)), qPrintable(invitation->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Titulaire (nom du profil) : Agence Gombe")));
        screens_.screenshot(QStringLiteral("invite"));
        invitation->submit();
        const QString invited = confirmWithPin(page, {QStringLiteral("Inviter ce membre ?"),
                                                      QStringLiteral("Titulaire (nom du profil) : Agence Gombe")},
                                               QStringLiteral("Titulaire (nom du profil) : Agence Gombe"),
                                               QStringLiteral("Modification Famille confirmée."));
        QVERIFY2(invited.isEmpty(), qPrintable(invited));
        // The invited account already counts as a member, although nothing in this slot accepts
        // the invitation. No wait is needed, since confirmWithPin returned after the page had
        // loaded again.
        QCOMPARE(page->members().size(), 3);
    }

    void bintouFindsTheReceipt()
    {
        // The window is shared by both slots, so Amani is still signed in here. She is logged out
        // through the app's own AuthProvider before Bintou signs in.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(sandbox_demo::bintou), qPrintable(screens_.location()));
        FamilyScreenState *list = screens_.open<FamilyScreenState>(QStringLiteral("/family"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return !list->guard()->loading() && list->items(2).size() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vous êtes membre")));

        FamilyDetailScreenState *page = screens_.open<FamilyDetailScreenState>(QStringLiteral("/family/") + familyId_);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasDetail() && !page->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(!page->isOwner());
        QVERIFY(screens_.waitForText(QStringLiteral("Mes demandes de fonds")));
        QVERIFY(screens_.showsText(QStringLiteral("Quitter le foyer")));
        // This is the receipt of the payment Amani made in the previous slot, now read under the
        // member's session.
        QCOMPARE(page->receiptRecords().size(), 1);
        screens_.screenshot(QStringLiteral("member"));

        page->requestFunds();
        FamilyRequestState *form = page->fundsRequest();
        QVERIFY(QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)));
        form->setAmountText(QStringLiteral("25"));
        // The category is chosen by its position in the form's list, so reordering that list
        // changes what is requested here.
        form->chooseCategory(4);
        form->setReason(QStringLiteral("Fournitures scolaires"));
        screens_.screenshot(QStringLiteral("funds-request"));
        form->submit();
        const QString requested = confirmWithPin(page, {QStringLiteral("Vérifier ma demande de fonds"),
                                                        QStringLiteral("Montant demandé"), QStringLiteral("25,00 USD"),
                                                        QStringLiteral("Fournitures scolaires")},
                                                 QStringLiteral("Montant demandé 25,00 USD"),
                                                 QStringLiteral("Demande envoyée, aucun versement."));
        // The amount error is added because a form that rejects its amount opens no review, and
        // the helper's text alone would then not tell why.
        QVERIFY2(requested.isEmpty(), qPrintable(requested + form->amountError()));
        // Two requests were there before and the new one makes three. The count shows that the
        // list read again contains it, which idle flags alone would not prove.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->guard()->busy() && !page->guard()->loading() && page->requestRecords().size() == 3;
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(screens_.waitForText(QStringLiteral("Fournitures scolaires")));
        screens_.screenshot(QStringLiteral("funds-requested"));

        // The newest request comes first; she withdraws it (a decision that
        // moves no money, read as done, not as refused).
        QCOMPARE(page->requestRecords().first().value(u"status").toString(), QStringLiteral("pending"));
        // Index 0 addresses the newest request, and the check just above makes sure it is still
        // pending. With another order this would act on one of the earlier requests, the paid one
        // included.
        page->decideRequest(0, QStringLiteral("cancel_request"));
        const QString cancelled = confirmWithPin(page, {QStringLiteral("Annuler ma demande ?"),
                                                        QStringLiteral("Cette demande ne pourra plus être versée.")},
                                                 QStringLiteral("Cette demande ne pourra plus être versée."),
                                                 QStringLiteral("Modification Famille confirmée."));
        QVERIFY2(cancelled.isEmpty(), qPrintable(cancelled));
        // A withdrawn request stays in the list, in first place, with its new status, so the wait
        // looks at the status and not at a smaller count.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->guard()->busy() && !page->guard()->loading()
                         && page->requestRecords().first().value(u"status").toString() == u"cancelled";
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->guard()->errorValue()));
        QVERIFY(!page->guard()->hasFeedback());
        // Placed at the end of the last slot so that it comes after the pages of both users have
        // been shown; a failure prints the warnings one per line.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The macro takes the place of QTEST_MAIN for this class. The moc output has to be included after
// it because a Q_OBJECT class defined in a .cpp file has its meta-object code compiled in that
// same file.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxFamilyScreens)
#include "tst_sandbox_family_screens.moc"
