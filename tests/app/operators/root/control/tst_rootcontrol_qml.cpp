// The change review offscreen in light and dark with no QML warning, with
// screenshots: collapsed and opened, for a comparison, a payroll dossier, a
// reset plan and a fee-policy panel; a payload that shows nothing takes no
// room. The control center's pages (validations, search, receipt proofs,
// rule simulator) over the fake service, in light and dark.

#include "app/operators/root/workspace/root_app_fixture.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "theme/theme_provider.h"

#include "../../../personal/history/quick_items.h"
#include "operators/root/workspace/root_records.h"
#include "support/qml_harness.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// Turns a JSON literal into the map that a QML `var` property takes. Parse errors are not reported
// here: text that is not a JSON object becomes an empty map, so a panel that stays hidden for no
// clear reason may come from a typo in its literal.
QVariantMap payloadOf(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

// Page for changeReviews(). The five `var` properties start as empty objects and are filled by the
// map given to loadInline, whose keys must match these names. The last panel takes its payload
// inline, as it is the same in each run. The object names are what the test looks the panels up
// by.
const char *page = R"qml(
import QtQuick
import Zorvane.Theme
import Zorvane.RootControl
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property var details: ({})
    property var payroll: ({})
    property var reset: ({})
    property var policy: ({})
    property var reserved: ({})
    Column {
        x: 16; y: 16
        width: parent.width - 32
        spacing: 12
        RootChangeReview { objectName: "details"; width: parent.width; payload: details }
        RootChangeReview { objectName: "payroll"; width: parent.width; payload: payroll }
        RootChangeReview { objectName: "reset"; width: parent.width; payload: reset }
        RootChangeReview { objectName: "reserved"; width: parent.width; payload: reserved }
        CompanyFeePolicyReviewPanel { objectName: "policy"; width: parent.width; payload: policy }
        RootChangeReview { objectName: "nothing"; width: parent.width; payload: ({ changes: { internal: 1 } }) }
    }
}
)qml";

// Whether an item named `name` is shown with a width below `root` (a row
// holds its wide and narrow forms, one of them hidden).
bool showsNamed(QQuickItem *root, const QString &name)
{
    // isVisible() already takes the ancestors into account, so a hidden branch is dropped here
    // without walking it. A null root counts as not shown.
    if (!root || !root->isVisible())
        return false;
    // An item laid out with no width does not count, even if it is flagged visible. The walk then
    // goes on below it instead of giving up on the name.
    if (root->objectName() == name && root->width() > 0)
        return true;
    // Walks the visual children, depth first, and stops at the first match. A hidden item with the
    // right name ends only its own branch, so the other form of the same row can still be found
    // beside it.
    const QList<QQuickItem *> children = root->childItems();
    return std::any_of(children.begin(), children.end(), [&name](QQuickItem *child) { return showsNamed(child, name); });
}

// The first root panel whose content runs past its bottom edge (the panel
// clips it: a last row cut in half), or an empty name.
QString cutPanel(QQuickItem *item)
{
    // A hidden item has no drawn edge to run past, so its whole subtree is left out.
    if (!item || !item->isVisible())
        return {};
    const QList<QQuickItem *> children = item->childItems();
    // An item is measured as a panel only when all three signs hold: a name starting with `root-`,
    // a `padding` property, and a second visual child that clips. Anything else is just walked
    // through. A change to the panel's child order or clipping would therefore make this check
    // pass over it silently instead of failing.
    if (item->objectName().startsWith(u"root-") && item->property("padding").isValid() && children.size() >= 2
        && children.at(1)->clip()) {
        // The second visual child is the clipping holder of the content. The size test above has
        // to come first, since at(1) on a shorter list is out of range.
        const QQuickItem *inner = children.at(1);
        for (const QQuickItem *content : inner->childItems()) {
            // Both sides are in the holder's own coordinates, with half a pixel of slack for
            // fractional layouts. With a holder 200 high, content at y 10 and 190.4 high ends at
            // 200.4 and passes; at 191 high it ends at 201, past 200.5, and the panel is named.
            if (content->isVisible() && content->y() + content->height() > inner->height() + 0.5)
                return item->objectName();
        }
    }
    // A panel that holds its own content still has its children walked, so nested panels are
    // measured too. An outer panel is reported before one inside it, and the first name found ends
    // the search.
    for (QQuickItem *child : children) {
        const QString cut = cutPanel(child);
        if (!cut.isEmpty())
            return cut;
    }
    return {};
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs a test once for each row of the
// slot named like it plus `_data`, so the two names have to change together. Each test builds its
// own harness, and its own RootAppFixture where the service must answer, so theme, warnings and
// request counts do not carry over between rows.
class TestRootControlQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // approvalTile() and identityPreview() take their rows from here as well, so a row added here
    // runs in three tests, and each of them needs the `dark` column.
    void changeReviews_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void changeReviews()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        // The mode is set before the page is loaded, so the palette bindings are first evaluated
        // in the theme under test.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The payloads differ in shape on purpose of coverage: `details` changes two fields but
        // gives an earlier value for only one, `payroll` has terms and no earlier state, `reset`
        // lists ready-made before and after texts, `policy` pairs two full states, and `reserved`
        // joins a summary with a list of account rows.
        QQuickItem *root = harness.loadInline(
            page, {{QStringLiteral("details"),
                    payloadOf(R"({"kind":"account_tier","account_label":"Compte d’Amani Mukendi","account_number":"243000000000017",
                        "changes":{"tier_code":"prestige","phone":"+243810000022"},"before":{"tier_code":"gold"},
                        "reason":"Activité commerciale justifiée."})")},
                   {QStringLiteral("payroll"),
                    payloadOf(R"({"format":"zorvane.personnel-payroll.v1","operation":"link","user_number":8,"staff_role":"finance",
                        "terms":{"personal_name":"Amani Mukendi","personal_number":"243000000000017"}})")},
                   {QStringLiteral("reset"),
                    payloadOf(R"({"format":"zorvane.prelaunch-reset-approval.v3","before_after":[{"label":"Opérations de test",
                        "before":"1 284 opérations","after":"Aucune opération"}],
                        "manifest_sha256":"3f2a9c0d1b4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f6a7b8c9d0e1f2a3b4c"})")},
                   {QStringLiteral("policy"),
                    payloadOf(R"({"format":"root-entity-change-v1","kind":"company_fee_policy","before":{"enabled":false,
                        "effective_at":"2026-01-01T00:00:00Z"},"changes":{"enabled":true,"effective_at":"2027-01-01T00:00:00Z"},
                        "reason":"Offre de lancement."})")},
                   {QStringLiteral("reserved"),
                    payloadOf(R"({"format":"reserved-financial-layout-approval-v1","review_summary":{"reference_changes":12,
                        "ownership_changes":2,"identity_changes":[{"user_number":8,"before":{"role":"root"},"after":{"role":"agent",
                        "professional_agent":true,"is_active":false},"sessions_revoked":true}]},"before_after":[{"account_label":
                        "Recettes transferts","old_number":"243000000000040","new_number":"243000000000012","old_holder_label":
                        "Zorvane","new_holder_label":"Zorvane Recettes"}],"reason":"Plan de lancement."})")}});
        // The harness's warnings are the failure message, so a QML error that stops the page from
        // loading is readable in the test log.
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Rendering comes before the warning check, so that warnings raised while the page is laid
        // out and drawn are counted as well as those from loading.
        QVERIFY(harness.render(640, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-change-review-collapsed") + suffix).isEmpty());
        // Hidden and zero implicit height are both required: a Column skips an invisible item by
        // itself, but a parent that sizes itself from the implicit height would still leave a gap.
        QQuickItem *nothing = QmlHarness::findNamed(root, QStringLiteral("nothing"));
        QVERIFY(nothing && !nothing->isVisible() && nothing->implicitHeight() == 0);
        // The fee-policy panel is another type and is not opened here. setProperty() on an
        // undeclared name only adds a dynamic property, so a renamed `expanded` would not fail on
        // this line; it would show up later, when the opened content is looked for.
        for (const char *name : {"details", "payroll", "reset", "reserved"}) {
            QQuickItem *review = QmlHarness::findNamed(root, QString::fromLatin1(name));
            QVERIFY(review && review->isVisible());
            review->setProperty("expanded", true);
        }
        // The window grows from 900 to 1900 high because the opened panels share one column and
        // would otherwise run out of the screenshot.
        QVERIFY(harness.render(640, 1900));
        QML_VERIFY_NO_WARNINGS(harness);
        // Opened content is checked by name for these two items only, both expected from the
        // `reserved` payload. The other opened panels rest on the warning check and the
        // screenshot.
        QVERIFY(showsNamed(root, QStringLiteral("reserved-accounts-account")));
        QVERIFY(showsNamed(root, QStringLiteral("reserved-accounts-identities")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-change-review-open") + suffix).isEmpty());
    }

    // A pending tile of another root's fee-policy change, opened: nobody
    // signed in, so "Valider" stays disabled and the details say why.
    void approvalTile_data() { changeReviews_data(); }

    void approvalTile()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // `parent.record` must stay qualified: the tile has a `record` property of its own, and a
        // bare `record` would bind that property to itself. The fee-policy payload sits one level
        // down here, under `payload_parsed`, next to the fields of the approval itself.
        QQuickItem *root = harness.loadInline(R"qml(
import QtQuick
import Zorvane.Theme
import Zorvane.RootControl
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property var record: ({})
    SensitiveApprovalTile { objectName: "tile"; x: 16; y: 16; width: parent.width - 32; record: parent.record; expanded: true }
}
)qml",
                                              {{QStringLiteral("record"),
                                                payloadOf(R"({"approval_id":"ap-8","status":"pending","title":"Politique tarifaire",
                                                    "subtitle":"Tarif zéro au lancement","requested_by":"root-2",
                                                    "requested_at":"2026-12-16T09:30:00Z",
                                                    "action_key":"company_account_fee_policy_change",
                                                    "payload_parsed":{"format":"root-entity-change-v1","kind":"company_fee_policy",
                                                    "before":{"enabled":false,"effective_at":null},"changes":{"enabled":true,
                                                    "effective_at":"2027-01-01T00:00:00Z"},"reason":"Offre de lancement."}})")}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(560, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        // isEnabled() is the effective state, so the check also holds when the button is disabled
        // through one of its ancestors. The null test first makes a renamed button fail here
        // instead of crashing.
        QQuickItem *approve = QmlHarness::findNamed(root, QStringLiteral("approval-approve"));
        QVERIFY(approve && !approve->isEnabled());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sensitive-approval-tile") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
    }

    // The identity document of a pending identity approval, previewed by
    // another root.
    void identityPreview_data() { changeReviews_data(); }

    void identityPreview()
    {
        QFETCH(bool, dark);
        RootAppFixture f;
        QVERIFY(f.started);
        // The document picture is made in memory, a plain 320 by 200 colour, so the test needs no
        // image file on disk.
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(QColor(0x2f, 0x6f, 0x8f));
        QByteArray png;
        QBuffer buffer(&png);
        // QImage can only write to a device that is open for writing. The && keeps that order and
        // skips the save if opening fails; the encoded bytes end up in `png` through the buffer.
        QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
        // The path is built from the approval id and the document key, so `ap-9` and the front key
        // must match the record below. Only the front side gets an answer, as it is the only one
        // opened.
        f.service().on("GET", "/v1/root/sensitive-approvals/ap-9/kyc-document/identity_document_front_path",
                       FakeResponse::raw(200, png, "image/png"));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.loadInline(R"qml(
import QtQuick
import Zorvane.Theme
import Zorvane.RootControl
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property var record: ({})
    SensitiveApprovalTile { objectName: "tile"; x: 16; y: 16; width: parent.width - 32; record: parent.record; expanded: true }
}
)qml",
                                              {{QStringLiteral("record"),
                                                payloadOf(R"({"approval_id":"ap-9","status":"pending","title":"Identité de Bintou Kalala",
                                                    "requested_by":"root-2","requested_at":"2026-12-16T09:30:00Z",
                                                    "action_key":"kyc_identity_validation","kyc_approval_verifies_identity":true,
                                                    "kyc_documents":["identity_document_front_path","identity_document_back_path"]})")}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(700, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        // The back side has no answer set up, yet its entry must be shown: the list of documents
        // follows the record's `kyc_documents`, before any picture is fetched.
        QVERIFY(showsNamed(root, QStringLiteral("approval-document-identity_document_back_path")));
        // The QML item exposes its C++ state object through its `tile` property. value<>() gives
        // null if the object is of another type, which the next check catches.
        auto *tile = QmlHarness::findNamed(root, QStringLiteral("tile"))->property("tile").value<SensitiveApprovalTileState *>();
        QVERIFY(tile);
        // The preview is opened through the state object and not by a click. The picture comes as
        // an answer from the fake service, so the wait below keeps the event loop running until
        // the preview reports itself open.
        tile->viewDocument(QStringLiteral("identity_document_front_path"), QStringLiteral("Recto"));
        QTRY_VERIFY(tile->previewOpen());
        QVERIFY(harness.render(700, 700));
        QML_VERIFY_NO_WARNINGS(harness);
        // The search starts at the window's content item and not at the page, so it also reaches
        // what is placed beside the page, as Qt Quick popups are.
        QVERIFY(showsNamed(harness.window().contentItem(), QStringLiteral("approval-document-image")));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("identity-preview") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        // One more render after closing catches warnings from bindings that lose their data when
        // the preview goes away.
        tile->closePreview();
        QVERIFY(harness.render(700, 700));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Each page over its answers, with screenshots; what shows is checked
    // by name.
    void pages_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("dark");
        // Four screens in two themes give eight rows, tagged like `RootSearchScreen-dark`. The
        // name serves as QML type, as the choice of branch in pages() and as screenshot name. A
        // new screen needs its own branch there, since any name not matched is handled as the
        // simulator.
        for (const char *screen : {"RootValidationCenterScreen", "RootSearchScreen", "RootReceiptProofJournalScreen",
                                   "RootRuleSimulatorScreen"})
            for (bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(screen), dark ? u"dark" : u"light")))
                    << QString::fromLatin1(screen) << dark;
    }

    void pages()
    {
        QFETCH(QString, screen);
        QFETCH(bool, dark);
        RootAppFixture f;
        QVERIFY(f.started);
        const QJsonObject identity{{"id", "v-1"}, {"title", "Vérification d’identité de Bintou"}, {"priority", "high"},
                                   {"status", "pending"}, {"created_at", "2026-12-16T09:30:00Z"}, {"route", "/root/users/u-2"}};
        const QJsonObject cabine{{"id", "v-2"}, {"title", "Ouverture de la cabine Kintambo"}, {"priority", "medium"},
                                 {"agency_type", "cabine"}, {"status", "pending"}, {"created_at", "2026-12-15T10:00:00Z"}};
        const QJsonObject mobile{{"id", "v-3"}, {"title", "Retrait Mobile Money de 40,00 USD"}, {"priority", "high"},
                                 {"status", "pending"}, {"created_at", "2026-12-17T07:00:00Z"}};
        // All five answers are set up for every row, whichever screen runs, and before the page
        // exists, because a page may ask as soon as it is created. The groups vary on purpose of
        // coverage: one has a label and a route, one no route, one no label, and the last holds a
        // single item with neither status nor date.
        f.service().on("GET", "/v1/root/validation-center",
                       FakeResponse::json({{"success", true},
                                           {"groups", QJsonArray{QJsonObject{{"key", "kyc"}, {"label", "Vérifications d’identité"},
                                                                             {"route", "/root/users"}, {"items", QJsonArray{identity}}},
                                                                 QJsonObject{{"key", "agencies"}, {"label", "Agences et cabines"},
                                                                             {"items", QJsonArray{cabine}}},
                                                                 QJsonObject{{"key", "mobile_money"}, {"items", QJsonArray{mobile}}},
                                                                 QJsonObject{{"key", "sensitive_approvals"}, {"label", "Double validation"},
                                                                             {"items", QJsonArray{QJsonObject{{"id", "sa"}, {"title", "3 demande(s) en double validation"}}}}}}}}));
        // The two results each lack a field the other has: the user has no status and the
        // operation no creation date.
        f.service().on("GET", "/v1/root/global-search",
                       FakeResponse::json({{"success", true},
                                           {"results", QJsonArray{QJsonObject{{"id", "u-2"}, {"title", "Bintou Kalala"}, {"entity_type", "user"},
                                                                              {"created_at", "2026-01-04T08:00:00Z"}},
                                                                  QJsonObject{{"id", "op-1"}, {"title", "Opération ZV-2026-0001"},
                                                                              {"entity_type", "operation"}, {"status", "completed"}}}}}));
        // One count is given as text and the others as numbers, so both forms pass through the
        // page. `total` is 2 while one receipt is listed: the summary is not the length of the
        // list.
        f.service().on("GET", "/v1/root/receipt-proofs",
                       FakeResponse::json({{"success", true},
                                           {"summary", QJsonObject{{"total", 2}, {"with_qr_or_code", 1}, {"with_external_proof", "1"}, {"disputed", 0}}},
                                           {"receipts", QJsonArray{QJsonObject{{"operation_id", "op-1"}, {"reference", "UNI-20261216-A1B2C3"},
                                                                               {"status", "completed"}, {"operation_type", "transfer"},
                                                                               {"created_at", "2026-12-16T12:00:00Z"}}}}}));
        // The end of this path is the `operation_id` of the journal's only receipt, which
        // showProof relies on. The amounts are texts and add up, 40.00 + 0.40 = 40.40, while the
        // ledger line is negative with four decimals and the audit list is empty.
        f.service().on("GET", "/v1/root/receipt-proofs/op-1",
                       FakeResponse::json({{"success", true},
                                           {"receipt", QJsonObject{{"operation_id", "op-1"}, {"receipt_number", "UNI-20261216-A1B2C3"},
                                                                   {"status", "completed"}, {"amount", "40.00"}, {"fee_amount", "0.40"},
                                                                   {"total_amount", "40.40"}, {"currency", "USD"},
                                                                   {"created_at", "2026-12-16T12:00:00Z"}}},
                                           {"audit_events", QJsonArray{}},
                                           {"ledger_entries", QJsonArray{QJsonObject{{"title", "Transfert à Bintou"}, {"amount", "-40.0000"}}}}}));
        // The answer is fixed, whatever values the page sends. Going from 500 to 100 is a cut of
        // 80 %, in line with the warning text, and the empty sample covers a result with no
        // example rows.
        f.service().on("POST", "/v1/root/business-rules/simulate",
                       FakeResponse::json({{"success", true},
                                           {"simulation", QJsonObject{{"current_value", "500.0000"}, {"proposed_value", "100.0000"},
                                                                      {"currency", "USD"}, {"tier_code", "all"},
                                                                      {"generated_at", "2026-12-17T08:00:00Z"},
                                                                      {"impact", QJsonArray{QJsonObject{{"title", "Agences sous le nouveau capital minimum"}}}},
                                                                      {"warnings", QJsonArray{"La valeur change de plus de moitié."}},
                                                                      {"sample", QJsonArray{}}}}}));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The screen itself is the root object, which lets the test read its `screenState`
        // directly. The local `page` hides the QML text of the same name at the top.
        QQuickItem *page = harness.loadInline(QStringLiteral("import QtQuick\nimport Zorvane.RootControl\n%1 {}\n").arg(screen).toUtf8());
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The state is held as a plain QObject and driven through property and method names, so
        // one test serves four state types without including them. Renames there are not caught by
        // the compiler.
        QObject *state = page->property("screenState").value<QObject *>();
        QVERIFY(state);
        QString expected;
        // This page loads without being asked, so the test only waits. The section looked for is
        // the one whose group came without a label.
        if (screen == u"RootValidationCenterScreen") {
            QTRY_VERIFY(state->property("loaded").toBool());
            expected = QStringLiteral("validation-section-mobile_money");
        } else if (screen == u"RootSearchScreen") {
            // The empty panel has to be seen before anything is searched, so this branch renders
            // once on its own. The text is set before search() is invoked, and the wait ends when
            // both results have arrived.
            QVERIFY(harness.render(1000, 800));
            QVERIFY(QmlHarness::findNamed(page, QStringLiteral("root-empty-panel"))->isVisible());
            state->setProperty("text", QStringLiteral("Bin"));
            QMetaObject::invokeMethod(state, "search");
            QTRY_COMPARE(state->property("results").toList().size(), 2);
            expected = QStringLiteral("root-search-results");
        } else if (screen == u"RootReceiptProofJournalScreen") {
            // The count shows that the list was asked for exactly once, and the flag that loading
            // has ended. A second request would keep the condition false until the wait times out.
            QTRY_VERIFY(f.service().countOf("GET", "/v1/root/receipt-proofs") == 1 && !state->property("loading").toBool());
            QVERIFY(harness.render(1000, 1300));
            QML_VERIFY_NO_WARNINGS(harness);
            QVERIFY(!harness.saveScreenshot(screen + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
            QQuickItem *tile = QmlHarness::findNamed(page, QStringLiteral("receipt-proof-tile"));
            QVERIFY(tile);
            QObject *proof = tile->property("tile").value<QObject *>();
            // The result of invokeMethod() is not looked at; if the method were renamed, the wait
            // on `open` below would time out and fail the test.
            QMetaObject::invokeMethod(proof, "showProof");
            QTRY_VERIFY(proof->property("open").toBool());
            // The journal takes two screenshots, the list above and the opened proof at the end.
            // The longer name keeps the second from taking the first one's place.
            screen += QStringLiteral("-proof");
            expected = QStringLiteral("receipt-proof-close");
        } else {
            // The simulation runs with the values the page starts with, since no field is filled
            // in first.
            QMetaObject::invokeMethod(state, "simulate");
            QTRY_VERIFY(state->property("hasSimulation").toBool());
            expected = QStringLiteral("root-simulator-result");
        }
        QVERIFY(harness.render(1000, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        // Looked up from the window, because an opened proof need not lie inside the page, while
        // the other screens' items are found from there too.
        QQuickItem *shown = QmlHarness::findNamed(harness.window().contentItem(), expected);
        QVERIFY2(shown && shown->isVisible(), qPrintable(expected));
        QVERIFY(!harness.saveScreenshot(screen + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
    }

    // The read-mostly pages over one answer each, in light and dark; the
    // named item must show.
    void controlPages_data()
    {
        // The order and types of these columns must match the values streamed into each row at the
        // end of this function; Qt Test checks the type of each value against its column.
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("properties");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("dark");
        // Kept apart and joined into the cash closure answer below. That join happens at run time,
        // which is why the answers are held as QByteArray, owning their bytes, and not as plain
        // pointers.
        const QByteArray closure = R"({"id":"c-1","closure_id":"c-1","title":"Clôture du 12 — écart de 15,00 USD","status":"difference",
            "agency_type":"cabine","agency_id":"ag-1","priority":"high","created_at":"2026-12-15T18:00:00Z"})";
        // Each entry gives screen, path, answer, extra QML properties and the item that must show.
        // Where a page takes an id, the same id stands in both path and properties, and the two
        // must change together. Some answers are uneven on purpose of coverage: a total of "3"
        // with no issues listed still expects the empty panel, and the scores hold a text, "72.5",
        // and a number above 100.
        const QList<std::tuple<const char *, const char *, QByteArray, const char *, const char *>> rows = {
            {"RootWorkQueueScreen", "/v1/root/work-queue",
             R"({"success":true,"tasks":[],"groups":[{"items":[{"title":"Dossier d’identité à vérifier","priority":"high"}]},{"items":[{"title":"Renouvellement","priority":"low"}]}]})",
             "", "root-records-section"},
            {"RootAlertsScreen", "/v1/root/alerts", R"({"success":true,"alerts":[{"title":"Connexions répétées","priority":"critical"}]})", "",
             "root-records-section"},
            {"RootDataQualityScreen", "/v1/root/data-quality", R"({"success":true,"issues":[],"total_issues":"3"})", "", "root-empty-panel"},
            {"RootSupportScreen", "/v1/root/support-center",
             R"({"success":true,"sections":[{"key":"disputes","label":"Litiges","items":[{"dispute_id":"d-1","title":"Transfert non reçu","priority":"high"}]},
                {"key":"mobile_money","items":[{"request_id":"m-1","title":"Retrait Mobile Money"}]}]})",
             "", "root-action-menu"},
            {"RootBusinessRulesScreen", "/v1/root/business-rules",
             R"({"success":true,"rules":{"fee_rules":[{"rule_name":"Frais de transfert","value":"1%"}],"cash_operations_daily":[]}})", "",
             "root-records-section"},
            {"RootAccountingScreen", "/v1/root/accounting-consolidation",
             R"({"success":true,"alerts":2,"summary":{"by_entity":[{"title":"Cabines","balance":"1200.00"}]},"accounts":[{"account_code":"WALLETS-USD"}]})",
             "", "root-intro-panel"},
            {"RootCashClosuresScreen", "/v1/root/cash-closures", R"({"success":true,"summary":[{"status":"difference","count":1}],"closures":[)" + closure + "]}",
             "", "root-action-menu"},
            {"RootEntityHealthScreen", "/v1/root/entity-health",
             R"({"success":true,"summary":{"total":2,"critical":1,"healthy":1},"scores":[{"title":"Cabine Matonge","score":"72.5","status":"watch"},{"title":"Agence Gombe","score":135,"status":"healthy"}]})",
             "", "root-health-score-bar"},
            {"RootDocumentCenterScreen", "/v1/root/document-center",
             R"({"success":true,"summary":{"documents":1,"missing":1},"missing":[{"title":"Registre de commerce","entity_type":"commerce","entity_id":"b-1"}],
                "documents":[{"title":"Pièce d’identité","entity_type":"user","entity_id":"5a1c0d2e-0002-4a00-8000-000000000002"}],"events":[]})",
             "", "root-action-menu"},
            {"RootDecisionHistoryScreen", "/v1/root/decision-history", R"({"success":true,"decisions":[]})", "", "root-empty-panel"},
            {"RootUserViewScreen", "/v1/root/view-as-user/5a1c0d2e-0002-4a00-8000-000000000002",
             R"({"success":true,"user":{"user_id":"5a1c0d2e-0002-4a00-8000-000000000002","display_name":"Bintou Kalala","email":"bintou@demo.zorvane.cd"},
                "accounts":[{"title":"Compte USD","balance":"10.00"}],"operations":[]})",
             "userId: \"5a1c0d2e-0002-4a00-8000-000000000002\"", "root-user-view-documents"},
            {"RootEntityDetailScreen", "/v1/root/entities/user/u-7",
             R"({"success":true,"entity":{"name":"Bintou Kalala","status":"active","zorvane_account_number":"243000000000025"},
                "related":{"cash_operations":[]},"internal_notes":[{"note":"Appel du 12","created_at":"2026-12-12T09:00:00Z"}]})",
             "entityType: \"user\"; entityId: \"u-7\"", "root-entity-view-as-user"},
        };
        // Twelve pages in two themes give 24 rows. A page that needs more than one answer or some
        // action before it shows its content does not fit this table.
        for (const auto &[screen, path, answer, properties, expected] : rows)
            for (bool dark : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(QLatin1String(screen), dark ? u"dark" : u"light")))
                    << QString::fromLatin1(screen) << QByteArray(path) << answer << QString::fromLatin1(properties)
                    << QString::fromLatin1(expected) << dark;
    }

    void controlPages()
    {
        QFETCH(QString, screen);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, answer);
        QFETCH(QString, properties);
        QFETCH(QString, expected);
        QFETCH(bool, dark);
        RootAppFixture f;
        QVERIFY(f.started);
        // Unlike payloadOf, this parse is checked: a broken literal in the table fails here with
        // the parser's message, instead of later as a page with nothing on it.
        QJsonParseError error;
        const QJsonObject body = QJsonDocument::fromJson(answer, &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
        f.service().on("GET", path, FakeResponse::json(body));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The properties go between the braces, for example `entityType: "user"; entityId: "u-7"`,
        // and may be empty. Passing both to one arg() call replaces them in a single pass, so a
        // percent sign in the properties is not taken for a placeholder.
        QQuickItem *page = harness.loadInline(
            QStringLiteral("import QtQuick\nimport Zorvane.RootControl\n%1 { %2 }\n").arg(screen, properties).toUtf8());
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QObject *state = page->property("screenState").value<QObject *>();
        QVERIFY(state);
        QTRY_VERIFY(state->property("loaded").toBool());
        // Counted once the page is loaded: creating it must send exactly one request to its path,
        // so a page that loads twice fails.
        QCOMPARE(f.service().countOf("GET", path), 1);
        QVERIFY(harness.render(1100, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        // Taken before the checks on names and cut panels, so a page that fails one of those still
        // leaves a picture to look at.
        QVERIFY(!harness.saveScreenshot(screen + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
        QVERIFY2(showsNamed(page, expected), qPrintable(expected));
        // Every panel holds its last row whole.
        const QString cut = cutPanel(page);
        QVERIFY2(cut.isEmpty(), qPrintable(cut));
        // The refresh action is drawn as the header's icons are, never in
        // the page's tone (a red one read as an alarm).
        QQuickItem *refresh = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("root-data-refresh"));
        QVERIFY(refresh);
        // A tiny component in the same engine reads the palette's icon colour, so the expected
        // value follows the theme mode set above and is not written down as a number.
        QQmlComponent iconOf(&harness.engine());
        iconOf.setData("import QtQuick\nimport Zorvane.Theme\nQtObject { property color icon: ZorvaneTheme.palette.icon }\n",
                       QUrl());
        // create() hands ownership to the caller. Declared after the harness and the component,
        // the object is destroyed before both. It is null if the snippet does not compile, and
        // errorString() then says why.
        std::unique_ptr<QObject> theme(iconOf.create());
        QVERIFY2(theme, qPrintable(iconOf.errorString()));
        // If `iconColor` did not exist, the read would give an invalid colour, which is not equal
        // to a palette colour, so a rename fails here too.
        QCOMPARE(refresh->property("iconColor").value<QColor>(), theme->property("icon").value<QColor>());
    }

    // "Détails du score" opens the score sheet: the whole score (72.5 reads
    // 73), its components and its signals in words.
    void healthScoreSheet_data()
    {
        // These rows are separate from changeReviews_data, so a theme added there has to be added
        // here as well.
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void healthScoreSheet()
    {
        QFETCH(bool, dark);
        RootAppFixture f;
        QVERIFY(f.started);
        // The score and its components are texts, and the signals hold an empty entry between two
        // codes, so the sheet has to cope with both.
        f.service().on("GET", "/v1/root/entity-health",
                       FakeResponse::json(QJsonDocument::fromJson(R"({"success":true,"summary":{"total":1},"scores":[
                           {"title":"Cabine Matonge","score":"72.5","status":"watch",
                            "components":{"activite":"80","conformite":"65"},"signals":["pending","", "critical"]}]})").object()));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.loadInline("import QtQuick\nimport Zorvane.RootControl\nRootEntityHealthScreen {}\n");
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QObject *state = page->property("screenState").value<QObject *>();
        // The null test sits inside the wait, so a page without a state object fails by time-out
        // and is never dereferenced.
        QTRY_VERIFY(state && state->property("loaded").toBool());
        QVERIFY(harness.render(700, 1000));
        QQuickItem *details = QmlHarness::findNamed(page, QStringLiteral("root-health-score-details"));
        QVERIFY(details);
        QCOMPARE(details->property("toolTipText").toString(), QStringLiteral("Détails du score"));
        // Emits the button's signal by name, which runs its handlers without a mouse event or a
        // position on screen. The check fails if there is no such signal.
        QVERIFY(QMetaObject::invokeMethod(details, "clicked"));
        QTRY_VERIFY(QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("root-health-score-sheet-close")));
        // A fixed wait, because the close button being found shows only that the sheet exists, not
        // that it has come to rest. A shorter one could catch it half way in the screenshot.
        QTest::qWait(400); // the drawer's slide
        QVERIFY(harness.render(700, 1000));
        QML_VERIFY_NO_WARNINGS(harness);
        // contains() compares whole strings, so each expected text must be all that one item
        // shows: "Score : 73/100" inside a longer sentence would not match.
        const QStringList shown = visibleTexts(harness.window().contentItem());
        QVERIFY2(shown.contains(QStringLiteral("Score : 73/100")), qPrintable(shown.join(u'|')));
        QVERIFY(shown.contains(QStringLiteral("Composantes")));
        QVERIFY(shown.contains(QStringLiteral("Signaux")));
        // The expected words come from the same rule that labels record statuses, so the test
        // follows a change of wording. What it holds to is that signals read like statuses and not
        // as raw codes.
        const QString pending = RootRecordRules::statusLabel(QStringLiteral("pending"));
        QVERIFY2(shown.contains(pending) && shown.contains(RootRecordRules::statusLabel(QStringLiteral("critical"))),
                 qPrintable(shown.join(u'|')));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-health-score-sheet") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light")))
                     .isEmpty());
        // The page under the sheet must still have its score bar.
        QQuickItem *bar = QmlHarness::findNamed(page, QStringLiteral("root-health-score-bar"));
        QVERIFY(bar);
        harness.clear();
    }
};

// Supplies main() for the test program. The include after it is needed because the Q_OBJECT class
// is defined in a .cpp file, so its generated meta-object code has to be compiled as part of this
// one.
QTEST_MAIN(TestRootControlQml)
#include "tst_rootcontrol_qml.moc"
