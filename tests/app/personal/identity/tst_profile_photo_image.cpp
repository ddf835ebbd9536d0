// Private profile photos: the one request path built from a profile's photo
// fields (every part checked), the fetch with the session against the fake
// wallet service (headers, sizes, allowed origins), the photo forgotten at a
// lock or a new input, a late answer dropped, and the component offscreen.

#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "personal/identity/profile_photo_image_state.h"
#include "personal/identity/profile_photo_path.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"
#include "personal/transfers/qr_identity_photo.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Two different valid UUIDs: owner is the user whose photo is asked for, and other stands for
// someone else's path, descriptor or user id.
const QString owner = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e");
const QString other = QStringLiteral("7c9e6679-7425-40de-944b-e07fc1f90ae7");
// 64 lower-case hexadecimal characters, the form that a ref must have. The rows with 63 characters
// and with upper-case letters are refused.
const QString ref = QString(64, u'a');
const QString officialHost = QStringLiteral("https://wallet.example");

QString photoRoute() { return QStringLiteral("/v1/profile/photo/") + owner; }

// A real PNG of exactly `size` bytes (the decoder stops at its end marker).
QByteArray pngOfSize(qint64 size)
{
    // The padding is size minus the encoded length, so size must not be smaller than the encoded
    // image. A negative count gives no padding, and the result would then be longer than asked.
    QByteArray bytes = encodedImage("PNG");
    return bytes + QByteArray(size - bytes.size(), '\0');
}

// The allowed photo origins pointed at `origins` for one test.
struct OriginsGuard {
    // saved is filled in the initialiser list, before the body replaces the origins. The list is
    // shared by the whole process, so without a restore it would leak into the next test.
    explicit OriginsGuard(const QList<QUrl> &origins) : saved(QrIdentityPhoto::allowedOrigins())
    {
        QrIdentityPhoto::setAllowedOrigins(origins);
    }
    // Runs on an early return too, which matters because a failed QVERIFY or QCOMPARE leaves the
    // test function at once.
    ~OriginsGuard() { QrIdentityPhoto::setAllowedOrigins(saved); }
    QList<QUrl> saved;
};

// The origin is built from the port of the running service, so it can't be a constant like
// officialHost.
QUrl serviceOrigin(const FakeWalletService &service)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port()));
}

} // namespace

// Each test that fetches builds its own session and fake service, and then sets the allowed
// origins through OriginsGuard, because the list is static and not part of the fixture.
class TestProfilePhotoImage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Moves the QStandardPaths locations to test directories for the whole run, away from the
    // user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row gives the four inputs of profilePhotoPath() and the one path expected. Most
    // refusals keep a valid file beside a bad descriptor, which shows that a bad part stops the
    // request instead of being skipped.
    void requestPath_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<bool>("full");
        QTest::addColumn<QString>("photoPath");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("expected"); // empty: no request
        const QString file = QStringLiteral("/uploads/identity/") + owner + QStringLiteral("/photo.jpg");
        // The file path as it appears inside the query, with each slash written as %2F. Comparing
        // encoded text means that a change of encoding fails the rows.
        const QString source = QStringLiteral("source=%2Fuploads%2Fidentity%2F") + owner + QStringLiteral("%2Fphoto.jpg");
        const QString base = photoRoute() + u'?';
        const QString descriptor = photoRoute() + QStringLiteral("?ref=") + ref;
        QTest::newRow("stored path") << QString() << false << file << owner << base + source + "&size=thumbnail";
        QTest::newRow("full size") << QString() << true << file << owner << base + source + "&size=full";
        // The files address is rewritten to the stored form: /api/v1/files/identity/<id>/a.png
        // gives a source of /uploads/identity/<id>/a.png.
        QTest::newRow("api files path")
            << QString() << false << QStringLiteral("/api/v1/files/identity/") + owner + QStringLiteral("/a.png") << owner
            << base + "source=%2Fuploads%2Fidentity%2F" + owner + "%2Fa.png&size=thumbnail";
        // The leading slash is added, and with no user id given the one in the path is used for
        // the route.
        QTest::newRow("path without slash")
            << QString() << false << QStringLiteral("uploads/identity/") + owner + QStringLiteral("/a.png") << QString()
            << base + "source=%2Fuploads%2Fidentity%2F" + owner + "%2Fa.png&size=thumbnail";
        // The path belongs to owner and the user id is other. Both are valid UUIDs, but they
        // differ, so there is no request.
        QTest::newRow("another user's path") << QString() << false << file << other << QString();
        // The ids are compared with their case: the same UUID in upper case in the path does not
        // match the lower-case user id.
        QTest::newRow("upper-case path, lower-case user")
            << QString() << false << QStringLiteral("/uploads/identity/") + owner.toUpper() + QStringLiteral("/p.jpg")
            << owner << QString();
        // A user id that is not a UUID does not block the path. The route takes the id found in
        // the path, unlike the row with another user's UUID.
        QTest::newRow("user id not a uuid") << QString() << false << file << QStringLiteral("user-1")
                                            << base + source + "&size=thumbnail";
        // A file name may not begin with a dot, and the next row says the same for an underscore.
        QTest::newRow("dot file") << QString() << false << QStringLiteral("/uploads/identity/") + owner + "/.photo"
                                  << owner << QString();
        QTest::newRow("underscore file") << QString() << false << QStringLiteral("/uploads/identity/") + owner + "/_p"
                                         << owner << QString();
        // One file name is allowed after the user's folder, so a further slash is refused.
        QTest::newRow("two segments") << QString() << false << QStringLiteral("/uploads/identity/") + owner + "/a/b.jpg"
                                      << owner << QString();
        QTest::newRow("dot dot") << QString() << false << QStringLiteral("/uploads/identity/") + owner + "/../x.jpg"
                                 << owner << QString();
        QTest::newRow("path with a query") << QString() << false << file + "?x=1" << owner << QString();
        QTest::newRow("path on a foreign host") << QString() << false << QStringLiteral("https://evil.example") + file
                                                << owner << QString();
        // An allowed origin is accepted and then removed: the expected result is the same as for
        // the plain stored path.
        QTest::newRow("path on the official host") << QString() << false << officialHost + file << owner
                                                   << base + source + "&size=thumbnail";
        // The port is part of the origin, so the official host on 8443 counts as a different one.
        QTest::newRow("path on a port") << QString() << false << officialHost + ":8443" + file << owner << QString();
        QTest::newRow("relative descriptor") << descriptor << false << QString() << owner
                                             << base + "ref=" + ref + "&size=thumbnail";
        // Ref and source are both sent, ref first. The size=full in the descriptor is dropped in
        // favour of the size asked for, here the thumbnail.
        QTest::newRow("descriptor and identity file") << descriptor + "&size=full" << false << file << owner
                                                      << base + "ref=" + ref + "&" + source + "&size=thumbnail";
        // A file outside the identity folder is left out without spoiling the descriptor, so the
        // request carries the ref alone.
        QTest::newRow("descriptor and other file") << descriptor << true << QStringLiteral("/static/x.png") << owner
                                                   << base + "ref=" + ref + "&size=full";
        // The file beside it is valid for owner, yet there is no fallback to it: a descriptor for
        // someone else ends the matter.
        QTest::newRow("descriptor of another user") << QStringLiteral("/v1/profile/photo/") + other + "?ref=" + ref
                                                    << false << file << owner << QString();
        QTest::newRow("descriptor gives the id") << descriptor << false << QString() << QString()
                                                 << base + "ref=" + ref + "&size=thumbnail";
        // size is the one extra key tolerated in these rows; an unknown key such as v refuses the
        // descriptor.
        QTest::newRow("descriptor extra key") << descriptor + "&v=2" << false << file << owner << QString();
        QTest::newRow("descriptor repeated ref") << descriptor + "&ref=" + ref << false << file << owner << QString();
        QTest::newRow("descriptor ref of 63") << photoRoute() + "?ref=" + QString(63, u'a') << false << file << owner
                                              << QString();
        QTest::newRow("descriptor upper-case ref") << photoRoute() + "?ref=" + QString(64, u'A') << false << file
                                                   << owner << QString();
        // The scheme counts too: the right host over http is not the allowed https origin.
        QTest::newRow("descriptor on http") << QStringLiteral("http://wallet.example") + descriptor << false << file
                                            << owner << QString();
        QTest::newRow("descriptor on another host") << QStringLiteral("https://evil.example") + descriptor << false
                                                    << file << owner << QString();
        QTest::newRow("descriptor on 8443") << officialHost + ":8443" + descriptor << false << file << owner
                                            << QString();
        QTest::newRow("descriptor on the official host") << officialHost + descriptor << false << QString() << owner
                                                         << base + "ref=" + ref + "&size=thumbnail";
        // 443 is the default port of https, so writing it out leaves the origin equal to the
        // second one allowed in requestPath().
        QTest::newRow("descriptor on www, port 443") << QStringLiteral("https://www.wallet.example:443") + descriptor
                                                     << false << QString() << owner
                                                     << base + "ref=" + ref + "&size=thumbnail";
        QTest::newRow("descriptor with a fragment") << descriptor + "#x" << false << file << owner << QString();
        QTest::newRow("descriptor with user info") << QStringLiteral("https://u@wallet.example") + descriptor << false
                                                   << file << owner << QString();
        QTest::newRow("nothing") << QString() << false << QString() << owner << QString();
        // The route names a user but no photo, and without a ref or a source there is nothing to
        // ask for.
        QTest::newRow("no source nor ref") << photoRoute() << false << QString() << owner << QString();
    }
    void requestPath()
    {
        QFETCH(QString, descriptor);
        QFETCH(bool, full);
        QFETCH(QString, photoPath);
        QFETCH(QString, userId);
        QFETCH(QString, expected);
        // Both hosts are allowed for each row; the www row depends on the second. The guard puts
        // the former list back when the row ends.
        OriginsGuard origins({QUrl(officialHost), QUrl(QStringLiteral("https://www.wallet.example"))});
        const std::optional<QString> path = profilePhotoPath(descriptor, full, photoPath, userId);
        // A missing path and an empty one compare the same here, which is why an empty expected
        // column means no request.
        QCOMPARE(path.value_or(QString()), expected);
    }

    // What is fetched, with which headers, and which sizes are drawn.
    // The run's own service on this machine is trusted for photos only
    // where a debug build allows it; a release build keeps the official
    // origins whatever address it was started with.
    void originsOfTheRun_data()
    {
        // localService stands in for the build's own switch, so both settings can be tested in a
        // single build.
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<bool>("localService");
        QTest::addColumn<QString>("added"); // empty: nothing added
        QTest::newRow("release, sandbox") << "http://127.0.0.1:8090/zorvane/api" << false << QString();
        QTest::newRow("release, localhost") << "http://localhost:8090/api" << false << QString();
        QTest::newRow("debug, sandbox") << "http://127.0.0.1:8090/zorvane/api" << true << "http://127.0.0.1:8090";
        QTest::newRow("debug, localhost") << "http://localhost:8090/api" << true << "http://localhost:8090";
        QTest::newRow("debug, IPv6 loopback") << "http://[::1]:8090/api" << true << "http://[::1]:8090";
        // The local switch covers loopback addresses; a remote base address adds nothing even when
        // it is on.
        QTest::newRow("debug, remote host") << "https://wallet.example/api" << true << QString();
        // A loopback address is still refused when it carries a user name and password.
        QTest::newRow("debug, loopback with credentials") << "http://u:p@127.0.0.1:8090/api" << true << QString();
    }
    void originsOfTheRun()
    {
        QFETCH(QString, baseUrl);
        QFETCH(bool, localService);
        QFETCH(QString, added);
        const QList<QUrl> official = {QUrl(officialHost)};
        // The official origins stay first and the local one is appended. The lists are compared in
        // order, so adding it in front would fail.
        QList<QUrl> expected = official;
        if (!added.isEmpty())
            expected.append(QUrl(added));
        QCOMPARE(photoOriginsForRun(official, baseUrl, localService), expected);
#ifdef NDEBUG
        // The branch is chosen when the test is compiled, so one build checks one side of the
        // switch: off with NDEBUG defined, on without it.
        QVERIFY(!localServicePhotosAllowed);
#else
        QVERIFY(localServicePhotosAllowed);
#endif
    }

    // The size limits are inclusive: 524288 is 512 × 1024 bytes and 8388608 is 8 × 1024 × 1024.
    // One byte more in either case and nothing is shown.
    void fetch_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("thumbnail of 512 KiB") << false << qint64(524288) << 200 << true;
        QTest::newRow("thumbnail of 512 KiB and one byte") << false << qint64(524289) << 200 << false;
        QTest::newRow("full of 8 MiB") << true << qint64(8388608) << 200 << true;
        QTest::newRow("full of 8 MiB and one byte") << true << qint64(8388609) << 200 << false;
        // 203 is a success status in HTTP, and the body is a valid image, but the photo is not
        // shown.
        QTest::newRow("answer 203") << false << qint64(2000) << 203 << false;
        QTest::newRow("answer 404") << false << qint64(2000) << 404 << false;
        QTest::newRow("empty") << false << qint64(0) << 200 << false;
    }
    void fetch()
    {
        QFETCH(bool, full);
        QFETCH(qint64, size);
        QFETCH(int, status);
        QFETCH(bool, shown);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(owner));
        OriginsGuard origins({serviceOrigin(f.service)});
        // Size 0 is handled apart, because pngOfSize(0) would return the whole encoded image and
        // not an empty body.
        const QByteArray body = size > 0 ? pngOfSize(size) : QByteArray();
        // The route is registered without its query. The query is checked separately on the
        // recorded request below.
        f.service.on("GET", photoRoute().toUtf8(), FakeResponse::raw(status, body, "image/png"));
        ProfilePhotoImageState state(f.auth.get(), &f.client);
        state.setFullSize(full);
        state.setUserId(owner);
        // The path is the last of the three inputs. Loading is already true when this setter
        // returns, before the event loop has run.
        state.setPhotoPath(QStringLiteral("/uploads/identity/") + owner + QStringLiteral("/photo.png"));
        QVERIFY(state.loading());
        QVERIFY(QTest::qWaitFor([&] { return !state.loading(); }, zorvane::testing::waitBudget(10000)));
        QCOMPARE(state.hasImage(), shown);
        const QList<RecordedRequest> sent = f.service.requestsTo("GET", photoRoute().toUtf8());
        QCOMPARE(sent.size(), 1); // the inputs given one by one make one request
        // For a thumbnail this gives
        // source=%2Fuploads%2Fidentity%2F<owner>%2Fphoto.png&size=thumbnail, so setFullSize() has
        // to reach the query as well as the size limit.
        QCOMPARE(sent.first().rawQuery, QByteArray("source=%2Fuploads%2Fidentity%2F") + owner.toUtf8()
                                            + "%2Fphoto.png&size=" + (full ? "full" : "thumbnail"));
        QCOMPARE(sent.first().header("cache-control"), QByteArray("no-cache"));
        QVERIFY(sent.first().header("authorization").startsWith("Bearer "));
        // A thumbnail is at most 256 pixels wide once decoded. The full photo has no such check
        // here.
        if (shown && !full)
            QVERIFY(state.image().width() <= 256);
    }

    // No request under another origin, nor while locked; a lock hides the
    // photo at once; an answer that arrives after a lock is dropped.
    void sessionBound()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(owner));
        f.service.on("GET", photoRoute().toUtf8(), FakeResponse::raw(200, encodedImage("PNG"), "image/png"));
        const QString path = QStringLiteral("/uploads/identity/") + owner + QStringLiteral("/photo.png");
        {
            // The development address is not an allowed origin.
            ProfilePhotoImageState state(f.auth.get(), &f.client);
            state.setUserId(owner);
            state.setPhotoPath(path);
            // A wait is needed before counting, since a request sent by mistake would take a
            // moment to reach the service.
            QTest::qWait(200);
            QVERIFY(!state.hasImage());
            QCOMPARE(f.service.countOf("GET", photoRoute().toUtf8()), 0);
        }
        // From here on the service's address is allowed. The first state was destroyed with its
        // block, so the requests counted below come from the second one.
        OriginsGuard origins({serviceOrigin(f.service)});
        ProfilePhotoImageState state(f.auth.get(), &f.client);
        state.setUserId(owner);
        state.setPhotoPath(path);
        QVERIFY(QTest::qWaitFor([&] { return state.hasImage(); }, zorvane::testing::waitBudget(5000)));
        // The checks that follow run without an event loop turn, so the photo has to be gone by
        // the time lock() returns.
        f.auth->lock();
        QVERIFY(!state.hasImage());
        QVERIFY(!state.loading());
        QTest::qWait(100);
        // Still the single request from before: neither the lock nor the wait after it caused
        // another.
        QCOMPARE(f.service.countOf("GET", photoRoute().toUtf8()), 1);

        // Unlocked again, the photo is fetched again; a lock while it is
        // on its way drops the answer.
        f.service.clearRoutes();
        f.service.on("GET", photoRoute().toUtf8(),
                     FakeResponse::raw(200, encodedImage("PNG"), "image/png").withDelay(400));
        // No input is set again, so the state must have kept the user id and path through the lock
        // to start loading by itself.
        f.auth->unlock();
        QVERIFY(state.loading());
        // The request has to reach the service before the lock. Otherwise the test would show a
        // request that was never sent and not an answer that is dropped.
        QVERIFY(f.service.waitForRequests(f.service.requests().size() + 1));
        f.auth->lock();
        // Longer than the 400 ms delay, so the answer has had time to come in before the checks.
        QTest::qWait(700);
        QVERIFY(!state.hasImage());
        QVERIFY(!state.loading());

        // A new input forgets the photo shown.
        f.service.clearRoutes();
        f.service.on("GET", photoRoute().toUtf8(), FakeResponse::raw(200, encodedImage("PNG"), "image/png"));
        f.auth->unlock();
        QVERIFY(QTest::qWaitFor([&] { return state.hasImage(); }, zorvane::testing::waitBudget(5000)));
        // The new path belongs to other while the user id is still owner. The two don't match, so
        // no request follows and loading stays false, as in the row "another user's path".
        state.setPhotoPath(QStringLiteral("/uploads/identity/") + other + QStringLiteral("/photo.png"));
        QVERIFY(!state.hasImage());
        QVERIFY(!state.loading());
    }

    // The shared rows supply the dark column that component() fetches.
    void component_data() { themeRows(); }
    void component()
    {
        QFETCH(bool, dark);
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(owner));
        OriginsGuard origins({serviceOrigin(f.service)});
        // The 300 ms delay leaves a period in which the loading state can be rendered and saved
        // before the photo arrives.
        f.service.on("GET", photoRoute().toUtf8(),
                     FakeResponse::raw(200, encodedImage("PNG"), "image/png").withDelay(300));
        WalletApp app(nullptr, &f.client);
        // The dialog's photo finds the session through this slot. app and harness are declared
        // after f, so they are destroyed before the session they use.
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import Zorvane.Theme
import Zorvane.Identity
Rectangle {
    color: ZorvaneTheme.palette.appBackground
    property alias dialog: detail
    ProfilePhotoDetailDialog { id: detail }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QObject *dialog = root->property("dialog").value<QObject *>();
        QVERIFY(dialog);
        // Untyped parameters of a QML function are QVariant to the meta-object system, so the
        // arguments have to be wrapped as such for the call to be found.
        QMetaObject::invokeMethod(dialog, "show", Q_ARG(QVariant, QStringLiteral("/uploads/identity/") + owner + "/p.png"),
                                  Q_ARG(QVariant, owner), Q_ARG(QVariant, QString()));
        QVERIFY(harness.render(900, 760));
        // "Photo indisponible" shows while the photo is on its way.
        QVERIFY(dialog->property("photoLoading").toBool());
        // Taken before the wait below, because the photo replaces this view as soon as the answer
        // is in.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-photo-loading") + suffix).isEmpty());
        // photoShown changes once the delayed answer has been fetched and decoded, and the wait
        // keeps the event loop running for that.
        QVERIFY(QTest::qWaitFor([&] { return dialog->property("photoShown").toBool(); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(100);
        QVERIFY(harness.render(900, 760));
        QML_VERIFY_NO_WARNINGS(harness);
        // Two pictures are saved per theme, loading and detail, each with the theme in its name so
        // that the second row does not overwrite the first.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-photo-detail") + suffix).isEmpty());
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in this source
// file.
QTEST_MAIN(TestProfilePhotoImage)
#include "tst_profile_photo_image.moc"
