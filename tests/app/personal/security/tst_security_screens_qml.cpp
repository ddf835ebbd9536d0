// Every security page offscreen, in light and dark, over the fake service:
// loaded without a QML warning, in a representative state, with a
// screenshot under the build folder; and the few paths that only the page
// itself wires (the two-step dialog, the phone confirmation, the device
// credential question).

#include "personal/security/account_security_screen_state.h"
#include "personal/security/change_pin_screen_state.h"
#include "personal/security/sessions_screen_state.h"

#include "foundation/auth/pin_dialog_state.h"

#include "../../foundation/signin/signin_qml.h"
#include "security_fixture.h"
#include "foundation/shell/wallet_app.h"

#include <QQuickWindow>

namespace {

const QString userId = QStringLiteral("u-qml");

// Takes the bare file name of a page in the Security QML module, built into the binary as a
// resource.
QUrl securityScreen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Security/") + QLatin1String(file));
}

// One session for each case the page tells apart: t1 carries the jti of the signed-in session and
// is this device, t2 is active elsewhere, t3 is revoked and expired and belongs to the history.
// Fields are left out on purpose in t2 and t3, so the cards are also drawn with gaps in the data.
QJsonObject sessionsAnswer()
{
    return QJsonObject{
        {"success", true},
        {"sessions",
         QJsonArray{
             QJsonObject{{"token_id", "t1"}, {"jti", AuthFixture::jti('1')}, {"expires_at", "2099-01-01 00:00:00"},
                         {"created_at", "2026-12-01 08:00:00"}, {"last_activity_at", "2026-12-15 09:30:00"},
                         {"user_agent", "Zorvane/1.0 (Windows NT 10.0)"}, {"ip_address", "41.243.0.12"}},
             QJsonObject{{"token_id", "t2"}, {"jti", "other"}, {"expires_at", "2099-01-01 00:00:00"},
                         {"created_at", "2026-12-10 18:00:00"},
                         {"user_agent", "Mozilla/5.0 (Linux; Android 14) Chrome/120.0 Mobile Safari/537.36"}},
             QJsonObject{{"token_id", "t3"}, {"expires_at", "2026-01-01 00:00:00"}, {"is_revoked", true},
                         {"device_info", "Ancien portable"}},
         }}};
}

// Calls the item's clicked signal by name instead of sending a mouse event, so the item may lie
// outside the visible area. The signal would also go through on a hidden or disabled button, hence
// the checks first; false covers those, a missing item and an item without clicked.
bool click(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    return QMetaObject::invokeMethod(item, "clicked");
}

} // namespace

// Each test loads a page into a SigninHarness, hands it the signed-in session through props(), and
// drives it by object name or through its screenState. Requests go from the page through WalletApp
// to the client of the fake service, where the tests read them back. Timers run in real time here,
// so results are polled with qWaitFor.
class TestSecurityScreensQml : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SecurityFixture::Session> session_;
    // Declared after session_ so that it is destroyed first: it is given a pointer to the client
    // that the session owns.
    std::unique_ptr<WalletApp> app_;

    // Passes the auth object as a plain pointer. The harness is local to each test and so ends
    // before cleanup() deletes the session behind that pointer.
    QVariantMap props() const { return QVariantMap{{"auth", QVariant::fromValue(session_->auth.get())}}; }

    // Renders once so the entrance animations can start, lets them settle, then renders the final
    // frame for the picture. A failed QVERIFY in here marks the test as failed but returns only
    // from this helper, so the calling test goes on.
    void shoot(SigninHarness &harness, const QString &name, int height = 900)
    {
        QVERIFY(harness.render(420, height));
        QVERIFY(harness.settle()); // entrance animations
        QVERIFY(harness.render(420, height));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        // Warnings are checked at every shot, which ties a QML warning to the state of the page
        // that caused it.
        QML_VERIFY_NO_WARNINGS(harness);
    }

private Q_SLOTS:
    void init()
    {
        session_ = std::make_unique<SecurityFixture::Session>();
        // Two-step sign-in is on, so the security page offers to turn it off and the dialog opens
        // on that path.
        session_->service.on("GET", "/auth/2fa/status",
                             FakeResponse::json(QJsonObject{{"success", true}, {"tfa_enabled", true}, {"tfa_enforced", false}}));
        session_->service.on("GET", "/auth/sessions", FakeResponse::json(sessionsAnswer()));
        // The account has a PIN, so the pages speak of changing one, and a new PIN counts as a
        // replacement.
        QVERIFY(session_->signIn(userId, true));
        // The pages reach the service through the application's client.
        app_ = std::make_unique<WalletApp>(nullptr, &session_->client);
    }
    void cleanup()
    {
        // Reverse order of init(): the application goes before the client it points to.
        app_.reset();
        session_.reset();
    }

    // These two rows also serve the other page tests, which forward to this function to run in
    // both themes.
    void accountSecurity_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Checks the page with two-step sign-in on, then opens the dialog and locks the session
    // underneath it.
    void accountSecurity()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(securityScreen("AccountSecurityScreen.qml"), props());
        // A page that fails to load gives null; the joined warnings then say why in the test
        // output.
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 1300));
        // The status comes from a request made after loading, so both the item and its text are
        // polled, with a null check for the time before it exists.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *status = findNamed(screen, "security-two-factor-status");
            return status && status->isVisible() && status->property("text").toString() == u"Activée";
        }, zorvane::testing::waitBudget(5000)));
        QQuickItem *button = findNamed(screen, "security-two-factor-button");
        QCOMPARE(button->property("text").toString(), QStringLiteral("Désactiver avec un code"));
        QCOMPARE(findNamed(screen, "security-pin")->property("title").toString(), QStringLiteral("Modifier le code PIN"));
        QVERIFY(findNamed(screen, "security-lock-now")->isEnabled());
        shoot(harness, "account-security-" + theme, 1300);

        // The two-step dialog, for turning it off with an e-mail code.
        QVERIFY(click(button));
        // The dialog is not a child of the page but sits in the window's overlay, so the search
        // starts from the content item of the window.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(harness.window().contentItem(), "mfa-current-code") != nullptr; }, zorvane::testing::waitBudget(3000)));
        QQuickItem *overlay = harness.window().contentItem();
        QVERIFY(findNamed(overlay, "mfa-send-code")->isVisible());
        shoot(harness, "two-factor-dialog-" + theme, 1300);
        // A lock while the dialog is open must not leave a password field that acts on another
        // session: the title changes and the field is hidden.
        session_->auth->lock();
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *title = findNamed(overlay, "two-factor-dialog-title");
            return title && title->property("text").toString() == u"Session modifiée";
        }, zorvane::testing::waitBudget(3000)));
        QVERIFY(!findNamed(overlay, "mfa-current-password")->isVisible());
        shoot(harness, "two-factor-dialog-session-changed-" + theme, 1300);
        QVERIFY(click(findNamed(overlay, "two-factor-dialog-close")));
        // Gives the closing dialog time to finish, and a request that should not exist time to
        // appear before it is counted.
        QTest::qWait(300);
        QCOMPARE(session_->service.countOf("POST", "/auth/2fa/disable"), 0);
        harness.clear();
    }

    void sessions_data() { accountSecurity_data(); }
    // Checks both tabs against the three sessions of sessionsAnswer(): t1 and t2 make up the 2 in
    // the active tab, and t3 is left for the history.
    void sessions()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(securityScreen("SessionsScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 1100));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "session-card") != nullptr; }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(findNamed(screen, "sessions-tab-active")->property("text").toString(), QStringLiteral("Actives (2)"));
        // Several cards can share this name and the first one found is read, so the current device
        // is expected at the top.
        QCOMPARE(findNamed(screen, "session-status")->property("text").toString(),
                 QStringLiteral("Cet appareil · session actuelle"));
        shoot(harness, "sessions-" + theme, 1100);
        QVERIFY(click(findNamed(screen, "sessions-tab-history")));
        // The same name is used in both tabs, so finding the item proves nothing; the poll waits
        // for the text of the closed session t3.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *status = findNamed(screen, "session-status");
            return status && status->property("text").toString() == u"Session fermée";
        }, zorvane::testing::waitBudget(3000)));
        shoot(harness, "sessions-history-" + theme, 700);
        harness.clear();
    }

    void changePin_data() { accountSecurity_data(); }
    // Takes pictures of both steps. Digits go straight to the page state, and four of them are
    // enough to reach the confirmation; no PIN is saved here.
    void changePin()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(securityScreen("ChangePinScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        auto *state = screen->property("screenState").value<ChangePinScreenState *>();
        QVERIFY(state);
        QVERIFY(findNamed(screen, "change-pin-forgot"));
        shoot(harness, "change-pin-" + theme);
        for (const char *digit : {"1", "2", "3", "4"})
            state->pressDigit(QString::fromLatin1(digit));
        QVERIFY(state->confirming());
        shoot(harness, "change-pin-confirm-" + theme);
        harness.clear();
    }

    // A replacement asks the current PIN in the shared dialog, over the page.
    void changePinAsksTheCurrentPinInTheSharedDialog()
    {
        session_->service.on("POST", "/auth/pin/set", FakeResponse::json(QJsonObject{{"success", true}}));
        SigninHarness harness(false);
        QQuickItem *screen = harness.load(securityScreen("ChangePinScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 900));
        auto *state = screen->property("screenState").value<ChangePinScreenState *>();
        // 1234 twice in a row fills both entries. Nothing fires the check by hand in this test: it
        // runs after its real delay, and the wait below covers it.
        for (const char *digit : {"1", "2", "3", "4", "1", "2", "3", "4"})
            state->pressDigit(QString::fromLatin1(digit));
        PinDialogState *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            // The dialog state is looked up again on each poll, because it may not exist yet and
            // may exist before it is shown.
            dialog = harness.window().contentItem()->findChild<PinDialogState *>();
            return dialog && dialog->shown();
        }, zorvane::testing::waitBudget(3000)));
        // The save stays in progress while the question is open, so the page counts as busy until
        // the dialog is answered.
        QVERIFY(state->working());
        QVERIFY(harness.render(420, 900));
        QVERIFY(!harness.saveScreenshot("change-pin-current-light").isEmpty());
        // The fourth digit completes the dialog; there is no button to press afterwards.
        for (const char *digit : {"9", "8", "7", "6"})
            dialog->addDigit(QString::fromLatin1(digit));
        QVERIFY(QTest::qWaitFor([&] { return !session_->auth->isAuthenticated(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requestsTo("POST", "/auth/pin/set").value(0).json(),
                 (QJsonObject{{"pin", "1234"}, {"current_pin", "9876"}}));
        // This test saves its picture without shoot(), so the warnings need their own check.
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    void changePassword_data() { accountSecurity_data(); }
    // Goes through a password refused on the page and then one the service accepts.
    void changePassword()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(securityScreen("ChangePasswordScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QQuickItem *fresh = findNamed(screen, "change-password-new");
        // Eight letters are long enough but hold no capital, so the rule about capitals is the one
        // reported, and the request count stays at 0.
        fresh->setProperty("text", QStringLiteral("abcdefgh"));
        QVERIFY(click(findNamed(screen, "change-password-submit")));
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *error = findNamed(findNamed(screen, "change-password-new"), "zorvane-field-error");
            return error && error->isVisible();
        }, zorvane::testing::waitBudget(3000)));
        QCOMPARE(findNamed(findNamed(screen, "change-password-new"), "zorvane-field-error")->property("text").toString(),
                 QStringLiteral("Doit contenir au moins une majuscule"));
        QCOMPARE(session_->service.countOf("POST", "/auth/change-password"), 0);
        shoot(harness, "change-password-" + theme, 1000);

        // A change the service accepts: the page says to sign in again.
        session_->service.on("POST", "/auth/change-password", FakeResponse::json(QJsonObject{{"success", true}}));
        const auto input = [&](const char *field) { return findNamed(screen, field); };
        input("change-password-current")->setProperty("text", QStringLiteral("Ancien123"));
        // Nouveau123 has a capital and digits and matches the confirmation below, so this time the
        // form is sent.
        input("change-password-new")->setProperty("text", QStringLiteral("Nouveau123"));
        input("change-password-confirm")->setProperty("text", QStringLiteral("Nouveau123"));
        QVERIFY(click(findNamed(screen, "change-password-submit")));
        QVERIFY(QTest::qWaitFor([&] { return shownOnScreen(findNamed(screen, "change-password-done")); }, zorvane::testing::waitBudget(5000)));
        // The passwords must not stay in the fields once the change is done, even though the page
        // is still open with its closing message.
        QVERIFY(input("change-password-new")->property("text").toString().isEmpty());
        QVERIFY(!session_->auth->isAuthenticated());
        shoot(harness, "change-password-done-" + theme, 700);
        harness.clear();
    }

    void changePhone_data() { accountSecurity_data(); }
    // Follows a number from the form through the confirmation dialog to a request that the service
    // accepts but holds for an operator.
    void changePhone()
    {
        QFETCH(bool, dark);
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // success together with requires_second_approval means the request was received, not that
        // the number changed, so the page must report it as pending.
        session_->service.on("POST", "/auth/update-profile",
                             FakeResponse::json(QJsonObject{{"success", true}, {"requires_second_approval", true},
                                                            {"message", "Demande transmise. Elle sera validée par un opérateur."}}));
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(securityScreen("ChangePhoneScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        // The state is reached as a plain QObject through property names, so a misspelt name
        // compiles and fails only when the test runs.
        QObject *state = screen->property("screenState").value<QObject *>();
        // Typed with spaces on purpose: +243 81 234 5678 becomes +243812345678, and that form
        // appears both in the dialog text and in the request.
        state->setProperty("phone", QStringLiteral("+243 81 234 5678"));
        QVERIFY(click(findNamed(screen, "change-phone-submit")));
        QQuickItem *overlay = harness.window().contentItem();
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *message = findNamed(overlay, "confirm-account-action-message");
            return message && message->isVisible();
        }, zorvane::testing::waitBudget(3000)));
        QCOMPARE(findNamed(overlay, "confirm-account-action-message")->property("text").toString(),
                 QStringLiteral("Le numéro +243812345678 remplacera votre numéro principal dans les coordonnées de votre compte."));
        shoot(harness, "change-phone-confirm-" + theme);
        // Submitting the form only opened the dialog; this second click is what sends the request.
        QVERIFY(click(findNamed(overlay, "confirm-account-action-confirm")));
        QVERIFY(QTest::qWaitFor([&] {
            return state->property("statusTitle").toString() == u"Demande en attente de validation";
        }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.requestsTo("POST", "/auth/update-profile").value(0).json(),
                 (QJsonObject{{"phone", "+243812345678"}}));
        shoot(harness, "change-phone-pending-" + theme);
        harness.clear();
    }
};

// These pages need a real GUI application to create windows and render, unlike tests that work on
// the page states alone.
QTEST_MAIN(TestSecurityScreensQml)
#include "tst_security_screens_qml.moc"
