/*
 * Answers each role question through one process-wide set of functions, with a fixed answer for a
 * function that is not set: "unknown", the "user" scope, no destinations or false. Setting rules
 * replaces the whole set, so a function left empty in the new one falls back as well.
 */
#include "navigation_role_items.h"

namespace {

NavigationRoleRules &rules()
{
    static NavigationRoleRules given;
    return given;
}

} // namespace

void NavigationRoles::setRules(NavigationRoleRules given)
{
    rules() = std::move(given);
}

QString NavigationRoles::parseRole(const QString &userType)
{
    const QString word = rules().roleWord ? rules().roleWord(userType) : QString();
    return word.isEmpty() ? QStringLiteral("unknown") : word;
}

bool NavigationRoles::isAdmin(const QString &role)
{
    return rules().isAdmin && rules().isAdmin(role);
}

QString NavigationRoles::navigationScopeForRole(const QString &role)
{
    return rules().navigationScope ? rules().navigationScope(role) : QStringLiteral("user");
}

QList<NavDestination> NavigationRoles::visibleNavigationItemsForRole(const QString &role, bool rootSpace)
{
    return rules().destinations ? rules().destinations(role, rootSpace) : QList<NavDestination>{};
}

bool NavigationRoles::adminCan(const QString &role, const QString &capability, const QString &loadedRole,
                               const QVariantMap &loaded)
{
    // Stays empty when the flags belong to another role or lack this capability, so the rule can
    // tell "not loaded" from "loaded as false".
    std::optional<bool> loadedForRole;
    if (loadedRole == role && loaded.contains(capability))
        loadedForRole = loaded.value(capability).toBool();
    return rules().adminDecides && rules().adminDecides(role, capability, loadedForRole);
}
