// The structure screens offscreen in light and dark: the agencies list, the
// creation view, the details view with a quote in the activation panel, and
// the administration page with its dialogs. No QML warning; screenshots
// stay under the build folder.

#include "structures_fixture.h"

#include "professional/structures/agency_admin_screen_state.h"
#include "professional/structures/agency_onboarding_screen_state.h"
#include "foundation/scanner/zorvane_qr_payload.h"

#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "foundation/wallet/wallet_desk.h"

#include <QQuickItem>
#include <QTest>

using namespace StructuresFixture;

// Both tests build a new World per row, so nothing carries over from the light run to the dark
// one. Canned answers go into the fixture's service, WalletApp hands the fixture's holders to the
// screens, and the tests drive the screen states found on the loaded pages.
class TestStructuresQml : public QObject
{
    Q_OBJECT

    struct World {
        // Members are destroyed in reverse order, so app goes before listed and f, whose objects
        // its providers hand out. Keep these two declared above app.
        Fixture f;
        ListedAccounts listed;
        std::unique_ptr<WalletApp> app;
        MemoryPreferencesStore prefs;

        World()
        {
            // The answers are registered before WalletApp is built, so no screen can ask for one
            // that is not ready. The quote path is answered for both GET and POST with the same
            // body.
            f.service().on("GET", "/v1/agency/my-agencies", FakeResponse::json(myAgencies()));
            f.service().on("GET", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()));
            f.service().on("POST", "/v1/agency/activation-quote", FakeResponse::json(quoteAnswer()));
            f.service().on("GET", "/v1/agency/dashboard", FakeResponse::json(dashboard()));
            f.service().on("GET", "/v1/agency/routes", FakeResponse::json({{"success", true}, {"routes", QJsonArray()}}));
            f.service().on("GET", "/v1/agency/staff", FakeResponse::json(staff()));
            app = std::make_unique<WalletApp>(nullptr, &f.session.client);
            // The providers return plain pointers to objects that World keeps owning. The lambdas
            // capture this, so a World has to stay where it was built.
            app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
            app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &listed; });
            app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
            app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
            app->setStores(&f.memory, &prefs);
        }
    };

private Q_SLOTS:
    // Runs once before the tests and points QStandardPaths at its test locations, so a run does
    // not touch the user's real settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void onboarding_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One page is led through list, creation, details and bank instructions, and each step starts
    // from the view the last one left. Moving a step changes what the later screenshots show.
    void onboarding()
    {
        QFETCH(bool, dark);
        World w;
        QVERIFY(w.f.started);
        QmlHarness harness;
        // The theme belongs to the engine and is set before the page loads, so the first bindings
        // already see the right palette.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Structures/AgencesManagementScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AgencyOnboardingScreenState *>();
        QVERIFY(state);
        // The answers arrive through the event loop, so the test waits for the two tiles and the
        // quote. Rendering sooner could catch the page while it is still loading.
        QTRY_COMPARE(state->tiles().size(), 2);
        QTRY_VERIFY(state->activationQuote().has_value());
        QVERIFY(harness.render(480, 1500));
        // Warnings are checked after each view is rendered, so a failure points to the view that
        // caused it.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agencies-list") + suffix).isEmpty());

        // A change of view fades the new one in.
        auto *views = QmlHarness::findNamed(page, QStringLiteral("agency-onboarding-views"));
        QVERIFY(views);
        state->showView(QStringLiteral("create"));
        // This must follow showView directly: the fade advances with the event loop, and any wait
        // in between could let it finish. The next line then waits for full opacity, or the
        // screenshot would show a half-faded view.
        QVERIFY(views->opacity() < 1.0);
        QTRY_COMPARE(views->opacity(), 1.0);
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-create") + suffix).isEmpty());

        // The tile is tapped from the creation view, and the change to the details is checked
        // without waiting, so it has to happen within the call.
        state->tapTile(QStringLiteral("ag-1"));
        QCOMPARE(state->currentView(), QStringLiteral("details"));
        auto *panelItem = page->findChild<QQuickItem *>(QStringLiteral("agency-activation-panel"));
        QVERIFY(panelItem);
        auto *panel = panelItem->property("panelState").value<StructureActivationPanelState *>();
        QVERIFY(panel);
        // The calculation is started only once its button is enabled, as a user would have to do;
        // the quote is then awaited because its answer comes later.
        QTRY_VERIFY(panel->quoteButtonEnabled());
        panel->calculate();
        QTRY_VERIFY(panel->quoteShown());
        QVERIFY(harness.render(480, 2600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-details") + suffix).isEmpty());

        state->showBankInstructions();
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-bank") + suffix).isEmpty());
    }

    void admin_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void admin()
    {
        QFETCH(bool, dark);
        World w;
        QVERIFY(w.f.started);
        // The agencies are loaded and ag-2 is selected before the page exists, because nothing
        // later in this test picks an agency.
        runTask(w.f.wallet->desk()->loadMyAgencies());
        runTask(w.f.wallet->desk()->selectAgency(QStringLiteral("ag-2")));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Structures/AgencyAdminScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AgencyAdminScreenState *>();
        QVERIFY(state);
        // Both conditions must hold at once: the right to manage may be known while the page is
        // still syncing, and the screenshot needs the finished page.
        QTRY_VERIFY(state->canManage() && !state->syncing());
        QVERIFY(harness.render(520, 1900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-admin") + suffix).isEmpty());

        // These texts are the dialogs' object names and also the names of their screenshots, so
        // renaming a dialog in QML means changing it here.
        for (const char *name : {"agency-route-dialog", "agency-payout-dialog", "agency-location-dialog", "agency-staff-dialog"}) {
            auto *dialog = page->findChild<QObject *>(QString::fromLatin1(name));
            QVERIFY2(dialog, name);
            // The dialog is known here as a plain QObject, so its open method is called by name. A
            // popup's opened turns true after its entry transition, which is why the test waits
            // before rendering.
            QMetaObject::invokeMethod(dialog, "open");
            QTRY_VERIFY(dialog->property("opened").toBool());
            QVERIFY(harness.render(520, 1100));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QString::fromLatin1(name) + suffix).isEmpty());
            // The name is a char pointer, so == would compare addresses and not the text.
            if (qstrcmp(name, "agency-staff-dialog") == 0) {
                // The scanned person as the service confirmed him: his
                // name and account, never the scanned text, inside the dialog.
                const QString raw = QStringLiteral("ZORVANE:USER:V3:5a1c0d2e-0002-4a00-8000-000000000002:243000000000025:3");
                // The account number is the same in the scanned text and in this identity, but the
                // name stands in the identity alone. Finding "Bintou Kalala" on the card therefore
                // proves that the confirmed identity is what it shows.
                const std::optional<ZorvaneQrIdentity> identity = ZorvaneQrIdentity::fromJson(QJsonValue(
                    QJsonObject{{"display_name", "Bintou Kalala"}, {"zorvane_account_number", "243000000000025"}}));
                QVERIFY(identity);
                dialog->setProperty("person", QVariant::fromValue(ZorvaneQrPayload::parse(raw)->withIdentity(*identity)));
                QVERIFY(harness.render(520, 1100));
                QML_VERIFY_NO_WARNINGS(harness);
                // An open popup is drawn in the window's overlay, outside the page's own item
                // tree, so the search starts at the window's content item.
                QQuickItem *card = (QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("staff-person")));
                QVERIFY(card && card->isVisible());
                QQuickItem *shown = QmlHarness::findNamed(card, QStringLiteral("qr-identity-name"));
                QVERIFY(shown);
                QCOMPARE(shown->property("text").toString(), QStringLiteral("Bintou Kalala"));
                // Half a pixel is allowed for fractional widths from the layout; anything wider
                // means the card sticks out of its parent.
                QVERIFY(card->width() <= card->parentItem()->width() + 0.5);
                QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-staff-dialog-person") + suffix).isEmpty());
            }
            QMetaObject::invokeMethod(dialog, "close");
            // Visible turns false after the exit transition. Without this wait the closing dialog
            // could still be in the next one's screenshot.
            QTRY_VERIFY(!dialog->property("visible").toBool());
        }
    }
};

QTEST_MAIN(TestStructuresQml)
#include "tst_structures_qml.moc"
