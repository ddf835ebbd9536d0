// The access redirect: every navigation judged against the session state,
// the role and the active money account; checkout links made canonical;
// invitation and checkout links kept until the user can open them; the
// access-denied location and its encoding.

#include "foundation/shell/access_redirect.h"
#include "foundation/shell/pending_invitation_navigation.h"

#include "app/foundation/auth/manual_timer.h"
#include "app/foundation/auth/session_fixture.h"

#include "client/core/http_client.h"
#include "client/core/log_redaction.h"
#include "platform/memory_secure_store.h"
#include "platform/preferences_store.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace AuthFixture;

namespace {

const QString upperToken = QStringLiteral("ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789");
const QString token = upperToken.toLower();
const QString discoveryItem = QStringLiteral("/discover/merchant/0f8fad5b-d9cb-469f-a165-70867728950e");

QString cagnotteInvite(const QString &t = token)
{
    return QStringLiteral("/cagnottes/invite/") + t;
}

QString ticketInvite(const QString &t = token)
{
    return QStringLiteral("/ticket-events/invite/") + t;
}

AccessState restored(bool signedIn, bool locked, AppRole role = AppRole::individual,
                     TransactionPinStatus pin = TransactionPinStatus::present)
{
    AccessState s;
    s.restoreFinished = true;
    s.signedIn = signedIn;
    s.locked = locked;
    s.role = signedIn ? role : AppRole::unknown;
    s.pinStatus = signedIn ? pin : TransactionPinStatus::unknown;
    s.homeRoute = QStringLiteral("/dashboard");
    return s;
}

// The session states of the tables, by name.
AccessState stateNamed(const QString &name)
{
    if (name == u"restoring")
        return AccessState{};
    if (name == u"signed out")
        return restored(false, true);
    if (name == u"locked")
        return restored(true, true);
    if (name == u"individual")
        return restored(true, false);
    if (name == u"individual without PIN")
        return restored(true, false, AppRole::individual, TransactionPinStatus::absent);
    if (name == u"root")
        return restored(true, false, AppRole::root);
    if (name == u"bank agent") {
        AccessState s = restored(true, false, AppRole::bankStaff);
        s.professionalAgent = true;
        s.agentWorkspace = QStringLiteral("bank");
        s.homeRoute = QStringLiteral("/bank");
        return s;
    }
    if (name == u"admin agent") {
        AccessState s = restored(true, false, AppRole::admin);
        s.professionalAgent = true;
        s.agentWorkspace = QStringLiteral("administration");
        s.homeRoute = QStringLiteral("/admin/users");
        return s;
    }
    qFatal("unknown state %s", qPrintable(name));
}

// The active money accounts of the tables, by name ("" for none).
std::optional<QJsonObject> accountNamed(const QString &name)
{
    if (name.isEmpty())
        return std::nullopt;
    QJsonObject permissions{{"view", true}};
    if (name == u"enterprise, view and spend")
        permissions.insert("spend", true);
    return QJsonObject{{"product", "enterprise"}, {"is_zorvane_owned", true}, {"permissions", permissions}};
}

std::optional<QString> optionalText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QStringList redirectLines(const QStringList &lines)
{
    QStringList kept;
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("[ZORVANE]")))
            kept.append(line);
    }
    return kept;
}

} // namespace

class TestAccessRedirect : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void redirect_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("pendingBefore");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("pendingAfter");
        QTest::addColumn<QString>("logLine");

        const QString none;
        const QString invite = cagnotteInvite();
        const QString checkout = QStringLiteral("/checkout/MPABCDEF0123");

        // Nothing is decided before the session restore has ended.
        QTest::newRow("restoring: dashboard") << "restoring" << "/dashboard" << none << none << "/" << none << none;
        QTest::newRow("restoring: splash") << "restoring" << "/" << none << none << none << none << none;
        QTest::newRow("restoring: phone recovery")
            << "restoring" << "/recover-phone" << none << none << "/" << none << none;
        QTest::newRow("restoring: invitation link is remembered")
            << "restoring" << QStringLiteral("zorvane://app/cagnottes/invite/") + upperToken << none << none << "/"
            << invite << none;

        // Signed out.
        for (const char *path : {"/about", "/help-manual", "/release-notes", "/dashboard", "/"}) {
            QTest::addRow("signed out: %s", path)
                << "signed out" << path << none << none << "/login" << none
                << QStringLiteral("[ZORVANE] Redirecting from %1 to /login").arg(QLatin1String(path));
        }
        for (const QString &path : {QStringLiteral("/recover-phone"), QStringLiteral("/onboarding"),
                                    QStringLiteral("/login"), QStringLiteral("/register"), QStringLiteral("/discover"),
                                    discoveryItem}) {
            QTest::addRow("signed out stays: %s", qPrintable(path))
                << "signed out" << path << none << none << none << none << none;
        }
        QTest::newRow("signed out stays: collection-pot invitation")
            << "signed out" << invite << none << none << none << invite << none;
        QTest::newRow("signed out stays: event invitation")
            << "signed out" << ticketInvite() << none << none << none << ticketInvite() << none;
        QTest::newRow("signed out: pending link kept on sign-in page")
            << "signed out" << "/login" << none << invite << none << invite << none;

        // Lock screen.
        QTest::newRow("locked: discovery") << "locked" << "/discover" << none << none << "/security" << none
                                           << "[ZORVANE] Redirecting from /discover to /security";
        QTest::newRow("locked: dashboard") << "locked" << "/dashboard" << none << none << "/security" << none
                                           << "[ZORVANE] Redirecting from /dashboard to /security";
        QTest::newRow("locked: lock screen") << "locked" << "/security" << none << none << none << none << none;
        QTest::newRow("locked: phone recovery") << "locked" << "/recover-phone" << none << none << none << none << none;
        QTest::newRow("locked: pending link waits") << "locked" << "/security" << none << invite << none << invite
                                                    << none;
        QTest::newRow("unlocked on lock screen") << "individual" << "/security" << none << none << "/dashboard" << none
                                                 << "[ZORVANE] Redirecting from /security to /dashboard";
        QTest::newRow("unlocked agent on lock screen")
            << "bank agent" << "/security" << none << none << "/bank" << none
            << "[ZORVANE] Redirecting from /security to /bank";
        QTest::newRow("unlocked: pending link released on lock screen")
            << "individual" << "/security" << none << invite << invite << none << none;

        // Start pages, the transaction PIN and the return after sign-in.
        for (const char *path : {"/login", "/register", "/"}) {
            QTest::addRow("no PIN: %s", path)
                << "individual without PIN" << path << none << none << "/settings/security" << none
                << QStringLiteral("[ZORVANE] Redirecting from %1 to /settings/security").arg(QLatin1String(path));
            QTest::addRow("PIN: %s", path)
                << "individual" << path << none << none << "/dashboard" << none
                << QStringLiteral("[ZORVANE] Redirecting from %1 to /dashboard").arg(QLatin1String(path));
        }
        QTest::newRow("no PIN: valid return ignored")
            << "individual without PIN" << "/login?return=/discover" << none << none << "/settings/security" << none
            << "[ZORVANE] Redirecting from /login to /settings/security";
        QTest::newRow("no PIN: pending link released first")
            << "individual without PIN" << "/login" << none << invite << invite << none << none;
        QTest::newRow("return to discovery") << "individual" << "/login?return=/discover" << none << none
                                             << "/discover" << none << none;
        QTest::newRow("return to an encoded discovery item")
            << "individual" << QStringLiteral("/login?return=") + QUrl::toPercentEncoding(discoveryItem) << none
            << none << discoveryItem << none << none;
        QTest::newRow("return to the dashboard ignored")
            << "individual" << "/login?return=/dashboard" << none << none << "/dashboard" << none
            << "[ZORVANE] Redirecting from /login to /dashboard";
        QTest::newRow("return to another site ignored")
            << "individual" << "/login?return=https%3A%2F%2Fevil.example%2Fdiscover" << none << none << "/dashboard"
            << none << "[ZORVANE] Redirecting from /login to /dashboard";
        QTest::newRow("return with a trailing line break ignored")
            << "individual" << "/login?return=/discover%0A" << none << none << "/dashboard" << none
            << "[ZORVANE] Redirecting from /login to /dashboard";
        QTest::newRow("return with an upper-case kind ignored")
            << "individual" << "/login?return=/discover/Merchant/0f8fad5b-d9cb-469f-a165-70867728950e" << none << none
            << "/dashboard" << none << "[ZORVANE] Redirecting from /login to /dashboard";
        QTest::newRow("return on the sign-in page only")
            << "individual" << "/register?return=/discover" << none << none << "/dashboard" << none
            << "[ZORVANE] Redirecting from /register to /dashboard";

        // Checkout links.
        QTest::newRow("checkout: app link") << "individual" << "zorvane://app/checkout/MPABCDEF0123" << none << none
                                            << checkout << none << none;
        QTest::newRow("checkout: lower-case code") << "individual" << "/checkout/mpabcdef0123" << none << none
                                                   << checkout << none << none;
        QTest::newRow("checkout: official web link")
            << "individual" << "https://zorvane.cd/zorvane/checkout/MPABCDEF012345" << none << none
            << "/checkout/MPABCDEF012345" << none << none;
        QTest::newRow("checkout: canonical page opens") << "individual" << checkout << none << none << none << none
                                                        << none;
        QTest::newRow("checkout: before the restore") << "restoring" << "zorvane://app/checkout/MPABCDEF0123" << none
                                                      << none << checkout << none << none;
        QTest::newRow("checkout: canonical page signed out")
            << "signed out" << checkout << none << none << "/login" << checkout
            << "[ZORVANE] Redirecting from /checkout to /login";
        QTest::newRow("checkout: judged as the checkout page")
            << "bank agent" << checkout << none << none << "/access-denied?from=%2Fcheckout" << none
            << "[ZORVANE] Redirecting from /checkout to /access-denied?from=%2Fcheckout";
        QTest::newRow("checkout: query") << "individual" << "/checkout?amount=5" << none << none << "/" << none << none;
        QTest::newRow("checkout: fragment") << "individual" << "/checkout/MPABCDEF0123#pay" << none << none << "/"
                                            << none << none;
        QTest::newRow("checkout: invalid code") << "individual" << "/checkout/MPXYZ" << none << none << "/" << none
                                                << none;
        QTest::newRow("checkout: foreign host") << "individual" << "https://evil.example/checkout/MPABCDEF0123" << none
                                                << none << "/" << none << none;
        QTest::newRow("checkout: bare web path") << "individual" << "/zorvane/checkout" << none << none << "/" << none
                                                 << none;
        QTest::newRow("checkout: bare page") << "individual" << "/checkout" << none << none << none << none << none;
        QTest::newRow("checkout: bare page signed out")
            << "signed out" << "/checkout" << none << none << "/login" << none
            << "[ZORVANE] Redirecting from /checkout to /login";
        QTest::newRow("checkout: look-alike path") << "individual" << "/checkoutx" << none << none << none << none
                                                   << none;

        // The role's route permissions.
        QTest::newRow("individual on root users")
            << "individual" << "/root/users" << none << none << "/access-denied?from=%2Froot%2Fusers" << none
            << "[ZORVANE] Redirecting from /root/users to /access-denied?from=%2Froot%2Fusers";
        QTest::newRow("individual on admin") << "individual" << "/admin" << none << none << "/access-denied?from=%2Fadmin"
                                             << none << "[ZORVANE] Redirecting from /admin to /access-denied?from=%2Fadmin";
        QTest::newRow("access denied never loops")
            << "individual" << "/access-denied?from=%2Froot%2Fusers" << none << none << none << none << none;
        QTest::newRow("access denied never loops for agents")
            << "bank agent" << "/access-denied?from=%2Ftransactions" << none << none << none << none << none;
        QTest::newRow("phone recovery when signed in") << "individual" << "/recover-phone" << none << none << none << none
                                                       << none;

        // Root rewrites.
        QTest::newRow("root: change phone") << "root" << "/change-phone" << none << none << "/profile/edit" << none
                                            << "[ZORVANE] Redirecting from /change-phone to /profile/edit";
        for (const char *path : {"/profile/origins", "/profile/activity", "/profile/verification"}) {
            QTest::addRow("root: %s", path)
                << "root" << path << none << none << "/profile" << none
                << QStringLiteral("[ZORVANE] Redirecting from %1 to /profile").arg(QLatin1String(path));
        }
        QTest::newRow("root: profile edit stays") << "root" << "/profile/edit" << none << none << none << none << none;
        QTest::newRow("root: root users") << "root" << "/root/users" << none << none << none << none << none;
        QTest::newRow("individual: change phone stays") << "individual" << "/change-phone" << none << none << none << none
                                                        << none;

        // Professional-agent rewrites.
        QTest::newRow("agent: dashboard") << "bank agent" << "/dashboard" << none << none << "/bank" << none
                                          << "[ZORVANE] Redirecting from /dashboard to /bank";
        QTest::newRow("agent: admin") << "bank agent" << "/admin" << none << none << "/bank" << none
                                      << "[ZORVANE] Redirecting from /admin to /bank";
        QTest::newRow("agent: profile edit") << "bank agent" << "/profile/edit" << none << none << "/agent/profile" << none
                                             << "[ZORVANE] Redirecting from /profile/edit to /agent/profile";
        QTest::newRow("agent: profile") << "bank agent" << "/profile" << none << none << "/agent/profile" << none
                                        << "[ZORVANE] Redirecting from /profile to /agent/profile";
        QTest::newRow("admin agent: dashboard") << "admin agent" << "/dashboard" << none << none << "/admin/users" << none
                                                << "[ZORVANE] Redirecting from /dashboard to /admin/users";
        QTest::newRow("individual: dashboard stays") << "individual" << "/dashboard" << none << none << none << none
                                                     << none;

        // Invitations opened directly and links waiting for a start page.
        QTest::newRow("invitation opened directly") << "individual" << invite << none << none << none << none << none;
        QTest::newRow("invitation link with an upper-case token opened directly")
            << "individual" << QStringLiteral("zorvane://app/cagnottes/invite/") + upperToken << none << none << none
            << none << none;
        QTest::newRow("invitation opened directly replaces the pending link")
            << "individual" << ticketInvite() << none << checkout << none << none << none;
        QTest::newRow("pending link waits off the start pages")
            << "individual" << "/transactions" << none << invite << none << invite << none;
        QTest::newRow("pending link released on splash") << "individual" << "/" << none << invite << invite << none
                                                         << none;
        QTest::newRow("pending link released on sign-in page")
            << "individual" << "/login?return=/discover" << none << invite << invite << none << none;

        // The active money account of a professional agent.
        QTest::newRow("agent: no account") << "bank agent" << "/transactions" << none << none
                                           << "/access-denied?from=%2Ftransactions" << none
                                           << "[ZORVANE] Redirecting from /transactions to /access-denied?from=%2Ftransactions";
        QTest::newRow("agent: account with view") << "bank agent" << "/transactions" << "enterprise, view" << none << none
                                                  << none << none;
        QTest::newRow("agent: transfer needs spend")
            << "bank agent" << "/transfer" << "enterprise, view" << none << "/access-denied?from=%2Ftransfer" << none
            << "[ZORVANE] Redirecting from /transfer to /access-denied?from=%2Ftransfer";
        QTest::newRow("agent: account with spend") << "bank agent" << "/transfer" << "enterprise, view and spend" << none
                                                   << none << none << none;
    }

    void redirect()
    {
        QFETCH(QString, state);
        QFETCH(QString, full);
        QFETCH(QString, account);
        QFETCH(QString, pendingBefore);
        QFETCH(QString, expected);
        QFETCH(QString, pendingAfter);
        QFETCH(QString, logLine);

        PendingInvitationNavigation pending;
        if (!pendingBefore.isEmpty())
            pending.capture(QUrl(pendingBefore));
        QCOMPARE(pending.pending(), optionalText(pendingBefore));

        const QUrl fullLocation(full);
        // What the route table matches: the path, without query.
        const QString matched = fullLocation.path();
        LogCatcher log;
        const std::optional<QString> result =
            AccessRedirect::redirect(stateNamed(state), fullLocation, matched, accountNamed(account), pending);
        QCOMPARE(result, optionalText(expected));
        QCOMPARE(pending.pending(), optionalText(pendingAfter));
        QCOMPARE(redirectLines(log.lines()), logLine.isEmpty() ? QStringList() : QStringList{logLine});
    }

    // A launch link at start-up: sent to the splash page while the session is
    // restored, then opened once the user has unlocked on the lock screen.
    void launchLinkOpenedAfterUnlock()
    {
        PendingInvitationNavigation pending;
        const QUrl link(QStringLiteral("zorvane://app/ticket-events/invite/") + upperToken);
        auto go = [&pending](const AccessState &state, const QString &location) {
            const QUrl url(location);
            return AccessRedirect::redirect(state, url, url.path(), std::nullopt, pending);
        };

        QCOMPARE(AccessRedirect::redirect(AccessState{}, link, link.path(), std::nullopt, pending),
                 std::optional<QString>(QStringLiteral("/")));
        QCOMPARE(go(AccessState{}, QStringLiteral("/")), std::nullopt);

        const AccessState locked = restored(true, true);
        QCOMPARE(go(locked, QStringLiteral("/")), std::optional<QString>(QStringLiteral("/security")));
        QCOMPARE(go(locked, QStringLiteral("/security")), std::nullopt);
        QCOMPARE(pending.pending(), std::optional<QString>(ticketInvite()));

        const AccessState unlocked = restored(true, false);
        QCOMPARE(go(unlocked, QStringLiteral("/security")), std::optional<QString>(ticketInvite()));
        QCOMPARE(go(unlocked, ticketInvite()), std::nullopt);
        QCOMPARE(pending.pending(), std::nullopt);
        // Opened once: the lock screen now leads home.
        QCOMPARE(go(unlocked, QStringLiteral("/security")), std::optional<QString>(QStringLiteral("/dashboard")));
    }

    // The same with the real authentication holder: restored without a
    // session, an invitation opened while signed out, then the sign-in
    // against the wallet service.
    void invitationOpenedAfterSignIn()
    {
        FakeWalletService service;
        service.start();
        MemorySecureStore secure;
        MemoryPreferencesStore prefs;
        HttpClient client;
        client.setStorage(&secure, &prefs);
        client.init(service.baseUrl());
        ManualTimers timers;
        PendingInvitationNavigation pending;
        auto go = [&pending](const AuthProvider &auth, const QString &location) {
            const QUrl url(location);
            return AccessRedirect::redirect(AccessState::of(auth), url, url.path(), std::nullopt, pending);
        };

        AuthProvider auth(client, timers.factory());
        QVERIFY(QTest::qWaitFor([&auth] { return auth.isInitialized(); }, zorvane::testing::waitBudget(5000)));
        const AccessState signedOut = AccessState::of(auth);
        QVERIFY(signedOut.restoreFinished);
        QVERIFY(!signedOut.signedIn);

        const QString link = QStringLiteral("zorvane://app/cagnottes/invite/") + upperToken;
        QCOMPARE(go(auth, link), std::nullopt);
        QCOMPARE(pending.pending(), std::optional<QString>(cagnotteInvite()));
        QCOMPARE(go(auth, QStringLiteral("/dashboard")), std::optional<QString>(QStringLiteral("/login")));
        QCOMPARE(go(auth, QStringLiteral("/login")), std::nullopt);

        service.on("POST", "/auth/login",
                   FakeResponse::json(QJsonObject{{"success", true},
                                                  {"token", accessToken(QStringLiteral("u-7"), jti('1'))},
                                                  {"user_id", "u-7"},
                                                  {"user_type", "individual"}}));
        service.on("GET", "/auth/profile", FakeResponse::json(profileReply(QStringLiteral("u-7"), QStringLiteral("individual"))));
        QVERIFY(runTask(auth.login(QStringLiteral("amani@example.cd"), QStringLiteral("Secret123"))));

        const AccessState signedIn = AccessState::of(auth);
        QVERIFY(signedIn.restoreFinished);
        QVERIFY(signedIn.signedIn);
        QVERIFY(!signedIn.locked);
        QCOMPARE(signedIn.role, AppRole::individual);
        QCOMPARE(signedIn.pinStatus, TransactionPinStatus::present);
        QCOMPARE(signedIn.homeRoute, QStringLiteral("/dashboard"));

        QCOMPARE(go(auth, QStringLiteral("/login")), std::optional<QString>(cagnotteInvite()));
        QCOMPARE(go(auth, cagnotteInvite()), std::nullopt);
        QCOMPARE(pending.pending(), std::nullopt);
        QCOMPARE(go(auth, QStringLiteral("/login")), std::optional<QString>(QStringLiteral("/dashboard")));
        auth.dispose();
    }

    // The rule chain on its own: the flags decide, not the location text.
    void processRedirectFlags()
    {
        const AccessState individual = restored(true, false);
        QCOMPARE(AccessRedirect::processRedirect(restored(false, true), false, true, false, false, false, false, true,
                                                 false, QStringLiteral("/anything"), std::nullopt),
                 std::nullopt);
        QCOMPARE(AccessRedirect::processRedirect(individual, true, false, false, false, false, false, false, true,
                                                 QStringLiteral("/anything"), std::nullopt),
                 std::optional<QString>(QStringLiteral("/dashboard")));
        QCOMPARE(AccessRedirect::processRedirect(individual, true, true, false, false, false, false, false, true,
                                                 QStringLiteral("/security"), std::nullopt),
                 std::nullopt);
        QCOMPARE(AccessRedirect::processRedirect(individual, true, false, false, false, false, false, false, false,
                                                 QStringLiteral("/transactions"), std::nullopt),
                 std::nullopt);
    }

    void accessDeniedLocation_data()
    {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("expected");
        QTest::newRow("path") << "/root/users" << "/access-denied?from=%2Froot%2Fusers";
        QTest::newRow("unreserved characters stay") << "AZaz09-_.!~*'()" << "/access-denied?from=AZaz09-_.!~*'()";
        QTest::newRow("reserved characters") << "/a b?c=d&e#f+;:@$,%" << "/access-denied?from=%2Fa%20b%3Fc%3Dd%26e%23f%2B%3B%3A%40%24%2C%25";
        QTest::newRow("brackets and quotes") << "[]\"<>" << "/access-denied?from=%5B%5D%22%3C%3E";
        QTest::newRow("two-byte character") << QStringLiteral("/caf\u00e9") << "/access-denied?from=%2Fcaf%C3%A9";
        QTest::newRow("three-byte character") << QStringLiteral("\u20ac") << "/access-denied?from=%E2%82%AC";
        QTest::newRow("four-byte character") << QString::fromUtf8("\xF0\x9F\x98\x80") << "/access-denied?from=%F0%9F%98%80";
        QTest::newRow("empty") << "" << "/access-denied?from=";
    }

    void accessDeniedLocation()
    {
        QFETCH(QString, refused);
        QFETCH(QString, expected);
        QCOMPARE(AccessRedirect::accessDeniedLocation(refused), expected);
    }

    // What the debug console is given of a location: a bearer code a link
    // carries is left out, the rest stays readable.
    void locationsForLog_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("logged");
        QTest::newRow("plain path") << "/transactions" << "/transactions";
        QTest::newRow("identifier kept") << "/v1/admin/users/7c1e0000-0000-4000-8000-000000000001"
                                         << "/v1/admin/users/7c1e0000-0000-4000-8000-000000000001";
        QTest::newRow("invitation page") << cagnotteInvite() << "/cagnottes/invite/***";
        QTest::newRow("invitation read of the service") << QStringLiteral("/v1/ticket-events/invite/") + token
                                                        << "/v1/ticket-events/invite/***";
        QTest::newRow("public page of an invitation") << QStringLiteral("/api/v1/public/cagnottes/") + upperToken
                                                      << "/api/v1/public/cagnottes/***";
        QTest::newRow("app link") << QStringLiteral("zorvane://app/cagnottes/invite/") + upperToken
                                  << "zorvane://app/cagnottes/invite/***";
        QTest::newRow("address with user information") << QStringLiteral("https://moi:secret@pay.zorvane.cd/t?x=1")
                                                       << "https://***@pay.zorvane.cd/t?x=1";
        QTest::newRow("return to an invitation") << QStringLiteral("/login?return=") + cagnotteInvite()
                                                 << "/login?return=/cagnottes/invite/***";
        QTest::newRow("encoded return to an invitation")
            << QStringLiteral("/access-denied?from=%2Fcagnottes%2Finvite%2F") + token
            << "/access-denied?from=%2Fcagnottes%2Finvite%2F***";
        QTest::newRow("encoded return kept") << "/access-denied?from=%2Ftransactions" << "/access-denied?from=%2Ftransactions";
        QTest::newRow("secret query items") << "/reset?token=abc&code=123456&section=orders"
                                            << "/reset?token=***&code=***&section=orders";
        QTest::newRow("long code in a query") << QStringLiteral("/pay?ref=") + token << "/pay?ref=***";
        QTest::newRow("fragment") << "/v1/x#k=abc" << "/v1/x#***";
        QTest::newRow("empty") << "" << "";
    }

    void locationsForLog()
    {
        QFETCH(QString, location);
        QFETCH(QString, logged);
        QCOMPARE(locationForLog(location), logged);
    }

    // The lines the redirect and the HTTP client write: no token.
    void logsHoldNoInvitationToken()
    {
        LogCatcher log;
        PendingInvitationNavigation pending;
        const QUrl denied(QStringLiteral("/access-denied?from=%2Fcagnottes%2Finvite%2F") + token);
        AccessRedirect::redirect(stateNamed(QStringLiteral("bank agent")), QUrl(cagnotteInvite()), cagnotteInvite(),
                                 std::nullopt, pending);
        AccessRedirect::redirect(stateNamed(QStringLiteral("individual without PIN")), denied, denied.path(),
                                 std::nullopt, pending);

        FakeWalletService service;
        QVERIFY(service.start());
        service.on("GET", QByteArray("/v1/cagnottes/invite/") + token.toLatin1(), FakeResponse::json({{"success", true}}));
        HttpClient client;
        client.init(service.baseUrl());
        runTask(client.get(QStringLiteral("/v1/cagnottes/invite/") + token));
        QCOMPARE(service.countOf("GET", QByteArray("/v1/cagnottes/invite/") + token.toLatin1()), 1);

        const QStringList lines = log.lines();
        QVERIFY(log.anyContains(QStringLiteral("[HttpClient] Request: GET /v1/cagnottes/invite/***")));
        QVERIFY(log.anyContains(QStringLiteral("[ZORVANE] Redirecting from ")));
        for (const QString &line : lines) {
            QVERIFY2(!line.contains(token, Qt::CaseInsensitive), qPrintable(line));
        }
    }

    void capture_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("after");
        const QString none;
        QTest::newRow("app collection-pot link") << none << QStringLiteral("zorvane://app/cagnottes/invite/") + upperToken
                                                 << cagnotteInvite();
        QTest::newRow("web collection-pot page")
            << none << QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + token + QStringLiteral("/page")
            << cagnotteInvite();
        QTest::newRow("web event page on port 443")
            << none << QStringLiteral("https://zorvane.cd:443/api/v1/public/ticket-events/") + upperToken
                   + QStringLiteral("/page")
            << ticketInvite();
        QTest::newRow("event invitation path") << none << ticketInvite(upperToken) << ticketInvite();
        QTest::newRow("app checkout link") << none << "zorvane://app/checkout/mpabcdef0123" << "/checkout/MPABCDEF0123";
        QTest::newRow("the latest link wins") << cagnotteInvite() << ticketInvite() << ticketInvite();
        QTest::newRow("any other page keeps it") << cagnotteInvite() << "/dashboard" << cagnotteInvite();
        QTest::newRow("with a query") << none << cagnotteInvite() + QStringLiteral("?ref=1") << none;
        QTest::newRow("with a fragment") << none << cagnotteInvite() + QStringLiteral("#x") << none;
        QTest::newRow("other port")
            << none << QStringLiteral("https://zorvane.cd:8443/api/v1/public/cagnottes/") + token + QStringLiteral("/page")
            << none;
        QTest::newRow("other host")
            << none << QStringLiteral("https://evil.example/api/v1/public/cagnottes/") + token + QStringLiteral("/page")
            << none;
        QTest::newRow("user information") << none << QStringLiteral("zorvane://user@app/cagnottes/invite/") + token
                                          << none;
        QTest::newRow("short token") << none << cagnotteInvite(token.left(63)) << none;
        QTest::newRow("web path on the app scheme") << none << "zorvane://app/zorvane/checkout/MPABCDEF0123" << none;
    }

    void capture()
    {
        QFETCH(QString, before);
        QFETCH(QString, link);
        QFETCH(QString, after);
        PendingInvitationNavigation pending;
        if (!before.isEmpty())
            pending.capture(QUrl(before));
        pending.capture(QUrl(link));
        QCOMPARE(pending.pending(), optionalText(after));
    }

    void release_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("after");
        const QString none;
        const QString p = cagnotteInvite();
        QTest::newRow("signed out") << false << true << "/login" << p << none << p;
        QTest::newRow("signed out, unlocked flag") << false << false << "/login" << p << none << p;
        QTest::newRow("locked") << true << true << "/security" << p << none << p;
        for (const char *start : {"/", "/login", "/register", "/security"})
            QTest::addRow("start page %s", start) << true << false << start << p << p << none;
        QTest::newRow("already there") << true << false << p << p << none << none;
        QTest::newRow("already there, token in upper case")
            << true << false << cagnotteInvite(upperToken) << p << none << none;
        QTest::newRow("other page") << true << false << "/dashboard" << p << none << p;
        QTest::newRow("nothing pending") << true << false << "/login" << none << none << none;
    }

    void release()
    {
        QFETCH(bool, signedIn);
        QFETCH(bool, locked);
        QFETCH(QString, path);
        QFETCH(QString, before);
        QFETCH(QString, expected);
        QFETCH(QString, after);
        PendingInvitationNavigation pending;
        if (!before.isEmpty())
            pending.capture(QUrl(before));
        QCOMPARE(pending.redirectWhenReady(signedIn, path, locked), optionalText(expected));
        QCOMPARE(pending.pending(), optionalText(after));
    }
};

QTEST_MAIN(TestAccessRedirect)
#include "tst_access_redirect.moc"
