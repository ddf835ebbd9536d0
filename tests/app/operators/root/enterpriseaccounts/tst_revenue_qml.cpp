// The enterprise revenue screen offscreen in light and dark: each tab, the
// form dialog with the PIN, the activation dialog reviewable and blocked,
// the members sheet, the FX record to verify, and the page of a user who
// is not root; no QML warning, every icon of the panels drawn by its font,
// screenshots under the build folder.

#include "revenue_fixture.h"

#include "platform/preferences_store.h"
#include "operators/root/enterpriseaccounts/revenue_rules.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "widgets/material_icons.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QStandardPaths>

using namespace RevenueFixture;

// Both slots run the same chain: a Fixture with its fake service, a WalletApp that hands the page
// its holders, then a QmlHarness that loads the page into a window. Each slot builds its own set,
// so nothing carries over from one run to the next.
class TestRevenueQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One page goes through the whole sequence, and every step starts from the state the previous
    // one left. Each dialog is therefore closed before the next is opened; a step inserted in the
    // middle must close what it opens.
    void screen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        Fixture f;
        QVERIFY(f.started);
        // A movement whose answer was lost, and a blocked plan at first.
        f.session.prefs.setString(RevenueRules::fxPendingKeyPrefix + rootId,
                                  QString::fromUtf8(QJsonDocument(QJsonObject{{"actor_id", rootId},
                                                                              {"payload", QJsonObject{{"amount", "250.75"},
                                                                                                      {"currency", "USD"}}}})
                                                        .toJson()));
        // With this plan the activation dialog opens but refuses to propose. It stays the served
        // answer until the second answerAll further down.
        QJsonObject blocked = plan(QStringLiteral("pending"), false);
        blocked.insert("blockers", QJsonArray{"Un autre Root doit d’abord valider la proposition en cours."});
        f.answerAll(blocked);
        f.service().on("GET", "/v1/money/accounts/acc-21/members",
                       FakeResponse::json({{"success", true},
                                           {"members", QJsonArray{QJsonObject{{"user_id", "u-1"}, {"display_name", "Admin Zorvane"},
                                                                              {"role", "viewer"}, {"can_view", true},
                                                                              {"is_active", true}}}}}));
        WalletApp app(nullptr, &f.session.client);
        // The provider lambdas hold f by reference. f is declared before app and the harness, and
        // so is destroyed after them; keep that order.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        MemorySecureStore secure;
        app.setStores(&secure, &f.session.prefs);

        QmlHarness harness;
        // The mode is set before the page is loaded, so that its first bindings already see the
        // theme being tested.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Revenue/EnterpriseRevenueScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<EnterpriseRevenueScreenState *>();
        QVERIFY(state);
        QVERIFY(Fixture::loaded(*state));

        // The position in this list is the tab index: 0 is recettes and 2 is mandats, the two
        // indexes used again below. The words themselves serve to name the screenshots.
        const QStringList tabs{"recettes", "reserves", "mandats", "partenaires", "tresorerie"};
        for (int tab = 0; tab < tabs.size(); ++tab) {
            state->setTabIndex(tab);
            for (const QVariant &p : state->headPanels() + state->tailPanels())
                for (const QVariant &b : p.toMap().value("buttons").toList()) {
                    const QString icon = b.toMap().value("icon").toString();
                    QVERIFY2(MaterialIcons::resolves(icon), qPrintable(icon));
                }
            QVERIFY(harness.render(440, 1500));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-") + tabs.at(tab) + suffix).isEmpty());
        }
        // The loop leaves tab 4 selected, so the panel is looked for there. It comes from the
        // record stored in the preferences before the page was loaded.
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("revenue-panel-fx-pending")));

        // The form dialog: the assignment, then the PIN with its error.
        state->setTabIndex(0);
        state->trigger("assign", "0");
        QVERIFY(harness.settle()); // the opening of the popup
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-form") + suffix).isEmpty());
        state->acceptForm();
        // Two digits where the PIN rule asks for four: the second accept ends on the field's
        // error, which is the state the screenshot is meant to show.
        state->setFormValue("pin", "12");
        state->acceptForm();
        QVERIFY(harness.settle()); // the opening of the popup
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-pin") + suffix).isEmpty());
        state->cancelForm();

        // The activation dialog, blocked, then reviewable.
        state->trigger("activation", QString());
        // The dialog opens once the plan has been answered, so the event loop has to run until
        // then. settle() below then lets the popup finish opening before the render.
        QVERIFY(QTest::qWaitFor([&] { return state->activationOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(!state->activationCanPropose());
        QVERIFY(harness.settle()); // the opening of the popup
        QVERIFY(harness.render(720, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-activation-blocked") + suffix).isEmpty());
        // The flag must fall back before the second trigger, or the next wait would succeed at
        // once on the dialog that is still open.
        state->closeActivation(false);
        f.answerAll(plan());
        state->trigger("activation", QString());
        QVERIFY(QTest::qWaitFor([&] { return state->activationOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(state->activationCanPropose());
        QVERIFY(harness.settle()); // the opening of the popup
        QVERIFY(harness.render(720, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        // The search starts at the window's content item and not at the page, because Qt Quick
        // Controls place an open popup in the window's overlay, outside the page's own tree.
        QVERIFY(QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("revenue-activation-propose")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-activation-reviewable") + suffix).isEmpty());
        state->closeActivation(false);

        // The members sheet.
        state->setTabIndex(2);
        // The same id as in the members route registered above, which supplies the one member
        // listed.
        state->trigger("members", "acc-21");
        QVERIFY(QTest::qWaitFor([&] { return state->sheetOpen(); }, zorvane::testing::waitBudget(10000)));
        QVERIFY(harness.settle()); // the opening of the popup
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-members") + suffix).isEmpty());
        state->closeSheet();
        // Drawing once more after the close brings out warnings from bindings that lose their data
        // when the sheet goes away.
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void notRoot()
    {
        Fixture f(QStringLiteral("admin"));
        QVERIFY(f.started);
        // Drops the requests made while the fixture started, so that the final loop judges those
        // of the page alone.
        f.service().clearRequests();
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Revenue/EnterpriseRevenueScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("enterprise-not-root")).isEmpty());
        // An absent request gives no signal to wait for. These 100 ms keep the event loop running,
        // so a request sent late would still be recorded before the check.
        QTest::qWait(100);
        for (const RecordedRequest &r : f.service().requests())
            QVERIFY2(!r.path.startsWith("/v1/"), r.path.constData());
    }
};

QTEST_MAIN(TestRevenueQml)
#include "tst_revenue_qml.moc"
