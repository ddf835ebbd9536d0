// The cash point desk's screen states over the fake wallet service: the
// dashboard's derived values and its funding (exact amounts, no PIN
// without one, nothing sent for bad input, a lost answer reloaded instead
// of sent again), the counter deposit (one key per unchanged draft, the
// confirmation showing what is sent, stale scopes dropped, the requests
// checked against the cash point, forwarding and approval), the till
// register and the revenue report.

#include "foundation/shell/exact_money.h"
#include "cabine_fixture.h"

#include "professional/cashpointdesk/cabine_cash_closure_screen_state.h"
#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"
#include "professional/cashpointdesk/cabine_revenue_screen_state.h"
#include "professional/cashpointdesk/cabine_rules.h"
#include "foundation/wallet/wallet_desk.h"

#include <QSignalSpy>
#include <QTest>

using namespace CabineFixture;

namespace {

// Kinshasa is one hour ahead of UTC, so this instant is already 00:30 on 8 March there. The till
// test depends on that change of day; an earlier hour would make both dates equal and prove
// nothing.
QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 7), QTime(23, 30), Qt::UTC);
}

// Without the identity the payload holds just what the QR text says, which the deposit form
// refuses as an unconfirmed holder. With it, the form has a name and an account number to show in
// its review.
ZorvaneQrPayload customerQr(bool withIdentity = true)
{
    const QString raw = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");
    // The result is dereferenced at once, so the literal must stay a text that parse() accepts.
    ZorvaneQrPayload payload = *ZorvaneQrPayload::parse(raw);
    if (!withIdentity)
        return payload;
    // The account number repeats the one inside the raw text; change the two together, since the
    // reviews are compared with this number.
    const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromJson(
        QJsonValue(QJsonObject{{"display_name", "Bintou Kalala"}, {"zorvane_account_number", "243000000000025"}}));
    return payload.withIdentity(*identity);
}

// Answers a deposit as completed, with the same operation id at the top and in the receipt.
// Callers pass the amount and currency of their own draft, because the success line is then
// checked against them.
QJsonObject credited(const char *amount = "1500.5000", const char *currency = "CDF")
{
    const QJsonObject receipt{{"operation_id", operation}, {"status", "completed"}, {"amount", amount},
                              {"currency", currency}, {"completed_at", "2026-03-07T10:00:00Z"}};
    return {{"success", true}, {"operation_id", operation}, {"receipt", receipt}};
}

QList<RecordedRequest> posts(FakeWalletService &service, const QByteArray &path)
{
    // Paths are matched whole: the quote's path begins with the deposit's, yet
    // quotedDepositReview() counts one quote and no deposit.
    return service.requestsTo("POST", path);
}

// Loads the list and the dashboard of the selected cash point.
void loadDesk(PaymentsFixture &f)
{
    // Runs to its end before returning, so a state built afterwards finds the cash point and its
    // balances held, and state.scope() can be dereferenced.
    runTask(f.wallet->desk()->loadCabineDashboard(true));
}

} // namespace

// Each test builds its own PaymentsFixture and fake service, so no balance, key or PIN count
// passes from one test to the next. The fixture is declared before the screen state, hence
// destroyed after it: the state works on holders that the fixture owns. Slots ending in _data give
// the rows that the slot of the same name reads with QFETCH, once per row.
class TestCabineDesk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and turns QStandardPaths to its test locations, so that no run
    // reads or writes the real user's settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The state is built before the load and never started here. What it shows is derived from the
    // records the desk holds once loadDesk() has run, not from a read of its own.
    void dashboardReadsTheHeldRecords()
    {
        PaymentsFixture f;
        // QVERIFY leaves the test function when it fails, so a fixture that did not start ends the
        // test here instead of in a later wait.
        QVERIFY(f.started);
        serve(f.service());
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        // The enum value is cast because QCOMPARE needs both sides to have the same type.
        QCOMPARE(state.content(), int(CabineDashboardScreenState::Tabs));
        QCOMPARE(state.displayName(), QStringLiteral("Cabine Matonge"));
        QCOMPARE(state.subtitle(), QStringLiteral("Cabine nationale - Active")); // no internal id
        // The balances row of the currency wins over current_balance.
        QCOMPARE(state.balanceText(), QStringLiteral("80,00 USD"));
        // The summary's amounts carry no currency of their own; they are told in USD, the cash
        // point's balance currency.
        QCOMPARE(state.pendingText(), QStringLiteral("5,00 USD"));
        const QVariantList stats = state.stats();
        QCOMPARE(stats.at(0).toMap().value("value").toString(), QStringLiteral("2"));
        QCOMPARE(stats.at(1).toMap().value("value").toString(), QStringLiteral("12"));
        // A numeric text goes through the same formatting as a number: "2345678" gains its groups
        // of three, two decimals and the currency.
        QCOMPARE(stats.at(2).toMap().value("value").toString(), QStringLiteral("2 345 678,00 USD"));
        const QVariantList performance = state.performance();
        // The cash point's fees come first and Zorvane's second; 999.5 is filled up to "999,50".
        QCOMPARE(performance.at(0).toMap().value("value").toString(), QStringLiteral("1 500,00 USD"));
        QCOMPARE(performance.at(1).toMap().value("value").toString(), QStringLiteral("999,50 USD"));
        QCOMPARE(state.cabineChoices().size(), 2);
        // The dashboard answer has no QR payload, so this value can only come from the row of the
        // list: the state draws on both records.
        QCOMPARE(state.cabineQr(), QStringLiteral("ZORVANE:CABINE:") + matonge);
        QCOMPARE(state.quickActions().size(), 11);

        // The sign follows the operation kind from the cash point's account: a deposit at the
        // counter takes 25 out of it, a withdrawal brings 10 in. The first row has its amount as a
        // number and the second as a text without a currency, and both are shown alike.
        const QVariantList operations = state.operations();
        QCOMPARE(operations.size(), 2);
        QCOMPARE(operations.at(0).toMap().value("title").toString(), QStringLiteral("Bintou Kalala"));
        QCOMPARE(operations.at(0).toMap().value("amount").toString(), QStringLiteral("-25,00"));
        // This row has no recipient name, just the sender's first name; the space after it belongs
        // to the expected text.
        QCOMPARE(operations.at(1).toMap().value("title").toString(), QStringLiteral("Amani "));
        QCOMPARE(operations.at(1).toMap().value("amount").toString(), QStringLiteral("+10,00"));
        QCOMPARE(operations.at(1).toMap().value("statusTone").toString(), QStringLiteral("warning"));

        // The first place gives `is_active` as the number 1, which must read as true. The second
        // has neither name nor city, so it is named after its id, "Point L2", and its city becomes
        // a dash.
        const QVariantList places = state.locations();
        QCOMPARE(places.at(0).toMap().value("active").toBool(), true);
        QCOMPARE(places.at(0).toMap().value("city").toString(), QStringLiteral("Kinshasa"));
        QCOMPARE(places.at(1).toMap().value("name").toString(), QStringLiteral("Point L2"));
        QCOMPARE(places.at(1).toMap().value("address").toString(), QStringLiteral("Av. Kasa-Vubu"));
        QCOMPARE(places.at(1).toMap().value("city").toString(), QStringLiteral("-"));
    }

    // The holder is reset (another account bound) while the first read is
    // in flight: the answer is dropped, and the open page reads again
    // rather than staying empty.
    void resetDuringTheFirstReadLoadsAgain()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // A queued answer is served once, before the one registered by serve(). The first read
        // therefore gets this slow answer, and the read after the reset gets the ordinary list at
        // once.
        f.service().enqueue("GET", "/v1/cabine/my-cabines",
                            FakeResponse::json({{"success", true}, {"cabines", QJsonArray{matongeRow()}}}).withDelay(400));
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        // start() returns while the read is still running, which leaves the test free to reset the
        // holder in the middle of it.
        state.start();
        // Waits until the service has the request. A reset before that would not meet a read in
        // flight, and the test would pass without testing the dropped answer.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/cabine/my-cabines"), 1);
        f.wallet->reset();
        // Ten seconds instead of the macro's usual five, as the page has to go through the dropped
        // read and a second one before it has its tabs.
        QTRY_COMPARE_WITH_TIMEOUT(state.content(), int(CabineDashboardScreenState::Tabs), 10000);
        QTRY_VERIFY(!state.loading());
        QCOMPARE(state.displayName(), QStringLiteral("Cabine Matonge"));
        // At least two reads: the dropped one and the one that filled the page. Further reads are
        // allowed, so the exact number is not fixed.
        QVERIFY(f.service().countOf("GET", "/v1/cabine/my-cabines") >= 2);
        // The dropped read still waits for its deadline inside the holder
        // (1.5 s here): let it end before the holder goes.
        QTest::qWait(1800);
    }

    void cashPointThatMayNotServeYet()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        // loadDesk() has already read Matonge's dashboard. Without clearing, that request would be
        // counted below and the check for zero dashboards would fail.
        f.service().clearRequests();
        // Selecting the second cash point changes the scope of the same state object; no new state
        // is built, so it must follow the desk's selection.
        runTask(f.wallet->desk()->selectCabine(other));
        QCOMPARE(state.content(), int(CabineDashboardScreenState::NotActive));
        QCOMPARE(state.notActiveHeading(), QStringLiteral("Compte en attente de dépôt"));
        QCOMPARE(state.statusLabel(), QStringLiteral("Dépôt attendu"));
        // Six missing requirements: the first four only.
        QCOMPARE(state.requirements(), (QStringList{"Capital", "Contrat", "Photo", "Adresse"}));
        // The details page is opened for the selected cash point, by its id.
        // userWithoutCashPoint() shows the same route without the id.
        QCOMPARE(state.detailsRoute(), QStringLiteral("/cabine/create?view=details&id=") + other);
        // A cash point that is not active asks no dashboard.
        QCOMPARE(f.service().countOf("GET", "/v1/cabine/dashboard"), 0);
    }

    void userWithoutCashPoint()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        // serve() is not called: the list answers with success and no rows, which is an empty
        // account and not a failed read.
        f.service().on("GET", "/v1/cabine/my-cabines", FakeResponse::json({{"success", true}, {"cabines", QJsonArray{}}}));
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        QCOMPARE(state.displayName(), QStringLiteral("Cabine"));
        // With no row there is no status to read, and the page falls back on the label of a cash
        // point waiting for its deposit.
        QCOMPARE(state.subtitle(), QStringLiteral("Cabine nationale - Dépôt attendu"));
        QCOMPARE(state.content(), int(CabineDashboardScreenState::NotActive));
        // No cash point means no id to name, so the `id` parameter is left out altogether and not
        // sent empty.
        QCOMPARE(state.detailsRoute(), QStringLiteral("/cabine/create?view=details"));
        QVERIFY(state.cabineChoices().isEmpty());
        QVERIFY(state.cabineQr().isEmpty());
    }

    void failedFirstReadShowsTheFailureAndRetries()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // Replaces the dashboard route of serve() alone. The list still loads, so the failure
        // shown is that of the dashboard read.
        f.service().on("GET", "/v1/cabine/dashboard",
                       FakeResponse::json(503, {{"error", "Service momentanément indisponible."}}));
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        runTask(state.loadTask(false));
        QCOMPARE(state.content(), int(CabineDashboardScreenState::Failure));
        // The service's own words are shown, not a general message.
        QCOMPARE(state.errorText(), QStringLiteral("Service momentanément indisponible."));
        // The route is repaired before the second load, so the same state object must leave its
        // failure and show the tabs.
        f.service().on("GET", "/v1/cabine/dashboard", FakeResponse::json(dashboard()));
        runTask(state.loadTask(true));
        QCOMPARE(state.content(), int(CabineDashboardScreenState::Tabs));
    }

    void fundingSendsTheExactAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currency");
        // The expected bytes are searched in the raw body, because parsing it to a double would
        // hide how the number was written. The comma at the end closes the number: 12.5 followed
        // by a comma cannot match 12.50 or 12.5001.
        QTest::addColumn<QByteArray>("amount");
        // The comma typed by the user becomes the decimal point of JSON.
        QTest::newRow("decimal comma") << "12,5" << "USD" << QByteArray("\"amount\":12.5,");
        // The grouping space is removed before sending; read as a separator of anything else, "10
        // 000" would fund 10 francs.
        QTest::newRow("grouped francs") << "10 000" << "CDF" << QByteArray("\"amount\":10000,");
        // Funding takes up to four decimals, even in dollars, where the deposit form stops at two.
        QTest::newRow("four decimals") << "0.0105" << "USD" << QByteArray("\"amount\":0.0105,");
    }
    void fundingSendsTheExactAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currency);
        QFETCH(QByteArray, amount);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/cabine/fund-from-wallet", FakeResponse::json({{"success", true}}));
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        // The spy is connected before the task starts, since a signal sent earlier would not be
        // counted.
        QSignalSpy funded(&state, &CabineDashboardScreenState::funded);
        state.openFunding();
        // The number is shown with its first three digits apart: 243000000000055 reads "243
        // 000000000055". It comes from the list's row, the dashboard answer having none.
        QCOMPARE(state.fundingAccount(), QStringLiteral("243 000000000055"));
        QCOMPARE(state.fundingReference(), QStringLiteral("ZORVANE:CABINE:") + matonge);
        state.setFundingAmount(typed);
        state.setFundingCurrency(currency);
        // The task asks for the PIN through the fixture's pinAsk(), which answers at once and
        // records the title it was given, so no dialog has to be driven here.
        runTask(state.fundingTask());
        QCOMPARE(f.pin.title, QStringLiteral("PIN alimentation"));
        const QList<RecordedRequest> sent = posts(f.service(), "/v1/cabine/fund-from-wallet");
        // One press, one request: funding has no key that would let the service recognise a
        // repeat.
        QCOMPARE(sent.size(), 1);
        QVERIFY2(sent.first().body.contains(amount), sent.first().body.constData());
        QCOMPARE(sent.first().json().value("currency").toString(), currency);
        QCOMPARE(sent.first().json().value("agency_id").toString(), matonge);
        // The PIN answered by the fixture must reach the body as typed, as a text.
        QCOMPARE(sent.first().json().value("pin").toString(), QStringLiteral("9173"));
        QCOMPARE(funded.size(), 1);
        QCOMPARE(state.fundingOutcome()->tone(), OperationFeedbackTone::Success);
        // The panel closes on success. After bad input or a lost answer it stays open, as the next
        // tests check.
        QVERIFY(!state.fundingOpen());
    }

    void fundingBadInputIsNotSent_data()
    {
        QTest::addColumn<QString>("typed");
        // The table goes past plain nonsense: "1e3" and "NaN" are texts a general number parser
        // may accept, "12.12345" has one decimal more than the four allowed, and the last long one
        // has fifteen digits. The empty text is given a name of its own so that its row can be
        // told apart in the output.
        for (const char *text : {"0", "-3", "abc", "1e3", "NaN", "12.12345", "123456789012345", ""})
            QTest::newRow(text[0] ? text : "empty") << QString::fromLatin1(text);
    }
    void fundingBadInputIsNotSent()
    {
        QFETCH(QString, typed);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        state.openFunding();
        state.setFundingAmount(typed);
        runTask(state.fundingTask());
        // A single message covers each bad form here, zero and negative included, unlike the
        // deposit form, which tells them apart.
        QCOMPARE(state.fundingError(), QStringLiteral("Montant invalide."));
        // The amount is checked before the PIN is asked; a member must not type his PIN for a
        // funding that cannot be sent.
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(posts(f.service(), "/v1/cabine/fund-from-wallet").size(), 0);
        // The panel stays open, so the amount can be corrected where it was typed.
        QVERIFY(state.fundingOpen());
    }

    // Funding carries no key: an answer lost after sending is never sent
    // again; the next press reloads the balances and says so.
    void lostFundingAnswerReloadsInsteadOfSending()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The service receives the request and gives no answer, so the client cannot know whether
        // the money moved.
        f.service().on("POST", "/v1/cabine/fund-from-wallet", FakeResponse::dropped());
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        state.openFunding();
        state.setFundingAmount(QStringLiteral("40"));
        runTask(state.fundingTask());
        QCOMPARE(posts(f.service(), "/v1/cabine/fund-from-wallet").size(), 1);
        // The panel is kept open with its message, since the outcome is still unknown.
        QVERIFY(state.fundingOpen());
        QVERIFY(!state.fundingError().isEmpty());
        // The general failure text would tell the user that nothing happened, which nobody knows
        // after a lost answer. Another wording is therefore required, whatever it is.
        QVERIFY(state.fundingError() != QStringLiteral("Alimentation impossible."));
        // Earlier loads have already read the dashboard, so the count is taken here and the next
        // press must raise it.
        const int dashboards = f.service().countOf("GET", "/v1/cabine/dashboard");
        // The same button is pressed again with the same draft. This press must read the balances
        // and must not post, which the count of one just below proves.
        runTask(state.fundingTask());
        QCOMPARE(posts(f.service(), "/v1/cabine/fund-from-wallet").size(), 1);
        QVERIFY(f.service().countOf("GET", "/v1/cabine/dashboard") > dashboards);
        QVERIFY2(state.fundingError().contains(QStringLiteral("rechargées")), qPrintable(state.fundingError()));
    }

    void fundingDropsAnAnswerForAnotherAccount()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        CabineDashboardScreenState state(f.holders(), f.pinAsk(), fixedNow);
        loadDesk(f);
        state.openFunding();
        state.setFundingAmount(QStringLiteral("40"));
        // Runs while the PIN is being asked, so the account changes after the press and before the
        // PIN comes back. The scope must be checked again at that point: the PIN and the amount
        // belonged to the former account.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        runTask(state.fundingTask());
        QCOMPARE(posts(f.service(), "/v1/cabine/fund-from-wallet").size(), 0);
    }

    // ---- the counter deposit ----

    void directDepositKeepsOneKeyPerUnchangedDraft()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The first two posts lose their answers and the third gets the receipt. The queue is used
        // up before the route registered with on() answers, whatever the order of these calls.
        f.service().enqueue("POST", "/v1/cabine/cash-deposit", FakeResponse::dropped());
        f.service().enqueue("POST", "/v1/cabine/cash-deposit", FakeResponse::dropped());
        f.service().on("POST", "/v1/cabine/cash-deposit", FakeResponse::json(credited("1500.5000", "USD")));
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        state.chooseCurrency(QStringLiteral("USD"));
        state.takeCustomer(customerQr());
        state.setAmountText(QStringLiteral("1500,5"));

        // Presses the button and accepts the review. The task starts at once and stops at its
        // dialog, so it must be held in a variable while the event loop opens the review. If no
        // review opens within the wait, no answer is given, and the task goes back to the caller
        // to be run to its end.
        auto send = [&state]() -> QCoro::Task<void> {
            QCoro::Task<void> running = state.submitTask();
            if (QTest::qWaitFor([&state] { return state.confirmOpen(); }, zorvane::testing::waitBudget(5000)))
                state.answerDialog(true);
            return running;
        };
        // The PIN comes after the review, never before it.
        bool pinAfterReview = false;
        // Evaluated while the PIN is asked. A closed dialog alone would also be true before any
        // review; the amount it showed being filled in proves that the review has already taken
        // place.
        f.pin.whileOpen = [&] { pinAfterReview = !state.confirmOpen() && !state.confirmAmount().isEmpty(); };
        runTask(send());
        // The confirmation shows exactly what is sent.
        QCOMPARE(state.confirmAmount(), QStringLiteral("1 500,50 USD"));
        QCOMPARE(f.pin.title, QStringLiteral("PIN Dépôt Cash"));
        QVERIFY(pinAfterReview);
        // A lost answer must free the form, otherwise the retry below could not start.
        QVERIFY(!state.busy());
        // Nothing in the draft has changed since the first press, so this request must carry the
        // same key: if the first one was credited, the service can recognise the second as the
        // same deposit.
        runTask(send());
        // A note is part of the draft. Changing it makes a new deposit, with a new key.
        state.setNote(QStringLiteral("Versement du soir"));
        runTask(send());
        // The success is told on the page, once, with its receipt; the form
        // starts empty for the next customer.
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(state.outcome()->hasReceipt());
        QVERIFY(state.successText().contains(QStringLiteral("1 500,50 USD")));
        QCOMPARE(state.actionError(), QString());
        QVERIFY(state.amountText().isEmpty());
        QVERIFY(!state.hasCustomer());
        // The outcome is told on the page, so a notice as well would tell it twice.
        QVERIFY(notices.isEmpty());

        const QList<RecordedRequest> sent = posts(f.service(), "/v1/cabine/cash-deposit");
        // Both lost posts count, as the service did receive them: two under the first key and one
        // under the second.
        QCOMPARE(sent.size(), 3);
        const QJsonObject first = sent.at(0).json();
        // "1500,5" must leave as the JSON number 1500.5; the comma closing it rules out further
        // digits.
        QVERIFY2(sent.at(0).body.contains("\"amount\":1500.5,"), sent.at(0).body.constData());
        QCOMPARE(first.value("currency").toString(), QStringLiteral("USD"));
        QCOMPARE(first.value("agency_id").toString(), matonge);
        // The customer is named twice: by the user id taken out of the QR and by the raw QR text
        // itself.
        QCOMPARE(first.value("customer_user_id").toString(), customerQr().value());
        QCOMPARE(first.value("target_identifier").toString(), customerQr().raw());
        QCOMPARE(first.value("pin").toString(), QStringLiteral("9173"));
        // The client keeps the deposit's key (sent in the header, the page
        // giving none of its own): the same draft goes again under it, a
        // changed one under another.
        QVERIFY(!first.contains("idempotency_key"));
        const QByteArray firstKey = sent.at(0).header("idempotency-key");
        QCOMPARE(firstKey.size(), 48);
        QCOMPARE(sent.at(1).header("idempotency-key"), firstKey);
        // Kept under the old key, the changed draft could be taken for a repeat of the first one.
        QVERIFY(sent.at(2).header("idempotency-key") != firstKey);
        QCOMPARE(sent.at(2).json().value("notes").toString(), QStringLiteral("Versement du soir"));
        // Without a note the field is absent, not sent as an empty text.
        QVERIFY(!first.contains("notes"));
    }

    // The service's quote comes before the review: the review shows its
    // fee, its total and who pays; a refused or inconsistent quote stops
    // there, with no review, no PIN and no deposit, said at the amount's
    // field and nowhere else. The cash handed over stays at the counter:
    // the review names the cash point's account as the one debited and the
    // customer's account credited, each by its number.
    void quotedDepositReview_data()
    {
        // The fixture's quote with this fee, or the answer given.
        QTest::addColumn<QString>("fee");
        // Used when `fee` is empty; the rows with a fee leave a default FakeResponse here, which
        // is never served.
        QTest::addColumn<FakeResponse>("quote");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("refusal");
        // The expected rows are one flat list, label then value, in the order shown on screen.
        // With no fee, the payer's line says so instead of naming the customer.
        QTest::newRow("no fee") << "0.0000" << FakeResponse()
                                << QStringList{"Frais", "0,00 USD", "Total débité", "25,00 USD", "Frais payés par",
                                               "Aucun frais sur ce dépôt", "Compte crédité", "Bintou Kalala · 243 000000000025",
                                               "Compte débité", "Compte de la cabine · Cabine Matonge · 243 000000000058",
                                               "Client", "Bintou Kalala"}
                                << QString();
        // 25.0000 asked and 0.5000 of fee make 25,50 in total, which the customer pays on top of
        // his deposit. The two account lines do not change with the fee.
        QTest::newRow("a fee on top") << "0.5000" << FakeResponse()
                                      << QStringList{"Frais", "0,50 USD", "Total débité", "25,50 USD",
                                                     "Frais payés par", "Le client, en plus du montant",
                                                     "Compte crédité", "Bintou Kalala · 243 000000000025", "Compte débité",
                                                     "Compte de la cabine · Cabine Matonge · 243 000000000058", "Client",
                                                     "Bintou Kalala"}
                                      << QString();
        // A refusal of the service itself: its own text must appear under the amount.
        QTest::newRow("short cash point")
            << QString() << FakeResponse::json(409, {{"success", false},
                                        {"error", "Solde de la cabine insuffisant pour ce dépôt."},
                                        {"error_code", "insufficient_cabine_balance"}})
            << QStringList() << QStringLiteral("Solde de la cabine insuffisant pour ce dépôt.");
        // Valid on its own, since 20 and no fee make 20, but the draft says 25. The quote has to
        // be compared with what was typed, not just added up.
        QTest::newRow("another amount")
            << QString() << FakeResponse::json({{"success", true}, {"amount", "20.0000"}, {"fee_amount", "0.0000"},
                                   {"total_amount", "20.0000"}, {"currency", "USD"}})
            << QStringList() << QStringLiteral("Le devis reçu ne correspond pas au montant saisi. Réessayez.");
        // The amount fits the draft, but 25.0000 and 0.5000 make 25.5000, not the 25.0000
        // announced.
        QTest::newRow("a total that does not add up")
            << QString() << FakeResponse::json({{"success", true}, {"amount", "25.0000"}, {"fee_amount", "0.5000"},
                                   {"total_amount", "25.0000"}, {"currency", "USD"}})
            << QStringList() << QStringLiteral("Le devis reçu ne correspond pas au montant saisi. Réessayez.");
    }
    void quotedDepositReview()
    {
        QFETCH(QString, fee);
        QFETCH(FakeResponse, quote);
        QFETCH(QStringList, rows);
        QFETCH(QString, refusal);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // An empty fee marks the rows that bring their own answer; the others use the fixture's
        // handler, which works out the total from the request.
        if (fee.isEmpty())
            f.service().on("POST", "/v1/cabine/cash-deposit/quote", quote);
        else
            f.service().on("POST", "/v1/cabine/cash-deposit/quote", depositQuote(fee));
        // The cash point's account, by its number: what the deposit debits.
        QJsonObject board = dashboard();
        // value() gives a copy, so the changed object has to be put back into the board. The
        // number ends in 058 where the list's row has 055: the review shows 058, so it takes the
        // account from the dashboard. The route is replaced before loadDesk(), which reads it.
        QJsonObject cabine = board.value("cabine").toObject();
        cabine.insert("zorvane_account_number", "243000000000058");
        board.insert("cabine", cabine);
        f.service().on("GET", "/v1/cabine/dashboard", FakeResponse::json(board));
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        state.chooseCurrency(QStringLiteral("USD"));
        state.takeCustomer(customerQr());
        state.setAmountText(QStringLiteral("25"));
        // Not run to its end here, because an accepted quote leaves the task waiting for the
        // dialog. The wait that follows also ends when the task is finished; without that, a
        // refused quote would use up the whole wait and fail.
        QCoro::Task<void> running = state.submitTask();
        // The review opens, or the step ends refused without one.
        QVERIFY(QTest::qWaitFor([&] { return state.confirmOpen() || running.isReady(); }, zorvane::testing::waitBudget(3000)));
        // Remembered now, since answering the dialog closes it.
        const bool reviewed = state.confirmOpen();
        // A row with a refusal text must have no review, and a row without one must have it.
        QCOMPARE(reviewed, refusal.isEmpty());
        QCOMPARE(f.pin.asked, 0);
        if (reviewed) {
            QStringList shown;
            // Labels and values are flattened in display order, so a missing, moved or added row
            // makes the comparison fail.
            for (const QVariant &row : state.confirmRows())
                shown << row.toMap().value("label").toString() << row.toMap().value("value").toString();
            QCOMPARE(shown, rows);
            QCOMPARE(state.confirmAmount(), QStringLiteral("25,00 USD"));
            // The review is turned down, so no row of this test reaches the PIN or the deposit,
            // and the checks below hold for accepted quotes too.
            state.answerDialog(false);
        }
        // A QCoro task cannot be copied, only moved into runTask().
        runTask(std::move(running));
        QVERIFY(!state.busy());
        QCOMPARE(state.amountError(), refusal);
        QVERIFY(notices.isEmpty());
        QCOMPARE(state.actionError(), QString());
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(posts(f.service(), "/v1/cabine/cash-deposit").size(), 0);
        // The quote names the deposit, never its key, note or PIN.
        const QList<RecordedRequest> quoted = posts(f.service(), "/v1/cabine/cash-deposit/quote");
        QCOMPARE(quoted.size(), 1);
        const QJsonObject body = quoted.first().json();
        // The quote is asked with the exact number, as the deposit is; the comma shows that
        // nothing follows the 25.
        QVERIFY2(quoted.first().body.contains("\"amount\":25,"), quoted.first().body.constData());
        QCOMPARE(body.value("agency_id").toString(), matonge);
        QCOMPARE(body.value("customer_user_id").toString(), customerQr().value());
        QCOMPARE(body.value("target_identifier").toString(), customerQr().raw());
        QCOMPARE(body.value("currency").toString(), QStringLiteral("USD"));
        // A quote is a question and moves no money, so what authorises or identifies a deposit has
        // no place in it.
        QVERIFY(!body.contains("pin") && !body.contains("idempotency_key") && !body.contains("notes"));
    }

    void depositRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("identified");
        QTest::addColumn<QString>("fieldError");
        QTest::addColumn<QString>("customerError");
        QTest::newRow("empty") << "" << true << "Le montant est requis" << "";
        // Zero is a well-formed amount and gets a message of its own, apart from text that cannot
        // be read.
        QTest::newRow("zero") << "0" << true << "Doit être supérieur à 0" << "";
        QTest::newRow("negative") << "-3" << true << "Saisissez un montant sans signe." << "";
        QTest::newRow("plus sign") << "+3" << true << "Saisissez un montant sans signe." << "";
        // Three decimals pass the general reading, which allows four, and fail on the currency's
        // rule. No currency is chosen in this test, so the form's starting one, USD, applies.
        // "12.12345" below fails earlier, as unreadable.
        QTest::newRow("three decimals in dollars") << "10.555" << true
                                                     << "Utilisez deux décimales en USD et un montant entier en CDF." << "";
        QTest::newRow("letters") << "abc" << true << "Montant invalide" << "";
        QTest::newRow("exponent") << "1e3" << true << "Montant invalide" << "";
        QTest::newRow("five decimals") << "12.12345" << true << "Montant invalide" << "";
        QTest::newRow("fifteen digits") << "123456789012345" << true << "Montant invalide" << "";
        // The amount is good, so its field stays clear and the missing holder alone is told, at
        // the customer's place.
        QTest::newRow("no confirmed holder") << "25" << false << "" << "Veuillez scanner le QR code du client.";
    }
    void depositRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(bool, identified);
        QFETCH(QString, fieldError);
        QFETCH(QString, customerError);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        state.takeCustomer(customerQr(identified));
        state.setAmountText(typed);
        // Run straight to its end: a refused draft opens no review, so the task has nothing to
        // wait for.
        runTask(state.submitTask());
        QCOMPARE(state.amountError(), fieldError);
        QCOMPARE(state.customerError(), customerError);
        QVERIFY(notices.isEmpty());
        QCOMPARE(f.pin.asked, 0);
        QCOMPARE(posts(f.service(), "/v1/cabine/cash-deposit").size(), 0);
    }

    void merchantQrIsNoCustomer()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        // The text parses well as a Zorvane QR, but of a cash point. The form has to check the
        // kind of the payload and not just that it can be read.
        state.takeCustomer(*ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:CABINE:") + matonge));
        QVERIFY(!state.hasCustomer());
        QVERIFY(notices.isEmpty());
        QCOMPARE(state.customerError(), QStringLiteral("QR non valide pour identifier un client."));
        // A customer's QR takes the line away.
        state.takeCustomer(customerQr());
        QCOMPARE(state.customerError(), QString());
    }

    // A review turned down asks no PIN and sends nothing.
    void aDeclinedReviewAsksNoPin()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        state.takeCustomer(customerQr());
        state.setAmountText(QStringLiteral("25"));
        QCoro::Task<void> running = state.submitTask();
        QVERIFY(QTest::qWaitFor([&state] { return state.confirmOpen(); }, zorvane::testing::waitBudget(5000)));
        // Checked while the review is still open: the PIN must not have been asked at this point.
        QCOMPARE(f.pin.asked, 0);
        // No currency was chosen, so this also shows that the form starts in USD.
        QCOMPARE(state.confirmAmount(), QStringLiteral("25,00 USD"));
        state.answerDialog(false);
        runTask(std::move(running));
        QCOMPARE(f.pin.asked, 0);
        QVERIFY(!state.busy());
        QCOMPARE(posts(f.service(), "/v1/cabine/cash-deposit").size(), 0);
    }

    // A member without a transaction PIN: the direct deposit and the
    // forwarding of a request go once reviewed, with no PIN card and no
    // `pin` in what is sent; the approval alone asks him to set one.
    void withoutATransactionPin_data()
    {
        QTest::addColumn<bool>("forwarding");
        QTest::newRow("direct deposit") << false;
        QTest::newRow("forwarded request") << true;
    }
    void withoutATransactionPin()
    {
        QFETCH(bool, forwarding);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // Replaced before the refresh below, which reads it.
        f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        runTask(f.session.auth->refreshTransactionPinStatus());
        // The test rests on this status. If the refresh failed and the status were not `absent`,
        // the checks below would describe another member's case.
        QCOMPARE(f.session.auth->transactionPinStatus(), TransactionPinStatus::absent);
        f.service().on("POST", "/v1/cabine/cash-deposit", FakeResponse::json(credited("25.0000", "USD")));
        // One value for the registered route and for the count further down, so that the two
        // cannot drift apart.
        const QByteArray submitPath = "/v1/cash-deposit-requests/7d1e0000-0045-4a00-8000-0000000000a1/submit";
        f.service().on("POST", submitPath,
                       FakeResponse::json({{"success", true},
                                           {"request", QJsonObject{{"request_id", "7d1e0000-0045-4a00-8000-0000000000a1"}}}}));
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        if (forwarding) {
            // `can_submit` without `can_approve`: the request goes into the form to be forwarded.
            // With approval allowed it would open the manager's review instead.
            const QJsonObject row{{"request_id", "7d1e0000-0045-4a00-8000-0000000000a1"}, {"agency_id", matonge},
                                  {"currency", "USD"}, {"amount", "25.0000"}, {"target_label", "Bintou Kalala"},
                                  {"target_account_number", "243000000000025"}, {"can_submit", true}};
            // The request is handed over with the scope it was listed under, so the state can tell
            // whether it still belongs to the current cash point.
            runTask(state.requestChosenTask(OrderedJson::fromQJson(row), *state.scope()));
            QVERIFY(state.requestMode());
        } else {
            state.chooseCurrency(QStringLiteral("USD"));
            state.takeCustomer(customerQr());
            state.setAmountText(QStringLiteral("25"));
        }
        QCoro::Task<void> running = state.submitTask();
        // The two paths open different dialogs, the summary for a request and the confirmation for
        // a direct deposit; answerDialog() answers either.
        QVERIFY(QTest::qWaitFor([&] { return forwarding ? state.summaryOpen() : state.confirmOpen(); }, zorvane::testing::waitBudget(5000)));
        state.answerDialog(true);
        runTask(std::move(running));
        QCOMPARE(f.pin.asked, 0);
        const QList<RecordedRequest> sent = posts(f.service(), forwarding ? submitPath : "/v1/cabine/cash-deposit");
        QCOMPARE(sent.size(), 1);
        // The field must be absent: an empty `pin` would still be a PIN given to the service.
        QVERIFY2(!sent.first().json().contains("pin"), sent.first().body.constData());
        // A forwarded request still waits for the manager, hence Pending; the direct deposit is
        // credited and finished.
        QCOMPARE(state.outcome()->tone(), forwarding ? OperationFeedbackTone::Pending : OperationFeedbackTone::Success);
        QVERIFY(state.actionError().isEmpty());
        QVERIFY(!state.busy());
    }

    // A deposit refused after its PIN is said once, under the button that
    // sent it, never as a notice; a result not confirmed reads as one to
    // check, not as a refusal.
    void depositOutcomeUnderItsButton_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("unsettled");
        // A settled refusal: the service answered, so its text is shown and nothing remains to be
        // checked.
        QTest::newRow("wrong PIN") << FakeResponse::json(403, {{"success", false},
                                                               {"error", "PIN de transaction incorrect."},
                                                               {"error_code", "transaction_pin_invalid"}})
                                   << QStringLiteral("PIN de transaction incorrect.") << false;
        // The line promises that trying again makes no second credit. That holds because an
        // unchanged draft keeps its key, as directDepositKeepsOneKeyPerUnchangedDraft() checks.
        QTest::newRow("lost answer") << FakeResponse::dropped()
                                     << QStringLiteral("Le dépôt n’est pas confirmé. Conservez ce brouillon et réessayez "
                                                       "pour retrouver le reçu sans nouveau crédit.")
                                     << true;
    }
    void depositOutcomeUnderItsButton()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, line);
        QFETCH(bool, unsettled);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/cabine/cash-deposit", answer);
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        state.takeCustomer(customerQr());
        state.setAmountText(QStringLiteral("25"));
        QCoro::Task<void> running = state.submitTask();
        QVERIFY(QTest::qWaitFor([&state] { return state.confirmOpen(); }, zorvane::testing::waitBudget(5000)));
        state.answerDialog(true);
        runTask(std::move(running));
        // Shows that the failure came after the PIN and not from the amount or the quote.
        QCOMPARE(f.pin.asked, 1);
        QCOMPARE(state.actionError(), line);
        // This flag is what separates a deposit to check from one refused; the text alone would
        // not let the page style them differently.
        QCOMPARE(state.actionUnsettled(), unsettled);
        QCOMPARE(state.amountError(), QString());
        QVERIFY(notices.isEmpty());
        QVERIFY(!state.busy());
        // The next press starts afresh.
        state.setAmountText(QStringLiteral("abc"));
        // The press ends at the amount's field. Even so, the line of the former deposit must be
        // gone, so it is cleared at the start of a press and not on success.
        runTask(state.submitTask());
        QCOMPARE(state.actionError(), QString());
        QCOMPARE(state.amountError(), QStringLiteral("Montant invalide"));
    }

    // Another account while the PIN is asked: nothing is sent, no word, and
    // the scanned customer goes with the old scope.
    void anotherScopeDuringThePinSendsNothing()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        state.takeCustomer(customerQr());
        state.setAmountText(QStringLiteral("25"));
        // Another account becomes active between the accepted review and the answer of the PIN,
        // the last moment before the deposit would be sent.
        f.pin.whileOpen = [&f] { f.accounts.activate(QStringLiteral("acc-2")); };
        QCoro::Task<void> running = state.submitTask();
        // The review is answered when it opens, so that the task reaches the PIN and with it the
        // change of account.
        if (QTest::qWaitFor([&state] { return state.confirmOpen(); }, zorvane::testing::waitBudget(5000)))
            state.answerDialog(true);
        runTask(std::move(running));
        QVERIFY(!state.confirmOpen());
        QVERIFY(!state.busy());
        // The customer was scanned under the former account; left in the form, he could be
        // credited from another one.
        QVERIFY(!state.hasCustomer());
        QVERIFY(notices.isEmpty());
        QCOMPARE(posts(f.service(), "/v1/cabine/cash-deposit").size(), 0);
    }

    void requestsAreCheckedAgainstTheCashPoint_data()
    {
        QTest::addColumn<QJsonObject>("row");
        // The rows below each change one field of this request, so a refusal has a single cause.
        const QJsonObject good{{"request_id", "r-1"}, {"agency_id", matonge}, {"currency", "USD"},
                               {"amount", "12.5000"}, {"can_submit", true}};
        // A copy: changing it leaves `good` as it was for the next rows.
        QJsonObject euro = good;
        euro["currency"] = "EUR";
        // The id is that of the user's own second cash point. Belonging to the user is not enough;
        // the request must be for the selected one.
        QJsonObject elsewhere = good;
        elsewhere["agency_id"] = other;
        QJsonObject noId = good;
        noId.remove("request_id");
        // An id that is a number is refused, not turned into the text "7".
        QJsonObject numberId = good;
        numberId["request_id"] = 7;
        QTest::newRow("euro") << euro;
        QTest::newRow("another cash point") << elsewhere;
        QTest::newRow("no id") << noId;
        QTest::newRow("number id") << numberId;
    }
    void requestsAreCheckedAgainstTheCashPoint()
    {
        QFETCH(QJsonObject, row);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        // Ends without a dialog, the row being refused before it reaches the form or a review.
        runTask(state.requestChosenTask(OrderedJson::fromQJson(row), *state.scope()));
        QVERIFY(!state.requestMode());
        QVERIFY(notices.isEmpty());
        // One message for all four causes, shown at the requests and not as a notice.
        QCOMPARE(state.requestError(), QStringLiteral("Cette demande ne correspond plus à votre cabine."));
    }

    void forwardingARequest_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("requestAmount");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::addColumn<bool>("confirmed"); // the review before the PIN
        // `sent` is the exact text expected in the body: the request's own "12.5000" is passed on
        // with its four decimals.
        QTest::newRow("dollars from the request") << "USD" << "12.5000" << "" << "12.5000" << true;
        // The request has no amount, so the teller types one; the grouping space goes and "1500"
        // is sent.
        QTest::newRow("grouped francs") << "CDF" << "" << "1 500" << "1500" << true;
        // Francs have no decimals here, so 1500,5 is refused and not rounded.
        QTest::newRow("francs with a fraction") << "CDF" << "" << "1500,5" << "" << true;
        // Same request as the first row, but the review is turned down: `sent` still serves to
        // check what the review shows.
        QTest::newRow("review declined") << "USD" << "12.5000" << "" << "12.5000" << false;
    }
    void forwardingARequest()
    {
        QFETCH(QString, currency);
        QFETCH(QString, requestAmount);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(bool, confirmed);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/cash-deposit-requests/7d1e0000-0045-4a00-8000-0000000000a1/submit",
                       FakeResponse::json({{"success", true}, {"request", QJsonObject{{"request_id", "7d1e0000-0045-4a00-8000-0000000000a1"}}}}));
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        QSignalSpy notices(&state, &CabineDepositScreenState::notice);
        QJsonObject row{{"request_id", "7d1e0000-0045-4a00-8000-0000000000a1"}, {"agency_id", matonge}, {"currency", currency},
                        {"target_label", "Bintou Kalala"}, {"target_account_number", "243000000000025"},
                        {"reference", "REC-7"}, {"can_submit", true}};
        // The key is left out when the row has no amount; its absence is what leaves the field
        // open to the teller.
        if (!requestAmount.isEmpty())
            row["amount"] = requestAmount;
        // Ends by itself, as a request to forward just fills the form. An approvable one would
        // stop at its review.
        runTask(state.requestChosenTask(OrderedJson::fromQJson(row), *state.scope()));
        QVERIFY(state.requestMode());
        QCOMPARE(state.currency(), currency);
        QCOMPARE(state.requestBanner(), QStringLiteral("Bintou Kalala · 243 000000000025"));
        // An amount fixed by the request cannot be edited; the field is open only when the request
        // gives none.
        QCOMPARE(state.amountLocked(), !requestAmount.isEmpty());
        // The currency of a loaded request cannot be changed.
        state.chooseCurrency(currency == u"USD" ? QStringLiteral("CDF") : QStringLiteral("USD"));
        QCOMPARE(state.currency(), currency);
        if (!typed.isEmpty())
            state.setAmountText(typed);
        QCoro::Task<void> running = state.submitTask();
        // Rows with an empty `sent` are refused at the field, so waiting for a review there would
        // fail.
        if (!sent.isEmpty()) {
            // The review comes first (amount, fee, total, who pays, who
            // receives); the PIN only once it was confirmed.
            QTRY_VERIFY(state.summaryOpen());
            QCOMPARE(f.pin.asked, 0);
            QStringList shown;
            for (const QVariant &row : state.summaryRows())
                shown << row.toMap().value("label").toString() + u'=' + row.toMap().value("value").toString();
            // Expected texts go through the same formatter as the screen, so this test checks
            // which amounts are shown and not how they are written.
            const QString money = financialMoneyText(sent, currency);
            const QString none = financialMoneyText(QStringLiteral("0"), currency);
            // Just the first five lines are compared; lines further down may change without
            // failing this test.
            QCOMPARE(shown.mid(0, 5),
                     (QStringList{QStringLiteral("Montant reçu=") + money, QStringLiteral("Frais=") + none,
                                  QStringLiteral("Total débité=") + money,
                                  QStringLiteral("Frais payés par=Aucun frais sur ce dépôt"),
                                  QStringLiteral("Crédité sur le compte de=Bintou Kalala · 243 000000000025")}));
            state.answerDialog(confirmed);
        }
        runTask(std::move(running));
        const QList<RecordedRequest> submitted = posts(f.service(), "/v1/cash-deposit-requests/7d1e0000-0045-4a00-8000-0000000000a1/submit");
        // After a refusal by the teller the request stays loaded and the form is free, so he can
        // take it up again. The return keeps this row from the checks of a sent request.
        if (!confirmed) {
            QCOMPARE(submitted.size(), 0);
            QCOMPARE(f.pin.asked, 0);
            QVERIFY(state.requestMode());
            QVERIFY(!state.busy());
            return;
        }
        if (sent.isEmpty()) {
            // Refused at the field, in the currency's words, before any PIN.
            QCOMPARE(submitted.size(), 0);
            QCOMPARE(f.pin.asked, 0);
            QCOMPARE(state.amountError(), QStringLiteral("Utilisez deux décimales en USD et un montant entier en CDF."));
            QVERIFY(state.requestMode());
            return;
        }
        QCOMPARE(submitted.size(), 1);
        // The teller's own pad, saying how much and for whom.
        QCOMPARE(f.pin.title, QStringLiteral("PIN du guichetier"));
        QVERIFY2(f.pin.subtitle.startsWith(QStringLiteral("Confirmez ce dépôt cash par votre code PIN.\n")),
                 qPrintable(f.pin.subtitle));
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Montant reçu ") + financialMoneyText(sent, currency)),
                 qPrintable(f.pin.subtitle));
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Crédité sur le compte de Bintou Kalala · 243 000000000025")),
                 qPrintable(f.pin.subtitle));
        const QJsonObject body = submitted.first().json();
        // toVariant() reads a text or a number. In the dollar rows a number would give "12.5", so
        // matching "12.5000" means the amount left as a text, unlike the direct deposit's.
        QCOMPARE(body.value("amount").toVariant().toString(), sent);
        QCOMPARE(body.value("reference").toString(), QStringLiteral("REC-7"));
        // The cash point goes with the request, although the path already names the request
        // itself.
        QCOMPARE(body.value("agency_id").toString(), matonge);
        // Held for the manager's control: told once on the page, never as
        // a refusal, with the receipt of the cash counted.
        QVERIFY(!state.requestMode());
        QVERIFY(notices.isEmpty());
        QCOMPARE(state.successText(), QStringLiteral("Demande transmise au gérant pour contrôle."));
        QCOMPARE(state.outcome()->tone(), OperationFeedbackTone::Pending);
        QVERIFY(state.actionError().isEmpty());
        QVERIFY(state.outcome()->hasReceipt());
    }

    void approvingARequest()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        f.service().on("POST", "/v1/cabine/cash-deposit", FakeResponse::json(credited("20.0000", "USD")));
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        // Both rights are given, and approval wins: the request goes to the manager's review and
        // not into the form.
        const QJsonObject row{{"request_id", "r-9"}, {"agency_id", matonge}, {"currency", "USD"},
                              {"amount", "20.0000"}, {"target_label", "Bintou Kalala"},
                              {"target_account_number", "243000000000025"}, {"notes", "Scolarité"},
                              {"can_submit", true}, {"can_approve", true}};
        // Choosing an approvable request starts the review at once, so the task is held here and
        // finished after the answer. There is no submitTask() in this path.
        QCoro::Task<void> running = state.requestChosenTask(OrderedJson::fromQJson(row), *state.scope());
        QTRY_VERIFY(state.summaryOpen());
        QCOMPARE(f.pin.asked, 0);
        // Approvable requests never enter the form.
        QVERIFY(!state.requestMode());
        QCOMPARE(state.summaryTitle(), QStringLiteral("Contrôler le dépôt de la cabine"));
        // The whole list is compared, unlike in the forwarding test. The dashboard has no account
        // number here, so the debited account ends with the cash point's name;
        // quotedDepositReview() covers the numbered form.
        QStringList shown;
        for (const QVariant &row : state.summaryRows())
            shown << row.toMap().value("label").toString() + u'=' + row.toMap().value("value").toString();
        // Whole: who receives, the amount, the fee, the total, the cash
        // point's account that pays and the client.
        QCOMPARE(shown, (QStringList{QStringLiteral("Titulaire=Bintou Kalala"),
                                     QStringLiteral("Compte Zorvane=243 000000000025"),
                                     QStringLiteral("Montant reçu=20,00 USD"), QStringLiteral("Frais=0,00 USD"),
                                     QStringLiteral("Total débité=20,00 USD"),
                                     QStringLiteral("Compte débité=Compte de la cabine · Cabine Matonge"),
                                     QStringLiteral("Client=Bintou Kalala"), QStringLiteral("Note=Scolarité")}));
        state.answerDialog(true);
        runTask(std::move(running));
        // The manager's own pad, restating the amount and the customer.
        QCOMPARE(f.pin.title, QStringLiteral("PIN du gérant"));
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Montant reçu 20,00 USD")), qPrintable(f.pin.subtitle));
        QVERIFY2(f.pin.subtitle.contains(QStringLiteral("Titulaire Bintou Kalala")), qPrintable(f.pin.subtitle));
        QVERIFY(!state.busy());
        // Built from the amount and currency of the receipt's deposit and from the request's
        // customer, so the manager sees who was credited.
        QCOMPARE(state.successText(), QStringLiteral("Dépôt confirmé : 20,00 USD crédités à Bintou Kalala."));
        QVERIFY(state.outcome()->hasReceipt());
        QVERIFY(state.requestError().isEmpty());
        const QList<RecordedRequest> sent = posts(f.service(), "/v1/cabine/cash-deposit");
        QCOMPARE(sent.size(), 1);
        // The key is made from the request's id, so approving the same request twice gives the
        // same key. It travels in the body, where a direct deposit has its key in the header
        // alone.
        QCOMPARE(sent.first().json().value("idempotency_key").toString(), QStringLiteral("cabine-cash-deposit-r-9"));
        // Ties the deposit to the request it settles.
        QCOMPARE(sent.first().json().value("cash_deposit_request_id").toString(), QStringLiteral("r-9"));
    }

    // The manager's control of a request the cash point's account cannot
    // credit, or one the service refuses after the PIN: told once under
    // the customers' requests, the request left to control again.
    void approvalRefusals_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("serviceRefuses");
        QTest::addColumn<QString>("told");
        // Serves for the PIN prompts and for the deposits sent: a PIN given leads to one post, and
        // no PIN to none.
        QTest::addColumn<int>("pins");
        // Compared with the 80 of the dashboard's USD row, not with the 95 of `current_balance`:
        // 100 is more than 80, so the request is refused before any review or PIN.
        QTest::newRow("beyond the cash point's 80 USD")
            << "100.0000" << false
            << QString(QStringLiteral("Solde de la cabine insuffisant pour ce dépôt : ") + financialMoneyText(QStringLiteral("100"), u"USD")
                       + QStringLiteral(" demandés, ") + financialMoneyText(QStringLiteral("80"), u"USD")
                       + QStringLiteral(" disponibles."))
            << 0;
        QTest::newRow("refused after the PIN") << "20.0000" << true << "Cette demande n’attend pas de validation." << 1;
    }
    void approvalRefusals()
    {
        QFETCH(QString, amount);
        QFETCH(bool, serviceRefuses);
        QFETCH(QString, told);
        QFETCH(int, pins);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The service's answer carries the text expected on the page, so the row also shows that
        // it is passed on unchanged.
        if (serviceRefuses)
            f.service().on("POST", "/v1/cabine/cash-deposit",
                           FakeResponse::json(409, {{"success", false}, {"error", told}, {"code", "request_not_reviewable"}}));
        loadDesk(f);
        CabineDepositScreenState state(f.holders(), f.pinAsk());
        const QJsonObject row{{"request_id", "r-9"}, {"agency_id", matonge}, {"currency", "USD"},
                              {"amount", amount}, {"target_label", "Bintou Kalala"},
                              {"target_account_number", "243000000000025"}, {"can_approve", true}};
        QCoro::Task<void> running = state.requestChosenTask(OrderedJson::fromQJson(row), *state.scope());
        // A refusal for lack of balance opens no review, so there is nothing to answer and the
        // task ends by itself.
        if (serviceRefuses) {
            QTRY_VERIFY(state.summaryOpen());
            state.answerDialog(true);
        }
        runTask(std::move(running));
        QVERIFY(!state.summaryOpen());
        QCOMPARE(f.pin.asked, pins);
        QCOMPARE(posts(f.service(), "/v1/cabine/cash-deposit").size(), pins);
        // Told beside the requests; the deposit form's own two error places must stay empty, since
        // this deposit did not come from the form.
        QCOMPARE(state.requestError(), told);
        // The service did answer, so the refusal is final and nothing has to be checked.
        QVERIFY(!state.requestUnsettled());
        QVERIFY(state.actionError().isEmpty());
        QVERIFY(state.amountError().isEmpty());
        QVERIFY(state.successText().isEmpty());
        QVERIFY(!state.busy());
    }

    // ---- the till and the revenue ----

    void tillWritesSendExactNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("sent"); // empty: refused
        QTest::newRow("comma") << "1500,75" << QByteArray("\"declared_balance\":1500.75");
        // An empty till is a valid declaration, so zero is sent here although a deposit of zero is
        // refused.
        QTest::newRow("zero") << "0" << QByteArray("\"declared_balance\":0");
        // No expected bytes means that nothing may be sent.
        QTest::newRow("negative") << "-5" << QByteArray();
        QTest::newRow("letters") << "abc" << QByteArray();
    }
    void tillWritesSendExactNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // Declaring needs the history route as well: the register reads it when the currency
        // changes.
        f.service().on("GET", "/v1/cabine/cash-closures", FakeResponse::json({{"success", true}, {"closures", QJsonArray{}}}));
        f.service().on("POST", "/v1/cabine/cash-closures", FakeResponse::json({{"success", true}}));
        loadDesk(f);
        CabineCashClosureScreenState state(f.holders(), fixedNow);
        QSignalSpy notices(&state, &CabineCashClosureScreenState::notice);
        // 23:30 UTC is already the next day in Kinshasa.
        QCOMPARE(state.closureDate(), QStringLiteral("2026-03-08"));
        // Choosing a currency starts a read without a task to run, which is why the next lines
        // wait for the request to arrive.
        state.chooseCurrency(QStringLiteral("CDF"));
        QTRY_VERIFY(f.service().countOf("GET", "/v1/cabine/cash-closures") >= 1);
        // The last request is looked at, since reads in the former currency may have come before
        // it.
        QCOMPARE(f.service().requestsTo("GET", "/v1/cabine/cash-closures").last().query().queryItemValue("currency"),
                 QStringLiteral("CDF"));
        // Lets the read finish first, so the declaration does not start while the state is still
        // busy.
        QTRY_VERIFY(!state.busy());
        state.setDeclaredBalance(typed);
        runTask(state.declareTask());
        const QList<RecordedRequest> posted = posts(f.service(), "/v1/cabine/cash-closures");
        if (sent.isEmpty()) {
            QCOMPARE(posted.size(), 0);
            // A refusal is told as a notice here, unlike in the deposit form; the spy keeps one
            // argument list per signal, and the text is its first argument.
            QCOMPARE(notices.last().first().toString(), QStringLiteral("Solde declare invalide"));
            return;
        }
        QCOMPARE(posted.size(), 1);
        QVERIFY2(posted.first().body.contains(sent), posted.first().body.constData());
        QCOMPARE(posted.first().json().value("currency").toString(), QStringLiteral("CDF"));
        // The day in Kinshasa is sent, not the UTC day of fixedNow().
        QCOMPARE(posted.first().json().value("closure_date").toString(), QStringLiteral("2026-03-08"));
        QCOMPARE(notices.last().first().toString(), QStringLiteral("Cloture enregistree"));
        // Cleared after success, so that the same balance is not declared twice by a second press.
        QVERIFY(state.declaredBalance().isEmpty());
    }

    void tillSummaryAndHistory()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // Amounts come as texts and as numbers, and the summary leaves out several totals, so the
        // screen must cope with both.
        f.service().on("GET", "/v1/cabine/cash-closures",
                       FakeResponse::json({{"success", true},
                                           {"closures", QJsonArray{QJsonObject{{"closure_date", "2026-03-06"},
                                                                               {"currency", "USD"},
                                                                               {"expected_balance", "120.5"},
                                                                               {"declared_balance", 118},
                                                                               {"root_status", "pending_root_review"},
                                                                               {"status", "difference"}}}},
                                           {"today_summary", QJsonObject{{"currency", "USD"},
                                                                         {"opening_balance", "100"},
                                                                         {"cash_deposit_total", 40},
                                                                         {"expected_balance", "140"}}}}));
        loadDesk(f);
        CabineCashClosureScreenState state(f.holders(), fixedNow);
        runTask(state.reloadTask());
        const QVariantList metrics = state.metrics();
        // This short summary gives five lines; the fuller one in tillLinesAddUpToTheExpectedTill()
        // gives ten. Lines that appear only with their figures would move these indexes.
        QCOMPARE(metrics.size(), 5);
        QCOMPARE(metrics.at(0).toMap().value("value").toString(), QStringLiteral("100,00 USD"));
        // None of the amounts given is zero, so this value stands for a total missing from the
        // answer. The last line is a count and shows a plain 0 without a currency.
        QCOMPARE(metrics.at(2).toMap().value("value").toString(), QStringLiteral("0,00 USD"));
        QCOMPARE(metrics.at(4).toMap().value("value").toString(), QStringLiteral("0"));
        const QVariantMap row = state.history().first().toMap();
        QCOMPARE(row.value("title").toString(), QStringLiteral("06/03/2026 - USD"));
        // The text "120.5" and the number 118 come out in the same form, with two decimals and the
        // row's currency.
        QCOMPARE(row.value("balances").toString(), QStringLiteral("Attendu 120,50 USD - declare 118,00 USD"));
        QCOMPARE(row.value("difference").toString(), QStringLiteral("Ecart 0,00 USD - revue root"));
        QCOMPARE(row.value("role").toString(), QStringLiteral("warning"));
    }

    // Every movement of cash the service counts in the till has its line,
    // so that the opening, the entries and the exits add up to "Attendu".
    void tillLinesAddUpToTheExpectedTill()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The figures agree with each other: 40, 102.5 and 12 make 154.5 of entries; 25 and 50
        // make 75 of exits; 100 plus 154.5 less 75 is the 179.5 expected. Change one and its
        // totals must follow.
        f.service().on("GET", "/v1/cabine/cash-closures",
                       FakeResponse::json({{"success", true},
                                           {"closures", QJsonArray{}},
                                           {"today_summary", QJsonObject{{"currency", "USD"},
                                                                         {"opened", true},
                                                                         {"opening_balance", "100"},
                                                                         {"cash_deposit_total", "40"},
                                                                         {"cash_withdrawal_total", "25"},
                                                                         {"network_cash_in_total", "102.5"},
                                                                         {"network_cash_out_total", "50"},
                                                                         {"partner_invoice_cash_total", "12"},
                                                                         {"cash_in_total", "154.5"},
                                                                         {"cash_out_total", "75"},
                                                                         {"expected_balance", "179.5"},
                                                                         {"operations_count", 6}}}}));
        loadDesk(f);
        CabineCashClosureScreenState state(f.holders(), fixedNow);
        runTask(state.reloadTask());
        // Labels, values and order are compared together, so a movement without its line, or a
        // line in the wrong group, makes the test fail.
        QStringList shown;
        for (const QVariant &metric : state.metrics())
            shown << metric.toMap().value("label").toString() + u'=' + metric.toMap().value("value").toString();
        QCOMPARE(shown, (QStringList{QStringLiteral("Ouverture=100,00 USD"), QStringLiteral("Dépôts=40,00 USD"),
                                     QStringLiteral("Envois réseau encaissés=102,50 USD"),
                                     QStringLiteral("Factures partenaires encaissées=12,00 USD"),
                                     QStringLiteral("Total des entrées=154,50 USD"), QStringLiteral("Retraits=25,00 USD"),
                                     QStringLiteral("Remises réseau payées=50,00 USD"),
                                     QStringLiteral("Total des sorties=75,00 USD"), QStringLiteral("Attendu=179,50 USD"),
                                     QStringLiteral("Opérations=6")}));
    }

    void revenueReport()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The summary begins with a text instead of an object, to show that an entry of the wrong
        // type is passed over without losing the next one.
        f.service().on(
            "GET", "/v1/cabine/revenue-report",
            FakeResponse::json(
                {{"success", true},
                 {"cabine", QJsonObject{{"agency_name", "Cabine Matonge"}}},
                 {"summary", QJsonArray{"ignoré", QJsonObject{{"currency", "USD"}, {"agency_revenue", 3},
                                                              {"cabine_revenue", "4.5"}, {"operations_count", 12}}}},
                 {"by_operation", QJsonArray{QJsonObject{{"operation_type", "cash_deposit"}, {"currency", "USD"},
                                                         {"operations_count", 3}, {"volume", "1500"},
                                                         {"gross_fees", 4.5}, {"cabine_revenue", 3},
                                                         {"zorvane_revenue", 1.5}}}},
                 {"recent", QJsonArray{QJsonObject{{"operation_type", "cash_deposit"}, {"currency", "USD"},
                                                   {"source_type", "cash_deposit"}, {"fee_amount", "1.5"}}}}}));
        loadDesk(f);
        CabineRevenueScreenState state(f.holders());
        runTask(state.reloadTask());
        QVERIFY(!state.loading());
        QCOMPARE(state.title(), QStringLiteral("Benefices - Cabine Matonge"));
        // One card for two entries: the text was skipped.
        QCOMPARE(state.summaries().size(), 1);
        const QVariantList lines = state.summaries().first().toMap().value("lines").toList();
        // The first line adds both shares of revenue, the number 3 and the text "4.5", which makes
        // 7,50.
        QCOMPARE(lines.at(0).toMap().value("value").toString(), QStringLiteral("7,50 USD"));
        QCOMPARE(lines.at(3).toMap().value("value").toString(), QStringLiteral("12")); // a count, not an amount
        const QVariantMap card = state.byOperation().first().toMap();
        QCOMPARE(card.value("title").toString(), QStringLiteral("Dépôt d’espèces - USD"));
        // The operation's code is turned into its label, and the count, the volume and the gross
        // fees are put in one line; the two shares stand apart.
        QCOMPARE(card.value("detail").toString(), QStringLiteral("3 opérations | volume 1 500,00 USD | frais 4,50 USD"));
        QCOMPARE(card.value("cabineShare").toString(), QStringLiteral("Cabine 3,00 USD"));
        QCOMPARE(state.recent().first().toMap().value("detail").toString(), QStringLiteral("Dépôt d’espèces | frais 1,50 USD"));
        // The report is asked for the selected cash point, by its id in the query.
        QCOMPARE(f.service().requestsTo("GET", "/v1/cabine/revenue-report").last().query().queryItemValue("agency_id"),
                 matonge);

        // A refused report: the empty page and the title's fallback.
        f.service().on("GET", "/v1/cabine/revenue-report", FakeResponse::json(500, {{"error", "Indisponible."}}));
        // The same state is reloaded, so the failed read must also take away the name and the
        // summaries of the first one; figures kept from it would pass for the current report.
        runTask(state.reloadTask());
        QCOMPARE(state.title(), QStringLiteral("Benefices - Cabine"));
        QVERIFY(state.summaries().isEmpty());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file included next
// holds the meta-object code of the Q_OBJECT class declared in this source file; without it the
// program would not link.
QTEST_GUILESS_MAIN(TestCabineDesk)
#include "tst_cabine_desk.moc"
