// A partner's invoice at the cash point's desk over the fake wallet service:
// which references are looked up and how, what each status offers, the
// bodies and PIN texts of the three actions, what a refused or interrupted
// action leaves shown (an interrupted one is read again), the answers
// dropped once the cash point or the session changed, and the text receipt
// written to the chosen file and read back byte for byte.

#include "cabines_fixture.h"

#include "professional/cashpointnetwork/cabine_partner_invoice_screen_state.h"

#include "support/scripted_platform_services.h"
#include "foundation/wallet/wallet_desk.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace StructuresFixture;
using View = CabinePartnerInvoiceScreenState::View;

namespace {

// FAC- and 32 hexadecimal digits in capitals. The rejected references in the first table each
// spoil this one in a single way. actionBase spells it out again, so the two must change together.
const QString invoiceRef = QStringLiteral("FAC-00112233445566778899AABBCCDDEEFF");
// Requests are matched on the path alone. The reference and the cash point travel in the query,
// which whichReferencesAreLookedUp() checks separately.
const QByteArray lookupPath = "/v1/cabine/partner-invoices";
const QByteArray actionBase = "/v1/cabine/partner-invoices/FAC-00112233445566778899AABBCCDDEEFF/";

// Starts from an issued invoice of 150 USD and lays the changes over it: a key already there is
// replaced, a new one such as claim_id is added. A change cannot take a key away, so a field that
// must be absent has to be absent from the base as well.
QJsonObject invoiceWith(const QJsonObject &changes)
{
    // The amount is a text with four decimals, as the service sends it. The page shows it as
    // "150,00 USD", while the receipt file keeps "150.0000".
    QJsonObject invoice{{"reference", invoiceRef},
                        {"organization_name", "Ecole Amani"},
                        {"description", "Frais scolaires"},
                        {"external_reference", "EA-2026-014"},
                        {"student_identifier", "ELV-0042"},
                        {"amount", "150.0000"},
                        {"currency", "USD"},
                        {"status", "issued"}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        invoice.insert(it.key(), it.value());
    return invoice;
}

// Lookups and successful actions share this envelope, so one helper serves both the GET and the
// POST answers.
QJsonObject answerWith(const QJsonObject &invoice)
{
    return {{"success", true}, {"invoice", invoice}};
}

// The presence of claim_id is what makes a claimed invoice this teller's: the same status without
// it is shown as ClaimedElsewhere. The value cl-9 has to come back in the bodies of collect and
// release.
const QJsonObject claimedByMe{{"status", "claimed"}, {"claim_id", "cl-9"}};
const QJsonObject paid{{"status", "paid"}, {"receipt_number", "RC-0123456789ABCDEF0123456789ABCDEF"},
                       {"paid_at", "2026-12-16T10:15:00Z"}};

// The desk of user-1 at cash point cb-2, with the invoice page over it.
struct Desk {
    // The fixture is declared first so that it is destroyed last: the page works on its holders
    // and its PIN prompt, and on the file selector by pointer, and must go before them.
    Fixture f;
    ScriptedFileSelector files;
    std::unique_ptr<CabinePartnerInvoiceScreenState> page;

    // An empty cabine leaves the desk with no cash point selected. Otherwise the selection is run
    // to its end before the page is built, so the page starts with it in place.
    explicit Desk(const QString &cabine = QStringLiteral("cb-2"))
    {
        if (!cabine.isEmpty())
            runTask(f.wallet->desk()->selectCabine(cabine));
        page = std::make_unique<CabinePartnerInvoiceScreenState>(f.holders(), f.pinAsk(), &files);
    }

    // Looks the invoice up as the service answers it.
    bool show(const QJsonObject &invoice)
    {
        // Queued for a single request, unlike the standing answers given with on(). Tests can
        // therefore show one invoice first and let later readings find another.
        f.service().enqueue("GET", lookupPath, FakeResponse::json(answerWith(invoice)));
        // The reference has to be set before the lookup, which takes it from the page. Setting it
        // again also matters after a successful collection, which empties the field.
        page->setReference(invoiceRef);
        runTask(page->lookupTask());
        return page->hasInvoice();
    }
};

} // namespace

// Qt Test runs each private slot once per row of its _data slot. Every row builds a Desk of its
// own, so requests, PIN prompts and idempotency keys do not carry over from one row to the next.
class TestCabinePartnerInvoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, so that a run does not touch the settings
    // and data of the user who starts it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only a well-formed reference at a selected cash point is asked for,
    // trimmed and in capitals.
    void whichReferencesAreLookedUp_data()
    {
        QTest::addColumn<QString>("cabine");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        // The one accepted row: the outer spaces go and the letters are raised, so the request
        // carries exactly invoiceRef.
        QTest::newRow("lower case with spaces") << "cb-2" << " fac-00112233445566778899aabbccddeeff " << invoiceRef;
        QTest::newRow("31 digits") << "cb-2" << "FAC-00112233445566778899AABBCCDDEEF" << "";
        QTest::newRow("33 digits") << "cb-2" << "FAC-00112233445566778899AABBCCDDEEFF0" << "";
        // The length is right here, 32 characters after the prefix, so it is the character check
        // that must refuse: G is not a hexadecimal digit.
        QTest::newRow("letter G") << "cb-2" << "FAC-00112233445566778899AABBCCDDEEFG" << "";
        // The first line alone would be a valid reference. Trimming does not help, since X follows
        // the line feed, so the whole text has to be matched and not just its first line.
        QTest::newRow("trailing line feed inside") << "cb-2" << "FAC-00112233445566778899AABBCCDDEEFF\nX" << "";
        QTest::newRow("other prefix") << "cb-2" << "FAX-00112233445566778899AABBCCDDEEFF" << "";
        // The reference is valid, so the refusal can come from the missing cash point alone.
        QTest::newRow("no cash point selected") << "" << invoiceRef << "";
    }
    void whichReferencesAreLookedUp()
    {
        QFETCH(QString, cabine);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        Desk d(cabine);
        QVERIFY(d.f.started);
        // The answer is in place for the refused rows too: a request sent by mistake would then
        // show both in the count and in hasInvoice().
        d.f.service().on("GET", lookupPath, FakeResponse::json(answerWith(invoiceWith({}))));
        d.page->setReference(typed);
        runTask(d.page->lookupTask());
        const QList<RecordedRequest> asked = d.f.service().requestsTo("GET", lookupPath);
        if (sent.isEmpty()) {
            QVERIFY(asked.isEmpty());
            // A malformed reference and a missing cash point give the same text, so one
            // expectation covers all the refused rows.
            QCOMPARE(d.page->errorText(), QStringLiteral("Sélectionnez la cabine et saisissez la référence FAC de la facture."));
            QVERIFY(!d.page->hasInvoice());
            return;
        }
        QCOMPARE(asked.size(), 1);
        // Compared with the expected form and not with what was typed, which proves that the
        // cleaning happens before sending.
        QCOMPARE(asked.first().query().queryItemValue(QStringLiteral("reference")), sent);
        QCOMPARE(asked.first().query().queryItemValue(QStringLiteral("agency_id")), cabine);
        QVERIFY(d.page->errorText().isEmpty());
        // The page builds its own lines from the raw fields: "EA-2026-014" gains the word Dossier,
        // "ELV-0042" the word Élève, and "150.0000" becomes "150,00 USD" with a decimal comma and
        // two decimals.
        QCOMPARE(d.page->organizationName(), QStringLiteral("Ecole Amani"));
        QCOMPARE(d.page->fileLine(), QStringLiteral("Dossier EA-2026-014"));
        QCOMPARE(d.page->studentLine(), QStringLiteral("Élève ELV-0042"));
        QCOMPARE(d.page->amountLine(), QStringLiteral("150,00 USD"));
    }

    // What each status offers, and the receipt of a paid invoice.
    void whatEachStatusOffers_data()
    {
        QTest::addColumn<QByteArray>("changes");
        QTest::addColumn<View>("view");
        QTest::addColumn<QString>("receiptLine");
        QTest::addColumn<bool>("hasReceipt");
        QTest::newRow("issued") << QByteArray(R"({"status":"issued"})") << View::Issued << "" << false;
        // No claim_id comes with the status, so the claim is someone else's and the view must
        // differ from that of the next row.
        QTest::newRow("claimed by another teller") << QByteArray(R"({"status":"claimed"})") << View::ClaimedElsewhere << ""
                                                   << false;
        QTest::newRow("claimed by this teller") << QByteArray(R"({"status":"claimed","claim_id":"cl-9"})") << View::Claimed
                                                << "" << false;
        QTest::newRow("paid with receipt")
            << QByteArray(R"({"status":"paid","receipt_number":"RC-0123456789ABCDEF0123456789ABCDEF","paid_at":"2026-12-16T10:15:00Z"})")
            << View::Paid << "Reçu RC-0123456789ABCDEF0123456789ABCDEF" << true;
        QTest::newRow("paid without receipt") << QByteArray(R"({"status":"paid"})") << View::Paid << "" << false;
        // A receipt number that is not a text counts as none: the invoice stays Paid, without a
        // receipt line or a receipt to save.
        QTest::newRow("paid with a number for receipt") << QByteArray(R"({"status":"paid","receipt_number":12})") << View::Paid
                                                        << "" << false;
        QTest::newRow("cancelled") << QByteArray(R"({"status":"cancelled"})") << View::Cancelled << "" << false;
        QTest::newRow("unknown status") << QByteArray(R"({"status":"archived"})") << View::Other << "" << false;
        // A status of the wrong type falls to Other like an unknown word, so it does not pass for
        // one of the states that offer an action.
        QTest::newRow("status as a number") << QByteArray(R"({"status":3})") << View::Other << "" << false;
    }
    void whatEachStatusOffers()
    {
        QFETCH(QByteArray, changes);
        QFETCH(View, view);
        QFETCH(QString, receiptLine);
        QFETCH(bool, hasReceipt);
        Desk d;
        QVERIFY(d.f.started);
        // show() must succeed for every row, including the unknown statuses: the invoice is
        // displayed even when its state is not recognised.
        QVERIFY(d.show(invoiceWith(QJsonDocument::fromJson(changes).object())));
        QCOMPARE(d.page->view(), view);
        QCOMPARE(d.page->receiptLine(), receiptLine);
        QCOMPARE(d.page->hasReceipt(), hasReceipt);
        // The receipt's content is read only in the row that has one. Its reference is the bare
        // number, without the "Reçu" that receiptLine() puts before it.
        if (hasReceipt) {
            QCOMPARE(d.page->receipt().reference(), QStringLiteral("RC-0123456789ABCDEF0123456789ABCDEF"));
            QCOMPARE(d.page->receipt().title(), QStringLiteral("Encaissement en cabine"));
        }
    }

    // Each action: its path, its body, the PIN dialog's texts, and the
    // answered invoice shown in place of the first.
    void actionsSendWhatTheyConfirm_data()
    {
        QTest::addColumn<QString>("action");
        // The columns shown and after are the state before and after the action; body is the
        // complete JSON expected, not an extract.
        QTest::addColumn<QByteArray>("shown");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<View>("after");
        // A claim has no claim_id to send, because the service hands it out in its answer.
        QTest::newRow("claim") << "claim" << QByteArray(R"({"status":"issued"})")
                               << QByteArray(R"({"agency_id":"cb-2","transaction_pin":"9173"})")
                               << "Prendre la facture en charge" << "Attendez la prise en charge avant de recevoir les espèces."
                               << View::Claimed;
        // The body repeats the claim_id of the shown invoice and states that the cash was
        // received, matching what the PIN dialog asks the teller to confirm.
        QTest::newRow("collect") << "collect" << QByteArray(R"({"status":"claimed","claim_id":"cl-9"})")
                                 << QByteArray(R"({"agency_id":"cb-2","transaction_pin":"9173","claim_id":"cl-9","cash_received":true})")
                                 << "Confirmer les espèces reçues" << "Vous confirmez avoir reçu et compté 150,00 USD."
                                 << View::Paid;
        // A release carries the opposite statement, no_cash_retained, with the same claim_id, and
        // the invoice goes back to Issued.
        QTest::newRow("release") << "release" << QByteArray(R"({"status":"claimed","claim_id":"cl-9"})")
                                 << QByteArray(R"({"agency_id":"cb-2","transaction_pin":"9173","claim_id":"cl-9","no_cash_retained":true})")
                                 << "Libérer la facture"
                                 << "Vous confirmez que la cabine ne conserve aucune espèce pour cette facture." << View::Issued;
    }
    void actionsSendWhatTheyConfirm()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, shown);
        QFETCH(QByteArray, body);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(View, after);
        Desk d;
        QVERIFY(d.f.started);
        QVERIFY(d.show(invoiceWith(QJsonDocument::fromJson(shown).object())));
        // The POST answer is derived from the expected view. No reading in this test returns that
        // new state after the action, so the view can only reach it through the answer to the
        // POST.
        const QJsonObject answered = after == View::Claimed ? claimedByMe : after == View::Paid ? paid : QJsonObject{{"status", "issued"}};
        const QByteArray path = actionBase + action.toLatin1();
        d.f.service().on("POST", path, FakeResponse::json(answerWith(invoiceWith(answered))));
        // actTask() takes the action as a number: 0 claims, 1 collects, 2 releases. The path uses
        // the word, so the two must stay in step.
        const int kind = action == u"claim" ? 0 : action == u"collect" ? 1 : 2;
        // A collection reads the invoice again before its PIN.
        if (kind == 1)
            d.f.service().enqueue("GET", lookupPath,
                                  FakeResponse::json(answerWith(invoiceWith(QJsonDocument::fromJson(shown).object()))));
        runTask(d.page->actTask(kind));
        QCOMPARE(d.f.pin.title, title);
        // Only the beginning is compared, because the collection's subtitle goes on with the
        // review checked below.
        QVERIFY2(d.f.pin.subtitle.startsWith(subtitle), qPrintable(d.f.pin.subtitle));
        // The collection's PIN card restates the whole review: who is paid
        // and for whom.
        if (kind == 1)
            for (const char *part : {"Montant encaissé 150,00 USD", "Total débité 150,00 USD", "Établissement Ecole Amani",
                                     "Client Élève ELV-0042"})
                QVERIFY2(d.f.pin.subtitle.contains(QString::fromUtf8(part)), qPrintable(d.f.pin.subtitle));
        const QList<RecordedRequest> sent = d.f.service().requestsTo("POST", path);
        QCOMPARE(sent.size(), 1);
        // Parsed objects are compared, so the order of the keys is free, but a missing, extra or
        // differently typed field fails.
        QCOMPARE(sent.first().json(), QJsonDocument::fromJson(body).object());
        // Every action goes under its intent's key.
        QVERIFY(!sent.first().header("idempotency-key").isEmpty());
        QCOMPARE(d.page->view(), after);
        QVERIFY(d.page->errorText().isEmpty());
        QVERIFY(!d.page->busy());
        if (kind == 1) {
            // A collection reports through outcome(), which also carries the receipt. The other
            // two actions show their result by the view alone.
            QCOMPARE(d.page->outcome()->tone(), OperationFeedbackTone::Success);
            QCOMPARE(d.page->outcome()->text(), QStringLiteral("Facture réglée : 150,00 USD encaissés pour Ecole Amani."));
            QVERIFY(d.page->outcome()->hasReceipt());
            // The reference typed goes; the invoice paid stays shown.
            QVERIFY(d.page->reference().isEmpty());
        }
    }

    // A refused action shows the service's text; a release that failed
    // hides the invoice, a collection that failed shows it as read again
    // (the collection's outcome told under it); an action whose outcome is open says
    // what happened (no answer, an answer without a word of its own, one
    // that could not be read) and reads the invoice again before anything
    // more is offered.
    void failedActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<View>("after"); // None: hidden
        // Counts every GET, including the one made by show(). A claim whose answer is lost gives 1
        // + 1 = 2; a collection gives 1, plus one before its PIN, plus one after the failure = 3.
        QTest::addColumn<int>("lookups");
        const QString interrupted = QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre.");
        const QString check = QStringLiteral("Vérifiez la référence avant de recommencer.");
        const QString unreadable = QStringLiteral("La réponse de Zorvane est indisponible.");
        // A refusal with a text of its own: the outcome is known, so this text is shown as it
        // stands.
        const FakeResponse refused =
            FakeResponse::json(409, {{"success", false}, {"error", "Cette facture n’est plus à régler."}});
        // The HTML body holds no error text to show, and a 503 does not tell whether the action
        // was carried out, so the page uses its own sentence and reads again.
        const FakeResponse unavailable = FakeResponse::raw(503, "<html>Service Unavailable</html>", "text/html");
        // The HTTP status says success but the JSON is cut short. The action may well have been
        // done, so it is treated as open and not as refused.
        const FakeResponse garbled = FakeResponse::raw(200, "{\"success\":tr");
        // A refused claim keeps the invoice from the first lookup, hence Issued with a single GET.
        QTest::newRow("claim refused") << "claim" << refused << "Cette facture n’est plus à régler." << View::Issued << 1;
        // Issued is not the state shown before, which was Claimed: it comes from the third
        // reading, which finds that the claim is gone.
        QTest::newRow("collect refused") << "collect" << refused << "Cette facture n’est plus à régler." << View::Issued << 3;
        // The view is None with one GET: the invoice is hidden and no reading replaces it.
        QTest::newRow("release refused") << "release" << refused << "Cette facture n’est plus à régler." << View::None << 1;
        // The reading finds the invoice claimed, so the action had gone through although its
        // answer was lost. The interruption is still told beside the new state.
        QTest::newRow("claim answer lost") << "claim" << FakeResponse::dropped() << interrupted << View::Claimed << 2;
        QTest::newRow("collect answer lost") << "collect" << FakeResponse::dropped() << interrupted << View::Paid << 3;
        QTest::newRow("release answer lost") << "release" << FakeResponse::dropped() << interrupted << View::Issued << 2;
        QTest::newRow("claim answered 503") << "claim" << unavailable << check << View::Claimed << 2;
        QTest::newRow("collect answered 503") << "collect" << unavailable << check << View::Paid << 3;
        QTest::newRow("release answered 503") << "release" << unavailable << check << View::Issued << 2;
        QTest::newRow("claim answer unreadable") << "claim" << garbled << unreadable << View::Claimed << 2;
        QTest::newRow("collect answer unreadable") << "collect" << garbled << unreadable << View::Paid << 3;
    }
    void failedActions()
    {
        QFETCH(QString, action);
        QFETCH(FakeResponse, answer);
        QFETCH(QString, error);
        QFETCH(View, after);
        QFETCH(int, lookups);
        Desk d;
        QVERIFY(d.f.started);
        // A claim starts from an issued invoice; collect and release need one already claimed by
        // this teller.
        QVERIFY(d.show(invoiceWith(action == u"claim" ? QJsonObject{{"status", "issued"}} : claimedByMe)));
        const QByteArray path = actionBase + action.toLatin1();
        d.f.service().on("POST", path, answer);
        // What the service holds now, as the reading after a lost answer finds it.
        const QJsonObject now = after == View::Claimed ? claimedByMe : after == View::Paid ? paid : QJsonObject{{"status", "issued"}};
        // A standing answer, set after show() has used its own. For a collection, the claimed
        // invoice queued below is served first, to the reading before the PIN, and this one to the
        // reading after the failure.
        d.f.service().on("GET", lookupPath, FakeResponse::json(answerWith(invoiceWith(now))));
        const int kind = action == u"claim" ? 0 : action == u"collect" ? 1 : 2;
        // A collection reads the invoice again before its PIN.
        if (kind == 1)
            d.f.service().enqueue("GET", lookupPath, FakeResponse::json(answerWith(invoiceWith(claimedByMe))));
        runTask(d.page->actTask(kind));
        // Exactly one POST, whatever the failure: the action is not repeated by itself, since that
        // could carry it out twice.
        QCOMPARE(d.f.service().countOf("POST", path), 1);
        // The collection's message is in its outcome and the others' in errorText(). The check
        // that follows makes sure a collection does not fill both.
        QCOMPARE(kind == 1 ? d.page->outcome()->text() : d.page->errorText(), error);
        if (kind == 1)
            QVERIFY(d.page->errorText().isEmpty());
        QCOMPARE(d.page->view(), after);
        QCOMPARE(d.f.service().countOf("GET", lookupPath), lookups);
        QVERIFY(!d.page->busy());
    }

    // A collection whose answer was lost, when the invoice read again shows
    // it still claimed, is sent again under the key of the first attempt:
    // the service finds the first one instead of counting the cash twice.
    // Once answered, the next collection has a key of its own.
    void aLostCollectionIsSentAgainUnderItsKey()
    {
        Desk d;
        QVERIFY(d.f.started);
        QVERIFY(d.show(invoiceWith(claimedByMe)));
        const QByteArray path = actionBase + "collect";
        // The three POST answers are used in order, one per attempt: lost, paid, paid. An extra
        // attempt by the page itself would shift them and break the views expected below.
        d.f.service().enqueue("POST", path, FakeResponse::dropped());
        d.f.service().enqueue("POST", path, FakeResponse::json(answerWith(invoiceWith(paid))));
        d.f.service().enqueue("POST", path, FakeResponse::json(answerWith(invoiceWith(paid))));
        // Each reading finds the invoice still claimed, both before a PIN and after the lost
        // answer. The page thus has no proof of payment and must offer the collection again.
        d.f.service().on("GET", lookupPath, FakeResponse::json(answerWith(invoiceWith(claimedByMe))));
        runTask(d.page->actTask(1));
        QCOMPARE(d.page->outcome()->text(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre."));
        // A lost answer is not a refusal: the cash may have been counted, so the outcome stays
        // open.
        QVERIFY(!d.page->outcome()->refused());
        QCOMPARE(d.page->view(), View::Claimed);
        runTask(d.page->actTask(1));
        QCOMPARE(d.page->view(), View::Paid);
        QCOMPARE(d.page->outcome()->tone(), OperationFeedbackTone::Success);
        // Shows the same invoice with the same claim once more. The third attempt thus repeats the
        // content of the first two, and only the fact that the second was answered sets it apart.
        QVERIFY(d.show(invoiceWith(claimedByMe)));
        runTask(d.page->actTask(1));
        const QList<RecordedRequest> sent = d.f.service().requestsTo("POST", path);
        QCOMPARE(sent.size(), 3);
        const QByteArray key = sent.at(0).header("idempotency-key");
        QVERIFY(!key.isEmpty());
        // The retry must reuse the key, while the third attempt must not, although its invoice,
        // claim and amount are the same. A key computed from those fields alone would fail the
        // next check.
        QCOMPARE(sent.at(1).header("idempotency-key"), key);
        QVERIFY(sent.at(2).header("idempotency-key") != key);
        QVERIFY(!sent.at(2).header("idempotency-key").isEmpty());
    }

    // Nothing leaves without a PIN, nor without a transaction PIN set up;
    // the invoice is read again before the collection's review: one taken
    // over elsewhere, paid meanwhile or of another amount is refused there,
    // with no PIN, and shown as it is now.
    void refusedBeforeSending_data()
    {
        QTest::addColumn<bool>("pinSetUp");
        // The column now is the invoice as found by the reading before the review. The page starts
        // from claimedByMe in every row, so a difference between the two is what gets refused.
        QTest::addColumn<QJsonObject>("now");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("told");
        QTest::addColumn<View>("shown");
        const QString changed = QStringLiteral("Cette facture a changé depuis sa prise en charge. Vérifiez-la avant de "
                                               "confirmer les espèces.");
        // The invoice is unchanged, so the dialog opens once and its cancelling ends the action
        // without a message.
        QTest::newRow("dialog cancelled") << true << claimedByMe << 1 << "" << "" << View::Claimed;
        // Here the message goes to errorText() and the outcome is not marked refused, unlike in
        // the rows where the invoice has changed.
        QTest::newRow("no transaction PIN") << false << claimedByMe << 0
                                            << "Configurez votre PIN transactionnel pour traiter la facture." << ""
                                            << View::Claimed;
        // The view is still Claimed because a claim_id is present, but cl-1 is not the cl-9 shown
        // before. Comparing the status alone would miss it.
        QTest::newRow("claimed elsewhere") << true << QJsonObject{{"status", "claimed"}, {"claim_id", "cl-1"}} << 0 << ""
                                           << changed << View::Claimed;
        QTest::newRow("paid meanwhile") << true << paid << 0 << "" << changed << View::Paid;
        // Status and claim are the same and only the amount differs, 15 instead of 150, so the
        // amount has to be compared as well.
        QTest::newRow("another amount") << true
                                        << QJsonObject{{"status", "claimed"}, {"claim_id", "cl-9"}, {"amount", "15.0000"}}
                                        << 0 << "" << changed << View::Claimed;
    }
    void refusedBeforeSending()
    {
        QFETCH(bool, pinSetUp);
        QFETCH(QJsonObject, now);
        QFETCH(int, asked);
        QFETCH(QString, error);
        QFETCH(QString, told);
        QFETCH(View, shown);
        Desk d;
        QVERIFY(d.f.started);
        QVERIFY(d.show(invoiceWith(claimedByMe)));
        d.f.service().on("GET", lookupPath, FakeResponse::json(answerWith(invoiceWith(now))));
        if (pinSetUp) {
            // With no answer in it, the scripted dialog behaves as one the teller closed. It is
            // still counted in asked.
            d.f.pin.answer.reset();
        } else {
            // The answer must be queued before the refresh that uses it, and the refresh must
            // finish before the action, which relies on the session's knowledge of the PIN.
            d.f.service().enqueue("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
            runTask(d.f.session.auth->refreshTransactionPinStatus());
        }
        runTask(d.page->actTask(1));
        QCOMPARE(d.f.service().countOf("POST", actionBase + "collect"), 0);
        QCOMPARE(d.f.pin.asked, asked);
        QCOMPARE(d.page->errorText(), error);
        // told is filled exactly in the rows where the invoice changed, so it also says whether
        // the outcome must be a refusal.
        QCOMPARE(d.page->outcome()->refused(), !told.isEmpty());
        if (!told.isEmpty())
            QCOMPARE(d.page->outcome()->text(), told);
        QCOMPARE(d.page->view(), shown);
        QVERIFY(!d.page->busy());
    }

    // The shown invoice belongs to its cash point, wallet generation and
    // reference: a change hides it, and an answer read for the first cash
    // point is dropped when it comes back after the change.
    void invoiceFollowsItsContext_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("another cash point") << "cabine";
        QTest::newRow("wallet reset") << "reset";
        QTest::newRow("reference typed") << "typing";
    }
    void invoiceFollowsItsContext()
    {
        QFETCH(QString, change);
        Desk d;
        QVERIFY(d.f.started);
        // Acts on the first desk only. The second desk below makes its change itself, at the
        // moment its request is under way.
        const auto apply = [&] {
            if (change == u"cabine")
                runTask(d.f.wallet->desk()->selectCabine(QStringLiteral("cb-3")));
            else if (change == u"reset")
                d.f.wallet->reset();
            else
                d.page->setReference(invoiceRef + u'0');
        };
        // In this first half the invoice is already on screen and the change alone must hide it,
        // with no new lookup.
        QVERIFY(d.show(invoiceWith({})));
        apply();
        QVERIFY(!d.page->hasInvoice());
        QCOMPARE(d.page->view(), View::None);
        // Typing is covered by the first half only; the late answer is tried for the cash point
        // and the wallet.
        if (change == u"typing")
            return;

        // The answer comes back after the change: nothing is shown.
        Desk late;
        QVERIFY(late.f.started);
        // The delay keeps the answer back long enough for the change to be made while the lookup
        // is pending.
        late.f.service().on("GET", lookupPath, FakeResponse::json(answerWith(invoiceWith({}))).withDelay(400));
        late.page->setReference(invoiceRef);
        // lookup() starts the reading and returns, whereas running lookupTask() would wait for its
        // end and leave no moment for the change.
        late.page->lookup();
        QVERIFY(late.page->busy());
        // The request must have reached the service before the change. Otherwise the test could
        // pass without any answer coming back late.
        QVERIFY(late.f.service().waitForRequests(late.f.service().requests().size() + 1));
        if (change == u"cabine")
            runTask(late.f.wallet->desk()->selectCabine(QStringLiteral("cb-3")));
        else
            late.f.wallet->reset();
        // Runs the event loop until the page is free again, so the late answer has its chance to
        // be shown before the next checks.
        QTRY_VERIFY(!late.page->busy());
        QVERIFY(!late.page->hasInvoice());
        // The late answer is dropped in silence: the teller has moved on, and an error about the
        // previous cash point would mislead.
        QVERIFY(late.page->errorText().isEmpty());
    }

    // The receipt file: nine lines, line breaks and other control
    // characters of the service's texts read as spaces, written where the
    // teller chose, byte for byte.
    void receiptFile()
    {
        Desk d;
        QVERIFY(d.f.started);
        QJsonObject changes = paid;
        // A tab, a carriage return with line feed, and an escape character. The pair must give one
        // space, not two, as the expected "Frais scolaires 2e trimestre" shows.
        changes.insert("description", "Frais\tscolaires\r\n2e\u001btrimestre");
        // U+2028 is Unicode's line separator and not a control character, so a filter on control
        // characters alone would let it break the line.
        changes.insert("organization_name", "Ecole\u2028Amani");
        // U+009B lies in the second range of control characters, above ASCII, and U+007F is
        // delete. The latter ends the text, so the expected line keeps a space at its end: the
        // result is not trimmed.
        changes.insert("external_reference", QString::fromUtf16(u"EA-2026\u009b014\u007f"));
        QVERIFY(d.show(invoiceWith(changes)));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recu.txt"));
        {
            // The inner scope closes the old file, and so flushes it, before the page writes to
            // the same path.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an older file, longer than the receipt will be, many times over, to be replaced whole");
        }
        d.files.saveAnswers = {path};
        // The spy has to be connected before saving starts, or the notice would be missed.
        QSignalSpy notices(d.page.get(), &CabinePartnerInvoiceScreenState::notice);
        runTask(d.page->saveReceiptTask());
        QCOMPARE(d.files.saveRequests.size(), 1);
        QCOMPARE(d.files.saveRequests.first().title, QStringLiteral("Enregistrer le reçu"));
        QCOMPARE(d.files.saveRequests.first().suggestedName, QStringLiteral("RC-0123456789ABCDEF0123456789ABCDEF.txt"));
        QVERIFY(d.files.saveRequests.first().nameFilters.join(u' ').contains(QStringLiteral("*.txt")));
        QFile written(path);
        // Opened without text mode, so line ends are not translated and the comparison sees the
        // bytes as they are on disk.
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file keeps the service's own values, "150.0000" and the UTC time as sent, where the
        // screen formats the amount. There is no line feed after the last line, and no byte order
        // mark.
        const QByteArray expected = QStringLiteral("ZORVANE · Reçu d’encaissement en cabine\n"
                                                   "Reçu RC-0123456789ABCDEF0123456789ABCDEF\n"
                                                   "Établissement Ecole Amani\n"
                                                   "Facture FAC-00112233445566778899AABBCCDDEEFF\n"
                                                   "Dossier EA-2026 014 \n"
                                                   "Frais scolaires 2e trimestre\n"
                                                   "Montant encaissé 150.0000 USD\n"
                                                   "Date du paiement (UTC) 2026-12-16T10:15:00Z\n"
                                                   "Paiement confirmé par Zorvane")
                                        .toUtf8();
        QCOMPARE(written.readAll(), expected);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Reçu enregistré."));
        QVERIFY(d.page->errorText().isEmpty());
    }

    // Cancelled, refused by the file system, or not a well-formed receipt.
    void receiptFileNotWritten_data()
    {
        // The invoice is paid in each row; only the form of the receipt number and the answer of
        // the dialog vary.
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("answer"); // "cancel", "missing folder"
        QTest::addColumn<int>("dialogs");
        QTest::addColumn<QString>("error");
        const QString failed = QStringLiteral("L’enregistrement du reçu a échoué. Le paiement reste consultable par sa référence.");
        QTest::newRow("dialog cancelled") << "RC-0123456789ABCDEF0123456789ABCDEF" << "cancel" << 1 << "";
        QTest::newRow("folder missing") << "RC-0123456789ABCDEF0123456789ABCDEF" << "missing folder" << 1 << failed;
        // The number has 32 digits but in small letters. The file would be named after it, and no
        // dialog opens for a number that is not in the exact form.
        QTest::newRow("lower-case receipt") << "RC-0123456789abcdef0123456789abcdef" << "cancel" << 0 << "";
        QTest::newRow("short receipt") << "RC-0123" << "cancel" << 0 << "";
    }
    void receiptFileNotWritten()
    {
        QFETCH(QString, receipt);
        QFETCH(QString, answer);
        QFETCH(int, dialogs);
        QFETCH(QString, error);
        Desk d;
        QVERIFY(d.f.started);
        QJsonObject changes = paid;
        changes.insert("receipt_number", receipt);
        QVERIFY(d.show(invoiceWith(changes)));
        // A malformed number is still shown on the page; it is only the saving that demands the
        // exact form.
        QCOMPARE(d.page->receiptLine(), QStringLiteral("Reçu ") + receipt);
        QTemporaryDir dir;
        // An empty path is how the dialog reports a cancel. The folder "absent" is not created in
        // the temporary directory, so opening a file in it fails.
        d.files.saveAnswers = {answer == u"cancel" ? QString() : dir.filePath(QStringLiteral("absent/recu.txt"))};
        QSignalSpy notices(d.page.get(), &CabinePartnerInvoiceScreenState::notice);
        runTask(d.page->saveReceiptTask());
        QCOMPARE(d.files.saveRequests.size(), dialogs);
        QCOMPARE(d.page->errorText(), error);
        // A failed or abandoned save must not announce success, so no notice is allowed in any
        // row.
        QCOMPARE(notices.size(), 0);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("absent/recu.txt"))));
    }
};

// Supplies a main() with an event loop but no graphical interface, so the tests run without a
// display. The include below is needed because the Q_OBJECT class is defined in this source and
// not in a header.
QTEST_GUILESS_MAIN(TestCabinePartnerInvoices)
#include "tst_cabine_partner_invoices.moc"
