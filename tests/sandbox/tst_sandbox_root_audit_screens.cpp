// Root's admin permissions against the real sandbox program: root@ opens
// "Droits Admin", withdraws "Transactions" from the admin role with one
// chip, and admin@, signed in next, meets the gate's refusal on the
// platform's operations; root@ gives it back and admin@ reads them again.

#include "sandbox/sandbox_screens.h"

#include "auth/auth_provider.h"
#include "rootaudit/root_admin_permissions_screen_state.h"
#include "shell/wallet_app.h"
#include "support/task_runner.h"

#include <QtTest>

using namespace sandbox_demo;

namespace {

const Demo adminOperator{QStringLiteral("admin@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0007-4a00-8000-000000000007"),
                         QStringLiteral("243000000000074")};

} // namespace

class TestSandboxRootAuditScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-audit")};

    void signOut()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
    }

    // As root@: the admin role's "Transactions" chip set to `granted`.
    void setAdminTransactions(bool granted)
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        auto *page = screens_.open<RootAdminPermissionsScreenState>(QStringLiteral("/root/admin-permissions"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 15000);
        QVERIFY2(page->message().isEmpty(), qPrintable(page->message()));
        QVERIFY(screens_.waitForText(QStringLiteral("Accès par fonction")));
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), !granted);
        QQuickItem *panel = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-permission-transactions"));
        QVERIFY(panel);
        page->setExpanded(QStringLiteral("transactions"), true);
        QQuickItem *chip = nullptr;
        QTRY_VERIFY((chip = SandboxScreens::itemNamed(screens_.window()->contentItem(),
                                                      QStringLiteral("root-permission-transactions-admin"))));
        QVERIFY(QMetaObject::invokeMethod(chip, "clicked"));
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), granted);
        QTRY_VERIFY_WITH_TIMEOUT(!page->anySaving(), 15000);
        QVERIFY2(page->message().isEmpty(), qPrintable(page->message()));
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), granted);
        QCOMPARE(page->subtitle(QStringLiteral("transactions")),
                 granted ? QStringLiteral("3 rôles autorisés sur 3") : QStringLiteral("2 rôles autorisés sur 3"));
        screens_.screenshot(granted ? QStringLiteral("given-back") : QStringLiteral("withdrawn"));
        // Read again from the service, the page keeps what was saved.
        page->load();
        QTRY_VERIFY_WITH_TIMEOUT(!page->isLoading(), 15000);
        QCOMPARE(page->granted(QStringLiteral("admin"), QStringLiteral("transactions")), granted);
        signOut();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        screens_.window()->resize(1280, 900);
    }
    void cleanupTestCase() { screens_.stop(); }

    void withdrawnThenGivenBack()
    {
        setAdminTransactions(false);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(screens_.signIn(adminOperator), qPrintable(screens_.location()));
        screens_.router()->go(QStringLiteral("/admin/transactions"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Acces admin desactive")),
                 qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("admin-refused"));
        signOut();

        setAdminTransactions(true);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(screens_.signIn(adminOperator), qPrintable(screens_.location()));
        screens_.router()->go(QStringLiteral("/admin/transactions"));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/admin/transactions"))
                                              && !screens_.showsText(QStringLiteral("Acces admin desactive"))
                                              && !screens_.showsText(QStringLiteral("Page introuvable")); }, 15000),
                 qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("admin-granted"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRootAuditScreens)
#include "tst_sandbox_root_audit_screens.moc"
