// The merchant pages loaded offscreen in light and dark with no QML
// warning, with screenshots under the build folder: the point of sale with
// its requests, a shown QR code and a receipt, and the setup prompt of a
// user without merchant profile.

#include "merchant_fixture.h"

#include "merchant/merchant_api_keys_screen_state.h"
#include "merchant/merchant_collection_screen_state.h"
#include "merchant/merchant_extras_screen_state.h"
#include "merchant/merchant_registration_screen_state.h"
#include "shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>

using namespace MerchantFixture;

namespace {

// Loads merchant pages with a real WalletApp and a scripted service behind them, steps each
// through its dialogs by calling the screen state directly, and saves a picture of each stage.
// AppFixture ties the app to the session of the inner Fixture. A stage follows the same path:
// bring the state into position, render, check for QML warnings, save. Since a page asks for its
// data when it loads, the answers are registered first, and the state is polled until they have
// arrived.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // The lambda keeps this, so the fixture has to stay where it was built; the tests hold it
        // as a local variable.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
    }
    // Must stay declared before app: members are destroyed in reverse order, and the app points to
    // the client and the auth object in here.
    Fixture f;
    std::unique_ptr<WalletApp> app;
};

} // namespace

class TestMerchantQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Also serves the two other tests of this class, which fetch the same dark column.
    void collectionScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void collectionScreen()
    {
        QFETCH(bool, dark);
        // Keeps the two runs apart, since otherwise the dark pictures would carry the names of the
        // light ones.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        // The order matters: the paid payment is row 0 and the pending one row 1, and the calls
        // below pick them by index.
        service.on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{paidRow(), pendingRow()}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantCollectionScreen.qml")));
        // A page that fails to load comes back as null; the collected warnings are then printed as
        // the reason.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<MerchantCollectionScreenState *>();
        QVERIFY(state);
        // Waits for both the loaded flag and the two rows, since the calls by index need the rows.
        QTRY_VERIFY(state->loaded() && state->payments().size() == 2);
        // Opens the request of the pending payment, so the first picture holds the list as well as
        // the QR code.
        state->showRequestFromPayment(1);
        QVERIFY(harness.render(720, 1900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-collection") + suffix).isEmpty());

        // The receipt belongs to the paid row; it is closed again before the reload so that it
        // does not cover the setup prompt.
        state->showReceipt(0);
        QVERIFY(state->receiptOpen());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-receipt") + suffix).isEmpty());
        state->closeReceipt();

        // From here the same route answers 404. The error code merchant_profile_required is what
        // turns this failure into the setup prompt.
        service.on("GET", "/v1/merchant/payments",
                   FakeResponse::json(404, {{"error", "Marchand introuvable"}, {"error_code", "merchant_profile_required"}}));
        state->reload();
        // profileMissing is checked along with the end of loading, so the picture is not taken in
        // the middle of the reload.
        QTRY_VERIFY(!state->loading() && state->profileMissing());
        QVERIFY(harness.render(560, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-setup-prompt") + suffix).isEmpty());
    }

    void apiKeysAndRegistration_data() { collectionScreen_data(); }
    void apiKeysAndRegistration()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        service.on("GET", "/v1/merchant-portal/settings",
                   FakeResponse::json({{"success", true},
                                       {"data", QJsonObject{{"business_name", "Boutique Kivu"}, {"merchant_id", "MER-0B07C1A3"},
                                                            {"status", "active"},
                                                            {"webhook_url", "https://kivu.example.cd/zorvane/webhook"},
                                                            {"webhook_secret_configured", true}}}}));
        // The first key is complete. The second has a key_prefix in place of display_key and
        // neither scopes nor a creation date, so the page must draw a sparse row without a
        // warning.
        service.on("GET", "/v1/merchant-portal/api-keys",
                   FakeResponse::json({{"success", true},
                                       {"data", QJsonArray{QJsonObject{{"key_id", "k1"}, {"name", "Boutique en ligne"},
                                                                       {"environment", "live"}, {"display_key", "zv_live_4f2a…7d1e"},
                                                                       {"scopes", QJsonArray{"invoice:create", "payment:read"}},
                                                                       {"status", "active"},
                                                                       {"created_at", "2026-11-17T09:52:00Z"}},
                                                           QJsonObject{{"key_id", "k2"}, {"name", "Caisse test"},
                                                                       {"environment", "test"}, {"key_prefix", "zv_test_7e"},
                                                                       {"status", "revoked"}}}}}));
        // Creation answers with the full key, which the list above never contains; this is the
        // secret shown once the key is made.
        service.on("POST", "/v1/merchant-portal/api-keys",
                   FakeResponse::json({{"success", true}, {"data", QJsonObject{{"api_key", "zv_test_7e19e0a1b2c3d4e5f6a7b8c9"}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantApiKeysScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<MerchantApiKeysScreenState *>();
        QVERIFY(state);
        // Replaces the copying with a function that only reports success, so the test leaves the
        // system clipboard alone.
        state->setSecretCopy([](const QString &) { return true; });
        QTRY_VERIFY(state->loaded() && state->keyRows().size() == 2);
        QVERIFY(harness.render(720, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-keys") + suffix).isEmpty());
        state->openCreate();
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-new-key") + suffix).isEmpty());
        // Creates the key with the form just as openCreate() left it and runs until the service
        // has answered, so the secret can be checked directly.
        runTask(state->createKey());
        QVERIFY(state->secretOpen());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-secret") + suffix).isEmpty());
        state->copySecret();
        // A successful copy closes the secret by itself; the function set above returned true, so
        // no separate closing call is needed.
        QVERIFY(!state->secretOpen());
        // Changes are not necessarily allowed the moment the secret closes, so this is polled
        // before the revocation is asked for.
        QTRY_VERIFY(state->canChange());
        // Row 0 is the active live key; row 1 is already revoked.
        state->askRevoke(0);
        QVERIFY(state->revokeOpen());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-revoke") + suffix).isEmpty());
        // Leaves the dialog without confirming, so no revocation is sent; the test registers no
        // answer for one.
        state->cancelRevoke();

        // The same harness now loads a second page with a screen state of its own; the steps below
        // use only form and registration.
        QQuickItem *form = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantRegistrationScreen.qml")));
        QVERIFY2(form, qPrintable(harness.warnings().join(u'\n')));
        auto *registration = form->property("screenState").value<MerchantRegistrationScreenState *>();
        QVERIFY(registration);
        // Submitted untouched, to bring out the messages for required fields; the city stands for
        // them in the check below, and the picture shows the form with its errors.
        registration->submit();
        QCOMPARE(registration->errors().value(QStringLiteral("city")).toString(), QStringLiteral("Champ requis"));
        QVERIFY(harness.render(560, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-registration") + suffix).isEmpty());
    }

    void extrasScreen_data() { collectionScreen_data(); }
    void extrasScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // One offer with all its descriptive fields filled in, so the card is drawn at its
        // fullest: seller, details, price, stock, place and pick-up times.
        fixture.f.service().on(
            "GET", "/v1/merchant-extras/offers",
            FakeResponse::json({{"success", true},
                                {"offers", QJsonArray{QJsonObject{{"offer_id", "o1"}, {"title", "Panier de fruits du samedi"},
                                                                  {"business_name", "Boutique Kivu"},
                                                                  {"details", "Mangues, ananas et bananes."},
                                                                  {"amount", "15.0000"}, {"currency", "USD"}, {"remaining", 19},
                                                                  {"pickup_location", "Avenue du Commerce 12"},
                                                                  {"pickup_starts_at", "2030-01-04T08:00:00Z"},
                                                                  {"pickup_ends_at", "2030-01-04T12:00:00Z"}}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantExtrasScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<MerchantExtrasScreenState *>();
        QVERIFY(state);
        // An empty list also exists before the answer arrives, so the end of loading alone is not
        // enough; the one record must be there.
        QTRY_VERIFY(!state->loading() && state->records().size() == 1);
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras") + suffix).isEmpty());

        // The expiry is computed from the present time, as a fixed date would sooner or later show
        // the expired text in place of the code.
        fixture.f.service().on("POST", "/v1/merchant-extras/orders/ord-1/pickup-code",
                               FakeResponse::json({{"success", true},
                                                   {"qr_payload", QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'd')},
                                                   {"expires_at", QDateTime::currentDateTimeUtc().addSecs(90).toString(Qt::ISODate)}}));
        // requestCode() takes the path below /v1/merchant-extras/, so the code can be requested
        // without first switching to the orders section.
        runTask(state->requestCode(QStringLiteral("orders/ord-1/pickup-code")));
        QVERIFY(state->codeOpen());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras-code") + suffix).isEmpty());
        // The code window counts down while it is open; closing it ends the stage before the
        // fixture goes away.
        state->closeCode();
    }
};

QTEST_MAIN(TestMerchantQml)
#include "tst_merchant_qml.moc"
