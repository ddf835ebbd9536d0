// The bank screens through the real pages against the real sandbox
// program: Amani opens a virtual account at the bank still on provisional
// references (pending at first); the bank's teller reads the desk history,
// filters the deposits and sees the sums per currency, reads the partner
// portal and the desk staff; root proposes Amani as a teller, which waits
// for a second root.

#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "professional/bankpartners/bank_admin_screen_state.h"
#include "professional/bankpartners/bank_history_screen_state.h"
#include "professional/bankpartners/bank_partner_portal_screen_state.h"
#include "professional/bankpartners/user_bank_accounts_screen_state.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using namespace sandbox_demo;

// Passed as bank_id when root opens the admin page; the teller opens the same page without it and
// still gets Rawbank.
const QString rawbank = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");

// An index past the end, a row that is not a map or a missing key all give an empty string, so a
// short list fails in the caller's comparison instead of asserting in at(). The index must not be
// negative: only the upper bound is tested.
QString field(const QVariantList &rows, int index, const char *key)
{
    return index < rows.size() ? rows.at(index).toMap().value(QLatin1String(key)).toString() : QString();
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share one screens_ session. The
// signed-in user therefore carries over: Amani in the first slot, the teller in the next two, root
// in the last. Moving a slot, or running the portal slot alone, changes who is signed in.
class TestSandboxBanksScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("banks")};

private Q_SLOTS:
    // A failure here makes Qt Test skip the test slots, so none of them runs without a started
    // sandbox and a signed-in Amani.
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
        // The from=organizations query in the route above is what the back fallback is checked
        // against.
        QCOMPARE(page->backFallback(), QStringLiteral("/organizations"));
        // Rawbank, Equity BCDC and the provisional Banque Horizon Kinshasa.
        QVERIFY(QTest::qWaitFor([&] { return page->banks().size() == 3 && !page->accountsLoading(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(screens_.waitForText(QStringLiteral("Aucun compte bancaire virtuel")));
        // Rawbank is looked up by title, so the order of the banks does not matter. The contains
        // check must stay ahead of the indexOf calls below: a missing title would give -1, which
        // at() does not accept.
        QStringList titles;
        for (int i = 0; i < page->banks().size(); ++i)
            titles.append(field(page->banks(), i, "title"));
        QVERIFY2(titles.contains(QStringLiteral("Rawbank")), qPrintable(titles.join(u", ")));
        QVERIFY(screens_.waitForText(QStringLiteral("Références provisoires")));
        screens_.screenshot(QStringLiteral("my-banks"));

        // This only raises the question; the account appears after the click on "Confirmer".
        page->requestOpen(int(titles.indexOf(QStringLiteral("Rawbank"))));
        QVERIFY(screens_.waitForText(QStringLiteral("Voulez-vous ouvrir un compte virtuel chez Rawbank ?")));
        QVERIFY(screens_.click(QStringLiteral("Confirmer")));
        QVERIFY(QTest::qWaitFor([&] { return page->accounts().size() == 1 && !page->opening(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(field(page->accounts(), 0, "statusLabel"), QStringLiteral("En attente"));
        // Reuses the position found before the opening, so it relies on the refreshed bank list
        // keeping its order.
        QVERIFY(page->banks().at(int(titles.indexOf(QStringLiteral("Rawbank")))).toMap().value("held").toBool());
        QVERIFY(screens_.waitForText(QStringLiteral("Ouvert")));
        screens_.screenshot(QStringLiteral("my-banks-pending"));
    }

    void theTellerReadsTheHistory()
    {
        // The session still belongs to Amani, so she is logged out before the teller signs in.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(banque, QStringLiteral("/bank")), qPrintable(screens_.location()));

        auto *history = screens_.open<BankHistoryScreenState>(QStringLiteral("/bank/history"));
        QVERIFY2(history, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return history->cards().size() == 6 && !history->loading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(history->operationsTile(), QStringLiteral("6"));
        QVERIFY(screens_.waitForText(QStringLiteral("Imprimer le ticket")));
        screens_.screenshot(QStringLiteral("history"));

        // The count drops from 6 to 3, so the wait below cannot pass on the unfiltered cards.
        history->chooseType(QStringLiteral("deposit"));
        QVERIFY(QTest::qWaitFor([&] { return history->cards().size() == 3 && !history->loading(); }, zorvane::testing::waitBudget(15000)));
        // Sums are kept apart, one line per currency, with no conversion between CDF and USD.
        QCOMPARE(history->depositsTile(), QStringLiteral("265 000,00 CDF\n80,00 USD"));
        // With only deposits listed there is no withdrawal to sum, and the tile reads a bare 0
        // without a currency.
        QCOMPARE(history->withdrawalsTile(), QStringLiteral("0"));
        screens_.screenshot(QStringLiteral("history-deposits"));
    }

    void theTellerReadsThePortalAndTheStaff()
    {
        // No sign-in here: the teller's session from the history slot is still open.
        auto *portal = screens_.open<BankPartnerPortalScreenState>(QStringLiteral("/bank/partner-portal"));
        QVERIFY2(portal, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return portal->hasPortal() && !portal->loading(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(portal->bankName(), QStringLiteral("Rawbank"));
        QVERIFY(screens_.waitForText(QStringLiteral("Settlement 30 jours")));
        screens_.screenshot(QStringLiteral("portal"));

        auto *admin = screens_.open<BankAdminScreenState>(QStringLiteral("/bank/admin"));
        QVERIFY2(admin, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return admin->staffRows().size() == 3 && !admin->syncing(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(!admin->canManage()); // a teller reads the desk's staff
        QCOMPARE(admin->headerName(), QStringLiteral("Rawbank"));
        QVERIFY(screens_.waitForText(QStringLiteral("Patrick Ilunga")));
        screens_.screenshot(QStringLiteral("admin"));
    }

    void rootProposesATeller()
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
        auto *admin = screens_.open<BankAdminScreenState>(QStringLiteral("/bank/admin?bank_id=") + rawbank);
        QVERIFY2(admin, qPrintable(screens_.location()));
        QVERIFY(QTest::qWaitFor([&] { return admin->staffRows().size() == 3 && !admin->syncing(); }, zorvane::testing::waitBudget(15000)));
        QVERIFY(admin->isRoot());
        QVERIFY(screens_.waitForText(QStringLiteral("Proposer un guichetier ou un gérant")));
        // A spy records only what is emitted after it is built, so it has to exist before
        // submitAddStaff().
        QSignalSpy notices(admin, &BankAdminScreenState::notice);
        admin->openAddStaff();
        QVERIFY(admin->dialogProposal());
        // The number goes straight to the page as a parsed payload, with no camera involved.
        admin->acceptScan(*ZorvaneQrPayload::parse(QStringLiteral("+243810000001")));
        QVERIFY(screens_.waitForText(QStringLiteral("Proposer une affectation bancaire")));
        screens_.screenshot(QStringLiteral("root-proposal"));
        admin->submitAddStaff();
        // If no notice arrives, the failure prints the dialog's own error.
        QVERIFY2(QTest::qWaitFor([&] { return notices.size() == 1; }, zorvane::testing::waitBudget(15000)), qPrintable(admin->dialogError()));
        QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("Demande transmise. Un autre Root doit la valider."));
        QVERIFY(notices.at(0).at(1).toBool());
        // Waits for any running sync to end, so that the count below is read from a settled list:
        // 3 rows before the proposal, 3 after.
        QVERIFY(QTest::qWaitFor([&] { return !admin->syncing(); }, zorvane::testing::waitBudget(15000)));
        QCOMPARE(admin->staffRows().size(), 3); // nothing assigned before the second root
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxBanksScreens)
#include "tst_sandbox_banks_screens.moc"
