// The bank desk's dialogs without a window: the provisional partner bank
// test, and the control of a deposit (amount and reference checks in their
// order, the photo that must be viewed, the lock on a session change), with
// the photo read from the fake wallet service over loopback.

#include "app/personal/payments/payments_fixture.h"

#include "foundation/moneystep/money_step.h"
#include "professional/bankdesk/bank_deposit_cancel_state.h"
#include "professional/bankdesk/bank_deposit_review_state.h"
#include "professional/bankdesk/bank_ticket_actions_state.h"
#include "professional/bankdesk/bank_ticket_text.h"
#include "professional/bankdesk/bank_withdrawal_proof_state.h"
#include "professional/bankdesk/partner_bank.h"
#include "client/json/ordered_json.h"
#include "personal/deposit/funding_proof_preview_state.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// Encodes a plain 24 by 16 picture in the given format. The size is checked again after the trip
// through the service, and the same format gives the same bytes again, which withdrawalProofSteps
// uses to compare the returned file.
QByteArray photo(const char *format)
{
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(QColor(0x2a, 0x6f, 0xdb));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The bytes are taken by value so that the coroutine frame owns them. With a reference, a task
// resumed later could read an array that no longer exists.
QCoro::Task<QByteArray> giveBytes(QByteArray bytes)
{
    co_return bytes;
}

// The co_return is not reached, but it is what makes this function a coroutine. The exception is
// therefore kept in the task and surfaces where the task is awaited, like a failed download, and
// not at the call.
QCoro::Task<QByteArray> failLoading()
{
    throw std::runtime_error("unreachable");
    co_return QByteArray();
}

// A review of a 100 USD ticket whose photo loads from `bytes` (a failure
// when empty).
struct Review {
    // Without an auth provider the review has no session to follow. The client is null in either
    // case, so the photo has to come from the loader set below.
    explicit Review(AuthProvider *auth = nullptr)
        : state(auth, nullptr)
    {
        state.setAmount(QStringLiteral("100.0000"));
        state.setCurrency(QStringLiteral("USD"));
        state.setPreparedBy(QStringLiteral("Agnès Mbuyi"));
        state.setRecordedReference(QStringLiteral("BRD-2209-118"));
        // bytes is read when the loader runs, not when it is set. A test can thus change it
        // between two views: empty it for a failure, put other content in it, then restore it. The
        // lambda captures this, so a Review must stay where it was built.
        state.setProofLoader([this]() -> QCoro::Task<QByteArray> {
            if (bytes.isEmpty())
                return failLoading();
            return giveBytes(bytes);
        });
        // Called last, once the ticket data and the loader are in place, so a new Review is an
        // opened dialog with empty fields.
        state.begin();
    }
    // Opens the photo and closes it, as the controller does.
    bool viewPhoto()
    {
        // Returns when loading has ended, well or badly; whether the photo can be shown is then
        // read from the preview.
        runTask(state.viewTask());
        if (!state.preview()->isOpen())
            return false;
        // The view is counted when the preview closes with the session still current. Opening it
        // is not enough, as callerTestFailsAroundThePhoto shows.
        state.preview()->close();
        return state.proofViewed();
    }
    // Declared before state, so it is filled before state is built and outlives it, which suits a
    // loader that reads it.
    QByteArray bytes = photo("PNG");
    BankDepositReviewState state;
};

// Takes the text through QJsonDocument and OrderedJson to BankTicket::fromJson. Text that is not a
// JSON object becomes an empty object, so a slip in a literal shows up as missing fields and not
// as a parse error.
BankTicket ticketOf(const QByteArray &json)
{
    return BankTicket::fromJson(OrderedJson::fromQJson(QJsonDocument::fromJson(json).object()));
}

// A deposit with several cases in one: a zero fee, a source reference but no bank reference,
// control reserved to someone other than user-1, and a block reason as well. ticket_id and
// cash_ticket_id differ so that a mix-up of the two would show in the cancellation request.
const QByteArray pendingDeposit = R"({"ticket_id":"bt-1","cash_ticket_id":"ct-1","ticket_code":"BK-4Q7Z",
 "operation_type":"deposit","status":"issued","bank_name":"Rawbank","branch_name":"Gombe",
 "customer_label":"Amani Kabila","amount":"150.0000","amount_exact":"150.0000","fee_amount":0,"currency":"USD",
 "created_at":"2026-12-16T08:10:00Z","can_cancel":true,
 "deposit_control":{"approval_actor_id":"other-manager","approval_block_reason":"Contrôle réservé.",
   "source_reference":"BRD-118","created_by_label":"Agnès Mbuyi"}})";

// Keeps the order of the rows, so one comparison covers which rows are present and in what
// sequence.
QStringList labelsOf(const QVariantList &rows)
{
    QStringList labels;
    for (const QVariant &row : rows)
        labels << row.toMap().value(QStringLiteral("label")).toString();
    return labels;
}

} // namespace

// The states are driven directly, with no QML. Tests that pass null providers check the rules of
// the fields alone; those with a PaymentsFixture add a real session or the loopback service.
class TestBankDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Just the JSON boolean true counts. The text "true" and the number 1, which a loose
    // conversion would accept, have to give false, as do null, a missing field and an array.
    void provisionalBank_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("provisional");
        QTest::newRow("true") << QByteArray(R"({"bank_id":"b1","configuration_provisional":true})") << true;
        QTest::newRow("false") << QByteArray(R"({"configuration_provisional":false})") << false;
        QTest::newRow("text") << QByteArray(R"({"configuration_provisional":"true"})") << false;
        QTest::newRow("number") << QByteArray(R"({"configuration_provisional":1})") << false;
        QTest::newRow("null") << QByteArray(R"({"configuration_provisional":null})") << false;
        QTest::newRow("absent") << QByteArray(R"({"bank_id":"b1"})") << false;
        QTest::newRow("not a record") << QByteArray("[true]") << false;
    }
    // The same record goes through both overloads, as ordered JSON and as a QVariant, so the two
    // cannot drift apart.
    void provisionalBank()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, provisional);
        const QJsonDocument document = QJsonDocument::fromJson(record);
        // The last row is an array, which has no object to return, so it is passed on as an array
        // to test a value that is not a record.
        const QJsonValue value = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
        const OrderedJson ordered = OrderedJson::fromQJson(value);
        QCOMPARE(PartnerBankRules::isProvisional(&ordered), provisional);
        QCOMPARE(PartnerBankRules::isProvisional(document.toVariant()), provisional);
        // The cast names the pointer overload, so this line tests a null record and the next an
        // invalid QVariant.
        QVERIFY(!PartnerBankRules::isProvisional(static_cast<const OrderedJson *>(nullptr)));
        QVERIFY(!PartnerBankRules::isProvisional(QVariant()));
    }

    // Several words of the service share one label: initiated and issued both read Émis, paid and
    // completed both read Terminé. The label alone therefore does not tell the status.
    void statusLabels_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("initiated") << "initiated" << "Émis";
        QTest::newRow("issued") << "issued" << "Émis";
        QTest::newRow("printed") << "printed" << "Imprimé";
        QTest::newRow("presented") << "presented" << "Présenté";
        QTest::newRow("validated") << "validated" << "Validé";
        QTest::newRow("paid") << "paid" << "Terminé";
        QTest::newRow("completed") << "completed" << "Terminé";
        QTest::newRow("expired") << "expired" << "Expiré";
        QTest::newRow("cancelled") << "cancelled" << "Annulé";
        QTest::newRow("rejected") << "rejected" << "Rejeté";
        // A word of the service the desk does not name: the shared labels;
        // a word no label names is shown as it came.
        QTest::newRow("shared label") << "pending" << "En attente";
        QTest::newRow("unknown") << "on_hold" << "on_hold";
        QTest::newRow("unknown, one word") << "odd" << "odd";
    }
    void statusLabels()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QCOMPARE(BankTicketText::statusLabel(status), label);
    }

    // Follows one ticket from a reader who may not control it, to one who may, to a session that
    // has changed. The expectations depend on that order.
    void ticketDetails()
    {
        // The cast picks the constructor taking an AuthProvider. With none given, the session's
        // state is set by hand through setCurrent further down.
        BankTicketActionsState actions(static_cast<AuthProvider *>(nullptr));
        actions.setActorId(QStringLiteral("user-1"));
        actions.setTicket(ticketOf(pendingDeposit));
        QCOMPARE(actions.title(), QStringLiteral("Ticket de dépôt"));
        QCOMPARE(actions.code(), QStringLiteral("BK-4Q7Z"));
        // No fee row for a zero fee, no account row without an account,
        // the recorded reference when the ticket has no bank reference.
        QCOMPARE(labelsOf(actions.rows()),
                 QStringList({"État", "Banque", "Guichet", "Client", "Montant", "Créé le", "Créé par",
                              "Référence bancaire"}));
        // Rows count from 0, so 4 is Montant and 5 is Créé le. The amount "150.0000" is shown with
        // two decimals and a comma. For the date, Kinshasa is one hour ahead of UTC, so 08:10Z
        // becomes 09:10 on the same day.
        QCOMPARE(actions.rows().at(4).toMap().value("value").toString(), QStringLiteral("150,00 USD"));
        // In Kinshasa time, never the service's ISO text.
        QCOMPARE(actions.rows().at(5).toMap().value("value").toString(), QStringLiteral("16/12/2026 09:10"));
        // BRD-118 is the source_reference inside deposit_control, used because the ticket itself
        // has no bank reference.
        QCOMPARE(actions.rows().last().toMap().value("value").toString(), QStringLiteral("BRD-118"));
        // Reserved to another manager: refresh, even with a block reason.
        QCOMPARE(actions.note(), QStringLiteral("Actualisez les tickets pour vérifier vos droits sur ce dépôt."));
        QVERIFY(actions.canCancelDeposit());
        QVERIFY(!actions.hasReceipt());
        // The spy is set before the first, refused process(). That call must not emit, so the
        // total of 2 below is made of one accepted process() and one accepted cancelDeposit().
        QSignalSpy chosen(&actions, &BankTicketActionsState::chosen);
        QVERIFY(!actions.process());
        // The right to process lifts the refusal and also empties the note, since there is nothing
        // left to explain.
        actions.setCanProcess(true);
        QVERIFY(actions.note().isEmpty());
        QCOMPARE(actions.processLabel(), QStringLiteral("Contrôler le dépôt"));
        QVERIFY(actions.process());
        QVERIFY(actions.cancelDeposit());
        QCOMPARE(chosen.size(), 2);
        // A changed session overrides rights granted earlier: canProcess was set and the ticket
        // allows cancelling, yet both actions are refused and the count stays at 2.
        actions.setCurrent(false);
        QVERIFY(actions.sessionChanged());
        QCOMPARE(actions.title(), QStringLiteral("Session modifiée"));
        QVERIFY(!actions.process());
        QVERIFY(!actions.cancelDeposit());
        QCOMPARE(chosen.size(), 2);
    }

    // The first row has a block reason and no reserved controller, so the reason is shown. In
    // pendingDeposit the reservation to someone else comes before the reason, so the two cases
    // belong together when the order of tests in closingNote changes.
    void closingNotes_data()
    {
        QTest::addColumn<QByteArray>("ticket");
        QTest::addColumn<QString>("note");
        QTest::newRow("block reason")
            << QByteArray(R"({"operation_type":"deposit","status":"issued","deposit_control":{"approval_block_reason":"Le préparateur ne contrôle pas son dépôt."}})")
            << "Le préparateur ne contrôle pas son dépôt.";
        QTest::newRow("reserved to me")
            << QByteArray(R"({"operation_type":"deposit","status":"issued","deposit_control":{"approval_actor_id":"user-1"}})")
            << "Ce dépôt attend le contrôle d’un gérant affecté ou d’un Root indépendant.";
        QTest::newRow("withdrawal")
            << QByteArray(R"({"operation_type":"withdrawal","status":"approved","fee_amount":"1.5000","currency":"CDF"})")
            << "La vérification et la remise relèvent du personnel affecté au guichet.";
        QTest::newRow("paid") << QByteArray(R"({"operation_type":"withdrawal","status":"paid"})") << QString();
    }
    // The reader is user-1 throughout, which makes the approval_actor_id of the second row the
    // reader's own.
    void closingNotes()
    {
        QFETCH(QByteArray, ticket);
        QFETCH(QString, note);
        QCOMPARE(BankTicketText::closingNote(ticketOf(ticket), QStringLiteral("user-1"), false), note);
    }

    // Here the amounts are JSON numbers, not text, and have to format alike: 20 gives 20,00 CDF
    // and 1.5 gives 1,50 CDF. The client's name is joined from first_name and last_name as there
    // is no customer_label, and the absent bank, branch and date leave no rows.
    void feeAndCustomerRows()
    {
        const BankTicket withdrawal = ticketOf(R"({"operation_type":"withdrawal","status":"paid","amount":20,
            "fee_amount":1.5,"currency":"CDF","user":{"user_id":"u-9","first_name":"Bintou","last_name":"Diallo"},
            "target_account_number":"243000000000123"})");
        const QVariantList rows = BankTicketText::detailRows(withdrawal);
        QCOMPARE(labelsOf(rows), QStringList({"État", "Client", "Compte bénéficiaire", "Montant", "Frais"}));
        QCOMPARE(rows.at(1).toMap().value("value").toString(), QStringLiteral("Bintou Diallo"));
        QCOMPARE(rows.at(3).toMap().value("value").toString(), QStringLiteral("20,00 CDF"));
        QCOMPARE(rows.at(4).toMap().value("value").toString(), QStringLiteral("1,50 CDF"));
        QCOMPARE(BankTicketText::processLabel(withdrawal), QStringLiteral("Vérifier le retrait"));
    }

    // Two gates in turn: begin() needs a cash ticket id and a current session, then canContinue()
    // needs the box ticked and a reason long enough once trimmed.
    void cancellationNeedsATicketToCancel()
    {
        // No provider, client or PIN is needed, since nothing here goes as far as sending.
        BankDepositCancelState cancel(nullptr, nullptr, nullptr);
        // can_cancel is true, yet an empty cash_ticket_id is refused, because the request would
        // have no ticket to name.
        cancel.setTicket(ticketOf(R"({"operation_type":"deposit","status":"issued","can_cancel":true,"cash_ticket_id":""})"));
        QVERIFY(!cancel.begin());
        cancel.setTicket(ticketOf(pendingDeposit));
        cancel.setCurrent(false);
        QVERIFY(!cancel.begin());
        cancel.setCurrent(true);
        QVERIFY(cancel.begin());
        // Ticked first, so that the refusals that follow are due to the reason alone.
        cancel.setNoCashConfirmed(true);
        // The length is counted without the outer blanks: Erreur7 has 7 characters and is refused,
        // eight spaces count as none, and Doublon! has 8 and passes.
        cancel.setReason(QStringLiteral("  Erreur7  "));
        QVERIFY(!cancel.canContinue());
        cancel.setReason(QStringLiteral("        "));
        QVERIFY(!cancel.canContinue());
        cancel.setReason(QStringLiteral(" Doublon!  "));
        QVERIFY(cancel.canContinue());
        // The reason is still valid here, which shows that the box is required on its own.
        cancel.setNoCashConfirmed(false);
        QVERIFY(!cancel.canContinue());
        // Text that is too long is cut on entry, 600 characters to 500, and not refused.
        cancel.setReason(QString(600, u'x'));
        QCOMPARE(cancel.reason().size(), 500);
    }

    // The request over loopback: its body, the proof of this very ticket,
    // and nothing sent once the session changed during the PIN.
    void cancellationRequest_data()
    {
        // In the second row the service reports success, but for ct-2 when ct-1 was asked, so it
        // must not count as cancelled. The third row has an answer that would confirm, so its
        // expected false can come from the lock alone.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("lockDuringPin");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("failure");
        QTest::newRow("confirmed")
            << QByteArray(R"({"success":true,"ticket":{"cash_ticket_id":"ct-1","status":"cancelled"}})") << false << true
            << QString();
        QTest::newRow("another ticket")
            << QByteArray(R"({"success":true,"ticket":{"cash_ticket_id":"ct-2","status":"cancelled"}})") << false << false
            << "Annulation non confirmée. Actualisez les tickets pour vérifier son état.";
        QTest::newRow("locked during the PIN")
            << QByteArray(R"({"success":true,"ticket":{"cash_ticket_id":"ct-1","status":"cancelled"}})") << true << false
            << QString();
    }
    void cancellationRequest()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, lockDuringPin);
        QFETCH(bool, cancelled);
        QFETCH(QString, failure);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The route is set in the locked case too. A request sent by mistake would then succeed
        // and be noticed, not fail for another reason.
        f.service().on("POST", "/v1/bank/cash/cancel",
                       FakeResponse::json(QJsonDocument::fromJson(answer).object()));
        // The hook runs while the fixture's PIN prompt is open, after the question and before any
        // request, which is the moment a late session check has to cover.
        if (lockDuringPin)
            f.pin.whileOpen = [&f] { f.session.auth->lock(); };
        BankDepositCancelState cancel(f.session.auth.get(), &f.session.client, f.pinAsk());
        cancel.setActorId(QStringLiteral("user-1"));
        cancel.setTicket(ticketOf(pendingDeposit));
        QVERIFY(cancel.begin());
        cancel.setReason(QStringLiteral("Dépôt saisi deux fois"));
        cancel.setNoCashConfirmed(true);
        QSignalSpy finished(&cancel, &BankDepositCancelState::finished);
        QSignalSpy failed(&cancel, &BankDepositCancelState::failed);
        // Taken just before the task, so requests made earlier while the fixture was set up do not
        // count.
        const qsizetype before = f.service().requests().size();
        runTask(cancel.proceedTask());
        // finished comes exactly once in all three cases, and its argument tells whether the
        // ticket was cancelled. A caller can rely on it to close, whatever happened.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), cancelled);
        QCOMPARE(f.pin.title, QStringLiteral("PIN du responsable"));
        QCOMPARE(f.pin.subtitle, QStringLiteral("Confirmer l’annulation de ce dépôt."));
        // A lock is not reported through failed, and there is no cancellation request to look at,
        // so the remaining checks do not apply.
        if (lockDuringPin) {
            QCOMPARE(f.service().requests().size(), before);
            QCOMPARE(failed.size(), 0);
            return;
        }
        // The cancellation is the latest request, because proceedTask() has ended and nothing else
        // has been sent since.
        const auto &sent = f.service().requests().last();
        QCOMPARE(sent.path, QByteArray("/v1/bank/cash/cancel"));
        const QJsonObject body = sent.json();
        // ct-1 is the cash_ticket_id; sending the ticket_id, bt-1, would fail here. The ticked box
        // travels as no_cash_movement.
        QCOMPARE(body.value("cash_ticket_id").toString(), QStringLiteral("ct-1"));
        QCOMPARE(body.value("pin").toString(), QStringLiteral("9173"));
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Dépôt saisi deux fois"));
        QCOMPARE(body.value("no_cash_movement").toBool(), true);
        QCOMPARE(failed.size(), failure.isEmpty() ? 0 : 1);
        if (!failure.isEmpty())
            QCOMPARE(failed.first().first().toString(), failure);
    }

    void withdrawalReference_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("accepted");
        // 163 characters are typed, two blanks before and one after 160 letters, so blanks around
        // a reference of full length must not get it refused.
        QTest::newRow("160 after trimming") << ("  " + QString(160, u'B') + " ") << true;
        QTest::newRow("plain") << "SORT-2026-0042" << true;
        QTest::newRow("N/A") << "N/A" << false;
        QTest::newRow("Ticket") << "Ticket" << false;
        QTest::newRow("Sans référence") << "Sans référence" << false;
        QTest::newRow("separators") << "- # - / :" << false;
        QTest::newRow("control character") << QStringLiteral("SORT") + QChar(7) << false;
        QTest::newRow("empty") << "" << false;
    }
    // Photo and box are both in order, so the reference alone decides the result of verify().
    void withdrawalReference()
    {
        QFETCH(QString, reference);
        QFETCH(bool, accepted);
        BankWithdrawalProofState proof(static_cast<AuthProvider *>(nullptr));
        proof.begin();
        proof.setReference(reference);
        proof.setProof(FundingProofFile(QStringLiteral("sortie.png"), photo("PNG")));
        proof.setReceiptChecked(true);
        QCOMPARE(proof.verify(), accepted);
        QCOMPARE(proof.referenceError().isEmpty(), accepted);
        if (!accepted)
            QCOMPARE(proof.referenceError(), QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères."));
    }

    // Walks through the form, the summary, back to the form, the summary again and the
    // confirmation, on one state object. Each verify() depends on what the earlier lines left in
    // the fields.
    void withdrawalProofSteps()
    {
        BankWithdrawalProofState proof(static_cast<AuthProvider *>(nullptr));
        proof.setAmount(QStringLiteral("250.0000"));
        proof.setCurrency(QStringLiteral("USD"));
        proof.begin();
        // No fee has been given yet, so there is no line at all, as opposed to a line showing
        // zero.
        QVERIFY(proof.feeLine().isEmpty());
        proof.setFeeAmount(QStringLiteral("2.5000"));
        QCOMPARE(proof.feeLine(), QStringLiteral("Frais Zorvane distincts : 2,50 USD"));
        QCOMPARE(proof.title(), QStringLiteral("Ticket bancaire de sortie"));
        // Cut on entry, 170 characters to 160.
        proof.setReference(QString(170, u'R'));
        QCOMPARE(proof.reference().size(), 160);
        proof.setReference(QStringLiteral(" SORT-0042 "));
        // The reference is valid here, so the refusal and its message concern the missing photo
        // and box.
        QVERIFY(!proof.verify());
        QCOMPARE(proof.errorText(), QStringLiteral("Joignez le ticket bancaire et confirmez son contrôle."));

        // Photo first, then the box: the tick vouches for the photo present at that moment, so
        // setting another photo afterwards takes it back.
        proof.setProof(FundingProofFile(QStringLiteral("sortie.png"), photo("PNG")));
        proof.setReceiptChecked(true);
        // A second photo unticks the box.
        proof.setProof(FundingProofFile(QStringLiteral("sortie-2.jpg"), photo("JPG")));
        QVERIFY(!proof.receiptChecked());
        QVERIFY(!proof.verify());
        proof.setReceiptChecked(true);

        // A review can be requested once it has been offered, and just from the form: the same
        // call is refused again below while the summary is shown.
        QVERIFY(!proof.requestReview());
        proof.setReviewOffered(true);
        QSignalSpy review(&proof, &BankWithdrawalProofState::reviewRequested);
        QVERIFY(proof.requestReview());
        QCOMPARE(review.size(), 1);

        // A successful verify() moves on to the summary. The reference is shown there without its
        // blanks, and the file named is the second one.
        QVERIFY(proof.verify());
        QCOMPARE(proof.title(), QStringLiteral("Récapitulatif du retrait"));
        QCOMPARE(proof.summaryReference(), QStringLiteral("Référence bancaire : SORT-0042"));
        QCOMPARE(proof.summaryFile(), QStringLiteral("Pièce jointe : sortie-2.jpg"));
        QVERIFY(proof.previewDrawable());
        QVERIFY(!proof.requestReview());
        // Going back loses nothing: the text returns as typed, blanks included, and the box stays
        // ticked since the photo did not change. Trimming applies to the summary and the result,
        // not to the field.
        proof.edit();
        QVERIFY(!proof.summaryStep());
        QCOMPARE(proof.reference(), QStringLiteral(" SORT-0042 "));
        QVERIFY(proof.receiptChecked());
        QCOMPARE(proof.proof().name(), QStringLiteral("sortie-2.jpg"));
        QVERIFY(proof.verify());
        QSignalSpy proven(&proof, &BankWithdrawalProofState::proven);
        // confirm() emits the proof once, with the trimmed reference and the unaltered bytes of
        // the second photo.
        QVERIFY(proof.confirm());
        QCOMPARE(proven.size(), 1);
        const auto result = proven.first().first().value<BankWithdrawalProof>();
        QCOMPARE(result.bankReference(), QStringLiteral("SORT-0042"));
        QCOMPARE(result.file().bytes(), photo("JPG"));

        // An image that cannot be decoded still goes through, with the notice.
        proof.begin();
        // The first 8 bytes are the PNG signature and the other 6 are no image data, so the file
        // is recognised by its beginning but cannot be drawn. The length is given explicitly to
        // match those 14 bytes.
        proof.setProof(FundingProofFile(QStringLiteral("abime.png"), QByteArray("\x89PNG\r\n\x1a\nbroken", 14)));
        QVERIFY(!proof.previewDrawable());
    }

    // The loss is final for this opening: the lock empties the form, and unlocking neither
    // restores it nor lets new input in.
    void withdrawalProofSessionLost()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        BankWithdrawalProofState proof(f.session.auth.get());
        proof.begin();
        proof.setReference(QStringLiteral("SORT-0042"));
        proof.setProof(FundingProofFile(QStringLiteral("sortie.png"), photo("PNG")));
        proof.setReceiptChecked(true);
        f.session.auth->lock();
        QVERIFY(proof.sessionLost());
        QCOMPARE(proof.title(), QStringLiteral("Session modifiée"));
        QVERIFY(proof.reference().isEmpty());
        QVERIFY(proof.proof().isEmpty());
        // After the unlock the session is usable again, yet the state still reports it lost,
        // ignores a new photo and refuses both verify() and confirm(). Someone else may have
        // unlocked it.
        f.session.auth->unlock();
        QVERIFY(proof.sessionLost());
        proof.setProof(FundingProofFile(QStringLiteral("sortie.png"), photo("PNG")));
        QVERIFY(proof.proof().isEmpty());
        QVERIFY(!proof.verify());
        QVERIFY(!proof.confirm());
    }

    // The typed amount against a ticket of 100.0000 USD, and the reference.
    void reviewFields_data()
    {
        // Two different errors for the amount. Text that is no amount, zero, or more than four
        // decimals asks for an amount; a well-formed amount that is not the ticket's says that it
        // differs.
        QTest::addColumn<QString>("counted");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("countedError");
        QTest::addColumn<QString>("referenceError");
        const QString ok = QStringLiteral("BQ-77812");
        const QString enter = QStringLiteral("Saisissez le montant reçu.");
        const QString differs = QStringLiteral("Le montant reçu doit correspondre au ticket.");
        const QString badRef = QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères.");
        QTest::newRow("whole") << "100" << ok << QString() << QString();
        QTest::newRow("comma") << "100,00" << ok << QString() << QString();
        QTest::newRow("four decimals") << "100.0000" << ok << QString() << QString();
        // Compared at four decimals and not as displayed: 99.9999 would round to 100,00 on screen
        // and is still refused.
        QTest::newRow("one unit less") << "99.9999" << ok << differs << QString();
        QTest::newRow("empty") << "" << ok << enter << QString();
        QTest::newRow("zero") << "0" << ok << enter << QString();
        QTest::newRow("letters") << "cent" << ok << enter << QString();
        QTest::newRow("five decimals") << "1,23456" << ok << enter << QString();
        QTest::newRow("n/a") << "100" << "n/a" << QString() << badRef;
        QTest::newRow("cash") << "100" << "cash" << QString() << badRef;
        QTest::newRow("dashes") << "100" << "----" << QString() << badRef;
        QTest::newRow("blank") << "100" << "   " << QString() << badRef;
        // Both messages are expected together, so the check of the reference must not be skipped
        // when the amount is wrong.
        QTest::newRow("both wrong") << "abc" << "ticket" << enter << badRef;
    }
    void reviewFields()
    {
        QFETCH(QString, counted);
        QFETCH(QString, reference);
        QFETCH(QString, countedError);
        QFETCH(QString, referenceError);
        Review review;
        // The photo is viewed and the box ticked beforehand, which leaves the two fields as the
        // sole reason for a refusal.
        QVERIFY(review.viewPhoto());
        review.state.setAttested(true);
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        review.state.setCountedAmount(counted);
        review.state.setBankReference(reference);
        const bool accepted = countedError.isEmpty() && referenceError.isEmpty();
        QCOMPARE(review.state.confirm(), accepted);
        QCOMPARE(review.state.countedError(), countedError);
        QCOMPARE(review.state.referenceError(), referenceError);
        QCOMPARE(reviewed.size(), accepted ? 1 : 0);
        if (accepted) {
            const auto result = reviewed.first().first().value<BankDepositReview>();
            // Whether 100, 100,00 or 100.0000 was typed, the result carries the one form 100.0000,
            // so a receiver need not parse what the user wrote.
            QCOMPARE(result.countedAmount(), QStringLiteral("100.0000"));
            QCOMPARE(result.bankReference(), reference.trimmed());
        }
    }

    // Given a step's outcome, a wrong count is that step's refusal at its
    // amount, shown at the field and withdrawn once counted again; the
    // reference stays the field's own.
    void miscountThroughTheStepOutcome()
    {
        Review review;
        MoneyStepOutcome outcome;
        // With an outcome set, the wrong count is reported there under the step's name as well as
        // at the field, and the two texts have to agree.
        review.state.setOutcome(&outcome);
        review.state.setStepName(MoneyStepNames::rootDepositControl);
        QVERIFY(review.viewPhoto());
        review.state.setAttested(true);
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        // A valid reference, so that the first refusal comes from the count alone.
        review.state.setBankReference(QStringLiteral("BQ-77812"));
        review.state.setCountedAmount(QStringLiteral("99.9999"));
        QVERIFY(!review.state.confirm());
        const QString differs = QStringLiteral("Le montant reçu doit correspondre au ticket.");
        QVERIFY(outcome.refused());
        QCOMPARE(outcome.stepName(), MoneyStepNames::rootDepositControl);
        QCOMPARE(outcome.amountText(), differs);
        QCOMPARE(review.state.countedError(), differs);

        // A wrong reference as well: the count through the outcome, the
        // reference at its field.
        review.state.setBankReference(QStringLiteral("n/a"));
        QVERIFY(!review.state.confirm());
        QCOMPARE(outcome.amountText(), differs);
        QCOMPARE(review.state.referenceError(), QStringLiteral("Référence bancaire exacte, de 1 à 160 caractères."));

        // Counted again: the refusal goes from the outcome and the field.
        review.state.setCountedAmount(QStringLiteral("100"));
        // The refusal disappears as soon as the amount is changed, before any new confirm(). The
        // reference is still wrong at this point, which shows that the two errors are cleared
        // apart.
        QVERIFY(!outcome.shown());
        QVERIFY(review.state.countedError().isEmpty());
        review.state.setBankReference(QStringLiteral("BQ-77812"));
        QVERIFY(review.state.confirm());
        QCOMPARE(reviewed.size(), 1);
        QVERIFY(!outcome.shown());

        // A refusal left at closing goes with the opening.
        review.state.setCountedAmount(QStringLiteral("101"));
        QVERIFY(!review.state.confirm());
        QVERIFY(outcome.refused());
        // The outcome belongs to the caller and outlives the opening, so release() has to withdraw
        // a refusal that is still shown.
        review.state.release();
        QVERIFY(!outcome.shown());
    }

    // One character too many, 161, is dropped on entry. The field therefore cannot hold a
    // reference too long to be accepted.
    void referenceIsCutAt160()
    {
        Review review;
        review.state.setBankReference(QString(161, u'R'));
        QCOMPARE(review.state.bankReference().size(), 160);
    }

    // The photo first, then the attestation; a failed load keeps the button
    // usable and the confirmation blocked.
    void photoAndAttestationInOrder()
    {
        Review review;
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        // Both fields are valid from the start, so the refusals that follow concern the photo and
        // then the attestation, in that order.
        review.state.setCountedAmount(QStringLiteral("100"));
        review.state.setBankReference(QStringLiteral("  BQ-77812  "));
        QVERIFY(!review.state.confirm());
        QCOMPARE(review.state.errorText(), QStringLiteral("Consultez le justificatif avant de confirmer."));

        // The emptied bytes make the loader take the failing path. They are kept aside so that the
        // same dialog can succeed later.
        const QByteArray good = review.bytes;
        review.bytes.clear();
        runTask(review.state.viewTask());
        QCOMPARE(review.state.errorText(),
                 QStringLiteral("Le justificatif ne peut pas être chargé. La validation reste bloquée."));
        // The loading flag has to drop after a failure as well; if it stayed up, a second attempt
        // would be held back.
        QVERIFY(!review.state.proofLoading());
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.preview()->isOpen());
        // A GIF header, loaded without error but not accepted as a photo. It contains zero bytes,
        // so the length of 13 is given explicitly; otherwise the array would end at the first
        // zero.
        review.bytes = QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
        runTask(review.state.viewTask());
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.errorText().isEmpty());

        review.bytes = good;
        QVERIFY(review.viewPhoto());
        // A good view removes the message left by the failed ones, and the next refusal is then
        // about the attestation.
        QVERIFY(review.state.errorText().isEmpty());
        QVERIFY(!review.state.confirm());
        QCOMPARE(review.state.errorText(),
                 QStringLiteral("Confirmez le contrôle du ticket bancaire et de la réception effective."));
        review.state.setAttested(true);
        QVERIFY(review.state.confirm());
        QCOMPARE(reviewed.size(), 1);
        QCOMPARE(reviewed.first().first().value<BankDepositReview>().bankReference(), QStringLiteral("BQ-77812"));

        // A new opening starts again from nothing.
        review.state.begin();
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.attested());
        QVERIFY(review.state.countedAmount().isEmpty());
    }

    // The amount 100.0000 is shown as 100,00 USD. Missing data is treated in two ways: the
    // preparer's line disappears, while the reference line keeps its label with nothing after it.
    void displayLines()
    {
        Review review;
        QCOMPARE(review.state.amountLabel(), QStringLiteral("100,00 USD"));
        QCOMPARE(review.state.preparedLine(), QStringLiteral("Préparé par Agnès Mbuyi"));
        QCOMPARE(review.state.countedLabel(), QStringLiteral("Montant net crédité par la banque (USD)"));
        review.state.setRecordedReference(QString());
        review.state.setPreparedBy(QString());
        QCOMPARE(review.state.referenceLine(), QStringLiteral("Référence du reçu : "));
        QVERIFY(review.state.preparedLine().isEmpty());
    }

    // A lock or a sign-out while the dialog is open: fields emptied, flags
    // cleared, "Session modifiée", nothing returned, even once unlocked.
    void sessionChangeLocks_data()
    {
        // Two ways to lose the session with the same expectations; the lock row can also go on to
        // unlock.
        QTest::addColumn<bool>("signOut");
        QTest::newRow("lock") << false;
        QTest::newRow("sign-out") << true;
    }
    void sessionChangeLocks()
    {
        QFETCH(bool, signOut);
        PaymentsFixture f;
        QVERIFY(f.started);
        // Given the fixture's provider, the state follows the real session, so a lock reaches it
        // without any call from the test.
        Review review(f.session.auth.get());
        QVERIFY(!review.state.sessionChanged());
        // The dialog is filled completely first, ready to confirm, so that what is emptied below
        // was really there.
        QVERIFY(review.viewPhoto());
        review.state.setAttested(true);
        review.state.setCountedAmount(QStringLiteral("100"));
        review.state.setBankReference(QStringLiteral("BQ-77812"));
        QSignalSpy reviewed(&review.state, &BankDepositReviewState::reviewed);
        if (signOut)
            f.session.signOut();
        else
            f.session.auth->lock();
        QVERIFY(review.state.sessionChanged());
        QVERIFY(review.state.locked());
        QVERIFY(review.state.countedAmount().isEmpty());
        QVERIFY(review.state.bankReference().isEmpty());
        QVERIFY(!review.state.proofViewed());
        QVERIFY(!review.state.attested());
        // Only the lock can be undone here. In both rows the state then ignores a new amount and
        // refuses to confirm, so a dialog opened under the old session cannot be finished under a
        // later one.
        if (!signOut)
            f.session.auth->unlock();
        review.state.setCountedAmount(QStringLiteral("100"));
        QVERIFY(review.state.countedAmount().isEmpty());
        QVERIFY(!review.state.confirm());
        QCOMPARE(reviewed.size(), 0);
    }

    // The caller's test failing while the photo loads: it is not shown, and
    // a view that ends after the change does not count.
    void callerTestFailsAroundThePhoto()
    {
        Review review;
        bool current = true;
        review.state.setValidityCheck([&current] { return current; });
        // The loader ends the validity itself and then returns a good photo. The preview staying
        // closed is therefore due to the check made after loading, not to the bytes. It keeps its
        // own copy of them.
        review.state.setProofLoader([&current, bytes = review.bytes]() -> QCoro::Task<QByteArray> {
            current = false;
            return giveBytes(bytes);
        });
        runTask(review.state.viewTask());
        QVERIFY(!review.state.preview()->isOpen());
        QVERIFY(review.state.sessionChanged());

        // The second half changes the moment: the photo is already open when the check starts to
        // fail.
        Review later;
        bool stillCurrent = true;
        later.state.setValidityCheck([&stillCurrent] { return stillCurrent; });
        runTask(later.state.viewTask());
        QVERIFY(later.state.preview()->isOpen());
        stillCurrent = false;
        // The preview asks the same validity check, so it reports the change while still open,
        // before the review itself reacts at the close.
        QVERIFY(!later.state.preview()->sessionCurrent());
        later.state.preview()->close();
        QVERIFY(!later.state.proofViewed());
        QVERIFY(later.state.sessionChanged());
    }

    // Without a loader of its own the dialog reads the evidence from the
    // service: GET /v1/funding-evidence/{id}, PNG and JPEG.
    void photoFromTheService_data()
    {
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << QByteArray("PNG");
        QTest::newRow("jpeg") << QByteArray("JPG");
    }
    // No loader is set, so the bytes come through the client and the whole path is covered:
    // address, content type, decoding and the view being counted.
    void photoFromTheService()
    {
        QFETCH(QByteArray, format);
        PaymentsFixture f;
        QVERIFY(f.started);
        // The identifier ev/42 holds a slash, which has to be sent as %2F. Unescaped, it would
        // split the path into two segments and miss this route.
        f.service().on("GET", "/v1/funding-evidence/ev%2F42",
                       FakeResponse::raw(200, photo(format.constData()), format == "PNG" ? "image/png" : "image/jpeg"));
        BankDepositReviewState state(f.session.auth.get(), &f.session.client);
        state.setAmount(QStringLiteral("100.0000"));
        state.setEvidenceId(QStringLiteral("ev/42"));
        state.begin();
        runTask(state.viewTask());
        QVERIFY2(state.preview()->isOpen(), qPrintable(state.errorText()));
        QVERIFY(state.preview()->drawable());
        // 24 by 16 is the size made by photo(), so the image drawn is the one that was served.
        QCOMPARE(state.preview()->image().size(), QSize(24, 16));
        state.preview()->close();
        QVERIFY(state.proofViewed());
        QCOMPARE(f.service().requests().last().path, QByteArray("/v1/funding-evidence/ev%2F42"));

        // A second state, so that nothing from the successful view can help this one.
        BankDepositReviewState missing(f.session.auth.get(), &f.session.client);
        missing.setEvidenceId(QStringLiteral("ev-unknown"));
        missing.begin();
        f.service().on("GET", "/v1/funding-evidence/ev-unknown",
                       FakeResponse::json(404, {{"success", false}, {"error", "Justificatif introuvable."}}));
        runTask(missing.viewTask());
        QVERIFY(!missing.preview()->isOpen());
        // The wording sent with the 404 is not passed on. The dialog shows its own message, the
        // same as for a loader that throws, and says that the validation stays blocked.
        QCOMPARE(missing.errorText(),
                 QStringLiteral("Le justificatif ne peut pas être chargé. La validation reste bloquée."));
    }
};

QTEST_MAIN(TestBankDialogs)
#include "tst_bank_dialogs.moc"
