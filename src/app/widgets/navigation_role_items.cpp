#include "navigation_role_items.h"

#include "foundation/auth/admin_space_permissions.h"

#include "foundation/auth/app_permissions.h"

QString NavigationRoles::parseRole(const QString &userType)
{
    const QString word = AppPermissions::roleWord(AppPermissions::parseRole(userType));
    return word.isEmpty() ? QStringLiteral("unknown") : word;
}

bool NavigationRoles::isAdmin(const QString &role)
{
    return AppPermissions::isAdmin(AppPermissions::parseRole(role));
}

QString NavigationRoles::navigationScopeForRole(const QString &role)
{
    switch (AppPermissions::navigationScopeForRole(AppPermissions::parseRole(role))) {
    case AppNavigationScope::root:
        return QStringLiteral("root");
    case AppNavigationScope::admin:
        return QStringLiteral("admin");
    case AppNavigationScope::bank:
        return QStringLiteral("bank");
    case AppNavigationScope::agency:
        return QStringLiteral("agency");
    case AppNavigationScope::user:
        break;
    }
    return QStringLiteral("user");
}

QList<NavDestination> NavigationRoles::visibleNavigationItemsForRole(const QString &role, bool rootSpace)
{
    QList<NavDestination> list;
    for (const AppNavItem &item : AppPermissions::visibleNavigationItemsForRole(AppPermissions::parseRole(role), rootSpace))
        list.append({item.label, item.route, item.icon, item.matchRoutes});
    return list;
}

bool NavigationRoles::adminCan(const QString &role, const QString &capability, const QString &loadedRole,
                               const QVariantMap &loaded)
{
    std::optional<bool> loadedForRole;
    if (loadedRole == role && loaded.contains(capability))
        loadedForRole = loaded.value(capability).toBool();
    return AdminSpacePermissions::decide(AppPermissions::parseRole(role), capability, loadedForRole);
}
