// Merchants: the registration of a commerce against a quoted fee (confirmed
// once per key; the caller becomes a merchant), the point of sale's payment
// requests and their checkout by a customer (paid once per key, the fee kept
// by the service), and the merchant portal: payment API keys whose secret is
// shown once and kept only as a hash, and the payment webhook.
//
// Boutique Kivu (boutique@) is a merchant with a paid and a pending request,
// a live key and a webhook; Bintou has no commerce and may register one.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// What the service asks for a new commerce.
constexpr qint64 registrationFeeUnits = 10 * SandboxMoney::unitsPerWhole;

// Gives the JSON on one line without padding. registerQuote stores a form this way in the quote
// row, and registerMerchant parses the same text back into an object.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Each digit is one draw of 0 to 15 from the system's random generator, so it carries 4 random
// bits: 8 digits make 32 bits, 40 digits make 160. The upper flag changes only the look of the
// text, not its strength. Merchant ids, payment codes, API keys and webhook secrets all draw their
// random part here.
QString randomHex(int digits, bool upper)
{
    QString text;
    for (int i = 0; i < digits; ++i)
        text.append(QString::number(QRandomGenerator::system()->bounded(16), 16));
    return upper ? text.toUpper() : text;
}

// Returns 64 lowercase hexadecimal characters computed over the UTF-8 bytes of the text. API keys
// and webhook secrets are stored only in this form, so a lost secret cannot be read back from the
// database and has to be replaced.
QString sha256(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Builds the refusal without throwing it; requireProfile does the throw. The code
// merchant_profile_required says that the caller has no commerce, which differs from
// merchant_not_found, used in pay when the payee's profile is absent.
SandboxRefusal profileRequired()
{
    return refusal(404, QStringLiteral("Marchand introuvable"), QStringLiteral("merchant_profile_required"));
}

// The part of a merchant_profiles row that the handlers need to decide and answer. The address,
// contact and tax fields are left out; settings reads those with a query of its own.
struct Profile {
    QString merchantId;
    QString businessName;
    QString accountId;
    QString status;
    // Empty when the merchant has set no webhook, because a NULL column reads as empty text.
    QString webhookUrl;
    // Tells only whether a secret hash is stored. The hash itself stops in profileOf, so no
    // handler can put it in an answer by mistake.
    bool webhookSecret = false;
};

// Gives nullopt for a user without a commerce, which is an ordinary outcome: registerQuote and
// registerMerchant need exactly that case to go on. Since user_id is the primary key of the table,
// there is at most one row to read.
std::optional<Profile> profileOf(SandboxContext &c, const QString &userId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT merchant_id, business_name, account_id, status, webhook_url,"
                                                " webhook_secret_hash FROM merchant_profiles WHERE user_id = ?"),
                                 {userId});
    if (!q.next())
        return std::nullopt;
    // The values fill Profile by position, so the SELECT list and the order of the struct's fields
    // must change together. Five of the six are strings, and the compiler would not notice two of
    // them swapped.
    return Profile{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), !q.value(5).toString().isEmpty()};
}

// The gate for the merchant's own endpoints, called after authenticate because it needs the
// caller's user id. It reads the profile afresh on each call, so a commerce registered a moment
// ago is accepted at once.
Profile requireProfile(SandboxContext &c, const SandboxCaller &caller)
{
    const std::optional<Profile> profile = profileOf(c, caller.user.id);
    if (!profile)
        throw profileRequired();
    return *profile;
}

// The service's share of a payment: 1 % of it, to the currency's step.
qint64 feeOf(qint64 units, const QString &currency)
{
    // The step is the smallest amount the fee may move by in this currency. It is used as a
    // divisor below, so it must not be zero.
    const qint64 step = currencyStep(currency);
    // Integer division drops the remainder before any rounding to the step takes place: 15,060
    // units give 150, not 150.6.
    const qint64 fee = units / 100;
    // Rounds to the nearest multiple of the step, with an exact half going up when the step is
    // even. With a step of 100, a fee of 150 becomes (150 + 50) / 100 * 100 = 200, while 149
    // becomes 100. A fee of 49 becomes 0, so a small payment can carry no fee at all.
    return (fee + step / 2) / step * step;
}

// requestJson and pay read these columns by number, from 0 for r.id to 12 for u.last_name, so a
// new column belongs at the end. The LEFT JOIN keeps requests that nobody has paid: their
// customer_id is NULL and an inner join would drop them. The trailing space is needed because
// callers append their WHERE directly.
const QString requestColumns = QStringLiteral(
    "SELECT r.id, r.payment_code, r.amount_units, r.currency, r.fee_units, r.description, r.reference, r.status,"
    " r.transaction_id, r.created_at, r.paid_at, u.first_name, u.last_name FROM merchant_payment_requests r"
    " LEFT JOIN users u ON u.id = r.customer_id ");

// Reads the row the query currently stands on and does not advance it, so the caller must have had
// a successful next(). Amounts leave as text made by SandboxMoney; the net settlement is not
// stored but worked out from the amount and the fee, as 25.50 less 0.25 gives 25.25.
QJsonObject requestJson(const QSqlQuery &q)
{
    const qint64 amount = q.value(2).toLongLong();
    const qint64 fee = q.value(4).toLongLong();
    QJsonObject row{{QStringLiteral("request_id"), q.value(0).toString()},
                    {QStringLiteral("payment_code"), q.value(1).toString()},
                    {QStringLiteral("amount"), SandboxMoney::text(amount)},
                    {QStringLiteral("currency"), q.value(3).toString()},
                    {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                    {QStringLiteral("net_settlement"), SandboxMoney::text(amount - fee)},
                    {QStringLiteral("status"), q.value(7).toString()},
                    {QStringLiteral("created_at"), q.value(9).toString()}};
    // Optional values are left out of the object when they are NULL or empty, so a client tests
    // for the presence of a key. A pending request therefore has no transaction_id, paid_at or
    // customer names.
    const auto put = [&row](const QString &key, const QVariant &value) {
        if (!value.isNull() && !value.toString().isEmpty())
            row.insert(key, value.toString());
    };
    put(QStringLiteral("description"), q.value(5));
    put(QStringLiteral("reference"), q.value(6));
    put(QStringLiteral("transaction_id"), q.value(8));
    put(QStringLiteral("paid_at"), q.value(10));
    put(QStringLiteral("customer_first_name"), q.value(11));
    put(QStringLiteral("customer_last_name"), q.value(12));
    return row;
}

// ---- registration

// POST /v1/merchant/register/quote {business_name, business_type, city, ..., source_account_id}
SandboxReply registerQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Refuses early, before a quote is written. registerMerchant repeats this test, since a
    // commerce may come into being between the quote and its confirmation.
    if (profileOf(c, caller.user.id))
        throw refusal(409, QStringLiteral("Ce compte a déjà un commerce."), QStringLiteral("merchant_profile_exists"));
    const QString name = body.value(QLatin1String("business_name")).toString().trimmed();
    const QString city = body.value(QLatin1String("city")).toString().trimmed();
    // Name and city are the only form fields that are demanded. Both columns are NOT NULL in
    // merchant_profiles, and because registerMerchant works from the form stored below, this test
    // is what keeps a NULL out of its insert.
    if (name.isEmpty() || city.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le nom commercial et la ville du commerce."),
                      QStringLiteral("merchant_fields_required"));
    // The fee may come from the caller's active account or from their own account, and from no
    // other. The account chosen has a second role later: it is written to the profile as the one
    // that receives customers' payments.
    const QString account = body.value(QLatin1String("source_account_id")).toString();
    if (account != caller.user.activeAccountId && account != caller.user.accountId)
        throw accountForbidden();
    const QString id = newId();
    // The form is copied and kept whole apart from the account, which has its own column. Unknown
    // fields are stored too, but registerMerchant picks out only the names it knows.
    QJsonObject form = body;
    form.remove(QStringLiteral("source_account_id"));
    // The fee is written into the quote, so the confirmation charges what was announced even if
    // the constant changes in between. No money moves at this stage, and a caller may hold several
    // unused quotes at once.
    c.store().exec(QStringLiteral("INSERT INTO merchant_register_quotes (id, user_id, account_id, fee_units, form,"
                                  " expires_at, used) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                   {id, caller.user.id, account, registrationFeeUnits, compact(form), expiry(30)});
    return SandboxReply::ok({{"data", QJsonObject{{"quote_id", id},
                                                  {"source_account_id", account},
                                                  {"fee_amount", SandboxMoney::text(registrationFeeUnits)},
                                                  {"currency", "USD"},
                                                  {"name", name},
                                                  {"source_label", QStringLiteral("Compte Money de ") + caller.user.name()},
                                                  {"source_number", caller.user.accountNumber},
                                                  {"expires_at", expiry(30)}}}});
}

// POST /v1/merchant/register {form, source_account_id, quote_id, idempotency_key, transaction_pin}
SandboxReply registerMerchant(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The work is handed to once as a lambda, with the name of the body field that holds the PIN.
    // Everything that writes or moves money stays inside it; a charge placed before this call
    // would not be covered by the idempotency key.
    return c.once(caller, QStringLiteral("merchant_register"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        // One query covers a quote that is unknown, someone else's, already used or out of time,
        // and all four give the same refusal. The expiry is compared as text, so expiry() and
        // now() must write times in one format whose alphabetical order is also the order in time.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT account_id, fee_units, form FROM merchant_register_quotes"
                                                    " WHERE id = ? AND user_id = ? AND used = 0 AND expires_at > ?"),
                                     {quoteId, caller.user.id, SandboxStore::now()});
        if (!q.next())
            throw quoteExpired();
        const QString account = q.value(0).toString();
        const qint64 fee = q.value(1).toLongLong();
        // The registered details come from the quote and not from this request's body: a business
        // name altered between the two calls is ignored.
        const QJsonObject form = QJsonDocument::fromJson(q.value(2).toString().toUtf8()).object();
        // The account is sent again only to be compared with the quoted one. A mismatch is
        // refused, so the fee cannot be taken from an account other than the one the quote showed.
        if (body.value(QLatin1String("source_account_id")).toString() != account)
            throw accountForbidden();
        // Needed although the quote made the same test: someone with two open quotes could confirm
        // both, and the second would be charged before its insert hit the primary key on user_id.
        if (profileOf(c, caller.user.id))
            throw refusal(409, QStringLiteral("Ce compte a déjà un commerce."), QStringLiteral("merchant_profile_exists"));
        // Spending the quote makes the used = 0 condition above fail for a later confirmation,
        // even one sent with a new idempotency key.
        c.store().exec(QStringLiteral("UPDATE merchant_register_quotes SET used = 1 WHERE id = ?"), {quoteId});
        // The whole amount goes to the service's fee account as the operation's units. No separate
        // fee is set, as there is no merchant on the other side to share with.
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = account,
                                                                    .to = SandboxLedger::fees(),
                                                                    .currency = QStringLiteral("USD"),
                                                                    .units = fee,
                                                                    .kind = QStringLiteral("merchant_creation_fee"),
                                                                    .fromText = QStringLiteral("Frais de création de commerce")});
        // The id is MER- and 8 uppercase digits, as in MER-0B07C1A3. Nothing looks for an existing
        // id first; the UNIQUE constraint on merchant_id is what keeps two commerces from sharing
        // one.
        const QString merchantId = QStringLiteral("MER-") + randomHex(8, true);
        // Trims a form value and turns a missing, blank or non-string one into NULL. The optional
        // columns thus hold either real text or NULL, which settings relies on to leave them out.
        const auto field = [&form](const char *key) {
            const QString text = form.value(QLatin1String(key)).toString().trimmed();
            return text.isEmpty() ? QVariant() : QVariant(text);
        };
        // A missing business type becomes retail because its column is NOT NULL. The placeholders
        // are matched by position, and the literal 'active' stands between account and created_at
        // without taking one.
        c.store().exec(QStringLiteral("INSERT INTO merchant_profiles (user_id, merchant_id, business_name, business_type,"
                                      " city, province, address_line, phone, email, tax_id, account_id, status, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', ?)"),
                       {caller.user.id, merchantId, field("business_name"),
                        field("business_type").isNull() ? QVariant(QStringLiteral("retail")) : field("business_type"),
                        field("city"), field("province"), field("address_line"), field("phone"), field("email"),
                        field("tax_id"), account, SandboxStore::now()});
        // The profile row is what requireProfile tests; this changes the user's own type beside
        // it. Both must be written for the account to be a merchant everywhere.
        c.store().exec(QStringLiteral("UPDATE users SET user_type = 'merchant' WHERE id = ?"), {caller.user.id});
        c.console(QStringLiteral("Commerce « %1 » enregistré par %2 (frais %3).")
                      .arg(form.value(QLatin1String("business_name")).toString(), caller.user.email,
                           SandboxMoney::shown(fee, QStringLiteral("USD"))));
        return SandboxReply::ok({{"message", QStringLiteral("Votre commerce est enregistré.")},
                                 {"merchant_id", merchantId},
                                 {"transaction_id", op.id},
                                 {"fee_amount", SandboxMoney::text(fee)},
                                 {"currency", "USD"}});
    });
}

// ---- the point of sale

// GET /v1/merchant/payments?limit&offset&status
SandboxReply payments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The profile itself is not used. The call only turns away a caller without a commerce, who
    // would otherwise get an empty list.
    requireProfile(c, caller);
    const QString status = c.query(QStringLiteral("status"));
    bool ok = false;
    int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    // A limit that is missing, not a number, zero, negative or above 100 becomes 60. It is a
    // fallback and not a clamp: 100 is kept, but 150 gives 60 rows and not 100.
    if (!ok || limit <= 0 || limit > 100)
        limit = 60;
    // Text that is not a number converts to 0, and a negative offset is raised to 0, so a bad
    // value shows the first page instead of failing.
    const int offset = qMax(0, c.query(QStringLiteral("offset")).toInt());
    // The status is bound twice: the first test switches the filter off when the text is empty,
    // the second applies it. An unknown status is not refused and simply finds nothing. Sorting by
    // id after the date settles ties, so rows created at the same time do not change places
    // between pages.
    QSqlQuery q = c.store().exec(requestColumns
                                     + QStringLiteral("WHERE r.merchant_user_id = ? AND (? = '' OR r.status = ?)"
                                                      " ORDER BY r.created_at DESC, r.id LIMIT ? OFFSET ?"),
                                 {caller.user.id, status, status, limit, offset});
    QJsonArray list;
    while (q.next())
        list.append(requestJson(q));
    // The totals count every request; amounts are those of the paid ones in USD.
    QSqlQuery totals = c.store().exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN status = 'completed' AND currency = 'USD' THEN amount_units END), 0),"
                       " COALESCE(SUM(CASE WHEN status = 'completed' AND currency = 'USD' THEN amount_units - fee_units END), 0)"
                       " FROM merchant_payment_requests WHERE merchant_user_id = ?"),
        {caller.user.id});
    // An aggregate without GROUP BY returns one row even for a merchant with no requests. SUM over
    // no rows is NULL, which COALESCE turns into 0. The status filter and the page do not affect
    // these figures: for the three requests in seed, the count is 3, the amount 25.50 and the
    // settlement 25.25.
    totals.next();
    return SandboxReply::ok({{"payments", list},
                             {"stats", QJsonObject{{"total_transactions", totals.value(0).toLongLong()},
                                                   {"total_amount", SandboxMoney::text(totals.value(1).toLongLong())},
                                                   {"total_settlement", SandboxMoney::text(totals.value(2).toLongLong())}}}});
}

// POST /v1/merchant/payment-request {amount, currency, description?, reference?, pin?}
SandboxReply createRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const Profile profile = requireProfile(c, caller);
    // The amount is checked in two stages: first that it is a usable number, then, once the
    // currency is known, that it fits that currency's step. The second test cannot come before the
    // currency has been read.
    const qint64 amount = requireNumberUnits(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    requireCurrencyStep(amount, currency);
    // A merchant who has set no PIN may create a request without one. COALESCE maps a NULL hash to
    // empty text, so both forms of "no PIN" are treated alike.
    const bool hasPin = !c.store()
                             .scalar(QStringLiteral("SELECT COALESCE(pin_hash, '') FROM users WHERE id = ?"), {caller.user.id})
                             .toString()
                             .isEmpty();
    if (hasPin)
        c.requirePin(caller.user, body.value(QLatin1String("pin")), 400);
    const QString id = newId();
    // The code is what a customer presents to checkout and pay: MP and 10 uppercase digits, 12
    // characters in all. The UNIQUE constraint on payment_code backs the one-row lookups made with
    // it.
    const QString code = QStringLiteral("MP") + randomHex(10, true);
    // The fee is fixed now and stored with the request. pay charges the stored figure, so a later
    // change to feeOf leaves requests already issued as they were.
    const qint64 fee = feeOf(amount, currency);
    // Blank text becomes NULL, and longer text is cut to 140 characters without a refusal. The
    // merchant may thus find a shorter description in the list than the one sent.
    const auto optional = [&body](const char *key) {
        const QString text = body.value(QLatin1String(key)).toString().trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text.left(140));
    };
    c.store().exec(QStringLiteral("INSERT INTO merchant_payment_requests (id, merchant_user_id, payment_code, amount_units,"
                                  " currency, fee_units, description, reference, status, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                   {id, caller.user.id, code, amount, currency, fee, optional("description"), optional("reference"),
                    SandboxStore::now()});
    c.console(QStringLiteral("Demande de paiement %1 de %2 : %3").arg(code, profile.businessName,
                                                                      SandboxMoney::shown(amount, currency)));
    return SandboxReply::ok({{"request_id", id},
                             {"payment_code", code},
                             {"amount", SandboxMoney::text(amount)},
                             {"currency", currency},
                             {"fee_amount", SandboxMoney::text(fee)},
                             {"net_settlement", SandboxMoney::text(amount - fee)},
                             {"qr_data", QStringLiteral("ZORVANE:MERCHANT:") + code},
                             {"payment_url", QStringLiteral("/zorvane/checkout/") + code}});
}

// Hands back the query already standing on its row, so callers read value() straight away; another
// next() would step past the only row and lose it. The lookup is by code alone and is not limited
// to the merchant's own requests, because the customer is the one who makes it.
QSqlQuery requireRequest(SandboxContext &c, const QString &code)
{
    QSqlQuery q = c.store().exec(requestColumns + QStringLiteral("WHERE r.payment_code = ?"), {code});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande de paiement introuvable."), QStringLiteral("payment_not_found"));
    return q;
}

// Finds the shop through the request that carries the code. Without a profile it returns an empty
// object, so checkout still answers, whereas pay refuses the payment in that case.
QJsonObject merchantOf(SandboxContext &c, const QString &code)
{
    QSqlQuery m = c.store().exec(QStringLiteral("SELECT p.merchant_id, p.business_name, p.city FROM merchant_profiles p"
                                                " JOIN merchant_payment_requests r ON r.merchant_user_id = p.user_id"
                                                " WHERE r.payment_code = ?"),
                                 {code});
    if (!m.next())
        return {};
    return {{QStringLiteral("merchant_id"), m.value(0).toString()},
            {QStringLiteral("business_name"), m.value(1).toString()},
            {QStringLiteral("city"), m.value(2).toString()}};
}

// GET /v1/merchant/payment/{code}/checkout
SandboxReply checkout(SandboxContext &c)
{
    // Called for its refusal alone: the caller must be signed in, but who they are plays no part
    // in the answer.
    c.authenticate();
    const QString code = c.param(u"code");
    QSqlQuery q = requireRequest(c, code);
    QJsonObject payment = requestJson(q);
    // requestJson adds the payer's name once a request is paid. Whoever is signed in and has the
    // code can open this page, so the name is taken out here and stays in the merchant's own list.
    payment.remove(QStringLiteral("customer_first_name"));
    payment.remove(QStringLiteral("customer_last_name"));
    return SandboxReply::ok({{"payment", payment}, {"merchant", merchantOf(c, code)}});
}

// POST /v1/merchant/payment/{code}/pay {pin, transaction_pin}
SandboxReply pay(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The lookup, the status test, the ledger move and the update all run inside once, so a repeat
    // with the same key does not pay twice. A second customer comes with another key and is
    // stopped by the status test instead.
    return c.once(caller, QStringLiteral("merchant_payment"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString code = c.param(u"code");
        QSqlQuery q = requireRequest(c, code);
        const QString id = q.value(0).toString();
        // Compared with pending and not with completed, so a status added later would be refused
        // until it is allowed here on purpose.
        if (q.value(7).toString() != u"pending")
            throw refusal(409, QStringLiteral("Cette demande de paiement n’est plus en attente."),
                          QStringLiteral("payment_not_pending"));
        const qint64 amount = q.value(2).toLongLong();
        const qint64 fee = q.value(4).toLongLong();
        const QString currency = q.value(3).toString();
        QSqlQuery m = c.store().exec(QStringLiteral("SELECT p.account_id, p.business_name, p.user_id FROM merchant_profiles p"
                                                    " JOIN merchant_payment_requests r ON r.merchant_user_id = p.user_id"
                                                    " WHERE r.id = ?"),
                                     {id});
        if (!m.next())
            throw refusal(404, QStringLiteral("Marchand introuvable"), QStringLiteral("merchant_not_found"));
        // Checked on the user and not on the account, so a merchant is refused whichever of their
        // accounts is active.
        if (m.value(2).toString() == caller.user.id)
            throw refusal(422, QStringLiteral("Vous ne pouvez pas payer votre propre demande."),
                          QStringLiteral("self_payment"));
        // The active account pays when there is one; otherwise the caller's own account does.
        const QString payer = caller.user.activeAccountId.isEmpty() ? caller.user.accountId : caller.user.activeAccountId;
        const QString label = q.value(5).toString().isEmpty() ? QStringLiteral("Paiement marchand") : q.value(5).toString();
        // The net amount goes to the account named in the merchant's profile and the fee is passed
        // beside it. The two add up to the request's amount: for 25.50 with a fee of 0.25, units
        // is 25.25. Passing the full amount as units would count the fee twice. Each side gets its
        // own text, the shop's name for the payer and the payer's name for the shop.
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = payer,
                        .to = m.value(0).toString(),
                        .currency = currency,
                        .units = amount - fee,
                        .fee = fee,
                        .kind = QStringLiteral("merchant_payment"),
                        .fromText = QStringLiteral("Paiement — %1").arg(m.value(1).toString()),
                        .toText = QStringLiteral("%1 — %2").arg(label, caller.user.name())});
        // Taken once the ledger has accepted the move. If move refuses, for want of funds for
        // instance, the exception leaves the request pending and it can be paid later.
        const QString at = SandboxStore::now();
        // Closes the request and links it to the ledger. receiptFields finds the request again
        // through transaction_id and recognises the payer by customer_id, so both must be written
        // with the status.
        c.store().exec(QStringLiteral("UPDATE merchant_payment_requests SET status = 'completed', customer_id = ?,"
                                      " transaction_id = ?, paid_at = ? WHERE id = ?"),
                       {caller.user.id, op.id, at, id});
        // A deal's order paid here is reserved: one unit fewer for sale.
        c.store().exec(QStringLiteral("UPDATE merchant_extras_offers SET sold = sold + 1 WHERE id IN"
                                      " (SELECT offer_id FROM merchant_extras_orders WHERE payment_code = ?)"),
                       {code});
        // The merchant is told the full amount the customer paid, not the net sum credited. The
        // code in the payload lets the client link the notice to its request.
        c.notify(m.value(2).toString(), QStringLiteral("merchant_payment"), QStringLiteral("Paiement reçu"),
                 QStringLiteral("%1 a payé %2.").arg(caller.user.name(), SandboxMoney::shown(amount, currency)),
                 {{QStringLiteral("payment_code"), code}});
        c.console(QStringLiteral("Demande %1 payée par %2").arg(code, caller.user.email));
        return SandboxReply::ok({{"status", "completed"},
                                 {"transaction_id", op.id},
                                 {"operation_id", op.id},
                                 {"reference", op.reference},
                                 {"payment_code", code},
                                 {"amount", SandboxMoney::text(amount)},
                                 {"currency", currency}});
    });
}

// The receipt of a shop payment: the order it paid, the shop by its name,
// and the fee on the side that bears it. The merchant bears it, so the
// payer reads the whole amount, no fee and the same total as the checkout
// showed; the shop reads what it received and the fee kept from it.
void receiptFields(SandboxStore &store, const QString &viewerId, QJsonObject &receipt)
{
    // Receipts of other kinds pass through untouched. The kind compared is the one pay gives to
    // its ledger move, so the two strings must stay equal.
    if (receipt.value(QLatin1String("kind")).toString() != u"merchant_payment")
        return;
    QSqlQuery q = store.exec(QStringLiteral("SELECT r.reference, r.description, r.amount_units, r.fee_units,"
                                            " p.business_name, r.customer_id FROM merchant_payment_requests r"
                                            " JOIN merchant_profiles p ON p.user_id = r.merchant_user_id"
                                            " WHERE r.transaction_id = ?"),
                             {receipt.value(QLatin1String("operation_id")).toString()});
    // An operation that no request refers to leaves the receipt as it was, which is better than a
    // half-filled one.
    if (!q.next())
        return;
    if (!q.value(0).toString().isEmpty())
        receipt.insert(QStringLiteral("order_reference"), q.value(0).toString());
    if (!q.value(1).toString().isEmpty())
        receipt.insert(QStringLiteral("description"), q.value(1).toString());
    // toObject() returns a copy, so the changed object has to be put back with the insert below.
    // Other fields already in the recipient are kept, and a missing recipient starts as an empty
    // object.
    QJsonObject shop = receipt.value(QLatin1String("recipient")).toObject();
    shop.insert(QStringLiteral("name"), q.value(4).toString());
    receipt.insert(QStringLiteral("recipient"), shop);
    receipt.insert(QStringLiteral("recipient_name"), q.value(4).toString());
    const qint64 amount = q.value(2).toLongLong();
    const qint64 fee = q.value(3).toLongLong();
    receipt.insert(QStringLiteral("merchant_fee"), SandboxMoney::text(fee));
    // What the customer paid, of which the shop received all but the fee.
    receipt.insert(QStringLiteral("paid_amount"), SandboxMoney::text(amount));
    // Only the customer's receipt has its figures replaced. For the 25.50 example they read amount
    // 25.50, fee 0 and total 25.50, with 0.25 shown as merchant_fee. For other viewers, the shop
    // included, amount and fee stay as they arrived.
    if (viewerId == q.value(5).toString()) {
        receipt.insert(QStringLiteral("amount"), SandboxMoney::text(amount));
        receipt.insert(QStringLiteral("fee"), SandboxMoney::text(0));
        receipt.insert(QStringLiteral("total_debited"), SandboxMoney::text(amount));
        receipt.insert(QStringLiteral("total_amount"), SandboxMoney::text(amount));
    }
}

// ---- the merchant portal

QJsonObject keyJson(const QSqlQuery &q)
{
    QJsonArray scopes;
    // Scopes are stored as the text of a JSON array. Text that does not parse gives an empty array
    // and not an error.
    for (const QJsonValue &scope : QJsonDocument::fromJson(q.value(4).toString().toUtf8()).array())
        scopes.append(scope);
    // The display key joins the stored prefix and last four characters around an ellipsis, enough
    // for a merchant to tell keys apart when the full key can no longer be shown.
    QJsonObject key{{QStringLiteral("key_id"), q.value(0).toString()},
                    {QStringLiteral("name"), q.value(1).toString()},
                    {QStringLiteral("environment"), q.value(2).toString()},
                    {QStringLiteral("key_prefix"), q.value(3).toString()},
                    {QStringLiteral("display_key"), q.value(3).toString() + QStringLiteral("…") + q.value(5).toString()},
                    {QStringLiteral("scopes"), scopes},
                    {QStringLiteral("status"), q.value(6).toString()},
                    {QStringLiteral("created_at"), q.value(7).toString()}};
    if (!q.value(8).toString().isEmpty())
        key.insert(QStringLiteral("last_used_at"), q.value(8).toString());
    if (!q.value(9).toString().isEmpty())
        key.insert(QStringLiteral("expires_at"), q.value(9).toString());
    return key;
}

// GET /v1/merchant-portal/settings
SandboxReply settings(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Profile p = requireProfile(c, caller);
    // The webhook secret appears only as a yes or no. The address is added further down only if
    // one is set.
    QJsonObject data{{"merchant_id", p.merchantId},
                     {"business_name", p.businessName},
                     {"status", p.status},
                     {"webhook_secret_configured", p.webhookSecret}};
    if (!p.webhookUrl.isEmpty())
        data.insert(QStringLiteral("webhook_url"), p.webhookUrl);
    // What the shop registered, as its registration form asked it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT business_type, city, province, address_line, phone, email, tax_id"
                                                " FROM merchant_profiles WHERE user_id = ?"),
                                 {caller.user.id});
    if (q.next()) {
        // These names must follow the order of the SELECT above, since column i is published under
        // keys[i]. Adding a field means changing the query, this array and the loop's bound of 7.
        const char *keys[] = {"business_type", "city", "province", "address_line", "phone", "email", "tax_id"};
        for (int i = 0; i < 7; ++i) {
            if (!q.value(i).isNull() && !q.value(i).toString().isEmpty())
                data.insert(QLatin1String(keys[i]), q.value(i).toString());
        }
    }
    return SandboxReply::ok({{"data", data}});
}

// Shared by the list and by the answer to a creation so that keyJson can serve both. Its column
// order is the one keyJson counts on, from 0 for id to 9 for expires_at, and the trailing space
// separates it from the appended WHERE.
const QString keyColumns = QStringLiteral(
    "SELECT id, name, environment, prefix, scopes, last_four, status, created_at, last_used_at, expires_at"
    " FROM merchant_api_keys ");

// GET /v1/merchant-portal/api-keys
SandboxReply keys(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireProfile(c, caller);
    // Revoked keys are listed too, with their status, because revokeKey keeps the row.
    QSqlQuery q = c.store().exec(keyColumns + QStringLiteral("WHERE user_id = ? ORDER BY created_at DESC, id"),
                                 {caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(keyJson(q));
    return SandboxReply::ok({{"data", list}});
}

// The only scopes createKey accepts. Names are compared exactly, so a difference in case is enough
// for a refusal.
const QStringList knownScopes = {QStringLiteral("invoice:create"), QStringLiteral("payment:read"),
                                 QStringLiteral("payment-link:create"), QStringLiteral("webhook:update")};

// POST /v1/merchant-portal/api-keys {name, environment, scopes, expires_at?}
SandboxReply createKey(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireProfile(c, caller);
    const QJsonObject &body = c.body();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    const QString environment = body.value(QLatin1String("environment")).toString();
    if (name.isEmpty() || name.size() > 80)
        throw refusal(400, QStringLiteral("Donnez un nom à la clé."), QStringLiteral("invalid_name"));
    if (environment != u"test" && environment != u"live")
        throw refusal(400, QStringLiteral("Environnement inconnu."), QStringLiteral("invalid_environment"));
    QJsonArray scopes;
    // One unknown scope refuses the whole request, so a key is not created with fewer rights than
    // were asked for. An entry that is not a string reads as empty text and is refused the same
    // way. Duplicates are merged: payment:read sent twice is stored once.
    for (const QJsonValue &scope : body.value(QLatin1String("scopes")).toArray()) {
        if (!knownScopes.contains(scope.toString()))
            throw refusal(400, QStringLiteral("Portée inconnue."), QStringLiteral("invalid_scope"));
        if (!scopes.contains(scope))
            scopes.append(scope);
    }
    // Also reached when scopes is missing or is not an array, since toArray() then gives an empty
    // list and the loop does not run.
    if (scopes.isEmpty())
        throw refusal(400, QStringLiteral("Choisissez au moins une portée."), QStringLiteral("scope_required"));
    QString expires;
    const QString expiresText = body.value(QLatin1String("expires_at")).toString().trimmed();
    if (!expiresText.isEmpty()) {
        // The refusal text asks for a space between date and time, which is replaced by the ISO
        // separator before parsing. A time without an offset is read in the server's local zone
        // and converted to UTC below. A date alone means midnight, so today's date is already past
        // and is refused.
        const QDateTime at = QDateTime::fromString(QString(expiresText).replace(u' ', u'T'), Qt::ISODate);
        if (!at.isValid() || at <= QDateTime::currentDateTimeUtc())
            throw refusal(400, QStringLiteral("Date d’expiration invalide : indiquez une date future AAAA-MM-JJ HH:mm:ss."),
                          QStringLiteral("invalid_expiry"));
        expires = SandboxStore::isoTime(at.toUTC());
    }
    // The prefix holds the environment and 6 random digits, 14 characters in total, and is stored
    // in clear to identify the key. The secret continues it with 40 more digits, making 54
    // characters.
    const QString prefix = (environment == u"live" ? QStringLiteral("zv_live_") : QStringLiteral("zv_test_")) + randomHex(6, false);
    const QString secret = prefix + randomHex(40, false);
    const QString id = newId();
    // The hash covers the whole key, prefix included, so checking a presented key means hashing
    // all of it. The last four characters come from the 40 random digits that are otherwise not
    // stored. An absent expiry is saved as NULL, which keyJson leaves out.
    c.store().exec(QStringLiteral("INSERT INTO merchant_api_keys (id, user_id, name, environment, prefix, last_four,"
                                  " secret_hash, scopes, status, created_at, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'active', ?, ?)"),
                   {id, caller.user.id, name, environment, prefix, secret.right(4), sha256(secret),
                    QString::fromUtf8(QJsonDocument(scopes).toJson(QJsonDocument::Compact)), SandboxStore::now(),
                    expires.isEmpty() ? QVariant() : QVariant(expires)});
    // The secret is in this answer only; the console names the key, never its secret.
    c.console(QStringLiteral("Clé API « %1 » créée par %2 (%3…)").arg(name, caller.user.email, prefix));
    // The row is read back so that this answer has the same shape as an entry of the list. The
    // secret is then added to the answer alone, as the row has only its hash.
    QSqlQuery q = c.store().exec(keyColumns + QStringLiteral("WHERE id = ?"), {id});
    q.next();
    QJsonObject data = keyJson(q);
    data.insert(QStringLiteral("api_key"), secret);
    return SandboxReply::ok({{"data", data}});
}

// DELETE /v1/merchant-portal/api-keys/{id}
SandboxReply revokeKey(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireProfile(c, caller);
    const QString id = c.param(u"id");
    // The user id is part of the search, so another merchant's key gives the same 404 as one that
    // does not exist, and the caller learns nothing about it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status FROM merchant_api_keys WHERE id = ? AND user_id = ?"),
                                 {id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Clé API introuvable."), QStringLiteral("api_key_not_found"));
    // The row is marked and not deleted, which keeps the key visible in the list. Revoking it
    // again succeeds too and moves revoked_at to the later time.
    c.store().exec(QStringLiteral("UPDATE merchant_api_keys SET status = 'revoked', revoked_at = ? WHERE id = ?"),
                   {SandboxStore::now(), id});
    return SandboxReply::ok({{"message", QStringLiteral("Clé révoquée.")}});
}

// PUT /v1/merchant-portal/webhook {webhook_url, webhook_secret?}
SandboxReply webhook(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireProfile(c, caller);
    const QJsonObject &body = c.body();
    const QString url = body.value(QLatin1String("webhook_url")).toString().trimmed();
    // Payment notifications carry what was paid: only an absolute https
    // address on a named host (a domain, not a bare machine name) takes them.
    const QUrl parsed(url, QUrl::StrictMode);
    const QString host = parsed.host();
    if (url.isEmpty() || url.size() > 500 || !parsed.isValid() || parsed.scheme() != u"https" || host.isEmpty()
        || !host.contains(u'.') || host.startsWith(u'.') || host.endsWith(u'.') || !parsed.userInfo().isEmpty())
        throw refusal(400, QStringLiteral("Adresse du webhook invalide : indiquez une adresse https complète."),
                      QStringLiteral("invalid_webhook_url"));
    QString secret = body.value(QLatin1String("webhook_secret")).toString().trimmed();
    // Remembered before the secret is filled in, because afterwards a generated secret and a
    // chosen one look alike, and the answer must tell them apart.
    const bool made = secret.isEmpty();
    if (made)
        secret = QStringLiteral("whsec_") + randomHex(40, false);
    // Address and secret are replaced together. A merchant who changes only the address and sends
    // no secret therefore gets a new one, and the former secret no longer matches the stored hash.
    c.store().exec(QStringLiteral("UPDATE merchant_profiles SET webhook_url = ?, webhook_secret_hash = ? WHERE user_id = ?"),
                   {url, sha256(secret), caller.user.id});
    QJsonObject answer{{"message", QStringLiteral("Webhook enregistré.")}, {"webhook_url", url}};
    // A secret the service made is given once; one the merchant chose is not echoed.
    if (made)
        answer.insert(QStringLiteral("webhook_secret"), secret);
    return SandboxReply::ok(answer);
}

// Writes fixed merchant and payment codes into UNIQUE columns, so it needs tables that do not hold
// these rows yet; a second run on the same data would conflict. It also needs the demo users,
// whose ids and account the rows refer to. Dates are counted back from the present, so the demo
// looks recent whenever it is created.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.exec(QStringLiteral("INSERT INTO merchant_profiles (user_id, merchant_id, business_name, business_type, city,"
                              " province, address_line, phone, email, account_id, status, webhook_url, webhook_secret_hash,"
                              " created_at) VALUES (?, 'MER-0B07C1A3', 'Boutique Kivu', 'retail', 'Kinshasa', 'Kinshasa',"
                              " 'Avenue du Commerce 12, Gombe', ?, ?, ?, 'active', ?, ?, ?)"),
               {boutique.id, boutique.phone, boutique.email, boutique.accountId,
                QStringLiteral("https://boutique-kivu.example.cd/zorvane/webhook"), sha256(QStringLiteral("whsec_demo")),
                SandboxStore::isoTime(now.addDays(-120))});
    // Amounts with cents are multiplied before they are divided: 2550 * whole / 100 is 25.50,
    // whereas 2550 / 100 * whole would lose the half and give 25.
    const qint64 whole = SandboxMoney::unitsPerWhole;
    // Paid by Amani (the money is in the seeded balances), then one waiting.
    store.exec(QStringLiteral("INSERT INTO merchant_payment_requests (id, merchant_user_id, payment_code, amount_units,"
                              " currency, fee_units, description, reference, status, customer_id, transaction_id,"
                              " created_at, paid_at) VALUES (?, ?, 'MP0A1B2C3D4E', ?, 'USD', ?, 'Paiement Zorvane',"
                              " 'CMD-1042', 'completed', ?, ?, ?, ?)"),
               {newId(), boutique.id, 2550 * whole / 100, 25 * whole / 100, amani.id, newId(),
                SandboxStore::isoTime(now.addDays(-2)), SandboxStore::isoTime(now.addDays(-2).addSecs(120))});
    // Stays pending, so it has no customer, transaction or payment date. It is in CDF and is
    // therefore counted in the merchant's total of requests but not in the USD sums.
    store.exec(QStringLiteral("INSERT INTO merchant_payment_requests (id, merchant_user_id, payment_code, amount_units,"
                              " currency, fee_units, description, reference, status, created_at)"
                              " VALUES (?, ?, 'MP5F6E7D8C9B', ?, 'CDF', ?, 'Paiement Zorvane', 'CMD-1043', 'pending', ?)"),
               {newId(), boutique.id, 15000 * whole, 150 * whole, SandboxStore::isoTime(now.addSecs(-3600))});
    // A furniture order waiting too, above what Amani holds in dollars: its
    // payment is refused before any PIN.
    store.exec(QStringLiteral("INSERT INTO merchant_payment_requests (id, merchant_user_id, payment_code, amount_units,"
                              " currency, fee_units, description, reference, status, created_at)"
                              " VALUES (?, ?, 'MP7A6B5C4D3E', ?, 'USD', ?, 'Paiement Zorvane', 'CMD-1044', 'pending', ?)"),
               {newId(), boutique.id, 2000 * whole, 20 * whole, SandboxStore::isoTime(now.addSecs(-7200))});
    store.exec(QStringLiteral("INSERT INTO merchant_api_keys (id, user_id, name, environment, prefix, last_four, secret_hash,"
                              " scopes, status, created_at, last_used_at) VALUES (?, ?, 'Boutique en ligne', 'live',"
                              " 'zv_live_4f2a9c', '7d1e', ?, ?, 'active', ?, ?)"),
               {newId(), boutique.id, sha256(QStringLiteral("zv_live_4f2a9c-demo")),
                QStringLiteral("[\"invoice:create\",\"payment:read\"]"), SandboxStore::isoTime(now.addDays(-30)),
                SandboxStore::isoTime(now.addDays(-1))});
}

// The lambda is called on the spot while this namespace-scope object is being initialised, so the
// feature is described without a call from elsewhere. It comes last because it refers to the
// handlers, seed and receiptFields defined above.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("merchant");
    // IF NOT EXISTS lets these statements run on a database that already has the tables, but it
    // does not alter them: a column added to the text reaches only a newly created table. Columns
    // without NOT NULL are those that the handlers may leave as NULL.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_profiles (user_id TEXT PRIMARY KEY, merchant_id TEXT NOT NULL"
                       " UNIQUE, business_name TEXT NOT NULL, business_type TEXT NOT NULL, city TEXT NOT NULL, province TEXT,"
                       " address_line TEXT, phone TEXT, email TEXT, tax_id TEXT, account_id TEXT NOT NULL,"
                       " status TEXT NOT NULL, webhook_url TEXT, webhook_secret_hash TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_register_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, fee_units INTEGER NOT NULL, form TEXT NOT NULL, expires_at TEXT NOT NULL,"
                       " used INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_payment_requests (id TEXT PRIMARY KEY,"
                       " merchant_user_id TEXT NOT NULL, payment_code TEXT NOT NULL UNIQUE, amount_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, fee_units INTEGER NOT NULL, description TEXT, reference TEXT,"
                       " status TEXT NOT NULL, customer_id TEXT, transaction_id TEXT, created_at TEXT NOT NULL, paid_at TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS merchant_api_keys (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " name TEXT NOT NULL, environment TEXT NOT NULL, prefix TEXT NOT NULL, last_four TEXT NOT NULL,"
                       " secret_hash TEXT NOT NULL, scopes TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL,"
                       " last_used_at TEXT, expires_at TEXT, revoked_at TEXT)"),
    };
    feature.seed = seed;
    // Entries are filled by position, so the trailing numbers and flags depend on their place. The
    // two handlers that run under once, registerMerchant and pay, are also the two with true in
    // the fifth place.
    feature.routes = {
        {"POST", "/v1/merchant/register/quote", registerQuote},
        {"POST", "/v1/merchant/register", registerMerchant, 0, true},
        {"GET", "/v1/merchant/payments", payments},
        {"POST", "/v1/merchant/payment-request", createRequest, 0, false, false, true},
        {"GET", "/v1/merchant/payment/{code}/checkout", checkout},
        {"POST", "/v1/merchant/payment/{code}/pay", pay, 0, true},
        {"GET", "/v1/merchant-portal/settings", settings},
        {"GET", "/v1/merchant-portal/api-keys", keys},
        {"POST", "/v1/merchant-portal/api-keys", createKey},
        {"DELETE", "/v1/merchant-portal/api-keys/{id}", revokeKey},
        {"PUT", "/v1/merchant-portal/webhook", webhook},
    };
    feature.receiptFields = receiptFields;
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
