// The scanner sheet and the QR scan page against the fake wallet service:
// the badge rule, which kinds are confirmed with the holder check, the
// account of a versioned reference, late answers after a retry, a lock or
// a new user; then every scanner view loaded offscreen in light and dark.

#include "scanner_fixture.h"
#include "file_camera.h"

#include "foundation/scanner/desktop_qr_input_state.h"
#include "personal/transfers/qr_scan_screen_state.h"
#include "foundation/scanner/qr_scanner_sheet_state.h"
#include "foundation/scanner/zorvane_qr_capture.h"
#include "foundation/shell/route_table.h"
#include "theme/theme_provider.h"
#include "widgets/widget_navigator.h"

#include "support/qml_harness.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

// The one user behind the sessions here. No fake reply contains this id, so a payload whose
// actorId equals it must have taken it from the session.
const QString userId = QStringLiteral("u-a");
// Goes into the versioned reference alone. The fake replies name the holder by account number, so
// a match or mismatch in these tests rests on the number, not on this id.
const QString accountId = QStringLiteral("9b2f6c1e-1a4d-4e7b-8c21-5d6f7a8b9c0d");
const QString account = QStringLiteral("243000000000123");
// Ends with the account number, which the confirmed holder has to match: a reply for
// 243000000000123 is accepted and one for 243000000000999 is refused, by the sheet and by the
// page.
const QString screensReference = "ZORVANE:ACCOUNT:V2:" + accountId + ":" + account;
// Long enough to pass as a badge on a badge sheet without asking the service. The row with
// "ZORVANE:STAFF:x" covers the bare namespace.
const QString badge = "ZORVANE:STAFF:V1:" + QString(100, u'a');
// The sheet gives this same message for a different holder, a refused scan, a reply without
// identity and a locked session. It is compared character by character, typographic apostrophe
// included.
const QString holderFailure =
    QStringLiteral("Le titulaire n’a pas pu être confirmé. Présentez un QR Zorvane à jour et réessayez.");
// Shared by the sheet and the page, which must refuse a badge in the same words.
const QString badgeElsewhere = QStringLiteral("Ce badge s’utilise depuis la vérification des badges professionnels.");

// The number is a parameter so that a row can let the service confirm somebody other than the
// holder who was scanned.
QJsonObject identityOf(const QString &number)
{
    return {{"display_name", "Amani Kabila"}, {"zorvane_account_number", number}, {"phone", "+243810000000"}};
}

// Puts the number in both the identity and the payload, so a row that passes another number gets a
// reply that agrees with itself and disagrees only with the scanned text.
QJsonObject holderReply(const QString &number, const QString &type = QStringLiteral("TRANSFER"))
{
    return {{"success", true}, {"qr_type", type}, {"identity", identityOf(number)},
            {"payload", QJsonObject{{"zorvane_account_number", number}}}};
}

// Keeps the order of the texts, on which firstCodeDecides depends. A nullopt gives a code that was
// seen but could not be read as text.
ZorvaneQrCapture captureOf(const QList<std::optional<QString>> &texts)
{
    QList<ZorvaneQrCode> codes;
    for (const auto &text : texts)
        codes.append(ZorvaneQrCode(text));
    return ZorvaneQrCapture(codes);
}

// Searches depth first through childItems, the visual tree, because items created by loaders,
// delegates or popups need not be QObject children of the root. The root itself counts, the first
// match wins, and a null root gives null.
QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The provider belongs to one QML engine, so the mode has to be set again for each harness.
// views() does it before loading the QML, so the first frame already has the right colours.
void setTheme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

} // namespace

// Data slots feed the test slots of the same name. Each test that counts requests builds its own
// ScannerFixture, so counts start at zero in every row; the fake camera is the state that lives on
// between rows.
class TestScannerScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode redirects the standard paths to separate test folders, so nothing here reads
        // or overwrites the real user's files. It has to come before any fixture or view is
        // created.
        QStandardPaths::setTestModeEnabled(true);
        // The views scan with a camera that has no webcam, as this machine.
        QrCameraBackend::registerFactory([this] { return std::make_unique<FileCameraBackend>(camera_); });
    }

    void pageIsRegistered()
    {
        // A route that is not registered becomes an empty URL, so the comparison fails with a
        // readable message instead of dereferencing an empty optional.
        QCOMPARE(ScreenCatalogue::url(QStringLiteral("QRScanScreen")).value_or(QUrl()),
                 QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Transfers/QRScanScreen.qml")));
    }

    // Each row sets exactly one of type and error: the sheet either closes with a payload or shows
    // a message. The test uses an empty type to choose which of the two to check.
    void sheetDetection_data()
    {
        QTest::addColumn<bool>("badgeOnly");
        QTest::addColumn<bool>("resolve");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonObject>("reply"); // empty: the service must not be asked
        QTest::addColumn<QString>("type");      // the payload returned, empty when none
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QString>("error");

        const QJsonObject none;
        // The whole path: the reference ends with the same number as the reply, so the payload is
        // returned with an identity.
        QTest::newRow("recipient confirmed") << false << true << screensReference << holderReply(account) << "account"
                                             << true << QString();
        // Resolving is on, yet no request may go out: the badge is refused from its text alone.
        QTest::newRow("badge on a payment sheet") << false << true << badge << none << QString() << false
                                                  << badgeElsewhere;
        // The prefix is enough to be refused, even when what follows is no full badge and the
        // holder check is off.
        QTest::newRow("badge namespace alone on a payment sheet, no check") << false << false << "ZORVANE:STAFF:x"
                                                                            << none << QString() << false
                                                                            << badgeElsewhere;
        // The reverse refusal: a recipient reference that a payment sheet accepts has no place on
        // a badge sheet.
        QTest::newRow("recipient on a badge sheet") << true << false << screensReference << none << QString() << false
                                                    << "Scannez un badge professionnel Zorvane à jour.";
        QTest::newRow("badge on a badge sheet") << true << false << badge << none << "staff_badge" << false << QString();
        // Resolving is on here too, so the kind of code also decides whether the service is asked.
        // The payload comes back without an identity.
        QTest::newRow("cash point, never checked") << false << true << "ZORVANE:CABINE:Cab-12" << none << "cabine"
                                                   << false << QString();
        QTest::newRow("bank desk, never checked") << false << true << "ZORVANE:BANK_BRANCH:B-1" << none
                                                  << "bank_branch" << false << QString();
        // The text holds no account number to compare, so any confirmed holder will do. The
        // returned type is the lower-case "cash".
        QTest::newRow("cash ticket checked") << false << true << "ZORVANE:CASH:C1" << holderReply(account, "CASH")
                                             << "cash" << true << QString();
        QTest::newRow("withdrawal ticket checked") << false << true << "ZORVANE:WITHDRAWAL:W1"
                                                   << holderReply(account, "WITHDRAWAL") << "withdrawal" << true
                                                   << QString();
        // The same text as in the first row with resolving off: the payload is returned at once,
        // without an identity.
        QTest::newRow("recipient without check") << false << false << screensReference << none << "account" << false
                                                 << QString();
        // The reply is successful and complete; only the number differs, ending in 999 instead of
        // 123. That alone must refuse it.
        QTest::newRow("another account than the reference") << false << true << screensReference
                                                            << holderReply(QStringLiteral("243000000000999"))
                                                            << QString() << false << holderFailure;
        // Keeps the right holder and turns only the success flag, to show that a matching identity
        // does not outweigh a refusal by the service.
        QJsonObject refused = holderReply(account);
        refused.insert(QStringLiteral("success"), false);
        QTest::newRow("success false") << false << true << screensReference << refused << QString() << false << holderFailure;
        // Bare digits are sent to the service as well. A successful answer that names no holder is
        // still a failure when the identity is asked for.
        QTest::newRow("no identity") << false << true << "123456" << QJsonObject{{"success", true}} << QString()
                                     << false << holderFailure;
    }

    void sheetDetection()
    {
        QFETCH(bool, badgeOnly);
        QFETCH(bool, resolve);
        QFETCH(QString, text);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, type);
        QFETCH(bool, identity);
        QFETCH(QString, error);

        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        // Registered even for rows with an empty reply. A request that should not be made is then
        // answered and counted, and the count below gives it away.
        fixture.session.service.on("POST", "/v1/qr/scan", FakeResponse::json(reply));
        QrScannerSheetState sheet(fixture.session.auth.get(), &fixture.session.client);
        sheet.setProfessionalBadgeOnly(badgeOnly);
        sheet.setResolveIdentity(resolve);
        // Must come back as agency_id in the request body, which is checked below.
        sheet.setCabineId(QStringLiteral("cab-7"));
        sheet.reset();
        QSignalSpy chosen(&sheet, &QrScannerSheetState::payloadChosen);
        // An empty code and a code without text are skipped.
        sheet.detect(captureOf({std::nullopt, QStringLiteral("   "), text}));
        // Rows without a reply must be settled as soon as detect() returns, so they get no wait.
        // For the others, a refusal ends the busy state while an accepted payload keeps it, hence
        // the two ways for this wait to end.
        if (!reply.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(!sheet.busy() || chosen.size() == 1, 5000);
        // Busy while it closes with a payload; a refusal leaves it ready.
        QCOMPARE(sheet.busy(), !type.isEmpty());
        QCOMPARE(sheet.errorMessage(), error);
        QCOMPARE(fixture.session.service.countOf("POST", "/v1/qr/scan"), reply.isEmpty() ? 0 : 1);
        if (!reply.isEmpty()) {
            const auto sent = fixture.session.service.requestsTo("POST", "/v1/qr/scan").first();
            const QJsonObject body = QJsonDocument::fromJson(sent.body).object();
            // The service receives the scanned text whole, not the account number or the ticket id
            // cut out of it.
            QCOMPARE(body.value(u"qr_data").toString(), text);
            QCOMPARE(body.value(u"agency_id").toString(), QStringLiteral("cab-7"));
        }
        QCOMPARE(chosen.size(), type.isEmpty() ? 0 : 1);
        if (type.isEmpty()) {
            // While the message shows, a new capture is ignored.
            sheet.detect(ZorvaneQrCapture::fromText(QStringLiteral("ZORVANE:CABINE:Cab-12")));
            QCOMPARE(chosen.size(), 0);
            sheet.retry();
            QVERIFY(sheet.errorMessage().isEmpty());
            // Retrying does more than clear the message: it also moves the camera on to its second
            // generation.
            QCOMPARE(sheet.cameraGeneration(), 2);
            return;
        }
        // First argument of the first emission. The size check above has already left the test if
        // there was no emission, so the index is valid.
        const auto payload = chosen.at(0).at(0).value<ZorvaneQrPayload>();
        QCOMPARE(payload.type(), type);
        QCOMPARE(payload.raw(), text);
        QCOMPARE(payload.hasIdentity(), identity);
        if (identity) {
            QCOMPARE(payload.identity()->accountNumber(), account);
            // The reply holds no user id, so this shows the identity being tied to the user who
            // was signed in for the scan.
            QCOMPARE(payload.identity()->actorId().value_or(QString()), userId);
        }
    }

    // The first code that classifies decides.
    void firstCodeDecides()
    {
        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        QrScannerSheetState sheet(fixture.session.auth.get(), &fixture.session.client);
        sheet.reset();
        QSignalSpy chosen(&sheet, &QrScannerSheetState::payloadChosen);
        // Both codes are valid and neither needs the service, so a single signal with "A" shows
        // that order decides and that the second code is not sent after the first.
        sheet.detect(captureOf({QStringLiteral("ZORVANE:CABINE:A"), QStringLiteral("ZORVANE:CABINE:B")}));
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.at(0).at(0).value<ZorvaneQrPayload>().value(), QStringLiteral("A"));
    }

    // An answer that comes back after "Scanner à nouveau", a lock, another
    // user or the sheet's closing changes nothing.
    void lateAnswersAreDropped_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("retry") << "retry";
        QTest::newRow("closed") << "closed";
        QTest::newRow("locked") << "locked";
        QTest::newRow("signed out") << "signed out";
    }

    void lateAnswersAreDropped()
    {
        QFETCH(QString, event);
        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        // The 300 ms delay keeps the answer under way while the event happens.
        fixture.session.service.on("POST", "/v1/qr/scan", FakeResponse::json(holderReply(account)).withDelay(300));
        QrScannerSheetState sheet(fixture.session.auth.get(), &fixture.session.client);
        sheet.reset();
        QSignalSpy chosen(&sheet, &QrScannerSheetState::payloadChosen);
        sheet.detect(ZorvaneQrCapture::fromText(screensReference));
        QVERIFY(sheet.busy());
        // The request must have reached the service before the event. Otherwise the event could
        // stop it from being sent, and there would be no late answer to drop.
        QVERIFY(fixture.session.service.waitForRequests(1));
        // The last branch takes every other row name, here "signed out". A new event needs a
        // branch of its own or it silently signs out.
        if (event == u"retry")
            sheet.retry();
        else if (event == u"closed")
            sheet.dismiss();
        else if (event == u"locked")
            fixture.session.auth->lock();
        else
            fixture.session.signOut();
        // Twice the delay of the answer, so it has had time to arrive before the checks. A shorter
        // wait could pass just because nothing had come back yet.
        QTest::qWait(600);
        // Neither a payload nor a message: an answer that is dropped must not be reported as a
        // failure either.
        QCOMPARE(chosen.size(), 0);
        QVERIFY(sheet.errorMessage().isEmpty());
        // Only "Scanner à nouveau" leaves the busy state; otherwise the sheet
        // waits, busy, until the user closes it.
        QCOMPARE(sheet.busy(), event != u"retry");
    }

    void lockedSessionFailsAtOnce()
    {
        ScannerFixture fixture;
        // start() leaves the session locked, unlike startUnlocked() in the other tests.
        QVERIFY(fixture.session.start(userId));
        QrScannerSheetState sheet(fixture.session.auth.get(), &fixture.session.client);
        sheet.reset();
        sheet.detect(ZorvaneQrCapture::fromText(screensReference));
        // Read without waiting, since the failure must be there when detect() returns. The count
        // below confirms that it was decided without a request.
        QCOMPARE(sheet.errorMessage(), holderFailure);
        QCOMPARE(fixture.session.service.countOf("POST", "/v1/qr/scan"), 0);
    }

    // Confirmed and destination are separate: a cash point is confirmed but leads nowhere. The
    // target is filled for transfers alone, so it stays empty even for the rows that go to gift
    // cards or checkout.
    void scanPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonObject>("reply"); // empty: no request
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("target");

        const QJsonObject none;
        const QString ready = QStringLiteral("Vérifiez le titulaire du compte avant de continuer.");
        QTest::newRow("cash point") << "ZORVANE:CABINE:Cab-12" << none << true << "QR du point de service détecté"
                                    << "Choisissez un dépôt ou un retrait pour vérifier le point de service."
                                    << QString() << QString();
        QTest::newRow("badge") << badge << none << false << "Scan non confirmé" << badgeElsewhere << QString()
                               << QString();
        // The prefix is recognised in lower case too, so this is reported as an invalid gift code
        // rather than sent to the service as an unknown text.
        QTest::newRow("bad gift code") << "zorvane:gift:v1:zz" << none << false << "Scan non confirmé"
                                       << "Ce QR de bon cadeau est invalide." << QString() << QString();
        // Sixty-four characters after the prefix make a well-formed code. It is confirmed without
        // a request and leads to the gift cards page with no transfer target.
        QTest::newRow("gift code") << "ZORVANE:GIFT:V1:" + QString(64, u'a') << none << true
                                   << "Bon cadeau privé reconnu"
                                   << "Le commerçant peut préparer une demande dans Bons cadeaux. Le bénéficiaire "
                                      "doit ensuite confirmer le montant sur son propre appareil. Cette lecture ne "
                                      "débite rien."
                                   << "/gift-cards" << QString();
        // The target keeps the whole reference, not just the account number at its end.
        QTest::newRow("versioned reference") << screensReference << holderReply(account) << true << "Scan confirmé" << ready
                                             << "/transfer" << screensReference;
        // The scanned digits are not an account reference, so the target is the number the service
        // confirmed: "123456" becomes 243000000000123.
        QTest::newRow("share code") << "123456" << holderReply(account) << true << "Scan confirmé" << ready
                                    << "/transfer" << account;
        // Success and a transfer type are not enough without a holder. The page has its own
        // message for this, different from the one on the sheet.
        QTest::newRow("transfer without identity") << "123456"
                                                   << QJsonObject{{"success", true}, {"qr_type", "TRANSFER"}}
                                                   << false << "Scan non confirmé"
                                                   << "Le destinataire de ce QR ne peut pas être identifié."
                                                   << QString() << QString();
        QTest::newRow("another account") << screensReference << holderReply(QStringLiteral("243000000000999")) << false
                                         << "Scan non confirmé"
                                         << "Le compte confirmé ne correspond pas au QR présenté. Demandez un nouveau QR."
                                         << QString() << QString();
        // The code is trimmed and its slash encoded: " MP12AB/34 " gives /checkout/MP12AB%2F34.
        // Left as it is, the slash would split the code into two path segments.
        QTest::newRow("merchant") << "MERCHANT-QR"
                                  << QJsonObject{{"success", true},
                                                 {"qr_type", "MERCHANT"},
                                                 {"payment", QJsonObject{{"payment_code", " MP12AB/34 "}}},
                                                 {"merchant", QJsonObject{{"business_name", "Boutique Lumière"}}}}
                                  << true << "Scan confirmé" << "Vérifiez le marchand avant de continuer vers le paiement."
                                  << "/checkout/MP12AB%2F34" << QString();
        // The service confirms this ticket, and the sheet accepts the same reply, but the page
        // refuses it by its type and sends the holder to the counter.
        QTest::newRow("cash ticket") << "ZORVANE:CASH:C1" << holderReply(account, "CASH") << false << "Scan non confirmé"
                                     << "Ce QR est un ticket de guichet. Présentez-le à l’agent ; celui-ci doit le "
                                        "vérifier depuis son espace banque ou cabine."
                                     << QString() << QString();
        // The error text of the service contains a payload, so the page must show its general
        // message instead of repeating that text.
        QTest::newRow("refusal naming a payload") << "123456"
                                                  << QJsonObject{{"success", false}, {"error", "ZORVANE:USER:abc"}}
                                                  << false << "Scan non confirmé"
                                                  << "Ce QR ne peut pas être confirmé. Demandez un QR Zorvane à jour."
                                                  << QString() << QString();
    }

    void scanPage()
    {
        QFETCH(QString, text);
        QFETCH(QJsonObject, reply);
        QFETCH(bool, confirmed);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, destination);
        QFETCH(QString, target);

        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.session.service.on("POST", "/v1/qr/scan", FakeResponse::json(reply));
        QRScanScreenState page(fixture.session.auth.get(), &fixture.session.client);
        page.setLocation(QStringLiteral("/scan"));
        // Needed before detect(), because a hidden page ignores codes.
        page.setPageVisible(true);
        page.detect(ZorvaneQrCapture::fromText(text));
        // A scan that needs the service is already verifying when detect() returns, so this cannot
        // pass before the answer. Rows decided from the text alone pass at once.
        QTRY_VERIFY_WITH_TIMEOUT(!page.verifying(), 5000);
        QCOMPARE(page.confirmed(), confirmed);
        // Once a scan is decided, exactly one of the two is true.
        QCOMPARE(page.failed(), !confirmed);
        QCOMPARE(page.statusTitle(), title);
        QCOMPARE(page.statusMessage(), message);
        QCOMPARE(page.destination(), destination);
        QCOMPARE(page.transferTarget(), target);
        QCOMPARE(fixture.session.service.countOf("POST", "/v1/qr/scan"), reply.isEmpty() ? 0 : 1);
        // Later captures wait for a reset.
        page.detect(ZorvaneQrCapture::fromText(QStringLiteral("ZORVANE:CABINE:X")));
        QCOMPARE(page.statusTitle(), title);
        QSignalSpy leave(&page, &QRScanScreenState::leave);
        page.primaryAction();
        // The one button has two roles: with a destination it leaves for it, otherwise it starts
        // again. A confirmed cash point has no destination, so it starts again just like a
        // refusal.
        if (confirmed && !destination.isEmpty()) {
            QCOMPARE(leave.size(), 1);
            QCOMPARE(leave.at(0).at(0).toString(), destination);
        } else {
            QCOMPARE(leave.size(), 0);
            QCOMPARE(page.statusTitle(), QStringLiteral("Prêt à scanner"));
        }
    }

    void scanPageDropsAnswersAfterALock()
    {
        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.session.service.on("POST", "/v1/qr/scan", FakeResponse::json(holderReply(account)).withDelay(300));
        QRScanScreenState page(fixture.session.auth.get(), &fixture.session.client);
        page.setLocation(QStringLiteral("/qr/scan"));
        page.setPageVisible(true);
        // Taken before the scan, so that the lock can be shown to have moved the camera to a newer
        // generation.
        const int camera = page.cameraGeneration();
        page.detect(ZorvaneQrCapture::fromText(screensReference));
        QVERIFY(page.verifying());
        fixture.session.auth->lock();
        // Checked without waiting: the lock must clear the page itself, not leave that to the
        // answer still under way.
        QVERIFY(!page.verifying());
        QCOMPARE(page.statusTitle(), QStringLiteral("Prêt à scanner"));
        QVERIFY(page.cameraGeneration() > camera);
        // Outlasts the 300 ms delay, so the checks below are made after the answer could have
        // arrived.
        QTest::qWait(600);
        QVERIFY(!page.confirmed());
        QVERIFY(!page.actorKnown());
        // A hidden page takes no code.
        fixture.session.auth->unlock();
        // The session has been unlocked again, so a code ignored from here on is ignored because
        // the page is hidden, not because of the lock.
        page.setPageVisible(false);
        page.detect(ZorvaneQrCapture::fromText(QStringLiteral("ZORVANE:CABINE:X")));
        QVERIFY(!page.scanned());
    }

    void paymentCode_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("route");
        // Spaces are trimmed and letters raised, so " mp0123456789 " gives /checkout/MP0123456789.
        QTest::newRow("lower case") << " mp0123456789 " << "/checkout/MP0123456789";
        QTest::newRow("too short") << "MP12345" << QString();
        // Refused although it ends in a valid code: the field takes the code itself, not an
        // address that contains it.
        QTest::newRow("a link") << "https://zorvane.cd/checkout/MP0123456789" << QString();
    }

    void paymentCode()
    {
        QFETCH(QString, typed);
        QFETCH(QString, route);
        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        QRScanScreenState page(fixture.session.auth.get(), &fixture.session.client);
        page.setPageVisible(true);
        QSignalSpy leave(&page, &QRScanScreenState::leave);
        // The route is asked for first and then acted on. Both must agree: an empty route means
        // that entering the same text sends no signal.
        QCOMPARE(page.paymentCodeRoute(typed), route);
        page.enterPaymentCode(typed);
        QCOMPARE(leave.size(), route.isEmpty() ? 0 : 1);
    }

    // The sheet's typed way in from the keyboard alone, in a laptop's window
    // and in smaller ones: Tab reaches "Contenu du QR" and the sheet shows
    // it, Tab leaves it (no tab typed), and the next Tab is "Utiliser ce QR",
    // shown as well.
    void typedWayInByTab_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("800x600") << QSize(800, 600);
        QTest::newRow("440x560") << QSize(440, 560);
    }
    void typedWayInByTab()
    {
        QFETCH(QSize, window);
        // No camera is listed, so the sheet opens on a machine without a webcam, where typing is
        // the way in.
        camera_.listed.clear();
        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        QmlHarness harness;
        QQuickItem *root = harness.loadInline("import QtQuick\nimport QtQuick.Controls\nimport Zorvane.Theme\nimport Zorvane.Scanner\n"
                                              "Rectangle { color: ZorvaneTheme.palette.appBackground\n"
                                              "  property alias sheet: sheet\n"
                                              "  ZorvaneQrScannerSheet { id: sheet; title: \"Scanner le destinataire\";"
                                              " instruction: \"Le destinataire affiche son QR Zorvane\" } }\n");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(window.width(), window.height()));
        QObject *sheet = root->property("sheet").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
        // A popup's opened turns true once its enter transition is over, so focus and positions
        // are not read in the middle of the animation.
        QTRY_VERIFY(sheet->property("opened").toBool());
        // A popup's content is shown in the window's overlay, not below the root item, so searches
        // start from its contentItem.
        QQuickItem *content = sheet->property("contentItem").value<QQuickItem *>();
        QQuickItem *pasted = nullptr;
        QQuickItem *use = nullptr;
        // The assignments are part of the condition on purpose: each try searches again until both
        // items exist, and the pointers are then ready for use below.
        QTRY_VERIFY((pasted = findNamed(content, QStringLiteral("qr-pasted-text"))) && (use = findNamed(content, QStringLiteral("qr-use-text"))));
        // Walks up from the item with active focus, because the focus may sit on an inner editor
        // of the named control rather than on the control itself.
        const auto holdsFocus = [&](QQuickItem *item) {
            for (QQuickItem *up = harness.window().activeFocusItem(); up; up = up->parentItem())
                if (up == item)
                    return true;
            return false;
        };
        // Seen: inside the window and not clipped off by the sheet (its
        // middle lies within what the sheet's frame shows).
        const auto shown = [&](QQuickItem *item) {
            // Renders on each call so that any scrolling or layout caused by the last key has
            // reached the geometry before it is measured.
            harness.render(window.width(), window.height());
            const QRectF box = QmlHarness::sceneRect(item);
            const QRectF frame = QmlHarness::sceneRect(content).intersected(QRectF(QPointF(0, 0), QSizeF(window)));
            return frame.contains(box.center());
        };
        // The number of stops before the field is not fixed. The limit of 30 ends the loop if
        // focus never gets there, and the failure message then tells how many were tried.
        int tabs = 0;
        while (!holdsFocus(pasted) && tabs < 30) {
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
            ++tabs;
        }
        QVERIFY2(holdsFocus(pasted), qPrintable(QStringLiteral("after %1 Tab").arg(tabs)));
        QTRY_VERIFY2(shown(pasted), qPrintable(QStringLiteral("%1,%2 in %3x%4").arg(QmlHarness::sceneRect(pasted).x())
                                                   .arg(QmlHarness::sceneRect(pasted).y()).arg(window.width()).arg(window.height())));
        // Sent key by key to the window, so the text arrives only if the field really takes the
        // keyboard. Setting the property would not show that.
        for (const char typed : QByteArrayLiteral("ZORVANE:USER"))
            QTest::keyClick(&harness.window(), typed);
        QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QVERIFY(!holdsFocus(pasted));
        // A tab character taken in by the field would appear at the end of this text.
        QCOMPARE(pasted->property("text").toString(), QStringLiteral("ZORVANE:USER"));
        // One Tab from the field must land here, so a new focus stop between the two breaks the
        // test.
        QVERIFY2(holdsFocus(use), qPrintable(harness.window().activeFocusItem() ? harness.window().activeFocusItem()->objectName() : QString()));
        QTRY_VERIFY(shown(use));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("scanner-sheet-keys-") + QString::fromLatin1(QTest::currentDataTag())).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // Every view offscreen in light and dark, with no QML warning; the sheet
    // and the page talk to the fake service through the application object.
    void views_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("dark");
        // The names steer views() by prefix: those beginning with "sheet" open the scanner sheet,
        // those beginning with "page" load the page, and "input" is the camera alone. Seven views
        // in two themes give 14 rows.
        for (const char *view : {"input", "sheet", "sheet-error", "sheet-pasted-error", "page", "page-confirmed", "page-code"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, light").arg(QLatin1String(view)))) << view << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, dark").arg(QLatin1String(view)))) << view << true;
        }
    }

    void views()
    {
        QFETCH(QString, view);
        QFETCH(bool, dark);
        camera_.listed.clear();
        ScannerFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.session.service.on("POST", "/v1/qr/scan", FakeResponse::json(holderReply(account)));
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *root = nullptr;
        if (view == u"input") {
            root = harness.loadInline("import QtQuick\nimport Zorvane.Theme\nimport Zorvane.Scanner\n"
                                      "Rectangle { color: ZorvaneTheme.palette.appBackground\n"
                                      "  ZorvaneQrCamera { objectName: \"camera\"; anchors.fill: parent } }\n");
        } else if (view.startsWith(u"sheet")) {
            root = harness.loadInline("import QtQuick\nimport QtQuick.Controls\nimport Zorvane.Theme\nimport Zorvane.Scanner\n"
                                      "Rectangle { color: ZorvaneTheme.palette.appBackground\n"
                                      "  property alias sheet: sheet\n"
                                      "  ZorvaneQrScannerSheet { id: sheet; title: \"Scanner le destinataire\";"
                                      " instruction: \"Le destinataire affiche son QR Zorvane\" } }\n");
        } else {
            root = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Transfers/QRScanScreen.qml")));
        }
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        if (view.startsWith(u"page")) {
            // The page is loaded on its own, so its location is set by hand, before the first
            // frame is rendered.
            QVERIFY(WidgetNavigator::current());
            WidgetNavigator::current()->setLocation(QStringLiteral("/scan"));
        }
        QVERIFY(harness.render(440, 900));
        if (view.startsWith(u"sheet")) {
            QObject *sheet = root->property("sheet").value<QObject *>();
            QVERIFY(QMetaObject::invokeMethod(sheet, "open"));
            auto *state = sheet->property("sheetState").value<QrScannerSheetState *>();
            QTRY_VERIFY(sheet->property("visible").toBool());
            // The badge comes in as a camera capture here and is refused without the service. The
            // next case sends the same badge through the text field.
            if (view == u"sheet-error")
                state->detect(ZorvaneQrCapture::fromText(badge));
            if (view == u"sheet-pasted-error") {
                // A pasted text the sheet refuses: the refusal is said once,
                // under that text, and the text stays in view above the
                // sheet's foot.
                QQuickItem *content = sheet->property("contentItem").value<QQuickItem *>();
                QQuickItem *input = nullptr;
                QTRY_VERIFY((input = findNamed(content, QStringLiteral("zorvane-qr-camera"))));
                // Searched within the camera item, so this is its own text field and not another
                // one elsewhere in the sheet.
                QQuickItem *pasted = findNamed(input, QStringLiteral("qr-pasted-text"));
                QVERIFY(pasted);
                // Filling the field and submitting are separate steps here: the property puts the
                // text in view, and submitText() below hands the same text to the sheet.
                pasted->setProperty("text", badge);
                auto *inputState = input->property("inputState").value<DesktopQrInputState *>();
                QVERIFY(inputState);
                inputState->submitText(badge);
                QTRY_VERIFY(!state->errorMessage().isEmpty());
                // The field has to show the very message held by the sheet's state, and it may
                // take a moment for the value to reach it.
                QTRY_COMPARE(pasted->property("errorText").toString(), state->errorMessage());
                QQuickItem *sheetError = findNamed(content, QStringLiteral("qr-sheet-error"));
                QVERIFY(sheetError);
                // The sheet's own error line must exist but stay hidden, otherwise the refusal
                // would appear twice.
                QVERIFY(!sheetError->isVisible());
                // The error line makes the field taller, so the layout is brought up to date
                // before positions are compared.
                QVERIFY(harness.render(440, 900));
                QQuickItem *retry = findNamed(content, QStringLiteral("qr-sheet-retry"));
                QVERIFY(retry && retry->isVisible());
                // Compared in scene coordinates because the two items have different parents. The
                // field must end above the button, and the check after this one makes sure it was
                // not pushed out at the top instead.
                QTRY_VERIFY2(QmlHarness::sceneRect(pasted).bottom() <= QmlHarness::sceneRect(retry).top(),
                             qPrintable(QStringLiteral("%1 > %2").arg(QmlHarness::sceneRect(pasted).bottom())
                                            .arg(QmlHarness::sceneRect(retry).top())));
                QVERIFY(QmlHarness::sceneRect(pasted).top() >= QmlHarness::sceneRect(content).top());
            }
        }
        QQuickItem *pageRoot = root;
        if (view.startsWith(u"page")) {
            auto *state = root->property("screenState").value<QRScanScreenState *>();
            QVERIFY(state);
            // The page learns its user through the application object, so the scan waits until
            // that has happened.
            QTRY_VERIFY(state->actorKnown());
            if (view == u"page-confirmed") {
                state->detect(ZorvaneQrCapture::fromText(screensReference));
                QTRY_VERIFY2_WITH_TIMEOUT(state->confirmed(),
                                          qPrintable(state->statusTitle() + QStringLiteral(" / ") + state->statusMessage()), 5000);
                QVERIFY(findNamed(pageRoot, QStringLiteral("qr-scan-identity"))->isVisible());
            }
            if (view == u"page-code") {
                // The code dialog is drawn on a card of its own, opaque from
                // its title to its buttons.
                QObject *dialog = pageRoot->findChild<QObject *>(QStringLiteral("qr-scan-code-dialog"));
                // Found with findChild because a dialog is a QObject but not an Item, so a walk
                // through the visual children would miss it.
                QVERIFY(dialog);
                QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
                QTRY_VERIFY(dialog->property("opened").toBool());
                auto *card = dialog->property("background").value<QQuickItem *>();
                QVERIFY(card);
                // Beside the field, halfway down: the card, not the page
                // (read again until the theme's colours have settled, and
                // where the card is once the window has its size: a dialog
                // opened before is centred again when the window is resized).
                const auto drawn = [&] {
                    // The spot is worked out again after each render, 6 pixels in from the card's
                    // left edge and halfway down, so it follows the card when it is centred anew.
                    harness.render(440, 900);
                    const QPointF spot = card->mapToScene(QPointF(6, card->height() / 2));
                    return harness.window().grabWindow().pixelColor(spot.toPoint()).rgb();
                };
                // The software renderer may round a blended channel by one.
                const QRgb wanted = card->property("color").value<QColor>().rgb();
                // Compares channel by channel and leaves out alpha. A difference of 2 passes and
                // one of 3 fails, so 250 matches 252 but not 253.
                const auto near = [](QRgb a, QRgb b) {
                    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 && qAbs(qBlue(a) - qBlue(b)) <= 2;
                };
                // drawn() runs again on each try, so every comparison uses a fresh frame. The
                // longer limit leaves time for the colours to settle.
                QTRY_VERIFY2_WITH_TIMEOUT(near(drawn(), wanted),
                                          qPrintable(QStringLiteral("drawn %1, the card %2")
                                                         .arg(drawn(), 8, 16, QLatin1Char('0'))
                                                         .arg(wanted, 8, 16, QLatin1Char('0'))),
                                          10000);
                // Typed, the code is checked by Return as by "Vérifier": a
                // wrong one keeps the dialog and says so, a good one goes
                // to the payment.
                QSignalSpy leave(state, &QRScanScreenState::leave);
                // Nothing clicks into the dialog first, so this also relies on its field having
                // the focus when it opens.
                const auto type = [&](const char *text) {
                    for (const char *c = text; *c; ++c)
                        QTest::keyClick(&harness.window(), *c);
                };
                type("MP12");
                QTest::keyClick(&harness.window(), Qt::Key_Return);
                // A std::function because the search calls itself for the children. Visibility is
                // checked along with the text, so a message present but hidden does not count.
                const std::function<bool(QQuickItem *)> says = [&](QQuickItem *item) {
                    if (item->isVisible() && item->property("text").toString()
                            == QStringLiteral("Vérifiez le code fourni par le marchand."))
                        return true;
                    const QList<QQuickItem *> children = item->childItems();
                    return std::any_of(children.cbegin(), children.cend(), says);
                };
                QTRY_VERIFY(says(harness.window().contentItem()));
                QVERIFY(dialog->property("opened").toBool());
                QCOMPARE(leave.size(), 0);
                // Added to the "MP12" still in the field, which makes MP1234567890. This works
                // only if the failed attempt kept what was typed.
                type("34567890");
                QTest::keyClick(&harness.window(), Qt::Key_Return);
                QTRY_COMPARE(leave.size(), 1);
                QTRY_VERIFY(!dialog->property("visible").toBool());
            }
        }
        QTest::qWait(100);
        QVERIFY(harness.render(440, 900));
        QTRY_VERIFY_WITH_TIMEOUT(harness.window().contentItem(), 1000);
        // The idle views alone: the others have a message, a result or a dialog in front and are
        // checked above.
        if (view == u"input" || view == u"sheet" || view == u"page") {
            // No webcam here: the scanner says so.
            QQuickItem *status = findNamed(harness.window().contentItem(), QStringLiteral("qr-live-status"));
            if (view == u"sheet") {
                // The search starts inside the sheet, so the status found is the one belonging to
                // its own camera.
                QObject *sheet = root->property("sheet").value<QObject *>();
                QQuickItem *content = sheet->property("contentItem").value<QQuickItem *>();
                status = findNamed(content, QStringLiteral("qr-live-status"));
            }
            QVERIFY(status);
            QTRY_COMPARE_WITH_TIMEOUT(status->property("text").toString(),
                                      QStringLiteral("Aucune webcam détectée. Connectez une caméra puis réessayez."), 5000);
            // The scanner page then says nothing of a frame to place the code in.
            if (view == u"page") {
                QQuickItem *notice = findNamed(harness.window().contentItem(), QStringLiteral("qr-scan-notice"));
                QVERIFY(notice);
                QTRY_VERIFY(!notice->isVisible());
            }
            // Without a picture the preview is drawn in the theme: no black
            // band across the sheet.
            QQuickItem *preview = findNamed(status->parentItem(), QStringLiteral("qr-live-preview"));
            QVERIFY(preview);
            QVERIFY(harness.render(440, 900));
            const QImage shown = harness.window().grabWindow();
            // A quarter of the way across and halfway down the preview, turned into window
            // coordinates to match the grabbed image.
            const QPoint middle = preview->mapToScene(QPointF(preview->width() / 4, preview->height() / 2)).toPoint();
            // Lightness runs from 0 to 255. Black gives 0 and fails, while the limit of 20 leaves
            // room for the surface colour of the dark theme.
            QVERIFY2(shown.pixelColor(middle).lightness() > 20,
                     qPrintable(shown.pixelColor(middle).name()));
        }
        QVERIFY(harness.render(440, 900));
        // The name joins view and theme, for example "scanner-page-code-dark", so no row
        // overwrites another's picture. An empty result fails the test.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("scanner-%1-%2").arg(view, dark ? u"dark" : u"light")).isEmpty());
        // Kept last so that warnings raised by any step above, the final render included, are
        // caught.
        QML_VERIFY_NO_WARNINGS(harness);
    }

private:
    // The registered factory reads this through its captured pointer whenever a backend is made,
    // so the test object has to outlive every view that scans. The QML tests empty its list before
    // loading anything.
    FileCamera camera_;
};

// Provides main() with the application object the views need. The moc file is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestScannerScreens)
#include "tst_scanner_screens.moc"
