// The payroll page offscreen in light and dark: the preparation form with
// its format section open, the quote under review, and a batch followed
// with a cash ticket; no QML warning, screenshots under the build folder.

#include "payroll_fixture.h"

#include "professional/payroll/personnel_salary_panel_state.h"
#include "platform/memory_secure_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace PayrollFixture;

// Renders two payroll pages offscreen, once per theme, and fails on a missing item, a QML warning
// or an unsaved screenshot. Each slot builds its own session, app and harness, so a row inherits
// nothing from the one before. The slots fetch the page's state object from a QML property, drive
// or await it from C++, then render and check what the page shows. Every stage waits for the state
// to go idle before rendering, otherwise the picture could catch a half-loaded page.
class TestPayrollQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Redirects QStandardPaths to its test locations, so a run neither reads nor writes the user's
    // real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Also supplies the rows of personnelPage, so the column name "dark" must match the QFETCH in
    // both slots.
    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One page instance goes through form, quote and batch without being reloaded, so each stage
    // starts from what the previous one left and their order matters.
    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Fixture f;
        QVERIFY(f.started);
        WalletApp app(nullptr, &f.session.client);
        // Hands out a raw pointer that f.session.auth still holds. f is declared before app and is
        // therefore destroyed after it.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.setPlatformServices(&f.files, nullptr);

        QmlHarness harness;
        // The theme is set before the page loads, so the items are created in the row's theme
        // rather than switched to it later.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payroll/OrganizationPayrollScreen.qml")),
                                        {{QStringLiteral("orgId"), QStringLiteral("org/1")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationPayrollScreenState *>();
        QVERIFY(state);
        QVERIFY(Fixture::settled(*state));
        QQuickItem *toggle = QmlHarness::findNamed(page, QStringLiteral("payroll-format-toggle"));
        QVERIFY(toggle);
        // Opens the section through its property instead of a click, so the result doesn't depend
        // on the item's position.
        toggle->setProperty("expanded", true);
        QVERIFY(harness.render(440, 1100));
        // Checked after rendering, so that warnings raised during layout and painting count as
        // well as those from loading.
        QML_VERIFY_NO_WARNINGS(harness);
        // The suffix keeps the dark row from overwriting the light row's picture.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payroll-form") + suffix).isEmpty());

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("paie.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One wallet line under the five-column header: mode "portefeuille", no beneficiary,
        // amount 50000, the account, and an empty cabine after the last semicolon.
        file.write("mode;beneficiaire;montant;compte;cabine\nportefeuille;;50000;001000000001001;\n");
        // Closing flushes QFile's buffer; the import opens the file by its path and needs the
        // bytes on disk.
        file.close();
        // The answer has to be queued before importFile asks the file service for a path.
        f.files.openAnswers.append(file.fileName());
        state->importFile();
        QVERIFY(Fixture::idle(*state));
        state->preview();
        // Both conditions are needed: the mode names the stage reached, and busy tells whether
        // work is still running in it.
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payroll-quote") + suffix).isEmpty());

        state->editPreparation();
        state->openBatch(QStringLiteral("b-1"));
        QVERIFY(QTest::qWaitFor([&] { return state->hasDetail() && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        QQuickItem *line = QmlHarness::findNamed(page, QStringLiteral("payroll-line-1"));
        QVERIFY(line);
        // Invokes the line's "clicked" by name, without a mouse event; the cancel item of the same
        // line must be visible once the page is rendered again.
        QMetaObject::invokeMethod(line, "clicked");
        QVERIFY(harness.render(440, 1300));
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("payroll-cancel-1"))->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payroll-batch") + suffix).isEmpty());
    }

    // The least host of a staff member's page: its title and the salary
    // panel of its staff number, for root.
    void personnelPage_data() { screen_data(); }
    void personnelPage()
    {
        QFETCH(bool, dark);
        SessionHolderFixture session;
        // The user_number in the body repeats the 7 of the path, because the panel refuses a
        // dossier of another number. The single empty object under pending_proposals is enough to
        // stand for one waiting proposal.
        session.service.on("GET", "/v1/root/personnel/7/payroll",
                           FakeResponse::json({{"success", true}, {"user_number", 7}, {"can_prepare", true},
                                               {"source_configured", true}, {"staff_role", "support"},
                                               {"pending_proposals", QJsonArray{QJsonObject{}}},
                                               {"beneficiary", QJsonObject{{"status", "active"}, {"staff_role", "support"},
                                                                           {"personal_name", "Bintou Kalala"},
                                                                           {"personal_number", "243000000000025"}}},
                                               {"entries", QJsonArray{QJsonObject{{"payroll_id", "5a1a7000-0007-4a00-8000-000000000011"},
                                                                                  {"status", "approved"}, {"period_start", "2026-11-01"},
                                                                                  {"period_end", "2026-11-30"}, {"amount", "450.0000"},
                                                                                  {"currency", "USD"}}}}}));
        QVERIFY(session.start() && session.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        // Unlocks only when signing in has left the session locked, so the panel starts from an
        // open session either way.
        if (session.auth->isLocked())
            session.auth->unlock();
        WalletApp app(nullptr, &session.client);
        MemorySecureStore secure;
        app.setStores(&secure, nullptr);
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The panel as the personnel page's "Salaire" tab holds it.
        QQuickItem *page = harness.loadInline("import QtQuick\nimport Zorvane.Payroll\n"
                                              "Item { width: 440; height: 1000\n"
                                              "  PersonnelSalaryPanel { width: parent.width; staffNumber: 7 } }");
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QQuickItem *panel = QmlHarness::findNamed(page, QStringLiteral("personnel-salary-panel"));
        QVERIFY(panel);
        // Read from the panel, since the root of the inline page is a plain Item without a
        // panelState.
        auto *state = panel->property("panelState").value<PersonnelSalaryPanelState *>();
        QVERIFY(state);
        // Idle alone would not do: a panel that has loaded nothing can be idle too.
        QVERIFY(QTest::qWaitFor([&] { return state->hasDossier() && !state->busy(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("personnel-salary") + QString::fromLatin1(dark ? "-dark" : "-light")).isEmpty());
    }
};

QTEST_MAIN(TestPayrollQml)
#include "tst_payroll_qml.moc"
