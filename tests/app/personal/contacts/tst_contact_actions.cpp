// Adding a contact and acting on one, against the fake wallet service: the
// code entry dialog with its preview and request, the contact QR with the
// holder's confirmation, the action sheet's entries, the re-read of a
// contact before a money page, and what is shared with a contact.

#include "contacts_fixture.h"

#include "personal/contacts/chat_contact_intent.h"
#include "personal/contacts/contact_intents.h"
#include "personal/contacts/contact_invite_code_dialog_state.h"
#include "foundation/scanner/zorvane_qr_identity.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Account number is 15 digits and the phone is in + form. The page takes the holder's name from
// the nested identity object, and success must be true as well: contactQrUnconfirmed() shows that
// either one without the other is refused.
QJsonObject identityReply()
{
    return {{"success", true},
            {"identity", QJsonObject{{"display_name", "Amani Kalala"},
                                     {"zorvane_account_number", "100200300400500"},
                                     {"phone", "+243810000001"}}}};
}

// Keeps just the action names, in the order the sheet lists them, so a comparison with an expected
// list checks the order as well as which entries are present.
QStringList actionsOf(const BeneficiariesScreenState &page)
{
    QStringList actions;
    for (const QVariant &entry : page.actionEntries())
        actions.append(entry.toMap().value("action").toString());
    return actions;
}

// Types a whole text into the dialog's field as one edit.
void typeCode(ContactInviteCodeDialogState &dialog, const QString &text)
{
    // Both numbers are the length of the text, as when the last character has just been typed:
    // "k7mt4r9" passes 7 and 7.
    dialog.edit(text, int(text.size()), int(text.size()));
}

} // namespace

// Each test function builds its own ContactsFixture, so canned replies, the session and the
// recorded requests start fresh. The exact request counts below depend on that. Functions ending
// in _data supply the rows for the test function of the same name.
class TestContactActions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots, so whatever is stored through QStandardPaths during the
    // tests goes to Qt's test locations and not to the folders of the user running them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An empty error column means that the preview must appear; otherwise the text must be shown
    // and no preview. The expected text depends on who owns or requested the code, not on the
    // status field alone.
    void codePreview_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        // is_owner decides here even though the status is open and an owner name is given: without
        // that check this row would look like an invitation that can be requested.
        QTest::newRow("own code") << 200 << QByteArray(R"({"success":true,"invite":{"is_owner":true,"status":"open","owner_name":"Moi"}})")
                                  << "Ce code est votre propre invitation.";
        // Pending together with is_requester means the user's own earlier request. The next row
        // has the same status without that flag, and the code is then simply unavailable.
        QTest::newRow("already requested") << 200 << QByteArray(R"({"success":true,"invite":{"status":"pending","is_requester":true,"owner_name":"A"}})")
                                           << "Votre demande est déjà en attente.";
        QTest::newRow("pending for another") << 200 << QByteArray(R"({"success":true,"invite":{"status":"pending","owner_name":"A"}})")
                                             << "Cette invitation est indisponible.";
        // An open invitation still needs a name to show for confirmation. Two spaces count as no
        // name, so the row is refused like an unavailable one.
        QTest::newRow("blank owner") << 200 << QByteArray(R"({"success":true,"invite":{"status":"open","owner_name":"  "}})")
                                     << "Cette invitation est indisponible.";
        QTest::newRow("no invite") << 200 << QByteArray(R"({"success":true})") << "Le code ne peut pas être vérifié.";
        // An error text sent by the service is shown word for word in place of the dialog's own
        // wording.
        QTest::newRow("service message") << 404 << QByteArray(R"({"success":false,"error":"Code inconnu."})") << "Code inconnu.";
        // A body that is valid JSON but not an object gets a different text, ending in
        // "Réessayez.", from the object without an invite two rows above.
        QTest::newRow("not an object") << 200 << QByteArray("[1]") << "Le code ne peut pas être vérifié. Réessayez.";
        // The spaces around the name are deliberate: the test expects " Amani K. " to be shown as
        // "Amani K.".
        QTest::newRow("open") << 200 << QByteArray(R"({"success":true,"invite":{"status":"open","owner_name":" Amani K. "}})") << "";
    }
    void codePreview()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        ContactsFixture f;
        // The 50 ms delay keeps the first request in flight while verify() is called a second time
        // and busy() is read.
        f.service().on("POST", "/v1/contacts/invites/preview", FakeResponse::raw(status, body).withDelay(50));
        ContactInviteCodeDialogState dialog(f.session.auth.get(), f.session.client);
        // The dialog works for one actor and one session generation. Both are set before the first
        // verify(), because a dialog that doesn't match the live session can't submit.
        dialog.setActor(QStringLiteral("user-1"));
        dialog.setGeneration(f.session.auth->sessionGeneration());

        // Seven characters, one short of a full code: canSubmit() stays false, and calling
        // verify() anyway must not reach the service.
        typeCode(dialog, QStringLiteral("k7mt4r9"));
        QVERIFY(!dialog.canSubmit());
        dialog.verify();
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/invites/preview"), 0);
        // Nine characters with the hyphen, the last one in lower case. The field raises it to a
        // capital, giving K7MT-4R9X, which completes the code.
        dialog.edit(QStringLiteral("K7MT-4R9x"), 9, 9);
        QCOMPARE(dialog.code(), QStringLiteral("K7MT-4R9X"));
        QVERIFY(dialog.canSubmit());
        dialog.verify();
        dialog.verify(); // the second press finds the dialog busy
        QVERIFY(dialog.busy());
        // qWaitFor() keeps the event loop running while it waits, which the network reply needs in
        // order to be delivered.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, zorvane::testing::waitBudget(5000)));
        // One request in total: neither the incomplete code nor the second press while busy was
        // sent.
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/invites/preview"), 1);
        const RecordedRequest sent = f.service().requestsTo("POST", "/v1/contacts/invites/preview").first();
        QCOMPARE(sent.json().value("code").toString(), QStringLiteral("K7MT-4R9X"));
        QCOMPARE(dialog.errorText(), error);
        // Error and preview exclude each other: the preview is there exactly when no error is
        // expected.
        QCOMPARE(dialog.hasPreview(), error.isEmpty());
        QCOMPARE(dialog.code(), QStringLiteral("K7MT-4R9X")); // the code stays typed
        if (error.isEmpty()) {
            QCOMPARE(dialog.ownerName(), QStringLiteral("Amani K."));
            QCOMPARE(dialog.title(), QStringLiteral("Confirmer le contact"));
            QCOMPARE(dialog.mainLabel(), QStringLiteral("Envoyer la demande"));
        }
    }

    // Follows one code through a refused request and a successful one, and then through the page
    // that opened the dialog. The dialog reports success with its sent signal, and the page shows
    // the notice once it is told that the dialog closed.
    void codeRequest()
    {
        ContactsFixture f;
        f.service().on("POST", "/v1/contacts/invites/preview",
                       FakeResponse::raw(200, R"({"success":true,"invite":{"status":"open","owner_name":"Amani"}})"));
        // The queued reply is used up first, so the first redeem gets the 410 and the next one
        // falls through to the standing success reply set below.
        f.service().enqueue("POST", "/v1/contacts/invites/redeem",
                            FakeResponse::json(410, {{"success", false}, {"error", "Ce code a expiré."}}));
        f.service().on("POST", "/v1/contacts/invites/redeem", FakeResponse::json({{"success", true}}));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        page->enterInviteCode();
        QVERIFY(page->codeDialogOpen());
        ContactInviteCodeDialogState dialog(f.session.auth.get(), f.session.client);
        // Actor and generation come from the page, which ties the dialog to the session in which
        // it was opened and not to whichever one is live later.
        dialog.setActor(page->codeDialogActor());
        dialog.setGeneration(page->codeDialogGeneration());
        // The spy has to exist before the request starts, as QSignalSpy records only what is
        // emitted after its construction.
        QSignalSpy sent(&dialog, &ContactInviteCodeDialogState::sent);

        // Typed without the hyphen. The field inserts it after the fourth character, so K7MT4R9X
        // becomes K7MT-4R9X, the form that is also sent to the service.
        typeCode(dialog, QStringLiteral("K7MT4R9X"));
        dialog.verify();
        QVERIFY(QTest::qWaitFor([&] { return dialog.hasPreview(); }, zorvane::testing::waitBudget(5000)));
        // Gone, expired or taken: back to the entry, the code still typed.
        dialog.send();
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(dialog.errorText(), QStringLiteral("Ce code a expiré."));
        QVERIFY(!dialog.hasPreview());
        QCOMPARE(dialog.code(), QStringLiteral("K7MT-4R9X"));

        // The refusal dropped the preview, so the code has to be verified again before it can be
        // sent; it doesn't have to be retyped.
        dialog.verify();
        QVERIFY(QTest::qWaitFor([&] { return dialog.hasPreview(); }, zorvane::testing::waitBudget(5000)));
        dialog.send();
        QVERIFY(QTest::qWaitFor([&] { return sent.count() == 1; }, zorvane::testing::waitBudget(5000)));
        // The last recorded redeem is the successful one; the first belongs to the 410 answer.
        const RecordedRequest redeem = f.service().requestsTo("POST", "/v1/contacts/invites/redeem").last();
        QCOMPARE(redeem.json().value("code").toString(), QStringLiteral("K7MT-4R9X"));
        // The argument true tells the page that a request was sent. The dialog is a separate
        // object here, so the test passes the result on by hand.
        page->codeDialogClosed(true);
        QCOMPARE(page->snackText(), QStringLiteral("Demande envoyée. Le contact doit l’accepter."));
    }

    // A request the service recorded, waiting on the contact, is sent: the
    // dialog closes with no error and nothing to send again.
    void aRecordedCodeRequestIsSent_data()
    {
        QTest::addColumn<QByteArray>("answer");
        // This answer has no success field at all: the pending status on its own is enough for the
        // request to count as sent.
        QTest::newRow("recorded") << QByteArray(R"({"status":"pending"})");
        QTest::newRow("recorded with success") << QByteArray(R"({"success":true,"status":"pending"})");
    }
    void aRecordedCodeRequestIsSent()
    {
        // Runs preview and request once for each answer form. Both must end with a single sent
        // signal, an empty error and the same notice on the page.
        QFETCH(QByteArray, answer);
        ContactsFixture f;
        f.service().on("POST", "/v1/contacts/invites/preview",
                       FakeResponse::raw(200, R"({"success":true,"invite":{"status":"open","owner_name":"Amani"}})"));
        f.service().on("POST", "/v1/contacts/invites/redeem", FakeResponse::raw(200, answer));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        page->enterInviteCode();
        ContactInviteCodeDialogState dialog(f.session.auth.get(), f.session.client);
        dialog.setActor(page->codeDialogActor());
        dialog.setGeneration(page->codeDialogGeneration());
        QSignalSpy sent(&dialog, &ContactInviteCodeDialogState::sent);
        typeCode(dialog, QStringLiteral("K7MT4R9X"));
        dialog.verify();
        QVERIFY(QTest::qWaitFor([&] { return dialog.hasPreview(); }, zorvane::testing::waitBudget(5000)));
        dialog.send();
        QVERIFY(QTest::qWaitFor([&] { return sent.count() == 1; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(dialog.errorText().isEmpty());
        // Exactly one redeem: the pending answer must not lead to a second attempt with the same
        // code.
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/invites/redeem"), 1);
        page->codeDialogClosed(true);
        QCOMPARE(page->snackText(), QStringLiteral("Demande envoyée. Le contact doit l’accepter."));
    }

    // Locks the session while a preview is on its way, unlocks it, then signs in again. A lock
    // only suspends the dialog, while a new sign-in ends its use for good, even for the same user.
    void codeDialogAfterASessionChange()
    {
        ContactsFixture f;
        // The 200 ms delay makes the reply arrive after lock() below, so the answer meets a
        // session that is no longer usable.
        f.service().on("POST", "/v1/contacts/invites/preview",
                       FakeResponse::raw(200, R"({"success":true,"invite":{"status":"open","owner_name":"Amani"}})").withDelay(200));
        ContactInviteCodeDialogState dialog(f.session.auth.get(), f.session.client);
        dialog.setActor(QStringLiteral("user-1"));
        dialog.setGeneration(f.session.auth->sessionGeneration());
        typeCode(dialog, QStringLiteral("K7MT4R9X"));
        dialog.verify();
        f.session.auth->lock();
        QVERIFY(!dialog.sessionCurrent());
        QVERIFY(!dialog.canSubmit());
        // busy() must return to false although the content of the answer is dropped; otherwise the
        // dialog would stay blocked after the unlock.
        QVERIFY(QTest::qWaitFor([&] { return !dialog.busy(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(!dialog.hasPreview());
        QVERIFY(dialog.errorText().isEmpty());
        // Unlocked in the same session, the dialog is usable again; a new
        // session is not.
        f.session.auth->unlock();
        QVERIFY(dialog.sessionCurrent());
        // Same user name as before, so the actor still matches. It is the session generation that
        // has moved on and makes the dialog out of date.
        QVERIFY(f.session.signInAs(QStringLiteral("user-1")));
        QVERIFY(!dialog.sessionCurrent());
        dialog.verify();
        // Still the one request from before the lock: the last verify() sent none.
        QCOMPARE(f.service().countOf("POST", "/v1/contacts/invites/preview"), 1);
    }

    // Goes from scan to identity check, confirmation, adding the contact and reloading the list,
    // then repeats the scan and declines. The scanned text, not the identity, is what is posted to
    // add the contact.
    void contactQr()
    {
        ContactsFixture f;
        f.service().on("POST", "/v1/qr/scan", FakeResponse::json(identityReply()));
        f.service().on("POST", "/v1/contacts", FakeResponse::json(201, {{"success", true}}));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));

        // The first non-blank code, trimmed, once per sheet opening.
        page->openQrScanner();
        // The blank entry is skipped and the second one loses its outer spaces. Accepting a code
        // closes the sheet, so the batch on the next line comes too late and is ignored.
        page->qrCodesDetected({QStringLiteral("   "), QStringLiteral("  ZORVANE:USER:V3:abc  ")});
        page->qrCodesDetected({QStringLiteral("ZORVANE:USER:V3:other")});
        QVERIFY(!page->qrSheetOpen());
        QVERIFY(QTest::qWaitFor([&] { return page->qrConfirmOpen(); }, zorvane::testing::waitBudget(5000)));
        // The single recorded scan, together with the qr_data compared next, shows that the first
        // code was used and not the later one.
        QCOMPARE(f.service().countOf("POST", "/v1/qr/scan"), 1);
        QCOMPARE(f.service().requestsTo("POST", "/v1/qr/scan").first().json().value("qr_data").toString(),
                 QStringLiteral("ZORVANE:USER:V3:abc"));
        const ZorvaneQrIdentity identity = page->qrIdentity().value<ZorvaneQrIdentity>();
        QCOMPARE(identity.displayName(), QStringLiteral("Amani Kalala"));
        // This is the signed-in user who scanned, not the holder of the code: the service's reply
        // contains no user id.
        QCOMPARE(identity.actorIdText(), QStringLiteral("user-1"));

        // Counted before the confirmation, so that one more GET afterwards can be put down to the
        // reload that follows the added contact.
        const int loads = f.service().countOf("GET", "/v1/contacts");
        page->answerQrContact(true);
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == u"Contact ajoute"; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(f.service().requestsTo("POST", "/v1/contacts").first().json().value("qr_payload").toString(),
                 QStringLiteral("ZORVANE:USER:V3:abc"));
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("GET", "/v1/contacts") == loads + 1; }, zorvane::testing::waitBudget(5000)));

        // "Annuler" records nothing and says nothing.
        page->dismissSnack();
        // Opening the scanner again makes it accept a code again, even the same one as before.
        page->openQrScanner();
        page->qrCodesDetected({QStringLiteral("ZORVANE:USER:V3:abc")});
        QVERIFY(QTest::qWaitFor([&] { return page->qrConfirmOpen(); }, zorvane::testing::waitBudget(5000)));
        page->answerQrContact(false);
        // Gives a request started by mistake time to reach the service. The count of 1 below is
        // the contact added in the first round.
        QTest::qWait(50);
        QCOMPARE(f.service().countOf("POST", "/v1/contacts"), 1);
        QVERIFY(page->snackText().isEmpty());
    }

    // Different ways for a scan to end without a confirmed holder. In the second row the identity
    // is complete, yet success is false, and that alone is enough to refuse it.
    void contactQrUnconfirmed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("success without identity") << 200 << QByteArray(R"({"success":true})");
        QTest::newRow("not a success") << 200 << QByteArray(R"({"success":false,"identity":{"display_name":"A","zorvane_account_number":"100200300400500"}})");
        // Unlike the code dialog, the page doesn't show the service's own text here: "QR inconnu."
        // is replaced by the page's fixed sentence.
        QTest::newRow("service refusal") << 422 << QByteArray(R"({"success":false,"error":"QR inconnu."})");
    }
    void contactQrUnconfirmed()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ContactsFixture f;
        f.service().on("POST", "/v1/qr/scan", FakeResponse::raw(status, body));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        page->openQrScanner();
        page->qrCodesDetected({QStringLiteral("quelque chose")});
        // Waits for whichever notice comes first and compares the text afterwards, so a wrong
        // notice fails at once with both texts in the report.
        QVERIFY(QTest::qWaitFor([&] { return !page->snackText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->snackText(), BeneficiariesScreenState::holderUnconfirmedText);
        QVERIFY(!page->qrConfirmOpen());
    }

    // Another user signs in between the scan request and its reply. The answer belongs to the
    // earlier user, so it must open no confirmation and show no message.
    void contactQrAnotherUserMeanwhile()
    {
        ContactsFixture f;
        f.service().on("POST", "/v1/qr/scan", FakeResponse::json(identityReply()).withDelay(300));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        page->openQrScanner();
        page->qrCodesDetected({QStringLiteral("ZORVANE:USER:V3:abc")});
        // Waits until the service has recorded the request, so the sign-in below is certain to
        // fall after the request was made; the 300 ms delay keeps the reply behind it.
        QVERIFY(QTest::qWaitFor([&] { return f.service().countOf("POST", "/v1/qr/scan") == 1; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(f.session.signInAs(QStringLiteral("user-2")));
        // Longer than the 300 ms delay, so the late reply has had time to arrive before the checks
        // that it left no trace.
        QTest::qWait(500);
        QVERIFY(!page->qrConfirmOpen());
        QVERIFY(page->snackText().isEmpty());
    }

    // Each row gives a contact and the exact entries its sheet must list, in order. What decides
    // is whether the contact has another user's id, a 15-digit account and a phone.
    void actionEntries_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QStringList>("actions");
        const QStringList everything = {"transfer", "message",    "tontine", "escrow", "airtime", "gift", "expense",
                                        "debt",     "family",     "fundraiser", "group", "campaign", "event"};
        // The only row with user id, account and phone together, and so the only one that gets all
        // 13 entries.
        QJsonObject full = userContact("c-1", "Amani", userTwoId);
        full.insert("phone", "+243 81 000 0001");
        QTest::newRow("user with account and phone") << full << everything;
        // Without a user id there is no one to message or share with. The phone alone still allows
        // a transfer and airtime.
        QTest::newRow("phone only from 0") << contactRow("c-2", "Kito", {{"phone", "0812345678"}})
                                           << QStringList{"transfer", "airtime"};
        // The id is that of the signed-in user, so the entries aimed at another user disappear.
        // Transfer is missing too, though a phone is given; airtime remains.
        QTest::newRow("own user id") << contactRow("c-3", "Moi", {{"contact_user_id", "user-1"}, {"phone", "+33612345678"}})
                                     << QStringList{"airtime"};
        // "12345" is not a 15-digit account, which removes gift, expense, debt, family and
        // fundraiser. Airtime is missing because there is no phone. That leaves 7 of the 13.
        QTest::newRow("five-digit account") << userContact("c-4", "Zola", userTwoId, "12345")
                                            << QStringList{"transfer", "message", "tontine", "escrow", "group", "campaign", "event"};
    }
    void actionEntries()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QStringList, actions);
        ContactsFixture f;
        // Set before the page is created, so the page's first load already returns this row, at
        // index 0.
        f.contacts = {row};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        page->openContactActions(0);
        QVERIFY(page->actionSheetOpen());
        QCOMPARE(actionsOf(*page), actions);
    }

    // Before a money page opens, a contact that is a user is fetched again and the intent is
    // filled from the fresh row. The reference differs by destination: user id for a transfer,
    // contact id for a debt, account number for a gift.
    void moneyActionsReadTheContactAgain()
    {
        ContactsFixture f;
        f.contacts = {userContact("c-1", "Amani", userTwoId), contactRow("c-2", "Kito", {{"phone", "081-234-5678"}}),
                      userContact("c-3", "Zola", userThreeId, "12345")};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        // The signal's first argument is the route and the second the intent, wrapped in a
        // QVariant. The checks below read both by position.
        QSignalSpy opened(page.get(), &BeneficiariesScreenState::navigationRequested);

        // The service renamed the contact since: the page opens with the new row.
        f.contacts = {userContact("c-1", "Amani Kalala", userTwoId, "900800700600500"),
                      contactRow("c-2", "Kito", {{"phone", "081-234-5678"}}), userContact("c-3", "Zola", userThreeId, "12345")};
        const int loads = f.service().countOf("GET", "/v1/contacts");
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("transfer"));
        QVERIFY(QTest::qWaitFor([&] { return opened.count() == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(f.service().countOf("GET", "/v1/contacts"), loads + 1);
        QCOMPARE(opened.first().at(0).toString(), QStringLiteral("/transfer"));
        const ContactPaymentIntent transfer = opened.first().at(1).value<ContactPaymentIntent>();
        QCOMPARE(transfer.reference(), userTwoId);
        QCOMPARE(transfer.contactUserIdText(), userTwoId);
        // New name and new account number: both come from the second read and not from the row
        // that was tapped.
        QCOMPARE(transfer.displayNameText(), QStringLiteral("Amani Kalala"));
        QCOMPARE(transfer.contactAccountNumberText(), QStringLiteral("900800700600500"));
        QVERIFY(transfer.matches(f.session.auth.get()));

        // A phone contact is not read again: its phone is the reference.
        page->openContactActions(1);
        page->chooseAction(QStringLiteral("transfer"));
        // Checked without waiting: with no re-read to wait for, the navigation happens inside
        // chooseAction().
        QCOMPARE(opened.count(), 2);
        const ContactPaymentIntent byPhone = opened.last().at(1).value<ContactPaymentIntent>();
        // The hyphens are dropped: 081-234-5678 becomes 0812345678.
        QCOMPARE(byPhone.reference(), QStringLiteral("0812345678"));
        QVERIFY(!byPhone.contactUserId());

        // The debt needs a 15-digit account on the re-read row.
        page->openContactActions(2);
        // Contact c-3 has the five-digit account, so its sheet has no debt entry. Choosing it by
        // name still closes the sheet but must lead nowhere.
        page->chooseAction(QStringLiteral("debt"));
        QCOMPARE(page->actionSheetOpen(), false);
        // A re-read started by mistake would finish later, so the test waits a little before
        // checking that the count is still 2.
        QTest::qWait(100);
        QCOMPARE(opened.count(), 2); // not an entry of this contact
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("debt"));
        QVERIFY(QTest::qWaitFor([&] { return opened.count() == 3; }, zorvane::testing::waitBudget(5000)));
        const ContactPaymentIntent debt = opened.last().at(1).value<ContactPaymentIntent>();
        QCOMPARE(opened.last().at(0).toString(), QStringLiteral("/debts"));
        QCOMPARE(debt.reference(), QStringLiteral("c-1"));

        // Gift: the account number as the reference.
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("gift"));
        QVERIFY(QTest::qWaitFor([&] { return opened.count() == 4; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(opened.last().at(0).toString(), QStringLiteral("/gift-cards"));
        QCOMPARE(opened.last().at(1).value<ContactPaymentIntent>().reference(), QStringLiteral("900800700600500"));

        // The account vanished on the service since the list was read.
        f.contacts = {userContact("c-1", "Amani", userTwoId, "")};
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("family"));
        QVERIFY(QTest::qWaitFor([&] { return page->snackText() == BeneficiariesScreenState::noMoneyAccountText; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(opened.count(), 4);
    }

    // The re-read looks for the tapped contact id and accepts a single match. With none or
    // several, the page can't tell which row is meant and refuses to open the money page.
    void reReadMustFindExactlyOne_data()
    {
        QTest::addColumn<QJsonArray>("fresh");
        QTest::addColumn<bool>("opens");
        QTest::newRow("one") << QJsonArray{userContact("c-1", "Amani", userTwoId)} << true;
        QTest::newRow("none") << QJsonArray{} << false;
        // Two rows share the id c-1. Taking the first would mean choosing between them unasked, so
        // the result is a refusal.
        QTest::newRow("two") << QJsonArray{userContact("c-1", "Amani", userTwoId), userContact("c-1", "Amani B", userTwoId)}
                             << false;
        // The same person under another contact id is not a match: the user id alone doesn't
        // identify the row.
        QTest::newRow("same user, other contact id") << QJsonArray{userContact("c-7", "Amani", userTwoId)} << false;
    }
    void reReadMustFindExactlyOne()
    {
        QFETCH(QJsonArray, fresh);
        QFETCH(bool, opens);
        ContactsFixture f;
        f.contacts = {userContact("c-1", "Amani", userTwoId)};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QSignalSpy opened(page.get(), &BeneficiariesScreenState::navigationRequested);
        // Queued after the first load has settled, so the re-read gets this reply. Queued any
        // earlier, the page's own first load would use it up.
        f.service().enqueue("GET", "/v1/contacts", FakeResponse::json({{"success", true}, {"contacts", fresh}}));
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("expense"));
        // Ends on either outcome, so a row with the wrong result fails in the comparisons below
        // instead of running into the timeout.
        QVERIFY(QTest::qWaitFor([&] { return opened.count() == 1 || !page->snackText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(opened.count(), opens ? 1 : 0);
        if (!opens)
            QCOMPARE(page->snackText(), BeneficiariesScreenState::recheckFailedText);
    }

    void reReadIsSingleFlight()
    {
        ContactsFixture f;
        f.contacts = {userContact("c-1", "Amani", userTwoId)};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QSignalSpy opened(page.get(), &BeneficiariesScreenState::navigationRequested);
        // Set after the first load, so the delay affects the re-read alone and leaves 300 ms in
        // which to try a second sheet.
        f.contactsDelayMs = 300;
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("gift"));
        // While the contact is read again no other sheet opens.
        page->openContactActions(0);
        QVERIFY(!page->actionSheetOpen());
        QVERIFY(QTest::qWaitFor([&] { return opened.count() == 1; }, zorvane::testing::waitBudget(5000)));
        // Once the navigation has been requested the block is lifted, and the same contact can be
        // opened again.
        page->openContactActions(0);
        QVERIFY(page->actionSheetOpen());
    }

    void reReadUsesTheTypedSearch()
    {
        // The search text changed but the list was not reloaded yet: the
        // tapped contact is not in the answer for the new text.
        ContactsFixture f;
        f.contacts = {userContact("c-1", "Amani", userTwoId), userContact("c-2", "Zola", userThreeId)};
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QSignalSpy opened(page.get(), &BeneficiariesScreenState::navigationRequested);
        // Changes the text without waiting for a reload, so index 0 is still Amani while the
        // re-read asks the service for "Zol", which matches only Zola.
        page->setSearchText(QStringLiteral("Zol"));
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("transfer"));
        QVERIFY(QTest::qWaitFor([&] { return !page->snackText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->snackText(), BeneficiariesScreenState::recheckFailedText);
        QCOMPARE(opened.count(), 0);
        // A lower bound and not an exact count, since a list reload for the typed text would send
        // the same query as the re-read.
        QVERIFY(searchesCount(f, QStringLiteral("Zol")) >= 1);
    }

    // Sharing goes through a second sheet that lists the user's own items. Picking one opens the
    // chat with this contact and puts the link in the draft.
    void sharingWithAContact()
    {
        ContactsFixture f;
        f.contacts = {userContact("c-1", "Amani", userTwoId)};
        // 64 characters, 40 capitals and 24 small letters. The mixed case makes it visible that
        // the link in the draft carries the token in lower case.
        const QString token = QString(40, QLatin1Char('A')) + QString(24, QLatin1Char('b'));
        const QString gpId = QStringLiteral("11111111-2222-4333-8444-555555555555");
        // One pot can be shared. The second is open, but its link points to another host; the
        // third is closed. Both must be left out of the list.
        f.service().on("GET", "/v1/cagnottes",
                       FakeResponse::json({{"success", true},
                                           {"campaigns", QJsonArray{
                                                QJsonObject{{"status", "open"}, {"title", "Mariage"},
                                                            {"share_url", "https://zorvane.cd/api/v1/public/cagnottes/" + token + "/page"}},
                                                QJsonObject{{"status", "open"}, {"title", "Lien cassé"},
                                                            {"share_url", "https://evil.example/api/v1/public/cagnottes/" + token + "/page"}},
                                                QJsonObject{{"status", "closed"}, {"title", "Ancienne"},
                                                            {"share_url", "zorvane://app/cagnottes/invite/" + token}}}}}));
        // Both rows have the same id and organizer flag, so the status is what separates them. The
        // funded one has no title, which tests the name shown instead.
        f.service().on("GET", "/v1/group-purchases",
                       FakeResponse::json({{"campaigns", QJsonArray{
                                                QJsonObject{{"campaign_id", gpId}, {"status", "funded"}, {"is_organizer", true}},
                                                QJsonObject{{"campaign_id", gpId}, {"status", "closed"}, {"is_organizer", true}, {"title", "Non"}}}}}));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QSignalSpy opened(page.get(), &BeneficiariesScreenState::navigationRequested);

        page->openContactActions(0);
        page->chooseAction(QStringLiteral("campaign"));
        // The sheet opens at once and shows its loading state; the options follow when the reply
        // arrives.
        QVERIFY(page->choiceOpen());
        QCOMPARE(page->choiceTitle(), QStringLiteral("Choisir une cagnotte"));
        QVERIFY(QTest::qWaitFor([&] { return !page->choiceLoading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->choiceOptions().size(), 1);
        QCOMPARE(page->choiceOptions().first().toMap().value("name").toString(), QStringLiteral("Mariage"));
        const RecordedRequest pots = f.service().requestsTo("GET", "/v1/cagnottes").first();
        QCOMPARE(pots.query().queryItemValue("limit"), QStringLiteral("100"));
        page->chooseOption(0);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.last().at(0).toString(), QStringLiteral("/chat"));
        const ChatContactIntent chat = opened.last().at(1).value<ChatContactIntent>();
        // The draft is the link and no other text, rebuilt with the token in lower case.
        QCOMPARE(chat.draftText,
                 QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + token.toLower() + QStringLiteral("/page"));
        QCOMPARE(chat.contactUserId, userTwoId);
        QVERIFY(chat.matches(f.session.auth.get()));

        // A funded group purchase is offered, a closed one is not.
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("group"));
        QVERIFY(QTest::qWaitFor([&] { return !page->choiceLoading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->choiceOptions().size(), 1);
        // A purchase without a title is listed under this general name.
        QCOMPARE(page->choiceOptions().first().toMap().value("name").toString(), QStringLiteral("Achat groupé"));

        // The session ends while the sheet is open: its notice, and a late
        // choice opens nothing.
        f.session.auth->lock();
        QCOMPARE(page->choiceMessage(), QStringLiteral("Session modifiée."));
        QVERIFY(page->choiceOptions().isEmpty());
        page->chooseOption(0);
        QCOMPARE(opened.count(), 1);
    }

    // Covers a failed load, the filter on the user's tontines, and a sign-out with the sheet open.
    // A tontine travels to the chat as an id, not as a link in the draft.
    void tontineChoice()
    {
        ContactsFixture f;
        f.contacts = {userContact("c-1", "Amani", userTwoId)};
        const QString id = QStringLiteral("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee");
        // Queued for the first opening only: tontines is a string where a list is expected, which
        // must show the load error and not an empty list.
        f.service().enqueue("GET", "/v1/tontines", FakeResponse::json({{"tontines", "x"}}));
        // Only the first row passes. The second has an id that is not a UUID, and in the third the
        // user is a member and not the manager.
        f.service().on("GET", "/v1/tontines",
                       FakeResponse::json({{"tontines", QJsonArray{
                                                QJsonObject{{"tontine_id", id}, {"status", "active"}, {"is_manager", true}},
                                                QJsonObject{{"tontine_id", "t-2"}, {"status", "open"}, {"is_manager", true}, {"name", "Pas un UUID"}},
                                                QJsonObject{{"tontine_id", id}, {"status", "open"}, {"is_manager", false}, {"name", "Membre"}}}}}));
        auto page = f.page();
        QVERIFY(ContactsFixture::settled(*page));
        QSignalSpy opened(page.get(), &BeneficiariesScreenState::navigationRequested);

        page->openContactActions(0);
        page->chooseAction(QStringLiteral("tontine"));
        QVERIFY(QTest::qWaitFor([&] { return !page->choiceLoading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->choiceMessage(), QStringLiteral("Impossible de charger vos tontines."));
        // The failed sheet is closed before the next try, which sends a new request and gets the
        // standing reply.
        page->dismissChoice();

        page->openContactActions(0);
        page->chooseAction(QStringLiteral("tontine"));
        QVERIFY(QTest::qWaitFor([&] { return !page->choiceLoading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->choiceOptions().size(), 1);
        QCOMPARE(page->choiceOptions().first().toMap().value("name").toString(), QStringLiteral("Tontine"));
        page->chooseOption(0);
        // Read straight after chooseOption(): the signal must already have been emitted, as last()
        // on an empty list is not allowed.
        const ChatContactIntent chat = opened.last().at(1).value<ChatContactIntent>();
        QCOMPARE(opened.last().at(0).toString(), QStringLiteral("/chat"));
        QCOMPARE(chat.tontineId, id);
        // The label "Tontine" is for display only. The intent keeps the name empty, as the service
        // sent none.
        QVERIFY(chat.tontineName.isEmpty());
        QVERIFY(chat.draftText.isEmpty());

        // Signed out while the sheet is open: its notice only.
        page->openContactActions(0);
        page->chooseAction(QStringLiteral("tontine"));
        QVERIFY(QTest::qWaitFor([&] { return !page->choiceLoading(); }, zorvane::testing::waitBudget(5000)));
        // Signing out gives a different notice from locking, which shows "Session modifiée." in
        // sharingWithAContact(); the options are cleared in both cases.
        f.session.signOut();
        QCOMPARE(page->choiceMessage(), QStringLiteral("Rouvrez les contacts depuis votre session active."));
        QVERIFY(page->choiceOptions().isEmpty());
    }

private:
    // Counts the recorded contact requests whose search is exactly this text, so "Zola" doesn't
    // count for "Zol". A request without a search parameter yields an empty string and is skipped
    // for a non-empty text.
    static int searchesCount(ContactsFixture &f, const QString &text)
    {
        int count = 0;
        for (const RecordedRequest &request : f.service().requestsTo("GET", "/v1/contacts")) {
            // Full decoding is asked for because the default leaves some characters
            // percent-encoded, and the comparison is with plain text.
            if (request.query().queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded) == text)
                ++count;
        }
        return count;
    }
};

// Supplies main() with the application object and event loop the waits need. The moc include has
// to follow the class, because Q_OBJECT is used in a .cpp file.
QTEST_MAIN(TestContactActions)
#include "tst_contact_actions.moc"
