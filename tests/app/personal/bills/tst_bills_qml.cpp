// The bills page loaded offscreen in light and dark with no QML warning,
// with screenshots of its states under the build folder: the billers and
// the payments, the manual form with its follow-up, the connected sheet
// with two invoices and one chosen, a receipt, and the empty and failed
// lists.

#include "bills_fixture.h"

#include "personal/bills/bills_screen_state.h"
#include "personal/bills/connected_bill_sheet_state.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/wallet_app.h"
#include "widgets/page_told_outcome.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace BillsFixture;

namespace {

// Joins the shared fixture to a WalletApp, so QML finds the same auth and intents holders that the
// test drives. The member order is a rule: f is declared before app, so app is destroyed first,
// while the client and holders it points to are still alive.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The holders are lent as raw pointers and f keeps owning them. Both lambdas capture this,
        // so an AppFixture has to stay at the address where it was built.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
    }
    Fixture f;
    std::unique_ptr<WalletApp> app;
};

// Three records whose positions matter: index 2, the settled one, is also served as the detail of
// pay-3 and opened later as the receipt.
QJsonArray payments()
{
    const QJsonObject base{{"amount", "25.00"}, {"fee_amount", "0.50"}, {"currency", "USD"}, {"bill_period", "2026-12"}};
    QJsonObject pending = base;
    pending.insert("bill_payment_id", paymentUuid);
    pending.insert("settlement_status", "pending");
    pending.insert("bill_label", "Canal+");
    pending.insert("customer_reference", "CP-88451200");
    pending.insert("can_cancel", true);
    QJsonObject connected = base;
    connected.insert("bill_payment_id", "pay-2");
    connected.insert("settlement_status", "pending");
    connected.insert("provider_connected", true);
    connected.insert("can_provider_recheck", true);
    connected.insert("bill_label", "REGIDESO");
    connected.insert("customer_reference", "RG-00123456");
    // insert replaces a key that exists, so this record reads 45000 CDF instead of the base's
    // 25.00 USD, while the fee and the period stay as in the base.
    connected.insert("amount", "45000");
    connected.insert("currency", "CDF");
    QJsonObject settled = base;
    settled.insert("bill_payment_id", "pay-3");
    settled.insert("settlement_status", "settled");
    settled.insert("bill_label", "SNEL Électricité");
    settled.insert("customer_reference", "SNEL-4410021");
    settled.insert("reference", "BIL-5C1E0A9B7D3F2468");
    settled.insert("operation_id", operationUuid);
    settled.insert("settled_at", "2026-12-16T09:00:00Z");
    return QJsonArray{pending, connected, settled};
}

} // namespace

class TestBillsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and moves QStandardPaths to its test locations, away from the
    // user's own settings and caches.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void billsScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One continuous walk through the page, run once per theme row with a fresh fixture. Its steps
    // depend on their order: the sheets, the account and the receipt are put back before the next
    // state is opened.
    void billsScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        // Registered before the page loads, so its first read of the history already gets the
        // three records.
        service.on("GET", "/v1/services/bills/payments", FakeResponse::json({{"success", true}, {"payments", payments()}}));
        // A partly paid bill with figures that agree: 40.00 due less 15.00 paid leaves 25.00.
        service.on("GET", "/v1/services/bills/balance",
                   FakeResponse::json({{"success", true},
                                       {"bill_balance", QJsonObject{{"total_due", "40.00"}, {"paid_amount", "15.00"},
                                                                    {"balance_due", "25.00"}, {"status", "partial"}}}}));
        // Fifteen minutes ahead, so neither invoice expires while the sheet is rendered.
        const QString later = QDateTime::currentDateTimeUtc().addSecs(900).toString(Qt::ISODate);
        service.on("POST", "/v1/services/bills/provider/lookup",
                   FakeResponse::json({{"success", true},
                                       {"invoices", QJsonArray{invoice("inv-1", "RG-2026-11-0412", "45000", later),
                                                               invoice("inv-2", "RG-2026-12-0412", "45000", later)}}}));
        service.on("GET", QByteArray("/v1/services/bills/payments/pay-3"),
                   FakeResponse::json(payments().at(2).toObject()));
        QmlHarness harness;
        // The mode is set on this engine before the page is loaded, so the page is created in the
        // row's theme.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Bills/BillsScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // value() gives null when the property is missing or holds another type, hence the check
        // before the first use.
        auto *state = page->property("screenState").value<BillsScreenState *>();
        QVERIFY(state);
        // The lists arrive asynchronously. The size is awaited together with the loading flag,
        // because an empty history could also be a finished one.
        QTRY_VERIFY(!state->loading() && state->payments().size() == 3);
        // Rendering comes before the warning check, so warnings raised during layout and painting
        // are counted too.
        QVERIFY(harness.render(560, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills") + suffix).isEmpty());

        state->openBiller(0);
        QVERIFY(state->manualOpen());
        state->setCustomerReference(QStringLiteral("SNEL-4410021"));
        runTask(state->runBalance());
        QVERIFY(state->hasBalance());
        QVERIFY(harness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills-manual") + suffix).isEmpty());
        // A refusal after the PIN is told once, under the sheet's button
        // and not again on the page behind it; the sheet keeps its values.
        const QString refusal = QStringLiteral("PIN de transaction incorrect.");
        // The outcome is set directly and no payment runs: this step is about where the page shows
        // a refusal, not how one arises.
        state->outcome()->refuse(MoneyStepNames::manualBillPayment, PageToldOutcome::Place::Action, refusal);
        QVERIFY(harness.render(560, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *told = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("bills-manual-outcome"));
        QVERIFY(told && told->isVisible());
        QCOMPARE(told->property("message").toString(), refusal);
        QQuickItem *behind = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("bills-outcome"));
        // The page's own item must exist and be hidden. Testing for null first keeps a renamed
        // item from crashing the run.
        QVERIFY(behind && !behind->isVisible());
        QCOMPARE(state->customerReference(), QStringLiteral("SNEL-4410021"));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills-manual-refused") + suffix).isEmpty());
        // A short balance is told at the amount.
        const QString shortBalance = QStringLiteral("Solde insuffisant : 1,00 USD disponibles pour 25,50 USD à débiter.");
        // The same step refused at another place: the text moves to the amount field's errorText
        // and the item under the button hides. The 25,50 in the text is 25.00 plus the 0.50 fee.
        state->outcome()->refuse(MoneyStepNames::manualBillPayment, PageToldOutcome::Place::Amount, shortBalance);
        QVERIFY(harness.render(560, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QQuickItem *amount = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("bills-manual-amount"));
        QVERIFY(amount);
        QCOMPARE(amount->property("errorText").toString(), shortBalance);
        QVERIFY(!told->isVisible());
        // Leaving the sheet takes its refusal with it.
        state->closeManual();
        QVERIFY(!state->outcome()->shown());

        // Biller 2 opens the connected sheet, where biller 0 opened the manual form.
        state->openBiller(2);
        ConnectedBillSheetState *sheet = state->connected();
        QVERIFY(sheet);
        sheet->setReference(QStringLiteral("RG-00123456"));
        sheet->setProvince(QStringLiteral("kinshasa"));
        runTask(sheet->runLookup());
        sheet->setSelectedIndex(1);
        QVERIFY(harness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills-connected") + suffix).isEmpty());
        // The account changes while the sheet is open, to picture a sheet whose account is no
        // longer the bound one.
        fixture.f.session.client.bindBusinessAccount(QStringLiteral("acc-02"), 4);
        QVERIFY(harness.render(560, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills-connected-moved") + suffix).isEmpty());
        state->closeConnected();
        // Binds the first account again, so the receipt below is not opened under acc-02.
        fixture.f.session.client.bindBusinessAccount(QStringLiteral("acc-01"), 3);

        // The index points into the payments list, here pay-3. The receipt opens after an
        // asynchronous read, so the next line waits for it.
        state->openPayment(2, false);
        QTRY_VERIFY(state->receiptOpen());
        QVERIFY(harness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills-receipt") + suffix).isEmpty());
        runTask(state->runFinish());

        // These answers replace the earlier ones, so a single reload shows a failed biller list
        // beside a history that was read and is empty.
        service.on("GET", "/v1/services/billers", FakeResponse::json(503, {{"success", false}, {"error", "Service en maintenance."}}));
        service.on("GET", "/v1/services/bills/payments", FakeResponse::json({{"success", true}, {"payments", QJsonArray{}}}));
        state->reload();
        QTRY_VERIFY(!state->loading() && !state->billersError().isEmpty() && state->historyEmpty());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("bills-failed") + suffix).isEmpty());
    }
};

// The class is declared in this source file, so its moc output has to be included below for the
// Q_OBJECT code to link.
QTEST_MAIN(TestBillsQml)
#include "tst_bills_qml.moc"
