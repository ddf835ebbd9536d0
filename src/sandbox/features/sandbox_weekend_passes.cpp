// Weekend passes of the sandbox: bundles of two to six parts (a meal, an
// activity, transport) from partner merchants, sold for one price. A
// merchant publishes a pass (once per idempotency key); each partner
// accepts its part with his PIN and names the account its share is paid
// to; sale opens once every part is accepted. A purchase reserves the price
// in the order's pot; each part has its own short-lived QR, and the
// merchant who validates it receives its share from the pot; after the
// pass ends or is cancelled, the buyer gets the parts not used back. The
// three money steps are quoted, then confirmed once per key.
//
// Demo rows: the boutique owns two shops ("Boutique Kivu" and "Restaurant
// Kivu Gombe"); "Week-end au lac de Ma Vallée" (50 USD) and "Grand
// week-end sur le fleuve" (400 USD, more than Bintou holds) are on sale,
// "Balade sur le fleuve" waits for the restaurant's acceptance; Bintou
// holds a bought "Week-end au lac de Ma Vallée".

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Page size of the catalogue and of both lists in mine(). Each query asks for one row more, so a
// list of 21 matching rows sends 20 and learns from the 21st that another page follows.
constexpr int passPage = 20;
// Life of a QR in seconds. It limits the time between showing the code and asking for the redeem
// quote; once the quote exists, its own expiry counts and this one is not looked at again.
constexpr int codeSeconds = 120;
// Start of each QR payload. redeemTerms spells the same text out in its pattern, so both have to
// change together, otherwise the codes handed out here are refused there.
const QString qrPrefix = QStringLiteral("ZORVANE:WEEKENDPASS:V1:");
// Sent with each pass and compared in purchaseTerms with the version the buyer says he accepted.
// After a change, a purchase quote asked with the old value is refused with 422.
const QString termsVersion = QStringLiteral("1");

// Merchant ids shared by the demo rows: seed() writes them to wp_merchants and uses them again in
// the components. A component whose merchant_id has no wp_merchants row would drop out of the
// joins and vanish from the answers.
const QString shopKivu = QStringLiteral("3c0d0000-0001-4a00-8000-00000000b001");
const QString shopGombe = QStringLiteral("3c0d0000-0002-4a00-8000-00000000b002");

// The kind must be the one registered in feature.pots, where the balance is declared as the
// held_units column of the wp_orders row with this id. An order's row therefore has to exist
// before money moves into its pot.
QString potOf(const QString &orderId)
{
    return SandboxLedger::pot(u"weekend_pass", orderId);
}

// A bad offset counts as the first page instead of raising an error: a missing value, "abc", "-5"
// and a number too large for an int all give 0. "40" gives 40, and "2000000" is cut to 1000000.
int offsetOf(SandboxContext &c)
{
    bool ok = false;
    const int offset = c.query(QStringLiteral("offset")).toInt(&ok);
    return ok && offset > 0 ? std::min(offset, 1000000) : 0;
}

// Used for an id that does not exist and also for a row that is not the caller's, so the answer
// does not tell the two cases apart.
SandboxRefusal passNotFound()
{
    return refusal(404, QStringLiteral("Pass introuvable."), QStringLiteral("weekend_pass_not_found"));
}

// One status and one code for all refused input; callers tell the cases apart by the message
// alone.
SandboxRefusal invalid(const QString &message)
{
    return refusal(422, message, QStringLiteral("weekend_pass_invalid"));
}

// One row is enough. A user may own several merchants, as the demo boutique does with its two
// shops.
bool isMerchantUser(SandboxContext &c, const QString &userId)
{
    return c.store().exec(QStringLiteral("SELECT 1 FROM wp_merchants WHERE user_id = ?"), {userId}).next();
}

// The end instant itself already counts as over, in step with the SQL tests "ends_at > now" in
// catalogue() and code(). A pass ending at 22:00:00 is no longer sold at 22:00:00.
bool passOver(const QString &endsAt)
{
    return QDateTime::fromString(endsAt, Qt::ISODate) <= QDateTime::currentDateTimeUtc();
}

// The parts of a pass in the order the merchant gave them. With partnerView false, the acceptance
// state and the receiving accounts are left out, so a buyer browsing the catalogue does not get
// them.
QJsonArray componentsOf(SandboxContext &c, const QString &passId, const QString &callerId, bool partnerView)
{
    // The join supplies the shop's name and also the user who owns it. The owner's id (column 7)
    // is not sent; it only serves to decide can_accept.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT k.id, k.category, k.title, m.business_name, k.amount_units, k.accepted,"
                       " k.receiving_account_id, m.user_id FROM wp_components k JOIN wp_merchants m"
                       " ON m.merchant_id = k.merchant_id WHERE k.pass_id = ? ORDER BY k.position"),
        {passId});
    QJsonArray list;
    while (q.next()) {
        QJsonObject component{{"component_id", q.value(0).toString()},
                              {"category", q.value(1).toString()},
                              {"title", q.value(2).toString()},
                              {"merchant_name", q.value(3).toString()},
                              {"amount", SandboxMoney::text(q.value(4).toLongLong())}};
        if (partnerView) {
            const bool accepted = q.value(5).toInt() != 0;
            component.insert("accepted", accepted);
            // Compares users, not merchants: someone who owns two shops can accept the parts of
            // both. It turns false as soon as the part is accepted.
            component.insert("can_accept", !accepted && q.value(7).toString() == callerId);
            // The account is empty until the partner accepts, and then the field is omitted
            // instead of being sent empty.
            if (!q.value(6).toString().isEmpty())
                component.insert("receiving_account_id", q.value(6).toString());
        }
        list.append(component);
    }
    return list;
}

// Shared start of the pass queries. passJson and purchaseTerms read its columns by number (4
// capacity, 5 sold, 8 end, 9 status, 10 price), so a new column belongs at the end. The price is
// not stored: it is the sum of the parts, such as 25 + 15 + 10 = 50 USD, or 0 for a pass without
// parts. The final space separates it from the WHERE the callers append.
const QString passColumns = QStringLiteral(
    "SELECT p.id, p.owner_id, p.title, p.city, p.capacity, p.sold, p.currency, p.starts_at, p.ends_at, p.status,"
    " (SELECT COALESCE(SUM(amount_units), 0) FROM wp_components WHERE pass_id = p.id) FROM wp_passes p ");

// Needs a query built from passColumns that stands on a row; it reads that row without moving the
// query. partnerView chooses between what an owner or partner sees (status, can_cancel) and what a
// buyer sees (can_buy).
QJsonObject passJson(SandboxContext &c, const QSqlQuery &q, const QString &callerId, bool partnerView)
{
    const QString id = q.value(0).toString();
    const QString status = q.value(9).toString();
    QJsonObject pass{{"pass_id", id},
                     {"title", q.value(2).toString()},
                     {"city", q.value(3).toString()},
                     {"amount", SandboxMoney::text(q.value(10).toLongLong())},
                     {"currency", q.value(6).toString()},
                     {"starts_at", q.value(7).toString()},
                     {"ends_at", q.value(8).toString()},
                     {"terms_version", termsVersion},
                     {"components", componentsOf(c, id, callerId, partnerView)}};
    if (partnerView) {
        pass.insert("status", status);
        // A partner who is not the owner sees the pass but gets false here, as does the owner once
        // the pass is cancelled or over.
        pass.insert("can_cancel", q.value(1).toString() == callerId && status != u"cancelled" && !passOver(q.value(8).toString()));
    } else {
        // Mirrors the sale conditions of purchaseTerms, which checks them again when a quote is
        // asked. With a capacity of 40, sold = 39 still allows a purchase and sold = 40 does not.
        // The owner cannot buy his own pass.
        pass.insert("can_buy", status == u"active" && q.value(5).toInt() < q.value(4).toInt()
                                   && !passOver(q.value(8).toString()) && q.value(1).toString() != callerId);
    }
    return pass;
}

// GET /v1/weekend-passes?offset=: the passes on sale.
SandboxReply catalogue(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // A pass that has begun stays listed until it ends, and so does a full one, with can_buy
    // false. The dates are compared as text, so ends_at and now() must share one format in UTC.
    // The id after starts_at gives passes with the same start a fixed order, without which pages
    // could repeat or skip rows.
    QSqlQuery q = c.store().exec(passColumns + QStringLiteral("WHERE p.status = 'active' AND p.ends_at > ?"
                                                              " ORDER BY p.starts_at, p.id LIMIT ? OFFSET ?"),
                                 {SandboxStore::now(), passPage + 1, offsetOf(c)});
    QJsonArray list;
    // next() runs before the size test, and this order matters: on a full page it steps onto the
    // extra row, then the loop stops there.
    while (q.next() && list.size() < passPage)
        list.append(passJson(c, q, caller.user.id, false));
    // The query still stands on a row only when the extra one was found; running out of rows
    // leaves it invalid. With 20 rows in all the 21st next() fails and more is false.
    const bool more = q.isValid();
    return SandboxReply::ok({{"data", QJsonObject{{"passes", list}, {"has_more", more}}}});
}

// What the buyer holds, one entry for each part. The caller passes in usable, the state of the
// whole order and pass; a part's code can be shown only if the part itself is still active too.
QJsonArray entitlementsOf(SandboxContext &c, const QString &orderId, bool usable)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT e.id, k.category, k.title, m.business_name, e.status FROM wp_entitlements e"
                       " JOIN wp_components k ON k.id = e.component_id JOIN wp_merchants m ON m.merchant_id = k.merchant_id"
                       " WHERE e.order_id = ? ORDER BY k.position"),
        {orderId});
    QJsonArray list;
    while (q.next()) {
        list.append(QJsonObject{{"entitlement_id", q.value(0).toString()},
                                {"category", q.value(1).toString()},
                                {"title", q.value(2).toString()},
                                {"merchant_name", q.value(3).toString()},
                                {"status", q.value(4).toString()},
                                {"can_show_code", usable && q.value(4).toString() == u"active"}});
    }
    return list;
}

// The part of a held order that a refund gives back: the shares not used.
qint64 remainingOf(SandboxContext &c, const QString &orderId)
{
    // Adds the shares of the parts still active. For a 50 USD order whose 25 USD meal was
    // redeemed, the other two give 15 + 10 = 25 USD. With everything redeemed or refunded,
    // COALESCE turns the NULL of an empty sum into 0.
    return c.store()
        .scalar(QStringLiteral("SELECT COALESCE(SUM(k.amount_units), 0) FROM wp_entitlements e JOIN wp_components k"
                               " ON k.id = e.component_id WHERE e.order_id = ? AND e.status = 'active'"),
                {orderId})
        .toLongLong();
}

// The single rule for refunds, used for the can_refund flag and for the quote. An order stays
// "held" even when all its parts are redeemed, so remaining > 0 is what excludes a refund of
// nothing.
bool refundable(const QString &passStatus, const QString &endsAt, const QString &orderStatus, qint64 remaining)
{
    return orderStatus == u"held" && remaining > 0 && (passStatus == u"cancelled" || passOver(endsAt));
}

// GET /v1/weekend-passes/mine?offset=: the caller's purchases and the
// passes he publishes or takes part in.
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // One offset pages both lists, purchases and offers, in step. A list that is shorter simply
    // comes back empty on later pages.
    const int offset = offsetOf(c);
    // Latest purchases first, with the id to settle equal times. The title, dates and pass status
    // come from the pass as it is now, while amount and currency are those kept in the order.
    QSqlQuery o = c.store().exec(
        QStringLiteral("SELECT o.id, p.title, p.city, o.amount_units, o.currency, p.starts_at, p.ends_at, p.status,"
                       " o.status, o.purchase_operation_id, o.refund_operation_id FROM wp_orders o"
                       " JOIN wp_passes p ON p.id = o.pass_id WHERE o.user_id = ? ORDER BY o.created_at DESC, o.id"
                       " LIMIT ? OFFSET ?"),
        {caller.user.id, passPage + 1, offset});
    QJsonArray orders;
    while (o.next() && orders.size() < passPage) {
        const QString id = o.value(0).toString();
        const qint64 remaining = remainingOf(c, id);
        // The order and pass conditions under which code() agrees to make a QR; entitlementsOf
        // adds the state of each part.
        const bool usable = o.value(8).toString() == u"held" && o.value(7).toString() != u"cancelled"
            && !passOver(o.value(6).toString());
        QJsonObject order{{"order_id", id},
                          {"title", o.value(1).toString()},
                          {"city", o.value(2).toString()},
                          {"amount", SandboxMoney::text(o.value(3).toLongLong())},
                          {"currency", o.value(4).toString()},
                          {"starts_at", o.value(5).toString()},
                          {"ends_at", o.value(6).toString()},
                          {"pass_status", o.value(7).toString()},
                          {"entitlements", entitlementsOf(c, id, usable)},
                          {"can_refund", refundable(o.value(7).toString(), o.value(6).toString(), o.value(8).toString(), remaining)},
                          {"remaining_amount", SandboxMoney::text(remaining)},
                          {"purchase_operation_id", o.value(9).toString()}};
        // Empty until a refund is confirmed, which is the one place that fills it in.
        if (!o.value(10).toString().isEmpty())
            order.insert("refund_operation_id", o.value(10).toString());
        orders.append(order);
    }
    // Same test as in the catalogue: the loop stopped on an extra row. It has to be read before
    // anything else moves the query.
    const bool moreOrders = o.isValid();
    // EXISTS instead of a join keeps one row per pass. A user whose two shops both take part, or
    // who owns the pass and also supplies a part, would otherwise see it several times. Cancelled,
    // pending and finished passes are included.
    QSqlQuery p = c.store().exec(
        passColumns + QStringLiteral("WHERE p.owner_id = ? OR EXISTS (SELECT 1 FROM wp_components k JOIN wp_merchants m"
                                     " ON m.merchant_id = k.merchant_id WHERE k.pass_id = p.id AND m.user_id = ?)"
                                     " ORDER BY p.starts_at, p.id LIMIT ? OFFSET ?"),
        {caller.user.id, caller.user.id, passPage + 1, offset});
    QJsonArray offers;
    while (p.next() && offers.size() < passPage)
        offers.append(passJson(c, p, caller.user.id, true));
    const bool moreOffers = p.isValid();
    // has_more is true if either list goes on, so the client keeps asking for pages until both are
    // exhausted.
    return SandboxReply::ok({{"data", QJsonObject{{"orders", orders},
                                                  {"offers", offers},
                                                  {"has_more", moreOrders || moreOffers},
                                                  {"can_publish", isMerchantUser(c, caller.user.id)}}}});
}

// GET /v1/weekend-passes/partners?search=: active merchants by name.
SandboxReply partners(SandboxContext &c)
{
    c.authenticate();
    const QString search = c.query(QStringLiteral("search")).trimmed();
    // Counted after trimming, so " a " is one character and is refused.
    if (search.size() < 2)
        throw invalid(QStringLiteral("Saisissez au moins deux caractères."));
    // instr() looks for the text as it stands, anywhere in the name; with LIKE, a "%" or "_" typed
    // by the user would act as a wildcard. There is no paging here: beyond 20 matches the user has
    // to refine the search.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT merchant_id, business_name, city FROM wp_merchants"
                                                " WHERE instr(lower(business_name), lower(?)) > 0 ORDER BY business_name LIMIT 20"),
                                 {search});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{"merchant_id", q.value(0).toString()},
                                {"business_name", q.value(1).toString()},
                                {"city", q.value(2).toString()}});
    return SandboxReply::ok({{"data", QJsonObject{{"partners", list}}}});
}

// Returns the trimmed text, so surrounding spaces count neither as content nor towards the limit.
// A missing key or a value that is not a string reads as empty and gets the same refusal as a text
// that is too long.
QString boundedText(const QJsonObject &body, QLatin1String key, int limit, const QString &missing)
{
    const QString text = body.value(key).toString().trimmed();
    if (text.isEmpty() || text.size() > limit)
        throw invalid(missing);
    return text;
}

// Accepts an ISO instant only when it is in UTC. "2030-05-03T08:00:00Z" passes; the same text
// without the Z would be read as local time, and with "+01:00" as an offset time, and both are
// refused. This keeps the stored dates comparable with now().
QDateTime instant(const QJsonObject &body, QLatin1String key)
{
    const QDateTime at = QDateTime::fromString(body.value(key).toString(), Qt::ISODateWithMs);
    if (!at.isValid() || at.timeSpec() != Qt::UTC)
        throw invalid(QStringLiteral("Dates du pass invalides."));
    return at;
}

// The pass as its owner or partners see it. It checks no rights itself: create, accept and cancel
// call it after establishing that the caller may see this pass.
QJsonObject passById(SandboxContext &c, const QString &id, const QString &callerId)
{
    QSqlQuery q = c.store().exec(passColumns + QStringLiteral("WHERE p.id = ?"), {id});
    if (!q.next())
        throw passNotFound();
    return passJson(c, q, callerId, true);
}

// POST /v1/weekend-passes: a new pass waiting for its partners, once per key.
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const OnceCreation creation = onceCreation(c, caller, QStringLiteral("wp_creations"), QStringLiteral("pass_id"));
    // A known key answers before any check of the body or of the merchant profile. The pass is
    // read again, so the replay shows its present state: one accepted in the meantime comes back
    // as accepted.
    if (creation.known) {
        c.console(QStringLiteral("Création de pass %1… déjà traitée : réponse rejouée.").arg(creation.key.left(8)));
        return SandboxReply::ok({{"data", passById(c, *creation.known, caller.user.id)}});
    }
    // The pass belongs to the user, not to one of his shops, hence a test for any merchant row of
    // his.
    if (!isMerchantUser(c, caller.user.id))
        return SandboxReply::refusal(403, QStringLiteral("Un profil marchand actif est requis pour publier un pass."),
                                     QStringLiteral("merchant_profile_required"));
    const QString title = boundedText(body, QLatin1String("title"), 120, QStringLiteral("Indiquez le nom du pass."));
    const QString city = boundedText(body, QLatin1String("city"), 100, QStringLiteral("Indiquez la ville."));
    const QJsonValue capacity = body.value(QLatin1String("capacity"));
    // JSON numbers arrive as doubles. toInt() gives 0 for a value that is not whole, so 2.5 fails
    // the comparison (2.5 against 0), while 0 and 10001 pass it and fall to the range tests.
    if (!capacity.isDouble() || capacity.toDouble() != double(capacity.toInt()) || capacity.toInt() < 1
        || capacity.toInt() > 10000)
        throw invalid(QStringLiteral("De 1 à 10 000 places."));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const QDateTime starts = instant(body, QLatin1String("starts_at"));
    const QDateTime ends = instant(body, QLatin1String("ends_at"));
    // Both comparisons are strict: the start has to lie in the future and an end equal to the
    // start is refused.
    if (starts <= QDateTime::currentDateTimeUtc() || ends <= starts)
        throw invalid(QStringLiteral("La période doit commencer demain au plus tôt et finir après son début."));
    const QJsonArray components = body.value(QLatin1String("components")).toArray();
    if (components.size() < 2 || components.size() > 6)
        throw invalid(QStringLiteral("Un pass compte de 2 à 6 prestations."));
    static const QStringList categories = {QStringLiteral("meal"), QStringLiteral("activity"), QStringLiteral("transport")};
    const QString id = newId();
    // A pass starts as "pending" with nothing sold, whoever the partners are. Even parts assigned
    // to the owner's own shops need accept() before the sale opens.
    c.store().exec(QStringLiteral("INSERT INTO wp_passes (id, owner_id, title, city, capacity, sold, currency, starts_at,"
                                  " ends_at, status, created_at) VALUES (?, ?, ?, ?, ?, 0, ?, ?, ?, 'pending', ?)"),
                   {id, caller.user.id, title, city, capacity.toInt(), currency, SandboxStore::isoTime(starts),
                    SandboxStore::isoTime(ends), SandboxStore::now()});
    // The index becomes the part's position, which fixes the order of parts in each later answer.
    for (int i = 0; i < components.size(); ++i) {
        const QJsonObject row = components.at(i).toObject();
        const QString name = boundedText(row, QLatin1String("title"), 120, QStringLiteral("Indiquez le nom de chaque prestation."));
        const QString category = row.value(QLatin1String("category")).toString();
        if (!categories.contains(category))
            throw invalid(QStringLiteral("Catégorie de prestation inconnue."));
        // parse() gives no value for text that is not an amount. Zero and negative shares are
        // refused as well, so each part adds to the price and has something to pay out when
        // redeemed.
        const std::optional<qint64> share = SandboxMoney::parse(row.value(QLatin1String("amount")));
        if (!share || *share <= 0)
            throw invalid(QStringLiteral("Montant positif, deux décimales au maximum."));
        requireCurrencyStep(*share, currency);
        const QString merchant = row.value(QLatin1String("merchant_id")).toString();
        // Checks the partner by hand, as the table declares no foreign key; an unknown merchant
        // would leave a part nobody could accept.
        if (!c.store().exec(QStringLiteral("SELECT 1 FROM wp_merchants WHERE merchant_id = ?"), {merchant}).next())
            throw invalid(QStringLiteral("Ce marchand partenaire n’est plus disponible."));
        c.store().exec(QStringLiteral("INSERT INTO wp_components (id, pass_id, position, category, title, merchant_id,"
                                      " amount_units, accepted, receiving_account_id) VALUES (?, ?, ?, ?, ?, ?, ?, 0, '')"),
                       {newId(), id, i, category, name, merchant, *share});
    }
    // Ties the key to the new pass, so that a repeated request takes the replay branch above
    // instead of publishing a second pass. The key is unique per user, not globally.
    recordCreation(c, caller, QStringLiteral("wp_creations"), QStringLiteral("pass_id"), creation, id);
    c.console(QStringLiteral("Pass « %1 » publié par %2 : en attente des partenaires.").arg(title, caller.user.name()));
    return SandboxReply::ok({{"data", passById(c, id, caller.user.id)}});
}

// POST /v1/weekend-passes/{id}/accept {component_id, receiving_account_id,
// transaction_pin, idempotency_key}: a partner accepts his part.
SandboxReply accept(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The caller is identified first because once() keeps its keys under him and the action name.
    // The work sits in the lambda, since a repeated request must not do it again.
    return c.once(caller, QStringLiteral("weekend_pass_accept"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString passId = c.param(u"id");
        // One query checks three things: the part exists, it belongs to the pass in the URL, and
        // its merchant belongs to the caller. If any fails there is no row, and the answer is 404.
        QSqlQuery k = c.store().exec(
            QStringLiteral("SELECT k.id, k.accepted, p.status FROM wp_components k JOIN wp_merchants m ON m.merchant_id = k.merchant_id"
                           " JOIN wp_passes p ON p.id = k.pass_id WHERE k.id = ? AND k.pass_id = ? AND m.user_id = ?"),
            {body.value(QLatin1String("component_id")).toString(), passId, caller.user.id});
        if (!k.next())
            throw passNotFound();
        // Without this a partner could still accept a part of a pass that will not be sold any
        // more.
        if (k.value(2).toString() == u"cancelled")
            throw refusal(409, QStringLiteral("Ce pass a été annulé."), QStringLiteral("weekend_pass_cancelled"));
        const QString account = body.value(QLatin1String("receiving_account_id")).toString();
        // The share can be paid only to the caller's own account, and only to a Money account. An
        // account id sent by the client is not taken on its word.
        if (account != caller.user.accountId || caller.user.product != u"money")
            throw accountForbidden();
        // The account is fixed here; a redeem quote reads it from this column to know where the
        // share goes.
        c.store().exec(QStringLiteral("UPDATE wp_components SET accepted = 1, receiving_account_id = ? WHERE id = ?"),
                       {account, k.value(0).toString()});
        // Counted after the update, so the part just accepted is no longer among those waiting.
        const qint64 waiting = c.store()
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM wp_components WHERE pass_id = ? AND accepted = 0"),
                                           {passId})
                                   .toLongLong();
        // The last acceptance opens the sale. The demo "Balade sur le fleuve" has one part
        // waiting: accepting it brings the count to 0 and the pass to "active". The status test
        // lets the change start from "pending" only.
        if (waiting == 0)
            c.store().exec(QStringLiteral("UPDATE wp_passes SET status = 'active' WHERE id = ? AND status = 'pending'"), {passId});
        c.console(QStringLiteral("Prestation acceptée par %1%2").arg(caller.user.name(),
                                                                     waiting == 0 ? QStringLiteral(" : vente ouverte.") : QStringLiteral(".")));
        return SandboxReply::ok({{"data", passById(c, passId, caller.user.id)}});
    });
}

// POST /v1/weekend-passes/{id}/cancel {transaction_pin, idempotency_key}.
SandboxReply cancel(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("weekend_pass_cancel"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString passId = c.param(u"id");
        // Only the owner cancels; for a partner or a stranger the pass is not found.
        QSqlQuery p = c.store().exec(QStringLiteral("SELECT status FROM wp_passes WHERE id = ? AND owner_id = ?"),
                                     {passId, caller.user.id});
        if (!p.next())
            throw passNotFound();
        // No money moves here. The shares stay in each order's pot until its buyer asks for the
        // refund, which the new status makes possible before the pass has ended. Cancelling again
        // leaves the same state.
        c.store().exec(QStringLiteral("UPDATE wp_passes SET status = 'cancelled' WHERE id = ?"), {passId});
        c.console(QStringLiteral("Pass annulé par %1 : les acheteurs peuvent demander leur remboursement.").arg(caller.user.name()));
        return SandboxReply::ok({{"data", passById(c, passId, caller.user.id)}});
    });
}

// POST /v1/weekend-passes/entitlements/{id}/code: a QR valid two minutes.
SandboxReply code(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // All conditions for showing a code are in the query, so a part of another buyer, one already
    // used and one of a cancelled or finished pass give the same refusal.
    QSqlQuery e = c.store().exec(
        QStringLiteral("SELECT e.id FROM wp_entitlements e JOIN wp_orders o ON o.id = e.order_id JOIN wp_passes p"
                       " ON p.id = o.pass_id WHERE e.id = ? AND o.user_id = ? AND e.status = 'active' AND o.status = 'held'"
                       " AND p.status <> 'cancelled' AND p.ends_at > ?"),
        {c.param(u"id"), caller.user.id, SandboxStore::now()});
    if (!e.next())
        throw refusal(404, QStringLiteral("Cette prestation n’est plus disponible."), QStringLiteral("entitlement_unavailable"));
    // redeemTerms expects exactly 64 lowercase hexadecimal digits after the prefix; a token of
    // another length or alphabet would not be recognised.
    const QString token = SandboxStore::randomHex(32);
    const QString expires = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(codeSeconds));
    // Adds a row without removing earlier ones, so codes shown before stay valid until their own
    // time runs out or the part is redeemed.
    c.store().exec(QStringLiteral("INSERT INTO wp_codes (token, entitlement_id, expires_at) VALUES (?, ?, ?)"),
                   {token, e.value(0).toString(), expires});
    return SandboxReply::ok({{"data", QJsonObject{{"qr_payload", qrPrefix + token}, {"expires_at", expires}}}});
}

// The terms of one money step, common to the three actions. The *Terms functions fill it from the
// current rows, quote() stores it and spendQuote() reads it back. A purchase has no order yet;
// only a redeem names an entitlement.
struct Quote {
    QString action;
    QString passId;
    QString orderId;
    QString entitlementId;
    // Shown in the quote's answer but not stored in wp_quotes: after spendQuote() both titles are
    // empty, and a confirmation that needs one has to look it up again.
    QString title;
    QString componentTitle;
    // What moves, in the ledger's integer units: the whole price for a purchase, one share for a
    // redeem, the unused shares for a refund.
    qint64 units = 0;
    QString currency;
    QString account; // what pays (purchase) or receives
};

// Fields that do not apply to the action are left out instead of being sent empty, so a purchase
// quote has no order_id and a refund quote no component_title.
QJsonObject quoteAnswer(SandboxContext &c, const QString &quoteId, const Quote &q, const QString &expires)
{
    QJsonObject answer{{"quote_id", quoteId},
                       {"pass_id", q.passId},
                       {"title", q.title},
                       {"amount", SandboxMoney::text(q.units)},
                       {"currency", q.currency},
                       {"fee_amount", SandboxMoney::text(0)},
                       {"expires_at", expires}};
    // No fee is charged, so the buyer is debited exactly the amount shown.
    if (q.action == u"purchase")
        answer.insert("total_debited", SandboxMoney::text(q.units));
    if (!q.orderId.isEmpty())
        answer.insert("order_id", q.orderId);
    if (!q.entitlementId.isEmpty())
        answer.insert("entitlement_id", q.entitlementId);
    if (!q.componentTitle.isEmpty())
        answer.insert("component_title", q.componentTitle);
    // Turns the internal account id into the number a person can recognise. An account that
    // matches no user gives an empty number, not an error.
    QSqlQuery a = c.store().exec(QStringLiteral("SELECT account_number FROM users WHERE account_id = ?"), {q.account});
    const QString number = a.next() ? a.value(0).toString() : QString();
    const QString label = QStringLiteral("Compte Money");
    if (q.action == u"purchase") {
        answer.insert("source_account_label", label);
        answer.insert("source_account_number", number);
    } else {
        answer.insert("receiving_account_label", label);
        answer.insert("receiving_account_number", number);
    }
    return answer;
}

// Checks that the caller may buy this pass now and gives its price. It runs twice, for the quote
// and again at confirmation, so a condition added here holds for both.
Quote purchaseTerms(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const QString source = body.value(QLatin1String("source_account_id")).toString();
    if (source != caller.user.accountId || caller.user.product != u"money")
        throw accountForbidden();
    // Compares with the JSON value true itself: a missing field, 1 or "true" is not consent.
    if (body.value(QLatin1String("accept_terms")) != QJsonValue(true)
        || body.value(QLatin1String("terms_version")).toString() != termsVersion)
        throw invalid(QStringLiteral("Acceptez les conditions de vente du pass."));
    QSqlQuery p = c.store().exec(passColumns + QStringLiteral("WHERE p.id = ?"), {body.value(QLatin1String("pass_id")).toString()});
    if (!p.next())
        throw passNotFound();
    // The pass has to be active, not over, not full and not the caller's own. The quote reserves
    // no place: two buyers can both be quoted for the last one, and the check at confirmation
    // decides who gets it.
    if (p.value(9).toString() != u"active" || passOver(p.value(8).toString()) || p.value(5).toInt() >= p.value(4).toInt()
        || p.value(1).toString() == caller.user.id)
        throw refusal(409, QStringLiteral("Ce pass n’est plus en vente."), QStringLiteral("weekend_pass_not_on_sale"));
    return Quote{QStringLiteral("purchase"), p.value(0).toString(), {}, {}, p.value(2).toString(), {},
                 p.value(10).toLongLong(), p.value(6).toString(), source};
}

// Finds the part behind a scanned QR and checks that the caller is the merchant who supplies it.
// Reading a code does not use it up; that happens in redeemConfirm.
Quote redeemTerms(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const QString payload = body.value(QLatin1String("qr_payload")).toString().trimmed();
    // Anchored at both ends, so text before or after the code is refused, apart from the outer
    // spaces trimmed above. Built once and kept, as it does not change.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("ZORVANE:WEEKENDPASS:V1:([a-f0-9]{64})")));
    const QRegularExpressionMatch match = pattern.match(payload);
    if (!match.hasMatch())
        throw invalid(QStringLiteral("Ce QR n’est pas celui d’une prestation de pass."));
    // Walks from the token to the part, its order, its pass and its merchant. The code must be
    // unexpired, the part active, the order held, and the merchant one of the caller's.
    QSqlQuery e = c.store().exec(
        QStringLiteral("SELECT e.id, o.id, p.id, p.title, k.title, k.amount_units, o.currency, k.receiving_account_id"
                       " FROM wp_codes x JOIN wp_entitlements e ON e.id = x.entitlement_id JOIN wp_orders o ON o.id = e.order_id"
                       " JOIN wp_passes p ON p.id = o.pass_id JOIN wp_components k ON k.id = e.component_id"
                       " JOIN wp_merchants m ON m.merchant_id = k.merchant_id"
                       " WHERE x.token = ? AND x.expires_at > ? AND m.user_id = ? AND e.status = 'active' AND o.status = 'held'"),
        {match.captured(1), SandboxStore::now(), caller.user.id});
    if (!e.next())
        throw refusal(409, QStringLiteral("Ce QR a expiré, a déjà servi ou concerne un autre marchand."),
                      QStringLiteral("entitlement_unavailable"));
    // The amount is this part's share, not the price of the pass: for the demo lunch 25 USD of the
    // 50. The account is the one given at acceptance, not one sent with the request.
    return Quote{QStringLiteral("redeem"), e.value(2).toString(), e.value(1).toString(), e.value(0).toString(),
                 e.value(3).toString(), e.value(4).toString(), e.value(5).toLongLong(), e.value(6).toString(),
                 e.value(7).toString()};
}

// The amount comes from the parts still active and the destination is the account that paid, so
// the request names nothing but the order.
Quote refundTerms(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    QSqlQuery o = c.store().exec(
        QStringLiteral("SELECT o.id, p.id, p.title, o.currency, o.source_account_id, p.status, p.ends_at, o.status"
                       " FROM wp_orders o JOIN wp_passes p ON p.id = o.pass_id WHERE o.id = ? AND o.user_id = ?"),
        {body.value(QLatin1String("order_id")).toString(), caller.user.id});
    if (!o.next())
        throw passNotFound();
    const qint64 remaining = remainingOf(c, o.value(0).toString());
    // Refuses while the pass can still be used, and also once nothing is left: before the end,
    // after a refund, or when all parts were redeemed.
    if (!refundable(o.value(5).toString(), o.value(6).toString(), o.value(7).toString(), remaining))
        throw refusal(409, QStringLiteral("Le remboursement sera possible après la fin ou l’annulation du pass."),
                      QStringLiteral("weekend_pass_refund_unavailable"));
    return Quote{QStringLiteral("refund"), o.value(1).toString(), o.value(0).toString(), {}, o.value(2).toString(), {},
                 remaining, o.value(3).toString(), o.value(4).toString()};
}

// POST /v1/weekend-passes/{purchase|redeem|refund}/quote
SandboxReply quote(SandboxContext &c, const QString &action)
{
    const SandboxCaller caller = c.authenticate();
    // Any action other than the first two is treated as a refund; the routes pass no other name
    // than the three.
    const Quote q = action == u"purchase" ? purchaseTerms(c, caller, c.body())
        : action == u"redeem"             ? redeemTerms(c, caller, c.body())
                                          : refundTerms(c, caller, c.body());
    const QString id = SandboxStore::randomHex(16);
    const QString expires = expiry(quoteMinutes);
    // The terms are kept on the server under a random id. The confirmation sends back only that
    // id, so the client cannot change the amount or the account in between.
    c.store().exec(QStringLiteral("INSERT INTO wp_quotes (id, action, user_id, pass_id, order_id, entitlement_id, units,"
                                  " currency, account_id, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, action, caller.user.id, q.passId, q.orderId, q.entitlementId, q.units, q.currency, q.account, expires});
    return SandboxReply::ok(quoteAnswer(c, id, q, expires));
}

// The caller's unexpired quote of the action, spent.
Quote spendQuote(SandboxContext &c, const SandboxCaller &caller, const QString &action, const QJsonObject &body)
{
    // A quote serves only the user who asked for it and only its own action: a refund quote sent
    // to the redeem confirmation is not found. Unknown, foreign, spent and expired quotes all get
    // the same refusal.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT pass_id, order_id, entitlement_id, units, currency, account_id"
                                                " FROM wp_quotes WHERE id = ? AND action = ? AND user_id = ? AND expires_at > ?"),
                                 {body.value(QLatin1String("quote_id")).toString(), action, caller.user.id, SandboxStore::now()});
    if (!q.next())
        throw quoteExpired();
    // Removed as soon as it is read, so the same quote cannot be confirmed a second time under
    // another key.
    c.store().exec(QStringLiteral("DELETE FROM wp_quotes WHERE id = ?"), {body.value(QLatin1String("quote_id")).toString()});
    Quote out;
    out.action = action;
    out.passId = q.value(0).toString();
    out.orderId = q.value(1).toString();
    out.entitlementId = q.value(2).toString();
    out.units = q.value(3).toLongLong();
    out.currency = q.value(4).toString();
    out.account = q.value(5).toString();
    return out;
}

// Common answer of the three confirmations. The status is the word for the step just made: "held",
// "redeemed" or "refunded". For a purchase the order id has to be set in the quote beforehand.
QJsonObject receipt(const QString &status, const QString &operationId, const Quote &q)
{
    QJsonObject data{{"success", true},
                     {"status", status},
                     {"operation_id", operationId},
                     {"pass_id", q.passId},
                     {"order_id", q.orderId},
                     {"amount", SandboxMoney::text(q.units)},
                     {"currency", q.currency}};
    if (!q.entitlementId.isEmpty())
        data.insert("entitlement_id", q.entitlementId);
    return QJsonObject{{"data", data}};
}

// POST /v1/weekend-passes/purchase/confirm {quote_id}: the price reserved.
SandboxReply purchaseConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("weekend_pass_purchase"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        Quote q = spendQuote(c, caller, QStringLiteral("purchase"), body);
        // Rebuilds the request purchaseTerms expects. Consent and version can be filled in here
        // because no purchase quote exists without the buyer having given them.
        QJsonObject terms{{"pass_id", q.passId}, {"source_account_id", q.account}, {"accept_terms", true},
                          {"terms_version", termsVersion}};
        // Checks the sale again, as the pass may have been cancelled, have ended or have sold out
        // since the quote.
        const Quote now = purchaseTerms(c, caller, terms);
        // The buyer pays what he was shown or nothing; a different price calls for a new quote.
        if (now.units != q.units)
            throw quoteExpired();
        // The stored quote has no title, so it is taken from the fresh terms for the statement
        // text and the console.
        q.title = now.title;
        q.orderId = newId();
        // The order comes before the money because its pot is the held_units column of this very
        // row. It starts at 0 and the move below fills it; writing the price here as well would
        // count it twice.
        c.store().exec(QStringLiteral("INSERT INTO wp_orders (id, pass_id, user_id, source_account_id, amount_units, currency,"
                                      " held_units, status, purchase_operation_id, refund_operation_id, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, 0, 'held', '', '', ?)"),
                       {q.orderId, q.passId, caller.user.id, q.account, q.units, q.currency, SandboxStore::now()});
        // One entitlement for each part. Their shares add up to the price, so redeeming them one
        // by one, or refunding the rest, takes exactly what the purchase put into the pot.
        QSqlQuery k = c.store().exec(QStringLiteral("SELECT id FROM wp_components WHERE pass_id = ? ORDER BY position"), {q.passId});
        while (k.next())
            c.store().exec(QStringLiteral("INSERT INTO wp_entitlements (id, order_id, component_id, status) VALUES (?, ?, ?, 'active')"),
                           {newId(), q.orderId, k.value(0).toString()});
        const QString text = QStringLiteral("Pass du week-end — %1").arg(q.title);
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = q.account,
                                                                    .to = potOf(q.orderId),
                                                                    .currency = q.currency,
                                                                    .units = q.units,
                                                                    .kind = QStringLiteral("weekend_pass_purchase"),
                                                                    .fromText = text});
        // The operation's id is known only after the move, so it is added to the order in a second
        // step.
        c.store().exec(QStringLiteral("UPDATE wp_orders SET purchase_operation_id = ? WHERE id = ?"), {op.id, q.orderId});
        // Counts against the capacity checked in purchaseTerms. A refund does not lower it: by
        // then the pass is cancelled or over and its places are no longer sold.
        c.store().exec(QStringLiteral("UPDATE wp_passes SET sold = sold + 1 WHERE id = ?"), {q.passId});
        c.console(QStringLiteral("Pass « %1 » acheté par %2 (%3 réservés).")
                      .arg(q.title, caller.user.name(), SandboxMoney::shown(q.units, q.currency)));
        return SandboxReply::ok(receipt(QStringLiteral("held"), op.id, q));
    });
}

// POST /v1/weekend-passes/redeem/confirm {quote_id}: the share paid to the
// merchant who validated the part.
SandboxReply redeemConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("weekend_pass_redeem"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const Quote q = spendQuote(c, caller, QStringLiteral("redeem"), body);
        // Looks the part up again, for its present state and for the title the quote does not
        // keep.
        QSqlQuery e = c.store().exec(QStringLiteral("SELECT e.status, k.title FROM wp_entitlements e JOIN wp_components k"
                                                    " ON k.id = e.component_id WHERE e.id = ?"),
                                     {q.entitlementId});
        // Several quotes can be made for one part while its code is valid. The first confirmation
        // changes the status, so a second one stops here and the share is not paid twice. A part
        // refunded in the meantime stops here too.
        if (!e.next() || e.value(0).toString() != u"active")
            throw refusal(409, QStringLiteral("Cette prestation a déjà été validée."), QStringLiteral("entitlement_unavailable"));
        const QString text = QStringLiteral("Prestation de pass — %1").arg(e.value(1).toString());
        // Takes this part's share out of the order's pot; the others stay. Redeeming the demo
        // lunch leaves 50 - 25 = 25 USD there.
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = potOf(q.orderId),
                                                                    .to = q.account,
                                                                    .currency = q.currency,
                                                                    .units = q.units,
                                                                    .kind = QStringLiteral("weekend_pass_redeem"),
                                                                    .toText = text});
        // Keeps the entitlements in step with the pot: an active part is one whose share is still
        // inside. remainingOf relies on this for the refund amount.
        c.store().exec(QStringLiteral("UPDATE wp_entitlements SET status = 'redeemed' WHERE id = ?"), {q.entitlementId});
        // Removes all codes of the part, including earlier ones that have not expired yet.
        c.store().exec(QStringLiteral("DELETE FROM wp_codes WHERE entitlement_id = ?"), {q.entitlementId});
        c.console(QStringLiteral("Prestation « %1 » validée par %2.").arg(e.value(1).toString(), caller.user.name()));
        return SandboxReply::ok(receipt(QStringLiteral("redeemed"), op.id, q));
    });
}

// POST /v1/weekend-passes/refund/confirm {quote_id}: the parts not used,
// back to the account that paid.
SandboxReply refundConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("weekend_pass_refund"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const Quote q = spendQuote(c, caller, QStringLiteral("refund"), body);
        // A part may have been redeemed since the quote. If 50 USD were quoted and the 25 USD
        // lunch was then used, 25 remain and the old quote is refused. After a finished refund the
        // rest is 0, which stops a second quote as well. Cancellation and end are not checked
        // again, as nothing here undoes them.
        if (remainingOf(c, q.orderId) != q.units)
            throw quoteExpired();
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = potOf(q.orderId),
                                                                    .to = q.account,
                                                                    .currency = q.currency,
                                                                    .units = q.units,
                                                                    .kind = QStringLiteral("weekend_pass_refund"),
                                                                    .toText = QStringLiteral("Remboursement de pass du week-end")});
        // Comes after the comparison above, which counts active parts. Redeemed parts keep their
        // status, so the order still shows which ones were used.
        c.store().exec(QStringLiteral("UPDATE wp_entitlements SET status = 'refunded' WHERE order_id = ? AND status = 'active'"),
                       {q.orderId});
        // Leaving "held" closes the order: code(), redeemTerms and refundable all require that
        // status. amount_units keeps the price originally paid.
        c.store().exec(QStringLiteral("UPDATE wp_orders SET status = 'refunded', refund_operation_id = ? WHERE id = ?"),
                       {op.id, q.orderId});
        QJsonObject refunded = receipt(QStringLiteral("refunded"), op.id, q);
        refunded.insert("message", QStringLiteral("Prestations inutilisées remboursées : %1 sur votre compte Money.")
                                       .arg(SandboxMoney::shown(q.units, q.currency)));
        return SandboxReply::ok(refunded);
    });
}

// Writes a demo pass in USD with 40 places, lasting two days. Each entry of parts is category,
// title, merchant id, share and accepted. The status is taken as given, so it has to agree with
// the accepted flags: "pending" if one is false.
void insertPass(SandboxStore &store, const QString &id, const QString &ownerId, const QString &title, const QString &city,
                int days, const QString &status, const QList<std::tuple<QString, QString, QString, qint64, bool>> &parts,
                const QString &receiving)
{
    // At midnight in Kinshasa, `days` days after tomorrow there.
    const QDateTime start = SandboxStore::kinshasaTime(SandboxStore::kinshasaDay().addDays(days + 1), QTime(0, 0));
    store.exec(QStringLiteral("INSERT INTO wp_passes (id, owner_id, title, city, capacity, sold, currency, starts_at, ends_at,"
                              " status, created_at) VALUES (?, ?, ?, ?, 40, 0, 'USD', ?, ?, ?, ?)"),
               {id, ownerId, title, city, SandboxStore::isoTime(start), SandboxStore::isoTime(start.addDays(2)), status,
                SandboxStore::now()});
    for (int i = 0; i < parts.size(); ++i) {
        // The names follow the order of the tuple; the first three are all strings, so swapping
        // two of them would compile unnoticed.
        const auto &[category, name, merchant, units, accepted] = parts.at(i);
        store.exec(QStringLiteral("INSERT INTO wp_components (id, pass_id, position, category, title, merchant_id, amount_units,"
                                  " accepted, receiving_account_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), id, i, category, name, merchant, units, accepted ? 1 : 0,
                    accepted ? receiving : QString()});
    }
}

// Fills the tables with rows that fit together as if they had come through the handlers. Totals,
// sold counts and pots are written by hand here, so changing a share means changing the matching
// order amounts too.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    // Units in one whole dollar; 25 * whole is a share of 25 USD.
    const qint64 whole = SandboxMoney::unitsPerWhole;
    store.exec(QStringLiteral("INSERT INTO wp_merchants (merchant_id, user_id, business_name, city) VALUES (?, ?, ?, ?)"),
               {shopKivu, boutique.id, QStringLiteral("Boutique Kivu"), QStringLiteral("Kinshasa")});
    store.exec(QStringLiteral("INSERT INTO wp_merchants (merchant_id, user_id, business_name, city) VALUES (?, ?, ?, ?)"),
               {shopGombe, boutique.id, QStringLiteral("Restaurant Kivu Gombe"), QStringLiteral("Kinshasa")});
    const QString onSale = QStringLiteral("6d1a0000-0001-4a00-8000-00000000c001");
    insertPass(store, onSale, boutique.id, QStringLiteral("Week-end au lac de Ma Vallée"), QStringLiteral("Kinshasa"), 10,
               QStringLiteral("active"),
               {{QStringLiteral("meal"), QStringLiteral("Déjeuner au bord du lac"), shopGombe, 25 * whole, true},
                {QStringLiteral("activity"), QStringLiteral("Pirogue et pêche"), shopKivu, 15 * whole, true},
                {QStringLiteral("transport"), QStringLiteral("Navette aller-retour"), shopKivu, 10 * whole, true}},
               boutique.accountId);
    insertPass(store, QStringLiteral("6d1a0000-0003-4a00-8000-00000000c003"), boutique.id,
               QStringLiteral("Grand week-end sur le fleuve"), QStringLiteral("Kinshasa"), 12, QStringLiteral("active"),
               {{QStringLiteral("meal"), QStringLiteral("Dîner sur le fleuve"), shopGombe, 250 * whole, true},
                {QStringLiteral("activity"), QStringLiteral("Croisière de deux jours"), shopKivu, 150 * whole, true}},
               boutique.accountId);
    // Its second part is not accepted, which matches "pending": the cruise is agreed, and
    // accepting the dinner opens the sale at 30 + 20 = 50 USD.
    insertPass(store, QStringLiteral("6d1a0000-0002-4a00-8000-00000000c002"), boutique.id,
               QStringLiteral("Balade sur le fleuve"), QStringLiteral("Kinshasa"), 20, QStringLiteral("pending"),
               {{QStringLiteral("activity"), QStringLiteral("Croisière au coucher du soleil"), shopKivu, 30 * whole, true},
                {QStringLiteral("meal"), QStringLiteral("Dîner de poisson braisé"), shopGombe, 20 * whole, false}},
               boutique.accountId);
    // Bintou's pass: its price already sits in the order's pot.
    const QString order = QStringLiteral("6d1b0000-0001-4a00-8000-00000000d001");
    // The price appears twice, as amount_units and as held_units, and both must equal the sum of
    // the parts, 25 + 15 + 10. No ledger move fills this pot, so held_units is set directly.
    store.exec(QStringLiteral("INSERT INTO wp_orders (id, pass_id, user_id, source_account_id, amount_units, currency,"
                              " held_units, status, purchase_operation_id, refund_operation_id, created_at)"
                              " VALUES (?, ?, ?, ?, ?, 'USD', ?, 'held', ?, '', ?)"),
               {order, onSale, bintou.id, bintou.accountId, 50 * whole, 50 * whole, newId(), SandboxStore::now()});
    // Without these rows the order would have no part to show, redeem or refund, as the purchase
    // handler that usually creates them is not involved here.
    QSqlQuery k = store.exec(QStringLiteral("SELECT id FROM wp_components WHERE pass_id = ? ORDER BY position"), {onSale});
    while (k.next())
        store.exec(QStringLiteral("INSERT INTO wp_entitlements (id, order_id, component_id, status) VALUES (?, ?, ?, 'active')"),
                   {newId(), order, k.value(0).toString()});
    // Matches the one order written above, leaving 39 of the 40 places.
    store.exec(QStringLiteral("UPDATE wp_passes SET sold = 1 WHERE id = ?"), {onSale});

    // A pass the boutique cancelled before its week-end: Bintou bought it
    // twice (paid from Mobile Money before the demo began) and may ask the
    // refund of each order's parts.
    const QString cancelled = QStringLiteral("6d1a0000-0004-4a00-8000-00000000c004");
    insertPass(store, cancelled, boutique.id, QStringLiteral("Week-end à Kisantu"), QStringLiteral("Kisantu"), 14,
               QStringLiteral("cancelled"),
               {{QStringLiteral("activity"), QStringLiteral("Visite du jardin botanique"), shopKivu, 10 * whole, true},
                {QStringLiteral("meal"), QStringLiteral("Déjeuner à Kisantu"), shopGombe, 5 * whole, true}},
               boutique.accountId);
    // Two separate orders, each with its own pot and entitlements, so refunding one leaves the
    // other's 15 USD untouched.
    for (const QString &bought : {QStringLiteral("6d1b0000-0004-4a00-8000-00000000d004"),
                                  QStringLiteral("6d1b0000-0005-4a00-8000-00000000d005")}) {
        store.exec(QStringLiteral("INSERT INTO wp_orders (id, pass_id, user_id, source_account_id, amount_units, currency,"
                                  " held_units, status, purchase_operation_id, refund_operation_id, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, 'USD', 0, 'held', '', '', ?)"),
                   {bought, cancelled, bintou.id, bintou.accountId, 15 * whole, SandboxStore::now()});
        // Unlike the first demo order, this one starts with held_units at 0 and is filled by a
        // ledger move, which also supplies the operation id stored next. The 15 USD equal the
        // parts, 10 + 5.
        const SandboxOperation paid = SandboxLedger::move(store, {.from = SandboxLedger::outside(u"mobile_money"),
                                                                  .to = potOf(bought),
                                                                  .currency = QStringLiteral("USD"),
                                                                  .units = 15 * whole,
                                                                  .kind = QStringLiteral("weekend_pass_purchase"),
                                                                  .fromText = QStringLiteral("Pass du week-end — Week-end à Kisantu")});
        store.exec(QStringLiteral("UPDATE wp_orders SET purchase_operation_id = ? WHERE id = ?"), {paid.id, bought});
        QSqlQuery part = store.exec(QStringLiteral("SELECT id FROM wp_components WHERE pass_id = ? ORDER BY position"), {cancelled});
        while (part.next())
            store.exec(QStringLiteral("INSERT INTO wp_entitlements (id, order_id, component_id, status) VALUES (?, ?, ?, 'active')"),
                       {newId(), bought, part.value(0).toString()});
    }
    // One for each order made in the loop.
    store.exec(QStringLiteral("UPDATE wp_passes SET sold = 2 WHERE id = ?"), {cancelled});
}

// The lambda is called on the spot, so the feature is described while the program's static objects
// are set up. seed and the handlers are only handed over there, not run.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("weekend_passes");
    // No table declares a foreign key, so the handlers themselves keep the ids consistent. Dates
    // are stored as text and amounts as whole units. In wp_creations the key is unique per user,
    // so two users may send the same one.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_merchants (merchant_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " business_name TEXT NOT NULL, city TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_passes (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL, title TEXT NOT NULL,"
                       " city TEXT NOT NULL, capacity INTEGER NOT NULL, sold INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " starts_at TEXT NOT NULL, ends_at TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_components (id TEXT PRIMARY KEY, pass_id TEXT NOT NULL,"
                       " position INTEGER NOT NULL, category TEXT NOT NULL, title TEXT NOT NULL, merchant_id TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, accepted INTEGER NOT NULL, receiving_account_id TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_orders (id TEXT PRIMARY KEY, pass_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " source_account_id TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " held_units INTEGER NOT NULL, status TEXT NOT NULL, purchase_operation_id TEXT NOT NULL,"
                       " refund_operation_id TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_entitlements (id TEXT PRIMARY KEY, order_id TEXT NOT NULL,"
                       " component_id TEXT NOT NULL, status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_codes (token TEXT PRIMARY KEY, entitlement_id TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_quotes (id TEXT PRIMARY KEY, action TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " pass_id TEXT NOT NULL, order_id TEXT NOT NULL, entitlement_id TEXT NOT NULL, units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, account_id TEXT NOT NULL, expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS wp_creations (user_id TEXT NOT NULL, key TEXT NOT NULL, body TEXT NOT NULL,"
                       " pass_id TEXT NOT NULL, PRIMARY KEY (user_id, key))"),
    };
    feature.seed = seed;
    // Declares where the money of this feature lies: for an order id, the balance is held_units in
    // wp_orders, in the currency of that row. The kind has to stay equal to the one in potOf().
    feature.pots = {SandboxPotKind::column(QStringLiteral("weekend_pass"), QStringLiteral("wp_orders"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("held_units"))};
    // The three quote routes share one handler and differ in the action name they pass; that name
    // is stored with the quote and must be the one the matching confirmation gives to
    // spendQuote().
    feature.routes = {
        {"GET", "/v1/weekend-passes", catalogue},
        {"POST", "/v1/weekend-passes", create},
        {"GET", "/v1/weekend-passes/mine", mine},
        {"GET", "/v1/weekend-passes/partners", partners},
        {"POST", "/v1/weekend-passes/{id}/accept", accept},
        {"POST", "/v1/weekend-passes/{id}/cancel", cancel},
        {"POST", "/v1/weekend-passes/entitlements/{id}/code", code},
        {"POST", "/v1/weekend-passes/purchase/quote", [](SandboxContext &c) { return quote(c, QStringLiteral("purchase")); }},
        {"POST", "/v1/weekend-passes/redeem/quote", [](SandboxContext &c) { return quote(c, QStringLiteral("redeem")); }},
        {"POST", "/v1/weekend-passes/refund/quote", [](SandboxContext &c) { return quote(c, QStringLiteral("refund")); }},
        {"POST", "/v1/weekend-passes/purchase/confirm", purchaseConfirm, 0, true},
        {"POST", "/v1/weekend-passes/redeem/confirm", redeemConfirm, 0, true},
        {"POST", "/v1/weekend-passes/refund/confirm", refundConfirm, 0, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
