// The votes administration against the sandbox: root@ creates a paid vote
// with two prize tiers (each with its picture), opens its candidatures,
// approves a candidate of the call for projects, imports the two winners of
// the closed provincial rounds into the national final and publishes it,
// then proposes the verification of Bintou's residence, which waits for a
// second root; on /admin/votes he closes a vote.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "operators/root/users/root_user_detail_screen_state.h"
#include "operators/root/users/root_vote_residence_state.h"
#include "foundation/shell/wallet_app.h"
#include "personal/votes/root_vote_finalists_state.h"
#include "personal/votes/root_votes_screen_state.h"
#include "personal/votes/vote_prize_fields_state.h"
#include "personal/votes/vote_provider.h"
#include "personal/votes/vote_round_fields_state.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>

#include <QSignalSpy>
#include <QTest>

using namespace sandbox_demo;

// Takes the votes console through creation, candidatures, a national final and a closing, on one
// root session opened in initTestCase. The slots run in declaration order and share the window:
// the second and third carry on with the console page the first one left shown, the fourth moves
// to a user's dossier, and the last opens the admin route. Buttons are pressed through their items
// with press(), while the outcome is read from the state objects and the drawn text.
class TestSandboxRootVotesAdminScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-votes-admin")};

    // Fetched from the app's holder on each call. The test uses it to know whether a save is still
    // running.
    VoteProvider *votes() const { return screens_.app()->holderAs<VoteProvider>(HolderSlot::votes); }

    // The rows are searched by title, then the full vote is fetched by the row's voteId. The first
    // match wins, and no match gives an empty map, which callers can poll with isEmpty().
    QVariantMap voteTitled(RootVotesScreenState *page, const QString &title) const
    {
        for (const QVariant &row : page->rows()) {
            if (row.toMap().value("title").toString() == title)
                return page->vote(row.toMap().value("voteId").toString());
        }
        return {};
    }

    // Waits until the item exists, is visible and is enabled, so a button that stays disabled
    // makes the press fail instead of being forced. The clicked signal is then invoked directly,
    // without a mouse event, so the button's place in the window does not matter. False means a
    // timeout or an item without such a signal.
    bool press(const char *name)
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] {
                item = SandboxScreens::itemNamed(screens_.window()->contentItem(), QString::fromLatin1(name));
                return item && item->isVisible() && item->isEnabled();
            }, zorvane::testing::waitBudget(10000)))
            return false;
        return QMetaObject::invokeMethod(item, "clicked");
    }

    // Opens a console route and counts it as loaded once it has atLeast rows; a minimum leaves
    // room for votes added by other slots. There are two tries, the second after a reload and with
    // a longer wait. Null means that the page did not open or stayed too short.
    RootVotesScreenState *openConsole(const QString &route, int atLeast)
    {
        RootVotesScreenState *page = screens_.open<RootVotesScreenState>(route);
        if (!page)
            return nullptr;
        // A root session that begins during the first read drops it: the
        // list is read again as a person presses "Actualiser".
        if (!QTest::qWaitFor([&] { return page->rows().size() >= atLeast; }, zorvane::testing::waitBudget(5000))) {
            page->reload();
            if (!QTest::qWaitFor([&] { return page->rows().size() >= atLeast; }, zorvane::testing::waitBudget(15000)))
                return nullptr;
        }
        return page;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        // Signing in here, and not in the first slot, makes a failed login stop the whole run at
        // once.
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }

    // Fills the form through its states, submits it with the real button, reads the vote back from
    // the page, then closes and reopens its candidatures.
    void rootCreatesAPaidVoteWithTwoTiers()
    {
        RootVotesScreenState *page = openConsole(QStringLiteral("/root/votes"), 8);
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Scrutins")));
        QVERIFY(press("root-votes-create-toggle"));
        QVERIFY(QTest::qWaitFor([&] { return page->createOpen(); }, zorvane::testing::waitBudget(5000)));
        QQuickItem *panel = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (panel = SandboxScreens::itemNamed(screens_.window()->contentItem(), "root-vote-create")); }, zorvane::testing::waitBudget(5000)));
        // The prize fields have a state of their own, carried by the panel and not by the page, so
        // the panel has to be drawn first.
        auto *prizes = panel->property("prizeState").value<VotePrizeFieldsState *>();
        QVERIFY(prizes);
        // The fields are set as text, as they would be typed, the number included.
        page->setProperty("titleText", QStringLiteral("Stars de Matadi"));
        page->setProperty("descriptionText", QStringLiteral("Le concours des voix du Kongo-Central."));
        page->setProperty("minPointsText", QStringLiteral("5"));
        prizes->toggle(true);
        // Tiers are removed from the end, so the indexes of those that stay do not move. With four
        // tiers, 3 then 2 are removed, and 0 and 1 remain.
        while (prizes->tiers().size() > 2)
            prizes->removeTier(int(prizes->tiers().size()) - 1);
        prizes->setThreshold(0, QStringLiteral("50"));
        prizes->setTitle(0, QStringLiteral("Téléphone"));
        prizes->setThreshold(1, QStringLiteral("500"));
        prizes->setTitle(1, QStringLiteral("Moto"));
        // The directory and its pictures are deleted when the slot ends, so they stay readable
        // through the submission.
        QTemporaryDir dir;
        for (int i = 0; i < 2; ++i) {
            // The two pictures differ in size (60 and 70 wide) and in colour, which tells them
            // apart on the screenshots.
            QImage image(60 + i * 10, 40, QImage::Format_RGB32);
            image.fill(i ? QColor(0x0e, 0x9f, 0x6e) : QColor(0xf5, 0x9e, 0x0b));
            const QString file = dir.filePath(QStringLiteral("cadeau-%1.png").arg(i));
            QVERIFY(image.save(file, "PNG"));
            // The chooser answers with the picture's path in place of a file dialog. A coroutine
            // lambda reads its captures from the closure itself, so choose must not be replaced
            // while it runs: the wait for hasImage comes before the next turn of the loop.
            prizes->choose = [file]() -> QCoro::Task<QString> { co_return file; };
            prizes->pickImage(i);
            QVERIFY(QTest::qWaitFor([&] { return prizes->tiers().at(i).toMap().value("hasImage").toBool(); }, zorvane::testing::waitBudget(5000)));
        }
        prizes->choose = nullptr;
        screens_.screenshot(QStringLiteral("create"));
        QVERIFY(press("root-vote-create-submit"));
        // Both conditions are needed: the panel may close before the list has been read again, and
        // the vote is looked up by title just after.
        QVERIFY2(QTest::qWaitFor([&] { return !page->createOpen() && !voteTitled(page, QStringLiteral("Stars de Matadi")).isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        const QVariantMap created = voteTitled(page, QStringLiteral("Stars de Matadi"));
        QCOMPARE(created.value("status").toString(), QStringLiteral("submissions"));
        // Nothing above chose a pricing mode, so "paid" is what the form proposes by itself. The
        // minimum of 5 is the one typed.
        QCOMPARE(created.value("pricing_mode").toString(), QStringLiteral("paid"));
        QCOMPARE(created.value("min_points_per_ballot").toString(), QStringLiteral("5"));
        const QVariantList tiers = created.value("prize_tiers").toList();
        QCOMPARE(tiers.size(), 2);
        // A path under /uploads/vote_prizes/ shows that the picture was sent and that no local
        // file path was stored.
        QVERIFY(tiers.at(1).toMap().value("image_url").toString().startsWith(u"/uploads/vote_prizes/"));
        // A successful creation empties the form, ready for another vote.
        QVERIFY(page->property("titleText").toString().isEmpty());
        QCOMPARE(page->property("pointsPerUsdText").toString(), QStringLiteral("10"));
        screens_.screenshot(QStringLiteral("created"));

        // Its candidatures: closed one minute ago, then opened again.
        page->select(created.value("vote_id").toString());
        QVERIFY(screens_.waitForText(QStringLiteral("Commandes du processus")));
        QVERIFY(press("root-vote-calendar-closeSubmissions"));
        // The wait covers the save as well as the text, so the next button is not pressed while
        // the closing is still being saved.
        QVERIFY2(QTest::qWaitFor([&] { return !votes()->isSaving() && page->detail().value("chips").toList().size() > 0
                                              && screens_.showsText(QStringLiteral("Candidatures fermees")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY(press("root-vote-calendar-openSubmissions"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Candidatures ouvertes")), qPrintable(page->errorText()));
        // The vote is read again here: the map in created was copied before the calendar changed.
        const QString deadline = page->vote(page->selectedVoteId()).value("submissions_open_until").toString();
        // The text has no time zone and is parsed as local time, which is also what
        // currentDateTime() gives.
        QVERIFY2(QDateTime::fromString(deadline, QStringLiteral("yyyy-MM-dd HH:mm:ss")) > QDateTime::currentDateTime(), qPrintable(deadline));
        screens_.screenshot(QStringLiteral("candidatures-open"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Leaves the vote selected by the previous slot with back() before choosing another, on the
    // same page object.
    void rootApprovesACandidate()
    {
        RootVotesScreenState *page = screens_.shown<RootVotesScreenState>();
        QVERIFY(page);
        page->back();
        page->select(QStringLiteral("vote-entrepreneurs-lubumbashi"));
        QVERIFY(screens_.waitForText(QStringLiteral("Irène Tshibanda")));
        screens_.screenshot(QStringLiteral("pending"));
        page->setCandidateStatus(QStringLiteral("cand-lub-1"), QStringLiteral("vote-entrepreneurs-lubumbashi"), QStringLiteral("approved"));
        // An approval moves a candidate from one list to the other, so both are waited for: one
        // ranked, and one still pending.
        QVERIFY2(QTest::qWaitFor([&] {
            return page->detail().value("ranking").toList().size() == 1 && page->detail().value("pending").toList().size() == 1;
        }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QCOMPARE(page->detail().value("ranking").toList().at(0).toMap().value("name").toString(), QStringLiteral("Irène Tshibanda"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Follows the order the page imposes: the final cannot be published first, the rounds are
    // chosen, their winners previewed, the import confirmed, and then the final is opened.
    void rootImportsFinalistsAndPublishesTheFinal()
    {
        RootVotesScreenState *page = screens_.shown<RootVotesScreenState>();
        QVERIFY(page);
        page->select(QStringLiteral("vote-talents-rdc-finale"));
        QVERIFY(screens_.waitForText(QStringLiteral("Un Root doit importer au moins deux gagnants provinciaux avant de publier la finale.")));
        // Not publishable yet: the service refuses as the buttons say.
        const QVariantMap publish = page->detail().value("statusButtons").toList().at(2).toMap();
        // The button is taken by its position, so its label is checked first: otherwise the
        // disabled flag could be that of another status.
        QCOMPARE(publish.value("label").toString(), QStringLiteral("Ouvrir"));
        QVERIFY(publish.value("disabled").toBool());
        QVERIFY(press("root-vote-import-finalists"));
        RootVoteFinalistsState *dialog = nullptr;
        // The dialog's state is a child of the page and is found by its type. It does not exist
        // before the button is pressed, hence the wait.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = page->findChild<RootVoteFinalistsState *>()) != nullptr; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(dialog->rounds().size(), 2);
        dialog->toggle(QStringLiteral("vote-talents-rdc-kinshasa"), true);
        dialog->toggle(QStringLiteral("vote-talents-rdc-katanga"), true);
        QVERIFY(press("root-vote-finalists-preview"));
        // The preview is a step of its own: the winners can be read before the confirmation
        // imports them.
        QVERIFY2(QTest::qWaitFor([&] { return dialog->reviewing(); }, zorvane::testing::waitBudget(15000)), qPrintable(dialog->error()));
        QVERIFY(screens_.waitForText(QStringLiteral("Naomi Lukusa")));
        QVERIFY(screens_.showsText(QStringLiteral("Haut-Katanga · 720 points · 0 votes")));
        screens_.screenshot(QStringLiteral("finalists-review"));
        // Attached before the confirmation, and expected to hold exactly one signal: one press,
        // one import.
        QSignalSpy imported(page, &RootVotesScreenState::finalistsImported);
        QVERIFY(press("root-vote-finalists-confirm"));
        QVERIFY2(QTest::qWaitFor([&] { return imported.size() == 1; }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("2 finalistes qualifiés.")));
        QCOMPARE(page->detail().value("ranking").toList().size(), 2);
        // The rounds that gave them are locked.
        QVERIFY(page->vote(QStringLiteral("vote-talents-rdc-kinshasa")).value("qualification_locked").toBool());

        // press() refuses a disabled button, so this also shows that the two imported finalists
        // unlocked the opening refused above.
        QVERIFY(press("root-vote-status-open"));
        QVERIFY2(QTest::qWaitFor([&] { return page->vote(QStringLiteral("vote-talents-rdc-finale")).value("status").toString() == u"open"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        screens_.screenshot(QStringLiteral("final-published"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Proposes twice on the same dialog: first with a blank reason, which must be refused in
    // place, then with a real one, which closes it.
    void rootProposesAResidenceVerification()
    {
        RootUserDetailScreenState *dossier = screens_.open<RootUserDetailScreenState>(QStringLiteral("/root/users/") + bintou.id);
        QVERIFY(dossier);
        if (!QTest::qWaitFor([&] { return dossier->body() == u"dossier"; }, zorvane::testing::waitBudget(5000)))
            dossier->load();
        QTRY_COMPARE_WITH_TIMEOUT(dossier->body(), QStringLiteral("dossier"), 15000);
        dossier->openVoteResidence();
        RootVoteResidenceState *residence = nullptr;
        // The state can exist before its data has arrived, so both are waited for.
        QVERIFY(QTest::qWaitFor([&] { return (residence = dossier->residence()) && residence->isLoaded(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(residence->canVerify());
        QVERIFY(screens_.waitForText(QStringLiteral("Domicile à vérifier")));
        // Three spaces must count as no reason: the dialog stays open with an error on the reason,
        // and the state can be used again.
        residence->propose(true, QStringLiteral("   "));
        QVERIFY(QTest::qWaitFor([&] { return !residence->reasonError().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("residence"));
        QSignalSpy notices(dossier, &RootUserDetailScreenState::notice);
        // The dossier frees the dialog's state once the proposal is held:
        // its last text is read while it lives.
        QPointer<RootVoteResidenceState> watched(residence);
        QString lastError;
        residence->propose(true, QStringLiteral("Justificatif de domicile reçu en agence"));
        // Each poll copies the error text before checking whether the dialog is gone, so a timeout
        // can still say what was refused.
        const bool closed = QTest::qWaitFor([&] {
            if (watched)
                lastError = watched->errorText();
            return !dossier->residence();
        }, zorvane::testing::waitBudget(15000));
        // The object may be destroyed by now, so the plain pointer is cleared and nothing below
        // can use it.
        residence = nullptr;
        QVERIFY2(closed, qPrintable(lastError));
        QVERIFY(QTest::qWaitFor([&] { return !notices.isEmpty(); }, zorvane::testing::waitBudget(5000)));
        screens_.screenshot(QStringLiteral("residence-held"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The session is still root's; the route makes the difference. The same screen state then
    // works with adminApi() on and rootTools() off.
    void adminRouteChangesAStatus()
    {
        RootVotesScreenState *page = openConsole(QStringLiteral("/admin/votes"), 9);
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QVERIFY(page->adminApi());
        QVERIFY(!page->rootTools());
        QVERIFY2(screens_.waitForText(QStringLiteral("Votes super admin")), qPrintable(screens_.screenText()));
        page->select(QStringLiteral("vote-talents-kinshasa"));
        QVERIFY(screens_.waitForText(QStringLiteral("Commandes du processus")));
        QQuickItem *finance = SandboxScreens::itemNamed(screens_.window()->contentItem(), "root-vote-detail-finance");
        // The finance section may be absent or merely hidden: either way it is not shown on this
        // route.
        QVERIFY(!finance || !finance->isVisible());
        QVERIFY(press("root-vote-status-closed"));
        // The vote is fetched again on each poll, since a map copied before the press would keep
        // the old status.
        QVERIFY2(QTest::qWaitFor([&] { return page->vote(QStringLiteral("vote-talents-kinshasa")).value("status").toString() == u"closed"; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        screens_.screenshot(QStringLiteral("admin-closed"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootVotesAdminScreens)
#include "tst_sandbox_root_votes_admin_screens.moc"
