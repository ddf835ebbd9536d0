// The identity-verification wizard against the fake wallet service: which
// pictures are kept, what one submission sends (fields, parts, level), the
// view after each answer, and answers of another session dropped.

#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "personal/identity/kyc_screen_state.h"

#include <QStandardPaths>
#include <QTest>

namespace {

// Fills the wizard's state object directly, without any QML, and lets it talk to the fixture's
// fake service, whose recorded requests are then taken apart and compared. fillDocument and
// submitPassport bring a state to the point of sending; multipartParts turns the recorded body
// back into names, file names and bytes. The wizard runs from step 0 to step 4, and one more
// proceed() on step 4 submits. Replies arrive asynchronously, so tests wait on submitting() or
// reviewScreen() before they judge the outcome, and delayed replies hold a request open long
// enough to act while it runs.
const QByteArray updatePath = "/auth/update-profile";

// One piece of the body as sent. The file name stays empty for a plain field and is set for a part
// that carries one.
struct Part {
    QByteArray name;
    QByteArray fileName;
    QByteArray content;
};

// The parts of a multipart/form-data body, in order.
QList<Part> multipartParts(const RecordedRequest &request)
{
    const QByteArray type = request.header("content-type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return {};
    // Skips the 9 characters of "boundary=". A quoted value then loses its first and last
    // character: "abc" with its quotes has size 5, and mid(1, 3) leaves abc.
    QByteArray boundary = type.mid(at + 9);
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // In the body each delimiter is the boundary with two dashes in front; the closing one also
    // has two dashes behind it, which is what ends the loop below.
    const QByteArray marker = "--" + boundary;
    QList<Part> parts;
    qsizetype from = request.body.indexOf(marker);
    while (from >= 0) {
        from += marker.size();
        if (request.body.mid(from, 2) == "--")
            break;
        from += 2; // CRLF
        const qsizetype headersEnd = request.body.indexOf("\r\n\r\n", from);
        // The line break before the next delimiter belongs to the delimiter, so it is part of the
        // search and stays out of the content. With headersEnd at 50 and next at 60, the content
        // is the 6 bytes from 54. A body cut short ends the loop, and the parts read so far are
        // returned.
        const qsizetype next = request.body.indexOf("\r\n" + marker, headersEnd);
        if (headersEnd < 0 || next < 0)
            break;
        const QByteArray headers = request.body.mid(from, headersEnd - from);
        Part part;
        // The same characters also occur inside filename=", so this finds the field name because
        // it comes first in the headers. The 6 and the 10 used below are the lengths of the two
        // searched texts, up to and including the opening quote.
        const int nameAt = headers.indexOf("name=\"");
        part.name = headers.mid(nameAt + 6, headers.indexOf('"', nameAt + 6) - nameAt - 6);
        const int fileAt = headers.indexOf("filename=\"");
        if (fileAt >= 0)
            part.fileName = headers.mid(fileAt + 10, headers.indexOf('"', fileAt + 10) - fileAt - 10);
        part.content = request.body.mid(headersEnd + 4, next - headersEnd - 4);
        parts.append(part);
        // Steps over the line break, so that from stands on the delimiter again, as the top of the
        // loop expects.
        from = next + 2;
    }
    return parts;
}

// Order and repeats are kept, so comparing this list also catches a part that is sent twice or in
// another place.
QByteArrayList partNames(const QList<Part> &parts)
{
    QByteArrayList names;
    for (const Part &part : parts)
        names.append(part.name);
    return names;
}

// The plain success reply, with the dossier submitted and no second approval asked.
// secondRootApproval() uses a different reply and expects a different text.
QJsonObject recordedAnswer()
{
    return QJsonObject{{"success", true},
                       {"profile", QJsonObject{{"user_id", "user-1"}, {"user_type", "individual"}, {"kyc_status", "submitted"}}},
                       {"kyc_status", "submitted"}};
}

void fillDocument(KycScreenState &state, const QString &type)
{
    state.setDocumentType(type);
    // The blanks around the number are deliberate test data: submission() expects them gone from
    // the request, and refusalStaysOnTheReview() expects them still in the field.
    state.setDocumentNumber(QStringLiteral("  AB123456 "));
    state.setDocumentCountry(QStringLiteral("CD"));
    state.setIssuedAt(QStringLiteral("2020-03-04"));
    state.setExpiresAt(QStringLiteral("2030-03-04"));
}

// A passport dossier with its scan and selfie, walked to the end and sent.
void submitPassport(KycScreenState &state, const QTemporaryDir &dir)
{
    fillDocument(state, QStringLiteral("passport"));
    state.pickPicture(QStringLiteral("front"), pictureFile(dir, QStringLiteral("p.png"), encodedImage("PNG")));
    state.pickPicture(QStringLiteral("selfie"), pictureFile(dir, QStringLiteral("s.png"), encodedImage("PNG")));
    // Four calls move from step 0 to step 4 and the fifth sends. No back picture is needed, since
    // a passport may go without one. The function returns while the request is still running, so
    // callers have to wait for the answer.
    for (int i = 0; i < 5; ++i)
        state.proceed();
}

} // namespace

class TestKycScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The size is read before the file; the first bytes decide the format.
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The length the file should have, or -1 to leave it as long as its bytes. The check on
        // the kept picture reads the column in the same way.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("error");
        const QByteArray png = encodedImage("PNG");
        const QByteArray jpeg = encodedImage("JPEG");
        QTest::newRow("png") << png << qint64(-1) << QString();
        QTest::newRow("jpeg") << jpeg << qint64(-1) << QString();
        // The limit is inclusive: 8 × 1024 × 1024 = 8388608 bytes pass, and the next row, with a
        // single byte more, is refused.
        QTest::newRow("png of exactly 8 MiB") << png << qint64(8388608) << QString();
        QTest::newRow("png of 8 MiB and one byte") << png << qint64(8388609) << "Image trop volumineuse (max 8 Mo)";
        QTest::newRow("empty") << QByteArray() << qint64(-1) << "Image vide ou illisible";
        const QString format = QStringLiteral("Choisissez une photo JPG ou PNG. Convertissez les images HEIC ou WebP avant leur envoi.");
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("gif") << QByteArray("GIF89a\x01\x00\x01\x00\x00\x00\x00", 13) << qint64(-1) << format;
        // The literal is split in two because f is a hexadecimal digit: written in one piece, the
        // last escape would swallow the first letter after it.
        QTest::newRow("heic") << QByteArray("\x00\x00\x00\x18" "ftypheic\x00\x00\x00\x00mif1heic", 24) << qint64(-1) << format;
        // The start of a JPEG is not enough by itself; a file that stops after two bytes gets the
        // format message, not the one for an empty file.
        QTest::newRow("two jpeg bytes only") << QByteArray("\xFF\xD8", 2) << qint64(-1) << format;
    }
    void pictures()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, size);
        QFETCH(QString, error);
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        KycScreenState state(f.auth.get());
        const QByteArray earlier = encodedImage("PNG", Qt::red);
        // Fills the slot first, so that a refused second pick has something to leave untouched.
        // The red image also differs from the default one used by the rows.
        state.pickPicture(QStringLiteral("back"), pictureFile(dir, QStringLiteral("earlier.png"), earlier));
        QVERIFY(state.picture(KycScreenState::Slot::back));
        state.pickPicture(QStringLiteral("back"), pictureFile(dir, QStringLiteral("picked.img"), bytes, size));
        QCOMPARE(state.messageText(), error);
        const auto &kept = state.picture(KycScreenState::Slot::back);
        QVERIFY(kept);
        if (error.isEmpty()) {
            // PNG and JPEG pass under the extension .img, so the name plays no part in the choice;
            // it is kept as it was.
            QCOMPARE(kept->fileName, QStringLiteral("picked.img"));
            QCOMPARE(kept->bytes.size(), size >= 0 ? size : bytes.size());
        } else {
            // A refusal keeps the earlier picture.
            QCOMPARE(kept->bytes, earlier);
        }
    }

    void stepsNeedTheirValues()
    {
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        KycScreenState state(f.auth.get());
        fillDocument(state, QStringLiteral("national_id"));
        // A number made only of blanks counts as missing: proceed() must then leave the step at 0
        // instead of moving on.
        state.setDocumentNumber(QStringLiteral("   "));
        QVERIFY(!state.canProceed());
        state.proceed();
        QCOMPARE(state.step(), 0);
        state.setDocumentNumber(QStringLiteral("X1"));
        QVERIFY(state.canProceed());
        state.proceed();
        QCOMPARE(state.step(), 1);
        QVERIFY(!state.canProceed());
        state.pickPicture(QStringLiteral("front"), pictureFile(dir, QStringLiteral("front.png"), encodedImage("PNG")));
        state.proceed();
        QCOMPARE(state.step(), 2);
        QVERIFY(!state.canProceed()); // a national card needs its back
        // The type is changed while the wizard stands on the step for the back picture. The rule
        // has to be worked out anew at once: what blocked a national card is optional for a
        // passport, and the slot at index 1 changes its title.
        state.setDocumentType(QStringLiteral("passport"));
        QVERIFY(state.canProceed());
        QCOMPARE(state.pictureSlots().at(1).toMap().value("title").toString(),
                 QStringLiteral("Page supplémentaire du passeport"));
        state.proceed();
        QCOMPARE(state.step(), 3);
        QVERIFY(!state.canProceed());
        // Going back is not held up by a missing value: the selfie is still absent on step 3, yet
        // the step returns to 2.
        state.previous();
        QCOMPARE(state.step(), 2);
    }

    void dates()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        KycScreenState state(f.auth.get());
        // A fixed today makes the ranges repeatable. For the expiry date the years run from 2026 -
        // 5 = 2021 to 2026 + 30 = 2056.
        state.setToday([] { return QDate(2026, 12, 16); });
        state.setExpiresAt(QStringLiteral("2020-06-01")); // before 1 January 2021
        QVariantMap range = state.dateRange(QStringLiteral("expires"));
        // The stored 2020 date lies below the minimum, so the picker starts in the current year
        // instead of on a date it cannot offer.
        QCOMPARE(range.value("initial").toMap().value("year").toInt(), 2026);
        QCOMPARE(range.value("minimum").toMap().value("year").toInt(), 2021);
        QCOMPARE(range.value("maximum").toMap().value("year").toInt(), 2056);
        state.setExpiresAt(QStringLiteral("2031-02-03"));
        range = state.dateRange(QStringLiteral("expires"));
        // A stored date inside the range is the starting point: month 2 comes from the field,
        // where today would give 12.
        QCOMPARE(range.value("initial").toMap().value("month").toInt(), 2);
        // The three numbers become ISO text with leading zeros, so 2019, 7, 5 is stored as
        // 2019-07-05. The two refused picks that follow must leave exactly this value in place.
        state.setPickedDate(QStringLiteral("issued"), 2019, 7, 5);
        QCOMPARE(state.issuedAt(), QStringLiteral("2019-07-05"));
        state.setPickedDate(QStringLiteral("issued"), 2027, 1, 1); // after today
        QCOMPARE(state.issuedAt(), QStringLiteral("2019-07-05"));
        state.setPickedDate(QStringLiteral("issued"), 2019, 2, 30); // no such day
        QCOMPARE(state.issuedAt(), QStringLiteral("2019-07-05"));
    }

    // One multipart update: the fields in order, the pictures as their
    // parts; a passport's back picture is never sent; a root sends level 2.
    void submission_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("screenLevel");
        QTest::addColumn<QByteArray>("level");
        // The names in the exact order of the body. A national card gives seven fields and three
        // pictures, ten parts in all; a passport gives the same seven fields and two pictures,
        // nine in all.
        QTest::addColumn<QByteArrayList>("parts");
        QTest::newRow("national card, level 3")
            << "individual" << "national_id" << 3 << QByteArray("3")
            << QByteArrayList{"requested_kyc_level", "identity_document_type", "identity_document_number",
                              "identity_document_country", "identity_document_issued_at",
                              "identity_document_expires_at", "profile_photo_expected", "identity_document_front",
                              "identity_document_back", "profile_photo"};
        QTest::newRow("passport")
            << "individual" << "passport" << 2 << QByteArray("2")
            << QByteArrayList{"requested_kyc_level", "identity_document_type", "identity_document_number",
                              "identity_document_country", "identity_document_issued_at",
                              "identity_document_expires_at", "profile_photo_expected", "passport_scan",
                              "profile_photo"};
        QTest::newRow("root asking level 3 sends 2")
            << "root" << "driver_license" << 3 << QByteArray("2")
            << QByteArrayList{"requested_kyc_level", "identity_document_type", "identity_document_number",
                              "identity_document_country", "identity_document_issued_at",
                              "identity_document_expires_at", "profile_photo_expected", "identity_document_front",
                              "identity_document_back", "profile_photo"};
    }
    void submission()
    {
        QFETCH(QString, userType);
        QFETCH(QString, type);
        QFETCH(int, screenLevel);
        QFETCH(QByteArray, level);
        QFETCH(QByteArrayList, parts);
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.start());
        // Signed in by hand instead of with startUnlocked, because the row also chooses the user
        // type. The session still has to be unlocked afterwards.
        QVERIFY(f.signInAs(QStringLiteral("user-1"), userType));
        f.auth->unlock();
        // The delay keeps the request open while the test checks submitting() and presses a second
        // time.
        f.service.on("POST", updatePath, FakeResponse::json(recordedAnswer()).withDelay(100));
        KycScreenState state(f.auth.get());
        state.setTargetLevel(screenLevel);
        // The title follows the level that will be sent, not the one asked for: a root on level 3
        // still sees the ordinary title.
        QCOMPARE(state.title(), screenLevel == 3 && userType != u"root" ? QStringLiteral("Vérification renforcée")
                                                                        : QStringLiteral("Vérification d’identité"));
        fillDocument(state, type);
        // Three images with different bytes, so that a picture sent under the wrong name cannot
        // pass the comparison below.
        const QByteArray front = encodedImage("JPEG");
        const QByteArray back = encodedImage("PNG", Qt::green);
        const QByteArray selfie = encodedImage("PNG", Qt::yellow);
        state.pickPicture(QStringLiteral("front"), pictureFile(dir, QStringLiteral("recto.jpg"), front));
        state.pickPicture(QStringLiteral("back"), pictureFile(dir, QStringLiteral("verso.png"), back));
        state.pickPicture(QStringLiteral("selfie"), pictureFile(dir, QStringLiteral("moi.png"), selfie));
        for (int i = 0; i < 4; ++i)
            state.proceed();
        QCOMPARE(state.step(), 4);
        QCOMPARE(state.proceedLabel(), QStringLiteral("Soumettre la vérification"));
        state.proceed();
        QVERIFY(state.submitting());
        // The count of one request, taken after the answer has arrived, proves that this call was
        // ignored.
        state.proceed(); // a second press while it runs sends nothing
        QTRY_VERIFY(!state.submitting());
        QCOMPARE(f.service.countOf("POST", updatePath), 1);
        const RecordedRequest request = f.service.requestsTo("POST", updatePath).first();
        QVERIFY(request.header("content-type").startsWith("multipart/form-data"));
        const QList<Part> sent = multipartParts(request);
        // Checked before the parts are read by index: a wrong number or order of parts ends the
        // test here, so the fixed positions below are valid.
        QCOMPARE(partNames(sent), parts);
        QCOMPARE(sent.at(0).content, level);
        QCOMPARE(sent.at(1).content, type.toUtf8());
        QCOMPARE(sent.at(2).content, QByteArray("AB123456"));
        // The pictures are looked up by name because their positions and names depend on the
        // document type: the front picture travels as passport_scan for a passport and as
        // identity_document_front otherwise.
        for (const Part &part : sent) {
            if (part.name == "identity_document_front" || part.name == "passport_scan") {
                QCOMPARE(part.content, front);
                QCOMPARE(part.fileName, QByteArray("recto.jpg"));
            } else if (part.name == "identity_document_back") {
                QCOMPARE(part.content, back);
            } else if (part.name == "profile_photo") {
                QCOMPARE(part.content, selfie);
            }
        }
        QVERIFY(state.reviewScreen());
        QCOMPARE(state.reviewScreenText(), QStringLiteral("Justificatifs enregistrés. Le profil affiche le statut du dossier."));
    }

    void refusalStaysOnTheReview_data()
    {
        QTest::addColumn<FakeResponse>("reply");
        QTest::addColumn<QString>("message");
        // A reply with its own error text is shown word for word; a dropped connection has no such
        // text and gets the wizard's general message.
        QTest::newRow("refused with its text")
            << FakeResponse::raw(400, R"({"success":false,"error":"Pièce illisible","error_code":"invalid_document"})")
            << "Pièce illisible";
        QTest::newRow("connection dropped") << FakeResponse::dropped() << "Erreur de connexion au serveur";
    }
    void refusalStaysOnTheReview()
    {
        QFETCH(FakeResponse, reply);
        QFETCH(QString, message);
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        f.service.on("POST", updatePath, reply);
        KycScreenState state(f.auth.get());
        submitPassport(state, dir);
        QTRY_VERIFY(!state.submitting());
        QCOMPARE(state.messageText(), message);
        // After a failure the wizard stays on its last step with everything still filled in, so
        // the user can send again at once. Even the blanks around the number remain, which shows
        // that trimming applies to the request and not to the field.
        QCOMPARE(state.step(), 4);
        QVERIFY(state.canProceed());
        QVERIFY(!state.reviewScreen());
        QCOMPARE(state.documentNumber(), QStringLiteral("  AB123456 "));
    }

    void secondRootApproval()
    {
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        f.service.on("POST", updatePath,
                     FakeResponse::json(secondApprovalAnswer(QStringLiteral("passport"))));
        // The profile read again afterwards still carries the waiting request.
        f.service.on("GET", "/auth/profile",
                     FakeResponse::json(profileWithPendingRequest(QStringLiteral("user-1"), QStringLiteral("passport"))));
        KycScreenState state(f.auth.get());
        submitPassport(state, dir);
        // Waits for the review view itself, because the texts compared next belong to it.
        QTRY_VERIFY(state.reviewScreen());
        QCOMPARE(state.review().value("title").toString(), QStringLiteral("En attente d’un autre Root"));
        QCOMPARE(state.reviewScreenText(),
                 QStringLiteral("Justificatifs reçus. Un autre Root doit vérifier la pièce et valider votre identité."));
    }

    // The answer of a submission that arrives after a lock changes nothing;
    // another user's session cannot submit from this screen.
    void otherSessionDropped()
    {
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        // The reply takes 300 ms, which leaves time to lock the session while the request is still
        // open.
        f.service.on("POST", updatePath, FakeResponse::json(recordedAnswer()).withDelay(300));
        KycScreenState state(f.auth.get());
        submitPassport(state, dir);
        QVERIFY(state.submitting());
        f.auth->lock();
        // Longer than the reply's delay, so the answer has had time to come in. With a shorter
        // wait the checks below could pass merely because nothing had arrived yet.
        QTest::qWait(500);
        QVERIFY(!state.reviewScreen());
        QVERIFY(state.messageText().isEmpty());
        f.auth->unlock();
        QTRY_VERIFY(!f.auth->isLoading());
        QVERIFY(f.signInAs(QStringLiteral("user-2")));
        f.auth->unlock();
        // Forgets the first user's request, so that the count of zero at the end speaks only of
        // the second user's attempt.
        f.service.clearRequests();
        // Called directly and not through proceed(), so the wizard's step has no say in the
        // result. The state was created in the session of user-1 and must send nothing for user-2.
        runTask(state.submit());
        QCOMPARE(f.service.countOf("POST", updatePath), 0);
    }

    void pendingFlagAndReviewChooseTheView()
    {
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        KycScreenState state(f.auth.get());
        QVERIFY(!state.reviewScreen());
        // The flag alone opens the review view, with nothing submitted and no answer received, and
        // it has a text of its own, different from the two shown after a submission.
        state.setPendingReview(true);
        QVERIFY(state.reviewScreen());
        QCOMPARE(state.reviewScreenText(), QStringLiteral("Votre dossier est en cours d’examen."));
    }
};

QTEST_MAIN(TestKycScreenState)
#include "tst_kyc_screen_state.moc"
