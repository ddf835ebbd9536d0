// The root directory against the sandbox: root@ pages through the users,
// finds Bintou, bans her after the confirmation and reactivates her; opens
// her dossier with her documents first, proposes a change of her details
// that waits for root2@, who finds it among his approvals.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/admin/admin_prompt.h"
#include "foundation/auth/auth_provider.h"
#include "operators/root/workspace/root_data_screen_state.h"
#include "operators/root/control/root_sensitive_approvals.h"
#include "operators/root/users/root_user_card_state.h"
#include "operators/root/users/root_user_detail_screen_state.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/wallet_app.h"
#include "operators/root/users/root_users_screen_state.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using namespace sandbox_demo;

// Drives the root user directory and one user's dossier through a single SandboxScreens client,
// whose window, session and sandbox data the three slots share. Qt Test runs private slots in
// declaration order, and the later ones lean on it: the first signs in as root and leaves a role
// change pending, the second undoes the filters left on the directory, the third logs root out and
// looks for both proposals as root2. Results arrive asynchronously, so state objects and drawn
// text are polled within a time budget rather than read once.
class TestSandboxRootUsersScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-users")};

    // Polls for the row by its item name, because rows are drawn some time after a search or
    // filter changes the list, then takes the state from the item's cardState property. The result
    // belongs to the row drawn at that moment, so the slots ask for it again after a change of
    // status instead of keeping the old pointer.
    RootUserCardState *card(const QString &userId)
    {
        QQuickItem *item = nullptr;
        // A missing row gives a null card, which the caller's checks name.
        (void)QTest::qWaitFor([&] {
            // The item is declared outside the lambda so that what the last poll found is still
            // there once the wait ends.
            item = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-user-row-") + userId);
            return item != nullptr;
        }, zorvane::testing::waitBudget(15000));
        return item ? item->property("cardState").value<RootUserCardState *>() : nullptr;
    }

private Q_SLOTS:
    // When this check fails, Qt Test runs none of the test slots, so they can count on a started
    // client.
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    // One changeStatus() serves both directions: what the dialog asks depends on the user's
    // present status. The text given to accept() carries the reason for a ban, nothing for a
    // reactivation, and the new role for a role change. The list is left searched on "bintou" and
    // filtered on "active".
    void rootBansAndReactivatesBintou()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootUsersScreenState *page = screens_.open<RootUsersScreenState>(QStringLiteral("/root/users"));
        QVERIFY(page);
        // The first read may meet the start of the root session: read again.
        if (!QTest::qWaitFor([&] { return page->list()->count() == 50; }, zorvane::testing::waitBudget(5000)))
            page->load();
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 50, 15000);
        // An absent total counts as 0 and fails here. A total above 60 with 50 rows loaded means
        // that a further page must exist, which hasMore() has to confirm.
        QVERIFY2(page->list()->total().value_or(0) > 60, qPrintable(page->list()->countText()));
        QVERIFY(page->list()->hasMore());
        page->list()->loadMore();
        // More than 50 rows shows that the second page was added to the first and did not replace
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(page->list()->count() > 50, 15000);
        screens_.screenshot(QStringLiteral("directory"));

        page->setSearch(QStringLiteral("bintou"));
        // The count is waited for first, so that the card fetched next comes from the narrowed
        // list.
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 1, 15000);
        RootUserCardState *bintouCard = card(bintou.id);
        QVERIFY(bintouCard);
        QVERIFY(bintouCard->isActive());

        // This asks and does not ban: the dialog has to open, and the ban goes out with accept()
        // and its reason.
        bintouCard->changeStatus();
        QTRY_VERIFY(bintouCard->dialog()->isOpen());
        QVERIFY(screens_.waitForText(QStringLiteral("Bannir cet utilisateur ?")));
        screens_.screenshot(QStringLiteral("ban-confirmation"));
        bintouCard->dialog()->accept(QStringLiteral("Fraude signalée"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Banni")), qPrintable(screens_.screenText()));
        // The row may be rebuilt when the list refreshes after the ban, so the card is looked up
        // again.
        bintouCard = card(bintou.id);
        QVERIFY(bintouCard);
        QTRY_VERIFY_WITH_TIMEOUT(!bintouCard->isActive(), 15000);
        // The risk shown follows the status: a banned user reads 90.
        QCOMPARE(bintouCard->riskText(), QStringLiteral("Risque 90"));
        screens_.screenshot(QStringLiteral("banned"));

        // The banned filter finds her; reactivation brings her back at 10.
        page->setStatusFilter(QStringLiteral("banned"));
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 1, 15000);
        bintouCard = card(bintou.id);
        QVERIFY(bintouCard);
        bintouCard->changeStatus();
        QTRY_VERIFY(bintouCard->dialog()->isOpen());
        QCOMPARE(bintouCard->dialog()->title(), QStringLiteral("Réactiver ?"));
        bintouCard->dialog()->accept(QString());
        // The "banned" filter is still set, so a reactivated user drops out of the list: going
        // from 1 row to 0 is the sign that the reactivation went through.
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 0, 15000);
        page->setStatusFilter(QStringLiteral("active"));
        // The search on "bintou" still applies next to the new filter, hence one row and not a
        // full page.
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 1, 15000);
        bintouCard = card(bintou.id);
        QVERIFY(bintouCard && bintouCard->isActive());
        QCOMPARE(bintouCard->riskText(), QStringLiteral("Risque 10"));

        // Making her an admin waits for the second root.
        bintouCard->changeRole();
        QTRY_VERIFY(bintouCard->dialog()->isOpen());
        // Here the dialog's text is the role asked for. The end of the busy state shows that the
        // request is over; what it proposed is checked in the last slot, where root2 reads "Client
        // → Admin".
        bintouCard->dialog()->accept(QStringLiteral("admin"));
        QTRY_VERIFY_WITH_TIMEOUT(!bintouCard->isBusy(), 15000);
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // The directory, one list scrolled as a whole ("root-users-compact-list"),
    // keeps its place while it is read again and while a dossier opened
    // from it is looked at: the same user's card is at the top of the view.
    void theDirectoryKeepsItsPlace()
    {
        RootUsersScreenState *page = screens_.open<RootUsersScreenState>(QStringLiteral("/root/users"));
        QVERIFY(page);
        // The previous slot left a search and a status filter behind. Without clearing both, the
        // list would hold one row and could not be scrolled.
        page->setStatusFilter(QStringLiteral("all"));
        page->setSearch(QString());
        page->load();
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 50, 15000);
        // The scrolled area is looked up at each use, so no pointer to it is held across the
        // reload or the visit to the dossier.
        const auto body = [&] {
            return SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-scaffold-body"));
        };
        // The card whose top is the first at or below the view's top.
        const auto topCard = [&] {
            QQuickItem *area = body();
            if (!area)
                return QString();
            // The view and its rows have different parents, so their tops are compared in scene
            // coordinates.
            const qreal top = area->mapToScene(QPointF(0, 0)).y();
            QString first;
            qreal best = 1e9;
            for (const QVariant &row : page->rows()) {
                const QString id = row.toMap().value(QStringLiteral("user_id")).toString();
                QQuickItem *item = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-user-row-") + id);
                const qreal y = item ? item->mapToScene(QPointF(0, 0)).y() - top : -1;
                // A row without an item was given -1 and is refused together with the rows
                // scrolled above the view. With tops at -80, 40 and 190, the row at 40 is kept.
                if (item && y >= 0 && y < best) {
                    best = y;
                    first = id;
                }
            }
            return first;
        };
        SandboxScreens::scrollThrough(screens_.window()->contentItem());
        QVERIFY(body());
        body()->setProperty("contentY", 2400);
        QTest::qWait(300);
        // The position is read back, not assumed to be 2400, since the view may settle elsewhere.
        // Above 2000 it is far enough down that a jump to the top could not go unnoticed.
        const qreal kept = body()->property("contentY").toReal();
        const QString shown = topCard();
        QVERIFY(kept > 2000 && !shown.isEmpty());

        page->load();
        QTRY_VERIFY_WITH_TIMEOUT(!page->list()->isLoading(), 15000);
        QTest::qWait(300);
        QCOMPARE(body()->property("contentY").toReal(), kept);
        // The offset alone would not be enough: the same contentY with another user on top would
        // mean that the rows had moved beneath it.
        QCOMPARE(topCard(), shown);

        screens_.router()->push(QStringLiteral("/root/users/") + bintou.id);
        QTRY_VERIFY_WITH_TIMEOUT(screens_.shown<RootUserDetailScreenState>() != nullptr, 15000);
        // The return goes through the back path, not through a new opening of the route, because
        // it is the page left behind that must find its place again.
        QVERIFY(screens_.router()->systemBack());
        QTRY_COMPARE(screens_.location(), QStringLiteral("/root/users"));
        // The location can change before the view is laid out again, so the position is polled.
        QTRY_COMPARE(body()->property("contentY").toReal(), kept);
        QCOMPARE(topCard(), shown);
        screens_.screenshot(QStringLiteral("directory-kept-place"));
    }

    // Opens the dossier with section=documents, which puts the documents first, sends a change
    // through the editor, then changes person in the same client to see it from the other side.
    void rootProposesDetailsForSecondRoot()
    {
        RootUserDetailScreenState *dossier =
            screens_.open<RootUserDetailScreenState>(QStringLiteral("/root/users/") + bintou.id + QStringLiteral("?section=documents"));
        QVERIFY(dossier);
        // A new root session while it loads asks for "Réessayer", as a person presses it.
        if (!QTest::qWaitFor([&] { return dossier->body() == u"dossier"; }, zorvane::testing::waitBudget(5000))) {
            // After the first wait, "changed" is the one other state accepted; anything else fails
            // here and is not hidden by a second load.
            QCOMPARE(dossier->body(), QStringLiteral("changed"));
            dossier->load();
        }
        QTRY_COMPARE_WITH_TIMEOUT(dossier->body(), QStringLiteral("dossier"), 15000);
        QVERIFY(dossier->documentsFirst());
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérification et documents")), qPrintable(screens_.screenText()));
        // The number is accepted with or without a space after 243. The second spelling gets a
        // shorter wait, as the page has had its time by then.
        QVERIFY2(screens_.waitForText(QStringLiteral("243 000000000025")) || screens_.waitForText(QStringLiteral("243000000000025"), 2000),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("dossier-documents"));

        dossier->editDetails();
        QTRY_VERIFY(dossier->editor());
        dossier->editor()->setText(QStringLiteral("occupation"), QStringLiteral("Commerçante en gros"));
        dossier->editor()->setReason(QStringLiteral("Déclaration de la cliente"));
        screens_.screenshot(QStringLiteral("editor"));
        // The spy is attached before submit(), otherwise a notice sent early would be missed.
        QSignalSpy notices(dossier, &RootUserDetailScreenState::notice);
        dossier->editor()->submit();
        QTRY_VERIFY_WITH_TIMEOUT(!notices.isEmpty(), 15000);
        // The notice carries its message first and the route to follow second. The last one is
        // read, in case several came.
        QCOMPARE(notices.last().at(1).toString(), QStringLiteral("/root/sensitive-approvals"));
        QVERIFY(!notices.last().at(0).toString().trimmed().isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!dossier->savingDetails(), 15000);
        screens_.screenshot(QStringLiteral("details-pending"));
        // Held: the dossier still shows the old occupation.
        QVERIFY(!screens_.showsText(QStringLiteral("Commerçante en gros")));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));

        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        // The same window now belongs to root2, who did not make the proposals he is about to look
        // for.
        QVERIFY2(screens_.signIn(root2), qPrintable(screens_.location()));
        QVERIFY(screens_.open<RootSensitiveApprovalsState>(QStringLiteral("/root/sensitive-approvals")));
        // Every pending change shown, however many the other features seed.
        QQuickItem *list = nullptr;
        // The assignment sits inside the polled condition: the wait ends with the list already in
        // hand.
        QTRY_VERIFY_WITH_TIMEOUT(
            (list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list"))), 15000);
        list->setProperty("visibleCount", 50);
        // The first read may meet the start of the root session: read again.
        if (!screens_.waitForText(QStringLiteral("Activation des comptes recettes"), 3000)) {
            auto *data = screens_.shown<RootDataScreenState>();
            QVERIFY(data);
            data->reload();
            // A reload may build a new list, so it is fetched again and its visibleCount raised
            // again.
            QTRY_VERIFY_WITH_TIMEOUT(
                (list = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-compact-list"))), 15000);
            list->setProperty("visibleCount", 50);
        }
        QVERIFY2(screens_.waitForText(QStringLiteral("Activation des comptes recettes")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Informations de Bintou Kalala")), qPrintable(screens_.screenText()));
        // The role change names whom it concerns, her account and the roles in words.
        QVERIFY2(screens_.waitForText(QStringLiteral("Rôle de Bintou Kalala")), qPrintable(screens_.screenText()));
        QList<QQuickItem *> items;
        SandboxScreens::collectNamed(screens_.window()->contentItem(), QStringLiteral("sensitive-approval-tile"), items);
        QString roleLine;
        for (QQuickItem *item : std::as_const(items))
            if (auto *tile = item->property("tile").value<SensitiveApprovalTileState *>();
                tile && tile->title() == u"Rôle de Bintou Kalala") {
                // The tile is expanded so that its subtitle is drawn, which the wait on roleLine
                // below needs.
                item->setProperty("expanded", true);
                roleLine = tile->subtitle();
            }
        // Without a tile of that title roleLine stays empty and the comparison fails, so no
        // separate check for a match is needed.
        QCOMPARE(roleLine, QStringLiteral("Bintou Kalala · compte ") + bintou.accountNumber + QStringLiteral(" · Client → Admin"));
        QVERIFY(screens_.waitForText(roleLine));
        screens_.screenshot(QStringLiteral("second-root"));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its moc output has to be included here,
// after the class.
QTEST_MAIN(TestSandboxRootUsersScreens)
#include "tst_sandbox_root_users_screens.moc"
