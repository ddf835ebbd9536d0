// The bank tickets list through the real pages against the real sandbox
// program: banque@, teller of Rawbank Gombe, lists his bank's tickets at
// /bank/tickets, opens Bintou's withdrawal, attaches the bank's exit ticket
// with its reference, pays it under his PIN and ends on the receipt; the
// filter "Termines" then shows it paid.

#include "sandbox/sandbox_screens.h"

#include "professional/bankdesk/bank_withdrawal_proof_state.h"
#include "professional/bankpartners/bank_tickets_screen_state.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

using namespace sandbox_demo;

const Demo banqueTeller{QStringLiteral("banque@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0006-4a00-8000-000000000006"),
                        QStringLiteral("243000000000066")};

int withdrawalCard(const QVariantList &cards)
{
    for (const QVariant &card : cards) {
        if (card.toMap().value(QStringLiteral("title")).toString() == u"Retrait bancaire")
            return card.toMap().value(QStringLiteral("index")).toInt();
    }
    return -1;
}

} // namespace

class TestSandboxBankTicketsScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("bank-tickets")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(banqueTeller, QStringLiteral("/bank")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void paysAWithdrawalFromTheList()
    {
        auto *list = screens_.open<BankTicketsScreenState>(QStringLiteral("/bank/tickets"));
        QVERIFY2(list, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return list->cards().size() == 2 && !list->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Retrait cash - Bintou Kalala")));
        QVERIFY(screens_.showsText(QStringLiteral("Dépôt bancaire")));
        QVERIFY(screens_.showsText(QStringLiteral("Créé par Guichet Lumumba")));
        screens_.screenshot(QStringLiteral("list"));

        const int index = withdrawalCard(list->cards());
        QVERIFY(index >= 0);
        list->openTicket(index);
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier le retrait")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Vérifier le retrait")));
        auto *proof = screens_.waitForShown<BankWithdrawalProofState>();
        QVERIFY(proof);
        QVERIFY(!proof->hasIdentity());
        QVERIFY(!proof->reviewOffered());
        proof->setReference(QStringLiteral("RAW-SORTIE-2212"));
        proof->setProof(FundingProofFile(QStringLiteral("sortie.png"), bankExitTicketPng()));
        proof->setReceiptChecked(true);
        QVERIFY(proof->verify());
        screens_.screenshot(QStringLiteral("proof"));
        QVERIFY(proof->confirm());
        // Its "Continuer avec mon PIN" opens the cashier's PIN card, with no
        // second review: the card restates what is handed, its fee, the
        // total the client's account pays and who takes it.
        const QString restated = screens_.pinAtOnce({QStringLiteral("Montant à remettre"), QStringLiteral("Total débité"),
                                                 QStringLiteral("Remis à Bintou Kalala")});
        QVERIFY2(restated.isEmpty(), qPrintable(restated));
        QVERIFY(screens_.typePin(pin));
        // Told once on the list, with its receipt.
        QVERIFY2(screens_.waitForText(QStringLiteral("Ticket traité"), 20000), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("paid"));
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY(screens_.waitForText(QStringLiteral("Reçu Zorvane")));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void thePaidTicketUnderItsFilter()
    {
        auto *list = screens_.open<BankTicketsScreenState>(QStringLiteral("/bank/tickets"));
        QVERIFY(list);
        QVERIFY(QTest::qWaitFor([&] { return !list->opening(); }, zorvane::testing::waitBudget(15000)));
        list->chooseFilter(QStringLiteral("completed"));
        QVERIFY2(QTest::qWaitFor([&] { return list->cards().size() == 1 && !list->loading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(list->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("TERMINÉ")));
        screens_.screenshot(QStringLiteral("completed"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBankTicketsScreens)
#include "tst_sandbox_bank_tickets_screens.moc"
