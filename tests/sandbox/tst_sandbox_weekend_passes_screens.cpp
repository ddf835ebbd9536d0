// Weekend passes through the real page against the real sandbox program.
// Bintou buys "Week-end au lac de Ma Vallée" while the confirmation's
// answer is lost once: she is debited once and holds a second pass. She
// shows the QR of its first part. The boutique then validates that part
// from the pasted QR through its review and PIN card and receives its
// share, told once with its receipt, accepts the restaurant's part
// of "Balade sur le fleuve" (its sale opens), and publishes a new pass.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_screens.h"

#include "foundation/auth/auth_provider.h"
#include "foundation/shell/wallet_app.h"
#include "personal/weekendpass/weekend_pass_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

// Buyer and boutique use the same route. What changes is who is signed in and which tab is shown.
const QString route = QStringLiteral("/ticket-events/weekend-passes");

// Gives the position of the first row with this title, or -1. The page's buy and accept take
// positions, and a position holds only until the list is read again, so it is looked up anew after
// a change.
int indexOf(const QList<OrderedJson> &rows, const QString &title)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i).value(u"title").toString() == title)
            return i;
    }
    return -1;
}

// The page is at rest when it neither loads nor runs an action. The waits pair this with a sign of
// the expected result, since a page can also be at rest before its work begins.
bool idle(const WeekendPassScreenState *page)
{
    return !page->loading() && !page->busy();
}

} // namespace

// The slots follow one story in their declared order: the purchase gives the pass, the pass gives
// the QR, the boutique uses it, and the balances are compared last.
class TestSandboxWeekendPassesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("weekend-passes")};
    // Filled by bintouShowsAQr and read by the boutique's slot, which cannot run without it.
    QString qrText_;
    // Both balances are taken before any purchase, as whole numbers with 10000 units to the
    // dollar, so the differences in balances() are exact.
    qint64 bintouBefore_ = 0;
    qint64 boutiqueBefore_ = 0;

    // Read by a client of its own, which keeps its session where the app
    // keeps its own: only for a user the app is not signed in as any more.
    qint64 usd(const Demo &who)
    {
        SandboxClient client(screens_.sandbox().baseUrl());
        const QJsonObject first = client.signIn(who);
        // An answer without this field counts as false and one sign-in is enough. Otherwise the
        // same client signs in again with the last code the sandbox issued for that address.
        if (first.value(QLatin1String("tfa_required")).toBool())
            client.signIn(who, screens_.sandbox().lastCode(who.email));
        client.bindMoneyContext();
        return balanceUnits(client.exactBalance(QStringLiteral("USD")));
    }

    void switchTo(const Demo &who)
    {
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        QVERIFY2(screens_.signIn(who), qPrintable(screens_.location()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        // Read while nobody is signed in to the app yet, as usd() requires. Bintou signs in to the
        // app only after both readings.
        bintouBefore_ = usd(bintou);
        boutiqueBefore_ = usd(boutique);
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void bintouBuysAPassOnce()
    {
        WeekendPassScreenState *page = screens_.open<WeekendPassScreenState>(route);
        QVERIFY2(page, qPrintable(screens_.location()));
        // Her pass to the lake, and her two orders of the cancelled pass to
        // Kisantu.
        QVERIFY2(QTest::qWaitFor([&] { return idle(page) && page->listOf(1).size() == 3; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        const int onSale = indexOf(page->listOf(0), QStringLiteral("Week-end au lac de Ma Vallée"));
        QVERIFY(onSale >= 0);
        QVERIFY(screens_.waitForText(QStringLiteral("Week-end au lac de Ma Vallée")));
        screens_.screenshot(QStringLiteral("catalogue"));
        // Matches the end of the confirmation path, so the order's id need not be known. It is
        // armed before the purchase starts, and only one answer is lost.
        screens_.proxy().dropAnswerOnce("/purchase/confirm");
        page->buy(onSale);
        QVERIFY(screens_.waitForText(QStringLiteral("Accepter et continuer")));
        screens_.screenshot(QStringLiteral("account"));
        QVERIFY(screens_.click(QStringLiteral("Accepter et continuer")));
        // The shared review, then its PIN card.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.typePin(pin));
        // Three orders become four. A purchase sent again as a new one after the lost answer would
        // make five.
        QVERIFY2(QTest::qWaitFor([&] { return idle(page) && page->listOf(1).size() == 4 && page->outcome()->shown(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->errorText() + u'\n' + screens_.screenText()));
        // Proves that an answer was really lost. Without this the slot would also pass on an
        // ordinary purchase.
        QCOMPARE(screens_.proxy().dropped(), 1);
        // Told once, with its receipt.
        QVERIFY2(screens_.waitForText(QStringLiteral("Pass acheté.")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("Reçu")));
        page->setTab(1);
        screens_.screenshot(QStringLiteral("bought"));
    }

    void bintouShowsAQr()
    {
        WeekendPassScreenState *page = screens_.open<WeekendPassScreenState>(route);
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return idle(page) && page->listOf(1).size() == 4; }, zorvane::testing::waitBudget(15000)));
        page->setTab(1);
        // Both positions count from zero: the first pass in her list, and its first part.
        page->showCode(0, 0);
        QVERIFY2(QTest::qWaitFor([&] { return page->dialog()->kind() == WeekendPassDialog::Code; }, zorvane::testing::waitBudget(15000)),
                 qPrintable(page->errorText()));
        // Copied before the dialog is closed, because the next slot needs the text when the dialog
        // is gone.
        qrText_ = page->dialog()->qrText();
        QVERIFY(qrText_.startsWith(u"ZORVANE:WEEKENDPASS:V1:"));
        QVERIFY(screens_.waitForText(QStringLiteral("QR valable encore")));
        screens_.screenshot(QStringLiteral("qr"));
        page->dialog()->close();
        QVERIFY(QTest::qWaitFor([&] { return idle(page); }, zorvane::testing::waitBudget(15000)));
    }

    void boutiqueValidatesTheSharedPart()
    {
        QVERIFY(!qrText_.isEmpty());
        switchTo(boutique);
        WeekendPassScreenState *page = screens_.open<WeekendPassScreenState>(route);
        QVERIFY2(page, qPrintable(screens_.location()));
        // Waits until the page knows that this user may publish; the offers tab opened next is the
        // boutique's side of the page.
        QVERIFY(QTest::qWaitFor([&] { return idle(page) && page->canPublish(); }, zorvane::testing::waitBudget(15000)));
        page->setTab(2);
        QVERIFY(screens_.waitForText(QStringLiteral("Scanner une prestation")));
        screens_.screenshot(QStringLiteral("offers"));
        QVERIFY(screens_.click(QStringLiteral("Scanner une prestation")));
        QVERIFY(QTest::qWaitFor([&] { return page->dialog()->kind() == WeekendPassDialog::Scanner; }, zorvane::testing::waitBudget(15000)));
        // Spaces before and a line break after imitate a careless paste. The scan has to accept
        // the code all the same.
        page->dialog()->detect({QStringLiteral("  ") + qrText_ + QStringLiteral("\n")});
        // The shared review of the share paid, then its PIN card.
        QVERIFY2(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(15000)),
                 qPrintable(screens_.screenText()));
        QVERIFY(screens_.typePin(pin));
        // The outcome can be shown while its action still runs, so its own busy flag is checked as
        // well as the page's.
        QVERIFY2(QTest::qWaitFor([&] { return idle(page) && page->outcome()->shown() && !page->outcome()->busy(); }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->errorText() + u'\n' + screens_.screenText()));
        QVERIFY2(page->errorText().isEmpty(), qPrintable(page->errorText()));
        // Told once, with its receipt.
        QVERIFY2(screens_.waitForText(QStringLiteral("Prestation validée.")), qPrintable(screens_.screenText()));
        QVERIFY(page->outcome()->hasReceipt());
        screens_.screenshot(QStringLiteral("validated"));
    }

    void boutiqueAcceptsAPartAndPublishes()
    {
        WeekendPassScreenState *page = screens_.open<WeekendPassScreenState>(route);
        QVERIFY(page);
        QVERIFY(QTest::qWaitFor([&] { return idle(page) && !page->listOf(2).isEmpty(); }, zorvane::testing::waitBudget(15000)));
        page->setTab(2);
        const int pending = indexOf(page->listOf(2), QStringLiteral("Balade sur le fleuve"));
        QVERIFY(pending >= 0);
        QCOMPARE(page->listOf(2).at(pending).value(u"status").toString(), QStringLiteral("pending"));
        // Position 1 is the pass's second part, the one waiting for this boutique's agreement.
        page->accept(pending, 1);
        QVERIFY(screens_.waitForText(QStringLiteral("Choisir ce compte de versement")));
        QVERIFY(screens_.click(QStringLiteral("Choisir ce compte de versement")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY2(QTest::qWaitFor([&] {
                     // The list is read again after the acceptance, so the row is looked up at
                     // each look. The test for -1 stands before the access to the row, which would
                     // otherwise be out of range.
                     const int at = indexOf(page->listOf(2), QStringLiteral("Balade sur le fleuve"));
                     return idle(page) && at >= 0 && page->listOf(2).at(at).value(u"status").toString() == u"active";
                 }, zorvane::testing::waitBudget(30000)),
                 qPrintable(page->errorText()));
        // Counted after the acceptance and before the new pass, so that publishing has to add
        // exactly one row.
        const int offers = int(page->listOf(2).size());

        page->create();
        WeekendPassEditorState *editor = page->editor();
        QVERIFY(QTest::qWaitFor([&] { return editor->isOpen(); }, zorvane::testing::waitBudget(5000)));
        editor->setTitle(QStringLiteral("Découverte de Kinshasa"));
        editor->setCity(QStringLiteral("Kinshasa"));
        editor->setCapacity(QStringLiteral("25"));
        // Counted from the editor's own first day, not from a fixed date, so the period stays
        // valid whenever the walk is run. It covers two days in a row.
        editor->setPeriod(editor->firstDay().addDays(14), editor->firstDay().addDays(15));
        const QStringList names{QStringLiteral("Déjeuner congolais"), QStringLiteral("Visite guidée")};
        for (int part = 0; part < 2; ++part) {
            editor->setPartTitle(part, names.at(part));
            // One amount has a decimal comma and the other is a whole number, so both ways of
            // typing go through the editor.
            editor->setPartAmount(part, part == 0 ? QStringLiteral("12,5") : QStringLiteral("20"));
            editor->choosePartner(part);
            editor->setQuery(QStringLiteral("Kivu"));
            editor->search();
            // The search answers later. Picking a partner before the values are there would have
            // nothing to pick from.
            QVERIFY(QTest::qWaitFor([&] { return !editor->searching() && !editor->partnerValues().isEmpty(); }, zorvane::testing::waitBudget(15000)));
            editor->pickPartner(part);
        }
        screens_.screenshot(QStringLiteral("editor"));
        editor->submit();
        QVERIFY2(QTest::qWaitFor([&] { return !editor->isOpen() && idle(page) && page->listOf(2).size() == offers + 1; }, zorvane::testing::waitBudget(30000)),
                 qPrintable(editor->errorText() + page->errorText()));
        QVERIFY(screens_.waitForText(QStringLiteral("Découverte de Kinshasa")));
        screens_.screenshot(QStringLiteral("published"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // Bintou paid once for her second pass; the boutique received the
    // share of the part it validated.
    void balances()
    {
        // The boutique is still signed in to the app, and usd() may only be used for someone who
        // is not.
        auto *auth = screens_.app()->holderAs<AuthProvider>(HolderSlot::auth);
        QVERIFY(auth);
        runTask(auth->logout());
        // The balance before less the balance after, so a debit is positive: 50 USD is 500000
        // units. A second debit after the lost answer would make it 1000000.
        QCOMPARE(bintouBefore_ - usd(bintou), 50 * 10000LL);
        // Taken the other way round because this is money received: a share of 25 USD, or 250000
        // units.
        QCOMPARE(usd(boutique) - boutiqueBefore_, 25 * 10000LL);
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxWeekendPassesScreens)
#include "tst_sandbox_weekend_passes_screens.moc"
