// Mobile Money carried out by hand by the platform's operators. A customer
// reads the manual service's terms and operators (the collection numbers
// root configures), quotes a deposit or a withdrawal and submits the quote
// once per key: a withdrawal reserves the amount and its fee at once, a
// deposit credits nothing before an operator has verified the transfer.
// Operators page the queue, claim a request and approve it (with the real
// reference), reject it (a reservation comes back) or ask for a
// verification; every decision names the row's revision, and an older
// revision is refused. The customer may cancel a request still waiting; a
// verification asks the holder to reconfirm his request, which he does
// without creating a new one, and no operator pays it out before that.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

#include <functional>

namespace {

using SandboxHandlers::newId;
using SandboxHandlers::refusal;

// Validity of a quote in minutes: quote() stores the resulting expiry and submit() refuses the
// quote once it has passed.
constexpr int quoteMinutes = 10;
// quote() demands exactly this text back as terms_version and instructions() hands it out.
// Changing it makes quote() refuse a client that still sends the old value until it fetches the
// new terms; quotes already stored are not affected, since submit() does not look at it.
const QString termsVersion = QStringLiteral("mobile-money-manual-v1");

// The order here is a contract. readRequest() reads these eighteen columns by position, and the
// INSERTs in submit() and in the seed list their values in the same order. A new column belongs at
// the end, with a new index in readRequest() and a value in each of those INSERTs. Naming the
// columns also keeps the reads independent of their physical order in the table.
const char *requestColumns =
    "request_id, user_id, operation_type, provider, currency, amount_units, fee_units, contact_phone, transfer_code,"
    " status, revision, workflow_version, claimed_by_user_id, external_reference, message, created_at, updated_at,"
    " consent_required";

// Anything other than vodacom_m_pesa gets the Orange Money label, so a code has to pass
// isProvider() before it is stored; quote() and configureChannel() both see to that.
QString providerLabel(const QString &provider)
{
    return provider == u"vodacom_m_pesa" ? QStringLiteral("Vodacom M-Pesa") : QStringLiteral("Orange Money");
}

// The same two codes are spelled out in providerLabel(), instructions() and the seed. A third
// provider has to be added in each of them, or it would be accepted here but carry the wrong label
// and be missing from the customer's terms.
bool isProvider(const QString &provider)
{
    return provider == u"orange_money" || provider == u"vodacom_m_pesa";
}

// Checks the shape only, 8-4-4-4-12 hexadecimal digits in either case, not the version or variant
// bits. The anchored pattern must cover the whole text, so a valid UUID with anything before or
// after it is refused.
bool isUuid(const QString &text)
{
    static const QRegularExpression uuid(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}")));
    return uuid.match(text).hasMatch();
}

// The envelope the successful replies of this feature share, with the payload one level down under
// "data". Refusals do not pass through here, they are thrown.
SandboxReply data(const QJsonObject &value)
{
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("data"), value}});
}

// +243 and nine digits.
QString requirePhone(const QJsonValue &value)
{
    // A value that is missing or not a string becomes an empty text and fails the match. The local
    // form is refused too: 0810000001 does not pass while +243810000001 does. configureChannel()
    // is more lenient and converts the number instead.
    static const QRegularExpression phone(QRegularExpression::anchoredPattern(QStringLiteral("\\+243[0-9]{9}")));
    const QString text = value.toString().trimmed();
    if (!phone.match(text).hasMatch())
        throw refusal(400, QStringLiteral("Numéro Mobile Money invalide : +243 suivi de neuf chiffres."),
                      QStringLiteral("invalid_phone"));
    return text;
}

// 1 % of the amount, at least 0,50 USD or 500 FC, in the currency's step.
qint64 feeOf(qint64 amount, const QString &currency)
{
    // The rounding goes up to the next multiple of the currency step, and the minimum is applied
    // afterwards. 200 USD gives 2 USD; 10 USD gives 0.10, raised to 0.50; 25 000 FC gives 250,
    // raised to 500. The minimum stops mattering above 50 USD or 50 000 FC, where 1 % reaches it.
    const qint64 step = SandboxHandlers::currencyStep(currency);
    const qint64 floor = currency == u"CDF" ? 500 * SandboxMoney::unitsPerWhole : SandboxMoney::unitsPerWhole / 2;
    const qint64 fee = ((amount / 100 + step - 1) / step) * step;
    return std::max(fee, floor);
}

// One pot per request, derived from the request id alone. The reservation, its release and the
// payout each rebuild the name through this function, so they must use the same id and the prefix
// must not change while withdrawals are open.
QString reservationPot(const QString &requestId)
{
    return SandboxLedger::heldPot(QStringLiteral("mobile_money:") + requestId);
}

// A row of mm_requests in memory. It is a snapshot: setStatus() writes to the table and leaves the
// object as it was, which is why the handlers read the row again before answering.
struct Request {
    // An empty claimedBy or reference stands for NULL in the table, meaning nobody has claimed the
    // request or no reference has been recorded.
    QString id, userId, type, provider, currency, phone, transferCode, status, claimedBy, reference, message, createdAt, updatedAt;
    // The money fields count ledger units, not whole dollars or francs. submit() does not set
    // workflow and relies on the default 2, the one version whose requests can still be acted on
    // by operators; its INSERT writes the same 2 as a literal.
    qint64 amount = 0, fee = 0, revision = 0, workflow = 2;
    bool consentRequired = false;
};

// The indexes follow requestColumns, so the query must select exactly that list. NULL in
// claimed_by_user_id or external_reference turns into an empty string, which requestJson() then
// leaves out of the reply.
Request readRequest(const QSqlQuery &q)
{
    Request r;
    r.id = q.value(0).toString();
    r.userId = q.value(1).toString();
    r.type = q.value(2).toString();
    r.provider = q.value(3).toString();
    r.currency = q.value(4).toString();
    r.amount = q.value(5).toLongLong();
    r.fee = q.value(6).toLongLong();
    r.phone = q.value(7).toString();
    r.transferCode = q.value(8).toString();
    r.status = q.value(9).toString();
    r.revision = q.value(10).toLongLong();
    r.workflow = q.value(11).toLongLong();
    r.claimedBy = q.value(12).toString();
    r.reference = q.value(13).toString();
    r.message = q.value(14).toString();
    r.createdAt = q.value(15).toString();
    r.updatedAt = q.value(16).toString();
    r.consentRequired = q.value(17).toInt() == 1;
    return r;
}

// Looks the row up by id alone, without any check of ownership. The customer handlers compare
// userId themselves, and the operators' handler requires an administrator first.
std::optional<Request> findRequest(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + QString::fromLatin1(requestColumns)
                                     + QStringLiteral(" FROM mm_requests WHERE request_id = ?"),
                                 {id});
    if (!q.next())
        return std::nullopt;
    return readRequest(q);
}

// Nobody has taken the request yet: the customer may still cancel it and an operator may claim or
// reject it. A status that is in neither this group nor active(), such as approved, rejected or
// cancelled, is final and offers no action.
bool waiting(const Request &r)
{
    return r.status == u"pending" || r.status == u"pending_review";
}

// An operator holds the request. Both statuses count because a verification does not release the
// claim, and because a takeover puts the row back to processing while a reconfirmation may still
// be due.
bool active(const Request &r)
{
    return r.status == u"processing" || r.status == u"verification_required";
}

// What the service lets an operator (or the customer) do with the row now.
QJsonArray allowedActions(const Request &r, const SandboxCaller &caller)
{
    // queue() shows this list and decide() tests the requested action against it, so what an
    // operator is offered and what is accepted follow one rule. A new action needs an entry here
    // as well as a branch in decide().
    QJsonArray actions;
    // Rows of another workflow version are history and offer nothing, whatever their status.
    if (r.workflow != 2)
        return actions;
    // Any administrator may reject a waiting request directly, without claiming it first.
    // Approving takes a claim, as it is offered only for an active row.
    if (waiting(r))
        actions << QStringLiteral("claim") << QStringLiteral("reject");
    // A takeover depends neither on who holds the claim nor on a pending reconfirmation, so root
    // can free a request whose operator is gone. The other three actions belong to the operator
    // holding the claim: after a takeover the previous one loses them.
    if (active(r)) {
        if (caller.user.userType == u"root")
            actions << QStringLiteral("takeover");
        // Nothing is paid out or refused before the holder reconfirmed.
        if (r.claimedBy == caller.user.id && !r.consentRequired)
            actions << QStringLiteral("reject") << QStringLiteral("approve") << QStringLiteral("verification");
    }
    return actions;
}

QJsonObject requestJson(const Request &r)
{
    // Amounts leave as text made by SandboxMoney, not as JSON numbers, so no floating point
    // rounding gets into them.
    QJsonObject row{{QStringLiteral("request_id"), r.id},
                    {QStringLiteral("revision"), r.revision},
                    {QStringLiteral("workflow_version"), r.workflow},
                    {QStringLiteral("operation_type"), r.type},
                    {QStringLiteral("status"), r.status},
                    {QStringLiteral("provider"), r.provider},
                    {QStringLiteral("provider_label"), providerLabel(r.provider)},
                    {QStringLiteral("contact_phone"), r.phone},
                    {QStringLiteral("amount"), SandboxMoney::text(r.amount)},
                    {QStringLiteral("fee_amount"), SandboxMoney::text(r.fee)},
                    {QStringLiteral("currency"), r.currency},
                    {QStringLiteral("created_at"), r.createdAt},
                    {QStringLiteral("updated_at"), r.updatedAt}};
    // Optional fields are left out rather than sent empty. A client has to treat a missing
    // claimed_by_user_id as unclaimed and a missing external_reference as not approved yet.
    if (!r.transferCode.isEmpty())
        row.insert(QStringLiteral("transfer_code"), r.transferCode);
    if (!r.claimedBy.isEmpty())
        row.insert(QStringLiteral("claimed_by_user_id"), r.claimedBy);
    if (!r.reference.isEmpty())
        row.insert(QStringLiteral("external_reference"), r.reference);
    if (!r.message.isEmpty())
        row.insert(QStringLiteral("message"), r.message);
    row.insert(QStringLiteral("consent_required"), r.consentRequired);
    return row;
}

// Each call overwrites the claim, the reference and the message together, so a caller that wants
// to keep the claim has to pass r.claimedBy again; an empty value is stored as NULL.
// consent_required is left untouched, which the takeover relies on. The revision rises by one per
// call: a request submitted at 1 is at 2 once claimed, 3 after a verification, 4 after the
// reconfirmation and 5 when approved. Callers check the revision and the status beforehand, as
// nothing is checked here.
void setStatus(SandboxContext &c, const Request &r, const QString &status, const QString &claimedBy, const QString &reference,
               const QString &message)
{
    c.store().exec(QStringLiteral("UPDATE mm_requests SET status = ?, revision = revision + 1, claimed_by_user_id = ?,"
                                  " external_reference = ?, message = ?, updated_at = ? WHERE request_id = ?"),
                   {status, claimedBy.isEmpty() ? QVariant() : QVariant(claimedBy),
                    reference.isEmpty() ? QVariant() : QVariant(reference), message, SandboxStore::now(), r.id});
}

// A decision names the revision it was taken on.
void requireRevision(SandboxContext &c, const Request &r)
{
    // Handlers call this before they look at the status, so somebody working from an old page is
    // told to refresh rather than that the action is impossible. The value must be a JSON number,
    // whole and at least 1: "3" as a string and 2.5 are both refused with 400, because 2.5 cut to
    // 2 no longer equals itself.
    const QJsonValue expected = c.body().value(QLatin1String("expected_revision"));
    if (!expected.isDouble() || expected.toDouble() != double(qint64(expected.toDouble())) || expected.toDouble() < 1)
        throw refusal(400, QStringLiteral("Révision attendue invalide."), QStringLiteral("invalid_revision"));
    if (qint64(expected.toDouble()) != r.revision)
        throw refusal(409, QStringLiteral("Cette demande a changé entre-temps. Actualisez la file avant d’agir."),
                      QStringLiteral("stale_revision"));
}

// The reservation of a withdrawal goes back to the customer's wallet.
void releaseReservation(SandboxContext &c, const Request &r, const QString &why)
{
    // A deposit reserved nothing, so there is nothing to give back. Callers can therefore call
    // this for both types.
    if (r.type != u"withdrawal")
        return;
    const SandboxUser owner = *c.findRecipient(r.userId);
    // The fee goes back with the amount, the same sum that submit() reserved. After 200 USD with a
    // fee of 2 USD, 202 USD return to the wallet. Returning only the amount would leave the fee in
    // the pot.
    SandboxLedger::move(c.store(), {.from = reservationPot(r.id),
                                    .to = owner.accountId,
                                    .currency = r.currency,
                                    .units = r.amount + r.fee,
                                    .kind = QStringLiteral("mobile_money_release"),
                                    .toText = QStringLiteral("Retrait Mobile Money restitué — %1").arg(why)});
}

// One page of requests, newest first, under `where` (fixed SQL, values
// bound): `requests` and whether a further page exists.
SandboxReply requestPage(SandboxContext &c, const QString &where, QVariantList values, qint64 limit, qint64 offset,
                         const std::function<QJsonObject(const Request &)> &shown)
{
    // One row more than the page is asked for, so that readPage() can tell whether another page
    // follows without a second count query. These two values come last because LIMIT and OFFSET
    // are the last placeholders, after those of `where`.
    values << limit + 1 << offset;
    // request_id breaks ties between requests created at the same moment. Without it their order
    // could change between two queries, and a row could appear on two pages or on none.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + QString::fromLatin1(requestColumns) + QStringLiteral(" FROM mm_requests WHERE ")
                                     + where + QStringLiteral(" ORDER BY created_at DESC, request_id LIMIT ? OFFSET ?"),
                                 values);
    const SandboxHandlers::QueryPage page =
        SandboxHandlers::readPage(q, limit, [&](const QSqlQuery &row) { return shown(readRequest(row)); });
    return data({{QStringLiteral("requests"), page.list}, {QStringLiteral("has_more"), page.more}});
}

// ---- the customer ---------------------------------------------------------------

// GET /v1/mobile-money/instructions
SandboxReply instructions(SandboxContext &c)
{
    // The caller is not needed for the answer, but the terms and collection numbers are only given
    // to somebody signed in.
    c.authenticate();
    QJsonArray providers;
    for (const QString &provider : {QStringLiteral("orange_money"), QStringLiteral("vodacom_m_pesa")}) {
        // Only active channels count here, whereas root's list in channels() shows the disabled
        // ones too. Descending order puts USD before CDF.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, collection_phone, beneficiary_name FROM mm_channels"
                                                    " WHERE provider = ? AND is_active = 1 ORDER BY currency DESC"),
                                     {provider});
        QJsonArray currencies;
        QString phone;
        QString beneficiary;
        while (q.next()) {
            currencies.append(q.value(0).toString());
            if (phone.isEmpty()) {
                phone = q.value(1).toString();
                beneficiary = q.value(2).toString();
            }
        }
        // A provider with no active channel is left out altogether, so disabling its last channel
        // withdraws it from the customer's terms. quote() does not consult the channels and only
        // checks the provider code.
        if (currencies.isEmpty())
            continue;
        providers.append(QJsonObject{{QStringLiteral("code"), provider},
                                     {QStringLiteral("label"), providerLabel(provider)},
                                     {QStringLiteral("currencies"), currencies},
                                     {QStringLiteral("operation_types"), QJsonArray{QStringLiteral("deposit"), QStringLiteral("withdrawal")}},
                                     {QStringLiteral("collection_phone"), phone},
                                     {QStringLiteral("beneficiary_name"), beneficiary}});
    }
    return data({{QStringLiteral("availability"), QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("mode"), QStringLiteral("manual")}}},
                 {QStringLiteral("providers"), providers},
                 {QStringLiteral("terms_version"), termsVersion},
                 {QStringLiteral("terms_text"),
                  QStringLiteral("Les opérations Mobile Money sont traitées à la main par un opérateur Zorvane. Un retrait réserve "
                                 "les fonds jusqu’à la livraison ; un dépôt n’est crédité qu’après vérification de la réception.")}});
}

// POST /v1/mobile-money/quote
SandboxReply quote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString type = body.value(QLatin1String("operation_type")).toString();
    if (type != u"deposit" && type != u"withdrawal")
        throw refusal(400, QStringLiteral("Opération Mobile Money inconnue."), QStringLiteral("invalid_operation_type"));
    const QString provider = body.value(QLatin1String("provider")).toString();
    if (!isProvider(provider))
        throw refusal(400, QStringLiteral("Opérateur Mobile Money inconnu."), QStringLiteral("invalid_provider"));
    // The acceptance has to be a JSON true and has to name the current version. A missing field or
    // the text "true" counts as not accepted.
    if (body.value(QLatin1String("accept_terms")).toBool() != true
        || body.value(QLatin1String("terms_version")).toString() != termsVersion)
        throw refusal(400, QStringLiteral("Acceptez les conditions du traitement manuel."), QStringLiteral("terms_required"));
    // The currency comes before the amount because the step the amount must respect depends on it.
    const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
    const qint64 amount = SandboxHandlers::requireAmount(body.value(QLatin1String("amount")));
    SandboxHandlers::requireCurrencyStep(amount, currency);
    const QString phone = requirePhone(body.value(QLatin1String("contact_phone")));
    // The wallet is named by a different field for each direction: a deposit goes to
    // destination_account_id, a withdrawal comes from source_account_id. Either way it must be the
    // caller's own account, and submit() later debits that account without reading one from its
    // body.
    const QString account = body.value(type == u"deposit" ? QLatin1String("destination_account_id")
                                                          : QLatin1String("source_account_id")).toString();
    if (account != caller.user.accountId)
        throw SandboxHandlers::accountForbidden();
    QString transferCode;
    // A deposit is quoted after the customer has already sent the money, so he must give the
    // reference of that transfer, at least four characters after trimming. The operator looks for
    // it when verifying.
    if (type == u"deposit") {
        transferCode = body.value(QLatin1String("transfer_code")).toString().trimmed();
        if (transferCode.size() < 4)
            throw refusal(400, QStringLiteral("Indiquez la référence réelle du transfert déjà effectué."),
                          QStringLiteral("invalid_transfer_code"));
    }
    const qint64 fee = feeOf(amount, currency);
    // The fee is taken out of a deposit, so the amount must exceed it or nothing would be
    // credited. 0.50 USD is refused, its fee being 0.50 as well; 1 USD passes and leaves 0.50. A
    // withdrawal needs no such check because its fee is added on top.
    if (type == u"deposit" && fee >= amount)
        throw refusal(400, QStringLiteral("Le montant ne couvre pas les frais du traitement manuel."), QStringLiteral("amount_too_small"));
    const QString id = newId();
    const QString expires = SandboxHandlers::expiry(quoteMinutes);
    // The fee is stored with the quote and submit() copies it from there, so the customer pays
    // what he was shown even if feeOf() changes in between. No money moves at this point.
    c.store().exec(QStringLiteral("INSERT INTO mm_quotes (quote_id, user_id, operation_type, provider, currency, amount_units,"
                                  " fee_units, contact_phone, transfer_code, expires_at, used) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                   {id, caller.user.id, type, provider, currency, amount, fee, phone, transferCode, expires});
    QJsonObject answer{{QStringLiteral("quote_id"), id},
                       {QStringLiteral("expires_at"), expires},
                       {QStringLiteral("operation_type"), type},
                       {QStringLiteral("provider"), provider},
                       {QStringLiteral("provider_label"), providerLabel(provider)},
                       {QStringLiteral("contact_phone"), phone},
                       {QStringLiteral("amount"), SandboxMoney::text(amount)},
                       {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                       {QStringLiteral("currency"), currency}};
    // The fee works in opposite directions. For 200 USD with a fee of 2 USD, a withdrawal debits
    // 202 and a deposit credits 198. approve in decide() has to move the same figures.
    if (type == u"withdrawal") {
        answer.insert(QStringLiteral("total_debited"), SandboxMoney::text(amount + fee));
        answer.insert(QStringLiteral("source_account_number"), caller.user.accountNumber);
    } else {
        answer.insert(QStringLiteral("net_amount"), SandboxMoney::text(amount - fee));
        answer.insert(QStringLiteral("destination_account_number"), caller.user.accountNumber);
    }
    return data(answer);
}

// GET /v1/mobile-money/requests?limit=&offset=
SandboxReply myRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [offset, limit] = SandboxAdminAccess::pagination(c);
    // The filter is the caller's own id, taken from the session and not from the query, so a
    // customer sees his own requests only.
    return requestPage(c, QStringLiteral("user_id = ?"), {caller.user.id}, limit, offset, [](const Request &r) {
        // These are the holder's actions, separate from the operators' list in allowedActions():
        // cancel while nobody has claimed the request, reauthorize while an operator waits for his
        // confirmation. They never appear together, as waiting() and active() share no status.
        QJsonObject row = requestJson(r);
        QJsonArray actions;
        if (waiting(r) && r.workflow == 2)
            actions << QStringLiteral("cancel");
        if (active(r) && r.workflow == 2 && r.consentRequired)
            actions << QStringLiteral("reauthorize");
        row.insert(QStringLiteral("allowed_actions"), actions);
        return row;
    });
}

// POST /v1/mobile-money/requests {quote_id, idempotency_key, transaction_pin}
SandboxReply submit(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("mm_manual_submit"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Everything about the operation comes from the stored quote; the body only names it. An
        // amount or phone sent along here has no effect.
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT operation_type, provider, currency, amount_units, fee_units,"
                                                    " contact_phone, transfer_code, expires_at, used FROM mm_quotes"
                                                    " WHERE quote_id = ? AND user_id = ?"),
                                     {quoteId, caller.user.id});
        // An unknown quote, somebody else's, a used one and an expired one get the same refusal.
        // The expiry is compared as text, which works as long as SandboxHandlers::expiry() and
        // SandboxStore::now() write the same format, one that sorts by time.
        if (!q.next() || q.value(8).toInt() != 0 || q.value(7).toString() < SandboxStore::now())
            throw SandboxHandlers::quoteExpired();
        Request r;
        // The id is needed before the row exists, because the reservation pot is named after it.
        r.id = newId();
        r.userId = caller.user.id;
        r.type = q.value(0).toString();
        r.provider = q.value(1).toString();
        r.currency = q.value(2).toString();
        r.amount = q.value(3).toLongLong();
        r.fee = q.value(4).toLongLong();
        r.phone = q.value(5).toString();
        r.transferCode = q.value(6).toString();
        // Status and revision are repeated as literals in the INSERT below. They are set here as
        // well because the answer is built from this object and not from the stored row, so the
        // two must stay in step.
        r.status = QStringLiteral("pending");
        r.revision = 1;
        r.createdAt = r.updatedAt = SandboxStore::now();
        // Uses up the quote. A second submission of it under a new key then finds used = 1 and is
        // refused, so one quote gives one request at most.
        c.store().exec(QStringLiteral("UPDATE mm_quotes SET used = 1 WHERE quote_id = ?"), {quoteId});
        // Only a withdrawal moves money now. The amount and the fee leave the wallet together, so
        // the customer cannot spend them while the request waits. A deposit stays without a ledger
        // movement until decide() approves it.
        if (r.type == u"withdrawal")
            SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                            .to = reservationPot(r.id),
                                            .currency = r.currency,
                                            .units = r.amount + r.fee,
                                            .kind = QStringLiteral("mobile_money_reservation"),
                                            .fromText = QStringLiteral("Retrait Mobile Money réservé — %1").arg(providerLabel(r.provider)),
                                            .status = QStringLiteral("pending")});
        c.store().exec(QStringLiteral("INSERT INTO mm_requests (") + QString::fromLatin1(requestColumns)
                           + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', 1, 2, NULL, NULL, '', ?, ?, 0)"),
                       {r.id, r.userId, r.type, r.provider, r.currency, r.amount, r.fee, r.phone, r.transferCode, r.createdAt,
                        r.updatedAt});
        c.console(QStringLiteral("Demande Mobile Money %1 de %2 : %3").arg(r.type, caller.user.email,
                                                                          SandboxMoney::shown(r.amount, r.currency)));
        // The text below goes into this answer only. The row keeps an empty message until a status
        // change writes one.
        QJsonObject answer = requestJson(r);
        answer.insert(QStringLiteral("message"), QStringLiteral("Demande enregistrée. Un opérateur la traitera à la main."));
        return data(answer);
    });
}

// POST /v1/mobile-money/requests/{id}/cancel {request_id, action, expected_revision, reason}
SandboxReply cancel(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("mm_manual_cancel"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(QStringLiteral("id"));
        const std::optional<Request> r = findRequest(c, id);
        // Somebody else's request gets the same 404 as one that does not exist, so the answer does
        // not reveal which ids are in use. The body must repeat the id of the path.
        if (!r || r->userId != caller.user.id || body.value(QLatin1String("request_id")).toString() != id)
            throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
        requireRevision(c, *r);
        if (!waiting(*r))
            throw refusal(409, QStringLiteral("Cette demande est déjà prise en charge : elle ne peut plus être annulée."),
                          QStringLiteral("request_not_cancellable"));
        // The release needs the pot's content and the status write closes the row. Once it is
        // cancelled, neither waiting() nor active() holds, so the reservation cannot be returned a
        // second time.
        releaseReservation(c, *r, QStringLiteral("annulation"));
        setStatus(c, *r, QStringLiteral("cancelled"), QString(), QString(), QStringLiteral("Annulée avant traitement."));
        return data(requestJson(*findRequest(c, id)));
    });
}

// POST /v1/mobile-money/requests/{id}/reauthorize {request_id, action, expected_revision}: the
// holder reconfirms the request an operator asked him to verify; no new
// request, no new reservation.
SandboxReply reauthorize(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("mm_manual_reauthorize"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(QStringLiteral("id"));
        const std::optional<Request> r = findRequest(c, id);
        if (!r || r->userId != caller.user.id || body.value(QLatin1String("request_id")).toString() != id
            || body.value(QLatin1String("action")).toString() != u"reauthorize")
            throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
        requireRevision(c, *r);
        // consentRequired is the real condition, not the status: after a takeover the row is back
        // in processing but the confirmation is still due and can be given here.
        if (!active(*r) || !r->consentRequired || r->workflow != 2)
            throw refusal(409, QStringLiteral("Cette demande n’attend aucune reconfirmation."),
                          QStringLiteral("request_not_reauthorizable"));
        // setStatus() is not used because the status, the claim and the reference must stay as
        // they are. The operator holding the claim gets approve, reject and verification back. The
        // revision is raised here by hand, so an operator's page loaded before the reconfirmation
        // becomes stale.
        c.store().exec(QStringLiteral("UPDATE mm_requests SET consent_required = 0, revision = revision + 1, message = ?,"
                                      " updated_at = ? WHERE request_id = ?"),
                       {QStringLiteral("Demande reconfirmée par le titulaire. Un opérateur reprend la vérification."),
                        SandboxStore::now(), id});
        c.console(QStringLiteral("Demande Mobile Money %1 reconfirmée par %2").arg(id, caller.user.email));
        return data(requestJson(*findRequest(c, id)));
    });
}

// ---- the operators --------------------------------------------------------------

// GET /v1/admin/mobile-money?status=&limit=&offset=
SandboxReply queue(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireAdmin(c);
    const auto [offset, limit] = SandboxAdminAccess::pagination(c);
    QString status = c.query(QStringLiteral("status")).trimmed();
    // "all" is a word of the interface and not a status found in the table, so it is turned into
    // the empty filter. The status is bound twice because the condition has two placeholders for
    // it.
    if (status == u"all")
        status.clear();
    return requestPage(c, QStringLiteral("(? = '' OR status = ?)"), {status, status}, limit, offset, [&](const Request &r) {
        QJsonObject row = requestJson(r);
        row.insert(QStringLiteral("allowed_actions"), allowedActions(r, caller));
        // A request whose owner is not found is still listed, only without his name and email, so
        // it does not drop out of the queue.
        if (const std::optional<SandboxUser> owner = c.findRecipient(r.userId)) {
            row.insert(QStringLiteral("user_email"), owner->email);
            row.insert(QStringLiteral("user_name"), (owner->firstName + u' ' + owner->lastName).trimmed());
        }
        return row;
    });
}

// POST /v1/admin/mobile-money/{id}/<claim|takeover|approve|reject|verification> {request_id, action, expected_revision, external_reference?, reason?}
SandboxReply decide(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireAdmin(c);
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("mm_manual_admin_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(QStringLiteral("id"));
        // The five operator routes share this handler, and the last part of the path tells them
        // apart. The body has to repeat both the action and the id, so a body prepared for one
        // decision cannot be sent to the address of another.
        const QString action = c.request().path.section(u'/', -1);
        if (!isUuid(id) || body.value(QLatin1String("request_id")).toString() != id
            || body.value(QLatin1String("action")).toString() != action)
            throw refusal(400, QStringLiteral("Demande ou action invalide."), QStringLiteral("invalid_action"));
        const std::optional<Request> found = findRequest(c, id);
        if (!found)
            throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
        const Request r = *found;
        requireRevision(c, r);
        // From here on the action is one of the five names allowedActions() can return, which is
        // what lets the last else below mean approve without a further test.
        if (!allowedActions(r, caller).contains(action))
            throw refusal(409, QStringLiteral("Cette action n’est pas possible pour cette demande maintenant."),
                          QStringLiteral("action_not_allowed"));
        const SandboxUser owner = *c.findRecipient(r.userId);
        // Both give the caller the claim and set the row to processing; they differ only in when
        // allowedActions() offers them. consent_required survives a takeover, so root cannot use
        // one to pay out before the holder has reconfirmed.
        if (action == u"claim" || action == u"takeover") {
            setStatus(c, r, QStringLiteral("processing"), caller.user.id, QString(),
                      QStringLiteral("Prise en charge par %1.").arg(caller.user.email));
        } else if (action == u"verification") {
            setStatus(c, r, QStringLiteral("verification_required"), r.claimedBy, QString(),
                      QStringLiteral("Vérification demandée : le titulaire doit reconfirmer sa demande."));
            // setStatus() does not write this flag, so a second statement does. It leaves the
            // revision alone, so the whole verification counts as one change. While the flag is 1,
            // the operator cannot approve, reject or ask again; reauthorize() is what clears it.
            c.store().exec(QStringLiteral("UPDATE mm_requests SET consent_required = 1 WHERE request_id = ?"), {r.id});
        } else if (action == u"reject") {
            // The reason becomes the row's message, which the customer reads in his list. It is
            // measured after trimming, so spaces do not help to reach ten characters.
            const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
            if (reason.size() < 10)
                throw refusal(400, QStringLiteral("Indiquez le motif du refus (10 caractères au moins)."),
                              QStringLiteral("invalid_reason"));
            releaseReservation(c, r, QStringLiteral("refus"));
            // A request rejected while waiting has no claim, so claimedBy is empty and the column
            // stays NULL; otherwise the operator who held it remains on record.
            setStatus(c, r, QStringLiteral("rejected"), r.claimedBy, QString(), reason);
        } else { // approve
            // One first character plus 7 to 159 more gives the 8 to 160 of the message. The first
            // must be a letter or a digit.
            static const QRegularExpression pattern(
                QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9][A-Za-z0-9 ._:/#-]{7,159}")));
            const QString reference = body.value(QLatin1String("external_reference")).toString().trimmed();
            // Punctuation alone must not fill the length, so eight letters or digits are required
            // as well. OM-12345 has eight characters but only seven of these and is refused;
            // OM-123456 passes.
            qsizetype alnum = 0;
            for (QChar ch : reference)
                alnum += (ch.isDigit() || (ch.unicode() < 128 && ch.isLetter())) ? 1 : 0;
            if (!pattern.match(reference).hasMatch() || alnum < 8)
                throw refusal(400, QStringLiteral("Référence vérifiable de 8 à 160 caractères."), QStringLiteral("invalid_reference"));
            // Stands for the provider's side of the transfer, one per provider. Withdrawals pay
            // into it and deposits are drawn from it.
            const QString outside = SandboxLedger::outside(QStringLiteral("mobile_money:") + r.provider);
            // Pays out of the reservation, not out of the wallet, which was already debited at
            // submission. The amount and the fee are named separately and add up to what was
            // reserved: 200 and 2 for the 202 USD held.
            if (r.type == u"withdrawal")
                SandboxLedger::move(c.store(), {.from = reservationPot(r.id),
                                                .to = outside,
                                                .currency = r.currency,
                                                .units = r.amount,
                                                .fee = r.fee,
                                                .kind = QStringLiteral("mobile_money_withdrawal"),
                                                .note = reference});
            else
                SandboxLedger::move(c.store(), {.from = outside,
                                                .to = owner.accountId,
                                                .currency = r.currency,
                                                .units = r.amount - r.fee,
                                                .fee = r.fee,
                                                .kind = QStringLiteral("mobile_money_deposit"),
                                                .toText = QStringLiteral("Dépôt Mobile Money — %1").arg(providerLabel(r.provider)),
                                                .note = reference});
            setStatus(c, r, QStringLiteral("approved"), r.claimedBy, reference, QStringLiteral("Traitement confirmé par l’opérateur."));
        }
        c.console(QStringLiteral("Mobile Money %1 : %2 par %3").arg(id, action, caller.user.email));
        // Read again because r still holds the state before the decision. The client needs the new
        // revision for its next action.
        return data(requestJson(*findRequest(c, id)));
    });
}

// GET /v1/admin/mobile-money/channels (root)
SandboxReply channels(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireAdmin(c);
    // requireAdmin() lets operators in as well, so root is checked separately, here and in
    // configureChannel().
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Les canaux de collecte sont réservés à root."), QStringLiteral("root_required"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT channel_id, provider, currency, collection_phone, beneficiary_name,"
                                                " is_active, revision FROM mm_channels ORDER BY provider, currency DESC"));
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("channel_id"), q.value(0).toString()},
                                {QStringLiteral("provider"), q.value(1).toString()},
                                {QStringLiteral("label"), providerLabel(q.value(1).toString())},
                                {QStringLiteral("currency"), q.value(2).toString()},
                                {QStringLiteral("collection_phone"), q.value(3).toString()},
                                {QStringLiteral("beneficiary_name"), q.value(4).toString()},
                                {QStringLiteral("is_active"), q.value(5).toInt() == 1},
                                {QStringLiteral("revision"), q.value(6).toLongLong()}});
    return data({{QStringLiteral("channels"), list}});
}

// Runs once per key like every change of the manual processing, but moves
// no money: not a money route.
// POST /v1/admin/mobile-money/channels/{id} {request_id, action "configure_channel", expected_revision,
//                                            provider, currency, collection_phone, beneficiary_name, is_active}
SandboxReply configureChannel(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireAdmin(c);
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Les canaux de collecte sont réservés à root."), QStringLiteral("root_required"));
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("mm_manual_admin_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(QStringLiteral("id"));
        // The id comes from the caller even for a channel that does not exist yet, so a new one is
        // created by sending a fresh UUID. request_id carries the channel's id here, not that of a
        // customer's request.
        if (!isUuid(id) || body.value(QLatin1String("request_id")).toString() != id
            || body.value(QLatin1String("action")).toString() != u"configure_channel")
            throw refusal(400, QStringLiteral("Canal invalide."), QStringLiteral("invalid_channel"));
        const QString provider = body.value(QLatin1String("provider")).toString();
        if (!isProvider(provider))
            throw refusal(400, QStringLiteral("Opérateur Mobile Money inconnu."), QStringLiteral("invalid_provider"));
        const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
        // 0, 243 or +243 and nine digits, kept as +243 and the nine digits.
        static const QRegularExpression collection(QRegularExpression::anchoredPattern(QStringLiteral("(?:\\+?243|0)([0-9]{9})")));
        const QRegularExpressionMatch number = collection.match(body.value(QLatin1String("collection_phone")).toString().trimmed());
        if (!number.hasMatch())
            throw refusal(400, QStringLiteral("Saisissez un numéro congolais valide."), QStringLiteral("invalid_phone"));
        // The country code or the leading 0 is dropped and the nine digits captured are kept, so
        // 0890000101, 243890000101 and +243890000101 are all stored as +243890000101.
        const QString phone = QStringLiteral("+243") + number.captured(1);
        const QString beneficiary = body.value(QLatin1String("beneficiary_name")).toString().trimmed();
        if (beneficiary.size() < 2)
            throw refusal(400, QStringLiteral("Indiquez le bénéficiaire du numéro de collecte."), QStringLiteral("invalid_beneficiary"));
        // A missing or non-boolean is_active means enabled. A client that edits a disabled channel
        // has to send false again, or the channel comes back into use.
        const bool enabled = body.value(QLatin1String("is_active")).toBool(true);
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT revision FROM mm_channels WHERE channel_id = ?"), {id});
        // A missing revision becomes -1. That matches neither a stored revision, which starts at
        // 1, nor the 0 expected for a new channel, so the change is refused in both cases.
        const qint64 expected = qint64(body.value(QLatin1String("expected_revision")).toDouble(-1));
        if (q.next()) {
            if (expected != q.value(0).toLongLong())
                throw refusal(409, QStringLiteral("Ce canal a changé entre-temps. Actualisez la liste."), QStringLiteral("stale_revision"));
            c.store().exec(QStringLiteral("UPDATE mm_channels SET provider = ?, currency = ?, collection_phone = ?, beneficiary_name = ?,"
                                          " is_active = ?, revision = revision + 1 WHERE channel_id = ?"),
                           {provider, currency, phone, beneficiary, enabled ? 1 : 0, id});
        } else {
            // Revision 0 says that the caller means to create the channel. Any other value means
            // he was editing one that is not there, and he is refused instead of creating it by
            // accident. The row starts at revision 1, so repeating the creation with 0 under
            // another key fails in the branch above.
            if (expected != 0)
                throw refusal(409, QStringLiteral("Ce canal a changé entre-temps. Actualisez la liste."), QStringLiteral("stale_revision"));
            c.store().exec(QStringLiteral("INSERT INTO mm_channels (channel_id, provider, currency, collection_phone, beneficiary_name,"
                                          " is_active, revision) VALUES (?, ?, ?, ?, ?, ?, 1)"),
                           {id, provider, currency, phone, beneficiary, enabled ? 1 : 0});
        }
        return data({{QStringLiteral("channel_id"), id}, {QStringLiteral("status"), QStringLiteral("configured")},
                     {QStringLiteral("message"), QStringLiteral("Canal de collecte enregistré.")}});
    });
}

// The lambda runs while the program's static objects are initialised, before main(). Nothing else
// in this file refers to the object; the tables, seed and routes reach the sandbox through its
// construction.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("mobile_money");
    // The statements use IF NOT EXISTS, so running them against an existing database changes
    // nothing, not even when a column was added to the text here.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS mm_quotes (quote_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " operation_type TEXT NOT NULL, provider TEXT NOT NULL, currency TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL, contact_phone TEXT NOT NULL, transfer_code TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL, used INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS mm_requests (request_id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " operation_type TEXT NOT NULL, provider TEXT NOT NULL, currency TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL, contact_phone TEXT NOT NULL, transfer_code TEXT NOT NULL, status TEXT NOT NULL,"
                       " revision INTEGER NOT NULL, workflow_version INTEGER NOT NULL, claimed_by_user_id TEXT,"
                       " external_reference TEXT, message TEXT NOT NULL, created_at TEXT NOT NULL, updated_at TEXT NOT NULL,"
                       " consent_required INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS mm_channels (channel_id TEXT PRIMARY KEY, provider TEXT NOT NULL,"
                       " currency TEXT NOT NULL, collection_phone TEXT NOT NULL, beneficiary_name TEXT NOT NULL,"
                       " is_active INTEGER NOT NULL, revision INTEGER NOT NULL)"),
    };
    // CREATE TABLE IF NOT EXISTS does not extend a table that already exists, so the column is
    // listed here for such a database. The definition must match the one above; the default 0
    // means that older requests await no reconfirmation.
    feature.addedColumns = {{"mm_requests", "consent_required", "INTEGER NOT NULL DEFAULT 0"}};
    // The collection numbers of both operators in both currencies, and one
    // request of the earlier workflow in the history (read only).
    // Amani's deposit waits for an operator.
    feature.seed = [](SandboxStore &store) {
        // These rows go straight into the table without the checks of configureChannel(), so the
        // numbers must already be in the stored form, +243 and nine digits.
        const struct {
            const char *provider;
            const char *currency;
            const char *phone;
        } numbers[] = {{"orange_money", "USD", "+243890000101"}, {"orange_money", "CDF", "+243890000102"},
                       {"vodacom_m_pesa", "USD", "+243810000103"}, {"vodacom_m_pesa", "CDF", "+243810000104"}};
        for (const auto &n : numbers)
            store.exec(QStringLiteral("INSERT INTO mm_channels (channel_id, provider, currency, collection_phone, beneficiary_name,"
                                      " is_active, revision) VALUES (?, ?, ?, ?, 'ZORVANE SARL', 1, 1)"),
                       {newId(), QString::fromLatin1(n.provider), QString::fromLatin1(n.currency), QString::fromLatin1(n.phone)});
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString at = SandboxStore::seedTime();
        // Amani's 10 USD deposit sent from Orange Money, waiting for an
        // operator to verify it: nothing is credited before that.
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        // The id is fixed, unlike the newId() of the other seeded rows, so this request can be
        // addressed by a known value; it has the UUID shape decide() insists on. The fee of half a
        // dollar is what feeOf() gives for 10 USD, 1 % being only 0.10.
        store.exec(QStringLiteral("INSERT INTO mm_requests (") + QString::fromLatin1(requestColumns)
                       + QStringLiteral(") VALUES (?, ?, 'deposit', 'orange_money', 'USD', ?, ?, '+243810000001', 'OM-88213470',"
                                        " 'pending', 1, 2, NULL, NULL, '', ?, ?, 0)"),
                   {QStringLiteral("6d3a0000-0001-4a00-8000-000000000001"), amani.id, 10 * SandboxMoney::unitsPerWhole,
                    SandboxMoney::unitsPerWhole / 2, at, at});
        // workflow_version 1 is what makes this row read only: allowedActions() returns nothing
        // for it and myRequests() offers the holder no action. Its 500 FC fee is the minimum,
        // since 1 % of 25 000 FC is 250.
        store.exec(QStringLiteral("INSERT INTO mm_requests (") + QString::fromLatin1(requestColumns)
                       + QStringLiteral(") VALUES (?, ?, 'deposit', 'orange_money', 'CDF', ?, ?, '+243810000002', 'OM-4471',"
                                        " 'approved', 3, 1, NULL, 'OM-REF-4471', 'Traitement confirmé.', ?, ?, 0)"),
                   {newId(), bintou.id, 25000 * SandboxMoney::unitsPerWhole, 500 * SandboxMoney::unitsPerWhole, at, at});
    };
    // A path such as /v1/admin/mobile-money/channels/approve fits both the channel route and the
    // approve route. Neither handler would act on it, because "approve" and "channels" both fail
    // isUuid().
    feature.routes = {{"GET", "/v1/mobile-money/instructions", instructions},
                      {"POST", "/v1/mobile-money/quote", quote},
                      {"GET", "/v1/mobile-money/requests", myRequests},
                      {"POST", "/v1/mobile-money/requests", submit, 0, true},
                      {"POST", "/v1/mobile-money/requests/{id}/cancel", cancel, 0, true},
                      // Moves no balance, runs once per key all the same.
                      {"POST", "/v1/mobile-money/requests/{id}/reauthorize", reauthorize, 0, false, false, true},
                      {"GET", "/v1/admin/mobile-money", queue},
                      {"GET", "/v1/admin/mobile-money/channels", channels},
                      {"POST", "/v1/admin/mobile-money/channels/{id}", configureChannel},
                      // Approving pays out or credits and rejecting returns a
                      // reservation; the other decisions move no balance but run
                      // once per key all the same.
                      {"POST", "/v1/admin/mobile-money/{id}/approve", decide, 0, true},
                      {"POST", "/v1/admin/mobile-money/{id}/reject", decide, 0, true},
                      {"POST", "/v1/admin/mobile-money/{id}/claim", decide, 0, false, false, true},
                      {"POST", "/v1/admin/mobile-money/{id}/takeover", decide, 0, false, false, true},
                      {"POST", "/v1/admin/mobile-money/{id}/verification", decide, 0, false, false, true}};
    return feature;
}()};

} // namespace
