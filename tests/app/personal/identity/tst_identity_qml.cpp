// The identity screens offscreen in light and dark: the wizard's first and
// review steps, the review screen with its notice, the notice's link and the
// completion reminder's prompt; no QML warning on the way.

#include "app/foundation/shell/session_holder_fixture.h"
#include "kyc_fixture.h"

#include "personal/identity/kyc_screen_state.h"
#include "foundation/shell/wallet_app.h"
#include "support/qml_harness.h"
#include "theme/theme_provider.h"

#include <QQuickItem>
#include <QStandardPaths>
#include <QTest>

namespace {

// Walks the identity wizard from its first step to the waiting review, and checks the notice and
// the reminder on a small inline page. The wizard is driven through the page's KycScreenState: the
// test sets values, calls proceed() and renders, so the pages follow the state without simulated
// clicks. The inline page is inspected from outside through object names and properties, with this
// helper searching the whole tree below an item. It gives null when no item has the name, and
// callers use the result directly, so a renamed item crashes the test instead of failing it.
QQuickItem *child(QQuickItem *root, const char *name)
{
    return root->findChild<QQuickItem *>(QString::fromLatin1(name));
}

} // namespace

class TestIdentityQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void kycScreen_data()
    {
        themeRows();
    }
    void kycScreen()
    {
        QFETCH(bool, dark);
        // Declared first and so destroyed last: the picture files stay on disk for as long as the
        // page and its state can read them.
        QTemporaryDir dir;
        SessionHolderFixture f;
        QVERIFY(f.startUnlocked(QStringLiteral("user-1")));
        WalletApp app(nullptr, &f.client);
        app.provide(HolderSlot::auth, [&f](WalletApp &) -> QObject * { return f.auth.get(); });
        // Ready long before it is needed: the submission happens at the final proceed(). The reply
        // says that a second root must approve, so the wizard has to end on the review and not on
        // a verified identity.
        f.service.on("POST", "/auth/update-profile",
                     FakeResponse::json(secondApprovalAnswer(QStringLiteral("national_id"))));
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        const QString suffix = dark ? QStringLiteral("-dark") : QStringLiteral("-light");
        // Level 3 is given as an initial property, so the page is built for it from the start; the
        // title below, the enhanced verification, shows that it was taken.
        QQuickItem *page = harness.load(QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Identity/KycScreen.qml")),
                                        {{"targetLevel", 3}});
        QVERIFY2(page, qPrintable(harness.warnings().join(u'\n')));
        auto *state = page->property("screenState").value<KycScreenState *>();
        QVERIFY(state);
        QVERIFY(!state->reviewScreen());
        QCOMPARE(state->title(), QStringLiteral("Vérification renforcée"));
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-document") + suffix).isEmpty());

        // Each proceed() that is allowed moves one step: the document is step 0, the front 1, the
        // back 2, the selfie 3 and the summary 4. The number and both dates are filled in before
        // the first move.
        state->setDocumentNumber(QStringLiteral("AB123456"));
        state->setIssuedAt(QStringLiteral("2020-03-04"));
        state->setExpiresAt(QStringLiteral("2030-03-04"));
        state->proceed();
        state->pickPicture(QStringLiteral("front"), pictureFile(dir, QStringLiteral("recto.png"), encodedImage("PNG")));
        QTest::qWait(400); // the page slides in
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-front") + suffix).isEmpty());
        state->proceed();
        // The file starts like a GIF, a format the wizard does not take. The refusal leaves a
        // message and keeps step 2, so a PNG can be picked for the same side straight after.
        state->pickPicture(QStringLiteral("back"), pictureFile(dir, QStringLiteral("verso.gif"), QByteArray("GIF89a")));
        QVERIFY(!state->messageText().isEmpty());
        QTest::qWait(400);
        QVERIFY(harness.render(440, 900));
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-refused-picture") + suffix).isEmpty());
        state->pickPicture(QStringLiteral("back"), pictureFile(dir, QStringLiteral("verso.png"), encodedImage("PNG")));
        state->proceed();
        state->proceed(); // no selfie yet: stays
        // Had the refused picture or the absent selfie been let through, the step would differ
        // here: three moves from 0 give 3, and the fourth call changed nothing.
        QCOMPARE(state->step(), 3);
        state->pickPicture(QStringLiteral("selfie"), pictureFile(dir, QStringLiteral("moi.png"), encodedImage("PNG")));
        state->proceed();
        QCOMPARE(state->step(), 4);
        QTest::qWait(400);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-summary") + suffix).isEmpty());

        // The profile read again after the submission still carries the waiting request.
        f.service.on("GET", "/auth/profile",
                     FakeResponse::json(profileWithPendingRequest(QStringLiteral("user-1"), QStringLiteral("national_id"))));
        state->proceed();
        // The submission and the reading after it are asynchronous, so the review screen is
        // awaited and not expected as soon as proceed() returns.
        QTRY_VERIFY(state->reviewScreen());
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        // The screen can switch before the stage has settled, so the stage is awaited too and the
        // page rendered once more before its items are checked for visibility.
        QTRY_COMPARE(state->review().value("stage").toString(), QStringLiteral("rootApproval"));
        QVERIFY(harness.render(440, 900));
        QVERIFY(child(page, "kyc-profile-review")->isVisible());
        QVERIFY(!child(page, "kyc-review-text")->isVisible());
        // On the review screen itself the notice offers no action, as its link would lead to the
        // place where the user already is.
        QVERIFY(!child(page, "kyc-review-action")->isVisible());
        QVERIFY(!harness.saveScreenshot(QStringLiteral("kyc-review-screen") + suffix).isEmpty());
    }

    void components_data()
    {
        themeRows();
    }
    void components()
    {
        QFETCH(bool, dark);
        QmlHarness harness;
        ThemeProvider::forEngine(&harness.engine())->setMode(dark ? ThemeProvider::Mode::Dark : ThemeProvider::Mode::Light);
        // Each component gets its data as a plain object, without a service or state behind it.
        // The handlers reach the root through parent.parent, the layout and then the rectangle, so
        // moving an item to another depth would break them.
        QQuickItem *root = harness.loadInline(R"(
import QtQuick
import QtQuick.Layouts
import Zorvane.Theme
import Zorvane.Identity
Rectangle {
    width: 440; height: 900
    color: ZorvaneTheme.palette.appBackground
    property string opened: ""
    property int followed: 0
    ColumnLayout {
        x: 16; y: 16; width: 408; spacing: 12
        KycReviewNotice {
            objectName: "verified-notice"
            Layout.fillWidth: true
            review: ({ stage: "verified", level: 2, title: "Identité vérifiée", description: "Pièce enregistrée — passeport." })
            hasAction: true
        }
        KycReviewNotice {
            objectName: "waiting-notice"
            Layout.fillWidth: true
            review: ({ stage: "rootApproval", level: 2, title: "En attente d’un autre Root", description: "Justificatifs reçus." })
            hasAction: true
            onAction: parent.parent.followed += 1
        }
        ProfileCompletionReminder {
            objectName: "contact-reminder"
            Layout.fillWidth: true
            completion: ({ done: 26, total: 27, percent: 96, showProgress: true, nextLabel: "Email", nextRoute: "/profile/contact" })
            onOpen: route => parent.parent.opened = route
        }
        ProfileCompletionReminder {
            objectName: "pending-reminder"
            Layout.fillWidth: true
            reviewPending: true
            completion: ({ done: 10, total: 27, percent: 37, showProgress: true, nextLabel: "Adresse", nextRoute: "/profile/edit?section=contact" })
        }
        ProfileCompletionReminder {
            objectName: "complete-reminder"
            Layout.fillWidth: true
            completion: ({ done: 27, total: 27, percent: 100, showProgress: true })
        }
        ProfileCompletionReminder {
            objectName: "narrow-reminder"
            Layout.preferredWidth: 150
            completion: ({ done: 3, total: 27, percent: 11, showProgress: true, nextLabel: "Territoire d’origine", nextRoute: "/profile/edit?section=origins" })
        }
    }
}
)");
        QVERIFY2(root, qPrintable(harness.warnings().join(u'\n')));
        QVERIFY(harness.render(440, 900));
        // Rendered twice with a pause between, so that changes set off by the first layout are in
        // place before the checks that depend on width.
        QTest::qWait(50);
        QVERIFY(harness.render(440, 900));
        QML_VERIFY_NO_WARNINGS(harness);
        QVERIFY(!harness.saveScreenshot(QStringLiteral("identity-components") + QString::fromLatin1(dark ? "-dark" : "-light")).isEmpty());

        // The reminders share the names of their inner items, so the holder is found first and the
        // search goes on inside it; from the root, the first match would be returned for all of
        // them.
        auto action = [&](const char *holder, const char *name) {
            return child(child(root, holder), name);
        };
        // Both notices have an action, and the stage chooses its text: a verified identity links
        // to the verification, a waiting one to following the dossier.
        QCOMPARE(action("verified-notice", "kyc-review-action")->property("text").toString(),
                 QStringLiteral("Vérification d’identité"));
        QCOMPARE(action("waiting-notice", "kyc-review-action")->property("text").toString(),
                 QStringLiteral("Suivre le dossier"));
        QCOMPARE(action("contact-reminder", "profile-completion-action")->property("text").toString(),
                 QStringLiteral("Consulter"));
        QCOMPARE(action("contact-reminder", "profile-completion-prompt")->property("text").toString(),
                 QStringLiteral("À renseigner : Email"));
        // The same component chooses its layout by width: filling the 408 pixel column it puts its
        // parts side by side, at 150 pixels it stacks them.
        QVERIFY(child(root, "contact-reminder")->property("sideBySide").toBool());
        QVERIFY(!child(root, "narrow-reminder")->property("sideBySide").toBool());
        // Two separate reasons hide the prompt: a review is pending although a next field is
        // named, or all 27 fields are done and none is named.
        QVERIFY(!child(root, "pending-reminder")->property("promptShown").toBool());
        QVERIFY(!child(root, "complete-reminder")->property("promptShown").toBool());
        // The shine stops at 100 percent but runs at 37 percent, even while the review is pending.
        QVERIFY(!action("complete-reminder", "profile-completion-progress")->property("shineRunning").toBool());
        QVERIFY(action("pending-reminder", "profile-completion-progress")->property("shineRunning").toBool());
        // Emits the button's signal directly, without a pointer. The reminder must then hand its
        // own nextRoute to the open handler, which stores it on the root.
        QMetaObject::invokeMethod(action("contact-reminder", "profile-completion-action"), "clicked");
        QCOMPARE(root->property("opened").toString(), QStringLiteral("/profile/contact"));
    }
};

QTEST_MAIN(TestIdentityQml)
#include "tst_identity_qml.moc"
