// Bill payments of the sandbox: the billers, the follow-up of a bill in
// Zorvane, the connected REGIDESO lookup with its provider quotes, the
// payment (amount and fee reserved in the bills pot, once per key), the
// payer's payments, their cancellation (refund), the provider re-check
// that confirms a connected payment and hands the money to the biller, and
// the officers' back office for the payments settled by hand: one officer
// claims and documents, a second checks the proof and validates (the money
// goes to the biller, or back to the payer) or returns the proposal.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_images.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

struct Biller {
    const char *id;
    const char *name;
    bool connected;
    const char *secondaryLabel;
};

const Biller billerTable[] = {
    {"electricity", "SNEL Électricité", false, "Numéro de compteur"},
    {"canal_plus", "Canal+", false, "Numéro de décodeur"},
    {"regideso", "REGIDESO", true, ""},
};

const Biller *billerNamed(const QString &id)
{
    for (const Biller &biller : billerTable) {
        if (id == QLatin1String(biller.id))
            return &biller;
    }
    return nullptr;
}

QString billsPot()
{
    return SandboxLedger::heldPot(QStringLiteral("bills"));
}

// The fee of one bill: 0.50 USD or 500 FC.
qint64 billFee(const QString &currency)
{
    return currency == u"CDF" ? 500 * SandboxMoney::unitsPerWhole : SandboxMoney::unitsPerWhole / 2;
}

QString nowText()
{
    return SandboxStore::isoTime(QDateTime::currentDateTimeUtc());
}

QString billReference()
{
    return QStringLiteral("BIL-%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0')).toUpper();
}

// GET /v1/services/billers
SandboxReply billers(SandboxContext &c)
{
    c.authenticate();
    QJsonArray list;
    for (const Biller &biller : billerTable) {
        QJsonObject entry{{"id", biller.id}, {"name", biller.name}, {"provider_connected", biller.connected}};
        if (biller.connected) {
            entry.insert("reference_label", "Numéro de contrat REGIDESO");
            // The provinces REGIDESO serves (the demo contracts are in Kinshasa).
            entry.insert("provider_provinces",
                         QJsonObject{{"haut_katanga", "Haut-Katanga"}, {"ituri", "Ituri"},
                                     {"kasai_central", "Kasaï-Central"}, {"kasai_oriental", "Kasaï-Oriental"},
                                     {"kinshasa", "Kinshasa"}, {"kongo_central", "Kongo-Central"},
                                     {"kwilu", "Kwilu"}, {"lualaba", "Lualaba"}, {"maniema", "Maniema"},
                                     {"nord_kivu", "Nord-Kivu"}, {"sud_kivu", "Sud-Kivu"}, {"tshopo", "Tshopo"}});
        } else {
            entry.insert("secondary_reference_label", biller.secondaryLabel);
        }
        list.append(entry);
    }
    return SandboxReply::ok({{"success", true}, {"billers", list}});
}

// GET /v1/services/bills/balance: what Zorvane recorded for one bill, and
// the fee a payment of it in this currency adds.
SandboxReply billBalance(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString biller = c.query(QStringLiteral("biller"));
    const QString reference = c.query(QStringLiteral("customer_reference")).trimmed();
    const QString currency = requireCurrency(c.query(QStringLiteral("currency")));
    if (!billerNamed(biller) || reference.isEmpty())
        throw refusal(400, QStringLiteral("Référence client requise."), QStringLiteral("bill_reference_required"));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT total_due, amount FROM bill_payments WHERE user_id = ? AND biller = ?"
                       " AND customer_reference = ? AND currency = ? AND status NOT IN ('rejected', 'cancelled')"),
        {caller.user.id, biller, reference, currency});
    qint64 total = 0;
    qint64 paid = 0;
    while (q.next()) {
        total = std::max(total, SandboxMoney::parseText(q.value(0).toString(), true).value_or(0));
        paid += SandboxMoney::parseText(q.value(1).toString(), true).value_or(0);
    }
    const qint64 remaining = std::max<qint64>(0, total - paid);
    const QString status = total > 0 && remaining == 0 ? QStringLiteral("paid")
        : paid > 0                                      ? QStringLiteral("partial")
                                                        : QStringLiteral("open");
    return SandboxReply::ok({{"success", true},
                             {"bill_balance", QJsonObject{{"total_due", SandboxMoney::text(total)},
                                                          {"paid_amount", SandboxMoney::text(paid)},
                                                          {"balance_due", SandboxMoney::text(remaining)},
                                                          {"status", status},
                                                          // What one payment of this bill costs on top.
                                                          {"fee_amount", SandboxMoney::text(billFee(currency))}}}});
}

// POST /v1/services/bills/provider/lookup: the open REGIDESO invoices of a
// contract, each with a quote valid fifteen minutes.
SandboxReply providerLookup(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString biller = c.body().value(QLatin1String("biller")).toString();
    const QString reference = c.body().value(QLatin1String("customer_reference")).toString().trimmed();
    const QString province = c.body().value(QLatin1String("province")).toString().trimmed();
    const Biller *known = billerNamed(biller);
    if (!known || !known->connected)
        throw refusal(400, QStringLiteral("Ce fournisseur n’est pas connecté."), QStringLiteral("biller_not_connected"));
    if (reference.size() < 8 || province.isEmpty())
        throw refusal(400, QStringLiteral("Référence ou province invalide."), QStringLiteral("bill_reference_invalid"));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, number, customer_name, amount, currency FROM bill_invoices"
                       " WHERE customer_reference = ? AND province = ? AND paid = 0 ORDER BY number"),
        {reference, province});
    QJsonArray invoices;
    while (q.next()) {
        const QString currency = q.value(4).toString();
        const qint64 amount = SandboxMoney::parseText(q.value(3).toString()).value_or(0);
        const qint64 fee = billFee(currency);
        const QString quote = newId();
        const QString expires = expiry(15);
        c.store().exec(QStringLiteral("INSERT INTO bill_quotes (id, invoice_id, user_id, expires_at) VALUES (?, ?, ?, ?)"),
                       {quote, q.value(0).toString(), caller.user.id, expires});
        invoices.append(QJsonObject{{"invoice_id", q.value(0).toString()},
                                    {"invoice_number", q.value(1).toString()},
                                    {"biller", biller},
                                    {"customer_reference", reference},
                                    {"province", province},
                                    {"customer_name", q.value(2).toString()},
                                    {"amount", SandboxMoney::text(amount)},
                                    {"currency", currency},
                                    {"fee_amount", SandboxMoney::text(fee)},
                                    {"total_debited", SandboxMoney::text(amount + fee)},
                                    {"provider_quote", quote},
                                    {"expires_at", expires}});
    }
    return SandboxReply::ok({{"success", true}, {"invoices", invoices}});
}

QJsonObject paymentJson(QSqlQuery &q)
{
    const QString status = q.value(9).toString();
    const bool connected = q.value(10).toBool();
    const qint64 amount = SandboxMoney::parseText(q.value(6).toString(), true).value_or(0);
    const qint64 fee = SandboxMoney::parseText(q.value(7).toString(), true).value_or(0);
    const bool reserved = status == u"pending" || status == u"processing" || status == u"awaiting_review";
    QJsonObject payment{{"bill_payment_id", q.value(0).toString()},
                        {"settlement_status", status},
                        {"provider_connected", connected},
                        {"biller", q.value(1).toString()},
                        {"bill_label", q.value(2).toString()},
                        {"customer_reference", q.value(3).toString()},
                        {"bill_period", q.value(4).toString()},
                        {"provider_invoice_id", q.value(5).toString()},
                        {"amount", SandboxMoney::text(amount)},
                        {"fee_amount", SandboxMoney::text(fee)},
                        {"currency", q.value(8).toString()},
                        {reserved ? "total_reserved" : "total_debited", SandboxMoney::text(amount + fee)},
                        {"reference", q.value(11).toString()},
                        {"operation_id", q.value(12).toString()},
                        {"transaction_id", q.value(12).toString()},
                        {"created_at", q.value(15).toString()},
                        {"can_cancel", status == u"pending" && !connected},
                        {"can_provider_recheck", status == u"pending" && connected}};
    const auto optional = [&payment, &q](const char *key, int column) {
        if (!q.value(column).toString().isEmpty())
            payment.insert(QLatin1String(key), q.value(column).toString());
    };
    optional("user_id", 17);
    optional("customer_name", 18);
    optional("meter_number", 19);
    optional("processor_user_id", 20);
    optional("evidence_id", 21);
    optional("settlement_reference", 22);
    optional("settlement_note", 23);
    optional("proposed_outcome", 24);
    optional("review_note", 25);
    if (!q.value(13).toString().isEmpty())
        payment.insert("refund_transaction_id", q.value(13).toString());
    if (!q.value(14).toString().isEmpty())
        payment.insert("settled_at", q.value(14).toString());
    if (status == u"settled" && connected) {
        payment.insert("provider_verified", true);
        payment.insert("provider_confirmation", "confirmed");
        payment.insert("confirmation_method", "provider_api");
        payment.insert("provider_reference", q.value(16).toString());
    }
    return payment;
}

const char *paymentColumns = "id, biller, label, customer_reference, bill_period, provider_invoice_id, amount, fee,"
                             " currency, status, connected, reference, operation_id, refund_operation_id, settled_at,"
                             " created_at, provider_reference, user_id, customer_name, meter_number,"
                             " processor_user_id, evidence_id, settlement_reference, settlement_note, proposed_outcome,"
                             " review_note";

QJsonObject paymentOf(SandboxContext &c, const QString &userId, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM bill_payments WHERE id = ? AND user_id = ?")
                                     .arg(QLatin1String(paymentColumns)),
                                 {id, userId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Paiement introuvable."), QStringLiteral("bill_payment_not_found"));
    return paymentJson(q);
}

// The payer's reservation once its outcome is known (read after the
// payment's status changed): the operation takes its final status, the
// payer's history line says what became of the bill, and the answer kept
// under the payment's key tells what the key did now, so that asking after
// the key no longer reads a reservation that was settled or given back.
void closeReservation(SandboxContext &c, const QString &userId, const QString &paymentId)
{
    const QJsonObject payment = paymentOf(c, userId, paymentId);
    const QString status = payment.value("settlement_status").toString();
    const bool settled = status == u"settled";
    const QString operationId = payment.value("operation_id").toString();
    const QString label = payment.value("bill_label").toString();
    c.store().exec(QStringLiteral("UPDATE operations SET status = ? WHERE id = ?"),
                   {settled ? QStringLiteral("completed") : QStringLiteral("cancelled"), operationId});
    c.store().exec(QStringLiteral("UPDATE entries SET description = ? WHERE operation_id = ? AND entry_type = 'debit'"),
                   {(settled ? QStringLiteral("Facture réglée — %1") : QStringLiteral("Facture annulée et restituée — %1"))
                        .arg(label),
                    operationId});
    QSqlQuery kept = c.store().exec(QStringLiteral("SELECT key, response FROM intents WHERE user_id = ?"
                                                   " AND kind = 'bill_payment' AND response LIKE ?"),
                                    {userId, QStringLiteral("%\"bill_payment_id\":\"%1\"%").arg(paymentId)});
    while (kept.next()) {
        QJsonObject answer = QJsonDocument::fromJson(kept.value(1).toByteArray()).object();
        const QJsonValue sentAmount = answer.value(QLatin1String("amount"));
        for (auto it = payment.constBegin(); it != payment.constEnd(); ++it)
            answer.insert(it.key(), it.value());
        answer.remove(QLatin1String("total_reserved"));
        answer.insert("amount", sentAmount);
        answer.insert("status", status);
        answer.remove(QLatin1String("message"));
        c.store().exec(QStringLiteral("UPDATE intents SET response = ? WHERE user_id = ? AND key = ?"),
                       {QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)), userId,
                        kept.value(0).toString()});
    }
}

// POST /v1/services/bills/pay: a manual bill, or a connected invoice at its
// provider quote; the amount and the fee are reserved in the bills pot.
SandboxReply pay(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("bill_payment"), c.body(), QStringLiteral("transaction_pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        const QJsonObject body = c.body();
        const QString billerId = body.value(QLatin1String("biller")).toString();
        const Biller *biller = billerNamed(billerId);
        if (!biller)
            throw refusal(400, QStringLiteral("Fournisseur inconnu."), QStringLiteral("biller_unknown"));
        const QString currency = requireCurrency(body.value(QLatin1String("currency")));
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, currency);
        const QString reference = body.value(QLatin1String("customer_reference")).toString().trimmed();
        if (reference.isEmpty())
            throw refusal(400, QStringLiteral("Référence client requise."), QStringLiteral("bill_reference_required"));
        QString invoiceId;
        if (biller->connected) {
            const QString quote = body.value(QLatin1String("provider_quote")).toString();
            invoiceId = body.value(QLatin1String("provider_invoice_id")).toString();
            QSqlQuery q = c.store().exec(
                QStringLiteral("SELECT i.amount, i.currency, i.customer_reference, i.paid, k.expires_at"
                               " FROM bill_quotes k JOIN bill_invoices i ON i.id = k.invoice_id"
                               " WHERE k.id = ? AND k.user_id = ? AND k.invoice_id = ?"),
                {quote, caller.user.id, invoiceId});
            if (!q.next() || q.value(3).toBool() || q.value(4).toString() < nowText())
                throw quoteExpired();
            if (SandboxMoney::parseText(q.value(0).toString()).value_or(-1) != amount || q.value(1).toString() != currency
                || q.value(2).toString() != reference)
                throw refusal(409, QStringLiteral("La facture ne correspond pas au devis du fournisseur."),
                              QStringLiteral("provider_quote_mismatch"));
            c.store().exec(QStringLiteral("UPDATE bill_invoices SET paid = 1 WHERE id = ?"), {invoiceId});
        } else if (body.contains(QLatin1String("provider_quote"))) {
            throw refusal(400, QStringLiteral("Ce fournisseur est réglé manuellement."), QStringLiteral("biller_manual"));
        }
        const qint64 fee = billFee(currency);
        const QString label = body.value(QLatin1String("bill_label")).toString(QString::fromUtf8(biller->name));
        const QString billRef = billReference();
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = billsPot(),
                        .currency = currency,
                        .units = amount,
                        .fee = fee,
                        .feeTo = billsPot(),
                        .kind = QStringLiteral("bill_payment"),
                        .fromText = QStringLiteral("Facture réservée — %1").arg(label),
                        .reference = billRef,
                        .status = QStringLiteral("pending")});
        const QString id = newId();
        const QString totalDue = body.value(QLatin1String("total_due")).toString();
        c.store().exec(QStringLiteral("INSERT INTO bill_payments (id, user_id, biller, label, customer_reference,"
                                      " customer_name, meter_number, bill_period, provider_invoice_id, amount, fee,"
                                      " currency, total_due, status, connected, reference, operation_id, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?, ?, ?, ?)"),
                       {id, caller.user.id, billerId, label, reference,
                        body.value(QLatin1String("customer_name")).toString(),
                        body.value(QLatin1String("meter_number")).toString(),
                        body.value(QLatin1String("bill_period")).toString(), invoiceId, SandboxMoney::text(amount),
                        SandboxMoney::text(fee), currency,
                        totalDue.isEmpty() ? QString() : SandboxMoney::text(SandboxMoney::parseText(totalDue).value_or(0)),
                        biller->connected ? 1 : 0, op.reference, op.id, nowText()});
        c.console(QStringLiteral("Facture ") + label + u' ' + SandboxMoney::shown(amount, currency)
                  + QStringLiteral(" réservée · ") + op.reference);
        QJsonObject answer = paymentOf(c, caller.user.id, id);
        answer.insert("success", true);
        answer.insert("status", "pending");
        answer.insert("amount", body.value(QLatin1String("amount")));
        answer.insert("message", biller->connected
                                     ? QStringLiteral("Montant réservé. Confirmation du fournisseur en cours.")
                                     : QStringLiteral("Montant réservé. Le règlement sera documenté par Zorvane."));
        return SandboxReply::ok(answer);
    });
}

bool billOfficer(const SandboxCaller &caller)
{
    const QString &type = caller.user.userType;
    return type == u"admin" || type == u"superadmin" || type == u"root";
}

// What the signed-in officer may do on a payment settled by hand: nobody
// acts on his own payment, the claimer documents, another officer checks.
void officerFlags(QJsonObject &payment, const SandboxCaller &caller)
{
    const QString status = payment.value("settlement_status").toString();
    const bool own = payment.value("user_id").toString() == caller.user.id;
    const bool claimer = payment.value("processor_user_id").toString() == caller.user.id;
    payment.insert("can_claim", !own && status == u"pending");
    payment.insert("can_reject", !own && status == u"pending");
    payment.insert("can_propose", !own && claimer && status == u"processing");
    payment.insert("can_review", !own && !claimer && status == u"awaiting_review");
    payment.insert("can_cancel", false);
    static const QHash<QString, QString> messages{
        {QStringLiteral("pending"), QStringLiteral("En attente d’un responsable.")},
        {QStringLiteral("processing"), QStringLiteral("Règlement en cours de documentation.")},
        {QStringLiteral("awaiting_review"), QStringLiteral("Proposition en attente du second contrôle.")},
        {QStringLiteral("settled"), QStringLiteral("Fournisseur réglé, justificatif contrôlé.")},
        {QStringLiteral("rejected"), QStringLiteral("Montant et frais restitués au payeur.")},
        {QStringLiteral("cancelled"), QStringLiteral("Annulé par le payeur et remboursé.")}};
    payment.insert("message", messages.value(status));
}

// GET /v1/services/bills/payments (review_queue=1: the officers' queue)
SandboxReply payments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (c.query(QStringLiteral("review_queue")) == u"1") {
        if (!billOfficer(caller))
            throw refusal(403, QStringLiteral("Accès réservé aux responsables Zorvane."), QStringLiteral("forbidden"));
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM bill_payments WHERE connected = 0 ORDER BY"
                                                    " CASE status WHEN 'awaiting_review' THEN 0 WHEN 'processing' THEN 1"
                                                    " WHEN 'pending' THEN 2 ELSE 3 END, created_at DESC")
                                         .arg(QLatin1String(paymentColumns)));
        QJsonArray list;
        while (q.next()) {
            QJsonObject payment = paymentJson(q);
            officerFlags(payment, caller);
            list.append(payment);
        }
        return SandboxReply::ok({{"success", true}, {"payments", list}});
    }
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT %1 FROM bill_payments WHERE user_id = ? ORDER BY created_at DESC").arg(QLatin1String(paymentColumns)),
        {caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(paymentJson(q));
    return SandboxReply::ok({{"success", true}, {"payments", list}});
}

// GET /v1/services/bills/payments/{id}
SandboxReply payment(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject answer = paymentOf(c, caller.user.id, c.param(u"id"));
    answer.insert("success", true);
    return SandboxReply::ok(answer);
}

// POST /v1/services/bills/payments/{id}/cancel: a manual reservation not
// yet claimed, refunded from the bills pot.
SandboxReply cancel(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("bill_cancel"), c.body(), QStringLiteral("pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
        const QJsonObject record = paymentOf(c, caller.user.id, c.param(u"id"));
        if (!record.value("can_cancel").toBool())
            throw refusal(409, QStringLiteral("Cette réservation ne peut plus être annulée."),
                          QStringLiteral("bill_payment_not_cancellable"));
        const QString currency = record.value("currency").toString();
        const qint64 total = SandboxMoney::parseText(record.value("amount").toString()).value_or(0)
            + SandboxMoney::parseText(record.value("fee_amount").toString(), true).value_or(0);
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = billsPot(),
                        .to = caller.user.accountId,
                        .currency = currency,
                        .units = total,
                        .kind = QStringLiteral("bill_refund"),
                        .toText = QStringLiteral("Facture restituée — %1").arg(record.value("bill_label").toString())});
        c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'cancelled', refund_operation_id = ? WHERE id = ?"),
                       {op.id, record.value("bill_payment_id").toString()});
        closeReservation(c, caller.user.id, record.value("bill_payment_id").toString());
        QJsonObject answer = paymentOf(c, caller.user.id, c.param(u"id"));
        answer.insert("success", true);
        return SandboxReply::ok(answer);
    });
}

// POST /v1/services/bills/payments/{id}/provider-recheck: REGIDESO confirms
// a connected payment; the reserved amount goes to the biller, the fee to
// the service.
SandboxReply providerRecheck(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QJsonObject record = paymentOf(c, caller.user.id, c.param(u"id"));
    if (!record.value("provider_connected").toBool())
        throw refusal(409, QStringLiteral("Ce paiement n’est pas relié à un fournisseur."),
                      QStringLiteral("bill_payment_not_connected"));
    if (record.value("settlement_status").toString() == u"pending") {
        const QString currency = record.value("currency").toString();
        const qint64 amount = SandboxMoney::parseText(record.value("amount").toString()).value_or(0);
        const qint64 fee = SandboxMoney::parseText(record.value("fee_amount").toString(), true).value_or(0);
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = billsPot(),
                                                                    .to = SandboxLedger::outside(u"regideso"),
                                                                    .currency = currency,
                                                                    .units = amount,
                                                                    .kind = QStringLiteral("bill_settlement")});
        SandboxLedger::move(c.store(), {.from = billsPot(),
                                        .to = SandboxLedger::fees(),
                                        .currency = currency,
                                        .units = fee,
                                        .kind = QStringLiteral("bill_settlement"),
                                        .operationId = op.id});
        c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'settled', settled_at = ?, provider_reference = ?"
                                      " WHERE id = ?"),
                       {nowText(), QStringLiteral("RG-") + op.reference.right(6), record.value("bill_payment_id").toString()});
        closeReservation(c, caller.user.id, record.value("bill_payment_id").toString());
        record = paymentOf(c, caller.user.id, c.param(u"id"));
    }
    record.insert("success", true);
    return SandboxReply::ok(record);
}

// One payment of the officers' queue with the caller's flags.
QJsonObject queuedPayment(SandboxContext &c, const SandboxCaller &caller)
{
    if (!billOfficer(caller))
        throw refusal(403, QStringLiteral("Accès réservé aux responsables Zorvane."), QStringLiteral("forbidden"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM bill_payments WHERE id = ? AND connected = 0")
                                     .arg(QLatin1String(paymentColumns)),
                                 {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Paiement introuvable."), QStringLiteral("bill_payment_not_found"));
    QJsonObject payment = paymentJson(q);
    officerFlags(payment, caller);
    return payment;
}

QString bodyText(SandboxContext &c, const char *key)
{
    return c.body().value(QLatin1String(key)).toString().trimmed();
}

SandboxReply queueAnswer(SandboxContext &c, const SandboxCaller &caller)
{
    QJsonObject answer = queuedPayment(c, caller);
    answer.insert("success", true);
    return SandboxReply::ok(answer);
}

// Runs one officer action once per key, after the PIN and the flag the
// service gives the caller for it.
template <typename Action>
SandboxReply officerAction(SandboxContext &c, const char *kind, const char *flag, Action &&action)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QString::fromLatin1(kind), c.body(), QStringLiteral("pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
        const QJsonObject payment = queuedPayment(c, caller);
        if (!payment.value(QLatin1String(flag)).toBool())
            throw refusal(409, QStringLiteral("Cette étape n’est pas ouverte pour vous sur ce dossier."),
                          QStringLiteral("bill_settlement_step_refused"));
        action(caller, payment);
        return queueAnswer(c, caller);
    });
}

qint64 paymentUnits(const QJsonObject &payment, const char *key)
{
    return SandboxMoney::parseText(payment.value(QLatin1String(key)).toString(), true).value_or(0);
}

// The reserved amount and fee back to the payer.
QString refundPayer(SandboxContext &c, const QJsonObject &payment)
{
    const SandboxDemoUser *payer = nullptr;
    for (const SandboxDemoUser &user : SandboxStore::demoUsers())
        if (user.id == payment.value("user_id").toString())
            payer = &user;
    if (!payer)
        throw refusal(409, QStringLiteral("Payeur introuvable."), QStringLiteral("bill_payer_unknown"));
    const SandboxOperation op = SandboxLedger::move(
        c.store(), {.from = billsPot(),
                    .to = payer->accountId,
                    .currency = payment.value("currency").toString(),
                    .units = paymentUnits(payment, "amount") + paymentUnits(payment, "fee_amount"),
                    .kind = QStringLiteral("bill_refund"),
                    .toText = QStringLiteral("Facture restituée — %1").arg(payment.value("bill_label").toString())});
    return op.id;
}

// POST /v1/services/bills/payments/{id}/claim
SandboxReply claim(SandboxContext &c)
{
    return officerAction(c, "bill_claim", "can_claim", [&](const SandboxCaller &caller, const QJsonObject &payment) {
        c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'processing', processor_user_id = ? WHERE id = ?"),
                       {caller.user.id, payment.value("bill_payment_id").toString()});
    });
}

// POST /v1/services/bills/payments/{id}/propose: the real outcome with its
// proof and reference, for a second officer to check.
SandboxReply propose(SandboxContext &c)
{
    return officerAction(c, "bill_propose", "can_propose", [&](const SandboxCaller &, const QJsonObject &payment) {
        const QString outcome = bodyText(c, "outcome");
        if (outcome != u"settled" && outcome != u"rejected")
            throw refusal(400, QStringLiteral("Résultat inconnu."), QStringLiteral("invalid_outcome"));
        QString evidence = payment.value("evidence_id").toString();
        if (evidence.isEmpty()) {
            evidence = bodyText(c, "evidence_id");
            QSqlQuery q = c.store().exec(
                QStringLiteral("SELECT 1 FROM funding_evidence WHERE id = ? AND purpose = 'bill_payment'"), {evidence});
            if (!q.next())
                throw refusal(400, QStringLiteral("Justificatif introuvable."), QStringLiteral("evidence_not_found"));
        }
        const QString reference = payment.value("settlement_reference").toString().isEmpty()
            ? bodyText(c, "settlement_reference")
            : payment.value("settlement_reference").toString();
        if (reference.size() < 8 || reference.size() > 160)
            throw refusal(400, QStringLiteral("Référence vérifiable de 8 à 160 caractères."),
                          QStringLiteral("invalid_reference"));
        if (bodyText(c, "note").size() < 10)
            throw refusal(400, QStringLiteral("Précisez au moins 10 caractères."), QStringLiteral("invalid_note"));
        if (outcome == u"rejected" && !c.body().value(QLatin1String("confirm_no_supplier_payment")).toBool())
            throw refusal(400, QStringLiteral("Attestez l’absence de règlement fournisseur."),
                          QStringLiteral("attestation_required"));
        c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'awaiting_review', evidence_id = ?,"
                                      " settlement_reference = ?, settlement_note = ?, proposed_outcome = ?,"
                                      " review_note = NULL WHERE id = ?"),
                       {evidence, reference, bodyText(c, "note"), outcome, payment.value("bill_payment_id").toString()});
    });
}

// POST /v1/services/bills/payments/{id}/review: the second check. Approved,
// the reserve goes to the biller (its fee to the service) or back to the
// payer; returned, the proposal waits for precision.
SandboxReply review(SandboxContext &c)
{
    return officerAction(c, "bill_review", "can_review", [&](const SandboxCaller &, const QJsonObject &payment) {
        const QString decision = bodyText(c, "decision");
        const QString note = bodyText(c, "note");
        const QString id = payment.value("bill_payment_id").toString();
        if (decision != u"approve" && decision != u"return")
            throw refusal(400, QStringLiteral("Décision inconnue."), QStringLiteral("invalid_decision"));
        if (note.size() < 10)
            throw refusal(400, QStringLiteral("Précisez au moins 10 caractères."), QStringLiteral("invalid_note"));
        if (decision == u"return") {
            c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'processing', proposed_outcome = NULL,"
                                          " review_note = ? WHERE id = ?"),
                           {note, id});
            return;
        }
        if (payment.value("proposed_outcome").toString() == u"rejected") {
            if (!c.body().value(QLatin1String("confirm_no_supplier_payment")).toBool())
                throw refusal(400, QStringLiteral("Attestez l’absence de règlement fournisseur."),
                              QStringLiteral("attestation_required"));
            const QString refund = refundPayer(c, payment);
            c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'rejected', review_note = ?,"
                                          " refund_operation_id = ? WHERE id = ?"),
                           {note, refund, id});
            closeReservation(c, payment.value("user_id").toString(), id);
            return;
        }
        const QString currency = payment.value("currency").toString();
        const SandboxOperation op = SandboxLedger::move(c.store(), {.from = billsPot(),
                                                                    .to = SandboxLedger::outside(payment.value("biller").toString()),
                                                                    .currency = currency,
                                                                    .units = paymentUnits(payment, "amount"),
                                                                    .kind = QStringLiteral("bill_settlement")});
        SandboxLedger::move(c.store(), {.from = billsPot(),
                                        .to = SandboxLedger::fees(),
                                        .currency = currency,
                                        .units = paymentUnits(payment, "fee_amount"),
                                        .kind = QStringLiteral("bill_settlement"),
                                        .operationId = op.id});
        c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'settled', review_note = ?, settled_at = ?"
                                      " WHERE id = ?"),
                       {note, nowText(), id});
        closeReservation(c, payment.value("user_id").toString(), id);
    });
}

// POST /v1/services/bills/payments/{id}/reject: refused before anybody
// claimed it; amount and fee back to the payer.
SandboxReply rejectPending(SandboxContext &c)
{
    return officerAction(c, "bill_reject", "can_reject", [&](const SandboxCaller &, const QJsonObject &payment) {
        const QString reason = bodyText(c, "reason");
        if (reason.size() < 10)
            throw refusal(400, QStringLiteral("Précisez au moins 10 caractères."), QStringLiteral("invalid_reason"));
        const QString refund = refundPayer(c, payment);
        c.store().exec(QStringLiteral("UPDATE bill_payments SET status = 'rejected', review_note = ?,"
                                      " refund_operation_id = ? WHERE id = ?"),
                       {reason, refund, payment.value("bill_payment_id").toString()});
        closeReservation(c, payment.value("user_id").toString(), payment.value("bill_payment_id").toString());
    });
}

// The seeded proof: a picture standing for the supplier's paper receipt, a
// portrait ticket with the biller's band, its lines, the total and the
// counter's stamp, at the size of a photo a phone sends scaled down.
QByteArray billReceiptPicture()
{
    QImage image(360, 540, QImage::Format_RGB32);
    image.fill(QColor(0xd9, 0xd4, 0xc8));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect paper(30, 24, 300, 492);
    painter.fillRect(paper, QColor(0xfb, 0xfa, 0xf5));
    painter.fillRect(paper.left(), paper.top(), paper.width(), 58, QColor(0x0b, 0x4f, 0x9c));
    painter.fillRect(paper.left() + 20, paper.top() + 20, 120, 18, QColor(0xf2, 0xc1, 0x1d));
    for (int line = 0; line < 9; ++line)
        painter.fillRect(paper.left() + 22, paper.top() + 92 + line * 30, line % 3 == 2 ? 150 : 256, 9,
                         QColor(0x8a, 0x86, 0x7c));
    painter.fillRect(paper.left() + 22, paper.top() + 378, 256, 2, QColor(0x44, 0x40, 0x3a));
    painter.fillRect(paper.left() + 150, paper.top() + 396, 128, 16, QColor(0x2b, 0x28, 0x24));
    painter.setPen(QPen(QColor(0x3b, 0x6e, 0xb8), 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPoint(paper.left() + 80, paper.top() + 432), 42, 42);
    painter.end();
    return SandboxImages::png(image);
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const QString kin = QStringLiteral("kinshasa");
    // The invoices and bills are of this Kinshasa month (Bintou's first
    // REGIDESO invoice of the month before): their numbers carry it.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDate today = SandboxStore::kinshasaDay(now);
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    const QString lastMonth = today.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
    const struct {
        const char *id;
        bool lastMonth;
        const char *sequence;
        const char *reference;
        const char *name;
        const char *amount;
        const char *currency;
    } invoices[] = {
        {"b1a70000-0001-4000-8000-000000000001", true, "0412", "RG-00123456", "Bintou Kalala", "18.4000", "USD"},
        {"b1a70000-0002-4000-8000-000000000002", false, "0412", "RG-00123456", "Bintou Kalala", "21.7500", "USD"},
        {"b1a70000-0003-4000-8000-000000000003", false, "0977", "RG-00765432", "Amani Mukendi", "45000.0000", "CDF"},
    };
    for (const auto &invoice : invoices)
        store.exec(QStringLiteral("INSERT INTO bill_invoices (id, number, customer_reference, province, customer_name,"
                                  " amount, currency, paid) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                   {QString::fromLatin1(invoice.id),
                    QStringLiteral("RG-%1-%2").arg(invoice.lastMonth ? lastMonth : month, QLatin1String(invoice.sequence)),
                    QString::fromLatin1(invoice.reference), kin, QString::fromUtf8(invoice.name),
                    QString::fromLatin1(invoice.amount), QString::fromLatin1(invoice.currency)});
    // The arrears of Amani's second contract (a shop meter), far above what
    // she holds in francs: its payment is refused before any PIN. Its number
    // names no month.
    store.exec(QStringLiteral("INSERT INTO bill_invoices (id, number, customer_reference, province, customer_name,"
                              " amount, currency, paid) VALUES (?, 'RG-ARR-0978', 'RG-00765433', ?, ?, '2500000.0000',"
                              " 'CDF', 0)"),
               {QStringLiteral("b1a70000-0004-4000-8000-000000000004"), kin, QStringLiteral("Amani Mukendi")});
    // Bintou's Canal+ subscription, reserved and waiting for the officers.
    const qint64 amount = 25 * SandboxMoney::unitsPerWhole;
    const qint64 fee = billFee(QStringLiteral("USD"));
    SandboxLedger::open(store, billsPot(), QStringLiteral("USD"), amount + fee);
    store.exec(QStringLiteral("INSERT INTO bill_payments (id, user_id, biller, label, customer_reference, customer_name,"
                              " meter_number, bill_period, provider_invoice_id, amount, fee, currency, total_due, status,"
                              " connected, reference, operation_id, created_at) VALUES (?, ?, 'canal_plus', 'Canal+',"
                              " 'CP-88451200', 'Bintou Kalala', 'DEC-4471', ?, '', ?, ?, 'USD', ?, 'pending', 0,"
                              " 'BIL-5C1E0A9B7D3F2468', '5c1e0a9b-7d3f-4468-8a2b-000000000001', ?)"),
               {QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-00000000b111"), bintou.id, month, SandboxMoney::text(amount),
                SandboxMoney::text(fee), SandboxMoney::text(amount), SandboxStore::isoTime(now.addDays(-2))});
    // Amani's SNEL bill, claimed and documented by admin@ with the
    // supplier's receipt: it waits for a second officer (root@).
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &admin = SandboxStore::demoUser(u"admin");
    const qint64 snel = 40 * SandboxMoney::unitsPerWhole;
    SandboxLedger::open(store, billsPot(), QStringLiteral("USD"), snel + fee);
    const QString evidence = QStringLiteral("e71d0000-0001-4000-8000-00000000b222");
    store.exec(QStringLiteral("INSERT INTO funding_evidence (id, user_id, purpose, file_name, bytes, created_at)"
                              " VALUES (?, ?, 'bill_payment', 'recu-snel.png', ?, ?)"),
               {evidence, admin.id, billReceiptPicture(), SandboxStore::now()});
    store.exec(QStringLiteral("INSERT INTO bill_payments (id, user_id, biller, label, customer_reference, customer_name,"
                              " meter_number, bill_period, provider_invoice_id, amount, fee, currency, total_due, status,"
                              " connected, reference, operation_id, created_at, processor_user_id, evidence_id,"
                              " settlement_reference, settlement_note, proposed_outcome) VALUES (?, ?, 'electricity',"
                              " 'SNEL Électricité', 'SN-44120987', 'Amani Mukendi', 'CPT-7781', ?, '', ?, ?,"
                              " 'USD', ?, 'awaiting_review', 0, 'BIL-5C1E0A9B7D3F2469', "
                              " '5c1e0a9b-7d3f-4468-8a2b-000000000002', ?, ?, ?, ?,"
                              " 'Reçu SNEL remis au guichet de Gombe, montant vérifié.', 'settled')"),
               {QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-00000000b222"), amani.id, month, SandboxMoney::text(snel),
                SandboxMoney::text(fee), SandboxMoney::text(snel), SandboxStore::isoTime(now.addDays(-1)), admin.id,
                evidence, QStringLiteral("SNEL-ACQ-%1-0077").arg(month)});
}

const SandboxFeatureRegistration billsRegistration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("bills");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS bill_invoices (id TEXT PRIMARY KEY, number TEXT NOT NULL,"
                       " customer_reference TEXT NOT NULL, province TEXT NOT NULL, customer_name TEXT NOT NULL,"
                       " amount TEXT NOT NULL, currency TEXT NOT NULL, paid INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bill_quotes (id TEXT PRIMARY KEY, invoice_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS bill_payments (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " biller TEXT NOT NULL, label TEXT NOT NULL, customer_reference TEXT NOT NULL,"
                       " customer_name TEXT, meter_number TEXT, bill_period TEXT, provider_invoice_id TEXT,"
                       " amount TEXT NOT NULL, fee TEXT NOT NULL, currency TEXT NOT NULL, total_due TEXT,"
                       " status TEXT NOT NULL, connected INTEGER NOT NULL, reference TEXT NOT NULL,"
                       " operation_id TEXT NOT NULL, refund_operation_id TEXT, settled_at TEXT,"
                       " provider_reference TEXT, created_at TEXT NOT NULL, processor_user_id TEXT,"
                       " evidence_id TEXT, settlement_reference TEXT, settlement_note TEXT, proposed_outcome TEXT,"
                       " review_note TEXT)"),
    };
    // Data files of an earlier version gain the back office's columns.
    for (const char *column : {"processor_user_id", "evidence_id", "settlement_reference", "settlement_note",
                               "proposed_outcome", "review_note"})
        feature.addedColumns.append({"bill_payments", column, "TEXT"});
    feature.seed = seed;
    feature.routes = {{"GET", "/v1/services/billers", billers},
                      {"GET", "/v1/services/bills/balance", billBalance},
                      {"POST", "/v1/services/bills/provider/lookup", providerLookup},
                      {"POST", "/v1/services/bills/pay", pay, 0, true},
                      {"GET", "/v1/services/bills/payments", payments},
                      {"GET", "/v1/services/bills/payments/{id}", payment},
                      {"POST", "/v1/services/bills/payments/{id}/cancel", cancel, 0, true},
                      {"POST", "/v1/services/bills/payments/{id}/provider-recheck", providerRecheck, 0, true, false, false,
                       true},
                      {"POST", "/v1/services/bills/payments/{id}/claim", claim},
                      {"POST", "/v1/services/bills/payments/{id}/propose", propose},
                      {"POST", "/v1/services/bills/payments/{id}/review", review, 0, true},
                      {"POST", "/v1/services/bills/payments/{id}/reject", rejectPending, 0, true}};
    return feature;
}()};

} // namespace
