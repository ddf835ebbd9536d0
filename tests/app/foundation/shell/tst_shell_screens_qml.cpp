// The splash and diagnostics pages loaded offscreen in light and dark: no
// QML warning, the texts in place, the splash appearing to its end, the
// diagnostics button busy while a run is in progress and the log shown.
// Screenshots of each.

#include "client/core/http_client.h"
#include "foundation/shell/debug_screen_state.h"
#include "theme/app_font_catalogue.h"
#include "theme/theme_provider.h"

#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"

#include <QFontMetricsF>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

const QUrl splashUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/SplashScreen.qml"));
const QUrl debugUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/DebugScreen.qml"));

// Searches depth first through the visual children, the item itself included. A null root gives
// null, so a search in a missing item ends in the caller's QVERIFY and not in a crash.
QQuickItem *findNamed(QQuickItem *root, const char *name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String(name))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The first item of the tree whose text is `text`.
QQuickItem *findText(QQuickItem *root, const QString &text)
{
    if (!root)
        return nullptr;
    // An item without a text property reads as an empty string here, so searching for an empty
    // text would match the first such item.
    if (root->property("text").toString() == text)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findText(child, text))
            return found;
    }
    return nullptr;
}

QQuickItem *findBusyIndicator(QQuickItem *root)
{
    if (!root)
        return nullptr;
    // The class is matched by name, which needs no private Qt header and also accepts types
    // derived from it.
    if (root->inherits("QQuickBusyIndicator"))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findBusyIndicator(child))
            return found;
    }
    return nullptr;
}

void addThemeRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

QString themeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

} // namespace

// initTestCase runs once, before any page: it starts the local service, sets its answers and
// points the app's shared HttpClient at it. Each page test then runs once per theme with its own
// harness and engine, so only the service and the client are shared between rows. The diagnostics
// page reaches the service through its own screen state, which the test reads back beside the
// visible items.
class TestShellScreensQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to test locations, so a run doesn't touch the user's own
        // settings or data.
        QStandardPaths::setTestModeEnabled(true);
        AppFontCatalogue::configureOfflineFonts(QStringLiteral(ZORVANE_SOURCE_ASSETS));
        QVERIFY(service_.start());
        // The delay keeps a run from ending at once, leaving time for the checks and the
        // screenshot made while the button is busy.
        service_.on("GET", "/health", FakeResponse::json(QJsonObject{{"status", "ok"}}).withDelay(150));
        service_.on("GET", "/wallet/balance", FakeResponse::json(QJsonObject{{"currency", "USD"}, {"balance", 12.5}}));
        // Valid JSON, but a list: this answer is what puts the dashboard error line in the log
        // checked at the end of diagnostics.
        service_.on("GET", "/wallet/dashboard", FakeResponse::raw(200, "[1, 2]"));
        // One empty object is enough for the log to count one transaction.
        service_.on("GET", "/wallet/transactions",
                    FakeResponse::json(QJsonObject{{"transactions", QJsonArray{QJsonObject{}}}}));
        // The page's own state talks to the app's client.
        HttpClient::instance().init(service_.baseUrl());
    }

    void splash_data() { addThemeRows(); }
    void splash()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        // The theme belongs to the engine and is set before the page loads, so the page is built
        // in the right mode from the start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(splashUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));

        QQuickItem *name = findNamed(page, "splash-product-name");
        QVERIFY(name);
        QCOMPARE(name->property("text").toString(), QStringLiteral("Zorvane"));
        QQuickItem *tagline = findText(page, QStringLiteral("Transactions et services financiers"));
        QQuickItem *caption = findText(page, QString::fromUtf8("Chargement sécurisé"));
        QVERIFY(tagline);
        QVERIFY(caption);
        // Everything has appeared once the last fade has run.
        QTRY_COMPARE_WITH_TIMEOUT(caption->opacity(), 1.0, 5000);
        // No wait is needed for these two: the caption fades in last, so they must already be
        // opaque.
        QCOMPARE(name->opacity(), 1.0);
        QCOMPARE(tagline->opacity(), 1.0);
        // The column is centred and at most 420 px wide, also on a wide window.
        QVERIFY(harness.render(1000, 700));
        QQuickItem *column = name->parentItem();
        QVERIFY(column->width() <= 420);
        const QPointF centre = column->mapToScene(QPointF(column->width() / 2, column->height() / 2));
        // The window is 1000 wide, so its middle is 500; one pixel is left for rounding.
        QVERIFY(qAbs(centre.x() - 500) <= 1);
        QVERIFY(harness.render(400, 700));
        // Checked after the animation and both resizes, so that warnings raised by them count as
        // well as those from loading.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("splash-") + themeName(dark)).isEmpty());
    }

    void diagnostics_data() { addThemeRows(); }
    void diagnostics()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(debugUrl);
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(400, 700));
        QCOMPARE(page->property("title").toString(), QStringLiteral("Diagnostic"));

        // The cast gives null if the property is missing or holds another type, hence the check
        // before any use.
        auto *state = page->property("screenState").value<DebugScreenState *>();
        QVERIFY(state);
        QQuickItem *button = findNamed(page, "debug-run-button");
        QQuickItem *logArea = findNamed(page, "debug-log");
        QVERIFY(button && logArea);
        // The button's spinner exists only while it turns.
        const auto spinning = [button] {
            // Looked up on every call: the indicator comes and goes with the busy state, so a kept
            // pointer could outlive it.
            QQuickItem *busy = findBusyIndicator(button);
            return busy && busy->isVisible();
        };
        QCOMPARE(button->property("text").toString(), QStringLiteral("Lancer le diagnostic"));
        QVERIFY(button->isEnabled());
        QVERIFY(!spinning());
        QCOMPARE(button->property("text").toString(), QStringLiteral("Lancer le diagnostic"));
        QCOMPARE(logArea->property("text").toString(),
                 QStringLiteral("Appuyez sur le bouton pour lancer le diagnostic..."));
        QVERIFY(logArea->property("readOnly").toBool());
        QVERIFY(logArea->property("selectByMouse").toBool());
        // The shipped fixed-pitch face, whatever the machine's fonts.
        const QFont font = logArea->property("font").value<QFont>();
        QCOMPARE(font.pixelSize(), 12);
        QCOMPARE(font.family(), DebugScreenState::logFontFamily());
        const QFontMetricsF metrics(font);
        // Four narrow letters are as wide as four wide ones only in a fixed-pitch face, so a
        // fallback to a proportional font fails here even if the family name matches.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("WWWW")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("diagnostics-empty-") + themeName(dark)).isEmpty());

        // The click is sent to the window, so the button's centre has to be turned into scene
        // coordinates first.
        const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {}, centre.toPoint());
        // Checked without waiting: the click is handled before mouseClick returns, so the run must
        // already have begun.
        QVERIFY(state->running());
        // Busy, it takes no second press and keeps the keyboard.
        QVERIFY(button->property("busy").toBool());
        QVERIFY(spinning());
        // The ring stands in for the label.
        QVERIFY(!findText(button, QStringLiteral("Lancer le diagnostic")));
        QVERIFY(harness.render(400, 700));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("diagnostics-running-") + themeName(dark)).isEmpty());

        // The run ends through the event loop, which this macro keeps turning while it waits; a
        // plain check would never see the answers arrive.
        QTRY_VERIFY_WITH_TIMEOUT(!state->running(), 20000);
        QVERIFY(button->isEnabled());
        QVERIFY(!spinning());
        QCOMPARE(button->property("text").toString(), QStringLiteral("Lancer le diagnostic"));
        QCOMPARE(logArea->property("text").toString(), state->log());
        QVERIFY(state->log().contains(QStringLiteral("ERREUR dashboard: ")));
        QVERIFY(state->log().contains(QStringLiteral("Nombre de transactions: 1")));
        QVERIFY(harness.render(400, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("diagnostics-log-") + themeName(dark)).isEmpty());
    }

private:
    // Held by the test object so that it keeps serving through every row; the shared client goes
    // on using its address after initTestCase returns.
    FakeWalletService service_;
};

// Pages need a window and fonts, so this main creates a GUI application, unlike the guiless one
// used for plain texts.
QTEST_MAIN(TestShellScreensQml)
#include "tst_shell_screens_qml.moc"
