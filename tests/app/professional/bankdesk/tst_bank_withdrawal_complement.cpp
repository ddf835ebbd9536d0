// The two exception paths of a claimed withdrawal at the bank desk, over the
// fake wallet service: the teller's complement submitted from the proof
// dialog, the manager's approval or return opened from the list, decisions
// the answer does not confirm, and the release of an abandoned claim by a
// supervisor after his check that no cash was handed over.

#include "client/outcomes/write_outcome.h"
#include "app/personal/payments/payments_fixture.h"

#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_withdrawal_complement.h"
#include "widgets/operation_feedback_notice.h"

#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>


namespace {

// Only the role varies between tests. The same record goes into the board and the list, so the
// desk does not read two roles for one user; the role is what offers or withholds the release.
QJsonObject complementStaff(const QString &role)
{
    return {{"user_id", "bank-1"},   {"role", role},           {"desk_type", "both"},
            {"bank_id", "bk-raw"},   {"bank_name", "Rawbank"}, {"branch_id", "br-gombe"},
            {"branch_name", "Gombe"}};
}

// Returns the bare ticket, with no success flag around it, so it serves as a row of the list and
// inside an answer alike. By default payout_claimed_by is bank-1, the signed-in user; a test that
// needs somebody else's claim passes another id in extra.
QJsonObject claimedTicket(const QJsonObject &extra = {})
{
    QJsonObject ticket{{"ticket_id", "bt-9"},
                       {"ticket_code", "WD-9"},
                       {"ticket_kind", "bank_cash"},
                       {"operation_type", "withdrawal"},
                       {"status", "validated"},
                       {"amount_exact", "120.5000"},
                       {"currency", "USD"},
                       {"payout_claimed_by", "bank-1"},
                       {"identity", QJsonObject{{"display_name", "Bintou Kalala"},
                                                {"zorvane_account_number", "243000000000025"}}}};
    // A key already present is replaced, so {"payout_claimed_by", "bank-2"} hands the claim to
    // another teller and leaves the rest of the ticket alone.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        ticket.insert(it.key(), it.value());
    return ticket;
}

// The least that can confirm a decision: which ticket, and which state it is now in. The tests
// vary either one to get an answer that confirms nothing.
QJsonObject reviewed(const QString &status, const QString &ticketId = QStringLiteral("bt-9"))
{
    return {{"success", true}, {"ticket", QJsonObject{{"ticket_id", ticketId}, {"cash_review_status", status}}}};
}

struct Complement {
    explicit Complement(const QString &role = QStringLiteral("teller"))
    {
        // Checked by each test before it goes on; the constructor itself continues even when the
        // start or the sign-in failed.
        ok = f.started && f.session.signInAs(QStringLiteral("bank-1"), QStringLiteral("bank_staff"));
        f.service().on("GET", "/v1/bank/dashboard",
                       FakeResponse::json({{"success", true}, {"bank_staff", complementStaff(role)}}));
        f.service().on("GET", "/v1/bank/tickets",
                       FakeResponse::json({{"success", true},
                                           {"bank_staff", complementStaff(role)},
                                           {"tickets", QJsonArray{claimedTicket()}},
                                           {"total", 1}}));
        // Verification, decision and release all go to this one path. A single standing answer
        // cannot tell them apart, so a test that needs two different answers in one passage queues
        // them, as answerDecisionWith() does.
        f.service().on("POST", "/v1/bank/validate-ticket",
                       FakeResponse::json({{"success", true}, {"ticket", claimedTicket()}}));
        state = std::make_unique<BankTellerScreenState>(f.holders(), f.pinAsk());
        runTask(state->refreshBankData(true, false));
        p = state->processing();
        // The complement belongs to the processing and is reached through it; neither pointer is
        // to be used once state is gone.
        c = p->complement();
        // The page's dialogs: the proof dialog asks for the manager, the
        // complement's dialog answers what the test says.
        QObject::connect(p, &BankTicketProcessing::proofRequested, p,
                         [this](const QString &, const QString &, const QString &, const QString &, const QString &,
                                const ZorvaneQrIdentity &, bool offered) {
                             reviewOffered = offered;
                             QTimer::singleShot(0, p, [this, offered]() {
                                 if (offered)
                                     p->answerReviewRequest();
                                 else
                                     p->dialogClosed();
                             });
                         });
        // Counted and closed without choosing an action: here it only matters whether the ticket's
        // own dialog was shown in place of the review.
        QObject::connect(p, &BankTicketProcessing::actionsRequested, p, [this]() {
            ++actionsShown;
            QTimer::singleShot(0, p, [this]() { p->dialogClosed(); });
        });
        QObject::connect(c, &BankWithdrawalComplement::reviewRequested, c, [this]() {
            ++reviewShown;
            // Noted while the dialog opens, because these describe the ticket under review and the
            // test reads them only after the task has ended.
            approver = c->approver();
            heading = c->ticketCode() + u'|' + c->amountLabel() + u'|' + c->tellerNote();
            QTimer::singleShot(0, c, [this]() {
                // Runs before the decision, so a test can change the session while the dialog is
                // still open.
                if (whileReviewOpen)
                    whileReviewOpen();
                // As the page: the decision if any, then the dialog closes.
                if (!decision.isEmpty())
                    c->answerDecision(decision, note);
                // The close follows the decision at once, as on the page. It must not undo the
                // answer just given; with an empty decision it is the only answer.
                c->dialogClosed();
            });
        });
        QObject::connect(c, &BankWithdrawalComplement::releaseRequested, c, [this]() {
            ++releaseShown;
            // Reason and box are filled in before the answer, since canRelease() depends on both.
            // The close comes last, as for the review.
            QTimer::singleShot(0, c, [this]() {
                c->setReleaseReason(releaseReason);
                c->setNoCashConfirmed(true);
                c->answerRelease();
                c->dialogClosed();
            });
        });
        // Text and tone are added together, so the same index in both lists speaks of the same
        // notice.
        QObject::connect(p, &BankTicketProcessing::notice, p, [this](const QString &text, int tone, const QString &) {
            notices << text;
            tones << tone;
        });
    }
    // Kept in the order received, so last() is the latest request. A test checks the size, or
    // knows that a request was sent, before it relies on last().
    QList<RecordedRequest> posts(const QByteArray &path) const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &r : f.session.service.requests())
            if (r.method == "POST" && r.path == path)
                found << r;
        return found;
    }
    // The constructor has already read the board and the list, so a test notes the number first
    // and compares it afterwards instead of expecting a fixed total.
    int reads(const QByteArray &path) const
    {
        int n = 0;
        for (const RecordedRequest &r : f.session.service.requests())
            n += r.method == "GET" && r.path == path ? 1 : 0;
        return n;
    }
    // The answer of the decision, after the verification's.
    void answerDecisionWith(const FakeResponse &response)
    {
        // The queue is used up in order: the first answer goes to the verification and the second
        // to the decision. Queued the other way round, the verification would receive the
        // decision's answer.
        f.service().enqueue("POST", "/v1/bank/validate-ticket",
                            FakeResponse::json({{"success", true}, {"ticket", verified}}));
        f.service().enqueue("POST", "/v1/bank/validate-ticket", response);
    }

    // Comes before state, so it outlives it: the screen state works on the holders and the PIN
    // card of this fixture.
    PaymentsFixture f;
    bool ok = false;
    std::unique_ptr<BankTellerScreenState> state;
    BankTicketProcessing *p = nullptr;
    BankWithdrawalComplement *c = nullptr;
    // What the queued verification returns; answerDecisionWith() copies it when called, so a
    // change made later has no effect on that answer.
    QJsonObject verified = claimedTicket();
    // The action sent to the service if the review dialog opens. Empty means that the dialog is
    // closed without deciding.
    QString decision = QStringLiteral("submit_review");
    // The blanks on both sides are deliberate: the request must carry the note without them.
    QString note = QStringLiteral("  Réf. RAW-SORTIE-77  ");
    QString releaseReason;
    std::function<void()> whileReviewOpen;
    bool reviewOffered = false;
    bool approver = false;
    QString heading;
    int actionsShown = 0;
    int reviewShown = 0;
    int releaseShown = 0;
    QStringList notices;
    QList<int> tones;
};

} // namespace

class TestBankWithdrawalComplement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The teller who claimed the payout asks for the manager instead of
    // paying: the trimmed note under his cashier PIN, nothing paid, the
    // desk refreshed.
    void tellerSubmitsFromTheProofDialog()
    {
        // The default role is teller and the default claim is his own, which together open the way
        // to the manager from the proof dialog.
        Complement d;
        QVERIFY(d.ok);
        d.answerDecisionWith(FakeResponse::json(reviewed("pending")));
        const int boards = d.reads("/v1/bank/dashboard");
        runTask(d.p->verifyTask(QStringLiteral("WD-9")));
        QVERIFY(d.reviewOffered);
        QCOMPARE(d.reviewShown, 1);
        // The dialog opens in its submitting form: the ticket carries no can_approve_cash_review.
        QVERIFY(!d.approver);
        // Code, amount and the teller's note, joined by bars. The last part is empty because
        // nothing has been submitted yet.
        QCOMPARE(d.heading, QStringLiteral("WD-9|120.5000 USD|"));
        QCOMPARE(d.f.pin.title, QStringLiteral("PIN Caissier"));
        const QList<RecordedRequest> sent = d.posts("/v1/bank/validate-ticket");
        // One for the verification and one for the submission; the last is the one examined below.
        QCOMPARE(sent.size(), 2);
        const QJsonObject body = sent.last().json();
        QCOMPARE(body.value("ticket_id").toString(), QStringLiteral("bt-9"));
        QCOMPARE(body.value("action").toString(), QStringLiteral("submit_review"));
        QCOMPARE(body.value("review_note").toString(), QStringLiteral("Réf. RAW-SORTIE-77"));
        QCOMPARE(body.value("pin").toString(), QStringLiteral("9173"));
        QVERIFY(!body.contains("idempotency_key"));
        QCOMPARE(d.notices.last(), QStringLiteral("Complément transmis au gérant."));
        QCOMPARE(d.tones.last(), int(OperationFeedbackTone::Success));
        // Neither count can be negative, so a sum of 0 means that neither way of paying was used.
        QCOMPARE(d.posts("/v1/bank/pay").size() + d.posts("/v1/bank/cash/complete").size(), 0);
        QVERIFY(d.reads("/v1/bank/dashboard") > boards);
    }

    // What a decision's answer proves, and what the desk says of it.
    void decisionCountsOnlyWhenConfirmed_data()
    {
        // Each row is the answer to the decision alone; the verification before it succeeds in
        // every case. Only an answer naming both bt-9 and the pending state refreshes the desk.
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("notice");
        QTest::addColumn<bool>("refreshed");
        const QString unconfirmed = QStringLiteral("Décision non confirmée. Actualisez le ticket avant toute remise.");
        QTest::newRow("confirmed") << FakeResponse::json(reviewed("pending"))
                                   << QStringLiteral("Complément transmis au gérant.") << true;
        // A success for the right ticket in the wrong state: approved was not what the teller
        // asked for. The next row has the right state but names another ticket, and neither counts
        // as confirmed.
        QTest::newRow("another state") << FakeResponse::json(reviewed("approved")) << unconfirmed << false;
        QTest::newRow("another ticket") << FakeResponse::json(reviewed("pending", "bt-1")) << unconfirmed << false;
        // `success` false is the service's refusal, whatever else it carries.
        QTest::newRow("not a success")
            << FakeResponse::json({{"success", false}, {"ticket", reviewed("pending").value("ticket")}})
            << WriteOutcome::refusedText() << false;
        QTest::newRow("refused") << FakeResponse::json(403, {{"success", false}, {"error", "Complément déjà soumis."}})
                                 << QStringLiteral("Complément déjà soumis.") << false;
        // The decision may have been recorded, so the teller is sent back to this same ticket
        // rather than told of a failure.
        QTest::newRow("lost after sending")
            << FakeResponse::dropped()
            << QStringLiteral("Réponse non confirmée. Consultez ou reprenez ce même ticket avant toute autre remise "
                              "d’espèces.")
            << false;
        // Valid JSON, but a list, so there is no ticket in it to compare.
        QTest::newRow("not an object")
            << FakeResponse::raw(200, "[1]")
            << QStringLiteral("Réponse incomplète. Vérifiez le statut du ticket avant toute remise d’espèces.") << false;
    }
    void decisionCountsOnlyWhenConfirmed()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, notice);
        QFETCH(bool, refreshed);
        Complement d;
        QVERIFY(d.ok);
        d.answerDecisionWith(answer);
        const int boards = d.reads("/v1/bank/dashboard");
        runTask(d.p->verifyTask(QStringLiteral("WD-9")));
        // The decision was sent once in every row; no kind of answer makes the desk repeat it.
        QCOMPARE(d.posts("/v1/bank/validate-ticket").size(), 2);
        QCOMPARE(d.notices.last(), notice);
        // Both sides are booleans, so a row that expects no refresh fails if the board was read
        // again.
        QCOMPARE(d.reads("/v1/bank/dashboard") > boards, refreshed);
    }

    // Who gets which dialog: the approver from the list, the claimer of a
    // returned complement, another teller nothing but the ticket itself.
    void whoDecides_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QJsonObject>("ticket");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<int>("reviews");
        QTest::addColumn<int>("actions");
        QTest::addColumn<QString>("pinTitle");
        QTest::addColumn<QString>("notice");
        // Claimed by bank-2 and carrying the approver's mark: the signed-in user decides on a
        // colleague's payout and not on his own.
        const QJsonObject pendingForManager = claimedTicket({{"payout_claimed_by", "bank-2"},
                                                             {"cash_review_status", "pending"},
                                                             {"cash_review_note", "Billets abîmés"},
                                                             {"can_approve_cash_review", true}});
        QTest::newRow("manager approves") << "manager" << pendingForManager << "approve_review" << 1 << 0
                                          << "PIN du gérant"
                                          << "Complément approuvé. Le guichetier peut reprendre le retrait.";
        QTest::newRow("manager sends back") << "manager" << pendingForManager << "reject_review" << 1 << 0
                                            << "PIN du gérant" << "Complément renvoyé au guichetier.";
        // A rejected complement goes back to the one who holds the claim, still bank-1 here, who
        // may submit it again.
        QTest::newRow("claimer submits again")
            << "teller" << claimedTicket({{"cash_review_status", "rejected"}}) << "submit_review" << 1 << 0
            << "PIN Caissier" << "Complément transmis au gérant.";
        // The same rejected state, but bank-2 holds the claim. The ticket's own dialog opens
        // instead of the review, no PIN is asked and nothing is sent.
        QTest::newRow("another teller sees the ticket")
            << "teller" << claimedTicket({{"payout_claimed_by", "bank-2"}, {"cash_review_status", "rejected"}})
            << "submit_review" << 0 << 1 << "" << "";
        // His own claim, already submitted and with no right to approve it: neither dialog opens,
        // and a notice says whose decision is awaited.
        QTest::newRow("pending without the approver mark")
            << "teller" << claimedTicket({{"cash_review_status", "pending"}}) << "submit_review" << 0 << 0 << ""
            << "Le complément attend la décision d’un gérant.";
    }
    void whoDecides()
    {
        QFETCH(QString, role);
        QFETCH(QJsonObject, ticket);
        QFETCH(QString, decision);
        QFETCH(int, reviews);
        QFETCH(int, actions);
        QFETCH(QString, pinTitle);
        QFETCH(QString, notice);
        Complement d(role);
        QVERIFY(d.ok);
        d.decision = decision;
        // The state that confirms each decision: approve_review needs approved, reject_review
        // needs rejected, and a submission needs pending. Any other state would end in the
        // unconfirmed notice.
        const QString expected = decision == u"approve_review"  ? QStringLiteral("approved")
                                 : decision == u"reject_review" ? QStringLiteral("rejected")
                                                                : QStringLiteral("pending");
        // A standing answer is enough here: opening a row goes to the review with no verification
        // first, so the decision is the only request.
        d.f.service().on("POST", "/v1/bank/validate-ticket", FakeResponse::json(reviewed(expected)));
        runTask(d.p->openTask(OrderedJson::fromQJson(ticket)));
        QCOMPARE(d.reviewShown, reviews);
        QCOMPARE(d.actionsShown, actions);
        QCOMPARE(d.f.pin.title, pinTitle);
        QCOMPARE(d.notices.isEmpty() ? QString() : d.notices.last(), notice);
        const QList<RecordedRequest> sent = d.posts("/v1/bank/validate-ticket");
        // One request for each review shown and none without one, which also keeps sent.last()
        // below from being called on an empty list.
        QCOMPARE(sent.size(), reviews);
        if (reviews > 0) {
            const QJsonObject body = sent.last().json();
            QCOMPARE(body.value("action").toString(), decision);
            // Only the teller's submission carries a note.
            QCOMPARE(body.contains("review_note"), decision == u"submit_review");
        }
        // Holds for each row, whether the opening ended in a decision, a closed dialog or only a
        // notice.
        QVERIFY(!d.p->opening());
    }

    // A note of two characters does not submit; the dialog holds it at 240.
    void noteNeedsThreeCharacters()
    {
        Complement d;
        QVERIFY(d.ok);
        // Four characters as typed, two once the blanks are gone.
        d.note = QStringLiteral(" ab ");
        d.answerDecisionWith(FakeResponse::json(reviewed("pending")));
        runTask(d.p->verifyTask(QStringLiteral("WD-9")));
        QCOMPARE(d.reviewShown, 1);
        // The page's dialog keeps "Soumettre" disabled; a note that reached
        // the service anyway would be its refusal, not a silent success.
        QCOMPARE(d.posts("/v1/bank/validate-ticket").last().json().value("review_note").toString(),
                 QStringLiteral("ab"));
    }

    // Signing out while the complement's dialog is open sends nothing.
    void lockWhileTheDialogIsOpenSendsNothing()
    {
        Complement d;
        QVERIFY(d.ok);
        d.answerDecisionWith(FakeResponse::json(reviewed("pending")));
        d.whileReviewOpen = [&d]() { d.f.session.auth->lock(); };
        runTask(d.p->verifyTask(QStringLiteral("WD-9")));
        QCOMPARE(d.reviewShown, 1);
        // Only the verification went out. The answer queued for the decision stays unused.
        QCOMPARE(d.posts("/v1/bank/validate-ticket").size(), 1);
        // Asked once, for the verification: the lock stops the decision before its own PIN card
        // and not merely before the sending.
        QCOMPARE(d.f.pin.asked, 1);
        QVERIFY(d.notices.isEmpty());
    }

    // The reason is counted without its outer blanks: " 1234567 " leaves seven characters and is
    // too short, while eight are enough. Eight blanks leave none. A good reason does not make up
    // for the unticked box.
    void releaseNeedsReasonAndBox_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("can");
        QTest::newRow("seven characters") << " 1234567 " << true << false;
        QTest::newRow("eight characters") << "12345678" << true << true;
        QTest::newRow("unticked") << "Caisse recomptée, rien remis" << false << false;
        QTest::newRow("blank") << "        " << true << false;
    }
    void releaseNeedsReasonAndBox()
    {
        QFETCH(QString, reason);
        QFETCH(bool, ticked);
        QFETCH(bool, can);
        Complement d(QStringLiteral("supervisor"));
        QVERIFY(d.ok);
        // Set directly on the complement with no dialog open, because the rule is checked on its
        // own and nothing is sent.
        d.c->setReleaseReason(reason);
        d.c->setNoCashConfirmed(ticked);
        QCOMPARE(d.c->canRelease(), can);
        // Longer than the field may hold: the setter cuts the text to the limit instead of
        // refusing it, so the size read back is the limit itself.
        d.c->setReleaseReason(QString(400, u'x'));
        QCOMPARE(d.c->releaseReason().size(), BankWithdrawalComplement::releaseReasonLimit);
    }

    // The supervisor releases the identified ticket, not the account number
    // the field now shows, under his PIN, and the tickets are read again.
    void supervisorReleasesTheIdentifiedTicket()
    {
        Complement d(QStringLiteral("supervisor"));
        QVERIFY(d.ok);
        QVERIFY(d.c->releaseOffered());
        // Queued for the verification only. The claim belongs to bank-7, so the supervisor
        // releases somebody else's ticket.
        d.f.service().enqueue("POST", "/v1/bank/validate-ticket",
                              FakeResponse::json({{"success", true}, {"ticket", claimedTicket({{"payout_claimed_by", "bank-7"}})}}));
        // Were a review dialog to open, it would close without a decision, so the verification
        // leaves nothing behind but the identified ticket.
        d.decision.clear();
        runTask(d.p->verifyTask(QStringLiteral("WD-9")));
        // From here the field no longer holds the ticket's code. The WD-9 found in the request
        // further down can therefore come only from the identified ticket.
        QCOMPARE(d.p->codeText(), QStringLiteral("243000000000025"));
        // Replaces the standing answer for the release. Success alone is enough here, whereas a
        // review decision must also name the ticket and its state.
        d.f.service().on("POST", "/v1/bank/validate-ticket", FakeResponse::json({{"success", true}}));
        d.releaseReason = QStringLiteral("  Caisse recomptée avec le gérant  ");
        const int lists = d.reads("/v1/bank/tickets");
        // Sampled whenever the service receives a request, since the flag has dropped again by the
        // time the task returns. Once true it stays true, so later requests cannot hide it.
        bool validatingWhileSent = false;
        QObject::connect(&d.f.session.service, &FakeWalletService::requestReceived, d.p,
                         [&]() { validatingWhileSent = validatingWhileSent || d.p->validating(); });
        runTask(d.c->releaseTask());
        QCOMPARE(d.releaseShown, 1);
        QCOMPARE(d.f.pin.title, QStringLiteral("PIN du responsable"));
        QCOMPARE(d.f.pin.subtitle, QStringLiteral("Libération après contrôle indépendant de non-remise."));
        const QJsonObject body = d.posts("/v1/bank/validate-ticket").last().json();
        QCOMPARE(body.value("ticket_code").toString(), QStringLiteral("WD-9"));
        QCOMPARE(body.value("action").toString(), QStringLiteral("release_claim"));
        QCOMPARE(body.value("no_cash_paid").toBool(), true);
        QCOMPARE(body.value("reason").toString(), QStringLiteral("Caisse recomptée avec le gérant"));
        QVERIFY(validatingWhileSent);
        QVERIFY(!d.p->validating());
        QCOMPARE(d.notices.last(),
                 QStringLiteral("Prise en charge libérée après contrôle. Le titulaire peut annuler son ticket."));
        // Exactly one more read of the list: the release refreshes it once.
        QCOMPARE(d.reads("/v1/bank/tickets"), lists + 1);
        // The reason is not kept once the dialog is gone.
        QVERIFY(d.c->releaseReason().isEmpty());
    }

    void releaseRefusals_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<FakeResponse>("answer");
        // Used for the requests and for the dialogs alike: a blank code stops before the release
        // dialog opens, so both are 0, and a named one gives 1 of each.
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no code") << "   " << FakeResponse::json({{"success", true}}) << 0
                                 << "Saisissez le code du ticket à contrôler.";
        QTest::newRow("refused") << "WD-9"
                                 << FakeResponse::json(403, {{"success", false}, {"error", "Même responsable."}}) << 1
                                 << "Même responsable.";
        // The service gives no reason, so the general refusal is expected, taken from WriteOutcome
        // so that the test does not repeat its wording.
        QTest::newRow("not a success") << "WD-9" << FakeResponse::json({{"success", false}}) << 1
                                       << WriteOutcome::refusedText();
    }
    void releaseRefusals()
    {
        QFETCH(QString, code);
        QFETCH(FakeResponse, answer);
        QFETCH(int, sent);
        QFETCH(QString, notice);
        // The release is not for supervisors alone: a manager gets the dialog too.
        Complement d(QStringLiteral("manager"));
        QVERIFY(d.ok);
        d.f.service().on("POST", "/v1/bank/validate-ticket", answer);
        // No verification comes first here, so the release works from the code typed in the field.
        d.p->setCodeText(code);
        d.releaseReason = QStringLiteral("Caisse recomptée");
        runTask(d.c->releaseTask());
        QCOMPARE(d.posts("/v1/bank/validate-ticket").size(), sent);
        QCOMPARE(d.releaseShown, sent);
        QCOMPARE(d.notices.last(), notice);
        QCOMPARE(d.tones.last(), int(OperationFeedbackTone::Error));
        // The processing must be free again after a refusal as well, even when nothing was sent.
        QVERIFY(!d.p->validating());
    }

    void tellerIsNotOfferedTheRelease()
    {
        // The default role. The supervisor's test checks the opposite on the same kind of desk.
        Complement d;
        QVERIFY(d.ok);
        QVERIFY(!d.c->releaseOffered());
    }
};

// Builds a program separate from the ticket test, with the moc output included below for the class
// defined in this source.
QTEST_MAIN(TestBankWithdrawalComplement)
#include "tst_bank_withdrawal_complement.moc"
