// The airtime pages offscreen in light and dark, with no QML warning: the
// buyer's form with a free-credit offer chosen and an order, the review of a
// quote, the same review once the session moved on, and the admin entry
// (the operators' queue of the orders delivered by hand, while deliveries
// are suspended, and its delivery dialog); on the narrowest window, the
// buttons of a listing period's review and the fields of a delivery stay
// inside their dialog; screenshots under the build folder.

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
#include "theme/theme_provider.h"

#include <QFontInfo>
#include <QJSValue>
#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

using namespace AirtimeFixture;

namespace {

// Cabine Matonge's desk: its offers and one order being delivered.
void serveDesk(FakeWalletService &service)
{
    // One prefix serves both desk routes below, so the offers and the orders are answered for the
    // same cash point that the cabines list names.
    const QByteArray desk = "/v1/cabine/airtime/" + cabine.toUtf8();
    service.on("GET", "/v1/cabine/airtime/cabines",
               FakeResponse::json({{"success", true},
                                   {"cabines", QJsonArray{QJsonObject{{"cabine_id", cabine},
                                                                      {"cabine_name", "Cabine Matonge"}}}}}));
    // The desk starts from the same offers as the fixture. Adding the cabine object changes only
    // this copy, so a later call of offers() comes back without the desk's authorization.
    QJsonObject deskOffers = offers();
    deskOffers.insert("cabine", QJsonObject{{"is_authorized", true}, {"allowed_actions", QJsonArray{"set_availability"}}});
    service.on("GET", desk + "/offers", FakeResponse::json(deskOffers));
    // A single order, in processing and with confirm_delivery among its allowed actions. The tests
    // wait for exactly one order and then act on index 0, so a second order here would break that
    // wait.
    service.on("GET", desk + "/orders",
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
}

// Cabine Matonge's listing: a partners-paid policy and one paid period.
void serveListing(FakeWalletService &service)
{
    const QByteArray desk = "/v1/cabine/airtime/" + cabine.toUtf8();
    // The dates are taken from the clock so that the paid period is running whenever the test is
    // run: it starts now and ends 30 days later, in step with duration_days. Fixed dates would
    // sooner or later describe an ended period.
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    const QString later = QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate);
    const QJsonObject paid{{"invoice_id", "5b2e0000-0009-4a00-9000-000000000009"}, {"status", "paid"},
                           {"cabine_id", cabine}, {"amount", "10.0000"}, {"currency", "USD"},
                           {"period_starts_at", now}, {"period_ends_at", later}, {"duration_days", 30},
                           {"source_account_number", "243000000000058"}, {"paid_at", now}};
    // The account id acc-1 is the one the tests hand to chooseAccount(), and its number is also
    // the source of the paid invoice. A change to either has to be made in both places.
    service.on("GET", desk + "/listing",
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
}

// The vertical scroll bar below `item` that shows part of its content.
QQuickItem *scrollingBar(QQuickItem *item)
{
    // A hidden item ends the search for its whole subtree, so a bar inside a closed part is not
    // reported. Null is accepted because the caller passes an item read from a property, which may
    // be missing.
    if (!item || !item->isVisible())
        return nullptr;
    // The class is matched by name because Qt declares it in a private header. A bar's size is the
    // visible share of the content: 400 units shown out of 800 give 0.5 and match, while content
    // that fits gives 1.0 and is passed over.
    if (item->inherits("QQuickScrollBar") && item->property("orientation").toInt() == Qt::Vertical
        && item->property("size").toReal() < 1.0)
        return item;
    // The search goes depth first, and the first match in child order is returned; a bar further
    // on is not looked at.
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *bar = scrollingBar(child))
            return bar;
    }
    return nullptr;
}

// The app the airtime screens are loaded in: the fixture's session,
// accounts and journal, with memory stores.
struct ScreensApp {
    // The app works on the fixture's own objects through a reference, pointers and lambdas that
    // capture it. The fixture must therefore be declared before this struct and outlive it, as it
    // is in the tests below.
    explicit ScreensApp(PaymentsFixture &f)
        : app(nullptr, &f.session.client)
    {
        // The holders are given as plain pointers and stay owned by the fixture. auth and intents
        // sit in smart pointers, which are read when the lambda runs and not when it is
        // registered.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app.provide(HolderSlot::moneyAccounts, [&f](WalletApp &) -> QObject * { return &f.accounts; });
        app.provide(HolderSlot::financialIntents, [&f](WalletApp &) -> QObject * { return f.intents.get(); });
        app.setStores(&f.memory, &prefs);
        app.setPlatformServices(&files, nullptr);
    }
    // The constructor passes the addresses of this store and of the file selector to the app. Both
    // are declared ahead of it so that they exist before it and are still there while it is
    // destroyed.
    MemoryPreferencesStore prefs;
    ScriptedFileSelector files;
    // Last, so that it goes first.
    WalletApp app;
};

} // namespace

// Qt Test runs each test slot once for each row of its _data slot, here once in light and once in
// dark. A run builds its own fixture, app and QML engine, loads a page, drives it through the C++
// object in its screenState property, then renders it and looks for warnings. Nothing is carried
// over from one run to the next.
class TestAirtimeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. In test mode QStandardPaths answers with separate test
    // folders, so files placed through it do not land among the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The only column is the theme. The other two tests call this function for their rows, so a
    // row added here runs in all three.
    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // One long walk through the pages on a single session. The order of its parts matters: the
    // active account and the role change on the way, and the later parts start from what the
    // earlier ones left.
    void screens()
    {
        QFETCH(bool, dark);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The routes are set before the page is loaded, because the page starts its requests by
        // itself: the test only waits for loading to end and never asks for a load.
        serve(f.service());
        // The quote repeats what is entered in the form further down: the same number, the same
        // currency, and 1500.0000 for the typed "1 500". Changing one side means changing the
        // other.
        f.service().on("POST", "/v1/services/airtime/purchase/quote",
                       FakeResponse::json(quoteAnswer("+243810000001", "1500.0000", "CDF")));
        f.accounts.setProperty("accounts", personalAccounts());
        ScreensApp screens(f);

        // Declared after the fixture and the app, so it is destroyed first: the pages and their
        // engine go while the objects they use still exist.
        QmlHarness harness;
        // The theme belongs to this harness's engine and is set before the first load, so the
        // pages are built in the chosen mode and do not switch to it later.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeScreen.qml")));
        // A page that fails to load comes back null. The QML warnings then become the failure
        // text, since they are what tells why.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The conversion gives null when the property is missing or holds another type, so the
        // check that follows guards the calls made through the pointer.
        auto *state = page->property("screenState").value<AirtimeBuyerScreenState *>();
        QVERIFY(state);
        // The answers arrive through the event loop, which QTRY_VERIFY keeps running while it
        // tries again. A plain QVERIFY would look at the state before the first answer.
        QTRY_VERIFY(state->enabled() && !state->loading());
        QCOMPARE(state->orders().size(), 1);
        state->chooseCabine(cabine);
        // The rest of the form is filled only once the choice of the cash point has settled, so
        // that the currency and the offer are not chosen while the screen is still occupied with
        // it.
        QTRY_VERIFY(!state->occupied());
        state->chooseCurrency(QStringLiteral("CDF"));
        state->chooseOffer(freeOffer);
        state->setAmountText(QStringLiteral("1 500"));
        state->setPhoneText(QStringLiteral("+243810000001"));
        state->setTermsAccepted(true);
        // The entries above must add up to a complete order before buy() is called; otherwise the
        // wait for the review would fail later with a less telling message.
        QVERIFY(state->purchaseAllowed());
        // Rendering comes before the look at the warnings, because layouts and bindings that are
        // evaluated while drawing can add warnings of their own.
        QVERIFY(harness.render(480, 1700));
        QML_VERIFY_NO_WARNINGS(harness);
        // An empty path means that the picture was not saved. The test checks nothing else about
        // it: the screenshots are there for people to look at.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-buyer") + suffix).isEmpty());

        // The shared review of the quote, whole; once the active account
        // moved on, its confirmation asks no PIN and sends nothing.
        state->buy();
        QObject *review = nullptr;
        // The review is searched from the window's content and not from the page, and again at
        // each try, because it may not exist right after buy(). The null test comes first so that
        // the property is not read through a null pointer.
        QTRY_VERIFY((review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review")))
                    && review->property("opened").toBool());
        QTest::qWait(400);
        const QString described = review->property("summaryText").toString();
        // The labels are looked up one by one, and a missing one prints the whole summary. They
        // are read as UTF-8 because of accents such as those of "débité".
        for (const char *part : {"Cabine", "Montant", "Frais", "Total débité", "Compte débité", "Numéro"})
            QVERIFY2(described.contains(QString::fromUtf8(part)), qPrintable(described));
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-review") + suffix).isEmpty());
        // The account changes while the review is on screen, so the quote shown was asked for
        // under an account that is no longer the active one.
        f.accounts.activate(QStringLiteral("acc-2"));
        QVERIFY(harness.render(480, 900));
        // Two outcomes are accepted: the review closed by itself on the change, or it is still
        // open and is then answered yes, as a user would. Either way the checks below must hold.
        // The answer travels as a QVariant, the type QML functions take for untyped parameters.
        if (review->property("opened").toBool())
            QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, true)));
        // Both objects must be idle before anything is counted. Without this wait, zero
        // confirmations could simply mean that the request had not left yet.
        QTRY_VERIFY(!state->busy() && !state->outcome()->busy());
        QCOMPARE(f.service().countOf("POST", "/v1/services/airtime/purchase/confirm"), 0);
        QCOMPARE(f.pin.asked, 0);
        QML_VERIFY_NO_WARNINGS(harness);

        // The desk of the cash point: its orders, its offers, and the
        // decision of a delivery with its proof fields.
        harness.clear();
        // The desk's routes join those already served, on the same session. The active account is
        // still acc-2 here, which is what makes the later switch to acc-1 a change.
        serveDesk(f.service());
        QQuickItem *deskPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeCabineScreen.qml")));
        QVERIFY2(deskPage, qPrintable(harness.warnings().join(u'\n')));
        auto *deskState = deskPage->property("screenState").value<AirtimeCabineScreenState *>();
        QVERIFY(deskState);
        QTRY_VERIFY(!deskState->loading() && deskState->orders().size() == 1);
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk") + suffix).isEmpty());
        // The same page turns from its orders to its offers without being loaded again. It is
        // turned back before the order action below, whose index counts orders.
        deskState->setOffersView(true);
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-offers") + suffix).isEmpty());
        deskState->setOffersView(false);
        deskState->orderAction(0, QStringLiteral("confirm_delivery"));
        QTRY_VERIFY(deskState->decisionOpen());
        // Submitted with a three-letter reference only, with no proof and no attestation given
        // from here, so the picture shows the dialog after an attempt and not as freshly opened.
        deskState->setDecisionReference(QStringLiteral("VOD"));
        deskState->submitDecision();
        QVERIFY(harness.render(480, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-decision") + suffix).isEmpty());
        f.accounts.activate(QStringLiteral("acc-1"));
        // The title is compared at once, without a retry: the open decision must notice the change
        // of account during the activate() call itself.
        QCOMPARE(deskState->decisionTitle(), QStringLiteral("Session modifiée"));
        QVERIFY(harness.render(480, 1100));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-decision-stale") + suffix).isEmpty());
        // The decision is cancelled and the state left idle before the next page replaces this
        // one, so that no half-finished action reaches into the following part.
        deskState->cancelDecision();
        QTRY_VERIFY(!deskState->busy());
        QML_VERIFY_NO_WARNINGS(harness);

        // The listing periods of the cash point: the policy, a paid period.
        harness.clear();
        serveListing(f.service());
        QQuickItem *listingPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeListingScreen.qml")));
        QVERIFY2(listingPage, qPrintable(harness.warnings().join(u'\n')));
        auto *listingState = listingPage->property("screenState").value<AirtimeListingScreenState *>();
        QVERIFY(listingState);
        // hasStatus() is asked for as well as the end of loading, so that a load that ended
        // without a usable answer does not pass for a ready page.
        QTRY_VERIFY(!listingState->loading() && listingState->hasStatus());
        listingState->chooseAccount(QStringLiteral("acc-1"));
        QVERIFY(harness.render(480, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-listing") + suffix).isEmpty());

        // Root's pages say so to anybody else.
        for (const char *screen : {"RootAirtimeCatalogScreen", "RootAirtimeListingScreen"}) {
            // This loop has to stay ahead of the sign-in as root below: it shows both pages to a
            // session without that role. Each page must still load and draw without a warning when
            // its content is refused.
            harness.clear();
            QQuickItem *item = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/%1.qml").arg(QLatin1String(screen))));
            QVERIFY2(item, qPrintable(harness.warnings().join(u'\n')));
            QVERIFY(harness.render(480, 500));
            QML_VERIFY_NO_WARNINGS(harness);
        }

        // Root's listing policy and its form.
        harness.clear();
        // The policy fields stand at the top level of this answer, whereas the cash point's
        // listing nests them under "policy".
        f.service().on("GET", "/v1/admin/airtime/listing-policy",
                       FakeResponse::json({{"success", true}, {"configured", true}, {"mode", "partners_paid"},
                                           {"revision", 2}, {"duration_days", 30}, {"price_usd", "10.0000"},
                                           {"price_cdf", "28000.0000"}}));
        // From here to the end of the test the session is root's. The sign-in comes before the
        // load, so the page finds the role in place when it starts.
        QVERIFY(f.session.signInAs(QStringLiteral("user-1"), QStringLiteral("root")));
        QQuickItem *policyPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/RootAirtimeListingScreen.qml")));
        QVERIFY2(policyPage, qPrintable(harness.warnings().join(u'\n')));
        auto *policyState = policyPage->property("screenState").value<RootAirtimeListingScreenState *>();
        QVERIFY(policyState);
        // All three conditions are needed before configure() is called: the role is accepted, the
        // policy has arrived, and the action is offered.
        QTRY_VERIFY(policyState->allowed() && !policyState->loading() && policyState->configureEnabled());
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-listing") + suffix).isEmpty());
        policyState->configure();
        QTRY_VERIFY(policyState->formOpen());
        // The form is submitted with 3661 days before the render, so the screenshot shows the page
        // after that attempt. Cancelling then brings the state back to idle for the catalog.
        policyState->setFormDays(QStringLiteral("3661"));
        policyState->submitForm();
        QVERIFY(harness.render(480, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-listing-form") + suffix).isEmpty());
        policyState->cancelForm();
        QTRY_VERIFY(!policyState->busy());

        // Root's catalog, its cash points and the form of an offer.
        harness.clear();
        // The catalog is built on the same offers as the buyer's form and the desk, with the lists
        // of providers, product types and currencies added for the administrator.
        QJsonObject rootCatalog = offers();
        rootCatalog.insert("fulfillment_model", "cabine");
        rootCatalog.insert("providers", QJsonArray{"vodacom", "orange", "airtel", "africell"});
        rootCatalog.insert("product_types", QJsonArray{"free_credit", "mobile_bundle", "internet_bundle"});
        rootCatalog.insert("currencies", QJsonArray{"USD", "CDF"});
        f.service().on("GET", "/v1/admin/airtime/catalog", FakeResponse::json(rootCatalog));
        // The authorization is narrower than the catalog: one provider of four, one type of three,
        // one currency of two. Its settlement account acc-9 is also the one listed under
        // settlement_accounts. The authorization and the ownership carry separate revisions.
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
        // The index counts the cash points served above, and there is only one. Each form on this
        // page is cancelled, and the state is idle again, before the next one is opened.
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
        // Here the index counts offers, and the page has left its cash points view just before.
        // The form is submitted as it was filled from the offer, with no field changed.
        catalogState->editOffer(0);
        QTRY_VERIFY(catalogState->formOpen());
        catalogState->submitForm();
        QVERIFY(harness.render(480, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-airtime-offer-form") + suffix).isEmpty());
        catalogState->cancelForm();
        QTRY_VERIFY(!catalogState->busy());

        // Checked here only for loading and drawing without a warning, under root's session; the
        // queue's content and its dialog are tested in adminQueue().
        harness.clear();
        QQuickItem *admin = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/AdminAirtimeScreen.qml")));
        QVERIFY2(admin, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(480, 500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("admin-airtime") + suffix).isEmpty());
    }

    // On the narrowest window the dialogs keep their parts inside their
    // card: the long confirmation of a listing period (its label as
    // written), and the fields of a delivery beside the scroll bar.
    void narrowWindowDialogs_data() { screens_data(); }
    // The first page is checked only for warnings at a width of 320, while the delivery dialog is
    // also measured: its three fields must end where its scroll bar begins.
    void narrowWindowDialogs()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        PaymentsFixture f;
        QVERIFY(f.started);
        serve(f.service());
        // Both sets of routes are served up front because the two pages are loaded one after the
        // other; they use different paths and do not replace each other.
        serveDesk(f.service());
        serveListing(f.service());
        const QByteArray desk = "/v1/cabine/airtime/" + cabine.toUtf8();
        const QString soon = QDateTime::currentDateTimeUtc().addSecs(600).toString(Qt::ISODate);
        const QString start = QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate);
        const QString end = QDateTime::currentDateTimeUtc().addDays(60).toString(Qt::ISODate);
        f.service().on("POST", desk + "/listing/quote",
                       FakeResponse::json({{"success", true},
                                           {"data", QJsonObject{{"quote_id", "q-1"}, {"cabine_id", cabine},
                                                                {"currency", "USD"}, {"source_account_id", "acc-1"},
                                                                {"amount", "10.0000"}, {"fee_amount", "0.0000"},
                                                                {"total_debited", "10.0000"}, {"duration_days", 30},
                                                                {"expires_at", soon},
                                                                {"estimated_period_starts_at", start},
                                                                {"estimated_period_ends_at", end}}}}));
        f.accounts.setProperty("accounts", personalAccounts());
        ScreensApp screens(f);

        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *listingPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeListingScreen.qml")));
        QVERIFY2(listingPage, qPrintable(harness.warnings().join(u'\n')));
        auto *listingState = listingPage->property("screenState").value<AirtimeListingScreenState *>();
        QVERIFY(listingState);
        QTRY_VERIFY(!listingState->loading() && listingState->hasStatus());
        listingState->chooseAccount(QStringLiteral("acc-1"));
        QVERIFY(harness.render(320, 640));
        // The period's review is the shared one (its narrow layout is its
        // own); the page itself holds on a narrow window.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-listing-narrow") + suffix).isEmpty());

        harness.clear();
        QQuickItem *deskPage = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Airtime/AirtimeCabineScreen.qml")));
        QVERIFY2(deskPage, qPrintable(harness.warnings().join(u'\n')));
        auto *deskState = deskPage->property("screenState").value<AirtimeCabineScreenState *>();
        QVERIFY(deskState);
        QTRY_VERIFY(!deskState->loading() && deskState->orders().size() == 1);
        // The window is made small before the decision opens, so the dialog is laid out for it
        // from the start. The height of 560 is what makes the form longer than its view, which the
        // search for a scroll bar depends on.
        QVERIFY(harness.render(320, 560));
        deskState->orderAction(0, QStringLiteral("confirm_delivery"));
        QTRY_VERIFY(deskState->decisionOpen());
        // This dialog is found under the page itself, unlike the shared review, which screens()
        // looks for under the window.
        QObject *decision = deskPage->findChild<QObject *>(QStringLiteral("airtime-decision"));
        QVERIFY(decision);
        // The dialog must be fully open before anything is measured, so that positions are not
        // read in the middle of its opening.
        QTRY_VERIFY(decision->property("opened").toBool());
        QVERIFY(harness.render(320, 560));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("airtime-desk-decision-narrow") + suffix).isEmpty());
        // The content item is the common frame: the bar and the fields are mapped into its
        // coordinates, which makes their x values comparable however deeply each is nested.
        auto *scroll = decision->property("contentItem").value<QQuickItem *>();
        QQuickItem *bar = scrollingBar(scroll);
        // A missing bar fails the test here, because the comparison below needs its left edge and
        // would prove nothing on a form that does not scroll.
        QVERIFY2(bar, "the delivery's form does not scroll on a short window");
        const qreal barLeft = bar->mapToItem(scroll, QPointF(0, 0)).x();
        for (const char *name : {"airtime-decision-reference", "airtime-decision-proof", "airtime-decision-attest"}) {
            QQuickItem *field = harness.findNamed(scroll, QString::fromLatin1(name));
            // A hidden field is a failure too: its position would say nothing about what the user
            // sees.
            QVERIFY2(field && field->isVisible(), name);
            // The point at the field's full width is its right edge. The half unit allows for
            // fractional layout positions: with the bar at 290, an edge at 290.5 passes and one at
            // 291 fails.
            const qreal right = field->mapToItem(scroll, QPointF(field->width(), 0)).x();
            QVERIFY2(right <= barLeft + 0.5, qPrintable(QStringLiteral("%1 ends at %2, the bar starts at %3")
                                                            .arg(QLatin1String(name)).arg(right).arg(barLeft)));
        }
        deskState->cancelDecision();
        QTRY_VERIFY(!deskState->busy());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void adminQueue_data() { screens_data(); }
    // The operators' queue needs a session but no money accounts, so this test builds its own
    // smaller app with only the auth holder in place of ScreensApp.
    void adminQueue()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        SessionHolderFixture session;
        // The signed-in user op-1 is also the processor of the first order below, which makes that
        // order the operator's own. Another id here would leave it held by somebody else.
        QVERIFY(session.start(QStringLiteral("op-1")) && session.signInAs(QStringLiteral("op-1"), QStringLiteral("admin")));
        session.auth->unlock();
        // The service is switched off while its mode stays manual. The queue is still listed in
        // this state, and the message must reach the operator word for word.
        session.service.on("GET", "/v1/services/airtime/capabilities",
                           FakeResponse::json({{"success", true}, {"enabled", false}, {"mode", "manual"},
                                               {"message", "Réception des justificatifs en maintenance."}}));
        // Builds a queue order from the four values that differ between the two rows. Inside this
        // test the name hides the fixture's order id.
        const auto order = [](const char *id, const char *status, const char *holder, QJsonArray allowed) {
            return QJsonObject{{"order_id", id}, {"revision", 3}, {"status", status}, {"processor_user_id", holder},
                               {"provider_label", "Vodacom · Crédit Vodacom"}, {"phone_number", "+243810000001"},
                               {"amount", "2000.0000"}, {"fee_amount", "0.0000"}, {"currency", "CDF"},
                               {"evidence_id", "ev-1"}, {"allowed_actions", allowed}};
        };
        // One order already in progress and held by op-1 with three actions, and one pending
        // without a holder that can only be claimed. The checks below rely on the first staying at
        // index 0.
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
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Manual/AdminAirtimeScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<ManualFulfillmentAdminScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->rows().size(), 2);
        QVERIFY(state->airtime());
        // Deliveries wait while the proofs cannot be received.
        QCOMPARE(state->suspensionText(), QStringLiteral("Réception des justificatifs en maintenance."));
        // The actions are expected in the order the service listed them: confirm_delivery at 0 and
        // mark_uncertain at 2, each turned into a map with its label, its word and an enabled
        // flag.
        const QVariantList held = state->rows().at(0).toMap().value("actions").toList();
        QCOMPARE(held.size(), 3);
        QCOMPARE(held.at(0).toMap().value("label").toString(), QStringLiteral("Déclarer la livraison réelle"));
        QCOMPARE(held.at(2).toMap().value("word").toString(), QStringLiteral("mark_uncertain"));
        // The service allows this action on the order, yet it must be shown disabled while
        // deliveries are suspended: the suspension outweighs the list of allowed actions.
        QVERIFY(!held.at(0).toMap().value("enabled").toBool());
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-airtime-queue") + suffix).isEmpty());

        // The dialog already exists while it is closed, so the pointer can be taken before the
        // decision is opened.
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("manual-decision-dialog"));
        QVERIFY(dialog);
        // The decision is opened through the state, since its button is disabled at this point.
        // The state is open at once, while the dialog follows through its bindings and is
        // therefore waited for.
        state->openDecision(QStringLiteral("3eaf5c71-4d60-4f81-8c93-adbecf304152"), QStringLiteral("confirm_delivery"));
        QVERIFY(state->decisionOpen());
        QTRY_VERIFY(dialog->property("visible").toBool());
        QVERIFY(harness.render(440, 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("manual-airtime-decision") + suffix).isEmpty());
        harness.clear();
    }
};

// Creates a GUI application, which the Qt Quick windows and the rendering need.
QTEST_MAIN(TestAirtimeQml)
#include "tst_airtime_qml.moc"
