// The finance, partner bank and reconciliation pages offscreen in light
// and dark with no QML warning, with screenshots of each page and of every
// dialog: the three finance editors, the bank record, editor, decision,
// payment and branches, and the reconciliation form.

#include "root_finance_fixture.h"

#include "operators/root/finance/root_bank_reconciliation_screen_state.h"
#include "operators/root/finance/root_finance_screen_state.h"
#include "operators/root/finance/root_partner_banks_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace RootFinanceFixture;

namespace {

// Registers the answers both finance pages and the branches dialog read, and must run before a
// page is loaded so that its first request finds them. pages() relies on the counts served here:
// it waits for two fee rules and two reconciliations, and opens the limit editor on row 0, so
// removing a row means changing the waits and indices there too.
void serveFinance(FakeWalletService &service)
{
    // The two fee rules differ on purpose in shape: the first is active and has every share, the
    // second is inactive, mixed, and has neither shares nor a tier. Drawing both checks that
    // absent fields raise no QML warning.
    service.on("GET", "/v1/root/finance",
               FakeResponse::raw(200, R"({"success":true,
      "fee_rules":[{"fee_rule_id":"f1","operation_type":"transfer","currency":"USD","fee_mode":"percentage","tier_code":"all",
                    "percentage_rate":0.015,"fixed_amount":"0","zorvane_share_percent":"60","agency_share_percent":"15",
                    "cabine_share_percent":"0","partner_share_percent":"25","is_active":true},
                   {"fee_rule_id":"f2","operation_type":"withdrawal","currency":"CDF","fee_mode":"mixed","percentage_rate":0.015,
                    "fixed_amount":"1000","is_active":false}],
      "exchange_rates":[{"base_currency":"USD","quote_currency":"CDF","mid_rate":"2850.0000","buy_rate":"2850.0000",
                         "sell_rate":"2992.5000","source":"root","is_active":true}],
      "limits":[{"limit_id":"l1","tier_code":"basic","operation_type":"transfer","currency":"USD","max_per_transaction":"500.0000",
                 "max_daily":"1000.0000","max_monthly":"5000.0000","requires_kyc_level":1}],
      "revenue_summary":[{"operation_type":"transfer","currency":"USD","count":12,"volume":"1520.0000","fees":"15.2000"}]})"));
    // The first difference is the bank's balance less the ledger's: 124870.5000 - 125000.0000 =
    // -129.5000, given as text. The second record gives a bare number 0 and no balances, so the
    // page meets both JSON types and missing fields.
    service.on("GET", "/v1/root/bank-reconciliations",
               FakeResponse::json({{"success", true},
                                   {"reconciliations", QJsonArray{QJsonObject{{"recon_date", "2026-12-15"}, {"bank_id", "bank-r"},
                                                                              {"status", "mismatched"}, {"pool_balance_bank", "124870.5000"},
                                                                              {"pool_balance_ledger", "125000.0000"},
                                                                              {"difference", "-129.5000"},
                                                                              {"notes", "Frais bancaires non passés."}},
                                                                  QJsonObject{{"recon_date", "2026-12-14"}, {"bank_id", "bank-r"},
                                                                              {"status", "matched"}, {"difference", 0}}}}}));
    service.on("GET", "/v1/root/partner-banks/bank-h/branches",
               FakeResponse::json({{"success", true},
                                   {"branches", QJsonArray{QJsonObject{{"branch_id", "br-1"}, {"branch_name", "Gombe"},
                                                                       {"address_line", "Boulevard du 30 Juin"}, {"city", "Kinshasa"},
                                                                       {"is_active", true}}}}}));
    service.on("GET", "/v1/root/entities", FakeResponse::json({{"success", true}, {"commerces", QJsonArray{}}, {"institutions", QJsonArray{}}}));
}

// Walks the whole QObject tree under `root`, so it also finds dialogs and other objects that are
// not visual items. The root itself is not looked at, the first exact match wins, and the result
// is null when nothing has the name.
QObject *namedChild(QObject *root, const QString &name)
{
    for (QObject *child : root->findChildren<QObject *>())
        if (child->objectName() == name)
            return child;
    return nullptr;
}

} // namespace

class TestRootFinanceQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so a run leaves the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data()
    {
        // Each row runs the whole of pages() again, with a new World and a new harness.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void pages()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Declared before the harness, and so destroyed after it: the pages and their engine go
        // while the service they talk to still exists.
        World world;
        QVERIFY(world.ready);
        serveFinance(world.service());
        QmlHarness harness;
        // Set before the first load, so that no page is built in the other mode.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Renders, checks for warnings, then saves, in that order, so that warnings raised by the
        // drawing itself are caught. By default a failed check returns from this lambda only: the
        // test is marked as failed and pages() goes on to its next step.
        const auto shot = [&harness](const QString &name, int w = 1100, int h = 900) {
            QVERIFY(harness.render(w, h));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(name).isEmpty());
        };

        // Finance: each tab, then each editor.
        QQuickItem *finance = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootFinance/RootFinanceScreen.qml")));
        QVERIFY2(finance, qPrintable(harness.warnings().join(u'\n')));
        auto *financeState = finance->property("screenState").value<RootFinanceScreenState *>();
        // The cast above gives null if the property holds another type, hence the pointer test
        // first. Waiting for both rules keeps the tabs from being drawn while still empty.
        QTRY_VERIFY(financeState && !financeState->loading() && financeState->feeRules().size() == 2);
        for (int tab = 0; tab < 4; ++tab) {
            financeState->setTab(tab);
            QTest::qWait(30);
            shot(QStringLiteral("root-finance-tab%1").arg(tab) + suffix);
        }
        // The index is the row to edit, and -1 names no row. Kind and index both go into the file
        // name, so the two fee cases stay apart: "fee0" and "fee-1".
        const struct {
            int tab;
            int index;
            const char *kind;
        } editors[] = {{0, 0, "fee"}, {0, -1, "fee"}, {1, -1, "rate"}, {2, 0, "limit"}};
        for (const auto &e : editors) {
            financeState->setTab(e.tab);
            // Untyped QML function parameters are seen from C++ as QVariant, so both arguments are
            // wrapped; a plain QString or int would not match the signature.
            QMetaObject::invokeMethod(finance, "openEditor", Q_ARG(QVariant, QString::fromLatin1(e.kind)), Q_ARG(QVariant, e.index));
            QTest::qWait(30);
            shot(QStringLiteral("root-finance-editor-%1%2").arg(QString::fromLatin1(e.kind)).arg(e.index) + suffix);
            QObject *editor = namedChild(finance, QStringLiteral("finance-editor"));
            QVERIFY(editor);
            // Opened only after the first screenshot, so that the closed and the open group each
            // get one.
            editor->setProperty("groupOpen", true);
            QTest::qWait(30);
            shot(QStringLiteral("root-finance-editor-%1%2-open").arg(QString::fromLatin1(e.kind)).arg(e.index) + suffix);
            // Hidden before the next case, or this editor would still cover the next tab's
            // screenshot.
            editor->setProperty("shown", false);
        }

        // Partner banks: the list, the record sheet, then each dialog.
        QQuickItem *banks = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootFinance/RootPartnerBanksScreen.qml")));
        QVERIFY2(banks, qPrintable(harness.warnings().join(u'\n')));
        auto *banksState = banks->property("screenState").value<RootPartnerBanksScreenState *>();
        QTRY_VERIFY(banksState && banksState->loaded());
        shot(QStringLiteral("root-partner-banks") + suffix);
        shot(QStringLiteral("root-partner-banks-narrow") + suffix, 480, 900);
        // Chooses the first bank before the sheet opens, so that the sheet has a record to show.
        banks->setProperty("detailIndex", 0);
        QObject *sheet = namedChild(banks, QStringLiteral("bank-detail-sheet"));
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        // Gives the sheet time to finish opening before the screenshot; the same wait after
        // closing keeps it out of the dialogs' screenshots.
        QTest::qWait(400);
        shot(QStringLiteral("root-partner-bank-sheet") + suffix);
        QMetaObject::invokeMethod(sheet, "close");
        QTest::qWait(400);
        // Every action is run on the first bank. All four dialogs are then hidden, whichever one
        // the action opened, so this loop need not know the pairing; a dialog that is not found is
        // passed over.
        for (const char *action : {"edit", "certify", "status", "payment", "branches"}) {
            QMetaObject::invokeMethod(banks, "act", Q_ARG(QVariant, QString::fromLatin1(action)), Q_ARG(QVariant, 0));
            QTest::qWait(150);
            shot(QStringLiteral("root-partner-bank-") + QString::fromLatin1(action) + suffix);
            for (const char *dialog : {"bank-editor", "bank-decision-dialog", "bank-payment-dialog", "bank-branches-dialog"})
                if (QObject *d = namedChild(banks, QString::fromLatin1(dialog)))
                    d->setProperty("shown", false);
        }
        // A new bank's editor.
        banksState->editBank(-1);
        QTest::qWait(50);
        shot(QStringLiteral("root-partner-bank-create") + suffix);
        namedChild(banks, QStringLiteral("bank-editor"))->setProperty("shown", false);

        // Reconciliations and the creation form.
        QQuickItem *recon = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootFinance/RootBankReconciliationScreen.qml")));
        QVERIFY2(recon, qPrintable(harness.warnings().join(u'\n')));
        auto *reconState = recon->property("screenState").value<RootBankReconciliationScreenState *>();
        QTRY_VERIFY(reconState && !reconState->loading() && reconState->records().size() == 2);
        shot(QStringLiteral("root-bank-reconciliation") + suffix);
        // The service writes four decimals and the page shows two: "-129.5000" must read
        // "-129.50", with its sign kept.
        QCOMPARE(QmlHarness::findNamed(recon, QStringLiteral("recon-difference-0"))->property("text").toString(),
                 QStringLiteral("-129.50"));
        namedChild(recon, QStringLiteral("recon-create-dialog"))->setProperty("shown", true);
        QTest::qWait(30);
        shot(QStringLiteral("root-bank-reconciliation-create") + suffix);
    }
};

// Supplies main() with the application object. The .moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRootFinanceQml)
#include "tst_rootfinance_qml.moc"
