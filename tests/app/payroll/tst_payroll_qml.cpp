// The payroll page offscreen in light and dark: the preparation form with
// its format section open, the quote under review, and a batch followed
// with a cash ticket; no QML warning, screenshots under the build folder.

#include "payroll_fixture.h"

#include "shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QFile>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace PayrollFixture;

// Runs one scenario twice, once per theme. Each run builds its own fixture, app and QML harness,
// loads the page, and then drives it mostly through the state object the page exposes in
// screenState. The stages build on each other: the form must have settled before a file is
// imported, and the batch is opened after leaving the quote.
class TestPayrollQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Moves the QStandardPaths locations to test folders, so a run leaves the user's own settings
    // and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screen()
    {
        QFETCH(bool, dark);
        // Keeps the two rows apart: without it both themes would save their screenshots under the
        // same names.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Fixture f;
        QVERIFY(f.started);
        // Locals are destroyed in reverse order, so the harness with its page goes first, then the
        // app, then the fixture whose client and auth they use. Keep this order of declaration.
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.setPlatformServices(&f.files, nullptr);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Payroll/OrganizationPayrollScreen.qml")),
                                        {{QStringLiteral("orgId"), QStringLiteral("org/1")}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<OrganizationPayrollScreenState *>();
        QVERIFY(state);
        QVERIFY(Fixture::settled(*state));
        QQuickItem *toggle = QmlHarness::findNamed(page, QStringLiteral("payroll-format-toggle"));
        QVERIFY(toggle);
        toggle->setProperty("expanded", true);
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payroll-form") + suffix).isEmpty());

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("paie.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One wallet row under five columns: the beneficiary and the last column are empty, the
        // amount is 50000, and the account number starts with zeros that a numeric reading would
        // drop.
        file.write("mode;beneficiaire;montant;compte;cabine\nportefeuille;;50000;001000000001001;\n");
        // Closing flushes the buffered text; importing before that could read an empty file.
        file.close();
        f.files.openAnswers.append(file.fileName());
        state->importFile();
        QVERIFY(Fixture::idle(*state));
        state->preview();
        // Both conditions are needed, as the mode alone does not tell that the work behind it has
        // ended.
        QVERIFY(QTest::qWaitFor([&] { return state->mode() == u"quote" && !state->busy(); }, 10000));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payroll-quote") + suffix).isEmpty());

        state->editPreparation();
        state->openBatch(QStringLiteral("b-1"));
        QVERIFY(QTest::qWaitFor([&] { return state->hasDetail() && !state->busy(); }, 10000));
        QQuickItem *line = QmlHarness::findNamed(page, QStringLiteral("payroll-line-1"));
        QVERIFY(line);
        // Emits the signal by name, without a pointer event; the cancel button found visible below
        // proves that the line reacted.
        QMetaObject::invokeMethod(line, "clicked");
        QVERIFY(harness.render(440, 1300));
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("payroll-cancel-1"))->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("payroll-batch") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestPayrollQml)
#include "tst_payroll_qml.moc"
