// The appearance backdrop and the root workspace chrome: their geometry and
// rules in C++, and both drawn offscreen in the light and the dark theme
// with screenshots, failing on any QML warning.

#include "foundation/appearance/root_chrome.h"
#include "platform/preferences_store.h"
#include "support/qml_harness.h"
#include "theme/app_font_catalogue.h"
#include "theme/appearance_backdrop.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_palette.h"
#include "theme/zorvane_theme.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

namespace {

using Kind = BackdropFigure::Kind;

// Call this before loadInline(): the import path has to be in place before the page's Zorvane
// imports are resolved, and the page then builds with the wanted theme. Provider and theme are
// both looked up by engine, so the settings belong to this harness alone. Audience defaults to the
// public space; the root chrome tests pass AppAudience::Root.
void prepare(QmlHarness &harness, ThemeProvider::Mode mode, AppearanceGraphic graphic, bool glass,
             AppAudience audience = AppAudience::PublicSpace)
{
    harness.engine().addImportPath(QStringLiteral("qrc:/qt/qml"));
    ThemeProvider *provider = ThemeProvider::forEngine(&harness.engine());
    // Set before setMode(), so the provider already has the in-memory store as its preferences
    // source when the mode changes. The opener makes a new store at each call, which keeps one
    // test row from seeing what another one stored.
    provider->setPreferencesOpener([] { return std::make_shared<MemoryPreferencesStore>(); });
    provider->setMode(mode);
    // The change names just the background and the glass flag; the rest of the appearance comes
    // from defaultAppearance().
    AppAppearance::Change change;
    change.background = graphic;
    change.glass = glass;
    ZorvaneTheme::forEngine(&harness.engine())
        ->setThemeInputs(QStringLiteral("inter"), AppAppearance::defaultAppearance().copyWith(change), audience);
}

// Any mode other than Dark reads as "light". The word ends up in row names and screenshot names,
// so changing it renames the saved images.
QString modeName(ThemeProvider::Mode mode)
{
    return mode == ThemeProvider::Mode::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// AppearanceBackdrop is the root of this page, so the painter and the glow are found among its
// descendants. The label puts themed text over the drawing for the screenshot.
const QByteArray backdropPage = R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme

AppearanceBackdrop {
    ambient: true
    Label {
        anchors.centerIn: parent
        text: "Solde disponible"
        color: ZorvaneTheme.palette.textPrimary
        font.pixelSize: 22
    }
}
)";

// The title carries the "Root " prefix on purpose: rootChromeDrawn() expects the header to show
// "Tontines" alone, and the eyebrow "ROOT" to come out as "ZORVANE / ROOT". The chip named
// chip-cyan is the one whose accent colour is compared in each theme.
const QByteArray rootPage = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Appearance

RootScaffold {
    title: "Root Tontines"
    eyebrow: "ROOT"
    rootRole: true
    ColumnLayout {
        width: parent.width
        spacing: 12
        RowLayout {
            spacing: 12
            Layout.fillWidth: true
            RootStatCard { objectName: "card-users"; label: "Utilisateurs actifs"; value: "12 480"; icon: "people_alt"; color: "#1FD18A"; Layout.fillWidth: true }
            RootStatCard { label: "Tontines ouvertes"; value: "318"; icon: "account_balance"; color: "#22D3EE"; Layout.fillWidth: true }
            RootStatCard { label: "Litiges en attente"; value: "7"; icon: "warning"; color: "#FFC24D"; Layout.fillWidth: true }
        }
        RootPanel {
            Layout.fillWidth: true
            implicitHeight: 120
            Column {
                spacing: 8
                Label { text: "Supervision des tontines"; color: ZorvaneTheme.palette.textPrimary; font.pixelSize: 16; font.bold: true }
                Flow {
                    spacing: 6
                    width: 400
                    RootChip { objectName: "chip-cyan"; label: "Actives"; color: "#22D3EE" }
                    RootChip { label: "En retard"; color: "#FF5B7A" }
                    RootChip { objectName: "chip-yellow"; label: "Surveillance"; color: "#FFF176" }
                }
            }
        }
    }
}
)";

// Searches the QObject tree below root at any depth, not root itself, and gives null when nothing
// matches. It follows object ownership rather than the visual parent, so an item moved with
// setParentItem() is still found under its old owner.
QQuickItem *child(QQuickItem *root, const char *name)
{
    return root->findChild<QQuickItem *>(QLatin1String(name));
}

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH;
// column names and types must agree in both.
class TestAppearanceQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all other slots, so both settings hold before the first engine exists.
    void initTestCase()
    {
        // Sends QStandardPaths to test locations, so nothing here touches the real settings of the
        // person running the tests.
        QStandardPaths::setTestModeEnabled(true);
        // The Controls style has to be chosen before any QML that imports QtQuick.Controls is
        // loaded; a later call has no effect on it.
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }

    // --- backdrop geometry ------------------------------------------------

    void gridLines()
    {
        // Lines sit 34 apart, starting at 0. On 100 by 50 that gives verticals at 0, 34 and 68
        // (102 would be outside) and horizontals at 0 and 34 (68 would be outside).
        const QList<BackdropFigure> figures = AppearanceBackdropGeometry::figures(AppearanceGraphic::Grid, 100, 50);
        QList<QPointF> starts;
        for (const BackdropFigure &f : figures)
            starts << f.from;
        // Order matters: verticals come first, then horizontals. The point (0, 0) appears twice
        // because the first line of each direction starts in the same corner.
        QCOMPARE(starts, QList<QPointF>({QPointF(0, 0), QPointF(34, 0), QPointF(68, 0), QPointF(0, 0), QPointF(0, 34)}));
        // Index 2 is the last vertical and must reach the full height; index 4 is the last
        // horizontal and must reach the full width.
        QCOMPARE(figures.at(2).to, QPointF(68, 50));
        QCOMPARE(figures.at(4).to, QPointF(100, 34));
    }

    // The graphic travels as an int column and is cast back to the enum in the test. Sizes are
    // doubles, so the literals need their decimal point to match the column type.
    void figuresPerGraphic_data()
    {
        QTest::addColumn<int>("graphic");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("count");
        // One dot fits a 27 by 27 area, and doubling the width to 54 adds a second one.
        QTest::newRow("dots on 27 by 27") << int(AppearanceGraphic::Dots) << 27.0 << 27.0 << 1;
        QTest::newRow("dots on 54 by 27") << int(AppearanceGraphic::Dots) << 54.0 << 27.0 << 2;
        QTest::newRow("arcs") << int(AppearanceGraphic::Arcs) << 400.0 << 300.0 << 5;
        QTest::newRow("waves") << int(AppearanceGraphic::Waves) << 400.0 << 300.0 << 6;
        QTest::newRow("rays") << int(AppearanceGraphic::Rays) << 400.0 << 300.0 << 24;
        QTest::newRow("orbits") << int(AppearanceGraphic::Orbits) << 400.0 << 300.0 << 4;
        QTest::newRow("none") << int(AppearanceGraphic::None) << 400.0 << 300.0 << 0;
        // Theme has no figures of its own, just like None, which is why backdropDrawn_data()
        // leaves it out of the drawn rows.
        QTest::newRow("theme") << int(AppearanceGraphic::Theme) << 400.0 << 300.0 << 0;
        // An empty area must yield no figures. Grid is a telling case, since its first lines start
        // at 0 and would otherwise still be produced.
        QTest::newRow("zero width") << int(AppearanceGraphic::Grid) << 0.0 << 300.0 << 0;
        QTest::newRow("zero height") << int(AppearanceGraphic::Dots) << 300.0 << 0.0 << 0;
    }

    void figuresPerGraphic()
    {
        QFETCH(int, graphic);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, count);
        const QList<BackdropFigure> figures =
            AppearanceBackdropGeometry::figures(AppearanceGraphic(graphic), width, height);
        QCOMPARE(figures.size(), count);
        // Checks both directions: no figures must give an empty path, and any figure at all must
        // give a non-empty one.
        QCOMPARE(AppearanceBackdropGeometry::svgPath(figures).isEmpty(), count == 0);
    }

    // Pins exact coordinates on a 400 by 300 area, where width and height differ, so a formula
    // that swaps the two sides shows up. A change to the drawing constants has to be matched here.
    void figureShapes()
    {
        const QList<BackdropFigure> dot = AppearanceBackdropGeometry::figures(AppearanceGraphic::Dots, 27, 27);
        QCOMPARE(dot.first().kind, Kind::Dot);
        // The dot sits in the middle of its 27 unit cell: 27 / 2 = 13.5 on both axes.
        QCOMPARE(dot.first().from, QPointF(13.5, 13.5));
        QCOMPARE(dot.first().radiusX, 1.35);
        const QList<BackdropFigure> arcs = AppearanceBackdropGeometry::figures(AppearanceGraphic::Arcs, 400, 300);
        // Arcs are centred on the top right corner. Their radii grow from first to last, from 0.33
        // * 300 = 99 to 0.93 * 300 = 279.
        QCOMPARE(arcs.first().from, QPointF(400, 0));
        QVERIFY(qFuzzyCompare(arcs.first().radiusX, 0.33 * 300));
        QVERIFY(qFuzzyCompare(arcs.last().radiusX, 0.93 * 300));
        const QList<BackdropFigure> waves = AppearanceBackdropGeometry::figures(AppearanceGraphic::Waves, 400, 300);
        // The first wave starts on the left edge at half height, 300 / 2 = 150. Since y grows
        // downwards, the subtracted 12 and 51 mean that its end and its first control point lie
        // above the start.
        QCOMPARE(waves.first().from, QPointF(0, 150));
        QCOMPARE(waves.first().to, QPointF(400, 150 - 12));
        QCOMPARE(waves.first().control1, QPointF(144, 150 - 51));
        const QList<BackdropFigure> rays = AppearanceBackdropGeometry::figures(AppearanceGraphic::Rays, 400, 300);
        QCOMPARE(rays.first().from, QPointF(332, 36));
        // The first ray is horizontal and 600 long, so it ends at x = 932, well past the right
        // edge of a 400 wide area. Figures may therefore leave the area they are computed for.
        QCOMPARE(rays.first().to, QPointF(332 + 600, 36));
        const QList<BackdropFigure> orbits = AppearanceBackdropGeometry::figures(AppearanceGraphic::Orbits, 400, 300);
        QCOMPARE(orbits.first().from, QPointF(288, 84));
        // The product before the halving is a full width, 1.61 * 300 * 0.71 = 342.93, and the
        // radius is half of it, about 171.5.
        QVERIFY(qFuzzyCompare(orbits.first().radiusX, 1.61 * 300 * 0.71 / 2));
        QCOMPARE(orbits.first().rotation, -0.41);

        // Glass alone is enough to make the backdrop paint: without a graphic it still has its
        // glow to show.
        QVERIFY(!AppearanceBackdropGeometry::paints(AppearanceGraphic::None, false));
        QVERIFY(AppearanceBackdropGeometry::paints(AppearanceGraphic::None, true));
        QCOMPARE(AppearanceBackdropGeometry::glowCentre(400, 200), QPointF(350, 15));
        QVERIFY(qFuzzyCompare(AppearanceBackdropGeometry::glowRadius(400, 200), 164.0));
        // The second argument means dark. The opaque alpha of the input is replaced: 0.15 * 255 =
        // 38.25 gives 38 in dark, and 0.12 * 255 = 30.6 gives 31 in light.
        QCOMPARE(qAlpha(AppearanceBackdropGeometry::lineColor(0xFF112233, true)), qRound(0.15 * 255));
        QCOMPARE(qAlpha(AppearanceBackdropGeometry::lineColor(0xFF112233, false)), qRound(0.12 * 255));
    }

    // --- root chrome rules -------------------------------------------------

    void pageMargins_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("margin");
        // The rows sit on both sides of the limits at 1200 and 600. The step from 24 to 32 lies
        // above 760, which rootChromeDrawn() expects to have a margin of 24, and no higher than
        // 800.
        QTest::newRow("1200") << 1200.0 << 48.0;
        QTest::newRow("1199") << 1199.0 << 32.0;
        QTest::newRow("800") << 800.0 << 32.0;
        QTest::newRow("600") << 600.0 << 24.0;
        QTest::newRow("599") << 599.0 << 18.0;
    }

    void pageMargins()
    {
        QFETCH(double, width);
        QFETCH(double, margin);
        QCOMPARE(RootChromeRules::pageMargin(width), margin);
    }

    void headerAndTitle()
    {
        // Two separate reasons stack the header: a width under 720, or a large enough second
        // argument even when there is room. At 1000 wide, 1.25 still keeps one row and 1.3 does
        // not.
        QVERIFY(RootChromeRules::headerStacked(719, 1.0));
        QVERIFY(!RootChromeRules::headerStacked(720, 1.0));
        QVERIFY(!RootChromeRules::headerStacked(1000, 1.25));
        QVERIFY(RootChromeRules::headerStacked(1000, 1.3));
        // A leading "Root" is dropped in any of the tested cases together with all the spaces
        // after it. "Rootage" stays whole because no space follows the word.
        QCOMPARE(RootChromeRules::pageTitle(QStringLiteral("Root Recherche")), QStringLiteral("Recherche"));
        QCOMPARE(RootChromeRules::pageTitle(QStringLiteral("ROOT   Tontines")), QStringLiteral("Tontines"));
        QCOMPARE(RootChromeRules::pageTitle(QStringLiteral("Rootage")), QStringLiteral("Rootage"));
        QCOMPARE(RootChromeRules::pageTitle(QStringLiteral("Utilisateurs")), QStringLiteral("Utilisateurs"));
        // 48 is a floor: no value, a smaller one and an infinite one all fall back to it, and a
        // larger finite one such as 52 is kept.
        QCOMPARE(RootChromeRules::compactButtonHeight(std::nullopt), 48.0);
        QCOMPARE(RootChromeRules::compactButtonHeight(40.0), 48.0);
        QCOMPARE(RootChromeRules::compactButtonHeight(std::numeric_limits<double>::infinity()), 48.0);
        QCOMPARE(RootChromeRules::compactButtonHeight(52.0), 52.0);
        QCOMPARE(RootChromeRules::statCardSpeech(QStringLiteral("Tontines"), QStringLiteral("318")),
                 QStringLiteral("Tontines : 318"));
    }

    // Covers the ways an accent is resolved: some given colours are swapped for the palette's own,
    // too pale ones are darkened on a light theme, and the others pass through unchanged.
    void readableAccents_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("given");
        QTest::addColumn<uint>("shown");
        const ZorvanePalette &light = ZorvanePalette::builtInLight();
        // Expected values for these two rows are read from the palette instead of written out, so
        // the rows stay valid when the palette's success or primary colour changes.
        QTest::newRow("success follows the palette") << false << 0xFF1FD18Au << uint(light.success());
        QTest::newRow("violet follows the palette") << false << 0xFF7C3AEDu << uint(light.primary());
        QTest::newRow("cyan in light") << false << 0xFF22D3EEu << 0xFF086B7Au;
        QTest::newRow("cyan in dark") << true << 0xFF22D3EEu << 0xFF22D3EEu;
        QTest::newRow("yellow in dark") << true << 0xFFFFF176u << 0xFFFFF176u;
        // Already dark enough for a light background, so it must come back untouched; darkening
        // applies to pale colours, not to every colour in light mode.
        QTest::newRow("dark blue in light") << false << 0xFF102040u << 0xFF102040u;
    }

    void readableAccents()
    {
        QFETCH(bool, dark);
        QFETCH(uint, given);
        QFETCH(uint, shown);
        const ZorvanePalette &p = dark ? ZorvanePalette::builtInDark() : ZorvanePalette::builtInLight();
        // The palette colours are passed in as arguments, so the rule depends on no engine or
        // theme object and can be checked without loading QML.
        QCOMPARE(RootChromeRules::readableAccent(given, dark, p.success(), p.warning(), p.danger(), p.primary()),
                 QRgb(shown));
    }

    // The four palette colours are zero because this yellow should match none of the accents that
    // follow the palette. If it did, the result would be 0 and the lightness check would fail.
    void lightYellowDarkened()
    {
        const QRgb shown = RootChromeRules::readableAccent(0xFFFFF176, false, 0, 0, 0, 0);
        const QColor given = QColor::fromRgba(0xFFFFF176);
        const QColor c = QColor::fromRgba(shown);
        // The given yellow has a lightness of about 0.73, (255 + 118) / 2 / 255, and must drop to
        // 0.4 with its hue kept. The tolerance absorbs rounding to 8-bit channels.
        QVERIFY(qAbs(c.lightnessF() - 0.4) < 0.01);
        QCOMPARE(c.hslHue(), given.hslHue());
    }

    // --- drawn offscreen ---------------------------------------------------

    void backdropDrawn_data()
    {
        QTest::addColumn<ThemeProvider::Mode>("mode");
        QTest::addColumn<int>("graphic");
        QTest::addColumn<bool>("glass");
        for (ThemeProvider::Mode mode : {ThemeProvider::Mode::Dark, ThemeProvider::Mode::Light}) {
            // The list comes from AppearanceWords, so a graphic added there gets its rows and
            // screenshots without a change here.
            for (AppearanceGraphic graphic : AppearanceWords::graphics()) {
                // Theme produces no figures, yet backdropDrawn() expects every graphic except None
                // to be active, so a row for it would fail.
                if (graphic == AppearanceGraphic::Theme)
                    continue;
                const QString name = AppearanceWords::wireWord(graphic) + QLatin1Char('-') + modeName(mode);
                // Glass is on for Orbits alone, which covers a graphic together with the glow; the
                // other graphics run without it, and the glass-only row below covers the glow by
                // itself.
                QTest::newRow(qPrintable(name)) << mode << int(graphic) << (graphic == AppearanceGraphic::Orbits);
            }
            QTest::newRow(qPrintable(QStringLiteral("glass-only-") + modeName(mode)))
                << mode << int(AppearanceGraphic::None) << true;
        }
    }

    void backdropDrawn()
    {
        QFETCH(ThemeProvider::Mode, mode);
        QFETCH(int, graphic);
        QFETCH(bool, glass);
        QmlHarness harness;
        prepare(harness, mode, AppearanceGraphic(graphic), glass);
        QQuickItem *page = harness.loadInline(backdropPage);
        // A null page means the QML did not load; the collected warnings become the failure
        // message, since they hold the reason.
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(480, 360));
        auto *painter = child(page, "appearance-backdrop-painter");
        QVERIFY(painter);
        // Same rule as AppearanceBackdropGeometry::paints(): a glow or a graphic is enough.
        const bool painted = glass || AppearanceGraphic(graphic) != AppearanceGraphic::None;
        QCOMPARE(painter->property("active").toBool(), painted);
        // With a graphic but no glass the glow item still has to exist and merely be hidden. For a
        // plain backdrop nothing is asked about it.
        if (painted) {
            QQuickItem *glow = child(page, "appearance-backdrop-glow");
            QVERIFY(glow);
            QCOMPARE(glow->isVisible(), glass);
        }
        // The glass part keeps the glass-only image apart from one of the None graphic without
        // glass in the same mode.
        const QString name = QStringLiteral("appearance-backdrop-%1%2-%3")
                                 .arg(AppearanceWords::wireWord(AppearanceGraphic(graphic)),
                                      glass ? QStringLiteral("-glass") : QString(), modeName(mode));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        // Stays last, so that warnings raised while rendering and taking the screenshot count as
        // well as those from loading.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Every page frame paints the appearance behind its page: the
    // graphic and the glass glow of the appearance in force, nothing at all
    // for a plain one.
    void framesDrawTheBackdrop_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<ThemeProvider::Mode>("mode");
        QTest::addColumn<bool>("decorated");
        // Each entry is one complete QML object with its own closing braces, ready to be placed
        // inside the Item that framesDrawTheBackdrop() wraps around it. The first string goes into
        // the row name.
        const QList<std::pair<const char *, QByteArray>> frames = {
            {"focused-flow", "FocusedFlowScaffold { anchors.fill: parent; title: \"Envoyer de l’argent\"\n"
                             "  Label { text: \"Montant\"; color: ZorvaneTheme.palette.textPrimary } }"},
            {"sliver", "ZorvaneSliverScaffold { anchors.fill: parent; title: \"Historique\"; location: \"/transactions/t-1\"\n"
                       "  Label { text: \"Aucune opération\"; color: ZorvaneTheme.palette.textPrimary } }"},
            {"feedback", "FeedbackScaffold { anchors.fill: parent\n"
                         "  Label { anchors.centerIn: parent; text: \"Session verrouillée\"; color: ZorvaneTheme.palette.textPrimary } }"},
            {"sign-in", "AuthPageShell { anchors.fill: parent\n"
                        "  Label { text: \"Connexion\"; color: ZorvaneTheme.palette.textPrimary } }"},
        };
        for (const auto &[name, frame] : frames) {
            for (ThemeProvider::Mode mode : {ThemeProvider::Mode::Dark, ThemeProvider::Mode::Light}) {
                // Four frames in two modes, decorated and plain, make 16 rows. The row name also
                // names the screenshot, so it must stay unique and usable as a file name.
                QTest::newRow(qPrintable(QStringLiteral("%1-waves-glass-%2").arg(QLatin1String(name), modeName(mode))))
                    << frame << mode << true;
                QTest::newRow(qPrintable(QStringLiteral("%1-plain-%2").arg(QLatin1String(name), modeName(mode))))
                    << frame << mode << false;
            }
        }
    }
    void framesDrawTheBackdrop()
    {
        QFETCH(QByteArray, frame);
        QFETCH(ThemeProvider::Mode, mode);
        QFETCH(bool, decorated);
        QmlHarness harness;
        prepare(harness, mode, decorated ? AppearanceGraphic::Waves : AppearanceGraphic::None, decorated);
        // The outer Item makes the frame a descendant of the root, so child() can reach everything
        // in it. The imports are the union of what the four frames need.
        const QByteArray page = "import QtQuick\nimport QtQuick.Controls\nimport Zorvane.Theme\nimport Zorvane.Widgets\n"
                                "import Zorvane.Signin\nItem {\n" + frame + "\n}\n";
        QQuickItem *root = harness.loadInline(page);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(480, 420));
        QQuickItem *backdrop = child(root, "page-backdrop");
        QVERIFY(backdrop);
        // The backdrop item stays visible even for a plain appearance; what changes is its
        // decorated property and whether its painter is active.
        QVERIFY(backdrop->isVisible());
        QCOMPARE(backdrop->property("decorated").toBool(), decorated);
        // Searched from the backdrop instead of the page root, which proves that the painter
        // belongs to this frame's backdrop.
        auto *painter = child(backdrop, "appearance-backdrop-painter");
        QVERIFY(painter);
        QCOMPARE(painter->property("active").toBool(), decorated);
        if (decorated)
            QVERIFY(child(backdrop, "appearance-backdrop-glow")->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("frame-backdrop-") + QString::fromLatin1(QTest::currentDataTag()))
                     .isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Buttons of a root page are at least the frame's minimum height for a
    // root user, and keep their own height for any other role; a button
    // moved out of the frame loses it.
    void rootPagesCompactButtons_data()
    {
        QTest::addColumn<bool>("rootRole");
        QTest::addColumn<double>("height");
        QTest::newRow("root") << true << 48.0;
        QTest::newRow("admin") << false << 44.0; // the shared button's own height
    }
    void rootPagesCompactButtons()
    {
        QFETCH(bool, rootRole);
        QFETCH(double, height);
        QmlHarness harness;
        // The audience is Root in both rows, so the rootRole property of the scaffold is the one
        // thing that differs between them.
        prepare(harness, ThemeProvider::Mode::Dark, AppearanceGraphic::None, false, AppAudience::Root);
        // The page text is split around rootRole so that the row's value can be inserted as a QML
        // literal.
        const QByteArray page = QByteArray(R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zorvane.Appearance
import Zorvane.Widgets

Item {
    RootScaffold {
        id: frame
        anchors.fill: parent
        title: "Polices"
        rootRole: )") + (rootRole ? "true" : "false") + R"(
        ColumnLayout {
            ZorvaneButton { objectName: "filled"; text: "Enregistrer" }
            ZorvaneButton { objectName: "outlined"; variant: ZorvaneButton.Outlined; text: "Annuler" }
        }
    }
    Item { objectName: "outside" }
}
)";
        QQuickItem *root = harness.loadInline(page);
        QVERIFY2(root, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(800, 500));
        auto *filled = child(root, "filled");
        QCOMPARE(filled->height(), height);
        QCOMPARE(child(root, "outlined")->height(), height);
        // The frame raises the height alone: on an 800 wide page the button must not be stretched
        // across it.
        QVERIFY(filled->width() < 400);
        // "outside" is a sibling of the scaffold, so the button leaves the frame visually while
        // its QObject owner stays the same. In the root row its implicit height must fall from 48
        // back to 44; in the admin row it was 44 all along.
        filled->setParentItem(child(root, "outside"));
        QCOMPARE(filled->implicitHeight(), 44.0);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void backdropRepaintsOnModeChange()
    {
        QmlHarness harness;
        prepare(harness, ThemeProvider::Mode::Dark, AppearanceGraphic::Grid, false);
        QQuickItem *page = harness.loadInline(backdropPage);
        QVERIFY(harness.render(300, 200));
        // The canvas has no name to search for, so it is taken as the painter's first visual
        // child. value(0) gives null on an empty list, which the next check reports, where at(0)
        // would assert.
        QQuickItem *canvas = child(page, "appearance-backdrop-painter")->childItems().value(0);
        QVERIFY(canvas);
        const QColor darkLine = canvas->property("lineColor").value<QColor>();
        // The provider is the one prepare() configured for this engine. The page is neither
        // reloaded nor rendered again, so the new colour has to arrive through the live binding as
        // soon as the mode changes.
        ThemeProvider::forEngine(&harness.engine())->setMode(ThemeProvider::Mode::Light);
        const QColor lightLine = canvas->property("lineColor").value<QColor>();
        // Compared in whole percent because the alpha was rounded to 8 bits: 38 / 255 is about
        // 0.149 and gives 15, 31 / 255 is about 0.122 and gives 12.
        QCOMPARE(qRound(darkLine.alphaF() * 100), 15);
        QCOMPARE(qRound(lightLine.alphaF() * 100), 12);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void rootChromeDrawn_data()
    {
        QTest::addColumn<ThemeProvider::Mode>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("stacked");
        QTest::addColumn<double>("margin");
        QTest::newRow("dark wide") << ThemeProvider::Mode::Dark << 1280 << false << 48.0;
        QTest::newRow("light wide") << ThemeProvider::Mode::Light << 1280 << false << 48.0;
        // The header is stacked here although 760 is above the 720 limit of headerStacked(): two
        // margins of 24 leave 712 for the content.
        QTest::newRow("dark 760") << ThemeProvider::Mode::Dark << 760 << true << 24.0;
        QTest::newRow("light narrow") << ThemeProvider::Mode::Light << 420 << true << 18.0;
    }

    void rootChromeDrawn()
    {
        QFETCH(ThemeProvider::Mode, mode);
        QFETCH(int, width);
        QFETCH(bool, stacked);
        QFETCH(double, margin);
        QmlHarness harness;
        prepare(harness, mode, AppearanceGraphic::None, false, AppAudience::Root);
        QQuickItem *page = harness.loadInline(rootPage);
        QVERIFY2(page, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(width, 640));
        // The margin and stacking rules are tested as plain C++ above; these two checks show that
        // the scaffold applies them to its real width.
        QCOMPARE(page->property("pageMargin").toDouble(), margin);
        QCOMPARE(page->property("headerStacked").toBool(), stacked);
        QQuickItem *title = child(page, "root-page-title");
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Tontines"));
        QCOMPARE(child(page, "root-page-eyebrow")->property("text").toString(), QStringLiteral("ZORVANE / ROOT"));
        // Signed out: the header holds only the theme toggle.
        QVERIFY(child(page, "theme-toggle"));
        const bool dark = mode == ThemeProvider::Mode::Dark;
        const QColor cyan = child(page, "chip-cyan")->property("foreground").value<QColor>();
        // The same pair of values as the cyan rows of readableAccents_data(): the chip keeps its
        // colour on dark and takes the darker one on light, so both places change together.
        QCOMPARE(cyan.rgba(), dark ? 0xFF22D3EEu : 0xFF086B7Au);
        // The width is part of the name because dark is drawn at both 1280 and 760.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-scaffold-%1-%2").arg(modeName(mode)).arg(width)).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() with the application object that Qt Quick needs. The .moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestAppearanceQml)
#include "tst_appearance_qml.moc"
