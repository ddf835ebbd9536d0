// The cash point desk: deposits. Counter deposits (quoted, then credited
// once per idempotency key from the cash point's account to the
// customer's) and the customers' deposit requests: made by scanning the
// cash point's QR, completed by the teller, approved by the manager.

#include "sandbox_cabine_internal.h"

namespace SandboxCabineFeature {

// Amounts are whole ten-thousandths of the currency, so 300000 units are 30 USD. The fee comes on
// top of the deposit and is never taken out of it: net_amount equals amount, and with 250000 units
// and a fee of 5000 the total is 255000. The ledger movement's id serves as both operation and
// receipt id.
QJsonObject receiptOf(const QString &operationId, qint64 units, qint64 fee, const QString &currency,
                      const QString &venue)
{
    return {{QStringLiteral("operation_id"), operationId},
            {QStringLiteral("receipt_id"), operationId},
            {QStringLiteral("status"), QStringLiteral("completed")},
            {QStringLiteral("amount"), SandboxMoney::text(units)},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
            {QStringLiteral("net_amount"), SandboxMoney::text(units)},
            {QStringLiteral("total_amount"), SandboxMoney::text(units + fee)},
            {QStringLiteral("completed_at"), SandboxStore::now()},
            {QStringLiteral("venue_name"), venue}};
}

// What stops a deposit of `units` for this customer before anything moves:
// the cash point crediting itself, or its account short of the amount.
void checkDeposit(SandboxContext &c, const SandboxDemoUser &cabine, const SandboxUser &customer, qint64 units,
                  const QString &currency)
{
    // The ids can be compared directly because a cash point carries the id of the demo user who
    // holds it.
    if (customer.id == cabine.id)
        throw refusal(400, QStringLiteral("La cabine ne peut pas se créditer elle-même."),
                      QStringLiteral("invalid_customer"));
    // The comparison is strict, so a deposit may empty the account to exactly zero. The fee is
    // left out of the check because it does not come from the cash point's account: with 200000
    // units held, a deposit of 200000 passes and one of 200001 is refused.
    if (c.balanceUnits(cabine.accountId, currency) < units)
        throw refusal(409, QStringLiteral("Solde de la cabine insuffisant pour ce dépôt."),
                      QStringLiteral("insufficient_cabine_balance"));
}

// Moves the cash received from the cash point's account to the customer's.
QJsonObject credit(SandboxContext &c, const SandboxDemoUser &cabine, const SandboxUser &customer, qint64 units,
                   const QString &currency)
{
    // Checked again here although the quote already did it: the balance may have changed since,
    // and an approved request comes here without a quote.
    checkDeposit(c, cabine, customer, units, currency);
    // The fee is written to the operation row and the receipt but is not part of the ledger
    // movement, which carries the deposit amount alone.
    const qint64 fee = depositFee(units, currency);
    // The customer hands the cash over the counter; the cash point's money
    // goes to his account.
    const QString operationId =
        SandboxLedger::move(c.store(), {.from = cabine.accountId,
                                        .to = customer.accountId,
                                        .currency = currency,
                                        .units = units,
                                        .kind = QStringLiteral("cash_deposit"),
                                        .fromText = QStringLiteral("Dépôt cash pour %1").arg(customer.name()),
                                        .toText = QStringLiteral("Dépôt en espèces à %1").arg(cabine.displayName())})
            .id;
    // The row takes the ledger movement's id as its primary key, so the movement must come first
    // and each has one operation row. The customer's name is copied in, so the row keeps the name
    // he had at the time of the deposit.
    c.store().exec(QStringLiteral("INSERT INTO cabine_operations (id, agency_id, kind, customer_id, customer_name,"
                                  " amount_units, fee_units, currency, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {operationId, cabine.id, QStringLiteral("cash_deposit"), customer.id, customer.name(), units, fee,
                    currency, SandboxStore::now()});
    c.notify(customer.id, QStringLiteral("cash_deposit"), QStringLiteral("Dépôt reçu"),
             QStringLiteral("%1 déposés à %2.").arg(SandboxMoney::shown(units, currency), cabine.displayName()));
    c.console(QStringLiteral("Dépôt cash : %1 pour %2 à %3.")
                  .arg(SandboxMoney::shown(units, currency), customer.name(), cabine.displayName()));
    // The receipt names who deposited and the account credited.
    QJsonObject receipt = receiptOf(operationId, units, fee, currency, cabine.displayName());
    receipt.insert(QStringLiteral("customer_name"), customer.name());
    receipt.insert(QStringLiteral("account_number"), customer.accountNumber);
    return {{QStringLiteral("success"), true},
            {QStringLiteral("operation_id"), operationId},
            {QStringLiteral("receipt"), receipt}};
}

// Approval is the last step of a request: awaiting_teller, then pending_review through
// submitRequest, then completed here. This is where the money of a request moves, through the same
// credit() as a direct deposit.
SandboxReply approveRequest(SandboxContext &c, const SandboxCaller &caller, const SandboxDemoUser &cabine)
{
    const QString requestId = bodyText(c.body(), "cash_deposit_request_id");
    // The key is not free: it must be the fixed prefix followed by the request's id, which ties
    // one key to one request. Changing the prefix here means changing it in the callers too, or
    // their approvals get a 400.
    if (bodyText(c.body(), "idempotency_key") != QStringLiteral("cabine-cash-deposit-") + requestId)
        throw refusal(400, QStringLiteral("Clé d’idempotence invalide pour cette demande."),
                      QStringLiteral("idempotency_key_required"));
    QJsonObject body = c.body();
    // The request is read and checked inside the callback, so its status is judged when the credit
    // is about to happen and not earlier.
    return c.once(caller, QStringLiteral("cabine_deposit_request"), body, QStringLiteral("pin"), [&] {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, currency, amount_units, status, submitted_by FROM"
                                                    " cash_deposit_requests WHERE id = ? AND agency_id = ?"),
                                     {requestId, cabine.id});
        // The lookup also filters on the cash point, so a request made to another one answers 404
        // as if it did not exist.
        if (!q.next())
            throw refusal(404, QStringLiteral("Demande de dépôt introuvable."), QStringLiteral("request_not_found"));
        // This status check also stops a second credit: once the request is completed, another run
        // ends in a 409. The NULL test matters because a missing amount would otherwise read as 0
        // units.
        if (q.value(3).toString() != u"pending_review" || q.value(2).isNull())
            throw refusal(409, QStringLiteral("Cette demande n’attend pas de validation."),
                          QStringLiteral("request_not_reviewable"));
        // The control is a second person's: never the teller's who
        // completed the request.
        if (q.value(4).toString() == caller.user.id)
            throw refusal(403, QStringLiteral("Ce dépôt doit être contrôlé par un autre membre de la cabine que celui qui"
                                              " l’a transmis."),
                          QStringLiteral("second_person_required"));
        const std::optional<SandboxUser> customer = c.userById(q.value(0).toString());
        if (!customer)
            throw refusal(404, QStringLiteral("Client introuvable."), QStringLiteral("customer_not_found"));
        const QString currency = q.value(1).toString();
        // Amount and currency come from the stored row, as the teller submitted them. Any amount
        // or currency sent in the approval's body is ignored.
        const qint64 units = q.value(2).toLongLong();
        QJsonObject answer = credit(c, cabine, *customer, units, currency);
        // Must stay after credit(): when that throws, for instance on a short balance, this line
        // is not reached and the request is still pending_review for a later attempt.
        c.store().exec(QStringLiteral("UPDATE cash_deposit_requests SET status = 'completed', approved_by = ? WHERE id = ?"),
                       {caller.user.id, requestId});
        return SandboxReply::ok(answer);
    });
}

// A direct counter deposit as its body names it: the customer, the amount
// and its currency.
struct DirectDeposit {
    SandboxUser customer;
    // Ten-thousandths of the currency, as everywhere in the desk: 25 USD is 250000.
    qint64 units = 0;
    QString currency;
};

// Shared by the quote and the payment, so both read a body by the same rules and give the same
// refusals. It throws on the first thing wrong and moves nothing.
DirectDeposit directDepositOf(SandboxContext &c, const QJsonObject &body)
{
    DirectDeposit deposit;
    deposit.currency = requireCurrency(body.value(QLatin1String("currency")));
    deposit.units = requireUnits(body.value(QLatin1String("amount")));
    // Needs both the parsed amount and its currency, so it comes after the two lines above.
    requireCurrencyStep(deposit.units, deposit.currency);
    // The customer is named by his scanned QR, the whole text or its value
    // (a versioned reference is its own value); both must name him.
    const std::optional<SandboxUser> customer = c.findRecipient(bodyText(body, "customer_user_id"));
    const std::optional<SandboxUser> named = c.findRecipient(bodyText(body, "target_identifier"));
    // The two texts may differ in form, so the ids they resolve to are compared and not the texts.
    // The empty checks come first because they guard the dereferences after them.
    if (!customer || !named || named->id != customer->id)
        throw refusal(404, QStringLiteral("Client introuvable : scannez de nouveau son QR Zorvane."),
                      QStringLiteral("customer_not_found"));
    deposit.customer = *customer;
    return deposit;
}

// POST /v1/cabine/cash-deposit/quote: what a direct deposit of this body
// credits and charges, before the PIN; a short balance of the cash point is
// refused here. Nothing moves.
SandboxReply cashDepositQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(c.body(), "agency_id"));
    const DirectDeposit deposit = directDepositOf(c, c.body());
    // The quote reserves nothing. credit() repeats this check when the deposit is made, and can
    // still refuse what was quoted.
    checkDeposit(c, cabine, deposit.customer, deposit.units, deposit.currency);
    const qint64 fee = depositFee(deposit.units, deposit.currency);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("amount"), SandboxMoney::text(deposit.units)},
                             {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                             {QStringLiteral("total_amount"), SandboxMoney::text(deposit.units + fee)},
                             {QStringLiteral("credited_amount"), SandboxMoney::text(deposit.units)},
                             {QStringLiteral("currency"), deposit.currency},
                             {QStringLiteral("fee_payer"), QStringLiteral("customer")},
                             {QStringLiteral("customer_name"), deposit.customer.name()},
                             {QStringLiteral("customer_account_number"), deposit.customer.accountNumber}});
}

// POST /v1/cabine/cash-deposit
SandboxReply cashDeposit(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(c.body(), "agency_id"));
    // The presence of the field decides, not its value: an empty or null cash_deposit_request_id
    // still goes to the approval and is refused there, and never falls back to a direct deposit.
    if (c.body().contains(QLatin1String("cash_deposit_request_id")))
        return approveRequest(c, caller, cabine);
    QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("cabine_cash_deposit"), body, QStringLiteral("pin"), [&] {
        const DirectDeposit deposit = directDepositOf(c, body);
        return SandboxReply::ok(credit(c, cabine, deposit.customer, deposit.units, deposit.currency));
    });
}

// ---- customers' deposit requests ----

QJsonObject requestJson(SandboxContext &c, QSqlQuery &q, bool staff, const QString &viewer = QString())
{
    const QString status = q.value(5).toString();
    const std::optional<SandboxUser> customer = c.userById(q.value(1).toString());
    const std::optional<SandboxDemoUser> cabine = cabineOf(q.value(2).toString());
    QJsonObject row{{QStringLiteral("request_id"), q.value(0).toString()},
                    {QStringLiteral("channel"), QStringLiteral("cabine")},
                    {QStringLiteral("agency_id"), q.value(2).toString()},
                    {QStringLiteral("agency_name"), cabine ? cabine->displayName() : QString()},
                    {QStringLiteral("currency"), q.value(3).toString()},
                    {QStringLiteral("status"), status},
                    {QStringLiteral("created_at"), q.value(8).toString()}};
    // Without an announced amount the field is left out rather than sent as zero, so the teller's
    // desk can tell that the amount is still to be counted.
    if (!q.value(4).isNull())
        row.insert(QStringLiteral("amount"), SandboxMoney::text(q.value(4).toLongLong()));
    if (!q.value(6).toString().isEmpty())
        row.insert(QStringLiteral("reference"), q.value(6).toString());
    if (!q.value(7).toString().isEmpty())
        row.insert(QStringLiteral("notes"), q.value(7).toString());
    if (staff) {
        row.insert(QStringLiteral("target_label"), customer ? customer->name() : QString());
        row.insert(QStringLiteral("target_account_number"), customer ? customer->accountNumber : QString());
        // Two people: the teller who completed a request never controls
        // it; another member of the cash point does (the manager).
        row.insert(QStringLiteral("can_submit"), status == u"awaiting_teller");
        // Mirrors the second-person rule that approveRequest enforces; the flag itself enforces
        // nothing. A request submitted by teller-matin-matonge is approvable for cabine@, one he
        // submitted himself is not. Without a viewer the flag is false.
        row.insert(QStringLiteral("can_approve"), status == u"pending_review" && !viewer.isEmpty()
                                                      && q.value(9).toString() != viewer);
    }
    return row;
}

// The column order is a contract with requestJson, from 0 for id to 9 for submitted_by: add new
// columns at the end. The trailing space is needed because callers append their WHERE directly.
const QString requestColumns = QStringLiteral(
    "SELECT id, user_id, agency_id, currency, amount_units, status, reference, notes, created_at, submitted_by"
    " FROM cash_deposit_requests ");

// GET /v1/cash-deposit-requests
SandboxReply listRequests(SandboxContext &c)
{
    // The bank channel is handed over whole, before anything below applies to it.
    if (c.query(QStringLiteral("channel")) == u"bank")
        return bankDeskDepositRequests(c);
    const SandboxCaller caller = c.authenticate();
    QJsonArray rows;
    // The staff list holds open requests, so a completed one drops out of it. Any other scope, or
    // none, gives the caller's own requests in every status. Both stop at the 50 newest.
    if (c.query(QStringLiteral("scope")) == u"staff") {
        const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
        QSqlQuery q = c.store().exec(requestColumns + QStringLiteral("WHERE agency_id = ? AND status IN"
                                                                     " ('awaiting_teller', 'pending_review')"
                                                                     " ORDER BY created_at DESC LIMIT 50"),
                                     {cabine.id});
        while (q.next())
            rows.append(requestJson(c, q, true, caller.user.id));
    } else {
        QSqlQuery q = c.store().exec(requestColumns + QStringLiteral("WHERE user_id = ? ORDER BY created_at DESC LIMIT 50"),
                                     {caller.user.id});
        while (q.next())
            rows.append(requestJson(c, q, false));
    }
    return SandboxReply::ok({{QStringLiteral("requests"), rows}});
}

// Turns a scanned QR into its cash point; cabineRow builds the matching payload. A text without
// the prefix answers 501, as a kind of point not served here, while the right prefix with an
// unknown id answers 404.
SandboxDemoUser pointOfQr(const QString &qr)
{
    const QString prefix = QStringLiteral("ZORVANE:CABINE:");
    if (!qr.trimmed().toUpper().startsWith(prefix))
        throw SandboxRefusal{SandboxReply::refusal(501, SandboxService::unavailableText(),
                                                   QStringLiteral("sandbox_unavailable"))};
    // The prefix matches in any letter case, but the id is cut from the text as scanned and must
    // match exactly, so the upper-cased copy must not be used here.
    const std::optional<SandboxDemoUser> cabine = cabineOf(qr.trimmed().mid(prefix.size()));
    if (!cabine)
        throw refusal(404, QStringLiteral("Point de dépôt introuvable."), QStringLiteral("deposit_point_not_found"));
    return *cabine;
}

// POST /v1/cash-deposit-requests/resolve-point
SandboxReply resolvePoint(SandboxContext &c)
{
    // The caller is not used: the answer is the same whoever asks.
    c.authenticate();
    const SandboxDemoUser cabine = pointOfQr(bodyText(c.body(), "qr_data"));
    return SandboxReply::ok({{QStringLiteral("point"),
                              QJsonObject{{QStringLiteral("channel"), QStringLiteral("cabine")},
                                          {QStringLiteral("agency_id"), cabine.id},
                                          {QStringLiteral("agency_name"), cabine.displayName()},
                                          {QStringLiteral("city"), QStringLiteral("Kinshasa")}}}});
}

// Looks up by id alone, without checking owner or cash point. Callers must have established that
// right first, as createRequest does by user and submitRequest by cash point.
QJsonObject requestById(SandboxContext &c, const QString &id, bool staff, const QString &viewer = QString())
{
    QSqlQuery q = c.store().exec(requestColumns + QStringLiteral("WHERE id = ?"), {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande de dépôt introuvable."), QStringLiteral("request_not_found"));
    return requestJson(c, q, staff, viewer);
}

// POST /v1/cash-deposit-requests
SandboxReply createRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = pointOfQr(bodyText(c.body(), "qr_data"));
    const QString currency = requireCurrency(c.body().value(QLatin1String("currency")));
    const QString key = bodyText(c.body(), "idempotency_key");
    // Counted after trimming: 16 to 128 characters pass, 15 or 129 do not.
    if (key.size() < 16 || key.size() > 128)
        throw refusal(400, QStringLiteral("Clé d’idempotence manquante ou invalide."),
                      QStringLiteral("idempotency_key_required"));
    if (caller.user.id == cabine.id)
        throw refusal(400, QStringLiteral("La cabine ne peut pas se déposer à elle-même."),
                      QStringLiteral("invalid_customer"));
    // Left unset when the body has no amount, which stores NULL: the customer may announce a
    // deposit without saying how much. An amount that is present but null or malformed is refused
    // with a 400.
    QVariant units;
    if (c.body().contains(QLatin1String("amount"))) {
        const qint64 amount = requireUnits(c.body().value(QLatin1String("amount")));
        requireCurrencyStep(amount, currency);
        units = amount;
    }
    // A key is looked up per customer. Repeating it returns the first request with its present
    // status; the cash point, currency and amount of the repeat are checked but not stored, and
    // the cash point is not notified again.
    const QVariant known = c.store().scalar(
        QStringLiteral("SELECT id FROM cash_deposit_requests WHERE user_id = ? AND idempotency_key = ?"),
        {caller.user.id, key});
    QString id = known.toString();
    if (!known.isValid() || id.isEmpty()) {
        id = newId();
        c.store().exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                      " status, idempotency_key, created_at) VALUES (?, ?, ?, ?, ?, 'awaiting_teller', ?, ?)"),
                       {id, caller.user.id, cabine.id, currency, units, key, SandboxStore::now()});
        c.notify(cabine.id, QStringLiteral("cash_deposit_request"), QStringLiteral("Demande de dépôt"),
                 QStringLiteral("%1 annonce un dépôt en %2.").arg(caller.user.name(), currency));
    }
    return SandboxReply::ok({{QStringLiteral("request"), requestById(c, id, false)}});
}

// POST /v1/cash-deposit-requests/{id}/submit
SandboxReply submitRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(c.body(), "agency_id"));
    const QString id = c.param(u"id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, status FROM cash_deposit_requests"
                                                " WHERE id = ? AND agency_id = ?"),
                                 {id, cabine.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande de dépôt introuvable."), QStringLiteral("request_not_found"));
    const QString currency = q.value(0).toString();
    if (q.value(1).toString() != u"awaiting_teller")
        throw refusal(409, QStringLiteral("Cette demande a déjà été transmise."), QStringLiteral("request_not_open"));
    // The teller may correct the amount but not the currency, which is compared with the stored
    // one and never rewritten.
    if (requireCurrency(c.body().value(QLatin1String("currency"))) != currency)
        throw refusal(400, QStringLiteral("La devise ne correspond pas à la demande."), QStringLiteral("currency_mismatch"));
    // The amount counted replaces the one announced: if 20 USD was announced and 25 is counted,
    // 250000 takes the place of 200000. This is also what gives a request created without an
    // amount its value before approval.
    const qint64 units = requireUnits(c.body().value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    // The PIN comes after the other checks and before the write, so a wrong currency or amount is
    // refused without reaching it.
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    // No money moves here. submitted_by is what approveRequest later compares with the approver,
    // so it must be set together with the status. A reference beyond 120 characters or notes
    // beyond 500 are cut without a refusal.
    c.store().exec(QStringLiteral("UPDATE cash_deposit_requests SET amount_units = ?, reference = ?, notes = ?,"
                                  " status = 'pending_review', submitted_by = ? WHERE id = ?"),
                   {units, bodyText(c.body(), "reference").left(120), bodyText(c.body(), "notes").left(500),
                    caller.user.id, id});
    // Passing the caller as viewer makes can_approve false in this answer, since he has just
    // become the submitter.
    return SandboxReply::ok({{QStringLiteral("request"), requestById(c, id, true, caller.user.id)}});
}

} // namespace SandboxCabineFeature
