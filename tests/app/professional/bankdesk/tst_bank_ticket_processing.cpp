// The handling of one ticket at the bank desk over the fake wallet service:
// a withdrawal verified under the cashier PIN, proven and paid once with
// its uploaded exit ticket; an answer lost after sending that leaves the
// retry sending nothing; an upload that fails and pays nothing; a holder
// the service does not confirm; a cancelled PIN; the codes of scanned QRs.

#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_ticket_actions_state.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/wallet/wallet_desk.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// The dashboard and the tickets list both serve this one record, so the desk reads the same teller
// and branch from either. Its user_id is the bank-1 that TicketDesk signs in as.
QJsonObject staffRecord()
{
    return {{"user_id", "bank-1"},   {"role", "teller"},       {"desk_type", "both"},
            {"bank_id", "bk-raw"},   {"bank_name", "Rawbank"}, {"branch_id", "br-gombe"},
            {"branch_name", "Gombe"}};
}

// Builds the whole answer of a verification, success flag included. The fields of extra go into
// the inner ticket, not beside it, so {"cash_review_status", "pending"} becomes a field of the
// ticket.
QJsonObject verifiedTicket(const QJsonObject &extra = {})
{
    QJsonObject ticket{{"ticket_id", "bt-7"},
                       {"ticket_code", "WD-7"},
                       {"ticket_kind", "bank"},
                       {"operation_type", "withdrawal"},
                       {"status", "validated"},
                       {"amount_exact", "250.0000"},
                       {"fee_amount", "2.5000"},
                       {"currency", "USD"},
                       {"identity", QJsonObject{{"display_name", "Bintou Diallo"},
                                                {"zorvane_account_number", "243000000000017"}}}};
    // Inserting under a key that is already there replaces its value, so extra wins over the
    // defaults. An object such as identity is replaced whole, not merged field by field.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        ticket.insert(it.key(), it.value());
    // A caller that needs the bare ticket, such as a row of the list, takes value("ticket") out of
    // this answer.
    return {{"success", true}, {"ticket", ticket}};
}

// Each first proof hands in these same bytes, which is what lets a second verification count as an
// unchanged photo. A test that needs another file appends to them.
const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");

struct TicketDesk {
    TicketDesk()
    {
        // No sign-in is tried when the service did not start. The result is kept in ok because the
        // rest of the constructor runs either way; a test checks it before anything else.
        ok = f.started && f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff"));
        const QJsonObject board{{"success", true}, {"bank_staff", staffRecord()}};
        // The board and the list must be answered before the refresh below reads them.
        f.service().on("GET", "/v1/bank/dashboard", FakeResponse::json(board));
        // The desk lists the ticket the teller types.
        f.service().on("GET", "/v1/bank/tickets",
                       FakeResponse::json({{"success", true},
                                           {"bank_staff", staffRecord()},
                                           {"tickets", QJsonArray{verifiedTicket().value("ticket")}},
                                           {"total", 1}}));
        // From here on, the standing answers of the happy path: verified, photo stored as ev-1,
        // paid with a receipt. A test replaces one by calling on() again for the same method and
        // path once the desk is built.
        f.service().on("POST", "/v1/bank/validate-ticket", FakeResponse::json(verifiedTicket()));
        f.service().on("POST", "/v1/funding-evidence",
                       FakeResponse::json({{"success", true}, {"evidence_id", "ev-1"}}));
        f.service().on("POST", "/v1/bank/pay",
                       FakeResponse::json({{"success", true},
                                           {"receipt", QJsonObject{{"operation_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"}, {"amount", "250.0000"},
                                                                   {"currency", "USD"}}}}));
        state = std::make_unique<BankTellerScreenState>(f.holders(), f.pinAsk());
        // Run to its end before any test acts, because a typed code is looked up among the listed
        // tickets: one that is not there is refused before the PIN.
        runTask(state->refreshBankData(true, false));
        p = state->processing();
        // The page's dialogs: the proof given, the receipt closed.
        QObject::connect(p, &BankTicketProcessing::proofRequested, p, [this]() {
            ++proofAsked;
            // Both values are taken while the proof is being asked for. After a payout they are
            // empty again, so a test reading them at the end could not tell what the teller saw.
            codeAtProof = p->codeText();
            identifiedAtProof = p->identifiedCode();
            // The answer comes on a later turn of the event loop, once the emission of the signal
            // has returned, as it would from a real dialog and not from inside the signal.
            QTimer::singleShot(0, p, [this]() {
                if (giveProof)
                    p->answerProof(BankWithdrawalProof(QStringLiteral("RAW-EXIT-1"),
                                                       FundingProofFile(QStringLiteral("sortie.png"), png)));
                else
                    p->dialogClosed();
                // Called in the same turn as the first answer, with no event handled between the
                // two, which is the tightest form of a double click.
                if (afterProof)
                    afterProof(p);
            });
        });
        // Only the text is kept; the tone and the last argument are dropped. An empty list
        // therefore means that no notice at all was raised.
        QObject::connect(p, &BankTicketProcessing::notice, p,
                         [this](const QString &text, int, const QString &) { notices << text; });
    }
    // Counts the POST requests on exactly this path since the service started. The reads made by
    // the constructor never count, whatever their path.
    int count(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &r : f.session.service.requests())
            n += r.method == "POST" && r.path == path ? 1 : 0;
        return n;
    }
    // Each match overwrites the one before, so the latest request on the path is returned,
    // whatever its method. With no match the result is a default RecordedRequest, which is why the
    // tests check count() as well.
    RecordedRequest last(const QByteArray &path) const
    {
        RecordedRequest found;
        for (const RecordedRequest &r : f.session.service.requests())
            if (r.path == path)
                found = r;
        return found;
    }
    // Runs the whole passage in one call: PIN, verification, proof dialog, upload and payout, as
    // far as the answers let it go. With an empty code the desk works from the text already in its
    // field.
    void verify(const QString &code)
    {
        runTask(p->verifyTask(code));
    }

    // Declared before state, so it is destroyed after it: the screen state is built from the
    // holders and the PIN card of this fixture.
    PaymentsFixture f;
    bool ok = false;
    std::unique_ptr<BankTellerScreenState> state;
    // Taken from state and not owned here, so it is not to be used once state is reset.
    BankTicketProcessing *p = nullptr;
    // Read when the dialog answers, not when the desk is built, so a test may set it at any point
    // before verify(). False closes the dialog without a proof.
    bool giveProof = true;
    // A second answer the page hands in right after the first (a double
    // click, an answer and then the dialog's close).
    std::function<void(BankTicketProcessing *)> afterProof;
    int proofAsked = 0;
    QString codeAtProof;
    QString identifiedAtProof;
    QStringList notices;
};

} // namespace

// The table of onlyTheFirstAnswerOfADialogCounts has a column of this type, and QTest takes a
// column only of a type declared to the meta-type system. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(std::function<void(BankTicketProcessing *)>)

class TestBankTicketProcessing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The happy path from end to end on the constructor's answers. Everything is checked after
    // verify() has returned, from the recorded requests and from the values noted when the proof
    // was asked for.
    void paysOnceWithTheUploadedProof()
    {
        TicketDesk d;
        QVERIFY(d.ok);
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.f.pin.title, QStringLiteral("PIN Caissier"));
        // While it is processed, the field shows the holder's account, not
        // the ticket code.
        QCOMPARE(d.identifiedAtProof, QStringLiteral("WD-7"));
        // The two codes part here: identifiedCode() still holds WD-7, while the field has taken
        // the account number from the identity of the verified ticket.
        QCOMPARE(d.codeAtProof, QStringLiteral("243000000000017"));
        // Paid: the search no longer shows the ticket or its customer.
        QVERIFY(d.p->identifiedCode().isEmpty());
        QVERIFY(d.p->codeText().isEmpty());
        QCOMPARE(d.state->tab(), int(BankTellerScreenState::SearchTab));
        QCOMPARE(d.last("/v1/bank/validate-ticket").json().value("ticket_code").toString(), QStringLiteral("WD-7"));
        QCOMPARE(d.count("/v1/funding-evidence"), 1);
        // Looked for in the raw bytes of the upload, which is not read as JSON the way the
        // payout's body is.
        QVERIFY(d.last("/v1/funding-evidence").body.contains("bank_withdrawal"));
        QCOMPARE(d.count("/v1/bank/pay"), 1);
        // The payout gathers the results of the earlier steps: ticket_id comes from the
        // verification, evidence_id from the upload and bank_reference from the proof dialog. A
        // mix-up between the steps shows in one of these three.
        const QJsonObject body = d.last("/v1/bank/pay").json();
        QCOMPARE(body.value("ticket_id").toString(), QStringLiteral("bt-7"));
        QCOMPARE(body.value("evidence_id").toString(), QStringLiteral("ev-1"));
        QCOMPARE(body.value("bank_reference").toString(), QStringLiteral("RAW-EXIT-1"));
        QCOMPARE(body.value("bank_receipt_checked").toBool(), true);
        // The request carries no key by which a repeat could be recognised, so paying once rests
        // on the desk not sending again; lostAnswerLeavesTheRetrySendingNothing holds that side.
        QVERIFY(!body.contains("idempotency_key"));
        // Told once by the payout's step, with its receipt; no notice.
        QCOMPARE(d.p->outcome()->stepName(), MoneyStepNames::bankTicket);
        QCOMPARE(d.p->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(d.p->outcome()->text(), QStringLiteral("Ticket payé."));
        QVERIFY(d.p->outcome()->hasReceipt());
        QVERIFY(d.notices.isEmpty());
        // The cashier's PIN card restated the payout and its client.
        QVERIFY2(d.f.pin.subtitle.contains(QStringLiteral("250,00 USD")), qPrintable(d.f.pin.subtitle));
        QVERIFY2(d.f.pin.subtitle.contains(QStringLiteral("Bintou Diallo")), qPrintable(d.f.pin.subtitle));
        QVERIFY(!d.p->hasKeptPayment());
        // The flag must have dropped by the end of the task. The tests of the early stops check
        // the same on their own way out.
        QVERIFY(!d.p->validating());
    }

    // The payout told in the desk's words: paid, paid already (its receipt
    // says so), refused without the service's words.
    void payoutToldInTheDesksWords_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("told");
        QTest::addColumn<QString>("receiptTitle"); // empty: no receipt
        // One receipt for both paid rows: only already_completed differs between them, and it
        // changes the title of the receipt, not the sentence told.
        const QJsonObject receipt{{"operation_id", "7c9e6679-7425-40de-944b-e07fc1f90ae7"}, {"amount", "250.0000"},
                                  {"currency", "USD"}};
        QTest::newRow("paid") << QJsonObject{{"success", true}, {"receipt", receipt}} << QStringLiteral("Ticket payé.")
                              << QStringLiteral("Retrait payé");
        QTest::newRow("paid already")
            << QJsonObject{{"success", true}, {"already_completed", true}, {"receipt", receipt}}
            << QStringLiteral("Ticket payé.") << QStringLiteral("Opération déjà enregistrée");
        // Without a message from the service the desk says its own words. The empty title stands
        // for two things at once: the outcome is a refusal, and there is no receipt.
        QTest::newRow("refused without words") << QJsonObject{{"success", false}} << QStringLiteral("Échec du paiement")
                                               << QString();
    }
    void payoutToldInTheDesksWords()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, told);
        QFETCH(QString, receiptTitle);
        TicketDesk d;
        QVERIFY(d.ok);
        // Takes the place of the constructor's answer for the payout; the verification and the
        // upload before it go on as usual.
        d.f.service().on("POST", "/v1/bank/pay", FakeResponse::json(answer));
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.count("/v1/bank/pay"), 1);
        QCOMPARE(d.p->outcome()->text(), told);
        QCOMPARE(d.p->outcome()->refused(), receiptTitle.isEmpty());
        QCOMPARE(d.p->outcome()->hasReceipt(), !receiptTitle.isEmpty());
        // The view is read only for a row that expects a receipt, since a refusal has none to
        // point at.
        if (!receiptTitle.isEmpty())
            QCOMPARE(d.p->outcome()->receiptView()->title, receiptTitle);
        QVERIFY(d.notices.isEmpty());
    }

    void lostAnswerLeavesTheRetrySendingNothing()
    {
        TicketDesk d;
        QVERIFY(d.ok);
        // The request reaches the service and is recorded, but no answer comes back. The count
        // below is therefore 1 while the desk cannot know whether the money left.
        d.f.service().on("POST", "/v1/bank/pay", FakeResponse::dropped());
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.count("/v1/bank/pay"), 1);
        // To verify, never a refusal, and not kept to send again.
        QCOMPARE(d.p->outcome()->tone(), OperationFeedbackTone::Warning);
        QCOMPARE(d.p->outcome()->text(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre."));
        // This is where a lost answer differs from a refusal. A refused payout is known not to
        // have been made and keeps its proof for another try, as in aRefusedPayoutKeepsItsProof;
        // here the result is unknown, so nothing is offered to send again.
        QVERIFY(!d.p->hasKeptPayment());
        // The teller starts again from the ticket: the desk reloads, nothing is paid.
        d.verify(QStringLiteral("WD-7"));
        // The second passage does reach the proof dialog, so what stops it lies after the proof
        // and before the sending.
        QCOMPARE(d.proofAsked, 2);
        QCOMPARE(d.count("/v1/bank/pay"), 1);
        // The photo did not change: its evidence id serves again.
        QCOMPARE(d.count("/v1/funding-evidence"), 1);
    }

    // Two ways to end up without evidence: the service refuses the file, and its message is told
    // as it stands, or it answers 200 with success but names no evidence_id, and the desk uses its
    // own words.
    void failedUploadPaysNothing_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("notice");
        QTest::newRow("refused") << 400 << QJsonObject{{"success", false}, {"message", "Fichier refusé."}}
                                 << QStringLiteral("Fichier refusé.");
        QTest::newRow("no id") << 200 << QJsonObject{{"success", true}}
                               << QStringLiteral("Ticket bancaire non enregistré.");
    }
    void failedUploadPaysNothing()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, notice);
        TicketDesk d;
        QVERIFY(d.ok);
        d.f.service().on("POST", "/v1/funding-evidence", FakeResponse::json(status, answer));
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.count("/v1/funding-evidence"), 1);
        // The payout names the evidence by its id, so with no id from the upload there is nothing
        // it could send.
        QCOMPARE(d.count("/v1/bank/pay"), 0);
        // The payout's refusal in the service's words; its proof is kept.
        QCOMPARE(d.p->outcome()->text(), notice);
        QVERIFY(d.p->outcome()->refused());
        QVERIFY(d.notices.isEmpty());
        // The teller can resume with the reference and photo already given instead of entering
        // them again.
        QVERIFY(d.p->hasKeptPayment());
    }

    void stopsBeforeAnyPayout_data()
    {
        QTest::addColumn<QJsonObject>("verified");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<bool>("proof");
        // How many verifications are sent. The PIN comes before the verification, so a cancelled
        // PIN gives 0; the other rows stop later and give 1.
        QTest::addColumn<int>("validations");
        QTest::addColumn<QString>("notice");
        QJsonObject noAccount = verifiedTicket();
        // value() returns a copy, so the inner ticket is changed on its own and then put back into
        // the answer; editing the copy alone would leave noAccount as it was.
        QJsonObject inner = noAccount.value("ticket").toObject();
        // The account number has five digits, where the ordinary ticket carries fifteen. The name
        // is still there, and that is not enough for the desk to confirm the holder.
        inner.insert("identity", QJsonObject{{"display_name", "Bintou"}, {"zorvane_account_number", "12345"}});
        noAccount.insert("ticket", inner);
        // Said of the ticket the code names: on the code's line.
        QTest::newRow("holder not confirmed")
            << noAccount << true << true << 1
            << QStringLiteral("code:Le titulaire actuel de ce ticket ne peut pas être confirmé. Faites contrôler le "
                              "compte avant toute remise.");
        // The teller's own cancelling is not an error: neither this row nor the closed proof
        // dialog expects any message.
        QTest::newRow("PIN cancelled") << verifiedTicket() << false << true << 0 << QString();
        QTest::newRow("proof dialog closed") << verifiedTicket() << true << false << 1 << QString();
        // The ticket verifies, but its review is undecided, so the passage ends on a notice with
        // no upload and no payout.
        QTest::newRow("complement pending")
            << verifiedTicket({{"cash_review_status", "pending"}}) << true << true << 1
            << QStringLiteral("Le complément attend la décision d’un gérant.");
    }
    void stopsBeforeAnyPayout()
    {
        QFETCH(QJsonObject, verified);
        QFETCH(bool, pin);
        QFETCH(bool, proof);
        QFETCH(int, validations);
        QFETCH(QString, notice);
        TicketDesk d;
        QVERIFY(d.ok);
        d.f.service().on("POST", "/v1/bank/validate-ticket", FakeResponse::json(verified));
        // An empty answer makes the PIN card behave as cancelled.
        if (!pin)
            d.f.pin.answer.reset();
        d.giveProof = proof;
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.count("/v1/bank/validate-ticket"), validations);
        QCOMPARE(d.count("/v1/funding-evidence"), 0);
        QCOMPARE(d.count("/v1/bank/pay"), 0);
        // The code: prefix exists only in this table. It marks a message expected at the code
        // field instead of in a notice, and mid(5) cuts those five characters off again. Each
        // branch also checks that the other place stayed silent.
        if (notice.startsWith(u"code:")) {
            QCOMPARE(d.p->codeError(), notice.mid(5));
            QVERIFY(d.notices.isEmpty());
        } else {
            // last() must not be called on an empty list, so no notice is compared as an empty
            // text.
            QCOMPARE(d.notices.isEmpty() ? QString() : d.notices.last(), notice);
            QCOMPARE(d.p->codeError(), QString());
        }
        QVERIFY(!d.p->validating());
    }

    // A code the service does not know is said once, on the code's line of
    // the search tab (the desk opens it), and goes as the code is edited.
    void anUnknownCodeIsSaidAtItsField()
    {
        TicketDesk d;
        QVERIFY(d.ok);
        d.f.service().on("POST", "/v1/bank/validate-ticket",
                         FakeResponse::json(404, {{"success", false}, {"error", "Ticket introuvable."},
                                                  {"error_code", "ticket_not_found"}}));
        // Starts on the other tab, so that finding the search tab afterwards shows that the desk
        // opened it.
        d.state->setTab(BankTellerScreenState::TicketsTab);
        d.p->setCodeText(QStringLiteral("ZZ-404"));
        // The empty argument makes the desk take ZZ-404 from the field set just before.
        runTask(d.p->verifyTask(QString()));
        QCOMPARE(d.p->codeError(), QStringLiteral("Ticket introuvable."));
        QVERIFY(d.notices.isEmpty());
        QCOMPARE(d.state->tab(), int(BankTellerScreenState::SearchTab));
        QCOMPARE(d.count("/v1/bank/pay"), 0);
        // One character less is an edit like any other: the message spoke of the former code and
        // goes with it, without a new verification.
        d.p->setCodeText(QStringLiteral("ZZ-40"));
        QCOMPARE(d.p->codeError(), QString());
    }

    // Each row is a second answer given right after the valid proof. Some fit the dialog that was
    // just answered, others belong to a dialog that was never opened; none may resume the passage
    // again.
    void onlyTheFirstAnswerOfADialogCounts_data()
    {
        using Answer = std::function<void(BankTicketProcessing *)>;
        QTest::addColumn<Answer>("afterProof");
        const Answer close = [](BankTicketProcessing *p) { p->dialogClosed(); };
        // Reference, file name and bytes all differ from the first proof, so taking this one would
        // show as a second upload or as RAW-EXIT-2 in the payout.
        const Answer proofAgain = [](BankTicketProcessing *p) {
            p->answerProof(BankWithdrawalProof(QStringLiteral("RAW-EXIT-2"),
                                               FundingProofFile(QStringLiteral("autre.png"), png + "x")));
        };
        const Answer reviewAsked = [](BankTicketProcessing *p) { p->answerReviewRequest(); };
        const Answer strayReview = [](BankTicketProcessing *p) {
            p->answerReview(BankDepositReview(QStringLiteral("250.0000"), QStringLiteral("RAW-1")));
        };
        QTest::newRow("proof given twice") << proofAgain;
        QTest::newRow("proof given then dialog closed") << close;
        QTest::newRow("proof given then review asked") << reviewAsked;
        QTest::newRow("proof given then a stray deposit control") << strayReview;
        QTest::newRow("proof given then a stray action")
            << Answer([](BankTicketProcessing *p) { p->answerAction(0); });
    }
    void onlyTheFirstAnswerOfADialogCounts()
    {
        using Answer = std::function<void(BankTicketProcessing *)>;
        QFETCH(Answer, afterProof);
        TicketDesk d;
        QVERIFY(d.ok);
        d.afterProof = afterProof;
        d.verify(QStringLiteral("WD-7"));
        // Let any second resumption run before counting.
        QTest::qWait(50);
        // One dialog, one upload and one payout, and below it the first reference: together they
        // rule out both a repeated passage and a second answer overwriting the first.
        QCOMPARE(d.proofAsked, 1);
        QCOMPARE(d.count("/v1/funding-evidence"), 1);
        QCOMPARE(d.count("/v1/bank/pay"), 1);
        QCOMPARE(d.last("/v1/bank/pay").json().value("bank_reference").toString(), QStringLiteral("RAW-EXIT-1"));
        // The receipt is the payout's step's, on the page.
        QVERIFY(d.p->outcome()->hasReceipt());
        // A dialog still held as current here would be open to the next stray answer.
        QVERIFY(!d.p->dialogCurrent());
        // The next ticket opens its dialog as usual.
        d.afterProof = {};
        // An ignored answer must not linger and answer the next dialog. The payout before ended in
        // a known success, so this one is sent, unlike the retry after a lost answer, and the
        // count goes from 1 to 2.
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.proofAsked, 2);
        QCOMPARE(d.count("/v1/bank/pay"), 2);
        QVERIFY(!d.p->validating());
    }

    // A payout refused after its PIN keeps the proof, and "Reprendre le
    // paiement" reviews and pays it with the same.
    void aRefusedPayoutKeepsItsProof()
    {
        TicketDesk d;
        QVERIFY(d.ok);
        // Queued for one request only. The payout resumed further down gets the constructor's
        // standing answer, which pays.
        d.f.service().enqueue("POST", "/v1/bank/pay",
                              FakeResponse::json(403, {{"success", false}, {"error", "PIN de transaction incorrect."},
                                                       {"error_code", "invalid_pin"}}));
        d.verify(QStringLiteral("WD-7"));
        QCOMPARE(d.count("/v1/bank/pay"), 1);
        QVERIFY(d.p->outcome()->refused());
        QCOMPARE(d.p->outcome()->text(), QStringLiteral("PIN de transaction incorrect."));
        QVERIFY(d.p->hasKeptPayment());
        QVERIFY2(d.p->keptPaymentText().contains(QStringLiteral("RAW-EXIT-1")), qPrintable(d.p->keptPaymentText()));
        QVERIFY(d.notices.isEmpty());
        // Resuming skips the dialog and the upload: the proof count and the evidence count stay at
        // 1 while the payouts go to 2.
        runTask(d.p->resumeTask());
        QCOMPARE(d.proofAsked, 1);
        QCOMPARE(d.count("/v1/bank/pay"), 2);
        QCOMPARE(d.count("/v1/funding-evidence"), 1);
        QCOMPARE(d.last("/v1/bank/pay").json().value("bank_reference").toString(), QStringLiteral("RAW-EXIT-1"));
        QCOMPARE(d.p->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(!d.p->hasKeptPayment());
    }

    // "Vérifier le retrait" on a pending row: the cashier's PIN card
    // restates the payout the ticket names, and a refused verification is
    // told once beside that row, on the tickets tab it was opened from; not
    // at the search tab's code field, which holds no code.
    void aRowsVerificationIsToldBesideItsRow()
    {
        TicketDesk d;
        QVERIFY(d.ok);
        d.f.service().on("POST", "/v1/bank/validate-ticket",
                         FakeResponse::json(403, {{"success", false}, {"error", "PIN caissier incorrect."},
                                                  {"error_code", "invalid_pin"}}));
        // The tab the row belongs to; the test ends by checking that the refusal did not move the
        // teller away from it.
        d.state->setTab(BankTellerScreenState::TicketsTab);
        // TicketDesk answers only the proof dialog, so the test answers the actions dialog itself,
        // by choosing to process the ticket.
        QObject::connect(d.p, &BankTicketProcessing::actionsRequested, d.p, [&d]() {
            QTimer::singleShot(0, d.p, [&d]() { d.p->answerAction(int(BankTicketActionsState::Action::Process)); });
        });
        // A row of the list is the bare ticket, so it is taken out of the verification's answer
        // before it is opened.
        const QJsonObject pending = verifiedTicket().value("ticket").toObject();
        runTask(d.p->openTask(OrderedJson::fromQJson(pending)));
        // On a failure the notices and the title of the PIN card are printed, which tells how far
        // the passage went.
        QVERIFY2(d.count("/v1/bank/validate-ticket") == 1, qPrintable(d.notices.join(u'\n') + u'|' + d.f.pin.title));
        QCOMPARE(d.f.pin.title, QStringLiteral("PIN Caissier"));
        // The amount is looked for as the card writes it: 250.0000 in the ticket reads 250,00
        // here.
        for (const QString &restated : {QStringLiteral("WD-7"), QStringLiteral("250,00"), QStringLiteral("Bintou Diallo"),
                                        QStringLiteral("Compte Zorvane")})
            QVERIFY2(d.f.pin.subtitle.contains(restated), qPrintable(d.f.pin.subtitle));
        // The refusal is tied to the ticket's id, which is what lets the page place it beside the
        // right row.
        QCOMPARE(d.p->refusedTicketId(), QStringLiteral("bt-7"));
        QCOMPARE(d.p->ticketRefusal(), QStringLiteral("PIN caissier incorrect."));
        QCOMPARE(d.p->codeError(), QString());
        QVERIFY(d.notices.isEmpty());
        QCOMPARE(d.state->tab(), int(BankTellerScreenState::TicketsTab));
        QVERIFY(!d.p->validating());
        QVERIFY(!d.p->opening());
        // Opening the ticket again forgets the refusal told of the last try.
        d.f.service().on("POST", "/v1/bank/validate-ticket", FakeResponse::json(verifiedTicket()));
        // The second verification succeeds, and closing the proof dialog ends the passage there,
        // so no payout outcome mixes with the check that the old refusal is gone.
        d.giveProof = false;
        runTask(d.p->openTask(OrderedJson::fromQJson(pending)));
        QCOMPARE(d.p->ticketRefusal(), QString());
    }

    // No code, or one the desk does not list (the payout's refusal at the
    // code): no PIN is asked and nothing is sent.
    void aCodeNoneCanPayAsksNoPin_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        // Three blanks count as no code, and the desk stays silent. The other row names a code
        // outside the list, which holds only WD-7, and is told so at the field.
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
        QTest::newRow("not listed") << QStringLiteral("WD-404") << QStringLiteral("Ticket introuvable.");
    }
    void aCodeNoneCanPayAsksNoPin()
    {
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        TicketDesk d;
        QVERIFY(d.ok);
        d.p->setCodeText(code);
        d.verify(QString());
        // The PIN card itself was not shown; checking only the requests would miss a teller asked
        // for a PIN in vain.
        QCOMPARE(d.f.pin.asked, 0);
        QCOMPARE(d.count("/v1/bank/validate-ticket"), 0);
        QCOMPARE(d.p->codeError(), refusal);
        if (!refusal.isEmpty())
            QCOMPARE(d.p->outcome()->stepName(), MoneyStepNames::bankTicket);
        QVERIFY(d.notices.isEmpty());
    }

    // A withdrawal type uses the value, trimmed. Otherwise the raw text is read: a withdrawal or
    // cash prefix is cut off in upper or lower case and the rest trimmed, so "zorvane:withdrawal:
    // WD-42 " gives WD-42. An account QR comes back whole, even though its value is filled in, and
    // a prefix with nothing behind it gives an empty code.
    void codeOfScannedPayload_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("code");
        QTest::newRow("withdrawal kind") << "withdrawal" << " WD-42 " << "ZORVANE:WITHDRAWAL:WD-42" << "WD-42";
        QTest::newRow("withdrawal prefix any case") << "text" << "" << "zorvane:withdrawal: WD-42 " << "WD-42";
        QTest::newRow("cash prefix") << "text" << "" << "ZORVANE:CASH:TK-9" << "TK-9";
        QTest::newRow("bare code") << "text" << "" << "  WD-77  " << "WD-77";
        QTest::newRow("an account QR unchanged") << "account" << "243000000000017" << "ZORVANE:ACCOUNT:243000000000017"
                                                 << "ZORVANE:ACCOUNT:243000000000017";
        QTest::newRow("prefix only") << "text" << "" << "ZORVANE:CASH:  " << "";
    }
    void codeOfScannedPayload()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, raw);
        QFETCH(QString, code);
        // A static function, so no desk or service is needed here.
        QCOMPARE(BankTicketProcessing::ticketCodeFromPayload(type, value, raw), code);
    }
};

// Makes this file a test program of its own. The moc file is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(TestBankTicketProcessing)
#include "tst_bank_ticket_processing.moc"
