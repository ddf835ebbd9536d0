// The root's console of the draw games, over the games of the players'
// feature: every game with what it collected (its tokens sold at their
// price), its closing threshold, its public prize and its players; the
// creation of a game with its money rules and its own Zorvane account
// number; and its status (open, paused, closed without a winner). Nothing
// here moves money: the players' purchases and draws do.
//
// Demo rows: the players' two games get their account numbers and
// thresholds.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cmath>

namespace {

using namespace SandboxHandlers;

// Builds the JSON view of one game for both the list and the reply to a creation. The row in q
// must come from a SELECT over `columns`, because fields are read by position: 4 is the prize, 5
// the token price, 9 the threshold. The caller has already moved q onto a row; this function never
// advances it.
QJsonObject gameOf(SandboxContext &c, QSqlQuery &q)
{
    const QString id = q.value(0).toString();
    const qint64 price = q.value(5).toLongLong();
    // The CASE yields NULL for a player row with no tokens, and COUNT skips NULL, so someone who
    // joined without buying is not a participant. Players holding 3, 0 and 5 tokens give 8 tokens
    // and 2 participants. COALESCE turns the NULL sum of a game without players into 0.
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT COALESCE(SUM(tokens_bought), 0), COUNT(CASE WHEN tokens_bought > 0"
                                                " THEN 1 END) FROM tirage_players WHERE game_id = ?"),
                                 {id});
    // An aggregate without GROUP BY returns one row even when no player matches, so the result of
    // next() needs no test.
    p.next();
    const qint64 tokens = p.value(0).toLongLong();
    // What was collected is not stored: it is the tokens sold times the game's present price, in
    // units. With 8 tokens at 2 whole coins the total is 16 whole coins. Money leaves as text,
    // counts as numbers.
    return {{"game_id", id},
            {"title", q.value(1).toString()},
            {"description", q.value(7).toString()},
            {"status", q.value(2).toString()},
            {"currency", q.value(3).toString()},
            {"zorvane_account_number", q.value(8).toString()},
            {"prize_amount", SandboxMoney::text(q.value(4).toLongLong())},
            {"token_price", SandboxMoney::text(price)},
            {"bubble_count", q.value(6).toInt()},
            {"tokens_sold", tokens},
            {"participants_count", p.value(1).toLongLong()},
            {"total_collected", SandboxMoney::text(tokens * price)},
            {"max_collected_amount", SandboxMoney::text(q.value(9).toLongLong())}};
}

// The order of this list is a contract with gameOf, which reads by index. A new column belongs at
// the end; one put in the middle would shift the fields behind it without any error.
const char *columns = "id, title, status, currency, prize_units, token_price_units, bubble_count, description,"
                      " zorvane_account_number, max_collected_units";

// GET /v1/root/tirages
SandboxReply games(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    // Newest games come first, and position settles games created at the same instant. gameOf runs
    // its own player query for each row while this one is still open, on a separate QSqlQuery, so
    // the cursor here is not disturbed.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM tirage_games ORDER BY created_at DESC, position").arg(QLatin1String(columns)));
    QJsonArray list;
    while (q.next())
        list.append(gameOf(c, q));
    return SandboxReply::ok({{"success", true}, {"games", list}});
}

// Returns the refusal instead of throwing it, so call sites write `throw invalid(...)` and the end
// of the control path stays visible there. The code is the same for any bad field; the message
// tells them apart.
SandboxRefusal invalid(const QString &message)
{
    return refusal(400, message, QStringLiteral("invalid_tirage_game"));
}

// A positive JSON number (or decimal text) with at most four decimals.
qint64 positiveUnits(const QJsonObject &body, const char *key)
{
    const qint64 units = requireNumberUnits(body.value(QLatin1String(key)));
    // Zero is refused along with negative values, so a game cannot be created with a free token, a
    // zero rate or a zero threshold.
    if (units <= 0)
        throw invalid(QStringLiteral("Les montants et taux du jeu doivent être positifs."));
    return units;
}

// Reads a whole number no smaller than minimum: 1 for the bubbles, 0 for the shuffles, where none
// is a legal choice. 3.5 fails because its floor is 3, and the text "3" fails because it is not a
// JSON number.
qint64 wholeAtLeast(const QJsonObject &body, const char *key, qint64 minimum)
{
    const QJsonValue value = body.value(QLatin1String(key));
    const double number = value.toDouble(-1);
    // The ceiling of 1e9 also protects create, which narrows the bubble count to int and adds 1
    // before drawing; both steps stay within a 32-bit int.
    if (!value.isDouble() || std::floor(number) != number || number < double(minimum) || number > 1e9)
        throw invalid(QStringLiteral("Le nombre de bulles doit être un entier positif."));
    return qint64(number);
}

// POST /v1/root/tirages {title, description, currency, status, base_amount, base_bubbles, token_price,
// shuffle_per_token, prize_rate, extra_bubbles_per_dollar, max_collected_amount, final_estimated_prize_amount}
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    if (title.isEmpty() || title.size() > 120)
        throw invalid(QStringLiteral("Indiquez le nom du jeu."));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const QString status = body.value(QLatin1String("status")).toString();
    if (status != u"open" && status != u"draft" && status != u"paused")
        throw invalid(QStringLiteral("Statut initial inconnu."));
    // The whole body is read and checked before the INSERT, so a refusal on a late field leaves no
    // half-made game behind.
    const qint64 base = positiveUnits(body, "base_amount");
    const qint64 bubbles = wholeAtLeast(body, "base_bubbles", 1);
    const qint64 price = positiveUnits(body, "token_price");
    const qint64 shuffles = wholeAtLeast(body, "shuffle_per_token", 0);
    const qint64 rate = positiveUnits(body, "prize_rate");
    const qint64 extra = positiveUnits(body, "extra_bubbles_per_dollar");
    const qint64 threshold = positiveUnits(body, "max_collected_amount");
    const qint64 finalPrize = positiveUnits(body, "final_estimated_prize_amount");
    requireCurrencyStep(price, currency);
    requireCurrencyStep(base, currency);
    const QString id = newId();
    // The upper bound is exclusive and the drawn number has ten digits starting with 1, so the
    // account number is 15 digits long, the same length as those given to the demo games.
    const QString account = QStringLiteral("24390") + QString::number(QRandomGenerator::global()->bounded(1000000000, 2000000000));
    // An empty table gives MAX = NULL, hence 0 + 1: the first game takes position 1.
    const int position = c.store().scalar(QStringLiteral("SELECT COALESCE(MAX(position), 0) + 1 FROM tirage_games")).toInt();
    // The values are bound by position and pot_units is a literal 0 in the middle, so the list
    // below has one value fewer than there are columns. `base` is bound twice, as the current
    // prize and as the kept starting amount. The winning bubble is fixed here: with 50 bubbles the
    // draw is bounded(1, 51), which gives 1 to 50. Rates go in as decimal text because their
    // columns are TEXT.
    c.store().exec(QStringLiteral("INSERT INTO tirage_games (id, title, status, currency, prize_units, token_price_units,"
                                  " bubble_count, winning_bubble, pot_units, position, created_at, description,"
                                  " zorvane_account_number, max_collected_units, base_units, prize_rate, extra_bubbles_per_dollar,"
                                  " shuffle_per_token, final_prize_units) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, title, status, currency, base, price, bubbles, QRandomGenerator::global()->bounded(1, int(bubbles) + 1),
                    position, SandboxStore::now(), body.value(QLatin1String("description")).toString().trimmed(), account,
                    threshold, base, SandboxMoney::text(rate), SandboxMoney::text(extra), shuffles, finalPrize});
    SandboxRoot::recordAction(c, caller, QStringLiteral("tirage_game"), QStringLiteral("tirage"), id, QStringLiteral("create"), title);
    // Reads the stored row back, so the reply has the same shape and values as the list.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM tirage_games WHERE id = ?").arg(QLatin1String(columns)), {id});
    q.next();
    return SandboxReply::ok({{"success", true}, {"game", gameOf(c, q)}});
}

// PUT /v1/root/tirages/status {game_id, status}
SandboxReply updateStatus(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString id = c.body().value(QLatin1String("game_id")).toString();
    const QString status = c.body().value(QLatin1String("status")).toString();
    // The words differ from those of create: "draft" is a starting state that cannot be returned
    // to, and "closed_won" cannot be set by hand from here.
    if (status != u"open" && status != u"paused" && status != u"closed_no_winner")
        throw invalid(QStringLiteral("Statut inconnu."));
    // A game that does not exist yields an empty text, which serves as the not-found test below.
    const QString current = c.store().scalar(QStringLiteral("SELECT status FROM tirage_games WHERE id = ?"), {id}).toString();
    if (current.isEmpty())
        throw refusal(404, QStringLiteral("Ce tirage n’existe plus."), QStringLiteral("tirage_game_not_found"));
    // Both closed states are final. The test comes before the UPDATE, so a closed game cannot be
    // reopened here, nor closed a second time.
    if (current == u"closed_won" || current == u"closed_no_winner")
        throw refusal(409, QStringLiteral("Ce tirage est clôturé."), QStringLiteral("tirage_game_closed"));
    c.store().exec(QStringLiteral("UPDATE tirage_games SET status = ? WHERE id = ?"), {status, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("tirage_game"), QStringLiteral("tirage"), id, status, QString());
    return SandboxReply::ok({{"success", true}, {"game_id", id}, {"status", status}});
}

// The lambda is called on the spot, so the feature is built and registered during static
// initialisation, with no explicit call from elsewhere.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    // After "tirages": its games are there when this one seeds.
    feature.name = QStringLiteral("tirages_root");
    // The defaults fill these columns for games whose INSERT does not name them: an empty account,
    // a threshold of 0 and 3 shuffles per token. NOT NULL makes a default necessary when a column
    // is added to a table that has rows.
    feature.addedColumns = {{"tirage_games", "description", "TEXT NOT NULL DEFAULT ''"},
                            {"tirage_games", "zorvane_account_number", "TEXT NOT NULL DEFAULT ''"},
                            {"tirage_games", "max_collected_units", "INTEGER NOT NULL DEFAULT 0"},
                            {"tirage_games", "base_units", "INTEGER NOT NULL DEFAULT 0"},
                            {"tirage_games", "prize_rate", "TEXT NOT NULL DEFAULT ''"},
                            {"tirage_games", "extra_bubbles_per_dollar", "TEXT NOT NULL DEFAULT ''"},
                            {"tirage_games", "shuffle_per_token", "INTEGER NOT NULL DEFAULT 3"},
                            {"tirage_games", "final_prize_units", "INTEGER NOT NULL DEFAULT 0"}};
    // Amounts are multiplied by unitsPerWhole because the column holds units: 1000 whole coins for
    // the first game, 4000000 for the second. An id that is absent matches no row and changes
    // nothing.
    feature.seed = [](SandboxStore &store) {
        const qint64 whole = SandboxMoney::unitsPerWhole;
        store.exec(QStringLiteral("UPDATE tirage_games SET zorvane_account_number = '243900000000101', max_collected_units = ?"
                                  " WHERE id = '7d1a0000-0001-4a00-8000-00000000e001'"),
                   {1000 * whole});
        store.exec(QStringLiteral("UPDATE tirage_games SET zorvane_account_number = '243900000000102', max_collected_units = ?"
                                  " WHERE id = '7d1a0000-0002-4a00-8000-00000000e002'"),
                   {4000000 * whole});
    };
    feature.routes = {
        {"GET", "/v1/root/tirages", games},
        {"POST", "/v1/root/tirages", create},
        {"PUT", "/v1/root/tirages/status", updateStatus},
    };
    return feature;
}()};

} // namespace
