// The identity screens against the real sandbox program, on the shared
// screens fixture: the bank's demo agent opens the agent profile, shows its
// professional badge (a QR code from the sandbox), then its assigned
// accounts; the verification wizard opens from the profile.

#include "sandbox/sandbox_screens.h"

#include "personal/identity/agent_accounts_screen_state.h"
#include "personal/identity/agent_profile_screen_state.h"

#include <QTest>

using sandbox_demo::banque;

// Qt Test runs initTestCase first, the other private slots in the order they are declared, and
// cleanupTestCase last. Both cases therefore share the one sandbox and the one signed-in session
// held by screens_, and each opens its own route instead of relying on where the other stopped.
class TestSandboxIdentityScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("identity")};

private Q_SLOTS:
    void initTestCase()
    {
        // The sandbox has to run before anyone can sign in. A failed check here makes Qt Test skip
        // the cases, so neither meets a half-started fixture.
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(banque, QStringLiteral("/bank")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void agentProfileAndBadge()
    {
        AgentProfileScreenState *profile = screens_.open<AgentProfileScreenState>(QStringLiteral("/agent/profile"));
        QVERIFY2(profile, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Profil d’agent")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("agent-profile"));
        QVERIFY(screens_.click(QStringLiteral("Mon badge professionnel")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Valable deux minutes pour un contrôle professionnel."), 20000),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("badge"));
        QVERIFY(screens_.click(QStringLiteral("Fermer")));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void assignedAccounts()
    {
        AgentAccountsScreenState *accounts = screens_.open<AgentAccountsScreenState>(QStringLiteral("/agent/accounts"));
        QVERIFY2(accounts, qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Votre espace d’agent")), qPrintable(screens_.screenText()));
        // The title can be on screen while loading() is still true, so the account text is asked
        // for only after it turns false. qWaitFor keeps the event loop turning meanwhile, which
        // lets the reply arrive.
        QVERIFY(QTest::qWaitFor([&] { return !accounts->loading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.showsText(QStringLiteral("Espace bancaire affecté")), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("agent-accounts"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

// The macro supplies the program's entry point. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxIdentityScreens)
#include "tst_sandbox_identity_screens.moc"
