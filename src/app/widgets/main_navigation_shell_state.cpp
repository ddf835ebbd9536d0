/*
 * Works out what the navigation around a page shows: its entries, the selected one, sidebar or
 * bottom bar, and the completion strip. NavigationShell::compute is the centre: it takes a struct
 * of inputs, builds the entries for the role and path, filters them, selects one, then decides
 * what is visible. MainNavigationShellState holds those inputs, runs compute again after each
 * change, and turns presses into go or push signals. The one piece of state shared between shells
 * is the route test set by setRouteOpens, which compute reads on each run.
 */
#include "main_navigation_shell_state.h"

#include <QRegularExpression>
#include <QTimer>

#include <cmath>

using namespace NavigationRoles;

namespace {

NavDestination fixed(const char *label, const char *route, const char *icon)
{
    return {QString::fromUtf8(label), QString::fromUtf8(route), QString::fromUtf8(icon), {}};
}

void appendIfMissing(QList<NavDestination> &list, const NavDestination &d)
{
    // Only the route decides: an entry already there keeps its own label and icon, and the new one
    // is dropped.
    for (const auto &existing : std::as_const(list)) {
        if (existing.route == d.route)
            return;
    }
    list.append(d);
}

bool startsWith(const QString &path, const char *prefix)
{
    // A plain text prefix with no regard to segments; callers that want only what lies below a
    // path pass the trailing slash, as with "/kyc/".
    return path.startsWith(QLatin1String(prefix));
}

bool usesAgencyNavigation(const QString &path)
{
    // The two creation pages are excepted before the prefix test, which would otherwise take them;
    // there the person keeps the menu of their own role.
    if (path == QLatin1String("/agency/create") || path == QLatin1String("/cabine/create"))
        return false;
    return startsWith(path, "/agency") || startsWith(path, "/cabine");
}

// Picks the role whose menu is shown, which may differ from the person's own. The order matters:
// an admin on "/admin/users" gets "admin", on an agency path "agency", and elsewhere "individual",
// because the general admin case comes after the path tests. In the root space the role is
// returned untouched.
QString navigationRoleFor(const QString &role, bool rootSpace, const QString &path)
{
    if (rootSpace)
        return role;
    if (isAdmin(role) && startsWith(path, "/admin"))
        return QStringLiteral("admin");
    if (role == QLatin1String("superuser")) {
        if (startsWith(path, "/bank"))
            return QStringLiteral("bank_staff");
        if (startsWith(path, "/merchant"))
            return QStringLiteral("merchant");
    }
    if (usesAgencyNavigation(path))
        return QStringLiteral("agency");
    if (isAdmin(role))
        return QStringLiteral("individual");
    return role;
}

NavigationShell::RouteOpens &routeOpens()
{
    // Built on first use and shared by all shells. While it holds no function, keepOpening lets
    // the whole list through.
    static NavigationShell::RouteOpens opens;
    return opens;
}

QList<NavDestination> keepOpening(const QList<NavDestination> &list)
{
    const NavigationShell::RouteOpens &opens = routeOpens();
    if (!opens)
        return list;
    QList<NavDestination> kept;
    for (const NavDestination &d : list) {
        if (opens(d.route))
            kept.append(d);
    }
    return kept;
}

QString pathOf(const QString &location)
{
    // "/bank?tab=x#y" gives "/bank"; an empty location, or one that is only a query, gives "/".
    QString path = location;
    const int cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    return path.isEmpty() ? QStringLiteral("/") : path;
}

} // namespace

void NavigationShell::setRouteOpens(RouteOpens opens)
{
    // This only stores the test. A layout already computed keeps its entries until its next
    // update.
    routeOpens() = std::move(opens);
}

bool NavigationShell::isRootAudience(const QString &location)
{
    const QString path = pathOf(location);
    for (const char *base : {"/root", "/company-treasury"}) {
        const QString b = QString::fromLatin1(base);
        // Matches whole segments: "/root" and "/root/x" belong to the root space, "/rooted" does
        // not.
        if (path == b || path.startsWith(b + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool NavigationShell::hidesNavigationChrome(const QString &path)
{
    static const QStringList exact = {QStringLiteral("/profile/edit"), QStringLiteral("/exchange"),
                                      QStringLiteral("/withdraw"), QStringLiteral("/kyc"),
                                      QStringLiteral("/agency/register")};
    // These match as whole paths, so a page below "/withdraw" keeps its navigation unless it lies
    // under one of the prefixes tested next.
    if (exact.contains(path))
        return true;
    return startsWith(path, "/withdraw/tickets/") || startsWith(path, "/kyc/") || startsWith(path, "/agency/register/");
}

QString NavigationShell::adminCapabilityForRoute(const QString &route)
{
    // Tested as a whole path, since as a prefix "/admin" would claim the routes in the table too.
    // A route no rule matches gives an empty capability, which filterDestinations takes as needing
    // none.
    if (route == QLatin1String("/admin"))
        return QStringLiteral("dashboard");
    static const QList<QPair<const char *, const char *>> rules = {
        {"/admin/users", "users"},          {"/admin/banks", "banks"},
        {"/admin/agencies", "agencies"},    {"/admin/transactions", "transactions"},
        {"/admin/mobile-money", "transactions"}, {"/admin/airtime", "transactions"},
        {"/admin/kyc", "kyc"},              {"/admin/billing", "billing"},
        {"/admin/debug", "debug"},
    };
    for (const auto &rule : rules) {
        if (startsWith(route, rule.first))
            return QString::fromLatin1(rule.second);
    }
    return {};
}

QList<NavDestination> NavigationShell::destinationsFor(const QString &role, bool rootSpace, const QString &path)
{
    // navRole chooses the menu, while the shortcuts added below mostly test the person's real
    // role, so someone shown another role's menu still has a way back to their own space.
    const QString navRole = navigationRoleFor(role, rootSpace, path);
    QList<NavDestination> list = visibleNavigationItemsForRole(navRole, rootSpace);

    bool hasDashboard = false;
    for (const auto &d : std::as_const(list))
        hasDashboard = hasDashboard || d.route == QLatin1String("/dashboard");
    static const QStringList publicShortcutRoles = {QStringLiteral("admin"),      QStringLiteral("superadmin"),
                                                    QStringLiteral("root"),       QStringLiteral("superuser"),
                                                    QStringLiteral("bank_staff"), QStringLiteral("bank_admin"),
                                                    QStringLiteral("agency"),     QStringLiteral("agency_admin")};
    // In the root space only the root role gets this entry; outside it, only the roles listed
    // above do. Any other role whose menu lacks "/dashboard" goes without it.
    if (!hasDashboard) {
        if (rootSpace && role == QLatin1String("root"))
            appendIfMissing(list, fixed("Accueil public", "/dashboard", "home_rounded"));
        else if (!rootSpace && publicShortcutRoles.contains(role))
            appendIfMissing(list, fixed("Public", "/dashboard", "home_rounded"));
    }
    if (!rootSpace) {
        // Offered only while the person is on that page or below it, so that the current page has
        // an entry to select.
        if (path == QLatin1String("/discover") || startsWith(path, "/discover/"))
            appendIfMissing(list, fixed("Découvrir", "/discover", "explore_outlined"));
        // A bank role can be given another menu by its path: on "/agency/x" navRole is "agency".
        // This entry then leads back to the bank, and is left out when the menu is already the
        // bank's.
        if ((role == QLatin1String("bank_staff") || role == QLatin1String("bank_admin"))
            && navigationScopeForRole(navRole) != QLatin1String("bank"))
            appendIfMissing(list, fixed("Banque", "/bank", "account_balance_rounded"));
        if (isAdmin(role))
            appendIfMissing(list, fixed("Admin", "/admin", "admin_panel_settings_rounded"));
        if (role == QLatin1String("root"))
            appendIfMissing(list, fixed("Root", "/root", "auto_awesome_rounded"));
    }
    return list;
}

QList<NavDestination> NavigationShell::filterDestinations(const QList<NavDestination> &list, const QString &role,
                                                          const QString &capabilitiesRole,
                                                          const QVariantMap &capabilities)
{
    // Capabilities concern admins only; for other roles the list passes unchanged.
    if (!isAdmin(role))
        return list;
    QList<NavDestination> kept;
    for (const auto &d : list) {
        const QString capability = adminCapabilityForRoute(d.route);
        if (capability.isEmpty() || adminCan(role, capability, capabilitiesRole, capabilities))
            kept.append(d);
    }
    // An admin left with no entry or one gets the profile as well. If the one left is already
    // "/profile", appendIfMissing adds nothing and the list stays at one.
    if (kept.size() < 2)
        appendIfMissing(kept, fixed("Profil", "/profile", "person_rounded"));
    return kept;
}

QList<NavDestination> NavigationShell::professionalDestinations(const QString &role, const QString &workspace,
                                                                const QString &capabilitiesRole,
                                                                const QVariantMap &capabilities)
{
    // The order of the appends is the order on the bar: workspace entries first, then what an
    // admin may open, then the two account entries that are present for every agent.
    QList<NavDestination> list;
    if (workspace == QLatin1String("bank")) {
        list.append(fixed("Banque", "/bank", "account_balance_outlined"));
        list.append(fixed("Tickets", "/bank/tickets", "receipt_long_outlined"));
        // The desk's administration (which leads on to the partner portal)
        // and its history, as in the bank staff's own menu.
        list.append(fixed("Admin", "/bank/admin", "admin_panel_settings_outlined"));
        list.append(fixed("Historique", "/bank/history", "history_outlined"));
    }
    if (workspace == QLatin1String("cabine"))
        list.append(fixed("Cabine", "/cabine", "storefront_outlined"));
    if (isAdmin(role) && adminCan(role, QStringLiteral("users"), capabilitiesRole, capabilities))
        list.append(fixed("Clients", "/admin/users", "people_alt_outlined"));
    if (isAdmin(role) && adminCan(role, QStringLiteral("kyc"), capabilitiesRole, capabilities))
        list.append(fixed("KYC", "/admin/kyc", "verified_user_outlined"));
    // The agent's own account is reached from "Comptes": the money pages it
    // opens (a transfer, a withdrawal, the history) stay under it, never
    // under the first entry of the bar.
    NavDestination accounts = fixed("Comptes", "/agent/accounts", "business_outlined");
    accounts.extraRoutes = {QStringLiteral("/transfer"), QStringLiteral("/withdraw"), QStringLiteral("/exchange"),
                            QStringLiteral("/receive"), QStringLiteral("/transactions")};
    list.append(accounts);
    NavDestination agent = fixed("Agent", "/agent/profile", "badge_outlined");
    // claimingIndex reads these: on "/settings", which has no entry of its own here, "Agent" is
    // the one selected.
    agent.extraRoutes = {QStringLiteral("/settings"), QStringLiteral("/sessions"), QStringLiteral("/change-password"),
                         QStringLiteral("/change-pin")};
    list.append(agent);
    return list;
}

namespace {

// The destination that claims `path`, or -1.
int claimingIndex(const QList<NavDestination> &list, const QString &path)
{
    // An exact route wins over everything, even over an earlier entry that lists the same path
    // among its extraRoutes; hence a pass of its own before the looser one.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).route == path)
            return i;
    }
    int best = -1;
    qsizetype bestLength = -1;
    auto covers = [&path](const QString &route) {
        return path == route || path.startsWith(route + QLatin1Char('/'));
    };
    for (int i = 0; i < list.size(); ++i) {
        const auto &d = list.at(i);
        bool matches = path.startsWith(d.route + QLatin1Char('/'));
        for (const QString &extra : d.extraRoutes)
            matches = matches || covers(extra);
        // The longest route wins: for "/bank/tickets/7", "/bank" (5 characters) gives way to
        // "/bank/tickets" (13). The entry's own route is measured even when an extra route
        // matched, and on a tie the earlier entry stays.
        if (matches && d.route.size() > bestLength) {
            best = i;
            bestLength = d.route.size();
        }
    }
    return best;
}

} // namespace

int NavigationShell::currentIndex(const QList<NavDestination> &list, const QString &path, const QStringList &backPaths)
{
    int found = claimingIndex(list, path);
    // When no entry claims the page itself, the back paths are tried in the order given, and the
    // first one claimed decides which entry is selected.
    for (qsizetype i = 0; found < 0 && i < backPaths.size(); ++i)
        found = claimingIndex(list, pathOf(backPaths.at(i)));
    // Falls back to 0 for an empty list too, so the result is a valid index only when the list has
    // entries; choose checks the range again for that reason.
    return found >= 0 ? found : 0;
}

NavigationShellLayout NavigationShell::compute(const NavigationShellInputs &in)
{
    NavigationShellLayout out;
    const QString path = in.currentPath;
    const QString role = parseRole(in.userType);
    // Needs both the role and the path: root on a page outside that space gets the ordinary
    // navigation.
    out.rootSpace = role == QLatin1String("root") && isRootAudience(path);

    if (!in.signedIn) {
        // Signed out, the role is not consulted for the entries; these two go through keepOpening
        // like the others.
        out.destinations = {fixed("Découvrir", "/discover", "explore_outlined"),
                            fixed("Connexion", "/login", "login_rounded")};
    } else if (role == QLatin1String("root") || !in.professionalAgent) {
        out.destinations = filterDestinations(destinationsFor(role, out.rootSpace, path), role, in.capabilitiesRole,
                                              in.capabilities);
    } else {
        out.destinations = professionalDestinations(role, in.agentWorkspace, in.capabilitiesRole, in.capabilities);
    }
    // Must come before the selection: dropping an entry shifts the ones after it, and
    // selectedIndex counts in the filtered list.
    out.destinations = keepOpening(out.destinations);
    // The location's query ("?type=cabine", "?tab=institutions") says which
    // view of a page, never which entry it belongs to.
    out.selectedIndex = currentIndex(out.destinations, pathOf(path), in.backPaths);

    out.chromeHidden = hidesNavigationChrome(path) || in.keyboardInset > 0;
    // The scale test passes at 1.4 (19.6) and fails at 1.5 (21.0), so large text brings back the
    // bottom bar even in a wide window.
    out.sidebarVisible = out.rootSpace && !out.chromeHidden && in.windowWidth >= 1180 && 14.0 * in.textScale <= 20.0;
    // Unless the chrome is hidden, exactly one of the sidebar and the bottom bar is visible.
    out.bottomBarVisible = !out.chromeHidden && !out.sidebarVisible;
    out.maxVisible = out.rootSpace ? 6 : 5;

    // When any of these fails, the strip and progress fields keep the defaults of a fresh
    // NavigationShellLayout; nothing carries over from the previous layout.
    const bool completionAllowed = in.hasCompletion && !out.chromeHidden && in.signedIn && !in.locked
        && !in.professionalAgent && (role == QLatin1String("root") || in.hasPersonalWallet);
    if (completionAllowed) {
        const int done = in.completionDone;
        const int total = in.completionTotal;
        // 2 of 3 gives 67. The zero test avoids a division by zero when no steps are known.
        const int percent = total == 0 ? 0 : int(std::lround(done * 100.0 / total));
        // Compares the counts, not the rounded percent: 199 of 200 rounds to 100, yet a step is
        // still open and the strip must stay.
        const bool percentShown = done < total;
        const bool reviewActive = in.reviewStage == QLatin1String("rootApproval")
            || in.reviewStage == QLatin1String("identityReview");
        const QString percentText = QString::number(percent);
        // A review comes before the next step, and shows the strip even when done equals total.
        if (reviewActive) {
            // The review line shows the completion's own percent.
            const QString reviewPercent = QString::number(in.completionPercent);
            out.stripVisible = true;
            out.stripLabel = reviewPercent + QStringLiteral(" % · ") + in.reviewTitle;
            out.stripRoute = in.reviewLevel == 3 ? QStringLiteral("/kyc?level=3") : QStringLiteral("/kyc");
            out.stripPushes = true;
        } else if (percentShown) {
            out.stripVisible = true;
            if (in.nextStepRoute.isEmpty()) {
                out.stripLabel = percentText + QStringLiteral(" % · Compléter le profil");
                out.stripRoute = QStringLiteral("/profile");
                // False makes pressStrip emit goRequested; the branches that set it to true emit
                // pushRequested instead.
                out.stripPushes = false;
            } else {
                out.stripLabel = percentText + QStringLiteral(" % · À renseigner\u2009: ") + in.nextStepLabel;
                out.stripRoute = in.nextStepRoute;
                out.stripPushes = true;
            }
        }
        out.progressVisible = in.completionWantsProgress || reviewActive;
        // The conversion comes before the division, so 1 of 4 gives 0.25 and not an integer 0.
        out.progressValue = total == 0 ? 0.0 : qreal(done) / total;
        static const QStringList underBar = {QStringLiteral("/dashboard"), QStringLiteral("/transactions"),
                                             QStringLiteral("/receive"), QStringLiteral("/profile")};
        out.bodyExtendsUnderBar = out.stripVisible && underBar.contains(path);
    }
    return out;
}

MainNavigationShellState::MainNavigationShellState(QObject *parent)
    : QObject(parent)
{
    // Fills layout_ from the default inputs, so the getters have a computed layout before any
    // setter runs.
    update();
}

// Setting an equal value does nothing, which stops a binding from recomputing for no change.
// update runs before inputsChanged, so a handler of that signal already reads the new layout.
#define ZORVANE_SHELL_SETTER(name, field, type)                                                                    \
    void MainNavigationShellState::name(type v)                                                                     \
    {                                                                                                               \
        if (in_.field == v)                                                                                         \
            return;                                                                                                 \
        in_.field = v;                                                                                              \
        update();                                                                                                   \
        Q_EMIT inputsChanged();                                                                                     \
    }

// Each setter recomputes on its own, so a caller that changes several inputs in a row passes
// through layouts in between, with the role new and its capabilities still old, for example.
ZORVANE_SHELL_SETTER(setCurrentPath, currentPath, const QString &)
ZORVANE_SHELL_SETTER(setBackPaths, backPaths, const QStringList &)
ZORVANE_SHELL_SETTER(setSignedIn, signedIn, bool)
ZORVANE_SHELL_SETTER(setLocked, locked, bool)
ZORVANE_SHELL_SETTER(setUserType, userType, const QString &)
ZORVANE_SHELL_SETTER(setProfessionalAgent, professionalAgent, bool)
ZORVANE_SHELL_SETTER(setAgentWorkspace, agentWorkspace, const QString &)
ZORVANE_SHELL_SETTER(setHasPersonalWallet, hasPersonalWallet, bool)
ZORVANE_SHELL_SETTER(setCapabilitiesRole, capabilitiesRole, const QString &)
ZORVANE_SHELL_SETTER(setCapabilities, capabilities, const QVariantMap &)
ZORVANE_SHELL_SETTER(setWindowWidth, windowWidth, qreal)
ZORVANE_SHELL_SETTER(setTextScale, textScale, qreal)
ZORVANE_SHELL_SETTER(setKeyboardInset, keyboardInset, qreal)

#undef ZORVANE_SHELL_SETTER

void MainNavigationShellState::setCompletion(const QVariantMap &v)
{
    if (completion_ == v)
        return;
    // The map is kept whole only for the comparison above. A key it lacks reads as 0, false or
    // empty, so an empty map clears every completion input along with hasCompletion.
    completion_ = v;
    in_.hasCompletion = !v.isEmpty();
    in_.completionDone = v.value(QStringLiteral("done")).toInt();
    in_.completionTotal = v.value(QStringLiteral("total")).toInt();
    in_.completionPercent = v.value(QStringLiteral("percent")).toInt();
    in_.completionWantsProgress = v.value(QStringLiteral("showProgress")).toBool();
    in_.nextStepLabel = v.value(QStringLiteral("nextLabel")).toString();
    in_.nextStepRoute = v.value(QStringLiteral("nextRoute")).toString();
    update();
    Q_EMIT inputsChanged();
}

void MainNavigationShellState::setReview(const QVariantMap &v)
{
    if (review_ == v)
        return;
    review_ = v;
    // An empty map leaves the stage empty, which matches neither review stage in compute and so
    // ends the review line.
    in_.reviewStage = v.value(QStringLiteral("stage")).toString();
    in_.reviewLevel = v.value(QStringLiteral("level")).toInt();
    in_.reviewTitle = v.value(QStringLiteral("title")).toString();
    update();
    Q_EMIT inputsChanged();
}

QVariantList MainNavigationShellState::destinations() const
{
    QVariantList list;
    // Kept in the order of the layout, because choose takes the position in this list. extraRoutes
    // is left out: it serves the selection only.
    for (const auto &d : layout_.destinations) {
        list.append(QVariantMap{{QStringLiteral("label"), d.label},
                                {QStringLiteral("route"), d.route},
                                {QStringLiteral("icon"), d.icon}});
    }
    return list;
}

void MainNavigationShellState::update()
{
    layout_ = NavigationShell::compute(in_);
    // Until the holder holds this role's capabilities (at start, after a
    // change of role, and after every reset of the account), ask again; one
    // request at a time per frame, and the holder skips a load that runs.
    const QString role = parseRole(in_.userType);
    if (in_.signedIn && isAdmin(role) && in_.capabilitiesRole != role && !loadRequestQueued_) {
        loadRequestQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            loadRequestQueued_ = false;
            // Read again, since inputs may have changed after the request was queued: if the role
            // is set first and its capabilities arrive in the same turn, the two agree here and
            // nothing is asked. A role changed meanwhile is asked for under its new name.
            const QString now = parseRole(in_.userType);
            if (in_.signedIn && isAdmin(now) && in_.capabilitiesRole != now)
                Q_EMIT adminPermissionsLoadRequested(now);
        });
    }
    Q_EMIT layoutChanged();
}

void MainNavigationShellState::choose(int index)
{
    // A view may still send an index from a longer, earlier list; it is ignored.
    if (index < 0 || index >= layout_.destinations.size())
        return;
    Q_EMIT goRequested(layout_.destinations.at(index).route);
}

void MainNavigationShellState::pressStrip()
{
    // The strip may have gone between its display and the press, and a next step with no route has
    // already been given "/profile" by compute.
    if (!layout_.stripVisible || layout_.stripRoute.isEmpty())
        return;
    if (layout_.stripPushes)
        Q_EMIT pushRequested(layout_.stripRoute);
    else
        Q_EMIT goRequested(layout_.stripRoute);
}
