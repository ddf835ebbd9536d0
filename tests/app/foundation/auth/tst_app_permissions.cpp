// The role model: role parsing, the route-access table, the professional-
// agent rules, home routes and navigation destinations.

#include "foundation/auth/app_permissions.h"

#include <QJsonObject>
#include <QTest>

#include <map>

// Test data columns travel through QVariant, so the types used in addColumn and QFETCH are
// declared to the meta-type system. The macro has to stand at global scope, ahead of the first
// use.
Q_DECLARE_METATYPE(AppRole)
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<QJsonObject>)

namespace {

// The route table is built by looping over this list, so a role added to the enum gets no rows
// until it is added here as well.
const QList<AppRole> allRoles{AppRole::individual, AppRole::superuser, AppRole::merchant, AppRole::agency,
                              AppRole::agencyAdmin, AppRole::bankStaff, AppRole::bankAdmin, AppRole::admin,
                              AppRole::superadmin, AppRole::root, AppRole::unknown};

// Names for test rows and failure messages. They follow the enum spelling, so agencyAdmin here is
// not the agency_admin word that parseRole reads.
const char *roleName(AppRole role)
{
    // There is no default branch, which lets the compiler warn when a new role has no name. The
    // question mark covers values outside the enum.
    switch (role) {
    case AppRole::individual: return "individual";
    case AppRole::superuser: return "superuser";
    case AppRole::merchant: return "merchant";
    case AppRole::agency: return "agency";
    case AppRole::agencyAdmin: return "agencyAdmin";
    case AppRole::bankStaff: return "bankStaff";
    case AppRole::bankAdmin: return "bankAdmin";
    case AppRole::admin: return "admin";
    case AppRole::superadmin: return "superadmin";
    case AppRole::root: return "root";
    case AppRole::unknown: return "unknown";
    }
    return "?";
}

using R = AppRole;
// Includes the unknown role, so a location marked with it is open even when the user's type was
// not recognised. It is initialised after allRoles, in definition order within the file, so the
// copy is complete.
const QList<AppRole> everyone = allRoles;
// For locations that are closed to every role outside professional-agent mode, root included.
const QList<AppRole> nobody{};
// Superuser and root may enter the agency space, but the admin and superadmin roles may not.
const QList<AppRole> agencyRoles{R::agency, R::agencyAdmin, R::root, R::superuser};
const QList<AppRole> bankRoles{R::bankStaff, R::bankAdmin, R::root, R::superuser};
const QList<AppRole> merchantRoles{R::merchant, R::superuser, R::root};
// Superuser is left out: it opens the agency, bank and merchant spaces but not the admin one.
const QList<AppRole> adminRoles{R::admin, R::superadmin, R::root};
const QList<AppRole> superAdminRoles{R::superadmin, R::root};
// The same four roles as for the bank space, kept as a separate list because it states a separate
// rule.
const QList<AppRole> treasuryRoles{R::root, R::bankStaff, R::bankAdmin, R::superuser};

// One representative location of each space, and the roles that may open
// it when the user is not a professional agent.
const std::vector<std::pair<const char *, QList<AppRole>>> accessTable{
    {"/dashboard", everyone},
    {"/transfer?currency=USD", everyone},
    {"", everyone},
    {"/agency", everyone},
    {"/agency/settings", agencyRoles},
    {"/cabine/create", everyone},
    {"/cabine/settings", agencyRoles},
    {"/cabine-invoices", agencyRoles},
    {"/cabines", everyone},
    {"/agences", everyone},
    {"/bank", bankRoles},
    {"/bank-details", bankRoles},
    {"/merchant/api-keys", merchantRoles},
    {"/merchant-extras", merchantRoles},
    {"/merchant/register", everyone},
    {"/admin/users?tab=2", adminRoles},
    {"/admin/billing", superAdminRoles},
    {"/admin/votes/12", superAdminRoles},
    {"/root", {R::root}},
    {"/root/users#top", {R::root}},
    {"/company-treasury/history", treasuryRoles},
    {"/account-security/cases", adminRoles},
    {"/debug", adminRoles},
    {"/agent/accounts", nobody},
    {"/agent-locator", everyone},
    {"/access-denied", everyone},
};

// Builds an active account for the agent rules. The two keys set here replace any of the same name
// in extra, and the flags that decide ownership are passed through extra.
QJsonObject account(const char *product, QJsonObject extra, bool view, bool spend)
{
    QJsonObject row = extra;
    row.insert(QStringLiteral("product"), QString::fromLatin1(product));
    row.insert(QStringLiteral("permissions"), QJsonObject{{QStringLiteral("view"), view}, {QStringLiteral("spend"), spend}});
    return row;
}

} // namespace

class TestAppPermissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseRole_data()
    {
        QTest::addColumn<std::optional<QString>>("userType");
        QTest::addColumn<AppRole>("role");
        // Blanks around the word are dropped and capitals ignored, so " Bank_Admin " is read as
        // bank_admin.
        QTest::newRow("bank admin, blanks, capitals") << std::optional<QString>(QStringLiteral(" Bank_Admin ")) << R::bankAdmin;
        QTest::newRow("individual") << std::optional<QString>(QStringLiteral("individual")) << R::individual;
        QTest::newRow("superuser") << std::optional<QString>(QStringLiteral("superuser")) << R::superuser;
        QTest::newRow("merchant") << std::optional<QString>(QStringLiteral("merchant")) << R::merchant;
        QTest::newRow("agency") << std::optional<QString>(QStringLiteral("agency")) << R::agency;
        QTest::newRow("agency admin") << std::optional<QString>(QStringLiteral("agency_admin")) << R::agencyAdmin;
        QTest::newRow("bank staff") << std::optional<QString>(QStringLiteral("BANK_STAFF")) << R::bankStaff;
        QTest::newRow("admin") << std::optional<QString>(QStringLiteral("admin")) << R::admin;
        QTest::newRow("superadmin") << std::optional<QString>(QStringLiteral("superadmin")) << R::superadmin;
        // The trailing line break is dropped like a blank.
        QTest::newRow("root") << std::optional<QString>(QStringLiteral("Root\n")) << R::root;
        QTest::newRow("none") << std::optional<QString>() << R::unknown;
        QTest::newRow("empty") << std::optional<QString>(QString()) << R::unknown;
        // The separator must be an underscore; a near miss gives the unknown role and not the
        // closest one.
        QTest::newRow("hyphenated word") << std::optional<QString>(QStringLiteral("agency-admin")) << R::unknown;
        // Ignoring case turns this into bankadmin, which still lacks the underscore and so is
        // unknown.
        QTest::newRow("camel case word") << std::optional<QString>(QStringLiteral("bankAdmin")) << R::unknown;
        QTest::newRow("other word") << std::optional<QString>(QStringLiteral("cashier")) << R::unknown;
    }

    void parseRole()
    {
        QFETCH(std::optional<QString>, userType);
        QFETCH(AppRole, role);
        QCOMPARE(AppPermissions::parseRole(userType), role);
        // Round trip: the word written for a role must read back as that role, whichever spelling
        // it was parsed from.
        if (role != R::unknown)
            QCOMPARE(AppPermissions::parseRole(AppPermissions::roleWord(role)), role);
    }

    // Every role against one location of each space, as one table.
    void routeAccessTable_data()
    {
        QTest::addColumn<AppRole>("role");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("allowed");
        // Crosses 26 locations with 11 roles into 286 rows. The table pairs similar paths on
        // purpose: /agency is open while /agency/settings is not, /bank-details is guarded like
        // /bank, yet /cabines is open although /cabine/settings is restricted. Queries and
        // fragments do not change the verdict.
        for (const auto &[location, roles] : accessTable) {
            for (AppRole role : allRoles) {
                // The row name joins role and location, for example "merchant /bank", so a failure
                // points to one cell. The expected value is plain membership in the list of the
                // location.
                QTest::addRow("%s %s", roleName(role), location)
                    << role << QString::fromLatin1(location) << roles.contains(role);
            }
        }
    }

    void routeAccessTable()
    {
        QFETCH(AppRole, role);
        QFETCH(QString, location);
        QFETCH(bool, allowed);
        // The agent flag is false, not left empty: an empty flag makes an admin count as a
        // professional agent, and rows such as admin on /dashboard would then be refused.
        QCOMPARE(AppPermissions::canAccessRoute(role, location, false, std::nullopt, std::nullopt), allowed);
    }

    void professionalAgentRules_data()
    {
        QTest::addColumn<AppRole>("role");
        QTest::addColumn<std::optional<bool>>("agent");
        QTest::addColumn<QString>("workspace");
        QTest::addColumn<std::optional<QJsonObject>>("activeAccount");
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("allowed");

        // An unknown agent flag, as opposed to a known false. For admin and superadmin it is
        // handled as if they were agents, which the paired rows below bring out.
        const std::optional<bool> none;
        const std::optional<QJsonObject> noAccount;
        const QJsonObject owned{{QStringLiteral("is_zorvane_owned"), true}};
        // These accounts vary one thing at a time: the view and spend permissions, how ownership
        // is written, and the product. An enterprise account opens pages when it is owned, a money
        // account when its founder flag is set.
        const std::optional<QJsonObject> viewOnly = account("enterprise", owned, true, false);
        const std::optional<QJsonObject> viewAndSpend = account("enterprise", owned, true, true);
        const std::optional<QJsonObject> ownedAsOne =
            account("enterprise", {{QStringLiteral("is_zorvane_owned"), 1}}, true, true);
        // Ownership accepts true and the number 1 but not a text, so this account behaves like one
        // that is not owned.
        const std::optional<QJsonObject> ownedAsText =
            account("enterprise", {{QStringLiteral("is_zorvane_owned"), QStringLiteral("true")}}, true, true);
        const std::optional<QJsonObject> notOwned = account("enterprise", {}, true, true);
        const std::optional<QJsonObject> founder =
            account("money", {{QStringLiteral("founder_personal_allowed"), true}}, true, false);
        const std::optional<QJsonObject> personal = account("money", {}, true, true);
        // May spend but not view, to show that spending does not imply viewing.
        const std::optional<QJsonObject> noView = account("enterprise", owned, false, true);

        QTest::newRow("admin, flag none, dashboard") << R::admin << none << "" << noAccount << "/dashboard" << false;
        // Even an owned account with both permissions does not open the dashboard, so the refusal
        // does not depend on the account.
        QTest::newRow("admin, flag none, dashboard with account")
            << R::admin << none << "" << viewAndSpend << "/dashboard" << false;
        QTest::newRow("admin, flag none, user detail") << R::admin << none << "" << noAccount << "/admin/users/42" << true;
        // Billing is normally open to a superadmin. With the flag unknown it is refused; in the
        // next row a known false opens it.
        QTest::newRow("superadmin, flag none, billing")
            << R::superadmin << none << "" << noAccount << "/admin/billing" << false;
        QTest::newRow("superadmin, not an agent, billing")
            << R::superadmin << std::optional<bool>(false) << "" << noAccount << "/admin/billing" << true;
        QTest::newRow("admin, not an agent, dashboard")
            << R::admin << std::optional<bool>(false) << "" << noAccount << "/dashboard" << true;
        // The reverse of the plain route table, where this location is closed to every role: the
        // agent space opens only in agent mode.
        QTest::newRow("admin, flag none, agent space") << R::admin << none << "" << noAccount << "/agent/accounts" << true;
        QTest::newRow("individual agent, agent space")
            << R::individual << std::optional<bool>(true) << "" << noAccount << "/agent/profile" << true;
        QTest::newRow("agent, kyc") << R::individual << std::optional<bool>(true) << "" << noAccount << "/kyc" << true;
        QTest::newRow("agent, settings below") << R::agency << std::optional<bool>(true) << "" << noAccount
                                               << "/settings/security" << true;
        QTest::newRow("agent, security cases below") << R::admin << none << "" << noAccount
                                                     << "/account-security/cases/7" << true;
        // Shares its first letters with the agent space but is not below it. Agents are refused
        // here, although the plain table opens this location to everyone else.
        QTest::newRow("agent, agent locator") << R::individual << std::optional<bool>(true) << "" << noAccount
                                              << "/agent-locator" << false;
        // Treasury access follows the bank role; the workspace chosen here is not the bank one and
        // no account is active.
        QTest::newRow("bank staff, other workspace, treasury")
            << R::bankStaff << std::optional<bool>(true) << "administration" << noAccount
            << "/company-treasury/history" << true;
        QTest::newRow("bank workspace, tickets")
            << R::bankStaff << std::optional<bool>(true) << "bank" << noAccount << "/bank/tickets" << true;
        QTest::newRow("bank workspace, dashboard")
            << R::bankAdmin << std::optional<bool>(true) << "bank" << noAccount << "/dashboard" << false;
        // The workspace alone is not enough: an agency role that names the bank workspace is still
        // refused.
        QTest::newRow("bank workspace for an agency role")
            << R::agency << std::optional<bool>(true) << "bank" << noAccount << "/bank" << false;
        QTest::newRow("cabine workspace, receive")
            << R::agency << std::optional<bool>(true) << "cabine" << noAccount << "/cabine/receive" << true;
        QTest::newRow("cabine workspace, listing")
            << R::agencyAdmin << std::optional<bool>(true) << "cabine" << noAccount << "/cabine/airtime/listing" << true;
        // Open to everyone outside agent mode, but not among the pages of the cabine workspace.
        QTest::newRow("cabine workspace, create")
            << R::agency << std::optional<bool>(true) << "cabine" << noAccount << "/cabine/create" << false;
        // The role fits and the page is a cabine page, so it is the workspace that causes the
        // refusal.
        QTest::newRow("administration workspace, cabine")
            << R::agency << std::optional<bool>(true) << "administration" << noAccount << "/cabine/receive" << false;
        QTest::newRow("view only, transactions")
            << R::individual << std::optional<bool>(true) << "" << viewOnly << "/transactions" << true;
        QTest::newRow("view only, receive below")
            << R::individual << std::optional<bool>(true) << "" << viewOnly << "/receive/usd" << true;
        // Tickets count as viewing although they lie below /withdraw, which needs the spend
        // permission two rows further on.
        QTest::newRow("view only, tickets") << R::individual << std::optional<bool>(true) << "" << viewOnly
                                            << "/withdraw/tickets" << true;
        QTest::newRow("view only, transfer")
            << R::individual << std::optional<bool>(true) << "" << viewOnly << "/transfer" << false;
        QTest::newRow("view only, withdraw")
            << R::individual << std::optional<bool>(true) << "" << viewOnly << "/withdraw" << false;
        // The query is cut off before the path is matched, so the amount has no effect.
        QTest::newRow("spend, transfer") << R::individual << std::optional<bool>(true) << "" << viewAndSpend
                                         << "/transfer?amount=1" << true;
        QTest::newRow("spend, exchange below")
            << R::individual << std::optional<bool>(true) << "" << viewAndSpend << "/exchange/cdf" << true;
        // A path matches when it is equal or continues with a slash. So /exchange/cdf is below
        // /exchange, but /transfers is not below /transfer.
        QTest::newRow("spend, prefix without slash")
            << R::individual << std::optional<bool>(true) << "" << viewAndSpend << "/transfers" << false;
        QTest::newRow("spend, dashboard")
            << R::individual << std::optional<bool>(true) << "" << viewAndSpend << "/dashboard" << false;
        QTest::newRow("owned as the number 1")
            << R::individual << std::optional<bool>(true) << "" << ownedAsOne << "/transfer" << true;
        QTest::newRow("owned as a text") << R::individual << std::optional<bool>(true) << "" << ownedAsText
                                         << "/transactions" << false;
        QTest::newRow("enterprise not owned")
            << R::individual << std::optional<bool>(true) << "" << notOwned << "/transactions" << false;
        QTest::newRow("founder personal account")
            << R::individual << std::optional<bool>(true) << "" << founder << "/transactions" << true;
        // The founder flag replaces ownership only. Spending is still refused because the
        // account's spend permission is false.
        QTest::newRow("founder personal account, no spend")
            << R::individual << std::optional<bool>(true) << "" << founder << "/exchange" << false;
        QTest::newRow("plain personal account")
            << R::individual << std::optional<bool>(true) << "" << personal << "/transactions" << false;
        QTest::newRow("no view permission")
            << R::individual << std::optional<bool>(true) << "" << noView << "/transactions" << false;
        // Passing the agent rules does not lift the normal ones: the root space stays closed to an
        // admin whatever account is active.
        QTest::newRow("agent gate then root rule")
            << R::admin << none << "" << viewAndSpend << "/root/users" << false;
        // Root is not narrowed by agent mode: the dashboard stays open with the flag set and
        // without an account or workspace.
        QTest::newRow("root agent, dashboard")
            << R::root << std::optional<bool>(true) << "" << noAccount << "/dashboard" << true;
        QTest::newRow("root agent, root space")
            << R::root << std::optional<bool>(true) << "" << noAccount << "/root/finance" << true;
    }

    void professionalAgentRules()
    {
        QFETCH(AppRole, role);
        QFETCH(std::optional<bool>, agent);
        QFETCH(QString, workspace);
        QFETCH(std::optional<QJsonObject>, activeAccount);
        QFETCH(QString, location);
        QFETCH(bool, allowed);
        // The table writes a blank text for no workspace. It is turned into an empty optional
        // here, so a blank workspace name is not itself under test.
        const std::optional<QString> ws = workspace.isEmpty() ? std::nullopt : std::optional<QString>(workspace);
        QCOMPARE(AppPermissions::canAccessRoute(role, location, agent, ws, activeAccount), allowed);
    }

    void openPaths()
    {
        // The query is ignored when the open cabine pages are looked up.
        QVERIFY(AppPermissions::isOpenCabineRoute(QStringLiteral("/cabine/airtime/listing?x=1")));
        QVERIFY(!AppPermissions::isOpenCabineRoute(QStringLiteral("/cabine/settings")));
        QVERIFY(AppPermissions::isOpenAgencyRoute(QStringLiteral("/agency/intl-transfer")));
        // Open agency pages are matched exactly: the page itself is open, but a path below it is
        // not.
        QVERIFY(!AppPermissions::isOpenAgencyRoute(QStringLiteral("/agency/intl-transfer/1")));
    }

    void roleTests()
    {
        // One row of flags per role, read by position. Superuser passes the four space tests but
        // none of the admin ones, and root is the only role that passes all eight.
        const std::map<AppRole, QList<bool>> expected{
            // isAdmin, isSuperAdmin, isRoot, canSeeAction, merchant, bank, agency, treasury
            {R::individual, {false, false, false, false, false, false, false, false}},
            {R::superuser, {false, false, false, false, true, true, true, true}},
            {R::merchant, {false, false, false, false, true, false, false, false}},
            {R::agency, {false, false, false, false, false, false, true, false}},
            {R::agencyAdmin, {false, false, false, false, false, false, true, false}},
            {R::bankStaff, {false, false, false, false, false, true, false, true}},
            {R::bankAdmin, {false, false, false, false, false, true, false, true}},
            {R::admin, {true, false, false, true, false, false, false, false}},
            {R::superadmin, {true, true, false, true, false, false, false, false}},
            {R::root, {true, true, true, true, true, true, true, true}},
            {R::unknown, {false, false, false, false, false, false, false, false}},
        };
        for (const auto &[role, flags] : expected) {
            // The calls must stay in the order of the columns above, because the lists are
            // compared by position and a swap would compare one rule with the expectation of
            // another.
            const QList<bool> actual{AppPermissions::isAdmin(role),           AppPermissions::isSuperAdmin(role),
                                     AppPermissions::isRoot(role),            AppPermissions::canSeeAction(role),
                                     AppPermissions::canAccessMerchant(role), AppPermissions::canAccessBank(role),
                                     AppPermissions::canAccessAgency(role),
                                     AppPermissions::canManageCompanyTreasury(role)};
            // The role name is passed as the message, since a loop has no row name to tell which
            // role failed.
            QVERIFY2(actual == flags, roleName(role));
        }
    }

    void homeRouteAndScope_data()
    {
        QTest::addColumn<AppRole>("role");
        QTest::addColumn<QString>("home");
        // The scope travels as an int, which spares the enum a meta-type declaration.
        QTest::addColumn<int>("scope");
        QTest::addColumn<QStringList>("navigation");
        const QStringList user{"user_home", "user_transactions", "user_qr", "user_discover", "user_profile"};
        const QStringList agency{"agency_home", "agency_dashboard", "agency_operations", "agency_qr",
                                 "agency_admin", "agency_revenue", "agency_history"};
        const QStringList bank{"bank_dashboard", "bank_tickets", "bank_validate", "bank_admin", "bank_history"};
        const QStringList admin{"admin_dashboard", "admin_users", "admin_ops", "admin_reports"};
        const QStringList merchant{"merchant_home", "merchant_collection", "merchant_qr", "merchant_api",
                                   "merchant_profile"};
        using S = AppNavigationScope;
        QTest::newRow("individual") << R::individual << "/dashboard" << int(S::user) << user;
        QTest::newRow("superuser") << R::superuser << "/dashboard" << int(S::user) << user;
        // A merchant shares home and scope with ordinary users but has a navigation list of its
        // own, so the list cannot be derived from the scope.
        QTest::newRow("merchant") << R::merchant << "/dashboard" << int(S::user) << merchant;
        QTest::newRow("agency") << R::agency << "/agency" << int(S::agency) << agency;
        QTest::newRow("agency admin") << R::agencyAdmin << "/agency" << int(S::agency) << agency;
        QTest::newRow("bank staff") << R::bankStaff << "/bank" << int(S::bank) << bank;
        QTest::newRow("bank admin") << R::bankAdmin << "/bank" << int(S::bank) << bank;
        QTest::newRow("admin") << R::admin << "/admin/users" << int(S::admin) << admin;
        QTest::newRow("superadmin") << R::superadmin << "/admin/users" << int(S::admin) << admin;
        // Root keeps its own scope even here, while home and navigation are those of an ordinary
        // user. Its workspace list appears only with the flag set, as navigationItems checks.
        QTest::newRow("root outside its workspace") << R::root << "/dashboard" << int(S::root) << user;
        // An unrecognised role is handled like an individual, so it still gets a home and a
        // navigation bar.
        QTest::newRow("unknown") << R::unknown << "/dashboard" << int(S::user) << user;
    }

    void homeRouteAndScope()
    {
        QFETCH(AppRole, role);
        QFETCH(QString, home);
        QFETCH(int, scope);
        QFETCH(QStringList, navigation);
        QCOMPARE(AppPermissions::defaultHomeRouteForRole(role), home);
        QCOMPARE(int(AppPermissions::navigationScopeForRole(role)), scope);
        QStringList ids;
        // The ids are collected in display order, so a reordered bar fails as well as a changed
        // one.
        for (const AppNavItem &item : AppPermissions::visibleNavigationItemsForRole(role, false))
            ids.append(item.id);
        QCOMPARE(ids, navigation);
    }

    void navigationItems()
    {
        // With the flag set, root gets its workspace list in place of the user list seen in
        // homeRouteAndScope.
        const QList<AppNavItem> rootItems = AppPermissions::visibleNavigationItemsForRole(R::root, true);
        QStringList ids;
        for (const AppNavItem &item : rootItems)
            ids.append(item.id);
        QCOMPARE(ids, (QStringList{"root_dashboard", "root_services", "root_users", "root_finance", "root_audit"}));
        // The long route lists are pinned by their size only. Adding or removing a route in them
        // means adjusting these counts.
        QCOMPARE(rootItems.at(1).matchRoutes.size(), 39);
        QCOMPARE(rootItems.at(3).matchRoutes.size(), 8);
        QCOMPARE(rootItems.at(2).matchRoutes, (QStringList{"/root/admin-permissions", "/root/view-user"}));

        // A merchant keeps its own list even when the flag is set.
        const QList<AppNavItem> merchant = AppPermissions::visibleNavigationItemsForRole(R::merchant, true);
        QCOMPARE(merchant.first().id, QStringLiteral("merchant_home"));
        // The profile item is the last one in both lists, but support tickets highlight it only
        // for ordinary users, as the check on the individual's list below shows.
        QVERIFY(!merchant.last().matchRoutes.contains(QStringLiteral("/support-tickets")));
        QCOMPARE(merchant.at(1).route, QStringLiteral("/merchant/encaissement"));

        // The flag is set here too, yet an individual gets the ordinary user list.
        const QList<AppNavItem> user = AppPermissions::visibleNavigationItemsForRole(R::individual, true);
        QCOMPARE(user.at(3).label, QStringLiteral("Découvrir"));
        QVERIFY(user.last().matchRoutes.contains(QStringLiteral("/support-tickets")));
        QCOMPARE(user.last().matchRoutes.size(), 10);
        QCOMPARE(user.at(2).matchRoutes, (QStringList{"/scan", "/qr/scan"}));

        const QList<AppNavItem> agency = AppPermissions::visibleNavigationItemsForRole(R::agency, false);
        // Labels are compared letter for letter: this one is written without accents, while the
        // operations label has one.
        QCOMPARE(agency.at(5).label, QStringLiteral("Benefices"));
        QCOMPARE(agency.at(2).label, QStringLiteral("Opérations"));
        QCOMPARE(agency.at(2).route, QStringLiteral("/agency/intl-transfer"));

        const QList<AppNavItem> bank = AppPermissions::visibleNavigationItemsForRole(R::bankStaff, false);
        // The validation item leads to the shared scan page rather than to one under /bank. For
        // ordinary users the same path is just a route that highlights their QR item.
        QCOMPARE(bank.at(2).route, QStringLiteral("/scan"));
        QCOMPARE(bank.at(2).matchRoutes, QStringList{QStringLiteral("/qr/scan")});
    }
};

// The role model is made of plain functions without events or I/O, so the tests run without an
// application object.
QTEST_APPLESS_MAIN(TestAppPermissions)
#include "tst_app_permissions.moc"
