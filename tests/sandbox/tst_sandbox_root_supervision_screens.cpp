// Root supervision against the sandbox: root@ reads the platform's
// statistics of every period, sees the root statistics (the entity
// registry's part marked unavailable when the service does not give it),
// runs the tontine maintenance and reads the report, creates a draw game
// and opens it, and approves root2@'s proposal on a disputed escrow with
// his PIN: the beneficiary's balance moves once.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/supervision/root_escrow_disputes_screen_state.h"
#include "operators/root/supervision/root_platform_statistics_screen_state.h"
#include "operators/root/supervision/root_statistics_screen_state.h"
#include "operators/root/supervision/root_tirage_games_screen_state.h"
#include "operators/root/supervision/root_tontines_screen_state.h"

#include <QTest>

using namespace sandbox_demo;

// Drives the root pages through their screen state objects and checks what appears in the window,
// in one signed-in session that the slots share through screens_. Qt Test runs the slots in the
// order they are declared, and each test opens its page by route, waits until its state is no
// longer loading or busy, acts on it, then looks for the outcome in the screen's text or the
// state's cards. Where the screen alone proves too little, the service is asked directly and the
// two answers are compared. Every test ends by requiring that the window gave no warnings.
class TestSandboxRootSupervisionScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-supervision")};

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here keeps the tests from running, since none of them signs in by itself.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }

    void statisticsOfEveryPeriod()
    {
        auto *page = screens_.open<RootPlatformStatisticsScreenState>(QStringLiteral("/root/platform-statistics"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // Plain char literals serve twice: converted for selectPeriod, and as they stand for the
        // message of QVERIFY2 below.
        for (const char *period : {"day", "hour", "week", "month", "year", "all"}) {
            page->selectPeriod(QString::fromLatin1(period));
            // Running out of time here is not yet a failure: the page is refreshed once, and the
            // second wait is the one that fails the test. Both conditions are needed, as a page
            // that is not loading may still hold no snapshot.
            if (!QTest::qWaitFor([&] { return page->hasSnapshot() && !page->loading(); }, zorvane::testing::waitBudget(15000))) {
                page->refresh();
                QTRY_VERIFY_WITH_TIMEOUT(page->hasSnapshot() && !page->loading(), 15000);
            }
            QVERIFY2(!page->failed(), period);
            QVERIFY(page->statusLine().startsWith(QStringLiteral("Relevé : ")));
        }
        // No section is an empty box: every figure of every tab is on the
        // screen with its value, and a panel without rows says why.
        for (int tab = 0; tab < 5; ++tab) {
            page->selectTab(tab);
            // blocks() comes from the state, but the text is read from the window: the event loop
            // must run for the new tab to be drawn before the two are compared.
            QTest::qWait(200);
            for (const QVariant &entry : page->blocks()) {
                const QVariantMap block = entry.toMap();
                const QString kind = block.value(QStringLiteral("kind")).toString();
                // Tiles and panels are the two kinds checked; a block of another kind passes
                // without a look.
                if (kind == u"tiles") {
                    const QVariantList figures = block.value(QStringLiteral("tiles")).toList();
                    QVERIFY(!figures.isEmpty());
                    for (const QVariant &figure : figures) {
                        const QVariantMap tile = figure.toMap();
                        const QString label = tile.value(QStringLiteral("label")).toString();
                        const QString value = tile.value(QStringLiteral("value")).toString();
                        const QStringList lines = screens_.screenText().split(u'\n');
                        bool shown = false;
                        // The value must be the line right after its label. With the lines "A",
                        // "1", "B", "2", the tile B/2 is found at index 2, while B/1 is not found,
                        // though both texts are on the screen. The bound at + 1 keeps the last
                        // line from reading past the end.
                        for (qsizetype at = 0; at + 1 < lines.size() && !shown; ++at)
                            shown = lines.at(at) == label && lines.at(at + 1) == value;
                        QVERIFY2(shown, qPrintable(label + u' ' + value + u'\n' + screens_.screenText()));
                    }
                } else if (kind == u"panel") {
                    QVERIFY2(!block.value(QStringLiteral("rows")).toList().isEmpty()
                                 || !block.value(QStringLiteral("empty")).toString().isEmpty(),
                             qPrintable(block.value(QStringLiteral("title")).toString()));
                }
            }
            screens_.screenshot(QStringLiteral("platform-tab-%1").arg(tab));
        }
        // The operations' states and kinds of the whole history, each row
        // in French: none is the service's word, with or without its "_".
        SandboxClient reader(screens_.sandbox().baseUrl());
        // A client with its own sign-in, beside the window's session, so that the page is held
        // against the service's raw words and numbers.
        reader.signIn(root);
        const OrderedJson answer =
            runTask(reader.http.get(QStringLiteral("/v1/root/platform-statistics?period=all"))).data;
        // The figures are accepted either wrapped in a "data" object or at the top of the answer.
        const OrderedJson figures = answer.value(u"data").isObject() ? answer.value(u"data") : answer;
        // One count of the registered people: the one root's dashboard and
        // the admin space show, on the first tab.
        const QString dashboardUsers =
            runTask(reader.http.get(QStringLiteral("/v1/root/dashboard"))).data.value(u"stats").value(u"users_total").numberText();
        const QString adminUsers =
            runTask(reader.http.get(QStringLiteral("/v1/admin/dashboard"))).data.value(u"stats").value(u"users").numberText();
        // Comes before the comparisons because two missing figures would be equal empty texts.
        // toInt() gives 0 for a text that is not a number, so an absent count stops here.
        QVERIFY(dashboardUsers.toInt() > 70);
        QCOMPARE(adminUsers, dashboardUsers);
        QCOMPARE(figures.value(u"people").value(u"total").numberText(), dashboardUsers);
        // The figures above were read for the whole history, so the page has to be on the same
        // period for the counts to agree.
        page->selectPeriod(QStringLiteral("all"));
        QTRY_VERIFY_WITH_TIMEOUT(page->hasSnapshot() && !page->loading(), 15000);
        page->selectTab(0);
        {
            const QStringList lines = screens_.screenText().split(u'\n');
            bool shown = false;
            for (qsizetype at = 0; at + 1 < lines.size() && !shown; ++at)
                shown = lines.at(at) == u"Utilisateurs enregistrés" && SandboxScreens::squeezed(lines.at(at + 1)) == dashboardUsers;
            QVERIFY2(shown, qPrintable(dashboardUsers + u'\n' + screens_.screenText()));
        }
        // From a panel's title on the page to its key under "transactions" in the answer. Other
        // titles give an empty key and are skipped below.
        const QHash<QString, QString> panels{{u"États des opérations"_qs, u"by_status"_qs},
                                             {u"Types d’opérations"_qs, u"by_type"_qs}};
        int checked = 0;
        for (int tab = 0; tab < 5; ++tab) {
            page->selectTab(tab);
            for (const QVariant &entry : page->blocks()) {
                const QVariantMap block = entry.toMap();
                const QString key = panels.value(block.value(QStringLiteral("title")).toString());
                if (key.isEmpty())
                    continue;
                QStringList written;
                const OrderedJson counts = figures.value(u"transactions").value(key);
                // Each word goes in twice, as sent and with spaces: "in_progress" adds
                // "in_progress" and "in progress". A word without "_" is added twice as well,
                // which keeps the list at exactly two entries per count.
                for (const auto &[word, count] : counts.members())
                    written << word << QString(word).replace(u'_', u' ');
                QVERIFY(!written.isEmpty());
                const QVariantList rows = block.value(QStringLiteral("rows")).toList();
                // Three states in the answer make six entries, so the panel must have three rows:
                // none dropped, none added.
                QCOMPARE(rows.size() * 2, written.size());
                for (const QVariant &row : rows) {
                    const QString label = row.toMap().value(QStringLiteral("label")).toString();
                    // The whole label is compared, whatever its case: "Pending" fails when the
                    // service's word is "pending".
                    QVERIFY2(!written.contains(label, Qt::CaseInsensitive), qPrintable(key + QStringLiteral(": ") + label));
                    ++checked;
                }
            }
        }
        // If the titles no longer matched the map, the loops would end without reading a row and
        // prove nothing. At least three labels must have been checked.
        QVERIFY(checked > 2);
        page->selectTab(1);
        QVERIFY2(screens_.waitForText(QStringLiteral("Évolution de la période")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("platform-statistics"));

        auto *summary = screens_.open<RootStatisticsScreenState>(QStringLiteral("/root/statistics"));
        QVERIFY(summary);
        QTRY_VERIFY_WITH_TIMEOUT(!summary->loading() && !summary->indicators().isEmpty(), 15000);
        // The dash stands in the first indicator until its figure is there. The wait above comes
        // first because first() must not be called on an empty list.
        QTRY_VERIFY_WITH_TIMEOUT(summary->indicators().first().toMap().value(QStringLiteral("value")).toString() != u"—", 15000);
        // The registry is another part of the service: until it answers,
        // its section says it is not up to date, never zero.
        if (summary->sourceFailed())
            QVERIFY(screens_.waitForText(QStringLiteral("Entités non actualisées.")));
        screens_.screenshot(QStringLiteral("root-statistics"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void tontineMaintenanceAndReport()
    {
        auto *page = screens_.open<RootTontinesScreenState>(QStringLiteral("/root/tontines"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && !page->cards().isEmpty(), 15000);
        QVERIFY(screens_.waitForText(QStringLiteral("Likilimba Matonge")));
        page->runMaintenance();
        // Matches the start of the message, leaving the result that follows it free.
        QVERIFY2(screens_.waitForText(QStringLiteral("Maintenance: ")), qPrintable(screens_.screenText()));
        page->exportReport();
        // The report opens some time after the request, so its CSV and PDF are looked at once it
        // is open.
        QTRY_VERIFY_WITH_TIMEOUT(page->reportOpen(), 15000);
        QVERIFY(page->reportCsv().contains(QStringLiteral("Likilimba Matonge")));
        QVERIFY(page->reportHasPdf());
        screens_.screenshot(QStringLiteral("tontine-report"));
        page->closeReport();
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void createAndOpenAGame()
    {
        auto *page = screens_.open<RootTirageGamesScreenState>(QStringLiteral("/root/tirages"));
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading() && page->cards().size() >= 2, 15000);
        // setProperty() finds the property by name at run time. A name the state does not declare
        // still compiles and merely adds a dynamic property, so a renamed field would show up
        // later, as a refusal or a missing card.
        page->setProperty("title", QStringLiteral("Tirage de Noël"));
        page->setProperty("status", QStringLiteral("draft"));
        page->setProperty("tokenPrice", QStringLiteral("0.25"));
        page->create();
        QVERIFY2(screens_.waitForText(RootTirageGamesScreenState::created), qPrintable(screens_.screenText()));
        QString created;
        // The macro evaluates the lambda again at each try, so the cards are read afresh until the
        // new game is listed. The id is left in `created` for the steps below.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            for (const QVariant &card : page->cards())
                if (card.toMap().value(QStringLiteral("title")).toString() == u"Tirage de Noël")
                    created = card.toMap().value(QStringLiteral("id")).toString();
            return !created.isEmpty();
        }(), 15000);
        page->updateStatus(created, QStringLiteral("open"));
        QVERIFY2(screens_.waitForText(RootTirageGamesScreenState::statusDone), qPrintable(screens_.screenText()));
        // Stays false if the card has gone from the list, so a lost game fails like one that did
        // not open.
        bool open = false;
        for (const QVariant &card : page->cards())
            if (card.toMap().value(QStringLiteral("id")).toString() == created)
                open = card.toMap().value(QStringLiteral("chip")).toString() == u"OUVERT";
        QVERIFY(open);
        screens_.screenshot(QStringLiteral("tirages"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void approveASecondRootsProposal()
    {
        // Read before the approval, so that the check rests on the difference and not on the
        // balance the account starts with.
        const qint64 before = balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), bintou));
        auto *board = screens_.open<RootEscrowDisputesScreenState>(QStringLiteral("/root/escrow-disputes"));
        QVERIFY(board);
        QTRY_VERIFY_WITH_TIMEOUT(!board->busy() && board->cards().size() >= 2, 15000);
        QString proposed;
        // The dispute that awaits a second validation is told by the end of its line; its id is
        // then used to open it.
        for (const QVariant &card : board->cards())
            if (card.toMap().value(QStringLiteral("line")).toString().endsWith(QStringLiteral("Validation attendue")))
                proposed = card.toMap().value(QStringLiteral("escrowId")).toString();
        QVERIFY(!proposed.isEmpty());
        board->examine(proposed);
        QVERIFY(board->dialogOpen());
        // The dialog must offer this root the decision, which holds for a proposal made by another
        // one.
        QVERIFY(board->dialog().value(QStringLiteral("mayAct")).toBool());
        board->setReason(QStringLiteral("Constat du technicien vérifié."));
        screens_.screenshot(QStringLiteral("dispute"));
        board->choose(QStringLiteral("approve"));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(screens_.waitForText(RootEscrowDisputesScreenState::applied), qPrintable(screens_.screenText()));
        // The settled dispute leaves the list, from at least two cards to one. The balance is read
        // after that, once the page is no longer busy.
        QTRY_VERIFY_WITH_TIMEOUT(!board->busy() && board->cards().size() == 1, 15000);
        const qint64 after = balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), bintou));
        // 80 × 10000 makes 800000 units. A second credit would give 1600000 and fail. The qint64
        // keeps both sides of QCOMPARE of the same type.
        QCOMPARE(after - before, qint64(80) * 10000);
        screens_.screenshot(QStringLiteral("dispute-settled"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

// Supplies main() and runs the slots. The .moc file is included after it because the Q_OBJECT
// class is declared in this .cpp and not in a header.
QTEST_MAIN(TestSandboxRootSupervisionScreens)
#include "tst_sandbox_root_supervision_screens.moc"
