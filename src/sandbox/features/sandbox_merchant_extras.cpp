// Merchant extras: deals sold in advance for pick-up at the shop, bought
// through the merchant checkout (a prepared order is a pending payment
// request of the shop, paid once per key at that checkout), neighbourhood
// challenges that customers join, their cards and the orders. A merchant
// publishes deals and challenges with his PIN (once per key) and withdraws a
// deal from sale; a customer cancels an order he has not paid.
//
// Boutique Kivu (boutique@) sells two deals and runs a challenge; Amani has
// a paid order to collect; root has a card ready for its reward.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Returns an empty string for a user without a merchant_profiles row. merchantCaller depends on
// that: it takes an empty name to mean the user has no shop, so a placeholder text returned here
// would let non-merchants publish and close deals.
QString shopName(SandboxContext &c, const QString &merchantUserId)
{
    return c.store()
        .scalar(QStringLiteral("SELECT business_name FROM merchant_profiles WHERE user_id = ?"), {merchantUserId})
        .toString();
}

// offerJson and prepare read these columns by position, so a column added or moved here shifts the
// indexes in both. The trailing space matters too, since callers append their WHERE clause
// directly.
const QString offerColumns = QStringLiteral(
    "SELECT id, merchant_user_id, title, details, amount_units, currency, stock, sold, pickup_location,"
    " pickup_starts_at, pickup_ends_at, closed FROM merchant_extras_offers ");

// Expects q to stand on a row selected with offerColumns. The shop name isn't among those columns,
// so each row costs one more query through shopName.
QJsonObject offerJson(SandboxContext &c, const QSqlQuery &q)
{
    // The number left is derived, not stored: a deal with stock 20 and sold 1 reports 19
    // remaining.
    return {{"offer_id", q.value(0).toString()},
            {"business_name", shopName(c, q.value(1).toString())},
            {"title", q.value(2).toString()},
            {"details", q.value(3).toString()},
            {"amount", SandboxMoney::text(q.value(4).toLongLong())},
            {"currency", q.value(5).toString()},
            {"remaining", q.value(6).toLongLong() - q.value(7).toLongLong()},
            {"pickup_location", q.value(8).toString()},
            {"pickup_starts_at", q.value(9).toString()},
            {"pickup_ends_at", q.value(10).toString()},
            {"closed", q.value(11).toBool()}};
}

// GET /v1/merchant-extras/offers[?mine=1]
SandboxReply offers(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Only the exact value 1 selects the merchant's own list; mine=true or an absent parameter
    // gives the customer view.
    const bool mine = c.query(QStringLiteral("mine")) == u"1";
    // Both conditions hold exactly one placeholder, so the same caller id serves either: as the
    // owner to match, or as the owner to leave out. The merchant's view keeps closed deals. The
    // customer's view drops closed ones but still lists a deal that is sold out, with remaining at
    // 0.
    QSqlQuery q = c.store().exec(offerColumns + (mine ? QStringLiteral("WHERE merchant_user_id = ?")
                                                      : QStringLiteral("WHERE closed = 0 AND merchant_user_id <> ?"))
                                     + QStringLiteral(" ORDER BY pickup_starts_at, id"),
                                 {caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(offerJson(c, q));
    return SandboxReply::ok({{"offers", list}});
}

// The last column counts the cards of each challenge through the alias ch, so places taken are
// computed from the cards themselves and there is no counter to keep in step. challengeJson and
// join read the columns by position, places taken being index 9.
const QString challengeColumns = QStringLiteral(
    "SELECT id, merchant_user_id, title, reward, minimum_units, currency, ends_at, required_visits, capacity,"
    " (SELECT COUNT(*) FROM merchant_extras_cards k WHERE k.challenge_id = ch.id) FROM merchant_extras_challenges ch ");

// Needs a row selected with challengeColumns. Remaining places are capacity minus cards, so a
// challenge for 30 customers with one card out reports 29.
QJsonObject challengeJson(SandboxContext &c, const QSqlQuery &q)
{
    return {{"challenge_id", q.value(0).toString()},
            {"business_name", shopName(c, q.value(1).toString())},
            {"title", q.value(2).toString()},
            {"reward", q.value(3).toString()},
            {"minimum_amount", SandboxMoney::text(q.value(4).toLongLong())},
            {"currency", q.value(5).toString()},
            {"ends_at", q.value(6).toString()},
            {"required_visits", q.value(7).toLongLong()},
            {"remaining", q.value(8).toLongLong() - q.value(9).toLongLong()}};
}

// GET /v1/merchant-extras/challenges[?mine=1]
SandboxReply challenges(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const bool mine = c.query(QStringLiteral("mine")) == u"1";
    // The customer view hides challenges that have ended, the caller's own, and those he already
    // holds a card for; those appear under cards instead. NOT IN works here because challenge_id
    // is declared NOT NULL: a single null in the subquery would make the condition match no row at
    // all.
    QSqlQuery q = c.store().exec(
        challengeColumns
            + (mine ? QStringLiteral("WHERE merchant_user_id = ?")
                    : QStringLiteral("WHERE merchant_user_id <> ? AND ends_at > ? AND id NOT IN"
                                     " (SELECT challenge_id FROM merchant_extras_cards WHERE user_id = ?)"))
            + QStringLiteral(" ORDER BY ends_at, id"),
        mine ? QVariantList{caller.user.id} : QVariantList{caller.user.id, SandboxStore::now(), caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(challengeJson(c, q));
    return SandboxReply::ok({{"challenges", list}});
}

// GET /v1/merchant-extras/cards
SandboxReply cards(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The card row holds only the customer's own progress; title, reward, minimum and end date are
    // read from the challenge by the join. There is no filter on status or end date, so delivered
    // cards and cards of ended challenges stay in the list.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT k.id, k.challenge_id, k.status, k.visits, ch.required_visits, ch.title, ch.merchant_user_id,"
                       " ch.reward, ch.minimum_units, ch.currency, ch.ends_at FROM merchant_extras_cards k"
                       " JOIN merchant_extras_challenges ch ON ch.id = k.challenge_id WHERE k.user_id = ? ORDER BY k.id"),
        {caller.user.id});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject{{"card_id", q.value(0).toString()},
                                {"challenge_id", q.value(1).toString()},
                                {"status", q.value(2).toString()},
                                {"visits", q.value(3).toLongLong()},
                                {"required_visits", q.value(4).toLongLong()},
                                {"title", q.value(5).toString()},
                                {"business_name", shopName(c, q.value(6).toString())},
                                {"reward", q.value(7).toString()},
                                {"minimum_amount", SandboxMoney::text(q.value(8).toLongLong())},
                                {"currency", q.value(9).toString()},
                                {"ends_at", q.value(10).toString()}});
    }
    return SandboxReply::ok({{"cards", list}});
}

// GET /v1/merchant-extras/orders[?mine=1]: the customer's orders, or the
// merchant's paid ones.
SandboxReply orders(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const bool mine = c.query(QStringLiteral("mine")) == u"1";
    // An order row has no payment status of its own: it comes from the payment request that shares
    // its payment_code, and an order without such a request would drop out of the join. Amount and
    // currency also come from the request, as they were set when the order was prepared.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, r.status, r.payment_code, o.delivered, f.title, f.merchant_user_id, r.amount_units,"
                       " r.currency, f.pickup_location, f.pickup_starts_at, f.pickup_ends_at FROM merchant_extras_orders o"
                       " JOIN merchant_extras_offers f ON f.id = o.offer_id"
                       " JOIN merchant_payment_requests r ON r.payment_code = o.payment_code WHERE ")
            + (mine ? QStringLiteral("f.merchant_user_id = ? AND r.status = 'completed'") : QStringLiteral("o.user_id = ?"))
            + QStringLiteral(" ORDER BY o.created_at DESC"),
        {caller.user.id});
    QJsonArray list;
    while (q.next()) {
        // Delivery is recorded in the order and payment in the request, so the two are merged
        // here. A handed-over order keeps a completed request, and the delivered flag has to win;
        // otherwise it would still be shown as ready to collect. The merchant's view therefore
        // contains delivered orders as well.
        const QString status = q.value(3).toBool() ? QStringLiteral("delivered") : q.value(1).toString();
        list.append(QJsonObject{{"order_id", q.value(0).toString()},
                                {"status", status},
                                {"payment_code", q.value(2).toString()},
                                {"can_pick_up", status == u"completed" && !mine},
                                {"title", q.value(4).toString()},
                                {"business_name", shopName(c, q.value(5).toString())},
                                {"amount", SandboxMoney::text(q.value(6).toLongLong())},
                                {"currency", q.value(7).toString()},
                                {"pickup_location", q.value(8).toString()},
                                {"pickup_starts_at", q.value(9).toString()},
                                {"pickup_ends_at", q.value(10).toString()}});
    }
    return SandboxReply::ok({{"orders", list}});
}

// POST /v1/merchant-extras/offers/{id}/prepare {idempotency_key}: a pending
// order and the shop's payment request the customer pays at the checkout.
SandboxReply prepare(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(offerColumns + QStringLiteral("WHERE id = ?"), {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Offre introuvable."), QStringLiteral("offer_not_found"));
    // The end of the pick-up window also ends the sale, even if the merchant never closed the
    // deal. The times are compared as text, which gives the right order only while stored times
    // and now share one fixed-width UTC format.
    if (q.value(11).toBool() || q.value(10).toString() <= SandboxStore::now())
        throw refusal(409, QStringLiteral("Cette offre n’est plus en vente."), QStringLiteral("offer_closed"));
    if (q.value(6).toLongLong() - q.value(7).toLongLong() <= 0)
        throw refusal(409, QStringLiteral("Cette offre est épuisée."), QStringLiteral("offer_sold_out"));
    if (q.value(1).toString() == caller.user.id)
        throw refusal(422, QStringLiteral("Vous ne pouvez pas acheter votre propre offre."), QStringLiteral("self_purchase"));
    // The code is MP followed by ten random uppercase hexadecimal digits, twelve characters in
    // all. It is the only link between the order and its payment request, and the orders table
    // declares it UNIQUE, so a repeated code can't be stored for a second order.
    QString code = QStringLiteral("MP");
    for (int i = 0; i < 10; ++i)
        code.append(QString::number(QRandomGenerator::system()->bounded(16), 16).toUpper());
    const qint64 amount = q.value(4).toLongLong();
    const QString currency = q.value(5).toString();
    // The fee is one percent rounded down to a multiple of the currency's step; the division
    // before the multiplication does the rounding. With an amount of 12345 units and a step of
    // 100, 12345 / 100 gives 123, 123 / 100 gives 1, and the fee is 100. An amount whose one
    // percent is below one step has no fee.
    const qint64 fee = amount / 100 / currencyStep(currency) * currencyStep(currency);
    // The price and title are copied from the deal into the request. The reference is BON- with
    // the first eight characters of the deal id, which is also the form of the seeded
    // BON-0ffe0000.
    c.store().exec(QStringLiteral("INSERT INTO merchant_payment_requests (id, merchant_user_id, payment_code, amount_units,"
                                  " currency, fee_units, description, reference, status, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                   {newId(), q.value(1).toString(), code, amount, currency, fee, q.value(2).toString(),
                    QStringLiteral("BON-") + q.value(0).toString().left(8), SandboxStore::now()});
    const QString orderId = newId();
    c.store().exec(QStringLiteral("INSERT INTO merchant_extras_orders (id, offer_id, user_id, payment_code, delivered,"
                                  " created_at) VALUES (?, ?, ?, ?, 0, ?)"),
                   {orderId, q.value(0).toString(), caller.user.id, code, SandboxStore::now()});
    return SandboxReply::ok({{"order", QJsonObject{{"order_id", orderId}, {"status", "pending"}, {"payment_code", code}}}});
}

// The text of a body field, trimmed; refused when empty or longer than `longest`.
QString requiredText(SandboxContext &c, const char *key, int longest)
{
    const QString text = c.body().value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty() || text.size() > longest)
        throw refusal(422, QStringLiteral("Champ requis : %1.").arg(QLatin1String(key)), QStringLiteral("invalid_field"));
    return text;
}

// Reads a JSON number without a fraction, with both limits included. A number sent as a string is
// refused because isDouble is false for it.
qint64 wholeNumber(SandboxContext &c, const char *key, qint64 smallest, qint64 largest)
{
    const QJsonValue value = c.body().value(QLatin1String(key));
    const double number = value.toDouble(-1);
    // The round trip through qint64 detects fractions: 2.5 becomes 2, which differs from 2.5, so
    // it is refused, while 3.0 passes as 3.
    if (!value.isDouble() || number != double(qint64(number)) || number < smallest || number > largest)
        throw refusal(422, QStringLiteral("Nombre hors limites : %1.").arg(QLatin1String(key)), QStringLiteral("invalid_field"));
    return qint64(number);
}

// A UTC time written "yyyy-MM-ddTHH:mm:ssZ".
QDateTime bodyTime(SandboxContext &c, const char *key)
{
    const QDateTime at = QDateTime::fromString(c.body().value(QLatin1String(key)).toString(), Qt::ISODate);
    if (!at.isValid())
        throw refusal(422, QStringLiteral("Date invalide : %1.").arg(QLatin1String(key)), QStringLiteral("invalid_field"));
    return at.toUTC();
}

// A checked price: the currency is USD or CDF and units is above zero when it comes from priced.
struct Published {
    QString currency;
    qint64 units = 0;
};

// The currency is always read from the field named currency; key names only the amount, which is
// amount for a deal and minimum_amount for a challenge. Zero and negative amounts are refused
// along with unreadable ones.
Published priced(SandboxContext &c, const char *key)
{
    const QString currency = c.body().value(QLatin1String("currency")).toString();
    if (currency != u"USD" && currency != u"CDF")
        throw refusal(422, QStringLiteral("Devise non prise en charge."), QStringLiteral("invalid_currency"));
    const std::optional<qint64> units = SandboxMoney::parse(c.body().value(QLatin1String(key)));
    if (!units || *units <= 0)
        throw refusal(422, QStringLiteral("Indiquez un montant positif valide"), QStringLiteral("invalid_amount"));
    return {currency, *units};
}

// Signs the caller in and requires a shop profile. A profile with an empty business name is
// refused the same way, since the name is what is tested.
SandboxCaller merchantCaller(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (shopName(c, caller.user.id).isEmpty())
        throw refusal(403, QStringLiteral("Profil marchand requis."), QStringLiteral("merchant_profile_required"));
    return caller;
}

// POST /v1/merchant-extras/offers {title, currency, details, pickup_location,
// amount, stock, pickup_starts_at, pickup_ends_at, idempotency_key,
// transaction_pin}: a deal on sale, its window within the next week.
SandboxReply publishOffer(SandboxContext &c)
{
    const SandboxCaller caller = merchantCaller(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const QString title = requiredText(c, "title", 120);
    const QString details = requiredText(c, "details", 600);
    const QString location = requiredText(c, "pickup_location", 255);
    const Published price = priced(c, "amount");
    const qint64 stock = wholeNumber(c, "stock", 1, 1000);
    const QDateTime starts = bodyTime(c, "pickup_starts_at");
    const QDateTime ends = bodyTime(c, "pickup_ends_at");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The start may lie slightly in the past, which leaves room for filling in the form and for
    // clocks that differ: at 12:00 a start of 11:56 is accepted and 11:55 is refused. The end must
    // come after the start and no more than eight days from now.
    if (starts <= now.addSecs(-300) || ends <= starts || ends > now.addDays(8))
        throw refusal(422, QStringLiteral("Vérifiez les dates et heures choisies."), QStringLiteral("invalid_window"));
    const QString id = newId();
    // The count sold begins at 0 and the deal begins open. Both times are written through isoTime
    // because offers sorts on this text and prepare compares it with now.
    c.store().exec(QStringLiteral("INSERT INTO merchant_extras_offers (id, merchant_user_id, title, details, amount_units,"
                                  " currency, stock, sold, pickup_location, pickup_starts_at, pickup_ends_at, closed,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, ?)"),
                   {id, caller.user.id, title, details, price.units, price.currency, stock, location,
                    SandboxStore::isoTime(starts), SandboxStore::isoTime(ends), SandboxStore::now()});
    c.console(QStringLiteral("Bon plan publié : %1").arg(title));
    return SandboxReply::ok({{"offer_id", id}});
}

// POST /v1/merchant-extras/challenges {title, currency, reward,
// minimum_amount, required_visits, capacity, ends_at, idempotency_key,
// transaction_pin}
SandboxReply publishChallenge(SandboxContext &c)
{
    const SandboxCaller caller = merchantCaller(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const QString title = requiredText(c, "title", 120);
    const QString reward = requiredText(c, "reward", 180);
    const Published minimum = priced(c, "minimum_amount");
    const qint64 visits = wholeNumber(c, "required_visits", 2, 30);
    const qint64 capacity = wholeNumber(c, "capacity", 1, 1000);
    const QDateTime ends = bodyTime(c, "ends_at");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The end must be in the future and at most 366 days away, so a full year fits even across a
    // leap day.
    if (ends <= now || ends > now.addDays(366))
        throw refusal(422, QStringLiteral("Vérifiez les dates et heures choisies."), QStringLiteral("invalid_window"));
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO merchant_extras_challenges (id, merchant_user_id, title, reward, minimum_units,"
                                  " currency, ends_at, required_visits, capacity, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, title, reward, minimum.units, minimum.currency, SandboxStore::isoTime(ends), visits,
                    capacity, SandboxStore::now()});
    c.console(QStringLiteral("Défi publié : %1").arg(title));
    return SandboxReply::ok({{"challenge_id", id}});
}

// POST /v1/merchant-extras/offers/{id}/close {transaction_pin}: sales stop;
// paid orders stay to hand over. Closing a closed deal answers the same.
SandboxReply closeOffer(SandboxContext &c)
{
    const SandboxCaller caller = merchantCaller(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const QVariant owner = c.store().scalar(QStringLiteral("SELECT merchant_user_id FROM merchant_extras_offers WHERE id = ?"),
                                            {c.param(u"id")});
    // A deal of another merchant gets the same 404 as an unknown id, so the answer doesn't reveal
    // that the deal exists.
    if (!owner.isValid() || owner.isNull() || owner.toString() != caller.user.id)
        throw refusal(404, QStringLiteral("Offre introuvable."), QStringLiteral("offer_not_found"));
    // Only the deal changes. Its orders and their payment requests are left alone, which is why
    // pickupCode and the scan still work for paid orders after closing. Setting the flag a second
    // time has no effect.
    c.store().exec(QStringLiteral("UPDATE merchant_extras_offers SET closed = 1 WHERE id = ?"), {c.param(u"id")});
    return SandboxReply::ok({{"offer_id", c.param(u"id")}, {"closed", true}});
}

// POST /v1/merchant-extras/orders/{id}/cancel: an order not yet paid; its
// payment request can no longer be paid. A cancelled order answers the same.
SandboxReply cancelOrder(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The caller's id is part of the search, so somebody else's order is reported as not found.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, r.status, r.payment_code FROM merchant_extras_orders o JOIN merchant_payment_requests r"
                       " ON r.payment_code = o.payment_code WHERE o.id = ? AND o.user_id = ?"),
        {c.param(u"id"), caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Commande introuvable."), QStringLiteral("order_not_found"));
    const QString status = q.value(1).toString();
    // Cancelled is let through so that a repeated request succeeds. Any other status, such as
    // completed, is refused.
    if (status != u"pending" && status != u"cancelled")
        throw refusal(409, QStringLiteral("Seules les commandes en attente de paiement peuvent être annulées."),
                      QStringLiteral("order_not_pending"));
    // Cancelling is written to the payment request, since the order row has no status column. The
    // condition on pending limits the change to a request still waiting for payment; on one
    // already cancelled it updates nothing.
    c.store().exec(QStringLiteral("UPDATE merchant_payment_requests SET status = 'cancelled' WHERE payment_code = ?"
                                  " AND status = 'pending'"),
                   {q.value(2)});
    return SandboxReply::ok({{"order", QJsonObject{{"order_id", q.value(0).toString()}, {"status", "cancelled"}}}});
}

// POST /v1/merchant-extras/challenges/{id}/join
SandboxReply join(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(challengeColumns + QStringLiteral("WHERE id = ?"), {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Défi introuvable."), QStringLiteral("challenge_not_found"));
    // Index 8 is the capacity and index 9 the number of cards issued so far, counted by the query
    // just run. With capacity 30 and 30 cards the difference is 0 and the request is refused.
    if (q.value(8).toLongLong() - q.value(9).toLongLong() <= 0)
        throw refusal(409, QStringLiteral("Ce défi est complet."), QStringLiteral("challenge_full"));
    // The cards table has no unique rule on challenge and user, so this lookup is what keeps a
    // repeated join from issuing a second card. A customer who already has one gets its id back
    // and nothing is inserted.
    const QVariant known = c.store().scalar(
        QStringLiteral("SELECT id FROM merchant_extras_cards WHERE challenge_id = ? AND user_id = ?"), {q.value(0), caller.user.id});
    const QString cardId = known.isValid() && !known.isNull() ? known.toString() : newId();
    if (!known.isValid() || known.isNull())
        c.store().exec(QStringLiteral("INSERT INTO merchant_extras_cards (id, challenge_id, user_id, status, visits)"
                                      " VALUES (?, ?, ?, 'active', 0)"),
                       {cardId, q.value(0).toString(), caller.user.id});
    return SandboxReply::ok({{"card", QJsonObject{{"card_id", cardId}, {"status", "active"}}}});
}

// Stores a fresh code for an order or a card and returns the text to show as a QR code. The kind
// pickup gives the PICKUP marker and any other kind gives REWARD. Earlier codes for the same
// subject aren't removed here, so several can be valid at once until they expire or the handover
// deletes them.
QString newCode(SandboxContext &c, const QString &kind, const QString &subject)
{
    QString hex;
    // Sixty-four hexadecimal digits from the system generator make 256 random bits, so a code
    // can't practically be guessed or drawn twice.
    for (int i = 0; i < 64; ++i)
        hex.append(QString::number(QRandomGenerator::system()->bounded(16), 16));
    const QString code = QStringLiteral("ZORVANE:%1:V1:").arg(kind == u"pickup" ? QStringLiteral("PICKUP") : QStringLiteral("REWARD")) + hex;
    // The kind and subject are stored beside the code, and handedFor looks them up there instead
    // of parsing the text. The 90 seconds are repeated in the replies of pickupCode and
    // rewardCode; a change has to be made in all three places or the client shows a wrong expiry.
    c.store().exec(QStringLiteral("INSERT INTO merchant_extras_codes (code, kind, subject_id, expires_at) VALUES (?, ?, ?, ?)"),
                   {code, kind, subject, SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(90))});
    return code;
}

// POST /v1/merchant-extras/orders/{id}/pickup-code: a code valid 90 seconds.
SandboxReply pickupCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The order must be the caller's, paid and not yet handed over. An unknown id, another
    // customer's order, an unpaid one and a delivered one all end in the same 409.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id FROM merchant_extras_orders o JOIN merchant_payment_requests r ON r.payment_code ="
                       " o.payment_code WHERE o.id = ? AND o.user_id = ? AND r.status = 'completed' AND o.delivered = 0"),
        {c.param(u"id"), caller.user.id});
    if (!q.next())
        throw refusal(409, QStringLiteral("Cette commande n’est pas à retirer."), QStringLiteral("order_not_ready"));
    return SandboxReply::ok({{"qr_payload", newCode(c, QStringLiteral("pickup"), q.value(0).toString())},
                             {"expires_at", SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(90))}});
}

// POST /v1/merchant-extras/cards/{id}/reward-code
SandboxReply rewardCode(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Only the status ready counts; the number of visits isn't compared here. A delivered card no
    // longer matches, so a reward can't get a new code after it was handed over.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id FROM merchant_extras_cards WHERE id = ? AND user_id = ? AND status = 'ready'"),
                                 {c.param(u"id"), caller.user.id});
    if (!q.next())
        throw refusal(409, QStringLiteral("Cette récompense n’est pas disponible."), QStringLiteral("reward_not_ready"));
    return SandboxReply::ok({{"qr_payload", newCode(c, QStringLiteral("reward"), q.value(0).toString())},
                             {"expires_at", SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(90))}});
}

// What a scanned code stands for: kind is pickup or reward, subject is the id of the order or
// card, and label is the text the merchant sees.
struct Handed {
    QString kind;
    QString subject;
    QString label;
};

// The code's subject, when it is a valid code for one of the caller's deals or challenges.
Handed handedFor(SandboxContext &c, const SandboxCaller &caller, const QString &code)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT kind, subject_id FROM merchant_extras_codes WHERE code = ? AND expires_at > ?"),
                                 {code, SandboxStore::now()});
    if (!q.next())
        throw refusal(404, QStringLiteral("Code inconnu ou expiré."), QStringLiteral("code_invalid"));
    const QString kind = q.value(0).toString();
    const QString subject = q.value(1).toString();
    // Both queries return the same two columns, the item and the customer's full name, so the
    // label is built in one way. They repeat the conditions on delivered and ready because the
    // state may have changed since the code was issued, for example through another code for the
    // same order.
    QSqlQuery s = kind == u"pickup"
        ? c.store().exec(QStringLiteral("SELECT f.title, u.first_name || ' ' || u.last_name FROM merchant_extras_orders o"
                                        " JOIN merchant_extras_offers f ON f.id = o.offer_id JOIN users u ON u.id = o.user_id"
                                        " WHERE o.id = ? AND f.merchant_user_id = ? AND o.delivered = 0"),
                         {subject, caller.user.id})
        : c.store().exec(QStringLiteral("SELECT ch.reward, u.first_name || ' ' || u.last_name FROM merchant_extras_cards k"
                                        " JOIN merchant_extras_challenges ch ON ch.id = k.challenge_id JOIN users u ON u.id = k.user_id"
                                        " WHERE k.id = ? AND ch.merchant_user_id = ? AND k.status = 'ready'"),
                         {subject, caller.user.id});
    // No row means either that the item belongs to another shop or that it has already been handed
    // over; both give the same refusal.
    if (!s.next())
        throw refusal(409, QStringLiteral("Ce code n’est pas à remettre par ce commerce."), QStringLiteral("code_not_yours"));
    return {kind, subject, QStringLiteral("%1 — %2").arg(s.value(0).toString(), s.value(1).toString())};
}

// POST /v1/merchant-extras/scan/preview {qr}
SandboxReply scanPreview(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Handed handed = handedFor(c, caller, c.body().value(QLatin1String("qr")).toString().trimmed());
    return SandboxReply::ok({{"subject_id", handed.subject}, {"label", handed.label}, {"type", handed.kind}});
}

// POST /v1/merchant-extras/scan/confirm {qr, subject_id, idempotency_key, transaction_pin}
SandboxReply scanConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const Handed handed = handedFor(c, caller, c.body().value(QLatin1String("qr")).toString().trimmed());
    // Ties the confirmation to the item that was previewed. If the preview showed order A and the
    // code now sent belongs to order B, the subjects differ and nothing is recorded.
    if (handed.subject != c.body().value(QLatin1String("subject_id")).toString())
        throw refusal(409, QStringLiteral("Ce code ne correspond pas à la remise vérifiée."), QStringLiteral("subject_mismatch"));
    // An order gets a flag and a card gets a status, because the two tables record delivery
    // differently. Either change makes handedFor refuse the item from then on.
    if (handed.kind == u"pickup")
        c.store().exec(QStringLiteral("UPDATE merchant_extras_orders SET delivered = 1 WHERE id = ?"), {handed.subject});
    else
        c.store().exec(QStringLiteral("UPDATE merchant_extras_cards SET status = 'delivered' WHERE id = ?"), {handed.subject});
    // Deletes by subject, not by code, so other codes issued for the same order or card disappear
    // together with the one scanned.
    c.store().exec(QStringLiteral("DELETE FROM merchant_extras_codes WHERE subject_id = ?"), {handed.subject});
    c.console(QStringLiteral("Remise enregistrée : %1").arg(handed.label));
    return SandboxReply::ok({{"status", "delivered"}});
}

// Fills in the demo data in dependent order: deals, the paid order, the challenge and its card.
// Deal and challenge ids are fixed because later inserts refer to them, and dates are relative to
// now so that the data is current whenever it is seeded.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Amounts are stored in small units, so the whole sums below are multiplied by this: 15 *
    // whole is 15 USD.
    const qint64 whole = SandboxMoney::unitsPerWhole;
    const QString at = SandboxStore::isoTime(now);
    // Inserts a deal with a stock of 20 and one sold, so 19 remain, and a pick-up window that
    // opens the given number of days from now and lasts four hours.
    const auto offer = [&](const QString &id, const QString &title, const QString &details, qint64 units,
                           const QString &currency, int days) {
        store.exec(QStringLiteral("INSERT INTO merchant_extras_offers (id, merchant_user_id, title, details, amount_units,"
                                  " currency, stock, sold, pickup_location, pickup_starts_at, pickup_ends_at, closed,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, 20, 1, 'Boutique Kivu, avenue du Commerce 12',"
                                  " ?, ?, 0, ?)"),
                   {id, boutique.id, title, details, units, currency, SandboxStore::isoTime(now.addDays(days)),
                    SandboxStore::isoTime(now.addDays(days).addSecs(4 * 3600)), at});
    };
    offer(QStringLiteral("0ffe0000-0001-4a00-8000-000000000001"), QStringLiteral("Panier de fruits du samedi"),
          QStringLiteral("Mangues, ananas et bananes de Kisantu."), 15 * whole, QStringLiteral("USD"), 2);
    offer(QStringLiteral("0ffe0000-0002-4a00-8000-000000000002"), QStringLiteral("Sac de riz 25 kg"),
          QStringLiteral("Riz parfumé, à retirer en boutique."), 65000 * whole, QStringLiteral("CDF"), 5);
    // Amani's paid order of the fruit basket, to collect (its money is in the seeded balances).
    store.exec(QStringLiteral("INSERT INTO merchant_payment_requests (id, merchant_user_id, payment_code, amount_units,"
                              " currency, fee_units, description, reference, status, customer_id, transaction_id,"
                              " created_at, paid_at) VALUES (?, ?, 'MP0FFE00A1B2', ?, 'USD', ?, 'Panier de fruits du samedi',"
                              " 'BON-0ffe0000', 'completed', ?, ?, ?, ?)"),
               {newId(), boutique.id, 15 * whole, 15 * whole / 100, amani.id, newId(), at, at});
    // Must carry the same payment code as the request above, as orders and pickupCode join on it.
    // With the request completed and delivered at 0, a pick-up code can be made at once.
    store.exec(QStringLiteral("INSERT INTO merchant_extras_orders (id, offer_id, user_id, payment_code, delivered, created_at)"
                              " VALUES (?, '0ffe0000-0001-4a00-8000-000000000001', ?, 'MP0FFE00A1B2', 0, ?)"),
               {newId(), amani.id, at});
    // Asks for five visits of at least 5 USD, has 30 places and ends in 20 days.
    store.exec(QStringLiteral("INSERT INTO merchant_extras_challenges (id, merchant_user_id, title, reward, minimum_units,"
                              " currency, ends_at, required_visits, capacity, created_at)"
                              " VALUES ('c4a11e00-0001-4a00-8000-000000000001', ?, 'Défi du quartier Gombe',"
                              " 'Un sac de sucre de 5 kg', ?, 'USD', ?, 5, 30, ?)"),
               {boutique.id, 5 * whole, SandboxStore::isoTime(now.addDays(20)), at});
    // The five visits match the number the challenge requires, but it is the status ready that
    // lets rewardCode issue a code for this card.
    store.exec(QStringLiteral("INSERT INTO merchant_extras_cards (id, challenge_id, user_id, status, visits)"
                              " VALUES (?, 'c4a11e00-0001-4a00-8000-000000000001', ?, 'ready', 5)"),
               {newId(), root.id});
}

// The lambda runs while this object is being initialised, as part of static initialisation, so
// registration needs no call from elsewhere. It stands last in the source so that the functions it
// names are declared and the query constants above are already built.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("merchant_extras");
    // IF NOT EXISTS leaves existing tables as they are, so a column changed here doesn't reach a
    // database that already has the table. The queries above also need merchant_profiles,
    // merchant_payment_requests and users, which this list doesn't create.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_extras_offers (id TEXT PRIMARY KEY, merchant_user_id TEXT NOT NULL,"
                       " title TEXT NOT NULL, details TEXT, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " stock INTEGER NOT NULL, sold INTEGER NOT NULL, pickup_location TEXT, pickup_starts_at TEXT NOT NULL,"
                       " pickup_ends_at TEXT NOT NULL, closed INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_extras_orders (id TEXT PRIMARY KEY, offer_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, payment_code TEXT NOT NULL UNIQUE, delivered INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_extras_challenges (id TEXT PRIMARY KEY,"
                       " merchant_user_id TEXT NOT NULL, title TEXT NOT NULL, reward TEXT NOT NULL,"
                       " minimum_units INTEGER NOT NULL, currency TEXT NOT NULL, ends_at TEXT NOT NULL,"
                       " required_visits INTEGER NOT NULL, capacity INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_extras_cards (id TEXT PRIMARY KEY, challenge_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, status TEXT NOT NULL, visits INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_extras_codes (code TEXT PRIMARY KEY, kind TEXT NOT NULL,"
                       " subject_id TEXT NOT NULL, expires_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    // The last value is true on the four routes whose bodies are described with an
    // idempotency_key: prepare, the two publications and scan/confirm. The handlers never read
    // that key themselves. Closing, cancelling and joining go without it, as repeating them
    // creates nothing new. The {id} in a path is what the handlers read with param.
    feature.routes = {
        {"GET", "/v1/merchant-extras/offers", offers},
        {"GET", "/v1/merchant-extras/challenges", challenges},
        {"GET", "/v1/merchant-extras/cards", cards},
        {"GET", "/v1/merchant-extras/orders", orders},
        {"POST", "/v1/merchant-extras/offers/{id}/prepare", prepare, 0, false, false, true},
        {"POST", "/v1/merchant-extras/offers", publishOffer, 0, false, false, true},
        {"POST", "/v1/merchant-extras/challenges", publishChallenge, 0, false, false, true},
        {"POST", "/v1/merchant-extras/offers/{id}/close", closeOffer},
        {"POST", "/v1/merchant-extras/orders/{id}/cancel", cancelOrder},
        {"POST", "/v1/merchant-extras/challenges/{id}/join", join},
        {"POST", "/v1/merchant-extras/orders/{id}/pickup-code", pickupCode},
        {"POST", "/v1/merchant-extras/cards/{id}/reward-code", rewardCode},
        {"POST", "/v1/merchant-extras/scan/preview", scanPreview},
        {"POST", "/v1/merchant-extras/scan/confirm", scanConfirm, 0, false, false, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
