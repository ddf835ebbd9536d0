// The enterprise revenue accounts through the real screen against the real
// sandbox program: root opens "Comptes Enterprise", finds the draft route of
// internal transfers in francs, proposes a new version of it with his PIN
// (waiting for another root), then funds the FX reserve from his own account
// once; the reserve shows the new balance.

#include "sandbox/sandbox_screens.h"

#include "operators/root/enterpriseaccounts/enterprise_revenue_screen_state.h"
#include "foundation/signin/login_screen_state.h"

#include <QPointer>
#include <QTest>

using namespace sandbox_demo;

namespace {


// Returns the first panel with the given key, or an empty map when there is none. A missing panel
// therefore shows up in the caller as zero rows, and its count check fails.
QVariantMap panelByKey(const QVariantList &panels, const QString &key)
{
    for (const QVariant &p : panels)
        if (p.toMap().value(QStringLiteral("key")).toString() == key)
            return p.toMap();
    return {};
}

} // namespace

// A single test covers both operations, on one signed-in session that initTestCase sets up.
class TestSandboxRevenueScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("revenue")};

private Q_SLOTS:
    // Signs root in through the login screen's state object, once the application has reached the
    // login page by itself.
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY(QTest::qWaitFor([&] { return screens_.location() == u"/login"; }, zorvane::testing::waitBudget(30000)));
        LoginScreenState *login = screens_.waitForShown<LoginScreenState>();
        QVERIFY(login);
        login->setEmail(root.email);
        login->signIn(password);
        // An empty location also differs from "/login", so it is ruled out separately; otherwise
        // the wait could end before any page was reached.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location() != u"/login" && !screens_.location().isEmpty(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    // Both operations follow the same course: trigger opens a form, a first acceptForm leads to
    // the PIN, a second one submits, and the notice tells the outcome.
    void rootProposesARouteAndFundsTheReserve()
    {
        // A QPointer turns null when the page object is destroyed, so the test can notice a
        // replaced page instead of reading a dangling pointer.
        QPointer<EnterpriseRevenueScreenState> page =
            screens_.open<EnterpriseRevenueScreenState>(QStringLiteral("/root/enterprise-accounts"));
        QVERIFY2(page, qPrintable(screens_.location() + u'\n' + screens_.screenText()));
        // Besides telling whether the page is idle, this picks up the currently shown page again
        // when the earlier one is gone. It has to run before `page` is used inside a wait.
        const auto follow = [&] {
            if (!page)
                page = screens_.shown<EnterpriseRevenueScreenState>();
            return page && page->loaded() && !page->refreshing() && !page->busy();
        };
        QVERIFY2(QTest::qWaitFor(follow, zorvane::testing::waitBudget(15000)), qPrintable((page ? page->errorText() : QString()) + u'\n' + screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Transferts internes · FC")));
        QVERIFY(screens_.showsText(QStringLiteral("Version 1 · Brouillon")));
        screens_.screenshot(QStringLiteral("routes"));

        // A new version of the franc route, waiting for another root.
        const QVariantList routes = page->routes();
        // The route's position in the list is what trigger receives, as text. The loop keeps the
        // last route in CDF, and -1 means there was none.
        int franc = -1;
        for (int i = 0; i < routes.size(); ++i)
            if (routes.at(i).toMap().value(QStringLiteral("currency")).toString() == u"CDF")
                franc = i;
        QVERIFY(franc >= 0);
        page->trigger(QStringLiteral("assign"), QString::number(franc));
        QVERIFY(page->formOpen());
        page->acceptForm();
        QCOMPARE(page->formTitle(), QStringLiteral("Préparer l’affectation"));
        page->setFormValue(QStringLiteral("pin"), pin);
        page->acceptForm();
        // follow() comes first in the condition, so the notice is read only from a live, idle
        // page.
        QVERIFY2(QTest::qWaitFor([&] { return follow() && !page->notice().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->notice(),
                 QStringLiteral("Demande enregistrée, en attente d’un autre root. La modification n’est pas encore appliquée."));

        // The FX reserve, funded once from root's own account.
        page->setTabIndex(4);
        QVERIFY(screens_.waitForText(QStringLiteral("25 000,00 USD")));
        // Clears the first operation's notice. Left in place, it could satisfy the wait for a
        // non-empty notice further down before the funding had finished.
        page->dismissNotice();
        page->trigger(QStringLiteral("fund"), QString());
        QCOMPARE(page->formTitle(), QStringLiteral("Liquidité de change"));
        const QVariantList fields = page->formFields();
        const QVariantList offered = fields.first().toMap().value(QStringLiteral("items")).toList();
        QString own;
        // The account is recognised by its label, which starts with root's account number, while
        // the form needs the item's value.
        for (const QVariant &item : offered)
            if (item.toMap().value(QStringLiteral("text")).toString().startsWith(root.accountNumber))
                own = item.toMap().value(QStringLiteral("value")).toString();
        QVERIFY(!own.isEmpty());
        page->setFormValue(QStringLiteral("account_id"), own);
        page->setFormValue(QStringLiteral("amount"), QStringLiteral("10.5"));
        page->acceptForm();
        page->setFormValue(QStringLiteral("pin"), pin);
        page->acceptForm();
        QVERIFY2(QTest::qWaitFor([&] { return follow() && !page->notice().isEmpty(); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QCOMPARE(page->notice(), QStringLiteral("Mouvement de la réserve de change enregistré."));
        QVERIFY(!page->pendingFx());
        // The reserve stood at 25 000,00 before, so one funding of 10.5 gives 25 010,50; a second
        // one would have given 25 021,00.
        QVERIFY(screens_.waitForText(QStringLiteral("25 010,50 USD")));
        const QVariantMap fx = panelByKey(page->headPanels(), QStringLiteral("fx"));
        QCOMPARE(fx.value(QStringLiteral("rows")).toList().size(), 2);
        screens_.screenshot(QStringLiteral("reserve"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxRevenueScreens)
#include "tst_sandbox_revenue_screens.moc"
