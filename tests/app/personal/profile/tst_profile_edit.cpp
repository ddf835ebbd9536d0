// The profile editor over the fake service: what each section shows, the
// exact JSON and multipart bodies, the checks and their French texts, root's
// four fields and its second approval, the photo's size, format and decode
// checks on real files, the leave confirmation, a session change during a
// save; the editor offscreen in light and dark for a person and for root.

#include "personal/profile/profile_edit_screen_state.h"
#include "personal/profile/profile_photo_choice.h"

#include "../../foundation/signin/signin_fixture.h"
#include "profile_fixture.h"
#include "../../foundation/signin/signin_qml.h"

#include <QBuffer>
#include <QImage>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <variant>

namespace {

using profile_fixture::answerOf;
using profile_fixture::otherId;
using profile_fixture::personId;

// The values are raw on purpose: a zero date, a padded English gender and a country in small
// letters make the editor normalise what it loads. Province, commune, employer and the origin
// fields are absent, so they load empty. `userType` must match the role the test signs in with,
// and `userId` lets the upload test read back another person's profile.
QJsonObject editedPersonProfile(const QString &userId = personId, const QString &userType = QStringLiteral("individual"))
{
    return {{"user_id", userId},
            {"user_type", userType},
            {"first_name", "Amani"},
            {"middle_name", "Mbuyi"},
            {"last_name", "Kabeya"},
            {"email", "amani@zorvane.test"},
            {"phone", "+243810000001"},
            {"date_of_birth", "0000-00-00"},
            {"gender", " Male "},
            {"city", "Kinshasa"},
            {"country", "cd"},
            {"occupation", "Comptable"},
            {"zorvane_account_number", "243123456789012"},
            {"profile_photo_path", "photos/1.png"}};
}

// A real picture in `format`, padded after its end marker to `size` bytes.
QByteArray picture(const char *format, qint64 size)
{
    // Random pixels hardly compress, but 48 x 32 pixels still give a file of a few kilobytes, far
    // below the size limit. The padding below can therefore bring it to an exact length.
    QImage image(48, 32, QImage::Format_RGB32);
    auto *random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random->generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    // Zeros after the end marker leave the picture readable, so a row can test the size limit
    // without failing the decode check. A `size` of 0, or one below the encoded length, adds
    // nothing: picture("PNG", 0) is the plain encoded file.
    if (size > bytes.size())
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

// An existing file of the same name is replaced, which lets data rows share one name. The local
// QFile closes on return, so the bytes are on disk before the caller reads the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

} // namespace

// Each test and each data row runs between init() and cleanup() with its own session and service,
// so answers registered in one do not reach the next. The temporary folder is shared by the whole
// run.
class TestProfileEdit : public QObject
{
    Q_OBJECT

private:
    // Editors take a raw pointer to `auth` and the client from this session. They are locals of
    // the test functions, so they are gone before cleanup() frees the session; an editor kept as a
    // member would have to be reset first.
    std::unique_ptr<SigninFixture::Session> session_;
    QTemporaryDir files_;

    // Returns an editor whose first load has ended, or null when it does not end in time. A failed
    // load also returns an editor, so a test that depends on the profile checks hasProfile() as
    // well.
    std::unique_ptr<ProfileEditScreenState> makeEditor(const QString &section)
    {
        auto state = std::make_unique<ProfileEditScreenState>(session_->auth.get(), session_->client);
        state->setSection(section);
        // Waiting for either outcome lets a refused load end the wait at once instead of using up
        // the whole budget.
        if (!QTest::qWaitFor([&] { return state->hasProfile() || state->failed(); }, zorvane::testing::waitBudget(5000)))
            return nullptr;
        // The editor's own first read is dropped here. Whatever a test then finds in the service's
        // list was sent after the load, which gives meaning to counts such as "one update" and to
        // the check that the profile was read again.
        session_->service.clearRequests();
        return state;
    }
    // Signs the same person in again under another role. The login answer and the profile answer
    // carry the same role, because the session and the editor each read it from their own answer;
    // both are registered before login() so no request meets the earlier ones.
    void signInAs(const QString &userType)
    {
        session_->service.on("POST", "/auth/login",
                             FakeResponse::json(SigninFixture::signInAnswer(personId, userType, '2')));
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(editedPersonProfile(personId, userType))));
        QVERIFY(runTask(session_->auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"))));
        QCOMPARE(session_->auth->isRoot(), userType == u"root");
    }
    // The list is fetched from the service at each call, so it can be polled inside a wait as well
    // as read once at the end.
    QList<RecordedRequest> updates() const
    {
        return session_->service.requestsTo("POST", "/auth/update-profile");
    }

private Q_SLOTS:
    // The profile answer is registered before start(), so a read made during the start already
    // finds it. The requests made until then are cleared, and each test begins with an empty list
    // and an authenticated individual.
    void init()
    {
        session_ = std::make_unique<SigninFixture::Session>();
        session_->storeSession(personId);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(editedPersonProfile())));
        QVERIFY(session_->start());
        QVERIFY(session_->auth->isAuthenticated());
        session_->service.clearRequests();
    }
    void cleanup()
    {
        session_.reset();
    }

    // ---- what each section shows

    void sections_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("title");
        // One letter per panel in the fixed order identity, contact, origins, activity, photo,
        // with a dot for a hidden one. "I...P" means identity and photo only.
        QTest::addColumn<QString>("shown"); // identity contact origins activity photo
        QTest::newRow("none") << "" << "Modifier mes informations" << "ICOAP";
        // Section names are matched with their case: "Identity" is not "identity", so it falls
        // back to the full form, as an empty or unknown name does.
        QTest::newRow("capital I") << "Identity" << "Modifier mes informations" << "ICOAP";
        QTest::newRow("unknown") << "documents" << "Modifier mes informations" << "ICOAP";
        QTest::newRow("identity") << "identity" << "Modifier mon identité" << "I...P";
        QTest::newRow("contact") << "contact" << "Modifier mon adresse" << ".C...";
        QTest::newRow("origins") << "origins" << "Modifier les origines" << "..O..";
        QTest::newRow("activity") << "activity" << "Modifier mon activité" << "...A.";
        QTest::newRow("photo") << "photo" << "Modifier ma photo" << "....P";
    }
    // The same loaded profile is opened under each section name, then compared for title, visible
    // panels, normalised values and save label.
    void sections()
    {
        QFETCH(QString, section);
        QFETCH(QString, title);
        QFETCH(QString, shown);
        auto editor = makeEditor(section);
        QVERIFY(editor && editor->hasProfile());
        QCOMPARE(editor->title(), title);
        // The first letter is wrapped in a QString so that each following + appends text; two bare
        // characters would not join into a string. The contact section gives ".C...".
        const QString seen = QString(editor->showIdentity() ? u'I' : u'.') + (editor->showContact() ? u'C' : u'.')
            + (editor->showOrigins() ? u'O' : u'.') + (editor->showActivity() ? u'A' : u'.')
            + (editor->showPhoto() ? u'P' : u'.');
        QCOMPARE(seen, shown);
        // The loaded profile: a zero date is empty, " Male " is a man.
        QCOMPARE(editor->draft().value("date_of_birth").toString(), QString());
        QCOMPARE(editor->gender(), QStringLiteral("homme"));
        // The draft already differs from the raw answer, with an empty date and a translated
        // gender. That must not count as an edit, or each newly opened form would offer to save
        // and ask before leaving.
        QVERIFY(!editor->dirty());
        QVERIFY(!editor->canSave());
        QCOMPARE(editor->saveLabel(), section == u"photo" ? QStringLiteral("Enregistrer la photo")
                                                          : QStringLiteral("Enregistrer les modifications"));
    }

    // For root the section name has no effect: "contact" is asked for, yet the root panel comes
    // with its own title, the photo, and none of the four personal panels.
    void rootSeesItsOwnPanel()
    {
        signInAs(QStringLiteral("root"));
        auto editor = makeEditor(QStringLiteral("contact"));
        QVERIFY(editor && editor->hasProfile());
        QCOMPARE(editor->title(), QStringLiteral("Modifier mon profil"));
        QVERIFY(editor->rootProfile());
        QVERIFY(!editor->showIdentity() && !editor->showContact() && !editor->showOrigins() && !editor->showActivity());
        QVERIFY(editor->showPhoto());
        QCOMPARE(editor->saveLabel(), QStringLiteral("Envoyer pour validation"));
        QCOMPARE(editor->intro(), QStringLiteral("Un autre Root doit approuver la demande avant la mise à jour de votre profil."));
    }

    // ---- what is sent

    void personChangesGoAsJson()
    {
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto editor = makeEditor(QString());
        QVERIFY(editor);
        // The spies are attached before save(), because a signal emitted before a spy exists is
        // not counted.
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        QSignalSpy notice(editor.get(), &ProfileEditScreenState::savedNotice);
        editor->setText("employer", "  Brasserie du Fleuve ");
        // Emptying a field that had a value is a change and is sent as null, here for "Kinshasa".
        // An empty field that was already empty would not be a change.
        editor->setText("city", "");
        editor->setText("country", "cd"); // unchanged: the country compares in capitals
        // This value was absent from the loaded profile, so it counts as new. It is sent as typed,
        // in small letters, unlike the country code, which is put in capitals.
        editor->setText("province", "kinshasa");
        editor->setGender("femme");
        editor->setText("email", "autre@zorvane.test"); // never sent by a person
        QVERIFY(editor->dirty());
        editor->save();
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(updates().size(), 1);
        // The comparison is byte for byte, so key order counts. The order is the form's, not that
        // of the edits: employer was set first and comes last. It is not the alphabetical order of
        // a QJsonObject either, which would put employer before gender.
        QCOMPARE(updates().first().body,
                 QByteArray(R"({"gender":"femme","city":null,"province":"kinshasa","employer":"Brasserie du Fleuve"})"));
        QCOMPARE(closed.first().at(0).toString(), QStringLiteral("/profile"));
        // The second argument tells the page whether something was saved: true here, false when
        // the person leaves without saving, as leaving() checks.
        QCOMPARE(closed.first().at(1).toBool(), true);
        QCOMPARE(notice.first().at(0).toString(), QStringLiteral("Informations mises à jour"));
        // The holder read the profile again before the editor left.
        QVERIFY(!session_->service.requestsTo("GET", "/auth/profile").isEmpty());
    }

    // A value can be put in the draft for a field the section does not show; it is then left out
    // of the body. Saving from a section also returns to that section's page rather than to the
    // profile's root.
    void sectionKeepsItsOwnKeys()
    {
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto editor = makeEditor(QStringLiteral("activity"));
        QVERIFY(editor);
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        editor->setText("occupation", "Juriste");
        editor->setText("city", "Goma"); // not on this section
        editor->save();
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(updates().first().body, QByteArray(R"({"occupation":"Juriste"})"));
        QCOMPARE(closed.first().at(0).toString(), QStringLiteral("/profile/activity"));
    }

    // Each row edits a loaded draft, then names one key and the text expected for it. Rows with a
    // text must send nothing; the row with an empty text must be sent.
    void refusals_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("edits"); // key=value
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message"); // empty: accepted and sent
        // The letter takes two bytes in UTF-8, so this name is 81 characters and 162 bytes. The
        // limit of 80 is expressed in characters, and this is the first length above it.
        const QString name81(81, u'é');
        QTest::newRow("one-letter country") << "individual" << "contact" << QStringList{"country=c"} << "country"
                                            << "Saisissez un code pays de 2 lettres.";
        QTest::newRow("81-character name") << "individual" << "identity" << QStringList{"first_name=" + name81}
                                           << "first_name" << "80 caractères maximum.";
        // The origins page asks for all five fields together. Four are filled here, so the error
        // falls on the village, the one left empty.
        QTest::newRow("origins page, one empty")
            << "individual" << "origins"
            << QStringList{"origin_country=CD", "origin_province=Kasaï", "origin_territory=Tshilenge", "origin_chiefdom=Bakwa"}
            << "origin_village" << "Ce champ est requis.";
        // On the full form the origins are optional until one of them is touched. The country
        // alone makes the other four required, and the province is the one looked at.
        QTest::newRow("all sections, one origin touched")
            << "individual" << "" << QStringList{"origin_country=CD"} << "origin_province" << "Ce champ est requis.";
        // The counterpart of the row above: with no origin edited, the empty origin fields do not
        // block a change of occupation.
        QTest::newRow("all sections, origins untouched") << "individual" << "" << QStringList{"occupation=Juriste"}
                                                         << "origin_village" << "";
        // Nine digits with neither the country prefix nor a leading 0 are refused. The form with a
        // leading 0 is accepted, as rootSendsOnlyItsFour() shows.
        QTest::newRow("root phone without prefix") << "root" << "" << QStringList{"phone=812345678"} << "phone"
                                                   << "Saisissez un numéro RDC, par exemple +243812345678.";
        // The part after the @ has no dot, and that is enough for a refusal.
        QTest::newRow("root e-mail") << "root" << "" << QStringList{"email=amani@zorvane"} << "email"
                                     << "Saisissez une adresse e-mail valide.";
        // Blanks count as empty. Root's field may not be cleared, whereas a person's emptied city
        // is sent as null.
        QTest::newRow("root emptied name") << "root" << "" << QStringList{"last_name=  "} << "last_name"
                                           << "Renseignez ce champ avant l’envoi.";
    }
    void refusals()
    {
        QFETCH(QString, userType);
        QFETCH(QString, section);
        QFETCH(QStringList, edits);
        QFETCH(QString, key);
        QFETCH(QString, message);
        // init() has already signed an individual in, so only the root rows need a second sign-in.
        if (userType == u"root")
            signInAs(userType);
        // A success is registered for the refused rows too. A body sent by mistake would then be
        // recorded and accepted, and the check for an empty list would catch it.
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto editor = makeEditor(section);
        QVERIFY(editor);
        // Each edit is cut at its first equals sign: "country=c" gives the key "country" and the
        // value "c", and whatever follows the first sign, blanks included, stays in the value.
        // as_const keeps the loop from detaching the list.
        for (const QString &edit : std::as_const(edits))
            editor->setText(edit.section(u'=', 0, 0), edit.section(u'=', 1));
        editor->save();
        // A key without an error reads as an empty text, so the same comparison serves the
        // accepted row, whose message is empty.
        QCOMPARE(editor->errors().value(key).toString(), message);
        if (message.isEmpty()) {
            QVERIFY(QTest::qWaitFor([&] { return updates().size() == 1; }, zorvane::testing::waitBudget(5000)));
        } else {
            QVERIFY(!editor->saving());
            // A request sent by mistake would need the event loop to reach the service, so the
            // list is looked at only after a short wait.
            QTest::qWait(50);
            QVERIFY(updates().isEmpty());
        }
    }

    // The phone is trimmed and sent; the city, which is not one of root's fields, is dropped from
    // the body. The answer lacks the second-approval mark, which the editor reports as no request
    // to pass on.
    void rootSendsOnlyItsFour()
    {
        signInAs(QStringLiteral("root"));
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto editor = makeEditor(QString());
        QVERIFY(editor);
        editor->setText("phone", " 0812345678 ");
        editor->setText("city", "Goma");
        editor->save();
        // Both conditions are needed: `saving` alone is also false before a save begins, and a
        // recorded request alone does not mean that its answer has been handled.
        QVERIFY(QTest::qWaitFor([&] { return !editor->saving() && !updates().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(updates().first().body, QByteArray(R"({"phone":"0812345678"})"));
        // Applied at once: nothing waited for a second root.
        QVERIFY(QTest::qWaitFor([&] { return !editor->saveError().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(editor->saveError(), QStringLiteral("Aucune demande de modification à transmettre."));
        // The draft is back on the phone number the service still returns, not on the typed one,
        // and the form is no longer dirty.
        QCOMPARE(editor->draft().value("phone").toString(), QStringLiteral("+243810000001"));
        QVERIFY(!editor->dirty());
    }

    // A root change is a request, not an update. The service's own message becomes the pending
    // text, the draft goes back to the name still in force, and the editor stays open without an
    // error.
    void rootChangeWaitsForApproval()
    {
        signInAs(QStringLiteral("root"));
        session_->service.on("POST", "/auth/update-profile",
                             FakeResponse::json(QJsonObject{{"success", true},
                                                            {"requires_second_approval", true},
                                                            {"message", "Demande envoyée à un autre root."}}));
        auto editor = makeEditor(QString());
        QVERIFY(editor);
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        editor->setText("first_name", "Amanie");
        editor->save();
        QVERIFY(QTest::qWaitFor([&] { return !editor->rootPendingText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(editor->rootPendingText(), QStringLiteral("Demande envoyée à un autre root."));
        QCOMPARE(updates().first().body, QByteArray(R"({"first_name":"Amanie"})"));
        QCOMPARE(editor->draft().value("first_name").toString(), QStringLiteral("Amani"));
        QVERIFY(!editor->saving());
        QVERIFY(editor->saveError().isEmpty());
        QCOMPARE(closed.size(), 0);
    }

    // A refusal by the service shows the text of its "error" key. The typed province stays in the
    // draft and saving stays possible, so the person can correct it or try again.
    void serviceRefusalKeepsTheDraft()
    {
        session_->service.on("POST", "/auth/update-profile",
                             FakeResponse::json(400, QJsonObject{{"error", "Province inconnue."}}));
        auto editor = makeEditor(QStringLiteral("contact"));
        QVERIFY(editor);
        editor->setText("province", "Nulle part");
        editor->save();
        QVERIFY(QTest::qWaitFor([&] { return !editor->saveError().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(editor->saveError(), QStringLiteral("Province inconnue."));
        QCOMPARE(editor->draft().value("province").toString(), QStringLiteral("Nulle part"));
        QVERIFY(editor->canSave());
    }

    // ---- the photo

    void photoChecks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: kept
        // The limit is taken from the production constant and is inclusive: a file of exactly that
        // many bytes is kept and one byte more is refused, for both formats.
        const qint64 limit = profilePhotoMaxBytes;
        QTest::newRow("PNG of 8 MiB") << picture("PNG", limit) << "";
        QTest::newRow("PNG of 8 MiB + 1") << picture("PNG", limit + 1) << "Choisissez une photo de 8 Mo maximum.";
        QTest::newRow("JPEG of 8 MiB") << picture("JPEG", limit) << "";
        QTest::newRow("JPEG of 8 MiB + 1") << picture("JPEG", limit + 1) << "Choisissez une photo de 8 Mo maximum.";
        // The byte count is given because the text contains zeros; without it the QByteArray would
        // end at the first one. The same holds for the WebP and broken PNG rows.
        QTest::newRow("GIF") << QByteArray("GIF89a\x01\x00\x01\x00", 10)
                             << "Choisissez une photo JPG ou PNG. Convertissez les images HEIC ou WebP avant leur envoi.";
        QTest::newRow("WebP") << QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16)
                              << "Choisissez une photo JPG ou PNG. Convertissez les images HEIC ou WebP avant leur envoi.";
        // Three bytes are enough to be recognised as JPEG but hold no picture. This row and the
        // next pass the format check and fail at decoding, hence a different refusal text.
        QTest::newRow("JPEG signature alone") << QByteArray("\xFF\xD8\xFF", 3)
                                              << "Cette photo ne peut pas être lue. Choisissez une autre image JPG ou PNG.";
        QTest::newRow("broken PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                                    << "Cette photo ne peut pas être lue. Choisissez une autre image JPG ou PNG.";
    }
    // readProfilePhoto() returns either the file ready to upload or the refusal text, and the type
    // held by the variant tells which. The name "photo.bin" says nothing of the format, so the
    // accepted rows show that it is found from the content.
    void photoChecks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        const QString path = writeFile(files_, QStringLiteral("photo.bin"), bytes);
        const auto read = readProfilePhoto(path);
        if (refusal.isEmpty()) {
            QVERIFY(std::holds_alternative<ProfileUploadFile>(read));
            const auto &file = std::get<ProfileUploadFile>(read);
            QCOMPARE(file.fieldName, QStringLiteral("profile_photo"));
            QCOMPARE(file.fileName, QStringLiteral("photo.bin"));
            // The kept file has the length of the original, padding included: it is not encoded
            // again before the upload.
            QCOMPARE(file.bytes.size(), bytes.size());
            QVERIFY(!profilePhotoCircle(file.bytes).isEmpty());
        } else {
            QVERIFY(std::holds_alternative<QString>(read));
            QCOMPARE(std::get<QString>(read), refusal);
        }
    }

    // Follows one editor through a cancelled choice, a good photo and a refused one. Each choice
    // begins with pickPhoto() and ends with either cancelPhotoChoice() or choosePhoto().
    void photoChoiceThroughTheEditor()
    {
        auto editor = makeEditor(QStringLiteral("photo"));
        QVERIFY(editor);
        QSignalSpy picker(editor.get(), &ProfileEditScreenState::photoPickerRequested);
        // Nothing chosen: the panel as it was, the buttons back.
        editor->pickPhoto();
        QCOMPARE(picker.size(), 1);
        // Between the request for the picker and its result the editor counts as reading, and
        // saving is held back. Without cancelPhotoChoice() a closed picker would leave it in that
        // state.
        QVERIFY(editor->readingPhoto());
        QVERIFY(!editor->canSave());
        editor->cancelPhotoChoice();
        QVERIFY(!editor->readingPhoto());
        QVERIFY(!editor->photoChosen());
        // A good photo, then a refused one: the first stays chosen.
        editor->pickPhoto();
        editor->choosePhoto(QUrl::fromLocalFile(writeFile(files_, QStringLiteral("moi.png"), picture("PNG", 0))));
        // Checked without a wait: the file is read and decoded before choosePhoto() returns.
        QVERIFY(editor->photoChosen());
        QVERIFY(editor->photoPreview().toString().startsWith(u"data:image/png;base64,"));
        QVERIFY(editor->canSave());
        editor->pickPhoto();
        QVERIFY(editor->saveError().isEmpty());
        editor->choosePhoto(QUrl::fromLocalFile(writeFile(files_, QStringLiteral("moi.gif"), QByteArray("GIF89a", 6))));
        QCOMPARE(editor->saveError(),
                 QStringLiteral("Choisissez une photo JPG ou PNG. Convertissez les images HEIC ou WebP avant leur envoi."));
        QVERIFY(editor->photoChosen());
    }

    // Both rows accept the upload; they differ in whose profile is read back afterwards. A profile
    // of another user cannot confirm the photo.
    void photoUpload_data()
    {
        QTest::addColumn<QString>("readBackUser");
        QTest::addColumn<QString>("error");
        QTest::newRow("same user") << personId << "";
        QTest::newRow("another user")
            << otherId << "Le serveur ne peut pas confirmer cette photo pour votre compte. Rechargez le profil.";
    }
    void photoUpload()
    {
        QFETCH(QString, readBackUser);
        QFETCH(QString, error);
        auto editor = makeEditor(QStringLiteral("photo"));
        QVERIFY(editor);
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        QSignalSpy notice(editor.get(), &ProfileEditScreenState::savedNotice);
        const QByteArray png = picture("PNG", 0);
        editor->pickPhoto();
        editor->choosePhoto(QUrl::fromLocalFile(writeFile(files_, QStringLiteral("moi.png"), png)));
        // Registered after the editor has loaded "photos/1.png", so only later reads see the new
        // path. The changed path is what lets the upload count as recorded; with the old one even
        // the right user would get an error.
        QJsonObject after = editedPersonProfile(readBackUser);
        after.insert("profile_photo_path", "photos/2.png");
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(after)));
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        editor->save();
        // Ends on success or on error, so each row stops as soon as its own outcome is known and
        // the checks below decide which one it should have been.
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1 || !editor->saveError().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        const QByteArray body = updates().first().body;
        // No field changed: only the photo mark and the file.
        QVERIFY(body.startsWith("--"));
        // In a multipart body an empty line separates a part's headers from its value, so this
        // matches the complete part with the value 1 and not merely its name.
        QVERIFY(body.contains("name=\"profile_photo_expected\"\r\n\r\n1\r\n"));
        QVERIFY(body.contains("name=\"profile_photo\"; filename=\"moi.png\""));
        QVERIFY(body.contains(png));
        // One such header per part: the mark and the file, hence two. A third would mean that an
        // unchanged field was sent along.
        QCOMPARE(body.count("Content-Disposition"), 2);
        QCOMPARE(editor->saveError(), error);
        if (error.isEmpty()) {
            QCOMPARE(notice.first().at(0).toString(), QStringLiteral("Photo de profil enregistrée"));
            QCOMPARE(closed.first().at(0).toString(), QStringLiteral("/profile"));
        } else {
            QCOMPARE(closed.size(), 0);
            // After an unconfirmed upload the chosen photo is kept and the page stays open, so the
            // person need not pick the file again.
            QVERIFY(editor->photoChosen());
        }
    }

    // The activity section has no photo panel. Its body is plain JSON with the edited field alone:
    // neither the photo mark nor a multipart form appears.
    void photoNeverSentOffItsSections()
    {
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto editor = makeEditor(QStringLiteral("activity"));
        QVERIFY(editor);
        QVERIFY(!editor->showPhoto());
        editor->setText("employer", "Zorvane");
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        editor->save();
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(updates().first().body, QByteArray(R"({"employer":"Zorvane"})"));
    }

    // ---- leaving, the birth date, the session

    void leaving()
    {
        auto editor = makeEditor(QStringLiteral("identity"));
        QVERIFY(editor);
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        QSignalSpy ask(editor.get(), &ProfileEditScreenState::exitConfirmationRequested);
        editor->setText("middle_name", "Mbuyi K");
        editor->requestExit();
        QCOMPARE(ask.size(), 1);
        // The close signal may come through the event loop, so a short wait is needed before its
        // absence means anything.
        QTest::qWait(20);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(editor->draft().value("middle_name").toString(), QStringLiteral("Mbuyi K"));
        editor->confirmExit();
        QVERIFY(QTest::qWaitFor([&] { return closed.size() == 1; }, zorvane::testing::waitBudget(1000)));
        QCOMPARE(closed.first().at(0).toString(), QStringLiteral("/profile/identity"));
        QCOMPARE(closed.first().at(1).toBool(), false);
        QVERIFY(updates().isEmpty());

        auto untouched = makeEditor(QString());
        QSignalSpy closedAtOnce(untouched.get(), &ProfileEditScreenState::closeRequested);
        QSignalSpy noAsk(untouched.get(), &ProfileEditScreenState::exitConfirmationRequested);
        untouched->requestExit();
        QVERIFY(QTest::qWaitFor([&] { return closedAtOnce.size() == 1; }, zorvane::testing::waitBudget(1000)));
        QCOMPARE(noAsk.size(), 0);
    }

    // The picker opens on the date already written when it is usable, otherwise 18 years before
    // today. With 2026-12-16 as today the fallback is 2008-12-16.
    void birthDateStart_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("start");
        QTest::newRow("empty") << "" << QDate(2008, 12, 16);
        QTest::newRow("future") << "2031-01-01" << QDate(2008, 12, 16);
        // One day before the earliest accepted year, so it falls back like a missing date.
        QTest::newRow("before 1800") << "1799-12-31" << QDate(2008, 12, 16);
        QTest::newRow("not a date") << "18/04/1992" << QDate(2008, 12, 16);
        QTest::newRow("a date") << "1990-05-01" << QDate(1990, 5, 1);
        // The written calendar day is kept, without conversion to local time. One hour east of
        // UTC, 23:30 on 1 May is already 2 May, and a conversion would move the birth date.
        QTest::newRow("a date-time") << "1990-05-01T23:30:00Z" << QDate(1990, 5, 1);
    }
    void birthDateStart()
    {
        QFETCH(QString, text);
        QFETCH(QDate, start);
        // Today is passed in rather than read from the clock, so the expected dates hold on
        // whatever day the test runs.
        QCOMPARE(ProfileEditScreenState::birthDatePickerStart(text, QDate(2026, 12, 16)), start);
    }

    void birthDateWritten()
    {
        auto editor = makeEditor(QStringLiteral("identity"));
        QVERIFY(editor);
        QSignalSpy picker(editor.get(), &ProfileEditScreenState::birthDatePickerRequested);
        editor->pickBirthDate();
        QCOMPARE(picker.size(), 1);
        // Month and day come as plain numbers and are padded to two digits, so 1990, 5, 1 becomes
        // "1990-05-01".
        editor->setBirthDate(1990, 5, 1);
        QCOMPARE(editor->draft().value("date_of_birth").toString(), QStringLiteral("1990-05-01"));
        QCOMPARE(editor->changes().first(), (QPair<QString, std::optional<QString>>{"date_of_birth", "1990-05-01"}));
        // The loaded zero date reads as empty, so clearing the field brings the draft back to its
        // starting value and no change is left.
        editor->clearBirthDate();
        QVERIFY(!editor->dirty());
    }

    // The session ends while the save is under way. Its answer, though a success, must not close
    // the page, show a notice or bring the draft back.
    void signOutDuringSaveChangesNothing()
    {
        FakeResponse slow = FakeResponse::json(QJsonObject{{"success", true}});
        slow.delayMs = 300;
        session_->service.on("POST", "/auth/update-profile", slow);
        auto editor = makeEditor(QStringLiteral("contact"));
        QVERIFY(editor);
        QSignalSpy closed(editor.get(), &ProfileEditScreenState::closeRequested);
        QSignalSpy notice(editor.get(), &ProfileEditScreenState::savedNotice);
        editor->setText("commune", "Gombe");
        editor->save();
        QVERIFY(editor->saving());
        session_->service.on("POST", "/auth/logout", FakeResponse::json(QJsonObject{{"success", true}}));
        session_->service.on("GET", "/auth/profile", FakeResponse::json(401, QJsonObject{{"error", "Session expirée"}}));
        runTask(session_->auth->logout());
        // Checked straight after the logout, before the delayed answer is due: the editor drops
        // its profile and its saving state because the session changed, not because the save
        // ended.
        QVERIFY(!editor->saving());
        QVERIFY(!editor->hasProfile());
        // Longer than the 300 ms delay, so the late answer has had time to arrive before the
        // checks that it had no effect.
        QTest::qWait(600);
        QCOMPARE(closed.size(), 0);
        QCOMPARE(notice.size(), 0);
        QVERIFY(editor->saveError().isEmpty());
        QCOMPARE(editor->draft().value("commune").toString(), QString());
    }

    void editorGoneBeforeTheAnswers()
    {
        // The page may close while its requests run: their answers land on
        // the source they were sent from, never on a freed one.
        FakeResponse slowSave = FakeResponse::json(QJsonObject{{"success", true}});
        slowSave.delayMs = 200;
        session_->service.on("POST", "/auth/update-profile", slowSave);
        auto editor = makeEditor(QStringLiteral("contact"));
        QVERIFY(editor);
        editor->setText("commune", "Gombe");
        editor->save();
        QVERIFY(editor->saving());
        // The editor is destroyed about 200 ms before its save is answered. The answer then has to
        // find its source still alive without the editor.
        editor.reset();
        FakeResponse slowLoad = FakeResponse::json(answerOf(editedPersonProfile()));
        slowLoad.delayMs = 200;
        session_->service.on("GET", "/auth/profile", slowLoad);
        // Built directly, because makeEditor() would wait for the end of the load and leave
        // nothing in flight.
        auto loading = std::make_unique<ProfileEditScreenState>(session_->auth.get(), session_->client);
        // The read has to reach the service before the editor goes; otherwise this would test a
        // load that never started.
        QVERIFY(QTest::qWaitFor([&] { return !session_->service.requestsTo("GET", "/auth/profile").isEmpty(); }, zorvane::testing::waitBudget(2000)));
        loading.reset();
        // Outlasts both 200 ms delays. A use of freed memory would show in this wait, while the
        // event loop delivers the answers.
        QTest::qWait(500);
        QCOMPARE(updates().size(), 1);
    }

    // A lock is not a sign-out: the loaded profile and the unsaved edit stay, so the person finds
    // them again after unlocking.
    void lockKeepsTheDraft()
    {
        auto editor = makeEditor(QStringLiteral("contact"));
        QVERIFY(editor);
        editor->setText("commune", "Gombe");
        session_->auth->lock();
        QTest::qWait(50);
        QVERIFY(editor->hasProfile());
        QCOMPARE(editor->draft().value("commune").toString(), QStringLiteral("Gombe"));
    }

    // ---- the screen

    void screen_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("dark");
        // Four cases in each of two modes make eight rows. The mode is part of the row name, which
        // keeps the names distinct.
        for (const bool dark : {false, true}) {
            const char *mode = dark ? "dark" : "light";
            QTest::addRow("person all %s", mode) << "individual" << "" << dark;
            QTest::addRow("person photo %s", mode) << "individual" << "photo" << dark;
            QTest::addRow("person contact refused %s", mode) << "individual" << "contact" << dark;
            QTest::addRow("root %s", mode) << "root" << "" << dark;
        }
    }
    void screen()
    {
        QFETCH(QString, userType);
        QFETCH(QString, section);
        QFETCH(bool, dark);
        // The application's client is a single object that is initialised once and keeps using
        // this service and these stores. They are static so that they outlive the first row; later
        // rows only replace the profile answer.
        static FakeWalletService editService;
        static MemorySecureStore editSecure;
        static MemoryPreferencesStore editPrefs;
        if (!HttpClient::instance().isInitialised()) {
            editService.start();
            HttpClient::instance().setStorage(&editSecure, &editPrefs);
            HttpClient::instance().init(editService.baseUrl());
        }
        editService.on("GET", "/auth/profile", FakeResponse::json(answerOf(editedPersonProfile(personId, userType))));
        SigninHarness harness(dark);
        QQuickItem *screen = harness.loadInline(QStringLiteral(R"(
            import QtQuick
            import Zorvane.Profile
            ProfileEditScreen { section: "%1" }
        )").arg(section).toUtf8());
        QVERIFY(screen);
        // The screen creates its own state in QML. The test reaches that object through the
        // `screenState` property and drives it directly, without clicks or a file dialog.
        auto *state = qobject_cast<ProfileEditScreenState *>(screen->property("screenState").value<QObject *>());
        QVERIFY(state);
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        if (section == u"photo") {
            state->pickPhoto();
            state->choosePhoto(QUrl::fromLocalFile(writeFile(files_, QStringLiteral("vue.jpg"), picture("JPEG", 0))));
            QVERIFY(state->photoChosen());
        }
        if (section == u"contact") {
            // A one-letter country is refused before anything is sent, so the screenshot shows the
            // field with its error.
            state->setText("country", "c");
            state->save();
            QCOMPARE(state->errors().value("country").toString(), QStringLiteral("Saisissez un code pays de 2 lettres."));
        }
        QVERIFY(harness.render(420, 1800));
        // The second render draws what bindings and late layout changed after the first frame; the
        // screenshot is taken from that state.
        QTest::qWait(100);
        QVERIFY(harness.render(420, 1800));
        // User type, section and mode all enter the name, for example
        // "profile-edit-individual-photo-dark", so no row overwrites another row's picture.
        const QString name = QStringLiteral("profile-edit-") + userType + u'-' + (section.isEmpty() ? QStringLiteral("all") : section)
            + u'-' + (dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        if (userType == u"root") {
            QVERIFY(QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("profile-field-phone")));
        } else if (section.isEmpty()) {
            QQuickItem *city = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("profile-field-city"));
            QVERIFY(city);
            QCOMPARE(city->property("text").toString(), QStringLiteral("Kinshasa"));
        }
        QQuickItem *save = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("profile-edit-save"));
        QVERIFY(save);
        // The button is compared with the state rather than with a fixed value, because canSave()
        // differs between the rows: an untouched form cannot save, one with a chosen photo can.
        QCOMPARE(save->property("enabled").toBool(), state->canSave());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }
};

// The test class is declared in this .cpp, so the generated moc code has to be included after it;
// without that include the class would have no meta-object to link with.
QTEST_MAIN(TestProfileEdit)
#include "tst_profile_edit.moc"
