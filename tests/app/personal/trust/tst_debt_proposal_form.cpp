// The loan proposal form over the fake wallet service: what the quote
// carries (the exact amount, the rate, the reason), the inputs refused with
// nothing sent, the other person refused or changed between the
// verification and the quote, a signature retried after a lost answer, and
// the choices of role, currency, contact, QR and typed number.

#include "app/personal/trust/debt_proposal_fixture.h"

#include "personal/contacts/contact_intents.h"
#include "support/task_runner.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "personal/trust/debt_proposal_form.h"
#include "personal/trust/debt_screen_state.h"

#include <QTest>

using namespace DebtProposalWorld;

namespace {

// Returns a page that may still be loading, so callers wait for `loading()` to clear before they
// use the form. The page keeps pointers into `world`, which must therefore outlive it; the tests
// declare `world` first.
std::unique_ptr<DebtScreenState> proposalPage(Fixture &world, const QString &role)
{
    // The PIN prompt is answered from this script, which also records the prompt's title for the
    // signature test to read.
    PinScript *script = &world.trust.f.pin;
    auto state = std::make_unique<DebtScreenState>(
        &world.trust.f.session.client, world.trust.f.session.auth.get(), nullptr,
        [script](QString title) { return scriptedPin(script, title, QString()); });
    state->setProposalMode(state->modeOf(role));
    return state;
}

// Bintou chosen by her typed number, verified.
bool chooseByNumber(DebtScreenState &state, const QString &typed = bintouNumber)
{
    // False has two meanings here: the dialog refused the number before any request, or the
    // service's answer did not lead to a verified person. Tests that expect false check the notice
    // to tell which one happened.
    DebtProposalForm *form = state.form();
    form->enterAccountNumber();
    if (!form->numberOpen() || !form->submitNumber(typed))
        return false;
    // The end of `busy` alone is not success, since a refused answer ends it as well; only
    // `verified()` tells them apart.
    return QTest::qWaitFor([&] { return !state.busy(); }, zorvane::testing::waitBudget(5000)) && form->verified();
}

} // namespace

// Each test builds its own `Fixture`, opens a page on it, acts through the form as a user would,
// then reads both the page's texts and the requests the fake service recorded.
class DebtProposalFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bodySent_data()
    {
        QTest::addColumn<bool>("interest");
        QTest::addColumn<bool>("automaticOffered");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("percent");
        // A JSON value rather than a string, so that Undefined can stand for a key that is missing
        // from the body, which an empty string could not express.
        QTest::addColumn<QJsonValue>("sentNote");
        QTest::addColumn<bool>("automatic");
        // The space is taken as a grouping mark and the comma as the decimal point, and the amount
        // is filled to four decimals: "1 500,5" is sent as 1500.5000.
        QTest::newRow("grouped amount, comma rate, trimmed reason")
            << true << true << "1 500,5" << "12,5" << "  loyer  " << "1500.5000" << "12.5" << QJsonValue("loyer") << true;
        QTest::newRow("blank rate, blank reason") << true << false << "20" << "  " << "   " << "20.0000" << "0"
                                                  << QJsonValue(QJsonValue::Undefined) << false;
        // The rate 99 is above the maximum of 30, yet causes no error: with interest not offered
        // the typed rate is ignored and "0" is sent.
        QTest::newRow("interest not offered sends zero, switch not offered sends false")
            << false << false << "7,25" << "99" << "" << "7.2500" << "0" << QJsonValue(QJsonValue::Undefined) << false;
    }
    void bodySent()
    {
        QFETCH(bool, interest);
        QFETCH(bool, automaticOffered);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, note);
        QFETCH(QString, principal);
        QFETCH(QString, percent);
        QFETCH(QJsonValue, sentNote);
        QFETCH(bool, automatic);
        // Starting on acc-02, not the default account, shows that the quote carries the account in
        // effect and not simply the first in the list.
        Fixture world(QStringLiteral("acc-02"), interest, automaticOffered);
        QVERIFY(world.started);
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        QCOMPARE(state->page(), QStringLiteral("proposal"));
        QCOMPARE(form->interestEnabled(), interest);
        QCOMPARE(form->rateHelp(), QStringLiteral("0 % pour un prêt sans intérêt · maximum 30 %"));
        // Neither a person nor a due day is chosen yet.
        QVERIFY(!form->canVerify());
        QVERIFY(chooseByNumber(*state));
        QCOMPARE(form->counterpartyName(), QStringLiteral("Bintou K."));
        QCOMPARE(form->counterpartyAccount(), QStringLiteral("Compte Zorvane · 243 000000000002"));
        // A person and a day are enough to enable the button. The amount is still empty at this
        // point, so it is checked only when the user presses.
        form->pickDate(form->pickerEarliest());
        QVERIFY(form->canVerify());
        form->setAmountText(amount);
        form->setRateText(rate);
        form->setNoteText(note);
        // Switched on even where the service offers no automatic collection.
        form->setAutomatic(true);
        // Changing the currency verifies the person again for the new one, so the test waits for
        // that to finish before it proposes.
        form->changeCurrency(QStringLiteral("CDF"));
        QTRY_VERIFY(!state->busy());
        form->propose();
        QTRY_VERIFY2(state->reviewOpen(), qPrintable(state->notice()));
        QCOMPARE(state->reviewTitle(), QStringLiteral("Vérifier les conditions de l’accord"));
        QVERIFY(state->reviewText().startsWith(QStringLiteral("Prêteur · Amani M.")));
        // Declining the review must end the operation without a signature, as the count of zero
        // below confirms.
        state->answerReview(false);
        QTRY_VERIFY(!state->busy());
        QCOMPARE(world.service().countOf("POST", "/v1/debts"), 0);

        const QJsonObject sent = world.service().requestsTo("POST", "/v1/debts/quote").first().json();
        QCOMPARE(sent.value("counterparty_reference").toString(), bintouNumber);
        QCOMPARE(sent.value("counterparty_source").toString(), QStringLiteral("number"));
        QCOMPARE(sent.value("my_role").toString(), QStringLiteral("lender"));
        QCOMPARE(sent.value("own_account_id").toString(), QStringLiteral("acc-02"));
        QCOMPARE(sent.value("principal"), QJsonValue(principal));
        QCOMPARE(sent.value("currency").toString(), QStringLiteral("CDF"));
        // The percentage is compared as a JSON value, so a number in place of the string would
        // fail.
        QCOMPARE(sent.value("interest_percent"), QJsonValue(percent));
        QCOMPARE(sent.value("due_date").toString(), form->pickerEarliest().toString(Qt::ISODate));
        QCOMPARE(sent.value("automatic_collection"), QJsonValue(automatic));
        // Looking up a missing key gives Undefined, which matches the rows where no note is
        // expected.
        QCOMPARE(sent.value("note"), sentNote);
        // The PIN and the terms hash belong to the signature; a quote that already carried them
        // would expose the PIN before the user has seen the terms.
        QVERIFY(!sent.contains("transaction_pin") && !sent.contains("terms_hash"));
    }

    // Each bad input shows its text under its field and sends nothing.
    void badInputsRefused_data()
    {
        // Each row spoils one input and leaves the others valid, so just one of the three error
        // texts is filled and the other two must stay empty.
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("rateError");
        QTest::addColumn<QString>("accountError");
        const QString badAmount = QStringLiteral("Saisissez un montant valide.");
        const QString badRate = QStringLiteral("Saisissez un taux valide.");
        const QString none;
        QTest::newRow("zero amount") << "acc-01" << "0" << "" << badAmount << none << none;
        QTest::newRow("exponent") << "acc-01" << "1e3" << "" << badAmount << none << none;
        // Two decimals are accepted, as with 7,25 in the test above; a third is refused rather
        // than rounded.
        QTest::newRow("three decimals") << "acc-01" << "10,555" << "" << badAmount << none << none;
        // The same limits as for the rate text on its own: three digits before the point and four
        // after it.
        QTest::newRow("four-digit rate") << "acc-01" << "10" << "1000" << none << badRate << none;
        QTest::newRow("five-decimal rate") << "acc-01" << "10" << "5.12345" << none << badRate << none;
        // Two personal accounts, the shop's active: the user must choose.
        QTest::newRow("no account in effect") << "acc-03" << "10" << "" << none << none
                                              << QStringLiteral("Choisissez un compte Money personnel actif.");
    }
    void badInputsRefused()
    {
        QFETCH(QString, active);
        QFETCH(QString, amount);
        QFETCH(QString, rate);
        QFETCH(QString, amountError);
        QFETCH(QString, rateError);
        QFETCH(QString, accountError);
        Fixture world(active);
        QVERIFY(world.started);
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        // Two of the three accounts are offered, because the shop's is not a personal one.
        QCOMPARE(form->accounts().size(), 2);
        QCOMPARE(form->accounts().first().toMap().value("text").toString(),
                 QStringLiteral("Compte principal · 243000000000101"));
        QVERIFY(chooseByNumber(*state));
        form->pickDate(form->pickerEarliest());
        form->setAmountText(amount);
        form->setRateText(rate);
        form->propose();
        // The errors are read straight after the press, without waiting: the checks run before
        // anything is sent, so the page must not become busy.
        QCOMPARE(form->amountError(), amountError);
        QCOMPARE(form->rateError(), rateError);
        QCOMPARE(form->accountError(), accountError);
        QVERIFY(!state->busy());
        QCOMPARE(world.service().countOf("POST", "/v1/debts/quote"), 0);
        // Only the acc-03 row goes on from here. It shows that the refusal is not final: choosing
        // an account clears the error, and the next press sends the quote with that account.
        if (!accountError.isEmpty()) {
            form->chooseAccount(QStringLiteral("acc-02"));
            QCOMPARE(form->accountIndex(), 1);
            form->propose();
            QVERIFY(form->accountError().isEmpty());
            QTRY_VERIFY(state->reviewOpen());
            QCOMPARE(world.service().requestsTo("POST", "/v1/debts/quote").first().json().value("own_account_id").toString(),
                     QStringLiteral("acc-02"));
            // Closes the review, so that the page is idle before the fixture is destroyed.
            state->answerReview(false);
            QTRY_VERIFY(!state->busy());
        }
    }

    // No due day: the button stays off and a press sends nothing; days
    // outside the calendar are not taken. A 16-digit number is no account.
    void dueDayAndNumberChecks()
    {
        Fixture world;
        QVERIFY(world.started);
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        QCOMPARE(form->accountIndex(), 0);
        form->enterAccountNumber();
        QVERIFY(form->numberOpen());
        // A refused number leaves the dialog open for correction, so the next submission needs no
        // second `enterAccountNumber()`.
        QVERIFY(!form->submitNumber(QStringLiteral("2430000000000021")));
        QCOMPARE(form->numberError(), QStringLiteral("Saisissez un numéro de compte Zorvane valide."));
        // Spaces and the dash are dropped, leaving the fifteen digits of `bintouNumber`.
        QVERIFY(form->submitNumber(QStringLiteral(" 243 000-000000002 ")));
        QTRY_VERIFY(form->verified());
        // Exactly one request: the refused number never reached the service.
        QCOMPARE(world.service().requestsTo("POST", "/v1/debts/resolve-counterparty").size(), 1);
        QCOMPARE(world.service().requestsTo("POST", "/v1/debts/resolve-counterparty").first().json(),
                 QJsonObject({{"counterparty_reference", bintouNumber}, {"counterparty_source", "number"}, {"currency", "USD"}}));

        form->setAmountText(QStringLiteral("10"));
        QCOMPARE(form->dueText(), QStringLiteral("Choisir l’échéance"));
        QVERIFY(!form->canVerify());
        // Calls the action directly, past the disabled button, to show that the form itself also
        // refuses to send without a due day.
        form->propose();
        QCOMPARE(world.service().countOf("POST", "/v1/debts/quote"), 0);
        const QDate first = form->pickerEarliest();
        QCOMPARE(form->pickerLatest(), first.addYears(10));
        // The calendar opens on the earliest day until one is chosen, and on the chosen day
        // afterwards.
        QCOMPARE(form->pickerStart(), first);
        form->openDuePicker();
        QVERIFY(form->pickerOpen());
        // One day before the range: the calendar closes, but no date is kept.
        form->pickDate(first.addDays(-1));
        QVERIFY(!form->pickerOpen());
        QVERIFY(!form->dueDate());
        form->openDuePicker();
        // The last allowed day is itself inside the range, so the first refused one is a day after
        // it.
        form->pickDate(first.addYears(10).addDays(1));
        QVERIFY(!form->dueDate());
        form->openDuePicker();
        form->pickDate(first.addDays(3));
        QCOMPARE(form->dueDate(), first.addDays(3));
        QCOMPARE(form->pickerStart(), first.addDays(3));
        QCOMPARE(form->dueText(), QStringLiteral("Échéance · ") + first.addDays(3).toString(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(form->canVerify());
    }

    // Switching the active money account while the number is typed turns
    // the dialog into "Session modifiée": nothing is checked or sent. The
    // account in effect follows the active one until the user chooses.
    void accountSwitchWhileTyping()
    {
        Fixture world;
        QVERIFY(world.started);
        // The answer to the switch: acc-02 becomes active, and the context version moves from the
        // 3 given at load to 4.
        world.service().on("POST", "/v1/money/context",
                           FakeResponse::json({{"success", true},
                                               {"data", QJsonObject{{"active_account_id", "acc-02"},
                                                                    {"context_version", 4},
                                                                    {"account", ownAccount(QStringLiteral("acc-02"),
                                                                                           QStringLiteral("Épargne"))}}}}));
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        QCOMPARE(form->ownAccountId(), QStringLiteral("acc-01"));
        form->enterAccountNumber();
        QVERIFY(form->numberOpen() && !form->numberStale());
        // Runs the switch to its end, so the dialog must already be stale when the next line
        // looks.
        QVERIFY(runTask(world.accounts->selectAccount(QStringLiteral("acc-02"))));
        QVERIFY(form->numberStale());
        // The number is valid, so this refusal can only come from the switch made while the dialog
        // was open.
        QVERIFY(!form->submitNumber(bintouNumber));
        form->closeNumber();
        QTRY_VERIFY(!state->busy());
        QVERIFY(!form->numberOpen());
        QVERIFY(!form->targetChosen());
        QCOMPARE(world.service().countOf("POST", "/v1/debts/resolve-counterparty"), 0);
        // With no choice made by the user, the form has followed the switch to acc-02. The
        // explicit choice below then sets acc-01 again while acc-02 stays active.
        QCOMPARE(form->ownAccountId(), QStringLiteral("acc-02"));
        QCOMPARE(form->accountIndex(), 1);
        form->chooseAccount(QStringLiteral("acc-01"));
        QCOMPARE(form->ownAccountId(), QStringLiteral("acc-01"));
    }

    // The service's answer must name another user's current account.
    void resolveRefused_data()
    {
        QTest::addColumn<QJsonObject>("counterparty");
        // user-1 is the signed-in user, and nobody can lend to himself.
        QTest::newRow("the user himself") << bintou(QStringLiteral("acc-b1"), QStringLiteral("user-1"));
        // Three digits more than the account numbers used elsewhere here. The person is otherwise
        // acceptable, so the number alone causes the refusal.
        QTest::newRow("an 18-digit account") << bintou(QStringLiteral("acc-b1"), QStringLiteral("user-2"),
                                                       QStringLiteral("243000000000000002"));
    }
    void resolveRefused()
    {
        QFETCH(QJsonObject, counterparty);
        Fixture world;
        QVERIFY(world.started);
        // Replaces the fixture's standing answer, so it has to come before the number is
        // submitted.
        world.service().on("POST", "/v1/debts/resolve-counterparty", FakeResponse::json({{"counterparty", counterparty}}));
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        // The typed number passes the form's own check; it is the answer that is turned down,
        // which the notice below confirms.
        QVERIFY(!chooseByNumber(*state));
        QCOMPARE(state->notice(), QStringLiteral("Ce compte Money personnel n’a pas pu être confirmé."));
        QVERIFY(!form->verified());
        QVERIFY(!form->targetChosen());
        QVERIFY(!form->canVerify());
    }

    // A quote for the same person with another account clears the choice.
    void quoteForAnotherAccount()
    {
        Fixture world;
        QVERIFY(world.started);
        // The verification named acc-b1, while the quote names acc-b2 for the same user-2.
        // Comparing the user alone would miss the change.
        world.service().on("POST", "/v1/debts/quote", [](const RecordedRequest &request) {
            return FakeResponse::json({{"agreement", quotedAgreement(request.json(), bintou(QStringLiteral("acc-b2")))}});
        });
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        QVERIFY(chooseByNumber(*state));
        form->pickDate(form->pickerEarliest());
        form->setAmountText(QStringLiteral("150"));
        form->propose();
        // Waits for the page to become idle rather than for a review, because none may open here.
        QTRY_VERIFY(!state->busy());
        QCOMPARE(state->notice(), DebtProposalForm::accountChangedText());
        QVERIFY(!state->reviewOpen());
        QVERIFY(!form->verified());
        // The choice is dropped as well as the verification, so the user has to name the person
        // again before another proposal.
        QVERIFY(!form->targetChosen());
        QCOMPARE(world.service().countOf("POST", "/v1/debts"), 0);
    }

    // A lost answer to the signature: the next press signs with the same
    // key; once accepted, the page shows the new agreement.
    void signatureRetriedAfterDroppedAnswer()
    {
        Fixture world;
        QVERIFY(world.started);
        // A queued answer is used once, ahead of the standing route: the first signature gets no
        // reply, the second gets the new debt's id.
        world.service().enqueue("POST", "/v1/debts", FakeResponse::dropped());
        auto state = proposalPage(world, QStringLiteral("lender"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        QVERIFY(chooseByNumber(*state));
        form->pickDate(form->pickerEarliest());
        form->setAmountText(QStringLiteral("150"));
        // Both rounds go through quote, review and signature again. The inputs do not change
        // between them, and that is what lets the key stay the same.
        for (int attempt = 0; attempt < 2; ++attempt) {
            form->propose();
            QTRY_VERIFY(state->reviewOpen());
            state->answerReview(true);
            QTRY_VERIFY(!state->busy());
        }
        QCOMPARE(world.trust.f.pin.title, QStringLiteral("Signer ma proposition"));
        const QList<RecordedRequest> signedProposals = world.service().requestsTo("POST", "/v1/debts");
        QCOMPARE(signedProposals.size(), 2);
        const QJsonObject first = signedProposals[0].json();
        QVERIFY(!first.value("idempotency_key").toString().isEmpty());
        // After a lost answer the page cannot know whether the agreement was created. Repeating
        // the key lets the service recognise the second request as the same one; a fresh key could
        // create a second loan.
        QCOMPARE(signedProposals[1].json().value("idempotency_key"), first.value("idempotency_key"));
        QCOMPARE(first.value("terms_hash").toString(), QStringLiteral("terms-1"));
        QCOMPARE(first.value("transaction_pin").toString(), QStringLiteral("9173"));
        // The signature carries the amount in the quote's four-decimal form, not as typed.
        QCOMPARE(first.value("principal").toString(), QStringLiteral("150.0000"));
        QTRY_COMPARE(state->page(), QStringLiteral("detail"));
        QCOMPARE(state->debtId(), newDebt);
        QCOMPARE(state->notice(), QStringLiteral("Offre envoyée. Vous pourrez verser le prêt après l’accord de l’emprunteur."));
        // The detail is fetched separately once the page has changed, so its status may arrive
        // later. The stored status "proposed" is shown as waiting for agreement.
        QTRY_COMPARE(state->detailStatus(), QStringLiteral("En attente d’accord"));
    }

    // Opened from a contact: a borrower first, who cannot type a number;
    // as a lender he types one, and loses it when he borrows again. The
    // contact is verified in the proposal's currency, again when it changes,
    // and refused once it names another user.
    void rolesFromAContact()
    {
        Fixture world;
        QVERIFY(world.started);
        PinScript *script = &world.trust.f.pin;
        // Built by hand rather than through `proposalPage`, because here the contact opens the
        // proposal and no role is set beforehand.
        DebtScreenState state(&world.trust.f.session.client, world.trust.f.session.auth.get(), nullptr,
                              [script](QString title) { return scriptedPin(script, title, QString()); });
        AuthProvider *auth = world.trust.f.session.auth.get();
        // The intent names the signed-in user and the current session generation along with the
        // contact, tying it to this session.
        state.setContact(QVariant::fromValue(ContactPaymentIntent(QStringLiteral("user-1"), auth->sessionGeneration(),
                                                                  QStringLiteral("c-bintou"), QStringLiteral("user-2"),
                                                                  QStringLiteral("Bintou K."))));
        DebtProposalForm *form = state.form();
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.page(), QStringLiteral("proposal"));
        QVERIFY(form->roleChoosable());
        QVERIFY(!form->lender());
        QCOMPARE(form->contactLine(), QStringLiteral("Contact choisi · Bintou K."));
        // Having a contact is not yet a verification: the person is chosen, but the service has
        // not confirmed an account.
        QVERIFY(form->targetChosen() && !form->verified());
        // A borrower cannot look up a lender by typing a number, so the call leaves the dialog
        // closed.
        form->enterAccountNumber();
        QVERIFY(!form->numberOpen());

        // The change of currency is what starts the verification here. Only the contact's id and
        // the currency are sent; the service decides which account that is.
        form->changeCurrency(QStringLiteral("CDF"));
        QTRY_VERIFY(form->verified());
        QCOMPARE(world.service().requestsTo("POST", "/v1/debts/resolve-counterparty").last().json(),
                 QJsonObject({{"contact_id", "c-bintou"}, {"currency", "CDF"}}));
        // The line for a contact awaiting verification disappears once the confirmed person takes
        // its place.
        QVERIFY(form->contactLine().isEmpty());

        form->changeRole(true);
        QVERIFY(form->lender());
        // A contact is allowed in both roles, so becoming the lender keeps the verified person.
        QVERIFY(form->verified());
        QVERIFY(chooseByNumber(state));
        // The person now comes from a typed number, which a borrower may not use, so going back
        // clears the choice entirely.
        form->changeRole(false);
        QVERIFY(!form->lender());
        QVERIFY(!form->targetChosen());
        QVERIFY(!form->verified());

        // The contact now answers for another user.
        world.service().on("POST", "/v1/debts/resolve-counterparty",
                           FakeResponse::json({{"counterparty", bintou(QStringLiteral("acc-b9"), QStringLiteral("user-9"))}}));
        // The contact list still ties c-bintou to user-2, while the verification above now answers
        // user-9. The form must notice the difference.
        world.service().on("GET", "/v1/contacts",
                           FakeResponse::json({{"contacts", QJsonArray{QJsonObject{{"contact_id", "c-bintou"},
                                                                                   {"contact_user_id", "user-2"},
                                                                                   {"display_name", "Bintou K."},
                                                                                   {"contact_account_number", bintouNumber}}}}}));
        form->chooseContact();
        QVERIFY(form->contactPickerOpen());
        ZorvaneContactPickerState *picker = form->contactPicker();
        // The test loads the list itself, then waits for its single row before choosing it.
        picker->load();
        QTRY_COMPARE(picker->contacts().size(), 1);
        QVERIFY(picker->choose(0));
        QTRY_VERIFY(!state.busy());
        QVERIFY(!form->contactPickerOpen());
        QCOMPARE(state.notice(), DebtProposalForm::contactChangedText());
        QVERIFY(!form->verified());
        QVERIFY(!form->targetChosen());
        // The request is the same as the one that succeeded earlier, so the refusal rests on the
        // answer alone.
        QCOMPARE(world.service().requestsTo("POST", "/v1/debts/resolve-counterparty").last().json(),
                 QJsonObject({{"contact_id", "c-bintou"}, {"currency", "CDF"}}));
    }

    // A scanned QR: a cash ticket is refused and the choice stays; a
    // personal account's QR is verified by its text.
    void scannedCounterparty()
    {
        Fixture world;
        QVERIFY(world.started);
        auto state = proposalPage(world, QStringLiteral("borrower"));
        DebtProposalForm *form = state->form();
        QTRY_VERIFY(!state->loading());
        QCOMPARE(form->scanTitle(), QStringLiteral("Scanner le QR du prêteur"));
        form->scanCounterparty();
        QVERIFY(form->scanOpen());
        // The ticket's text is a well-formed Zorvane QR, so parsing gives a value and it is the
        // form that must refuse its kind.
        form->acceptScan(*ZorvaneQrPayload::parse(u"zorvane:cash:T-1234"));
        QTRY_VERIFY(!state->busy());
        QCOMPARE(state->notice(), QStringLiteral("Scannez le QR d’un compte Money personnel Zorvane."));
        QVERIFY(!form->targetChosen());
        // The kind is checked before anything is sent, so the service is not asked about a ticket.
        QCOMPARE(world.service().countOf("POST", "/v1/debts/resolve-counterparty"), 0);

        form->scanCounterparty();
        form->acceptScan(*ZorvaneQrPayload::parse(u"zorvane:account:243000000000002"));
        QTRY_VERIFY(form->verified());
        // The whole scanned text is sent as the reference with the source "qr", not the number
        // taken out of it.
        QCOMPARE(world.service().requestsTo("POST", "/v1/debts/resolve-counterparty").first().json(),
                 QJsonObject({{"counterparty_reference", "zorvane:account:243000000000002"},
                              {"counterparty_source", "qr"},
                              {"currency", "USD"}}));

        // Dismissed: nothing changes.
        form->scanCounterparty();
        form->dismissScan();
        QTRY_VERIFY(!state->busy());
        // Opening the scanner does not clear the earlier verification, so closing it without a
        // scan leaves the person in place.
        QVERIFY(form->verified());
    }
};

QTEST_MAIN(DebtProposalFormTest)
#include "tst_debt_proposal_form.moc"
