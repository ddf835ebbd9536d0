// The contacts page against the fake wallet service: the lists belong to
// the contact session, stale answers are dropped, the search is debounced,
// the background refresh does only what it may, and writes go out only for
// the user whose session asked for them.

#include "contacts_fixture.h"

#include "client/core/http_client.h"
#include "client/core/wallet_exception.h"
#include "client/outcomes/operation_outcomes.h"
#include "client/outcomes/unsettled_items.h"
#include "client/wallet/wallet_service.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Compares the whole decoded text, so "Ama" does not count a search for "Am", and "Zola " differs
// from "Zola". An empty text also counts requests with no search parameter, since a missing item
// reads as an empty string.
int searchesFor(FakeWalletService &service, const QString &text)
{
    int count = 0;
    for (const RecordedRequest &request : service.requestsTo("GET", "/v1/contacts")) {
        if (request.query().queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded) == text)
            ++count;
    }
    return count;
}

} // namespace

// Each test builds its own fixture, so contacts, queued answers and request counts do not carry
// over from one test to the next. Counts are mostly compared with a number taken after the page
// settled, which keeps the first load out of the result.
class TestBeneficiariesScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Redirects the standard paths to test locations, so what is stored through them stays apart
    // from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Follows one page through a change of user and then a lock and unlock. The first drops the
    // search but keeps the tab; the second keeps the user but still has to empty and refill the
    // lists.
    void listsFollowTheContactSession()
    {
        ContactsFixture f;
        QVERIFY(f.started);
        // The type " Bank " carries spaces and a capital, yet must land on tab 1 with the label
        // "Banque". The row without a type stays on tab 0, so each tab shows one card of the two
        // rows.
        f.contacts = {contactRow("c-1", "Amani"), contactRow("c-2", "Banque du Centre", {{"contact_type", " Bank "}})};
        f.requests = {QJsonObject{{"invite_id", "inv-1"}, {"first_name", "Kito"}}};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QCOMPARE(page->sessionKey()->actor, QStringLiteral("user-1"));
        QCOMPARE(page->contactCards().size(), 1);
        QCOMPARE(page->requestTiles().size(), 1);
        page->setTab(1);
        QCOMPARE(page->contactCards().size(), 1);
        QCOMPARE(page->contactCards().first().toMap().value("typeLabel").toString(), QStringLiteral("Banque"));

        // A slow answer for user-1 is in flight when user-2 signs in: the
        // page empties at once and shows only user-2's contacts.
        page->setSearchText(QStringLiteral("Am"));
        f.contactsDelayMs = 400;
        page->submitSearch();
        f.contacts = {contactRow("c-9", "Zola")};
        f.contactsDelayMs = 0;
        QVERIFY(f.session.signInAs(QStringLiteral("user-2")));
        QCOMPARE(page->sessionKey()->actor, QStringLiteral("user-2"));
        QVERIFY(page->searchText().isEmpty());
        QCOMPARE(page->tab(), 1); // the tab survives
        page->setTab(0);
        QVERIFY(ContactsFixture::settled(*page));
        // Gives a late answer to the "Am" search time to arrive. Were it accepted, it would
        // replace the single Zola row checked below.
        QTest::qWait(500);
        QCOMPARE(page->contactRows().size(), 1);
        QCOMPARE(page->contactCards().first().toMap().value("title").toString(), QStringLiteral("Zola"));

        // Locking empties the page and loads nothing; unlocking in the same
        // session loads both lists again.
        const int before = f.service().countOf("GET", "/v1/contacts");
        f.session.auth->lock();
        QVERIFY(!page->hasSession());
        QVERIFY(page->contactRows().isEmpty());
        QVERIFY(page->requestRows().isEmpty());
        // Runs the event loop, so a load started by the lock would reach the service before the
        // counts are compared.
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), before);
        f.session.auth->unlock();
        QVERIFY(QTest::qWaitFor([&] { return page->contactRows().size() == 1; }, zorvane::testing::waitBudget(5000)));
        // Exactly one more load: the unlock reads the contacts again although the user is the
        // same, and does not read them twice.
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), before + 1);
    }

    // Covers both guards of the search: typing waits before it sends, and an answer counts only
    // while its text is still the current one.
    void searchIsDebouncedAndStaleSearchesDropped()
    {
        ContactsFixture f;
        f.contacts = {contactRow("c-1", "Amani"), contactRow("c-2", "Amadou"), contactRow("c-3", "Zola")};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        // Forgets the first load, so the counts below start from zero.
        f.service().clearRequests();

        page->setSearchText(QStringLiteral("Am"));
        // Shorter than the debounce, so the second text replaces "Am" before it is sent. The
        // single request counted below proves it.
        QTest::qWait(100);
        page->setSearchText(QStringLiteral("Ama"));
        QVERIFY(QTest::qWaitFor([&] { return page->contactRows().size() == 2; }, zorvane::testing::waitBudget(2000)));
        // Waits on after the rows arrived, to catch a second request that a leftover timer would
        // send.
        QTest::qWait(350);
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), 1);
        QCOMPARE(searchesFor(f.service(), QStringLiteral("Ama")), 1);

        // The latest request's answer arrives after the text changed: dropped.
        f.contactsDelayMs = 150;
        // submitSearch() sends "Zol" without waiting for the debounce. The next text makes that
        // answer stale before any newer request has gone out, so comparing request numbers alone
        // would not be enough to drop it.
        page->setSearchText(QStringLiteral("Zol"));
        page->submitSearch();
        page->setSearchText(QStringLiteral("Zola "));
        QTest::qWait(250);
        // By now the 150 ms answer for "Zol" has come in. It holds one row, so the two rows still
        // shown are those of "Ama"; the row for "Zola" comes only after its own debounce and
        // delay.
        QCOMPARE(page->contactRows().size(), 2);
        QVERIFY(QTest::qWaitFor([&] { return page->contactRows().size() == 1; }, zorvane::testing::waitBudget(2000)));
        QCOMPARE(searchesFor(f.service(), QStringLiteral("Zola")), 1); // trimmed
    }

    void loadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The expected text shows where the message comes from: the service's own words when it
        // sends an error, the page's fixed sentence when a 200 holds contacts of the wrong shape.
        QTest::addColumn<QString>("contactsError");
        QTest::newRow("service message") << 503 << QByteArray(R"({"success":false,"error":"Service en maintenance."})")
                                         << "Service en maintenance.";
        QTest::newRow("contacts not a list") << 200 << QByteArray(R"({"success":true,"contacts":{"c":1}})")
                                             << "Impossible de charger les contacts. Réessayez.";
    }
    void loadFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, contactsError);
        ContactsFixture f;
        // Queued before page(), because the page starts its first loads without being asked. A
        // queued answer is used once, ahead of the fixture's standing handler.
        f.service().enqueue("GET", "/v1/contacts", FakeResponse::raw(status, body));
        // A string stands where the list belongs, so the requests fail in both data rows,
        // independently of how the contacts fail.
        f.service().enqueue("GET", "/v1/contacts/requests", FakeResponse::raw(200, R"({"requests":"x"})"));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QCOMPARE(page->contactsError(), contactsError);
        QCOMPARE(page->requestsError(), QStringLiteral("Impossible de charger les demandes de contact. Réessayez."));
        QCOMPARE(page->emptyState(), 0);
    }

    // The background refresh reads the requests each time but the contacts only while their error
    // is shown. Neither a failure nor an unchanged answer may disturb what the user sees.
    void backgroundRefreshDoesWhatItMay()
    {
        ContactsFixture f;
        f.contacts = {contactRow("c-1", "Amani")};
        f.requests = {QJsonObject{{"invite_id", "inv-1"}}};
        // Only the first load gets this 500. The retry below falls through to the fixture's
        // handler and finds Amani.
        f.service().enqueue("GET", "/v1/contacts", FakeResponse::json(500, {{"error", "Erreur interne."}}));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QCOMPARE(page->contactsError(), QStringLiteral("Erreur interne."));

        // With the banner shown, the contacts are retried silently.
        runTask(page->refreshPageInBackground());
        QVERIFY(page->contactsError().isEmpty());
        QCOMPARE(page->contactRows().size(), 1);

        // Without it, only the requests are read; the same rows redraw nothing.
        const int contactsBefore = f.service().countOf("GET", "/v1/contacts");
        const int requestsBefore = f.service().countOf("GET", "/v1/contacts/requests");
        // Created after the retry, whose new rows do change the page, so it counts only the
        // signals of the second refresh.
        QSignalSpy changes(page.get(), &BeneficiariesScreenState::changed);
        runTask(page->refreshPageInBackground());
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), contactsBefore);
        QCOMPARE(f.service().countOf("GET", "/v1/contacts/requests"), requestsBefore + 1);
        QCOMPARE(changes.count(), 0);

        // A silent failure shows nothing.
        f.service().enqueue("GET", "/v1/contacts/requests", FakeResponse::json(500, {{"error", "Erreur."}}));
        // The failed read leaves the earlier request row in place. The same kind of failure on a
        // first load does set an error.
        runTask(page->refreshPageInBackground());
        QVERIFY(page->requestsError().isEmpty());
        QCOMPARE(page->requestRows().size(), 1);
    }

    // Takes three toggles through their three ends: accepted by the service, refused by the
    // service, and refused before sending. Only the accepted one reloads the contacts.
    void favouriteIsSentForTheSessionUser()
    {
        ContactsFixture f;
        // The flag arrives as the text "1" and must still count as a favourite, so the first
        // toggle asks for false.
        f.contacts = {contactRow("c-1", "Amani", {{"is_favorite", "1"}})};
        f.service().on("PUT", "/v1/contacts/favorite", FakeResponse::json({{"success", true}}));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QVERIFY(page->contactCards().first().toMap().value("favorite").toBool());
        const int loads = f.service().countOf("GET", "/v1/contacts");

        page->toggleFavorite(0);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("PUT", "/v1/contacts/favorite") == 1; }, zorvane::testing::waitBudget(5000)));
        const QJsonObject body = f.service().requestsTo("PUT", "/v1/contacts/favorite").first().json();
        QCOMPARE(body.value("contact_id").toString(), QStringLiteral("c-1"));
        // Compared as a JSON value, so a 0 or the text "false" in the body would fail here.
        QCOMPARE(body.value("is_favorite"), QJsonValue(false));
        // The accepted change makes the page read the list again. This must be seen before the
        // refusal, as the count after it is compared with loads + 1.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", "/v1/contacts") == loads + 1; }, zorvane::testing::waitBudget(5000)));

        // A refusal is shown once, by the page's snack bar: the client
        // publishes no outcome (no toast) of its own, and the list is not
        // reloaded.
        OperationOutcomes outcomes;
        f.session.client.setOperationOutcomeHooks(&outcomes);
        QSignalSpy published(&outcomes, &OperationOutcomes::operationOutcomes);
        // Used once in place of the standing success, so this toggle alone is refused.
        f.service().enqueue("PUT", "/v1/contacts/favorite", FakeResponse::json(404, {{"error", "Contact introuvable."}}));
        page->toggleFavorite(0);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Contact introuvable."; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->snackTone(), QStringLiteral("danger"));
        // Leaves time for an unwanted outcome or reload to show up before both are ruled out.
        QTest::qWait(50);
        QCOMPARE(published.size(), 0);
        // The client outlives `outcomes`, which is local to this test, so the pointer is taken
        // back before the end of the scope.
        f.session.client.setOperationOutcomeHooks(nullptr);
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), loads + 1);

        // A row without an id is refused before anything is sent.
        f.contacts = {QJsonObject{{"display_name", "Sans identifiant"}}};
        page->refresh();
        // Waits for the new row itself, so that the toggle below acts on the contact without an id
        // and not on Amani.
        QVERIFY(QTest::qWaitFor([&] { return !page->contactsLoading() && page->contactRows().first().value(u"contact_id").isNull(); }, zorvane::testing::waitBudget(5000)));
        page->toggleFavorite(0);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Identifiant invalide."; }, zorvane::testing::waitBudget(5000)));
        // The accepted and the refused change make two; the row without an id adds none.
        QCOMPARE(f.service().countOf("PUT", "/v1/contacts/favorite"), 2);
    }

    // An answer that proves nothing is no change: it is shown as a result
    // to check (never as done, never as a refusal), the contact takes no
    // new change until the list was read again, and then it may.
    void favouriteAnswersThatProveNothing_data()
    {
        // None of these answers says whether the change took place: the first three are 200
        // without a boolean success, the last is a server error.
        QTest::addColumn<FakeResponse>("answer");
        QTest::newRow("empty object") << FakeResponse::json(QJsonObject{});
        // The text "false" is not the boolean false, so it must not be read as a refusal either.
        QTest::newRow("success as text") << FakeResponse::json({{"success", "false"}});
        QTest::newRow("a list") << FakeResponse::raw(200, "[]");
        // A 5xx can follow a change that was already applied, unlike the 404 of the test above,
        // which counts as a refusal.
        QTest::newRow("server error") << FakeResponse::json(503, {{"error", "Indisponible."}});
    }
    // The page warns, reads the list again by itself, and that reading frees the contact for
    // another change. The second toggle then goes out and must be recognisable as a repeat of the
    // first.
    void favouriteAnswersThatProveNothing()
    {
        QFETCH(FakeResponse, answer);
        ContactsFixture f;
        f.contacts = {contactRow("c-1", "Amani")};
        f.service().enqueue("PUT", "/v1/contacts/favorite", answer);
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        const int loads = f.service().countOf("GET", "/v1/contacts");
        page->toggleFavorite(0);
        QVERIFY(QTest::qWaitFor([&] { return !page->snackText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->snackTone(), QStringLiteral("warning"));
        // This sentence states that the change failed and invites a retry, which an unclear answer
        // does not prove.
        QVERIFY(page->snackText() != u"Le contact n’a pas pu être modifié. Réessayez.");
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", "/v1/contacts") == loads + 1; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(ContactsFixture::settled(*page));
        // The hold is looked up through the client, under "contact:" and the contact's id, and
        // must be gone once the list was read.
        QVERIFY(!UnsettledItems::of(f.session.client).holds(QStringLiteral("contact:c-1")));

        // Read again: the same change goes, under the key it first had.
        f.service().on("PUT", "/v1/contacts/favorite", FakeResponse::json({{"success", true}}));
        page->toggleFavorite(0);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("PUT", "/v1/contacts/favorite") == 2; }, zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> sent = f.service().requestsTo("PUT", "/v1/contacts/favorite");
        // The fixture's row never gains a favourite flag, so both toggles ask for the same change.
        // An equal key lets a service recognise the second as a repeat should the first have been
        // applied after all.
        QCOMPARE(sent.at(1).header("idempotency-key"), sent.at(0).header("idempotency-key"));
        // Two missing headers would compare equal above, so the key must also be present.
        QVERIFY(!sent.at(0).header("idempotency-key").isEmpty());
    }

    // deleteContact() only opens the confirmation; answerDelete(true) sends, and only if the user
    // who opened it still holds the session. The steps share one page, so each count includes the
    // requests of the steps before it.
    void deletionIsConfirmedInTheSameSession()
    {
        ContactsFixture f;
        // Row 1 has an empty name and no id, for the fallback title and the refusal further down.
        f.contacts = {contactRow("c-1", "Amani"), QJsonObject{{"display_name", ""}}};
        // A 204 has no body, so a deletion must count as done without a success field to read.
        f.service().onMatch("DELETE", QRegularExpression("^/v1/contacts/.*"),
                            [](const RecordedRequest &) { return FakeResponse::raw(204, QByteArray()); });
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));

        page->deleteContact(0);
        QVERIFY(page->deleteConfirmOpen());
        QCOMPARE(page->deleteConfirmName(), QStringLiteral("Amani"));
        page->answerDelete(true);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Contact supprime"; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(f.service().requestsTo("DELETE", "/v1/contacts/c-1").size(), 1);

        // A refusal is shown and the list is not reloaded.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", "/v1/contacts") == 2; }, zorvane::testing::waitBudget(5000)));
        // The reload after the deletion must be over before `loads` is taken, or it could be
        // mistaken for one caused by the refusal.
        QVERIFY(ContactsFixture::settled(*page));
        const int loads = f.service().countOf("GET", "/v1/contacts");
        f.service().enqueue("DELETE", "/v1/contacts/c-1", FakeResponse::json(409, {{"error", "Contact lié à une dette ouverte."}}));
        // The fake service removes nothing from the fixture's list, so row 0 is still c-1 and can
        // be deleted a second time.
        page->deleteContact(0);
        page->answerDelete(true);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Contact lié à une dette ouverte."; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->snackTone(), QStringLiteral("danger"));
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), loads);

        // A row without an id: the facade refuses it before sending.
        page->deleteContact(1);
        // An empty name gives way to a general title, so the confirmation never asks about a
        // blank.
        QCOMPARE(page->deleteConfirmName(), QStringLiteral("Contact ZORVANE"));
        page->answerDelete(true);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Identifiant invalide."; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->snackTone(), QStringLiteral("danger"));

        // Another user signs in while the confirmation is open: nothing is sent.
        page->deleteContact(0);
        QVERIFY(page->deleteConfirmOpen());
        // user-2 is served the same rows, so row 0 is c-1 for this user as well. Only the change
        // of user stands between the answer below and a real deletion.
        QVERIFY(f.session.signInAs(QStringLiteral("user-2")));
        page->answerDelete(true);
        QTest::qWait(100);
        // The 204 and the 409 make two; the answer given under user-2 adds none.
        QCOMPARE(f.service().countOf("DELETE", "/v1/contacts/c-1"), 2);
    }

    void writesRefusedWhenTheUserChangedOnTheWay()
    {
        // The client itself refuses a write of user-1 once user-2 holds the
        // session, even when the page had not seen the change yet.
        ContactsFixture f;
        // A service built directly on the client leaves the page's own session check out of the
        // test.
        WalletService service(f.session.client, false);
        QVERIFY(f.session.signInAs(QStringLiteral("user-2")));
        bool refused = false;
        try {
            // The intended user travels with the call, and runTask() passes the task's exception
            // on to the catch below. With no exception, or one with another code, `refused` stays
            // false and the test fails.
            runTask(service.deleteContactForActor(QStringLiteral("c-1"), QStringLiteral("user-1")));
        } catch (const WalletException &error) {
            refused = error.errorCode() == QStringLiteral("intent_actor_changed");
        }
        QVERIFY(refused);
        // The refusal must come before sending: the service would see a valid session of user-2
        // and could not tell that user-1 had asked.
        QCOMPARE(f.service().countOf("DELETE", "/v1/contacts/c-1"), 0);
    }

    // A code is accepted only in the form K7MT-4R9X, in capitals with the hyphen, and only with
    // success true. Each bad row breaks one of these conditions, so a failure points at the check
    // that was lost.
    void inviteCreation_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // An empty text stands for success: the test then expects the share dialog to be open and
        // goes on to its later steps.
        QTest::addColumn<QString>("snack");
        QTest::newRow("lower-case code") << 200 << QByteArray(R"({"success":true,"code":"k7mt-4r9x"})")
                                         << "Le code n’a pas pu être généré. Réessayez.";
        QTest::newRow("not a success") << 200 << QByteArray(R"({"success":false,"code":"K7MT-4R9X"})")
                                       << "Le code n’a pas pu être généré. Réessayez.";
        QTest::newRow("code without hyphen") << 200 << QByteArray(R"({"success":true,"code":"K7MT4R9X"})")
                                             << "Le code n’a pas pu être généré. Réessayez.";
        // The service's own message wins over the page's general sentence.
        QTest::newRow("service refusal") << 429 << QByteArray(R"({"success":false,"error":"Trop de codes créés."})")
                                         << "Trop de codes créés.";
        QTest::newRow("well-formed code") << 201 << QByteArray(R"({"success":true,"code":"K7MT-4R9X"})") << "";
    }
    // Follows an invite from the tap to the closed dialog; the rows that fail stop at the message.
    // `busy` covers the whole way, so it ends with a failure but lasts for as long as a code is
    // being shown.
    void inviteCreation()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, snack);
        ContactsFixture f;
        f.service().on("POST", "/v1/contacts/invites", FakeResponse::raw(status, body));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        page->generateInviteCode();
        // Already true before the event loop has run, which is what lets the second call below be
        // ignored.
        QVERIFY(page->busy());
        QCOMPARE(page->generateLabel(), QStringLiteral("Patientez…"));
        page->generateInviteCode(); // single flight
        // Waits for either end, so a wrong one fails in the comparisons below and not by running
        // out of time.
        QVERIFY(QTest::qWaitFor([&] { return !page->snackText().isEmpty() || page->inviteShareOpen(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/invites"), 1);
        QCOMPARE(page->snackText(), snack);
        QCOMPARE(page->inviteShareOpen(), snack.isEmpty());
        if (!snack.isEmpty()) {
            QVERIFY(!page->busy());
            return;
        }
        // Still busy after the answer, because the dialog is open; closeInviteShare() ends it.
        QVERIFY(page->busy());
        QCOMPARE(page->inviteCode(), QStringLiteral("K7MT-4R9X"));
        page->copyInviteCode();
        QVERIFY(page->inviteCopied());

        // Locked while shown: the code is withdrawn and cannot be copied.
        f.session.auth->lock();
        // Coming back as the same user does not restore the code. The dialog still has to be
        // closed to free the page, as the steps below do.
        QVERIFY(!page->inviteShareCurrent());
        QVERIFY(page->inviteCode().isEmpty());
        f.session.auth->unlock();
        QVERIFY(ContactsFixture::settled(*page));
        // Taken after the reloads of the unlock have settled, so the one extra read counted at the
        // end belongs to the closing.
        const int requests = f.service().countOf("GET", "/v1/contacts/requests");
        page->closeInviteShare();
        QVERIFY(!page->busy());
        QTest::qWait(50);
        // The session key came back equal after the unlock: the requests reload.
        QCOMPARE(f.service().countOf("GET", "/v1/contacts/requests"), requests + 1);
    }

    // Accepting and rejecting differ in path, message and tone. An accepted request can add a
    // contact, so the contacts are read again after it.
    void requestDecisions()
    {
        ContactsFixture f;
        // The space and the slash test the escaping: "inv 1/2" must travel as inv%201%2F2. A bare
        // slash would split the id into two path segments and address something else.
        f.requests = {QJsonObject{{"invite_id", "inv 1/2"}, {"phone", "+243810000001"}}, QJsonObject{{"email", "x@y.cd"}}};
        f.service().onMatch("POST", QRegularExpression("^/v1/contacts/requests/.*"),
                            [](const RecordedRequest &) { return FakeResponse::json({{"success", true}}); });
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        // With no name in the request, the phone number takes its place.
        QCOMPARE(page->requestTiles().first().toMap().value("name").toString(), QStringLiteral("+243810000001"));
        const int loads = f.service().countOf("GET", "/v1/contacts");

        page->decideRequest(0, true);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Contact accepté"; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/requests/inv%201%2F2/accept"), 1);
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", "/v1/contacts") == loads + 1; }, zorvane::testing::waitBudget(5000)));

        // The fixture's requests do not change when one is accepted, so row 0 is the same request
        // and can now be rejected.
        page->decideRequest(0, false);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Demande refusée"; }, zorvane::testing::waitBudget(5000)));
        // A rejection that succeeded is shown in the warning tone, so the tone alone does not mean
        // that something went wrong.
        QCOMPARE(page->snackTone(), QStringLiteral("warning"));
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/requests/inv%201%2F2/reject"), 1);

        // A request without an id: the facade's refusal.
        page->decideRequest(1, true);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Identifiant invalide."; }, zorvane::testing::waitBudget(5000)));
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the .moc include below has to stay: it brings
// in the meta-object through which Qt Test finds the slots.
QTEST_MAIN(TestBeneficiariesScreenState)
#include "tst_beneficiaries_screen_state.moc"
