// Bill payments of the sandbox: the billers, the follow-up of a bill in
// Zorvane, the connected REGIDESO lookup with its provider quotes, the
// payment (amount and fee reserved in the bills pot, once per key), the
// payer's payments, their cancellation (refund) and the provider re-check
// that confirms a connected payment and hands the money to the biller.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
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
            entry.insert("provider_provinces", QJsonObject{{"kinshasa", "Kinshasa"}, {"kongo_central", "Kongo-Central"}});
        } else {
            entry.insert("secondary_reference_label", biller.secondaryLabel);
        }
        list.append(entry);
    }
    return SandboxReply::ok({{"success", true}, {"billers", list}});
}

// GET /v1/services/bills/balance: what Zorvane recorded for one bill.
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
                                                          {"status", status}}}});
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
                             " created_at, provider_reference";

QJsonObject paymentOf(SandboxContext &c, const QString &userId, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM bill_payments WHERE id = ? AND user_id = ?")
                                     .arg(QLatin1String(paymentColumns)),
                                 {id, userId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Paiement introuvable."), QStringLiteral("bill_payment_not_found"));
    return paymentJson(q);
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
        const QString label = body.value(QLatin1String("bill_label")).toString(QLatin1String(biller->name));
        const QString billRef = billReference();
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = billsPot(),
                        .currency = currency,
                        .units = amount,
                        .fee = fee,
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
        c.console(QStringLiteral("Facture ") + label + u' ' + SandboxMoney::text(amount) + u' ' + currency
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

// GET /v1/services/bills/payments
SandboxReply payments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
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
        record = paymentOf(c, caller.user.id, c.param(u"id"));
    }
    record.insert("success", true);
    return SandboxReply::ok(record);
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const QString kin = QStringLiteral("kinshasa");
    const struct {
        const char *id;
        const char *number;
        const char *reference;
        const char *name;
        const char *amount;
        const char *currency;
    } invoices[] = {
        {"b1a70000-0001-4000-8000-000000000001", "RG-2026-11-0412", "RG-00123456", "Bintou Kalala", "18.4000", "USD"},
        {"b1a70000-0002-4000-8000-000000000002", "RG-2026-12-0412", "RG-00123456", "Bintou Kalala", "21.7500", "USD"},
        {"b1a70000-0003-4000-8000-000000000003", "RG-2026-12-0977", "RG-00765432", "Amani Mukendi", "45000.0000", "CDF"},
    };
    for (const auto &invoice : invoices)
        store.exec(QStringLiteral("INSERT INTO bill_invoices (id, number, customer_reference, province, customer_name,"
                                  " amount, currency, paid) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                   {QString::fromLatin1(invoice.id), QString::fromLatin1(invoice.number),
                    QString::fromLatin1(invoice.reference), kin, QString::fromUtf8(invoice.name),
                    QString::fromLatin1(invoice.amount), QString::fromLatin1(invoice.currency)});
    // Bintou's Canal+ subscription, reserved and waiting for the officers.
    const qint64 amount = 25 * SandboxMoney::unitsPerWhole;
    const qint64 fee = billFee(QStringLiteral("USD"));
    SandboxLedger::open(store, billsPot(), QStringLiteral("USD"), amount + fee);
    store.exec(QStringLiteral("INSERT INTO bill_payments (id, user_id, biller, label, customer_reference, customer_name,"
                              " meter_number, bill_period, provider_invoice_id, amount, fee, currency, total_due, status,"
                              " connected, reference, operation_id, created_at) VALUES (?, ?, 'canal_plus', 'Canal+',"
                              " 'CP-88451200', 'Bintou Kalala', 'DEC-4471', '2026-12', '', ?, ?, 'USD', ?, 'pending', 0,"
                              " 'BIL-5C1E0A9B7D3F2468', '5c1e0a9b-7d3f-4468-8a2b-000000000001', ?)"),
               {QStringLiteral("5c1e0a9b-7d3f-4468-8a2b-00000000b111"), bintou.id, SandboxMoney::text(amount),
                SandboxMoney::text(fee), SandboxMoney::text(amount),
                SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-2))});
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
                       " provider_reference TEXT, created_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    feature.routes = {{"GET", "/v1/services/billers", billers},
                      {"GET", "/v1/services/bills/balance", billBalance},
                      {"POST", "/v1/services/bills/provider/lookup", providerLookup},
                      {"POST", "/v1/services/bills/pay", pay, 0, true},
                      {"GET", "/v1/services/bills/payments", payments},
                      {"GET", "/v1/services/bills/payments/{id}", payment},
                      {"POST", "/v1/services/bills/payments/{id}/cancel", cancel, 0, true},
                      {"POST", "/v1/services/bills/payments/{id}/provider-recheck", providerRecheck, 0, true}};
    return feature;
}()};

} // namespace
