/*
 * Builds the signed-in state that the admin page tests start from, and the JSON rows they serve.
 * Constructing Fixture starts a session, signs in under the requested role and unlocks it, then
 * creates both holders on the session's one client. A test must check started first, then register
 * answers through service() before a page loads. Rows come as plain objects, so a test can wrap
 * them in whatever reply it needs.
 */
#pragma once

// The admin pages' world over the fake wallet service: an administrator
// signed in and unlocked, the admin holder and the rights holder over the
// same client, and the service's side of the admin lists.

#include "app/foundation/shell/session_holder_fixture.h"

#include "operators/admin/admin_provider.h"
#include "foundation/auth/admin_permissions_provider.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace AdminFixture {

// Index 2 gives a user number as text with leading zeros, and index 3 gives empty names; the other
// indexes give a number, such as 104 for 4.
inline QJsonObject user(int i, const QString &type = QStringLiteral("individual"))
{
    return QJsonObject{{"user_id", QStringLiteral("7c1e0000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))},
                       {"user_number", i == 2 ? QJsonValue("00012") : QJsonValue(100 + i)},
                       {"first_name", i == 3 ? "" : "Bintou"},
                       {"last_name", i == 3 ? "" : QStringLiteral("Kalala %1").arg(i)},
                       {"email", QStringLiteral("u%1@demo.zorvane.cd").arg(i)},
                       {"phone", "+243810000002"},
                       {"user_type", type},
                       {"created_at", "2026-12-01T09:30:00Z"}};
}

inline QJsonObject dossier(const QString &id, const QString &status)
{
    return QJsonObject{{"user_id", id},
                       {"first_name", "Grâce"},
                       {"last_name", "Mbuyi"},
                       {"email", "grace@demo.zorvane.cd"},
                       {"phone", "+243820000001"},
                       {"kyc_status", status},
                       {"identity_document_type", "national_id"},
                       {"identity_document_number", "CD-KIN-204518"},
                       {"city", "Kinshasa"},
                       {"identity_document_front_path", "/uploads/identity/g/recto.jpg"},
                       {"identity_document_back_path", "  "}};
}

// Members are destroyed in reverse order, so both holders go before the session whose client they
// were given.
struct Fixture {
    // `profile`: more members of the viewer's profile ("professional_agent").
    explicit Fixture(const QString &role = QStringLiteral("admin"), const QJsonObject &profile = {})
    {
        // The && skips the sign-in when the start fails, which leaves started false.
        started = session.start(QStringLiteral("admin-1")) && session.signInAs(QStringLiteral("admin-1"), role, profile);
        if (started)
            session.auth->unlock();
        admin = std::make_unique<AdminProvider>(session.client);
        permissions = std::make_unique<AdminPermissionsProvider>(session.client);
    }
    FakeWalletService &service() { return session.service; }

    SessionHolderFixture session;
    bool started = false;
    std::unique_ptr<AdminProvider> admin;
    std::unique_ptr<AdminPermissionsProvider> permissions;
};

} // namespace AdminFixture
