// The airtime pages offscreen in light and dark, with no QML warning: the
// buyer's form with a free-credit offer chosen and an order, the review of a
// quote, the same review once the session moved on, and the admin entry
// (the operators' queue of the orders delivered by hand, while deliveries
// are suspended, and its delivery dialog); screenshots under the build
// folder.

#include "airtime_fixture.h"

#include "personal/airtime/airtime_buyer_screen_state.h"
#include "personal/airtime/airtime_cabine_screen_state.h"
#include "personal/airtime/airtime_listing_screen_state.h"
#include "personal/airtime/root_airtime_catalog_screen_state.h"
#include "personal/airtime/root_airtime_listing_screen_state.h"
#include "operators/manualfulfillment/manual_fulfillment_admin_screen_state.h"
#include "platform/preferences_store.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/scripted_platform_services.h"
#include "foundation/theme/theme_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace AirtimeFixture;

class TestAirtimeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        f.service().on("POST", "/v1/services/airtime/purchase/quote",
                       FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")));
        f.accounts.setProperty("accounts", personalAccounts());
        MemoryPreferencesStore prefs;
        ScriptedFileSelector files;
        WalletApp app(nullptr, &f.session.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);
        app.setPlatformServices(&files, nullptr);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AirtimeBuyerScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->enabled() && !state->loading());
        QCOMPARE(state->orders().size(), 1);
        state->chooseCabine(cabine);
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
        auto *confirm = harness.findNamed(harness.window().contentItem(), QStringLiteral("airtime-dialog-confirm"));
        QVERIFY(confirm && confirm->isVisible());
        f.accounts.activate(QStringLiteral("acc-2"));
        QCOMPARE(state->dialogTitle(), QStringLiteral("Session modifiée"));
        QVERIFY(harness.render(480, 900));
        QVERIFY(!confirm->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-review-stale") + suffix).isEmpty());
        auto *back = harness.findNamed(harness.window().contentItem(), QStringLiteral("airtime-dialog-back"));
        QVERIFY(back);
        QMetaObject::invokeMethod(back, "clicked");
        QTRY_VERIFY(!state->busy());
        QVERIFY(!state->dialogOpen());
        QCOMPARE(f.pin.asked, 0);
        QML_VERIFY_NO_WARNINGS(harness);

        // The desk of the cash point: its orders, its offers, and the
        // decision of a delivery with its proof fields.
        harness.clear();
        const QByteArray desk = "/v1/cabine/airtime/" + cabine.toUtf8();
        f.service().on("GET", "/v1/cabine/airtime/cabines",
                       FakeResponse::json({{"success", true},
                                           {"cabines", QJsonArray{QJsonObject{{"cabine_id", cabine},
                                                                              {"cabine_name", "Cabine Matonge"}}}}}));
        QJsonObject deskOffers = offers();
        deskOffers.insert("cabine", QJsonObject{{"is_authorized", true}, {"allowed_actions", QJsonArray{"set_availability"}}});
        f.service().on("GET", desk + "/offers", FakeResponse::json(deskOffers));
        f.service().on("GET", desk + "/orders",
                       FakeResponse::json({{"success", true},
                                           {"orders", QJsonArray{QJsonObject{
                                                          {"order_id", order}, {"cabine_id", cabine},
                                                          {"fulfillment_model", "cabine"}, {"status", "processing"},
                                                          {"revision", 2}, {"cabine_name", "Cabine Matonge"},
                                                          {"allowed_actions", QJsonArray{"confirm_delivery", "confirm_failure", "mark_uncertain"}},
                                                          {"phone_number", "+243810000001"}, {"amount", "2.5000"},
                                                          {"currency", "USD"},
                                                          {"offer_snapshot", QJsonObject{{"offer_name", "Forfait Vodacom 1 Go"},
                                                                                         {"provider", "vodacom"},
                                                                                         {"content", "1 Go"},
                                                                                         {"validity_text", "7 jours"}}}}}}}));
        QQuickItem *deskPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeCabineScreen.qml")));
        QVERIFY2(deskPage, qPrintable(harness.warnings().join(u'\n')));
        auto *deskState = deskPage->property("screenState").value<AirtimeCabineScreenState *>();
        QVERIFY(deskState);
        QTRY_VERIFY(!deskState->loading() && deskState->orders().size() == 1);
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk") + suffix).isEmpty());
        deskState->setOffersView(true);
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-offers") + suffix).isEmpty());
        deskState->setOffersView(false);
        deskState->orderAction(0, QStringLiteral("confirm_delivery"));
        QTRY_VERIFY(deskState->decisionOpen());
        deskState->setDecisionReference(QStringLiteral("VOD"));
        deskState->submitDecision();
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-decision") + suffix).isEmpty());
        f.accounts.activate(QStringLiteral("acc-1"));
        QCOMPARE(deskState->decisionTitle(), QStringLiteral("Session modifiée"));
        QVERIFY(harness.render(480, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-decision-stale") + suffix).isEmpty());
        deskState->cancelDecision();
        QTRY_VERIFY(!deskState->busy());
        QML_VERIFY_NO_WARNINGS(harness);

        // The listing periods of the cash point: the policy, a paid period.
        harness.clear();
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        const QString later = QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate);
        const QJsonObject paid{{"invoice_id", "5b2e0000-0009-4a00-9000-000000000009"}, {"status", "paid"},
                               {"cabine_id", cabine}, {"amount", "10.0000"}, {"currency", "USD"},
                               {"period_starts_at", now}, {"period_ends_at", later}, {"duration_days", 30},
                               {"source_account_number", "243000000000058"}, {"paid_at", now}};
        f.service().on("GET", desk + "/listing",
                       FakeResponse::json(
                           {{"success", true}, {"cabine_id", cabine}, {"payment_enabled", true},
                            {"policy", QJsonObject{{"configured", true}, {"mode", "partners_paid"}, {"duration_days", 30},
                                                   {"price_usd", "10.0000"}, {"price_cdf", "28000.0000"},
                                                   {"terms_text", "Une période rend la cabine visible."}}},
                            {"eligibility", QJsonObject{{"is_zorvane_cabine", false}, {"eligible", true},
                                                        {"reason", "subscription_active"}, {"valid_until", later}}},
                            {"payment_currencies", QJsonArray{"USD", "CDF"}},
                            {"source_accounts", QJsonArray{QJsonObject{{"account_id", "acc-1"},
                                                                       {"currencies", QJsonArray{"USD", "CDF"}},
                                                                       {"zorvane_account_number", "243000000000058"}}}},
                            {"invoices", QJsonObject{{"invoices", QJsonArray{paid}}, {"has_more", false}}}}));
        QQuickItem *listingPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeListingScreen.qml")));
        QVERIFY2(listingPage, qPrintable(harness.warnings().join(u'\n')));
        auto *listingState = listingPage->property("screenState").value<AirtimeListingScreenState *>();
        QVERIFY(listingState);
        QTRY_VERIFY(!listingState->loading() && listingState->hasStatus());
        listingState->chooseAccount(QStringLiteral("acc-1"));
        QVERIFY(harness.render(480, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-listing") + suffix).isEmpty());

        // Root's pages say so to anybody else.
        for (const char *screen : {"RootAirtimeCatalogScreen", "RootAirtimeListingScreen"}) {
            harness.clear();
            QQuickItem *item = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/%1.qml").arg(QLatin1String(screen))));
            QVERIFY2(item, qPrintable(harness.warnings().join(u'\n')));
            QVERIFY(harness.render(480, 500));
            QML_VERIFY_NO_WARNINGS(harness);
        }

        // Root's listing policy and its form.
        harness.clear();
        f.service().on("GET", "/v1/admin/airtime/listing-policy",
                       FakeResponse::json({{"success", true}, {"configured", true}, {"mode", "partners_paid"},
                                           {"revision", 2}, {"duration_days", 30}, {"price_usd", "10.0000"},
                                           {"price_cdf", "28000.0000"}}));
        QVERIFY(f.session.signInAs(QStringLiteral("user-1"), QStringLiteral("root")));
        QQuickItem *policyPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/RootAirtimeListingScreen.qml")));
        QVERIFY2(policyPage, qPrintable(harness.warnings().join(u'\n')));
        auto *policyState = policyPage->property("screenState").value<RootAirtimeListingScreenState *>();
        QVERIFY(policyState);
        QTRY_VERIFY(policyState->allowed() && !policyState->loading() && policyState->configureEnabled());
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-listing") + suffix).isEmpty());
        policyState->configure();
        QTRY_VERIFY(policyState->formOpen());
        policyState->setFormDays(QStringLiteral("3661"));
        policyState->submitForm();
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-listing-form") + suffix).isEmpty());
        policyState->cancelForm();
        QTRY_VERIFY(!policyState->busy());

        // Root's catalog, its cash points and the form of an offer.
        harness.clear();
        QJsonObject rootCatalog = offers();
        rootCatalog.insert("fulfillment_model", "cabine");
        rootCatalog.insert("providers", QJsonArray{"vodacom", "orange", "airtel", "africell"});
        rootCatalog.insert("product_types", QJsonArray{"free_credit", "mobile_bundle", "internet_bundle"});
        rootCatalog.insert("currencies", QJsonArray{"USD", "CDF"});
        f.service().on("GET", "/v1/admin/airtime/catalog", FakeResponse::json(rootCatalog));
        f.service().on("GET", "/v1/admin/airtime/cabines",
                       FakeResponse::json({{"success", true},
                                           {"cabines", QJsonArray{QJsonObject{
                                                          {"cabine_id", cabine}, {"cabine_name", "Cabine Matonge"},
                                                          {"authorization", QJsonObject{{"is_active", true}, {"revision", 1},
                                                                                        {"settlement_account_id", "acc-9"},
                                                                                        {"allowed_providers", QJsonArray{"vodacom"}},
                                                                                        {"allowed_types", QJsonArray{"internet_bundle"}},
                                                                                        {"allowed_currencies", QJsonArray{"USD"}}}},
                                                          {"allowed_actions", QJsonArray{"authorize_cabine", "classify_ownership"}},
                                                          {"settlement_accounts", QJsonArray{QJsonObject{{"account_id", "acc-9"},
                                                                                                         {"account_number", "243000000000058"},
                                                                                                         {"label", "Money cabine"}}}},
                                                          {"ownership", QJsonObject{{"is_zorvane_cabine", false},
                                                                                    {"ownership_revision", 1},
                                                                                    {"reference", "CTR-2026-0007"}}}}}}}));
        QQuickItem *catalogPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/RootAirtimeCatalogScreen.qml")));
        QVERIFY2(catalogPage, qPrintable(harness.warnings().join(u'\n')));
        auto *catalogState = catalogPage->property("screenState").value<RootAirtimeCatalogScreenState *>();
        QVERIFY(catalogState);
        QTRY_VERIFY(catalogState->allowed() && !catalogState->loading() && catalogState->canCreate());
        QVERIFY(harness.render(480, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-catalog") + suffix).isEmpty());
        catalogState->setCabinesView(true);
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-cabines") + suffix).isEmpty());
        catalogState->authorize(0);
        QTRY_VERIFY(catalogState->authOpen());
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-authorization") + suffix).isEmpty());
        catalogState->cancelAuth();
        QTRY_VERIFY(!catalogState->busy());
        catalogState->classify(0);
        QTRY_VERIFY(catalogState->ownOpen());
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-ownership") + suffix).isEmpty());
        catalogState->cancelOwn();
        QTRY_VERIFY(!catalogState->busy());
        catalogState->setCabinesView(false);
        catalogState->editOffer(0);
        QTRY_VERIFY(catalogState->formOpen());
        catalogState->submitForm();
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-offer-form") + suffix).isEmpty());
        catalogState->cancelForm();
        QTRY_VERIFY(!catalogState->busy());

        harness.clear();
        QQuickItem *admin = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AdminAirtimeScreen.qml")));
        QVERIFY2(admin, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(480, 500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-airtime") + suffix).isEmpty());
    }

    void adminQueue_data() { screens_data(); }
    void adminQueue()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture session;
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        session.auth->unlock();
        session.service.on("GET", "/v1/services/airtime/capabilities",
                           FakeResponse::json({{"success", true}, {"enabled", false}, {"mode", "manual"},
                                               {"message", "Réception des justificatifs en maintenance."}}));
        const auto order = [](const char *id, const char *status, const char *holder, QJsonArray allowed) {
            return QJsonObject{{"order_id", id}, {"revision", 3}, {"status", status}, {"processor_user_id", holder},
                               {"provider_label", "Vodacom · Crédit Vodacom"}, {"phone_number", "+243810000001"},
                               {"amount", "2000.0000"}, {"fee_amount", "0.0000"}, {"currency", "CDF"},
                               {"evidence_id", "ev-1"}, {"allowed_actions", allowed}};
        };
        session.service.on("GET", "/v1/services/airtime/queue",
                           FakeResponse::json({{"success", true}, {"has_more", false},
                                               {"orders", QJsonArray{
                                                    order("3eaf5c71-4d60-4f81-8c93-adbecf304152", "processing", "op-1",
                                                          {"confirm_delivery", "confirm_failure", "mark_uncertain"}),
                                                    order("3eaf5c71-4d60-4f81-8c93-adbecf304153", "pending", "", {"claim"})}}}));
        MemoryPreferencesStore prefs;
        WalletApp app(nullptr, &session.client);
        app.provide(HolderSlot::auth, [&session](WalletApp &) -> QObject * { return session.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AdminAirtimeScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ManualFulfillmentAdminScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->rows().size(), 2);
        QVERIFY(state->airtime());
        // Deliveries wait while the proofs cannot be received.
        QCOMPARE(state->suspensionText(), QStringLiteral("Réception des justificatifs en maintenance."));
        const QVariantList held = state->rows().at(0).toMap().value("actions").toList();
        QCOMPARE(held.size(), 3);
        QCOMPARE(held.at(0).toMap().value("label").toString(), QStringLiteral("Déclarer la livraison réelle"));
        QCOMPARE(held.at(2).toMap().value("word").toString(), QStringLiteral("mark_uncertain"));
        QVERIFY(!held.at(0).toMap().value("enabled").toBool());
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-airtime-queue") + suffix).isEmpty());

        QObject *dialog = page->findChild<QObject *>(QStringLiteral("manual-decision-dialog"));
        QVERIFY(dialog);
        state->openDecision(QStringLiteral("3eaf5c71-4d60-4f81-8c93-adbecf304152"), QStringLiteral("confirm_delivery"));
        QVERIFY(state->decisionOpen());
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-airtime-decision") + suffix).isEmpty());
        harness.clear();
    }
};

QTEST_MAIN(TestAirtimeQml)
#include "tst_airtime_qml.moc"
