#pragma once

// The navigation destinations of each role and the few role rules the
// navigation shell needs, with roles as their wire words ("individual",
// "bank_staff", "agency_admin", …, "unknown"). The role model that decides
// them stands above the widgets (foundation/auth): it hands its rules in
// at start-up (NavigationRoles::setRules); until then every role is
// "unknown" and sees no destination.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

struct NavDestination {
    QString label;
    QString route;
    QString icon;
    QStringList extraRoutes;

    bool operator==(const NavDestination &other) const = default;
};

// The role model's answers, as the navigation shell asks them.
struct NavigationRoleRules {
    // The wire word of a profile's `user_type`, empty when it names none.
    std::function<QString(const QString &userType)> roleWord;
    std::function<bool(const QString &role)> isAdmin;
    // "user", "agency", "bank", "admin" or "root".
    std::function<QString(const QString &role)> navigationScope;
    std::function<QList<NavDestination>(const QString &role, bool rootSpace)> destinations;
    // Whether an admin `role` may use `capability`: `loadedForRole` is the
    // flag loaded for that very role, when there is one.
    std::function<bool(const QString &role, const QString &capability, std::optional<bool> loadedForRole)>
        adminDecides;
};

namespace NavigationRoles {

void setRules(NavigationRoleRules rules);

QString parseRole(const QString &userType);
bool isAdmin(const QString &role);
// "user", "agency", "bank", "admin" or "root".
QString navigationScopeForRole(const QString &role);
QList<NavDestination> visibleNavigationItemsForRole(const QString &role, bool rootSpace);
// The admin capability check of the admin-permissions holder: `loaded` is
// the map of capability flags loaded for `loadedRole` (may be empty).
bool adminCan(const QString &role, const QString &capability, const QString &loadedRole,
              const QVariantMap &loaded);

} // namespace NavigationRoles
