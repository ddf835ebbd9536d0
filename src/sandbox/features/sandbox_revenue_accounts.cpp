// Enterprise revenue: the company accounts as root reads them. Their
// overview, one account's sheet and its history.

#include "sandbox_revenue_internal.h"

namespace SandboxRevenueFeature {

// GET /v1/root/revenue-accounts/overview
SandboxReply revenueOverview(SandboxContext &c)
{
    // The caller it returns is dropped, so a refusal can only stop this handler by leaving through
    // an exception. It runs before the store is read.
    requireRoot(c);
    QJsonArray accounts;
    int active = 0;
    int issues = 0;
    // One pass builds the account rows and both counters, so the counts always describe the same
    // rows that are sent.
    for (const CompanySlot &slot : companySlots(c.store())) {
        const QJsonObject row = overviewAccount(c.store(), slot);
        active += slot.status == u"active" ? 1 : 0;
        // Anything other than "ok" counts as an issue, including a row without the field, since a
        // missing value reads as empty text.
        issues += row.value(QLatin1String("integrity_status")).toString() == u"ok" ? 0 : 1;
        accounts.append(row);
    }
    QJsonArray totals;
    // The balance comes from the currency's ledger total, while the net revenue is summed
    // separately from the figures of the company accounts.
    for (const SandboxRevenue::Total &total : SandboxRevenue::totals(c.store())) {
        qint64 net = 0;
        // Net revenue is revenue credits less reversals, added over all the slots in this one
        // currency; plain credits and debits stay out. With 500 and 20 on one account and 300 and
        // 0 on another, net is 480 + 300 = 780 units. Currencies are never added together.
        for (const CompanySlot &slot : companySlots(c.store())) {
            const Figures f = figuresOf(c.store(), slot.id, total.currency);
            net += f.revenueCredits - f.reversals;
        }
        totals.append(QJsonObject{{QStringLiteral("currency"), total.currency},
                                  {QStringLiteral("balance"), SandboxMoney::text(total.balance())},
                                  {QStringLiteral("net_revenue"), SandboxMoney::text(net)},
                                  {QStringLiteral("missing_positions"), 0},
                                  {QStringLiteral("integrity_status"), QStringLiteral("ok")}});
    }
    return SandboxReply::ok(wrapped({{QStringLiteral("generated_at"), SandboxStore::now()},
                                     {QStringLiteral("counts"), QJsonObject{{QStringLiteral("accounts"), accounts.size()},
                                                                            {QStringLiteral("active_accounts"), active},
                                                                            {QStringLiteral("accounts_with_issues"), issues}}},
                                     {QStringLiteral("totals"), totals},
                                     {QStringLiteral("accounts"), accounts}}));
}

// Turns the account in the route into its slot, or throws a 404 that ends the calling handler.
// Callers therefore use the result without testing it, and call requireRoot first so that the role
// is checked before the account is looked up.
CompanySlot requireSlot(SandboxContext &c)
{
    const std::optional<CompanySlot> slot = companySlot(c.store(), c.param(u"account"));
    if (!slot)
        throw SandboxHandlers::refusal(404, QStringLiteral("Compte de recettes introuvable."), QStringLiteral("account_not_found"));
    return *slot;
}

// GET /v1/root/revenue-accounts/{account}
SandboxReply revenueSheet(SandboxContext &c)
{
    requireRoot(c);
    const CompanySlot slot = requireSlot(c);
    // Starts from the same row as the overview, so both pages agree on the shared fields; the
    // sheet then adds its own keys to this copy.
    QJsonObject account = overviewAccount(c.store(), slot);
    QJsonArray positions;
    QJsonArray issues;
    // Walks the fixed currency list, so the sheet has one position per journal currency, in that
    // order, whatever the account has moved.
    for (const QString &currency : journalCurrencies) {
        // Takes the slot number, not the account id that the journal and route queries use.
        const QJsonObject p = positionOf(c.store(), slot.slot, currency, true);
        // A position that is not "ok" is reported twice: in the issues with its message, and still
        // among the positions below.
        if (p.value(QLatin1String("integrity_status")).toString() != u"ok")
            issues.append(QJsonObject{{QStringLiteral("currency"), currency},
                                      {QStringLiteral("message"), QStringLiteral("Le solde enregistré diffère du journal.")}});
        positions.append(p);
    }
    // An insert replaces a key of the same name, so these arrays win over anything overviewAccount
    // may have put there.
    account.insert(QStringLiteral("positions"), positions);
    account.insert(QStringLiteral("integrity_issues"), issues);
    QJsonArray assignments;
    // Selects by target account only, so routes of every status are listed; is_current below tells
    // the active ones from the rest.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT route_id, revenue_code, currency, version, status FROM revenue_routes WHERE"
                                                " target_account_id = ? ORDER BY route_id"),
                                 {slot.id});
    while (q.next()) {
        QJsonObject row{{QStringLiteral("route_id"), q.value(0).toLongLong()},
                        {QStringLiteral("revenue_code"), q.value(1).toString()},
                        {QStringLiteral("currency"), q.value(2).toString()},
                        {QStringLiteral("version"), q.value(3).toLongLong()},
                        {QStringLiteral("status"), q.value(4).toString()},
                        {QStringLiteral("is_current"), q.value(4).toString() == u"active"},
                        {QStringLiteral("effective_from"), SandboxStore::seedTime()},
                        {QStringLiteral("effective_until"), QJsonValue::Null}};
        // An unknown code has an empty label, and the key is then left out instead of being sent
        // blank.
        const QString label = revenueLabelOf(q.value(1).toString());
        if (!label.isEmpty())
            row.insert(QStringLiteral("revenue_label"), label);
        assignments.append(row);
    }
    return SandboxReply::ok(wrapped({{QStringLiteral("generated_at"), SandboxStore::now()},
                                     {QStringLiteral("account"), account},
                                     {QStringLiteral("assignments"), assignments}}));
}

// GET /v1/root/revenue-accounts/{account}/history
SandboxReply revenueHistory(SandboxContext &c)
{
    requireRoot(c);
    const CompanySlot slot = requireSlot(c);
    // Fixes the width at four, two and two digits, because the query compares the days as text
    // with the first ten characters of created_at. Both ends are included: to=2024-03-31 keeps a
    // row whose created_at starts with 2024-03-31.
    static const QRegularExpression day(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")));
    // The query binds these in the order currency, direction, from, to, each twice: once for the
    // empty test and once for the comparison. A new filter needs both values at the matching place
    // in the list.
    const QString currency = c.query(QStringLiteral("currency"));
    const QString direction = c.query(QStringLiteral("direction"));
    const QString from = c.query(QStringLiteral("from"));
    const QString to = c.query(QStringLiteral("to"));
    // An empty filter passes and means no restriction. Other values must match exactly, so "usd"
    // is refused where "USD" is accepted.
    if ((!currency.isEmpty() && !journalCurrencies.contains(currency))
        || (!direction.isEmpty() && direction != u"credit" && direction != u"debit")
        || (!from.isEmpty() && !day.match(from).hasMatch()) || (!to.isEmpty() && !day.match(to).hasMatch()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Filtres du journal invalides."), QStringLiteral("invalid_filters"));
    // These start true because an absent parameter takes its default without calling toInt, which
    // is the only thing that sets them.
    bool offsetOk = true;
    bool limitOk = true;
    const int offset = c.query(QStringLiteral("offset")).isEmpty() ? 0 : c.query(QStringLiteral("offset")).toInt(&offsetOk);
    const int limit = c.query(QStringLiteral("limit")).isEmpty() ? 30 : c.query(QStringLiteral("limit")).toInt(&limitOk);
    // The flags catch text that is not a number, which toInt turns into 0; without them a bad
    // offset would pass as the first page.
    if (!offsetOk || !limitOk || offset < 0 || limit < 1 || limit > 100)
        throw SandboxHandlers::refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_page"));
    // The filters are bound, never written into the statement.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT entry_id, currency, entry_type, amount_units, created_at, description, reference, transaction_id,"
                       " revenue_code, is_revenue, is_reversal, reversal_of, route_id FROM revenue_journal WHERE account_id = ?"
                       " AND (? = '' OR currency = ?) AND (? = '' OR entry_type = ?) AND (? = '' OR substr(created_at, 1, 10) >= ?)"
                       " AND (? = '' OR substr(created_at, 1, 10) <= ?) ORDER BY created_at DESC, entry_id DESC"),
        {slot.id, currency, currency, direction, direction, from, from, to, to});
    QJsonArray entries;
    QHash<QString, std::pair<qint64, qint64>> sums;
    int total = 0;
    // The statement has no LIMIT: every matching row must be read, since the total and the sums
    // cover the whole filtered journal and not just the page. The order ends on entry_id so that
    // rows with an equal created_at keep their place from one page to the next.
    while (q.next()) {
        const bool credit = q.value(2).toString() == u"credit";
        // A currency's first row creates its pair at zero. The amount is added before the page
        // test, so skipped rows count too; first holds credits, second debits.
        auto &sum = sums[q.value(1).toString()];
        (credit ? sum.first : sum.second) += q.value(3).toLongLong();
        // The total is raised for each row, as it stands first in the test, and is compared with
        // its value before the increase. With offset 30, limit 30 and 75 rows, rows 30 to 59
        // counted from zero are kept and the total ends at 75.
        if (total++ < offset || entries.size() >= limit)
            continue;
        QJsonObject entry{{QStringLiteral("entry_id"), q.value(0).toString()},
                          {QStringLiteral("currency"), q.value(1).toString()},
                          {QStringLiteral("entry_type"), q.value(2).toString()},
                          {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                          {QStringLiteral("created_at"), q.value(4).toString()},
                          {QStringLiteral("description"), q.value(5).toString()},
                          {QStringLiteral("reference"), q.value(6).toString()},
                          {QStringLiteral("transaction_id"), q.value(7).toString()},
                          {QStringLiteral("is_revenue"), q.value(9).toBool()},
                          {QStringLiteral("is_reversal"), q.value(10).toBool()}};
        // Optional columns leave their key out when empty, so a client must test for presence and
        // not for null.
        if (!q.value(8).toString().isEmpty()) {
            entry.insert(QStringLiteral("revenue_code"), q.value(8).toString());
            // Unlike on the sheet, the label goes in even when the code has none, and is then
            // empty.
            entry.insert(QStringLiteral("revenue_label"), revenueLabelOf(q.value(8).toString()));
        }
        if (!q.value(11).toString().isEmpty())
            entry.insert(QStringLiteral("revenue_reversal_of"), q.value(11).toString());
        // Sent as text here, whereas the sheet sends route_id as a number.
        if (!q.value(12).toString().isEmpty())
            entry.insert(QStringLiteral("revenue_route_id"), q.value(12).toString());
        entries.append(entry);
    }
    QJsonArray summary;
    // Follows the fixed currency list because a QHash keeps no order. A currency without a
    // matching row is left out, not shown as zero.
    for (const QString &code : journalCurrencies) {
        if (!sums.contains(code))
            continue;
        const auto &sum = sums.value(code);
        summary.append(QJsonObject{{QStringLiteral("currency"), code},
                                   {QStringLiteral("credits"), SandboxMoney::text(sum.first)},
                                   {QStringLiteral("debits"), SandboxMoney::text(sum.second)},
                                   {QStringLiteral("net_movement"), SandboxMoney::text(sum.first - sum.second)}});
    }
    // Echoes the filters as applied, with null for one that was not given.
    const auto filter = [](const QString &value) { return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value); };
    // has_more compares the end of this page with the total: offset 30 with 30 entries gives 60 <
    // 75, so more remain. At offset 60 the 15 entries reach 75 and it is false.
    return SandboxReply::ok(wrapped({{QStringLiteral("generated_at"), SandboxStore::now()},
                                     {QStringLiteral("entries"), entries},
                                     {QStringLiteral("total"), total},
                                     {QStringLiteral("offset"), offset},
                                     {QStringLiteral("limit"), limit},
                                     {QStringLiteral("has_more"), offset + entries.size() < total},
                                     {QStringLiteral("filters"), QJsonObject{{QStringLiteral("currency"), filter(currency)},
                                                                             {QStringLiteral("direction"), filter(direction)},
                                                                             {QStringLiteral("from"), filter(from)},
                                                                             {QStringLiteral("to"), filter(to)}}},
                                     {QStringLiteral("summary"), summary}}));
}

// The unapplied requests on one account: the mandate proposals waiting
// for a second root.
QJsonArray pendingChanges(SandboxContext &c, const CompanySlot &slot)
{
    QJsonArray out;
    // No status is tested, so each stored row of these two kinds is reported as pending, oldest
    // first. The account is known only from the JSON body, which is why rows are matched in the
    // loop.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, kind, requested_by, body, created_at FROM revenue_proposals WHERE kind IN"
                                                " ('mandate', 'revocation') ORDER BY created_at"));
    while (q.next()) {
        // A body that does not parse gives an empty object, whose account_id cannot match the
        // slot, so the row is passed over without an error.
        const QJsonObject body = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
        if (body.value(QLatin1String("account_id")).toString() != slot.id)
            continue;
        // The query admits two kinds, so whatever is not a revocation is a mandate.
        const bool revoke = q.value(1).toString() == u"revocation";
        // May find no user; the label then falls back to a general wording, so the proposal is
        // still listed.
        const std::optional<SandboxUser> requester = c.userById(q.value(2).toString());
        const QString who = body.value(QLatin1String("display_name")).toString();
        // The name is joined to the mandate summary only, not to the revocation one. A right
        // missing from the body reads as false, and "current" carries the account's status, not
        // the member's present rights.
        out.append(QJsonObject{
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("summary"), revoke ? QStringLiteral("Retrait d’un mandat") : QStringLiteral("Mandat proposé · ") + who},
            {QStringLiteral("requested_by_label"), requester ? requester->email : QStringLiteral("un Root")},
            {QStringLiteral("requested_at"), q.value(4).toString()},
            {QStringLiteral("stage"), QStringLiteral("pending_second_root")},
            {QStringLiteral("current"), QJsonObject{{QStringLiteral("profile_status"), slot.status}}},
            {QStringLiteral("proposed"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("mandate")},
                                                      {QStringLiteral("operation"), revoke ? QStringLiteral("revoke") : QStringLiteral("grant")},
                                                      {QStringLiteral("can_view"), body.value(QLatin1String("can_view")).toBool()},
                                                      {QStringLiteral("can_spend"), body.value(QLatin1String("can_spend")).toBool()},
                                                      {QStringLiteral("can_approve"), body.value(QLatin1String("can_approve")).toBool()}}}});
    }
    return out;
}

} // namespace SandboxRevenueFeature
