// The account rules page offscreen in light and dark, in both
// presentations, with a quote under review, the premium offers and the
// downgrade panel open, and the managers' downgrade review (admin,
// superadmin, root) with its dossier and PIN views; no QML warning, the
// screenshots stay under the build folder.

#include "tiers_fixture.h"

#include "personal/accountlevel/account_downgrade_requests_state.h"
#include "personal/accountlevel/account_downgrade_review_screen_state.h"
#include "personal/accountlevel/premium_account_offers_state.h"

#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace TiersFixture;

// Each slot builds its own fixture, app and harness, so rows share no state. Warnings are checked
// after each render, which ties a failure to the stage that caused it.
class TestTiersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots and sends QStandardPaths to test locations, so nothing
    // resolved through it lands in the user's own folders.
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
    // One page instance goes through all three stages (rules, quote, downgrade panel), so each
    // screenshot also carries the state left by the stages before it.
    void screen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, focused);
        Fixture f;
        QVERIFY(f.started && f.loaded);
        // The answer is registered before loadQuote posts for it.
        f.service().on("POST", "/wallet/account-migration/quote", FakeResponse::json(quote(QStringLiteral("gold"))));
        // Declaration order matters: locals are destroyed in reverse, and app gets the addresses
        // of prefs and of members of f. Both must therefore be declared before it, and the harness
        // with the page after it.
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &f.session.client);
        // The providers capture f by reference and hand out raw pointers to objects that live in
        // the fixture, which has to outlive the app.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.tierAccounts; });
        app.provide(HolderSlot::wallet, [&f](WalletApp &) -> QObject * { return f.wallet.get(); });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);

        QmlHarness harness;
        // Set before the page is loaded, so its first render already has the row's colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Gives each row its own file names, for example "account-rules-focused-dark"; with a
        // shared name the rows would overwrite each other's screenshots.
        const QString suffix = QString(focused ? "-focused" : "-catalog") + (dark ? "-dark" : "-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tiers/AccountRulesScreen.qml")),
                                        {{QStringLiteral("migrationFirst"), focused}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // value() gives null when the property is missing or of another type, hence the check
        // before it is used.
        auto *state = page->property("screenState").value<AccountRulesScreenState *>();
        QVERIFY(state);
        QCOMPARE(state->migrationFirst(), focused);
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules") + suffix).isEmpty());

        if (focused)
            state->toggleOffer(QStringLiteral("gold"));
        state->loadQuote(QStringLiteral("gold"));
        // The quote arrives asynchronously. QTRY_VERIFY keeps the event loop running until it is
        // shown or the wait times out; a plain QVERIFY would test too early.
        QTRY_VERIFY(state->quoteShown());
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules-quote") + suffix).isEmpty());

        // The downgrade panel, open, with its offer.
        f.service().on("GET", "/v1/wallet/accounts/acc-1/downgrade-requests", FakeResponse::json(downgradeOffer()));
        // Found by objectName, so renaming the item in QML breaks the test here.
        auto *downgrade = page->findChild<QQuickItem *>(QStringLiteral("account-downgrade-requests"));
        QVERIFY(downgrade);
        auto *panel = downgrade->property("panelState").value<AccountDowngradeRequestsState *>();
        QVERIFY(panel && panel->shown());
        panel->setExpanded(true);
        // Expanding comes first, then the wait for both an offer and the end of loading, so that
        // the target is selected on loaded data.
        QTRY_VERIFY(panel->offer().has_value() && !panel->loading());
        panel->selectTarget(QStringLiteral("basic"));
        // Rendered taller than the earlier stages, as the open panel comes on top of the quote.
        QVERIFY(harness.render(440, 2200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules-downgrade") + suffix).isEmpty());
    }

    void premium_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void premium()
    {
        QFETCH(bool, dark);
        Fixture f;
        QVERIFY(f.started && f.loaded);
        // The account is set to diamond before the page loads, since the offers panel is expected
        // to be shown as soon as it is looked up below.
        f.tierAccounts.set(account(QStringLiteral("acc-1"), QStringLiteral("diamond")));
        f.service().on("GET", "/v1/wallet/accounts/acc-1/premium-requests", FakeResponse::json(premiumOffers()));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.tierAccounts; });
        app.provide(HolderSlot::wallet, [&f](WalletApp &) -> QObject * { return f.wallet.get(); });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tiers/AccountRulesScreen.qml")),
                                        {{QStringLiteral("migrationFirst"), true}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *offers = page->findChild<QQuickItem *>(QStringLiteral("premium-account-offers"));
        QVERIFY(offers);
        auto *state = offers->property("panelState").value<PremiumAccountOffersState *>();
        QVERIFY(state && state->shown());
        QTRY_VERIFY(!state->loading());
        state->toggle(QStringLiteral("prestige"));
        QVERIFY(harness.render(440, 1600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules-premium") + (dark ? "-dark" : "-light")).isEmpty());
        // Stops at the activation dialog: the offer is unfolded and photographed first, then the
        // dialog, and nothing is confirmed.
        state->requestActivation(QStringLiteral("prestige"));
        QVERIFY(harness.render(440, 1600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("account-rules-premium-dialog") + (dark ? "-dark" : "-light")).isEmpty());
    }

    void review_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("eyebrow");
        // Two modes times three roles give six rows. The mode is part of the tag, as "admin light"
        // and "admin dark" would otherwise carry the same name.
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            QTest::addRow("admin %s", mode) << dark << "admin" << "ZORVANE / ADMINISTRATION";
            QTest::addRow("superadmin %s", mode) << dark << "superadmin" << "ZORVANE / SUPERADMIN";
            QTest::addRow("root %s", mode) << dark << "root" << "ZORVANE / ROOT";
        }
    }
    void review()
    {
        QFETCH(bool, dark);
        QFETCH(QString, role);
        QFETCH(QString, eyebrow);
        Fixture f;
        // Only started is required here, without loaded as in the other slots; the row's staff
        // role is signed in next, before the page is built.
        QVERIFY(f.started);
        QVERIFY(f.session.signInAs(staffId, role));
        f.service().on("GET", "/v1/admin/users/downgrade-requests", FakeResponse::json(reviewPage()));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &f.session.client);
        // The review page is given just the auth holder, without the account, wallet and intent
        // holders of the rules page.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.setStores(&f.memory, &prefs);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = u'-' + role + (dark ? "-dark" : "-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tiers/AccountDowngradeReviewScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AccountDowngradeReviewScreenState *>();
        QVERIFY(state && state->hasSession());
        QTRY_VERIFY(!state->loading());
        // The count follows the fixture's reviewPage(), so a change there has to be matched here.
        QCOMPARE(state->rows().size(), 2);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        // Searched from the window's content item and not from the page, so the band is found
        // wherever it sits in the window. Its text must change with the role.
        QQuickItem *band = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("root-page-eyebrow"));
        QVERIFY(band);
        QCOMPARE(band->property("text").toString(), eyebrow);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("downgrade-review") + suffix).isEmpty());

        state->review(reviewId(1), 0);
        // The dossier opens asynchronously, and the decision steps below need it open.
        QTRY_VERIFY(state->dialogOpen());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("downgrade-review-dossier") + suffix).isEmpty());
        // Choosing the decision leads to the PIN view and keeps the word for it, which is checked
        // before a digit is entered.
        state->confirm(QStringLiteral("approve"));
        QCOMPARE(state->decisionWord(), QStringLiteral("approve"));
        // A single digit, so the screenshot shows a PIN entry in progress.
        state->digit(QStringLiteral("4"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("downgrade-review-pin") + suffix).isEmpty());
        // Leaves by the same way back, from PIN to dossier and then out, and the dialog must end
        // up closed.
        state->backToDossier();
        state->closeDialog();
        QVERIFY(!state->dialogOpen());
    }
};

// Rendering QML needs a GUI application, so the guiless main of the rules test would not do here.
QTEST_MAIN(TestTiersQml)
#include "tst_tiers_qml.moc"
