// The account session boundary: which changes of the signed-in user and of
// the role reset the account-scoped holders, first with keys set by the
// test, then with the real authentication holder signing in and out against
// the fake wallet service.

#include "foundation/auth/account_session_boundary.h"
#include "foundation/auth/auth_provider.h"
#include "manual_timer.h"
#include "session_fixture.h"

#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace AuthFixture;

namespace {

// Turns an empty part into "no value", so the state "u-1|" gives the user u-1 with no role, and
// "|" gives neither.
std::optional<QString> keyOf(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

class TestAccountSessionBoundary : public QObject
{
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order, so the order here matters: auth goes first,
        // while the client it was built on and the timers object captured by its factory still
        // exist. The client in turn goes before the two stores whose addresses it was given.
        FakeWalletService service;
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        ManualTimers timers;
        std::unique_ptr<AuthProvider> auth;

        Fixture()
        {
            service.start();
            client.setStorage(&secure, &prefs);
            client.init(service.baseUrl());
            auth = std::make_unique<AuthProvider>(client, timers.factory());
        }
        // Runs the event loop until the holder reports itself initialized, and gives false if the
        // time budget runs out first. Tests check this before they build a boundary, so start-up
        // is not counted as a change.
        bool started() { return QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000)); }
        bool signIn(const QString &userId, const QString &userType)
        {
            // Both answers are set before the login starts. The profile answer is set again on
            // each call, which replaces one left by an earlier step, such as the merchant profile
            // of u-1 before u-2 signs in.
            service.enqueue("POST", "/auth/login", FakeResponse::json(signInReply(userId, userType)));
            service.on("GET", "/auth/profile", FakeResponse::json(profileReply(userId, userType)));
            return runTask(auth->login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123")));
        }
    };

private Q_SLOTS:
    // Test mode points QStandardPaths at separate locations, away from the user's real settings
    // and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each state is "user id|role"; an empty part means none (signed out).
    void resets_data()
    {
        QTest::addColumn<QStringList>("states");
        // One entry per expected reset, holding the flag passed to the callback; an empty list
        // means no reset at all.
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("first sign-in") << QStringList{"|", "u-1|individual"} << QList<bool>{};
        QTest::newRow("sign-out") << QStringList{"u-1|individual", "|"} << QList<bool>{true};
        QTest::newRow("sign-out, then another user")
            << QStringList{"u-1|individual", "|", "u-2|individual"} << QList<bool>{true};
        QTest::newRow("user changed while signed in")
            << QStringList{"u-1|individual", "u-2|individual"} << QList<bool>{true};
        QTest::newRow("role changed") << QStringList{"u-1|individual", "u-1|merchant"} << QList<bool>{true};
        QTest::newRow("no change (a lock, an unlock)")
            << QStringList{"u-1|admin", "u-1|admin", "u-1|admin"} << QList<bool>{};
        // Two steps but one reset: gaining the id from "|" counts as a first sign-in, then the
        // role going from none to root counts as a role change.
        QTest::newRow("role appears after the id") << QStringList{"|", "u-1|", "u-1|root"} << QList<bool>{true};
    }

    void resets()
    {
        QFETCH(QStringList, states);
        QFETCH(QList<bool>, expected);
        Fixture f;
        QVERIFY(f.started());
        // The first state is the starting point and emits no signal. Both strings are declared
        // before the boundary because its callbacks read them by reference.
        QString session = states.first().section(QLatin1Char('|'), 0, 0);
        QString role = states.first().section(QLatin1Char('|'), 1, 1);
        QList<bool> resets;
        AccountSessionBoundary boundary([&] { return keyOf(session); },
                                        [&](bool resetInbox) { resets.append(resetInbox); },
                                        [&] { return keyOf(role); }, *f.auth);
        for (const QString &state : states.mid(1)) {
            // Id and role are both updated before the single signal, so the boundary never sees a
            // half-changed state.
            session = state.section(QLatin1Char('|'), 0, 0);
            role = state.section(QLatin1Char('|'), 1, 1);
            Q_EMIT f.auth->changed();
        }
        QCOMPARE(resets, expected);
    }

    void followsTheAuthenticationHolder()
    {
        Fixture f;
        QVERIFY(f.started());
        int resets = 0;
        bool inbox = false;
        AccountSessionBoundary boundary(AccountSessionBoundary::signedInUserId(*f.auth),
                                        [&](bool resetInbox) {
                                            ++resets;
                                            inbox = resetInbox;
                                        },
                                        AccountSessionBoundary::signedInUserType(*f.auth), *f.auth);

        QVERIFY(f.signIn(QStringLiteral("u-1"), QStringLiteral("individual")));
        QCOMPARE(resets, 0);
        f.auth->lock();
        f.auth->unlock();
        QCOMPARE(resets, 0);

        // A profile refresh that turns the account into a merchant.
        f.service.on("GET", "/auth/profile", FakeResponse::json(profileReply("u-1", "merchant")));
        runTask(f.auth->refreshProfile());
        QCOMPARE(f.auth->userTypeText(), QStringLiteral("merchant"));
        QCOMPARE(resets, 1);
        QVERIFY(inbox);

        f.service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
        runTask(f.auth->logout());
        // Sign-out clears both the user and the role, yet adds only one reset, from 1 to 2.
        QCOMPARE(resets, 2);
        QVERIFY(f.signIn(QStringLiteral("u-2"), QStringLiteral("individual")));
        QCOMPARE(resets, 2);

        // Disposed: no more listening.
        boundary.dispose();
        runTask(f.auth->logout());
        // Shows that the sign-out did take place, so the count staying at 2 is due to dispose().
        QVERIFY(!f.auth->isAuthenticated());
        QCOMPARE(resets, 2);
    }
};

QTEST_GUILESS_MAIN(TestAccountSessionBoundary)
#include "tst_account_session_boundary.moc"
