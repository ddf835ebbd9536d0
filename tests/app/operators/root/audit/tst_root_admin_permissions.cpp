// "Droits Admin" over the fake wallet service: the matrix read with the
// default grant where the service gives nothing (a "true" text or a 1 is
// no grant), a switch shown at once and put back with the holder's error
// when refused, two switches saved side by side while the same one waits
// for its answer, the session's admin permissions forgotten after a saved
// change, and the page offscreen in light and dark.

#include "app/operators/root/workspace/root_app_fixture.h"

#include "foundation/auth/admin_permissions_provider.h"
#include "operators/root/audit/root_admin_permissions_screen_state.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

using State = RootAdminPermissionsScreenState;

// The matrix text goes into the body unquoted, so a caller passes JSON such as
// {"admin":{"kyc":false}}; a bare word would make the whole answer unreadable. The list of roles
// stays the same, so two answers differ by their rights alone.
FakeResponse matrixAnswer(const char *matrix)
{
    return FakeResponse::raw(200, QByteArray(R"({"success":true,"roles":["admin","superadmin","root"],"matrix":)") + matrix
                                      + QByteArray("}"));
}

} // namespace

// Tests that talk to the service build their own RootAppFixture and State, so the answers set with
// on() and the request totals (2, then 3 in the switch test) belong to one test. Calls on the
// state return before the service answers, which is why results are awaited with QTRY_ macros,
// while what must show at once is checked with a plain QVERIFY.
class TestRootAdminPermissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so that no fixture is built while QStandardPaths still
    // points at the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Two rules are told apart here: a role absent from the matrix takes the default grant, while
    // a value present for a capability counts as a grant when it is the boolean true and as a
    // refusal otherwise.
    void matrix_data()
    {
        QTest::addColumn<QByteArray>("matrix");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("capability");
        QTest::addColumn<bool>("granted");
        QTest::newRow("empty: admin lacks billing") << QByteArray("{}") << "admin" << "billing" << false;
        QTest::newRow("empty: admin holds kyc") << QByteArray("{}") << "admin" << "kyc" << true;
        QTest::newRow("empty: superadmin holds billing") << QByteArray("{}") << "superadmin" << "billing" << true;
        QTest::newRow("null matrix") << QByteArray("null") << "root" << "debug" << true;
        QTest::newRow("role missing") << QByteArray(R"({"root":{}})") << "admin" << "billing" << false;
        QTest::newRow("true grants") << QByteArray(R"({"admin":{"billing":true}})") << "admin" << "billing" << true;
        // Root holds debug by default, as the null matrix row shows, so false here proves that a
        // stored false wins over the default.
        QTest::newRow("false withdraws") << QByteArray(R"({"root":{"debug":false}})") << "root" << "debug" << false;
        // The admin holds kyc by default. A reader that fell back to the default on an unexpected
        // type would answer true, so false shows that the text was seen and refused.
        QTest::newRow("text true is no grant") << QByteArray(R"({"admin":{"kyc":"true"}})") << "admin" << "kyc" << false;
        QTest::newRow("number one is no grant") << QByteArray(R"({"superadmin":{"users":1}})") << "superadmin" << "users" << false;
        QTest::newRow("null value is no grant") << QByteArray(R"({"admin":{"users":null}})") << "admin" << "users" << false;
        QTest::newRow("role not an object") << QByteArray(R"({"admin":true})") << "admin" << "billing" << false;
    }

    // Works on the static reader alone, with neither service nor state. The test's slot and its
    // column share the name matrix; QFETCH declares a local variable that hides the slot.
    void matrix()
    {
        QFETCH(QByteArray, matrix);
        QFETCH(QString, role);
        QFETCH(QString, capability);
        QFETCH(bool, granted);
        const std::optional<OrderedJson> answer = OrderedJson::parse(QByteArray(R"({"matrix":)") + matrix + "}");
        // Stops on a row that is not valid JSON, before the optional is dereferenced below.
        QVERIFY(answer);
        const QHash<QString, bool> read = State::readMatrix(*answer);
        // The result is complete whatever the service sent, even {} or null: 24 entries, which
        // makes eight capabilities for each of the three roles.
        QCOMPARE(read.size(), 24);
        // Keys have the form "admin:billing". QHash::value gives false for an unknown key, so the
        // size check above and the rows that expect true are what show that a false was really
        // read.
        QCOMPARE(read.value(role + u':' + capability), granted);
    }

    void loadCountsRoles()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/admin-permissions", matrixAnswer("{}"));
        State state;
        // A state on which load() was not yet called already says that it is loading, so no count
        // of roles is shown before an answer.
        QCOMPARE(state.subtitle(QStringLiteral("users")), QStringLiteral("Chargement des accès…"));
        // Before the first answer the chips show the default grant.
        QVERIFY(state.granted(QStringLiteral("admin"), QStringLiteral("kyc")));
        state.load();
        QTRY_VERIFY(!state.isLoading());
        QVERIFY(state.message().isEmpty());
        // With an empty matrix the counts come from the default grant: the admin alone lacks
        // billing, hence 2 of 3 there and 3 of 3 for the other capabilities.
        for (const QString &key : State::capabilityKeys())
            QCOMPARE(state.subtitle(key), key == u"billing" ? QStringLiteral("2 rôles autorisés sur 3")
                                                            : QStringLiteral("3 rôles autorisés sur 3"));

        // The root session moves on during the read: the page reads again
        // rather than show the defaults over a withdrawn right.
        f.service().on("GET", "/v1/root/admin-permissions", matrixAnswer(R"({"admin":{"kyc":false}})").withDelay(200));
        const int reads = f.service().countOf("GET", "/v1/root/admin-permissions");
        state.load();
        // The request must have reached the service before the holder is reset. Its answer is held
        // for 200 ms, so the reset falls in the middle of the read.
        QTRY_COMPARE(f.service().countOf("GET", "/v1/root/admin-permissions"), reads + 1);
        f.holder->reset();
        // The test calls load() once, so the second request is the state's own. Its answer
        // withdraws kyc from the admin, which the default grants; the check below would fail if
        // the defaults were shown instead.
        QTRY_COMPARE_WITH_TIMEOUT(f.service().countOf("GET", "/v1/root/admin-permissions"), reads + 2, 3000);
        QTRY_VERIFY(!state.isLoading());
        QVERIFY(!state.granted(QStringLiteral("admin"), QStringLiteral("kyc")));

        // A refused read: the defaults, and the service's message.
        f.service().on("GET", "/v1/root/admin-permissions",
                       FakeResponse::json(403, {{"success", false}, {"error", "Action réservée à root."}}));
        state.load();
        QTRY_VERIFY(!state.isLoading());
        QCOMPARE(state.message(), QStringLiteral("Action réservée à root."));
        QVERIFY(!state.granted(QStringLiteral("admin"), QStringLiteral("billing")));
    }

    // One state goes through the whole sequence and the steps depend on each other: load, two
    // saves, a refusal, then toggles that are ignored. The 300 ms delay on PUT keeps a save
    // pending long enough to look at the state in between.
    void switchesSaveAtOnceAndFallBack()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/admin-permissions", matrixAnswer("{}"));
        f.service().on("PUT", "/v1/root/admin-permissions", FakeResponse::json({{"success", true}}).withDelay(300));
        // The session's own capabilities, held before the change.
        f.service().on("GET", "/v1/admin/permissions",
                       FakeResponse::json({{"success", true}, {"role", "root"}, {"permissions", QJsonObject{}}}));
        AdminPermissionsProvider own(f.session.client);
        // The slot hands out this local provider, so the test watches the very object that a saved
        // change must empty.
        f.app->provide(HolderSlot::adminPermissions, [&own](WalletApp &) -> QObject * { return &own; });
        own.requestLoadForRole(QStringLiteral("root"));
        // loadedRoleWord() is the witness: "root" once loaded, empty once forgotten. It has to be
        // filled first, or the later check for an empty word would prove nothing.
        QTRY_COMPARE(own.loadedRoleWord(), QStringLiteral("root"));
        State state;
        // Ignored while loading.
        state.toggle(QStringLiteral("admin"), QStringLiteral("kyc"), false);
        QVERIFY(state.granted(QStringLiteral("admin"), QStringLiteral("kyc")));
        state.load();
        QTRY_VERIFY(!state.isLoading());

        // Shown at once; the same switch waits for its answer, another goes.
        state.toggle(QStringLiteral("admin"), QStringLiteral("transactions"), false);
        QVERIFY(!state.granted(QStringLiteral("admin"), QStringLiteral("transactions")));
        QVERIFY(state.isSaving(QStringLiteral("admin"), QStringLiteral("transactions")));
        QVERIFY(state.anySaving());
        // Asks for the opposite while the first save is pending. Were it accepted, the switch
        // would read true on the next line and an extra PUT would break the total of 3 at the end.
        state.toggle(QStringLiteral("admin"), QStringLiteral("transactions"), true);
        QVERIFY(!state.granted(QStringLiteral("admin"), QStringLiteral("transactions")));
        state.toggle(QStringLiteral("admin"), QStringLiteral("billing"), true);
        QTRY_COMPARE(f.service().countOf("PUT", "/v1/root/admin-permissions"), 2);
        QTRY_VERIFY(!state.anySaving());
        QVERIFY(own.loadedRoleWord().isEmpty());
        const QList<RecordedRequest> sent = f.service().requestsTo("PUT", "/v1/root/admin-permissions");
        // Compared as bytes, which fixes the field names, their order and a real boolean for
        // is_enabled.
        QCOMPARE(sent.at(0).body, QByteArray(R"({"role_name":"admin","capability_key":"transactions","is_enabled":false})"));
        QCOMPARE(sent.at(1).json().value("is_enabled").toBool(), true);
        // A read would still answer {}, where the admin lacks billing, so true is the saved switch
        // kept by the state and not a matrix read again.
        QVERIFY(state.granted(QStringLiteral("admin"), QStringLiteral("billing")));
        QVERIFY(state.message().isEmpty());

        // Refused: put back, with the service's word; what the session holds stays.
        own.requestLoadForRole(QStringLiteral("root"));
        QTRY_COMPARE(own.loadedRoleWord(), QStringLiteral("root"));
        f.service().on("PUT", "/v1/root/admin-permissions",
                       FakeResponse::json(409, {{"success", false}, {"error", "Changement refusé."}}));
        state.toggle(QStringLiteral("root"), QStringLiteral("debug"), false);
        QVERIFY(!state.granted(QStringLiteral("root"), QStringLiteral("debug")));
        QTRY_VERIFY(!state.anySaving());
        QVERIFY(state.granted(QStringLiteral("root"), QStringLiteral("debug")));
        QCOMPARE(state.message(), QStringLiteral("Changement refusé."));
        QCOMPARE(own.loadedRoleWord(), QStringLiteral("root"));
        // Unknown roles or capabilities send nothing.
        state.toggle(QStringLiteral("banquier"), QStringLiteral("debug"), false);
        state.toggle(QStringLiteral("admin"), QStringLiteral("root"), true);
        QCOMPARE(f.service().countOf("PUT", "/v1/root/admin-permissions"), 3);
    }

    // The state lives in a unique_ptr so that the test can destroy it between the sending of a
    // save and its answer.
    void leftDuringASave()
    {
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/admin-permissions", matrixAnswer("{}"));
        f.service().on("PUT", "/v1/root/admin-permissions", FakeResponse::json({{"success", true}}).withDelay(200));
        auto state = std::make_unique<State>();
        state->load();
        QTRY_VERIFY(!state->isLoading());
        state->toggle(QStringLiteral("admin"), QStringLiteral("users"), false);
        state.reset();
        // The request outlives its sender and still reaches the service once. The 300 ms that
        // follow are longer than the 200 ms delay, so the answer comes back while the state is
        // gone and the fixture still stands.
        QTRY_COMPARE(f.service().countOf("PUT", "/v1/root/admin-permissions"), 1);
        QTest::qWait(300);
    }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        RootAppFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/root/admin-permissions", matrixAnswer(R"({"admin":{"transactions":false}})"));
        f.service().on("PUT", "/v1/root/admin-permissions",
                       FakeResponse::json(409, {{"success", false}, {"error", "Changement refusé."}}));
        QmlHarness harness;
        // Set before the page is loaded, so that it is built in the wanted mode.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/RootAudit/RootAdminPermissionsScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The test drives the state object that the page itself holds, so its changes reach the
        // screen through the page's own bindings.
        auto *state = page->property("screenState").value<State *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->isLoading());
        state->setExpanded(QStringLiteral("transactions"), true);
        state->setExpanded(QStringLiteral("billing"), true);
        QVERIFY(harness.render(1280, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-admin-permissions") + suffix).isEmpty());
        // A chip pressed: refused by the service, put back, the banner says why.
        QQuickItem *chip = QmlHarness::findNamed(page, QStringLiteral("root-permission-billing-admin"));
        QVERIFY(chip);
        QVERIFY(!chip->property("selected").toBool());
        // Emits the signal directly, so the chip's place on screen plays no part. The chip is
        // unselected before and after; the message checked below is what shows that the press
        // reached the service.
        QVERIFY(QMetaObject::invokeMethod(chip, "clicked"));
        QTRY_VERIFY(!state->anySaving());
        QVERIFY(!chip->property("selected").toBool());
        QCOMPARE(state->message(), QStringLiteral("Changement refusé."));
        // Drawn again while the refusal is still shown, so the narrow picture includes the banner.
        QVERIFY(harness.render(480, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-admin-permissions-narrow") + suffix).isEmpty());
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the generated .moc has to be included
// after it, under this file's own name.
QTEST_MAIN(TestRootAdminPermissions)
#include "tst_root_admin_permissions.moc"
