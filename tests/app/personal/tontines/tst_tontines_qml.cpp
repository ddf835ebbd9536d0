// The tontine screens offscreen in light and dark with no QML warning and
// screenshots under the build folder: the list (loading, empty, cards,
// error), the creation sheet per type, its refusals and the body it sends,
// the invitation flow, the detail frame (record, not found, another
// tontine held), and the action sheets current and stale.

#include "tontine_app_fixture.h"

#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/wait_budget.h"
#include "foundation/auth/auth_provider.h"
#include "theme/theme_provider.h"
#include "personal/tontines/tontine_detail_screen_state.h"
#include "personal/tontines/tontine_provider.h"
#include "personal/tontines/tontine_sheet_state.h"
#include "personal/tontines/tontines_screen_state.h"

#include <QDate>
#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// The name is the bare QML type name, with neither path nor extension: "TontinesScreen" gives
// qrc:/qt/qml/Zorvane/Tontines/TontinesScreen.qml. A type moved out of that module needs its own
// URL, because nothing here looks elsewhere.
QUrl screen(const char *name)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Tontines/") + QLatin1String(name) + QStringLiteral(".qml"));
}

using AppFixture = TontineAppFixture;

// One tontine record as the service would answer it: amounts are decimal strings, counts are
// numbers. Status and progress are taken as raw JSON values so that a test can send a wrong type,
// such as a word for the progress, and see how the screens cope. A null status leaves the key out
// altogether, which is not the same input as an empty string.
QJsonObject tontine(const QString &id, const QString &name, const QJsonValue &status, const QJsonValue &progress)
{
    QJsonObject t{{"tontine_id", id},         {"name", name},        {"contribution_amount", "12.0000"},
                  {"currency", "USD"},        {"member_count", 8},   {"current_cycle", 2},
                  {"cycle_count", 8},         {"cycle_progress", progress}, {"my_pending_amount", "1234.5"}};
    if (!status.isNull())
        t.insert("status", status);
    // The list above has already put the key in, so an empty name has to be taken out again. The
    // screens then meet a record with no name at all, the case for which they fall back to a text
    // of their own.
    if (name.isEmpty())
        t.remove("name");
    return t;
}

// Three records, each with its own irregularity. t1 is regular, but its progress 0.4 comes as
// text; t2 has a capital in its status and a progress above 1; t3 has no name, no status and a
// progress that is not a number. listScreen checks the exact text and value of these rows, and
// creationSheet waits for exactly three of them, so a record added or reordered here changes those
// tests too.
QJsonObject threeTontines()
{
    return {{"tontines", QJsonArray{tontine("t1", "Likelemba Matonge", "active", "0.4"),
                                    tontine("t2", "Caisse école", "Active", 1.7),
                                    tontine("t3", "", QJsonValue(), "beaucoup")}},
            {"types", QJsonArray{}}};
}

// Called before a page or inline scene is loaded, so that its bindings are first evaluated in the
// wanted mode and the warnings collected belong to that theme.
void theme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

} // namespace

// Apart from a few tests of plain state objects, a test registers fake replies on its fixture's
// service, loads a page or an inline scene in a harness, drives it through its state object or by
// invoking QML signals, then compares texts, recorded requests and warnings. A fixture is built
// per run, so replies and recorded requests do not leak from one row to the next. Where both are
// used the fixture is declared before the harness: locals die in reverse order, so the page goes
// while the holder and the session it uses still exist.
class TestTontinesQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard locations to Qt's test directories, so that a run neither reads nor
    // overwrites the settings and data of the person running it. It runs once, before the first
    // test, as paths resolved earlier would still point at the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Also the data of sheets, displayPieces and detailScreen, which call this function. A row
    // added here runs in those tests as well, and renaming the column breaks their fetch.
    void listScreen_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void listScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The 400 ms hold the answer back so that the loading state lasts long enough to be seen
        // and drawn. With an immediate reply the page could be on its empty state before the first
        // check looked.
        fixture.f.service().on("GET", "/v1/tontines",
                               FakeResponse::json({{"tontines", QJsonArray{}}, {"types", QJsonArray{}}}).withDelay(400));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("TontinesScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The page hands out the state object it is bound to, so the test acts on the same object
        // as the QML and needs no clicks to reach it. A null here means the property is missing or
        // has another type.
        auto *state = page->property("screenState").value<TontinesScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->showLoading());
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontines-loading") + suffix).isEmpty());
        QTRY_VERIFY(state->showEmpty());
        QVERIFY(harness.render(440, 1000));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontines-empty") + suffix).isEmpty());

        // Registering the route again takes over from the empty reply above, without the delay.
        // The explicit refresh then fetches at once, so the test does not depend on the page's
        // timer.
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(threeTontines()));
        state->refresh();
        QTRY_COMPARE(state->groupCount(), 3);
        // Just t1 counts: the comparison is case-sensitive, so the "Active" of t2 is not an active
        // tontine, and t3 has no status.
        QCOMPARE(state->activeCount(), 1);
        const QVariantList rows = state->rows();
        // Amounts are shown with two decimals, a comma and grouped thousands: "12.0000" reads
        // 12,00 and the pending "1234.5" reads 1 234,50. The cycle text joins the current cycle 2
        // and the cycle count 8.
        QCOMPARE(rows.at(0).toMap().value("line").toString(), QStringLiteral("12,00 USD par membre - 8 membres"));
        QCOMPARE(rows.at(0).toMap().value("dueText").toString(), QStringLiteral("A payer: 1 234,50"));
        QCOMPARE(rows.at(0).toMap().value("cycleText").toString(), QStringLiteral("Cycle 2/8"));
        // The progress is forced into 0 to 1 whatever arrives: the text "0.4" is read as 0.4, 1.7
        // is cut to 1.0, and "beaucoup" counts as 0.0. A bar bound to the raw value would run past
        // its track or get no number.
        QCOMPARE(rows.at(0).toMap().value("progress").toDouble(), 0.4);
        QCOMPARE(rows.at(1).toMap().value("progress").toDouble(), 1.0);
        // A status outside the known spelling still gets a neutral chip role rather than none.
        QCOMPARE(rows.at(1).toMap().value("statusRole").toString(), QStringLiteral("info"));
        QCOMPARE(rows.at(2).toMap().value("progress").toDouble(), 0.0);
        // The fallbacks for the missing keys of t3: a generic name, and the label of an open
        // tontine when there is no status.
        QCOMPARE(rows.at(2).toMap().value("name").toString(), QStringLiteral("Tontine"));
        QCOMPARE(rows.at(2).toMap().value("statusLabel").toString(), QStringLiteral("Ouverte"));
        QVERIFY(harness.render(440, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontines-list") + suffix).isEmpty());

        // A failed refresh must not cost the user what is already on screen: the service's own
        // sentence is shown and the three rows stay. Clearing the rows on an error would turn a
        // short outage into an empty list.
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(500, {{"error", "Service en maintenance."}}));
        state->refresh();
        QTRY_COMPARE(state->errorText(), QStringLiteral("Service en maintenance."));
        QCOMPARE(state->groupCount(), 3);
        QVERIFY(harness.render(440, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontines-error") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Four rows instead of the full product of types, approval modes and themes. The type decides
    // whether a target amount is validated, which the refusal part of the test checks: yes for
    // "merchant_stock" and "mixed", no for "rotating" and "auction".
    void creationSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("approval");
        QTest::newRow("rotating light") << false << "rotating" << "manager";
        QTest::newRow("merchant stock dark") << true << "merchant_stock" << "member_vote";
        QTest::newRow("mixed light") << false << "mixed" << "all_members";
        QTest::newRow("auction dark") << true << "auction" << "manager";
    }
    void creationSheet()
    {
        QFETCH(bool, dark);
        QFETCH(QString, type);
        QFETCH(QString, approval);
        const QString suffix = QStringLiteral("-") + type + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(threeTontines()));
        // The reply's tontine_id, t9, is what the route at the end is built from. The name in this
        // reply differs from the one typed, so the check on the sent name cannot pass by reading
        // the answer.
        fixture.f.service().on("POST", "/v1/tontines", FakeResponse::json({{"success", true}, {"tontine", tontine("t9", "Nouveau", "open", 0)}}));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("TontinesScreen"));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TontinesScreenState *>();
        QTRY_COMPARE(state->groupCount(), 3);
        QString pushed;
        connect(state, &TontinesScreenState::navigate, this, [&pushed](const QString &route) { pushed = route; });
        // Starting the creation takes the page's single flow, which is released after the
        // successful submission at the end of the test. The refusal in between must not release
        // it, as the sheet is still open then.
        state->startCreation();
        QVERIFY(state->flowRunning());
        QObject *sheet = page->findChild<QObject *>(QStringLiteral("tontine-create-sheet"));
        QVERIFY(sheet);
        // The sheet's own defaults are the starting point, and the test replaces some keys. The
        // values it never sets, such as the approval count, the quorum, the interest rate and the
        // auction rule, therefore reach the request from the defaults, and are checked there.
        QVariantMap form = sheet->property("form").toMap();
        form.insert("tontineType", type);
        form.insert("approvalMode", approval);
        // Values just past their limits: 0 is not a positive amount, 201 is one above 200 members,
        // and 261 is one above 260 cycles. The name is left as the sheet gave it, which is empty,
        // and so brings the required-field message.
        form.insert("contribution", "0");
        form.insert("maxMembers", "201");
        form.insert("cycleCount", "261");
        form.insert("targetAmount", "1 000");
        // The map read from the sheet is a copy, so changes to it are invisible until it is
        // written back. The sheet needs it for the screenshot, while submitCreation checks the map
        // it is given; both must get the same one.
        sheet->setProperty("form", form);
        // Refused: the messages under the shown fields, nothing sent.
        QVERIFY(!state->submitCreation(form));
        QCOMPARE(state->createErrors().value("name").toString(), QStringLiteral("Champ requis"));
        QCOMPARE(state->createErrors().value("contribution").toString(),
                 QStringLiteral("Montant positif, quatre décimales maximum"));
        QCOMPARE(state->createErrors().value("maxMembers").toString(), QStringLiteral("Valeur de 2 à 200 requise"));
        QCOMPARE(state->createErrors().value("cycleCount").toString(), QStringLiteral("Valeur de 0 à 260 requise"));
        // The same "1 000" is an error for the types that show the field and goes unmentioned for
        // the others. A message for a hidden field would block the user with nothing to correct.
        QCOMPARE(state->createErrors().contains("targetAmount"),
                 type == u"merchant_stock" || type == u"mixed");
        // The sheet with all its messages is much taller than a phone window, so it is drawn 2400
        // high to have the fields in one picture.
        QVERIFY(harness.render(440, 2400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-create-refused") + suffix).isEmpty());
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines").size(), 0);

        // The spaces around the name are deliberate: the request must carry "Likelemba" without
        // them.
        form.insert("name", " Likelemba ");
        form.insert("contribution", "10");
        form.insert("maxMembers", "12");
        // "Cycles" 0 passes and is sent (an empty one would not be).
        form.insert("cycleCount", "0");
        // An empty target amount is accepted even for the types that show the field, and the key
        // is then left out of the body instead of being sent as an empty string.
        form.insert("targetAmount", "");
        sheet->setProperty("form", form);
        // On a failure the message lists the fields that were refused, which a bare false would
        // not tell.
        QVERIFY2(state->submitCreation(form), qPrintable(QStringList(state->createErrors().keys()).join(u',')));
        // The route is pushed after the reply has arrived, so waiting for it also guarantees that
        // the request has been recorded before it is read below.
        QTRY_COMPARE(pushed, QStringLiteral("/tontines/t9"));
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/tontines");
        // Exactly one request in the whole test: the refused submission sent nothing, and the
        // accepted one was not sent twice.
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value("name").toString(), QStringLiteral("Likelemba"));
        // Amounts leave as text with four decimals, so "10" becomes "10.0000". A JSON number would
        // lose the fixed scale.
        QCOMPARE(body.value("contribution_amount").toString(), QStringLiteral("10.0000"));
        // The default of -1 tells a missing key from a real zero; with the plain toInt() an absent
        // cycle_count would also read as 0 and pass.
        QCOMPARE(body.value("cycle_count").toInt(-1), 0);
        QCOMPARE(body.value("min_approval_count").toInt(), 1);
        QCOMPARE(body.value("quorum_count").toInt(), 1);
        QCOMPARE(body.value("loan_interest_rate").toString(), QStringLiteral("0.0000"));
        QCOMPARE(body.value("auction_rule").toString(), QStringLiteral("highest_discount"));
        QVERIFY(!body.contains("target_amount"));
        // The keys in the order the service reads them.
        const QByteArray raw = sent.first().body;
        // The order is checked on the raw bytes because QJsonObject does not keep the order of the
        // keys it parsed. Building the body with a plain QJsonObject would pass the value checks
        // above and fail here.
        QVERIFY(raw.indexOf("\"name\"") < raw.indexOf("\"tontine_type\""));
        QVERIFY(raw.indexOf("\"max_members\"") < raw.indexOf("\"cycle_count\""));
        QVERIFY(raw.indexOf("\"quorum_count\"") < raw.indexOf("\"loan_interest_rate\""));
        QVERIFY(raw.indexOf("\"loan_interest_rate\"") < raw.indexOf("\"auction_rule\""));
        QVERIFY(!state->flowRunning());
    }

    void aResetReloadsTheOpenPages()
    {
        // The bound account settles after the page sent its load: the reset
        // drops that answer, and the open pages fetch again at once rather
        // than showing an empty list until their next timer.
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // The 300 ms leave time for the reset below to fall between the request and its answer. If
        // the first answer arrived before the reset, the test would no longer cover the dropped
        // load.
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(threeTontines()).withDelay(300));
        fixture.f.service().on("GET", "/v1/tontines/t1", FakeResponse::json({{"tontine", tontine("t1", "Likelemba", "active", 0)}}).withDelay(300));
        // Building the list state is enough to start its load, whereas the detail state has
        // nothing to load until it gets an id. The five minutes keep the periodic refresh out of
        // the test, so a second request can come from the reset and nothing else.
        TontinesScreenState list(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::minutes(5));
        TontineDetailScreenState detail(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::minutes(5));
        detail.setTontineId(QStringLiteral("t1"));
        // Both first requests must have reached the service before the reset. Without these waits
        // the reset could run first, and a single load would look like a reload.
        QTRY_COMPARE(fixture.f.service().requestsTo("GET", "/v1/tontines").size(), 1);
        QTRY_COMPARE(fixture.f.service().requestsTo("GET", "/v1/tontines/t1").size(), 1);
        fixture.holder->reset();
        QTRY_VERIFY(list.groupCount() > 0);
        QTRY_VERIFY(detail.hasRecord());
        // Two requests per route: the first, whose answer was dropped, and the one after the
        // reset. A third would mean that a page reloads twice for one reset.
        QCOMPARE(fixture.f.service().requestsTo("GET", "/v1/tontines").size(), 2);
        QCOMPARE(fixture.f.service().requestsTo("GET", "/v1/tontines/t1").size(), 2);
    }

    void invitation()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(threeTontines()));
        fixture.f.service().on("POST", "/v1/tontines/join-by-qr", FakeResponse::json({{"success", true}}));
        // The state object works without its page, so the invitation rules are tested with no QML
        // at all.
        TontinesScreenState state(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::seconds(18));
        QStringList notices;
        // The signal also carries a tone, which this slot leaves out; Qt lets a slot take fewer
        // arguments than its signal has. The texts pile up through the whole test, so the sizes
        // compared below are running totals.
        connect(&state, &TontinesScreenState::notice, this, [&notices](const QString &text, bool) { notices << text; });
        // A merchant code is recognised as no tontine code on the device itself, so the user is
        // told at once and the service never sees it.
        state.joinWith(QStringLiteral("zorvane:merchant:m1"));
        QTRY_COMPARE(notices, QStringList{QStringLiteral("QR tontine invalide.")});
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/join-by-qr").size(), 0);
        // The prefix is matched without regard to case, but the text is sent exactly as it was
        // read: the request below carries the capitals, not a normalised form.
        state.joinWith(QStringLiteral("ZORVANE:TONTINE:t1"));
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.last(), QStringLiteral("Demande envoyee au gestionnaire."));
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/join-by-qr").first().json().value("qr_payload").toString(),
                 QStringLiteral("ZORVANE:TONTINE:t1"));

        // Through the shared scanner: the flow holds the page while it is
        // open; a closed scanner ends it silently, a payment QR is refused
        // before anything is sent.
        state.startScan();
        QVERIFY(state.flowRunning());
        QSignalSpy creation(&state, &TontinesScreenState::creationRequested);
        // Asking for a creation while the scanner is open does nothing: no signal is emitted, so
        // no second sheet can open over the scanner.
        state.startCreation();
        QCOMPARE(creation.size(), 0);
        // Closing the scanner frees the flow without a notice. The next refusal being the third
        // notice, not the fourth, confirms that nothing was said here.
        state.cancelScan();
        QVERIFY(!state.flowRunning());
        state.startScan();
        // A personal payment code read by the shared scanner. The refusal ends the flow as well,
        // otherwise the page would stay blocked after one wrong scan.
        state.joinScanned(QStringLiteral("ZORVANE:USER:V3:u-2:243000000000025:3"), false);
        QTRY_COMPARE(notices.size(), 3);
        QCOMPARE(notices.last(), QStringLiteral("QR tontine invalide."));
        QVERIFY(!state.flowRunning());
        // Still the one request from joinWith above, so the refused scan sent nothing.
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/join-by-qr").size(), 1);
        state.startScan();
        state.joinScanned(QStringLiteral("zorvane:tontine:t2"), true);
        QTRY_COMPARE(notices.size(), 4);
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/join-by-qr").last().json().value("qr_payload").toString(),
                 QStringLiteral("zorvane:tontine:t2"));
        QVERIFY(!state.flowRunning());
    }

    void sheets_data() { listScreen_data(); }
    // The action sheets as the detail page opens them: their banners and
    // start texts, the result maps of their main buttons, the refusals that
    // keep them open, and the stale view once the session changed.
    void sheets()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // This scene needs no reply from the service: the sheets give their results back as
        // signals, and the page that would turn them into requests is not loaded.
        QmlHarness harness;
        theme(harness, dark);
        // The root item stands where the detail page would and collects what the sheets emit. A
        // new array is assigned at each signal instead of pushing into the old one, because an
        // in-place change to a var property notifies nobody. The sheets are parented to the
        // overlay, as popups are, so their contents are not children of this root.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Tontines
Item {
    property var results: []
    property var refusals: []
    property alias contribution: contribution
    property alias repay: repay
    property alias bid: bid
    property alias activate: activate
    property alias member: member
    property alias qr: qr
    TontineContributionSheet { id: contribution; parent: Overlay.overlay
        onSubmitted: r => results = results.concat([r]); onRefused: m => refusals = refusals.concat([m]) }
    TontineRepaySheet { id: repay; parent: Overlay.overlay; onSubmitted: r => results = results.concat([r]) }
    TontineBidSheet { id: bid; parent: Overlay.overlay; onSubmitted: r => results = results.concat([r]) }
    TontineActivateSheet { id: activate; parent: Overlay.overlay; onSubmitted: r => results = results.concat([r]) }
    TontineMemberSheet { id: member; parent: Overlay.overlay
        onSubmitted: r => results = results.concat([r]); onRefused: m => refusals = refusals.concat([m]) }
    TontineQrSheet { id: qr; parent: Overlay.overlay }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 900));
        // The search starts at the window's content item because the overlay hangs there; a search
        // from the inline root would not find the fields of an open sheet.
        QQuickItem *overlay = harness.window().contentItem();
        // The list grows through the whole test and each step reads its own index, from 0 for the
        // first contribution to 6 for the scanned member. A step inserted in the middle shifts all
        // the indexes after it.
        auto results = [root] { return root->property("results").toList(); };
        auto sheet = [root](const char *name) { return root->property(name).value<QObject *>(); };
        // Looked up anew at each call, as the contents of a sheet may appear and vanish with it.
        // The contribution, bid and repayment sheets use the same name for their amount field, so
        // the previous sheet has to be closed before the next one is opened or the wrong field
        // could be found. The result is null while the field does not exist, hence the waits
        // before the first use.
        auto field = [overlay](const char *name) {
            return QmlHarness::findNamed(overlay, QString::fromLatin1(name));
        };
        // Emits the button's clicked signal directly, with no pointer involved, so the position
        // and the enabled state of the button play no part. It gives false when the button is not
        // there, which makes a missing button a plain failure instead of a crash.
        auto press = [&](const char *name) {
            QQuickItem *button = field(name);
            return button && QMetaObject::invokeMethod(button, "clicked");
        };

        // Contribution opened with the viewer's contribution (no cycle id).
        QObject *contribution = sheet("contribution");
        const QVariantMap owed{{"cycle_number", 2}, {"remaining_amount", "1500"}, {"currency", "USD"}};
        // Untyped parameters of a QML function are QVariants to the meta-object system, so both
        // the map and the bool are wrapped. Passing Q_ARG(bool, true) would not match the function
        // and nothing would open.
        QMetaObject::invokeMethod(contribution, "openWith", Q_ARG(QVariant, owed), Q_ARG(QVariant, true));
        QTRY_VERIFY(field("tontine-amount-field"));
        // The field is filled with the rest due as it came, "1500", while the banner shows the
        // same amount formatted for reading, 1 500,00 USD.
        QTRY_COMPARE(field("tontine-amount-field")->property("text").toString(), QStringLiteral("1500"));
        QCOMPARE(field("tontine-amount-banner")->property("title").toString(), QStringLiteral("Cycle 2"));
        QCOMPARE(field("tontine-amount-banner")->property("message").toString(), QStringLiteral("Reste a payer: 1 500,00 USD"));
        // "opened" turns true once the opening transition is over; "visible" is already true
        // during it. Waiting for the first keeps a half-faded sheet out of the screenshot.
        QTRY_VERIFY(contribution->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-contribution-sheet") + suffix).isEmpty());
        // A malformed amount is told once, under the field, and the sheet
        // stays open with it (one above the rest due is the money step's to
        // refuse, before its review).
        const struct {
            const char *typed;
            const char *told;
        } refusedAmounts[] = {
            {"1.23456", "Saisissez un montant positif avec quatre décimales maximum."},
        };
        for (const auto &refused : refusedAmounts) {
            field("tontine-amount-field")->setProperty("text", QString::fromUtf8(refused.typed));
            QVERIFY(press("tontine-amount-submit"));
            QCOMPARE(field("tontine-amount-field")->property("errorText").toString(), QString::fromUtf8(refused.told));
            QVERIFY(contribution->property("visible").toBool());
            // What was typed is left in place so that the user can correct it; clearing or
            // rounding the field would hide the mistake.
            QCOMPARE(field("tontine-amount-field")->property("text").toString(), QString::fromUtf8(refused.typed));
        }
        // A malformed amount produces neither a result nor a refusal signal, so the page shows no
        // second message for what the field already says.
        QVERIFY(results().isEmpty());
        QVERIFY(root->property("refusals").toList().isEmpty());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-contribution-above-due") + suffix).isEmpty());
        // Typed the way a person writes it, with a grouping space and a decimal comma. The result
        // is normalised to "1499.5000": no space, a point, four decimals.
        field("tontine-amount-field")->setProperty("text", QStringLiteral("1 499,5"));
        QVERIFY(press("tontine-amount-submit"));
        QTRY_COMPARE(results().size(), 1);
        QVariantMap paid = results().at(0).toMap();
        QCOMPARE(paid.value("amount").toString(), QStringLiteral("1499.5000"));
        // The key has to be there and be null. A contribution that comes without a cycle id still
        // names the key, unlike the sheet opened without any contribution, whose result has the
        // amount alone.
        QVERIFY(paid.contains("cycle_id"));
        QVERIFY(paid.value("cycle_id").isNull());
        // The sheet closes itself after a result. The wait also keeps its amount field from being
        // mistaken for that of the next opening.
        QTRY_VERIFY(!contribution->property("visible").toBool());

        // Without a contribution: no banner, an empty field, only `amount`.
        QMetaObject::invokeMethod(contribution, "openWith", Q_ARG(QVariant, QVariantMap()), Q_ARG(QVariant, false));
        QTRY_VERIFY(field("tontine-amount-field"));
        QCOMPARE(field("tontine-amount-field")->property("text").toString(), QString());
        QVERIFY(!field("tontine-amount-banner")->isVisible());
        field("tontine-amount-field")->setProperty("text", QStringLiteral("25"));
        QVERIFY(press("tontine-amount-submit"));
        QTRY_COMPARE(results().size(), 2);
        // Comparing whole maps catches an extra key as well as a wrong value; a leftover cycle_id
        // from the previous opening would fail here.
        QCOMPARE(results().at(1).toMap(), (QVariantMap{{"amount", "25.0000"}}));
        QTRY_VERIFY(!contribution->property("visible").toBool());

        // Bid with the cycle being collected.
        QObject *bid = sheet("bid");
        const QVariantMap cycle{{"cycle_id", 7}, {"cycle_number", 3}, {"collected_amount", "40"}, {"expected_amount", "120.5"}};
        QMetaObject::invokeMethod(bid, "openWith", Q_ARG(QVariant, cycle), Q_ARG(QVariant, true));
        QTRY_VERIFY(field("tontine-amount-field"));
        // The banner sets what has been collected against what is expected, "40" and "120.5" as
        // 40,00 / 120,50. The amount stays empty, as neither figure is a bid to propose.
        QCOMPARE(field("tontine-amount-banner")->property("message").toString(), QStringLiteral("Collecte: 40,00 / 120,50"));
        QCOMPARE(field("tontine-amount-field")->property("text").toString(), QString());
        field("tontine-amount-field")->setProperty("text", QStringLiteral("10"));
        QVERIFY(press("tontine-amount-submit"));
        QTRY_COMPARE(results().size(), 3);
        // The cycle id arrives as the number 7 and leaves as the text "7", so whoever takes the
        // result gets text whichever way the service wrote it.
        QCOMPARE(results().at(2).toMap(), (QVariantMap{{"amount", "10.0000"}, {"cycle_id", "7"}}));
        QTRY_VERIFY(!bid->property("visible").toBool());

        // Activation: "12a" counts 0, blank fields are left out.
        QObject *activate = sheet("activate");
        // Set before opening, because the cycle count is filled in from the record: 6 here, and an
        // empty tontine further down gives an empty field.
        activate->setProperty("tontine", QVariantMap{{"cycle_count", 6}});
        QMetaObject::invokeMethod(activate, "open");
        QTRY_VERIFY(field("tontine-activate-cycles"));
        QCOMPARE(field("tontine-activate-cycles")->property("text").toString(), QStringLiteral("6"));
        QTRY_VERIFY(activate->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-activate-sheet") + suffix).isEmpty());
        field("tontine-activate-cycles")->setProperty("text", QStringLiteral("12a"));
        // The shared month grid opens over the sheet; no day is typed.
        QCOMPARE(field("tontine-activate-start-text")->property("placeholderText").toString(),
                 QStringLiteral("Choisir le jour"));
        QVERIFY(QMetaObject::invokeMethod(field("tontine-activate-start"), "openPicker"));
        // The month grid is looked up under the date field, not under the window, since as a popup
        // it belongs to the field that made it.
        QObject *picker = field("tontine-activate-start")->findChild<QObject *>(QStringLiteral("tontine-activate-start-picker"));
        QVERIFY(picker);
        QTRY_VERIFY(picker->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-activate-date") + suffix).isEmpty());
        QMetaObject::invokeMethod(picker, "close");
        QTRY_VERIFY(!picker->property("visible").toBool());
        // A day chosen reads as a person writes it and is sent as the
        // service reads it.
        QVERIFY(QMetaObject::invokeMethod(field("tontine-activate-start"), "picked", Q_ARG(int, 2030), Q_ARG(int, 1),
                                          Q_ARG(int, 2)));
        QCOMPARE(field("tontine-activate-start-text")->property("text").toString(), QStringLiteral("02/01/2030"));
        QVERIFY(press("tontine-activate-submit"));
        QTRY_COMPARE(results().size(), 4);
        // The count is a number, not text, and the unreadable "12a" becomes 0 instead of 12 or a
        // missing key.
        QCOMPARE(results().at(3).toMap(), (QVariantMap{{"start_date", "2030-01-02"}, {"cycle_count", 0}}));
        QTRY_VERIFY(!activate->property("visible").toBool());
        activate->setProperty("tontine", QVariantMap());
        QMetaObject::invokeMethod(activate, "open");
        QTRY_VERIFY(field("tontine-activate-submit"));
        QVERIFY(press("tontine-activate-submit"));
        QTRY_COMPARE(results().size(), 5);
        // Both fields are blank this time and the result has no key at all, so blank is kept apart
        // from the 0 that an unreadable count gives.
        QCOMPARE(results().at(4).toMap(), QVariantMap());
        QTRY_VERIFY(!activate->property("visible").toBool());

        // Member: neither code nor scan is refused; a typed code wins.
        QObject *member = sheet("member");
        QMetaObject::invokeMethod(member, "open");
        QTRY_VERIFY(field("tontine-member-code"));
        QVERIFY(press("tontine-member-submit"));
        // The refusal goes out as a signal for the page to tell, and the sheet stays open: the
        // steps below go on with this same opening.
        QCOMPARE(root->property("refusals").toList().value(0).toString(),
                 QStringLiteral("Scannez le QR ou saisissez le code du membre."));
        // What a successful scan leaves in the sheet is set by hand: the flag, the user's id and
        // the full text that was read.
        member->setProperty("scanned", true);
        member->setProperty("scannedValue", QStringLiteral("u-7"));
        member->setProperty("scannedText", QStringLiteral("ZORVANE:USER:V3:u-7:243000000000025:3"));
        QTRY_VERIFY(member->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-member-sheet") + suffix).isEmpty());
        field("tontine-member-code")->setProperty("text", QStringLiteral(" 123456 "));
        QVERIFY(press("tontine-member-submit"));
        QTRY_COMPARE(results().size(), 6);
        // The typed code goes out alone under "user", trimmed. The scan made before it leaves no
        // user_id and no qr_payload, so the service cannot receive two different people in one
        // request.
        QCOMPARE(results().at(5).toMap(), (QVariantMap{{"user", "123456"}, {"role", "member"}}));
        QTRY_VERIFY(!member->property("visible").toBool());
        // A second opening, this time with no code typed, to see the scan used.
        QMetaObject::invokeMethod(member, "open");
        QTRY_VERIFY(field("tontine-member-code"));
        member->setProperty("scanned", true);
        member->setProperty("scannedValue", QStringLiteral("u-7"));
        member->setProperty("scannedText", QStringLiteral("ZORVANE:USER:V3:u-7:243000000000025:3"));
        QVERIFY(press("tontine-member-submit"));
        QTRY_COMPARE(results().size(), 7);
        // The scan gives both the id read from the code and the code's full text, under keys other
        // than the typed code's, so the two ways in can be told apart.
        QCOMPARE(results().at(6).toMap(), (QVariantMap{{"user_id", "u-7"},
                                                       {"qr_payload", "ZORVANE:USER:V3:u-7:243000000000025:3"},
                                                       {"role", "member"}}));
        QTRY_VERIFY(!member->property("visible").toBool());

        // The invitation QR of a tontine without its own payload.
        QObject *qr = sheet("qr");
        qr->setProperty("tontine", QVariantMap{{"tontine_id", "t1"}, {"name", "Likelemba Matonge"}});
        QMetaObject::invokeMethod(qr, "open");
        QTRY_VERIFY(field("tontine-qr-code"));
        // With no payload in the record the sheet builds one from the id, in the form that
        // joinWith accepts: prefix, then t1. A payload sent by the service is used as it is, which
        // sheetStaysStale checks.
        QCOMPARE(field("tontine-qr-code")->property("text").toString(), QStringLiteral("zorvane:tontine:t1"));
        // The text alone would not prove a drawable code; this says that it was actually turned
        // into one.
        QVERIFY(field("tontine-qr-code")->property("encoded").toBool());
        QCOMPARE(field("tontine-qr-caption")->property("text").toString(), QStringLiteral("Likelemba Matonge"));
        QTRY_VERIFY(qr->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-qr-sheet") + suffix).isEmpty());
        QMetaObject::invokeMethod(qr, "close");
        QTRY_VERIFY(!qr->property("visible").toBool());

        // The session locks while a sheet is open: the stale view for good.
        QObject *repay = sheet("repay");
        // The rest to repay is not a number, so the field starts empty instead of offering "abc"
        // as an amount.
        repay->setProperty("record", QVariantMap{{"remaining_repayment", "abc"}, {"currency", "CDF"}});
        QMetaObject::invokeMethod(repay, "open");
        QTRY_VERIFY(field("tontine-amount-field"));
        QCOMPARE(field("tontine-amount-field")->property("text").toString(), QString());
        // This has to be the last step, as the session is not unlocked again and a sheet still
        // open at that moment goes stale.
        fixture.f.session.auth->lock();
        QTRY_VERIFY(repay->property("stale").toBool());
        // The main button is gone from the scene, not merely disabled, while the sheet itself
        // stays open to explain why. Nothing can then be submitted for a session that has ended.
        QTRY_VERIFY(!field("tontine-amount-submit"));
        QTRY_VERIFY(repay->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-sheet-stale") + suffix).isEmpty());
        // Still the seven results from before: locking the session neither submitted nor replayed
        // anything.
        QCOMPARE(results().size(), 7);
    }

    // A sheet stays stale when the same user comes back while it is open;
    // a new opening belongs to the session of that moment.
    void sheetStaysStale()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        // A new state already belongs to the current session, so it is not stale before any call
        // to arm().
        TontineSheetState sheet(fixture.f.session.auth.get());
        QVERIFY(!sheet.stale());
        fixture.f.session.auth->lock();
        QVERIFY(sheet.stale());
        // Staleness is remembered, not worked out from the present session: comparing the user at
        // this point would find the same one and wrongly revive the sheet. arm() is what clears
        // it.
        fixture.f.session.auth->unlock();
        QVERIFY(sheet.stale());
        sheet.arm();
        QVERIFY(!sheet.stale());
        // A name that is just an identifier tells a person nothing, so the general caption
        // replaces it. A title that holds the code's own wording is replaced likewise, while a
        // real title is kept and trimmed.
        QCOMPARE(sheet.invitationCaption({{"name", "5a1c0d2e-0001-4a00-8000-000000000001"}}),
                 QStringLiteral("Invitation à la tontine"));
        QCOMPARE(sheet.invitationCaption({{"title", "Rejoindre zorvane : tontine"}}), QStringLiteral("Invitation à la tontine"));
        QCOMPARE(sheet.invitationCaption({{"title", "  Caisse école  "}}), QStringLiteral("Caisse école"));
        QCOMPARE(sheet.invitationText({{"tontine_id", "t1"}, {"join_qr_payload", "zorvane:tontine:abc"}}),
                 QStringLiteral("zorvane:tontine:abc"));
        // The limits move with the calendar, so the dates are worked out from today instead of
        // being written down, which would make the test fail one day.
        const QDate today = QDate::currentDate();
        QCOMPARE(sheet.dateText(today.year(), today.month(), today.day()), today.toString(QStringLiteral("yyyy-MM-dd")));
        const QDate before = today.addDays(-2);
        // An empty text is how a day is refused: here for one in the past, and below for one
        // eleven years ahead and for 30 February, which does not exist. A valid day has its month
        // and day padded to two digits, as in -03-07.
        QCOMPARE(sheet.dateText(before.year(), before.month(), before.day()), QString());
        QCOMPARE(sheet.dateText(today.year() + 11, 1, 7), QString());
        QCOMPARE(sheet.dateText(today.year() + 1, 3, 7), QString::number(today.year() + 1) + QStringLiteral("-03-07"));
        QCOMPARE(sheet.dateText(today.year() + 1, 2, 30), QString());
        // Both texts are trimmed and the count becomes a number: " 12 " gives 12.
        QCOMPARE(sheet.activationResult(QStringLiteral(" 2025-03-07 "), QStringLiteral(" 12 ")),
                 (QVariantMap{{"start_date", "2025-03-07"}, {"cycle_count", 12}}));
    }

    void displayPieces_data() { listScreen_data(); }
    // The small pieces the sections share: chips from their status word
    // (case-sensitive), the warning pill, a section heading with and
    // without its add button, and bid rows for a manager and for a member.
    void displayPieces()
    {
        QFETCH(bool, dark);
        AppFixture fixture;
        QmlHarness harness;
        theme(harness, dark);
        // Both bid rows get canAward true, so the difference between their award buttons comes
        // from viewerManages alone. The member's bid also lacks a name and has "x" for an amount,
        // which must be drawn without a QML warning.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Layouts
import Zorvane.Tontines
ColumnLayout {
    spacing: 8
    TontineSectionTitle { objectName: "title-add"; title: "Membres"; actionLabel: "Ajouter"; Layout.fillWidth: true }
    TontineSectionTitle { objectName: "title-plain"; title: "Activite"; Layout.fillWidth: true }
    Row {
        spacing: 6
        TontineStatusChip { objectName: "chip-paid"; status: "paid" }
        TontineStatusChip { objectName: "chip-Active"; status: "Active" }
        TontineStatusChip { objectName: "chip-waived"; status: "waived" }
        TontineStatusChip { objectName: "chip-late"; status: "late" }
    }
    TontineInfoChip { iconName: "warning"; text: "Paiement en retard" }
    TontineBidRow {
        objectName: "bid-manager"; viewerManages: true; canAward: true; Layout.fillWidth: true
        bid: ({ member_name: "Bintou Kalala", cycle_number: 3, bid_amount: "12.5", status: "active" })
    }
    TontineBidRow {
        objectName: "bid-member"; viewerManages: false; canAward: true; Layout.fillWidth: true
        bid: ({ cycle_number: 3, bid_amount: "x", status: "active" })
    }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 420));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-pieces") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        auto named = [root](const char *name) { return QmlHarness::findNamed(root, QString::fromLatin1(name)); };
        QCOMPARE(named("chip-paid")->property("label").toString(), QStringLiteral("Paye"));
        QCOMPARE(named("chip-paid")->property("role").toString(), QStringLiteral("success"));
        // A status with no text of its own is shown as the service wrote it, as "waived" is below.
        // A new word from the service therefore appears untranslated rather than as an empty chip.
        QCOMPARE(named("chip-Active")->property("label").toString(), QStringLiteral("Active"));
        QCOMPARE(named("chip-Active")->property("role").toString(), QStringLiteral("info"));
        QCOMPARE(named("chip-waived")->property("label").toString(), QStringLiteral("waived"));
        QCOMPARE(named("chip-late")->property("role").toString(), QStringLiteral("danger"));
        // The search starts inside the row because both rows hold a button of the same name; from
        // the root the first one would be found twice.
        QVERIFY(QmlHarness::findNamed(named("bid-manager"), QStringLiteral("tontine-bid-award"))->isVisible());
        QVERIFY(!QmlHarness::findNamed(named("bid-member"), QStringLiteral("tontine-bid-award"))->isVisible());
    }

    // The steps the page's actions share: a simple action's notice, the
    // success text or the holder's error, one flow at a time; without a
    // transaction PIN the "Configurer" notice leads to the PIN setting.
    void sharedActionSteps()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/tontines/t1", FakeResponse::json({{"tontine", tontine("t1", "Likelemba", "active", 0)}}));
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(threeTontines()));
        // The delay keeps the reminder in flight while the pause is attempted. Without it the
        // first action could be over and the second would rightly go through.
        fixture.f.service().on("POST", "/v1/tontines/t1/remind", FakeResponse::json({{"success", true}}).withDelay(300));
        fixture.f.service().on("POST", "/v1/tontines/t1/pause", FakeResponse::json(409, {{"error", "La tontine est déjà en pause."}}));
        TontineDetailScreenState state(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::seconds(12));
        state.setTontineId(QStringLiteral("t1"));
        QTRY_VERIFY(state.hasRecord());
        QStringList notices;
        // The mark added at the end records the failure flag in the same string: a point for
        // success, an exclamation mark for a failure. "Rappel envoye." therefore comes out with
        // two points, the second being the mark.
        connect(&state, &TontineDetailScreenState::notice, this,
                [&notices](const QString &text, bool failure) { notices << text + (failure ? u'!' : u'.'); });
        TontineProvider *holder = fixture.holder.get();
        // A QCoro task starts running at the call and goes on until its first wait, so the flow is
        // already taken on the next line with no turn of the event loop.
        QCoro::Task<void> reminding = state.simpleAction([holder] { return holder->remindMembers(QStringLiteral("t1")); },
                                                         QStringLiteral("Rappel envoye."));
        QVERIFY(state.flowRunning());
        // A second action while the first waits is ignored without a notice.
        QCoro::Task<void> pausing = state.simpleAction([holder] { return holder->pause(QStringLiteral("t1")); },
                                                       QStringLiteral("Tontine en pause."));
        QTRY_COMPARE(notices, QStringList{QStringLiteral("Rappel envoye..")});
        QVERIFY(!state.flowRunning());
        // The ignored pause must not have reached the service either; a missing notice alone would
        // not show that.
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/tontines/t1/pause").size(), 0);
        QCoro::Task<void> again = state.simpleAction([holder] { return holder->pause(QStringLiteral("t1")); },
                                                     QStringLiteral("Tontine en pause."));
        QTRY_COMPARE(notices.size(), 2);
        QCOMPARE(notices.last(), QStringLiteral("La tontine est déjà en pause.!"));

        QString pushed;
        connect(&state, &TontineDetailScreenState::navigate, this, [&pushed](const QString &route) { pushed = route; });
        // The PIN steps make sense just for a session without one, so they are skipped when the
        // fixture's account has it.
        if (fixture.f.session.auth->transactionPinStatus() != TransactionPinStatus::present) {
            // The money step ends before any amount is asked for, and the result is Abandoned
            // rather than a failure. What to do next is told by the sticky notice, which stays
            // until its button is pressed.
            QCOMPARE(runTask(state.runStep(0, MoneyStep(MoneyStepNames::tontineContribution))),
                     MoneyStepOutcome::Result::Abandoned);
            QCOMPARE(state.stickyNotice(), QStringLiteral("Définissez votre PIN avant cette opération."));
            QCOMPARE(state.stickyAction(), QStringLiteral("Configurer"));
            state.pressStickyAction();
            QCOMPARE(pushed, QStringLiteral("/change-pin"));
            // Pressing the button also clears the notice, so it is not waiting there when the user
            // comes back from setting the PIN.
            QVERIFY(state.stickyNotice().isEmpty());
        }
        // The notice is the last write's outcome, whatever the page's own
        // success text: here the refusal of the pause.
        state.feedback(QStringLiteral("Tontine en pause."));
        QCOMPARE(notices.last(), QStringLiteral("La tontine est déjà en pause.!"));
    }

    // A decision of the page refused inside a 2xx ({"success": false,
    // "error": …}) is told as the refusal it is, in the service's words and
    // the refusal tone, never with the page's success line.
    void decisionRefusedInA2xx_data()
    {
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("success");
        QTest::newRow("pause") << QByteArray("/v1/tontines/t1/pause") << QStringLiteral("pause")
                               << QStringLiteral("Tontine mise en pause.");
        QTest::newRow("resume") << QByteArray("/v1/tontines/t1/resume") << QStringLiteral("resume")
                                << QStringLiteral("Tontine reprise.");
        QTest::newRow("remind") << QByteArray("/v1/tontines/t1/remind") << QStringLiteral("remind")
                                << QStringLiteral("Rappels envoyes.");
        QTest::newRow("late") << QByteArray("/v1/tontines/t1/mark-late") << QStringLiteral("late")
                              << QStringLiteral("Retards traites.");
        QTest::newRow("join") << QByteArray("/v1/tontines/t1/join") << QStringLiteral("join")
                              << QStringLiteral("Demande envoyee au gestionnaire.");
        // No route is given for this row, so the path is not compared; the notice, the tone and
        // the single write still are.
        QTest::newRow("waive") << QByteArray() << QStringLiteral("waive") << QStringLiteral("Cotisation exoneree.");
        QTest::newRow("resolve bid") << QByteArray("/v1/tontines/t1/bids/resolve") << QStringLiteral("resolve")
                                     << QStringLiteral("Enchere attribuee.");
    }
    void decisionRefusedInA2xx()
    {
        QFETCH(QByteArray, route);
        QFETCH(QString, action);
        QFETCH(QString, success);
        const QString refusal = QStringLiteral("Refusé par le test.");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/tontines/t1", FakeResponse::json({{"tontine", tontine("t1", "Likelemba", "active", 0)}}));
        fixture.f.service().on("GET", "/v1/tontines", FakeResponse::json(threeTontines()));
        // Every write of the page is refused inside a 200.
        fixture.f.service().setFallback([refusal](const RecordedRequest &request) {
            if (request.method == "GET")
                return FakeResponse::json(404, {{"error", "Introuvable"}});
            return FakeResponse::json({{"success", false}, {"error", refusal}});
        });
        TontineDetailScreenState state(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::seconds(12));
        state.setTontineId(QStringLiteral("t1"));
        QTRY_VERIFY(state.hasRecord());
        QStringList notices;
        QList<int> tones;
        connect(&state, &TontineDetailScreenState::notice, this,
                [&notices, &tones](const QString &text, bool failure, int tone) {
                    notices << text + (failure ? u'!' : u'.');
                    tones << tone;
                });
        TontineProvider *holder = fixture.holder.get();
        const QString id = QStringLiteral("t1");
        // One variable for lambdas of different types, which std::function allows. The last branch
        // has no test of the action name, so a row with a new name would call resolveBid unless it
        // gets a branch here.
        std::function<QCoro::Task<bool>()> call;
        if (action == u"pause")
            call = [holder, id] { return holder->pause(id); };
        else if (action == u"resume")
            call = [holder, id] { return holder->resume(id); };
        else if (action == u"remind")
            call = [holder, id] { return holder->remindMembers(id); };
        else if (action == u"late")
            call = [holder, id] { return holder->markLate(id); };
        else if (action == u"join")
            call = [holder, id] { return holder->joinTontine(id); };
        else if (action == u"waive")
            call = [holder, id] { return holder->waiveContribution(id, QStringLiteral("k1")); };
        else
            call = [holder, id] { return holder->resolveBid(QStringLiteral("b1"), QStringLiteral("c1"), id); };
        QCoro::Task<void> running = state.simpleAction(call, success);
        // Both conditions are needed, as the notice and the release of the flow need not fall in
        // the same turn of the event loop. The limit is raised to 15 seconds from the macro's
        // usual five.
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty() && !state.flowRunning(), 15000);
        runTask(std::move(running));
        // The whole list is compared, so a success line told before or after the refusal would
        // fail too. The exclamation mark at the end is the failure flag.
        QCOMPARE(notices, QStringList{refusal + u'!'});
        QCOMPARE(tones, QList<int>{int(OperationFeedbackTone::Error)});
        QList<RecordedRequest> writes;
        // Reads are left out because the page may load again around a decision. Of the writes
        // exactly one is expected: a refusal inside a 200 must not be tried again.
        for (const RecordedRequest &request : fixture.f.service().requests())
            if (request.method != "GET")
                writes << request;
        QCOMPARE(writes.size(), 1);
        if (!route.isEmpty())
            QCOMPARE(writes.first().path, route);
    }

    void detailScreen_data() { listScreen_data(); }
    void detailScreen()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject record = tontine("t1", "Likelemba Matonge", "active", 0.5);
        // These three fields together make the viewer an active member who manages, which the
        // checks on the details and on the manager's rights rely on.
        record.insert("is_member", true);
        record.insert("my_status", "active");
        record.insert("is_manager", true);
        record.insert("description", "Cotisation mensuelle des commerçants du marché.");
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record}, {"members", QJsonArray{QJsonObject{{"member_id", "m1"}}}}}));
        fixture.f.service().on("GET", "/v1/tontines/t0", FakeResponse::json({{"tontine", tontine("t0", "Autre", "open", 0)}}));
        fixture.f.service().on("GET", "/v1/tontines/gone", FakeResponse::json(404, {{"error", "Tontine introuvable."}}));
        fixture.f.service().on("GET", "/v1/tontines/t1/report",
                               FakeResponse::json({{"csv", "cycle;montant\n1;12.0000\n"}}));
        // Another tontine is held when the page opens.
        runTask(fixture.holder->loadDetail(QStringLiteral("t0")));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("TontineDetailScreen"), {{"tontineId", "t1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TontineDetailScreenState *>();
        QVERIFY(state);
        // Checked before the event loop can bring the answer for t1: the record of t0 is there,
        // but it must not count as this page's. Otherwise the user would see another tontine's
        // figures for a moment.
        QVERIFY(!state->hasRecord());
        QTRY_VERIFY(state->hasRecord());
        QCOMPARE(state->title(), QStringLiteral("Likelemba Matonge"));
        QVERIFY(state->detailsVisible());
        QVERIFY(state->viewerManages());
        QCOMPARE(state->list(QStringLiteral("members")).size(), 1);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-detail") + suffix).isEmpty());

        state->showReport();
        // The report takes the page's flow from the request until it is closed, so a second report
        // cannot be asked for meanwhile.
        QVERIFY(state->flowRunning());
        QVERIFY(!state->canReport());
        QTRY_VERIFY(state->reportOpen());
        // The reply has no file name, so this is the page's own default.
        QCOMPARE(state->reportFileName(), QStringLiteral("rapport_tontine.csv"));
        QCOMPARE(state->reportText(), QStringLiteral("cycle;montant\n1;12.0000\n"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-report") + suffix).isEmpty());
        state->closeReport();
        QVERIFY(!state->flowRunning());

        // The first page is removed before the second is loaded, so its timers and warnings do not
        // mix with those of the missing tontine.
        harness.clear();
        QQuickItem *missing = harness.load(screen("TontineDetailScreen"), {{"tontineId", "gone"}});
        QVERIFY(missing);
        auto *gone = missing->property("screenState").value<TontineDetailScreenState *>();
        // A 404 gives both the not-found view and the service's sentence. They are waited for
        // together, since being without a record is not yet an error.
        QTRY_VERIFY(gone->showNotFound() && !gone->errorText().isEmpty());
        QVERIFY(harness.render(440, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-detail-missing") + suffix).isEmpty());
    }

    // The page with its sections as a manager, a member and a visitor see
    // them, per status: the summary, the panel's buttons, members, cycles,
    // contributions, payouts and activity.
    void detailSections_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("viewer");
        // The expected buttons in the order they are shown. "pay" is in all the rows because it is
        // always drawn here, and whether it can be pressed is checked apart. The status changes
        // the manager's set: an active tontine has payout, remind, late and pause, a draft has
        // activate, and a paused one has activate and resume.
        QTest::addColumn<QStringList>("panel");
        QTest::newRow("active manager light") << false << "active" << "manager"
            << QStringList{"pay", "qr", "member", "payout", "remind", "late", "pause", "cancel"};
        QTest::newRow("active manager dark") << true << "active" << "manager"
            << QStringList{"pay", "qr", "member", "payout", "remind", "late", "pause", "cancel"};
        QTest::newRow("draft manager dark") << true << "draft" << "manager"
            << QStringList{"pay", "qr", "member", "activate", "cancel"};
        QTest::newRow("paused manager light") << false << "paused" << "manager"
            << QStringList{"pay", "qr", "member", "activate", "resume", "cancel"};
        QTest::newRow("active member light") << false << "active" << "member" << QStringList{"pay"};
        QTest::newRow("active member dark") << true << "active" << "member" << QStringList{"pay"};
        QTest::newRow("visitor light") << false << "open" << "visitor" << QStringList{"join", "pay"};
        QTest::newRow("pending dark") << true << "open" << "pending" << QStringList{"pay"};
    }
    void detailSections()
    {
        QFETCH(bool, dark);
        QFETCH(QString, status);
        QFETCH(QString, viewer);
        QFETCH(QStringList, panel);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject record = tontine("t1", "Likelemba Matonge", status, 0.5);
        record.insert("type_label", "Rotative");
        record.insert("description", "Cotisation mensuelle des commerçants du marché.");
        record.insert("total_collected", "50.0000");
        record.insert("total_paid_out", "0");
        record.insert("visibility", "public");
        record.insert("is_member", viewer != u"visitor");
        // The visitor's record says "active" too, though is_member is false. It checks that the
        // status alone does not make someone a member.
        record.insert("my_status", viewer == u"pending" ? "pending" : "active");
        record.insert("is_manager", viewer == u"manager");
        // The auction type goes with the manager rows, so the bids section is expected there and
        // nowhere else, even though the member's reply holds the same bid.
        record.insert("tontine_type", viewer == u"manager" ? "auction" : "rotating");
        auto contribution = [](const char *id, const char *name, bool mine, const char *state, const char *paid) {
            return QJsonObject{{"contribution_id", id}, {"cycle_id", "c1"}, {"cycle_number", 1}, {"member_name", name},
                               {"is_me", mine}, {"status", state}, {"amount_paid", paid}, {"required_amount", "12.0000"},
                               {"currency", "USD"}};
        };
        auto member = [](const char *id, const char *name, const char *role, const char *state, int position) {
            return QJsonObject{{"member_id", id}, {"display_name", name}, {"role", role}, {"status", state},
                               {"payout_position", position}, {"total_paid", "12.0000"}};
        };
        // The visitor and the pending member get the bare record with no lists, so their sections
        // have nothing to show and are expected to be hidden.
        const bool inner = viewer == u"manager" || viewer == u"member";
        QJsonObject detail{{"tontine", record}};
        if (inner) {
            // The four members cover three statuses, and all four must be listed. The pending m3
            // gives the manager someone to approve.
            detail.insert("members", QJsonArray{member("m1", "Amani Mukendi", "owner", "active", 1),
                                                member("m2", "Bintou Kalala", "member", "active", 2),
                                                member("m3", "Chantal Ilunga", "member", "pending", 3),
                                                member("m4", "Didier Mbuyi", "member", "suspended", 4)});
            // The first cycle is ready with 48 of 48 collected and a progress of 1.2, above the
            // top of the scale. The second has no status and gives its progress as text. Both must
            // be drawn without a warning.
            detail.insert("cycles", QJsonArray{QJsonObject{{"cycle_id", "c1"}, {"cycle_number", 1}, {"status", "ready"},
                                                           {"beneficiary_name", "Amani Mukendi"}, {"collection_progress", 1.2},
                                                           {"collected_amount", "48"}, {"expected_amount", "48"}},
                                               QJsonObject{{"cycle_id", "c2"}, {"cycle_number", 2},
                                                           {"beneficiary_name", "Bintou Kalala"}, {"collection_progress", "0.25"},
                                                           {"collected_amount", "12"}, {"expected_amount", "48"}}});
            // The viewer's own contribution decides whether "pay" can be pressed: the manager's is
            // k1, already paid, and the member's is k2, late with nothing paid.
            detail.insert("contributions", QJsonArray{contribution("k1", "Amani Mukendi", viewer == u"manager", "paid", "12"),
                                                      contribution("k2", "Bintou Kalala", viewer == u"member", "late", "0"),
                                                      contribution("k3", "Chantal Ilunga", false, "waived", "0"),
                                                      contribution("k4", "Didier Mbuyi", false, "partial", "4")});
            detail.insert("payouts", QJsonArray{QJsonObject{{"beneficiary_name", "Amani Mukendi"}, {"cycle_number", 1},
                                                            {"amount", "48"}, {"currency", "USD"}, {"status", "processing"}}});
            detail.insert("events", QJsonArray{QJsonObject{{"title", "Cycle pret"}, {"message", "Le cycle 1 peut etre verse."}},
                                               QJsonObject{{"title", "Nouveau membre"}}});
            // Records with gaps on purpose: r2 has no title, r1 no request type and r3 no type
            // label. A section that read a missing field without a fallback would put a warning in
            // the harness.
            detail.insert("requests", QJsonArray{
                QJsonObject{{"request_id", "r1"}, {"title", "Frais de stock"}, {"type_label", "Achat stock"},
                            {"status", "pending"}, {"amount", "30"}, {"currency", "USD"}, {"approval_count", 1}},
                QJsonObject{{"request_id", "r2"}, {"type_label", "Pret interne"}, {"request_type", "loan"},
                            {"status", "disbursed"}, {"amount", "100"}, {"currency", "USD"}, {"repaid_amount", "25"},
                            {"total_due", "110"}, {"is_mine", true}},
                QJsonObject{{"request_id", "r3"}, {"title", "Aide"}, {"status", "approved"}, {"amount", "10"},
                            {"currency", "USD"}}});
            // One file has its extension in capitals and no MIME type, the other has a MIME type
            // but no title or uploader. Both must give a row.
            detail.insert("request_attachments", QJsonArray{
                QJsonObject{{"request_id", "r2"}, {"attachment_id", "a1"}, {"original_name", "RELEVE.PDF"},
                            {"request_title", "Pret interne"}, {"uploader_name", "Bintou Kalala"}, {"file_size", 48213}},
                QJsonObject{{"request_id", "r2"}, {"attachment_id", "a2"}, {"original_name", "recu.png"},
                            {"mime_type", "image/png"}, {"file_size", 900}}});
            detail.insert("loan_installments", QJsonArray{QJsonObject{{"borrower_name", "Bintou Kalala"}, {"installment_number", 1},
                                                                      {"amount_paid", "25"}, {"amount_due", "55"},
                                                                      {"currency", "USD"}, {"due_date", "2026-02-01"},
                                                                      {"status", "partial"}}});
            detail.insert("request_votes", QJsonArray{QJsonObject{{"decision", "approve"}, {"voter_name", "Amani Mukendi"},
                                                                  {"request_title", "Frais de stock"},
                                                                  {"created_at", "2026-01-04 09:00"}}});
            detail.insert("bids", QJsonArray{QJsonObject{{"bid_id", "b1"}, {"cycle_id", "c2"}, {"cycle_number", 2},
                                                         {"member_name", "Bintou Kalala"}, {"bid_amount", "5"},
                                                         {"status", "active"}}});
        }
        fixture.f.service().on("GET", "/v1/tontines/t1", FakeResponse::json(detail));
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *page = harness.load(screen("TontineDetailScreen"), {{"tontineId", "t1"}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<TontineDetailScreenState *>();
        QTRY_VERIFY(state->hasRecord());
        QStringList shown;
        // Entries flagged as chips are left out of the comparison, as they are no actions to
        // press.
        for (const QVariant &b : state->panelButtons())
            if (!b.toMap().value("chip").toBool())
                shown << b.toMap().value("key").toString();
        QCOMPARE(shown, panel);
        // The list in the state says which buttons should exist; this makes sure that the page
        // really drew each of them, and names the missing key on a failure.
        for (const QString &key : panel)
            QVERIFY2(QmlHarness::findNamed(page, QStringLiteral("tontine-panel-") + key), qPrintable(key));
        QCOMPARE(state->memberRows().size(), inner ? 4 : 0);
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("tontine-payouts-section"))->isVisible(), inner);
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("tontine-requests-section"))->isVisible(), inner);
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("tontine-bids-section"))->isVisible(), viewer == u"manager");
        QCOMPARE(state->attachmentRows().size(), inner ? 2 : 0);
        if (viewer == u"manager") {
            if (status == u"active")
                QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tontine-panel-payout"))->isEnabled());
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("tontine-member-approve")));
        }
        // A late contribution in an active tontine can be paid, so the member's button is live. It
        // is off for the manager, who has paid, for the visitor and for the pending member.
        QCOMPARE(QmlHarness::findNamed(page, QStringLiteral("tontine-panel-pay"))->isEnabled(),
                 viewer == u"member" && status == u"active");
        const QString suffix = QStringLiteral("-") + status + u'-' + viewer + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"));
        // Tall enough for all the sections of an inner viewer to be laid out in one picture, while
        // the short pages of the others need far less.
        QVERIFY(harness.render(440, inner ? 4200 : 1100));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-sections") + suffix).isEmpty());
    }

    void requestSheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("manager");
        QTest::newRow("member light") << false << false;
        QTest::newRow("manager dark") << true << true;
    }
    // The request sheet per type: the loan's own fields, the switch for a
    // manager in manager mode, a payment QR refused as beneficiary.
    void requestSheet()
    {
        QFETCH(bool, dark);
        QFETCH(bool, manager);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        theme(harness, dark);
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Tontines
Item {
    property var results: []
    property var refusals: []
    property alias sheet: sheet
    TontineRequestSheet { id: sheet; parent: Overlay.overlay
        onSubmitted: r => results = results.concat([r]); onRefused: m => refusals = refusals.concat([m]) }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 1200));
        QObject *sheet = root->property("sheet").value<QObject *>();
        // The types on offer come from the tontine's own definition. Withdrawal is first, and the
        // sheet opens without the loan's instalment count.
        sheet->setProperty("tontine", QVariantMap{{"is_manager", manager},
                                                  {"type_definition", QVariantMap{{"request_types", QVariantList{"withdrawal", "loan"}}}}});
        QMetaObject::invokeMethod(sheet, "open");
        QQuickItem *overlay = harness.window().contentItem();
        auto field = [overlay](const char *name) { return QmlHarness::findNamed(overlay, QString::fromLatin1(name)); };
        QTRY_VERIFY(field("tontine-request-amount"));
        QTRY_VERIFY(sheet->property("opened").toBool());
        QVERIFY(!field("tontine-request-count")->isVisible());
        // The switch is there for a manager and hidden for a plain member; it is the one
        // difference between the two rows.
        QCOMPARE(field("tontine-request-auto")->isVisible(), manager);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-request-withdrawal") + suffix).isEmpty());
        sheet->setProperty("requestType", QStringLiteral("loan"));
        QTRY_VERIFY(field("tontine-request-count")->isVisible());
        QVERIFY(field("tontine-request-due")->isVisible());
        QCOMPARE(field("tontine-request-count")->property("text").toString(), QStringLiteral("1"));
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-request-loan") + suffix).isEmpty());
        // A payment QR is no beneficiary.
        QVERIFY(QMetaObject::invokeMethod(sheet, "takeScan", Q_ARG(QVariant, QVariant::fromValue(QVariantMap{{"isTransferTarget", false}}))));
        QCOMPARE(root->property("refusals").toList().value(0).toString(), QStringLiteral("QR beneficiaire non valide."));
        QVERIFY(!sheet->property("scanned").toBool());
        field("tontine-request-amount")->setProperty("text", QStringLiteral("50"));
        // A loan repaid in 0 instalments makes no sense and is refused. The message is the second
        // in the list, after that of the scan, and the sheet stays open for the correction below.
        field("tontine-request-count")->setProperty("text", QStringLiteral("0"));
        QVERIFY(QMetaObject::invokeMethod(field("tontine-request-submit"), "clicked"));
        QCOMPARE(root->property("refusals").toList().value(1).toString(),
                 QStringLiteral("Vérifiez le nombre d’échéances et le délai d’approbation."));
        QVERIFY(sheet->property("visible").toBool());
        field("tontine-request-count")->setProperty("text", QStringLiteral("2"));
        QVERIFY(QMetaObject::invokeMethod(field("tontine-request-submit"), "clicked"));
        QTRY_COMPARE(root->property("results").toList().size(), 1);
        // The untouched fields add no key: no due date, no beneficiary. The manager's row expects
        // the same map, so a switch left alone adds nothing either.
        QCOMPARE(root->property("results").toList().first().toMap(),
                 (QVariantMap{{"request_type", "loan"}, {"amount", "50.0000"}, {"repayment_count", 2}}));
    }

    void viewerRules_data()
    {
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<bool>("details");
        QTest::addColumn<bool>("manages");
        QTest::addColumn<bool>("mayJoin");
        // An explicit can_view_details of false wins over everything else: this viewer is an
        // active member and a manager, and still neither sees the details nor manages.
        QTest::newRow("explicit false hides") << QVariantMap{{"can_view_details", false}, {"is_member", true},
                                                             {"my_status", "active"}, {"is_manager", true}}
                                              << false << false << false;
        QTest::newRow("active member") << QVariantMap{{"is_member", true}, {"my_status", "active"}} << true << false << false;
        QTest::newRow("pending member") << QVariantMap{{"is_member", true}, {"my_status", "pending"}} << false << false << false;
        // Joining depends on the tontine being public and on its status: an open one can be
        // joined, a completed or cancelled one cannot. Being public does not show its details.
        QTest::newRow("public open") << QVariantMap{{"visibility", "public"}, {"status", "open"}} << false << false << true;
        QTest::newRow("public completed") << QVariantMap{{"visibility", "public"}, {"status", "completed"}} << false << false << false;
        QTest::newRow("public cancelled") << QVariantMap{{"visibility", "public"}, {"status", "cancelled"}} << false << false << false;
    }
    void viewerRules()
    {
        QFETCH(QVariantMap, fields);
        QFETCH(bool, details);
        QFETCH(bool, manages);
        QFETCH(bool, mayJoin);
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QJsonObject record = tontine("t1", "Likelemba", "open", 0);
        // The row's fields are laid over a complete record and win over it: "completed" replaces
        // the "open" set just above.
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            record.insert(it.key(), QJsonValue::fromVariant(it.value()));
        fixture.f.service().on("GET", "/v1/tontines/t1",
                               FakeResponse::json({{"tontine", record}, {"members", QJsonArray{QJsonObject{{"member_id", "m1"}}}}}));
        TontineDetailScreenState state(fixture.holder.get(), fixture.f.session.auth.get(), std::chrono::seconds(12));
        state.setTontineId(QStringLiteral("t1"));
        QTRY_VERIFY(state.hasRecord());
        QCOMPARE(state.detailsVisible(), details);
        QCOMPARE(state.viewerManages(), manages);
        QCOMPARE(state.viewerMayJoin(), mayJoin);
        // The record names no approval mode, so this is the default: the manager decides.
        QCOMPARE(state.managerApproval(), true);
        // The reply holds a member in all the rows, even for viewers who may not see it. The state
        // must hold the list back itself rather than trust the service to leave it out.
        QCOMPARE(state.list(QStringLiteral("members")).isEmpty(), !details);
    }

    // A sheet taller than the window scrolls its close button away with
    // its heading: it never floats over the first field.
    // "Cotiser" from the keyboard alone: the sheet opens in its amount;
    // 25 typed, Tab goes on to the sheet's main button (its "×" is before
    // the amount, as it is drawn above it), and every stop Tab reaches
    // shows its focus frame.
    void amountSheetFromTheKeyboard()
    {
        AppFixture fixture;
        QVERIFY(fixture.f.started);
        QmlHarness harness;
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Tontines
Item {
    property alias contribution: contribution
    TontineContributionSheet { id: contribution; parent: Overlay.overlay }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 900));
        QQuickWindow *window = &harness.window();
        // Active focus exists only in the active window. If the test went on before the window was
        // active, the focus checks below could never come true.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto named = [window](const char *name) { return QmlHarness::findNamed(window->contentItem(), QString::fromLatin1(name)); };
        // The frame a control shows while it has the keys from the keyboard.
        auto framed = [](QQuickItem *control) {
            for (QQuickItem *ring : control->findChildren<QQuickItem *>()) {
                const QString name = ring->objectName();
                if ((name == u"zorvane-focus-ring" || name == u"zorvane-button-focus-ring") && ring->isVisible()
                    && ring->width() > 0 && ring->opacity() > 0)
                    return true;
            }
            return false;
        };
        QObject *contribution = root->property("contribution").value<QObject *>();
        QMetaObject::invokeMethod(contribution, "openWith", Q_ARG(QVariant, QVariantMap{}), Q_ARG(QVariant, false));
        QTRY_VERIFY_WITH_TIMEOUT(contribution->property("opened").toBool(), zorvane::testing::waitBudget(5000));
        QQuickItem *field = nullptr;
        // The assignment inside the condition is repeated at each try, so the field is picked up
        // once the sheet has made it. The pointer is used further on, which is why it is declared
        // outside.
        QTRY_VERIFY_WITH_TIMEOUT((field = named("tontine-amount-field")) && field->hasActiveFocus(),
                                 zorvane::testing::waitBudget(5000));
        // The keys go to the window and not to the field, so they land wherever the focus is. The
        // text 25 proves that the sheet put the focus into the amount by itself.
        QTest::keyClick(window, Qt::Key_2);
        QTest::keyClick(window, Qt::Key_5);
        QCOMPARE(field->property("text").toString(), QStringLiteral("25"));
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *submit = named("tontine-amount-submit");
        QTRY_VERIFY_WITH_TIMEOUT(submit->hasActiveFocus(), zorvane::testing::waitBudget(5000));
        QVERIFY(framed(submit));
        // On round: the "×", framed too, then back to the amount.
        QTest::keyClick(window, Qt::Key_Tab);
        QQuickItem *close = named("tontine-sheet-close");
        QTRY_VERIFY_WITH_TIMEOUT(close->hasActiveFocus(), zorvane::testing::waitBudget(5000));
        QVERIFY(framed(close));
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("tontine-amount-close-focused")).isEmpty());
        // The third Tab closes the circle: amount, main button, close button, amount. The focus
        // must not leave the open sheet for the page behind it.
        QTest::keyClick(window, Qt::Key_Tab);
        QTRY_VERIFY_WITH_TIMEOUT(field->hasActiveFocus(), zorvane::testing::waitBudget(5000));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void aScrolledSheetTakesItsCloseButtonAlong()
    {
        QmlHarness harness;
        // The body is 1400 high in a window of 700, so the sheet has to scroll whatever its
        // heading takes.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Tontines
Item {
    property alias sheet: sheet
    TontineSheetFrame {
        id: sheet
        parent: Overlay.overlay
        heading: "Nouvelle tontine"
        body: Component { Rectangle { implicitHeight: 1400; color: "transparent" } }
    }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QObject *sheet = root->property("sheet").value<QObject *>();
        QVERIFY(sheet);
        QMetaObject::invokeMethod(sheet, "open");
        QTRY_VERIFY(sheet->property("opened").toBool());
        QVERIFY(harness.render(440, 700));
        QQuickItem *close = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("tontine-sheet-close"));
        auto *content = sheet->property("scrollContent").value<QQuickItem *>();
        QVERIFY(close && content);
        QQuickItem *scroll = content->parentItem();
        // Makes sure that the parent really is the Flickable. Setting contentY on another item
        // would just add a dynamic property and move nothing.
        QVERIFY(scroll && scroll->inherits("QQuickFlickable"));
        const qreal before = close->mapToScene(QPointF(0, 0)).y();
        scroll->setProperty("contentY", 300.0);
        QVERIFY(harness.render(440, 700));
        // The button must move by exactly the scrolled distance: one drawn at 60 ends at -240. A
        // button fixed to the frame would keep its place and fail here.
        QCOMPARE(close->mapToScene(QPointF(0, 0)).y(), before - 300);
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Creates the application object that QML and windows need, then runs the private slots. The moc
// file is included after it because the class with Q_OBJECT is defined in a source file, not in a
// header.
QTEST_MAIN(TestTontinesQml)
#include "tst_tontines_qml.moc"
