// The home page, its balance card and the priority editor loaded offscreen
// in light and dark: no QML warning, the states drawn as the page's state
// decides, and screenshots under the build folder.

#include "home_fixture.h"

#include "personal/home/dashboard_screen_state.h"
#include "foundation/shell/formatter.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

const QUrl dashboardUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Home/DashboardScreen.qml"));

// The theme provider belongs to one engine, so it has to be set again for each harness. The tests
// do it before loading, so the page is created in the wanted mode.
void setTheme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// The item of that name in the visual tree (delegates included).
QQuickItem *child(QQuickItem *root, const QString &name)
{
    // The root itself is tested first, then each branch in depth, so the first match wins when a
    // name occurs twice.
    if (root->objectName() == name)
        return root;
    // childItems() follows visual parents. QObject::findChild() follows object ownership and can
    // miss items that a Repeater or view creates.
    for (QQuickItem *item : root->childItems()) {
        if (QQuickItem *found = child(item, name))
            return found;
    }
    return nullptr;
}

// A small host page for testing BalanceCard alone. The alias is needed because an id cannot be
// reached from outside its component, and the width leaves a margin of 16 on both sides.
const QByteArray cardQml =
    "import QtQuick\n"
    "import Zorvane.Theme\n"
    "import Zorvane.Home\n"
    "Rectangle {\n"
    "    color: ZorvaneTheme.palette.appBackground\n"
    "    property alias card: card\n"
    "    BalanceCard { id: card; x: 16; y: 16; width: parent.width - 32 }\n"
    "}\n";

} // namespace

// The dashboard tests share one path: sign in through HomeFixture, register the server replies,
// call makeApp(), load the page in a QmlHarness, wait for its screenState to stop loading, then
// render and inspect items by object name. balanceCard() skips the fixture and sets the card's
// properties directly. Warnings are checked after rendering, since many bindings and layouts run
// only then.
class TestHomeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dashboard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        // Theme and width both go into the screenshot names, as in "dashboard-dark-1100", so rows
        // do not overwrite each other's pictures.
        QTest::newRow("light") << false << 440;
        QTest::newRow("dark") << true << 440;
        QTest::newRow("wide, dark") << true << 1100;
    }

    void dashboard()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        HomeFixture f;
        QVERIFY(f.signIn());
        QJsonObject reply = dashboardReply(1250.5, 350000, QJsonObject{{"user_id", "user-1"}, {"first_name", "Amani"},
                                                                        {"kyc_status", "pending"}});
        // The reply and the active account are set up before makeApp() and the page load, so the
        // first read already finds them.
        f.session.service.on("GET", "/wallet/dashboard", FakeResponse::json(reply));
        f.accounts.activate("acc-1", {{"label", "Compte principal"}, {"tier_code", "premium"}}, &f.session.client);
        f.makeApp();

        // Declared after the fixture and therefore destroyed before it: the page and its engine go
        // away while the objects they use still exist.
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *page = harness.load(dashboardUrl);
        // When loading fails the page is null, and the collected QML warnings become the failure
        // message.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<DashboardScreenState *>();
        QVERIFY(state);
        // Loading is asynchronous, so QTRY_VERIFY runs the event loop until the state settles. The
        // priorities are waited for separately because the tile checks below depend on them.
        QTRY_VERIFY(!state->loading());
        QTRY_VERIFY(state->prioritiesLoaded());
        QVERIFY(harness.render(width, 1400));
        QVERIFY(child(page, "balance-card")->isVisible());
        QVERIFY(child(page, "everyday-services")->isVisible());
        QVERIFY(child(page, "service-tile-wallet"));
        QVERIFY(!child(page, "wallet-offline-freshness")->isVisible());
        QVERIFY(child(page, "dashboard-organize")->isEnabled());
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        const QString name = QStringLiteral("dashboard%1-%2").arg(suffix).arg(width);
        QTest::qWait(600); // the tiles' entrance
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);

        // "Tous les services" opens the other tiles in a grid that settles:
        // no polish or binding loop, every tile one cell wide.
        QQuickItem *all = child(page, "dashboard-all-services");
        QVERIFY(all && all->isVisible());
        all->setProperty("checked", true);
        // Looked up after "checked" is set; its visibility is then awaited, as the grid may need a
        // few turns of the event loop to open.
        QQuickItem *others = child(page, "dashboard-other-services");
        QVERIFY(others);
        QTRY_VERIFY(others->isVisible());
        // The wait lets the layout settle, so that a loop which only reports itself during later
        // frames is caught by the warning check that follows.
        QTest::qWait(600);
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(others->height() > 0);
        const QList<QQuickItem *> tiles = others->childItems();
        int shown = 0;
        for (QQuickItem *tile : tiles) {
            // The container can have children that are not tiles, such as the Repeater itself, and
            // these must not be measured.
            if (!tile->objectName().startsWith(QLatin1String("service-tile-")))
                continue;
            ++shown;
            QVERIFY(tile->width() > 0 && tile->width() <= others->width());
            // Half a pixel is allowed because dividing the width into cells can give fractional
            // positions.
            QVERIFY(tile->x() + tile->width() <= others->width() + 0.5);
            QVERIFY(tile->y() + tile->height() <= others->height() + 0.5);
        }
        // Without this count the loop would pass on a grid that holds no tile.
        QVERIFY(shown > 0);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("dashboard-all-services%1-%2").arg(suffix).arg(width)).isEmpty());
        all->setProperty("checked", false);

        // The floating notice is drawn on the page in its own colour, above
        // the shell's strip and bar (on the window's overlay it took the
        // see-through colour of the dialogs' veils).
        state->copyAccountNumber();
        QCOMPARE(state->noticeText(), QStringLiteral("Numéro de compte copié"));
        QQuickItem *notice = child(page, QStringLiteral("dashboard-notice"));
        QTRY_VERIFY(notice && notice->isVisible());
        QVERIFY(harness.render(width, 1400));
        {
            // The pixel is read from the finished window image, so anything drawn over the notice,
            // or showing through it, changes the result.
            const QImage shown = harness.window().grabWindow();
            // Three pixels in from the left edge at half height, the point lies on the background,
            // away from the corners. mapToScene() is needed because the image uses window
            // coordinates and the notice its own.
            const QPoint spot = notice->mapToScene(QPointF(3, notice->height() / 2)).toPoint();
            // rgb() leaves out the alpha value, so the comparison is between the colour on screen
            // and the opaque form of the notice's own colour.
            QCOMPARE(shown.pixelColor(spot).rgb(), notice->property("color").value<QColor>().rgb());
            // The bottom edge has to stay inside the 1400 pixels rendered above.
            QVERIFY(notice->mapToScene(QPointF(0, notice->height())).y() <= 1400);
        }

        // The editor over the page.
        state->organize();
        QVERIFY(state->editor());
        QVERIFY(harness.render(width, 1000));
        QTest::qWait(300);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("dashboard-editor%1-%2").arg(suffix).arg(width)).isEmpty());
        // The editor is closed first so that the masked amounts are rendered on the plain page.
        state->closeEditor();

        // Masked amounts.
        state->toggleBalanceVisibility();
        QVERIFY(harness.render(width, 1000));
        // No check was made since the grid was opened, so this one also covers the notice and the
        // editor.
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    void dashboardErrorAndOffline()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        // The failing reply concerns the dashboard read itself, so there is nothing to show and
        // the error card takes the place of the balance card.
        f.session.service.on("GET", "/wallet/dashboard",
                             FakeResponse::json(400, QJsonObject{{"success", false}, {"message", "Service en maintenance"}}));
        f.makeApp();
        QmlHarness harness;
        setTheme(harness, true);
        QQuickItem *page = harness.load(dashboardUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<DashboardScreenState *>();
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 900));
        QVERIFY(child(page, "dashboard-error-card")->isVisible());
        QVERIFY(!child(page, "balance-card")->isVisible());
        QTest::qWait(600);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("dashboard-error-dark")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    // After a refused quiet read no balance is known: the card shows the
    // holder's placeholder in the main amount and both pills.
    void dashboardAfterARefusedRead()
    {
        HomeFixture f(false);
        QVERIFY(f.signIn());
        f.makeApp();
        QmlHarness harness;
        QQuickItem *page = harness.load(dashboardUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<DashboardScreenState *>();
        QTRY_VERIFY(!state->loading());
        // Registered only after the first load has ended, so that the 403 meets the poll below.
        // Unlike a refused dashboard read, a refused poll keeps the balance card on the page.
        f.session.service.on("GET", "/wallet/balance", FakeResponse::raw(403, R"({"error":"Accès refusé"})"));
        // The poll has to finish before rendering, otherwise the card could still show the earlier
        // state.
        runTask(f.wallet->pollBalance());
        QVERIFY(harness.render(440, 900));
        QVERIFY(child(page, "balance-card")->isVisible());
        // The currency stays beside the dash, so an unknown balance cannot be mistaken for a zero
        // one or for a masked one, which shows dots.
        QCOMPARE(child(page, "balance-main-amount")->property("text").toString(), QStringLiteral("\u2014 USD"));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("dashboard-balance-unknown")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    void balanceCard_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("mainAmount");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("screenshot");
        // The keys are property names of BalanceCard. What is left out keeps the card's default:
        // no currency is given here, yet the "light" row expects the USD amount.
        const QVariantMap base{{"usdText", Formatter::formatCurrencyAmount(u"USD", 1250.5)},
                               {"cdfText", Formatter::formatCurrencyAmount(u"CDF", 350000.0)}, {"statusLabel", "Vérifié"},
                               {"tierLabel", "Premium"}, {"hasAccountNumber", true},
                               {"accountNumber", "243000000000123"}, {"accountLabel", "Compte principal"}};
        QVariantMap masked = base;
        masked.insert("balanceVisible", false);
        QVariantMap cdf = base;
        cdf.insert("selectedCurrency", "CDF");
        cdf.insert("statusLabel", "Rejeté");
        QVariantMap loading = base;
        loading.insert("loading", true);
        // The account is said to have a number but the number is empty: the card then shows
        // "Numéro indisponible" and hides the copy button.
        QVariantMap noNumber = base;
        noNumber.insert("hasAccountNumber", true);
        noNumber.insert("accountNumber", "");
        noNumber.insert("statusLabel", "En attente");
        QTest::newRow("light") << false << 440 << base << "1 250,50 USD" << 4 << "balance-card-light";
        QTest::newRow("masked, dark") << true << 440 << masked << "••••••" << 4 << "balance-card-masked-dark";
        // At a width of 300 the actions wrap into two columns instead of four.
        QTest::newRow("CDF, narrow") << false << 300 << cdf << "350 000,00 CDF" << 2 << "balance-card-cdf-narrow";
        // An empty expected amount means that the amount item must be hidden, not that its text is
        // empty.
        QTest::newRow("loading, dark") << true << 440 << loading << "" << 4 << "balance-card-loading-dark";
        QTest::newRow("number unavailable") << false << 440 << noNumber << "1 250,50 USD" << 4
                                            << "balance-card-no-number";
    }

    void balanceCard()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(QVariantMap, values);
        QFETCH(QString, mainAmount);
        QFETCH(int, columns);
        QFETCH(QString, screenshot);
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *root = harness.loadInline(cardQml);
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QObject *card = root->property("card").value<QObject *>();
        // Each key must match a declared property exactly. For an unknown name setProperty() just
        // adds a dynamic property that the card never reads, and no warning appears.
        for (auto it = values.begin(); it != values.end(); ++it)
            card->setProperty(it.key().toUtf8(), it.value());
        QVERIFY(harness.render(width, 560));
        auto *main = child(root, "balance-main-amount");
        if (mainAmount.isEmpty()) {
            QVERIFY(!main->isVisible());
        } else {
            // The formatted amounts may contain narrow or ordinary no-break spaces; both become
            // plain spaces to match the strings in the table, such as "1 250,50 USD".
            QCOMPARE(main->property("text").toString().replace(QChar(0x202F), u' ').replace(QChar(0xA0), u' '),
                     mainAmount);
        }
        QCOMPARE(child(root, "balance-actions")->property("columns").toInt(), columns);
        // Rows without a "loading" key yield an invalid variant, which reads as false, so their
        // deposit button must be enabled.
        const bool loadingCard = values.value("loading").toBool();
        QCOMPARE(child(root, "balance-action-deposit")->isEnabled(), !loadingCard);
        const bool copyShown = !values.value("accountNumber").toString().isEmpty();
        QCOMPARE(child(root, "balance-copy-number")->isVisible(), copyShown);
        if (!copyShown)
            QCOMPARE(child(root, "balance-account-number")->property("text").toString(),
                     QStringLiteral("Numéro indisponible"));
        QTest::qWait(300);
        QVERIFY(!harness.saveScreenshot(screenshot).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Rendering Qt Quick windows needs a GUI application, so the guiless main used for plain logic
// tests would not do here.
QTEST_MAIN(TestHomeQml)
#include "tst_home_qml.moc"
