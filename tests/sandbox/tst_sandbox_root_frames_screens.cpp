// The tools root shares with other spaces, opened in the root workspace
// against the sandbox: each wears the root workspace's header (its product
// line, one title, one back towards the workspace) and never a second bar
// of its own. After a sign-out, another user's sign-in and a restart,
// the program opens on the lock page of the one signed in.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/app_router.h"
#include "foundation/shell/wallet_app.h"
#include "foundation/signin/security_screen_state.h"

#include <QQuickItem>
#include <QTest>

using namespace sandbox_demo;

class TestSandboxRootFramesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-frames")};

    // The visible items named `name`.
    QList<QQuickItem *> named(const QString &name) const
    {
        QList<QQuickItem *> items;
        SandboxScreens::collectNamed(screens_.window()->contentItem(), name, items);
        return items;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase() { screens_.stop(); }

    void sharedToolsWearTheRootHeader_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        // Where back leads: the page it came from (the catalog).
        QTest::addColumn<QString>("back");
        QTest::newRow("treasury") << QStringLiteral("/root/company-treasury") << QStringLiteral("Trésorerie Zorvane")
                                  << QStringLiteral("/root/modules");
        QTest::newRow("bill settlements") << QStringLiteral("/root/bill-settlements") << QStringLiteral("Règlement des factures") << QStringLiteral("/root/modules");
        QTest::newRow("support files") << QStringLiteral("/root/support-tickets") << QStringLiteral("Dossiers d’assistance") << QStringLiteral("/root/modules");
        QTest::newRow("support") << QStringLiteral("/root/support") << QStringLiteral("Support") << QStringLiteral("/root/modules");
        QTest::newRow("airtime catalog") << QStringLiteral("/root/airtime-catalog")
                                         << QStringLiteral("Catalogue Zorvane & cabines autorisées") << QStringLiteral("/root/modules");
        QTest::newRow("airtime listing") << QStringLiteral("/root/airtime-listing")
                                         << QStringLiteral("Mode public et tarif de visibilité") << QStringLiteral("/root/modules");
    }
    void sharedToolsWearTheRootHeader()
    {
        QFETCH(QString, route);
        QFETCH(QString, title);
        QFETCH(QString, back);
        screens_.router()->go(QStringLiteral("/root/modules"));
        QTRY_COMPARE(screens_.location(), QStringLiteral("/root/modules"));
        screens_.router()->push(route);
        QTRY_COMPARE(screens_.location(), route);
        const auto titles = [&] {
            QStringList shown;
            for (QQuickItem *item : named(QStringLiteral("root-page-title")))
                shown << item->property("text").toString();
            return shown;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(titles() == QStringList{title}, qPrintable(titles().join(u'|')), 15000);
        QList<QQuickItem *> eyebrows = named(QStringLiteral("root-page-eyebrow"));
        QCOMPARE(eyebrows.size(), 1);
        QCOMPARE(eyebrows.first()->property("text").toString(), QStringLiteral("ZORVANE / ROOT"));
        QVERIFY(named(QStringLiteral("focused-flow-header")).isEmpty());
        QCOMPARE(named(QStringLiteral("header-back-button")).size() + named(QStringLiteral("root-scaffold-back")).size(), 1);
        screens_.screenshot(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));

        // The header's back and the system back lead to the same page.
        QQuickItem *button = named(QStringLiteral("header-back-button")).value(0);
        if (!button)
            button = named(QStringLiteral("root-scaffold-back")).value(0);
        QVERIFY(button && QMetaObject::invokeMethod(button, "clicked"));
        QTRY_COMPARE(screens_.location(), back);
        screens_.router()->go(QStringLiteral("/root/modules"));
        QTRY_COMPARE(screens_.location(), QStringLiteral("/root/modules"));
        screens_.router()->push(route);
        QTRY_COMPARE(screens_.location(), route);
        QVERIFY(screens_.router()->systemBack());
        QTRY_COMPARE(screens_.location(), back);
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // After a sign-out and another user's sign-in, the program started again
    // opens on the lock page of the one signed in, and unlocking it leads
    // to his own home: nothing of the user before.
    void aRestartOpensOnTheSignedInUsersLock()
    {
        AuthProvider *auth = screens_.app()->authProvider();
        screens_.router()->go(QStringLiteral("/settings/security"));
        QTRY_COMPARE(screens_.location(), QStringLiteral("/settings/security"));
        QCoro::Task<void> leaving = auth->logout();
        QTRY_COMPARE_WITH_TIMEOUT(screens_.location(), QStringLiteral("/login"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(!auth->isLoading(), 15000);
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
        QVERIFY(screens_.restart());
        QTRY_COMPARE_WITH_TIMEOUT(screens_.location(), QStringLiteral("/security"), 30000);
        auth = screens_.app()->authProvider();
        QCOMPARE(auth->userIdText(), amani.id);
        auto *lock = screens_.waitForShown<SecurityScreenState>();
        QVERIFY(lock);
        for (const QChar digit : pin)
            lock->pressDigit(QString(digit));
        QTRY_COMPARE_WITH_TIMEOUT(screens_.location(), QStringLiteral("/dashboard"), 30000);
        QVERIFY(screens_.waitForText(QStringLiteral("Amani")));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRootFramesScreens)
#include "tst_sandbox_root_frames_screens.moc"
