// The receive page and the QR components loaded offscreen in light and dark
// with screenshots: what each page encodes, read back from the drawn window
// with ZXing; the temporary share code against the fake service; the
// identity card shown only to its own session; the action pair, the notice
// and the mode switch.

#include "receive_fixture.h"

#include "foundation/shell/route_table.h"
#include "theme/theme_provider.h"
#include "theme/zorvane_theme.h"
#include "client/core/identifiers.h"
#include "personal/transfers/qr_code_image.h"
#include "personal/transfers/qr_identity_photo.h"
#include "personal/transfers/qr_receive_screen_state.h"
#include "foundation/scanner/zorvane_qr_identity.h"

#include "support/qml_harness.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/ReadBarcode.h>

#include <QBuffer>
#include <QJsonArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

namespace {

const QUrl receiveUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Transfers/QRReceiveScreen.qml"));
// The bare fifteen digits, as the codes carry them. Pages draw the same number as 243
// 000000000123, so checks on drawn text go through ZorvaneAccountNumber::format and checks on
// encoded text use this value directly.
const QString transfersAccount = QStringLiteral("243000000000123");
const QString accountId = QStringLiteral("9b2f6c1e-1a4d-4e7b-8c21-5d6f7a8b9c0d");
// The user that every test session starts with. The identity card test uses "u-b" for somebody
// else.
const QString userId = QStringLiteral("u-a");

// Depth-first search over the visual children, the root itself first, so of several items with the
// same name the earliest in the tree wins. A null root gives null, which lets one lookup be nested
// in another. Many callers use the result without a check and so need the name to exist in the
// page.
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

// Every QR code readable in an image, as UTF-8 texts.
QStringList decodeAll(const QImage &image)
{
    // Grayscale8 stores one byte per pixel, which is what ImageFormat::Lum expects. The row stride
    // is passed on because QImage pads its rows to four bytes: an image 438 wide has rows of 440.
    // The view only borrows these pixels, so the grey image has to live until the read is over.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                int(grey.bytesPerLine()));
    // Only QR codes are looked for, so nothing else drawn on a page can be taken for another kind
    // of barcode.
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    // ReadBarcode gives a single result, so the list holds one text or none. The empty list is
    // what the page tests compare with when a page should draw no code.
    if (!result.isValid())
        return {};
    return {QString::fromStdString(result.text())};
}

// One record of an agency or cabine list. Both kinds carry their id under agency_id. Without a
// payload the key is left out altogether, and the tests then expect the id itself as the QR text:
// "cab-1" for the first cabine, but "ZORVANE-AG-0042" for the agency that has a payload.
OrderedJson structure(const QString &id, const QString &number, const QString &payload = QString())
{
    OrderedJson out = OrderedJson::object();
    out.set(QStringLiteral("agency_id"), OrderedJson(id));
    out.set(QStringLiteral("zorvane_account_number"), OrderedJson(number));
    if (!payload.isEmpty())
        out.set(QStringLiteral("qr_code_payload"), OrderedJson(payload));
    return out;
}

// The expiry is counted from the moment this function runs, not from when the reply is served, so
// a reply with a short life has to be built just before the request that uses it.
QJsonObject shareCodeReply(const QString &code, qint64 secondsLeft, const QString &number)
{
    return {{"success", true},
            {"code", code},
            {"expires_at", QDateTime::currentDateTimeUtc().addSecs(secondsLeft).toString(Qt::ISODateWithMs)},
            {"zorvane_account_number", number}};
}

// The provider is looked up by engine, so the mode concerns this harness alone. Callers set it
// before loading, so that the page is built in the right mode from the start.
void setTheme(QmlHarness &harness, bool dark)
{
    ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
}

// Gives null when the property is missing or holds another type. The page is dereferenced here, so
// tests check the load first.
QRReceiveScreenState *stateOf(QQuickItem *page)
{
    return page->property("screenState").value<QRReceiveScreenState *>();
}

// The card as the pages place it: in a column, asked to fill its width.
const QByteArray cardQml =
    "import QtQuick\n"
    "import QtQuick.Controls\n"
    "import QtQuick.Layouts\n"
    "import Zorvane.Theme\n"
    "import Zorvane.Transfers\n"
    "Rectangle {\n"
    "    property alias identity: card.identity\n"
    "    color: ZorvaneTheme.palette.appBackground\n"
    "    ColumnLayout {\n"
    "        objectName: \"column\"\n"
    "        x: 16; y: 16\n"
    "        width: parent.width - 32\n"
    "        Label { text: \"Titulaire du compte\"; color: ZorvaneTheme.palette.textSecondary; Layout.fillWidth: true }\n"
    "        ZorvaneQrIdentityCard {\n"
    "            id: card\n"
    "            objectName: \"card\"\n"
    "            caption: \"Client identifié\"\n"
    "            framed: true\n"
    "            Layout.fillWidth: true\n"
    "        }\n"
    "    }\n"
    "}\n";

// The notice named "both" sets error and success together to show which one decides the colour.
// The mode switch starts on its QR side, and each choice it reports is appended to chosen, so a
// test can see both the value and the number of reports.
const QByteArray componentsQml =
    "import QtQuick\n"
    "import QtQuick.Layouts\n"
    "import Zorvane.Theme\n"
    "import Zorvane.Transfers\n"
    "Rectangle {\n"
    "    property var chosen: []\n"
    "    color: ZorvaneTheme.palette.appBackground\n"
    "    Column {\n"
    "        width: parent.width\n"
    "        spacing: 12\n"
    "        QrIntroCard { width: parent.width; title: \"Recevoir\"; helpText: \"Faites scanner ce QR pour vous identifier.\"; compact: true }\n"
    "        QrActionPair { objectName: \"pair\"; width: parent.width; primaryText: \"Copier le compte\"; secondaryText: \"Copier QR\" }\n"
    "        QrNotice { objectName: \"both\"; width: parent.width; title: \"Code indisponible\"; message: \"Réessayez.\"; error: true; success: true }\n"
    "        QrNotice { objectName: \"success\"; width: parent.width; title: \"Compte copié\"; message: \"Le contenu a été copié dans le presse-papiers.\"; success: true }\n"
    "        QrNotice { width: parent.width; title: \"Information\"; message: \"Placez le code QR dans le cadre.\" }\n"
    "        QrReceiveModes { objectName: \"modes\"; width: parent.width; codeMode: false; onModeChosen: (mode) => chosen.push(mode) }\n"
    "    }\n"
    "}\n";

// The setting receives no data from here: it reads the preference through the session by itself,
// so the reply has to be registered before this is loaded.
const QByteArray settingQml =
    "import QtQuick\n"
    "import Zorvane.Theme\n"
    "import Zorvane.Transfers\n"
    "Rectangle {\n"
    "    color: ZorvaneTheme.palette.appBackground\n"
    "    QrPhotoVisibilitySetting { objectName: \"setting\"; x: 16; y: 16; width: parent.width - 32 }\n"
    "}\n";

} // namespace

// Each page test follows the same order: start the session, set accounts and replies, load the
// page, render, then compare the screen state, the named items and the pixels. The fixture is
// declared before the harness throughout, so the harness and its page are destroyed first, while
// the session they use still exists. Slots ending in _data fill the rows for the slot of the same
// name, which then runs once per row with its own fixture and window.
class TestTransfersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before the other slots, so paths asked of QStandardPaths lead to its test
    // locations from the first fixture on, apart from the user's real files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The router finds the page in this module's resources.
    void receivePageIsRegistered()
    {
        // An unregistered name becomes an empty URL, so it fails as a comparison that prints both
        // values.
        QCOMPARE(ScreenCatalogue::url(QStringLiteral("QRReceiveScreen")).value_or(QUrl()), receiveUrl);
    }

    // The rows cover mixed text, digits alone, characters outside ASCII and a long text, since a
    // QR code packs digits more tightly than other characters and needs more modules as the text
    // grows.
    void qrImagesReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("account reference")
            << "ZORVANE:ACCOUNT:V3:" + accountId + ":" + transfersAccount + ":4";
        QTest::newRow("share code") << "123456";
        QTest::newRow("accents") << QStringLiteral("Cabine Gombé · Kinshasa");
        // Lower case letters need byte mode, so this is 900 bytes. At level L version 20 holds 858
        // and version 21 holds 929, which makes 101 modules a side. With the quiet zone that is
        // 109 across 600 pixels, about 5.5 pixels each, still readable.
        QTest::newRow("long") << QString(900, u'z');
    }

    void qrImagesReadBack()
    {
        QFETCH(QString, text);
        // The second argument is the side of the square image in pixels, quiet zone included. The
        // margin computed below depends on the same 600.
        const QImage image = QrCodeImage::render(text, 600);
        QVERIFY(!image.isNull());
        QCOMPARE(decodeAll(image), QStringList{text});
        // Encoded once more without drawing, to learn how many modules the code has on a side.
        const auto modules = QrCodeImage::encode(text);
        QVERIFY(modules);
        // Level L, smallest version: decoding tells the level.
        const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
        // Read a second time because decodeAll keeps only the text and drops the error correction
        // level.
        const ZXing::Result result = ZXing::ReadBarcode(
            ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                             int(grey.bytesPerLine())));
        QCOMPARE(QString::fromStdString(result.ecLevel()), QStringLiteral("L"));
        // The quiet zone: the first 4 module widths are white on every side.
        const int margin = int(600 * 4 / (modules->size + 8));
        // The divisor adds four modules of margin on both sides. For "123456", a code of 21
        // modules, 2400 / 29 gives 82, so column 80 and row 80 are sampled at every seventh pixel.
        // Staying two pixels inside keeps the samples off the edge of the first dark module, where
        // rounding could matter.
        for (int i = 0; i < 600; i += 7) {
            QCOMPARE(image.pixelColor(margin - 2, i), QColor(Qt::white));
            QCOMPARE(image.pixelColor(i, margin - 2), QColor(Qt::white));
        }
    }

    void tooLongTextsHaveNoCode()
    {
        // An empty text gets no code either, which is why the page needs a placeholder.
        QVERIFY(!QrCodeImage::encode(QString()));
        // The largest QR code holds 4296 characters at level L, and that only for its restricted
        // alphanumeric set. An accented letter needs byte mode, which stops at 2953 bytes, so 4297
        // of them cannot fit even at one byte each.
        QVERIFY(!QrCodeImage::encode(QString(4297, QChar(0xe9))));
        // The refusal reaches render as a null image, which callers can test, and not as a blank
        // picture.
        QVERIFY(QrCodeImage::render(QString(4297, QChar(0xe9)), 300).isNull());
    }

    // The qr column is the exact text expected in the drawn code, and an empty one means the
    // placeholder. The shown column is the number before it is spaced for display. An empty
    // screenshot column means that none is taken for the row.
    void receivePage_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("epoch"); // 0: none; -1: no money account holder
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("screenshot");

        // The form without an epoch. With an epoch the version becomes V3 and the value is added
        // at the end, so epoch 4 gives the same text with V3 and ":4".
        const QString v2 = "ZORVANE:ACCOUNT:V2:" + accountId + ":" + transfersAccount;
        QTest::newRow("personal, light") << "/receive" << 0 << transfersAccount << false << v2 << transfersAccount << "receive-light";
        QTest::newRow("personal, dark") << "/receive" << 0 << transfersAccount << true << v2 << transfersAccount << "receive-dark";
        QTest::newRow("epoch 4") << "/receive" << 4 << transfersAccount << false
                                 << "ZORVANE:ACCOUNT:V3:" + accountId + ":" + transfersAccount + ":4" << transfersAccount << "";
        // The dash and the spaces must be gone from both the code and the displayed number, so
        // this row expects exactly what the plain digits give.
        QTest::newRow("separated number") << "/receive" << 0 << "243-000 000 000 123" << false << v2 << transfersAccount << "";
        // Fifteen digits, yet not accepted as an account number: nothing is encoded, and the page
        // shows its unavailable text in place of the number.
        QTest::newRow("number beginning 000") << "/receive" << 0 << "000123456789012" << false << ""
                                              << "Numéro de compte indisponible" << "receive-unavailable";
        // With no money account holder there is no account id to encode. The page falls back to
        // the user id and takes the number from the wallet profile.
        QTest::newRow("no money accounts") << "/receive" << -1 << transfersAccount << false
                                           << "ZORVANE:USER:V2:" + userId + ":" + transfersAccount << transfersAccount << "";
        // The agency's own payload is encoded unchanged, and the number shown is the agency's, not
        // that of the user's active account. The dark column is false here, but the ending of the
        // screenshot name turns the dark theme on.
        QTest::newRow("agency") << "/agency/receive" << 0 << transfersAccount << false << "ZORVANE-AG-0042" << "243000000000456"
                                << "receive-agency-dark";
        // The wallet's selection is "cab-9", which is not in the list, so the first cabine is
        // expected. It has no payload, so its id is the QR text.
        QTest::newRow("cabine, selection matching none") << "/cabine/receive" << 0 << transfersAccount << false << "cab-1"
                                                         << "243000000000789" << "receive-cabine";
    }

    void receivePage()
    {
        QFETCH(QString, route);
        QFETCH(int, epoch);
        QFETCH(QString, number);
        QFETCH(bool, dark);
        QFETCH(QString, qr);
        QFETCH(QString, shown);
        QFETCH(QString, screenshot);

        // Only the epoch of -1 builds the fixture without a money account holder. Zero still has
        // one, with an account that carries no epoch.
        ReceiveFixture fixture(epoch >= 0);
        QVERIFY(fixture.session.startUnlocked(userId));
        // Zero in the table becomes an absent epoch and not an epoch of zero, which is what leads
        // to the V2 text.
        if (epoch >= 0)
            fixture.accounts.activate(accountId, number, epoch > 0 ? std::optional<int>(epoch) : std::nullopt);
        OrderedJson profile = OrderedJson::object();
        profile.set(QStringLiteral("user_id"), OrderedJson(userId));
        profile.set(QStringLiteral("zorvane_account_number"), OrderedJson(number));
        fixture.wallet.profile = profile;
        fixture.wallet.agencyList = {structure(QStringLiteral("ag-1"), QStringLiteral("243000000000456"),
                                               QStringLiteral("ZORVANE-AG-0042"))};
        fixture.wallet.cabineList = {structure(QStringLiteral("cab-1"), QStringLiteral("243000000000789")),
                                     structure(QStringLiteral("cab-2"), QStringLiteral("243000000000790"))};
        // A selection that matches neither cabine, so the cabine row exercises the choice of a
        // default.
        fixture.wallet.selectedCabine = QStringLiteral("cab-9");

        QmlHarness harness;
        setTheme(harness, dark || screenshot.endsWith(QLatin1String("-dark")));
        // Wallet and accounts are filled before this point, so the state can be compared without
        // waiting. The route path alone decides whether the page is personal, for an agency or for
        // a cabine.
        QQuickItem *page = harness.load(receiveUrl, {{"routePath", route}});
        // The QML warnings are the message of the failure, since a page that does not load leaves
        // no other trace of the reason.
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 1000));
        QML_VERIFY_NO_WARNINGS(harness);

        QRReceiveScreenState *state = stateOf(page);
        QVERIFY(state);
        QCOMPARE(state->qrText(), qr);
        // As the banner writes it: three digits, a space and twelve.
        QCOMPARE(findNamed(page, QStringLiteral("qr-receive-account"))->property("text").toString(),
                 ZorvaneAccountNumber::format(shown));
        QCOMPARE(findNamed(page, QStringLiteral("qr-receive-placeholder"))->isVisible(), qr.isEmpty());
        // The code is read from the window's pixels, so a correct text in the state is not enough:
        // the code must also be drawn, unclipped and with enough contrast in this theme.
        const QStringList read = decodeAll(harness.window().grabWindow());
        QCOMPARE(read, qr.isEmpty() ? QStringList() : QStringList{qr});
        // The copy action needs a number, so it is disabled in the row where the number is
        // unavailable.
        QCOMPARE(findNamed(page, QStringLiteral("qr-action-primary"))->isEnabled(), shown != u"Numéro de compte indisponible");

        if (route.startsWith(u"/agency")) {
            QCOMPARE(state->title(), QStringLiteral("QR agence"));
            // Polled, because the reload may be started from the event loop after the page has
            // loaded.
            QTRY_COMPARE(fixture.wallet.agencyReloads, 1);
            QCOMPARE(fixture.wallet.dashboardReloads, 1);
        } else if (route.startsWith(u"/cabine")) {
            QCOMPARE(state->title(), QStringLiteral("QR cabine"));
            QCOMPARE(state->accountLabel(), QStringLiteral("Compte cabine"));
            QTRY_COMPARE(fixture.wallet.cabineReloads, 1);
        } else {
            QCOMPARE(state->title(), QStringLiteral("Mon QR"));
            // A count that should stay at zero cannot be polled for, since it would match at once.
            // The short wait gives a queued reload time to run, so an unwanted one is counted.
            QTest::qWait(20);
            // With an active money account the personal page asks the wallet for nothing. Without
            // the holder it reloads the dashboard once.
            QCOMPARE(fixture.wallet.dashboardReloads, epoch >= 0 ? 0 : 1);
        }
        if (!screenshot.isEmpty())
            QVERIFY(!harness.saveScreenshot(screenshot).isEmpty());
        // Checked again because the reloads and the screenshot ran after the first check.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The agency list of the fixture is left empty, so the page has nothing to encode. It must say
    // so and disable the second action, without falling back to the user's own code.
    void agencyWithoutStructure()
    {
        ReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        QmlHarness harness;
        QQuickItem *page = harness.load(receiveUrl, {{"routePath", "/agency/receive"}});
        QVERIFY(page);
        QVERIFY(harness.render(440, 900));
        QQuickItem *notice = findNamed(page, QStringLiteral("qr-receive-no-structure"));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->property("title").toString(), QStringLiteral("Aucune agence sélectionnée"));
        QCOMPARE(stateOf(page)->qrText(), QString());
        QVERIFY(!findNamed(page, QStringLiteral("qr-action-secondary"))->isEnabled());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("receive-agency-none")).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The page over the application's own wallet holder: the agencies and
    // cash points it loads, and the share code it asks for.
    void pageOverTheWalletHolder_data()
    {
        // The listKey column is the name under which the reply carries its array, which differs
        // between the two lists.
        QTest::addColumn<QString>("route");
        QTest::addColumn<QByteArray>("listPath");
        QTest::addColumn<QString>("listKey");
        QTest::addColumn<QString>("qr");
        QTest::addColumn<QString>("shown");
        QTest::newRow("agency") << "/agency/receive" << QByteArray("/v1/agency/my-agencies") << "agencies" << "ZORVANE-AG-0042"
                                << "243000000000456";
        QTest::newRow("cash point") << "/cabine/receive" << QByteArray("/v1/cabine/my-cabines") << "cabines" << "cab-1"
                                    << "243000000000789";
    }
    void pageOverTheWalletHolder()
    {
        QFETCH(QString, route);
        QFETCH(QByteArray, listPath);
        QFETCH(QString, listKey);
        QFETCH(QString, qr);
        QFETCH(QString, shown);
        RealWalletReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        // A bare success, so that a dashboard request from the page gets an answer and does not
        // disturb the result.
        fixture.session.service.on("GET", "/wallet/dashboard", FakeResponse::json({{"success", true}}));
        // In the cash point row the expected QR text is the id itself, so the record gets that id
        // and no payload. In the agency row the id and the payload differ, which shows that the
        // payload is preferred.
        QJsonObject record{{"agency_id", qr == u"cab-1" ? QStringLiteral("cab-1") : QStringLiteral("ag-1")},
                           {"zorvane_account_number", shown}};
        if (qr != u"cab-1")
            record.insert(QStringLiteral("qr_code_payload"), qr);
        // Registered before the page is loaded, because the page sends the list request on its
        // own.
        fixture.session.service.on("GET", listPath,
                                   FakeResponse::json({{"success", true}, {listKey, QJsonArray{record}}}));

        QmlHarness harness;
        QQuickItem *page = harness.load(receiveUrl, {{"routePath", route}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        QRReceiveScreenState *state = stateOf(page);
        QTRY_COMPARE(fixture.session.service.countOf("GET", listPath), 1);
        // The text appears only after the reply has been parsed, so it is awaited. The checks
        // after it can then be made without waiting, since they depend on the same record.
        QTRY_COMPARE(state->qrText(), qr);
        QVERIFY(!state->missingStructure());
        QCOMPARE(state->accountNumber(), shown);
        // Rendered only now, so that the grabbed window shows the loaded structure and not the
        // state before the reply.
        QVERIFY(harness.render(440, 1000));
        QCOMPARE(findNamed(page, QStringLiteral("qr-receive-account"))->property("text").toString(),
                 ZorvaneAccountNumber::format(shown));
        QVERIFY(!findNamed(page, QStringLiteral("qr-receive-no-structure"))->isVisible());
        QCOMPARE(decodeAll(harness.window().grabWindow()), QStringList{qr});
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The success and the refusal of a share code over the application's wallet holder, started
    // once by a real click and once through the state.
    void shareCodeOverTheWalletHolder()
    {
        RealWalletReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.accounts.activate(accountId, transfersAccount);
        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(shareCodeReply(QStringLiteral("482913"), 120, transfersAccount)));
        QmlHarness harness;
        QQuickItem *page = harness.load(receiveUrl, {{"routePath", "/receive"}});
        QVERIFY(page);
        QVERIFY(harness.render(440, 900));
        QRReceiveScreenState *state = stateOf(page);
        // The mode is changed and the page rendered again before the button is looked for, because
        // the click position is computed from the laid out geometry.
        state->chooseMode(true);
        QVERIFY(harness.render(440, 900));
        // The page's account action is found under the same button name, so the search starts at
        // the code actions to get the button that generates.
        QQuickItem *generate = findNamed(findNamed(page, QStringLiteral("qr-receive-code-actions")),
                                         QStringLiteral("qr-action-primary"));
        QVERIFY(generate && generate->isEnabled());
        // The mouse event is given in window coordinates, hence the mapping of the button's centre
        // to the scene.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          generate->mapToScene(QPointF(generate->width() / 2, generate->height() / 2)).toPoint());
        QTRY_COMPARE(state->activeCode(), QStringLiteral("482913"));
        QCOMPARE(fixture.session.service.countOf("POST", "/v1/qr/share-code"), 1);

        // A refusal keeps the service's text.
        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(429, {{"success", false}, {"error", "Trop de demandes."}}));
        // The state is called directly here, as the click has already been covered. The refusal
        // arrives later, so the feedback is awaited before its text is compared.
        state->generateShareCode();
        QTRY_VERIFY(state->hasFeedback());
        QCOMPARE(state->feedbackTitle(), QStringLiteral("Code indisponible"));
        QCOMPARE(state->feedbackMessage(), QStringLiteral("Trop de demandes."));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The share code: asked once, shown with its expiry, refused when it
    // names another account, gone when the active account changes, and
    // expired at its time.
    void shareCode()
    {
        // The steps build on one another: the code made by one is still active when the next
        // begins, so their order matters. A reply is queued before each request that should reach
        // the service.
        ReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.accounts.activate(accountId, transfersAccount);
        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(shareCodeReply(QStringLiteral("482913"), 120, transfersAccount)));

        QmlHarness harness;
        QQuickItem *page = harness.load(receiveUrl, {{"routePath", "/receive"}});
        QVERIFY(page);
        QVERIFY(harness.render(440, 900));
        QRReceiveScreenState *state = stateOf(page);
        QQuickItem *codeMode = findNamed(page, QStringLiteral("qr-mode-code"));
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          codeMode->mapToScene(QPointF(codeMode->width() / 2, codeMode->height() / 2)).toPoint());
        // The click takes effect at once, so no wait is needed. Choosing the mode does not ask for
        // a code: the label and the placeholder still invite the user to generate one.
        QVERIFY(state->codeMode());
        QCOMPARE(state->generateLabel(), QStringLiteral("Générer le code"));
        QCOMPARE(findNamed(page, QStringLiteral("qr-receive-code-state"))->property("text").toString(),
                 QStringLiteral("Votre code apparaîtra ici."));
        QVERIFY(harness.saveScreenshot(QStringLiteral("receive-code-empty")).size() > 0);

        state->generateShareCode();
        state->generateShareCode(); // ignored while the first runs
        QTRY_COMPARE(state->activeCode(), QStringLiteral("482913"));
        // Two calls were made but a single request went out, which shows that the second was
        // dropped and not queued.
        QCOMPARE(fixture.session.service.countOf("POST", "/v1/qr/share-code"), 1);
        QCOMPARE(fixture.session.service.last()->json().value("purpose").toString(), QStringLiteral("payment"));
        // Only the beginning is compared, since the time that follows depends on when the test
        // runs.
        QVERIFY(state->expiryText().startsWith(QStringLiteral("Expire à ")));
        QCOMPARE(state->generateLabel(), QStringLiteral("Nouveau code"));
        // The digits are separated so that a screen reader speaks them one by one and not as a
        // single number.
        QCOMPARE(state->activeCodeAccessibleName(), QStringLiteral("Code temporaire 4 8 2 9 1 3"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(harness.saveScreenshot(QStringLiteral("receive-code-active")).size() > 0);

        state->copyCode();
        QCOMPARE(state->feedbackTitle(), QStringLiteral("Code copié"));
        // The clipboard receives the plain digits, without the spaces of the accessible name.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("482913"));

        // Another account named by the reply.
        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(shareCodeReply(QStringLiteral("111111"), 120,
                                                                          QStringLiteral("243000000000999"))));
        // The reply names an account other than the active one, so its code must not appear. The
        // code 482913 shown until now must be gone as well, and is not kept as a fallback.
        state->generateShareCode();
        // The end of the request is awaited and not a new code, because a refused reply never
        // brings one.
        QTRY_VERIFY(!state->generating());
        QCOMPARE(state->activeCode(), QString());
        QVERIFY(state->feedbackIsError());
        QCOMPARE(state->feedbackTitle(), QStringLiteral("Code indisponible"));
        QCOMPARE(state->feedbackMessage(), QStringLiteral("Impossible de générer un code valide. Réessayez."));

        // A code about to expire, then a change of account.
        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(shareCodeReply(QStringLiteral("222222"), 1, transfersAccount)));
        state->generateShareCode();
        QTRY_COMPARE(state->activeCode(), QStringLiteral("222222"));
        // Nothing is called between the two waits: the code has to disappear by itself. It lives
        // about one second, so a limit of three leaves room for a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(state->activeCode(), QString(), 3000);
        QCOMPARE(findNamed(page, QStringLiteral("qr-receive-code-state"))->property("text").toString(),
                 QStringLiteral("Ce code a expiré. Générez-en un nouveau."));
        QCOMPARE(state->generateLabel(), QStringLiteral("Générer le code"));

        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(shareCodeReply(QStringLiteral("333333"), 120, transfersAccount)));
        state->generateShareCode();
        QTRY_COMPARE(state->activeCode(), QStringLiteral("333333"));
        // Both the id and the number change. The checks that follow do not wait, so the code must
        // be dropped and the QR mode restored by the time this call returns.
        fixture.accounts.activate(QStringLiteral("0c2f6c1e-1a4d-4e7b-8c21-5d6f7a8b9c0e"), QStringLiteral("243000000000456"));
        QVERIFY(!state->codeMode());
        QVERIFY(!state->hasShareCode());
        QCOMPARE(state->accountNumber(), QStringLiteral("243000000000456"));
        // Shown as a person reads it; the copy keeps the digits alone.
        QCOMPARE(state->accountNumberShown(), QStringLiteral("243 000000000456"));

        // A failure of the service keeps its text.
        fixture.session.service.enqueue("POST", "/v1/qr/share-code",
                                        FakeResponse::json(429, {{"success", false}, {"error", "Trop de demandes."}}));
        // Chosen again because the change of account has just left the code mode.
        state->chooseMode(true);
        state->generateShareCode();
        QTRY_VERIFY(state->hasFeedback());
        QVERIFY(state->feedbackIsError());
        // Only the presence of a message is required here. Its exact wording is compared in
        // shareCodeOverTheWalletHolder.
        QVERIFY(!state->feedbackMessage().isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // A locked session has no context: nothing encoded, nothing asked.
    void lockedSessionShowsNothing()
    {
        ReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.accounts.activate(accountId, transfersAccount);
        QmlHarness harness;
        QQuickItem *page = harness.load(receiveUrl, {{"routePath", "/receive"}});
        QVERIFY(page);
        QRReceiveScreenState *state = stateOf(page);
        // Establishes that there was a code before the lock, so that the empty text afterwards can
        // only come from locking.
        QVERIFY(!state->qrText().isEmpty());
        fixture.session.auth->lock();
        QVERIFY(!state->contextReady());
        QCOMPARE(state->qrText(), QString());
        state->chooseMode(true);
        // Called although the page offers nothing to ask for, to show that the state itself
        // refuses. The wait after it gives a stray request time to reach the service before the
        // count is taken.
        state->generateShareCode();
        QTest::qWait(50);
        QCOMPARE(fixture.session.service.countOf("POST", "/v1/qr/share-code"), 0);
        // With no context there is no account to copy, so not even a confirmation may appear.
        state->copyAccount();
        QVERIFY(!state->hasFeedback());
    }

    // The widths pick the layout under test. The column is 32 narrower than the window: 868 for
    // the wide rows, 388 for the usual ones and 228 for the narrow one. The withPhoto column also
    // decides whether the record has a phone number.
    void identityCard_data()
    {
        QTest::addColumn<bool>("boundToOther");
        QTest::addColumn<bool>("withPhoto");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("screenshot");
        QTest::newRow("own, photo, light") << false << true << false << 420 << "identity-card-photo";
        QTest::newRow("own, no phone, dark") << false << false << true << 420 << "identity-card-dark";
        QTest::newRow("own, photo, wide column") << false << true << false << 900 << "identity-card-wide";
        QTest::newRow("own, no phone, wide column, dark") << false << false << true << 900 << "identity-card-wide-dark";
        QTest::newRow("own, photo, narrow column") << false << true << false << 260 << "identity-card-narrow";
        QTest::newRow("another user's") << true << false << false << 420 << "identity-card-unconfirmed";
    }

    void identityCard()
    {
        QFETCH(bool, boundToOther);
        QFETCH(bool, withPhoto);
        QFETCH(bool, dark);
        QFETCH(int, windowWidth);
        QFETCH(QString, screenshot);

        ReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        const QString path = "/v1/qr/identity-photo/3f2b8c1e-9a4d-4e7b-8c21-5d6f7a8b9c0d?number=" + transfersAccount;
        // A plain square encoded to PNG in memory, so the test needs no image file. The buffer
        // must be open before save can write into the byte array behind it.
        QImage photo(300, 300, QImage::Format_RGB32);
        photo.fill(QColor(0xf5, 0x9e, 0x0b));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        // The reply is registered under the path alone, while the URL in the record also carries
        // the number as a query.
        fixture.session.service.on("GET", "/v1/qr/identity-photo/3f2b8c1e-9a4d-4e7b-8c21-5d6f7a8b9c0d",
                                   FakeResponse::raw(200, bytes, "image/png"));
        // The photo is accepted only from listed origins, and the fake service's port is known
        // only at run time. The list is static and outlives the fixture, so it is set for each row
        // and put back at the end.
        QrIdentityPhoto::setAllowedOrigins(
            {QUrl(QStringLiteral("http://127.0.0.1:%1").arg(fixture.session.service.port()))});

        OrderedJson record = OrderedJson::object();
        record.set(QStringLiteral("display_name"), OrderedJson(QStringLiteral("Awa Kabila Mwamba")));
        record.set(QStringLiteral("zorvane_account_number"), OrderedJson(transfersAccount));
        // A visible photo takes both the flag and the URL. Without these fields the card must
        // still be complete, with its text for a missing phone.
        if (withPhoto) {
            record.set(QStringLiteral("phone"), OrderedJson(QStringLiteral("+243 81 234 5678")));
            record.set(QStringLiteral("photo_visible"), OrderedJson(true));
            record.set(QStringLiteral("profile_photo_url"), OrderedJson(path));
        }
        // The identity is tied to the user it was read for. Tying it to "u-b" while "u-a" is
        // signed in gives a card that must not show its content. The result of fromJson is
        // dereferenced directly, so the record has to be one it accepts.
        const ZorvaneQrIdentity identity =
            ZorvaneQrIdentity::fromJson(record)->forActor(boundToOther ? QStringLiteral("u-b") : userId);

        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *root = harness.loadInline(cardQml);
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        // Set through the alias of the root after loading, the way a page hands over an identity
        // that arrives later.
        root->setProperty("identity", QVariant::fromValue(identity));
        QVERIFY(harness.render(windowWidth, 700));
        QQuickItem *column = findNamed(root, QStringLiteral("column"));
        QQuickItem *card = findNamed(root, QStringLiteral("card"));
        // The two parts exclude each other: either the notice that the identity is unconfirmed or
        // the fitted card, never both.
        QCOMPARE(findNamed(card, QStringLiteral("qr-identity-unconfirmed"))->isVisible(), boundToOther);
        QCOMPARE(findNamed(card, QStringLiteral("qr-identity-proportional-fit"))->isVisible(), !boundToOther);
        // Never wider than its column, at the column's left.
        const QRectF box = card->mapRectToItem(column, QRectF(0, 0, card->width(), card->height()));
        QVERIFY2(box.left() == 0 && box.right() <= column->width() + 0.5,
                 qPrintable(QStringLiteral("%1 to %2 of %3").arg(box.left()).arg(box.right()).arg(column->width())));
        if (!boundToOther) {
            // The account number as every page writes it: three digits, a space, twelve.
            QCOMPARE(findNamed(card, QStringLiteral("qr-identity-account"))->property("text").toString(),
                     transfersAccount.left(3) + u' ' + transfersAccount.mid(3));
            QCOMPARE(findNamed(card, QStringLiteral("qr-identity-phone"))->property("text").toString(),
                     withPhoto ? QStringLiteral("+243 81 234 5678") : QStringLiteral("Téléphone non renseigné"));
            QVERIFY(card->height() <= 260);
            // Framed, its surface hugs its lines, 16 around them, at the
            // column's left: no empty stretch beside them in a wide column,
            // and scaled down whole, within the column, in a narrow one.
            QQuickItem *frame = findNamed(card, QStringLiteral("qr-identity-frame"));
            QQuickItem *row = findNamed(card, QStringLiteral("qr-identity-row"));
            QVERIFY(frame && frame->isVisible() && row);
            const QRectF surface = frame->mapRectToItem(column, QRectF(0, 0, frame->width(), frame->height()));
            const QRectF lines = row->mapRectToItem(column, QRectF(0, 0, row->width(), row->height()));
            // Mapping to the column applies the card's scaling, so the mapped width over the row's
            // own width gives the factor in use.
            const qreal scale = lines.width() / row->width();
            QCOMPARE(surface.left(), 0.0);
            // Sixteen on both sides makes 32, scaled along with the content. A row of 200 at full
            // size gives a surface of 232, and at a scale of 0.8 one of 185.6. Half a pixel is
            // allowed for rounding.
            QVERIFY2(qAbs(surface.width() - (row->width() + 32) * scale) < 0.5,
                     qPrintable(QStringLiteral("%1 for a row of %2").arg(surface.width()).arg(row->width())));
            QVERIFY2(surface.right() <= column->width() + 0.5,
                     qPrintable(QStringLiteral("%1 of %2").arg(surface.right()).arg(column->width())));
            QVERIFY(qAbs(lines.left() - 16 * scale) < 0.5);
            QVERIFY(qAbs(surface.right() - lines.right() - 16 * scale) < 0.5);
            QCOMPARE(frame->height(), card->height());
            // In the wide column of 868 the card must keep its natural size and stay under 768,
            // which shows that it does not stretch although it is asked to fill the width.
            if (windowWidth > 600) {
                QCOMPARE(scale, 1.0);
                QVERIFY2(surface.width() < column->width() - 100, qPrintable(QString::number(surface.width())));
            }
            // The column of 228 is too narrow for the card, so it shrinks until the surface fills
            // the column exactly. A surface of 320 would be drawn at a scale of 0.7125.
            if (windowWidth < 300) {
                QVERIFY(scale < 1.0);
                QVERIFY(qAbs(surface.width() - column->width()) < 0.5);
            }
        }
        if (withPhoto) {
            QQuickItem *image = findNamed(card, QStringLiteral("qr-identity-photo"));
            // The picture is fetched from the fake service, so it appears some time after the
            // card. The window is rendered again to get it into the screenshot.
            QTRY_VERIFY(image->isVisible());
            QVERIFY(harness.render(windowWidth, 700));
        }
        QVERIFY(!harness.saveScreenshot(screenshot).isEmpty());

        // The same card after another user signs in.
        if (!boundToOther) {
            // The card keeps the identity tied to the first user and is not given a new one. It
            // must turn to unconfirmed from the change of session alone, and at once.
            QVERIFY(fixture.session.signInAs(QStringLiteral("u-b")));
            QVERIFY(findNamed(card, QStringLiteral("qr-identity-unconfirmed"))->isVisible());
        }
        QML_VERIFY_NO_WARNINGS(harness);
        // Puts the list back to the public origin, so that later tests do not accept the port of a
        // service that is gone.
        QrIdentityPhoto::setAllowedOrigins({QUrl(QStringLiteral("https://zorvane.cd"))});
    }

    // Theme and outcome are varied together, so two rows cover both themes and both results of the
    // read.
    void photoVisibilitySetting_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("failing");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark, failed read") << true << true;
    }

    void photoVisibilitySetting()
    {
        QFETCH(bool, dark);
        QFETCH(bool, failing);
        ReceiveFixture fixture;
        QVERIFY(fixture.session.startUnlocked(userId));
        fixture.session.service.on(
            "GET", "/v1/profile/qr-privacy",
            failing ? FakeResponse::json(500, {{"success", false}})
                    : FakeResponse::json({{"success", true}, {"data", QJsonObject{{"show_profile_photo", true}}}}));
        QmlHarness harness;
        setTheme(harness, dark);
        QQuickItem *root = harness.loadInline(settingQml);
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(420, 420));
        QQuickItem *toggle = findNamed(root, QStringLiteral("qr-photo-visibility"));
        QVERIFY(toggle);
        if (failing) {
            // After a failed read the stored choice is unknown, so the switch must stay disabled
            // and a way to retry must be visible.
            QTRY_VERIFY(findNamed(root, QStringLiteral("qr-photo-preference-error"))->isVisible());
            QVERIFY(!toggle->isEnabled());
            QVERIFY(findNamed(root, QStringLiteral("qr-photo-preference-retry"))->isVisible());
        } else {
            // The value comes from the reply, so it is awaited. The other checks rely on the read
            // having finished.
            QTRY_VERIFY(toggle->property("checked").toBool());
            QVERIFY(toggle->isEnabled());
            QVERIFY(findNamed(root, QStringLiteral("qr-photo-visibility-status"))->isVisible());
        }
        QVERIFY(harness.render(420, 420));
        QVERIFY(!harness.saveScreenshot(failing ? QStringLiteral("qr-photo-setting-error-dark")
                                                : QStringLiteral("qr-photo-setting-light"))
                     .isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The two sides of the width at which the action pair changes its layout. The pair takes the
    // full width of the window here, so the window width is the width it sees.
    void components_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("329 wide") << 329 << false;
        QTest::newRow("330 wide") << 330 << true;
    }

    void components()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);

        QmlHarness harness;
        QQuickItem *root = harness.loadInline(componentsQml);
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(width, 700));
        QCOMPARE(findNamed(root, QStringLiteral("pair"))->property("sideBySide").toBool(), sideBySide);
        QQuickItem *primary = findNamed(root, QStringLiteral("qr-action-primary"));
        QQuickItem *secondary = findNamed(root, QStringLiteral("qr-action-secondary"));
        // Compares the real positions as well as the property: equal heights mean one row,
        // different ones mean that the buttons are stacked.
        QCOMPARE(primary->y() == secondary->y(), sideBySide);

        ZorvaneTheme *theme = ZorvaneTheme::forEngine(&harness.engine());
        // When both flags are set, error wins and the notice takes the danger colour.
        QCOMPARE(findNamed(root, QStringLiteral("both"))->property("tone").value<QColor>(), theme->palette().danger);
        QCOMPARE(findNamed(root, QStringLiteral("success"))->property("tone").value<QColor>(), theme->palette().success);

        // The selected mode reports itself again.
        QQuickItem *qrMode = findNamed(root, QStringLiteral("qr-mode-qr"));
        // The QR side is already selected, and clicking it must still report. The list then holds
        // exactly one false, which also rules out a double report.
        QTest::mouseClick(&harness.window(), Qt::LeftButton, {},
                          qrMode->mapToScene(QPointF(qrMode->width() / 2, qrMode->height() / 2)).toPoint());
        QCOMPARE(root->property("chosen").toList(), QVariantList{false});
        // The width is part of the name, so the second row does not overwrite the picture of the
        // first.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("qr-components-%1").arg(width)).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Creates the application object before the slots run, which the windows and the clipboard need.
// The moc output is included after it because the Q_OBJECT class is defined in a source file and
// not in a header.
QTEST_MAIN(TestTransfersQml)
#include "tst_transfers_qml.moc"
