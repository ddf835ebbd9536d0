// The QML smoke-test harness must see QML warnings, or the smoke tests of
// every screen would pass silently.

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// An item that asks to be polished again from its own polish: the scene
// graph's loop guard reports it, as it does for a layout that never settles.
// It gives up after a few thousand rounds, since the window's polish pass
// itself would go on for ever.
class EndlessPolish : public QQuickItem
{
public:
    int polishes = 0;

protected:
    void updatePolish() override
    {
        if (++polishes < 3000)
            polish();
    }
};

} // namespace

class TestQmlHarness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadsAModuleComponentWithoutWarnings()
    {
        QmlHarness harness;
        QVERIFY(harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/Main.qml"))));
        QVERIFY(harness.render(320, 240));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("harness-main")).isEmpty());
    }

    void seesBindingWarningsAndLoadErrors()
    {
        QmlHarness harness;
        QVERIFY(harness.loadInline("import QtQuick\nItem { width: undefinedName.width }"));
        QVERIFY(!harness.takeWarnings().isEmpty());
        QVERIFY(!harness.loadInline("import QtQuick\nNotAType {}"));
        QVERIFY(!harness.takeWarnings().isEmpty());
    }

    // Layouts that never settle spin a core and flood the console: a smoke
    // test must fail on them like on any other warning.
    void seesBindingLoops()
    {
        QmlHarness harness;
        QVERIFY(harness.loadInline("import QtQuick\nItem { width: height + 1; height: width + 1 }"));
        QVERIFY(harness.render(100, 100));
        const QStringList seen = harness.takeWarnings();
        QVERIFY2(seen.join(u'\n').contains(QLatin1String("Binding loop detected")), qPrintable(seen.join(u'\n')));
    }

    void seesPolishLoops()
    {
        QmlHarness harness;
        QVERIFY(harness.loadInline("import QtQuick\nItem {}"));
        QVERIFY(harness.render(100, 100));
        EndlessPolish item;
        item.setSize(QSizeF(10, 10));
        item.setParentItem(harness.window().contentItem());
        item.polish();
        QTRY_VERIFY(item.polishes > 0);
        QTest::qWait(100);
        item.setParentItem(nullptr);
        const QStringList seen = harness.takeWarnings();
        QVERIFY2(seen.join(u'\n').contains(QLatin1String("polish() loop")), qPrintable(seen.join(u'\n')));
    }
};

QTEST_MAIN(TestQmlHarness)
#include "tst_qml_harness.moc"
