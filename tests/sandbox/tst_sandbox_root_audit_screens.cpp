// Root's oversight against the real sandbox program. Admin permissions:
// root@ opens "Droits Admin", withdraws "Transactions" from the admin role
// with one chip, and admin@, signed in next, meets the gate's refusal on
// the platform's operations; root@ gives it back and admin@ reads them
// again. The staff registry: root@ finds the bank teller by his number,
// opens his page with its Rawbank assignment, his activity of the day and
// the salary panel of staff number 7. An assignment: root@ proposes to move
// the teller to Rawbank's "Agence Limete" branch, root2@ approves it in
// "Double validation", and the teller’s page then shows the new branch;
// root’s audit workspace then reads its journal under a risk filter, and
// root@ reverses a seeded transfer typed by its reference, reviewed first
// with what moves back, whose answer is lost: reversed once; typed again by
// its id or its reference, it is told reversed already beside the field
// and reviewed no more.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "professional/payroll/personnel_salary_panel_state.h"
#include "operators/root/personnel/root_personnel_detail_state.h"
#include "operators/root/personnel/root_personnel_screen_state.h"
#include "operators/root/workspace/root_dashboard_screen_state.h"
#include "operators/root/workspace/root_provider.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "operators/root/personnel/root_personnel_assignment_editor_state.h"
#include "operators/root/audit/root_admin_permissions_screen_state.h"
#include "operators/root/audit/root_audit_screen_state.h"
#include "foundation/moneystep/money_step.h"
#include "foundation/shell/display_labels.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"

#include <QRegularExpression>
#include <QTest>

using namespace sandbox_demo;

namespace {

// The admin account of the permission test. Its id also completes the path of staff page 7, where
// the salary panel is read, so the two tests depend on the same person.
const Demo adminOperator{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                         QStringLiteral("243000000000074")};

} // namespace

// Qt Test runs the private slots in declaration order, and the three tests share one running
// sandbox through screens_. Each one therefore finishes with signOut(), and the permission test
// gives back what it withdrew. The helpers above the slots section are not run as tests. A QVERIFY
// that fails inside one of them returns from that helper only, while the calling test carries on
// unless it checks the result itself.
class TestSandboxRootAuditScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-audit")};

    // Ends the current session through the app's own auth holder, so that the next signIn() can
    // bring in another account in the same window.
    void signOut()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
    }

    // Signed in as `who`, once the root session settled (the home's dashboard came).
    void signInRoot(const Demo &who)
    {
        QVERIFY2(screens_.signIn(who), qPrintable(screens_.location()));
        QVERIFY(screens_.open<RootDashboardScreenState>(QStringLiteral("/root")));
        // current() is tested before hasDashboard() because there may be no root provider yet
        // while the session begins.
        QTRY_VERIFY_WITH_TIMEOUT(RootProvider::current() && RootProvider::current()->hasDashboard(), 15000);
    }

    // Goes to the page of staff number 301 and returns its state, or null when it does not load in
    // time. Callers must check for null before using it.
    RootPersonnelDetailState *openTeller()
    {
        screens_.router()->go(QStringLiteral("/root/personnel/301/") + banque.id);
        RootPersonnelDetailState *detail = nullptr;
        // The state is fetched again at each poll, because navigation can replace the page while
        // this waits. Comparing userId() keeps a page already loaded for another person from being
        // taken for the teller's.
        if (!QTest::qWaitFor([&] { return (detail = screens_.shown<RootPersonnelDetailState>()) && detail->loaded()
                                          && detail->userId() == banque.id; }, zorvane::testing::waitBudget(15000)))
            return nullptr;
        return detail;
    }

    // As root@: the admin role's "Transactions" chip set to `granted`.
    void setAdminTransactions(bool granted)
    {
        // Signs in by itself and signs out at the end, so it must be called with no session left
        // open.
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        auto *page = screens_.open<RootAdminPermissionsScreenState>(QStringLiteral("/root/admin-permissions"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 15000);
        QVERIFY2(page->message().isEmpty(), qPrintable(page->message()));
        QVERIFY(screens_.waitForText(QStringLiteral("Accès par fonction")));
        // The chip toggles, so the starting value must be the opposite of the wanted one. With
        // granted false, the role must hold the permission here; if it did not, the click below
        // would give it instead of withdrawing it. Calls must therefore alternate, beginning with
        // false.
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), !granted);
        QQuickItem *panel = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-permission-transactions"));
        QVERIFY(panel);
        // The role's chip is looked for only once its panel is expanded, and with retries, since
        // it may not exist at the moment the panel opens.
        page->setExpanded(QStringLiteral("transactions"), true);
        QQuickItem *chip = nullptr;
        QTRY_VERIFY((chip = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                      QStringLiteral("root-permission-transactions-admin"))));
        QVERIFY(QMetaObject::invokeMethod(chip, "clicked"));
        // Checked straight after the click, before waiting for the save: the page shows the new
        // choice at once. The same check after the save then catches a choice that was put back
        // because the service refused it.
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), granted);
        QTRY_VERIFY_WITH_TIMEOUT(!page->anySaving(), 15000);
        QVERIFY2(page->message().isEmpty(), qPrintable(page->message()));
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), granted);
        // Only the admin role's chip was touched, so the count moves by one: 3 of 3 when granted,
        // 2 of 3 when withdrawn. A different count would mean another role changed as well.
        QCOMPARE(page->subtitle(QStringLiteral("transactions")),
                 granted ? QStringLiteral("3 rôles autorisés sur 3") : QStringLiteral("2 rôles autorisés sur 3"));
        screens_.screenshot(granted ? QStringLiteral("given-back") : QStringLiteral("withdrawn"));
        // Read again from the service, the page keeps what was saved.
        page->load();
        // The value compared next must come from this new read, so the wait for its end cannot be
        // dropped: before that, the page could still hold the value set by the click.
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 15000);
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), granted);
        signOut();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        // One window size holds for all the tests, including the last one, which measures a
        // distance in pixels between two items.
        screens_.window()->resize(1280, 900);
    }
    void cleanupTestCase() { screens_.stop(); }

    // Withdraws first and gives back second, which is the order setAdminTransactions() requires,
    // and leaves the admin role as it was found for the tests that follow.
    void withdrawnThenGivenBack()
    {
        setAdminTransactions(false);
        // A failed check inside setAdminTransactions() leaves only that helper. Without this
        // return, the test would go on to sign in as admin against a permission that was perhaps
        // never changed.
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(screens_.signIn(adminOperator), qPrintable(screens_.location()));
        // Goes to the path directly instead of through a menu, so it is the gate on the route
        // itself that has to refuse.
        screens_.router()->go(QStringLiteral("/admin/transactions"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Acces admin desactive")),
                 qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("admin-refused"));
        signOut();

        setAdminTransactions(true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(screens_.signIn(adminOperator), qPrintable(screens_.location()));
        screens_.router()->go(QStringLiteral("/admin/transactions"));
        // The three conditions must hold together. A missing refusal is not enough, since a
        // redirect elsewhere or an unknown page would not show it either; the location and the
        // "Page introuvable" check rule those out.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/admin/transactions"))
                                              && !screens_.showsText(QStringLiteral("Acces admin desactive"))
                                              && !screens_.showsText(QStringLiteral("Page introuvable")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("admin-granted"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
        signOut();
    }

    void staffRegistry()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        // The registry keeps to the root session it was opened in: open it
        // once the session settled (the home's dashboard came).
        auto *home = screens_.open<RootDashboardScreenState>(QStringLiteral("/root"));
        QVERIFY(home);
        // The list is opened only after this wait. Opened earlier, it would belong to a session
        // that is still being set up.
        QTRY_VERIFY_WITH_TIMEOUT(RootProvider::current() && RootProvider::current()->hasDashboard(), 15000);
        auto *list = screens_.open<RootPersonnelScreenState>(QStringLiteral("/root/personnel"));
        QVERIFY2(list, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("N°7 · Admin Zorvane")));
        QVERIFY(screens_.showsText(QStringLiteral("N°301 · Guichet Lumumba")));
        QVERIFY(screens_.showsText(QStringLiteral("Rawbank")));
        screens_.screenshot(QStringLiteral("personnel"));
        list->setSearch(QStringLiteral("301"));
        // Both conditions are needed: the count shows that the search was applied, and the loading
        // flag shows that no read is still about to replace the rows.
        QTRY_VERIFY_WITH_TIMEOUT(list->list()->count() == 1 && !list->list()->isLoading(), 15000);
        QQuickItem *row = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("personnel-301"));
        QVERIFY(row);
        // Searched from inside the row and not from the window, so that the button pressed is the
        // one of number 301.
        QQuickItem *open = SandboxScreens::itemNamed(row, QStringLiteral("root-personnel-open"));
        QVERIFY(open);
        QVERIFY(QMetaObject::invokeMethod(open, "clicked"));
        auto *detail = screens_.waitForShown<RootPersonnelDetailState>();
        QVERIFY2(detail, qPrintable(screens_.location()));
        QTRY_VERIFY_WITH_TIMEOUT(detail->loaded(), 15000);
        // Looked at only after loaded() turns true, so that an error reported by the read is seen
        // here and not as a missing text further down.
        QVERIFY2(detail->error().isEmpty(), qPrintable(detail->error()));
        QVERIFY(screens_.waitForText(QStringLiteral("Groupe de la grille · Guichet bancaire")));
        QVERIFY(screens_.showsText(QStringLiteral("Gombe")));
        screens_.screenshot(QStringLiteral("personnel-301"));
        // The activity has a loaded flag and an error of its own, apart from those of the person's
        // record, so it is waited for and checked separately.
        QTRY_VERIFY_WITH_TIMEOUT(detail->activityLoaded(), 15000);
        QVERIFY2(detail->activityError().isEmpty(), qPrintable(detail->activityError()));
        QVERIFY(!detail->metrics().isEmpty());
        detail->setPeriod(QStringLiteral("year"));
        QTRY_VERIFY_WITH_TIMEOUT(detail->activityLoaded(), 15000);
        // Only the start of the text is compared: a yearly period begins on 1 January, and the
        // year that follows is left out so that the test holds whatever the current date.
        QVERIFY(detail->rangeText().startsWith(QStringLiteral("Du 1 janvier ")));

        // Staff number 7 and its salaries.
        screens_.router()->go(QStringLiteral("/root/personnel/7/") + adminOperator.id);
        QTRY_VERIFY_WITH_TIMEOUT((detail = screens_.shown<RootPersonnelDetailState>()) && detail->loaded(), 15000);
        QQuickItem *page = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-personnel-detail-screen"));
        QVERIFY(page);
        // The tab is chosen by its title, so renaming it on the page breaks this line. The salary
        // panel is then waited for, since it may appear only after the tab changes.
        page->setProperty("currentTab", QStringLiteral("Salaire"));
        QQuickItem *panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((panel = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                    QStringLiteral("personnel-salary-panel"))), 15000);
        // The visual item exposes its C++ state as a property. A null result means that the
        // property is missing or holds another type.
        auto *salary = panel->property("panelState").value<PersonnelSalaryPanelState *>();
        QVERIFY(salary);
        // An idle panel is not enough, as it could be idle before its first read: the dossier must
        // be there too.
        QTRY_VERIFY_WITH_TIMEOUT(salary->hasDossier() && !salary->busy(), 15000);
        screens_.screenshot(QStringLiteral("personnel-7-salary"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
        signOut();
    }

    // Goes through three sessions: root proposes, root2 approves, and root comes back to see the
    // result. The approval needs the second account, as a proposal waits for another root. The
    // last session continues with the audit page and the reversal.
    void assignmentProposedAndApproved()
    {
        signInRoot(root);
        RootPersonnelDetailState *detail = openTeller();
        QVERIFY2(detail, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // Establishes the branch before the move, so that its absence at the end proves a change.
        QVERIFY(screens_.waitForText(QStringLiteral("Gombe")));
        QQuickItem *manage = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                       QStringLiteral("root-personnel-assignment-action-0"));
        QVERIFY(manage);
        QCOMPARE(manage->property("text").toString(), QStringLiteral("Gérer cette affectation"));
        QVERIFY(QMetaObject::invokeMethod(manage, "clicked"));
        QObject *dialog = nullptr;
        // The named item is a loader, and the dialog is its "item", created later. Both are waited
        // for in one condition; the variable is then moved from the loader to the dialog itself.
        QTRY_VERIFY_WITH_TIMEOUT((dialog = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                     QStringLiteral("root-personnel-editor-loader")))
                                     && dialog->property("item").value<QObject *>(),
                                 15000);
        dialog = dialog->property("item").value<QObject *>();
        auto *editor = dialog->property("editorState").value<RootPersonnelAssignmentEditorState *>();
        QVERIFY(editor);
        QTRY_VERIFY_WITH_TIMEOUT(!editor->branchesLoading(), 15000);
        QVERIFY(!editor->branchesFailed());
        QString limete;
        // The key that chooseBranch() takes is found through the label a person reads, so the test
        // does not depend on the key's value. An absent branch leaves it empty and fails just
        // below.
        for (const QVariant &entry : editor->branchOptions())
            if (entry.toMap().value(QStringLiteral("label")).toString() == u"Agence Limete")
                limete = entry.toMap().value(QStringLiteral("key")).toString();
        QVERIFY(!limete.isEmpty());
        editor->chooseBranch(limete);
        editor->setReason(QStringLiteral("Renfort du guichet de Limete"));
        screens_.screenshot(QStringLiteral("assignment-editor"));
        // Proposing asks for no PIN here; the PIN is typed by the second root at the approval.
        editor->submit();
        QVERIFY2(screens_.waitForText(QStringLiteral("Proposition en attente de la validation d’un autre Root.")),
                 qPrintable(editor->error() + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("assignment-proposed"));
        // Nothing changed yet.
        detail->reload();
        QTRY_VERIFY_WITH_TIMEOUT(detail->loaded(), 15000);
        QVERIFY(!screens_.showsText(QStringLiteral("Agence Limete")));
        signOut();

        signInRoot(root2);
        screens_.router()->go(QStringLiteral("/root/sensitive-approvals"));
        QVERIFY(screens_.waitForShown<RootSensitiveApprovalsState>());
        // Raises the number of rows shown so that the proposal is not left behind the "more"
        // button. If the list is not found, the wait for the title below decides the result.
        if (QQuickItem *list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list")))
            list->setProperty("visibleCount", 50);
        QVERIFY2(screens_.waitForText(QStringLiteral("Affectation du personnel n° 301")), qPrintable(screens_.screenText()));
        QList<QQuickItem *> items;
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("sensitive-approval-tile"), items);
        SensitiveApprovalTileState *tile = nullptr;
        // Several proposals can be pending, so the tile is picked by its title; approving simply
        // the first one could apply a different change.
        for (QQuickItem *item : items)
            if (auto *shown = item->property("tile").value<SensitiveApprovalTileState *>();
                shown && shown->title() == u"Affectation du personnel n° 301")
                tile = shown;
        QVERIFY(tile && tile->canApprove());
        screens_.screenshot(QStringLiteral("assignment-pending"));
        tile->approve();
        QVERIFY(screens_.typePin(pin));
        // The title leaving the page is the sign that the approval went through. Signing out
        // before that could cut the request short.
        QVERIFY2(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Affectation du personnel n° 301")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        signOut();

        signInRoot(root);
        detail = openTeller();
        QVERIFY(detail);
        // The new branch is waited for before the old one is checked as gone: on a page still
        // loading, neither is shown, and the absence alone would pass.
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence Limete")), qPrintable(screens_.screenText()));
        QVERIFY(!screens_.showsText(QStringLiteral("Gombe")));
        screens_.screenshot(QStringLiteral("assignment-applied"));

        // Root's audit workspace reads its journal and report from the sandbox.
        auto *audit = screens_.open<RootAuditScreenState>(QStringLiteral("/root/audit"));
        QVERIFY2(audit, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        audit->selectTab(1);
        // The journal and the risk report load separately. Both must have ended before their
        // errors and rows are read, or an unfinished read would look like one without errors.
        QTRY_VERIFY_WITH_TIMEOUT(!audit->auditLoading() && !audit->riskLoading(), 15000);
        QVERIFY(audit->auditError().isEmpty() && audit->riskError().isEmpty());
        // Without this, an empty journal would pass the loop on titles below without checking
        // anything.
        QVERIFY(!audit->journalRows().isEmpty());
        QVERIFY2(screens_.waitForText(QStringLiteral("Journal d’audit")), qPrintable(screens_.screenText()));
        // Every change the demo journal holds is named in French, never by
        // the service's words.
        for (const QVariant &row : audit->journalRows()) {
            const QString title = row.toMap().value(QStringLiteral("title")).toString();
            // The leading space makes each pattern match a separate word. A title such as "Role
            // pending" fails, while " change" is refused wherever it stands and not only at the
            // end.
            QVERIFY2(!title.contains(QStringLiteral(" change")) && !title.endsWith(QStringLiteral(" pending"))
                         && !title.endsWith(QStringLiteral(" applied")) && !title.endsWith(QStringLiteral(" rejected")),
                     qPrintable(title));
        }
        audit->setRisk(QStringLiteral("critical"));
        QTRY_VERIFY_WITH_TIMEOUT(!audit->auditLoading() && !audit->riskLoading(), 15000);
        for (const QVariant &row : audit->journalRows())
            QCOMPARE(row.toMap().value(QStringLiteral("level")).toString(), QStringLiteral("critical"));
        screens_.screenshot(QStringLiteral("audit-journal"));

        // A seeded transfer of the risk report reversed, its answer lost:
        // said so, and the journal read again.
        QString operation;
        QVariantMap transfer;
        // Keeps the first row titled "Transfert" that carries an operation id. The isEmpty() test
        // stops later matches from replacing it, so the id and the row kept in transfer belong
        // together.
        for (const QVariant &row : audit->riskRows())
            for (const QString &line : row.toMap().value(QStringLiteral("references")).toStringList())
                if (operation.isEmpty() && row.toMap().value(QStringLiteral("title")).toString() == u"Transfert"
                    && line.startsWith(QStringLiteral("Identifiant de l’opération · "))) {
                    // 29 is the length of the prefix tested above, its final space included:
                    // "Identifiant de l’opération · abc" gives "abc". The number must change with
                    // the wording.
                    operation = line.mid(29);
                    transfer = row.toMap();
                }
        QVERIFY2(!operation.isEmpty(), qPrintable(screens_.screenText()));
        // Its details name the sender by name and account, the operation by
        // its short reference: never a bare id.
        QQuickItem *auditPage = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-audit-screen"));
        QVERIFY(auditPage);
        QObject *detailSheet = nullptr;
        // Searched among all QObject descendants because itemNamed() returns only visual items,
        // and the sheet is handled here as a plain object.
        for (QObject *child : auditPage->findChildren<QObject *>())
            if (child->objectName() == u"root-audit-detail")
                detailSheet = child;
        QVERIFY(detailSheet);
        // A QML function with untyped parameters takes QVariant, so the map is wrapped in one;
        // passed as a QVariantMap, the call would not find the function.
        QVERIFY(QMetaObject::invokeMethod(detailSheet, "show", Q_ARG(QVariant, QVariant(transfer))));
        QQuickItem *lines = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (lines = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                                               QStringLiteral("root-audit-detail-lines"))); },
                                zorvane::testing::waitBudget(5000)));
        const QString shown = lines->property("text").toString();
        // Asks for at least one visible character as the name, then an account of three digits, a
        // space and twelve digits. A bare id in the place of the name and account does not match.
        QVERIFY2(shown.contains(QRegularExpression(QStringLiteral("Utilisateur · \\S.* · compte \\d{3} \\d{12}"))),
                 qPrintable(shown));
        // The operation by the reference a person reads, never its id.
        QString reference;
        for (const QString &detail : transfer.value(QStringLiteral("details")).toStringList())
            if (detail.startsWith(QStringLiteral("Opération · ")))
                reference = detail.mid(12);
        QVERIFY2(reference.startsWith(QStringLiteral("UNI-")), qPrintable(reference));
        QVERIFY2(shown.contains(QStringLiteral("Opération · ") + reference), qPrintable(shown));
        QVERIFY2(!shown.contains(operation), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral(" USD")) || shown.contains(QStringLiteral(" CDF")), qPrintable(shown));
        screens_.screenshot(QStringLiteral("audit-risk-detail"));
        // setProperty() answers true only for a property the object declares, so renaming "shown"
        // fails here instead of leaving the sheet open over the steps that follow.
        QVERIFY(detailSheet->setProperty("shown", false));
        // Before anything is sent, the shared review says what moves back:
        // the amount, from the payee to the payer, and the reference.
        const auto reviewOpen = [this] {
            // The dialog can exist while closed, and more than one can carry this name, so finding
            // it is not enough: one of them must be open.
            for (QObject *dialog : screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                if (dialog->property("opened").toBool())
                    return true;
            return false;
        };
        audit->prepareReversal(operation, QStringLiteral("Transfert en double"));
        QVERIFY2(QTest::qWaitFor(reviewOpen, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Extourner l’opération ") + reference + QStringLiteral(" ?")),
                 qPrintable(screens_.screenText()));
        // Taken once, after the title has appeared, so that the checks on the amount and the
        // accounts all read the same state of the review.
        const QString reviewText = screens_.screenText();
        QVERIFY2(!reviewText.contains(operation), qPrintable(reviewText));
        // In "Montant 1 250,00 USD", the first digit matches 1, the middle part takes " 250" and
        // the end takes ",00 USD". The middle part cannot cross a line break, so the figure must
        // stand on one line, though its label may be on the line before.
        QVERIFY2(reviewText.contains(QRegularExpression(QStringLiteral("Montant\\s+[0-9][^\n]*,\\d\\d (USD|CDF)"))),
                 qPrintable(reviewText));
        QVERIFY2(reviewText.contains(QRegularExpression(QStringLiteral("Compte crédité\\s+.+ · 243 [0-9]{12}")))
                     && reviewText.contains(QRegularExpression(QStringLiteral("Compte débité\\s+.+ · 243 [0-9]{12}"))),
                 qPrintable(reviewText));
        QVERIFY(screens_.showsText(QStringLiteral("Cette action modifie les soldes liés à l’opération.")));
        QVERIFY(screens_.showsText(QStringLiteral("Confirmer l’extourne")));
        screens_.screenshot(QStringLiteral("audit-reversal-confirmation"));
        QVERIFY(screens_.click(QStringLiteral("Revenir")));
        QTRY_VERIFY_WITH_TIMEOUT(!audit->reversing() && !reviewOpen(), 15000);
        // Backing out must leave no trace on the network: the proxy has recorded no reversal
        // request so far, which also makes the later counts start from zero.
        QCOMPARE(screens_.proxy().keysOf("POST /zorvane/api/v1/root/operations/reverse HTTP").size(), 0);
        // An id the service does not know is never reviewed; it is said
        // beside the reversal's field.
        audit->prepareReversal(QStringLiteral("00000000-0000-4000-8000-000000000000"), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!audit->reversing(), 15000);
        QVERIFY(!reviewOpen());
        // The refusal is compared by its code text, after making sure that no review opened for
        // it.
        QCOMPARE(audit->outcome()->codeText(), RootAuditScreenState::operationUnread);
        // Typed by the reference a receipt gives: the same operation is
        // reviewed, and the reversal names it by its id. Its answer lost.
        audit->prepareReversal(reference, QStringLiteral("Transfert en double"));
        QVERIFY2(QTest::qWaitFor(reviewOpen, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // The outcome left by the unknown id must be gone by now, or it could be mistaken for the
        // result of this reversal.
        QVERIFY(!audit->outcome()->shown());
        // Set once the review is open and just before confirming, so that the answer dropped is
        // the one to this reversal.
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/root/operations/reverse HTTP");
        QVERIFY(screens_.click(QStringLiteral("Confirmer l’extourne")));
        QTRY_VERIFY_WITH_TIMEOUT(!audit->reversing(), 30000);
        // Proves that an answer was really dropped; the message on the next line then comes from
        // that loss.
        QCOMPARE(screens_.proxy().dropped(), 1);
        QCOMPARE(audit->outcome()->text(), RootAuditScreenState::lostAnswer);
        QTRY_VERIFY_WITH_TIMEOUT(!audit->auditLoading() && !audit->riskLoading(), 15000);
        screens_.screenshot(QStringLiteral("audit-reversal-lost-answer"));
        // Tried again by its id after that read, it is the same reversal
        // (sent under the same key): whichever way the first one went, the
        // operation ends reversed exactly once.
        audit->prepareReversal(operation, QStringLiteral("Transfert en double"));
        QVERIFY2(QTest::qWaitFor(reviewOpen, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY(screens_.click(QStringLiteral("Confirmer l’extourne")));
        QTRY_VERIFY_WITH_TIMEOUT(!audit->reversing(), 30000);
        // The retry reports a plain reversal and not alreadyReversed, even if the first request
        // had reached the service before its answer was lost.
        QCOMPARE(audit->outcome()->text(), RootAuditScreenState::reversed);
        QTRY_VERIFY_WITH_TIMEOUT(!audit->auditLoading() && !audit->riskLoading(), 15000);
        // By its reference again, through the page's own buttons: read
        // reversed already, it is refused beside the field before any
        // review, and nothing is sent.
        const int sent = screens_.proxy().keysOf("POST /zorvane/api/v1/root/operations/reverse HTTP").size();
        QQuickItem *entry = SandboxScreens::itemNamed(auditPage, QStringLiteral("root-audit-reversal"));
        // The reversal entry is expanded first because its field and button are used below as a
        // person would see them.
        QVERIFY(entry && entry->setProperty("expanded", true));
        QQuickItem *operationField = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (operationField = SandboxScreens::itemNamed(auditPage, QStringLiteral("root-audit-operation-id"))); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(operationField);
        audit->setOperationId(reference);
        // Typing a new operation clears the earlier "reversed" outcome, so the refusal awaited
        // next can only come from this attempt.
        QVERIFY(!audit->outcome()->shown());
        QVERIFY(screens_.click(QStringLiteral("Préparer l’extourne")));
        QTRY_VERIFY_WITH_TIMEOUT(audit->outcome()->refused(), 15000);
        QVERIFY(!reviewOpen());
        QCOMPARE(audit->outcome()->text(), RootAuditScreenState::alreadyReversed);
        QCOMPARE(screens_.proxy().keysOf("POST /zorvane/api/v1/root/operations/reverse HTTP").size(), sent);
        // Told once, beside the button: no banner nor notice of the same
        // refusal elsewhere on the page, and the field keeps what was typed.
        QVERIFY(screens_.waitForText(RootAuditScreenState::alreadyReversed));
        // Leaves the event loop running for a moment so that a late banner has time to appear;
        // counted at once, a second copy of the message could be missed.
        QTest::qWait(300);
        QCOMPARE(int(screens_.timesShown(RootAuditScreenState::alreadyReversed)), 1);
        QVERIFY(audit->message().isEmpty());
        QCOMPARE(operationField->property("text").toString(), reference);
        QQuickItem *refusal = SandboxScreens::itemNamed(auditPage, QStringLiteral("root-audit-reversal-outcome"));
        QQuickItem *button = SandboxScreens::itemNamed(auditPage, QStringLiteral("root-audit-prepare-reversal"));
        QVERIFY(refusal && button && refusal->isVisible());
        // The two items may have different parents, so both rectangles are brought to scene
        // coordinates before being compared.
        const QRectF below = refusal->mapRectToScene(QRectF(0, 0, refusal->width(), refusal->height()));
        const QRectF above = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        // With the button's bottom at 500, a refusal whose top is at 512 passes; at 490 it
        // overlaps the button, and at 540 it is too far to read as belonging to it.
        QVERIFY2(below.top() >= above.bottom() && below.top() - above.bottom() < 40, "the refusal sits under its button");
        // Complements the count of one: the shared feedback stack must not exist at all, whatever
        // text it would show.
        QVERIFY2(!SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("operation-feedback-stack")),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("audit-reversal-refused"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
        signOut();
    }
};

// The include that follows is needed because the class carries Q_OBJECT inside a .cpp file:
// without the generated code, the program would not link.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRootAuditScreens)
#include "tst_sandbox_root_audit_screens.moc"
