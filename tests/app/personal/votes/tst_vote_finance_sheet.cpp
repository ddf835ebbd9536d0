// The vote finance sheet over the fake wallet service, with a real session:
// only a signed-in root reads it; a page that fails or that answers for
// another vote keeps the page shown; the pager; a sign-out or another user
// hides everything and drops the answer still on the way.

#include "app/foundation/shell/session_holder_fixture.h"
#include "foundation/auth/auth_provider.h"
#include "client/core/http_client.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/votes/vote_finance_sheet_state.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs a VoteFinanceSheetState against canned HTTP answers, then checks its getters and the
// requests that reached the service. The block tests call static formatters and need no session.
// The others sign in, give the sheet a vote id and an actor id, register an answer for this path
// and call load() or retry(). The space in "vote 1" has to travel as %20, or the request would not
// match the registered path.
const QByteArray financePath = "/v1/root/votes/vote%201/finance";

QJsonObject receipt(const QString &status, const QString &reference)
{
    return {{"reconciliation_status", status}, {"amount", "10.0000"}, {"currency", "USD"},
            {"created_at", "2026-12-13T09:30:00Z"}, {"reference", reference}};
}

// The page number goes only into the receipt's reference, REF-1 or REF-2, so a test can tell which
// answer the sheet is showing. The default vote id is the one in financePath; passing another
// makes an answer that belongs to a different vote.
FakeResponse financePage(int page, bool hasNext, const QString &voteId = QStringLiteral("vote 1"))
{
    // The amounts agree with each other: 120 collected less 10 refunded leaves 110 net.
    const QJsonObject usd{{"currency", "USD"}, {"gross_collected", "120.0000"}, {"refunded", "10.0000"},
                          {"net_collected", "110.0000"}, {"unreconciled_amount", "10.0000"},
                          {"reconciled_ballots", 11}, {"paid_ballots", 12}, {"free_ballots", 2}};
    return FakeResponse::json(QJsonObject{
        {"success", true},
        {"finance", QJsonObject{{"vote_id", voteId},
                                {"title", "Voix d’or"},
                                {"currencies", QJsonArray{usd, "not an object"}},
                                {"receipts", QJsonArray{receipt("collected", QStringLiteral("REF-%1").arg(page)), 7}},
                                {"pagination", QJsonObject{{"has_next", hasNext}}}}}});
}

// A fresh session signed in as `userType`.
bool signedIn(SessionHolderFixture &s, const QString &userId, const char *userType)
{
    // The && matters: no sign-in is tried on a session that failed to start.
    return s.start() && s.signInAs(userId, QString::fromLatin1(userType));
}

} // namespace

class VoteFinanceSheetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard paths to separate test directories, so a run does not touch the
    // user's own settings or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void receiptBlocks_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("refundLine");
        QTest::newRow("collected") << "collected" << "Encaissé et rapproché" << false;
        QTest::newRow("refunded") << "refunded" << "Remboursement comptabilisé" << true;
        QTest::newRow("refund unverified") << "refund_unverified" << "Remboursement à rapprocher" << false;
        QTest::newRow("cancelled") << "cancelled_not_refunded" << "Bulletin annulé · recette non remboursée" << false;
        // A status outside the known ones still gets a block, under a generic label, instead of
        // being dropped.
        QTest::newRow("unknown") << "weird" << "Écriture à rapprocher" << false;
    }
    void receiptBlocks()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(bool, refundLine);
        // Each row passes the same refunded_amount, so whether the refund line appears depends on
        // the status alone.
        const QVariantMap block = VoteFinanceSheetState::receiptBlock(
            {{"reconciliation_status", status}, {"amount", "1250.5"}, {"currency", "CDF"},
             {"created_at", "2026-12-13T09:30:00Z"}, {"refunded_amount", "1250.5"}, {"account_label", "Bintou"}});
        QCOMPARE(block.value("status").toString(), label);
        // "1250.5" is grouped by thousands, takes a decimal comma and is padded to two decimals.
        QCOMPARE(block.value("amount").toString(), QStringLiteral("1 250,50 CDF"));
        // The expected time is one hour ahead of the UTC input, 09:30 becoming 10:30.
        QCOMPARE(block.value("date").toString(), QStringLiteral("13/12/2026 10:30"));
        QCOMPARE(block.value("reference").toString(), QStringLiteral("Réf. —"));
        QCOMPARE(block.value("account").toString(), QStringLiteral("Compte : Bintou"));
        QVERIFY(!block.contains("entry"));
        QCOMPARE(block.contains("refundedAmount"), refundLine);
        if (refundLine)
            QCOMPARE(block.value("refundedAmount").toString(), QStringLiteral("Remboursé : 1 250,50 CDF"));
    }

    void currencyBlockReadsMissingValues()
    {
        const QVariantMap block = VoteFinanceSheetState::currencyBlock(
            {{"currency", "USD"}, {"reconciled_ballots", 12}, {"paid_ballots", 15}});
        // An absent amount reads as zero, while an absent count, such as the free ballots below,
        // reads as a dash.
        QCOMPARE(block.value("gross").toString(), QStringLiteral("0,00 USD"));
        QCOMPARE(block.value("reconciled").toString(), QStringLiteral("12 / 15"));
        QCOMPARE(block.value("free").toString(), QStringLiteral("—"));
    }

    void rootPagesAndKeepsThePageShownOnFailure()
    {
        SessionHolderFixture s;
        QVERIFY(signedIn(s, QStringLiteral("u-root"), "root"));
        VoteFinanceSheetState sheet(&s.client, s.auth.get());
        // Asked before any vote or actor id is set, so mayOpen() cannot depend on them; canRead()
        // is the stricter check.
        QVERIFY(sheet.mayOpen());
        sheet.setVoteId(QStringLiteral("vote 1"));
        sheet.setActorId(QStringLiteral("u-root"));

        s.service.on("GET", financePath, financePage(1, true));
        runTask(sheet.load(1));
        QVERIFY(sheet.hasFinance());
        QCOMPARE(s.service.last()->query().queryItemValue("page"), QStringLiteral("1"));
        QCOMPARE(sheet.title(), QStringLiteral("Voix d’or"));
        // The answer lists two currencies and two receipts, but the second entry of each is not an
        // object. It is skipped and the rest of the page is kept.
        QCOMPARE(sheet.currencies().size(), 1);
        QCOMPARE(sheet.currencies().first().toMap().value("net").toString(), QStringLiteral("110,00 USD"));
        QCOMPARE(sheet.receipts().size(), 1);
        QVERIFY(sheet.pagerShown());

        s.service.on("GET", financePath, financePage(2, false));
        runTask(sheet.load(2));
        QCOMPARE(sheet.page(), 2);
        // Page 2 has no next page, yet the pager stays so that the user can go back to page 1.
        QVERIFY(sheet.pagerShown() && !sheet.hasNext());

        // Page 3 fails, then answers for another vote: page 2 stays.
        for (const FakeResponse &bad : {FakeResponse::json(500, {{"error", "panne"}}), financePage(3, false, "vote 2"),
                                        FakeResponse::json(QJsonObject{{"success", false}})}) {
            // Registering the same method and path again replaces the earlier answer. The third
            // bad answer is an HTTP success whose body says success is false, and it counts as a
            // failure too.
            s.service.on("GET", financePath, bad);
            runTask(sheet.load(3));
            QVERIFY(sheet.failed());
            QVERIFY(!sheet.loading());
            // The page number moves only with an accepted answer: after asking for page 3 it is
            // still 2, in step with the receipts shown.
            QCOMPARE(sheet.page(), 2);
            QCOMPARE(sheet.receipts().first().toMap().value("reference").toString(), QStringLiteral("Réf. REF-2"));
        }
        s.service.on("GET", financePath, financePage(2, false));
        sheet.retry();
        // retry() hands back no task to run here, so the event loop is spun until loading ends.
        QTRY_VERIFY(!sheet.loading());
        // The retry asks for page 2, the one shown, and not for page 3, which failed.
        QCOMPARE(s.service.last()->query().queryItemValue("page"), QStringLiteral("2"));
        QVERIFY(!sheet.failed());
    }

    void onlyTheRootWhoOpenedItReads_data()
    {
        QTest::addColumn<QByteArray>("userType");
        QTest::addColumn<QString>("actor");
        // Each row breaks one condition: the first two have the right actor but the wrong user
        // type, the last a root whose id differs from the sheet's actor.
        QTest::newRow("administrator") << QByteArray("admin") << "u-1";
        QTest::newRow("superadmin") << QByteArray("superadmin") << "u-1";
        QTest::newRow("another root's sheet") << QByteArray("root") << "u-other";
    }
    void onlyTheRootWhoOpenedItReads()
    {
        QFETCH(QByteArray, userType);
        QFETCH(QString, actor);
        SessionHolderFixture s;
        QVERIFY(signedIn(s, QStringLiteral("u-1"), userType.constData()));
        VoteFinanceSheetState sheet(&s.client, s.auth.get());
        QCOMPARE(sheet.mayOpen(), userType == "root");
        sheet.setVoteId(QStringLiteral("vote 1"));
        sheet.setActorId(actor);
        // A valid answer is registered on purpose: the zero count below then shows that the sheet
        // held the request back, not that the service refused it.
        s.service.on("GET", financePath, financePage(1, false));
        runTask(sheet.load(1));
        QCOMPARE(s.service.countOf("GET", financePath), 0);
        QVERIFY(!sheet.canRead() && !sheet.hasFinance());
    }

    void signOutHidesTheRegisterAndDropsTheAnswer()
    {
        SessionHolderFixture s;
        QVERIFY(signedIn(s, QStringLiteral("u-root"), "root"));
        VoteFinanceSheetState sheet(&s.client, s.auth.get());
        sheet.setVoteId(QStringLiteral("vote 1"));
        sheet.setActorId(QStringLiteral("u-root"));
        s.service.on("GET", financePath, financePage(1, false));
        runTask(sheet.load(1));
        QVERIFY(sheet.hasFinance());

        // A reload on the way when the root signs out.
        s.service.on("GET", financePath, financePage(1, false).withDelay(300));
        // Clears the record of the first load, so that waitForRequests(1) below waits for the
        // reload itself. Without this it could return at once and the sign-out would come before
        // the request.
        s.service.clearRequests();
        sheet.retry();
        QVERIFY(s.service.waitForRequests(1));
        s.signOut();
        QVERIFY(!sheet.canRead());
        QVERIFY(!sheet.hasFinance() && sheet.currencies().isEmpty() && sheet.receipts().isEmpty());
        // 500 ms outlasts the 300 ms delay, so the late answer has had time to arrive. It must
        // neither fill the sheet again nor show up as a failure.
        QTest::qWait(500);
        QVERIFY(!sheet.failed());
        QVERIFY(!sheet.hasFinance());

        // Signing in again as the same root does not bring back the old
        // session's sheet.
        QVERIFY(s.signInAs(QStringLiteral("u-root"), QStringLiteral("root")));
        QVERIFY(!sheet.canRead());
    }
};

QTEST_GUILESS_MAIN(VoteFinanceSheetTest)
#include "tst_vote_finance_sheet.moc"
