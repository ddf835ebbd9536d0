// The change review offscreen in light and dark with no QML warning, with
// screenshots: collapsed and opened, for a comparison, a payroll dossier, a
// reset plan and a fee-policy panel; a payload that shows nothing takes no
// room.

#include "theme/theme_provider.h"

#include "support/qml_harness.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QtTest>

namespace {

// Text that is not a JSON object gives an empty map and no error, because fromJson returns a null
// document whose object is empty. A broken literal would thus reach the QML as a payload without
// content.
QVariantMap payloadOf(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object().toVariantMap();
}

// The four map properties start empty and are filled by loadInline under the same names, so a key
// in the test has to match a property here. The object names are what findNamed looks for. The
// last review has its payload written in place: its one change, internal, is not something to
// show.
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
    Column {
        x: 16; y: 16
        width: parent.width - 32
        spacing: 12
        RootChangeReview { objectName: "details"; width: parent.width; payload: details }
        RootChangeReview { objectName: "payroll"; width: parent.width; payload: payroll }
        RootChangeReview { objectName: "reset"; width: parent.width; payload: reset }
        CompanyFeePolicyReviewPanel { objectName: "policy"; width: parent.width; payload: policy }
        RootChangeReview { objectName: "nothing"; width: parent.width; payload: ({ changes: { internal: 1 } }) }
    }
}
)qml";

} // namespace

// Both tests load inline QML with hand-written payloads and no wallet or service behind them, so
// what appears comes from the payload and the theme.
class TestRootControlQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changeReviews_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The same page is rendered twice, first collapsed and then opened, so the collapsed
    // screenshot has to be taken before expanded is set.
    void changeReviews()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The payloads differ in shape on purpose: the first compares before with changes, the
        // payroll one has an operation and terms, and the reset one brings ready-made before_after
        // rows. In the first, tier_code has a former value and phone has none, so a change without
        // a known "before" is covered too.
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
                        "reason":"Offre de lancement."})")}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(harness.render(640, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-change-review-collapsed") + suffix).isEmpty());
        QQuickItem *nothing = QmlHarness::findNamed(root, QStringLiteral("nothing"));
        // Hidden and zero height are both checked. A Column leaves out invisible items, so a
        // hidden review adds no spacing either. The pointer is tested first because findNamed may
        // find nothing.
        QVERIFY(nothing && !nothing->isVisible() && nothing->implicitHeight() == 0);
        // The fee-policy panel is left out: it is another type, and the test takes it as it stands
        // in both screenshots.
        for (const char *name : {"details", "payroll", "reset"}) {
            QQuickItem *review = QmlHarness::findNamed(root, QString::fromLatin1(name));
            QVERIFY(review && review->isVisible());
            // setProperty goes by name, so this text has to follow any renaming of the QML
            // property.
            review->setProperty("expanded", true);
        }
        // The page is rendered taller than the first time, 1300 against 900, to make room for the
        // opened reviews.
        QVERIFY(harness.render(640, 1300));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("root-change-review-open") + suffix).isEmpty());
    }

    // A pending tile of another root's fee-policy change, opened: nobody
    // signed in, so "Valider" stays disabled and the details say why.
    void approvalTile_data() { changeReviews_data(); }

    // The tile takes a whole approval record, with the change itself nested under payload_parsed
    // in the same format as the policy payload above. Here the former effective_at is null, so a
    // policy that had no date before is covered as well.
    void approvalTile()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The tile has its own record property, so the outer one must be reached as parent.record;
        // a bare record would bind the property to itself. Expanded is set in the QML, so one
        // render is enough to show the details.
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
        QQuickItem *approve = QmlHarness::findNamed(root, QStringLiteral("approval-approve"));
        // The button must exist and be disabled: a missing button also fails here, so the check
        // cannot pass just because the tile drew nothing.
        QVERIFY(approve && !approve->isEnabled());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("sensitive-approval-tile") + (dark ? QStringLiteral("-dark") : QStringLiteral("-light"))).isEmpty());
    }
};

// QTEST_MAIN supplies the main function, so this file builds into a test program of its own and
// can hold just one such line.
QTEST_MAIN(TestRootControlQml)
#include "tst_rootcontrol_qml.moc"
