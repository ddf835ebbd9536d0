// The admin capability holder against the fake wallet service over real
// HTTP: the answer of `can` for each role, capability and loaded map, the
// load with its fallback and its skips, and answers dropped after a reset;
// the capability catalogue and the role labels.

#include "foundation/auth/admin_permissions_provider.h"

#include "client/core/http_client.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>


namespace {

// Wraps a capability map in the envelope the provider expects. An answer without the permissions
// key is a separate case and is built by hand in emptyAnswerIsLoadedAgain.
FakeResponse permissionsAnswer(const QJsonObject &permissions)
{
    return FakeResponse::json({{"success", true}, {"permissions", permissions}});
}

// The provider sits behind a pointer so that it can be created after the client has its address,
// and tests can pass it to signal spies with get(). Being declared last, it is destroyed before
// the client it uses.
struct AdminPermissionsFixture {
    FakeWalletService service;
    HttpClient client;
    std::unique_ptr<AdminPermissionsProvider> provider;

    AdminPermissionsFixture()
    {
        service.start();
        client.init(service.baseUrl());
        provider = std::make_unique<AdminPermissionsProvider>(client);
    }
    // Counts the reads that reached the service. Most tests use it to tell a real load from one
    // that was skipped.
    int reads() const { return service.countOf("GET", "/v1/admin/permissions"); }
};

// The map expected after a failed load: every capability on, with billing given by the caller
// because it depends on the role. It is off for admin and on for superadmin and root.
QHash<QString, bool> allCapabilities(bool billing)
{
    QHash<QString, bool> map;
    for (const char *key : {"dashboard", "users", "banks", "agencies", "transactions", "kyc", "debug"})
        map.insert(QString::fromLatin1(key), true);
    map.insert(QStringLiteral("billing"), billing);
    return map;
}

} // namespace

class TestAdminPermissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // `loadAs` empty: nothing loaded.
    void can_data()
    {
        QTest::addColumn<QString>("loadAs");
        QTest::addColumn<QJsonObject>("permissions");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("capability");
        QTest::addColumn<bool>("expected");
        // Filler for the rows that load nothing; can() does not register an answer for them.
        const QJsonObject none;
        QTest::newRow("admin, billing, nothing loaded") << "" << none << "admin" << "billing" << false;
        QTest::newRow("admin, users, nothing loaded") << "" << none << "admin" << "users" << true;
        // A key outside the catalogue follows the admin default, which is to grant; billing is the
        // exception.
        QTest::newRow("admin, unknown key, nothing loaded") << "" << none << "admin" << "reports" << true;
        QTest::newRow("superadmin, billing, nothing loaded") << "" << none << "superadmin" << "billing" << true;
        QTest::newRow("root, debug, nothing loaded") << "" << none << "root" << "debug" << true;
        QTest::newRow("individual") << "" << none << "individual" << "dashboard" << false;
        // Despite its name, a bank admin does not belong to the admin space and is refused.
        QTest::newRow("bank admin") << "" << none << "bank_admin" << "banks" << false;
        // The empty word parses to the unknown role, which has no capability.
        QTest::newRow("unknown role") << "" << none << "" << "dashboard" << false;
        // The loaded map grants dashboard, yet the merchant is refused: a grant in the map cannot
        // let in a role from outside the admin space.
        QTest::newRow("merchant, whatever is loaded")
            << "admin" << QJsonObject{{"dashboard", true}} << "merchant" << "dashboard" << false;
        QTest::newRow("admin, billing granted as 1") << "admin" << QJsonObject{{"billing", 1}} << "admin" << "billing"
                                                     << true;
        QTest::newRow("admin, billing granted as true")
            << "admin" << QJsonObject{{"billing", true}} << "admin" << "billing" << true;
        // Reading is strict here: true and the number 1 grant, the text "1" does not. The service
        // flags of the account settings are read more loosely and do accept that text.
        QTest::newRow("admin, billing as the text 1") << "admin" << QJsonObject{{"billing", "1"}} << "admin"
                                                      << "billing" << false;
        // Not a truthiness test: 2 is refused as 0 is.
        QTest::newRow("admin, users as 2") << "admin" << QJsonObject{{"users", 2}} << "admin" << "users" << false;
        QTest::newRow("admin, users as 0") << "admin" << QJsonObject{{"users", 0}} << "admin" << "users" << false;
        // A key that is present with null counts as refused. The admin default, which would grant
        // users, applies only when the key is absent.
        QTest::newRow("admin, users as null") << "admin" << QJsonObject{{"users", QJsonValue()}} << "admin" << "users"
                                              << false;
        QTest::newRow("superadmin, users switched off")
            << "superadmin" << QJsonObject{{"users", false}} << "superadmin" << "users" << false;
        // The answer speaks of users only, so billing falls back to the superadmin default, which
        // is to grant.
        QTest::newRow("key missing from the answer: the default")
            << "superadmin" << QJsonObject{{"users", false}} << "superadmin" << "billing" << true;
        QTest::newRow("admin, key missing: billing stays off")
            << "admin" << QJsonObject{{"users", true}} << "admin" << "billing" << false;
        // A loaded map is valid only for the role it was loaded for. The superadmin asks while the
        // admin's map is held, so users=false is ignored and the default grants.
        QTest::newRow("loaded for another role: the asked role's defaults")
            << "admin" << QJsonObject{{"users", false}} << "superadmin" << "users" << true;
        // Root is not exempt: a capability switched off in its own map is refused.
        QTest::newRow("root, kyc switched off") << "root" << QJsonObject{{"kyc", false}} << "root" << "kyc" << false;
    }

    void can()
    {
        QFETCH(QString, loadAs);
        QFETCH(QJsonObject, permissions);
        QFETCH(QString, role);
        QFETCH(QString, capability);
        QFETCH(bool, expected);
        AdminPermissionsFixture f;
        // Rows with an empty loadAs skip the request altogether and so test the bare defaults.
        if (!loadAs.isEmpty()) {
            f.service.on("GET", "/v1/admin/permissions", permissionsAnswer(permissions));
            runTask(f.provider->loadForRole(AppPermissions::parseRole(loadAs)));
            QCOMPARE(f.reads(), 1);
            // Makes sure the map was really stored under the role. Otherwise rows whose expected
            // value equals the default would pass without having tested the map.
            QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppPermissions::parseRole(loadAs)));
        }
        QCOMPARE(f.provider->can(AppPermissions::parseRole(role), capability), expected);
    }

    void loadKeepsTheAnswer()
    {
        AdminPermissionsFixture f;
        f.service.on("GET", "/v1/admin/permissions",
                     permissionsAnswer({{"users", false}, {"billing", 1}, {"kyc", true}}));
        QSignalSpy changes(f.provider.get(), &AdminPermissionsProvider::changed);
        QList<bool> loadingSeen;
        // A spy counts the signals but does not keep the state at that moment, so this slot
        // samples loading() at each emission.
        connect(f.provider.get(), &AdminPermissionsProvider::changed, this,
                [&] { loadingSeen.append(f.provider->loading()); });

        runTask(f.provider->loadForRole(AppRole::admin));
        // Two signals per load: the first when it starts, with loading already true, the second
        // when the answer is in and loading is false again.
        QCOMPARE(loadingSeen, (QList<bool>{true, false}));
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppRole::admin));
        QCOMPARE(f.provider->loadedRoleWord(), QStringLiteral("admin"));
        // The number 1 is stored as true, and only the three keys of the answer are held. Defaults
        // for the others are worked out when can is asked, not merged into the map.
        const QHash<QString, bool> expected{{"users", false}, {"billing", true}, {"kyc", true}};
        QCOMPARE(f.provider->permissions(), expected);
        QCOMPARE(f.provider->permissionMap().value("billing"), QVariant(true));
        QVERIFY(!f.provider->can(AppRole::admin, QStringLiteral("users")));
        QVERIFY(f.provider->can(AppRole::admin, QStringLiteral("billing")));

        const RecordedRequest request = f.service.requestsTo("GET", "/v1/admin/permissions").first();
        // The path joins the base address given to the client and the route, which shows that the
        // prefix of the base URL is kept.
        QCOMPARE(request.fullPath, QByteArray("/zorvane/api/v1/admin/permissions"));
        QCOMPARE(request.header("accept"), QByteArray("application/json"));

        // Already loaded for that role: no second read.
        runTask(f.provider->loadForRole(AppRole::admin));
        QCOMPARE(f.reads(), 1);
        // Still the two signals of the first load: a skipped load must not announce a change.
        QCOMPARE(changes.count(), 2);

        // Another admin role loads its own.
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"debug", false}}));
        runTask(f.provider->loadForRole(AppRole::root));
        QCOMPARE(f.reads(), 2);
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppRole::root));
        QVERIFY(!f.provider->can(AppRole::root, QStringLiteral("debug")));
        // Billing was granted to admin a moment ago, but the map now belongs to root, so the
        // question falls back to the admin default, which refuses it.
        QVERIFY(!f.provider->can(AppRole::admin, QStringLiteral("billing")));
    }

    void failedLoadKeepsTheDefaults_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("role");
        // The value billing must have in the stored defaults, the one capability in which the
        // three admin roles differ.
        QTest::addColumn<bool>("billing");
        QTest::newRow("service error, admin")
            << FakeResponse::json(500, {{"success", false}, {"error", "Erreur interne"}}) << "admin" << false;
        QTest::newRow("refused, superadmin")
            << FakeResponse::json(403, {{"success", false}, {"error", "Interdit"}}) << "superadmin" << true;
        // No HTTP answer at all, to show that a broken connection ends in the same state as an
        // error status.
        QTest::newRow("connection dropped, root") << FakeResponse::dropped() << "root" << true;
        // A 200 whose body cannot be read as JSON counts as a failed load too.
        QTest::newRow("not JSON, admin") << FakeResponse::raw(200, "<html>", "text/html") << "admin" << false;
    }

    void failedLoadKeepsTheDefaults()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, role);
        QFETCH(bool, billing);
        AdminPermissionsFixture f;
        f.service.on("GET", "/v1/admin/permissions", answer);
        const AppRole appRole = AppPermissions::parseRole(role);
        // The failure stays inside the provider: an exception leaving the task would fail the test
        // here.
        runTask(f.provider->loadForRole(appRole));
        QVERIFY(!f.provider->loading());
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(appRole));
        // Unlike a successful answer, which is stored as sent, a failure fills the map with the
        // full defaults of the role. That makes the map non-empty, and so the next load is
        // skipped.
        QCOMPARE(f.provider->permissions(), allCapabilities(billing));
        // Held as if loaded: no new read until a reset.
        const int reads = f.reads();
        // The count is taken after the first load instead of being assumed, so the check holds
        // however many requests the failing load made.
        runTask(f.provider->loadForRole(appRole));
        QCOMPARE(f.reads(), reads);
    }

    void secondLoadWhileOneRunsDoesNothing()
    {
        AdminPermissionsFixture f;
        // The delay leaves time for a second call while the first answer is still awaited.
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"users", false}}).withDelay(300));
        QCoro::Task<void> first = f.provider->loadForRole(AppRole::admin);
        // True as soon as the call has returned, before the event loop runs: the flag is set ahead
        // of the first wait.
        QVERIFY(f.provider->loading());
        QVERIFY(!f.provider->loadedRole());
        // The second call asks for another role and still returns without a read. It is neither
        // queued nor allowed to replace the running load, which is why the role held at the end is
        // admin.
        runTask(f.provider->loadForRole(AppRole::superadmin));
        runTask(std::move(first));
        QCOMPARE(f.reads(), 1);
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppRole::admin));
    }

    void emptyAnswerIsLoadedAgain()
    {
        AdminPermissionsFixture f;
        // A successful answer without a permissions key. The role is recorded as loaded, but the
        // map stays empty.
        f.service.on("GET", "/v1/admin/permissions", FakeResponse::json({{"success", true}}));
        runTask(f.provider->loadForRole(AppRole::admin));
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppRole::admin));
        QVERIFY(f.provider->permissions().isEmpty());
        QVERIFY(!f.provider->can(AppRole::admin, QStringLiteral("billing")));
        runTask(f.provider->loadForRole(AppRole::admin));
        // A load is skipped only when the role matches and the map holds something. With an empty
        // map the same role is read again, which makes two reads.
        QCOMPARE(f.reads(), 2);
    }

    void nonAdminRoleEmptiesTheHolder()
    {
        AdminPermissionsFixture f;
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"users", false}}));
        runTask(f.provider->loadForRole(AppRole::superadmin));
        QSignalSpy changes(f.provider.get(), &AdminPermissionsProvider::changed);
        // Loading for a role outside the admin space clears what is held instead of asking the
        // service: one change signal, no role, no map, and the read count stays at 1.
        runTask(f.provider->loadForRole(AppRole::individual));
        QCOMPARE(changes.count(), 1);
        QVERIFY(!f.provider->loadedRole());
        QVERIFY(f.provider->permissions().isEmpty());
        QCOMPARE(f.reads(), 1);
        // The superadmin's own answer said users=false. It is granted now because that map is gone
        // and the default applies.
        QVERIFY(f.provider->can(AppRole::superadmin, QStringLiteral("users")));
    }

    void resetDropsALateAnswer()
    {
        AdminPermissionsFixture f;
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"users", false}}).withDelay(300));
        // Started and left suspended on purpose, so that the reset below hits a load in flight.
        QCoro::Task<void> late = f.provider->loadForRole(AppRole::superadmin);
        // Created after the load began, so the signal that announced the start is not counted and
        // the single one expected comes from the reset.
        QSignalSpy changes(f.provider.get(), &AdminPermissionsProvider::changed);
        f.provider->reset();
        QCOMPARE(changes.count(), 1);
        // The reset clears the flag at once, although the old request has not finished. Without
        // this the next load would be taken for a second one and skipped.
        QVERIFY(!f.provider->loading());

        // A new load after the reset; its answer is the one kept.
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"kyc", false}}));
        runTask(f.provider->loadForRole(AppRole::root));
        // The old task is driven to its end only now, after the new answer has been stored, so the
        // checks below would show it if it overwrote the root map or role.
        runTask(std::move(late));
        QCOMPARE(f.reads(), 2);
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppRole::root));
        QCOMPARE(f.provider->permissions(), (QHash<QString, bool>{{"kyc", false}}));
        // Asked for a role other than the loaded one, so the superadmin default must come out.
        QVERIFY(f.provider->can(AppRole::superadmin, QStringLiteral("users")));

        // Reset alone: the answer in flight never lands.
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"users", false}}).withDelay(300));
        f.provider->reset();
        QCoro::Task<void> dropped = f.provider->loadForRole(AppRole::admin);
        // Here no later load covers the reset, so anything left in the holder afterwards could
        // only come from the dropped answer.
        f.provider->reset();
        runTask(std::move(dropped));
        QVERIFY(!f.provider->loadedRole());
        QVERIFY(f.provider->permissions().isEmpty());
        QVERIFY(!f.provider->loading());
    }

    void disposedHolderStaysQuiet()
    {
        AdminPermissionsFixture f;
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"users", false}}));
        runTask(f.provider->loadForRole(AppRole::superadmin));
        f.service.on("GET", "/v1/admin/permissions", permissionsAnswer({{"kyc", false}}).withDelay(200));
        // A load for another role is in flight when the holder is disposed. Its answer differs
        // from the stored one, so a late write would be noticed.
        QCoro::Task<void> pending = f.provider->loadForRole(AppRole::admin);
        f.provider->dispose();
        // After dispose a reset has no effect either: the superadmin map is still there at the
        // end.
        f.provider->reset();
        runTask(std::move(pending));
        runTask(f.provider->loadForRole(AppRole::root));
        // One read for the first load and one for the pending load. The root load asked for after
        // dispose sends nothing.
        QCOMPARE(f.reads(), 2);
        QCOMPARE(f.provider->loadedRole(), std::optional<AppRole>(AppRole::superadmin));
        QCOMPARE(f.provider->permissions(), (QHash<QString, bool>{{"users", false}}));
    }

    void catalogue()
    {
        const QList<AdminSpaceCapability> &capabilities = AdminSpacePermissions::capabilities();
        // The order is part of the contract checked here. The index-based checks below rely on it:
        // 0 is dashboard, 6 is billing and 7 is debug.
        QCOMPARE(AdminSpacePermissions::capabilityKeys(),
                 (QStringList{"dashboard", "users", "banks", "agencies", "transactions", "kyc", "billing", "debug"}));
        QCOMPARE(capabilities.at(0).label(), QStringLiteral("Tableau de bord"));
        QCOMPARE(capabilities.at(0).description(), QStringLiteral("Voir le panneau d administration operationnelle."));
        QCOMPARE(capabilities.at(6).label(), QStringLiteral("Facturation"));
        QCOMPARE(capabilities.at(6).description(), QStringLiteral("Gerer les frais, regles et revenus."));
        QCOMPARE(capabilities.at(7).description(), QStringLiteral("Acceder aux outils de diagnostic technique."));
    }

    void roleLabel_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("label");
        QTest::newRow("admin") << "admin" << "Admin";
        QTest::newRow("superadmin") << "superadmin" << "Super admin";
        QTest::newRow("root") << "root" << "Root";
        // Only the three admin roles have a display label. The others give back their role word,
        // underscores included.
        QTest::newRow("individual") << "individual" << "individual";
        QTest::newRow("agency admin") << "agency_admin" << "agency_admin";
        QTest::newRow("bank staff") << "bank_staff" << "bank_staff";
        // An unrecognised word is not echoed: it parses to the unknown role, whose word is
        // returned.
        QTest::newRow("unknown") << "nobody" << "unknown";
    }

    void roleLabel()
    {
        QFETCH(QString, role);
        QFETCH(QString, label);
        QCOMPARE(AdminSpacePermissions::roleLabel(AppPermissions::parseRole(role)), label);
    }
};

QTEST_GUILESS_MAIN(TestAdminPermissions)
#include "tst_admin_permissions.moc"
