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

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// What an order reserved until the cash point is paid or the buyer
// refunded: a pot the ledger holds.
QString orderPot(const QString &orderId)
{
    return SandboxLedger::heldPot(QStringLiteral("airtime_order:") + orderId);
}

// The order's reserved price, from its pot to `to`.
void releaseOrder(SandboxContext &c, const QString &orderId, const QString &to, const QString &currency, qint64 amount,
                  const QString &kind, const QString &text)
{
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
const QString termsVersion = QStringLiteral("airtime-cabine-v2");
constexpr int quoteMinutes = 10;
constexpr int pageLimit = 50;

QString money(const QVariant &units) { return SandboxMoney::text(units.toLongLong()); }

// `limit` (1 to 50, 50 by default) and `offset` of a page.
std::pair<int, int> page(SandboxContext &c)
{
    bool ok = false;
    int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    if (!ok || limit < 1 || limit > pageLimit)
        limit = pageLimit;
    int offset = c.query(QStringLiteral("offset")).toInt(&ok);
    if (!ok || offset < 0)
        offset = 0;
    return {limit, offset};
}

QJsonObject enabled()
{
    return {{QStringLiteral("enabled"), true}, {QStringLiteral("fulfillment_model"), QStringLiteral("cabine")},
            {QStringLiteral("message"), QStringLiteral("Offres Zorvane livrées à la main par une cabine autorisée.")}};
}

QJsonObject policy(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT mode, period_days, price_usd_units, price_cdf_units, updated_at,"
                                                " revision, configured FROM airtime_policy WHERE id = 1"));
    if (!q.next() || !q.value(6).toBool())
        return {{QStringLiteral("configured"), false}, {QStringLiteral("revision"), q.isValid() ? q.value(5).toLongLong() : 0}};
    QJsonObject answer{{QStringLiteral("configured"), true},
                       {QStringLiteral("mode"), q.value(0).toString()},
                       {QStringLiteral("revision"), q.value(5).toLongLong()},
                       {QStringLiteral("updated_at"), q.value(4).toString()}};
    if (q.value(1).toInt() > 0) {
        answer.insert(QStringLiteral("duration_days"), q.value(1).toInt());
        answer.insert(QStringLiteral("price_usd"), money(q.value(2)));
        answer.insert(QStringLiteral("price_cdf"), money(q.value(3)));
    }
    if (q.value(0).toString() == u"zor_vane_only") {
        // Periods already paid are honoured until their end.
        QSqlQuery last = c.store().exec(QStringLiteral("SELECT MAX(ends_at) FROM airtime_listing_invoices WHERE ends_at > ?"),
                                        {SandboxStore::now()});
        const bool running = last.next() && !last.value(0).isNull();
        answer.insert(QStringLiteral("transitioning_to_exclusive"), running);
        if (running)
            answer.insert(QStringLiteral("effective_exclusive_at"), last.value(0).toString());
    }
    return answer;
}

QJsonObject cabineJson(const QSqlQuery &q)
{
    return {{QStringLiteral("cabine_id"), q.value(0).toString()},
            {QStringLiteral("cabine_name"), q.value(1).toString()},
            {QStringLiteral("is_zorvane_cabine"), q.value(2).toBool()},
            {QStringLiteral("is_authorized"), q.value(3).toBool()}};
}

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
    if (q.value(3).toString() == u"free_credit") {
        offer.insert(QStringLiteral("min_amount"), money(q.value(5)));
        offer.insert(QStringLiteral("max_amount"), money(q.value(6)));
    } else {
        offer.insert(QStringLiteral("price_amount"), money(q.value(7)));
    }
    return offer;
}

const QString offerColumns = QStringLiteral(
    "id, name, provider, product_type, currency, min_units, max_units, price_units, content, validity_text, active");

QJsonObject orderJson(const QSqlQuery &q, bool seller)
{
    const QString status = q.value(5).toString();
    const QString payout = q.value(9).toString();
    QJsonArray actions;
    if (seller) {
        if (status == u"pending")
            actions.append(QStringLiteral("claim"));
        if (status == u"processing") {
            actions.append(QStringLiteral("confirm_delivery"));
            actions.append(QStringLiteral("confirm_failure"));
            actions.append(QStringLiteral("mark_uncertain"));
        }
        if (status == u"delivered_pending_settlement" && payout != u"completed")
            actions.append(QStringLiteral("settle"));
    } else if (status == u"pending") {
        actions.append(QStringLiteral("cancel"));
        // Reconfirmed once, a reservation asks no other consent.
        if (!q.value(14).toBool())
            actions.append(QStringLiteral("reauthorize"));
    }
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

const QString orderSelect = QStringLiteral(
    "SELECT o.id, o.cabine_id, c.name, o.phone_number, o.amount_units, o.status, o.revision, o.currency, o.snapshot,"
    " o.payout_status, o.delivery_status, o.external_reference, c.account_number, o.product_type, o.reconfirmed"
    " FROM airtime_orders o JOIN airtime_cabines c ON c.id = o.cabine_id");

SandboxReply listPage(const QString &key, QJsonArray rows, int limit)
{
    const bool more = rows.size() > limit;
    if (more)
        rows.removeLast();
    return SandboxReply::ok({{key, rows}, {QStringLiteral("has_more"), more}});
}

// GET /v1/services/airtime/cabines: the authorised cash points.
SandboxReply cabines(SandboxContext &c)
{
    c.authenticate();
    const auto [limit, offset] = page(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized FROM airtime_cabines"
                                                " WHERE authorized = 1 ORDER BY name LIMIT ? OFFSET ?"),
                                 {limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(cabineJson(q));
    return listPage(QStringLiteral("cabines"), rows, limit);
}

bool authorizedCabine(SandboxContext &c, const QString &cabineId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM airtime_cabines WHERE id = ? AND authorized = 1"),
                                 {cabineId});
    return q.next();
}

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
    if (body.value(QLatin1String("accept_terms")) != QJsonValue(true)
        || body.value(QLatin1String("terms_version")).toString() != termsVersion)
        throw refusal(400, QStringLiteral("Acceptez les conditions de livraison manuelle."),
                      QStringLiteral("terms_required"));
    const QString cabine = body.value(QLatin1String("cabine_id")).toString();
    if (!authorizedCabine(c, cabine))
        throw unknownCabine();
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    const QString phone = body.value(QLatin1String("phone_number")).toString();
    static const QRegularExpression phoneForm(QStringLiteral("^\\+?[0-9]{9,15}$"));
    if (!phoneForm.match(phone).hasMatch())
        throw refusal(400, QStringLiteral("Numéro valide requis (9 à 15 chiffres)."), QStringLiteral("invalid_phone"));
    const QString offerId = body.value(QLatin1String("offer_id")).toString();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                     + QStringLiteral(" FROM airtime_offers WHERE id = ? AND active = 1 AND id IN"
                                                      " (SELECT offer_id FROM airtime_cabine_offers WHERE cabine_id = ?"
                                                      " AND available = 1)"),
                                 {offerId, cabine});
    if (!q.next())
        throw refusal(404, QStringLiteral("Offre indisponible."), QStringLiteral("airtime_offer_not_found"));
    const QString product = q.value(3).toString();
    const QString currency = q.value(4).toString();
    qint64 amount = q.value(7).toLongLong();
    if (product == u"free_credit") {
        amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, currency);
        if (amount < q.value(5).toLongLong() || amount > q.value(6).toLongLong())
            throw refusal(400, QStringLiteral("Montant hors des bornes de l’offre."), QStringLiteral("amount_out_of_bounds"));
    }
    const QJsonObject snapshot{{QStringLiteral("offer_name"), q.value(1).toString()},
                               {QStringLiteral("provider"), q.value(2).toString()},
                               {QStringLiteral("content"), q.value(8).toString()},
                               {QStringLiteral("validity_text"), q.value(9).toString()},
                               {QStringLiteral("amount"), SandboxMoney::text(amount)},
                               {QStringLiteral("currency"), currency}};
    const QString id = newId();
    const QString expires = expiry(quoteMinutes);
    c.store().exec(QStringLiteral("INSERT INTO airtime_quotes (id, user_id, account_id, cabine_id, offer_id, product_type,"
                                  " phone_number, amount_units, currency, snapshot, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, caller.user.accountId, cabine, offerId, product, phone, amount, currency,
                    QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact)), expires});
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
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT account_id, cabine_id, offer_id, product_type, phone_number,"
                                                    " amount_units, currency, snapshot FROM airtime_quotes"
                                                    " WHERE id = ? AND user_id = ? AND expires_at > ?"),
                                     {quoteId, caller.user.id, SandboxStore::now()});
        if (!q.next())
            throw quoteExpired();
        const QString account = q.value(0).toString();
        const qint64 amount = q.value(5).toLongLong();
        const QString currency = q.value(6).toString();
        if (c.balanceUnits(account, currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant pour cette réservation."),
                          QStringLiteral("insufficient_funds"));
        c.store().exec(QStringLiteral("DELETE FROM airtime_quotes WHERE id = ?"), {quoteId});
        const QString order = newId();
        SandboxLedger::move(c.store(), {.from = account,
                                        .to = orderPot(order),
                                        .currency = currency,
                                        .units = amount,
                                        .kind = QStringLiteral("airtime_purchase"),
                                        .fromText = QStringLiteral("Crédit ou forfait — %1").arg(q.value(4).toString())});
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
    QSqlQuery q = c.store().exec(orderSelect + QStringLiteral(" WHERE o.user_id = ? ORDER BY o.created_at DESC"
                                                             " LIMIT ? OFFSET ?"),
                                 {caller.user.id, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(orderJson(q, false));
    return listPage(QStringLiteral("orders"), rows, limit);
}


// ---- the operators' queue of the platform's own orders --------------------------

QString providerName(const QString &provider)
{
    return provider == u"orange" ? QStringLiteral("Orange") : provider == u"vodacom" ? QStringLiteral("Vodacom") : provider;
}

bool operatorActive(const QString &status)
{
    return status == u"processing" || status == u"uncertain";
}

// What the service lets this operator do with an order of the platform's
// cash point now.
QJsonArray operatorActions(const QString &status, const QString &processor, const SandboxCaller &caller)
{
    QJsonArray actions;
    if (status == u"pending")
        actions.append(QStringLiteral("claim"));
    if (operatorActive(status) && caller.user.userType == u"root" && processor != caller.user.id)
        actions.append(QStringLiteral("takeover"));
    if (operatorActive(status) && processor == caller.user.id) {
        actions.append(QStringLiteral("confirm_delivery"));
        actions.append(QStringLiteral("confirm_failure"));
        if (status == u"processing")
            actions.append(QStringLiteral("mark_uncertain"));
    }
    return actions;
}

const QString queueSelect = QStringLiteral(
    "SELECT o.id, o.status, o.revision, o.amount_units, o.currency, o.phone_number, o.external_reference,"
    " o.processor_user_id, o.evidence_id, o.note, o.snapshot, f.provider, f.name, o.created_at"
    " FROM airtime_orders o JOIN airtime_cabines c ON c.id = o.cabine_id JOIN airtime_offers f ON f.id = o.offer_id"
    " WHERE c.zorvane_owned = 1");

QJsonObject queueRow(const QSqlQuery &q, const SandboxCaller &caller)
{
    const QString status = q.value(1).toString();
    QJsonObject row{{QStringLiteral("order_id"), q.value(0).toString()},
                    {QStringLiteral("status"), status},
                    {QStringLiteral("revision"), q.value(2).toLongLong()},
                    {QStringLiteral("amount"), money(q.value(3))},
                    {QStringLiteral("fee_amount"), money(0)},
                    {QStringLiteral("currency"), q.value(4).toString()},
                    {QStringLiteral("phone_number"), q.value(5).toString()},
                    {QStringLiteral("provider"), q.value(11).toString()},
                    {QStringLiteral("provider_label"), providerName(q.value(11).toString()) + QStringLiteral(" · ") + q.value(12).toString()},
                    {QStringLiteral("created_at"), q.value(13).toString()},
                    {QStringLiteral("allowed_actions"), operatorActions(status, q.value(7).toString(), caller)}};
    const auto optional = [&row](const char *key, const QVariant &value) {
        if (!value.toString().isEmpty())
            row.insert(QLatin1String(key), value.toString());
    };
    optional("external_reference", q.value(6));
    optional("processor_user_id", q.value(7));
    optional("evidence_id", q.value(8));
    optional("message", q.value(9));
    return row;
}

// GET /v1/services/airtime/queue?status=&limit=&offset=: the orders of the
// platform's own cash point, for its operators.
SandboxReply operatorQueue(SandboxContext &c)
{
    const SandboxCaller caller = SandboxAdminAccess::requireAdmin(c);
    const auto [limit, offset] = page(c);
    QString status = c.query(QStringLiteral("status")).trimmed();
    if (status == u"all")
        status.clear();
    QSqlQuery q = c.store().exec(queueSelect + QStringLiteral(" AND (? = '' OR o.status = ?) ORDER BY o.created_at DESC, o.id"
                                                             " LIMIT ? OFFSET ?"),
                                 {status, status, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(queueRow(q, caller));
    return listPage(QStringLiteral("orders"), rows, limit);
}

// A verification note: 10 to 500 characters.
void requireNote(const QJsonObject &body)
{
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    if (note.size() < 10 || note.size() > 500)
        throw refusal(400, QStringLiteral("Précisez au moins 10 caractères."), QStringLiteral("note_required"));
}

// A declared delivery or non-delivery: the attestation, a real reference, a
// note and a proof this caller uploaded for an airtime order.
QString requireOutcome(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body, QLatin1String attestation)
{
    if (body.value(attestation) != QJsonValue(true))
        throw refusal(400, QStringLiteral("Attestation requise."), QStringLiteral("attestation_required"));
    const QString reference = body.value(QLatin1String("external_reference")).toString().trimmed();
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9 ._:/#-]{7,159}$"));
    if (!form.match(reference).hasMatch())
        throw refusal(400, QStringLiteral("Référence vérifiable de 8 à 160 caractères."),
                      QStringLiteral("reference_required"));
    requireNote(body);
    QSqlQuery proof = c.store().exec(QStringLiteral("SELECT 1 FROM funding_evidence WHERE id = ? AND user_id = ?"
                                                    " AND purpose = 'airtime_order'"),
                                     {body.value(QLatin1String("evidence_id")).toString(), caller.user.id});
    if (!proof.next())
        throw refusal(400, QStringLiteral("Justificatif requis."), QStringLiteral("evidence_required"));
    return reference;
}

// An operator's decision on an order of the platform's own cash point, at
// the revision the caller checked already.
SandboxReply operatorAction(SandboxContext &c, const SandboxCaller &caller, const QString &orderId, const QString &word,
                            const QJsonObject &body)
{
    QSqlQuery q = c.store().exec(queueSelect + QStringLiteral(" AND o.id = ?"), {orderId});
    if (!q.next() || !operatorActions(q.value(1).toString(), q.value(7).toString(), caller).contains(word))
        throw refusal(409, QStringLiteral("Cette action n’est pas possible pour cette commande."),
                      QStringLiteral("airtime_action_refused"));
    QSqlQuery order = c.store().exec(QStringLiteral("SELECT account_id, amount_units, currency FROM airtime_orders WHERE id = ?"),
                                     {orderId});
    order.next();
    const qint64 amount = order.value(1).toLongLong();
    const QString currency = order.value(2).toString();
    QString next;
    QString processor = q.value(7).toString();
    QString note;
    QString message;
    QString evidence = q.value(8).toString();
    if (word == u"claim") {
        next = QStringLiteral("processing");
        processor = caller.user.id;
        message = QStringLiteral("Commande prise en charge. Livrez-la une seule fois.");
    } else if (word == u"takeover") {
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if (reason.size() < 10)
            throw refusal(400, QStringLiteral("Précisez au moins 10 caractères."), QStringLiteral("note_required"));
        next = QStringLiteral("uncertain");
        processor = caller.user.id;
        note = QStringLiteral("Reprise pour vérification : ") + reason;
        message = QStringLiteral("Commande reprise ; le résultat reste à vérifier.");
    } else if (word == u"mark_uncertain") {
        requireNote(body);
        next = QStringLiteral("uncertain");
        note = body.value(QLatin1String("note")).toString().trimmed();
        message = QStringLiteral("Résultat à vérifier ; les fonds restent réservés.");
    } else {
        const bool delivered = word == u"confirm_delivery";
        const QString reference =
            requireOutcome(c, caller, body, delivered ? QLatin1String("confirm_delivered") : QLatin1String("confirm_no_delivery"));
        evidence = body.value(QLatin1String("evidence_id")).toString();
        note = body.value(QLatin1String("note")).toString().trimmed();
        c.store().exec(QStringLiteral("UPDATE airtime_orders SET external_reference = ?, delivery_status = ? WHERE id = ?"),
                       {reference, delivered ? QStringLiteral("delivered") : QStringLiteral("none"), orderId});
        if (delivered) {
            // The price pays the operator network the credit came from.
            next = QStringLiteral("delivered");
            releaseOrder(c, orderId, SandboxLedger::outside(QStringLiteral("airtime:") + q.value(11).toString()), currency, amount,
                         QStringLiteral("airtime_delivery"), QString());
            message = QStringLiteral("Livraison déclarée par l’opérateur Zorvane.");
        } else {
            next = QStringLiteral("failed");
            releaseOrder(c, orderId, order.value(0).toString(), currency, amount, QStringLiteral("airtime_refund"),
                         QStringLiteral("Crédit ou forfait non livré"));
            message = QStringLiteral("Non-livraison confirmée ; les fonds sont restitués.");
        }
    }
    c.store().exec(QStringLiteral("UPDATE airtime_orders SET status = ?, revision = revision + 1, processor_user_id = ?,"
                                  " evidence_id = ?, note = ? WHERE id = ?"),
                   {next, processor, evidence, note.isEmpty() ? q.value(9).toString() : note, orderId});
    c.console(QStringLiteral("Commande de crédit %1 : %2 par %3").arg(orderId, word, caller.user.email));
    QSqlQuery shown = c.store().exec(queueSelect + QStringLiteral(" AND o.id = ?"), {orderId});
    shown.next();
    QJsonObject row = queueRow(shown, caller);
    row.insert(QStringLiteral("message"), message);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("data"), row}});
}

// POST /v1/services/airtime/orders/{airtime_order}/actions: the buyer's
// cancel and reauthorize, the cash point's claim, delivery, failure,
// uncertainty and settlement, each at the order's revision.
SandboxReply action(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString orderId = c.param(u"airtime_order");
        const QString word = body.value(QLatin1String("action")).toString();
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT o.user_id, o.account_id, o.status, o.revision, o.amount_units,"
                                                    " o.currency, c.agency_user_id, o.payout_status, c.zorvane_owned,"
                                                    " o.reconfirmed FROM airtime_orders o JOIN airtime_cabines c ON c.id = o.cabine_id"
                                                    " WHERE o.id = ?"),
                                     {orderId});
        if (!q.next())
            throw refusal(404, QStringLiteral("Commande introuvable."), QStringLiteral("airtime_order_not_found"));
        const bool buyer = q.value(0).toString() == caller.user.id;
        // Root reconciles what the cash point already attempted (never a
        // new claim); the cash point is paid either way.
        const bool seller = q.value(6).toString() == caller.user.id
                            || (caller.user.userType == u"root" && word != u"claim");
        const std::optional<SandboxUser> desk = c.userById(q.value(6).toString());
        const QString status = q.value(2).toString();
        const qint64 revision = q.value(3).toLongLong();
        const qint64 amount = q.value(4).toLongLong();
        const QString currency = q.value(5).toString();
        const bool alreadyReconfirmed = q.value(9).toBool();
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("La commande a changé. Actualisez avant une autre action."),
                          QStringLiteral("airtime_revision_conflict"));
        if (!buyer && q.value(8).toBool() && SandboxAdminAccess::isAdminType(caller.user.userType))
            return operatorAction(c, caller, orderId, word, body);
        QString next;
        QString message;
        if (buyer && word == u"cancel" && status == u"pending") {
            next = QStringLiteral("cancelled");
            releaseOrder(c, orderId, q.value(1).toString(), currency, amount, QStringLiteral("airtime_refund"),
                         QStringLiteral("Crédit ou forfait annulé"));
            message = QStringLiteral("Demande annulée ; les fonds sont restitués.");
        } else if (buyer && word == u"reauthorize" && status == u"pending" && !alreadyReconfirmed) {
            next = status;
            c.store().exec(QStringLiteral("UPDATE airtime_orders SET reconfirmed = 1 WHERE id = ?"), {orderId});
            message = QStringLiteral("Réservation reconfirmée.");
        } else if (seller && word == u"claim" && status == u"pending") {
            next = QStringLiteral("processing");
            message = QStringLiteral("Commande prise en charge.");
        } else if (seller && word == u"confirm_delivery" && status == u"processing") {
            const QString reference = requireOutcome(c, caller, body, QLatin1String("confirm_delivered"));
            next = QStringLiteral("delivered_pending_settlement");
            c.store().exec(QStringLiteral("UPDATE airtime_orders SET delivery_status = 'delivered', external_reference = ?"
                                          " WHERE id = ?"),
                           {reference, orderId});
            message = QStringLiteral("Livraison déclarée.");
        } else if (seller && word == u"confirm_failure" && status == u"processing") {
            const QString reference = requireOutcome(c, caller, body, QLatin1String("confirm_no_delivery"));
            c.store().exec(QStringLiteral("UPDATE airtime_orders SET external_reference = ? WHERE id = ?"),
                           {reference, orderId});
            next = QStringLiteral("failed");
            releaseOrder(c, orderId, q.value(1).toString(), currency, amount, QStringLiteral("airtime_refund"),
                         QStringLiteral("Crédit ou forfait non livré"));
            message = QStringLiteral("Non-livraison confirmée ; les fonds sont restitués.");
        } else if (seller && word == u"mark_uncertain" && status == u"processing") {
            requireNote(body);
            next = QStringLiteral("uncertain");
            message = QStringLiteral("Résultat à vérifier.");
        } else if (seller && word == u"settle" && status == u"delivered_pending_settlement"
                   && q.value(7).toString() != u"completed") {
            next = QStringLiteral("delivered");
            if (!desk)
                throw refusal(409, QStringLiteral("Compte de la cabine introuvable."), QStringLiteral("airtime_account_missing"));
            releaseOrder(c, orderId, desk->accountId, currency, amount, QStringLiteral("airtime_settlement"),
                         QStringLiteral("Crédit ou forfait livré"));
            c.store().exec(QStringLiteral("UPDATE airtime_orders SET payout_status = 'completed' WHERE id = ?"), {orderId});
            message = QStringLiteral("Cabine encaissée.");
        } else {
            throw refusal(409, QStringLiteral("Cette action n’est pas possible pour cette commande."),
                          QStringLiteral("airtime_action_refused"));
        }
        c.store().exec(QStringLiteral("UPDATE airtime_orders SET status = ?, revision = revision + 1 WHERE id = ?"),
                       {next, orderId});
        return orderReply(c, orderId, seller, message);
    });
}

// GET /v1/cabine/airtime/cabines: the caller's own airtime cash points.
SandboxReply myCabines(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [limit, offset] = page(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized FROM airtime_cabines"
                                                " WHERE agency_user_id = ? ORDER BY name LIMIT ? OFFSET ?"),
                                 {caller.user.id, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(cabineJson(q));
    return listPage(QStringLiteral("cabines"), rows, limit);
}

bool isRoot(const SandboxCaller &caller) { return caller.user.userType == u"root"; }

void requireRoot(const SandboxCaller &caller)
{
    if (!isRoot(caller))
        throw refusal(403, QStringLiteral("Accès réservé à l’administration Zorvane."), QStringLiteral("forbidden"));
}

// The cash point's own staff act on it; root reads it (review).
void requireDesk(SandboxContext &c, const SandboxCaller &caller, const QString &cabine, bool rootReads)
{
    QSqlQuery own = c.store().exec(QStringLiteral("SELECT agency_user_id FROM airtime_cabines WHERE id = ?"), {cabine});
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
        offer.insert(QStringLiteral("availability_revision"), q.value(12).toLongLong());
        rows.append(offer);
    }
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized, agency_user_id"
                                                " FROM airtime_cabines WHERE id = ?"),
                                 {cabine});
    r.next();
    QJsonObject record = cabineJson(r);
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
        requireDesk(c, caller, cabine, false);
        if (body.value(QLatin1String("action")).toString() != u"set_availability"
            || body.value(QLatin1String("cabine_id")).toString() != cabine
            || !body.value(QLatin1String("is_available")).isBool())
            throw refusal(400, QStringLiteral("Action non reconnue."), QStringLiteral("invalid_action"));
        const QString offerId = body.value(QLatin1String("offer_id")).toString();
        QSqlQuery offer = c.store().exec(QStringLiteral("SELECT o.active, COALESCE(a.revision, 0) FROM airtime_offers o"
                                                        " LEFT JOIN airtime_cabine_offers a ON a.offer_id = o.id"
                                                        " AND a.cabine_id = ? WHERE o.id = ?"),
                                         {cabine, offerId});
        if (!offer.next() || !offer.value(0).toBool())
            throw refusal(404, QStringLiteral("Offre indisponible."), QStringLiteral("airtime_offer_not_found"));
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        const qint64 revision = offer.value(1).toLongLong();
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("L’offre a changé. Actualisez avant une autre action."),
                          QStringLiteral("airtime_revision_conflict"));
        const bool available = body.value(QLatin1String("is_available")).toBool();
        c.store().exec(QStringLiteral("INSERT INTO airtime_cabine_offers (cabine_id, offer_id, available, revision)"
                                      " VALUES (?, ?, ?, 1) ON CONFLICT (cabine_id, offer_id) DO UPDATE SET"
                                      " available = excluded.available, revision = revision + 1"),
                       {cabine, offerId, available ? 1 : 0});
        return SandboxReply::ok({{QStringLiteral("data"),
                                  QJsonObject{{QStringLiteral("cabine_id"), cabine},
                                              {QStringLiteral("offer_id"), offerId},
                                              {QStringLiteral("is_available"), available},
                                              {QStringLiteral("availability_revision"), revision + 1}}}});
    });
}

// GET /v1/admin/airtime/cabines: every airtime cash point, for root.
SandboxReply rootCabines(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const auto [limit, offset] = page(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, zorvane_owned, authorized FROM airtime_cabines"
                                                " ORDER BY name LIMIT ? OFFSET ?"),
                                 {limit + 1, offset});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject row = cabineJson(q);
        const QString id = q.value(0).toString();
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT auth_revision, settlement_account_id, providers, types,"
                                                    " currencies, own_revision, own_reference, own_reason, agency_user_id"
                                                    " FROM airtime_cabine_rights JOIN airtime_cabines ON id = cabine_id"
                                                    " WHERE cabine_id = ?"),
                                     {id});
        if (r.next()) {
            auto list = [](const QVariant &text) {
                QJsonArray values;
                for (const QString &value : text.toString().split(u',', Qt::SkipEmptyParts))
                    values.append(value);
                return values;
            };
            row.insert(QStringLiteral("authorization"),
                       QJsonObject{{QStringLiteral("revision"), r.value(0).toLongLong()},
                                   {QStringLiteral("is_active"), q.value(3).toBool()},
                                   {QStringLiteral("settlement_account_id"), r.value(1).toString()},
                                   {QStringLiteral("allowed_providers"), list(r.value(2))},
                                   {QStringLiteral("allowed_types"), list(r.value(3))},
                                   {QStringLiteral("allowed_currencies"), list(r.value(4))}});
            QJsonObject ownership{{QStringLiteral("is_zorvane_cabine"), q.value(2).toBool()},
                                  {QStringLiteral("ownership_confirmation_required"), false},
                                  {QStringLiteral("ownership_revision"), r.value(5).toLongLong()}};
            if (!r.value(6).toString().isEmpty())
                ownership.insert(QStringLiteral("reference"), r.value(6).toString());
            if (!r.value(7).toString().isEmpty())
                ownership.insert(QStringLiteral("reason"), r.value(7).toString());
            row.insert(QStringLiteral("ownership"), ownership);
            if (const std::optional<SandboxUser> desk = c.userById(r.value(8).toString()))
                row.insert(QStringLiteral("settlement_accounts"),
                           QJsonArray{QJsonObject{{QStringLiteral("account_id"), desk->accountId},
                                                  {QStringLiteral("account_number"), desk->accountNumber},
                                                  {QStringLiteral("label"), QStringLiteral("Money cabine")}}});
        }
        row.insert(QStringLiteral("allowed_actions"),
                   QJsonArray{QStringLiteral("authorize_cabine"), QStringLiteral("classify_ownership")});
        rows.append(row);
    }
    return listPage(QStringLiteral("cabines"), rows, limit);
}

// GET /v1/admin/airtime/catalog: every central offer, published or not.
SandboxReply rootCatalog(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const auto [limit, offset] = page(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                     + QStringLiteral(", revision FROM airtime_offers ORDER BY currency DESC, name"
                                                      " LIMIT ? OFFSET ?"),
                                 {limit + 1, offset});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject offer = offerJson(q);
        offer.insert(QStringLiteral("name"), q.value(1).toString());
        offer.insert(QStringLiteral("revision"), q.value(11).toLongLong());
        rows.append(offer);
    }
    SandboxReply reply = listPage(QStringLiteral("offers"), rows, limit);
    reply.body.insert(QStringLiteral("fulfillment_model"), QStringLiteral("cabine"));
    reply.body.insert(QStringLiteral("providers"), QJsonArray{QStringLiteral("vodacom"), QStringLiteral("orange"),
                                                              QStringLiteral("airtel"), QStringLiteral("africell")});
    reply.body.insert(QStringLiteral("product_types"), QJsonArray{QStringLiteral("free_credit"), QStringLiteral("mobile_bundle"),
                                                                  QStringLiteral("internet_bundle")});
    reply.body.insert(QStringLiteral("currencies"), QJsonArray{QStringLiteral("USD"), QStringLiteral("CDF")});
    return reply;
}

// POST /v1/admin/airtime/catalog/{offer}/actions: save_offer at the offer's
// revision (0 creates it); new quotes take the new price.
SandboxReply saveOffer(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_catalog_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = c.param(u"offer");
        if (body.value(QLatin1String("action")).toString() != u"save_offer"
            || body.value(QLatin1String("offer_id")).toString() != id)
            throw refusal(400, QStringLiteral("Action non reconnue."), QStringLiteral("invalid_action"));
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT revision FROM airtime_offers WHERE id = ?"), {id});
        const qint64 revision = q.next() ? q.value(0).toLongLong() : 0;
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("L’offre a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        const QString name = body.value(QLatin1String("name")).toString().trimmed();
        const QString provider = body.value(QLatin1String("provider")).toString();
        const QString product = body.value(QLatin1String("product_type")).toString();
        const QString currency = body.value(QLatin1String("currency")).toString();
        static const QStringList providers{QStringLiteral("vodacom"), QStringLiteral("orange"), QStringLiteral("airtel"),
                                           QStringLiteral("africell")};
        static const QStringList products{QStringLiteral("free_credit"), QStringLiteral("mobile_bundle"),
                                          QStringLiteral("internet_bundle")};
        if (name.isEmpty() || name.size() > 120 || !providers.contains(provider) || !products.contains(product)
            || (currency != u"USD" && currency != u"CDF"))
            throw refusal(400, QStringLiteral("Offre incomplète."), QStringLiteral("invalid_offer"));
        qint64 min = 0, max = 0, price = 0;
        if (product == u"free_credit") {
            min = requireAmount(body.value(QLatin1String("min_amount")));
            max = requireAmount(body.value(QLatin1String("max_amount")));
            requireCurrencyStep(min, currency);
            requireCurrencyStep(max, currency);
            if (max < min)
                throw refusal(400, QStringLiteral("Le montant maximal doit être supérieur ou égal au minimum."),
                              QStringLiteral("invalid_bounds"));
        } else {
            price = requireAmount(body.value(QLatin1String("price_amount")));
            requireCurrencyStep(price, currency);
        }
        const bool active = body.value(QLatin1String("is_active")).toBool();
        c.store().exec(QStringLiteral("INSERT INTO airtime_offers (id, name, provider, product_type, currency, min_units,"
                                      " max_units, price_units, content, validity_text, active, revision)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT (id) DO UPDATE SET"
                                      " name = excluded.name, provider = excluded.provider,"
                                      " product_type = excluded.product_type, currency = excluded.currency,"
                                      " min_units = excluded.min_units, max_units = excluded.max_units,"
                                      " price_units = excluded.price_units, content = excluded.content,"
                                      " validity_text = excluded.validity_text, active = excluded.active,"
                                      " revision = revision + 1"),
                       {id, name, provider, product, currency, min, max, price,
                        body.value(QLatin1String("content")).toString().trimmed().left(2000),
                        body.value(QLatin1String("validity_text")).toString().trimmed().left(160), active ? 1 : 0});
        c.console(QStringLiteral("Offre centrale enregistrée : %1.").arg(name));
        QSqlQuery saved = c.store().exec(QStringLiteral("SELECT ") + offerColumns
                                             + QStringLiteral(", revision FROM airtime_offers WHERE id = ?"),
                                         {id});
        saved.next();
        QJsonObject offer = offerJson(saved);
        offer.insert(QStringLiteral("revision"), saved.value(11).toLongLong());
        return SandboxReply::ok({{QStringLiteral("data"), offer}});
    });
}

// GET /v1/cabine/airtime/{cabine}/orders: the orders of the caller's cash point.
SandboxReply sellerOrders(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString cabine = c.param(u"cabine");
    requireDesk(c, caller, cabine, true);
    const auto [limit, offset] = page(c);
    QSqlQuery q = c.store().exec(orderSelect + QStringLiteral(" WHERE o.cabine_id = ? ORDER BY o.created_at DESC"
                                                             " LIMIT ? OFFSET ?"),
                                 {cabine, limit + 1, offset});
    QJsonArray rows;
    while (q.next())
        rows.append(orderJson(q, true));
    return listPage(QStringLiteral("orders"), rows, limit);
}

// ---- listing periods ------------------------------------------------------

QJsonObject invoiceJson(const QSqlQuery &q)
{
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

const QString invoiceSelect = QStringLiteral(
    "SELECT id, cabine_id, amount_units, currency, starts_at, ends_at, duration_days, account_number, operation_id,"
    " paid_at FROM airtime_listing_invoices");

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
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT MAX(ends_at) FROM airtime_listing_invoices WHERE cabine_id = ?"),
                                 {cabine});
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    const QDateTime end = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
    if (!end.isValid() || end <= QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return end;
}

const QString listingTerms = QStringLiteral(
    "Une période rend la cabine visible dans la liste publique des points de vente ; elle ne renouvelle rien "
    "d’elle-même.");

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
    QJsonObject terms = policy(c);
    terms.insert(QStringLiteral("terms_text"), listingTerms);
    const bool configured = terms.value(QLatin1String("configured")).toBool();
    const bool partners = terms.value(QLatin1String("mode")).toString() == u"partners_paid";
    const std::optional<QDateTime> until = paidUntil(c, cabine);
    QString reason = QStringLiteral("ready");
    if (!configured)
        reason = QStringLiteral("policy_not_configured");
    else if (owned)
        reason = QStringLiteral("zorvane_exempt");
    else if (!partners)
        reason = QStringLiteral("partners_disabled");
    else if (until)
        reason = QStringLiteral("subscription_active");
    QJsonObject eligibility{{QStringLiteral("is_zorvane_cabine"), owned},
                            {QStringLiteral("eligible"), owned || bool(until)},
                            {QStringLiteral("reason"), reason}};
    if (until)
        eligibility.insert(QStringLiteral("valid_until"), SandboxStore::isoTime(*until));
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
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    const QString currency = body.value(QLatin1String("currency")).toString();
    if (currency != u"USD" && currency != u"CDF")
        throw refusal(400, QStringLiteral("Devise USD ou CDF requise."), QStringLiteral("invalid_currency"));
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT mode, period_days, price_usd_units, price_cdf_units"
                                                " FROM airtime_policy WHERE id = 1"));
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT zorvane_owned FROM airtime_cabines WHERE id = ?"), {cabine});
    r.next();
    if (!p.next() || p.value(0).toString() != u"partners_paid" || r.value(0).toBool())
        throw refusal(409, QStringLiteral("Aucune période de visibilité ne peut être payée pour cette cabine."),
                      QStringLiteral("listing_not_payable"));
    const int days = p.value(1).toInt();
    const qint64 amount = currency == u"USD" ? p.value(2).toLongLong() : p.value(3).toLongLong();
    const QDateTime starts = paidUntil(c, cabine).value_or(QDateTime::currentDateTimeUtc());
    const QDateTime ends = starts.addDays(days);
    const QString id = newId();
    const QString expires = expiry(quoteMinutes);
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
        requireDesk(c, caller, cabine, false);
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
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
        if (c.balanceUnits(account, currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant pour cette période."), QStringLiteral("insufficient_funds"));
        c.store().exec(QStringLiteral("DELETE FROM airtime_listing_quotes WHERE id = ?"), {quoteId});
        const QString operation = SandboxLedger::move(c.store(), {.from = account,
                                                                  .to = SandboxLedger::fees(),
                                                                  .currency = currency,
                                                                  .units = amount,
                                                                  .kind = QStringLiteral("airtime_listing"),
                                                                  .fromText = QStringLiteral("Visibilité crédit et forfaits")})
                                      .id;
        const QDateTime starts = paidUntil(c, cabine).value_or(QDateTime::currentDateTimeUtc());
        const QString id = newId();
        c.store().exec(QStringLiteral("INSERT INTO airtime_listing_invoices (id, cabine_id, amount_units, currency,"
                                      " starts_at, ends_at, duration_days, account_number, operation_id, paid_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, cabine, amount, currency, SandboxStore::isoTime(starts),
                        SandboxStore::isoTime(starts.addDays(days)), days, caller.user.accountNumber, operation,
                        SandboxStore::now()});
        c.console(QStringLiteral("Période de visibilité payée : %1.").arg(SandboxMoney::shown(amount, currency)));
        QSqlQuery paid = c.store().exec(invoiceSelect + QStringLiteral(" WHERE id = ?"), {id});
        paid.next();
        return SandboxReply::ok({{QStringLiteral("data"), invoiceJson(paid)}});
    });
}

// GET /v1/admin/airtime/listing-policy
SandboxReply adminPolicy(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    QJsonObject answer = policy(c);
    answer.insert(QStringLiteral("terms_text"), listingTerms);
    return SandboxReply::ok(answer);
}

// POST /v1/admin/airtime/listing-policy/actions: configure_policy at the
// policy's revision; new quotes only, paid periods keep their dates.
SandboxReply configurePolicy(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_listing_policy"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT revision FROM airtime_policy WHERE id = 1"));
        const qint64 revision = q.next() ? q.value(0).toLongLong() : 0;
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (body.value(QLatin1String("action")).toString() != u"configure_policy")
            throw refusal(400, QStringLiteral("Action non reconnue."), QStringLiteral("invalid_action"));
        if (!expected.isDouble() || expected.toDouble() != double(revision))
            throw refusal(409, QStringLiteral("La politique a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        const QString mode = body.value(QLatin1String("mode")).toString();
        if (mode != u"partners_paid" && mode != u"zor_vane_only")
            throw refusal(400, QStringLiteral("Choisissez le mode public."), QStringLiteral("invalid_mode"));
        const QJsonValue usd = body.value(QLatin1String("price_usd"));
        const QJsonValue cdf = body.value(QLatin1String("price_cdf"));
        const QJsonValue days = body.value(QLatin1String("duration_days"));
        const bool empty = usd.isNull() && cdf.isNull() && days.isNull();
        qint64 usdUnits = 0;
        qint64 cdfUnits = 0;
        int period = 0;
        if (!(mode == u"zor_vane_only" && empty)) {
            usdUnits = requireAmount(usd);
            requireCurrencyStep(usdUnits, QStringLiteral("USD"));
            cdfUnits = requireAmount(cdf);
            requireCurrencyStep(cdfUnits, QStringLiteral("CDF"));
            if (!days.isDouble() || days.toDouble() != double(days.toInt()) || days.toInt() < 1 || days.toInt() > 3660)
                throw refusal(400, QStringLiteral("Durée entière de 1 à 3660 jours."), QStringLiteral("invalid_duration"));
            period = days.toInt();
        }
        c.store().exec(QStringLiteral("INSERT INTO airtime_policy (id, mode, period_days, price_usd_units, price_cdf_units,"
                                      " updated_at, revision, configured) VALUES (1, ?, ?, ?, ?, ?, 1, 1)"
                                      " ON CONFLICT (id) DO UPDATE SET mode = excluded.mode,"
                                      " period_days = excluded.period_days, price_usd_units = excluded.price_usd_units,"
                                      " price_cdf_units = excluded.price_cdf_units, updated_at = excluded.updated_at,"
                                      " revision = revision + 1, configured = 1"),
                       {mode, period, usdUnits, cdfUnits, SandboxStore::now()});
        c.console(QStringLiteral("Politique de visibilité des cabines : %1.").arg(mode));
        QJsonObject answer = policy(c);
        answer.insert(QStringLiteral("terms_text"), listingTerms);
        return SandboxReply::ok({{QStringLiteral("data"), answer}});
    });
}

// POST /v1/admin/airtime/cabines/{cabine}/actions: authorize_cabine at the
// authorisation's revision; the settlement account never changes.
SandboxReply authorizeCabine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_catalog_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString cabine = c.param(u"cabine");
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT auth_revision, settlement_account_id FROM airtime_cabine_rights"
                                                    " WHERE cabine_id = ?"),
                                     {cabine});
        if (!r.next() || body.value(QLatin1String("action")).toString() != u"authorize_cabine"
            || body.value(QLatin1String("cabine_id")).toString() != cabine)
            throw unknownCabine();
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (!expected.isDouble() || expected.toDouble() != double(r.value(0).toLongLong()))
            throw refusal(409, QStringLiteral("L’autorisation a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        if (body.value(QLatin1String("settlement_account_id")).toString() != r.value(1).toString())
            throw refusal(409, QStringLiteral("Le compte de règlement fixé ne peut pas être changé."),
                          QStringLiteral("settlement_account_fixed"));
        auto joined = [&](QLatin1String key) {
            QStringList values;
            for (const QJsonValue &value : body.value(key).toArray())
                values.append(value.toString());
            return values.join(u',');
        };
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if (reason.size() < 3 || joined(QLatin1String("allowed_providers")).isEmpty()
            || joined(QLatin1String("allowed_types")).isEmpty() || joined(QLatin1String("allowed_currencies")).isEmpty())
            throw refusal(400, QStringLiteral("Choisissez un compte réel, les réseaux, les produits et les devises ; indiquez le motif."),
                          QStringLiteral("invalid_authorization"));
        const bool active = body.value(QLatin1String("is_active")).toBool();
        c.store().exec(QStringLiteral("UPDATE airtime_cabine_rights SET auth_revision = auth_revision + 1, providers = ?,"
                                      " types = ?, currencies = ? WHERE cabine_id = ?"),
                       {joined(QLatin1String("allowed_providers")), joined(QLatin1String("allowed_types")),
                        joined(QLatin1String("allowed_currencies")), cabine});
        c.store().exec(QStringLiteral("UPDATE airtime_cabines SET authorized = ? WHERE id = ?"), {active ? 1 : 0, cabine});
        return SandboxReply::ok({{QStringLiteral("data"), QJsonObject{{QStringLiteral("cabine_id"), cabine},
                                                                      {QStringLiteral("is_active"), active}}}});
    });
}

// POST /v1/admin/airtime/cabines/{cabine}/ownership: classify_ownership at
// its revision, on a verified reference.
SandboxReply classifyCabine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    const QJsonObject body = c.body();
    return c.once(caller, QStringLiteral("airtime_catalog_action"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString cabine = c.param(u"cabine");
        QSqlQuery r = c.store().exec(QStringLiteral("SELECT own_revision FROM airtime_cabine_rights WHERE cabine_id = ?"),
                                     {cabine});
        if (!r.next() || body.value(QLatin1String("action")).toString() != u"classify_ownership")
            throw unknownCabine();
        const QJsonValue expected = body.value(QLatin1String("expected_revision"));
        if (!expected.isDouble() || expected.toDouble() != double(r.value(0).toLongLong()))
            throw refusal(409, QStringLiteral("La classification a changé. Actualisez avant une autre modification."),
                          QStringLiteral("airtime_revision_conflict"));
        const QString kind = body.value(QLatin1String("ownership_kind")).toString();
        const QString reference = body.value(QLatin1String("reference")).toString().trimmed();
        const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
        if ((kind != u"zorvane" && kind != u"partner") || reference.size() < 3 || reference.size() > 200
            || reason.size() < 10 || reason.size() > 500)
            throw refusal(400, QStringLiteral("Classification incomplète."), QStringLiteral("invalid_classification"));
        c.store().exec(QStringLiteral("UPDATE airtime_cabine_rights SET own_revision = own_revision + 1,"
                                      " own_reference = ?, own_reason = ? WHERE cabine_id = ?"),
                       {reference, reason, cabine});
        c.store().exec(QStringLiteral("UPDATE airtime_cabines SET zorvane_owned = ? WHERE id = ?"),
                       {kind == u"zorvane" ? 1 : 0, cabine});
        return SandboxReply::ok({{QStringLiteral("data"), QJsonObject{{QStringLiteral("cabine_id"), cabine},
                                                                      {QStringLiteral("is_zorvane_cabine"), kind == u"zorvane"}}}});
    });
}

void seedOffer(SandboxStore &store, const QString &id, const QString &name, const QString &provider,
               const QString &product, const QString &currency, qint64 min, qint64 max, qint64 price,
               const QString &content, const QString &validity)
{
    store.exec(QStringLiteral("INSERT INTO airtime_offers (id, name, provider, product_type, currency, min_units,"
                              " max_units, price_units, content, validity_text, active)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
               {id, name, provider, product, currency, min, max, price, content, validity});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("airtime");
    feature.addedColumns = {{"airtime_orders", "processor_user_id", "TEXT NOT NULL DEFAULT ''"},
                            {"airtime_orders", "evidence_id", "TEXT NOT NULL DEFAULT ''"},
                            {"airtime_orders", "note", "TEXT NOT NULL DEFAULT ''"}};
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
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
        store.exec(QStringLiteral("INSERT INTO airtime_cabines (id, name, agency_user_id, account_number, authorized,"
                                  " zorvane_owned) VALUES (?, 'Cabine Matonge', ?, ?, 1, 0)"),
                   {matonge, cabine.id, cabine.accountNumber});
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_rights (cabine_id, auth_revision, settlement_account_id,"
                                  " providers, types, currencies, own_revision, own_reference, own_reason)"
                                  " VALUES (?, 1, ?, 'orange,vodacom', 'free_credit,internet_bundle,mobile_bundle',"
                                  " 'CDF,USD', 1, 'CTR-PART-2026-0005', 'Contrat de partenariat signé.')"),
                   {matonge, cabine.accountId});
        const qint64 whole = SandboxMoney::unitsPerWhole;
        seedOffer(store, QStringLiteral("a17e0000-0001-4a00-9000-000000000001"), QStringLiteral("Forfait Vodacom 1 Go"),
                  QStringLiteral("vodacom"), QStringLiteral("internet_bundle"), QStringLiteral("USD"), 0, 0,
                  2 * whole + whole / 2, QStringLiteral("1 Go d’internet"), QStringLiteral("7 jours"));
        seedOffer(store, QStringLiteral("a17e0000-0002-4a00-9000-000000000002"), QStringLiteral("Forfait Vodacom appels"),
                  QStringLiteral("vodacom"), QStringLiteral("mobile_bundle"), QStringLiteral("CDF"), 0, 0, 5000 * whole,
                  QStringLiteral("60 minutes vers tous les réseaux"), QStringLiteral("30 jours"));
        seedOffer(store, QStringLiteral("a17e0000-0003-4a00-9000-000000000003"), QStringLiteral("Crédit Vodacom"),
                  QStringLiteral("vodacom"), QStringLiteral("free_credit"), QStringLiteral("CDF"), 500 * whole,
                  100000 * whole, 0, QString(), QString());
        seedOffer(store, QStringLiteral("a17e0000-0004-4a00-9000-000000000004"), QStringLiteral("Crédit Orange"),
                  QStringLiteral("orange"), QStringLiteral("free_credit"), QStringLiteral("USD"), whole, 50 * whole, 0,
                  QString(), QString());
        seedOffer(store, QStringLiteral("a17e0000-0005-4a00-9000-000000000005"), QStringLiteral("Forfait Orange 3 Go"),
                  QStringLiteral("orange"), QStringLiteral("internet_bundle"), QStringLiteral("USD"), 0, 0, 6 * whole,
                  QStringLiteral("3 Go d’internet"), QStringLiteral("30 jours"));
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_offers (cabine_id, offer_id, available, revision)"
                                  " SELECT ?, id, 1, 1 FROM airtime_offers"),
                   {matonge});
        // The platform's own cash point: its operators deliver by hand.
        const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
        store.exec(QStringLiteral("INSERT INTO airtime_cabines (id, name, agency_user_id, account_number, authorized,"
                                  " zorvane_owned) VALUES (?, 'Cabine Zorvane Gombe', '', ?, 1, 1)"),
                   {zorvaneGombe, root.accountNumber});
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_rights (cabine_id, auth_revision, settlement_account_id,"
                                  " providers, types, currencies, own_revision, own_reference, own_reason)"
                                  " VALUES (?, 1, ?, 'orange,vodacom', 'free_credit,internet_bundle,mobile_bundle',"
                                  " 'CDF,USD', 1, 'ZRV-CAB-2026-0001', 'Cabine exploitée par Zorvane.')"),
                   {zorvaneGombe, root.accountId});
        store.exec(QStringLiteral("INSERT INTO airtime_cabine_offers (cabine_id, offer_id, available, revision)"
                                  " SELECT ?, id, 1, 1 FROM airtime_offers"),
                   {zorvaneGombe});
        store.exec(QStringLiteral("INSERT INTO airtime_policy (id, mode, period_days, price_usd_units, price_cdf_units,"
                                  " updated_at, revision, configured) VALUES (1, 'partners_paid', 30, ?, ?, ?, 1, 1)"),
                   {10 * whole, 28000 * whole, SandboxStore::seedTime()});
    };
    feature.routes = {
        // Also what the operators' queue reads: the orders of the platform's
        // own cash point are processed by hand.
        {"GET", "/v1/services/airtime/capabilities", [](SandboxContext &c) {
             c.authenticate();
             QJsonObject answer = enabled();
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

} // namespace
