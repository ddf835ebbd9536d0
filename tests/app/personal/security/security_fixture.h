#pragma once

// The signed-in session of the security page tests, over the fake wallet
// service: a user signed in afresh (unlocked), the page states wired to the
// test's client and to timers that fire when the test says so.

#include "../../foundation/signin/signin_fixture.h"

#include "personal/settings/settings_page_base.h"

#include <QJsonArray>

namespace SecurityFixture {

inline QJsonObject profileWithPin(const QString &userId, const QJsonValue &hasPin)
{
    QJsonObject profile = AuthFixture::profileReply(userId, QStringLiteral("individual"));
    if (hasPin.isUndefined())
        profile.remove(QStringLiteral("has_pin"));
    else
        profile.insert(QStringLiteral("has_pin"), hasPin);
    return profile;
}

struct Session : SigninFixture::Session {
    ManualTimers pageTimers;

    // Signs `userId` in (unlocked); `hasPin` undefined leaves the PIN
    // status to /auth/pin/status.
    bool signIn(const QString &userId, const QJsonValue &hasPin = true, char tokenDigit = '1')
    {
        if (!auth && !start())
            return false;
        service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(userId, QStringLiteral("individual"), tokenDigit)));
        service.on("GET", "/auth/profile", FakeResponse::json(profileWithPin(userId, hasPin)));
        const bool ok = runTask(auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123")));
        service.clearRequests();
        return ok && auth->isAuthenticated() && !auth->isLocked();
    }

    template<typename State>
    std::unique_ptr<State> page()
    {
        auto state = std::make_unique<State>();
        state->setClient(&client);
        state->setTimers(pageTimers.factory());
        state->setAuth(auth.get());
        return state;
    }
};

} // namespace SecurityFixture
