// The change-PIN page over the fake service: the two entries and their
// timings on a manual clock, what is sent for a first PIN and for a
// replacement, the sign-out after a replacement, the cancelled current-PIN
// dialog, an unknown PIN status, and a change of session during the flow.

#include "personal/security/change_pin_screen_state.h"

#include "foundation/signin/login_screen_state.h"

#include "security_fixture.h"

#include <QSignalSpy>

namespace {

const QString userId = QStringLiteral("u-pin");

// Presses the digits back to back with no pause. Four digits fill one entry, so two calls with the
// same four digits carry the page through the first entry and its confirmation, up to the pending
// check.
void type(ChangePinScreenState &state, const QString &digits)
{
    for (const QChar c : digits)
        state.pressDigit(QString(c));
}

} // namespace

// The cases share one path: sign in with or without a PIN, build the page with page(), type two
// entries, then fire the 120 ms check by hand or press Return. Timers move on a manual clock, but
// the answers of the fake service arrive through the event loop, so a case fires the timer first
// and then polls with qWaitFor until the outcome shows.
class TestChangePinScreenState : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SecurityFixture::Session> session_;
    // Counts how often the page asked for the current PIN. It tells a save that needed no question
    // from one that was cancelled in the dialog, since both can end without a current_pin being
    // sent.
    int asked_ = 0;

    // A value is the PIN the user enters in the dialog; std::nullopt plays the user who closes it.
    // The page must be built after signIn, and it dies at the end of the test function, before
    // cleanup() drops the session it works on.
    std::unique_ptr<ChangePinScreenState> page(std::optional<QString> currentPin = QStringLiteral("9876"))
    {
        auto state = session_->page<ChangePinScreenState>();
        // currentPin is captured by value because the parameter is gone once page() returns. The
        // captures of a coroutine lambda live in the closure, not in the coroutine frame, so the
        // closure has to outlive a question still in progress.
        state->setCurrentPinAsker([this, currentPin]() -> QCoro::Task<std::optional<QString>> {
            ++asked_;
            co_return currentPin;
        });
        return state;
    }
    // The timers are told apart by position alone: 0 is the check after the fourth confirmation
    // digit, 1 the delay before leaving. The first test compares their intervals, 120 and 450 ms,
    // so a swapped order shows up there.
    ManualTimer *submitTimer() { return session_->pageTimers.at(0); }
    ManualTimer *leaveTimer() { return session_->pageTimers.at(1); }

private Q_SLOTS:
    void init()
    {
        // Qt Test runs every case and data row on the same object, so without this reset the count
        // of one case would leak into the next.
        asked_ = 0;
        session_ = std::make_unique<SecurityFixture::Session>();
        // The default is a service that accepts the PIN. A case that needs a refusal or a delay
        // registers the same route again, and the later answer takes over.
        session_->service.on("POST", "/auth/pin/set", FakeResponse::json(QJsonObject{{"success", true}}));
    }
    void cleanup() { session_.reset(); }

    // Covers an account without a PIN. A wrong confirmation costs only the second entry, and a
    // successful save keeps the session open and leaves the page after a delay.
    void mismatchKeepsFirstEntryThenFirstPinLeaves()
    {
        // The second argument says whether the account already has a PIN; false makes this a first
        // PIN, with nothing to replace.
        QVERIFY(session_->signIn(userId, false));
        auto state = page();
        QSignalSpy left(state.get(), &ChangePinScreenState::leaveRequested);
        QCOMPARE(state->statusTitle(), QStringLiteral("Nouveau code PIN"));
        QVERIFY(!state->forgotPinAvailable());

        type(*state, QStringLiteral("1234"));
        // The fourth digit moves to the confirmation at once; no timer has been fired yet.
        QVERIFY(state->confirming());
        QCOMPARE(state->panelTitle(), QStringLiteral("Confirmez le code PIN"));
        QCOMPARE(state->statusTitle(), QStringLiteral("Confirmation requise"));
        type(*state, QStringLiteral("1235"));
        QVERIFY(state->submitPending());
        QCOMPARE(submitTimer()->interval(), std::chrono::milliseconds(120));
        // fire() returns true when the timer was armed. 1235 against 1234 is settled on the page
        // itself, which is why the request count below is still 0.
        QVERIFY(submitTimer()->fire());
        QCOMPARE(state->statusTone(), OperationFeedbackTone::Error);
        QCOMPARE(state->statusTitle(), QStringLiteral("Code PIN invalide"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Les deux codes ne correspondent pas. Réessayez."));
        QVERIFY(state->confirming());
        QCOMPARE(state->digitCount(), 0);
        QCOMPARE(session_->service.countOf("POST", "/auth/pin/set"), 0);

        // The first entry was kept: typing it again saves it.
        type(*state, QStringLiteral("1234"));
        QVERIFY(submitTimer()->fire());
        // Runs the event loop until the answer has been handled; checking straight after fire()
        // would look at a save still under way.
        QVERIFY(QTest::qWaitFor([&] { return !state->working(); }, zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> sent = session_->service.requestsTo("POST", "/auth/pin/set");
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so a stray current_pin, even an empty one, would fail here.
        QCOMPARE(sent.first().json(), (QJsonObject{{"pin", "1234"}}));
        QCOMPARE(asked_, 0); // no current PIN without one
        QCOMPARE(state->statusTone(), OperationFeedbackTone::Success);
        QCOMPARE(state->statusTitle(), QStringLiteral("Code PIN mis à jour"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Votre nouveau code PIN est actif."));
        QVERIFY(!state->confirming());
        QCOMPARE(state->digitCount(), 0);
        // The saved PIN is also recorded in the session, so a further change from here would count
        // as a replacement.
        QCOMPARE(session_->auth->transactionPinStatus(), TransactionPinStatus::present);
        QVERIFY(session_->auth->isAuthenticated());

        QVERIFY(leaveTimer()->isActive());
        QCOMPARE(leaveTimer()->interval(), std::chrono::milliseconds(450));
        // Success alone does not leave the page: the signal waits for the delay, which gives the
        // user time to read the message.
        QCOMPARE(left.size(), 0);
        QVERIFY(leaveTimer()->fire());
        QCOMPARE(left.size(), 1);
    }

    // With a PIN already set, the save carries the old and the new one, and success ends the
    // session instead of returning to the previous page.
    void replacementSendsCurrentPinAndSignsOut()
    {
        QVERIFY(session_->signIn(userId, true));
        auto state = page(QStringLiteral("9876"));
        QVERIFY(state->forgotPinAvailable());
        type(*state, QStringLiteral("2468"));
        // The second entry from the keyboard: a letter is not taken, a
        // digit too many neither, Backspace erases, Return confirms at once.
        QVERIFY(!state->handleKey(Qt::Key_A, QStringLiteral("a")));
        // The Qt key codes for 0 to 9 follow each other, so Key_0 plus the digit value gives the
        // key. The fifth press still returns true, yet the count below stays at 4.
        for (const QChar digit : QStringLiteral("24699"))
            QVERIFY(state->handleKey(Qt::Key_0 + digit.digitValue(), QString(digit)));
        QCOMPARE(state->digitCount(), 4);
        QVERIFY(state->handleKey(Qt::Key_Backspace, QString()));
        // 2469 became 246 after Backspace, and the 8 makes it 2468, equal to the first entry.
        QVERIFY(state->handleKey(Qt::Key_8, QStringLiteral("8")));
        // submitTimer() is not fired in this case, so the request below comes from Return itself
        // and not from the 120 ms check.
        QVERIFY(state->handleKey(Qt::Key_Return, QString()));
        QVERIFY(QTest::qWaitFor([&] { return !session_->auth->isAuthenticated(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(asked_, 1);
        const QList<RecordedRequest> sent = session_->service.requestsTo("POST", "/auth/pin/set");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json(), (QJsonObject{{"pin", "2468"}, {"current_pin", "9876"}}));
        QVERIFY(state->replaced());
        QCOMPARE(state->statusMessage(),
                 QStringLiteral("PIN modifié. Le compte est protégé pendant 24 heures. Reconnectez-vous pour accéder à "
                                "l’assistance."));
        // The service already closed the session: the sign-out is local.
        QCOMPARE(session_->service.countOf("POST", "/auth/logout"), 0);
        QVERIFY(!leaveTimer()->isActive());
        // The sign-in page that follows says why.
        LoginScreenState login;
        // The new sign-in state receives nothing but the auth object, so the reason for the
        // sign-out has to be kept there and survive the end of the session.
        login.setAuth(session_->auth.get());
        QVERIFY(login.statusVisible());
        QCOMPARE(login.statusTitle(), QStringLiteral("Code PIN modifié"));
        QCOMPARE(login.statusMessage(),
                 QStringLiteral("Votre PIN a été modifié et la session a été fermée. Reconnectez-vous."));
    }

    // Closing the dialog is not a failed save: nothing is sent, the user stays signed in, and the
    // page remains on the confirmation with its digits cleared.
    void cancelledCurrentPinSavesNothing()
    {
        QVERIFY(session_->signIn(userId, true));
        auto state = page(std::nullopt);
        type(*state, QStringLiteral("1357"));
        type(*state, QStringLiteral("1357"));
        QVERIFY(submitTimer()->fire());
        QVERIFY(QTest::qWaitFor([&] { return !state->working(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(asked_, 1);
        QCOMPARE(session_->service.countOf("POST", "/auth/pin/set"), 0);
        QCOMPARE(state->statusTitle(), QStringLiteral("Modification annulée"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Confirmez de nouveau le nouveau PIN pour réessayer."));
        QVERIFY(state->confirming());
        QCOMPARE(state->digitCount(), 0);
        QVERIFY(session_->auth->isAuthenticated());
    }

    // The two rows differ in where the message comes from: the 403 carries an error text that is
    // shown as it is, while the second answer has none and gets the page's own sentence.
    void refusedSaveKeepsFirstEntry_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong current PIN") << 403 << QJsonObject{{"success", false}, {"error", "PIN actuel incorrect"}}
                                           << QStringLiteral("PIN actuel incorrect");
        // An HTTP 200 is not enough; the body must also say that the save succeeded.
        QTest::newRow("not confirmed") << 200 << QJsonObject{{"success", false}}
                                       << QStringLiteral("Zorvane n’a pas confirmé l’enregistrement du PIN.");
    }
    void refusedSaveKeepsFirstEntry()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        session_->service.on("POST", "/auth/pin/set", FakeResponse::json(status, answer));
        QVERIFY(session_->signIn(userId, true));
        // The asker answers with the default 9876, so the save gets past the question and the
        // refusal comes from the service.
        auto state = page();
        type(*state, QStringLiteral("1111"));
        type(*state, QStringLiteral("1111"));
        QVERIFY(submitTimer()->fire());
        QVERIFY(QTest::qWaitFor([&] { return !state->working(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->statusTone(), OperationFeedbackTone::Error);
        QCOMPARE(state->statusTitle(), QStringLiteral("Échec de mise à jour"));
        QCOMPARE(state->statusMessage(), message);
        QVERIFY(state->confirming());
        QCOMPARE(state->digitCount(), 0);
        QVERIFY(session_->auth->isAuthenticated());
        // Typing the confirmation again sends once more.
        type(*state, QStringLiteral("1111"));
        QVERIFY(submitTimer()->fire());
        // The count includes the refused request, so 2 means one more was sent. The four digits of
        // the confirmation were enough, which shows the first entry had been kept.
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("POST", "/auth/pin/set") == 2; }, zorvane::testing::waitBudget(5000)));
    }

    void unknownStatusIsReadBeforeSaving_data()
    {
        QTest::addColumn<bool>("statusReadable");
        QTest::newRow("still unknown") << false;
        QTest::newRow("read as absent") << true;
    }
    // When the session does not know whether a PIN exists, the page reads the status once before
    // saving. If that read fails it stops, as it cannot tell a first PIN from a replacement.
    void unknownStatusIsReadBeforeSaving()
    {
        QFETCH(bool, statusReadable);
        QVERIFY(session_->signIn(userId, true));
        // This failure is meant for the refresh just below, which turns the known status into
        // unknown; the answer registered afterwards is the one the page gets.
        session_->service.enqueue("GET", "/auth/pin/status", FakeResponse::json(500, QJsonObject{{"error", "Indisponible"}}));
        runTask(session_->auth->refreshTransactionPinStatus());
        QCOMPARE(session_->auth->transactionPinStatus(), TransactionPinStatus::unknown);
        if (statusReadable)
            session_->service.on("GET", "/auth/pin/status", FakeResponse::json(QJsonObject{{"has_pin", false}}));
        else
            session_->service.on("GET", "/auth/pin/status", FakeResponse::json(500, QJsonObject{{"error", "Indisponible"}}));
        // Drops the reads made during the setup, so the count of 1 further down belongs to the
        // save alone.
        session_->service.clearRequests();
        auto state = page();
        QVERIFY(!state->forgotPinAvailable());
        type(*state, QStringLiteral("4321"));
        type(*state, QStringLiteral("4321"));
        QVERIFY(submitTimer()->fire());
        QVERIFY(QTest::qWaitFor([&] { return !state->working(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.countOf("GET", "/auth/pin/status"), 1);
        // Holds for both rows: an absent PIN needs no question, and an unreadable status ends the
        // save before one is asked.
        QCOMPARE(asked_, 0);
        if (statusReadable) {
            // value(0) gives an empty request when nothing was sent, so the comparison fails
            // instead of indexing past the end of the list.
            QCOMPARE(session_->service.requestsTo("POST", "/auth/pin/set").value(0).json(), (QJsonObject{{"pin", "4321"}}));
            QCOMPARE(state->statusTitle(), QStringLiteral("Code PIN mis à jour"));
        } else {
            QCOMPARE(session_->service.countOf("POST", "/auth/pin/set"), 0);
            QCOMPARE(state->statusTitle(), QStringLiteral("Échec de mise à jour"));
            QCOMPARE(state->statusMessage(), QStringLiteral("Impossible de vérifier le statut du PIN. Réessayez lorsque "
                                                            "la connexion sera disponible."));
        }
    }

    // Walks back through both entries: 4 confirmation digits to 3, then to 0, then over to the
    // first entry with its 4 digits, where a fifth digit and a letter are both ignored.
    void eraseAndRestart()
    {
        QVERIFY(session_->signIn(userId, false));
        auto state = page();
        type(*state, QStringLiteral("5678"));
        type(*state, QStringLiteral("5678"));
        QVERIFY(state->submitPending());
        state->backspace(); // cancels the pending check
        QVERIFY(!state->submitPending());
        QCOMPARE(state->digitCount(), 3);
        state->backspace();
        state->backspace();
        state->backspace();
        QCOMPARE(state->digitCount(), 0);
        // Erasing on an empty confirmation returns to the four first digits.
        state->backspace();
        QVERIFY(!state->confirming());
        QCOMPARE(state->digitCount(), 4);
        state->pressDigit(QStringLiteral("9"));
        QCOMPARE(state->digitCount(), 4);
        state->backspace();
        QCOMPARE(state->digitCount(), 3);
        state->pressDigit(QStringLiteral("x"));
        QCOMPARE(state->digitCount(), 3);

        state->resetFlow();
        QCOMPARE(state->digitCount(), 0);
        QVERIFY(!state->confirming());
        QCOMPARE(state->statusTitle(), QStringLiteral("Nouveau code PIN"));
        QCOMPARE(session_->service.countOf("POST", "/auth/pin/set"), 0);
    }

    // A lock (or another user) while the digits wait or while the save
    // runs: the flow restarts and a late answer changes nothing.
    void sessionChangeResetsTheFlow_data()
    {
        QTest::addColumn<bool>("duringSave");
        QTest::newRow("pending check") << false;
        QTest::newRow("save in flight") << true;
    }
    void sessionChangeResetsTheFlow()
    {
        QFETCH(bool, duringSave);
        // The 300 ms delay leaves room to lock the session between the request and its answer; the
        // pending-check row never sends it.
        session_->service.on("POST", "/auth/pin/set", FakeResponse::json(QJsonObject{{"success", true}}).withDelay(300));
        QVERIFY(session_->signIn(userId, false));
        auto state = page();
        QSignalSpy left(state.get(), &ChangePinScreenState::leaveRequested);
        type(*state, QStringLiteral("2222"));
        type(*state, QStringLiteral("2222"));
        if (duringSave) {
            QVERIFY(submitTimer()->fire());
            // The lock must come after the request has reached the service, otherwise this row
            // would not test a late answer.
            QVERIFY(session_->service.waitForRequests(1));
            QVERIFY(state->working());
        }
        session_->auth->lock();
        QCOMPARE(state->statusTitle(), QStringLiteral("Session modifiée"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Recommencez la modification du PIN dans votre session actuelle."));
        QVERIFY(!state->working());
        QVERIFY(!state->confirming());
        QCOMPARE(state->digitCount(), 0);
        QVERIFY(!state->submitPending());
        if (duringSave) {
            // 500 ms outlasts the 300 ms delay, so the success has had time to arrive. An
            // unchanged title and an idle leave timer show that it was dropped.
            QTest::qWait(500);
            QCOMPARE(state->statusTitle(), QStringLiteral("Session modifiée"));
            QVERIFY(!leaveTimer()->isActive());
        } else {
            // false means the lock had already disarmed the check, so the old digits cannot be
            // sent later.
            QVERIFY(!submitTimer()->fire());
            QCOMPARE(session_->service.countOf("POST", "/auth/pin/set"), 0);
        }
        QCOMPARE(left.size(), 0);
    }

    // Covering the page does not disarm the check: the timer still fires, but it starts no save
    // while the route is not current.
    void nothingIsSentWhileTheRouteIsCovered()
    {
        QVERIFY(session_->signIn(userId, false));
        auto state = page();
        type(*state, QStringLiteral("3333"));
        type(*state, QStringLiteral("3333"));
        state->setRouteCurrent(false);
        QVERIFY(submitTimer()->fire());
        // There is no event to wait for when nothing should happen, so the loop runs for a fixed
        // time in which a request could have gone out.
        QTest::qWait(100);
        QCOMPARE(session_->service.countOf("POST", "/auth/pin/set"), 0);
        QVERIFY(!state->working());
    }
};

// The page state needs no window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestChangePinScreenState)
#include "tst_change_pin_screen_state.moc"
