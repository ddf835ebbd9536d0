// The admin space through the real pages against the real sandbox program:
// the administrator opens /admin with his tools and counters, pages the
// user directory past its first page, finds Bintou and makes her a
// merchant after the confirmation, then approves one submitted identity
// dossier and rejects Bintou's with a reason; he suspends the pending
// cash point after the confirmation, creates a branch of a partner bank
// and assigns Bintou there by her QR code; root sets the transfer fee to
// 1,5 % and reads it back; the administrator claims Amani's Mobile Money
// deposit and confirms it with the operator's reference; the founder lands
// on the users list and opens every admin tool offered to him.

#include "sandbox/sandbox_screens.h"

#include "operators/admin/admin_agencies_screen_state.h"
#include "operators/admin/admin_banks_screen_state.h"
#include "operators/admin/admin_billing_screen_state.h"
#include "operators/admin/admin_dashboard_screen_state.h"
#include "operators/admin/admin_kyc_screen_state.h"
#include "operators/admin/admin_page_controller.h"
#include "operators/admin/admin_prompt.h"
#include "operators/admin/admin_transactions_screen_state.h"
#include "operators/admin/admin_users_screen_state.h"
#include "foundation/shell/debug_screen_state.h"
#include "operators/manualfulfillment/admin_mobile_money_channels_screen_state.h"
#include "operators/manualfulfillment/manual_fulfillment_admin_screen_state.h"
#include "widgets/operation_feedback_notice.h"
#include "foundation/accounts/money_accounts_provider.h"
#include "foundation/auth/auth_provider.h"
#include "personal/home/dashboard_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/signin/login_screen_state.h"
#include "support/http_client_test_access.h"
#include "support/scripted_platform_services.h"
#include "support/task_runner.h"
#include "foundation/scanner/zorvane_qr_payload.h"
#include "personal/transfers/transfer_screen_state.h"
#include "foundation/auth/pin_dialog_state.h"
#include "widgets/main_navigation_shell_state.h"
#include "widgets/widget_navigator.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Drives one running app window against one sandbox server. A slot opens a route, polls until the
// page's state object has settled, acts through that object's methods or by clicking, then checks
// both the state and the text on screen. Window, session and server data last from initTestCase to
// cleanupTestCase, so the slots build on one another: the administrator works first, then root,
// then the founder. Where a second person is needed, a SandboxClient speaks to the same server
// beside the window.
const Demo administrator{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                         QString()};

// An index past the end gives an empty string, not an error, so this can be polled while a list is
// still empty or reloading.
QString rowText(const QVariantList &rows, int index, const char *key)
{
    return rows.value(index).toMap().value(QLatin1String(key)).toString();
}

} // namespace

// The order of the slots is part of the test. rootAddsACollectionChannel signs nobody in and works
// with the root session left by rootEditsTheTransferFee; moved before it, it would run as the
// administrator.
class TestSandboxAdminScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("admin")};

private Q_SLOTS:
    void initTestCase()
    {
        // The server and the app must be up before anyone can sign in. A failed sign-in reports
        // the route the app stopped at.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(administrator), qPrintable(screens_.location()));
    }

    // Qt Test calls this after the last slot even when some have failed, so the app and the server
    // are stopped either way.
    void cleanupTestCase() { screens_.stop(); }

    void dashboard()
    {
        QVERIFY2(screens_.open<AdminDashboardScreenState>(QStringLiteral("/admin")), qPrintable(screens_.location()));
        QVERIFY(screens_.waitForText(QStringLiteral("Panneau Admin")));
        // The rights gate may build the page again once the rights are read.
        QVERIFY(QTest::qWaitFor([&] {
            // The page is asked for again on each poll, because a rebuilt page is another object
            // and a kept pointer would point at the old one. The pointer used below is taken after
            // the wait.
            auto *shown = screens_.shown<AdminDashboardScreenState>();
            return shown && shown->recentShown() && shown->recentUsers().size() == 5;
        }, zorvane::testing::waitBudget(15000)));
        auto *home = screens_.shown<AdminDashboardScreenState>();
        QVERIFY(screens_.showsText(QStringLiteral("À traiter")));
        QVERIFY(screens_.showsText(QStringLiteral("Utilisateurs récents")));
        // An admin sees neither the treasury nor the votes, nor billing by default.
        QVERIFY(!screens_.showsText(QStringLiteral("Trésorerie")));
        QVERIFY(!screens_.showsText(QStringLiteral("Facturation")));
        const QVariantList counters = home->counters();
        // The label is checked first, so the number read from the same place is known to count
        // users.
        QCOMPARE(rowText(counters, 0, "label"), QStringLiteral("Utilisateurs"));
        const QString users = rowText(counters, 0, "value");
        // More than one page of 50 is needed by usersAndRoleChange, which pages through the
        // directory.
        QVERIFY(users.toInt() >= 60);
        screens_.screenshot(QStringLiteral("dashboard"));

        // The public home's platform tile counts the same users.
        QVERIFY2(screens_.open<DashboardScreenState>(QStringLiteral("/dashboard")), qPrintable(screens_.location()));
        QString tile;
        QVERIFY2(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<DashboardScreenState>();
            if (!shown)
                return false;
            // Goes through the tiles by label, so their order does not matter. The value may
            // arrive after the page does, hence the wait for a text that is not empty.
            for (const QVariant &item : shown->summaryItems())
                if (item.toMap().value(QStringLiteral("label")).toString() == u"Utilisateurs")
                    tile = item.toMap().value(QStringLiteral("value")).toString();
            return !tile.isEmpty();
        }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // Compared as text: the two pages must agree on the number and also write it the same way.
        QCOMPARE(tile, users);
    }

    void usersAndRoleChange()
    {
        QVERIFY2(screens_.open<AdminUsersScreenState>(QStringLiteral("/admin/users")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminUsersScreenState>();
            // Exactly 50 is one full page, so the directory has been cut and hasMore() has
            // something to say.
            return shown && shown->list()->count() == 50;
        }, zorvane::testing::waitBudget(15000)));
        auto *users = screens_.shown<AdminUsersScreenState>();
        QVERIFY(users->list()->hasMore());
        QVERIFY(screens_.waitForText(QStringLiteral("Charger la suite")));
        screens_.screenshot(QStringLiteral("users"));
        // Page after page until the directory's end.
        for (int page = 2; users->list()->hasMore() && page <= 10; ++page) {
            users->list()->loadMore();
            QVERIFY(QTest::qWaitFor([&] { return users->list()->count() > (page - 1) * 50 && !users->list()->isLoadingMore(); },
                                    zorvane::testing::waitBudget(15000)));
        }
        QVERIFY(users->list()->count() > 50);
        QVERIFY(!users->list()->hasMore());

        // The blanks around the name are deliberate: the search must still find her. One row left
        // also makes index 0 below certain to be Bintou.
        users->setSearch(QStringLiteral("  Bintou "));
        QVERIFY(QTest::qWaitFor([&] { return users->list()->count() == 1 && !users->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(rowText(users->rows(), 0, "roleLabel"), QStringLiteral("CLIENT"));
        // A role change takes three steps: the sheet picks the role, the confirmation shows old
        // and new, and accepting that one sends it. Each opens after the one before, so each is
        // waited for.
        users->changeRole(bintou.id);
        QVERIFY(QTest::qWaitFor([&] { return users->roleSheet()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("role-sheet"));
        users->roleSheet()->accept(QStringLiteral("merchant"));
        QVERIFY(QTest::qWaitFor([&] { return users->confirmation()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(users->confirmation()->change(), QStringLiteral("Client → Marchand"));
        // The dialog is drawn opaque over the page, in the theme's surface.
        QQuickItem *card = nullptr;
        // The item appears in the scene some time after the state says open, so the lookup is
        // repeated until it is found, visible and has a width.
        QTRY_VERIFY((card = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                      QStringLiteral("admin-confirm-background")))
                    && card->isVisible() && card->width() > 0);
        // 255 is fully opaque; anything less would let the page show through the dialog.
        QCOMPARE(card->property("color").value<QColor>().alpha(), 255);
        QVERIFY(screens_.waitForText(QStringLiteral("Client → Marchand")));
        screens_.screenshot(QStringLiteral("role-confirmation"));
        users->confirmation()->accept();
        QVERIFY2(QTest::qWaitFor([&] { return users->snackText() == u"Rôle changé en Marchand"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(users->snackText()));
        // The row is waited for apart from the message, since the list may be read again after the
        // change is announced.
        QVERIFY(QTest::qWaitFor([&] { return rowText(users->rows(), 0, "roleLabel") == u"MARCHAND"; }, zorvane::testing::waitBudget(15000)));

        // Making her root is refused to an admin: said on this page only.
        users->changeRole(bintou.id);
        QVERIFY(QTest::qWaitFor([&] { return users->roleSheet()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        // The sheet and the confirmation accept the choice as before; the refusal comes after the
        // confirmation is accepted.
        users->roleSheet()->accept(QStringLiteral("root"));
        QVERIFY(QTest::qWaitFor([&] { return users->confirmation()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        users->confirmation()->accept();
        const QString refusal = QStringLiteral("Votre niveau d’administration ne permet pas ce changement de rôle.");
        QVERIFY2(QTest::qWaitFor([&] { return screens_.showsText(refusal); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // Leaves the page to see that the refusal stays behind: neither the dashboard's warning
        // nor any text on screen may repeat it.
        QVERIFY2(screens_.open<AdminDashboardScreenState>(QStringLiteral("/admin")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminDashboardScreenState>();
            return shown && shown->recentShown();
        }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!screens_.shown<AdminDashboardScreenState>()->warningShown());
        QVERIFY2(!screens_.showsText(refusal), qPrintable(screens_.screenText()));
    }

    void identityDecisions()
    {
        // A computer where nothing can show a document.
        RecordingUrlLauncher noViewer;
        // Records what it is asked to open but reports that it could not, which is how the page
        // learns that there is no viewer.
        noViewer.opens = false;
        // Both services are set by one call, so the file selector is passed along unchanged and
        // the system launcher is kept to be put back.
        FileSelector *files = screens_.app()->fileSelector();
        UrlLauncher *system = screens_.app()->urlLauncher();
        screens_.app()->setPlatformServices(files, &noViewer);
        // The result is kept as a bool so the system launcher is restored before the check can
        // leave the slot. The page goes on using noViewer after that, as its record below shows,
        // so the swap has to surround the opening.
        const bool opened = screens_.open<AdminKycScreenState>(QStringLiteral("/admin/kyc")) != nullptr;
        screens_.app()->setPlatformServices(files, system);
        QVERIFY2(opened, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminKycScreenState>();
            // hasLoaded() is needed as well: before the first load begins the list is not loading
            // either, and is empty.
            return shown && shown->list()->hasLoaded() && !shown->list()->isLoading();
        }, zorvane::testing::waitBudget(15000)));
        auto *kyc = screens_.shown<AdminKycScreenState>();
        // The default queue holds the submitted dossiers, waiting for a decision.
        QCOMPARE(kyc->statusFilter(), QStringLiteral("pending"));
        // Counts by label instead of taking the row count, since the "pending" queue may hold
        // dossiers in other states.
        int submitted = 0;
        for (const QVariant &row : kyc->rows())
            submitted += row.toMap().value(QStringLiteral("statusLabel")).toString() == u"Soumis" ? 1 : 0;
        QCOMPARE(submitted, 2);
        // The documents by label: a scan shows here, in the program; the
        // passport (a PDF) goes to the computer's viewer, and without one
        // the page says so.
        QHash<QString, QString> documents;
        // Gathers the documents of all dossiers in the queue by label. When two dossiers have a
        // document with the same label, the later one replaces the earlier, which is enough to
        // have one of each kind.
        for (const QVariant &row : kyc->rows())
            for (const QVariant &entry : row.toMap().value(QStringLiteral("documents")).toList())
                documents.insert(entry.toMap().value(QStringLiteral("label")).toString(),
                                 entry.toMap().value(QStringLiteral("path")).toString());
        QVERIFY2(documents.contains(QStringLiteral("Recto de la pièce")) && documents.contains(QStringLiteral("Passeport")),
                 qPrintable(QStringList(documents.keys()).join(u'|')));
        kyc->openDocument(documents.value(QStringLiteral("Recto de la pièce")), QStringLiteral("Recto de la pièce"));
        // The viewer opens at once, while the document is still loading; it must still be open
        // when the load ends, which tells a picture from a document sent elsewhere.
        QVERIFY(kyc->documentOpen());
        QTRY_VERIFY_WITH_TIMEOUT(!kyc->documentLoading(), 15000);
        QVERIFY(kyc->documentOpen());
        QVERIFY(!kyc->documentImage().isNull());
        // A decoded image is not yet a drawn one, so the item itself must exist and have a size.
        QQuickItem *picture = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("admin-kyc-document-image"));
        QVERIFY(picture && picture->width() > 0 && picture->height() > 0);
        QVERIFY(screens_.showsText(QStringLiteral("Recto de la pièce")));
        screens_.screenshot(QStringLiteral("identity-document"));
        // The picture was shown in the program without asking the computer's launcher.
        QVERIFY(noViewer.opened.isEmpty());
        kyc->closeDocument();
        QTRY_VERIFY(!SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("admin-kyc-document-viewer")));

        kyc->openDocument(documents.value(QStringLiteral("Passeport")), QStringLiteral("Passeport"));
        // A document that cannot be drawn here closes the viewer by itself. The launcher has then
        // been asked once, and its refusal becomes the page's message.
        QTRY_VERIFY_WITH_TIMEOUT(!kyc->documentOpen(), 15000);
        QCOMPARE(noViewer.opened.size(), 1);
        QVERIFY2(kyc->snackText().startsWith(QStringLiteral("Aucune application de ce poste ne peut ouvrir ce document.")),
                 qPrintable(kyc->snackText()));
        {
            // The message takes a strip of its own under the page's body:
            // it covers none of the dossiers it is about.
            QQuickItem *snack = nullptr;
            QTRY_VERIFY((snack = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("admin-snack"))));
            QQuickItem *body = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-scaffold-body"));
            QVERIFY(body);
            // Both rectangles are taken to scene coordinates, because the two items have different
            // parents. Rectangles that merely touch do not intersect: a page ending at 700 and a
            // message starting at 700 pass.
            const QRectF message(snack->mapToScene(QPointF(0, 0)), snack->size());
            const QRectF page(body->mapToScene(QPointF(0, 0)), body->size());
            QVERIFY2(!message.intersects(page), qPrintable(QStringLiteral("message %1..%2, page %3..%4")
                                                              .arg(message.top()).arg(message.bottom()).arg(page.top()).arg(page.bottom())));
        }
        kyc->chooseFilter(QStringLiteral("submitted"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() == 2 && !kyc->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        QString other;
        // Opens both cards, so their documents are drawn, and keeps the id of the one that is not
        // Bintou's. Hers must stay undecided until the rejection further down.
        for (const QVariant &row : kyc->rows()) {
            const QString id = row.toMap().value(QStringLiteral("userId")).toString();
            if (id != bintou.id)
                other = id;
            kyc->toggle(id);
        }
        QVERIFY(!other.isEmpty());
        QVERIFY(screens_.waitForText(QStringLiteral("Recto de la pièce")));
        screens_.screenshot(QStringLiteral("dossiers"));

        kyc->decide(other, QStringLiteral("approved"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->confirmation()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(kyc->confirmation()->change(), QStringLiteral("submitted → approved"));
        kyc->confirmation()->accept();
        // The filter is still "submitted", so the approved dossier drops out of the list: two rows
        // become one.
        QVERIFY2(QTest::qWaitFor([&] { return kyc->snackText() == u"Statut KYC mis à jour" && kyc->list()->count() == 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(kyc->snackText()));
        // One announcement of the decision: the page's own message.
        QVERIFY(screens_.waitForText(QStringLiteral("Statut KYC mis à jour")));
        QVERIFY2(!screens_.showsText(QStringLiteral("Modification enregistrée.")) && !screens_.showsText(QStringLiteral("Opération réussie")),
                 qPrintable(screens_.screenText()));

        // A rejection with a blank reason sends nothing and asks for the
        // reason at its field, the dialog kept; with a reason it goes.
        kyc->decide(bintou.id, QStringLiteral("rejected"));
        // A rejection asks twice: the confirmation first, then the reason. Nothing is sent before
        // the second dialog is accepted with a text.
        QVERIFY(QTest::qWaitFor([&] { return kyc->confirmation()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        kyc->confirmation()->accept();
        QVERIFY(QTest::qWaitFor([&] { return kyc->reasonDialog()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.click(QStringLiteral("Rejeter")));
        QVERIFY2(screens_.waitForText(AdminKycScreenState::reasonRequiredText), qPrintable(screens_.screenText()));
        QVERIFY(kyc->reasonDialog()->isOpen());
        // Her dossier is still in the submitted list, so the blank reason did not reject it.
        QCOMPARE(kyc->list()->count(), 1);
        screens_.screenshot(QStringLiteral("reject-reason-required"));
        kyc->reasonDialog()->accept(QStringLiteral("Passeport illisible"));
        // With a reason the rejection goes through and the submitted list is empty.
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() == 0 && !kyc->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));

        kyc->chooseFilter(QStringLiteral("rejected"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() == 1 && !kyc->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(rowText(kyc->rows(), 0, "statusLabel"), QStringLiteral("Rejeté"));
        // Root's validation center no longer offers her identity check: it
        // is in its history with the admin's reason.
        {
            // A session of its own, so the window stays signed in as the administrator.
            SandboxClient rootClient(screens_.sandbox().baseUrl());
            rootClient.signIn(sandbox_demo::root);
            // The whole answer is searched as UTF-8 bytes, wherever in it the text may stand.
            const QByteArray pending =
                runTask(rootClient.http.get(QStringLiteral("/v1/root/validation-center"))).data.serialize();
            QVERIFY2(!pending.contains("Vérification d’identité de Bintou"), pending.constData());
            QVERIFY2(!pending.contains("\"created_at\":\"\""), pending.constData());
            // This also backs the negative check above: finding the same words here shows the byte
            // search can match them, accent and apostrophe included.
            const QByteArray rejected =
                runTask(rootClient.http.get(QStringLiteral("/v1/root/validation-center?status=rejected"))).data.serialize();
            QVERIFY2(rejected.contains("Vérification d’identité de Bintou") && rejected.contains("Passeport illisible"),
                     rejected.constData());
        }
        // An approved dossier is not offered "Valider" again.
        kyc->chooseFilter(QStringLiteral("approved"));
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() >= 1 && !kyc->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        // Besides the flag on the row, the card is opened, because the buttons are looked for in
        // the scene.
        for (const QVariant &row : kyc->rows()) {
            QVERIFY(!row.toMap().value(QStringLiteral("canApprove")).toBool());
            kyc->toggle(row.toMap().value(QStringLiteral("userId")).toString());
        }
        // Waiting for the reject button shows the opened cards have been drawn. Looking for the
        // approve buttons earlier could find none simply because nothing was there yet.
        QTRY_VERIFY(SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("admin-kyc-reject")));
        QList<QQuickItem *> approves;
        // An approve button may exist and be hidden, so what is checked is visibility, not
        // absence.
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("admin-kyc-approve"), approves);
        for (QQuickItem *approve : std::as_const(approves))
            QVERIFY(!approve->isVisible());
        QVERIFY(!screens_.showsText(QStringLiteral("Valider")));
        screens_.screenshot(QStringLiteral("dossiers-approved"));
        kyc->chooseFilter(QStringLiteral("all"));
        // More than two rows: "all" reaches beyond the two dossiers decided above.
        QVERIFY(QTest::qWaitFor([&] { return kyc->list()->count() > 2 && !kyc->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        screens_.screenshot(QStringLiteral("dossiers-all"));
    }

    void suspendThePendingCashPoint()
    {
        QVERIFY2(screens_.open<AdminAgenciesScreenState>(QStringLiteral("/admin/agencies")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminAgenciesScreenState>();
            return shown && shown->list()->hasLoaded() && !shown->list()->isLoading();
        }, zorvane::testing::waitBudget(15000)));
        auto *agencies = screens_.shown<AdminAgenciesScreenState>();
        agencies->chooseStatus(QStringLiteral("pending_deposit"));
        QVERIFY(QTest::qWaitFor([&] { return agencies->list()->count() > 0 && !agencies->list()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        // Holds the agency's id and hides, within this slot, the demo account of the same name.
        QString cabine;
        // The id is found by title, since the position in the list is not fixed.
        for (const QVariant &row : agencies->rows()) {
            if (row.toMap().value(QStringLiteral("title")).toString() == u"Cabine Kintambo")
                cabine = row.toMap().value(QStringLiteral("agencyId")).toString();
        }
        QVERIFY(!cabine.isEmpty());
        // As for a role, the status goes through a sheet and then a confirmation; accepting the
        // confirmation sends it.
        agencies->changeStatus(cabine);
        QVERIFY(QTest::qWaitFor([&] { return agencies->statusSheet()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        agencies->statusSheet()->accept(QStringLiteral("suspended"));
        QVERIFY(QTest::qWaitFor([&] { return agencies->confirmation()->isOpen(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(agencies->confirmation()->change(), QStringLiteral("Dépôt requis → Suspendue"));
        screens_.screenshot(QStringLiteral("agency-confirmation"));
        agencies->confirmation()->accept();
        QVERIFY2(QTest::qWaitFor([&] { return agencies->snackText() == u"Statut de l’agence mis à jour."; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(agencies->snackText()));
        // The agency no longer belongs under "pending_deposit", so it is looked for under its new
        // status. Waiting for its title in the first row covers the reload that the filter starts.
        agencies->chooseStatus(QStringLiteral("suspended"));
        QVERIFY(QTest::qWaitFor([&] {
            return !agencies->list()->isLoading() && rowText(agencies->rows(), 0, "title") == u"Cabine Kintambo";
        }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(rowText(agencies->rows(), 0, "statusLabel"), QStringLiteral("Suspendue"));
    }

    void branchAndStaff()
    {
        QVERIFY2(screens_.open<AdminBanksScreenState>(QStringLiteral("/admin/banks")), qPrintable(screens_.location()));
        // The page reads banks, branches and staff separately. All three must be settled, or the
        // staff count taken below could be that of an unfinished list.
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminBanksScreenState>();
            return shown && shown->bankList()->count() >= 2 && shown->staffList()->hasLoaded()
                && !shown->staffList()->isLoading() && !shown->branchList()->isLoading();
        }, zorvane::testing::waitBudget(15000)));
        auto *banks = screens_.shown<AdminBanksScreenState>();
        QVERIFY(screens_.waitForText(QStringLiteral("Rawbank")));
        // Each bank's state in the words root's partner banks use.
        QHash<QString, QString> states;
        // Keyed by title, so a bank that is missing gives an empty label and fails its comparison.
        for (const QVariant &card : banks->bankCards())
            states.insert(card.toMap().value(QStringLiteral("title")).toString(),
                          card.toMap().value(QStringLiteral("activeLabel")).toString());
        QCOMPARE(states.value(QStringLiteral("Rawbank")), QStringLiteral("Active"));
        QCOMPARE(states.value(QStringLiteral("Equity BCDC")), QStringLiteral("Essai"));
        QCOMPARE(states.value(QStringLiteral("Banque Horizon Kinshasa")), QStringLiteral("En attente"));
        screens_.screenshot(QStringLiteral("banks"));
        // The bank's id, found by its displayed name; the branch, the staff place and the filter
        // below use it.
        QString equity;
        for (const QVariant &choice : banks->bankChoices()) {
            if (choice.toMap().value(QStringLiteral("text")).toString() == u"Equity BCDC")
                equity = choice.toMap().value(QStringLiteral("value")).toString();
        }
        QVERIFY(!equity.isEmpty());
        // Taken before the assignment so the later check can ask for one more, whatever number the
        // sandbox starts with.
        const int rawbankStaff = banks->staffList()->count();

        // The second tab holds the branches, the third the staff. The dialog number follows the
        // tab it was opened from, and -1 means that none is open.
        banks->selectTab(1);
        QVERIFY(screens_.waitForText(QStringLiteral("Ajouter une agence")));
        banks->openAddDialog();
        QVERIFY(screens_.waitForText(QStringLiteral("Nouvelle Agence")));
        screens_.screenshot(QStringLiteral("branch-dialog"));
        // The name is sent with blanks around it. The staff dialog later finds the branch by its
        // exact name without them.
        banks->createBranch(equity, QStringLiteral("  Agence Kintambo "), QStringLiteral("Kinshasa"), QStringLiteral("Kinshasa"),
                            QStringLiteral("Avenue Kasa-Vubu 12"));
        QVERIFY(QTest::qWaitFor([&] { return banks->dialog() == -1; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(QStringLiteral("Agence Kintambo")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Kinshasa · Equity BCDC")));

        // Opened while the branch dialog still fades out: that one's closing
        // must not close this one.
        banks->selectTab(2);
        banks->openAddDialog();
        QVERIFY(screens_.waitForText(QStringLiteral("Nouveau Personnel")));
        // Leaves the earlier dialog time to finish closing; checking at once could pass before its
        // closing had any effect.
        QTest::qWait(500);
        QCOMPARE(banks->dialog(), 2);
        // A cash ticket is not a person.
        banks->acceptStaffScan(*ZorvaneQrPayload::parse(QStringLiteral("ZORVANE:CASH:TICKET:WD-7788")));
        // The code is read as a Zorvane payload and refused for its kind: the dialog stays open
        // and says why.
        QCOMPARE(banks->dialogError(), AdminBanksScreenState::scanRefusedText);
        banks->acceptStaffScan(sandbox_demo::bintouQr());
        QVERIFY(banks->staffIdentified());
        // The bank comes before the branch: the branch choices are read after it, and the branch
        // made a moment ago must be among them.
        banks->chooseStaffBank(equity);
        QString branch;
        for (const QVariant &choice : banks->staffBranchChoices()) {
            if (choice.toMap().value(QStringLiteral("text")).toString() == u"Agence Kintambo")
                branch = choice.toMap().value(QStringLiteral("value")).toString();
        }
        QVERIFY(!branch.isEmpty());
        banks->chooseStaffBranch(branch);
        QVERIFY(screens_.waitForText(QStringLiteral("Utilisateur identifie")));
        screens_.screenshot(QStringLiteral("staff-dialog"));
        banks->assignStaff();
        // The dialog closes when the assignment is accepted; otherwise its own error is the
        // failure message.
        QVERIFY2(QTest::qWaitFor([&] { return banks->dialog() == -1; }, zorvane::testing::waitBudget(15000)), qPrintable(banks->dialogError()));
        QVERIFY2(QTest::qWaitFor([&] { return banks->snackText().contains(u"Bintou"); }, zorvane::testing::waitBudget(15000)), qPrintable(banks->snackText()));
        QVERIFY(QTest::qWaitFor([&] { return banks->staffList()->count() == rawbankStaff + 1 && !banks->staffList()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Equity BCDC · Agence Kintambo")));
        screens_.screenshot(QStringLiteral("staff"));
        // The bank's own staff keep their places.
        banks->chooseStaffFilter(equity);
        // One row under this bank: Bintou is its whole staff, so the filter has left out the other
        // bank's people.
        QVERIFY(QTest::qWaitFor([&] { return banks->staffList()->count() == 1 && !banks->staffList()->isLoading(); }, zorvane::testing::waitBudget(15000)));
        // Stands at the end so that a warning raised while drawing any of the steps above counts
        // as a failure.
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void creditAmanisDeposit()
    {
        QVERIFY2(screens_.open<ManualFulfillmentAdminScreenState>(QStringLiteral("/admin/mobile-money")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<ManualFulfillmentAdminScreenState>();
            return shown && !shown->loading() && !shown->rows().isEmpty();
        }, zorvane::testing::waitBudget(15000)));
        auto *queue = screens_.shown<ManualFulfillmentAdminScreenState>();
        // Reads the queue again at each call and finds the row by its title and amount. The narrow
        // no-break space and the plain space are both removed, so "10,00 USD" compares as
        // "10,00USD" whichever stands in it. A row not found gives an empty map, whose empty
        // status keeps a wait going.
        const auto amanis = [&]() {
            for (const QVariant &row : queue->rows()) {
                if (row.toMap().value(QStringLiteral("title")).toString() == u"Dépôt · Orange Money"
                    && row.toMap().value(QStringLiteral("amountText")).toString().remove(QChar(0x202F)).remove(u' ') == u"10,00USD")
                    return row.toMap();
            }
            return QVariantMap();
        };
        QVariantMap row = amanis();
        QVERIFY(!row.isEmpty());
        QCOMPARE(row.value(QStringLiteral("statusLabel")).toString(), QStringLiteral("En attente de traitement manuel"));
        QVERIFY(screens_.waitForText(QStringLiteral("10,00 USD")));
        screens_.screenshot(QStringLiteral("mobile-money-queue"));
        // The map is a copy of one moment. The id is what stays valid while the queue is reloaded.
        const QString id = row.value(QStringLiteral("requestId")).toString();

        // Claiming asks for the PIN and nothing else; the reference and the attestation belong to
        // the approval.
        queue->decide(id, QStringLiteral("claim"));
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(QTest::qWaitFor([&] {
            // Three conditions, because the action ends, the list is read again and the row
            // changes at different moments.
            return !queue->busy() && !queue->loading()
                && amanis().value(QStringLiteral("statusLabel")).toString() == u"Prise en charge · livraison non confirmée";
        }, zorvane::testing::waitBudget(15000)), qPrintable(queue->noticeText() + u'|' + queue->errorText()));
        // The decision dialog: a reference that is not a real operator's, then
        // a missing attestation, keep it open before the PIN.
        queue->openDecision(id, QStringLiteral("approve"));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifiez le relevé réel de l’opérateur et la référence de transaction. "
                                                    "Une capture du client ne suffit pas.")));
        // Eight characters long, the shortest length the message allows, so it is not refused for
        // its length.
        queue->setReference(QStringLiteral("ABC-DEFG"));
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(screens_.waitForText(QStringLiteral("Référence vérifiable de 8 à 160 caractères.")));
        queue->setReference(QStringLiteral("OM-IN-20261217"));
        // The reference is now accepted and the next missing point is named: the dialog checks the
        // reference before the attestation.
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifiez et cochez l’attestation correspondant au résultat réel.")));
        QVERIFY(queue->decisionOpen());
        screens_.screenshot(QStringLiteral("mobile-money-attestation"));
        queue->setAttested(true);
        QVERIFY(screens_.click(QStringLiteral("Continuer puis saisir mon PIN")));
        // Reviewed before the PIN: the customer credited, the amount less its fee.
        const QString reviewed = screens_.continueReview({QStringLiteral("Montant crédité"), QStringLiteral("Total débité")});
        QVERIFY2(reviewed.isEmpty(), qPrintable(reviewed));
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(QTest::qWaitFor([&] {
            return !queue->busy() && !queue->loading()
                && amanis().value(QStringLiteral("statusLabel")).toString() == u"Traitement manuel confirmé";
        }, zorvane::testing::waitBudget(15000)), qPrintable(queue->outcome()->text()));
        // The approval is read as carried out: the service's text, never "en attente".
        QVERIFY(screens_.waitForText(QStringLiteral("Traitement confirmé par l’opérateur.")));
        QCOMPARE(queue->outcome()->tone(), OperationFeedbackTone::Success);
        // Taken after the confirmed text has appeared, so the absences checked on it concern the
        // finished page and not one still changing.
        const QString shown = screens_.screenText();
        QVERIFY2(!shown.contains(QStringLiteral("Opération en attente")) && !shown.contains(QStringLiteral("en attente de validation")),
                 qPrintable(shown));
        // Said once, on the page's line: no notice of the shell over it.
        QVERIFY2(!shown.contains(QStringLiteral("Opération réussie")), qPrintable(shown));
        QVERIFY(screens_.waitForText(QStringLiteral("Référence réelle déclarée : OM-IN-20261217")));
        screens_.screenshot(QStringLiteral("mobile-money-paid"));
        // A confirmed request offers nothing more to do, so it cannot be decided a second time
        // from the page.
        QVERIFY(amanis().value(QStringLiteral("actions")).toList().isEmpty());
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));

        // Every operation of the list is named in French, the credited deposit too.
        QVERIFY2(screens_.open<AdminTransactionsScreenState>(QStringLiteral("/admin/transactions")),
                 qPrintable(screens_.location()));
        QStringList kinds;
        // The list is emptied at each poll, so it ends up holding the kinds of one reading, which
        // also serve as the failure message.
        QVERIFY2(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminTransactionsScreenState>();
            kinds.clear();
            for (const QVariant &row : shown ? shown->rows() : QVariantList())
                kinds << row.toMap().value(QStringLiteral("type")).toString();
            return kinds.contains(QStringLiteral("Dépôt Mobile Money"));
        }, zorvane::testing::waitBudget(15000)), qPrintable(kinds.join(u'|')));
        QVERIFY(!screens_.showsText(QStringLiteral("Mobile money deposit")));
        // The credited deposit (10 USD less its 0,50 fee) is Amani's: named by
        // her, read by its reference, its whole id in small print once the
        // card is open.
        auto *operations = screens_.shown<AdminTransactionsScreenState>();
        // Two operations may have the same type, so the amount decides: 10,00 less 0,50 is 9,50
        // USD. Without a match the map stays empty and the check on the user fails.
        QVariantMap deposit;
        for (const QVariant &row : operations->rows())
            if (row.toMap().value(QStringLiteral("type")).toString() == u"Dépôt Mobile Money"
                && SandboxScreens::squeezed(row.toMap().value(QStringLiteral("amount")).toString()) == u"9,50USD")
                deposit = row.toMap();
        // Collected for the failure message alone: type, amount and user of each row.
        QStringList seen;
        for (const QVariant &row : operations->rows())
            seen << row.toMap().value(QStringLiteral("type")).toString() + u' ' + row.toMap().value(QStringLiteral("amount")).toString()
                    + u' ' + row.toMap().value(QStringLiteral("user")).toString();
        QVERIFY2(deposit.value(QStringLiteral("user")).toString() == u"amani@demo.zorvane.cd", qPrintable(seen.join(u'\n')));
        operations->toggle(deposit.value(QStringLiteral("key")).toString());
        QVERIFY(screens_.waitForText(QStringLiteral("Identifiant de l’opération")));
        QVERIFY2(screens_.showsText(QStringLiteral("Référence")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("operations"));
    }

    // The diagnostic, as an administrator reads it: the checks under their
    // headings, every value in words and Kinshasa time, never raw JSON.
    void diagnosticReadsAsAPersonReadsIt()
    {
        QVERIFY2(screens_.open<DebugScreenState>(QStringLiteral("/admin/debug")), qPrintable(screens_.location()));
        auto *diagnostic = screens_.shown<DebugScreenState>();
        diagnostic->runDiagnostics();
        // The fifth test's heading together with running() being false marks the end; not running
        // is also true before the run has begun.
        QVERIFY(QTest::qWaitFor([&] { return !diagnostic->running() && diagnostic->log().contains(u"TEST 5"); }, zorvane::testing::waitBudget(20000)));
        QTest::qWait(200);
        const QString log = diagnostic->log();
        screens_.screenshot(QStringLiteral("diagnostic"));
        // Braces and double quotes give away raw JSON, and "UTC" a time that was not turned into
        // Kinshasa's.
        QVERIFY2(!log.contains(u'{') && !log.contains(u'"') && !log.contains(QStringLiteral("UTC")), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("ERREUR")), qPrintable(log));
        // The balances in the French form ("50 000,00"), never "50000.0000".
        QVERIFY2(!log.contains(QRegularExpression(QStringLiteral("\\d\\.\\d{4}(?!\\d)"))) && log.contains(QStringLiteral("50 000,00")),
                 qPrintable(log));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void rootEditsTheTransferFee()
    {
        // Logs out through the app's own provider, so the window itself goes back to the login
        // page.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        const Demo root{QStringLiteral("root@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0008-4a00-8000-000000000008"), QString()};
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        // The route can change before the page is built, so the page object is waited for
        // separately.
        QVERIFY(QTest::qWaitFor([&] { return screens_.shown<LoginScreenState>() != nullptr; }, zorvane::testing::waitBudget(15000)));
        LoginScreenState *login = screens_.shown<LoginScreenState>();
        login->setEmail(root.email);
        login->signIn(password);
        // Root's landing page is not fixed here; it is enough to have left the login page.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));

        QVERIFY2(screens_.open<AdminBillingScreenState>(QStringLiteral("/admin/billing")), qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminBillingScreenState>();
            return shown && shown->rules().size() == 6 && !shown->loading();
        }, zorvane::testing::waitBudget(15000)));
        auto *billing = screens_.shown<AdminBillingScreenState>();
        QVERIFY(screens_.waitForText(QStringLiteral("Revenus des frais Zorvane")));
        // Confirms what the first rule is, since the edits below address it by its index, 0.
        QCOMPARE(rowText(billing->rules(), 0, "title"), QStringLiteral("Transfert local · USD"));
        QCOMPARE(rowText(billing->rules(), 0, "subtitle"), QStringLiteral("1,00 % + 0,00 USD"));
        screens_.screenshot(QStringLiteral("billing"));
        billing->edit(0);
        QCOMPARE(billing->editor()->percentage(), QStringLiteral("1,00"));
        // Typed with one decimal; the grid and the reopened editor give it back as "1,50".
        billing->editor()->setPercentage(QStringLiteral("1,5"));
        screens_.screenshot(QStringLiteral("fee-edit"));
        billing->save();
        QVERIFY(QTest::qWaitFor([&] { return !billing->editor()->isOpen() && !billing->loading(); }, zorvane::testing::waitBudget(15000)));
        // The editor closing does not prove the rate was taken; the grid read again does.
        QVERIFY(QTest::qWaitFor([&] { return rowText(billing->rules(), 0, "subtitle") == u"1,50 % + 0,00 USD"; }, zorvane::testing::waitBudget(15000)));
        billing->edit(0);
        QCOMPARE(billing->editor()->percentage(), QStringLiteral("1,50"));
        // Opened just to read the stored rate, so it is closed without saving.
        billing->cancelEdit();

        // A rate above 2 % waits for a second root: the page says so with the
        // service's text, and the grid keeps the rate in force.
        billing->edit(0);
        billing->editor()->setPercentage(QStringLiteral("3"));
        billing->save();
        // The answer, however long the machine takes to give it.
        QVERIFY2(QTest::qWaitFor([&] {
                     // Either outcome ends the wait, a notice or an error, so a refusal is
                     // reported at once by the next check instead of running out the time.
                     return !billing->editor()->isOpen() && !billing->loading()
                         && (billing->noticeHeld() || !billing->errorText().isEmpty());
                 }, zorvane::testing::waitBudget(15000)),
                 qPrintable(billing->editor()->errorText()));
        QVERIFY2(billing->noticeHeld(), qPrintable(billing->noticeText() + u'|' + billing->errorText()));
        QCOMPARE(billing->noticeText(), QStringLiteral("Modification proposée. Un autre root doit la valider avant son application."));
        QVERIFY(screens_.waitForText(QStringLiteral("Seconde validation requise")));
        QVERIFY(screens_.waitForText(billing->noticeText()));
        // The held rate of 3 % must not show yet: the rule still in force is the 1,50 % saved
        // before.
        QCOMPARE(rowText(billing->rules(), 0, "subtitle"), QStringLiteral("1,50 % + 0,00 USD"));
        screens_.screenshot(QStringLiteral("fee-held"));
        // The second root approves it in the four-eyes queue; read again, the
        // grid applies it and the notice goes.
        SandboxClient second(screens_.sandbox().baseUrl());
        // The approval needs another root than the one who proposed the change, so root2 signs in
        // beside the window.
        second.signIn(sandbox_demo::root2);
        const OrderedJson pending = runTask(second.http.get(QStringLiteral("/v1/root/sensitive-approvals?status=pending"))).data;
        QString approvalId;
        // A std::function, because a lambda cannot call itself by name while its type is being
        // deduced. It walks objects and arrays at any depth, so it does not depend on where the
        // answer keeps its list, and an approval found later replaces an earlier one.
        const std::function<void(const OrderedJson &)> find = [&](const OrderedJson &node) {
            if (node.isObject() && node.value(u"action_key").toString() == u"admin_fee_rule_change")
                approvalId = node.value(u"approval_id").toString();
            if (node.isArray())
                for (const OrderedJson &child : node.elements())
                    find(child);
            if (node.isObject())
                for (const OrderedJson::Member &member : node.members())
                    find(member.second);
        };
        find(pending);
        QVERIFY2(!approvalId.isEmpty(), pending.serialize().constData());
        OrderedJson decision = OrderedJson::object();
        decision.set(QStringLiteral("approval_id"), OrderedJson(approvalId));
        decision.set(QStringLiteral("action"), OrderedJson(QStringLiteral("approve")));
        // The PIN of the second root, who decides, not that of root in the window.
        decision.set(QStringLiteral("transaction_pin"), OrderedJson(sandbox_demo::pin));
        runTask(HttpClientTestAccess::post(second.http, QStringLiteral("/v1/root/sensitive-approvals/decide"), decision));
        // The decision was made outside this window, so the page is told to read its rules again.
        billing->load();
        QVERIFY(QTest::qWaitFor([&] { return rowText(billing->rules(), 0, "subtitle") == u"3,00 % + 0,00 USD"; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(billing->noticeText().isEmpty());

        // The grid is what is charged: an exchange of 10 USD (of 50 000 FC)
        // is charged its active rule's rate, and a rate changed on this page
        // is the rate charged next.
        SandboxClient client(screens_.sandbox().baseUrl());
        client.signIn(sandbox_demo::amani);
        // Asks the server for a quote as Amani and returns the fee as the text it sends, with its
        // four decimals. It asks for a quote and does not carry out the exchange.
        const auto exchangeFee = [&client](const char *amount, const char *from, const char *to) {
            OrderedJson body = OrderedJson::object();
            body.set(QStringLiteral("amount"), OrderedJson(QString::fromLatin1(amount)));
            body.set(QStringLiteral("from_currency"), OrderedJson(QString::fromLatin1(from)));
            body.set(QStringLiteral("to_currency"), OrderedJson(QString::fromLatin1(to)));
            const OrderedJson quote =
                runTask(HttpClientTestAccess::post(client.http, QStringLiteral("/wallet/exchange/quote"), body)).data;
            return quote.value(u"fee").toString();
        };
        // -1 means not found. The rules are looked up by title, and both must be there before
        // their indexes are used.
        int usdExchange = -1;
        int cdfExchange = -1;
        for (int i = 0; i < billing->rules().size(); ++i) {
            if (rowText(billing->rules(), i, "title") == u"Change · USD")
                usdExchange = i;
            if (rowText(billing->rules(), i, "title") == u"Change · CDF")
                cdfExchange = i;
        }
        QVERIFY(usdExchange >= 0 && cdfExchange >= 0);
        QCOMPARE(rowText(billing->rules(), usdExchange, "subtitle"), QStringLiteral("1,00 % + 0,00 USD"));
        QCOMPARE(rowText(billing->rules(), cdfExchange, "subtitle"), QStringLiteral("1,00 % + 0,00 CDF"));
        // 1 % of 10 is 0.1000 and 1 % of 50 000 is 500.0000: the fee follows the rule of the
        // currency given, not of the one received.
        QCOMPARE(exchangeFee("10", "USD", "CDF"), QStringLiteral("0.1000"));
        QCOMPARE(exchangeFee("50000", "CDF", "USD"), QStringLiteral("500.0000"));
        billing->edit(usdExchange);
        // Below the 2 % limit, so it applies at once, without a second root.
        billing->editor()->setPercentage(QStringLiteral("0,5"));
        billing->save();
        QVERIFY(QTest::qWaitFor([&] { return !billing->editor()->isOpen() && !billing->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(QTest::qWaitFor([&] { return rowText(billing->rules(), usdExchange, "subtitle") == u"0,50 % + 0,00 USD"; }, zorvane::testing::waitBudget(15000)));
        // 0,5 % of 10 is 0.0500. The fee in francs just below is unchanged, which shows the edit
        // touched one rule alone.
        QCOMPARE(exchangeFee("10", "USD", "CDF"), QStringLiteral("0.0500"));
        QCOMPARE(exchangeFee("50000", "CDF", "USD"), QStringLiteral("500.0000"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void rootAddsACollectionChannel()
    {
        QVERIFY2(screens_.open<AdminMobileMoneyChannelsScreenState>(QStringLiteral("/admin/mobile-money/channels")),
                 qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] {
            auto *shown = screens_.shown<AdminMobileMoneyChannelsScreenState>();
            // allowed() is part of the wait because the rights may be read after the page is
            // shown. The four cards are the starting count; the new channel makes five.
            return shown && shown->allowed() && !shown->loading() && shown->channelCards().size() == 4;
        }, zorvane::testing::waitBudget(15000)));
        auto *channels = screens_.shown<AdminMobileMoneyChannelsScreenState>();
        // -1 opens the editor for a new channel instead of an existing one.
        channels->edit(-1);
        channels->setProvider(QStringLiteral("vodacom_m_pesa"));
        channels->setCurrency(QStringLiteral("USD"));
        // A plus sign in front of a local number is neither the local nor the international form.
        // It is refused at the field, before any PIN is asked.
        channels->setPhone(QStringLiteral("+0812345678"));
        channels->setHolder(QStringLiteral("ZORVANE SARL GOMBE"));
        channels->confirmEditor();
        QCOMPARE(channels->phoneError(), QStringLiteral("Saisissez un numéro congolais valide."));
        // The local form is accepted and kept in the international one: the leading 0 gives way to
        // +243, as the card shows once saved.
        channels->setPhone(QStringLiteral("0812345678"));
        screens_.screenshot(QStringLiteral("channel-editor"));
        channels->confirmEditor();
        QVERIFY(screens_.typePin(sandbox_demo::pin));
        QVERIFY2(QTest::qWaitFor([&] { return !channels->saving() && !channels->loading() && channels->channelCards().size() == 5; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(channels->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("+243812345678")));
        screens_.screenshot(QStringLiteral("channels"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // The founder (a super administrator who is a professional agent) lands
    // on the admin users list; every tool his dashboard offers opens its
    // page, none leads to "Accès refusé".
    void founderOpensEveryToolOffered()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        // Ends root's session from the slots before; the founder needs his own for his rights and
        // his accounts.
        runTask(auth->logout());
        QVERIFY(QTest::qWaitFor([&] { return screens_.shown<LoginScreenState>() != nullptr; }, zorvane::testing::waitBudget(30000)));
        LoginScreenState *login = screens_.shown<LoginScreenState>();
        login->setEmail(QStringLiteral("fondateur@demo.zorvane.cd"));
        login->signIn(password);
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/admin/users"; }, zorvane::testing::waitBudget(30000)), qPrintable(screens_.location()));
        QVERIFY(auth->isProfessionalAgent());
        // Asks first whether the page is already there and waits only if not, since the route may
        // change before the page is built.
        QVERIFY(screens_.shown<AdminUsersScreenState>() || screens_.waitForShown<AdminUsersScreenState>());
        // Beside his admin work he keeps his personal account, with its
        // demo money: it is his accounts list, never "Aucun compte".
        QVERIFY(auth->hasFounderPersonalAccount());
        auto *accounts = screens_.app()->holderAs<MoneyAccountsProvider>(HolderSlot::moneyAccounts);
        QVERIFY(accounts);
        // One account, read once the loading has ended: an empty list during the load must not be
        // taken for "Aucun compte".
        QVERIFY2(QTest::qWaitFor([&] { return accounts->accounts().size() == 1 && !accounts->isLoading(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(QString::number(accounts->accounts().size())));
        QVERIFY(accounts->professionalMode());
        QCOMPARE(accounts->accounts().first().value(u"zorvane_account_number").toString(), QStringLiteral("243000000000090"));
        QCOMPARE(accounts->accounts().first().value(u"founder_personal_allowed").toBool(), true);
        QStringList balances;
        // Joined in the order received, so the comparison also fixes dollars before francs.
        for (const OrderedJson &position : accounts->activeAccountPositions())
            balances.append(position.value(u"currency").toString() + u' ' + position.value(u"balance").toString());
        QCOMPARE(balances, (QStringList{QStringLiteral("USD 200.0000"), QStringLiteral("CDF 150000.0000")}));

        // His transfer of more than he has is refused at the amount field,
        // before any review or PIN, as root's is.
        {
            // A QPointer turns null if the page is destroyed during the wait, and the test inside
            // the wait checks it before use.
            QPointer<TransferScreenState> transfer = screens_.open<TransferScreenState>(QStringLiteral("/transfer"));
            QVERIFY(transfer);
            transfer->chooseEntryMode(TransferScreenState::Code);
            transfer->setRecipientText(QStringLiteral("243000000000025"));
            // He has 200 USD, so 5000 is beyond his balance whatever fee is added.
            transfer->setAmountText(QStringLiteral("5000"));
            transfer->submit();
            QVERIFY2(QTest::qWaitFor([&] { return transfer && !transfer->amountError().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                     qPrintable(screens_.screenText()));
            // The dialog's state may exist without being shown, so both a missing one and a hidden
            // one count as no PIN asked.
            QVERIFY(!screens_.shown<PinDialogState>() || !screens_.shown<PinDialogState>()->shown());
            // Told once, beside the amount, in the step's refusal; no review.
            QCOMPARE(transfer->amountError(), QStringLiteral("Solde insuffisant (USD)."));
            QVERIFY(transfer->outcome()->refused());
            // Both texts are squeezed, so spacing and line breaks do not hide a second occurrence.
            // The cast gives QCOMPARE the same type on both sides, as it requires.
            QCOMPARE(int(SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(QStringLiteral("Solde insuffisant (USD).")))), 1);
            for (QObject *review : screens_.window()->contentItem()->findChildren<QObject *>(QStringLiteral("operation-review")))
                QVERIFY(!review->property("opened").toBool());
            screens_.screenshot(QStringLiteral("founder-short-balance"));
            // Clears the amount so that the refused entry is not left on the page.
            transfer->setAmountText(QString());
        }

        // A transfer opened from his accounts is drawn under "Comptes", not
        // under the bar's first entry, and leads back to his accounts, not
        // to the users list.
        {
            // The label of the entry marked in the navigation bar, or an empty string while there
            // is no bar or no valid index, which lets QTRY_COMPARE go on polling.
            const auto selected = [&] {
                MainNavigationShellState *nav = screens_.shown<MainNavigationShellState>();
                const QVariantList shown = nav ? nav->destinations() : QVariantList();
                const int at = nav ? nav->selectedIndex() : -1;
                return at >= 0 && at < shown.size() ? shown.at(at).toMap().value(QStringLiteral("label")).toString()
                                                    : QString();
            };
            screens_.router()->go(QStringLiteral("/agent/accounts"));
            QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/agent/accounts"; }, zorvane::testing::waitBudget(15000)));
            QTRY_COMPARE(selected(), QStringLiteral("Comptes"));
            // Pushed, not gone to: the accounts page stays beneath, and that is what the bar's
            // selection and the way back rest on.
            screens_.router()->push(QStringLiteral("/transfer"));
            QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/transfer"; }, zorvane::testing::waitBudget(15000)));
            QTRY_COMPARE(selected(), QStringLiteral("Comptes"));
            screens_.screenshot(QStringLiteral("founder-transfer"));
            // The route passed is not the one expected: with a page beneath, going back returns to
            // that page and not to "/dashboard".
            WidgetNavigator::current()->back(QStringLiteral("/dashboard"));
            QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == u"/agent/accounts"; }, zorvane::testing::waitBudget(15000)),
                     qPrintable(screens_.location()));
            QTRY_COMPARE(selected(), QStringLiteral("Comptes"));
        }

        // A state made just for this question, outside any page. It gives the tools offered to
        // whoever is signed in, here the founder.
        AdminDashboardScreenState dashboard;
        QStringList routes;
        // Joins the pending tools and those of each group, so the loop below visits whatever the
        // dashboard offers and needs no list of its own.
        QVariantList offered = dashboard.pendingTools();
        for (const QVariant &group : dashboard.groups())
            offered += group.toMap().value(QStringLiteral("tools")).toList();
        for (const QVariant &tool : std::as_const(offered))
            routes.append(tool.toMap().value(QStringLiteral("route")).toString());
        // Without this an empty offer would pass, as the loop would have nothing to open.
        QVERIFY(!routes.isEmpty());
        QVERIFY2(!routes.contains(QStringLiteral("/admin/votes")) && !routes.contains(QStringLiteral("/admin/billing")),
                 qPrintable(routes.join(u',')));
        for (const QString &route : std::as_const(routes)) {
            screens_.router()->go(route);
            // Reaching the route is checked as well as the absence of the refusal, since a
            // redirect elsewhere would not show "Accès refusé" either.
            QVERIFY2(QTest::qWaitFor([&] { return screens_.location() == route; }, zorvane::testing::waitBudget(15000)),
                     qPrintable(route + u' ' + screens_.location()));
            QVERIFY2(!screens_.showsText(QStringLiteral("Accès refusé")), qPrintable(route));
        }
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxAdminScreens)
#include "tst_sandbox_admin_screens.moc"
