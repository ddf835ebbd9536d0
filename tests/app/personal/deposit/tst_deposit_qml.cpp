// The cash-in screens and dialogs loaded offscreen in light and dark, with
// no QML warning, and screenshots of their main states under the build
// folder.

#include "deposit_fixture.h"

#include "personal/deposit/agent_locator_screen_state.h"
#include "personal/deposit/cash_availability_screen_state.h"
#include "personal/deposit/cash_deposit_request_chooser_state.h"
#include "personal/deposit/deposit_screen_state.h"
#include "personal/deposit/funding_proof.h"
#include "personal/deposit/funding_proof_picker_state.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include "personal/withdrawal/cash_deposit_request_service.h"
#include "foundation/shell/route_table.h"
#include "foundation/shell/wallet_app.h"
#include "theme/theme_provider.h"

#include "support/qml_harness.h"
#include "support/scripted_platform_services.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// File names are appended directly, so the trailing slash has to stay.
const QString base = QStringLiteral("qrc:/qt/qml/Zorvane/Deposit/");

// The fixture's holders, offered by an application object to the screens.
struct AppFixture {
    // The provider functions capture this and the application keeps the addresses of the client,
    // selector and launcher, so an AppFixture has to stay where it was built and must not be
    // copied or moved.
    AppFixture()
    {
        app = std::make_unique<WalletApp>(nullptr, &f.session.client);
        app->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return f.session.auth.get(); });
        app->provide(HolderSlot::moneyAccounts, [this](WalletApp &) -> QObject * { return &f.accounts; });
        app->setPlatformServices(&selector, &launcher);
    }
    // The order of the members matters: they are destroyed in reverse, so the application goes
    // first, while the session, accounts, selector and launcher it refers to still exist.
    DepositFixture f;
    ScriptedFileSelector selector;
    RecordingUrlLauncher launcher;
    std::unique_ptr<WalletApp> app;
};

// Builds a row that passes the directory's filters, the international one included, since
// is_origin is set. The commune is fixed to Gombe, so even a place given no address line has
// something to show.
QJsonObject place(const QString &id, const QString &type, const QString &name, const QString &city,
                  const QString &address)
{
    return {{"location_id", id},   {"location_name", name}, {"agency_type", type}, {"agency_status", "active"},
            {"is_active", true},   {"city", city},          {"address_line", address}, {"commune", "Gombe"},
            {"is_origin", true},   {"opening_hours", "Lundi–samedi, 8h–18h"}};
}

} // namespace

// Each test follows one pattern: script the service, load the QML, reach into its screenState,
// wait for loading to end, render, check for warnings, save a picture. Checking warnings after
// rendering also covers bindings that are evaluated only once real data is shown.
class TestDepositQml : public QObject
{
    Q_OBJECT

private:
    // The theme provider belongs to one QML engine and each harness has its own engine, so the
    // mode has to be set again for each harness.
    static void theme(QmlHarness &harness, bool dark)
    {
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
    }
    // Keeps the light and dark runs of one test from writing to the same screenshot name.
    static QString suffix(bool dark) { return dark ? QStringLiteral("-dark") : QStringLiteral("-light"); }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The light and dark rows here also serve the other themed tests, whose own data functions
    // call this one.
    void depositScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void depositScreen()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The service's answer describes the branch br-3, the one named by the QR payload accepted
        // further down, so the scanned point and the resolved one belong together.
        fixture.f.service().on("POST", "/v1/cash-deposit-requests/resolve-point",
                               FakeResponse::json({{"success", true},
                                                   {"point", QJsonObject{{"channel", "bank"}, {"bank_id", "b-1"},
                                                                         {"branch_id", "br-3"}, {"bank_name", "Rawbank"},
                                                                         {"branch_name", "Limete"}}}}));
        fixture.f.service().on("POST", "/v1/cash-deposit-requests",
                               FakeResponse::json({{"success", true},
                                                   {"request", QJsonObject{{"request_id", "dr-1"}, {"status", "awaiting_teller"}}}}));
        // The listed request has the id that the submit call returns, dr-1, though its point is a
        // cash point instead of the bank branch: the list shows what the service sends, not what
        // the form held.
        fixture.f.service().on("GET", "/v1/cash-deposit-requests",
                               FakeResponse::json({{"success", true}, {"requests", QJsonArray{
                                   QJsonObject{{"request_id", "dr-1"}, {"status", "awaiting_teller"}, {"amount", "25.0000"}, {"currency", "USD"},
                                               {"point", QJsonObject{{"channel", "cabine"}, {"agency_id", "a"}, {"agency_name", "Cabine Gombe"}}}}}}}));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(QUrl(base + QStringLiteral("DepositScreen.qml")));
        // A page that fails to load comes back null, and the warnings passed as the message then
        // tell why.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The page exposes its C++ state as a property. The test drives that object directly
        // instead of simulating key presses, and the page follows through its bindings.
        auto *state = page->property("screenState").value<DepositScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(!state->qrLoading());
        // The text joins the active account's id and number from the accounts fixture: acc-1 and
        // 243000000000017.
        QCOMPARE(state->qrText(), QStringLiteral("ZORVANE:ACCOUNT:V2:acc-1:243000000000017"));
        // Rendered once to set the entrance animation going, then again after the pause, so that
        // the picture shows the card at rest and not halfway in.
        QVERIFY(harness.render(440, 1500));
        QTest::qWait(700); // the card's entrance
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("deposit-qr") + suffix(dark)).isEmpty());

        state->copyQr();
        QCOMPARE(state->noticeText(), QStringLiteral("Contenu du QR copié"));
        state->scanPoint();
        // The page opened the shared scanner sheet; its payload comes back.
        auto *sheet = page->property("scannerSheet").value<QObject *>();
        QVERIFY(sheet);
        // The sheet is awaited in its opened state before a payload is handed over. Closing it
        // while it is still opening would make the later wait for it to disappear less certain.
        QTRY_VERIFY(sheet->property("opened").toBool());
        // The payload goes straight to the state, so no camera is needed. The sheet took no part
        // in that, which is why it is closed by hand.
        state->acceptScannedPoint(*ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:BANK_BRANCH:br-3")));
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(state->hasPoint());
        // Having a point does not mean the sheet has gone: its closing is awaited separately,
        // otherwise it would cover the form in the next picture.
        QTRY_VERIFY(!sheet->property("visible").toBool());
        // An amount with three decimals, drawn but never sent; it is replaced by 25 before the
        // request is submitted.
        state->setAmountText(QStringLiteral("12,505"));
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("deposit-form") + suffix(dark)).isEmpty());

        state->setAmountText(QStringLiteral("25"));
        state->submitRequest();
        // The request must exist before the list is opened, since submitting goes through the
        // service and finishes later.
        QTRY_VERIFY(state->hasRequest());
        state->showRequests();
        QTRY_VERIFY(state->requestsOpen());
        // The list reports itself open at once, while its appearance takes a moment longer; the
        // pause lets it settle before the picture.
        QTest::qWait(400);
        QVERIFY(harness.render(440, 1500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("deposit-request") + suffix(dark)).isEmpty());

        // An account without a publishable number: the QR error alone.
        fixture.f.accounts.activate(QStringLiteral("acc-2"), {});
        // The empty record passed to activate leaves only the account id in it, with no number to
        // build a QR from. The change signal alone makes the screen prepare its QR again; no
        // reload is called.
        QTRY_VERIFY(!state->qrLoading());
        QTest::qWait(400);
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("deposit-qr-error") + suffix(dark)).isEmpty());
    }

    void agentLocator_data() { depositScreen_data(); }
    void agentLocator()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/cabine/locations", FakeResponse::json({{"success", true}, {"locations", QJsonArray{
            place("L-1", "cabine", "Cabine Gombe Marché", "Kinshasa", "12 av. du Commerce")}}}));
        fixture.f.service().on("GET", "/v1/agency/locations", FakeResponse::json({{"success", true}, {"locations", QJsonArray{
            place("L-2", "agency", "Agence Limete", "Kinshasa", "7e rue Limete"),
            place("L-3", "agency", "", "Lubumbashi", "")}}}));
        // Set to refuse from the start, so that opening a map leaves its failure message on the
        // page for the first picture.
        fixture.launcher.opens = false;
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(QUrl(base + QStringLiteral("AgentLocatorScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<AgentLocatorScreenState *>();
        QTRY_VERIFY(!state->loading());
        // All three places are kept, including L-3 with no name and no address line. It is there
        // so that the page has to draw such a row without a warning.
        QCOMPARE(state->locations().size(), 3);
        // Rows are sorted by city and then name, so row 0 is Agence Limete, ahead of Cabine Gombe
        // Marché in the same city; Lubumbashi comes last.
        state->openMap(0);
        QVERIFY(!state->mapFailure().isEmpty());
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agent-locator") + suffix(dark)).isEmpty());

        // Only the agency list now fails, the cash point list keeps its earlier answer, and that
        // is enough to put the whole page into its error state.
        fixture.f.service().on("GET", "/v1/agency/locations", FakeResponse::json(503, {{"error", "Maintenance"}}));
        // The map failure is cleared first, so that the second picture shows the directory error
        // alone.
        state->dismissMapFailure();
        state->reload();
        QTRY_VERIFY(!state->loading());
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("agent-locator-error") + suffix(dark)).isEmpty());
    }

    void cashAvailability_data() { depositScreen_data(); }
    void cashAvailability()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/cabine-network/directory", FakeResponse::json({{"success", true}, {"has_more", true},
            {"locations", QJsonArray{place("L-1", "cabine", "Cabine Gombe Marché", "Kinshasa", "12 av. du Commerce")}}}));
        // Two kinds of request are drawn: a confirmed one with a readable expiry date, and a
        // pending one that has neither a city nor an expiry.
        fixture.f.service().on("GET", "/v1/cabine-network/availability", FakeResponse::json({{"success", true}, {"requests", QJsonArray{
            QJsonObject{{"amount", "150.00"}, {"currency", "USD"}, {"location_name", "Cabine Gombe Marché"}, {"city", "Kinshasa"},
                        {"state", "confirmed"}, {"expires_at", "2026-12-15T16:30:00Z"}},
            QJsonObject{{"amount", "50000"}, {"currency", "CDF"}, {"location_name", "Cabine Lemba"}, {"state", "pending"}}}}}));
        QmlHarness harness;
        theme(harness, dark);
        // The location id is given as an initial property, so it is in place while the page is
        // being created and before its first load picks a selection.
        QQuickItem *page = harness.load(QUrl(base + QStringLiteral("CashAvailabilityScreen.qml")), {{"locationId", "L-1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<CashAvailabilityScreenState *>();
        QTRY_VERIFY(!state->loading());
        // L-1 can be selected because the first directory page contains it.
        QCOMPARE(state->selectedId(), QStringLiteral("L-1"));
        state->setAmountText(QStringLiteral("150"));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("cash-availability") + suffix(dark)).isEmpty());
    }

    // The route table opens each screen of this module with its arguments:
    // the scanned point handed over by the QR page, the international flag,
    // the preselected cash point.
    void routes()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("POST", "/v1/cash-deposit-requests/resolve-point",
                               FakeResponse::json({{"success", true},
                                                   {"point", QJsonObject{{"channel", "cabine"}, {"agency_id", "ag-7"},
                                                                         {"agency_name", "Cabine Gombe"}}}}));
        // The payload is parsed here and handed over as a typed value, the way the QR page would
        // pass it, not written into the route's address.
        const ZorvaneQrPayload point = *ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:CABINE:ag-7"));
        const RouteMatch deposit = RouteTable::instance().match(QStringLiteral("/deposit"), QVariant::fromValue(point), 1);
        QCOMPARE(deposit.kind, RouteMatch::Kind::Pages);
        // A match may hold several pages, and the last one is the screen under test. Loading it
        // with the arguments from the match checks that these fit the properties the page
        // declares.
        const RoutePage depositPage = deposit.pages.last();
        QCOMPARE(ScreenCatalogue::url(depositPage.screen), std::optional<QUrl>(QUrl(base + QStringLiteral("DepositScreen.qml"))));
        QmlHarness harness;
        QQuickItem *page = harness.load(*ScreenCatalogue::url(depositPage.screen), depositPage.arguments);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<DepositScreenState *>();
        // Nothing is scanned in this test: the page itself must turn the payload it was opened
        // with into a point by asking the service.
        QTRY_VERIFY(state->hasPoint());
        QCOMPARE(state->pointLabel(), QStringLiteral("Cabine Gombe"));
        // The request carries the QR text as it was scanned, while the label shown comes from the
        // service's answer.
        QCOMPARE(fixture.f.service().last()->json().value("qr_data").toString(), QStringLiteral("ZORVANE:CABINE:ag-7"));
        // Clearing the harness removes the page, so the page and state pointers must not be used
        // after this; page is assigned again by the next load.
        harness.clear();

        const RouteMatch international = RouteTable::instance().match(QStringLiteral("/agent-locator?service=international"));
        fixture.f.service().on("GET", "/v1/cabine/locations", FakeResponse::json({{"success", true}, {"locations", QJsonArray{}}}));
        fixture.f.service().on("GET", "/v1/agency/locations", FakeResponse::json({{"success", true}, {"locations", QJsonArray{}}}));
        page = harness.load(*ScreenCatalogue::url(international.pages.last().screen), international.pages.last().arguments);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *locator = page->property("screenState").value<AgentLocatorScreenState *>();
        // Checked before loading has ended, because the flag comes from the route's arguments and
        // does not depend on an answer.
        QVERIFY(locator->international());
        QTRY_VERIFY(!locator->loading());
        // With no search typed, an empty international directory has its own title, unlike the
        // "Aucun résultat" given for a search that finds nothing.
        QCOMPARE(locator->emptyTitle(), QStringLiteral("Aucune agence de départ publiée"));
        harness.clear();

        const RouteMatch availability = RouteTable::instance().match(QStringLiteral("/cash-availability?location_id=L-9"));
        fixture.f.service().on("GET", "/v1/cabine-network/directory", FakeResponse::json({{"success", true}, {"locations", QJsonArray{}}}));
        fixture.f.service().on("GET", "/v1/cabine-network/availability", FakeResponse::json({{"success", true}, {"requests", QJsonArray{}}}));
        page = harness.load(*ScreenCatalogue::url(availability.pages.last().screen), availability.pages.last().arguments);
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The directory is empty, so L-9 can never become the selection. What is checked is that
        // the id in the route reached the state.
        QCOMPARE(page->property("screenState").value<CashAvailabilityScreenState *>()->initialLocationId(), QStringLiteral("L-9"));
        harness.clear();

        const RouteMatch mobile = RouteTable::instance().match(QStringLiteral("/mobile-money"));
        // Only the address of this screen is compared here; the page itself is loaded and drawn in
        // the components test.
        QCOMPARE(ScreenCatalogue::url(mobile.pages.last().screen), std::optional<QUrl>(QUrl(base + QStringLiteral("MobileMoneyScreen.qml"))));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The desks' dialogs, the proof picker and the Mobile Money entry.
    void components_data() { depositScreen_data(); }
    void components()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        theme(harness, dark);

        // The dialog is wrapped in an Item because the harness hands back a QQuickItem as the
        // root. Being visible from the start, it needs no call to open it.
        QQuickItem *qr = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Deposit
            Item {
                CashServicePointQrDialog { title: "QR de la cabine"; qrText: "ZORVANE:CABINE:ag-7"; visible: true }
            })");
        QVERIFY2(qr, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("service-point-qr") + suffix(dark)).isEmpty());
        // Its text is shown too, to copy where no camera can read the QR.
        QQuickItem *qrText = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("service-point-qr-text"));
        QVERIFY(qrText);
        QVERIFY(qrText->isVisible());
        QCOMPARE(qrText->property("text").toString(), QStringLiteral("ZORVANE:CABINE:ag-7"));
        harness.clear();

        // One request can be submitted and the other approved. Either right is enough for a row,
        // and the missing key in each counts as not allowed.
        fixture.f.service().on("GET", "/v1/cash-deposit-requests", FakeResponse::json({{"success", true}, {"requests", QJsonArray{
            QJsonObject{{"request_id", "r-1"}, {"amount", "1500.0000"}, {"currency", "CDF"}, {"target_label", "Amani Kabila"},
                        {"target_account_number", "243000000000017"}, {"can_submit", true}},
            QJsonObject{{"request_id", "r-3"}, {"amount", "20.5000"}, {"currency", "USD"}, {"can_approve", true}}}}}));
        CashDepositRequestService service(fixture.f.session.client);
        CashDepositRequestChooserState chooser(fixture.f.session.auth.get(), nullptr);
        chooser.start(service.list(QStringLiteral("user-1"), std::nullopt, std::nullopt, true), nullptr);
        // The rows are awaited before the dialog is created, so its first frame already shows them
        // and not the loading state.
        QTRY_COMPARE(chooser.content(), CashDepositRequestChooserState::Content::Rows);
        // A required property has to be given when the item is created, so the state is passed
        // along with the source and then handed on to the chooser through the host.
        QQuickItem *chooserItem = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Deposit
            Item {
                id: host
                required property CashDepositRequestChooserState chooserState
                CashDepositRequestChooser { chooserState: host.chooserState; visible: true }
            })", {{"chooserState", QVariant::fromValue(&chooser)}});
        QVERIFY2(chooserItem, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(520, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("deposit-request-chooser") + suffix(dark)).isEmpty());
        // The item refers to the chooser state, a local object of this test, so it is removed
        // while that object still exists.
        harness.clear();

        // The aliases make both pickers reachable from C++ by name, which lets one picture show a
        // picker with a file beside one without.
        QQuickItem *picker = harness.loadInline(R"(
            import QtQuick
            import QtQuick.Layouts
            import Zorvane.Deposit
            ColumnLayout {
                property alias empty: empty
                property alias full: full
                FundingProofPicker {
                    id: empty
                    title: "Photo du ticket bancaire de dépôt"
                    description: "Ticket émis par la banque, avec montant net crédité, devise et référence lisibles."
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
                FundingProofPicker {
                    id: full
                    title: "Justificatif réel"
                    description: "Reçu opérateur ou preuve vérifiable de non-livraison. Image JPEG/PNG, 5 Mo maximum."
                    Layout.fillWidth: true
                    Layout.margins: 16
                }
            })");
        QVERIFY2(picker, qPrintable(harness.warnings().join(u'\n')));
        auto *fullPicker = picker->property("full").value<QQuickItem *>();
        auto *fullState = fullPicker->property("pickerState").value<FundingProofPickerState *>();
        // The file is set directly on the state, with no file dialog. Its long name puts the
        // picker's text layout to work in a page 440 wide.
        fullState->setFile(FundingProofFile(QStringLiteral("ticket-depot-rawbank-limete-2026-12-15.jpg"),
                                            QByteArray("\xff\xd8\xff\xe0", 4)));
        auto *emptyState = picker->property("empty").value<QQuickItem *>()->property("pickerState").value<FundingProofPickerState *>();
        // The scripted answer has to be in place before pick is called. It names a file that does
        // not exist, so choosing succeeds and reading fails, and the picker shows an error instead
        // of a file.
        fixture.selector.openAnswers = {QStringLiteral("/nonexistent/recu.png")};
        emptyState->pick();
        // Picking finishes later, so the error is read only once the picker is no longer busy.
        QTRY_VERIFY(!emptyState->busy());
        QCOMPARE(emptyState->errorText(), QStringLiteral("Le justificatif ne peut pas être lu."));
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("funding-proof-picker") + suffix(dark)).isEmpty());
        harness.clear();

        // The proof preview, then the same preview once the session moved.
        FundingProofPreviewState preview(fixture.f.session.auth.get());
        // The proof is a real PNG encoded in memory, so the preview has an actual picture to
        // decode and the test needs no file on disk.
        QImage proof(600, 400, QImage::Format_RGB32);
        proof.fill(QColor(QStringLiteral("#E8E2D0")));
        QByteArray proofBytes;
        QBuffer proofBuffer(&proofBytes);
        proofBuffer.open(QIODevice::WriteOnly);
        proof.save(&proofBuffer, "PNG");
        // The picture is opened before the preview item exists, so the item finds its content
        // ready when it is created.
        QVERIFY(preview.openBytes(proofBytes));
        QQuickItem *previewItem = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Deposit
            Item {
                id: host
                required property FundingProofPreviewState previewState
                FundingProofPreview { previewState: host.previewState }
            })", {{"previewState", QVariant::fromValue(&preview)}});
        QVERIFY2(previewItem, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("funding-proof-preview") + suffix(dark)).isEmpty());
        // Zoomed at a point, the picture grows around it: the point stays
        // under the pointer, never drifting toward a corner.
        {
            QQuickItem *viewport = nullptr;
            // The viewport is looked up by object name among the root's descendants; it is checked
            // for null before its size is read.
            for (QQuickItem *item : previewItem->findChildren<QQuickItem *>())
                if (item->objectName() == u"funding-proof-preview-viewport")
                    viewport = item;
            QVERIFY(viewport);
            const qreal w = viewport->width();
            const qreal h = viewport->height();
            // A viewport of zero size would make every zoom comparison below hold trivially.
            QVERIFY(w > 0 && h > 0);
            // For a width of 400, the point is at 300. At double size it lies at 600 in the
            // content, and keeping it 300 from the viewport's edge needs a scroll of 600 - 300 =
            // 300, or 0.75 of the width. The arguments are wrapped as QVariant because untyped QML
            // function parameters have that type.
            QVERIFY(QMetaObject::invokeMethod(viewport, "zoomTo", Q_ARG(QVariant, 2.0),
                                              Q_ARG(QVariant, QVariant(QPointF(w * 0.75, h * 0.75)))));
            QCOMPARE(viewport->property("contentWidth").toReal(), w * 2);
            QCOMPARE(viewport->property("contentX").toReal(), w * 0.75);
            QCOMPARE(viewport->property("contentY").toReal(), h * 0.75);
            // The point is given in content coordinates: the scroll of 0.75 w plus a pointer at
            // 0.75 w makes 1.5 w. Back at scale 1 it lies at 0.75 w again, so the scroll returns
            // to 0 and the content to the viewport's width.
            QVERIFY(QMetaObject::invokeMethod(viewport, "zoomTo", Q_ARG(QVariant, 1.0),
                                              Q_ARG(QVariant, QVariant(QPointF(w * 1.5, h * 1.5)))));
            QCOMPARE(viewport->property("contentX").toReal(), 0.0);
            QCOMPARE(viewport->property("contentWidth").toReal(), w);
        }
        fixture.f.session.auth->lock();
        // Locking is enough to end the session the preview was opened under, and it takes effect
        // at once, with no wait. The same item is then drawn again to show what replaces the
        // proof.
        QVERIFY(!preview.sessionCurrent());
        QVERIFY(harness.render(440, 600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("funding-proof-preview-session") + suffix(dark)).isEmpty());
        harness.clear();
        // Unlocked again so that the next screen loads under the same kind of session as the
        // earlier ones; the preview has already been cleared by then.
        fixture.f.session.auth->unlock();

        QQuickItem *mobile = harness.load(QUrl(base + QStringLiteral("MobileMoneyScreen.qml")));
        QVERIFY2(mobile, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 500));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("mobile-money") + suffix(dark)).isEmpty());
    }
};

// The macro creates the GUI application that the QML window and image code rely on. The moc
// include follows because the Q_OBJECT test class lives in this source file.
QTEST_MAIN(TestDepositQml)
#include "tst_deposit_qml.moc"
