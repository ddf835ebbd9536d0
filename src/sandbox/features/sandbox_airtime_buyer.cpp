// Airtime: the buyer's side. The authorised cash points and their offers,
// a quote, its confirmation once per key (the price reserved through the
// ledger) and the buyer's own orders.

#include "sandbox_airtime_internal.h"

namespace SandboxAirtimeFeature {

// GET /v1/services/airtime/cabines: the authorised cash points.
SandboxReply cabines(SandboxContext &c)
{
    // The returned caller is not used: the list is the same for each authenticated user.
    c.authenticate();
    const auto [limit, offset] = page(c);
    // Authorisation is filtered in SQL and not after the fetch, so that pages are filled and the
    // extra row still tells whether more follow.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized FROM airtime_cabines"
                                                " WHERE authorized = 1 ORDER BY name LIMIT ? OFFSET ?"),
                                 {limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(cabineJson(q));
    return listPage(QStringLiteral("cabines"), rows, limit);
}

// True when the row exists and is authorised. An unknown id and a withdrawn cash point both give
// false, so offers and quote answer them alike.
bool authorizedCabine(SandboxContext &c, const QString &cabineId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM airtime_cabines WHERE id = ? AND authorized = 1"),
                                 {cabineId});
    return q.next();
}

// Builds the refusal and leaves the throw to the caller. The administration actions and
// requireDesk use it too, so somebody else's cash point looks the same as one that does not exist.
SandboxRefusal unknownCabine()
{
    return refusal(404, QStringLiteral("Cabine non autorisée pour le crédit et les forfaits."),
                   QStringLiteral("airtime_cabine_not_found"));
}

// GET /v1/services/airtime/cabines/{cabine}/offers
SandboxReply offers(SandboxContext &c)
{
    c.authenticate();
    const QString cabine = c.param(u"cabine");
    if (!authorizedCabine(c, cabine))
        throw unknownCabine();
    const auto [limit, offset] = page(c);
    // An offer needs two switches: active in the central catalog and available at this cash point.
    // With no row in airtime_cabine_offers it is not shown, so a new central offer stays hidden
    // until the cash point turns it on through cabineAction.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                     + QStringLiteral(" FROM airtime_offers WHERE active = 1 AND id IN (SELECT offer_id"
                                                      " FROM airtime_cabine_offers WHERE cabine_id = ? AND available = 1)"
                                                      " ORDER BY currency DESC, name LIMIT ? OFFSET ?"),
                                 {cabine, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(offerJson(q));
    return listPage(QStringLiteral("offers"), rows, limit);
}

// POST /v1/services/airtime/purchase/quote
SandboxReply quote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Comparing with QJsonValue(true) accepts the JSON boolean alone; the text "true" or the
    // number 1 is refused. The version must match as well, so consent to other terms does not
    // count.
    if (body.value(QLatin1String("accept_terms")) != QJsonValue(true)
        || body.value(QLatin1String("terms_version")).toString() != termsVersion)
        throw refusal(400, QStringLiteral("Acceptez les conditions de livraison manuelle."),
                      QStringLiteral("terms_required"));
    const QString cabine = body.value(QLatin1String("cabine_id")).toString();
    if (!authorizedCabine(c, cabine))
        throw unknownCabine();
    // The account to debit must be the caller's own. confirm later takes the account from the
    // quote row and relies on this check.
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    const QString phone = body.value(QLatin1String("phone_number")).toString();
    // An optional plus sign and 9 to 15 digits; spaces or dashes are refused, not removed. The
    // pattern is static, so it is built once.
    static const QRegularExpression phoneForm(QStringLiteral("^\\+?[0-9]{9,15}$"));
    if (!phoneForm.match(phone).hasMatch())
        throw refusal(400, QStringLiteral("Numéro valide requis (9 à 15 chiffres)."), QStringLiteral("invalid_phone"));
    const QString offerId = body.value(QLatin1String("offer_id")).toString();
    // Repeats both conditions of offers, because the offer id comes from the client and the offer
    // may have been switched off since it was listed.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                     + QStringLiteral(" FROM airtime_offers WHERE id = ? AND active = 1 AND id IN"
                                                      " (SELECT offer_id FROM airtime_cabine_offers WHERE cabine_id = ?"
                                                      " AND available = 1)"),
                                 {offerId, cabine});
    if (!q.next())
        throw refusal(404, QStringLiteral("Offre indisponible."), QStringLiteral("airtime_offer_not_found"));
    const QString product = q.value(3).toString();
    const QString currency = q.value(4).toString();
    // A fixed-price offer uses the stored price and ignores an amount in the request. Just
    // free_credit, whose stored price is 0, takes the buyer's amount.
    qint64 amount = q.value(7).toLongLong();
    if (product == u"free_credit") {
        amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, currency);
        // Both bounds are inclusive: with 500 and 10000 units, 500 and 10000 pass and 499 is
        // refused.
        if (amount < q.value(5).toLongLong() || amount > q.value(6).toLongLong())
            throw refusal(400, QStringLiteral("Montant hors des bornes de l’offre."), QStringLiteral("amount_out_of_bounds"));
    }
    // Name, provider, texts and amount are copied as they stand now. The copy travels from the
    // quote to the order, so a later saveOffer does not change what the buyer agreed to.
    const QJsonObject snapshot{{QStringLiteral("offer_name"), q.value(1).toString()},
                               {QStringLiteral("provider"), q.value(2).toString()},
                               {QStringLiteral("content"), q.value(8).toString()},
                               {QStringLiteral("validity_text"), q.value(9).toString()},
                               {QStringLiteral("amount"), SandboxMoney::text(amount)},
                               {QStringLiteral("currency"), currency}};
    const QString id = newId();
    const QString expires = expiry(quoteMinutes);
    // No money moves here. The row holds what confirm needs, so that the confirmation has to send
    // just the quote id and the PIN, and cannot alter price, phone number or account.
    c.store().exec(QStringLiteral("INSERT INTO airtime_quotes (id, user_id, account_id, cabine_id, offer_id, product_type,"
                                  " phone_number, amount_units, currency, snapshot, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, caller.user.accountId, cabine, offerId, product, phone, amount, currency,
                    QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact)), expires});
    // authorizedCabine has already found this row, hence the unchecked next.
    QSqlQuery name = c.store().exec(QStringLiteral("SELECT name, account_number FROM airtime_cabines WHERE id = ?"), {cabine});
    name.next();
    return SandboxReply::ok({{QStringLiteral("data"),
                              QJsonObject{{QStringLiteral("quote_id"), id},
                                          {QStringLiteral("expires_at"), expires},
                                          {QStringLiteral("fulfillment_model"), QStringLiteral("cabine")},
                                          {QStringLiteral("cabine_id"), cabine},
                                          {QStringLiteral("offer_id"), offerId},
                                          {QStringLiteral("offer_snapshot"), snapshot},
                                          {QStringLiteral("cabine_name"), name.value(0).toString()},
                                          {QStringLiteral("phone_number"), phone},
                                          {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                          {QStringLiteral("currency"), currency},
                                          {QStringLiteral("fee_amount"), SandboxMoney::text(0)},
                                          {QStringLiteral("total_debited"), SandboxMoney::text(amount)},
                                          {QStringLiteral("destination_account_number"), name.value(1).toString()}}}});
}

// The order must exist, since next is not checked; confirm calls this right after its insert. The
// seller flag is handed to orderJson to choose the side the order is shown to.
SandboxReply orderReply(SandboxContext &c, const QString &orderId, bool seller, const QString &message)
{
    QSqlQuery q = c.store().exec(orderSelect + QStringLiteral(" WHERE o.id = ?"), {orderId});
    q.next();
    QJsonObject order = orderJson(q, seller);
    order.insert(QStringLiteral("message"), message);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("data"), order}});
}

// POST /v1/services/airtime/purchase/confirm: the price is reserved.
SandboxReply confirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_purchase"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        // The quote must belong to the caller and still be running. A missing, used, expired or
        // foreign quote finds no row and gets the same refusal. The time test relies on expiry and
        // SandboxStore::now writing times in the same form.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT account_id, cabine_id, offer_id, product_type, phone_number,"
                                                    " amount_units, currency, snapshot FROM airtime_quotes"
                                                    " WHERE id = ? AND user_id = ? AND expires_at > ?"),
                                     {quoteId, caller.user.id, SandboxStore::now()});
        if (!q.next())
            throw quoteExpired();
        const QString account = q.value(0).toString();
        const qint64 amount = q.value(5).toLongLong();
        const QString currency = q.value(6).toString();
        // The balance is tested before the first write, so a refusal leaves the quote in place and
        // the buyer can confirm it again before it expires.
        if (c.balanceUnits(account, currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant pour cette réservation."),
                          QStringLiteral("insufficient_funds"));
        // Deleting the quote makes it single-use: a second confirmation under another key finds no
        // row, so the same quote is not reserved twice.
        c.store().exec(QStringLiteral("DELETE FROM airtime_quotes WHERE id = ?"), {quoteId});
        // The id is needed before the order row exists, because the pot that receives the money is
        // derived from it.
        const QString order = newId();
        // The price goes to a pot of this order, not to the cash point: it is reserved while the
        // order is pending. With 500 units, the buyer's account loses 500 and the pot gains 500.
        SandboxLedger::move(c.store(), {.from = account,
                                        .to = orderPot(order),
                                        .currency = currency,
                                        .units = amount,
                                        .kind = QStringLiteral("airtime_purchase"),
                                        .fromText = QStringLiteral("Crédit ou forfait — %1").arg(q.value(4).toString())});
        // Cash point, offer, product, phone number and snapshot still come from q, which must
        // therefore stay on its row until here. The order starts at revision 1, pending, with no
        // payout and no delivery.
        c.store().exec(QStringLiteral("INSERT INTO airtime_orders (id, user_id, account_id, cabine_id, offer_id,"
                                      " product_type, phone_number, amount_units, currency, snapshot, status, revision,"
                                      " payout_status, delivery_status, external_reference, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', 1, 'none', 'none', '', ?)"),
                       {order, caller.user.id, account, q.value(1), q.value(2), q.value(3), q.value(4), amount, currency,
                        q.value(7), SandboxStore::now()});
        c.console(QStringLiteral("Crédit ou forfait réservé : %1 pour %2.")
                      .arg(SandboxMoney::shown(amount, currency), q.value(4).toString()));
        return orderReply(c, order, false, QStringLiteral("Demande enregistrée · fonds réservés."));
    });
}

// GET /v1/services/airtime/orders/mine
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [limit, offset] = page(c);
    // The filter uses the authenticated user's id and no request value, so a caller sees just
    // their own orders, newest first.
    QSqlQuery q = c.store().exec(orderSelect + QStringLiteral(" WHERE o.user_id = ? ORDER BY o.created_at DESC"
                                                             " LIMIT ? OFFSET ?"),
                                 {caller.user.id, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(orderJson(q, false));
    return listPage(QStringLiteral("orders"), rows, limit);
}

} // namespace SandboxAirtimeFeature
