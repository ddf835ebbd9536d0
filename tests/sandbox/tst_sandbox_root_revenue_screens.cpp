// The company's revenue accounts against the sandbox: root@ opens the
// overview, the sheet of account 21 and its journal filtered by FC, the
// register filtered "En validation", the file of account 21 with its
// unapplied mandate, and the platform revenue report; then the overview,
// the register and the company treasury give one figure and one name for
// each thing, every frame in the French money form.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "operators/root/revenue/root_revenue_accounts_screen_state.h"
#include "operators/root/revenue/root_revenue_management_screen_state.h"
#include "operators/root/revenue/root_zorvane_revenue_screen_state.h"
#include "professional/payroll/company_treasury_screen_state.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace sandbox_demo;

namespace {

// Added to the end of two routes, the account's sheet and its file in the register.
const QString account21 = QStringLiteral("c0a00000-0000-4000-8000-000000000021");

// The texts drawn under an item.
void textsUnder(const QQuickItem *item, QStringList &out)
{
    // Returning before the children are visited leaves out everything under a hidden or fully
    // transparent item, even children that would be visible by themselves.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    // Reads any item that has a text property, whatever its type. The check on the type skips
    // items without one and those whose property is not a plain string.
    const QVariant text = item->property("text");
    if (text.typeId() == QMetaType::QString && !text.toString().isEmpty())
        out.append(text.toString());
    for (const QQuickItem *child : item->childItems())
        textsUnder(child, out);
}

// Every frame the window draws, the amounts it shows in another form than
// the French one ("157.50 USD").
class FrameWatch
{
public:
    // Needs a window that already exists, so it is built after start. afterAnimating is emitted on
    // the GUI thread for each frame, before the scene graph is synchronised, so the handler may
    // read the items directly. It captures this, which is why the destructor has to cut the
    // connection.
    explicit FrameWatch(SandboxScreens &screens)
        : screens_(screens)
    {
        connection_ = QObject::connect(screens.window(), &QQuickWindow::afterAnimating, screens.window(), [this] {
            ++frames_;
            // Finds a dot followed by two to four decimals and a currency: "157.50 USD" matches,
            // "157,50 USD" does not. It is static so that the pattern is built once and not at
            // every frame.
            static const QRegularExpression english(QStringLiteral("\\b\\d+\\.\\d{2,4} ?(?:USD|CDF|FC)\\b"));
            const QRegularExpressionMatch match = english.match(screens_.screenText());
            // Takes the first match of a frame and keeps each distinct text once, so a wrong
            // amount that stays on the screen does not fill the list.
            if (match.hasMatch() && !seen_.contains(match.captured()))
                seen_.append(match.captured());
        });
    }
    ~FrameWatch() { QObject::disconnect(connection_); }
    int frames() const { return frames_; }
    const QStringList &seen() const { return seen_; }

private:
    // A reference, so the SandboxScreens must outlive the watch.
    SandboxScreens &screens_;
    QMetaObject::Connection connection_;
    int frames_ = 0;
    QStringList seen_;
};

} // namespace

// The two slots share one window and one session, and the watch runs across both. Its result is
// read at the end of the second, so that check also covers the pages opened by the first.
class TestSandboxRootRevenueScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("root-revenue")};
    // From the first page on: every amount drawn in the French form.
    std::unique_ptr<FrameWatch> watch_;

    // A root session that begins during the first read drops it: the page
    // is read again as a person presses the refresh button.
    template <typename T>
    bool settle(T *page, const std::function<bool()> &ready)
    {
        // ready is tried first without touching the page; only if it stays false is the page
        // reloaded, once, and given a longer wait. A reload at the start would throw away a read
        // that was about to finish. T can be any page with a reload method.
        if (QTest::qWaitFor(ready, zorvane::testing::waitBudget(8000)))
            return true;
        page->reload();
        return QTest::qWaitFor(ready, zorvane::testing::waitBudget(15000));
    }

    // Gathers the route, the drawn text and the warnings, so that a failed wait shows what the
    // window was displaying instead.
    QString trace() const
    {
        return screens_.location() + u'\n' + screens_.screenText() + u'\n' + screens_.warnings().join(u'\n');
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        // Built after start, which provides the window, and before signIn, so that the frames of
        // the sign-in are watched too.
        watch_ = std::make_unique<FrameWatch>(screens_);
        QVERIFY2(screens_.signIn(root), qPrintable(screens_.location()));
    }
    void cleanupTestCase()
    {
        // The watch goes first because it refers to screens_ and is connected to its window.
        watch_.reset();
        screens_.stop();
    }

    void rootReadsTheRevenueAccounts()
    {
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
        // The sheet, the journal's page and the end of the journal's loading are separate states;
        // the range line below needs all three.
        QVERIFY2(settle(sheet, [&] { return sheet->hasSheet() && sheet->hasPage() && !sheet->journalLoading(); }), qPrintable(trace()));
        // Of 37 movements the first page shows 30, so 7 remain and canNext must be true.
        QCOMPARE(sheet->rangeLine(), QStringLiteral("1 à 30 sur 37 mouvement(s)"));
        QVERIFY(sheet->canNext());
        // Either sign is enough: the text of the reversal on the screen, or a full page of 30
        // movements in the data.
        QVERIFY2(screens_.showsText(QStringLiteral("Annulation de commission")) || sheet->movements().size() == 30, qPrintable(trace()));
        // The choice is only pending until applyFilters. The currency is set by its code CDF,
        // while the page names it FC.
        sheet->setPendingCurrency(QStringLiteral("CDF"));
        sheet->applyFilters();
        // Waiting for the exact line avoids reading the old range of 37. Three movements fit on
        // one page, which is why canNext is false further down.
        QVERIFY2(QTest::qWaitFor([&] { return sheet->rangeLine() == u"1 à 3 sur 3 mouvement(s)"; }, zorvane::testing::waitBudget(10000)), qPrintable(trace()));
        // Compares the line that states which filters the displayed results answer to, and not the
        // pending choice.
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
        // Thirty tiles stand for accounts 21 to 50, so position 29 is account 50 (21 + 29).
        QCOMPARE(registry->tiles().size(), 30);
        QVERIFY(!registry->tiles().at(29).toMap().value("enabled").toBool()); // the faulty account 50
        registry->setFilter(QStringLiteral("pending"));
        // The count has to fall from 30 to 1, so the unfiltered answer still in place cannot
        // satisfy this wait.
        QVERIFY2(QTest::qWaitFor([&] { return registry->hasAnswer() && registry->tiles().size() == 1; }, zorvane::testing::waitBudget(10000)), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("1 demande(s) non appliquée(s)")), qPrintable(trace()));
        screens_.screenshot(QStringLiteral("register-pending"));

        auto *file = screens_.open<RootRevenueAccountManagementDetailScreenState>(
            QStringLiteral("/root/revenue-account-management/") + account21);
        QVERIFY2(file, qPrintable(trace()));
        QVERIFY2(settle(file, [&] { return file->hasAnswer(); }), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("En attente d’un autre Root · non appliquée")), qPrintable(trace()));
        // The request awaits another Root, and the page must offer its review part as well as the
        // text.
        QVERIFY(file->showsReview());
        screens_.screenshot(QStringLiteral("file"));

        auto *report = screens_.open<RootZorvaneRevenueScreenState>(QStringLiteral("/root/zorvane-revenue"));
        QVERIFY2(report, qPrintable(trace()));
        QVERIFY2(settle(report, [&] { return report->hasReport(); }), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Cabine Matonge")), qPrintable(trace()));
        screens_.screenshot(QStringLiteral("report"));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }

    // One figure per thing, one name per account: the overview's totals
    // are those of the company treasury's revenue cards (the ledger's
    // balances of the thirty accounts), and the overview and the register
    // name each account alike. No frame of the walk showed an amount in
    // another form than the French one.
    void oneFigureAndOneNameOnEveryPage()
    {

        // Opened again because the first slot ended on the revenue report.
        auto *overview = screens_.open<RootRevenueAccountsScreenState>(QStringLiteral("/root/revenue-accounts"));
        QVERIFY2(overview, qPrintable(trace()));
        QVERIFY2(settle(overview, [&] { return overview->hasOverview(); }), qPrintable(trace()));
        QVERIFY2(screens_.waitForText(QStringLiteral("Solde cumulé")), qPrintable(trace()));
        QVERIFY2(screens_.showsText(QStringLiteral("157,50 USD")), qPrintable(trace()));
        QVERIFY2(screens_.showsText(QStringLiteral("149 957,29 FC")), qPrintable(trace()));
        QStringList names;
        for (const QVariant &card : overview->accounts())
            names << card.toMap().value(QStringLiteral("title")).toString();
        QCOMPARE(names.size(), 30);
        // The first six names belong to accounts 21 to 26 and are compared in order; the last one,
        // for account 50, is a reserve with a numbered name.
        QCOMPARE(names.mid(0, 6), (QStringList{QStringLiteral("Transferts internes"), QStringLiteral("Retraits"),
                                               QStringLiteral("Paiements aux commerces"), QStringLiteral("Paiements de factures"),
                                               QStringLiteral("Mobile Money — traitement manuel"),
                                               QStringLiteral("Visibilité des cabines — crédits et forfaits")}));
        QCOMPARE(names.last(), QStringLiteral("Réserve de recettes 50"));
        // The second to sixth names are also looked for on the screen, since the comparison above
        // reads only the page's data.
        for (const QString &name : names.mid(1, 5))
            QVERIFY2(screens_.showsText(name), qPrintable(name));
        screens_.screenshot(QStringLiteral("overview-names"));

        auto *registry = screens_.open<RootRevenueAccountManagementScreenState>(QStringLiteral("/root/revenue-account-management"));
        QVERIFY2(registry, qPrintable(trace()));
        QVERIFY2(settle(registry, [&] { return registry->hasAnswer() && !registry->loading(); }), qPrintable(trace()));
        QStringList registered;
        for (const QVariant &tile : registry->tiles())
            registered << tile.toMap().value(QStringLiteral("label")).toString();
        // Comparing the lists whole checks the count, the order and every name at once; an account
        // missing or moved on either page fails here.
        QCOMPARE(registered, names);
        // Position 1 is account 22. Its number is taken from the tile, so the test holds none of
        // its own, and the drawn text must join that number to the name "Retraits".
        const QVariantMap withdrawals = registry->tiles().at(1).toMap();
        QVERIFY2(screens_.showsText(QStringLiteral("Retraits ") + withdrawals.value(QStringLiteral("number")).toString()),
                 qPrintable(trace()));
        // The numbered name must not appear for an account that has one of its own.
        QVERIFY(!screens_.showsText(QStringLiteral("Compte recettes 22")));
        screens_.screenshot(QStringLiteral("register-names"));

        auto *treasury = screens_.open<CompanyTreasuryScreenState>(QStringLiteral("/company-treasury"));
        QVERIFY2(treasury, qPrintable(trace()));
        // Waits directly and not through settle, so this page gets no second read.
        QVERIFY2(QTest::qWaitFor([&] { return treasury->hasDashboard() && !treasury->loading(); }, zorvane::testing::waitBudget(15000)), qPrintable(trace()));
        QVERIFY(treasury->revenueTrusted());
        QVERIFY2(screens_.waitForText(QStringLiteral("Comptes recettes 21–50")), qPrintable(trace()));
        // The ledger's balances, all on the active account 21.
        const QHash<QString, QStringList> cards{
            {QStringLiteral("company-revenue-balance-USD"),
             {QStringLiteral("157,50 USD"), QStringLiteral("Disponible : 157,50 USD"), QStringLiteral("Indisponible : 0,00 USD")}},
            {QStringLiteral("company-revenue-balance-CDF"),
             {QStringLiteral("149 957,29 CDF"), QStringLiteral("Disponible : 149 957,29 CDF"),
              QStringLiteral("Indisponible : 0,00 CDF")}}};
        // Each card is found by its item name and only the texts under it are read, so a USD
        // figure cannot pass for the CDF card. The overview writes the same 149 957,29 with FC
        // where this card has CDF.
        for (auto it = cards.cbegin(); it != cards.cend(); ++it) {
            QQuickItem *card = SandboxScreens::itemNamed(screens_.window()->contentItem(), it.key());
            QVERIFY2(card, qPrintable(it.key()));
            QStringList drawn;
            textsUnder(card, drawn);
            // Both sides go through squeezed so that they are compared in the same form. The bar
            // between the drawn texts marks where one ends and the next begins.
            for (const QString &expected : it.value())
                QVERIFY2(SandboxScreens::squeezed(drawn.join(u'|')).contains(SandboxScreens::squeezed(expected)),
                         qPrintable(expected + u'\n' + drawn.join(u'\n')));
        }
        QVERIFY(!screens_.showsText(QStringLiteral("1 842,75")));
        screens_.screenshot(QStringLiteral("treasury-revenue"));

        // Every page of this walk, from its first frame.
        QVERIFY(watch_->frames() > 0);
        // An empty list means something only because the frame count above is greater than zero: a
        // watch that never ran would be empty as well.
        QVERIFY2(watch_->seen().isEmpty(), qPrintable(watch_->seen().join(u'\n')));
        QVERIFY2(screens_.warnings().isEmpty(), qPrintable(screens_.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestSandboxRootRevenueScreens)
#include "tst_sandbox_root_revenue_screens.moc"
