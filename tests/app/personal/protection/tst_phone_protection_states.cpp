// The phone protection page, its strong-action dialog, the one-time secret
// display and the hold banner, over the fake wallet service with the real
// clipboard (offscreen), manual timers and an injected clock: the status
// shapes, the actions offered, answers of an earlier session dropped, codes
// never shown to another session and taken off the clipboard, and the
// banner's end of suspension even beyond what one timer can hold.

#include "foundation/signin/login_screen_state.h"
#include "personal/protection/account_hold_banner_state.h"
#include "personal/protection/phone_protection_screen_state.h"
#include "personal/protection/protection_status.h"
#include "personal/protection/recovery_secret_state.h"
#include "personal/protection/strong_action_dialog_state.h"

#include "foundation/shell/app_lifecycle.h"
#include "widgets/widget_navigator.h"

#include "protection_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>

namespace {

using ProtectionFixture::statusAnswer;

// The user that init() signs in. The codes test compares dialog->actor() with it, so the dialog
// must take its actor from the signed-in session.
const QString protectionUserId = QStringLiteral("u-pp");

} // namespace

// Each test function, and each row of a data table, gets its own session and navigator from init()
// and drops them in cleanup(). The usual path is: register the service's answers, build a state
// with make(), then call setAuth(), which starts the status read. Checks placed straight after a
// call, with no wait, prove that the change is synchronous.
class TestPhoneProtectionStates : public QObject
{
    Q_OBJECT

private:
    // Owns the fake service, the client and the auth object. The states keep pointers into it, so
    // it has to outlive them. They do not reach cleanup(), being local to the test functions.
    std::unique_ptr<SecurityFixture::Session> session_;
    std::unique_ptr<WidgetNavigator> navigator_;
    // One object for the whole class, not rebuilt per test, which is why init() has to put its
    // state back.
    AppLifecycle lifecycle_;

    // Hands over what the page, the dialog and the banner have in common. setAuth() is left to the
    // test because it triggers the first read: answers, timers and clock must be in place before
    // it.
    template<typename State>
    std::unique_ptr<State> make()
    {
        auto state = std::make_unique<State>();
        state->setClient(&session_->client);
        state->setLifecycle(&lifecycle_);
        return state;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. If the sign-in fails, the
    // QVERIFY here keeps the test body from running on a session that is not there.
    void init()
    {
        session_ = std::make_unique<SecurityFixture::Session>();
        QVERIFY(session_->signIn(protectionUserId));
        navigator_ = std::make_unique<WidgetNavigator>(nullptr);
        // bannerFollowsUsersAndForeground() moves the shared lifecycle through Hidden. Starting
        // from Resumed keeps a test that stopped halfway from affecting the next one.
        lifecycle_.setState(AppLifecycle::State::Resumed);
    }
    // Runs after a failed test too. The clipboard belongs to the whole process, so text left on it
    // would otherwise reach the next test.
    void cleanup()
    {
        navigator_.reset();
        session_.reset();
        QGuiApplication::clipboard()->clear();
    }

    // The two flags are read by different rules: the hold accepts true or the number 1, while the
    // suspension accepts only a real true. The text columns take plain literals because Qt Test
    // turns a const char* into a QString.
    void readsBothStatusShapes_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("suspended");
        QTest::addColumn<QString>("until"); // Kinshasa text, empty: none
        QTest::addColumn<QString>("releaseAfter");
        QTest::newRow("hold as 1") << QJsonObject{{"financial_hold", 1}} << true << false << "" << "";
        // Text is not a flag: "true" in quotes leaves the hold off.
        QTest::newRow("hold as the text true") << QJsonObject{{"financial_hold", "true"}} << false << false << "" << "";
        // The outer false does not hide the nested true. The release time is found under
        // status.case and is passed on as the text received, without conversion.
        QTest::newRow("nested under status")
            << QJsonObject{{"financial_hold", false},
                           {"status", QJsonObject{{"financial_hold", true}, {"case", QJsonObject{{"release_after", "2026-03-02 10:00"}}}}}}
            << true << false << "" << "2026-03-02 10:00";
        // Kinshasa is one hour ahead of UTC all year, so 10:00Z reads 11:00.
        QTest::newRow("suspension end in Kinshasa")
            << QJsonObject{{"critical_change_suspended", true}, {"critical_change_suspended_until", "2026-03-01T10:00:00Z"}}
            << false << true << "01/03/2026 à 11:00" << "";
        // 23:30 at +02:00 is 21:30 UTC, hence 22:30 in Kinshasa, still on 1 March. Ignoring the
        // offset would give 00:30 on the 2nd.
        QTest::newRow("end with an offset")
            << QJsonObject{{"critical_change_suspended", true}, {"critical_change_suspended_until", "2026-03-01T23:30:00+02:00"}}
            << false << true << "01/03/2026 à 22:30" << "";
        // An unreadable end costs only the end: the suspension itself stays in force, with no date
        // to show.
        QTest::newRow("end that does not parse")
            << QJsonObject{{"critical_change_suspended", true}, {"critical_change_suspended_until", "bientôt"}}
            << false << true << "" << "";
        // The number 1 does not count as suspended, and without the flag even an end that parses
        // is discarded.
        QTest::newRow("end without the flag")
            << QJsonObject{{"critical_change_suspended", 1}, {"critical_change_suspended_until", "2026-03-01T10:00:00Z"}}
            << false << false << "" << "";
    }
    void readsBothStatusShapes()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, hold);
        QFETCH(bool, suspended);
        QFETCH(QString, until);
        QFETCH(QString, releaseAfter);
        const ProtectionStatus status = ProtectionStatus::read(reply);
        QCOMPARE(status.hold, hold);
        QCOMPARE(status.suspended, suspended);
        // suspendedUntil is empty when there is no usable end, so it is tested before being
        // dereferenced. The null QString used instead compares equal to the empty text in the
        // table.
        QCOMPARE(status.suspendedUntil ? ProtectionStatus::kinshasaText(*status.suspendedUntil) : QString(), until);
        QCOMPARE(status.releaseAfter, releaseAfter);
    }

    // The rows cover the four combinations of hold and suspension. Creating codes requires neither
    // of them, freezing is barred only by a hold, and the available banner shows only when both
    // are absent. A suspended user can therefore still freeze the account.
    void offersActionsByStatus_data()
    {
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<bool>("holdBanner");
        QTest::addColumn<bool>("availableBanner");
        QTest::addColumn<bool>("codes");
        QTest::addColumn<bool>("freeze");
        QTest::newRow("nothing") << QJsonObject{} << false << true << true << true;
        QTest::newRow("hold and suspension")
            << QJsonObject{{"financial_hold", true}, {"critical_change_suspended", true}} << true << false << false << false;
        QTest::newRow("suspension alone") << QJsonObject{{"critical_change_suspended", true}} << false << false << false << true;
        QTest::newRow("hold alone") << QJsonObject{{"financial_hold", 1}} << true << false << false << false;
    }
    void offersActionsByStatus()
    {
        QFETCH(QJsonObject, status);
        QFETCH(bool, holdBanner);
        QFETCH(bool, availableBanner);
        QFETCH(bool, codes);
        QFETCH(bool, freeze);
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(status));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        // No event loop has run since setAuth(), so the answer cannot be in yet. While the status
        // is unknown, freezing must stay off.
        QVERIFY(page->loading());
        QVERIFY(!page->canFreeze());
        QVERIFY(QTest::qWaitFor([&] { return page->hasStatus(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->showHoldBanner(), holdBanner);
        QCOMPARE(page->showAvailableBanner(), availableBanner);
        QCOMPARE(page->canCreateCodes(), codes);
        QCOMPARE(page->canFreeze(), freeze);

        // A lock clears the status at once; unlocking reads it again.
        session_->auth->lock();
        // Checked without waiting: the status must be gone by the time lock() returns, not after a
        // later event.
        QVERIFY(!page->allowed());
        QVERIFY(!page->hasStatus());
        QVERIFY(!page->canFreeze());
    }

    void failedReadKeepsActionsDisabled()
    {
        session_->service.on("GET", "/v1/account-security/status", FakeResponse::json(503, QJsonObject{{"error", "Service en maintenance."}}));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        // Loading ends on a failure as well, so this wait does not depend on a status arriving.
        QVERIFY(QTest::qWaitFor([&] { return !page->loading(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(page->errorText(), QStringLiteral("Service en maintenance."));
        // A failed read is not the same as an empty status. An empty object, as in the "nothing"
        // row above, enables both actions; a 503 must enable neither.
        QVERIFY(!page->canCreateCodes());
        QVERIFY(!page->canFreeze());
    }

    void anotherUserNeverSeesTheFirstUsersStatus()
    {
        // The delay keeps the first user's answer on its way while the second user signs in.
        session_->service.on("GET", "/v1/account-security/status",
                             statusAnswer(QJsonObject{{"financial_hold", true}}).withDelay(400));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        // The first request has to reach the service before the answer is replaced below.
        // Otherwise it could be given the second user's answer and the test would prove nothing.
        QVERIFY(session_->service.waitForRequests(1));
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        QVERIFY(session_->signIn(QStringLiteral("u-second"), true, '2'));
        QVERIFY(QTest::qWaitFor([&] { return page->hasStatus(); }, zorvane::testing::waitBudget(5000)));
        // 600 ms is longer than the 400 ms delay, so the late answer has had time to arrive before
        // the checks.
        QTest::qWait(600); // the first user's late answer arrives meanwhile
        // The first answer says hold, the second does not. A true here would mean that the late
        // answer had overwritten the second user's status.
        QVERIFY(!page->hold());
        QVERIFY(page->showAvailableBanner());
    }

    void codesAreShownOnceAndLeaveWithTheSession()
    {
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        session_->service.on("POST", "/v1/account-security/recovery-codes",
                             FakeResponse::json(QJsonObject{{"success", true}, {"codes", QJsonArray{"AAAA-1111", "BBBB-2222"}}}));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        auto dialog = make<StrongActionDialogState>();
        dialog->setScreen(page.get());
        dialog->setAuth(session_->auth.get());
        QCOMPARE(dialog->actor(), protectionUserId);
        QCOMPARE(dialog->title(), QStringLiteral("Confirmer votre identité"));
        // Created before the rejected submit below, so the count of 1 after the codes arrive also
        // shows that a mere input error does not empty the fields.
        QSignalSpy cleared(dialog.get(), &StrongActionDialogState::secretsCleared);
        // An empty password and a two-digit PIN each get their own message, set before submit()
        // returns and so without an answer from the service.
        dialog->submit(QString(), QStringLiteral("12"), QString());
        QCOMPARE(dialog->passwordError(), QStringLiteral("Champ obligatoire."));
        QCOMPARE(dialog->pinError(), QStringLiteral("Saisissez votre PIN à 4 chiffres."));
        dialog->submit(QStringLiteral("Secret123"), QStringLiteral("1234"), QString());
        QVERIFY(QTest::qWaitFor([&] { return dialog->hasCodes(); }, zorvane::testing::waitBudget(5000)));
        // A comparison byte for byte: QJsonObject writes its keys in sorted order, so password
        // comes before pin. The empty reason is left out of the body.
        QCOMPARE(session_->service.last()->body, QByteArray(R"({"password":"Secret123","pin":"1234"})"));
        QCOMPARE(dialog->codesText(), QStringLiteral("AAAA-1111\nBBBB-2222"));
        QCOMPARE(dialog->title(), QStringLiteral("Vos codes de secours"));
        QCOMPARE(cleared.size(), 1);
        // With the codes just shown and nothing else done, the dialog can be neither confirmed nor
        // closed. The codes are displayed once, so leaving by accident would lose them.
        QVERIFY(!dialog->mainEnabled());
        QVERIFY(!dialog->canClose());

        // The codes on the clipboard, marked as a secret.
        auto secret = std::make_unique<RecoverySecretState>();
        secret->setSecret(dialog->codesText());
        secret->copy();
        QVERIFY(secret->copied());
        QCOMPARE(QGuiApplication::clipboard()->text(), dialog->codesText());
        // Clipboard managers that know this format, such as the one in KDE, keep an entry marked
        // "secret" out of their history.
        QCOMPARE(QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));

        // Locking ends the dialog: codes forgotten, fields emptied, and the
        // display that goes with them takes its copy back.
        session_->auth->lock();
        // Again no wait after lock(): the codes must not stay readable until the next event.
        QVERIFY(dialog->ended());
        QVERIFY(!dialog->hasCodes());
        QCOMPARE(dialog->title(), QStringLiteral("Session terminée"));
        QCOMPARE(cleared.size(), 2);
        // Destroying the display is what clears the clipboard, which still holds the text it
        // copied.
        secret.reset();
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        // Ended for good, even when the same session comes back.
        session_->auth->unlock();
        QVERIFY(dialog->ended());
    }

    // A refusal about one secret empties that one only: a wrong PIN keeps
    // the right password as typed, a wrong password the PIN; any other end
    // of the attempt empties both.
    void aRefusalEmptiesOnlyTheSecretItIsAbout_data()
    {
        // The value the row expects in emptied is turned into signal checks below. For example, 2
        // means one secretRefused(false, true) and no secretsCleared.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("emptied"); // 1 password, 2 PIN, 3 both
        QTest::newRow("wrong PIN") << 403 << "transaction_pin_invalid" << 2;
        QTest::newRow("wrong password") << 403 << "invalid_password" << 1;
        QTest::newRow("service down") << 503 << "maintenance" << 3;
    }
    void aRefusalEmptiesOnlyTheSecretItIsAbout()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(int, emptied);
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        // The HTTP status is 403 for both a wrong PIN and a wrong password, so only error_code can
        // tell the dialog which field to empty.
        session_->service.on("POST", "/v1/account-security/recovery-codes",
                             FakeResponse::json(status, {{"success", false}, {"error", "Refusé."}, {"error_code", code}}));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        auto dialog = make<StrongActionDialogState>();
        dialog->setScreen(page.get());
        dialog->setAuth(session_->auth.get());
        QSignalSpy both(dialog.get(), &StrongActionDialogState::secretsCleared);
        QSignalSpy one(dialog.get(), &StrongActionDialogState::secretRefused);
        dialog->submit(QStringLiteral("Secret123"), QStringLiteral("1234"), QString());
        // Not busy would also be true of an attempt that never began. The error text shows that an
        // answer was really handled.
        QVERIFY(QTest::qWaitFor([&] { return !dialog->busy() && !dialog->errorText().isEmpty(); }, zorvane::testing::waitBudget(15000)));
        // The two signals exclude each other. If both came, the secret that was right would be
        // lost along with the wrong one.
        if (emptied == 3) {
            QCOMPARE(both.size(), 1);
            QCOMPARE(one.size(), 0);
        } else {
            QCOMPARE(both.size(), 0);
            QCOMPARE(one.size(), 1);
            // The first argument stands for the password and the second for the PIN, so exactly
            // one of them is true.
            QCOMPARE(one.first().at(0).toBool(), emptied == 1);
            QCOMPARE(one.first().at(1).toBool(), emptied == 2);
        }
        // A refusal leaves the dialog open for another attempt, unlike a lock, which ends it.
        QVERIFY(!dialog->ended());
    }

    void clipboardKeepsWhatTheUserCopiedAfterwards()
    {
        // Allocated by hand so that the delete below falls exactly between the user's own copy and
        // the final check.
        RecoverySecretState *secret = new RecoverySecretState;
        secret->setSecret(QStringLiteral("pin-token"));
        secret->copy();
        // The clipboard no longer holds the secret. The destructor may clear it only if the text
        // is still its own, otherwise it would erase the user's work.
        QGuiApplication::clipboard()->setText(QStringLiteral("mon texte"));
        delete secret;
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("mon texte"));
    }

    // Success alone is not enough. An empty list, a text where a list is expected and a missing
    // key must each end in an error, or the user would face a display without codes.
    void codesAnswerWithoutCodes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("empty list") << QJsonObject{{"success", true}, {"recovery_codes", QJsonArray{}}};
        QTest::newRow("no list") << QJsonObject{{"success", true}, {"codes", "AAAA"}};
        QTest::newRow("nothing") << QJsonObject{{"success", true}};
    }
    void codesAnswerWithoutCodes()
    {
        QFETCH(QJsonObject, answer);
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        session_->service.on("POST", "/v1/account-security/recovery-codes", FakeResponse::json(answer));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        auto dialog = make<StrongActionDialogState>();
        dialog->setScreen(page.get());
        dialog->setAuth(session_->auth.get());
        dialog->submit(QStringLiteral("Secret123"), QStringLiteral("1234"), QString());
        QVERIFY(QTest::qWaitFor([&] { return !dialog->busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(dialog->errorText(), QStringLiteral("Connexion impossible. Réessayez."));
        QVERIFY(!dialog->hasCodes());
    }

    void selfFreezeEndsTheLocalSession()
    {
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        session_->service.on("POST", "/v1/account-security/freeze", FakeResponse::json(QJsonObject{{"success", true}}));
        auto page = make<PhoneProtectionScreenState>();
        page->setAuth(session_->auth.get());
        auto dialog = make<StrongActionDialogState>();
        // Switches the dialog from creating codes to freezing: submit() then also requires a
        // reason and posts to the freeze address.
        dialog->setFreeze(true);
        dialog->setScreen(page.get());
        dialog->setAuth(session_->auth.get());
        // The reason is refused for its length: "court" has 5 characters, and 7 with its spaces,
        // under the minimum of 10.
        dialog->submit(QStringLiteral("Secret123"), QStringLiteral("1234"), QStringLiteral(" court "));
        QCOMPARE(dialog->reasonError(), QStringLiteral("Précisez le motif (10 caractères minimum)."));
        QSignalSpy closed(dialog.get(), &StrongActionDialogState::closeRequested);
        QSignalSpy went(navigator_.get(), &WidgetNavigator::goRequested);
        dialog->submit(QStringLiteral("Secret123"), QStringLiteral("1234"), QStringLiteral("  Téléphone volé au marché  "));
        // wait() counts only emissions that come after it starts. That holds here because the
        // answer needs the event loop, which does not run between submit() and this line.
        QVERIFY(closed.wait(zorvane::testing::waitBudget(5000)));
        QCOMPARE(closed.first().first().toBool(), true);
        // The spaces around the reason are trimmed before sending, and the accented letters travel
        // as UTF-8, not as escapes.
        QCOMPARE(session_->service.last()->body,
                 QByteArray(R"({"password":"Secret123","pin":"1234","reason":"Téléphone volé au marché"})"));
        // The dialog only asks to be closed. The test stands in for the view here and passes the
        // result on to the page, which then ends the session.
        page->finishAction(true, dialog->actor(), true);
        QVERIFY(QTest::qWaitFor([&] { return !session_->auth->isAuthenticated(); }, zorvane::testing::waitBudget(5000)));
        // The navigation may already have happened during the wait above. wait() then runs out its
        // time and returns false, and the count of 1 accepts that case.
        QVERIFY(went.wait(zorvane::testing::waitBudget(3000)) || went.size() == 1);
        // The sign-in page says why the session ended, and how the freeze
        // is lifted.
        QCOMPARE(went.first().first().toString(), QStringLiteral("/login"));
        // Built after the session has ended and given nothing but the auth object, so the reason
        // for the end has to outlast the session.
        LoginScreenState login;
        login.setAuth(session_->auth.get());
        QCOMPARE(login.statusTitle(), QStringLiteral("Compte gelé"));
        QVERIFY2(login.statusMessage().contains(QStringLiteral("Téléphone perdu ou volé"))
                     && login.statusMessage().contains(QStringLiteral("responsable Zorvane")),
                 qPrintable(login.statusMessage()));
        QVERIFY(login.statusVisible());
    }

    // The banner: what it shows, and when it hides again.
    void bannerShowsHoldAndSuspension()
    {
        // These timers elapse only when the test calls fire(). The timers and the clock are
        // declared before the banner so that they are destroyed after it; the banner's clock
        // function refers to the local variable.
        ManualTimers timers;
        QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        session_->service.on("GET", "/v1/account-security/status",
                             statusAnswer(QJsonObject{{"critical_change_suspended", true},
                                                      {"critical_change_suspended_until", "2026-03-01T10:01:30Z"}}));
        auto banner = make<AccountHoldBannerState>();
        // The timers and the clock must be set before setAuth(), since the answer to its read is
        // what measures the remaining time and arms the timer.
        banner->setTimers(timers.factory());
        banner->setClock([&] { return clock; });
        banner->setAuth(session_->auth.get());
        QVERIFY(QTest::qWaitFor([&] { return banner->shown(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(banner->title(), QStringLiteral("Compte temporairement suspendu"));
        QCOMPARE(banner->subtitle(), QStringLiteral("Consulter la protection du compte"));
        // From 10:00:00 to 10:01:30 is 90 seconds, or 90000 ms.
        QCOMPARE(timers.at(0)->interval(), std::chrono::milliseconds(90000));

        // Locking hides the strip; unlocking shows it again at once and reads again.
        session_->auth->lock();
        QVERIFY(!banner->shown());
        // Counted while locked, so that the read caused by the unlock can be told apart as exactly
        // one more.
        const int reads = session_->service.countOf("GET", "/v1/account-security/status");
        session_->auth->unlock();
        QVERIFY(banner->shown());
        QVERIFY(QTest::qWaitFor([&] { return session_->service.countOf("GET", "/v1/account-security/status") == reads + 1; }, zorvane::testing::waitBudget(5000)));

        // The count rises when the request reaches the service, not when the banner has handled
        // the answer. This pause lets the answer in before the clock moves.
        QTest::qWait(50);
        // The clock now stands exactly at the end, 10:01:30, and the suspension already counts as
        // over at that instant.
        clock = clock.addSecs(90);
        QVERIFY(timers.at(0)->fire());
        QVERIFY(!banner->shown());
    }

    // 1 March to 10 April is 40 days, or 3456000000 ms, more than the 2147483647 that a 32-bit
    // signed int can hold. The wait has to be split into steps.
    void bannerWaitsBeyondOneTimer()
    {
        ManualTimers timers;
        QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        session_->service.on("GET", "/v1/account-security/status",
                             statusAnswer(QJsonObject{{"critical_change_suspended", true},
                                                      {"critical_change_suspended_until", "2026-04-10T10:00:00Z"}}));
        auto banner = make<AccountHoldBannerState>();
        banner->setTimers(timers.factory());
        banner->setClock([&] { return clock; });
        banner->setAuth(session_->auth.get());
        QVERIFY(QTest::qWaitFor([&] { return banner->shown(); }, zorvane::testing::waitBudget(5000)));
        // The same timer is armed again for the second step, so this pointer serves for both
        // firings.
        ManualTimer *timer = timers.at(0);
        QCOMPARE(timer->interval(), AccountHoldBannerState::maxTimerStep);
        clock = clock.addDays(24);
        QVERIFY(timer->fire());
        // A firing is not itself the end of the suspension. The banner compares the end with the
        // clock again and, with 40 - 24 = 16 days left, stays up and waits for the rest.
        QVERIFY(banner->shown());
        QCOMPARE(timer->interval(), std::chrono::milliseconds(qint64(16) * 24 * 3600 * 1000));
        clock = clock.addDays(16);
        QVERIFY(timer->fire());
        QVERIFY(!banner->shown());
    }

    // A hold shows without a timer because it has no end to wait for. A suspension needs an end
    // still to come: one at 09:59 against a clock of 10:00, or none given, shows nothing and arms
    // nothing.
    void bannerStatesTable_data()
    {
        QTest::addColumn<QJsonObject>("status");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("timer");
        QTest::newRow("hold") << QJsonObject{{"financial_hold", true}} << true
                              << "Dépenses gelées · consultation disponible" << false;
        QTest::newRow("hold nested") << QJsonObject{{"status", QJsonObject{{"financial_hold", 1}}}} << true
                                     << "Dépenses gelées · consultation disponible" << false;
        QTest::newRow("end in the past")
            << QJsonObject{{"critical_change_suspended", true}, {"critical_change_suspended_until", "2026-03-01T09:59:00Z"}}
            << false << "" << false;
        QTest::newRow("suspended without an end") << QJsonObject{{"critical_change_suspended", true}} << false << "" << false;
        QTest::newRow("nothing") << QJsonObject{} << false << "" << false;
    }
    void bannerStatesTable()
    {
        QFETCH(QJsonObject, status);
        QFETCH(bool, shown);
        QFETCH(QString, title);
        QFETCH(bool, timer);
        ManualTimers timers;
        const QDateTime clock = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(status));
        auto banner = make<AccountHoldBannerState>();
        banner->setTimers(timers.factory());
        banner->setClock([&] { return clock; });
        banner->setAuth(session_->auth.get());
        QVERIFY(session_->service.waitForRequests(1));
        // The request has arrived but its answer may not have. Rows that expect no banner offer no
        // change to wait for, hence a fixed pause.
        QTest::qWait(100);
        QCOMPARE(banner->shown(), shown);
        if (shown)
            QCOMPARE(banner->title(), title);
        // No timer may be created at all when there is nothing to wait for; at(0) is then null.
        QCOMPARE(timers.at(0) != nullptr, timer);
    }

    void bannerFollowsUsersAndForeground()
    {
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{{"financial_hold", true}}));
        // Keeps its default timers and clock: a hold arms no timer, so time plays no part here.
        auto banner = make<AccountHoldBannerState>();
        banner->setAuth(session_->auth.get());
        QVERIFY(QTest::qWaitFor([&] { return banner->shown(); }, zorvane::testing::waitBudget(5000)));
        // Another user: the hold is cleared before the new status arrives.
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}).withDelay(300));
        QSignalSpy changed(banner.get(), &AccountHoldBannerState::changed);
        QVERIFY(session_->signIn(QStringLiteral("u-next"), true, '2'));
        // The new answer is delayed by 300 ms, so a cleared hold at this point comes from the
        // change of user, not from the new status.
        QVERIFY(!banner->hold());
        QVERIFY(!banner->shown());
        // A failed read keeps what the strip showed.
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{{"financial_hold", true}}));
        // Coming back to the foreground triggers a new read, which picks up the hold registered
        // just above.
        lifecycle_.setState(AppLifecycle::State::Hidden);
        lifecycle_.setState(AppLifecycle::State::Resumed);
        QVERIFY(QTest::qWaitFor([&] { return banner->shown(); }, zorvane::testing::waitBudget(5000)));
        session_->service.on("GET", "/v1/account-security/status", FakeResponse::dropped());
        lifecycle_.setState(AppLifecycle::State::Hidden);
        lifecycle_.setState(AppLifecycle::State::Resumed);
        QTest::qWait(300);
        // Unlike a change of user, a dropped connection says nothing about the account, so hiding
        // the hold here would mislead the user.
        QVERIFY(banner->shown());
        QSignalSpy pushed(navigator_.get(), &WidgetNavigator::pushRequested);
        banner->open();
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().first().toString(), QStringLiteral("/settings/phone-protection"));
    }
};

// Creates the application object that the clipboard and the event loop depend on. The moc include
// that follows is needed because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestPhoneProtectionStates)
#include "tst_phone_protection_states.moc"
