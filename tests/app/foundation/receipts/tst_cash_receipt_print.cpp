// The cash receipt's print button and completion dialog: one print job per
// press, "printed" only while the receipt and page hold, the failure notice
// only while current; both offscreen in light and dark.

#include "foundation/receipts/cash_operation_receipt.h"
#include "foundation/receipts/cash_receipt_print_button_state.h"
#include "foundation/receipts/receipt_platform.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QCoroSignal>
#include <QCoroTimer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Builds the receipt through the real JSON reader. The reference is pasted between quotes, so it
// has to be Latin-1 text that needs no escaping, and one the reader accepts, because both results
// are dereferenced directly.
CashOperationReceipt cashReceiptFor(const QString &reference)
{
    const QByteArray object = R"({"status":"completed","operation_id":")" + reference.toLatin1()
        + R"(","currency":"CDF","amount":"1500","venue_name":"Cabine Gombe"})";
    return *CashOperationReceipt::fromJson(*OrderedJson::parse(object), CashReceiptKind::Deposit,
                                           CashReceiptLocation::Cabine);
}

const QString cashPrintUuid = QStringLiteral("11111111-2222-4333-8444-555555555555");
// A second valid operation id; it must differ from the one above for the state to be given another
// receipt.
const QString other = QStringLiteral("aaaaaaaa-bbbb-4ccc-9ddd-eeeeeeeeeeee");

// A print dialog that stays open until the test lets it go. print() counts the call, waits, then
// ends as outcome says: it throws, returns false, or lays out a page and returns true. Outcome is
// read after the wait. release is empty until print() has run, and it refers to a timer inside
// that call, so it may be used only while the call is waiting.
struct CashHeldPrintDialog : ReceiptPrintDialog {
    enum class Outcome { Print, Cancel, Fail };
    Outcome outcome = Outcome::Print;
    int opened = 0;
    std::function<void()> release;
    QCoro::Task<bool> print(QString, LayoutFunction layout) override
    {
        ++opened;
        // Held until release(): a timer far off, brought forward. (Awaiting
        // QTimer::timeout through qCoro() hands Qt's private signal tag to a
        // reference as a null pointer, which the sanitizers refuse.)
        QTimer gate;
        gate.setSingleShot(true);
        gate.start(std::chrono::hours(1));
        // Restarts the timer with no delay. The coroutine goes on from the event loop and not
        // inside release(), so the caller has to let events run before it looks at the result.
        release = [&gate] { gate.start(0); };
        co_await gate;
        if (outcome == Outcome::Fail)
            throw std::runtime_error("printer offline");
        if (outcome == Outcome::Cancel)
            co_return false;
        // Calls the layout with an A4 page, as a real printer would, so the code that lays out the
        // receipt runs too.
        layout(ReceiptPageFormat::a4());
        co_return true;
    }
};

// Whether a visible item of the visual tree shows `text`.
bool showsText(QQuickItem *item, const QString &text)
{
    // A hidden item ends the search for its whole branch, so text that is loaded but not shown
    // does not count as found.
    if (!item || !item->isVisible())
        return false;
    // The whole text has to match. An item without a text property gives an empty string here, so
    // the function is of no use for an empty text.
    if (item->property("text").toString() == text)
        return true;
    for (QQuickItem *child : item->childItems())
        if (showsText(child, text))
            return true;
    return false;
}

struct CashPrintHarness : QmlHarness {
    explicit CashPrintHarness(bool dark)
    {
        engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The mode is set before any QML is loaded, so the first frame is already built in the
        // right colours.
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};

} // namespace

class TestCashReceiptPrint : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs after every row. The dialog is a local of press(), so the platform must not keep its
    // pointer once that function has returned.
    void cleanup() { ReceiptPlatform::setPrintDialog(nullptr); }

    void press_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("change"); // 0 none, 1 page left, 2 other receipt
        QTest::addColumn<int>("printed");
        QTest::addColumn<int>("notices");
        QTest::newRow("printed") << int(CashHeldPrintDialog::Outcome::Print) << 0 << 1 << 0;
        QTest::newRow("cancelled: stays, says nothing") << int(CashHeldPrintDialog::Outcome::Cancel) << 0 << 0 << 0;
        QTest::newRow("printer fails") << int(CashHeldPrintDialog::Outcome::Fail) << 0 << 0 << 1;
        // The same failure as the row above, but the page is left while the dialog is open, so the
        // notice is dropped: 0 instead of 1.
        QTest::newRow("fails after the page left") << int(CashHeldPrintDialog::Outcome::Fail) << 1 << 0 << 0;
        // The dialog itself succeeds here. The job belonged to the earlier receipt, so it must not
        // mark the new one as printed.
        QTest::newRow("rebuilt for another receipt") << int(CashHeldPrintDialog::Outcome::Print) << 2 << 0 << 0;
    }
    void press()
    {
        QFETCH(int, outcome);
        QFETCH(int, change);
        QFETCH(int, printed);
        QFETCH(int, notices);
        CashHeldPrintDialog dialog;
        dialog.outcome = CashHeldPrintDialog::Outcome(outcome);
        ReceiptPlatform::setPrintDialog(&dialog);
        CashReceiptPrintButtonState state;
        state.setReceipt(QVariant::fromValue(cashReceiptFor(cashPrintUuid)));
        QSignalSpy printedSpy(&state, &CashReceiptPrintButtonState::printed);
        QSignalSpy noticeSpy(&state, &CashReceiptPrintButtonState::noticeRequested);
        state.print();
        state.print(); // pressed twice quickly: one job
        QCOMPARE(dialog.opened, 1);
        QVERIFY(state.printing());
        // The change happens between the press and the end of the job, the moment when a result
        // can come back to a page that has moved on.
        if (change == 1)
            state.setCurrent(false);
        if (change == 2)
            state.setReceipt(QVariant::fromValue(cashReceiptFor(other)));
        dialog.release();
        // The loop runs events until the zero timer has fired and the job has ended. Printing has
        // to fall back to false for each outcome, or the button would stay blocked.
        QTRY_VERIFY(!state.printing());
        QCOMPARE(printedSpy.size(), printed);
        QCOMPARE(noticeSpy.size(), notices);
        // The text is read only when a notice is expected, since first() needs a spy that is not
        // empty.
        if (notices)
            QCOMPARE(noticeSpy.first().first().toString(),
                     QStringLiteral("L’impression du ticket est indisponible. Vérifiez votre imprimante."));
    }

    void completionOffscreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("withReceipt");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QString>("text");
        QTest::newRow("light, receipt") << false << true << true
                                        << QStringLiteral("Souhaitez-vous imprimer un ticket pour cette opération ?");
        QTest::newRow("dark, receipt") << true << true << true
                                       << QStringLiteral("Souhaitez-vous imprimer un ticket pour cette opération ?");
        QTest::newRow("light, no receipt") << false << false << true << QStringLiteral("L’opération est enregistrée.");
        // A receipt is present, yet the session has changed: the notice to reopen the operation
        // takes the place of the print question, and the title changes too.
        QTest::newRow("dark, session changed") << true << true << false
                                               << QStringLiteral("Rouvrez l’opération depuis votre espace actif.");
    }
    void completionOffscreen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, withReceipt);
        QFETCH(bool, current);
        QFETCH(QString, text);
        CashPrintHarness harness(dark);
        QVariantMap properties{{QStringLiteral("current"), current}};
        // Without a receipt the property is left out altogether, so the dialog is tested with its
        // own default and not with an empty value.
        if (withReceipt)
            properties.insert(QStringLiteral("receipt"), QVariant::fromValue(cashReceiptFor(cashPrintUuid)));
        // The aliases on the outer pane let the initial properties reach the dialog, and let the
        // test fetch the dialog object itself.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Receipts
Pane {
    property alias receipt: dialog.receipt
    property alias current: dialog.current
    property alias dialog: dialog
    background: Rectangle { color: ZorvaneTheme.palette.appBackground }
    CashReceiptCompletionDialog { id: dialog; operationTitle: "Dépôt confirmé" }
})",
                                             properties);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 360));
        auto *dialog = root->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "open");
        // Gives the popup time to open before the second render; the first render only brought the
        // window up with the dialog closed.
        QTest::qWait(300);
        QVERIFY(harness.render(420, 360));
        QCOMPARE(dialog->property("title").toString(),
                 current ? QStringLiteral("Dépôt confirmé") : QStringLiteral("Session modifiée"));
        // The search starts at the content item of the window, because an open popup is shown in
        // the window's overlay and not inside the pane that declares it.
        QVERIFY(showsText(harness.window().contentItem(), text));
        // Makes a file name of the row's tag. The comma and its space go first, as one dash, then
        // the other spaces: "light, no receipt" becomes "light-no-receipt".
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1String(", "), QLatin1String("-"))
                                .replace(QLatin1Char(' '), QLatin1Char('-'));
        harness.saveScreenshot(QStringLiteral("cash-receipt-completion-") + tag);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Real windows are rendered, so this needs the GUI application, unlike a test that runs on the
// event loop alone.
QTEST_MAIN(TestCashReceiptPrint)
#include "tst_cash_receipt_print.moc"
