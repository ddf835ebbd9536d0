// The platform company's own accounts for root: the revenue routes and the
// activation plan of the revenue accounts 21–50, the reserved slots and
// their restrictions, the mandates on company accounts, the partners'
// commission beneficiaries and the FX reserve. Every write of root is a
// proposal that another root approves (answered 202,
// `requires_second_approval`), except the FX movement, which is carried out
// once per idempotency key.
//
// Demo rows: account 21 converted and active (internal transfers, with its
// owner and the administrator as viewer), accounts 22–50 reserved
// candidates, each named once by the revenue it is meant for ("Retraits")
// or as a spare reserve ("Réserve de recettes 39"); routes of internal
// transfers in USD (active) and CDF (a draft to publish) and of statement
// fees in USD (no account yet); the partner bank of the bank desk and the
// cash point Cabine Matonge; the FX reserve holds 25 000 USD and
// 70 000 000 FC.

#include "sandbox_revenue_internal.h"

using namespace SandboxRevenueFeature;

namespace SandboxRevenueFeature {

// Builds a fixed 15-character account number: the prefix 001, then the slot padded with zeros to
// twelve digits. Slot 21 gives 001000000000021.
QString slotNumber(int slot)
{
    return QStringLiteral("001") + QStringLiteral("%1").arg(slot, 12, 10, QChar(u'0'));
}

// Derives the account id from the slot alone, in the shape of a UUID whose last group is the slot
// in twelve decimal digits; slot 21 ends in 000000000021. Because the result is the same each
// time, routes, journal rows and pot names can point at an account without looking it up. Changing
// the pattern would cut existing rows off from the ids computed here.
QString slotId(int slot)
{
    return QStringLiteral("c0a00000-0000-4000-8000-%1").arg(slot, 12, 10, QChar(u'0'));
}

// Slots 21 to 38 take their code by position, so slot 21 reads index 0 and slot 38 reads index 17;
// `revenueCodes` therefore needs at least 18 entries, and its order decides which account serves
// which revenue. From 39 on the code is built from the slot, as in revenue_reserve_39. A slot
// below 21 would give a negative index and must not be passed.
QString purposeOf(int slot)
{
    return slot <= 38 ? revenueCodes.at(slot - 21) : QStringLiteral("revenue_reserve_%1").arg(slot);
}

// The French name of a revenue code; empty for a code that is none.
QString revenueLabelOf(const QString &code)
{
    // The table is built once, on the first call. Its keys have to match the texts in
    // `revenueCodes` exactly, since `accountName` looks up the code that `purposeOf` returns for
    // slots 21 to 38.
    static const QHash<QString, QString> labels{
        {QStringLiteral("transfer_internal"), QStringLiteral("Transferts internes")},
        {QStringLiteral("withdrawal_zorvane"), QStringLiteral("Retraits")},
        {QStringLiteral("merchant_payment"), QStringLiteral("Paiements aux commerces")},
        {QStringLiteral("bill_payment"), QStringLiteral("Paiements de factures")},
        {QStringLiteral("mobile_money_manual"), QStringLiteral("Mobile Money — traitement manuel")},
        {QStringLiteral("airtime_listing"), QStringLiteral("Visibilité des cabines — crédits et forfaits")},
        {QStringLiteral("account_statement_fee"), QStringLiteral("Relevés de compte PDF")},
        {QStringLiteral("exchange_commission"), QStringLiteral("Commissions de change")},
        {QStringLiteral("exchange_margin"), QStringLiteral("Marge de change")},
        {QStringLiteral("account_tier_change"), QStringLiteral("Changements de formule")},
        {QStringLiteral("account_subscription"), QStringLiteral("Abonnements des comptes")},
        {QStringLiteral("agency_activation"), QStringLiteral("Activation des agences")},
        {QStringLiteral("agency_transfer_national"), QStringLiteral("Transferts nationaux en agence")},
        {QStringLiteral("agency_transfer_international"), QStringLiteral("Transferts internationaux en agence")},
        {QStringLiteral("bank_onboarding"), QStringLiteral("Adhésion des banques")},
        {QStringLiteral("bank_subscription"), QStringLiteral("Abonnements des banques")},
        {QStringLiteral("merchant_creation"), QStringLiteral("Création de commerces")},
        {QStringLiteral("institution_creation"), QStringLiteral("Création d’institutions")}};
    // `value` returns a default QString for an unknown key and adds nothing to the table, so
    // asking for a reserve code such as revenue_reserve_39 is harmless and yields an empty text.
    return labels.value(code);
}

// The one name of a company account, on every page that names it (the
// overview, the register, the activation plan, the accounts list): the
// revenue it is meant for, or its place among the spare reserves.
QString accountName(int slot)
{
    // The limit 38 must stay equal to the one in `purposeOf`. If only one of them moved, a slot
    // could carry a revenue code with a reserve name, or a reserve code with an empty name.
    return slot <= 38 ? revenueLabelOf(purposeOf(slot)) : QStringLiteral("Réserve de recettes %1").arg(slot);
}

// Puts a payload in the success and data envelope. `waitForSecondRoot` does not use it, because
// its answer carries the approval fields at the top level, beside success.
QJsonObject wrapped(const QJsonObject &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Gate for handlers reserved to root. It returns the authenticated caller, so the handler can go
// on to use that identity, for instance as the proposer in `waitForSecondRoot`.
SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The role can only be tested once `authenticate` has produced a caller. Any other user type
    // leaves through the thrown 403, so code after a call to this function runs for root alone.
    if (caller.user.userType != u"root")
        throw SandboxHandlers::refusal(403, QStringLiteral("Cet espace est réservé à root."), QStringLiteral("forbidden"));
    return caller;
}

// A proposal waiting for another root.
SandboxReply waitForSecondRoot(SandboxContext &c, const SandboxCaller &caller, const QString &kind, QJsonObject body)
{
    // `body` is taken by value, so the removal leaves the caller's object untouched. It has to
    // come before the insert below, otherwise the PIN would be stored in clear inside the
    // proposal.
    body.remove(QStringLiteral("pin"));
    // Only the request is recorded here, as compact JSON under a new id; the change it describes
    // is not carried out. `kind` tells a later reader how to interpret the body, and
    // `requested_by` keeps the proposer, which is needed to tell a second root from the first.
    c.store().exec(QStringLiteral("INSERT INTO revenue_proposals (id, kind, requested_by, body, created_at) VALUES (?, ?, ?, ?, ?)"),
                   {SandboxHandlers::newId(), kind, caller.user.id,
                    QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), SandboxStore::now()});
    c.console(QStringLiteral("Proposition %1 de %2 : en attente d’un autre root.").arg(kind, caller.user.email));
    SandboxReply reply = SandboxReply::ok({{QStringLiteral("success"), true},
                                           {QStringLiteral("requires_second_approval"), true},
                                           {QStringLiteral("approval_status"), QStringLiteral("pending")}});
    // `ok` builds the reply first and the status is then replaced with 202, since the request has
    // been accepted but has not taken effect.
    reply.status = 202;
    return reply;
}

// Reads the current row by column position: id, number, label, status, reserve status, purpose
// code. Both queries that feed it, in `companyAccount` and `SandboxRevenue::companyAccounts`, must
// select these six columns in this order. The query must already stand on a row.
QJsonObject companyRow(QSqlQuery &q)
{
    QJsonObject row{{QStringLiteral("account_id"), q.value(0).toString()},
                    {QStringLiteral("zorvane_account_number"), q.value(1).toString()},
                    {QStringLiteral("label"), q.value(2).toString()},
                    {QStringLiteral("status"), q.value(3).toString()},
                    {QStringLiteral("reserve_status"), q.value(4).toString()},
                    {QStringLiteral("product"), QStringLiteral("enterprise")},
                    {QStringLiteral("holder_type"), QStringLiteral("organization")},
                    {QStringLiteral("holder_id"), QStringLiteral("zorvane")},
                    {QStringLiteral("is_zorvane_owned"), true}};
    // An account without a purpose leaves the key out instead of sending an empty text, so a
    // reader has to test for its presence.
    if (!q.value(5).toString().isEmpty())
        row.insert(QStringLiteral("purpose_code"), q.value(5).toString());
    return row;
}

// An unknown id gives nullopt, not an empty object, so the caller decides how to answer. The id is
// the primary key, so there is one row at most.
std::optional<QJsonObject> companyAccount(SandboxStore &store, const QString &id)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts WHERE id = ?"),
                             {id});
    if (!q.next())
        return std::nullopt;
    return companyRow(q);
}

// Lists the routes by route id, whatever their status, with the number of the account each one
// pays into.
QJsonArray routesJson(SandboxStore &store)
{
    QJsonArray routes;
    // The LEFT JOIN keeps routes whose target is empty or matches no account. With an inner join
    // the demo's statement fee route, which has no account yet, would vanish from the list.
    QSqlQuery q = store.exec(QStringLiteral("SELECT r.route_id, r.revenue_code, r.currency, r.version, r.target_account_id,"
                                            " a.number, r.status FROM revenue_routes r LEFT JOIN revenue_company_accounts a"
                                            " ON a.id = r.target_account_id ORDER BY r.route_id"));
    while (q.next()) {
        QJsonObject route{{QStringLiteral("route_id"), q.value(0).toLongLong()},
                          {QStringLiteral("revenue_code"), q.value(1).toString()},
                          {QStringLiteral("currency"), q.value(2).toString()},
                          {QStringLiteral("version"), q.value(3).toLongLong()},
                          {QStringLiteral("status"), q.value(6).toString()}};
        // Both account fields depend on the same test, so a route without a target carries
        // neither. In the seed, routes 1 and 2 show account 21 and route 3 shows no account at
        // all.
        if (!q.value(4).toString().isEmpty()) {
            route.insert(QStringLiteral("target_account_id"), q.value(4).toString());
            route.insert(QStringLiteral("public_number"), q.value(5).toString());
        }
        routes.append(route);
    }
    return routes;
}

// Returns the beneficiary account of a partner, or an empty string when none is set. Type and id
// together form the primary key, so the same id may exist under two partner types and each pair
// has one beneficiary at most.
QString commissionOf(SandboxStore &store, const QString &type, const QString &partner)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT account_id FROM revenue_commissions WHERE partner_type = ? AND partner_id = ?"),
                             {type, partner});
    return q.next() ? q.value(0).toString() : QString();
}

// One journal row, and the move it records. `units` is positive; a debit
// leaves the account.
void journal(SandboxStore &store, int slot, const QString &currency, bool credit, qint64 units, const QString &created,
             const QJsonObject &extra)
{
    // The pot name built here must be the same as the one `positionOf` and
    // `SandboxRevenue::totals` read, or the balance and the journal would describe different
    // money.
    const QString account = SandboxLedger::pot(u"company_account", slotId(slot));
    // The other side of each demo move. Money enters from this outside pot on a credit and goes
    // back to it on a debit, so a move has two ends even though no customer account takes part.
    const QString outside = SandboxLedger::outside(u"revenue_before_demo");
    // The move comes before the journal row because the row stores the reference and id of the
    // operation it returns. Direction is expressed by swapping the two ends, never by a negative
    // amount.
    const SandboxOperation operation = SandboxLedger::move(
        store, {.from = credit ? outside : account,
                .to = credit ? account : outside,
                .currency = currency,
                .units = units,
                .kind = credit ? QStringLiteral("revenue_commission") : QStringLiteral("revenue_debit"),
                .fromText = extra.value(QLatin1String("description")).toString(),
                .toText = extra.value(QLatin1String("description")).toString()});
    // Keys missing from `extra` read as an empty text, false or zero, so a caller passes only what
    // applies. `entry_id` is the exception: it is the primary key, so each call needs its own.
    // `created` goes to this row alone and is not handed to the ledger move. The two unit amounts
    // travel as JSON doubles, which hold whole numbers exactly up to 2^53.
    store.exec(QStringLiteral("INSERT INTO revenue_journal (entry_id, account_id, currency, entry_type, amount_units, created_at,"
                              " description, reference, transaction_id, revenue_code, is_revenue, is_reversal, reversal_of,"
                              " route_id, fee_units, cabine_units, entity_id, entity_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                              " ?, ?, ?, ?, ?, ?, ?, ?)"),
               {extra.value(QLatin1String("entry_id")).toString(), slotId(slot), currency,
                credit ? QStringLiteral("credit") : QStringLiteral("debit"), units, created,
                extra.value(QLatin1String("description")).toString(), operation.reference, operation.id,
                extra.value(QLatin1String("revenue_code")).toString(), extra.value(QLatin1String("is_revenue")).toBool() ? 1 : 0,
                extra.value(QLatin1String("is_reversal")).toBool() ? 1 : 0, extra.value(QLatin1String("reversal_of")).toString(),
                extra.value(QLatin1String("route_id")).toString(),
                qint64(extra.value(QLatin1String("fee_units")).toDouble()),
                qint64(extra.value(QLatin1String("cabine_units")).toDouble()),
                extra.value(QLatin1String("entity_id")).toString(), extra.value(QLatin1String("entity_name")).toString()});
}

// The demo journal of account 21 (internal transfers): thirty-two USD
// commissions, one of them reversed, a treasury debit that is no revenue,
// and three CDF commissions; the cash point Cabine Matonge took its share
// of the fees of the first ones.
void seedJournal(SandboxStore &store)
{
    // Entries are dated forward from twenty days ago. The last one falls 34 * 90 + 120 = 3180
    // minutes later, a little over two days, so the whole demo journal lies in the past.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-20);
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    // Turns minutes after the start into ISO text in UTC. With one format and one zone, sorting
    // the text also sorts by time, which `figuresOf` relies on.
    const auto time = [&start](int minutes) { return start.addSecs(qint64(minutes) * 60).toString(Qt::ISODate); };
    // Amounts run from 12500 to 90000 units and add up to 1640000, that is 164.0000 USD. After the
    // two debits below, 15000 and 50000, the account holds 1575000 units, or 157.5000 USD, over 34
    // entries.
    for (int i = 0; i < 32; ++i) {
        const qint64 units = 12500 + qint64(i) * 2500; // 1.2500, 1.5000, …
        const bool shared = i < 4;
        // `units` is what the company account receives, and the fee is that plus the cash point's
        // part. For the first entry the fee is 25000, of which 12500 goes to the cash point and
        // 12500 to the account. From the fifth entry on the fee equals the commission and the
        // entity fields are empty.
        journal(store, 21, QStringLiteral("USD"), true, units, time(i * 90),
                {{"entry_id", QStringLiteral("rj-usd-%1").arg(i + 1, 2, 10, QChar(u'0'))},
                 {"description", QStringLiteral("Commission d’un transfert interne")},
                 {"revenue_code", "transfer_internal"},
                 {"is_revenue", true},
                 {"route_id", "1"},
                 {"fee_units", double(shared ? units * 2 : units)},
                 {"cabine_units", double(shared ? units : 0)},
                 {"entity_id", shared ? cabine.id : QString()},
                 {"entity_name", shared ? QStringLiteral("Cabine Matonge") : QString()}});
    }
    // The amount must equal the entry it cancels: rj-usd-02 is the loop's second pass, 12500 +
    // 2500 = 15000. It is a debit flagged both as revenue and as reversal, so it lowers the
    // balance and the net revenue alike.
    journal(store, 21, QStringLiteral("USD"), false, 15000, time(32 * 90),
            {{"entry_id", "rj-usd-reversal"},
             {"description", QStringLiteral("Annulation de la commission rj-usd-02")},
             {"revenue_code", "transfer_internal"},
             {"is_revenue", true},
             {"is_reversal", true},
             {"reversal_of", "rj-usd-02"},
             {"route_id", "1"}});
    // Without `is_revenue` this debit lowers the balance but leaves net revenue alone, so the demo
    // has a case where the two figures differ for a reason other than a reversal.
    journal(store, 21, QStringLiteral("USD"), false, 50000, time(33 * 90),
            {{"entry_id", "rj-usd-treasury"}, {"description", QStringLiteral("Transfert de trésorerie vers la réserve")}});
    // Francs to the centime, as the service books them.
    const qint64 cdf[] = {250000000, 15005000, 1234567900};
    // The three francs entries are worth 25000.0000, 1500.5000 and 123456.7900, one hour apart,
    // and start after the last USD entry.
    for (int i = 0; i < 3; ++i)
        journal(store, 21, QStringLiteral("CDF"), true, cdf[i], time(34 * 90 + i * 60),
                {{"entry_id", QStringLiteral("rj-cdf-%1").arg(i + 1)},
                 {"description", QStringLiteral("Commission d’un transfert interne en francs")},
                 {"revenue_code", "transfer_internal"},
                 {"is_revenue", true},
                 {"route_id", "2"}});
}

// Adds up one account in one currency straight from the journal, without consulting the ledger.
// That independence is what gives the comparison in `positionOf` its meaning. An account without
// entries keeps the initial values of `Figures`.
Figures figuresOf(SandboxStore &store, const QString &accountId, const QString &currency)
{
    Figures f;
    // The order matters only for the last entry date: each row overwrites it, so the latest one
    // remains when the loop ends.
    QSqlQuery q = store.exec(QStringLiteral("SELECT entry_type, amount_units, is_revenue, is_reversal, created_at FROM revenue_journal"
                                            " WHERE account_id = ? AND currency = ? ORDER BY created_at"),
                             {accountId, currency});
    while (q.next()) {
        const bool credit = q.value(0).toString() == u"credit";
        const qint64 units = q.value(1).toLongLong();
        (credit ? f.credits : f.debits) += units;
        // Only credits that are revenue and not reversals count as gross revenue. A treasury debit
        // falls out on the revenue flag, and the demo reversal on its own flag.
        if (q.value(2).toBool() && !q.value(3).toBool() && credit)
            f.revenueCredits += units;
        // A reversal is counted here in addition to the debit or credit total above, not in place
        // of it. For account 21 in USD, debits are 65000 units and 15000 of them are reversals.
        if (q.value(3).toBool())
            f.reversals += units;
        ++f.entries;
        f.last = q.value(4).toString();
    }
    return f;
}

// The register's own report of a faulty account: slot 50 is held with a
// number the ledger does not recognise.
bool faulty(int slot)
{
    return slot == 50;
}

// Describes one account in one currency by setting the ledger balance against the journal.
// `detailed` chooses between the short form used in the overview and the full set of figures.
QJsonObject positionOf(SandboxStore &store, int slot, const QString &currency, bool detailed)
{
    const Figures f = figuresOf(store, slotId(slot), currency);
    const qint64 balance = SandboxLedger::balance(store, SandboxLedger::pot(u"company_account", slotId(slot)), currency);
    const qint64 journalBalance = f.credits - f.debits;
    // The status is ok only when the pot holds exactly credits minus debits; units are integers,
    // so no tolerance is needed. Account 21 in USD gives 1640000 - 65000 = 1575000 on both sides.
    // Slot 50 is reported as a mismatch whatever its figures say, even when both are zero.
    const QString integrity = faulty(slot) ? QStringLiteral("mismatch")
                                           : (balance == journalBalance ? QStringLiteral("ok") : QStringLiteral("mismatch"));
    QJsonObject p{{QStringLiteral("currency"), currency},
                  {QStringLiteral("available"), true},
                  {QStringLiteral("balance"), SandboxMoney::text(balance)},
                  {QStringLiteral("integrity_status"), integrity}};
    // The short form ends here, after the integrity status, so the overview still learns of a
    // mismatch without receiving the amounts behind it.
    if (!detailed)
        return p;
    // Net revenue is not the balance: for account 21 in USD it is 1640000 - 15000 = 1625000 units,
    // 162.5000, while the balance is 157.5000 because of the treasury debit.
    p.insert(QStringLiteral("net_revenue"), SandboxMoney::text(f.revenueCredits - f.reversals));
    p.insert(QStringLiteral("revenue_credits"), SandboxMoney::text(f.revenueCredits));
    p.insert(QStringLiteral("revenue_reversals"), SandboxMoney::text(f.reversals));
    p.insert(QStringLiteral("credits"), SandboxMoney::text(f.credits));
    p.insert(QStringLiteral("debits"), SandboxMoney::text(f.debits));
    p.insert(QStringLiteral("journal_balance"), SandboxMoney::text(journalBalance));
    p.insert(QStringLiteral("balance_difference"), SandboxMoney::text(balance - journalBalance));
    p.insert(QStringLiteral("entries_count"), f.entries);
    // An account that never moved has no date, and the key is left out instead of being sent
    // empty.
    if (!f.last.isEmpty())
        p.insert(QStringLiteral("last_entry_at"), f.last);
    return p;
}

// Loads the register in slot order. The values fill `CompanySlot` by position, so the SELECT list
// and the order of that type's fields must change together; this list starts with the slot, unlike
// the one `companyRow` expects.
QList<CompanySlot> companySlots(SandboxStore &store)
{
    QList<CompanySlot> out;
    QSqlQuery q = store.exec(QStringLiteral("SELECT slot, id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts ORDER BY slot"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return out;
}

// Goes through the full list instead of running its own query, so the mapping of columns stays in
// one place. With thirty accounts the cost is small. An id that matches none gives nullopt.
std::optional<CompanySlot> companySlot(SandboxStore &store, const QString &id)
{
    for (const CompanySlot &slot : companySlots(store))
        if (slot.id == id)
            return slot;
    return std::nullopt;
}

// Counts the routes that pay into an account. An empty `status` means no filter, so it counts them
// all, while a status that no route has gives zero.
int routeCount(SandboxStore &store, const QString &accountId, const QString &status)
{
    QSqlQuery q = status.isEmpty()
        ? store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_routes WHERE target_account_id = ?"), {accountId})
        : store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_routes WHERE target_account_id = ? AND status = ?"),
                     {accountId, status});
    return q.next() ? q.value(0).toInt() : 0;
}

// Summarises one account for the overview: a short position per currency, an overall integrity
// status and its routes counted by state.
QJsonObject overviewAccount(SandboxStore &store, const CompanySlot &slot)
{
    QJsonArray positions;
    // Starts from the register's own report and can only go from true to false in the loop, so one
    // mismatched currency is enough to mark the whole account.
    bool ok = !faulty(slot.slot);
    for (const QString &currency : journalCurrencies) {
        const QJsonObject p = positionOf(store, slot.slot, currency, false);
        ok = ok && p.value(QLatin1String("integrity_status")).toString() == u"ok";
        positions.append(p);
    }
    // Active, retired and draft routes are counted separately, and a disabled route appears in
    // none of the three. In the seed, account 21 shows one active, no historical and one pending
    // assignment.
    QJsonObject row{{QStringLiteral("account_id"), slot.id},
                    {QStringLiteral("zorvane_account_number"), slot.number},
                    {QStringLiteral("label"), slot.label},
                    {QStringLiteral("purpose_code"), slot.purpose},
                    {QStringLiteral("status"), slot.status},
                    {QStringLiteral("integrity_status"), ok ? QStringLiteral("ok") : QStringLiteral("mismatch")},
                    {QStringLiteral("positions"), positions},
                    {QStringLiteral("active_assignments_count"), routeCount(store, slot.id, QStringLiteral("active"))},
                    {QStringLiteral("historical_assignments_count"), routeCount(store, slot.id, QStringLiteral("retired"))},
                    {QStringLiteral("pending_assignments_count"), routeCount(store, slot.id, QStringLiteral("draft"))}};
    // What it serves, worded as the account is named everywhere else.
    if (!slot.label.isEmpty())
        row.insert(QStringLiteral("purpose_label"), slot.label);
    return row;
}

// The lambda runs once, when this namespace-scope constant is initialised, and hands over tables,
// pots, demo rows and routes as a single object. Nothing in it should depend on a store being open
// at that moment; `seed` receives its store later, as an argument.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("revenue");
    // Each statement uses IF NOT EXISTS, so it does nothing when the table is already there;
    // editing a CREATE text therefore does not alter an existing table. The empty-string defaults
    // stand for no purpose and no target, and the readers above test for them.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_company_accounts (id TEXT PRIMARY KEY, slot INTEGER NOT NULL,"
                       " number TEXT NOT NULL, label TEXT NOT NULL, status TEXT NOT NULL, reserve_status TEXT NOT NULL,"
                       " purpose_code TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_routes (route_id INTEGER PRIMARY KEY, revenue_code TEXT NOT NULL,"
                       " currency TEXT NOT NULL, version INTEGER NOT NULL, target_account_id TEXT NOT NULL DEFAULT '',"
                       " status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_members (account_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " display_name TEXT NOT NULL, email TEXT NOT NULL, role TEXT NOT NULL, can_view INTEGER NOT NULL,"
                       " can_spend INTEGER NOT NULL, can_approve INTEGER NOT NULL, is_active INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_proposals (id TEXT PRIMARY KEY, kind TEXT NOT NULL,"
                       " requested_by TEXT NOT NULL, body TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_commissions (partner_type TEXT NOT NULL, partner_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, PRIMARY KEY (partner_type, partner_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_fx_reserve (currency TEXT PRIMARY KEY, balance_units INTEGER NOT NULL)"),
        // The journal of the company accounts: one row per move of their pots.
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_journal (entry_id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " currency TEXT NOT NULL, entry_type TEXT NOT NULL, amount_units INTEGER NOT NULL, created_at TEXT NOT NULL,"
                       " description TEXT NOT NULL, reference TEXT NOT NULL, transaction_id TEXT NOT NULL,"
                       " revenue_code TEXT NOT NULL, is_revenue INTEGER NOT NULL, is_reversal INTEGER NOT NULL,"
                       " reversal_of TEXT NOT NULL, route_id TEXT NOT NULL, fee_units INTEGER NOT NULL,"
                       " cabine_units INTEGER NOT NULL, entity_id TEXT NOT NULL, entity_name TEXT NOT NULL)"),
    };
    // What a company account holds in each currency (nothing until money
    // moves to it), and the reserve per currency: pots of the ledger.
    feature.addedColumns = {{"revenue_company_accounts", "usd_units", "INTEGER NOT NULL DEFAULT 0"},
                            {"revenue_company_accounts", "cdf_units", "INTEGER NOT NULL DEFAULT 0"}};
    // Tells the ledger where each kind of pot keeps its money: a company account has one column
    // per currency on its own row, found by id, while the FX reserve has one row per currency. The
    // kind name company_account must match the one passed to `SandboxLedger::pot` elsewhere here.
    feature.pots = {SandboxPotKind::twoCurrencies(QStringLiteral("company_account"), QStringLiteral("revenue_company_accounts"),
                                                  QStringLiteral("id"), QStringLiteral("usd_units"), QStringLiteral("cdf_units")),
                    SandboxPotKind::column(QStringLiteral("fx_reserve"), QStringLiteral("revenue_fx_reserve"),
                                           QStringLiteral("currency"), QStringLiteral("currency"), QStringLiteral("balance_units"))};
    // Order counts in this function: the account rows come first because their balances are
    // columns on those rows, and `seedJournal` moves money into account 21.
    feature.seed = [](SandboxStore &store) {
        for (int slot = 21; slot <= 50; ++slot) {
            // Only slot 21 starts as active and converted. This status also decides on which side
            // `SandboxRevenue::totals` counts the account's money.
            const bool converted = slot == 21;
            store.exec(QStringLiteral("INSERT INTO revenue_company_accounts (id, slot, number, label, status, reserve_status,"
                                      " purpose_code) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {slotId(slot), slot, slotNumber(slot), accountName(slot),
                        converted ? QStringLiteral("active") : QStringLiteral("reserved"),
                        converted ? QStringLiteral("converted") : QStringLiteral("candidate"), purposeOf(slot)});
        }
        // Route ids are fixed because the demo journal refers to them as text: USD commissions
        // carry route 1 and CDF commissions route 2. Route 3 has an empty target and is disabled.
        store.exec(QStringLiteral("INSERT INTO revenue_routes (route_id, revenue_code, currency, version, target_account_id,"
                                  " status) VALUES (1, 'transfer_internal', 'USD', 1, ?, 'active'),"
                                  " (2, 'transfer_internal', 'CDF', 1, ?, 'draft'),"
                                  " (3, 'account_statement_fee', 'USD', 1, '', 'disabled')"),
                   {slotId(21), slotId(21)});
        const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
        const SandboxDemoUser &admin = SandboxStore::demoUser(u"admin");
        // The four trailing numbers are view, spend, approve and active. The owner has all of
        // them, while the administrator can view but neither spend nor approve.
        store.exec(QStringLiteral("INSERT INTO revenue_members (account_id, user_id, display_name, email, role, can_view,"
                                  " can_spend, can_approve, is_active) VALUES (?, ?, ?, ?, 'owner', 1, 1, 1, 1),"
                                  " (?, ?, ?, ?, 'viewer', 1, 0, 0, 1)"),
                   {slotId(21), root.id, QStringLiteral("Zorvane SA"), root.email, slotId(21), admin.id,
                    admin.displayName(), admin.email});
        // The opening reserve is written directly into the pot's column, not through a ledger
        // move. The multiplication is done in 64 bits: at 10000 units to the franc, 70000000 FC is
        // 700000000000 units, far beyond a 32-bit integer.
        store.exec(QStringLiteral("INSERT INTO revenue_fx_reserve (currency, balance_units) VALUES ('USD', ?), ('CDF', ?)"),
                   {qint64(25000) * SandboxMoney::unitsPerWhole, qint64(70000000) * SandboxMoney::unitsPerWhole});
        // The proposer is the second root, not the demo root, so the demo root can stand as the
        // other root that an approval requires.
        proposeActivation(store, SandboxRootApprovals::secondRootId, QStringLiteral("Ouverture des recettes de la plateforme."));
        seedJournal(store);
        // A mandate on account 21 that the second root proposed and nobody
        // approved yet.
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        // Inserted directly because `waitForSecondRoot` needs a request context and a signed-in
        // caller, and seeding has neither. The row must keep the same form as the ones written
        // there: a kind, the proposer and a compact JSON body.
        store.exec(QStringLiteral("INSERT INTO revenue_proposals (id, kind, requested_by, body, created_at) VALUES (?, 'mandate', ?, ?, ?)"),
                   {SandboxHandlers::newId(), SandboxRootApprovals::secondRootId,
                    QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("account_id"), slotId(21)},
                                                                {QStringLiteral("user_id"), bintou.id},
                                                                {QStringLiteral("display_name"), bintou.displayName()},
                                                                {QStringLiteral("can_view"), true},
                                                                {QStringLiteral("can_spend"), true},
                                                                {QStringLiteral("can_approve"), false},
                                                                {QStringLiteral("reason"), QStringLiteral("Suivi des recettes des transferts.")}})
                                          .toJson(QJsonDocument::Compact)),
                    SandboxStore::now()});
    };
    feature.routes = {
        {"GET", "/v1/root/revenue-accounts", revenueAccounts},
        {"GET", "/v1/root/revenue-accounts/activation-preview", activationPreview},
        {"GET", "/v1/root/revenue-accounts/preflight", preflight},
        {"POST", "/v1/root/revenue-accounts/routes", assignRoute},
        {"POST", "/v1/root/revenue-accounts/activate", activate},
        {"POST", "/v1/root/revenue-accounts/activation-proposals", propose},
        {"POST", "/v1/root/revenue-accounts/commissions", commission},
        {"GET", "/v1/money/accounts/{account}/reserve-preflight", reservePreflight},
        {"GET", "/v1/money/accounts/{account}/members", members},
        {"POST", "/v1/money/accounts/{account}/members", proposeMember},
        {"POST", "/v1/money/accounts/{account}/members/{user}/revoke", revokeMember},
        {"GET", "/v1/root/money/fx-inventory", fxInventory},
        {"POST", "/v1/root/money/fx-inventory/fund", fxFund, 0, true},
        {"GET", "/v1/root/revenue-accounts/overview", revenueOverview},
        {"GET", "/v1/root/revenue-accounts/{account}", revenueSheet},
        {"GET", "/v1/root/revenue-accounts/{account}/history", revenueHistory},
        {"GET", "/v1/root/revenue-accounts/management", revenueRegister},
        {"GET", "/v1/root/revenue-accounts/management/{account}", revenueFile},
        {"GET", "/v1/root/revenue-report", revenueReport},
    };
    return feature;
}()};

} // namespace SandboxRevenueFeature

// Adds up the ledger balances of all company accounts per currency, in the order of
// `journalCurrencies`. A currency with no money still gets its entry.
QList<SandboxRevenue::Total> SandboxRevenue::totals(SandboxStore &store)
{
    QList<Total> out;
    const QList<CompanySlot> slots = companySlots(store);
    for (const QString &currency : journalCurrencies) {
        Total total{currency};
        for (const CompanySlot &slot : slots) {
            // Reads the ledger, not the journal, so the totals show what the accounts really hold
            // even where the two disagree. Money on an active account counts as available, and any
            // other status, such as reserved, puts it on the held side.
            const qint64 units = SandboxLedger::balance(store, SandboxLedger::pot(u"company_account", slot.id), currency);
            (slot.status == u"active" ? total.available : total.held) += units;
        }
        out.append(total);
    }
    return out;
}

// Condenses the register for a treasury page: the number of accounts, the range of slots and the
// totals per currency.
QJsonObject SandboxRevenue::treasuryView(SandboxStore &store)
{
    int first = 0;
    int last = 0;
    const QList<CompanySlot> slots = companySlots(store);
    for (const CompanySlot &slot : slots) {
        // Zero stands for no slot seen yet, which works because real slots start above it; a plain
        // minimum would stay at zero. The seeded register gives 21 and 50, and an empty one leaves
        // both at zero.
        first = first == 0 ? slot.slot : std::min(first, slot.slot);
        last = std::max(last, slot.slot);
    }
    QJsonArray balances;
    for (const Total &total : totals(store))
        balances.append(QJsonObject{{QStringLiteral("currency"), total.currency},
                                    {QStringLiteral("balance"), SandboxMoney::text(total.balance())},
                                    {QStringLiteral("available_balance"), SandboxMoney::text(total.available)},
                                    {QStringLiteral("held_balance"), SandboxMoney::text(total.held)}});
    return {{QStringLiteral("available"), true},
            {QStringLiteral("accounts_count"), int(slots.size())},
            {QStringLiteral("scope"), QJsonObject{{QStringLiteral("first_sequence"), first}, {QStringLiteral("last_sequence"), last}}},
            {QStringLiteral("balances"), balances}};
}

// Lists the register as JSON in slot order, one object per account whatever its status. The
// selected columns are those of `companyAccount`, so a row looks the same in the list and on its
// own.
QJsonArray SandboxRevenue::companyAccounts(SandboxStore &store)
{
    QJsonArray rows;
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts ORDER BY slot"));
    while (q.next())
        rows.append(companyRow(q));
    return rows;
}
