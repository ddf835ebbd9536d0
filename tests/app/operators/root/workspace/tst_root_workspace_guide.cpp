// The root guide: its nine topics, the search that ignores case and French
// accents and needs every term (over titles, texts and link labels, never
// routes), and the screen offscreen in light and dark, wide and narrow,
// where a link to a page without a screen stays greyed.

#include "root_app_fixture.h"

#include "operators/root/workspace/root_workspace_guide.h"
#include "foundation/shell/route_table.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

class TestRootWorkspaceGuide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode redirects the standard paths, so a run leaves the user's own settings and data
    // alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The titles column has two special values: an empty list expects all nine topics, and a list
    // holding just "-" expects none. Any other list gives the exact titles in order.
    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("accents and case") << QStringLiteral("ECART") << QStringList{QStringLiteral("Comprendre un écart comptable")};
        // Blanks around and between the terms are ignored, and the one topic found has both words.
        QTest::newRow("every term") << QStringLiteral("  solde   revenu ") << QStringList{QStringLiteral("Solde, mouvement et revenu")};
        QTest::newRow("link label") << QStringLiteral("simulateur") << QStringList{QStringLiteral("Règles, frais et limites")};
        QTest::newRow("route not searched") << QStringLiteral("rule-simulator") << QStringList{QStringLiteral("-")};
        // No topic is expected here. The folding of ç itself is checked in search(), where "Ça"
        // becomes "ca".
        QTest::newRow("cedilla") << QStringLiteral("francais") << QStringList{QStringLiteral("-")};
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        const QList<RootGuide::Topic> found = RootGuide::matching(query);
        // The blank query is checked by count and leaves early, so the lines below run for the
        // other rows.
        if (titles.isEmpty()) {
            QCOMPARE(found.size(), 9);
            return;
        }
        QStringList got;
        for (const RootGuide::Topic &topic : found)
            got << topic.title;
        // Turns the "-" marker back into an empty list before comparing.
        QCOMPARE(got, titles == QStringList{QStringLiteral("-")} ? QStringList() : titles);
        QCOMPARE(RootGuide::normalized(QStringLiteral("Ça Été Où")), QStringLiteral("ca ete ou"));
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        QmlHarness harness;
        // The theme is set before the page loads, so the page is built in the mode under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Root/RootWorkspaceGuideScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(1280, 1600));
        // Checked after rendering as well as after loading, because bindings can also warn during
        // layout.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-guide") + suffix).isEmpty());
        // A link's object name joins the topic's title and the route, so changing either one
        // breaks this lookup.
        QQuickItem *modules = QmlHarness::findNamed(page, QStringLiteral("guide-link-Par où commencer ?-/root/modules"));
        QVERIFY(modules);
        // Compared with the catalogue, not with a fixed value, so the check still holds once a
        // screen is added for this route.
        QCOMPARE(modules->isEnabled(), ScreenCatalogue::opens(QStringLiteral("/root/modules")));
        QQuickItem *queue = QmlHarness::findNamed(page, QStringLiteral("guide-link-Par où commencer ?-/root/work-queue"));
        QVERIFY(queue);
        QCOMPARE(queue->isEnabled(), ScreenCatalogue::opens(QStringLiteral("/root/work-queue")));
        // Lays out the same loaded page again at 480 wide, so warnings caused by the resize are
        // caught too.
        QVERIFY(harness.render(480, 3200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-guide-narrow") + suffix).isEmpty());
    }
};

// Qt Quick items need a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestRootWorkspaceGuide)
#include "tst_root_workspace_guide.moc"
