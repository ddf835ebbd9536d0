// The withdraw page's state over the fake wallet service: what the amount
// field accepts, the quote body, one ticket per quote whatever is lost on
// the way (the same key on every retry), nothing sent after an account
// switch during the PIN dialog, the quote's expiry on a controlled clock,
// the refusals that settle a confirmation, and a scanned bank counter.

#include "withdrawal_fixture.h"

#include "personal/withdrawal/withdraw_screen_state.h"
#include "personal/withdrawal/withdrawal_data_source.h"
#include "personal/withdrawal/withdrawal_records.h"
#include "platform/keychain_secure_store.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>

using namespace WithdrawalFixture;

namespace {

// Runs the withdraw page's state object through whole withdrawals against scripted HTTP answers.
// Page owns one state with its clock and timers, and its waiting helpers turn the event loop until
// that state is idle. Service joins the payments fixture with a ticket desk that records
// confirmation bodies and executions by key, and toReview() brings a page from the empty form to a
// reviewed quote. A typical test builds the fixture, then the page, waits for ready(), calls
// toReview(), confirms, settles, and compares the page's state with what the desk recorded.
// Answers can be replaced between these steps, because a later on() for the same path takes over.
struct Page {
    // The state reads the time through a lambda that captures this Page, so a test moves the clock
    // by assigning now. The lambda also ties the state to this very object: a Page has to stay
    // where it was built.
    explicit Page(PaymentsFixture &f, bool beneficiary = false)
        : state(f.holders(), f.pinAsk(), [this] { return now; }, timers.factory())
    {
        // Set here, before the test first waits, so that the list load and the quote already run
        // in the right mode.
        state.setBeneficiaryMode(beneficiary);
    }
    // Gives false on a timeout instead of failing the test, so callers wrap it in QVERIFY. The
    // condition is tested at once: a page that is idle now returns immediately, and work that
    // starts later is not waited for.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !state.busy() && !state.listLoading(); }, zorvane::testing::waitBudget(8000));
    }
    // Points are awaited first because an idle page whose list has not arrived would pass settle()
    // at once. A service that lists no point at all makes this time out.
    bool ready() { return QTest::qWaitFor([this] { return !state.points().isEmpty(); }, zorvane::testing::waitBudget(5000)) && settle(); }

    // Starts at the real time and then stands still until a test assigns it. It is declared, like
    // timers, before state because members are built in this order and the state's constructor
    // takes the timer factory.
    QDateTime now = QDateTime::currentDateTimeUtc();
    ManualTimers timers;
    WithdrawScreenState state;
};

// Registers the two answers needed to reach the review. The expiry is a parameter because some
// tests count it from the real clock and one from the page's own clock.
void serve(PaymentsFixture &f, const QDateTime &expires)
{
    f.service().on("GET", optionsPath, FakeResponse::json(options()));
    f.service().on("POST", quotePath, FakeResponse::json(quote(expires)));
}

// The service with its options, quote and ticket desk; the quote expires
// after `validFor` seconds.
struct Service {
    // With drops at 1 the first ticket answer is lost after the ticket was made; a refusal is
    // given to confirmations until a test resets it. The desk is consulted at each request, so its
    // fields can still be changed after install().
    explicit Service(int validFor = 600, int drops = 0, std::optional<FakeResponse> refusal = std::nullopt)
    {
        desk.drops = drops;
        desk.refusal = std::move(refusal);
        desk.install(f.service());
        // No Page exists yet, so the expiry is counted from the real clock. A Page built right
        // afterwards starts at nearly the same time, which leaves it about validFor seconds.
        serve(f, QDateTime::currentDateTimeUtc().addSecs(validFor));
    }
    PaymentsFixture f;
    TicketDesk desk;
};

// Fills the form and asks for a quote. The result is false when the quote is refused or
// incomplete, since the page then stays in Form; the refusal tests rely on that.
bool toReview(Page &page)
{
    page.state.choosePoint(QStringLiteral("ag-1"));
    page.state.setAmountText(QStringLiteral("12,5"));
    // In the form, submit() asks for the quote; in the review, the same call confirms it.
    page.state.submit();
    return page.settle() && page.state.phase() == WithdrawScreenState::Phase::Review;
}

} // namespace

// Each test slot builds its own fixture, so none depends on the order of the others. A slot whose
// name ends in _data fills the table for the slot of the same name, which then runs once per row.
class TestWithdrawScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt's test mode sends the standard writable locations to separate test directories, away from
    // the user's own files. QtTest runs this slot before the others, hence before the first
    // fixture is built.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Either sent or error is empty in every row: an amount is accepted in normal form or refused
    // with a message.
    void amountField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("error");
        const QString invalid = QStringLiteral("Saisissez un montant positif valide.");
        // The comma is read as the decimal separator and the result is padded to four decimals:
        // "12,5" becomes "12.5000".
        QTest::newRow("comma") << "12,5" << "USD" << "12.5000" << "";
        QTest::newRow("cents") << "12.05" << "USD" << "12.0500" << "";
        QTest::newRow("three decimals") << "12,505" << "USD" << "" << "Utilisez au maximum deux décimales.";
        // Francs have no decimals here, so "10000,50" gets its own message, not the one about two
        // decimals.
        QTest::newRow("franc decimals") << "10000,50" << "CDF" << "" << "Saisissez un nombre entier de francs.";
        // The space between the thousands is dropped before the check: "10 000" is sent as
        // "10000.0000".
        QTest::newRow("whole francs") << "10 000" << "CDF" << "10000.0000" << "";
        QTest::newRow("zero") << "0" << "USD" << "" << invalid;
        // Fourteen digits before the decimals is the longest amount accepted; the next row, with
        // one digit more, is refused as invalid.
        QTest::newRow("fourteen digits") << "12345678901234" << "CDF" << "12345678901234.0000" << "";
        QTest::newRow("fifteen digits") << "123456789012345" << "CDF" << "" << invalid;
        QTest::newRow("letters") << "12a" << "USD" << "" << invalid;
        QTest::newRow("negative") << "-5" << "USD" << "" << invalid;
        QTest::newRow("empty") << "" << "USD" << "" << invalid;
    }
    void amountField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QString, sent);
        QFETCH(QString, error);
        const Withdrawal::AmountCheck check = Withdrawal::checkAmount(typed, currency);
        // A refused amount has no value. It is read as an empty string, which equals the empty
        // sent column.
        QCOMPARE(check.amount.value_or(QString()), sent);
        QCOMPARE(check.error, error);
    }

    // One quote, one intent, one ticket; the body as the service reads it.
    void quoteAndOneConfirmation()
    {
        Service service;
        PaymentsFixture &f = service.f;
        TicketDesk &desk = service.desk;
        QVERIFY(f.started);
        Page page(f);
        QVERIFY(page.ready());
        // The point that is not ready still counts among the two: it is listed, and choosing it is
        // what gets refused below.
        QCOMPARE(page.state.points().size(), 2); // the entry that is not a map is skipped
        QCOMPARE(page.state.hintText(), QStringLiteral("Scannez le QR ou choisissez votre point de retrait."));
        page.state.choosePoint(QStringLiteral("ag-2")); // not ready: refused
        QVERIFY(page.state.pointId().isEmpty());
        QVERIFY(toReview(page));

        const QList<RecordedRequest> quotes = f.service().requestsTo("POST", quotePath);
        QCOMPARE(quotes.size(), 1);
        // The body is compared byte for byte, so the order of the fields and the amount as a
        // string with four decimals are both part of the check.
        QCOMPARE(quotes.first().body, QByteArray(R"({"amount":"12.5000","currency":"USD","source_account_id":"acc-1",)"
                                                 R"("channel":"cabine","agency_id":"ag-1"})"));
        // The key exists as soon as the quote is under review, before any PIN is asked. It is kept
        // here to compare with the one sent later.
        const QString key = page.state.confirmationKey();
        QVERIFY(QRegularExpression(QStringLiteral("\\Awithdrawal-[0-9a-f]{32}\\z")).match(key).hasMatch());
        QCOMPARE(page.state.submitLabel(), QStringLiteral("Confirmer le retrait avec mon PIN"));
        QCOMPARE(page.state.editLabel(), QStringLiteral("Modifier le montant"));
        QVERIFY(page.state.reviewLines().contains(QStringLiteral("Cabine : Cabine Gombe")));

        // The page is in Review now, so this submit() opens the PIN dialog and sends the
        // confirmation.
        page.state.submit();
        QVERIFY(page.settle());
        QCOMPARE(f.pin.title, QStringLiteral("PIN de retrait"));
        // The PIN card restates the quote the person reviewed.
        QVERIFY(f.pin.subtitle.startsWith(QStringLiteral("Autorisez cette opération sur votre ticket.")));
        // The figures must agree with the amount typed: 12,50 to receive plus 0,50 of fees makes
        // 13,00 debited.
        for (const QString &part : {QStringLiteral("Frais 0,50 USD"), QStringLiteral("Total débité 13,00 USD"),
                                    QStringLiteral("Point de retrait Cabine Gombe")})
            QVERIFY2(f.pin.subtitle.contains(part), qPrintable(f.pin.subtitle));
        QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(page.state.outcome()->hasReceipt());
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Ticket);
        // One body at the desk means that the confirmation went out once, without a hidden second
        // attempt.
        QCOMPARE(desk.bodies.size(), 1);
        const QJsonObject sent = desk.bodies.first();
        QCOMPARE(sent.value(QStringLiteral("idempotency_key")).toString(), key);
        QCOMPARE(sent.value(QStringLiteral("quote_id")).toString(), quoteId);
        QCOMPARE(sent.value(QStringLiteral("source_account_id")).toString(), QStringLiteral("acc-1"));
        // An ordinary withdrawal leaves this field out entirely; a beneficiary page sends it with
        // the value "beneficiary".
        QVERIFY(!sent.contains(QStringLiteral("payout_kind")));
        QCOMPARE(page.state.ticket().code(), QStringLiteral("RT-7Q4K"));
        QVERIFY(page.state.ticket().showQr());
        QVERIFY(page.state.ticketCurrent());
        QVERIFY(page.state.ticketRoute().startsWith(QStringLiteral("/withdraw/tickets/tk-")));

        // Another withdrawal keeps the point and the currency, not the amount.
        page.state.another();
        // The return to the form is awaited, not read straight after the call.
        QTRY_COMPARE(page.state.phase(), WithdrawScreenState::Phase::Form);
        QVERIFY(page.state.amountText().isEmpty());
        QCOMPARE(page.state.pointId(), QStringLiteral("ag-1"));
    }

    // The debited account of the quote: its label and number, or the number
    // alone when the quote names no label.
    void debitedAccountLine_data()
    {
        // The column holds a QJsonValue, not a string, so that a missing label (Undefined) and an
        // empty one stay different cases.
        QTest::addColumn<QJsonValue>("label");
        QTest::addColumn<QString>("line");
        QTest::newRow("labelled") << QJsonValue("Compte courant") << "Compte débité : Compte courant · 243 000000000017";
        QTest::newRow("empty label") << QJsonValue("") << "Compte débité : 243 000000000017";
        // A label made of spaces counts as no label; otherwise the line would show a separator
        // with nothing before it.
        QTest::newRow("blank label") << QJsonValue("  ") << "Compte débité : 243 000000000017";
        QTest::newRow("no label") << QJsonValue(QJsonValue::Undefined) << "Compte débité : 243 000000000017";
    }
    void debitedAccountLine()
    {
        QFETCH(QJsonValue, label);
        QFETCH(QString, line);
        Service service;
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        QJsonObject answer = quote(QDateTime::currentDateTimeUtc().addSecs(600));
        // value() returns a copy, so the changed inner object has to be put back into the answer
        // below; without that the service would still send the original label.
        QJsonObject inner = answer.value("quote").toObject();
        if (label.isUndefined())
            inner.remove(QStringLiteral("source_account_label"));
        else
            inner.insert(QStringLiteral("source_account_label"), label);
        answer.insert(QStringLiteral("quote"), inner);
        // Replaces the quote answer that Service registered. It must come before toReview(), which
        // makes the request.
        f.service().on("POST", quotePath, FakeResponse::json(answer));
        Page page(f);
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        QCOMPARE(page.state.accountLines(), QStringList{line});
    }

    // The answer is lost after the ticket was made: the same confirmation
    // goes again under the same key, even once the quote has expired, and
    // the service makes one ticket.
    void droppedAnswerKeepsTheKey()
    {
        // The quote lives for 60 seconds and the first ticket answer is dropped.
        Service service(60, 1);
        PaymentsFixture &f = service.f;
        TicketDesk &desk = service.desk;
        QVERIFY(f.started);
        Page page(f);
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        const QString key = page.state.confirmationKey();
        page.state.confirm();
        QVERIFY(page.settle());
        // The first confirmation may already have reached the ticket or may still be open in the
        // review. The retry steps apply to the second case; the checks after the branch hold for
        // both.
        if (page.state.phase() == WithdrawScreenState::Phase::Review) {
            QVERIFY(page.state.recovery());
            // While the outcome is unknown no edit action is offered, because a changed amount
            // would need another confirmation beside one that may have gone through.
            QVERIFY(page.state.editLabel().isEmpty());
            QCOMPARE(page.state.submitLabel(), QStringLiteral("Réessayer la même confirmation"));
            page.state.edit(); // refused while the outcome is open
            QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Review);
            // 120 seconds is past the 60 seconds of the quote, so the page reports it as expired.
            page.now = page.now.addSecs(120);
            QVERIFY(page.state.expired());
            // Expiry blocks a first confirmation, as quoteExpiresOnTheClock() shows, but not the
            // retry of one already sent: the ticket may exist, and the same key is what finds it
            // again.
            QVERIFY(page.state.submitEnabled());
            page.state.confirm();
            QVERIFY(page.settle());
        }
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Ticket);
        // The executions are kept by key, so a single entry means that the service never saw a
        // second key.
        QCOMPARE(desk.executions.size(), 1);
        QCOMPARE(desk.executions.keys().first(), key);
        // Covers every request that reached the desk, including the one whose answer was lost.
        for (const QJsonObject &body : desk.bodies)
            QCOMPARE(body.value(QStringLiteral("idempotency_key")).toString(), key);
    }

    // The confirmation key is the write door's, in the route's form: the
    // answer lost, the person signs out and in again, and the same quote
    // confirmed again goes under the same key; a quote taken anew after the
    // ticket has a new key.
    void keyKeptAcrossSignIn()
    {
        Service service(600, 1);
        PaymentsFixture &f = service.f;
        TicketDesk &desk = service.desk;
        QVERIFY(f.started);
        // Without a status answer the page cannot settle the lost confirmation by asking, so it
        // must stay in recovery. Otherwise it could reach the ticket here and there would be
        // nothing left to resume.
        desk.statusUnavailable = true;
        const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("withdrawal-[0-9a-f]{32}")));
        // Declared outside the block because the first page is destroyed at its end. The second
        // page therefore cannot take the key from the memory of the first.
        QString key;
        {
            Page page(f);
            QVERIFY(page.ready());
            QVERIFY(toReview(page));
            key = page.state.confirmationKey();
            QVERIFY2(form.match(key).hasMatch(), qPrintable(key));
            page.state.confirm();
            QVERIFY(page.settle());
            QVERIFY(page.state.recovery());
        }
        f.session.signOut();
        QVERIFY(f.session.signInAs(QStringLiteral("user-1")));
        // Binds the new session to acc-1, the account the first quote was taken for.
        f.session.client.bindBusinessAccount(QStringLiteral("acc-1"), 1);
        desk.statusUnavailable = false;
        Page page(f);
        QVERIFY(page.ready());
        // The form is filled and the quote requested again from nothing; what comes back is the
        // same quote id, since the registered answer has not changed.
        QVERIFY(toReview(page));
        QCOMPARE(page.state.confirmationKey(), key);
        page.state.confirm();
        QVERIFY(page.settle());
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Ticket);
        // Comparing the whole list of keys proves two things at once: the old key was executed,
        // and no other was.
        QCOMPARE(desk.executions.keys(), QList<QString>{key});
        for (const QJsonObject &body : desk.bodies)
            QCOMPARE(body.value(QStringLiteral("idempotency_key")).toString(), key);

        page.state.another();
        QTRY_COMPARE(page.state.phase(), WithdrawScreenState::Phase::Form);
        // The service still gives the same quote id. The new key therefore comes from the earlier
        // confirmation being settled, not from a different quote.
        QVERIFY(toReview(page));
        const QString next = page.state.confirmationKey();
        QVERIFY(next != key);
        QVERIFY2(form.match(next).hasMatch(), qPrintable(next));
    }

    // The program stops after the lost answer: the journal on the Secret
    // Service keeps the confirmation under the page's key, and after the
    // restart its verification by that key settles it; one ticket in all.
    void restartKeepsTheConfirmation()
    {
        // This store writes to the session's real Secret Service. A random name for each run keeps
        // its entries apart from those of other runs and of the installed program.
        KeychainSecureStore keychain(QStringLiteral("zorvane-tst-withdraw-screen-state-")
                                     + QUuid::createUuid().toString(QUuid::WithoutBraces));
        // A trial read tells whether the Secret Service can be reached at all; without it the test
        // is skipped, not failed.
        if (runTask(keychain.read(QStringLiteral("probe"))).unavailable())
            QSKIP("no Secret Service in this session (run the tests inside scripts/with-keyring.sh)");
        // The desk lives outside both blocks because it stands for the service, which goes on
        // while the program stops. Its executions are counted across both runs.
        TicketDesk desk;
        QString key;
        {
            // The fixture is given a pointer to the store, so the store is declared first and
            // outlives both fixtures.
            PaymentsFixture f(&keychain);
            QVERIFY(f.started);
            // The answer is lost and the status cannot be had, so the first run ends with the
            // confirmation still open.
            desk.drops = 1;
            desk.statusUnavailable = true;
            desk.install(f.service());
            serve(f, QDateTime::currentDateTimeUtc().addSecs(600));
            Page page(f);
            QVERIFY(page.ready());
            QVERIFY(toReview(page));
            key = page.state.confirmationKey();
            page.state.confirm();
            QVERIFY(page.settle());
            QVERIFY(page.state.recovery());
        }
        {
            // A new fixture over the same store plays the restarted program; what it knows of the
            // confirmation was read from that store.
            PaymentsFixture f(&keychain);
            QVERIFY(f.started);
            desk.statusUnavailable = false;
            // The desk is installed again because this fixture has its own fake service.
            desk.install(f.service());
            std::vector<FinancialIntent> kept = f.intents->intents();
            // Exactly one intent is expected: none would mean that the journal was lost, two that
            // the confirmation was recorded twice.
            QCOMPARE(kept.size(), std::size_t(1));
            QCOMPARE(kept.front().key(), key);
            QCOMPARE(kept.front().kind(), FinancialIntentKind::withdrawal);
            QCOMPARE(Withdrawal::field(kept.front().body(), u"quote_id"), quoteId);
            // No page takes part here: the journal alone asks the service about the intents still
            // open.
            runTask(f.intents->verifyOutstanding());
            QTRY_VERIFY(isFinalFinancialIntentState(f.intents->intents().front().state()));
            QCOMPARE(f.intents->intents().front().state(), FinancialIntentState::completed);
        }
        // Clears the journal entry that this test left in the Secret Service, which would
        // otherwise remain after the run.
        runTask(keychain.remove(QStringLiteral("zorvane_financial_intents_v1")));
        QCOMPARE(desk.executions.size(), 1);
        // The value is the number of executions under this key. It is still 1, so the verification
        // asked about the ticket and did not make another.
        QCOMPARE(desk.executions.value(key), 1);
    }

    void accountSwitchDuringPinSendsNothing()
    {
        Service service;
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        Page page(f);
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        // The hook runs while the dialog is open, so the account changes after the confirmation
        // began and before the PIN is returned.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        page.state.confirm();
        // Waits for the dialog first; a page that never asked for the PIN would also send nothing
        // and pass the count below without testing the switch.
        QVERIFY(QTest::qWaitFor([&] { return f.pin.asked == 1; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(page.settle());
        // Leaves time for a request sent late, so that the zero below does not merely mean that it
        // had not arrived yet.
        QTest::qWait(100);
        QCOMPARE(f.service().countOf("POST", ticketsPath), 0);
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Form);
        QVERIFY(page.state.amountText().isEmpty());
        // The key belonged to the quote of the former account and must go with it.
        QVERIFY(page.state.confirmationKey().isEmpty());
    }

    // Without a transaction PIN the page invites the user to set one and
    // sends nothing.
    void noPinSendsNothing()
    {
        Service service;
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        Page page(f);
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        // Changed after the review is reached, so that the confirmation itself meets the missing
        // PIN.
        f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        page.state.confirm();
        QVERIFY(page.settle());
        QVERIFY(page.state.pinMissing());
        // The PIN status is looked up before the dialog, which therefore never opens.
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(f.service().countOf("POST", ticketsPath), 0);
        // Nothing was sent, so the confirmation does not count as attempted and the quote stays
        // under review.
        QVERIFY(!page.state.confirmationAttempted());
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Review);
    }

    // A quote taken for one account is never confirmed once another is
    // active: the service would debit the account now bound.
    void quoteOfAnotherAccountIsNotConfirmed()
    {
        Service service;
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        // The data source is used directly, because a page empties itself on an account switch and
        // would never reach this check.
        ApiWithdrawalDataSource source(f.holders(), false);
        source.selectDestination(QStringLiteral("ag-1"), std::nullopt, std::nullopt, QStringLiteral("cabine"));
        // Taken while acc-1 is active; the source must remember that account along with the quote.
        runTask(source.quote(QStringLiteral("12.5000"), QStringLiteral("USD")));
        f.accounts.activate(QStringLiteral("acc-2"));
        try {
            runTask(source.confirm(quoteId, runTask(source.confirmationKey(quoteId)), QStringLiteral("9173")));
            // Reaching this line means that the confirmation was accepted, which has to fail the
            // test.
            QFAIL("confirmed");
        } catch (const WalletException &error) {
            // The exact text separates this refusal from other failures that also raise a
            // WalletException.
            QCOMPARE(error.message(), ApiWithdrawalDataSource::quoteAccountText);
        }
        // A quote this object never obtained is refused the same way.
        f.accounts.activate(QStringLiteral("acc-1"));
        // Back on acc-1, the account is no longer a reason to refuse. The key is that of the known
        // quote, so the unknown quote id is what remains wrong.
        QVERIFY_THROWS_EXCEPTION(WalletException,
                                 runTask(source.confirm(QString(64, QLatin1Char('b')), runTask(source.confirmationKey(quoteId)),
                                                        QStringLiteral("9173"))));
        // Covers both attempts: the refusals were raised before any request for a ticket.
        QCOMPARE(f.service().countOf("POST", ticketsPath), 0);
    }

    // Each row removes one field from an otherwise complete quote, so the refusal can be put down
    // to that field.
    void incompleteQuote_data()
    {
        QTest::addColumn<bool>("beneficiary");
        QTest::addColumn<QString>("removed");
        QTest::newRow("no quote id") << false << "quote_id";
        QTest::newRow("no fee") << false << "fee_amount";
        QTest::newRow("no total") << false << "total_debited";
        QTest::newRow("beneficiary without payout kind") << true << "payout_kind";
        QTest::newRow("beneficiary without name") << true << "beneficiary_name";
    }
    void incompleteQuote()
    {
        QFETCH(bool, beneficiary);
        QFETCH(QString, removed);
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject reply = quote(QDateTime::currentDateTimeUtc().addSecs(600));
        QJsonObject inner = reply.value(QStringLiteral("quote")).toObject();
        // A beneficiary quote needs these two fields as well. Both are added before one is
        // removed, so that just one is missing.
        if (beneficiary) {
            inner.insert(QStringLiteral("payout_kind"), QStringLiteral("beneficiary"));
            inner.insert(QStringLiteral("beneficiary_name"), QStringLiteral("Mbuyi Kalala"));
        }
        inner.remove(removed);
        reply.insert(QStringLiteral("quote"), inner);
        f.service().on("GET", optionsPath, FakeResponse::json(options()));
        f.service().on("POST", quotePath, FakeResponse::json(reply));
        Page page(f, beneficiary);
        QVERIFY(page.ready());
        if (beneficiary)
            page.state.setBeneficiaryName(QStringLiteral("mbuyi kalala"));
        // False could also come from a timeout; the error text checked next shows that the quote
        // was received and turned down.
        QVERIFY(!toReview(page));
        QCOMPARE(page.state.errorText(), WithdrawScreenState::incompleteQuoteText);
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Form);
        if (beneficiary) {
            // value(0) gives an empty request when none was recorded, so the comparisons fail
            // instead of reading past the list.
            const QJsonObject sent = f.service().requestsTo("POST", quotePath).value(0).json();
            // The name was typed in lower case: "mbuyi kalala" is sent as "Mbuyi Kalala".
            QCOMPARE(sent.value(QStringLiteral("beneficiary_name")).toString(), QStringLiteral("Mbuyi Kalala"));
            QCOMPARE(sent.value(QStringLiteral("payout_kind")).toString(), QStringLiteral("beneficiary"));
        }
    }

    // The review closes itself at the expiry moment of the controlled clock.
    void quoteExpiresOnTheClock()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        Page page(f);
        // The expiry is counted from the page's own clock, which is why this test does without
        // Service. The quote ends 90 seconds after page.now.
        serve(f, page.now.addSecs(90));
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        QVERIFY(page.state.submitEnabled());
        // The first timer the state took from the factory is the one that watches the expiry.
        ManualTimer *timer = page.timers.at(0);
        QVERIFY(timer && timer->isActive());
        // 90 seconds are 90000 ms; a difference below one second is accepted.
        QVERIFY(std::abs(timer->interval().count() - 90000) < 1000);
        QSignalSpy redraw(&page.state, &WithdrawScreenState::changed);
        // The clock has to move before the timer is fired, as neither moves the other. Fired at
        // the old time, the timer would find a quote that is still valid.
        page.now = page.now.addSecs(91);
        QVERIFY(timer->fire());
        QVERIFY(!redraw.isEmpty());
        QVERIFY(page.state.expired());
        QVERIFY(page.state.expiredNotice());
        QVERIFY(!page.state.submitEnabled());
        QCOMPARE(page.state.editLabel(), QStringLiteral("Préparer un nouveau devis"));
        page.state.confirm();
        QVERIFY(page.settle());
        // The confirmation of the expired quote stops before the PIN dialog.
        QCOMPARE(f.pin.asked, 0);

        // A quote without its expiry reads as expired at once.
        page.state.edit();
        QJsonObject reply = quote(page.now);
        QJsonObject inner = reply.value(QStringLiteral("quote")).toObject();
        inner.remove(QStringLiteral("expires_at"));
        reply.insert(QStringLiteral("quote"), inner);
        f.service().on("POST", quotePath, FakeResponse::json(reply));
        // The point and the amount survived edit(), so a new quote can be asked for without
        // filling the form again.
        page.state.prepare();
        QVERIFY(page.settle());
        // The missing expiry does not make the quote incomplete: it is still shown for review, but
        // cannot be confirmed.
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Review);
        QVERIFY(page.state.expired());
        QVERIFY(!page.state.submitEnabled());
    }

    // The recovery column is false in every row: once the service has answered with a refusal, the
    // outcome is known and there is nothing to resume.
    void settledRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<bool>("recovery");
        QTest::newRow("wrong PIN") << "invalid_pin" << 400 << true << false;
        QTest::newRow("wrong PIN, the service's code") << "transaction_pin_invalid" << 400 << true << false;
        // An expired quote is the one row where the confirmation does not count as attempted.
        QTest::newRow("quote expired") << "quote_expired" << 400 << false << false;
        QTest::newRow("balance") << "insufficient_balance" << 400 << true << false;
        // Whatever its code, a refusal the service settled leaves nothing
        // to recover (the sandbox's short balance).
        QTest::newRow("balance, as the service words it") << "insufficient_funds" << 422 << true << false;
        QTest::newRow("counter closed, a code the page does not know") << "agency_closed" << 400 << true << false;
    }
    void settledRefusals()
    {
        QFETCH(QString, code);
        QFETCH(int, status);
        QFETCH(bool, attempted);
        QFETCH(bool, recovery);
        Service service(600, 0, FakeResponse::json(status, {{"success", false}, {"error", "Refusé par le service."},
                                                            {"error_code", code}}));
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        Page page(f);
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        // Taken before the refusal, to prove below that the refused key is not used again.
        const QString key = page.state.confirmationKey();
        page.state.confirm();
        QVERIFY(page.settle());
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Review);
        QCOMPARE(page.state.confirmationAttempted(), attempted);
        QCOMPARE(page.state.recovery(), recovery);
        QCOMPARE(page.state.editLabel(), QStringLiteral("Modifier le montant"));
        // Told once, by the confirmation's outcome, in the service's words.
        QVERIFY(page.state.errorText().isEmpty());
        QVERIFY(page.state.outcome()->refused());
        QCOMPARE(page.state.outcome()->text(), QStringLiteral("Refusé par le service."));
        // The refused intent is settled: the corrected confirmation is sent
        // again, under a key of its own, and goes through.
        const QString next = page.state.confirmationKey();
        QVERIFY(!next.isEmpty() && next != key);
        // Opened again, the page has nothing to recover either.
        {
            // Built on the same fixture while the first page is still alive. It would pick up an
            // open confirmation if the refusal had left one.
            Page again(service.f);
            QVERIFY(again.ready());
            QVERIFY(!again.state.recovery());
            QCOMPARE(again.state.phase(), WithdrawScreenState::Phase::Form);
        }
        // The row with the expired quote ends here; the others confirm again on the same quote.
        if (!attempted)
            return;
        // The desk stops refusing, and the next request already sees it.
        service.desk.refusal.reset();
        page.state.confirm();
        QVERIFY(page.settle());
        // The desk records refused confirmations too: the first body is the refused one, the
        // second the one that went through.
        QCOMPARE(service.desk.bodies.size(), 2);
        QCOMPARE(service.desk.bodies.last().value(QStringLiteral("idempotency_key")).toString(), next);
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Ticket);
        QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Success);
    }

    // A refusal for a too low identity level, at the quote or at the
    // confirmation: the text stays and the page asks for the identity sheet
    // when the service sent its data.
    void identityLevelRefusal_data()
    {
        QTest::addColumn<bool>("atQuote");
        QTest::addColumn<bool>("withData");
        QTest::newRow("quote, with kyc_data") << true << true;
        QTest::newRow("quote, without kyc_data") << true << false;
        QTest::newRow("confirmation, with kyc_data") << false << true;
        QTest::newRow("confirmation, without kyc_data") << false << false;
    }
    void identityLevelRefusal()
    {
        QFETCH(bool, atQuote);
        QFETCH(bool, withData);
        QJsonObject refusal{{"success", false}, {"error", "Niveau KYC insuffisant."}, {"error_code", "kyc_insufficient"}};
        if (withData)
            refusal.insert("kyc_data", QJsonObject{{"required_level", 2}, {"kyc_level", 1}});
        // The refusal goes to the ticket desk when the confirmation is tested; otherwise the desk
        // accepts and the quote path refuses below.
        Service service(600, 0, atQuote ? std::nullopt : std::optional<FakeResponse>(FakeResponse::json(403, refusal)));
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        if (atQuote)
            f.service().on("POST", quotePath, FakeResponse::json(403, refusal));
        Page page(f);
        // Attached before the list is loaded, so no emission by this page during the test is
        // missed.
        QSignalSpy sheet(&page.state, &WithdrawScreenState::kycRefused);
        QVERIFY(page.ready());
        if (atQuote) {
            QVERIFY(!toReview(page));
        } else {
            QVERIFY(toReview(page));
            page.state.confirm();
            QVERIFY(page.settle());
            QVERIFY(!page.state.recovery());
        }
        // A refused quote is told by the page's error text, a refused confirmation by its outcome.
        const QString told = atQuote ? page.state.errorText() : page.state.outcome()->text();
        QCOMPARE(told, QStringLiteral("Niveau KYC insuffisant."));
        // The signal depends on the data and not on the error code, which is the same in all four
        // rows.
        QCOMPARE(sheet.count(), withData ? 1 : 0);
        if (withData)
            QCOMPARE(sheet.first().first().toMap().value("required_level").toInt(), 2);
    }

    // A bank counter's QR picks the bank channel, the bank and its branch.
    void scannedBankCounter()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", optionsPath, FakeResponse::json(options()));
        f.service().on("POST", "/v1/withdrawals/resolve-destination",
                       FakeResponse::json({{"success", true},
                                           {"destination", QJsonObject{{"channel", "bank"}, {"ready", true},
                                                                       {"bank_id", "bk-9"}, {"bank_name", "Banque Lac"},
                                                                       {"branch_id", "br-9"}}}}));
        Page page(f);
        QVERIFY(page.ready());
        page.state.startScan();
        QVERIFY(page.state.scanning());
        // The button already speaks of the check while the scanner is open, before any code is
        // read.
        QCOMPARE(page.state.submitLabel(), QStringLiteral("Vérification du QR…"));
        page.state.acceptScan(*ZorvaneQrPayload::parse(u"ZORVANE:BANK_BRANCH:br-9"));
        QVERIFY(page.settle());
        QCOMPARE(page.state.channel(), QStringLiteral("bank"));
        QCOMPARE(page.state.pointId(), QStringLiteral("bk-9"));
        QCOMPARE(page.state.branchId(), QStringLiteral("br-9"));
        QVERIFY(page.state.qrConfirmed());
        QCOMPARE(page.state.branches().size(), 1);
        // The answer gives no name for the branch, so nothing follows the separator.
        QCOMPARE(page.state.branches().first().toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Guichet confirmé · "));
        const QJsonObject sent = f.service().requestsTo("POST", "/v1/withdrawals/resolve-destination").value(0).json();
        QCOMPARE(sent.value(QStringLiteral("qr_data")).toString(), QStringLiteral("ZORVANE:BANK_BRANCH:br-9"));
        // The channel follows the kind of QR scanned; the page had not been set to the bank by
        // hand.
        QCOMPARE(sent.value(QStringLiteral("channel")).toString(), QStringLiteral("bank"));
        // The quote names the bank and its counter, never a cash point.
        f.service().on("POST", quotePath, FakeResponse::json(quote(QDateTime::currentDateTimeUtc().addSecs(600))));
        // No point is chosen here: the bank and the branch still come from the scan.
        page.state.setAmountText(QStringLiteral("20"));
        page.state.prepare();
        QVERIFY(page.settle());
        QCOMPARE(f.service().requestsTo("POST", quotePath).value(0).body,
                 QByteArray(R"({"amount":"20.0000","currency":"USD","source_account_id":"acc-1","channel":"bank",)"
                            R"("bank_id":"bk-9","branch_id":"br-9"})"));
        page.state.edit();

        // Another branch by hand is a hand choice again.
        page.state.chooseBranch(QStringLiteral("br-9"));
        QVERIFY(!page.state.qrConfirmed());

        // A QR of another kind is refused before any request.
        page.state.startScan();
        // The payload is well formed, so it does parse; the page refuses it for its kind.
        page.state.acceptScan(*ZorvaneQrPayload::parse(u"+243810000000"));
        QVERIFY(page.settle());
        QCOMPARE(page.state.errorText(), QStringLiteral("Scannez le QR affiché par la cabine ou le guichet."));
        // Still the single request made for the first scan.
        QCOMPARE(f.service().countOf("POST", "/v1/withdrawals/resolve-destination"), 1);
    }

    // Another currency after a scan reloads the list and resolves the same
    // QR again; a point that does not serve it leaves nothing chosen.
    void currencyChangeResolvesTheScanAgain()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        QJsonObject none = options();
        QJsonArray closed{QJsonObject{{"agency_id", "ag-3"}, {"agency_name", "Cabine Ngaliema"}, {"ready", false},
                                      {"reason", "Caisse CDF vide"}}};
        // Replaces the cash points of the usual options by a single one that is not ready and
        // gives its reason.
        none.insert(QStringLiteral("cabines"), closed);
        // The answer depends on the currency asked for: CDF gets the closed point, anything else
        // the usual list.
        f.service().on("GET", optionsPath, [none](const RecordedRequest &request) {
            return FakeResponse::json(request.query().queryItemValue(QStringLiteral("currency")) == u"CDF" ? none
                                                                                                            : options());
        });
        // The same cash point, ag-1, is ready in the other currency but not in CDF.
        f.service().on("POST", "/v1/withdrawals/resolve-destination", [](const RecordedRequest &request) {
            if (request.json().value(QStringLiteral("currency")).toString() == u"CDF")
                return FakeResponse::json({{"success", true},
                                           {"destination", QJsonObject{{"channel", "cabine"}, {"ready", false},
                                                                       {"agency_id", "ag-1"}}}});
            return FakeResponse::json({{"success", true},
                                       {"destination", QJsonObject{{"channel", "cabine"}, {"ready", true},
                                                                   {"agency_id", "ag-1"}}}});
        });
        Page page(f);
        QVERIFY(page.ready());
        page.state.startScan();
        page.state.acceptScan(*ZorvaneQrPayload::parse(u"ZORVANE:CABINE:ag-1"));
        QVERIFY(page.settle());
        QVERIFY(page.state.qrConfirmed());
        page.state.chooseCurrency(QStringLiteral("CDF"));
        QVERIFY(page.settle());
        // One request for the scan and one for the change of currency, without a second scan by
        // the user.
        QCOMPARE(f.service().countOf("POST", "/v1/withdrawals/resolve-destination"), 2);
        QCOMPARE(page.state.errorText(), ApiWithdrawalDataSource::pointRefusedText);
        QVERIFY(page.state.pointId().isEmpty());
        QVERIFY(!page.state.qrConfirmed());
        QCOMPARE(page.state.amountLabel(), QStringLiteral("Montant à recevoir (CDF)"));
        // No point is ready: the first one's reason, and none can be chosen.
        QTRY_COMPARE(page.state.hintText(), QStringLiteral("Caisse CDF vide"));
        page.state.choosePoint(QStringLiteral("ag-3"));
        QVERIFY(page.state.pointId().isEmpty());
        // 1000 is a valid amount in francs, so the missing point is the one thing left to refuse.
        page.state.setAmountText(QStringLiteral("1000"));
        page.state.prepare();
        // The message goes to the point's own field, and the general error text stays empty.
        QCOMPARE(page.state.pointError(), WithdrawScreenState::choosePointText);
        QVERIFY(page.state.errorText().isEmpty());
        QCOMPARE(f.service().countOf("POST", quotePath), 0);
    }

    // Opened from the QR hub with a scanned cash point while the list is
    // slow: the scanned point alone is shown, chosen and confirmed.
    void initialPointWithASlowList()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // The delay makes the resolved point arrive while the list is still on its way.
        f.service().on("GET", optionsPath, FakeResponse::json(options()).withDelay(500));
        f.service().on("POST", "/v1/withdrawals/resolve-destination",
                       FakeResponse::json({{"success", true},
                                           {"destination", QJsonObject{{"channel", "cabine"}, {"ready", true},
                                                                       {"agency_id", "ag-7"},
                                                                       {"agency_name", "Cabine Matete"}}}}));
        Page page(f);
        page.state.setInitialPayload(QVariant::fromValue(*ZorvaneQrPayload::parse(u"ZORVANE:CABINE:ag-7")));
        // ready() would not do here, because this test is about the time before the list arrives.
        QVERIFY(QTest::qWaitFor([&] { return page.state.qrConfirmed(); }, zorvane::testing::waitBudget(5000)));
        // 700 ms is longer than the 500 ms delay, so the list has had time to answer. The single
        // point below shows that its points did not replace the scanned one.
        QTest::qWait(700);
        QCOMPARE(page.state.points().size(), 1);
        QCOMPARE(page.state.pointId(), QStringLiteral("ag-7"));
        QVERIFY(!page.state.listLoading());
        QVERIFY(!page.state.busy());

        // A beneficiary page never resolves the payload it was opened with.
        Page other(f, true);
        other.state.setInitialPayload(QVariant::fromValue(*ZorvaneQrPayload::parse(u"ZORVANE:CABINE:ag-7")));
        QVERIFY(other.ready());
        // The one request is that of the first page, so the beneficiary page added none.
        QCOMPARE(f.service().countOf("POST", "/v1/withdrawals/resolve-destination"), 1);
    }

    // Another user signs in while the review is shown: the page empties,
    // takes the wallet's display currency and loads the list again.
    void anotherUserEmptiesThePage()
    {
        Service service;
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        Page page(f);
        QVERIFY(page.ready());
        QVERIFY(toReview(page));
        // Counted before the switch, so that the last check sees a new load and not the first one.
        const int lists = f.service().countOf("GET", optionsPath);
        // The second user signs in directly, without a sign-out in between; the page has to notice
        // the change of user by itself.
        QVERIFY(f.session.signInAs(QStringLiteral("user-2")));
        QTRY_COMPARE(page.state.phase(), WithdrawScreenState::Phase::Form);
        QVERIFY(page.state.amountText().isEmpty());
        QVERIFY(page.state.pointId().isEmpty());
        QCOMPARE(page.state.currency(), QStringLiteral("USD"));
        QTRY_VERIFY(f.service().countOf("GET", optionsPath) > lists);
    }

    // A beneficiary confirmation answered with a ticket of another payout
    // kind is not taken for the relative's ticket.
    void beneficiaryTicketMustSayBeneficiary()
    {
        Service service;
        PaymentsFixture &f = service.f;
        QVERIFY(f.started);
        QJsonObject reply = quote(QDateTime::currentDateTimeUtc().addSecs(600));
        // The quote itself is a complete beneficiary quote, so the page reaches the review and the
        // mismatch can only come with the ticket.
        QJsonObject inner = reply.value(QStringLiteral("quote")).toObject();
        inner.insert(QStringLiteral("payout_kind"), QStringLiteral("beneficiary"));
        inner.insert(QStringLiteral("beneficiary_name"), QStringLiteral("Mbuyi Kalala"));
        reply.insert(QStringLiteral("quote"), inner);
        f.service().on("POST", quotePath, FakeResponse::json(reply));
        Page page(f, true);
        QVERIFY(page.ready());
        page.state.setBeneficiaryName(QStringLiteral("Mbuyi Kalala"));
        QVERIFY(toReview(page));
        QCOMPARE(page.state.submitLabel(), QStringLiteral("Confirmer l’envoi avec mon PIN"));
        QVERIFY(page.state.reviewLines().contains(QStringLiteral("Bénéficiaire : Mbuyi Kalala")));
        page.state.confirm();
        QVERIFY(page.settle());
        // The request did name the beneficiary kind, so what is wrong lies in the answer.
        QCOMPARE(service.desk.bodies.value(0).value(QStringLiteral("payout_kind")).toString(),
                 QStringLiteral("beneficiary"));
        // Not confirmed: to verify, never a refusal.
        QCOMPARE(page.state.outcome()->text(), WithdrawScreenState::missingTicketText);
        // The service may well have made a ticket, so the tone is a warning: calling it a refusal
        // would invite a second withdrawal.
        QCOMPARE(page.state.outcome()->tone(), OperationFeedbackTone::Warning);
        QCOMPARE(page.state.phase(), WithdrawScreenState::Phase::Review);
    }
};

// The test class is declared in this source file, so the moc output is included after it; without
// that include its meta-object code would be missing at link time.
QTEST_MAIN(TestWithdrawScreenState)
#include "tst_withdraw_screen_state.moc"
