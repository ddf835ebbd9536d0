// Savings goals through the real pages against the real sandbox program:
// Amani opens her goals, her car goal (one deposit short of its target,
// fed every week, a dealer linked), pauses and resumes the automatic
// funding, changes it with her PIN, deposits the last 100 USD as a
// financial intent, then pays the dealer after reviewing the quote: the
// receipt shows and the goal reads as paid, every action disabled.

#include "sandbox/sandbox_screens.h"

#include "personal/savings/savings_dealer_dialogs.h"
#include "personal/savings/savings_form_state.h"
#include "foundation/auth/pin_dialog.h"
#include "personal/savings/savings_goal_screen_state.h"
#include "personal/savings/savings_guard.h"
#include "personal/savings/savings_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// Reads one field of the loaded goal's schedule as text, so that the waits and comparisons in
// scheduleWrites() can all be made on strings. It reads through the state object at each call,
// which lets a polling wait see the new value once a write has come back.
QString scheduleText(const SavingsGoalScreenState *goal, QStringView key)
{
    // With no goal loaded the result is an empty string, which equals none of the values awaited
    // below, so a wait keeps polling instead of dereferencing nothing.
    if (!goal->goal())
        return QString();
    const OrderedJson schedule = goal->goal()->value(u"schedule");
    const OrderedJson value = schedule.value(key);
    // A field that isn't a JSON string goes through its scalar text, so a revision can be compared
    // with "2" whichever way it is encoded.
    return value.isString() ? value.toString() : value.scalarText();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one signed-in window and
// one sandbox, so each builds on what the earlier ones left: goalsList() supplies the ids,
// scheduleWrites() counts revisions from the initial schedule, and depositThenPayTheDealer()
// starts on the page refusalsComeBeforeThePin() left open. Reordering the slots breaks these
// links. A failed check leaves only its own function; the following ones still run on whatever
// state remains.
class TestSandboxSavingsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("savings")};
    // Both ids stay empty until goalsList() has read them from the rows; the later functions
    // append them to "/savings/" to reach a goal's page.
    QString carId_;
    QString plotId_;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void goalsList()
    {
        SavingsScreenState *list = screens_.open<SavingsScreenState>(QStringLiteral("/savings"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // The rows arrive after the page opens. Waiting for exactly two also makes the reads of
        // first() and at(1) below valid.
        QVERIFY2(QTest::qWaitFor([&] { return list->goalRows().size() == 2; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->guard()->statusMessage()));
        QVERIFY(screens_.waitForText(QStringLiteral("Ma prochaine voiture")));
        QVERIFY(screens_.showsText(QStringLiteral("Parcelle à Mont-Ngafula")));
        // The ids are taken by position: car first, plot second. The two texts above prove that
        // both goals are shown, not their order; a swap would surface later, when the car's page
        // must show its dealer and the plot must be locked.
        carId_ = list->goalRows().first().value(u"goal_id").toString();
        plotId_ = list->goalRows().at(1).value(u"goal_id").toString();
        screens_.screenshot(QStringLiteral("goals"));
    }

    void scheduleWrites()
    {
        SavingsGoalScreenState *goal = screens_.open<SavingsGoalScreenState>(QStringLiteral("/savings/") + carId_);
        QVERIFY2(goal, qPrintable(screens_.location()));
        // scheduleText() needs a goal, and the first toggle should act on a settled page, so both
        // conditions are awaited.
        QVERIFY2(QTest::qWaitFor([&] { return goal->hasGoal() && !goal->guard()->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(goal->guard()->statusMessage()));
        QVERIFY(screens_.waitForText(QStringLiteral("Votre concessionnaire")));
        QVERIFY(screens_.showsText(QStringLiteral("Kivu Motors")));
        screens_.screenshot(QStringLiteral("car-goal"));

        // Pause without PIN, resume with it.
        QCOMPARE(scheduleText(goal, u"status"), QStringLiteral("active"));
        goal->toggleSchedule();
        // Waiting for the guard to be idle as well as for the new status keeps the next toggle
        // from starting while this write is still in progress.
        QVERIFY2(QTest::qWaitFor([&] { return scheduleText(goal, u"status") == u"paused" && !goal->guard()->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(goal->guard()->statusMessage()));
        QCOMPARE(scheduleText(goal, u"revision"), QStringLiteral("2"));
        // The same call as above, now on a paused schedule, so it resumes and asks for the PIN.
        goal->toggleSchedule();
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return scheduleText(goal, u"status") == u"active" && !goal->guard()->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(goal->guard()->statusMessage()));

        // A new amount, monthly, with the PIN.
        goal->program();
        QVERIFY(QTest::qWaitFor([&] { return goal->form()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        goal->form()->setAmountText(QStringLiteral("75"));
        goal->form()->setFrequency(QStringLiteral("monthly"));
        screens_.screenshot(QStringLiteral("schedule-form"));
        goal->form()->submit();
        QVERIFY(screens_.typePin(pin));
        // The frequency marks the arrival of the new schedule; amount and revision are then read
        // from that same goal.
        QVERIFY2(QTest::qWaitFor([&] { return scheduleText(goal, u"frequency") == u"monthly" && !goal->guard()->busy(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(goal->guard()->statusMessage()));
        // The form was given "75"; the schedule holds the amount with four decimals.
        QCOMPARE(scheduleText(goal, u"amount"), QStringLiteral("75.0000"));
        // One revision per write: the pause gave 2, the resume 3 and this change 4.
        QCOMPARE(scheduleText(goal, u"revision"), QStringLiteral("4"));
        QVERIFY(screens_.waitForText(QStringLiteral("de chaque mois")));
    }

    // A deposit above the account's balance and a withdrawal from a locked
    // goal are refused under their buttons before any review or PIN; the
    // deposit's form goes, what it said stays until the next press.
    void refusalsComeBeforeThePin()
    {
        SavingsGoalScreenState *plot = screens_.open<SavingsGoalScreenState>(QStringLiteral("/savings/") + plotId_);
        QVERIFY(plot);
        QVERIFY(QTest::qWaitFor([&] { return plot->hasGoal() && !plot->guard()->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(plot->locked());
        plot->withdraw();
        QCOMPARE(plot->actionRefusal(), SavingsGoalScreenState::lockedWithdrawalText);
        // A form that must not open can't be waited for, so events run for 300 ms to give it the
        // chance to appear before the check.
        QTest::qWait(300);
        QVERIFY(!plot->form()->isOpen());
        QVERIFY2(screens_.showsText(SavingsGoalScreenState::lockedWithdrawalText), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("locked-withdrawal"));

        SavingsGoalScreenState *goal = screens_.open<SavingsGoalScreenState>(QStringLiteral("/savings/") + carId_);
        QVERIFY(goal);
        QVERIFY(QTest::qWaitFor([&] { return goal->hasGoal() && !goal->guard()->loading() && goal->canDeposit(); }, zorvane::testing::waitBudget(15000)));
        goal->deposit();
        QVERIFY(QTest::qWaitFor([&] { return goal->form()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        goal->form()->setAmountText(QStringLiteral("5000"));
        goal->form()->submit();
        // Refused at the amount, in the form that stays open and filled.
        QVERIFY2(QTest::qWaitFor([&] { return goal->outcome()->amountText().startsWith(QStringLiteral("Solde insuffisant")); }, zorvane::testing::waitBudget(5000)),
                 qPrintable(goal->outcome()->text()));
        QVERIFY(goal->form()->isOpen());
        QCOMPARE(goal->form()->amountText(), QStringLiteral("5000"));
        // The PIN dialog's state may be null here; either no dialog or a hidden one satisfies the
        // check.
        const PinDialogState *pinDialog = screens_.shown<PinDialogState>();
        QVERIFY(!pinDialog || !pinDialog->shown());
        // Told once: beside the amount, no band over the page (the sheet
        // draws the line at its next frame, later on a busy machine).
        QVERIFY(!goal->guard()->hasStatus());
        // Text and pattern both pass through squeezed(), so they are compared in the same form.
        const auto toldShort = [&] {
            return SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(QStringLiteral("Solde insuffisant :")));
        };
        QVERIFY2(QTest::qWaitFor([&] { return toldShort() > 0; }, zorvane::testing::waitBudget(5000)), qPrintable(screens_.screenText()));
        // The wait above accepts any count from 1 up; this line rejects a message drawn twice.
        QVERIFY2(toldShort() == 1, qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("deposit-short"));
        goal->form()->cancel();
        QVERIFY(QTest::qWaitFor([&] { return !goal->form()->isOpen(); }, zorvane::testing::waitBudget(5000)));
    }

    void depositThenPayTheDealer()
    {
        // Uses the car goal's page already on screen rather than opening it again.
        SavingsGoalScreenState *goal = screens_.shown<SavingsGoalScreenState>();
        QVERIFY(goal);
        // Not payable yet, which makes canPay() turning true further down the proof that the
        // deposit of 100 reached the goal.
        QVERIFY(!goal->canPay());
        goal->deposit();
        QVERIFY(QTest::qWaitFor([&] { return goal->form()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        goal->form()->setAmountText(QStringLiteral("100"));
        goal->form()->submit();
        // An empty result means the review was passed; otherwise the text tells why and becomes
        // the failure message. Labels ending in a space match only the start of a line whose
        // remainder isn't fixed here.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Montant : 100,00 USD"), QStringLiteral("Bénéficiaire : Tirelire "),
             QStringLiteral("Compte débité : ")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return goal->canPay(); }, zorvane::testing::waitBudget(20000)), qPrintable(goal->guard()->statusMessage()));
        QVERIFY(!goal->guard()->hasStatus());
        QVERIFY(screens_.waitForText(QStringLiteral("Versement manuel")));
        screens_.screenshot(QStringLiteral("target-reached"));

        goal->payDealer();
        const QString quoted = screens_.continueReview(
            {QStringLiteral("Concessionnaire : Kivu Motors"), QStringLiteral("Net reçu par le concessionnaire"),
             QStringLiteral("Total débité de la tirelire"), QStringLiteral("Compte débité : Tirelire ")});
        QVERIFY2(quoted.isEmpty(), qPrintable(quoted));
        screens_.screenshot(QStringLiteral("dealer-quote"));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return goal->outcome()->hasReceipt() && !goal->outcome()->busy(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(goal->outcome()->text() + goal->guard()->statusMessage()));
        QVERIFY(goal->dealerTold());
        QVERIFY(screens_.waitForText(QStringLiteral("Paiement au concessionnaire confirmé.")));
        screens_.screenshot(QStringLiteral("dealer-receipt"));
        // The receipt can show before the goal itself reads as paid, so that state gets its own
        // wait before the actions are checked.
        QVERIFY2(QTest::qWaitFor([&] { return goal->paid() && !goal->guard()->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(goal->guard()->statusMessage()));
        QVERIFY(!goal->canDeposit() && !goal->canAct() && !goal->canSchedule());
        QVERIFY(screens_.waitForText(QStringLiteral("Paiement au concessionnaire")));
        screens_.screenshot(QStringLiteral("paid"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The Q_OBJECT class is declared in a .cpp, so its moc output has to be included below it.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxSavingsScreens)
#include "tst_sandbox_savings_screens.moc"
