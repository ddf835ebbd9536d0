// The airtime pages offscreen in light and dark, with no QML warning: the
// buyer's form with a free-credit offer chosen and an order, the review of a
// quote, the same review once the session moved on, and the admin entry;
// screenshots under the build folder.

#include "airtime_fixture.h"

#include "airtime/airtime_buyer_screen_state.h"
#include "platform/preferences_store.h"
#include "shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/scripted_platform_services.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace AirtimeFixture;

// Walks the buyer's form, the quote review and the admin page in sequence, once per theme, on one
// fixture and one harness. The steps depend on each other: the page's state object must finish
// loading before the form is filled, the form must be complete before buy() opens the review, and
// the review must be open before the account changes under it. Warnings are checked after the main
// steps, so a failure points near the step that caused it.
class TestAirtimeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to test locations, so a run leaves the user's own
    // settings and data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // The quote answer is registered ahead of the page and matches what the form will hold:
        // the typed "1 500" in CDF corresponds to 1500.0000 here, with the same phone number.
        f.service().on("POST", "/v1/services/airtime/purchase/quote",
                       FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")));
        f.accounts.setProperty("accounts", personalAccounts());
        // The app receives raw pointers to these two and to the fixture's objects. Locals are
        // destroyed in reverse order, so declaring them before the app keeps them alive until it
        // is gone.
        MemoryPreferencesStore prefs;
        ScriptedFileSelector files;
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);
        app.setPlatformServices(&files, nullptr);

        QmlHarness harness;
        // The mode is set on the harness's own engine before the page loads, so the page is built
        // in the theme under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AirtimeBuyerScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->enabled() && !state->loading());
        QCOMPARE(state->orders().size(), 1);
        state->chooseCabine(cabine);
        // Choosing a cabine starts work that ends later; the currency and the offer are picked
        // only once the state is no longer occupied.
        QTRY_VERIFY(!state->occupied());
        state->chooseCurrency(QStringLiteral("CDF"));
        state->chooseOffer(freeOffer);
        state->setAmountText(QStringLiteral("1 500"));
        state->setPhoneText(QStringLiteral("+243810000001"));
        state->setTermsAccepted(true);
        QVERIFY(state->purchaseAllowed());
        QVERIFY(harness.render(480, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-buyer") + suffix).isEmpty());

        // The review, then the same dialog once the account moved on.
        state->buy();
        QTRY_VERIFY(state->dialogOpen());
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-review") + suffix).isEmpty());
        // The button is looked up while it is visible, so the later check concerns the same item
        // being hidden and not a failed search.
        auto *confirm = harness.findNamed(harness.window().contentItem(), QStringLiteral("airtime-dialog-confirm"));
        QVERIFY(confirm && confirm->isVisible());
        f.accounts.activate(QStringLiteral("acc-2"));
        // Compared without waiting: the account change has to reach the open dialog before
        // activate() returns.
        QCOMPARE(state->dialogTitle(), QStringLiteral("Session modifiée"));
        QVERIFY(harness.render(480, 900));
        QVERIFY(!confirm->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-review-stale") + suffix).isEmpty());
        auto *back = harness.findNamed(harness.window().contentItem(), QStringLiteral("airtime-dialog-back"));
        QVERIFY(back);
        // Emits the button's clicked signal by name, which runs its QML handler without depending
        // on mouse coordinates.
        QMetaObject::invokeMethod(back, "clicked");
        QTRY_VERIFY(!state->busy());
        QVERIFY(!state->dialogOpen());
        // The whole flow, including the review that went stale, must end without the PIN having
        // been requested.
        QCOMPARE(f.pin.asked, 0);
        QML_VERIFY_NO_WARNINGS(harness);

        harness.clear();
        QQuickItem *admin = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AdminAirtimeScreen.qml")));
        QVERIFY2(admin, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(480, 500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-airtime") + suffix).isEmpty());
    }
};

QTEST_MAIN(TestAirtimeQml)
#include "tst_airtime_qml.moc"
