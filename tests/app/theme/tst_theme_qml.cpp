// The theme in QML: every text style and colour role rendered offscreen in
// the dark and the light theme, the Material style following the mode, and
// the toggle button flipping it.

#include "platform/preferences_store.h"
#include "support/qml_harness.h"
#include "theme/app_font_catalogue.h"
#include "theme/app_theme.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_theme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

// An in-memory preferences store whose string writes can be made to fail on demand. While
// refuseWrites is false, setString passes through to MemoryPreferencesStore and returns its
// result. While it is true, false comes back without the base being called, so a value stored
// earlier stays as it was. Only setString is overridden: reading goes on as usual in both states.
class SwitchableStore : public MemoryPreferencesStore
{
public:
    bool setString(const QString &key, const QString &value) override
    {
        return refuseWrites ? false : MemoryPreferencesStore::setString(key, value);
    }
    // Off by default, so a new store takes writes. toggleButton turns it on between its two
    // clicks, on the same object that the provider's opener hands out.
    bool refuseWrites = false;
};

// The page that three of the tests load. Its readonly properties copy theme values onto the root,
// where C++ reads them with property(). The Material attached properties are bound to
// ZorvaneTheme, so materialTheme and materialAccent tell whether the style follows the theme. The
// Repeaters walk textStyleNames and roleNames, so a style or role added to those lists is drawn
// here with no edit. The balanceAmount sample alone sits on the primary colour.
const QByteArray sampler = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Zorvane.Theme

Rectangle {
    id: root
    readonly property bool dark: ThemeProvider.dark
    readonly property int materialTheme: Material.theme
    readonly property color materialAccent: Material.accent
    readonly property color background: ZorvaneTheme.palette.appBackground
    readonly property string family: ZorvaneTheme.text.body.font.family

    Material.theme: ZorvaneTheme.dark ? Material.Dark : Material.Light
    Material.accent: ZorvaneTheme.accent
    Material.primary: ZorvaneTheme.primary
    Material.background: ZorvaneTheme.background
    Material.foreground: ZorvaneTheme.foreground
    color: ZorvaneTheme.palette.appBackground

    Column {
        x: 8
        y: 8
        width: root.width - 16
        spacing: 2

        Row {
            spacing: 8
            ThemeToggleButton { objectName: "toggle" }
            Button { text: "Continuer"; highlighted: true }
            ZorvaneLabel {
                anchors.verticalCenter: parent.verticalCenter
                textStyle: "caption"
                colorRole: "textSecondary"
                text: ZorvaneTheme.dark ? "Thème sombre" : "Thème clair"
            }
        }

        Repeater {
            model: ZorvaneTheme.textStyleNames
            delegate: Rectangle {
                id: sample
                required property string modelData
                width: label.implicitWidth + 8
                height: label.implicitHeight
                color: modelData === "balanceAmount" ? ZorvaneTheme.palette.primary : ZorvaneTheme.palette.appBackground
                ZorvaneLabel {
                    id: label
                    x: 4
                    textStyle: sample.modelData
                    text: sample.modelData + " · Solde 1 234,50 USD"
                }
            }
        }

        Flow {
            width: parent.width
            spacing: 4
            Repeater {
                model: ZorvaneTheme.roleNames
                delegate: Row {
                    id: swatch
                    required property string modelData
                    width: 150
                    spacing: 4
                    Rectangle {
                        width: 16
                        height: 16
                        color: ZorvaneTheme.palette[swatch.modelData]
                        border.color: ZorvaneTheme.palette.borderStrong
                        border.width: 1
                    }
                    ZorvaneLabel {
                        textStyle: "caption"
                        text: swatch.modelData
                    }
                }
            }
        }
    }
}
)";

// Qt 6.4 does not look for modules under qrc:/qt/qml by itself: without
// this path only a module's C++ types are found, not its QML files.
void prepare(QmlHarness &harness, const std::shared_ptr<PreferencesStore> &store)
{
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The provider belongs to an engine: the tests call forEngine again with the same engine to
    // reach the provider prepared here.
    ThemeProvider *provider = ThemeProvider::forEngine(&harness.engine());
    // The lambda holds the shared_ptr by value, so the store lives as long as the opener does. The
    // opener is set before restore() so that it is in place when the saved mode is looked for;
    // with an empty store the tests then expect the dark mode.
    provider->setPreferencesOpener([store] { return store; });
    provider->restore();
}

} // namespace

// Qt Test runs initTestCase once before the tests, and a _data slot before the test it feeds,
// which then runs once per row. Settings that hold for the whole process stay in initTestCase.
// Each test builds its own harness and store, so a mode or a refused write in one does not reach
// the next.
class TestThemeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // QStandardPaths now answers with test locations, which keeps files reached through it
        // apart from the real user's.
        QStandardPaths::setTestModeEnabled(true);
        // The application's controls style: its colours must follow the theme.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        // QStringLiteral accepts nothing but a string literal, so the ZORVANE_SOURCE_ASSETS macro
        // must expand to one, quotes included. The family names compared further down count on the
        // fonts configured here.
        AppFontCatalogue::configureOfflineFonts(QStringLiteral(ZORVANE_SOURCE_ASSETS));
    }

    void loadsComponents_data()
    {
        // Each row holds a file name that loadsComponents appends to the module's resource path:
        // "label" loads qrc:/qt/qml/Zorvane/Theme/ZorvaneLabel.qml.
        QTest::addColumn<QString>("file");
        QTest::newRow("label") << "ZorvaneLabel.qml";
        QTest::newRow("toggle") << "ThemeToggleButton.qml";
    }

    // Loads a component as the root, with no page around it, so one that leans on something its
    // page supplies fails to load or leaves a warning.
    void loadsComponents()
    {
        QFETCH(QString, file);
        QmlHarness harness;
        prepare(harness, std::make_shared<SwitchableStore>());
        QVERIFY2(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Theme/") + file)),
                 qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(200, 60));
        // Checked after the render, so warnings raised while drawing count as well as those from
        // loading.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void rendersEveryStyleAndRoleInBothModes()
    {
        QmlHarness harness;
        auto store = std::make_shared<SwitchableStore>();
        // Prepared before the page is loaded, so the sampler's first bindings already see the
        // restored mode.
        prepare(harness, store);
        ThemeProvider *provider = ThemeProvider::forEngine(&harness.engine());

        QQuickItem *root = harness.loadInline(sampler);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(620, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        // An empty result is taken as a screenshot that was not saved.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("theme-dark")).isEmpty());
        // Nothing was stored and no mode was set, so this is the mode that restore() settles on
        // from an empty store.
        QCOMPARE(root->property("dark").toBool(), true);
        QCOMPARE(root->property("materialTheme").toInt(), 1); // Material.Dark
        // The hexadecimal form reads alpha, red, green, blue: 0xFFC084FC is red 192, green 132,
        // blue 252, opaque.
        QCOMPARE(root->property("materialAccent").value<QColor>(), QColor(0xFFC084FC));
        QCOMPARE(root->property("background").value<QColor>(), QColor(0xFF080612));
        QCOMPARE(root->property("family").toString(), QStringLiteral("ZorvaneInter"));

        // The QML singleton is the provider the entry routine restores.
        QVERIFY(provider->setMode(ThemeProvider::Mode::Light));
        // Read straight after setMode, with no turn of the event loop between, so the change has
        // to reach the QML bindings at once.
        QCOMPARE(root->property("dark").toBool(), false);
        QCOMPARE(root->property("materialTheme").toInt(), 0); // Material.Light
        QCOMPARE(root->property("background").value<QColor>(), QColor(0xFFF6F3FC));
        QVERIFY(harness.render(620, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("theme-light")).isEmpty());
    }

    // Gives ZorvaneTheme its three inputs (font, appearance, audience) and follows them through
    // the bindings of a page already loaded. They must combine with the mode: what is set while
    // dark stays in force once the mode turns light.
    void followsTheRouteInputs()
    {
        QmlHarness harness;
        auto store = std::make_shared<SwitchableStore>();
        prepare(harness, store);
        ThemeProvider *provider = ThemeProvider::forEngine(&harness.engine());
        ZorvaneTheme *theme = ZorvaneTheme::forEngine(&harness.engine());
        QQuickItem *root = harness.loadInline(sampler);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));

        const AppAppearance muse = AppAppearance().copyWith({.themeId = QString("muse")});
        theme->setThemeInputs(QStringLiteral("roboto"), muse, AppAudience::Root);
        QVERIFY(theme->isWorkspace());
        QCOMPARE(root->property("background").value<QColor>(), QColor(0xFF101010));
        QCOMPARE(root->property("family").toString(), QStringLiteral("ZorvaneRoboto"));
        // Compares the whole theme with the one AppConstants::themeFor builds from the same
        // inputs, not just the two values read from the page.
        QCOMPARE(theme->current(), AppConstants::themeFor(ThemeBrightness::Dark, "roboto", muse, AppAudience::Root));
        QVERIFY(harness.render(620, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("theme-muse-dark")).isEmpty());

        // Only the mode changes here. The background goes from 0xFF101010 to 0xFFFFF5EF, so the
        // muse inputs must survive the change.
        provider->setMode(ThemeProvider::Mode::Light);
        QCOMPARE(root->property("background").value<QColor>(), QColor(0xFFFFF5EF));
        QVERIFY(harness.render(620, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("theme-muse-light")).isEmpty());
        // An unknown role gives a transparent colour, so a misspelt name passed to color() shows
        // as something undrawn and not as an error.
        QCOMPARE(theme->color(QStringLiteral("noSuchRole")), QColor(Qt::transparent));
    }

    void toggleButton()
    {
        QmlHarness harness;
        auto store = std::make_shared<SwitchableStore>();
        prepare(harness, store);
        ThemeProvider *provider = ThemeProvider::forEngine(&harness.engine());
        QQuickItem *root = harness.loadInline(sampler);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(620, 1100));
        // findChild goes by objectName, so the name in the sampler and the one here must change
        // together.
        auto *toggle = root->findChild<QQuickItem *>(QStringLiteral("toggle"));
        QVERIFY(toggle);
        // The hint names the mode a press leads to, so it offers the light theme while the dark
        // one is on.
        QCOMPARE(toggle->property("hint").toString(), QStringLiteral("Activer le thème clair"));
        // Taken in scene coordinates once render() has laid the page out, and used again for the
        // second click.
        const QPoint centre = toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint();

        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(!provider->isDark());
        // Read from the store itself and not through the provider, which shows that the mode was
        // written. The expected value is an optional, so a key that was never stored fails here
        // instead of passing for an empty string.
        QCOMPARE(store->stringValue(ThemeProvider::preferenceKey()), std::optional<QString>("light"));
        QCOMPARE(toggle->property("hint").toString(), QStringLiteral("Activer le thème sombre"));

        // A store that refuses the write: the theme changes and the user is told.
        store->refuseWrites = true;
        // Must come before the click. ignoreMessage also expects the message: the test fails if it
        // never arrives, so this line checks that the refusal is logged.
        QTest::ignoreMessage(QtDebugMsg, "[Zorvane] Theme applied but preference could not be saved.");
        QTest::mouseClick(&harness.window(), Qt::LeftButton, Qt::NoModifier, centre);
        QTRY_VERIFY(provider->isDark());
        auto *notice = toggle->findChild<QObject *>(QStringLiteral("theme-toggle-failure"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->property("visible").toBool());
        QCOMPARE(notice->property("text").toString(),
                 QStringLiteral("Le thème est appliqué, mais n’a pas pu être mémorisé."));
        QCOMPARE(notice->property("timeout").toInt(), 4000);
        // Waiting for full opacity puts the screenshot after any fade.
        QTRY_COMPARE(notice->property("opacity").toReal(), 1.0);
        QVERIFY(harness.render(620, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("theme-toggle-not-saved")).isEmpty());
    }
};

// QTEST_MAIN supplies main() for this class. The .moc include after it is needed because a class
// with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TestThemeQml)
#include "tst_theme_qml.moc"
