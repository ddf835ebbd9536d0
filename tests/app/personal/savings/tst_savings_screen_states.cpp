// The savings pages' states over the fake wallet service and the real
// holders: the guard's final stop, the form's rules, deposits as financial
// intents (one execution under a lost answer, journal on the Secret
// Service), schedule revisions, movement pages, the dealer payment.

#include "savings_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "personal/savings/savings_dealer_dialogs.h"
#include "personal/savings/savings_goal_screen_state.h"
#include "personal/savings/savings_screen_state.h"
#include "personal/savings/savings_texts.h"

#include "support/test_keychain.h"

#include <QSignalSpy>

using namespace SavingsFixture;

namespace {

// Builds a goal page that has finished loading. No load() is called here: setGoalId() is the last
// step before the wait, so the answers and the PIN handler must be in place first. On a timeout it
// only warns, because QVERIFY expands to a bare return that a function with a result cannot use;
// the caller's own checks then fail.
std::unique_ptr<SavingsGoalScreenState> openGoal(Fixture &fx, const QJsonObject &g)
{
    fx.serveGoal(g);
    auto state = std::make_unique<SavingsGoalScreenState>(fx.context());
    state->guard()->setPinAsk(fx.pinAsk());
    state->setGoalId(g.value(QStringLiteral("goal_id")).toString());
    // Both conditions are needed: the goal can be present while the guard still counts a read as
    // running, and a test that acted then would race with it.
    if (!QTest::qWaitFor([&] { return state->hasGoal() && !state->guard()->loading(); }, zorvane::testing::waitBudget(5000)))
        qWarning("[savings-test] the goal did not load");
    return state;
}

// Takes the goal by value, so the caller's object stays unchanged. The revision is a QJsonValue
// because its type matters to the tests: a number, a text, or Undefined, which leaves the key out
// altogether.
QJsonObject withSchedule(QJsonObject g, const QJsonValue &revision, const QString &status = QStringLiteral("active"))
{
    // These values prefill the schedule form, and scheduleRevisions() submits them untouched, so
    // they must stay acceptable to the form: a positive amount, a known frequency with its
    // weekday, and an account the fixture offers.
    QJsonObject schedule{{"amount", "25.00"},         {"frequency", "weekly"}, {"weekday", 3},
                         {"source_account_id", "acc-02"}, {"status", status},  {"next_run_at", "2026-12-20T07:00:00Z"}};
    if (!revision.isUndefined())
        schedule.insert(QStringLiteral("revision"), revision);
    g.insert(QStringLiteral("schedule"), schedule);
    return g;
}

} // namespace

// No fixture is kept in the class. A test that needs the service or a session builds its own, so
// canned answers, PIN counts and a locked session do not leak from one test, or one data row, into
// the next.
class TestSavingsScreenStates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and moves the QStandardPaths locations to test directories, so
    // that nothing is written among the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty "sent" means that the form must refuse the text. Otherwise it is the exact string
    // expected in the request, with a point and two decimals whatever was typed.
    void formAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        QTest::newRow("one decimal") << "100,5" << "100.50";
        QTest::newRow("spaced thousands") << "1 000" << "1000.00";
        // Four decimals are typed, but the last two are zeros, so 100.50 is exact and accepted. In
        // the next row the third decimal is a 5: keeping two would change the amount, so it is
        // refused, not rounded.
        QTest::newRow("zero decimals beyond two") << "100,5000" << "100.50";
        QTest::newRow("three decimals") << "100,555" << "";
        QTest::newRow("zero") << "0" << "";
        QTest::newRow("a word") << "abc" << "";
    }
    void formAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Fixture fx;
        QVERIFY(fx.started);
        SavingsFormState form;
        form.setAuth(fx.session.auth.get());
        SavingsFormState::Request request;
        request.actorId = QStringLiteral("user-1");
        request.kind = SavingsFormState::Kind::Movement;
        request.accounts = {OrderedJson::fromQJson(account(QStringLiteral("acc-01"), QStringLiteral("Principal")))};
        // A QCoro coroutine runs up to its first suspension as soon as it is called, so the form
        // is already open on the next line without any turn of the event loop. The task stays
        // pending while the test types.
        QCoro::Task<std::optional<OrderedJson>> asking = form.ask(request);
        QVERIFY(form.isOpen());
        // The source is written as the account banner writes its number.
        QCOMPARE(form.accountChoices().value(0).toMap().value(QStringLiteral("text")).toString(),
                 QStringLiteral("Principal · 243 000000000101"));
        form.setAmountText(typed);
        const std::optional<OrderedJson> fields = form.validated();
        // A refusal is folded into an empty string, so one comparison serves accepted and refused
        // rows. The next line checks that an error text is there exactly when the amount is
        // refused.
        QCOMPARE(fields ? fields->value(u"amount").toString() : QString(), sent);
        QCOMPARE(form.amountError().isEmpty(), !sent.isEmpty());
        // The test chose no account: acc-01 is the form's own preselection of the first one
        // offered.
        if (fields)
            QCOMPARE(fields->value(u"account_id").toString(), QStringLiteral("acc-01"));
        form.cancel();
    }

    void formKinds()
    {
        Fixture fx;
        QVERIFY(fx.started);
        SavingsFormState form;
        form.setAuth(fx.session.auth.get());
        // 23:30 UTC on 31 December is 00:30 on 1 January in Kinshasa, one hour ahead. The default
        // start is the day after, 2 January; a form that counted from the UTC date would propose
        // the 1st.
        const QDateTime now = QDateTime(QDate(2026, 12, 31), QTime(23, 30), Qt::UTC);
        // A fixed clock keeps the expected dates true whatever day the test runs. It must be set
        // before ask(), after which the default start date is read.
        form.setClock([now] { return now; });

        // A new goal: car, USD, a name required.
        SavingsFormState::Request goal;
        // The kind is left at its default, which is the form for a new goal; the title checked
        // below shows it.
        goal.actorId = QStringLiteral("user-1");
        QCoro::Task<std::optional<OrderedJson>> asking = form.ask(goal);
        QCOMPARE(form.title(), QStringLiteral("Nouvelle tirelire"));
        // Three spaces count as no name. The amount is valid, so the missing name is the only
        // reason left for the refusal.
        form.setNameText(QStringLiteral("   "));
        form.setAmountText(QStringLiteral("1500"));
        QVERIFY(!form.validated());
        QCOMPARE(form.nameError(), SavingsFormState::nameMissingText);
        form.setNameText(QStringLiteral(" Voiture familiale "));
        const std::optional<OrderedJson> created = form.validated();
        QVERIFY(created);
        // The serialized text is compared, not the separate fields, so the order of the keys is
        // checked too, along with the trimmed name and the amount written as the string "1500.00".
        QCOMPARE(QString::fromUtf8(created->serialize()),
                 QStringLiteral(R"({"name":"Voiture familiale","category":"car","target_amount":"1500.00","currency":"USD"})"));
        form.cancel();

        // A schedule on a weekly one: Wednesday kept; the start is the day
        // after today in Kinshasa (already 1 January there).
        SavingsFormState::Request schedule;
        // The initial source account, "elsewhere", is not among the accounts offered. The form
        // must fall back to the first one, acc-01, and not send an id the user cannot see in the
        // list.
        schedule.actorId = QStringLiteral("user-1");
        schedule.kind = SavingsFormState::Kind::Schedule;
        schedule.initial = OrderedJson::fromQJson(QJsonObject{{"frequency", "weekly"}, {"weekday", 3}, {"amount", "25.00"},
                                                              {"source_account_id", "elsewhere"}});
        schedule.accounts = {OrderedJson::fromQJson(account(QStringLiteral("acc-01"), QStringLiteral("Principal"))),
                             OrderedJson::fromQJson(account(QStringLiteral("acc-02"), QStringLiteral("Épargne")))};
        QCoro::Task<std::optional<OrderedJson>> scheduling = form.ask(schedule);
        QCOMPARE(form.startDate(), QStringLiteral("2027-01-02"));
        QCOMPARE(form.account(), QStringLiteral("acc-01"));
        std::optional<OrderedJson> weekly = form.validated();
        QVERIFY(weekly);
        // numberText() shows that the weekday travels as a JSON number. A schedule names just the
        // day field that fits its frequency, so month_day must be absent here.
        QCOMPARE(weekly->value(u"weekday").numberText(), QStringLiteral("3"));
        QVERIFY(!weekly->contains(u"month_day"));
        QCOMPARE(weekly->value(u"amount").toString(), QStringLiteral("25.00"));
        // The same open form changes frequency. No day of the month was given, and the form sends
        // 1 even though the start date falls on the 2nd: the two are independent. The weekday kept
        // from before must not be sent along.
        form.setFrequency(QStringLiteral("monthly"));
        std::optional<OrderedJson> monthly = form.validated();
        QCOMPARE(monthly->value(u"month_day").numberText(), QStringLiteral("1"));
        QVERIFY(!monthly->contains(u"weekday"));
        // A daily schedule has no day to name, so both day fields must go, although the form was
        // weekly and then monthly a moment ago.
        form.setFrequency(QStringLiteral("daily"));
        std::optional<OrderedJson> daily = form.validated();
        QVERIFY(!daily->contains(u"weekday") && !daily->contains(u"month_day"));
        // A refused pick leaves the earlier date standing and does not clear it. Months count from
        // 1 here, as the accepted pick below shows: (2037, 1, 1) gives 2037-01-01.
        form.pickDate(2026, 12, 31); // yesterday in Kinshasa: refused
        QCOMPARE(form.startDate(), QStringLiteral("2027-01-02"));
        form.pickDate(2037, 1, 1);
        QCOMPARE(form.startDate(), QStringLiteral("2037-01-01"));

        // The session locks while the form is open.
        fx.session.auth->lock();
        // The question is still open when the session locks. The title changes and validated()
        // yields nothing, so a submit made after the lock has no fields to hand on.
        QVERIFY(!form.sessionCurrent());
        QCOMPARE(form.title(), QStringLiteral("Session modifiée"));
        QVERIFY(!form.validated());
        form.cancel();
    }

    // These are plain conversions from service values to page texts, so no fixture or session is
    // needed. Most cases feed a value the page must survive: out of range, of the wrong type, or
    // unknown.
    void texts()
    {
        // Builds a card from the fixture's goal with a few keys replaced. The extra keys are
        // inserted last and so win over the goal's own; the percentage is a QJsonValue so that a
        // word can be passed as well as a number.
        auto card = [](const QJsonValue &pct, const QJsonObject &extra = {}) {
            QJsonObject g = goal();
            g.insert(QStringLiteral("progress_pct"), pct);
            for (auto it = extra.begin(); it != extra.end(); ++it)
                g.insert(it.key(), it.value());
            return SavingsTexts::goalCard(OrderedJson::fromQJson(g));
        };
        // The bar takes a fraction from 0 to 1 and the status line a percentage, and both are
        // clamped: 150 gives 1.0 and "100 %", and -5 gives 0.0. A word counts as 0.
        QCOMPARE(card(150).value(QStringLiteral("progress")).toDouble(), 1.0);
        QVERIFY(card(150).value(QStringLiteral("statusLine")).toString().endsWith(QStringLiteral("100 %")));
        QCOMPARE(card(-5).value(QStringLiteral("progress")).toDouble(), 0.0);
        QCOMPARE(card(QStringLiteral("beaucoup")).value(QStringLiteral("statusLine")).toString(),
                 QStringLiteral("En cours · 0 %"));
        QCOMPARE(card(100, {{"status", "completed"}, {"paid_operation_id", "op-1"}})
                     .value(QStringLiteral("statusLine")).toString(),
                 QStringLiteral("Projet payé · 100 %"));
        // A category the page does not know gets the general icon, so a new one on the service
        // leaves no blank card.
        QCOMPARE(card(10, {{"category", "yacht"}}).value(QStringLiteral("icon")).toString(), QStringLiteral("savings"));

        // Kinshasa is one hour ahead of UTC, so 22:30Z shows as 23:30. The next text, 23:30+01:00,
        // is the same instant and must show the same.
        QCOMPARE(SavingsTexts::date(OrderedJson(QStringLiteral("2026-03-01T22:30:00Z"))), QStringLiteral("01/03/2026 23:30"));
        QCOMPARE(SavingsTexts::date(OrderedJson(QStringLiteral("2026-03-01T23:30:00+01:00"))),
                 QStringLiteral("01/03/2026 23:30"));
        // Without a zone the time is shown as written: 22:30 stays 22:30, where reading it as UTC
        // would give 23:30. A text that is no date becomes a dash.
        QCOMPARE(SavingsTexts::date(OrderedJson(QStringLiteral("2026-03-01T22:30:00"))), QStringLiteral("01/03/2026 22:30"));
        QCOMPARE(SavingsTexts::date(OrderedJson(QStringLiteral("hier"))), QStringLiteral("—"));

        // A known reason is told in place of the bare status. No status at all means that no run
        // took place yet, while an unknown status is told as not carried out: it must not pass for
        // a success.
        QCOMPARE(SavingsTexts::runLabel(OrderedJson(QStringLiteral("blocked")), OrderedJson(QStringLiteral("consent_changed"))),
                 QStringLiteral("Autorisation modifiée · reprise avec PIN requise"));
        QCOMPARE(SavingsTexts::runLabel(OrderedJson(), OrderedJson()), QStringLiteral("Aucun versement automatique exécuté"));
        QCOMPARE(SavingsTexts::runLabel(OrderedJson(QStringLiteral("weird")), OrderedJson()),
                 QStringLiteral("Versement non effectué"));
    }

    // The amounts are raw JSON because the service may write them as numbers or as texts, and the
    // comparison must be exact in both forms.
    void targetReached_data()
    {
        QTest::addColumn<QByteArray>("amounts");
        QTest::addColumn<bool>("reached");
        QTest::newRow("equal in ten-thousandths") << QByteArray(R"({"current_amount":"1500.0000","target_amount":1500})") << true;
        QTest::newRow("one cent short") << QByteArray(R"({"current_amount":"1499.99","target_amount":"1500"})") << false;
        // In ten-thousandths this is 100000000 against 99999999, so the target is reached.
        // Comparing the texts would put "10000" before "9999.9999" and say the opposite.
        QTest::newRow("more digits") << QByteArray(R"({"current_amount":"10000","target_amount":"9999.9999"})") << true;
        // From here on an unusable target counts as not reached, even where the current amount is
        // larger: 5 is above 0 and above 1.00001, but a zero target is no target and a fifth
        // decimal does not fit ten-thousandths.
        QTest::newRow("target zero") << QByteArray(R"({"current_amount":"5","target_amount":"0"})") << false;
        QTest::newRow("no target") << QByteArray(R"({"current_amount":"5"})") << false;
        QTest::newRow("five decimals") << QByteArray(R"({"current_amount":"5","target_amount":"1.00001"})") << false;
        QTest::newRow("a word") << QByteArray(R"({"current_amount":"5","target_amount":"cinq"})") << false;
    }
    void targetReached()
    {
        QFETCH(QByteArray, amounts);
        QFETCH(bool, reached);
        // The parse result is dereferenced directly, so a new row must hold well-formed JSON.
        QCOMPARE(SavingsTexts::targetReached(*OrderedJson::parse(amounts)), reached);
    }

    void sessionChangeStopsForGood()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/savings/goals", FakeResponse::json(envelope(QJsonArray{goal()})));
        SavingsScreenState list(fx.context());
        QTRY_COMPARE(list.goals().size(), 1);
        QSignalSpy changes(&list, &SavingsScreenState::changed);
        // The signal alone must not stop the page. The guard has to look at whether the session
        // itself moved, or each profile refresh would empty the list.
        Q_EMIT fx.session.auth->changed(); // a profile refresh: nothing moved
        QVERIFY(list.guard()->available());
        QCOMPARE(list.goals().size(), 1);

        // The session ends up unlocked for the same user, yet the page stays stopped: the guard
        // must remember the lock and not merely look at the present state. No event loop runs
        // before the checks, so the stop cannot depend on a queued signal.
        fx.session.auth->lock();
        fx.session.auth->unlock();
        QVERIFY(!fx.session.auth->isLocked());
        QVERIFY(!list.guard()->available());
        QVERIFY(list.goals().isEmpty());
        QCOMPARE(list.guard()->statusTitle(), QStringLiteral("Session modifiée"));
        QCOMPARE(list.guard()->statusMessage(), SavingsGuard::sessionChangedText);
        // No refresh is offered either, since the stop is final for this page object; a new one is
        // needed to go on.
        QVERIFY(!list.guard()->canRefresh());
        fx.service().clearRequests();
        list.reload();
        list.create();
        // Gives a request sent by mistake 50 ms to arrive. Without the wait, the count of zero
        // could be read before the fake service had seen it.
        QTest::qWait(50);
        QCOMPARE(fx.service().requests().size(), 0);
        QVERIFY(!list.form()->isOpen());
    }

    void createGoalThroughTheForm()
    {
        Fixture fx;
        QVERIFY(fx.started);
        fx.service().on("GET", "/v1/savings/goals", FakeResponse::json(envelope(QJsonArray{})));
        fx.service().on("POST", "/v1/savings/goals", FakeResponse::json(envelope(goal())));
        SavingsScreenState list(fx.context());
        // The first read must be over before the goal is created, because the count of list reads
        // at the end includes it.
        QTRY_VERIFY(list.showEmpty());
        QStringList notices;
        connect(&list, &SavingsScreenState::noticeRequested, &list, [&](const QString &t) { notices.append(t); });
        // The answer is prepared before createGoal() runs: that coroutine waits for the form, and
        // runTask() returns only when it has ended.
        answerForm(list.form(), [](SavingsFormState *form) {
            form->setNameText(QStringLiteral("Maison"));
            form->setCategory(QStringLiteral("home"));
            form->setAmountText(QStringLiteral("20 000"));
            form->setCurrency(QStringLiteral("CDF"));
            form->submit();
        });
        runTask(list.createGoal());
        // value(0) gives an empty request when nothing was sent, so the comparisons below fail
        // cleanly and do not read past the end of the list.
        const QJsonObject sent = fx.service().requestsTo("POST", "/v1/savings/goals").value(0).json();
        QCOMPARE(sent.value(QStringLiteral("target_amount")).toString(), QStringLiteral("20000.00"));
        QCOMPARE(sent.value(QStringLiteral("currency")).toString(), QStringLiteral("CDF"));
        QCOMPARE(notices, QStringList{SavingsScreenState::createdText});
        // One read when the page opened and one after the creation, so the new goal appears from
        // the service's own list.
        QCOMPARE(fx.service().countOf("GET", "/v1/savings/goals"), 2);
    }

    // A deposit whose answer is lost after the service carried it out: one
    // execution, the outcome found by its key, the journal on the keyring.
    void depositUnderALostAnswer()
    {
        // Declared before the fixture, which receives only a plain pointer to it: locals are
        // destroyed in reverse order, so the store outlives its user.
        std::unique_ptr<KeychainSecureStore> store = keychain(QStringLiteral("savings"));
        QVERIFY2(store, "the Secret Service is not available");
        Fixture fx(store.get());
        QVERIFY(fx.started);
        // The desk loses one answer, though the deposit itself is carried out. The page then knows
        // nothing of the result and has to ask for it.
        fx.desk.drops = 1;
        auto state = openGoal(fx, goal());
        QVERIFY(state->canDeposit());
        answerForm(state->form(), [](SavingsFormState *form) {
            form->setAmountText(QStringLiteral("100,5"));
            form->setAccount(QStringLiteral("acc-02"));
            form->submit();
        });
        // The argument tells the direction: false deposits into the goal, true withdraws from it.
        runTask(state->move(false));
        QCOMPARE(fx.pinTitle, QStringLiteral("Verser dans la tirelire"));
        // Exactly one body means that the outcome was looked up, not obtained by sending the
        // deposit again.
        QVERIFY2(fx.desk.bodies.size() == 1, qPrintable(state->guard()->statusMessage()));
        const QJsonObject body = fx.desk.bodies.first();
        QCOMPARE(body.value(QStringLiteral("amount")).toString(), QStringLiteral("100.50"));
        QCOMPARE(body.value(QStringLiteral("source_account_id")).toString(), QStringLiteral("acc-02"));
        QCOMPARE(body.value(QStringLiteral("goal_id")).toString(), QStringLiteral("41"));
        // A deposit names only the account the money leaves. The account field changes with the
        // direction, as the withdrawal test shows from the other side.
        QVERIFY(!body.contains(QStringLiteral("destination_account_id")));
        // The desk counts executions by key: one key, carried out once. A retry under a new key
        // would show as a second entry, a repeated execution under the same key as a count of 2.
        QCOMPARE(fx.desk.executions.size(), 1);
        QCOMPARE(fx.desk.executions.begin().value(), 1);
        QVERIFY2(!state->guard()->hasStatus(), qPrintable(state->guard()->statusMessage()));
        // Once the outcome is known, the intent is closed and nothing is left in the journal for a
        // later recovery.
        QCOMPARE(fx.intents->followUpCount(), 0);
    }

    // A completed goal takes no more deposits but its money can still be taken out, so
    // canDeposit() and canAct() must differ here.
    void withdrawalAndMissingAccounts()
    {
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject completed = goal();
        completed.insert(QStringLiteral("status"), QStringLiteral("completed"));
        auto state = openGoal(fx, completed);
        QVERIFY(!state->canDeposit());
        QVERIFY(state->canAct());
        // A failed QCOMPARE in here leaves only this lambda, before the submit, so the form would
        // then stay unanswered.
        answerForm(state->form(), [](SavingsFormState *form) {
            QCOMPARE(form->title(), QStringLiteral("Retirer de la tirelire"));
            QCOMPARE(form->accountLabel(), QStringLiteral("Compte Money destinataire"));
            form->setAmountText(QStringLiteral("40"));
            form->submit();
        });
        runTask(state->move(true));
        QCOMPARE(fx.desk.bodies.size(), 1);
        QCOMPARE(fx.desk.bodies.first().value(QStringLiteral("destination_account_id")).toString(),
                 QStringLiteral("acc-01"));

        // The session changes while the form is open: nothing is sent.
        fx.desk.bodies.clear();
        answerForm(state->form(), [&fx](SavingsFormState *form) {
            fx.session.auth->lock();
            form->cancel();
        });
        runTask(state->move(false));
        // The form was cancelled after the lock, and that must not read as an ordinary cancel: the
        // guard tells the session change and the goal leaves the page.
        QCOMPARE(fx.desk.bodies.size(), 0);
        QCOMPARE(state->guard()->statusMessage(), SavingsGuard::sessionChangedText);
        QVERIFY(!state->hasGoal());
    }

    // A withdrawal above what the goal holds is refused in the form, which
    // stays open and filled, before any PIN; the corrected amount goes out
    // once, the form closes and the page offers the receipt with its fee
    // and both parties.
    void withdrawalRefusedInItsFormThenDone()
    {
        Fixture fx;
        QVERIFY(fx.started);
        auto state = openGoal(fx, goal());
        QVERIFY(state->canAct());
        answerForm(state->form(), [](SavingsFormState *form) {
            form->setAmountText(QStringLiteral("5000"));
            form->submit();
        });
        // Started without runTask(), because a refused withdrawal leaves the form open and the
        // task pending; waiting for its end here would block. It is finished further down, after
        // the corrected amount.
        QCoro::Task<void> moving = state->move(true);
        SavingsFormState *form = state->form();
        MoneyStepOutcome *outcome = state->outcome();
        // Waits for the refusal and for the end of the work, since the form can be edited and
        // submitted again only once the step is idle.
        QVERIFY(QTest::qWaitFor([&] { return outcome->refused() && !outcome->busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(outcome->stepName(), MoneyStepNames::savingsWithdrawal);
        QVERIFY(!outcome->amountText().isEmpty());
        QVERIFY(form->isOpen());
        QCOMPARE(form->amountText(), QStringLiteral("5000"));
        // No PIN title means that the PIN was not asked: the refusal comes before the user has to
        // authorise anything.
        QVERIFY(fx.pinTitle.isEmpty());
        QCOMPARE(fx.desk.bodies.size(), 0);

        // Edited: what was told goes; the right amount is sent once.
        form->setAmountText(QStringLiteral("40"));
        QVERIFY(!outcome->shown());
        // Two submits in a row, as from a double click, with no event loop between them. The
        // second must have no effect: the desk receives one body.
        form->submit();
        form->submit();
        runTask(std::move(moving));
        QCOMPARE(fx.desk.bodies.size(), 1);
        QCOMPARE(fx.pinTitle, QStringLiteral("Retirer de la tirelire"));
        QVERIFY(!form->isOpen());
        QCOMPARE(outcome->tone(), OperationFeedbackTone::Success);
        QVERIFY(outcome->hasReceipt());
        // The receipt is checked by its parts, the fee and both parties. For a withdrawal the goal
        // is the payer and the user's Money account the beneficiary.
        const QString receipt = outcome->receiptView()->detailText;
        QVERIFY2(receipt.contains(QStringLiteral("Frais")), qPrintable(receipt));
        QVERIFY2(receipt.contains(QStringLiteral("Payé par \u00B7 Tirelire Ma prochaine voiture")), qPrintable(receipt));
        QVERIFY2(receipt.contains(QStringLiteral("Bénéficiaire \u00B7 Mon compte Money")), qPrintable(receipt));
    }

    void noEligibleAccount()
    {
        Fixture fx;
        QVERIFY(fx.started);
        auto state = openGoal(fx, goal());
        // Only the enterprise account is left.
        const QJsonObject firm = account(QStringLiteral("acc-03"), QStringLiteral("Boutique"), QStringLiteral("enterprise"));
        // Replaces the fixture's accounts after the goal has loaded. The remaining account is even
        // the active one in its context, yet as an enterprise account it must not be offered for
        // savings.
        fx.service().on("GET", "/v1/money/bootstrap",
                        FakeResponse::json(envelope(QJsonObject{
                            {"accounts", QJsonArray{firm}},
                            {"context", QJsonObject{{"active_account_id", "acc-03"}, {"context_version", 4},
                                                    {"account", firm}}}})));
        // The holder still has the accounts it read earlier, so it must read again before the
        // move.
        runTask(fx.accounts->refresh(false));
        QStringList notices;
        connect(state.get(), &SavingsGoalScreenState::noticeRequested, state.get(),
                [&](const QString &t) { notices.append(t); });
        // No form answer is prepared: move() has to end by itself with a notice. Opening the form
        // would leave it waiting.
        runTask(state->move(false));
        QCOMPARE(notices, QStringList{SavingsGoalScreenState::noAccountText});
        QVERIFY(!state->form()->isOpen());
    }

    // "sent" is the expected_revision the request must carry, and -1 means that no request may
    // leave. A first schedule sends 0, the revision that stands for "none yet".
    void scheduleRevisions_data()
    {
        QTest::addColumn<QJsonValue>("revision");
        QTest::addColumn<bool>("hasSchedule");
        QTest::addColumn<int>("sent");
        QTest::newRow("first schedule") << QJsonValue() << false << 0;
        QTest::newRow("revision 4") << QJsonValue(4) << true << 4;
        // Since 0 means that no schedule exists, an existing one cannot carry it. A text, a
        // fraction or a missing revision is refused as well and not converted: a guessed revision
        // could overwrite someone else's change.
        QTest::newRow("revision 0") << QJsonValue(0) << true << -1;
        QTest::newRow("revision as a text") << QJsonValue(QStringLiteral("4")) << true << -1;
        QTest::newRow("revision 2.5") << QJsonValue(2.5) << true << -1;
        QTest::newRow("no revision") << QJsonValue(QJsonValue::Undefined) << true << -1;
    }
    void scheduleRevisions()
    {
        QFETCH(QJsonValue, revision);
        QFETCH(bool, hasSchedule);
        QFETCH(int, sent);
        Fixture fx;
        QVERIFY(fx.started);
        auto state = openGoal(fx, hasSchedule ? withSchedule(goal(), revision) : goal());
        fx.service().on("PUT", "/v1/savings/goals/41/schedule", FakeResponse::json(envelope(QJsonObject{})));
        answerForm(state->form(), [](SavingsFormState *form) { form->submit(); });
        // Without a schedule there is no amount to prefill, so this answer types one before it
        // submits.
        if (!hasSchedule)
            answerForm(state->form(), [](SavingsFormState *form) {
                form->setAmountText(QStringLiteral("10"));
                form->submit();
            });
        runTask(state->programSchedule());
        const QList<RecordedRequest> puts = fx.service().requestsTo("PUT", "/v1/savings/goals/41/schedule");
        // A revision that cannot be used is treated like a stale one: nothing is sent, the page
        // says why, and scheduling stays closed.
        if (sent < 0) {
            QCOMPARE(puts.size(), 0);
            QVERIFY(state->scheduleStale());
            QCOMPARE(state->guard()->statusMessage(), SavingsGoalScreenState::staleRevisionText);
            QVERIFY(!state->canSchedule());
            return;
        }
        QCOMPARE(puts.size(), 1);
        const QJsonObject body = puts.first().json();
        // The default of -1 keeps a missing field apart from a real 0, which is the value expected
        // for the first schedule.
        QCOMPARE(body.value(QStringLiteral("expected_revision")).toInt(-1), sent);
        QCOMPARE(body.value(QStringLiteral("pin")).toString(), QStringLiteral("9173"));
        QCOMPARE(fx.pinTitle, QStringLiteral("Autoriser les versements programmés"));
        QCOMPARE(body.value(QStringLiteral("idempotency_key")).toString().size(), 48);
    }

    void pauseResumeAndStaleRefusal()
    {
        Fixture fx;
        QVERIFY(fx.started);
        auto state = openGoal(fx, withSchedule(goal(), 4));
        // The answer has no data, which is enough for a pause: the page must not need a returned
        // schedule.
        fx.service().on("POST", "/v1/savings/goals/41/schedule/pause", FakeResponse::json(envelope(QJsonValue())));
        runTask(state->toggle());
        // Pausing only stops money from moving, so it asks no PIN; resuming, further down, lets it
        // move again and asks one.
        QCOMPARE(fx.pinAsked, 0);
        QCOMPARE(fx.service().countOf("POST", "/v1/savings/goals/41/schedule/pause"), 1);

        // The schedule is now paused and its revision has gone from 4 to 5. The page must offer to
        // resume and name 5 in the request, not the 4 it first read.
        fx.serveGoal(withSchedule(goal(), 5, QStringLiteral("paused")));
        runTask(state->load());
        QCOMPARE(state->toggleText(), QStringLiteral("Reprendre"));
        fx.service().on("POST", "/v1/savings/goals/41/schedule/resume",
                        FakeResponse::json(409, {{"success", false}, {"error", "Version périmée"},
                                                 {"error_code", "savings_schedule_changed"}}));
        runTask(state->toggle());
        QCOMPARE(fx.pinAsked, 1);
        QCOMPARE(fx.service().requestsTo("POST", "/v1/savings/goals/41/schedule/resume").first().json()
                     .value(QStringLiteral("expected_revision")).toInt(), 5);
        // The 409 with its code closes the schedule actions until a fresh read, because what the
        // page shows is no longer what the service holds.
        QVERIFY(state->scheduleStale());
        QVERIFY(!state->canSchedule());
        QVERIFY(state->staleNotice().startsWith(QStringLiteral("Cette programmation a été modifiée.")));
        QCOMPARE(state->guard()->statusMessage(), state->staleNotice());
        // This starts a read without handing back a task, hence the waits below. The service still
        // serves the schedule at revision 5, and reading it anew is what reopens the actions.
        state->refreshFromNotice();
        QTRY_VERIFY(!state->scheduleStale());
        QTRY_VERIFY(state->canSchedule());
    }

    void movementPages()
    {
        Fixture fx;
        QVERIFY(fx.started);
        auto state = openGoal(fx, goal());
        QJsonArray rows;
        // Fifty rows fill one page and the total is 120, so more must be offered.
        for (int i = 0; i < 50; ++i)
            rows.append(QJsonObject{{"direction", "deposit"}, {"amount", "10.00"}, {"created_at", "2026-12-01T10:00:00Z"},
                                    {"operation_id", QStringLiteral("op-%1").arg(i)}});
        fx.service().on("GET", "/v1/savings/goals/41/contributions",
                        FakeResponse::json(envelope(QJsonObject{{"contributions", rows}, {"total", 120}})));
        runTask(state->load());
        QCOMPARE(state->movementRows().size(), 50);
        QVERIFY(state->showMore());
        // A movement shows a short reference, never the operation's whole id.
        rows[0] = QJsonObject{{"direction", "deposit"}, {"amount", "100.0000"}, {"created_at", "2026-12-10T06:29:00Z"},
                              {"source_account_label", "Compte principal"},
                              {"operation_id", "7d1f3a2b-5c4e-4f6a-8b9c-0d1e2f3a4b5c"}};
        fx.service().on("GET", "/v1/savings/goals/41/contributions",
                        FakeResponse::json(envelope(QJsonObject{{"contributions", rows}, {"total", 120}})));
        runTask(state->load());
        // 06:29Z shows as 07:29 in Kinshasa, 100.0000 as "100,00" with the currency taken from the
        // goal, since the row has none. The reference is the first eight characters of the id in
        // capitals.
        QCOMPARE(state->movements().first().toMap().value("subtitle").toString(),
                 QStringLiteral("10/12/2026 07:29 (Kinshasa)\n100,00 USD\nCompte principal\nRéférence : 7D1F3A2B"));
        fx.service().clearRequests();
        // The generation ties the read to the goal now on the page, and true asks for the next
        // page, added to the rows already shown.
        runTask(state->loadMovements(state->guard()->generation(), true));
        const RecordedRequest more = *fx.service().last();
        QCOMPARE(more.query().queryItemValue(QStringLiteral("offset")), QStringLiteral("50"));
        QCOMPARE(more.query().queryItemValue(QStringLiteral("limit")), QStringLiteral("50"));
        // 50 rows were there and 50 are added. The fake service returns the same page twice, so
        // the sum also shows that the rows are appended and not replaced.
        QCOMPARE(state->movementRows().size(), 100);

        fx.service().on("GET", "/v1/savings/goals/41/contributions",
                        FakeResponse::json(envelope(QJsonObject{{"total", 3}})));
        // A total without its list is an error of the movements alone: the goal stays on the page
        // with the error beside it.
        runTask(state->load());
        QCOMPARE(state->movementsError(), SavingsGoalScreenState::incompleteMovementsText);
        QVERIFY(state->hasGoal());
    }

    void dealerPayment()
    {
        Fixture fx;
        QVERIFY(fx.started);
        QJsonObject car = goal();
        car.insert(QStringLiteral("current_amount"), QStringLiteral("1500.0000"));
        car.insert(QStringLiteral("dealer"), QJsonObject{{"business_name", "Kin Motors"}, {"city", "Kinshasa"}});
        auto state = openGoal(fx, car);
        QVERIFY(state->canPay());

        // A quote without its expiry cannot be confirmed.
        QJsonObject quote{{"quote_id", "q-1"},          {"goal_name", "Ma prochaine voiture"},
                          {"merchant_name", "Kin Motors"}, {"destination_account_number", "243000000000099"},
                          {"amount", "1500.0000"},       {"fee_amount", "15.0000"},
                          {"net_settlement", "1485.0000"}, {"total_debited", "1500.0000"},
                          {"currency", "USD"}};
        // The fee comes out of the amount and is not added to it: 1500 is debited and 1500 - 15 =
        // 1485 reaches the dealer. Only the expiry is absent, so it alone explains the refusal.
        fx.service().on("POST", "/v1/savings/goals/41/dealer-payment/quote", FakeResponse::json(envelope(quote)));
        // A quote without its expiry is refused before its review and PIN.
        QCoro::Task<void> paying = state->pay();
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        QVERIFY(state->outcome()->refused());
        QCOMPARE(state->outcome()->text(), MoneyStepOutcome::expiredText);
        // The refusal is told beside the dealer, and the general action refusal stays empty, so
        // the user does not read it twice.
        QVERIFY(state->dealerTold());
        QVERIFY(state->actionRefusal().isEmpty());
        QCOMPARE(fx.pinAsked, 0);
        QVERIFY(fx.desk.bodies.isEmpty());

        // A valid quote; the answer without its payment record: left to
        // verify, never told paid, the intent kept for the recovery.
        quote.insert(QStringLiteral("expires_at"), QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate));
        fx.service().on("POST", "/v1/savings/goals/41/dealer-payment/quote", FakeResponse::json(envelope(quote)));
        // The desk accepts the payment but leaves its record out of the answer, so the page can
        // claim neither success nor refusal.
        fx.desk.withPayment = false;
        QCoro::Task<void> second = state->pay();
        // The outcome of the first attempt may still be around, so the wait also asks for a body
        // at the desk, which only the second attempt produces.
        QTRY_VERIFY(!state->outcome()->busy() && fx.desk.bodies.size() == 1);
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        QCOMPARE(fx.pinAsked, 1);
        QCOMPARE(QJsonDocument(fx.desk.bodies.first()).object().value(QStringLiteral("quote_id")).toString(),
                 QStringLiteral("q-1"));
        QCOMPARE(state->outcome()->text(), SavingsGoalScreenState::receiptToVerifyText);
        QVERIFY(!state->outcome()->refused() && !state->outcome()->hasReceipt());
        // The unresolved payment stays in the journal, where the deposit with a known outcome left
        // nothing.
        QCOMPARE(fx.intents->followUpCount(), 1);

        // A new quote, with its payment record: told paid beside the dealer,
        // its receipt offered, acknowledged.
        fx.desk.withPayment = true;
        // A new quote id makes this a separate payment from the one still to verify, hence the
        // second body expected at the desk.
        quote.insert(QStringLiteral("quote_id"), QStringLiteral("q-2"));
        fx.service().on("POST", "/v1/savings/goals/41/dealer-payment/quote", FakeResponse::json(envelope(quote)));
        QCoro::Task<void> third = state->pay();
        QTRY_VERIFY(fx.desk.bodies.size() == 2 && !state->outcome()->busy());
        QVERIFY2(state->outcome()->tone() == OperationFeedbackTone::Success, qPrintable(state->outcome()->text()));
        QVERIFY(state->outcome()->hasReceipt());
        QCOMPARE(state->outcome()->receiptView()->title, QStringLiteral("Paiement Tirelire"));
        QVERIFY(state->dealerTold());
        // The page goes on working after the outcome is told, so the check that no status remains
        // waits for the guard to be idle.
        QTRY_VERIFY(!state->guard()->busy());
        QVERIFY(!state->guard()->hasStatus());
    }
};

// Supplies main() with an application object, whose event loop the waits and the coroutines need.
// The moc include that follows is required because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestSavingsScreenStates)
#include "tst_savings_screen_states.moc"
