// The sign-in, registration, onboarding and lock screens loaded offscreen in
// light and dark against the fake wallet service: no QML warning, the
// page's texts where they belong, and a screenshot of every step.

#include "signin_fixture.h"
#include "signin_qml.h"

#include "foundation/signin/login_screen_state.h"
#include "foundation/signin/onboarding_screen_state.h"
#include "foundation/signin/register_screen_state.h"
#include "foundation/signin/security_screen_state.h"

#include "foundation/auth/biometric_service.h"
#include "foundation/shell/route_table.h"
#include "support/qml_tab_walk.h"
#include "support/scripted_local_authenticator.h"

#include <QQuickWindow>
#include <QStandardPaths>

using namespace SigninFixture;

namespace {

// The name ends up in the screenshot's file name, so the light and the dark run of a step do not
// overwrite each other.
QString themeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Reads the state object the page exposes as its screenState property. The result is null if the
// screen is null or the property holds another type, so callers check it before use.
template<class State>
State *stateOf(QQuickItem *screen)
{
    return screen ? screen->property("screenState").value<State *>() : nullptr;
}

// Lets the entrance animations end, then saves the window.
void snapshot(SigninHarness &harness, const QString &name)
{
    // Sets the window to 420 by 900 whatever size the test used before, so the screenshots of all
    // steps are comparable. An empty name from saveScreenshot() counts as a failure.
    QVERIFY(harness.render(420, 900));
    QVERIFY(harness.settle());
    QVERIFY(!harness.saveScreenshot(name).isEmpty());
}

} // namespace

// The tests drive real pages loaded from QML. Each one looks at the harness's warnings at its end,
// so that a warning raised in any earlier step fails it.
class TestSigninScreensQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The shared table of the two themes. Qt Test looks a table up by the test's name, so the
    // tests that run in both themes have a small _data slot calling this one. Slots ending in
    // _data are not run as tests themselves.
    void themes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void loginSteps_data() { themes_data(); }
    // Walks one page through the whole sign-in, so the steps build on each other: the typed
    // password, the address and the request counts carry over from one to the next.
    void loginSteps()
    {
        QFETCH(bool, dark);
        Session session;
        QVERIFY(session.start());
        // Declared after the session, so the page is destroyed before the holder it was given as
        // its auth property.
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("LoginScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        auto *state = stateOf<LoginScreenState>(screen);
        QVERIFY(state);
        const QString theme = themeName(dark);
        snapshot(harness, "login-form-" + theme);
        // The banner and the code field must be hidden at the start; otherwise finding them later
        // would prove nothing about the steps that bring them up.
        QVERIFY(!shownOnScreen(findNamed(screen, "login-status-banner")));
        QVERIFY(!shownOnScreen(findNamed(screen, "login-code")));

        // Blank fields: the form's messages, no request.
        state->signIn(QString());
        QVERIFY(shownOnScreen(findNamed(screen, "login-status-banner")));
        QCOMPARE(session.service.countOf("POST", "/auth/login"), 0);
        snapshot(harness, "login-refused-form-" + theme);

        // The second factor: the person types the password and Return; the
        // code field appears with the keyboard, and the code typed goes
        // there, never after the password.
        session.service.enqueue("POST", "/auth/login",
                                FakeResponse::json(secondFactorAnswer("sms", 300, "Code envoyé par SMS.")));
        state->setEmail(QStringLiteral("amani@example.cd"));
        // An item gets active focus only in the active window, so the window is activated before
        // the focus is moved and keys are sent.
        harness.window().requestActivate();
        // The named item is a wrapper; its field property holds the input that takes the focus and
        // the keys.
        QQuickItem *passwordInput = findNamed(screen, "login-password")->property("field").value<QQuickItem *>();
        QVERIFY(passwordInput);
        passwordInput->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(passwordInput->hasActiveFocus());
        // Real key presses are sent, because the step is about where the keyboard writes. Setting
        // the text directly would not show that.
        for (const char key : QByteArrayLiteral("Secret123"))
            QTest::keyClick(&harness.window(), key);
        QCOMPARE(passwordInput->property("text").toString(), QStringLiteral("Secret123"));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_VERIFY(shownOnScreen(findNamed(screen, "login-code")));
        QTRY_VERIFY(!state->busy());
        // Return in the password field sent exactly one request; the blank attempt before it had
        // sent none.
        QCOMPARE(session.service.countOf("POST", "/auth/login"), 1);
        QVERIFY(shownOnScreen(findNamed(screen, "login-resend-code")));
        snapshot(harness, "login-second-factor-" + theme);
        QQuickItem *codeField = findNamed(screen, "login-code");
        // The focus may sit on the code field itself or on an item inside it, and both count. The
        // active item is read anew at each call, so the lambda can be polled.
        const auto inCodeField = [&] {
            QQuickItem *focused = harness.window().activeFocusItem();
            return focused == codeField || codeField->isAncestorOf(focused);
        };
        // Nothing in the test moves the focus here: the page itself must do so when the code is
        // asked for.
        QTRY_VERIFY(inCodeField());
        for (const char digit : {'4', '8', '2', '9', '1', '3'})
            QTest::keyClick(&harness.window(), digit);
        QCOMPARE(state->code(), QStringLiteral("482913"));
        // The digits went into the code field alone. Had the focus stayed behind, the password
        // would now read Secret123482913.
        QCOMPARE(passwordInput->property("text").toString(), QStringLiteral("Secret123"));
        // It comes next after the password on the keyboard too.
        for (int tab = 0; tab < 3 && !passwordInput->hasActiveFocus(); ++tab)
            QTest::keyClick(&harness.window(), Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(passwordInput->hasActiveFocus());
        // At most three presses, ending as soon as the code field has the focus. A stop in between
        // is tolerated, but a field that the Tab key cannot reach makes the check below fail.
        for (int tab = 0; tab < 3 && !inCodeField(); ++tab)
            QTest::keyClick(&harness.window(), Qt::Key_Tab);
        QVERIFY(inCodeField());
        // Return there sends the code with the password as typed.
        session.service.enqueue("POST", "/auth/login",
                                FakeResponse::json(secondFactorAnswer("sms", 300, "Code envoyé par SMS.")));
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        // The count is a running total: one request for the password and a second for the code.
        QTRY_COMPARE(session.service.countOf("POST", "/auth/login"), 2);
        QTRY_VERIFY(!state->busy());
        // The last request carries both the password and the code. The service answers it by
        // asking for the code again, which does not matter here, as what was sent is the subject.
        const QJsonObject sent = session.service.requestsTo("POST", "/auth/login").last().json();
        QCOMPARE(sent.value("password").toString(), QStringLiteral("Secret123"));
        QCOMPARE(sent.value("tfa_code").toString(), QStringLiteral("482913"));

        // The address to confirm.
        session.service.enqueue("POST", "/auth/login",
                                FakeResponse::json(403, {{"success", false}, {"error", "Vérifiez votre e-mail."},
                                                         {"error_code", "email_verification_required"}}));
        state->passwordEdited();
        runTask(state->handleLogin(QStringLiteral("Secret123"), false));
        // runTask() has already waited for the attempt, so the link is looked for at once, without
        // polling.
        QVERIFY(shownOnScreen(findNamed(screen, "login-resend-link")));
        snapshot(harness, "login-confirm-email-" + theme);

        // The account recovery: built when the person first asks for it,
        // then opened with the address of the form, as often as asked.
        // Opened from the keyboard, it gives the keyboard back to its button.
        QQuickItem *content = harness.window().contentItem();
        // Checked before the first opening, to show that the dialog is not built together with the
        // page.
        QVERIFY(!screen->findChild<QObject *>(QStringLiteral("forgot-password-dialog")));
        // The dialog's fields are looked up from the window's content item, because a popup is
        // shown in the window's overlay and not inside the page's own item tree.
        QVERIFY(!findNamed(content, "forgot-password-email"));
        QQuickItem *forgot = findNamed(screen, "login-forgot-password");
        harness.window().requestActivate();
        for (int opening = 0; opening < 2; ++opening) {
            // The focus is put on the button first, so that Space opens the dialog from the
            // keyboard and there is a place for the focus to return to.
            forgot->forceActiveFocus(Qt::TabFocusReason);
            QTRY_VERIFY(forgot->hasActiveFocus());
            QTest::keyClick(&harness.window(), Qt::Key_Space);
            auto *dialog = screen->findChild<QObject *>(QStringLiteral("forgot-password-dialog"));
            QVERIFY(dialog);
            QTRY_VERIFY(dialog->property("opened").toBool());
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("Récupération du compte"));
            // The address typed in the sign-in form must be filled in at both openings, not just
            // when the dialog is first built.
            QCOMPARE(findNamed(content, "forgot-password-email")->property("text").toString(),
                     QStringLiteral("amani@example.cd"));
            // The first round closes the dialog with Escape and waits until it is gone and the
            // button has the focus again. The second round shows that it opens once more from that
            // state.
            if (opening == 0) {
                snapshot(harness, "login-forgot-password-" + theme);
                QTest::keyClick(&harness.window(), Qt::Key_Escape);
                QTRY_VERIFY(!dialog->property("visible").toBool());
                QTRY_VERIFY(forgot->hasActiveFocus());
            }
        }
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void loginRestorePending_data() { themes_data(); }
    // The stored session and the failing profile answer must both be in place before start(),
    // which is when the session is taken up again. The 503 leaves it undecided, and the page shows
    // the block for that case.
    void loginRestorePending()
    {
        QFETCH(bool, dark);
        Session session;
        session.storeSession(QStringLiteral("u-3"));
        session.service.on("GET", "/auth/profile", FakeResponse::json(503, {{"success", false}, {"error", "maintenance"}}));
        QVERIFY(session.start());
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("LoginScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        QVERIFY(shownOnScreen(findNamed(screen, "login-restore-block")));
        snapshot(harness, "login-restore-pending-" + themeName(dark));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    // The row names give the route for the test report. What is compared is the file that the
    // catalogue has under the screen's name.
    void routesOpenTheseScreens_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("file");
        QTest::newRow("/login") << "LoginScreen" << "LoginScreen.qml";
        QTest::newRow("/register") << "RegisterScreen" << "RegisterScreen.qml";
        QTest::newRow("/onboarding") << "OnboardingScreen" << "OnboardingScreen.qml";
        QTest::newRow("/security") << "SecurityScreen" << "SecurityScreen.qml";
    }

    void routesOpenTheseScreens()
    {
        QFETCH(QString, screen);
        QFETCH(QString, file);
        // The bytes made by toLatin1() live until the end of the full expression, so the pointer
        // stays valid while signinScreen() reads it.
        QCOMPARE(ScreenCatalogue::url(screen), std::optional<QUrl>(signinScreen(file.toLatin1().constData())));
    }

    void registerSteps_data() { themes_data(); }
    // Takes one page from the empty form to the confirmation. The refusal is tried first, as the
    // form is gone once the registration is accepted.
    void registerSteps()
    {
        QFETCH(bool, dark);
        Session session;
        QVERIFY(session.start());
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("RegisterScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        auto *state = stateOf<RegisterScreenState>(screen);
        QVERIFY(state);
        const QString theme = themeName(dark);
        snapshot(harness, "register-form-" + theme);

        // A typed password shows the meter; the form refuses a mismatch.
        QQuickItem *password = findNamed(screen, "register-password");
        QVERIFY(password);
        // The text is set on the field, not on the state, since the strength meter must follow
        // what the page's own field contains.
        password->setProperty("text", QStringLiteral("Abcdefgh1234"));
        QVERIFY(shownOnScreen(findNamed(screen, "register-strength")));
        // Twelve characters with upper case, lower case and digits, but no symbol, make "Fort",
        // one step below the top label.
        QCOMPARE(findNamed(screen, "strength-label")->property("text").toString(), QStringLiteral("Fort"));
        state->setEmail(QStringLiteral("nouveau@example.cd"));
        state->setPhone(QStringLiteral("+243 81 234 5678"));
        // The confirmation is one character short, so the form refuses it and the service receives
        // nothing.
        state->submit(QStringLiteral("Abcdefgh1234"), QStringLiteral("Abcdefgh123"));
        QCOMPARE(session.service.countOf("POST", "/auth/register"), 0);
        snapshot(harness, "register-refused-" + theme);

        session.service.on("POST", "/auth/register",
                           FakeResponse::json(202, {{"success", true}, {"email_verification_required", true}}));
        runTask(state->handleRegister(QStringLiteral("Abcdefgh1234"), QStringLiteral("Abcdefgh1234")));
        QVERIFY(shownOnScreen(findNamed(screen, "register-confirmation-state")));
        // The confirmation takes the form's place; the two are not shown together.
        QVERIFY(!shownOnScreen(findNamed(screen, "register-form")));
        // The page empties its password field after the accepted registration, so the password
        // does not stay behind in the hidden form.
        QCOMPARE(password->property("text").toString(), QString());
        state->openResendForm();
        snapshot(harness, "register-confirmation-" + theme);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void onboardingPages_data() { themes_data(); }
    void onboardingPages()
    {
        QFETCH(bool, dark);
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("OnboardingScreen.qml"));
        // If the page does not load, the collected QML warnings are printed as the reason.
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        auto *state = stateOf<OnboardingScreenState>(screen);
        QVERIFY(state);
        const QString theme = themeName(dark);
        snapshot(harness, "onboarding-page-1-" + theme);
        state->next();
        // The state asks for the page and the view moves to it, so the index is polled until the
        // move has been reported back.
        QTRY_COMPARE(state->currentPage(), 1);
        snapshot(harness, "onboarding-page-2-" + theme);
        state->next();
        // The third page has index 2; there the button's label must have changed to "Commencer".
        QTRY_COMPARE(state->currentPage(), 2);
        QCOMPARE(findNamed(screen, "onboarding-next")->property("text").toString(), QStringLiteral("Commencer"));
        snapshot(harness, "onboarding-page-3-" + theme);
        // Tab goes round the page's buttons only: the pages, which hold no
        // control, are no stops of their own.
        harness.window().requestActivate();
        QQuickItem *skip = findNamed(screen, "onboarding-skip");
        skip->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(skip->hasActiveFocus());
        // Collects the items that the Tab key visits, starting from the button that has just
        // received the focus. Exactly three are expected; a page that took the focus itself would
        // add to them.
        const QList<QQuickItem *> stops = tabWalk(harness.window());
        QVERIFY2(stops.size() == 3 && stops.contains(skip) && stops.contains(findNamed(screen, "onboarding-next")),
                 qPrintable(tabStopNames(stops)));
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void lockScreenSteps_data() { themes_data(); }
    // Loads the lock page twice over the same locked session, first with device unlock off and
    // then with it on. A wrong PIN in the first part leaves the session locked, which the second
    // part needs.
    void lockScreenSteps()
    {
        QFETCH(bool, dark);
        Session session;
        QVERIFY(session.start());
        QVERIFY(session.signInLocked(QStringLiteral("u-1")));
        // The run's device unlock, over the scripted platform that asks for
        // the credential as the Linux check does.
        ScriptedLocalAuthenticator platform;
        platform.asksCredential = true;
        MemoryPreferencesStore preferences;
        // The page is created by QML and uses the shared instance, so the scripted platform is
        // installed there and not in a service of the test's own.
        BiometricService::instance().setPlatform(&platform, &preferences);
        const QString theme = themeName(dark);
        {
            // The inner block destroys the first window and page before the second ones are
            // loaded, so just one lock page at a time uses the shared service.
            SigninHarness harness(dark);
            QQuickItem *screen = harness.load(signinScreen("SecurityScreen.qml"),
                                              {{"auth", QVariant::fromValue(session.auth.get())}});
            QVERIFY(screen);
            auto *state = stateOf<SecurityScreenState>(screen);
            QVERIFY(state);
            // No choice is stored yet, so the page settles on the PIN without showing a prompt.
            QTRY_COMPARE(state->statusTitle(), QStringLiteral("Application verrouillée"));
            // The page says whose session the PIN unlocks.
            QQuickItem *holder = findNamed(screen, "security-session-holder");
            QVERIFY(holder && holder->isVisible());
            QCOMPARE(holder->property("text").toString(), QStringLiteral("Session d’Amani"));
            // In a 1280×720 window the whole pad shows, its last row too,
            // or scrolls into view.
            QVERIFY(harness.render(1280, 720));
            QQuickItem *card = findNamed(screen, "pin-panel-card");
            QVERIFY(card);
            // The card's corners are mapped to scene coordinates, which include the offsets of the
            // items around it, so they can be compared with the window's height directly.
            const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
            // Half a pixel is allowed at both edges for fractional positions: a bottom of 720.3
            // passes, 721 does not.
            QVERIFY2(cardRect.bottom() <= 720.5 && cardRect.top() >= -0.5,
                     qPrintable(QStringLiteral("card at %1..%2").arg(cardRect.top()).arg(cardRect.bottom())));
            snapshot(harness, "lock-pin-" + theme);

            session.service.on("POST", "/auth/pin/verify",
                               FakeResponse::json(400, {{"success", false}, {"error", "PIN incorrect"}}));
            for (const char *digit : {"1", "2", "3", "4"})
                state->pressDigit(QLatin1String(digit));
            // The delay after the fourth digit is not fired by hand here, so the title is polled
            // until the delay and the answer have passed.
            QTRY_COMPARE(state->statusTitle(), QStringLiteral("Code PIN incorrect"));
            snapshot(harness, "lock-pin-refused-" + theme);
            QML_VERIFY_NO_WARNINGS(harness);
        }
        {
            // Device unlock enabled: the credential is asked at once.
            preferences.setBool(QString::fromLatin1(BiometricService::enabledKey), true);
            SigninHarness harness(dark);
            QQuickItem *screen = harness.load(signinScreen("SecurityScreen.qml"),
                                              {{"auth", QVariant::fromValue(session.auth.get())}});
            auto *state = stateOf<SecurityScreenState>(screen);
            QVERIFY(state);
            QTRY_VERIFY(state->credentialPromptVisible());
            snapshot(harness, "lock-device-credential-" + theme);
            QQuickItem *field = findNamed(harness.window().contentItem(), "device-credential-field");
            QVERIFY(field);
            QQuickItem *input = field;
            input->setProperty("text", QStringLiteral("secret"));
            // Emits the button's clicked signal directly, so the step does not depend on where the
            // button lies in the window.
            QMetaObject::invokeMethod(findNamed(harness.window().contentItem(), "device-credential-send"), "clicked");
            QTRY_VERIFY(!session.auth->isLocked());
            QCOMPARE(state->statusTitle(), QStringLiteral("Accès validé"));
            QML_VERIFY_NO_WARNINGS(harness);
        }
        // The shared instance outlives this test, while platform and preferences are local to it.
        // Its pointers are cleared before those objects go away.
        BiometricService::instance().setPlatform(nullptr, nullptr);
    }

    // The keyboard types the PIN on the lock screen: digits, Backspace and
    // Enter, as a person does on the real window; the refusal's title says
    // what went wrong.
    void lockScreenKeyboard_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("title");
        QTest::newRow("the service's wrong PIN") << 403 << "PIN de transaction incorrect." << "Code PIN incorrect";
        QTest::newRow("short wrong PIN") << 400 << "PIN incorrect" << "Code PIN incorrect";
        QTest::newRow("invalid PIN") << 400 << "Le PIN est invalide." << "Code PIN incorrect";
        QTest::newRow("service down") << 503 << "Service momentanément indisponible." << "Vérification du PIN indisponible";
    }

    void lockScreenKeyboard()
    {
        QFETCH(int, status);
        QFETCH(QString, refusal);
        QFETCH(QString, title);
        Session session;
        QVERIFY(session.start());
        QVERIFY(session.signInLocked(QStringLiteral("u-1")));
        SigninHarness harness(false);
        QQuickItem *screen = harness.load(signinScreen("SecurityScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        auto *state = stateOf<SecurityScreenState>(screen);
        QVERIFY(state);
        QVERIFY(harness.render(420, 900));
        harness.window().requestActivate();
        // The page itself takes the focus when it opens, so the digits reach it without a click on
        // a field.
        QTRY_VERIFY(screen->hasActiveFocus());

        session.service.on("POST", "/auth/pin/verify",
                           FakeResponse::json(status, {{"success", false}, {"error", refusal}}));
        // The entry goes 1, 19, back to 1 with Backspace, and then 1234 with the three digits
        // below. The PIN found in the request shows that the 9 was really erased.
        QTest::keyClick(&harness.window(), '1');
        QTest::keyClick(&harness.window(), '9');
        QCOMPARE(state->digitCount(), 2);
        QTest::keyClick(&harness.window(), Qt::Key_Backspace);
        QCOMPARE(state->digitCount(), 1);
        // Enter with an incomplete PIN sends nothing.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        for (const char digit : {'2', '3', '4'})
            QTest::keyClick(&harness.window(), digit);
        QCOMPARE(state->digitCount(), 4);
        // With four digits present, Return asks for the check as well as the timer that the fourth
        // digit starts. The single request counted below shows that the two do not send the PIN
        // twice.
        QTest::keyClick(&harness.window(), Qt::Key_Return);
        QTRY_COMPARE(state->statusTitle(), title);
        if (status < 500)
            QCOMPARE(state->statusMessage(), refusal);
        QCOMPARE(state->digitCount(), 0);
        const QList<RecordedRequest> sent = session.service.requests();
        // Counts all recorded requests, not just the PIN checks, so it also covers the earlier
        // Return with one digit.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().value(QStringLiteral("pin")).toString(), QStringLiteral("1234"));
        QVERIFY(session.auth->isLocked());
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void lockScreenWithoutPin_data() { themes_data(); }
    // Without a PIN the page offers a new sign-in in place of the keypad. The test goes as far as
    // the confirmation and declines it.
    void lockScreenWithoutPin()
    {
        QFETCH(bool, dark);
        Session session;
        QVERIFY(session.start());
        QVERIFY(session.signInLocked(QStringLiteral("u-1"), false));
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("SecurityScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        QVERIFY(shownOnScreen(findNamed(screen, "security-missing-pin")));
        QVERIFY(!shownOnScreen(findNamed(screen, "security-pin-panel")));
        snapshot(harness, "lock-missing-pin-" + themeName(dark));
        // The confirmation is built when the page first asks; once it is
        // answered "Annuler", the page has the keyboard again and the person
        // is still signed in.
        QVERIFY(!screen->findChild<QObject *>(QStringLiteral("confirm-account-action")));
        harness.window().requestActivate();
        QMetaObject::invokeMethod(findNamed(screen, "security-reconnect"), "clicked");
        auto *confirmation = screen->findChild<QObject *>(QStringLiteral("confirm-account-action"));
        QVERIFY(confirmation);
        QTRY_VERIFY(confirmation->property("opened").toBool());
        // As a popup, the confirmation lies in the window's overlay, so its message and buttons
        // are searched for from the window's content item.
        QQuickItem *content = harness.window().contentItem();
        QVERIFY(!findNamed(content, "confirm-account-action-message")->property("text").toString().isEmpty());
        snapshot(harness, "lock-reconnect-confirmation-" + themeName(dark));
        QMetaObject::invokeMethod(findNamed(content, "confirm-account-action-cancel"), "clicked");
        // The confirmation is waited for until it has disappeared, as the page gets the focus back
        // when it closes.
        QTRY_VERIFY(!confirmation->property("visible").toBool());
        QTRY_VERIFY(screen->hasActiveFocus());
        // Declining changes nothing: the session is neither signed out nor unlocked.
        QVERIFY(session.auth->isLocked());
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

// Creates a GUI application, which the windows, key presses and screenshots of these tests need.
QTEST_MAIN(TestSigninScreensQml)
#include "tst_signin_screens_qml.moc"
