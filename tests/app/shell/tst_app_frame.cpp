// The application frame's pointer-down hook: a press anywhere in the window
// restarts the inactivity lock of a signed-in, unlocked user, and the press
// still reaches the window.

#include "session_holder_fixture.h"

#include "shell/app_frame.h"
#include "shell/wallet_app.h"

#include <QMouseEvent>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

namespace {

// Counts the presses that get as far as the window's own handler, which shows whether the frame
// lets them through.
class CountingWindow : public QWindow
{
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// Finds the inactivity timer among those the factory handed out by its interval, as nothing else
// tells them apart here. The loop ends when at() gives null; the first match wins, and null comes
// back if no interval matches.
ManualTimer *inactivityTimer(const ManualTimers &timers)
{
    for (int i = 0; ManualTimer *timer = timers.at(i); ++i) {
        if (timer->interval() == std::chrono::duration_cast<std::chrono::milliseconds>(AuthProvider::inactivityTimeout))
            return timer;
    }
    return nullptr;
}

} // namespace

class TestAppFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pointerDownRestartsTheLockTimer()
    {
        SessionHolderFixture f;
        // The session of u-1, restored by the application's own holder.
        runTask(f.client.saveToken(AuthFixture::accessToken(QStringLiteral("u-1"), AuthFixture::jti('1')),
                                   QStringLiteral("u-1")));
        // The token and this reply are both in place before the application is built, so the
        // restore has a session to find and a profile to read.
        f.service.on("GET", "/auth/profile",
                     FakeResponse::json(AuthFixture::profileReply(QStringLiteral("u-1"), QStringLiteral("individual"))));
        WalletApp app(nullptr, &f.client);
        // The factory is given before authProvider() is first asked for below, and hands the
        // provider manual timers whose starts can be counted. The application is its parent and so
        // deletes it.
        app.provide(HolderSlot::auth, [&f](WalletApp &a) -> QObject * {
            return new AuthProvider(f.client, f.timers.factory(), &a);
        });
        AuthProvider *auth = app.authProvider();
        QVERIFY(auth);
        QVERIFY(QTest::qWaitFor([auth] { return auth->isInitialized(); }, 5000));
        // The test unlocks the restored session first, because the timer has to be running before
        // a restart can be observed.
        auth->unlock();
        QVERIFY(auth->isAuthenticated() && !auth->isLocked());
        ManualTimer *timer = inactivityTimer(f.timers);
        QVERIFY(timer);
        QVERIFY(timer->isActive());

        CountingWindow window;
        window.resize(200, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Declared after the window and the application, so it is destroyed before both.
        AppFrame frame(app, nullptr, &window);

        // Starts are compared with this base, since signing in and unlocking have already started
        // the timer.
        const int before = timer->starts();
        QTest::mouseMove(&window, QPoint(50, 50));
        // Moving the pointer must not count as activity.
        QCOMPARE(timer->starts(), before);
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(timer->starts(), before + 1);
        QCOMPARE(window.presses, 1);
        QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(50, 50));
        // The release adds nothing, so a full click restarts the timer once.
        QCOMPARE(timer->starts(), before + 1);

        // Locked: a press restarts nothing.
        auth->lock();
        QVERIFY(!timer->isActive());
        QTest::mousePress(&window, Qt::LeftButton, {}, QPoint(60, 60));
        QCOMPARE(timer->starts(), before + 1);
        QVERIFY(!timer->isActive());
        // The second press still reaches the window, although the lock is on and the timer stays
        // stopped.
        QCOMPARE(window.presses, 2);
    }
};

QTEST_MAIN(TestAppFrame)
#include "tst_app_frame.moc"
