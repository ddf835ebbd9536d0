// Identity documents: the one accepted form of signed link, the downloads by
// a client of their own (no token, no service header) from a documents host
// that stands in for the official one, a refused signature retried once with
// a fresh link, formats and sizes, PDFs opened with a fresh link, everything
// wiped at a lock or for another viewer, and the component offscreen.

#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "personal/identity/secure_identity_documents_state.h"
#include "personal/identity/signed_identity_document.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "support/scripted_platform_services.h"
#include "theme/theme_provider.h"
#include "personal/transfers/qr_identity_photo.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// The hex letters in this id matter: the row that upper-cases it needs a string that really
// changes, and every link built below carries this id in its path.
const QString documentsOwner = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString documentsOther = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
// Sixty-four lower-case letters, so toUpper() in the signedLink rows yields a different string; a
// signature of digits alone would come out unchanged and test nothing.
const QString signature = QString(64, u'b');
// A fixed second for the tests that judge expiry exactly. The tests that fetch set no clock on the
// state, so they build their links from the system time instead.
constexpr qint64 now = 1'800'000'000;

// The allowed origins are static, shared by every test in the process. Restoring them in the
// destructor also covers a QVERIFY that fails and returns early.
struct DocumentsOriginsGuard {
    // The old list is copied in the initialiser, before the body replaces it; the other order
    // would save the new list and restore nothing.
    explicit DocumentsOriginsGuard(const QList<QUrl> &origins) : saved(QrIdentityPhoto::allowedOrigins())
    {
        QrIdentityPhoto::setAllowedOrigins(origins);
    }
    ~DocumentsOriginsGuard() { QrIdentityPhoto::setAllowedOrigins(saved); }
    QList<QUrl> saved;
};

// Without a host the link is relative and has no /api prefix. link("front.jpg", now + 60) gives
// /v1/files/identity/, the owner's id, then /front.jpg?expires=1800000060&signature= and the 64
// letters.
QString link(const QString &file, qint64 expires, const QString &host = QString(), const QString &folder = "identity")
{
    return host + QStringLiteral("/v1/files/") + folder + u'/' + documentsOwner + u'/' + file + QStringLiteral("?expires=")
        + QString::number(expires) + QStringLiteral("&signature=") + signature;
}

// The route as the fake host registers and counts it: no query, and no /api, because the host is
// started under that prefix.
QByteArray filePath(const QString &file)
{
    return (QStringLiteral("/v1/files/identity/") + documentsOwner + u'/' + file).toUtf8();
}

// The documents host: a second fake service under /api, the allowed origin.
struct DocumentsHost {
    // The guard first saves the origins and empties the list, since the port is known only once
    // the service has started. The body then sets the real origin directly, and the guard still
    // puts the saved list back at the end.
    DocumentsHost() : origins({})
    {
        service.start("/api");
        QrIdentityPhoto::setAllowedOrigins({QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port()))});
    }
    FakeWalletService service;
    DocumentsOriginsGuard origins;
};

} // namespace

class TestSecureIdentityDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points the standard paths at separate test folders, so a run does not touch the
    // user's own application data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void signedLink_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<QString>("expected"); // empty: refused
        const QString host = QStringLiteral("https://wallet.example");
        const QString rebuilt = host + QStringLiteral("/api/v1/files/identity/") + documentsOwner + QStringLiteral("/front.jpg?expires=");
        const QString tail = QStringLiteral("&signature=") + signature;
        QTest::newRow("relative") << link("front.jpg", now + 60) << rebuilt + QString::number(now + 60) + tail;
        // The last accepted second. Together with the rows for 361 s and for now, it fixes the
        // window: expires must be greater than now and at most now + 360.
        QTest::newRow("360 s ahead") << link("front.jpg", now + 360) << rebuilt + QString::number(now + 360) + tail;
        QTest::newRow("361 s ahead") << link("front.jpg", now + 361) << QString();
        QTest::newRow("now") << link("front.jpg", now) << QString();
        QTest::newRow("past") << link("front.jpg", now - 1) << QString();
        // A path that already starts with /api must not get the prefix twice; the result equals
        // that of the plain relative link.
        QTest::newRow("api path kept") << QStringLiteral("/api") + link("front.jpg", now + 60)
                                       << rebuilt + QString::number(now + 60) + tail;
        QTest::newRow("kyc folder") << link("front.jpg", now + 60, QString(), "kyc")
                                    << host + "/api/v1/files/kyc/" + documentsOwner + "/front.jpg?expires=" + QString::number(now + 60) + tail;
        QTest::newRow("official host") << link("front.jpg", now + 60, host) << rebuilt + QString::number(now + 60) + tail;
        // An accepted absolute link is not passed through as sent: it comes back on
        // wallet.example, without www and without the explicit default port.
        QTest::newRow("www host, port 443") << link("front.jpg", now + 60, "https://www.wallet.example:443")
                                            << rebuilt + QString::number(now + 60) + tail;
        QTest::newRow("port 8443") << link("front.jpg", now + 60, host + ":8443") << QString();
        QTest::newRow("http") << link("front.jpg", now + 60, "http://wallet.example") << QString();
        QTest::newRow("foreign host") << link("front.jpg", now + 60, "https://evil.example") << QString();
        QTest::newRow("user info") << link("front.jpg", now + 60, "https://u@wallet.example") << QString();
        QTest::newRow("fragment") << link("front.jpg", now + 60) + "#f" << QString();
        QTest::newRow("extra parameter") << link("front.jpg", now + 60) + "&x=1" << QString();
        // The second signature has the same value as the first, so the refusal rests on the
        // repetition and not on a mismatch.
        QTest::newRow("repeated signature") << link("front.jpg", now + 60) + "&signature=" + signature << QString();
        QTest::newRow("upper-case signature") << link("front.jpg", now + 60).replace(signature, signature.toUpper())
                                              << QString();
        QTest::newRow("dot dot in the name") << link("a..jpg", now + 60) << QString();
        // The path names one user while signedLink() passes documentsOwner as the subject, so a
        // link well formed in all other respects is still refused.
        QTest::newRow("another owner") << link("front.jpg", now + 60).replace(documentsOwner, documentsOther) << QString();
        // The owner is compared without regard to case, yet the rebuilt address keeps the case
        // that was sent, because the signature belongs to that exact path.
        QTest::newRow("owner in upper case") << link("front.jpg", now + 60).replace(documentsOwner, documentsOwner.toUpper())
                                             << host + "/api/v1/files/identity/" + documentsOwner.toUpper() + "/front.jpg?expires="
                + QString::number(now + 60) + tail;
        // This gives file:/v1/files/..., which has a scheme but an empty host; it must not be
        // mistaken for a relative link.
        QTest::newRow("scheme without host") << QStringLiteral("file:") + link("front.jpg", now + 60) << QString();
        // Expiry and signature stay valid here, so the path alone decides the refusal.
        QTest::newRow("uploads path") << link("front.jpg", now + 60).replace("/v1/files/", "/uploads/") << QString();
    }
    void signedLink()
    {
        QFETCH(QString, descriptor);
        QFETCH(QString, expected);
        DocumentsOriginsGuard origins({QUrl(QStringLiteral("https://wallet.example")), QUrl(QStringLiteral("https://www.wallet.example"))});
        // Each row is wrapped in blanks, two before and one after, so trimming is tested along
        // with every form. A refused link becomes a null string, which matches the empty expected
        // column.
        const std::optional<QUrl> url = signedIdentityDocumentUri(QJsonValue(QStringLiteral("  ") + descriptor + QStringLiteral(" ")), documentsOwner, now);
        QCOMPARE(url ? url->toString(QUrl::FullyEncoded) : QString(), expected);
        // A descriptor that is not a JSON string is refused without being converted to text.
        QVERIFY(!signedIdentityDocumentUri(QJsonValue(42), documentsOwner, now));
    }

    // The subject's own documents: images and PDFs fetched with nothing but
    // the link, a refused signature retried once with a fresh link, another
    // type or an empty body refused.
    void downloads()
    {
        DocumentsHost host;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(documentsOwner));
        const qint64 clock = QDateTime::currentSecsSinceEpoch();
        // The parameter after the semicolon must not spoil the match on image/png.
        host.service.on("GET", filePath("front.png"), FakeResponse::raw(200, encodedImage("PNG"), "image/png; charset=binary"));
        // The queued 403 is served first and the standing answer below takes over from the second
        // request, which makes the retry visible as exactly two requests.
        host.service.enqueue("GET", filePath("back.jpg"), FakeResponse::raw(403, "{}"));
        host.service.on("GET", filePath("back.jpg"), FakeResponse::raw(200, encodedImage("JPEG"), "image/jpeg"));
        host.service.on("GET", filePath("scan.pdf"), FakeResponse::raw(200, "%PDF-1.4 x", "application/pdf"));
        // The reloaded profile offers a new link only for the back, the one document whose
        // signature is refused.
        const QJsonObject fresh{{"user_id", documentsOwner},
                                {"identity_document_urls",
                                 QJsonObject{{"identity_document_back_path", link("back.jpg", clock + 300)}}}};
        // Registered after startUnlocked(), so this answer serves the reload and not the restore
        // that came before it.
        f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}, {"profile", fresh}}));
        // Declared before the state, which holds a pointer to it, so it is destroyed after the
        // state.
        RecordingUrlLauncher launcher;
        SecureIdentityDocumentsState state(f.auth.get(), &f.client);
        state.setLauncher(&launcher);
        state.setUserId(documentsOwner);
        // The front appears twice, as a bare uploads path and as a signed link under the same key.
        // It makes one card, hence three in all, and the signed link is the one that can be
        // fetched.
        state.setProfile(QJsonObject{
            {"user_id", documentsOwner},
            {"identity_document_front_path", "/uploads/identity/x/front.png"},
            {"identity_document_urls", QJsonObject{{"identity_document_front_path", link("front.png", clock + 300)},
                                                   {"identity_document_back_path", link("back.jpg", clock + 300)},
                                                   {"passport_scan_path", link("scan.pdf", clock + 300)}}}});
        QVERIFY(state.active());
        QCOMPARE(state.cards().size(), 3);
        // A card counts as done only when it is not loading and shows an image, a PDF or a
        // failure, so a pause between two attempts does not end the wait. The final size check
        // stops an empty list from passing the loop unexamined.
        QVERIFY(QTest::qWaitFor([&] {
            for (const QVariant &card : state.cards()) {
                const QVariantMap map = card.toMap();
                if (map.value("loading").toBool() || !(map.value("image").toBool() || map.value("pdf").toBool()
                                                       || map.value("failed").toBool()))
                    return false;
            }
            return state.cards().size() == 3;
        }, zorvane::testing::waitBudget(10000)));
        const QVariantList cards = state.cards();
        QVERIFY(cards.at(0).toMap().value("image").toBool());
        QVERIFY(cards.at(1).toMap().value("image").toBool()); // after the fresh link
        QVERIFY(cards.at(2).toMap().value("pdf").toBool());
        QVERIFY(!state.imageFor("identity_document_front_path").isNull());
        QCOMPARE(host.service.countOf("GET", filePath("back.jpg")), 2);
        QCOMPARE(f.service.countOf("GET", "/auth/profile"), 2); // the restore, then one reload
        // The host's record includes the retried request, so the second attempt is held to the
        // same rule as the first.
        for (const RecordedRequest &request : host.service.requests()) {
            QVERIFY(!request.hasHeader("authorization"));
            for (const auto &[name, value] : request.headers)
                QVERIFY2(!name.startsWith("x-zorvane"), name.constData());
        }
        state.openPdf("passport_scan_path");
        QCOMPARE(launcher.opened.size(), 1);
        // The launcher receives the rebuilt address under /api, not the relative link from the
        // profile.
        QVERIFY(launcher.opened.first().path().startsWith("/api/v1/files/identity/"));

        // A lock wipes everything at once; unlocking loads again.
        f.auth->lock();
        // No event loop runs between lock() and these checks, so the wipe has to happen inside the
        // call itself and cannot be queued for later.
        QVERIFY(!state.active());
        QVERIFY(state.cards().isEmpty());
        QVERIFY(state.imageFor("identity_document_front_path").isNull());
    }

    void refusedDownloads_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<int>("status");
        // The bytes are a real PNG; the declared type alone makes this a refusal.
        QTest::newRow("gif") << encodedImage("PNG") << QByteArray("image/gif") << 200;
        QTest::newRow("empty") << QByteArray() << QByteArray("image/png") << 200;
        // 15 * 1024 * 1024 + 1 is 15,728,641 bytes, a single byte over the limit.
        QTest::newRow("over 15 MiB") << QByteArray(15 * 1024 * 1024 + 1, 'x') << QByteArray("application/pdf") << 200;
        QTest::newRow("redirect") << QByteArray() << QByteArray("image/png") << 302;
        QTest::newRow("server error") << QByteArray() << QByteArray("image/png") << 500;
    }
    void refusedDownloads()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(int, status);
        DocumentsHost host;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(documentsOwner));
        host.service.on("GET", filePath("front.png"), FakeResponse::raw(status, body, type));
        SecureIdentityDocumentsState state(f.auth.get(), &f.client);
        state.setUserId(documentsOwner);
        state.setProfile(QJsonObject{{"identity_document_front_path", link("front.png", QDateTime::currentSecsSinceEpoch() + 300)}});
        // value(0) on an empty list gives an invalid variant, which reads as not failed, so the
        // wait simply goes on until the card exists.
        QVERIFY(QTest::qWaitFor([&] { return state.cards().value(0).toMap().value("failed").toBool(); }, zorvane::testing::waitBudget(10000)));
        // One request only: unlike the 403 in downloads(), none of these answers leads to a second
        // attempt.
        QCOMPARE(host.service.countOf("GET", filePath("front.png")), 1);
    }

    // An expired link is never downloaded: the retry asks for a fresh one.
    void expiredLinkAndOtherViewers()
    {
        DocumentsHost host;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(documentsOwner));
        SecureIdentityDocumentsState state(f.auth.get(), &f.client);
        // The clock must be set before the profile, since the link, five seconds past by this
        // clock, is judged once the profile arrives.
        state.setClock([] { return now; });
        // The reload answers with another user's id and no link, so it cannot supply a replacement
        // and the card has to end as failed.
        f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}, {"profile", QJsonObject{{"user_id", documentsOther}}}}));
        state.setUserId(documentsOwner);
        state.setProfile(QJsonObject{{"identity_document_front_path", link("front.png", now - 5)}});
        QVERIFY(QTest::qWaitFor([&] { return state.cards().value(0).toMap().value("failed").toBool(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(host.service.requests().size(), 0);

        // Another user's documents: nothing at all, not even the empty text.
        SecureIdentityDocumentsState foreign(f.auth.get(), &f.client);
        foreign.setUserId(documentsOther);
        QVERIFY(!foreign.active());
        // The flag alone opens nothing; the session must hold the root role as well, as
        // rootReview() shows from the other side.
        foreign.setAllowRootReview(true); // not root
        QVERIFY(!foreign.active());
    }

    // Role and flag are both needed: root sees nothing of another user until review is allowed. No
    // documents host is set up because no profile is given and nothing is fetched.
    void rootReview()
    {
        SessionHolderFixture f;
        QVERIFY(f.start());
        QVERIFY(f.signInAs(QStringLiteral("root-1"), QStringLiteral("root")));
        f.auth->unlock();
        SecureIdentityDocumentsState state(f.auth.get(), &f.client);
        state.setUserId(documentsOwner);
        QVERIFY(!state.active());
        state.setAllowRootReview(true);
        QVERIFY(state.active());
        QVERIFY(state.cards().isEmpty()); // "Aucun fichier d’identité transmis."
        QVERIFY(state.rootView());
    }

    void component_data() { themeRows(); }
    void component()
    {
        QFETCH(bool, dark);
        DocumentsHost host;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(documentsOwner));
        host.service.on("GET", filePath("front.png"), FakeResponse::raw(200, encodedImage("PNG"), "image/png"));
        // With a 404 here and a reloaded profile that carries no link, the back has nowhere left
        // to load from, which brings up its retry button.
        host.service.on("GET", filePath("back.png"), FakeResponse::raw(404, "{}"));
        host.service.on("GET", filePath("scan.pdf"), FakeResponse::raw(200, "%PDF-1.4", "application/pdf"));
        f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}, {"profile", QJsonObject{{"user_id", documentsOwner}}}}));
        WalletApp app(nullptr, &f.client);
        // The holder stays owned by the fixture. The fixture is declared before the app and the
        // harness, so it outlives the QML that uses it.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const qint64 clock = QDateTime::currentSecsSinceEpoch();
        QVariantMap profile{{"user_id", documentsOwner},
                            {"identity_document_front_path", link("front.png", clock + 300)},
                            {"identity_document_back_path", link("back.png", clock + 300)},
                            {"passport_scan_path", link("scan.pdf", clock + 300)}};
        // The aliases let the initial properties reach the inner component through the root, and
        // let the test get hold of the component itself at the end.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.Theme
import Zorvane.Identity
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias documents: docs
    property alias userId: docs.userId
    property alias profile: docs.profile
    SecureIdentityDocuments { id: docs; anchors.fill: parent; anchors.margins: 16 }
}
)", {{"userId", documentsOwner}, {"profile", profile}});
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        // The named items may not exist yet, hence the null checks before isVisible(). Waiting for
        // both the retry and the PDF button covers the failed and the successful outcome.
        QVERIFY(QTest::qWaitFor([&] {
            auto *retry = QmlHarness::findNamed(root, QStringLiteral("identity-document-retry-identity_document_back_path"));
            auto *pdf = QmlHarness::findNamed(root, QStringLiteral("identity-document-pdf-passport_scan_path"));
            return retry && retry->isVisible() && pdf && pdf->isVisible();
        }, zorvane::testing::waitBudget(10000)));
        QVERIFY(harness.render(440, 900));
        // Checked after rendering, so warnings raised while the items are drawn count too.
        QML_VERIFY_NO_WARNINGS(harness);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QVERIFY(!harness.saveScreenshot(QStringLiteral("identity-documents") + suffix).isEmpty());
        f.auth->lock();
        // Read straight after lock() with no wait: the component must be hidden by the time the
        // call returns.
        QVERIFY(!root->property("documents").value<QQuickItem *>()->isVisible());
    }
};

// The component test needs an application object with GUI support, which this macro provides.
QTEST_MAIN(TestSecureIdentityDocuments)
#include "tst_secure_identity_documents.moc"
