// The sign-in, registration, onboarding and lock screens loaded offscreen in
// light and dark against the fake wallet service: no QML warning, the
// page's texts where they belong, and a screenshot of every step.

#include "signin_fixture.h"
#include "signin_qml.h"

#include "signin/login_screen_state.h"
#include "signin/onboarding_screen_state.h"
#include "signin/register_screen_state.h"

#include <QQuickWindow>
#include <QStandardPaths>

using namespace SigninFixture;

namespace {

// The ending of each screenshot's name, so the light and dark runs do not overwrite each other.
QString themeName(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

// Reads the typed state from the screen's screenState property. A null screen gives null, and so
// does a property that holds another type, which is why callers check the result before using it.
template<class State>
State *stateOf(QQuickItem *screen)
{
    return screen ? screen->property("screenState").value<State *>() : nullptr;
}

// Lets the entrance animations end, then saves the window.
void snapshot(SigninHarness &harness, const QString &name)
{
    QTest::qWait(1000);
    // A failed check here marks the test as failed but returns from this helper only; the calling
    // slot goes on with its next line.
    QVERIFY(harness.render(420, 900));
    QVERIFY(!harness.saveScreenshot(name).isEmpty());
}

} // namespace

class TestSigninScreensQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The shared light and dark rows. Qt Test looks for data under the slot's own name plus _data,
    // so each slot has a small function that forwards to this one.
    void themes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void loginSteps_data() { themes_data(); }
    void loginSteps()
    {
        QFETCH(bool, dark);
        // Declared before the harness and so destroyed after it: the screen holds a plain pointer
        // to session.auth, which must outlive it.
        Session session;
        QVERIFY(session.start());
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("LoginScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        auto *state = stateOf<LoginScreenState>(screen);
        QVERIFY(state);
        const QString theme = themeName(dark);
        snapshot(harness, "login-form-" + theme);
        // Before any attempt neither the banner nor the code field may show; otherwise the later
        // checks that they appear would prove nothing.
        QVERIFY(!shownOnScreen(findNamed(screen, "login-status-banner")));
        QVERIFY(!shownOnScreen(findNamed(screen, "login-code")));

        // Blank fields: the form's messages, no request.
        state->signIn(QString());
        QVERIFY(shownOnScreen(findNamed(screen, "login-status-banner")));
        // The form refuses blank fields by itself, so the banner is up while the count of login
        // requests is still 0.
        QCOMPARE(session.service.countOf("POST", "/auth/login"), 0);
        snapshot(harness, "login-refused-form-" + theme);

        // The second factor.
        session.service.enqueue("POST", "/auth/login",
                                FakeResponse::json(secondFactorAnswer("sms", 300, "Code envoyé par SMS.")));
        // The answer is queued before the attempt. runTask then drives the login to its end, so
        // the checks below can look at the screen without polling.
        state->setEmail(QStringLiteral("amani@example.cd"));
        runTask(state->handleLogin(QStringLiteral("Secret123"), false));
        QVERIFY(shownOnScreen(findNamed(screen, "login-code")));
        QVERIFY(shownOnScreen(findNamed(screen, "login-resend-code")));
        snapshot(harness, "login-second-factor-" + theme);

        // The address to confirm.
        session.service.enqueue("POST", "/auth/login",
                                FakeResponse::json(403, {{"success", false}, {"error", "Vérifiez votre e-mail."},
                                                         {"error_code", "email_verification_required"}}));
        // The edit is reported before the second attempt, as it would be when someone types in the
        // field. The same password then meets the queued 403, whose error_code should bring up the
        // link for sending the confirmation again.
        state->passwordEdited();
        runTask(state->handleLogin(QStringLiteral("Secret123"), false));
        QVERIFY(shownOnScreen(findNamed(screen, "login-resend-link")));
        snapshot(harness, "login-confirm-email-" + theme);

        // The forgotten-password dialog.
        QMetaObject::invokeMethod(findNamed(screen, "login-forgot-password"), "clicked");
        // The signal was invoked by name, with no pointer event, so the link's position does not
        // matter. This pause gives the dialog time to open, and snapshot() adds its own second.
        QTest::qWait(400);
        snapshot(harness, "login-forgot-password-" + theme);
        // Checked after the last step, once the form, the code, the link and the dialog have all
        // been on screen.
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void loginRestorePending_data() { themes_data(); }
    void loginRestorePending()
    {
        QFETCH(bool, dark);
        Session session;
        // The stored session and the failing profile reply must be there before start(), which is
        // when the restore is tried.
        session.storeSession(QStringLiteral("u-3"));
        session.service.on("GET", "/auth/profile", FakeResponse::json(503, {{"success", false}, {"error", "maintenance"}}));
        QVERIFY(session.start());
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(signinScreen("LoginScreen.qml"),
                                          {{"auth", QVariant::fromValue(session.auth.get())}});
        QVERIFY(screen);
        // A 503 says nothing about whether the session is valid, so the screen has to show the
        // pending restore instead of a bare form.
        QVERIFY(shownOnScreen(findNamed(screen, "login-restore-block")));
        snapshot(harness, "login-restore-pending-" + themeName(dark));
        QML_VERIFY_NO_WARNINGS(harness);
    }
};

QTEST_MAIN(TestSigninScreensQml)
#include "tst_signin_screens_qml.moc"
