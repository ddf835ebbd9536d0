#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The roles of the role model, read from the profile's `user_type`.
enum class AppRole {
    individual,
    superuser,
    merchant,
    agency,
    agencyAdmin,
    bankStaff,
    bankAdmin,
    admin,
    superadmin,
    root,
    unknown,
};

// Which navigation destinations a role sees.
enum class AppNavigationScope {
    user,
    agency,
    bank,
    admin,
    root,
};

// One navigation destination. `icon` names a Material icon.
struct AppNavItem {
    QString id;
    QString label;
    QString route;
    QString icon;
    QStringList matchRoutes;

    bool operator==(const AppNavItem &) const = default;
};

// Pure rules: role parsing, route access, home routes and navigation items.
class AppPermissions
{
public:
    AppPermissions() = delete;

    static AppRole parseRole(const std::optional<QString> &userType);
    static AppRole parseRole(const QString &userType) { return parseRole(std::optional<QString>(userType)); }
    // The service word of a role (empty for `unknown`).
    static QString roleWord(AppRole role);

    static bool isAdmin(AppRole role);
    static bool isSuperAdmin(AppRole role);
    static bool isRoot(AppRole role);
    static bool canSeeAction(AppRole role);
    static bool canAccessMerchant(AppRole role);
    static bool canAccessBank(AppRole role);
    static bool canAccessAgency(AppRole role);
    static bool canManageCompanyTreasury(AppRole role);

    static bool isOpenCabineRoute(const QString &path);
    static bool isOpenAgencyRoute(const QString &path);

    // `activeAccount` is the active money-account row, when one is known.
    static bool canAccessRoute(AppRole role, const QString &location,
                               std::optional<bool> professionalAgent = std::nullopt,
                               const std::optional<QString> &agentWorkspace = std::nullopt,
                               const std::optional<QJsonObject> &activeAccount = std::nullopt);
    static bool canAccessProfessionalAgentRoute(const QString &location,
                                                const std::optional<QJsonObject> &activeAccount,
                                                AppRole role,
                                                const std::optional<QString> &agentWorkspace);

    static QString defaultHomeRouteForRole(AppRole role);
    static AppNavigationScope navigationScopeForRole(AppRole role);
    static QList<AppNavItem> visibleNavigationItemsForRole(AppRole role, bool inRootWorkspace);

    // The path of a location: query and fragment dropped, "/" when empty.
    static QString normalizePath(const QString &location);
};
