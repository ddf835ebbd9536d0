#pragma once

// The navigation destinations of each role (read from the role model) and
// the few role rules the navigation shell needs, with roles as their wire
// words ("individual", "bank_staff", "agency_admin", …, "unknown").

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct NavDestination {
    QString label;
    QString route;
    QString icon;
    QStringList extraRoutes;

    bool operator==(const NavDestination &other) const = default;
};

namespace NavigationRoles {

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
