// The sheet that explains a refusal for a too low identity level: its texts
// and route from the service's `kyc_data`, the identity guard on the chosen
// route, the sheet offscreen in light and dark, and the money screens' host
// of the widgets opening it by the address the identity module gives.

#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "personal/identity/kyc_insufficient_sheet_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

// Checks one refusal at three depths: the state object alone against a table of texts, the state
// with a real session behind it, and the QML sheet loaded offscreen, first by its address and then
// through the widgets' host. Test data passes through kycData, whose variant map is accepted by
// setKycData as well as by the QML functions. In the tests with a session, the fixture is declared
// before the app or the state, because both are given pointers into it and must be destroyed
// first. The QML tests wait on the visible property between openings, and look for warnings once
// the last opening is done.
void zorvaneProvideHolders_identity(WalletApp &app);

namespace {

// Text that does not parse, or is not a JSON object, gives an empty map and no error. A typing
// slip in a row's JSON therefore shows up as default texts, not as a parse failure.
QVariantMap kycData(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

} // namespace

class TestKycInsufficientSheet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests and points the standard paths at test locations, so a run
    // does not touch the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("data");
        // The eight texts are matched by position with the list built in texts(); a change of
        // order in one needs the same change in the other.
        QTest::addColumn<QStringList>("texts"); // title, subtitle, action, button, route, tier, current, required
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<bool>("completeProfile");
        // A map with an entry but none of the expected keys. With no tier code the heading is
        // still "Compte " with its trailing space.
        QTest::newRow("nothing but the code")
            << QByteArray(R"({"x":1})")
            << QStringList{"Vérification KYC requise", "Niveau requis pour cette opération", "Compléter la vérification.",
                           "Soumettre les documents KYC", "/kyc", "Compte ", "Aucune", "unknown"}
            << QStringList() << true;
        // Level 3 picks the reinforced texts and puts level=3 in the route. The missing "Adresse"
        // is expected neither in the list nor as a profile button, whereas the level 2 row with
        // missing fields shows both.
        QTest::newRow("enhanced needed")
            << QByteArray(R"({"required_level":3,"kyc_level":1,"missing_fields":["Adresse"],"tier_code":"diamond"})")
            << QStringList{"Vérification KYC requise", "Niveau requis pour cette opération",
                           "Soumettez les justificatifs de vérification renforcée avant de reprendre le transfert.",
                           "Soumettre la vérification renforcée", "/kyc?level=3", "Compte Diamant", "Aucune", "unknown"}
            << QStringList() << false;
        // The pending state wins over action_required: "Envoyez la pièce." must not appear. Level
        // 2 adds nothing to the route, so pending=1 is its one parameter. A tier code such as
        // prestige is shown as it came, while diamond becomes "Diamant".
        QTest::newRow("pending at level 2")
            << QByteArray(R"({"required_level":2,"is_pending_review":true,"action_required":"Envoyez la pièce.","kyc_status_label":"en_attente","tier_code":"prestige"})")
            << QStringList{"KYC en attente", "Dossier soumis pour validation",
                           "Votre dossier de vérification est en cours d’examen.", "Voir mon dossier KYC",
                           "/kyc?pending=1", "Compte prestige", "En attente", "unknown"}
            << QStringList() << true;
        // With both flags set, the title follows the rejection, while the subtitle, action, button
        // and route follow the pending review. The route then joins both parameters with an
        // ampersand.
        QTest::newRow("rejected and pending at level 3")
            << QByteArray(R"({"required_level":3,"is_pending_review":true,"is_rejected":true,"required_status_label":"enhanced_verified"})")
            << QStringList{"KYC à corriger", "Dossier soumis pour validation",
                           "Votre dossier de vérification est en cours d’examen.", "Voir mon dossier KYC",
                           "/kyc?level=3&pending=1", "Compte ", "Aucune", "Verifie renforce"}
            << QStringList() << false;
        // A flag must be a real boolean: "true" as text leaves the dossier not pending, so the
        // route stays /kyc. Of the four missing fields only the two strings are kept, in order,
        // and the markup in the second one is passed on unchanged.
        QTest::newRow("rejected at level 2, fields among other values")
            << QByteArray(R"({"required_level":2,"kyc_level":1,"is_rejected":true,"is_pending_review":"true","missing_fields":["Nom",4,null,"<b>Ville</b>"],"action_required":"Ajoutez votre adresse."})")
            << QStringList{"KYC à corriger", "Niveau requis pour cette opération", "Ajoutez votre adresse.",
                           "Corriger les documents KYC", "/kyc", "Compte ", "Aucune", "unknown"}
            << QStringList{"Nom", "<b>Ville</b>"} << true;
        QTest::newRow("profile complete hides the fields")
            << QByteArray(R"({"required_level":2,"profile_complete":true,"missing_fields":["Nom"]})")
            << QStringList{"Vérification KYC requise", "Niveau requis pour cette opération", "Compléter la vérification.",
                           "Soumettre les documents KYC", "/kyc", "Compte ", "Aucune", "unknown"}
            << QStringList() << false;
        // Compare "enhanced needed", where the number 3 gives /kyc?level=3: the same digit as text
        // leaves the plain route and the general texts.
        QTest::newRow("level as text counts as none")
            << QByteArray(R"({"required_level":"3","kyc_level":2.5})")
            << QStringList{"Vérification KYC requise", "Niveau requis pour cette opération", "Compléter la vérification.",
                           "Soumettre les documents KYC", "/kyc", "Compte ", "Aucune", "unknown"}
            << QStringList() << true;
    }
    void texts()
    {
        QFETCH(QByteArray, data);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, missing);
        QFETCH(bool, completeProfile);
        // The texts are read without a session. The cast gives the null a definite pointer type
        // for the choice of constructor.
        KycInsufficientSheetState state(static_cast<AuthProvider *>(nullptr));
        state.setKycData(kycData(data));
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QStringList{state.title(), state.subtitle(), state.actionText(), state.mainButtonText(),
                              state.kycRoute(), state.tierHeading(), state.currentLabel(), state.requiredLabel()}),
                 texts);
        QCOMPARE(state.shownMissingFields(), missing);
        QCOMPARE(state.showCompleteProfile(), completeProfile);
    }

    // The route chosen opens only for the identity kept at opening.
    void identityGuard_data()
    {
        // Besides "lock" and "signOut", a non-empty word here is used as the id of the user to
        // sign in, so a new kind of change also needs its own branch in identityGuard().
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("opens");
        QTest::newRow("unchanged") << "" << true;
        QTest::newRow("locked") << "lock" << false;
        QTest::newRow("signed out") << "signOut" << false;
        QTest::newRow("another user") << "user-2" << false;
    }
    void identityGuard()
    {
        QFETCH(QString, change);
        QFETCH(bool, opens);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        KycInsufficientSheetState state(f.auth.get());
        state.setKycData(kycData(R"({"required_level":2})"));
        QVERIFY(state.routeToOpen(QStringLiteral("/kyc")).isEmpty()); // not opened yet
        // Records the identity that later calls are compared with, so it has to run before the
        // change below; taken afterwards, it would record the changed session.
        state.capture();
        if (change == u"lock") {
            f.auth->lock();
        } else if (change == u"signOut") {
            f.signOut();
        } else if (!change.isEmpty()) {
            QVERIFY(f.signInAs(change));
            // Unlocked again, so that the refusal in this row comes from the different user and
            // not from a lock, which has a row of its own.
            f.auth->unlock();
        }
        QCOMPARE(state.routeToOpen(QStringLiteral("/kyc")), opens ? QStringLiteral("/kyc") : QString());
    }

    void sheet_data()
    {
        themeRows();
    }
    void sheet()
    {
        QFETCH(bool, dark);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        WalletApp app(nullptr, &f.client);
        // The app receives the fixture's own holder as a plain pointer; the fixture keeps
        // ownership, and the lambda refers to it.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        QmlHarness harness;
        // Set before the QML is loaded, so the colours are already those of the row's theme when
        // the items are created.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // The wrapper keeps the created sheet in a property and counts its finished signals, which
        // lets the C++ side read both by name. If creation fails, the property holds no object and
        // the check below prints the engine's warnings.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Controls
import Zorvane.Theme
Rectangle {
    width: 440; height: 900
    color: ZorvaneTheme.palette.appBackground
    property var sheet: null
    property int finishedCount: 0
    Component.onCompleted: {
        // Opened by its address, as the money screens do.
        const component = Qt.createComponent("qrc:/qt/qml/Zorvane/Identity/KycInsufficientSheet.qml")
        sheet = component.createObject(this)
        sheet.finished.connect(() => finishedCount += 1)
    }
}
)");
        QObject *window = root;
        QVERIFY2(window, qPrintable(harness.warnings().join(u'\n')));
        QObject *sheet = window->property("sheet").value<QObject *>();
        QVERIFY2(sheet, qPrintable(harness.warnings().join(u'\n')));
        // A refusal without identity-level data shows nothing.
        QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QVariant()));
        // Read without waiting: the signal has to be emitted within the show call itself.
        QCOMPARE(window->property("finishedCount").toInt(), 1);
        QVERIFY(!sheet->property("visible").toBool());
        // An empty object is data: the sheet opens with its defaults and
        // leads to the wizard.
        QMetaObject::invokeMethod(sheet, "show", Q_ARG(QVariant, QVariant(QVariantMap())));
        QTRY_VERIFY(sheet->property("visible").toBool());
        QObject *emptyState = sheet->property("sheetState").value<QObject *>();
        QVERIFY(emptyState);
        QCOMPARE(emptyState->property("kycRoute").toString(), QStringLiteral("/kyc"));
        QCOMPARE(emptyState->property("mainButtonText").toString(), QStringLiteral("Soumettre les documents KYC"));
        QVERIFY(harness.render(440, 900));
        // The theme is part of the name, so the dark and light runs do not overwrite each other's
        // picture.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-insufficient-sheet-empty") + QString::fromLatin1(dark ? "-dark" : "-light"))
                     .isEmpty());
        QMetaObject::invokeMethod(sheet, "close");
        // Without this wait, the next check for a visible sheet could pass on the first opening,
        // before the second has taken effect.
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QMetaObject::invokeMethod(
            sheet, "show",
            Q_ARG(QVariant, QVariant(kycData(R"({"required_level":2,"kyc_level":1,"tier_code":"silver","kyc_status_label":"basic","required_status_label":"identity_verified","missing_fields":["Adresse","Photo identité"]})"))));
        QTRY_VERIFY(sheet->property("visible").toBool());
        // A popup can report itself visible while it is still moving into place, so the picture is
        // taken a little later.
        QTest::qWait(300);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-insufficient-sheet") + QString::fromLatin1(dark ? "-dark" : "-light"))
                     .isEmpty());
    }

    // A money screen's KycInsufficientSheetHost (the widgets', which know
    // no identity module) opens the sheet the identity module gives once
    // its holders are provided, on the first refusal, and keeps it.
    void hostOpensTheGivenSheet()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        zorvaneProvideHolders_identity(app);
        QmlHarness harness;
        // The alias makes the host, otherwise known only by its QML id, readable through
        // property("host").
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.Widgets
Item {
    width: 440; height: 900
    property alias host: host
    KycInsufficientSheetHost { id: host }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QObject *host = root->property("host").value<QObject *>();
        QVERIFY(host);
        // The call's own result is checked as well, so a renamed or missing function fails here
        // and not later as an absent sheet.
        QVERIFY(QMetaObject::invokeMethod(
            host, "showKycInsufficientSheet",
            Q_ARG(QVariant, QVariant(kycData(R"({"required_level":3,"kyc_level":1})")))));
        QObject *sheet = host->property("sheet").value<QObject *>();
        QVERIFY2(sheet, qPrintable(harness.warnings().join(u'\n')));
        QTRY_VERIFY(sheet->property("visible").toBool());
        QObject *state = sheet->property("sheetState").value<QObject *>();
        QVERIFY(state);
        // The level 3 route shows that the host passed the refusal's data on to the sheet and did
        // not merely open it.
        QCOMPARE(state->property("kycRoute").toString(), QStringLiteral("/kyc?level=3"));
        QCOMPARE(state->property("mainButtonText").toString(), QStringLiteral("Soumettre la vérification renforcée"));
        QMetaObject::invokeMethod(sheet, "close");
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(host, "showKycInsufficientSheet", Q_ARG(QVariant, QVariant(QVariantMap()))));
        // Comparing the pointers proves that the second refusal reuses the first sheet instead of
        // creating another.
        QCOMPARE(host->property("sheet").value<QObject *>(), sheet);
        QTRY_VERIFY(sheet->property("visible").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Supplies main() with the application object and event loop that the waits need. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestKycInsufficientSheet)
#include "tst_kyc_insufficient_sheet.moc"
