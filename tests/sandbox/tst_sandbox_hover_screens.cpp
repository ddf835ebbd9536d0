// The header's hover feedback through the real window against the real
// sandbox program, with the mouse as a person moves it: over the avatar
// its tip "Compte et réglages" shows on the theme's card, and over an
// entry of its menu the entry is shaded, and so is a list row under the
// mouse; none leaves anything at the window's top-left corner (the style's
// round shades were drawn there by the software renderer: a grey quarter
// disc, a large grey disc under the menu).

#include "sandbox/sandbox_screens.h"

#include <QImage>
#include <QQuickItem>
#include <QtTest>

class TestSandboxHoverScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("hover")};

    // The window's top-left corner, where nothing of the header is drawn.
    QImage corner() const { return screens_.window()->grabWindow().copy(0, 0, 16, 16); }

    QPoint centreOf(const QString &name) const
    {
        QQuickItem *item = SandboxScreens::itemNamed(screens_.window()->contentItem(), name);
        return item ? item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint() : QPoint(-1, -1);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The offscreen window takes hover as a desktop window does.
        qputenv("QT_QUICK_CONTROLS_HOVER_ENABLED", "1");
        QVERIFY(screens_.start());
    }
    void cleanupTestCase() { screens_.stop(); }

    void theAvatarAndItsMenuLeaveTheCornerAlone()
    {
        QVERIFY2(screens_.signIn(sandbox_demo::amani), qPrintable(screens_.location()));
        const QPoint avatar = centreOf(QStringLiteral("profile-avatar-button"));
        QVERIFY(avatar.x() >= 0);
        QTest::mouseMove(screens_.window(), QPoint(200, 400));
        QTest::qWait(500);
        const QImage before = corner();

        QTest::mouseMove(screens_.window(), avatar);
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte et réglages")), qPrintable(screens_.screenText()));
        QTest::qWait(400); // the shade grows
        screens_.screenshot(QStringLiteral("avatar-hovered"));
        QCOMPARE(corner(), before);

        // An icon button of the header (the shared one every page uses).
        const QPoint bell = centreOf(QStringLiteral("notification-bell"));
        QVERIFY(bell.x() >= 0);
        QTest::mouseMove(screens_.window(), bell);
        QTest::qWait(600);
        QCOMPARE(corner(), before);

        QTest::mouseMove(screens_.window(), avatar);
        QTest::mouseClick(screens_.window(), Qt::LeftButton, {}, avatar);
        QVERIFY(screens_.waitForText(QStringLiteral("Mon profil")));
        const QPoint entry = centreOf(QStringLiteral("profile-avatar-entry-profile"));
        QVERIFY(entry.x() >= 0);
        QTest::mouseMove(screens_.window(), entry);
        QTest::qWait(600);
        screens_.screenshot(QStringLiteral("menu-entry-hovered"));
        QCOMPARE(corner(), before);
        QTest::keyClick(screens_.window(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Mon profil")); }, 5000));

        // A row of the shared list rows (the active account's banner).
        const QPoint banner = centreOf(QStringLiteral("money-account-banner"));
        QVERIFY(banner.x() >= 0);
        QTest::mouseMove(screens_.window(), banner);
        QTest::qWait(600);
        screens_.screenshot(QStringLiteral("row-hovered"));
        QCOMPARE(corner(), before);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxHoverScreens)
#include "tst_sandbox_hover_screens.moc"
