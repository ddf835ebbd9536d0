// The emergency freeze from the phone protection page, against the real
// sandbox program: the password, the PIN and a reason, then the session
// goes and the sign-in page says why and how the freeze is lifted. The
// dialog and its page leave with the session: nothing of them runs after
// it (a late call from the closed dialog once raised a QML error at every
// freeze).

#include "sandbox/sandbox_screens.h"

#include "personal/protection/phone_protection_screen_state.h"

#include <QQuickItem>

class TestSandboxPhoneProtectionScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("phone-protection")};

    QQuickItem *find(const QString &name) const { return SandboxScreens::itemNamed(screens_.window()->contentItem(), name); }
    bool type(const QString &name, const QString &text)
    {
        QQuickItem *field = nullptr;
        if (!QTest::qWaitFor([&] { return (field = find(name)) != nullptr && field->isEnabled(); }, zorvane::testing::waitBudget(10000)))
            return false;
        return field->setProperty("text", text);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(sandbox_demo::amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void theFreezeEndsTheSessionAndTheSignInPageSaysWhy()
    {
        QVERIFY(screens_.open<PhoneProtectionScreenState>(QStringLiteral("/settings/phone-protection")));
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *button = find(QStringLiteral("phone-protection-freeze"));
            return button && button->isVisible() && button->isEnabled();
        }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        // The page's buttons stand inside the narrow window.
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        screens_.screenshot(QStringLiteral("page"));
        QVERIFY2(screens_.click(QStringLiteral("Geler mes dépenses maintenant")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Confirmer le gel d’urgence")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Cette action bloque les sorties d’argent et ferme toutes vos sessions. "
                                                  "Elle conserve votre solde.")));

        // Without a reason the service is not asked: told beside the field.
        QVERIFY(type(QStringLiteral("strong-action-password"), sandbox_demo::password));
        QVERIFY(type(QStringLiteral("strong-action-pin"), sandbox_demo::pin));
        QVERIFY2(screens_.click(QStringLiteral("Geler et me déconnecter")), qPrintable(screens_.screenText()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Précisez le motif (10 caractères minimum).")),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Confirmer le gel d’urgence")));
        QTest::qWait(400); // the dialog's opening fade
        screens_.screenshot(QStringLiteral("reason-asked"));

        QVERIFY(type(QStringLiteral("strong-action-reason"), QStringLiteral("Téléphone volé au marché ce matin")));
        QVERIFY(type(QStringLiteral("strong-action-password"), sandbox_demo::password));
        QVERIFY(type(QStringLiteral("strong-action-pin"), sandbox_demo::pin));
        QVERIFY2(screens_.click(QStringLiteral("Geler et me déconnecter")), qPrintable(screens_.screenText()));

        QVERIFY2(screens_.waitForText(QStringLiteral("Compte gelé"), 20000), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Vos dépenses sont gelées et vous avez été déconnecté de tous vos appareils.")));
        QVERIFY2(!screens_.showsText(QStringLiteral("Confirmer le gel d’urgence")), qPrintable(screens_.screenText()));
        // Some time on: the page and its dialog are gone, and none of their
        // handlers ran after them.
        QTest::qWait(1000);
        QVERIFY2(!find(QStringLiteral("phone-protection-screen")), "the protection page outlived the session");
        screens_.screenshot(QStringLiteral("signed-out"));
        // The sign-in page stands inside the narrow window: its controls and
        // the notice are read whole, none past the right edge.
        QVERIFY2(screens_.pastTheRightEdge().isEmpty(), qPrintable(screens_.pastTheRightEdge()));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxPhoneProtectionScreens)
#include "tst_sandbox_phone_protection_screens.moc"
