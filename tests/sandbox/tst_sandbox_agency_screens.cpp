// The agency desk through the real pages against the real sandbox program:
// agence@ lands on the dashboard of Agence Gombe Internationale, funds it
// from his wallet with the PIN, sends 25 USD abroad for Bintou whose QR he
// scanned (quoted along the agency's 2.5 % route to Brussels and reviewed
// before both PINs), the first answer dropped on its way back (one debit,
// the same transfer found again with its pick-up code), sends 20 USD to Goma for
// Bintou along the agency's national route (reviewed, confirmed with the
// PIN, funded: one debit of the amount and the route's 3 USD fee), opens
// the till and reads the revenue report. An amount the sender's balance or
// the route does not allow is refused once, at the amount's field, on both
// transfer pages.

#include "sandbox/sandbox_screens.h"

#include "professional/agencydesk/agency_cash_closure_screen_state.h"
#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/agencydesk/agency_intl_screen_state.h"
#include "professional/agencydesk/agency_revenue_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/wallet/wallet_provider.h"
#include "personal/history/history_rules.h"
#include "sandbox/sandbox_client.h"
#include "personal/transfers/transfer_screen_state.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace sandbox_demo;

// The first visible item under `root` whose text is `text`.
QQuickItem *itemShowing(QQuickItem *root, const QString &text)
{
    // A hidden item ends the search for its whole branch, because nothing under it is on screen
    // either. Text kept in a closed dialog or another tab is therefore not found, and a null root
    // is answered the same way.
    if (!root || !root->isVisible())
        return nullptr;
    // The match is on the whole text, not a part of it. An item without a text property gives an
    // invalid variant, which reads as an empty string, so plain containers do not match a
    // non-empty text.
    if (root->property("text").toString() == text)
        return root;
    // Depth first through the visual children, so a parent is tried before its children and the
    // first match in that order wins.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemShowing(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

// Walks one signed-in agency session through its pages and checks each money movement twice: by
// what the screen says, and by balances read from the sandbox service before and after. Qt Test
// runs the slots in the order they are declared, and they share one SandboxScreens, hence one
// running program, one session and the balances left by earlier slots. For that reason the tests
// that move money compare differences, never absolute balances. Each test ends by requiring that
// no warning was collected, so a page that works but complains still fails.
class TestSandboxAgencyScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("agency")};

private Q_SLOTS:
    // Starts the sandbox and signs in once for the whole class. When a check fails here, Qt Test
    // runs none of the test slots, so they can take the running program and the agency session for
    // granted.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(agence, QStringLiteral("/agency")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    // Drives the page through its state object where only a value matters (opening, amount) and
    // through real clicks and the PIN dialog where the person has to see and confirm something.
    void dashboardAndFunding()
    {
        auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // Both conditions are needed: the tabs must be the chosen content and the load must be
        // over, or the agency's name below could be read too early. On a timeout the page's own
        // error text becomes the failure message.
        QVERIFY2(QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs && !page->loading(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QCOMPARE(page->agencyName(), QStringLiteral("Agence Gombe Internationale"));
        QVERIFY(screens_.waitForText(QStringLiteral("Actions rapides")));
        screens_.screenshot(QStringLiteral("dashboard"));

        // Read before the funding dialog opens, so the difference taken at the end covers this
        // funding alone.
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), agence);
        page->openFunding();
        page->setFundingAmount(QStringLiteral("10"));
        QVERIFY(screens_.waitForText(QStringLiteral("Alimenter agence")));
        QVERIFY2(screens_.click(QStringLiteral("Debiter mon compte")), qPrintable(screens_.screenText()));
        // The review before the PIN: what leaves, from whom, to whom.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier l’alimentation")), qPrintable(screens_.screenText()));
        // On a failure the missing line is printed together with the whole screen text, which
        // shows what the review said instead.
        for (const QString &line : {QStringLiteral("Total débité"), QStringLiteral("Mon compte personnel"),
                                    QStringLiteral("Agence Gombe Internationale")})
            QVERIFY2(screens_.showsText(line), qPrintable(line + u'\n' + screens_.screenText()));
        // The agency's account on a line of its own, never cut at its
        // grouping space.
        QQuickItem *receiver = itemShowing(screens_.window()->contentItem(),
                                           QStringLiteral("Agence Gombe Internationale\n243 000000000124"));
        QVERIFY2(receiver, qPrintable(screens_.screenText()));
        // The text holds one line break, so two lines is the count when neither part wraps. A
        // third line would mean that the name or the account number had been broken across lines.
        QCOMPARE(receiver->property("lineCount").toInt(), 2);
        screens_.screenshot(QStringLiteral("funding-review"));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        // Waits for the closing message, not for the dialog to go. If the funding is refused the
        // message stays empty, the wait runs out and the funding error is printed.
        QVERIFY2(QTest::qWaitFor([&] { return !page->messageText().isEmpty(); }, zorvane::testing::waitBudget(20000)), qPrintable(page->fundingError()));
        QCOMPARE(page->messageTitle(), QStringLiteral("Alimentation terminee"));
        QVERIFY(screens_.waitForText(QStringLiteral("Alimentation terminee")));
        screens_.screenshot(QStringLiteral("funded"));
        page->closeMessage();
        const QString after = demoUsdBalance(screens_.sandbox().baseUrl(), agence);
        // Exactly the 10 typed: a fee, or a second debit of the same funding, would make the
        // difference larger.
        QCOMPARE(before.toDouble() - after.toDouble(), 10.0);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Sends the same filled form twice. The first send loses its answer in the proxy, the second
    // must end in success, and the sender's balance is compared across both, so a transfer made
    // twice would show in the difference.
    void internationalTransferForBintouAnswerDropped()
    {
        // The sender pays this transfer, so the balance followed here is the sender's and not that
        // of the signed-in agency.
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        auto *page = screens_.open<AgencyIntlScreenState>(QStringLiteral("/agency/intl-transfer"));
        QVERIFY2(page, qPrintable(screens_.location()));
        page->takeSender(bintouQr());
        QVERIFY(page->hasSender());
        page->setField("recipientName", QStringLiteral("Grace Mbuyi"));
        page->setField("recipientPhone", QStringLiteral("+32470000001"));
        page->setField("originCity", QStringLiteral("Kinshasa"));
        page->setField("destinationCity", QStringLiteral("Bruxelles"));
        page->setField("destinationCountry", QStringLiteral("be"));
        page->setField("amount", QStringLiteral("25"));
        // Connected after the form is filled, so both spies record only what the sends below
        // cause. They stay in place across the two sends: each must still be empty after the first
        // one.
        QSignalSpy notices(page, &AgencyIntlScreenState::notice);
        QSignalSpy success(page, &AgencyIntlScreenState::succeeded);

        // One full pass from the submit button to the second PIN, used for both sends. It returns
        // a bool and logs with qWarning because QVERIFY leaves by a bare return, which does not
        // compile in a lambda that returns a value. The caller wraps the result in QVERIFY.
        const auto send = [&]() {
            if (!screens_.click(QStringLiteral("Valider le transfert international"))) {
                qWarning("[walk] no submit");
                return false;
            }
            // The quote's review before any PIN: the amount, the fee of the
            // agency's route to Brussels (2.5 %, rounded up to the cent), the
            // total and who pays it.
            if (!screens_.waitForText(QStringLiteral("Confirmer le transfert Intl"))) {
                qWarning("[walk] no review: %s", qPrintable(screens_.screenText()));
                return false;
            }
            // One snapshot serves the checks that follow, so the amount, fee and total are read
            // from the same moment of the review.
            const QString review = screens_.screenText();
            // The numbers follow from the 25 typed in the form: 2.5 % of 25 is 0.625, rounded up
            // to 0,63, and 25,00 + 0,63 gives 25,63. Changing the amount or the route's rate means
            // changing these texts and the balance difference checked at the end of the test.
            for (const QString &line : {QStringLiteral("Montant à transférer"), QStringLiteral("25,00 USD"),
                                        QStringLiteral("Frais"), QStringLiteral("0,63 USD"),
                                        QStringLiteral("Total débité à l’expéditeur"), QStringLiteral("25,63 USD"),
                                        QStringLiteral("L’expéditeur, en plus du montant")}) {
                if (!review.contains(line)) {
                    qWarning("[walk] the review lacks %s: %s", qPrintable(line), qPrintable(review));
                    return false;
                }
            }
            // The review must come alone: the sender's PIN prompt may appear only after the
            // confirm button has been pressed.
            if (review.contains(QStringLiteral("PIN Expéditeur"))) {
                qWarning("[walk] a PIN before the review");
                return false;
            }
            // Both buttons whole at the window's width, the second review
            // as the first.
            QTest::qWait(400);
            for (const QString &name : {QStringLiteral("company-funding-summary-back"),
                                        QStringLiteral("company-summary-confirm")}) {
                QQuickItem *button = SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
                // implicitWidth is the width the button asks for to show its content, so a smaller
                // width means the layout squeezed it. Half a pixel is allowed for rounding. A
                // missing button fails here too and is logged with widths of -1.
                if (!button || button->width() < button->implicitWidth() - 0.5) {
                    qWarning("[walk] %s cut: %g of %g", qPrintable(name), button ? button->width() : -1.0,
                             button ? button->implicitWidth() : -1.0);
                    return false;
                }
                // A button can have its full width and still elide its label, so the texts inside
                // it are looked at as well. The type is tested by class name because QQuickText
                // has no public header, and truncated is the property Qt Quick sets when a text is
                // cut.
                for (QQuickItem *text : button->findChildren<QQuickItem *>()) {
                    if (text->inherits("QQuickText") && text->property("truncated").toBool()) {
                        qWarning("[walk] %s: its text is cut", qPrintable(name));
                        return false;
                    }
                }
            }
            // Both lookups were already proved non-null by the loop above, which returns false
            // when either button is missing. Keep that loop first, since these pointers are used
            // without a check.
            QQuickItem *cancel = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                           QStringLiteral("company-funding-summary-back"));
            QQuickItem *confirm = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                            QStringLiteral("company-summary-confirm"));
            // x() is relative to the parent item, so this comparison means something only while
            // both buttons sit in the same parent with the back button on the left. Touching edges
            // pass, overlapping ones do not.
            if (cancel->x() + cancel->width() > confirm->x()) {
                qWarning("[walk] the review's buttons overlap");
                return false;
            }
            screens_.screenshot(QStringLiteral("intl-review"));
            if (!screens_.click(QStringLiteral("Confirmer")))
                return false;
            // The || chain sets the order: each PIN is typed only once its own prompt is on
            // screen, the sender's first and the transfer's second. A prompt that never comes
            // stops the chain before anything is typed into the wrong dialog.
            if (!screens_.waitForText(QStringLiteral("PIN Expéditeur")) || !screens_.typePin(pin)
                || !screens_.waitForText(QStringLiteral("PIN Transfert International")) || !screens_.typePin(pin)) {
                qWarning("[walk] no PIN: %s", qPrintable(screens_.screenText()));
                return false;
            }
            return true;
        };
        // Armed before the send, for one answer only, so the second send gets its reply. The text
        // is the start of the HTTP request line, and the closing " HTTP" ends the path, so a
        // longer path with the same beginning does not contain it.
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/agency/international-transfer HTTP");
        QVERIFY(send());
        // Waits for the error and for the page to be idle again; the same button is pressed a
        // second time below and must not meet a send still under way.
        QVERIFY2(QTest::qWaitFor([&] { return !page->actionError().isEmpty() && !page->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        // Shows that the error came from the lost answer. Without this count, a refusal such as a
        // wrong PIN would satisfy the wait above just as well.
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY(success.isEmpty());
        // The unconfirmed result is said once, under the button that sent it.
        QTest::qWait(600);
        QVERIFY(notices.isEmpty());
        // Screen and message go through the same squeezing before they are compared, so layout
        // differences between them do not hide a match. The wait above already guarantees a
        // non-empty message, which a count of exactly one needs to mean anything.
        QCOMPARE(SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(page->actionError())), 1);
        QVERIFY(SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("agency-intl-action-error")));
        screens_.screenshot(QStringLiteral("intl-unconfirmed"));
        // The same form again: the service finds the first transfer.
        QVERIFY(send());
        // The second pass went through the complete review again, which also shows that the form
        // kept its values after the failed send: an emptied form would not have produced the same
        // amounts.
        QVERIFY2(QTest::qWaitFor([&] { return !success.isEmpty(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY(success.at(0).at(0).toString().contains(QStringLiteral("Code de retrait : ")));
        QVERIFY(screens_.waitForText(QStringLiteral("Transfert international créé avec succès !"), 15000));
        screens_.screenshot(QStringLiteral("intl-done"));
        // Read only after the second send has succeeded, so the difference spans both. One
        // transfer costs 25.63, two would cost 51.26. QCOMPARE compares doubles with a small
        // relative tolerance, which the subtraction of two parsed decimals needs.
        const QString after = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        // One debit: the amount and the quoted fee.
        QCOMPARE(before.toDouble() - after.toDouble(), 25.63);
        QVERIFY(screens_.click(QStringLiteral("Terminer")));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Here the agency itself pays and the scanned QR is the recipient, the reverse of the
    // international test, so the agency's balance is the one followed.
    void nationalTransferAlongTheGomaRoute()
    {
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), agence);
        auto *page = screens_.open<TransferScreenState>(QStringLiteral("/agency/transfer"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // The agency's "Transfert national" opens in the national mode.
        QTRY_COMPARE(int(page->mode()), int(TransferScreenState::National));
        QVERIFY2(screens_.waitForText(QStringLiteral("Transfert national")), qPrintable(screens_.screenText()));
        page->chooseCurrency(QStringLiteral("USD"));
        page->acceptScannedNationalRecipient(bintouQr());
        QVERIFY(page->hasNationalPayload());
        QVERIFY2(QTest::qWaitFor([&] { return page->hasRoutes() && !page->loadingRoutes(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->feedbackTitle() + u' ' + page->feedbackMessage()));
        // Checked before the index is looked up: indexOf gives -1 for a missing label, and the
        // selection on the next line would then fail with nothing to explain it.
        QVERIFY2(page->routeLabels().contains(QStringLiteral("Kinshasa -> Goma")), qPrintable(page->routeLabels().join(u", ")));
        page->setSelectedRouteIndex(int(page->routeLabels().indexOf(QStringLiteral("Kinshasa -> Goma"))));
        page->setAmountText(QStringLiteral("20"));
        // canSend can turn true some time after the amount is set, so it is awaited. The amount
        // and route errors are printed because either may be what holds it back.
        QVERIFY2(QTest::qWaitFor([&] { return page->canSend(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->amountError() + u' ' + page->routeError()));
        screens_.screenshot(QStringLiteral("national-filled"));
        // The notices of the transfer before (its answer dropped, then
        // recovered) may still show: closed, so that the texts waited for
        // below are this transfer's own.
        const QString funded = QStringLiteral("Le versement au bénéficiaire reste à effectuer.");
        const QString awaiting = QStringLiteral("Le transfert est financé et attend le retrait du bénéficiaire.");
        QList<QQuickItem *> notices;
        // The close buttons are gathered first and clicked afterwards, so the item tree is not
        // being walked while the notices change it.
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-close"), notices);
        for (QQuickItem *close : std::as_const(notices))
            QMetaObject::invokeMethod(close, "clicked");
        // Without this wait, a notice left on screen could satisfy the check after the PIN before
        // this transfer had done anything.
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(funded) && !screens_.showsText(awaiting); }, zorvane::testing::waitBudget(10000)),
                 qPrintable(screens_.screenText()));
        page->submit();
        // The shared review: the route, the route's 3 USD fee from the
        // service's quote and the total, before the PIN.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer le transfert national"), QStringLiteral("Kinshasa → Goma"),
             QStringLiteral("3,00 USD"), QStringLiteral("23,00 USD")},
            QStringLiteral("Confirmer"));
        // reviewBeforePin returns an empty string when the review showed the expected lines and
        // was confirmed, otherwise the reason, which becomes the failure message. The expected
        // total is the 20 sent plus the fee of 3.
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        // Either text is accepted as proof that the transfer is funded. The page must also be
        // idle, because the form is expected to be empty right after.
        QVERIFY2(QTest::qWaitFor([&] { return (screens_.showsText(funded) || screens_.showsText(awaiting)) && !page->busy(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("national-funded"));
        // Done: the form starts empty for the next transfer.
        QVERIFY(page->amountText().isEmpty());
        QVERIFY(!page->hasNationalPayload());
        const QString after = demoUsdBalance(screens_.sandbox().baseUrl(), agence);
        // One debit: the amount and the route's fixed fee.
        QCOMPARE(before.toDouble() - after.toDouble(), 23.0);
        // Its receipt shows them apart.
        SandboxClient client(screens_.sandbox().baseUrl());
        client.signIn(agence);
        // Asks for a single transaction and takes it as this transfer. That relies on the newest
        // coming first and on nothing else moving the agency's money in between, so keep other
        // operations out of this stretch.
        const HttpResponse history = runTask(client.http.get(QStringLiteral("/wallet/transactions?limit=1")));
        const QString operation = history.data.value(u"transactions").elements().at(0).value(u"operation_id").toString();
        const HttpResponse receipt =
            runTask(client.http.get(QStringLiteral("/wallet/transfer/receipt?operation_id=") + operation));
        // The receipt is turned into label and text pairs by the application's own HistoryRules,
        // so the check covers the wording and the amount format along with the figures.
        const QList<std::pair<QString, QString>> lines = HistoryRules::receiptLines(receipt.data.value(u"receipt"), QStringLiteral("USD"));
        QVERIFY(lines.contains(std::pair(QStringLiteral("Montant transféré"), QStringLiteral("20,00 USD"))));
        QVERIFY(lines.contains(std::pair(QStringLiteral("Frais"), QStringLiteral("3,00 USD"))));
        // The pick-up code reaches Bintou, who presents it at the counter.
        SandboxClient beneficiary(screens_.sandbox().baseUrl());
        beneficiary.signIn(bintou);
        const HttpResponse inbox = runTask(beneficiary.http.get(QStringLiteral("/v1/notifications?limit=5")));
        const QString told = inbox.data.value(u"notifications").elements().at(0).value(u"message").toString();
        // The pattern is anchored at both ends, so the message may hold nothing more. The dot
        // between 20,00 and USD accepts whatever kind of space the amount is written with, and the
        // code, which differs from run to run, is checked only as eight digits.
        QVERIFY2(QRegularExpression(QStringLiteral("\\A20,00.USD vous attendent à Goma \\(Agence Gombe Internationale\\)\\."
                                                   " Code de retrait [0-9]{8} : présentez-le au guichet\\.\\z"))
                     .match(told).hasMatch(),
                 qPrintable(told));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // An amount the balance or the route does not allow: said once, at the
    // amount's field, before any review or PIN.
    void aShortBalanceIsSaidAtTheAmount()
    {
        // The agency's desk first: its agency chosen.
        auto *desk = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        QVERIFY2(desk, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return desk->content() == AgencyDashboardScreenState::Tabs && !desk->loading(); },
                                zorvane::testing::waitBudget(15000)));
        // Abroad for Bintou, whose balance is short of 900 USD.
        auto *intl = screens_.open<AgencyIntlScreenState>(QStringLiteral("/agency/intl-transfer"));
        QVERIFY2(intl, qPrintable(screens_.location()));
        intl->takeSender(bintouQr());
        intl->setField("recipientName", QStringLiteral("Grace Mbuyi"));
        intl->setField("recipientPhone", QStringLiteral("+32470000001"));
        intl->setField("originCity", QStringLiteral("Kinshasa"));
        intl->setField("destinationCity", QStringLiteral("Bruxelles"));
        intl->setField("destinationCountry", QStringLiteral("be"));
        intl->setField("amount", QStringLiteral("900"));
        // Counts requests to open the review. It must still be empty after the refusal, which
        // proves that the flow stopped before the review and not merely that none was visible.
        QSignalSpy reviews(intl, &AgencyIntlScreenState::reviewRequested);
        // Pressed as a person does, once the page has settled: the button
        // takes the keyboard focus.
        QTest::qWait(600);
        QQuickItem *submit = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("agency-intl-submit"));
        QVERIFY(submit);
        submit->forceActiveFocus(Qt::MouseFocusReason);
        QVERIFY(screens_.click(QStringLiteral("Valider le transfert international")));
        const QString senderShort = QStringLiteral("Solde de l’expéditeur insuffisant.");
        QVERIFY2(QTest::qWaitFor([&] { return !intl->busy() && screens_.showsText(senderShort); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // The refusal is already on screen; this pause leaves time for a second copy, such as a
        // late notice, to appear before the text is counted.
        QTest::qWait(600);
        screens_.screenshot(QStringLiteral("intl-short-balance"));
        // saidOnceAtField answers with an empty string when the message is where it should be, so
        // comparing with QString() prints the returned explanation on a failure.
        QCOMPARE(screens_.saidOnceAtField(QStringLiteral("agency-intl-amount"), senderShort), QString());
        QVERIFY(reviews.isEmpty());
        // Another amount: the refusal goes.
        intl->setField("amount", QStringLiteral("20"));
        // Only the amount has changed and nothing was sent again, so the refusal has to go by the
        // edit alone.
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(senderShort); }, zorvane::testing::waitBudget(5000)));

        // The national transfer: more than the agency's balance and than
        // the Goma route allows (refused by the page when it has read the
        // balance, else by the quote), then more than the route allows.
        auto *page = screens_.open<TransferScreenState>(QStringLiteral("/agency/transfer"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy(); }, zorvane::testing::waitBudget(20000)));
        QTest::qWait(600);
        // The mode is chosen explicitly, and before the currency, the recipient and the route,
        // which are filled in for the national form.
        page->chooseMode(TransferScreenState::National);
        page->chooseCurrency(QStringLiteral("USD"));
        page->acceptScannedNationalRecipient(bintouQr());
        QVERIFY(QTest::qWaitFor([&] { return page->hasRoutes() && !page->loadingRoutes(); }, zorvane::testing::waitBudget(15000)));
        page->setSelectedRouteIndex(int(page->routeLabels().indexOf(QStringLiteral("Kinshasa -> Goma"))));
        page->setAmountText(QStringLiteral("90000"));
        // The send button is expected to be usable even for 90000: the refusal under test comes
        // from pressing it, not from a disabled button.
        QVERIFY(QTest::qWaitFor([&] { return page->canSend(); }, zorvane::testing::waitBudget(15000)));
        QQuickItem *send = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("transfer-send"));
        QVERIFY(send);
        send->forceActiveFocus(Qt::MouseFocusReason);
        QVERIFY(screens_.click(page->sendLabel()));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && !page->amountError().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QTest::qWait(600);
        screens_.screenshot(QStringLiteral("national-short-balance"));
        QCOMPARE(screens_.saidOnceAtField(QStringLiteral("transfer-amount"), page->amountError()), QString());
        QVERIFY(!page->confirming());

        // Kept before the amount changes, because the page's error is expected to be gone
        // afterwards. The check after the edit makes no wait, so the old message must leave the
        // screen as soon as the new amount is set.
        const QString refused = page->amountError();
        // This figure has to lie above the route's limit and within what the agency holds, or the
        // refusal awaited below would not be the route's.
        page->setAmountText(QStringLiteral("2000"));
        QVERIFY(!screens_.showsText(refused));
        send->forceActiveFocus(Qt::MouseFocusReason);
        QVERIFY(screens_.click(page->sendLabel()));
        const QString outside = QStringLiteral("Montant hors des limites de la route");
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && screens_.showsText(outside); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QTest::qWait(600);
        // Only the beginning is fixed, so the page may add details after it. The count at the
        // field then uses the complete message as the page gives it.
        QVERIFY2(page->amountError().startsWith(outside), qPrintable(page->amountError()));
        screens_.screenshot(QStringLiteral("national-outside-route"));
        QCOMPARE(screens_.saidOnceAtField(QStringLiteral("transfer-amount"), page->amountError()), QString());
        QVERIFY(!page->confirming());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void tillAndRevenue()
    {
        auto *till = screens_.open<AgencyCashClosureScreenState>(QStringLiteral("/agency/cash-closures"));
        QVERIFY2(till, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return till->hasSummary() && !till->busy(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("revue root")));
        // Connected after the summary has loaded, so the first notice recorded is the answer to
        // the opening saved below.
        QSignalSpy notices(till, &AgencyCashClosureScreenState::notice);
        till->setOpeningBalance(QStringLiteral("0"));
        QVERIFY(screens_.click(QStringLiteral("Enregistrer l ouverture")));
        QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty() && !till->busy(); }, zorvane::testing::waitBudget(15000)));
        // QVERIFY2 is used for an equality so that a failure prints the page's error, which says
        // more than two differing strings.
        QVERIFY2(notices.at(0).at(0).toString() == QStringLiteral("Ouverture de caisse enregistree"),
                 qPrintable(till->errorText()));
        screens_.screenshot(QStringLiteral("till"));
        // The wheel over the closure's fields moves the page and changes none.
        till->setDeclaredBalance(QStringLiteral("95"));
        const QString currency = till->currency();
        // Each field is wheeled over in turn and the till's values are compared after each one, so
        // a change is caught at the field that caused it.
        for (const QString &name : {QStringLiteral("agency-closure-date"), QStringLiteral("agency-closure-currency"),
                                    QStringLiteral("agency-declared-balance"), QStringLiteral("agency-closure-notes")}) {
            QQuickItem *field = SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
            QVERIFY2(field, qPrintable(name));
            // Only fields with a currentIndex, such as a drop-down list, have a selection the
            // wheel could move. The others get -1, which skips the index comparison, and rest on
            // the currency and balance checks alone.
            const int index = field->property("currentIndex").isValid() ? field->property("currentIndex").toInt() : -1;
            QVERIFY2(SandboxScreens::wheelMovesPage(field), qPrintable(name));
            if (index >= 0)
                QCOMPARE(field->property("currentIndex").toInt(), index);
            QCOMPARE(till->currency(), currency);
            QCOMPARE(till->property("declaredBalance").toString(), QStringLiteral("95"));
        }

        auto *report = screens_.open<AgencyRevenueScreenState>(QStringLiteral("/agency/revenue"));
        QVERIFY2(report, qPrintable(screens_.location()));
        // Loading ends on a failure as well as on success, so the title and the non-empty summary
        // below are what show that the report arrived.
        QVERIFY(QTest::qWaitFor([&] { return !report->loading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(report->title(), QStringLiteral("Benefices - Agence Gombe Internationale"));
        QVERIFY(!report->summary().isEmpty());
        QVERIFY(screens_.waitForText(QStringLiteral("Par operation")));
        screens_.screenshot(QStringLiteral("revenue"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxAgencyScreens)
#include "tst_sandbox_agency_screens.moc"
