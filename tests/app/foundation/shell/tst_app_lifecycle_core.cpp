// Without a GUI application (a core application only), the life cycle stays
// unknown and never treats the application object as a GUI one.

#include "foundation/shell/app_lifecycle.h"

#include <QCoreApplication>
#include <QTest>

class TestAppLifecycleCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void staysUnknownWithoutGuiApplication()
    {
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
        AppLifecycle *lifecycle = AppLifecycle::application();
        QVERIFY(lifecycle);
        QCOMPARE(lifecycle->state(), AppLifecycle::State::Unknown);
        QVERIFY(lifecycle->isForeground());
        QCOMPARE(lifecycle->parent(), QCoreApplication::instance());
        QCOMPARE(AppLifecycle::application(), lifecycle);
    }
};

QTEST_GUILESS_MAIN(TestAppLifecycleCore)
#include "tst_app_lifecycle_core.moc"
