// Moving an account to a higher tier through the real account rules page
// against the real sandbox program: Amani, on the silver tier, opens the
// migration, asks the gold quote, confirms it with the PIN in the real PIN
// dialog while the relay drops the service's answer once; the fee leaves
// the account exactly once and the account ends on gold.

#include "sandbox/sandbox_screens.h"

#include "personal/accountlevel/account_rules_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

} // namespace

// The slots share one signed-in session and QtTest runs them in the order declared. The catalog
// check expects Amani on Silver and the migration leaves her on Gold, so swapping the two would
// break the catalog check.
class TestSandboxTiersScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("tiers")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void catalogShowsThePublishedTiers()
    {
        AccountRulesScreenState *page = screens_.open<AccountRulesScreenState>(QStringLiteral("/account-rules"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->catalogEntries().size() == 8; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Comparer les offres")));
        QVERIFY(screens_.waitForText(QStringLiteral("Divin")));
        // The tier name gets its own wait, since a complete catalog does not prove that it has
        // arrived; the Gold offer below is then looked for without waiting.
        QVERIFY2(QTest::qWaitFor([&] { return page->currentTierName() == QStringLiteral("Silver"); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Voir l’offre Gold")));
        QVERIFY(!page->limitEntries().isEmpty());
        screens_.screenshot(QStringLiteral("catalog"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    void silverToGoldWithThePinDespiteALostAnswer()
    {
        SandboxClient observer(screens_.sandbox().baseUrl());
        observer.signIn(amani);
        observer.bindMoneyContext();
        // Read before the page is opened, through a client of its own, so the final comparison
        // does not rest on what the page displays.
        const qint64 before = balanceUnits(observer.exactBalance(QStringLiteral("USD")));

        AccountRulesScreenState *page =
            screens_.open<AccountRulesScreenState>(QStringLiteral("/account-rules?section=migration"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY(page->migrationFirst());
        QVERIFY2(QTest::qWaitFor([&] { return page->offers().size() == 3; }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Passer à Gold")));
        page->toggleOffer(QStringLiteral("gold"));
        QVERIFY(screens_.click(QStringLiteral("Obtenir le devis")));
        QVERIFY2(QTest::qWaitFor([&] { return page->quoteShown(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QVERIFY(screens_.waitForText(QStringLiteral("15,00 USD")));
        screens_.screenshot(QStringLiteral("quote"));

        // Armed after the quote is in and just before the confirmation. The text runs on to the
        // space and HTTP, so a longer path with the same beginning does not contain it.
        screens_.proxy().dropAnswerOnce("POST /zorvane/api/wallet/account-migration HTTP");
        QVERIFY(screens_.click(QStringLiteral("Confirmer et payer")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY(QTest::qWaitFor([&] { return !page->migrating(); }, zorvane::testing::waitBudget(30000)));
        // Without this count the slot could pass on an ordinary migration whose answer was never
        // lost.
        QCOMPARE(screens_.proxy().dropped(), 1);
        screens_.screenshot(QStringLiteral("after-lost-answer"));
        QVERIFY2(page->noticeText() != QStringLiteral("Migration impossible"), qPrintable(page->noticeText()));
        // Two endings are accepted: the page has settled the migration by itself and shows no
        // quote, or the quote is still up and the confirmation is given again.
        if (page->hasQuote() && page->quoteShown()) {
            // The outcome stayed open: the same confirmation resumes the same intent.
            page->confirm();
            // The PIN may or may not be asked again; a dialog that does not appear is no failure.
            if (screens_.waitForText(QStringLiteral("PIN migration"), 3000))
                QVERIFY(screens_.typePin(pin));
            QVERIFY(QTest::qWaitFor([&] { return !page->migrating(); }, zorvane::testing::waitBudget(30000)));
        }
        QVERIFY2(QTest::qWaitFor([&] { return page->currentTierName() == QStringLiteral("Gold"); }, zorvane::testing::waitBudget(20000)),
                 qPrintable(page->noticeText() + u'\n' + screens_.screenText()));
        screens_.screenshot(QStringLiteral("gold"));
        // Units are ten-thousandths, so the 15,00 USD fee is 150000: from 3000000 the balance must
        // reach 2850000. A second charge would leave 2700000 and fail, as would no charge at all.
        QCOMPARE(balanceUnits(observer.exactBalance(QStringLiteral("USD"))), before - 15 * 10000);
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTiersScreens)
#include "tst_sandbox_tiers_screens.moc"
