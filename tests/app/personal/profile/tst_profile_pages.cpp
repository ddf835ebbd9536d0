// The profile source and the profile pages over the fake service: the exact
// bodies sent, the refused profiles, the session guard (sign-out, another
// user, a role change, the lock, overlapping loads), the reload on return;
// every page offscreen in light and dark for a person and for root, with
// screenshots.

#include "personal/profile/profile_avatar_menu_state.h"
#include "personal/profile/profile_data_source.h"
#include "personal/profile/profile_page_state.h"
#include "personal/profile/profile_record.h"

#include "client/core/identifiers.h"
#include "theme/appearance_value.h"

#include "../../foundation/signin/signin_fixture.h"
#include "profile_fixture.h"
#include "../../foundation/signin/signin_qml.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QQuickWindow>
#include <QSignalSpy>

namespace {

using profile_fixture::answerOf;
using profile_fixture::otherId;
using profile_fixture::personId;

// A complete person, unlike the editor's version: readable dates, a verified dossier, a tier and
// an account number. The origins, the identity document and the photo path are left out, and the
// read pages must then show their "not given" texts. The name is the same for each `userId`.
QJsonObject personProfile(const QString &userId = personId, const QString &userType = QStringLiteral("individual"))
{
    return {{"user_id", userId},
            {"user_type", userType},
            {"first_name", "Amani"},
            {"middle_name", "Mbuyi"},
            {"last_name", "Kabeya"},
            {"email", "amani@zorvane.test"},
            {"phone", "+243810000001"},
            {"date_of_birth", "1992-04-18"},
            {"gender", "homme"},
            {"city", "Kinshasa"},
            {"country", "cd"},
            {"occupation", "Comptable"},
            {"kyc_status", "verified"},
            {"account_tier_code", "or"},
            {"zorvane_account_number", "243123456789012"},
            {"public_reference_epoch", 3},
            {"is_active", true},
            {"created_at", "2023-07-14T10:00:00Z"},
            {"last_login", "2024-03-07T09:05:00"}};
}

// `file` carries its .qml ending; the result points into the resources of the profile module, not
// to a file on disk.
QUrl profileScreen(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Profile/") + file);
}

// Gives an empty text when no profile is loaded, so a comparison with a name fails plainly instead
// of crashing.
QString nameOf(ProfilePageState &state)
{
    return state.profile().value(QStringLiteral("displayName")).toString();
}

} // namespace

// Tests of the source build an ApiProfileDataSource on the session's client; tests of the pages go
// through makePage(). Both talk to the same fake service, whose recorded requests show what was
// really sent.
class TestProfilePages : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SigninFixture::Session> session_;

    // Returns at once, before the page has read anything, so a test can look at the loading state
    // or destroy the page first. A test that needs the profile waits for it itself.
    std::unique_ptr<ProfilePageState> makePage(const QString &page)
    {
        auto state = std::make_unique<ProfilePageState>(session_->auth.get(), session_->client);
        state->setPage(page);
        return state;
    }
    // Signs in over the current session and leaves the matching profile registered for the page's
    // later reads. It replaces an earlier profile answer, so a test with a special profile has to
    // register it after this call.
    bool signIn(const QString &userId, const QString &userType)
    {
        session_->service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(userId, userType, '2')));
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(personProfile(userId, userType))));
        return runTask(session_->auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123")));
    }

private Q_SLOTS:
    // The stored session belongs to `personId` and starts as an individual. Clearing the requests
    // at the end makes the counts in the tests begin at zero.
    void init()
    {
        session_ = std::make_unique<SigninFixture::Session>();
        session_->storeSession(personId);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(personProfile())));
        QVERIFY(session_->start());
        QVERIFY(session_->auth->isAuthenticated());
        session_->service.clearRequests();
    }
    void cleanup()
    {
        session_.reset();
    }

    // ---- the source

    void refusedProfiles_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("no profile") << QJsonObject{{"success", true}};
        QTest::newRow("profile is a list") << QJsonObject{{"success", true}, {"profile", QJsonArray{}}};
        // The number fits exactly in a double, being well below 2 to the power 53, yet it is
        // refused: the account number has to arrive as text, whatever its value.
        QTest::newRow("account number as a number")
            << answerOf(QJsonObject{{"user_id", personId}, {"zorvane_account_number", 243123456789012.0}});
        // The same rule applies to an account number inside a list within the profile, not just to
        // the one at its top level.
        QTest::newRow("nested account number as a number")
            << answerOf(QJsonObject{{"user_id", personId}, {"accounts", QJsonArray{QJsonObject{{"zorvane_account_number", 1}}}}});
    }
    void refusedProfiles()
    {
        QFETCH(QJsonObject, answer);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answer));
        ApiProfileDataSource source(session_->client);
        bool refused = false;
        // A malformed value and a missing profile may be reported by different exceptions; either
        // counts as a refusal, and another kind would escape and fail the test.
        try {
            runTask(source.load());
        } catch (const JsonFormatError &) {
            refused = true;
        } catch (const WalletException &) {
            refused = true;
        }
        QVERIFY(refused);
        // A refused answer must not leave the source half loaded: loaded() is the mark that other
        // operations, such as a photo save, rely on.
        QVERIFY(!source.loaded());
    }

    void jsonChangesInOrderWithNull()
    {
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        ApiProfileDataSource source(session_->client);
        // The draft names four keys and three come out. The equal first name is dropped, the
        // emptied city becomes null and "fr" is put in capitals. Keys the draft does not mention,
        // such as the occupation, are not taken as cleared.
        const ProfileChanges changes = personalProfileChanges(
            personProfile(), QJsonObject{{"employer", "Brasserie"}, {"city", ""}, {"first_name", "Amani"}, {"country", "fr"}});
        runTask(source.save(changes));
        const QList<RecordedRequest> sent = session_->service.requestsTo("POST", "/auth/update-profile");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().body, QByteArray(R"({"city":null,"country":"FR","employer":"Brasserie"})"));
        // A save without a photo is not confirmed by a second read, so no confirmed profile is
        // kept.
        QVERIFY(!source.confirmedProfile());
    }

    // A photo is confirmed by comparing its path before and after the save, so the source needs
    // the earlier profile. Without one it refuses before anything is sent.
    void photoNeedsALoadFirst()
    {
        ApiProfileDataSource source(session_->client);
        bool refused = false;
        try {
            runTask(source.save({}, ProfileUploadFile{"profile_photo", "moi.png", QByteArray("\x89PNG\r\n\x1A\n", 8)}));
        } catch (const WalletException &error) {
            refused = error.message() == u"Rechargez le profil avant de modifier sa photo.";
        }
        QVERIFY(refused);
        QVERIFY(session_->service.requestsTo("POST", "/auth/update-profile").isEmpty());
    }

    // The service accepts the upload in each row. What decides is the path read back: it has to be
    // present and differ from the earlier "photos/1.png".
    void photoCountsOnlyWithANewPath_data()
    {
        QTest::addColumn<QString>("pathAfter");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("new path") << "photos/2.png" << true;
        QTest::newRow("same path") << "photos/1.png" << false;
        QTest::newRow("no path") << "" << false;
    }
    void photoCountsOnlyWithANewPath()
    {
        QFETCH(QString, pathAfter);
        QFETCH(bool, confirmed);
        QJsonObject before = personProfile();
        before.insert("profile_photo_path", "photos/1.png");
        QJsonObject after = personProfile();
        after.insert("profile_photo_path", pathAfter);
        // The queued answer serves the first read, made by load(). The standing answer below it
        // then serves the read that follows the save, so the two reads see different paths.
        session_->service.enqueue("GET", "/auth/profile", FakeResponse::json(answerOf(before)));
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(after)));
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        ApiProfileDataSource source(session_->client);
        runTask(source.load());
        QString failure;
        try {
            // A change without a value means "clear this field". The order of this list is also
            // the order of the form's parts checked below.
            runTask(source.save({{QStringLiteral("city"), std::nullopt}, {QStringLiteral("occupation"), QStringLiteral("Juriste")}},
                                ProfileUploadFile{"profile_photo", "moi.png", QByteArray("\x89PNG\r\n\x1A\nDATA", 12)}));
        } catch (const WalletException &error) {
            failure = error.message();
        }
        // The confirmed profile and the error exclude each other: a new path gives a profile and
        // no message, the two other rows a message and no profile.
        QCOMPARE(source.confirmedProfile().has_value(), confirmed);
        QCOMPARE(failure.isEmpty(), confirmed);
        if (!confirmed)
            QCOMPARE(failure, QStringLiteral("Le serveur n’a pas confirmé l’enregistrement de la photo. Réessayez son envoi."));
        const QByteArray body = session_->service.requestsTo("POST", "/auth/update-profile").first().body;
        // A cleared field goes as an empty text in the form, then the photo mark and the file.
        const qsizetype city = body.indexOf("name=\"city\"\r\n\r\n\r\n");
        const qsizetype occupation = body.indexOf("name=\"occupation\"\r\n\r\nJuriste\r\n");
        const qsizetype expected = body.indexOf("name=\"profile_photo_expected\"\r\n\r\n1\r\n");
        const qsizetype file = body.indexOf("name=\"profile_photo\"; filename=\"moi.png\"");
        // A missing part gives -1, so the first comparison covers presence and the chained ones
        // cover both presence and order: city, occupation, mark, file.
        QVERIFY(city > 0 && occupation > city && expected > occupation && file > expected);
        QVERIFY(body.contains(QByteArray("\x89PNG\r\n\x1A\nDATA", 12)));
    }

    // ---- the session guard

    void firstLoadAfterTheFirstFrame()
    {
        auto state = makePage("identity");
        QVERIFY(state->loading());
        QVERIFY(session_->service.requestsTo("GET", "/auth/profile").isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(nameOf(*state), QStringLiteral("Amani Mbuyi Kabeya"));
        QCOMPARE(session_->service.requestsTo("GET", "/auth/profile").size(), 1);
    }

    // The page is destroyed before the event loop runs, so its planned first read must go with it.
    // The wait gives a read that was left behind time to show up.
    void disposedBeforeTheFrameLoadsNothing()
    {
        makePage("identity").reset();
        QTest::qWait(100);
        QVERIFY(session_->service.requestsTo("GET", "/auth/profile").isEmpty());
    }

    // A read that started before the sign-out is answered after it. The old person's profile must
    // not appear on the page again.
    void signOutMidFlightDropsTheAnswer()
    {
        auto state = makePage("contact");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(50);
        QJsonObject before = personProfile();
        before.insert("first_name", "Avant");
        FakeResponse slow = FakeResponse::json(answerOf(before));
        slow.delayMs = 300;
        // The slow answer is queued for the load() below, while the standing 401 is left for the
        // read the page makes after the sign-out. The page can thus fail first and receive the old
        // answer later.
        session_->service.enqueue("GET", "/auth/profile", slow);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(401, QJsonObject{{"error", "Session expirée"}}));
        state->load();
        session_->service.on("POST", "/auth/logout", FakeResponse::json(QJsonObject{{"success", true}}));
        runTask(session_->auth->logout());
        // Reset at once; the page's new read after the frame fails.
        QVERIFY(!state->hasProfile());
        QVERIFY(QTest::qWaitFor([&] { return state->failed(); }, zorvane::testing::waitBudget(5000)));
        // Goes past the 300 ms delay, so "Avant" has arrived by now and must have been ignored.
        // Checking earlier would prove nothing.
        QTest::qWait(500);
        QVERIFY(!state->hasProfile());
        QVERIFY(state->failed());
    }

    void anotherUserResets()
    {
        auto state = makePage("identity");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(signIn(otherId, QStringLiteral("individual")));
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        // Both users carry the same name, so this shows only that the profile is filled. The
        // number of reads below shows that the page asked again for the new user.
        QCOMPARE(state->profile().value("displayName").toString(), QStringLiteral("Amani Mbuyi Kabeya"));
        const QList<RecordedRequest> reads = session_->service.requestsTo("GET", "/auth/profile");
        QVERIFY(reads.size() >= 3); // first read, the holder's read at sign-in, the page's new read
    }

    // The person stays the same and only the role changes. Crossing between root and non-root
    // resets the page, as the two see different fields; a change from individual to merchant keeps
    // what is shown.
    void roleChanges_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("resets");
        QTest::newRow("to root") << "root" << true;
        QTest::newRow("to another non-root role") << "merchant" << false;
    }
    void roleChanges()
    {
        QFETCH(QString, userType);
        QFETCH(bool, resets);
        auto state = makePage("account");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        // A reset shows the loading state without a profile.
        bool sawReset = false;
        // The flag stays set once a reset has been seen, so a quick reload cannot hide it. The
        // connection ends with `state`, which the lambda refers to.
        connect(state.get(), &ProfilePageState::changed, this, [&] { sawReset = sawReset || !state->hasProfile(); });
        QVERIFY(signIn(personId, userType));
        QTest::qWait(50);
        QCOMPARE(sawReset, resets);
        if (resets) {
            QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
            // The title tells that the page was rebuilt for root: the same account page has
            // another title for the other roles.
            QCOMPARE(state->title(), QStringLiteral("Mon compte Zorvane"));
        } else {
            QVERIFY(state->hasProfile());
            QCOMPARE(state->title(), QStringLiteral("Compte et vérification"));
        }
    }

    void qrOnlyForRolesThatMayReceive_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("mayReceive");
        QTest::newRow("individual") << "individual" << true;
        QTest::newRow("merchant") << "merchant" << true;
        QTest::newRow("root") << "root" << true;
        // An operator outside a shared enterprise account is kept to its
        // workspace: the receive page would send it to "accès refusé".
        QTest::newRow("admin") << "admin" << false;
    }
    void qrOnlyForRolesThatMayReceive()
    {
        QFETCH(QString, userType);
        QFETCH(bool, mayReceive);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(personProfile(personId, userType))));
        QVERIFY(signIn(personId, userType));
        auto state = makePage("home");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        // The flag sits in the page's profile map, where the home can read it to decide on the QR
        // action. It depends on the role signed in, not on the account number, which is the same
        // in each row.
        QCOMPARE(state->profile().value("mayReceive").toBool(), mayReceive);
    }

    // A lock neither empties the page nor starts a read. The requests are cleared just before it,
    // so one sent because of the lock would be seen.
    void lockKeepsThePage()
    {
        auto state = makePage("origins");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(50);
        session_->service.clearRequests();
        session_->auth->lock();
        QTest::qWait(100);
        QVERIFY(state->hasProfile());
        QVERIFY(!state->loading());
        QVERIFY(session_->service.requestsTo("GET", "/auth/profile").isEmpty());
    }

    // Two loads overlap and the older one is answered last. The page has to keep the result of the
    // load started last, not the one that arrives last.
    void newerLoadWins()
    {
        auto state = makePage("identity");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QJsonObject first = personProfile();
        first.insert("first_name", "Premier");
        QJsonObject second = personProfile();
        second.insert("first_name", "Second");
        FakeResponse slow = FakeResponse::json(answerOf(first));
        slow.delayMs = 400;
        session_->service.enqueue("GET", "/auth/profile", slow);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(second)));
        state->load();
        // Gives the first load time to reach the service and take the slow queued answer. Without
        // this gap the second load could take it and the test would be reversed.
        QTest::qWait(30);
        state->load();
        // Longer than the 400 ms delay, so "Premier" has come in by now; the name "Second" shows
        // that it was dropped.
        QTest::qWait(700);
        QCOMPARE(nameOf(*state), QStringLiteral("Second Mbuyi Kabeya"));
    }

    void failedRefreshKeepsTheProfile()
    {
        auto state = makePage("activity");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        // This answer stays in place: it fails the refresh of the loaded page and then the first
        // read of the new page below.
        session_->service.on("GET", "/auth/profile", FakeResponse::json(500, QJsonObject{{"error", "panne"}}));
        state->load();
        QVERIFY(QTest::qWaitFor([&] { return !state->noticeText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->noticeText(), QStringLiteral("Actualisation indisponible. Réessayez."));
        QVERIFY(state->hasProfile());
        QVERIFY(!state->failed());

        // The same error on a page that holds nothing gives the failed state instead of a notice,
        // since there is no earlier profile to go on showing.
        auto fresh = makePage("activity");
        QVERIFY(QTest::qWaitFor([&] { return fresh->failed(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!fresh->hasProfile());
    }

    // The home reads again only after a route that may have changed the profile; settings and
    // debts leave it alone. The query is part of the opened route in two rows that must still
    // match. A read page reloads after whatever it opened.
    void reloadOnReturn_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("reloads");
        QTest::newRow("home from details") << "home" << "/profile/details" << true;
        QTest::newRow("home from enhanced kyc") << "home" << "/kyc?level=3" << true;
        QTest::newRow("home from migration") << "home" << "/account-rules?section=migration" << true;
        QTest::newRow("home from settings") << "home" << "/settings" << false;
        QTest::newRow("home from debts") << "home" << "/debts" << false;
        QTest::newRow("read page from anything") << "contact" << "/change-phone" << true;
    }
    // Replays a visit: the page becomes current, loads, opens a route, is covered, and becomes
    // current again. The route given to open() is what the page goes by on its return.
    void reloadOnReturn()
    {
        QFETCH(QString, page);
        QFETCH(QString, route);
        QFETCH(bool, reloads);
        auto state = makePage(page);
        state->setCurrent(true);
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(50);
        QSignalSpy opened(state.get(), &ProfilePageState::openRequested);
        state->open(route);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().first().toString(), route);
        state->setCurrent(false);
        // Cleared between leaving and returning, so the count below covers the return alone and
        // neither the first load nor anything sent on the way out.
        session_->service.clearRequests();
        state->setCurrent(true);
        QTest::qWait(150);
        // An exact count: a return that reloads must do it once, not once for each change of
        // state.
        QCOMPARE(session_->service.requestsTo("GET", "/auth/profile").size(), reloads ? 1 : 0);
    }

    // For a person edit() offers a choice of sections and opens nothing itself. Root has a single
    // form, so the same call opens it directly, without a section.
    void editChoices()
    {
        auto state = makePage("home");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QSignalSpy choices(state.get(), &ProfilePageState::editChoicesRequested);
        QSignalSpy opened(state.get(), &ProfilePageState::openRequested);
        state->edit();
        QCOMPARE(choices.size(), 1);
        QCOMPARE(opened.size(), 0);
        // Section names are matched with their case, and an unknown one is ignored instead of
        // being put into a route.
        state->editSection(QStringLiteral("Identity"));
        QCOMPARE(opened.size(), 0);
        state->editSection(QStringLiteral("origins"));
        QCOMPARE(opened.last().first().toString(), QStringLiteral("/profile/edit?section=origins"));

        QVERIFY(signIn(personId, QStringLiteral("root")));
        // The change to root resets the page, and edit() decides by the profile shown, so the test
        // waits for the new one to be there.
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        state->edit();
        QCOMPARE(choices.size(), 1);
        QCOMPARE(opened.last().first().toString(), QStringLiteral("/profile/edit"));
    }

    // Each row lists the visible fields as label=value, joined by bars, so a field too many, a
    // missing one or another order all fail. Dates turn from 1992-04-18 into 18/04/1992, and the
    // tier code "or" reads Platinum.
    void readFields_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("identity") << "identity" << "individual"
                                  << "Prénom=Amani|Post-nom=Mbuyi|Nom=Kabeya|Date de naissance=18/04/1992|Genre=Homme";
        // Root's identity leaves out the middle name, the birth date and the gender, although the
        // answer contains them.
        QTest::newRow("identity root") << "identity" << "root" << "Prénom=Amani|Nom=Kabeya";
        QTest::newRow("account") << "account" << "individual"
                                 << "Rôle=Particulier|Niveau de compte=Platinum|État du compte=Actif"
                                    "|Confirmation du compte=Non renseignée|Créé le=14/07/2023|Dernière connexion=07/03/2024 à 09:05";
        QTest::newRow("origins") << "origins" << "individual"
                                 << "Pays=Non renseigné|Province=Non renseigné|Territoire=Non renseigné|Chefferie=Non renseigné|Village=Non renseigné";
        QTest::newRow("verification") << "verification" << "individual"
                                      << "Type de pièce=Non renseigné|Numéro de pièce=Non renseigné|Pays de délivrance=Non renseigné"
                                         "|Date de délivrance=Non renseignée|Date d’expiration=Non renseignée|Photo du profil=Non transmis";
    }
    // There is no new sign-in here, so the role in the row reaches the page through the profile
    // answer alone.
    void readFields()
    {
        QFETCH(QString, page);
        QFETCH(QString, userType);
        QFETCH(QString, expected);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(personProfile(personId, userType))));
        auto state = makePage(page);
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QStringList seen;
        for (const QVariant &row : state->fields())
            seen.append(row.toMap().value("label").toString() + u'=' + row.toMap().value("value").toString());
        QCOMPARE(seen.join(u'|'), expected);
    }

    // Shows how raw values are combined for the home: the city and the code "cd" give one line,
    // the creation date becomes a month and a year, and the account number is spaced after its
    // first three digits for display.
    void homeValues()
    {
        auto state = makePage("home");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        const QVariantMap p = state->profile();
        QCOMPARE(p.value("location").toString(), QStringLiteral("Kinshasa · RD Congo"));
        QCOMPARE(p.value("work").toString(), QStringLiteral("Comptable"));
        QCOMPARE(p.value("membership").toString(), QStringLiteral("Membre depuis juillet 2023"));
        QCOMPARE(p.value("formattedAccount").toString(), QStringLiteral("243 123456789012"));
        QCOMPARE(p.value("accountNumber").toString(), QStringLiteral("243123456789012"));
        QVERIFY(p.value("hasQr").toBool());

        // The copy takes the plain number, without the display space, so that it can be pasted as
        // an account number. The notice confirms it to the person.
        state->copyAccount(p.value("accountNumber").toString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("243123456789012"));
        QCOMPARE(state->noticeText(), QStringLiteral("Numéro de compte copié"));
    }

    // A dossier waiting for another root: the home shows the review notice
    // (its action opens the level-3 wizard) and the completion reminder with
    // its prompt held back; the migration is not offered without an account
    // that may migrate.
    void homeReviewAndReminder()
    {
        QJsonObject profile = personProfile();
        profile.insert("kyc_status", "pending");
        // It is the pending request that puts the dossier in the root approval stage. Its level 3
        // also returns in the route of the notice, "/kyc?level=3".
        profile.insert("kyc_profile_request", QJsonObject{{"status", "pending"}, {"requested_level", 3}});
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(profile)));
        auto state = makePage("home");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        const QVariantMap p = state->profile();
        QVERIFY(p.value("reviewShown").toBool());
        QCOMPARE(p.value("review").toMap().value("stage").toString(), QStringLiteral("rootApproval"));
        QCOMPARE(p.value("review").toMap().value("title").toString(), QStringLiteral("En attente d’un autre Root"));
        QCOMPARE(p.value("reviewRoute").toString(), QStringLiteral("/kyc?level=3"));
        // The reminder and the review are shown together; `reviewPending` is what tells the
        // reminder to hold its prompt back while the dossier waits.
        QVERIFY(p.value("reminderShown").toBool());
        QVERIFY(p.value("reviewPending").toBool());
        QVERIFY(p.value("completion").toMap().contains("percent"));
        QVERIFY(!p.value("showVerificationChip").toBool());
    }

    // "Dette" only where the guard lets the role open /debts, with a
    // personal wallet; the directory only where /beneficiaries may open;
    // "Changer de niveau" without an active account only for a personal
    // wallet. Nothing of it once the session is locked.
    void homeActionsFollowTheGuard_data()
    {
        QTest::addColumn<QJsonValue>("personalWallet");
        QTest::addColumn<bool>("debts");
        QTest::addColumn<bool>("tier");
        // Undefined stands for a profile without the key. Such a profile counts as having a
        // personal wallet; only an explicit false takes it away.
        QTest::newRow("personal wallet") << QJsonValue(QJsonValue::Undefined) << true << true;
        QTest::newRow("no personal wallet") << QJsonValue(false) << false << false;
    }
    void homeActionsFollowTheGuard()
    {
        QFETCH(QJsonValue, personalWallet);
        QFETCH(bool, debts);
        QFETCH(bool, tier);
        // signIn() registers the plain profile, so it has to come before the special answer set
        // below; the other way round the wallet mark would be lost.
        QVERIFY(signIn(personId, QStringLiteral("individual")));
        QJsonObject profile = personProfile();
        if (!personalWallet.isUndefined())
            profile.insert("has_personal_wallet", personalWallet);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(profile)));
        auto state = makePage("home");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->profile().value("mayOpenDebts").toBool(), debts);
        QCOMPARE(state->profile().value("canChangeTier").toBool(), tier);
        // The flags are checked with no wait or reload after the lock, so they follow the
        // session's state as it is now and not a value stored when the profile was loaded.
        session_->auth->lock();
        QVERIFY(!state->profile().value("mayOpenDebts").toBool());
        QVERIFY(!state->profile().value("showsDirectory").toBool());
        QVERIFY(!state->profile().value("canChangeTier").toBool());
    }

    // Two columns begin at exactly 260 and three at exactly 540, hence the rows on each side. Text
    // size goes before width: 19/14, about 1.36, still gives three columns, while 1.4 gives a
    // single one even at a width of 900.
    void circleColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<qreal>("textScale");
        QTest::addColumn<int>("columns");
        QTest::newRow("narrow") << 259.0 << 1.0 << 1;
        QTest::newRow("260") << 260.0 << 1.0 << 2;
        QTest::newRow("539") << 539.0 << 1.0 << 2;
        QTest::newRow("540") << 540.0 << 1.0 << 3;
        QTest::newRow("wide") << 900.0 << 1.0 << 3;
        QTest::newRow("14 px text at 19 px") << 900.0 << 19.0 / 14 << 3;
        QTest::newRow("large text") << 900.0 << 1.4 << 1;
    }
    void circleColumns()
    {
        QFETCH(qreal, width);
        QFETCH(qreal, textScale);
        QFETCH(int, columns);
        QCOMPARE(ProfilePageState::circleColumns(width, textScale), columns);
    }

    // With the wallet mark set to false the QR is withheld although the account number is there,
    // and the chip speaks of an active identity instead of an account.
    void noPersonalWallet()
    {
        QJsonObject profile = personProfile();
        profile.insert("has_personal_wallet", false);
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(profile)));
        auto state = makePage("home");
        QVERIFY(QTest::qWaitFor([&] { return state->hasProfile(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!state->profile().value("wallet").toBool());
        QVERIFY(!state->profile().value("hasQr").toBool());
        QCOMPARE(state->profile().value("activeChip").toString(), QStringLiteral("Identité active"));
    }

    // The expected text is the menu in order, one value per entry. The empty value between two
    // commas is the entry before "about", which carries no action of its own.
    void avatarMenu_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<QString>("expected");
        QTest::newRow("person") << "individual"
                                << "profile,settings,security,billing,merchant-register,help,release-notes,,about,logout";
        // Exactly "root" adds four entries after the release notes; the rest of the menu stays as
        // it is for a person.
        QTest::newRow("root") << "root"
                              << "profile,settings,security,billing,merchant-register,help,release-notes,"
                                 "root-revenue-management,root-revenue-accounts,enterprise,root-guide,,about,logout";
        QTest::newRow("Root is root but not exactly") << "Root"
                                                      << "profile,settings,security,billing,merchant-register,help,release-notes,,about,logout";
        // A merchant is not offered to create the commerce it holds.
        QTest::newRow("merchant") << "merchant" << "profile,settings,security,billing,help,release-notes,,about,logout";
    }
    void avatarMenu()
    {
        QFETCH(QString, userType);
        QFETCH(QString, expected);
        QVERIFY(signIn(personId, userType));
        // Built on the session alone, with no second argument, after the sign-in so that the role
        // is already known.
        ProfileAvatarMenuState menu(session_->auth.get(), nullptr);
        QStringList values;
        for (const QVariant &entry : menu.entries())
            values.append(entry.toMap().value("value").toString());
        QCOMPARE(values.join(u','), expected);
        session_->auth->lock();
        // A locked session offers no menu at all, not a shortened one: the entries are empty as
        // well as the menu being unavailable.
        QVERIFY(!menu.available());
        QVERIFY(menu.entries().isEmpty());
    }

    // A profile with neither names nor a usable e-mail: the avatar reads
    // "U" for the generic user, never "?".
    void avatarOfAProfileWithoutName_data()
    {
        QTest::addColumn<QJsonValue>("email");
        QTest::newRow("empty e-mail") << QJsonValue(QStringLiteral(""));
        QTest::newRow("blank e-mail") << QJsonValue(QStringLiteral("  "));
        QTest::newRow("no e-mail") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null e-mail") << QJsonValue(QJsonValue::Null);
    }
    void avatarOfAProfileWithoutName()
    {
        QFETCH(QJsonValue, email);
        QJsonObject profile = personProfile();
        // The names are blanks rather than missing, so they must be trimmed before the profile
        // counts as having no name.
        for (const char *key : {"first_name", "middle_name", "last_name"})
            profile.insert(QLatin1String(key), QStringLiteral(" "));
        // The fixture's address is removed first, so the Undefined row really leaves the key out
        // while the others put their own value in.
        profile.remove(QStringLiteral("email"));
        if (!email.isUndefined())
            profile.insert(QStringLiteral("email"), email);
        // Registered by hand because signIn() would replace this nameless profile with the full
        // one.
        session_->service.on("POST", "/auth/login", FakeResponse::json(SigninFixture::signInAnswer(personId, QStringLiteral("individual"), '2')));
        session_->service.on("GET", "/auth/profile", FakeResponse::json(answerOf(profile)));
        QVERIFY(runTask(session_->auth->login(QStringLiteral("a@b.cd"), QStringLiteral("Secret123"))));
        ProfileAvatarMenuState menu(session_->auth.get(), nullptr);
        QVERIFY(menu.available());
        QCOMPARE(menu.displayName(), QStringLiteral("Utilisateur"));
        QCOMPARE(menu.initials(), QStringLiteral("U"));
    }

    // Only the first two words count, and the empty piece between two blanks is not a word: "amani
    // kabeya mbuyi" gives AK. A blank name gives "?" here, which the test above shows is not
    // reached for a nameless profile, as that one has a generic name.
    void avatarInitials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("two blanks") << "amani  kabeya mbuyi" << "AK";
        QTest::newRow("one word") << "utilisateur" << "U";
        QTest::newRow("blank") << "   " << "?";
    }
    void avatarInitials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(ProfileAvatarMenuState::initialsOf(name), initials);
    }

    // ---- the screens

    // The header's geometry follows the header appearance it is given.
    void headerGeometry_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("imagePosition");
        QTest::addColumn<int>("imageSize");
        QTest::addColumn<int>("bannerHeight");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("stacked");
        // A value of -1 means that the avatar's height is not checked; it is given for the cover
        // rows only, where it follows from the band.
        QTest::addColumn<qreal>("avatarY");
        QTest::addColumn<qreal>("textScale");
        const int banner = int(ProfileHeaderLayout::Banner);
        const int split = int(ProfileHeaderLayout::Split);
        const int left = int(AppearancePosition::Left);
        // Cover: the avatar 6 below its top, the top 0.625 of the avatar above the band's end, never negative.
        QTest::newRow("cover defaults light") << banner << left << 128 << 128 << 420 << false << true << 54.0 << 1.0;
        // The band is too low for the avatar: 64 - 0.625 x 144 is -26, which is held at 0, so the
        // avatar sits at 0 + 6 = 6.
        QTest::newRow("low cover big avatar dark") << banner << int(AppearancePosition::Right) << 144 << 64 << 420 << true << true << 6.0 << 1.0;
        // Split puts the texts beside the avatar when there is room: 500 wide does, while 280 in
        // the next row falls back to stacking. The centered layout stacks at whatever width.
        QTest::newRow("split wide light") << split << left << 96 << 128 << 500 << false << false << -1.0 << 1.0;
        QTest::newRow("split narrow dark") << split << left << 96 << 128 << 280 << true << true << -1.0 << 1.0;
        QTest::newRow("split right light") << split << int(AppearancePosition::Right) << 96 << 128 << 500 << false << false << -1.0 << 1.0;
        QTest::newRow("centered dark") << int(ProfileHeaderLayout::Centered) << int(AppearancePosition::Center) << 112 << 128 << 500 << true << true << -1.0 << 1.0;
        // Enlarged text (16 px above 24 px) stacks even a wide side layout.
        QTest::newRow("split wide large text") << split << left << 96 << 128 << 500 << false << true << -1.0 << 1.6;
        // Exactly 1.5 makes 16 px text 24 px and is still allowed beside the avatar; the 1.6 of
        // the row above makes 25.6 px and stacks.
        QTest::newRow("split wide text at the limit") << split << left << 96 << 128 << 500 << false << false << -1.0 << 1.5;
    }
    void headerGeometry()
    {
        QFETCH(int, layout);
        QFETCH(int, imagePosition);
        QFETCH(int, imageSize);
        QFETCH(int, bannerHeight);
        QFETCH(int, width);
        QFETCH(bool, dark);
        QFETCH(bool, stacked);
        QFETCH(qreal, avatarY);
        QFETCH(qreal, textScale);
        const ProfileHeaderAppearance header(ProfileHeaderLayout(layout), AppearancePosition(imagePosition),
                                             AppearancePosition::Left, ProfilePhotoShape::Hexagon, imageSize,
                                             bannerHeight);
        // Only the header is replaced in the default appearance, so the other settings cannot
        // explain a difference between rows.
        const AppearanceValue look(AppAppearance::defaultAppearance().copyWith({.header = header}));
        SigninHarness harness(dark);
        // No names: "Votre profil" with the e-mail below; a tier chip beside the QR action.
        QQuickItem *host = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Profile
            import Zorvane.Widgets
            Item {
                property var look
                property real textScale: 1
                Component.onCompleted: WidgetStyle.textScale = textScale
                Component.onDestruction: WidgetStyle.textScale = 1
                width: )" + QByteArray::number(width) + R"(
                height: 560
                ProfileSocialHeader {
                    objectName: "header"
                    width: parent.width
                    appearance: parent.look
                    showQr: true
                    showBadgeActions: false
                    rootVerified: true
                    profile: ({ hasName: false, email: "amani@example.cd", hasTierCode: true, tierLabel: "Or", initials: "" })
                }
            })", {{"look", QVariant::fromValue(look)}, {"textScale", textScale}});
        QVERIFY(host);
        QVERIFY(harness.render(width, 560));
        QQuickItem *card = QmlHarness::findNamed(host, QStringLiteral("header"));
        QQuickItem *avatar = QmlHarness::findNamed(host, QStringLiteral("profile-header-avatar"));
        QVERIFY(card && avatar);
        // A cover header has its own arrangement, so `stacked` is compared only for the split and
        // centered layouts.
        QCOMPARE(card->property("cover").toBool(), layout == int(ProfileHeaderLayout::Banner));
        if (layout != int(ProfileHeaderLayout::Banner))
            QCOMPARE(card->property("stacked").toBool(), stacked);
        // The avatar may be nested in other items, so its corner is mapped into the card before it
        // is compared with positions measured from the card's top.
        const QPointF at = avatar->mapToItem(card, QPointF(0, 0));
        if (avatarY >= 0) {
            QCOMPARE(at.y(), avatarY);
            // For the default cover this is 128 - 0.625 x 128 = 48, and with the 6 below it the
            // avatar is at 54, the value in the row.
            const qreal top = std::max(0.0, bannerHeight - 0.625 * imageSize);
            QCOMPARE(card->property("avatarTop").toReal(), top);
        }
        // The right edge of the avatar has to be within 40 of the card's right edge; at a width of
        // 420 with an avatar of 144 its left edge is then beyond 236.
        if (imagePosition == int(AppearancePosition::Right))
            QVERIFY(at.x() + imageSize > width - 40);
        QCOMPARE(avatar->width(), qreal(imageSize));
        // The profile has no name, so the header shows its generic title and moves the e-mail into
        // the fallback line checked next.
        QCOMPARE(QmlHarness::findNamed(host, QStringLiteral("profile-display-name"))->property("text").toString(),
                 QStringLiteral("Votre profil"));
        QVERIFY(QmlHarness::findNamed(host, QStringLiteral("profile-email-fallback"))->isVisible());
        QVERIFY(QmlHarness::findNamed(host, QStringLiteral("profile-tier-chip"))->isVisible());
        QVERIFY(QmlHarness::findNamed(host, QStringLiteral("profile-root-verified"))->isVisible());
        // The row name with its blanks turned into dashes makes the file name, for example
        // "profile-header-split-wide-light", so each row keeps its own picture.
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-header-")
                                        + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'))
                     .isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        // The host changes the shared WidgetStyle.textScale and sets it back to 1 when it is
        // destroyed. It has to be gone before the next test loads anything, or that test would be
        // drawn at this row's scale.
        harness.clear();
    }

    // The cover band scrolls under the page's top: the scroll clip holds it,
    // nothing of it is drawn over the bar above, in part under it or wholly
    // scrolled past (the software renderer drew a shape wholly out of its
    // clip unclipped, over the bar).
    void coverStaysUnderThePageTop_data()
    {
        QTest::addColumn<int>("contentY");
        QTest::addColumn<int>("barY");
        // The scroll area starts at 60, so the 128 high band would lie from -30 to 98 without a
        // clip. The point at 40 is inside that range but above the clip, where the bar must still
        // show.
        QTest::newRow("in part under the bar") << 90 << 40;
        // Scrolled by 150 the band would lie from -90 to 38, wholly above the clip at 60. The
        // point at 20 would be covered if it were drawn all the same.
        QTest::newRow("wholly scrolled past") << 150 << 20;
    }
    // The bar comes first in the host and the scroll area after it, so a band that escaped the
    // clip would be painted on top of the bar and change its colour.
    void coverStaysUnderThePageTop()
    {
        QFETCH(int, contentY);
        QFETCH(int, barY);
        const ProfileHeaderAppearance header(ProfileHeaderLayout::Banner, AppearancePosition::Left,
                                             AppearancePosition::Left, ProfilePhotoShape::Hexagon, 128, 128);
        const AppearanceValue look(AppAppearance::defaultAppearance().copyWith({.header = header}));
        SigninHarness harness(false);
        QQuickItem *host = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Profile
            Item {
                property var look
                property int scrolled: 0
                width: 420
                height: 560
                Rectangle { objectName: "bar"; width: parent.width; height: 60; color: "lime" }
                Flickable {
                    y: 60
                    width: parent.width
                    height: 500
                    clip: true
                    contentWidth: width
                    contentHeight: 1500
                    contentY: scrolled
                    ProfileSocialHeader {
                        width: parent.width
                        appearance: look
                        profile: ({ hasName: false, email: "amani@example.cd", initials: "" })
                    }
                }
            })", {{"look", QVariant::fromValue(look)}, {"scrolled", contentY}});
        QVERIFY(host);
        QVERIFY(harness.render(420, 560));
        const QImage shown = harness.window().grabWindow();
        // Three points near the left edge, the middle and the right edge catch a band that spills
        // over part of the width only. "lime" is pure green, which reads back as #00ff00.
        for (const int x : {20, 210, 400})
            QCOMPARE(shown.pixelColor(x, barY).name(), QStringLiteral("#00ff00"));
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    // The avatar asks the data source for the photo's address first: a
    // source that cannot work it out gives the unavailable view, no load.
    void photoAddressPreCheck_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void photoAddressPreCheck()
    {
        QFETCH(bool, dark);
        // This client is never initialised, so the path cannot be turned into an address and the
        // result is empty. The second client below gets a base address, and the path is added to
        // its end; neither is asked to load anything.
        HttpClient unset;
        ApiProfileDataSource noAddress(unset);
        QVERIFY(!photoAddressOf(noAddress, QStringLiteral("photos/1.png")).has_value());
        HttpClient set;
        set.init(QStringLiteral("http://127.0.0.1:9/api"));
        ApiProfileDataSource withAddress(set);
        QCOMPARE(photoAddressOf(withAddress, QStringLiteral("photos/1.png")).value_or(QString()).endsWith(u"/photos/1.png"), true);

        // The QML part sets `addressFailed` directly, so it tests what the avatar does with the
        // answer and not how the address was worked out.
        SigninHarness harness(dark);
        QQuickItem *host = harness.loadInline(R"(
            import QtQuick
            import Zorvane.Profile
            Row {
                spacing: 12
                ProfileAvatar { objectName: "failed"; size: 88; userId: "u-1"; photoPath: "photos/1.png"; initials: "AK"; addressFailed: true }
                ProfileAvatar { objectName: "small"; size: 87; shape: "hexagon"; userId: "u-1"; photoPath: "photos/1.png"; initials: "AK"; addressFailed: true }
            })");
        QVERIFY(host);
        QVERIFY(harness.render(240, 120));
        for (const char *name : {"failed", "small"}) {
            QQuickItem *avatar = QmlHarness::findNamed(host, QString::fromLatin1(name));
            QVERIFY(avatar);
            // The photo path is present, yet the avatar must not load it. The unavailable view
            // takes the place of the initials, which stay hidden although they were given.
            QVERIFY(avatar->property("unavailable").toBool());
            QVERIFY(!avatar->property("loadsPhoto").toBool());
            QVERIFY(QmlHarness::findNamed(avatar, QStringLiteral("profile-avatar-unavailable"))->isVisible());
            QVERIFY(!QmlHarness::findNamed(avatar, QStringLiteral("profile-avatar-initials"))->isVisible());
        }
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-avatar-no-address-") + (dark ? QStringLiteral("dark") : QStringLiteral("light"))).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    void screens_data()
    {
        QTest::addColumn<QString>("userType");
        QTest::addColumn<bool>("dark");
        QTest::newRow("person light") << "individual" << false;
        QTest::newRow("person dark") << "individual" << true;
        QTest::newRow("root light") << "root" << false;
        QTest::newRow("root dark") << "root" << true;
    }
    void screens()
    {
        QFETCH(QString, userType);
        QFETCH(bool, dark);
        // The application's client takes one address per run: the pages read
        // from a service of their own that lives as long as the test.
        static FakeWalletService pagesService;
        // The application's client keeps pointers to these stores, so they have to live as long as
        // the service above and not just for one row.
        static MemorySecureStore pagesSecure;
        static MemoryPreferencesStore pagesPrefs;
        if (!HttpClient::instance().isInitialised()) {
            pagesService.start();
            HttpClient::instance().setStorage(&pagesSecure, &pagesPrefs);
            HttpClient::instance().init(pagesService.baseUrl());
        }
        QJsonObject profile = personProfile(personId, userType);
        // Root gets a null path and the person a real one, which decides below whether the photo
        // page offers to enlarge.
        profile.insert("profile_photo_path", userType == u"root" ? QJsonValue() : QJsonValue("photos/1.png"));
        if (userType != u"root") {
            // A dossier that waits for another root.
            profile.insert("kyc_status", "pending");
            profile.insert("kyc_profile_request", QJsonObject{{"status", "pending"}, {"requested_level", 2}});
        }
        // Replaced at each row, while the service and the client stay those of the first one. The
        // pages of a row therefore all show the same profile.
        pagesService.on("GET", "/auth/profile", FakeResponse::json(answerOf(profile)));
        const QString suffix = (userType == u"root" ? QStringLiteral("root-") : QStringLiteral("person-"))
            + (dark ? QStringLiteral("dark") : QStringLiteral("light"));

        const QStringList pages = {"ProfileScreen",        "ProfileDetailsScreen", "ProfileIdentityScreen",
                                   "ProfilePhotoScreen",   "ProfileContactScreen", "ProfileOriginsScreen",
                                   "ProfileActivityScreen", "ProfileAccountScreen", "ProfileVerificationScreen"};
        // One harness serves all the pages of a row; clear() at the end of each turn removes the
        // page before the next one is loaded.
        SigninHarness harness(dark);
        for (const QString &page : pages) {
            QQuickItem *screen = harness.load(profileScreen(page + QStringLiteral(".qml")));
            // A page that does not load has no state to ask, so the message carries its name and
            // the QML warnings, which say why.
            QVERIFY2(screen, qPrintable(page + u' ' + harness.warnings().join(u'\n')));
            QObject *state = screen->property("screenState").value<QObject *>();
            QVERIFY(state);
            QVERIFY2(QTest::qWaitFor([&] { return state->property("hasProfile").toBool(); }, zorvane::testing::waitBudget(5000)), qPrintable(page));
            QVERIFY(harness.render(420, 900));
            QTest::qWait(100);
            // Rendered again after a short wait, so that the picture includes what the first frame
            // set in motion.
            QVERIFY(harness.render(420, 900));
            QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-") + page + u'-' + suffix).isEmpty());
            QML_VERIFY_NO_WARNINGS(harness);
            // True only for an item that exists and is visible. A part that was not created and
            // one that is hidden thus count the same, which suits pages that may do either.
            const auto shown = [&](const char *name) {
                QQuickItem *item = QmlHarness::findNamed(screen, QString::fromLatin1(name));
                return item && item->isVisible();
            };
            if (page == u"ProfileScreen") {
                QCOMPARE(shown("kyc-review-banner"), userType != u"root");
                // Root's own checks decide its reminder; the person's dossier waits.
                if (userType != u"root")
                    QVERIFY(shown("profile-completion-reminder"));
                // This binds root alone: the debt action must not be shown to it. For a person
                // both outcomes pass here; homeActionsFollowTheGuard() covers when it is offered.
                QVERIFY(!shown("profile-debt-action") || userType != u"root");
            } else if (page == u"ProfilePhotoScreen") {
                // Only a profile with a photo path can be enlarged, and in this test that is the
                // person's.
                QCOMPARE(shown("profile-photo-enlarge"), userType != u"root");
            } else if (page == u"ProfileVerificationScreen") {
                // The documents block has to exist for both roles; whether it is visible is not
                // checked.
                QVERIFY(QmlHarness::findNamed(screen, QStringLiteral("profile-identity-documents")));
            }
            harness.clear();
        }

        // The home's account tab, and the QR sheet with exactly the profile's text.
        QQuickItem *home = harness.load(profileScreen(QStringLiteral("ProfileScreen.qml")));
        QObject *state = home->property("screenState").value<QObject *>();
        QVERIFY(QTest::qWaitFor([&] { return state->property("hasProfile").toBool(); }, zorvane::testing::waitBudget(5000)));
        // The tab is set on the state object rather than by a click, so the page has to follow a
        // change that does not come from its own tab bar.
        state->setProperty("tab", "account");
        QVERIFY(harness.render(420, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-home-account-") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        state->setProperty("tab", "circles");
        QVERIFY(harness.render(420, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-home-circles-") + suffix).isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        state->setProperty("tab", "contacts");
        QVERIFY(harness.render(420, 1300));
        QTest::qWait(200);
        QVERIFY(harness.render(420, 1300));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-home-contacts-") + suffix).isEmpty());
        QQuickItem *directory = QmlHarness::findNamed(home, QStringLiteral("profile-contacts-directory"));
        QQuickItem *placeholder = QmlHarness::findNamed(home, QStringLiteral("profile-contacts-content"));
        QVERIFY(directory && placeholder);
        // Exactly one of the two may be visible: the directory where the guard allows it, its
        // placeholder otherwise. Both at once or neither would fail.
        QCOMPARE(directory->isVisible(), !placeholder->isVisible());
        harness.clear();

        QQuickItem *sheetHost = harness.loadInline(R"(
            import QtQuick
            import QtQuick.Controls
            import Zorvane.Profile
            Item {
                ProfileAccountQrSheet { id: sheet; objectName: "sheet"; parent: Overlay.overlay; accountNumber: "243123456789012"; formatted: "243 123456789012"; qrText: "ZORVANE:USER:V3:3f2a8c1e-5b7d-4e9f-a1c2-b3d4e5f60718:243123456789012:999999999" }
                function openSheet() { sheet.open() }
            })");
        QVERIFY(sheetHost);
        QVERIFY(harness.render(420, 800));
        // The sheet is a popup, which the harness cannot open as an item, so the host offers a
        // function that the test calls by name.
        QMetaObject::invokeMethod(sheetHost, "openSheet");
        // Leaves time for the opening to finish, so the sheet is fully drawn in the picture.
        QTest::qWait(400);
        QVERIFY(harness.render(420, 800));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("profile-account-qr-") + suffix).isEmpty());
        // The sheet's parent is the window's overlay, not the loaded host, so the search starts
        // from the window's content; a search below `sheetHost` would not reach it.
        QQuickItem *code = QmlHarness::findNamed(harness.window().contentItem(), QStringLiteral("profile-account-qr-code"));
        QVERIFY(code);
        // The code has to carry the given text unchanged, as a scanner would read it, and not the
        // spaced number that is displayed. `encoded` then tells that the text could really be
        // turned into a code.
        QCOMPARE(code->property("text").toString(),
                 QStringLiteral("ZORVANE:USER:V3:3f2a8c1e-5b7d-4e9f-a1c2-b3d4e5f60718:243123456789012:999999999"));
        QVERIFY(code->property("encoded").toBool());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }
};

// As the class is declared in this .cpp, the moc output is included after it to supply the
// meta-object that finds and runs the slots.
QTEST_MAIN(TestProfilePages)
#include "tst_profile_pages.moc"
