// Targeted vouchers of the sandbox: an organisation funds a batch of kits
// for named beneficiaries at one partner merchant. The batch is quoted,
// then issued once per key: its total leaves the organisation's account for
// the batch's pot and every beneficiary gets a private code. At the
// merchant, a code is checked, the voucher taken in charge (with the PIN),
// and the kit handed over, which pays the voucher's value to the merchant;
// a manager closes another staff member's claim, and the issuer gives back
// the vouchers not taken in charge once the batch has expired, both back
// to the organisation's account.
//
// Demo rows: Ecole Amani may fund kits at the boutique ("Boutique Kivu");
// its batch "Kits scolaires" holds four vouchers of 15 USD (KIT-4821-B1D0,
// Bintou's, for the boutique to check; Chantal's, which the boutique took in
// charge; Joseph's and Patrick's, which another staff member took in charge
// and a manager may close), and its expired batch "Kits de Noël" still holds
// one voucher to give back.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Ties the seeded partnership and both seeded batches to one organisation. The partnership makes
// it appear in options and lets quote accept the boutique for it.
const QString school = QStringLiteral("org-ecole-amani");
// A claimed_by value that is not the boutique's id. Vouchers holding it show claim_owned false to
// the boutique, and settle lets the boutique release them but not confirm them.
const QString otherStaff = QStringLiteral("5a1c0d2e-00ff-4a00-8000-0000000000ff");

// Names the ledger pot that holds a batch's money. The kind must stay equal to the one registered
// in feature.pots, which maps it to the reserved_units column of tv_batches; otherwise moves would
// no longer reach that column.
QString potOf(const QString &batchId)
{
    return SandboxLedger::pot(u"targeted_voucher", batchId);
}

// Names the pot that funds a batch and that receives the money back from expire and from a
// release. It is keyed by the plain organisation id, which options also hands out as the
// account_id.
QString organizationPot(const QString &orgId)
{
    return SandboxLedger::pot(u"organization", orgId);
}

// Builds the 422 refusal shared by the input checks of quote, claim and expire. It returns the
// refusal, so a caller has to throw it to stop the handler.
SandboxRefusal invalid(const QString &message)
{
    return refusal(422, message, QStringLiteral("targeted_voucher_invalid"));
}

// Gives one answer for an unknown code and for a voucher of another merchant, because
// merchantVoucher filters on both at once and cannot tell the two cases apart.
SandboxRefusal voucherNotFound()
{
    return refusal(404, QStringLiteral("Bon introuvable pour ce marchand."), QStringLiteral("targeted_voucher_not_found"));
}

// GET /v1/targeted-vouchers/options: the caller's organisations with a partnership.
SandboxReply options(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The inner join drops organisations without a partner. DISTINCT is needed because the join
    // gives one row per partnership: an organisation with three merchants would otherwise be
    // listed three times, each time with all three merchants.
    QSqlQuery o = c.store().exec(QStringLiteral("SELECT DISTINCT o.id, o.name FROM organizations o JOIN tv_partnerships p"
                                                " ON p.organization_id = o.id WHERE o.owner_id = ? ORDER BY o.name"),
                                 {caller.user.id});
    QJsonArray list;
    while (o.next()) {
        QJsonArray merchants;
        // Runs once per organisation, on a separate query object, so that the outer query keeps
        // its place while the merchants are read.
        QSqlQuery m = c.store().exec(QStringLiteral("SELECT merchant_user_id, merchant_name FROM tv_partnerships"
                                                    " WHERE organization_id = ? ORDER BY merchant_name"),
                                     {o.value(0).toString()});
        while (m.next())
            merchants.append(QJsonObject{{"merchant_id", m.value(0).toString()}, {"name", m.value(1).toString()}});
        // The single account carries the organisation's own id. The client sends it back as
        // source_account_id, and quote refuses any value that differs from organization_id.
        list.append(QJsonObject{{"organization_id", o.value(0).toString()},
                                {"name", o.value(1).toString()},
                                {"accounts", QJsonArray{QJsonObject{{"account_id", o.value(0).toString()},
                                                                    {"label", QStringLiteral("Compte de l’organisation")}}}},
                                {"merchants", merchants}});
    }
    return SandboxReply::ok({{"data", QJsonObject{{"organizations", list}}}});
}

// Readers take these columns by position: 4 is the unit value, 5 the reserve, 6 the items, 7 the
// expiry and 8 the voucher count. A new column belongs at the end, or the indexes in batches and
// batchDetail shift. The count takes in vouchers of every status. The text ends in a space so that
// a WHERE clause can be appended.
const QString batchColumns = QStringLiteral(
    "SELECT b.id, b.title, b.merchant_name, b.currency, b.unit_units, b.reserved_units, b.items, b.expires_at,"
    " (SELECT COUNT(*) FROM tv_vouchers v WHERE v.batch_id = b.id) FROM tv_batches b ");

// GET /v1/targeted-vouchers/batches
SandboxReply batches(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(batchColumns + QStringLiteral("WHERE b.issuer_id = ? ORDER BY b.created_at DESC LIMIT 50"),
                                 {caller.user.id});
    QJsonArray list;
    // The total is the unit value times the number of vouchers, not what is left in the reserve.
    // For the seeded school kits it is 15 x 4 = 60 USD, and it stays 60 after vouchers are
    // delivered, released or expired, since their rows are kept.
    while (q.next())
        list.append(QJsonObject{{"batch_id", q.value(0).toString()},
                                {"title", q.value(1).toString()},
                                {"merchant_name", q.value(2).toString()},
                                {"total_amount", SandboxMoney::text(q.value(4).toLongLong() * q.value(8).toLongLong())},
                                {"currency", q.value(3).toString()}});
    return SandboxReply::ok({{"data", QJsonObject{{"batches", list}}}});
}

// Tells whether the stored time has been reached. The comparison is made in UTC and includes the
// limit itself, so a voucher is already expired at the exact second of its expires_at.
bool expired(const QString &at)
{
    return QDateTime::fromString(at, Qt::ISODate) <= QDateTime::currentDateTimeUtc();
}

QJsonObject batchDetail(SandboxContext &c, const QString &callerId, const QString &id)
{
    // The issuer is part of the condition, so another user's batch gets the same 404 as an unknown
    // one. The expire handler has no ownership check of its own and relies on this one.
    QSqlQuery q = c.store().exec(batchColumns + QStringLiteral("WHERE b.id = ? AND b.issuer_id = ?"), {id, callerId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Lot introuvable."), QStringLiteral("targeted_voucher_batch_not_found"));
    // Computed once, so that can_claim on the vouchers and the batch's own expired flag cannot
    // disagree if the limit passes while the rows are being read.
    const bool over = expired(q.value(7).toString());
    QJsonArray vouchers;
    QSqlQuery v = c.store().exec(QStringLiteral("SELECT reference, name, status, code FROM tv_vouchers WHERE batch_id = ?"
                                                " ORDER BY reference"),
                                 {id});
    while (v.next()) {
        // Passing the date does not change the stored status; only the expire handler does. The
        // seeded N01 therefore still reads "active" after its date while can_claim is already
        // false, which is why both values are tested here.
        QJsonObject voucher{{"beneficiary_name", v.value(1).toString()},
                            {"beneficiary_reference", v.value(0).toString()},
                            {"status", v.value(2).toString()},
                            {"can_claim", v.value(2).toString() == u"active" && !over}};
        // The issuer sees a code while the voucher is active, so that it can be passed on to the
        // beneficiary. Once the voucher is claimed, delivered, released or expired, the key is
        // left out altogether rather than sent empty.
        if (v.value(2).toString() == u"active")
            voucher.insert("code", v.value(3).toString());
        vouchers.append(voucher);
    }
    // The reserved amount is the current balance of the pot, so it shrinks with each delivery,
    // release or expiry, unlike the total shown by batches. The items are stored as JSON text and
    // are parsed back into an array here.
    return QJsonObject{{"batch_id", id},
                       {"title", q.value(1).toString()},
                       {"merchant_name", q.value(2).toString()},
                       {"expires_at", q.value(7).toString()},
                       {"reserved_amount", SandboxMoney::text(q.value(5).toLongLong())},
                       {"currency", q.value(3).toString()},
                       {"items", QJsonDocument::fromJson(q.value(6).toString().toUtf8()).array()},
                       {"vouchers", vouchers},
                       {"expired", over}};
}

// GET /v1/targeted-vouchers/batches/{id}
SandboxReply batch(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{"data", batchDetail(c, caller.user.id, c.param(u"id"))}});
}

// POST /v1/targeted-vouchers/quote
SandboxReply quote(SandboxContext &c)
{
    // Checks the whole request and stores it as a quote; no money moves yet. The issue handler
    // later works from the stored row alone, so a rule that a batch must meet has to be enforced
    // here.
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString org = body.value(QLatin1String("organization_id")).toString();
    // Two conditions give the same refusal: the caller must own the organisation, and the source
    // account must be the organisation's own, whose id equals the organisation id.
    if (!c.store().exec(QStringLiteral("SELECT 1 FROM organizations WHERE id = ? AND owner_id = ?"), {org, caller.user.id}).next()
        || body.value(QLatin1String("source_account_id")).toString() != org)
        throw accountForbidden();
    // Besides proving the partnership, this fetches the merchant's name from the table, so the
    // name kept in the quote does not depend on what the client sent.
    QSqlQuery m = c.store().exec(QStringLiteral("SELECT merchant_name FROM tv_partnerships WHERE organization_id = ? AND merchant_user_id = ?"),
                                 {org, body.value(QLatin1String("merchant_id")).toString()});
    if (!m.next())
        throw invalid(QStringLiteral("Ce marchand n’est pas partenaire de l’organisation."));
    // The length is measured after trimming, so a title made of spaces counts as empty. The stored
    // body still holds the untrimmed text, which is why issue trims it again.
    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    if (title.isEmpty() || title.size() > 120)
        throw invalid(QStringLiteral("Indiquez le titre du lot."));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 unit = requireAmount(body.value(QLatin1String("unit_amount")));
    // Comes after both values have been read, because whether an amount is acceptable here depends
    // on its currency.
    requireCurrencyStep(unit, currency);
    const QJsonValue days = body.value(QLatin1String("valid_days"));
    // Accepts whole JSON numbers from 1 to 365. The string "30" fails isDouble; 30.5 makes toInt
    // fall back to 0, which is below 1; 0 and 366 are out of range.
    if (!days.isDouble() || days.toInt() < 1 || days.toInt() > 365 || days.toDouble() != double(days.toInt()))
        throw invalid(QStringLiteral("Validité de 1 à 365 jours."));
    // A missing field or one that is not an array becomes an empty array, so the test for
    // emptiness covers those cases too.
    const QJsonArray items = body.value(QLatin1String("items")).toArray();
    if (items.isEmpty() || items.size() > 30)
        throw invalid(QStringLiteral("Indiquez de 1 à 30 articles."));
    for (const QJsonValue &item : items) {
        const QJsonValue quantity = item.toObject().value(QLatin1String("quantity"));
        // The same reading as for the days: a missing quantity is not a number, and 2.5 turns into
        // 0 through toInt, so both are refused along with 0 and 1001.
        if (!quantity.isDouble() || quantity.toInt() < 1 || quantity.toInt() > 1000)
            throw invalid(QStringLiteral("Chaque article doit avoir une quantité entière."));
    }
    // One voucher is created per entry, so this limit also bounds the insert loop in issue to 200
    // rows.
    const QJsonArray people = body.value(QLatin1String("beneficiaries")).toArray();
    if (people.isEmpty() || people.size() > 200)
        throw invalid(QStringLiteral("Indiquez de 1 à 200 bénéficiaires."));
    // Each beneficiary gets one voucher of the same value: 15 USD for four people makes 60 USD.
    // The total is therefore an exact multiple of the count, which lets issue recover the unit
    // value by division without a remainder.
    const qint64 total = unit * people.size();
    const QString id = SandboxStore::randomHex(16);
    // A copy is needed because the request body is a const reference. Inserting merchant_name
    // replaces any value the client sent under that key, so issue can read the partnership's name
    // straight from the stored body.
    QJsonObject kept = body;
    kept.insert("merchant_name", m.value(0).toString());
    // Computed once and used for both the stored row and the reply, so the client is shown exactly
    // the limit that issue will apply.
    const QString until = expiry(quoteMinutes);
    c.store().exec(QStringLiteral("INSERT INTO tv_quotes (id, user_id, body, total_units, currency, expires_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)), total, currency,
                    until});
    return SandboxReply::ok({{"data", QJsonObject{{"quote_id", id},
                                                  {"title", title},
                                                  {"merchant_name", m.value(0).toString()},
                                                  {"items", items},
                                                  {"beneficiaries", people},
                                                  {"valid_days", days.toInt()},
                                                  {"unit_amount", SandboxMoney::text(unit)},
                                                  {"total_amount", SandboxMoney::text(total)},
                                                  // A batch bears no fee: its whole total goes to its reserve.
                                                  {"fee_amount", SandboxMoney::text(0)},
                                                  {"total_debited", SandboxMoney::text(total)},
                                                  {"currency", currency},
                                                  {"expires_at", until}}}});
}

// Cuts the random digits after the fourth: 4821B1D0 becomes KIT-4821-B1D0. The upper case matters,
// since preview and claim turn the typed code into upper case and then look for an exact match.
QString newCode()
{
    const QString hex = SandboxStore::randomHex(4).toUpper();
    return QStringLiteral("KIT-") + hex.left(4) + u'-' + hex.mid(4);
}

// POST /v1/targeted-vouchers/issue {quote_id}: the batch funded, once per key.
SandboxReply issue(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The quote lookup, the new rows and the transfer all sit inside this callback, so that they
    // belong to the single run allowed per key. A second issue of the same quote under another key
    // finds the quote deleted and is refused as expired.
    return c.once(caller, QStringLiteral("targeted_voucher_issue"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // The quote must belong to the caller and still be in time. The times are compared as
        // text, so the stored expiry and the current time have to share one format that sorts in
        // time order.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT body, total_units, currency FROM tv_quotes WHERE id = ? AND user_id = ?"
                                                    " AND expires_at > ?"),
                                     {body.value(QLatin1String("quote_id")).toString(), caller.user.id, SandboxStore::now()});
        if (!q.next())
            throw quoteExpired();
        const QJsonObject kept = QJsonDocument::fromJson(q.value(0).toString().toUtf8()).object();
        const qint64 total = q.value(1).toLongLong();
        const QString currency = q.value(2).toString();
        // Uses up the quote, so that one quote funds at most one batch. Its values were copied
        // into local variables first and no longer depend on the row.
        c.store().exec(QStringLiteral("DELETE FROM tv_quotes WHERE id = ?"), {body.value(QLatin1String("quote_id")).toString()});
        const QString org = kept.value(QLatin1String("organization_id")).toString();
        const QJsonArray people = kept.value(QLatin1String("beneficiaries")).toArray();
        const QString id = newId();
        // Undoes the multiplication made by quote: 60 USD for four people gives 15 each. The lower
        // bound of 1 guards the division against an empty list, which quote already refuses.
        const qint64 unit = total / std::max<qint64>(1, people.size());
        // The row has to exist before the transfer, because the batch's pot is a column of it. The
        // reserve starts at 0 and the transfer fills it; writing the total here as well would
        // count the money twice. The validity runs from the moment of issue, not from the quote:
        // 30 days means 30 days after this insert.
        c.store().exec(QStringLiteral("INSERT INTO tv_batches (id, organization_id, issuer_id, merchant_user_id, merchant_name, title,"
                                      " currency, unit_units, reserved_units, items, expires_at, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                       {id, org, caller.user.id, kept.value(QLatin1String("merchant_id")).toString(),
                        kept.value(QLatin1String("merchant_name")).toString(), kept.value(QLatin1String("title")).toString().trimmed(),
                        currency, unit,
                        QString::fromUtf8(QJsonDocument(kept.value(QLatin1String("items")).toArray()).toJson(QJsonDocument::Compact)),
                        SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(kept.value(QLatin1String("valid_days")).toInt())),
                        SandboxStore::now()});
        // Each voucher starts active, with empty text for the claimant and the receipt because
        // those columns refuse null. Empty text is thus read as "not claimed" and "not settled".
        for (const QJsonValue &person : people) {
            const QJsonObject p = person.toObject();
            c.store().exec(QStringLiteral("INSERT INTO tv_vouchers (id, batch_id, reference, name, code, status, claimed_by, receipt)"
                                          " VALUES (?, ?, ?, ?, ?, 'active', '', '')"),
                           {newId(), id, p.value(QLatin1String("reference")).toString(), p.value(QLatin1String("name")).toString(),
                            newCode()});
        }
        // Moves the quoted total, which equals the unit value times the vouchers just created. The
        // pot then holds exactly what later deliveries, releases and expiries will take out of it,
        // one unit value per voucher.
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = organizationPot(org),
                                                                    .to = potOf(id),
                                                                    .currency = currency,
                                                                    .units = total,
                                                                    .kind = QStringLiteral("targeted_voucher_issue")});
        c.console(QStringLiteral("Lot de bons « %1 » financé (%2).")
                      .arg(kept.value(QLatin1String("title")).toString(), SandboxMoney::shown(total, currency)));
        return SandboxReply::ok({{"data", QJsonObject{{"batch_id", id},
                                                      {"status", "completed"},
                                                      {"operation_id", op.id},
                                                      {"reference", op.reference},
                                                      {"amount", SandboxMoney::text(total)},
                                                      {"currency", currency}}}});
    });
}

// POST /v1/targeted-vouchers/batches/{id}/expire: the vouchers not taken in
// charge of an expired batch, back to the organisation.
SandboxReply expire(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Does two jobs: it refuses a batch that the caller did not issue, and it supplies the expired
    // flag tested next.
    const QJsonObject detail = batchDetail(c, caller.user.id, c.param(u"id"));
    if (!detail.value(QLatin1String("expired")).toBool())
        throw invalid(QStringLiteral("Ce lot n’est pas encore échu."));
    QSqlQuery b = c.store().exec(QStringLiteral("SELECT organization_id, unit_units, currency FROM tv_batches WHERE id = ?"),
                                 {c.param(u"id")});
    // The result is not tested because batchDetail has just found the same row.
    b.next();
    // Counted before the update below, which would bring the number to 0. Claimed vouchers are
    // left out, so their value stays in the pot and settle can still pay or release them after the
    // batch has expired.
    const qint64 count = c.store()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM tv_vouchers WHERE batch_id = ? AND status = 'active'"),
                                     {c.param(u"id")})
                             .toLongLong();
    // A second call finds no active voucher, moves nothing and answers with 0. For the seeded
    // Christmas batch, the first call returns 1 x 10 USD to the organisation and the next one
    // returns nothing.
    if (count > 0) {
        SandboxLedger::move(c.store(), {.from = potOf(c.param(u"id")),
                                        .to = organizationPot(b.value(0).toString()),
                                        .currency = b.value(2).toString(),
                                        .units = count * b.value(1).toLongLong(),
                                        .kind = QStringLiteral("targeted_voucher_expire")});
        c.store().exec(QStringLiteral("UPDATE tv_vouchers SET status = 'expired' WHERE batch_id = ? AND status = 'active'"),
                       {c.param(u"id")});
    }
    return SandboxReply::ok({{"data", QJsonObject{{"expired", int(count)}, {"errors", 0}}}});
}

// Read by position in voucherJson, claim and settle: 3 is the status, 4 the claimant, 6 the unit
// value, 8 the expiry, 10 the batch and 11 the organisation. The left join keeps a voucher whose
// organisation has no row, and COALESCE then gives an empty issuer name instead of null.
const QString voucherColumns = QStringLiteral(
    "SELECT v.id, b.title, v.name, v.status, v.claimed_by, b.items, b.unit_units, b.currency, b.expires_at, v.receipt,"
    " b.id, b.organization_id, b.merchant_name, COALESCE(o.name, ''), v.code FROM tv_vouchers v"
    " JOIN tv_batches b ON b.id = v.batch_id LEFT JOIN organizations o ON o.id = b.organization_id ");

// Turns the row the query stands on into the merchant's view and does not advance the query, so
// the caller must have stepped onto a row. The caller's id serves only to set claim_owned, which
// is false for an unclaimed voucher, whose claimant is empty.
QJsonObject voucherJson(const QSqlQuery &q, const QString &callerId)
{
    QJsonObject voucher{{"voucher_id", q.value(0).toString()},
                        {"title", q.value(1).toString()},
                        {"beneficiary_name", q.value(2).toString()},
                        {"status", q.value(3).toString()},
                        {"can_claim", q.value(3).toString() == u"active" && !expired(q.value(8).toString())},
                        {"merchant_can_spend", true},
                        {"merchant_can_approve", true},
                        {"claim_owned", q.value(4).toString() == callerId},
                        {"items", QJsonDocument::fromJson(q.value(5).toString().toUtf8()).array()},
                        {"unit_amount", SandboxMoney::text(q.value(6).toLongLong())},
                        {"currency", q.value(7).toString()},
                        {"expires_at", q.value(8).toString()},
                        {"code", q.value(14).toString()},
                        // Who a hand-over pays and who a closed claim pays back.
                        {"merchant_name", q.value(12).toString()},
                        {"issuer_name", q.value(13).toString()}};
    // The receipt is filled by settle, so the key is absent while the voucher is active or
    // claimed.
    if (!q.value(9).toString().isEmpty())
        voucher.insert("receipt", q.value(9).toString());
    return voucher;
}

// Finds one voucher within the caller's own merchant batches and returns the query already
// standing on its row, so callers read values without calling next. The condition is pasted into
// the SQL and must be fixed text with exactly one placeholder; outside input goes in through
// value.
QSqlQuery merchantVoucher(SandboxContext &c, const SandboxCaller &caller, const QString &where, const QString &value)
{
    QSqlQuery q = c.store().exec(voucherColumns + QStringLiteral("WHERE b.merchant_user_id = ? AND ") + where,
                                 {caller.user.id, value});
    if (!q.next())
        throw voucherNotFound();
    return q;
}

// GET /v1/targeted-vouchers/merchant/claims
SandboxReply claims(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Lists the claims of all the merchant's vouchers, not just the caller's own, so that claims
    // made by others can be found and closed. In the demo data F02, F03 and F04 come back, and
    // only F03 has claim_owned true for the boutique.
    QSqlQuery q = c.store().exec(voucherColumns + QStringLiteral("WHERE b.merchant_user_id = ? AND v.status = 'claimed'"
                                                                 " ORDER BY v.reference"),
                                 {caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(voucherJson(q, caller.user.id));
    return SandboxReply::ok({{"data", QJsonObject{{"claims", list}}}});
}

// POST /v1/targeted-vouchers/merchant/preview {code}
SandboxReply preview(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Looks up without changing anything and without testing the status, so a used or expired
    // voucher is still shown, with can_claim false. Trimming and upper case let " kit-4821-b1d0 "
    // match the stored code.
    const QSqlQuery q = merchantVoucher(c, caller, QStringLiteral("v.code = ?"),
                                        c.body().value(QLatin1String("code")).toString().trimmed().toUpper());
    return SandboxReply::ok({{"data", voucherJson(q, caller.user.id)}});
}

// POST /v1/targeted-vouchers/merchant/claim {code, identity_verified, transaction_pin}
SandboxReply claim(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The PIN is checked before the voucher is looked up or changed, so a refused PIN leaves the
    // claim untouched.
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    // Needs the JSON value true itself: a missing field, the number 1 and the string "true" all
    // differ from it and are refused.
    if (c.body().value(QLatin1String("identity_verified")) != QJsonValue(true))
        throw invalid(QStringLiteral("Vérifiez l’identité du bénéficiaire."));
    const QSqlQuery q = merchantVoucher(c, caller, QStringLiteral("v.code = ?"),
                                        c.body().value(QLatin1String("code")).toString().trimmed().toUpper());
    // The date needs its own test, because a voucher keeps the status "active" after its limit
    // until the issuer runs expire.
    if (q.value(3).toString() != u"active" || expired(q.value(8).toString()))
        throw refusal(409, QStringLiteral("Ce bon ne peut plus être pris en charge."), QStringLiteral("targeted_voucher_unavailable"));
    // Claiming moves no money: the value stays in the batch's pot. The new status takes the
    // voucher out of what expire gives back, and the recorded claimant decides later whether
    // settle allows a delivery or a release.
    c.store().exec(QStringLiteral("UPDATE tv_vouchers SET status = 'claimed', claimed_by = ? WHERE id = ?"),
                   {caller.user.id, q.value(0).toString()});
    // Reads the voucher again because the first query still holds the row as it was before the
    // update. The lookup is by id, and the reply then shows the claimed status and claim_owned
    // true.
    const QSqlQuery again = merchantVoucher(c, caller, QStringLiteral("v.id = ?"), q.value(0).toString());
    return SandboxReply::ok({{"data", voucherJson(again, caller.user.id)}});
}

// POST /v1/targeted-vouchers/merchant/{confirm|release}: the kit handed
// over (paid to the merchant) or the claim closed (back to the issuer).
SandboxReply settle(SandboxContext &c, bool delivered)
{
    // Serves both routes. With delivered true the claimant hands the kit over and is paid; with
    // false someone else closes the claim and the organisation gets the money back.
    const SandboxCaller caller = c.authenticate();
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const QSqlQuery q = merchantVoucher(c, caller, QStringLiteral("v.id = ?"),
                                        c.body().value(QLatin1String("voucher_id")).toString());
    const bool owned = q.value(4).toString() == caller.user.id;
    // Ownership has to equal the requested outcome. Chantal's voucher, claimed by the boutique,
    // can be confirmed by it but not released; Joseph's, claimed by someone else, can be released
    // but not confirmed. The matching statement, goods_delivered or nothing_delivered, must also
    // be the JSON value true. The expiry is not tested, so a claim made in time can be settled
    // later.
    if (q.value(3).toString() != u"claimed" || owned != delivered
        || c.body().value(QLatin1String(delivered ? "goods_delivered" : "nothing_delivered")) != QJsonValue(true))
        throw refusal(409, QStringLiteral("Ce bon n’est pas dans l’état attendu."), QStringLiteral("targeted_voucher_unavailable"));
    const QString batchId = q.value(10).toString();
    const qint64 units = q.value(6).toLongLong();
    // Takes one unit value out of the batch's pot in both cases, 15 USD for a school kit; only the
    // receiver, the kind and the text differ. The text is given for a delivery, where the money
    // reaches a user's account.
    const SandboxOperation op = SandboxLedger::move(
        c.store(), {.from = potOf(batchId),
                    .to = delivered ? caller.user.accountId : organizationPot(q.value(11).toString()),
                    .currency = q.value(7).toString(),
                    .units = units,
                    .kind = delivered ? QStringLiteral("targeted_voucher_delivery") : QStringLiteral("targeted_voucher_release"),
                    .toText = delivered ? QStringLiteral("Kit remis — %1").arg(q.value(1).toString()) : QString()});
    // Follows the transfer because the receipt is the reference of that operation. Leaving the
    // "claimed" status is also what stops a second settlement of the same voucher, which then gets
    // the 409 above.
    c.store().exec(QStringLiteral("UPDATE tv_vouchers SET status = ?, receipt = ? WHERE id = ?"),
                   {delivered ? QStringLiteral("delivered") : QStringLiteral("released"), op.reference, q.value(0).toString()});
    const QSqlQuery again = merchantVoucher(c, caller, QStringLiteral("v.id = ?"), q.value(0).toString());
    return SandboxReply::ok({{"data", voucherJson(again, caller.user.id)}});
}

// Inserts a batch directly, without a quote or a transfer. The reserve is therefore written as
// given and must equal the unit value times the vouchers still active or claimed: 4 x 15 = 60 USD
// for the first batch, 1 x 10 = 10 USD for the second.
void seedBatch(SandboxStore &store, const QString &id, const QString &title, qint64 unit, const QDateTime &expires,
               const QList<std::tuple<QString, QString, QString, QString, QString>> &vouchers, qint64 reserved)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    store.exec(QStringLiteral("INSERT INTO tv_batches (id, organization_id, issuer_id, merchant_user_id, merchant_name, title, currency,"
                              " unit_units, reserved_units, items, expires_at, created_at) VALUES (?, ?, ?, ?, 'Boutique Kivu', ?,"
                              " 'USD', ?, ?, ?, ?, ?)"),
               {id, school, amani.id, boutique.id, title, unit, reserved,
                QStringLiteral(R"([{"quantity":4,"name":"Cahiers"},{"quantity":1,"name":"Cartable"}])"),
                SandboxStore::isoTime(expires), SandboxStore::isoTime(expires.addDays(-30))});
    // The tuple holds five strings in a fixed order: reference, name, code, status, claimant. The
    // compiler cannot notice two of them being swapped.
    for (const auto &[reference, name, code, status, claimedBy] : vouchers)
        store.exec(QStringLiteral("INSERT INTO tv_vouchers (id, batch_id, reference, name, code, status, claimed_by, receipt)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, '')"),
                   {newId(), id, reference, name, code, status, claimedBy});
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    const qint64 whole = SandboxMoney::unitsPerWhole;
    store.exec(QStringLiteral("INSERT INTO tv_partnerships (organization_id, merchant_user_id, merchant_name) VALUES (?, ?, ?)"),
               {school, boutique.id, QStringLiteral("Boutique Kivu")});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Fixed ids and codes give the same demo batch in every new data file. One voucher is active
    // and three are claimed, so a preview, a claim, a delivery and a release can each be tried at
    // once.
    seedBatch(store, QStringLiteral("9b2c0000-0001-4a00-8000-00000000e001"), QStringLiteral("Kits scolaires"), 15 * whole,
              now.addDays(30),
              {{QStringLiteral("F01"), QStringLiteral("Bintou Kalala"), QStringLiteral("KIT-4821-B1D0"), QStringLiteral("active"), QString()},
               {QStringLiteral("F02"), QStringLiteral("Joseph Mbala"), QStringLiteral("KIT-7730-C2E1"), QStringLiteral("claimed"), otherStaff},
               {QStringLiteral("F03"), QStringLiteral("Chantal Nzuzi"), QStringLiteral("KIT-3356-D4A2"), QStringLiteral("claimed"), boutique.id},
               {QStringLiteral("F04"), QStringLiteral("Patrick Lukusa"), QStringLiteral("KIT-5518-E9C7"), QStringLiteral("claimed"), otherStaff}},
              60 * whole);
    // The limit lies two days back while the voucher is still active, so expire has something to
    // return from the start and claim refuses this code.
    seedBatch(store, QStringLiteral("9b2c0000-0002-4a00-8000-00000000e002"), QStringLiteral("Kits de Noël"), 10 * whole,
              now.addDays(-2),
              {{QStringLiteral("N01"), QStringLiteral("Grâce Ilunga"), QStringLiteral("KIT-1904-A7F3"), QStringLiteral("active"), QString()}},
              10 * whole);
}

// Built during static initialisation, when the program loads. The lambda only describes the
// feature; the seed and the handlers are stored as functions to be called later.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("targeted_vouchers");
    // Two constraints carry rules: the partnership key allows one row per organisation and
    // merchant, and the unique code means that a lookup by code finds at most one voucher. IF NOT
    // EXISTS leaves the tables of an existing data file alone, so editing a column here does not
    // change such a file.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tv_partnerships (organization_id TEXT NOT NULL, merchant_user_id TEXT NOT NULL,"
                       " merchant_name TEXT NOT NULL, PRIMARY KEY (organization_id, merchant_user_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tv_batches (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL, issuer_id TEXT NOT NULL,"
                       " merchant_user_id TEXT NOT NULL, merchant_name TEXT NOT NULL, title TEXT NOT NULL, currency TEXT NOT NULL,"
                       " unit_units INTEGER NOT NULL, reserved_units INTEGER NOT NULL, items TEXT NOT NULL, expires_at TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tv_vouchers (id TEXT PRIMARY KEY, batch_id TEXT NOT NULL, reference TEXT NOT NULL,"
                       " name TEXT NOT NULL, code TEXT NOT NULL UNIQUE, status TEXT NOT NULL, claimed_by TEXT NOT NULL,"
                       " receipt TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tv_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL, body TEXT NOT NULL,"
                       " total_units INTEGER NOT NULL, currency TEXT NOT NULL, expires_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    // Declares reserved_units as the balance of a batch's pot, found by batch id and held in the
    // batch's currency. The first name must match the one used by potOf.
    feature.pots = {SandboxPotKind::column(QStringLiteral("targeted_voucher"), QStringLiteral("tv_batches"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("reserved_units"))};
    // The four routes that move money, issue, expire, confirm and release, carry the extra "0,
    // true". Claim asks for a PIN but moves nothing and does not carry it.
    feature.routes = {
        {"GET", "/v1/targeted-vouchers/options", options},
        {"GET", "/v1/targeted-vouchers/batches", batches},
        {"GET", "/v1/targeted-vouchers/batches/{id}", batch},
        {"POST", "/v1/targeted-vouchers/quote", quote},
        {"POST", "/v1/targeted-vouchers/issue", issue, 0, true},
        {"POST", "/v1/targeted-vouchers/batches/{id}/expire", expire, 0, true},
        {"GET", "/v1/targeted-vouchers/merchant/claims", claims},
        {"POST", "/v1/targeted-vouchers/merchant/preview", preview},
        {"POST", "/v1/targeted-vouchers/merchant/claim", claim},
        {"POST", "/v1/targeted-vouchers/merchant/confirm", [](SandboxContext &c) { return settle(c, true); }, 0, true},
        {"POST", "/v1/targeted-vouchers/merchant/release", [](SandboxContext &c) { return settle(c, false); }, 0, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
