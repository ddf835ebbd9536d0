// The bank screens through the real pages against the real sandbox
// program: Amani opens a virtual account at the bank still on provisional
// references (pending at first); the bank's manager reads the desk history,
// filters the deposits and sees the sums per currency.

#include "sandbox/sandbox_screens.h"

#include "auth/auth_provider.h"
#include "banks/bank_history_screen_state.h"
#include "banks/user_bank_accounts_screen_state.h"

#include <QtTest>

namespace {

using namespace sandbox_demo;

const Demo banque{QStringLiteral("banque@demo.zorvane.cd"), QStringLiteral("5a1c0d2e-0006-4a00-8000-000000000006"),
                  QStringLiteral("243000000000066")};

QString field(const QVariantList &rows, int index, const char *key)
{
    return index < rows.size() ? rows.at(index).toMap().value(QLatin1String(key)).toString() : QString();
}

} // namespace

class TestSandboxBanksScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("banks")};

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(amani), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void amaniOpensAVirtualAccount()
    {
        auto *page = screens_.open<UserBankAccountsScreenState>(QStringLiteral("/my-banks?from=organizations"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QCOMPARE(page->backFallback(), QStringLiteral("/organizations"));
        QVERIFY(QTest::qWaitFor([&] { return page->banks().size() == 2 && !page->accountsLoading(); }, 15000));
        QVERIFY(screens_.waitForText(QStringLiteral("Aucun compte bancaire virtuel")));
        QCOMPARE(field(page->banks(), 0, "title"), QStringLiteral("Equity BCDC"));
        screens_.screenshot(QStringLiteral("my-banks"));

        page->requestOpen(0);
        QVERIFY(screens_.waitForText(QStringLiteral("Voulez-vous ouvrir un compte virtuel chez Equity BCDC ?")));
        QVERIFY(screens_.click(QStringLiteral("Confirmer")));
        QVERIFY(QTest::qWaitFor([&] { return page->accounts().size() == 1 && !page->opening(); }, 15000));
        QCOMPARE(field(page->accounts(), 0, "statusLabel"), QStringLiteral("En attente"));
        QVERIFY(page->banks().at(0).toMap().value("held").toBool());
        QVERIFY(screens_.waitForText(QStringLiteral("Ouvert")));
        screens_.screenshot(QStringLiteral("my-banks-pending"));
    }

    void theManagerReadsTheHistory()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        screens_.signIn(banque);
        QVERIFY2(QTest::qWaitFor([&] { return screens_.location().startsWith(u"/bank"); }, 15000),
                 qPrintable(screens_.location()));

        auto *history = screens_.open<BankHistoryScreenState>(QStringLiteral("/bank/history"));
        QVERIFY2(history, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return history->cards().size() == 6 && !history->loading(); }, 15000));
        QCOMPARE(history->operationsTile(), QStringLiteral("6"));
        QVERIFY(screens_.waitForText(QStringLiteral("Imprimer le ticket")));
        screens_.screenshot(QStringLiteral("history"));

        history->chooseType(QStringLiteral("deposit"));
        QVERIFY(QTest::qWaitFor([&] { return history->cards().size() == 3 && !history->loading(); }, 15000));
        QCOMPARE(history->depositsTile(), QStringLiteral("265000.00 CDF\n80.00 USD"));
        QCOMPARE(history->withdrawalsTile(), QStringLiteral("0"));
        screens_.screenshot(QStringLiteral("history-deposits"));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBanksScreens)
#include "tst_sandbox_banks_screens.moc"
