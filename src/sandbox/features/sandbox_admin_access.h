#pragma once

// What the administrators' features share: who may call them and the
// paging of their lists.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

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

} // namespace SandboxAdminAccess
