// Votes through the real pages against the real sandbox program: Bintou
// opens the public votes, votes free (with her PIN) for a Kinshasa talent,
// pays 2 USD for a singer while the answer of her ballot is lost on the way
// (reviewed first; one debit, never sent again, shown as to be checked,
// earning her two loyalty points), sees the prize
// carousel of the paid vote, then stands as a candidate in Lubumbashi with
// a PNG photo that the service serves back as it was sent. Root then
// opens the votes administration and reads the paid vote's register over
// its three pages, the refunded ballot among them and her lost-answer
// ballot counted once, and sets the vote's prize tiers with two PNG
// pictures that the service serves back as they were sent.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "personal/loyalty/loyalty_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/task_runner.h"
#include "personal/votes/vote_detail_screen_state.h"
#include "personal/votes/root_votes_screen_state.h"
#include "personal/votes/vote_finance_sheet_state.h"
#include "personal/votes/vote_prize_fields_state.h"
#include "personal/votes/vote_provider.h"
#include "personal/votes/votes_screen_state.h"

#include "platform/file_selector.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Reads the total from the provider's selected vote, not from the screen. It gives -1 both when no
// vote is selected and when the candidate is not in it, so callers wait for hasVote before they
// take a starting total.
double pointsOf(const VoteProvider *votes, const QString &candidateId)
{
    if (!votes || !votes->selectedVote())
        return -1;
    // A vote without a candidates entry gives an empty list here, and the search ends at -1 like
    // that for an unknown candidate.
    for (const QVariant &c : votes->selectedVote()->value(QStringLiteral("candidates")).toList()) {
        if (c.toMap().value(QStringLiteral("candidate_id")).toString() == candidateId)
            return c.toMap().value(QStringLiteral("total_points")).toDouble();
    }
    return -1;
}

} // namespace

// The file picker as the walk answers it: the next path it was given.
class VotesWalkFileSelector : public FileSelector
{
    Q_OBJECT
public:
    using FileSelector::FileSelector;
    // Set just before the page asks for a file. It serves one pick only.
    QString next;
    QCoro::Task<QString> openFile(FileSelectorRequest) override
    {
        // Takes the path and leaves an empty one behind, so a second pick without a new path gets
        // an empty string instead of the same file again.
        const QString chosen = std::exchange(next, QString());
        co_return chosen;
    }
    // The walk saves no file, so a save request gets an empty path.
    QCoro::Task<QString> saveFile(FileSelectorRequest) override { co_return QString(); }
};

// Qt Test runs the slots in the order they are declared, and they share one app and one sandbox.
// The order matters: the register read by root counts the ballot paid in paidBallotAnswerLost, and
// the last slot goes on from the page the register slot left shown. Move a slot and the counts
// expected after it change.
class TestSandboxVotesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("votes")};

    // Looked up at each call, so no slot holds a provider pointer across the sign-out and sign-in
    // that rootReadsTheVoteRegister does.
    VoteProvider *votes() const { return screens_.app()->holderAs<VoteProvider>(HolderSlot::votes); }

private Q_SLOTS:
    void initTestCase()
    {
        // The sandbox has to run before anyone signs in. If a check fails here, Qt Test skips the
        // test slots instead of failing each one in turn.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
        // Her home names her tier as her profile does.
        QVERIFY2(screens_.waitForText(QStringLiteral("Diamant")), qPrintable(screens_.screenText()));
        // An absence is checked once, without waiting, so it comes after the wait for the French
        // name: on a screen not yet drawn it would pass for nothing.
        QVERIFY(!screens_.showsText(QStringLiteral("Diamond")));
    }

    // Qt Test calls this after the last slot, even when one of them failed, so the sandbox is
    // stopped in both cases.
    void cleanupTestCase() { screens_.stop(); }

    void votesList()
    {
        VotesScreenState *list = screens_.open<VotesScreenState>(QStringLiteral("/votes"));
        QVERIFY2(list, qPrintable(screens_.location()));
        // qWaitFor runs the event loop between two looks, which lets the page's loading go on.
        // Bintou gets seven cards; root's page is expected to list eight rows further down.
        QVERIFY2(QTest::qWaitFor([&] { return list->cards().size() == 7; }, zorvane::testing::waitBudget(15000)), qPrintable(list->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Talents de Kinshasa")));
        QVERIFY(screens_.showsText(QStringLiteral("Payant: 1 USD = 10 pts")));
        QVERIFY(screens_.showsText(QStringLiteral("Scrutin provincial · Kinshasa · RD Congo")));
        screens_.screenshot(QStringLiteral("list"));
    }

    void freeBallotWithPin()
    {
        VoteDetailScreenState *page =
            screens_.open<VoteDetailScreenState>(QStringLiteral("/votes/vote-talents-kinshasa/voter"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasVote(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Grâce Mbuyi")));
        // Compared with a starting total instead of a fixed figure, so the seeded points can
        // change without touching this check.
        const double before = pointsOf(votes(), QStringLiteral("cand-kin-1"));
        page->voteFor(QStringLiteral("cand-kin-1"));
        QVERIFY(screens_.typePin(pin));
        // A free ballot is worth exactly one point. The wait looks at the total in the provider,
        // so it ends only when the counted ballot has come back to the app, not when the PIN card
        // closes.
        QVERIFY2(QTest::qWaitFor([&] { return pointsOf(votes(), QStringLiteral("cand-kin-1")) == before + 1; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(votes()->castError().value_or(page->errorText())));
        QVERIFY(!votes()->castError());
        screens_.screenshot(QStringLiteral("free-ballot"));
    }

    // The order is the point of this slot: the loyalty balance and the candidate's total are read
    // first, then an amount too small, a review left by going back, the same amount confirmed with
    // the PIN, and at last the two totals read again. The lost answer is armed before the review
    // and used up by the one ballot really sent.
    void paidBallotAnswerLost()
    {
        LoyaltyScreenState *loyalty = screens_.open<LoyaltyScreenState>(QStringLiteral("/loyalty"));
        QVERIFY2(loyalty && QTest::qWaitFor([&] { return loyalty->hasBalance(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));
        // The label is text for people, so it is squeezed before it is read as a number. Text that
        // is still not a plain number gives 0, which the next comparison would catch.
        const int pointsBefore = SandboxScreens::squeezed(loyalty->pointsText()).toInt();
        QCOMPARE(pointsBefore, 1240); // the payments the demo world is seeded with earned nothing
        VoteDetailScreenState *page = screens_.open<VoteDetailScreenState>(QStringLiteral("/votes/vote-voix-or/voter"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasVote(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        const double before = pointsOf(votes(), QStringLiteral("cand-voix-1"));
        // Her own pending candidature is listed, with its note.
        QVERIFY(screens_.waitForText(QStringLiteral("Ce candidat est inscrit et attend la validation root.")));
        page->voteFor(QStringLiteral("cand-voix-1"));
        // The sheet opens a moment after voteFor. Its first amount, one dollar written with four
        // decimals, tells that it is ready to take a confirmation.
        QVERIFY(QTest::qWaitFor([&] { return page->amountSheet().value("initial").toString() == u"1.0000"; }, zorvane::testing::waitBudget(5000)));
        // Half a dollar, typed with a decimal comma, is under the minimum of one. The error is
        // read on the next line without waiting, so confirmAmount has to set it before it returns.
        page->confirmAmount(QStringLiteral("0,5"));
        QCOMPARE(page->amountSheet().value("error").toString(), QStringLiteral("Minimum 1.0 USD"));
        screens_.screenshot(QStringLiteral("amount-sheet"));
        // Armed before the amount is confirmed, so the first cast request is the one whose answer
        // is lost. The text goes on to the HTTP word of the request line, which keeps a longer
        // path that starts the same way from matching.
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/v1/votes/cast HTTP");
        page->confirmAmount(QStringLiteral("2"));
        // The paid ballot is reviewed before its PIN: the amount, the fee,
        // the total, who receives, the account debited and the points it
        // gives.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier mon vote payant")), qPrintable(screens_.screenText()));
        // Two dollars with no fee make a total of 2,00 USD. At ten points per dollar they give the
        // candidate 20 pts.
        for (const QString &line : {QStringLiteral("2,00 USD"), QStringLiteral("0,00 USD"),
                                    QStringLiteral("Total débité"), QStringLiteral("Recettes du scrutin « Voix d’or 2026 »"),
                                    QStringLiteral("Compte principal · "), QStringLiteral("Points pour le candidat"),
                                    QStringLiteral("20 pts")})
            QVERIFY2(screens_.showsText(line), qPrintable(line + u'\n' + screens_.screenText()));
        QTest::qWait(400); // the dialog's opening fade
        screens_.screenshot(QStringLiteral("paid-ballot-review"));
        // Going back sends nothing, and leaves the amount typed.
        QVERIFY(screens_.click(QStringLiteral("Revenir")));
        // Closing the review takes a moment. The count below is read only once the outcome is no
        // longer busy, so a request sent while going back would not be missed.
        QVERIFY(QTest::qWaitFor([&] { return !page->outcome()->busy(); }, zorvane::testing::waitBudget(5000)));
        // The lost answer is still waiting for its request, which shows that no ballot has left
        // the app yet.
        QCOMPARE(screens_.proxy().dropped(), 0);
        QVERIFY(screens_.showsText(QStringLiteral("Confirmer le vote")));
        page->confirmAmount(QStringLiteral("2"));
        // The click is tried at each look until the button is there. It gives true once it has
        // clicked, which ends the wait, so the button is pressed once.
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        // Both halves are needed. The count says the request passed and its answer was cut off;
        // the end of saving says the provider has finished dealing with that loss. The count alone
        // can be reached while the provider is still at work.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.proxy().dropped() == 1 && !votes()->isSaving(); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(votes()->castError().value_or(QString())));
        // Open or recovered, never refused.
        QVERIFY(votes()->castOutcome() != std::optional(OperationOutcomeStatus::Rejected));
        // The ballot reached the service once: 2 USD, 20 points, one debit.
        page->reload();
        // Two dollars at ten points each add 20. A ballot counted twice would add 40.
        QVERIFY(QTest::qWaitFor([&] { return pointsOf(votes(), QStringLiteral("cand-voix-1")) == before + 20; }, zorvane::testing::waitBudget(15000)));
        // The wait above ends at the first match, so the total is given time to move again before
        // it is compared once more.
        QTest::qWait(500);
        QCOMPARE(pointsOf(votes(), QStringLiteral("cand-voix-1")), before + 20);
        screens_.screenshot(QStringLiteral("paid-ballot-uncertain"));

        // The ballot paid earned her loyalty points, once: one per dollar.
        loyalty = screens_.open<LoyaltyScreenState>(QStringLiteral("/loyalty"));
        // The page was opened again, so the state found at the start of the slot is not used any
        // more; only the number read from it is kept.
        QVERIFY2(loyalty, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Vote payant — Voix d’or 2026")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("+2 pts")));
        // From 1240 points, one for each of the two dollars leads to 1242. A second earning for
        // the same ballot would show 1244.
        QCOMPARE(SandboxScreens::squeezed(loyalty->pointsText()).toInt(), pointsBefore + 2);
        QVERIFY(screens_.showsText(QStringLiteral("Le bac à sable n’échange pas les points : ils s’accumulent à chaque paiement.")));
        screens_.screenshot(QStringLiteral("loyalty-earned"));
    }

    void prizeCarousel()
    {
        // Opened without the voter part of the route used for the ballots. This has to run before
        // rootSetsPrizeTiersWithTwoImages, which changes the prizes of this same vote.
        VoteDetailScreenState *page = screens_.open<VoteDetailScreenState>(QStringLiteral("/votes/vote-voix-or"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasVote(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Cadeau actif")));
        QVERIFY(screens_.showsText(QStringLiteral("Smartphone")));
        QVERIFY(screens_.showsText(QStringLiteral("Premier palier débloqué au premier vote payant confirmé")));
        screens_.screenshot(QStringLiteral("prizes"));
    }

    void candidatureWithPhoto()
    {
        QTemporaryDir dir;
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(0x7c, 0x3a, 0xed));
        const QString file = dir.filePath(QStringLiteral("portrait.png"));
        QVERIFY(image.save(file, "PNG"));
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        // The bytes are read back from the saved file, since the comparison at the end is made on
        // the encoded PNG. A picture with the same pixels but encoded anew would fail it.
        const QByteArray bytes = read.readAll();

        VoteDetailScreenState *page =
            screens_.open<VoteDetailScreenState>(QStringLiteral("/votes/vote-entrepreneurs-lubumbashi/candidature"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasVote(); }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Comment participer")));
        // Lives on the stack of this slot, so the app must have its own selector back before the
        // slot ends.
        VotesWalkFileSelector files;
        FileSelector *system = screens_.app()->fileSelector();
        UrlLauncher *launcher = screens_.app()->urlLauncher();
        // Both services are set together, so the app's own launcher is passed back unchanged and
        // only the file picker is replaced.
        screens_.app()->setPlatformServices(&files, launcher);
        files.next = file;
        page->submitCandidature();
        QVERIFY(QTest::qWaitFor([&] { return !page->candidateSheet().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        page->pickPhoto();
        // Kept in a variable because a failing QVERIFY leaves the slot at once. The app's own
        // picker is put back first, and the result is judged after.
        const bool picked = QTest::qWaitFor([&] { return page->candidateSheet().value("hasPicked").toBool(); }, zorvane::testing::waitBudget(5000));
        screens_.app()->setPlatformServices(system, launcher);
        QVERIFY2(picked, qPrintable(page->candidateSheet().value("photoError").toString()));
        screens_.screenshot(QStringLiteral("candidate-sheet"));
        // The spaces around the handle are on purpose: it is read back below as @bintou, without
        // them.
        page->sendCandidature({{"tiktok_handle", " @bintou "}, {"city", "Lubumbashi"}, {"bio", "Couturière."}});
        QVERIFY2(QTest::qWaitFor([&] { return page->candidature().value("hasMine").toBool(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Statut: en attente. Elle est bien recue et attend la validation root.")));
        // Recorded for its review: never an error, nothing to retry.
        QVERIFY2(page->errorText().isEmpty(), qPrintable(page->errorText()));
        QVERIFY(page->property("localTone").toInt() != int(OperationFeedbackTone::Error));
        QVERIFY(!screens_.showsText(QStringLiteral("Erreur")));
        screens_.screenshot(QStringLiteral("candidature-pending"));

        // Read from the vote the provider holds, not from what was typed, so the handle and the
        // photo address are those recorded with the candidature.
        const QVariantMap mine = votes()->selectedVote()->value(QStringLiteral("my_candidate")).toMap();
        QCOMPARE(mine.value(QStringLiteral("tiktok_handle")).toString(), QStringLiteral("@bintou"));
        const QString url = mine.value(QStringLiteral("photo_url")).toString();
        // The address is a path without a host, so it can be given as it is to the sandbox request
        // below.
        QVERIFY(url.startsWith(u"/v1/public/votes/photos/"));
        const SandboxProcess::Answer served = screens_.sandbox().request("GET", url);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, bytes);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
    void rootReadsTheVoteRegister()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        // The app holds one session at a time: Bintou is signed out before root signs in on the
        // same app.
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootVotesScreenState *page = screens_.open<RootVotesScreenState>(QStringLiteral("/root/votes"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->rows().size() == 8; }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Voix d’or 2026")));
        screens_.screenshot(QStringLiteral("root-votes"));
        // The name carries a number and not the vote's id, so the voteId check below is what
        // proves that the right vote was opened.
        QQuickItem *finance = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-vote-finance-1"));
        QVERIFY(finance);
        // Calls the button's signal directly, so neither the scroll position nor the mouse
        // matters. It succeeds even if nothing listens; the wait that follows proves that the
        // sheet opened.
        QVERIFY(QMetaObject::invokeMethod(finance, "clicked"));
        VoteFinanceSheetState *sheet = nullptr;
        // The sheet does not exist until the click is handled, so it is searched for again at each
        // look, under the page's parent. The pointer is used only after this wait has passed.
        QVERIFY(QTest::qWaitFor([&] { return (sheet = page->parent()->findChild<VoteFinanceSheetState *>()) && sheet->hasFinance(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(sheet->voteId(), QStringLiteral("vote-voix-or"));
        QVERIFY(screens_.waitForText(QStringLiteral("Comptabilité du scrutin")));
        // The twelve seeded ballots and Bintou's 2 USD of this walk, counted
        // once although its answer was lost.
        QVERIFY(screens_.showsText(QStringLiteral("122,00 USD")));
        // The 122,00 USD above less the 10,00 USD refund shown on page 2.
        QVERIFY(screens_.showsText(QStringLiteral("112,00 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("12 / 13")));
        QVERIFY(screens_.showsText(QStringLiteral("2,00 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("Page 1")));
        QVERIFY(sheet->hasNext());
        screens_.screenshot(QStringLiteral("vote-finance"));
        QVERIFY(screens_.click(QStringLiteral("Suivant")));
        // The page number alone could change before its rows arrive, so the end of the loading is
        // awaited too.
        QVERIFY(QTest::qWaitFor([&] { return sheet->page() == 2 && !sheet->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Remboursé : 10,00 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("Remboursement à rapprocher")));
        screens_.screenshot(QStringLiteral("vote-finance-refund"));
        QVERIFY(screens_.click(QStringLiteral("Suivant")));
        QVERIFY(QTest::qWaitFor([&] { return sheet->page() == 3 && !sheet->loading(); }, zorvane::testing::waitBudget(15000)));
        // Thirteen ballots over three pages leave three for the last one, after two pages of five.
        QCOMPARE(sheet->receipts().size(), 3);
        QVERIFY(!sheet->hasNext());
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
    void rootSetsPrizeTiersWithTwoImages()
    {
        // Takes the page already shown by the slot before, with root still signed in, and does not
        // open it again.
        RootVotesScreenState *page = screens_.shown<RootVotesScreenState>();
        QVERIFY2(page, qPrintable(screens_.location()));
        // The tiers are edited from the vote's detail.
        page->select(QStringLiteral("vote-voix-or"));
        QQuickItem *edit = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            return (edit = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-vote-prizes")))
                && edit->isVisible();
        }, zorvane::testing::waitBudget(5000)));
        QVERIFY(QMetaObject::invokeMethod(edit, "clicked"));
        VotePrizeFieldsState *fields = page->parent()->findChild<VotePrizeFieldsState *>();
        QVERIFY(fields);
        QVERIFY(QTest::qWaitFor([&] { return fields->tiers().size() == 3; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Récompenses par paliers")));
        QCOMPARE(fields->tiers().at(1).toMap().value("gift").toString(), QStringLiteral("450,00 USD"));
        // The last of the three tiers is removed, so the two others keep their positions 0 and 1
        // for all the steps below.
        fields->removeTier(2);
        // Typed with a decimal comma and two decimals; it is stored with a point and four, as
        // 1000.5000.
        fields->setThreshold(1, QStringLiteral("1000,50"));

        QTemporaryDir dir;
        QList<QByteArray> sent;
        for (int i = 0; i < 2; ++i) {
            // The two pictures differ in width, 80 and 90 pixels, and in colour. Their bytes
            // differ too, so pictures swapped between the tiers would be noticed.
            QImage image(80 + i * 10, 60, QImage::Format_RGB32);
            image.fill(i ? QColor(0x0e, 0x9f, 0x6e) : QColor(0xf5, 0x9e, 0x0b));
            const QString file = dir.filePath(QStringLiteral("cadeau-%1.png").arg(i));
            QVERIFY(image.save(file, "PNG"));
            QFile read(file);
            QVERIFY(read.open(QIODevice::ReadOnly));
            sent.append(read.readAll());
            // The path is copied into the lambda, and the lambda is kept in the fields, so the
            // path is still there when the coroutine reads it. A reference to the local would not
            // outlive this turn of the loop.
            fields->choose = [file]() -> QCoro::Task<QString> { co_return file; };
            fields->pickImage(i);
            QVERIFY(QTest::qWaitFor([&] { return fields->tiers().at(i).toMap().value("hasImage").toBool(); }, zorvane::testing::waitBudget(5000)));
        }
        // A GIF named .png is refused by its bytes and changes nothing.
        {
            const QString file = dir.filePath(QStringLiteral("faux.png"));
            QFile gif(file);
            QVERIFY(gif.open(QIODevice::WriteOnly));
            // The length is given because the header holds zero bytes: without it the text would
            // end at the first one, after 7 bytes instead of 13.
            gif.write(QByteArray("GIF89a\x14\x00\x14\x00\x80\x00\x00", 13).append(64, '\0'));
            gif.close();
            fields->choose = [file]() -> QCoro::Task<QString> { co_return file; };
            // Tier 0 already has its picture. That the refused file did not replace it is proved
            // after the save, when the bytes served for this tier are compared with the first PNG.
            fields->pickImage(0);
            QVERIFY(QTest::qWaitFor([&] { return !fields->tiers().at(0).toMap().value("pickError").toString().isEmpty(); }, zorvane::testing::waitBudget(5000)));
            QCOMPARE(fields->tiers().at(0).toMap().value("pickError").toString(),
                     QStringLiteral("Choisissez une image JPEG, PNG ou WebP."));
            fields->choose = nullptr;
        }
        screens_.screenshot(QStringLiteral("prize-tiers"));
        QQuickItem *save = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("vote-prize-save"));
        QVERIFY(save && save->isVisible());
        QVERIFY(QMetaObject::invokeMethod(save, "clicked"));
        // The page's own row is read, so this waits for the save and for the list to be refreshed.
        // The vote had three tiers before; two can only be the new set.
        QVERIFY2(QTest::qWaitFor([&] {
            const QVariantMap vote = page->vote(QStringLiteral("vote-voix-or"));
            return !votes()->isSaving() && vote.value("prize_tiers").toList().size() == 2;
        }, zorvane::testing::waitBudget(15000)), qPrintable(page->errorText()));
        const QVariantList tiers = page->vote(QStringLiteral("vote-voix-or")).value("prize_tiers").toList();
        QCOMPARE(tiers.at(1).toMap().value("threshold_usd").toString(), QStringLiteral("1000.5000"));
        QCOMPARE(tiers.at(1).toMap().value("prize_usd").toString(), QStringLiteral("450.2200"));
        for (int i = 0; i < 2; ++i) {
            const QString url = tiers.at(i).toMap().value("image_url").toString();
            QVERIFY2(url.startsWith(u"/uploads/vote_prizes/"), qPrintable(url));
            const SandboxProcess::Answer served = screens_.sandbox().request("GET", url);
            QCOMPARE(served.status, 200);
            QCOMPARE(served.body, sent.at(i));
        }
        // Opened again (the list was read again: its rows are new), the
        // stored pictures are kept as they are.
        QVERIFY(QTest::qWaitFor([&] {
            return (edit = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                     QStringLiteral("root-vote-prizes"))) != nullptr
                && edit->isVisible();
        }, zorvane::testing::waitBudget(5000)));
        QVERIFY(QMetaObject::invokeMethod(edit, "clicked"));
        QVERIFY(QTest::qWaitFor([&] { return fields->tiers().size() == 2; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(fields->validate());
        QCOMPARE(fields->tierMaps().at(0).toMap().value("image_url").toString(), tiers.at(0).toMap().value("image_url").toString());
        // No picture was picked since the save, so there is none to send: the tier keeps its
        // picture through the address checked just above.
        QVERIFY(fields->tierImages().isEmpty());
        screens_.screenshot(QStringLiteral("prize-tiers-saved"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// Gives the program its main. The moc file is included after it because the classes with Q_OBJECT
// are declared in this source file and not in a header.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxVotesScreens)
#include "tst_sandbox_votes_screens.moc"
