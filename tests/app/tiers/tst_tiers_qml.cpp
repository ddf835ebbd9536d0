// The account rules page offscreen in light and dark, in both
// presentations, with a quote under review, and no QML warning; the
// screenshots stay under the build folder.

#include "tiers_fixture.h"

#include "platform/preferences_store.h"
#include "shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace TiersFixture;

// Runs the page once for each pairing of mode and presentation. Each run checks the page at rest,
// then asks for a quote and checks it again.
class TestTiersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("focused");
        QTest::newRow("catalog light") << false << false;
        QTest::newRow("catalog dark") << true << false;
        QTest::newRow("focused light") << false << true;
        QTest::newRow("focused dark") << true << true;
    }
    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, focused);
        Fixture f;
        QVERIFY(f.started && f.loaded);
        // Registered before the page is loaded, so the answer is ready when loadQuote posts for
        // it.
        f.service().on("POST", "/wallet/account-migration/quote", FakeResponse::json(quote(QStringLiteral("gold"))));
        MemoryPreferencesStore prefs;
        // The providers below hand out objects that the fixture holds, captured by reference.
        // Locals go in reverse order of declaration, so the harness and its page are destroyed
        // first, then this, then the stores and the fixture. Keep that order.
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.tierAccounts; });
        app.provide(HolderSlot::wallet, [&f](WalletApp &) -> QObject * { return f.wallet.get(); });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Keeps the screenshots of the rows apart: "focused dark" gives account-rules-focused-dark
        // and account-rules-quote-focused-dark.
        const QString suffix = QString(focused ? "-focused" : "-catalog") + (dark ? "-dark" : "-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tiers/AccountRulesScreen.qml")),
                                        {{QStringLiteral("migrationFirst"), focused}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AccountRulesScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->migrationFirst(), focused);
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules") + suffix).isEmpty());

        if (focused)
            state->toggleOffer(QStringLiteral("gold"));
        state->loadQuote(QStringLiteral("gold"));
        // The quote comes back through the fake service, so its arrival is waited for before
        // drawing.
        QTRY_VERIFY(state->quoteShown());
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules-quote") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestTiersQml)
#include "tst_tiers_qml.moc"
