// The cash point screens offscreen in light and dark with no QML warning,
// screenshots under the build folder: the dashboard (overview, points,
// operations, the funding dialog, a cash point not active yet), the
// revenue report, the till register, and the counter deposit with its
// confirmation and a customer's request under review, and the withdrawal
// handover (entry with the authorised withdrawals, the beneficiary check,
// the release statement, the manager's review, a restored handover under
// way, the completion) and the printed receipt of a paid withdrawal.

#include "foundation/shell/exact_money.h"
#include "cabine_fixture.h"
#include "../structures/closure_picker_check.h"

#include "foundation/auth/pin_dialog_state.h"
#include "professional/cashpointdesk/cabine_cash_closure_screen_state.h"
#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"
#include "professional/cashpointdesk/cabine_deposit_screen_state.h"
#include "professional/cashpointdesk/cabine_revenue_screen_state.h"
#include "professional/cashpointdesk/cabine_withdraw_screen_state.h"
#include "platform/preferences_store.h"
#include "foundation/receipts/receipt_printer.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/wallet_desk.h"

#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace CabineFixture;

namespace {

// One id serves two purposes in completionReceipt(): it is the ticket both answers carry, and it
// is the operation id of the row whose receipt may be printed. The check on the printed text
// expects its first eight characters in capitals, 7C9E6679, so changing the id means changing that
// expected string too.
const QString withdrawalTicket = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");

// Takes the bare component name, so "CabineDashboardScreen" gives
// qrc:/qt/qml/Zorvane/CashPointDesk/CabineDashboardScreen.qml. A name that matches no resource
// shows up later, as a null page from the harness's load.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/CashPointDesk/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Puts a WalletApp over the payments fixture, so that a page loaded from QML finds the fixture's
// own objects. The provider lambdas capture this, so an AppFixture must stay where it was built
// and not be copied or moved. The tests check f.started straight after building one.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The providers hand out plain pointers and give up no ownership: the objects stay with
        // the fixture. The money accounts are a direct member, hence the address where the others
        // use get().
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        serve(f.service());
    }
    // Must stay declared before app. Members are destroyed in reverse order, so the app goes
    // first, while the client and the objects it was given still exist.
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

// Waits for the PIN dialog and types its four digits. No confirming call follows them: the caller
// goes on to wait for what the PIN unlocks. A failed QVERIFY in here returns from this helper
// alone, so the calling test still runs its next line.
void answerPin(QmlHarness &harness)
{
    // Looked up again at each poll, because the dialog may not exist yet when the wait begins.
    // Being found is not enough: it must also be shown before it can take digits.
    PinDialogState *dialog = nullptr;
    QVERIFY(QTest::qWaitFor([&] {
        dialog = harness.window().contentItem()->findChild<PinDialogState *>();
        return dialog && dialog->shown();
    }, zorvane::testing::waitBudget(5000)));
    for (const char *digit : {"9", "1", "7", "3"})
        dialog->addDigit(QString::fromLatin1(digit));
}

} // namespace

// The screen tests share one pattern: build a fixture, set the theme, load a page, take its
// screenState object, wait for it to settle, render at a fixed size, then check for warnings and
// save an image. Rendering comes before the warning check so that problems raised during layout
// are counted as well. completionReceipt() works without QML and drives a screen state directly.
class TestCabineQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends the QStandardPaths writable locations to separate test folders, so a run
    // leaves the user's real settings and data alone. It has to be set before the first test
    // builds anything that asks for a path.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // One row per theme, so a test using this table runs twice with a fresh fixture and harness.
    // The other screen tests' data functions call this one; renaming the column means changing the
    // QFETCH in those tests too.
    void dashboard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Walks one loaded page through its states without reloading it: the three tabs, the funding
    // dialog over the overview, and then a cash point that is not active.
    void dashboard()
    {
        QFETCH(bool, dark);
        // Keeps the images of the two rows apart: the same step gives cabine-dashboard-light and
        // cabine-dashboard-dark, where a shared name would let the second row overwrite the first.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        // The mode is set on the harness's engine before the page is loaded, so the page is
        // created in the right theme and not switched after it is drawn.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("CabineDashboardScreen"));
        // A null page means the component could not be loaded; the warnings gathered so far become
        // the failure message, as they hold the QML error.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The conversion gives null when the property is missing or holds another type, so the
        // pointer is checked before its first use.
        auto *state = page->property("screenState").value<CabineDashboardScreenState *>();
        QVERIFY(state);
        // Two separate waits: the tabs must have replaced the first content, and the loading must
        // also be over, or the image could catch a half-filled page. The enum value is cast
        // because QTRY_COMPARE needs both sides to have the same type.
        QTRY_COMPARE(state->content(), int(CabineDashboardScreenState::Tabs));
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(720, 1600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-dashboard") + suffix).isEmpty());
        // The same state at a phone-like width, with more height because narrow content wraps and
        // grows taller. An empty result from saveScreenshot counts as a failure.
        QVERIFY(harness.render(400, 1900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-dashboard-narrow") + suffix).isEmpty());

        state->setTab(QStringLiteral("locations"));
        QVERIFY(harness.render(720, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-dashboard-points") + suffix).isEmpty());
        state->setTab(QStringLiteral("transfers"));
        QVERIFY(harness.render(720, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-dashboard-transfers") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);

        state->setTab(QStringLiteral("overview"));
        state->openFunding();
        // Not a number, so that the submit which follows is a refused one. The dialog must survive
        // it: its submit button is looked for afterwards and has to be visible still.
        state->setFundingAmount(QStringLiteral("abc"));
        state->submitFunding();
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(harness.render(720, 900));
        // This is the dialog's submit button, standing for the dialog itself. It is searched for
        // from the window's content item, since a popup is shown in the window's overlay and not
        // among the page's child items.
        auto *dialog = harness.findNamed(harness.window().contentItem(), QStringLiteral("cabine-funding-submit"));
        QVERIFY(dialog && dialog->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-funding") + suffix).isEmpty());
        // Closed before the cash point changes, so that the dialog does not cover the next image.
        state->closeFunding();

        // A cash point waiting for its deposit.
        fixture.f.wallet->desk()->chooseCabine(other);
        // The page is not reloaded: the same state object must move from Tabs to NotActive once
        // the desk's chosen cash point changes.
        QTRY_COMPARE(state->content(), int(CabineDashboardScreenState::NotActive));
        QVERIFY(harness.render(720, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-dashboard-not-active") + suffix).isEmpty());
    }

    void revenueAndTill_data() { dashboard_data(); }
    // Shows two screens in turn in one harness, both fed by answers set on the service before
    // anything is loaded. The desk's dashboard is loaded ahead of the pages, where dashboard()
    // leaves that to the page.
    void revenueAndTill()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        // Amounts come both as strings and as numbers, as in "42.5" beside 18, so the screen meets
        // both JSON forms. The shares add up to the gross fees: 42.5 + 18 = 60.5, 45000 + 15000 =
        // 60000, 24 + 12 = 36 and 1 + 0.5 = 1.5. Keep those sums when editing a figure.
        service.on("GET", "/v1/cabine/revenue-report",
                   FakeResponse::json(
                       {{"success", true},
                        {"cabine", QJsonObject{{"agency_name", "Cabine Matonge"}}},
                        {"summary", QJsonArray{QJsonObject{{"currency", "USD"}, {"cabine_revenue", "42.5"},
                                                           {"zorvane_revenue", 18}, {"gross_fees", 60.5},
                                                           {"operations_count", 12}},
                                               QJsonObject{{"currency", "CDF"}, {"cabine_revenue", 45000},
                                                           {"zorvane_revenue", 15000}, {"gross_fees", 60000},
                                                           {"operations_count", 4}}}},
                        {"by_operation", QJsonArray{QJsonObject{{"operation_type", "cash_deposit"}, {"currency", "USD"},
                                                                {"operations_count", 8}, {"volume", "2400"},
                                                                {"gross_fees", 36}, {"cabine_revenue", 24},
                                                                {"zorvane_revenue", 12}}}},
                        {"recent", QJsonArray{QJsonObject{{"operation_type", "cash_withdrawal"}, {"currency", "USD"},
                                                          {"operation_created_at", "2026-03-07T09:12:00Z"},
                                                          {"fee_amount", "1.5"}, {"cabine_amount", 1},
                                                          {"zorvane_amount", 0.5}}}}}));
        // The first closure is short by 118 - 120.5 = -2.5 and carries root_status; the second
        // balances at 90, with a plain status and no difference field. Today's expected balance
        // follows from the other figures: 100 + 40 - 15 = 125.
        service.on("GET", "/v1/cabine/cash-closures",
                   FakeResponse::json({{"success", true},
                                       {"closures", QJsonArray{QJsonObject{{"closure_date", "2026-03-06"},
                                                                           {"currency", "USD"},
                                                                           {"expected_balance", "120.5"},
                                                                           {"declared_balance", 118},
                                                                           {"difference", -2.5},
                                                                           {"root_status", "pending_root_review"}},
                                                               QJsonObject{{"closure_date", "2026-03-05"},
                                                                           {"currency", "USD"},
                                                                           {"expected_balance", 90},
                                                                           {"declared_balance", 90},
                                                                           {"status", "balanced"}}}},
                                       {"today_summary", QJsonObject{{"currency", "USD"}, {"opening_balance", "100"},
                                                                     {"cash_deposit_total", 40},
                                                                     {"cash_withdrawal_total", 15},
                                                                     {"expected_balance", "125"},
                                                                     {"operations_count", 3}}}}));
        runTask(fixture.f.wallet->desk()->loadCabineDashboard(true));

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("CabineRevenueScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *revenue = page->property("screenState").value<CabineRevenueScreenState *>();
        // The null test sits inside the wait, so a page without the expected state fails the test
        // and does not crash it.
        QTRY_VERIFY(revenue && !revenue->loading());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-revenue") + suffix).isEmpty());

        // The harness is emptied before it takes another screen. The page and state pointers of
        // the first screen are not used past this point; both are fetched anew from the new page.
        harness.clear();
        page = harness.load(screen("CabineCashClosureScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *till = page->property("screenState").value<CabineCashClosureScreenState *>();
        // Not being busy is not enough by itself: the summary must have arrived as well, or the
        // image would show the till without today's figures.
        QTRY_VERIFY(till && till->hasSummary() && !till->busy());
        QVERIFY(harness.render(600, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-closures") + suffix).isEmpty());
        // The closure's date picker opens below the page's header.
        const QString misplaced = closurePickerMisplaced(harness, page, QStringLiteral("cabine"));
        // The returned string is both verdict and explanation: empty means the picker is well
        // placed, and any other text is printed as the reason for the failure.
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-closure-date") + suffix).isEmpty());
    }

    void withdraw_data() { dashboard_data(); }
    // Follows a withdrawal in three stages. On the first page, dialogs are opened and closed and
    // no withdrawal may be posted. Then a record is written to the preferences and the screen
    // loaded again, first for a claimed ticket and next for a handover under way. That last one is
    // finished through the shared review, the PIN and the posted confirmation.
    void withdraw()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // One store serves the three page loads, which is how a record written between two loads
        // reaches the next page. It is declared before the harness, so it outlives the pages shown
        // there.
        MemoryPreferencesStore prefs;
        fixture.app->setStores(nullptr, &prefs);
        runTask(fixture.f.wallet->desk()->loadCabineDashboard(true));
        // The order matters, because later steps address rows by a zero-based index: claimRow(1)
        // needs T-8, the one paid to a beneficiary, and reviewRow(2) needs T-9, the one already
        // claimed that may be approved. Put any new row at the end, and raise the expected count
        // of 3 with it.
        const QJsonArray listed{
            QJsonObject{{"ticket_id", "T-7"}, {"ticket_code", "RT-7713"}, {"amount", "45.5000"}, {"currency", "USD"},
                        {"customer_name", "Bintou Kalala"}, {"customer_account_number", "243000000000025"}},
            QJsonObject{{"ticket_id", "T-8"}, {"ticket_code", "RT-8802"}, {"amount", "150000.0000"},
                        {"currency", "CDF"}, {"payout_kind", "beneficiary"}, {"beneficiary_name", "Amani Mukendi"}},
            QJsonObject{{"ticket_id", "T-9"}, {"ticket_code", "RT-9021"}, {"amount", "12.0000"}, {"currency", "USD"},
                        {"customer_name", "Grace Ilunga"}, {"payout_state", "claimed"},
                        {"can_approve_cash_review", true}, {"cash_review_note", "Pièce vue, client présent"}}};
        fixture.f.service().on("GET", "/v1/cabine/withdrawal-tickets",
                               FakeResponse::json({{"success", true}, {"tickets", listed}, {"total", 3}}));

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("CabineWithdrawScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *handover = page->property("screenState").value<CabineWithdrawScreenState *>();
        QVERIFY(handover);
        QCOMPARE(handover->view(), QStringLiteral("entry"));
        QTRY_COMPARE(int(handover->pending().size()), 3);
        // A single space stands for a code left blank: it must count as no code at all and raise
        // the error at the field.
        handover->setCode(QStringLiteral(" "));
        handover->claim();
        // Said on the code's own line, and nowhere else.
        QTRY_VERIFY(!handover->codeError().isEmpty());
        auto *codeField = page->findChild<QQuickItem *>(QStringLiteral("cabine-withdraw-code"));
        QVERIFY(codeField);
        // Compares the text the field displays with the one the state holds, which proves the
        // binding between them and not just the state's own check.
        QCOMPARE(codeField->property("errorText").toString(), handover->codeError());
        QVERIFY(handover->notice().isEmpty());
        QVERIFY(harness.render(720, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-entry") + suffix).isEmpty());

        // The beneficiary check of a relative's ticket, closed unanswered;
        // then the responsible person's release statement.
        auto dialogShown = [&page](const char *name) {
            // A Qt Quick popup is not an item, so the search is for a plain QObject by its object
            // name. A dialog that is not found counts as not shown, which lets callers poll before
            // it exists.
            QObject *dialog = page->findChild<QObject *>(QLatin1String(name));
            return dialog && dialog->property("opened").toBool();
        };
        // Row 1 is T-8, whose payout_kind is beneficiary, so the claim must stop at the identity
        // check before anything is posted.
        handover->claimRow(1);
        QTRY_VERIFY(dialogShown("cabine-beneficiary-dialog"));
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-beneficiary") + suffix).isEmpty());
        // Closes the dialog without giving an answer. The claim waiting on it must end by itself:
        // busy has to fall back to false, and the count of posted withdrawals has to stay at 0.
        QMetaObject::invokeMethod(page->findChild<QObject *>(QStringLiteral("cabine-beneficiary-dialog")), "close");
        QTRY_VERIFY(!handover->busy());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/cabine/cash-withdrawal"), 0);
        handover->release();
        QTRY_VERIFY(dialogShown("cabine-release-dialog"));
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-release") + suffix).isEmpty());
        QMetaObject::invokeMethod(page->findChild<QObject *>(QStringLiteral("cabine-release-dialog")), "close");
        // The state names its current dialog in a string; it must be empty again once the
        // statement is closed, or the state would still believe that the dialog is open.
        QTRY_VERIFY(handover->dialog().isEmpty());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/cabine/cash-withdrawal"), 0);

        // The manager's review of a listed ticket, through the cash desk's
        // review dialog.
        QTRY_COMPARE(int(handover->pending().size()), 3);
        // Row 2 is T-9, the row with can_approve_cash_review set. The list is waited for just
        // before this, since an index into a list being refreshed could miss its row.
        handover->reviewRow(2);
        QTRY_VERIFY(dialogShown("cash-withdrawal-review-dialog"));
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-review") + suffix).isEmpty());
        QMetaObject::invokeMethod(page->findChild<QObject *>(QStringLiteral("cash-withdrawal-review-dialog")), "close");
        QTRY_VERIFY(!handover->busy());

        // A claimed ticket, read back from the store: the manager or the
        // handover.
        const QString claimedTicket = QStringLiteral(
            R"({"success":true,"ticket_id":"T-1","amount":"20.0000","fee_amount":"0.4000","total_debited":"20.4000",)"
            R"("currency":"USD","cash_confirmation_required":true,"fee_allocation":{"partner_amount":"0.2000",)"
            R"("zorvane_amount":"0.2000"},"customer_name":"Bintou Kalala","customer_account_number":"243000000000025"})");
        // Stored under the key for this user and cash point, and the record repeats both inside.
        // The ticket goes in as a nested JSON object, so %2 has no quotes around it while %1 does.
        // The two-argument arg() fills both places in one pass, so a percent sign inside the
        // ticket text would not be expanded again. The figures agree: 20.0000 + 0.4000 = 20.4000,
        // with the fee split into 0.2000 twice.
        prefs.setString(CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge),
                        QStringLiteral(R"({"actor_id":"user-1","agency_id":"%1","ticket_code":"RT-4821",)"
                                       R"("phase":"claimed","key":"cash-1-a","ticket":%2,"ticket_id":"T-1"})")
                            .arg(matonge, claimedTicket));
        // The stored record is picked up when a screen is created, so the page has to be built
        // again after the write.
        harness.clear();
        page = harness.load(screen("CabineWithdrawScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        handover = page->property("screenState").value<CabineWithdrawScreenState *>();
        // Compared without waiting: the restored view must be in place as soon as the page is
        // loaded, with no passage through the entry view.
        QCOMPARE(handover->view(), QStringLiteral("summary"));
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-claimed") + suffix).isEmpty());

        // A handover under way, read back from the store.
        const QString ticket = QStringLiteral(
            R"({"success":true,"ticket_id":"T-1","amount":"20.0000","fee_amount":"0.4000","total_debited":"20.4000",)"
            R"("currency":"USD","cash_confirmation_required":true,"customer_name":"Bintou Kalala",)"
            R"("customer_account_number":"243000000000025"})");
        // Replaces the previous record under the same key. What changes is the phase, now
        // handover_started, and the ticket, which no longer carries a fee_allocation, so the
        // summary is also drawn without the fee's split.
        prefs.setString(CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge),
                        QStringLiteral(R"({"actor_id":"user-1","agency_id":"%1","ticket_code":"RT-4821",)"
                                       R"("phase":"handover_started","key":"cash-1-a","ticket":%2,"ticket_id":"T-1"})")
                            .arg(matonge, ticket));
        harness.clear();
        page = harness.load(screen("CabineWithdrawScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        handover = page->property("screenState").value<CabineWithdrawScreenState *>();
        QCOMPARE(handover->view(), QStringLiteral("summary"));
        // Restoring a handover does not restore the statement that the cash was given: it has to
        // be made again, as is done below before finish().
        QVERIFY(!handover->cashHanded());
        QVERIFY(harness.render(720, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-summary") + suffix).isEmpty());


        // The confirmation through the PIN dialog, then the completion.
        fixture.f.service().on("POST", "/v1/cabine/cash-withdrawal",
                               FakeResponse::json({{"success", true}, {"ticket_id", "T-1"}, {"amount", "20.0000"},
                                                   {"currency", "USD"},
                                                   {"operation_id", "0f8fad5b-d9cb-469f-a165-70867728950e"}}));
        // The statement comes before finish(), which opens the review; the POST answer for the
        // confirmation is already in place by then.
        handover->setCashHanded(true);
        handover->finish();
        // The shared review first: the cash handed, the fee, the total and
        // the client whose account pays; no PIN before it is answered.
        QObject *shared = nullptr;
        // The assignment is inside the waited expression, so the search is repeated at each poll
        // until the review exists and is open. Afterwards the pointer is known not to be null. The
        // extra parentheses mark the assignment as intended.
        QTRY_VERIFY((shared = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && shared->property("opened").toBool());
        // Leaves time for the opening movement to end, so that the image shows the review at rest.
        QTest::qWait(400);
        const QString described = shared->property("summaryText").toString();
        // The labels hold accents, so they are decoded as UTF-8; Latin-1 would break them and no
        // label with an accent would match. The account 243000000000025 is expected grouped as 243
        // 000000000025.
        for (const char *part : {"Espèces remises", "Frais", "Total débité", "Client : Bintou Kalala",
                                 "Compte débité : Compte Zorvane · 243 000000000025"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        // The PIN dialog may not have been created yet, so a null pointer passes here just as a
        // hidden dialog does.
        const PinDialogState *pinFirst = harness.window().contentItem()->findChild<PinDialogState *>();
        QVERIFY(!pinFirst || !pinFirst->shown());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-confirm") + suffix).isEmpty());
        // The argument is passed as a QVariant, the type QML functions take when called from C++.
        // True accepts the review and lets the PIN be asked; deposit() passes false to refuse it.
        QVERIFY(QMetaObject::invokeMethod(shared, "answer", Q_ARG(QVariant, true)));
        answerPin(harness);
        // The view changes once the PIN is accepted and the confirmation answered; busy is waited
        // for separately, so the checks below do not run while the state is still finishing.
        QTRY_COMPARE(handover->view(), QStringLiteral("completion"));
        QTRY_VERIFY(!handover->busy());
        // Told once, with its receipt offered on the page.
        QVERIFY(!handover->completionDialogOpen());
        auto *receipt = harness.findNamed(harness.window().contentItem(), QStringLiteral("cabine-withdraw-receipt"));
        QVERIFY(receipt && receipt->isVisible());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-withdraw-completion") + suffix).isEmpty());
        // The record must be gone after a paid withdrawal; if it stayed, the next load would bring
        // the same handover back and offer to finish it again.
        QVERIFY(!prefs.contains(CabineWithdrawScreenState::recordKey(QStringLiteral("user-1"), matonge)));
    }

    void deposit_data() { dashboard_data(); }
    // Takes one deposit page through three cases that must each end with no deposit posted: the
    // cashier's own entry refused at the review, a request beyond the balance, and a request still
    // under review when the active account changes.
    void deposit()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        runTask(fixture.f.wallet->desk()->loadCabineDashboard(true));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("CabineDepositScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CabineDepositScreenState *>();
        // Checked at once, with no wait: the dashboard was loaded before the page, so the cash
        // point must already be known. The requests further down dereference the scope on the
        // strength of this check.
        QVERIFY(state && state->hasScope());
        QVERIFY(harness.render(600, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-deposit") + suffix).isEmpty());

        // The account number inside the code is the same as in the identity joined to it below;
        // change the two together. Both parse results are dereferenced directly, so these literals
        // have to stay readable by their parsers.
        const QString raw = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");
        const ZorvaneQrIdentity identity = *ZorvaneQrIdentity::fromJson(
            QJsonValue(QJsonObject{{"display_name", "Bintou Kalala"}, {"zorvane_account_number", "243000000000025"}}));
        // The customer is handed straight to the state as a parsed code with a name attached, so
        // the test needs no scanner.
        state->takeCustomer(ZorvaneQrPayload::parse(raw)->withIdentity(identity));
        state->chooseCurrency(QStringLiteral("CDF"));
        state->setAmountText(QStringLiteral("1500"));
        state->setNote(QStringLiteral("Versement du soir"));
        QVERIFY(harness.render(600, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-deposit-customer") + suffix).isEmpty());
        state->submit();
        // The shared review comes first, with the quoted fee, the total and
        // the client; no PIN is asked before it is answered.
        QObject *shared = nullptr;
        QTRY_VERIFY((shared = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && shared->property("opened").toBool());
        QTest::qWait(400);
        QVERIFY(harness.render(600, 1000));
        const QString described = shared->property("summaryText").toString();
        for (const char *part : {"Montant à déposer", "Frais", "Total débité", "Client : Bintou Kalala"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        // Same rule as for the withdrawal: a dialog that does not exist yet counts as not asked
        // for.
        const PinDialogState *pinDialog = harness.window().contentItem()->findChild<PinDialogState *>();
        QVERIFY(!pinDialog || !pinDialog->shown());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-deposit-confirm") + suffix).isEmpty());
        // False refuses the review. The submission must then end without reaching the PIN or the
        // service, which the fall of busy and the count of 0 confirm.
        QVERIFY(QMetaObject::invokeMethod(shared, "answer", Q_ARG(QVariant, false)));
        QTRY_VERIFY(!state->busy());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/cabine/cash-deposit"), 0);

        // A customer's request beyond what the cash point's account holds:
        // refused before any review, naming the amount asked and the
        // balance, in the place kept for it at the top: the place does not
        // grow, nothing under it moves.
        {
            QQuickItem *place = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("cabine-deposit-request-told"));
            QQuickItem *told = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("cabine-deposit-request-error"));
            QVERIFY(place && told);
            QVERIFY(harness.render(600, 1000));
            const QRectF placeBefore = QmlHarness::sceneRect(place);
            // The place must have a height while it is still empty; otherwise the comparison after
            // the refusal would say nothing about reserved room.
            QVERIFY(placeBefore.height() > 0);
            const QJsonObject beyond{{"request_id", "r-8"}, {"agency_id", matonge}, {"currency", "USD"},
                                     {"amount", "100000.0000"}, {"target_label", "Bintou Kalala"},
                                     {"target_account_number", "243000000000025"}, {"can_approve", true}};
            // Can be run to its end here, because the refusal comes before any dialog that would
            // wait for an answer. The request under review further down has to be kept as a task
            // for that very reason.
            runTask(state->requestChosenTask(OrderedJson::fromQJson(beyond), *state->scope()));
            QTRY_VERIFY(told->isVisible());
            const QString refusal = state->requestError();
            // The amount is formatted by the same helper the application has, from 100000 where
            // the request says 100000.0000. The balance itself is not fixed by the test: just the
            // text before it and the closing word are compared.
            QVERIFY2(refusal.startsWith(QStringLiteral("Solde de la cabine insuffisant pour ce dépôt : ")
                                        + financialMoneyText(QStringLiteral("100000"), u"USD") + QStringLiteral(" demandés, "))
                         && refusal.endsWith(QStringLiteral(" disponibles.")),
                     qPrintable(refusal));
            QVERIFY(harness.render(600, 1000));
            // The place must keep the exact rectangle it had when empty, and the message must end
            // inside it. The half pixel allowed below is for rounding in text layout.
            QCOMPARE(QmlHarness::sceneRect(place), placeBefore);
            QVERIFY(QmlHarness::sceneRect(told).bottom() <= placeBefore.bottom() + 0.5);
            QCOMPARE(fixture.f.service().countOf("POST", "/v1/cabine/cash-deposit"), 0);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-deposit-request-short") + suffix).isEmpty());
        }

        // A customer's request under the manager's review.
        const QJsonObject row{{"request_id", "r-9"}, {"agency_id", matonge}, {"currency", "USD"},
                              {"amount", "20.0000"}, {"target_label", "Bintou Kalala"},
                              {"target_account_number", "243000000000025"}, {"reference", "REC-7"},
                              {"can_approve", true}};
        // A QCoro task starts running when it is called and suspends at the review, so it is kept
        // in a variable while the test looks at the dialog. Waiting for its end here would block,
        // as the answer is given further down.
        QCoro::Task<void> review = state->requestChosenTask(OrderedJson::fromQJson(row), *state->scope());
        // The manager's control on the shared review: the customer, the
        // amount counted, the cash point's account that pays.
        QTRY_VERIFY((shared = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && shared->property("opened").toBool());
        QTest::qWait(400);
        QVERIFY(harness.render(600, 1000));
        const QString controlled = shared->property("summaryText").toString();
        for (const char *part : {"Titulaire", "Montant reçu", "Frais", "Total débité", "Compte de la cabine", "REC-7"})
            QVERIFY2(controlled.contains(QString::fromUtf8(part)), qPrintable(controlled));
        // A customer's request goes through the shared review alone; the page's own summary must
        // not open beside it.
        QVERIFY(!state->summaryOpen());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-deposit-review") + suffix).isEmpty());
        // Another account under the open review: nothing is sent.
        fixture.f.accounts.activate(QStringLiteral("acc-2"));
        QVERIFY(harness.render(600, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-deposit-review-stale") + suffix).isEmpty());
        // Searched for again, because the change of account may have closed the review or removed
        // it, and the old pointer could then be stale.
        shared = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review"));
        // Both outcomes are accepted: a review that has closed needs nothing more, and one still
        // open is refused so that the suspended task can go on.
        if (shared && shared->property("opened").toBool())
            QVERIFY(QMetaObject::invokeMethod(shared, "answer", Q_ARG(QVariant, false)));
        // Brings the held task to its end before the count is read, so that a late post would be
        // noticed, and before the page and fixture it works on are destroyed.
        runTask(std::move(review));
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/cabine/cash-deposit"), 0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The rows differ in the operation id on the receipt, while the ticket stays the same. Equal
    // ids make the receipt printable; a different one must leave the completion without a receipt
    // to offer.
    void completionReceipt_data()
    {
        QTest::addColumn<QString>("operationId");
        QTest::addColumn<bool>("printable");
        QTest::newRow("the ticket's receipt") << withdrawalTicket << true;
        QTest::newRow("another operation's receipt") << QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e") << false;
    }

    // The receipt of a paid withdrawal is printed (here to a PDF, read
    // back), with the short form of the ticket's id as its reference; a
    // receipt of another operation is not offered.
    void completionReceipt()
    {
        QFETCH(QString, operationId);
        QFETCH(bool, printable);
        // No WalletApp, page or engine is needed here: the screen state is built directly on the
        // fixture's holders.
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        const QJsonObject receipt{{"operation_id", operationId}, {"status", "completed"}, {"amount", "20.0000"},
                                  {"currency", "USD"}, {"fee_amount", "0.4000"}, {"net_amount", "20.0000"},
                                  {"total_amount", "20.4000"}, {"completed_at", "2026-03-07T09:00:00Z"},
                                  {"venue_name", "Cabine Matonge"}};
        const QJsonObject claimed{{"success", true},        {"ticket_id", withdrawalTicket},
                                  {"amount", "20.0000"},    {"fee_amount", "0.4000"},
                                  {"total_debited", "20.4000"}, {"currency", "USD"},
                                  {"cash_confirmation_required", true}, {"customer_name", "Bintou Kalala"},
                                  {"customer_account_number", "243000000000025"}};
        // The same route is asked twice with different results, so the answers are queued in
        // order: the claim, which requires a cash confirmation, then the completion with the
        // receipt. Swapping them would confirm a ticket that had not been claimed.
        f.service().enqueue("POST", "/v1/cabine/cash-withdrawal", FakeResponse::json(claimed));
        f.service().enqueue("POST", "/v1/cabine/cash-withdrawal",
                            FakeResponse::json({{"success", true}, {"ticket_id", withdrawalTicket}, {"amount", "20.0000"},
                                                {"currency", "USD"}, {"receipt", receipt}}));
        runTask(f.wallet->desk()->loadCabineDashboard(true));
        MemoryPreferencesStore prefs;
        // Works on the address of the local store, which is declared first and so outlives it.
        CabineWithdrawScreenState state(f.holders(), f.pinAsk(), &prefs);
        handOverTicket(state);
        QCOMPARE(state.view(), QStringLiteral("completion"));
        QCOMPARE(state.completionHasReceipt(), printable);
        // The other operation's row ends here, as there is no receipt to build a document from.
        if (!printable)
            return;
        const QByteArray bytes = ReceiptPrinter::buildCashPdf(state.completionReceipt(), ReceiptPageFormat::a4());
        // The PDF goes to the folder named by the environment variable, or to the temporary folder
        // when the variable is not set. mkpath also succeeds when the folder is already there, so
        // repeated runs work.
        const QString folder = qEnvironmentVariable("ZORVANE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/receipts");
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/cabine-withdrawal-receipt.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        // Closed before the reader starts, so that buffered bytes are on disk when the other
        // process opens the file.
        file.close();
        QProcess reader;
        // Needs pdftotext on the machine: if it cannot be started, the wait returns false and the
        // test fails. The last dash sends the text to standard output, and the encoding asked for
        // matches the fromUtf8 that reads it.
        reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        QVERIFY(reader.waitForFinished(zorvane::testing::waitBudget(20000)) && reader.exitCode() == 0);
        // Non-breaking spaces become plain ones, or an amount printed with one would not match
        // "20,00 USD" below.
        const QString text = QString::fromUtf8(reader.readAllStandardOutput()).replace(QChar(0x00A0), u' ');
        // The amount 20.0000 is expected in its printed form, 20,00 USD, and the reference as the
        // first group of the ticket id in capitals. A missing text is reported together with the
        // whole extracted page.
        for (const QString &line : {QStringLiteral("Reçu de retrait"), QStringLiteral("20,00 USD"),
                                    QStringLiteral("Cabine Matonge"), QStringLiteral("7C9E6679")})
            QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral(" missing from:\n") + text));
    }
};

// Supplies main() with the Qt application object that the tests need. As the class with Q_OBJECT
// is defined in a .cpp file, its generated .moc file has to be included after it, or the program
// would not link.
QTEST_MAIN(TestCabineQml)
#include "tst_cabine_qml.moc"
