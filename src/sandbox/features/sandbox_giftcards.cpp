// Gift cards: a donor funds, from his own Money account, a gift for a
// beneficiary to spend at one partner merchant; the amount waits in the
// gift's own pot. The merchant reads the beneficiary's private QR (which
// names the gift by a token) and creates a payment request that debits
// nothing; the beneficiary pays it from the gift with his PIN, refuses it,
// or returns the whole balance left to the donor's source account. A gift
// can also reserve a product of a merchant's gift catalogue. Every money
// step runs once per idempotency key. Amani's gift to Bintou at Boutique
// Kivu holds 40 USD with a pending request of boutique@ on it; a second
// gift of Amani waits for Bintou's re-authorisation; Boutique Kivu offers
// one product.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using namespace SandboxHandlers;

// One fixed label stands for the account in every answer here, the beneficiary's as well as the
// donor's; it is not read from the user's row.
const QString accountLabel = QStringLiteral("Compte principal");
// Fixed id of the seeded merchant. The seed writes it into the merchant, product, gift and request
// rows, so they join only while all of them use this same value.
const QString kivuId = QStringLiteral("91f70000-0001-4a00-8000-000000000001");

// Wraps a payload as {"data": ...}, the envelope that the handlers below use for their successful
// answers. Refusals don't pass through here: they are thrown.
SandboxReply data(const QJsonValue &value)
{
    return SandboxReply::ok({{QStringLiteral("data"), value}});
}

// Keeps the first three and the last three characters around nine bullets, so 123456789012 becomes
// 123•••••••••012. The number of bullets is fixed and says nothing about the real length.
QString masked(const QString &number)
{
    return number.left(3) + QStringLiteral("•••••••••") + number.right(3);
}

// Joins two fresh ids and strips their hyphens, which gives the text that is stored on the gift
// and shown in its QR. scannedGift accepts only exactly 64 lowercase hex digits, so a change in
// the shape of this value must be matched by its pattern there.
QString newToken()
{
    QString token = newId() + newId();
    return token.remove(u'-');
}

// Used both when no such gift exists and when the caller has no right to it, so the answer doesn't
// reveal that another person's gift exists.
SandboxRefusal giftNotFound()
{
    return refusal(404, QStringLiteral("Bon cadeau introuvable."), QStringLiteral("gift_not_found"));
}

// Serves the same purpose for payment requests: an unknown id, a request on another gift and a
// request of other people all look alike to the caller.
SandboxRefusal requestNotFound()
{
    return refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("gift_request_not_found"));
}

// One row of gift_cards, copied out of the query. It is a snapshot: later ledger moves and UPDATE
// statements don't change a Gift already in hand, and several handlers count on that by computing
// with the balance from before the move.
struct Gift {
    QString id;
    QString donorId;
    QString beneficiaryId;
    QString merchantId;
    // Empty text, not NULL, when the gift is a plain amount without a reserved product; the code
    // tests it with isEmpty().
    QString productId;
    // The amount first funded, in ledger units. It stays as written at purchase, while balance is
    // what is left to spend.
    qint64 amount = 0;
    // Read from balance_units, the column that the feature registers as the gift's pot. No handler
    // here updates that column by hand; money goes in and out through SandboxLedger::move, so that
    // the gift and the ledger agree.
    qint64 balance = 0;
    QString currency;
    QString message;
    // Starts as active and becomes spent when a payment uses the last unit, or returned when the
    // balance goes back to the donor. Nothing here leads back from those two to active.
    QString status;
    // True while the beneficiary still has to re-authorise the gift with his PIN; requireUsable
    // refuses payments and new requests until then.
    bool consent = false;
    QString token;
    // The account the purchase was paid from. A return credits this account, whatever account the
    // donor's user row names by then.
    QString sourceAccountId;
    // Empty between the insertion of the gift and the ledger move that funds it, because the
    // operation id exists only after that move.
    QString purchaseOperationId;
};

// The order of these 14 columns is a contract. readGift takes them by position, and the INSERT
// statements of purchaseConfirm and of the seed put their values in the same order and add
// created_at at the end. Add or move a column in all of these places together, or values land
// silently in the wrong field.
const QString giftColumns = QStringLiteral(
    "id, donor_id, beneficiary_id, merchant_id, product_id, amount_units, balance_units, currency, message, status,"
    " consent_required, token, source_account_id, purchase_operation_id");

// Expects q to stand on a row selected with giftColumns. The braces fill the struct by position,
// so the order of the fields of Gift must follow the column order too.
Gift readGift(QSqlQuery &q)
{
    return Gift{q.value(0).toString(),   q.value(1).toString(),    q.value(2).toString(),  q.value(3).toString(),
                q.value(4).toString(),   q.value(5).toLongLong(),  q.value(6).toLongLong(), q.value(7).toString(),
                q.value(8).toString(),   q.value(9).toString(),    q.value(10).toInt() != 0, q.value(11).toString(),
                q.value(12).toString(),  q.value(13).toString()};
}

// Looks a gift up by one column and returns nothing when no row matches. Only the value is bound;
// the column name is pasted into the SQL, since SQL can't bind a name, so it must stay a literal
// such as id or token and never come from a request. Both of these columns are unique, which is
// why reading a single row is enough.
std::optional<Gift> giftWhere(SandboxContext &c, const QString &column, const QString &value)
{
    // `column` comes from this file only.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + giftColumns + QStringLiteral(" FROM gift_cards WHERE ") + column
                                     + QStringLiteral(" = ?"),
                                 {value});
    if (!q.next())
        return std::nullopt;
    return readGift(q);
}

// A partner shop. ownerId is the user who may scan gifts and publish products for it, and
// accountId is the account that gift payments credit.
struct Merchant {
    QString id;
    QString ownerId;
    QString name;
    QString city;
    QString accountId;
};

// Finds active merchants only, so a deactivated shop is the same as an unknown one to the callers.
// Views then show an empty shop name, while steps that need the shop, such as a purchase or a
// payment, are refused.
std::optional<Merchant> merchant(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, owner_id, business_name, city, account_id FROM gift_merchants WHERE id = ? AND active = 1"),
        {id});
    if (!q.next())
        return std::nullopt;
    return Merchant{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString()};
}

// Builds the product as clients see it, or an empty object when the id is unknown. The flag `own`
// only adds the stock and the active state; it checks no ownership, so the caller must do that
// first. Closed and sold-out products are still returned, which lets a gift go on showing the
// product it reserved.
QJsonObject productJson(SandboxContext &c, const QString &id, bool own)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT p.id, p.merchant_id, m.business_name, p.name, p.pickup_instructions,"
                                                " p.amount_units, p.currency, p.quantity_remaining, p.active"
                                                " FROM gift_products p JOIN gift_merchants m ON m.id = p.merchant_id"
                                                " WHERE p.id = ?"),
                                 {id});
    if (!q.next())
        return {};
    QJsonObject product{{QStringLiteral("product_id"), q.value(0).toString()},
                        {QStringLiteral("merchant_id"), q.value(1).toString()},
                        {QStringLiteral("merchant_name"), q.value(2).toString()},
                        {QStringLiteral("name"), q.value(3).toString()},
                        {QStringLiteral("pickup_instructions"), q.value(4).toString()},
                        {QStringLiteral("amount"), SandboxMoney::text(q.value(5).toLongLong())},
                        {QStringLiteral("currency"), q.value(6).toString()}};
    // Buyers don't get these two fields. purchaseQuote asks for them to check availability and
    // takes them out again before it answers.
    if (own) {
        product.insert(QStringLiteral("quantity_remaining"), q.value(7).toInt());
        product.insert(QStringLiteral("is_active"), q.value(8).toInt() != 0);
    }
    return product;
}

// What the donor and the beneficiary see of a gift (balance and QR only
// for the beneficiary).
QJsonObject giftJson(SandboxContext &c, const Gift &g, const QString &userId)
{
    // Either lookup may find nothing, for instance when the shop has been deactivated since. The
    // names then become empty strings, so that one missing party doesn't make the whole gift
    // unreadable.
    const std::optional<SandboxUser> beneficiary = c.userById(g.beneficiaryId);
    const std::optional<Merchant> shop = merchant(c, g.merchantId);
    // Decides how much is shown: the donor sees the amount he gave, but neither what is left of it
    // nor the QR with which a merchant can claim it.
    const bool mine = g.beneficiaryId == userId;
    QJsonObject item{{QStringLiteral("gift_id"), g.id},
                     {QStringLiteral("merchant_name"), shop ? shop->name : QString()},
                     {QStringLiteral("beneficiary_display_name"), beneficiary ? beneficiary->name() : QString()},
                     {QStringLiteral("beneficiary_account_label"), accountLabel},
                     {QStringLiteral("amount"), SandboxMoney::text(g.amount)},
                     {QStringLiteral("currency"), g.currency},
                     {QStringLiteral("is_beneficiary"), mine},
                     {QStringLiteral("status"), g.status},
                     {QStringLiteral("message"), g.message},
                     {QStringLiteral("consent_required"), g.consent},
                     {QStringLiteral("purchase_operation_id"), g.purchaseOperationId}};
    // The key is left out altogether for a gift without a product, so a client must test for its
    // presence.
    if (!g.productId.isEmpty())
        item.insert(QStringLiteral("product"), productJson(c, g.productId, false));
    if (mine) {
        item.insert(QStringLiteral("balance"), SandboxMoney::text(g.balance));
        // The token is sent with a fixed prefix here, while scannedGift expects the bare token.
        // Whoever reads the QR has to cut the prefix off before sending gift_token.
        item.insert(QStringLiteral("qr_payload"), QStringLiteral("ZORVANE:GIFT:V1:") + g.token);
    }
    return item;
}

// The gift of the caller (donor or beneficiary), else 404.
Gift requireGift(SandboxContext &c, const SandboxCaller &caller, const QString &id, bool beneficiaryOnly)
{
    // The beneficiary passes in both modes; the donor passes only when beneficiaryOnly is false.
    // Spending, refusing and returning are the beneficiary's acts, so those handlers pass true,
    // and the donor then gets the same 404 as a stranger.
    const std::optional<Gift> g = giftWhere(c, QStringLiteral("id"), id);
    if (!g || (g->beneficiaryId != caller.user.id && (beneficiaryOnly || g->donorId != caller.user.id)))
        throw giftNotFound();
    return *g;
}

// Expiry is applied lazily: no timer runs here, so a row may still say pending after its time
// until this is called. Code that shows or tests a request's status must call it first. The times
// are compared as text, which works only while now() and the stored expiry share one format that
// sorts in time order. Only pending rows change, so paid or cancelled ones keep their final state.
void expireRequests(SandboxContext &c)
{
    c.store().exec(QStringLiteral("UPDATE gift_requests SET status = 'expired' WHERE status = 'pending' AND expires_at <= ?"),
                   {SandboxStore::now()});
}

// Reads the current row of q by position and doesn't advance it. The caller's SELECT must
// therefore list its columns in the order noted below.
QJsonObject requestJson(SandboxContext &c, QSqlQuery &q)
{
    // id, gift_id, merchant_id, amount_units, currency, status, expires_at, operation_id
    const std::optional<Merchant> shop = merchant(c, q.value(2).toString());
    // The request row holds no beneficiary, so he is found through the gift. If the gift or the
    // user is missing, the name and the masked account become empty.
    const std::optional<Gift> g = giftWhere(c, QStringLiteral("id"), q.value(1).toString());
    const std::optional<SandboxUser> beneficiary = g ? c.userById(g->beneficiaryId) : std::nullopt;
    QJsonObject item{{QStringLiteral("request_id"), q.value(0).toString()},
                     {QStringLiteral("merchant_name"), shop ? shop->name : QString()},
                     {QStringLiteral("beneficiary_display_name"), beneficiary ? beneficiary->name() : QString()},
                     {QStringLiteral("beneficiary_account_label"), accountLabel},
                     {QStringLiteral("beneficiary_account_masked"), beneficiary ? masked(beneficiary->accountNumber) : QString()},
                     {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                     {QStringLiteral("currency"), q.value(4).toString()},
                     {QStringLiteral("status"), q.value(5).toString()},
                     {QStringLiteral("expires_at"), q.value(6).toString()}};
    // Only a paid request has an operation; the others store an empty string, and the key is then
    // left out.
    if (!q.value(7).toString().isEmpty())
        item.insert(QStringLiteral("operation_id"), q.value(7).toString());
    return item;
}

// Shared by the beneficiary's list and the merchant's list, which differ only in their filter.
// `where` is pasted into the SQL and must be fixed text with placeholders, whose values come in
// `values`.
QJsonArray requestRows(SandboxContext &c, const QString &where, const QVariantList &values)
{
    // Must run before the SELECT, or a request past its time would still be listed as pending.
    expireRequests(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, gift_id, merchant_id, amount_units, currency, status, expires_at,"
                                                " operation_id FROM gift_requests WHERE ")
                                     + where + QStringLiteral(" ORDER BY created_at DESC, id"),
                                 values);
    QList<QJsonObject> rows;
    QJsonArray items;
    while (q.next())
        items.append(requestJson(c, q));
    return items;
}

// GET /v1/gift-cards/mine?role=sent|received
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Only the exact value sent selects the gifts given. A missing or unknown role lists the gifts
    // received.
    const bool sent = c.query(QStringLiteral("role")) == u"sent";
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + giftColumns + QStringLiteral(" FROM gift_cards WHERE ")
                                     + (sent ? QStringLiteral("donor_id") : QStringLiteral("beneficiary_id"))
                                     + QStringLiteral(" = ? ORDER BY created_at DESC, id"),
                                 {caller.user.id});
    // The rows are copied out first because giftJson runs several more queries per gift; by then
    // this cursor has been read to its end.
    QList<Gift> gifts;
    while (q.next())
        gifts.append(readGift(q));
    QJsonArray items;
    for (const Gift &g : gifts)
        items.append(giftJson(c, g, caller.user.id));
    return data(listPage(c, QStringLiteral("gifts"), items));
}

// GET /v1/gift-cards/partners
SandboxReply partners(SandboxContext &c)
{
    // The result isn't used, but the call has to stay: it is the only place where this handler
    // asks who is calling. The partner list itself is the same for everybody.
    const SandboxCaller caller = c.authenticate();
    Q_UNUSED(caller)
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT m.id, m.business_name, m.city, u.account_number FROM gift_merchants m"
                                                " JOIN users u ON u.account_id = m.account_id WHERE m.active = 1"
                                                " ORDER BY m.business_name"));
    QJsonArray items;
    while (q.next())
        items.append(QJsonObject{{QStringLiteral("merchant_id"), q.value(0).toString()},
                                 {QStringLiteral("business_name"), q.value(1).toString()},
                                 {QStringLiteral("city"), q.value(2).toString()},
                                 {QStringLiteral("account_masked"), masked(q.value(3).toString())}});
    return data(listPage(c, QStringLiteral("partners"), items));
}

// GET /v1/gift-cards/products[?own=1]
SandboxReply products(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // With own=1 the owner sees his whole catalogue, closed and sold-out products included, so
    // that he can manage it. Otherwise the list holds only what can be bought now: an active
    // product, with stock left, at an active merchant.
    const bool own = c.query(QStringLiteral("own")) == u"1";
    QSqlQuery q = own ? c.store().exec(QStringLiteral("SELECT p.id FROM gift_products p JOIN gift_merchants m ON m.id = p.merchant_id"
                                                      " WHERE m.owner_id = ? ORDER BY p.created_at DESC, p.id"),
                                       {caller.user.id})
                      : c.store().exec(QStringLiteral("SELECT p.id FROM gift_products p JOIN gift_merchants m ON m.id = p.merchant_id"
                                                      " WHERE p.active = 1 AND p.quantity_remaining > 0 AND m.active = 1"
                                                      " ORDER BY p.created_at DESC, p.id"));
    // Only the ids are gathered here; productJson then builds each item, so the list and the
    // single-product answers keep the same form.
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    QJsonArray items;
    for (const QString &id : ids)
        items.append(productJson(c, id, own));
    QJsonObject answer = listPage(c, QStringLiteral("products"), items);
    // The owner also receives the shops he may publish for. The filter matches the check in
    // publishProduct, active and owned by the caller, so a shop offered here is one that check
    // accepts.
    if (own) {
        QJsonArray merchants;
        QSqlQuery m = c.store().exec(QStringLiteral("SELECT id, business_name FROM gift_merchants WHERE owner_id = ? AND active = 1"
                                                    " ORDER BY business_name"),
                                     {caller.user.id});
        while (m.next())
            merchants.append(QJsonObject{{QStringLiteral("merchant_id"), m.value(0).toString()},
                                         {QStringLiteral("business_name"), m.value(1).toString()}});
        answer.insert(QStringLiteral("merchants"), merchants);
    }
    return data(answer);
}

// GET /v1/gift-cards/beneficiary?account=&currency=
SandboxReply beneficiary(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Called for its check alone: the currency has no effect on which beneficiary is found.
    requireCurrency(c.query(QStringLiteral("currency")));
    const QString account = c.query(QStringLiteral("account"));
    // The search is by account number, which a person can type; the answer carries the account_id
    // that purchaseQuote wants. With no matching row, scalar() gives a value whose text is empty,
    // and the next line turns that into no user.
    const QString id = c.store().scalar(QStringLiteral("SELECT id FROM users WHERE account_number = ?"), {account}).toString();
    const std::optional<SandboxUser> user = id.isEmpty() ? std::nullopt : c.userById(id);
    // An unknown number, an account that isn't a money account and the caller's own account get
    // one and the same refusal. purchaseQuote repeats these conditions, since a client may call it
    // without coming through here.
    if (!user || user->product != u"money" || user->id == caller.user.id)
        throw refusal(404, QStringLiteral("Aucun compte Money personnel ne correspond à ce numéro."),
                      QStringLiteral("beneficiary_not_found"));
    return data(QJsonObject{{QStringLiteral("account_id"), user->accountId},
                            {QStringLiteral("account_number"), user->accountNumber},
                            {QStringLiteral("display_name"), user->name()},
                            {QStringLiteral("account_label"), accountLabel},
                            {QStringLiteral("account_masked"), masked(user->accountNumber)}});
}

// GET /v1/gift-cards/{id}
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Donor and beneficiary may both open the gift; giftJson then uses the caller's id to decide
    // whether the balance and the QR are included.
    return data(giftJson(c, requireGift(c, caller, c.param(u"id"), false), caller.user.id));
}

// GET /v1/gift-cards/{id}/requests (the beneficiary's)
SandboxReply giftRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The donor is shut out here, so he doesn't see what the merchant asks from the gift.
    const Gift g = requireGift(c, caller, c.param(u"id"), true);
    return data(listPage(c, QStringLiteral("requests"), requestRows(c, QStringLiteral("gift_id = ?"), {g.id})));
}

// GET /v1/gift-cards/{id}/movements
SandboxReply movements(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Unlike the requests, the movements are open to the donor too, who can see what was paid from
    // his gift.
    const Gift g = requireGift(c, caller, c.param(u"id"), false);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT operation_id, kind, amount_units, currency, created_at FROM gift_movements"
                                                " WHERE gift_id = ? ORDER BY created_at DESC, operation_id"),
                                 {g.id});
    // Who paid and who received each movement: the donor funds the gift
    // for its beneficiary, the beneficiary pays the partner with it or
    // returns its balance to the donor.
    const std::optional<SandboxUser> donor = c.userById(g.donorId);
    // The three parties are the same for every movement of one gift, so they are looked up once,
    // before the loop.
    const std::optional<SandboxUser> holder = c.userById(g.beneficiaryId);
    const std::optional<Merchant> shop = merchant(c, g.merchantId);
    const QString donorName = donor ? donor->name() : QString();
    const QString holderName = holder ? holder->name() : QString();
    QJsonArray items;
    while (q.next()) {
        const QString kind = q.value(1).toString();
        QJsonObject item{{QStringLiteral("operation_id"), q.value(0).toString()},
                         {QStringLiteral("kind"), kind},
                         {QStringLiteral("amount"), SandboxMoney::text(q.value(2).toLongLong())},
                         {QStringLiteral("currency"), q.value(3).toString()},
                         {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                         {QStringLiteral("total_debited"), SandboxMoney::text(q.value(2).toLongLong())},
                         {QStringLiteral("created_at"), q.value(4).toString()}};
        // Direction follows from the kind. A purchase goes from donor to beneficiary, a redeem
        // from beneficiary to shop, and what remains is a return, from beneficiary to donor. A new
        // kind would be shown as a return until it gets its own case here.
        const bool purchase = kind == u"purchase";
        item.insert(QStringLiteral("payer_display_name"), purchase ? donorName : holderName);
        item.insert(QStringLiteral("payee_display_name"),
                    purchase ? holderName : kind == u"redeem" ? (shop ? shop->name : QString()) : donorName);
        items.append(item);
    }
    return data(listPage(c, QStringLiteral("movements"), items));
}

// GET /v1/gift-card-requests/mine (the merchant's)
SandboxReply merchantRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Filters on the user who created the request, as stored in the row, and not on the present
    // owner of the shop.
    return data(listPage(c, QStringLiteral("requests"), requestRows(c, QStringLiteral("merchant_user_id = ?"), {caller.user.id})));
}

// Quotes: one row per quote, its facts as JSON.
QString saveQuote(SandboxContext &c, const QString &kind, const QString &userId, const QJsonObject &facts, QString &expires)
{
    // A quote freezes what the user was shown, tied to his id and to a kind. It only writes a row:
    // no money, stock or gift is held by it, which is why the confirm steps check these things
    // again.
    const QString id = newId();
    // `expires` is handed back to the caller so that the time shown to the client is the very text
    // stored in the row, not a second reading of the clock.
    expires = expiry(quoteMinutes);
    c.store().exec(QStringLiteral("INSERT INTO gift_quotes (id, kind, user_id, facts, expires_at, used) VALUES (?, ?, ?, ?, ?, 0)"),
                   {id, kind, userId, QString::fromUtf8(QJsonDocument(facts).toJson(QJsonDocument::Compact)), expires});
    return id;
}

// Redeems a quote for its facts and marks it used, so it works once. It must belong to this user
// and be of the expected kind, which keeps a quote made for a return, for example, from confirming
// a purchase. The confirm handlers call it inside c.once.
QJsonObject takeQuote(SandboxContext &c, const QString &kind, const QString &userId, const QJsonValue &quoteId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT facts FROM gift_quotes WHERE id = ? AND kind = ? AND user_id = ?"
                                                " AND used = 0 AND expires_at > ?"),
                                 {quoteId.toString(), kind, userId, SandboxStore::now()});
    // Unknown, used, expired, of another kind or another user's: each of these ends here with the
    // same answer, and the client has to ask for a new quote.
    if (!q.next())
        throw quoteExpired();
    // Amounts are kept in the facts as decimal text and read back with toLongLong, so ledger units
    // never pass through a JSON floating-point number.
    const QJsonObject facts = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
    c.store().exec(QStringLiteral("UPDATE gift_quotes SET used = 1 WHERE id = ?"), {quoteId.toString()});
    return facts;
}

// Adds a line to the gift's own history, under the id of the ledger operation it describes. That
// id is the table's primary key, so one operation gives one movement at most. It moves no money:
// call it after SandboxLedger::move, which supplies the id.
void recordMovement(SandboxContext &c, const QString &operation, const QString &giftId, const QString &kind, qint64 units,
                    const QString &currency, const QString &at)
{
    c.store().exec(QStringLiteral("INSERT INTO gift_movements (operation_id, gift_id, kind, amount_units, currency, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {operation, giftId, kind, units, currency, at});
}

// POST /v1/gift-cards/purchase/quote
SandboxReply purchaseQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Compared with a JSON true, so the text "true", the number 1 or a missing field all fail. The
    // version must match as well, so agreement to some other text of the terms doesn't count.
    if (body.value(QLatin1String("accept_terms")) != QJsonValue(true)
        || body.value(QLatin1String("terms_version")).toString() != u"gift-cards-v1")
        throw refusal(400, QStringLiteral("Acceptez les conditions du bon cadeau."), QStringLiteral("terms_required"));
    const std::optional<Merchant> shop = merchant(c, body.value(QLatin1String("merchant_id")).toString());
    if (!shop)
        throw refusal(404, QStringLiteral("Partenaire introuvable."), QStringLiteral("merchant_not_found"));
    // The client names the account to debit, but only the caller's own one is accepted, and it
    // must be a money account.
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId || caller.user.product != u"money")
        throw accountForbidden();
    // The currency is settled before the amount because requireCurrencyStep needs both: whether an
    // amount is a valid step depends on its currency.
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = requireNumberUnits(body.value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    const QString message = body.value(QLatin1String("message")).toString().trimmed();
    // Measured after trimming, and in UTF-16 units as QString counts them: 500 passes, 501 is
    // refused, and an emoji outside the basic plane counts as two.
    if (message.size() > 500)
        throw refusal(400, QStringLiteral("Le message compte 500 caractères au plus."), QStringLiteral("invalid_message"));
    const QString beneficiaryId = c.store()
                                      .scalar(QStringLiteral("SELECT id FROM users WHERE account_id = ?"),
                                              {body.value(QLatin1String("beneficiary_account_id")).toString()})
                                      .toString();
    const std::optional<SandboxUser> beneficiary = beneficiaryId.isEmpty() ? std::nullopt : c.userById(beneficiaryId);
    // Besides a missing user, this refuses a gift to oneself and a gift to an account that isn't a
    // money account.
    if (!beneficiary || beneficiary->product != u"money" || beneficiary->id == caller.user.id)
        throw refusal(404, QStringLiteral("Aucun compte Money personnel ne correspond à ce numéro."),
                      QStringLiteral("beneficiary_not_found"));
    QJsonObject product;
    const QString productId = body.value(QLatin1String("product_id")).toString();
    if (!productId.isEmpty()) {
        // Asks for the owner's form only to get the stock and the active state for the checks
        // below. An unknown id gives an empty object, which falls into the same refusal as a
        // closed, sold-out or other merchant's product.
        product = productJson(c, productId, true);
        if (product.isEmpty() || product.value(QLatin1String("merchant_id")).toString() != shop->id
            || !product.value(QLatin1String("is_active")).toBool() || product.value(QLatin1String("quantity_remaining")).toInt() < 1)
            throw refusal(409, QStringLiteral("Ce produit n’est plus disponible."), QStringLiteral("product_unavailable"));
        // A product is bought at exactly its price and in its currency. For one priced at 25 USD,
        // an amount of 24 USD or a request in CDF is refused, so a client showing an outdated
        // price notices before it pays.
        if (product.value(QLatin1String("currency")).toString() != currency
            || SandboxMoney::parse(product.value(QLatin1String("amount"))) != units)
            throw refusal(409, QStringLiteral("Le prix du produit a changé."), QStringLiteral("product_changed"));
        // Back to the buyer's form of the product: stock and active state are not for him.
        product.remove(QStringLiteral("quantity_remaining"));
        product.remove(QStringLiteral("is_active"));
    }
    QString expires;
    // Everything purchaseConfirm needs goes in here, because it takes nothing of the order itself
    // from its own request but the quote's id. A new term of the purchase has to be added both
    // here and there.
    const QString quoteId = saveQuote(c, QStringLiteral("purchase"), caller.user.id,
                                      {{QStringLiteral("merchant_id"), shop->id},
                                       {QStringLiteral("beneficiary_id"), beneficiary->id},
                                       {QStringLiteral("units"), QString::number(units)},
                                       {QStringLiteral("currency"), currency},
                                       {QStringLiteral("message"), message},
                                       {QStringLiteral("product_id"), productId}},
                                      expires);
    QJsonObject answer{{QStringLiteral("quote_id"), quoteId},
                       {QStringLiteral("expires_at"), expires},
                       {QStringLiteral("merchant_id"), shop->id},
                       {QStringLiteral("merchant_name"), shop->name},
                       {QStringLiteral("beneficiary_account_id"), beneficiary->accountId},
                       {QStringLiteral("beneficiary_display_name"), beneficiary->name()},
                       {QStringLiteral("beneficiary_account_label"), accountLabel},
                       {QStringLiteral("beneficiary_account_masked"), masked(beneficiary->accountNumber)},
                       {QStringLiteral("source_account_id"), caller.user.accountId},
                       {QStringLiteral("source_account_number"), caller.user.accountNumber},
                       {QStringLiteral("amount"), SandboxMoney::text(units)},
                       {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                       {QStringLiteral("total_debited"), SandboxMoney::text(units)},
                       {QStringLiteral("currency"), currency}};
    if (!product.isEmpty())
        answer.insert(QStringLiteral("product"), product);
    return data(answer);
}

// POST /v1/gift-cards/purchase/confirm {quote_id}
SandboxReply purchaseConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The work is done in a callback so that c.once can decide whether it runs at all for this
    // key. Keep each write inside the callback: one placed outside it would happen again on a
    // repeated request.
    return c.once(caller, QStringLiteral("gift_purchase"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Amount, currency, merchant and beneficiary come from the quote, so the client can't
        // change between quote and confirmation what it was shown.
        const QJsonObject facts = takeQuote(c, QStringLiteral("purchase"), caller.user.id, body.value(QLatin1String("quote_id")));
        const qint64 units = facts.value(QLatin1String("units")).toString().toLongLong();
        const QString currency = facts.value(QLatin1String("currency")).toString();
        const QString productId = facts.value(QLatin1String("product_id")).toString();
        const std::optional<Merchant> shop = merchant(c, facts.value(QLatin1String("merchant_id")).toString());
        const std::optional<SandboxUser> beneficiary = c.userById(facts.value(QLatin1String("beneficiary_id")).toString());
        // Both are looked up afresh. A shop deactivated since the quote is no longer found, and
        // the purchase stops before any stock or money is touched.
        if (!shop || !beneficiary)
            throw quoteExpired();
        if (!productId.isEmpty()) {
            // The quote reserved nothing, so the stock is read again. If two buyers hold quotes
            // for the last item, the first confirmation brings it from 1 to 0 and the second finds
            // 0 and is refused. A product closed meanwhile yields no row, which toInt() also reads
            // as 0.
            const int left = c.store()
                                 .scalar(QStringLiteral("SELECT quantity_remaining FROM gift_products WHERE id = ? AND active = 1"),
                                         {productId})
                                 .toInt();
            if (left < 1)
                throw refusal(409, QStringLiteral("Ce produit n’est plus disponible."), QStringLiteral("product_unavailable"));
            c.store().exec(QStringLiteral("UPDATE gift_products SET quantity_remaining = quantity_remaining - 1 WHERE id = ?"),
                           {productId});
        }
        // The id is made before the ledger move because the gift's pot is named by it.
        const QString giftId = newId();
        const QString at = SandboxStore::now();
        // The row is inserted before the money moves, since the pot that receives it is this row's
        // balance_units. The balance starts at 0 and the move fills it; writing the amount here as
        // well would count it twice. The operation id starts empty for the same reason: it isn't
        // known yet.
        c.store().exec(QStringLiteral("INSERT INTO gift_cards (") + giftColumns
                           + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, 'active', 0, ?, ?, '', ?)"),
                       {giftId, caller.user.id, beneficiary->id, shop->id, productId, units, currency,
                        facts.value(QLatin1String("message")).toString(), newToken(), caller.user.accountId, at});
        const QString text = QStringLiteral("Bon cadeau chez ") + shop->name;
        const QString operation = SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                                                  .to = SandboxLedger::pot(u"gift", giftId),
                                                                  .currency = currency,
                                                                  .units = units,
                                                                  .kind = QStringLiteral("gift_purchase"),
                                                                  .fromText = text,
                                                                  .note = beneficiary->name()})
                                      .id;
        // Now that the move has given its operation id, the gift is linked to the payment that
        // funded it.
        c.store().exec(QStringLiteral("UPDATE gift_cards SET purchase_operation_id = ? WHERE id = ?"), {operation, giftId});
        recordMovement(c, operation, giftId, QStringLiteral("purchase"), units, currency, at);
        c.notify(beneficiary->id, QStringLiteral("gift_received"), QStringLiteral("Bon cadeau reçu"),
                 caller.user.name() + QStringLiteral(" vous offre un bon cadeau chez ") + shop->name + u'.');
        c.console(QStringLiteral("Bon cadeau : %1 de %2 pour %3 chez %4")
                      .arg(SandboxMoney::shown(units, currency), caller.user.name(), beneficiary->name(), shop->name));
        QJsonObject answer{{QStringLiteral("success"), true},
                           {QStringLiteral("operation_id"), operation},
                           {QStringLiteral("gift_id"), giftId},
                           {QStringLiteral("status"), QStringLiteral("active")},
                           {QStringLiteral("amount"), SandboxMoney::text(units)},
                           {QStringLiteral("currency"), currency},
                           {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                           {QStringLiteral("total_debited"), SandboxMoney::text(units)},
                           {QStringLiteral("created_at"), at},
                           {QStringLiteral("payer_display_name"), caller.user.name()},
                           {QStringLiteral("payee_display_name"), beneficiary->name()}};
        // The product is read after the stock was lowered, but in the buyer's form, which doesn't
        // show the quantity.
        if (!productId.isEmpty())
            answer.insert(QStringLiteral("product"), productJson(c, productId, false));
        return data(answer);
    });
}

// POST /v1/gift-cards/{id}/reauthorize {transaction_pin}
SandboxReply reauthorize(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Gift g = requireGift(c, caller, c.param(u"id"), true);
    // The PIN is checked before the row is touched. Repeating the call is harmless, as it only
    // sets the flag to 0 again, and it doesn't revive a spent or returned gift: requireUsable
    // tests the status apart.
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    c.store().exec(QStringLiteral("UPDATE gift_cards SET consent_required = 0 WHERE id = ?"), {g.id});
    return data(QJsonObject{{QStringLiteral("gift_id"), g.id}, {QStringLiteral("consent_required"), false}});
}

// A pending request of the gift, its merchant and amount.
struct PendingRequest {
    // Filled only by pendingRequest, so holding one means that the request was pending and
    // belonged to the gift at that moment.
    QString id;
    QString merchantId;
    qint64 amount = 0;
};

// Returns the request only if it belongs to this gift and is still open. Both the quote and the
// confirmation go through it, since a request may expire or be cancelled between the two.
PendingRequest pendingRequest(SandboxContext &c, const Gift &g, const QString &requestId)
{
    // Without this, a request whose time has run out would still read pending below and could be
    // paid.
    expireRequests(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, merchant_id, amount_units, status FROM gift_requests WHERE id = ?"
                                                " AND gift_id = ?"),
                                 {requestId, g.id});
    // The gift id is part of the query, so a valid request id sent under another gift's path is
    // treated as unknown.
    if (!q.next())
        throw requestNotFound();
    if (q.value(3).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande n’est plus en attente."), QStringLiteral("gift_request_closed"));
    return PendingRequest{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()};
}

// The common gate for spending a gift and for asking payment from it. The status comes first, so a
// finished gift is reported as such and its holder isn't asked to re-authorise it in vain. The
// return handlers don't use this gate; they test status and balance themselves, so a gift waiting
// for consent can still be given back.
void requireUsable(const Gift &g)
{
    if (g.status != u"active")
        throw refusal(409, QStringLiteral("Ce bon cadeau n’est plus utilisable."), QStringLiteral("gift_not_active"));
    if (g.consent)
        throw refusal(409, QStringLiteral("Réautorisez ce bon cadeau avant de l’utiliser."), QStringLiteral("gift_consent_required"));
}

// POST /v1/gift-cards/{id}/requests/{rid}/quote
SandboxReply redeemQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Gift g = requireGift(c, caller, c.param(u"id"), true);
    requireUsable(g);
    const PendingRequest request = pendingRequest(c, g, c.param(u"rid"));
    // Each request is compared with the present balance on its own. Pending requests hold nothing
    // back, so two of 30 USD on a 40 USD gift can both be open; once one is paid, the other is
    // refused here.
    if (request.amount > g.balance)
        throw refusal(422, QStringLiteral("Le solde réservé du bon ne couvre pas cette demande."), QStringLiteral("insufficient_funds"));
    const std::optional<Merchant> shop = merchant(c, request.merchantId);
    QString expires;
    // Only the two ids are kept. The amount belongs to the request row, and redeemConfirm reads it
    // from there again.
    const QString quoteId = saveQuote(c, QStringLiteral("redeem"), caller.user.id,
                                      {{QStringLiteral("gift_id"), g.id}, {QStringLiteral("request_id"), request.id}}, expires);
    return data(QJsonObject{{QStringLiteral("quote_id"), quoteId},
                            {QStringLiteral("expires_at"), expires},
                            {QStringLiteral("merchant_name"), shop ? shop->name : QString()},
                            {QStringLiteral("amount"), SandboxMoney::text(request.amount)},
                            {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                            {QStringLiteral("total_debited"), SandboxMoney::text(request.amount)},
                            {QStringLiteral("remaining_balance"), SandboxMoney::text(g.balance - request.amount)},
                            {QStringLiteral("currency"), g.currency}});
}

// POST /v1/gift-cards/{id}/requests/{rid}/confirm {quote_id}
SandboxReply redeemConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("gift_redeem"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Read inside the callback, so that the balance and status are those at the time of
        // payment, not of the quote.
        const Gift g = requireGift(c, caller, c.param(u"id"), true);
        const QJsonObject facts = takeQuote(c, QStringLiteral("redeem"), caller.user.id, body.value(QLatin1String("quote_id")));
        // The quote is bound to one gift and one request. Both must match the path, or a quote
        // shown for a small request could be used to pay another one.
        if (facts.value(QLatin1String("gift_id")).toString() != g.id
            || facts.value(QLatin1String("request_id")).toString() != c.param(u"rid"))
            throw quoteExpired();
        // The gift may have been spent or returned since the quote, so its state is tested again
        // before the money moves.
        requireUsable(g);
        const PendingRequest request = pendingRequest(c, g, c.param(u"rid"));
        const std::optional<Merchant> shop = merchant(c, request.merchantId);
        // A payment needs an account to credit, so here a deactivated shop stops the step, whereas
        // redeemQuote only shows an empty name.
        if (!shop)
            throw requestNotFound();
        const QString text = QStringLiteral("Paiement bon cadeau chez ") + shop->name;
        const QString operation = SandboxLedger::move(c.store(), {.from = SandboxLedger::pot(u"gift", g.id),
                                                                  .to = shop->accountId,
                                                                  .currency = g.currency,
                                                                  .units = request.amount,
                                                                  .kind = QStringLiteral("gift_redeem"),
                                                                  .toText = text,
                                                                  .note = shop->name})
                                      .id;
        // g still holds the balance from before the move, so the subtraction gives what is left:
        // 40 less 12 is 28. Reading the gift again and then subtracting would take the amount off
        // twice.
        const qint64 left = g.balance - request.amount;
        const QString at = SandboxStore::now();
        // Storing the operation closes the request: it can't be paid again, and requestJson starts
        // to show the operation id.
        c.store().exec(QStringLiteral("UPDATE gift_requests SET status = 'paid', operation_id = ? WHERE id = ?"),
                       {operation, request.id});
        // The gift ends only when it is used to the last unit; with anything left it stays active
        // for further requests.
        if (left == 0)
            c.store().exec(QStringLiteral("UPDATE gift_cards SET status = 'spent' WHERE id = ?"), {g.id});
        recordMovement(c, operation, g.id, QStringLiteral("redeem"), request.amount, g.currency, at);
        c.console(QStringLiteral("Bon cadeau : %1 payés à %2").arg(SandboxMoney::shown(request.amount, g.currency), shop->name));
        return data(QJsonObject{{QStringLiteral("operation_id"), operation},
                                {QStringLiteral("gift_id"), g.id},
                                {QStringLiteral("request_id"), request.id},
                                {QStringLiteral("status"), QStringLiteral("paid")},
                                {QStringLiteral("amount"), SandboxMoney::text(request.amount)},
                                {QStringLiteral("currency"), g.currency},
                                {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                                {QStringLiteral("total_debited"), SandboxMoney::text(request.amount)},
                                {QStringLiteral("remaining_balance"), SandboxMoney::text(left)},
                                {QStringLiteral("message"), QStringLiteral("Paiement de %1 chez %2 réglé par le bon cadeau.")
                                                                .arg(SandboxMoney::shown(request.amount, g.currency), shop->name)},
                                {QStringLiteral("created_at"), at},
                                {QStringLiteral("payer_display_name"), caller.user.name()},
                                {QStringLiteral("payee_display_name"), shop->name}});
    });
}

// POST /v1/gift-cards/{id}/return/quote
SandboxReply returnQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Gift g = requireGift(c, caller, c.param(u"id"), true);
    // Only an active gift with something in it can be returned. The consent flag isn't looked at,
    // because giving the money back to the donor isn't spending it.
    if (g.status != u"active" || g.balance <= 0)
        throw refusal(409, QStringLiteral("Ce bon cadeau n’a plus de solde à retourner."), QStringLiteral("gift_not_active"));
    const std::optional<SandboxUser> donor = c.userById(g.donorId);
    // The number is that of the account the gift was paid from, which is where returnConfirm sends
    // the money, so the user sees the true destination.
    const QString number =
        c.store().scalar(QStringLiteral("SELECT account_number FROM users WHERE account_id = ?"), {g.sourceAccountId}).toString();
    QString expires;
    // Only the gift is recorded, not the amount: a return takes the whole balance, as it stands
    // when it is confirmed.
    const QString quoteId = saveQuote(c, QStringLiteral("return"), caller.user.id, {{QStringLiteral("gift_id"), g.id}}, expires);
    return data(QJsonObject{{QStringLiteral("quote_id"), quoteId},
                            {QStringLiteral("expires_at"), expires},
                            {QStringLiteral("amount"), SandboxMoney::text(g.balance)},
                            {QStringLiteral("currency"), g.currency},
                            {QStringLiteral("destination_account_number"), number},
                            {QStringLiteral("destination_display_name"), donor ? donor->name() : QString()},
                            {QStringLiteral("destination_account_label"), accountLabel}});
}

// POST /v1/gift-cards/{id}/return/confirm {quote_id}
SandboxReply returnConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("gift_return"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const Gift g = requireGift(c, caller, c.param(u"id"), true);
        const QJsonObject facts = takeQuote(c, QStringLiteral("return"), caller.user.id, body.value(QLatin1String("quote_id")));
        // One test covers a quote made for another gift and a gift that was spent or returned
        // since. In both cases what the user was shown no longer holds, so he is sent back for a
        // new quote.
        if (facts.value(QLatin1String("gift_id")).toString() != g.id || g.status != u"active" || g.balance <= 0)
            throw quoteExpired();
        const QString text = QStringLiteral("Retour bon cadeau");
        // Empties the pot into the account that funded it. After a 12 USD payment from a 40 USD
        // gift, 28 USD go back.
        const QString operation = SandboxLedger::move(c.store(), {.from = SandboxLedger::pot(u"gift", g.id),
                                                                  .to = g.sourceAccountId,
                                                                  .currency = g.currency,
                                                                  .units = g.balance,
                                                                  .kind = QStringLiteral("gift_return"),
                                                                  .toText = text,
                                                                  .note = caller.user.name()})
                                      .id;
        const QString at = SandboxStore::now();
        c.store().exec(QStringLiteral("UPDATE gift_cards SET status = 'returned' WHERE id = ?"), {g.id});
        // Requests still open would otherwise wait on a gift that has no money left. Those already
        // paid, declined or expired keep their status.
        c.store().exec(QStringLiteral("UPDATE gift_requests SET status = 'cancelled' WHERE gift_id = ? AND status = 'pending'"),
                       {g.id});
        // g.balance is still the figure read before the move, so here and below it means the
        // amount returned, although the pot itself is now empty.
        recordMovement(c, operation, g.id, QStringLiteral("return"), g.balance, g.currency, at);
        c.notify(g.donorId, QStringLiteral("gift_returned"), QStringLiteral("Solde de bon cadeau retourné"),
                 caller.user.name() + QStringLiteral(" vous a retourné ") + SandboxMoney::shown(g.balance, g.currency) + u'.');
        const std::optional<SandboxUser> donor = c.userById(g.donorId);
        return data(QJsonObject{{QStringLiteral("payer_display_name"), caller.user.name()},
                                {QStringLiteral("payee_display_name"), donor ? donor->name() : QString()},
                                {QStringLiteral("operation_id"), operation},
                                {QStringLiteral("gift_id"), g.id},
                                {QStringLiteral("status"), QStringLiteral("returned")},
                                {QStringLiteral("amount"), SandboxMoney::text(g.balance)},
                                {QStringLiteral("currency"), g.currency},
                                {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                                {QStringLiteral("total_debited"), SandboxMoney::text(g.balance)},
                                {QStringLiteral("created_at"), at}});
    });
}

// The gift a merchant scanned: his own business must be its partner.
Gift scannedGift(SandboxContext &c, const SandboxCaller &caller, const QJsonValue &token)
{
    // Anchored at both ends, so a longer text that merely contains 64 hex digits doesn't match.
    // Other input never reaches the database. Being static, the pattern is built once.
    static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{64}")));
    const QString text = token.toString();
    const std::optional<Gift> g = hex.match(text).hasMatch() ? giftWhere(c, QStringLiteral("token"), text) : std::nullopt;
    const std::optional<Merchant> shop = g ? merchant(c, g->merchantId) : std::nullopt;
    // A malformed token, an unknown gift, an inactive shop and another owner's shop all get one
    // answer, so scanning a gift meant for another shop tells the merchant nothing about it.
    if (!g || !shop || shop->ownerId != caller.user.id)
        throw refusal(404, QStringLiteral("Ce bon cadeau n’est pas utilisable dans votre commerce."), QStringLiteral("gift_not_found"));
    // Comes after the ownership test on purpose: only the right merchant learns that the gift is
    // finished or waits for consent.
    requireUsable(*g);
    return *g;
}

// The part of the answer common to preview and quote. It leaves out the donor, the message and the
// balance; the merchant is told who the beneficiary is, not how much he has.
QJsonObject merchantView(SandboxContext &c, const Gift &g)
{
    const std::optional<SandboxUser> beneficiary = c.userById(g.beneficiaryId);
    const std::optional<Merchant> shop = merchant(c, g.merchantId);
    QJsonObject view{{QStringLiteral("merchant_name"), shop ? shop->name : QString()},
                     {QStringLiteral("beneficiary_display_name"), beneficiary ? beneficiary->name() : QString()},
                     {QStringLiteral("beneficiary_account_label"), accountLabel},
                     {QStringLiteral("beneficiary_account_masked"), beneficiary ? masked(beneficiary->accountNumber) : QString()},
                     {QStringLiteral("currency"), g.currency}};
    return view;
}

// POST /v1/gift-card-requests/preview {gift_token}
SandboxReply preview(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Gift g = scannedGift(c, caller, c.body().value(QLatin1String("gift_token")));
    QJsonObject view = merchantView(c, g);
    if (!g.productId.isEmpty()) {
        view.insert(QStringLiteral("product"), productJson(c, g.productId, false));
        // For a gift with a product the amount isn't the merchant's choice: it is the whole
        // balance, the same figure that requestQuote insists on. Plain gifts have no such field,
        // and their balance isn't shown.
        view.insert(QStringLiteral("product_amount"), SandboxMoney::text(g.balance));
    }
    return data(view);
}

// POST /v1/gift-card-requests/quote {gift_token, amount}
SandboxReply requestQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Gift g = scannedGift(c, caller, c.body().value(QLatin1String("gift_token")));
    const qint64 units = requireNumberUnits(c.body().value(QLatin1String("amount")));
    requireCurrencyStep(units, g.currency);
    // A plain gift of 40 USD allows any request up to 40, while a gift for a 25 USD product allows
    // 25 and nothing else, since a product isn't paid in parts. The first half of the test is the
    // product's rule, the second the limit for every gift.
    if ((!g.productId.isEmpty() && units != g.balance) || units > g.balance)
        throw refusal(422, QStringLiteral("Le montant dépasse ce que le bon permet de demander."), QStringLiteral("amount_exceeds_gift"));
    QString expires;
    const QString quoteId = saveQuote(c, QStringLiteral("request"), caller.user.id,
                                      {{QStringLiteral("gift_id"), g.id}, {QStringLiteral("units"), QString::number(units)}},
                                      expires);
    QJsonObject answer = merchantView(c, g);
    answer.insert(QStringLiteral("quote_id"), quoteId);
    answer.insert(QStringLiteral("expires_at"), expires);
    answer.insert(QStringLiteral("amount"), SandboxMoney::text(units));
    return data(answer);
}

// POST /v1/gift-card-requests/confirm {quote_id}: no money moves.
SandboxReply requestConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("gift_request"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // scannedGift checked the shop's owner when the quote was made, and takeQuote accepts the
        // quote only from that same user. That is how the ownership check carries over to this
        // step.
        const QJsonObject facts = takeQuote(c, QStringLiteral("request"), caller.user.id, body.value(QLatin1String("quote_id")));
        const std::optional<Gift> g = giftWhere(c, QStringLiteral("id"), facts.value(QLatin1String("gift_id")).toString());
        if (!g)
            throw quoteExpired();
        // The state is tested again, as the gift may have ended since the quote. The balance isn't
        // compared here; redeemQuote does so when the beneficiary comes to pay.
        requireUsable(*g);
        const qint64 units = facts.value(QLatin1String("units")).toString().toLongLong();
        const QString id = newId();
        // The request gets its own lifetime of 15 minutes from now, apart from that of the quote.
        // After that expireRequests closes it and the merchant has to ask again.
        const QString expires = expiry(15);
        // The creating user is stored beside the merchant, because the merchant's list and the
        // right to cancel go by user. The operation id is empty until the request is paid.
        c.store().exec(QStringLiteral("INSERT INTO gift_requests (id, gift_id, merchant_id, merchant_user_id, amount_units, currency,"
                                      " status, expires_at, operation_id, created_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?, '', ?)"),
                       {id, g->id, g->merchantId, caller.user.id, units, g->currency, expires, SandboxStore::now()});
        c.notify(g->beneficiaryId, QStringLiteral("gift_request"), QStringLiteral("Demande de paiement cadeau"),
                 caller.user.name() + QStringLiteral(" demande ") + SandboxMoney::shown(units, g->currency)
                     + QStringLiteral(" sur votre bon cadeau."));
        return data(QJsonObject{{QStringLiteral("request_id"), id},
                                {QStringLiteral("status"), QStringLiteral("pending")},
                                {QStringLiteral("amount"), SandboxMoney::text(units)},
                                {QStringLiteral("currency"), g->currency},
                                {QStringLiteral("expires_at"), expires}});
    });
}

// POST /v1/gift-card-requests/{id}/cancel {request_id}: the merchant
// cancels, or the beneficiary refuses, a pending request.
SandboxReply requestCancel(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("gift_request_cancel"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Run first, so that a request past its time is reported as closed and isn't rewritten as
        // cancelled or declined.
        expireRequests(c);
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT r.status, r.merchant_user_id, g.beneficiary_id FROM gift_requests r"
                                                    " JOIN gift_cards g ON g.id = r.gift_id WHERE r.id = ?"),
                                     {c.param(u"id")});
        if (!q.next())
            throw requestNotFound();
        // The caller's part is worked out from the row, not taken from the request. The merchant's
        // side is tested first and gives cancelled; the beneficiary gives declined. Anyone else is
        // told that the request doesn't exist.
        const bool byMerchant = q.value(1).toString() == caller.user.id;
        if (!byMerchant && q.value(2).toString() != caller.user.id)
            throw requestNotFound();
        if (q.value(0).toString() != u"pending")
            throw refusal(409, QStringLiteral("Cette demande n’est plus en attente."), QStringLiteral("gift_request_closed"));
        const QString status = byMerchant ? QStringLiteral("cancelled") : QStringLiteral("declined");
        c.store().exec(QStringLiteral("UPDATE gift_requests SET status = ? WHERE id = ?"), {status, c.param(u"id")});
        return data(QJsonObject{{QStringLiteral("request_id"), c.param(u"id")}, {QStringLiteral("status"), status}});
    });
}

// POST /v1/gift-cards/products {merchant_id, name, pickup_instructions, amount, currency, quantity, idempotency_key}
SandboxReply publishProduct(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString key = body.value(QLatin1String("idempotency_key")).toString();
    if (key.isEmpty())
        throw refusal(400, QStringLiteral("Clé de publication manquante."), QStringLiteral("idempotency_key_required"));
    // This step keeps its own idempotency through publish_key instead of c.once. A repeated key
    // from the same user returns the product already published, in its present state and before
    // the rest of the body is looked at, so a retry after a lost answer doesn't create a second
    // product.
    const QString known = c.store()
                              .scalar(QStringLiteral("SELECT id FROM gift_products WHERE user_id = ? AND publish_key = ?"),
                                      {caller.user.id, key})
                              .toString();
    if (!known.isEmpty())
        return data(productJson(c, known, true));
    const std::optional<Merchant> shop = merchant(c, body.value(QLatin1String("merchant_id")).toString());
    // An unknown or inactive shop and somebody else's shop are refused alike; merchant() has
    // already left out the inactive ones.
    if (!shop || shop->ownerId != caller.user.id)
        throw refusal(403, QStringLiteral("La publication de produits est réservée aux propriétaires d’un commerce actif."),
                      QStringLiteral("merchant_owner_required"));
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    const QString pickup = body.value(QLatin1String("pickup_instructions")).toString().trimmed();
    if (name.isEmpty() || name.size() > 120 || pickup.isEmpty() || pickup.size() > 500)
        throw refusal(400, QStringLiteral("Indiquez le nom du produit et les consignes de retrait."), QStringLiteral("invalid_product"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = requireNumberUnits(body.value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    const QJsonValue quantity = body.value(QLatin1String("quantity"));
    const double count = quantity.toDouble(-1);
    // isDouble() is true for any JSON number and false for the text "12". Comparing with the floor
    // rejects 2.5, whose floor is 2, and the range 1 to 10000 makes the later conversion to int
    // exact.
    if (!quantity.isDouble() || count != std::floor(count) || count < 1 || count > 10000)
        throw refusal(400, QStringLiteral("Indiquez une quantité de 1 à 10 000."), QStringLiteral("invalid_quantity"));
    const QString id = newId();
    // The key is stored with the product, which is what lets the lookup above recognise a repeat.
    c.store().exec(QStringLiteral("INSERT INTO gift_products (id, merchant_id, user_id, name, pickup_instructions, amount_units,"
                                  " currency, quantity_remaining, active, publish_key, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                   {id, shop->id, caller.user.id, name, pickup, units, currency, int(count), key, SandboxStore::now()});
    c.console(QStringLiteral("Produit cadeau « %1 » publié par %2").arg(name, shop->name));
    return data(productJson(c, id, true));
}

// POST /v1/gift-cards/products/{id}/close
SandboxReply closeProduct(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // An unknown product gives an empty owner, which doesn't match the caller, so it falls into
    // the same 404 as another owner's product.
    const QString owner = c.store()
                              .scalar(QStringLiteral("SELECT m.owner_id FROM gift_products p JOIN gift_merchants m"
                                                     " ON m.id = p.merchant_id WHERE p.id = ?"),
                                      {id})
                              .toString();
    if (owner != caller.user.id)
        throw refusal(404, QStringLiteral("Produit introuvable."), QStringLiteral("product_not_found"));
    // The row is kept, since gifts that reserved the product still show it through productJson.
    // Closing takes it off the public list, and a purchase quoted earlier fails at its
    // confirmation, which reads the stock of active products only. Closing twice changes nothing
    // more.
    c.store().exec(QStringLiteral("UPDATE gift_products SET active = 0 WHERE id = ?"), {id});
    return data(productJson(c, id, true));
}

void seed(SandboxStore &store)
{
    // The demo users supply the ids and account ids that the rows below point to.
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    const qint64 whole = SandboxMoney::unitsPerWhole;
    store.exec(QStringLiteral("INSERT INTO gift_merchants (id, owner_id, business_name, city, account_id, active)"
                              " VALUES (?, ?, 'Boutique Kivu', 'Goma', ?, 1)"),
               {kivuId, boutique.id, boutique.accountId});
    // Amounts are written as whole units times unitsPerWhole, the scale the ledger columns use.
    // The publish key is a fresh id because the column can't be null.
    store.exec(QStringLiteral("INSERT INTO gift_products (id, merchant_id, user_id, name, pickup_instructions, amount_units,"
                              " currency, quantity_remaining, active, publish_key, created_at)"
                              " VALUES (?, ?, ?, ?, ?, ?, 'USD', 12, 1, ?, ?)"),
               {QStringLiteral("91f70000-0002-4a00-8000-000000000002"), kivuId, boutique.id,
                QStringLiteral("Panier de fruits du Kivu"), QStringLiteral("À retirer au comptoir de Boutique Kivu, avenue du Lac, Goma."),
                25 * whole, newId(), SandboxStore::seedTime()});
    // Fixed ids give the demo gifts the same paths in each new data file. Their tokens come from
    // newToken and so differ from one file to the next.
    const QString giftId = QStringLiteral("91f70000-0003-4a00-8000-000000000003");
    // Written both on the gift, as its purchase operation, and on the movement, so that the two
    // name the same purchase.
    const QString funding = QStringLiteral("91f70000-0004-4a00-8000-000000000004");
    const QString second = QStringLiteral("91f70000-0005-4a00-8000-000000000005");
    // Uses giftColumns like purchaseConfirm, with the product empty, the currency USD and the
    // status active written in. Here the balance is given directly, because no ledger move follows
    // to fill it.
    const QString insert = QStringLiteral("INSERT INTO gift_cards (") + giftColumns
        + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, '', ?, ?, 'USD', ?, 'active', ?, ?, ?, ?, ?)");
    // The demo world begins with both gifts funded: their pots hold it.
    store.exec(insert, {giftId, amani.id, bintou.id, kivuId, 40 * whole, 40 * whole,
                        QStringLiteral("Joyeux anniversaire, Bintou !"), 0, newToken(), amani.accountId, funding,
                        SandboxStore::seedTime()});
    // The 1 after the message is the consent flag: this gift refuses every use until reauthorize
    // clears it, which lets that path be tried.
    store.exec(insert, {second, amani.id, bintou.id, kivuId, 15 * whole, 15 * whole,
                        QStringLiteral("Pour tes courses de la semaine."), 1, newToken(), amani.accountId,
                        QStringLiteral("91f70000-0006-4a00-8000-000000000006"), SandboxStore::seedTime()});
    store.exec(QStringLiteral("INSERT INTO gift_movements (operation_id, gift_id, kind, amount_units, currency, created_at)"
                              " VALUES (?, ?, 'purchase', ?, 'USD', ?)"),
               {funding, giftId, 40 * whole, SandboxStore::seedTime()});
    // A long-lived request, so that a walk finds it still pending.
    store.exec(QStringLiteral("INSERT INTO gift_requests (id, gift_id, merchant_id, merchant_user_id, amount_units, currency,"
                              " status, expires_at, operation_id, created_at) VALUES (?, ?, ?, ?, ?, 'USD', 'pending', ?, '', ?)"),
               {QStringLiteral("91f70000-0007-4a00-8000-000000000007"), giftId, kivuId, boutique.id, 12 * whole,
                SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addYears(5)), SandboxStore::now()});
}

// The lambda runs during static initialisation and builds the feature in place. Objects of one
// source file are initialised from top to bottom, so the constants above already exist when it
// runs.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("gift_cards");
    // IF NOT EXISTS lets these statements run again on an existing data file, but it also means
    // that they don't alter a table already there: a column added here reaches new files only.
    // Amounts are integers in ledger units, and the unique token is what lets a scan find a single
    // gift.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS gift_merchants (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " business_name TEXT NOT NULL, city TEXT NOT NULL, account_id TEXT NOT NULL,"
                       " active INTEGER NOT NULL DEFAULT 1)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS gift_products (id TEXT PRIMARY KEY, merchant_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, name TEXT NOT NULL, pickup_instructions TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, quantity_remaining INTEGER NOT NULL,"
                       " active INTEGER NOT NULL DEFAULT 1, publish_key TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS gift_cards (id TEXT PRIMARY KEY, donor_id TEXT NOT NULL,"
                       " beneficiary_id TEXT NOT NULL, merchant_id TEXT NOT NULL, product_id TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, balance_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " message TEXT NOT NULL, status TEXT NOT NULL, consent_required INTEGER NOT NULL DEFAULT 0,"
                       " token TEXT NOT NULL UNIQUE, source_account_id TEXT NOT NULL, purchase_operation_id TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS gift_quotes (id TEXT PRIMARY KEY, kind TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " facts TEXT NOT NULL, expires_at TEXT NOT NULL, used INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS gift_requests (id TEXT PRIMARY KEY, gift_id TEXT NOT NULL,"
                       " merchant_id TEXT NOT NULL, merchant_user_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, status TEXT NOT NULL, expires_at TEXT NOT NULL, operation_id TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS gift_movements (operation_id TEXT PRIMARY KEY, gift_id TEXT NOT NULL,"
                       " kind TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    // Tells the ledger where a gift's money lies: the pot named gift plus an id is the
    // balance_units of that row in gift_cards, in the row's own currency.
    // SandboxLedger::pot(u"gift", id) in the purchase, payment and return steps refers to this
    // entry, so the name must stay the same in all of them.
    feature.pots = {SandboxPotKind::column(QStringLiteral("gift"), QStringLiteral("gift_cards"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("balance_units"))};
    // The fixed paths such as mine, partners and products stand before the {id} pattern, whose
    // shape they would fit too. Keep that order when adding one. The values after a handler are
    // positional, so a new one must go in its exact place; the three confirmations that move money
    // share one set, and the two request steps use another.
    feature.routes = {
        {"GET", "/v1/gift-cards/mine", mine},
        {"GET", "/v1/gift-cards/partners", partners},
        {"GET", "/v1/gift-cards/products", products},
        {"GET", "/v1/gift-cards/beneficiary", beneficiary},
        {"GET", "/v1/gift-cards/{id}", detail},
        {"GET", "/v1/gift-cards/{id}/requests", giftRequests},
        {"GET", "/v1/gift-cards/{id}/movements", movements},
        {"GET", "/v1/gift-card-requests/mine", merchantRequests},
        {"POST", "/v1/gift-cards/purchase/quote", purchaseQuote},
        {"POST", "/v1/gift-cards/purchase/confirm", purchaseConfirm, 0, true},
        {"POST", "/v1/gift-cards/{id}/reauthorize", reauthorize},
        {"POST", "/v1/gift-cards/{id}/requests/{rid}/quote", redeemQuote},
        {"POST", "/v1/gift-cards/{id}/requests/{rid}/confirm", redeemConfirm, 0, true},
        {"POST", "/v1/gift-cards/{id}/return/quote", returnQuote},
        {"POST", "/v1/gift-cards/{id}/return/confirm", returnConfirm, 0, true},
        {"POST", "/v1/gift-cards/products", publishProduct},
        {"POST", "/v1/gift-cards/products/{id}/close", closeProduct},
        {"POST", "/v1/gift-card-requests/preview", preview},
        {"POST", "/v1/gift-card-requests/quote", requestQuote},
        {"POST", "/v1/gift-card-requests/confirm", requestConfirm, 0, false, false, true},
        {"POST", "/v1/gift-card-requests/{id}/cancel", requestCancel, 0, false, false, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
