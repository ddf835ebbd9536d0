/*
 * Turns a customer's choice of a collection place into a priced quote, then into a ticket whose
 * money is held until it is released. The quote row fixes the amount, fee and point.
 * withdrawalTicket consumes that row, moves amount plus fee from the account into a pot named
 * after the ticket, and writes the tickets row. Listing, showing and cancelling first run
 * expireTickets, so overdue reserves go back before a status is read. A ticket, its pot and its
 * operations row describe one withdrawal and must change together. Handlers refuse a request
 * either by throwing a refusal or by returning one as the reply.
 */
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_service.h"

#include <QRandomGenerator>
#include <QSqlQuery>

// Cash withdrawals: the seeded cash point and bank desk as the places to
// collect cash, quotes, tickets made once per idempotency key with the
// amount and fees reserved on the account, the customer's list of tickets
// and the cancellation that releases the reserve.

namespace {

using namespace SandboxHandlers;

// A place the customer collects cash at: the demo cash point, or the demo
// bank desk (one bank with one branch).
struct CashPoint {
    // The rest of the code treats a value other than "cabine" as "bank" in its else branches, so a
    // third channel would need its own case in each of them.
    QString channel; // "cabine" or "bank"
    QString id;      // agency_id or bank_id
    QString name;
    // Empty for a cabine. For a bank it is the demo user's account id, while the bank id is that
    // same user's id, so the two identifiers of one desk differ.
    QString branchId;
    QString branchName;
    // The list below gives no city, so each seeded point keeps this default.
    QString city = QStringLiteral("Kinshasa");
};

// Builds the list from the demo users on the first call and keeps it for the rest of the program.
// Since the list is const and never rebuilt, pointers to its elements, such as those findPoint
// returns, stay valid between requests.
const QList<CashPoint> &cashPoints()
{
    static const QList<CashPoint> points = [] {
        QList<CashPoint> list;
        // Demo users with another workspace, or none, add no point. The order of the demo users is
        // also the order in which withdrawalOptions lists the points.
        for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
            if (user.agentWorkspace == u"cabine")
                list.append({QStringLiteral("cabine"), user.id, user.displayName(), {}, {}});
            else if (user.agentWorkspace == u"bank")
                list.append({QStringLiteral("bank"), user.id, QStringLiteral("Banque ") + user.lastName, user.accountId,
                             user.displayName()});
        }
        return list;
    }();
    return points;
}

// Returns a pointer into the shared list, which the caller must not delete, or null when nothing
// matches. The branch counts for banks only: a cabine is found whatever branchId holds, but a bank
// id with a wrong or missing branch finds nothing.
const CashPoint *findPoint(const QString &channel, const QString &id, const QString &branchId = {})
{
    for (const CashPoint &point : cashPoints()) {
        // An empty id is refused explicitly, so a request that leaves out agency_id or bank_id
        // cannot match a point.
        if (point.channel == channel && !id.isEmpty() && point.id == id
            && (channel != u"bank" || point.branchId == branchId))
            return &point;
    }
    return nullptr;
}

SandboxRefusal pointNotFound()
{
    return refusal(404, QStringLiteral("Point de retrait introuvable."), QStringLiteral("withdrawal_point_not_found"));
}

// A missing or non-string JSON value becomes an empty string in toString() and is refused like an
// unknown channel. Callers rely on this check when they later test for one channel and take the
// other for granted.
QString requireChannel(const QJsonValue &value)
{
    const QString channel = value.toString();
    if (channel != u"cabine" && channel != u"bank")
        throw refusal(400, QStringLiteral("Canal de retrait inconnu."), QStringLiteral("invalid_channel"));
    return channel;
}

// The sandbox issues standard tickets only: a beneficiary's withdrawal
// needs the identity checks of the real service.
void refuseBeneficiary(const QJsonValue &payoutKind)
{
    // Only this exact value is refused. Any other payout_kind, or none, goes on as a standard
    // withdrawal, and the replies then say "standard" whatever was sent.
    if (payoutKind.toString() == u"beneficiary")
        throw SandboxRefusal{SandboxReply::refusal(501, SandboxService::unavailableText(),
                                                   QStringLiteral("sandbox_unavailable"))};
}

// The point's part of a quote, a ticket or a resolved destination.
void putPoint(QJsonObject &object, const CashPoint &point)
{
    // The channel decides which identifiers appear: agency_* for a cabine, bank_* and branch_* for
    // a bank. Clients can tell the two shapes apart by the channel field, which is present in
    // both.
    object.insert(QStringLiteral("channel"), point.channel);
    if (point.channel == u"cabine") {
        object.insert(QStringLiteral("agency_id"), point.id);
        object.insert(QStringLiteral("agency_name"), point.name);
        object.insert(QStringLiteral("agency_city"), point.city);
    } else {
        object.insert(QStringLiteral("bank_id"), point.id);
        object.insert(QStringLiteral("bank_name"), point.name);
        object.insert(QStringLiteral("branch_id"), point.branchId);
        object.insert(QStringLiteral("branch_name"), point.branchName);
    }
    // A cabine therefore carries its city twice, as agency_city and as city, while a bank has only
    // the common key.
    object.insert(QStringLiteral("city"), point.city);
}

// 1.5 % of the amount, rounded half up to the cent (USD) or the franc (CDF),
// shared evenly between Zorvane and the paying point.
struct Fees {
    // All three are in the same integer units as the amount, and total is what the customer pays
    // on top of it.
    qint64 total = 0;
    qint64 zorvane = 0;
    qint64 partner = 0;
};

// Works in integers only, so no floating-point error enters the money. The split is taken from the
// rounded total, not from the amount, so the parts are derived from the fee really charged.
Fees feesOf(qint64 amount, const QString &currency)
{
    const qint64 step = currencyStep(currency);
    Fees fees;
    // 15/1000 is the 1.5 %, and adding step * 500, half the divisor, makes the integer division
    // round half up for amounts that are not negative. With a step of 1, an amount of 100 gives
    // (1500 + 500) / 1000 = 2, and 33 gives 995 / 1000 = 0, so very small amounts carry no fee.
    // With a step of 100, 150000 gives 2300000 / 100000 = 23, times 100 = 2300.
    fees.total = (amount * 15 + step * 500) / (step * 1000) * step;
    const FeeHalves halves = feeHalves(fees.total, currency);
    fees.partner = halves.desk;
    fees.zorvane = halves.service;
    return fees;
}

// Computes the fees again from the amount instead of reading a stored fee. The quotes and tickets
// rows keep the fee that is really reserved and released, so a change to feesOf also changes what
// is displayed for tickets already issued, but not the money held for them.
void putAmounts(QJsonObject &object, qint64 amount, const QString &currency)
{
    const Fees fees = feesOf(amount, currency);
    object.insert(QStringLiteral("amount"), SandboxMoney::text(amount));
    object.insert(QStringLiteral("currency"), currency);
    object.insert(QStringLiteral("fee_amount"), SandboxMoney::text(fees.total));
    object.insert(QStringLiteral("zorvane_fee_amount"), SandboxMoney::text(fees.zorvane));
    object.insert(QStringLiteral("partner_fee_amount"), SandboxMoney::text(fees.partner));
    object.insert(QStringLiteral("total_debited"), SandboxMoney::text(amount + fees.total));
}

// ticketJson reads these columns by name, so a field added there must be selected here too. The
// trailing space lets callers append their WHERE clause directly.
const QString ticketColumns = QStringLiteral(
    "SELECT id, operation_id, code, amount_units, currency, channel, agency_id, bank_id, branch_id,"
    " source_account_id, status, funds_status, created_at, expires_at, closed_at FROM tickets ");

// The query must already stand on a row selected with ticketColumns. The account number comes from
// the caller because the tickets table holds only the account id, and now is passed in so that all
// tickets of one page are judged at the same moment.
QJsonObject ticketJson(const QSqlQuery &q, const QString &accountNumber, const QString &now)
{
    const QString status = q.value(QStringLiteral("status")).toString();
    const QString code = q.value(QStringLiteral("code")).toString();
    const QString expires = q.value(QStringLiteral("expires_at")).toString();
    // The times are compared as text, which needs a format that sorts in time order. A ticket
    // whose expiry equals now is already closed, in line with the <= test in expireTickets. Both
    // is_usable and can_cancel come from this one value.
    const bool open = status == u"issued" && expires > now;
    QJsonObject ticket{
        {QStringLiteral("ticket_id"), q.value(QStringLiteral("id")).toString()},
        {QStringLiteral("ticket_code"), code},
        {QStringLiteral("qr_string"), QStringLiteral("ZORVANE:WITHDRAWAL:") + code},
        {QStringLiteral("operation_id"), q.value(QStringLiteral("operation_id")).toString()},
        {QStringLiteral("status"), status},
        {QStringLiteral("funds_status"), q.value(QStringLiteral("funds_status")).toString()},
        {QStringLiteral("payout_state"), QStringLiteral("none")},
        {QStringLiteral("payout_kind"), QStringLiteral("standard")},
        {QStringLiteral("is_usable"), open},
        {QStringLiteral("can_cancel"), open},
        {QStringLiteral("source_account_id"), q.value(QStringLiteral("source_account_id")).toString()},
        {QStringLiteral("source_account_number"), accountNumber},
        {QStringLiteral("created_at"), q.value(QStringLiteral("created_at")).toString()},
        {QStringLiteral("expires_at"), expires},
    };
    putAmounts(ticket, q.value(QStringLiteral("amount_units")).toLongLong(), q.value(QStringLiteral("currency")).toString());
    const QString channel = q.value(QStringLiteral("channel")).toString();
    // A ticket row has one identifier per channel, so the channel must be read first to know which
    // column names the point.
    const QString pointId = q.value(channel == u"bank" ? QStringLiteral("bank_id") : QStringLiteral("agency_id")).toString();
    // If the stored point is no longer among the demo users, the ticket is still shown, with its
    // channel but without names or city.
    if (const CashPoint *point = findPoint(channel, pointId, q.value(QStringLiteral("branch_id")).toString()))
        putPoint(ticket, *point);
    else
        ticket.insert(QStringLiteral("channel"), channel);
    // Expiry fills closed_at as well, but only a cancelled ticket shows it, under the name
    // cancelled_at.
    const QString closed = q.value(QStringLiteral("closed_at")).toString();
    if (status == u"cancelled")
        ticket.insert(QStringLiteral("cancelled_at"), closed);
    return ticket;
}

// "42" as a non-negative whole number within [low, high]; `fallback` when absent.
int pageNumber(const QString &text, int fallback, int low, int high)
{
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    // toInt accepts the text only as a whole, so "1.5" or "20x" leaves ok false.
    const int value = text.toInt(&ok);
    // Values out of range are refused, not clamped: with bounds 1 to 100, a limit of 0 or 101
    // gives a 400.
    if (!ok || value < low || value > high)
        throw refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_pagination"));
    return value;
}

// The currency is checked and echoed but filters nothing, so both currencies get the same points.
SandboxReply withdrawalOptions(const SandboxRequest &request)
{
    const QString currency = requireCurrency(request.queryValue(QStringLiteral("currency")));
    QJsonArray cabines;
    QJsonArray banks;
    for (const CashPoint &point : cashPoints()) {
        QJsonObject entry;
        if (point.channel == u"cabine") {
            putPoint(entry, point);
            entry.insert(QStringLiteral("ready"), true);
            cabines.append(entry);
        } else {
            // A bank nests its branch in an array instead of using putPoint, which would write the
            // branch fields flat. Each bank here has exactly one branch.
            QJsonObject branch{{QStringLiteral("branch_id"), point.branchId},
                               {QStringLiteral("branch_name"), point.branchName},
                               {QStringLiteral("city"), point.city},
                               {QStringLiteral("ready"), true}};
            banks.append(QJsonObject{{QStringLiteral("channel"), point.channel},
                                     {QStringLiteral("bank_id"), point.id},
                                     {QStringLiteral("bank_name"), point.name},
                                     {QStringLiteral("ready"), true},
                                     {QStringLiteral("branches"), QJsonArray{branch}}});
        }
    }
    return SandboxReply::ok({{QStringLiteral("currency"), currency},
                             {QStringLiteral("cabines"), cabines},
                             {QStringLiteral("banks"), banks}});
}

// Turns a scanned or typed code into a point. The currency is only checked for validity and has no
// effect on the result.
SandboxReply resolveWithdrawalDestination(const QJsonObject &body)
{
    const QString channel = requireChannel(body.value(QLatin1String("channel")));
    requireCurrency(body.value(QLatin1String("currency")));
    // The QR a point shows: "ZORVANE:CABINE:<agency>" or
    // "ZORVANE:BANK_BRANCH:<branch>"; its identifier alone is read too.
    const QString text = body.value(QLatin1String("qr_data")).toString().trimmed();
    // The prefix depends on the requested channel. A bank QR sent with the cabine channel keeps
    // its prefix, matches no id and ends in the 404 below.
    const QString prefix = channel == u"cabine" ? QStringLiteral("ZORVANE:CABINE:") : QStringLiteral("ZORVANE:BANK_BRANCH:");
    // The prefix may be in any letter case, but the identifier after it must match exactly. A text
    // made of the prefix alone leaves an empty id, which the loop rejects.
    const QString id = text.startsWith(prefix, Qt::CaseInsensitive) ? text.mid(prefix.size()) : text;
    for (const CashPoint &point : cashPoints()) {
        // A bank is found by its branch id here, because that is what its QR carries. The bank id
        // alone does not match.
        if (point.channel == channel && !id.isEmpty() && id == (channel == u"cabine" ? point.id : point.branchId)) {
            QJsonObject destination;
            putPoint(destination, point);
            destination.insert(QStringLiteral("ready"), true);
            return SandboxReply::ok({{QStringLiteral("destination"), destination}});
        }
    }
    return SandboxReply::refusal(404, QStringLiteral("Ce QR ne correspond à aucun point de retrait."),
                                 QStringLiteral("destination_not_found"));
}

// Prices a withdrawal and stores the result, without reserving any money. The checks come before
// the INSERT, so a refused request leaves no quote behind.
SandboxReply withdrawalQuote(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    const QString channel = requireChannel(body.value(QLatin1String("channel")));
    refuseBeneficiary(body.value(QLatin1String("payout_kind")));
    requireCurrencyStep(amount, currency);
    const QString agency = body.value(QLatin1String("agency_id")).toString();
    const QString bank = body.value(QLatin1String("bank_id")).toString();
    const QString branch = body.value(QLatin1String("branch_id")).toString();
    // The id is taken from the field that belongs to the channel, so an agency_id sent with the
    // bank channel, or the reverse, is ignored.
    const CashPoint *point = findPoint(channel, channel == u"cabine" ? agency : bank, branch);
    if (!point)
        throw pointNotFound();
    const Fees fees = feesOf(amount, currency);
    const QString quoteId = newId();
    const QString expires = expiry(quoteMinutes);
    // The fee is stored with the amount because withdrawalTicket charges both from this row and
    // not from the request. Only the identifier of the chosen channel is filled, and the other
    // stays empty.
    c.store().exec(QStringLiteral("INSERT INTO quotes (id, user_id, kind, currency, amount_units, fee_units, source_account_id,"
                               " channel, agency_id, bank_id, branch_id, created_at, expires_at)"
                               " VALUES (?, ?, 'withdrawal', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quoteId, caller.user.id, currency, amount, fees.total, caller.user.accountId, channel,
                 channel == u"cabine" ? point->id : QString(), channel == u"bank" ? point->id : QString(),
                 point->branchId, SandboxStore::now(), expires});
    QJsonObject quote{
        {QStringLiteral("quote_id"), quoteId},
        {QStringLiteral("payout_kind"), QStringLiteral("standard")},
        {QStringLiteral("source_account_id"), caller.user.accountId},
        {QStringLiteral("source_account_number"), caller.user.accountNumber},
        {QStringLiteral("sufficient_balance"), c.balanceUnits(caller.user.accountId, currency) >= amount + fees.total},
        {QStringLiteral("expires_at"), expires},
    };
    putAmounts(quote, amount, currency);
    putPoint(quote, *point);
    return SandboxReply::ok({{QStringLiteral("quote"), quote}});
}

// What a withdrawal ticket reserved (amount and fee) until the cash is
// handed over, the ticket cancelled or expired: a pot the ledger holds.
QString ticketPot(const QString &ticketId)
{
    return SandboxLedger::heldPot(QStringLiteral("ticket:") + ticketId);
}

// Moves the money only: it neither checks nor changes the ticket's status. Callers must first see
// that the ticket is still 'issued', pass amount plus fee as units, and update the ticket and its
// operation in the same transaction. Otherwise a reserve could be paid back twice, or a closed
// ticket could keep its money.
void releaseReserve(SandboxContext &c, const QString &ticketId, const QString &userId, const QString &operationId, const QString &accountId,
                                    const QString &currency, qint64 units, const QString &description)
{
    Q_UNUSED(userId);
    // An organization's payroll cash line is a ticket of the organization's
    // account: its money goes back to the organization.
    const QString payrollSource = QStringLiteral("orgacct-");
    // For "orgacct-42" the part after the prefix, "42", names the organization's pot. Any other
    // account id is used as the ledger destination unchanged.
    const QString to = accountId.startsWith(payrollSource)
                           ? SandboxLedger::pot(u"organization", accountId.mid(payrollSource.size()))
                           : accountId;
    SandboxLedger::move(c.store(), {.from = ticketPot(ticketId),
                                    .to = to,
                                    .currency = currency,
                                    .units = units,
                                    .kind = QStringLiteral("withdrawal_release"),
                                    .toText = description,
                                    .operationId = operationId,
                                    .allowOverdraft = true});
    // The organization's books list the money coming back.
    if (accountId.startsWith(payrollSource))
        c.store().exec(QStringLiteral("INSERT INTO organization_movements (id, organization_id, transaction_type,"
                                      " description, currency, units, direction, created_at) VALUES (?, ?, 'refund', ?, ?,"
                                      " ?, 'credit', ?)"),
                       {newId(), accountId.mid(payrollSource.size()), description, currency, units, SandboxStore::now()});
}

// Closes the overdue tickets of one user when that user's tickets are next listed, shown or
// cancelled. Handlers that read a status call it first, since a ticket past its time otherwise
// still says 'issued'.
void expireTickets(SandboxContext &c, const QString &userId)
{
    // Read once, so the selection and each closed_at use the same moment.
    const QString now = SandboxStore::now();
    QSqlQuery due = c.store().exec(QStringLiteral("SELECT id, operation_id, amount_units, fee_units, currency, source_account_id"
                                               " FROM tickets WHERE user_id = ? AND status = 'issued' AND expires_at <= ?"),
                                {userId, now});
    while (due.next()) {
        // One transaction per ticket keeps its money, its status and its operation in step, and
        // tickets already committed do not depend on the later ones.
        SandboxTransaction transaction(c.store());
        releaseReserve(c, due.value(0).toString(), userId, due.value(1).toString(), due.value(5).toString(), due.value(4).toString(),
                       due.value(2).toLongLong() + due.value(3).toLongLong(), QStringLiteral("Retrait expiré (ticket)"));
        c.store().exec(QStringLiteral("UPDATE tickets SET status = 'expired', funds_status = 'released', closed_at = ? WHERE id = ?"),
                    {now, due.value(0).toString()});
        c.store().exec(QStringLiteral("UPDATE operations SET status = 'expired' WHERE id = ?"), {due.value(1).toString()});
        transaction.commit();
    }
}

// Makes the ticket from a stored quote. The request supplies only the quote id and the source
// account, while amount, fee, currency and point come from the quote, so a client cannot alter the
// price it was given.
SandboxReply withdrawalTicket(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    refuseBeneficiary(body.value(QLatin1String("payout_kind")));
    // All the work that changes data is inside this function, which ties it to the idempotency
    // key. The beneficiary refusal stands before it and so does not involve the key.
    return c.once(caller, QStringLiteral("withdrawal"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        QSqlQuery quote = c.store().exec(QStringLiteral("SELECT currency, amount_units, fee_units, channel, agency_id, bank_id,"
                                                     " branch_id, source_account_id FROM quotes"
                                                     " WHERE id = ? AND user_id = ? AND kind = 'withdrawal' AND expires_at > ?"),
                                      {quoteId, caller.user.id, SandboxStore::now()});
        // An unknown quote, another user's quote, one already used and one past its time all find
        // no row and get the same answer.
        if (!quote.next())
            throw quoteExpired();
        const QString source = quote.value(7).toString();
        // The account must agree three ways: in the request, in the quote and for the signed-in
        // caller.
        if (body.value(QLatin1String("source_account_id")).toString() != source || source != caller.user.accountId)
            throw accountForbidden();
        const QString currency = quote.value(0).toString();
        const qint64 amount = quote.value(1).toLongLong();
        const qint64 fee = quote.value(2).toLongLong();
        if (c.balanceUnits(source, currency) < amount + fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour ce retrait."), QStringLiteral("insufficient_funds"));
        // Deleting the quote makes it usable for one ticket only. It comes after the balance
        // check, so a refusal for lack of funds leaves the quote in place until it expires.
        c.store().exec(QStringLiteral("DELETE FROM quotes WHERE id = ?"), {quoteId});
        const QString ticket = newId();
        const QString at = SandboxStore::now();
        // A number from 0 to 99999999, padded with zeros to eight digits: 42 becomes "00000042".
        // It must stay text, since a number would lose the zeros.
        const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(100000000), 8, 10, QChar(u'0'));
        // The amount and its fee wait in the ticket until the cash point
        // hands the cash over (its fee then goes to the service).
        const QString operation = SandboxLedger::move(c.store(), {.from = source,
                                                                  .to = ticketPot(ticket),
                                                                  .currency = currency,
                                                                  .units = amount + fee,
                                                                  .kind = QStringLiteral("withdrawal"),
                                                                  .fromText = QStringLiteral("Retrait réservé (ticket) — montant %1, frais %2")
                                                                                  .arg(SandboxMoney::shown(amount, currency),
                                                                                       SandboxMoney::shown(fee, currency)),
                                                                  .status = QStringLiteral("pending")})
                                      .id;
        // The operation shows the amount and its fee apart.
        c.store().exec(QStringLiteral("UPDATE operations SET amount_units = ?, fee_units = ? WHERE id = ?"), {amount, fee, operation});
        c.store().exec(QStringLiteral("INSERT INTO tickets (id, user_id, operation_id, code, amount_units, fee_units, currency,"
                                   " channel, agency_id, bank_id, branch_id, source_account_id, status, funds_status,"
                                   " created_at, expires_at)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'issued', 'reserved', ?, ?)"),
                    {ticket, caller.user.id, operation, code, amount, fee, currency, quote.value(3).toString(),
                     quote.value(4).toString(), quote.value(5).toString(), quote.value(6).toString(), source, at,
                     expiry(24 * 60)});
        c.tell(QStringLiteral("Ticket de retrait %1 pour %2 : code %3").arg(ticket.left(8), caller.user.email, code));
        // The row is read back so that the reply is built by the same ticketJson as the list and
        // the single ticket. Passing the creation time as now makes the new ticket show as open.
        QSqlQuery created = c.store().exec(ticketColumns + QStringLiteral("WHERE id = ?"), {ticket});
        created.next();
        return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Ticket de retrait créé.")},
                                 {QStringLiteral("ticket"), ticketJson(created, caller.user.accountNumber, at)}});
    });
}

// Parameters are checked before expireTickets runs, so a bad request changes nothing. Expiry then
// comes before the count and the page, so a ticket that has just run out is listed under expired
// and not under active.
SandboxReply withdrawalTickets(SandboxContext &c, const SandboxRequest &request, const SandboxCaller &caller)
{
    const QString source = request.queryValue(QStringLiteral("source_account_id"));
    if (source.isEmpty())
        return SandboxReply::refusal(400, QStringLiteral("Indiquez le compte des tickets."),
                                     QStringLiteral("source_account_required"));
    if (source != caller.user.accountId)
        throw accountForbidden();
    // Maps the filter a client sends to the stored statuses it covers, as a comma-separated list
    // without spaces, the form the queries below need. A request without a status gets the same
    // list as "all".
    static const QHash<QString, QString> filters{
        {QString(), QStringLiteral("issued,expired,paid,cancelled")},
        {QStringLiteral("all"), QStringLiteral("issued,expired,paid,cancelled")},
        {QStringLiteral("active"), QStringLiteral("issued")},
        {QStringLiteral("expired"), QStringLiteral("expired")},
        {QStringLiteral("finalized"), QStringLiteral("paid,cancelled")},
    };
    const auto filter = filters.constFind(request.queryValue(QStringLiteral("status")));
    if (filter == filters.constEnd())
        return SandboxReply::refusal(400, QStringLiteral("Filtre de tickets inconnu."), QStringLiteral("invalid_status"));
    const QString kind = request.queryValue(QStringLiteral("payout_kind"));
    if (!kind.isEmpty() && kind != u"standard" && kind != u"beneficiary")
        return SandboxReply::refusal(400, QStringLiteral("Type de retrait inconnu."), QStringLiteral("invalid_payout_kind"));
    const int limit = pageNumber(request.queryValue(QStringLiteral("limit")), 20, 1, 100);
    const int offset = pageNumber(request.queryValue(QStringLiteral("offset")), 0, 0, 1000000);
    expireTickets(c, caller.user.id);

    QJsonArray tickets;
    qint64 total = 0;
    // The sandbox issues no beneficiary tickets.
    if (kind != u"beneficiary") {
        const QString statuses = *filter;
        // The commas around both sides make instr match whole words: ',paid,cancelled,' contains
        // ',paid,'. This lets one bound parameter carry a list of any length. The condition must
        // stay the same as in the page query, or total and has_more would not fit the tickets
        // shown.
        total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM tickets WHERE user_id = ? AND source_account_id = ?"
                                             " AND instr(',' || ? || ',', ',' || status || ',') > 0"),
                              {caller.user.id, source, statuses}).toLongLong();
        // rowid settles the order of tickets created at the same moment, so that pages neither
        // repeat nor skip one of them.
        QSqlQuery page = c.store().exec(ticketColumns + QStringLiteral(
                                         "WHERE user_id = ? AND source_account_id = ? AND instr(',' || ? || ',', ',' || status || ',') > 0"
                                         " ORDER BY created_at DESC, rowid DESC LIMIT ? OFFSET ?"),
                                     {caller.user.id, source, statuses, limit, offset});
        const QString now = SandboxStore::now();
        while (page.next())
            tickets.append(ticketJson(page, caller.user.accountNumber, now));
    }
    // has_more compares the end of this page with the total: with 45 tickets, offset 20 and 20
    // rows give 40 < 45, so there is more, while offset 40 and 5 rows give 45, so there is not.
    // For the beneficiary kind the list is empty and the total is 0.
    return SandboxReply::ok({{QStringLiteral("tickets"), tickets},
                             {QStringLiteral("total"), total},
                             {QStringLiteral("limit"), limit},
                             {QStringLiteral("offset"), offset},
                             {QStringLiteral("has_more"), offset + tickets.size() < total}});
}

// Although it serves a GET, it can write, because it expires overdue tickets first.
SandboxReply showTicket(SandboxContext &c, const SandboxCaller &caller, const QString &ticketId)
{
    expireTickets(c, caller.user.id);
    // The user is part of the search, so another customer's ticket gets the same 404 as one that
    // does not exist.
    QSqlQuery q = c.store().exec(ticketColumns + QStringLiteral("WHERE id = ? AND user_id = ?"), {ticketId, caller.user.id});
    if (!q.next())
        return SandboxReply::refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    return SandboxReply::ok({{QStringLiteral("ticket"), ticketJson(q, caller.user.accountNumber, SandboxStore::now())}});
}

SandboxReply cancelTicket(SandboxContext &c, const SandboxCaller &caller, const QString &ticketId, const QJsonObject &body)
{
    // The PIN is checked before anything is read or changed for the ticket.
    c.requirePin(caller.user, body.value(QLatin1String("pin")), 403);
    // Must come before the status is read: an overdue ticket is then closed as expired, its
    // reserve released once, and the cancellation gets the 409 below.
    expireTickets(c, caller.user.id);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT operation_id, amount_units, fee_units, currency, source_account_id,"
                                             " status FROM tickets WHERE id = ? AND user_id = ?"),
                              {ticketId, caller.user.id});
    if (!q.next())
        return SandboxReply::refusal(404, QStringLiteral("Ticket introuvable."), QStringLiteral("ticket_not_found"));
    // This check also keeps a repeated cancellation from releasing the reserve a second time,
    // since the first one leaves the status 'cancelled'.
    if (q.value(5).toString() != u"issued")
        return SandboxReply::refusal(409, QStringLiteral("Ce ticket ne peut plus être annulé."), QStringLiteral("ticket_not_cancellable"));
    SandboxTransaction transaction(c.store());
    releaseReserve(c, ticketId, caller.user.id, q.value(0).toString(), q.value(4).toString(), q.value(3).toString(),
                   q.value(1).toLongLong() + q.value(2).toLongLong(), QStringLiteral("Retrait annulé (ticket)"));
    c.store().exec(QStringLiteral("UPDATE tickets SET status = 'cancelled', funds_status = 'released', closed_at = ? WHERE id = ?"),
                {SandboxStore::now(), ticketId});
    c.store().exec(QStringLiteral("UPDATE operations SET status = 'cancelled' WHERE id = ?"), {q.value(0).toString()});
    transaction.commit();
    // Called after the commit, so the reply shows the stored final state, and because showTicket
    // runs expireTickets, which opens transactions of its own.
    SandboxReply shown = showTicket(c, caller, ticketId);
    shown.body.insert(QStringLiteral("message"), QStringLiteral("Ticket annulé. Le montant réservé est libéré."));
    return shown;
}

// The lambda runs while the program's static objects are set up, before any request. It only
// describes the feature, and the demo points are not built until a handler first asks for them.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("withdrawals");
    // The statements can run again on an existing database: the table is created only if absent,
    // and the UPDATE finds no rows once the old status is gone.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tickets (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " operation_id TEXT NOT NULL, code TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL, currency TEXT NOT NULL, channel TEXT NOT NULL, agency_id TEXT,"
                       " source_account_id TEXT NOT NULL, status TEXT NOT NULL, created_at TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL, bank_id TEXT, branch_id TEXT,"
                       " funds_status TEXT NOT NULL DEFAULT 'reserved', closed_at TEXT)"),
        // Tickets of an earlier version said "pending" for an open ticket.
        QStringLiteral("UPDATE tickets SET status = 'issued' WHERE status = 'pending'"),
    };
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so the later ticket columns
    // are listed here as well as in the schema. A new column belongs in both places. SQLite
    // accepts a NOT NULL column added to an existing table only with a default that is not null,
    // hence the one on funds_status.
    feature.addedColumns = {
        {"quotes", "bank_id", "TEXT"},
        {"quotes", "branch_id", "TEXT"},
        {"tickets", "bank_id", "TEXT"},
        {"tickets", "branch_id", "TEXT"},
        {"tickets", "funds_status", "TEXT NOT NULL DEFAULT 'reserved'"},
        {"tickets", "closed_at", "TEXT"},
    };
    // The first two routes call authenticate() without using its result, as their answers do not
    // depend on who asks. The others pass the caller on, and the handlers limit the quotes and
    // tickets they touch to that user.
    feature.routes = {
        {"GET", "/v1/withdrawals/options",
         [](SandboxContext &c) {
             c.authenticate();
             return withdrawalOptions(c.request());
         }},
        {"POST", "/v1/withdrawals/resolve-destination",
         [](SandboxContext &c) {
             c.authenticate();
             return resolveWithdrawalDestination(c.body());
         }},
        {"POST", "/v1/withdrawals/quote", [](SandboxContext &c) { return withdrawalQuote(c, c.authenticate(), c.body()); }},
        {"POST", "/v1/withdrawals/tickets", [](SandboxContext &c) { return withdrawalTicket(c, c.authenticate(), c.body()); },
         0, true},
        {"GET", "/v1/withdrawals/tickets", [](SandboxContext &c) { return withdrawalTickets(c, c.request(), c.authenticate()); }},
        {"GET", "/v1/withdrawals/tickets/{id}", [](SandboxContext &c) { return showTicket(c, c.authenticate(), c.param(u"id")); }},
        {"POST", "/v1/withdrawals/tickets/{id}/cancel",
         [](SandboxContext &c) { return cancelTicket(c, c.authenticate(), c.param(u"id"), c.body()); }, 0, true},
    };
    return feature;
}()};

} // namespace
