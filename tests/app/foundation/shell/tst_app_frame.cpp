// The application frame's inactivity watch, driven the way a person drives
// the program: real mouse, wheel and key events synthesized into a real
// QQuickWindow holding pages' usual items (a field that takes the keys, an
// area that takes the presses). Any such input keeps a signed-in user
// unlocked past the lock's time-out; with none the lock comes after it; the
// input itself still reaches the items; a locked session is not restarted.

#include "session_holder_fixture.h"

#include "foundation/auth/inactivity_watch.h"
#include "foundation/auth/one_shot_timer.h"
#include "foundation/shell/app_frame.h"
#include "foundation/shell/wallet_app.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace {

using namespace std::chrono_literals;

// The time-out of these tests: short, and long enough for a loaded machine
// to deliver several events inside it.
constexpr std::chrono::milliseconds shortTimeout = 800ms;

const QByteArray pageQml = "import QtQuick\n"
                           "Item {\n"
                           "    property int presses: 0\n"
                           "    property int wheels: 0\n"
                           "    property alias typed: input.text\n"
                           "    MouseArea {\n"
                           "        anchors.fill: parent\n"
                           "        hoverEnabled: true\n"
                           "        onPressed: parent.presses++\n"
                           "        onWheel: (wheel) => parent.wheels++\n"
                           "    }\n"
                           "    TextInput { id: input; width: 200; height: 30; focus: true }\n"
                           "}\n";

// A window with a page, shown and exposed, its field focused.
struct PageWindow {
    QQmlEngine engine;
    QQuickWindow window;
    QQuickItem *page = nullptr;

    bool open()
    {
        QQmlComponent component(&engine);
        component.setData(pageQml, QUrl(QStringLiteral("qrc:/zorvane-test/ActivityPage.qml")));
        page = qobject_cast<QQuickItem *>(component.create());
        if (!page)
            return false;
        page->setParentItem(window.contentItem());
        page->setSize(QSizeF(400, 300));
        window.resize(400, 300);
        window.show();
        window.requestActivate();
        return QTest::qWaitForWindowExposed(&window);
    }
    ~PageWindow() { delete page; }
};

void wheel(QQuickWindow &window, QPoint at)
{
    QWheelEvent event(QPointF(at), window.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(&window, &event);
}

// One kind of input, the n-th time.
using Input = std::function<void(QQuickWindow &, int)>;

// A signed-in, unlocked user of the application's own holder, on real timers.
struct UnlockedApp {
    SessionHolderFixture f;
    std::unique_ptr<WalletApp> app;
    AuthProvider *auth = nullptr;

    bool start(bool realTimers)
    {
        runTask(f.client.saveToken(AuthFixture::accessToken(QStringLiteral("u-1"), AuthFixture::jti('1')),
                                   QStringLiteral("u-1")));
        f.service.on("GET", "/auth/profile",
                     FakeResponse::json(AuthFixture::profileReply(QStringLiteral("u-1"), QStringLiteral("individual"))));
        app = std::make_unique<WalletApp>(nullptr, &f.client);
        OneShotTimerFactory timers = realTimers ? OneShotTimerFactory(makeQtOneShotTimer) : f.timers.factory();
        app->provide(HolderSlot::auth, [timers, this](WalletApp &a) -> QObject * {
            return new AuthProvider(f.client, timers, &a);
        });
        auth = app->authProvider();
        if (!auth || !QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000)))
            return false;
        auth->unlock();
        return auth->isAuthenticated() && !auth->isLocked();
    }
};

} // namespace

class TestAppFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void activityKeepsTheSessionOpen_data()
    {
        QTest::addColumn<Input>("input");
        QTest::newRow("presses") << Input([](QQuickWindow &w, int n) {
            QTest::mouseClick(&w, Qt::LeftButton, {}, QPoint(100 + n % 50, 150));
        });
        QTest::newRow("pointer moves") << Input([](QQuickWindow &w, int n) {
            QTest::mouseMove(&w, QPoint(100 + n % 2 * 40, 150 + n % 3 * 20));
        });
        QTest::newRow("wheel") << Input([](QQuickWindow &w, int) { wheel(w, QPoint(150, 150)); });
        QTest::newRow("keys") << Input([](QQuickWindow &w, int n) {
            QTest::keyClick(&w, char('0' + n % 10));
        });
    }

    void activityKeepsTheSessionOpen()
    {
        QFETCH(Input, input);
        UnlockedApp u;
        QVERIFY(u.start(true));
        u.auth->setInactivityTimeout(shortTimeout);
        PageWindow w;
        QVERIFY(w.open());
        AppFrame frame(*u.app, nullptr);

        // Input every quarter of the time-out for three time-outs.
        QElapsedTimer clock;
        clock.start();
        for (int n = 0; clock.elapsed() < 3 * shortTimeout.count(); ++n) {
            input(w.window, n);
            QTest::qWait(int(shortTimeout.count() / 4));
            QVERIFY2(!u.auth->isLocked(), qPrintable(QStringLiteral("locked after %1 ms of activity").arg(clock.elapsed())));
        }
        // The input reached the page.
        QVERIFY(w.page->property("presses").toInt() > 0 || w.page->property("wheels").toInt() > 0
                || !w.page->property("typed").toString().isEmpty() || QTest::currentDataTag() == QByteArray("pointer moves"));

        // Then none: the lock comes after the time-out (less the throttle,
        // a tenth of it), not before.
        input(w.window, 1);
        clock.restart();
        QTest::qWait(int(shortTimeout.count() * 3 / 4));
        QVERIFY(!u.auth->isLocked());
        QTRY_VERIFY_WITH_TIMEOUT(u.auth->isLocked(), 5000);
        QVERIFY(clock.elapsed() >= shortTimeout.count() * 9 / 10 - 20);
    }

    void lockedSessionIsNotRestarted()
    {
        UnlockedApp u;
        QVERIFY(u.start(false));
        ManualTimer *timer = nullptr;
        for (int i = 0; ManualTimer *t = u.f.timers.at(i); ++i) {
            if (t->interval() == std::chrono::milliseconds(AuthProvider::defaultInactivityTimeout))
                timer = t;
        }
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        PageWindow w;
        QVERIFY(w.open());
        AppFrame frame(*u.app, nullptr);

        const int before = timer->starts();
        QTest::mousePress(&w.window, Qt::LeftButton, {}, QPoint(50, 50));
        QTest::mouseRelease(&w.window, Qt::LeftButton, {}, QPoint(50, 50));
        QCOMPARE(timer->starts(), before + 1);
        // Moves inside the throttle (a tenth of the time-out, at most a
        // second) do not restart the timer again.
        for (int i = 0; i < 20; ++i)
            QTest::mouseMove(&w.window, QPoint(60 + i, 60));
        QCOMPARE(timer->starts(), before + 1);

        u.auth->lock();
        QVERIFY(!timer->isActive());
        QTest::qWait(1100);
        QTest::mousePress(&w.window, Qt::LeftButton, {}, QPoint(60, 60));
        QTest::keyClick(&w.window, '5');
        QVERIFY(!timer->isActive());
        QCOMPARE(timer->starts(), before + 1);
        // The input went through all along.
        QCOMPARE(w.page->property("presses").toInt(), 2);
        QCOMPARE(w.page->property("typed").toString(), QStringLiteral("5"));
    }

    void activityKinds_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("counts");
        QTest::newRow("press") << int(QEvent::MouseButtonPress) << true;
        QTest::newRow("move") << int(QEvent::MouseMove) << true;
        QTest::newRow("wheel") << int(QEvent::Wheel) << true;
        QTest::newRow("key") << int(QEvent::KeyPress) << true;
        QTest::newRow("touch") << int(QEvent::TouchBegin) << true;
        QTest::newRow("release") << int(QEvent::MouseButtonRelease) << false;
        QTest::newRow("paint") << int(QEvent::Paint) << false;
        QTest::newRow("timer") << int(QEvent::Timer) << false;
        QTest::newRow("focus") << int(QEvent::FocusIn) << false;
    }

    void activityKinds()
    {
        QFETCH(int, type);
        QFETCH(bool, counts);
        const QEvent event{static_cast<QEvent::Type>(type)};
        QCOMPARE(InactivityWatch::isUserActivity(&event), counts);
    }
};

QTEST_MAIN(TestAppFrame)
#include "tst_app_frame.moc"
