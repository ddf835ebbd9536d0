// The PIN dialog's logic without a window: digit buffer, keypad and
// keyboard entry, the auto-submit 120 ms after the fourth digit on a
// controllable clock, refusals, and the session guard against a real
// HttpClient talking to the fake wallet service.

#include "foundation/auth/pin_dialog_state.h"
#include "manual_timer.h"
#include "session_fixture.h"

#include "client/core/http_client.h"
#include "client/core/http_types.h"
#include "client/json/ordered_json.h"
#include "support/http_client_test_access.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"

#include <QCoroSignal>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>
#include <optional>

// The keys and repeats columns of keyboardEntry_data carry QList<int> through QTest's table, which
// stores and fetches its values by metatype.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// Holds a validation until the test releases it.
class Gate : public QObject
{
    Q_OBJECT
public:
    // A signal emission is not stored, so release() only resumes a validator that is already
    // waiting on released(). The tests therefore fire the submit timer first and release
    // afterwards.
    void release() { Q_EMIT released(); }
Q_SIGNALS:
    void released();
};

} // namespace

// Each test builds its own Fixture, opens a dialog state on it, types digits and then fires the
// timers by hand, so no test waits for the real 120 ms or 500 ms. What the dialog did is read from
// three places: the validated list, the finished signal and takeResult().
class TestPinDialogState : public QObject
{
    Q_OBJECT

    struct Fixture {
        FakeWalletService service;
        HttpClient client;
        ManualTimers timers;
        // Declared after the client and the timers it is built from, so it is destroyed before
        // them. It stays null until open() runs, and the helpers below need that call first.
        std::unique_ptr<PinDialogState> state;
        // Only the default validator of open() appends here. An empty list therefore proves that
        // no PIN reached validation only in tests that pass no validator of their own.
        QStringList validated;

        Fixture()
        {
            service.start();
            client.init(service.baseUrl());
        }
        // Creates the dialog state at the moment of the call, which matters to the session tests:
        // the session they compare against is the one in place when open() runs. Without an
        // argument it installs a validator that records the PIN and accepts it.
        void open(PinValidator validator = {})
        {
            state = std::make_unique<PinDialogState>(client, timers.factory());
            if (!validator) {
                // This coroutine never suspends, so a submission that uses it runs to its end
                // inside fire(), and tests can check the outcome on the next line without an event
                // loop.
                validator = [this](QString pin) -> QCoro::Task<PinValidationResult> {
                    validated.append(pin);
                    co_return PinValidationResult::accepted(pin);
                };
            }
            state->setValidator(std::move(validator));
        }
        // The index is the timer's place in the factory's list. The tests find the 120 ms interval
        // at 0 and the 500 ms one at 1, so a change in the order in which PinDialogState obtains
        // its timers breaks both accessors.
        ManualTimer *submitTimer() const { return timers.at(0); }
        ManualTimer *resetTimer() const { return timers.at(1); }
        // Sends one character per call because addDigit refuses a longer string outright: "1234"
        // in one call would add nothing.
        void type(const QString &digits)
        {
            for (const QChar c : digits)
                state->addDigit(QString(c));
        }
    };

private Q_SLOTS:
    // Test mode redirects the standard paths to separate locations, so a run does not touch the
    // settings or data of the person running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Three digits leave the timer idle and the fourth starts it. The extra digits must neither
    // grow the buffer nor restart the delay, which is why the number of starts is checked as well
    // as the count.
    void fourthDigitArmsOneSubmission()
    {
        Fixture f;
        f.open();
        QSignalSpy finished(f.state.get(), &PinDialogState::finished);
        f.type(QStringLiteral("123"));
        QCOMPARE(f.state->digitCount(), 3);
        QVERIFY(!f.submitTimer()->isActive());
        f.type(QStringLiteral("4"));
        QVERIFY(f.submitTimer()->isActive());
        QCOMPARE(f.submitTimer()->interval(), std::chrono::milliseconds(120));
        // A fifth digit, from the keypad or the keyboard, is ignored.
        f.state->addDigit(QStringLiteral("5"));
        // A digit key is still reported as handled when the buffer is full, although it changes
        // nothing. During a validation the same call returns false, see
        // nothingMovesWhileValidating.
        QVERIFY(f.state->handleKey(Qt::Key_6, false));
        QCOMPARE(f.state->digitCount(), 4);
        QCOMPARE(f.submitTimer()->starts(), 1);
        // Reaching four digits only arms the timer; the validator must not run before it fires.
        QVERIFY(f.validated.isEmpty());

        QVERIFY(f.submitTimer()->fire());
        QCOMPARE(f.validated, QStringList{QStringLiteral("1234")});
        QCOMPARE(finished.count(), 1);
        // takeResult() empties the slot it reads from, so the record has to be kept in a local for
        // the checks that follow.
        const std::optional<PinValidationResult> result = f.state->takeResult();
        QVERIFY(result && result->isValid);
        QCOMPARE(result->pin, QStringLiteral("1234"));
        // The record goes to one caller only; the dialog keeps no digit.
        QVERIFY(!f.state->takeResult());
        QCOMPARE(f.state->digitCount(), 0);
    }

    void keyboardEntry_data()
    {
        QTest::addColumn<QList<int>>("keys");
        // One entry per key, where 1 marks an auto-repeat event. The test turns it into the bool
        // that handleKey takes.
        QTest::addColumn<QList<int>>("repeats");
        // The expected return value of handleKey for each key: true when the dialog claims the
        // key, false when it leaves it to others.
        QTest::addColumn<QList<bool>>("handled");
        QTest::addColumn<int>("digits");
        // An empty string means that no submission may be pending once the keys are played.
        QTest::addColumn<QString>("submitted");
        QTest::newRow("main row digits") << QList<int>{Qt::Key_4, Qt::Key_8, Qt::Key_1, Qt::Key_7}
                                         << QList<int>{0, 0, 0, 0} << QList<bool>{true, true, true, true} << 4
                                         << "4817";
        // The first press types a 2, and the two repeats return false and add nothing, so the
        // count ends at 1 instead of 3.
        QTest::newRow("held key types once") << QList<int>{Qt::Key_2, Qt::Key_2, Qt::Key_2}
                                             << QList<int>{0, 1, 1} << QList<bool>{true, false, false} << 1 << "";
        // Only the 1 is claimed. The other six keys return false and leave both the count and the
        // timer as they were.
        QTest::newRow("enter, escape, letters and delete are not handled")
            << QList<int>{Qt::Key_1, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_A, Qt::Key_Delete,
                          Qt::Key_Space}
            << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<bool>{true, false, false, false, false, false, false} << 1
            << "";
        // Goes 1, 12, 1, 13: backspace takes the last digit, and two digits are too few to arm the
        // timer.
        QTest::newRow("backspace erases") << QList<int>{Qt::Key_1, Qt::Key_2, Qt::Key_Backspace, Qt::Key_3}
                                          << QList<int>{0, 0, 0, 0} << QList<bool>{true, true, true, true} << 2 << "";
        // Nothing is left to erase, yet the key is claimed, so the return value does not tell
        // whether the buffer changed.
        QTest::newRow("backspace on empty is still the dialog's")
            << QList<int>{Qt::Key_Backspace} << QList<int>{0} << QList<bool>{true} << 0 << "";
    }

    void keyboardEntry()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<int>, repeats);
        QFETCH(QList<bool>, handled);
        QFETCH(int, digits);
        QFETCH(QString, submitted);
        Fixture f;
        f.open();
        // The return value is compared key by key, so a mismatch stops the row at the key that
        // caused it.
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(f.state->handleKey(keys.at(i), repeats.at(i) != 0), handled.at(i));
        QCOMPARE(f.state->digitCount(), digits);
        if (!submitted.isEmpty()) {
            QVERIFY(f.submitTimer()->fire());
            QCOMPARE(f.validated, QStringList{submitted});
        } else {
            QVERIFY(!f.submitTimer()->isActive());
        }
    }

    // A string is taken only when it is exactly one ASCII digit. "12" is refused whole and not cut
    // to its first digit, and the Arabic-Indic three is refused although Unicode classes it as a
    // digit, so a test based on QChar::isDigit would let it through. The null string must be
    // harmless too.
    void keypadRefusesAnythingButOneDigit()
    {
        Fixture f;
        f.open();
        for (const QString &bad : {QStringLiteral("a"), QStringLiteral("12"), QStringLiteral(" "),
                                   QStringLiteral("٣"), QString()})
            f.state->addDigit(bad);
        QCOMPARE(f.state->digitCount(), 0);
    }

    // With 1234 pending, an erase leaves 123 and has to stop the timer, or a PIN of three digits
    // would be submitted. Typing 9 completes 1239 and arms it again.
    void eraseCancelsThePendingSubmission()
    {
        Fixture f;
        f.open();
        f.type(QStringLiteral("1234"));
        QVERIFY(f.submitTimer()->isActive());
        f.state->removeDigit();
        QVERIFY(!f.submitTimer()->isActive());
        // fire() returns false on a timer that is not running, which is how the tests tell a
        // cancelled submission from one that went ahead.
        QVERIFY(!f.submitTimer()->fire());
        QCOMPARE(f.state->digitCount(), 3);
        f.type(QStringLiteral("9"));
        QVERIFY(f.submitTimer()->fire());
        QCOMPARE(f.validated, QStringList{QStringLiteral("1239")});
    }

    void refusalShowsMessageThenClears_data()
    {
        // An optional keeps "no message given" apart from a message. Without one the dialog falls
        // back to its own text, "PIN incorrect".
        QTest::addColumn<std::optional<QString>>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("caller's message") << std::optional<QString>(QStringLiteral("Le devis a expiré."))
                                          << "Le devis a expiré.";
        QTest::newRow("no message") << std::optional<QString>() << "PIN incorrect";
    }

    // A refusal happens in two steps: the text appears at once while the four digits stay, then
    // the reset timer empties the buffer. The text outlives that reset and goes away with the next
    // accepted digit. A refusal does not emit finished, so the dialog remains open for another
    // try.
    void refusalShowsMessageThenClears()
    {
        QFETCH(std::optional<QString>, message);
        QFETCH(QString, shown);
        Fixture f;
        int calls = 0;
        // The lambda refers to locals of the test, which works because its coroutine finishes
        // inside fire() while they are still alive.
        f.open([&](QString) -> QCoro::Task<PinValidationResult> {
            ++calls;
            co_return PinValidationResult::refused(message);
        });
        QSignalSpy errors(f.state.get(), &PinDialogState::errorShown);
        QSignalSpy finished(f.state.get(), &PinDialogState::finished);
        f.type(QStringLiteral("0000"));
        QVERIFY(f.submitTimer()->fire());
        QCOMPARE(calls, 1);
        QCOMPARE(f.state->errorText(), shown);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(finished.count(), 0);
        // Validation is over as soon as the answer is in; the wait for the reset is a separate
        // state with validating() already false.
        QVERIFY(!f.state->validating());
        // Four digits stay for up to 500 ms; a digit typed meanwhile is ignored.
        QCOMPARE(f.state->digitCount(), 4);
        QCOMPARE(f.resetTimer()->interval(), std::chrono::milliseconds(500));
        f.state->addDigit(QStringLiteral("1"));
        QCOMPARE(f.state->digitCount(), 4);
        QVERIFY(f.resetTimer()->fire());
        QCOMPARE(f.state->digitCount(), 0);
        // The message stays until the next digit.
        QCOMPARE(f.state->errorText(), shown);
        f.state->addDigit(QStringLiteral("1"));
        QVERIFY(!f.state->hasError());
    }

    // An erase while the refusal is on display counts as the start of a correction: 5555 becomes
    // 555 and the error goes. The reset timer must stop as well, or it would wipe the three digits
    // the person chose to keep.
    void eraseDuringTheClearingKeepsThreeDigits()
    {
        Fixture f;
        f.open([](QString) -> QCoro::Task<PinValidationResult> { co_return PinValidationResult::refused(); });
        f.type(QStringLiteral("5555"));
        QVERIFY(f.submitTimer()->fire());
        QVERIFY(f.state->hasError());
        f.state->removeDigit();
        QCOMPARE(f.state->digitCount(), 3);
        QVERIFY(!f.state->hasError());
        QVERIFY(!f.resetTimer()->isActive());
    }

    // An exception from the validator ends as a refusal with a general text. The what() string is
    // internal detail and must not reach the screen, and validating() must drop back to false or
    // the dialog would stay blocked.
    void throwingValidatorShowsAFixedText()
    {
        Fixture f;
        f.open([](QString) -> QCoro::Task<PinValidationResult> {
            throw std::runtime_error("détail interne");
            // Never reached, but a co_return in the body is what makes this lambda a coroutine.
            // Without it the exception would leave the call itself instead of being carried by the
            // task.
            co_return PinValidationResult::refused();
        });
        f.type(QStringLiteral("2468"));
        QVERIFY(f.submitTimer()->fire());
        QCOMPARE(f.state->errorText(), QStringLiteral("Erreur de validation"));
        QVERIFY(!f.state->validating());
        QVERIFY(!f.state->isClosed());
    }

    // While the validator is suspended on the gate, cancel, back, erase and keys are all without
    // effect: the PIN is already on its way, and the dialog must not close or change under it.
    // Once released, the original 1357 comes back as the result.
    void nothingMovesWhileValidating()
    {
        Fixture f;
        Gate gate;
        f.open([&](QString pin) -> QCoro::Task<PinValidationResult> {
            co_await qCoro(&gate, &Gate::released);
            co_return PinValidationResult::accepted(pin);
        });
        QSignalSpy finished(f.state.get(), &PinDialogState::finished);
        f.type(QStringLiteral("1357"));
        QVERIFY(f.submitTimer()->fire());
        QVERIFY(f.state->validating());
        f.state->cancel();
        // back() returns false to say that the dialog did not close; in cancelReturnsNoRecord it
        // returns true.
        QVERIFY(!f.state->back());
        f.state->removeDigit();
        QVERIFY(!f.state->handleKey(Qt::Key_Backspace, false));
        QVERIFY(!f.state->handleKey(Qt::Key_1, false));
        QCOMPARE(f.state->digitCount(), 4);
        QCOMPARE(finished.count(), 0);
        gate.release();
        // Polls with the event loop running, so the check does not depend on the coroutine
        // resuming directly inside release().
        QTRY_COMPARE(finished.count(), 1);
        const std::optional<PinValidationResult> result = f.state->takeResult();
        QVERIFY(result);
        QCOMPARE(result->pin, QStringLiteral("1357"));
    }

    // Cancelling with 1234 already pending emits finished once, stops the timer and wipes the
    // digits. Callers cannot read success from finished alone: a missing record in takeResult() is
    // what marks the cancel.
    void cancelReturnsNoRecord()
    {
        Fixture f;
        f.open();
        QSignalSpy finished(f.state.get(), &PinDialogState::finished);
        f.type(QStringLiteral("1234"));
        f.state->cancel();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!f.state->takeResult());
        QVERIFY(!f.submitTimer()->isActive());
        QVERIFY(f.validated.isEmpty());
        QCOMPARE(f.state->digitCount(), 0);

        // The first dialog is closed by now, so back() is tried on a fresh one.
        Fixture g;
        g.open();
        QSignalSpy backFinished(g.state.get(), &PinDialogState::finished);
        QVERIFY(g.state->back());
        QCOMPARE(backFinished.count(), 1);
        QVERIFY(!g.state->takeResult());
    }

    // The timer does run out here, so fire() returns true, but a dialog covered by another must
    // not submit. The digits stay at 8642, and an erase followed by a new fourth digit arms the
    // timer again. The list then holds one entry, from the second firing only.
    void notTopmostWhenTheTimerFires()
    {
        Fixture f;
        f.open();
        f.type(QStringLiteral("8642"));
        f.state->setCurrent(false);
        QVERIFY(f.submitTimer()->fire());
        QVERIFY(f.validated.isEmpty());
        QCOMPARE(f.state->digitCount(), 4);
        f.state->setCurrent(true);
        f.state->removeDigit();
        f.type(QStringLiteral("2"));
        QVERIFY(f.submitTimer()->fire());
        QCOMPARE(f.validated, QStringList{QStringLiteral("8642")});
    }

    // Here the dialog is covered after validation began. The validator accepts, but the answer is
    // discarded without a finished signal or an error, and the four digits remain.
    void answerDroppedWhenCoveredDuringValidation()
    {
        Fixture f;
        Gate gate;
        f.open([&](QString pin) -> QCoro::Task<PinValidationResult> {
            co_await qCoro(&gate, &Gate::released);
            co_return PinValidationResult::accepted(pin);
        });
        QSignalSpy finished(f.state.get(), &PinDialogState::finished);
        f.type(QStringLiteral("1111"));
        QVERIFY(f.submitTimer()->fire());
        f.state->setCurrent(false);
        gate.release();
        // Waiting for validating() to drop ensures that the answer was processed before the
        // absence of a signal is checked.
        QTRY_VERIFY(!f.state->validating());
        QCOMPARE(finished.count(), 0);
        QVERIFY(!f.state->hasError());
        QCOMPARE(f.state->digitCount(), 4);
    }

    // A sign-in or sign-out after opening: the validator is never called.
    void sessionChangeRefusesThePin_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::newRow("new sign-in") << false;
        QTest::newRow("sign-out") << true;
    }

    void sessionChangeRefusesThePin()
    {
        QFETCH(bool, signOut);
        Fixture f;
        // The session has to exist before open(), since the dialog takes its reference generation
        // when it is created.
        runTask(f.client.saveToken(AuthFixture::accessToken(QStringLiteral("u-1"), AuthFixture::jti('1')),
                                   QStringLiteral("u-1")));
        f.open();
        const qint64 opened = f.state->openedGeneration();
        if (signOut)
            runTask(f.client.logout());
        else
            runTask(f.client.saveToken(AuthFixture::accessToken(QStringLiteral("u-2"), AuthFixture::jti('2')),
                                       QStringLiteral("u-2")));
        // Guards the setup: if the epoch had not moved, the refusals below would prove nothing
        // about the session check.
        QVERIFY(f.client.sessionEpoch() != opened);

        // Two rounds show that the refusal is lasting and not spent by the first attempt. The
        // reset timer must fire in each round, because the second 4321 can only be typed into an
        // emptied buffer.
        for (int attempt = 0; attempt < 2; ++attempt) {
            f.type(QStringLiteral("4321"));
            QVERIFY(f.submitTimer()->fire());
            QCOMPARE(f.state->errorText(), QStringLiteral("La session a changé. Rouvrez cette opération."));
            QVERIFY(f.resetTimer()->fire());
        }
        QVERIFY(f.validated.isEmpty());
        QVERIFY(!f.state->takeResult());
    }

    // A token rotation keeps the session: the dialog still returns its PIN.
    void tokenRotationKeepsTheDialog()
    {
        Fixture f;
        const QString oldJti = AuthFixture::jti('1');
        const QString newJti = AuthFixture::jti('1');
        const QString oldToken = AuthFixture::accessToken(QStringLiteral("u-1"), oldJti);
        const QString oldRefresh = AuthFixture::refreshToken(oldJti, QLatin1Char('a'));
        // Both tokens are built for u-1 from the same jti argument; the trailing x sets the new
        // string apart from the old one.
        const QString newToken = AuthFixture::accessToken(QStringLiteral("u-1"), newJti) + QStringLiteral("x");
        const QString newRefresh = AuthFixture::refreshToken(newJti, QLatin1Char('b'));
        runTask(f.client.saveToken(oldToken, QStringLiteral("u-1"), oldRefresh));

        // Queued for one use, ahead of the standing 200 below. The first GET gets the 401, the
        // client refreshes its token, and the repeated GET succeeds.
        f.service.enqueue("GET", "/auth/profile",
                          FakeResponse::json(401, {{"success", false},
                                                   {"error", "Session expirée"},
                                                   {"error_code", "access_session_rejected"}}));
        f.service.on("GET", "/auth/profile", FakeResponse::json({{"success", true}}));
        f.service.on("POST", "/auth/refresh",
                     FakeResponse::json({{"success", true},
                                         {"user_id", "u-1"},
                                         {"token", newToken},
                                         {"refresh_token", newRefresh}}));

        f.open();
        const qint64 opened = f.client.sessionEpoch();
        // Half of the PIN is typed before the rotation and half after it, so 97 and 31 must join
        // to 9731: the rotation may neither clear the buffer nor trip the session guard.
        f.type(QStringLiteral("97"));
        const HttpResponse answer = runTask(f.client.get(QStringLiteral("/auth/profile")));
        QCOMPARE(answer.statusCode, 200);
        // One refresh call proves that the rotation really took place; the 200 alone would not
        // show it.
        QCOMPARE(f.service.countOf("POST", "/auth/refresh"), 1);
        QCOMPARE(f.client.sessionEpoch(), opened);

        f.type(QStringLiteral("31"));
        QVERIFY(f.submitTimer()->fire());
        QCOMPARE(f.validated, QStringList{QStringLiteral("9731")});
        QVERIFY(f.state->takeResult());
    }

    // The PIN goes from the dialog to the one request that needs it: it is
    // readable from no property of the dialog while typed, and neither the
    // request nor the service's refusal puts it in the log.
    void pinNeverLoggedNorExposed()
    {
        // Declared before the fixture, so it is already listening when the client starts and
        // outlives everything that might log.
        AuthFixture::LogCatcher logs;
        Fixture f;
        f.service.on("POST", "/auth/pin/verify",
                     FakeResponse::json(400, {{"success", false},
                                              {"error", "PIN incorrect"},
                                              {"code", "transaction_pin_invalid"}}));
        f.open([&f](QString pin) -> QCoro::Task<PinValidationResult> {
            const OrderedJson body = OrderedJson::object({{QStringLiteral("pin"), OrderedJson(pin)}});
            RequestOptions options;
            // A real request, so the coroutine suspends until the service answers and the
            // submission does not finish inside fire().
            QCoro::Task<HttpResponse> verifying = HttpClientTestAccess::post(f.client, QStringLiteral("/auth/pin/verify"), body, options);
            try {
                co_await std::move(verifying);
            } catch (...) {
                co_return PinValidationResult::refused(QStringLiteral("PIN incorrect"));
            }
            co_return PinValidationResult::accepted(pin);
        });
        f.type(QStringLiteral("4817"));
        const QMetaObject *meta = f.state->metaObject();
        // Runs before the timer fires, while the buffer holds all four digits. propertyCount()
        // includes inherited properties, so those of QObject are read too.
        for (int i = 0; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            QVERIFY2(!property.read(f.state.get()).toString().contains(QStringLiteral("4817")), property.name());
        }
        QVERIFY(f.submitTimer()->fire());
        QTRY_COMPARE(f.state->errorText(), QStringLiteral("PIN incorrect"));
        QVERIFY(f.service.last());
        QVERIFY(f.service.last()->body.contains("4817")); // it did reach the service
        // Shows that the catcher does see this request, without which the final check would pass
        // on an empty log.
        QVERIFY(logs.anyContains(QStringLiteral("/auth/pin/verify"))); // the request was logged
        // Destroys the dialog before the last check, so anything logged while it goes away is
        // covered as well.
        f.state.reset();
        QVERIFY(!logs.anyContains(QStringLiteral("4817")));
    }

    // Each proposal is taken whole or refused whole in favour of the previous text. "12 34" is not
    // reduced to 1234, and a fifth digit leaves 1234. Length is not compared with the previous
    // text, so pasting 123 over 9 is accepted, as is clearing the field.
    void inputFormatter_data()
    {
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty") << "12" << "" << "";
        QTest::newRow("one digit") << "" << "7" << "7";
        QTest::newRow("four digits") << "123" << "1234" << "1234";
        QTest::newRow("fifth digit") << "1234" << "12345" << "1234";
        QTest::newRow("letter") << "12" << "12a" << "12";
        QTest::newRow("pasted with spaces") << "" << "12 34" << "";
        QTest::newRow("pasted with a blank around") << "" << " 1234" << "";
        QTest::newRow("three digits pasted") << "9" << "123" << "123";
        QTest::newRow("arabic-indic digits") << "1" << "١٢" << "1";
    }

    void inputFormatter()
    {
        QFETCH(QString, previous);
        QFETCH(QString, proposed);
        QFETCH(QString, kept);
        QCOMPARE(transactionPinInputFormatter(previous, proposed), kept);
    }
};

// A QCoreApplication is enough here: the sockets and the QTRY macros need an event loop, but
// nothing opens a window.
QTEST_GUILESS_MAIN(TestPinDialogState)
#include "tst_pin_dialog_state.moc"
