// The draw games page's state over the fake wallet service: the load
// sequence (the route's game, or the first one), the empty and failed
// lists, silent refreshes that keep what is shown, the counts and texts of
// a game, the purchase, shuffle and draw with their PIN, a lost purchase or
// draw that stays uncertain and is never paid twice, and answers dropped
// once the session moved.

#include "app/personal/payments/payments_fixture.h"

#include "client/outcomes/operation_outcome_description.h"
#include "foundation/shell/app_lifecycle.h"
#include "support/fake_wallet_service.h"
#include "support/task_runner.h"
#include "personal/draws/tirage_games_screen_state.h"
#include "personal/draws/tirage_bubble_vault.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

QJsonObject game(const QString &id, const QString &status = QStringLiteral("open"))
{
    QJsonObject g{{"game_id", id},
                  {"title", id == u"g-1" ? "Grand tirage du Fleuve" : "Tirage de la rentrée"},
                  {"currency", "USD"},
                  {"prize_amount", "2500000.0000"},
                  {"token_price", "1.5"},
                  {"bubble_count", 500},
                  {"participants_count", 12},
                  {"active_viewers", 3.7},
                  {"draw_count", "41"}};
    if (!status.isEmpty())
        g.insert("status", status);
    return g;
}

QJsonObject payload(const QJsonObject &g, int tokens, int shuffles, const QJsonArray &draws = {})
{
    return QJsonObject{{"success", true},
                       {"game", g},
                       {"player", QJsonObject{{"tokens_available", tokens}, {"shuffles_remaining", shuffles}}},
                       {"recent_draws", draws}};
}

// The wallet read again: 100 USD available.
FakeResponse dashboard()
{
    return FakeResponse::json(QJsonObject{
        {"success", true}, {"balances", QJsonArray{QJsonObject{{"currency", "USD"}, {"balance", "100.00"}}}}});
}

// A purchase's answer: the game as it is now, and the debit's reference.
FakeResponse bought(int tokens, int shuffles)
{
    QJsonObject answer = payload(game(QStringLiteral("g-1")), tokens, shuffles);
    answer.insert("transaction_id", "7d1e0000-0042-4a00-8000-000000000042");
    return FakeResponse::json(answer);
}

struct Fixture {
    explicit Fixture(QJsonObject second = game(QStringLiteral("g-2"), QStringLiteral("draft")))
    {
        f.service().on("GET", "/wallet/dashboard", dashboard());
        f.service().on("GET", "/v1/tirages/games",
                       FakeResponse::json(QJsonObject{{"success", true},
                                                      {"games", QJsonArray{game(QStringLiteral("g-1")), second}}}));
        const QJsonArray draws{QJsonObject{{"drawn_bubble", 17}, {"is_winner", false}}, QJsonObject{{"is_winner", true}},
                               QJsonValue("not a draw")};
        f.service().on("GET", "/v1/tirages/games/g-1", FakeResponse::json(payload(game(QStringLiteral("g-1")), 3, 2, draws)));
        f.service().on("GET", "/v1/tirages/games/g-2", FakeResponse::json(payload(second, 0, 3)));
        TirageGamesScreenState::Holders h;
        h.wallet = f.wallet.get();
        h.auth = f.session.auth.get();
        h.askPin = f.pinAsk();
        state = std::make_unique<TirageGamesScreenState>(h, std::chrono::hours(1));
        // Every purchase review is read, then answered as the person does;
        // the PIN is the scripted one.
        state->setStepDialogs([this](QObject *, OperationReview, QString description) -> QCoro::Task<bool> {
            reviewed << description;
            co_return confirmReviews;
        }, {});
    }
    bool open(const QString &routeGame = QString())
    {
        state->setRouteGame(routeGame);
        runTask(state->loadGames(false));
        return state->body() == u"content";
    }
    PaymentsFixture f;
    std::unique_ptr<TirageGamesScreenState> state;
    QStringList reviewed;
    bool confirmReviews = true;
};

} // namespace

class TestTirageGamesScreenState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The short amounts, the service's loose numbers and the vault's size.
    void numbers()
    {
        using S = TirageGamesScreenState;
        const QList<std::pair<double, QString>> money{{2500000, "2.50M"}, {1500, "1.5k"}, {12.5, "12.50"}, {100, "100"},
                                                      {999, "999"},      {1000, "1.0k"},  {999949, "999.9k"},
                                                      {1000000, "1.00M"}, {0, "0"}};
        for (const auto &[value, text] : money)
            QCOMPARE(S::formatMoney(value), text);
        QCOMPARE(S::asInt(QVariant(7)), 7);
        QCOMPARE(S::asInt(QVariant(7.9)), 7);
        QCOMPARE(S::asInt(QVariant(-7.9)), -7);
        QCOMPARE(S::asInt(QVariant(QStringLiteral(" 41 "))), 41);
        QCOMPARE(S::asInt(QVariant(QStringLiteral("abc")), 9), 9);
        QCOMPARE(S::asInt(QVariant(true), 9), 9);
        QCOMPARE(S::asInt(QVariant()), 0);
        QCOMPARE(S::asDouble(QVariant(QStringLiteral("12.5000"))), 12.5);
        QCOMPARE(S::asDouble(QVariant(QStringLiteral("douze"))), 0.0);
        // n / 18, halves away from zero, kept between 36 and 95; 1000 when absent.
        QCOMPARE(S::vaultBubblesFor(QVariant(0)), 36);
        QCOMPARE(S::vaultBubblesFor(QVariant(5000)), 95);
        QCOMPARE(S::vaultBubblesFor(QVariant()), 56);
        QCOMPARE(S::vaultBubblesFor(QVariant(999)), 56);   // 55.5
        QCOMPARE(S::vaultBubblesFor(QVariant(1017)), 57);  // 56.5
        for (const auto &[status, label] : QList<std::pair<QString, QString>>{{"open", "OUVERT"}, {"paused", "PAUSE"},
                                                                            {"closed_won", "GAGNE"}, {"closed_no_winner", "CLOTURE"},
                                                                            {"draft", "BROUILLON"}, {"", "BROUILLON"}, {"autre", "BROUILLON"}})
            QCOMPARE(S::statusLabel(status), label);
        // One seed, one vault; another seed, another one.
        const QSizeF area(400, 330);
        const auto a = TirageBubbleVault::layout(area, 0.3, 56, 140219);
        const auto b = TirageBubbleVault::layout(area, 0.3, 56, 140219);
        const auto c = TirageBubbleVault::layout(area, 0.3, 56, 140219 + 73);
        QCOMPARE(a.size(), 56);
        QCOMPARE(a.first().centre, b.first().centre);
        QVERIFY(a.first().centre != c.first().centre);
        for (const auto &bubble : a) {
            QVERIFY(bubble.centre.x() >= 0 && bubble.centre.x() < area.width());
            QVERIFY(bubble.centre.y() >= 0 && bubble.centre.y() < area.height());
            QVERIFY(bubble.radius >= 3 && bubble.radius < 16);
        }
    }

    // The route's game when it is listed, else the first game; the game
    // read once, its texts and counters shown.
    void openingGame_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no route game") << QString() << "g-1";
        QTest::newRow("route game listed") << "g-2" << "g-2";
        QTest::newRow("route game gone") << "g-9" << "g-1";
    }
    void openingGame()
    {
        QFETCH(QString, route);
        QFETCH(QString, shown);
        Fixture x;
        QVERIFY(x.f.started);
        QCOMPARE(x.state->body(), QStringLiteral("loading"));
        QVERIFY(x.open(route));
        QCOMPARE(x.state->selectedGameId(), shown);
        QCOMPARE(x.state->gameTitles(), (QStringList{"Grand tirage du Fleuve", "Tirage de la rentrée"}));
        QCOMPARE(x.state->selectedIndex(), shown == u"g-1" ? 0 : 1);
        QCOMPARE(x.f.service().countOf("GET", "/v1/tirages/games/" + shown.toLatin1()), 1);
        QCOMPARE(x.f.service().countOf("GET", "/v1/tirages/games/g-9"), 0);
        QVERIFY(!x.state->detailLoading());
        const QVariantMap hero = x.state->hero();
        QCOMPARE(hero.value("prize").toString(), QStringLiteral("2.50M USD"));
        QCOMPARE(hero.value("bubbles").toString(), QStringLiteral("500"));
        if (shown == u"g-1") {
            QCOMPARE(hero.value("statusLabel").toString(), QStringLiteral("OUVERT"));
            QStringList tiles;
            for (const QVariant &t : x.state->stats())
                tiles.append(t.toMap().value("label").toString() + u'=' + t.toMap().value("value").toString());
            QCOMPARE(tiles, (QStringList{"Tokens=3", "Melanges=2", "Participants=12", "Sur la page=3", "Tirages=41",
                                         "Prix token=1.50 USD"}));
            // Only map entries become chips; a draw without its bubble reads "#-".
            const QVariantList chips = x.state->recentDraws();
            QCOMPARE(chips.size(), 2);
            QCOMPARE(chips.at(0).toMap().value("label").toString(), QStringLiteral("#17"));
            QCOMPARE(chips.at(1).toMap().value("label").toString(), QStringLiteral("#-"));
            QVERIFY(chips.at(1).toMap().value("winner").toBool());
            QVERIFY(x.state->canBuy() && x.state->canShuffle() && x.state->canDraw());
        } else {
            QCOMPARE(hero.value("statusLabel").toString(), QStringLiteral("BROUILLON"));
            QVERIFY(!x.state->canBuy() && !x.state->canShuffle() && !x.state->canDraw());
        }
    }

    // A game whose status is absent is a draft: nothing offered. A count of
    // bubbles absent shows 0 on the hero and draws the vault of 1000.
    void gameWithoutStatus()
    {
        QJsonObject bare = game(QStringLiteral("g-2"), QString());
        bare.remove("bubble_count");
        Fixture x(bare);
        QVERIFY(x.open(QStringLiteral("g-2")));
        QCOMPARE(x.state->hero().value("statusLabel").toString(), QStringLiteral("BROUILLON"));
        QCOMPARE(x.state->hero().value("bubbles").toString(), QStringLiteral("0"));
        QCOMPARE(x.state->vaultBubbles(), 56);
        QVERIFY(!x.state->canBuy() && !x.state->canShuffle() && !x.state->canDraw());
        x.state->buy();
        x.state->shuffle();
        QCOMPARE(x.f.pin.asked, 0);
        QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-2/shuffle"), 0);
    }

    void emptyOrFailedList_data()
    {
        QTest::addColumn<FakeResponse>("answer");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("error");
        QTest::newRow("no game") << FakeResponse::json(QJsonObject{{"success", true}, {"games", QJsonArray{}}}) << "empty"
                                 << QString();
        QTest::newRow("refused") << FakeResponse::json(503, QJsonObject{{"error", "Service des tirages en maintenance."}})
                                 << "unavailable" << "Service des tirages en maintenance.";
        QTest::newRow("not a success") << FakeResponse::json(QJsonObject{{"success", false}, {"games", QJsonArray{}}})
                                       << "unavailable" << "Impossible de charger les tirages. Réessayez.";
        QTest::newRow("games not a list") << FakeResponse::json(QJsonObject{{"success", true}, {"games", "g-1"}})
                                          << "unavailable" << "Impossible de charger les tirages. Réessayez.";
    }
    void emptyOrFailedList()
    {
        QFETCH(FakeResponse, answer);
        QFETCH(QString, body);
        QFETCH(QString, error);
        Fixture x;
        x.f.service().on("GET", "/v1/tirages/games", answer);
        x.state->setRouteGame(QString());
        runTask(x.state->loadGames(false));
        QCOMPARE(x.state->body(), body);
        QCOMPARE(x.state->errorText(), error);
        QVERIFY(!x.state->detailLoading());
        QVERIFY(!x.state->listLoading());
    }

    // A silent refresh that fails keeps the page as it is and says nothing;
    // one asked for shows the error, which holds every operation back.
    void failedRefreshes()
    {
        Fixture x;
        QVERIFY(x.open());
        x.f.service().on("GET", "/v1/tirages/games", FakeResponse::json(500, QJsonObject{{"error", "Erreur du service."}}));
        runTask(x.state->loadGames(true));
        QVERIFY(x.state->hasGame());
        QCOMPARE(x.state->errorText(), QString());
        QVERIFY(x.state->canBuy());
        runTask(x.state->loadGames(false));
        QCOMPARE(x.state->body(), QStringLiteral("content"));
        QCOMPARE(x.state->errorText(), QStringLiteral("Erreur du service."));
        QVERIFY(x.state->hasGame());
        QVERIFY(x.state->panelsDisabled());
        QVERIFY(!x.state->canBuy() && !x.state->canDraw() && !x.state->canIncrement());
        runTask(x.state->runBuy());
        QCOMPARE(x.f.pin.asked, 0);
        // A game that no longer answers.
        x.f.service().on("GET", "/v1/tirages/games", FakeResponse::json(QJsonObject{{"success", true},
                                                                                 {"games", QJsonArray{game("g-1")}}}));
        x.f.service().on("GET", "/v1/tirages/games/g-1", FakeResponse::json(404, QJsonObject{{"error", "Ce tirage n’existe plus."}}));
        runTask(x.state->loadGames(false));
        QCOMPARE(x.state->errorText(), QString());
        QVERIFY(x.state->hasGame()); // the silent read of the game said nothing
        runTask(x.state->loadGame(QStringLiteral("g-1"), false));
        QCOMPARE(x.state->errorText(), QStringLiteral("Ce tirage n’existe plus."));
    }

    // The count stays between 1 and 500 and names its tokens.
    void tokenCount()
    {
        Fixture x;
        QVERIFY(x.open());
        QCOMPARE(x.state->tokenLabel(), QStringLiteral("1 token"));
        QVERIFY(!x.state->canDecrement());
        x.state->decrement();
        QCOMPARE(x.state->tokenCount(), 1);
        x.state->increment();
        QCOMPARE(x.state->tokenLabel(), QStringLiteral("2 tokens"));
        QCOMPARE(x.state->totalText(), QStringLiteral("3 USD"));
        for (int i = 0; i < 600; ++i)
            x.state->increment();
        QCOMPARE(x.state->tokenCount(), 500);
        QVERIFY(!x.state->canIncrement());
        QCOMPARE(x.state->totalText(), QStringLiteral("750 USD"));
    }

    // A purchase and a draw ask the PIN and send it under their own key; a
    // shuffle asks none. Each applies the game the service sends back.
    void operations()
    {
        Fixture x;
        QVERIFY(x.open());
        x.f.service().on("POST", "/v1/tirages/games/g-1/buy", bought(5, 4));
        x.state->increment();
        x.confirmReviews = false;
        runTask(x.state->runBuy());
        QCOMPARE(x.reviewed.size(), 1);
        QCOMPARE(x.f.pin.asked, 0);
        QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-1/buy"), 0);
        QVERIFY(!x.state->busy());
        x.confirmReviews = true;
        runTask(x.state->runBuy());
        QCOMPARE(x.reviewed.size(), 2);
        const QStringList lines = x.reviewed.last().split(QStringLiteral(". "));
        QVERIFY2(lines.contains(QStringLiteral("Achat : 2 jetons")), qPrintable(x.reviewed.last()));
        QVERIFY2(lines.contains(QStringLiteral("Frais : 0,00 USD")), qPrintable(x.reviewed.last()));
        QVERIFY2(lines.contains(QStringLiteral("Prix d’un jeton : 1,50 USD")), qPrintable(x.reviewed.last()));
        QVERIFY2(lines.contains(QStringLiteral("Total débité : 3,00 USD")), qPrintable(x.reviewed.last()));
        QCOMPARE(lines.filter(QStringLiteral("Compte débité : ")).size(), 1);
        QVERIFY2(lines.contains(QStringLiteral("Bénéficiaire : Cagnotte du tirage « Grand tirage du Fleuve »")), qPrintable(x.reviewed.last()));
        QCOMPARE(x.f.pin.title, QStringLiteral("PIN achat tokens"));
        QVERIFY2(x.f.pin.subtitle.startsWith(QStringLiteral("Confirmez l’achat de 2 token(s).\n")), qPrintable(x.f.pin.subtitle));
        QVERIFY2(x.f.pin.subtitle.contains(QStringLiteral("Total débité 3,00 USD")), qPrintable(x.f.pin.subtitle));
        const QList<RecordedRequest> buys = x.f.service().requestsTo("POST", "/v1/tirages/games/g-1/buy");
        QCOMPARE(buys.size(), 1);
        QCOMPARE(buys.first().body, QByteArray(R"({"token_count":2,"pin":"9173"})"));
        QVERIFY(!buys.first().header("idempotency-key").isEmpty());
        // Told once with its receipt; the next purchase starts from one token.
        QCOMPARE(x.state->outcome()->tone(), OperationFeedbackTone::Success);
        QVERIFY(x.state->outcome()->hasReceipt());
        QCOMPARE(x.state->resultText(), QString());
        QCOMPARE(x.state->stats().first().toMap().value("value").toString(), QStringLiteral("5"));
        QCOMPARE(x.state->tokenCount(), 1);
        QVERIFY(!x.state->busy());
        // A new count is a new purchase: what was told of the last goes.
        x.state->increment();
        QVERIFY(!x.state->outcome()->shown());
        x.state->decrement();

        QSignalSpy restart(x.state.get(), &TirageGamesScreenState::vaultRestartRequested);
        x.f.service().on("POST", "/v1/tirages/games/g-1/shuffle",
                         FakeResponse::json(with(payload(game("g-1"), 5, 3), {{"shuffle_seed", 4242}})));
        runTask(x.state->runShuffle());
        QCOMPARE(x.f.pin.asked, 1);
        QCOMPARE(x.state->shuffleSeed(), 4242);
        QCOMPARE(x.state->resultText(), QStringLiteral("Bulles melangees."));
        QCOMPARE(restart.size(), 1);
        // Without a seed the vault still changes.
        x.f.service().on("POST", "/v1/tirages/games/g-1/shuffle", FakeResponse::json(payload(game("g-1"), 5, 2)));
        runTask(x.state->runShuffle());
        QCOMPARE(x.state->shuffleSeed(), 4242 + 73);

        x.f.service().on("POST", "/v1/tirages/games/g-1/draw",
                         FakeResponse::json(with(payload(game("g-1", "closed_won"), 4, 2),
                                                 {{"winner", true}, {"message", "Bulle n° 42 gagnante !"}})));
        runTask(x.state->runDraw());
        QCOMPARE(x.f.pin.title, QStringLiteral("Confirmer le tirage"));
        QCOMPARE(x.f.pin.subtitle, QStringLiteral("Un gain éventuel sera versé sur votre compte Zorvane."));
        QCOMPARE(x.f.service().requestsTo("POST", "/v1/tirages/games/g-1/draw").first().body,
                 QByteArray(R"({"transaction_pin":"9173"})"));
        QVERIFY(x.state->won());
        QCOMPARE(x.state->resultText(), QStringLiteral("Bulle n° 42 gagnante !"));
        QCOMPARE(x.state->hero().value("statusLabel").toString(), QStringLiteral("GAGNE"));
        QVERIFY(!x.state->canDraw()); // the game is closed now
        QCOMPARE(x.f.service().countOf("GET", "/wallet/dashboard"), 2);
    }

    // A draw answer without its message says the outcome by `winner`.
    void drawWithoutMessage_data()
    {
        QTest::addColumn<QJsonValue>("winner");
        QTest::addColumn<bool>("won");
        QTest::addColumn<QString>("text");
        QTest::newRow("won") << QJsonValue(true) << true << "Vous avez gagne.";
        QTest::newRow("lost") << QJsonValue(false) << false << "Pas de gain sur ce tirage.";
        QTest::newRow("not a boolean") << QJsonValue("true") << false << "Pas de gain sur ce tirage.";
    }
    void drawWithoutMessage()
    {
        QFETCH(QJsonValue, winner);
        QFETCH(bool, won);
        QFETCH(QString, text);
        Fixture x;
        QVERIFY(x.open());
        x.f.service().on("POST", "/v1/tirages/games/g-1/draw",
                         FakeResponse::json(with(payload(game("g-1"), 2, 2), {{"winner", winner}})));
        runTask(x.state->runDraw());
        QCOMPARE(x.state->won(), won);
        QCOMPARE(x.state->resultText(), text);
    }

    // A purchase or a draw whose answer is lost may have been carried out:
    // the page says so (never that it failed), reads the game again before
    // anything else, and the next attempt pays nothing before the wallet
    // was reloaded.
    void lostAnswer_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("buying");
        QTest::newRow("purchase") << QByteArray("/v1/tirages/games/g-1/buy") << true;
        QTest::newRow("draw") << QByteArray("/v1/tirages/games/g-1/draw") << false;
    }
    void lostAnswer()
    {
        QFETCH(QByteArray, path);
        QFETCH(bool, buying);
        Fixture x;
        QVERIFY(x.open());
        // A purchase is told by its money step, a draw by the page's line.
        const auto said = [&x, buying] { return buying ? x.state->outcome()->text() : x.state->resultText(); };
        x.f.service().on("POST", path, FakeResponse::dropped());
        // The game as the service holds it after the lost operation.
        x.f.service().on("GET", "/v1/tirages/games/g-1", FakeResponse::json(payload(game("g-1"), buying ? 4 : 2, 2)));
        const int reads = x.f.service().countOf("GET", "/v1/tirages/games/g-1");
        runTask(buying ? x.state->runBuy() : x.state->runDraw());
        QCOMPARE(said(), operationUncertainText());
        QVERIFY(said() != QStringLiteral("Achat impossible."));
        QVERIFY(said() != QStringLiteral("Tirage impossible."));
        QCOMPARE(x.f.service().countOf("GET", "/v1/tirages/games/g-1"), reads + 1);
        QCOMPARE(x.state->stats().first().toMap().value("value").toString(), QString::number(buying ? 4 : 2));
        QVERIFY(!x.state->busy());
        const int dashboards = x.f.service().countOf("GET", "/wallet/dashboard");
        runTask(buying ? x.state->runBuy() : x.state->runDraw());
        QCOMPARE(x.f.service().countOf("POST", path), 1);
        QVERIFY(x.f.service().countOf("GET", "/wallet/dashboard") > dashboards);
        QVERIFY(said().contains(QStringLiteral("rechargées")));
    }

    // A lost purchase holds its game, whatever is pressed next on it: while
    // the wallet cannot be read again, a purchase and a draw send nothing and
    // the page says the result is to verify (never that the data were read
    // again); once read, the page says so, and only the press after that
    // pays, once.
    void lostPurchaseHoldsTheGame()
    {
        Fixture x;
        QVERIFY(x.open());
        const QByteArray buy = "/v1/tirages/games/g-1/buy";
        const QByteArray draw = "/v1/tirages/games/g-1/draw";
        x.f.service().enqueue("POST", buy, FakeResponse::dropped());
        x.f.service().on("POST", buy, bought(5, 2));
        x.f.service().on("POST", draw, FakeResponse::json(payload(game("g-1"), 2, 2)));
        runTask(x.state->runBuy());
        QCOMPARE(x.state->outcome()->text(), operationUncertainText());
        x.f.service().on("GET", "/wallet/dashboard", FakeResponse::json(500, {{"error", "Erreur interne"}}));
        runTask(x.state->runBuy());
        QCOMPARE(x.state->outcome()->text(), QStringLiteral("Résultat à vérifier"));
        runTask(x.state->runDraw());
        QCOMPARE(x.state->resultText(), QStringLiteral("Résultat à vérifier"));
        QCOMPARE(x.f.service().countOf("POST", buy), 1);
        QCOMPARE(x.f.service().countOf("POST", draw), 0);
        x.f.service().on("GET", "/wallet/dashboard", dashboard());
        runTask(x.state->runDraw());
        QVERIFY(x.state->resultText().contains(QStringLiteral("rechargées")));
        QCOMPARE(x.f.service().countOf("POST", draw), 0);
        runTask(x.state->runBuy());
        QVERIFY2(x.f.service().countOf("POST", buy) == 2, qPrintable(x.state->outcome()->text() + u' ' + x.state->resultText()));
        QCOMPARE(x.state->outcome()->tone(), OperationFeedbackTone::Success);
        QCOMPARE(x.state->resultText(), QString());
    }

    // Without a transaction PIN the page offers to create one and sends
    // nothing; the shuffle needs none.
    void withoutPin()
    {
        Fixture x;
        QVERIFY(x.open());
        x.f.service().on("GET", "/auth/pin/status", FakeResponse::json({{"success", true}, {"has_pin", false}}));
        runTask(x.f.session.auth->refreshTransactionPinStatus());
        QSignalSpy setup(x.state.get(), &TirageGamesScreenState::pinSetupRequested);
        runTask(x.state->runBuy());
        runTask(x.state->runDraw());
        QCOMPARE(setup.size(), 2);
        QCOMPARE(x.f.pin.asked, 0);
        QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-1/buy"), 0);
        QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-1/draw"), 0);
        QVERIFY(!x.state->busy());
        x.f.service().on("POST", "/v1/tirages/games/g-1/shuffle", FakeResponse::json(payload(game("g-1"), 3, 1)));
        runTask(x.state->runShuffle());
        QCOMPARE(x.state->resultText(), QStringLiteral("Bulles melangees."));
    }

    // The list is read again silently at each tick while the page is
    // current, the application in the foreground and the session unlocked;
    // never while the page is away.
    void silentRefresh()
    {
        PaymentsFixture f;
        QVERIFY(f.started);
        f.service().on("GET", "/v1/tirages/games", FakeResponse::json(QJsonObject{{"success", true},
                                                                               {"games", QJsonArray{game("g-1")}}}));
        f.service().on("GET", "/v1/tirages/games/g-1", FakeResponse::json(payload(game("g-1"), 3, 2)));
        AppLifecycle lifecycle;
        lifecycle.setState(AppLifecycle::State::Resumed);
        TirageGamesScreenState state({f.wallet.get(), f.session.auth.get(), f.pinAsk(), &lifecycle},
                                     std::chrono::milliseconds(30));
        state.start();
        QTRY_VERIFY(state.hasGame());
        QVERIFY(state.refreshRunning());
        const auto reads = [&f] { return f.service().countOf("GET", "/v1/tirages/games"); };
        const int first = reads();
        QTRY_VERIFY(reads() >= first + 2);
        const auto quietFor = [&](const std::function<void()> &away, const std::function<void()> &back) {
            away();
            QTest::qWait(60); // a tick already running ends
            const int before = reads();
            QTest::qWait(150);
            const bool quiet = reads() == before;
            back();
            return quiet;
        };
        QVERIFY(quietFor([&] { state.setPageCurrent(false); }, [&] { state.setPageCurrent(true); }));
        QVERIFY(quietFor([&] { lifecycle.setState(AppLifecycle::State::Hidden); },
                         [&] { lifecycle.setState(AppLifecycle::State::Resumed); }));
        QVERIFY(quietFor([&] { f.session.auth->lock(); }, [&] { f.session.auth->unlock(); }));
        const int again = reads();
        QTRY_VERIFY(reads() > again);
        state.stop();
        QVERIFY(!state.refreshRunning());
    }

    // Answers that arrive after the session moved are dropped: a list read
    // across a reset of the wallet holder, a purchase whose PIN was typed
    // by a user who is no longer the one signed in, a cancelled PIN.
    void staleAnswers()
    {
        {
            // The list of the holder before its reset is dropped, and the
            // page, still waiting for its first game, reads it again.
            Fixture x;
            x.f.service().on("GET", "/v1/tirages/games",
                             FakeResponse::json(QJsonObject{{"success", true}, {"games", QJsonArray{game("g-2")}}}).withDelay(150));
            QTimer::singleShot(50, x.f.wallet.get(), [&x] {
                x.f.wallet->reset();
                x.f.service().on("GET", "/v1/tirages/games",
                                 FakeResponse::json(QJsonObject{{"success", true}, {"games", QJsonArray{game("g-1")}}}));
            });
            bool staleShown = false;
            QObject::connect(x.state.get(), &TirageGamesScreenState::changed, x.state.get(), [&] {
                staleShown = staleShown || x.state->gameTitles().contains(QStringLiteral("Tirage de la rentrée"));
            });
            runTask(x.state->loadGames(false));
            QTRY_VERIFY(x.state->hasGame());
            QCOMPARE(x.state->gameTitles(), QStringList{QStringLiteral("Grand tirage du Fleuve")});
            QCOMPARE(x.f.service().countOf("GET", "/v1/tirages/games"), 2);
            QCOMPARE(x.f.service().countOf("GET", "/v1/tirages/games/g-2"), 0);
            QVERIFY(!staleShown);
        }
        {
            Fixture x;
            QVERIFY(x.open());
            x.f.pin.whileOpen = [&x] { x.f.wallet->reset(); };
            runTask(x.state->runBuy());
            QCOMPARE(x.f.pin.asked, 1);
            QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-1/buy"), 0);
            QCOMPARE(x.state->resultText(), QString());
            QVERIFY(!x.state->busy());
        }
        {
            Fixture x;
            QVERIFY(x.open());
            x.f.pin.whileOpen = [&x] { QVERIFY(x.f.session.signInAs(QStringLiteral("user-2"))); };
            runTask(x.state->runDraw());
            QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-1/draw"), 0);
        }
        {
            Fixture x;
            QVERIFY(x.open());
            x.f.pin.answer.reset();
            runTask(x.state->runDraw());
            QCOMPARE(x.f.service().countOf("POST", "/v1/tirages/games/g-1/draw"), 0);
            QCOMPARE(x.state->resultText(), QString());
            QVERIFY(!x.state->busy());
        }
    }

private:
    static QJsonObject with(QJsonObject base, const QJsonObject &more)
    {
        for (auto it = more.begin(); it != more.end(); ++it)
            base.insert(it.key(), it.value());
        return base;
    }
};

QTEST_MAIN(TestTirageGamesScreenState)
#include "tst_tirage_games_screen_state.moc"
