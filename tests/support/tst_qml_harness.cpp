// The QML smoke-test harness must see QML warnings, or the smoke tests of
// every screen would pass silently.

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QTest>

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
};

QTEST_MAIN(TestQmlHarness)
#include "tst_qml_harness.moc"
