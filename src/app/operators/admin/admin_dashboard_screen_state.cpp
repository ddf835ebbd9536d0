/*
 * Computes what the admin home page shows from four holders: dashboard data, session, rights and
 * active money account. The getters read the holders again whenever QML asks, and a change in one
 * of the four is passed on as the single changed() signal, which refreshes the bound properties.
 * The tool lists share one path: tools() gathers role, rights and access state, offeredTools()
 * filters the fixed table, and pendingTools() and groups() split the result by route. start() asks
 * for the viewer's rights and the dashboard, reload() for the dashboard alone.
 */
#include "admin_dashboard_screen_state.h"

#include "admin_provider.h"
#include "foundation/auth/admin_permissions_provider.h"
#include "foundation/auth/app_permissions.h"
#include "foundation/auth/auth_provider.h"
#include "client/json/json_objects.h"
#include "foundation/shell/access_redirect.h"
#include "foundation/shell/background_page_sync.h"
#include "foundation/shell/holder_interfaces.h"
#include "foundation/shell/wallet_app.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QVariantMap>

#include <tuple>

namespace {

// The order here is the order on the page, since offeredTools() walks this table from top to
// bottom. A new tool also needs a branch in offeredTools(), or it stays hidden, and its route in
// toolGroups() or pendingRoutes, or neither list picks it up.
const QList<AdminTool> &allTools()
{
    static const QList<AdminTool> tools = {
        {QStringLiteral("Factures"), QStringLiteral("/admin/bill-settlements"), QStringLiteral("fact_check"),
         QStringLiteral("Règlements, justificatifs et validations.")},
        {QStringLiteral("Trésorerie"), QStringLiteral("/company-treasury"), QStringLiteral("account_balance_wallet"),
         QStringLiteral("Apports et fonds de la société.")},
        {QStringLiteral("Utilisateurs"), QStringLiteral("/admin/users"), QStringLiteral("people"),
         QStringLiteral("Comptes et rôles autorisés.")},
        {QStringLiteral("Agences"), QStringLiteral("/admin/agencies"), QStringLiteral("storefront"),
         QStringLiteral("Réseau, activation et suivi.")},
        {QStringLiteral("Transactions"), QStringLiteral("/admin/transactions"), QStringLiteral("receipt_long"),
         QStringLiteral("Historique, montants et statuts.")},
        {QStringLiteral("Mobile Money"), QStringLiteral("/admin/mobile-money"), QStringLiteral("phone_iphone"),
         QStringLiteral("Traitement manuel et suivi des demandes.")},
        {QStringLiteral("Crédit téléphonique"), QStringLiteral("/admin/airtime"), QStringLiteral("smartphone"),
         QStringLiteral("Livraison manuelle, justificatifs et suivi.")},
        {QStringLiteral("KYC"), QStringLiteral("/admin/kyc"), QStringLiteral("verified_user"),
         QStringLiteral("Dossiers d’identité à examiner.")},
        {QStringLiteral("Banques"), QStringLiteral("/admin/banks"), QStringLiteral("account_balance"),
         QStringLiteral("Partenaires, agences et caissiers.")},
        {QStringLiteral("Diagnostic"), QStringLiteral("/admin/debug"), QStringLiteral("bug_report"),
         QStringLiteral("Diagnostic de la plateforme.")},
        {QStringLiteral("Facturation"), QStringLiteral("/admin/billing"), QStringLiteral("request_quote"),
         QStringLiteral("Revenus et règles de frais.")},
        {QStringLiteral("Votes"), QStringLiteral("/admin/votes"), QStringLiteral("how_to_vote"),
         QStringLiteral("Suivi et gestion des scrutins.")},
    };
    return tools;
}

// A titled section of the page. routes is tested for membership, so its order has no effect: the
// finance group names the transactions route before the treasury one, yet the treasury tool comes
// first because allTools() has it earlier.
struct ToolGroup {
    QString title;
    QStringList routes;
};

const QList<ToolGroup> &toolGroups()
{
    static const QList<ToolGroup> groups = {
        {QStringLiteral("Comptes et réseau"),
         {QStringLiteral("/admin/users"), QStringLiteral("/admin/agencies"), QStringLiteral("/admin/banks")}},
        {QStringLiteral("Finance et contrôle"),
         {QStringLiteral("/admin/transactions"), QStringLiteral("/company-treasury"), QStringLiteral("/admin/billing")}},
        {QStringLiteral("Services et réglages"),
         {QStringLiteral("/admin/mobile-money"), QStringLiteral("/admin/airtime"), QStringLiteral("/admin/votes"),
          QStringLiteral("/admin/debug")}},
    };
    return groups;
}

// These two routes are left out of toolGroups(), which keeps a tool from showing both as pending
// work and inside a group.
const QStringList pendingRoutes = {QStringLiteral("/admin/kyc"), QStringLiteral("/admin/bill-settlements")};

QVariantMap toolMap(const AdminTool &tool)
{
    return QVariantMap{{QStringLiteral("title"), tool.title},
                       {QStringLiteral("route"), tool.route},
                       {QStringLiteral("icon"), tool.icon},
                       {QStringLiteral("description"), tool.description}};
}

// A counter's text: 0 when absent or null, a text as it is, a number as
// written.
QString counterText(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return QStringLiteral("0");
    if (value.isString() || value.isDouble() || value.isBool())
        return jsonValueText(value);
    return QString::fromUtf8(QJsonDocument(value.isArray() ? QJsonDocument(value.toArray())
                                                           : QJsonDocument(value.toObject()))
                                 .toJson(QJsonDocument::Compact));
}

// Without a rights holder: every capability for superadmin and root, all
// but billing for admin.
bool defaultCan(AppRole role, const QString &capability)
{
    if (!AppPermissions::isAdmin(role))
        return false;
    // billing is the one word held back from a plain admin; a capability added later is granted to
    // that role until it is named here too.
    return AppPermissions::isSuperAdmin(role) || capability != u"billing";
}

} // namespace

AdminDashboardScreenState::AdminDashboardScreenState(QObject *parent)
    : AdminDashboardScreenState(
          WalletApp::current() ? WalletApp::current()->holderAs<AdminProvider>(HolderSlot::admin) : nullptr,
          WalletApp::current() ? WalletApp::current()->authProvider() : nullptr,
          WalletApp::current() ? WalletApp::current()->adminPermissions() : nullptr,
          WalletApp::current() ? WalletApp::current()->holderAs<MoneyAccountsHolder>(HolderSlot::moneyAccounts) : nullptr,
          parent)
{
}

// Any holder may be null; it is then not listened to, and the getters fall back to their defaults.
AdminDashboardScreenState::AdminDashboardScreenState(AdminProvider *admin, AuthProvider *auth,
                                                     AdminPermissionsProvider *permissions,
                                                     MoneyAccountsHolder *accounts, QObject *parent)
    : QObject(parent)
    , admin_(admin)
    , auth_(auth)
    , permissions_(permissions)
    , accounts_(accounts)
{
    // The active account is handed to the navigation guard in tools(), so a change of account can
    // change the tools offered.
    if (accounts_)
        accounts_->listen(this, [this] { Q_EMIT changed(); });
    if (admin_)
        connect(admin_, &AdminProvider::changed, this, &AdminDashboardScreenState::changed);
    if (auth_)
        connect(auth_, &AuthProvider::changed, this, &AdminDashboardScreenState::changed);
    if (permissions_)
        connect(permissions_, &AdminPermissionsProvider::changed, this, &AdminDashboardScreenState::changed);
    // The refresh callbacks hold weak pointers of their own, so a provider deleted in the meantime
    // reads as null in them and not as a dangling address.
    QPointer<AuthProvider> authRef = auth_;
    QPointer<AdminProvider> adminRef = admin_;
    pageRefresh_ = std::make_unique<BackgroundPageRefresh>(
        this, nullptr, [authRef]() -> const AuthProvider * { return authRef.data(); },
        [adminRef]() -> QCoro::Task<void> {
            // The caller awaits a task in either case, so a missing provider is answered with one
            // that finishes at once.
            if (!adminRef)
                return []() -> QCoro::Task<void> { co_return; }();
            // The task is returned and not awaited here, which keeps this lambda an ordinary
            // function: its captures need not live until the refresh ends.
            return adminRef->refreshDashboardSilently();
        });
}

// Defined here because the header merely forward-declares BackgroundPageRefresh, and unique_ptr
// needs the complete type to delete it.
AdminDashboardScreenState::~AdminDashboardScreenState() = default;

// Parsed again at each call, so a change of user in the session shows at the next read.
AppRole AdminDashboardScreenState::role() const
{
    return AppPermissions::parseRole(auth_ ? auth_->userTypeText() : QString());
}

// A tool has to pass two filters: the guard on its route, then the right tied to that route below.
// No holder is read here, so a caller can supply both checks itself.
QList<AdminTool> AdminDashboardScreenState::offeredTools(AppRole role, const std::function<bool(const QString &)> &can,
                                                        const std::function<bool(const QString &)> &mayOpen)
{
    QList<AdminTool> offered;
    for (const AdminTool &tool : allTools()) {
        if (!mayOpen(tool.route))
            continue;
        // Closed by default: a route that matches no branch is not offered. Bills, treasury and
        // votes are decided by the role itself, the others by a capability asked through `can`;
        // transactions, mobile money and airtime share one, so that right opens or closes the
        // three together.
        bool open = false;
        if (tool.route == u"/admin/bill-settlements")
            open = AppPermissions::isAdmin(role);
        else if (tool.route == u"/company-treasury")
            open = AppPermissions::canManageCompanyTreasury(role);
        else if (tool.route == u"/admin/votes")
            open = AppPermissions::isSuperAdmin(role);
        else if (tool.route == u"/admin/users")
            open = can(QStringLiteral("users"));
        else if (tool.route == u"/admin/agencies")
            open = can(QStringLiteral("agencies"));
        else if (tool.route == u"/admin/transactions" || tool.route == u"/admin/mobile-money"
                 || tool.route == u"/admin/airtime")
            open = can(QStringLiteral("transactions"));
        else if (tool.route == u"/admin/kyc")
            open = can(QStringLiteral("kyc"));
        else if (tool.route == u"/admin/banks")
            open = can(QStringLiteral("banks"));
        else if (tool.route == u"/admin/debug")
            open = can(QStringLiteral("debug"));
        else if (tool.route == u"/admin/billing")
            open = can(QStringLiteral("billing"));
        if (open)
            offered.append(tool);
    }
    return offered;
}

QList<AdminTool> AdminDashboardScreenState::tools() const
{
    const AppRole viewer = role();
    const AdminPermissionsProvider *permissions = permissions_;
    if (!auth_)
        return {};
    const AccessState access = AccessState::of(*auth_);
    const std::optional<QJsonObject> account = accounts_ ? accounts_->activeAccount() : std::nullopt;
    // Both lambdas run before offeredTools() returns, which is why the second may capture these
    // locals by reference.
    return offeredTools(
        viewer,
        [permissions, viewer](const QString &capability) {
            if (permissions)
                return permissions->can(viewer, capability);
            return defaultCan(viewer, capability);
        },
        [&access, &account](const QString &route) { return AccessRedirect::mayOpen(access, route, account); });
}

// The match is exact and case-sensitive; an unknown type is shown as received, so "auditor" gives
// "auditor".
QString AdminDashboardScreenState::recentRoleLabel(const QString &userType)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("root"), QStringLiteral("Root")},
        {QStringLiteral("superadmin"), QStringLiteral("Super admin")},
        {QStringLiteral("admin"), QStringLiteral("Admin")},
        {QStringLiteral("superuser"), QStringLiteral("Superutilisateur")},
        {QStringLiteral("bank_admin"), QStringLiteral("Admin banque")},
        {QStringLiteral("bank_staff"), QStringLiteral("Guichetier")},
        {QStringLiteral("agency_admin"), QStringLiteral("Admin agence")},
        {QStringLiteral("agency"), QStringLiteral("Agent cabine")},
        {QStringLiteral("merchant"), QStringLiteral("Marchand")},
        {QStringLiteral("individual"), QStringLiteral("Client")},
    };
    return labels.value(userType, userType);
}

// True for a first load alone: once stats are there, a reload leaves them on the page. loading,
// blockingError and warningShown exclude one another, because the first two need missing stats and
// opposite loading states, and the third needs stats.
bool AdminDashboardScreenState::loading() const
{
    return admin_ && admin_->isLoading() && !admin_->hasStats();
}

bool AdminDashboardScreenState::blockingError() const
{
    return admin_ && !admin_->hasStats() && admin_->dashboardError().has_value() && !admin_->isLoading();
}

QString AdminDashboardScreenState::errorText() const
{
    return admin_ ? admin_->dashboardError().value_or(QString()) : QString();
}

bool AdminDashboardScreenState::warningShown() const
{
    return admin_ && admin_->hasStats() && admin_->dashboardError().has_value();
}

// Root is asked first because the superadmin test covers it too. Any other role falls through to
// Admin.
QString AdminDashboardScreenState::roleChip() const
{
    const AppRole viewer = role();
    if (AppPermissions::isRoot(viewer))
        return QStringLiteral("Root");
    if (AppPermissions::isSuperAdmin(viewer))
        return QStringLiteral("Super admin");
    return QStringLiteral("Admin");
}

QVariantList AdminDashboardScreenState::pendingTools() const
{
    QVariantList list;
    for (const AdminTool &tool : tools()) {
        if (pendingRoutes.contains(tool.route))
            list.append(toolMap(tool));
    }
    return list;
}

QVariantList AdminDashboardScreenState::groups() const
{
    const QList<AdminTool> offered = tools();
    QVariantList list;
    for (const ToolGroup &group : toolGroups()) {
        QVariantList entries;
        for (const AdminTool &tool : offered) {
            if (group.routes.contains(tool.route))
                entries.append(toolMap(tool));
        }
        // A group without a tool is dropped with its title: a viewer offered nothing but the users
        // tool gets a single group, Comptes et réseau.
        if (!entries.isEmpty())
            list.append(QVariantMap{{QStringLiteral("title"), group.title}, {QStringLiteral("tools"), entries}});
    }
    return list;
}

QVariantList AdminDashboardScreenState::counters() const
{
    QJsonObject stats;
    // The counters sit one level down, under stats in the dashboard answer. If that entry is
    // missing or is no object, stats stays empty, the lookups below find nothing and the six tiles
    // read 0.
    if (admin_ && admin_->stats()) {
        const QJsonValue entry = admin_->stats()->toQJson().toObject().value(QStringLiteral("stats"));
        if (entry.isObject())
            stats = entry.toObject();
    }
    // branches is a second name for the same tile, read when agencies is missing or null. A real 0
    // is kept: agencies 0 with branches 4 shows 0.
    QJsonValue agencies = stats.value(QStringLiteral("agencies"));
    if (agencies.isUndefined() || agencies.isNull())
        agencies = stats.value(QStringLiteral("branches"));
    const QList<std::tuple<QString, QJsonValue, QString>> tiles = {
        {QStringLiteral("Utilisateurs"), stats.value(QStringLiteral("users")), QStringLiteral("people")},
        {QStringLiteral("Banques"), stats.value(QStringLiteral("banks")), QStringLiteral("account_balance")},
        {QStringLiteral("Agences"), agencies, QStringLiteral("storefront")},
        {QStringLiteral("Caissiers"), stats.value(QStringLiteral("bank_staff")), QStringLiteral("badge")},
        {QStringLiteral("Tickets"), stats.value(QStringLiteral("withdrawal_tickets")), QStringLiteral("confirmation_number")},
        {QStringLiteral("Opérations"), stats.value(QStringLiteral("financial_operations")), QStringLiteral("sync_alt")},
    };
    QVariantList list;
    for (const auto &[label, value, icon] : tiles)
        list.append(QVariantMap{{QStringLiteral("label"), label},
                                {QStringLiteral("value"), counterText(value)},
                                {QStringLiteral("icon"), icon}});
    return list;
}

// One long value widens the minimum for the whole set. The text length counts, not the number:
// 1234567 has seven characters and gives 100, 12345678 has eight and gives 145.
int AdminDashboardScreenState::counterMinWidth() const
{
    for (const QVariant &tile : counters()) {
        if (tile.toMap().value(QStringLiteral("value")).toString().size() > 7)
            return 145;
    }
    return 100;
}

// Tests that the key is present, not that it holds users, so an empty list still counts as shown
// with no rows under it.
bool AdminDashboardScreenState::recentShown() const
{
    return admin_ && admin_->stats() && admin_->stats()->contains(u"recent_users");
}

QVariantList AdminDashboardScreenState::recentUsers() const
{
    QVariantList list;
    if (!recentShown())
        return list;
    const QJsonValue entry = admin_->stats()->toQJson().toObject().value(QStringLiteral("recent_users"));
    for (const QJsonValue &value : entry.toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject user = value.toObject();
        auto text = [&user](const char *key) {
            const QJsonValue v = user.value(QLatin1String(key));
            return v.isString() ? v.toString().trimmed() : QString();
        };
        QString contact = text("email");
        if (contact.isEmpty())
            contact = text("phone");
        if (contact.isEmpty())
            contact = QStringLiteral("-");
        // The outer trim removes the joining space when one of the two names is missing.
        const QString name = (text("first_name") + u' ' + text("last_name")).trimmed();
        const QString type = text("user_type").isEmpty() ? QStringLiteral("individual") : text("user_type");
        list.append(QVariantMap{{QStringLiteral("contact"), contact},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("role"), recentRoleLabel(type)}});
        // Counted on the rows added, so entries skipped above do not use up one of the five
        // places. The service's order is kept.
        if (list.size() == 5)
            break;
    }
    return list;
}

bool AdminDashboardScreenState::canSeeUsers() const
{
    const AppRole viewer = role();
    if (permissions_)
        return permissions_->can(viewer, QStringLiteral("users"));
    return defaultCan(viewer, QStringLiteral("users"));
}

// The rights are requested before the dashboard, without waiting for them. When they change, their
// provider's signal makes the tools be read again.
void AdminDashboardScreenState::start()
{
    if (permissions_)
        permissions_->requestLoadForRole(AppPermissions::roleWord(role()));
    reload();
}

void AdminDashboardScreenState::reload()
{
    if (admin_)
        admin_->loadDashboard();
}
