// The escrow page over the fake wallet service: the actions each role and
// status offers, the contact handed over by the contacts page (adopted only
// for another user's bare id in the same session), the form's refusals and
// the exact body, the balance check in minor units, a creation or an action
// whose answer was lost (nothing offered again before the list shows it),
// the dispute, and the page offscreen in light and dark.

#include "trust_app_fixture.h"

#include "foundation/auth/pin_dialog_state.h"
#include "personal/contacts/contact_intents.h"
#include "support/qml_harness.h"
#include "support/task_runner.h"
#include "theme/theme_provider.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "personal/trust/escrow_screen_state.h"

#include <QJSValue>
#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// A bare id, with no prefix and no account number. It serves twice: as the contact handed over by
// the contacts page and, in scannedBeneficiary, as the text of a user's QR code.
const QString contactId = QStringLiteral("b1d7e2f0-1111-4aaa-9bbb-00000000b1b1");

// One row as the list route returns it. The role is a single flag, so is_beneficiary is the
// opposite of is_payer; delivered and received fill the seller's and the payer's confirmations.
// The beneficiary has only a name and the payer only a phone, which makes a card built from the
// row use both kinds of label.
QJsonObject escrow(const QString &id, const QString &status, bool payer, bool delivered, bool received)
{
    return QJsonObject{{"escrow_id", id},
                       {"title", "Téléphone Tecno"},
                       {"status", status},
                       {"amount", "120.50"},
                       {"currency", "USD"},
                       {"is_payer", payer},
                       {"is_beneficiary", !payer},
                       {"beneficiary_confirmed", delivered},
                       {"payer_confirmed", received},
                       {"beneficiary", QJsonObject{{"name", "Bintou Kabila"}}},
                       {"payer", QJsonObject{{"phone", "+243810000001"}}},
                       {"conditions_text", "Livraison à Limete avant vendredi"}};
}

// Wraps rows in the object the list route answers with; an empty array gives a successful but
// empty list, which is not the same as a failed read.
FakeResponse escrowEscrowsOf(const QJsonArray &rows)
{
    return FakeResponse::json(QJsonObject{{"escrows", rows}});
}

// The amount is pasted unquoted into the JSON, so usd must be a valid JSON number: "100" gives
// "usd_balance":100. Serving it changes nothing by itself; the tests follow it with
// wallet->loadBalance so that the state has a balance to check against.
void escrowServeBalance(FakeWalletService &service, const QString &usd)
{
    service.on("GET", "/wallet/balance",
               FakeResponse::raw(200, QByteArray("{\"usd_balance\":") + usd.toUtf8() + ",\"cdf_balance\":0}"));
}

// The service names the beneficiary a typed text stands for.
void serveBeneficiary(FakeWalletService &service)
{
    // The standing answer for the beneficiary lookup: whatever text is typed resolves to the same
    // person. A test that needs another answer has to register it after this one.
    service.on("GET", "/v1/escrow/beneficiary",
               FakeResponse::json({{"success", true},
                                   {"beneficiary", QJsonObject{{"user_id", "u-2"}, {"display_name", "Bintou Kalala"},
                                                               {"account_number", "243000000000025"}}}}));
}

// Builds the screen state on a fixture without any page, with a callback in place of the PIN
// dialog. The callback captures this, so the object must stay where it was built, and the fixture
// must outlive it because the state gets raw pointers into it.
struct EscrowStateUnderTest {
    // Registers the beneficiary lookup before the state exists. A route set by a test before this
    // constructor is overwritten here if it is the same lookup, hence the later registration in
    // typoRefusedBeforeThePin.
    explicit EscrowStateUnderTest(TrustAppFixture &fixture)
    {
        serveBeneficiary(fixture.f.service());
        state = std::make_unique<EscrowScreenState>(
            fixture.holder.get(), fixture.f.session.auth.get(), fixture.f.wallet.get(), nullptr,
            [this](QString title) -> QCoro::Task<std::optional<QString>> {
                // Noting the title before answering lets a test tell which PIN was asked for, how
                // often, and whether one was asked for at all.
                titles.append(title);
                std::optional<QString> given = answer;
                co_return given;
            });
    }
    // The PIN given to each request. The bodies expected in creation_data carry the same digits as
    // transaction_pin, so the two have to change together.
    std::optional<QString> answer = QStringLiteral("9173");
    // Titles of the PIN requests in the order they came; an empty list proves that a refusal
    // happened before the PIN step.
    QStringList titles;
    // Declared last so that it is destroyed first, while answer and titles, which its callback
    // uses, still exist.
    std::unique_ptr<EscrowScreenState> state;
};

} // namespace

// Each test that talks to the service follows one path: start a fixture, register routes, build
// the state or load the page, wait for the first list read, act, then compare what is told with
// the requests recorded. on() sets a route's standing answer and enqueue() an answer used once
// before it, so a lost or refused request can be followed by normal ones. Building the state
// starts the list read without a call to refresh(), so the list route is registered first.
class TestEscrow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so that a run neither reads nor overwrites
    // the settings and caches of the user running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A table of role, status and confirmations against the buttons offered. The payer may cancel
    // only while nobody has confirmed, may confirm receipt once the seller declared delivery, and
    // the seller may declare delivery once.
    void cardActions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("payer");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<bool>("received");
        QTest::addColumn<QString>("shown"); // d(elivery) r(eceipt) c(ancel), dispute always with pending
        // Whether the card carries an explanatory hint, whatever its wording.
        QTest::addColumn<bool>("hint");
        QTest::newRow("payer, nobody confirmed") << "pending" << true << false << false << "c" << false;
        QTest::newRow("payer, seller declared") << "pending" << true << true << false << "r" << true;
        // The payer confirmed receipt before any delivery was declared: cancelling is no longer
        // offered, there is nothing left to confirm, and the hint takes the place of the buttons.
        QTest::newRow("payer received first") << "pending" << true << false << true << "" << true;
        QTest::newRow("seller, not declared") << "pending" << false << false << false << "d" << false;
        QTest::newRow("seller, declared") << "pending" << false << true << false << "" << false;
        QTest::newRow("released") << "released" << true << true << true << "" << false;
        // A status the page does not know must offer nothing. It is not pending, so no letter is
        // expected, yet it is still labelled "Bloque", since only "released" reads "Libere" in
        // this table.
        QTest::newRow("unknown word") << "frozen" << true << false << false << "" << false;
    }
    void cardActions()
    {
        QFETCH(QString, status);
        QFETCH(bool, payer);
        QFETCH(bool, delivered);
        QFETCH(bool, received);
        QFETCH(QString, shown);
        QFETCH(bool, hint);
        // cardOf is static and works on the row alone, so this test needs neither a service nor a
        // session.
        const QVariantMap card = EscrowScreenState::cardOf(escrow("e1", status, payer, delivered, received).toVariantMap());
        // Each button is compared both ways: a letter missing from shown means the button must be
        // absent, so "r" also proves that delivery and cancel are hidden.
        QCOMPARE(card.value("showDelivery").toBool(), shown.contains('d'));
        QCOMPARE(card.value("showReceipt").toBool(), shown.contains('r'));
        QCOMPARE(card.value("showCancel").toBool(), shown.contains('c'));
        QCOMPARE(card.value("pending").toBool(), status == u"pending");
        QCOMPARE(!card.value("hint").toString().isEmpty(), hint);
        QCOMPARE(card.value("statusLabel").toString(), status == u"released" ? QStringLiteral("Libere") : QStringLiteral("Bloque"));
        // The name is used when the row has one; the payer's row has only a phone, so the next
        // line expects the phone in its place.
        QCOMPARE(card.value("beneficiaryText").toString(), QStringLiteral("Beneficiaire: Bintou Kabila"));
        QCOMPARE(card.value("payerText").toString(), QStringLiteral("Payeur: +243810000001"));
        // The service's "120.50" is shown with a decimal comma and its two decimals kept.
        QCOMPARE(card.value("amountText").toString(), QStringLiteral("120,50 USD"));
    }

    // The contacts page's intent: adopted only in its own session, for
    // another user's bare id; the escrow then goes to that id.
    void contactIntent_data()
    {
        QTest::addColumn<QString>("contact");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("session"); // 0 this one, 1 older generation
        // The text expected in the beneficiary field; an empty one means the intent was not
        // adopted.
        QTest::addColumn<QString>("field");
        // The spaces around the name must be gone when it reaches the field.
        QTest::newRow("another user") << contactId << " Bintou " << 0 << "Bintou";
        // A name of spaces only is replaced by a general label, so the field is not blank while an
        // id is held behind it.
        QTest::newRow("blank name") << contactId << "  " << 0 << "Contact Zorvane";
        // Ids are compared without regard to case: USER-1 is the signed-in user-1, who cannot be
        // his own beneficiary.
        QTest::newRow("himself in upper case") << QStringLiteral("USER-1") << "Moi" << 0 << "";
        QTest::newRow("a phone number") << QStringLiteral("+243810000002") << "Bintou" << 0 << "";
        // The same contact and name as the first row, so the older session generation is the only
        // thing that can cause the refusal.
        QTest::newRow("an older session") << contactId << "Bintou" << 1 << "";
    }
    void contactIntent()
    {
        QFETCH(QString, contact);
        QFETCH(QString, name);
        QFETCH(int, session);
        QFETCH(QString, field);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        escrowServeBalance(fixture.f.service(), "500");
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}));
        fixture.f.service().on("POST", "/v1/escrow/create", FakeResponse::json({{"success", true}}));
        EscrowStateUnderTest t(fixture);
        // For the USER-1 row the actor is written out as user-1, so that contact and actor differ
        // in case alone; the other rows take the id of the running session.
        const QString actor = contact == u"USER-1" ? QStringLiteral("user-1") : fixture.f.session.auth->userIdText();
        // Subtracting the column gives the current generation for 0 and the one before it for 1.
        const qint64 generation = fixture.f.session.auth->sessionGeneration() - session;
        t.state->setIntent(QVariant::fromValue(ContactEscrowIntent(actor, generation, contact, name)));
        // A refused intent leaves the field as it was at the start, empty, so the comparison after
        // this one would hold at once. Waiting for the list request first lets the event loop run
        // before the field is judged.
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/escrow"), 1);
        QTRY_COMPARE(t.state->beneficiary(), field);
        if (field.isEmpty())
            return;
        // The first list read must have ended: a press while it runs is ignored.
        QTRY_VERIFY_WITH_TIMEOUT(!t.state->busy() && !t.state->showLoading(), 15000);
        t.state->setTitle("Téléphone");
        t.state->setAmount("12,5");
        t.state->create();
        QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Success);
        const QJsonObject sent = fixture.f.service().requestsTo("POST", "/v1/escrow/create").first().json();
        // The field shows the name, but the request must carry the id: for the first row "Bintou"
        // is displayed and contactId is sent.
        QCOMPARE(sent.value("beneficiary").toString(), contactId);
    }

    // The form: what it refuses with nothing sent, the balance in minor
    // units, and the exact body with the PIN.
    void creation_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("beneficiary");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("conditions");
        // Field name to message, compared as a whole map, so an error on a field that should have
        // been accepted fails the row too.
        QTest::addColumn<QVariantMap>("errors");
        // Three cases: empty when the field errors say it all, "applied" when the creation must
        // succeed, and any other text is the exact message expected beside the amount.
        QTest::addColumn<QString>("feedback");
        // The exact bytes of the POST; an empty array means that nothing may be sent.
        QTest::addColumn<QByteArray>("body");
        // A title of one space counts as missing, and an amount of 0 is refused like an unreadable
        // one. The three errors are reported together, not one press at a time.
        QTest::newRow("empty form") << " " << "" << "0" << ""
                                    << QVariantMap{{"title", "Objet requis"},
                                                   {"beneficiary", "Beneficiaire requis"},
                                                   {"amount", "Montant invalide"}}
                                    << "" << QByteArray();
        // An ordinary number parser would read 1e3 as 1000. The form refuses the notation itself,
        // so the error is about the amount's form and not about the balance.
        QTest::newRow("exponent") << "Tél" << "+243810000002" << "1e3" << ""
                                  << QVariantMap{{"amount", "Montant invalide"}} << "" << QByteArray();
        // 1.005 cannot be written in whole cents, and the form refuses it instead of rounding it.
        QTest::newRow("three decimals") << "Tél" << "+243810000002" << "1.005" << ""
                                        << QVariantMap{{"amount", "Montant invalide"}} << "" << QByteArray();
        // 100.01 is 10001 cents against a balance of 10000. The form itself is valid, hence the
        // empty error map; the refusal comes from the balance check and names both amounts.
        QTest::newRow("one cent above the balance") << "Tél" << "+243810000002" << "100.01" << "" << QVariantMap()
                                                    << "Solde insuffisant : 100,00 USD disponibles pour 100,01 USD à débiter."
                                                    << QByteArray();
        // The limit is inclusive: 10000 cents against 10000 passes. Title and beneficiary are
        // trimmed, and conditions made of spaces leave the key out of the body altogether.
        QTest::newRow("equal to the balance, no conditions")
            << " Tél " << " +243810000002 " << "100" << "  " << QVariantMap()
            << "applied"
            << QByteArray(R"({"title":"Tél","beneficiary":"+243810000002","amount":100,"currency":"USD",)"
                          R"("transaction_pin":"9173"})");
        // The decimal comma of "99,5" becomes the JSON number 99.5, and the trimmed conditions
        // stand between the currency and the PIN.
        QTest::newRow("with conditions")
            << "Tél" << "bintou@zorvane.cd" << "99,5" << " À la livraison " << QVariantMap()
            << "applied"
            << QByteArray(R"({"title":"Tél","beneficiary":"bintou@zorvane.cd","amount":99.5,"currency":"USD",)"
                          R"("conditions":"À la livraison","transaction_pin":"9173"})");
    }
    void creation()
    {
        QFETCH(QString, title);
        QFETCH(QString, beneficiary);
        QFETCH(QString, amount);
        QFETCH(QString, conditions);
        QFETCH(QVariantMap, errors);
        QFETCH(QString, feedback);
        QFETCH(QByteArray, body);
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        escrowServeBalance(fixture.f.service(), "100");
        // The balance has to be in the wallet before create(), since the amount is checked against
        // it: the "100.01" row expects its 100,00 USD in the message.
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}));
        fixture.f.service().on("POST", "/v1/escrow/create", FakeResponse::json({{"success", true}}));
        EscrowStateUnderTest t(fixture);
        QTRY_COMPARE(fixture.f.service().countOf("GET", "/v1/escrow"), 1);
        // The button is only free once the first list read has ended; a press before that would be
        // ignored and the row would test nothing.
        QTRY_VERIFY(t.state->canCreate());
        t.state->setTitle(title);
        t.state->typeBeneficiary(beneficiary);
        t.state->setAmount(amount);
        t.state->setConditions(conditions);
        t.state->create();
        // Compared without waiting: the field checks are done by the time create() returns, before
        // any request goes out.
        QCOMPARE(t.state->formErrors(), errors);
        if (feedback == u"applied")
            QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Success);
        else if (!feedback.isEmpty())
            QTRY_COMPARE(t.state->outcome()->amountText(), feedback);
        // The outcome object tells the result of a creation; the page's own feedback line must not
        // repeat it.
        QVERIFY(t.state->feedback().isEmpty());
        // Requests leave from the event loop, so a creation sent by mistake would not be recorded
        // yet. The pause gives it time to show up before the count is taken.
        QTest::qWait(30);
        const QList<RecordedRequest> sent = fixture.f.service().requestsTo("POST", "/v1/escrow/create");
        QCOMPARE(sent.size(), body.isEmpty() ? 0 : 1);
        if (body.isEmpty()) {
            // The refusal came before the PIN step, for the balance row as well as for the field
            // errors.
            QVERIFY(t.titles.isEmpty());
            return;
        }
        // A byte comparison, so the order of the keys and the way the number is written count too.
        QCOMPARE(sent.first().body, body);
        // Exactly one PIN request, under the title meant for an escrow.
        QCOMPARE(t.titles, QStringList{QStringLiteral("PIN sequestre")});
        // A successful creation clears the form, so another press cannot send the same escrow
        // again.
        QCOMPARE(t.state->title(), QString());
        QCOMPARE(t.state->amount(), QString());
    }

    // A typed beneficiary the service names nobody for is refused beside
    // its field, once, before any review or PIN.
    void typoRefusedBeforeThePin()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        escrowServeBalance(fixture.f.service(), "100");
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}));
        EscrowStateUnderTest t(fixture);
        // Registered after the state was built, because EscrowStateUnderTest sets the lookup to
        // succeed.
        fixture.f.service().on("GET", "/v1/escrow/beneficiary",
                               FakeResponse::json(404, {{"error", "Bénéficiaire Zorvane introuvable."},
                                                        {"error_code", "recipient_not_found"}}));
        QTRY_VERIFY(t.state->canCreate());
        t.state->setTitle("Vélo");
        t.state->typeBeneficiary("bintuo@demo.zorvane.cd");
        t.state->setAmount("30");
        t.state->create();
        // The refusal sits beside the beneficiary field. The checks after it prove that the other
        // places where a message can appear, the button, the feedback line and the holder's error,
        // stay empty, so it is told once.
        QTRY_COMPARE(t.state->outcome()->recipientText(), MoneyStepOutcome::unknownRecipientText);
        QCOMPARE(t.state->outcome()->stepName(), MoneyStepNames::escrow);
        QVERIFY(t.state->outcome()->actionText().isEmpty());
        QVERIFY(t.state->feedback().isEmpty());
        QVERIFY(t.state->holderError().isEmpty());
        QVERIFY(t.titles.isEmpty());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/escrow/create"), 0);
        const QList<RecordedRequest> read = fixture.f.service().requestsTo("GET", "/v1/escrow/beneficiary");
        // One lookup for one press: the 404 is taken as an answer and the read is not repeated.
        QCOMPARE(read.size(), 1);
        // Compared decoded, so the test does not depend on whether the @ was percent-encoded in
        // the address.
        QCOMPARE(read.first().query().queryItemValue(QStringLiteral("beneficiary"), QUrl::FullyDecoded),
                 QStringLiteral("bintuo@demo.zorvane.cd"));
        // The form keeps what was typed; an edit takes the refusal away.
        QCOMPARE(t.state->beneficiary(), QStringLiteral("bintuo@demo.zorvane.cd"));
        QCOMPARE(t.state->amount(), QStringLiteral("30"));
        t.state->outcome()->dismiss();
        QVERIFY(!t.state->outcome()->shown());
    }

    // A scanned QR goes as its raw text; one without an account number
    // leaves the field empty and the form refuses until a text is typed.
    void scannedBeneficiary()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}));
        EscrowStateUnderTest t(fixture);
        // This text parses as a valid payload of another kind. It is scanned() that must turn it
        // away, which is why the parse has to succeed first.
        const std::optional<ZorvaneQrPayload> tontine = ZorvaneQrPayload::parse(u"zorvane:tontine:abc");
        QVERIFY(tontine);
        t.state->scanned(*tontine);
        QCOMPARE(t.state->feedback(), QStringLiteral("Ce QR ne correspond pas a un utilisateur Zorvane."));
        QVERIFY(!t.state->hasScan());
        // A bare id is a valid transfer target but holds no account number that could be shown in
        // the field.
        const std::optional<ZorvaneQrPayload> user = ZorvaneQrPayload::parse(contactId);
        QVERIFY(user && user->isTransferTarget());
        t.state->scanned(*user);
        QCOMPARE(t.state->feedback(), QStringLiteral("Beneficiaire ajoute depuis le QR."));
        // The scan and the typed text are held apart: hasScan() is true while beneficiary() is
        // still empty.
        QVERIFY(t.state->hasScan());
        QCOMPARE(t.state->beneficiary(), QString());
        t.state->setTitle("Tél");
        t.state->setAmount("5");
        t.state->create();
        // Holding a scan is not enough for the form, which reports the beneficiary as missing
        // while no text stands in the field.
        QCOMPARE(t.state->formErrors().value("beneficiary").toString(), QStringLiteral("Beneficiaire requis"));
        // Typing replaces the scan, so the earlier QR code cannot stay behind the new text and
        // decide who is paid.
        t.state->typeBeneficiary("+243810000002");
        QVERIFY(!t.state->hasScan());
    }

    // A creation whose answer was lost: uncertain, never "failed"; "Bloquer
    // les fonds" waits for a list load that shows whether it was made.
    void lostCreation()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        escrowServeBalance(fixture.f.service(), "100");
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}));
        EscrowStateUnderTest t(fixture);
        QTRY_VERIFY(t.state->canCreate());
        // Set only once canCreate() holds, when the first list read is over. The creation is
        // dropped once, and the list then fails with 503, so the reload that would settle the
        // question cannot do so.
        fixture.f.service().enqueue("POST", "/v1/escrow/create", FakeResponse::dropped());
        fixture.f.service().on("GET", "/v1/escrow", FakeResponse::raw(503, R"({"error":"Indisponible"})"));
        t.state->setTitle("Tél");
        t.state->typeBeneficiary("+243810000002");
        t.state->setAmount("10");
        t.state->create();
        // Not confirmed: "à vérifier", never a refusal, and the same form is
        // not sent again.
        QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Warning);
        // The warning is told with a text of its own at the button, not by its tone alone.
        QVERIFY(!t.state->outcome()->actionText().isEmpty());
        QVERIFY(!t.state->canCreate());
        // A press while the button is held back must do nothing: the count after the pause stays
        // at 1.
        t.state->create();
        QTest::qWait(30);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/escrow/create"), 1);
        // The form keeps what was typed; a list load frees the button.
        QCOMPARE(t.state->title(), QStringLiteral("Tél"));
        // The row shown has an amount of 120.50 while the form holds 10: the button is freed by a
        // list read that succeeded, not by a match with the form.
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({escrow("e9", "pending", true, false, false)}));
        t.state->refresh();
        QTRY_VERIFY(t.state->canCreate());
        QCOMPARE(t.state->cards().size(), 1);
    }

    // After a creation whose outcome is unknown, the same content is not
    // sent again until the reloaded list was read and the user asked for a
    // second escrow, which goes under a new key; other content asks nothing,
    // and a refusal the service stated ends the form's key.
    void uncertainCreationAsksBeforeASecondEscrow()
    {
        // Unlike in lostCreation, the list route keeps answering here, so the list is read again
        // after the unknown outcome and the test reaches the question about a second escrow.
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        escrowServeBalance(fixture.f.service(), "100");
        runTask(fixture.f.wallet->loadBalance(false));
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}));
        fixture.f.service().on("POST", "/v1/escrow/create", FakeResponse::json({{"success", true}}));
        EscrowStateUnderTest t(fixture);
        QTRY_VERIFY(t.state->canCreate());
        // Writes the whole form each time, because a success empties it. The amount is the only
        // part that varies, so it alone decides whether the content is the same as before.
        const auto fill = [&t](const char *amount) {
            t.state->setTitle("Tél");
            t.state->typeBeneficiary("+243810000002");
            t.state->setAmount(amount);
        };
        // The idempotency keys of the creations in the order sent. A repeated key would let the
        // service take two requests for one and the same creation.
        const auto keys = [&fixture] {
            QList<QByteArray> sent;
            for (const RecordedRequest &r : fixture.f.service().requestsTo("POST", "/v1/escrow/create"))
                sent.append(r.header("idempotency-key"));
            return sent;
        };
        // A refusal the service stated ends the form's key and asks nothing.
        fixture.f.service().enqueue("POST", "/v1/escrow/create",
                                    FakeResponse::json(422, {{"error", "Bénéficiaire introuvable"}}));
        fill("10");
        t.state->create();
        QTRY_COMPARE(t.state->outcome()->text(), QStringLiteral("Bénéficiaire introuvable"));
        QVERIFY(t.state->outcome()->refused());
        QVERIFY(!t.state->secondEscrowAsked());

        // An HTML page with status 502 says nothing about whether the escrow was made, so it
        // counts as unknown and not as a refusal. The form was kept after the 422, hence no new
        // fill() before the press.
        fixture.f.service().enqueue("POST", "/v1/escrow/create",
                                    FakeResponse::raw(502, "<html>Bad Gateway</html>", "text/html"));
        t.state->create();
        QTRY_COMPARE(fixture.f.service().countOf("POST", "/v1/escrow/create"), 2);
        QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Warning);
        // The holder reloaded the list: the button is free, but the same
        // content asks first and sends nothing.
        QTRY_VERIFY(t.state->canCreate());
        // The question does not appear by itself once the list is read; it takes a press with the
        // same content.
        QVERIFY(!t.state->secondEscrowAsked());
        t.state->create();
        QTest::qWait(30);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/escrow/create"), 2);
        QVERIFY(t.state->secondEscrowAsked());
        // The list was read since the uncertain answer, so the user has been able to look for the
        // first escrow and may confirm a second.
        QVERIFY(t.state->canConfirmSecondEscrow());

        // Another amount is another escrow: nothing is asked.
        fill("11");
        QVERIFY(!t.state->secondEscrowAsked());
        // Going back to 10 brings the question back without another press: it belongs to the
        // content of the uncertain creation, and editing the form does not forget it.
        fill("10");
        QVERIFY(t.state->secondEscrowAsked());
        // Confirming is what sends the third request; the one-off answers are used up, so it gets
        // the standing success.
        t.state->confirmSecondEscrow();
        QTRY_COMPARE(fixture.f.service().countOf("POST", "/v1/escrow/create"), 3);
        QTRY_COMPARE(t.state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(!t.state->secondEscrowAsked());

        // The escrow was made: the same content again is a plain new one.
        fill("10");
        t.state->create();
        QTRY_COMPARE(fixture.f.service().countOf("POST", "/v1/escrow/create"), 4);
        QVERIFY(!t.state->secondEscrowAsked());
        // Every creation carries a key, and each of these was a new one.
        const QList<QByteArray> sent = keys();
        QCOMPARE(sent.size(), 4);
        // Compares each key with the ones before it, six pairs for four keys. Neither the refused
        // nor the uncertain creation may lend its key to a later one.
        for (int i = 0; i < sent.size(); ++i) {
            QVERIFY(!sent[i].isEmpty());
            for (int j = 0; j < i; ++j)
                QVERIFY(sent[i] != sent[j]);
        }
    }

    // A cancellation whose answer was lost: the escrow offers nothing until
    // the reloaded list shows it; its status then decides.
    void lostCancellation()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({escrow("e1", "pending", true, false, false)}));
        EscrowStateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        // The cancellation is dropped once and the list fails after it, so nothing the state can
        // read tells whether the money was returned.
        fixture.f.service().enqueue("POST", "/v1/escrow/cancel", FakeResponse::dropped());
        fixture.f.service().on("GET", "/v1/escrow", FakeResponse::raw(503, R"({"error":"Indisponible"})"));
        // The row as the page held it when the button was pressed. It still says pending, so only
        // the state's own record of the lost action can stop the second press.
        const QVariantMap e = escrow("e1", "pending", true, false, false).toVariantMap();
        t.state->runAction(e, "cancel");
        // Not confirmed, never "failed": told beside the list, to verify.
        QTRY_COMPARE(t.state->cardOutcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY(!t.state->cardOutcome()->refused());
        QVERIFY(t.state->feedback().isEmpty());
        QCOMPARE(t.titles, QStringList{QStringLiteral("PIN annulation")});
        // The failed reload leaves the old card in place, but its buttons are disabled.
        QVERIFY(!t.state->cards().first().toMap().value("actionsEnabled").toBool());
        t.state->runAction(e, "cancel");
        QTest::qWait(30);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/escrow/cancel"), 1);
        // Now the list can settle it: the reloaded status is "cancelled", so the card is
        // relabelled and no longer offers to cancel.
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({escrow("e1", "cancelled", true, false, false)}));
        t.state->refresh();
        QTRY_COMPARE(t.state->cards().first().toMap().value("statusLabel").toString(), QStringLiteral("Annule"));
        QVERIFY(!t.state->cards().first().toMap().value("showCancel").toBool());
    }

    // A write of the list refused inside a 2xx ({"success": false,
    // "error": …}) is told as the refusal it is, in the service's words and
    // the refusal tone, never with the page's success line.
    void refusedInA2xx_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("route");
        QTest::addColumn<bool>("payer");
        // The line a real success would show, handed to the check so that it can be told apart
        // from the refusal.
        QTest::addColumn<QString>("success");
        QTest::newRow("dispute") << QStringLiteral("dispute") << QByteArray("/v1/escrow/dispute") << true
                                 << QStringLiteral("Litige transmis à Zorvane.");
        // The row is for the seller, because the delivery button is not offered to the payer.
        QTest::newRow("delivery confirmed") << QStringLiteral("delivery") << QByteArray("/v1/escrow/confirm-delivery")
                                            << false << QStringLiteral("Envoi ou remise enregistré.");
    }
    void refusedInA2xx()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, route);
        QFETCH(bool, payer);
        QFETCH(QString, success);
        const QString refusal = QStringLiteral("Refusé par le test.");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        const QJsonObject held = escrow("e1", "pending", payer, false, false);
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({held}));
        fixture.f.service().on("POST", route, FakeResponse::json({{"success", false}, {"error", refusal}}));
        EscrowStateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        if (action == u"dispute") {
            // A dispute takes two calls: dispute() asks for the reason and submitDispute() sends
            // it.
            t.state->dispute(held.toVariantMap());
            t.state->submitDispute("e1", "Colis vide");
        } else {
            QVERIFY(t.state->cards().first().toMap().value("showDelivery").toBool());
            t.state->runAction(held.toVariantMap(), action);
        }
        checkRefusalTold(*t.state, refusal, success);
        // A failed check inside a helper only returns from the helper, so the test has to stop
        // here itself.
        if (QTest::currentTestFailed())
            return;
        // The refusal is final for this press: the write went out once and was not tried again.
        QCOMPARE(fixture.f.service().requestsTo("POST", route).size(), 1);
    }

    // The dispute refused inside a 2xx on the page itself, offscreen: its
    // banner says the service's words in the refusal tone.
    void disputeRefusedOnThePage()
    {
        const QString refusal = QStringLiteral("Refusé par le test.");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        const QJsonObject held = escrow("e1", "pending", true, false, false);
        // The routes are set before the page is loaded, since its state reads the list as soon as
        // it exists.
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({held}));
        fixture.f.service().on("POST", "/v1/escrow/dispute", FakeResponse::json({{"success", false}, {"error", refusal}}));
        QmlHarness harness;
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/EscrowScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        // The page owns its state here; the test reaches it through the property so that the calls
        // below act on what the page displays.
        auto *state = page->property("screenState").value<EscrowScreenState *>();
        QVERIFY(state);
        QTRY_COMPARE(state->cards().size(), 1);
        state->dispute(held.toVariantMap());
        state->submitDispute("e1", "Colis vide");
        checkRefusalTold(*state, refusal, QStringLiteral("Litige transmis à Zorvane."));
        if (QTest::currentTestFailed())
            return;
        QVERIFY(harness.render(440, 1500));
        // Told in the escrow's own card, never again on the page's line.
        QQuickItem *banner = QmlHarness::findNamed(page, QStringLiteral("escrow-card-told"));
        QVERIFY(banner && banner->isVisible());
        QQuickItem *line = QmlHarness::findNamed(page, QStringLiteral("escrow-feedback"));
        // The line may be missing from the tree or merely hidden; both mean that the message is
        // not told twice.
        QVERIFY(!line || !line->isVisible());
        QCOMPARE(banner->property("message").toString(), refusal);
        QCOMPARE(banner->property("title").toString(), QStringLiteral("Attention"));
        QCOMPARE(banner->property("tone").toInt(), int(OperationFeedbackTone::Error));
    }

    void disputeAndRefusal()
    {
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({escrow("e1", "pending", true, true, false)}));
        EscrowStateUnderTest t(fixture);
        QTRY_COMPARE(t.state->cards().size(), 1);
        // dispute() sends nothing by itself: it emits a signal, which the page answers by opening
        // its dialog.
        QSignalSpy asked(t.state.get(), &EscrowScreenState::disputeRequested);
        const QVariantMap e = escrow("e1", "pending", true, true, false).toVariantMap();
        t.state->dispute(e);
        QCOMPARE(asked.size(), 1);
        // A reason of spaces is dropped without a request. The route has no answer registered yet,
        // and the count shows that none was needed.
        t.state->submitDispute("e1", "   ");
        QTest::qWait(30);
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/escrow/dispute"), 0);
        fixture.f.service().on("POST", "/v1/escrow/dispute", FakeResponse::json({{"success", true}}));
        t.state->dispute(e);
        t.state->submitDispute("e1", " Colis vide ");
        QTRY_COMPARE(t.state->feedback(), QStringLiteral("Litige transmis à Zorvane."));
        // The reason is trimmed, and the body carries no PIN.
        QCOMPARE(fixture.f.service().requestsTo("POST", "/v1/escrow/dispute").first().body,
                 QByteArray(R"({"escrow_id":"e1","reason":"Colis vide"})"));

        // Refused by the service because it was disputed meanwhile (the list
        // read before the review still showed it held): the list shows it
        // first, and the service's reason is told once, beside the list.
        fixture.f.service().on("POST", "/v1/escrow/confirm-receipt",
                               FakeResponse::json(409, {{"error", "Ce séquestre est en litige."},
                                                        {"error_code", "escrow_disputed"}}));
        // The action reads the list before the review and again after the refusal. The one-off
        // pending answer lets the first read pass, and the standing "disputed" answer serves the
        // second.
        fixture.f.service().enqueue("GET", "/v1/escrow", escrowEscrowsOf({escrow("e1", "pending", true, true, false)}));
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({escrow("e1", "disputed", true, true, false)}));
        t.state->runAction(e, "receipt");
        QTRY_VERIFY(t.state->cardOutcome()->refused());
        QCOMPARE(t.state->cardOutcome()->actionText(), QStringLiteral("Ce séquestre est en litige."));
        QVERIFY(t.state->holderError().isEmpty());
        // Compared without waiting: by the time the refusal is told, the card already shows the
        // status that explains it.
        QCOMPARE(t.state->cards().first().toMap().value("statusLabel").toString(), QStringLiteral("Litige"));
        // The only PIN so far is the one for the receipt, so the dispute sent earlier asked for
        // none.
        QCOMPARE(t.titles, QStringList{QStringLiteral("PIN réception")});

        // Disputed already when it is read again: refused before any PIN.
        t.titles.clear();
        // The row passed in still says pending, but the list now answers "disputed". The read
        // before the review catches it, no PIN is asked for, and the count of receipts stays at
        // the one sent earlier.
        t.state->runAction(e, "receipt");
        QTRY_VERIFY(t.state->cardOutcome()->refused());
        QVERIFY(t.state->cardOutcome()->actionText().startsWith(QStringLiteral("Ce séquestre a changé")));
        QVERIFY(t.titles.isEmpty());
        QCOMPARE(fixture.f.service().countOf("POST", "/v1/escrow/confirm-receipt"), 1);
    }

    void screens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void screens()
    {
        QFETCH(bool, dark);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        TrustAppFixture fixture;
        QVERIFY(fixture.f.started);
        // No EscrowStateUnderTest is built in this test, so the beneficiary lookup has to be
        // registered here for the review further down.
        serveBeneficiary(fixture.f.service());
        // The 400 ms delay keeps the first read running long enough for the loading view to be
        // caught and drawn.
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({}).withDelay(400));
        QmlHarness harness;
        // The theme is set before the page is loaded, so the first picture is already in the right
        // colours.
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Trust/EscrowScreen.qml")));
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<EscrowScreenState *>();
        QVERIFY(state);
        QTRY_VERIFY(state->showLoading());
        QVERIFY(harness.render(440, 1200));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-loading") + suffix).isEmpty());
        QTRY_VERIFY(state->showEmpty());
        QVERIFY(harness.render(440, 1200));
        // Repeated after the views are rendered, because a binding that fails only with certain
        // data gives a QML warning and not a test failure.
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-empty") + suffix).isEmpty());

        fixture.f.service().on("GET", "/v1/escrow",
                               escrowEscrowsOf({escrow("e1", "pending", true, true, false),
                                          escrow("e2", "pending", false, false, false),
                                          escrow("e3", "disputed", true, true, false),
                                          escrow("e4", "released", true, true, true)}));
        state->refresh();
        QTRY_COMPARE(state->cards().size(), 4);
        // Pressing with the untouched form brings out the field errors, so the picture shows them
        // along with the list.
        state->create();
        QVERIFY(harness.render(440, 2400));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-list") + suffix).isEmpty());

        fixture.f.service().on("GET", "/v1/escrow", FakeResponse::json(500, {{"error", "Service en maintenance."}}));
        state->refresh();
        QTRY_COMPARE(state->holderError(), QStringLiteral("Service en maintenance."));
        QVERIFY(harness.render(440, 1200));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-error") + suffix).isEmpty());

        // The signal is emitted directly, which tests the page's half of the dispute: opening the
        // dialog for the id it receives.
        Q_EMIT state->disputeRequested(QStringLiteral("e1"));
        QObject *dialog = page->findChild<QObject *>(QStringLiteral("escrow-dispute-dialog"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-dispute") + suffix).isEmpty());
        // Closed so that it does not cover the views rendered afterwards.
        QMetaObject::invokeMethod(dialog, "close");

        // The question after a creation whose outcome is unknown.
        escrowServeBalance(fixture.f.service(), "100");
        runTask(fixture.f.wallet->loadBalance(false));
        // Replaces the 500 set above. Without a list that can be read the button would stay held
        // back, and the reload after the lost creation could not lead to the question.
        fixture.f.service().on("GET", "/v1/escrow", escrowEscrowsOf({escrow("e1", "pending", true, true, false)}));
        state->refresh();
        QTRY_COMPARE(state->cards().size(), 1);
        QTRY_VERIFY(state->canCreate());
        fixture.f.service().enqueue("POST", "/v1/escrow/create", FakeResponse::dropped());
        state->setTitle(QStringLiteral("Téléphone Tecno"));
        state->typeBeneficiary(QStringLiteral("+243810000002"));
        state->setAmount(QStringLiteral("12.50"));
        state->create();
        // The review comes first: the amount blocked, the beneficiary, the
        // account debited; the PIN only after "Continuer avec mon PIN".
        QObject *review = nullptr;
        // The dialog is looked up again on each turn, since it may not exist yet, and from the
        // window's content item rather than from the page.
        QVERIFY(QTest::qWaitFor([&] {
            review = harness.window().contentItem()->findChild<QObject *>(QStringLiteral("operation-review"));
            return review && review->property("opened").toBool();
        }, zorvane::testing::waitBudget(5000)));
        // No PIN dialog may exist while the review is still waiting for its answer.
        QVERIFY(!harness.window().contentItem()->findChild<PinDialogState *>());
        QVariant rows = review->property("rows");
        // A QML property holding a JavaScript array can arrive wrapped in a QJSValue; without
        // unwrapping, toList() would give no rows.
        if (rows.canConvert<QJSValue>())
            rows = rows.value<QJSValue>().toVariant();
        // Each row becomes label=value, so a check can match a whole line or only its beginning.
        QStringList lines;
        for (const QVariant &row : rows.toList())
            lines.append(row.toMap().value(QStringLiteral("label")).toString() + u'=' + row.toMap().value(QStringLiteral("value")).toString());
        // The beneficiary as the service named the typed text.
        QVERIFY2(lines.contains(QStringLiteral("Bénéficiaire=Bintou Kalala · 243 000000000025")), qPrintable(lines.join(u'|')));
        // The typed "12.50" is shown as "12,50". The filter matches the start of the line and
        // leaves the rest of the value open, and the count of one rules out a repeated row.
        QVERIFY2(lines.filter(QStringLiteral("Montant bloqué=12,50")).size() == 1, qPrintable(lines.join(u'|')));
        QVERIFY2(lines.filter(QStringLiteral("Compte débité=")).size() == 1, qPrintable(lines.join(u'|')));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-review") + suffix).isEmpty());
        // Functions written in QML take their untyped arguments as QVariant, so the answer has to
        // be passed as one for the call to be found.
        QVERIFY(QMetaObject::invokeMethod(review, "answer", Q_ARG(QVariant, true)));
        // A PIN, when the account has one, is asked in the shared dialog.
        PinDialogState *pinDialog = nullptr;
        // Ends on whichever comes first, the PIN dialog or an outcome, so an account without a PIN
        // does not make the wait run out.
        QVERIFY(QTest::qWaitFor([&] {
            pinDialog = harness.window().contentItem()->findChild<PinDialogState *>();
            return (pinDialog && pinDialog->shown()) || state->outcome()->shown();
        }, zorvane::testing::waitBudget(5000)));
        if (pinDialog && pinDialog->shown())
            for (const char *digit : {"9", "1", "7", "3"})
                pinDialog->addDigit(QString::fromLatin1(digit));
        QTRY_VERIFY_WITH_TIMEOUT(state->outcome()->shown(), 8000);
        QTRY_VERIFY(state->canCreate());
        // The form still holds the content of the lost creation and the list has been read since,
        // so this press asks about a second escrow instead of sending one.
        state->create();
        QTRY_VERIFY2(state->secondEscrowAsked(), qPrintable(state->outcome()->text()));
        QVERIFY(harness.render(440, 1600));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("escrow-second") + suffix).isEmpty());
    }
};

// Supplies main() with the application object and runs the slots. The moc file is included below
// because a class with Q_OBJECT defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestEscrow)
#include "tst_escrow.moc"
