// The PIN entry panel and the PIN dialog loaded offscreen: no QML warning,
// a screenshot each, and the dialog opened by showPinDialog returns the PIN
// typed on its keypad.

#include "foundation/auth/pin_dialog.h"
#include "foundation/auth/pin_dialog_state.h"

#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_palette.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <optional>

namespace {

// Walks childItems(), the visual tree, depth first with a parent before its children, so the first
// match in that order wins. QObject::findChild would follow QObject ownership instead, which can
// differ from the visual parent for items made by QML. A null root yields null, so a search inside
// an item that was itself not found ends in a null the caller can check.
QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The role is passed as a pointer to one of the palette's const getters, so one helper serves
// every colour compared here. fromRgba keeps the alpha byte of the QRgb, which the plain
// QColor(QRgb) constructor would drop.
QColor paletteColor(bool dark, QRgb (ZorvanePalette::*role)() const)
{
    const ZorvanePalette &palette = ZorvanePalette::builtIn(dark ? ThemeBrightness::Dark : ThemeBrightness::Light);
    return QColor::fromRgba((palette.*role)());
}

// Keeps a test from returning while the dialog it opened is still waiting:
// on the way out it cancels the dialog (or removes it when a validation
// holds it) and spins the event loop until the dialog's coroutine is over.
// Declare it after everything the coroutine writes to.
class DialogCloser
{
public:
    // Holds both arguments by reference, and the destructor reads the flag again long after
    // construction. The harness and the flag must therefore be declared before this object, so
    // that they are destroyed after it.
    DialogCloser(QmlHarness &harness, const bool &finished)
        : harness_(harness)
        , finished_(finished)
    {
    }
    ~DialogCloser()
    {
        // The usual way out of a test that passed: the coroutine has ended and nothing is left to
        // close.
        if (finished_)
            return;
        // The lookup starts at the window's content item and searches recursively. It finds
        // nothing when the test failed before a dialog came up, or after it had gone, and then
        // only the wait below applies.
        if (PinDialogState *state = harness_.window().contentItem()->findChild<PinDialogState *>())
            state->cancel();
        // The lambda re-reads the referenced flag on each pass while qWaitFor processes events,
        // which is what lets the suspended coroutine resume and set it.
        if (!QTest::qWaitFor([this] { return finished_; }, zorvane::testing::waitBudget(2000))) {
            // Looked up afresh, because the object found before the wait may have been destroyed
            // while events ran.
            if (PinDialogState *state = harness_.window().contentItem()->findChild<PinDialogState *>())
                delete state;
            if (QTest::qWaitFor([this] { return finished_; }, zorvane::testing::waitBudget(2000)))
                return;
        }
        // Returning here would destroy the locals that the coroutine still refers to, and it would
        // write to dead stack memory when resumed. Aborting the whole run is preferred to that.
        if (!finished_)
            qFatal("the PIN dialog's coroutine did not finish");
    }

private:
    QmlHarness &harness_;
    const bool &finished_;
};

// The PIN dialog shown over the harness's page, once it has opened; null
// when none opens.
QObject *openedDialog(QmlHarness &harness)
{
    // The result of the wait is discarded on purpose: on a timeout the pointer is still null, and
    // the callers verify it.
    QObject *dialog = nullptr;
    (void)QTest::qWaitFor([&harness, &dialog] {
        // The popup is a QObject child of the content item, so children() is read rather than
        // childItems(). It is matched by class name because QQuickPopup is not a public Qt class.
        // The "opened" property becomes true only after the enter transition, so geometry read
        // afterwards is no longer moving with it.
        for (QObject *child : harness.window().contentItem()->children()) {
            if (child->inherits("QQuickPopup") && child->property("opened").toBool())
                dialog = child;
        }
        return dialog != nullptr;
    }, zorvane::testing::waitBudget(5000));
    return dialog;
}

} // namespace

// Each test builds its own harness, so neither focus nor an open popup carries over from one row
// to the next. The dialog tests share one order: load and render a page, declare the result
// variables and the lambdas, start the coroutine, declare the closer, then wait for the dialog's
// state before acting on it. Destruction runs in reverse, so the closer ends the coroutine while
// everything it captured still exists.
class TestPinDialogQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths lookups to test locations, so a run does not read or write the files of
    // the user's own account.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void panelStates_data()
    {
        // The heights sit around the two limits checked in the test, 720 for compact and 700 for
        // dense. 800 and 720 give neither, 719 gives compact alone, and 600 gives both. 720 and
        // 719 pin down the exact edge of the first limit.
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
        QTest::newRow("error, dense")
            << QVariantMap{{"title", "Code PIN"}, {"digitCount", 3}, {"errorText", "PIN incorrect"},
                           {"cancelAvailable", true}}
            << 600 << "pin-panel-error-dense";
        QTest::newRow("busy, no cancel row")
            << QVariantMap{{"title", "Déverrouiller"}, {"digitCount", 4}, {"busy", true}, {"biometricAvailable", true}}
            << 720 << "pin-panel-busy";
    }

    // Drawn from the palette's roles in both modes: the texts, the cells
    // and their glow follow the theme, never fixed dark colours.
    void panelStates()
    {
        QFETCH(QVariantMap, properties);
        QFETCH(int, height);
        QFETCH(QString, screenshot);
        // A new harness for each mode keeps the warnings and the theme of the first pass out of
        // the second.
        for (const bool dark : {false, true}) {
            QmlHarness harness;
            // The mode is set before the page is loaded, so its bindings see the wanted palette
            // from their first evaluation.
            ThemeProvider::forEngine(&harness.engine())
                ->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *page = harness.loadInline(R"(
import QtQuick
import Zorvane.Theme
import Zorvane.Auth
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias panel: panel
    ZorvanePinEntryPanel { id: panel; anchors.centerIn: parent; width: Math.min(parent.width - 36, 420) }
})");
            QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
            QObject *panel = page->property("panel").value<QObject *>();
            // setProperty returns false when the object declares no property of that name, so a
            // renamed or misspelled key fails the row instead of leaving a default in place
            // unnoticed.
            for (auto it = properties.cbegin(); it != properties.cend(); ++it)
                QVERIFY(panel->setProperty(it.key().toLatin1(), it.value()));
            QVERIFY(harness.render(440, height));
            // The width stays at 440 and only the height varies, so these flags are tested against
            // height alone.
            QCOMPARE(panel->property("compact").toBool(), height < 720);
            QCOMPARE(panel->property("dense").toBool(), height < 700);

            QQuickItem *title = findNamed(page, QStringLiteral("pin-panel-title"));
            QVERIFY(title);
            QCOMPARE(title->property("color").value<QColor>(), paletteColor(dark, &ZorvanePalette::textPrimary));
            QCOMPARE(title->property("font").value<QFont>().weight(), QFont::ExtraBold); // the level-2 heading
            QQuickItem *message = findNamed(page, QStringLiteral("pin-panel-message"));
            QCOMPARE(message->property("color").value<QColor>(), paletteColor(dark, &ZorvanePalette::danger));
            // A key absent from the row's map gives an invalid QVariant, which converts to an
            // empty string. Rows that don't mention errorText therefore count as having no error.
            const int digits = properties.value(QStringLiteral("digitCount")).toInt();
            const bool error = !properties.value(QStringLiteral("errorText")).toString().isEmpty();
            // Every row has at least two digits, so the first cell is always a filled one: its
            // border is the accent colour, or the danger colour when an error text is set.
            QQuickItem *firstCell = findNamed(page, QStringLiteral("pin-cell-0"));
            QVERIFY(firstCell);
            // Retried rather than compared once, so a border colour that is still changing has
            // time to settle.
            QTRY_COMPARE(firstCell->property("border").value<QObject *>()->property("color").value<QColor>(),
                         error ? paletteColor(dark, &ZorvanePalette::danger)
                               : paletteColor(dark, &ZorvanePalette::accent));
            // Cells are numbered from 0, so this is the fourth. With 2 or 3 digits its glow must
            // be hidden, and with 4 it must show; isVisible() also takes hidden parents into
            // account.
            QQuickItem *lastCell = findNamed(page, QStringLiteral("pin-cell-3"));
            QQuickItem *glow = findNamed(lastCell, QStringLiteral("pin-cell-glow"));
            QVERIFY(glow);
            QCOMPARE(glow->isVisible(), digits == 4);
            QML_VERIFY_NO_WARNINGS(harness);
            // The mode suffix keeps the second pass from overwriting the picture of the first. An
            // empty return value counts as a failure to save.
            QVERIFY(!harness.saveScreenshot(screenshot + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                         .isEmpty());
        }
    }

    // What the card restates keeps a sum and an account number whole on a
    // narrow card: their grouping spaces never break a line ("5 700,00" then
    // "FC" on the next).
    void restatedSumsAreNeverCut()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(R"(
import QtQuick
import Zorvane.Theme
import Zorvane.Auth
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias panel: panel
    ZorvanePinEntryPanel { id: panel; anchors.centerIn: parent; width: 300 }
})");
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QObject *panel = page->property("panel").value<QObject *>();
        // Mixes amounts with one and two grouping spaces, two currencies and a long number,
        // separated by ordinary words, so both what must be joined and what must stay breakable
        // appear in one text.
        const QString restated = QStringLiteral("Montant 5 700,00 FC · Frais 12 500,50 USD · Total débité 1 234 567,00 FC · "
                                                "Reçu par Agence Gombe · 243 000000000124");
        QVERIFY(panel->setProperty("subtitle", restated));
        QVERIFY(harness.render(340, 800));
        QQuickItem *shown = findNamed(page, QStringLiteral("pin-panel-subtitle"));
        QVERIFY(shown);
        const QString text = shown->property("text").toString();
        // U+00A0 is the no-break space: it looks like a space but a line never wraps at it.
        const QChar nbsp(0x00A0);
        // Each expected piece is written with plain spaces and converted here. "5 700,00 FC" must
        // be found with both of its spaces replaced, the one inside the number and the one before
        // the currency. The copy is needed because replace() changes the string in place.
        for (const QString &whole : {QStringLiteral("5 700,00 FC"), QStringLiteral("12 500,50 USD"),
                                     QStringLiteral("1 234 567,00 FC"), QStringLiteral("243 000000000124")})
            QVERIFY2(text.contains(QString(whole).replace(u' ', nbsp)), qPrintable(text));
        // Only those: the words between still wrap.
        QVERIFY(text.contains(QStringLiteral("Total débité ")));
        // Turning the no-break spaces back must give the input exactly, which shows that the panel
        // changed nothing but spaces.
        QCOMPARE(QString(text).replace(nbsp, u' '), restated);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The card asked at a desk, with the step it confirms restated at
    // length, keeps all of itself in a low window (1280×600): its last keys
    // and "Annuler" are pressed where they are, never scrolled to first.
    void cardKeepsItsButtonsInView_data()
    {
        // 600 and 690 lie below the dense limit of 700, 700 and 719 fall in the compact range
        // only, and 800 is above both. The rows with an error also need room for its text.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("withError");
        QTest::newRow("1280x600") << 1280 << 600 << false;
        QTest::newRow("1280x600, refused once") << 1280 << 600 << true;
        QTest::newRow("1280x690") << 1280 << 690 << false;
        QTest::newRow("1280x700") << 1280 << 700 << false;
        QTest::newRow("1280x719") << 1280 << 719 << true;
        QTest::newRow("440x800") << 440 << 800 << true;
    }
    void cardKeepsItsButtonsInView()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, withError);
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(R"(
import QtQuick
import Zorvane.Theme
Rectangle { color: ZorvaneTheme.palette.appBackground }
)");
        QVERIFY(page);
        QVERIFY(harness.render(width, height));
        const QString restated = QStringLiteral(
            "Confirmez par votre code PIN l’envoi de 250,00 USD à Marie Dupont pour Amani Mukendi.\n"
            "Montant à transférer 250,00 USD · Frais 5,00 USD · Total débité à l’expéditeur 255,00 USD · "
            "Destinataire Marie Dupont · Compte débité (scanné) Amani Mukendi · 243 000000000025");
        bool finished = false;
        // The lambda captures by reference, and a coroutine lambda's captures live in the lambda
        // object, not in the coroutine frame. It must stay a named local that outlives the
        // coroutine; calling a temporary would leave the captures dangling after the first
        // suspension.
        auto run = [&]() -> QCoro::Task<> {
            const PinValidator refuse = [](QString) -> QCoro::Task<PinValidationResult> {
                co_return PinValidationResult::refused(QStringLiteral("PIN incorrect"));
            };
            // No digit is entered in the rows without an error, so the accepting validator is only
            // there to be passed along.
            const PinValidator validator = withError ? refuse : PinDialogState::acceptWellFormed();
            co_await showPinDialog(page, validator, QStringLiteral("PIN Transfert International"), restated);
            finished = true;
        };
        // A QCoro task starts running when it is called, up to its first suspension, so the dialog
        // is requested here without anything awaiting the task.
        QCoro::Task<> dialogTask = run();
        DialogCloser closer(harness, finished);
        PinDialogState *state = nullptr;
        // The assignment is part of the retried expression: each attempt searches again, and the
        // pointer holds the found object once the check passes.
        QTRY_VERIFY((state = harness.window().contentItem()->findChild<PinDialogState *>()));
        QObject *dialog = openedDialog(harness);
        QVERIFY(dialog);
        if (withError) {
            // The fourth digit submits the PIN. The refusal leaves the dialog open with its error
            // text, which is the state to be measured.
            for (const char *digit : {"1", "2", "3", "4"})
                state->addDigit(QString::fromLatin1(digit));
            QTRY_COMPARE(state->errorText(), QStringLiteral("PIN incorrect"));
        }
        // Rendered again so that the measurements below include the opened dialog and, in the
        // refused rows, the error text.
        QVERIFY(harness.render(width, height));
        QQuickItem *root = harness.window().contentItem();
        QQuickItem *card = findNamed(root, QStringLiteral("pin-panel-card"));
        QQuickItem *cancel = findNamed(root, QStringLiteral("pin-panel-cancel"));
        QVERIFY(card && cancel && cancel->isVisible());
        // Both rectangles are mapped to scene coordinates, so they can be compared directly with
        // the window's height and with each other, wherever the items sit in the dialog.
        const QRectF shown = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        const QRectF cancelShown = cancel->mapRectToScene(QRectF(0, 0, cancel->width(), cancel->height()));
        // Put together before the checks, so a failing row reports the actual edges and not just a
        // false condition.
        const QString where = QStringLiteral("card %1..%2, Annuler %3..%4 in %5")
                                  .arg(shown.top()).arg(shown.bottom()).arg(cancelShown.top()).arg(cancelShown.bottom())
                                  .arg(height);
        // Within the dialog's own clip too: nothing of the card is scrolled
        // away.
        auto *frame = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(frame);
        const QRectF clip = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
        QVERIFY2(shown.top() >= 0 && shown.bottom() <= height, qPrintable(where));
        // The half pixel absorbs rounding from fractional positions: with a clip starting at 20, a
        // card top of 19.6 passes and 19.4 fails.
        QVERIFY2(shown.top() >= clip.top() - 0.5 && shown.bottom() <= clip.bottom() + 0.5,
                 qPrintable(where + QStringLiteral(", dialog %1..%2").arg(clip.top()).arg(clip.bottom())));
        QVERIFY2(cancelShown.top() >= 0 && cancelShown.bottom() <= height, qPrintable(where));
        QML_VERIFY_NO_WARNINGS(harness);
        // Size and outcome go into the name, for example "pin-dialog-desk-1280x600-refused", so no
        // row overwrites another's picture.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("pin-dialog-desk-%1x%2%3").arg(width).arg(height)
                                            .arg(withError ? QStringLiteral("-refused") : QString()))
                     .isEmpty());
    }

    void dialogReturnsTheTypedPin()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline("import QtQuick\nRectangle { color: \"#0b1220\" }");
        QVERIFY(page);
        QVERIFY(harness.render(440, 800));

        // Two levels with separate meanings: the outer optional is empty until showPinDialog has
        // returned, and the inner one is empty when it returned without a PIN. A cancelled dialog
        // thus gives a set outer and an empty inner, which differs from a dialog still open.
        std::optional<std::optional<PinValidationResult>> outcome;
        QStringList validated;
        bool finished = false;
        // Named outside the co_await: GCC 12 destroys a lambda written
        // inside the co_await expression twice.
        PinValidator validator = [&](QString pin) -> QCoro::Task<PinValidationResult> {
            // The PIN is taken by value, so the coroutine frame owns its copy even if the
            // validator were to suspend. Recording it lets the test count submissions as well as
            // check their content.
            validated.append(pin);
            co_return PinValidationResult::accepted(pin);
        };
        auto run = [&]() -> QCoro::Task<> {
            outcome = co_await showPinDialog(page, validator, QStringLiteral("Confirmer le transfert"));
            finished = true;
        };
        QCoro::Task<> dialogTask = run();
        DialogCloser closer(harness, finished);

        PinDialogState *state = nullptr;
        QTRY_VERIFY((state = harness.window().contentItem()->findChild<PinDialogState *>()));
        // The state object can exist before the dialog is on screen, so the digits wait until it
        // reports being shown.
        QTRY_VERIFY(state->shown());
        for (const char *digit : {"2", "0", "2", "6"})
            state->addDigit(QString::fromLatin1(digit));
        QVERIFY(harness.render(440, 800));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("pin-dialog")).isEmpty());

        // The outer level is awaited first, since reading through it while empty would be
        // undefined; only then is the inner level tested and opened.
        QTRY_VERIFY(outcome.has_value());
        QVERIFY(outcome->has_value());
        QCOMPARE((*outcome)->pin, QStringLiteral("2026"));
        // Comparing the whole list also proves that the validator ran exactly once.
        QCOMPARE(validated, QStringList{QStringLiteral("2026")});
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A modal popup opened over the PIN dialog makes it no longer current:
    // the fourth digit submits nothing until the dialog is on top again.
    void coveredDialogDoesNotSubmit()
    {
        QmlHarness harness;
        QQuickItem *page = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
Item {
    property alias cover: cover
    Popup { id: cover; modal: true; width: 200; height: 120; closePolicy: Popup.NoAutoClose
            background: Rectangle { color: "white" } }
})");
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(440, 800));

        std::optional<std::optional<PinValidationResult>> outcome;
        QStringList validated;
        bool finished = false;
        PinValidator validator = [&](QString pin) -> QCoro::Task<PinValidationResult> {
            validated.append(pin);
            co_return PinValidationResult::accepted(pin);
        };
        auto run = [&]() -> QCoro::Task<> {
            outcome = co_await showPinDialog(page, validator);
            finished = true;
        };
        QCoro::Task<> dialogTask = run();
        DialogCloser closer(harness, finished);

        PinDialogState *state = nullptr;
        QTRY_VERIFY((state = harness.window().contentItem()->findChild<PinDialogState *>()));
        QTRY_VERIFY(state->shown());
        // Being current is confirmed before the cover opens, so the later change to false can only
        // be a transition and not the starting value.
        QTRY_VERIFY(state->current());

        QObject *cover = page->property("cover").value<QObject *>();
        QVERIFY(cover);
        // Called by name through the meta-object, as the Popup type has no public C++ class to
        // call open() on.
        QVERIFY(QMetaObject::invokeMethod(cover, "open"));
        QTRY_VERIFY(!state->current());
        for (const char *digit : {"1", "9", "8", "4"})
            state->addDigit(QString::fromLatin1(digit));
        // A fixed wait, because the check is that nothing happens: a retrying check on an empty
        // list would pass at once, before a late submission had the chance to arrive.
        QTest::qWait(300);
        QVERIFY(validated.isEmpty());
        QVERIFY(!outcome.has_value());

        QVERIFY(QMetaObject::invokeMethod(cover, "close"));
        QTRY_VERIFY(state->current());
        // The digits entered under the cover were kept, so the PIN goes from 1984 to 198 and back
        // to 1984, and entering the fourth digit again submits it. The single entry in the list
        // below shows that the covered attempt never reached the validator.
        state->removeDigit();
        state->addDigit(QStringLiteral("4"));
        QTRY_VERIFY(outcome.has_value());
        QCOMPARE(validated, QStringList{QStringLiteral("1984")});
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Once the dialog is closed, by the PIN typed, by "Annuler" reached with
    // Tab and pressed with Return, or by Escape, the keys are back on the
    // control that opened it; when that control went away meanwhile, on the
    // window's first control, never on nothing. A control busy with the
    // step the PIN was for (disabled while its write runs) takes them once
    // enabled again: they never fall meanwhile on the window's first
    // control (a page's account banner, where Return opens the switcher).
    // Hidden once its step is done, with the next step's control shown in
    // its place (still disabled a moment, its page reading), it passes them
    // on to that one ("Prendre en charge" followed by the hand-over's box).
    void focusGoesBackToTheOpener_data()
    {
        // "answered" is whether the caller should receive a PIN, true exactly in the "pin" rows.
        // "openerReplaced" has an effect only together with "openerBusy", since the replacement is
        // made inside that branch.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("openerGone");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("openerBusy");
        QTest::addColumn<bool>("openerReplaced");
        QTest::newRow("PIN typed") << "pin" << false << true << false << false;
        QTest::newRow("Annuler") << "cancel" << false << false << false << false;
        QTest::newRow("Escape") << "escape" << false << false << false << false;
        QTest::newRow("PIN typed, opener gone") << "pin" << true << true << false << false;
        QTest::newRow("Escape, opener gone") << "escape" << true << false << false << false;
        QTest::newRow("PIN typed, opener busy") << "pin" << false << true << true << false;
        QTest::newRow("Escape, opener busy") << "escape" << false << false << true << false;
        QTest::newRow("PIN typed, opener busy then replaced") << "pin" << false << true << true << true;
    }
    void focusGoesBackToTheOpener()
    {
        QFETCH(QString, how);
        QFETCH(bool, openerGone);
        QFETCH(bool, answered);
        QFETCH(bool, openerBusy);
        QFETCH(bool, openerReplaced);
        QmlHarness harness;
        // "Historique" is the window's first control, the fallback when the opener is gone. The
        // replacement starts hidden and disabled, with a button that stays hidden before it and
        // one that stays usable after it, so the focus has wrong candidates on both sides.
        QQuickItem *page = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
Column {
    property alias first: first
    property alias opener: opener
    property alias next: next
    Button { id: first; text: "Historique"; focusPolicy: Qt.StrongFocus }
    Button { id: opener; text: "Envoyer"; focusPolicy: Qt.StrongFocus }
    Button { text: "Plus tard"; visible: false; focusPolicy: Qt.StrongFocus }
    CheckBox { id: next; text: "Remis"; visible: false; enabled: false; focusPolicy: Qt.StrongFocus }
    Button { text: "Aide"; focusPolicy: Qt.StrongFocus }
})");
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(440, 800));
        QQuickWindow *window = &harness.window();
        auto *opener = page->property("opener").value<QQuickItem *>();
        auto *first = page->property("first").value<QQuickItem *>();
        // The opener must really hold the focus before the dialog is requested, otherwise there
        // would be nothing to give back.
        opener->forceActiveFocus(Qt::TabFocusReason);
        QTRY_COMPARE(window->activeFocusItem(), opener);

        std::optional<std::optional<PinValidationResult>> outcome;
        bool finished = false;
        auto run = [&]() -> QCoro::Task<> {
            outcome = co_await showPinDialog(page, PinDialogState::acceptWellFormed(), QStringLiteral("PIN transfert local"));
            finished = true;
        };
        QCoro::Task<> dialogTask = run();
        DialogCloser closer(harness, finished);
        PinDialogState *state = nullptr;
        QTRY_VERIFY((state = harness.window().contentItem()->findChild<PinDialogState *>()));
        QTRY_VERIFY(state->shown() && state->current());
        // The key events below go to the window's focus item, so the focus must first have moved
        // into the dialog; sent earlier, they would reach the opener.
        QTRY_VERIFY(window->activeFocusItem() && window->activeFocusItem() != opener);
        // The opener is changed while the dialog is still up, so the closing dialog already finds
        // it hidden or disabled.
        if (openerGone)
            opener->setVisible(false);
        if (openerBusy)
            opener->setEnabled(false);

        // Real key events are used here instead of addDigit(), so the path from the keyboard
        // through the focused item to the state is covered too.
        if (how == u"pin") {
            for (const Qt::Key key : {Qt::Key_1, Qt::Key_9, Qt::Key_8, Qt::Key_4})
                QTest::keyClick(window, key);
        } else if (how == u"escape") {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            QQuickItem *cancel = findNamed(window->contentItem(), QStringLiteral("pin-panel-cancel"));
            QVERIFY(cancel);
            // Capped at 20 presses, so a focus chain that never reaches the cancel control ends in
            // the comparison below instead of looping for ever.
            for (int i = 0; i < 20 && window->activeFocusItem() != cancel; ++i)
                QTest::keyClick(window, Qt::Key_Tab);
            QCOMPARE(window->activeFocusItem(), cancel);
            QTest::keyClick(window, Qt::Key_Return);
        }
        QTRY_VERIFY(finished);
        QVERIFY(outcome.has_value());
        QCOMPARE(outcome->has_value(), answered);
        auto *next = page->property("next").value<QQuickItem *>();
        if (openerBusy) {
            // Lets pending events run before the check, so a focus change queued at closing has
            // already happened and a wrong one would be seen.
            zorvane::testing::drainEvents();
            QVERIFY(window->activeFocusItem() != first);
            if (openerReplaced) {
                // The order mirrors a page moving to its next step: the opener disappears, its
                // successor appears still disabled, and only later is it enabled. The drain and
                // check in between cover the moment when neither can take the focus.
                opener->setVisible(false);
                next->setVisible(true);
                zorvane::testing::drainEvents();
                QVERIFY(window->activeFocusItem() != first);
                next->setEnabled(true);
            } else {
                opener->setEnabled(true);
            }
        }
        // The gone rows expect the first control, the replaced row the new one, and all others the
        // opener, including the busy ones after it was enabled again.
        QTRY_COMPARE(window->activeFocusItem(), openerGone ? first : openerReplaced ? next : opener);
        // The keys reach it: Space presses the control that has the focus.
        QSignalSpy pressed(window->activeFocusItem(), SIGNAL(clicked()));
        // The spy above connects by signal text, since the focus item may be a Button or a
        // CheckBox and is only known here as a QQuickItem. Exactly one click shows that the
        // control is usable and not merely marked as focused.
        QTest::keyClick(window, Qt::Key_Space);
        QCOMPARE(pressed.count(), 1);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Cancelled by the user, or closed from outside (a lock or a sign-out
    // closes every popup), the dialog answers its caller with nothing and
    // goes: the caller does not wait for ever, and no dialog stays above the
    // window for the rest of the session.
    void cancelledDialogReturnsNothing_data()
    {
        QTest::addColumn<bool>("fromOutside");
        QTest::newRow("Annuler") << false;
        QTest::newRow("closed from outside") << true;
    }

    void cancelledDialogReturnsNothing()
    {
        QFETCH(bool, fromOutside);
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
        // Waits for the popup to be fully open, so both rows close a dialog that is at rest rather
        // than one still opening.
        QObject *dialog = openedDialog(harness);
        QVERIFY(dialog);
        // One digit is entered first, so a partly typed PIN is present and must not reach the
        // caller.
        state->addDigit(QStringLiteral("1"));
        // One row goes through the state object and the other closes the popup directly, bypassing
        // it; both must end the same way.
        if (fromOutside)
            QVERIFY(QMetaObject::invokeMethod(dialog, "close"));
        else
            state->cancel();
        QTRY_VERIFY(outcome.has_value());
        // The outer level is set and the inner one empty: the call returned, and it returned no
        // PIN.
        QVERIFY(!outcome->has_value());
        // Retried, because the dialog may be destroyed only on a later pass of the event loop,
        // after the caller has its answer.
        QTRY_VERIFY(!harness.window().contentItem()->findChild<PinDialogState *>());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its generated moc source has to be included after
// the class definition, or the meta-object code would not be linked.
QTEST_MAIN(TestPinDialogQml)
#include "tst_pin_dialog_qml.moc"
