// The platform's own billing in the sandbox: the contracts and invoices of
// an account, a scheduled tier change, the holder's writes (accept a
// contract, pay an invoice, cancel a contract or the tier change) and
// root's (propose a contract, issue and void an invoice, generate the due
// invoices). Every write runs once per idempotency key and is recorded by
// its key, so that a client whose answer was lost can ask whether it was
// done (GET /v1/billing/requests/<key>).

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

QString nowText()
{
    return SandboxStore::isoTime(QDateTime::currentDateTimeUtc());
}

bool isRoot(const SandboxCaller &caller)
{
    return caller.user.userType == u"root";
}

void requireAccount(const SandboxCaller &caller, const QString &accountId)
{
    if (!isRoot(caller) && accountId != caller.user.accountId)
        throw accountForbidden();
}

void requireRoot(const SandboxCaller &caller)
{
    if (!isRoot(caller))
        throw refusal(403, QStringLiteral("Réservé à l’opérateur root."), QStringLiteral("root_required"));
}

// The write's key, recorded with its operation once it is done.
void recordRequest(SandboxContext &c, const SandboxCaller &caller, const QString &operation)
{
    const QString key = c.body().value(QLatin1String("idempotency_key")).toString();
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO billing_requests (key, user_id, operation, created_at)"
                                  " VALUES (?, ?, ?, ?)"),
                   {key, caller.user.id, operation, nowText()});
}

QString accountLabelOf(SandboxContext &c, const QString &accountId, QString *number)
{
    for (const SandboxDemoUser &demo : SandboxStore::demoUsers()) {
        const std::optional<SandboxUser> user = c.userById(demo.id);
        if (user && user->accountId == accountId) {
            *number = user->accountNumber;
            return QStringLiteral("Compte de ") + user->name();
        }
    }
    *number = accountId;
    return QStringLiteral("Compte Zorvane");
}

QJsonObject rowJson(SandboxContext &c, QSqlQuery &q, bool invoice)
{
    QString number;
    const QString accountId = q.value(1).toString();
    const QString label = accountLabelOf(c, accountId, &number);
    QJsonObject row{{"account_id", accountId},
                    {"label", q.value(2).toString()},
                    {"account_label", label},
                    {"zorvane_account_number", number},
                    {"amount", q.value(3).toString()},
                    {"currency", q.value(4).toString()},
                    {"status", q.value(5).toString()}};
    if (invoice) {
        row.insert("invoice_id", q.value(0).toString());
        row.insert("due_at", q.value(6).toString());
        if (!q.value(7).toString().isEmpty())
            row.insert("paid_at", q.value(7).toString());
        if (!q.value(8).toString().isEmpty()) {
            row.insert("financial_operation_id", q.value(8).toString());
            row.insert("transaction_id", q.value(8).toString());
        }
        if (!q.value(9).toString().isEmpty())
            row.insert("subscription_id", q.value(9).toString());
    } else {
        row.insert("subscription_id", q.value(0).toString());
        row.insert("starts_at", q.value(6).toString());
        row.insert("auto_pay", q.value(7).toBool());
        row.insert("contract_version", q.value(8).toInt());
        if (q.value(5).toString() == u"active")
            row.insert("next_due_at", q.value(9).toString());
    }
    return row;
}

// GET /v1/billing/subscriptions and /v1/billing/invoices
SandboxReply list(SandboxContext &c, bool invoices)
{
    const SandboxCaller caller = c.authenticate();
    QString account = c.query(QStringLiteral("account_id"));
    if (account.isEmpty() && !isRoot(caller))
        account = caller.user.accountId;
    if (!account.isEmpty())
        requireAccount(caller, account);
    const QString sql = invoices
        ? QStringLiteral("SELECT id, account_id, label, amount, currency, status, due_at, paid_at, operation_id,"
                         " subscription_id FROM billing_invoices WHERE (? = '' OR account_id = ?) ORDER BY due_at DESC")
        : QStringLiteral("SELECT id, account_id, label, amount, currency, status, starts_at, auto_pay, version,"
                         " next_due_at FROM billing_subscriptions WHERE (? = '' OR account_id = ?) ORDER BY starts_at");
    QSqlQuery q = c.store().exec(sql, {account, account});
    QJsonArray rows;
    while (q.next())
        rows.append(rowJson(c, q, invoices));
    return SandboxReply::ok({{"success", true}, {invoices ? "invoices" : "subscriptions", rows}});
}

SandboxReply subscriptions(SandboxContext &c)
{
    return list(c, false);
}

SandboxReply invoices(SandboxContext &c)
{
    return list(c, true);
}

// GET /v1/billing/accounts/{id}/tier-change
SandboxReply tierChange(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireAccount(caller, c.param(u"id"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, target_tier_code, scheduled_effective_at, monthly_amount,"
                                                " currency FROM billing_tier_changes WHERE account_id = ?"
                                                " AND state = 'scheduled'"),
                                 {c.param(u"id")});
    if (!q.next())
        return SandboxReply::ok({{"success", true}, {"pending_change", QJsonValue()}});
    return SandboxReply::ok({{"success", true},
                             {"pending_change", QJsonObject{{"change_id", q.value(0).toString()},
                                                            {"target_tier_code", q.value(1).toString()},
                                                            {"scheduled_effective_at", q.value(2).toString()},
                                                            {"monthly_amount", q.value(3).toString()},
                                                            {"currency", q.value(4).toString()},
                                                            {"state", "scheduled"}}}});
}

struct Subscription {
    QString account;
    QString amount;
    QString currency;
    QString status;
    int version = 0;
};

Subscription subscriptionOf(SandboxContext &c, const SandboxCaller &caller)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT account_id, amount, currency, status, version FROM billing_subscriptions WHERE id = ?"),
        {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Contrat introuvable."), QStringLiteral("subscription_not_found"));
    Subscription s{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toInt()};
    requireAccount(caller, s.account);
    return s;
}

// POST /v1/billing/subscriptions/{id}/consent
SandboxReply consent(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("billing_contract_consent"), c.body(), QStringLiteral("transaction_pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        const Subscription s = subscriptionOf(c, caller);
        if (s.account != caller.user.accountId || s.status != u"pending_consent")
            throw refusal(409, QStringLiteral("Ce contrat a changé. Actualisez avant de continuer."),
                          QStringLiteral("subscription_changed"));
        if (c.body().value(QLatin1String("expected_amount")).toString() != s.amount
            || c.body().value(QLatin1String("expected_version")).toInt() != s.version)
            throw refusal(409, QStringLiteral("Les conditions du contrat ont changé. Actualisez avant d’accepter."),
                          QStringLiteral("subscription_terms_changed"));
        const QString next = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addMonths(1));
        c.store().exec(QStringLiteral("UPDATE billing_subscriptions SET status = 'active', auto_pay = ?, next_due_at = ?"
                                      " WHERE id = ?"),
                       {c.body().value(QLatin1String("auto_pay")).toBool() ? 1 : 0, next, c.param(u"id")});
        recordRequest(c, caller, QStringLiteral("billing_contract_consent"));
        return SandboxReply::ok({{"success", true}, {"status", "active"}});
    });
}

// POST /v1/billing/subscriptions/{id}/cancel
SandboxReply cancelSubscription(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("billing_contract_cancel"), c.body(), QStringLiteral("transaction_pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        const Subscription s = subscriptionOf(c, caller);
        if (s.status == u"cancelled")
            throw refusal(409, QStringLiteral("Ce contrat est déjà résilié."), QStringLiteral("subscription_cancelled"));
        if (c.body().value(QLatin1String("reason")).toString().trimmed().isEmpty())
            throw refusal(400, QStringLiteral("Indiquez le motif."), QStringLiteral("reason_required"));
        c.store().exec(QStringLiteral("UPDATE billing_subscriptions SET status = 'cancelled' WHERE id = ?"), {c.param(u"id")});
        recordRequest(c, caller, QStringLiteral("billing_contract_cancel"));
        return SandboxReply::ok({{"success", true}, {"status", "cancelled"}});
    });
}

// POST /v1/billing/invoices/{id}/pay: the invoice's amount from the
// account to the service, once per key.
SandboxReply payInvoice(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("billing_invoice_pay"), c.body(), QStringLiteral("transaction_pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT account_id, label, amount, currency, status FROM billing_invoices WHERE id = ?"),
            {c.param(u"id")});
        if (!q.next())
            throw refusal(404, QStringLiteral("Facture introuvable."), QStringLiteral("invoice_not_found"));
        const QString account = q.value(0).toString();
        if (account != caller.user.accountId || c.body().value(QLatin1String("source_account_id")).toString() != account)
            throw accountForbidden();
        const QString status = q.value(4).toString();
        if (status != u"open" && status != u"past_due")
            throw refusal(409, QStringLiteral("Cette facture n’est plus à régler."), QStringLiteral("invoice_not_open"));
        const QString currency = q.value(3).toString();
        if (c.body().value(QLatin1String("expected_amount")).toString() != q.value(2).toString()
            || c.body().value(QLatin1String("currency")).toString() != currency)
            throw refusal(409, QStringLiteral("Le montant de la facture a changé. Actualisez."),
                          QStringLiteral("invoice_amount_changed"));
        const qint64 units = SandboxMoney::parseText(q.value(2).toString(), true).value_or(0);
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = SandboxLedger::fees(),
                        .currency = currency,
                        .units = units,
                        .kind = QStringLiteral("billing_invoice"),
                        .fromText = QStringLiteral("Facture Zorvane — %1").arg(q.value(1).toString())});
        c.store().exec(QStringLiteral("UPDATE billing_invoices SET status = 'paid', paid_at = ?, operation_id = ? WHERE id = ?"),
                       {nowText(), op.id, c.param(u"id")});
        recordRequest(c, caller, QStringLiteral("billing_invoice_pay"));
        return SandboxReply::ok({{"success", true}, {"status", "paid"}, {"operation_id", op.id}, {"reference", op.reference}});
    });
}

// POST /v1/billing/accounts/{id}/tier-change/cancel
SandboxReply cancelTierChange(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("billing_tier_cancel"), c.body(), QStringLiteral("transaction_pin"), [&] {
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        requireAccount(caller, c.param(u"id"));
        QSqlQuery q = c.store().exec(QStringLiteral("UPDATE billing_tier_changes SET state = 'cancelled' WHERE id = ?"
                                                    " AND account_id = ? AND state = 'scheduled'"),
                                     {c.body().value(QLatin1String("change_id")).toString(), c.param(u"id")});
        if (q.numRowsAffected() != 1)
            throw refusal(409, QStringLiteral("Aucune baisse programmée à annuler."), QStringLiteral("tier_change_missing"));
        recordRequest(c, caller, QStringLiteral("billing_tier_cancel"));
        return SandboxReply::ok({{"success", true}, {"state", "cancelled"}});
    });
}

// GET /v1/billing/requests/{key}?operation=
SandboxReply request(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT operation FROM billing_requests WHERE key = ? AND user_id = ?"), {c.param(u"key"), caller.user.id});
    const bool done = q.next() && q.value(0).toString() == c.query(QStringLiteral("operation"));
    return SandboxReply::ok({{"success", true}, {"state", done ? "completed" : "not_found"}});
}

// GET /v1/root/billing/service-availability
SandboxReply availability(SandboxContext &c)
{
    requireRoot(c.authenticate());
    QJsonObject services;
    for (const char *code : {"account_subscription", "bank_subscription", "account_tier_change", "agency_activation",
                             "bank_onboarding", "merchant_creation", "institution_creation", "paid_votes"})
        services.insert(QLatin1String(code), QJsonObject{{"available", QLatin1String(code) != QLatin1String("bank_subscription")}});
    return SandboxReply::ok({{"success", true}, {"services", services}});
}

QString rootAmountOf(SandboxContext &c)
{
    const QString amount = c.body().value(QLatin1String("amount")).toString();
    const std::optional<qint64> units = SandboxMoney::parseText(amount, true);
    if (!units)
        throw refusal(400, QStringLiteral("Montant invalide."), QStringLiteral("invalid_amount"));
    return SandboxMoney::text(*units);
}

// POST /v1/root/billing/subscriptions and /v1/root/billing/invoices
SandboxReply rootCreate(SandboxContext &c, bool invoice)
{
    const SandboxCaller caller = c.authenticate();
    const QString operation = invoice ? QStringLiteral("billing_invoice_create") : QStringLiteral("billing_contract_create");
    return c.once(caller, operation, c.body(), QStringLiteral("transaction_pin"), [&] {
        requireRoot(caller);
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        const QString account = c.body().value(QLatin1String("account_id")).toString();
        const QString label = c.body().value(QLatin1String("label")).toString().trimmed();
        const QString currency = requireCurrency(c.body().value(QLatin1String("currency")));
        if (account.isEmpty() || label.isEmpty())
            throw refusal(400, QStringLiteral("Compte et libellé requis."), QStringLiteral("billing_fields_required"));
        const QString amount = rootAmountOf(c);
        const QString id = newId();
        if (invoice) {
            c.store().exec(QStringLiteral("INSERT INTO billing_invoices (id, account_id, label, amount, currency, status,"
                                          " due_at) VALUES (?, ?, ?, ?, ?, 'open', ?)"),
                           {id, account, label, amount, currency, c.body().value(QLatin1String("due_at")).toString()});
        } else {
            c.store().exec(QStringLiteral("INSERT INTO billing_subscriptions (id, account_id, label, amount, currency,"
                                          " status, starts_at, auto_pay, version) VALUES (?, ?, ?, ?, ?,"
                                          " 'pending_consent', ?, 0, 1)"),
                           {id, account, label, amount, currency, c.body().value(QLatin1String("starts_at")).toString()});
        }
        recordRequest(c, caller, operation);
        return SandboxReply::ok({{"success", true}, {invoice ? "invoice_id" : "subscription_id", id}});
    });
}

SandboxReply rootSubscription(SandboxContext &c)
{
    return rootCreate(c, false);
}

SandboxReply rootInvoice(SandboxContext &c)
{
    return rootCreate(c, true);
}

// POST /v1/root/billing/invoices/{id}/void
SandboxReply rootVoid(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("billing_invoice_void"), c.body(), QStringLiteral("transaction_pin"), [&] {
        requireRoot(caller);
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        if (c.body().value(QLatin1String("reason")).toString().trimmed().isEmpty())
            throw refusal(400, QStringLiteral("Indiquez le motif."), QStringLiteral("reason_required"));
        QSqlQuery q = c.store().exec(QStringLiteral("UPDATE billing_invoices SET status = 'void' WHERE id = ?"
                                                    " AND status IN ('open', 'past_due')"),
                                     {c.param(u"id")});
        if (q.numRowsAffected() != 1)
            throw refusal(409, QStringLiteral("Cette facture n’est plus impayée."), QStringLiteral("invoice_not_open"));
        recordRequest(c, caller, QStringLiteral("billing_invoice_void"));
        return SandboxReply::ok({{"success", true}, {"status", "void"}});
    });
}

// POST /v1/root/billing/generate: an invoice per active contract whose due
// date passed; nothing is debited.
SandboxReply generate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireRoot(caller);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    QSqlQuery due = c.store().exec(QStringLiteral("SELECT id, account_id, label, amount, currency, next_due_at FROM"
                                                  " billing_subscriptions WHERE status = 'active' AND next_due_at <= ?"),
                                   {nowText()});
    int generated = 0;
    QList<QVariantList> rows;
    while (due.next())
        rows.append({due.value(0), due.value(1), due.value(2), due.value(3), due.value(4), due.value(5)});
    for (const QVariantList &row : rows) {
        c.store().exec(QStringLiteral("INSERT INTO billing_invoices (id, account_id, label, amount, currency, status,"
                                      " due_at, subscription_id) VALUES (?, ?, ?, ?, ?, 'open', ?, ?)"),
                       {newId(), row.at(1), row.at(2), row.at(3), row.at(4), row.at(5), row.at(0)});
        c.store().exec(QStringLiteral("UPDATE billing_subscriptions SET next_due_at = ? WHERE id = ?"),
                       {SandboxStore::isoTime(QDateTime::fromString(row.at(5).toString(), Qt::ISODate).addMonths(1)),
                        row.at(0)});
        ++generated;
    }
    return SandboxReply::ok({{"success", true}, {"generated", generated}});
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const QString start = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(1));
    store.exec(QStringLiteral("INSERT INTO billing_subscriptions (id, account_id, label, amount, currency, status,"
                              " starts_at, auto_pay, version) VALUES (?, ?, ?, '5.0000', 'USD', 'pending_consent', ?, 0, 2)"),
               {QStringLiteral("b17a0000-0001-4000-8000-00000000c001"), amani.accountId,
                QStringLiteral("Abonnement Premium Zorvane"), start});
    store.exec(QStringLiteral("INSERT INTO billing_invoices (id, account_id, label, amount, currency, status, due_at)"
                              " VALUES (?, ?, ?, '12.0000', 'USD', 'open', ?)"),
               {QStringLiteral("b17a0000-0002-4000-8000-00000000c002"), amani.accountId,
                QStringLiteral("Création de commerce — Boutique Amani"),
                SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(5))});
    store.exec(QStringLiteral("INSERT INTO billing_tier_changes (id, account_id, target_tier_code, scheduled_effective_at,"
                              " monthly_amount, currency, state) VALUES (?, ?, 'basic', ?, '0.0000', 'USD', 'scheduled')"),
               {QStringLiteral("b17a0000-0003-4000-8000-00000000c003"), amani.accountId,
                QDateTime::currentDateTimeUtc().addDays(20).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
}

const SandboxFeatureRegistration billingRegistration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("billing");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS billing_subscriptions (id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " label TEXT NOT NULL, amount TEXT NOT NULL, currency TEXT NOT NULL, status TEXT NOT NULL,"
                       " starts_at TEXT NOT NULL, auto_pay INTEGER NOT NULL DEFAULT 0, version INTEGER NOT NULL DEFAULT 1,"
                       " next_due_at TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS billing_invoices (id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " label TEXT NOT NULL, amount TEXT NOT NULL, currency TEXT NOT NULL, status TEXT NOT NULL,"
                       " due_at TEXT NOT NULL, paid_at TEXT, operation_id TEXT, subscription_id TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS billing_tier_changes (id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " target_tier_code TEXT NOT NULL, scheduled_effective_at TEXT NOT NULL,"
                       " monthly_amount TEXT NOT NULL, currency TEXT NOT NULL, state TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS billing_requests (key TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " operation TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    feature.routes = {{"GET", "/v1/billing/subscriptions", subscriptions},
                      {"GET", "/v1/billing/invoices", invoices},
                      {"GET", "/v1/billing/accounts/{id}/tier-change", tierChange},
                      {"POST", "/v1/billing/subscriptions/{id}/consent", consent},
                      {"POST", "/v1/billing/subscriptions/{id}/cancel", cancelSubscription},
                      {"POST", "/v1/billing/invoices/{id}/pay", payInvoice, 0, true},
                      {"POST", "/v1/billing/accounts/{id}/tier-change/cancel", cancelTierChange},
                      {"GET", "/v1/billing/requests/{key}", request},
                      {"GET", "/v1/root/billing/service-availability", availability},
                      {"POST", "/v1/root/billing/generate", generate},
                      {"POST", "/v1/root/billing/subscriptions", rootSubscription},
                      {"POST", "/v1/root/billing/invoices", rootInvoice},
                      {"POST", "/v1/root/billing/invoices/{id}/void", rootVoid}};
    return feature;
}()};

} // namespace
