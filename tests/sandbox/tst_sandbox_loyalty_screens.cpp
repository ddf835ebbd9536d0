// Loyalty through the real page against the real sandbox program: Bintou
// reads her points and tier, pages her 25 movements (20, then 5, and no
// further page), and filters them by type.

#include "sandbox/sandbox_screens.h"

#include "personal/loyalty/loyalty_screen_state.h"

#include <QTest>

// Drives one signed-in loyalty page through a single scenario. The screens_ member holds the
// running session for the whole class: initTestCase starts it and signs in, the test slot uses it,
// and cleanupTestCase stops it. The steps build on each other, since the filter is applied to a
// history already paged to its end.
class TestSandboxLoyaltyScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("loyalty")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(sandbox_demo::bintou), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void bintouReadsAndPagesHerPoints()
    {
        auto *page = screens_.open<LoyaltyScreenState>(QStringLiteral("/loyalty"));
        QVERIFY2(page, qPrintable(screens_.location()));
        // Summary and history have separate loading flags; the checks below read both, so both
        // must have settled.
        QVERIFY(QTest::qWaitFor([&] { return !page->summaryLoading() && !page->historyLoading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(page->hasBalance());
        QCOMPARE(page->tierLine(), QStringLiteral("Niveau de fidélité · Silver"));
        QCOMPARE(page->movementCount(), 20);
        QVERIFY(page->hasCursor());
        QVERIFY(screens_.waitForText(QStringLiteral("Afficher les mouvements suivants")));
        screens_.screenshot(QStringLiteral("points"));
        QVERIFY(screens_.click(QStringLiteral("Afficher les mouvements suivants")));
        // The count is part of the condition because an idle flag alone could be seen before the
        // click has started a load.
        QVERIFY(QTest::qWaitFor([&] { return !page->historyLoading() && page->movementCount() == 25; }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!page->hasCursor());
        page->selectType(QStringLiteral("redeem"));
        QVERIFY(QTest::qWaitFor([&] { return !page->historyLoading(); }, zorvane::testing::waitBudget(15000)));
        // More than 0 keeps the loop below from passing on an empty list; fewer than 25 shows that
        // the filter dropped rows.
        QVERIFY(page->movementCount() > 0 && page->movementCount() < 25);
        for (const QVariant &row : page->movementValues())
            QVERIFY(row.toMap().value("points").toString().startsWith(u'-'));
        screens_.screenshot(QStringLiteral("exchanges"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxLoyaltyScreens)
#include "tst_sandbox_loyalty_screens.moc"
