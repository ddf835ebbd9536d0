// The organization payroll through the real screen against the real
// sandbox program: Amani's school pays a batch in dollars from a real
// file (a wallet line to Bintou, a cash line at the Kintambo cash point),
// confirms it with the PIN, follows it, then cancels the uncollected cash
// withdrawal with the PIN again.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_personnel.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "professional/organizations/organization_detail_screen_state.h"
#include "professional/payroll/organization_payroll_screen_state.h"
#include "professional/payroll/personnel_salary_panel_state.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "foundation/signin/login_screen_state.h"
#include "support/task_runner.h"
#include "foundation/shell/wallet_app.h"
#include "support/scripted_platform_services.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace sandbox_demo;


// Drives two payroll flows through one running sandbox program and one app window, both reached
// through screens_. Qt Test runs the slots in declaration order, so the salary flow starts in the
// school's session and signs it out first. A step is triggered on the page's state object or by
// clicking its visible text, then awaited with qWaitFor, because answers arrive only while the
// event loop runs. Results are read from the state and from the text on screen. What one step
// leaves behind, such as a batch or a proposal, is the input of the next.
class TestSandboxPayrollScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("payroll")};

private Q_SLOTS:
    // Qt Test calls this once before the tests and skips them if a check here fails, so no test
    // runs without a started program and a signed-in session.
    void initTestCase()
    {
        // The program has to be up before the sign-in, which needs it to answer.
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(amani));
    }
    // Called after the last test even when one failed, so the sandbox is stopped in both cases.
    void cleanupTestCase() { screens_.stop(); }

    // The flow is one chain: form, imported file, quote, confirmed batch, cancelled line, then the
    // school's movements. Each stage is awaited before the next call, since the following checks
    // read state that the stage before has filled in.
    void schoolPaysABatchAndCancelsItsCashLine()
    {
        // A QPointer turns null if the page is destroyed during a wait. The predicates and failure
        // messages therefore test page first, and a page that goes away becomes a failed check
        // instead of a dangling pointer.
        QPointer<OrganizationPayrollScreenState> page =
            screens_.open<OrganizationPayrollScreenState>(QStringLiteral("/organizations/org-ecole-amani/payroll"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY2(QTest::qWaitFor([&] { return page && page->mode() == u"form" && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        page->setCurrency(QStringLiteral("USD"));
        // Changing the currency is followed by an account selection that may not be there at once.
        // The balance below is compared exactly, so the wait requires both an idle page and a
        // selected account.
        QVERIFY(QTest::qWaitFor([&] { return page && !page->busy() && page->selectedAccount().has_value(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.showsText(QStringLiteral("Ecole Amani · USD")));
        QCOMPARE(page->balanceText(), QStringLiteral("Solde disponible 420,00 USD"));

        // The directory and what it holds are removed when this goes out of scope, at the end of
        // the test, so the file stays available during the import.
        QTemporaryDir dir;
        QFile csv(dir.filePath(QStringLiteral("paie-decembre.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The file starts with a UTF-8 byte order mark, uses semicolons and ends its lines with
        // CRLF. The wallet line gives an account number and leaves the name empty; the cash line
        // gives a name and a cash point code and leaves the account empty. The name missing from
        // the first line is expected further down as "Bintou Kalala".
        csv.write("\xEF\xBB\xBF" "mode;beneficiaire;montant;compte;cabine\r\n"
                  "portefeuille;;10;" + bintou.accountNumber.toUtf8() + ";\r\n"
                  "espèces;Joël Tshimanga;5;;CAB-KIN-0001\r\n");
        // Closing writes out what QFile still buffers; without it the import could read an
        // incomplete file.
        csv.close();
        ScriptedFileSelector files;
        // The app's own services are kept so that they can be put back. Only the file selector is
        // replaced; the launcher is handed over again because setPlatformServices takes both.
        FileSelector *system = screens_.app()->fileSelector();
        UrlLauncher *launcher = screens_.app()->urlLauncher();
        screens_.app()->setPlatformServices(&files, launcher);
        // The answer has to be queued before importFile(), as the scripted selector stands in for
        // the person who would pick the file.
        files.openAnswers.append(csv.fileName());
        page->importFile();
        const bool imported = QTest::qWaitFor([&] { return page && !page->busy() && page->csvText().has_value(); }, zorvane::testing::waitBudget(15000));
        // The real selector is restored before the result is checked. A failed QVERIFY2 returns
        // from the test at once, which would destroy the local files object while the app still
        // pointed to it.
        screens_.app()->setPlatformServices(system, launcher);
        QVERIFY2(imported, qPrintable(page ? page->message() : QString()));

        page->setReference(QStringLiteral("PAIE-2026-12"));
        page->preview();
        QVERIFY2(QTest::qWaitFor([&] { return page && page->mode() == u"quote" && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->message() : QString()));
        // The lines come to 10 + 5 = 15 USD; the remaining 0,15 is the fees, so the quote shows
        // 15,15.
        QCOMPARE(page->quoteTotal(), QStringLiteral("Total à débiter 15,15 USD"));
        QVERIFY(screens_.waitForText(QStringLiteral("Espèces · Cabine Kintambo Magasin")));
        screens_.screenshot(QStringLiteral("quote"));

        // confirm() starts the step but does not finish it: the review and the PIN come in
        // between, and the batch detail exists once both have been passed. An empty string from
        // reviewBeforePin is the expected result.
        page->confirm();
        // The money steps' review, then the PIN.
        QCOMPARE(screens_.reviewBeforePin({QStringLiteral("Confirmer les versements"), QStringLiteral("Total débité")},
                                          QStringLiteral("Continuer avec mon PIN")),
                 QString());
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return page && page->hasDetail() && !page->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->message() : QString()));
        // Told once, by the confirmation, with its receipt.
        QCOMPARE(page->outcome()->text(), QStringLiteral("Lot PAIE-2026-12 confirmé."));
        QVERIFY(page->outcome()->hasReceipt());
        QCOMPARE(page->batchRows().size(), 1);
        // Rows keep the order of the imported file, so index 0 is the wallet line and index 1 the
        // cash line. The first is credited at once, while the second waits for its withdrawal and
        // carries a code.
        const QVariantList lines = page->detailLines();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0).toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("Portefeuille crédité"));
        QCOMPARE(lines.at(1).toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("En attente de retrait"));
        QVERIFY(lines.at(1).toMap().value(QStringLiteral("hasCode")).toBool());
        QCOMPARE(lines.at(0).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Bintou Kalala · 10,00 USD"));
        // The batch row shows the total with fees, the same 15,15 as the quote. The balance
        // checked next follows from it: 420,00 - 15,15 = 404,85.
        QCOMPARE(page->batchRows().first().toMap().value(QStringLiteral("subtitle")).toString(), QStringLiteral("15,15 USD"));
        // The balance after the debit, fees included.
        QCOMPARE(page->balanceText(), QStringLiteral("Solde disponible 404,85 USD"));
        screens_.screenshot(QStringLiteral("batch"));
        // The page stays within the window: no field, notice or button runs
        // past its right edge.
        QCOMPARE(screens_.pastTheRightEdge(QStringLiteral("organization-payroll-screen")), QString());

        // The money steps' review of what comes back, then the PIN.
        page->cancelTicket(1);
        QCOMPARE(screens_.reviewBeforePin({QStringLiteral("Annuler le retrait"), QStringLiteral("Montant réservé"),
                                           QStringLiteral("Compte crédité")},
                                          QStringLiteral("Continuer avec mon PIN")),
                 QString());
        QVERIFY(screens_.typePin(pin));
        // The rows are read afresh at each turn of the wait, because the cancellation updates
        // them. The size is tested before at(1), which must not be called on a shorter list.
        QVERIFY2(QTest::qWaitFor([&] {
                     return page && !page->busy() && page->detailLines().size() == 2
                            && page->detailLines().at(1).toMap().value(QStringLiteral("subtitle")).toString()
                                   == u"Fonds restitués";
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page ? page->message() : QString()));
        // Once its money is returned, the line must no longer offer a cancellation, or the same
        // withdrawal could be asked back twice.
        QVERIFY(!page->detailLines().at(1).toMap().value(QStringLiteral("canCancel")).toBool());
        screens_.screenshot(QStringLiteral("cancelled"));

        // The school's own page lists the whole debit among its movements.
        OrganizationDetailScreenState *detail =
            screens_.open<OrganizationDetailScreenState>(QStringLiteral("/organizations/org-ecole-amani"));
        QVERIFY2(detail, qPrintable(screens_.location()));
        // The page under the payroll, read before the debit, reads its
        // movements again once it is back on top: no reopening.
        const auto payrollRow = [&] {
            // Returns the first movement whose subtitle names this batch, or an empty map when
            // there is none yet. The wait below relies on that empty map to know the row has not
            // arrived, and each call reads the current rows instead of a copy.
            for (const QVariant &row : detail->transactionRows()) {
                const QVariantMap m = row.toMap();
                if (m.value(QStringLiteral("subtitle")).toString() == u"Paie PAIE-2026-12")
                    return m;
            }
            return QVariantMap();
        };
        // Joins the subtitles of the movements into one string. It serves as the failure message,
        // showing which rows did arrive, and as the text searched for the returned withdrawal.
        const auto movements = [&] {
            QStringList out;
            for (const QVariant &row : detail->transactionRows())
                out << row.toMap().value(QStringLiteral("subtitle")).toString();
            return out.join(u'|');
        };
        QVERIFY2(QTest::qWaitFor([&] { return !payrollRow().isEmpty(); }, zorvane::testing::waitBudget(15000)), qPrintable(movements()));
        QCOMPARE(payrollRow().value(QStringLiteral("title")).toString(), QStringLiteral("Paie"));
        // The debit appears as one movement of 15,15, not one per beneficiary, and it is marked as
        // outgoing. The later cancellation does not alter this row; it adds one of its own.
        QCOMPARE(payrollRow().value(QStringLiteral("amount")).toString(), QStringLiteral("- 15,15 USD"));
        QVERIFY(!payrollRow().value(QStringLiteral("incoming")).toBool());
        // The cash line's money came back: listed too, coming in; the
        // movements add up to the balance.
        QVERIFY2(QTest::qWaitFor([&] { return movements().contains(QStringLiteral("Retrait annulé (ticket)")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(movements()));
        // The check goes back to the service with the school's own credentials, apart from what
        // the page displays. An empty string means no gap between the USD movements and the
        // balance, and a difference would be printed by QCOMPARE.
        QCOMPARE(organizationBooksGap(screens_.sandbox().baseUrl(), amani, QStringLiteral("org-ecole-amani"),
                                      QStringLiteral("USD")),
                 QString());
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // Qt Test runs only slots without parameters as tests, so this one is a helper although it
    // stands among them. It leaves the current session and signs in as the given address with the
    // demo password shared by the accounts used here.
    void signInAs(const QString &email)
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        // The login page must have replaced the old session's page before its state is looked up
        // and filled in.
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        LoginScreenState *login = screens_.waitForShown<LoginScreenState>();
        QVERIFY(login);
        login->setEmail(email);
        login->signIn(password);
        // Being neither on the login page nor at an empty location counts as signed in. Which page
        // the account lands on is left open, since it depends on the account.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));
    }

    // root opens the page of staff number 7 (Admin Zorvane): his own
    // account is linked, last month's salary is approved; this month's is
    // prepared in the salary dialog with the date control, proposed with
    // the PIN and told once. root2@ then reads the row naming the employee
    // and the account credited, approves it, and is told what remains.
    void rootProposesASalary()
    {
        // The school's session from the previous test is still open here, and the salary page
        // belongs to root.
        signInAs(QStringLiteral("root@demo.zorvane.cd"));
        QPointer<PersonnelSalaryPanelState> panel = openStaffSevenSalary(screens_);
        QVERIFY2(panel, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // The panel can be shown before its data is there, so the entries are counted only once
        // the file of this employee is loaded and nothing is running.
        QVERIFY2(QTest::qWaitFor([&] { return panel && panel->hasDossier() && !panel->busy(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel ? panel->errorText() : QString()));
        QVERIFY(screens_.waitForText(QStringLiteral("Lien actif")));
        QCOMPARE(panel->entryRows().size(), 2);
        QCOMPARE(panel->entryRows().first().toMap().value(QStringLiteral("status")).toString(), QStringLiteral("Approuvé"));

        // The dialog: the period by the date control, each error beside its field.
        QVERIFY(screens_.click(QStringLiteral("Préparer un salaire")));
        // A click returns before the dialog has been laid out, so the field is looked up again
        // until it exists and is visible.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *dialog = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("personnel-salary-period-start"));
            return dialog && dialog->isVisible();
        }, zorvane::testing::waitBudget(5000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Premier jour : à choisir")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("salary-dialog"));
        // Pressing on with an untouched form must report both problems together, the missing
        // period and the missing amount, instead of one after the other.
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Choisissez le premier et le dernier jour de la période du salaire.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Saisissez un montant positif.")));
        screens_.screenshot(QStringLiteral("salary-dialog-errors"));
        QVERIFY(screens_.click(QStringLiteral("Premier jour : à choisir")));
        QObject *picker = nullptr;
        QQuickItem *panelItem = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("personnel-salary-panel"));
        QVERIFY(panelItem);
        // The picker is sought by object name among the panel's descendants and held as a plain
        // QObject. Its "opened" property and "close" method are reached by name, so its C++ type
        // is not needed.
        for (QObject *child : panelItem->findChildren<QObject *>())
            if (child->objectName() == u"personnel-salary-period-picker")
                picker = child;
        QVERIFY(picker);
        QVERIFY(QTest::qWaitFor([&] { return picker->property("opened").toBool(); }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("salary-period-picker"));
        // The picker is opened to show that it works and then closed without a choice; the days
        // are set on the panel itself just below.
        QVERIFY(picker && QMetaObject::invokeMethod(picker, "close"));
        // The date is taken at UTC+1. At 23:30 UTC on 30 November, for example, it is already 1
        // December there, so the salary is prepared for December; the plain UTC date would still
        // give November.
        const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
        const QDate month(today.year(), today.month(), 1);
        panel->chooseDay(true, month.year(), month.month(), month.day());
        // Going one month ahead and one day back gives the last day whatever the month's length:
        // from 1 February to 1 March to 28 or 29 February, and from 1 December to 1 January to 31
        // December.
        const QDate last = month.addMonths(1).addDays(-1);
        // The first argument tells the two ends of the period apart: true sets the first day,
        // false the last. The period error must be gone once both are set.
        panel->chooseDay(false, last.year(), last.month(), last.day());
        QVERIFY(screens_.showsText(QStringLiteral("Premier jour : ") + month.toString(QStringLiteral("dd/MM/yyyy"))));
        QVERIFY(!screens_.showsText(QStringLiteral("Choisissez le premier et le dernier jour de la période du salaire.")));
        QQuickItem *amount = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("personnel-salary-amount"));
        QVERIFY(amount && amount->setProperty("text", QStringLiteral("450")));
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        // The PIN card of the proposal restates the salary and its period.
        QVERIFY2(screens_.waitForText(QStringLiteral("Du ") + month.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" au ")
                                      + last.toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(screens_.screenText()));
        // A wrong PIN: the form comes back as it was typed, the refusal told
        // once under its amount (not on the panel's line), and closed, the
        // keys go back to "Préparer un salaire".
        QVERIFY(screens_.typePin(QStringLiteral("9999")));
        QObject *input = nullptr;
        for (QObject *child : panelItem->findChildren<QObject *>())
            if (child->objectName() == u"personnel-salary-input")
                input = child;
        QVERIFY(input);
        // The dialog gave way to the PIN card and has to open again by itself after the refusal.
        // The wait also requires an idle panel, so that the refusal has been stored by the time it
        // is compared.
        QVERIFY2(QTest::qWaitFor([&] { return panel && !panel->busy() && input->property("opened").toBool(); },
                                 zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY2(!panel->salaryRefusal().isEmpty(), qPrintable(screens_.screenText()));
        // The refusal has a single place: salaryRefusal() feeds the dialog's error, while
        // errorText(), the panel's own line, stays empty.
        QCOMPARE(panel->errorText(), QString());
        QCOMPARE(input->property("error").toString(), panel->salaryRefusal());
        // The field is looked up again rather than reused, because the dialog has been closed and
        // reopened since the pointer was taken.
        amount = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("personnel-salary-amount"));
        QVERIFY(amount);
        QCOMPARE(amount->property("text").toString(), QStringLiteral("450"));
        QVERIFY(screens_.showsText(QStringLiteral("Premier jour : ") + month.toString(QStringLiteral("dd/MM/yyyy"))));
        screens_.screenshot(QStringLiteral("salary-dialog-refused"));
        QVERIFY(QMetaObject::invokeMethod(input, "close"));
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *focused = screens_.window()->activeFocusItem();
            return focused && focused->objectName() == u"personnel-salary-prepare";
        }, zorvane::testing::waitBudget(5000)),
                 qPrintable(screens_.window()->activeFocusItem() ? screens_.window()->activeFocusItem()->objectName() : QString()));
        QVERIFY(screens_.click(QStringLiteral("Préparer un salaire")));
        QVERIFY(QTest::qWaitFor([&] { return input->property("opened").toBool(); }, zorvane::testing::waitBudget(5000)));
        // After being closed, the form is filled in again from the start, so this second attempt
        // does not depend on what a closed dialog keeps.
        panel->chooseDay(true, month.year(), month.month(), month.day());
        panel->chooseDay(false, last.year(), last.month(), last.day());
        amount = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("personnel-salary-amount"));
        QVERIFY(amount && amount->setProperty("text", QStringLiteral("450")));
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Du ") + month.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" au ")
                                      + last.toString(QStringLiteral("dd/MM/yyyy"))),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return panel && !panel->busy() && !panel->notice().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(panel ? panel->errorText() : QString()));
        // Told once: the notice, without the count of waiting proposals
        // saying it again, nor a notice of the shell.
        QCOMPARE(panel->notice(), PersonnelSalaryPanelState::proposedText);
        QVERIFY(panel->proposalsText().isEmpty());
        // An absence proves nothing if it is checked too early. The 300 ms let a late notice of
        // the shell appear before the search for it.
        QTest::qWait(300);
        QVERIFY2(!SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-stack")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("personnel"));

        // root2@ checks the employee and the account credited, then approves.
        signInAs(QStringLiteral("root2@demo.zorvane.cd"));
        // Once the root session settled (the home's dashboard came).
        QVERIFY(screens_.open<RootDashboardScreenState>(QStringLiteral("/root")));
        // current() may still be null while the new session loads, hence the test on it before
        // hasDashboard(). The approvals page is opened only after that.
        QTRY_VERIFY_WITH_TIMEOUT(RootProvider::current() && RootProvider::current()->hasDashboard(), 15000);
        screens_.router()->go(QStringLiteral("/root/sensitive-approvals"));
        QVERIFY(screens_.waitForShown<RootSensitiveApprovalsState>());
        // The tiles are found by walking the items that exist, so the list is told to show up to
        // 50 rows; a proposal further down than the rows shown at first would otherwise not be
        // found.
        if (QQuickItem *list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list")))
            list->setProperty("visibleCount", 50);
        const QString title = QStringLiteral("Paie du personnel n° 7 · Admin Zorvane");
        QVERIFY2(screens_.waitForText(title), qPrintable(screens_.screenText()));
        SensitiveApprovalTileState *tile = nullptr;
        QList<QQuickItem *> items;
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("sensitive-approval-tile"), items);
        // Each item hands over its state through its "tile" property, which converts to null when
        // it holds something else. The title, with the staff number in it, picks the right
        // proposal among the others.
        for (QQuickItem *item : items)
            if (auto *shown = item->property("tile").value<SensitiveApprovalTileState *>(); shown && shown->title() == title)
                tile = shown;
        QVERIFY(tile && tile->canApprove());
        // contains() on a string list compares whole entries, so the account line must match
        // exactly. The check after it joins the lines first, which makes it a search for the name
        // anywhere within them.
        QVERIFY2(tile->movement().contains(QStringLiteral("À : Admin Zorvane · compte personnel 243000000000074")),
                 qPrintable(tile->movement().join(u'\n')));
        QVERIFY(!tile->movement().join(u'\n').contains(QStringLiteral("Bintou")));
        screens_.screenshot(QStringLiteral("salary-second-root"));
        tile->approve();
        QVERIFY(screens_.typePin(pin));
        // Approved is not paid: what remains is said, never "validée".
        QVERIFY2(screens_.waitForText(QStringLiteral("Salaire approuvé, pas encore versé. Reste à faire : « Vérifier et verser »"
                                                     " dans la paie du personnel n° 7.")),
                 qPrintable(screens_.screenText()));
        QVERIFY(!screens_.showsText(QStringLiteral("Action validée par un second root.")));
        screens_.screenshot(QStringLiteral("salary-approved"));
        // The root who proposed it is told what remains too.
        {
            // A separate client reads the proposer's notifications over HTTP, so the second root
            // stays signed in on the app's screen. The serialized answer is searched as UTF-8
            // bytes.
            SandboxClient proposer(screens_.sandbox().baseUrl());
            proposer.signIn(sandbox_demo::root);
            const QByteArray told = runTask(proposer.http.get(QStringLiteral("/v1/notifications"))).data.serialize();
            QVERIFY2(told.contains("Salaire approuvé") && told.contains("pas encore versé : « Vérifier et verser » dans sa paie."),
                     told.constData());
        }
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxPayrollScreens)
#include "tst_sandbox_payroll_screens.moc"
