// The notice queue and its host: one notice per operation, display times
// once visible, what counts as seen, and the session scoping; and what a
// page tells of a write from the door's outcome.

#include "widgets/operation_feedback_controller.h"
#include "widgets/operation_feedback_host.h"
#include "widgets/operation_feedback_scope.h"
#include "widgets/page_told_outcome.h"
#include "client/outcomes/write_outcome.h"

#include <QSignalSpy>
#include <QObject>

#include <memory>
#include <QTest>

using Tone = OperationFeedbackTone::Tone;

// The toldFromTheOutcome table keeps WriteOutcome values in a test column, which needs the type to
// be known to QVariant. The macro specialises a Qt template, so it stands at global scope and
// ahead of the first addColumn or QFETCH that names the type.
Q_DECLARE_METATYPE(WriteOutcome)

namespace {

// Time for the controller that moves only when a test adds to now. The start value is well away
// from 0 and from the -1 that deadlineOf() gives for no timer, so a deadline can't be taken for
// either.
struct FakeClock {
    qint64 now = 100000;
    OperationFeedbackController::Clock fn()
    {
        // The closure keeps a pointer to this object and reads now at every call, so a later
        // change of now is seen at once. The clock must therefore outlive the controller; the
        // tests declare it first, and locals are destroyed in reverse order.
        return [this] { return now; };
    }
};

// Builds a parentless notice for show(). The tests delete none of them, accepted or refused, and
// once a notice has left the queue they use its pointer only to look it up, never to read from it.
// Without a key and flag it is the plain kind that a page posts in passing.
OperationFeedbackNotice *make(const QString &message, Tone tone, bool authoritative = false, const QString &key = {},
                              const QString &action = {})
{
    return new OperationFeedbackNotice(message, tone, authoritative, key, action);
}

// A session that is signed in and unlocked. Its user, role and account are the ones the intent
// tests put in scopeActor, scopeRole and scopeAccount, so changing a default here makes the host
// ignore their feedback. Two calls with the same arguments give the same identity, which
// sessionChangeWipesEverything relies on.
FeedbackSession signedIn(const QString &user = QStringLiteral("u1"), const QString &account = QStringLiteral("acc1"))
{
    FeedbackSession s;
    s.userId = user;
    s.role = QStringLiteral("individual");
    s.userType = QStringLiteral("individual");
    s.authenticated = true;
    s.locked = false;
    s.sourceAccountId = account;
    // These two numbers match the client context and the matching outcome in
    // hostShowsOutcomesOfTheCurrentScopeOnly, where 2 stands for an old session and for another
    // business context.
    s.sessionGeneration = 3;
    s.businessContextVersion = 1;
    return s;
}

} // namespace

// Each slot builds its own controller or host, so no state passes from one test to the next. A
// slot ending in _data fills the rows for the slot of the same name, which QtTest runs once per
// row.
class TestOperationFeedback : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keylessDuplicatesShowOnce()
    {
        // Without a key, a notice counts as a duplicate by its text and tone together: the second
        // "Copié" as Info is refused, the same word as Warning is accepted, which leaves two.
        OperationFeedbackController c;
        QVERIFY(c.show(make(QStringLiteral("Copié"), OperationFeedbackTone::Info)));
        QVERIFY(!c.show(make(QStringLiteral("Copié"), OperationFeedbackTone::Info)));
        QVERIFY(c.show(make(QStringLiteral("Copié"), OperationFeedbackTone::Warning)));
        QCOMPARE(c.notices().size(), 2);
    }

    void keylessAfterAuthoritative_data()
    {
        // Tones travel through the table as int and are cast back with Tone() when a notice is
        // made.
        QTest::addColumn<int>("standingTone");
        QTest::addColumn<int>("elapsedMs");
        QTest::addColumn<int>("newTone");
        QTest::addColumn<bool>("accepted");
        // After an authoritative success a plain notice is held off for a while: refused at 1000
        // ms, accepted at 2500 ms. The rows bracket the limit and don't fix its exact value.
        QTest::newRow("info 1 s after success") << int(OperationFeedbackTone::Success) << 1000 << int(OperationFeedbackTone::Info) << false;
        QTest::newRow("info 2.5 s after success") << int(OperationFeedbackTone::Success) << 2500 << int(OperationFeedbackTone::Info) << true;
        QTest::newRow("error at once") << int(OperationFeedbackTone::Success) << 0 << int(OperationFeedbackTone::Error) << true;
        // Under a pending operation a lapse of 5000 ms, longer than the wait that was enough after
        // a success, still doesn't let an information in. Of the plain tones tried here, only an
        // error gets through.
        QTest::newRow("info under pending") << int(OperationFeedbackTone::Pending) << 5000 << int(OperationFeedbackTone::Info) << false;
        QTest::newRow("warning under pending") << int(OperationFeedbackTone::Pending) << 100 << int(OperationFeedbackTone::Warning) << false;
        QTest::newRow("error under pending") << int(OperationFeedbackTone::Pending) << 100 << int(OperationFeedbackTone::Error) << true;
    }
    void keylessAfterAuthoritative()
    {
        QFETCH(int, standingTone);
        QFETCH(int, elapsedMs);
        QFETCH(int, newTone);
        QFETCH(bool, accepted);
        FakeClock clock;
        OperationFeedbackController c;
        // The clock goes in before the first show(), so the time of the standing notice and the
        // time of the new one are read from the same source.
        c.setClock(clock.fn());
        QVERIFY(c.show(make(QStringLiteral("Virement envoyé"), Tone(standingTone), true, QStringLiteral("op-1"))));
        // Only the clock moves; advance() is not called. The refusal or acceptance has to come
        // from show() comparing times itself, not from the standing notice having been expired
        // first.
        clock.now += elapsedMs;
        QCOMPARE(c.show(make(QStringLiteral("Note"), Tone(newTone))), accepted);
    }

    void sameKeyReplacesInPlaceWithFreshTimer()
    {
        FakeClock clock;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        auto *first = make(QStringLiteral("Autre"), OperationFeedbackTone::Info);
        auto *pending = make(QStringLiteral("En attente"), OperationFeedbackTone::Pending, true, QStringLiteral("k"));
        QVERIFY(c.show(first));
        // The pending notice is second in the queue, behind one of another operation, so its
        // position can be compared with that of its replacement.
        QVERIFY(c.show(pending));
        QCOMPARE(c.notices().indexOf(pending), 1);
        clock.now += 3000;
        auto *success = make(QStringLiteral("Réussi"), OperationFeedbackTone::Success, true, QStringLiteral("k"));
        QVERIFY(c.show(success));
        QCOMPARE(c.notices().indexOf(success), 1);
        QVERIFY(!c.notices().contains(pending));
        // The time counts from the replacement, not from the notice it replaced: the pending one
        // came at 100000, the success at 103000, so the deadline is 107000.
        QCOMPARE(c.deadlineOf(success), clock.now + 4000);

        // A success is final: a later refusal under the key is dropped.
        QVERIFY(!c.show(make(QStringLiteral("Refusé"), OperationFeedbackTone::Error, true, QStringLiteral("k"))));
        // The refused error must leave the key's record alone as well: the operation still counts
        // as confirmed.
        QVERIFY(c.hasAuthoritativeConfirmation(QStringLiteral("k")));
    }

    void keyedRules_data()
    {
        // A row shows a first notice under the key "op", removes it or not, and tells whether a
        // second one under that key is accepted.
        QTest::addColumn<bool>("firstAuthoritative");
        QTest::addColumn<int>("firstTone");
        QTest::addColumn<bool>("secondAuthoritative");
        QTest::addColumn<int>("secondTone");
        QTest::addColumn<bool>("removeFirst");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain after authoritative") << true << int(OperationFeedbackTone::Pending) << false << int(OperationFeedbackTone::Info) << false << false;
        // The authoritative word on a key outlives its card. Even a plain error, which passes when
        // it has no key, is refused here after the first notice was removed.
        QTest::newRow("plain after authoritative gone") << true << int(OperationFeedbackTone::Pending) << false << int(OperationFeedbackTone::Error) << true << false;
        // With a key, equal flag and tone make a duplicate whatever the text: the two notices read
        // "un" and "deux", and the second is still refused. Keyless notices are compared by their
        // text too.
        QTest::newRow("same flag and tone") << true << int(OperationFeedbackTone::Pending) << true << int(OperationFeedbackTone::Pending) << false << false;
        QTest::newRow("plain same tone") << false << int(OperationFeedbackTone::Info) << false << int(OperationFeedbackTone::Info) << false << false;
        // Gaining authority is news in itself, so the second notice is accepted although its tone
        // is the same.
        QTest::newRow("authoritative over plain") << false << int(OperationFeedbackTone::Info) << true << int(OperationFeedbackTone::Info) << false << true;
        // A success stays final after its notice has been closed; the later refusal finds no card
        // to compare with and is judged by what is remembered of the key.
        QTest::newRow("after success gone") << true << int(OperationFeedbackTone::Success) << true << int(OperationFeedbackTone::Error) << true << false;
        // Pending and Warning are both open states, and moving from one to the other is allowed as
        // long as no definite result has come.
        QTest::newRow("pending then uncertain") << true << int(OperationFeedbackTone::Pending) << true << int(OperationFeedbackTone::Warning) << false << true;
    }
    void keyedRules()
    {
        QFETCH(bool, firstAuthoritative);
        QFETCH(int, firstTone);
        QFETCH(bool, secondAuthoritative);
        QFETCH(int, secondTone);
        QFETCH(bool, removeFirst);
        QFETCH(bool, accepted);
        OperationFeedbackController c;
        auto *first = make(QStringLiteral("un"), Tone(firstTone), firstAuthoritative, QStringLiteral("op"));
        QVERIFY(c.show(first));
        // Removing the card first separates what the queue holds from what the controller
        // remembers of the key. A rule that looked only at the queued notices would pass the other
        // rows and fail these.
        if (removeFirst)
            c.remove(first);
        QCOMPARE(c.show(make(QStringLiteral("deux"), Tone(secondTone), secondAuthoritative, QStringLiteral("op"))),
                 accepted);
    }

    // A page that knows the result of its operation shows it itself: the
    // open notices of that operation go, now and later; its other notices
    // and those of other operations stay.
    void settledOperationKeepsNoOpenNotice()
    {
        // Both notices are open and authoritative and differ only in key, so what settle() takes
        // away can depend on the key alone.
        OperationFeedbackController c;
        auto *open = make(QStringLiteral("À vérifier"), OperationFeedbackTone::Warning, true, QStringLiteral("fund"));
        auto *other = make(QStringLiteral("Autre"), OperationFeedbackTone::Warning, true, QStringLiteral("other"));
        QVERIFY(c.show(open));
        QVERIFY(c.show(other));
        c.settle(QStringLiteral("fund"));
        QCOMPARE(c.notices(), QList<OperationFeedbackNotice *>{other});
        // No notice of "fund" is queued any more, so these two refusals need the controller to
        // remember the key as settled.
        QVERIFY(!c.show(make(QStringLiteral("À vérifier"), OperationFeedbackTone::Warning, true, QStringLiteral("fund"))));
        QVERIFY(!c.show(make(QStringLiteral("En attente"), OperationFeedbackTone::Pending, true, QStringLiteral("fund"))));
        // Settling shuts out open notices only; a definite result under the same key is still
        // shown.
        QVERIFY(c.show(make(QStringLiteral("Réussi"), OperationFeedbackTone::Success, true, QStringLiteral("fund"))));
        // A null key settles nothing: the other operation's warning and the success just shown are
        // the two that remain.
        c.settle(QString());
        QCOMPARE(c.notices().size(), 2);
    }

    // A page that shows an operation's error on its own line takes that
    // key's error notices away, also one that comes after; a result left
    // open stays, and other keys keep theirs.
    void withdrawnErrorsAreSaidOnce()
    {
        OperationFeedbackController c;
        auto *refused = make(QStringLiteral("Solde insuffisant."), OperationFeedbackTone::Error, true, QStringLiteral("fund"));
        auto *other = make(QStringLiteral("Refusé"), OperationFeedbackTone::Error, true, QStringLiteral("other"));
        QVERIFY(c.show(refused));
        QVERIFY(c.show(other));
        // Takes away the error that stands and also marks the key, so that the same refusal
        // arriving later is turned away at show().
        c.withdrawErrors(QStringLiteral("fund"));
        QCOMPARE(c.notices(), QList<OperationFeedbackNotice *>{other});
        QVERIFY(!c.show(make(QStringLiteral("Solde insuffisant."), OperationFeedbackTone::Error, true, QStringLiteral("fund"))));
        auto *open = make(QStringLiteral("À vérifier"), OperationFeedbackTone::Warning, true, QStringLiteral("lost"));
        QVERIFY(c.show(open));
        // The key matches but the notice is a Warning, so it stays. The tone decides as well as
        // the key, and a result still to be checked is not lost because a page withdrew errors.
        c.withdrawErrors(QStringLiteral("lost"));
        c.withdrawErrors(QString());
        // The parentheses around the list are needed: the preprocessor doesn't treat braces as
        // grouping, so the comma between the two elements would split the macro's arguments. Lists
        // of one element do without them.
        QCOMPARE(c.notices(), (QList<OperationFeedbackNotice *>{other, open}));
    }

    // A page that says an operation's confirmation in its own words takes
    // that key's success notice away, also one that comes later; another
    // key's success, a result left open and the key's error stay.
    void withdrawnConfirmationIsSaidByThePage()
    {
        OperationFeedbackController c;
        auto *other = make(QStringLiteral("Réussi"), OperationFeedbackTone::Success, true, QStringLiteral("other"));
        QVERIFY(c.show(other));
        // Withdrawn before any notice of the key exists. The request has to be remembered, as
        // there is nothing in the queue for it to act on yet.
        c.withdrawConfirmation(QStringLiteral("payout"));
        QVERIFY(!c.show(make(QStringLiteral("Opération confirmée."), OperationFeedbackTone::Success, true,
                             QStringLiteral("payout"))));
        auto *confirmed = make(QStringLiteral("Opération confirmée."), OperationFeedbackTone::Success, true,
                               QStringLiteral("later"));
        auto *open = make(QStringLiteral("À vérifier"), OperationFeedbackTone::Warning, true, QStringLiteral("lost"));
        QVERIFY(c.show(confirmed));
        QVERIFY(c.show(open));
        // Three calls, one effect: "later" loses its standing success, "lost" keeps its warning
        // because the tone differs, and the null key matches nothing.
        c.withdrawConfirmation(QStringLiteral("later"));
        c.withdrawConfirmation(QStringLiteral("lost"));
        c.withdrawConfirmation(QString());
        QCOMPARE(c.notices(), (QList<OperationFeedbackNotice *>{other, open}));
        // The key's error is still said.
        QVERIFY(c.show(make(QStringLiteral("Refusé"), OperationFeedbackTone::Error, true, QStringLiteral("payout"))));
    }

    // A notice tells the present once: one seen on the page goes when a
    // dialog covers the page (it does not come back when the dialog
    // closes); one still waiting for room, or posted under the dialog,
    // stays to be seen.
    void aSeenNoticeIsNotToldAgainAfterADialog()
    {
        OperationFeedbackController c;
        auto *paid = make(QStringLiteral("Cotisation enregistrée."), OperationFeedbackTone::Success, true,
                          QStringLiteral("contribution"), QStringLiteral("Reçu"));
        auto *waiting = make(QStringLiteral("Opération confirmée."), OperationFeedbackTone::Success, true,
                             QStringLiteral("deposit"));
        QVERIFY(c.show(paid));
        QVERIFY(c.show(waiting));
        // Seen is what markSeen() recorded, not what is on screen. The queue has room for two
        // unless told otherwise, so both notices are visible here, yet only the marked one is
        // dropped.
        c.markSeen(paid);
        QVERIFY(c.wasSeen(paid));
        c.dropSeen();
        QCOMPARE(c.notices(), (QList<OperationFeedbackNotice *>{waiting}));
        // Dropped once: a later dialog finds nothing more to drop.
        c.dropSeen();
        QCOMPARE(c.notices(), (QList<OperationFeedbackNotice *>{waiting}));
        // The same key's notice is not told again either.
        QVERIFY(!c.show(make(QStringLiteral("Cotisation enregistrée."), OperationFeedbackTone::Success, true,
                             QStringLiteral("contribution"))));
    }

    // A notice belongs to the page it came on: the same page again keeps
    // it, another page takes it away, with whatever waits for room; only a
    // notice its page hands on comes along, that one time.
    void pageChangeTakesThePagesNoticesAway()
    {
        // Plain objects serve as pages, since the controller tells pages apart by identity alone.
        // They are declared before it and so are destroyed after it.
        QObject home;
        QObject transfer;
        QObject history;
        OperationFeedbackController c;
        // Room for one: the other two notices wait behind "Copié", so the page change is tested on
        // visible and waiting notices alike.
        c.updateViewport(1, false);
        c.enterPage(&transfer);
        auto *copied = make(QStringLiteral("Copié"), OperationFeedbackTone::Success);
        auto *waiting = make(QStringLiteral("À vérifier"), OperationFeedbackTone::Warning, true, QStringLiteral("k1"));
        auto *confirmed = make(QStringLiteral("Transfert confirmé"), OperationFeedbackTone::Success, true,
                               QStringLiteral("k2"), QStringLiteral("Reçu"));
        QVERIFY(c.show(copied));
        QVERIFY(c.show(waiting));
        QVERIFY(c.show(confirmed));
        // Entering the page that is already current must keep the queue as it is. Pages may
        // therefore announce themselves again without losing a notice.
        c.enterPage(&transfer);
        QCOMPARE(c.notices().size(), 3);

        // The mark has to be set before the next enterPage(), because that call decides which
        // notices go.
        c.carryToNextPage(QStringLiteral("k2"));
        // Created only now, so the signals of the three show() calls are not counted and what it
        // records comes from the page change.
        QSignalSpy changed(&c, &OperationFeedbackController::changed);
        c.enterPage(&home);
        QCOMPARE(c.notices(), QList<OperationFeedbackNotice *>{confirmed});
        // The carried notice was third in line. With the two before it gone it must also take the
        // free place, not merely stay queued.
        QCOMPARE(c.visibleNotices(), QList<OperationFeedbackNotice *>{confirmed});
        QVERIFY(changed.count() > 0);
        // What is known of the operations stays: only the cards go.
        QVERIFY(c.hasAuthoritativeConfirmation(QStringLiteral("k2")));

        // The mark was spent on the way to the home page, so the next change takes this notice
        // too.
        c.enterPage(&history);
        QVERIFY(c.notices().isEmpty());
        QVERIFY(c.visibleNotices().isEmpty());
        // Nothing of the pages left comes back with the next notice.
        QVERIFY(c.show(make(QStringLiteral("Autre"), OperationFeedbackTone::Info)));
        QCOMPARE(c.notices().size(), 1);
        QCOMPARE(c.notices().first()->message(), QStringLiteral("Autre"));
    }

    // A page that is gone and another made at the same place is another page.
    void aPageMadeAgainIsANewPage()
    {
        OperationFeedbackController c;
        // Held by a pointer so that the page can be destroyed while it is still the controller's
        // current page, with a notice of its own in the queue.
        auto page = std::make_unique<QObject>();
        c.enterPage(page.get());
        QVERIFY(c.show(make(QStringLiteral("Copié"), OperationFeedbackTone::Success)));
        // The controller is not told of this. At the next enterPage() it must see that the old
        // page is gone and still clear that page's notice, without touching the dead object.
        page.reset();
        QObject next;
        c.enterPage(&next);
        QVERIFY(c.notices().isEmpty());
    }

    // A definite outcome under an operation's key takes the place of its
    // pending or unverified notice, and a late open notice of that key is
    // dropped; the notices of other operations stay.
    void definiteOutcomeEndsTheOpenNotices_data()
    {
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("definite");
        // The open tones are Warning and Pending, the definite ones Success and Error; a row pairs
        // one of each.
        QTest::newRow("unverified, confirmed") << int(OperationFeedbackTone::Warning) << int(OperationFeedbackTone::Success);
        QTest::newRow("pending, confirmed") << int(OperationFeedbackTone::Pending) << int(OperationFeedbackTone::Success);
        QTest::newRow("unverified, refused") << int(OperationFeedbackTone::Warning) << int(OperationFeedbackTone::Error);
    }
    void definiteOutcomeEndsTheOpenNotices()
    {
        QFETCH(int, open);
        QFETCH(int, definite);
        FakeClock clock;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        // With room for one, the notice being replaced is still waiting when its outcome arrives,
        // so the replacement has to work on the whole queue and not just on what is visible.
        c.updateViewport(1, false);
        QObject page;
        c.enterPage(&page);
        auto *first = make(QStringLiteral("premier"), Tone(open), true, QStringLiteral("intent-1"));
        auto *other = make(QStringLiteral("autre"), OperationFeedbackTone::Warning, true, QStringLiteral("intent-0"));
        QVERIFY(c.show(other));
        QVERIFY(c.show(first)); // waits for room behind the other
        auto *outcome = make(QStringLiteral("résultat"), Tone(definite), true, QStringLiteral("intent-1"));
        QVERIFY(c.show(outcome));
        // The outcome has the place of the open notice, behind the other operation's, which keeps
        // its turn.
        QCOMPARE(c.notices(), (QList<OperationFeedbackNotice *>{other, outcome}));
        for (Tone late : {OperationFeedbackTone::Warning, OperationFeedbackTone::Pending})
            QVERIFY(!c.show(make(QStringLiteral("tard"), late, true, QStringLiteral("intent-1"))));
        // Once the definite notice has gone, nothing open of the key returns.
        c.remove(outcome);
        // One minute is longer than the 6 s a warning is shown, so the other operation's notice,
        // now visible, runs out here. That is why the queue is expected to be empty at the end.
        clock.now += 60000;
        c.advance();
        // The definite notice was removed by hand and time has passed, yet the key still refuses
        // an open notice: the end of an operation is remembered apart from its card.
        QVERIFY(!c.show(make(QStringLiteral("encore"), Tone(open), true, QStringLiteral("intent-1"))));
        QVERIFY(c.notices().isEmpty());
    }

    // After an unverified transfer confirmed on its retry, the next
    // transfer's notice stands alone: the first attempt's never shows again.
    void aNewIntentDoesNotBringBackAnOldOne()
    {
        OperationFeedbackHost host;
        // Intent feedback is matched against this session, so it has to be set before the first
        // acceptIntentFeedback().
        host.updateSession(signedIn());
        OperationFeedbackController *c = host.controller();
        c->updateViewport(2, false);
        QObject transfer;
        QObject home;
        c->enterPage(&transfer);
        // The scope fields repeat the defaults of signedIn(); with any of the three different the
        // host would ignore the intent and the test would have nothing to look at.
        auto intent = [](const QString &key, FeedbackOutcome::Status status) {
            FeedbackIntent f;
            f.intentKey = key;
            f.scopeActor = QStringLiteral("u1");
            f.scopeRole = QStringLiteral("individual");
            f.scopeAccount = QStringLiteral("acc1");
            f.status = status;
            f.message = key;
            // Only a confirmation carries a receipt. Such a notice waits to be dismissed, so a
            // leftover of the first transfer would still be there to be found at the end.
            if (status == FeedbackOutcome::Status::Confirmed) {
                ReceiptView view;
                view.reference = QStringLiteral("ZRV-") + key;
                f.receipt = view;
            }
            return f;
        };
        host.acceptIntentFeedback(intent(QStringLiteral("first"), FeedbackOutcome::Status::Uncertain), true, true);
        QCOMPARE(c->visibleNotices().first()->title(), QStringLiteral("Résultat à vérifier"));
        // The same key again: the confirmation takes the place of the unverified notice, which
        // leaves one card and not two.
        host.acceptIntentFeedback(intent(QStringLiteral("first"), FeedbackOutcome::Status::Confirmed), true, true);
        QCOMPARE(c->notices().size(), 1);
        QCOMPARE(c->notices().first()->title(), QStringLiteral("Opération réussie"));
        c->carryToNextPage(QStringLiteral("first"));
        c->enterPage(&home);
        // A late unverified report on an operation already confirmed. It must not replace the
        // success that came along to this page, nor queue up behind it.
        host.acceptIntentFeedback(intent(QStringLiteral("first"), FeedbackOutcome::Status::Uncertain), true, true);

        // Back on the first page: the carried notice has used its one passage and goes, so the
        // second transfer starts with an empty queue.
        c->enterPage(&transfer);
        host.acceptIntentFeedback(intent(QStringLiteral("second"), FeedbackOutcome::Status::Pending), true, true);
        host.acceptIntentFeedback(intent(QStringLiteral("second"), FeedbackOutcome::Status::Confirmed), true, true);
        // Key and title are joined so that a failure shows which operation's notice was left over
        // and in what state.
        QStringList shown;
        for (OperationFeedbackNotice *n : c->notices())
            shown.append(n->key() + u' ' + n->title());
        QCOMPARE(shown, QStringList{QStringLiteral("second Opération réussie")});
    }

    void thirtyThirdKeyForgetsTheOldest()
    {
        OperationFeedbackController c;
        // Keys 0 to 32 make 33, one more than are remembered, so key-0 is forgotten and key-1 is
        // the oldest one left. Each card is removed at once, and what the checks below read is
        // therefore the record and not the queue.
        for (int i = 0; i < 33; ++i) {
            auto *n = make(QStringLiteral("ok %1").arg(i), OperationFeedbackTone::Success, true,
                           QStringLiteral("key-%1").arg(i));
            QVERIFY(c.show(n));
            c.remove(n);
        }
        QVERIFY(!c.hasAuthoritativeConfirmation(QStringLiteral("key-0")));
        QVERIFY(c.hasAuthoritativeConfirmation(QStringLiteral("key-1")));
        // A remembered success still refuses a later error, whereas the forgotten key-0 is treated
        // as new. The checks on key-1 come first, since key-0 coming back is again one key over
        // the limit.
        QVERIFY(!c.show(make(QStringLiteral("encore"), OperationFeedbackTone::Error, true, QStringLiteral("key-1"))));
        QVERIFY(c.show(make(QStringLiteral("encore"), OperationFeedbackTone::Success, true, QStringLiteral("key-0"))));
    }

    void displayTimesStartOnceVisible()
    {
        FakeClock clock;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        // Three notices for two places: a and b are timed from 100000, w waits. Their deadlines
        // are 104000 for the success and 106000 for the error.
        auto *a = make(QStringLiteral("a"), OperationFeedbackTone::Success);
        auto *b = make(QStringLiteral("b"), OperationFeedbackTone::Error);
        auto *w = make(QStringLiteral("w"), OperationFeedbackTone::Info);
        QVERIFY(c.show(a));
        QVERIFY(c.show(b));
        QVERIFY(c.show(w));
        QCOMPARE(c.visibleNotices().size(), 2);
        QCOMPARE(c.deadlineOf(w), -1); // waiting, no timer
        // At 103999, one millisecond before the end of a, it must still be there.
        clock.now += 3999;
        c.advance();
        QVERIFY(c.notices().contains(a));
        // At exactly 104000 it goes, so the deadline itself already counts as expired.
        clock.now += 1;
        c.advance();
        QVERIFY(!c.notices().contains(a));
        QVERIFY(c.isShown(w));
        // w got its place only now and is timed from this moment, until 108000. Timed from when it
        // was posted, it would have vanished without ever being shown.
        QCOMPARE(c.deadlineOf(w), clock.now + 4000);
        // At 106000 the error reaches its end, while w, which has had 2 s of its 4 s, stays.
        clock.now += 2000;
        c.advance();
        QVERIFY(!c.notices().contains(b)); // 6 s for an error
        QVERIFY(c.notices().contains(w));
    }

    // While the person is on a notice (the pointer over it, the keys in it)
    // it does not go; let go, it has its whole display time again. A notice
    // without timer keeps none once let go.
    void heldNoticeStaysThenHasItsFullTime_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("untilDismissed");
        // The time a notice must have once let go. The cast to qint64 is needed because the column
        // type and the type of the value streamed into it have to be the same.
        QTest::addColumn<qint64>("timeAfter"); // -1: none
        QTest::newRow("success") << int(OperationFeedbackTone::Success) << false << qint64(4000);
        QTest::newRow("info") << int(OperationFeedbackTone::Info) << false << qint64(4000);
        QTest::newRow("error") << int(OperationFeedbackTone::Error) << false << qint64(6000);
        QTest::newRow("until dismissed") << int(OperationFeedbackTone::Success) << true << qint64(-1);
    }
    void heldNoticeStaysThenHasItsFullTime()
    {
        QFETCH(int, tone);
        QFETCH(bool, untilDismissed);
        QFETCH(qint64, timeAfter);
        FakeClock clock;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        // post() makes the notice itself and returns it, or null when it is refused, hence the
        // check of both pointers before they are used. Its last argument keeps the notice until it
        // is dismissed.
        auto *n = c.post(QStringLiteral("Transfert confirmé."), Tone(tone), true, QStringLiteral("k"),
                         QStringLiteral("Reçu"), untilDismissed);
        auto *other = c.post(QStringLiteral("Paramètres enregistrés."), OperationFeedbackTone::Success, true,
                             QStringLiteral("settings"));
        QVERIFY(n && other);
        // One second of display passes before the hold. It must not be deducted later: a success
        // held at 101000 and let go at 121000 ends at 125000, a full 4 s on.
        clock.now += 1000;
        // Holding takes the timer away, which reads as -1 just as for a waiting notice; isHeld()
        // tells the two apart.
        c.hold(n, true);
        QVERIFY(c.isHeld(n));
        QCOMPARE(c.deadlineOf(n), -1);
        // Held well past every display time: it stays, the other goes.
        clock.now += 20000;
        c.advance();
        QVERIFY(c.notices().contains(n));
        QVERIFY(!c.notices().contains(other));
        // Told again that it is held changes nothing; let go, it has a
        // whole display time from now.
        c.hold(n, true);
        QCOMPARE(c.deadlineOf(n), -1);
        c.hold(n, false);
        QVERIFY(!c.isHeld(n));
        QCOMPARE(c.deadlineOf(n), timeAfter < 0 ? -1 : clock.now + timeAfter);
        // A notice kept until dismissed had no timer before the hold, and letting go must not give
        // it one. The steps that follow are about running out, so this row ends here.
        if (timeAfter < 0) {
            clock.now += 60000;
            c.advance();
            QVERIFY(c.notices().contains(n));
            return;
        }
        // One millisecond short of the new end, 124999 for a success, it still stands.
        clock.now += timeAfter - 1;
        c.advance();
        QVERIFY(c.notices().contains(n));
        // Back on it a moment before its end: held again, then a full time.
        c.hold(n, true);
        // A hold this late has to cancel the timer that is about to run out. Let go 5 s later, at
        // 129999 for a success, the notice lasts until 133999 and then goes.
        clock.now += 5000;
        c.advance();
        QVERIFY(c.notices().contains(n));
        c.hold(n, false);
        clock.now += timeAfter;
        c.advance();
        QVERIFY(!c.notices().contains(n));
        // A notice gone is held no more, and a hold on it changes nothing.
        QVERIFY(!c.isHeld(n));
        // The notice is no longer in the queue, so the hold is ignored. Otherwise an entry would
        // stay behind for a pointer that no longer stands for a queued notice.
        c.hold(n, true);
        QVERIFY(!c.isHeld(n));
    }

    // A held notice keeps its hold when the display times start again (the
    // accessible-navigation setting changes), and one removed while held
    // leaves no hold behind.
    void holdOutlivesATimingChange()
    {
        FakeClock clock;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        auto *n = c.post(QStringLiteral("Enregistré."), OperationFeedbackTone::Success);
        QVERIFY(n);
        c.hold(n, true);
        // The room stays at two; only the second argument changes, and each change restarts the
        // display times. A restart that skipped the check for a hold would put a deadline on a
        // notice the person is still on.
        c.updateViewport(2, true);
        c.updateViewport(2, false);
        QCOMPARE(c.deadlineOf(n), -1);
        c.hold(n, false);
        // The clock has not moved, so the full time runs from 100000 to 104000.
        QCOMPARE(c.deadlineOf(n), clock.now + 4000);
        c.hold(n, true);
        c.remove(n);
        QVERIFY(!c.isHeld(n));
    }

    // A notice kept until dismissed outlives every display time, and still
    // goes when closed or when its page goes.
    void untilDismissedStaysUntilClosedOrPageLeft()
    {
        FakeClock clock;
        QObject transfer;
        QObject home;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        c.enterPage(&transfer);
        auto *plain = c.post(QStringLiteral("Enregistré"), OperationFeedbackTone::Success, true, QStringLiteral("k1"));
        auto *kept = c.post(QStringLiteral("Transfert confirmé"), OperationFeedbackTone::Success, true,
                            QStringLiteral("k2"), QStringLiteral("Reçu"), true);
        QVERIFY(plain && kept);
        // Same tone, same flag, both visible: the only thing that keeps the second one from being
        // timed is its last argument.
        QCOMPARE(c.deadlineOf(plain), clock.now + 4000);
        QCOMPARE(c.deadlineOf(kept), -1);
        clock.now += 60000;
        c.advance();
        QCOMPARE(c.notices(), QList<OperationFeedbackNotice *>{kept});
        c.enterPage(&transfer);
        QCOMPARE(c.notices(), QList<OperationFeedbackNotice *>{kept});
        // Kept until dismissed doesn't mean kept across pages: leaving the page clears it like the
        // others.
        c.enterPage(&home);
        QVERIFY(c.notices().isEmpty());

        // A fresh key is needed here. k2 already has its success on record, and a repeat under it
        // would be refused, giving null.
        auto *again = c.post(QStringLiteral("Transfert confirmé"), OperationFeedbackTone::Success, true,
                             QStringLiteral("k3"), QStringLiteral("Reçu"), true);
        QVERIFY(again);
        c.remove(again);
        QVERIFY(c.notices().isEmpty());
    }

    void capacityFromTheViewport()
    {
        FakeClock clock;
        OperationFeedbackController c;
        c.setClock(clock.fn());
        auto *a = make(QStringLiteral("a"), OperationFeedbackTone::Warning);
        // The two warnings differ in that b has an action, which is what accessible navigation
        // looks at further down.
        auto *b = make(QStringLiteral("b"), OperationFeedbackTone::Warning, false, {}, QStringLiteral("Suivi"));
        c.show(a);
        c.show(b);
        // Set up after both notices are in, so the counts below are those of the viewport changes.
        QSignalSpy changed(&c, &OperationFeedbackController::changed);
        // No room at all hides the notices without removing them. Hidden, they lose their timers,
        // so the minute that follows costs them nothing.
        c.updateViewport(0, false);
        QCOMPARE(changed.count(), 1);
        QVERIFY(c.visibleNotices().isEmpty());
        QVERIFY(!c.isShown(a));
        clock.now += 60000;
        c.advance();
        QCOMPARE(c.notices().size(), 2); // nothing expires while nothing is visible
        // The same values again must not emit changed(): the count stays at 1, and a host may
        // report its viewport as often as it likes.
        c.updateViewport(0, false);
        QCOMPARE(changed.count(), 1);

        // Accessible navigation: a notice with an action stays until closed.
        c.updateViewport(2, true);
        QCOMPARE(c.deadlineOf(b), -1);
        // Visible again, a has its whole time: from 160000 to 166000. The clock then goes to
        // 170000, which ends a and leaves b, as b has no timer.
        QCOMPARE(c.deadlineOf(a), clock.now + 6000);
        clock.now += 10000;
        c.advance();
        QCOMPARE(c.notices(), QList<OperationFeedbackNotice *>{b});
        // Switching the setting back restarts every display time.
        c.updateViewport(2, false);
        // Its time starts at the switch: 170000 plus 6000 gives 176000, although b was posted 70 s
        // earlier.
        QCOMPARE(c.deadlineOf(b), clock.now + 6000);
    }

    void seenOnlyWhenVisibleAndCurrent()
    {
        OperationFeedbackController c;
        // Room for one makes the confirmation wait behind the first notice, so presenting it can
        // be tried while it is not visible.
        c.updateViewport(1, false);
        auto *first = make(QStringLiteral("x"), OperationFeedbackTone::Info);
        auto *confirmed = make(QStringLiteral("ok"), OperationFeedbackTone::Success, true, QStringLiteral("pay"));
        c.show(first);
        c.show(confirmed);
        // Marking a waiting notice must have no effect. Otherwise an operation would count as told
        // to the person before its card was ever on screen.
        c.markPresented(confirmed); // waiting, not visible
        QVERIFY(!c.hasPresentedAuthoritativeConfirmation(QStringLiteral("pay")));
        c.remove(first);
        // Freed of the notice before it, the confirmation is visible and not yet presented, and it
        // is the two together that make it ask for presentation. Once marked it no longer asks.
        QVERIFY(c.wantsPresentation(confirmed));
        c.markPresented(confirmed);
        QVERIFY(c.hasPresentedAuthoritativeConfirmation(QStringLiteral("pay")));
        QVERIFY(!c.wantsPresentation(confirmed));
        QVERIFY(c.hasPresentedAuthoritativeNotice(QStringLiteral("pay"), OperationFeedbackTone::Success));
        // What was presented is recorded with its tone, so having shown the success doesn't answer
        // for a pending notice of the same key.
        QVERIFY(!c.hasPresentedAuthoritativeNotice(QStringLiteral("pay"), OperationFeedbackTone::Pending));

        auto *plain = make(QStringLiteral("p"), OperationFeedbackTone::Success, false, QStringLiteral("plain"));
        c.show(plain);
        c.markPresented(plain);
        QVERIFY(!c.hasPresentedAuthoritativeConfirmation(QStringLiteral("plain")));
    }

    void actionRemovesBeforeItRuns()
    {
        OperationFeedbackController c;
        auto *n = make(QStringLiteral("ok"), OperationFeedbackTone::Success, true, QStringLiteral("k"), QStringLiteral("Reçu"));
        c.show(n);
        // Starts as true so that the test also fails when the signal never fires; false can only
        // come from the handler having run.
        bool stillQueued = true;
        // The handler looks at the queue in the middle of pressAction(). An action may open a
        // dialog or change the page, and whatever it starts should find the pressed notice already
        // gone.
        connect(n, &OperationFeedbackNotice::actionPressed, this, [&] { stillQueued = c.notices().contains(n); });
        c.pressAction(n);
        QVERIFY(!stillQueued);
    }

    void titlesFollowTheTone_data()
    {
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("authoritative");
        QTest::addColumn<QString>("title");
        QTest::newRow("info") << int(OperationFeedbackTone::Info) << false << QStringLiteral("Information");
        QTest::newRow("pending") << int(OperationFeedbackTone::Pending) << true << QStringLiteral("Opération en attente");
        QTest::newRow("success") << int(OperationFeedbackTone::Success) << true << QStringLiteral("Opération réussie");
        // For an error the title depends on the flag too: an authoritative one is an operation
        // refused, a plain one an action that was not possible.
        QTest::newRow("refused") << int(OperationFeedbackTone::Error) << true << QStringLiteral("Opération refusée");
        QTest::newRow("impossible") << int(OperationFeedbackTone::Error) << false << QStringLiteral("Action impossible");
        QTest::newRow("warning") << int(OperationFeedbackTone::Warning) << true << QStringLiteral("Résultat à vérifier");
    }
    void titlesFollowTheTone()
    {
        QFETCH(int, tone);
        QFETCH(bool, authoritative);
        QFETCH(QString, title);
        // Made on the stack, as no controller receives it.
        OperationFeedbackNotice n(QStringLiteral("m"), Tone(tone), authoritative);
        QCOMPARE(n.title(), title);
    }

    void hostShowsOutcomesOfTheCurrentScopeOnly_data()
    {
        // Names the one property that the outcome gets wrong; empty means that everything matches.
        // Each check in the host is so tested alone, and a missing one shows up as its own failing
        // row.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("shown");
        QTest::newRow("matching") << QString() << true;
        QTest::newRow("other actor") << QStringLiteral("actor") << false;
        QTest::newRow("old session") << QStringLiteral("session") << false;
        QTest::newRow("old scope") << QStringLiteral("scope") << false;
        QTest::newRow("other account") << QStringLiteral("account") << false;
        QTest::newRow("other context") << QStringLiteral("context") << false;
    }
    void hostShowsOutcomesOfTheCurrentScopeOnly()
    {
        QFETCH(QString, field);
        QFETCH(bool, shown);
        OperationFeedbackHost host;
        // What the client holds at present, in the order session generation, scope generation,
        // business account, context version. The outcome below repeats 3, 7, "biz" and 1 except in
        // the field the row names.
        host.setClientContextReader([] { return FeedbackClientContext{3, 7, QStringLiteral("biz"), 1}; });
        host.updateSession(signedIn());
        FeedbackOutcome o;
        o.status = FeedbackOutcome::Status::Confirmed;
        o.message = QStringLiteral("Contact ajouté");
        o.method = QStringLiteral("POST");
        o.path = QStringLiteral("/v1/contacts");
        o.operationId = QStringLiteral("op9");
        o.actorId = field == QLatin1String("actor") ? QStringLiteral("u2") : QStringLiteral("u1");
        // Generations and versions must be equal to the current ones. The rows try the one just
        // before for the session and the scope, and the one after for the context.
        o.sessionGeneration = field == QLatin1String("session") ? 2 : 3;
        o.outcomeScopeGeneration = field == QLatin1String("scope") ? 6 : 7;
        o.businessAccountId = field == QLatin1String("account") ? QStringLiteral("other") : QStringLiteral("biz");
        o.businessContextVersion = field == QLatin1String("context") ? 2 : 1;
        host.acceptOutcome(o);
        QCOMPARE(host.controller()->notices().size(), shown ? 1 : 0);
        if (shown) {
            auto *n = host.controller()->notices().first();
            // The key is made of method, path and operation id, so reports on one operation meet
            // under one key while another call to the same path stays apart.
            QCOMPARE(n->key(), QStringLiteral("POST|/v1/contacts|op9"));
            QVERIFY(n->authoritative());
            QCOMPARE(n->tone(), OperationFeedbackTone::Success);
        }
    }

    void outcomesOfOneOperationMerge()
    {
        OperationFeedbackHost host;
        host.updateSession(signedIn());
        // No client context reader is set in this test, and no operation id; the outcome is
        // accepted on its actor alone.
        FeedbackOutcome o;
        o.actorId = QStringLiteral("u1");
        o.method = QStringLiteral("POST");
        o.path = QStringLiteral("/v1/x");
        o.requestId = QStringLiteral("r1");
        o.status = FeedbackOutcome::Status::Pending;
        o.message = QStringLiteral("En cours");
        host.acceptOutcome(o);
        o.message = QStringLiteral("Toujours en cours");
        // Same key, flag and tone, so the new text is dropped as a duplicate and the first card
        // stays.
        host.acceptOutcome(o);
        QCOMPARE(host.controller()->notices().size(), 1);
        o.status = FeedbackOutcome::Status::Confirmed;
        host.acceptOutcome(o);
        QCOMPARE(host.controller()->notices().size(), 1);
        QCOMPARE(host.controller()->notices().first()->tone(), OperationFeedbackTone::Success);
        // Without an operation id the request id takes its place in the key: "r1" ends it here, as
        // "op9" does in the test above.
        QCOMPARE(host.controller()->notices().first()->key(), QStringLiteral("POST|/v1/x|r1"));
    }

    void sessionChangeWipesEverything()
    {
        OperationFeedbackHost host;
        // Connected before the first session, because signing in already counts as a change of
        // scope.
        QSignalSpy invalidated(&host, &OperationFeedbackHost::outcomeScopeInvalidated);
        host.updateSession(signedIn());
        QCOMPARE(invalidated.count(), 1);
        host.controller()->post(QStringLiteral("a"), OperationFeedbackTone::Success, true, QStringLiteral("k"));
        host.controller()->post(QStringLiteral("b"), OperationFeedbackTone::Error);
        host.updateSession(signedIn()); // same identity: nothing changes
        QCOMPARE(host.controller()->notices().size(), 2);
        // Same user, another account: that alone makes a new identity. The notices go, and so does
        // what was remembered of the operations, so that k may be told afresh in the new scope.
        host.updateSession(signedIn(QStringLiteral("u1"), QStringLiteral("acc2")));
        QCOMPARE(invalidated.count(), 2);
        QVERIFY(host.controller()->notices().isEmpty());
        QVERIFY(!host.controller()->hasAuthoritativeConfirmation(QStringLiteral("k")));

        FeedbackSession locked = signedIn(QStringLiteral("u1"), QStringLiteral("acc2"));
        // Only the lock differs from the session before. It makes the host inactive, and a toast
        // is then reported as not posted, which leaves the caller free to show it some other way.
        locked.locked = true;
        host.updateSession(locked);
        QVERIFY(!host.active());
        QVERIFY(!ToastHook::post(ToastHook::Type::Info, QStringLiteral("x")));
    }

    void intentFeedbackActions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("receipt");
        QTest::addColumn<bool>("recovered");
        QTest::addColumn<bool>("followUp");
        QTest::addColumn<QString>("action");
        QTest::newRow("confirmed with receipt") << int(FeedbackOutcome::Status::Confirmed) << true << false << true << QStringLiteral("Reçu");
        QTest::newRow("pending") << int(FeedbackOutcome::Status::Pending) << false << false << true << QStringLiteral("Suivi");
        QTest::newRow("uncertain") << int(FeedbackOutcome::Status::Uncertain) << false << false << true << QStringLiteral("Suivi");
        QTest::newRow("rejected") << int(FeedbackOutcome::Status::Rejected) << false << false << true << QString();
        // A refusal offers the follow-up page only when the intent was recovered; an ordinary one
        // has no action at all.
        QTest::newRow("rejected recovered") << int(FeedbackOutcome::Status::Rejected) << false << true << true << QStringLiteral("Suivi");
        // Someone who may not open the follow-up page (a cash point's agent)
        // is offered no way there.
        QTest::newRow("pending, no follow-up page") << int(FeedbackOutcome::Status::Pending) << false << false << false << QString();
        QTest::newRow("recovered, no follow-up page") << int(FeedbackOutcome::Status::Rejected) << false << true << false << QString();
        // The receipt opens in place, so its action doesn't depend on access to the follow-up
        // page.
        QTest::newRow("receipt, no follow-up page") << int(FeedbackOutcome::Status::Confirmed) << true << false << false << QStringLiteral("Reçu");
    }
    void intentFeedbackActions()
    {
        QFETCH(int, status);
        QFETCH(bool, receipt);
        QFETCH(bool, recovered);
        QFETCH(bool, followUp);
        QFETCH(QString, action);
        OperationFeedbackHost host;
        FeedbackSession session = signedIn();
        // Has to be set before updateSession(), since the host reads the session it is given
        // there.
        session.followUpOpen = followUp;
        host.updateSession(session);
        FeedbackIntent f;
        f.intentKey = QStringLiteral("intent-1");
        f.scopeActor = QStringLiteral("u1");
        f.scopeRole = QStringLiteral("individual");
        f.scopeAccount = QStringLiteral("acc1");
        f.status = FeedbackOutcome::Status(status);
        f.message = QStringLiteral("Transfert");
        f.recovered = recovered;
        if (receipt) {
            ReceiptView view;
            view.reference = QStringLiteral("ZRV-1");
            view.amountText = QStringLiteral("25,00 USD");
            view.shareText = QStringLiteral("Reçu n° 1");
            f.receipt = view;
        }
        host.acceptIntentFeedback(f, true, true);
        QCOMPARE(host.controller()->notices().size(), 1);
        auto *n = host.controller()->notices().first();
        QCOMPARE(n->actionLabel(), action);
        // A result with its receipt and an outcome still open wait for the
        // person; the others keep their display time.
        const bool waits = receipt || status == int(FeedbackOutcome::Status::Uncertain);
        QCOMPARE(n->untilDismissed(), waits);
        QCOMPARE(host.controller()->deadlineOf(n) < 0, waits);
        QSignalSpy receiptSpy(&host, &OperationFeedbackHost::receiptRequested);
        QSignalSpy recoverySpy(&host, &OperationFeedbackHost::recoveryRequested);
        // Pressed in the rows without an action as well, where neither signal may be emitted.
        host.controller()->pressAction(n);
        QCOMPARE(receiptSpy.count(), action == QStringLiteral("Reçu") ? 1 : 0);
        QCOMPARE(recoverySpy.count(), action == QLatin1String("Suivi") ? 1 : 0);
        if (receiptSpy.count()) {
            // The dialog gets the receipt itself, not only its text.
            const ReceiptView sent = receiptSpy.first().at(0).value<ReceiptView>();
            QCOMPARE(sent.reference, QStringLiteral("ZRV-1"));
            QCOMPARE(sent.amountText, QStringLiteral("25,00 USD"));
            QCOMPARE(sent.shareText, QStringLiteral("Reçu n° 1"));
            // The receipt is sent with the identity it belongs to, which lets the receiver tell a
            // receipt of the present session from one of an earlier session.
            QCOMPARE(receiptSpy.first().at(1).toString(), host.identity());
        }
    }

    // A newer confirmation with a receipt takes the place of an earlier
    // operation's receipt notice, even one still waiting for room: its
    // "Reçu" opens its own receipt.
    void newerReceiptSupersedesAnEarlierOne()
    {
        OperationFeedbackHost host;
        host.updateSession(signedIn());
        // Both confirmations arrive while there is no room, so the first is replaced without ever
        // having been visible.
        host.controller()->updateViewport(0, false); // nothing shown yet
        auto confirmed = [](const QString &key, const QString &amount) {
            FeedbackIntent f;
            f.intentKey = key;
            f.scopeActor = QStringLiteral("u1");
            f.scopeRole = QStringLiteral("individual");
            f.scopeAccount = QStringLiteral("acc1");
            f.status = FeedbackOutcome::Status::Confirmed;
            f.message = key;
            ReceiptView view;
            view.reference = QStringLiteral("ZRV-") + key;
            view.amountText = amount;
            view.shareText = QStringLiteral("Reçu ") + key;
            f.receipt = view;
            return f;
        };
        // The two keys differ, so the rule of one notice per key doesn't explain the replacement;
        // it is the receipt on both that makes the newer take over.
        host.acceptIntentFeedback(confirmed(QStringLiteral("exchange-1"), QStringLiteral("5,00 USD")), true, true);
        host.acceptIntentFeedback(confirmed(QStringLiteral("transfer-1"), QStringLiteral("1,00 USD")), true, true);
        host.controller()->updateViewport(1, false);
        QCOMPARE(host.controller()->notices().size(), 1);
        // value(0) gives null for an empty list, where first() would assert, so a failure is
        // reported by the check below instead of ending the run.
        auto *shown = host.controller()->visibleNotices().value(0);
        QVERIFY(shown);
        QCOMPARE(shown->key(), QStringLiteral("transfer-1"));
        QSignalSpy receiptSpy(&host, &OperationFeedbackHost::receiptRequested);
        host.controller()->pressAction(shown);
        QCOMPARE(receiptSpy.count(), 1);
        // The amount tells the receipts apart: 1,00 USD is the transfer's, 5,00 USD would be that
        // of the exchange it replaced.
        QCOMPARE(receiptSpy.at(0).at(0).value<ReceiptView>().amountText, QStringLiteral("1,00 USD"));
    }
    void intentFeedbackOfAnotherScopeIsIgnored_data()
    {
        QTest::addColumn<QString>("actor");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("followed");
        QTest::addColumn<bool>("bound");
        // Each row spoils one thing only. The first three differ in the intent's own scope, the
        // last two in the flags passed with it. QtTest stores the plain literals as QString, to
        // match the columns.
        QTest::newRow("other actor") << "u2" << "individual" << "acc1" << true << true;
        QTest::newRow("other role") << "u1" << "merchant" << "acc1" << true << true;
        QTest::newRow("other account") << "u1" << "individual" << "acc9" << true << true;
        QTest::newRow("old holder") << "u1" << "individual" << "acc1" << false << true;
        QTest::newRow("unbound scope") << "u1" << "individual" << "acc1" << true << false;
    }
    void intentFeedbackOfAnotherScopeIsIgnored()
    {
        QFETCH(QString, actor);
        QFETCH(QString, role);
        QFETCH(QString, account);
        QFETCH(bool, followed);
        QFETCH(bool, bound);
        OperationFeedbackHost host;
        host.updateSession(signedIn());
        FeedbackIntent f;
        f.intentKey = QStringLiteral("k");
        f.scopeActor = actor;
        f.scopeRole = role;
        f.scopeAccount = account;
        f.status = FeedbackOutcome::Status::Confirmed;
        f.message = QStringLiteral("ok");
        // The intent is a confirmation, the kind most worth showing, and still one mismatch is
        // enough for it to be dropped without a notice.
        host.acceptIntentFeedback(f, followed, bound);
        QVERIFY(host.controller()->notices().isEmpty());
    }

    void toastsAndScope()
    {
        OperationFeedbackScope before;
        // No host exists yet: show() answers false, and present() passes the message on as a
        // signal so that someone else can show it.
        QVERIFY(!before.show(QStringLiteral("x"), OperationFeedbackTone::Info));
        QSignalSpy fallback(&before, &OperationFeedbackScope::transientMessageRequested);
        before.present(QStringLiteral("Copié"), OperationFeedbackTone::Success);
        QCOMPARE(fallback.count(), 1);
        {
            // The block sets the host's lifetime: it registers on construction, and after the
            // closing brace toasts have nowhere to go again.
            OperationFeedbackHost host;
            OperationFeedbackScope scope;
            // A host without a session gives show() true though nothing is queued, so the caller
            // doesn't fall back and show the message elsewhere. ToastHook answers false in the
            // same state.
            QVERIFY(scope.show(QStringLiteral("avalé"), OperationFeedbackTone::Info)); // inactive: swallowed
            QVERIFY(host.controller()->notices().isEmpty());
            QVERIFY(!scope.maybeController());
            QVERIFY(!ToastHook::post(ToastHook::Type::Success, QStringLiteral("t")));
            host.updateSession(signedIn());
            // The scope was made before the session came and still finds the controller now, so it
            // looks it up at each call and doesn't keep the answer from its construction.
            QCOMPARE(scope.maybeController(), host.controller());
            QVERIFY(ToastHook::post(ToastHook::Type::Warning, QStringLiteral("Attention")));
            QCOMPARE(host.controller()->notices().first()->tone(), OperationFeedbackTone::Warning);
            // A toast has no operation behind it, so it is never given the weight of an
            // authoritative result.
            QVERIFY(!host.controller()->notices().first()->authoritative());
        }
        QVERIFY(!ToastHook::post(ToastHook::Type::Info, QStringLiteral("after")));
    }

    // What a page tells of a write's end comes from the door's outcome: its
    // success words only when applied, a held write in its own words in
    // the waiting tone (never the page's success words, even when the
    // service repeats them), a refusal in the service's reason or the
    // page's, a write not confirmed to check.
    void toldFromTheOutcome_data()
    {
        QTest::addColumn<WriteOutcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone>("tone");
        // Must stay the same text as the success words passed to PageToldOutcome::told() below;
        // the row where a held write repeats the page's words would otherwise compare two
        // unrelated strings.
        const QString done = QStringLiteral("Affectation enregistrée.");
        const OrderedJson answer = OrderedJson::object();
        // The service sent "Fait." with its answer, but for an applied write the page's own words
        // win.
        QTest::newRow("applied") << WriteOutcome::applied(answer, QStringLiteral("Fait.")) << done
                                 << OperationFeedbackTone::Success;
        QTest::newRow("held in the service's words")
            << WriteOutcome::held(answer, QStringLiteral("Un autre root doit valider.")) << QStringLiteral("Un autre root doit valider.")
            << OperationFeedbackTone::Pending;
        // The expected text is taken from heldText() and not written out, so its wording can
        // change without touching this table.
        QTest::newRow("held, no words") << WriteOutcome::held(answer, QString()) << WriteOutcome::heldText()
                                        << OperationFeedbackTone::Pending;
        // The tone is right in either case, but a held write that reads as saved would mislead, so
        // these words are swapped for the standard ones.
        QTest::newRow("held in the page's success words")
            << WriteOutcome::held(answer, done) << WriteOutcome::heldText() << OperationFeedbackTone::Pending;
        QTest::newRow("refused in the service's words")
            << WriteOutcome::refused(QStringLiteral("Déjà affecté."), 409) << QStringLiteral("Déjà affecté.")
            << OperationFeedbackTone::Error;
        QTest::newRow("refused, no words") << WriteOutcome::refused(QString()) << QStringLiteral("Enregistrement impossible.")
                                           << OperationFeedbackTone::Error;
        QTest::newRow("not confirmed") << WriteOutcome::notConfirmed() << WriteOutcome::notConfirmed().text()
                                       << OperationFeedbackTone::Warning;
    }
    void toldFromTheOutcome()
    {
        QFETCH(WriteOutcome, outcome);
        QFETCH(QString, text);
        QFETCH(Tone, tone);
        // The page's own two sentences go in with the outcome: the first for a write that was
        // applied, the second for a refusal that came without a reason.
        const PageToldOutcome::Told told = PageToldOutcome::told(outcome, QStringLiteral("Affectation enregistrée."),
                                                                 QStringLiteral("Enregistrement impossible."));
        QCOMPARE(told.text, text);
        QCOMPARE(told.tone, tone);
        // The three flags are compared with the outcome's own, so a caller may branch on either
        // and take the same path.
        QCOMPARE(told.applied(), outcome.isApplied());
        QCOMPARE(told.held(), outcome.isHeld());
        QCOMPARE(told.refused(), outcome.isRefused());
    }
};

// Runs on a QCoreApplication without any window. That is why the tests call updateViewport(),
// markSeen() and markPresented() themselves, where a page would report what is on screen.
QTEST_GUILESS_MAIN(TestOperationFeedback)
#include "tst_operation_feedback.moc"
