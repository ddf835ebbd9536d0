/*
 * Bundles the application's role and permission rules into the set of callbacks the navigation
 * shell works with. The shell passes roles as strings, so each callback parses its role first,
 * asks AppPermissions or AdminSpacePermissions, and gives back plain words, booleans or list
 * entries.
 */
#include "foundation/auth/navigation_role_rules.h"

#include "foundation/auth/admin_space_permissions.h"
#include "foundation/auth/app_permissions.h"

// The callbacks capture nothing, so the returned rules can be copied and kept freely.
NavigationRoleRules appNavigationRoleRules()
{
    NavigationRoleRules rules;
    rules.roleWord = [](const QString &userType) {
        return AppPermissions::roleWord(AppPermissions::parseRole(userType));
    };
    rules.isAdmin = [](const QString &role) { return AppPermissions::isAdmin(AppPermissions::parseRole(role)); };
    // The user scope leaves the switch and shares the final return, which also covers a value
    // outside the enum.
    rules.navigationScope = [](const QString &role) {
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
    };
    rules.destinations = [](const QString &role, bool rootSpace) {
        QList<NavDestination> list;
        for (const AppNavItem &item :
             AppPermissions::visibleNavigationItemsForRole(AppPermissions::parseRole(role), rootSpace))
            list.append({item.label, item.route, item.icon, item.matchRoutes});
        return list;
    };
    // loadedForRole is handed on as it is, so an empty value stays distinct from false.
    rules.adminDecides = [](const QString &role, const QString &capability, std::optional<bool> loadedForRole) {
        return AdminSpacePermissions::decide(AppPermissions::parseRole(role), capability, loadedForRole);
    };
    return rules;
}
