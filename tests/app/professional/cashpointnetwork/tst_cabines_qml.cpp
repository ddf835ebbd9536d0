// The cash point screens offscreen in light and dark: the list, the help
// sheet, the registration view, the details view with each finalization
// task, and the bank instructions. No QML warning; screenshots stay under
// the build folder.

#include "cabines_fixture.h"

#include "professional/cashpointnetwork/cabine_onboarding_screen_state.h"

#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QTest>

using namespace StructuresFixture;
using namespace CabinesFixture;

class TestCabinesQml : public QObject
{
    Q_OBJECT

    struct World {
        Fixture f;
        ListedAccounts listed;
        std::unique_ptr<WalletApp> app;
        MemoryPreferencesStore prefs;

        World()
        {
            // The answers are set up before the page exists, because the page asks for its data
            // without being told to by the test.
            f.service().on("GET", "/v1/cabine/my-cabines", FakeResponse::json(myCabines()));
            // The dashboard is refused on purpose: the screens must still draw without a QML
            // warning when it can't be read.
            f.service().on("GET", "/v1/cabine/dashboard", FakeResponse::json(404, {{"error", "Cabine introuvable."}}));
            // A cash point halfway through activation: the form is done, one fee is due and two
            // conditions are missing. The balance of 40 is 60 short of the minimum capital of 100,
            // which is exactly what the personal wallet holds.
            const QJsonObject requirements{{"activation_form_completed", true},
                                           {"fee_currency", "USD"},
                                           {"minimum_capital_amount", "100"},
                                           {"current_balance", "40"},
                                           {"personal_wallet_balance", "60"},
                                           {"payable_fees", QJsonArray{QJsonObject{{"is_due", true}}}},
                                           {"missing", QJsonArray{"Validation Root", "Capital initial"}}};
            f.service().on("GET", "/v1/cabine/activation-quote", FakeResponse::json(quote("gold", requirements)));
            // The POST answer is made for cb-1, the same cash point that the test opens from the
            // list later on.
            f.service().on("POST", "/v1/cabine/activation-quote", FakeResponse::json(quoteAnswer(QStringLiteral("acc-1"), QStringLiteral("cb-1"))));
            app = std::make_unique<WalletApp>(nullptr, &f.session.client);
            // As these factories capture this, the World can't be moved once built. They return
            // pointers to objects it keeps, not new ones.
            app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &listed; });
            app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
            app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
            app->setStores(&f.memory, &prefs);
        }
    };

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void onboarding_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void onboarding()
    {
        QFETCH(bool, dark);
        World w;
        QVERIFY(w.f.started);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/CashPoints/CabinesManagementScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CabineOnboardingScreenState *>();
        QVERIFY(state);
        // The load runs in the background, so the test polls until both tiles and the quote are
        // there. Rendering earlier could capture a page that is still loading.
        QTRY_COMPARE(state->tiles().size(), 2);
        QTRY_VERIFY(state->activationQuote().has_value());
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabines-list") + suffix).isEmpty());
        // Narrower than 420: the two list actions stand one above the other.
        QVERIFY(harness.render(400, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabines-list-narrow") + suffix).isEmpty());

        // Looked up as a plain QObject and driven by method and property names, so the test needs
        // no C++ type for the sheet.
        auto *help = page->findChild<QObject *>(QStringLiteral("cabine-help-sheet"));
        QVERIFY(help);
        QMetaObject::invokeMethod(help, "open");
        // Opening may be animated, so the picture waits until the sheet reports that it is opened.
        QTRY_VERIFY(help->property("opened").toBool());
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabines-help") + suffix).isEmpty());
        QMetaObject::invokeMethod(help, "close");
        // Waits on "visible" and not on "opened", so that the sheet is wholly gone before the next
        // view is drawn and doesn't cover it in the screenshot.
        QTRY_VERIFY(!help->property("visible").toBool());

        state->showView(QStringLiteral("create"));
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-create") + suffix).isEmpty());

        // Unlike showView() above, this is followed by polling: first the view has to change to
        // the details, then the five tasks have to be filled in.
        state->openFromList(QStringLiteral("cb-1"));
        QTRY_COMPARE(state->currentView(), QStringLiteral("details"));
        QTRY_COMPARE(state->tasks().size(), 5);
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-details") + suffix).isEmpty());

        // Each pass switches the same details page to another task, so a warning raised by leaving
        // one task for the next is caught too.
        for (const char *task : {"form", "tier", "capital", "fees"}) {
            state->setTask(QString::fromLatin1(task));
            // The fees task is drawn on a taller page, 2200 against 1500, so that more of it fits
            // in the picture. The view makes this a comparison of text and not of pointers.
            QVERIFY(harness.render(480, task == QByteArrayView("fees") ? 2200 : 1500));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-task-") + QString::fromLatin1(task) + suffix).isEmpty());
        }
        // Relies on "fees" being last in the list above: it is the task still open when the panel
        // is looked for. Reordering the names would change what this line checks.
        QVERIFY(page->findChild<QQuickItem *>(QStringLiteral("cabine-activation-panel")));

        state->showBankInstructions();
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cabine-bank") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestCabinesQml)
#include "tst_cabines_qml.moc"
