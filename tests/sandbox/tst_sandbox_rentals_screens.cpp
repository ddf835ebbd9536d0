// Rentals and reservations through the real pages against the real
// sandbox program. Bintou opens her rent agreements as tenant, pays the
// installment due while the confirmation's answer is lost once: Amani is
// credited once and the card reads when it was paid. She pays the
// deposit of the venue Amani proposed, then the photo booking's balance,
// all within her demo balance. Then Amani proposes a date to
// Bintou while the proposal's answer is lost: the form keeps its request,
// "Vérifier l’envoi" sends it again under its key, and one reservation
// exists.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "personal/contacts/contact_picker_state.h"
#include "personal/rentals/rentals_screen_state.h"
#include "personal/reservations/reservation_form_state.h"
#include "personal/reservations/reservations_screen_state.h"
#include "foundation/shell/wallet_app.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// Signs a separate client in as `who` and asks the server for the USD balance, so the figure
// doesn't depend on what the page under test displays. It is used for Bintou's account too, not
// only for a landlord. The result is text, which callers pass through balanceUnits before
// subtracting.
QString landlordUsdBalance(const QString &baseUrl, const Demo &who)
{
    SandboxClient client(baseUrl);
    client.signIn(who);
    client.bindMoneyContext();
    return client.exactBalance(QStringLiteral("USD"));
}

// Counts the reservations the server lists for `who` in the given role, again through a client of
// its own. The role is appended to the query as it stands, so it has to be a plain word that needs
// no URL encoding.
int providerReservations(const QString &baseUrl, const Demo &who, const QString &role)
{
    SandboxClient client(baseUrl);
    client.signIn(who);
    const HttpResponse answer = runTask(client.http.get(QStringLiteral("/v1/reservations?role=") + role));
    return int(answer.data.value(u"reservations").elements().size());
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and here they share one sandbox
// and one application. Bintou stays signed in for the three payments, and the last test logs her
// out and signs Amani in. Each test starts from the balances and statuses the previous ones left,
// so reordering them changes what they find.
class TestSandboxRentalsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("rentals")};

    // Carries an open payment review through to the typed PIN. The chain stops at the first step
    // that fails and returns false, so the PIN is not typed unless the button appeared and was
    // clicked. It doesn't wait for the payment itself: callers poll the page's state afterwards.
    bool reviewThenPin()
    {
        return screens_.waitForText(QStringLiteral("Continuer avec mon PIN"))
            && screens_.click(QStringLiteral("Continuer avec mon PIN")) && screens_.typePin(pin);
    }

private Q_SLOTS:
    // When a check fails here Qt Test skips the test functions, so none of them runs without a
    // started sandbox and a signed-in Bintou.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    // Pays one installment through the page and judges the result from both sides: the page must
    // show it paid, and the landlord's balance on the server must have risen by exactly one rent.
    void tenantPaysHerRentOnce()
    {
        RentalsScreenState *list = screens_.open<RentalsScreenState>(QStringLiteral("/rentals"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // A tenant with no lease as a landlord lands on her leases.
        QVERIFY2(QTest::qWaitFor([&] { return list->agreements().size() == 2 && !list->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        QCOMPARE(list->role(), int(RentalRole::tenant));
        QVERIFY(screens_.waitForText(QStringLiteral("Appartement 2B, avenue Kasa-Vubu")));
        screens_.screenshot(QStringLiteral("tenant-list"));
        QString active;
        // The id comes from the list instead of being fixed in the test. With several active
        // agreements the last one would win; with none the id stays empty and the check below
        // stops the test.
        for (const RentalAgreement &a : list->agreements()) {
            if (a.status == RentalStatus::active)
                active = a.rentalId;
        }
        QVERIFY(!active.isEmpty());

        // Read before the payment, so the final check measures a difference and doesn't depend on
        // the landlord's starting balance.
        const QString before = landlordUsdBalance(screens_.sandbox().baseUrl(), amani);
        RentalsScreenState *page = screens_.open<RentalsScreenState>(QStringLiteral("/rentals/") + active);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->installments().size() == 2 && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Payer ce loyer")));
        screens_.screenshot(QStringLiteral("agreement"));
        // Armed just before the click, so that the answer lost is the one to this payment's
        // confirmation and not to an earlier request.
        screens_.proxy().dropAnswerOnce("/payment/confirm");
        QVERIFY(screens_.click(QStringLiteral("Payer ce loyer")));
        QVERIFY(reviewThenPin());
        // The test doesn't click or type anything more after the PIN, so the page has to get past
        // the lost answer by itself and reach the paid status within the wait.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->busy() && page->installments().first().status == RentInstallmentStatus::paid;
                 }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        // Shows that an answer was really dropped. Without this check the test would also pass if
        // the pattern matched nothing and the payment took the ordinary path.
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY(screens_.waitForText(QStringLiteral("Payé le ")));
        screens_.screenshot(QStringLiteral("rent-paid"));
        const qint64 credited = balanceUnits(landlordUsdBalance(screens_.sandbox().baseUrl(), amani)) - balanceUnits(before);
        // Balances are compared in ten-thousandths of a dollar: 120 USD is 120 * 10000 = 1,200,000
        // units. A rent credited twice would give 2,400,000 and fail. The LL suffix gives the
        // product the same type as qint64, which QCOMPARE needs.
        QCOMPARE(credited, 120 * 10000LL);
    }

    // Opens the one proposal found in the list, checks that payment is held back until the terms
    // are accepted, then pays the deposit and reads its receipt. It leaves the reservation in the
    // reserved status, which the next test has to take into account.
    void customerPaysTheDeposit()
    {
        ReservationsScreenState *list = screens_.open<ReservationsScreenState>(QStringLiteral("/reservations"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return list->reservations().size() == 2 && !list->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        QString proposed;
        for (const Reservation &r : list->reservations()) {
            if (r.status == ReservationStatus::proposed)
                proposed = r.reservationId;
        }
        QVERIFY(!proposed.isEmpty());
        screens_.screenshot(QStringLiteral("reservations"));
        ReservationsScreenState *page = screens_.open<ReservationsScreenState>(QStringLiteral("/reservations/") + proposed);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasReservation() && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Payer l’acompte")));
        screens_.screenshot(QStringLiteral("proposal"));
        // The terms first: without them the payment is refused on the page,
        // before any review.
        QVERIFY(screens_.click(QStringLiteral("Payer l’acompte")));
        QVERIFY2(screens_.waitForText(ReservationsScreenState::termsText), qPrintable(screens_.screenText()));
        // Checked at once, without waiting, which works because the refusal text is already on the
        // screen at this point.
        QVERIFY(!screens_.showsText(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.clickNamed(QStringLiteral("reservation-terms-accepted")));
        // The click has to reach the page's state before the payment is tried again, otherwise the
        // second attempt could be refused like the first.
        QVERIFY(QTest::qWaitFor([&] { return page->termsAccepted(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!screens_.showsText(ReservationsScreenState::termsText));
        QVERIFY(screens_.click(QStringLiteral("Payer l’acompte")));
        QVERIFY2(reviewThenPin(), qPrintable(screens_.screenText()));
        // The reservation pointer is tested before it is read, because the condition is evaluated
        // repeatedly and must cope with a moment when there is no reservation.
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->busy() && page->reservation() && page->reservation()->status == ReservationStatus::reserved;
                 }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Date réservée")));
        screens_.screenshot(QStringLiteral("deposit-paid"));
        // Its receipt shows every amount that left the account and the time
        // in Kinshasa.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Reçu")); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // The amounts have to add up: 40,00 plus the 0,40 fee gives 40,40 debited. The three lines
        // are searched as one string, so their order counts as well.
        QVERIFY2(screens_.waitForText(QStringLiteral("Montant · 40,00 USD\nFrais · 0,40 USD\nTotal débité · 40,40 USD")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("(Kinshasa)")));
        QVERIFY(!screens_.showsText(QStringLiteral("Date UTC")));
        QTest::qWait(400); // the dialog's opening fade
        screens_.screenshot(QStringLiteral("deposit-receipt"));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
    }

    // What the demo invites Bintou to pay is within her own balance: after
    // this month's rent and the venue's deposit, the photo booking's balance
    // goes through too, and what she holds went down by the three with
    // their fees.
    void customerPaysTheBookingBalanceFromWhatIsLeft()
    {
        ReservationsScreenState *list = screens_.open<ReservationsScreenState>(QStringLiteral("/reservations"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QString booked;
        // The booking is chosen inside the wait, and only once loading has ended. Status alone
        // isn't enough: the venue became reserved when its deposit was paid in the previous test,
        // so the service label tells the two apart.
        QVERIFY2(QTest::qWaitFor([&] {
                     if (list->loading())
                         return false;
                     for (const Reservation &r : list->reservations()) {
                         if (r.status == ReservationStatus::reserved && r.serviceLabel == QStringLiteral("Reportage photo du mariage"))
                             booked = r.reservationId;
                     }
                     return !booked.isEmpty();
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        // Read after the rent and the deposit have gone through, so the difference computed below
        // covers this payment alone.
        const QString before = landlordUsdBalance(screens_.sandbox().baseUrl(), bintou);
        ReservationsScreenState *page = screens_.open<ReservationsScreenState>(QStringLiteral("/reservations/") + booked);
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasReservation() && !page->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Payer le solde")), qPrintable(screens_.screenText()));
        // Accepted before the first click on the payment button, so this payment goes straight to
        // the review.
        QVERIFY(screens_.clickNamed(QStringLiteral("reservation-terms-accepted")));
        QVERIFY(QTest::qWaitFor([&] { return page->termsAccepted(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.click(QStringLiteral("Payer le solde")));
        QVERIFY2(reviewThenPin(), qPrintable(screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] {
                     return !page->busy() && page->reservation() && page->reservation()->status == ReservationStatus::paid;
                 }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("balance-paid"));
        const qint64 spent = balanceUnits(before) - balanceUnits(landlordUsdBalance(screens_.sandbox().baseUrl(), bintou));
        // A lower bound, not an equality: 100 USD is 1,000,000 units, and fees charged on top may
        // push the amount higher.
        QVERIFY2(spent >= 100 * 10000LL, qPrintable(QString::number(spent)));
        QVERIFY(balanceUnits(landlordUsdBalance(screens_.sandbox().baseUrl(), bintou)) >= 0);
    }

    // Sends one proposal whose first answer is lost, repeats it from the page, and counts the
    // reservations on the server before and after.
    void providerProposalIsSentOnce()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
        // Serves twice: the provider list on the page must reach this size before the form is
        // opened, and the server must hold exactly one more at the end.
        const int before = providerReservations(screens_.sandbox().baseUrl(), amani, QStringLiteral("provider"));
        ReservationsScreenState *list = screens_.open<ReservationsScreenState>(QStringLiteral("/reservations"));
        QVERIFY2(list, qPrintable(screens_.location()));
        list->selectRole(int(ReservationRole::provider));
        QVERIFY2(QTest::qWaitFor([&] { return list->reservations().size() == before && !list->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        QVERIFY(screens_.click(QStringLiteral("Proposer une réservation")));
        QVERIFY(QTest::qWaitFor([&] { return list->form() != nullptr; }, zorvane::testing::waitBudget(5000)));
        ReservationFormState *form = list->form();
        form->chooseContact();
        QVERIFY(QTest::qWaitFor([&] { return form->pickerOpen() && !form->picker()->loading(); }, zorvane::testing::waitBudget(15000)));
        // The picker is driven by position, so the contact is looked up by user id first. The
        // index stays at -1 when Bintou isn't among the contacts, and the check after the loop
        // stops the test before choose is called.
        int bintouAt = -1;
        for (int i = 0; i < form->picker()->contacts().size(); ++i) {
            if (form->picker()->contacts().at(i).contactUserId() == bintou.id)
                bintouAt = i;
        }
        QVERIFY(bintouAt >= 0);
        QVERIFY(form->picker()->choose(bintouAt));
        QVERIFY(QTest::qWaitFor([&] { return !form->pickerOpen(); }, zorvane::testing::waitBudget(5000)));
        form->setCategoryIndex(2);
        form->setServiceLabel(QStringLiteral("Photos du baptême"));
        form->chooseDate();
        // Counted from the form's own earliest date, so the choice doesn't expire as the calendar
        // moves on.
        form->datePicked(form->earliest().addDays(30));
        form->setAccountIndex(0);
        form->setTotal(QStringLiteral("120"));
        form->setDeposit(QStringLiteral("50"));
        form->setTerms(QStringLiteral("Acompte non remboursable."));
        screens_.screenshot(QStringLiteral("proposal-form"));
        // The method, the whole path and the following " HTTP" are all part of the pattern, so a
        // GET of the list or a request to a longer path under reservations doesn't use up the
        // single drop.
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/reservations HTTP");
        form->submit();
        // The expected state after a lost answer: nothing is being sent any more, yet the form
        // still holds the body it sent.
        QVERIFY2(QTest::qWaitFor([&] { return !form->sending() && form->pendingBody().has_value(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(form->errorText()));
        QCOMPARE(form->submitText(), QStringLiteral("Vérifier l’envoi"));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier l’envoi")));
        screens_.screenshot(QStringLiteral("proposal-kept"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier l’envoi")));
        // The trailing slash matters: the list's own address, "/reservations", doesn't match, so
        // only a move to a single reservation ends the wait.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(u"/reservations/"); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));
        // If the repeated request had created a second reservation next to the first, the count
        // would be before + 2.
        QCOMPARE(providerReservations(screens_.sandbox().baseUrl(), amani, QStringLiteral("provider")), before + 1);
        QVERIFY(screens_.waitForText(QStringLiteral("Photos du baptême")));
        screens_.screenshot(QStringLiteral("proposal-sent"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRentalsScreens)
#include "tst_sandbox_rentals_screens.moc"
