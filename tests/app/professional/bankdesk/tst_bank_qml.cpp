// The bank desk's components offscreen in light and dark with no QML
// warning, screenshots under the build folder: the provisional partner
// bank notice in its forms, and the deposit control dialog (form, refusals,
// session changed).

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_deposit_review_state.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "professional/bankdesk/bank_withdrawal_proof_state.h"

#include <QBuffer>
#include <functional>
#include <QImage>
#include "theme/theme_provider.h"

#include "support/qml_harness.h"
#include "support/wait_budget.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QJsonArray>
#include <QTest>

namespace {

// The provider is looked up from the harness's own engine, so the mode set here belongs to that
// harness. The themed tests call this before they load any QML, so the first bindings are already
// evaluated in the wanted mode.
void setTheme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Joins a payments fixture and a WalletApp that serves the fixture's holders. The provider lambdas
// capture this, so an instance has to stay where it was built; the tests keep it as a local
// variable and never move it.
struct AppFixture {
    AppFixture()
    {
        // The app is built on the client of the fixture's session, so a test that signs in through
        // f.session and the app under test work over the same client.
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The providers hand out raw pointers to objects that f holds. They are called with the
        // app but ignore it, since the holder already exists in the fixture.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
    }
    // Declared before app, so it is destroyed after it: the app never outlives the client and the
    // holders it was given.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

// The staff member sent in both the dashboard and the ticket answers, so the two agree on bank and
// branch. The bank_name is what tellerScreen later expects as the header title, and
// configuration_provisional is a real boolean, not the text "true".
QJsonObject deskStaff()
{
    return {{"user_id", "bank-1"},    {"role", "teller"},        {"desk_type", "both"},
            {"bank_id", "bk-raw"},    {"bank_name", "Rawbank"},  {"branch_id", "br-gombe"},
            {"branch_name", "Gombe"}, {"branch_qr", "ZORVANE:BANK_BRANCH:br-gombe"},
            {"configuration_provisional", true}};
}

// The withdrawal proof dialog of 250 USD at Rawbank Gombe, opened in a
// window 520 wide and `height` tall; null when it does not load or open.
QObject *openWithdrawalProof(QmlHarness &harness, int height)
{
    // The alias exposes the dialog to C++ as a property of the root, because a Popup is not a
    // visual child that a search of the item tree would meet.
    QQuickItem *host = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.BankDesk
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias dialog: dialog
    BankWithdrawalProofDialog { id: dialog; reviewOffered: true }
}
)");
    // The window gets its size before the dialog opens, so the dialog is laid out against the
    // height the caller asked for.
    if (!host || !harness.render(520, height))
        return nullptr;
    auto *dialog = host->property("dialog").value<QObject *>();
    // Untyped QML function parameters are seen from C++ as QVariant, so each argument is wrapped
    // in one; a plain QString argument would not match the signature. The order is amount, bank,
    // branch, currency, then the second amount.
    QMetaObject::invokeMethod(dialog, "showBankWithdrawalProofDialog", Q_ARG(QVariant, QStringLiteral("250.0000")),
                              Q_ARG(QVariant, QStringLiteral("Rawbank")), Q_ARG(QVariant, QStringLiteral("Gombe")),
                              Q_ARG(QVariant, QStringLiteral("USD")), Q_ARG(QVariant, QStringLiteral("2.5000")));
    // The opened property of a popup turns true once its enter transition has ended, so waiting
    // for it avoids measuring a dialog still in motion. The second render then draws the open
    // dialog at the requested height.
    if (!QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, zorvane::testing::waitBudget(5000))
        || !harness.render(520, height))
        return nullptr;
    return dialog;
}

// A bank's exit ticket as a photo (PNG).
QByteArray exitTicketPng()
{
    QImage image(320, 200, QImage::Format_RGB32);
    // A QImage built from a size holds uninitialised pixels; filling it gives the same picture on
    // each run.
    image.fill(QColor(0xf4, 0xe8, 0xc1));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name whose suffix could tell it.
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test function builds its own harness, so neither QML state nor collected warnings pass from
// one data row to the next. Where a test runs in two themes or sizes, the row is part of the
// screenshot's name, so one row does not overwrite the other's picture.
class TestBankQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests. Test mode sends the standard writable locations to separate test
    // folders, so a run does not touch the settings or data of the user's own account.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Shared rows for the themed tests. Qt Test pairs a function with the slot of the same name
    // plus "_data" and does not run such slots as tests, so each themed test has a one-line slot
    // that forwards here.
    void themes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void provisionalNotice_data() { themes_data(); }
    void provisionalNotice()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        setTheme(harness, dark);
        // Four notices differ by one input each: the plain form, a bank whose flag is the string
        // "true", the compact form and the form with the root hint. The layout's spacing is 0, so
        // a gap in the picture can come only from an item itself.
        QQuickItem *host = harness.loadInline(R"(
import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.BankDesk
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias plain: plain
    property alias none: none
    property alias compactOne: compactOne
    property alias rootOne: rootOne
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 0
        Text { text: "Banque du Congo — agence Gombe"; color: ZorvaneTheme.palette.textPrimary }
        PartnerBankProvisionalNotice { id: plain; bank: ({ configuration_provisional: true }); Layout.fillWidth: true }
        PartnerBankProvisionalNotice { id: none; bank: ({ configuration_provisional: "true" }); Layout.fillWidth: true }
        Text { text: "Carte de choix"; color: ZorvaneTheme.palette.textPrimary }
        PartnerBankProvisionalNotice { id: compactOne; compact: true; bank: ({ configuration_provisional: true }); Layout.fillWidth: true }
        PartnerBankProvisionalNotice { id: rootOne; showRootHint: true; bank: ({ configuration_provisional: true }); Layout.fillWidth: true }
        Item { Layout.fillHeight: true }
    }
}
)");
        // When the QML does not load, the harness's warnings become the failure message, which
        // tells the reason that a null host alone would hide.
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(420, 560));
        // Checked after the render, so that warnings raised during layout and drawing count as
        // well as those raised while loading.
        QML_VERIFY_NO_WARNINGS(harness);
        auto item = [host](const char *name) { return host->property(name).value<QQuickItem *>(); };
        QVERIFY(item("plain")->isVisible());
        // The string "true" is truthy in JavaScript but must not count as provisional: only the
        // boolean shows the notice.
        QVERIFY(!item("none")->isVisible());
        // Being hidden is not enough for uses outside a layout that skips invisible items, so the
        // notice must also report no height of its own.
        QCOMPARE(item("none")->implicitHeight(), 0.0);
        QVERIFY(item("compactOne")->implicitHeight() < item("plain")->implicitHeight());
        // The hint item is looked up and then asked whether it is visible, so it has to exist in
        // the tree even while showRootHint is off.
        QVERIFY(!QmlHarness::findNamed(item("plain"), QStringLiteral("bank-provisional-root-hint"))->isVisible());
        QVERIFY(QmlHarness::findNamed(item("rootOne"), QStringLiteral("bank-provisional-root-hint"))->isVisible());
        QVERIFY(QmlHarness::findNamed(item("plain"), QStringLiteral("bank-provisional-notice")));
        // An empty result means that no picture was saved, which fails the test here as it does
        // after the other screenshots.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-provisional-notice") + (dark ? "-dark" : "-light")).isEmpty());
    }

    void depositReview_data() { themes_data(); }
    void depositReview()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QmlHarness harness;
        setTheme(harness, dark);
        // The dialog's current is bound to a property of the page rather than set directly, so the
        // test can later flip it from outside while the dialog is open.
        QQuickItem *host = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.BankDesk
Rectangle {
    id: page
    color: ZorvaneTheme.palette.appBackground
    property alias dialog: dialog
    property bool current: true
    BankDepositReviewDialog { id: dialog; current: page.current }
}
)");
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(520, 820));
        auto *dialog = host->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        // The arguments are the declared amount, the person who prepared the deposit, the
        // currency, the source reference and an evidence id, in that order. A wrong order would
        // still be accepted by the call, since each is a QVariant.
        QMetaObject::invokeMethod(dialog, "showBankDepositReviewDialog", Q_ARG(QVariant, QStringLiteral("250000.0000")),
                                  Q_ARG(QVariant, QStringLiteral("Agnès Mbuyi (guichet 2)")),
                                  Q_ARG(QVariant, QStringLiteral("CDF")), Q_ARG(QVariant, QStringLiteral("BRD-2209-118")),
                                  Q_ARG(QVariant, QStringLiteral("ev-1")));
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(harness.render(520, 820));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-review") + suffix).isEmpty());

        auto *review = dialog->property("reviewState").value<BankDepositReviewState *>();
        QVERIFY(review);
        // What the controller types goes through the fields.
        auto type = [&harness](const char *field, const QString &text) {
            QQuickItem *item = QmlHarness::findNamed(harness.window().contentItem(), QString::fromLatin1(field));
            QVERIFY(item);
            item->setProperty("text", text);
            // Setting text from code does not emit textEdited, which Qt reserves for edits by the
            // user. The signal is raised by hand so that the field's edit handler passes the text
            // on to the review state.
            QMetaObject::invokeMethod(item, "textEdited");
        };
        // The count is one short of the 250000.0000 the dialog was opened with, and the reference
        // is "n/a". Confirming with these two entries together has to be refused.
        type("bank-deposit-counted-amount", QStringLiteral("249999"));
        type("bank-deposit-bank-reference", QStringLiteral("n/a"));
        // Read from the state, not from the field, this proves that the typed text went the whole
        // way through the edit handler.
        QCOMPARE(review->countedAmount(), QStringLiteral("249999"));
        QVERIFY(!review->confirm());
        // The refused confirmation changes what the dialog shows, so it is drawn again and checked
        // for warnings before its own screenshot.
        QVERIFY(harness.render(520, 820));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-review-refused") + suffix).isEmpty());

        // The change goes through the page's binding into the dialog and its review state. No
        // event loop turn comes between this line and the next check, so the state has to follow
        // at once.
        host->setProperty("current", false);
        QVERIFY(review->sessionChanged());
        QVERIFY(harness.render(520, 820));
        QML_VERIFY_NO_WARNINGS(harness);
        auto *confirm = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("bank-deposit-review-confirm"));
        // The confirm button must still be in the tree but out of sight: a missing button fails
        // this check just as a visible one does.
        QVERIFY(confirm && !confirm->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-review-session") + suffix).isEmpty());
    }

    void tellerScreen_data() { themes_data(); }
    void tellerScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fx;
        // Signing in comes before the page is loaded, so the desk's first reads are made as a
        // signed-in bank staff member.
        QVERIFY(fx.f.started && fx.f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff")));
        // Ten minutes before now rather than a fixed date, so the ticket's age is the same
        // whichever day the test runs.
        const QString created = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate);
        // Both answers are registered before the page is loaded, because loading it starts the
        // reads. The summary totals are numbers while the operation's amount is a decimal string,
        // so both forms pass through the screen.
        fx.f.service().on("GET", "/v1/bank/dashboard",
                          FakeResponse::json({{"success", true}, {"bank_staff", deskStaff()},
                                              {"summary", QJsonObject{{"pending_tickets", 2}, {"total_deposits", 1250.5},
                                                                      {"total_withdrawals", 300}}},
                                              {"recent_operations", QJsonArray{QJsonObject{
                                                   {"operation_type", "withdrawal"}, {"customer_phone", "+243810000003"},
                                                   {"amount", "40.0000"}, {"currency", "USD"}}}}}));
        // The two tickets differ in shape as well as in state: the validated withdrawal names its
        // customer in a nested user object, while the expired deposit carries a flat
        // customer_label, a cash_ticket_id, can_cancel and a deposit_control.
        fx.f.service().on(
            "GET", "/v1/bank/tickets",
            FakeResponse::json(
                {{"success", true},
                 {"bank_staff", deskStaff()},
                 {"tickets",
                  QJsonArray{QJsonObject{{"ticket_id", "bt-1"}, {"ticket_code", "BK-7Q2M"}, {"operation_type", "withdrawal"},
                                         {"status", "validated"}, {"amount", "40.0000"}, {"currency", "USD"},
                                         {"created_at", created}, {"bank_name", "Rawbank"},
                                         {"user", QJsonObject{{"user_id", "u-3"}, {"first_name", "Bintou"},
                                                              {"last_name", "Diallo"}}}},
                             QJsonObject{{"ticket_id", "bt-2"}, {"cash_ticket_id", "ct-2"}, {"ticket_code", "BK-D3P9"},
                                         {"operation_type", "deposit"}, {"status", "expired"}, {"amount", "150.0000"},
                                         {"currency", "USD"}, {"customer_label", "Amani Kabila"}, {"can_cancel", true},
                                         {"deposit_control", QJsonObject{{"created_by_label", "Agnès Mbuyi"}}}}}}}));
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankDesk/BankTellerScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *desk = page->property("screenState").value<BankTellerScreenState *>();
        QVERIFY(desk);
        // Both conditions are needed: loadedOnce tells that a read has ended at some time, and
        // refreshing that none is still running. Drawing earlier could catch the screen between
        // two states.
        QVERIFY(QTest::qWaitFor([desk] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(desk->headerTitle(), QStringLiteral("Rawbank"));
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-teller") + suffix).isEmpty());

        // The tab is changed through the state object rather than by a click; the render that
        // follows lets the page build and lay out that tab before it is checked.
        desk->setTab(BankTellerScreenState::ActivityTab);
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-teller-activity") + suffix).isEmpty());

        desk->setTab(BankTellerScreenState::SearchTab);
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-teller-search") + suffix).isEmpty());

        // Back to the ticket list, since the row pressed below has to be visible on the current
        // tab.
        desk->setTab(BankTellerScreenState::TicketsTab);
        QVERIFY(harness.render(440, 1300));
        // The deposit's row, pressed with the mouse, opens that ticket.
        QQuickItem *row = nullptr;
        // A std::function, because the lambda calls itself by name for the children and a plain
        // auto lambda cannot. The match is on the shown text: bt-2's "150.0000" and "USD" appear
        // as "150,00 USD", while bt-1 appears with 40, so only the deposit's row fits.
        const std::function<void(QQuickItem *)> findRow = [&](QQuickItem *item) {
            if (item->objectName() == u"bank-pending-ticket" && item->isVisible()
                && item->property("amount").toString() == QStringLiteral("150,00 USD"))
                row = item;
            for (QQuickItem *child : item->childItems())
                findRow(child);
        };
        findRow(harness.window().contentItem());
        QVERIFY(row);
        // The spy must be in place before the click, or a signal sent during the click would be
        // missed.
        QSignalSpy opened(desk->processing(), &BankTicketProcessing::actionsRequested);
        // Mouse events take window coordinates, so the middle of the row is mapped to the scene
        // first; a point in the row's own coordinates would land near the window's top left
        // corner.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 1, 15000);
        // The signal's third argument is the ticket as a map. Checking its id proves that the
        // pressed row, and not merely some row, was opened.
        QCOMPARE(opened.first().at(2).toMap().value(QStringLiteral("ticket_id")).toString(), QStringLiteral("bt-2"));
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        // What the request opens gets 300 ms to settle, and another render, before the picture is
        // taken.
        QTest::qWait(300);
        QVERIFY(harness.render(440, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-teller-ticket") + suffix).isEmpty());
        // The harness is cleared first and the wallet disposed of after it, both while the fixture
        // is still alive, so the page does not outlast the holder it reads from.
        harness.clear();
        fx.f.wallet->dispose();
    }

    // The desk's "Nouveau dépôt" stands in a band of its own at the page's
    // foot: no ticket row is drawn under it while the page rests, and the
    // list scrolls far enough for its last row to end above it, in a low
    // window and in a tall one.
    void newDepositLeavesTheLastRowInView_data()
    {
        // A low, wide window and a tall, narrow one, because the room left for the list above the
        // button depends on both sides.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("1280x600") << 1280 << 600;
        QTest::newRow("440x800") << 440 << 800;
    }
    void newDepositLeavesTheLastRowInView()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        AppFixture fx;
        QVERIFY(fx.f.started && fx.f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff")));
        const QString created = QDateTime::currentDateTimeUtc().addSecs(-600).toString(Qt::ISODate);
        QJsonArray tickets;
        // Eight withdrawals with distinct ids, codes and amounts: i = 1 gives bt-1, BK-001 and
        // 10.0000, and i = 8 gives bt-8, BK-008 and 80.0000. The dashboard's pending count below
        // is kept equal to this number.
        for (int i = 1; i <= 8; ++i)
            tickets.append(QJsonObject{{"ticket_id", QStringLiteral("bt-%1").arg(i)}, {"ticket_code", QStringLiteral("BK-00%1").arg(i)},
                                       {"operation_type", "withdrawal"}, {"status", "validated"},
                                       {"amount", QStringLiteral("%1.0000").arg(10 * i)}, {"currency", "USD"},
                                       {"created_at", created}, {"bank_name", "Rawbank"},
                                       {"user", QJsonObject{{"user_id", "u-3"}, {"first_name", "Bintou"}, {"last_name", "Diallo"}}}});
        fx.f.service().on("GET", "/v1/bank/dashboard",
                          FakeResponse::json({{"success", true}, {"bank_staff", deskStaff()},
                                              {"summary", QJsonObject{{"pending_tickets", 8}}}, {"recent_operations", QJsonArray{}}}));
        fx.f.service().on("GET", "/v1/bank/tickets",
                          FakeResponse::json({{"success", true}, {"bank_staff", deskStaff()}, {"tickets", tickets}}));
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/BankDesk/BankTellerScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *desk = page->property("screenState").value<BankTellerScreenState *>();
        QVERIFY(desk);
        QVERIFY(QTest::qWaitFor([desk] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)));
        // Sized before anything is measured, since the scene positions taken below hold for this
        // window size only.
        QVERIFY(harness.render(width, height));
        QQuickItem *fab = QmlHarness::findNamed(page, QStringLiteral("bank-new-deposit"));
        QVERIFY(fab && fab->isVisible());
        // Measured once, at rest, and used again after the scroll. This holds because the button
        // stands outside the scrolled content; if it moved with the list, the second comparison
        // would mean nothing.
        const qreal fabTop = fab->mapToScene(QPointF(0, 0)).y();
        // At rest, the rows are drawn only above the button.
        QQuickItem *viewport = QmlHarness::findNamed(page, QStringLiteral("sliver-viewport"));
        // Clipping is part of the check: without it, rows could be painted past the viewport's
        // lower edge and that edge would say nothing about where they are seen.
        QVERIFY(viewport && viewport->clip());
        const qreal seenBottom = viewport->mapToScene(QPointF(0, viewport->height())).y();
        // Touching is allowed: the viewport may end exactly where the button starts.
        QVERIFY2(seenBottom <= fabTop,
                 qPrintable(QStringLiteral("rows are drawn down to %1, the button starts at %2").arg(seenBottom).arg(fabTop)));
        auto *flick = QmlHarness::findNamed(page, QStringLiteral("sliver-scroll"));
        QVERIFY(flick);
        // To the end of the page, as far as it scrolls.
        const qreal last = flick->property("contentHeight").toReal() - flick->height()
            + flick->property("bottomMargin").toReal();
        // Writing contentY from code is not held within bounds as a flick by hand is, so the exact
        // end has to be worked out. For example, a content of 1000 in a view of 600 with a bottom
        // margin of 80 ends at 1000 - 600 + 80 = 480.
        flick->setProperty("contentY", last);
        QVERIFY(harness.render(width, height));
        QList<QQuickItem *> rows;
        // Collects rows by object name through the whole tree. Here isVisible tells of the visible
        // property, not of clipping, so rows scrolled out of sight are still found.
        const std::function<void(QQuickItem *)> findRows = [&](QQuickItem *item) {
            if (item->objectName() == u"bank-pending-ticket" && item->isVisible())
                rows.append(item);
            for (QQuickItem *child : item->childItems())
                findRows(child);
        };
        findRows(page);
        // With eight rows found, the lowest of them is the list's real end. A list that built only
        // the rows in sight would give fewer and fail here. It also makes the call to first()
        // below valid.
        QCOMPARE(rows.size(), 8);
        QQuickItem *lowest = rows.first();
        // Compares lower edges in the scene, because the order of children in the tree need not be
        // their order on the screen.
        for (QQuickItem *row : rows) {
            if (row->mapToScene(QPointF(0, row->height())).y() > lowest->mapToScene(QPointF(0, lowest->height())).y())
                lowest = row;
        }
        const qreal rowBottom = lowest->mapToScene(QPointF(0, lowest->height())).y();
        // The same limit as at rest, now for the last row: scrolled to the end, its lower edge may
        // touch the button's top but not pass it.
        QVERIFY2(rowBottom <= fabTop, qPrintable(QStringLiteral("last row ends at %1, the button starts at %2").arg(rowBottom).arg(fabTop)));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-teller-end-%1x%2").arg(width).arg(height)).isEmpty());
        harness.clear();
        fx.f.wallet->dispose();
    }

    // A row whose ticket changes under the press (its list read again and
    // its delegate given another ticket) opens the ticket it showed when it
    // was pressed, with the mouse or with the keys.
    void aRowOpensTheTicketItHadAtThePress_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::newRow("mouse") << false;
        QTest::newRow("space") << true;
    }
    void aRowOpensTheTicketItHadAtThePress()
    {
        QFETCH(bool, keys);
        QmlHarness harness;
        // The handler assigns a new array made by concat, because pushing into the existing one
        // would not notify that the property changed. The row reports its rowKey, so opened lists
        // the keys in the order of the taps.
        QQuickItem *host = harness.loadInline(R"(
import QtQuick
import Zorvane.BankDesk
Item {
    property alias row: row
    property var opened: []
    BankPendingTicketItem {
        id: row
        width: 400
        title: "Retrait à vérifier"
        customer: "Bintou Kalala"
        amount: "40,00 USD"
        rowKey: "withdrawal:bt-40"
        onTapped: (key) => opened = opened.concat([key])
    }
}
)");
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(420, 200));
        auto *row = host->property("row").value<QQuickItem *>();
        QVERIFY(row);
        // Worked out once and used for the press, the release and the later click, so the pointer
        // does not move between press and release.
        const QPoint centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
        if (keys) {
            // A key press goes to the item with focus, so the row has to take it first, with the
            // reason that moving there by Tab would give.
            row->forceActiveFocus(Qt::TabFocusReason);
            QTest::keyPress(&harness.window(), Qt::Key_Space);
        } else {
            QTest::mousePress(&harness.window(), Qt::LeftButton, {}, centre);
        }
        // Makes sure that the press was taken before the data changes; otherwise the test would
        // pass through a change made before any press.
        QVERIFY(row->property("pressed").toBool());
        // The list read again: the delegate now shows another ticket.
        row->setProperty("rowKey", QStringLiteral("withdrawal:bt-150"));
        row->setProperty("amount", QStringLiteral("150,00 USD"));
        // The release comes by the same means as the press, since only the matching release
        // completes the tap.
        if (keys)
            QTest::keyRelease(&harness.window(), Qt::Key_Space);
        else
            QTest::mouseRelease(&harness.window(), Qt::LeftButton, {}, centre);
        // At this moment the row holds bt-150, yet the tap must report bt-40, the key it had when
        // pressed. A row that read its key at the release would give bt-150 here.
        QTRY_COMPARE(host->property("opened").toStringList(), QStringList{QStringLiteral("withdrawal:bt-40")});
        // A press of the row as it is now opens that one.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre);
        // Proves that the key kept from the first press is not used again. The list is compared
        // whole, so a doubled or missing tap fails as well. This second tap is made with the mouse
        // in the keyboard row too.
        QTRY_COMPARE(host->property("opened").toStringList(),
                     (QStringList{QStringLiteral("withdrawal:bt-40"), QStringLiteral("withdrawal:bt-150")}));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void ticketDialogs_data() { themes_data(); }
    void ticketDialogs()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QmlHarness harness;
        setTheme(harness, dark);
        // Both dialogs read one ticket object, an issued deposit that can be cancelled and whose
        // approval is blocked with a reason, so one page serves the two halves of the test.
        QQuickItem *host = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme
import Zorvane.BankDesk
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias actions: actions
    property alias cancel: cancel
    readonly property var ticket: ({
        ticket_id: "bt-1", cash_ticket_id: "ct-1", ticket_code: "BK-4Q7Z", operation_type: "deposit",
        status: "issued", bank_name: "Rawbank", branch_name: "Gombe", customer_label: "Amani Kabila",
        amount: "150.0000", amount_exact: "150.0000", fee_amount: 0, currency: "USD",
        created_at: "2026-12-16T08:10:00Z", can_cancel: true,
        deposit_control: { approval_block_reason: "Le préparateur ne contrôle pas son propre dépôt.",
                           source_reference: "BRD-118", created_by_label: "Agnès Mbuyi" } })
    BankTicketActionsDialog { id: actions }
    BankDepositCancelDialog { id: cancel }
}
)");
        QVERIFY2(host, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(480, 820));
        auto *actions = host->property("actions").value<QObject *>();
        // The JavaScript object is taken out as a QVariant and handed back to both dialogs, so its
        // nested deposit_control need not be built again in C++.
        const QVariant ticket = host->property("ticket");
        QMetaObject::invokeMethod(actions, "showBankTicketActionsDialog", Q_ARG(QVariant, QStringLiteral("user-1")),
                                  Q_ARG(QVariant, false), Q_ARG(QVariant, ticket));
        QTRY_VERIFY(actions->property("opened").toBool());
        QVERIFY(harness.render(480, 820));
        QML_VERIFY_NO_WARNINGS(harness);
        // The ticket carries an approval_block_reason, and with it the dialog's note has to be
        // visible.
        QVERIFY(QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("bank-ticket-actions-note"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-ticket-actions") + suffix).isEmpty());
        QMetaObject::invokeMethod(actions, "close");
        // Waits on visible, not on opened: opened turns false as soon as the exit transition
        // starts, while visible stays true until it ends. Going on earlier could leave the first
        // dialog in the second one's screenshot.
        QTRY_VERIFY(!actions->property("visible").toBool());

        auto *cancel = host->property("cancel").value<QObject *>();
        // The QML function's result comes back as a QVariant, so the return argument has to be one
        // too. A true result tells that the dialog accepted this ticket for cancellation.
        QVariant opened;
        QMetaObject::invokeMethod(cancel, "confirmBankDepositCancellation", Q_RETURN_ARG(QVariant, opened),
                                  Q_ARG(QVariant, QStringLiteral("user-1")), Q_ARG(QVariant, ticket));
        QVERIFY(opened.toBool());
        QTRY_VERIFY(cancel->property("opened").toBool());
        QVERIFY(harness.render(480, 820));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-deposit-cancel") + suffix).isEmpty());
    }

    void withdrawalProof_data() { themes_data(); }
    void withdrawalProof()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QmlHarness harness;
        setTheme(harness, dark);
        // At 1000 tall the form is pictured in its roomy layout; the same open dialog is then
        // shrunk to 560 for the scroll bar check.
        QObject *dialog = openWithdrawalProof(harness, 1000);
        QVERIFY2(dialog, qPrintable(harness.warnings().join(u'\n')));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-withdrawal-proof") + suffix).isEmpty());

        // On a short window the form scrolls: its scroll bar runs beside the
        // fields, never over their right edge.
        QVERIFY(harness.render(520, 560));
        QQuickItem *reference = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("withdrawal-bank-reference"));
        QVERIFY(reference);
        QQuickItem *bar = nullptr;
        // The class is matched by name, which needs no private Qt header. A scroll bar's size is
        // the share of the content in view: 300 of 400 gives 0.75, while 1.0 means that everything
        // fits, so bars with nothing to scroll are left out.
        const std::function<void(QQuickItem *)> findBar = [&](QQuickItem *item) {
            if (item->inherits("QQuickScrollBar") && item->isVisible() && item->property("size").toReal() < 1.0)
                bar = item;
            for (QQuickItem *child : item->childItems())
                findBar(child);
        };
        findBar(harness.window().contentItem());
        QVERIFY2(bar, "the short form shows no scroll bar");
        const qreal fieldRight = reference->mapToScene(QPointF(reference->width(), 0)).x();
        const qreal barLeft = bar->mapToScene(QPointF(0, 0)).x();
        // Half a pixel is allowed for rounding in the layout: a field ending at 480.4 beside a bar
        // starting at 480 passes, one ending at 481 does not.
        QVERIFY2(fieldRight <= barLeft + 0.5, qPrintable(QStringLiteral("field ends at %1, bar starts at %2").arg(fieldRight).arg(barLeft)));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-withdrawal-proof-short") + suffix).isEmpty());
        // Back to the tall window, so the summary is pictured at the same size as the first form.
        QVERIFY(harness.render(520, 1000));

        auto *proof = dialog->property("proofState").value<BankWithdrawalProofState *>();
        const QByteArray bytes = exitTicketPng();
        QQuickItem *field = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("withdrawal-bank-reference"));
        QVERIFY(field);
        field->setProperty("text", QStringLiteral("SORT-2026-0042"));
        // As in the deposit review, setting the text does not count as an edit, so the signal is
        // sent by hand to carry the reference into the proof state.
        QMetaObject::invokeMethod(field, "textEdited");
        proof->setProof(FundingProofFile(QStringLiteral("ticket-sortie.png"), bytes));
        proof->setReceiptChecked(true);
        // With a reference, an attached file and the receipt marked as checked, verify succeeds.
        // withdrawalProofRefusalInSight covers the opposite case, where only the reference is
        // given.
        QVERIFY(proof->verify());
        QVERIFY(harness.render(520, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bank-withdrawal-proof-summary") + suffix).isEmpty());
    }

    // From the keyboard alone, the payout's proof and its review keep the
    // keys: it opens on its first field, and Tab and Backtab go round its
    // controls only, on the form and on the exit ticket read over, never
    // out to the page behind it.
    void withdrawalProofKeepsTheKeys_data()
    {
        // The reviewed column chooses which face of the dialog the key presses go round: the form
        // as it opens, or the summary reached once verify has succeeded.
        QTest::addColumn<bool>("reviewed");
        QTest::newRow("form") << false;
        QTest::newRow("read over") << true;
    }
    void withdrawalProofKeepsTheKeys()
    {
        QFETCH(bool, reviewed);
        QmlHarness harness;
        QObject *dialog = openWithdrawalProof(harness, 1000);
        QVERIFY2(dialog, qPrintable(harness.warnings().join(u'\n')));
        harness.window().requestActivate();
        // Active focus and key events need an active window, so the test waits for that before it
        // looks at any focus.
        QVERIFY(QTest::qWaitForWindowActive(&harness.window()));
        QQuickWindow *window = &harness.window();
        auto *frame = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(frame && frame->parentItem());
        // The content item's parent is the popup's own item, which also holds a header or footer.
        // Stopping at the content item would count buttons in a footer as outside the dialog.
        frame = frame->parentItem();
        // The frame itself does not count as inside: focus resting on it would mean that no
        // control has the keys. An item that is hidden but focused fails too.
        const auto inside = [&] {
            QQuickItem *focused = window->activeFocusItem();
            return focused && focused != frame && frame->isAncestorOf(focused) && focused->isVisible();
        };
        // Gives the class and object name of the item that holds the keys, for use in the failure
        // messages.
        const auto named = [&] {
            QQuickItem *focused = window->activeFocusItem();
            return focused ? QStringLiteral("%1 %2").arg(QString::fromLatin1(focused->metaObject()->className()), focused->objectName())
                           : QStringLiteral("nothing");
        };
        QQuickItem *reference = QmlHarness::findNamed(window->contentItem(), QStringLiteral("withdrawal-bank-reference"));
        QVERIFY(reference);
        // No key has been pressed yet, so this shows that the dialog puts the focus on its first
        // field by itself.
        QTRY_VERIFY2_WITH_TIMEOUT(reference->hasActiveFocus(), qPrintable(named()), 5000);
        if (reviewed) {
            auto *proof = dialog->property("proofState").value<BankWithdrawalProofState *>();
            const QByteArray bytes = exitTicketPng();
            // Real key clicks this time, one for each character. They reach the reference field
            // only because the check above has shown that it holds the focus.
            for (const char typed : QByteArrayLiteral("SORT-2026-0042"))
                QTest::keyClick(window, typed);
            proof->setProof(FundingProofFile(QStringLiteral("ticket-sortie.png"), bytes));
            proof->setReceiptChecked(true);
            QVERIFY(proof->verify());
            // verify replaces the form with the summary, and the field that had the focus goes
            // with it. The keys have to land on a visible control of the summary without any
            // further press.
            QTRY_VERIFY2_WITH_TIMEOUT(inside(), qPrintable(named()), 5000);
        }
        // Keeps the stops passed so far, so a failure shows the path that led out of the dialog.
        QStringList stops;
        // Sixteen presses each way. The Backtab run starts from wherever the last Tab left the
        // focus, so it is not tied to the first field.
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            for (int i = 0; i < 16; ++i) {
                QTest::keyClick(window, key);
                // Pending events are handled before the check, so that a focus change still in the
                // queue is not missed.
                zorvane::testing::drainEvents();
                // i + 1 counts from one: a failure at i = 0 reads "after 1 presses". Both texts go
                // into a single arg() call, so a percent sign in one of them cannot be taken for a
                // place marker.
                QVERIFY2(inside(), qPrintable(QStringLiteral("after %1 presses the keys are on %2 (stops: %3)")
                                                  .arg(i + 1)
                                                  .arg(named(), stops.join(QStringLiteral(", ")))));
                stops.append(named());
            }
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // On a short window the refusal told below the fields is scrolled into
    // sight as it shows: a press on "Vérifier les informations" is never
    // answered below the fold.
    void withdrawalProofRefusalInSight()
    {
        QmlHarness harness;
        QObject *dialog = openWithdrawalProof(harness, 560);
        QVERIFY2(dialog, qPrintable(harness.warnings().join(u'\n')));
        // The dialog's content item is used as the visible area against which the refusal's line
        // is measured.
        auto *scroll = dialog->property("contentItem").value<QQuickItem *>();
        QVERIFY(scroll);
        auto *proof = dialog->property("proofState").value<BankWithdrawalProofState *>();
        // Only the reference is given, so the refusal asks for the two things still missing: the
        // attached ticket and the confirmation that it was checked.
        proof->setReference(QStringLiteral("SORT-2026-0042"));
        QVERIFY(!proof->verify());
        QCOMPARE(proof->errorText(), QStringLiteral("Joignez le ticket bancaire et confirmez son contrôle."));
        QQuickItem *error = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("withdrawal-proof-error"));
        QVERIFY(error);
        // Renders on each call, since the line is laid out and scrolled to over several frames and
        // the waiting macro calls this again until it holds.
        const auto inSight = [&]() {
            harness.render(520, 560);
            const QRectF seen = scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height()));
            const QRectF line = error->mapRectToScene(QRectF(0, 0, error->width(), error->height()));
            // Both rectangles are in scene coordinates, and the line must lie wholly within the
            // area: with a view from 100 to 400, a line from 390 to 410 fails. The height check
            // rules out a line that is visible but not laid out yet.
            return error->isVisible() && line.height() > 0 && seen.contains(line);
        };
        QTRY_VERIFY_WITH_TIMEOUT(inSight(), zorvane::testing::waitBudget(5000));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Provides main() with the application object the QML tests need. The moc file is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(TestBankQml)
#include "tst_bank_qml.moc"
