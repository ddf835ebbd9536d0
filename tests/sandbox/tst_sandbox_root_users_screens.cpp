// The root directory against the sandbox: root@ pages through the users,
// finds Bintou, bans her after the confirmation and reactivates her.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "admin/admin_prompt.h"
#include "rootusers/root_user_card_state.h"
#include "rootusers/root_users_screen_state.h"

#include <QQuickItem>
#include <QtTest>

using namespace sandbox_demo;

class TestSandboxRootUsersScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-users")};

    RootUserCardState *card(const QString &userId)
    {
        QQuickItem *item = nullptr;
        QTest::qWaitFor([&] {
            item = SandboxScreens::itemNamed(screens_.window()->contentItem(), QStringLiteral("root-user-row-") + userId);
            return item != nullptr;
        }, 15000);
        return item ? item->property("cardState").value<RootUserCardState *>() : nullptr;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void rootBansAndReactivatesBintou()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        RootUsersScreenState *page = screens_.open<RootUsersScreenState>(QStringLiteral("/root/users"));
        QVERIFY(page);
        // The first read may meet the start of the root session: read again.
        if (!QTest::qWaitFor([&] { return page->list()->count() == 50; }, 5000))
            page->load();
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 50, 15000);
        QVERIFY2(page->list()->total().value_or(0) > 60, qPrintable(page->list()->countText()));
        QVERIFY(page->list()->hasMore());
        page->list()->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(page->list()->count() > 50, 15000);
        screens_.screenshot(QStringLiteral("directory"));

        page->setSearch(QStringLiteral("bintou"));
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 1, 15000);
        RootUserCardState *bintouCard = card(bintou.id);
        QVERIFY(bintouCard);
        QVERIFY(bintouCard->isActive());

        bintouCard->changeStatus();
        QTRY_VERIFY(bintouCard->dialog()->isOpen());
        QVERIFY(screens_.waitForText(QStringLiteral("Bannir cet utilisateur ?")));
        screens_.screenshot(QStringLiteral("ban-confirmation"));
        bintouCard->dialog()->accept(QStringLiteral("Fraude signalée"));
        QVERIFY2(screens_.waitForText(QStringLiteral("Banni")), qPrintable(screens_.screenText()));
        bintouCard = card(bintou.id);
        QVERIFY(bintouCard);
        QTRY_VERIFY_WITH_TIMEOUT(!bintouCard->isActive(), 15000);
        QCOMPARE(bintouCard->riskText(), QStringLiteral("Risque 90"));
        screens_.screenshot(QStringLiteral("banned"));

        // The banned filter finds her; reactivation brings her back at 10.
        page->setStatusFilter(QStringLiteral("banned"));
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 1, 15000);
        bintouCard = card(bintou.id);
        QVERIFY(bintouCard);
        bintouCard->changeStatus();
        QTRY_VERIFY(bintouCard->dialog()->isOpen());
        QCOMPARE(bintouCard->dialog()->title(), QStringLiteral("Réactiver ?"));
        bintouCard->dialog()->accept(QString());
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 0, 15000);
        page->setStatusFilter(QStringLiteral("active"));
        QTRY_COMPARE_WITH_TIMEOUT(page->list()->count(), 1, 15000);
        bintouCard = card(bintou.id);
        QVERIFY(bintouCard && bintouCard->isActive());
        QCOMPARE(bintouCard->riskText(), QStringLiteral("Risque 10"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootUsersScreens)
#include "tst_sandbox_root_users_screens.moc"
