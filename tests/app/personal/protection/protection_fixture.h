#pragma once

// An operator signed in over the fake wallet service, and the status
// replies of the protection tests.

#include "../security/security_fixture.h"

namespace ProtectionFixture {

inline bool signInAs(SecurityFixture::Session &session, const QString &userId, const QString &role, char tokenDigit = '1')
{
    if (!session.auth && !session.start())
        return false;
    session.service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(userId, role, tokenDigit)));
    session.service.on("GET", "/auth/profile", FakeResponse::json(AuthFixture::profileReply(userId, role)));
    const bool ok = runTask(session.auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123")));
    session.service.clearRequests();
    return ok && session.auth->isAuthenticated() && !session.auth->isLocked();
}

// A status reply: `success` and the given flags at the top level.
inline FakeResponse statusAnswer(const QJsonObject &status)
{
    QJsonObject reply{{"success", true}};
    for (auto it = status.begin(); it != status.end(); ++it)
        reply.insert(it.key(), it.value());
    return FakeResponse::json(reply);
}

} // namespace ProtectionFixture
