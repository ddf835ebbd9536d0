#pragma once

// An AuthProvider over the fake wallet service, for the shell's tests: a
// stored session of one user is restored (signed in, locked) and can be
// unlocked, locked, signed out or replaced by another user's sign-in.

#include "app/foundation/auth/manual_timer.h"
#include "app/foundation/auth/session_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "support/wait_budget.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

class SessionHolderFixture
{
public:
    SessionHolderFixture()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        service.on("POST", "/auth/logout", FakeResponse::json({{"success", true}}));
    }

    // Restores a stored session of `userId` (or none) and waits for the end
    // of the restore; the session is left locked.
    bool start(const QString &userId = QString())
    {
        if (!userId.isEmpty()) {
            runTask(client.saveToken(AuthFixture::accessToken(userId, AuthFixture::jti('1')), userId));
            service.on("GET", "/auth/profile", FakeResponse::json(AuthFixture::profileReply(userId, QStringLiteral("individual"))));
        }
        auth = std::make_unique<AuthProvider>(client, timers.factory());
        return QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000))
            && auth->isAuthenticated() == !userId.isEmpty();
    }

    // Restores `userId` and unlocks the session.
    bool startUnlocked(const QString &userId)
    {
        if (!start(userId))
            return false;
        auth->unlock();
        return !auth->isLocked();
    }

    bool signInAs(const QString &userId, const QString &userType = QStringLiteral("individual"),
                  const QJsonObject &profileExtra = {})
    {
        service.on("POST", "/auth/login", FakeResponse::json(AuthFixture::signInReply(userId, userType, '2')));
        service.on("GET", "/auth/profile", FakeResponse::json(AuthFixture::profileReply(userId, userType, profileExtra)));
        return runTask(auth->login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123")))
            && auth->userIdText() == userId;
    }

    void signOut() { runTask(auth->logout()); }

    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    ManualTimers timers;
    std::unique_ptr<AuthProvider> auth;
};
