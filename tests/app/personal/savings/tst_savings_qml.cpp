// The savings pages loaded offscreen in light and dark with no QML warning,
// with screenshots of their main states under the build folder: the goals
// (and the empty list), the form's three kinds, a car goal without and with
// a dealer and once paid, the schedule's states and run labels, the dealer
// dialogs.

#include "savings_fixture.h"

#include "personal/savings/savings_dealer_dialogs.h"
#include "personal/savings/savings_goal_screen_state.h"
#include "personal/savings/savings_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace SavingsFixture;

namespace {

// Takes the bare type name: "SavingsScreen" resolves to SavingsScreen.qml in the module's
// resources.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Savings/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Puts the fixture's holders into a WalletApp, so pages work on the same session, accounts and
// intents that the test controls. Tests declare it before the harness, so the harness and its page
// are torn down while those holders still exist.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The provider lambdas return pointers that the fixture still owns, and they capture this
        // object, so it must not be moved.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return f.accounts.get(); });
    }
    // Declared before app, so the application is destroyed before the holders and the client it
    // was given.
    Fixture f;
    std::unique_ptr<WalletApp> app;
};

// Goal 41 made locked and given an active weekly schedule. The source account matches acc-01 of
// the fixture, and the next run, 23 December 2026, is a Wednesday, in line with weekday 3 counted
// from Monday as 1.
QJsonObject carGoal()
{
    QJsonObject g = goal();
    g.insert(QStringLiteral("is_locked"), true);
    g.insert(QStringLiteral("schedule"),
             QJsonObject{{"amount", "50.00"}, {"frequency", "weekly"}, {"weekday", 3}, {"status", "active"},
                         {"source_account_label", "Compte principal"}, {"source_account_number", "243000000000101"},
                         {"source_account_id", "acc-01"}, {"next_run_at", "2026-12-23T07:00:00Z"},
                         {"last_result", "completed"}, {"revision", 2}});
    return g;
}

// Fills the movements and run history of goal 41. Call it after serveGoal(), which registers empty
// answers on the same two paths: the later registration is the one served. The total of 3 exceeds
// the two movements listed, so the page receives an incomplete list.
void serveDetails(Fixture &f)
{
    f.service().on("GET", "/v1/savings/goals/41/contributions",
                   FakeResponse::json(envelope(QJsonObject{
                       {"contributions",
                        QJsonArray{QJsonObject{{"direction", "deposit"}, {"contribution_type", "recurring"},
                                               {"created_at", "2026-12-09T07:00:00Z"}, {"amount", "50.00"},
                                               {"source_account_label", "Compte principal"},
                                               {"operation_id", "7d1f3a2b-5c4e-4f6a-8b9c-0d1e2f3a4b5c"}},
                                   QJsonObject{{"direction", "withdrawal"}, {"created_at", "2026-12-01T10:00:00Z"},
                                               {"amount", "20.00"}, {"destination_account_label", "Épargne"}}}},
                       {"total", 3}})));
    // One run for each kind of result: completed with an amount moved, insufficient funds without
    // one, and blocked with a result code. The goal test waits for exactly these three, so adding
    // a run means changing that wait.
    f.service().on("GET", "/v1/savings/goals/41/schedule/history",
                   FakeResponse::json(envelope(QJsonObject{
                       {"runs", QJsonArray{QJsonObject{{"status", "completed"}, {"due_at", "2026-12-09T07:00:00Z"},
                                                       {"scheduled_amount", "50.00"}, {"amount", "50.00"}},
                                           QJsonObject{{"status", "insufficient_funds"},
                                                       {"due_at", "2026-12-02T07:00:00Z"},
                                                       {"scheduled_amount", "50.00"}},
                                           QJsonObject{{"status", "blocked"}, {"result_code", "consent_changed"},
                                                       {"due_at", "2026-11-25T07:00:00Z"},
                                                       {"scheduled_amount", "50.00"}}}}})));
}

} // namespace

class TestSavingsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Moves the standard paths to Qt's test locations, so a run does not touch the user's own
    // settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each test runs once per row, and the column name must match the one passed to QFETCH.
    void goalsScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void goalsScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        // A failed setup cannot stop the test from inside the constructor, so it is caught here,
        // before a page is loaded on half-built holders.
        QVERIFY(fixture.f.started);
        QJsonObject home = goal(QStringLiteral("42"));
        home.insert(QStringLiteral("name"), QStringLiteral("Parcelle à Mont-Ngafula"));
        home.insert(QStringLiteral("category"), QStringLiteral("home"));
        home.insert(QStringLiteral("currency"), QStringLiteral("CDF"));
        home.insert(QStringLiteral("current_amount"), QStringLiteral("2500000"));
        home.insert(QStringLiteral("target_amount"), QStringLiteral("15000000"));
        // 2,500,000 of 15,000,000 is about 16.7 percent. The amounts come without decimals here,
        // unlike those of the base goal.
        home.insert(QStringLiteral("progress_pct"), 16.7);
        QJsonObject paid = goal(QStringLiteral("43"));
        paid.insert(QStringLiteral("name"), QStringLiteral("Frais universitaires"));
        paid.insert(QStringLiteral("category"), QStringLiteral("education"));
        paid.insert(QStringLiteral("paid_operation_id"), QStringLiteral("op-9"));
        // Deliberately above 100 and unrelated to the inherited 1400 of 1500, so the list is drawn
        // with an overfull progress value.
        paid.insert(QStringLiteral("progress_pct"), 150);
        // Registered before the page loads. The three goals cover an ordinary one, one in another
        // currency and one already paid.
        fixture.f.service().on("GET", "/v1/savings/goals", FakeResponse::json(envelope(QJsonArray{goal(), home, paid})));
        QmlHarness harness;
        // Set before loading, so the page is built in the row's theme from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("SavingsScreen"));
        // A page that fails to load comes back null, and the collected QML warnings then become
        // the failure message.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<SavingsScreenState *>();
        QVERIFY(state);
        // The goals arrive through the event loop, so the count is polled. Rendering sooner could
        // capture the page before its list.
        QTRY_COMPARE(state->goals().size(), 3);
        QVERIFY(harness.render(520, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-goals") + suffix).isEmpty());

        state->create();
        QTRY_VERIFY(state->form()->isOpen());
        QVERIFY(harness.render(520, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-form-goal") + suffix).isEmpty());
        // Submitted without filling a field, so the next screenshot shows how the form responds to
        // its initial values.
        state->form()->submit();
        QVERIFY(harness.render(520, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-form-goal-errors") + suffix).isEmpty());
        state->form()->cancel();

        // Replaces the earlier list under the same path. The open page sees the change only
        // through reload().
        fixture.f.service().on("GET", "/v1/savings/goals", FakeResponse::json(envelope(QJsonArray{})));
        state->reload();
        QTRY_VERIFY(state->showEmpty());
        QVERIFY(harness.render(520, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-goals-empty") + suffix).isEmpty());

        // Locks the session under a page that is already loaded. It comes last because the steps
        // above need the unlocked session.
        fixture.f.session.auth->lock();
        QVERIFY(harness.render(520, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-goals-session") + suffix).isEmpty());
        // Repeats the warning check for the form, the empty list and the locked session, which
        // were rendered after the first one.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Reuses the light and dark rows, so both tests run under the same themes.
    void goalScreen_data() { goalsScreen_data(); }
    void goalScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The order matters: serveGoal() gives empty movements and history, which serveDetails()
        // then replaces.
        fixture.f.serveGoal(carGoal());
        serveDetails(fixture.f);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The id given to the page must be that of carGoal(), since the routes above are
        // registered for goal 41.
        QQuickItem *page = harness.load(screen("SavingsGoalScreen"), {{QStringLiteral("goalId"), QStringLiteral("41")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<SavingsGoalScreenState *>();
        QVERIFY(state);
        // The goal, the guard's own loading and the run history may finish at different moments.
        // Waiting for all three keeps the screenshot from showing a partly filled page.
        QTRY_VERIFY(state->hasGoal() && !state->guard()->loading() && state->runs().size() == 3);
        QVERIFY(harness.render(520, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-goal-car") + suffix).isEmpty());

        // The movement and schedule forms.
        state->deposit();
        QTRY_VERIFY(state->form()->isOpen());
        QVERIFY(harness.render(520, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-form-movement") + suffix).isEmpty());
        state->form()->cancel();
        // Closing the form does not by itself mean the deposit has let go of the guard, so the
        // next action waits until it is free.
        QTRY_VERIFY(!state->guard()->busy());
        state->program();
        QTRY_VERIFY(state->form()->isOpen());
        QVERIFY(harness.render(520, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-form-schedule") + suffix).isEmpty());
        state->form()->cancel();

        // A dealer linked, the target reached; then the paused schedule.
        QJsonObject linked = carGoal();
        // Brings the saved amount up to the target of 1500, which together with the dealer gives
        // the state in which canPay() is checked below.
        linked.insert(QStringLiteral("current_amount"), QStringLiteral("1500.0000"));
        linked.insert(QStringLiteral("dealer"), QJsonObject{{"business_name", "Kin Motors"}, {"city", "Kinshasa"}});
        // toObject() returns a copy, so the edited schedule has to be inserted back into the goal
        // to take effect.
        QJsonObject paused = linked.value(QStringLiteral("schedule")).toObject();
        paused.insert(QStringLiteral("status"), QStringLiteral("paused"));
        paused.insert(QStringLiteral("last_result"), QStringLiteral("blocked"));
        paused.insert(QStringLiteral("last_result_code"), QStringLiteral("savings_custody_review_required"));
        linked.insert(QStringLiteral("schedule"), paused);
        fixture.f.serveGoal(linked);
        serveDetails(fixture.f);
        // Runs the reload to its end, so canPay() can be checked directly afterwards without
        // polling.
        runTask(state->load());
        QVERIFY(state->canPay());
        QVERIFY(harness.render(520, 2200));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-goal-dealer") + suffix).isEmpty());

        // The dealer list and the quote.
        fixture.f.service().on("GET", "/v1/savings/goals/41/dealers",
                               FakeResponse::json(envelope(QJsonArray{
                                   QJsonObject{{"merchant_id", "m-1"}, {"business_name", "Kin Motors"},
                                               {"city", "Kinshasa"}, {"address_line", "Boulevard du 30 Juin"}},
                                   QJsonObject{{"merchant_id", "m-2"}, {"business_name", "Lubumbashi Autos"},
                                               {"address_line", "Avenue Kasavubu"}}})));
        // Started but not run to its end through runTask, because the test has to look at the
        // dialog and close it while the choice is still in progress.
        QCoro::Task<void> choosing = state->choose();
        QTRY_VERIFY(state->dealerChoice()->isOpen());
        QVERIFY(harness.render(520, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-dealer-choice") + suffix).isEmpty());
        state->dealerChoice()->close();
        QTRY_VERIFY(!state->guard()->busy());

        // The quote needs its own route, since the desk answers only the confirm step. Its figures
        // match the desk's payment record: 1500 debited, a fee of 15 and 1485 settled. The expiry
        // is set 900 seconds from now, so the quote stays current whatever the date of the run.
        fixture.f.service().on("POST", "/v1/savings/goals/41/dealer-payment/quote",
                               FakeResponse::json(envelope(QJsonObject{
                                   {"quote_id", "q-1"}, {"goal_name", "Ma prochaine voiture"},
                                   {"merchant_name", "Kin Motors"}, {"destination_account_number", "243000000000099"},
                                   {"amount", "1500.0000"}, {"fee_amount", "15.0000"}, {"net_settlement", "1485.0000"},
                                   {"total_debited", "1500.0000"}, {"currency", "USD"},
                                   {"expires_at", QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate)}})));
        // The payment takes the shared step: reviewed, then under the PIN,
        // told beside the dealer with its receipt.
        state->guard()->setPinAsk(fixture.f.pinAsk());
        QCoro::Task<void> paying = state->pay();
        // Shown alone is not enough, as the outcome may be visible while still busy. Both
        // conditions together mark the final result.
        QTRY_VERIFY(state->outcome()->shown() && !state->outcome()->busy());
        // Checks that the result is told beside the dealer and was not refused. On failure, the
        // outcome's own text explains why.
        QVERIFY2(state->dealerTold() && !state->outcome()->refused(), qPrintable(state->outcome()->text()));
        QQuickItem *told = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("savings-goal-dealer-outcome"));
        QVERIFY(told);
        // Finding the item proves only that it exists, so its visibility is polled separately.
        QTRY_VERIFY(told->isVisible());
        QVERIFY(harness.render(520, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-dealer-paid") + suffix).isEmpty());
        // The payment has to release the guard before the goal is served again and reloaded.
        QTRY_VERIFY(!state->guard()->busy());

        // Paid: every action disabled.
        QJsonObject done = linked;
        // Uses the same operation id as the payment record below, as both describe one payment. It
        // is fixed data, separate from the id the desk made for the payment above.
        done.insert(QStringLiteral("paid_operation_id"), QStringLiteral("8e2a4c6d-1b3f-4a5e-9c7d-2f4b6d8e0a1c"));
        done.insert(QStringLiteral("dealer_payment"),
                    QJsonObject{{"paid_at", "2026-12-16T08:00:00Z"}, {"total_debited", "1500.0000"},
                                {"net_settlement", "1485.0000"}, {"operation_id", "8e2a4c6d-1b3f-4a5e-9c7d-2f4b6d8e0a1c"}});
        // Also resets movements and history to empty, since serveDetails() is not called again
        // this time.
        fixture.f.serveGoal(done);
        runTask(state->load());
        QVERIFY(!state->canDeposit() && !state->canAct() && !state->canPay());
        QVERIFY(harness.render(520, 2200));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("savings-goal-paid") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() with the Qt application object. The moc include that follows is required because
// the Q_OBJECT class is defined in a source file instead of a header.
QTEST_MAIN(TestSavingsQml)
#include "tst_savings_qml.moc"
