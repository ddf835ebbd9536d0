// The protection pages offscreen, in light and dark, over the fake wallet
// service: loaded without a QML warning, in representative states, with
// screenshots under the build folder; and what only the pages wire: the PIN
// field's input rule, the fields reaching the request, the strong-action
// dialog ending on a lock with the clipboard emptied, the hold strip in the
// navigation shell, and the operators' dialogs one after the other.

#include "personal/protection/account_security_cases_screen_state.h"
#include "personal/protection/phone_protection_screen_state.h"
#include "personal/protection/phone_recovery_screen_state.h"
#include "personal/protection/strong_action_dialog_state.h"

#include "../../foundation/signin/signin_qml.h"
#include "protection_fixture.h"
#include "foundation/shell/wallet_app.h"
#include "support/scripted_platform_services.h"
#include "widgets/shell_slots.h"
#include "widgets/widget_navigator.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQuickWindow>
#include <QTemporaryDir>

// Declared by hand, so the signature has to stay in step with its definition or linking fails.
// holdBannerInTheShell() calls it.
void zorvaneProvideHolders_protection(WalletApp &app);

namespace {

using ProtectionFixture::statusAnswer;

QUrl protectionScreen(const char *file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Protection/") + QLatin1String(file));
}

// Emits clicked directly, with no mouse event. invokeMethod() would reach a hidden or disabled
// button as well, so those are turned away first, as is a null item from a failed lookup. A false
// result makes the surrounding QVERIFY fail.
bool click(QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->isEnabled())
        return false;
    return QMetaObject::invokeMethod(item, "clicked");
}

// Encodes a real image, because the pages decode and show it; a bare signature with filler would
// not do. The buffer writes straight into bytes, which is complete once save() returns.
QByteArray png(int width, int height, Qt::GlobalColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Each test loads a page into its own harness, drives it by object name and looks for dialogs from
// the window's content item. Session, application and navigator are new for each row; the picker,
// the launcher and the directory are shared.
class TestProtectionScreensQml : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SecurityFixture::Session> session_;
    std::unique_ptr<WalletApp> app_;
    std::unique_ptr<WidgetNavigator> navigator_;
    ScriptedFileSelector picker_;
    RecordingUrlLauncher launcher_;
    QTemporaryDir dir_;

    // The operators' page takes its session under "authProvider", the others under "auth". Built
    // on each call because init() replaces the session for every row.
    QVariantMap props(const char *authKey = "auth") const
    {
        return QVariantMap{{QLatin1String(authKey), QVariant::fromValue(session_->auth.get())}};
    }
    // Renders once to start the animations, lets them settle, then renders again so that the
    // picture shows the page at rest. A failed QVERIFY in here leaves only this helper: the test
    // is marked as failed, yet its caller carries on.
    void shoot(SigninHarness &harness, const QString &name, int height = 900)
    {
        QVERIFY(harness.render(420, height));
        QVERIFY(harness.settle()); // entrance animations
        QVERIFY(harness.render(420, height));
        QVERIFY(!harness.saveScreenshot(name).isEmpty());
        // Each screenshot is thus also a checkpoint for QML warnings raised since the page was
        // loaded.
        QML_VERIFY_NO_WARNINGS(harness);
    }
    static QString themeName(bool dark) { return dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    // Dialogs open above the page and are not among its children, so searching from screen would
    // not find them.
    QQuickItem *overlay(SigninHarness &harness) { return harness.window().contentItem(); }

private Q_SLOTS:
    void init()
    {
        session_ = std::make_unique<SecurityFixture::Session>();
        QVERIFY(session_->start());
        app_ = std::make_unique<WalletApp>(nullptr, &session_->client);
        app_->setPlatformServices(&picker_, &launcher_);
        // The pages that read the application's session holder read this one.
        app_->provide(HolderSlot::auth, [this](WalletApp &) -> QObject * { return session_->auth.get(); });
        navigator_ = std::make_unique<WidgetNavigator>(nullptr);
        session_->service.setFallback([](const RecordedRequest &) { return FakeResponse::json(QJsonObject{{"success", true}}); });
    }
    // The reverse of the order in init(): the application was built on the session's client, so
    // the session goes last.
    void cleanup()
    {
        navigator_.reset();
        app_.reset();
        session_.reset();
    }

    // Qt Test looks for rows in a slot named after the test plus _data, so each themed test has a
    // one-line slot forwarding here. The _data ending also keeps this one from running as a test.
    void themes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void recoveryFreeze_data() { themes_data(); }
    void recoveryFreeze()
    {
        QFETCH(bool, dark);
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(protectionScreen("PhoneRecoveryScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        shoot(harness, "phone-recovery-freeze-" + themeName(dark), 1100);

        findNamed(screen, "phone-recovery-email")->setProperty("text", QStringLiteral("amani@exemple.cd"));
        // The spaces are there to be trimmed: the body below carries RC-7788 without them.
        findNamed(screen, "phone-recovery-code")->setProperty("text", QStringLiteral(" RC-7788 "));
        findNamed(screen, "phone-recovery-reason")->setProperty("text", QStringLiteral("Téléphone volé au marché"));
        QVERIFY(click(findNamed(screen, "phone-recovery-submit")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "phone-recovery-done")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        // The accented letters are expected as plain UTF-8, not as JSON escapes.
        QCOMPARE(session_->service.last()->body,
                 QByteArray(R"({"email":"amani@exemple.cd","recovery_code":"RC-7788","reason":"Téléphone volé au marché"})"));
        // The state only announces that secrets are to go; emptying the field is up to the page,
        // which is why it is checked here.
        QVERIFY(findNamed(screen, "phone-recovery-code")->property("text").toString().isEmpty());
        shoot(harness, "phone-recovery-done-" + themeName(dark), 700);
        // Takes the page down while the session it was given still exists.
        harness.clear();
    }

    void recoveryWithToken_data() { themes_data(); }
    void recoveryWithToken()
    {
        QFETCH(bool, dark);
        SigninHarness harness(dark);
        QVariantMap properties = props();
        properties.insert(QStringLiteral("pinMode"), true);
        QQuickItem *screen = harness.load(protectionScreen("PhoneRecoveryScreen.qml"), properties);
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        // The field starts from two accepted digits, so that a refused input has an earlier value
        // to fall back to.
        QQuickItem *pin = findNamed(screen, "phone-recovery-pin");
        pin->setProperty("text", QStringLiteral("12"));
        pin->setProperty("text", QStringLiteral("12a")); // refused whole
        QCOMPARE(pin->property("text").toString(), QStringLiteral("12"));
        // Cutting to four digits would leave 1234. Getting 12 back shows that the whole change is
        // refused, not just the surplus.
        pin->setProperty("text", QStringLiteral("12345"));
        QCOMPARE(pin->property("text").toString(), QStringLiteral("12"));
        // The code field is still empty, so the state's error has to find its way to that field's
        // errorText.
        QVERIFY(click(findNamed(screen, "phone-recovery-submit")));
        QCOMPARE(findNamed(screen, "phone-recovery-code")->property("errorText").toString(), QStringLiteral("Ce code est nécessaire."));
        shoot(harness, "phone-recovery-token-errors-" + themeName(dark), 1200);
        harness.clear();
    }

    void forgotPinRequest_data() { themes_data(); }
    void forgotPinRequest()
    {
        QFETCH(bool, dark);
        QVERIFY(dir_.isValid());
        // The name mixes cases, yet the request below carries recto.png. Both theme rows write the
        // same path, and opening with WriteOnly replaces the earlier content.
        QFile scan(dir_.filePath(QStringLiteral("Recto.PNG")));
        QVERIFY(scan.open(QIODevice::WriteOnly));
        scan.write(png(60, 40, Qt::darkCyan));
        // Flushes the image to disk; the form reads it by path later on.
        scan.close();
        SigninHarness harness(dark);
        QVariantMap properties = props();
        properties.insert(QStringLiteral("forgotPinMode"), true);
        QQuickItem *screen = harness.load(protectionScreen("PhoneRecoveryScreen.qml"), properties);
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        // The request form is not necessarily there when load() returns, so wait for it to exist
        // before asking anything of it.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "pin-recovery-request-form") != nullptr; }, zorvane::testing::waitBudget(3000)));
        QVERIFY(!findNamed(screen, "phone-recovery-form")->isVisible());
        shoot(harness, "pin-recovery-request-" + themeName(dark), 1100);

        // Queued before the click, since the picker takes its answer as soon as it is opened.
        picker_.openAnswers.append(scan.fileName());
        QVERIFY(click(findNamed(screen, "pin-request-pick")));
        // The remove button shows up only with an image attached, which makes it the sign that the
        // asynchronous reading is over.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "pin-request-remove")->isVisible(); }, zorvane::testing::waitBudget(3000)));
        QCOMPARE(findNamed(screen, "pin-request-pick")->property("text").toString(), QStringLiteral("Remplacer le recto"));
        findNamed(screen, "pin-request-email")->setProperty("text", QStringLiteral("amani@exemple.cd"));
        findNamed(screen, "pin-request-password")->setProperty("text", QStringLiteral("Secret123"));
        shoot(harness, "pin-recovery-request-attached-" + themeName(dark), 1100);
        QVERIFY(click(findNamed(screen, "pin-request-submit")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "pin-request-sent")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        const RecordedRequest sent = *session_->service.last();
        QCOMPARE(sent.path, QByteArray("/auth/request-pin-recovery"));
        QVERIFY(sent.body.contains("filename=\"recto.png\"\r\nContent-Type: image/png"));
        // The page has to empty the password once the request is sent, even though the form is no
        // longer the part on show.
        QVERIFY(findNamed(screen, "pin-request-password")->property("text").toString().isEmpty());
        shoot(harness, "pin-recovery-request-sent-" + themeName(dark), 900);

        // "J’ai déjà un jeton": the token form takes its place.
        QVERIFY(click(findNamed(screen, "pin-request-token")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "phone-recovery-form")->isVisible(); }, zorvane::testing::waitBudget(3000)));
        QVERIFY(findNamed(screen, "phone-recovery-request-again")->isVisible());
        shoot(harness, "pin-recovery-token-" + themeName(dark), 1100);
        harness.clear();
    }

    void phoneProtection_data() { themes_data(); }
    void phoneProtection()
    {
        QFETCH(bool, dark);
        QVERIFY(session_->signIn(QStringLiteral("u-pp")));
        // Scripted before the page loads, because the page asks for the status by itself;
        // otherwise the fallback would answer, with no hold in it.
        session_->service.on("GET", "/v1/account-security/status",
                             statusAnswer(QJsonObject{{"financial_hold", true}, {"critical_change_suspended", true},
                                                      {"critical_change_suspended_until", "2026-03-01T10:00:00Z"},
                                                      {"case", QJsonObject{{"release_after", "2026-03-02 09:00"}}}}));
        SigninHarness harness(dark);
        QQuickItem *screen = harness.load(protectionScreen("PhoneProtectionScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "phone-protection-hold")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        // Kinshasa is one hour ahead of UTC, so 10:00Z on 1 March is shown as 11:00 on the same
        // day.
        QVERIFY(findNamed(screen, "phone-protection-suspended")->property("message").toString()
                    .endsWith(QStringLiteral("Fin de la suspension le 01/03/2026 à 11:00 (Kinshasa).")));
        // With a hold in force there is nothing left to freeze, and new codes are refused too, so
        // both buttons stay disabled.
        QVERIFY(!findNamed(screen, "phone-protection-codes")->isEnabled());
        QVERIFY(!findNamed(screen, "phone-protection-freeze")->isEnabled());
        shoot(harness, "phone-protection-hold-" + themeName(dark), 1400);
        session_->auth->lock();
        // No wait: the page must switch to its locked view during lock() itself.
        QVERIFY(findNamed(screen, "phone-protection-locked")->isVisible());
        shoot(harness, "phone-protection-locked-" + themeName(dark), 600);
        harness.clear();
    }

    // The emergency freeze: its dialog keeps "Annuler" and its main button
    // inside itself on a narrow window; confirmed, the account is frozen
    // and the session ends with nothing left running on the page that
    // went with it.
    void freezeDialog()
    {
        QVERIFY(session_->signIn(QStringLiteral("u-pp")));
        // An empty status means no hold and no suspension. The freeze button is enabled once this
        // answer is in, which is what the wait below looks for.
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        session_->service.on("POST", "/v1/account-security/freeze", FakeResponse::json(QJsonObject{{"success", true}}));
        SigninHarness harness(false);
        QQuickItem *screen = harness.load(protectionScreen("PhoneProtectionScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        // 360 is narrower than the 420 used by shoot(); the check on the buttons' edges depends on
        // this width.
        QVERIFY(harness.render(360, 900));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "phone-protection-freeze")->isEnabled(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(click(findNamed(screen, "phone-protection-freeze")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "strong-action-reason") != nullptr; }, zorvane::testing::waitBudget(3000)));
        // The dialog's item exists before its opening animation ends. Measuring at once would give
        // positions still in motion.
        QTest::qWait(400);
        QVERIFY(harness.render(360, 900));
        // The rectangle of the title item stands for the dialog's horizontal extent. Were it 24 to
        // 336, a button ending at 340 would fail.
        const QRectF dialog = QmlHarness::sceneRect(findNamed(overlay(harness), "strong-action-title"));
        QVERIFY(!dialog.isEmpty());
        // The width is checked too, as a button squeezed to nothing would otherwise pass for one
        // that lies inside.
        for (const char *name : {"strong-action-cancel", "strong-action-main"}) {
            QQuickItem *button = findNamed(overlay(harness), name);
            QVERIFY(button && button->isVisible());
            const QRectF shown = QmlHarness::sceneRect(button);
            QVERIFY2(shown.left() >= dialog.left() && shown.right() <= dialog.right() && shown.width() > 0,
                     qPrintable(QStringLiteral("%1 at %2..%3, dialog %4..%5").arg(QLatin1String(name))
                                    .arg(shown.left()).arg(shown.right()).arg(dialog.left()).arg(dialog.right())));
        }
        // Renders at 420 again, so the narrow measurements have to come before this call.
        shoot(harness, "strong-action-freeze-form-light", 900);
        findNamed(overlay(harness), "strong-action-password")->setProperty("text", QStringLiteral("Secret123"));
        findNamed(overlay(harness), "strong-action-pin")->setProperty("text", QStringLiteral("1234"));
        QQuickItem *reason = findNamed(overlay(harness), "strong-action-reason");
        // The reason field may wrap an inner text area. When it exposes one, the text has to go
        // there; otherwise the field takes it directly.
        if (QQuickItem *area = reason->property("area").value<QQuickItem *>())
            area->setProperty("text", QStringLiteral("Téléphone volé au marché"));
        else
            reason->setProperty("text", QStringLiteral("Téléphone volé au marché"));
        QVERIFY(click(findNamed(overlay(harness), "strong-action-main")));
        // The end of the session is the sign that the freeze went through. Only then are the
        // request count and the parting title read.
        QVERIFY(QTest::qWaitFor([&] { return !session_->auth->isAuthenticated(); }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(session_->service.countOf("POST", "/v1/account-security/freeze"), 1);
        QCOMPARE(session_->auth->partingTitle(), QStringLiteral("Compte gelé"));
        // The sign-out takes the page away at once, as the router does.
        harness.clear();
        // Gives callbacks still pending for the destroyed page time to run, so that a warning they
        // raise is caught by the check that follows.
        QTest::qWait(100);
        QML_VERIFY_NO_WARNINGS(harness);
    }

    void recoveryCodesDialog()
    {
        QVERIFY(session_->signIn(QStringLiteral("u-pp")));
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{}));
        // The three codes come back in one answer; the dialog shows them and copies them one per
        // line, in this order.
        session_->service.on("POST", "/v1/account-security/recovery-codes",
                             FakeResponse::json(QJsonObject{{"success", true}, {"recovery_codes", QJsonArray{"K7QF-22HM", "P9XD-41TR", "Z3WB-88NC"}}}));
        SigninHarness harness(false);
        QQuickItem *screen = harness.load(protectionScreen("PhoneProtectionScreen.qml"), props());
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 1200));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "phone-protection-codes")->isEnabled(); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(click(findNamed(screen, "phone-protection-codes")));
        // Looked up under the overlay, and awaited because the dialog is created only after the
        // click.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "strong-action-password") != nullptr; }, zorvane::testing::waitBudget(3000)));
        shoot(harness, "strong-action-codes-form-light", 1000);
        findNamed(overlay(harness), "strong-action-password")->setProperty("text", QStringLiteral("Secret123"));
        findNamed(overlay(harness), "strong-action-pin")->setProperty("text", QStringLiteral("1234"));
        QVERIFY(click(findNamed(overlay(harness), "strong-action-main")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "recovery-secret-copy") != nullptr; }, zorvane::testing::waitBudget(5000)));
        // The same button sent the request; with the codes on show it must not be able to ask for
        // another set.
        QVERIFY(!findNamed(overlay(harness), "strong-action-main")->isEnabled());
        QVERIFY(click(findNamed(overlay(harness), "recovery-secret-copy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("K7QF-22HM\nP9XD-41TR\nZ3WB-88NC"));
        shoot(harness, "strong-action-codes-shown-light", 1000);

        // Locks with the dialog still open and the codes on the clipboard, the case where they
        // would otherwise outlive the session.
        session_->auth->lock();
        QVERIFY(QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text().isEmpty(); }, zorvane::testing::waitBudget(3000)));
        // The dialog does not vanish on a lock: it changes to an ended notice and stays until the
        // user closes it.
        QCOMPARE(findNamed(overlay(harness), "strong-action-title")->property("text").toString(), QStringLiteral("Session terminée"));
        shoot(harness, "strong-action-ended-light", 700);
        QVERIFY(click(findNamed(overlay(harness), "strong-action-close")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "strong-action-title") == nullptr; }, zorvane::testing::waitBudget(3000)));
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    void holdBannerInTheShell_data() { themes_data(); }
    void holdBannerInTheShell()
    {
        QFETCH(bool, dark);
        QVERIFY(session_->signIn(QStringLiteral("u-hold")));
        // The number 1, where phoneProtection() sends true: the strip must read both as a hold.
        session_->service.on("GET", "/v1/account-security/status", statusAnswer(QJsonObject{{"financial_hold", 1}}));
        // Has to run before the shell is loaded: it registers what the strip depends on, and the
        // shell's Loader takes its source from ShellSlots.
        zorvaneProvideHolders_protection(*app_);
        QVERIFY(!ShellSlots::holdBanner().isEmpty());
        SigninHarness harness(dark);
        // The strip as the router's view places it in the shell.
        QQuickItem *shell = harness.loadInline(R"(
import QtQuick
import Zorvane.Widgets
MainNavigationShell {
    accountHoldBanner: Component { Loader { source: ShellSlots.holdBanner } }
    shellState.signedIn: true
    shellState.userType: "individual"
    Rectangle { anchors.fill: parent; color: "transparent" }
}
)");
        QVERIFY2(shell, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        // Looked up afresh on each try, since the Loader may not have created the strip yet and
        // the status answer arrives later still.
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *title = findNamed(shell, "account-hold-title");
            return title && title->isVisible();
        }, zorvane::testing::waitBudget(5000)));
        QCOMPARE(findNamed(shell, "account-hold-title")->property("text").toString(),
                 QStringLiteral("Dépenses gelées · consultation disponible"));
        shoot(harness, "account-hold-banner-" + themeName(dark), 500);
        harness.clear();
    }

    void securityCases_data() { themes_data(); }
    void securityCases()
    {
        QFETCH(bool, dark);
        QVERIFY(ProtectionFixture::signInAs(*session_, QStringLiteral("op-root"), QStringLiteral("root")));
        // Three cases in different states, which together must produce the pinRecovery, release
        // and verify buttons awaited below. The first also offers both identity images, which its
        // comparison step needs.
        const QJsonArray cases{
            QJsonObject{{"case_id", "c-1"}, {"user_id", "u-1"}, {"email", "amani@exemple.cd"}, {"state", "requested"},
                        {"recovery_mode", "pin_only"}, {"enrollment_identity_available", true},
                        {"submitted_identity_available", true}, {"created_at", "2026-12-14 09:12"}},
            QJsonObject{{"case_id", "c-2"}, {"user_id", "u-2"}, {"state", "credentials_reset"}, {"opened_by", "op-a"},
                        {"verified_by", "op-b"}, {"reason", "Téléphone volé"}, {"release_after", "2026-12-16 10:00"}},
            QJsonObject{{"case_id", "c-3"}, {"user_id", "u-3"}, {"state", "frozen"}, {"email", "kabila@exemple.cd"}},
        };
        session_->service.on("GET", "/v1/account-security/cases", FakeResponse::json(QJsonObject{{"success", true}, {"cases", cases}}));
        // Real images in two different colours, so the page can decode them and the screenshot
        // tells the submitted one from the enrolled one.
        session_->service.on("GET", "/v1/account-security/cases/c-1/documents/submitted", FakeResponse::raw(200, png(400, 260, Qt::darkCyan), "image/png"));
        session_->service.on("GET", "/v1/account-security/cases/c-1/documents/enrollment", FakeResponse::raw(200, png(400, 260, Qt::darkYellow), "image/png"));
        session_->service.on("POST", "/v1/account-security/cases/pin-recovery",
                             FakeResponse::json(QJsonObject{{"success", true}, {"recovery_token", "pin-" + QString(64, 'c')}, {"expires_at", "2026-12-15 19:30"}}));
        SigninHarness harness(dark);
        // This page takes its session under another property name than the rest, hence the
        // argument.
        QQuickItem *screen = harness.load(protectionScreen("AccountSecurityCasesScreen.qml"), props("authProvider"));
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 1400));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "security-case-action-pinRecovery") != nullptr; }, zorvane::testing::waitBudget(5000)));
        QVERIFY(findNamed(screen, "security-case-action-release"));
        QVERIFY(findNamed(screen, "security-case-action-verify"));
        shoot(harness, "security-cases-" + themeName(dark), 1400);

        // Comparison, then the case dialog, then the token.
        QVERIFY(click(findNamed(screen, "security-case-action-pinRecovery")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "review-show-submitted") != nullptr; }, zorvane::testing::waitBudget(3000)));
        // Declaring a match is possible only after both images have been displayed, so the button
        // starts out disabled.
        QVERIFY(!findNamed(overlay(harness), "review-match")->isEnabled());
        QVERIFY(click(findNamed(overlay(harness), "review-show-submitted")));
        QVERIFY(click(findNamed(overlay(harness), "review-show-enrolled")));
        // The two clicks each fetch an image. The wait covers both answers, as one alone must not
        // enable the button.
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "review-match")->isEnabled(); }, zorvane::testing::waitBudget(5000)));
        shoot(harness, "security-case-review-" + themeName(dark), 1100);
        QVERIFY(click(findNamed(overlay(harness), "review-match")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "case-action-note") != nullptr; }, zorvane::testing::waitBudget(3000)));
        // The identity was already compared in the previous step, so this path offers no choice of
        // method and fills in the reason itself.
        QVERIFY(!findNamed(overlay(harness), "case-action-method")->isVisible());
        QCOMPARE(findNamed(overlay(harness), "case-action-reason")->property("text").toString(), QStringLiteral("PIN oublié · demande du titulaire"));
        findNamed(overlay(harness), "case-action-note")->setProperty("text", QStringLiteral("Pièces comparées au guichet"));
        findNamed(overlay(harness), "case-action-pin")->setProperty("text", QStringLiteral("2468"));
        // Note and PIN are filled in, so the unticked confirmation is the one thing holding the
        // button back.
        QVERIFY(!findNamed(overlay(harness), "case-action-submit")->isEnabled());
        findNamed(overlay(harness), "case-action-confirmed")->setProperty("checked", true);
        // Setting checked from code does not emit toggled, which Qt Quick Controls reserve for
        // user interaction. Without this call the page's handler would not run and submit would
        // stay disabled.
        QMetaObject::invokeMethod(findNamed(overlay(harness), "case-action-confirmed"), "toggled");
        shoot(harness, "security-case-dialog-" + themeName(dark), 1200);
        QVERIFY(click(findNamed(overlay(harness), "case-action-submit")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "case-token-done") != nullptr; }, zorvane::testing::waitBudget(5000)));
        // The match declared in the comparison dialog has to travel through to the request sent by
        // the next one.
        QCOMPARE(session_->service.requestsTo("POST", "/v1/account-security/cases/pin-recovery").first().json().value("documents_match"), QJsonValue(true));
        // Shown exactly as the server wrote it, with no conversion to another time zone.
        QCOMPARE(findNamed(overlay(harness), "case-token-expiry")->property("text").toString(), QStringLiteral("Expiration : 2026-12-15 19:30"));
        shoot(harness, "security-case-token-" + themeName(dark), 900);
        QVERIFY(click(findNamed(overlay(harness), "case-token-done")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "case-token-done") == nullptr; }, zorvane::testing::waitBudget(3000)));
        auto *state = screen->property("screenState").value<AccountSecurityCasesScreenState *>();
        // Closing the dialog and resetting the state are separate events, so the step is awaited
        // before the token is read.
        QVERIFY(QTest::qWaitFor([&] { return state->step() == AccountSecurityCasesScreenState::Step::None; }, zorvane::testing::waitBudget(3000)));
        // The recovery token must not stay in the state once the operator has closed its dialog.
        QVERIFY(state->token().isEmpty());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }

    // An operator locks the session with a case dialog open: the dialog has to give way to the
    // ended notice, and nothing may be sent on its behalf.
    void securityCasesLockEndsTheDialog()
    {
        QVERIFY(ProtectionFixture::signInAs(*session_, QStringLiteral("op-admin"), QStringLiteral("admin")));
        session_->service.on("GET", "/v1/account-security/cases", FakeResponse::json(QJsonObject{{"success", true}, {"cases", QJsonArray{}}}));
        SigninHarness harness(false);
        QQuickItem *screen = harness.load(protectionScreen("AccountSecurityCasesScreen.qml"), props("authProvider"));
        QVERIFY2(screen, qPrintable(harness.warnings().join(QLatin1Char('\n'))));
        QVERIFY(harness.render(420, 900));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(screen, "cases-empty")->isVisible(); }, zorvane::testing::waitBudget(5000)));
        // An admin does not get the PIN reset entry; the freeze entry clicked next is open to that
        // role.
        QVERIFY(!findNamed(screen, "cases-pin-reset")->isVisible());
        QVERIFY(click(findNamed(screen, "cases-freeze")));
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "case-action-user") != nullptr; }, zorvane::testing::waitBudget(3000)));
        session_->auth->lock();
        QVERIFY(QTest::qWaitFor([&] { return findNamed(overlay(harness), "session-ended")->isVisible(); }, zorvane::testing::waitBudget(3000)));
        shoot(harness, "security-case-session-ended-light", 700);
        QVERIFY(click(findNamed(overlay(harness), "session-ended-close")));
        // A request set off by closing the dialog would need the event loop to reach the service,
        // so time is given before counting 0.
        QTest::qWait(200);
        QCOMPARE(session_->service.countOf("POST", "/v1/account-security/cases/freeze"), 0);
        // The page underneath follows the lock as well and shows its denied view once the dialog
        // is gone.
        QVERIFY(findNamed(screen, "cases-denied")->isVisible());
        QML_VERIFY_NO_WARNINGS(harness);
        harness.clear();
    }
};

// The test class is defined in this .cpp, so its moc output must be included below for the slots
// to be found and run.
QTEST_MAIN(TestProtectionScreensQml)
#include "tst_protection_screens_qml.moc"
