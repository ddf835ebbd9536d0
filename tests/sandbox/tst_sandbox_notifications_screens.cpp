// The notification bell against the sandbox: Amani's inbox opens from the
// home header with its unread count, and a tapped security notice leads to
// the phone protection page; "Tout lire" empties the badge.

#include "sandbox/sandbox_screens.h"

#include "foundation/shell/app_router.h"

#include <QQuickItem>

class TestSandboxNotificationsScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("notifications")};

    QQuickItem *find(const QString &name) const { return SandboxScreens::itemNamed(screens_.window()->contentItem(), name); }
    // The notification bell's own badge (the message bell beside it has one
    // of its own).
    QQuickItem *bellBadge() const
    {
        QQuickItem *bell = find(QStringLiteral("notification-bell"));
        return bell ? SandboxScreens::itemNamed(bell, QStringLiteral("icon-button-badge")) : nullptr;
    }
    bool press(const QString &name)
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = find(name)) != nullptr && item->isEnabled(); }, zorvane::testing::waitBudget(15000)))
            return false;
        return QMetaObject::invokeMethod(item, "clicked");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(screens_.signIn(sandbox_demo::amani));
    }
    void cleanupTestCase() { screens_.stop(); }

    void theBellOpensTheInboxAndANoticeLeadsToItsPage()
    {
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *badge = bellBadge();
            return badge && badge->property("visible").toBool();
        }, zorvane::testing::waitBudget(30000)), "no unread badge on the bell");
        QVERIFY(press(QStringLiteral("notification-bell")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Protection du téléphone")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Bienvenue dans le bac à sable")));
        QVERIFY(screens_.showsText(QStringLiteral("Tout lire")));
        QTest::qWait(500); // the sheet's opening slide
        screens_.screenshot(QStringLiteral("inbox"));

        // The security notice: marked read, the sheet closed, its page opened.
        QQuickItem *tile = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QList<QQuickItem *> tiles;
            SandboxScreens::collectNamed(find(QStringLiteral("notification-list")), QStringLiteral("notification-tile"), tiles);
            for (QQuickItem *candidate : tiles) {
                if (candidate->property("tile").toMap().value(QStringLiteral("title")).toString()
                    == QStringLiteral("Protection du téléphone"))
                    tile = candidate;
            }
            return tile != nullptr;
        }, zorvane::testing::waitBudget(5000)));
        QVERIFY(QMetaObject::invokeMethod(tile, "clicked"));
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/settings/phone-protection")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.location()));
        screens_.screenshot(QStringLiteral("phone-protection"));

        // Back home, everything read: no badge left.
        screens_.router()->go(QStringLiteral("/dashboard"));
        QVERIFY(press(QStringLiteral("notification-bell")));
        QVERIFY(press(QStringLiteral("notification-read-all")));
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *badge = bellBadge();
            return !badge || !badge->isVisible();
        }, zorvane::testing::waitBudget(15000)), "the badge stays after reading everything");
        QVERIFY(!find(QStringLiteral("notification-read-all")));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxNotificationsScreens)
#include "tst_sandbox_notifications_screens.moc"
