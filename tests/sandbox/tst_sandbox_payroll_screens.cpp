// The organization payroll through the real screen against the real
// sandbox program: Amani's school pays a batch in dollars from a real
// file (a wallet line to Bintou, a cash line at the Kintambo cash point),
// confirms it with the PIN, follows it, then cancels the uncollected cash
// withdrawal with the PIN again.

#include "sandbox/sandbox_personnel.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "professional/payroll/organization_payroll_screen_state.h"
#include "professional/payroll/personnel_salary_panel_state.h"
#include "foundation/signin/login_screen_state.h"
#include "support/task_runner.h"
#include "foundation/shell/wallet_app.h"
#include "support/scripted_platform_services.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

using namespace sandbox_demo;

class TestSandboxPayrollScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("payroll")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void schoolPaysABatchAndCancelsItsCashLine()
    {
        QPointer<OrganizationPayrollScreenState> page =
            screens_.open<OrganizationPayrollScreenState>(QStringLiteral("/organizations/org-ecole-amani/payroll"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return page && page->mode() == u"form" && !page->busy(); }, 15000),
                 qPrintable(screens_.screenText()));
        page->setCurrency(QStringLiteral("USD"));
        QVERIFY(QTest::qWaitFor([&] { return page && !page->busy() && page->selectedAccount().has_value(); }, 15000));
        QVERIFY(screens_.showsText(QStringLiteral("Ecole Amani · USD")));
        QCOMPARE(page->balanceText(), QStringLiteral("Solde disponible 420,00 USD"));

        QTemporaryDir dir;
        QFile csv(dir.filePath(QStringLiteral("paie-decembre.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("\xEF\xBB\xBF" "mode;beneficiaire;montant;compte;cabine\r\n"
                  "portefeuille;;10;" + bintou.accountNumber.toUtf8() + ";\r\n"
                  "espèces;Joël Tshimanga;5;;CAB-KIN-0001\r\n");
        csv.close();
        ScriptedFileSelector files;
        FileSelector *system = screens_.app()->fileSelector();
        UrlLauncher *launcher = screens_.app()->urlLauncher();
        screens_.app()->setPlatformServices(&files, launcher);
        files.openAnswers.append(csv.fileName());
        page->importFile();
        const bool imported = QTest::qWaitFor([&] { return page && !page->busy() && page->csvText().has_value(); }, 15000);
        screens_.app()->setPlatformServices(system, launcher);
        QVERIFY2(imported, qPrintable(page ? page->message() : QString()));

        page->setReference(QStringLiteral("PAIE-2026-12"));
        page->preview();
        QVERIFY2(QTest::qWaitFor([&] { return page && page->mode() == u"quote" && !page->busy(); }, 15000),
                 qPrintable(page ? page->message() : QString()));
        QCOMPARE(page->quoteTotal(), QStringLiteral("Total à débiter 15,15 USD"));
        QVERIFY(screens_.waitForText(QStringLiteral("Espèces · Cabine Kintambo Magasin")));
        screens_.screenshot(QStringLiteral("quote"));

        page->confirm();
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page && page->hasDetail() && !page->busy(); }, 15000),
                 qPrintable(page ? page->message() : QString()));
        QCOMPARE(page->message(), QStringLiteral("Lot PAIE-2026-12 confirmé."));
        QCOMPARE(page->batchRows().size(), 1);
        const QVariantList lines = page->detailLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("Portefeuille crédité"));
        QCOMPARE(lines.at(1).toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("En attente de retrait"));
        QVERIFY(lines.at(1).toMap().value(QStringLiteral("hasCode")).toBool());
        QCOMPARE(lines.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Bintou Kalala · 10,00 USD"));
        QCOMPARE(page->batchRows().first().toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("15,15 USD"));
        // The balance after the debit, fees included.
        QCOMPARE(page->balanceText(), QStringLiteral("Solde disponible 404,85 USD"));
        screens_.screenshot(QStringLiteral("batch"));

        page->cancelTicket(1);
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
                     return page && !page->busy() && page->detailLines().size() == 2
                            && page->detailLines().at(1).toMap().value(QStringLiteral("subtitle")).toString()
                                   == u"Fonds restitués";
                 }, 15000),
                 qPrintable(page ? page->message() : QString()));
        QVERIFY(!page->detailLines().at(1).toMap().value(QStringLiteral("canCancel")).toBool());
        screens_.screenshot(QStringLiteral("cancelled"));

        // The school's own page lists the whole debit among its movements.
        OrganizationDetailScreenState *detail =
            screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/org-ecole-amani"));
        QVERIFY2(detail, qPrintable(screens_.location()));
        // The page under the payroll, read before the debit, reads its
        // movements again once it is back on top: no reopening.
        const auto payrollRow = [&] {
            for (const QVariant &row : detail->transactionRows()) {
                const QVariantMap m = row.toMap();
                if (m.value(QStringLiteral("subtitle")).toString() == u"Paie PAIE-2026-12")
                    return m;
            }
            return QVariantMap();
        };
        const auto movements = [&] {
            QStringList out;
            for (const QVariant &row : detail->transactionRows())
                out << row.toMap().value(QStringLiteral("subtitle")).toString();
            return out.join(u'|');
        };
        QVERIFY2(QTest::qWaitFor([&] { return !payrollRow().isEmpty(); }, 15000), qPrintable(movements()));
        QCOMPARE(payrollRow().value(QStringLiteral("title")).toString(), QStringLiteral("Paie"));
        QCOMPARE(payrollRow().value(QStringLiteral("amount")).toString(), QStringLiteral("- 15,15 USD"));
        QVERIFY(!payrollRow().value(QStringLiteral("incoming")).toBool());
        // The cash line's money came back: listed too, coming in; the
        // movements add up to the balance.
        QVERIFY2(QTest::qWaitFor([&] { return movements().contains(QStringLiteral("Retrait annulé (ticket)")); }, 15000),
                 qPrintable(movements()));
        QCOMPARE(organizationBooksGap(screens_.sandbox().baseUrl(), amani, QStringLiteral("org-ecole-amani"),
                                      QStringLiteral("USD")),
                 QString());
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // root opens the page of staff number 7: Bintou's account is linked, last
    // month's salary is approved; this month's is proposed with the PIN and
    // waits for another root.
    void rootProposesASalary()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, 30000));
        LoginScreenState *login = screens_.waitForShown<LoginScreenState>();
        QVERIFY(login);
        login->setEmail(QStringLiteral("root@demo.zorvane.cd"));
        login->signIn(password);
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, 30000),
                 qPrintable(screens_.location()));

        QPointer<PersonnelSalaryPanelState> panel = openStaffSevenSalary(screens_);
        QVERIFY2(panel, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return panel && panel->hasDossier() && !panel->busy(); }, 15000),
                 qPrintable(panel ? panel->errorText() : QString()));
        QVERIFY(screens_.waitForText(QStringLiteral("Lien actif")));
        QCOMPARE(panel->entryRows().size(), 1);
        QCOMPARE(panel->entryRows().first().toMap().value(QStringLiteral("status")).toString(), QStringLiteral("Approuvé"));
        const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
        const QDate month(today.year(), today.month(), 1);
        panel->proposeSalary(month.toString(Qt::ISODate), month.addMonths(1).addDays(-1).toString(Qt::ISODate),
                             QStringLiteral("450"), QStringLiteral("USD"));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return panel && !panel->busy() && !panel->notice().isEmpty(); }, 15000),
                 qPrintable(panel ? panel->errorText() : QString()));
        QCOMPARE(panel->proposalsText(), QStringLiteral("Une proposition attend un autre Root."));
        screens_.screenshot(QStringLiteral("personnel"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxPayrollScreens)
#include "tst_sandbox_payroll_screens.moc"
