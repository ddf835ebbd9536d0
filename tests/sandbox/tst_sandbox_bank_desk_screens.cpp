// The partner bank desk through the real pages against the real sandbox
// program: banque@, teller of Rawbank Gombe, lands on /bank with its
// provisional references notice, Bintou's withdrawal and the deposit he
// recorded for Amani; he opens that deposit with the mouse, cancels it with
// its reason and his PIN, the keyboard then left on a control of the desk,
// and reads the desk's recent activity.

#include "sandbox/sandbox_screens.h"

#include "professional/bankdesk/bank_deposit_cancel_state.h"
#include "professional/bankdesk/bank_teller_screen_state.h"
#include "professional/bankdesk/bank_deposit_desk.h"
#include "professional/bankpartners/bank_partner_portal_screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

namespace {

using namespace sandbox_demo;

// The visible, enabled button under `item` that shows `label`.
QQuickItem *buttonShowing(QQuickItem *item, const QString &label)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return nullptr;
    if (item->property("text").toString() == label && item->metaObject()->indexOfSignal("clicked()") >= 0
        && item->isEnabled())
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = buttonShowing(child, label))
            return found;
    }
    return nullptr;
}

// Scrolls the page `item` stands on until `item` is in its middle.
void bringIntoView(QQuickItem *item)
{
    QQuickItem *page = item->parentItem();
    while (page && !page->inherits("QQuickFlickable"))
        page = page->parentItem();
    if (!page)
        return;
    auto *content = page->property("contentItem").value<QQuickItem *>();
    const qreal most = std::max<qreal>(0, page->property("contentHeight").toReal() - page->height());
    const qreal y = item->mapToItem(content, QPointF(0, item->height() / 2)).y() - page->height() / 2;
    page->setProperty("contentY", std::clamp<qreal>(y, 0, most));
    QTest::qWait(50);
}

} // namespace

class TestSandboxBankDeskScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("bank-desk")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(banque, QStringLiteral("/bank")), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void deskOfRawbankGombe()
    {
        auto *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY2(desk, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(desk->errorText()));
        QCOMPARE(desk->headerTitle(), QStringLiteral("Rawbank"));
        QCOMPARE(desk->headerSubtitle(), QStringLiteral("Gombe - Caissier"));
        QVERIFY(screens_.waitForText(QStringLiteral("Références provisoires")));
        QVERIFY(screens_.waitForText(QStringLiteral("Retrait à vérifier")));
        QVERIFY(screens_.waitForText(QStringLiteral("Dépôt à contrôler")));
        QVERIFY(screens_.showsText(QStringLiteral("Afficher le QR du guichet")));
        QCOMPARE(desk->pendingTickets().size(), 2);
        screens_.screenshot(QStringLiteral("desk"));
        // The deposit form names Zorvane's account at Rawbank, also after a
        // visit to the bank's portal.
        const QString pool = desk->deposit()->poolAccount();
        QVERIFY2(pool.contains(QStringLiteral("Rawbank")), qPrintable(pool));
        QVERIFY(screens_.open<BankPartnerPortalScreenState>(QStringLiteral("/bank/partner-portal")));
        QVERIFY(screens_.waitForText(QStringLiteral("Rawbank")));
        QTest::qWait(500);
        desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY(desk);
        QVERIFY(QTest::qWaitFor([&] { return desk->loadedOnce() && !desk->refreshing(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(desk->deposit()->poolAccount(), pool);
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void cancelTheRecordedDeposit()
    {
        auto *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY(desk);
        QVERIFY(QTest::qWaitFor([&] { return desk->pendingTickets().size() == 2; }, zorvane::testing::waitBudget(15000)));
        // Opened with the mouse, as the teller does.
        QQuickItem *row = buttonShowing(screens_.window()->contentItem(), QStringLiteral("Dépôt à contrôler"));
        QVERIFY(row);
        bringIntoView(row);
        QTest::mouseClick(screens_.window(), Qt::LeftButton, {},
                          row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
        QVERIFY2(screens_.waitForText(QStringLiteral("Ticket de dépôt")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("BKD-3P9X1")));
        // The preparer does not control his own deposit.
        QVERIFY(screens_.showsText(QStringLiteral("Le préparateur ne contrôle pas son propre dépôt.")));
        screens_.screenshot(QStringLiteral("deposit-ticket"));
        QVERIFY(screens_.click(QStringLiteral("Annuler le dépôt")));
        QVERIFY(screens_.waitForText(QStringLiteral("Annuler ce dépôt")));
        auto *cancel = screens_.waitForShown<BankDepositCancelState>();
        QVERIFY(cancel);
        cancel->setReason(QStringLiteral("Dépôt saisi deux fois"));
        cancel->setNoCashConfirmed(true);
        QVERIFY(cancel->canContinue());
        screens_.screenshot(QStringLiteral("cancel"));
        QVERIFY(screens_.click(QStringLiteral("Continuer")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] { return desk->pendingTickets().size() == 1; }, zorvane::testing::waitBudget(20000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(!screens_.showsText(QStringLiteral("Dépôt à contrôler")));
        screens_.screenshot(QStringLiteral("cancelled"));
        // The row that opened the dialogs is gone: the keyboard is left on a
        // control of the desk, not on nothing.
        QQuickItem *focused = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
                     focused = screens_.window()->activeFocusItem();
                     return focused && focused != screens_.window()->contentItem() && focused->isVisible()
                            && focused->activeFocusOnTab();
                 }, zorvane::testing::waitBudget(5000)),
                 focused ? focused->metaObject()->className() : "no focus");
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void recentActivity()
    {
        auto *desk = screens_.open<BankTellerScreenState>(QStringLiteral("/bank"));
        QVERIFY(desk);
        desk->setTab(BankTellerScreenState::ActivityTab);
        QVERIFY(screens_.waitForText(QStringLiteral("Opérations récentes au guichet")));
        QVERIFY(screens_.showsText(QStringLiteral("Portail banque")));
        screens_.screenshot(QStringLiteral("activity"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBankDeskScreens)
#include "tst_sandbox_bank_desk_screens.moc"
