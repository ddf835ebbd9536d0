// The sandbox's draw games through the real client library against the
// real program: the games listed (the open one first, then the draft), one
// game read with the caller as a player, and what the service refuses with
// its French text and its code: a count of tokens outside 1 to 500, a game
// that no longer exists, a game that is not open, a wrong PIN, a draw
// without token and a shuffle without any left. A refusal moves nothing.

#include "sandbox/sandbox_client.h"
#include "sandbox/sandbox_process.h"

#include "client/core/wallet_exception.h"

#include <QTest>

#include <functional>

// Named, not anonymous: the sources of this folder compile in one run.
namespace tirages_contract {

using namespace sandbox_demo;

const QString riverGame = QStringLiteral("7d1a0000-0001-4a00-8000-00000000e001");
const QString draftGame = QStringLiteral("7d1a0000-0002-4a00-8000-00000000e002");

// The status tells the cases apart: 0 when the call went through, -1 when the exception carried no
// status, otherwise the status it carried.
struct Refusal {
    int status = 0;
    QString code;
    QString message;
};

// Runs the task to its end and turns a WalletException into values a test can compare; other
// exceptions pass through. An accepted call yields the default Refusal, so a row expecting 422
// fails on 0.
Refusal refusalOf(QCoro::Task<OrderedJson> call)
{
    try {
        runTask(std::move(call));
    } catch (const WalletException &error) {
        return {error.statusCode().value_or(-1), error.errorCode().value_or(QString()), error.message()};
    }
    return {};
}

using Call = std::function<QCoro::Task<OrderedJson>(WalletService &)>;

// Builds the purchase without sending it: the service is supplied when the row runs, once the
// client is chosen. The captures are copies because the arguments may be gone by then.
Call buying(const QString &game, int count, const QString &pin)
{
    return [game, count, pin](WalletService &w) { return w.tirageBuyTokens(game, count, pin); };
}

} // namespace tirages_contract

// Lets a Call travel in a QtTest data column. The macro has to stand at global scope, after the
// namespace is closed.
Q_DECLARE_METATYPE(tirages_contract::Call)

class TestSandboxTirages : public QObject
{
    Q_OBJECT

    SandboxProcess sandbox_;
    // Held by pointer because a client needs the base URL, which is read after the sandbox has
    // started.
    std::unique_ptr<SandboxClient> bintou_;
    std::unique_ptr<SandboxClient> amani_;

    static std::unique_ptr<SandboxClient> signedIn(const QString &baseUrl, const sandbox_demo::Demo &who)
    {
        auto client = std::make_unique<SandboxClient>(baseUrl);
        client->signIn(who);
        client->bindMoneyContext();
        return client;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(sandbox_.start());
        bintou_ = signedIn(sandbox_.baseUrl(), sandbox_demo::bintou);
        amani_ = signedIn(sandbox_.baseUrl(), sandbox_demo::amani);
    }

    void cleanupTestCase()
    {
        bintou_.reset();
        amani_.reset();
        sandbox_.stop();
    }

    void gamesAndPlayer()
    {
        const OrderedJson list = runTask(bintou_->wallet.tirageGames());
        QVERIFY(list.value(u"success").toBool());
        const auto games = list.value(u"games").elements();
        QCOMPARE(games.size(), size_t(2));
        QCOMPARE(games.at(0).value(u"game_id").toString(), tirages_contract::riverGame);
        QCOMPARE(games.at(0).value(u"status").toString(), QStringLiteral("open"));
        // Amounts are compared as text with four decimals: "250" would not match.
        QCOMPARE(games.at(0).value(u"prize_amount").toString(), QStringLiteral("250.0000"));
        QCOMPARE(games.at(1).value(u"status").toString(), QStringLiteral("draft"));
        QCOMPARE(games.at(1).value(u"currency").toString(), QStringLiteral("CDF"));

        const OrderedJson game = runTask(bintou_->wallet.tirageGame(tirages_contract::riverGame));
        QCOMPARE(game.value(u"player").value(u"tokens_available").numberText(), QStringLiteral("3"));
        QCOMPARE(game.value(u"game").value(u"participants_count").numberText(), QStringLiteral("2"));
        QCOMPARE(game.value(u"game").value(u"draw_count").numberText(), QStringLiteral("2"));
        // Newest first.
        QCOMPARE(game.value(u"recent_draws").elements().at(0).value(u"drawn_bubble").numberText(), QStringLiteral("233"));
        // Amani reads a draft as a player with no token and three shuffles, so reading is open
        // where buying is refused. Shuffles count by game: shufflesRunOut finds her with a single
        // one left on the river game.
        const OrderedJson newcomer = runTask(amani_->wallet.tirageGame(tirages_contract::draftGame));
        QCOMPARE(newcomer.value(u"player").value(u"tokens_available").numberText(), QStringLiteral("0"));
        QCOMPARE(newcomer.value(u"player").value(u"shuffles_remaining").numberText(), QStringLiteral("3"));
    }

    // QtTest runs refusals once for each row. Apart from the fault it is named for, a row keeps
    // its other arguments valid, so that the code expected has one cause.
    void refusals_data()
    {
        using namespace tirages_contract;
        QTest::addColumn<bool>("asAmani");
        QTest::addColumn<Call>("call");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        const QString count = QStringLiteral("Choisissez entre 1 et 500 tokens.");
        const QString gone = QStringLiteral("Ce tirage n’existe plus.");
        const QString closed = QStringLiteral("Ce tirage n’est pas ouvert.");
        const QString pin = sandbox_demo::pin;
        QTest::newRow("no token") << false << buying(riverGame, 0, pin) << 422 << "tirage_token_count_invalid" << count;
        QTest::newRow("501 tokens") << false << buying(riverGame, 501, pin) << 422 << "tirage_token_count_invalid" << count;
        QTest::newRow("game gone") << false << buying(QStringLiteral("g-gone"), 1, pin) << 404 << "tirage_game_not_found"
                                   << gone;
        QTest::newRow("game gone, read") << false << Call([](WalletService &w) { return w.tirageGame(QStringLiteral("g-gone")); })
                                         << 404 << "tirage_game_not_found" << gone;
        QTest::newRow("draft bought") << false << buying(draftGame, 1, pin) << 409 << "tirage_game_closed" << closed;
        QTest::newRow("draft shuffled") << false << Call([](WalletService &w) { return w.tirageShuffle(draftGame); }) << 409
                                        << "tirage_game_closed" << closed;
        // The empty text means that the message is not compared for this row.
        QTest::newRow("wrong PIN") << false << buying(riverGame, 1, QStringLiteral("0000")) << 403 << "transaction_pin_invalid"
                                   << QString();
        // The PIN is right and the game open, which leaves the missing token as the reason. The
        // PIN is captured by value because the local is gone when the row runs.
        QTest::newRow("draw without token")
            << true << Call([pin](WalletService &w) { return w.tirageDraw(riverGame, pin); }) << 409 << "tirage_no_token"
            << "Achetez un token avant de tirer.";
    }
    // Takes the caller's balance and player state, makes the call, then reads both again, so a
    // refusal that still charged or used something up fails.
    void refusals()
    {
        QFETCH(bool, asAmani);
        QFETCH(tirages_contract::Call, call);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        SandboxClient &client = asAmani ? *amani_ : *bintou_;
        const QString before = client.exactBalance(QStringLiteral("USD"));
        // The snapshot is of the river game in every row, including those that aim at the draft or
        // at a game that is gone.
        const OrderedJson game = runTask(client.wallet.tirageGame(tirages_contract::riverGame));
        const tirages_contract::Refusal refusal = tirages_contract::refusalOf(call(client.wallet));
        QCOMPARE(refusal.status, status);
        QCOMPARE(refusal.code, code);
        if (!message.isEmpty())
            QCOMPARE(refusal.message, message);
        QCOMPARE(client.exactBalance(QStringLiteral("USD")), before);
        // Serializing the whole player part catches a change in any of its fields, tokens and
        // shuffles included.
        QCOMPARE(runTask(client.wallet.tirageGame(tirages_contract::riverGame)).value(u"player").serialize(),
                 game.value(u"player").serialize());
    }

    // Amani's last shuffle goes; the next one is refused.
    void shufflesRunOut()
    {
        // Needs Amani to have exactly one shuffle left here: the count must fall to 0, and a
        // second run of this slot on the same sandbox would already be refused at this call.
        const OrderedJson shuffled = runTask(amani_->wallet.tirageShuffle(tirages_contract::riverGame));
        QVERIFY(!shuffled.value(u"shuffle_seed").numberText().isEmpty());
        QCOMPARE(shuffled.value(u"player").value(u"shuffles_remaining").numberText(), QStringLiteral("0"));
        const tirages_contract::Refusal refusal = tirages_contract::refusalOf(amani_->wallet.tirageShuffle(tirages_contract::riverGame));
        // A game that is not open answers 409 as well, so the code is what tells the two apart.
        QCOMPARE(refusal.status, 409);
        QCOMPARE(refusal.code, QStringLiteral("tirage_no_shuffle"));
        QCOMPARE(refusal.message, QStringLiteral("Vous n’avez plus de mélange pour ce tirage."));
    }
};

QTEST_GUILESS_MAIN(TestSandboxTirages)
#include "tst_sandbox_tirages.moc"
