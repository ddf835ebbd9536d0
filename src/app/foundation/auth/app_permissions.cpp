/*
 * Decides what a role may open and see: which routes it reaches, where it lands and which
 * navigation items it gets. canAccessRoute reduces the location to a path, packs the inputs into
 * an AccessQuery and walks accessRules from top to bottom until one rule gives an answer. For
 * users who count as professional agents, one rule calls canAccessProfessionalAgentRoute, which
 * can refuse at once or pass the path on to the later rules. The path lists and role tests feed
 * those rules. Results follow from the arguments and fixed tables, so no call has to come before
 * another.
 */
#include "foundation/auth/app_permissions.h"

#include <QUrl>

#include <array>

namespace {

struct RoleWord {
    AppRole role;
    const char *word;
};

// Read both ways, by parseRole and by roleWord, so each role and each word stands here once. The
// size has to match the rows: a spare element would be individual with a null word, and an empty
// user type would then parse as individual.
constexpr std::array<RoleWord, 10> roleWords{{
    {AppRole::individual, "individual"},
    {AppRole::superuser, "superuser"},
    {AppRole::merchant, "merchant"},
    {AppRole::agency, "agency"},
    {AppRole::agencyAdmin, "agency_admin"},
    {AppRole::bankStaff, "bank_staff"},
    {AppRole::bankAdmin, "bank_admin"},
    {AppRole::admin, "admin"},
    {AppRole::superadmin, "superadmin"},
    {AppRole::root, "root"},
}};

// Compared as whole strings, so a page below a listed one needs its own entry, as
// /cabine/airtime/listing has. Once past the agent rule, a listed page is open to roles outside
// the agency ones too; a page left out needs canAccessAgency.
const QStringList &openCabinePaths()
{
    static const QStringList paths{
        QStringLiteral("/cabine"),
        QStringLiteral("/cabine/create"),
        QStringLiteral("/cabine/receive"),
        QStringLiteral("/cabine/cash-deposit"),
        QStringLiteral("/cabine/cash-withdraw"),
        QStringLiteral("/cabine/network"),
        QStringLiteral("/cabine/partner-invoices"),
        QStringLiteral("/cabine/cash-closures"),
        QStringLiteral("/cabine/revenue"),
        QStringLiteral("/cabine/airtime"),
        QStringLiteral("/cabine/airtime/listing"),
    };
    return paths;
}

const QStringList &openAgencyPaths()
{
    static const QStringList paths{
        QStringLiteral("/agency"),
        QStringLiteral("/agency/create"),
        QStringLiteral("/agency/register"),
        QStringLiteral("/agency/transfer"),
        QStringLiteral("/agency/receive"),
        QStringLiteral("/agency/admin"),
        QStringLiteral("/agency/deposit"),
        QStringLiteral("/agency/cash-deposit"),
        QStringLiteral("/agency/cash-withdraw"),
        QStringLiteral("/agency/cash-closures"),
        QStringLiteral("/agency/revenue"),
        QStringLiteral("/agency/intl-transfer"),
    };
    return paths;
}

// Paths every professional agent may open, whatever the active account.
const QStringList &agentCommonPaths()
{
    // Without /access-denied here the agent rule would refuse that page to agents, since it runs
    // before the rule that opens it to everyone.
    static const QStringList paths{
        QStringLiteral("/agent/accounts"),
        QStringLiteral("/agent/profile"),
        QStringLiteral("/kyc"),
        QStringLiteral("/security"),
        QStringLiteral("/access-denied"),
        QStringLiteral("/about"),
        QStringLiteral("/help-manual"),
        QStringLiteral("/release-notes"),
        QStringLiteral("/sessions"),
        QStringLiteral("/privacy"),
        QStringLiteral("/help-support"),
        QStringLiteral("/support-tickets"),
        QStringLiteral("/change-password"),
        QStringLiteral("/change-phone"),
        QStringLiteral("/change-pin"),
    };
    return paths;
}

bool startsWith(const QString &path, const char *prefix)
{
    // Compares characters, not path segments: /cabines also starts with /cabine, so the order of
    // the rules that use this matters.
    return path.startsWith(QLatin1String(prefix));
}

// The path itself or any path below it.
bool isOrUnder(const QString &path, const char *base)
{
    const QLatin1String b(base);
    // The size test keeps at() within range, and the slash test keeps siblings out: for /bank,
    // /bank/tickets matches and /banking does not.
    return path == b || (path.startsWith(b) && path.size() > b.size() && path.at(b.size()) == QLatin1Char('/'));
}

bool anyIsOrUnder(const QString &path, std::initializer_list<const char *> bases)
{
    for (const char *base : bases) {
        if (isOrUnder(path, base))
            return true;
    }
    return false;
}

bool isTrueOrOne(const QJsonValue &value)
{
    // Accepts a JSON true or the number 1; a string, a null or a missing field gives false.
    return (value.isBool() && value.toBool()) || (value.isDouble() && value.toDouble() == 1.0);
}

bool countsAsAgent(AppRole role, std::optional<bool> professionalAgent)
{
    // A known flag beats the role, so an admin with false is no agent and a merchant with true is
    // one. Without a flag, admin and superadmin count as agents and other roles do not.
    if (professionalAgent)
        return *professionalAgent;
    return role == AppRole::admin || role == AppRole::superadmin;
}

// What one access decision reads.
struct AccessQuery {
    AppRole role;
    QString path;
    std::optional<bool> professionalAgent;
    std::optional<QString> agentWorkspace;
    // A reference, not a copy: the query must not outlive the canAccessRoute call that built it.
    const std::optional<QJsonObject> &activeAccount;
};

// One rule of the access table: when `applies` holds, `decide` answers; an
// answer of nullopt lets the following rules decide.
struct AccessRule {
    bool (*applies)(const AccessQuery &);
    std::optional<bool> (*decide)(const AccessQuery &);
};

// The route-access rules, in order: the first rule that applies decides.
const std::array<AccessRule, 15> accessRules{{
    // The company treasury, before the professional-agent gate.
    {[](const AccessQuery &q) { return isOrUnder(q.path, "/company-treasury"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::canManageCompanyTreasury(q.role); }},
    // Professional agents (root excepted) only reach their own workspace.
    {[](const AccessQuery &q) { return q.role != AppRole::root && countsAsAgent(q.role, q.professionalAgent); },
     [](const AccessQuery &q) -> std::optional<bool> {
         // A refusal here is final, but a pass is not: an admin with no flag passes on
         // /admin/users and the /admin rule below then checks the role, while /admin/banks is
         // refused here.
         if (!AppPermissions::canAccessProfessionalAgentRoute(q.path, q.activeAccount, q.role, q.agentWorkspace))
             return false;
         return std::nullopt;
     }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/agent/"); },
     [](const AccessQuery &q) -> std::optional<bool> {
         // Agents other than root come here only after passing the rule above, so /agent/accounts
         // is open to them. Root skipped that rule and gets in only with the flag set to true.
         if (q.professionalAgent)
             return *q.professionalAgent;
         return q.role == AppRole::admin || q.role == AppRole::superadmin;
     }},
    {[](const AccessQuery &q) { return q.path == QLatin1String("/access-denied"); },
     [](const AccessQuery &) -> std::optional<bool> { return true; }},
    {[](const AccessQuery &q) {
         // Has to stand before the /cabine and /merchant rules, whose prefixes match /cabines and
         // /merchant/register and would refuse an individual.
         return q.path == QLatin1String("/cabines") || q.path == QLatin1String("/agences")
             || q.path == QLatin1String("/merchant/register");
     },
     [](const AccessQuery &) -> std::optional<bool> { return true; }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/account-security/cases"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::isAdmin(q.role); }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/root"); },
     [](const AccessQuery &q) -> std::optional<bool> { return q.role == AppRole::root; }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/admin/billing") || startsWith(q.path, "/admin/votes"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::isSuperAdmin(q.role); }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/admin"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::isAdmin(q.role); }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/agency"); },
     [](const AccessQuery &q) -> std::optional<bool> {
         return openAgencyPaths().contains(q.path) || AppPermissions::canAccessAgency(q.role);
     }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/cabine"); },
     [](const AccessQuery &q) -> std::optional<bool> {
         return openCabinePaths().contains(q.path) || AppPermissions::canAccessAgency(q.role);
     }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/bank"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::canAccessBank(q.role); }},
    {[](const AccessQuery &q) { return startsWith(q.path, "/merchant"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::canAccessMerchant(q.role); }},
    {[](const AccessQuery &q) { return q.path == QLatin1String("/debug"); },
     [](const AccessQuery &q) -> std::optional<bool> { return AppPermissions::canSeeAction(q.role); }},
    {[](const AccessQuery &) { return true; },
     [](const AccessQuery &) -> std::optional<bool> { return true; }},
}};

// The id, route and icon go through fromLatin1 and so have to stay plain ASCII; labels come as
// QString because some hold accented letters, such as Opérations.
AppNavItem item(const char *id, const QString &label, const char *route, const char *icon,
                QStringList matchRoutes = {})
{
    return AppNavItem{QString::fromLatin1(id), label, QString::fromLatin1(route), QString::fromLatin1(icon),
                      std::move(matchRoutes)};
}

QStringList paths(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *p : list)
        out.append(QString::fromLatin1(p));
    return out;
}

} // namespace

AppRole AppPermissions::parseRole(const std::optional<QString> &userType)
{
    if (!userType)
        return AppRole::unknown;
    // Case and surrounding spaces are dropped first, so " Bank_Staff " gives bankStaff. The
    // underscore counts: bankstaff is not found and gives unknown.
    const QString word = userType->trimmed().toLower();
    for (const RoleWord &entry : roleWords) {
        if (word == QLatin1String(entry.word))
            return entry.role;
    }
    return AppRole::unknown;
}

QString AppPermissions::roleWord(AppRole role)
{
    for (const RoleWord &entry : roleWords) {
        if (entry.role == role)
            return QString::fromLatin1(entry.word);
    }
    return {};
}

bool AppPermissions::isAdmin(AppRole role)
{
    // superuser is left out despite its reach elsewhere: it passes the merchant, bank, agency and
    // treasury tests, but no admin one.
    return role == AppRole::admin || role == AppRole::superadmin || role == AppRole::root;
}

bool AppPermissions::isSuperAdmin(AppRole role)
{
    // Guards /admin/billing and /admin/votes, whose rule stands before the wider /admin one;
    // placed after it, plain admin would be let in.
    return role == AppRole::superadmin || role == AppRole::root;
}

bool AppPermissions::isRoot(AppRole role)
{
    return role == AppRole::root;
}

bool AppPermissions::canSeeAction(AppRole role)
{
    return isAdmin(role);
}

bool AppPermissions::canAccessMerchant(AppRole role)
{
    return role == AppRole::merchant || role == AppRole::superuser || role == AppRole::root;
}

bool AppPermissions::canAccessBank(AppRole role)
{
    return role == AppRole::bankStaff || role == AppRole::bankAdmin || role == AppRole::root
        || role == AppRole::superuser;
}

bool AppPermissions::canAccessAgency(AppRole role)
{
    return role == AppRole::agency || role == AppRole::agencyAdmin || role == AppRole::root
        || role == AppRole::superuser;
}

bool AppPermissions::canManageCompanyTreasury(AppRole role)
{
    // The same four roles as canAccessBank. Since the treasury rule comes first in the table, this
    // alone decides on /company-treasury and the pages below it, even for agents.
    return role == AppRole::root || role == AppRole::bankStaff || role == AppRole::bankAdmin
        || role == AppRole::superuser;
}

QString AppPermissions::normalizePath(const QString &location)
{
    if (location.isEmpty())
        return QStringLiteral("/");
    // QUrl separates the path and decodes percent escapes. /kyc?step=2#top gives /kyc, and ?step=2
    // alone has no path and gives /. A trailing slash stays, so /kyc/ does not match the exact
    // entry /kyc.
    const QString path = QUrl(location).path();
    return path.isEmpty() ? QStringLiteral("/") : path;
}

bool AppPermissions::isOpenCabineRoute(const QString &path)
{
    return openCabinePaths().contains(normalizePath(path));
}

bool AppPermissions::isOpenAgencyRoute(const QString &path)
{
    return openAgencyPaths().contains(normalizePath(path));
}

bool AppPermissions::canAccessRoute(AppRole role, const QString &location, std::optional<bool> professionalAgent,
                                    const std::optional<QString> &agentWorkspace,
                                    const std::optional<QJsonObject> &activeAccount)
{
    const AccessQuery query{role, normalizePath(location), professionalAgent, agentWorkspace, activeAccount};
    for (const AccessRule &rule : accessRules) {
        if (!rule.applies(query))
            continue;
        // An empty answer goes on to the next rule even though this one applied; only the agent
        // rule gives one.
        if (const std::optional<bool> answer = rule.decide(query))
            return *answer;
    }
    // The last rule in the table answers true for whatever reaches it, so a path that no rule
    // names is allowed. A new restricted area therefore needs its own rule above that last one.
    return true;
}

bool AppPermissions::canAccessProfessionalAgentRoute(const QString &location,
                                                     const std::optional<QJsonObject> &activeAccount,
                                                     AppRole role, const std::optional<QString> &agentWorkspace)
{
    // The method is public and may get a raw location; a plain path from canAccessRoute comes
    // through unchanged.
    const QString path = normalizePath(location);
    const QString workspace = agentWorkspace.value_or(QString());

    // Workspace and role must agree: bankStaff in the bank workspace opens /bank/tickets, while
    // the same role in the cabine workspace does not.
    if (workspace == QLatin1String("bank") && (role == AppRole::bankStaff || role == AppRole::bankAdmin)
        && anyIsOrUnder(path, {"/bank", "/company-treasury"}))
        return true;
    // The create page is on the open list but is held back from agents: it skips this shortcut,
    // and since no later test names it, the result is false.
    if (workspace == QLatin1String("cabine") && (role == AppRole::agency || role == AppRole::agencyAdmin)
        && path != QLatin1String("/cabine/create") && openCabinePaths().contains(path))
        return true;
    if (agentCommonPaths().contains(path))
        return true;
    // No role is looked at here. Through canAccessRoute that stays with the later rules: an agency
    // agent passes on /admin/users and is then refused by the /admin rule, as isAdmin is false for
    // it.
    if (anyIsOrUnder(path, {"/admin/users", "/admin/kyc", "/account-security/cases", "/settings"}))
        return true;

    // From here on the answer depends on the active account, so without one the remaining paths
    // are closed.
    if (!activeAccount)
        return false;
    const QJsonObject &account = *activeAccount;
    const QString product = account.value(QLatin1String("product")).toString();
    // Ownership is accepted as true or as 1, hence isTrueOrOne; the founder field and the
    // permissions below count only as a JSON true, so a 1 there is refused.
    const bool operatorEnterprise =
        product == QLatin1String("enterprise") && isTrueOrOne(account.value(QLatin1String("is_zorvane_owned")));
    const bool founderPersonal = product == QLatin1String("money")
        && account.value(QLatin1String("founder_personal_allowed")) == QJsonValue(true);
    if (!operatorEnterprise && !founderPersonal)
        return false;

    // A missing permissions field, or one that is no object, becomes an empty object, whose view
    // and spend are undefined and not equal to true, so both are denied.
    const QJsonObject permissions = account.value(QLatin1String("permissions")).toObject();
    if (permissions.value(QLatin1String("view")) != QJsonValue(true))
        return false;
    // Has to precede the spend test: /withdraw/tickets lies under /withdraw but needs view alone.
    // With view true and no spend, /transactions/9 and /withdraw/tickets pass while /withdraw
    // gives false.
    if (anyIsOrUnder(path, {"/transactions", "/receive", "/withdraw/tickets"}))
        return true;
    if (permissions.value(QLatin1String("spend")) != QJsonValue(true))
        return false;
    return anyIsOrUnder(path, {"/transfer", "/withdraw", "/exchange"});
}

QString AppPermissions::defaultHomeRouteForRole(AppRole role)
{
    switch (role) {
    case AppRole::admin:
    case AppRole::superadmin:
        // An admin whose agent flag is unset counts as an agent, and the agent rule passes
        // /admin/users but not /admin, so this landing page cannot simply be shortened.
        return QStringLiteral("/admin/users");
    case AppRole::bankStaff:
    case AppRole::bankAdmin:
        return QStringLiteral("/bank");
    case AppRole::agency:
    case AppRole::agencyAdmin:
        return QStringLiteral("/agency");
    // Covers individual, superuser, merchant and unknown, and root too, which does not land on its
    // own /root pages.
    default:
        return QStringLiteral("/dashboard");
    }
}

AppNavigationScope AppPermissions::navigationScopeForRole(AppRole role)
{
    switch (role) {
    case AppRole::root:
        return AppNavigationScope::root;
    case AppRole::admin:
    case AppRole::superadmin:
        return AppNavigationScope::admin;
    case AppRole::bankStaff:
    case AppRole::bankAdmin:
        return AppNavigationScope::bank;
    case AppRole::agency:
    case AppRole::agencyAdmin:
        return AppNavigationScope::agency;
    // Merchant ends up here too, so visibleNavigationItemsForRole has to pick out its own list
    // before it asks for the scope.
    default:
        return AppNavigationScope::user;
    }
}

QList<AppNavItem> AppPermissions::visibleNavigationItemsForRole(AppRole role, bool inRootWorkspace)
{
    // Both conditions count: root outside its workspace falls through to the user items at the
    // end, and the flag does nothing for any other role.
    if (inRootWorkspace && role == AppRole::root) {
        static const QList<AppNavItem> rootItems{
            item("root_dashboard", QStringLiteral("Accueil"), "/root", "space_dashboard_outlined"),
            item("root_services", QStringLiteral("Outils"), "/root/modules", "dashboard_customize",
                 paths({"/root/services", "/root/airtime-catalog", "/root/airtime-listing", "/root/guide",
                        "/root/entities", "/root/entity", "/root/agencies", "/root/agencies-pending",
                        "/root/agency-rules", "/root/work-queue", "/root/validations", "/root/alerts",
                        "/root/search", "/root/data-quality", "/root/support", "/root/business-rules",
                        "/root/rule-simulator", "/root/decision-history", "/root/tontines", "/root/tirages",
                        "/root/votes", "/root/partner-banks", "/root/entity-health", "/root/sensitive-approvals",
                        "/root/document-center", "/root/settings", "/root/statistics", "/root/legal",
                        "/root/personnel", "/root/account-tiers", "/root/reserved-accounts",
                        "/root/financial-account-register", "/root/escrow-disputes", "/root/downgrade-requests",
                        "/root/bill-settlements", "/root/company-treasury", "/root/support-tickets",
                        "/root/appearance", "/root/platform-statistics"})),
            item("root_users", QStringLiteral("Utilisateurs"), "/root/users", "admin_panel_settings",
                 paths({"/root/admin-permissions", "/root/view-user"})),
            item("root_finance", QStringLiteral("Finance"), "/root/finance", "tune",
                 paths({"/root/revenue-accounts", "/root/revenue-account-management", "/root/enterprise-accounts",
                        "/root/accounting", "/root/cash-closures", "/root/zorvane-revenue",
                        "/root/bank-reconciliation", "/root/receipt-proofs"})),
            item("root_audit", QStringLiteral("Audit"), "/root/audit", "manage_search"),
        };
        // Each list is built on its first use and then returned as a copy, which Qt shares until
        // someone changes it.
        return rootItems;
    }
    if (role == AppRole::merchant) {
        static const QList<AppNavItem> merchantItems{
            item("merchant_home", QStringLiteral("Accueil"), "/dashboard", "home"),
            // With the pages its screen opens: the extras, the vouchers
            // handed over at the counter, the shop's registration.
            item("merchant_collection", QStringLiteral("Encaisser"), "/merchant/encaissement", "point_of_sale",
                 paths({"/merchant/encaissement", "/merchant-extras", "/merchant/targeted-vouchers", "/merchant/register"})),
            item("merchant_qr", QStringLiteral("QR"), "/receive", "qr_code_2", paths({"/scan", "/qr/scan"})),
            item("merchant_api", QStringLiteral("Shopnest"), "/merchant/api-keys", "hub",
                 paths({"/merchant/api-keys"})),
            item("merchant_profile", QStringLiteral("Profil"), "/profile", "person",
                 paths({"/settings", "/sessions", "/change-password", "/change-phone", "/change-pin", "/kyc",
                        "/privacy", "/help-support", "/account-rules"})),
        };
        return merchantItems;
    }
    // There is no default label, so a compiler can warn when a new scope has no case.
    switch (navigationScopeForRole(role)) {
    case AppNavigationScope::agency: {
        static const QList<AppNavItem> agencyItems{
            item("agency_home", QStringLiteral("Accueil"), "/dashboard", "home"),
            item("agency_dashboard", QStringLiteral("Agence"), "/agency", "storefront"),
            item("agency_operations", QStringLiteral("Opérations"), "/agency/intl-transfer", "account_balance_wallet",
                 paths({"/agency/transfer", "/agency/cash-closures", "/agency/revenue"})),
            item("agency_qr", QStringLiteral("QR"), "/agency/receive", "qr_code_2", paths({"/scan", "/qr/scan"})),
            item("agency_admin", QStringLiteral("Admin"), "/agency/admin", "admin_panel_settings"),
            item("agency_revenue", QStringLiteral("Benefices"), "/agency/revenue", "paid"),
            item("agency_history", QStringLiteral("Historique"), "/transactions", "history"),
        };
        return agencyItems;
    }
    case AppNavigationScope::bank: {
        static const QList<AppNavItem> bankItems{
            item("bank_dashboard", QStringLiteral("Guichet"), "/bank", "account_balance"),
            item("bank_tickets", QStringLiteral("Tickets"), "/bank/tickets", "confirmation_num"),
            item("bank_validate", QStringLiteral("QR"), "/scan", "verified", paths({"/qr/scan"})),
            item("bank_admin", QStringLiteral("Admin"), "/bank/admin", "admin_panel_settings"),
            item("bank_history", QStringLiteral("Historique"), "/bank/history", "history"),
        };
        return bankItems;
    }
    case AppNavigationScope::admin: {
        static const QList<AppNavItem> adminItems{
            item("admin_dashboard", QStringLiteral("Admin"), "/admin", "admin_panel_settings"),
            item("admin_users", QStringLiteral("Utilisateurs"), "/admin/users", "people_alt"),
            item("admin_ops", QStringLiteral("Opérations"), "/admin/transactions", "receipt_long",
                 paths({"/admin/banks", "/admin/agencies", "/admin/mobile-money", "/admin/airtime"})),
            item("admin_reports", QStringLiteral("Rapports"), "/admin/kyc", "assessment"),
        };
        return adminItems;
    }
    case AppNavigationScope::user:
    case AppNavigationScope::root:
        // Root outside its workspace and the user scope share the list below.
        break;
    }
    static const QList<AppNavItem> userItems{
        item("user_home", QStringLiteral("Accueil"), "/dashboard", "home"),
        item("user_transactions", QStringLiteral("Transactions"), "/transactions", "receipt_long"),
        item("user_qr", QStringLiteral("QR"), "/receive", "qr_code_2", paths({"/scan", "/qr/scan"})),
        item("user_discover", QStringLiteral("Découvrir"), "/discover", "explore_outlined"),
        item("user_profile", QStringLiteral("Profil"), "/profile", "person",
             paths({"/settings", "/sessions", "/change-password", "/change-phone", "/change-pin", "/kyc", "/privacy",
                    "/help-support", "/support-tickets", "/account-rules"})),
    };
    return userItems;
}
