// Professional badges against the fake wallet service: what the two calls
// send and accept (badge form, success flag, statuses, user numbers,
// assignments), the sheet's badge gone at its expiry exactly, answers of
// another scope dropped, the buttons by role, and the sheet offscreen.

#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "client/core/wallet_exception.h"
#include "personal/identity/professional_badge_service.h"
#include "personal/identity/professional_badge_sheet_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// The token is 98 letters plus "_" and "-", so 100 characters in all, and it holds both URL-safe
// Base64 symbols. The length rows in verifyAnswers_data() are cut from it or add to it, so a
// change of length here shifts their 99 and 101.
const QString token = QString(98, u'A') + QStringLiteral("_-");
// Built from token, which has to stay above it: constants of one source file are initialised in
// the order they are written.
const QString badge = QStringLiteral("ZORVANE:STAFF:V1:") + token;

// Gives a UTC time relative to now, with milliseconds. A negative offset gives a moment already
// past, so isoIn(-1000) is an expiry of one second ago.
QString isoIn(qint64 ms)
{
    return QDateTime::currentDateTimeUtc().addMSecs(ms).toString(Qt::ISODateWithMs);
}

// Runs the task to its end and turns a WalletException into its message. An empty string means
// that the task finished without one; an exception of another type passes through and fails the
// test.
QString failureOf(QCoro::Task<ProfessionalBadgeVerification> task)
{
    try {
        runTask(std::move(task));
    } catch (const WalletException &error) {
        return error.message();
    }
    return {};
}

} // namespace

// A slot with a twin ending in _data runs once per row of it. Each test builds its own
// SessionHolderFixture, so the session, routes and recorded requests of one row never reach the
// next.
class TestProfessionalBadges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and moves the QStandardPaths locations to test directories, so
    // the runs do not touch the user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty error column means that the badge must be accepted; otherwise the column holds the
    // exact text of the exception.
    void issueAnswers_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("error");
        // Two minutes ahead, so the badge can't expire while its row runs.
        const QJsonObject good{{"success", true}, {"qr_string", badge}, {"expires_at", isoIn(120000)}};
        QTest::newRow("badge") << 200 << good << QString();
        // Only the version differs from the good badge: the token is the same, so the refusal
        // comes from the prefix.
        QTest::newRow("version 2") << 200 << QJsonObject{{"success", true}, {"qr_string", "ZORVANE:STAFF:V2:" + token},
                                                        {"expires_at", isoIn(120000)}}
                                   << "Le badge ne peut pas être affiché.";
        // The badge text itself is valid here. An expiry that can't be read as a date is enough to
        // refuse the whole answer.
        QTest::newRow("bad expiry") << 200 << QJsonObject{{"success", true}, {"qr_string", badge}, {"expires_at", "demain"}}
                                    << "Le badge ne peut pas être affiché.";
        // A 200 with success false is still a failure. Its text lacks the "Réessayez." that the
        // 500 row ends with, so the two cases stay distinguishable.
        QTest::newRow("success false") << 200 << QJsonObject{{"success", false}} << "Le service de badge est indisponible.";
        QTest::newRow("401") << 401 << QJsonObject{{"success", false}} << "Reconnectez-vous pour utiliser les badges.";
        // The body is empty in this row and the next two, so the message has to come from the HTTP
        // status alone.
        QTest::newRow("403") << 403 << QJsonObject{} << "Votre identité ne dispose pas de cet accès aux badges.";
        QTest::newRow("410") << 410 << QJsonObject{} << "Badge invalide ou expiré. Demandez un nouveau badge.";
        QTest::newRow("500") << 500 << QJsonObject{} << "Le service de badge est indisponible. Réessayez.";
    }
    void issueAnswers()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, error);
        SessionHolderFixture f;
        // The session belongs to staff-1, the same actor that is passed to issue() below. The call
        // with someone-else further down relies on that difference.
        QVERIFY(f.startUnlocked(QStringLiteral("staff-1")));
        f.service.on("GET", "/v1/professional-badge", FakeResponse::json(status, answer));
        QString seen;
        std::optional<IssuedProfessionalBadge> issued;
        try {
            issued = runTask(ProfessionalBadgeService::issue(f.client, QStringLiteral("staff-1")));
        } catch (const WalletException &failure) {
            seen = failure.message();
        }
        // This comparison has to come before issued is read. A failed QCOMPARE leaves the
        // function, so when error is empty and seen matches it, no exception was thrown and issued
        // holds a badge.
        QCOMPARE(seen, error);
        if (error.isEmpty())
            QCOMPARE(issued->qr, badge);
        // value(0) gives a default request when nothing was recorded, and its query would be empty
        // too. The count at the end of the test is what proves that a request was really sent.
        const RecordedRequest sent = f.service.requestsTo("GET", "/v1/professional-badge").value(0);
        QVERIFY(sent.rawQuery.isEmpty()); // the actor is checked, never sent
        // Another actor than the session's: refused before sending.
        if (error.isEmpty())
            QVERIFY(failureOf([&]() -> QCoro::Task<ProfessionalBadgeVerification> {
                          // The lambda adapts the return type, since failureOf() takes a task of
                          // another result type. Its closure is a temporary that lives until the
                          // full expression ends, so the captured f is still reachable while the
                          // coroutine runs.
                          co_await ProfessionalBadgeService::issue(f.client, QStringLiteral("someone-else"));
                          co_return ProfessionalBadgeVerification();
                      }()) == QStringLiteral("Le service de badge est indisponible. Réessayez."));
        // Still one request after two calls in the good row: the call for the other actor failed
        // without reaching the service.
        QCOMPARE(f.service.countOf("GET", "/v1/professional-badge"), 1);
    }

    // Each row expects either an error or lines, never both. The lines column is the result lines
    // followed by the assignment lines.
    void verifyAnswers_data()
    {
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QStringList>("lines");
        // The three entries go from well formed to unknown. The label 42 is not text, so the line
        // starts with the scope's name "Cabine"; the third entry gets neutral wording for its
        // label, role and status instead of failing the answer.
        const QJsonArray assignments{
            QJsonObject{{"label", "Guichet Gombe"}, {"role", "teller"}, {"scope", "bank"}, {"status", "active"}},
            QJsonObject{{"label", 42}, {"role", "cashier"}, {"scope", "cabine"}, {"status", "suspended"}},
            QJsonObject{{"label", "zorvane : x"}, {"role", "pilot"}, {"scope", "planet"}, {"status", "gone"}}};
        // The number arrives as text with leading zeros and is shown without them: "000123"
        // becomes "n° 123".
        const QJsonObject good{{"success", true}, {"user_number", "000123"}, {"role", "bank_staff"},
                               {"status", "active"}, {"assignments", assignments}};
        QTest::newRow("resolved") << badge << good << QString()
                                  << QStringList{"Identité professionnelle n° 123", "Rôle : Guichetier", "Statut : Actif",
                                                 "Guichet Gombe · Guichetier · Actif", "Cabine · Caissier · Suspendu",
                                                 "Affectation Zorvane · Fonction non renseignée · Indisponible"};
        // A copy of the good answer with one field changed, as in the rows below, so each row
        // differs from the accepted case in that field alone.
        QJsonObject none = good;
        none["assignments"] = QJsonArray();
        QTest::newRow("no assignment") << badge << none << QString()
                                       << QStringList{"Identité professionnelle n° 123", "Rôle : Guichetier",
                                                      "Statut : Actif", "Aucune affectation."};
        // Zero is made of digits but is not accepted as a user number, unlike "000123", which has
        // a value above zero.
        QJsonObject zero = good;
        zero["user_number"] = "0";
        QTest::newRow("user number 0") << badge << zero << "Le badge ne peut pas être vérifié." << QStringList();
        QJsonObject letter = good;
        letter["user_number"] = "12a";
        QTest::newRow("user number with a letter") << badge << letter << "Le badge ne peut pas être vérifié." << QStringList();
        QJsonObject badStatus = good;
        // A status of the wrong type fails the whole answer, with a text of its own, whereas the
        // unknown status "gone" in the first row is still displayed. Wrong type and unknown value
        // are therefore different cases.
        badStatus["assignments"] = QJsonArray{QJsonObject{{"role", "teller"}, {"scope", "bank"}, {"status", 3}}};
        QTest::newRow("assignment status a number") << badge << badStatus << "Les affectations du badge sont indisponibles."
                                                    << QStringList();
        // verifyAnswers() compares against this same text to decide whether a request is expected,
        // so the wording has to be changed in both places together.
        const QString format = QStringLiteral("Ce QR ne correspond pas à un badge Zorvane.");
        // left(99) drops the final "-", which leaves the token one character short.
        QTest::newRow("99 characters") << "ZORVANE:STAFF:V1:" + token.left(99) << good << format << QStringList();
        QTest::newRow("101 characters") << badge + "A" << good << format << QStringList();
        // In a regular expression, "$" also matches just before a final newline, so a check
        // written that way would let this row through.
        QTest::newRow("newline") << badge + "\n" << good << format << QStringList();
        // The scanned text is neither trimmed nor put in upper case before the check.
        QTest::newRow("lower case, spaces") << "  " + badge.toLower() + " " << good << format << QStringList();
        // 99 characters plus "+" make 100, so the length is right and the refusal rests on the
        // character: "+" belongs to standard Base64, not to the URL-safe form.
        QTest::newRow("plus sign") << "ZORVANE:STAFF:V1:" + token.left(99) + "+" << good << format << QStringList();
    }
    void verifyAnswers()
    {
        QFETCH(QString, qr);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, error);
        QFETCH(QStringList, lines);
        SessionHolderFixture f;
        QVERIFY(f.start());
        // Root is one of the two user types that buttonsByRole_data() lists as able to verify a
        // badge.
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.auth->unlock();
        // The route answers in the wrong-format rows as well. An empty request list there means
        // that the text was refused before sending.
        f.service.on("POST", "/v1/professional-badge/resolve", FakeResponse::json(answer));
        // The sheet receives plain pointers into the fixture. Declared after f, it is destroyed
        // first, so they stay valid for its whole life.
        ProfessionalBadgeSheetState sheet(f.auth.get(), &f.client);
        // Set before open(): a scanned text puts the sheet in verification mode, while
        // badgeExpires() leaves it out and gets the user's own badge.
        sheet.setScannedQr(qr);
        QCOMPARE(sheet.title(), QStringLiteral("Contrôle du badge"));
        sheet.open();
        // qWaitFor() keeps the event loop running, which the answer needs to arrive.
        QVERIFY(QTest::qWaitFor([&] { return !sheet.loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(sheet.errorText(), error);
        QVERIFY(!sheet.canRegenerate()); // no retry in verification mode
        QCOMPARE(sheet.resultLines() + sheet.assignmentLines(), lines);
        const QList<RecordedRequest> sent = f.service.requestsTo("POST", "/v1/professional-badge/resolve");
        if (error == QStringLiteral("Ce QR ne correspond pas à un badge Zorvane.")) {
            QVERIFY(sent.isEmpty());
        } else {
            QCOMPARE(sent.size(), 1);
            // The whole body is compared, so an extra field in the request fails the test as well
            // as a changed badge text.
            QCOMPARE(sent.first().json(), (QJsonObject{{"qr_string", qr}}));
        }
    }

    // The badge shows until its expiry exactly, then the expiry text and
    // the button for a new one; an expired answer shows no badge at all.
    void badgeExpires()
    {
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("staff-1"), QStringLiteral("bank_staff")));
        f.auth->unlock();
        // Two answers are queued for the same route during this test: the expired one for open(),
        // then a fresh one for load().
        f.service.enqueue("GET", "/v1/professional-badge",
                          FakeResponse::json({{"success", true}, {"qr_string", badge}, {"expires_at", isoIn(-1000)}}));
        ProfessionalBadgeSheetState sheet(f.auth.get(), &f.client);
        sheet.open();
        QVERIFY(QTest::qWaitFor([&] { return !sheet.loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(sheet.errorText(), QStringLiteral("Ce badge a expiré. Générez un nouveau badge."));
        QVERIFY(sheet.badgeText().isEmpty());
        QVERIFY(sheet.canRegenerate());

        // The expiry is kept in a variable so that the moment of disappearance can be compared
        // with it. 2.5 seconds leave time to see the badge first and end well within the 6000
        // budget below.
        const QDateTime expiry = QDateTime::currentDateTimeUtc().addMSecs(2500);
        f.service.enqueue("GET", "/v1/professional-badge",
                          FakeResponse::json({{"success", true}, {"qr_string", badge},
                                              {"expires_at", expiry.toString(Qt::ISODateWithMs)}}));
        // Loads again in the same sheet, so this also checks that the earlier expiry does not keep
        // the new badge from showing.
        sheet.load();
        QVERIFY(QTest::qWaitFor([&] { return !sheet.loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(sheet.badgeText(), badge);
        QVERIFY(QTest::qWaitFor([&] { return sheet.badgeText().isEmpty(); }, zorvane::testing::waitBudget(6000)));
        // The wait above would also succeed if the badge vanished too soon. This line is what
        // rules out an early disappearance.
        QVERIFY(QDateTime::currentDateTimeUtc() >= expiry);
        // The badge reads as gone from its expiry on; the sheet says so when
        // its timer fires, a moment later on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(sheet.errorText(), QStringLiteral("Ce badge a expiré. Générez un nouveau badge."), 3000);

        // A lock while a badge shows: only the session line.
        f.service.on("GET", "/v1/professional-badge",
                     FakeResponse::json({{"success", true}, {"qr_string", badge}, {"expires_at", isoIn(60000)}}).withDelay(300));
        // The answer is delayed by 300 ms, so the lock on the next line falls between the request
        // and its answer.
        sheet.load();
        f.auth->lock();
        QVERIFY(sheet.sessionChanged());
        // Longer than the 300 ms delay. Without this wait the checks below would pass before the
        // late answer had a chance to do harm.
        QTest::qWait(500);
        QVERIFY(sheet.badgeText().isEmpty());
        QVERIFY(sheet.loading()); // the late answer changed nothing
    }

    // Two separate rights: staff and agency users can show their own badge but not check one,
    // while merchants and individuals have neither.
    void buttonsByRole_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("available");
        QTest::addColumn<bool>("verify");
        QTest::newRow("bank staff") << "bank_staff" << true << false;
        QTest::newRow("superadmin") << "superadmin" << true << true;
        QTest::newRow("root") << "root" << true << true;
        QTest::newRow("agency") << "agency" << true << false;
        QTest::newRow("merchant") << "merchant" << false << false;
        QTest::newRow("individual") << "individual" << false << false;
    }
    void buttonsByRole()
    {
        QFETCH(QString, userType);
        QFETCH(bool, available);
        QFETCH(bool, verify);
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("user-9"), userType));
        f.auth->unlock();
        ProfessionalBadgeActionsState actions(f.auth.get(), &f.client);
        QCOMPARE(actions.available(), available);
        QCOMPARE(actions.canVerify(), verify);
        // The key is read while the session is unlocked and used again after the lock, so the last
        // check shows that a scan begun earlier is refused later even with the key it started
        // with.
        const QString key = actions.scopeKey();
        QCOMPARE(actions.acceptsScan(key, badge), verify);
        // The newline is refused for each user type, including those that may verify.
        QVERIFY(!actions.acceptsScan(key, badge + "\n"));
        f.auth->lock();
        QVERIFY(!actions.available());
        QVERIFY(!actions.acceptsScan(key, badge));
    }

    // Two themes by two modes, which gives four rows and four screenshots.
    void sheet_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("verification");
        QTest::newRow("badge light") << false << false;
        QTest::newRow("badge dark") << true << false;
        QTest::newRow("check light") << false << true;
        QTest::newRow("check dark") << true << true;
    }
    void sheet()
    {
        QFETCH(bool, dark);
        QFETCH(bool, verification);
        SessionHolderFixture f;
        QVERIFY(f.start());
        // Root has both rights, so the same session serves the badge rows and the check rows, and
        // the verify button has to be visible in each.
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.auth->unlock();
        f.service.on("GET", "/v1/professional-badge",
                     FakeResponse::json({{"success", true}, {"qr_string", badge}, {"expires_at", isoIn(120000)}}));
        // Here the user number is a JSON number, 4521, where verifyAnswers_data() sends text. The
        // sheet has to accept both forms.
        f.service.on("POST", "/v1/professional-badge/resolve",
                     FakeResponse::json({{"success", true}, {"user_number", 4521}, {"role", "agency_admin"},
                                         {"status", "active"},
                                         {"assignments", QJsonArray{QJsonObject{{"label", "Point de service Limete"},
                                                                                {"role", "manager"}, {"scope", "agency"},
                                                                                {"status", "active"}}}}}));
        WalletApp app(nullptr, &f.client);
        // Puts the fixture's session in the auth slot, where the QML components get it from. The
        // lambda keeps a reference to f, which is declared before app and so outlives it.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        // Declared last of the three, so the QML engine is gone before the app and the session
        // that its items use.
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.Theme
import Zorvane.Identity
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias actions: actions
    property alias sheet: sheet
    ProfessionalBadgeActions { id: actions; x: 16; y: 16 }
    ProfessionalBadgeSheet { id: sheet }
}
)");
        // A null root means that the inline QML did not load; the harness warnings then become the
        // failure text.
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QQuickItem *actions = root->property("actions").value<QQuickItem *>();
        QVERIFY(actions->isVisible());
        QVERIFY(QmlHarness::findNamed(actions, QStringLiteral("badge-verify-full"))->isVisible());
        QObject *sheet = root->property("sheet").value<QObject *>();
        // Has to be set before open(), since it decides whether the sheet checks a badge or
        // fetches the user's own.
        if (verification)
            sheet->setProperty("scannedQr", badge);
        QMetaObject::invokeMethod(sheet, "open");
        auto *state = sheet->property("sheetState").value<ProfessionalBadgeSheetState *>();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state->errorText().isEmpty());
        QTest::qWait(300);
        QVERIFY(harness.render(440, 760));
        QML_VERIFY_NO_WARNINGS(harness);
        // The name carries mode and theme, for example "professional-badge-check-dark", so no row
        // overwrites the picture of another. An empty result means that no file was saved.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("professional-badge-") + (verification ? "check" : "own")
                                        + (dark ? "-dark" : "-light"))
                     .isEmpty());
    }
};

// The moc include below is needed because the class with Q_OBJECT is defined in this source file
// and not in a header.
QTEST_MAIN(TestProfessionalBadges)
#include "tst_professional_badges.moc"
