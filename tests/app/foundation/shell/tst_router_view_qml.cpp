// The application's root page with a running application object: the
// splash page while the session is restored, then the sign-in location
// (whose page is not available yet), pages of the branches inside the
// navigation shell, a keyed page replaced and a kept page updated, all
// offscreen and without a single QML warning.

#include "app/foundation/auth/manual_timer.h"
#include "app/foundation/auth/session_fixture.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "foundation/shell/access_redirect.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/route_page_state.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace AuthFixture;

namespace {

QQuickItem *findVisible(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findVisible(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace

class TestRouterViewQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void showsTheRoutersPages()
    {
        FakeWalletService service;
        service.start();
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        // A restore that takes a moment: the splash page shows meanwhile.
        runTask(client.saveToken(accessToken(QStringLiteral("u-1"), jti('1')), QStringLiteral("u-1")));
        service.on("GET", "/auth/profile",
                   FakeResponse::json(401, {{"success", false}, {"error", "Session expirée"}}).withDelay(300));
        service.on("POST", "/auth/refresh", FakeResponse::json(401, {{"success", false}}));
        service.on("POST", "/auth/login",
                   FakeResponse::json({{"success", true},
                                       {"token", accessToken(QStringLiteral("u-2"), jti('2'))},
                                       {"user_id", "u-2"},
                                       {"user_type", "individual"}}));

        QmlHarness harness;
        ThemeProvider *theme = ThemeProvider::forEngine(&harness.engine());
        ManualTimers timers;
        WalletApp app(theme, &client);
        app.provide(HolderSlot::auth, [&](WalletApp &a) -> QObject * {
            return new AuthProvider(client, timers.factory(), &a);
        });
        app.startRouterHost();
        AppRouter *router = app.router();
        QVERIFY(router);
        router->start(std::nullopt);

        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/Main.qml")));
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render());
        QVERIFY(findVisible(root, QStringLiteral("splash-screen")));
        harness.saveScreenshot(QStringLiteral("router-splash"));

        QTRY_COMPARE_WITH_TIMEOUT(router->location(), QStringLiteral("/login"), 5000);
        QVERIFY(harness.render());
        QVERIFY(findVisible(root, QStringLiteral("route-not-found")));
        QVERIFY(!findVisible(root, QStringLiteral("splash-screen")));
        harness.saveScreenshot(QStringLiteral("router-not-found"));

        // Signed in: the home page lies in the navigation shell.
        service.on("GET", "/auth/profile",
                   FakeResponse::json({{"success", true},
                                       {"profile", QJsonObject{{"user_id", "u-2"}, {"user_type", "root"}}},
                                       {"has_pin", true}}));
        QVERIFY(runTask(app.authProvider()->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"))));
        QCOMPARE(router->location(), QStringLiteral("/dashboard"));
        QVERIFY(harness.render());
        QVERIFY(findVisible(root, QStringLiteral("main-navigation-shell")));
        // The profile's completion feeds the strip and the progress bar: a
        // root profile with only its names filled in.
        QQuickItem *strip = findVisible(root, QStringLiteral("dashboard-profile-completion"));
        QVERIFY2(strip, "the completion strip is not shown");
        QCOMPARE(strip->property("text").toString(),
                 QString::fromUtf8("0 % · À renseigner\u2009: Prénom"));
        // From the keyboard, its focus ring is drawn on the strip itself.
        strip->forceActiveFocus(Qt::TabFocusReason);
        QQuickItem *ring = findVisible(strip, QStringLiteral("zorvane-button-focus-ring"));
        QVERIFY2(ring, "the focused strip shows no ring");
        const auto sceneRect = [](QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
        QVERIFY(sceneRect(strip).adjusted(-4, -4, 4, 4).contains(sceneRect(ring)));
        QQuickItem *progress = findVisible(root, QStringLiteral("dashboard-kyc-progress"));
        QVERIFY2(progress, "the completion progress bar is not shown");
        QCOMPARE(progress->property("value").toDouble(), 0.0);
        harness.saveScreenshot(QStringLiteral("router-dashboard-completion"));

        // A modal popup over the pages: the page under it is not current
        // (no background refresh, no notice marked as seen) until it closes.
        RouterPage *home = router->currentPage();
        QVERIFY(home->pageState()->current());
        QQmlComponent popupComponent(&harness.engine());
        popupComponent.setData("import QtQuick\nimport QtQuick.Controls\n"
                               "Popup { modal: true; width: 200; height: 100; background: Rectangle {} }",
                               QUrl(QStringLiteral("qrc:/test/Cover.qml")));
        QObject *cover = popupComponent.create();
        QVERIFY2(cover, qPrintable(popupComponent.errorString()));
        cover->setParent(root);
        cover->setProperty("parent", QVariant::fromValue(static_cast<QQuickItem *>(root)));
        QVERIFY(QMetaObject::invokeMethod(cover, "open"));
        QTRY_VERIFY(router->modalCovered());
        QVERIFY(!home->pageState()->current());
        QVERIFY(home->pageState()->shown());
        QVERIFY(harness.render());
        harness.saveScreenshot(QStringLiteral("router-dashboard-covered"));
        QVERIFY(QMetaObject::invokeMethod(cover, "close"));
        QTRY_VERIFY(!router->modalCovered());
        QVERIFY(home->pageState()->current());
        delete cover;

        // The diagnostics page sits in the admin branch behind its gate.
        router->go(QStringLiteral("/admin/debug"));
        QVERIFY(harness.render());
        QTRY_VERIFY(findVisible(root, QStringLiteral("admin-permission-gate-content")));
        harness.saveScreenshot(QStringLiteral("router-admin-debug"));

        // Escape goes back as the page's back would: a page without a
        // header of its own pops.
        harness.window().requestActivate();
        QTest::keyClick(&harness.window(), Qt::Key_Escape);
        QTRY_COMPARE(router->location(), QStringLiteral("/admin"));

        // A page that fails to build shows the way home instead, made only
        // then: no page carries it meanwhile.
        QVERIFY(harness.render());
        QQuickItem *errorSlot = findVisible(root, QStringLiteral("router-page-error"));
        QVERIFY(errorSlot);
        QVERIFY(!errorSlot->property("item").value<QObject *>());
        QVERIFY(errorSlot->parentItem()->setProperty("failed", true));
        QTRY_VERIFY(findVisible(root, QStringLiteral("friendly-error-home")));
        QVERIFY(harness.render());
        harness.saveScreenshot(QStringLiteral("router-page-failed"));
        QQuickItem *homeButton = findVisible(root, QStringLiteral("friendly-error-home"));
        const QPointF centre = homeButton->mapToScene(QPointF(homeButton->width() / 2, homeButton->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(router->location(), QStringLiteral("/dashboard"));

        router->go(QStringLiteral("/access-denied?from=%2Froot"));
        QVERIFY(harness.render());
        QVERIFY(!findVisible(root, QStringLiteral("main-navigation-shell")));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A page's frame gets the page's own matched location (its back button
    // is decided from it, whatever the query) and its current flag.
    void framesGetTheirMatchedLocationAndCurrentFlag()
    {
        QmlHarness harness;
        QQuickItem *scaffold = harness.loadInline(R"(
import QtQuick
import Zorvane.Widgets
ZorvaneSliverScaffold { title: "Tickets" })");
        QVERIFY2(scaffold, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        const RouteMatch match = RouteTable::instance().match(QStringLiteral("/admin/debug?from=menu"));
        QCOMPARE(match.kind, RouteMatch::Kind::Pages);
        RouterPage page(match.pages.last(), QStringLiteral("/admin/debug?from=menu"), nullptr);
        QVERIFY(!page.notFound());
        page.pageState()->setCurrent(true);
        page.attach(scaffold);
        QCOMPARE(scaffold->property("location").toString(), QStringLiteral("/admin/debug"));
        QVERIFY(!scaffold->property("topLevel").toBool());
        QVERIFY(scaffold->property("current").toBool());
        page.pageState()->setCurrent(false);
        QVERIFY(!scaffold->property("current").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Escape and the system back do what the page's header back does: they
    // are refused while the page waits (its header offers no back) and
    // while a modal popup covers the pages; a page without a frame pops.
    void systemBackFollowsTheHeader_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<bool>("covered");
        QTest::addColumn<bool>("handled");
        QTest::addColumn<int>("backs");
        QTest::addColumn<QString>("location");
        const QByteArray flow = "import QtQuick\nimport Zorvane.Widgets\n"
                                "FocusedFlowScaffold { property int backs: 0; title: \"Transfert\"; handlesBack: true;"
                                " onBackRequested: backs++; showBack: %1 }";
        QTest::newRow("focused flow") << QByteArray(flow).replace("%1", "true") << false << true << 1 << "/admin/debug";
        QTest::newRow("focused flow, waiting") << QByteArray(flow).replace("%1", "false") << false << false << 0
                                               << "/admin/debug";
        QTest::newRow("under a modal popup") << QByteArray(flow).replace("%1", "true") << true << false << 0
                                             << "/admin/debug";
        QTest::newRow("sliver page") << QByteArray("import QtQuick\nimport Zorvane.Widgets\n"
                                                   "ZorvaneSliverScaffold { property int backs: 0; title: \"Outils\" }")
                                     << false << true << 0 << "/admin/debug";
        QTest::newRow("no frame") << QByteArray("import QtQuick\nItem { property int backs: 0 }") << false << true << 0
                                  << "/admin";
        // A screen that loads its frame inside itself (a page also shown
        // embedded): its frame's back, not a pop past it.
        QTest::newRow("frame loaded inside the screen")
            << QByteArray("import QtQuick\nimport Zorvane.Widgets\n"
                          "Item { id: screen; property int backs: 0; width: 400; height: 600\n"
                          "  Loader { anchors.fill: parent; sourceComponent: FocusedFlowScaffold { title: \"Contacts\";"
                          " handlesBack: true; showBack: true; onBackRequested: screen.backs++ } } }")
            << false << true << 1 << "/admin/debug";
    }
    void systemBackFollowsTheHeader()
    {
        QFETCH(QByteArray, qml);
        QFETCH(bool, covered);
        QFETCH(bool, handled);
        QFETCH(int, backs);
        QFETCH(QString, location);
        AccessState access;
        access.restoreFinished = true;
        access.signedIn = true;
        access.locked = false;
        access.pinStatus = TransactionPinStatus::present;
        access.role = AppRole::admin;
        access.homeRoute = QStringLiteral("/dashboard");
        AppRouter router([&access] { return access; }, [] { return std::optional<QJsonObject>(); });
        router.go(QStringLiteral("/admin/debug"));
        QVERIFY(router.canPop());

        QmlHarness harness;
        QQuickItem *screen = harness.loadInline(qml);
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        router.currentPage()->attach(screen);
        router.setModalCovered(covered);
        QCOMPARE(router.systemBack(), handled);
        QCOMPARE(screen->property("backs").toInt(), backs);
        QCOMPARE(router.location(), location);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A page that fails to build is logged with the error's first line and
    // the places it names.
    void renderErrorsCarryTheErrorAndItsPlaces()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(QStringLiteral("BrokenScreen.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem {\n    Rectangle { colour: \"red\" }\n}\n");
        file.close();
        QQmlEngine engine;
        AuthFixture::LogCatcher logs;
        RouterPage::logRenderError(&engine, QUrl::fromLocalFile(file.fileName()));
        const QStringList lines = logs.lines();
        const QString all = lines.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("[ZORVANE][RenderError] Cannot assign to non-existent property \"colour\"")),
                 qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("BrokenScreen.qml:3:")), qPrintable(all));
    }
};

QTEST_MAIN(TestRouterViewQml)
#include "tst_router_view_qml.moc"
