// Airtime: the platform's catalog of credit and bundles, sold from the cash
// points it authorised. The buyer reads the catalog, the authorised cash
// points and their offers, asks a quote and confirms it once per key: the
// price is reserved on his account. The cash point takes the order, declares
// the delivery and settles it: the reserved price is then paid to its
// account. A cancellation before the cash point takes the order returns the
// price. Every order action names the order's revision. The orders of the
// platform's own cash point are delivered by hand by the platform's
// operators from their queue: an operator takes one, declares its delivery
// (the price pays the operator network) or its non-delivery (the price goes
// back to the buyer) with a real reference and a proof, or flags an
// uncertain result; root may take over an order another operator holds.

#include "sandbox_airtime_internal.h"

namespace SandboxAirtimeFeature {

// What an order reserved until the cash point is paid or the buyer
// refunded: a pot the ledger holds.
QString orderPot(const QString &orderId)
{
    // The order id is part of the pot's name, so each order has a pot of its own and releasing one
    // order never names another's. The prefix belongs to the name too: changing it while orders
    // are open would make releaseOrder look under a name where their price was not put.
    return SandboxLedger::heldPot(QStringLiteral("airtime_order:") + orderId);
}

// The order's reserved price, from its pot to `to`.
void releaseOrder(SandboxContext &c, const QString &orderId, const QString &to, const QString &currency, qint64 amount,
                  const QString &kind, const QString &text)
{
    // The amount is taken as given and neither compared with what the order reserved nor checked
    // against an earlier release. The caller therefore passes the order's own amount and currency,
    // and calls this once per order, together with the status change that closes it. The
    // destination decides the meaning: the same move pays a seller or refunds a buyer.
    SandboxLedger::move(c.store(), {.from = orderPot(orderId),
                                    .to = to,
                                    .currency = currency,
                                    .units = amount,
                                    .kind = kind,
                                    .toText = text,
                                    .allowOverdraft = true});
}

// The airtime cash point of Cabine Matonge (the demo user cabine@).
const QString matonge = QStringLiteral("c4b1e000-0005-4a00-9000-000000000005");
// The platform's own cash point, whose orders the operators deliver.
const QString zorvaneGombe = QStringLiteral("c4b1e000-0006-4a00-9000-000000000006");

// Amounts are stored as whole numbers of units and become text only on the way out, so no answer
// carries a rounded floating-point amount. A null value converts to 0 and is shown as a zero
// amount.
QString money(const QVariant &units) { return SandboxMoney::text(units.toLongLong()); }

// `limit` (1 to 50, 50 by default) and `offset` of a page.
std::pair<int, int> page(SandboxContext &c)
{
    // Both conversions share this flag. Each toInt overwrites it, so it must be tested before the
    // next conversion runs.
    bool ok = false;
    int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    // Out-of-range values are replaced, not brought to the nearest bound: 80 gives pageLimit, but
    // so do 0 and -3, which do not become 1. Text that is not a number takes the same path, so a
    // bad page request is answered rather than refused.
    if (!ok || limit < 1 || limit > pageLimit)
        limit = pageLimit;
    int offset = c.query(QStringLiteral("offset")).toInt(&ok);
    if (!ok || offset < 0)
        offset = 0;
    // Limit comes first and offset second. Both are plain ints, so a caller that unpacks them the
    // other way round still compiles.
    return {limit, offset};
}

// The fields shared by the capabilities and catalog answers. They are constant: neither the policy
// row nor the state of a cash point changes them.
QJsonObject enabled()
{
    return {{QStringLiteral("enabled"), true}, {QStringLiteral("fulfillment_model"), QStringLiteral("cabine")},
            {QStringLiteral("message"), QStringLiteral("Offres Zorvane livrées à la main par une cabine autorisée.")}};
}

QJsonObject policy(SandboxContext &c)
{
    // The policy is a single row, with id 1. Its columns are read by position below, so a column
    // added to this SELECT goes at the end or the indexes move with it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT mode, period_days, price_usd_units, price_cdf_units, updated_at,"
                                                " revision, configured FROM airtime_policy WHERE id = 1"));
    // The order of the two tests matters: configured is read only once next() has found a row. The
    // revision tells the two unconfigured cases apart: a row not yet configured reports its own
    // revision, while an absent row leaves the query invalid and reports 0.
    if (!q.next() || !q.value(6).toBool())
        return {{QStringLiteral("configured"), false}, {QStringLiteral("revision"), q.isValid() ? q.value(5).toLongLong() : 0}};
    QJsonObject answer{{QStringLiteral("configured"), true},
                       {QStringLiteral("mode"), q.value(0).toString()},
                       {QStringLiteral("revision"), q.value(5).toLongLong()},
                       {QStringLiteral("updated_at"), q.value(4).toString()}};
    // With a period of 0 days the duration and both prices are left out of the answer, not sent as
    // zero, so a reader must test for the keys. The seeded policy has 30 days and so carries all
    // three.
    if (q.value(1).toInt() > 0) {
        answer.insert(QStringLiteral("duration_days"), q.value(1).toInt());
        answer.insert(QStringLiteral("price_usd"), money(q.value(2)));
        answer.insert(QStringLiteral("price_cdf"), money(q.value(3)));
    }
    // The exclusive mode does not cut short what partners have paid for. The query spans the
    // invoices of all cash points, so the latest end counts: with one period ending in 5 days and
    // another in 20, the exclusivity is announced for the end of the second. The column is text,
    // so its times must be written in the same sortable form as SandboxStore::now() for both the
    // comparison and MAX to follow time.
    if (q.value(0).toString() == u"zor_vane_only") {
        // Periods already paid are honoured until their end.
        QSqlQuery last = c.store().exec(QStringLiteral("SELECT MAX(ends_at) FROM airtime_listing_invoices WHERE ends_at > ?"),
                                        {SandboxStore::now()});
        // An aggregate without GROUP BY returns one row even when nothing matches, so next() alone
        // proves nothing. It is the null MAX that says no paid period is still running.
        const bool running = last.next() && !last.value(0).isNull();
        // Sent as false as well, which tells a finished transition from a policy in another mode,
        // where the key is absent.
        answer.insert(QStringLiteral("transitioning_to_exclusive"), running);
        if (running)
            answer.insert(QStringLiteral("effective_exclusive_at"), last.value(0).toString());
    }
    return answer;
}

// The query must select id, name, zorvane_owned, authorized in that order. The table declares the
// last two the other way round, and both are integers, so a swapped SELECT would exchange the two
// flags without any error.
QJsonObject cabineJson(const QSqlQuery &q)
{
    return {{QStringLiteral("cabine_id"), q.value(0).toString()},
            {QStringLiteral("cabine_name"), q.value(1).toString()},
            {QStringLiteral("is_zorvane_cabine"), q.value(2).toBool()},
            {QStringLiteral("is_authorized"), q.value(3).toBool()}};
}

// Columns 0 to 9 follow the order of airtime_offers: id, name, provider, product type, currency,
// minimum, maximum, price, content, validity. Column 10 is the availability the caller's query
// chose, and it fills both is_available and is_active, so the two agree in this answer.
QJsonObject offerJson(const QSqlQuery &q)
{
    QJsonObject offer{{QStringLiteral("offer_id"), q.value(0).toString()},
                      {QStringLiteral("offer_name"), q.value(1).toString()},
                      {QStringLiteral("provider"), q.value(2).toString()},
                      {QStringLiteral("product_type"), q.value(3).toString()},
                      {QStringLiteral("currency"), q.value(4).toString()},
                      {QStringLiteral("content"), q.value(8).toString()},
                      {QStringLiteral("validity_text"), q.value(9).toString()},
                      {QStringLiteral("is_available"), q.value(10).toBool()},
                      {QStringLiteral("is_active"), q.value(10).toBool()}};
    // Free credit is bought for an amount within bounds, anything else at a fixed price, and only
    // the fields that apply are sent. The seeded Crédit Orange gives a minimum of 1 and a maximum
    // of 50 without price_amount; Forfait Orange 3 Go gives a price of 6 without bounds. The zeros
    // stored in the other columns thus never reach a client as real amounts.
    if (q.value(3).toString() == u"free_credit") {
        offer.insert(QStringLiteral("min_amount"), money(q.value(5)));
        offer.insert(QStringLiteral("max_amount"), money(q.value(6)));
    } else {
        offer.insert(QStringLiteral("price_amount"), money(q.value(7)));
    }
    return offer;
}

// The same row serves both sides of an order, and seller decides only which actions are offered.
// Columns 0 to 13 are read for either side; column 14, the reconfirmed mark, is read only for a
// buyer's pending order. The caller's query must keep this order, since every field is taken by
// position.
QJsonObject orderJson(const QSqlQuery &q, bool seller)
{
    const QString status = q.value(5).toString();
    const QString payout = q.value(9).toString();
    // Stays empty when no branch matches, for example for a buyer whose order is already
    // processing. The key is still sent, as an empty list.
    QJsonArray actions;
    if (seller) {
        if (status == u"pending")
            actions.append(QStringLiteral("claim"));
        // Claiming comes first: the three outcomes are offered only once the order is processing,
        // when the buyer is no longer offered a cancellation.
        if (status == u"processing") {
            actions.append(QStringLiteral("confirm_delivery"));
            actions.append(QStringLiteral("confirm_failure"));
            actions.append(QStringLiteral("mark_uncertain"));
        }
        // Delivery and payment are separate steps, so the status alone is not enough: the payout
        // must also be open, or a seller already paid would be offered the settlement again.
        if (status == u"delivered_pending_settlement" && payout != u"completed")
            actions.append(QStringLiteral("settle"));
    } else if (status == u"pending") {
        actions.append(QStringLiteral("cancel"));
        // Reconfirmed once, a reservation asks no other consent.
        if (!q.value(14).toBool())
            actions.append(QStringLiteral("reauthorize"));
    }
    // Status, revision and allowed_actions come from the same row and so describe one state of the
    // order. The snapshot is stored as JSON text and parsed here to appear as a nested object;
    // text that does not parse gives an empty object, not an error.
    return {{QStringLiteral("order_id"), q.value(0).toString()},
            {QStringLiteral("cabine_id"), q.value(1).toString()},
            {QStringLiteral("cabine_name"), q.value(2).toString()},
            {QStringLiteral("phone_number"), q.value(3).toString()},
            {QStringLiteral("amount"), money(q.value(4))},
            {QStringLiteral("status"), status},
            {QStringLiteral("revision"), q.value(6).toLongLong()},
            {QStringLiteral("currency"), q.value(7).toString()},
            {QStringLiteral("offer_snapshot"), QJsonDocument::fromJson(q.value(8).toByteArray()).object()},
            {QStringLiteral("payout_status"), payout},
            {QStringLiteral("delivery_status"), q.value(10).toString()},
            {QStringLiteral("external_reference"), q.value(11).toString()},
            {QStringLiteral("destination_account_number"), q.value(12).toString()},
            {QStringLiteral("product_type"), q.value(13).toString()},
            {QStringLiteral("fulfillment_model"), QStringLiteral("cabine")},
            {QStringLiteral("allowed_actions"), actions}};
}

// The caller fetches one row more than the limit, and that extra row is the only sign of a next
// page, which saves a separate count. With a limit of 50, 51 rows send 50 and has_more true, while
// exactly 50 send them all and has_more false. Only one row is removed, so a query fetching more
// than limit + 1 would overfill the page.
SandboxReply listPage(const QString &key, QJsonArray rows, int limit)
{
    const bool more = rows.size() > limit;
    if (more)
        rows.removeLast();
    return SandboxReply::ok({{key, rows}, {QStringLiteral("has_more"), more}});
}

// The minimum, maximum and price are neighbours of the same type, all in units, so the compiler
// does not catch a wrong order. Bundles pass 0 for both bounds and free credit passes 0 for the
// price, matching the split in offerJson.
void seedOffer(SandboxStore &store, const QString &id, const QString &name, const QString &provider,
               const QString &product, const QString &currency, qint64 min, qint64 max, qint64 price,
               const QString &content, const QString &validity)
{
    // The revision is not listed and takes the table's default of 1. The values bind by position,
    // so their order must follow the column list.
    store.exec(QStringLiteral("INSERT INTO airtime_offers (id, name, provider, product_type, currency, min_units,"
                              " max_units, price_units, content, validity_text, active)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
               {id, name, provider, product, currency, min, max, price, content, validity});
}

// The lambda is called on the spot and its result builds a namespace-scope object, so the feature
// registers itself during static initialisation with no call elsewhere in this file. The cash
// point ids the seed uses are defined higher up in the same file and are thus initialised first;
// keep them above this object.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("airtime");
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, so these three columns are
    // named here as well for an airtime_orders table that lacks them. Rows already present need a
    // value, hence the default beside NOT NULL. The definitions must stay the same as those in the
    // schema below.
    feature.addedColumns = {{"airtime_orders", "processor_user_id", "TEXT NOT NULL DEFAULT ''"},
                            {"airtime_orders", "evidence_id", "TEXT NOT NULL DEFAULT ''"},
                            {"airtime_orders", "note", "TEXT NOT NULL DEFAULT ''"}};
    // Each statement can run again on a store that has its table. Amounts are integers in units
    // and times are text. No foreign key is declared, so the ids linking orders, offers and cash
    // points are kept consistent by the code alone, and deleting a row does not touch those that
    // refer to it.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_cabines (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                       " agency_user_id TEXT NOT NULL, account_number TEXT NOT NULL, authorized INTEGER NOT NULL,"
                       " zorvane_owned INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_offers (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
                       " provider TEXT NOT NULL, product_type TEXT NOT NULL, currency TEXT NOT NULL,"
                       " min_units INTEGER NOT NULL, max_units INTEGER NOT NULL, price_units INTEGER NOT NULL,"
                       " content TEXT NOT NULL, validity_text TEXT NOT NULL, active INTEGER NOT NULL,"
                       " revision INTEGER NOT NULL DEFAULT 1)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, cabine_id TEXT NOT NULL, offer_id TEXT NOT NULL,"
                       " product_type TEXT NOT NULL, phone_number TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, snapshot TEXT NOT NULL, expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_orders (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, cabine_id TEXT NOT NULL, offer_id TEXT NOT NULL,"
                       " product_type TEXT NOT NULL, phone_number TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, snapshot TEXT NOT NULL, status TEXT NOT NULL,"
                       " revision INTEGER NOT NULL, payout_status TEXT NOT NULL, delivery_status TEXT NOT NULL,"
                       " external_reference TEXT NOT NULL, created_at TEXT NOT NULL,"
                       " processor_user_id TEXT NOT NULL DEFAULT '', evidence_id TEXT NOT NULL DEFAULT '',"
                       " note TEXT NOT NULL DEFAULT '', reconfirmed INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_cabine_offers (cabine_id TEXT NOT NULL, offer_id TEXT NOT NULL,"
                       " available INTEGER NOT NULL, revision INTEGER NOT NULL, PRIMARY KEY (cabine_id, offer_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_listing_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " cabine_id TEXT NOT NULL, account_id TEXT NOT NULL, currency TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, duration_days INTEGER NOT NULL, expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_listing_invoices (id TEXT PRIMARY KEY,"
                       " cabine_id TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " starts_at TEXT NOT NULL, ends_at TEXT NOT NULL, duration_days INTEGER NOT NULL,"
                       " account_number TEXT NOT NULL, operation_id TEXT NOT NULL, paid_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_cabine_rights (cabine_id TEXT PRIMARY KEY,"
                       " auth_revision INTEGER NOT NULL, settlement_account_id TEXT NOT NULL, providers TEXT NOT NULL,"
                       " types TEXT NOT NULL, currencies TEXT NOT NULL, own_revision INTEGER NOT NULL,"
                       " own_reference TEXT NOT NULL, own_reason TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS airtime_policy (id INTEGER PRIMARY KEY, mode TEXT NOT NULL,"
                       " period_days INTEGER NOT NULL, price_usd_units INTEGER NOT NULL,"
                       " price_cdf_units INTEGER NOT NULL, updated_at TEXT NOT NULL, revision INTEGER NOT NULL,"
                       " configured INTEGER NOT NULL)"),
    };
    // The offers must be inserted before the two statements that list them per cash point, because
    // those copy whatever airtime_offers holds at that moment.
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
        // The last two literals are authorized and zorvane_owned: this is an authorised partner,
        // not the platform's own cash point. The account is recorded by number here and by id in
        // the rights row below, so a change of account has to touch both.
        store.exec(QStringLiteral("INSERT INTO airtime_cabines (id, name, agency_user_id, account_number, authorized,"
                                  " zorvane_owned) VALUES (?, 'Cabine Matonge', ?, ?, 1, 0)"),
                   {matonge, cabine.id, cabine.accountNumber});
        // Providers, types and currencies are comma-separated lists without spaces. Their words
        // must match those used in airtime_offers; the five seeded offers all fall within these
        // lists.
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_rights (cabine_id, auth_revision, settlement_account_id,"
                                  " providers, types, currencies, own_revision, own_reference, own_reason)"
                                  " VALUES (?, 1, ?, 'orange,vodacom', 'free_credit,internet_bundle,mobile_bundle',"
                                  " 'CDF,USD', 1, 'CTR-PART-2026-0005', 'Contrat de partenariat signé.')"),
                   {matonge, cabine.accountId});
        // Seeded amounts are written as multiples of this, so they stay right if the number of
        // units in a whole changes.
        const qint64 whole = SandboxMoney::unitsPerWhole;
        // 2 * whole + whole / 2 is a price of 2.50 in integer arithmetic, with no floating point
        // involved.
        seedOffer(store, QStringLiteral("a17e0000-0001-4a00-9000-000000000001"), QStringLiteral("Forfait Vodacom 1 Go"),
                  QStringLiteral("vodacom"), QStringLiteral("internet_bundle"), QStringLiteral("USD"), 0, 0,
                  2 * whole + whole / 2, QStringLiteral("1 Go d’internet"), QStringLiteral("7 jours"));
        seedOffer(store, QStringLiteral("a17e0000-0002-4a00-9000-000000000002"), QStringLiteral("Forfait Vodacom appels"),
                  QStringLiteral("vodacom"), QStringLiteral("mobile_bundle"), QStringLiteral("CDF"), 0, 0, 5000 * whole,
                  QStringLiteral("60 minutes vers tous les réseaux"), QStringLiteral("30 jours"));
        // The two amounts are the bounds, 500 and 100000 francs. The price of 0 is a filler, since
        // the buyer chooses the amount.
        seedOffer(store, QStringLiteral("a17e0000-0003-4a00-9000-000000000003"), QStringLiteral("Crédit Vodacom"),
                  QStringLiteral("vodacom"), QStringLiteral("free_credit"), QStringLiteral("CDF"), 500 * whole,
                  100000 * whole, 0, QString(), QString());
        seedOffer(store, QStringLiteral("a17e0000-0004-4a00-9000-000000000004"), QStringLiteral("Crédit Orange"),
                  QStringLiteral("orange"), QStringLiteral("free_credit"), QStringLiteral("USD"), whole, 50 * whole, 0,
                  QString(), QString());
        seedOffer(store, QStringLiteral("a17e0000-0005-4a00-9000-000000000005"), QStringLiteral("Forfait Orange 3 Go"),
                  QStringLiteral("orange"), QStringLiteral("internet_bundle"), QStringLiteral("USD"), 0, 0, 6 * whole,
                  QStringLiteral("3 Go d’internet"), QStringLiteral("30 jours"));
        // Run after the five seedOffer calls, this gives the cash point five rows, one per offer,
        // each available at revision 1. Placed before them it would insert nothing, and an offer
        // created later is not listed by it.
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_offers (cabine_id, offer_id, available, revision)"
                                  " SELECT ?, id, 1, 1 FROM airtime_offers"),
                   {matonge});
        // The platform's own cash point: its operators deliver by hand.
        const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
        // Unlike Cabine Matonge, both literals are 1, so cabineJson reports this cash point as
        // authorised and as the platform's own. No agency user is attached to it; its account is
        // that of the demo user root.
        store.exec(QStringLiteral("INSERT INTO airtime_cabines (id, name, agency_user_id, account_number, authorized,"
                                  " zorvane_owned) VALUES (?, 'Cabine Zorvane Gombe', '', ?, 1, 1)"),
                   {zorvaneGombe, root.accountNumber});
        // The rights are the same lists as the partner's, so both cash points may carry the same
        // offers. Only the account, the reference and the reason differ.
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_rights (cabine_id, auth_revision, settlement_account_id,"
                                  " providers, types, currencies, own_revision, own_reference, own_reason)"
                                  " VALUES (?, 1, ?, 'orange,vodacom', 'free_credit,internet_bundle,mobile_bundle',"
                                  " 'CDF,USD', 1, 'ZRV-CAB-2026-0001', 'Cabine exploitée par Zorvane.')"),
                   {zorvaneGombe, root.accountId});
        // The primary key is the pair of cash point and offer, so the same five offers can be
        // listed a second time. Availability and revision then belong to each pair, and changing
        // one cash point's row leaves the other's alone.
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_offers (cabine_id, offer_id, available, revision)"
                                  " SELECT ?, id, 1, 1 FROM airtime_offers"),
                   {zorvaneGombe});
        // This is the row policy() reads, so its id must be 1. From it policy() answers mode
        // partners_paid, 30 days, 10 dollars or 28000 francs, and no transition fields, as the
        // mode is not the exclusive one.
        store.exec(QStringLiteral("INSERT INTO airtime_policy (id, mode, period_days, price_usd_units, price_cdf_units,"
                                  " updated_at, revision, configured) VALUES (1, 'partners_paid', 30, ?, ?, ?, 1, 1)"),
                   {10 * whole, 28000 * whole, SandboxStore::seedTime()});
    };
    // The names in braces are path parameters, and handlers look them up by that name, so renaming
    // one here means changing its handler too. The three answers written inline only read; the
    // other routes point to functions defined outside this table.
    feature.routes = {
        // Also what the operators' queue reads: the orders of the platform's
        // own cash point are processed by hand.
        {"GET", "/v1/services/airtime/capabilities", [](SandboxContext &c) {
             // The result is not used, because the answer does not depend on who asks. The call
             // still comes first, before anything is built.
             c.authenticate();
             QJsonObject answer = enabled();
             // Added only here, on top of the shared fields, so the catalog answer does not carry
             // it.
             answer.insert(QStringLiteral("availability"),
                           QJsonObject{{QStringLiteral("enabled"), true}, {QStringLiteral("mode"), QStringLiteral("manual")}});
             return SandboxReply::ok(answer);
         }},
        {"GET", "/v1/services/airtime/catalog", [](SandboxContext &c) { c.authenticate(); return SandboxReply::ok(enabled()); }},
        {"GET", "/v1/services/airtime/listing-policy", [](SandboxContext &c) { c.authenticate(); return SandboxReply::ok(policy(c)); }},
        {"GET", "/v1/services/airtime/cabines", cabines},
        {"GET", "/v1/services/airtime/cabines/{cabine}/offers", offers},
        {"POST", "/v1/services/airtime/purchase/quote", quote},
        {"POST", "/v1/services/airtime/purchase/confirm", confirm, 0, true},
        {"GET", "/v1/services/airtime/orders/mine", mine},
        {"GET", "/v1/services/airtime/queue", operatorQueue},
        {"POST", "/v1/services/airtime/orders/{airtime_order}/actions", action, 0, true},
        {"GET", "/v1/cabine/airtime/cabines", myCabines},
        {"GET", "/v1/cabine/airtime/{cabine}/orders", sellerOrders},
        {"GET", "/v1/cabine/airtime/{cabine}/offers", sellerOffers},
        {"POST", "/v1/cabine/airtime/{cabine}/actions", cabineAction},
        {"GET", "/v1/admin/airtime/cabines", rootCabines},
        {"GET", "/v1/admin/airtime/catalog", rootCatalog},
        {"POST", "/v1/admin/airtime/cabines/{cabine}/actions", authorizeCabine},
        {"POST", "/v1/admin/airtime/cabines/{cabine}/ownership", classifyCabine},
        {"POST", "/v1/admin/airtime/catalog/{offer}/actions", saveOffer},
        {"GET", "/v1/admin/airtime/listing-policy", adminPolicy},
        {"POST", "/v1/admin/airtime/listing-policy/actions", configurePolicy},
        {"GET", "/v1/cabine/airtime/{cabine}/listing", listingStatus},
        {"GET", "/v1/cabine/airtime/{cabine}/listing/invoices", listingInvoices},
        {"POST", "/v1/cabine/airtime/{cabine}/listing/quote", listingQuote},
        {"POST", "/v1/cabine/airtime/{cabine}/listing/confirm", listingConfirm, 0, true},
    };
    return feature;
}()};

} // namespace SandboxAirtimeFeature
