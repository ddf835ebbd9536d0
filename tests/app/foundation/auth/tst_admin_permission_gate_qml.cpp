// AdminPermissionGate loaded offscreen over a capability holder that reads
// the fake wallet service: the progress indicator while the first load
// runs, the page when granted, the refusal with its way back otherwise; no
// QML warning in any of them, and a screenshot each.

#include "foundation/auth/admin_permission_gate_state.h"
#include "foundation/auth/admin_permissions_provider.h"

#include "client/core/http_client.h"
#include "support/fake_wallet_service.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "widgets/widget_navigator.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The gate gets its page as a Component, which is only a recipe until it is instantiated. Finding
// no item named admin-page therefore means the page was not built, which is stronger than being
// hidden. Capability, role and provider are left out here because load passes them in.
const QByteArray gateQml = R"(
import QtQuick
import Zorvane.Auth
AdminPermissionGate {
    content: Component { Rectangle { objectName: "admin-page"; color: "#2e7d32" } }
}
)";

// Depth-first search over the visual tree, where the parent is tested before its children and the
// first match wins. It follows childItems, so it meets items that were reparented visually. A null
// root gives null.
QQuickItem *findNamed(QQuickItem *root, const char *name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == QLatin1String(name))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// False both for an item that does not exist and for one that is hidden. Visibility is the
// effective one, so a hidden ancestor makes this false too. Tests that need the page to be absent
// use findNamed instead.
bool shown(QQuickItem *root, const char *name)
{
    QQuickItem *item = findNamed(root, name);
    return item && item->isVisible();
}

// Declaration order carries the lifetimes: the provider is built on the client, and the harness
// comes last so that the QML scene, which holds a pointer to the provider, is torn down first.
struct Fixture {
    FakeWalletService service;
    HttpClient client;
    AdminPermissionsProvider provider{client};
    QmlHarness harness;

    Fixture()
    {
        service.start();
        client.init(service.baseUrl());
    }
    // The provider goes in as a QObject pointer inside a QVariant, the form in which QML can take
    // a C++ object as a property. The callers test the result for null before using it and print
    // the collected warnings.
    QQuickItem *load(const QString &capability, const QString &role)
    {
        return harness.loadInline(gateQml, {{"capability", capability},
                                            {"role", role},
                                            {"provider", QVariant::fromValue<QObject *>(&provider)}});
    }
    // Requests counted on the service side, so a load that was skipped does not show up here.
    int reads() const { return service.countOf("GET", "/v1/admin/permissions"); }
};

} // namespace

class TestAdminPermissionGateQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void progressWhileTheFirstLoadRuns()
    {
        Fixture f;
        // The delay of 400 ms keeps the first load in flight while the gate is rendered and its
        // progress state is checked.
        f.service.on("GET", "/v1/admin/permissions",
                     FakeResponse::json({{"success", true}, {"permissions", QJsonObject{{"users", true}}}}).withDelay(400));
        // A QCoro task starts at the call and runs until its first wait, so the load is already
        // under way when the gate is created. The task is kept and finished further down.
        QCoro::Task<void> loading = f.provider.loadForRole(AppRole::admin);
        QQuickItem *gate = f.load(QStringLiteral("users"), QStringLiteral("admin"));
        QVERIFY2(gate, qPrintable(f.harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(f.harness.render(400, 700));
        QVERIFY(shown(gate, "admin-permission-gate-progress"));
        QVERIFY(!shown(gate, "admin-permission-gate-refusal"));
        // Absence is checked, not just invisibility: a protected page must not be instantiated
        // before the permission is known.
        QVERIFY(!findNamed(gate, "admin-page"));
        QVERIFY(!f.harness.saveScreenshot(QStringLiteral("admin-permission-gate-loading")).isEmpty());

        // Drives the event loop until the delayed answer has been handled.
        runTask(std::move(loading));
        // The page is created by the QML side in reaction to the provider, so the test waits for
        // it instead of expecting it as soon as the task ends.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(gate, "admin-page") != nullptr; }, zorvane::testing::waitBudget(2000)));
        QVERIFY(!shown(gate, "admin-permission-gate-progress"));
        // The gate's own load request found the load running: one read.
        QCOMPARE(f.reads(), 1);
        QML_VERIFY_NO_WARNINGS(f.harness);
    }

    void grantedShowsThePage()
    {
        Fixture f;
        // The number 1 stands for a grant, as true does in the progress test above.
        f.service.on("GET", "/v1/admin/permissions",
                     FakeResponse::json({{"success", true}, {"permissions", QJsonObject{{"kyc", 1}}}}));
        QQuickItem *gate = f.load(QStringLiteral("kyc"), QStringLiteral("admin"));
        QVERIFY2(gate, qPrintable(f.harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(f.harness.render(400, 700));
        // The gate asks for the capabilities of the role once it is shown.
        QVERIFY(QTest::qWaitFor([&] { return f.provider.loadedRole().has_value(); }, zorvane::testing::waitBudget(3000)));
        QCOMPARE(f.reads(), 1);
        QVERIFY(QTest::qWaitFor([&] { return shown(gate, "admin-page"); }, zorvane::testing::waitBudget(2000)));
        QVERIFY(!shown(gate, "admin-permission-gate-refusal"));
        // The gate exposes its state object as a property. The typed conversion gives null for
        // another type, so the pointer is verified before it is used.
        auto *state = gate->property("gate").value<AdminPermissionGateState *>();
        QVERIFY(state);
        QVERIFY(state->granted());
        QVERIFY(!state->loading());
        QVERIFY(!f.harness.saveScreenshot(QStringLiteral("admin-permission-gate-granted")).isEmpty());
        QML_VERIFY_NO_WARNINGS(f.harness);
    }

    void refusalLeadsBackToThePublicSpace()
    {
        Fixture f;
        f.service.on("GET", "/v1/admin/permissions",
                     FakeResponse::json({{"success", true}, {"permissions", QJsonObject{{"users", false}}}}));
        // Loaded before the gate exists, so the gate finds a finished answer and shows the refusal
        // without a progress phase. The false overrides the superadmin default, which would grant
        // users.
        runTask(f.provider.loadForRole(AppRole::superadmin));
        QQuickItem *gate = f.load(QStringLiteral("users"), QStringLiteral("superadmin"));
        QVERIFY2(gate, qPrintable(f.harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(f.harness.render(400, 700));
        QVERIFY(shown(gate, "admin-permission-gate-refusal"));
        QVERIFY(!shown(gate, "admin-permission-gate-progress"));
        QVERIFY(!findNamed(gate, "admin-page"));
        QVERIFY(!f.harness.saveScreenshot(QStringLiteral("admin-permission-gate-refused")).isEmpty());

        const int navigatorType = qmlTypeId("Zorvane.Widgets", 1, 0, "WidgetNavigator");
        // The singleton is taken from the harness's own engine, because each engine has its own
        // instance and the gate's button talks to this one.
        auto *navigator = f.harness.engine().singletonInstance<WidgetNavigator *>(navigatorType);
        QVERIFY(navigator);
        // The spy must be in place before the click, since it records only what is emitted after
        // its creation.
        QSignalSpy going(navigator, &WidgetNavigator::goRequested);
        QQuickItem *home = findNamed(gate, "admin-permission-gate-home");
        QVERIFY(home);
        QCOMPARE(home->property("text").toString(), QStringLiteral("Retour public"));
        // Triggers the button's signal by name, without mouse events or coordinates. The call
        // returns false if the item has no such signal or method.
        QVERIFY(QMetaObject::invokeMethod(home, "clicked"));
        QCOMPARE(going.count(), 1);
        QCOMPARE(going.first().first().toString(), QStringLiteral("/dashboard"));

        // A reset brings the defaults of the role back: the page opens.
        f.provider.reset();
        // The gate has to react to the provider's change by itself; nothing is reloaded in the
        // scene.
        QVERIFY(QTest::qWaitFor([&] { return shown(gate, "admin-page"); }, zorvane::testing::waitBudget(2000)));
        QML_VERIFY_NO_WARNINGS(f.harness);
    }

    void refusalTexts()
    {
        Fixture f;
        QQuickItem *gate = f.load(QStringLiteral("billing"), QStringLiteral("admin"));
        QVERIFY2(gate, qPrintable(f.harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(f.harness.render(400, 700));
        QStringList texts;
        // A lambda held in a std::function so that it can call itself by name. It collects the
        // text of every visible item below the gate.
        std::function<void(QQuickItem *)> collect = [&](QQuickItem *item) {
            // Items without a text property return an invalid QVariant and are passed over, though
            // their children are still visited.
            const QVariant text = item->property("text");
            if (text.isValid() && item->isVisible())
                texts.append(text.toString());
            for (QQuickItem *child : item->childItems())
                collect(child);
        };
        collect(gate);
        // The texts are matched exactly, without accents. On failure the message lists what was on
        // screen.
        QVERIFY2(texts.contains(QStringLiteral("Acces admin desactive")), qPrintable(texts.join(u'|')));
        QVERIFY(texts.contains(QStringLiteral("ROOT a retire cette permission pour votre niveau d administration.")));
        // Without the service (404 here) the admin keeps its defaults: still no billing.
        QVERIFY(QTest::qWaitFor([&] { return f.provider.loadedRole().has_value(); }, zorvane::testing::waitBudget(3000)));
        // Checked again once the load has ended, because a failed load also changes the provider
        // and must not open the page.
        QVERIFY(shown(gate, "admin-permission-gate-refusal"));
        QML_VERIFY_NO_WARNINGS(f.harness);
    }
};

// Qt Quick items need a GUI application, unlike the tests that only talk to the service.
QTEST_MAIN(TestAdminPermissionGateQml)
#include "tst_admin_permission_gate_qml.moc"
