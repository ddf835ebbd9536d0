// The agency screens offscreen in light and dark with no QML warning,
// screenshots under the build folder: the dashboard (its three tabs, the
// funding dialog, the success message, an agency not active yet).

#include "agency_fixture.h"

#include "agency/agency_dashboard_screen_state.h"
#include "shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "wallet/wallet_desk.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace AgencyFixture;

namespace {

// Screens load from the compiled-in QML module by bare name: "AgencyDashboardScreen" becomes
// "qrc:/qt/qml/Zorvane/Agency/AgencyDashboardScreen.qml".
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Agency/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// f is declared before app, so it is built first and destroyed last. The app is given pointers
// into f, and this order keeps them valid for its whole life.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The providers hand out plain pointers while f keeps ownership. They capture this, so the
        // fixture must stay at one address.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::wallet, [this](WalletApp &) -> QObject * { return f.wallet.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        serve(f.service());
    }
    PaymentsFixture f;
    std::unique_ptr<WalletApp> app;
};

} // namespace

// One scenario runs once per theme. Its stages share a single page and state, so each starts where
// the one before left off and their order matters.
class TestAgencyQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at separate locations, away from the user's real settings
    // and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void dashboard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void dashboard()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // Declared after the fixture and therefore destroyed before it, so the QML side goes away
        // while the app's objects still exist.
        QmlHarness harness;
        // Set before the page loads, so that it is created in the theme under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("AgencyDashboardScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The cast gives null when the property is missing or of another type, which the next
        // check catches.
        auto *state = page->property("screenState").value<AgencyDashboardScreenState *>();
        QVERIFY(state);
        // Content and loading are awaited separately, since showing the tabs does not by itself
        // show that loading has ended.
        QTRY_COMPARE_WITH_TIMEOUT(state->content(), int(AgencyDashboardScreenState::Tabs), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!state->loading(), 15000);
        QTest::qWait(450); // the card's entrance
        QVERIFY(harness.render(720, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard") + suffix).isEmpty());
        QVERIFY(harness.render(400, 2100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-narrow") + suffix).isEmpty());

        state->setTab(QStringLiteral("locations"));
        QVERIFY(harness.render(720, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-points") + suffix).isEmpty());
        state->setTab(QStringLiteral("transfers"));
        QVERIFY(harness.render(720, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-transfers") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);

        // Returns to the first tab so the dialog opens over the overview.
        state->setTab(QStringLiteral("overview"));
        state->openFunding();
        // "abc" is no amount. The check below expects the submit button still to be visible, so
        // this submission must leave the dialog open.
        state->setFundingAmount(QStringLiteral("abc"));
        state->submitFunding();
        QTest::qWait(400); // the dialog's opening transition
        QVERIFY(harness.render(720, 1000));
        // The search starts at the window's content item rather than the page, so it also covers
        // items placed outside the page.
        auto *submit = harness.findNamed(harness.window().contentItem(), QStringLiteral("agency-funding-submit"));
        QVERIFY(submit && submit->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-funding") + suffix).isEmpty());
        state->closeFunding();

        // Called directly, without making a payout, to bring up the success message.
        state->payoutConfirmed();
        QTest::qWait(400);
        QVERIFY(harness.render(720, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-message") + suffix).isEmpty());
        state->closeMessage();
        // Gives the message time to close before the agency changes.
        QTest::qWait(300);

        // An agency waiting for its approval.
        fixture.f.wallet->desk()->chooseAgency(other);
        // Polled because the screen may need a few turns of the event loop to follow the newly
        // chosen agency.
        QTRY_COMPARE(state->content(), int(AgencyDashboardScreenState::NotActive));
        QVERIFY(harness.render(720, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agency-dashboard-not-active") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestAgencyQml)
#include "tst_agency_qml.moc"
