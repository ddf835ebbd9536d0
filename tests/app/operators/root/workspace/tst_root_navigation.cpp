// How root moves between his workspace and his wallet: the header menu's
// destinations (the current one by the path alone), the switch between the
// public and the root homes, the service grid's columns and tiles under
// the text scaling, the tiles' accents; the shortcut strip, the menu and
// "Services Zorvane" offscreen in light and dark, wide and narrow.

#include "root_app_fixture.h"

#include "operators/root/workspace/root_navigation.h"
#include "foundation/shell/route_table.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Gathers the labels of the destinations flagged as current, in list order. Comparing the whole
// list means a second, unwanted mark fails a row just as a missing one does.
QStringList currentOf(const QString &location)
{
    QStringList marked;
    for (const QVariant &d : RootNavigation::destinations(location))
        if (d.toMap().value("current").toBool())
            marked << d.toMap().value("label").toString();
    return marked;
}

} // namespace

// The data-driven slots call RootNavigation directly on plain values. drawn() is the one that
// loads QML, and it relies on the signed-in root kept in fixture_.
class TestRootNavigation : public QObject
{
    Q_OBJECT

    // One signed-in root for every drawing.
    std::unique_ptr<RootAppFixture> fixture_;

private Q_SLOTS:
    // Runs once before the other slots. When its QVERIFY fails, Qt Test runs none of them, so no
    // slot has to check the fixture again.
    void initTestCase()
    {
        // Comes before the fixture, so that standard paths looked up during its start already
        // point at the test locations and not at the user's own folders.
        QStandardPaths::setTestModeEnabled(true);
        fixture_ = std::make_unique<RootAppFixture>();
        QVERIFY(fixture_->started);
    }
    void cleanupTestCase() { fixture_.reset(); }

    // Rows pin exact path matching: "/root/modules?tab=x" loses its query and matches, while
    // "/root/guide/x" marks nothing although it lies below a listed destination. Prefix matching
    // would also mark the root home on "/root/users".
    void destinations_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("current");
        QTest::newRow("catalog with a query") << "/root/modules?tab=x" << QStringList{"Tous les outils"};
        QTest::newRow("root home") << "/root" << QStringList{"Accueil root"};
        QTest::newRow("public home") << "/dashboard" << QStringList{"Accueil public"};
        QTest::newRow("a tool not listed") << "/root/users" << QStringList{};
        QTest::newRow("below a destination") << "/root/guide/x" << QStringList{};
        QTest::newRow("no location") << "" << QStringList{};
    }
    void destinations()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, current);
        const QVariantList all = RootNavigation::destinations(location);
        // The list keeps the same length whatever the location, even an empty one. The drawn menu
        // further down expects the same eight entries.
        QCOMPARE(all.size(), 8);
        QCOMPARE(currentOf(location), current);
        // A destination without its screen opens nothing.
        for (const QVariant &d : all)
            QCOMPARE(d.toMap().value("available").toBool(), ScreenCatalogue::opens(d.toMap().value("route").toString()));
    }

    // The side is not read from the "/root" prefix alone: "/company-treasury" counts as a root
    // page and leads to the public home. An empty location counts as public and leads to root.
    void switchTarget_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("label");
        QTest::newRow("root home") << "/root" << "/dashboard" << "Accueil public";
        QTest::newRow("treasury belongs to root") << "/company-treasury" << "/dashboard" << "Accueil public";
        QTest::newRow("a transfer") << "/transfer" << "/root" << "Accueil root";
        QTest::newRow("no location") << "" << "/root" << "Accueil root";
    }
    void switchTarget()
    {
        QFETCH(QString, location);
        QFETCH(QString, route);
        QFETCH(QString, label);
        const QVariantMap target = RootNavigation::switchTarget(location);
        QCOMPARE(target.value("route").toString(), route);
        QCOMPARE(target.value("label").toString(), label);
    }

    // Tile widths follow from 10 px gaps: four columns in 430 give (430 - 30) / 4 = 100, two
    // columns in 330 give (330 - 10) / 2 = 160.
    void grid_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("columns");
        QTest::addColumn<qreal>("tileWidth");
        QTest::addColumn<qreal>("tileHeight");
        // At scale 1 the sum used in the scaled rows would give 12 * 1.2 * 3 + 66 + 10 * 1.2 =
        // 121.2, so the expected 126 is a minimum height.
        QTest::newRow("wide") << 430.0 << 1.0 << 4 << 100.0 << 126.0;
        QTest::newRow("narrow") << 330.0 << 1.0 << 2 << 160.0 << 126.0;
        // The boundary itself still takes four columns: (340 - 30) / 4 = 77.5.
        QTest::newRow("just wide enough") << 340.0 << 1.0 << 4 << 77.5 << 126.0;
        // 12 px at 1.5 is 18 px: not above, still four columns.
        QTest::newRow("scale 1.5") << 430.0 << 1.5 << 4 << 100.0 << 18 * 1.2 * 3 + 66 + 15 * 1.2;
        // 12 px at 2.0 is 24 px, above 18: the grid drops to two columns and the height counts
        // four lines of text where it counted three, 115.2 + 66 + 24 = 205.2.
        QTest::newRow("large text") << 430.0 << 2.0 << 2 << 210.0 << 24 * 1.2 * 4 + 66 + 20 * 1.2;
    }
    // The height takes no width, so a tile is equally tall in the wide and the narrow row at the
    // same scale.
    void grid()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, scale);
        QFETCH(int, columns);
        QFETCH(qreal, tileWidth);
        QFETCH(qreal, tileHeight);
        QCOMPARE(RootNavigation::gridColumns(width, scale), columns);
        QCOMPARE(RootNavigation::tileWidth(width, scale), tileWidth);
        QVERIFY(qFuzzyCompare(RootNavigation::tileHeight(scale), tileHeight));
    }

    // Joining id and route into one string checks the set, the order and the pairing in a single
    // comparison. Note that "qr" leads to "/root/receive".
    void services()
    {
        QStringList ids;
        for (const QVariant &entry : RootNavigation::primaryServices())
            ids << entry.toMap().value("id").toString() + u'>' + entry.toMap().value("route").toString();
        QCOMPARE(ids, (QStringList{"transfer>/root/transfer", "deposit>/root/deposit", "withdraw>/root/withdraw", "qr>/root/receive"}));
        QVERIFY(!RootNavigation::catalogServices(QColor(Qt::blue)).isEmpty());
        // Light themes darken a light accent to a lightness of 0.32; dark
        // themes and already dark accents keep it.
        const QColor cyan = QColor::fromRgba(0xFF22D3EE);
        // The cyan starts at a lightness of about 0.53, (238 + 34) / 2 / 255, so the light theme
        // has to lower it. Rounding to whole percents absorbs the loss of the colour conversion.
        QCOMPARE(qRound(RootNavigation::accent(cyan, false).toHsl().lightnessF() * 100), 32);
        QCOMPARE(RootNavigation::accent(cyan, true), cyan);
        // A lightness of 0.2 is already under 0.32, so the colour must come back equal, not raised
        // to the limit.
        const QColor dark = QColor::fromHslF(0.5, 0.5, 0.2);
        QCOMPARE(RootNavigation::accent(dark, false), dark);
    }

    void drawn_data() { addThemeAndWidthRows(); }
    // Draws three kinds of scene for each theme and width: the services page, the strip in both
    // forms, and the header with its open menu. Each scene has its own engine, so each sets its
    // theme again before loading.
    void drawn()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        // The row's name becomes part of the screenshot names, with hyphens for its spaces, so
        // rows do not overwrite each other's pictures.
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);

        QQuickItem *services = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootZorvaneServicesScreen.qml")));
        QVERIFY2(services, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(width, 1100));
        // Checked after rendering, because bindings and layouts may first warn when the scene gets
        // its size.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(services, QStringLiteral("root-primary-qr")));
        QVERIFY(QmlHarness::findNamed(services, QStringLiteral("root-zorvane-services-catalog")));
        QQuickItem *tile = QmlHarness::findNamed(services, QStringLiteral("root-primary-transfer"));
        QVERIFY(tile);
        QCOMPARE(tile->height(), 126.0);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-services-") + tag).isEmpty());

        // Both forms are built from the same component. In the compact one the deposit tile still
        // exists and is found by name, but is hidden, while the entry to all services stays
        // visible.
        for (bool compact : {false, true}) {
            QmlHarness strip;
            ThemeProvider::forEngine(&strip.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
            // The outer Item gives the strip a parent, which its width binding reads.
            QQuickItem *item = strip.loadInline(QByteArrayLiteral(
                "import QtQuick\nimport Zorvane.Root\nItem { RootZorvaneServicesShortcuts { objectName: \"strip\"; "
                "width: parent.width; compact: ") + (compact ? "true" : "false") + " } }");
            QVERIFY2(item, qPrintable(strip.warnings().join(u'\n')));
            QVERIFY(strip.render(width, 130));
            QML_VERIFY_NO_WARNINGS(strip);
            QQuickItem *tileItem = QmlHarness::findNamed(item, QStringLiteral("root-primary-deposit"));
            QVERIFY(tileItem);
            QCOMPARE(tileItem->isVisible(), !compact);
            QVERIFY(QmlHarness::findNamed(item, QStringLiteral("root-services-all"))->isVisible());
            QVERIFY(!strip.saveScreenshot(QStringLiteral("root-services-strip-") + (compact ? "compact-" : "") + tag).isEmpty());
        }

        // The menu marks the current destination; the signed-in root gets
        // the switch to his home from a wallet page.
        QmlHarness menu;
        ThemeProvider::forEngine(&menu.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *header = menu.loadInline(QByteArrayLiteral(
            "import QtQuick\nimport Zorvane.Root\nRow { RootWorkspaceNavigation { objectName: \"nav\"; location: "
            "\"/root/modules?x=1\" }\nRootInterfaceSwitcher { objectName: \"switch\"; location: \"/transfer\" } }"));
        QVERIFY2(header, qPrintable(menu.warnings().join(u'\n')));
        QVERIFY(menu.render(width, 520));
        QQuickItem *button = QmlHarness::findNamed(header, QStringLiteral("root-workspace-menu"));
        QVERIFY(button);
        // Emitting the signal opens the menu without a pointer event. The second render then lets
        // the popup be laid out before the screenshot and the count.
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
        QVERIFY(menu.render(width, 520));
        QML_VERIFY_NO_WARNINGS(menu);
        QVERIFY(!menu.saveScreenshot(QStringLiteral("root-workspace-menu-") + tag).isEmpty());
        QVERIFY(QmlHarness::findNamed(header, QStringLiteral("switch"))->isVisible());
        QCOMPARE(QmlHarness::findNamed(header, QStringLiteral("root-interface-switcher"))->property("toolTipText").toString(),
                 QStringLiteral("Accueil root"));
        // The menu's entries sit in the window's overlay.
        QList<QQuickItem *> items{header->window()->contentItem()};
        int marked = 0;
        int entries = 0;
        // Walks every visual child from the window's content item down, using the list as a stack.
        // A search from the header would miss the entries.
        while (!items.isEmpty()) {
            QQuickItem *item = items.takeLast();
            items.append(item->childItems());
            entries += item->objectName().startsWith(u"root-workspace-destination-") ? 1 : 0;
            // Hidden markers are left out, so the count tells how many entries show as current,
            // here the catalogue's, despite the query in its location.
            marked += item->objectName() == u"root-workspace-current" && item->isVisible() ? 1 : 0;
        }
        QCOMPARE(entries, 8);
        QCOMPARE(marked, 1);
    }
};

// Starts a GUI application, which the Quick scenes need.
QTEST_MAIN(TestRootNavigation)
#include "tst_root_navigation.moc"
