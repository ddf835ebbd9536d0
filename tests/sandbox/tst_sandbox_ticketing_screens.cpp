// Ticketing through the real pages against the real sandbox program, on
// the shared screens fixture: Amani opens Billetterie, finds the public
// "Concert de la Gombe" she organises among the events and in "Mes
// événements", then creates a second event whose first answer is lost on
// the way back: the form keeps the same request behind "Vérifier la même
// demande", and sending it again gives one event, listed once in "Mes
// événements". The transport home shows the boutique's offer.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/groupfinance/group_finance_guard.h"
#include "foundation/moneystep/money_review_state.h"
#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/shell/wallet_app.h"
#include "personal/ticketing/ticket_event_create_state.h"
#include "personal/ticketing/ticket_event_screen_state.h"
#include "personal/ticketing/ticket_operation_states.h"
#include "personal/ticketing/ticketing_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// Counts exact matches of the title, so a request that was sent twice can be shown to have left
// one event: a result of 2 would mean the resend created a duplicate.
int countTitled(const QList<OrderedJson> &items, const QString &title)
{
    int count = 0;
    for (const OrderedJson &item : items)
        count += item.value(u"title").scalarText() == title ? 1 : 0;
    return count;
}

// These ids are appended to "/ticket-events/" or "/transport/" to open an event's sheet directly,
// so they have to equal the ids the sandbox seeds. Each event serves one situation: the concert is
// bought and scanned, matadi is boarded, gala is paid out, atelier is cancelled and festival is
// refunded.
const QString concert = QStringLiteral("7e0e0000-0001-4a00-8000-000000000001");
const QString matadi = QStringLiteral("7e0e0000-0002-4a00-8000-000000000002");
const QString gala = QStringLiteral("7e0e0000-0003-4a00-8000-000000000003");
const QString atelier = QStringLiteral("7e0e0000-0004-4a00-8000-000000000004");
const QString festival = QStringLiteral("7e0e0000-0005-4a00-8000-000000000005");
// The private QR token of the boutique's seeded concert ticket.
const QString boutiqueTicket = QStringLiteral("0000000200000000").repeated(4);

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one signed-in session and
// one sandbox, so order matters. The slots up to the payout run as Amani;
// buyerPurchasesUnderALostAnswer switches to Bintou, and the two slots after it rely on that
// session. Counts carry over as well: creation expects the four events theSeededEvent saw to
// become five. A failed QVERIFY leaves only its own slot, and the later ones still run.
class TestSandboxTicketingScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("ticketing")};

    // Waits until the dialog named `name` of the sheet has finished opening.
    static bool opened(const QObject *page, const QString &name)
    {
        // The dialog is looked up again at each poll, because it may not exist yet when the wait
        // starts. A null page or a name that is never found gives false once the wait runs out, so
        // callers must check the result.
        return QTest::qWaitFor([&] {
            QObject *dialog = page ? page->findChild<QObject *>(name) : nullptr;
            return dialog && dialog->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000));
    }

    // A dialog's button is pressed once the dialog shows it.
    bool pressWhenShown(const QString &label)
    {
        // The click is retried until it succeeds and not repeated after that, so a button that
        // appears late is still pressed a single time.
        return QTest::qWaitFor([&] { return screens_.click(label); }, zorvane::testing::waitBudget(15000));
    }

    // Returns the sheet's state only once its event is there and its guard has stopped loading, so
    // callers can read actions and orders at once. A page that did not open and an event that did
    // not load both come back as nullptr.
    TicketEventScreenState *sheet(const QString &route)
    {
        TicketEventScreenState *state = screens_.open<TicketEventScreenState>(route);
        // The null test comes first, so a page that failed to open is not dereferenced and costs
        // no second wait.
        if (state && !QTest::qWaitFor([&] { return state->hasEvent() && !state->guard()->loading(); }, zorvane::testing::waitBudget(15000)))
            return nullptr;
        return state;
    }

    // The receipt on screen: who paid, who received, its date in Kinshasa
    // time, no operation id in full; its shared record names them too.
    void checkReceipt(const TicketReceiptState *receipt, const QString &payer, const QString &payee)
    {
        QVERIFY2(screens_.waitForText(QStringLiteral("Payé par : ") + payer), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.showsText(QStringLiteral("Bénéficiaire : ") + payee), qPrintable(screens_.screenText()));
        const QString lines = receipt->lines().join(u'\n');
        QVERIFY2(lines.contains(QStringLiteral("Date : ")) && lines.contains(QStringLiteral("(Kinshasa)")), qPrintable(lines));
        static const QRegularExpression uuid(QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-"));
        QVERIFY2(!uuid.match(lines).hasMatch(), qPrintable(lines));
        const ConfirmedReceipt record = receipt->receipt().value<ConfirmedReceipt>();
        QCOMPARE(record.payer(), std::optional<QString>(payer));
        QCOMPARE(record.payee(), std::optional<QString>(payee));
        QVERIFY(record.date().has_value());
    }

    // Review, PIN and the result dialog of the sheet's operation.
    bool confirmWithPin(TicketEventScreenState *state, const QString &resultTitle)
    {
        // The state says the review is open before the dialog has finished its opening, so both
        // are awaited before a button is pressed. The helper returns bool because QVERIFY leaves
        // its function with a plain return, which a function with a result cannot do.
        if (!QTest::qWaitFor([&] { return state->review()->isOpen(); }, zorvane::testing::waitBudget(15000)) || !opened(state->parent(), QStringLiteral("ticket-review-dialog")))
            return false;
        // The order of the two operands counts: the PIN is typed only if the confirm button was
        // really pressed.
        if (!pressWhenShown(QStringLiteral("Confirmer et saisir mon PIN")) || !screens_.typePin(pin))
            return false;
        // The title is compared once, after the dialog has opened. A dialog with another result
        // gives false immediately instead of using up the wait.
        return QTest::qWaitFor([&] { return state->receiptDialog()->isOpen(); }, zorvane::testing::waitBudget(20000))
            && state->receiptDialog()->title() == resultTitle;
    }

    // A money step's shared review (stating `reviewed`), confirmed, then the
    // PIN: true once the sheet tells the step done with its receipt.
    bool buyWithPin(TicketEventScreenState *state, const QString &reviewed)
    {
        // Filled by the lambda below, and read again after the wait to find the label of the
        // confirm button.
        QObject *review = nullptr;
        const auto shown = [&] {
            // Searches the whole window rather than the sheet, since the shared review is found by
            // its object name alone. Several objects may carry that name, so only one that reports
            // itself opened is taken; the assignment inside the return keeps it and yields true.
            for (QObject *dialog : screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    return (review = dialog) != nullptr;
            return false;
        };
        // The expected text must be on the review before anything is confirmed, so a review for
        // another operation stops here and no PIN is typed.
        if (!QTest::qWaitFor(shown, zorvane::testing::waitBudget(15000)) || !screens_.waitForText(reviewed))
            return false;
        // The label is read from the dialog itself, which lets the same helper serve a payout, a
        // purchase and a refund without knowing the wording of each button.
        if (!pressWhenShown(review->property("confirmText").toString()) || !screens_.typePin(pin))
            return false;
        // Unlike confirmWithPin, which expects a result dialog, this path reads the outcome told
        // on the sheet. All three conditions must hold in the same poll; an outcome that ends in
        // any other tone never meets them, so it returns false only when the wait is over.
        MoneyStepOutcome *outcome = state->outcome();
        return QTest::qWaitFor([&] {
            return !outcome->busy() && outcome->tone() == OperationFeedbackTone::Success && outcome->hasReceipt();
        }, zorvane::testing::waitBudget(20000));
    }

private Q_SLOTS:
    // If this fails, Qt Test runs none of the test slots, so they can take the started sandbox and
    // the signed-in holder for granted.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    // Qt Test calls this after failed slots too, so the sandbox is stopped in either case.
    void cleanupTestCase() { screens_.stop(); }

    void theSeededEvent()
    {
        TicketingScreenState *home = screens_.open<TicketingScreenState>(QStringLiteral("/ticket-events"));
        QVERIFY2(home, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Concert de la Gombe")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Jardin de la Gombe · Kinshasa")));
        // The concert is seeded on the first Saturday six weeks on at the
        // earliest (Kinshasa days), from 18:00 to 22:00 there.
        const QDate sixWeeks = QDateTime::currentDateTimeUtc().addSecs(3600).date().addDays(42);
        // dayOfWeek() runs from 1 for Monday to 7 for Sunday, with Saturday 6. The formula gives
        // the days to add: Saturday (13 - 6) % 7 = 0, Sunday 6, Monday 12 % 7 = 5, Friday 1.
        // Starting from 13 instead of 6 keeps Sunday from going negative. The 3600 seconds added
        // above turn UTC into Kinshasa time, so 23:30 UTC already counts as the next day.
        const QString day = sixWeeks.addDays((13 - sixWeeks.dayOfWeek()) % 7).toString(QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(screens_.showsText(QStringLiteral("Du %1 18:00 au %1 22:00 (Kinshasa)").arg(day)), qPrintable(screens_.screenText()));
        // The first 22 characters are exactly "/ticket-events/invite/". What follows is specific
        // to the event and is not checked.
        QCOMPARE(home->routeOf(0, 0).left(22), QStringLiteral("/ticket-events/invite/"));
        // List 2 is the organiser's own events. The four seeded ones are the base for the count of
        // five in the next slot.
        QVERIFY(QTest::qWaitFor([&] { return home->items(2).size() == 4; }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("home"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void creationAfterALostAnswer()
    {
        TicketingScreenState *home = screens_.open<TicketingScreenState>(QStringLiteral("/ticket-events"));
        QVERIFY2(home, qPrintable(screens_.location()));
        // The create button is pressed only after the first load has ended, so the dialog does not
        // open on a page still being filled.
        QVERIFY(QTest::qWaitFor([&] { return !home->guard()->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.click(QStringLiteral("Créer un événement")));
        QObject *dialog = nullptr;
        // The pointer found in the lambda outlives the wait and is used below to reach the form,
        // so the dialog is known to be non-null and fully opened there.
        QVERIFY(QTest::qWaitFor([&] {
            dialog = home->parent()->findChild<QObject *>(QStringLiteral("ticket-create-dialog"));
            return dialog && dialog->property("opened").toBool();
        }, zorvane::testing::waitBudget(15000)));
        auto *form = dialog->property("form").value<TicketEventCreateState *>();
        QVERIFY(form && form->current());
        // A negative index means no account is selected to receive the revenue, and the creation
        // below could not be a valid request. The message names that cause rather than leaving a
        // later step to fail.
        QVERIFY2(form->accountIndex() >= 0, "Amani has no personal Money account to receive the revenue");
        form->setTitle(QStringLiteral("Atelier photo du samedi"));
        form->setVenue(QStringLiteral("Institut français"));
        form->setCity(QStringLiteral("Kinshasa"));
        form->setCategoryField(0, QStringLiteral("name"), QStringLiteral("Participant"));
        form->setCategoryField(0, QStringLiteral("price"), QStringLiteral("12,5"));
        form->setCategoryField(0, QStringLiteral("capacity"), QStringLiteral("30"));
        form->setConfirmed(true);
        screens_.screenshot(QStringLiteral("create"));

        // Armed just before the click so that the creation is the request that loses its answer.
        // In an HTTP request line the version follows the path after a space, so the trailing "
        // HTTP" pins the end of the path and leaves out longer ones such as a single event's.
        screens_.proxy().dropAnswerOnce("/v1/ticket-events HTTP");
        QVERIFY(screens_.click(QStringLiteral("Créer l’événement")));
        QVERIFY2(QTest::qWaitFor([&] { return !form->submitting(); }, zorvane::testing::waitBudget(15000)), qPrintable(form->failureText()));
        // Proves that an answer really was lost; without this check the slot could pass on an
        // ordinary failure. The absolute count of 1 holds because no earlier slot drops an answer.
        QCOMPARE(screens_.proxy().dropped(), 1);
        // The form must still hold its request, since the button pressed next sends that one again
        // rather than building a new one.
        QVERIFY(form->pending());
        QCOMPARE(form->failureText(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de recommencer."));
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier la même demande")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(TicketEventCreateState::pendingNoteText));
        screens_.screenshot(QStringLiteral("same-request"));

        QVERIFY(screens_.click(QStringLiteral("Vérifier la même demande")));
        // Success shows as a move to the page of the created event. Its route is kept below and
        // later compared with the one in the list.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(u"/ticket-events/") && screens_.location() != u"/ticket-events"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location() + u'\n' + form->failureText()));
        const QString created = screens_.location();

        home = screens_.open<TicketingScreenState>(QStringLiteral("/ticket-events"));
        QVERIFY(home);
        // An explicit load makes the list reflect the creation. Four seeded events plus one give
        // five; had the lost request and its resend each created an event there would be six, and
        // this wait would run out.
        home->load();
        QVERIFY2(QTest::qWaitFor([&] { return !home->guard()->loading() && home->items(2).size() == 5; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(QString::number(home->items(2).size()) + u' ' + screens_.location() + u' '
                            + home->guard()->errorValue()));
        QCOMPARE(countTitled(home->items(2), QStringLiteral("Atelier photo du samedi")), 1);
        // Stays -1 if nothing matches, but the count of exactly one checked just above guarantees
        // that the loop finds an index.
        int index = -1;
        for (int i = 0; i < home->items(2).size(); ++i) {
            if (home->items(2).at(i).value(u"title").scalarText() == u"Atelier photo du samedi")
                index = i;
        }
        // The event opened by the resend and the one listed are the same, so the second answer
        // described the first creation.
        QCOMPARE(home->routeOf(2, index), created);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The transport route is served by the same state class as the ticketing home, still with
    // Amani signed in. Here she must not be offered publishing.
    void transportHome()
    {
        TicketingScreenState *home = screens_.open<TicketingScreenState>(QStringLiteral("/transport"));
        QVERIFY2(home, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Kinshasa – Matadi")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Titre à l’unité")));
        QVERIFY(!home->canPublish());
        screens_.screenshot(QStringLiteral("transport"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Amani is paid the available orders of her ended match (Bintou's
    // protected order stays reserved), then cancels her workshop.
    void organiserPaysOutAndCancels()
    {
        // The balance is asked of the sandbox directly, not read from a page, so the difference
        // taken later measures the money itself and not what the screen claims.
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), amani);
        TicketEventScreenState *match = sheet(QStringLiteral("/ticket-events/") + gala);
        QVERIFY2(match, qPrintable(screens_.screenText()));
        QVERIFY(match->actions().value("payout").toBool());
        QVERIFY(screens_.click(QStringLiteral("Verser les commandes disponibles")));
        // The shared review, whole, then the PIN; the outcome told once on
        // the sheet with its receipt.
        QVERIFY2(buyWithPin(match, QStringLiteral("Commandes disponibles à verser")), qPrintable(screens_.screenText()));
        // In a payout the event stands as the payer and the organiser as the payee, the reverse of
        // a purchase, where the event is the payee.
        const ConfirmedReceipt record = match->outcome()->receipt().value<ConfirmedReceipt>();
        QCOMPARE(record.payer(), std::optional<QString>(QStringLiteral("Match de gala")));
        QCOMPARE(record.payee(), std::optional<QString>(QStringLiteral("Amani Mukendi")));
        QVERIFY(record.date().has_value());
        QVERIFY2(screens_.waitForText(QStringLiteral("Recettes versées")), qPrintable(screens_.screenText()));
        match->outcome()->openReceipt();
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        // What stays reserved: the protected order.
        QVERIFY2(screens_.showsText(QStringLiteral("Réserve après ce versement · 10,00 USD")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Versement partiel")));
        screens_.screenshot(QStringLiteral("payout-receipt"));
        QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
        // The payout list is refilled after the receipt, so the test waits for the guard to be
        // idle and the list to be non-empty before counting.
        QTRY_VERIFY_WITH_TIMEOUT(!match->guard()->busy() && !match->guard()->loading() && !match->payouts().isEmpty(), 15000);
        QCOMPARE(match->payouts().size(), 1);
        // balanceUnits counts 10000 to the dollar, as the purchase of 15,00 USD and its 150000
        // further down show. The 200000 here are therefore 20,00 USD, and the 10,00 USD still
        // reserved are not part of them.
        QCOMPARE(balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), amani)) - balanceUnits(before), 200000);

        TicketEventScreenState *workshop = sheet(QStringLiteral("/ticket-events/") + atelier);
        QVERIFY2(workshop, qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Annuler et ouvrir les remboursements")));
        // A cancellation ends in a result dialog with its own title, hence confirmWithPin and not
        // buyWithPin.
        QVERIFY(confirmWithPin(workshop, QStringLiteral("Événement annulé")));
        QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
        // The cancel action disappears only when the sheet has taken in the new status, so it
        // marks the moment from which buyEnabled can be trusted to be current.
        QTRY_VERIFY_WITH_TIMEOUT(!workshop->actions().value("cancel").toBool() && !workshop->guard()->loading(), 15000);
        QVERIFY(!workshop->actions().value("buyEnabled").toBool());
        screens_.screenshot(QStringLiteral("cancelled"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou buys one ticket; the confirmation's answer is lost, the
    // follow-up finds the one order, debited once. Then its private QR.
    void buyerPurchasesUnderALostAnswer()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        // Amani has to be signed out before Bintou signs in. The slots that follow do not sign in
        // again and depend on this change of holder.
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        TicketEventScreenState *state = sheet(QStringLiteral("/ticket-events/") + concert);
        QVERIFY2(state, qPrintable(screens_.screenText()));
        // One order is seeded for Bintou; the purchase must bring the list to exactly two.
        QCOMPARE(state->orderItems().size(), 1);
        QVERIFY2(QTest::qWaitFor([&] { return state->actions().value("buyEnabled").toBool(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(state->guard()->errorValue()));
        QVERIFY(screens_.click(QStringLiteral("Acheter des billets")));
        TicketPurchaseState *form = state->purchaseForm();
        QVERIFY2(QTest::qWaitFor([&] { return form->isOpen(); }, zorvane::testing::waitBudget(15000)), qPrintable(state->guard()->noticeText()));
        form->setAccepted(true);
        QVERIFY(opened(state->parent(), QStringLiteral("ticket-purchase-dialog")));
        screens_.screenshot(QStringLiteral("purchase"));
        QVERIFY(pressWhenShown(QStringLiteral("Voir le devis d’achat")));
        // The count is taken relative to its current value, because the creation slot has already
        // dropped one answer in a full run: 1 becomes 2 there, while 0 becomes 1 when this slot is
        // run alone.
        const int dropped = screens_.proxy().dropped();
        // Armed before buyWithPin, since the confirmation goes out inside that helper once the PIN
        // is typed. The helper still has to see a success with a receipt, which can then only come
        // from the follow-up.
        screens_.proxy().dropAnswerOnce("/purchase/confirm HTTP");
        QVERIFY2(buyWithPin(state, QStringLiteral("Amani Mukendi")), qPrintable(screens_.screenText()));
        QCOMPARE(screens_.proxy().dropped(), dropped + 1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Achat de billets confirmé.")), qPrintable(screens_.screenText()));
        // The receipt offered is the purchase's: who paid, to which event.
        const ConfirmedReceipt bought = state->outcome()->receipt().value<ConfirmedReceipt>();
        QCOMPARE(bought.payer(), std::optional<QString>(QStringLiteral("Bintou Kalala")));
        QCOMPARE(bought.payee(), std::optional<QString>(QStringLiteral("Concert de la Gombe")));
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("15,00 USD")));
        screens_.screenshot(QStringLiteral("purchase-receipt"));
        QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
        QTRY_VERIFY_WITH_TIMEOUT(state->orderItems().size() == 2 && !state->guard()->loading(), 15000);
        // A price of 15,00 USD taken once is 150000 units. A second debit would make it 300000, so
        // this shows that the follow-up did not pay again.
        QCOMPARE(balanceUnits(before) - balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), bintou)), 150000);

        // The new order is expected at the head of the list, ahead of the seeded one. Its id and
        // ticket index 0 choose the ticket whose QR is shown.
        const QString newest = state->orderItems().first().value(u"order_id").scalarText();
        state->showTicket(newest, 0);
        QVERIFY(state->privateTicket()->isOpen());
        QVERIFY(state->privateTicket()->shownQr().startsWith(u"ZORVANE:TICKET:V1:"));
        QVERIFY(opened(state->parent(), QStringLiteral("ticket-private-dialog")));
        screens_.screenshot(QStringLiteral("private-ticket"));
        // "Voir ma commande et les remboursements" opens the event at her
        // orders, not at its top.
        QVERIFY(screens_.click(QStringLiteral("Voir ma commande et les remboursements")));
        QVERIFY(!state->privateTicket()->isOpen());
        TicketEventScreenState *again = nullptr;
        // The link opens a fresh page with its own state, so the old sheet, which may still be the
        // one shown at first, is ruled out by comparing pointers. The orders must be loaded as
        // well, as the section looked for next depends on them.
        QVERIFY2(QTest::qWaitFor([&] {
                     again = screens_.shown<TicketEventScreenState>();
                     return again && again != state && !again->orderItems().isEmpty();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        const qreal bottom = screens_.window()->height();
        // Checks where the orders section lies in window coordinates: its top must not be above
        // the window and must leave at least 80 pixels below it. In a window 800 high, a top at
        // 719 passes and one at 720 does not. Polling gives the page time to scroll.
        QVERIFY2(QTest::qWaitFor([&] {
                     QList<QQuickItem *> sections;
                     SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("ticket-event-orders"), sections);
                     for (QQuickItem *section : std::as_const(sections)) {
                         const qreal top = section->mapToScene(QPointF(0, 0)).y();
                         if (section->isVisible() && top >= 0 && top < bottom - 80)
                             return true;
                     }
                     return false;
                 }, zorvane::testing::waitBudget(10000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Mes commandes et billets")));
        QTest::qWait(300);
        screens_.screenshot(QStringLiteral("order-from-ticket"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou's mandate at the concert: the boutique's ticket is checked in
    // once; the same QR again is refused before anything is validated.
    void gateAgentChecksInOnce()
    {
        TicketEventScreenState *state = sheet(QStringLiteral("/ticket-events/") + concert);
        QVERIFY2(state, qPrintable(screens_.screenText()));
        QVERIFY(state->actions().value("scan").toBool());
        // The same token is presented twice: the first pass must go through to a validated entry,
        // the second must be refused.
        for (int attempt = 0; attempt < 2; ++attempt) {
            QTRY_VERIFY_WITH_TIMEOUT(state->actions().value("scanEnabled").toBool(), 15000);
            state->scan();
            // What the scanner sheet hands over for the QR it read.
            state->acceptScan(true, false, boutiqueTicket);
            // The token is handed over in code, so the scanner sheet is closed by hand here. It is
            // called by method name because its type is not known to the test, and a page without
            // such a sheet skips the step.
            if (QObject *scanner = state->parent()->property("scannerSheet").value<QObject *>())
                QMetaObject::invokeMethod(scanner, "close");
            if (attempt == 0) {
                QVERIFY2(screens_.waitForText(QStringLiteral("Compte Zorvane identifié : Boutique Kivu · ••••0033")),
                         qPrintable(screens_.screenText() + state->guard()->errorValue()));
                QVERIFY(confirmWithPin(state, QStringLiteral("Entrée validée")));
                QVERIFY(pressWhenShown(QStringLiteral("Fermer")));
            } else {
                QVERIFY2(QTest::qWaitFor([&] { return state->guard()->hasFeedback(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
                QCOMPARE(state->guard()->errorValue(), QStringLiteral("Ce billet a déjà été validé ou n’est plus valable."));
                // The refusal must come before the review opens, so the second scan never gets as
                // far as asking for a PIN.
                QVERIFY(!state->review()->isOpen());
                screens_.screenshot(QStringLiteral("second-check-in"));
            }
            // The guard has to be idle before the loop goes round, otherwise the next scan could
            // meet an operation still under way.
            QTRY_VERIFY_WITH_TIMEOUT(!state->guard()->busy(), 15000);
        }
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The festival was cancelled: Bintou's order goes back to her account.
    // Then a boarding code of her current Matadi title.
    void buyerIsRefundedAndBoards()
    {
        const QString before = demoUsdBalance(screens_.sandbox().baseUrl(), bintou);
        TicketEventScreenState *state = sheet(QStringLiteral("/ticket-events/") + festival);
        QVERIFY2(state, qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Demander mon remboursement")));
        QVERIFY2(buyWithPin(state, QStringLiteral("Rembourser ma commande ?")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Commande remboursée")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("État : Remboursé")), qPrintable(screens_.screenText()));
        // The refund brings back 200000 units, that is 20,00 USD, and is measured on the account
        // like the other amounts.
        QCOMPARE(balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), bintou)) - balanceUnits(before), 200000);

        // The trip is the same kind of sheet under the transport route, so the helpers used for
        // events apply unchanged.
        TicketEventScreenState *trip = sheet(QStringLiteral("/transport/") + matadi);
        QVERIFY2(trip, qPrintable(screens_.screenText()));
        // A second title: told once on the sheet, with its receipt, and no
        // result dialog of its own.
        QVERIFY2(QTest::qWaitFor([&] { return trip->actions().value("buyEnabled").toBool(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(trip->guard()->errorValue()));
        QVERIFY(screens_.click(QStringLiteral("Acheter un titre")));
        QVERIFY(QTest::qWaitFor([&] { return trip->purchaseForm()->isOpen(); }, zorvane::testing::waitBudget(15000)));
        trip->purchaseForm()->setAccepted(true);
        QVERIFY(opened(trip->parent(), QStringLiteral("ticket-purchase-dialog")));
        QVERIFY(pressWhenShown(QStringLiteral("Voir le devis d’achat")));
        QVERIFY2(buyWithPin(trip, QStringLiteral("Boutique Kivu")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Achat du titre confirmé.")), qPrintable(screens_.screenText()));
        // Bintou starts with one title for this trip, so the purchase makes two. Waiting for the
        // guard to settle too keeps the reload from changing the sheet while the boarding button
        // is looked for.
        QVERIFY2(QTest::qWaitFor([&] { return trip->orderItems().size() == 2 && !trip->guard()->busy() && !trip->guard()->loading(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(trip->guard()->errorValue() + screens_.screenText()));
        QVERIFY(!trip->receiptDialog()->isOpen());
        screens_.screenshot(QStringLiteral("title-bought"));
        QVERIFY2(screens_.waitForText(QStringLiteral("QR d’embarquement · Disponible")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("QR d’embarquement · Disponible")));
        TicketBoardingState *boarding = trip->boarding();
        QVERIFY(QTest::qWaitFor([&] { return boarding->isOpen(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(opened(trip->parent(), QStringLiteral("ticket-boarding-dialog")));
        // Opening the dialog does not yet show a code. It is asked for with this button and
        // arrives later, so the test waits for a non-empty value before checking its prefix.
        QVERIFY(pressWhenShown(QStringLiteral("Afficher le QR")));
        QVERIFY2(QTest::qWaitFor([&] { return !boarding->shownQr().isEmpty(); }, zorvane::testing::waitBudget(15000)), qPrintable(boarding->failure()));
        // The boarding code has a prefix of its own, distinct from the "ZORVANE:TICKET:V1:" of an
        // event ticket.
        QVERIFY(boarding->shownQr().startsWith(u"ZORVANE:TRANSPORT:V1:"));
        screens_.screenshot(QStringLiteral("boarding"));
        boarding->close();
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so the moc file has to be included after it;
// without that its meta-object code would be missing at link time.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTicketingScreens)
#include "tst_sandbox_ticketing_screens.moc"
