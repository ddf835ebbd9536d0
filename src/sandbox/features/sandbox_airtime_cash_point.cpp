// Airtime: the cash point's side. Its own airtime cash points, their
// offers and availability, their orders, and the listing periods it pays
// for (status, invoices, quote, confirmation once per key).

#include "sandbox_airtime_internal.h"

namespace SandboxAirtimeFeature {

// GET /v1/cabine/airtime/cabines: the caller's own airtime cash points.
SandboxReply myCabines(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [limit, offset] = page(c);
    // Selected by agency user without a filter on authorized, so staff also see a cash point that
    // buyers cannot; cabineJson receives the flag as the fourth column.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized FROM airtime_cabines"
                                                " WHERE agency_user_id = ? ORDER BY name LIMIT ? OFFSET ?"),
                                 {caller.user.id, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(cabineJson(q));
    return listPage(QStringLiteral("cabines"), rows, limit);
}

// The one test of the root role, shared by requireRoot and requireDesk, so that both mean the same
// user type.
bool isRoot(const SandboxCaller &caller) { return caller.user.userType == u"root"; }

// Refuses with 403, unlike requireDesk, which answers 404 so as not to confirm that a cash point
// exists.
void requireRoot(const SandboxCaller &caller)
{
    if (!isRoot(caller))
        throw refusal(403, QStringLiteral("Accès réservé à l’administration Zorvane."), QStringLiteral("forbidden"));
}

// The cash point's own staff act on it; root reads it (review).
void requireDesk(SandboxContext &c, const SandboxCaller &caller, const QString &cabine, bool rootReads)
{
    // Looked up without regard to authorisation, so staff keep access to a cash point whose
    // authorisation was withdrawn.
    QSqlQuery own = c.store().exec(QStringLiteral("SELECT agency_user_id FROM airtime_cabines WHERE id = ?"), {cabine});
    // next must be evaluated first, since value reads the row it loads. Another user is refused;
    // root passes when rootReads is true. sellerOffers and sellerOrders pass true, while
    // cabineAction and the listing methods pass false, so root can read there but not act in the
    // cash point's place.
    if (!own.next() || (own.value(0).toString() != caller.user.id && !(rootReads && isRoot(caller))))
        throw unknownCabine();
}

// GET /v1/cabine/airtime/{cabine}/offers: the central offers with their
// availability at this cash point, and the cash point itself.
SandboxReply sellerOffers(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString cabine = c.param(u"cabine");
    requireDesk(c, caller, cabine, true);
    const auto [limit, offset] = page(c);
    // Columns 0 to 10 repeat the order of offerColumns, here with a table alias for the join,
    // because offerJson reads them by position; availability and its revision follow at 11 and 12.
    // The cash point is matched in the ON clause: in a WHERE clause it would drop the offers that
    // have no availability row, which should appear as unavailable at revision 0.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT o.id, o.name, o.provider, o.product_type, o.currency, o.min_units,"
                                                " o.max_units, o.price_units, o.content, o.validity_text, o.active,"
                                                " COALESCE(a.available, 0), COALESCE(a.revision, 0)"
                                                " FROM airtime_offers o LEFT JOIN airtime_cabine_offers a"
                                                " ON a.offer_id = o.id AND a.cabine_id = ?"
                                                " ORDER BY o.currency DESC, o.name LIMIT ? OFFSET ?"),
                                 {cabine, limit + 1, offset});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject offer = offerJson(q);
        offer.insert(QStringLiteral("is_available"), q.value(11).toBool());
        // This counts changes of availability at this cash point and is separate from the revision
        // of the central offer. cabineAction expects it back.
        offer.insert(QStringLiteral("availability_revision"), q.value(12).toLongLong());
        rows.append(offer);
    }
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized, agency_user_id"
                                                " FROM airtime_cabines WHERE id = ?"),
                                 {cabine});
    // requireDesk has already found this cash point, so the row is there.
    r.next();
    QJsonObject record = cabineJson(r);
    // The desk's own user may change availability; root, let in to read, gets an empty list, in
    // line with the refusal cabineAction would give.
    record.insert(QStringLiteral("allowed_actions"), r.value(4).toString() == caller.user.id
                                                         ? QJsonArray{QStringLiteral("set_availability")}
                                                         : QJsonArray{});
    SandboxReply reply = listPage(QStringLiteral("offers"), rows, limit);
    reply.body.insert(QStringLiteral("cabine"), record);
    return reply;
}

// POST /v1/cabine/airtime/{cabine}/actions: set_availability of one offer at
// its availability revision.
SandboxReply cabineAction(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_cabine_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString cabine = c.param(u"cabine");
        // Checked inside the once-only call, with rootReads false: root is refused here unless the
        // cash point is its own.
        requireDesk(c, caller, cabine, false);
        // is_available must be a real JSON boolean. Without this test, toBool would turn a missing
        // value into false and switch the offer off.
        if (body.value(QLatin1String("action")).toString() != u"set_availability"
            || body.value(QLatin1String("cabine_id")).toString() != cabine
            || !body.value(QLatin1String("is_available")).isBool())
            throw refusal(400, QStringLiteral("Action non reconnue."), QStringLiteral("invalid_action"));
        const QString offerId = body.value(QLatin1String("offer_id")).toString();
        // The LEFT JOIN keeps a central offer the cash point has not yet touched, with revision 0,
        // apart from an offer that does not exist, which returns no row.
        QSqlQuery offer = c.store().exec(QStringLiteral("SELECT o.active, COALESCE(a.revision, 0) FROM airtime_offers o"
                                                        " LEFT JOIN airtime_cabine_offers a ON a.offer_id = o.id"
                                                        " AND a.cabine_id = ? WHERE o.id = ?"),
                                         {cabine, offerId});
        // An offer that is inactive in the catalog can be switched neither on nor off here,
        // although sellerOffers still lists it.
        if (!offer.next() || !offer.value(0).toBool())
            throw refusal(404, QStringLiteral("Offre indisponible."), QStringLiteral("airtime_offer_not_found"));
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        const qint64 revision = offer.value(1).toLongLong();
        // As in the administration actions, a number is required so that a missing value does not
        // pass as revision 0. Two staff screens holding revision 3 cannot both win: the first
        // change stores 4 and the second is refused.
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("L’offre a changé. Actualisez avant une autre action."),
                          QStringLiteral("airtime_revision_conflict"));
        const bool available = body.value(QLatin1String("is_available")).toBool();
        // The first switch inserts the row at revision 1, later ones update it and add 1. The
        // conflict is on the pair of cash point and offer, so other cash points keep their own
        // availability.
        c.store().exec(QStringLiteral("INSERT INTO airtime_cabine_offers (cabine_id, offer_id, available, revision)"
                                      " VALUES (?, ?, ?, 1) ON CONFLICT (cabine_id, offer_id) DO UPDATE SET"
                                      " available = excluded.available, revision = revision + 1"),
                       {cabine, offerId, available ? 1 : 0});
        // The new revision is worked out instead of read back, and it fits both paths of the
        // statement: no row gives 0 + 1 = 1, a row at 3 gives 4.
        return SandboxReply::ok({{QStringLiteral("data"),
                                  QJsonObject{{QStringLiteral("cabine_id"), cabine},
                                              {QStringLiteral("offer_id"), offerId},
                                              {QStringLiteral("is_available"), available},
                                              {QStringLiteral("availability_revision"), revision + 1}}}});
    });
}

// GET /v1/cabine/airtime/{cabine}/orders: the orders of the caller's cash point.
SandboxReply sellerOrders(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString cabine = c.param(u"cabine");
    // Root may read the orders here too, hence the true.
    requireDesk(c, caller, cabine, true);
    const auto [limit, offset] = page(c);
    QSqlQuery q = c.store().exec(orderSelect + QStringLiteral(" WHERE o.cabine_id = ? ORDER BY o.created_at DESC"
                                                             " LIMIT ? OFFSET ?"),
                                 {cabine, limit + 1, offset});
    QJsonArray rows;
    // The seller flag is true here and false in mine, although both pass rows of the same
    // orderSelect.
    while (q.next())
        rows.append(orderJson(q, true));
    return listPage(QStringLiteral("orders"), rows, limit);
}

// ---- listing periods ------------------------------------------------------

QJsonObject invoiceJson(const QSqlQuery &q)
{
    // Reads by position, in the column order of invoiceSelect. The status is a constant because
    // listingConfirm inserts an invoice after the money has moved; an unpaid period exists merely
    // as a quote.
    return {{QStringLiteral("invoice_id"), q.value(0).toString()},
            {QStringLiteral("status"), QStringLiteral("paid")},
            {QStringLiteral("cabine_id"), q.value(1).toString()},
            {QStringLiteral("amount"), money(q.value(2))},
            {QStringLiteral("currency"), q.value(3).toString()},
            {QStringLiteral("period_starts_at"), q.value(4).toString()},
            {QStringLiteral("period_ends_at"), q.value(5).toString()},
            {QStringLiteral("duration_days"), q.value(6).toInt()},
            {QStringLiteral("source_account_number"), q.value(7).toString()},
            {QStringLiteral("operation_id"), q.value(8).toString()},
            {QStringLiteral("paid_at"), q.value(9).toString()}};
}

// The column order is a contract with invoiceJson, indexes 0 to 9; a new column belongs at the
// end. The text has no WHERE clause, and each user appends its own with a leading space.
const QString invoiceSelect = QStringLiteral(
    "SELECT id, cabine_id, amount_units, currency, starts_at, ends_at, duration_days, account_number, operation_id,"
    " paid_at FROM airtime_listing_invoices");

// May return limit + 1 rows. The caller has to deal with the extra one: listingInvoices hands it
// to listPage with the limit, listingStatus removes it itself.
QJsonArray invoicesOf(SandboxContext &c, const QString &cabine, int limit, int offset)
{
    QSqlQuery q = c.store().exec(invoiceSelect + QStringLiteral(" WHERE cabine_id = ? ORDER BY paid_at DESC LIMIT ? OFFSET ?"),
                                 {cabine, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(invoiceJson(q));
    return rows;
}

// The end of the cash point's last paid period, if it is still running.
std::optional<QDateTime> paidUntil(SandboxContext &c, const QString &cabine)
{
    // MAX without grouping returns one row even when there is no invoice, with a null value; that
    // is why null is tested besides next. Periods follow one another, so the latest end covers
    // those paid in advance as well.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT MAX(ends_at) FROM airtime_listing_invoices WHERE cabine_id = ?"),
                                 {cabine});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    const QDateTime end = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
    // A period that ends exactly now counts as over. An unreadable date is treated like no period,
    // so a caller then starts from the current time.
    if (!end.isValid() || end <= QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return end;
}

// GET /v1/cabine/airtime/{cabine}/listing
SandboxReply listingStatus(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString cabine = c.param(u"cabine");
    requireDesk(c, caller, cabine, false);
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT zorvane_owned, account_number FROM airtime_cabines WHERE id = ?"),
                                 {cabine});
    r.next();
    const bool owned = r.value(0).toBool();
    // policy supplies both the block shown to the user and the two values tested below, so the
    // reason matches the policy in the same reply.
    QJsonObject terms = policy(c);
    terms.insert(QStringLiteral("terms_text"), listingTerms);
    const bool configured = terms.value(QLatin1String("configured")).toBool();
    const bool partners = terms.value(QLatin1String("mode")).toString() == u"partners_paid";
    const std::optional<QDateTime> until = paidUntil(c, cabine);
    // The first matching case wins, so the order carries meaning. A house-owned cash point under
    // an unconfigured policy reports policy_not_configured, not its exemption, and a running
    // period is reported just when partners may pay. "ready" is what remains: a partner who can
    // buy a period now.
    QString reason = QStringLiteral("ready");
    if (!configured)
        reason = QStringLiteral("policy_not_configured");
    else if (owned)
        reason = QStringLiteral("zorvane_exempt");
    else if (!partners)
        reason = QStringLiteral("partners_disabled");
    else if (until)
        reason = QStringLiteral("subscription_active");
    // Eligibility is worked out apart from the reason. A partner with a running period stays
    // eligible after the mode changes to exclude partners, though the reason then reads
    // partners_disabled.
    QJsonObject eligibility{{QStringLiteral("is_zorvane_cabine"), owned},
                            {QStringLiteral("eligible"), owned || bool(until)},
                            {QStringLiteral("reason"), reason}};
    if (until)
        eligibility.insert(QStringLiteral("valid_until"), SandboxStore::isoTime(*until));
    // The first page of invoices is embedded without listPage, so the extra row is handled here:
    // if pageLimit + 1 come back, has_more is true and the last, oldest one is dropped.
    QJsonArray invoices = invoicesOf(c, cabine, pageLimit, 0);
    const bool more = invoices.size() > pageLimit;
    if (more)
        invoices.removeLast();
    return SandboxReply::ok(
        {{QStringLiteral("cabine_id"), cabine},
         {QStringLiteral("payment_enabled"), true},
         {QStringLiteral("policy"), terms},
         {QStringLiteral("eligibility"), eligibility},
         {QStringLiteral("payment_currencies"), QJsonArray{QStringLiteral("USD"), QStringLiteral("CDF")}},
         {QStringLiteral("source_accounts"),
          QJsonArray{QJsonObject{{QStringLiteral("account_id"), caller.user.accountId},
                                 {QStringLiteral("currencies"), QJsonArray{QStringLiteral("USD"), QStringLiteral("CDF")}},
                                 {QStringLiteral("zorvane_account_number"), caller.user.accountNumber},
                                 {QStringLiteral("label"), QStringLiteral("Money cabine")}}}},
         {QStringLiteral("invoices"), QJsonObject{{QStringLiteral("invoices"), invoices}, {QStringLiteral("has_more"), more}}}});
}

// GET /v1/cabine/airtime/{cabine}/listing/invoices
SandboxReply listingInvoices(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString cabine = c.param(u"cabine");
    requireDesk(c, caller, cabine, false);
    const auto [limit, offset] = page(c);
    // invoicesOf adds the extra row itself, so the plain limit goes to both calls; adding 1 here
    // would fetch one row too many.
    return listPage(QStringLiteral("invoices"), invoicesOf(c, cabine, limit, offset), limit);
}

// POST /v1/cabine/airtime/{cabine}/listing/quote: one period at the policy's
// price, starting at the end of the running one.
SandboxReply listingQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString cabine = c.param(u"cabine");
    requireDesk(c, caller, cabine, false);
    const QJsonObject &body = c.body();
    // The payer must use their own account. listingConfirm debits the account stored in the quote
    // and writes the caller's account number on the invoice; this check keeps the two the same.
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    const QString currency = body.value(QLatin1String("currency")).toString();
    if (currency != u"USD" && currency != u"CDF")
        throw refusal(400, QStringLiteral("Devise USD ou CDF requise."), QStringLiteral("invalid_currency"));
    // The table is read directly, since the amounts are needed as integer units for the quote.
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT mode, period_days, price_usd_units, price_cdf_units"
                                                " FROM airtime_policy WHERE id = 1"));
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT zorvane_owned FROM airtime_cabines WHERE id = ?"), {cabine});
    r.next();
    // Three cases end here: no policy yet, a mode that excludes partners, and a house-owned cash
    // point, which needs no paid period. p.next() comes first because it loads the row read here
    // and below.
    if (!p.next() || p.value(0).toString() != u"partners_paid" || r.value(0).toBool())
        throw refusal(409, QStringLiteral("Aucune période de visibilité ne peut être payée pour cette cabine."),
                      QStringLiteral("listing_not_payable"));
    const int days = p.value(1).toInt();
    const qint64 amount = currency == u"USD" ? p.value(2).toLongLong() : p.value(3).toLongLong();
    // A renewal is added to the end of the running period, so no paid day is lost. With a period
    // running until 10 May and 30 days, the new one goes from 10 May to 9 June; with none running
    // it starts now.
    const QDateTime starts = paidUntil(c, cabine).value_or(QDateTime::currentDateTimeUtc());
    const QDateTime ends = starts.addDays(days);
    const QString id = newId();
    const QString expires = expiry(quoteMinutes);
    // Amount and duration are fixed in the quote, the dates are not. That is why the reply calls
    // them estimated: listingConfirm works them out again.
    c.store().exec(QStringLiteral("INSERT INTO airtime_listing_quotes (id, user_id, cabine_id, account_id, currency,"
                                  " amount_units, duration_days, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, cabine, caller.user.accountId, currency, amount, days, expires});
    return SandboxReply::ok({{QStringLiteral("data"),
                              QJsonObject{{QStringLiteral("quote_id"), id},
                                          {QStringLiteral("cabine_id"), cabine},
                                          {QStringLiteral("currency"), currency},
                                          {QStringLiteral("source_account_id"), caller.user.accountId},
                                          {QStringLiteral("source_account_number"), caller.user.accountNumber},
                                          {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                          {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                                          {QStringLiteral("total_debited"), SandboxMoney::text(amount)},
                                          {QStringLiteral("duration_days"), days},
                                          {QStringLiteral("expires_at"), expires},
                                          {QStringLiteral("estimated_period_starts_at"), SandboxStore::isoTime(starts)},
                                          {QStringLiteral("estimated_period_ends_at"), SandboxStore::isoTime(ends)},
                                          {QStringLiteral("terms_text"), listingTerms}}}});
}

// POST /v1/cabine/airtime/{cabine}/listing/confirm: once per key, the
// period is paid from the cash point's account.
SandboxReply listingConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_listing_pay"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString cabine = c.param(u"cabine");
        // The right to the cash point is checked again at payment, since it may have changed since
        // the quote.
        requireDesk(c, caller, cabine, false);
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        // The quote must match user, cash point and time, so one taken for another cash point
        // cannot be used here. Price and duration come from this row and not from the policy, so a
        // policy change in between does not alter what was quoted.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT account_id, currency, amount_units, duration_days"
                                                    " FROM airtime_listing_quotes WHERE id = ? AND user_id = ?"
                                                    " AND cabine_id = ? AND expires_at > ?"),
                                     {quoteId, caller.user.id, cabine, SandboxStore::now()});
        if (!q.next())
            throw quoteExpired();
        const QString account = q.value(0).toString();
        const QString currency = q.value(1).toString();
        const qint64 amount = q.value(2).toLongLong();
        const int days = q.value(3).toInt();
        // Tested before the quote is deleted, so after adding money the cash point can confirm the
        // same quote while it still runs.
        if (c.balanceUnits(account, currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant pour cette période."), QStringLiteral("insufficient_funds"));
        // Removed so that one quote pays for one period; a further period needs a new quote.
        c.store().exec(QStringLiteral("DELETE FROM airtime_listing_quotes WHERE id = ?"), {quoteId});
        // The money goes straight to the fees account, without a pot as in confirm, because there
        // is no delivery to wait for. The id of the movement is kept to link the invoice to the
        // ledger.
        const QString operation = SandboxLedger::move(c.store(), {.from = account,
                                                                  .to = SandboxLedger::fees(),
                                                                  .currency = currency,
                                                                  .units = amount,
                                                                  .kind = QStringLiteral("airtime_listing"),
                                                                  .fromText = QStringLiteral("Visibilité crédit et forfaits")})
                                      .id;
        // The start is worked out at payment, not taken from the quote. Two 30-day quotes made on
        // 1 May with no running period both estimate 1 to 31 May; if both are paid that day, the
        // second starts when the first ends, on 31 May, and runs to 30 June. This must stay before
        // the insert, or paidUntil would count the new invoice itself.
        const QDateTime starts = paidUntil(c, cabine).value_or(QDateTime::currentDateTimeUtc());
        const QString id = newId();
        c.store().exec(QStringLiteral("INSERT INTO airtime_listing_invoices (id, cabine_id, amount_units, currency,"
                                      " starts_at, ends_at, duration_days, account_number, operation_id, paid_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, cabine, amount, currency, SandboxStore::isoTime(starts),
                        SandboxStore::isoTime(starts.addDays(days)), days, caller.user.accountNumber, operation,
                        SandboxStore::now()});
        c.console(QStringLiteral("Période de visibilité payée : %1.").arg(SandboxMoney::shown(amount, currency)));
        // Read back through invoiceSelect so that the reply has the same form as the invoices in
        // the lists.
        QSqlQuery paid = c.store().exec(invoiceSelect + QStringLiteral(" WHERE id = ?"), {id});
        paid.next();
        return SandboxReply::ok({{QStringLiteral("data"), invoiceJson(paid)}});
    });
}

} // namespace SandboxAirtimeFeature
