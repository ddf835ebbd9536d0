// An individual's money steps as a person meets them, through the real
// pages against the real sandbox program: a finished transfer leaves the
// next one empty.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "personal/accountlevel/account_downgrade_requests_state.h"
#include "personal/accountlevel/account_rules_screen_state.h"
#include "personal/payments/exchange_screen_state.h"
#include "personal/transfers/transfer_screen_state.h"
#include "personal/withdrawal/withdraw_screen_state.h"
#include "foundation/auth/pin_dialog.h"
#include "sandbox/sandbox_client.h"
#include "support/http_client_test_access.h"

#include <QPointer>
#include <QTest>

namespace {

using namespace sandbox_demo;


} // namespace

// Walks several accounts through transfers, an exchange, a downgrade and a withdrawal on one
// sandbox and one app window, checking what is shown and, for refused steps, that neither the
// review nor the PIN appears. Tests run in declaration order and share the session: the first ones
// act as Amani, and later ones sign out and in as someone else. Where a situation has to come from
// another device, a SandboxClient creates it over HTTP before the app signs in. pinShown() and
// reviewShown() give the refusals their proof. The freeze stays last because it leaves Bintou's
// account unable to spend.
class TestSandboxPersonalStepsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("personal-steps")};

    // Home's "Transférer", as a person presses it.
    TransferScreenState *openTransferFromHome()
    {
        // Navigation is skipped when the dashboard is already there, as after a confirmed
        // transfer. QObject is enough as the type since the page's state is not used.
        if (screens_.location() != u"/dashboard")
            screens_.open<QObject>(QStringLiteral("/dashboard"));
        // The click is the wait's own predicate: it is tried until the button can be pressed, and
        // the first success ends the wait, so it is pressed once. Callers must check the result,
        // which is null if the button or the form does not come.
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Transférer")); }, zorvane::testing::waitBudget(15000)))
            return nullptr;
        return screens_.waitForShown<TransferScreenState>();
    }

    // The dialog's state can exist without being on screen, so a non-null pointer is not enough
    // and shown() is asked as well.
    bool pinShown() const
    {
        const PinDialogState *dialog = screens_.shown<PinDialogState>();
        return dialog && dialog->shown();
    }
    // The shared review of a money step, while it is open.
    QObject *reviewShown() const
    {
        // Several dialogs can carry this object name, closed ones included. Only one whose
        // "opened" property is true counts, and null means that no review is open.
        for (QObject *dialog : screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
            if (dialog->property("opened").toBool())
                return dialog;
        return nullptr;
    }

private Q_SLOTS:
    // A failed check here makes Qt Test skip the tests, as they all need the running program.
    // Tests for other accounts replace this first session themselves.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    // After a confirmed transfer, "Transférer" opens an empty form: nothing
    // of the last one can be sent again by a press.
    void aFinishedTransferLeavesTheNextOneEmpty()
    {
        // Two rounds are needed: the first sends a transfer, and the emptiness checks at the start
        // of the second then prove that nothing of it was kept.
        for (int round = 0; round < 2; ++round) {
            TransferScreenState *transfer = openTransferFromHome();
            QVERIFY2(transfer, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
            // A transfer already prepared must be gone too, not just the two visible fields,
            // because it could be sent without anything being typed.
            QVERIFY2(transfer->recipientText().isEmpty() && transfer->amountText().isEmpty()
                         && !transfer->hasLocalPayload(),
                     qPrintable(QStringLiteral("round %1: %2 / %3").arg(round).arg(transfer->recipientText(),
                                                                                   transfer->amountText())));
            transfer->chooseEntryMode(TransferScreenState::Code);
            transfer->setRecipientText(bintou.accountNumber);
            transfer->setAmountText(QStringLiteral("3"));
            // The form becomes ready to send some time after the texts are set, so the button is
            // pressed once canSend() holds.
            QVERIFY(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)));
            QVERIFY(screens_.click(QStringLiteral("Envoyer localement")));
            // An empty answer means the review showed the expected line and was continued.
            // Anything else describes what went wrong and is printed with the screen's text.
            const QString reviewed = screens_.continueReview({QStringLiteral("Bénéficiaire : Bintou Kalala")});
            QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed + u'\n' + screens_.screenText()));
            QVERIFY(screens_.typePin(pin));
            // The return to the dashboard ends the round, and it is also where the next one finds
            // the "Transférer" button.
            QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/dashboard"; }, zorvane::testing::waitBudget(30000)),
                     qPrintable(screens_.location() + u'\n' + screens_.screenText()));
            QVERIFY2(screens_.waitForText(QStringLiteral("Transfert confirmé")), qPrintable(screens_.screenText()));
        }
        screens_.screenshot(QStringLiteral("transfer-done"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou found by her phone number: the review names her with it.
    void aRecipientFoundByPhoneIsReviewedWithIt()
    {
        TransferScreenState *transfer = openTransferFromHome();
        QVERIFY(transfer);
        transfer->chooseEntryMode(TransferScreenState::Code);
        // The same entry mode takes a phone number as well as an account number; the name expected
        // in the review has to be found from it.
        transfer->setRecipientText(QStringLiteral("+243810000002"));
        transfer->setAmountText(QStringLiteral("2"));
        QVERIFY(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Envoyer localement")));
        // The shared review names her, with the phone she was found by.
        QObject *review = nullptr;
        // The predicate stores the dialog as it tests for it, so review is set and open when the
        // wait succeeds.
        QVERIFY2(QTest::qWaitFor([&] { return (review = reviewShown()) != nullptr; }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QTest::qWait(300);
        // Both sides of the comparison go through squeezed(), so the dialog's text and the
        // expected text are compared in the same form.
        const QString summary = SandboxScreens::squeezed(review->property("summaryText").toString());
        QVERIFY2(summary.contains(SandboxScreens::squeezed(QStringLiteral("Bénéficiaire : Bintou Kalala"))), qPrintable(summary));
        QVERIFY2(summary.contains(SandboxScreens::squeezed(QStringLiteral("Téléphone : +243810000002"))), qPrintable(summary));
        QVERIFY2(screens_.showsText(QStringLiteral("+243810000002")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Téléphone non renseigné")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("review-by-phone"));
        // Cancelled by Escape, as a person leaves a dialog.
        QTest::keyClick(screens_.window(), Qt::Key_Escape);
        // The wait covers the closing of the review and the end of the step behind it. Checking
        // for the PIN earlier could miss one that was about to open.
        QVERIFY(QTest::qWaitFor([&] { return !reviewShown() && !transfer->busy(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!pinShown());
        // Cancelled: the form stays as it was.
        QCOMPARE(transfer->amountText(), QStringLiteral("2"));
    }

    // An exchange above the balance is refused at its amount once quoted,
    // and the confirmation asks no PIN.
    void anExchangeAboveTheBalanceIsRefusedBeforeThePin()
    {
        auto *page = screens_.open<ExchangeScreenState>(QStringLiteral("/exchange"));
        QVERIFY(page);
        page->setAmountText(QStringLiteral("5000"));
        page->prepare();
        // The amount can be judged only against a quote, so the error is read once the quote is
        // there and the preparation is over.
        QVERIFY2(QTest::qWaitFor([&] { return page->hasQuote() && !page->preparing(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY2(page->amountError().startsWith(QStringLiteral("Solde insuffisant")), qPrintable(page->amountError()));
        QVERIFY(!page->canConfirm());
        // confirm() is called although canConfirm() is false: a disabled button is not enough, the
        // method itself must not lead to a PIN. The pause gives a PIN card time to show up before
        // its absence is checked.
        page->confirm();
        QTest::qWait(800);
        QVERIFY(!pinShown());
        // The helper returns an empty string when the message is said once at the named field, and
        // otherwise a text that serves as the failure message.
        QVERIFY2(screens_.saidOnceAtField(QStringLiteral("exchange-amount"), page->amountError()).isEmpty(),
                 qPrintable(screens_.saidOnceAtField(QStringLiteral("exchange-amount"), page->amountError())));
        screens_.screenshot(QStringLiteral("exchange-short"));
        // A smaller amount goes on to the PIN, whose card restates it.
        page->setAmountText(QStringLiteral("5"));
        // The new amount needs its own quote; the one for 5000 says nothing about 5.
        page->prepare();
        QVERIFY(QTest::qWaitFor([&] { return page->hasQuote() && !page->preparing(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(page->amountError().isEmpty(), qPrintable(page->amountError()));
        QVERIFY(page->canConfirm());
        page->confirm();
        // The shared review of the step, then the PIN card.
        const QString reviewed = screens_.continueReview({QStringLiteral("Montant à convertir : 5,00 USD")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        PinDialogState *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = screens_.shown<PinDialogState>()) && dialog->shown(); }, zorvane::testing::waitBudget(15000)));
        // The card gives the label and the amount without the colon that the review puts between
        // them, hence the different wording of the expected text.
        QVERIFY2(SandboxScreens::squeezed(screens_.screenText()).contains(SandboxScreens::squeezed(QStringLiteral("Montant à convertir 5,00 USD"))),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.typePin(pin));
        // The receipt marks the end of the exchange. Until then a failure is explained by the
        // page's outcome text.
        QVERIFY2(QTest::qWaitFor([&] { return page->hasReceipt(); }, zorvane::testing::waitBudget(20000)), qPrintable(page->outcome()->text()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou's Premium request waits for its decision: her downgrade is
    // refused at its press, with the reason, and no PIN is asked.
    void aDowngradeWaitsForThePendingPremiumDecision()
    {
        // This client acts as Bintou's phone, apart from the app, where Amani is still signed in.
        // Signing in and binding the money context come first, as the request's address is built
        // with the client's account.
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(bintou);
        phone.bindMoneyContext();
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("to_tier_code"), QStringLiteral("prestige"));
        const HttpResponse asked = runTask(HttpClientTestAccess::post(
            phone.http, QStringLiteral("/v1/wallet/accounts/") + phone.accountId + QStringLiteral("/premium-requests"), body));
        // Both 200 and 201 count as an accepted request. Without one there would be no pending
        // decision and the rest of the test would prove nothing.
        QVERIFY2(asked.statusCode == 200 || asked.statusCode == 201, qPrintable(QString::fromUtf8(asked.rawBody)));
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        // The app changes to Bintou after the request has been made, so her pages are read with
        // the decision already pending.
        runTask(auth->logout());
        QVERIFY(screens_.signIn(bintou));

        QVERIFY(screens_.open<AccountRulesScreenState>(QStringLiteral("/account-rules?section=migration")));
        AccountDowngradeRequestsState *panel = screens_.waitForShown<AccountDowngradeRequestsState>();
        QVERIFY(panel);
        panel->setExpanded(true);
        // The offer is awaited after the panel is expanded, since a target can be chosen only once
        // there is an offer to choose from.
        QVERIFY(QTest::qWaitFor([&] { return panel->offer().has_value() && !panel->loading(); }, zorvane::testing::waitBudget(15000)));
        panel->selectTarget(QStringLiteral("platinum"));
        panel->send();
        // The message is optional and must equal the pending text exactly; value_or() makes a
        // missing one print as empty in the failure message.
        QVERIFY2(QTest::qWaitFor([&] { return panel->message() == AccountDowngradeRequestsState::premiumPendingText; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel->message().value_or(QString())));
        QVERIFY(!pinShown());
        QVERIFY(screens_.waitForText(AccountDowngradeRequestsState::premiumPendingText));
        screens_.screenshot(QStringLiteral("downgrade-waits"));
    }

    // The founder's withdrawal of 300 USD from his personal account, whose
    // balance is 200 USD: refused at the press, beside the amount, with no
    // review and no PIN, as anyone's; the quote stays reviewed with
    // "Modifier le montant", and nothing is told as a confirmation to
    // recover.
    void theFoundersWithdrawalAboveHisBalanceIsRefusedBeforeThePin()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY(screens_.signIn(fondateur, QStringLiteral("/admin/users")));
        // From his accounts, as he reaches it.
        QVERIFY(screens_.open<QObject>(QStringLiteral("/agent/accounts")));
        // The founder goes through his accounts page, and the click is repeated until the button
        // is there, as the page may still be loading.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Retrait")); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        QPointer<WithdrawScreenState> page = screens_.waitForShown<WithdrawScreenState>();
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return page && !page->busy() && !page->points().isEmpty(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        // The points have to be loaded before one can be chosen, which the wait above ensures. The
        // first will do, as the test is about the balance and not the place.
        page->choosePoint(page->points().first().toMap().value(QStringLiteral("id")).toString());
        page->setAmountText(QStringLiteral("300"));
        page->prepare();
        // The quote itself is given for 300 USD despite the balance of 200. The refusal belongs to
        // confirm(), so reaching the Review phase here is expected.
        QVERIFY2(QTest::qWaitFor([&] { return page && !page->busy() && page->phase() == WithdrawScreenState::Phase::Review; },
                                 zorvane::testing::waitBudget(20000)),
                 qPrintable(page ? page->errorText() + u'\n' + screens_.screenText() : QString()));
        page->confirm();
        // The wait ends on whichever comes first: the PIN, the review or the refusal. If a dialog
        // comes up, the next check says so in its own words instead of the test running into a
        // time-out.
        QVERIFY2(QTest::qWaitFor([&] { return pinShown() || reviewShown() || (page && page->outcome()->refused()); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        QVERIFY2(!pinShown() && !reviewShown(), "the founder's short balance reached the review or the PIN");
        QVERIFY2(page->outcome()->text().startsWith(QStringLiteral("Solde insuffisant")), qPrintable(page->outcome()->text()));
        QVERIFY(QTest::qWaitFor([&] { return !page->outcome()->busy(); }, zorvane::testing::waitBudget(5000)));
        // The pending events are processed after the step has ended, so a dialog still queued
        // behind the refusal would open now and be caught by the second check.
        zorvane::testing::drainEvents();
        QVERIFY(!pinShown() && !reviewShown());
        // Nothing was sent, so there must be no confirmation whose result has to be looked up,
        // neither in the state nor on the screen.
        QVERIFY(!page->recovery());
        QVERIFY2(screens_.showsText(QStringLiteral("Modifier le montant")), qPrintable(screens_.screenText()));
        QVERIFY2(!screens_.showsText(QStringLiteral("Confirmation à retrouver")), qPrintable(screens_.screenText()));
        QCOMPARE(page->amountText(), QStringLiteral("300"));
        screens_.screenshot(QStringLiteral("founder-withdrawal-short"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Last: Bintou freezes her spending from another device; signed in
    // again, her transfer is refused before its review, under the band
    // that says so, and no PIN is asked.
    void aFrozenAccountsTransferIsRefusedBeforeItsReview()
    {
        SandboxClient phone(screens_.sandbox().baseUrl());
        phone.signIn(bintou);
        OrderedJson body = OrderedJson::object();
        body.set(QStringLiteral("password"), password);
        body.set(QStringLiteral("pin"), pin);
        const HttpResponse frozen =
            runTask(HttpClientTestAccess::post(phone.http, QStringLiteral("/v1/account-security/freeze"), body));
        // The freeze has to be confirmed by the service before going on; otherwise the transfer
        // below would be allowed and the wait for its refusal would end without a clear cause.
        QCOMPARE(frozen.statusCode, 200);
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY(screens_.signIn(bintou));

        TransferScreenState *transfer = openTransferFromHome();
        QVERIFY(transfer);
        transfer->chooseEntryMode(TransferScreenState::Code);
        transfer->setRecipientText(amani.accountNumber);
        transfer->setAmountText(QStringLiteral("4"));
        // The form still allows the press on a frozen account. The refusal comes from the press
        // itself, and that is what is checked next.
        QVERIFY(QTest::qWaitFor([&] { return transfer->canSend(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Envoyer localement")));
        // The refusal may be told by the form's feedback or by the outcome's action text, and
        // either is accepted as long as it begins with the freeze.
        QVERIFY2(QTest::qWaitFor([&] { return transfer->feedbackMessage().startsWith(QStringLiteral("Dépenses gelées"))
                                               || transfer->outcome()->actionText().startsWith(QStringLiteral("Dépenses gelées")); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(transfer->feedbackMessage() + u'\n' + screens_.screenText()));
        QVERIFY(!transfer->confirming() && !reviewShown());
        // The same absence is checked at once and again after half a second, so a review that
        // opens late, behind the refusal, is not missed.
        QTest::qWait(500);
        QVERIFY(!transfer->confirming() && !reviewShown());
        QVERIFY(!pinShown());
        // The form stays for when the account is released.
        QCOMPARE(transfer->amountText(), QStringLiteral("4"));
        screens_.screenshot(QStringLiteral("transfer-frozen"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxPersonalStepsScreens)
#include "tst_sandbox_personal_steps_screens.moc"
