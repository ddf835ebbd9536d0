// The sign-in page's state against the fake wallet service over loopback:
// sign-in with and without a second factor and with a trusted device, the
// form's refusals (no request sent), bad credentials, a 503, the e-mail
// confirmation resend, a restore whose check failed, and the
// forgotten-password dialog.

#include "signin_fixture.h"

#include "foundation/signin/forgot_password_dialog_state.h"
#include "foundation/signin/login_screen_state.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace SigninFixture;

namespace {

// Runs the sign-in page's state objects against a fake service on loopback and checks both what is
// shown and what is sent. A test first registers answers on the service, then fills in the state
// and runs a handler to its end, and finally reads back the state, the session holder and the
// recorded requests. This struct bundles that set-up for tests that start without a stored
// session; tests that need one build a Session themselves, because tokens and answers must be in
// place before start(). Member order matters: state is destroyed before session, whose holder it
// was given by raw pointer.
struct Screen {
    Session session;
    LoginScreenState state;

    Screen()
    {
        // start() creates the holder, so session.auth is null until it has run; setAuth must come
        // second.
        session.start();
        state.setAuth(session.auth.get());
    }
    int logins() const { return session.service.countOf("POST", "/auth/login"); }
    // Needs at least one recorded sign-in, since last() on an empty list is invalid. Tests that
    // expect no request check logins() instead.
    QJsonObject lastLogin() const { return session.service.requestsTo("POST", "/auth/login").last().json(); }
    // Runs the whole sign-in before returning, so checks can follow directly. The false marks an
    // ordinary submit; true is the path that asks for a new code.
    void signIn(const QString &password) { runTask(state.handleLogin(password, false)); }
};

} // namespace

// The slots share no members: what a test changes lives in its local objects, so tests can run
// alone or in another order. A slot ending in _data supplies the rows for the slot of the same
// name without that ending, which then runs once per row.
class TestLoginScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Points QStandardPaths at test locations for the whole process, so files written through it
    // stay apart from the user's own settings and data. It runs once, before the first test.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The two fields are treated differently on purpose: spaces around an e-mail are dropped,
    // while a password is sent exactly as typed because spaces can be part of it.
    void signInSendsTrimmedEmailAndPasswordAsTyped()
    {
        Screen s;
        s.session.service.on("POST", "/auth/login", FakeResponse::json(signInAnswer("u-1")));
        s.session.service.on("GET", "/auth/profile",
                             FakeResponse::json(AuthFixture::profileReply("u-1", "individual")));
        s.state.setEmail(QStringLiteral("  amani@example.cd "));
        s.signIn(QStringLiteral(" mot de passe "));

        QVERIFY(s.session.auth->isAuthenticated());
        QVERIFY(!s.session.auth->isLocked());
        QCOMPARE(s.lastLogin().value("email").toString(), QStringLiteral("amani@example.cd"));
        QCOMPARE(s.lastLogin().value("password").toString(), QStringLiteral(" mot de passe "));
        // The key must be absent, not present with an empty value, when no code was asked for.
        QVERIFY(!s.lastLogin().contains("tfa_code"));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Connexion réussie"));
        QCOMPARE(s.state.statusMessage(), QStringLiteral("Redirection vers votre espace Zorvane…"));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Success);
        // The refresh token of the answer is kept with the session.
        QVERIFY(s.session.secure.entries().value(QStringLiteral("zorvane_session_pair_v1"))
                    .contains(AuthFixture::refreshToken(AuthFixture::jti('1'))));
    }

    // Each row states separately which field is refused, so an error on the wrong field fails too.
    // "blank e-mail of spaces", for instance, has a usable password and must leave passwordError()
    // empty.
    void formRefusalsSendNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("emailRefused");
        QTest::addColumn<bool>("passwordRefused");
        QTest::newRow("blank fields") << "" << "" << true << true;
        QTest::newRow("blank e-mail of spaces") << "   " << "Secret123" << true << false;
        QTest::newRow("malformed e-mail") << "amani@" << "Secret123" << true << false;
        QTest::newRow("empty password") << "amani@example.cd" << "" << false << true;
    }

    // No answer is registered for the sign-in address, because the form must stop before any
    // request goes out.
    void formRefusalsSendNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(bool, emailRefused);
        QFETCH(bool, passwordRefused);
        Screen s;
        s.state.setEmail(email);
        s.signIn(password);
        QCOMPARE(s.logins(), 0);
        // Only the presence of an e-mail error is compared, so blank and malformed addresses may
        // be worded differently. The password error is matched in full, including being empty when
        // the password is accepted.
        QCOMPARE(!s.state.emailError().isEmpty(), emailRefused);
        QCOMPARE(s.state.passwordError(),
                 passwordRefused ? QStringLiteral("Le mot de passe est requis") : QString());
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Vérification requise"));
        QCOMPARE(s.state.statusMessage(), QStringLiteral("Complétez correctement les champs avant de continuer."));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Warning);
    }

    // The counterpart of the "empty password" row: "" is refused by the form, but three spaces
    // count as a password. The 401 merely ends the attempt; what matters is that one request left
    // with the spaces intact.
    void passwordOfSpacesIsSentAsTyped()
    {
        Screen s;
        s.session.service.on("POST", "/auth/login",
                             FakeResponse::json(401, {{"success", false}, {"error", "Identifiants invalides."}}));
        s.state.setEmail(QStringLiteral("amani@example.cd"));
        s.signIn(QStringLiteral("   "));
        QCOMPARE(s.logins(), 1);
        QCOMPARE(s.lastLogin().value("password").toString(), QStringLiteral("   "));
    }

    // Walks one page through the whole second-factor exchange. Sign-in requests add up as follows:
    // 1 for the challenge, still 1 after three refused codes, 2 after the resend, 3 after the
    // blank code, then one for the accepted code and one for the later sign-in. Each answer is
    // queued just before the call that uses it, so an additional or missing request would shift
    // the later answers.
    void secondFactorStepWithResendAndTrustedDevice()
    {
        Screen s;
        FakeWalletService &service = s.session.service;
        service.enqueue("POST", "/auth/login",
                        FakeResponse::json(secondFactorAnswer("sms", 300, QStringLiteral("Code envoyé par SMS."))));
        s.state.setEmail(QStringLiteral("amani@example.cd"));
        s.signIn(QStringLiteral("Secret123"));
        QVERIFY(s.state.twoFactorRequired());
        QVERIFY(s.state.resendCodeVisible());
        QCOMPARE(s.state.primaryLabel(), QStringLiteral("Valider le code"));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Code de vérification requis"));
        // The banner joins the service's own message with a sentence built from
        // expires_in_seconds, here 300.
        QCOMPARE(s.state.statusMessage(), QStringLiteral("Code envoyé par SMS. Le code expire dans 300 secondes."));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Info);

        // Codes of 5 and 11 digits, or with letters, are refused by the form.
        for (const QString &code : {QStringLiteral("12345"), QStringLiteral("12345678901"), QStringLiteral("12a456")}) {
            s.state.setCode(code);
            s.signIn(QStringLiteral("Secret123"));
            QCOMPARE(s.state.codeError(), QStringLiteral("Saisissez le code de vérification."));
            // The count stays at the one request that brought the challenge, which shows that a
            // bad code is stopped in the form and not by the service.
            QCOMPARE(s.logins(), 1);
        }

        // "Renvoyer le code" empties the field and signs in without a code.
        service.enqueue("POST", "/auth/login", FakeResponse::json(secondFactorAnswer("sms", std::nullopt)));
        // A code is typed first so that the checks below can tell a field that was emptied from
        // one that was never filled.
        s.state.setCode(QStringLiteral("999999"));
        runTask(s.state.handleLogin(QStringLiteral("Secret123"), true));
        QCOMPARE(s.logins(), 2);
        QVERIFY(!s.lastLogin().contains("tfa_code"));
        QCOMPARE(s.state.code(), QString());
        // No expiry in this answer: no expiry sentence (never "0 secondes",
        // never the last challenge's).
        QCOMPARE(s.state.statusMessage(), QStringLiteral("Un code de vérification est requis pour cette connexion."));

        // A blank code passes the form and retries without a code.
        service.enqueue("POST", "/auth/login", FakeResponse::json(secondFactorAnswer("sms", 120)));
        // Spaces alone count as no code, unlike a short or lettered one, which is an error. The
        // request goes out without tfa_code and the error from the refused codes must be gone.
        s.state.setCode(QStringLiteral("   "));
        s.signIn(QStringLiteral("Secret123"));
        QCOMPARE(s.logins(), 3);
        QVERIFY(!s.lastLogin().contains("tfa_code"));
        QCOMPARE(s.state.codeError(), QString());

        // Ten digits are accepted; the service trusts this device.
        const QString trust(64, QLatin1Char('c'));
        QJsonObject signedIn = signInAnswer("u-7");
        signedIn.insert("mfa_trust_token", trust);
        // The expiry lies well ahead, in UTC, so that the trust is still valid when the later
        // sign-in uses it.
        signedIn.insert("mfa_trust_expires_at", QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate));
        service.enqueue("POST", "/auth/login", FakeResponse::json(signedIn));
        service.on("GET", "/auth/profile", FakeResponse::json(AuthFixture::profileReply("u-7", "individual")));
        // Twelve characters are typed but ten remain after trimming. Since eleven digits were
        // refused above, this passes only if the spaces are removed before the length is judged.
        s.state.setCode(QStringLiteral(" 1234567890 "));
        s.signIn(QStringLiteral("Secret123"));
        QCOMPARE(s.lastLogin().value("tfa_code").toString(), QStringLiteral("1234567890"));
        QVERIFY(s.session.auth->isAuthenticated());
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Connexion réussie"));
        // The used code must not stay in the field after success.
        QCOMPARE(s.state.code(), QString());

        // The next sign-in from this device carries the trust and needs no code.
        runTask(s.session.auth->logout());
        // A new page state has no challenge and no code of its own, so the trust can only come
        // through the session holder, and it must have outlived the logout.
        LoginScreenState again;
        again.setAuth(s.session.auth.get());
        service.enqueue("POST", "/auth/login", FakeResponse::json(signInAnswer("u-7")));
        again.setEmail(QStringLiteral("amani@example.cd"));
        runTask(again.handleLogin(QStringLiteral("Secret123"), false));
        // The header is compared as bytes, hence the conversion of the expected text.
        QCOMPARE(service.requestsTo("POST", "/auth/login").last().header("x-zorvane-mfa-trust"), trust.toLatin1());
        QVERIFY(s.session.auth->isAuthenticated());
    }

    // A totp code is generated on the user's own device, so there is nothing for the service to
    // send again. The step itself is still required; only the resend action is hidden.
    void totpChannelHasNoResend()
    {
        Screen s;
        s.session.service.enqueue("POST", "/auth/login", FakeResponse::json(secondFactorAnswer("totp", std::nullopt)));
        s.state.setEmail(QStringLiteral("amani@example.cd"));
        s.signIn(QStringLiteral("Secret123"));
        QVERIFY(s.state.twoFactorRequired());
        QVERIFY(!s.state.resendCodeVisible());
        // The holder's own text for the challenge, without an expiry.
        QCOMPARE(s.state.statusMessage(), QStringLiteral("Un code de vérification est requis pour cette connexion."));
    }

    // A challenge belongs to the e-mail and password that caused it, so changing either one must
    // bring back the first step. The test enters the step twice to check each field by itself.
    void editingLeavesTheSecondFactorStep()
    {
        Screen s;
        // Registered with on() and not queued, because this one answer has to serve both sign-ins
        // below.
        s.session.service.on("POST", "/auth/login", FakeResponse::json(secondFactorAnswer("email", 60)));
        s.state.setEmail(QStringLiteral("amani@example.cd"));
        s.signIn(QStringLiteral("Secret123"));
        QVERIFY(s.state.twoFactorRequired());
        // The state is told that the password changed without receiving the text, which is passed
        // to handleLogin instead.
        s.state.passwordEdited();
        QVERIFY(!s.state.twoFactorRequired());
        s.signIn(QStringLiteral("Secret123"));
        QVERIFY(s.state.twoFactorRequired());
        s.state.setEmail(QStringLiteral("amani@example.c"));
        QVERIFY(!s.state.twoFactorRequired());
    }

    // The two rows cover two sources of text: for the 401 the service's own message is shown,
    // while for the 503 it is replaced by a fixed one, so "Envoi du code indisponible." must not
    // reach the banner. The tone is stored as an int here and cast back to int for the comparison,
    // so both sides must change together.
    void refusals_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tone");
        QTest::addColumn<QString>("message");
        QTest::newRow("bad credentials")
            << 401 << QJsonObject{{"success", false}, {"error", "Identifiants invalides."}} << "Connexion refusée"
            << int(OperationFeedbackTone::Error) << "Identifiants invalides.";
        QTest::newRow("503 delivery unavailable")
            << 503 << QJsonObject{{"success", false}, {"error", "Envoi du code indisponible."},
                                  {"error_code", "tfa_delivery_unavailable"}}
            << "Service indisponible" << int(OperationFeedbackTone::Warning)
            << "Zorvane est temporairement indisponible ou en maintenance. Réessayez dans un instant.";
    }

    void refusals()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, title);
        QFETCH(int, tone);
        QFETCH(QString, message);
        Screen s;
        s.session.service.on("POST", "/auth/login", FakeResponse::json(status, body));
        s.state.setEmail(QStringLiteral("amani@example.cd"));
        s.signIn(QStringLiteral("Secret123"));
        QVERIFY(!s.session.auth->isAuthenticated());
        QCOMPARE(s.state.statusTitle(), title);
        QCOMPARE(int(s.state.statusTone()), tone);
        QCOMPARE(s.state.statusMessage(), message);
        // The banner keeps the text; the holder's error is cleared.
        QVERIFY(!s.session.auth->hasError());
        // A failed sign-in has to end the busy state just as a successful one does.
        QVERIFY(!s.state.busy());
    }

    // A 403 with the code email_verification_required makes the page remember the address and
    // offer the resend link. The resend request needs the password as well, so it is passed in
    // again by the caller.
    void emailConfirmationResend()
    {
        Screen s;
        FakeWalletService &service = s.session.service;
        service.on("POST", "/auth/login",
                   FakeResponse::json(403, {{"success", false}, {"error", "Vérifiez votre e-mail."},
                                            {"error_code", "email_verification_required"}}));
        s.state.setEmail(QStringLiteral(" amani@example.cd"));
        s.signIn(QStringLiteral("Secret123"));
        // The remembered address is the trimmed one, although the field was given a leading space.
        QCOMPARE(s.state.pendingVerificationEmail(), std::optional<QString>(QStringLiteral("amani@example.cd")));
        QVERIFY(s.state.resendLinkVisible());
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Adresse e-mail à confirmer"));

        // No password typed: nothing is sent.
        runTask(s.state.handleResendVerification(QString()));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Mot de passe requis"));
        QCOMPARE(service.countOf("POST", "/auth/resend-verification"), 0);

        service.on("POST", "/auth/resend-verification", FakeResponse::json({{"success", true}}));
        // The leading space checks that the resend, like the sign-in, sends the password
        // unchanged.
        runTask(s.state.handleResendVerification(QStringLiteral(" Secret123")));
        const RecordedRequest resend = service.requestsTo("POST", "/auth/resend-verification").first();
        QCOMPARE(resend.json().value("email").toString(), QStringLiteral("amani@example.cd"));
        QCOMPARE(resend.json().value("password").toString(), QStringLiteral(" Secret123"));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Demande de renvoi enregistrée"));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Info);

        // One letter changed: the resend link and the banner go.
        s.state.setEmail(QStringLiteral(" amani@example.c"));
        QVERIFY(!s.state.resendLinkVisible());
        QVERIFY(!s.state.hasStatus());
    }

    // Covers an answer that arrives after the user has moved on to another address: reporting it
    // would describe a request for an address no longer in the field. The 150 ms delay leaves time
    // to edit the field while the request is still open.
    void resendAnswerForAnotherAddressIsDropped()
    {
        Screen s;
        FakeWalletService &service = s.session.service;
        service.on("POST", "/auth/login",
                   FakeResponse::json(403, {{"success", false}, {"error", "Vérifiez votre e-mail."},
                                            {"error_code", "email_verification_required"}}));
        s.state.setEmail(QStringLiteral("amani@example.cd"));
        s.signIn(QStringLiteral("Secret123"));
        service.on("POST", "/auth/resend-verification", FakeResponse::json({{"success", true}}).withDelay(150));
        // The task starts running at the call and is kept in a variable, so the test can act while
        // it is suspended.
        QCoro::Task<> resend = s.state.handleResendVerification(QStringLiteral("Secret123"));
        // Two requests are the sign-in and the resend. Waiting for the second ensures the address
        // changes after the resend was sent; changing it earlier would test a different case.
        QVERIFY(service.waitForRequests(2));
        s.state.setEmail(QStringLiteral("autre@example.cd"));
        // A task can be moved but not copied. Running it to its end lets the late answer be
        // handled before the banner is checked.
        runTask(std::move(resend));
        QVERIFY(!s.state.hasStatus());
    }

    // A stored session whose check meets a 503 is neither accepted nor thrown away: it stays
    // pending, and the page offers a retry. The test follows it through a failed start, a failed
    // retry and a successful one.
    void restoreWhoseCheckFailedCanBeRetried()
    {
        Session session;
        // Tokens and the first profile answer must be in place before start(), which performs the
        // restore; Screen would start too early for this.
        session.storeSession(QStringLiteral("u-3"));
        session.service.enqueue("GET", "/auth/profile",
                                FakeResponse::json(503, {{"success", false}, {"error", "maintenance"}}));
        QVERIFY(session.start());
        QVERIFY(session.auth->sessionValidationPending());
        LoginScreenState state;
        state.setAuth(session.auth.get());
        QVERIFY(state.restoreBlockVisible());
        QCOMPARE(state.restoreTitle(), QStringLiteral("Service indisponible"));
        // Only the ending is compared. The text before it is left open, and the leading space in
        // the expected ending separates the two sentences.
        QVERIFY(state.restoreMessage().endsWith(
            QStringLiteral(" Votre accès reste verrouillé ; aucune opération n’est disponible avant vérification.")));
        QCOMPARE(state.restoreButtonLabel(), QStringLiteral("Réessayer la vérification de ma session"));

        // Still unavailable: the restore block stays, with the warning.
        session.service.enqueue("GET", "/auth/profile",
                                FakeResponse::json(503, {{"success", false}, {"error", "maintenance"}}));
        runTask(state.handleRetrySession());
        QCOMPARE(state.statusTitle(), QStringLiteral("Vérification indisponible"));
        QCOMPARE(state.statusTone(), OperationFeedbackTone::Warning);
        QVERIFY(state.restoreBlockVisible());
        // The status has a title and a tone but is not shown as a banner, because the restore
        // block is on screen at the same time.
        QVERIFY(!state.statusVisible());

        session.service.on("GET", "/auth/profile", FakeResponse::json(AuthFixture::profileReply("u-3", "individual")));
        runTask(state.handleRetrySession());
        QCOMPARE(state.statusTitle(), QStringLiteral("Session vérifiée"));
        QCOMPARE(state.statusMessage(), QStringLiteral("Déverrouillez Zorvane avec votre sécurité habituelle."));
        QVERIFY(session.auth->isAuthenticated());
        // Authenticated and locked hold together here: a successful check confirms the session
        // with the service but does not unlock it for the user.
        QVERIFY(session.auth->isLocked());
        QVERIFY(!state.restoreBlockVisible());
    }

    // The contrast to the 503 case: a 401 is a definite refusal, so the session ends and no retry
    // is offered. The refresh address has to refuse as well, because storeSession() also saves a
    // refresh token that could otherwise renew the session.
    void expiredRestoreShowsThePlainForm()
    {
        Session session;
        session.storeSession(QStringLiteral("u-3"));
        session.service.on("GET", "/auth/profile",
                           FakeResponse::json(401, {{"success", false}, {"error", "Session expirée."}}));
        session.service.on("POST", "/auth/refresh",
                           FakeResponse::json(401, {{"success", false}, {"error", "Session expirée."}}));
        QVERIFY(session.start());
        LoginScreenState state;
        state.setAuth(session.auth.get());
        QVERIFY(!session.auth->isAuthenticated());
        QVERIFY(!state.restoreBlockVisible());
        QVERIFY(!state.twoFactorRequired());
        QCOMPARE(state.primaryLabel(), QStringLiteral("Se connecter"));
    }

    // An initial address may fill an untouched field but must not overwrite what the user typed
    // afterwards. No session holder is needed for this.
    void initialEmailFillsTheFieldOnce()
    {
        LoginScreenState state;
        state.setInitialEmail(QStringLiteral("nouveau@example.cd"));
        QCOMPARE(state.email(), QStringLiteral("nouveau@example.cd"));
        state.setEmail(QStringLiteral("moi@example.cd"));
        state.setInitialEmail(QStringLiteral("autre@example.cd"));
        QCOMPARE(state.email(), QStringLiteral("moi@example.cd"));
    }

    // The page only asks for navigation through a signal, so the test needs neither a session nor
    // a router. Four calls must give exactly four signals, in call order; argument 0 is the route.
    void navigation()
    {
        LoginScreenState state;
        QSignalSpy spy(&state, &AuthScreenBase::navigationRequested);
        state.openRegister();
        state.openDiscover();
        state.openPhoneRecovery();
        state.openPinRecovery();
        QCOMPARE(spy.count(), 4);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("/register"));
        QCOMPARE(spy.at(0).at(2).toBool(), false);
        QCOMPARE(spy.at(1).at(0).toString(), QStringLiteral("/discover"));
        QCOMPARE(spy.at(2).at(0).toString(), QStringLiteral("/recover-phone"));
        QCOMPARE(spy.at(2).at(2).toBool(), true);
        // PIN recovery shares the phone recovery route and differs by the mode in the query.
        QCOMPARE(spy.at(3).at(0).toString(), QStringLiteral("/recover-phone?mode=forgot-pin"));
    }

    // The dialog works in two steps: request a token for an address, then send that token with a
    // new password. Each step is first tried with unusable input, which must produce a message and
    // no request.
    void forgottenPassword()
    {
        Session session;
        QVERIFY(session.start());
        FakeWalletService &service = session.service;
        ForgotPasswordDialogState dialog;
        dialog.setAuth(session.auth.get());
        dialog.openWith(QStringLiteral("   "));
        runTask(dialog.requestReset());
        QCOMPARE(dialog.message(), QStringLiteral("Saisissez votre adresse e-mail pour continuer."));
        QCOMPARE(dialog.messageTitle(), QStringLiteral("Action requise"));
        QCOMPARE(service.countOf("POST", "/auth/forgot-password"), 0);

        service.on("POST", "/auth/forgot-password", FakeResponse::json({{"success", true}}));
        dialog.setEmail(QStringLiteral(" amani@example.cd "));
        runTask(dialog.requestReset());
        QCOMPARE(service.requestsTo("POST", "/auth/forgot-password").first().json().value("email").toString(),
                 QStringLiteral("amani@example.cd"));
        // The accepted request moves the dialog to its second step, which also changes the label
        // of its button.
        QVERIFY(dialog.tokenRequested());
        QCOMPARE(dialog.actionLabel(), QStringLiteral("Réinitialiser"));
        QCOMPARE(dialog.messageTitle(), QStringLiteral("Information"));

        // A seven-character password or a token of spaces: nothing is sent.
        dialog.setToken(QStringLiteral("jeton-123"));
        // Each refused attempt has one fault only: first a good token with a password that is too
        // short, then a nine-character password with a blank token. A single wrong check therefore
        // cannot hide behind the other.
        runTask(dialog.resetPassword(QStringLiteral("Abc1234")));
        dialog.setToken(QStringLiteral("   "));
        runTask(dialog.resetPassword(QStringLiteral("Abcd12345")));
        QCOMPARE(service.countOf("POST", "/auth/reset-password"), 0);
        QCOMPARE(dialog.message(), QStringLiteral("Entrez le jeton de récupération et un mot de passe valide."));

        service.on("POST", "/auth/reset-password", FakeResponse::json({{"success", true}}));
        dialog.setToken(QStringLiteral(" jeton-123 "));
        // The spy is connected before the reset starts, so the closing signal cannot be missed.
        QSignalSpy closing(&dialog, &ForgotPasswordDialogState::closeRequested);
        QElapsedTimer clock;
        // Started before the request, so the measured time covers the request plus the closing
        // delay and cannot come out shorter than the delay itself.
        clock.start();
        runTask(dialog.resetPassword(QStringLiteral("Nouveau 123")));
        const QJsonObject reset = service.requestsTo("POST", "/auth/reset-password").first().json();
        // The token is trimmed, while the password keeps its inner space.
        QCOMPARE(reset.value("token").toString(), QStringLiteral("jeton-123"));
        QCOMPARE(reset.value("new_password").toString(), QStringLiteral("Nouveau 123"));
        QCOMPARE(dialog.message(), QStringLiteral("Mot de passe réinitialisé avec succès."));
        // wait() looks for a signal emitted after it is called, so this also shows that the dialog
        // was still open when the reset task finished and the success message could be read.
        QVERIFY(closing.wait(zorvane::testing::waitBudget(2000)));
        QVERIFY(clock.elapsed() >= ForgotPasswordDialogState::closeDelayMs);
    }

    // Closing the dialog does not cancel the request; the task still runs to its end. Its answer
    // must then change nothing, or the dialog would hold a message and a second step from an
    // exchange the user had left.
    void closedDialogDropsTheAnswer()
    {
        Session session;
        QVERIFY(session.start());
        session.service.on("POST", "/auth/forgot-password", FakeResponse::json({{"success", true}}).withDelay(150));
        ForgotPasswordDialogState dialog;
        dialog.setAuth(session.auth.get());
        dialog.openWith(QStringLiteral("amani@example.cd"));
        QCoro::Task<> request = dialog.requestReset();
        // Already true before the event loop runs again, because the task executes up to its first
        // suspension at the call.
        QVERIFY(dialog.busy());
        dialog.markClosed();
        runTask(std::move(request));
        QVERIFY(!dialog.tokenRequested());
        QVERIFY(dialog.message().isEmpty());
    }
};

// Provides an event loop without a GUI application, which is enough for state objects, timers and
// network. The .moc include that follows is required because the Q_OBJECT class is declared in a
// source file.
QTEST_GUILESS_MAIN(TestLoginScreenState)
#include "tst_login_screen_state.moc"
