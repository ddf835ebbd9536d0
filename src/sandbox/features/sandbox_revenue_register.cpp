// Enterprise revenue: the management register of the company accounts
// (their pending changes and mandates), one account's file, and the
// revenue report of the fees behind the journal.

#include "sandbox_revenue_internal.h"

namespace SandboxRevenueFeature {

// Counts by the same condition as the mandate list in revenueFile, so the number and the list
// agree. COUNT gives a row even for an account without members; the fallback to 0 is for a query
// that yields none.
int activeMandates(SandboxStore &store, const QString &accountId)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_members WHERE account_id = ? AND is_active = 1"), {accountId});
    return q.next() ? q.value(0).toInt() : 0;
}

// A row of the register; a faulty account is reported without its
// identity, with its issue.
QJsonObject registerRow(SandboxContext &c, const CompanySlot &slot)
{
    // Two conditions: the reserve was converted, and the slot is one of those that carry revenue
    // routes, up to 38. Slot 45 therefore stays "reserved" even after applyActivation has
    // converted it, and of the slots 21 to 50 at most eighteen can be assigned.
    const bool assigned = slot.reserve == u"converted" && slot.slot <= 38;
    const QString usage = revenueLabelOf(slot.purpose);
    // The counts are worked out for each row by separate lookups, and revenueRegister reads
    // several of these fields back to filter and total. Renaming a key here silently breaks those
    // reads, since a missing key gives an empty value.
    QJsonObject row{{QStringLiteral("financial_sequence"), slot.slot},
                    {QStringLiteral("label"), slot.label},
                    {QStringLiteral("status_label"), assigned ? QStringLiteral("Actif · recettes affectées")
                                                              : QStringLiteral("Réserve · sans recette affectée")},
                    {QStringLiteral("lifecycle"), assigned ? QStringLiteral("assigned") : QStringLiteral("reserved")},
                    {QStringLiteral("issues"), faulty(slot.slot) ? QJsonArray{QStringLiteral("account_number_mismatch")} : QJsonArray()},
                    {QStringLiteral("pending_changes_count"), pendingChanges(c, slot).size()},
                    {QStringLiteral("active_mandates_count"), activeMandates(c.store(), slot.id)},
                    {QStringLiteral("revenue_routes_count"), routeCount(c.store(), slot.id, QString())}};
    // A faulty row keeps its sequence and label so that it can still be shown, but goes out
    // without account_id and account number. A client must accept that both keys may be absent.
    if (!faulty(slot.slot)) {
        row.insert(QStringLiteral("account_id"), slot.id);
        row.insert(QStringLiteral("zorvane_account_number"), slot.number);
    }
    // A reserved account gets no assignment label even if its purpose has one, so a search on the
    // usage finds assigned accounts only.
    if (assigned && !usage.isEmpty())
        row.insert(QStringLiteral("assignment_label"), usage);
    return row;
}

// GET /v1/root/revenue-accounts/management
SandboxReply revenueRegister(SandboxContext &c)
{
    requireRoot(c);
    // "pending" and "issues" are filters and not states of their own: a row's lifecycle is either
    // assigned or reserved, and such a row may also have pending changes or an issue.
    static const QStringList lifecycles{QStringLiteral("all"), QStringLiteral("assigned"), QStringLiteral("reserved"),
                                        QStringLiteral("pending"), QStringLiteral("issues")};
    const QString lifecycle = c.query(QStringLiteral("lifecycle")).isEmpty() ? QStringLiteral("all") : c.query(QStringLiteral("lifecycle"));
    const QString search = c.query(QStringLiteral("q")).trimmed().toLower();
    // Both flags start true because toInt is not called when the parameter is missing or empty;
    // the defaults 1 and 30 then apply. A text such as "abc" sets the flag to false.
    bool pageOk = true;
    bool sizeOk = true;
    const int page = c.query(QStringLiteral("page")).isEmpty() ? 1 : c.query(QStringLiteral("page")).toInt(&pageOk);
    const int size = c.query(QStringLiteral("page_size")).isEmpty() ? 30 : c.query(QStringLiteral("page_size")).toInt(&sizeOk);
    // Checked before any row is built. The size has to be at least 1, since it divides in the page
    // count below; the search is measured after trimming.
    if (!lifecycles.contains(lifecycle) || !pageOk || !sizeOk || page < 1 || size < 1 || size > 100 || search.size() > 100)
        throw SandboxHandlers::refusal(400, QStringLiteral("Critères du registre invalides."), QStringLiteral("invalid_filters"));
    // These four totals cover every slot, whatever the filter and search, because they are raised
    // before the rows are sorted out. Only total_items and total_pages follow the selection.
    int assigned = 0;
    int pending = 0;
    int requests = 0;
    int issues = 0;
    QJsonArray matching;
    for (const CompanySlot &slot : companySlots(c.store())) {
        // The class of each account is read back from its row, so totals, filter and displayed row
        // rest on the same values.
        const QJsonObject row = registerRow(c, slot);
        const bool isAssigned = row.value(QLatin1String("lifecycle")).toString() == u"assigned";
        const int changes = row.value(QLatin1String("pending_changes_count")).toInt();
        const bool hasIssues = !row.value(QLatin1String("issues")).toArray().isEmpty();
        assigned += isAssigned ? 1 : 0;
        // pending counts accounts and requests counts changes: an account with three waiting
        // changes adds 1 to the first and 3 to the second.
        pending += changes > 0 ? 1 : 0;
        requests += changes;
        issues += hasIssues ? 1 : 0;
        // "all" appears in none of these tests, so it lets each row through.
        if ((lifecycle == u"assigned" && !isAssigned) || (lifecycle == u"reserved" && isAssigned)
            || (lifecycle == u"pending" && changes == 0) || (lifecycle == u"issues" && !hasIssues))
            continue;
        if (!search.isEmpty()) {
            // The search is a plain substring test on lower-cased text over the number, label,
            // usage and sequence. "21" finds slot 21, and also an account whose number contains
            // 21.
            const QString haystack = QStringList{slot.number, slot.label, row.value(QLatin1String("assignment_label")).toString(),
                                                 QString::number(slot.slot)}
                                         .join(u' ')
                                         .toLower();
            if (!haystack.contains(search))
                continue;
        }
        matching.append(row);
    }
    const int totalItems = int(matching.size());
    QJsonArray rows;
    // Page 2 of size 10 starts at index 10 and stops after index 19. A page past the end gives an
    // empty list, not a refusal.
    for (int i = (page - 1) * size; i < totalItems && rows.size() < size; ++i)
        rows.append(matching.at(i));
    // Rounds up: 30 rows at size 20 give (30 + 19) / 20 = 2 pages, and no match gives 0 pages.
    const int pages = (totalItems + size - 1) / size;
    // total and reserved rest on the fixed range of thirty slots, 21 to 50, not on the number of
    // rows read. If that range changes, the 30 here and the scope bounds must change with it.
    return SandboxReply::ok(wrapped(
        {{QStringLiteral("counts"), QJsonObject{{QStringLiteral("total"), 30},
                                                {QStringLiteral("assigned"), assigned},
                                                {QStringLiteral("reserved"), 30 - assigned},
                                                {QStringLiteral("pending"), pending},
                                                {QStringLiteral("pending_requests"), requests},
                                                {QStringLiteral("issues"), issues}}},
         {QStringLiteral("scope"), QJsonObject{{QStringLiteral("min_sequence"), 21}, {QStringLiteral("max_sequence"), 50}}},
         {QStringLiteral("page"), QJsonObject{{QStringLiteral("number"), page},
                                              {QStringLiteral("size"), size},
                                              {QStringLiteral("total_items"), totalItems},
                                              {QStringLiteral("total_pages"), pages},
                                              {QStringLiteral("has_more"), page * size < totalItems}}},
         {QStringLiteral("accounts"), rows}}));
}

// GET /v1/root/revenue-accounts/management/{account}
SandboxReply revenueFile(SandboxContext &c)
{
    requireRoot(c);
    const CompanySlot slot = requireSlot(c);
    // Refused before the row is built, so a file that is returned always has the account_id and
    // number that registerRow leaves out for a faulty account.
    if (faulty(slot.slot))
        throw SandboxHandlers::refusal(409, QStringLiteral("Ce compte est à contrôler avant toute consultation."),
                                       QStringLiteral("account_number_mismatch"));
    QJsonObject account = registerRow(c, slot);
    const bool assigned = account.value(QLatin1String("lifecycle")).toString() == u"assigned";
    account.insert(QStringLiteral("holder_label"), QStringLiteral("Société Zorvane"));
    account.insert(QStringLiteral("next_action"), assigned ? QStringLiteral("none") : QStringLiteral("activate"));
    // Taken from the status column, while the lifecycle comes from reserve_status and the slot;
    // the two answers are independent.
    account.insert(QStringLiteral("is_operational"), slot.status == u"active");
    QJsonArray positions;
    // One entry per journal currency, each with the status of the account as a whole; no balance
    // is given.
    for (const QString &currency : journalCurrencies)
        positions.append(QJsonObject{{QStringLiteral("currency"), currency}, {QStringLiteral("status"), slot.status}});
    QJsonArray mandates;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT display_name, user_id, can_view, can_spend, can_approve FROM revenue_members"
                                                " WHERE account_id = ? AND is_active = 1 ORDER BY rowid"),
                                 {slot.id});
    while (q.next()) {
        // The user is looked up only for the account number. If the user is gone or has no number,
        // the mandate is still listed, under the name kept in its own row and without user_number.
        const std::optional<SandboxUser> agent = c.userById(q.value(1).toString());
        // The rights go out as integers here, whereas the members route sends them as booleans.
        QJsonObject mandate{{QStringLiteral("display_name"), q.value(0).toString()},
                            {QStringLiteral("can_view"), q.value(2).toInt()},
                            {QStringLiteral("can_spend"), q.value(3).toInt()},
                            {QStringLiteral("can_approve"), q.value(4).toInt()}};
        if (agent && !agent->accountNumber.isEmpty())
            mandate.insert(QStringLiteral("user_number"), agent->accountNumber);
        mandates.append(mandate);
    }
    return SandboxReply::ok(wrapped({{QStringLiteral("account"), account},
                                     {QStringLiteral("positions"), positions},
                                     {QStringLiteral("mandates"), mandates},
                                     {QStringLiteral("pending_changes"), pendingChanges(c, slot)}}));
}

// GET /v1/root/revenue-report: the fees behind the revenue journal, the
// platform's part and the shares of the partners.
SandboxReply revenueReport(SandboxContext &c)
{
    requireRoot(c);
    bool limitOk = true;
    // The limit bounds the recent list alone; the sums below take in the whole journal. It is 120
    // by default and at most 500.
    const int limit = c.query(QStringLiteral("limit")).isEmpty() ? 120 : c.query(QStringLiteral("limit")).toInt(&limitOk);
    if (!limitOk || limit < 1 || limit > 500)
        throw SandboxHandlers::refusal(400, QStringLiteral("Limite invalide."), QStringLiteral("invalid_limit"));
    // Running totals in ledger units, starting at zero so that a map can create an entry on first
    // use. They turn into text only in amounts, once the adding is done.
    struct Sum {
        qint64 count = 0, fees = 0, zorvane = 0, cabine = 0;
    };
    // The two finer maps use joined keys such as "account_statement_fee|USD", since amounts in
    // different currencies must never be added up. A QMap iterates in key order, which keeps the
    // lists of the reply in a steady order.
    QMap<QString, Sum> byCurrency;
    QMap<QString, Sum> byOperation;
    QMap<QString, Sum> byEntity;
    QHash<QString, QString> entityNames;
    QJsonArray recent;
    // Newest first, because the recent list is simply the first rows read.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT entry_id, currency, amount_units, revenue_code, is_reversal, fee_units,"
                                                " cabine_units, entity_id, entity_name, created_at, transaction_id FROM"
                                                " revenue_journal WHERE is_revenue = 1 ORDER BY created_at DESC"));
    while (q.next()) {
        const QString currency = q.value(1).toString();
        const bool reversal = q.value(4).toBool();
        // The journal amount of a reversal is negated, so an entry of 500 and its reversal of 500
        // cancel out in the sums.
        const qint64 zorvane = reversal ? -q.value(2).toLongLong() : q.value(2).toLongLong();
        const qint64 cabine = q.value(6).toLongLong();
        // The fees of an ordinary entry are at least what was shared out. With a fee of 1000 and
        // shares of 700 and 200, fees are 1000 and 100 stays unallocated; with a recorded fee of 0
        // they become 900, so the unallocated part can't go negative.
        const qint64 fees = reversal ? zorvane : std::max(q.value(5).toLongLong(), zorvane + cabine);
        // operator[] creates a zeroed sum for a new key. The two pointers belong to different
        // maps, so an insertion in one doesn't disturb the other.
        for (Sum *sum : {&byCurrency[currency], &byOperation[q.value(3).toString() + u'|' + currency]}) {
            sum->count += reversal ? 0 : 1;
            sum->fees += fees;
            sum->zorvane += zorvane;
            sum->cabine += cabine;
        }
        // Entries without an entity count in the two maps above but have no line here, so
        // by_entity need not add up to the summary.
        if (!q.value(7).toString().isEmpty()) {
            Sum &sum = byEntity[q.value(7).toString() + u'|' + currency];
            sum.count += 1;
            sum.fees += fees;
            sum.zorvane += zorvane;
            sum.cabine += cabine;
            entityNames.insert(q.value(7).toString(), q.value(8).toString());
        }
        // The loop can't stop once the list is full, nor can the query take a LIMIT: the remaining
        // rows still feed the sums.
        if (recent.size() < limit)
            recent.append(QJsonObject{{QStringLiteral("share_id"), q.value(0).toString()},
                                      {QStringLiteral("transaction_id"), q.value(10).toString()},
                                      {QStringLiteral("currency"), currency},
                                      {QStringLiteral("operation_type"), q.value(3).toString()},
                                      {QStringLiteral("created_at"), q.value(9).toString()},
                                      {QStringLiteral("fee_amount"), SandboxMoney::text(fees)},
                                      {QStringLiteral("zorvane_amount"), SandboxMoney::text(zorvane)},
                                      {QStringLiteral("agency_amount"), SandboxMoney::text(0)},
                                      {QStringLiteral("cabine_amount"), SandboxMoney::text(cabine)},
                                      {QStringLiteral("partner_amount"), SandboxMoney::text(0)}});
    }
    // Gives the three lists the same amount fields; the callers add what identifies the line. The
    // agency and partner parts are a fixed zero, and the unallocated part is what remains of the
    // fees after the two shares that are tracked.
    const auto amounts = [](const QString &currency, const Sum &sum) {
        return QJsonObject{{QStringLiteral("currency"), currency},
                           {QStringLiteral("operations_count"), sum.count},
                           {QStringLiteral("zorvane_revenue"), SandboxMoney::text(sum.zorvane)},
                           {QStringLiteral("gross_fees"), SandboxMoney::text(sum.fees)},
                           {QStringLiteral("agency_revenue"), SandboxMoney::text(0)},
                           {QStringLiteral("cabine_revenue"), SandboxMoney::text(sum.cabine)},
                           {QStringLiteral("partner_revenue"), SandboxMoney::text(0)},
                           {QStringLiteral("unallocated_revenue"), SandboxMoney::text(sum.fees - sum.zorvane - sum.cabine)}};
    };
    QJsonArray summary;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it)
        summary.append(amounts(it.key(), it.value()));
    QJsonArray operations;
    for (auto it = byOperation.cbegin(); it != byOperation.cend(); ++it) {
        // Splits the key again: for "account_statement_fee|USD", section 1 is "USD" and section 0
        // to 0 is the code. This works as long as the code holds no bar of its own, and the entity
        // ids below need the same.
        QJsonObject row = amounts(it.key().section(u'|', 1), it.value());
        row.insert(QStringLiteral("operation_type"), it.key().section(u'|', 0, 0));
        operations.append(row);
    }
    QJsonArray entities;
    for (auto it = byEntity.cbegin(); it != byEntity.cend(); ++it) {
        QJsonObject row = amounts(it.key().section(u'|', 1), it.value());
        row.insert(QStringLiteral("entity_id"), it.key().section(u'|', 0, 0));
        row.insert(QStringLiteral("entity_name"), entityNames.value(it.key().section(u'|', 0, 0)));
        entities.append(row);
    }
    // Built directly with its own success key, not through wrapped as in the register routes.
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("generated_at"), SandboxStore::now()},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("by_operation"), operations},
                             {QStringLiteral("by_entity"), entities},
                             {QStringLiteral("recent"), recent}});
}

} // namespace SandboxRevenueFeature
