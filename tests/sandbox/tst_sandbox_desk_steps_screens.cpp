// The desks' money steps as their agents meet them, through the real pages
// against the real sandbox program. Every step that moves money shows its
// review (what moves, the fee, the total, who receives) before any PIN is
// asked: cabine@'s counter deposit, a customer's deposit request forwarded
// to the manager, a sending to another cash point and the cash of a
// withdrawal ticket handed over; agence@'s funding of the agency and its
// national and international transfers; banque@'s payout of a withdrawal;
// the school's payroll. A refusal is said once, beside what it is about: an
// unknown ticket at the code typed (cash point and bank), a cash point short
// of the amount at the amount, a wrong PIN under the button that sent the
// deposit, a refused dossier under "Envoyer le dossier". The scanner opened
// from "Ajouter un agent" moves its page under the wheel.

#include "foundation/shell/exact_money.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/auth/pin_dialog_state.h"
#include "foundation/shell/wallet_app.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "personal/transfers/transfer_screen_state.h"
#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/agencydesk/agency_intl_screen_state.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_withdrawal_proof_state.h"
#include "professional/bankpartners/bank_tickets_screen_state.h"
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "professional/cashpointnetwork/cabine_network_screen_state.h"
#include "professional/payroll/organization_payroll_screen_state.h"
#include "professional/structures/agency_admin_screen_state.h"
#include "professional/structures/agency_onboarding_screen_state.h"
#include "sandbox/sandbox_client.h"
#include "support/http_client_test_access.h"
#include "support/scripted_platform_services.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QSignalSpy>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Both values are passed as ids, Lemba as the destination chosen in sendingToLemba and Gombe as
// the agency opened in theAddAgentScannerTakesTheWheel. They have to match the ids that the
// sandbox program uses for these two places, or the selection finds nothing.
const QString deskStepsLemba = QStringLiteral("c4b10000-0102-4a00-8000-000000000102");
const QString deskStepsGombe = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");

// How many times the screen says `text` (every kind of space ignored).
int deskStepsCount(const QString &screen, const QString &text)
{
    // Both sides are squeezed, so the kind of space put inside an amount such as "50 500,00" does
    // not hide a match. Callers compare the result with 1 to prove that a refusal is said a single
    // time, and with 0 to prove that an earlier one is gone. A text may be a mere prefix of the
    // sentence shown, which lets one count cover several endings.
    return int(SandboxScreens::squeezed(screen).count(SandboxScreens::squeezed(text)));
}

} // namespace

// One SandboxScreens, with its window, program and session, serves all the test slots, and QtTest
// runs them in the order they are declared. That order matters: the scanner test does not sign in
// and relies on agence@ being left signed in by the refusal test before it. The helpers that drive
// the money steps return a fault text instead of using QVERIFY, because that macro leaves a
// function with a bare return and so fits only void functions.
class TestSandboxDeskStepsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("desk-steps")};

    // The lookup starts from the window's root content item at each call, so an item created since
    // the last call can be found. Polling callers read null as "not there yet" and usually test
    // isVisible() as well, since an item may exist while hidden.
    QQuickItem *item(const QString &name) const { return SandboxScreens::itemNamed(screens_.window()->contentItem(), name); }
    // Null stands for "no PIN is being asked", which is what the tests assert after a refusal that
    // must come before the pad. A pad object that exists but is not shown counts as absent too.
    PinDialogState *pinShown() const
    {
        // The state is fetched again at each call rather than kept, because one pad may close and
        // another open between two polls, as with the sender's and the agent's PINs.
        PinDialogState *pad = screens_.shown<PinDialogState>();
        return pad && pad->shown() ? pad : nullptr;
    }
    // Types a PIN at the pad shown, once the pad takes digits again.
    bool typeAtPad(const QString &digits)
    {
        // The lambda assigns this pointer by reference, so once the wait succeeds it holds the
        // very pad that met the conditions.
        PinDialogState *pad = nullptr;
        // After a wrong PIN the pad may still be checking or still hold the refused digits.
        // Waiting for zero digits keeps the two attempts apart: typing early after "0000" could
        // mix old and new digits and send a PIN nobody meant.
        if (!QTest::qWaitFor([&] { return (pad = pinShown()) && !pad->validating() && pad->digitCount() == 0; }, zorvane::testing::waitBudget(15000)))
            return false;
        // Digits go in one by one and nothing is pressed afterwards. The callers turn directly to
        // waiting for the outcome, so the last digit has to be what starts the check.
        for (const QChar digit : digits)
            pad->addDigit(QString(digit));
        return true;
    }

    // Signs out through the app's own AuthProvider, then signs in as the next person and expects
    // their home page. The result must be checked, since going on after a failure would run the
    // next steps under the wrong account. Tests open their pages again after a switch instead of
    // reusing the ones from the former session.
    bool switchTo(const Demo &who, const QString &home)
    {
        // The provider is looked up in the running app at each switch. Without one there is no
        // session to close, and the switch reports failure before trying to sign in.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        if (!auth)
            return false;
        runTask(auth->logout());
        return screens_.signIn(who, home);
    }

    // The international form for Bintou's transfer to Grace Mbuyi in Brussels.
    static void fillIntl(AgencyIntlScreenState *page, const QString &amount)
    {
        // The sender is set from the QR text itself, so no camera is involved. The sender is also
        // the person whose PIN is asked first, ahead of the agent's, so the right PIN for the
        // first pad is Bintou's.
        page->takeSender(bintouQr());
        page->setField("recipientName", QStringLiteral("Grace Mbuyi"));
        page->setField("recipientPhone", QStringLiteral("+32470000001"));
        page->setField("originCity", QStringLiteral("Kinshasa"));
        page->setField("destinationCity", QStringLiteral("Bruxelles"));
        page->setField("destinationCountry", QStringLiteral("be"));
        // The amount is the one value left to the caller: 25 where the whole transfer is followed
        // with its fee, 12 where the two PIN pads are tested with wrong PINs.
        page->setField("amount", amount);
    }
    // A payroll file of one wallet line for Bintou of `amount`, imported.
    bool importPayroll(QPointer<OrganizationPayrollScreenState> page, const QByteArray &amount)
    {
        // The directory is deleted with its content when this object goes out of scope, so it has
        // to live until the import has finished. The wait further down ensures that before the
        // function returns.
        QTemporaryDir dir;
        QFile csv(dir.filePath(QStringLiteral("paie.csv")));
        if (!page || !csv.open(QIODevice::WriteOnly))
            return false;
        // The header names five columns separated by semicolons, and the line fills three of them.
        // With "10" as the amount it reads "portefeuille;;10;<Bintou's account number>;", leaving
        // beneficiaire and cabine empty. The closing semicolon is needed to keep the fifth column
        // present.
        csv.write("mode;beneficiaire;montant;compte;cabine\r\nportefeuille;;" + amount + ';' + bintou.accountNumber.toUtf8()
                  + ";\r\n");
        // Closing flushes the buffered text to disk. Without it the page could read an empty or
        // cut file.
        csv.close();
        // This selector lives on the stack while the app is given its address. It must therefore
        // be taken out of the app again before the function ends, or the app would be left
        // pointing at a dead object.
        ScriptedFileSelector files;
        FileSelector *system = screens_.app()->fileSelector();
        // setPlatformServices takes both services together, so the launcher in use is read here
        // and passed back unchanged while only the selector is swapped.
        UrlLauncher *launcher = screens_.app()->urlLauncher();
        screens_.app()->setPlatformServices(&files, launcher);
        // The answer is queued before importFile() runs, since the page asks the selector for a
        // file during the import and no one is there to pick it by hand.
        files.openAnswers.append(csv.fileName());
        page->importFile();
        // The import ends when the page is idle and holds the text of the file. The QPointer is
        // tested at each poll because the event loop runs meanwhile and the page may be destroyed
        // under it.
        const bool imported = QTest::qWaitFor([&] { return page && !page->busy() && page->csvText().has_value(); }, zorvane::testing::waitBudget(15000));
        // No return stands between the swap and this line, so the app's own services come back
        // whether the import succeeded or timed out.
        screens_.app()->setPlatformServices(system, launcher);
        return imported;
    }

    // Each step below drives one money step of a desk from its press to its
    // outcome; what went wrong, else empty.

    QString counterDeposit()
    {
        auto *page = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
        // Opening the page is not enough: it loads its scope asynchronously, and the form is
        // filled only once hasScope() is true.
        if (!page || !QTest::qWaitFor([&] { return page->hasScope(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no deposit page at ") + screens_.location();
        page->chooseCurrency(QStringLiteral("USD"));
        page->takeCustomer(bintouQr());
        // The amount is typed with a comma and one decimal, while the review is expected to show
        // "7,50 USD". The step thus also covers the reading of the French decimal comma and the
        // two-digit display.
        page->setAmountText(QStringLiteral("7,5"));
        if (!screens_.click(QStringLiteral("Valider le dépôt")))
            return QStringLiteral("no \"Valider le dépôt\"");
        // reviewBeforePin is given the texts that the review must show and the button that leads
        // on from it. It returns an empty string when all went as expected and otherwise a
        // description of the fault, which is handed up unchanged so that the final report names
        // the precise cause.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer le dépôt cash"), QStringLiteral("7,50 USD"), QStringLiteral("Total débité"),
             QStringLiteral("Frais payés par"), QStringLiteral("Bintou Kalala")},
            QStringLiteral("Confirmer"));
        if (!reviewed.isEmpty())
            return reviewed;
        // Success is read from the page's own success text. If it does not come within the budget,
        // actionError() is what the page has to say about the refusal, and it becomes part of the
        // fault.
        if (!screens_.typePin(pin) || !QTest::qWaitFor([&] { return !page->successText().isEmpty(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not credited: ") + page->actionError();
        // Told on the page, with its receipt, and the form empty.
        if (!page->amountText().isEmpty() || page->hasCustomer())
            return QStringLiteral("the form is still filled after the deposit");
        // The click itself is polled: it returns false while the button cannot be pressed yet, and
        // the wait stops at the first true, so the button is pressed once. The receipt must be
        // closed again, or it would still be open when the next step begins on this same route.
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Reçu")); }, zorvane::testing::waitBudget(10000))
            || !screens_.waitForText(QStringLiteral("Reçu Zorvane"), 10000)
            || !QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, zorvane::testing::waitBudget(10000)))
            return QStringLiteral("the receipt did not open and close");
        return QString();
    }

    QString requestForwarded()
    {
        auto *page = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
        // The same route as the counter deposit is opened again, and its scope is waited for anew
        // before the requests are listed.
        if (!page || !QTest::qWaitFor([&] { return page->hasScope(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no deposit page");
        page->openRequests();
        // Only the Rows state means that there is something to choose. On a timeout the enum's key
        // is put in the fault, so that the report tells a list still loading from an empty or
        // failed one by name instead of by number.
        if (!QTest::qWaitFor([&] { return page->chooser()->content() == CashDepositRequestChooserState::Content::Rows; },
                             zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no requests listed: ")
                + QString::fromLatin1(QMetaEnum::fromType<CashDepositRequestChooserState::Content>().valueToKey(
                    int(page->chooser()->content())));
        // The first row is taken by position. The review below expects 20,00 USD and Bintou's
        // account line, so this step depends on her request being listed first in the sandbox
        // data.
        page->chooser()->choose(0);
        // Choosing a row loads the request into the deposit form asynchronously. requestMode()
        // tells that the form now shows a request and not a deposit typed at the counter.
        if (!QTest::qWaitFor([&] { return page->requestMode(); }, zorvane::testing::waitBudget(10000)))
            return QStringLiteral("the request did not load");
        if (!screens_.click(QStringLiteral("Transmettre au gérant")))
            return QStringLiteral("no \"Transmettre au gérant\"");
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier la demande avant le PIN"), QStringLiteral("20,00 USD"),
             QStringLiteral("Total débité"), QStringLiteral("Bintou Kalala · 243 000000000025")},
            QStringLiteral("Continuer avec mon PIN"));
        if (!reviewed.isEmpty())
            return reviewed;
        // Leaving request mode is the sign that the request has gone to the manager. A refused one
        // keeps the mode on, so the wait times out and actionError() gives the reason.
        if (!screens_.typePin(pin) || !QTest::qWaitFor([&] { return !page->requestMode() && !page->busy(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not forwarded: ") + page->actionError();
        return QString();
    }

    QString sendingToLemba()
    {
        auto *page = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
        // The view must be the empty form and the page idle, since the fields are set directly on
        // the state in the next lines.
        if (!page || !QTest::qWaitFor([&] { return page->sendingView() == u"form" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no network page");
        page->selectDestination(deskStepsLemba);
        page->setSenderName(QStringLiteral("Amani Kabongo"));
        page->setRecipientName(QStringLiteral("Grâce Mbala"));
        page->setDocumentNumber(QStringLiteral("OP0042"));
        page->setAmountText(QStringLiteral("40"));
        page->setCurrency(QStringLiteral("USD"));
        // The quote comes from an asynchronous call, hence the test on both the view and busy().
        // Fields set after this press would no longer be part of what was quoted.
        if (!screens_.click(QStringLiteral("Préparer le devis"))
            || !QTest::qWaitFor([&] { return page->sendingView() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no quote: ") + page->message();
        if (!screens_.click(QStringLiteral("Confirmer les espèces reçues")))
            return QStringLiteral("no \"Confirmer les espèces reçues\"");
        // The cash counted first (no PIN there), then the review.
        QQuickItem *statement = nullptr;
        // The evidence dialog is recognised by its statement box. The pointer is assigned inside
        // the predicate and used below to tick the box, so it is valid only if the wait succeeded.
        if (!QTest::qWaitFor([&] { return (statement = item(QStringLiteral("cabine-network-evidence-statement")))
                                            && statement->isVisible(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no count");
        // The cash counted is entered as 41 although the amount to send is 40. The review below
        // still has to show 40,00 USD, the sum sent and not the sum counted.
        item(QStringLiteral("cabine-network-evidence-amount"))->setProperty("text", QStringLiteral("41"));
        // The statement has to be ticked before "Continuer" is pressed; the press is polled just
        // below because the button may need a moment to follow the fields.
        statement->setProperty("checked", true);
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer")); }, zorvane::testing::waitBudget(5000)))
            return QStringLiteral("no \"Continuer\" after the count");
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier l’envoi avant le PIN"), QStringLiteral("40,00 USD"), QStringLiteral("Grâce Mbala")},
            QStringLiteral("Continuer avec mon PIN"));
        if (!reviewed.isEmpty())
            return reviewed;
        // A receipt on an idle page is the proof that the transfer was recorded. The receipt is
        // then closed so that the network page is left as it was found.
        if (!screens_.typePin(pin) || !QTest::qWaitFor([&] { return page->hasReceipt() && !page->busy(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not sent: ") + page->message();
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer le reçu")); }, zorvane::testing::waitBudget(10000)))
            return QStringLiteral("no \"Fermer le reçu\" after the send");
        return QString();
    }

    QString ticketHandedOver()
    {
        // The withdrawal ticket is created straight against the sandbox program, outside the
        // screens, and its code comes back empty on failure. It is made before the page opens, and
        // the code is later searched on the screen to be sure that this ticket is listed.
        const QString code = bintouTicketAtMatonge(screens_.sandbox().baseUrl());
        auto *page = screens_.open<CabineWithdrawScreenState>(QStringLiteral("/cabine/cash-withdraw"));
        if (code.isEmpty() || !page || !QTest::qWaitFor([&] { return page->view() == u"entry"; }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no handover page");
        // The list is asked for again, so the new ticket does not depend on when the page last
        // loaded.
        page->refreshPending();
        if (!screens_.waitForText(QStringLiteral("Ticket : ") + code))
            return QStringLiteral("the ticket is not listed");
        // Taking the ticket over moves no money; its cash is handed once
        // its summary was read.
        if (!screens_.click(QStringLiteral("Vérifier ce retrait et prendre en charge")) || !screens_.typePin(pin)
            || !QTest::qWaitFor([&] { return page->view() == u"summary" && !page->busy(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not taken over: ") + page->notice();
        // The handover passes through phases: the ticket is taken over with a first PIN, then the
        // handover is started, then the cash is declared handed, then a second PIN records it. The
        // phase is awaited here because the next line acts on a handover already begun.
        if (!screens_.click(QStringLiteral("Commencer la remise des espèces"))
            || !QTest::qWaitFor([&] { return page->phase() == u"handover_started"; }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("the handover did not start");
        // This stands for the cashier ticking that the notes were given. It comes before
        // "Enregistrer les espèces remises" is pressed, which is the button that records that
        // fact.
        page->setCashHanded(true);
        // The ticket's summary on the page, then the step's review: the
        // cash handed, the fee and the total the client's account pays.
        const QString summary = screens_.reviewBeforePin(
            {QStringLiteral("Récapitulatif du ticket"), QStringLiteral("10,00 USD")},
            QStringLiteral("Enregistrer les espèces remises"));
        if (!summary.isEmpty())
            return summary;
        // Two reviews follow one another without a PIN between them. The button named in the first
        // call is what brings up this second one, so the order of the two calls cannot be changed.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer les espèces remises"), QStringLiteral("10,00 USD"), QStringLiteral("Total débité"),
             QStringLiteral("Bintou Kalala")},
            QStringLiteral("Continuer avec mon PIN"));
        if (!reviewed.isEmpty())
            return reviewed;
        if (!screens_.typePin(pin)
            || !QTest::qWaitFor([&] { return page->view() == u"completion" && !page->busy(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not paid: ") + page->outcome()->text();
        // Both the state and the screen are checked: the outcome must carry a receipt, and the
        // page must offer it.
        if (!page->outcome()->hasReceipt() || !screens_.waitForText(QStringLiteral("Reçu")))
            return QStringLiteral("no receipt after the handover");
        // The answer of this click is left aside on purpose of the step: the payment has already
        // been proved, and the press merely brings the page back to its entry view.
        screens_.click(QStringLiteral("Traiter un autre ticket"));
        return QString();
    }

    QString agencyFunded()
    {
        auto *page = screens_.open<AgencyDashboardScreenState>(QStringLiteral("/agency"));
        // The dashboard counts as ready when its tabs are shown and nothing is loading any more,
        // since the funding dialog opens from there.
        if (!page || !QTest::qWaitFor([&] { return page->content() == AgencyDashboardScreenState::Tabs && !page->loading(); },
                                      zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no agency dashboard");
        page->openFunding();
        page->setFundingAmount(QStringLiteral("10"));
        // Labels are matched as the page writes them, here without accents ("Debiter", not
        // "Débiter"). A change of spelling on the page has to be repeated in this call.
        if (!screens_.waitForText(QStringLiteral("Alimenter agence")) || !screens_.click(QStringLiteral("Debiter mon compte")))
            return QStringLiteral("no funding dialog");
        // Funding moves money between two accounts of the same side, so the review must name both
        // ends: the personal account that pays and the agency that receives.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Vérifier l’alimentation"), QStringLiteral("10,00 USD"), QStringLiteral("Total débité"),
             QStringLiteral("Mon compte personnel"), QStringLiteral("Agence Gombe Internationale")},
            QStringLiteral("Continuer avec mon PIN"));
        if (!reviewed.isEmpty())
            return reviewed;
        // The page speaks through two channels: messageText() fills when the funding succeeded,
        // fundingError() when it was refused. The wait looks at the first and the fault quotes the
        // second.
        if (!screens_.typePin(pin) || !QTest::qWaitFor([&] { return !page->messageText().isEmpty(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not funded: ") + page->fundingError();
        // Closes the success message so that it does not stay over the dashboard when the next
        // step starts.
        page->closeMessage();
        return QString();
    }

    QString nationalTransfer()
    {
        auto *page = screens_.open<TransferScreenState>(QStringLiteral("/agency/transfer"));
        if (!page)
            return QStringLiteral("no transfer page");
        page->chooseMode(TransferScreenState::National);
        page->chooseCurrency(QStringLiteral("USD"));
        page->acceptScannedNationalRecipient(bintouQr());
        // The routes are fetched asynchronously, and the label search below needs the complete
        // list, so both conditions are awaited.
        if (!QTest::qWaitFor([&] { return page->hasRoutes() && !page->loadingRoutes(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no routes");
        // The route is found by its label and not by a fixed position, so a new route in the list
        // does not shift the choice. indexOf gives -1 when the label is missing, which is reported
        // as a fault before any index is set.
        const int goma = int(page->routeLabels().indexOf(QStringLiteral("Kinshasa -> Goma")));
        if (goma < 0)
            return QStringLiteral("no route to Goma");
        page->setSelectedRouteIndex(goma);
        page->setAmountText(QStringLiteral("20"));
        // canSend() gathers what the form still lacks. Waiting for it before submit() lets a
        // blocked form be reported with its amount error instead of as a missing review.
        if (!QTest::qWaitFor([&] { return page->canSend(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("cannot send: ") + page->amountError();
        page->submit();
        // The figures are tied together: 20,00 USD to send plus 3,00 USD of fee gives the 23,00
        // USD of the total. A change of the fee for the Kinshasa to Goma route in the sandbox
        // changes the last two.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer le transfert national"), QStringLiteral("20,00 USD"), QStringLiteral("3,00 USD"),
             QStringLiteral("23,00 USD")},
            QStringLiteral("Confirmer"));
        if (!reviewed.isEmpty())
            return reviewed;
        // The form empties its amount once the transfer is sent, so an idle page with an empty
        // amount is the success sign. After a refusal the amount stays and feedbackMessage() tells
        // why.
        if (!screens_.typePin(pin) || !QTest::qWaitFor([&] { return !page->busy() && page->amountText().isEmpty(); }, zorvane::testing::waitBudget(30000)))
            return QStringLiteral("not sent: ") + page->feedbackMessage();
        // The agent reads the code the beneficiary will present, to hand
        // to the sender in private; it goes with the next transfer.
        const QString code = page->nationalPickupCode();
        // The code must be present in the state and readable on the screen. The whole screen text
        // joins the fault, since the state alone could hold a code that was not displayed.
        if (code.isEmpty() || !screens_.waitForText(code))
            return QStringLiteral("the pick-up code is not on the agent's screen: ") + screens_.screenText();
        screens_.screenshot(QStringLiteral("national-pickup-code"));
        // Any edit of the form is the start of another transfer. Typing "1" must therefore remove
        // the code from both the state and the screen, so that it is not handed to the wrong
        // sender; the amount is then cleared to leave an empty form.
        page->setAmountText(QStringLiteral("1"));
        if (!page->nationalPickupCode().isEmpty() || screens_.showsText(code))
            return QStringLiteral("the pick-up code stays after the form changed");
        page->setAmountText(QString());
        return QString();
    }

    QString internationalTransfer()
    {
        auto *page = screens_.open<AgencyIntlScreenState>(QStringLiteral("/agency/intl-transfer"));
        if (!page)
            return QStringLiteral("no international page");
        // The spy is connected before anything is pressed, so the signal cannot be missed however
        // quickly the transfer completes.
        QSignalSpy success(page, &AgencyIntlScreenState::succeeded);
        fillIntl(page, QStringLiteral("25"));
        if (!screens_.click(QStringLiteral("Valider le transfert international")))
            return QStringLiteral("no \"Valider le transfert international\"");
        // The amount, the route's fee and the total, before both PINs.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("25,00 USD"), QStringLiteral("0,63 USD"), QStringLiteral("25,63 USD")},
            QStringLiteral("Confirmer"));
        // The review was asked to show three linked amounts: 25,00 USD sent and 0,63 USD of fee,
        // which make the 25,63 USD debited.
        if (!reviewed.isEmpty())
            return reviewed;
        // The sender's PIN, then the agent's.
        if (!screens_.waitForText(QStringLiteral("PIN Expéditeur")) || !screens_.typePin(pin)
            || !screens_.waitForText(QStringLiteral("PIN Transfert International")) || !screens_.typePin(pin)
            || !QTest::qWaitFor([&] { return !success.isEmpty(); }, zorvane::testing::waitBudget(20000)))
            return QStringLiteral("not sent: ") + screens_.screenText();
        // The success view is left through its own button, polled because it may appear a little
        // after the signal.
        if (!QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Terminer")); }, zorvane::testing::waitBudget(10000)))
            return QStringLiteral("no \"Terminer\" after the send");
        return QString();
    }

    QString bankPayout()
    {
        auto *list = screens_.open<BankTicketsScreenState>(QStringLiteral("/bank/tickets"));
        if (!list || !QTest::qWaitFor([&] { return !list->cards().isEmpty() && !list->loading(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no tickets");
        // The loop has no early exit, so with several withdrawals the last one is kept. The index
        // is read from the card itself and not counted in the loop, as it is the value that
        // openTicket() expects. It stays at -1 when no card has the title "Retrait bancaire".
        int index = -1;
        for (const QVariant &card : list->cards())
            if (card.toMap().value(QStringLiteral("title")).toString() == u"Retrait bancaire")
                index = card.toMap().value(QStringLiteral("index")).toInt();
        if (index < 0)
            return QStringLiteral("no withdrawal to pay");
        list->openTicket(index);
        if (!screens_.waitForText(QStringLiteral("Vérifier le retrait")) || !screens_.click(QStringLiteral("Vérifier le retrait")))
            return QStringLiteral("no \"Vérifier le retrait\"");
        // The proof dialog is built in answer to the press above, so its state is awaited rather
        // than fetched once.
        auto *proof = screens_.waitForShown<BankWithdrawalProofState>();
        if (!proof)
            return QStringLiteral("no proof dialog");
        // The bank's reference, the proof file and the tick are filled in before "Vérifier les
        // informations". The same reference is expected again in the summary, which shows that
        // what was typed is what is being confirmed.
        proof->setReference(QStringLiteral("RAW-SORTIE-4012"));
        // The proof is built in memory as a file name with its PNG bytes, so no file dialog is
        // opened here.
        proof->setProof(FundingProofFile(QStringLiteral("sortie.png"), bankExitTicketPng()));
        proof->setReceiptChecked(true);
        if (!screens_.click(QStringLiteral("Vérifier les informations")))
            return QStringLiteral("no \"Vérifier les informations\"");
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Récapitulatif du retrait"), QStringLiteral("40,00 USD"),
             QStringLiteral("Référence bancaire : RAW-SORTIE-4012")},
            QStringLiteral("Continuer avec mon PIN"));
        if (!reviewed.isEmpty())
            return reviewed;
        // Its "Continuer avec mon PIN" opens the PIN card, with no second
        // review: it restates what is handed, the fee and the total.
        const QString payout = screens_.pinAtOnce(
            {QStringLiteral("Montant à remettre 40,00 USD"), QStringLiteral("Frais"), QStringLiteral("Total débité")});
        // pinAtOnce checks that the pad is already up with the amount, the fee and the total
        // beside it. An additional review at this point would be a fault, unlike in the other
        // steps.
        if (!payout.isEmpty())
            return payout;
        if (!screens_.typePin(pin) || !screens_.waitForText(QStringLiteral("Ticket traité"), 20000))
            return QStringLiteral("not paid: ") + screens_.screenText();
        // The outcome is read from the ticket list's own processing object, the one that carried
        // out the payout.
        if (!list->processing()->outcome()->hasReceipt())
            return QStringLiteral("no receipt after the payout");
        return QString();
    }

    QString schoolPayroll()
    {
        // The page is held by a QPointer, which turns null if the page is destroyed while an event
        // loop runs. That is why the predicates below test it before reading from it.
        QPointer<OrganizationPayrollScreenState> page =
            screens_.open<OrganizationPayrollScreenState>(QStringLiteral("/organizations/org-ecole-amani/payroll"));
        if (!page || !QTest::qWaitFor([&] { return page && page->mode() == u"form" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no payroll page");
        page->setCurrency(QStringLiteral("USD"));
        // The account to debit follows from the currency and is selected asynchronously, so the
        // import waits until one is chosen.
        if (!QTest::qWaitFor([&] { return page && !page->busy() && page->selectedAccount().has_value(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no account");
        if (!importPayroll(page, "10"))
            return QStringLiteral("not imported");
        page->setReference(QStringLiteral("PAIE-ETAPES"));
        // The quote is built from the imported file, the currency and the reference, so all three
        // are set before the preview is asked.
        page->preview();
        if (!QTest::qWaitFor([&] { return page && page->mode() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("no quote: ") + (page ? page->message() : QString());
        // The batch's quote on the page is its review: the line and the
        // total with the fees, before the PIN of the confirmation.
        const QString quoted = screens_.reviewBeforePin({QStringLiteral("Bintou Kalala"), page->quoteTotal()},
                                                        QStringLiteral("Confirmer avec mon PIN"));
        // The total searched for on the screen was taken from quoteTotal(), so the check compares
        // the display with the page's own figure and does not fix the fee rate here.
        if (!quoted.isEmpty())
            return quoted;
        // Then the money steps' review: what the lot moves, and from where.
        const QString reviewed = screens_.reviewBeforePin(
            {QStringLiteral("Confirmer les versements"), QStringLiteral("Total débité"), QStringLiteral("Ecole Amani")},
            QStringLiteral("Continuer avec mon PIN"));
        if (!reviewed.isEmpty())
            return reviewed;
        // The detail of the batch appears once it was accepted, and until then the page stays on
        // its quote. The page pointer is tested again before its message is read for the fault.
        if (!screens_.typePin(pin) || !QTest::qWaitFor([&] { return page && page->hasDetail() && !page->busy(); }, zorvane::testing::waitBudget(15000)))
            return QStringLiteral("not paid: ") + (page ? page->message() : QString());
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The window and the sandbox program must be running before anything else. When
        // initTestCase fails, QtTest does not run the test functions, so they need not check this
        // again.
        QVERIFY(screens_.start());
        // The first test begins at cabine@'s desk without calling switchTo, and this sign-in is
        // what it counts on.
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    // One refusal, once, beside what it is about.
    void aRefusalIsSaidOnceBesideItsCause()
    {
        // An unknown ticket: at the code typed, and nowhere else.
        auto *handover = screens_.open<CabineWithdrawScreenState>(QStringLiteral("/cabine/cash-withdraw"));
        QVERIFY(handover);
        // The list of tickets must have finished loading too, so that the refusal is about the
        // code and not about a page still filling.
        QVERIFY(QTest::qWaitFor([&] { return handover->view() == u"entry" && !handover->listLoading(); }, zorvane::testing::waitBudget(15000)));
        handover->setCode(QStringLiteral("99999999"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier et prendre en charge")));
        // Read before the cashier's PIN: no PIN is asked for it.
        const QString unknown = QStringLiteral("Ticket introuvable pour cette cabine.");
        QVERIFY2(QTest::qWaitFor([&] { return !handover->busy() && screens_.showsText(unknown); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // An absence cannot be waited for, so the test leaves time for a late pad or a second copy
        // of the message to appear before it asserts that there is none. The same pause serves the
        // other refusals below.
        QTest::qWait(600);
        QVERIFY(!pinShown());
        // The message must sit in the errorText of the code field itself. The count that follows
        // then proves that no dialog or banner repeats it.
        QCOMPARE(item(QStringLiteral("cabine-withdraw-code"))->property("errorText").toString(), unknown);
        QCOMPARE(deskStepsCount(screens_.screenText(), unknown), 1);
        screens_.screenshot(QStringLiteral("unknown-ticket"));

        // A cash point short of the amount: at the amount.
        auto *deposit = screens_.open<CabineDepositScreenState>(QStringLiteral("/cabine/cash-deposit"));
        QVERIFY(deposit);
        QVERIFY(QTest::qWaitFor([&] { return deposit->hasScope(); }, zorvane::testing::waitBudget(15000)));
        deposit->chooseCurrency(QStringLiteral("USD"));
        deposit->takeCustomer(bintouQr());
        // The amount is chosen far above what the cash point holds, so that the balance is what
        // stops the deposit.
        deposit->setAmountText(QStringLiteral("100000"));
        QVERIFY(screens_.click(QStringLiteral("Valider le dépôt")));
        // Told in the service's words, or in the desk's own, which name the
        // amount asked and what the cash point's account holds.
        const QString short_ = QStringLiteral("Solde de la cabine insuffisant pour ce dépôt");
        // The sentence is searched without its ending, because two forms are accepted: one that
        // ends with a full stop and one that goes on with the figures.
        QVERIFY(QTest::qWaitFor([&] { return !deposit->busy() && screens_.showsText(short_); }, zorvane::testing::waitBudget(15000)));
        QTest::qWait(600);
        QQuickItem *amount = item(QStringLiteral("cabine-deposit-amount"));
        const QString told = amount->property("errorText").toString();
        // The longer form is checked up to "demandés, " only, with 100000 USD written by
        // financialMoneyText as the app writes money. What follows depends on the balance of the
        // cash point, which is left free here.
        QVERIFY2(told == short_ + u'.' || told.startsWith(short_ + QStringLiteral(" : ") + financialMoneyText(QStringLiteral("100000"), u"USD") + QStringLiteral(" demandés, ")),
                 qPrintable(told));
        QCOMPARE(deskStepsCount(screens_.screenText(), short_), 1);
        // Next to it: no farther from the field than the field's own height.
        QQuickItem *amountLine = nullptr;
        // errorText alone does not tell where the message is drawn, so the visible child whose
        // text is the same is searched in order to measure its position.
        for (QQuickItem *text : amount->findChildren<QQuickItem *>())
            if (text->isVisible() && text->property("text").toString() == told)
                amountLine = text;
        QVERIFY(amountLine);
        // Both tops are mapped to the scene, so they can be subtracted even though the items have
        // different parents. With a field 60 high, the message may start anywhere from 0 to 61
        // below the field's top; the extra 1 absorbs rounding.
        const qreal below = amountLine->mapToScene(QPointF()).y() - amount->mapToScene(QPointF()).y();
        QVERIFY2(below >= 0 && below <= amount->height() + 1, qPrintable(QString::number(below)));
        screens_.screenshot(QStringLiteral("deposit-short"));

        // A wrong PIN: under the button that sent the deposit, once.
        deposit->setAmountText(QStringLiteral("5"));
        QVERIFY(screens_.click(QStringLiteral("Valider le dépôt")));
        QCOMPARE(screens_.reviewBeforePin({QStringLiteral("5,00 USD")}, QStringLiteral("Confirmer")), QString());
        // "0000" stands for a wrong PIN, so it has to remain different from the PIN shared by the
        // demo accounts.
        QVERIFY(screens_.typePin(QStringLiteral("0000")));
        const QString wrongPin = QStringLiteral("PIN de transaction incorrect.");
        QVERIFY2(QTest::qWaitFor([&] { return !deposit->busy() && screens_.showsText(wrongPin); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QTest::qWait(600);
        // This error has its own line on the page, apart from the amount's errorText, because a
        // wrong PIN concerns the sending and not a field.
        QQuickItem *line = item(QStringLiteral("cabine-deposit-action-error"));
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->property("text").toString(), wrongPin);
        QCOMPARE(deskStepsCount(screens_.screenText(), wrongPin), 1);
        // The earlier refusal about the balance must have gone once the amount was corrected, or
        // the cashier would read two reasons for one failure.
        QCOMPARE(deskStepsCount(screens_.screenText(), short_), 0);
        screens_.screenshot(QStringLiteral("deposit-wrong-pin"));

        // The bank: a code it does not list, at the code's field, before
        // any PIN.
        QVERIFY(switchTo(banque, QStringLiteral("/bank")));
        auto *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY(desk);
        QVERIFY(QTest::qWaitFor([&] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)));
        // The code is set and verify() called on the processing object directly, so this part
        // tests where the answer is shown and not the button.
        desk->processing()->setCodeText(QStringLiteral("ZZZ-999999"));
        desk->processing()->verify();
        // The wait ends on either result. If a pad came up first, the next line fails at once
        // instead of after the whole budget.
        QVERIFY(QTest::qWaitFor([&] { return !desk->processing()->codeError().isEmpty() || pinShown(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!pinShown());
        QTest::qWait(600);
        // The wording is read from the state and then searched on the screen, so the test fixes
        // the place and the single mention of the message without fixing its text.
        const QString bankUnknown = desk->processing()->codeError();
        // The field belongs to the search tab, so the desk must have moved there for the message
        // to be seen.
        QCOMPARE(desk->tab(), int(BankTellerScreenState::SearchTab));
        QQuickItem *codeField = item(QStringLiteral("bank-ticket-input"));
        QCOMPARE(codeField->property("errorText").toString(), bankUnknown);
        // Scrolled into view on the search tab.
        const QPointF fieldTop = codeField->mapToScene(QPointF());
        // The whole height of the field has to lie inside the window, its top not above 0 and its
        // bottom not under the window's height.
        QVERIFY2(fieldTop.y() >= 0 && fieldTop.y() + codeField->height() <= screens_.window()->height(),
                 qPrintable(QString::number(fieldTop.y())));
        QCOMPARE(deskStepsCount(screens_.screenText(), bankUnknown), 1);
        screens_.screenshot(QStringLiteral("bank-unknown"));

        // A second agency whose dossier lacks its legal name and city: the
        // service's refusal under "Envoyer le dossier", not in a dialog.
        QVERIFY(switchTo(agence, QStringLiteral("/agency")));
        auto *onboarding = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
        QVERIFY(onboarding);
        QVERIFY(screens_.waitForText(QStringLiteral("Agence Gombe Internationale")));
        // The page reads its agencies again once the account is bound.
        QTRY_VERIFY_WITH_TIMEOUT(!onboarding->busy(), 15000);
        // The form is opened through the state, and the next line waits for its item since the
        // view is built after the change.
        onboarding->showView(QStringLiteral("create"));
        QTRY_VERIFY(item(QStringLiteral("agency-create")));
        onboarding->setProperty("publicName", QStringLiteral("Agence Ngaliema"));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Creer une agence")); }, zorvane::testing::waitBudget(10000)));
        // Creating the agency leads to its details view, where the dossier is completed. The
        // refusal text is printed on failure, as a refused creation would keep the page on the
        // form.
        QVERIFY2(QTest::qWaitFor([&] { return onboarding->currentView() == u"details" && !onboarding->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(onboarding->refusal()));
        // Clears whatever the creation announced. Without this, the later check that message() is
        // empty could be failed by that older text instead of by the refusal under test.
        onboarding->dismissMessage();
        // Sent without its legal name and city.
        onboarding->setProperty("legalName", QString());
        onboarding->setProperty("city", QString());
        const QString incomplete = QStringLiteral("Nom légal et ville requis pour le dossier.");
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Envoyer le dossier")); }, zorvane::testing::waitBudget(10000)));
        QVERIFY2(QTest::qWaitFor([&] { return onboarding->refusal() == incomplete; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(onboarding->refusal() + u'|' + onboarding->message() + u'|' + onboarding->currentView()));
        QTest::qWait(600);
        // The refusal must travel through refusal() alone; an empty message() shows that no dialog
        // text was set beside it.
        QCOMPARE(onboarding->message(), QString());
        QVERIFY(item(QStringLiteral("structure-refusal-complete"))->isVisible());
        QCOMPARE(deskStepsCount(screens_.screenText(), incomplete), 1);
        screens_.screenshot(QStringLiteral("dossier-refused"));
        // Placed last so that it also covers warnings raised by the steps above. A page that shows
        // the right text while its bindings complain still fails.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The scanner of "Ajouter un agent" opens over the dialog: the wheel
    // over it moves its page.
    void theAddAgentScannerTakesTheWheel()
    {
        auto *onboarding = screens_.open<AgencyOnboardingScreenState>(QStringLiteral("/agences"));
        QVERIFY(onboarding);
        onboarding->showView(QStringLiteral("list"));
        QVERIFY(screens_.waitForText(QStringLiteral("Agence Gombe Internationale")));
        // The agency is opened from the list first, which leads to "/agency", and only then is the
        // administration page opened for it.
        onboarding->openAgency(deskStepsGombe);
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/agency"; }, zorvane::testing::waitBudget(15000)));
        auto *admin = screens_.open<AgencyAdminScreenState>(QStringLiteral("/agency/admin"));
        QVERIFY(admin);
        // The button to add an agent belongs to those who can manage the agency, and that right is
        // known once the synchronisation has ended.
        QVERIFY(QTest::qWaitFor([&] { return admin->canManage() && !admin->syncing(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Ajouter agent")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Scanner le QR de l agent")); }, zorvane::testing::waitBudget(5000)));
        // The list is cleared at each poll, so items found in an earlier try, possibly gone since,
        // are not kept.
        QList<QQuickItem *> cameras;
        QVERIFY(QTest::qWaitFor([&] {
            cameras.clear();
            SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("zorvane-qr-camera"), cameras);
            return !cameras.isEmpty();
        }, zorvane::testing::waitBudget(10000)));
        // Lets the sheet settle, since its geometry is measured next and a position read while it
        // still moves would send the wheel to the wrong place.
        QTest::qWait(600);
        // The sheet's own page: the scrolling area right under its camera
        // and import block.
        QPointer<QQuickItem> sheetPage;
        // The type is tested by its class name because QQuickFlickable is not part of Qt's public
        // C++ headers. Only direct children of the camera block are looked at, so a list of the
        // dialog underneath is not taken by mistake.
        for (QQuickItem *child : cameras.first()->childItems())
            if (child->inherits("QQuickFlickable") && child->isVisible())
                sheetPage = child;
        QVERIFY(sheetPage);
        // If all the content fitted, the wheel would rightly move nothing and the test would fail
        // for the wrong reason, so this is ruled out first.
        QVERIFY2(sheetPage->property("contentHeight").toReal() > sheetPage->height(), "the sheet has nothing to scroll");
        screens_.screenshot(QStringLiteral("agent-scanner"));
        const qreal before = sheetPage->property("contentY").toReal();
        // The point lies in the middle of the width and at 30 % of the height; on an area of 400
        // by 500 that is (200, 150) from its corner, then mapped to the scene for the event.
        const QPointF at = sheetPage->mapToScene(QPointF(sheetPage->width() / 2, sheetPage->height() * 0.3));
        // An angle delta of -120 is one notch of an ordinary wheel towards the user, which scrolls
        // down. The page starts where it stands in contentY, and any change of that value is
        // accepted.
        QWheelEvent wheel(at, screens_.window()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // The event goes to the window and not to the scrolling area, so Qt's usual delivery
        // chooses the receiver. An overlay or dialog that swallowed the wheel would thus be
        // noticed.
        QGuiApplication::sendEvent(screens_.window(), &wheel);
        QVERIFY2(QTest::qWaitFor([&] { return sheetPage->property("contentY").toReal() != before; }, zorvane::testing::waitBudget(2000)),
                 "the wheel over the scanner moved nothing");
        // Échap closes the sheet and leaves the dialog under it open.
        QTest::keyClick(screens_.window(), Qt::Key_Escape);
        // (The sheet's camera and its page go with the sheet.)
        QVERIFY(QTest::qWaitFor([&] { return !sheetPage || !sheetPage->isVisible(); }, zorvane::testing::waitBudget(5000)));
        // Escape must close one layer only: the text of the dialog has to be still there, and
        // "Annuler" then closes it so that the next test starts without it.
        QVERIFY(screens_.showsText(QStringLiteral("Ajouter un agent")));
        QVERIFY(screens_.click(QStringLiteral("Annuler")));
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Ajouter un agent")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Every money step of the desks: its review comes before its PIN.
    void everyMoneyStepIsReviewedBeforeItsPin()
    {
        // Faults are gathered instead of stopping at the first, so one run reports all the steps
        // that failed, each with its name.
        QStringList faults;
        // An empty string means that the step went through. Otherwise an entry reads, for example,
        // "agency funding: no funding dialog".
        const auto step = [&faults](const char *name, const QString &fault) {
            if (!fault.isEmpty())
                faults << QString::fromLatin1(name) + QStringLiteral(": ") + fault;
        };
        // Signs in anew even though earlier tests had sessions of their own, so this test does not
        // depend on who was left signed in. The switches are checked with QVERIFY, since the steps
        // after a failed one could not mean anything.
        QVERIFY(switchTo(cabine, QStringLiteral("/cabine")));
        step("counter deposit", counterDeposit());
        step("deposit request forwarded", requestForwarded());
        step("sending to another cash point", sendingToLemba());
        step("ticket's cash handed over", ticketHandedOver());
        QVERIFY(switchTo(agence, QStringLiteral("/agency")));
        step("agency funding", agencyFunded());
        step("national transfer", nationalTransfer());
        step("international transfer", internationalTransfer());
        QVERIFY(switchTo(banque, QStringLiteral("/bank")));
        step("bank payout", bankPayout());
        QVERIFY(switchTo(amani, QStringLiteral("/dashboard")));
        step("school payroll", schoolPayroll());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // What a read or the service can check before a PIN is refused before
    // it, beside its cause; where two PINs are asked, each is checked at
    // its own pad, which says whose PIN it is; a wrong code keeps what was
    // typed.
    void refusedBeforeThePinOrAtItsOwnPad()
    {
        // The network's pick-up code: read before the cashier's PIN; the
        // dialog stays with the ID number typed.
        QVERIFY(switchTo(cabine, QStringLiteral("/cabine")));
        auto *network = screens_.open<CabineNetworkScreenState>(QStringLiteral("/cabine/network"));
        QVERIFY(network);
        int row = -1;
        // The row is searched by the beginning of its title at each poll, because the list may
        // arrive after the page. Its position is kept, as transferAction() is addressed by row.
        QVERIFY2(QTest::qWaitFor([&] {
                     const QVariantList rows = network->transfers();
                     for (int i = 0; i < rows.size(); ++i)
                         if (rows.at(i).toMap().value(QStringLiteral("title")).toString().startsWith(u"Bintou Lukusa"))
                             row = i;
                     return row >= 0 && !network->busy();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // Opens the evidence dialog for paying this transfer out; no PIN is involved yet.
        network->transferAction(row, QStringLiteral("claim"));
        QQuickItem *statement = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (statement = item(QStringLiteral("cabine-network-evidence-statement")))
                                             && statement->isVisible(); }, zorvane::testing::waitBudget(15000)));
        QQuickItem *document = item(QStringLiteral("cabine-network-evidence-document-number"));
        QQuickItem *code = item(QStringLiteral("cabine-network-evidence-pickup-code"));
        QVERIFY(document && code);
        document->setProperty("text", QStringLiteral("CD-0042117"));
        // The identity number is plausible and the pick-up code is wrong, so the code is the one
        // reason for the refusal.
        code->setProperty("text", QStringLiteral("000000"));
        statement->setProperty("checked", true);
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer")); }, zorvane::testing::waitBudget(5000)));
        const QString wrongCode = QStringLiteral("Code de retrait incorrect.");
        // evidenceChecking() must have ended as well, so that the message is the settled answer
        // and not one seen while a check still runs.
        QVERIFY2(QTest::qWaitFor([&] { return network->evidenceError() == wrongCode && !network->evidenceChecking(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(network->evidenceError() + u'|' + screens_.screenText()));
        QTest::qWait(600);
        QVERIFY(!pinShown());
        QVERIFY(statement->isVisible());
        // The cashier must be able to correct the code alone, hence the check that the identity
        // number survived the refusal.
        QCOMPARE(document->property("text").toString(), QStringLiteral("CD-0042117"));
        QCOMPARE(code->property("errorText").toString(), wrongCode);
        QCOMPARE(deskStepsCount(screens_.screenText(), wrongCode), 1);
        screens_.screenshot(QStringLiteral("network-wrong-code"));
        // The dialog is left without paying, and its closing is awaited before the session is
        // changed.
        QVERIFY(screens_.click(QStringLiteral("Retour")));
        QVERIFY(QTest::qWaitFor([&] { return !statement->isVisible(); }, zorvane::testing::waitBudget(5000)));

        // The international transfer's two PINs, each at its own pad.
        QVERIFY(switchTo(agence, QStringLiteral("/agency")));
        auto *intl = screens_.open<AgencyIntlScreenState>(QStringLiteral("/agency/intl-transfer"));
        QVERIFY(intl);
        QSignalSpy success(intl, &AgencyIntlScreenState::succeeded);
        fillIntl(intl, QStringLiteral("12"));
        QTest::qWait(600);
        QVERIFY(screens_.click(QStringLiteral("Valider le transfert international")));
        // The shared review takes the focus, on its confirmation.
        QQuickItem *confirm = nullptr;
        QVERIFY2(QTest::qWaitFor([&] { return (confirm = item(QStringLiteral("company-summary-confirm")))
                                              && confirm->isVisible(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(intl->actionError() + u'|' + screens_.screenText()));
        // Focus may arrive after the button is visible, so it gets its own wait. On failure the
        // name and class of the item that holds it are printed, or "none".
        QVERIFY2(QTest::qWaitFor([&] { return screens_.window()->activeFocusItem() == confirm; }, zorvane::testing::waitBudget(5000)),
                 qPrintable(screens_.window()->activeFocusItem()
                                ? screens_.window()->activeFocusItem()->objectName() + u' '
                                      + QString::fromLatin1(screens_.window()->activeFocusItem()->metaObject()->className())
                                : QStringLiteral("none")));
        QVERIFY(screens_.click(QStringLiteral("Confirmer")));
        QVERIFY(screens_.waitForText(QStringLiteral("PIN Expéditeur")));
        QVERIFY(typeAtPad(QStringLiteral("0000")));
        const QString senderWrong = QStringLiteral("PIN de l’expéditeur incorrect.");
        // pinShown() is asked again at each poll and the message is read from the pad itself,
        // which must still be open after the wrong PIN.
        QVERIFY2(QTest::qWaitFor([&] { return pinShown() && pinShown()->errorText() == senderWrong; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("intl-sender-pin-wrong"));
        // The agent's pad must not appear until the sender's PIN has been accepted.
        QVERIFY(!screens_.showsText(QStringLiteral("PIN Transfert International")));
        QVERIFY(typeAtPad(pin));
        QVERIFY(screens_.waitForText(QStringLiteral("PIN Transfert International")));
        QVERIFY(typeAtPad(QStringLiteral("0000")));
        const QString agentWrong = QStringLiteral("Votre PIN d’agent est incorrect.");
        QVERIFY2(QTest::qWaitFor([&] { return pinShown() && pinShown()->errorText() == agentWrong; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("intl-agent-pin-wrong"));
        // With the sender's PIN right and the agent's wrong, nothing may have been sent yet. The
        // success is awaited only after the right PIN is typed at the second pad.
        QVERIFY(success.isEmpty());
        QVERIFY(typeAtPad(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !success.isEmpty(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Terminer")); }, zorvane::testing::waitBudget(10000)));

        // The school's payroll in francs, its account empty: refused at the
        // confirmation, before any PIN.
        QVERIFY(switchTo(amani, QStringLiteral("/dashboard")));
        QPointer<OrganizationPayrollScreenState> payroll =
            screens_.open<OrganizationPayrollScreenState>(QStringLiteral("/organizations/org-ecole-amani/payroll"));
        QVERIFY(payroll);
        QVERIFY(QTest::qWaitFor([&] { return payroll && payroll->mode() == u"form" && !payroll->busy(); }, zorvane::testing::waitBudget(15000)));
        payroll->setCurrency(QStringLiteral("CDF"));
        QVERIFY2(QTest::qWaitFor([&] { return payroll && !payroll->busy() && payroll->selectedAccount().has_value(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(payroll ? payroll->message() : QString()));
        // Fixes the starting point of the case: the refusal below rests on this account holding
        // nothing in francs.
        QCOMPARE(payroll->balanceText(), QStringLiteral("Solde disponible 0,00 CDF"));
        QVERIFY(importPayroll(payroll, "50000"));
        payroll->setReference(QStringLiteral("PAIE-CDF"));
        payroll->preview();
        QVERIFY2(QTest::qWaitFor([&] { return payroll && payroll->mode() == u"quote" && !payroll->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(payroll ? payroll->message() : QString()));
        QVERIFY(screens_.click(QStringLiteral("Confirmer avec mon PIN")));
        // The line pays 50 000 CDF and the fees add 500, so 50 500,00 CDF would be debited from an
        // account that holds 0,00.
        const QString short_ = QStringLiteral("Solde insuffisant : 0,00 CDF disponibles pour 50 500,00 CDF à débiter.");
        // The refusal is read from the outcome, and the page must be idle, so the text compared
        // below is the final one.
        QVERIFY2(QTest::qWaitFor([&] { return payroll && !payroll->busy() && payroll->outcome()->refused(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QTest::qWait(600);
        QVERIFY(!pinShown());
        // Beside the button, once.
        QCOMPARE(SandboxScreens::squeezed(payroll->outcome()->text()), SandboxScreens::squeezed(short_));
        QCOMPARE(deskStepsCount(screens_.screenText(), short_), 1);
        // The page stays on its quote, so the batch can be confirmed again without importing the
        // file a second time.
        QCOMPARE(payroll->mode(), QStringLiteral("quote"));
        screens_.screenshot(QStringLiteral("payroll-short"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The macro takes the place of a main function for this class. The moc include after it is needed
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxDeskStepsScreens)
#include "tst_sandbox_desk_steps_screens.moc"
