// A claimed withdrawal's complement against the real sandbox program,
// through the desk's own ticket handling: banque@ verifies Bintou's ticket
// under his PIN, submits it to the manager from the proof dialog instead of
// paying, is then told the complement waits when he verifies it again, the
// service refuses its payout while it waits, and a teller asking for the
// release of his own claim is refused. Any shape the desk reads differently
// from what the sandbox answers fails here.

#include "sandbox/sandbox_holders.h"
#include "sandbox/sandbox_process.h"

#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_ticket_processing.h"
#include "professional/bankdesk/bank_withdrawal_complement.h"
#include "foundation/wallet/wallet_desk.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const Demo deskTeller{QStringLiteral("banque@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0006-4a00-8000-000000000006"),
                      QStringLiteral("243000000000066")};

QCoro::Task<std::optional<QString>> complementDemoPin(QStringList *titles, QString title, QString)
{
    titles->append(title);
    std::optional<QString> entered = pin;
    co_return entered;
}

} // namespace

class TestSandboxBankComplement : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(sandbox_.start(), qPrintable(sandbox_.lines().join(u'\n'))); }

    void tellerSubmitsAndThePayoutWaits()
    {
        SandboxHolders app(sandbox_.baseUrl());
        QVERIFY(app.signIn(deskTeller));
        QStringList pinTitles;
        BankTellerScreenState desk(app.holders(), [&pinTitles](QString title, QString subtitle) {
            return complementDemoPin(&pinTitles, std::move(title), std::move(subtitle));
        });
        runTask(desk.refreshBankData(true, false));
        QVERIFY2(desk.loadedOnce(), qPrintable(desk.errorText()));
        BankTicketProcessing *p = desk.processing();
        BankWithdrawalComplement *c = p->complement();
        QStringList notices;
        bool reviewOffered = false;
        int proofs = 0;
        QObject::connect(p, &BankTicketProcessing::notice, p,
                         [&notices](const QString &text, int, const QString &) { notices << text; });
        QObject::connect(p, &BankTicketProcessing::proofRequested, p,
                         [&](const QString &, const QString &, const QString &, const QString &, const QString &,
                             const ZorvaneQrIdentity &identity, bool offered) {
                             ++proofs;
                             reviewOffered = offered;
                             QVERIFY(identity.isValid());
                             QTimer::singleShot(0, p, [p]() { p->answerReviewRequest(); });
                         });
        QObject::connect(c, &BankWithdrawalComplement::reviewRequested, c, [c]() {
            QTimer::singleShot(0, c, [c]() {
                c->answerDecision(QStringLiteral("submit_review"), QStringLiteral("Billets abîmés, sortie RAW-77"));
                c->dialogClosed();
            });
        });

        // The verification confirms Bintou and offers the manager's path.
        runTask(p->verifyTask(QStringLiteral("bkw-7q2m4")));
        QCOMPARE(p->identifiedCode(), QStringLiteral("bkw-7q2m4"));
        QCOMPARE(p->codeText(), bintou.accountNumber);
        QCOMPARE(proofs, 1);
        QVERIFY(reviewOffered);
        QCOMPARE(pinTitles, (QStringList{QStringLiteral("PIN Caissier"), QStringLiteral("PIN Caissier")}));
        QVERIFY2(notices.contains(QStringLiteral("Complément transmis au gérant.")), qPrintable(notices.join(u'\n')));

        // Verified again: the complement waits, no proof is asked.
        runTask(p->verifyTask(QStringLiteral("BKW-7Q2M4")));
        QCOMPARE(proofs, 1);
        QCOMPARE(notices.last(), QStringLiteral("Le complément attend la décision d’un gérant."));

        // The service pays nothing while it waits.
        runTask(desk.refreshBankData(true, false));
        QString ticketId;
        for (const BankTicket &ticket : app.wallet->desk()->bankTickets()) {
            if (ticket.ticketCode() == u"BKW-7Q2M4") {
                ticketId = ticket.ticketId();
                QCOMPARE(ticket.cashReviewStatusText(), QStringLiteral("pending"));
                QCOMPARE(ticket.payoutClaimedByText(), deskTeller.id);
                QVERIFY(!ticket.canApproveCashReview());
            }
        }
        QVERIFY(!ticketId.isEmpty());
        WalletDesk::CashTicketCompletion completion;
        completion.ticketId = ticketId;
        completion.expectedActorId = deskTeller.id;
        completion.pin = pin;
        completion.bankReceiptChecked = true;
        completion.bankReference = QStringLiteral("RAW-77");
        completion.evidenceId = QStringLiteral("ev-none");
        const std::optional<OrderedJson> paid = runTask(app.wallet->desk()->completeBankCashTicket(completion));
        QVERIFY(!paid);
        QCOMPARE(app.wallet->errorText(), QStringLiteral("Attendez la décision du gérant avant la remise."));

        // A teller may not release his own claim: the service says why.
        QObject::connect(c, &BankWithdrawalComplement::releaseRequested, c, [c]() {
            QTimer::singleShot(0, c, [c]() {
                c->setReleaseReason(QStringLiteral("Client reparti sans les espèces"));
                c->setNoCashConfirmed(true);
                c->answerRelease();
            });
        });
        runTask(c->releaseTask());
        QCOMPARE(pinTitles.last(), QStringLiteral("PIN du responsable"));
        QCOMPARE(notices.last(), QStringLiteral("Contrôle réservé à un superviseur ou un gérant."));
        QVERIFY(!p->validating());
    }
};

QTEST_MAIN(TestSandboxBankComplement)
#include "tst_sandbox_bank_complement.moc"
