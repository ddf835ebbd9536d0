// The merchant pages loaded offscreen in light and dark with no QML
// warning, with screenshots under the build folder: the point of sale with
// its requests, a shown QR code and a receipt, and the setup prompt of a
// user without merchant profile; the merchant's extras with the
// publication form, a withdrawal's confirmation and the counter's scanner,
// which reads a customer's code from an image file.

#include "merchant_fixture.h"

#include "professional/merchant/merchant_api_keys_screen_state.h"
#include "professional/merchant/merchant_collection_screen_state.h"
#include "professional/merchant/merchant_extras_screen_state.h"
#include "professional/merchant/merchant_registration_screen_state.h"
#include "foundation/scanner/desktop_qr_input_state.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"
#include "personal/transfers/qr_code_image.h"

#include "support/qml_harness.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace MerchantFixture;

namespace {

// Puts a WalletApp over the fake session for pages loaded from QML. Members are destroyed in
// reverse order, so f comes first: app, which points to its client and auth, goes away before
// them. The tests declare this fixture ahead of the harness, so it exists when a page loads and
// outlives it.
struct AppFixture {
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        // Supplies the fixture's own auth object in the auth slot, still owned by the session. The
        // lambda keeps this, so an AppFixture has to stay at the address where it was built, as
        // the local variables of the tests do.
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
    }
    Fixture f;
    std::unique_ptr<WalletApp> app;
};

} // namespace

// The tests act on the state object behind each page and then render it, so a broken binding shows
// up as a QML warning at that point. Warnings are checked after a render because a sheet or a
// section may only evaluate its bindings once it is shown.
class TestMerchantQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Keeps the settings and data folders of the person running the tests out of reach, here too.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Also serves the other tests that run in both themes, whose _data slots call this one. A row
    // added here multiplies their runs as well.
    void collectionScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void collectionScreen()
    {
        QFETCH(bool, dark);
        // Becomes part of each screenshot's name, so that the dark run does not overwrite the
        // pictures of the light one.
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        // The order matters below: row 0 is the paid payment and row 1 the pending one, and the
        // tiles, the receipt and the QR request are all picked by these indexes.
        service.on("GET", "/v1/merchant/payments", paymentsAnswer(QJsonArray{paidRow(), pendingRow()}));
        QmlHarness harness;
        // The theme is set on the engine before the page loads, so the page is built in the right
        // mode and never switches under the test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantCollectionScreen.qml")));
        // A page that fails to load comes back null, and the collected warnings then say why.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The page creates its own state, and the test takes it from the screenState property. The
        // pointer would be null if the property were missing or held another type, hence the
        // check.
        auto *state = page->property("screenState").value<MerchantCollectionScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->loaded() && state->payments().size() == 2);
        // On a short window the request's QR, shown below the form, is
        // scrolled into view.
        QVERIFY(harness.render(720, 640));
        // Reopens the request of the pending row, which is what brings its QR code onto the page.
        state->showRequestFromPayment(1);
        QQuickItem *qr = QmlHarness::findNamed(page, QStringLiteral("merchant-collection-qr-image"));
        QVERIFY(qr);
        QTRY_VERIFY(qr->isVisible());
        // mapToScene gives positions in the window, here 640 high. The top edge must be at 0 or
        // more and the bottom at 640 or less, so a code only partly scrolled in fails. The wait
        // leaves time for the scroll, and a failure prints the top position.
        QTRY_VERIFY2(qr->mapToScene(QPointF(0, 0)).y() >= 0 && qr->mapToScene(QPointF(0, qr->height())).y() <= 640,
                     qPrintable(QString::number(qr->mapToScene(QPointF(0, 0)).y())));
        QVERIFY(harness.render(720, 640));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-collection-qr-shown") + suffix).isEmpty());
        // Tall enough for the whole page to fit in a single picture, unlike the short window
        // needed for the scroll check.
        QVERIFY(harness.render(720, 1900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-collection") + suffix).isEmpty());
        // The paid row names the fee kept and the net credited; the pending
        // one, not paid yet, neither.
        const auto settlementOf = [page](int index) -> QQuickItem * {
            QQuickItem *tile = QmlHarness::findNamed(page, QStringLiteral("merchant-payment-%1").arg(index));
            return tile ? QmlHarness::findNamed(tile, QStringLiteral("merchant-payment-settlement")) : nullptr;
        };
        QQuickItem *paidSettlement = settlementOf(0);
        QVERIFY(paidSettlement && paidSettlement->isVisible());
        const QString settlement = paidSettlement->property("text").toString();
        // The three amounts must agree: the customer paid 25,50, the fee takes 0,25 and 25,25 is
        // credited. The text must begin with the amount paid, while the other two may stand
        // anywhere after it.
        QVERIFY2(settlement.startsWith(QStringLiteral("Payé par le client : 25,50")) && settlement.contains(QStringLiteral("Frais retenus : 0,25"))
                     && settlement.contains(QStringLiteral("Net crédité : 25,25")),
                 qPrintable(settlement));
        QQuickItem *pendingSettlement = settlementOf(1);
        // The item exists in the pending tile as well and is merely hidden, so the test asks for
        // both its presence and its invisibility.
        QVERIFY(pendingSettlement && !pendingSettlement->isVisible());

        state->showReceipt(0);
        QVERIFY(state->receiptOpen());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-receipt") + suffix).isEmpty());
        state->closeReceipt();

        // Registering the same route again replaces the earlier answer for the requests that
        // follow, which turns a merchant with payments into a user without a profile on the same
        // page.
        service.on("GET", "/v1/merchant/payments",
                   FakeResponse::json(404, {{"error", "Marchand introuvable"}, {"error_code", "merchant_profile_required"}}));
        state->reload();
        // Both conditions are needed: loading() alone may be false before the reload has begun,
        // and the profile flag only changes with its answer.
        QTRY_VERIFY(!state->loading() && state->profileMissing());
        QVERIFY(harness.render(560, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-setup-prompt") + suffix).isEmpty());
    }

    void apiKeysAndRegistration_data() { collectionScreen_data(); }
    // Walks the key page through its sheets in the order a merchant would meet them, then loads
    // the registration page in the same harness. The steps depend on each other, since each sheet
    // has to be closed before the next change is accepted.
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
        // Row 0 is active and can be revoked, row 1 is already revoked. The second has only a
        // prefix and no creation date, so the page is also drawn with these gaps.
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
        // This answer is used twice, once for the secret that is copied and once for the one
        // closed by its button.
        service.on("POST", "/v1/merchant-portal/api-keys",
                   FakeResponse::json({{"success", true}, {"data", QJsonObject{{"api_key", "zv_test_7e19e0a1b2c3d4e5f6a7b8c9"}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantApiKeysScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<MerchantApiKeysScreenState *>();
        QVERIFY(state);
        // Reports success without passing the secret on, so the test leaves the system clipboard
        // alone. Set before any key is created, as copySecret() needs it.
        state->setSecretCopy([](const QString &) { return true; });
        QTRY_VERIFY(state->loaded() && state->keyRows().size() == 2);
        QVERIFY(harness.render(720, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-keys") + suffix).isEmpty());
        state->openCreate();
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-new-key") + suffix).isEmpty());
        // Nothing was typed, so the sheet's defaults are sent. They are enough for a key to be
        // created.
        runTask(state->createKey());
        QVERIFY(state->secretOpen());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-secret") + suffix).isEmpty());
        state->copySecret();
        QVERIFY(!state->secretOpen());
        // The state takes one change at a time and ignores a request made during another, so the
        // test waits until a change is allowed again. Without the wait, askRevoke(0) could do
        // nothing and the next check would fail now and then.
        QTRY_VERIFY(state->canChange());
        state->askRevoke(0);
        QVERIFY(state->revokeOpen());
        QVERIFY(harness.render(720, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-revoke") + suffix).isEmpty());
        // Backs out of the revocation, so row 0 stays active and no DELETE is sent. No answer is
        // registered for one either.
        state->cancelRevoke();
        // A secret sheet closes by its own button too, and the secret goes
        // with it.
        QTRY_VERIFY(state->canChange());
        state->openCreate();
        runTask(state->createKey());
        QVERIFY(state->secretOpen());
        QVERIFY(harness.render(720, 1000));
        // The search begins at the window's content item and not at the page, so that it also
        // covers a sheet placed over the page rather than inside it.
        QQuickItem *close = QmlHarness::findNamed(page->window()->contentItem(), QStringLiteral("merchant-api-secret-close"));
        QVERIFY(close && close->isVisible());
        QCOMPARE(close->property("text").toString(), QStringLiteral("Fermer"));
        // Emits the button's signal directly instead of placing a mouse click. This tests what the
        // button does, not whether a pointer can reach it, which is why its visibility is checked
        // first. The call returns false if the button has no such signal.
        QVERIFY(QMetaObject::invokeMethod(close, "clicked"));
        QVERIFY(!state->secretOpen());
        QVERIFY(state->secret().isEmpty());

        // The webhook sheet and the new key's sheet close by their own
        // "Annuler" too, nothing sent.
        QTRY_VERIFY(state->canChange());
        // Taken once the previous change is over, so that a late refresh is not counted as
        // something the cancelled sheets sent.
        const qsizetype sent = service.requests().size();
        // The name selects the sheet to open and also completes the object name of its button, for
        // example merchant-api-webhook-cancel. It serves as the failure message too, to tell which
        // sheet went wrong.
        for (const char *name : {"webhook", "create"}) {
            if (QByteArray(name) == "webhook")
                state->openWebhook();
            else
                state->openCreate();
            QVERIFY(harness.render(720, 1000));
            if (QByteArray(name) == "webhook")
                QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-api-webhook") + suffix).isEmpty());
            QQuickItem *cancel = QmlHarness::findNamed(page->window()->contentItem(),
                                                       QStringLiteral("merchant-api-%1-cancel").arg(QLatin1String(name)));
            QVERIFY2(cancel && cancel->isVisible(), name);
            QCOMPARE(cancel->property("text").toString(), QStringLiteral("Annuler"));
            QVERIFY(QMetaObject::invokeMethod(cancel, "clicked"));
            // Checking both sheets in each round also proves that opening one did not bring up the
            // other.
            QVERIFY(!state->webhookOpen() && !state->createOpen());
        }
        // Equal counts mean that neither opening nor cancelling the two sheets made a request of
        // any kind, not just that no change was sent.
        QCOMPARE(service.requests().size(), sent);
        QML_VERIFY_NO_WARNINGS(harness);

        QQuickItem *form = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantRegistrationScreen.qml")));
        QVERIFY2(form, qPrintable(harness.warnings().join(u'\n')));
        auto *registration = form->property("screenState").value<MerchantRegistrationScreenState *>();
        QVERIFY(registration);
        // Submitting the untouched form must mark the missing city at once. The error is read on
        // the next line with no wait, so the check has to run before anything asynchronous.
        registration->submit();
        QCOMPARE(registration->errors().value(QStringLiteral("city")).toString(), QStringLiteral("Champ requis"));
        QVERIFY(harness.render(560, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-registration") + suffix).isEmpty());
    }

    void extrasScreen_data() { collectionScreen_data(); }
    // Shows the customer's side of the extras page: manage is not set, unlike in
    // merchantExtrasDialogs, and the pickup code is requested through the state directly.
    void extrasScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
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
        QTRY_VERIFY(!state->loading() && state->records().size() == 1);
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras") + suffix).isEmpty());

        // The payload is a fixed prefix followed by 64 characters. The expiry is computed as 90
        // seconds from now, because a fixed time would sooner or later lie in the past and the
        // code would be out of date when shown.
        fixture.f.service().on("POST", "/v1/merchant-extras/orders/ord-1/pickup-code",
                               FakeResponse::json({{"success", true},
                                                   {"qr_payload", QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'd')},
                                                   {"expires_at", QDateTime::currentDateTimeUtc().addSecs(90).toString(Qt::ISODate)}}));
        // The path is given relative to /v1/merchant-extras/, so this call reaches the POST
        // registered just above. Once it has finished the code sheet is already open, without a
        // further wait.
        runTask(state->requestCode(QStringLiteral("orders/ord-1/pickup-code")));
        QVERIFY(state->codeOpen());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras-code") + suffix).isEmpty());
        state->closeCode();
    }

    // Signed out, both faces show only the sign-in text under the
    // customer's title, with no refresh button.
    void extrasScreenSignedOut_data()
    {
        // Chooses the side of the page: false for the customer's, true for the merchant's.
        QTest::addColumn<bool>("manage");
        QTest::newRow("customer") << false;
        QTest::newRow("merchant") << true;
    }
    void extrasScreenSignedOut()
    {
        QFETCH(bool, manage);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        // manage is handed over as an initial property, so the page is created on the right side
        // instead of being switched after its first load.
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantExtrasScreen.qml")),
                                        {{QStringLiteral("manage"), manage}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(560, 900));
        QQuickItem *signedOut = QmlHarness::findNamed(page, QStringLiteral("merchant-extras-signed-out"));
        QVERIFY(signedOut);
        // While the session is open the text exists but stays hidden. This first check keeps the
        // later one from passing on a page that shows the text all the time.
        QVERIFY(!signedOut->isVisible());
        // The session ends after the page has been loaded and drawn, so the test also covers a
        // page that has to react to the change and not just one opened while signed out.
        fixture.f.session.signOut();
        QVERIFY(harness.render(560, 900));
        QTRY_VERIFY(signedOut->isVisible());
        QCOMPARE(signedOut->property("text").toString(), QStringLiteral("Connectez-vous pour accéder à ce service."));
        // The title is the same for both rows: the merchant's side falls back to the customer's
        // title once nobody is signed in.
        QCOMPARE(page->property("title").toString(), QStringLiteral("Bons plans et défis"));
        // The button is hidden, not removed, so it is still found by name.
        QVERIFY(!QmlHarness::findNamed(page, QStringLiteral("merchant-extras-refresh"))->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void merchantExtrasDialogs_data() { collectionScreen_data(); }
    // Follows the merchant's side through its dialogs on one page: publishing a deal, publishing a
    // challenge, withdrawing, then scanning. Each dialog is closed and the state left idle before
    // the next, since the state is shared by all of them.
    void merchantExtrasDialogs()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        FakeWalletService &service = fixture.f.service();
        service.on("GET", "/v1/merchant-extras/offers",
                   FakeResponse::json({{"success", true},
                                       {"offers", QJsonArray{QJsonObject{{"offer_id", "o1"}, {"title", "Sac de riz 25 kg"},
                                                                         {"details", "Riz parfumé."}, {"amount", "65000.0000"},
                                                                         {"currency", "CDF"}, {"remaining", 19},
                                                                         {"pickup_location", "Avenue du Commerce 12"},
                                                                         {"pickup_starts_at", "2030-01-04T08:00:00Z"},
                                                                         {"pickup_ends_at", "2030-01-04T12:00:00Z"}}}}}));
        // The list is empty on purpose. The offers hold one record, so the record count tells
        // which of the two sections has been loaded.
        service.on("GET", "/v1/merchant-extras/challenges", FakeResponse::json({{"success", true}, {"challenges", QJsonArray{}}}));
        // The customer's code, used twice: drawn into the picture that the scanner reads, then
        // compared with what the preview request sends.
        const QString code = QStringLiteral("ZORVANE:PICKUP:V1:") + QString(64, u'7');
        service.on("POST", "/v1/merchant-extras/scan/preview",
                   FakeResponse::json({{"success", true}, {"subject_id", "ord-1"}, {"label", "Sac de riz 25 kg — Amani Mukendi"},
                                       {"type", "pickup"}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Merchant/MerchantExtrasScreen.qml")),
                                        {{QStringLiteral("manage"), true}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<MerchantExtrasScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->loading() && state->records().size() == 1);
        QVERIFY(harness.render(560, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("merchant-extras-withdraw"))->isVisible());
        QVERIFY(QmlHarness::findNamed(page, QStringLiteral("merchant-extras-publish"))->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras-manage") + suffix).isEmpty());

        // The deal form, refused as typed: every field says what it needs.
        state->openPublication();
        // The form belongs to the state and is the same object for both kinds of publication. The
        // pointer therefore stays in use after the sheet has been closed and opened again for a
        // challenge.
        MerchantPublicationForm *form = state->publication();
        form->setText(QStringLiteral("amount"), QStringLiteral("0"));
        // One above the highest number allowed, so it tests the edge of the range from 1 to 1000.
        // The amount of 0 is refused in the same attempt.
        form->setText(QStringLiteral("count"), QStringLiteral("1001"));
        state->submitPublication();
        QCOMPARE(form->errors().value(QStringLiteral("count")).toString(), QStringLiteral("Indiquez un nombre de 1 à 1000"));
        QVERIFY(harness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-publication-deal") + suffix).isEmpty());

        // The start chosen in the pickers: the day the calendar gives (at
        // local noon) and the hour and minute, on the Kinshasa clock.
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("merchant-publication"));
        QVERIFY(dialog);
        // The argument true stands for the start of the pickup, as in hourOf(true) below. An
        // untyped QML function takes its parameters as QVariant, so passing a plain bool here
        // would not match its signature.
        QVERIFY(QMetaObject::invokeMethod(dialog, "chooseDate", Q_ARG(QVariant, true)));
        QObject *dayPicker = page->findChild<QObject *>(QStringLiteral("merchant-publication-day-picker"));
        QObject *timePicker = page->findChild<QObject *>(QStringLiteral("zorvane-time-picker"));
        QVERIFY(dayPicker && timePicker);
        // The calendar goes no further than 7 days after today. Today is taken from the form's own
        // clock and not from the machine's, as the two can be on different dates near midnight.
        QCOMPARE(dayPicker->property("lastDay").toDateTime().date(), form->kinshasaNow().date().addDays(7));
        // Two days ahead lies well within those 7 days, so the choice is valid whatever the hour
        // of the run.
        const QDate day = form->kinshasaNow().date().addDays(2);
        QVERIFY(QMetaObject::invokeMethod(dayPicker, "chosen", Q_ARG(QDateTime, QDateTime(day, QTime(12, 0), Qt::LocalTime))));
        // Choosing the day leads on to the hour, and the time picker must start from the hour the
        // form already holds, not from one of its own.
        QCOMPARE(timePicker->property("hour").toInt(), form->hourOf(true));
        QVERIFY(QMetaObject::invokeMethod(timePicker, "chosen", Q_ARG(int, 17), Q_ARG(int, 45)));
        // The text joins both choices, the day from the calendar and 17:45 from the time picker.
        // The noon that came with the day must not show through.
        QCOMPARE(form->startText(), day.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 17:45"));
        // The signals were emitted by hand, so the test closes both pickers itself. One left open
        // would cover the page in the pictures that follow.
        QMetaObject::invokeMethod(timePicker, "close");
        QMetaObject::invokeMethod(dayPicker, "close");
        state->closePublication();
        QTRY_VERIFY(!state->busy() && !state->loading());

        state->selectSection(QStringLiteral("challenges"));
        QTRY_VERIFY(!state->loading());
        state->openPublication();
        // The section selected when the sheet opens decides the kind of publication, so the
        // challenges section has to be chosen and loaded first. The duration then starts at 3
        // days.
        QVERIFY(form->challenge());
        QCOMPARE(form->texts().value(QStringLiteral("days")).toString(), QStringLiteral("3"));
        QVERIFY(harness.render(560, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-publication-challenge") + suffix).isEmpty());
        state->closePublication();
        QTRY_VERIFY(!state->busy() && !state->loading());

        state->selectSection(QStringLiteral("offers"));
        // Waiting for the one record proves that the offers are back, since the challenges list is
        // empty. withdraw(0) needs that row to exist.
        QTRY_VERIFY(!state->loading() && state->records().size() == 1);
        // Only asks for confirmation. The answer false given below ends it, and the offer stays
        // published.
        state->withdraw(0);
        QVERIFY(state->confirmOpen());
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras-withdraw") + suffix).isEmpty());
        state->answerConfirm(false);
        QTRY_VERIFY(!state->busy());

        // The counter's scanner reads the customer's code from a picture of it.
        state->openScanner();
        QVERIFY(harness.render(560, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras-scanner") + suffix).isEmpty());
        // Searched from the window's content item, as the scanner opens over the page.
        QQuickItem *input = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("zorvane-qr-camera"));
        QVERIFY(input);
        // The desktop reader behind the camera view. Using it directly lets the test supply image
        // files, with no camera and no file dialog.
        auto *reader = input->property("inputState").value<DesktopQrInputState *>();
        QVERIFY(reader);
        // The folder and the two pictures in it are deleted when the test function ends, also when
        // a check fails and returns early.
        QTemporaryDir dir;
        const QString picture = dir.filePath(QStringLiteral("remise.png"));
        QVERIFY(QrCodeImage::render(code, 600).save(picture));
        // A perfectly readable code, but a merchant's and not a pickup. It checks that the kind of
        // code is tested, not just that something was read.
        const QString other = dir.filePath(QStringLiteral("marchand.png"));
        QVERIFY(QrCodeImage::render(QStringLiteral("ZORVANE:MERCHANT:MP0A1B2C3D4E"), 600).save(other));
        // A code of another kind leaves the scanner open for another read.
        reader->importImagePath(other);
        // Waits until the reader has handed the wrong code over. Checking the scanner earlier
        // would pass simply because nothing had been read yet.
        QTRY_VERIFY(reader->delivered());
        QVERIFY(state->scannerOpen());
        // After a delivery the reader is made ready again before the second picture is imported.
        reader->scanAnother();
        reader->importImagePath(picture);
        QTRY_VERIFY(!state->scannerOpen());
        // The scanner closes first and the confirmation follows once the preview has been
        // answered, so each has its own wait.
        QTRY_VERIFY(state->confirmOpen());
        const QList<RecordedRequest> previews = service.requestsTo("POST", "/v1/merchant-extras/scan/preview");
        // One preview for two pictures: the merchant's code was turned away by the screen itself
        // and never sent to the service.
        QCOMPARE(previews.size(), 1);
        QCOMPARE(previews.first().json().value("qr").toString(), code);
        QVERIFY(harness.render(560, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("merchant-extras-handoff-confirm") + suffix).isEmpty());
        // Declining ends the handoff after the preview, so nothing is confirmed to the service.
        // The wait lets the state settle before the page and the fixture are destroyed.
        state->answerConfirm(false);
        QTRY_VERIFY(!state->busy());
    }
};

// This source also declares its Q_OBJECT class itself and needs its own moc output, included after
// the class.
QTEST_MAIN(TestMerchantQml)
#include "tst_merchant_qml.moc"
