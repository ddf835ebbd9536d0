// Root's oversight of the admin space: which capability each operator role
// holds (root's switches change what GET /v1/admin/permissions answers the
// admins at once). Every route serves the root role only.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>

using namespace SandboxHandlers;

namespace {

// GET /v1/root/admin-permissions
SandboxReply rootPermissionMatrix(SandboxContext &c)
{
    SandboxAdminAccess::requireRoot(c);
    QJsonArray roles;
    QJsonObject matrix;
    for (const QString &role : SandboxAdminAccess::adminRoles()) {
        roles.append(role);
        matrix.insert(role, SandboxAdminAccess::adminGrants(c.store(), role));
    }
    QJsonArray capabilities;
    for (const QString &key : SandboxAdminAccess::adminCapabilities())
        capabilities.append(key);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("roles"), roles},
                             {QStringLiteral("capabilities"), capabilities},
                             {QStringLiteral("matrix"), matrix}});
}

// PUT /v1/root/admin-permissions {role_name, capability_key, is_enabled}
SandboxReply saveRootPermission(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireRoot(c);
    const QString role = c.body().value(QLatin1String("role_name")).toString();
    const QString capability = c.body().value(QLatin1String("capability_key")).toString();
    const QJsonValue enabled = c.body().value(QLatin1String("is_enabled"));
    if (!SandboxAdminAccess::adminRoles().contains(role))
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    if (!SandboxAdminAccess::adminCapabilities().contains(capability))
        throw refusal(400, QStringLiteral("Fonction inconnue."), QStringLiteral("invalid_capability"));
    if (!enabled.isBool())
        throw refusal(400, QStringLiteral("La valeur doit être vraie ou fausse."), QStringLiteral("invalid_value"));
    c.store().exec(QStringLiteral("INSERT INTO admin_permission_grants (role_name, capability_key, is_enabled, updated_by,"
                                  " updated_at) VALUES (?, ?, ?, ?, ?) ON CONFLICT (role_name, capability_key) DO UPDATE"
                                  " SET is_enabled = excluded.is_enabled, updated_by = excluded.updated_by,"
                                  " updated_at = excluded.updated_at"),
                   {role, capability, enabled.toBool() ? 1 : 0, caller.user.id,
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc())});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("role_name"), role},
                             {QStringLiteral("capability_key"), capability},
                             {QStringLiteral("is_enabled"), enabled.toBool()}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_audit");
    feature.routes = {
        {"GET", "/v1/root/admin-permissions", rootPermissionMatrix},
        {"PUT", "/v1/root/admin-permissions", saveRootPermission},
    };
    return feature;
}()};

} // namespace
