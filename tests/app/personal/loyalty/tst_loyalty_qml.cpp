// The loyalty page loaded offscreen in light and dark with no QML warning,
// with screenshots: the points card with its progress, the rewards and the
// movements with the next page's button.

#include "app/personal/savings/savings_fixture.h"

#include "personal/loyalty/loyalty_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonArray>
#include <QQuickItem>

// Runs the real page against canned answers, once per theme; the rules behind the texts are not
// checked here, only that everything loads and draws.
class TestLoyaltyQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void page_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void page()
    {
        QFETCH(bool, dark);
        SavingsFixture::Fixture f;
        QVERIFY(f.started);
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        // The figures agree with each other: 2000 required less 1240 available leaves the 760
        // remaining, so the progress bar stands at 62 %.
        f.service().on("GET", "/v1/loyalty/balance",
                       FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"available_points", 1240}, {"tier", "silver"}, {"lifetime_earned", 1240},
                                                                {"next_tier", QJsonObject{{"tier", "gold"}, {"points_required", 2000},
                                                                                          {"points_remaining", 760}}}}}}));
        f.service().on("GET", "/v1/loyalty/rewards",
                       FakeResponse::json({{"success", true}, {"redemption_available", false}, {"message", "Échanges bientôt ouverts."}}));
        f.service().on("GET", "/v1/loyalty/redemptions",
                       FakeResponse::json({{"success", true}, {"data", QJsonArray{QJsonObject{{"reward_name_fr", "Bon d’achat de 5 USD"},
                                                                                              {"status", "fulfilled"},
                                                                                              {"created_at", "2026-11-02T10:00:00Z"}}}}}));
        QJsonArray rows;
        // Six rows with ids 30 down to 25. The third is a redemption sent with positive points and
        // the fourth has an empty description, so the less usual row forms are drawn as well.
        for (int i = 0; i < 6; ++i)
            rows.append(QJsonObject{{"id", QString::number(30 - i)}, {"type", i == 2 ? "redeem" : "earn"}, {"points", 40 + i},
                                    {"description", i == 3 ? "" : "Achat chez Boutique Kivu"}, {"created_at", "2026-12-01T10:00:00Z"}});
        // The cursor equals the last row's id, 30 - 5 = 25; its presence is what calls for the
        // next page's button.
        f.service().on("GET", "/v1/loyalty/history", FakeResponse::json({{"success", true}, {"data", rows}, {"next_before_id", "25"}}));
        QmlHarness harness;
        // The theme is set before the page is loaded, so the first frame already has the right
        // colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Loyalty/LoyaltyScreen.qml")));
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        // The state belongs to the page, so the test reads it from the root item instead of
        // creating its own.
        auto *state = root->property("screenState").value<LoyaltyScreenState *>();
        // Summary and history load separately; rendering before both are done would capture a page
        // still loading.
        QTRY_VERIFY(!state->summaryLoading() && !state->historyLoading());
        QVERIFY(harness.render(560, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        // The suffix keeps the second theme's screenshot from replacing the first.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("loyalty") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
    }
};

QTEST_MAIN(TestLoyaltyQml)
#include "tst_loyalty_qml.moc"
