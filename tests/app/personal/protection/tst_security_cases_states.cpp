// The operators' security cases: what each card offers by role, state and
// independence, the case dialog's rules, the document decoding bound, the
// viewer guard, and the page's action flow over the fake wallet service
// (document review, case dialog, token dialog) with answers of a former
// viewer dropped.

#include "personal/protection/account_security_cases_screen_state.h"
#include "personal/protection/case_action_dialog_state.h"
#include "personal/protection/pin_document_review_state.h"
#include "personal/protection/security_case_rules.h"
#include "personal/protection/viewer_guard_state.h"

#include "protection_fixture.h"
#include "foundation/shell/app_lifecycle.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

namespace {

// The signed-in operator in these tests. The rules compare this id with a record's user_id,
// opened_by and verified_by, so a record naming op-2 or op-3 was handled by somebody else, and one
// naming this id was handled by the viewer.
const QString me = QStringLiteral("op-1");

// Builds the case JSON the service would list. The case id is derived from the user, so user u9
// gives c-u9, and the routes registered with the fake service must use that same id. Two records
// for one user therefore share an id.
QJsonObject record(const QString &state, const QString &user, bool pin, QJsonObject extra = {})
{
    QJsonObject out{{"case_id", "c-" + user}, {"user_id", user}, {"state", state}};
    if (pin)
        out.insert(QStringLiteral("recovery_mode"), QStringLiteral("pin_only"));
    // The extras go in last, and insert replaces an existing key, so a row can override a default
    // as well as add a field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out.insert(it.key(), it.value());
    return out;
}

// Flattens a card's actions to "action:label" strings in card order, so one list comparison checks
// which actions are offered, their wording and their sequence. A card without an actions key gives
// an empty list, just like one that offers nothing.
QStringList labelsOf(const QVariantMap &card)
{
    QStringList out;
    for (const QVariant &action : card.value(QStringLiteral("actions")).toList())
        out.append(action.toMap().value(QStringLiteral("action")).toString() + QLatin1Char(':')
                   + action.toMap().value(QStringLiteral("label")).toString());
    return out;
}

// Encodes a real PNG in memory, so the decoder under test reads true image headers and dimensions.
// The fill matters because a new QImage has uninitialised pixels.
QByteArray png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Document flags merged into a record through its extras. A document that is not available is
// expressed by leaving its key out, not by setting it to false.
const QJsonObject bothDocs{{"enrollment_identity_available", true}, {"submitted_identity_available", true}};
const QJsonObject onlySubmitted{{"submitted_identity_available", true}};
const QJsonObject onlyEnrolled{{"enrollment_identity_available", true}};

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. Rules and dialog tests use plain values; page tests drive the state object by hand
// in place of its dialogs and then inspect the requests the fake service recorded.
class TestSecurityCasesStates : public QObject
{
    Q_OBJECT

private:
    // Owns the client, the auth object and the fake service. It is rebuilt before every test
    // function and data row, so no request or sign-in leaks between them. Page states and guards
    // keep pointers into it, so they must stay locals of a test, which are destroyed before
    // cleanup() resets the session.
    std::unique_ptr<SecurityFixture::Session> session_;

    // Builds a page wired to the session. No load is called here: tests simply wait for loading()
    // to end. The user and PIN filters are set before the auth object, so they are already in
    // place once the viewer is known. They show up as user_id=u3 or recovery_mode=pin_only in the
    // list query.
    std::unique_ptr<AccountSecurityCasesScreenState> page(const QString &userId = QString(), bool pinRequests = false)
    {
        auto state = std::make_unique<AccountSecurityCasesScreenState>();
        state->setClient(&session_->client);
        state->setUserId(userId);
        state->setPinRequests(pinRequests);
        state->setAuth(session_->auth.get());
        return state;
    }

private Q_SLOTS:
    void init() { session_ = std::make_unique<SecurityFixture::Session>(); }
    void cleanup() { session_.reset(); }

    // Each row gives the viewer's role, the user whose page is open (empty for the general list),
    // the case, the other cases listed, and the expected actions and notes. Values must be
    // streamed in the order and with the types of the columns, or the row fails at run time.
    void cardOffers_data()
    {
        using SecurityCaseRules::Viewer;
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("pageUser");
        QTest::addColumn<QJsonObject>("record");
        QTest::addColumn<QJsonArray>("others");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("notes");
        // Two wordings for a case awaiting its second validation: this one for a lost phone, where
        // a superadmin or root may release, and the next for a pin_only case, where only a root
        // may.
        const QString awaitingOther = QStringLiteral("Un autre superadmin ou root, distinct des intervenants du dossier et du titulaire, doit valider la reprise.");
        const QString awaitingRoot = QStringLiteral("Un autre Root, distinct des intervenants du dossier et du titulaire, doit valider la reprise.");
        QTest::newRow("admin: verify a frozen lost phone")
            << "admin" << "" << record("frozen", "u1", false) << QJsonArray{} << QStringList{"verify:Vérifier l’identité"} << QStringList{};
        QTest::newRow("admin: renewal of a verified lost phone")
            << "admin" << "" << record("identity_verified", "u1", false) << QJsonArray{}
            << QStringList{"verify:Vérifier et renouveler le jeton"} << QStringList{};
        QTest::newRow("admin: no PIN action on a request")
            << "admin" << "" << record("requested", "u1", true, bothDocs) << QJsonArray{} << QStringList{} << QStringList{};
        // The waiting note does not depend on being able to act: an admin may not release at all,
        // yet still sees who must.
        QTest::newRow("admin: no release")
            << "admin" << "" << record("credentials_reset", "u1", false) << QJsonArray{} << QStringList{} << QStringList{awaitingOther};
        QTest::newRow("root: own case, nothing")
            << "root" << me << record("requested", me, true, bothDocs) << QJsonArray{} << QStringList{} << QStringList{};
        // Here the page belongs to nobody, so the refusal has to come from the record's user_id
        // matching the viewer, not from the page's user.
        QTest::newRow("root: own frozen case not verified")
            << "root" << "" << record("frozen", me, false) << QJsonArray{} << QStringList{} << QStringList{};
        QTest::newRow("root: compare documents")
            << "root" << "" << record("requested", "u1", true, bothDocs) << QJsonArray{}
            << QStringList{"pinRecovery:Comparer les pièces d’identité"} << QStringList{};
        QTest::newRow("root: submitted document missing")
            << "root" << "" << record("requested", "u1", true, onlyEnrolled) << QJsonArray{} << QStringList{}
            << QStringList{"La pièce transmise est indisponible."};
        // Without an enrolment document nothing can be compared. The in-person check is the way
        // out, but it needs the page of the holder: the page is u2 and the case is u1, so only the
        // note remains.
        QTest::newRow("root: no enrolment document, page of another user")
            << "root" << "u2" << record("requested", "u1", true, onlySubmitted) << QJsonArray{} << QStringList{}
            << QStringList{"Aucune pièce d’identité de référence vérifiable au format image."};
        QTest::newRow("root: in person on the user's own page")
            << "root" << "u1" << record("requested", "u1", true, onlySubmitted) << QJsonArray{}
            << QStringList{"pinInPerson:Confirmer un contrôle en personne"}
            << QStringList{"Aucune pièce d’identité de référence vérifiable au format image."};
        // Same case and page as the row above, plus a frozen case of the same user in the list.
        // That second case alone removes the in-person action, which is why the rules receive the
        // whole list and not just one record.
        QTest::newRow("root: no in person while a case is frozen")
            << "root" << "u1" << record("requested", "u1", true, onlySubmitted) << QJsonArray{record("frozen", "u1", false)}
            << QStringList{} << QStringList{"Aucune pièce d’identité de référence vérifiable au format image."};
        QTest::newRow("root: renew a token after own comparison")
            << "root" << "" << record("identity_verified", "u1", true, {{"verification_method", "document_comparison"}, {"verified_by", me}})
            << QJsonArray{} << QStringList{"pinRecovery:Renouveler le jeton PIN"} << QStringList{};
        // After a document comparison, renewal is reserved for the root who compared. The viewer
        // is op-1 and the verifier op-2, so the card explains this instead of offering the action.
        QTest::newRow("root: another root compared")
            << "root" << "" << record("identity_verified", "u1", true, {{"verification_method", "document_comparison"}, {"verified_by", "op-2"}})
            << QJsonArray{} << QStringList{} << QStringList{"Le Root qui a comparé les pièces peut renouveler le jeton."};
        // The verifier is again op-2, but no document comparison is recorded, so the reservation
        // does not apply and another root may renew.
        QTest::newRow("root: renew after an in-person check")
            << "root" << "" << record("identity_verified", "u1", true, {{"verified_by", "op-2"}})
            << QJsonArray{} << QStringList{"pinRecovery:Renouveler le jeton PIN"} << QStringList{};
        // Being the opener is enough to lose independence; the next row shows the same for the
        // verifier. Either one turns the release action into the waiting note.
        QTest::newRow("root: opener may not release")
            << "root" << "" << record("credentials_reset", "u1", true, {{"opened_by", me}}) << QJsonArray{} << QStringList{}
            << QStringList{awaitingRoot};
        QTest::newRow("root: verifier may not release")
            << "root" << "" << record("credentials_reset", "u1", false, {{"verified_by", me}}) << QJsonArray{} << QStringList{}
            << QStringList{awaitingOther};
        // Holder u1, opener op-2, verifier op-3 and viewer op-1 are four different people, which
        // is what the release requires.
        QTest::newRow("superadmin: independent release of a lost phone")
            << "superadmin" << "" << record("credentials_reset", "u1", false, {{"opened_by", "op-2"}, {"verified_by", "op-3"}})
            << QJsonArray{} << QStringList{"release:Valider la reprise des dépenses"} << QStringList{};
        // No opener or verifier is recorded, so independence is not what blocks this viewer: the
        // role alone does, because the case is pin_only.
        QTest::newRow("superadmin: a PIN case needs a root")
            << "superadmin" << "" << record("credentials_reset", "u1", true) << QJsonArray{} << QStringList{} << QStringList{awaitingRoot};
        QTest::newRow("released: nothing") << "root" << "" << record("released", "u1", false) << QJsonArray{}
                                           << QStringList{} << QStringList{};
    }
    void cardOffers()
    {
        QFETCH(QString, role);
        QFETCH(QString, pageUser);
        // This local hides the record() helper for the rest of the function, so the helper cannot
        // be called below.
        QFETCH(QJsonObject, record);
        QFETCH(QJsonArray, others);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, notes);
        SecurityCaseRules::Viewer viewer;
        viewer.userId = me;
        viewer.role = AppPermissions::parseRole(role);
        viewer.pageUserId = pageUser;
        QJsonArray cases = others;
        // The list given to the rules contains the case itself as well as the others, as a loaded
        // page's list would.
        cases.prepend(record);
        const QVariantMap card = SecurityCaseRules::card(record, viewer, cases);
        QCOMPARE(labelsOf(card), actions);
        QCOMPARE(card.value(QStringLiteral("notes")).toStringList(), notes);
    }

    // Checks the texts of a card and their fallbacks. The record has no opening date, so a dash is
    // shown. Details are read by position, so adding or moving a detail row before index 6 breaks
    // this test even when the texts are right.
    void cardTexts()
    {
        SecurityCaseRules::Viewer viewer;
        viewer.userId = me;
        viewer.role = AppRole::root;
        const QJsonObject requested = record("requested", "u1", true, {{"email", "a@b.cd"}});
        const QVariantMap card = SecurityCaseRules::card(requested, viewer, QJsonArray{requested});
        QCOMPARE(card.value("title").toString(), QStringLiteral("a@b.cd"));
        QCOMPARE(card.value("stateLabel").toString(), QStringLiteral("PIN oublié · en attente de contrôle"));
        QCOMPARE(card.value("openedText").toString(), QStringLiteral("Ouvert le —"));
        const QVariantList details = card.value("details").toList();
        QCOMPARE(details.at(3).toMap().value("value").toString(), QStringLiteral("Titulaire"));
        QCOMPARE(details.at(6).toMap().value("value").toString(), QStringLiteral("—"));
        // A record without a state key is labelled from its status key, and a state with no known
        // label, as in the next check, is shown as received rather than left blank.
        QCOMPARE(SecurityCaseRules::stateLabel(QJsonObject{{"status", "credentials_reset"}}),
                 QStringLiteral("Codes renouvelés · seconde validation"));
        QCOMPARE(SecurityCaseRules::stateLabel(QJsonObject{{"state", "archived"}}), QStringLiteral("archived"));
    }

    // The reset needs a root, a page user, a user other than the viewer, and no case still open.
    // An empty list counts as all released, while one frozen case next to a released one is enough
    // to refuse.
    void pinResetOfferedOnlyWhenAllReleased_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("pageUser");
        QTest::addColumn<QJsonArray>("cases");
        QTest::addColumn<bool>("offered");
        QTest::newRow("root, no case") << "root" << "u1" << QJsonArray{} << true;
        QTest::newRow("root, all released") << "root" << "u1" << QJsonArray{record("released", "u1", false)} << true;
        QTest::newRow("root, one open") << "root" << "u1" << QJsonArray{record("released", "u1", false), record("frozen", "u1", false)} << false;
        QTest::newRow("root, own page") << "root" << me << QJsonArray{} << false;
        QTest::newRow("root, no user") << "root" << "" << QJsonArray{} << false;
        QTest::newRow("superadmin") << "superadmin" << "u1" << QJsonArray{} << false;
    }
    void pinResetOfferedOnlyWhenAllReleased()
    {
        QFETCH(QString, role);
        QFETCH(QString, pageUser);
        QFETCH(QJsonArray, cases);
        QFETCH(bool, offered);
        SecurityCaseRules::Viewer viewer;
        viewer.userId = me;
        viewer.role = AppPermissions::parseRole(role);
        viewer.pageUserId = pageUser;
        QCOMPARE(SecurityCaseRules::offersPinReset(viewer, cases), offered);
    }

    // Each row submits four fields and expects four error texts in the same order, an empty text
    // meaning the field passed. The reason may stay empty for freeze, verify and release; it is
    // checked for a PIN recovery.
    void caseDialogRules_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("compared");
        QTest::addColumn<QStringList>("fields"); // user id, reason, note, pin
        QTest::addColumn<QStringList>("errors"); // user id, reason, note, pin
        // Exactly ten characters once the surrounding spaces are trimmed, so it sits on the
        // minimum accepted length.
        const QString tenNote = QStringLiteral("  REF-123456  ");
        QTest::newRow("freeze without an account")
            << "freeze" << false << QStringList{"   ", "", "Signalé en agence", "1234"}
            << QStringList{"Choisissez le compte concerné.", "", "", ""};
        // Eleven characters as typed but nine after trimming, so it is refused: the length is
        // measured on the trimmed text. The next row has ten after trimming and passes.
        QTest::newRow("note of nine") << "release" << false << QStringList{"", "", " 123456789 ", "1234"}
                                      << QStringList{"", "", "Précisez le contrôle ou le motif (10 caractères minimum).", ""};
        QTest::newRow("note of ten") << "release" << false << QStringList{"", "", " 1234567890 ", "1234"} << QStringList{"", "", "", ""};
        // The upper limit depends on the action: 161 characters are too many for a verification,
        // whose limit is 160, while the next row passes 500 for a freeze. A text that is too long
        // gets the same message as one that is too short.
        QTest::newRow("reference over 160")
            << "verify" << false << QStringList{"", "", QString(161, 'r'), "1234"}
            << QStringList{"", "", "Précisez le contrôle ou le motif (10 caractères minimum).", ""};
        QTest::newRow("note of 500 for a freeze") << "freeze" << false << QStringList{"u1", "", QString(500, 'n'), "1234"}
                                                  << QStringList{"", "", "", ""};
        QTest::newRow("short reason") << "pinRecovery" << false << QStringList{"", "court", tenNote, "1234"}
                                      << QStringList{"", "Précisez le motif (10 caractères minimum).", "", ""};
        QTest::newRow("three-digit PIN") << "verify" << false << QStringList{"", "", tenNote, "123"}
                                         << QStringList{"", "", "", "Saisissez votre PIN Zorvane à 4 chiffres."};
        QTest::newRow("compared documents") << "pinRecovery" << true
                                            << QStringList{"", "PIN oublié · demande du titulaire", tenNote, "1234"}
                                            << QStringList{"", "", "", ""};
    }
    void caseDialogRules()
    {
        QFETCH(QString, action);
        QFETCH(bool, compared);
        QFETCH(QStringList, fields);
        QFETCH(QStringList, errors);
        CaseActionDialogState dialog;
        dialog.setAction(action);
        dialog.setDocumentsConfirmed(compared);
        QSignalSpy accepted(&dialog, &CaseActionDialogState::accepted);
        // Without the confirmation tick, submit must refuse even fully valid fields and emit
        // nothing. The same fields are sent again once ticked, so only the tick differs between
        // the two calls.
        QVERIFY(!dialog.submit(fields.at(0), fields.at(1), fields.at(2), fields.at(3))); // not ticked
        QCOMPARE(accepted.size(), 0);
        dialog.setConfirmed(true);
        const bool passed = dialog.submit(fields.at(0), fields.at(1), fields.at(2), fields.at(3));
        QCOMPARE(QStringList({dialog.userIdError(), dialog.reasonError(), dialog.noteError(), dialog.pinError()}), errors);
        // Ties the three outcomes together: submit returns true exactly when all four errors are
        // empty, and accepted is emitted once in that case and not at all otherwise.
        QCOMPARE(passed, errors.join(QString()).isEmpty());
        QCOMPARE(accepted.size(), passed ? 1 : 0);
        // When the documents were compared beforehand, the dialog already knows how identity was
        // checked: it proposes a reason, hides the method choice and asks the operator to confirm
        // the match.
        if (compared) {
            QCOMPARE(dialog.initialReason(), QStringLiteral("PIN oublié · demande du titulaire"));
            QVERIFY(!dialog.showMethod());
            QCOMPARE(dialog.checkLabel(), QStringLiteral("Je confirme la concordance des deux pièces pour ce titulaire."));
        }
        // The answer carries the trimmed note, and a reason key only for a PIN recovery. Readers
        // of the map can therefore take the key's absence to mean that no reason was asked.
        if (passed) {
            const QVariantMap answer = accepted.first().first().toMap();
            QCOMPARE(answer.value("note").toString(), fields.at(2).trimmed());
            QCOMPARE(answer.contains("reason"), dialog.isPinRecovery());
        }
    }

    void inPersonNeverShowsTheMethod()
    {
        CaseActionDialogState dialog;
        dialog.setAction(QStringLiteral("pinInPerson"));
        QVERIFY(!dialog.showMethod());
        QCOMPARE(dialog.mainLabel(), QStringLiteral("Générer le jeton PIN"));
        dialog.setAction(QStringLiteral("verify"));
        QVERIFY(dialog.showMethod());
        QCOMPARE(dialog.noteLabel(), QStringLiteral("Référence de la preuve indépendante"));
        QCOMPARE(dialog.noteLimit(), 160);
        // An empty method is not kept: the dialog falls back to in_person, so an answer always has
        // a method to send.
        dialog.setMethod(QString());
        QCOMPARE(dialog.method(), QStringLiteral("in_person"));
    }

    // The longer side is brought down to 3200 and the other follows in proportion. For 6000 x 4000
    // the factor is 3200 / 6000, and 4000 times that is 2133.3, hence 2133. For 2000 x 5000 the
    // factor is 0.64, giving 1280. Images at or under the bound keep their size and are never
    // enlarged.
    void decodesDocumentsWithinBounds_data()
    {
        QTest::addColumn<QSize>("encoded");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("wide scan") << QSize(6000, 4000) << QSize(3200, 2133);
        QTest::newRow("tall scan") << QSize(2000, 5000) << QSize(1280, 3200);
        QTest::newRow("square at the bound") << QSize(3200, 3200) << QSize(3200, 3200);
        QTest::newRow("small") << QSize(640, 480) << QSize(640, 480);
    }
    void decodesDocumentsWithinBounds()
    {
        QFETCH(QSize, encoded);
        QFETCH(QSize, decoded);
        QCOMPARE(PinDocumentReviewState::decode(png(encoded.width(), encoded.height())).size(), decoded);
    }

    // The guard remembers the identity it was given and ends as soon as the session no longer
    // matches. Locking ends it, and unlocking must not revive it: a viewer opened before the lock
    // has to be opened anew. Going to the background is reported by a separate signal.
    void guardEndsForGood()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, me, QStringLiteral("root")));
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        ViewerGuardState guard;
        guard.setLifecycle(&lifecycle);
        guard.setAuth(session_->auth.get());
        QSignalSpy background(&guard, &ViewerGuardState::wentToBackground);
        lifecycle.setState(AppLifecycle::State::Hidden);
        QCOMPARE(background.size(), 1);
        guard.setViewer(ViewerGuardState::identity(session_->auth.get()));
        QCOMPARE(guard.viewer(), me + QStringLiteral("|true|false|root"));
        QVERIFY(!guard.ended());
        session_->auth->lock();
        QVERIFY(guard.ended());
        session_->auth->unlock();
        QVERIFY(guard.ended());
    }

    void adminMayNotSeePinRequests()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, me, QStringLiteral("admin")));
        auto state = page(QString(), true);
        QVERIFY(!state->allowed());
        // Absence of a request cannot be waited for with a condition, so the event loop runs for a
        // fixed time in which a stray load would show up. The request log must still be empty, and
        // the page must not claim that there are no cases.
        QTest::qWait(100);
        QCOMPARE(session_->service.requests().size(), 0);
        QVERIFY(state->emptyText().isEmpty());
    }

    // Follows one PIN request from the list through document review, case dialog and token dialog.
    // The test plays the dialogs itself by calling the page's finishing methods, and the page's
    // step says which dialog should be open next.
    void pinRequestFlowThroughItsDialogs()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, me, QStringLiteral("root")));
        const QJsonObject requested = record("requested", "u9", true, bothDocs);
        session_->service.on("GET", "/v1/account-security/cases",
                             FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{requested, 7}}}));
        session_->service.on("GET", "/v1/account-security/cases/c-u9/documents/submitted",
                             FakeResponse::raw(200, png(40, 30), "image/png"));
        // The enrolment answer has status 200 but holds only a GIF signature and no picture. The
        // review must report that side as failed while the other one is shown, and so not count
        // both as shown.
        session_->service.on("GET", "/v1/account-security/cases/c-u9/documents/enrollment",
                             FakeResponse::raw(200, "GIF89a", "image/gif"));
        session_->service.on("POST", "/v1/account-security/cases/pin-recovery",
                             FakeResponse::json(QJsonObject{{"success", true}, {"recovery_token", "pin-abc"}}));
        auto state = page(QString(), true);
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.last()->rawQuery, QByteArray("recovery_mode=pin_only"));
        QCOMPARE(state->cards().size(), 1); // the entry that is no map is skipped

        state->act(QStringLiteral("pinRecovery"), 0);
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::DocumentReview);
        PinDocumentReviewState review;
        review.setScreen(state.get());
        review.read(true);
        review.read(false);
        QVERIFY(QTest::qWaitFor([&] { return !review.submittedLoading() && !review.enrolledLoading(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!review.submittedImage().isNull());
        QVERIFY(review.enrolledFailed());
        QVERIFY(!review.bothShown());
        state->reviewFinished(true);
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::CaseDialog);
        QVERIFY(state->dialogDocumentsConfirmed());
        QCOMPARE(state->dialogUserId(), QStringLiteral("u9"));

        // Empties the log so that the first POST and the single list GET checked below can only
        // come from what follows.
        session_->service.clearRequests();
        state->caseDialogFinished(QVariantMap{{"user_id", "u9"}, {"note", "Comparaison faite"}, {"reason", "PIN oublié · demande du titulaire"},
                                              {"method", "in_person"}, {"pin", "1234"}});
        QVERIFY(QTest::qWaitFor([&] { return state->step() == AccountSecurityCasesScreenState::Step::Token; }, zorvane::testing::waitBudget(5000)));
        const QByteArray body = session_->service.requestsTo("POST", "/v1/account-security/cases/pin-recovery").first().body;
        // Bytes are compared, so key order matters; it is not the alphabetical order a QJsonObject
        // would write. The dialog answered in_person, but the confirmed comparison makes the page
        // send document_comparison and documents_match. The note travels as evidence_reference,
        // and the case id as request_id.
        QCOMPARE(body, QByteArray(R"({"user_id":"u9","reason":"PIN oublié · demande du titulaire","method":"document_comparison","evidence_reference":"Comparaison faite","transaction_pin":"1234","request_id":"c-u9","documents_match":true})"));
        QCOMPARE(state->token(), QStringLiteral("pin-abc"));
        QCOMPARE(state->tokenTitle(), QStringLiteral("Jeton de réinitialisation du PIN"));
        // The service's answer gives no expiry, so this text is the one shown when none is
        // received.
        QCOMPARE(state->tokenExpiry(), QStringLiteral("Expiration : 30 minutes"));
        // Closing the dialog wipes the token from the page state, so it cannot be displayed again,
        // and the list is loaded once more to show the case's new state.
        state->tokenDialogClosed();
        QVERIFY(state->token().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("GET", "/v1/account-security/cases") == 1; }, zorvane::testing::waitBudget(5000)));
    }

    // A success answer without a recovery token must skip the token step and go straight to
    // reloading the list. The case id is in the path here, so the body names neither the case nor
    // the user.
    void verifyWithoutTokenReloads()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, me, QStringLiteral("admin")));
        session_->service.on("GET", "/v1/account-security/cases",
                             FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{record("frozen", "u3", false)}}}));
        session_->service.on("POST", "/v1/account-security/cases/c-u3/verify", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = page(QStringLiteral("u3"));
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.last()->rawQuery, QByteArray("user_id=u3"));
        // The page checks a requested action against what the card offers, so an action the
        // viewer's role does not have leaves the step unchanged.
        state->act(QStringLiteral("pinRecovery"), 0); // not offered to an admin
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::None);
        state->act(QStringLiteral("verify"), 0);
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::CaseDialog);
        session_->service.clearRequests();
        state->caseDialogFinished(QVariantMap{{"user_id", "u3"}, {"note", "Contrôle KYC 2025"}, {"method", "preexisting_kyc"}, {"pin", "4321"}});
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("GET", "/v1/account-security/cases") == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requests().first().body,
                 QByteArray(R"({"method":"preexisting_kyc","evidence_reference":"Contrôle KYC 2025","transaction_pin":"4321"})"));
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::None);
        QVERIFY(state->token().isEmpty());
    }

    void refusedActionShowsTheServiceText()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, me, QStringLiteral("superadmin")));
        session_->service.on("GET", "/v1/account-security/cases", FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{}}}));
        session_->service.on("POST", "/v1/account-security/cases/freeze",
                             FakeResponse::json(409, QJsonObject{{"error", "Un dossier est déjà ouvert."}}));
        auto state = page();
        QVERIFY(QTest::qWaitFor([&] { return !state->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->emptyText(), QStringLiteral("Aucun dossier de protection à afficher."));
        // Index -1 stands for no card: a freeze opens a new case, so it works on an empty list,
        // and the user comes from the dialog's answer.
        state->act(QStringLiteral("freeze"), -1);
        state->caseDialogFinished(QVariantMap{{"user_id", "u5"}, {"note", "Signalement agence"}, {"method", "in_person"}, {"pin", "1234"}});
        QVERIFY(state->acting());
        QVERIFY(QTest::qWaitFor([&] { return !state->acting(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->errorText(), QStringLiteral("Un dossier est déjà ouvert."));
        // For a freeze the note is sent as the reason and the method is not sent at all. This
        // being the last request also shows that the refusal had not triggered a reload by then.
        QCOMPARE(session_->service.last()->body, QByteArray(R"({"user_id":"u5","reason":"Signalement agence","transaction_pin":"1234"})"));
    }

    void formerViewerSendsNothing()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, me, QStringLiteral("root")));
        // The delay keeps the list answer on its way while the viewer signs out, which is the
        // situation under test.
        session_->service.on("GET", "/v1/account-security/cases",
                             FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{}}}).withDelay(300));
        auto state = page(QStringLiteral("u1"));
        state->act(QStringLiteral("freeze"), -1);
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::CaseDialog);
        // Signing out while the list loads drops the answer and ends the dialog.
        runTask(session_->auth->logout());
        QVERIFY(!state->allowed());
        session_->service.clearRequests();
        state->caseDialogFinished(QVariantMap{{"user_id", "u5"}, {"note", "Signalement agence"}, {"pin", "1234"}});
        // Longer than the 300 ms delay, so the former viewer's answer has had time to arrive and
        // be dropped before the checks.
        QTest::qWait(500);
        QCOMPARE(session_->service.countOf("POST", "/v1/account-security/cases/freeze"), 0);
        QVERIFY(state->cards().isEmpty());
        QCOMPARE(state->step(), AccountSecurityCasesScreenState::Step::None);

        // Another admin signs in: that viewer's list is loaded.
        session_->service.on("GET", "/v1/account-security/cases",
                             FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{record("frozen", "u1", false)}}}));
        // The same page object is kept and nothing asks it to load: the new sign-in alone must do
        // so. The answer registered just above has to replace the delayed empty one for this
        // route, or the card would never appear.
        QVERIFY(ProtectionFixture::signInAs(*session_, QStringLiteral("op-2"), QStringLiteral("admin"), '2'));
        QVERIFY(QTest::qWaitFor([&] { return state->cards().size() == 1; }, zorvane::testing::waitBudget(5000)));
    }
};

// Supplies main() with a Qt application object, whose event loop the waits above rely on. The moc
// file is included next because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestSecurityCasesStates)
#include "tst_security_cases_states.moc"
