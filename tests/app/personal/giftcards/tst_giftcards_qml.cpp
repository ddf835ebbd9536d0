// The gift pages loaded offscreen in light and dark with no QML warning,
// with screenshots under the build folder: the three tabs (and the empty
// page), the purchase dialog filled, the merchant's request and its status
// told refused in their dialogs and a cancellation told on the page, the
// gift as beneficiary with its private QR and after an account switch, and
// the donor's view.

#include "giftcards_fixture.h"

#include "personal/giftcards/gift_card_detail_screen_state.h"
#include "personal/giftcards/gift_cards_screen_state.h"
#include "personal/giftcards/gift_merchant_states.h"
#include "personal/giftcards/gift_purchase_state.h"
#include "foundation/moneystep/money_step_intent.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace GiftFixture;

namespace {

// Builds the resource URL of one page of the module. The name comes without folder or extension
// and is read as Latin-1: "GiftCardsScreen" gives
// qrc:/qt/qml/Zorvane/GiftCards/GiftCardsScreen.qml.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/GiftCards/") + QLatin1String(name) + QStringLiteral(".qml"));
}

// Hands the fixture's own holders to a WalletApp so that the QML pages work on the same session,
// intents and accounts the test drives. The providers return pointers from get(), so ownership
// stays with the Fixture. They capture this, so the object has to stay where it was built.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::financialIntents, [this](WalletApp &) -> QObject * { return f.intents.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return f.accounts.get(); });
    }
    // Declared before app on purpose: members are built in order and destroyed in reverse, so f
    // exists when the constructor takes the address of its client, and outlives the app that was
    // handed its holders.
    Fixture f;
    std::unique_ptr<WalletApp> app;
};

// Renders at a fixed width of 460 and saves the picture. False covers both a failed render and an
// empty path from the save, so callers need one check. Taller content passes its own height, such
// as 1500 for the filled purchase.
bool shoot(QmlHarness &harness, const QString &name, int height = 1100)
{
    if (!harness.render(460, height))
        return false;
    return !harness.saveScreenshot(name).isEmpty();
}

// Looks the dialog up again on each poll, because it may not exist at the first one. A dialog that
// is missing and one that stays closed both end as false once the budget is spent. Reading the QML
// property rather than the state's isOpen() makes the screenshot follow what is on screen.
bool opened(QQuickItem *page, const char *name)
{
    return QTest::qWaitFor([page, name] {
        QObject *dialog = page->findChild<QObject *>(QLatin1String(name));
        return dialog && dialog->property("opened").toBool();
    }, zorvane::testing::waitBudget(15000));
}

} // namespace

class TestGiftCardsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test and moves the QStandardPaths locations to test folders, so
    // no fixture reads or writes the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("empty");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("light, empty") << false << true;
        QTest::newRow("dark, empty") << true << true;
    }

    void listScreen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, empty);
        // Both flags go into the file name, so no row overwrites another's picture: the dark empty
        // row saves giftcards-tab0-empty-dark.
        const QString suffix = QString(empty ? "-empty" : "") + (dark ? "-dark" : "-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The same gift twice in the received list, once with a product and once without, so both
        // card forms are drawn.
        QJsonObject productGift = gift();
        productGift.insert("product", product());
        if (empty)
            fixture.f.serveLists();
        else
            fixture.f.serveLists(QJsonArray{gift(), productGift}, QJsonArray{gift(false)},
                                 QJsonArray{request(), request(QStringLiteral("r-2"), QStringLiteral("paid"))});
        fixture.f.service().on("GET", "/v1/gift-cards/beneficiary", ok(beneficiaryCheck()));
        QmlHarness harness;
        // Set before the page is loaded, so its bindings are evaluated in the wanted mode from the
        // start.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("GiftCardsScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // value() gives null when the property is absent or holds another type, which the next
        // check turns into a clear failure instead of a crash.
        auto *state = page->property("screenState").value<GiftCardsScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->guard()->loading());
        for (int tab = 0; tab < 3; ++tab) {
            page->setProperty("tab", tab);
            QVERIFY(shoot(harness, QStringLiteral("giftcards-tab%1").arg(tab) + suffix));
            // Checked inside the loop, so that a warning is reported at the tab that raised it.
            QML_VERIFY_NO_WARNINGS(harness);
        }
        if (empty)
            return;

        // The purchase, filled.
        state->create(false);
        GiftPurchaseState *form = state->purchase();
        QTRY_VERIFY(form->isOpen());
        // The number has to be set before the check is asked. The answer comes through the event
        // loop, so checked() is waited for and not read at once.
        form->setBeneficiaryNumber(QStringLiteral("243000000000025"));
        form->previewBeneficiary();
        QTRY_VERIFY(form->checked());
        form->setAmountText(QStringLiteral("25"));
        form->setMessage(QStringLiteral("Joyeux anniversaire !"));
        QVERIFY(opened(page, "gift-purchase-dialog"));
        QVERIFY(shoot(harness, QStringLiteral("giftcards-purchase") + suffix, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        // The account changes while the form is open: the form stops being current, and the page
        // still has to draw that state without a warning.
        fixture.f.switchAccount();
        QVERIFY(!form->isCurrent());
        QVERIFY(shoot(harness, QStringLiteral("giftcards-purchase-stale") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        form->close();
    }

    void merchantDialogs_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void merchantDialogs()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        Fixture &f = fixture.f;
        QVERIFY(f.started);
        // One pending request in the merchant's list, the row that merchantStatus(0) opens further
        // down.
        f.serveLists({}, {}, QJsonArray{request()});
        f.service().on("POST", "/v1/gift-card-requests/preview",
                       ok(QJsonObject{{"merchant_name", "Boutique Kivu"}, {"beneficiary_display_name", "Bintou Kalala"},
                                      {"beneficiary_account_label", "Compte principal"},
                                      {"beneficiary_account_masked", "243•••••••••025"}, {"currency", "USD"}}));
        f.service().on("POST", "/v1/gift-card-requests/quote",
                       FakeResponse::json(422, {{"success", false}, {"error", "Bon cadeau épuisé."},
                                                {"error_code", "gift_exhausted"}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("GiftCardsScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<GiftCardsScreenState *>();
        QVERIFY(state);
        // The cancellation goes through a review and a PIN. The fixture's own answers are plugged
        // in here, so no real dialog waits for a user.
        state->setStepDialogs(f.stepReview(), moneyStepPinOf(f.pinAsk()));
        QTRY_VERIFY(!state->guard()->loading());

        // The request refused at its quote: told once, in the dialog, which
        // keeps the amount typed.
        QVERIFY(state->beginScan());
        // Enters after the camera, with the form of code already recognised and its token.
        // beginScan() has to accept first.
        runTask(state->doScan(QStringLiteral("gift_card"), token));
        GiftMerchantRequestState *form = state->merchantRequest();
        QVERIFY(opened(page, "gift-merchant-request-dialog"));
        form->setAmountText(QStringLiteral("12"));
        form->submit();
        QTRY_VERIFY(form->outcome()->refused() && !form->busy());
        // A Qt Quick popup puts its content in the window's overlay, outside the page's items, so
        // the search starts at the window. The page's own outcome is searched from the page, and
        // has to stay hidden while the dialog tells the refusal.
        QQuickItem *told = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("gift-merchant-outcome"));
        QVERIFY(told);
        QTRY_VERIFY(told->isVisible());
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("gift-request-outcome"))->isVisible());
        QVERIFY(shoot(harness, QStringLiteral("giftcards-merchant-refused") + suffix, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        form->close();
        QTRY_VERIFY(!form->isOpen());

        // The cancellation refused, then done: told in the status dialog,
        // then on the page once the dialog closed on it.
        page->setProperty("tab", 2);
        // The desk keeps this refusal until it is reset below; without the reset the second
        // cancel() would be refused as well.
        f.desk.refusal = qMakePair(422, QJsonObject{{"success", false}, {"error", "Paiement déjà confirmé."},
                                                    {"error_code", "request_paid"}});
        state->merchantStatus(0);
        GiftRequestStatusState *status = state->requestStatus();
        QVERIFY(opened(page, "gift-request-status-dialog"));
        status->cancel();
        QTRY_VERIFY(status->outcome()->refused() && !status->busy());
        // A refusal leaves the dialog open, which lets the same status object try again.
        QVERIFY(status->isOpen());
        QQuickItem *statusTold =
            QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("gift-request-status-outcome"));
        QVERIFY(statusTold);
        QTRY_VERIFY(statusTold->isVisible());
        QVERIFY(shoot(harness, QStringLiteral("giftcards-cancel-refused") + suffix, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        f.desk.refusal.reset();
        status->cancel();
        QTRY_VERIFY(!status->isOpen() && !status->busy());
        QCOMPARE(state->outcome()->text(), QStringLiteral("Demande annulée."));
        QQuickItem *pageTold = QmlHarness::findNamed(page, QStringLiteral("gift-request-outcome"));
        QVERIFY(pageTold);
        QTRY_VERIFY(pageTold->isVisible());
        QVERIFY(shoot(harness, QStringLiteral("giftcards-cancelled") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void giftScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("beneficiary");
        QTest::newRow("beneficiary, light") << false << true;
        QTest::newRow("beneficiary, dark") << true << true;
        QTest::newRow("donor, light") << false << false;
        QTest::newRow("donor, dark") << true << false;
    }

    void giftScreen()
    {
        QFETCH(bool, dark);
        QFETCH(bool, beneficiary);
        const QString suffix = QString(beneficiary ? "-beneficiary" : "-donor") + (dark ? "-dark" : "-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // One request still pending and one paid, and two kinds of movement, so that the page
        // draws the variants side by side.
        fixture.f.serveGift(gift(beneficiary), QJsonArray{request(), request(QStringLiteral("r-2"), QStringLiteral("paid"))},
                            QJsonArray{movement(QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-0123456789ab")),
                                       movement(QStringLiteral("4f0c5b1e-8a0d-4d5c-9f7e-0123456789ac"), QStringLiteral("redeem"))});
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(screen("GiftCardDetailScreen"), {{QStringLiteral("giftId"), giftId}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<GiftCardDetailScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->hasDetail() && !state->guard()->loading());
        QVERIFY(shoot(harness, QStringLiteral("giftcards-gift") + suffix, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        // The donor has no private QR, so the donor rows end at the page's picture.
        if (!beneficiary)
            return;
        state->showQr();
        QVERIFY(opened(page, "gift-qr-dialog"));
        QVERIFY(shoot(harness, QStringLiteral("giftcards-qr") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        // The QR dialog is still open when the account changes; its stale look is pictured and
        // checked for warnings before it is closed.
        fixture.f.switchAccount();
        QVERIFY(shoot(harness, QStringLiteral("giftcards-qr-stale") + suffix));
        QML_VERIFY_NO_WARNINGS(harness);
        state->qr()->close();
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc file is included right after; without it the
// meta-object would be missing at link time.
QTEST_MAIN(TestGiftCardsQml)
#include "tst_giftcards_qml.moc"
