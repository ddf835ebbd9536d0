// The bank desk's deposit tab through the real pages against the real
// sandbox program: banque@, teller of Rawbank Gombe, opens "Dépôt", is
// told beside the field that a number is no account's, has Amani's
// account verified, is asked beside it for the missing photo, fills in the bank's ticket (depositor, net
// amount, reference, photo), reads the summary, confirms with his PIN and
// sees the pending deposit ticket; the tickets tab then lists it for the
// independent control.

#include "sandbox/sandbox_screens.h"
#include "support/solid_png.h"

#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankdesk/bank_teller_screen_state.h"

#include <QBuffer>
#include <QImage>
#include <QTest>

namespace {

using namespace sandbox_demo;


// Builds a plain one-colour image, 240 by 160 pixels, as the ticket photo. It holds nothing
// readable, so the checks on the attached proof rest on its file name and not on the picture.
QByteArray depositScreensPng()
{
    return solidPng(240, 160, QColor(0xdd, 0xee, 0xf4));
}

} // namespace

// Both tests share one sandbox and one signed-in session. Qt Test runs the slots in the order they
// are declared, so the deposit recorded by the first test already exists when the second one runs.
// Each test opens the bank page again for itself and keeps no pointer from the other. Since the
// Q_OBJECT class is declared in a .cpp file, the .moc include at the end is needed for it to link.
class TestSandboxBankDepositScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("bank-deposit")};

private Q_SLOTS:
    void initTestCase()
    {
        // The sandbox has to run before anyone can sign in. QVERIFY returns on failure, so a
        // failed start never reaches the sign-in, and a failing initTestCase keeps Qt Test from
        // running the test slots.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(banque, QStringLiteral("/bank")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void recordADepositForAmani()
    {
        auto *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY2(desk, qPrintable(screens_.location()));
        // One finished load is not enough: a refresh may still be running after it, so the wait
        // also requires the desk to be idle before the page is read.
        QVERIFY2(QTest::qWaitFor([&] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(desk->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Nouveau dépôt")));
        QVERIFY(screens_.showsText(QStringLiteral("Demandes de dépôt des clients")));
        QVERIFY(screens_.click(QStringLiteral("Nouveau dépôt")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Proposer un dépôt bancaire")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Zorvane SA – Rawbank USD 0001-7745-01")));
        // The test fills in the form through this object and presses the buttons on the page. The
        // checks therefore cover how the page follows the desk's state, not typing into the
        // fields.
        BankDepositDesk *d = desk->deposit();
        // A number the service knows no account for: told once, beside the
        // account field.
        d->setCustomerInput(QStringLiteral("243999999999999"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier le titulaire et le type")));
        const QString unknown = QStringLiteral("Aucun compte Zorvane ne correspond à ce numéro.");
        // Both conditions must hold in the same poll: the lookup has ended and its message is on
        // screen.
        QVERIFY2(QTest::qWaitFor([&] { return !d->resolving() && screens_.showsText(unknown); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        // Leaves half a second for a second copy of the message to turn up elsewhere, which an
        // immediate check would miss.
        QTest::qWait(500);
        // An empty result means the message stands once, at that field. Anything else is printed
        // by QCOMPARE as the reason for the failure.
        QCOMPARE(screens_.saidOnceAtField(QStringLiteral("bank-deposit-target-account"), unknown), QString());
        screens_.screenshot(QStringLiteral("unknown-account"));
        d->setCustomerInput(amani.accountNumber);
        // Checked without waiting: changing the number must remove the old error at once, before
        // the new lookup starts.
        QVERIFY(!screens_.showsText(unknown));
        QVERIFY(screens_.click(QStringLiteral("Vérifier le titulaire et le type")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Type : Particulier")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Les fonds seront crédités au registre de ce titulaire.")));
        screens_.screenshot(QStringLiteral("verified"));

        d->setDepositorName(QStringLiteral("Amani Mukendi"));
        // The amount is entered as text with a decimal comma, 42,75.
        d->setAmountText(QStringLiteral("42,75"));
        // A placeholder for the bank's reference: told once, beside it.
        d->setBankReference(QStringLiteral("n/a"));
        QVERIFY(screens_.click(QStringLiteral("Vérifier et soumettre le dépôt")));
        const QString reference = QStringLiteral("Une référence de réception et un justificatif sont requis pour ce dépôt.");
        QVERIFY2(screens_.waitForText(reference), qPrintable(screens_.screenText()));
        zorvane::testing::drainEvents();
        QCOMPARE(screens_.saidOnceAtField(QStringLiteral("bank-deposit-reference"), reference), QString());
        screens_.screenshot(QStringLiteral("reference-invalid"));
        d->setBankReference(QStringLiteral("000977-RAW"));
        // The correction alone must clear the message, before the form is submitted again.
        QVERIFY(!screens_.showsText(reference));
        // The reference typed, the photo missing: only the photo is asked
        // for, beside it.
        QVERIFY(screens_.click(QStringLiteral("Vérifier et soumettre le dépôt")));
        const QString photo = QStringLiteral("Ajoutez la photo du ticket bancaire de dépôt.");
        QVERIFY2(screens_.waitForText(photo), qPrintable(screens_.screenText()));
        QTest::qWait(500);
        QCOMPARE(screens_.saidOnceAtField(QStringLiteral("bank-deposit-proof-field"), photo), QString());
        // The reference message also speaks of a missing proof, so it could wrongly appear here
        // too. With a valid reference, the photo message must stand alone.
        QVERIFY(!screens_.showsText(QStringLiteral("Une référence de réception et un justificatif sont requis")));
        screens_.screenshot(QStringLiteral("photo-missing"));
        // The photo is handed straight to the desk, so no file dialog opens during the test.
        d->setProof(FundingProofFile(QStringLiteral("ticket-rawbank.png"), depositScreensPng()));
        QVERIFY(!screens_.showsText(photo));
        QVERIFY(screens_.waitForText(QStringLiteral("ticket-rawbank.png")));
        QVERIFY(screens_.click(QStringLiteral("Vérifier et soumettre le dépôt")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Récapitulatif du dépôt bancaire")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Montant crédité par la banque")));
        QVERIFY(screens_.showsText(QStringLiteral("000977-RAW")));
        screens_.screenshot(QStringLiteral("summary"));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        // The ticket code is read only after this wait, because the next line takes createdCode()
        // once, as the text to look for, and would not pick up a code set later.
        QVERIFY2(QTest::qWaitFor([&] { return d->recorded(); }, zorvane::testing::waitBudget(20000)), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(d->createdCode()));
        QVERIFY(screens_.showsText(QStringLiteral("Consulter les tickets de la banque")));
        screens_.screenshot(QStringLiteral("recorded"));

        QVERIFY(screens_.click(QStringLiteral("Consulter les tickets de la banque")));
        QVERIFY(screens_.waitForText(QStringLiteral("Tickets en attente")));
        // The tab's heading can be on screen before its tickets are, so the row is awaited
        // separately, by the name of the teller who created it.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.showsText(QStringLiteral("Créé par Guichet Lumumba")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("listed"));
        // A run whose steps all passed still fails if any warning was collected, and the warnings
        // are printed one per line.
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void withdrawalInstructions()
    {
        auto *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY(desk);
        // Selects the tab through the desk's state, not by a click.
        desk->setTab(BankTellerScreenState::TicketsTab);
        QVERIFY(screens_.waitForText(QStringLiteral("Payer un retrait : mode d’emploi")));
        QVERIFY(screens_.click(QStringLiteral("Payer un retrait : mode d’emploi")));
        QVERIFY(screens_.waitForText(QStringLiteral("Retrait avec un ticket client")));
        screens_.screenshot(QStringLiteral("withdrawal-howto"));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
        // Waits for the dialog's heading to go, since closing may take a moment. The text of the
        // opening button would prove nothing: it was on the page before the dialog opened.
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Retrait avec un ticket client")); },
                                zorvane::testing::waitBudget(15000)));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBankDepositScreens)
#include "tst_sandbox_bank_deposit_screens.moc"
