// The life cycle starts from the state the GUI application already has and
// follows it: a start without an active window is no foreground start.

#include "foundation/shell/app_lifecycle.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

class TestAppLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsFromTheKnownStateAndFollowsIt()
    {
        // Nothing is shown yet: Qt knows the application as inactive.
        QCOMPARE(QGuiApplication::applicationState(), Qt::ApplicationInactive);
        AppLifecycle *lifecycle = AppLifecycle::following(qApp, this);
        QCOMPARE(lifecycle->state(), AppLifecycle::State::Inactive);
        QVERIFY(!lifecycle->isForeground());

        QSignalSpy changes(lifecycle, &AppLifecycle::stateChanged);
        QWindow window;
        window.resize(100, 100);
        window.show();
        window.requestActivate();
        QTRY_COMPARE(lifecycle->state(), AppLifecycle::State::Resumed);
        QVERIFY(lifecycle->isForeground());
        QCOMPARE(changes.count(), 1);

        // A life cycle made now starts resumed.
        QCOMPARE(AppLifecycle::following(qApp, this)->state(), AppLifecycle::State::Resumed);
    }
};

QTEST_MAIN(TestAppLifecycle)
#include "tst_app_lifecycle.moc"
