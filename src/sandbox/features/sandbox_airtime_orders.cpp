// Airtime: an order's actions at its revision (the buyer's cancellation
// and reauthorisation, the cash point's claim, delivery, failure and
// settlement) and the platform operators' queue of the platform's own
// cash point's orders.

#include "sandbox_airtime_internal.h"

namespace SandboxAirtimeFeature {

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

} // namespace SandboxAirtimeFeature
