// Loyalty points of the sandbox: a user's balance and tier, the rewards'
// state, his last reward requests and his movements by pages behind a
// cursor (newest first), filtered by type and searched by text. Each
// payment from a user's wallet (a merchant, a bill, tickets, a paid ballot,
// draw tokens, a reservation, a rent, a gift card, airtime, a weekend pass,
// an institution, a tontine contribution or loan repayment, a collection
// pot) earns him one point per whole dollar or per 2 500 FC of its amount
// as it leaves the wallet, whether the money is paid on at once or reserved
// first (a bill awaiting its provider, an airtime order), written as an
// "earn" movement; a payment given back later keeps them. Points are never
// exchanged here: the rewards answer says so; the payments the demo world
// is seeded with earn nothing. Bintou holds 1 240 points (tier Silver, 760
// to Gold) with 25 movements and two reward requests.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

namespace {

int limitOf(SandboxContext &c)
{
    bool ok = false;
    const int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    return ok && limit > 0 ? std::min(limit, 50) : 20;
}

// The tier of the points earned since the start.
QString tierOf(qint64 lifetime)
{
    if (lifetime >= 5000)
        return QStringLiteral("platinum");
    if (lifetime >= 2000)
        return QStringLiteral("gold");
    if (lifetime >= 1000)
        return QStringLiteral("silver");
    return QStringLiteral("bronze");
}

// The kinds of operation that are a payment of the user's own.
bool earns(const QString &kind)
{
    static const QStringList kinds = {
        QStringLiteral("merchant_payment"),      QStringLiteral("bill_payment"),
        QStringLiteral("ticket_purchase"),       QStringLiteral("vote_payment"),
        QStringLiteral("tirage_tokens"),         QStringLiteral("reservation_payment"),
        QStringLiteral("rent_payment"),          QStringLiteral("gift_purchase"),
        QStringLiteral("airtime_purchase"),      QStringLiteral("airtime_listing"),
        QStringLiteral("weekend_pass_purchase"), QStringLiteral("institution_payment"),
        QStringLiteral("organization_counter_payment"), QStringLiteral("savings_dealer_payment"),
        QStringLiteral("shared_expense_payment"), QStringLiteral("group_purchase_contribution"),
        QStringLiteral("tontine_contribution"),  QStringLiteral("tontine_repayment"),
        QStringLiteral("cagnotte_contribution"),
    };
    return kinds.contains(kind);
}

// One point per whole dollar, or per 2 500 FC, of a payment as it leaves
// the wallet, reserved or paid on at once.
void earn(SandboxStore &store, const QString &userId, const SandboxMove &move, const SandboxOperation &)
{
    if (store.seeding() || !earns(move.kind) || (move.status != u"completed" && move.status != u"pending"))
        return;
    const qint64 per = move.currency == u"CDF" ? 2500 * SandboxMoney::unitsPerWhole : SandboxMoney::unitsPerWhole;
    const qint64 points = move.units / per;
    if (points <= 0)
        return;
    QSqlQuery q = store.exec(QStringLiteral("SELECT points, lifetime FROM loyalty_accounts WHERE user_id = ?"), {userId});
    const bool held = q.next();
    const qint64 available = (held ? q.value(0).toLongLong() : 0) + points;
    const qint64 lifetime = (held ? q.value(1).toLongLong() : 0) + points;
    store.exec(QStringLiteral("INSERT INTO loyalty_accounts (user_id, points, tier, lifetime) VALUES (?, ?, ?, ?)"
                              " ON CONFLICT (user_id) DO UPDATE SET points = excluded.points, tier = excluded.tier,"
                              " lifetime = excluded.lifetime"),
               {userId, available, tierOf(lifetime), lifetime});
    store.exec(QStringLiteral("INSERT INTO loyalty_movements (user_id, type, points, description, created_at) VALUES (?, 'earn', ?, ?, ?)"),
               {userId, points, move.fromText.isEmpty() ? QStringLiteral("Paiement Zorvane") : move.fromText, SandboxStore::now()});
}

// GET /v1/loyalty/balance
SandboxReply balance(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT points, tier, lifetime FROM loyalty_accounts WHERE user_id = ?"),
                                 {caller.user.id});
    const bool held = q.next();
    const qint64 lifetime = held ? q.value(2).toLongLong() : 0;
    const QString tier = held ? q.value(1).toString() : QStringLiteral("bronze");
    QJsonObject data{{"available_points", held ? q.value(0).toLongLong() : 0}, {"tier", tier}, {"lifetime_earned", lifetime}};
    static const QList<std::pair<QString, qint64>> tiers = {
        {QStringLiteral("silver"), 1000}, {QStringLiteral("gold"), 2000}, {QStringLiteral("platinum"), 5000}};
    for (const auto &[next, required] : tiers) {
        if (lifetime < required) {
            data.insert("next_tier", QJsonObject{{"tier", next}, {"points_required", required}, {"points_remaining", required - lifetime}});
            break;
        }
    }
    return SandboxReply::ok({{"data", data}});
}

// GET /v1/loyalty/rewards
SandboxReply rewards(SandboxContext &c)
{
    c.authenticate();
    return SandboxReply::ok({{"redemption_available", false},
                             {"message", QStringLiteral("Le bac à sable n’échange pas les points : ils s’accumulent à chaque paiement.")}});
}

// GET /v1/loyalty/redemptions?limit=
SandboxReply redemptions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT reward_name, status, created_at FROM loyalty_redemptions WHERE user_id = ?"
                                                " ORDER BY created_at DESC LIMIT ?"),
                                 {caller.user.id, limitOf(c)});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{"reward_name_fr", q.value(0).toString()}, {"status", q.value(1).toString()},
                                {"created_at", q.value(2).toString()}});
    return SandboxReply::ok({{"data", list}});
}

// GET /v1/loyalty/history?limit=&before_id=&type=&q=
SandboxReply history(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const int limit = limitOf(c);
    bool ok = false;
    const qint64 before = c.query(QStringLiteral("before_id")).toLongLong(&ok);
    const QString type = c.query(QStringLiteral("type"));
    const QString search = c.query(QStringLiteral("q")).trimmed();
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, type, points, description, created_at FROM loyalty_movements WHERE user_id = ?"
                       " AND (? = 0 OR id < ?) AND (? = '' OR type = ?) AND (? = '' OR instr(lower(description), lower(?)) > 0)"
                       " ORDER BY id DESC LIMIT ?"),
        {caller.user.id, ok ? 1 : 0, before, type, type, search, search, limit + 1});
    QJsonArray list;
    qint64 last = 0;
    while (q.next() && list.size() < limit) {
        last = q.value(0).toLongLong();
        list.append(QJsonObject{{"id", QString::number(last)}, {"type", q.value(1).toString()}, {"points", q.value(2).toLongLong()},
                                {"description", q.value(3).toString()}, {"created_at", q.value(4).toString()}});
    }
    QJsonObject body{{"data", list}};
    if (q.isValid())
        body.insert("next_before_id", QString::number(last));
    return SandboxReply::ok(body);
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    store.exec(QStringLiteral("INSERT INTO loyalty_accounts (user_id, points, tier, lifetime) VALUES (?, 1240, 'silver', 1240)"),
               {bintou.id});
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-60);
    const QStringList shops = {QStringLiteral("Boutique Kivu"), QStringLiteral("Restaurant Kivu Gombe"),
                               QStringLiteral("Pharmacie du Marché")};
    for (int i = 0; i < 25; ++i) {
        QString type = QStringLiteral("earn");
        qint64 points = 40 + 5 * (i % 7);
        QString description = QStringLiteral("Achat chez %1").arg(shops.at(i % shops.size()));
        if (i % 9 == 4) {
            type = QStringLiteral("redeem");
            points = 100;
            description = QStringLiteral("Bon d’achat de 5 USD");
        } else if (i == 12) {
            type = QStringLiteral("adjust");
            points = -3;
            description = QStringLiteral("Correction d’arrondi");
        } else if (i == 20) {
            type = QStringLiteral("expire");
            points = 20;
            description = QString();
        }
        store.exec(QStringLiteral("INSERT INTO loyalty_movements (user_id, type, points, description, created_at) VALUES (?, ?, ?, ?, ?)"),
                   {bintou.id, type, points, description, SandboxStore::isoTime(start.addDays(2 * i))});
    }
    store.exec(QStringLiteral("INSERT INTO loyalty_redemptions (user_id, reward_name, status, created_at) VALUES (?, ?, 'fulfilled', ?)"),
               {bintou.id, QStringLiteral("Bon d’achat de 5 USD"), SandboxStore::isoTime(start.addDays(8))});
    store.exec(QStringLiteral("INSERT INTO loyalty_redemptions (user_id, reward_name, status, created_at) VALUES (?, ?, 'pending', ?)"),
               {bintou.id, QStringLiteral("Recharge de 2 USD"), SandboxStore::isoTime(start.addDays(40))});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("loyalty");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS loyalty_accounts (user_id TEXT PRIMARY KEY, points INTEGER NOT NULL,"
                       " tier TEXT NOT NULL, lifetime INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS loyalty_movements (id INTEGER PRIMARY KEY AUTOINCREMENT, user_id TEXT NOT NULL,"
                       " type TEXT NOT NULL, points INTEGER NOT NULL, description TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS loyalty_redemptions (user_id TEXT NOT NULL, reward_name TEXT NOT NULL,"
                       " status TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    feature.afterDebit = earn;
    feature.routes = {
        {"GET", "/v1/loyalty/balance", balance},
        {"GET", "/v1/loyalty/rewards", rewards},
        {"GET", "/v1/loyalty/redemptions", redemptions},
        {"GET", "/v1/loyalty/history", history},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
