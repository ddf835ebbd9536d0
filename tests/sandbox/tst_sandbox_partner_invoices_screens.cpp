// A partner's invoice collected at Cabine Matonge through the real page
// against the real sandbox program: cabine@ looks up an invoice of Amani's
// school, takes it in charge with the PIN, confirms the cash received while
// the answer of that confirmation is lost on the way back (the page says
// so and reads the invoice again: paid), and saves its receipt, which is
// read back from the file. The invoice seeded as taken in charge at the
// cash point offers the confirmation at once.

#include "sandbox/sandbox_screens.h"

#include "professional/cashpointdesk/cabine_dashboard_screen_state.h"
#include "professional/cashpointnetwork/cabine_partner_invoice_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/scripted_platform_services.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace sandbox_demo;
using View = CabinePartnerInvoiceScreenState::View;


} // namespace

class TestSandboxPartnerInvoicesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("partner-invoices")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(cabine, QStringLiteral("/cabine")), qPrintable(screens_.location()));
        // The page works on the cash point the dashboard selected.
        auto *dashboard = screens_.open<CabineDashboardScreenState>(QStringLiteral("/cabine"));
        QVERIFY2(dashboard, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return dashboard->content() == CabineDashboardScreenState::Tabs && !dashboard->loading(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(dashboard->errorText()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void collectAnInvoiceWhoseAnswerIsLost()
    {
        auto *page = screens_.open<CabinePartnerInvoiceScreenState>(QStringLiteral("/cabine/partner-invoices"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(screens_.waitForText(QStringLiteral("Recherchez la référence émise par l’établissement partenaire.")));

        page->setReference(QStringLiteral("fac-7a1e0000000000000000000000000001"));
        QVERIFY(screens_.click(QStringLiteral("Rechercher la facture")));
        QVERIFY2(QTest::qWaitFor([&] { return page->view() == View::Issued; }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Frais scolaires 2e trimestre")));
        QVERIFY(screens_.waitForText(QStringLiteral("150,00 USD")));
        screens_.screenshot(QStringLiteral("issued"));

        QVERIFY(screens_.click(QStringLiteral("Prendre en charge")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page->view() == View::Claimed && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        screens_.screenshot(QStringLiteral("claimed"));

        screens_.proxy().dropAnswerOnce("/collect HTTP");
        QVERIFY(screens_.click(QStringLiteral("Confirmer les espèces reçues")));
        // The shared review first: what is cashed, for whom, from which
        // account, and who pays.
        QCOMPARE(screens_.continueReview({QStringLiteral("Montant encaissé : 150,00 USD"), QStringLiteral("Frais"),
                                          QStringLiteral("Total débité : 150,00 USD"),
                                          QStringLiteral("Établissement : Ecole Amani"), QStringLiteral("Client"),
                                          QStringLiteral("Compte débité")}),
                 QString());
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return !page->busy() && page->view() == View::Paid; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText() + u'\n' + screens_.screenText()));
        QCOMPARE(screens_.proxy().dropped(), 1);
        // Not confirmed, never a refusal: to verify, with the invoice as the
        // service holds it.
        QCOMPARE(page->outcome()->text(), QStringLiteral("Connexion interrompue. Vérifiez le résultat avant de poursuivre."));
        QCOMPARE(page->outcome()->tone(), OperationFeedbackTone::Warning);
        QVERIFY(screens_.waitForText(QStringLiteral("Facture réglée.")));
        QVERIFY(page->receiptLine().startsWith(QStringLiteral("Reçu RC-")));
        screens_.screenshot(QStringLiteral("paid-after-lost-answer"));

        ScriptedFileSelector files;
        FileSelector *system = screens_.app()->fileSelector();
        UrlLauncher *launcher = screens_.app()->urlLauncher();
        screens_.app()->setPlatformServices(&files, launcher);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("recu.txt"));
        files.saveAnswers.append(path);
        QSignalSpy notices(page, &CabinePartnerInvoiceScreenState::notice);
        const bool clicked = screens_.click(QStringLiteral("Enregistrer le reçu"));
        const bool saved = QTest::qWaitFor([&] { return QFile::exists(path); }, zorvane::testing::waitBudget(15000));
        screens_.app()->setPlatformServices(system, launcher);
        QVERIFY(clicked);
        QVERIFY2(saved, qPrintable(page->errorText()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines.at(1), (QStringLiteral("Reçu ") + page->receiptLine().mid(5)).toUtf8());
        QCOMPARE(lines.at(3), QByteArray("Facture FAC-7A1E0000000000000000000000000001"));
        QCOMPARE(lines.at(6), QStringLiteral("Montant encaissé 150.0000 USD").toUtf8());
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().toString(), QStringLiteral("Reçu enregistré."));
        QVERIFY(page->outcome()->text().startsWith(QStringLiteral("Connexion interrompue.")));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void theSeededClaimWaitsForItsCash()
    {
        auto *page = screens_.open<CabinePartnerInvoiceScreenState>(QStringLiteral("/cabine/partner-invoices"));
        QVERIFY(page);
        page->setReference(QStringLiteral("FAC-7A1E0000000000000000000000000004"));
        page->lookup();
        QVERIFY2(QTest::qWaitFor([&] { return page->view() == View::Claimed && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Libérer sans espèces conservées")));
        screens_.screenshot(QStringLiteral("seeded-claim"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxPartnerInvoicesScreens)
#include "tst_sandbox_partner_invoices_screens.moc"
