#include "sandbox_bank_requests.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_service.h"
#include "sandbox_structures.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

// The cash point desk of Cabine Matonge (cabine@, agent of the cash point):
// its list and dashboard, counter deposits credited once per idempotency
// key from the cash point's account to the customer's, the customers'
// deposit requests (made by scanning the cash point's QR, completed by the
// teller, approved by the manager), the till openings and closures and the
// fee revenue. Funding a cash point from its owner's wallet is its owner's
// (agence@), not its agent's: cabine@ is refused. A customer's withdrawal ticket for
// the cash point is listed for its cashier, taken over, may go to the
// manager for review, and is then paid once under one idempotency key; a
// claim for which no cash was handed can be released. Beneficiary tickets
// (collected by a relative of the holder) are not served.

namespace {

using namespace SandboxHandlers;

// The demo cash points: every demo user working in a cash point holds the
// cash point of the same id, with his own account as its account.
std::optional<SandboxDemoUser> cabineOf(const QString &agencyId)
{
    for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
        if (user.agentWorkspace == u"cabine" && !agencyId.isEmpty() && user.id == agencyId)
            return user;
    }
    return std::nullopt;
}

SandboxRefusal cabineNotFound()
{
    return refusal(404, QStringLiteral("Cabine introuvable."), QStringLiteral("cabine_not_found"));
}

// The cash point the caller works at, named by `agency_id` (or his own).
SandboxDemoUser staffCabine(const SandboxCaller &caller, const QString &agencyId)
{
    const QString id = agencyId.isEmpty() ? caller.user.id : agencyId;
    const std::optional<SandboxDemoUser> cabine = cabineOf(id);
    if (!cabine)
        throw cabineNotFound();
    if (caller.user.id != cabine->id)
        throw refusal(403, QStringLiteral("Vous n’êtes pas membre de l’équipe de cette cabine."),
                      QStringLiteral("cabine_staff_required"));
    return *cabine;
}

QString bodyText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// An amount sent as a JSON number (as the desk sends it) or as a decimal
// text; none for anything else.
std::optional<qint64> amountUnits(const QJsonValue &value, bool allowZero)
{
    if (value.isString())
        return SandboxMoney::parseText(value.toString(), allowZero);
    if (!value.isDouble() || !std::isfinite(value.toDouble()) || std::abs(value.toDouble()) > 1e12)
        return std::nullopt;
    return SandboxMoney::parseText(QString::number(value.toDouble(), 'f', 4), allowZero);
}

qint64 requireUnits(const QJsonValue &value, bool allowZero = false)
{
    const std::optional<qint64> units = amountUnits(value, allowZero);
    if (!units)
        throw refusal(400, QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales."),
                      QStringLiteral("invalid_amount"));
    return *units;
}

// Today in Kinshasa (UTC+1).
QString businessDay()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString dayOf(const QString &isoTime)
{
    const QDateTime when = QDateTime::fromString(isoTime, Qt::ISODateWithMs);
    const QDateTime at = when.isValid() ? when : QDateTime::fromString(isoTime, Qt::ISODate);
    return at.toUTC().addSecs(3600).date().toString(QStringLiteral("yyyy-MM-dd"));
}

QJsonObject cabineRow(SandboxContext &c, const SandboxDemoUser &cabine)
{
    return {{QStringLiteral("agency_id"), cabine.id},
            {QStringLiteral("agency_name"), cabine.displayName()},
            {QStringLiteral("agency_type"), QStringLiteral("cabine")},
            {QStringLiteral("status"), QStringLiteral("active")},
            {QStringLiteral("can_operate_clients"), true},
            {QStringLiteral("agency_tier_code"), QStringLiteral("standard")},
            {QStringLiteral("zorvane_account_number"), cabine.accountNumber},
            {QStringLiteral("registration_number"), QStringLiteral("CD/KIN/RCCM/24-A-0005")},
            {QStringLiteral("qr_code_payload"), QStringLiteral("ZORVANE:CABINE:") + cabine.id},
            {QStringLiteral("capital_currency"), QStringLiteral("USD")},
            {QStringLiteral("balance_currency"), QStringLiteral("USD")},
            {QStringLiteral("current_balance"),
             SandboxMoney::text(c.balanceUnits(cabine.accountId, QStringLiteral("USD")))},
            {QStringLiteral("permissions"), QJsonObject{{QStringLiteral("can_operate"), true}}}};
}

// GET /v1/cabine/my-cabines
SandboxReply myCabines(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonArray rows;
    if (const std::optional<SandboxDemoUser> cabine = cabineOf(caller.user.id))
        rows.append(cabineRow(c, *cabine));
    // The cash points the caller registered as their owner.
    for (const QJsonValue &owned : SandboxStructures::ownedCabines(c, caller.user))
        rows.append(owned);
    return SandboxReply::ok({{QStringLiteral("cabines"), rows}});
}

struct Operation {
    QString id;
    QString kind;
    QString customerName;
    qint64 amount = 0;
    qint64 fee = 0;
    QString currency;
    QString createdAt;
};

QList<Operation> operationsOf(SandboxContext &c, const QString &agencyId, int limit)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, kind, customer_name, amount_units, fee_units, currency,"
                                                " created_at FROM cabine_operations WHERE agency_id = ?"
                                                " ORDER BY created_at DESC LIMIT ?"),
                                 {agencyId, limit});
    QList<Operation> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toLongLong(),
                     q.value(4).toLongLong(), q.value(5).toString(), q.value(6).toString()});
    return list;
}

// The dashboard of a cash point its owner registered and activated: its
// record with the owner's right to operate once it is active, its balance,
// its one point of service and no operation yet.
SandboxReply ownedCabineDashboard(const QJsonObject &record)
{
    QJsonObject cabine = record;
    const bool active = record.value(QLatin1String("status")).toString() == u"active";
    cabine.insert(QStringLiteral("permissions"), QJsonObject{{QStringLiteral("can_operate"), active}});
    const QJsonObject summary{{QStringLiteral("total_transfers"), 0},
                              {QStringLiteral("total_amount"), QStringLiteral("0.0000")},
                              {QStringLiteral("cabine_fees"), QStringLiteral("0.0000")},
                              {QStringLiteral("zorvane_fees"), QStringLiteral("0.0000")},
                              {QStringLiteral("pending_amount"), QStringLiteral("0.0000")}};
    const QJsonArray balances{QJsonObject{{QStringLiteral("currency"), record.value(QLatin1String("balance_currency"))},
                                          {QStringLiteral("balance"), record.value(QLatin1String("current_balance"))}}};
    const QString street = record.value(QLatin1String("address_line")).toString();
    const QJsonArray locations{QJsonObject{{QStringLiteral("location_id"), record.value(QLatin1String("agency_id"))},
                                           {QStringLiteral("location_name"), record.value(QLatin1String("agency_name"))},
                                           {QStringLiteral("city"), record.value(QLatin1String("city"))},
                                           {QStringLiteral("address_line"), street},
                                           {QStringLiteral("is_active"), active}}};
    return SandboxReply::ok({{QStringLiteral("cabine"), cabine},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("balances"), balances},
                             {QStringLiteral("locations"), locations},
                             {QStringLiteral("routes"), QJsonArray{}},
                             {QStringLiteral("recent_transfers"), QJsonArray{}},
                             {QStringLiteral("generated_at"), SandboxStore::now()}});
}

// GET /v1/cabine/dashboard
SandboxReply dashboard(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // A cash point the caller owns (registered through /v1/cabine/register).
    if (const std::optional<QJsonObject> owned =
            SandboxStructures::ownedCabine(c, caller.user, c.query(QStringLiteral("agency_id"))))
        return ownedCabineDashboard(*owned);
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    const QList<Operation> operations = operationsOf(c, cabine.id, 200);
    qint64 volume = 0;
    qint64 fees = 0;
    qint64 cabineFees = 0;
    QJsonArray recent;
    for (const Operation &op : operations) {
        const FeeHalves halves = feeHalves(op.fee, op.currency);
        if (op.currency == u"USD") {
            volume += op.amount;
            fees += op.fee;
            cabineFees += halves.desk;
        }
        // A row says what the cash point's balance got: a withdrawal paid
        // out brings its amount and the cash point's commission.
        const qint64 credited = op.kind == u"cash_withdrawal" ? op.amount + halves.desk : op.amount;
        if (recent.size() < 20)
            recent.append(QJsonObject{{QStringLiteral("recipient_name"), op.customerName},
                                      {QStringLiteral("amount"), SandboxMoney::text(credited)},
                                      {QStringLiteral("fee_amount"), SandboxMoney::text(op.fee)},
                                      {QStringLiteral("currency"), op.currency},
                                      {QStringLiteral("status"), QStringLiteral("paid")},
                                      {QStringLiteral("created_at"), op.createdAt},
                                      {QStringLiteral("operation_kind"), op.kind}});
    }
    const QJsonObject summary{{QStringLiteral("total_transfers"), operations.size()},
                              {QStringLiteral("total_amount"), SandboxMoney::text(volume)},
                              {QStringLiteral("cabine_fees"), SandboxMoney::text(cabineFees)},
                              {QStringLiteral("zorvane_fees"), SandboxMoney::text(fees - cabineFees)},
                              {QStringLiteral("pending_amount"), QStringLiteral("0.0000")}};
    QJsonArray balances;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")})
        balances.append(QJsonObject{{QStringLiteral("currency"), currency},
                                    {QStringLiteral("balance"), SandboxMoney::text(c.balanceUnits(cabine.accountId, currency))}});
    const QJsonArray locations{QJsonObject{{QStringLiteral("location_id"), cabine.id},
                                           {QStringLiteral("location_name"), cabine.displayName()},
                                           {QStringLiteral("city"), QStringLiteral("Kinshasa")},
                                           {QStringLiteral("address_line"), QStringLiteral("Avenue Kanda-Kanda, Matonge")},
                                           {QStringLiteral("is_active"), true}}};
    return SandboxReply::ok({{QStringLiteral("cabine"), cabineRow(c, cabine)},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("balances"), balances},
                             {QStringLiteral("locations"), locations},
                             {QStringLiteral("routes"), QJsonArray{}},
                             {QStringLiteral("recent_transfers"), recent},
                             {QStringLiteral("generated_at"), SandboxStore::now()}});
}

// POST /v1/cabine/fund-from-wallet
SandboxReply fundFromWallet(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    staffCabine(caller, bodyText(c.body(), "agency_id"));
    requireUnits(c.body().value(QLatin1String("amount")));
    requireCurrency(c.body().value(QLatin1String("currency")));
    throw refusal(403, QStringLiteral("Seul le propriétaire de la cabine peut l’alimenter depuis son compte personnel."),
                  QStringLiteral("cabine_owner_required"));
}

// The fee of a counter deposit: the cash point charges none, in either
// currency. The quote and the deposit both read it here, so that what is
// quoted is what is charged.
qint64 depositFee(qint64 /*units*/, const QString & /*currency*/)
{
    return 0;
}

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
    if (customer.id == cabine.id)
        throw refusal(400, QStringLiteral("La cabine ne peut pas se créditer elle-même."),
                      QStringLiteral("invalid_customer"));
    if (c.balanceUnits(cabine.accountId, currency) < units)
        throw refusal(409, QStringLiteral("Solde de la cabine insuffisant pour ce dépôt."),
                      QStringLiteral("insufficient_cabine_balance"));
}

// Moves the cash received from the cash point's account to the customer's.
QJsonObject credit(SandboxContext &c, const SandboxDemoUser &cabine, const SandboxUser &customer, qint64 units,
                   const QString &currency)
{
    checkDeposit(c, cabine, customer, units, currency);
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

SandboxReply approveRequest(SandboxContext &c, const SandboxCaller &caller, const SandboxDemoUser &cabine)
{
    const QString requestId = bodyText(c.body(), "cash_deposit_request_id");
    if (bodyText(c.body(), "idempotency_key") != QStringLiteral("cabine-cash-deposit-") + requestId)
        throw refusal(400, QStringLiteral("Clé d’idempotence invalide pour cette demande."),
                      QStringLiteral("idempotency_key_required"));
    QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("cabine_deposit_request"), body, QStringLiteral("pin"), [&] {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, currency, amount_units, status, submitted_by FROM"
                                                    " cash_deposit_requests WHERE id = ? AND agency_id = ?"),
                                     {requestId, cabine.id});
        if (!q.next())
            throw refusal(404, QStringLiteral("Demande de dépôt introuvable."), QStringLiteral("request_not_found"));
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
        const qint64 units = q.value(2).toLongLong();
        QJsonObject answer = credit(c, cabine, *customer, units, currency);
        c.store().exec(QStringLiteral("UPDATE cash_deposit_requests SET status = 'completed', approved_by = ? WHERE id = ?"),
                       {caller.user.id, requestId});
        return SandboxReply::ok(answer);
    });
}

// A direct counter deposit as its body names it: the customer, the amount
// and its currency.
struct DirectDeposit {
    SandboxUser customer;
    qint64 units = 0;
    QString currency;
};

DirectDeposit directDepositOf(SandboxContext &c, const QJsonObject &body)
{
    DirectDeposit deposit;
    deposit.currency = requireCurrency(body.value(QLatin1String("currency")));
    deposit.units = requireUnits(body.value(QLatin1String("amount")));
    requireCurrencyStep(deposit.units, deposit.currency);
    // The customer is named by his scanned QR, the whole text or its value
    // (a versioned reference is its own value); both must name him.
    const std::optional<SandboxUser> customer = c.findRecipient(bodyText(body, "customer_user_id"));
    const std::optional<SandboxUser> named = c.findRecipient(bodyText(body, "target_identifier"));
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
    if (c.body().contains(QLatin1String("cash_deposit_request_id")))
        return approveRequest(c, caller, cabine);
    QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("cabine_cash_deposit"), body, QStringLiteral("pin"), [&] {
        const DirectDeposit deposit = directDepositOf(c, body);
        return SandboxReply::ok(credit(c, cabine, deposit.customer, deposit.units, deposit.currency));
    });
}

// ---- withdrawal tickets handed over at the desk ----

// The desk's side of a taken ticket: who took it and where its review
// stands ("", "pending", "approved", "rejected").
struct DeskClaim {
    QString claimedBy;
    QString reviewStatus;
    QString reviewNote;
};

std::optional<DeskClaim> deskClaimOf(SandboxContext &c, const QString &ticketId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT claimed_by, review_status, review_note FROM"
                                                " cabine_withdrawal_claims WHERE ticket_id = ?"),
                                 {ticketId});
    if (!q.next())
        return std::nullopt;
    return DeskClaim{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
}

const QString ticketColumns = QStringLiteral("SELECT id, amount_units, fee_units, currency, status, code, operation_id,"
                                             " user_id, expires_at FROM tickets ");

QJsonObject withdrawalAnswer(SandboxContext &c, const QSqlQuery &q, const QString &venue)
{
    const qint64 amount = q.value(1).toLongLong();
    const qint64 fee = q.value(2).toLongLong();
    const QString currency = q.value(3).toString();
    const FeeHalves halves = feeHalves(fee, currency);
    QJsonObject answer{{QStringLiteral("success"), true},
                       {QStringLiteral("ticket_id"), q.value(0).toString()},
                       {QStringLiteral("ticket_code"), q.value(5).toString()},
                       {QStringLiteral("payout_kind"), QStringLiteral("standard")},
                       {QStringLiteral("amount"), SandboxMoney::text(amount)},
                       {QStringLiteral("fee_amount"), SandboxMoney::text(fee)},
                       {QStringLiteral("fee_allocation"),
                        QJsonObject{{QStringLiteral("partner_amount"), SandboxMoney::text(halves.desk)},
                                    {QStringLiteral("zorvane_amount"), SandboxMoney::text(halves.service)}}},
                       {QStringLiteral("total_debited"), SandboxMoney::text(amount + fee)},
                       {QStringLiteral("currency"), currency},
                       {QStringLiteral("venue_name"), venue},
                       {QStringLiteral("cash_confirmation_required"), true}};
    // The client whose account the ticket debits, as the list names him:
    // the cashier's review says whom he pays.
    if (const std::optional<SandboxUser> customer = c.userById(q.value(7).toString())) {
        answer.insert(QStringLiteral("customer_name"), customer->name());
        answer.insert(QStringLiteral("customer_account_number"), customer->accountNumber);
    }
    if (const std::optional<DeskClaim> claim = deskClaimOf(c, q.value(0).toString())) {
        if (!claim->reviewStatus.isEmpty())
            answer.insert(QStringLiteral("cash_review_status"), claim->reviewStatus);
        if (!claim->reviewNote.isEmpty())
            answer.insert(QStringLiteral("cash_review_note"), claim->reviewNote);
    }
    return answer;
}

// GET /v1/cabine/withdrawal-tickets: the open and taken tickets of the
// cash point, newest first, by pages.
SandboxReply withdrawalTickets(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    const int limit = std::clamp(c.query(QStringLiteral("limit")).toInt(), 1, 50);
    const int offset = std::max(0, c.query(QStringLiteral("offset")).toInt());
    const QString where = QStringLiteral("WHERE channel = 'cabine' AND agency_id = ? AND"
                                         " ((status = 'issued' AND expires_at > ?) OR status = 'claimed') ");
    QSqlQuery count = c.store().exec(QStringLiteral("SELECT COUNT(*) FROM tickets ") + where,
                                     {cabine.id, SandboxStore::now()});
    const int total = count.next() ? count.value(0).toInt() : 0;
    QSqlQuery q = c.store().exec(ticketColumns + where + QStringLiteral("ORDER BY created_at DESC LIMIT ? OFFSET ?"),
                                 {cabine.id, SandboxStore::now(), limit, offset});
    QJsonArray rows;
    while (q.next()) {
        const std::optional<SandboxUser> customer = c.userById(q.value(7).toString());
        const std::optional<DeskClaim> claim = deskClaimOf(c, q.value(0).toString());
        QJsonObject row{{QStringLiteral("ticket_id"), q.value(0).toString()},
                        {QStringLiteral("ticket_code"), q.value(5).toString()},
                        {QStringLiteral("amount"), SandboxMoney::text(q.value(1).toLongLong())},
                        {QStringLiteral("currency"), q.value(3).toString()},
                        {QStringLiteral("payout_kind"), QStringLiteral("standard")},
                        {QStringLiteral("customer_name"), customer ? customer->name() : QString()},
                        {QStringLiteral("customer_account_number"), customer ? customer->accountNumber : QString()},
                        {QStringLiteral("expires_at"), q.value(8).toString()},
                        // The sandbox has one staff member per cash point: he
                        // decides the reviews the service gives a manager.
                        {QStringLiteral("can_approve_cash_review"), claim && claim->reviewStatus == u"pending"}};
        if (q.value(4).toString() == u"claimed")
            row.insert(QStringLiteral("payout_state"), QStringLiteral("claimed"));
        if (claim && !claim->reviewStatus.isEmpty())
            row.insert(QStringLiteral("cash_review_status"), claim->reviewStatus);
        if (claim && !claim->reviewNote.isEmpty())
            row.insert(QStringLiteral("cash_review_note"), claim->reviewNote);
        rows.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("tickets"), rows},
                             {QStringLiteral("total"), total}});
}

SandboxRefusal ticketNotFound()
{
    return refusal(404, QStringLiteral("Ticket introuvable pour cette cabine."), QStringLiteral("ticket_not_found"));
}

// The release of a claim for which no cash was handed: the ticket opens
// again and its holder may cancel it. The service asks a person other than
// the claiming cashier; the sandbox has only one per cash point.
SandboxReply releaseClaim(SandboxContext &c, const SandboxCaller &caller, const SandboxDemoUser &cabine)
{
    const QJsonObject body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    if (!body.value(QLatin1String("no_cash_paid")).toBool() || bodyText(body, "reason").size() < 8)
        throw refusal(400, QStringLiteral("Indiquez la vérification faite et confirmez qu’aucune espèce n’a été remise."),
                      QStringLiteral("release_reason_required"));
    QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE code = ? AND channel = 'cabine' AND agency_id = ?"),
                                 {bodyText(body, "ticket_code"), cabine.id});
    if (!q.next())
        throw ticketNotFound();
    if (q.value(4).toString() != u"claimed")
        throw refusal(409, QStringLiteral("Ce ticket n’est pas pris en charge : rien à libérer."),
                      QStringLiteral("ticket_not_claimed"));
    const QString ticketId = q.value(0).toString();
    c.store().exec(QStringLiteral("UPDATE tickets SET status = 'issued' WHERE id = ?"), {ticketId});
    c.store().exec(QStringLiteral("DELETE FROM cabine_withdrawal_claims WHERE ticket_id = ?"), {ticketId});
    c.console(QStringLiteral("Prise en charge libérée : ticket %1 à %2.").arg(q.value(5).toString(), cabine.displayName()));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("ticket_id"), ticketId}});
}

// One step of the review: the cashier submits his note, the manager
// approves or sends it back.
SandboxReply review(SandboxContext &c, const SandboxCaller &caller, const SandboxDemoUser &cabine, const QString &action)
{
    const QJsonObject body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString ticketId = bodyText(body, "ticket_id");
    QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE id = ? AND channel = 'cabine' AND agency_id = ?"),
                                 {ticketId, cabine.id});
    if (!q.next())
        throw ticketNotFound();
    const std::optional<DeskClaim> claim = deskClaimOf(c, ticketId);
    if (q.value(4).toString() != u"claimed" || !claim)
        throw refusal(409, QStringLiteral("Ce ticket n’est pas pris en charge par cette cabine."),
                      QStringLiteral("ticket_not_claimed"));
    QString status;
    QString note = claim->reviewNote;
    if (action == u"submit_review") {
        if (claim->reviewStatus == u"pending" || claim->reviewStatus == u"approved")
            throw refusal(409, QStringLiteral("Ce complément est déjà soumis au gérant."), QStringLiteral("review_not_open"));
        note = bodyText(body, "review_note");
        if (note.size() < 3)
            throw refusal(400, QStringLiteral("Indiquez une référence ou une observation."),
                          QStringLiteral("review_note_required"));
        status = QStringLiteral("pending");
    } else {
        if (claim->reviewStatus != u"pending")
            throw refusal(409, QStringLiteral("Aucun complément n’attend de décision."), QStringLiteral("review_not_pending"));
        status = action == u"approve_review" ? QStringLiteral("approved") : QStringLiteral("rejected");
    }
    c.store().exec(QStringLiteral("UPDATE cabine_withdrawal_claims SET review_status = ?, review_note = ?, updated_at = ?"
                                  " WHERE ticket_id = ?"),
                   {status, note, SandboxStore::now(), ticketId});
    QJsonObject ticket = withdrawalAnswer(c, q, cabine.displayName());
    ticket.remove(QStringLiteral("success"));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("ticket"), ticket}});
}

// POST /v1/cabine/cash-withdrawal: the claim (no action, or "claim"), its
// re-checks, the confirmation of the cash handed (`cash_handed` true), both
// under the handover's one key; the release of a claim and the reviews.
SandboxReply cashWithdrawal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(c.body(), "agency_id"));
    const QString action = bodyText(c.body(), "action");
    if (action == u"release_claim")
        return releaseClaim(c, caller, cabine);
    if (action == u"submit_review" || action == u"approve_review" || action == u"reject_review")
        return review(c, caller, cabine, action);
    if ((!action.isEmpty() && action != u"claim") || c.body().contains(QLatin1String("beneficiary_code")))
        throw refusal(501, QStringLiteral("Cette opération de retrait n’est pas disponible dans le bac à sable."),
                      QStringLiteral("not_implemented"));
    const QString code = bodyText(c.body(), "ticket_code");
    if (code.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le code du ticket."), QStringLiteral("ticket_code_required"));
    const bool confirm = c.body().value(QLatin1String("cash_handed")).toBool();
    QJsonObject body = c.body();
    if (!confirm) {
        // The same cashier checking his claim again (the manager's decision)
        // reads the ticket as it is now.
        QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE code = ? AND channel = 'cabine' AND agency_id = ?"),
                                     {code, cabine.id});
        if (q.next() && q.value(4).toString() == u"claimed") {
            const std::optional<DeskClaim> claim = deskClaimOf(c, q.value(0).toString());
            if (claim && claim->claimedBy == caller.user.id) {
                c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
                return SandboxReply::ok(withdrawalAnswer(c, q, cabine.displayName()));
            }
        }
    }
    // One key serves the claim and the confirmation: each is kept apart.
    if (confirm)
        body.insert(QStringLiteral("idempotency_key"), bodyText(body, "idempotency_key") + QStringLiteral(":handed"));
    return c.once(caller, confirm ? QStringLiteral("cabine_withdrawal_handed") : QStringLiteral("cabine_withdrawal_claim"),
                  body, QStringLiteral("transaction_pin"), [&] {
        QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE code = ? AND channel = 'cabine' AND agency_id = ?"),
                                     {code, cabine.id});
        if (!q.next())
            throw ticketNotFound();
        QJsonObject answer = withdrawalAnswer(c, q, cabine.displayName());
        const QString status = q.value(4).toString();
        const QString ticketId = q.value(0).toString();
        if (status == u"paid") {
            answer.insert(QStringLiteral("already_completed"), true);
            answer.insert(QStringLiteral("cash_confirmation_required"), false);
            return SandboxReply::ok(answer);
        }
        if (!confirm) {
            if (status != u"issued" || q.value(8).toString() <= SandboxStore::now())
                throw refusal(409, QStringLiteral("Ce ticket n’est plus valable."), QStringLiteral("ticket_not_open"));
            c.store().exec(QStringLiteral("UPDATE tickets SET status = 'claimed' WHERE id = ?"), {ticketId});
            c.store().exec(QStringLiteral("INSERT OR REPLACE INTO cabine_withdrawal_claims (ticket_id, agency_id,"
                                          " claimed_by, review_status, review_note, updated_at) VALUES (?, ?, ?, '', '', ?)"),
                           {ticketId, cabine.id, caller.user.id, SandboxStore::now()});
            return SandboxReply::ok(answer);
        }
        if (status != u"claimed" || bodyText(body, "ticket_id") != ticketId)
            throw refusal(409, QStringLiteral("Ce ticket n’est pas pris en charge par cette cabine."),
                          QStringLiteral("ticket_not_claimed"));
        const std::optional<DeskClaim> claim = deskClaimOf(c, ticketId);
        if (claim && (claim->reviewStatus == u"pending" || claim->reviewStatus == u"rejected"))
            throw refusal(409, QStringLiteral("Le complément attend la décision du gérant : ne remettez pas les espèces."),
                          QStringLiteral("cash_review_required"));
        // The reserve leaves the ticket: the cash point gets the amount it
        // paid out in cash and its half of the fee (its commission, the
        // revenue report's share), the service the rest, in the ticket's
        // operation (a ticket of a data file older than the ledger holds
        // nothing).
        const qint64 amount = q.value(1).toLongLong();
        const qint64 fee = q.value(2).toLongLong();
        const QString currency = q.value(3).toString();
        const qint64 commission = feeHalves(fee, currency).desk;
        const QString at = SandboxStore::now();
        const QString reserve = SandboxLedger::heldPot(QStringLiteral("ticket:") + ticketId);
        const QString paidText = commission > 0
            ? QStringLiteral("Retrait payé en espèces (ticket %1), commission %2 incluse")
                  .arg(code, SandboxMoney::shown(commission, currency))
            : QStringLiteral("Retrait payé en espèces (ticket %1)").arg(code);
        SandboxLedger::move(c.store(), {.from = reserve,
                                        .to = cabine.accountId,
                                        .currency = currency,
                                        .units = amount + commission,
                                        .kind = QStringLiteral("cash_withdrawal"),
                                        .toText = paidText,
                                        .operationId = q.value(6).toString(),
                                        .allowOverdraft = true});
        if (fee - commission > 0)
            SandboxLedger::move(c.store(), {.from = reserve,
                                            .to = SandboxLedger::fees(),
                                            .currency = currency,
                                            .units = fee - commission,
                                            .kind = QStringLiteral("cash_withdrawal"),
                                            .operationId = q.value(6).toString(),
                                            .allowOverdraft = true});
        c.store().exec(QStringLiteral("UPDATE tickets SET status = 'paid', funds_status = 'settled', closed_at = ? WHERE id = ?"),
                       {at, ticketId});
        c.store().exec(QStringLiteral("DELETE FROM cabine_withdrawal_claims WHERE ticket_id = ?"), {ticketId});
        c.store().exec(QStringLiteral("UPDATE operations SET status = 'completed' WHERE id = ?"), {q.value(6).toString()});
        // The customer's history line of the reservation now reads as the
        // withdrawal paid, with its amount and the fee it was charged.
        c.store().exec(QStringLiteral("UPDATE entries SET description = ? WHERE operation_id = ? AND user_id = ?"
                                      " AND entry_type = 'debit'"),
                       {QStringLiteral("Retrait payé en espèces — montant %1, frais %2")
                            .arg(SandboxMoney::shown(amount, currency), SandboxMoney::shown(fee, currency)),
                        q.value(6).toString(), q.value(7).toString()});
        const std::optional<SandboxUser> customer = c.userById(q.value(7).toString());
        c.store().exec(QStringLiteral("INSERT INTO cabine_operations (id, agency_id, kind, customer_id, customer_name,"
                                      " amount_units, fee_units, currency, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {newId(), cabine.id, QStringLiteral("cash_withdrawal"), q.value(7).toString(),
                        customer ? customer->name() : QString(), amount, q.value(2).toLongLong(), currency, at});
        c.notify(q.value(7).toString(), QStringLiteral("cash_withdrawal"), QStringLiteral("Retrait payé"),
                 QStringLiteral("%1 remis à %2.").arg(SandboxMoney::shown(amount, currency), cabine.displayName()));
        answer.insert(QStringLiteral("cash_confirmation_required"), false);
        answer.insert(QStringLiteral("status"), QStringLiteral("paid"));
        // The receipt states the fee the ticket was charged: the customer
        // paid the amount and the fee, the cash handed over is the amount.
        answer.insert(QStringLiteral("receipt"), receiptOf(ticketId, amount, fee, currency, cabine.displayName()));
        return SandboxReply::ok(answer);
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
        row.insert(QStringLiteral("can_approve"), status == u"pending_review" && !viewer.isEmpty()
                                                      && q.value(9).toString() != viewer);
    }
    return row;
}

const QString requestColumns = QStringLiteral(
    "SELECT id, user_id, agency_id, currency, amount_units, status, reference, notes, created_at, submitted_by"
    " FROM cash_deposit_requests ");

// GET /v1/cash-deposit-requests
SandboxReply listRequests(SandboxContext &c)
{
    if (c.query(QStringLiteral("channel")) == u"bank")
        return bankDeskDepositRequests(c);
    const SandboxCaller caller = c.authenticate();
    QJsonArray rows;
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

SandboxDemoUser pointOfQr(const QString &qr)
{
    const QString prefix = QStringLiteral("ZORVANE:CABINE:");
    if (!qr.trimmed().toUpper().startsWith(prefix))
        throw SandboxRefusal{SandboxReply::refusal(501, SandboxService::unavailableText(),
                                                   QStringLiteral("sandbox_unavailable"))};
    const std::optional<SandboxDemoUser> cabine = cabineOf(qr.trimmed().mid(prefix.size()));
    if (!cabine)
        throw refusal(404, QStringLiteral("Point de dépôt introuvable."), QStringLiteral("deposit_point_not_found"));
    return *cabine;
}

// POST /v1/cash-deposit-requests/resolve-point
SandboxReply resolvePoint(SandboxContext &c)
{
    c.authenticate();
    const SandboxDemoUser cabine = pointOfQr(bodyText(c.body(), "qr_data"));
    return SandboxReply::ok({{QStringLiteral("point"),
                              QJsonObject{{QStringLiteral("channel"), QStringLiteral("cabine")},
                                          {QStringLiteral("agency_id"), cabine.id},
                                          {QStringLiteral("agency_name"), cabine.displayName()},
                                          {QStringLiteral("city"), QStringLiteral("Kinshasa")}}}});
}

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
    if (key.size() < 16 || key.size() > 128)
        throw refusal(400, QStringLiteral("Clé d’idempotence manquante ou invalide."),
                      QStringLiteral("idempotency_key_required"));
    if (caller.user.id == cabine.id)
        throw refusal(400, QStringLiteral("La cabine ne peut pas se déposer à elle-même."),
                      QStringLiteral("invalid_customer"));
    QVariant units;
    if (c.body().contains(QLatin1String("amount"))) {
        const qint64 amount = requireUnits(c.body().value(QLatin1String("amount")));
        requireCurrencyStep(amount, currency);
        units = amount;
    }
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
    if (requireCurrency(c.body().value(QLatin1String("currency"))) != currency)
        throw refusal(400, QStringLiteral("La devise ne correspond pas à la demande."), QStringLiteral("currency_mismatch"));
    const qint64 units = requireUnits(c.body().value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    c.store().exec(QStringLiteral("UPDATE cash_deposit_requests SET amount_units = ?, reference = ?, notes = ?,"
                                  " status = 'pending_review', submitted_by = ? WHERE id = ?"),
                   {units, bodyText(c.body(), "reference").left(120), bodyText(c.body(), "notes").left(500),
                    caller.user.id, id});
    return SandboxReply::ok({{QStringLiteral("request"), requestById(c, id, true, caller.user.id)}});
}

// ---- the till ----

// What the till of one day holds in one currency: its opening, then every
// movement of cash at the counter — deposits taken and withdrawals paid,
// the cash collected for a send to another cash point of the network
// (amount and fee) and what it paid out or refunded of such sends, and the
// cash taken for a partner's invoice.
struct TillDay {
    bool opened = false;
    qint64 opening = 0;
    qint64 deposits = 0;
    qint64 withdrawals = 0;
    qint64 networkIn = 0;
    qint64 networkOut = 0;
    qint64 invoices = 0;
    int operations = 0;
    qint64 cashIn() const { return deposits + networkIn + invoices; }
    qint64 cashOut() const { return withdrawals + networkOut; }
    qint64 expected() const { return opening + cashIn() - cashOut(); }
};

TillDay tillDay(SandboxContext &c, const QString &agencyId, const QString &day, const QString &currency)
{
    TillDay till;
    const QVariant opening = c.store().scalar(QStringLiteral("SELECT balance_units FROM cabine_tills WHERE agency_id = ? AND"
                                                             " closure_date = ? AND currency = ? AND kind = 'open'"),
                                              {agencyId, day, currency});
    till.opened = opening.isValid() && !opening.isNull();
    till.opening = opening.toLongLong();
    for (const Operation &op : operationsOf(c, agencyId, 1000)) {
        if (op.currency != currency || dayOf(op.createdAt) != day)
            continue;
        ++till.operations;
        // Cash received at a deposit stays in the till; a withdrawal takes it out.
        if (op.kind == u"cash_deposit")
            till.deposits += op.amount;
        else if (op.kind == u"cash_withdrawal")
            till.withdrawals += op.amount;
    }
    // Sends to another cash point: collected here with their fee, paid out
    // at the destination, the whole collected cash refunded at the origin.
    QSqlQuery sends = c.store().exec(QStringLiteral("SELECT origin_agency_id, destination_agency_id, amount_units, fee_units,"
                                                    " state, created_at, settled_at FROM cabine_network_transfers"
                                                    " WHERE currency = ? AND (origin_agency_id = ? OR destination_agency_id = ?)"),
                                     {currency, agencyId, agencyId});
    while (sends.next()) {
        const bool origin = sends.value(0).toString() == agencyId;
        const qint64 amount = sends.value(2).toLongLong();
        const qint64 collected = amount + sends.value(3).toLongLong();
        const QString state = sends.value(4).toString();
        const bool settledToday = !sends.value(6).isNull() && dayOf(sends.value(6).toString()) == day;
        if (origin && dayOf(sends.value(5).toString()) == day) {
            till.networkIn += collected;
            ++till.operations;
        }
        if (settledToday && !origin && state == u"paid") {
            till.networkOut += amount;
            ++till.operations;
        } else if (settledToday && origin && state == u"refunded") {
            till.networkOut += collected;
            ++till.operations;
        }
    }
    // Partners' invoices paid in cash at this cash point.
    QSqlQuery invoices = c.store().exec(QStringLiteral("SELECT amount_units, paid_at FROM cabine_partner_invoices"
                                                       " WHERE status = 'paid' AND claimed_agency = ? AND currency = ?"
                                                       " AND paid_at IS NOT NULL"),
                                        {agencyId, currency});
    while (invoices.next()) {
        if (dayOf(invoices.value(1).toString()) != day)
            continue;
        till.invoices += invoices.value(0).toLongLong();
        ++till.operations;
    }
    return till;
}

// GET /v1/cabine/cash-closures
SandboxReply closures(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    const QString currency = c.query(QStringLiteral("currency")).isEmpty()
        ? QStringLiteral("USD")
        : requireCurrency(c.query(QStringLiteral("currency")));
    const QJsonArray rows = SandboxStructures::tillClosures(c, QStringLiteral("cabine_tills"), cabine.id, currency);
    const TillDay today = tillDay(c, cabine.id, businessDay(), currency);
    return SandboxReply::ok({{QStringLiteral("closures"), rows},
                             {QStringLiteral("today_summary"),
                              QJsonObject{{QStringLiteral("closure_date"), businessDay()},
                                          {QStringLiteral("currency"), currency},
                                          // Whether today's opening is recorded in that currency.
                                          {QStringLiteral("opened"), today.opened},
                                          {QStringLiteral("opening_balance"), SandboxMoney::text(today.opening)},
                                          {QStringLiteral("cash_deposit_total"), SandboxMoney::text(today.deposits)},
                                          {QStringLiteral("cash_withdrawal_total"), SandboxMoney::text(today.withdrawals)},
                                          {QStringLiteral("network_cash_in_total"), SandboxMoney::text(today.networkIn)},
                                          {QStringLiteral("network_cash_out_total"), SandboxMoney::text(today.networkOut)},
                                          {QStringLiteral("partner_invoice_cash_total"), SandboxMoney::text(today.invoices)},
                                          {QStringLiteral("cash_in_total"), SandboxMoney::text(today.cashIn())},
                                          {QStringLiteral("cash_out_total"), SandboxMoney::text(today.cashOut())},
                                          {QStringLiteral("expected_balance"), SandboxMoney::text(today.expected())},
                                          {QStringLiteral("operations_count"), today.operations}}}});
}

SandboxReply writeTill(SandboxContext &c, bool opening)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(body, "agency_id"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const QString day = bodyText(body, "closure_date");
    if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid() || day > businessDay())
        throw refusal(400, QStringLiteral("Date de caisse invalide (AAAA-MM-JJ, au plus aujourd’hui)."),
                      QStringLiteral("invalid_closure_date"));
    const qint64 units = requireUnits(body.value(QLatin1String(opening ? "opening_balance" : "declared_balance")), true);
    const QString kind = opening ? QStringLiteral("open") : QStringLiteral("close");
    SandboxStructures::requireTillFree(c, QStringLiteral("cabine_tills"), cabine.id, day, currency, opening);
    const qint64 expected = opening ? units : tillDay(c, cabine.id, day, currency).expected();
    const QString status = opening || units == expected ? QStringLiteral("balanced") : QStringLiteral("pending_root_review");
    c.store().exec(QStringLiteral("INSERT INTO cabine_tills (id, agency_id, closure_date, currency, kind, balance_units,"
                                  " expected_units, status, notes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), cabine.id, day, currency, kind, units, expected, status,
                    bodyText(body, "notes").left(500), SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("status"), status},
                             {QStringLiteral("expected_balance"), SandboxMoney::text(expected)}});
}

SandboxReply openTill(SandboxContext &c) { return writeTill(c, true); }
SandboxReply closeTill(SandboxContext &c) { return writeTill(c, false); }

// GET /v1/cabine/revenue-report
SandboxReply revenue(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    struct Totals {
        qint64 volume = 0;
        qint64 fees = 0;
        qint64 cabineFees = 0;
        int count = 0;
    };
    QMap<QString, Totals> byCurrency;
    QMap<QPair<QString, QString>, Totals> byOperation;
    QJsonArray recent;
    for (const Operation &op : operationsOf(c, cabine.id, 120)) {
        if (op.fee <= 0)
            continue;
        const FeeHalves halves = feeHalves(op.fee, op.currency);
        for (Totals *totals : {&byCurrency[op.currency], &byOperation[{op.kind, op.currency}]}) {
            totals->volume += op.amount;
            totals->fees += op.fee;
            totals->cabineFees += halves.desk;
            ++totals->count;
        }
        recent.append(QJsonObject{{QStringLiteral("operation_type"), op.kind},
                                  {QStringLiteral("currency"), op.currency},
                                  {QStringLiteral("operation_created_at"), op.createdAt},
                                  {QStringLiteral("source_type"), op.kind},
                                  {QStringLiteral("fee_amount"), SandboxMoney::text(op.fee)},
                                  {QStringLiteral("cabine_amount"), SandboxMoney::text(halves.desk)},
                                  {QStringLiteral("zorvane_amount"), SandboxMoney::text(halves.service)}});
    }
    QJsonArray summary;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it)
        summary.append(QJsonObject{{QStringLiteral("currency"), it.key()},
                                   {QStringLiteral("cabine_revenue"), SandboxMoney::text(it->cabineFees)},
                                   {QStringLiteral("zorvane_revenue"), SandboxMoney::text(it->fees - it->cabineFees)},
                                   {QStringLiteral("gross_fees"), SandboxMoney::text(it->fees)},
                                   {QStringLiteral("operations_count"), it->count}});
    QJsonArray operations;
    for (auto it = byOperation.cbegin(); it != byOperation.cend(); ++it)
        operations.append(QJsonObject{{QStringLiteral("operation_type"), it.key().first},
                                      {QStringLiteral("currency"), it.key().second},
                                      {QStringLiteral("operations_count"), it->count},
                                      {QStringLiteral("volume"), SandboxMoney::text(it->volume)},
                                      {QStringLiteral("gross_fees"), SandboxMoney::text(it->fees)},
                                      {QStringLiteral("cabine_revenue"), SandboxMoney::text(it->cabineFees)},
                                      {QStringLiteral("zorvane_revenue"), SandboxMoney::text(it->fees - it->cabineFees)}});
    return SandboxReply::ok({{QStringLiteral("cabine"), QJsonObject{{QStringLiteral("agency_id"), cabine.id},
                                                                    {QStringLiteral("agency_name"), cabine.displayName()}}},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("by_operation"), operations},
                             {QStringLiteral("recent"), recent}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("cabine");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_operations (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " kind TEXT NOT NULL, customer_id TEXT, customer_name TEXT, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL DEFAULT 0, currency TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_tills (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " closure_date TEXT NOT NULL, currency TEXT NOT NULL, kind TEXT NOT NULL,"
                       " balance_units INTEGER NOT NULL, expected_units INTEGER NOT NULL, status TEXT NOT NULL,"
                       " notes TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cabine_withdrawal_claims (ticket_id TEXT PRIMARY KEY,"
                       " agency_id TEXT NOT NULL, claimed_by TEXT NOT NULL, review_status TEXT NOT NULL DEFAULT '',"
                       " review_note TEXT NOT NULL DEFAULT '', updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cash_deposit_requests (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " agency_id TEXT NOT NULL, currency TEXT NOT NULL, amount_units INTEGER, status TEXT NOT NULL,"
                       " reference TEXT, notes TEXT, idempotency_key TEXT, submitted_by TEXT, approved_by TEXT,"
                       " created_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // Two days of past operations at the counter (shown, not moved again)
        // and yesterday's closure; Bintou's request announced for today.
        const struct {
            const SandboxDemoUser &who;
            const char *kind;
            qint64 amount;
            qint64 fee;
            const char *currency;
            int hoursAgo;
        } past[] = {{bintou, "cash_deposit", 250000, 0, "USD", 30},
                    {amani, "cash_withdrawal", 400000, 6000, "USD", 27},
                    {amani, "cash_withdrawal", 500000000, 7500000, "CDF", 26}};
        for (const auto &op : past)
            store.exec(QStringLiteral("INSERT INTO cabine_operations (id, agency_id, kind, customer_id, customer_name,"
                                      " amount_units, fee_units, currency, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {newId(), cabine.id, QString::fromLatin1(op.kind), op.who.id, op.who.displayName(), op.amount,
                        op.fee, QString::fromLatin1(op.currency), SandboxStore::isoTime(now.addSecs(-3600LL * op.hoursAgo))});
        const QString yesterday = now.addSecs(3600 - 86400).date().toString(QStringLiteral("yyyy-MM-dd"));
        store.exec(QStringLiteral("INSERT INTO cabine_tills (id, agency_id, closure_date, currency, kind, balance_units,"
                                  " expected_units, status, notes, created_at) VALUES (?, ?, ?, 'USD', 'close', ?, ?,"
                                  " 'balanced', '', ?)"),
                   {newId(), cabine.id, yesterday, qint64(12000000), qint64(12000000), SandboxStore::now()});
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, idempotency_key, created_at) VALUES (?, ?, ?, 'USD', ?, 'awaiting_teller', ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000001"), bintou.id, cabine.id, qint64(200000),
                    QStringLiteral("seed-deposit-request-bintou"), SandboxStore::now()});
        // Amani's 30 USD, completed an hour ago by the morning teller of
        // the cash point: cabine@ controls it as its manager.
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, reference, notes, idempotency_key, submitted_by, created_at) VALUES (?, ?, ?,"
                                  " 'USD', ?, 'pending_review', 'RC-MATIN-07', 'Compté au guichet du matin', ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000002"), SandboxStore::demoUser(u"amani").id,
                    cabine.id, qint64(300000), QStringLiteral("seed-deposit-request-amani"),
                    QStringLiteral("teller-matin-matonge"),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600))});
        // Boutique Kivu announced a deposit two hours ago without saying
        // how much: the teller types the amount he counts. Its 12 000 USD
        // completed by the morning teller three hours ago is more than the
        // cash point's account holds: its control is refused before any PIN.
        const SandboxDemoUser boutique = SandboxStore::demoUser(u"boutique");
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, idempotency_key, created_at) VALUES (?, ?, ?, 'USD', NULL, 'awaiting_teller',"
                                  " ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000003"), boutique.id, cabine.id,
                    QStringLiteral("seed-deposit-request-boutique"),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-7200))});
        store.exec(QStringLiteral("INSERT INTO cash_deposit_requests (id, user_id, agency_id, currency, amount_units,"
                                  " status, reference, notes, idempotency_key, submitted_by, created_at) VALUES (?, ?, ?,"
                                  " 'USD', ?, 'pending_review', 'RC-MATIN-03', 'Recette de la semaine', ?, ?, ?)"),
                   {QStringLiteral("7d1e0000-0045-4a00-8000-000000000004"), boutique.id, cabine.id,
                    qint64(120000000), QStringLiteral("seed-deposit-request-boutique-week"),
                    QStringLiteral("teller-matin-matonge"),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-10800))});
    };
    feature.routes = {
        {"GET", "/v1/cabine/my-cabines", myCabines},
        {"GET", "/v1/cabine/dashboard", dashboard},
        {"POST", "/v1/cabine/fund-from-wallet", fundFromWallet},
        {"POST", "/v1/cabine/cash-deposit/quote", cashDepositQuote},
        {"POST", "/v1/cabine/cash-deposit", cashDeposit, 0, true},
        {"GET", "/v1/cabine/withdrawal-tickets", withdrawalTickets},
        {"POST", "/v1/cabine/cash-withdrawal", cashWithdrawal, 0, true, true},
        {"GET", "/v1/cash-deposit-requests", listRequests},
        {"POST", "/v1/cash-deposit-requests", createRequest},
        {"POST", "/v1/cash-deposit-requests/resolve-point", resolvePoint},
        {"POST", "/v1/cash-deposit-requests/{id}/submit", submitRequest},
        {"GET", "/v1/cabine/cash-closures", closures},
        {"POST", "/v1/cabine/cash-closures", closeTill, 0, false, false, true},
        {"POST", "/v1/cabine/cash-closures/open", openTill, 0, false, false, true},
        {"GET", "/v1/cabine/revenue-report", revenue},
    };
    return feature;
}()};

} // namespace
