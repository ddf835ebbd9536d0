// Forms sent to the real sandbox program: the one reader of multipart
// bodies, the routes that take a form (funding evidence, a chat message with
// its attachment) and every other route, which answers 501 to a form.

#include "sandbox/sandbox_process.h"
#include "sandbox_multipart.h"
#include "sandbox_service.h"
#include "sandbox_store.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <QTest>

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Built by position in the tests: {"body", {}, "x"} is a plain field named body, its middle {}
// leaving the file name empty.
struct Part {
    QByteArray name;
    QByteArray fileName; // empty for a plain field
    QByteArray data;
};

// formBody writes it and formHeaders announces it; both must use the same value, or the reader
// finds no part. No part's data may hold this string after a line break and two dashes, as
// formBody does not look for it.
constexpr char boundary[] = "zorvane-test-boundary";

// Lays the parts out in list order. Names, file names and data go in as they are, with no quoting
// or escaping, so a test can send a path as a file name, but a double quote in a name would break
// the header.
QByteArray formBody(const QList<Part> &parts)
{
    QByteArray out;
    for (const Part &part : parts) {
        // The first "--" is wrapped in a QByteArray because + cannot join two plain C strings.
        out += QByteArray("--") + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + '"';
        if (!part.fileName.isEmpty())
            out += "; filename=\"" + part.fileName + "\"\r\nContent-Type: application/octet-stream";
        // The empty line ends the headers. The last line break belongs to the next delimiter and
        // not to the data, so data that ends in its own line break must come back with it.
        out += "\r\n\r\n" + part.data + "\r\n";
    }
    // With an empty list this closing line is the whole body, a valid form of no parts.
    return out + "--" + boundary + "--\r\n";
}

Headers formHeaders(const QString &token)
{
    return {{"Authorization", "Bearer " + token.toUtf8()},
            {"Content-Type", QByteArray("multipart/form-data; boundary=") + boundary}};
}

QByteArray png(int width, int height)
{
    // A new QImage holds undefined pixels until it is filled. One flat colour also keeps the PNG
    // small whatever its dimensions, far from the size limits tested below.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x6a, 0x3d, 0xe8));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const SandboxDemoUser &demo(QStringView key)
{
    return SandboxStore::demoUser(key);
}

} // namespace

class TestSandboxMultipart : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

    // Signs in anew at each call. Nothing is checked here: an answer without a token gives an
    // empty string, and it is the caller's later request that fails.
    QString token(const SandboxDemoUser &user)
    {
        const auto answer = sandbox_.request("POST", QStringLiteral("/auth/login"),
                                             QJsonDocument(QJsonObject{{QStringLiteral("email"), user.email},
                                                                       {QStringLiteral("password"), SandboxStore::demoPassword}})
                                                 .toJson(QJsonDocument::Compact));
        return answer.json().value(QLatin1String("token")).toString();
    }
    // A refused request gives an empty id, since each missing JSON level reads as an empty value.
    QString conversationWith(const QString &token, const SandboxDemoUser &other)
    {
        const auto made = sandbox_.request(
            "POST", QStringLiteral("/v1/chat/conversations"),
            QJsonDocument(QJsonObject{{QStringLiteral("contact_user_id"), other.id}}).toJson(QJsonDocument::Compact),
            {{"Authorization", "Bearer " + token.toUtf8()}});
        return made.json().value(QLatin1String("conversation")).toObject().value(QLatin1String("conversation_id")).toString();
    }

private Q_SLOTS:
    // One sandbox process serves all the tests, so what one stores may still be there for the
    // next. If it does not start, Qt Test runs none of them, and its output is the failure
    // message.
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    // The reader alone: what parses and what does not.
    void readerParsesFormsOnly_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        // A count cannot be -1, which keeps a refusal apart from 0, a form that parses and holds
        // no part.
        QTest::addColumn<int>("parts"); // -1: refused
        const QByteArray type = QByteArray("multipart/form-data; boundary=") + boundary;
        // The attachment's seven bytes look like a delimiter line, but of another boundary: they
        // must stay data and not end the part.
        const QByteArray two = formBody({{"body", {}, "Bonjour"}, {"attachment", "a.png", "\r\n--x\r\n"}});
        QTest::newRow("field and file") << type << two << 2;
        // The quotes are not part of the boundary: the reader has to take them off before it looks
        // for the delimiters.
        QTest::newRow("quoted boundary") << QByteArray("multipart/form-data; boundary=\"") + boundary + '"' << two << 2;
        QTest::newRow("no parts") << type << QByteArray("--") + boundary + "--\r\n" << 0;
        QTest::newRow("no boundary") << QByteArray("multipart/form-data") << two << -1;
        // A usable boundary is not enough, the media type has to be the form's.
        QTest::newRow("other type") << QByteArray("application/json; boundary=") + boundary << two << -1;
        // The closing line is 27 bytes: 2 dashes, 21 of boundary, 2 dashes and a line break.
        // Cutting 30 also takes the line break before it and the last byte of the data, so the
        // attachment is left without any end.
        QTest::newRow("unterminated") << type << two.left(two.size() - 30) << -1;
        QTest::newRow("part without a name")
            << type << QByteArray("--") + boundary + "\r\nContent-Disposition: form-data\r\n\r\nx\r\n--" + boundary + "--\r\n"
            << -1;
        QTest::newRow("garbage before the first part") << type << "hello" + two << -1;
    }
    void readerParsesFormsOnly()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, parts);
        const std::optional<SandboxForm> form = SandboxForm::parse(contentType, body);
        // Stops the test on a mismatch, so in the rows with two parts the form is known to exist
        // when it is read below.
        QCOMPARE(form ? int(form->parts.size()) : -1, parts);
        // Both rows with 2 parts share one body, and the values below are its own. A new row of
        // two parts with other content would fail here.
        if (parts == 2) {
            QCOMPARE(form->text("body"), QStringLiteral("Bonjour"));
            QCOMPARE(form->part("attachment")->fileName, QByteArray("a.png"));
            QCOMPARE(form->part("attachment")->data, QByteArray("\r\n--x\r\n"));
            QVERIFY(!form->part("missing"));
        }
    }

    // A form to a route that takes none answers as an unknown path, before
    // the handler runs; a broken form to one that takes it is refused.
    void formsGoOnlyWhereTheyAreTaken_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QByteArray form = formBody({{"body", {}, "x"}});
        // The editor's form: neither a dossier nor a picture in it.
        QTest::newRow("profile form without a photo") << QStringLiteral("/auth/update-profile") << form << 400
                                                      << QStringLiteral("invalid_profile_photo");
        // The name says .png but the bytes do not: the expected refusal follows the content.
        QTest::newRow("profile photo that is no picture")
            << QStringLiteral("/auth/update-profile") << formBody({{"profile_photo", "moi.png", "GIF89a"}}) << 400
            << QStringLiteral("invalid_profile_photo");
        // This form has no photo either, yet the level is what gets reported: its error comes
        // before the one for a missing photo.
        QTest::newRow("profile with a bad level")
            << QStringLiteral("/auth/update-profile") << formBody({{"requested_kyc_level", {}, "7"}}) << 400
            << QStringLiteral("invalid_kyc_level");
        QTest::newRow("transfer") << QStringLiteral("/wallet/transfer") << form << 501 << QStringLiteral("sandbox_unavailable");
        QTest::newRow("unknown") << QStringLiteral("/v1/nowhere") << form << 501 << QStringLiteral("sandbox_unavailable");
        // The header still announces the usual boundary, which this body never uses, so the form
        // itself cannot be read. The next row's form reads well and only lacks its file, hence
        // another code.
        QTest::newRow("broken evidence") << QStringLiteral("/v1/funding-evidence") << QByteArray("--x\r\n") << 400
                                         << QStringLiteral("invalid_form");
        QTest::newRow("evidence without image") << QStringLiteral("/v1/funding-evidence")
                                                << formBody({{"purpose", {}, "bank_deposit"}}) << 400
                                                << QStringLiteral("invalid_evidence");
    }
    void formsGoOnlyWhereTheyAreTaken()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // A real session goes with each form, so a 401 cannot hide the answer under test.
        const auto answer = sandbox_.request("POST", path, body, formHeaders(token(demo(u"amani"))));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json().value(QLatin1String("error_code")).toString(), code);
    }

    // The editor's new photo is kept under a path the sandbox makes, and
    // served back only to a caller who names that path.
    void profilePhotoIsKeptAndServed()
    {
        const QString t = token(demo(u"bintou"));
        const Headers bearer{{"Authorization", "Bearer " + t.toUtf8()}};
        const QByteArray image = png(64, 64);
        // The file name climbs out of its directory on purpose; the path checked below must hold
        // the user's id and a name that starts with "photo-", with nothing of the name sent.
        const auto sent = sandbox_.request("POST", QStringLiteral("/auth/update-profile"),
                                           formBody({{"profile_photo_expected", {}, "1"},
                                                     {"profile_photo", "../../etc/moi.png", image}}),
                                           formHeaders(t));
        QCOMPARE(sent.status, 200);
        const QJsonObject profile = sent.json().value(QLatin1String("profile")).toObject();
        const QString path = profile.value(QLatin1String("profile_photo_path")).toString();
        const QString id = demo(u"bintou").id;
        QVERIFY2(path.startsWith(QStringLiteral("/uploads/identity/") + id + QStringLiteral("/photo-")), qPrintable(path));
        QVERIFY(path.endsWith(QStringLiteral(".png")));
        // Read again by a separate request, to show that the path was stored and not just echoed
        // in the first answer.
        const auto again = sandbox_.request("GET", QStringLiteral("/auth/profile"), {}, bearer);
        QCOMPARE(again.json().value(QLatin1String("profile")).toObject().value(QLatin1String("profile_photo_path")).toString(), path);

        // The path has slashes of its own and travels as a query value, so it is percent-encoded:
        // "/" becomes "%2F".
        const QString photo = QStringLiteral("/v1/profile/photo/") + id + QStringLiteral("?source=")
            + QString::fromLatin1(QUrl::toPercentEncoding(path)) + QStringLiteral("&size=thumbnail");
        const auto served = sandbox_.request("GET", photo, {}, bearer);
        QCOMPARE(served.status, 200);
        // At 64 by 64 the photo comes back byte for byte, even when a thumbnail is asked for.
        QCOMPARE(served.body, image);
        // The two refusals differ: a signed-in caller with the wrong path gets 404, while the
        // right path without a session gets 401.
        QCOMPARE(sandbox_.request("GET", QStringLiteral("/v1/profile/photo/") + id + QStringLiteral("?source=/x"), {}, bearer).status, 404);
        QCOMPARE(sandbox_.request("GET", photo).status, 401);
    }

    void fundingEvidenceTakesItsForm()
    {
        const QString t = token(demo(u"amani"));
        const QByteArray image = png(40, 30);
        const auto sent = sandbox_.request("POST", QStringLiteral("/v1/funding-evidence"),
                                           formBody({{"purpose", {}, "bank_deposit"}, {"file", "ticket.png", image}}),
                                           formHeaders(t));
        QCOMPARE(sent.status, 200);
        const QString id = sent.json().value(QLatin1String("evidence_id")).toString();
        QVERIFY(!id.isEmpty());
        const auto back = sandbox_.request("GET", QStringLiteral("/v1/funding-evidence/") + id, {},
                                           {{"Authorization", "Bearer " + t.toUtf8()}});
        QCOMPARE(back.body, image);
    }

    // A bank desk's proof, PNG or JPEG: read back by its sender and by
    // root, who controls the deposits others record; nobody else.
    void bankEvidenceReadByRoot_data()
    {
        QTest::addColumn<QByteArray>("format");
        // The value is the format name given to QImage::save, and it also picks the file's
        // extension in the form.
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPG");
    }
    void bankEvidenceReadByRoot()
    {
        QFETCH(QByteArray, format);
        QImage picture(30, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray image;
        QBuffer buffer(&image);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format.constData());
        const QString bank = token(demo(u"banque"));
        const auto sent = sandbox_.request(
            "POST", QStringLiteral("/v1/funding-evidence"),
            formBody({{"purpose", {}, "bank_withdrawal"}, {"file", format == "PNG" ? "sortie.png" : "sortie.jpg", image}}),
            formHeaders(bank));
        QCOMPARE(sent.status, 200);
        const QString path = QStringLiteral("/v1/funding-evidence/") + sent.json().value(QLatin1String("evidence_id")).toString();
        for (const QString &reader : {bank, token(demo(u"root"))}) {
            const auto back = sandbox_.request("GET", path, {}, {{"Authorization", "Bearer " + reader.toUtf8()}});
            QCOMPARE(back.status, 200);
            // Compares the encoded bytes, not the pixels: JPEG loses detail, so encoding the
            // picture again on the way would show here.
            QCOMPARE(back.body, image);
        }
        const QString other = token(demo(u"bintou"));
        // Bintou is signed in, so the 404 is about the evidence: she is answered as if it did not
        // exist.
        QCOMPARE(sandbox_.request("GET", path, {}, {{"Authorization", "Bearer " + other.toUtf8()}}).status, 404);
    }

    // Amani sends Bintou a picture with a line of text: Bintou gets an
    // image message with its thumbnail within 512 by 512, and a
    // notification of type "message".
    void aChatMessageCarriesAnImage()
    {
        const QString amani = token(demo(u"amani"));
        const QString id = conversationWith(amani, demo(u"bintou"));
        QVERIFY(!id.isEmpty());
        const QString path = QStringLiteral("/v1/chat/conversations/%1/messages").arg(id);
        // The spaces around the text and the directories before the file name are there to be
        // removed: the message must hold "Voici la photo" and "marché.png".
        const auto sent = sandbox_.request(
            "POST", path, formBody({{"body", {}, "  Voici la photo  "}, {"attachment", "../../marché.png", png(1600, 800)}}),
            formHeaders(amani));
        QCOMPARE(sent.status, 200);
        const QJsonObject message = sent.json().value(QLatin1String("message")).toObject();
        QCOMPARE(message.value(QLatin1String("message_type")).toString(), QStringLiteral("image"));
        QCOMPARE(message.value(QLatin1String("body")).toString(), QStringLiteral("Voici la photo"));
        QCOMPARE(message.value(QLatin1String("attachment_name")).toString(), QStringLiteral("marché.png"));

        const QString bintou = token(demo(u"bintou"));
        const Headers asBintou{{"Authorization", "Bearer " + bintou.toUtf8()}};
        const auto thumb = sandbox_.request(
            "GET",
            QStringLiteral("/v1/chat/messages/%1/attachment?variant=thumbnail")
                .arg(message.value(QLatin1String("message_id")).toString()),
            {}, asBintou);
        QCOMPARE(thumb.status, 200);
        const QImage image = QImage::fromData(thumb.body);
        // The longer side sets the scale: 512 / 1600 = 0.32, and 800 x 0.32 = 256. Bytes that do
        // not decode would give a null image of size 0 by 0 and fail here too.
        QCOMPARE(image.size(), QSize(512, 256));

        const auto inbox = sandbox_.request("GET", QStringLiteral("/v1/notifications"), {}, asBintou);
        bool found = false;
        // The inbox may hold other notices, so any place in the list will do, but the type and the
        // text must match on the same entry.
        for (const QJsonValue &one : inbox.json().value(QLatin1String("notifications")).toArray())
            found = found
                    || (one.toObject().value(QLatin1String("type")).toString() == u"message"
                        && one.toObject().value(QLatin1String("message")).toString().contains(u"Voici la photo"));
        QVERIFY2(found, inbox.body.constData());
    }

    // The attachment's limits: 10 Mo of file at most, a picture that
    // decodes, a file present in a form.
    void chatAttachmentsKeepTheirLimits_data()
    {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QByteArray tooBig = png(8, 8);
        // Zeros bring the file to exactly 10,485,761 bytes, one over 10 x 1024 x 1024. It still
        // starts with a real picture, so its size is the reason to refuse it.
        tooBig.append(QByteArray(10 * 1024 * 1024 + 1 - tooBig.size(), '\0'));
        QTest::newRow("10 Mo + 1") << formBody({{"attachment", "big.png", tooBig}}) << 413
                                   << QStringLiteral("attachment_too_large");
        // The 8 bytes of the PNG signature, then 4 that are no PNG chunk: it starts like a picture
        // and cannot be decoded.
        QTest::newRow("broken picture") << formBody({{"attachment", "x.png", QByteArray("\x89PNG\r\n\x1a\nnope", 12)}})
                                        << 400 << QStringLiteral("attachment_invalid");
        QTest::newRow("text only in a form") << formBody({{"body", {}, "Bonjour"}}) << 400
                                             << QStringLiteral("attachment_missing");
        // At 10,567,680 bytes of data the whole form is over its own limit, hence another code
        // than the first row's. That limit must leave room for a file of 10 Mo and its headers, or
        // the first row would answer payload_too_large as well.
        QTest::newRow("over the form limit") << formBody({{"attachment", "huge.bin", QByteArray(10 * 1024 * 1024 + 80 * 1024, 'a')}})
                                             << 413 << QStringLiteral("payload_too_large");
    }
    void chatAttachmentsKeepTheirLimits()
    {
        QFETCH(QByteArray, form);
        QFETCH(int, status);
        QFETCH(QString, code);
        const QString amani = token(demo(u"amani"));
        const QString id = conversationWith(amani, demo(u"bintou"));
        const auto answer =
            sandbox_.request("POST", QStringLiteral("/v1/chat/conversations/%1/messages").arg(id), form, formHeaders(amani));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.json().value(QLatin1String("error_code")).toString(), code);
        // A correct refusal is not enough: the process must also outlive the oversized or broken
        // body.
        QVERIFY(sandbox_.isRunning());
    }
};

// No window system is needed: QImage encodes and decodes without a GUI application.
QTEST_GUILESS_MAIN(TestSandboxMultipart)
#include "tst_sandbox_multipart.moc"
