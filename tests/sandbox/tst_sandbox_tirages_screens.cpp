// The draw games through the real page against the real sandbox program:
// Bintou opens Tirage Zorvane on "Grand tirage du Fleuve" with her three
// tokens, buys two with her PIN (paid once, from her wallet), buys one more
// whose answer is lost on the way back (the page says the outcome is not
// confirmed, reads the game again, and the next press pays nothing before
// the wallet was reloaded), shuffles the vault and draws a bubble. The
// draft "Tirage de la rentrée" offers nothing; the history holds the two
// purchases.

#include "sandbox/sandbox_screens.h"

#include "client/outcomes/operation_outcome_description.h"
#include "personal/history/transactions_screen_state.h"
#include "personal/draws/tirage_games_screen_state.h"

#include <QTest>

namespace {

using namespace sandbox_demo;

const QString riverGame = QStringLiteral("7d1a0000-0001-4a00-8000-00000000e001");
const QString draftGame = QStringLiteral("7d1a0000-0002-4a00-8000-00000000e002");

QString tile(const TirageGamesScreenState *page, const QString &label)
{
    for (const QVariant &t : page->stats()) {
        if (t.toMap().value(QStringLiteral("label")).toString() == label)
            return t.toMap().value(QStringLiteral("value")).toString();
    }
    return {};
}

} // namespace

class TestSandboxTiragesScreens : public QObject
{
    Q_OBJECT

    SandboxScreens screens_{QStringLiteral("tirages")};

    // The page idle again after an operation.
    static bool settled(const TirageGamesScreenState *page)
    {
        return QTest::qWaitFor([&] { return !page->busy() && !page->resultText().isEmpty(); }, zorvane::testing::waitBudget(20000));
    }

    // Bintou's USD balance in the sandbox, in ten-thousandths.
    qint64 usdBalance() { return balanceUnits(demoUsdBalance(screens_.sandbox().baseUrl(), bintou)); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(screens_.start());
        QVERIFY2(screens_.signIn(bintou), qPrintable(screens_.location()));
    }

    void cleanupTestCase() { screens_.stop(); }

    void theOpenGame()
    {
        TirageGamesScreenState *page = screens_.open<TirageGamesScreenState>(QStringLiteral("/tirages"));
        QVERIFY2(page, qPrintable(screens_.location()));
        QVERIFY2(QTest::qWaitFor([&] { return page->hasGame(); }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.screenText()));
        QCOMPARE(page->selectedGameId(), riverGame);
        QVERIFY2(screens_.waitForText(QStringLiteral("Grand tirage du Fleuve")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("OUVERT")));
        QVERIFY(screens_.showsText(QStringLiteral("250 USD")));
        QVERIFY(screens_.showsText(QStringLiteral("Derniers tirages")));
        QVERIFY(screens_.showsText(QStringLiteral("#233")));
        QCOMPARE(tile(page, QStringLiteral("Tokens")), QStringLiteral("3"));
        QCOMPARE(tile(page, QStringLiteral("Participants")), QStringLiteral("2"));
        QCOMPARE(tile(page, QStringLiteral("Sur la page")), QStringLiteral("1"));
        QCOMPARE(tile(page, QStringLiteral("Tirages")), QStringLiteral("2"));
        QCOMPARE(usdBalance(), qint64(300 * 10000));
        screens_.screenshot(QStringLiteral("game"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void buyingTokens()
    {
        TirageGamesScreenState *page = screens_.open<TirageGamesScreenState>(QStringLiteral("/tirages"));
        QVERIFY(page && QTest::qWaitFor([&] { return page->canBuy(); }, zorvane::testing::waitBudget(15000)));
        page->increment();
        QVERIFY2(screens_.waitForText(QStringLiteral("2 tokens")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("2 USD")));
        QVERIFY(screens_.click(QStringLiteral("Acheter")));
        // The purchase is reviewed before its PIN: what is bought, its
        // price, the fee, the total, the game's pot and the account debited.
        QVERIFY2(screens_.waitForText(QStringLiteral("Vérifier mon achat de jetons")), qPrintable(screens_.screenText()));
        for (const QString &line : {QStringLiteral("2 jetons"), QStringLiteral("Prix d’un jeton"), QStringLiteral("1,00 USD"),
                                    QStringLiteral("Frais"), QStringLiteral("0,00 USD"), QStringLiteral("Total débité"),
                                    QStringLiteral("2,00 USD"), QStringLiteral("Cagnotte du tirage « Grand tirage du Fleuve »"),
                                    QStringLiteral("Compte principal · ")})
            QVERIFY2(screens_.showsText(line), qPrintable(line + u'\n' + screens_.screenText()));
        QTest::qWait(400); // the dialog's opening fade
        screens_.screenshot(QStringLiteral("purchase-review"));
        QVERIFY(screens_.click(QStringLiteral("Continuer avec mon PIN")));
        QVERIFY(screens_.typePin(pin));
        MoneyStepOutcome *outcome = page->outcome();
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && outcome->tone() == OperationFeedbackTone::Success; }, zorvane::testing::waitBudget(20000)));
        // Told once in the service's words, with its receipt; the count
        // starts again from one token.
        QVERIFY2(screens_.waitForText(QStringLiteral("2 jetons ajoutés à votre coffre de tirage.")), qPrintable(screens_.screenText()));
        QCOMPARE(int(SandboxScreens::squeezed(screens_.screenText()).count(SandboxScreens::squeezed(QStringLiteral("2 jetons ajoutés")))), 1);
        QVERIFY(outcome->hasReceipt());
        QCOMPARE(page->tokenCount(), 1);
        QCOMPARE(tile(page, QStringLiteral("Tokens")), QStringLiteral("5"));
        QCOMPARE(usdBalance(), qint64(298 * 10000));
        screens_.screenshot(QStringLiteral("bought"));
        QVERIFY(screens_.click(QStringLiteral("Reçu")));
        QVERIFY2(screens_.waitForText(QStringLiteral("Reçu Zorvane")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("2,00 USD")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Fermer")); }, zorvane::testing::waitBudget(5000)));

        // One token whose answer is lost: carried out once, said to be
        // unconfirmed, the game read again.
        screens_.proxy().dropAnswerOnce("/v1/tirages/games/" + riverGame.toLatin1() + "/buy HTTP");
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Acheter")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.waitForText(QStringLiteral("1 jeton")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && outcome->text() == operationUncertainText(); }, zorvane::testing::waitBudget(20000)));
        QVERIFY(outcome->tone() != OperationFeedbackTone::Error);
        QCOMPARE(screens_.proxy().dropped(), 1);
        QVERIFY(QTest::qWaitFor([&] { return tile(page, QStringLiteral("Tokens")) == u"6"; }, zorvane::testing::waitBudget(15000)));
        QVERIFY2(screens_.waitForText(operationUncertainText()), qPrintable(screens_.screenText()));
        screens_.screenshot(QStringLiteral("lost-answer"));

        // The next press pays nothing: the wallet is reloaded first.
        QVERIFY(screens_.click(QStringLiteral("Acheter")));
        QVERIFY(screens_.waitForText(QStringLiteral("Vérifier mon achat de jetons")));
        QVERIFY(QTest::qWaitFor([&] { return screens_.click(QStringLiteral("Continuer avec mon PIN")); }, zorvane::testing::waitBudget(5000)));
        QVERIFY(screens_.typePin(pin));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && outcome->text().contains(QStringLiteral("rechargées")); }, zorvane::testing::waitBudget(20000)));
        QCOMPARE(tile(page, QStringLiteral("Tokens")), QStringLiteral("6"));
        QCOMPARE(usdBalance(), qint64(297 * 10000));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void shufflingAndDrawing()
    {
        TirageGamesScreenState *page = screens_.open<TirageGamesScreenState>(QStringLiteral("/tirages"));
        QVERIFY(page && QTest::qWaitFor([&] { return page->canShuffle(); }, zorvane::testing::waitBudget(15000)));
        const QString shuffles = tile(page, QStringLiteral("Melanges"));
        const int seed = page->shuffleSeed();
        QVERIFY(screens_.click(QStringLiteral("Melanger")));
        QVERIFY(settled(page));
        QCOMPARE(page->resultText(), QStringLiteral("Bulles melangees."));
        QVERIFY(page->shuffleSeed() != seed);
        QCOMPARE(tile(page, QStringLiteral("Melanges")), QString::number(shuffles.toInt() - 1));

        const int tokens = tile(page, QStringLiteral("Tokens")).toInt();
        QVERIFY(screens_.click(QStringLiteral("Tirer")));
        QVERIFY(screens_.typePin(pin));
        QVERIFY(QTest::qWaitFor([&] { return !page->busy() && page->resultText().startsWith(QStringLiteral("Bulle n° ")); },
                                zorvane::testing::waitBudget(20000)));
        QCOMPARE(tile(page, QStringLiteral("Tokens")), QString::number(tokens - 1));
        QCOMPARE(tile(page, QStringLiteral("Tirages")), QStringLiteral("3"));
        // The bubble drawn heads the last draws.
        const QString drawn = page->resultText().section(u' ', 2, 2);
        QCOMPARE(page->recentDraws().first().toMap().value(QStringLiteral("label")).toString(), u'#' + drawn);
        screens_.screenshot(QStringLiteral("drawn"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    void theDraftGame()
    {
        QVERIFY(screens_.open<TirageGamesScreenState>(QStringLiteral("/tirages?game=") + draftGame));
        TirageGamesScreenState *page = nullptr;
        QVERIFY2(QTest::qWaitFor([&] {
            page = screens_.shown<TirageGamesScreenState>();
            return page && page->hasGame() && page->selectedGameId() == draftGame;
        }, zorvane::testing::waitBudget(15000)), qPrintable(screens_.location()));
        QVERIFY2(screens_.waitForText(QStringLiteral("BROUILLON")), qPrintable(screens_.screenText()));
        QVERIFY(screens_.showsText(QStringLiteral("500.0k CDF")));
        QVERIFY(!page->canBuy() && !page->canShuffle() && !page->canDraw());
        screens_.screenshot(QStringLiteral("draft"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }

    // The two purchases paid, each once, are in Bintou's history.
    void purchasesInTheHistory()
    {
        TransactionsScreenState *history = screens_.open<TransactionsScreenState>(QStringLiteral("/transactions"));
        QVERIFY2(history, qPrintable(screens_.location()));
        const QString line = QStringLiteral("Tokens de tirage — Grand tirage du Fleuve");
        QVERIFY2(screens_.waitForText(line), qPrintable(screens_.screenText()));
        // The rows come in one after the other.
        QTRY_COMPARE(screens_.timesShown(line), 2);
        screens_.screenshot(QStringLiteral("history"));
        QVERIFY2(SandboxScreens::warnings().isEmpty(), qPrintable(SandboxScreens::warnings().join(u'\n')));
    }
};

ZORVANE_SANDBOX_SCREENS_MAIN(TestSandboxTiragesScreens)
#include "tst_sandbox_tirages_screens.moc"
