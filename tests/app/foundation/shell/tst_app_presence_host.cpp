// The presence host over real HTTP against the fake wallet service, with the
// authentication holder signing in and out for real, the application's life
// cycle set by the test and the tracker's clock in the test's hands: what a
// presence signal carries, when signals go, that no operation outcome is
// published, that the client refuses a signal for another user's session,
// and that nothing goes without a valid version line.

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/app_lifecycle.h"
#include "foundation/shell/app_presence_host.h"

#include "app/foundation/auth/manual_timer.h"
#include "app/foundation/auth/session_fixture.h"
#include "client/core/http_client.h"
#include "client/outcomes/operation_outcomes.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace AuthFixture;

namespace {

// Used both to register the reply and to look up the recorded requests, so the path answered and
// the path counted are the same.
const QByteArray presencePath = "/v1/presence/app";

// The host works on the holder, the life cycle and the client by reference, so it is declared
// after them: members are destroyed in reverse order, and whatever the host still uses outlives
// it. A new member that the host depends on belongs above it.
struct PresenceFixture {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    OperationOutcomes outcomes;
    HttpClient client;
    ManualTimers authTimers;
    // Kept apart from the holder's timers, so that index 0 here is the host's own heartbeat and
    // not a timer of the authentication.
    ManualTimers presenceTimers;
    AppLifecycle lifecycle;
    QTemporaryDir assets;
    std::unique_ptr<AuthProvider> auth;
    std::unique_ptr<AppPresenceHost> host;

    // Sets the stage for a signed-out user in a resumed application. With the life cycle already
    // resumed, signing in is the one thing still needed for the first signal, and the tests count
    // from there.
    explicit PresenceFixture(const QByteArray &versionText = "version: 2.2.66+2137\n")
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.setOperationOutcomeHooks(&outcomes);
        client.init(service.baseUrl());
        service.on("POST", presencePath, FakeResponse::json({{"success", true}}));
        service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
        writeVersion(versionText);
        lifecycle.setState(AppLifecycle::State::Resumed);
        auth = std::make_unique<AuthProvider>(client, authTimers.factory());
        // The wait runs the event loop until the holder has finished initializing; the host is
        // made after that.
        QVERIFY(QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000)));
        // The host is given the folder to read from, not the text, so a later writeVersion()
        // reaches a host that already exists.
        host = std::make_unique<AppPresenceHost>(*auth, lifecycle, client, presenceTimers.factory(),
                                                 AppPresenceHost::versionFrom(assets.path()));
    }
    ~PresenceFixture()
    {
        // The last offline signal leaves after the host: let it finish
        // before the client goes.
        host.reset();
        // Both waits run the event loop, 150 ms in all. They sit in the destructor's body because
        // the client and the service are still alive there.
        QTest::qWait(50);
        waitIdle();
    }
    // Truncates, so a second call replaces the earlier text instead of adding to it. The file is
    // closed on return, before a signal can read it.
    void writeVersion(const QByteArray &text)
    {
        QFile file(assets.filePath(QStringLiteral("version.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }
    // Prepares the login and profile replies before the login asks for them. The token is built
    // from the same user and jti as in bearer(), which lets a test compare the whole authorization
    // header.
    bool signIn(const QString &userId)
    {
        service.enqueue("POST", "/auth/login",
                        FakeResponse::json({{"success", true},
                                            {"token", accessToken(userId, jti('1'))},
                                            {"user_id", userId},
                                            {"user_type", "individual"}}));
        service.on("GET", "/auth/profile", FakeResponse::json(profileReply(userId, QStringLiteral("individual"))));
        return runTask(auth->login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123")));
    }
    // What the service received, in order of arrival: a signal the client refuses does not show up
    // here.
    QList<RecordedRequest> presence() const { return service.requestsTo("POST", presencePath); }
    QList<bool> foregroundFlags() const
    {
        QList<bool> flags;
        for (const RecordedRequest &request : presence())
            flags.append(request.json().value("foreground").toBool());
        return flags;
    }
    // Returns as soon as the count is reached and accepts more than that. A test that must rule
    // out an extra signal calls waitIdle() afterwards and compares the exact list or size.
    bool waitForPresence(int count) { return QTest::qWaitFor([&] { return presence().size() >= count; }, zorvane::testing::waitBudget(5000)); }
    // Lets every request in flight end.
    void waitIdle() { QTest::qWait(100); }
    ManualTimer *heartbeat() const { return presenceTimers.at(0); }
    // Ticks until a heartbeat goes out: a tick adds nothing while the
    // previous signal is still waiting for its answer.
    bool heartbeatSends(int count)
    {
        // The count is a total, not a number of new signals: after the one from signing in,
        // heartbeatSends(2) asks for one more. It is checked before the tick, so no tick follows
        // once the count is reached.
        return QTest::qWaitFor(
            [&] {
                if (presence().size() >= count)
                    return true;
                heartbeat()->fire();
                return false;
            },
            zorvane::testing::waitBudget(5000));
    }
    static QByteArray bearer(const QString &userId)
    {
        return QByteArray("Bearer ") + accessToken(userId, jti('1')).toLatin1();
    }
};

} // namespace

class TestAppPresenceHost : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points the standard paths at Qt's test locations before the first fixture exists, so a run
    // leaves the user's own files alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The version splits at the plus sign: "3.0.1-rc.2+57" gives version "3.0.1-rc.2" and build
    // 57, with the spaces and the carriage return around it dropped. The last row's twenty digits
    // exceed even 64 bits: the build becomes null, yet the signal still goes.
    void signalBody_data()
    {
        QTest::addColumn<QByteArray>("versionText");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("the shipped form") << QByteArray("version: 2.2.66+2137\n")
                                          << QByteArray(R"({"foreground":true,"platform":"windows","version":"2.2.66","build":2137})");
        QTest::newRow("among other lines, Windows line ends")
            << QByteArray("name: zorvane\r\nversion:   3.0.1-rc.2+57  \r\n")
            << QByteArray(R"({"foreground":true,"platform":"windows","version":"3.0.1-rc.2","build":57})");
        QTest::newRow("build too large for an integer")
            << QByteArray("version: 1.0.0+99999999999999999999\n")
            << QByteArray(R"({"foreground":true,"platform":"windows","version":"1.0.0","build":null})");
    }

    // The body is compared byte for byte, so the order of the keys and the absence of spaces count
    // too.
    void signalBody()
    {
        QFETCH(QByteArray, versionText);
        QFETCH(QByteArray, body);
        PresenceFixture f(versionText);
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.waitForPresence(1));
        // A copy, because presence() returns a temporary list that is gone after this line.
        const RecordedRequest request = f.presence().first();
        QCOMPARE(request.body, body);
        QCOMPARE(request.header("authorization"), PresenceFixture::bearer(QStringLiteral("u-1")));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
    }

    void foregroundThenBackground()
    {
        PresenceFixture f;
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.waitForPresence(1));
        QVERIFY(f.heartbeat()->isActive());
        // The interval is only read: the ticks come from the test, so no minute has to pass.
        QCOMPARE(f.heartbeat()->interval(), std::chrono::milliseconds(60000));
        QVERIFY(f.heartbeatSends(2));

        f.lifecycle.setState(AppLifecycle::State::Paused);
        QVERIFY(f.waitForPresence(3));
        QVERIFY(!f.heartbeat()->isActive());
        f.waitIdle();
        // Exactly one offline signal on pausing: a second one, or a late heartbeat, would have
        // arrived during the idle wait and lengthened the list.
        QCOMPARE(f.foregroundFlags(), (QList<bool>{true, true, false}));

        // Back in the foreground: at once again.
        f.lifecycle.setState(AppLifecycle::State::Resumed);
        QVERIFY(f.waitForPresence(4));
        QCOMPARE(f.foregroundFlags(), (QList<bool>{true, true, false, true}));
    }

    // The application stays resumed throughout, so the flags follow the session alone: locking
    // reports false, unlocking true and signing out false again.
    void lockAndSignOut()
    {
        PresenceFixture f;
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.waitForPresence(1));
        f.auth->lock();
        QVERIFY(f.waitForPresence(2));
        f.auth->unlock();
        QVERIFY(f.waitForPresence(3));
        runTask(f.auth->logout());
        QVERIFY(f.waitForPresence(4));
        f.waitIdle();
        QCOMPARE(f.foregroundFlags(), (QList<bool>{true, false, true, false}));
        QVERIFY(!f.heartbeat()->isActive());
    }

    void noOperationOutcome()
    {
        PresenceFixture f;
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.waitForPresence(1));
        // Lets the sign-in's own requests end before the counter is connected, so that their
        // outcomes are not counted.
        f.waitIdle();
        int published = 0;
        connect(&f.outcomes, &OperationOutcomes::operationOutcomes, this, [&] { ++published; });
        QVERIFY(f.heartbeatSends(2));
        f.lifecycle.setState(AppLifecycle::State::Paused);
        QVERIFY(f.waitForPresence(3));
        f.waitIdle();
        QCOMPARE(published, 0);

        // The outcome layer listens: an ordinary operation publishes one.
        f.service.on("POST", "/v1/contacts", FakeResponse::json({{"success", true}}));
        OrderedJson contact = OrderedJson::object();
        contact.set(QStringLiteral("name"), OrderedJson(QStringLiteral("Amani")));
        // The counter-check for the zero above, which would also hold if the hooks were not
        // connected at all.
        runTask(HttpClientTestAccess::post(f.client, QStringLiteral("/v1/contacts"), contact));
        QVERIFY(QTest::qWaitFor([&] { return published == 1; }, zorvane::testing::waitBudget(2000)));
    }

    void refusedForAnotherUsersSession()
    {
        PresenceFixture f;
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.waitForPresence(1));
        f.waitIdle();
        // Another user's session becomes the client's one while the holder
        // still names u-1: the offline signal of u-1 must not go under it.
        runTask(f.client.saveToken(accessToken(QStringLiteral("u-2"), jti('2')), QStringLiteral("u-2")));
        f.lifecycle.setState(AppLifecycle::State::Paused);
        f.lifecycle.setState(AppLifecycle::State::Resumed);
        f.waitIdle();
        // Two signals were due, offline on pausing and online on resuming, and neither arrived:
        // the one request is still that of the sign-in.
        QCOMPARE(f.presence().size(), 1);
        QCOMPARE(f.presence().first().header("authorization"), PresenceFixture::bearer(QStringLiteral("u-1")));

        // Back under u-1's session, the signals go again.
        runTask(f.client.saveToken(accessToken(QStringLiteral("u-1"), jti('1')), QStringLiteral("u-1")));
        // The life cycle does not change here, so it takes a heartbeat to bring the second signal.
        // The refusals have not stopped the timer.
        QVERIFY(f.heartbeatSends(2));
        QCOMPARE(f.presence().at(1).header("authorization"), PresenceFixture::bearer(QStringLiteral("u-1")));
    }

    // A version without a build number is not a valid line and holds the signal back, unlike a
    // build too large to store, which goes out as null.
    void nothingWithoutAVersionLine()
    {
        PresenceFixture f("name: zorvane\nversion: 2.4.0\n");
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.heartbeat()->fire());
        f.lifecycle.setState(AppLifecycle::State::Hidden);
        f.waitIdle();
        // Three occasions passed without a request: the sign-in, the tick and the hiding.
        QCOMPARE(f.presence().size(), 0);

        // The file is read at every signal.
        f.writeVersion("version: 2.4.0+57\n");
        f.lifecycle.setState(AppLifecycle::State::Resumed);
        QVERIFY(f.waitForPresence(1));
        QCOMPARE(f.presence().first().json().value("build").toInt(), 57);
    }

    void offlineSignalAfterTheHostIsGone()
    {
        PresenceFixture f;
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        QVERIFY(f.waitForPresence(1));
        // Destroying the host while the user is signed in and in the foreground sends the offline
        // signal; its answer arrives when the host no longer exists.
        f.host.reset();
        QVERIFY(f.waitForPresence(2));
        f.waitIdle();
        QCOMPARE(f.foregroundFlags(), (QList<bool>{true, false}));
        // Nothing follows the host: no heartbeat, no rebinding.
        f.auth->lock();
        f.lifecycle.setState(AppLifecycle::State::Paused);
        f.waitIdle();
        // With a host alive, locking would have sent a third signal.
        QCOMPARE(f.presence().size(), 2);
    }

    void startsInTheBackgroundWhenSoReported()
    {
        PresenceFixture f;
        // The fixture's host was made in the resumed state. It goes before the sign-in, so it
        // leaves no offline signal to disturb the count of zero below.
        f.host.reset();
        // Set before the new host is made: no change follows that could tell it, so it has to read
        // the state it starts in.
        f.lifecycle.setState(AppLifecycle::State::Inactive);
        f.host = std::make_unique<AppPresenceHost>(*f.auth, f.lifecycle, f.client, f.presenceTimers.factory(),
                                                   AppPresenceHost::versionFrom(f.assets.path()));
        QVERIFY(f.signIn(QStringLiteral("u-1")));
        f.waitIdle();
        QCOMPARE(f.presence().size(), 0);
        f.lifecycle.setState(AppLifecycle::State::Resumed);
        QVERIFY(f.waitForPresence(1));
    }
};

QTEST_GUILESS_MAIN(TestAppPresenceHost)
#include "tst_app_presence_host.moc"
