// The lock screen's state against the fake wallet service: the device
// unlock check at start, the PIN typed on the keypad and checked 120 ms
// after the fourth digit (never for another session, page or lock state),
// the refusal titles, the device check with its in-app credential prompt,
// and the way back to sign-in for an account without a PIN. Also the device
// unlock service itself over a scripted platform.

#include "signin_fixture.h"

#include "foundation/auth/biometric_service.h"
#include "foundation/signin/security_screen_state.h"
#include "support/scripted_local_authenticator.h"

#include <QSignalSpy>
#include <QStandardPaths>

using namespace SigninFixture;
using Outcome = LocalAuthResult::Outcome;

namespace {

// Bundles the locked session, the scripted device and the page's state. The order of members
// matters: biometrics holds pointers to platform and preferences, and the state uses all that
// stands above it, so the state comes last and is destroyed first.
struct LockScreen {
    Session session;
    ScriptedLocalAuthenticator platform;
    MemoryPreferencesStore preferences;
    BiometricService biometrics;
    ManualTimers timers;
    std::unique_ptr<SecurityScreenState> state;

    // Signs u-1 in and locks the session, with or without a PIN. The page is not opened yet, so a
    // test can still script the device and the stored choice that open() will meet.
    explicit LockScreen(bool hasPin = true)
    {
        session.start();
        session.signInLocked(QStringLiteral("u-1"), hasPin);
        biometrics.setPlatform(&platform, &preferences);
    }
    // Builds the page's state, which runs its device check once.
    void open()
    {
        // The timer factory replaces real timers with manual ones, so the delay after the fourth
        // digit passes when the test says so, not by the clock.
        state = std::make_unique<SecurityScreenState>(biometrics, timers.factory());
        state->setAuth(session.auth.get());
        state->start();
        // Gives the event loop one turn, so that work queued by start() can begin. A test that
        // needs the check finished still waits on working().
        QTest::qWait(0);
    }
    // Takes the first timer the factory made, so open() must have run before.
    ManualTimer *pinTimer() const { return timers.at(0); }
    // Presses the digits one by one, as the keypad does. Characters that are no digits go through
    // too, which lets a test check that the state drops them.
    void type(const QString &digits)
    {
        for (const QChar digit : digits)
            state->pressDigit(QString(digit));
    }
    int pinChecks() const { return session.service.countOf("POST", "/auth/pin/verify"); }
    // Fires the 120 ms timer and waits for the check it may start.
    void fireAndSettle()
    {
        pinTimer()->fire();
        // If firing started no check, working() is already false and the wait ends at once. The
        // same helper therefore serves the tests that expect a request and those that expect none.
        QVERIFY(QTest::qWaitFor([this] { return !state->working(); }, zorvane::testing::waitBudget(5000)));
    }
};

} // namespace

class TestSecurityScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Covers what the page finds when it opens. The tone is carried as an int and compared after
    // the same cast.
    void deviceCheckAtStart_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Device unlock is enabled in this row on purpose: the lack of support must win over the
        // stored choice and set the warning.
        QTest::newRow("unsupported") << false << true << int(OperationFeedbackTone::Warning) << "Biométrie indisponible"
                                     << "Utilisez votre code PIN pour accéder à l'application.";
        QTest::newRow("supported, not enabled")
            << true << false << int(OperationFeedbackTone::Info) << "Application verrouillée"
            << "Entrez votre code PIN pour continuer. La biométrie est désactivée.";
        QTest::newRow("enabled, check refused")
            << true << true << int(OperationFeedbackTone::Warning) << "Authentification annulée"
            << "Utilisez votre code PIN pour continuer.";
    }

    void deviceCheckAtStart()
    {
        QFETCH(bool, supported);
        QFETCH(bool, enabled);
        QFETCH(int, tone);
        QFETCH(QString, title);
        QFETCH(QString, message);
        LockScreen s;
        s.platform.supported = supported;
        // Consumed only in the row where a check runs. The other two rows must reach their texts
        // without asking the platform, which the count of checks confirms.
        s.platform.outcomes = {Outcome::refused};
        // The stored choice has to be in place before open(), because the page reads it during its
        // check at start.
        s.preferences.setBool(QString::fromLatin1(BiometricService::enabledKey), enabled);
        s.open();
        QTRY_VERIFY(!s.state->working());
        QCOMPARE(int(s.state->statusTone()), tone);
        QCOMPARE(s.state->statusTitle(), title);
        QCOMPARE(s.state->statusMessage(), message);
        // A refused check does not take the action away: in the third row it stays available for
        // another try.
        QCOMPARE(s.state->biometricActionAvailable(), supported && enabled);
        QCOMPARE(s.platform.checks, supported && enabled ? 1 : 0);
        QVERIFY(s.session.auth->isLocked());
        // The check runs once per page, not at every rebuild.
        s.state->start();
        // Calling start() again leaves the count unchanged, so a second prompt cannot come from a
        // repeated start.
        QCOMPARE(s.platform.checks, supported && enabled ? 1 : 0);
    }

    void pinCheckedAfterTheFourthDigit()
    {
        LockScreen s;
        s.open();
        s.session.service.on("POST", "/auth/pin/verify", FakeResponse::json({{"success", true}}));
        s.type(QStringLiteral("123"));
        // Three digits do not arm the timer; the fourth does.
        QVERIFY(!s.pinTimer()->isActive());
        // The 4 completes the PIN and arms the timer, and the 5 arrives while the check is
        // pending. The entry must stay 1234, as the body of the request shows further down.
        s.type(QStringLiteral("45"));
        QCOMPARE(s.state->digitCount(), 4); // the fifth digit is ignored
        QVERIFY(s.pinTimer()->isActive());
        // Reads the delay from the manual timer, so the 120 ms are verified without waiting for
        // them.
        QCOMPARE(s.pinTimer()->interval(), std::chrono::milliseconds(120));
        s.fireAndSettle();
        QCOMPARE(s.pinChecks(), 1);
        QCOMPARE(s.session.service.requestsTo("POST", "/auth/pin/verify").first().json().value("pin").toString(),
                 QStringLiteral("1234"));
        QVERIFY(!s.session.auth->isLocked());
        QCOMPARE(s.state->statusTitle(), QStringLiteral("Accès autorisé"));
        QCOMPARE(s.state->statusTone(), OperationFeedbackTone::Success);
    }

    // The pending check can be taken back: erasing a digit before the timer fires stops it, and
    // the incomplete PIN is not sent.
    void erasingCancelsThePendingCheck()
    {
        LockScreen s;
        s.open();
        s.type(QStringLiteral("1234"));
        s.state->backspace();
        QVERIFY(!s.pinTimer()->isActive());
        QCOMPARE(s.state->digitCount(), 3);
        // A character that is no digit leaves the count at 3, so it cannot complete the PIN in
        // place of the erased digit.
        s.type(QStringLiteral("x"));
        QCOMPARE(s.state->digitCount(), 3);
        QCOMPARE(s.pinChecks(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::newRow("wrong PIN") << 400 << "PIN incorrect" << "Code PIN incorrect";
        // The refusal is recognised by its words, whatever their case and order: "pin" with
        // "INVALIDE" gets the same title as "PIN incorrect".
        QTest::newRow("wrong PIN, other words") << 400 << "Votre pin est INVALIDE." << "Code PIN incorrect";
        // A failure that does not concern the PIN must not tell the person that the PIN was wrong.
        QTest::newRow("not a refusal of the PIN") << 503 << "Service en maintenance" << "Vérification du PIN indisponible";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(QString, title);
        LockScreen s;
        s.open();
        s.session.service.on("POST", "/auth/pin/verify", FakeResponse::json(status, {{"success", false}, {"error", error}}));
        // The spy needs the state, which exists only once open() has built it.
        QSignalSpy shakes(s.state.get(), &SecurityScreenState::pinRefused);
        s.type(QStringLiteral("0000"));
        s.fireAndSettle();
        QCOMPARE(s.pinChecks(), 1);
        QCOMPARE(s.state->statusTitle(), title);
        QCOMPARE(s.state->statusTone(), OperationFeedbackTone::Error);
        // For the two PIN refusals the service's own words are shown unchanged. The text shown for
        // a 503 is not compared here.
        if (status != 503)
            QCOMPARE(s.state->statusMessage(), error);
        // The entry is emptied and the shake is signalled in all three rows, so the person can
        // type again at once, while the session stays locked.
        QCOMPARE(s.state->digitCount(), 0);
        QCOMPARE(shakes.count(), 1);
        QVERIFY(s.session.auth->isLocked());
    }

    void sessionChangeDuringTheWindowSendsNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("new session generation") << "generation";
        QTest::newRow("page no longer current") << "route";
        QTest::newRow("no longer locked") << "unlocked";
        QTest::newRow("signed out") << "signed-out";
    }

    // The fourth digit starts a window of 120 ms in which the situation can change. The change is
    // made inside it and the timer fired afterwards, so a check decided on at typing time must
    // still be dropped.
    void sessionChangeDuringTheWindowSendsNothing()
    {
        QFETCH(QString, change);
        LockScreen s;
        s.open();
        s.session.service.on("POST", "/auth/pin/verify", FakeResponse::json({{"success", true}}));
        s.type(QStringLiteral("1234"));
        QVERIFY(s.pinTimer()->isActive());
        // The new tokens belong to the same user, u-1, so comparing user ids would not notice the
        // change; the session itself has to be compared.
        if (change == QLatin1String("generation")) {
            // Another session is stored under the same holder: a new epoch.
            runTask(s.session.client.saveToken(AuthFixture::accessToken("u-1", AuthFixture::jti('2')), "u-1",
                                               AuthFixture::refreshToken(AuthFixture::jti('2'))));
        } else if (change == QLatin1String("route")) {
            s.state->setRouteCurrent(false);
        } else if (change == QLatin1String("unlocked")) {
            s.session.auth->unlock();
        } else {
            runTask(s.session.auth->logout());
        }
        s.fireAndSettle();
        // The service is set to accept any PIN, so a check that slipped through would show up in
        // this count.
        QCOMPARE(s.pinChecks(), 0);
        // The digits typed for the earlier situation are dropped as well, and cannot be completed
        // or sent later.
        QCOMPARE(s.state->digitCount(), 0);
    }

    void deviceCheckWithCredentialPrompt()
    {
        LockScreen s;
        s.platform.asksCredential = true;
        s.open();
        // The first opening finds no stored choice, so device unlock counts as off and no prompt
        // appears.
        QVERIFY(s.state->biometricActionAvailable() == false);
        s.preferences.setBool(QString::fromLatin1(BiometricService::enabledKey), true);
        // The first state is destroyed before the second is built. Assigning in open() alone would
        // construct the new one while the old one still lived.
        s.state.reset();
        s.open();
        QTRY_VERIFY(s.state->credentialPromptVisible());
        // The check stays in progress for as long as the prompt waits for its answer.
        QVERIFY(s.state->working());
        QCOMPARE(s.platform.lastRequest.reason, QStringLiteral("Authentifiez-vous pour déverrouiller Zorvane"));
        QCOMPARE(s.platform.lastRequest.title, QStringLiteral("Zorvane - Sécurité"));
        QCOMPARE(s.platform.lastRequest.cancelLabel, QStringLiteral("Annuler"));
        // The request does not insist on a biometric, which leaves room for the device's
        // credential asked for here.
        QVERIFY(!s.platform.lastRequest.biometricOnly);
        // While the check runs the keypad is ignored.
        s.type(QStringLiteral("1"));
        QCOMPARE(s.state->digitCount(), 0);

        // A cancelled prompt leaves the session locked with the warning.
        s.state->cancelCredential();
        // The cancellation comes back through the platform's check, so the result is waited for,
        // not read at once.
        QTRY_VERIFY(!s.state->working());
        QCOMPARE(s.state->statusTitle(), QStringLiteral("Authentification annulée"));
        QVERIFY(s.session.auth->isLocked());

        // The right secret unlocks, without a service call.
        s.state->authenticateDevice();
        // A new attempt goes through authenticateDevice(), since the check of start() runs once
        // per page.
        QTRY_VERIFY(s.state->credentialPromptVisible());
        s.state->answerCredential(QStringLiteral("secret"));
        QTRY_VERIFY(!s.state->working());
        QCOMPARE(s.state->statusTitle(), QStringLiteral("Accès validé"));
        QCOMPARE(s.state->statusMessage(), QStringLiteral("Authentification biométrique réussie."));
        QVERIFY(!s.session.auth->isLocked());
        // Unlocking by the device leaves the PIN route of the service untouched.
        QCOMPARE(s.pinChecks(), 0);
    }

    void deviceCheckFailureAndSessionChange()
    {
        LockScreen s;
        // This opening happens before the choice is stored, so it runs no check and the scripted
        // failure is left for the second opening.
        s.open();
        s.preferences.setBool(QString::fromLatin1(BiometricService::enabledKey), true);
        s.platform.outcomes = {Outcome::failed};
        // The catcher has to exist before the page is opened again, because the failure is logged
        // during the check at start.
        AuthFixture::LogCatcher log;
        s.state.reset();
        s.open();
        QTRY_VERIFY(!s.state->working());
        // A failure of the check itself is an error with its own title, unlike a refusal or a
        // cancellation, which gives the warning "Authentification annulée".
        QCOMPARE(s.state->statusTitle(), QStringLiteral("Erreur biométrique"));
        QCOMPARE(s.state->statusTone(), OperationFeedbackTone::Error);
        QVERIFY(log.anyContains(QStringLiteral("[BiometricService] Authentication error: scripted")));

        // A check that passes after the session changed unlocks nothing.
        s.platform.asksCredential = true;
        s.state->authenticateDevice();
        QTRY_VERIFY(s.state->credentialPromptVisible());
        // The session is replaced while the prompt is still open, so the correct secret given next
        // answers a check begun for the previous session.
        runTask(s.session.client.saveToken(AuthFixture::accessToken("u-1", AuthFixture::jti('3')), "u-1",
                                           AuthFixture::refreshToken(AuthFixture::jti('3'))));
        s.state->answerCredential(QStringLiteral("secret"));
        QTRY_VERIFY(!s.state->working());
        // The check passed, yet the lock stays: the result is applied only to the session it was
        // started for.
        QVERIFY(s.session.auth->isLocked());
    }

    void accountWithoutPinIsLedToSignIn()
    {
        LockScreen s(false);
        // Device unlock is enabled so that the missing PIN is the one reason left for the count of
        // 0 checks below.
        s.preferences.setBool(QString::fromLatin1(BiometricService::enabledKey), true);
        s.open();
        QVERIFY(s.state->missingPin());
        QCOMPARE(s.platform.checks, 0);
        // Without a PIN there is nothing to compare with, so the keypad takes no digits, and
        // asking for the device check directly starts none either.
        s.type(QStringLiteral("1234"));
        QCOMPARE(s.state->digitCount(), 0);
        s.state->authenticateDevice();
        QCOMPARE(s.platform.checks, 0);

        QSignalSpy asked(s.state.get(), &SecurityScreenState::confirmationRequested);
        // The flag chooses the wording: true asks for a new sign-in, false for an ordinary
        // sign-out. Both go through the same signal and the same answer.
        s.state->confirmLogout(true);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Reconnexion requise"));
        // In the signal's arguments, index 0 is the title and index 2 the label of the confirming
        // button.
        QCOMPARE(asked.first().at(2).toString(), QStringLiteral("Se déconnecter"));
        // Declined: still signed in; confirmed: signed out.
        s.state->answerLogoutConfirmation(false);
        QVERIFY(s.session.auth->isAuthenticated());
        s.state->confirmLogout(false);
        QCOMPARE(asked.last().at(0).toString(), QStringLiteral("Se déconnecter ?"));
        s.state->answerLogoutConfirmation(true);
        // Signing out runs as a task, so both the session and the page's working flag are waited
        // for.
        QTRY_VERIFY(!s.session.auth->isAuthenticated());
        QTRY_VERIFY(!s.state->working());
    }

    void unlockIsNotOpenToQml()
    {
        // Only the C++ path of the lock screen, after its check, unlocks.
        QCOMPARE(AuthProvider::staticMetaObject.indexOfMethod("unlock()"), -1);
        // indexOfMethod() finds signals, slots and invokable methods and gives -1 for the rest.
        // Finding lock() shows that the -1 above means a method kept from QML and not a lookup
        // that finds nothing.
        QVERIFY(AuthProvider::staticMetaObject.indexOfMethod("lock()") >= 0);
    }

    void biometricService()
    {
        ScriptedLocalAuthenticator platform;
        MemoryPreferencesStore preferences;
        BiometricService service;
        service.setPlatform(&platform, &preferences);
        // A fresh installation has not chosen: off, even on a supported device.
        QVERIFY(!runTask(service.isBiometricEnabled()));
        QVERIFY(runTask(service.isDeviceSupported()));
        // Both conditions are needed: the device is supported, but the choice has not been made.
        QVERIFY(!runTask(service.shouldUseBiometric()));
        QVERIFY(runTask(service.setBiometricEnabled(true)));
        // The key is spelled out instead of taken from enabledKey. If the constant changed,
        // choices already stored under the old name would no longer be found, and this line would
        // fail.
        QCOMPARE(preferences.boolValue(QStringLiteral("zorvane_biometric_enabled")), std::optional<bool>(true));
        QVERIFY(runTask(service.shouldUseBiometric()));
        platform.supported = false;
        // The choice is still stored as true, so the answer turns on the missing support alone.
        QVERIFY(!runTask(service.shouldUseBiometric()));
        platform.biometrics = true; // a sensor alone counts as supported
        QVERIFY(runTask(service.isDeviceSupported()));

        AuthFixture::LogCatcher log;
        // The outcomes are used up in order, one per attempt. Refused and cancelled both come out
        // as refused and log nothing; failed stays apart and is logged.
        platform.outcomes = {Outcome::refused, Outcome::cancelled, Outcome::failed};
        const LocalCredentialPrompt none;
        QCOMPARE(runTask(service.authenticate(BiometricService::defaultReason(), none)),
                 BiometricService::Outcome::refused);
        QCOMPARE(runTask(service.authenticate(BiometricService::defaultReason(), none)),
                 BiometricService::Outcome::refused);
        QVERIFY(!log.anyContains(QStringLiteral("[BiometricService]")));
        QCOMPARE(runTask(service.authenticate(BiometricService::defaultReason(), none)),
                 BiometricService::Outcome::failed);
        QVERIFY(log.anyContains(QStringLiteral("[BiometricService] Authentication error: scripted")));

        // The settings use the same service, so they see the choice stored above. Their request
        // differs in its reason, which speaks of activating device unlock.
        DeviceUnlockSettings settings(service);
        platform.outcomes = {Outcome::passed};
        QVERIFY(runTask(settings.authenticate(none)));
        QCOMPARE(platform.lastRequest.reason, QStringLiteral("Confirmez l’activation de la biométrie pour Zorvane"));
        QVERIFY(runTask(settings.enabled()));

        // Without a platform facility: unsupported, and every attempt fails.
        BiometricService bare;
        QVERIFY(!runTask(bare.isDeviceSupported()));
        QVERIFY(!runTask(bare.isBiometricEnabled()));
        QCOMPARE(runTask(bare.authenticate(BiometricService::defaultReason(), none)), BiometricService::Outcome::failed);
    }
};

// The state and the service are tested without a window, so no GUI application is created.
QTEST_GUILESS_MAIN(TestSecurityScreenState)
#include "tst_security_screen_state.moc"
