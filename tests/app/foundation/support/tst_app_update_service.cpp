// The signed update check: manifests signed in the test with a key pair
// made here, served over loopback; the manifest rules in their order, the
// official download address, the 6-hour spacing of automatic checks on an
// injected clock, dismissals kept in QSettings on a temporary file, one
// shared check at a time, and the download handed to a recording opener.

#include "foundation/support/app_update_service.h"
#include "update_manifest_fixture.h"

#include "platform/preferences_store.h"
#include "support/scripted_platform_services.h"
#include "support/task_runner.h"

#include <QCoroTimer>
#include <QElapsedTimer>
#include <QTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace UpdateFixture;

namespace {

// Turns a throwing call into a text the tests can compare: the error's message, or an empty string
// when nothing was thrown. That is why an empty "expected" column stands for success in the tables
// below. The two application errors come back with their bare message; another std::exception gets
// the prefix "other: ", so it can't pass for a message a row expects.
QString failureOf(const std::function<void()> &run)
{
    try {
        run();
    } catch (const AppUpdateError &e) {
        return e.message();
    } catch (const AppBuildInfoError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QString();
}

} // namespace

class TestAppUpdateService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so a run leaves the user's own settings and
    // data alone.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // A reply is ended once, whatever stops it (Qt warns of a second end).
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("must only be called once"))); }

    // Each row names a way to spoil the manifest, the windows entry to sign and the message that
    // must come out, empty when the manifest is accepted.
    void manifestRules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QJsonObject>("windows");
        QTest::addColumn<QString>("expected");
        // The rules on the fields of the entry share this one message, so a row that changes two
        // fields would not show which of them was refused.
        const QString file = QStringLiteral("Fichier de mise à jour invalide.");
        // Starts from a fresh entry() on each call and replaces one field, so a refused row can
        // only be due to that field.
        const auto with = [](const char *key, const QJsonValue &value) {
            QJsonObject e = entry();
            e.insert(QLatin1String(key), value);
            return e;
        };
        QTest::newRow("good") << "good" << entry() << "";
        // The key is the right one and the signature is well formed, but it covers the Base64 text
        // instead of the payload's own bytes.
        QTest::newRow("signed over the Base64 text") << "b64text" << entry() << "Signature de la version invalide.";
        // This row and the next stand on both sides of the 64 bytes a signature has.
        QTest::newRow("signature of 63 bytes") << "sig63" << entry() << "Signature de la version invalide.";
        QTest::newRow("signature of 65 bytes") << "sig65" << entry() << "Signature de la version invalide.";
        QTest::newRow("another key") << "otherkey" << entry() << "Signature de la version invalide.";
        // A public key of the wrong length is told as a bad manifest, not as a bad signature.
        QTest::newRow("key of 31 bytes") << "key31" << entry() << "Manifeste de version invalide.";
        QTest::newRow("too long") << "long" << entry() << "Manifeste de version invalide.";
        QTest::newRow("payload not a text") << "payloadnumber" << entry() << "Manifeste de version incomplet.";
        QTest::newRow("schema 2") << "schema2" << entry() << "Schéma de version inconnu.";
        QTest::newRow("no windows entry") << "android" << entry() << "Plateforme absente.";
        QTest::newRow("build 0") << "good" << with("build", 0) << file;
        // One above the largest signed 32-bit number; the next row shows that this largest number
        // itself is still accepted.
        QTest::newRow("build above 2147483647") << "good" << with("build", 2147483648LL) << file;
        QTest::newRow("build 2147483647") << "good" << with("build", 2147483647LL) << "";
        // The part after "raw:" is a search text and its replacement, applied to the payload's
        // bytes. Going through QJsonObject would not do, since Qt writes the number 5.0 back as 5.
        // The row shows that a build written with a decimal point is refused even when its value
        // is whole.
        QTest::newRow("build 5.0") << "raw:\"build\":121|\"build\":5.0" << entry() << file;
        QTest::newRow("build as text") << "good" << with("build", "121") << file;
        // 4294967296 is 2 to the power 32 and is still allowed, so a size does not fit in 32 bits;
        // the next row is the first one refused.
        QTest::newRow("size 4294967296") << "good" << with("size", 4294967296LL) << "";
        QTest::newRow("size one more") << "good" << with("size", 4294967297LL) << file;
        // A SHA-256 in hexadecimal has 64 digits; this one has 63, each of them a valid digit.
        QTest::newRow("sha256 short") << "good" << with("sha256", QString(63, u'a')) << file;
        QTest::newRow("notes of 5000") << "good" << with("notes", QString(5000, u'n')) << "";
        QTest::newRow("notes of 5001") << "good" << with("notes", QString(5001, u'n')) << file;
        QTest::newRow("version of two numbers") << "good" << with("version", "2.5") << file;
        // The folder of the official address for version 2.5.0. The address rows below each depart
        // from the official form in one point.
        const QString base = QStringLiteral("https://zorvane.cd/telechargements/releases/2.5.0/");
        // 443 is already the default port of https, so this leads to the same place, yet the
        // address is refused as soon as it spells the port out.
        QTest::newRow("url :443") << "good" << with("url", "https://zorvane.cd:443/telechargements/releases/2.5.0/Zorvane-Setup.exe") << file;
        QTest::newRow("url with a query") << "good" << with("url", base + "Zorvane-Setup.exe?x=1") << file;
        QTest::newRow("url with a fragment") << "good" << with("url", base + "Zorvane-Setup.exe#f") << file;
        QTest::newRow("url trailing slash") << "good" << with("url", base + "Zorvane-Setup.exe/") << file;
        QTest::newRow("url other host") << "good" << with("url", "https://zorvane.example/telechargements/releases/2.5.0/Zorvane-Setup.exe") << file;
        // The address is well formed, but its folder says 2.5.1 while the entry is for 2.5.0.
        QTest::newRow("url other version") << "good" << with("url", "https://zorvane.cd/telechargements/releases/2.5.1/Zorvane-Setup.exe") << file;
        QTest::newRow("url lower-case product") << "good" << with("url", base + "zorvane-Setup.exe") << file;
        QTest::newRow("url .msi") << "good" << with("url", base + "Zorvane-Setup.msi") << file;
        QTest::newRow("url http") << "good" << with("url", "http://zorvane.cd/telechargements/releases/2.5.0/Zorvane-Setup.exe") << file;
        QTest::newRow("url with user") << "good" << with("url", "https://me@zorvane.cd/telechargements/releases/2.5.0/Zorvane-Setup.exe") << file;
    }
    // Works in two stages. Changes to the payload are made before signing, so those rows carry a
    // good signature and reach the rule they name; changes to the signature, the envelope or the
    // key are made after it.
    void manifestRules()
    {
        QFETCH(QString, mode);
        QFETCH(QJsonObject, windows);
        QFETCH(QString, expected);
        SigningKey key;
        QByteArray body = payload(windows);
        // For the row "build 5.0", mid(4) drops "raw:" and the split leaves "build":121 and
        // "build":5.0. The replacement only takes effect while entry() has build 121 and the
        // payload has no space after the colon.
        if (mode.startsWith(u"raw:")) {
            const QStringList edit = mode.mid(4).split(u'|');
            body.replace(edit.at(0).toUtf8(), edit.at(1).toUtf8());
        }
        if (mode == u"schema2")
            body = payload(windows, 2);
        // The same entry stands under "android" alone, so the signature and the schema pass and
        // only the search for windows fails.
        if (mode == u"android")
            body = QJsonDocument(QJsonObject{{"schema", 1}, {"releases", QJsonObject{{"android", windows}}}}).toJson(QJsonDocument::Compact);
        // The edits above must come before this line; made later, they would end in the signature
        // message instead of their own.
        QString text = manifest(key, body);
        QByteArray publicKey = key.publicKey();
        // Opens the signed envelope again so that one field can be replaced while the others stay
        // as they were signed.
        QJsonObject doc = QJsonDocument::fromJson(text.toUtf8()).object();
        if (mode == u"b64text")
            doc.insert("signature", QString::fromLatin1(key.sign(body.toBase64()).toBase64()));
        // Cut before the Base64 step, so the text still decodes cleanly and only the length is
        // wrong.
        if (mode == u"sig63")
            doc.insert("signature", QString::fromLatin1(key.sign(body).left(63).toBase64()));
        if (mode == u"sig65")
            doc.insert("signature", QString::fromLatin1((key.sign(body) + 'x').toBase64()));
        if (mode == u"payloadnumber")
            doc.insert("payload", 5);
        // The public half of a second, unrelated pair; the manifest itself stays signed by the
        // first.
        if (mode == u"otherkey")
            publicKey = SigningKey().publicKey();
        if (mode == u"key31")
            publicKey.chop(1);
        // Done for each mode, so the accepted rows take the same path as the spoiled ones.
        text = QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
        // Pads the text to exactly 65537 characters: a manifest of 600 would get 64937 spaces.
        // JSON allows blanks at its end, so the length is the only thing wrong.
        if (mode == u"long")
            text += QString(65537 - text.size(), u' ');

        // Filled only when verification returns, so it may be read only on the rows that expect no
        // failure.
        std::optional<AppRelease> release;
        const QString failure = failureOf([&] { release = AppUpdateService::verifyManifest(text, AppReleasePlatform::windows, publicKey); });
        QCOMPARE(failure, expected);
        if (expected.isEmpty()) {
            QCOMPARE(release->version, windows.value("version").toString());
            QCOMPARE(release->build, qint64(windows.value("build").toDouble()));
            QCOMPARE(release->url, QUrl(windows.value("url").toString()));
            // Notes are handed out without the blanks at their two ends, hence the trim on the
            // expected side.
            QCOMPARE(release->notes, windows.value("notes").toString().trimmed());
        }
    }

    // Takes the cases that don't fit the table: notes made only of blanks, the address form of the
    // other platform, and the decoding of public keys.
    void notesOfSpacesAreEmptyAndAndroidWantsApk()
    {
        SigningKey key;
        QJsonObject e = entry();
        e.insert("notes", "   ");
        const AppRelease release = AppUpdateService::verifyManifest(manifest(key, payload(e)), AppReleasePlatform::windows, key.publicKey());
        QCOMPARE(release.notes, QString());
        // The address accepted for windows a moment ago is refused for android. The official form
        // depends on the platform: android wants an .apk with the version in the file's name as
        // well as in its folder.
        QVERIFY(!AppUpdateService::officialUrl(release.url, AppReleasePlatform::android, QStringLiteral("2.5.0")));
        QVERIFY(AppUpdateService::officialUrl(QUrl("https://zorvane.cd/telechargements/releases/2.5.0/Zorvane-2.5.0.apk"),
                                              AppReleasePlatform::android, QStringLiteral("2.5.0")));
        // Four characters can't hold the 32 bytes of a key, so decodeKey gives no value at all
        // instead of a short key.
        QVERIFY(AppUpdateService::decodeKey(QStringLiteral("AAAA")) == std::nullopt);
        QCOMPARE(AppUpdateService::decodeKey(AppUpdateService::builtInPublicKey())->size(), 32);
    }

    // Each row holds the raw bytes of a whole HTTP answer, so headers and body can disagree with
    // the limits in ways a real server rarely shows.
    void download_data()
    {
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<QString>("expected");
        const QByteArray exact(65536, 'x');
        // A chunked answer declares no total length, so the limit can only be applied while the
        // body comes in. 65536 bytes pass; one more has a message of its own.
        QTest::newRow("65536 chunked bytes") << CannedHttpServer::chunked(exact) << "";
        QTest::newRow("65537 chunked bytes") << CannedHttpServer::chunked(exact + 'x') << "Manifeste de version trop volumineux.";
        QTest::newRow("a 301") << QByteArray("HTTP/1.1 301 Moved Permanently\r\nLocation: http://127.0.0.1:1/latest.json\r\n"
                                             "Content-Length: 0\r\nConnection: close\r\n\r\n")
                               << "Manifeste de version indisponible.";
        // Here the length is announced in the header, and the answer counts as unavailable instead
        // of too large, unlike the chunked row above.
        QTest::newRow("declared above the limit") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 70000\r\nConnection: close\r\n\r\n")
                                                     + QByteArray(70000, 'x')
                                                  << "Manifeste de version indisponible.";
        // A success status without content is refused too, so a status in the 200 range is not
        // enough.
        QTest::newRow("a 204") << QByteArray("HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n") << "Manifeste de version indisponible.";
        // The bytes FF and FE can't occur in UTF-8. Status and length are right, so only the
        // decoding fails.
        QTest::newRow("not UTF-8") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n\xff\xfe")
                                   << "Texte UTF-8 invalide.";
    }
    void download()
    {
        QFETCH(QByteArray, response);
        QFETCH(QString, expected);
        CannedHttpServer server;
        server.response = response;
        // A fixed time whose last digits are not zero. The request must carry it in microseconds,
        // so 1770000000123 becomes 1770000000123000 in the address checked below.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1770000000123);
        QString text;
        const QString failure = failureOf([&] { text = runTask(AppUpdateService::downloadManifest(server.url(), now)); });
        QCOMPARE(failure, expected);
        if (expected.isEmpty())
            QCOMPARE(text.size(), 65536);
        // One request, no redirect followed, the cache breaker, no session.
        QCOMPARE(server.requests.size(), 1);
        const QByteArray head = server.requests.first();
        QVERIFY2(head.startsWith("GET /telechargements/latest.json?check=1770000000123000 HTTP/1.1"), head.constData());
        QVERIFY(head.toLower().contains("accept: application/json"));
        QVERIFY(!head.toLower().contains("authorization"));
    }

    void downloadHasItsOwnDeadline()
    {
        // The system accepts connections for a listening socket, but nothing here ever answers, so
        // the request is neither refused nor ended and only the 300 ms deadline can stop it.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QElapsedTimer clock;
        clock.start();
        const QString failure = failureOf([&] {
            runTask(AppUpdateService::downloadManifest(QUrl(QStringLiteral("http://127.0.0.1:%1/latest.json").arg(silent.serverPort())),
                                                       QDateTime::currentDateTime(), std::chrono::milliseconds(300)));
        });
        QCOMPARE(failure, QStringLiteral("Délai dépassé pour le manifeste de version."));
        // The bound starts from ten times the deadline, which leaves room for a slow machine.
        QVERIFY(clock.elapsed() < zorvane::testing::waitBudget(3000));
    }

    // Every way a download fails at the start of the program (nothing
    // listening, a server that answers no TLS, a refusal whose body is cut,
    // an answer too large as it comes) is told as the manifest's failure,
    // and the reply is ended once.
    void downloadFailsOnce_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QByteArray>("response");
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing listening, https") << "https" << QByteArray() << false << "Manifeste de version indisponible.";
        QTest::newRow("nothing listening, http") << "http" << QByteArray() << false << "Manifeste de version indisponible.";
        // The server answers in plain HTTP, so the handshake can't complete and the 1500 ms
        // deadline ends the attempt.
        QTest::newRow("no TLS handshake answered") << "https" << QByteArray("HTTP/1.1 200 OK\r\n\r\n") << true
                                                   << "Délai dépassé pour le manifeste de version.";
        // Announces 500 bytes and sends 6. The message is still the one for an unavailable
        // manifest.
        QTest::newRow("a 404 cut short")
            << "http" << QByteArray("HTTP/1.1 404 Not Found\r\nContent-Length: 500\r\n\r\nabsent") << true
            << "Manifeste de version indisponible.";
        QTest::newRow("too large as it comes")
            << "http" << CannedHttpServer::chunked(QByteArray(70000, 'x')) << true << "Manifeste de version trop volumineux.";
    }
    // The comparison checks the message; the "once" is checked by init(), which makes Qt's warning
    // fail the test. That is also why the function waits a little before it returns: a late second
    // end would otherwise come when nobody is looking.
    void downloadFailsOnce()
    {
        QFETCH(QString, scheme);
        QFETCH(QByteArray, response);
        QFETCH(bool, listening);
        QFETCH(QString, expected);
        std::optional<quint16> port;
        CannedHttpServer server;
        server.response = response;
        if (listening) {
            port = server.serverPort();
        } else {
            // The port must be read before close(), since a closed server reports port 0. Once
            // closed, the port is free again and a connection to it is refused.
            port = server.serverPort();
            server.close();
        }
        const QUrl address(scheme + QStringLiteral("://127.0.0.1:%1/telechargements/latest.json").arg(*port));
        const QString failure = failureOf([&] {
            runTask(AppUpdateService::downloadManifest(address, QDateTime::currentDateTime(), std::chrono::milliseconds(1500)));
        });
        QCOMPARE(failure, expected);
        // Whatever Qt still delivers for the reply comes now.
        QTest::qWait(50);
    }

    // Follows one checker that runs build 120 through a series of served builds. The order
    // matters, because what an earlier step verified decides how a later one is judged.
    void buildsAndTheHighestVerifiedOne()
    {
        MemoryPreferencesStore prefs;
        Checker c(&prefs);
        c.serve(120);
        QVERIFY(!c.manual()); // running 120, offered 120
        c.serve(121);
        QCOMPARE(c.manual()->build, qint64(121));
        // 119 is below the 121 already verified, and this raises an error instead of giving "no
        // update".
        c.serve(119);
        QCOMPARE(failureOf([&] { c.manual(); }), QStringLiteral("Version de distribution obsolète."));
        // The same build as the highest verified one is not obsolete and is offered again.
        c.serve(121);
        QCOMPARE(c.manual()->build, qint64(121));
        // With no "+build" part the running version can't be read. The count of 4 below comes from
        // the four checks above, so this fifth one downloaded nothing.
        c.version = QStringLiteral("version: 2.4.0\n");
        QCOMPARE(failureOf([&] { c.manual(); }), QStringLiteral("Version absente"));
        QCOMPARE(c.fetches, 4); // the version file is read before any download
    }

    void overlappingChecksShareOneRequest()
    {
        MemoryPreferencesStore prefs;
        Checker c(&prefs);
        c.serve(121);
        // A QCoro task starts running when it is created, so the first check is already under way
        // when the second call is made.
        QCoro::Task<std::optional<AppRelease>> first = c.service->check();
        QCoro::Task<std::optional<AppRelease>> second = c.service->check();
        QCOMPARE(runTask(std::move(first))->build, qint64(121));
        QCOMPARE(runTask(std::move(second))->build, qint64(121));
        QCOMPARE(c.fetches, 1);
        // Sharing lasts only as long as the check itself: once both callers have their answer, a
        // new check downloads again.
        c.manual();
        QCOMPARE(c.fetches, 2);
    }

    void automaticChecksAreSpacedBySixHours()
    {
        MemoryPreferencesStore prefs;
        Checker c(&prefs);
        // Any text that is no manifest will do; the point is that this failed check still starts
        // the six hours.
        c.served = QStringLiteral("pas un manifeste");
        QVERIFY(!failureOf([&] { c.automatic(); }).isEmpty());
        c.serve(121);
        // 21599 seconds after the failed check, one short of the limit: no release, no error and
        // no download.
        c.now = c.now.addSecs(6 * 3600 - 1);
        QVERIFY(!c.automatic()); // a failed check waits too
        QCOMPARE(c.fetches, 1);
        // At exactly 21600 seconds the check runs, so the limit itself counts as elapsed.
        c.now = c.now.addSecs(1);
        QCOMPARE(c.automatic()->build, qint64(121));
        QCOMPARE(c.fetches, 2);
        c.now = c.now.addSecs(60);
        QVERIFY(!c.automatic());
        QCOMPARE(c.fetches, 2);
        // A clock set back behind the last check lets it run.
        c.now = c.now.addSecs(-3600);
        // The clock now stands 3540 seconds before the last check (60 forward, 3600 back).
        QCOMPARE(c.automatic()->build, qint64(121));
        QCOMPARE(c.fetches, 3);
    }

    void dismissalsLastAcrossRuns()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("prefs.ini"));
        {
            // This store and its checker end with the inner block, and the file is then opened by
            // new ones, as in a second run of the program.
            SettingsPreferencesStore prefs(file);
            Checker c(&prefs);
            c.serve(121);
            const std::optional<AppRelease> offered = c.automatic();
            QCOMPARE(offered->build, qint64(121));
            c.service->dismiss(*offered);
            // Seven hours clear the six-hour spacing, so the missing offer below can only come
            // from the dismissal.
            c.now = c.now.addSecs(7 * 3600);
            QVERIFY(!c.automatic());
            QCOMPARE(prefs.stringValue(QStringLiteral("zorvane_release_dismissed_windows")), QStringLiteral("121"));
        }
        SettingsPreferencesStore prefs(file);
        Checker next(&prefs);
        next.serve(121);
        QVERIFY(!next.automatic());
        // A manual check ignores dismissals.
        QCOMPARE(next.manual()->build, qint64(121));
        // 122 is above the dismissed 121, so it is offered; the clock is moved again so that the
        // spacing does not hide it.
        next.serve(122);
        next.now = next.now.addSecs(7 * 3600);
        QCOMPARE(next.automatic()->build, qint64(122));
        // An older dismissal never lowers the stored one.
        AppRelease old;
        old.build = 100;
        next.service->dismiss(old);
        QCOMPARE(prefs.stringValue(QStringLiteral("zorvane_release_dismissed_windows")), QStringLiteral("121"));
    }

    void withoutAKeyNothingIsChecked()
    {
        MemoryPreferencesStore prefs;
        Checker c(&prefs, nullptr, false);
        c.serve(121);
        QVERIFY(!c.service->canCheck());
        // Without a key the manual check reports an error, while the automatic one just gives
        // nothing. Neither gets as far as a download.
        QCOMPARE(failureOf([&] { c.manual(); }), QStringLiteral("Vérification de version indisponible."));
        QVERIFY(!c.automatic());
        QCOMPARE(c.fetches, 0);
    }

    // openDownload checks the address again by itself, even for a release that came from a
    // verified manifest.
    void openingTheDownload()
    {
        MemoryPreferencesStore prefs;
        RecordingUrlLauncher launcher;
        Checker c(&prefs, &launcher);
        c.serve(121);
        const AppRelease release = *c.manual();
        QVERIFY(c.service->openDownload(release));
        QCOMPARE(launcher.opened, QList<QUrl>{release.url});
        AppRelease forged = release;
        forged.url = QUrl(QStringLiteral("https://zorvane.cd/telechargements/releases/2.5.0/Zorvane-Setup.msi"));
        QVERIFY(!c.service->openDownload(forged));
        // Goes back to the good release so that only the version is wrong: the address still names
        // the folder 2.5.0.
        forged = release;
        forged.version = QStringLiteral("2.5.1");
        QVERIFY(!c.service->openDownload(forged));
        // Still one, so the two refused releases never reached the launcher.
        QCOMPARE(launcher.opened.size(), 1);
        // When the launcher reports that it could not open the address, that result is passed on
        // to the caller.
        launcher.opens = false;
        QVERIFY(!c.service->openDownload(release));
    }

    void versionFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("build");
        QTest::newRow("plain") << "version: 2.4.0+57" << "2.4.0" << "57";
        // The version line need not come first, the blank after the colon may be missing and
        // blanks at the end are dropped.
        QTest::newRow("later line") << "name: zorvane\nversion:2.4.1+58  \n" << "2.4.1" << "58";
        // An empty version column marks the row that must fail: a version without a build is
        // refused as a whole.
        QTest::newRow("no build") << "version: 2.4.0" << "" << "";
    }
    void versionFile()
    {
        QFETCH(QString, text);
        QFETCH(QString, version);
        QFETCH(QString, build);
        std::optional<AppBuildInfo> info;
        const QString failure = failureOf([&] { info = AppBuildInfo::fromVersionText(text); });
        if (version.isEmpty()) {
            QCOMPARE(failure, QStringLiteral("Version absente"));
            // Leaves before info is read, since it holds no value after a failure.
            return;
        }
        QCOMPARE(info->version(), version);
        QCOMPARE(info->build(), build);
    }
};

// The Q_OBJECT class is declared in a .cpp file, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestAppUpdateService)
#include "tst_app_update_service.moc"
