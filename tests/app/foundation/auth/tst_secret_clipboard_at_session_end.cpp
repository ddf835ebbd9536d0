// A secret copied through SecretClipboard (a gift card's private code, a
// pick-up code) does not outlive the session that copied it: the lock
// (pressed or on inactivity) and the sign-out empty the clipboard when it
// still holds that secret, and leave alone what the person copied since.

#include "foundation/auth/auth_provider.h"
#include "manual_timer.h"
#include "session_fixture.h"

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "platform/secret_clipboard.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace AuthFixture;

// Each row runs start(), puts a secret on the real clipboard, ends the session in one of three
// ways and reads the clipboard back. The two tests differ only in whether something else was
// copied in between.
class TestSecretClipboardAtSessionEnd : public QObject
{
    Q_OBJECT

    struct Fixture {
        FakeWalletService service;
        // The client is given pointers to this store and to prefs, so both are declared before it
        // and destroyed after it.
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        ManualTimers timers;
        // Declared last so that it goes before the client and timers it uses. It is null until
        // start() runs, and end() needs it.
        std::unique_ptr<AuthProvider> auth;

        Fixture()
        {
            service.start();
            client.setStorage(&secure, &prefs);
            client.init(service.baseUrl());
            // Saves a session before any AuthProvider exists, so the one made in start() has
            // something to restore.
            runTask(client.saveToken(accessToken(QStringLiteral("u-7"), jti('1')), QStringLiteral("u-7")));
            const QJsonObject profile{{"user_id", "u-7"}, {"user_type", "individual"}, {"first_name", "Bintou"}};
            service.on("GET", "/auth/profile",
                       FakeResponse::json({{"success", true}, {"profile", profile}, {"has_pin", true}}));
            service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
            service.on("POST", "/auth/pin/verify", FakeResponse::json({{"success", true}, {"valid", true}}));
        }
        // Spins the event loop until the restore has finished. It returns true only if that
        // happened in time and left the person signed in, so a failed restore stops the test
        // early.
        bool start()
        {
            auth = std::make_unique<AuthProvider>(client, timers.factory());
            return QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(60000)) && auth->isAuthenticated();
        }
        // Any value other than "lock" and "inactivity" signs out, so a new row in the table needs
        // its own branch here.
        void end(const QString &how)
        {
            if (how == QLatin1String("lock"))
                auth->lock();
            else if (how == QLatin1String("inactivity"))
                timers.at(0)->fire();
            else
                runTask(auth->logout());
        }
    };

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theSessionsEndEmptiesTheClipboard_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("lock pressed") << QStringLiteral("lock");
        QTest::newRow("lock on inactivity") << QStringLiteral("inactivity");
        QTest::newRow("sign-out") << QStringLiteral("sign-out");
    }
    void theSessionsEndEmptiesTheClipboard()
    {
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(f.start());
        if (how == QLatin1String("inactivity")) {
            // The restored session opens on the lock screen; the PIN opens it.
            QVERIFY(runTask(f.auth->verifyPin(QStringLiteral("1234"))));
            QVERIFY(!f.auth->isLocked());
            QVERIFY(f.timers.at(0)->isActive());
        }
        const QString code = QStringLiteral("ZORVANE:GIFT:PRIVATE:8f3a91c2");
        QVERIFY(SecretClipboard::put(code));
        // Confirms that the secret really arrived, so the empty clipboard at the end can only come
        // from ending the session.
        QCOMPARE(QGuiApplication::clipboard()->text(), code);
        f.end(how);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());
    }

    // Shares the table, so each way of ending a session is checked for both outcomes.
    void whatThePersonCopiedSinceStays_data() { theSessionsEndEmptiesTheClipboard_data(); }
    void whatThePersonCopiedSinceStays()
    {
        QFETCH(QString, how);
        Fixture f;
        QVERIFY(f.start());
        if (how == QLatin1String("inactivity"))
            QVERIFY(runTask(f.auth->verifyPin(QStringLiteral("1234"))));
        QVERIFY(SecretClipboard::put(QStringLiteral("KIT-4821-B1D0")));
        // Written straight to the clipboard and after the secret, so SecretClipboard is not told.
        // Clearing without comparing the content first would lose this text.
        QGuiApplication::clipboard()->setText(QStringLiteral("une adresse copiée ailleurs"));
        f.end(how);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("une adresse copiée ailleurs"));
    }
};

// The clipboard belongs to QGuiApplication, so this test needs the full main and not the guiless
// one.
QTEST_MAIN(TestSecretClipboardAtSessionEnd)
#include "tst_secret_clipboard_at_session_end.moc"
