// The header's hover feedback through the real window against the real
// sandbox program, with the mouse as a person moves it: over the avatar
// its tip "Compte et réglages" shows on the theme's card, and over an
// entry of its menu the entry is shaded, and so is a list row under the
// mouse; none leaves anything at the window's top-left corner (the style's
// round shades were drawn there by the software renderer: a grey quarter
// disc, a large grey disc under the menu); the avatar hovered then left,
// and its menu closed and left, keep no tip and no shade in the header or
// below it; while the menu is open the avatar's tip is gone.

#include "sandbox/sandbox_screens.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QQuickItem>
#include <QTest>

#include <algorithm>
#include <cstdlib>

class TestSandboxHoverScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("hover")};

    // The window's top-left corner, where nothing of the header is drawn.
    QImage corner() const { return screens_.window()->grabWindow().copy(0, 0, 16, 16); }

    // The header around the avatar and the place below it where its tip and
    // its menu open.
    QImage aroundAvatar(const QPoint &avatar) const
    {
        const QImage window = screens_.window()->grabWindow();
        const qreal ratio = window.width() / qreal(screens_.window()->width());
        const QRect area = QRect(avatar.x() - 180, 0, 220, avatar.y() + 160) & screens_.window()->contentItem()->boundingRect().toRect();
        return window.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toRect());
    }

    // The part around the avatar once the page has stopped changing (the
    // home's answers still arrive after the sign-in on a loaded machine):
    // two grabs 300 ms apart that agree.
    QImage settledAroundAvatar(const QPoint &avatar) const
    {
        QImage last = aroundAvatar(avatar);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < zorvane::testing::waitBudget(10000)) {
            QTest::qWait(300);
            QImage now = aroundAvatar(avatar);
            if (visibleChange(last, now).isEmpty())
                return now;
            last = std::move(now);
        }
        return last;
    }

    // Where `now` differs visibly from `then` (a channel off by more than
    // 24 levels), as a pixel count and a bounding box; empty when nothing
    // does.
    static QString visibleChange(const QImage &then, const QImage &now)
    {
        if (then.size() != now.size())
            return QStringLiteral("size changed");
        QRect box;
        int changed = 0;
        for (int y = 0; y < now.height(); ++y)
            for (int x = 0; x < now.width(); ++x) {
                const QColor a = then.pixelColor(x, y), b = now.pixelColor(x, y);
                if (std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())}) > 24) {
                    box |= QRect(x, y, 1, 1);
                    ++changed;
                }
            }
        if (changed == 0)
            return {};
        return QStringLiteral("%1 pixels in %2,%3 %4x%5").arg(changed).arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    }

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
        const QImage headerBefore = settledAroundAvatar(avatar);
        const QImage before = corner();

        QTest::mouseMove(screens_.window(), avatar);
        QVERIFY2(screens_.waitForText(QStringLiteral("Compte et réglages")), qPrintable(screens_.screenText()));
        QTest::qWait(400); // the shade grows
        screens_.screenshot(QStringLiteral("avatar-hovered"));
        QCOMPARE(corner(), before);
        // (The tip itself is a visible change of that part of the window.)
        QVERIFY(!visibleChange(headerBefore, aroundAvatar(avatar)).isEmpty());
        // Left, the avatar keeps no tip and no shade.
        QTest::mouseMove(screens_.window(), QPoint(200, 400));
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Compte et réglages")); }, zorvane::testing::waitBudget(5000)));
        QTest::qWait(800);
        screens_.screenshot(QStringLiteral("avatar-left"));
        const QImage headerLeft = settledAroundAvatar(avatar);
        QVERIFY2(visibleChange(headerBefore, headerLeft).isEmpty(), qPrintable(visibleChange(headerBefore, headerLeft)));

        // An icon button of the header (the shared one every page uses).
        const QPoint bell = centreOf(QStringLiteral("notification-bell"));
        QVERIFY(bell.x() >= 0);
        QTest::mouseMove(screens_.window(), bell);
        QTest::qWait(600);
        QCOMPARE(corner(), before);

        QTest::mouseMove(screens_.window(), avatar);
        QTest::mouseClick(screens_.window(), Qt::LeftButton, {}, avatar);
        QVERIFY(screens_.waitForText(QStringLiteral("Mon profil")));
        QTest::qWait(400);
        screens_.screenshot(QStringLiteral("avatar-menu-open"));
        // The open menu hides the avatar's tip, which neither stays nor
        // comes back under it.
        QVERIFY2(!screens_.showsText(QStringLiteral("Compte et réglages")), "the avatar's tip stays under its menu");
        const QPoint entry = centreOf(QStringLiteral("profile-avatar-entry-profile"));
        QVERIFY(entry.x() >= 0);
        QTest::mouseMove(screens_.window(), entry);
        QTest::qWait(600);
        screens_.screenshot(QStringLiteral("menu-entry-hovered"));
        QCOMPARE(corner(), before);
        QTest::mouseMove(screens_.window(), avatar);
        QTest::qWait(600);
        QVERIFY2(!screens_.showsText(QStringLiteral("Compte et réglages")), "the avatar's tip came back over its menu");
        QVERIFY(screens_.showsText(QStringLiteral("Mon profil")));
        QTest::keyClick(screens_.window(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !screens_.showsText(QStringLiteral("Mon profil")); }, zorvane::testing::waitBudget(5000)));
        // Closed and left, nothing of the menu, the tip or a shade stays.
        QTest::mouseMove(screens_.window(), QPoint(200, 400));
        QTest::qWait(800);
        screens_.screenshot(QStringLiteral("avatar-menu-closed"));
        QVERIFY(!screens_.showsText(QStringLiteral("Compte et réglages")));
        const QImage headerClosed = settledAroundAvatar(avatar);
        QVERIFY2(visibleChange(headerBefore, headerClosed).isEmpty(), qPrintable(visibleChange(headerBefore, headerClosed)));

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
