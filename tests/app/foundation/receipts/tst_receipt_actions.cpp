// The receipt actions: copy, share by mail link with its copy fallback, and
// print, with recording and failing clipboards, link openers and print
// dialogs; the row offscreen in light and dark, failing on any QML warning.

#include "foundation/receipts/confirmed_receipt.h"
#include "foundation/receipts/confirmed_receipt_actions_state.h"
#include "foundation/receipts/receipt_platform.h"
#include "foundation/receipts/receipt_share_link.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/operation_feedback_notice.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>
#include <QCoroSignal>
#include <QCoroTimer>

namespace {

// The reference is a full UUID, and the copy test expects this exact string on the clipboard, so a
// shortened reference or one with a label around it would fail there.
const QString actionsUuid = QStringLiteral("11111111-2222-4333-8444-555555555555");

// Builds a 25.50 USD receipt in which just the reference and title vary. The result of create is
// dereferenced unchecked, so callers must pass a reference and title that it accepts. A long title
// makes the share text long, which is how the share test gets past the mail link limit.
ConfirmedReceipt receiptFor(const QString &reference, const QString &title = QStringLiteral("Transfert envoyé"))
{
    const std::vector<OrderedJson> references{OrderedJson(reference)};
    return *ConfirmedReceipt::create(OrderedJson(QStringLiteral("25.5000")), true, OrderedJson(QStringLiteral("USD")),
                                     QDateTime(QDate(2026, 12, 1), QTime(9, 30), Qt::UTC), references, title);
}

// A refused text is not recorded, so an empty list means that nothing reached the clipboard,
// whether or not a copy was tried. Tests that need to see the refusal look at the notice instead.
struct RecordingClipboard : ReceiptClipboard {
    bool fails = false;
    QStringList texts;
    bool setText(const QString &text) override
    {
        if (fails)
            return false;
        texts << text;
        return true;
    }
};

// Unlike the clipboard, this records the link before it reports failure. A failed opening
// therefore counts as one attempt, which tells it apart from a link that was too long to try.
struct RecordingOpener : ReceiptLinkOpener {
    bool fails = false;
    QList<QUrl> urls;
    bool open(const QUrl &url) override
    {
        urls << url;
        return !fails;
    }
};

// A print dialog that waits until the test lets it go on.
struct HeldPrintDialog : ReceiptPrintDialog {
    bool fails = false;
    // Counts prints that were started, while laidOut counts layouts that came back without
    // throwing. A print stopped between the two leaves opened at 1 and laidOut at 0.
    int opened = 0;
    int laidOut = 0;
    // Refers to a timer that lives inside the suspended print below, so it may be called only
    // after print has started and before that print has finished.
    std::function<void()> release;
    QCoro::Task<bool> print(QString, LayoutFunction layout) override
    {
        // Counted before the first suspension, so a test can check it as soon as state.print()
        // returns, without running the event loop.
        ++opened;
        // Held until release(): a timer far off, brought forward. (Awaiting
        // QTimer::timeout through qCoro() hands Qt's private signal tag to a
        // reference as a null pointer, which the sanitizers refuse.)
        QTimer gate;
        gate.setSingleShot(true);
        gate.start(std::chrono::hours(1));
        // Restarting the timer with 0 makes it fire on the next pass of the event loop, not inside
        // this call. The test must run the loop afterwards, with QTRY_VERIFY or qWait, or the
        // print stays held.
        release = [&gate] { gate.start(0); };
        co_await gate;
        // The failure comes after the wait, so a test can leave the page first and then check that
        // the late error raises no notice.
        if (fails)
            throw std::runtime_error("printer offline");
        // When layout throws, the increment below is skipped and the exception leaves through the
        // task.
        layout(ReceiptPageFormat::a4());
        ++laidOut;
        co_return true;
    }
};

// Installs the three fakes for the length of one test. ReceiptPlatform is given plain pointers
// into this object, so it must outlive whatever uses them: the tests declare it before the state
// or the harness, which are then destroyed first.
struct Platform {
    RecordingClipboard clipboard;
    RecordingOpener opener;
    HeldPrintDialog dialog;
    Platform()
    {
        ReceiptPlatform::setClipboard(&clipboard);
        ReceiptPlatform::setLinkOpener(&opener);
        ReceiptPlatform::setPrintDialog(&dialog);
    }
    ~Platform()
    {
        // The destructor body runs before the members are destroyed, so the pointers are withdrawn
        // while the fakes still exist.
        ReceiptPlatform::setClipboard(nullptr);
        ReceiptPlatform::setLinkOpener(nullptr);
        ReceiptPlatform::setPrintDialog(nullptr);
    }
};

using Notices = QList<QPair<QString, int>>;

// Turns the recorded noticeRequested signals into text and tone pairs, in the order they were
// sent. The tone is read as an int, which is why the expected tables cast OperationFeedbackTone to
// int.
Notices noticesOf(const QSignalSpy &spy)
{
    Notices notices;
    for (const QList<QVariant> &args : spy)
        notices.append({args.at(0).toString(), args.at(1).toInt()});
    return notices;
}

// Both settings belong to this harness's own engine and are made before loadInline, so the scene
// finds the Zorvane modules in the resources and is created in the wanted theme from the start.
struct Harness : QmlHarness {
    explicit Harness(bool dark)
    {
        engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
        ThemeProvider::forEngine(&engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
};

} // namespace

// Qt Test runs a slot once per row of the matching slot whose name ends in _data. The tests drive
// ConfirmedReceiptActionsState and read the outcome from the fakes, the noticeRequested signal and
// busy().
class TestReceiptActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the standard paths to separate test locations, so the run does not touch the
    // user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The variant holds a plain string that looks like a reference, not a ConfirmedReceipt. The
    // state must treat that as having no receipt, and the three actions must then reach none of
    // the fakes.
    void noReceiptNoAction()
    {
        Platform platform;
        ConfirmedReceiptActionsState state;
        state.setReceipt(QVariant(QStringLiteral("RC-not-a-record")));
        QVERIFY(!state.hasReceipt());
        state.copyReference();
        state.share();
        state.print();
        QVERIFY(platform.clipboard.texts.isEmpty());
        QVERIFY(platform.opener.urls.isEmpty());
        QCOMPARE(platform.dialog.opened, 0);
    }

    void copy_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("current");
        QTest::addColumn<QStringList>("copied");
        QTest::addColumn<Notices>("notices");
        QTest::newRow("copies the reference alone")
            << false << true << QStringList{actionsUuid}
            << Notices{{QStringLiteral("Référence copiée."), int(OperationFeedbackTone::Info)}};
        // A refusal by the clipboard has to be told to the user. The copied list stays empty
        // because the fake does not record refused texts.
        QTest::newRow("refused by the clipboard")
            << true << true << QStringList()
            << Notices{{QStringLiteral("La référence n’a pas pu être copiée."), int(OperationFeedbackTone::Error)}};
        QTest::newRow("not current: nothing") << false << false << QStringList() << Notices();
    }
    void copy()
    {
        QFETCH(bool, fails);
        QFETCH(bool, current);
        QFETCH(QStringList, copied);
        QFETCH(Notices, notices);
        Platform platform;
        platform.clipboard.fails = fails;
        ConfirmedReceiptActionsState state;
        state.setReceipt(QVariant::fromValue(receiptFor(actionsUuid)));
        // Tests that leave this call out still see their actions work, so a new state counts as
        // current until told otherwise.
        state.setCurrent(current);
        // The spy must exist before the action, since the notice is sent during the call: the
        // checks below run without any turn of the event loop.
        QSignalSpy spy(&state, &ConfirmedReceiptActionsState::noticeRequested);
        state.copyReference();
        QCOMPARE(platform.clipboard.texts, copied);
        QCOMPARE(noticesOf(spy), notices);
        QVERIFY(!state.busy());
    }

    // Subject and body are query values of one mail link: "&", "=", "?",
    // "#" and line breaks in the text cannot add a header or a parameter.
    void mailLink()
    {
        const QString body = QStringLiteral("Reçu & co\n#1 ?cc=x@y.cd\nbcc=z");
        const std::optional<QUrl> link = ReceiptShareLink::mailLink(QStringLiteral("Reçu Zorvane"), body);
        QVERIFY(link);
        QCOMPARE(link->scheme(), QStringLiteral("mailto"));
        // An empty path means that the link names no recipient; the user picks one in the mail
        // program.
        QCOMPARE(link->path(), QString());
        // An unescaped "#" would start the fragment, and the body would end just before "#1".
        QVERIFY(!link->hasFragment());
        const QUrlQuery query(*link);
        // Exactly two items, subject and body: the "&" in "Reçu & co" or the "cc=" later in the
        // text would show up here as a third if it were not encoded.
        QCOMPARE(query.queryItems(QUrl::FullyDecoded).size(), 2);
        QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded), QStringLiteral("Reçu Zorvane"));
        // Single line feeds come back as CR LF, the line break that mail links use: "co\n#1"
        // becomes "co\r\n#1".
        QCOMPARE(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
                 QStringLiteral("Reçu & co\r\n#1 ?cc=x@y.cd\r\nbcc=z"));
        QVERIFY(!link->toEncoded().contains('\n'));
        // In an encoded URL "é" is two UTF-8 bytes, written %C3%A9, so 700 of them take 4200
        // characters. A link this long is not built, and the caller gets an empty optional.
        QVERIFY(!ReceiptShareLink::mailLink(QStringLiteral("Reçu Zorvane"), QString(700, QChar(0x00E9))));
    }

    void share_data()
    {
        QTest::addColumn<bool>("openerFails");
        QTest::addColumn<bool>("tooLong");
        QTest::addColumn<int>("opened");
        QTest::addColumn<bool>("fallback");
        QTest::newRow("mail link opened") << false << false << 1 << false;
        QTest::newRow("opening fails: copy dialog") << true << false << 1 << true;
        // Zero attempts with the fallback open shows that the length is checked before the opener
        // is called.
        QTest::newRow("too long: copy dialog without trying") << false << true << 0 << true;
    }
    void share()
    {
        QFETCH(bool, openerFails);
        QFETCH(bool, tooLong);
        QFETCH(int, opened);
        QFETCH(bool, fallback);
        Platform platform;
        platform.opener.fails = openerFails;
        ConfirmedReceiptActionsState state;
        // 400 accented letters take 2400 characters once percent-encoded, enough for the link to
        // be refused although the title itself is far shorter.
        const QString title = tooLong ? QString(400, QChar(0x00E9)) : QStringLiteral("Transfert envoyé");
        const ConfirmedReceipt receipt = receiptFor(actionsUuid, title);
        state.setReceipt(QVariant::fromValue(receipt));
        state.share();
        QCOMPARE(platform.opener.urls.size(), opened);
        QCOMPARE(state.fallbackOpen(), fallback);
        QCOMPARE(state.busy(), fallback); // busy while the dialog is open
        if (!fallback)
            return;
        // Nothing else runs meanwhile.
        state.copyReference();
        QVERIFY(platform.clipboard.texts.isEmpty());

        // Created after the first share and the ignored copy, so it collects just the notices of
        // the two copyShareText calls below.
        QSignalSpy spy(&state, &ConfirmedReceiptActionsState::noticeRequested);
        platform.clipboard.fails = true;
        state.copyShareText();
        // A refused copy leaves the dialog open, so the user can try again from it.
        QVERIFY(state.fallbackOpen());
        platform.clipboard.fails = false;
        state.copyShareText();
        // The whole share text is copied, not the reference alone. The list has one entry because
        // the refused attempt was not recorded.
        QCOMPARE(platform.clipboard.texts, QStringList{receipt.shareText()});
        QVERIFY(!state.fallbackOpen());
        QVERIFY(!state.busy());
        QCOMPARE(noticesOf(spy),
                 (Notices{{QStringLiteral("Le reçu n’a pas pu être copié."), int(OperationFeedbackTone::Error)},
                          {QStringLiteral("Reçu copié."), int(OperationFeedbackTone::Info)}}));
    }

    // The copy dialog does nothing once the page went away.
    void fallbackAfterPageChange()
    {
        Platform platform;
        platform.opener.fails = true;
        ConfirmedReceiptActionsState state;
        state.setReceipt(QVariant::fromValue(receiptFor(actionsUuid)));
        state.share();
        QVERIFY(state.fallbackOpen());
        state.setCurrent(false);
        state.copyShareText();
        QVERIFY(platform.clipboard.texts.isEmpty());
        // Closing must still work when the page is no longer current, otherwise the state would
        // stay busy for good.
        state.closeFallback();
        QVERIFY(!state.busy());
    }

    void print_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("change"); // 0 none, 1 page left, 2 receipt replaced
        QTest::addColumn<int>("laidOut");
        QTest::addColumn<Notices>("notices");
        const Notices unavailable{{QStringLiteral("L’impression du reçu est indisponible. Vérifiez votre imprimante."),
                                   int(OperationFeedbackTone::Error)}};
        // A successful print sends no notice, unlike a successful copy.
        QTest::newRow("printed") << false << 0 << 1 << Notices();
        QTest::newRow("printer fails") << true << 0 << 0 << unavailable;
        QTest::newRow("page left while the dialog was open") << false << 1 << 0 << Notices();
        // The same failure as two rows above, but with the page gone the error is dropped instead
        // of being shown on another page.
        QTest::newRow("printer fails after the page left") << true << 1 << 0 << Notices();
        // The page is still current here; the changed receipt alone must stop the print, or the
        // old receipt would come out under the new row.
        QTest::newRow("row rebuilt for another receipt") << false << 2 << 0 << Notices();
    }
    void print()
    {
        QFETCH(bool, fails);
        QFETCH(int, change);
        QFETCH(int, laidOut);
        QFETCH(Notices, notices);
        Platform platform;
        platform.dialog.fails = fails;
        ConfirmedReceiptActionsState state;
        state.setReceipt(QVariant::fromValue(receiptFor(actionsUuid)));
        QSignalSpy spy(&state, &ConfirmedReceiptActionsState::noticeRequested);
        state.print();
        QCOMPARE(platform.dialog.opened, 1);
        // The print is held at the gate at this point, so busy must already be set when print()
        // returns.
        QVERIFY(state.busy());
        // A second press while printing, and the other buttons, do nothing.
        state.print();
        state.copyReference();
        QCOMPARE(platform.dialog.opened, 1);
        QVERIFY(platform.clipboard.texts.isEmpty());

        if (change == 1)
            state.setCurrent(false);
        if (change == 2)
            state.setReceipt(QVariant::fromValue(receiptFor(QStringLiteral("aaaaaaaa-bbbb-4ccc-9ddd-eeeeeeeeeeee"))));
        // The page or receipt was changed before this call, so the print resumes into the changed
        // state. QTRY_VERIFY below runs the event loop that the timer needs.
        platform.dialog.release();
        QTRY_VERIFY(!state.busy());
        QCOMPARE(platform.dialog.laidOut, laidOut);
        QCOMPARE(noticesOf(spy), notices);
    }

    void printWhenNotCurrentOpensNothing()
    {
        Platform platform;
        ConfirmedReceiptActionsState state;
        state.setReceipt(QVariant::fromValue(receiptFor(actionsUuid)));
        state.setCurrent(false);
        state.print();
        QCOMPARE(platform.dialog.opened, 0);
        QVERIFY(!state.busy());
    }

    // A row destroyed while its print runs leaves nothing behind.
    void rowGoneDuringPrint()
    {
        Platform platform;
        // Allocated on the heap so that it can be destroyed in the middle of the print, while the
        // platform fakes live on.
        auto *state = new ConfirmedReceiptActionsState;
        state->setReceipt(QVariant::fromValue(receiptFor(actionsUuid)));
        state->print();
        delete state;
        // The held print has to outlast the state that started it, since release() reaches the
        // timer inside it.
        platform.dialog.release();
        // Gives the resumed print time to run before the count is read; without the wait, a zero
        // would prove nothing.
        QTest::qWait(20);
        QCOMPARE(platform.dialog.laidOut, 0);
    }

    void rowOffscreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compact");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light compact") << false << true;
        QTest::newRow("dark compact") << true << true;
    }
    void rowOffscreen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, compact);
        Platform platform;
        // With a failing opener, share() leads to the copy dialog, which is what the second half
        // of this test looks at.
        platform.opener.fails = true;
        Harness harness(dark);
        // The aliases let the test set the receipt and compact mode from C++ and reach the row.
        // The second row gets no receipt.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.Receipts
Pane {
    property alias receipt: row.receipt
    property alias compact: row.compact
    property alias rowItem: row
    background: Rectangle { color: ZorvaneTheme.palette.appBackground }
    Column {
        width: parent.width
        spacing: 12
        Label { text: "Reçu Zorvane"; color: ZorvaneTheme.palette.textPrimary }
        ConfirmedReceiptActions { id: row; width: parent.width }
        ConfirmedReceiptActions { objectName: "empty-row"; width: parent.width }
    }
})",
                                             {{QStringLiteral("receipt"), QVariant::fromValue(receiptFor(actionsUuid))},
                                              {QStringLiteral("compact"), compact}});
        // When loading fails there is no root item, so the collected QML warnings become the
        // failure message.
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 320));
        auto *row = root->property("rowItem").value<QQuickItem *>();
        QVERIFY(row);
        QVERIFY(row->height() > 0);
        auto *empty = root->findChild<QQuickItem *>(QStringLiteral("empty-row"));
        QVERIFY(empty);
        // A row without a receipt collapses to nothing, so pages can place it without leaving a
        // gap.
        QCOMPARE(empty->height(), 0.0);
        // Makes the row name fit for a file name: "light compact" gives
        // receipt-actions-light-compact.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
        harness.saveScreenshot(QStringLiteral("receipt-actions-") + tag);

        // Share fails: the copy dialog opens over the row.
        auto *state = row->findChild<ConfirmedReceiptActionsState *>();
        QVERIFY(state);
        // (A row builds that dialog only while it is open.)
        QVERIFY(!root->findChild<QObject *>(QStringLiteral("receipt-share-fallback")));
        QMetaObject::invokeMethod(state, "share");
        QVERIFY(state->fallbackOpen());
        // The state changes during the call, but the dialog object may appear later, so it is
        // polled for.
        QTRY_VERIFY(root->findChild<QObject *>(QStringLiteral("receipt-share-fallback")));
        QObject *dialog = root->findChild<QObject *>(QStringLiteral("receipt-share-fallback"));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QTest::qWait(300);
        QVERIFY(harness.render(420, 320));
        harness.saveScreenshot(QStringLiteral("receipt-share-fallback-") + tag);
        // Escape closes it, and the state with it.
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_VERIFY(!state->fallbackOpen());
        QTRY_VERIFY(!root->findChild<QObject *>(QStringLiteral("receipt-share-fallback")));
        // Opens the dialog a second time and closes it from the state, the opposite direction to
        // Escape: the dialog must follow the state as well as report back to it.
        QMetaObject::invokeMethod(state, "share");
        QTRY_VERIFY(root->findChild<QObject *>(QStringLiteral("receipt-share-fallback")));
        QMetaObject::invokeMethod(state, "closeFallback");
        QTRY_VERIFY(!root->findChild<QObject *>(QStringLiteral("receipt-share-fallback")));
        QVERIFY(!state->busy());
        // Comes last so that warnings raised while opening and closing the dialog count too.
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestReceiptActions)
#include "tst_receipt_actions.moc"
