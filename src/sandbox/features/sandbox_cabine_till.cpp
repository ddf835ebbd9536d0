// The cash point desk: the till (its openings and closures per business
// day and currency) and the fee revenue report.

#include "sandbox_cabine_internal.h"

namespace SandboxCabineFeature {

// ---- the till ----

// What the till of one day holds in one currency: its opening, then every
// movement of cash at the counter — deposits taken and withdrawals paid,
// the cash collected for a send to another cash point of the network
// (amount and fee) and what it paid out or refunded of such sends, and the
// cash taken for a partner's invoice.
struct TillDay {
    // Tells a till opened with nothing in it from one never opened: in both cases the opening
    // below is 0.
    bool opened = false;
    // The amounts here are whole currency units, so the sums are exact. They become text only when
    // a reply is built.
    qint64 opening = 0;
    qint64 deposits = 0;
    qint64 withdrawals = 0;
    qint64 networkIn = 0;
    qint64 networkOut = 0;
    qint64 invoices = 0;
    // Counts movements, not tickets or sends: a send collected and refunded at its origin on the
    // same day adds two.
    int operations = 0;
    qint64 cashIn() const { return deposits + networkIn + invoices; }
    qint64 cashOut() const { return withdrawals + networkOut; }
    // The cash that should be in the drawer. With an opening of 1000, deposits 300, withdrawals
    // 200, network in 103, network out 50 and invoices 40, cash in is 443, cash out is 250 and the
    // result is 1193.
    qint64 expected() const { return opening + cashIn() - cashOut(); }
};

// Rebuilds the figures from the stored records on each call and writes nothing, so a movement
// recorded later for the same day changes the next result. The report of the day and the closure
// both use it, which keeps the balance shown and the balance checked on one calculation.
TillDay tillDay(SandboxContext &c, const QString &agencyId, const QString &day, const QString &currency)
{
    TillDay till;
    // Only the row of kind 'open' counts here; a closure of the same day is stored in the same
    // table and must not be taken for the opening.
    const QVariant opening = c.store().scalar(QStringLiteral("SELECT balance_units FROM cabine_tills WHERE agency_id = ? AND"
                                                             " closure_date = ? AND currency = ? AND kind = 'open'"),
                                              {agencyId, day, currency});
    // Without an opening row the value is invalid or null, the conversion below gives 0, and
    // expected() is then the net movement of the day alone.
    till.opened = opening.isValid() && !opening.isNull();
    till.opening = opening.toLongLong();
    for (const Operation &op : operationsOf(c, agencyId, 1000)) {
        // The operations are requested by cash point only, so the currency and the business day
        // are filtered here. Amounts of two currencies must not meet in one total.
        if (op.currency != currency || dayOf(op.createdAt) != day)
            continue;
        // Counted before the kind is looked at: an operation of another kind raises the count but
        // changes neither total.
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
    // The query does not filter by day because a send has two dates that matter: its creation,
    // when the origin takes the cash, and its settlement, when cash goes out. One row may
    // therefore add to both totals, or to none.
    while (sends.next()) {
        const bool origin = sends.value(0).toString() == agencyId;
        const qint64 amount = sends.value(2).toLongLong();
        const qint64 collected = amount + sends.value(3).toLongLong();
        const QString state = sends.value(4).toString();
        // A send not yet settled has a null date, which is ruled out before the day is compared.
        const bool settledToday = !sends.value(6).isNull() && dayOf(sends.value(6).toString()) == day;
        // The collection belongs to the day of creation whatever became of the send since. An
        // amount of 5000 with a fee of 100, refunded two days later, leaves 5100 in on the first
        // day and puts 5100 out on the day of the refund, so a past day keeps its figures.
        if (origin && dayOf(sends.value(5).toString()) == day) {
            till.networkIn += collected;
            ++till.operations;
        }
        // The destination hands over the amount without the fee, which stays in the origin's till.
        if (settledToday && !origin && state == u"paid") {
            till.networkOut += amount;
            ++till.operations;
        } else if (settledToday && origin && state == u"refunded") {
            // A refund gives the fee back too, so it takes out exactly what the collection brought
            // in.
            till.networkOut += collected;
            ++till.operations;
        }
    }
    // Partners' invoices paid in cash at this cash point.
    QSqlQuery invoices = c.store().exec(QStringLiteral("SELECT amount_units, paid_at FROM cabine_partner_invoices"
                                                       " WHERE status = 'paid' AND claimed_agency = ? AND currency = ?"
                                                       " AND paid_at IS NOT NULL"),
                                        {agencyId, currency});
    // The payment date carries a time, so the day is compared here through dayOf, as for the other
    // movements.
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
    // The cash point is resolved from the caller and the requested id together. What follows uses
    // the resolved id, not the one in the query.
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    // An absent or empty currency means USD here, while a given one must pass the check. Recording
    // an opening or a closure has no such default.
    const QString currency = c.query(QStringLiteral("currency")).isEmpty()
        ? QStringLiteral("USD")
        : requireCurrency(c.query(QStringLiteral("currency")));
    const QJsonArray rows = SandboxStructures::tillClosures(c, QStringLiteral("cabine_tills"), cabine.id, currency);
    // Computed even when the day has no opening; the "opened" flag of the reply then tells the
    // client that the expected balance starts from 0.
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

// Records an opening or a closure; the flag picks the body field read, the kind stored and the
// expected figure. The checks throw before the insert, so a refused request leaves no row.
SandboxReply writeTill(SandboxContext &c, bool opening)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const SandboxDemoUser cabine = staffCabine(caller, bodyText(body, "agency_id"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const QString day = bodyText(body, "closure_date");
    // The format is checked first because the second test compares texts: zero-padded
    // year-month-day dates sort in calendar order only in that form. A past day is accepted, a
    // future one is not.
    if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid() || day > businessDay())
        throw refusal(400, QStringLiteral("Date de caisse invalide (AAAA-MM-JJ, au plus aujourd’hui)."),
                      QStringLiteral("invalid_closure_date"));
    const qint64 units = requireUnits(body.value(QLatin1String(opening ? "opening_balance" : "declared_balance")), true);
    const QString kind = opening ? QStringLiteral("open") : QStringLiteral("close");
    // Must stay ahead of the insert, so that a refusal from it comes before anything is written.
    SandboxStructures::requireTillFree(c, QStringLiteral("cabine_tills"), cabine.id, day, currency, opening);
    // An opening has nothing to be compared with and is its own expected balance. A closure is
    // compared with the movements of the day it names, which may be a past one.
    const qint64 expected = opening ? units : tillDay(c, cabine.id, day, currency).expected();
    // There is no tolerance: with 1193 expected, a declared 1190 or 1194 goes to review and only
    // 1193 is balanced. An opening is balanced by definition.
    const QString status = opening || units == expected ? QStringLiteral("balanced") : QStringLiteral("pending_root_review");
    // Keeps the declared balance beside the figure expected at this moment, so the gap stays
    // readable even if the day's movements change afterwards. The notes are cut to 500 characters.
    c.store().exec(QStringLiteral("INSERT INTO cabine_tills (id, agency_id, closure_date, currency, kind, balance_units,"
                                  " expected_units, status, notes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), cabine.id, day, currency, kind, units, expected, status,
                    bodyText(body, "notes").left(500), SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("status"), status},
                             {QStringLiteral("expected_balance"), SandboxMoney::text(expected)}});
}

// These two only fix the flag, which gives each route a handler taking the context alone.
SandboxReply openTill(SandboxContext &c) { return writeTill(c, true); }
SandboxReply closeTill(SandboxContext &c) { return writeTill(c, false); }

// GET /v1/cabine/revenue-report
SandboxReply revenue(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxDemoUser cabine = staffCabine(caller, c.query(QStringLiteral("agency_id")));
    // The service's share is not accumulated: it is the fees less the cash point's part, so the
    // two shares add up to the gross fees whatever the rounding.
    struct Totals {
        qint64 volume = 0;
        qint64 fees = 0;
        qint64 cabineFees = 0;
        int count = 0;
    };
    // The maps keep their keys sorted, so the reply lists currencies, and then kinds within the
    // second map, in a stable order.
    QMap<QString, Totals> byCurrency;
    QMap<QPair<QString, QString>, Totals> byOperation;
    QJsonArray recent;
    for (const Operation &op : operationsOf(c, cabine.id, 120)) {
        // An operation without a fee is left out entirely: it adds neither to the volume nor to
        // the count, and is not in the recent list.
        if (op.fee <= 0)
            continue;
        // The fee is split operation by operation and the parts are summed. Splitting the summed
        // fee once could round differently and disagree with the lines listed below.
        const FeeHalves halves = feeHalves(op.fee, op.currency);
        // Looking up a missing key creates a zeroed entry. The two pointers lead into different
        // maps, so creating the second entry cannot disturb the first.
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
    // The remainder gives the service's share: gross fees of 7 with 4 for the cash point leave 3.
    // No charged operation means an empty list, not an error.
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

} // namespace SandboxCabineFeature
