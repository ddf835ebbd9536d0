// A personnel salary paid through the real staff member's page against the
// real sandbox program, with the record kept in the run's keyring: root
// opens staff number 7 (Admin Zorvane, linked to his own personal
// account), pays last month's approved salary with "Vérifier et verser",
// the summary and the PIN, both naming the employee and the account
// credited, and the dossier then shows it paid with its receipt
// reference; the employee's own balance moved by the salary and nothing
// is left in the keyring.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_personnel.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "professional/payroll/personnel_salary_panel_state.h"
#include "professional/payroll/personnel_salary_payment.h"
#include "platform/secure_store.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/signin/login_screen_state.h"
#include "support/task_runner.h"

#include <QPointer>
#include <QTest>

using namespace sandbox_demo;

namespace {

const Demo admin{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                 QStringLiteral("243000000000074")};
const Demo salaryRoot{QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008"),
                      QStringLiteral("243000000000082")};

} // namespace

class TestSandboxSalaryPaymentScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("salary-payment")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        LoginScreenState *login = screens_.waitForShown<LoginScreenState>();
        QVERIFY(login);
        login->setEmail(salaryRoot.email);
        login->signIn(password);
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }

    void rootPaysAnApprovedSalary()
    {
        QPointer<PersonnelSalaryPanelState> panel = openStaffSevenSalary(screens_);
        QVERIFY2(panel, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return panel && panel->hasDossier() && !panel->busy() && panel->pendingLoaded(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel ? panel->errorText() : QString()));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier et verser")));
        // The employee is named apart from the account paid, which is his own.
        QCOMPARE(panel->employeeText(), QStringLiteral("Admin Zorvane · personnel n° 7"));
        QCOMPARE(panel->beneficiaryName(), QStringLiteral("Admin Zorvane"));
        QCOMPARE(panel->beneficiaryNumber(), admin.accountNumber);
        QVERIFY(panel->beneficiaryWarning().isEmpty());
        QVERIFY(screens_.showsText(QStringLiteral("Employé : Admin Zorvane · personnel n° 7")));
        const qint64 before = balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), admin));
        QVERIFY(before >= 0);
        const QString id = panel->entryRows().first().toMap().value(QStringLiteral("id")).toString();
        panel->pay(id);
        // The shared review of a money step: whose salary, the account
        // credited (his own), the account debited, the salary and its total.
        const QString reviewed = screens_.continueReview(
            {QStringLiteral("Employé : Admin Zorvane · personnel n° 7"),
             QStringLiteral("Crédité à : Admin Zorvane · compte 243 000000000074"), QStringLiteral("Compte Zorvane débité"),
             QStringLiteral("Salaire : 450,00 USD"), QStringLiteral("Total débité : 450,00 USD")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed + u'\n' + (panel ? panel->errorText() : QString())));
        // The PIN card restates the salary, whose it is and the account credited.
        QVERIFY2(screens_.waitForText(QStringLiteral("Salaire de Admin Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.showsText(QStringLiteral("Salaire 450,00 USD · Frais 0,00 USD · Total débité 450,00 USD"
                                                   " · Crédité à Admin Zorvane · compte 243 000000000074")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("pin"));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return panel && !panel->busy() && !panel->notice().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel ? panel->errorText() : QString()));
        QCOMPARE(panel->notice(), PersonnelSalaryPanelState::paidText);
        QVERIFY(!panel->hasPending());
        QCOMPARE(panel->entryRows().first().toMap().value(QStringLiteral("status")).toString(), QStringLiteral("Versé"));
        QVERIFY(panel->entryRows().first().toMap().value(QStringLiteral("reference")).toString().startsWith(u"Reçu UNI-"));
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        const SecureStoreResult left =
            runTask(screens_.app()->secureStore()->read(PersonnelSalaryPayment::storageKey(auth->userIdText(), 7)));
        QVERIFY(left.missing());
        // Into the employee's own account, by the salary, once; told once.
        QCOMPARE(balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), admin)) - before, qint64(450) * 10000);
        QVERIFY(screens_.showsText(PersonnelSalaryPanelState::paidText));
        QTest::qWait(300);
        QVERIFY2(!SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-stack")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("paid"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxSalaryPaymentScreens)
#include "tst_sandbox_salary_payment_screens.moc"
