// The PIN entry panel and the PIN dialog loaded offscreen: no QML warning,
// a screenshot each, and the dialog opened by showPinDialog returns the PIN
// typed on its keypad.

#include "auth/pin_dialog.h"
#include "auth/pin_dialog_state.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

// Keeps a test from returning while the dialog it opened is still waiting:
// on the way out it cancels the dialog (or removes it when a validation
// holds it) and spins the event loop until the dialog's coroutine is over.
// Declare it after everything the coroutine writes to.
class DialogCloser
{
public:
    // Keeps references, so `finished` must be the very flag the coroutine sets; a copy would stay
    // false for good.
    DialogCloser(QmlHarness &harness, const bool &finished)
        : harness_(harness)
        , finished_(finished)
    {
    }
    // Also runs when a failed QVERIFY returns early from the test. It gives the coroutine up to 2
    // seconds after cancelling and up to 2 more after deleting the state, and does nothing if the
    // flag is already set.
    ~DialogCloser()
    {
        if (finished_)
            return;
        // The state is searched for at this point because the dialog may not have been created yet
        // when the test fails; a null result just skips the cancel.
        if (PinDialogState *state = harness_.window().contentItem()->findChild<PinDialogState *>())
            state->cancel();
        if (!QTest::qWaitFor([this] { return finished_; }, 2000)) {
            // Searched again and not reused: the event loop ran during the wait and may have
            // destroyed the object found earlier.
            if (PinDialogState *state = harness_.window().contentItem()->findChild<PinDialogState *>())
                delete state;
            if (QTest::qWaitFor([this] { return finished_; }, 2000))
                return;
        }
        // Aborting is the last resort, since returning would let a live coroutine write to locals
        // of the test that no longer exist.
        if (!finished_)
            qFatal("the PIN dialog's coroutine did not finish");
    }

private:
    QmlHarness &harness_;
    const bool &finished_;
};

} // namespace

// Tests the panel by itself through its properties, then the full dialog through showPinDialog.
// The dialog tests start a coroutine, find the PinDialogState under the window's content item, act
// on it directly and wait for the coroutine to store its outcome.
class TestPinDialogQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void panelStates_data()
    {
        QTest::addColumn<QVariantMap>("properties");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("typing, normal size")
            << QVariantMap{{"title", "Code PIN"}, {"subtitle", "Saisissez votre PIN à quatre chiffres."},
                           {"digitCount", 2}, {"cancelAvailable", true}}
            << 800 << "pin-panel-typing";
        QTest::newRow("error, compact")
            << QVariantMap{{"title", "Code PIN"}, {"digitCount", 4}, {"errorText", "PIN incorrect"},
                           {"cancelAvailable", true}}
            << 719 << "pin-panel-error-compact";
        QTest::newRow("busy, no cancel row")
            << QVariantMap{{"title", "Déverrouiller"}, {"digitCount", 4}, {"busy", true}, {"biometricAvailable", true}}
            << 720 << "pin-panel-busy";
    }

    void panelStates()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(int, height);
        QFETCH(QString, screenshot);
        QmlHarness harness;
        QQuickItem *panel = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Auth/ZorvanePinEntryPanel.qml")),
                                         properties);
        QVERIFY(panel);
        QVERIFY(harness.render(440, height));
        // The limit is exclusive: the row of height 719 must be compact, while those of 720 and
        // 800 must not.
        QCOMPARE(panel->property("compact").toBool(), height < 720);
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(screenshot).isEmpty());
    }

    void dialogReturnsTheTypedPin()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline("import QtQuick\nRectangle { color: \"#0b1220\" }");
        QVERIFY(page);
        QVERIFY(harness.render(440, 800));

        // Two layers keep two questions apart: the outer optional is filled once the dialog has
        // returned, and the inner one is empty when it returned without a PIN.
        std::optional<std::optional<PinValidationResult>> outcome;
        QStringList validated;
        bool finished = false;
        // Named outside the co_await: GCC 12 destroys a lambda written
        // inside the co_await expression twice.
        PinValidator validator = [&](QString pin) -> QCoro::Task<PinValidationResult> {
            validated.append(pin);
            co_return PinValidationResult::accepted(pin);
        };
        // The captures live in the lambda object and not in the coroutine's frame, so `run` has to
        // stay a named local that outlives the task.
        auto run = [&]() -> QCoro::Task<> {
            outcome = co_await showPinDialog(page, validator, QStringLiteral("Confirmer le transfert"));
            finished = true;
        };
        // A QCoro task starts at once and runs to its first suspension, so the dialog is already
        // being opened when this line returns.
        QCoro::Task<> dialogTask = run();
        // Declared last among the things the coroutine uses, so it is destroyed first and waits
        // while `outcome`, `validated` and `finished` still exist.
        DialogCloser closer(harness, finished);

        PinDialogState *state = nullptr;
        // The assignment is the condition itself: the search is repeated, with events processed in
        // between, until the state exists.
        QTRY_VERIFY((state = harness.window().contentItem()->findChild<PinDialogState *>()));
        QTRY_VERIFY(state->shown());
        // No submit call follows: the fourth digit alone must start the validation.
        for (const char *digit : {"2", "0", "2", "6"})
            state->addDigit(QString::fromLatin1(digit));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("pin-dialog")).isEmpty());

        QTRY_VERIFY(outcome.has_value());
        QVERIFY(outcome->has_value());
        QCOMPARE((*outcome)->pin, QStringLiteral("2026"));
        // One entry proves that the validator ran once, on the full PIN, and not on the partial
        // ones "2", "20" and "202".
        QCOMPARE(validated, QStringList{QStringLiteral("2026")});
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Cancels with one digit entered. The coroutine must still finish, with the outer optional set
    // and the inner one empty, so callers can tell a cancelled dialog from one still open.
    void cancelledDialogReturnsNothing()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline("import QtQuick\nItem {}");
        QVERIFY(page);
        QVERIFY(harness.render(440, 700));
        std::optional<std::optional<PinValidationResult>> outcome;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<> {
            outcome = co_await showPinDialog(page, PinDialogState::acceptWellFormed());
            finished = true;
        };
        QCoro::Task<> dialogTask = run();
        DialogCloser closer(harness, finished);
        PinDialogState *state = nullptr;
        QTRY_VERIFY((state = harness.window().contentItem()->findChild<PinDialogState *>()));
        state->addDigit(QStringLiteral("1"));
        state->cancel();
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(!outcome->has_value());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestPinDialogQml)
#include "tst_pin_dialog_qml.moc"
