#pragma once

// The session holder of the sign-in tests, over the fake wallet service on
// loopback, with the answers the service gives: sign-in answers carry a
// refresh token as the real service's do.

#include "../auth/manual_timer.h"
#include "../auth/session_fixture.h"

#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "support/wait_budget.h"

#include <QTest>

#include <memory>

namespace SigninFixture {

inline QJsonObject signInAnswer(const QString &userId, const QString &userType = QStringLiteral("individual"),
                                char tokenDigit = '1')
{
    QJsonObject answer = AuthFixture::signInReply(userId, userType, tokenDigit);
    answer.insert(QStringLiteral("refresh_token"), AuthFixture::refreshToken(AuthFixture::jti(tokenDigit)));
    return answer;
}

inline QJsonObject secondFactorAnswer(const QString &channel, std::optional<int> expiresIn,
                                      const QString &message = QString())
{
    QJsonObject answer{{"success", false}, {"tfa_required", true}, {"channel", channel}};
    if (expiresIn)
        answer.insert(QStringLiteral("expires_in_seconds"), *expiresIn);
    if (!message.isEmpty())
        answer.insert(QStringLiteral("message"), message);
    return answer;
}

struct Session {
    FakeWalletService service;
    MemorySecureStore secure;
    MemoryPreferencesStore prefs;
    HttpClient client;
    ManualTimers timers;
    std::unique_ptr<AuthProvider> auth;

    Session()
    {
        service.start();
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
    }
    ~Session()
    {
        if (auth)
            auth->dispose();
    }
    void storeSession(const QString &userId)
    {
        runTask(client.saveToken(AuthFixture::accessToken(userId, AuthFixture::jti('1')), userId,
                                 AuthFixture::refreshToken(AuthFixture::jti('1'))));
    }
    // Creates the holder and waits for its restore at start.
    bool start()
    {
        auth = std::make_unique<AuthProvider>(client, timers.factory());
        return QTest::qWaitFor([this] { return auth->isInitialized(); }, zorvane::testing::waitBudget(5000));
    }
    // Signs a user in and leaves the session locked, as after a restore.
    bool signInLocked(const QString &userId, bool hasPin = true)
    {
        QJsonObject profile = AuthFixture::profileReply(userId, QStringLiteral("individual"));
        profile.insert(QStringLiteral("has_pin"), hasPin);
        service.on("POST", "/auth/login", FakeResponse::json(signInAnswer(userId)));
        service.on("GET", "/auth/profile", FakeResponse::json(profile));
        if (!runTask(auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"))))
            return false;
        auth->lock();
        service.clearRequests();
        return auth->isLocked();
    }
};

} // namespace SigninFixture
