/*
 * Decides, for one requested location, whether navigation goes on (no value) or where it goes
 * instead. redirect() wraps guardedRedirect(), which settles checkout links, lets `pending`
 * capture the location, holds pages back until the session is restored, and leaves the session and
 * role rules to processRedirect(), whose last question is mayOpen(). The first rule that answers
 * wins, so the order of the tests is part of the behaviour.
 */
#include "access_redirect.h"

#include "launch_links.h"
#include "pending_invitation_navigation.h"

#include "client/core/log_redaction.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <exception>

namespace {

bool isInvitationPage(const QString &location)
{
    // The closing "/" matters: "/cagnottes/invite" with nothing after it is not an invitation
    // page.
    return location.startsWith(u"/cagnottes/invite/") || location.startsWith(u"/ticket-events/invite/");
}

bool isDiscovery(const QString &location)
{
    return location == u"/discover" || location.startsWith(u"/discover/");
}

// The discovery page or one discovery item: where a sign-in may return to.
bool isAllowedReturn(const QString &target)
{
    // Anchored, so the whole target has to match: "/discover" passes, "/discover/events" fails for
    // want of an id, and a query or a host in front fails too.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("/discover(?:/[a-z_]{1,30}/(?:[a-f0-9-]{36}|[a-f0-9]{64}))?")));
    return pattern.match(target).hasMatch();
}

// A link to a checkout page that needs its canonical form first: any checkout
// path with a scheme, an authority, a query or a fragment, or any one other
// than the bare "/checkout".
bool isCheckoutLink(const QUrl &fullLocation)
{
    const QString path = fullLocation.path(QUrl::FullyEncoded);
    if (!CheckoutLinks::isCheckoutPath(path))
        return false;
    return path != u"/checkout" || !fullLocation.scheme().isEmpty()
        || !fullLocation.authority(QUrl::FullyEncoded).isEmpty() || fullLocation.hasQuery()
        || fullLocation.hasFragment();
}

std::optional<QString> professionalAgentRewrite(const QString &location, const AccessState &auth)
{
    if (location == u"/dashboard" || location == u"/admin")
        return auth.homeRoute;
    // The rest of the path is dropped: "/profile/edit" also becomes "/agent/profile".
    if (location == u"/profile" || location.startsWith(u"/profile/"))
        return QStringLiteral("/agent/profile");
    return std::nullopt;
}

std::optional<QString> rootRewrite(const QString &location)
{
    if (location == u"/change-phone")
        return QStringLiteral("/profile/edit");
    if (location == u"/profile/activity" || location == u"/profile/origins" || location == u"/profile/verification")
        return QStringLiteral("/profile");
    return std::nullopt;
}

std::optional<QString> fallbackAfterError(const QString &location)
{
    // "/" is let through, since sending it to itself after an error could only meet the same error
    // again.
    if (location == u"/")
        return std::nullopt;
    return QStringLiteral("/");
}

std::optional<QString> guardedRedirect(const AccessState &auth, const QUrl &fullLocation, const QString &location,
                                       const std::optional<QJsonObject> &activeAccount,
                                       PendingInvitationNavigation &pending)
{
    // A checkout link goes to its canonical page first; the checkout page
    // itself is then judged as "/checkout", whatever its payment code.
    QString chainLocation = location;
    if (isCheckoutLink(fullLocation)) {
        const std::optional<QString> canonical = CheckoutLinks::destination(fullLocation);
        if (!canonical)
            return QStringLiteral("/");
        // Redirects only when the text differs. The guard runs again on the canonical address, and
        // returning an equal one would send the link to itself.
        if (*canonical != fullLocation.toString(QUrl::FullyEncoded))
            return canonical;
        chainLocation = QStringLiteral("/checkout");
    }

    // Runs before the restore test, whose early return would otherwise leave the location
    // uncaptured.
    pending.capture(fullLocation);

    // The session flags are not consulted until the restore has ended; a location that gets this
    // far waits on "/".
    if (!auth.restoreFinished) {
        if (location == u"/")
            return std::nullopt;
        return QStringLiteral("/");
    }

    const bool onSplash = location == u"/";
    const bool onLogin = location == u"/login";
    const bool onRegister = location == u"/register";
    const bool onOnboarding = location == u"/onboarding";
    const bool onDiscovery = isDiscovery(location);
    const bool onInvitation = isInvitationPage(location);
    // Passes whether signed in, signed out or locked, ahead of the pending redirect and the role
    // rules.
    if (location == u"/recover-phone")
        return std::nullopt;
    const bool signedIn = auth.signedIn;
    const bool locked = auth.locked;
    const bool onLockScreen = location == u"/security";

    // Asked before the login rules, so a released target wins over the home route that
    // processRedirect() gives on "/login".
    if (std::optional<QString> released =
            pending.redirectWhenReady(signedIn, fullLocation.path(QUrl::FullyEncoded), locked))
        return released;

    // Open to visitors and to unlocked sessions without asking mayOpen(). A locked session goes on
    // to processRedirect(), which answers "/security".
    if (onDiscovery && !(signedIn && locked))
        return std::nullopt;

    // A locked session or an absent PIN skips the return target, so that processRedirect() can
    // send it to "/security" or "/settings/security" first.
    if (onLogin && signedIn && !locked && auth.pinStatus != TransactionPinStatus::absent) {
        const QUrlQuery query(fullLocation);
        if (query.hasQueryItem(QStringLiteral("return"))) {
            // Decoded before the check, so the text tested is the text returned:
            // "/login?return=%2Fdiscover" gives "/discover". A target that is not allowed is
            // ignored and the usual home rule applies.
            const QString target = query.queryItemValue(QStringLiteral("return"), QUrl::FullyDecoded);
            if (isAllowedReturn(target))
                return target;
        }
    }

    const std::optional<QString> result =
        AccessRedirect::processRedirect(auth, signedIn, locked, onSplash, onLogin, onRegister, onOnboarding,
                                        onInvitation, onLockScreen, chainLocation, activeAccount);
    if (result)
        qDebug().noquote() << QStringLiteral("[ZORVANE] Redirecting from ") + locationForLog(chainLocation)
                + QStringLiteral(" to ") + locationForLog(*result);
    return result;
}

} // namespace

AccessState AccessState::of(const AuthProvider &auth)
{
    // Reads the provider into plain values once, so the rules of one decision share the same
    // values.
    AccessState state;
    state.restoreFinished = auth.isInitialized();
    state.signedIn = auth.isAuthenticated();
    state.locked = auth.isLocked();
    state.pinStatus = auth.transactionPinStatus();
    state.role = auth.role();
    state.professionalAgent = auth.isProfessionalAgent();
    state.agentWorkspace = auth.agentWorkspace();
    state.homeRoute = auth.homeRoute();
    state.userId = auth.userIdText();
    return state;
}

std::optional<QString> AccessRedirect::redirect(const AccessState &auth, const QUrl &fullLocation,
                                                const QString &matchedLocation,
                                                const std::optional<QJsonObject> &activeAccount,
                                                PendingInvitationNavigation &pending)
{
    try {
        return guardedRedirect(auth, fullLocation, matchedLocation, activeAccount, pending);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[ZORVANE] Router Redirect Error: ") + QString::fromUtf8(error.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[ZORVANE] Router Redirect Error: unknown error");
    }
    return fallbackAfterError(matchedLocation);
}

std::optional<QString> AccessRedirect::processRedirect(const AccessState &auth, bool signedIn, bool locked,
                                                       bool onSplash, bool onLogin, bool onRegister, bool onOnboarding,
                                                       bool onInvitation, bool onLockScreen, const QString &location,
                                                       const std::optional<QJsonObject> &activeAccount)
{
    // Signed out, "/dashboard" and "/" both lead to "/login"; login, registration, onboarding and
    // invitation pages stay where they are.
    if (!signedIn) {
        if (onSplash || !(onLogin || onRegister || onOnboarding || onInvitation))
            return QStringLiteral("/login");
        return std::nullopt;
    }
    // The lock comes before the home and role rules, so a locked session gets no page but
    // "/security" from here on. Once unlocked, that page leads home.
    if (locked && !onLockScreen)
        return QStringLiteral("/security");
    if (!locked && onLockScreen)
        return auth.homeRoute;
    if (onSplash || onLogin || onRegister) {
        if (auth.pinStatus == TransactionPinStatus::absent)
            return QStringLiteral("/settings/security");
        return auth.homeRoute;
    }
    // The root role is left out even when the agent flag is set; it has its own rewrites below.
    // Both rewrites come before mayOpen(), so the old path is replaced rather than refused.
    if (auth.professionalAgent && auth.role != AppRole::root) {
        if (std::optional<QString> rewritten = professionalAgentRewrite(location, auth))
            return rewritten;
    }
    if (auth.role == AppRole::root) {
        if (std::optional<QString> rewritten = rootRewrite(location))
            return rewritten;
    }
    if (AccessRedirect::mayOpen(auth, location, activeAccount))
        return std::nullopt;
    // When the refusal page is itself refused, the answer is the home route; otherwise it would
    // redirect to itself with its own path as the refused one.
    if (location != u"/access-denied")
        return accessDeniedLocation(location);
    return auth.homeRoute;
}

bool AccessRedirect::mayOpen(const AccessState &auth, const QString &location,
                             const std::optional<QJsonObject> &activeAccount)
{
    return AppPermissions::canAccessRoute(auth.role, location, auth.professionalAgent, auth.agentWorkspace,
                                          activeAccount);
}

QString AccessRedirect::accessDeniedLocation(const QString &refused)
{
    // toPercentEncoding() already keeps letters, digits and - . _ ~, and these five complete the
    // set. "/admin" gives "/access-denied?from=%2Fadmin".
    static const QByteArray kept = QByteArrayLiteral("!*'()");
    return QStringLiteral("/access-denied?from=") + QString::fromLatin1(QUrl::toPercentEncoding(refused, kept));
}
