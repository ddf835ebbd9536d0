// The account security page and its two-step dialog over the fake service,
// the device unlock switch over a scripted local check and real
// preferences, and the password and phone pages: what is read, what is
// sent and when nothing may be sent.

#include "personal/security/account_security_screen_state.h"
#include "personal/security/change_password_screen_state.h"
#include "personal/security/change_phone_screen_state.h"
#include "personal/security/device_credential_prompt.h"
#include "personal/security/two_factor_change_dialog_state.h"

#include "foundation/auth/biometric_service.h"
#include "security_fixture.h"
#include "support/scripted_local_authenticator.h"

#include <QSignalSpy>

namespace {

// Signs in as this user in init() and serves as the dialog's actor id. The dialog request test
// also expects it as the first part of the viewer key, "u-sec|true|false".
const QString securityUserId = QStringLiteral("u-sec");

// Builds the reply of /auth/2fa/status. The two flags are raw JSON values so that a row can send a
// boolean, a number, a text or null. An empty `channel` leaves modification_channel out of the
// reply instead of sending it empty.
QJsonObject statusAnswer(const QJsonValue &enabled, const QJsonValue &enforced, const QString &channel = QString())
{
    QJsonObject answer{{"success", true}, {"tfa_enabled", enabled}, {"tfa_enforced", enforced}};
    if (!channel.isEmpty())
        answer.insert("modification_channel", channel);
    return answer;
}

} // namespace

// Every test function, and every data row of one, runs between its own init() and cleanup(), so
// scripted answers, request counts and stored preferences never carry over. Page and dialog states
// are locals of the tests: they are gone before cleanup() destroys the session whose client and
// auth they were given.
class TestAccountSecurityStates : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SecurityFixture::Session> session_;
    std::unique_ptr<ScriptedLocalAuthenticator> device_;
    std::unique_ptr<MemoryPreferencesStore> devicePrefs_;
    // Is handed plain pointers to `device_` and `devicePrefs_`, so it has to be destroyed before
    // them.
    std::unique_ptr<BiometricService> biometrics_;

    // Builds the page without starting it. Tests call start() themselves, after they have scripted
    // the answers or preferences that the load will read.
    std::unique_ptr<AccountSecurityScreenState> securityPage()
    {
        auto state = session_->page<AccountSecurityScreenState>();
        state->setBiometrics(biometrics_.get());
        return state;
    }
    // Builds the dialog directly, without going through the security page. The viewer key is taken
    // from the session as it is now; lockTurnsTheDialogIntoSessionChanged() relies on that, since
    // a later change of the session makes the dialog differ from it.
    std::unique_ptr<TwoFactorChangeDialogState> dialog(bool enable, const QString &channel)
    {
        auto state = session_->page<TwoFactorChangeDialogState>();
        state->setEnable(enable);
        state->setChannel(channel);
        state->setViewer(securityViewerKey(session_->auth.get()));
        state->setActorId(securityUserId);
        return state;
    }
    // Waits for both the status read and the device read, which finish independently of each
    // other. It returns true at once when neither flag is up, so call it right after start(). A
    // false result means the wait budget ran out.
    static bool loaded(AccountSecurityScreenState &state)
    {
        return QTest::qWaitFor([&] { return !state.loadingSecurity() && !state.loadingDevice(); }, zorvane::testing::waitBudget(5000));
    }

private Q_SLOTS:
    void init()
    {
        session_ = std::make_unique<SecurityFixture::Session>();
        device_ = std::make_unique<ScriptedLocalAuthenticator>();
        devicePrefs_ = std::make_unique<MemoryPreferencesStore>();
        biometrics_ = std::make_unique<BiometricService>();
        biometrics_->setPlatform(device_.get(), devicePrefs_.get());
        // Two-step verification off and not enforced is the default answer; tests about other
        // statuses register their own for the same path.
        session_->service.on("GET", "/auth/2fa/status", FakeResponse::json(statusAnswer(false, false)));
        // signIn() ends by clearing the recorded requests, so the counts in the tests start at
        // zero and cover only what the test itself caused.
        QVERIFY(session_->signIn(securityUserId, true));
    }
    void cleanup()
    {
        // The service goes first because it was given pointers to the device and the preferences,
        // which would otherwise dangle while it still exists.
        biometrics_.reset();
        device_.reset();
        devicePrefs_.reset();
        session_.reset();
    }

    // The rows fix how loosely the flags are read: true, 1, "1" and "true" mean on, anything else
    // listed means off. Enforcement wins over the enabled flag and removes the button. Only "totp"
    // is kept as a channel; a missing or different one becomes "email".
    void twoFactorStatus_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("buttonText");
        QTest::addColumn<QString>("channel");
        // Enforced while tfa_enabled is false: the line still says that it is mandatory, not that
        // it is off.
        QTest::newRow("enforced") << statusAnswer(false, true) << "Obligatoire pour votre compte" << false << "" << "email";
        QTest::newRow("enforced string") << statusAnswer(true, "1") << "Obligatoire pour votre compte" << false << "" << "email";
        QTest::newRow("on true") << statusAnswer(true, false, "totp") << "Activée" << true << "Désactiver avec un code" << "totp";
        QTest::newRow("on 1") << statusAnswer(1, 0) << "Activée" << true << "Désactiver avec un code" << "email";
        // "sms" is not a channel the page offers, so it falls back to "email" just as a missing
        // one does.
        QTest::newRow("on text 1") << statusAnswer("1", false, "sms") << "Activée" << true << "Désactiver avec un code" << "email";
        QTest::newRow("on text true") << statusAnswer("true", "false") << "Activée" << true << "Désactiver avec un code" << "email";
        QTest::newRow("off yes") << statusAnswer("yes", false) << "Non activée" << true << "Activer la double vérification" << "email";
        // The text is compared with its case: "true" counts as on in the row above, "TRUE" does
        // not.
        QTest::newRow("off TRUE") << statusAnswer("TRUE", false) << "Non activée" << true << "Activer la double vérification" << "email";
        // A null tfa_enforced is a readable answer meaning not enforced, unlike a reply without
        // the key, which statusFailures() expects to be an error.
        QTest::newRow("off 0") << statusAnswer(0, QJsonValue::Null) << "Non activée" << true << "Activer la double vérification" << "email";
    }
    void twoFactorStatus()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, line);
        QFETCH(bool, button);
        QFETCH(QString, buttonText);
        QFETCH(QString, channel);
        // Takes the place of the answer set in init(). It must be registered before start(), which
        // sends the read.
        session_->service.on("GET", "/auth/2fa/status", FakeResponse::json(answer));
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        QCOMPARE(state->twoFactorStatusText(), line);
        QCOMPARE(state->twoFactorButtonVisible(), button);
        // The enforced rows have no button, so their empty text is only a filler and is not
        // compared.
        if (button)
            QCOMPARE(state->twoFactorButtonText(), buttonText);
        QCOMPARE(state->twoFactorChannel(), channel);
        QVERIFY(state->securityError().isEmpty());
    }

    // Goes through three loads on one page: a first failure, a success, then a failure with a
    // status already known. The first kind of failure fills securityError() and shows no status;
    // the last one only raises a notice.
    void statusFailures()
    {
        // The reply says success but lacks tfa_enforced. The page must treat it as unverified and
        // not guess a value, so even the enabled flag that did arrive is not shown.
        session_->service.on("GET", "/auth/2fa/status", FakeResponse::json(QJsonObject{{"success", true}, {"tfa_enabled", true}}));
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        QCOMPARE(state->securityError(), QStringLiteral("Le statut de sécurité n’a pas pu être vérifié. Réessayez."));
        QCOMPARE(state->twoFactorStatusText(), QStringLiteral("Statut non disponible"));
        QVERIFY(!state->twoFactorButtonVisible());

        session_->service.on("GET", "/auth/2fa/status", FakeResponse::json(statusAnswer(true, false)));
        state->loadSecurity();
        // No status has been accepted so far, so hasStatus() turning true shows that the second
        // reply was read.
        QVERIFY(QTest::qWaitFor([&] { return state->hasStatus(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state->securityError().isEmpty());

        // A later failure keeps the status shown and says so briefly.
        session_->service.on("GET", "/auth/2fa/status", FakeResponse::json(403, QJsonObject{{"error", "Accès refusé"}}));
        // The text of the notice is the server's own "error" field, and "Activée" from the load
        // before stays on screen.
        state->loadSecurity();
        QVERIFY(QTest::qWaitFor([&] { return !state->noticeText().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->noticeText(), QStringLiteral("Accès refusé"));
        QCOMPARE(state->twoFactorStatusText(), QStringLiteral("Activée"));
        QVERIFY(state->securityError().isEmpty());
    }

    // Turning device unlock on writes the flag only after a passed check;
    // turning it off asks nothing.
    void deviceSwitch_data()
    {
        QTest::addColumn<bool>("enable");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("checks");
        QTest::addColumn<QString>("error");
        const QString refused = QStringLiteral("Vérification annulée ou indisponible. Le réglage n’a pas changé.");
        QTest::newRow("on, passed") << true << int(LocalAuthResult::Outcome::passed) << true << 1 << QString();
        QTest::newRow("on, cancelled") << true << int(LocalAuthResult::Outcome::cancelled) << false << 1 << refused;
        QTest::newRow("on, refused") << true << int(LocalAuthResult::Outcome::refused) << false << 1 << refused;
        QTest::newRow("on, failed") << true << int(LocalAuthResult::Outcome::failed) << false << 1 << refused;
        // The scripted outcome is a failure on purpose: if turning off did run a check, both the
        // count of 0 and the empty error would be broken.
        QTest::newRow("off") << false << int(LocalAuthResult::Outcome::failed) << false << 0 << QString();
    }
    void deviceSwitch()
    {
        QFETCH(bool, enable);
        QFETCH(int, outcome);
        QFETCH(bool, stored);
        QFETCH(int, checks);
        QFETCH(QString, error);
        const QString key = QString::fromLatin1(BiometricService::enabledKey);
        // The flag is stored before the page loads, so the switch starts on and there is something
        // to turn off.
        if (!enable)
            devicePrefs_->setBool(key, true);
        // The outcome travels through the data table as an int and becomes the enum again here.
        // One entry is enough, as no row expects more than one check.
        device_->outcomes = {LocalAuthResult::Outcome(outcome)};
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        QVERIFY(state->deviceAvailable());
        QCOMPARE(state->deviceSwitchOn(), !enable);
        state->changeDevice(enable);
        QVERIFY(QTest::qWaitFor([&] { return !state->savingDevice(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(device_->checks, checks);
        if (enable)
            QCOMPARE(device_->lastRequest.reason, QStringLiteral("Confirmez l’activation de la biométrie pour Zorvane"));
        // Without a passed check the flag must not be on. For "on, cancelled" `stored` is false
        // and the missing value also reads as false, which is why the next line looks at its
        // presence separately.
        QCOMPARE(devicePrefs_->boolValue(key).value_or(false), enable ? stored : false);
        // Tells "stored as false" from "never stored". Turning off leaves an explicit false, so a
        // value is present; a refused activation writes nothing, so for "on, cancelled" the
        // expression is false || false and no value may exist.
        QCOMPARE(devicePrefs_->boolValue(key).has_value(), !enable || stored);
        QCOMPARE(state->deviceSwitchOn(), enable ? stored : false);
        QCOMPARE(state->deviceError(), error);
    }

    // Covers a device that needs a credential typed inside the application. The change stays in
    // its saving state while the prompt is open, and only the answer lets the check finish and the
    // flag be written.
    void deviceCredentialAskedInTheApplication()
    {
        device_->asksCredential = true;
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        state->changeDevice(true);
        QVERIFY(QTest::qWaitFor([&] { return state->credentialPrompt()->visible(); }, zorvane::testing::waitBudget(5000)));
        // The change is still pending here: ending the saving state when the prompt opens would
        // free the switch before the check has a result.
        QVERIFY(state->savingDevice());
        state->credentialPrompt()->answer(QStringLiteral("secret"));
        QVERIFY(QTest::qWaitFor([&] { return !state->savingDevice(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(state->deviceSwitchOn());
        QCOMPARE(devicePrefs_->boolValue(QString::fromLatin1(BiometricService::enabledKey)), std::optional<bool>(true));
    }

    void unsupportedDeviceCannotBeSwitched()
    {
        device_->supported = false;
        // A stored true from earlier is the hard case: the switch must follow what the device can
        // do, not only the preference.
        devicePrefs_->setBool(QString::fromLatin1(BiometricService::enabledKey), true);
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        QVERIFY(!state->deviceSwitchOn()); // stored on, but the device cannot check
        QVERIFY(!state->deviceSwitchEnabled());
        QCOMPARE(state->deviceSubtitle(), QStringLiteral("Indisponible sur cet appareil. Utilisez votre code PIN Zorvane."));
        state->changeDevice(true);
        // Checked right after the call, without a wait, so the request must be turned down before
        // any saving begins.
        QVERIFY(!state->savingDevice());
        QCOMPARE(device_->checks, 0);
    }

    void pinRowsAndLock_data()
    {
        QTest::addColumn<bool>("hasPin");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lockSubtitle");
        QTest::newRow("present") << true << "Modifier le code PIN" << "Demander un déverrouillage pour reprendre Zorvane";
        QTest::newRow("absent") << false << "Créer un code PIN" << "Créez d’abord un code PIN Zorvane";
    }
    void pinRowsAndLock()
    {
        QFETCH(bool, hasPin);
        QFETCH(QString, title);
        QFETCH(QString, lockSubtitle);
        // init() has already signed in a user with a PIN. A new session is built so that the
        // profile carries the row's `hasPin` from the first sign-in on.
        session_.reset();
        session_ = std::make_unique<SecurityFixture::Session>();
        QVERIFY(session_->signIn(securityUserId, hasPin));
        // start() is not called: the PIN title and the lock row have to be right from the
        // signed-in session alone, before any page load.
        auto state = securityPage();
        QCOMPARE(state->pinLinkTitle(), title);
        QCOMPARE(state->lockSubtitle(), lockSubtitle);
        QCOMPARE(state->lockEnabled(), hasPin);
        // Without a PIN the lock would leave the user no way to unlock, so lockNow() must do
        // nothing; isLocked() therefore ends equal to `hasPin`.
        state->lockNow();
        QCOMPARE(session_->auth->isLocked(), hasPin);
    }

    // The page belongs to the user it was opened for. Once someone else signs in on the same
    // session it drops the status it holds, and each of its actions is ignored instead of running
    // on the new user's account.
    void anotherUserMakesThePageInert()
    {
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        QVERIFY(state->hasStatus());
        QSignalSpy dialogs(state.get(), &AccountSecurityScreenState::twoFactorDialogRequested);
        // The auth object is kept and signs in again with a different token, as when accounts are
        // switched under an open page. signIn() also clears the recorded requests, so the zero
        // count below excludes the page's first load.
        QVERIFY(session_->signIn(QStringLiteral("u-other"), true, '2'));
        QVERIFY(state->sessionChanged());
        QVERIFY(!state->hasStatus());
        state->changeTwoFactor();
        state->loadSecurity();
        state->changeDevice(true);
        // Gives a request or a check that was wrongly started time to show up; the counts would
        // otherwise be read too early to prove anything.
        QTest::qWait(100);
        QCOMPARE(dialogs.size(), 0);
        QCOMPARE(session_->service.countOf("GET", "/auth/2fa/status"), 0);
        QCOMPARE(device_->checks, 0);
        QVERIFY(!state->lockEnabled());
    }

    // The page asks for a dialog by signal and then waits for twoFactorDialogClosed(). The flag
    // passed there says whether the change went through, and only true makes the page read the
    // status again.
    void dialogReloadsOnlyAfterAConfirmedChange()
    {
        auto state = securityPage();
        state->start();
        QVERIFY(loaded(*state));
        QSignalSpy dialogs(state.get(), &AccountSecurityScreenState::twoFactorDialogRequested);
        state->changeTwoFactor();
        state->changeTwoFactor(); // one dialog at a time
        QCOMPARE(dialogs.size(), 1);
        // The status is off, so the dialog is asked to enable. The third argument, checked next,
        // is the viewer key that ties the dialog to the current session.
        QCOMPARE(dialogs.first().at(0).toBool(), true);
        QCOMPARE(dialogs.first().at(2).toString(), securityUserId + QStringLiteral("|true|false"));
        QCOMPARE(state->twoFactorButtonText(), QStringLiteral("Enregistrement…"));
        // Drops the read made by start(), so that the counts below show only reads caused by
        // closing the dialog.
        session_->service.clearRequests();
        state->twoFactorDialogClosed(false);
        QTest::qWait(50);
        QCOMPARE(session_->service.countOf("GET", "/auth/2fa/status"), 0);
        // Closing with false must also have released the one-dialog guard, or this second request
        // would be ignored and no reload would follow.
        state->changeTwoFactor();
        state->twoFactorDialogClosed(true);
        QVERIFY(session_->service.waitForRequests(1));
        QCOMPARE(session_->service.countOf("GET", "/auth/2fa/status"), 1);
    }

    // Turning on needs the password but no code, so neither the code field nor the e-mail button
    // is shown. An empty password is stopped in the dialog, while one made only of spaces is
    // accepted.
    void enablingAsksOnlyThePassword()
    {
        session_->service.on("POST", "/auth/2fa/toggle", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = dialog(true, QStringLiteral("email"));
        QSignalSpy confirmed(state.get(), &TwoFactorChangeDialogState::confirmed);
        QVERIFY(!state->showCode());
        QVERIFY(!state->showEmailButton());
        state->confirm(QString(), QString());
        QCOMPARE(state->error(), QStringLiteral("Saisissez votre mot de passe actuel."));
        // Must exist before the accepted confirm(), since it has to catch what is logged while the
        // request is sent.
        AuthFixture::LogCatcher logs;
        // Spaces are part of a password: not trimmed, sent as typed.
        state->confirm(QStringLiteral("   "), QString());
        QVERIFY(QTest::qWaitFor([&] { return confirmed.size() == 1; }, zorvane::testing::waitBudget(5000)));
        const QList<RecordedRequest> sent = session_->service.requestsTo("POST", "/auth/2fa/toggle");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value("current_password").toString(), QStringLiteral("   "));
        QCOMPARE(sent.first().json().value("enabled").toBool(), true);
        // A password of three spaces could match ordinary log text, so the field name is searched
        // for; finding it would mean that the request body was logged.
        QVERIFY(!logs.anyContains(QStringLiteral("current_password")));
    }

    void disablingWithAnEmailCode()
    {
        session_->service.on("POST", "/auth/2fa/send-code", FakeResponse::json(QJsonObject{{"success", true}}));
        session_->service.on("POST", "/auth/2fa/disable", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = dialog(false, QStringLiteral("email"));
        QSignalSpy confirmed(state.get(), &TwoFactorChangeDialogState::confirmed);
        QVERIFY(state->showCode());
        QVERIFY(state->showEmailButton());
        QCOMPARE(state->explanation(), QStringLiteral("Confirmez avec votre mot de passe et le code envoyé à l’e-mail de votre compte."));
        // The code is checked before the password.
        state->confirm(QString(), QString());
        QCOMPARE(state->error(), QStringLiteral("Saisissez le code de vérification à six chiffres."));
        // The password is filled in and the code has five digits instead of six, so the length
        // alone causes the refusal. Neither attempt may reach the server, as the next check shows.
        state->confirm(QStringLiteral("Secret123"), QStringLiteral("12345"));
        QCOMPARE(state->error(), QStringLiteral("Saisissez le code de vérification à six chiffres."));
        QCOMPARE(session_->service.requests().size(), 0);

        state->send();
        QVERIFY(QTest::qWaitFor([&] { return state->codeSent(); }, zorvane::testing::waitBudget(5000)));
        // value(0) gives an empty request when none was recorded, so a missing request fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(session_->service.requestsTo("POST", "/auth/2fa/send-code").value(0).json(),
                 (QJsonObject{{"channel", "email"}}));
        state->send(); // sent once
        QTest::qWait(50);
        QCOMPARE(session_->service.countOf("POST", "/auth/2fa/send-code"), 1);

        state->confirm(QStringLiteral("Secret123"), QStringLiteral("654321"));
        QVERIFY(QTest::qWaitFor([&] { return confirmed.size() == 1; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requestsTo("POST", "/auth/2fa/disable").value(0).json(),
                 (QJsonObject{{"current_password", "Secret123"}, {"current_tfa_code", "654321"}}));
    }

    // With an authenticator application there is no code to mail. Hiding the button is not enough:
    // send() itself must also do nothing for this channel.
    void totpDisablingHasNoEmailButton()
    {
        auto state = dialog(false, QStringLiteral("totp"));
        QVERIFY(state->showCode());
        QVERIFY(!state->showEmailButton());
        state->send();
        QTest::qWait(50);
        QCOMPARE(session_->service.requests().size(), 0);
    }

    // A refused change leaves the dialog open with the server's text and without `confirmed`, so
    // the user can correct the code without typing the password again.
    void refusalStaysInTheDialog()
    {
        session_->service.on("POST", "/auth/2fa/disable",
                             FakeResponse::json(400, QJsonObject{{"success", false}, {"error", "Code invalide"}}));
        auto state = dialog(false, QStringLiteral("totp"));
        QSignalSpy confirmed(state.get(), &TwoFactorChangeDialogState::confirmed);
        QSignalSpy cleared(state.get(), &TwoFactorChangeDialogState::fieldsCleared);
        state->confirm(QStringLiteral("Secret123"), QStringLiteral("000000"));
        // Waits for the error as well as for the idle state, because an idle dialog alone does not
        // show that the refusal has arrived.
        QVERIFY(QTest::qWaitFor([&] { return !state->working() && !state->error().isEmpty(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(state->error(), QStringLiteral("Code invalide"));
        QCOMPARE(confirmed.size(), 0);
        QCOMPARE(cleared.size(), 0); // the typed values stay
    }

    // Locking makes the session differ from the viewer the dialog was opened for. The typed values
    // are cleared at that moment and nothing can be sent; unlocking as the same user matches again
    // and must not clear a second time.
    void lockTurnsTheDialogIntoSessionChanged()
    {
        auto state = dialog(true, QStringLiteral("email"));
        QSignalSpy cleared(state.get(), &TwoFactorChangeDialogState::fieldsCleared);
        QVERIFY(!state->viewerChanged());
        session_->auth->lock();
        // No event loop runs between lock() and these checks, so the dialog has to react within
        // the call and not on a later turn.
        QVERIFY(state->viewerChanged());
        QCOMPARE(cleared.size(), 1);
        state->confirm(QStringLiteral("Secret123"), QString());
        QTest::qWait(50);
        QCOMPARE(session_->service.requests().size(), 0);
        // The same user unlocks: the form is back, empty.
        session_->auth->unlock();
        QVERIFY(!state->viewerChanged());
        QCOMPARE(cleared.size(), 1);
    }

    // Password page.

    void weakPasswordsAreRefused_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("currentError");
        QTest::addColumn<QString>("newError");
        QTest::addColumn<QString>("confirmationError");
        QTest::newRow("lower case only") << "Old12345" << "abcdefgh" << "abcdefgh" << ""
                                         << "Doit contenir au moins une majuscule" << "Doit contenir au moins une majuscule";
        // "Ab1" has a capital, a small letter and a digit, so only its three characters are at
        // fault.
        QTest::newRow("short") << "Old12345" << "Ab1" << "Ab1" << "" << "Minimum 8 caractères" << "Minimum 8 caractères";
        QTest::newRow("no lower") << "Old12345" << "ABCDEFG1" << "ABCDEFG1" << ""
                                  << "Doit contenir au moins une minuscule" << "Doit contenir au moins une minuscule";
        QTest::newRow("no digit") << "Old12345" << "Abcdefgh" << "Abcdefgh" << ""
                                  << "Doit contenir au moins un chiffre" << "Doit contenir au moins un chiffre";
        // Both values are strong and differ only in the last digit, so the new password has no
        // error and the mismatch is reported on the confirmation alone.
        QTest::newRow("mismatch") << "Old12345" << "Nouveau123" << "Nouveau124" << "" << ""
                                  << "Les mots de passe ne correspondent pas";
        QTest::newRow("all empty") << "" << "" << "" << "Le mot de passe actuel est requis" << "Le mot de passe est requis"
                                   << "Le mot de passe est requis";
    }
    void weakPasswordsAreRefused()
    {
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        QFETCH(QString, confirmation);
        QFETCH(QString, currentError);
        QFETCH(QString, newError);
        QFETCH(QString, confirmationError);
        auto state = session_->page<ChangePasswordScreenState>();
        // runTask() runs the submission to its end, so the errors can be read right after it
        // without waiting.
        runTask(state->handleSubmit(current, fresh, confirmation));
        QCOMPARE(state->currentError(), currentError);
        QCOMPARE(state->newError(), newError);
        QCOMPARE(state->confirmationError(), confirmationError);
        QCOMPARE(state->statusTitle(), QStringLiteral("Validation requise"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Vérifiez les champs avant de confirmer le changement de mot de passe."));
        QCOMPARE(session_->service.requests().size(), 0);
    }

    // A successful change ends the session: the fields are cleared and the user is signed out,
    // while the page keeps its success message to show. Neither password may appear in the logs on
    // the way.
    void passwordChangeSignsOut()
    {
        session_->service.on("POST", "/auth/change-password", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = session_->page<ChangePasswordScreenState>();
        QSignalSpy cleared(state.get(), &ChangePasswordScreenState::passwordsCleared);
        AuthFixture::LogCatcher logs;
        runTask(state->handleSubmit(QStringLiteral("Ancien123"), QStringLiteral("Nouveau123"), QStringLiteral("Nouveau123")));
        const QList<RecordedRequest> sent = session_->service.requestsTo("POST", "/auth/change-password");
        QCOMPARE(sent.size(), 1);
        // The whole body is compared, so the confirmation, which only matters on the page, must
        // not be sent.
        QCOMPARE(sent.first().json(), (QJsonObject{{"old_password", "Ancien123"}, {"new_password", "Nouveau123"}}));
        QVERIFY(state->passwordChanged());
        // Requires at least one clearing and leaves open whether the sign-out causes another.
        QVERIFY(cleared.size() >= 1);
        QCOMPARE(state->statusTone(), OperationFeedbackTone::Success);
        QCOMPARE(state->statusTitle(), QStringLiteral("Mot de passe mis à jour"));
        QVERIFY(!session_->auth->isAuthenticated());
        QVERIFY(!logs.anyContains(QStringLiteral("Ancien123")));
        QVERIFY(!logs.anyContains(QStringLiteral("Nouveau123")));
    }

    // The counterpart of passwordChangeSignsOut(): on a refusal the fields are not cleared, the
    // server's text is shown and the session goes on.
    void passwordRefusalKeepsTheForm()
    {
        session_->service.on("POST", "/auth/change-password",
                             FakeResponse::json(400, QJsonObject{{"success", false}, {"error", "Mot de passe actuel incorrect"}}));
        auto state = session_->page<ChangePasswordScreenState>();
        QSignalSpy cleared(state.get(), &ChangePasswordScreenState::passwordsCleared);
        runTask(state->handleSubmit(QStringLiteral("Faux1234"), QStringLiteral("Nouveau123"), QStringLiteral("Nouveau123")));
        QVERIFY(!state->passwordChanged());
        QCOMPARE(state->statusTone(), OperationFeedbackTone::Error);
        QCOMPARE(state->statusTitle(), QStringLiteral("Échec de la mise à jour"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Mot de passe actuel incorrect"));
        QCOMPARE(cleared.size(), 0);
        QVERIFY(session_->auth->isAuthenticated());
    }

    // Both pages are opened for the first user and must stay unusable after another one signs in,
    // even where a step was already under way, such as the open phone confirmation.
    void credentialPagesSendNothingForAnotherUser()
    {
        auto password = session_->page<ChangePasswordScreenState>();
        auto phone = session_->page<ChangePhoneScreenState>();
        phone->setPhone(QStringLiteral("+243812345678"));
        phone->submit();
        // submit() has only opened the confirmation so far. This is the point where a change of
        // user is most delicate, because a single "yes" would send the number.
        QVERIFY(phone->confirmOpen());
        QVERIFY(session_->signIn(QStringLiteral("u-other"), true, '2'));
        // The casts give the list one common element type, which the two different page types
        // would not let the compiler deduce.
        for (SettingsPageBase *page : {static_cast<SettingsPageBase *>(password.get()), static_cast<SettingsPageBase *>(phone.get())}) {
            QVERIFY(page->sessionChanged());
            QCOMPARE(page->statusTitle(), QStringLiteral("Session modifiée"));
        }
        // Accepting the dialog opened for the first user must not write that number to the second
        // user's profile.
        phone->answerConfirmation(true);
        runTask(password->handleSubmit(QStringLiteral("Ancien123"), QStringLiteral("Nouveau123"), QStringLiteral("Nouveau123")));
        QTest::qWait(50);
        QCOMPARE(session_->service.requests().size(), 0);
    }

    // Phone page.

    void phoneRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("prefix 70") << "+243 70 123 4567" << "Préfixe opérateur invalide";
        QTest::newRow("prefix 80") << "+243801234567" << "Préfixe opérateur invalide";
        // Eight digits follow +243 instead of nine; the prefix 81 itself is accepted in other
        // tests.
        QTest::newRow("short") << "+24381234567" << "Format : +243XXXXXXXXX";
        QTest::newRow("local form") << "0812345678" << "Doit commencer par +243";
        // Only spaces count as no number at all, so the required message comes up and not the one
        // about the format.
        QTest::newRow("empty") << "  " << "Le numéro de téléphone est requis";
        // Nine characters follow +243, so the length is right and the letter is the only fault.
        QTest::newRow("letters") << "+243812345a78" << "Le numéro doit contenir uniquement des chiffres après +243";
    }
    void phoneRules()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        auto state = session_->page<ChangePhoneScreenState>();
        QSignalSpy asked(state.get(), &ChangePhoneScreenState::confirmationRequested);
        state->setPhone(typed);
        state->submit();
        QCOMPARE(state->phoneError(), error);
        // A refused number must not even open the confirmation, let alone send anything.
        QCOMPARE(asked.size(), 0);
        QCOMPARE(state->statusTitle(), QStringLiteral("Validation requise"));
        QCOMPARE(state->statusMessage(), QStringLiteral("Entrez un numéro valide au format +243XXXXXXXXX."));
        QCOMPARE(session_->service.requests().size(), 0);
    }

    void phoneIsSentWithoutSpacesAfterOneConfirmation()
    {
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(QJsonObject{{"success", true}}));
        auto state = session_->page<ChangePhoneScreenState>();
        QSignalSpy asked(state.get(), &ChangePhoneScreenState::confirmationRequested);
        QSignalSpy left(state.get(), &ChangePhoneScreenState::leaveRequested);
        // Holds spaces at both ends and inside, and a tab. All of them must go, so that the dialog
        // shows, and the server gets, +243812345678.
        state->setPhone(QStringLiteral(" +243 81 234\t5678 "));
        state->submit();
        state->submit(); // one dialog only
        QCOMPARE(asked.size(), 1);
        // The page is busy from the moment it asks, not only while sending; that is what the
        // second submit() runs into.
        QVERIFY(state->busy());
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Modifier votre téléphone ?"));
        QCOMPARE(asked.first().at(1).toString(),
                 QStringLiteral("Le numéro +243812345678 remplacera votre numéro principal dans les coordonnées de votre compte."));
        QCOMPARE(asked.first().at(2).toString(), QStringLiteral("Enregistrer ce numéro"));
        state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !state->busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requestsTo("POST", "/auth/update-profile").value(0).json(),
                 (QJsonObject{{"phone", "+243812345678"}}));
        QCOMPARE(state->statusTone(), OperationFeedbackTone::Success);
        QCOMPARE(state->statusTitle(), QStringLiteral("Numéro mis à jour"));
        // The first timer made by the page is the one that leaves it. It is a manual timer, so
        // nothing waits 450 ms: the test checks that it is armed with that interval and fires it
        // by hand, which must emit leaveRequested once.
        ManualTimer *leave = session_->pageTimers.at(0);
        QVERIFY(leave && leave->isActive());
        QCOMPARE(leave->interval(), std::chrono::milliseconds(450));
        QVERIFY(leave->fire());
        QCOMPARE(left.size(), 1);
    }

    // Declining ends the busy state at once and keeps the typed number, so the user can change it
    // and submit again.
    void cancelledPhoneConfirmationSendsNothing()
    {
        auto state = session_->page<ChangePhoneScreenState>();
        state->setPhone(QStringLiteral("+243991234567"));
        state->submit();
        state->answerConfirmation(false);
        QVERIFY(!state->busy());
        QTest::qWait(50);
        QCOMPARE(session_->service.requests().size(), 0);
        QCOMPARE(state->phone(), QStringLiteral("+243991234567"));
    }

    void phoneOutcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Status 200 with success is not enough for the success tone: requires_second_approval
        // means that the number has not changed yet, so the page shows a pending state with the
        // server's message.
        QTest::newRow("second approval")
            << 200 << QJsonObject{{"success", true}, {"requires_second_approval", true}, {"message", "Demande transmise au root."}}
            << int(OperationFeedbackTone::Pending) << "Demande en attente de validation" << "Demande transmise au root.";
        QTest::newRow("refused") << 409 << QJsonObject{{"success", false}, {"error", "Numéro déjà utilisé"}}
                                 << int(OperationFeedbackTone::Error) << "Mise à jour impossible" << "Numéro déjà utilisé";
    }
    void phoneOutcomes()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, answer);
        QFETCH(int, tone);
        QFETCH(QString, title);
        QFETCH(QString, message);
        session_->service.on("POST", "/auth/update-profile", FakeResponse::json(status, answer));
        auto state = session_->page<ChangePhoneScreenState>();
        QSignalSpy left(state.get(), &ChangePhoneScreenState::leaveRequested);
        state->setPhone(QStringLiteral("+243851234567"));
        state->submit();
        state->answerConfirmation(true);
        QVERIFY(QTest::qWaitFor([&] { return !state->busy(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(int(state->statusTone()), tone);
        QCOMPARE(state->statusTitle(), title);
        QCOMPARE(state->statusMessage(), message);
        // A success arms a timer to leave the page; here none may even have been created, so at(0)
        // is null and the user has time to read the message.
        QVERIFY(!session_->pageTimers.at(0)); // the page stays
        QCOMPARE(left.size(), 0);
    }
};

// Runs the tests with an event loop but no graphical interface: the states are plain objects, so
// no window or display is needed.
QTEST_GUILESS_MAIN(TestAccountSecurityStates)
#include "tst_account_security_states.moc"
