// The salaries of the platform's own personnel, for root: the payroll
// dossier of a staff number (its linked personal account, its salaries
// page by page) and the proposals that change it, each waiting for a
// second root (202, `requires_second_approval`). Staff number 7 is linked
// to Bintou's personal account and has an approved salary for November.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDate>
#include <QJsonDocument>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

constexpr int pageSize = 20;

SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Action réservée à root."), QStringLiteral("root_required"));
    return caller;
}

int staffNumberOf(SandboxContext &c)
{
    bool ok = false;
    const int n = c.param(u"n").toInt(&ok);
    if (!ok || n < 1 || n > 1000)
        throw refusal(404, QStringLiteral("Membre du personnel introuvable."), QStringLiteral("personnel_not_found"));
    return n;
}

// GET /v1/root/personnel/{n}/payroll?offset=
SandboxReply page(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const int n = staffNumberOf(c);
    const int offset = qMax(0, c.query(QStringLiteral("offset")).toInt());
    QSqlQuery d = c.store().exec(QStringLiteral("SELECT staff_role, source_configured, beneficiary_user_id, beneficiary_role,"
                                                " beneficiary_status FROM personnel_payroll WHERE staff_number = ?"),
                                 {n});
    QJsonObject dossier{{"user_number", n}, {"can_prepare", false}, {"source_configured", false}, {"entries", QJsonArray()}};
    if (!d.next())
        return SandboxReply::ok(dossier);
    dossier.insert("can_prepare", true);
    dossier.insert("staff_role", d.value(0).toString());
    dossier.insert("source_configured", d.value(1).toInt() == 1);
    if (const std::optional<SandboxUser> b = c.userById(d.value(2).toString()))
        dossier.insert("beneficiary", QJsonObject{{"status", d.value(4).toString()}, {"staff_role", d.value(3).toString()},
                                                  {"personal_name", b->name()}, {"personal_number", b->accountNumber}});
    QSqlQuery e = c.store().exec(QStringLiteral("SELECT id, status, period_start, period_end, units, currency, paid_at, reference,"
                                                " operation_id FROM personnel_salaries WHERE staff_number = ?"
                                                " ORDER BY period_start DESC LIMIT ? OFFSET ?"),
                                 {n, pageSize + 1, offset});
    QJsonArray entries;
    while (e.next() && entries.size() < pageSize)
        entries.append(QJsonObject{{"payroll_id", e.value(0).toString()}, {"status", e.value(1).toString()},
                                   {"period_start", e.value(2).toString()}, {"period_end", e.value(3).toString()},
                                   {"amount", SandboxMoney::text(e.value(4).toLongLong())}, {"currency", e.value(5).toString()},
                                   {"paid_at", e.value(6).toString()}, {"reference", e.value(7).toString()},
                                   {"payment_operation_id", e.value(8).toString()}});
    dossier.insert("entries", entries);
    if (e.isValid())
        dossier.insert("next_offset", offset + pageSize);
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT id, operation FROM personnel_proposals WHERE staff_number = ?"
                                                " AND status = 'pending'"),
                                 {n});
    QJsonArray pending;
    while (p.next())
        pending.append(QJsonObject{{"approval_id", p.value(0).toString()}, {"operation", p.value(1).toString()}});
    dossier.insert("pending_proposals", pending);
    Q_UNUSED(caller);
    return SandboxReply::ok(dossier);
}

// POST /v1/root/personnel/{n}/payroll/proposals
SandboxReply proposal(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const int n = staffNumberOf(c);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString operation = body.value(QLatin1String("operation")).toString();
    QJsonObject kept = body;
    kept.remove(QStringLiteral("transaction_pin"));
    if (operation == u"link") {
        const std::optional<SandboxUser> user = c.findRecipient(body.value(QLatin1String("personal_account_number")).toString());
        if (!user || user->product != u"money")
            throw refusal(422, QStringLiteral("Compte personnel introuvable."), QStringLiteral("personal_account_not_found"));
    } else if (operation == u"salary") {
        const qint64 units = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(units, requireCurrency(body.value(QLatin1String("currency"))));
        const QDate from = QDate::fromString(body.value(QLatin1String("period_start")).toString(), Qt::ISODate);
        const QDate to = QDate::fromString(body.value(QLatin1String("period_end")).toString(), Qt::ISODate);
        if (!from.isValid() || !to.isValid() || from > to)
            throw refusal(400, QStringLiteral("Période du salaire invalide."), QStringLiteral("invalid_period"));
    } else if (operation == u"cancel") {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM personnel_salaries WHERE id = ? AND staff_number = ?"
                                                    " AND status = 'approved'"),
                                     {body.value(QLatin1String("payroll_id")).toString(), n});
        if (!q.next())
            throw refusal(409, QStringLiteral("Ce salaire ne peut plus être annulé."), QStringLiteral("salary_not_cancellable"));
    } else if (operation != u"unlink") {
        throw refusal(400, QStringLiteral("Opération inconnue."), QStringLiteral("invalid_operation"));
    }
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO personnel_proposals (id, staff_number, operation, body, requested_by, status,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, 'pending', ?)"),
                   {id, n, operation, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)), caller.user.id,
                    SandboxStore::now()});
    c.console(QStringLiteral("Paie du personnel n° %1 : proposition %2 en attente d’un autre root.").arg(n).arg(operation));
    SandboxReply reply = SandboxReply::ok({{"requires_second_approval", true}, {"approval_id", id}, {"approval_status", "pending"}});
    reply.status = 202;
    return reply;
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-personnel-payroll");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_payroll (staff_number INTEGER PRIMARY KEY, staff_role TEXT NOT NULL,"
                       " source_configured INTEGER NOT NULL, beneficiary_user_id TEXT, beneficiary_role TEXT,"
                       " beneficiary_status TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_salaries (id TEXT PRIMARY KEY, staff_number INTEGER NOT NULL,"
                       " status TEXT NOT NULL, period_start TEXT NOT NULL, period_end TEXT NOT NULL, units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, paid_at TEXT, reference TEXT, operation_id TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_proposals (id TEXT PRIMARY KEY, staff_number INTEGER NOT NULL,"
                       " operation TEXT NOT NULL, body TEXT NOT NULL, requested_by TEXT NOT NULL, status TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_payroll VALUES (7, 'support', 1, ?, 'support', 'active')"),
                   {bintou.id});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_salaries (id, staff_number, status, period_start, period_end,"
                                  " units, currency) VALUES ('5a1a7000-0007-4a00-8000-000000000011', 7, 'approved', '2026-11-01',"
                                  " '2026-11-30', 4500000, 'USD')"));
    };
    feature.routes = {
        {"GET", "/v1/root/personnel/{n}/payroll", page},
        {"POST", "/v1/root/personnel/{n}/payroll/proposals", proposal},
    };
    return feature;
}()};

} // namespace
