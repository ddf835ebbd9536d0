// The notification bell against the sandbox: Amani's inbox opens from the
// home header with its unread count, and a tapped security notice leads to
// the phone protection page; "Tout lire" empties the badge.

#include "sandbox/sandbox_screens.h"

#include "shell/app_router.h"

#include <QQuickItem>

namespace {

QQuickItem *named(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = named(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

class TestSandboxNotificationsScreens : public QObject
{
    Q_OBJECT
    SandboxScreens screens_{QStringLiteral("notifications")};

    QQuickItem *find(const QString &name) const { return named(screens_.window()->contentItem(), name); }
    bool press(const QString &name)
    {
        QQuickItem *item = nullptr;
        if (!QTest::qWaitFor([&] { return (item = find(name)) != nullptr && item->isEnabled(); }, 15000))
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
            QQuickItem *badge = find(QStringLiteral("icon-button-badge"));
            return badge && badge->property("visible").toBool();
        }, 30000), "no unread badge on the bell");
        QVERIFY(press(QStringLiteral("notification-bell")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Protection du téléphone")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Bienvenue dans le bac à sable")));
        QVERIFY(screens_.showsText(QStringLiteral("Tout lire")));
        screens_.screenshot(QStringLiteral("inbox"));

        // The security notice: marked read, the sheet closed, its page opened.
        QQuickItem *tile = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            QQuickItem *list = find(QStringLiteral("notification-list"));
            if (!list)
                return false;
            for (QQuickItem *candidate : list->findChildren<QQuickItem *>(QStringLiteral("notification-tile"))) {
                if (candidate->property("tile").toMap().value(QStringLiteral("title")).toString()
                    == QStringLiteral("Protection du téléphone"))
                    tile = candidate;
            }
            return tile != nullptr;
        }, 5000));
        QMetaObject::invokeMethod(tile, "clicked");
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(QStringLiteral("/settings/phone-protection")); }, 15000),
                 qPrintable(screens_.location()));
        screens_.screenshot(QStringLiteral("phone-protection"));

        // Back home, everything read: no badge left.
        screens_.router()->go(QStringLiteral("/dashboard"));
        QVERIFY(press(QStringLiteral("notification-bell")));
        QVERIFY(press(QStringLiteral("notification-read-all")));
        QVERIFY2(QTest::qWaitFor([&] {
            QQuickItem *badge = find(QStringLiteral("icon-button-badge"));
            return !badge || !badge->isVisible();
        }, 15000), "the badge stays after reading everything");
        QVERIFY(!find(QStringLiteral("notification-read-all")));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxNotificationsScreens)
#include "tst_sandbox_notifications_screens.moc"
