// The company's revenue accounts against the sandbox: root@ opens the
// overview, the sheet of account 21 and its journal filtered by FC, the
// register filtered "En validation", the file of account 21 with its
// unapplied mandate, and the platform revenue report.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/revenue/root_revenue_accounts_screen_state.h"
#include "operators/root/revenue/root_revenue_management_screen_state.h"
#include "operators/root/revenue/root_zorvane_revenue_screen_state.h"

#include <QtTest>

using namespace sandbox_demo;

namespace {

const QString account21 = QStringLiteral("c0a00000-0000-4000-8000-000000000021");

} // namespace

class TestSandboxRootRevenueScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-revenue")};

    // A root session that begins during the first read drops it: the page
    // is read again as a person presses the refresh button.
    template <typename T>
    bool settle(T *page, const std::function<bool()> &ready)
    {
        if (QTest::qWaitFor(ready, 8000))
            return true;
        page->reload();
        return QTest::qWaitFor(ready, 15000);
    }

    QString trace() const
    {
        return screens_.location() + u'\n' + screens_.screenText() + u'\n' + screens_.warnings().join(u'\n');
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(screens_.start()); }
    void cleanupTestCase() { screens_.stop(); }

    void rootReadsTheRevenueAccounts()
    {
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));

        auto *overview = screens_.open<RootRevenueAccountsScreenState>(QStringLiteral("/root/revenue-accounts"));
        QVERIFY2(overview, qPrintable(trace()));
        QVERIFY2(settle(overview, [&] { return overview->hasOverview(); }), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("30 comptes")), qPrintable(trace()));
        // 32 commissions from 1.25 to 9 USD (164), one of 1.50 reversed, 5 USD out.
        QVERIFY2(screens_.showsText(QStringLiteral("157,50 USD")), qPrintable(trace()));
        QVERIFY2(screens_.showsText(QStringLiteral("149 957,29 FC")), qPrintable(trace()));
        screens_.screenshot(QStringLiteral("overview"));

        auto *sheet = screens_.open<RootRevenueAccountDetailScreenState>(QStringLiteral("/root/revenue-accounts/") + account21);
        QVERIFY2(sheet, qPrintable(trace()));
        QVERIFY2(settle(sheet, [&] { return sheet->hasSheet() && sheet->hasPage() && !sheet->journalLoading(); }), qPrintable(trace()));
        QCOMPARE(sheet->rangeLine(), QStringLiteral("1 à 30 sur 37 mouvement(s)"));
        QVERIFY(sheet->canNext());
        QVERIFY2(screens_.showsText(QStringLiteral("Annulation de commission")) || sheet->movements().size() == 30, qPrintable(trace()));
        sheet->setPendingCurrency(QStringLiteral("CDF"));
        sheet->applyFilters();
        QVERIFY2(QTest::qWaitFor([&] { return sheet->rangeLine() == u"1 à 3 sur 3 mouvement(s)"; }, 10000), qPrintable(trace()));
        QCOMPARE(sheet->confirmedLine(), QStringLiteral("Résultats confirmés : FC · Entrées et sorties"));
        QVERIFY2(screens_.waitForText(QStringLiteral("+ 123 456,79 FC")), qPrintable(trace()));
        // Times in Kinshasa time.
        QVERIFY2(screens_.showsText(QStringLiteral("(Kinshasa)")), qPrintable(trace()));
        QVERIFY(!screens_.showsText(QStringLiteral(" · UTC")));
        QVERIFY(!sheet->canNext());
        screens_.screenshot(QStringLiteral("journal-fc"));

        auto *registry = screens_.open<RootRevenueAccountManagementScreenState>(QStringLiteral("/root/revenue-account-management"));
        QVERIFY2(registry, qPrintable(trace()));
        QVERIFY2(settle(registry, [&] { return registry->hasAnswer() && !registry->loading(); }), qPrintable(trace()));
        QCOMPARE(registry->tiles().size(), 30);
        QVERIFY(!registry->tiles().at(29).toMap().value("enabled").toBool()); // the faulty account 50
        registry->setFilter(QStringLiteral("pending"));
        QVERIFY2(QTest::qWaitFor([&] { return registry->hasAnswer() && registry->tiles().size() == 1; }, 10000), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("1 demande(s) non appliquée(s)")), qPrintable(trace()));
        screens_.screenshot(QStringLiteral("register-pending"));

        auto *file = screens_.open<RootRevenueAccountManagementDetailScreenState>(
            QStringLiteral("/root/revenue-account-management/") + account21);
        QVERIFY2(file, qPrintable(trace()));
        QVERIFY2(settle(file, [&] { return file->hasAnswer(); }), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("En attente d’un autre Root · non appliquée")), qPrintable(trace()));
        QVERIFY(file->showsReview());
        screens_.screenshot(QStringLiteral("file"));

        auto *report = screens_.open<RootZorvaneRevenueScreenState>(QStringLiteral("/root/zorvane-revenue"));
        QVERIFY2(report, qPrintable(trace()));
        QVERIFY2(settle(report, [&] { return report->hasReport(); }), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Cabine Matonge")), qPrintable(trace()));
        screens_.screenshot(QStringLiteral("report"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootRevenueScreens)
#include "tst_sandbox_root_revenue_screens.moc"
