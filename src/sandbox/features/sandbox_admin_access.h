#pragma once

// What the administrators' features share: who may call them, the paging
// of their lists and the people they count.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include "sandbox_store.h"

#include <QJsonObject>
#include <QSqlQuery>

#include <algorithm>
#include <utility>

namespace SandboxAdminAccess {

inline bool isAdminType(const QString &type)
{
    return type == u"admin" || type == u"superadmin" || type == u"root";
}

inline SandboxCaller requireAdmin(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (!isAdminType(caller.user.userType))
        throw SandboxHandlers::refusal(403, QStringLiteral("Cet espace est réservé aux administrateurs."),
                                       QStringLiteral("admin_forbidden"));
    return caller;
}

// The admin-space capabilities, in their order, and the roles that can hold
// them.
inline const QStringList &adminCapabilities()
{
    static const QStringList keys{QStringLiteral("dashboard"), QStringLiteral("users"), QStringLiteral("banks"),
                                  QStringLiteral("agencies"), QStringLiteral("transactions"), QStringLiteral("kyc"),
                                  QStringLiteral("billing"), QStringLiteral("debug")};
    return keys;
}

inline const QStringList &adminRoles()
{
    static const QStringList roles{QStringLiteral("admin"), QStringLiteral("superadmin"), QStringLiteral("root")};
    return roles;
}

// What a role holds: root's choices (`admin_permission_grants`, kept by the
// admin feature) over the defaults, where admin lacks billing.
inline QJsonObject adminGrants(SandboxStore &store, const QString &role)
{
    QJsonObject table;
    for (const QString &key : adminCapabilities())
        table.insert(key, role != u"admin" || key != u"billing");
    QSqlQuery q = store.exec(
        QStringLiteral("SELECT capability_key, is_enabled FROM admin_permission_grants WHERE role_name = ?"), {role});
    while (q.next())
        if (table.contains(q.value(0).toString()))
            table.insert(q.value(0).toString(), q.value(1).toInt() != 0);
    return table;
}

// `limit` (50 by default, at most 100) and `offset` of a list read.
inline std::pair<qint64, qint64> pagination(SandboxContext &c)
{
    bool offsetOk = true;
    bool limitOk = true;
    const QString offsetText = c.query(QStringLiteral("offset"));
    const QString limitText = c.query(QStringLiteral("limit"));
    const qint64 offset = offsetText.isEmpty() ? 0 : offsetText.toLongLong(&offsetOk);
    const qint64 limit = limitText.isEmpty() ? 50 : limitText.toLongLong(&limitOk);
    if (!offsetOk || !limitOk || offset < 0 || limit < 1)
        throw SandboxHandlers::refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_pagination"));
    return {offset, std::min<qint64>(limit, 100)};
}

// Every person the platform counts, one row each (id, user_type,
// created_at): the accounts and the directory's other users. The admin
// dashboard, root's dashboard, the operators' home and root's statistics
// all count these rows, so they give one figure.
inline QString peopleRows()
{
    return QStringLiteral("(SELECT id, user_type, created_at FROM users"
                          " UNION ALL SELECT id, user_type, created_at FROM admin_directory_users)");
}

inline qint64 registeredPeople(SandboxStore &store)
{
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + peopleRows()).toLongLong();
}

} // namespace SandboxAdminAccess
