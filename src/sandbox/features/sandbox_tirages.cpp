// Draw games ("tirages") of the sandbox: a game holds a vault of numbered
// bubbles, one of which wins the prize. A player buys tokens with the
// game's token price (the price goes to the game's pot), shuffles the vault
// (a new seed, a few shuffles a player) and draws one bubble per token; the
// bubble drawn leaves the vault, and the winning one pays the prize from the
// pot to the player's wallet and closes the game. The purchase and the draw
// are money routes, once per idempotency key; the PIN comes as `pin` for a
// purchase and as `transaction_pin` for a draw.
//
// Demo rows: "Grand tirage du Fleuve" is open (250 USD to win, 1 USD the
// token, 500 bubbles), Bintou holds three tokens in it and Amani drew twice
// without a win; "Tirage de la rentrée" (in CDF) is still a draft.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Upper limit of one purchase, checked in buy. The refusal text there spells out 500 by itself, so
// a new limit needs a new text too.
constexpr int maxTokens = 500;
// Used twice: as the default in Player, for a caller without a row, and as the start value
// ensurePlayer writes. Sharing one constant keeps the number shown before the first action equal
// to the number stored by it.
constexpr int firstShuffles = 3;
constexpr int recentDraws = 12;
constexpr int viewerSeconds = 60;

const QString riverGame = QStringLiteral("7d1a0000-0001-4a00-8000-00000000e001");
const QString draftGame = QStringLiteral("7d1a0000-0002-4a00-8000-00000000e002");

// The pot is addressed by kind and game id. The kind "tirage" has to stay the same as the one
// given to feature.pots at the end, which maps it to the pot_units column of tirage_games.
QString potOf(const QString &gameId)
{
    return SandboxLedger::pot(u"tirage", gameId);
}

// One row of tirage_games as it stood when read; later updates do not reach it. requireGame and
// insertGame's callers fill it by position, so reordering the fields silently swaps values of the
// same type, such as prizeUnits and priceUnits. Amounts are in the ledger's small units,
// SandboxMoney::unitsPerWhole to one whole. The pot's balance is not carried here.
struct Game {
    QString id;
    QString title;
    QString status;
    QString currency;
    qint64 prizeUnits = 0;
    qint64 priceUnits = 0;
    int bubbles = 0;
    int winning = 0;
};

SandboxRefusal gameNotFound()
{
    return refusal(404, QStringLiteral("Ce tirage n’existe plus."), QStringLiteral("tirage_game_not_found"));
}

Game requireGame(SandboxContext &c, const QString &id)
{
    // The column order here has to match the field order of Game, since the result is built by
    // position from q.value(0) to q.value(7).
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, title, status, currency, prize_units, token_price_units,"
                                                " bubble_count, winning_bubble FROM tirage_games WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw gameNotFound();
    return {q.value(0).toString(), q.value(1).toString(),     q.value(2).toString(),     q.value(3).toString(),
            q.value(4).toLongLong(), q.value(5).toLongLong(), q.value(6).toInt(), q.value(7).toInt()};
}

// Any status other than "open" is refused, so this covers both a "draft" game and one that draw
// has set to "closed_won". buy, shuffle and draw call it before they write anything; the read
// routes do not, so games that are not open can still be viewed.
void requireOpen(const Game &game)
{
    if (game.status != u"open")
        throw refusal(409, QStringLiteral("Ce tirage n’est pas ouvert."), QStringLiteral("tirage_game_closed"));
}

// The public view of a game: title, status, currency and numbers come from the Game passed in,
// while the three counts are queried afresh. The winning bubble is left out, so no reply built
// from this gives it away.
QJsonObject gameJson(SandboxContext &c, const Game &game)
{
    // A row alone does not make a participant, because shuffle also creates one for a caller who
    // has bought nothing. In the demo game Bintou (3 bought) and Amani (2 bought) give 2.
    const qint64 participants =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM tirage_players WHERE game_id = ? AND tokens_bought > 0"),
                         {game.id}).toLongLong();
    // The cutoff is compared with seen_at as text, so isoTime and SandboxStore::now() must write
    // times in one format that sorts by time. A row seen exactly at the cutoff still counts. Old
    // rows simply drop out of the count; nothing here has to delete them.
    const QString since = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-viewerSeconds));
    const qint64 viewers =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM tirage_viewers WHERE game_id = ? AND seen_at >= ?"),
                         {game.id, since}).toLongLong();
    const qint64 draws =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM tirage_draws WHERE game_id = ?"), {game.id}).toLongLong();
    return QJsonObject{{"game_id", game.id},
                       {"title", game.title},
                       {"status", game.status},
                       {"currency", game.currency},
                       {"prize_amount", SandboxMoney::text(game.prizeUnits)},
                       {"token_price", SandboxMoney::text(game.priceUnits)},
                       {"bubble_count", game.bubbles},
                       {"participants_count", participants},
                       {"active_viewers", viewers},
                       {"draw_count", draws}};
}

// The defaults describe a caller who has no row yet: no tokens and the first shuffles still to
// use. playerOf returns them as they are, so reading a game does not need to create a player.
struct Player {
    int tokens = 0;
    int shuffles = firstShuffles;
    bool known = false;
};

Player playerOf(SandboxContext &c, const QString &gameId, const QString &userId)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT tokens_available, shuffles_remaining FROM tirage_players WHERE game_id = ? AND user_id = ?"),
        {gameId, userId});
    if (!q.next())
        return {};
    return {q.value(0).toInt(), q.value(1).toInt(), true};
}

// Creates the player's row if there is none. OR IGNORE relies on the primary key (game_id,
// user_id): a second call leaves tokens, shuffles and seed untouched. It must run before an UPDATE
// that may meet a new player, as an UPDATE without a matching row changes nothing and reports no
// error.
void ensurePlayer(SandboxContext &c, const QString &gameId, const QString &userId)
{
    c.store().exec(QStringLiteral("INSERT OR IGNORE INTO tirage_players (game_id, user_id, tokens_available,"
                                  " shuffles_remaining, tokens_bought, shuffle_seed) VALUES (?, ?, 0, ?, 0, 0)"),
                   {gameId, userId, firstShuffles});
}

// The answer of a read and of every operation: the game, the caller as a
// player and the game's last draws, newest first.
QJsonObject payload(SandboxContext &c, const Game &game, const QString &userId)
{
    // The player and the draws are read here, so an operation has to finish its own writes before
    // calling this. The game's own fields come from the caller: after a change of status, a
    // freshly read Game must be passed.
    const Player player = playerOf(c, game.id, userId);
    // Sorted by seq, the autoincrement key, rather than by created_at, so draws recorded at the
    // same instant still come back in the order they were inserted.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT drawn_bubble, is_winner, created_at FROM tirage_draws"
                                                " WHERE game_id = ? ORDER BY seq DESC LIMIT ?"),
                                 {game.id, recentDraws});
    QJsonArray draws;
    while (q.next())
        draws.append(QJsonObject{{"drawn_bubble", q.value(0).toInt()},
                                 {"is_winner", q.value(1).toInt() != 0},
                                 {"drawn_at", q.value(2).toString()}});
    return QJsonObject{{"success", true},
                       {"game", gameJson(c, game)},
                       {"player", QJsonObject{{"tokens_available", player.tokens}, {"shuffles_remaining", player.shuffles}}},
                       {"recent_draws", draws}};
}

// GET /v1/tirages/games: the games, open ones first.
SandboxReply games(SandboxContext &c)
{
    c.authenticate();
    // The order comes from the position column, with id breaking ties; the demo's open game has
    // position 0 and the draft 1. The ids are collected in full before the loop below starts its
    // own queries.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id FROM tirage_games ORDER BY position, id"));
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    QJsonArray list;
    // Each game costs four queries, one in requireGame and three in gameJson, so the two demo
    // games take eight after the list itself.
    for (const QString &id : ids)
        list.append(gameJson(c, requireGame(c, id)));
    return SandboxReply::ok({{"success", true}, {"games", list}});
}

// GET /v1/tirages/games/{id}: one game; the caller counts as on the page
// for a minute.
SandboxReply game(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Game g = requireGame(c, c.param(u"id"));
    // This read writes: the caller's single row per game is created or its time renewed. It comes
    // before payload so that active_viewers in this very answer already includes the caller. The
    // conflict target needs the primary key of tirage_viewers.
    c.store().exec(QStringLiteral("INSERT INTO tirage_viewers (game_id, user_id, seen_at) VALUES (?, ?, ?)"
                                  " ON CONFLICT (game_id, user_id) DO UPDATE SET seen_at = excluded.seen_at"),
                   {g.id, caller.user.id, SandboxStore::now()});
    return SandboxReply::ok(payload(c, g, caller.user.id));
}

// POST /v1/tirages/games/{id}/buy {token_count, pin}: the tokens' price
// paid into the game's pot; one shuffle more per token bought.
SandboxReply buy(SandboxContext &c)
{
    // The order matters: the game and the count are checked first, then the PIN, then the money
    // moves, and the tokens are credited last, so a refused request leaves neither a payment nor
    // tokens.
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const Game g = requireGame(c, c.param(u"id"));
    requireOpen(g);
    const QJsonValue count = body.value(QLatin1String("token_count"));
    // toInt() gives 0 for a number that is not whole, so 2.5 fails the comparison (2.5 against 0),
    // while 3.0 passes as 3. A missing field or the string "3" fails isDouble(), and 0 and 501
    // fail the range.
    if (!count.isDouble() || count.toDouble() != double(count.toInt()) || count.toInt() < 1 || count.toInt() > maxTokens)
        throw refusal(422, QStringLiteral("Choisissez entre 1 et 500 tokens."), QStringLiteral("tirage_token_count_invalid"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const int tokens = count.toInt();
    // priceUnits is 64-bit, so the product is computed in 64 bits. Three tokens at 1 USD move 3
    // USD from the caller's account to the pot, in the game's currency.
    const SandboxOperation op = SandboxLedger::move(
        c.store(), {.from = caller.user.accountId,
                    .to = potOf(g.id),
                    .currency = g.currency,
                    .units = g.priceUnits * tokens,
                    .kind = QStringLiteral("tirage_tokens"),
                    .fromText = QStringLiteral("Tokens de tirage — %1").arg(g.title)});
    // A first purchase finds no row, and without this call the update below would credit nothing
    // for a price already paid. A new player who buys 2 tokens ends with 2 tokens and 3 + 2 = 5
    // shuffles.
    ensurePlayer(c, g.id, caller.user.id);
    c.store().exec(QStringLiteral("UPDATE tirage_players SET tokens_available = tokens_available + ?,"
                                  " shuffles_remaining = shuffles_remaining + ?, tokens_bought = tokens_bought + ?"
                                  " WHERE game_id = ? AND user_id = ?"),
                   {tokens, tokens, tokens, g.id, caller.user.id});
    c.console(QStringLiteral("Tirage « %1 » : %2 token(s) achetés par %3.").arg(g.title).arg(tokens).arg(caller.user.name()));
    // The Game read at the start is still good here: a purchase changes only the pot, which is not
    // part of the answer, and the participants are counted anew.
    QJsonObject answer = payload(c, g, caller.user.id);
    answer.insert("transaction_id", op.id);
    answer.insert("reference", op.reference);
    answer.insert("message", tokens > 1 ? QStringLiteral("%1 jetons ajoutés à votre coffre de tirage.").arg(tokens)
                                        : QStringLiteral("1 jeton ajouté à votre coffre de tirage."));
    return SandboxReply::ok(answer);
}

// POST /v1/tirages/games/{id}/shuffle: a new vault seed for the caller.
SandboxReply shuffle(SandboxContext &c)
{
    // No PIN is asked, as no money moves. The row is created first so that a caller who has bought
    // nothing can use the first shuffles.
    const SandboxCaller caller = c.authenticate();
    const Game g = requireGame(c, c.param(u"id"));
    requireOpen(g);
    ensurePlayer(c, g.id, caller.user.id);
    if (playerOf(c, g.id, caller.user.id).shuffles < 1)
        throw refusal(409, QStringLiteral("Vous n’avez plus de mélange pour ce tirage."), QStringLiteral("tirage_no_shuffle"));
    // The upper bound is excluded, so the seed lies between 1 and 2^30 - 1 and never equals the 0
    // of a new row. drawBubble takes its own random number: a shuffle changes the stored seed and
    // the count, not which bubble a draw takes.
    const qint64 seed = QRandomGenerator::global()->bounded(1, 1 << 30);
    c.store().exec(QStringLiteral("UPDATE tirage_players SET shuffles_remaining = shuffles_remaining - 1, shuffle_seed = ?"
                                  " WHERE game_id = ? AND user_id = ?"),
                   {seed, g.id, caller.user.id});
    QJsonObject answer = payload(c, g, caller.user.id);
    answer.insert("shuffle_seed", seed);
    return SandboxReply::ok(answer);
}

// The bubble a draw takes: one of those still in the vault, at random.
int drawBubble(SandboxContext &c, const Game &g)
{
    // The vault is not stored; it is every number from 1 to g.bubbles without those in
    // tirage_draws. Ascending order is required by the walk below, which stops at the first taken
    // number beyond its candidate.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT drawn_bubble FROM tirage_draws WHERE game_id = ? ORDER BY drawn_bubble"), {g.id});
    QList<int> drawn;
    while (q.next())
        drawn.append(q.value(0).toInt());
    // In the demo game 500 bubbles less 2 draws leave 498. The check has to precede bounded(left),
    // which needs a range with at least one value.
    const int left = g.bubbles - int(drawn.size());
    if (left < 1)
        throw refusal(409, QStringLiteral("Le coffre de ce tirage est vide."), QStringLiteral("tirage_vault_empty"));
    // The k-th bubble (from 1) that no draw took yet.
    int bubble = QRandomGenerator::global()->bounded(left) + 1;
    // Each taken number at or below the candidate pushes it up by one. With 5 bubbles and 2 and 4
    // taken, the picks 1, 2, 3 become 1, 3, 5: for pick 3, taken 2 makes it 4, then taken 4 makes
    // it 5. Every free bubble thus has the same chance, and one random number is enough however
    // full the list of draws is.
    for (const int taken : drawn) {
        if (taken <= bubble)
            ++bubble;
        else
            break;
    }
    return bubble;
}

// POST /v1/tirages/games/{id}/draw {transaction_pin}: one token spent, one
// bubble drawn; the winning one pays the prize and closes the game.
SandboxReply draw(SandboxContext &c)
{
    // The checks for status, PIN, token and an empty vault all come before the first write, so a
    // refusal by any of them costs the player no token.
    const SandboxCaller caller = c.authenticate();
    const Game g = requireGame(c, c.param(u"id"));
    requireOpen(g);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    if (playerOf(c, g.id, caller.user.id).tokens < 1)
        throw refusal(409, QStringLiteral("Achetez un token avant de tirer."), QStringLiteral("tirage_no_token"));
    const int bubble = drawBubble(c, g);
    const bool winner = bubble == g.winning;
    QString operation;
    // The prize is paid before the status changes. Once the status is 'closed_won', requireOpen
    // turns away further purchases, shuffles and draws, so a game pays its prize once.
    if (winner) {
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = potOf(g.id),
                        .to = caller.user.accountId,
                        .currency = g.currency,
                        .units = g.prizeUnits,
                        .kind = QStringLiteral("tirage_prize"),
                        .toText = QStringLiteral("Gain du tirage — %1").arg(g.title)});
        operation = op.id;
        c.store().exec(QStringLiteral("UPDATE tirage_games SET status = 'closed_won' WHERE id = ?"), {g.id});
    }
    // Every draw costs its token, the winning one included. Together with the row inserted below
    // this keeps a rule: tokens_bought less tokens_available equals the player's number of draws.
    c.store().exec(QStringLiteral("UPDATE tirage_players SET tokens_available = tokens_available - 1"
                                  " WHERE game_id = ? AND user_id = ?"),
                   {g.id, caller.user.id});
    // This row is what takes the bubble out of the vault, since drawBubble counts as taken
    // whatever is in this table. operation_id links a win to its payment and is NULL for other
    // draws.
    c.store().exec(QStringLiteral("INSERT INTO tirage_draws (id, game_id, user_id, drawn_bubble, is_winner, operation_id,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), g.id, caller.user.id, bubble, winner ? 1 : 0, operation.isEmpty() ? QVariant() : QVariant(operation),
                    SandboxStore::now()});
    c.console(QStringLiteral("Tirage « %1 » : bulle %2 tirée par %3%4.")
                  .arg(g.title)
                  .arg(bubble)
                  .arg(caller.user.name(), winner ? QStringLiteral(", gagnante") : QString()));
    // The game is read again because g still says "open" after a win; the answer must show the
    // closed status.
    QJsonObject answer = payload(c, requireGame(c, g.id), caller.user.id);
    answer.insert("winner", winner);
    answer.insert("drawn_bubble", bubble);
    answer.insert("message", winner ? QStringLiteral("Bulle n° %1 gagnante : %2 versés sur votre compte.")
                                          .arg(bubble)
                                          .arg(SandboxMoney::shown(g.prizeUnits, g.currency))
                                    : QStringLiteral("Bulle n° %1 : pas de gain sur ce tirage.").arg(bubble));
    // operation is filled only in the winning branch, so the reply of a losing draw has no
    // transaction_id key at all.
    if (!operation.isEmpty())
        answer.insert("transaction_id", operation);
    return SandboxReply::ok(answer);
}

// Writes the pot's opening balance straight into pot_units, with no ledger operation behind it.
// The caller therefore has to pass a sum that agrees with the prize and the tokens it seeds.
void insertGame(SandboxStore &store, const Game &g, qint64 potUnits, int position)
{
    store.exec(QStringLiteral("INSERT INTO tirage_games (id, title, status, currency, prize_units, token_price_units,"
                              " bubble_count, winning_bubble, pot_units, position, created_at)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {g.id, g.title, g.status, g.currency, g.prizeUnits, g.priceUnits, g.bubbles, g.winning, potUnits, position,
                SandboxStore::now()});
}

void seed(SandboxStore &store)
{
    const qint64 whole = SandboxMoney::unitsPerWhole;
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    // The pot of the open game holds its prize and the five tokens already
    // bought. The winning bubble is none of those Amani drew.
    int winning = 0;
    // bounded excludes its upper bound, so the result is 1 to 500. A winning bubble already drawn
    // could never come up again and the game could not be won; the two numbers here must therefore
    // match those of the draws inserted below.
    do {
        winning = QRandomGenerator::global()->bounded(1, 501);
    } while (winning == 17 || winning == 233);
    // The 255 is the prize of 250 plus 5 tokens at 1 USD, and the 5 is the sum of tokens_bought in
    // the two player rows below (3 + 2). Changing one of these calls for changing the others.
    insertGame(store, {riverGame, QStringLiteral("Grand tirage du Fleuve"), QStringLiteral("open"), QStringLiteral("USD"),
                       250 * whole, whole, 500, winning},
               255 * whole, 0);
    // Listed second, with an empty pot. Its status "draft" makes requireOpen refuse purchases,
    // shuffles and draws, while the read routes still show it.
    insertGame(store, {draftGame, QStringLiteral("Tirage de la rentrée"), QStringLiteral("draft"), QStringLiteral("CDF"),
                       500000 * whole, 2000 * whole, 2000, QRandomGenerator::global()->bounded(1, 2001)},
               0, 1);
    store.exec(QStringLiteral("INSERT INTO tirage_players (game_id, user_id, tokens_available, shuffles_remaining,"
                              " tokens_bought, shuffle_seed) VALUES (?, ?, 3, 3, 3, 0)"),
               {riverGame, bintou.id});
    // Two tokens bought and none left match the two draws below, as they would after two real
    // draws.
    store.exec(QStringLiteral("INSERT INTO tirage_players (game_id, user_id, tokens_available, shuffles_remaining,"
                              " tokens_bought, shuffle_seed) VALUES (?, ?, 0, 1, 2, 0)"),
               {riverGame, amani.id});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    int minutes = 90;
    // Inserted oldest first, 17 at 90 minutes ago and 233 at 60, so that seq and created_at agree
    // and payload lists 233 before 17.
    for (const int bubble : {17, 233}) {
        store.exec(QStringLiteral("INSERT INTO tirage_draws (id, game_id, user_id, drawn_bubble, is_winner, operation_id,"
                                  " created_at) VALUES (?, ?, ?, ?, 0, NULL, ?)"),
                   {newId(), riverGame, amani.id, bubble, SandboxStore::isoTime(now.addSecs(-60 * minutes))});
        minutes -= 30;
    }
}

// The lambda is called on the spot while this file's static objects are initialised, and its
// result builds the registration. seed and the route handlers are only handed over here, not run.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tirages");
    // IF NOT EXISTS leaves existing tables as they are, so an edited column list does not alter a
    // table already created. The composite keys of tirage_players and tirage_viewers are needed by
    // INSERT OR IGNORE and ON CONFLICT above.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tirage_games (id TEXT PRIMARY KEY, title TEXT NOT NULL, status TEXT NOT NULL,"
                       " currency TEXT NOT NULL, prize_units INTEGER NOT NULL, token_price_units INTEGER NOT NULL,"
                       " bubble_count INTEGER NOT NULL, winning_bubble INTEGER NOT NULL, pot_units INTEGER NOT NULL,"
                       " position INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tirage_players (game_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " tokens_available INTEGER NOT NULL, shuffles_remaining INTEGER NOT NULL,"
                       " tokens_bought INTEGER NOT NULL, shuffle_seed INTEGER NOT NULL, PRIMARY KEY (game_id, user_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tirage_draws (seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE,"
                       " game_id TEXT NOT NULL, user_id TEXT NOT NULL, drawn_bubble INTEGER NOT NULL,"
                       " is_winner INTEGER NOT NULL, operation_id TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tirage_viewers (game_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " seen_at TEXT NOT NULL, PRIMARY KEY (game_id, user_id))"),
    };
    feature.seed = seed;
    feature.pots = {SandboxPotKind::column(QStringLiteral("tirage"), QStringLiteral("tirage_games"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("pot_units"))};
    // The two routes that move money through the ledger, buy and draw, are the ones with the
    // trailing true. The {id} in a path is the name the handlers pass to c.param.
    feature.routes = {
        {"GET", "/v1/tirages/games", games},
        {"GET", "/v1/tirages/games/{id}", game},
        {"POST", "/v1/tirages/games/{id}/buy", buy, 0, true},
        {"POST", "/v1/tirages/games/{id}/shuffle", shuffle},
        {"POST", "/v1/tirages/games/{id}/draw", draw, 0, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
