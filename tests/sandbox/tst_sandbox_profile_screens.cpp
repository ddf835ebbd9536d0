// The profile pages against the real sandbox program, on the shared screens
// fixture: the demo individual signs in through the sign-in screen, opens
// the profile home and the read pages, which show what the service keeps
// for her (names, birth date, origins, activity, the account number and its
// QR reference), reaches the settings, security, appearance and
// notification pages from the profile's account tab, and edits her
// activity through the editor, which the service keeps (a refused country
// sends nothing), then gives herself a photo, which the profile shows.

#include "sandbox/sandbox_screens.h"

#include "personal/profile/profile_edit_screen_state.h"
#include "personal/profile/profile_page_state.h"
#include "personal/identity/profile_photo_image_state.h"

#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Flattens the page's rows to label=value pairs joined by |, in the order the page gives them, so
// that one comparison checks labels, values and order together. Rows Profession/Comptable and
// Employeur/Brasserie du Fleuve give "Profession=Comptable|Employeur=Brasserie du Fleuve"; a page
// without rows gives an empty string.
QString fieldsText(const ProfilePageState &page)
{
    QStringList rows;
    for (const QVariant &row : page.fields())
        rows.append(row.toMap().value(QStringLiteral("label")).toString() + u'=' + row.toMap().value(QStringLiteral("value")).toString());
    return rows.join(u'|');
}

} // namespace

// One sandbox and one signed-in session serve the whole class, and Qt Test runs the slots in the
// order they are declared, so what a test stores is seen by those after it. The read pages expect
// Comptable as the profession and therefore have to stand before editorSavesTheActivity, which
// stores Juriste in its place.
class TestSandboxProfileScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("profile")};

private Q_SLOTS:
    // A failure here makes Qt Test skip the test functions, so they can count on a running sandbox
    // and a signed-in holder. cleanupTestCase still runs then.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase()
    {
        screens_.stop();
    }

    void homeShowsTheAccount()
    {
        ProfilePageState *home = screens_.open<ProfilePageState>(QStringLiteral("/profile"));
        QVERIFY2(home, qPrintable(screens_.location()));
        // The page can be up before its profile has arrived. The map is read after this wait, as a
        // key still missing would read as an empty string and fail the comparisons below.
        QVERIFY2(QTest::qWaitFor([&] { return home->hasProfile(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Mon profil")), qPrintable(screens_.screenText()));
        const QVariantMap profile = home->profile();
        QCOMPARE(profile.value(QStringLiteral("accountNumber")).toString(), amani.accountNumber);
        // The reference is rebuilt from the holder's own id and account number rather than written
        // out, in the same shape as the Bintou code of the QR tests: prefix, id, account number,
        // then 3, parted by colons.
        QCOMPARE(profile.value(QStringLiteral("qrReference")).toString(),
                 QStringLiteral("ZORVANE:USER:V3:") + amani.id + u':' + amani.accountNumber + QStringLiteral(":3"));
        QCOMPARE(profile.value(QStringLiteral("location")).toString(), QStringLiteral("Kinshasa · RD Congo"));
        screens_.screenshot(QStringLiteral("home"));
        // The tab is changed on the page's state, without a click. The lock button's label then
        // proves that the screen followed the state.
        home->setTab(QStringLiteral("account"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Verrouiller maintenant")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("home-account"));
        // A QML warning fails the test even when the texts and values were right.
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Columns are the route, the title its page must take, and the rows in the form fieldsText()
    // builds. An empty third column means that the rows are not compared and the page is checked
    // by its title alone.
    void readPagesShowTheStoredProfile_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("fields");
        // A name part without a value still has its row, with "Non renseigné" as the text, so the
        // expected string has to carry it too.
        QTest::newRow("identity") << "/profile/identity" << "Mon identité"
                                  << "Prénom=Amani|Post-nom=Non renseigné|Nom=Mukendi|Date de naissance=18/04/1992|Genre=Homme";
        QTest::newRow("origins") << "/profile/origins" << "Origines"
                                 << "Pays=CD|Province=Kasaï-Oriental|Territoire=Tshilenge|Chefferie=Bakwa Kalonji|Village=Kabeya";
        QTest::newRow("activity") << "/profile/activity" << "Activité professionnelle"
                                  << "Profession=Comptable|Employeur=Brasserie du Fleuve";
        QTest::newRow("details") << "/profile/details" << "Mes informations" << "";
        QTest::newRow("account") << "/profile/account" << "Compte et vérification" << "";
        QTest::newRow("contact") << "/profile/contact" << "Coordonnées et adresse" << "";
        QTest::newRow("verification") << "/profile/verification" << "Vérification et documents" << "";
        QTest::newRow("photo") << "/profile/photo" << "Photo de profil" << "";
    }
    void readPagesShowTheStoredProfile()
    {
        QFETCH(QString, route);
        QFETCH(QString, title);
        QFETCH(QString, fields);
        ProfilePageState *page = screens_.open<ProfilePageState>(route);
        QVERIFY2(page, qPrintable(screens_.location()));
        // These routes share one state type, so a loaded profile alone would not tell which page
        // is up; the title does.
        QVERIFY2(QTest::qWaitFor([&] { return page->hasProfile() && page->title() == title; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        if (!fields.isEmpty())
            QCOMPARE(fieldsText(*page), fields);
        QVERIFY2(screens_.waitForText(title), qPrintable(screens_.screenText()));
        // Drops the nine characters of "/profile/", so "/profile/identity" names its screenshot
        // "identity".
        screens_.screenshot(route.mid(9));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Pairs the label looked for in the account tab with the location opened for it.
    void settingsAreReachable_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("location");
        QTest::newRow("settings") << "Réglages" << "/settings";
        QTest::newRow("appearance") << "Apparence" << "/settings/appearance";
        QTest::newRow("notifications") << "Notifications" << "/settings/notifications";
        QTest::newRow("security") << "Sécurité du compte" << "/settings/security";
    }
    void settingsAreReachable()
    {
        QFETCH(QString, entry);
        QFETCH(QString, location);
        ProfilePageState *home = screens_.open<ProfilePageState>(QStringLiteral("/profile"));
        QVERIFY2(home, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return home->hasProfile(); }, zorvane::testing::waitBudget(15000)));
        home->setTab(QStringLiteral("account"));
        QVERIFY2(screens_.waitForText(entry), qPrintable(screens_.screenText()));
        // The label has been found on the screen; the move itself goes through the state's open()
        // with the location from the table, not through a click on that label.
        home->open(location);
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == location; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));
        // The location may match although no page answers to it, so the not-found text must stay
        // away too. A passing row sits through the whole wait, since an absence is known only at
        // its end.
        QVERIFY2(!screens_.waitForText(QStringLiteral("Page introuvable"), 1500), qPrintable(screens_.screenText()));
        // The last part of the path names the picture: "/settings/appearance" gives
        // "reached-appearance", and "/settings" gives "reached-settings".
        screens_.screenshot(QStringLiteral("reached-") + location.section(u'/', -1));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void editorRefusesAOneLetterCountry()
    {
        ProfileEditScreenState *editor = screens_.open<ProfileEditScreenState>(QStringLiteral("/profile/edit?section=contact"));
        QVERIFY2(editor, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return editor->hasProfile(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Modifier mon adresse")), qPrintable(screens_.screenText()));
        // The stored country comes first, so that the "c" found at the end can only be the change
        // made here.
        QCOMPARE(editor->draft().value(QStringLiteral("country")).toString(), QStringLiteral("CD"));
        editor->setText(QStringLiteral("country"), QStringLiteral("c"));
        QVERIFY2(screens_.click(QStringLiteral("Enregistrer les modifications")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Saisissez un code pays de 2 lettres.")), qPrintable(screens_.screenText()));
        // With the message on screen, no save may be under way.
        QVERIFY(!editor->saving());
        screens_.screenshot(QStringLiteral("edit-country-refused"));
        // Leaving with the change asks first; staying keeps the draft.
        editor->requestExit();
        QVERIFY2(screens_.waitForText(QStringLiteral("Quitter sans enregistrer ?")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Continuer la modification")));
        // Still "c" and not back to "CD": staying neither restores nor reloads the stored value.
        QCOMPARE(editor->draft().value(QStringLiteral("country")).toString(), QStringLiteral("c"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void editorSavesTheActivity()
    {
        ProfileEditScreenState *editor = screens_.open<ProfileEditScreenState>(QStringLiteral("/profile/edit?section=activity"));
        QVERIFY2(editor, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return editor->hasProfile(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Modifier mon activité")), qPrintable(screens_.screenText()));
        editor->setText(QStringLiteral("occupation"), QStringLiteral("Juriste"));
        // An emptied employer is a valid change. The read page then shows it as "Non renseigné",
        // which the comparison below expects.
        editor->setText(QStringLiteral("employer"), QString());
        screens_.screenshot(QStringLiteral("edit-activity"));
        QVERIFY2(screens_.click(QStringLiteral("Enregistrer les modifications")), qPrintable(screens_.screenText()));
        // The editor moves to the read page by itself once the save is done, so reaching this
        // location is the sign of success. From here the test works with the state of the page
        // shown, not with the editor.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/profile/activity"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        ProfilePageState *page = screens_.waitForShown<ProfilePageState>();
        QVERIFY(page);
        // The rows are part of the wait, because a page that already has a profile may still hold
        // the values from before the save.
        QVERIFY2(QTest::qWaitFor([&] { return page->hasProfile() && fieldsText(*page) == u"Profession=Juriste|Employeur=Non renseigné"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(fieldsText(*page)));
        screens_.screenshot(QStringLiteral("edit-activity-saved"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void editorPublishesAPhoto()
    {
        // The directory and its file are deleted when this object goes out of scope, so it lives
        // for the whole test, past the moment the editor reads the picture.
        QTemporaryDir dir;
        QImage picture(96, 96, QImage::Format_RGB32);
        // QImage leaves new pixels uninitialised, so the picture is filled before it is saved.
        picture.fill(QColor(0x2e, 0x7d, 0x32));
        const QString file = dir.filePath(QStringLiteral("moi.png"));
        QVERIFY(picture.save(file, "PNG"));

        ProfileEditScreenState *editor = screens_.open<ProfileEditScreenState>(QStringLiteral("/profile/edit?section=photo"));
        QVERIFY2(editor, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return editor->hasProfile(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // She opens the file dialog and picks the file.
        editor->pickPhoto();
        QObject *dialog = nullptr;
        // The dialog may take a moment to appear, so the window's object tree is searched again at
        // each poll. It is recognised by class name and visibility, as a dialog can exist while
        // closed.
        QVERIFY(QTest::qWaitFor([&] {
            // The dialog Qt Quick draws itself (no platform dialog offscreen).
            for (QObject *o : screens_.window()->findChildren<QObject *>()) {
                if (QByteArray(o->metaObject()->className()).contains("FileDialog") && o->property("visible").toBool())
                    dialog = o;
            }
            return dialog != nullptr;
        }, zorvane::testing::waitBudget(15000)));
        // The file is set before accept(), which closes the dialog on the current selection. The
        // property holds a URL, hence the conversion from a plain path.
        QVERIFY(dialog->setProperty("selectedFile", QUrl::fromLocalFile(file)));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        // Both conditions are needed: readingPhoto() is also false before any reading starts, and
        // a chosen photo may still be being read.
        QVERIFY(QTest::qWaitFor([&] { return editor->photoChosen() && !editor->readingPhoto(); }, zorvane::testing::waitBudget(15000)));
        // Saved, the editor leaves for the profile and takes its state along.
        const QPointer<ProfileEditScreenState> page(editor);
        QVERIFY2(screens_.click(QStringLiteral("Enregistrer la photo")), qPrintable(screens_.screenText()));
        // The failure text may be built when the editor is already destroyed. The QPointer is null
        // by then, and an empty string takes the place of the save error.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/profile"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location() + u'\n' + (page ? page->saveError() : QString())));
        ProfilePageState *home = screens_.waitForShown<ProfilePageState>();
        QVERIFY(home);
        // Waited for rather than read once, as the profile shown first may date from before the
        // photo.
        QVERIFY(QTest::qWaitFor([&] { return home->profile().value(QStringLiteral("hasPhoto")).toBool(); }, zorvane::testing::waitBudget(15000)));
        // The header's avatar fetches the photo from the service.
        QVERIFY(QTest::qWaitFor([&] {
            // Looked up afresh at each poll, so no pointer is kept to an avatar the page may have
            // replaced; null just means none is shown yet. hasPhoto above comes from the profile,
            // while hasImage() tells that the avatar holds a picture.
            const ProfilePhotoImageState *avatar = screens_.shown<ProfilePhotoImageState>();
            return avatar && avatar->hasImage();
        }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("photo-saved"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

// The class is declared with Q_OBJECT in a .cpp, so its moc output is included below, after the
// full definition.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxProfileScreens)
#include "tst_sandbox_profile_screens.moc"
