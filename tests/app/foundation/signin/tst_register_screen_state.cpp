// The registration and onboarding pages' states: the form's refusals (no
// request sent), what is sent (the phone without its white space), each
// registration outcome, the confirmation state with its resend and its way
// to sign-in, and the onboarding pages' button and ways out.

#include "signin_fixture.h"

#include "foundation/signin/auth_form_rules.h"
#include "foundation/signin/onboarding_screen_state.h"
#include "foundation/signin/register_screen_state.h"

#include <QSignalSpy>
#include <QStandardPaths>

using namespace SigninFixture;

namespace {

// Bundles what a registration test needs. The state is handed a raw pointer to the holder that the
// session owns, so the state must stay declared after the session: members are destroyed in
// reverse order, and the state then goes while the holder still exists.
struct RegisterScreen {
    Session session;
    RegisterScreenState state;

    RegisterScreen()
    {
        // The session starts before the pointer is taken, so the state receives the holder as it
        // stands after the start.
        session.start();
        state.setAuth(session.auth.get());
    }
    // Counts what the fake service received. A result of 0 therefore shows that a refusal happened
    // in the form, not at the service.
    int registrations() const { return session.service.countOf("POST", "/auth/register"); }
    // Sets the two fields the state keeps. The passwords are not among them: they are passed to
    // handleRegister() at the moment of the call.
    void fill(const QString &email, const QString &phone)
    {
        state.setEmail(email);
        state.setPhone(phone);
    }
};

// Nine characters with upper case, lower case and digits. The rows about the other fields need a
// password the form accepts, or they would be refused for the wrong reason.
const QString kPassword = QStringLiteral("Secret123");

} // namespace

class TestRegisterScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Qt Test calls this first and then runs formRefusalsSendNothing() once per row. The "field"
    // column names the error that must be set; an empty "message" means that some error text is
    // required but its wording is left open.
    void formRefusalsSendNothing_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank e-mail") << "  " << "" << kPassword << kPassword << "email" << "";
        // A number in the local form is refused, not converted. An empty phone is no error: the
        // rows about the other fields leave it blank.
        QTest::newRow("phone without +243") << "a@b.cd" << "0812345678" << kPassword << kPassword << "phone"
                                            << "Doit commencer par +243";
        QTest::newRow("weak password") << "a@b.cd" << "" << "secret" << "secret" << "password" << "";
        // An empty confirmation has a message of its own, distinct from the mismatch in the next
        // row.
        QTest::newRow("no confirmation") << "a@b.cd" << "" << kPassword << "" << "confirmation"
                                         << "Veuillez confirmer le mot de passe";
        // The confirmation is compared without trimming: "Secret123" against "Secret123 " is a
        // mismatch, in line with a password being sent exactly as typed.
        QTest::newRow("confirmation with a trailing space") << "a@b.cd" << "" << kPassword << kPassword + " "
                                                            << "confirmation" << "Les mots de passe ne correspondent pas";
    }

    void formRefusalsSendNothing()
    {
        QFETCH(QString, email);
        QFETCH(QString, phone);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(QString, field);
        QFETCH(QString, message);
        RegisterScreen s;
        s.fill(email, phone);
        runTask(s.state.handleRegister(password, confirmation));
        QCOMPARE(s.registrations(), 0);
        // Maps the row's field name to its getter. A name other than the first three falls through
        // to the confirmation error, so a row for a new field needs a branch here too.
        const QString error = field == "email" ? s.state.emailError()
            : field == "phone"                 ? s.state.phoneError()
            : field == "password"              ? s.state.passwordError()
                                               : s.state.confirmationError();
        QVERIFY(!error.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(error, message);
        // The banner is the same whichever field is at fault; the precise reason stands in the
        // field's own error, checked above.
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Vérification requise"));
        QCOMPARE(s.state.statusMessage(), QStringLiteral("Corrigez les champs du formulaire pour continuer."));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Warning);
    }

    void phoneIsSentWithoutWhiteSpace_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent");
        // The first two rows lead to the same request: a phone made of spaces counts as no phone,
        // and is not refused for lacking +243.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("spaces only") << "   " << "";
        QTest::newRow("grouped") << " +243 81 234 5678 " << "+243812345678";
        QTest::newRow("tab and no-break space") << "+243\t812\u00A0345678" << "+243812345678";
    }

    void phoneIsSentWithoutWhiteSpace()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        RegisterScreen s;
        // The 202 answer with email_verification_required accepts the registration without signing
        // anyone in. The body sent is what matters here, not the page's state afterwards.
        s.session.service.on("POST", "/auth/register",
                             FakeResponse::json(202, {{"success", true}, {"email_verification_required", true}}));
        // The address is typed with a space on both sides and so are the passwords below. The
        // address must lose them, the password must keep them, since a space can be part of a
        // password.
        s.fill(QStringLiteral(" nouveau@example.cd "), typed);
        runTask(s.state.handleRegister(QStringLiteral(" Secret123 "), QStringLiteral(" Secret123 ")));
        QCOMPARE(s.registrations(), 1);
        const QJsonObject body = s.session.service.requestsTo("POST", "/auth/register").first().json();
        // An empty optional phone is not sent at all.
        QCOMPARE(body.contains("phone"), !sent.isEmpty());
        // For an absent key QJsonObject::value() gives an undefined value whose toString() is
        // empty, so this line holds for the rows without a phone too. The contains() check above
        // is what tells a missing key from an empty string.
        QCOMPARE(body.value("phone").toString(), sent);
        QCOMPARE(body.value("email").toString(), QStringLiteral("nouveau@example.cd"));
        QCOMPARE(body.value("password").toString(), QStringLiteral(" Secret123 "));
    }

    // Follows one page from the accepted registration through the resend to sign-in. The steps
    // depend on each other: the counts are running totals, and the resend needs the confirmation
    // state that the registration sets.
    void confirmationStateAndResend()
    {
        RegisterScreen s;
        FakeWalletService &service = s.session.service;
        service.on("POST", "/auth/register",
                   FakeResponse::json(202, {{"success", true}, {"email_verification_required", true}}));
        // Connected before the first request, so that it counts the clearing after the
        // registration as well as the later one.
        QSignalSpy cleared(&s.state, &RegisterScreenState::passwordsCleared);
        s.fill(QStringLiteral("nouveau@example.cd"), QString());
        runTask(s.state.handleRegister(kPassword, kPassword));
        QVERIFY(s.state.confirmationState());
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Adresse e-mail à confirmer"));
        QCOMPARE(s.state.statusMessage(),
                 QStringLiteral("Ouvrez le lien reçu à nouveau@example.cd. Confirmez votre adresse dans le navigateur "
                                "avec le mot de passe choisi, puis revenez vous connecter."));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Info);
        // The page does not go back to the form.
        runTask(s.state.handleRegister(kPassword, kPassword));
        // The second call, made with valid passwords, sent nothing: once the confirmation state is
        // reached, handleRegister() no longer registers.
        QCOMPARE(s.registrations(), 1);

        s.state.openResendForm();
        QVERIFY(s.state.showResendForm());
        // The resend needs the password again. An empty one is refused before a request is made,
        // as the count of 0 below shows.
        runTask(s.state.handleResendVerification(QString()));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Mot de passe requis"));
        QCOMPARE(service.countOf("POST", "/auth/resend-verification"), 0);

        // The queued answer serves the first resend. The standing answer set further down then
        // serves the next, so the same form is tried once refused and once accepted.
        service.enqueue("POST", "/auth/resend-verification",
                        FakeResponse::json(429, {{"success", false}, {"error", "Trop de demandes."}}));
        runTask(s.state.handleResendVerification(kPassword));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Renvoi indisponible"));
        QCOMPARE(s.state.statusTone(), OperationFeedbackTone::Error);
        // After a refusal the resend form stays open for another try; it closes once the request
        // is accepted.
        QVERIFY(s.state.showResendForm());

        service.on("POST", "/auth/resend-verification", FakeResponse::json({{"success", true}}));
        runTask(s.state.handleResendVerification(kPassword));
        QCOMPARE(s.state.statusTitle(), QStringLiteral("Demande de renvoi enregistrée"));
        QVERIFY(!s.state.showResendForm());
        // One clearing came from the registration, so the three resend calls (empty password, 429,
        // accepted) add a single one between them.
        QCOMPARE(cleared.count(), 2);

        // "Se connecter" opens sign-in with the registered address.
        QSignalSpy navigation(&s.state, &AuthScreenBase::navigationRequested);
        s.state.openLoginWithPendingEmail();
        QCOMPARE(navigation.count(), 1);
        QCOMPARE(navigation.first().at(0).toString(), QStringLiteral("/login"));
        QCOMPARE(navigation.first().at(1).toString(), QStringLiteral("nouveau@example.cd"));
    }

    // The tone travels through the table as an int, and the test casts the state's tone the same
    // way before comparing.
    void outcomes_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("tone");
        QTest::newRow("signed in at once") << 200 << signInAnswer("u-9") << "Compte créé" << int(OperationFeedbackTone::Success);
        QTest::newRow("refused") << 409 << QJsonObject{{"success", false}, {"error", "Adresse déjà utilisée."}}
                                 << "Inscription refusée" << int(OperationFeedbackTone::Error);
        // This answer reports success but carries neither a session nor the verification flag. The
        // page cannot tell whether an account can be used, so it warns instead of announcing one.
        QTest::newRow("uncertain") << 200 << QJsonObject{{"success", true}} << "Inscription à vérifier"
                                   << int(OperationFeedbackTone::Warning);
    }

    void outcomes()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, title);
        QFETCH(int, tone);
        RegisterScreen s;
        s.session.service.on("POST", "/auth/register", FakeResponse::json(status, body));
        // The profile must name the same user, u-9, as the sign-in answer of the first row. It is
        // set for all rows, as the test body is shared.
        s.session.service.on("GET", "/auth/profile", FakeResponse::json(AuthFixture::profileReply("u-9", "individual")));
        s.fill(QStringLiteral("nouveau@example.cd"), QStringLiteral("+243812345678"));
        runTask(s.state.handleRegister(kPassword, kPassword));
        QCOMPARE(s.state.statusTitle(), title);
        QCOMPARE(int(s.state.statusTone()), tone);
        // None of the three answers asks for the e-mail to be verified, so the form must not give
        // way to the confirmation state.
        QVERIFY(!s.state.confirmationState());
        // The form stays filled in; only the holder's error is cleared.
        QCOMPARE(s.state.email(), QStringLiteral("nouveau@example.cd"));
        QVERIFY(!s.session.auth->hasError());
        // The checks particular to a row are picked by its title. If a title changes in the table,
        // it must change here too, or the check is silently skipped.
        if (title == QLatin1String("Compte créé"))
            QVERIFY(s.session.auth->isAuthenticated());
        if (title == QLatin1String("Inscription refusée"))
            QCOMPARE(s.state.statusMessage(), QStringLiteral("Adresse déjà utilisée."));
    }

    // Length and variety count separately. With three classes, going from eight to twelve
    // characters lifts the level from 2 to 3, and a fourth class at twelve gives 4. Seven
    // characters with four classes reach 2, the same as eight with three.
    void strengthMeter_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("role");
        QTest::newRow("short lower case") << "abc" << 0 << "Faible" << "danger";
        QTest::newRow("eight, three classes") << "Abcdef12" << 2 << "Correct" << "warning";
        QTest::newRow("twelve, three classes") << "Abcdefgh1234" << 3 << "Fort" << "info";
        QTest::newRow("twelve, four classes") << "Abcdefg123!?" << 4 << "Très fort" << "success";
        QTest::newRow("seven, four classes") << "Abc12!?" << 2 << "Correct" << "warning";
    }

    void strengthMeter()
    {
        QFETCH(QString, password);
        QFETCH(int, level);
        QFETCH(QString, label);
        QFETCH(QString, role);
        QCOMPARE(AuthFormRules::strengthLevel(password), level);
        // The label and the role are asked for the expected level, not the computed one, so a
        // wrong level does not blur what these two functions return.
        QCOMPARE(AuthFormRules::strengthLabel(level), label);
        QCOMPARE(AuthFormRules::strengthColorRole(level), role);
    }

    // Plays the view's part: next() only has its request observed through the signal, and the test
    // then reports pages with setCurrentPage(). Pages are counted from 0, so 2 is the last of
    // three.
    void onboarding()
    {
        OnboardingScreenState state;
        QSignalSpy pages(&state, &OnboardingScreenState::pageRequested);
        QSignalSpy leaving(&state, &OnboardingScreenState::navigationRequested);
        QCOMPARE(state.buttonLabel(), QStringLiteral("Suivant"));
        state.next();
        QCOMPARE(pages.count(), 1);
        QCOMPARE(pages.first().at(0).toInt(), 1);
        QCOMPARE(leaving.count(), 0);
        state.setCurrentPage(2);
        // The label follows the reported page in both directions: "Commencer" on page 2, "Suivant"
        // again on page 1.
        QCOMPARE(state.buttonLabel(), QStringLiteral("Commencer"));
        QVERIFY(state.lastPage());
        state.setCurrentPage(1); // swiping back
        QCOMPARE(state.buttonLabel(), QStringLiteral("Suivant"));
        state.setCurrentPage(2);
        // The same call that asked for a page earlier now asks to leave, because page 2 is the
        // last one.
        state.next();
        QCOMPARE(leaving.count(), 1);
        QCOMPARE(leaving.first().at(0).toString(), QStringLiteral("/login"));
        OnboardingScreenState fresh;
        fresh.skip();
        // Skipping does not walk through the pages: the index is still 0 afterwards.
        QCOMPARE(fresh.currentPage(), 0);
    }
};

// Creates a QCoreApplication without a GUI, enough for state classes tested without a window. The
// .moc include after it is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestRegisterScreenState)
#include "tst_register_screen_state.moc"
