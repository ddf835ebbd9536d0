// The agency screens offscreen in light and dark with no QML warning,
// screenshots under the build folder: the dashboard (its three tabs, the
// funding dialog, the success message, an agency not active yet), the
// revenue report, the till register and the international transfer form
// (empty, then with a scanned sender and its field errors, a short balance
// at the amount's field).

#include "agency_fixture.h"
#include "../structures/closure_picker_check.h"

#include "professional/agencydesk/agency_cash_closure_screen_state.h"
#include "professional/agencydesk/agency_dashboard_screen_state.h"
#include "professional/agencydesk/agency_intl_screen_state.h"
#include "professional/agencydesk/agency_revenue_screen_state.h"
#include "foundation/auth/pin_dialog_state.h"
#include "foundation/receipts/receipt_platform.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/wallet_desk.h"

#include <QClipboard>
#include <QAccessible>
#include <QTest>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>

#include <functional>

using namespace AgencyFixture;

namespace {

// The name goes through QLatin1String, so it must be plain Latin-1: "AgencyIntlScreen" becomes
// qrc:/qt/qml/Zorvane/AgencyDesk/AgencyIntlScreen.qml. A misspelt name still yields a URL here and
// fails only when the harness loads it.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/AgencyDesk/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// The agency dashboard loaded in `harness` with its tabs shown; null when
// it does not come (the harness's warnings say why).
QQuickItem *loadedDashboard(QmlHarness &harness)
{
    QQuickItem *page = harness.load(screen("AgencyDashboardScreen"));
    // A page that failed to load and a page whose screenState is of another type both end up as a
    // null state, so one test below covers the two cases.
    auto *state = page ? page->property("screenState").value<AgencyDashboardScreenState *>() : nullptr;
    // Tabs content alone is not enough: the state must also have stopped loading, or a test could
    // read rows that are about to change. qWaitFor keeps the event loop running, which lets the
    // service's answers arrive during the wait.
    if (!state || !QTest::qWaitFor([state] {
            return state->content() == int(AgencyDashboardScreenState::Tabs) && !state->loading();
        }, zorvane::testing::waitBudget(15000)))
        return nullptr;
    return page;
}

// The order of the members matters. f is declared first, so it is built before the app and
// destroyed after it; the app takes a pointer to the client in f, and its providers capture this.
// For the same reason a fixture must stay where it was built: a moved one would leave the
// providers pointing at the old object.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The providers give the app plain pointers to objects that f keeps, so the test and the
        // screens work on the same instances. That is what lets a test drive fixture.f.wallet and
        // see the page react.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        serve(f.service());
    }
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

// The visible items named `name` under `item`, in the order of the page.
QList<QQuickItem *> visibleNamed(QQuickItem *item, const QString &name)
{
    // A depth-first walk: a match comes before the matches inside it, and siblings follow the
    // order of childItems. The index in the result therefore serves as the row number, as in
    // arrows.at(0) and arrows.at(1).
    QList<QQuickItem *> found;
    // In Qt Quick an item inside a hidden parent is itself not visible, so a whole hidden branch
    // can be left at its root. Opacity plays no part: a fully transparent item still counts as
    // visible.
    if (!item || !item->isVisible())
        return found;
    if (item->objectName() == name)
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found.append(visibleNamed(child, name));
    return found;
}

// The texts of the visible items under `item`, as the agent reads them.
QStringList visibleTexts(QQuickItem *item)
{
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    // Read by property name, so labels, buttons and input fields all count. A control with its own
    // text and an inner label showing it gives the same string twice, which matters to callers
    // that count occurrences. An item without the property returns an invalid variant and adds
    // nothing.
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
        texts.append(text.toString());
    for (QQuickItem *child : item->childItems())
        texts.append(visibleTexts(child));
    return texts;
}

// The ordinary clipboard of references, as the receipts use it.
struct RecordingClipboard : ReceiptClipboard {
    // Kept in the order of the calls, so comparing the whole list also catches a copy that should
    // not have happened.
    QStringList texts;
    bool setText(const QString &text) override
    {
        texts.append(text);
        // Reports success, so the caller goes on as after a real copy.
        return true;
    }
};

} // namespace

// The tests share no state: each one that loads a page builds its own AppFixture and then its own
// QmlHarness. Keep that order, since locals are destroyed in reverse and the page must go before
// the services it reads.
class TestAgencyQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and moves the standard paths to Qt's test locations, so
    // nothing is read from or written to the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One row per theme, so dashboard() runs twice from a fresh fixture. intl_data() reuses these
    // rows; a column added here must also suit intl().
    void dashboard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void dashboard()
    {
        QFETCH(bool, dark);
        // Part of each screenshot's name; without it the dark run would use the same names as the
        // light one.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        // Set on this harness's own engine and before the page is loaded, so the page is built in
        // the right colours from the start instead of changing theme halfway.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = loadedDashboard(harness);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AgencyDashboardScreenState *>();
        QTest::qWait(450); // the card's entrance
        QVERIFY(harness.render(720, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard") + suffix).isEmpty());
        // The same page at a phone's width. It is given more height, 2100 instead of 1700, because
        // narrower content runs longer.
        QVERIFY(harness.render(400, 2100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-narrow") + suffix).isEmpty());

        state->setTab(QStringLiteral("locations"));
        QVERIFY(harness.render(720, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-points") + suffix).isEmpty());
        state->setTab(QStringLiteral("transfers"));
        QVERIFY(harness.render(720, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-transfers") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        // Each row's arrow, sign and type follow its own money: a paid
        // transfer came in; an international transfer sent for a customer
        // only passed through (across, unsigned, not in the red of money
        // that left).
        const QList<QQuickItem *> arrows = visibleNamed(page, QStringLiteral("transfer-direction"));
        const QList<QQuickItem *> amounts = visibleNamed(page, QStringLiteral("transfer-amount"));
        // Must come before the at() calls below, which need an existing index: a list that is too
        // short fails here with a message instead of stopping the program.
        QVERIFY(arrows.size() >= 2 && amounts.size() >= 2);
        QCOMPARE(arrows.at(0)->property("name").toString(), QStringLiteral("south"));
        // The sign belongs to the amount's text and the decimal mark is a comma: +25,00 for the
        // paid transfer, a bare 10,00 for the one that passed through.
        QCOMPARE(amounts.at(0)->property("text").toString(), QStringLiteral("+25,00"));
        QCOMPARE(arrows.at(1)->property("name").toString(), QStringLiteral("swap_horiz"));
        QCOMPARE(amounts.at(1)->property("text").toString(), QStringLiteral("10,00"));
        // The two rows are compared with each other and not with fixed colours, so the check holds
        // in both themes.
        QVERIFY(arrows.at(0)->property("color") != arrows.at(1)->property("color"));
        QVERIFY(amounts.at(0)->property("color") != amounts.at(1)->property("color"));
        const QStringList listed = visibleTexts(page);
        QVERIFY2(listed.contains(QStringLiteral("Il y a 3h • Transfert national • USD")), qPrintable(listed.join(u'|')));
        // A row opens its detail.
        QVERIFY(QMetaObject::invokeMethod(amounts.at(1)->parentItem()->parentItem(), "opened"));
        // Time for the detail to open. The row was reached as the grandparent of its amount, so a
        // change in the nesting of the row's layout would send the call above to another item.
        QTest::qWait(400);
        QVERIFY(harness.render(720, 900));
        // Read from the window's content item and not from the page: dialogs are shown over the
        // page, outside its own item tree. The other dialog checks start from the same place.
        const QStringList detail = visibleTexts(harness.window().contentItem());
        // An international transfer's detail: its reference, where it goes,
        // the amount and the fee in the French form, its state in French.
        for (const char *line : {"Transfert international", "Référence", "3F2A9C01", "Destination", "Bruxelles (BE)",
                                 "Expéditeur", "Amani", "Montant", "10,00 USD", "Frais", "0,25 USD", "Statut",
                                 "En attente"})
            QVERIFY2(detail.contains(QString::fromUtf8(line)), qPrintable(detail.join(u'|')));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-transfer-detail") + suffix).isEmpty());
        QQuickItem *closeDetail = harness.findNamed(harness.window().contentItem(), QStringLiteral("detail-dialog-close"));
        QVERIFY(closeDetail);
        // Raises the button's signal directly, without a pointer position. invokeMethod returns
        // false when the item has no such signal, so the check also guards the name.
        QVERIFY(QMetaObject::invokeMethod(closeDetail, "clicked"));
        QTest::qWait(300);

        state->setTab(QStringLiteral("overview"));
        state->openFunding();
        // Not a number, so the submission must be refused and the dialog must stay open; the
        // submit button still being visible further down shows that it did.
        state->setFundingAmount(QStringLiteral("abc"));
        state->submitFunding();
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(harness.render(720, 1000));
        auto *submit = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-funding-submit"));
        QVERIFY(submit && submit->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-funding") + suffix).isEmpty());
        // Closed before the payout part, so that its fields and texts are not on screen when the
        // next dialog is read.
        state->closeFunding();

        // "Retrait intl": nothing of the transfer before its code matched,
        // then the amount to hand over and the beneficiary.
        fixture.f.service().on("POST", "/v1/agency/international-transfer/lookup", [](const RecordedRequest &request) {
            // Decided from the body of each request, so one handler serves both tries: 48213300
            // gets the refusal, which carries no detail of the transfer, and 48213377 gets the
            // funded transfer.
            if (request.json().value("pickup_code").toString() != u"48213377")
                return FakeResponse::json(403, {{"success", false}, {"error", "Code de retrait incorrect."},
                                                {"error_code", "pickup_code_invalid"}});
            // The reference is the first eight characters of the transfer id in capitals: 3f2a9c01
            // gives 3F2A9C01. The amount comes as text with four decimals, "100.0000", and is
            // expected on screen as 100,00 USD.
            return FakeResponse::json({{"success", true}, {"transfer_id", "3f2a9c01-5b7e-4c2d-9a10-7d3e2f1b0a44"},
                                       {"reference", "3F2A9C01"}, {"status", "funded"}, {"recipient_name", "Grace Mbuyi"},
                                       {"destination_country", "BE"}, {"amount", "100.0000"}, {"currency", "USD"}});
        });
        QQuickItem *payoutAction = harness.findNamed(page, QStringLiteral("agency-action-payout"));
        QVERIFY(payoutAction);
        QVERIFY(QMetaObject::invokeMethod(payoutAction, "tapped"));
        QObject *payout = nullptr;
        // The search is repeated on every try, because the dialog need not exist before the action
        // asks for it. A popup's opened turns true only once its opening transition is over, later
        // than visible, so no extra wait is needed.
        QTRY_VERIFY((payout = page->findChild<QObject *>(QStringLiteral("agency-payout-dialog")))
                    && payout->property("opened").toBool());
        // The dialog's fields live in a state object of their own, reached here by property and
        // method names. A renamed property would not be caught by the compiler, only by the checks
        // that follow.
        QObject *fields = payout->property("dialogState").value<QObject *>();
        QVERIFY(fields);
        fields->setProperty("transferId", QStringLiteral("3F2A9C01"));
        // A near miss: the first six digits are those of the right code and only the last two
        // differ.
        fields->setProperty("pickupCode", QStringLiteral("48213300"));
        QVERIFY(QMetaObject::invokeMethod(fields, "lookUp"));
        // Said at the code typed, as the payout's refusal.
        QObject *told = fields->property("outcome").value<QObject *>();
        QVERIFY(told);
        // The refusal arrives after the call returns, hence the repeated check. First the outcome
        // object has to hold the message, then the code field has to show it as its own error.
        QTRY_COMPARE(told->property("codeText").toString(), QStringLiteral("Code de retrait incorrect."));
        QTRY_COMPARE(harness.findNamed(harness.window().contentItem(), QStringLiteral("payout-code"))->property("errorText").toString(),
                     QStringLiteral("Code de retrait incorrect."));
        QVERIFY(harness.render(720, 900));
        QStringList shown = visibleTexts(harness.window().contentItem());
        // The refusal must give away neither the beneficiary nor the amount. Both strings are the
        // ones expected once the right code is given, so their absence here means something.
        QVERIFY2(!shown.contains(QStringLiteral("Grace Mbuyi")) && !shown.contains(QStringLiteral("100,00 USD")),
                 qPrintable(shown.join(u'|')));
        QVERIFY2(shown.contains(QStringLiteral("Code de retrait incorrect.")), qPrintable(shown.join(u'|')));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-payout-refused") + suffix).isEmpty());
        // Corrected in the same open dialog, which also tests that the earlier refusal is cleared:
        // its message must be gone from the screen once the transfer is found.
        fields->setProperty("pickupCode", QStringLiteral("48213377"));
        QVERIFY(QMetaObject::invokeMethod(fields, "lookUp"));
        QTRY_VERIFY(fields->property("found").toBool());
        QVERIFY(harness.render(720, 900));
        shown = visibleTexts(harness.window().contentItem());
        for (const char *line : {"Montant à remettre", "100,00 USD", "Bénéficiaire", "Grace Mbuyi", "Confirmer le retrait"})
            QVERIFY2(shown.contains(QString::fromUtf8(line)), qPrintable(shown.join(u'|')));
        QVERIFY(!shown.contains(QStringLiteral("Code de retrait incorrect.")));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-payout-found") + suffix).isEmpty());
        QVERIFY(QMetaObject::invokeMethod(payout, "close"));
        // Closing plays a transition and visible turns false only at its end. Going on earlier
        // would leave the dialog in the next screenshot.
        QTRY_VERIFY(!payout->property("visible").toBool());

        // Called directly on the state to bring up the success message; the dialog was closed
        // without its confirm button being pressed, so no payout is sent here.
        state->payoutConfirmed();
        QTest::qWait(400);
        QVERIFY(harness.render(720, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-message") + suffix).isEmpty());
        state->closeMessage();
        QTest::qWait(300);

        // An agency waiting for its approval.
        fixture.f.wallet->desk()->chooseAgency(other);
        // The choice was made on the wallet's desk and not on the page, so this also shows that an
        // open dashboard follows a change of agency by itself.
        QTRY_COMPARE(state->content(), int(AgencyDashboardScreenState::NotActive));
        QVERIFY(harness.render(720, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-not-active") + suffix).isEmpty());
    }

    // "Retrait intl" opened by a click takes the keyboard; Escape closes it
    // and the focus is back on the action that opened it, where the
    // keyboard opens it again.
    void payoutGivesTheFocusBack()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        QQuickItem *page = loadedDashboard(harness);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QTest::qWait(450); // the card's entrance
        // Tall enough for the action to lie inside the window, which the click below needs; the
        // containment check says so plainly if the layout grows past it.
        QVERIFY(harness.render(720, 1700));
        QQuickWindow &window = harness.window();
        QQuickItem *payoutAction = harness.findNamed(page, QStringLiteral("agency-action-payout"));
        QVERIFY(payoutAction && payoutAction->isVisible());
        const QRectF where = QmlHarness::sceneRect(payoutAction);
        QVERIFY(window.contentItem()->contains(where.center()));
        // A real mouse click and not a call of the signal: only a click presses an actual control
        // and gives the window a place to return the focus to, which is the subject of this test.
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
        QObject *payout = nullptr;
        QTRY_VERIFY((payout = page->findChild<QObject *>(QStringLiteral("agency-payout-dialog")))
                    && payout->property("opened").toBool());
        // Named to a screen reader by its title, the first field focused.
        auto *frame = qobject_cast<QQuickItem *>(payout->property("contentItem").value<QObject *>())->parentItem();
        // The frame is the parent of the dialog's content item. It carries the accessible name and
        // is the root from which the field is searched.
        QVERIFY(frame);
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(frame);
        QVERIFY(reader);
        QCOMPARE(reader->text(QAccessible::Name), QStringLiteral("Retrait international"));
        QQuickItem *transferField = harness.findNamed(frame, QStringLiteral("payout-transfer"));
        QVERIFY(transferField);
        // The field may pass the focus on to an input inside it, so the field and its descendants
        // are both accepted. Repeated, as the focus can arrive after the dialog reports itself
        // open.
        QTRY_VERIFY(window.activeFocusItem() && (window.activeFocusItem() == transferField
                                                  || transferField->isAncestorOf(window.activeFocusItem())));
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-payout-focused")).isEmpty());

        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!payout->property("visible").toBool());
        // Kept for the rest of the test: after the round from the keyboard, the focus must be on
        // this very item again.
        QQuickItem *focused = window.activeFocusItem();
        QVERIFY(focused);
        // The window's content item is where the focus rests when no control holds it, so finding
        // it there would mean the focus was lost.
        QVERIFY(focused != window.contentItem());
        // The card's tile, the control the click pressed.
        QVERIFY2(payoutAction->isAncestorOf(focused),
                 qPrintable(focused->objectName() + u' ' + QString::fromUtf8(focused->metaObject()->className())));
        // Tab must be able to stop on this control too; otherwise a keyboard user could not come
        // back to it after leaving.
        QVERIFY(focused->activeFocusOnTab());
        QVERIFY(harness.render(720, 1700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-payout-focus-back")).isEmpty());
        // The keyboard works on from there.
        QTest::keyClick(&window, Qt::Key_Space);
        // Space went to whatever holds the focus, so the dialog opening again proves that the
        // focused item is a working control and not just a frame around one.
        QTRY_VERIFY(payout->property("opened").toBool());
        QTest::keyClick(&window, Qt::Key_Escape);
        QTRY_VERIFY(!payout->property("visible").toBool());
        QCOMPARE(window.activeFocusItem(), focused);
        // Opened from the keyboard, the focus comes back with its frame.
        QVERIFY(focused->property("visualFocus").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Each tab keeps its own scroll position; a tab seen first starts at
    // the top.
    void tabsKeepTheirScroll()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        QQuickItem *page = loadedDashboard(harness);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AgencyDashboardScreenState *>();
        // A low window, so that the content, required below to be over 700 high, does not fit and
        // there is something to scroll.
        QVERIFY(harness.render(720, 500));
        auto *scroll = QmlHarness::findNamed(page, QStringLiteral("sliver-scroll"));
        QVERIFY(scroll);
        // At rest a Flickable with a top margin stands at minus that margin, not at 0: a margin of
        // 56 would make the top -56.
        const qreal top = -scroll->property("topMargin").toReal();
        QVERIFY(scroll->property("contentHeight").toReal() > 700);
        // The position is given to the tab shown at the start, the overview. The transfers tab
        // must not inherit the 300, and going back must restore it.
        scroll->setProperty("contentY", 300.0);
        state->setTab(QStringLiteral("transfers"));
        // Repeated, since the position may be set only after the new tab has been laid out.
        QTRY_COMPARE(scroll->property("contentY").toReal(), top);
        state->setTab(QStringLiteral("overview"));
        QTRY_COMPARE(scroll->property("contentY").toReal(), 300.0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void intl_data() { dashboard_data(); }
    void intl()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("AgencyIntlScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AgencyIntlScreenState *>();
        QVERIFY(state);
        QVERIFY(harness.render(720, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-intl") + suffix).isEmpty());
        const QString raw = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");
        // The identity carries the same account number as the scanned text, 243000000000025, and
        // adds the display name that the text does not have.
        const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromJson(
            QJsonValue(QJsonObject{{"display_name", "Bintou Kalala"}, {"zorvane_account_number", "243000000000025"}}));
        // Takes the place of the camera: the state gets the parsed sender just as a scan would
        // deliver it. The sender stays set for the rest of this test.
        state->takeSender(ZorvaneQrPayload::parse(raw)->withIdentity(*identity));
        // K3 is no country code, as it contains a digit. With the other fields still empty, the
        // submission stops at the form and fills the field errors.
        state->setField("destinationCountry", QStringLiteral("K3"));
        state->submit();
        QTRY_VERIFY(!state->fieldErrors().isEmpty());
        QVERIFY(harness.render(720, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-intl-errors") + suffix).isEmpty());

        // A filled form: the quote's review shows the amount, the fee, the
        // total and who pays, before any PIN.
        runTask(fixture.f.wallet->desk()->loadMyAgencies());
        // Fills in what the first submission lacked, and BE replaces K3. The scanned sender is not
        // given again.
        state->setField("recipientName", QStringLiteral("Grace Mbuyi"));
        state->setField("recipientPhone", QStringLiteral("+32470000001"));
        state->setField("originCity", QStringLiteral("Kinshasa"));
        state->setField("destinationCity", QStringLiteral("Bruxelles"));
        state->setField("destinationCountry", QStringLiteral("BE"));
        state->setField("amount", QStringLiteral("100"));
        state->submit();
        // The money steps' shared review.
        const auto openReview = [&harness]() -> QObject * {
            // More than one dialog can bear this name, and a closed one may still be in the tree,
            // so the opened one is picked. Searched afresh on each call, because a review found
            // earlier may be closed by now.
            for (QObject *dialog : harness.window().contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    return dialog;
            return nullptr;
        };
        QObject *shared = nullptr;
        QTRY_VERIFY((shared = openReview()) != nullptr);
        QTest::qWait(400);
        QVERIFY(harness.render(720, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        const QStringList shown = visibleTexts(harness.window().contentItem());
        // The fee is added on top and not taken out of the amount: 100,00 + 2,50 = 102,50 USD
        // debited from the sender, while the full 100,00 is transferred.
        for (const char *line : {"Montant à transférer", "100,00 USD", "Frais", "2,50 USD", "Total débité à l’expéditeur",
                                 "102,50 USD", "Frais payés par", "L’expéditeur, en plus du montant"})
            QVERIFY2(shown.contains(QString::fromUtf8(line)), qPrintable(shown.join(u'|')));
        const PinDialogState *pinDialog = harness.window().contentItem()->findChild<PinDialogState *>();
        // Either state is right at this point: no PIN dialog created yet, or one that exists but
        // is not shown.
        QVERIFY(!pinDialog || !pinDialog->shown());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-intl-review") + suffix).isEmpty());
        // The answer false declines the review. It is passed as a QVariant because that is the
        // parameter type of an untyped function declared in QML; a plain bool would not match and
        // the call would fail.
        QVERIFY(QMetaObject::invokeMethod(shared, "answer", Q_ARG(QVariant, false)));
        QTRY_VERIFY(!state->busy());
        // Counted only once the state is no longer busy, so a request sent late would still be
        // seen. The quote has its own path and does not count here.
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/agency/international-transfer"), 0);

        // The sender's balance short of the amount: said once, as the amount
        // field's error line, and no review (the one answered above closed).
        QTRY_VERIFY(openReview() == nullptr);
        // Queued for a single quote: the later submission of 100 is quoted normally again and
        // reaches its review.
        fixture.f.service().enqueue("POST", "/v1/agency/international-transfer/quote",
                                    FakeResponse::json(422, {{"success", false},
                                                             {"error", "Solde de l’expéditeur insuffisant."},
                                                             {"error_code", "insufficient_funds"}}));
        state->setField("amount", QStringLiteral("900"));
        state->submit();
        QTRY_VERIFY(!state->busy() && !state->fieldErrors().isEmpty());
        QVERIFY(harness.render(720, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *amountField = harness.findNamed(page, QStringLiteral("agency-intl-amount"));
        QVERIFY(amountField);
        QCOMPARE(amountField->property("errorText").toString(), QStringLiteral("Solde de l’expéditeur insuffisant."));
        const QStringList refused = visibleTexts(harness.window().contentItem());
        // Exactly one in the whole window: a second display, in a banner or a message, would make
        // it 2. The form's general error line, checked next, must be hidden.
        QCOMPARE(refused.count(QStringLiteral("Solde de l’expéditeur insuffisant.")), 1);
        QVERIFY(!harness.findNamed(page, QStringLiteral("agency-intl-action-error"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-intl-short-balance") + suffix).isEmpty());
        // Back to the amount that was quoted before, so that the next submission leads to a
        // review.
        state->setField("amount", QStringLiteral("100"));

        // The second review, on a phone's width: both buttons whole.
        QVERIFY(harness.render(420, 860));
        state->submit();
        QQuickItem *cancel = nullptr;
        // The button is looked up on each try, as it may not exist until the review has been
        // built.
        QTRY_VERIFY((cancel = harness.findNamed(harness.window().contentItem(),
                                                QStringLiteral("company-funding-summary-back")))
                    && cancel->isVisible());
        QTest::qWait(400);
        QVERIFY(harness.render(420, 860));
        for (const char *name : {"company-funding-summary-back", "company-summary-confirm"}) {
            QQuickItem *button = harness.findNamed(harness.window().contentItem(), QString::fromLatin1(name));
            QVERIFY(button);
            // The implicit width is what the button needs for its content; a smaller width means
            // it is squeezed. Half a pixel is allowed for rounding in the layout: 120 for a need
            // of 120.4 passes, 119 does not.
            QVERIFY2(button->width() >= button->implicitWidth() - 0.5,
                     qPrintable(QStringLiteral("%1: %2 < %3").arg(name).arg(button->width()).arg(button->implicitWidth())));
            for (QQuickItem *text : button->findChildren<QQuickItem *>()) {
                // Tested by class name, since Qt's text item has no public C++ header. A button
                // can have its full width and still hold a shortened label, so truncated is
                // checked as well.
                if (text->inherits("QQuickText"))
                    QVERIFY2(!text->property("truncated").toBool(), name);
            }
        }
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-intl-review-again") + suffix).isEmpty());
        // Declined like the first one, so the form is free again for the submission that really
        // sends.
        QVERIFY(QMetaObject::invokeMethod(openReview(), "answer", Q_ARG(QVariant, false)));
        QTRY_VERIFY(!state->busy());

        // Sent: the success names the reference the payout asks for, copied
        // through the ordinary clipboard, and the pick-up code, which no
        // selection can take and which goes only through the secret one.
        const QString code = QStringLiteral("48213377");
        // Registered only now, after the declined reviews. The answer holds no reference field, so
        // the 3F2A9C01 expected on the success screen has to come from the transfer id.
        fixture.f.service().on("POST", "/v1/agency/international-transfer",
                               FakeResponse::json({{"success", true},
                                                   {"transfer_id", "3f2a9c01-5b7e-4c2d-9a10-7d3e2f1b0a44"},
                                                   {"status", "funded"},
                                                   {"pickup_code", code}}));
        RecordingClipboard clipboard;
        // Installed before the submission so that it is in place for the copy buttons. The
        // platform is given a pointer to this local object, hence the reset further down.
        ReceiptPlatform::setClipboard(&clipboard);
        QVERIFY(harness.render(720, 1100));
        state->submit();
        QTRY_VERIFY(openReview());
        QVERIFY(QMetaObject::invokeMethod(openReview(), "answer", Q_ARG(QVariant, true)));
        QQuickItem *successText = nullptr;
        // The function runs again on every try and does two jobs: it types the PIN when the dialog
        // asks, then looks for the success text. Digits are entered only while the count is 0, so
        // a try made during the check does not type them twice. The outer parentheses keep the
        // commas of the digit list from splitting the macro's arguments.
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
            for (PinDialogState *pin : harness.window().contentItem()->findChildren<PinDialogState *>()) {
                if (pin->shown() && pin->digitCount() == 0) {
                    for (const char *digit : {"9", "1", "7", "3"})
                        pin->addDigit(QString::fromLatin1(digit));
                }
            }
            successText = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-intl-success-text"));
            return successText && successText->isVisible();
        }()), 15000);
        QTest::qWait(400);
        QVERIFY(harness.render(720, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        const QStringList succeeded = visibleTexts(harness.window().contentItem());
        for (const char *line : {"Transfert international créé avec succès !", "Référence", "3F2A9C01",
                                 "Copier la référence", "Copier le code", "À remettre : 100,00 USD à Grace Mbuyi (BE)."})
            QVERIFY2(succeeded.contains(QString::fromUtf8(line)), qPrintable(succeeded.join(u'|')));
        QQuickItem *codeItem = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-intl-success-code"));
        QVERIFY(codeItem && codeItem->isVisible());
        QCOMPARE(codeItem->property("text").toString(), code);
        // An invalid variant means the property does not exist: the code is shown by an item with
        // no mouse selection at all, not by one where it is switched off.
        QVERIFY(!codeItem->property("selectByMouse").isValid());
        // Nothing selectable holds the code.
        std::function<void(QQuickItem *)> noSelectableCode = [&](QQuickItem *item) {
            if (!item || !item->isVisible())
                return;
            // An item without this property reads as false and is passed over. The lambda returns
            // nothing because QVERIFY2 leaves it with a bare return on failure.
            if (item->property("selectByMouse").toBool())
                QVERIFY2(!item->property("text").toString().contains(code), qPrintable(item->objectName()));
            for (QQuickItem *child : item->childItems())
                noSelectableCode(child);
        };
        noSelectableCode(harness.window().contentItem());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-intl-success") + suffix).isEmpty());

        QQuickItem *copyReference = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-intl-copy-reference"));
        QVERIFY(copyReference && QMetaObject::invokeMethod(copyReference, "clicked"));
        QCOMPARE(clipboard.texts, QStringList{QStringLiteral("3F2A9C01")});
        QQuickItem *copyCode = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-intl-copy-code"));
        QVERIFY(copyCode && QMetaObject::invokeMethod(copyCode, "clicked"));
        // Still one entry after the code was copied: the code did not pass through the receipts'
        // clipboard. The system clipboard is read next to see where it went.
        QCOMPARE(clipboard.texts, QStringList{QStringLiteral("3F2A9C01")});
        const QMimeData *held = QGuiApplication::clipboard()->mimeData();
        QVERIFY(held);
        QCOMPARE(held->text(), code);
        // A hint that clipboard managers such as KDE's know: content marked this way is kept out
        // of their history.
        QCOMPARE(held->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArrayLiteral("secret"));
        QTRY_VERIFY(visibleTexts(harness.window().contentItem()).contains(QStringLiteral("Code de retrait copié.")));
        // The recording clipboard is local to this test, so the platform must let go of it before
        // it is destroyed.
        ReceiptPlatform::setClipboard(nullptr);
        QQuickItem *finish = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-intl-finish"));
        QVERIFY(finish && QMetaObject::invokeMethod(finish, "clicked"));
        // Finishing has to wipe the pick-up code and the reference from the state, so that the
        // code does not stay in memory behind a closed message or show up with the next transfer.
        QTRY_VERIFY(state->successPickupCode().isEmpty());
        QVERIFY(state->successReference().isEmpty());
    }

    // Two themes for each of two screens, four runs in all; till chooses the screen.
    void revenueAndTill_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("till");
        QTest::newRow("revenue light") << false << false;
        QTest::newRow("revenue dark") << true << false;
        QTest::newRow("till light") << false << true;
        QTest::newRow("till dark") << true << true;
    }
    void revenueAndTill()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        // Figures come both as numbers and as text, such as "1500.5" next to 45000, and the page
        // has to take either. The recent list holds one entry that is no object; it must be
        // dropped, which is why two entries sent give a size of 1 below.
        service.on("GET", "/v1/agency/revenue-report",
                   FakeResponse::json(
                       {{"success", true},
                        {"agency", QJsonObject{{"agency_name", "Agence Gombe"}}},
                        {"summary", QJsonArray{QJsonObject{{"currency", "USD"}, {"agency_revenue", "1500.5"},
                                                           {"zorvane_revenue", 18}, {"gross_fees", 60.5},
                                                           {"operations_count", 12}},
                                               QJsonObject{{"currency", "CDF"}, {"agency_revenue", 45000},
                                                           {"zorvane_revenue", 15000}, {"gross_fees", 60000},
                                                           {"operations_count", 4}}}},
                        {"by_operation", QJsonArray{QJsonObject{{"operation_type", "international_transfer"},
                                                                {"currency", "USD"}, {"operations_count", 3},
                                                                {"volume", 250}, {"gross_fees", 7.5},
                                                                {"zorvane_revenue", 2.5}, {"agency_revenue", 5}}}},
                        {"recent", QJsonArray{QJsonObject{{"operation_type", "international_transfer"},
                                                          {"currency", "USD"}, {"source_type", "cash_deposit"},
                                                          {"fee_amount", 2.5}, {"zorvane_amount", 1},
                                                          {"agency_amount", 1.5}},
                                              QJsonValue("not a map")}}}));
        // The day's figures agree: 100 opening + 50 deposits - 20 withdrawals = 130 expected. The
        // first closure declares 128, hence the difference of -2; the second is balanced and
        // leaves out difference and root_status, so the page must cope without them.
        service.on("GET", "/v1/agency/cash-closures",
                   FakeResponse::json(
                       {{"success", true},
                        {"today_summary", QJsonObject{{"opening_balance", 100}, {"cash_deposit_total", "50"},
                                                      {"cash_withdrawal_total", 20}, {"expected_balance", 130},
                                                      {"operations_count", 3}, {"currency", "USD"}}},
                        {"closures", QJsonArray{QJsonObject{{"closure_date", "2026-03-06"}, {"currency", "USD"},
                                                            {"expected_balance", 130}, {"declared_balance", 128},
                                                            {"difference", -2}, {"root_status", "pending_root_review"},
                                                            {"status", "difference"}},
                                                QJsonObject{{"closure_date", "2026-03-05"}, {"currency", "USD"},
                                                            {"expected_balance", 90}, {"declared_balance", 90},
                                                            {"status", "balanced"}}}}}));
        QFETCH(bool, till);
        if (!till) {
            QmlHarness harness;
            ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            QQuickItem *page = harness.load(screen("AgencyRevenueScreen"));
            QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
            auto *report = page->property("screenState").value<AgencyRevenueScreenState *>();
            QVERIFY(report);
            QTRY_VERIFY_WITH_TIMEOUT(!report->loading(), 15000);
            // The name in the title comes from the report's agency object, so this also shows that
            // the answer registered above was the one used.
            QCOMPARE(report->title(), QStringLiteral("Benefices - Agence Gombe"));
            QCOMPARE(report->summary().size(), 2);
            QCOMPARE(report->recent().size(), 1);
            QVERIFY(harness.render(720, 1000));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-revenue") + suffix).isEmpty());

            // The rest of the function is for the till rows and loads another page in a harness of
            // its own.
            return;
        }
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("AgencyCashClosureScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The trailing underscore is needed because register is a reserved word in C++.
        auto *register_ = page->property("screenState").value<AgencyCashClosureScreenState *>();
        QVERIFY(register_);
        // Both conditions are needed: before the request starts the state may be idle with no
        // summary yet.
        QTRY_VERIFY_WITH_TIMEOUT(register_->hasSummary() && !register_->busy(), 15000);
        QCOMPARE(register_->history().size(), 2);
        QVERIFY(harness.render(720, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-till") + suffix).isEmpty());
        // The closure's date picker opens below the page's header.
        const QString misplaced = closurePickerMisplaced(harness, page, QStringLiteral("agency"));
        // The helper's result is a description of what is misplaced, empty when nothing is, so it
        // doubles as the failure message.
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-closure-date") + suffix).isEmpty());
    }
};

// Supplies main() with the application object that Qt Quick needs. The .moc include after it is
// required because a class with Q_OBJECT is defined in this .cpp; without it the program would not
// link.
QTEST_MAIN(TestAgencyQml)
#include "tst_agency_qml.moc"
