// The root workspace's own reads and section writes: the dashboard (figures
// of the demo world, the latest operations and the daily activity of thirty
// days, amounts as exact decimal texts), the module indicators, the control
// center's lists (work queue, alerts, data quality, support, business rules,
// entity health, documents, cash closures, accounting, decision history),
// the view of a user's account, the detail of an entity, the six CSV
// exports, and the writes of the sections: support actions, closure
// reviews, document reminders, internal notes and the reversal of an
// operation (a money route, once per operation). Every route serves the
// root role only.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTimeZone>

using namespace SandboxHandlers;

namespace {

using SandboxRoot::limitOf;
using SandboxRoot::recordAction;
using SandboxRoot::requireRoot;

// Reads one mandatory text of the request body. A field that is missing, holds only spaces or is
// not a JSON string ends the request with a 400 carrying the caller's message, so the write
// handlers call this before they touch the store.
QString requiredText(SandboxContext &c, const char *key, const QString &message)
{
    // QJsonValue::toString() gives an empty string for anything that is not a string, so a body
    // such as {"target_id": 12} is refused like an absent field. Trimming here also means that the
    // ids and actions compared later carry no stray spaces.
    const QString text = c.body().value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty())
        throw refusal(400, message, QStringLiteral("invalid_request"));
    return text;
}

// The records of one section of the control center, most recent first.
QJsonArray records(SandboxContext &c, const QString &section, int limit = 200)
{
    // The order of the columns fixes the indexes read below: route is 6, created_at is 7 and
    // details is 8. Section and limit are bound as values, and there is no filter on status, so a
    // record that was already settled stays in its list with its new status.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, title, priority, status, entity_type, entity_id, route, created_at,"
                                                " details FROM root_records WHERE section = ? ORDER BY created_at DESC LIMIT ?"),
                                 {section, limit});
    QJsonArray list;
    while (q.next()) {
        QJsonObject row{{"id", q.value(0).toString()},          {"title", q.value(1).toString()},
                        {"priority", q.value(2).toString()},    {"status", q.value(3).toString()},
                        {"entity_type", q.value(4).toString()}, {"entity_id", q.value(5).toString()},
                        {"created_at", q.value(7).toString()}};
        // Route and details are optional columns. A NULL or empty value leaves the key out of the
        // reply instead of sending an empty text, so a reader of these rows has to accept that
        // either key is absent.
        if (!q.value(6).toString().isEmpty())
            row.insert("route", q.value(6).toString());
        if (!q.value(8).toString().isEmpty())
            row.insert("details", q.value(8).toString());
        list.append(row);
    }
    return list;
}

// Runs a query that yields one number and returns it as an int. Besides the counters, it serves as
// an existence test in the reversal code, where the result is compared with zero.
int countWhere(SandboxContext &c, const QString &sql, const QVariantList &values = {})
{
    return c.store().scalar(sql, values).toInt();
}

// Turns the current row of a query into the JSON of an operation. The columns are read by
// position, so each query passed here must select id, reference, kind, status, currency,
// amount_units, fee_units and created_at first and in that order; extra columns may follow from
// index 8. The caller must already have moved the query onto a row with next().
QJsonObject operationJson(QSqlQuery &q)
{
    // The kind column goes out under the name operation_type. Amount and fee are stored as integer
    // units and become decimal texts here, so no floating point value takes part.
    return QJsonObject{{"id", q.value(0).toString()},
                       {"reference", q.value(1).toString()},
                       {"operation_type", q.value(2).toString()},
                       {"status", q.value(3).toString()},
                       {"currency", q.value(4).toString()},
                       {"amount", SandboxMoney::text(q.value(5).toLongLong())},
                       {"fee", SandboxMoney::text(q.value(6).toLongLong())},
                       {"created_at", q.value(7).toString()}};
}

// Completed operations per day and currency over the last thirty days (in
// Kinshasa time); days without an operation are left out.
QJsonObject dailyActivity(SandboxContext &c)
{
    // Days of Kinshasa (UTC+1, no daylight saving time).
    const QDate to = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    // Both ends are included, so 29 days back gives thirty days: with a last day of 30 March the
    // first one is 1 March.
    const QDate from = to.addDays(-29);
    // The completed operations of the data file, with the platform's earlier
    // closed days kept by the root home (root_daily_archive).
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT day, currency, SUM(volume), SUM(fees), SUM(operations) FROM ("
                                                "SELECT substr(datetime(created_at, '+1 hour'), 1, 10) AS day, currency, amount_units AS volume,"
                                                " fee_units AS fees, 1 AS operations FROM operations WHERE status = 'completed'"
                                                " AND amount_units >= 0 AND fee_units >= 0"
                                                " UNION ALL SELECT date, currency, volume_units, fee_units, operations"
                                                " FROM root_daily_archive)"
                                                " WHERE day >= ? AND day <= ? GROUP BY day, currency ORDER BY day, currency"),
                                 {from.toString(Qt::ISODate), to.toString(Qt::ISODate)});
    // The one-hour shift in the SQL has to match the one used for the bounds: an operation at
    // 23:30 UTC belongs to the next day at 00:30. UNION ALL matters, since a plain UNION would
    // merge two operations with the same day, currency, amount and fee into one. A day found both
    // in the operations and in the archive is added up by the outer GROUP BY. The bounds compare
    // correctly as text because the days are written year first.
    QJsonArray rows;
    // Each operation of the live table counts for 1 while an archive row brings its own count, so
    // the fifth column is the sum of both. A reversed operation drops out of these figures,
    // because applyReversal changes its status from completed.
    while (q.next())
        rows.append(QJsonObject{{"date", q.value(0).toString()},
                                {"currency", q.value(1).toString()},
                                {"volume", SandboxMoney::text(q.value(2).toLongLong())},
                                {"fees", SandboxMoney::text(q.value(3).toLongLong())},
                                {"operations", q.value(4).toInt()}});
    // The bounds go out with the rows because days without activity have no row: a chart needs
    // from and to in order to fill the gaps itself.
    return QJsonObject{{"from", from.toString(Qt::ISODate)},
                       {"to", to.toString(Qt::ISODate)},
                       {"timezone", "Africa/Kinshasa"},
                       {"rows", rows}};
}

// GET /v1/root/dashboard
SandboxReply dashboard(SandboxContext &c)
{
    // The role check comes before any read, so a refused caller gets no figure. The returned
    // caller is not needed here; the handlers that write keep it in order to record who acted.
    requireRoot(c);
    // root_user_states starts empty, and the banned figure counts its rows with is_active = 0. A
    // user without a row there is therefore not counted as banned.
    const QJsonObject stats{
        // The same users as the admin dashboard counts.
        {"users_total", SandboxAdminAccess::registeredPeople(c.store())},
        {"users_banned", countWhere(c, QStringLiteral("SELECT COUNT(*) FROM root_user_states WHERE is_active = 0"))},
        {"agencies_active", countWhere(c, QStringLiteral("SELECT COUNT(*) FROM agencies WHERE status = 'active'"))},
        {"transactions_total", countWhere(c, QStringLiteral("SELECT COUNT(*) FROM operations"))},
    };
    // Each operation with the person it belongs to: its sender, else its
    // recipient.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT o.id, o.reference, o.kind, o.status, o.currency, o.amount_units,"
                                                " o.fee_units, o.created_at, u.first_name, u.last_name, u.email, u.phone"
                                                " FROM operations o LEFT JOIN users u"
                                                " ON u.id = COALESCE(o.source_user_id, o.recipient_user_id)"
                                                " ORDER BY o.created_at DESC LIMIT 10"));
    QJsonArray recent;
    // The LEFT JOIN keeps an operation whose sender and recipient match no user; its person
    // columns are then NULL and the three user keys are left out. Columns 8 to 11 hold the person,
    // after the eight that operationJson reads.
    while (q.next()) {
        QJsonObject operation = operationJson(q);
        // Trimming removes the joining space when one of the two names is missing, and leaves an
        // empty text when both are, which the next test uses to skip the key.
        const QString name = (q.value(8).toString() + u' ' + q.value(9).toString()).trimmed();
        if (!name.isEmpty())
            operation.insert(QStringLiteral("user_name"), name);
        if (!q.value(10).toString().isEmpty())
            operation.insert(QStringLiteral("user_email"), q.value(10).toString());
        if (!q.value(11).toString().isEmpty())
            operation.insert(QStringLiteral("user_phone"), q.value(11).toString());
        recent.append(operation);
    }
    return SandboxReply::ok(
        {{"success", true}, {"stats", stats}, {"recent_operations", recent}, {"daily_activity", dailyActivity(c)}});
}

// GET /v1/root/module-dashboard
SandboxReply moduleDashboard(SandboxContext &c)
{
    requireRoot(c);
    // Counts a module kept in root_records. Pending looks at the status and alerts at the
    // priority, so one record can be in both. With the seeded work section, three records all wait
    // and two of them are high or critical: count 3, pending 3, active 0, alerts 2.
    auto module = [&](const char *key, const QString &section) {
        const int pending = countWhere(c, QStringLiteral("SELECT COUNT(*) FROM root_records WHERE section = ? AND status"
                                                         " IN ('pending', 'pending_review', 'under_review')"),
                                       {section});
        const int alerts = countWhere(c, QStringLiteral("SELECT COUNT(*) FROM root_records WHERE section = ? AND priority"
                                                        " IN ('critical', 'urgent', 'high')"),
                                      {section});
        const int total = countWhere(c, QStringLiteral("SELECT COUNT(*) FROM root_records WHERE section = ?"), {section});
        // Active is whatever does not wait, so settled records count as active too. Total and
        // pending come from the same section, which keeps the difference from going below zero.
        return QJsonObject{{"key", QString::fromLatin1(key)},
                           {"count", total},
                           {"metrics", QJsonObject{{"active", total - pending}, {"pending", pending}, {"alerts", alerts}}}};
    };
    // The network, the groups and the money of the platform, counted from
    // their own tables: active, waiting for a decision, in trouble.
    auto counted = [&](const char *key, const QString &table, const QString &where, const QString &statusColumn) {
        // Table, condition and column names cannot be bound as SQL values, so they are joined into
        // the text. This holds because the calls below pass constants written in this function; a
        // value taken from a request must not reach these parameters.
        const QString from = QStringLiteral(" FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
        // The status test needs WHERE when the table is counted whole, and AND when a condition
        // such as agency_type = 'cabine' already opened the clause.
        const QString and_ = where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ");
        // Total covers every status, while the three counts after it each match a fixed list. They
        // need not add up to the total: an operation marked 'reversed' is in none of the lists and
        // shows in the total alone.
        const int total = countWhere(c, QStringLiteral("SELECT COUNT(*)") + from);
        const int active = countWhere(c, QStringLiteral("SELECT COUNT(*)") + from + and_ + statusColumn
                                             + QStringLiteral(" IN ('active', 'completed', 'open', 'approved')"));
        const int pending = countWhere(c, QStringLiteral("SELECT COUNT(*)") + from + and_ + statusColumn
                                              + QStringLiteral(" IN ('pending', 'pending_review', 'pending_deposit',"
                                                               " 'pending_payment', 'under_review', 'submitted', 'trial')"));
        const int alerts = countWhere(c, QStringLiteral("SELECT COUNT(*)") + from + and_ + statusColumn
                                             + QStringLiteral(" IN ('suspended', 'late', 'failed', 'rejected', 'frozen')"));
        return QJsonObject{{"key", QString::fromLatin1(key)},
                           {"count", total},
                           {"total", total},
                           {"metrics", QJsonObject{{"total", total}, {"active", active}, {"pending", pending}, {"alerts", alerts}}}};
    };
    // One condition splits the organizations table in two: it is used as it stands for the
    // institution module and behind NOT for the organization module. In SQL, NOT applies to the
    // whole IN test, so no parentheses are needed. A type added to this list moves from one module
    // to the other in a single edit.
    const QString institutions = QStringLiteral("organization_type IN ('preschool', 'primary_school', 'secondary_school',"
                                                " 'university', 'hospital', 'electricity', 'water', 'public_institution')");
    // Ledger entries are counted without looking at any status, so this module is built by hand:
    // every entry is active, and pending and alerts are fixed at 0.
    const int entries = countWhere(c, QStringLiteral("SELECT COUNT(*) FROM ledger"));
    const QJsonObject accounting{{"key", "accounting"},
                                 {"count", entries},
                                 {"total", entries},
                                 {"metrics", QJsonObject{{"total", entries}, {"active", entries}, {"pending", 0}, {"alerts", 0}}}};
    return SandboxReply::ok({{"success", true},
                             {"modules", QJsonArray{module("work-queue", QStringLiteral("work")),
                                                    module("alerts", QStringLiteral("alert")),
                                                    module("data-quality", QStringLiteral("quality")),
                                                    module("support", QStringLiteral("support")),
                                                    module("document-center", QStringLiteral("document")),
                                                    counted("cabine", QStringLiteral("agencies"), QStringLiteral("agency_type = 'cabine'"),
                                                            QStringLiteral("status")),
                                                    counted("agency", QStringLiteral("agencies"), QStringLiteral("agency_type = 'agency'"),
                                                            QStringLiteral("status")),
                                                    counted("tontine", QStringLiteral("tontines"), QString(), QStringLiteral("status")),
                                                    counted("vote", QStringLiteral("votes"), QString(), QStringLiteral("status")),
                                                    counted("organization", QStringLiteral("organizations"),
                                                            QStringLiteral("NOT ") + institutions, QStringLiteral("status")),
                                                    counted("institution", QStringLiteral("organizations"), institutions,
                                                            QStringLiteral("status")),
                                                    counted("bank", QStringLiteral("banks_partners"), QString(),
                                                            QStringLiteral("subscription_status")),
                                                    counted("transaction", QStringLiteral("operations"), QString(),
                                                            QStringLiteral("status")),
                                                    accounting}}});
}

// GET /v1/root/work-queue
SandboxReply workQueue(SandboxContext &c)
{
    requireRoot(c);
    // The same list goes out twice, as the single group and as the flat tasks array. The total is
    // the number of records returned, so it is capped by the limit and is not the size of the
    // section.
    const QJsonArray tasks = records(c, QStringLiteral("work"), limitOf(c, 140));
    return SandboxReply::ok({{"success", true},
                             {"summary", QJsonObject{{"total", tasks.size()}}},
                             {"groups", QJsonArray{QJsonObject{{"title", "À traiter"}, {"items", tasks}}}},
                             {"tasks", tasks}});
}

// GET /v1/root/alerts
SandboxReply alerts(SandboxContext &c)
{
    requireRoot(c);
    // The total follows the returned list: with the two seeded alerts and limit=1 it is 1.
    const QJsonArray list = records(c, QStringLiteral("alert"), limitOf(c, 120));
    return SandboxReply::ok({{"success", true}, {"alerts", list}, {"total", list.size()}});
}

// GET /v1/root/data-quality
SandboxReply dataQuality(SandboxContext &c)
{
    requireRoot(c);
    // This list takes the default of 200 records and does not read the limit parameter of the
    // request.
    const QJsonArray list = records(c, QStringLiteral("quality"));
    return SandboxReply::ok({{"success", true}, {"issues", list}, {"total_issues", list.size()}});
}

// GET /v1/root/support-center: the queues of support, each record named
// by the id its queue's actions send.
SandboxReply supportCenter(SandboxContext &c)
{
    requireRoot(c);
    QJsonArray disputes;
    // toObject() gives a copy, so the extra key is added to the row of the reply and the stored
    // record is left alone. Tickets that supportAction completed or rejected are listed as well,
    // with their new status.
    for (const QJsonValue &value : records(c, QStringLiteral("support"))) {
        QJsonObject row = value.toObject();
        row.insert("dispute_id", row.value("id"));
        disputes.append(row);
    }
    return SandboxReply::ok({{"success", true},
                             {"sections", QJsonArray{QJsonObject{{"key", "disputes"}, {"label", "Litiges"}, {"items", disputes}},
                                                     QJsonObject{{"key", "fraud_cases"},
                                                                 {"label", "Dossiers fraude"},
                                                                 {"items", QJsonArray()}}}}});
}

// GET /v1/root/business-rules
SandboxReply businessRules(SandboxContext &c)
{
    requireRoot(c);
    // The rule is a constant of this handler and no table is read. Its value is a decimal text,
    // like the amounts of the other routes.
    return SandboxReply::ok({{"success", true},
                             {"rules", QJsonObject{{"transfers", QJsonArray{QJsonObject{{"rule_key", "daily_transfer_limit"},
                                                                                        {"rule_name", "Plafond journalier"},
                                                                                        {"value", "5000.00"},
                                                                                        {"currency", "USD"}}}}}}});
}

// GET /v1/root/entity-health
SandboxReply entityHealth(SandboxContext &c)
{
    requireRoot(c);
    const QJsonArray scores = records(c, QStringLiteral("health"));
    return SandboxReply::ok({{"success", true}, {"summary", QJsonObject{{"total", scores.size()}}}, {"scores", scores}});
}

// GET /v1/root/document-center
SandboxReply documentCenter(SandboxContext &c)
{
    requireRoot(c);
    // Present and missing documents are two separate sections of root_records, so the two counts
    // do not overlap. Each of the three lists is capped at 200 on its own.
    const QJsonArray documents = records(c, QStringLiteral("document"));
    const QJsonArray missing = records(c, QStringLiteral("missing_document"));
    return SandboxReply::ok({{"success", true},
                             {"summary", QJsonObject{{"documents", documents.size()}, {"missing", missing.size()}}},
                             {"documents", documents},
                             {"missing", missing},
                             {"events", records(c, QStringLiteral("document_event"))}});
}

// GET /v1/root/cash-closures
SandboxReply cashClosures(SandboxContext &c)
{
    requireRoot(c);
    QJsonArray closures;
    // closure_id repeats the record's id under the name that reviewClosure expects in its body.
    for (const QJsonValue &value : records(c, QStringLiteral("closure"), limitOf(c, 140))) {
        QJsonObject row = value.toObject();
        row.insert("closure_id", row.value("id"));
        closures.append(row);
    }
    return SandboxReply::ok({{"success", true},
                             {"summary", QJsonArray{QJsonObject{{"status", "difference"}, {"count", closures.size()}}}},
                             {"closures", closures}});
}

// GET /v1/root/accounting-consolidation
SandboxReply accounting(SandboxContext &c)
{
    requireRoot(c);
    // The balances are summed per currency, which gives one line for each currency, with codes
    // such as WALLETS-USD. The sum stays in integer units until SandboxMoney::text writes it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, SUM(units) FROM balances GROUP BY currency ORDER BY currency"));
    QJsonArray accounts;
    while (q.next())
        accounts.append(QJsonObject{{"account_code", QStringLiteral("WALLETS-") + q.value(0).toString()},
                                    {"currency", q.value(0).toString()},
                                    {"balance", SandboxMoney::text(q.value(1).toLongLong())}});
    return SandboxReply::ok({{"success", true},
                             {"summary", QJsonObject{{"accounts", accounts.size()}}},
                             {"accounts", accounts},
                             {"ledger_mismatches", QJsonArray()},
                             {"unbalanced_transactions", QJsonArray()},
                             {"zorvane_revenue", QJsonArray()}});
}

// GET /v1/root/decision-history
SandboxReply decisionHistory(SandboxContext &c)
{
    requireRoot(c);
    // Reads the journal that recordAction writes. The kind and the notes become the title shown to
    // the user, and both are also sent raw as event_type and notes.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, kind, target_type, target_id, action, notes, created_at FROM"
                                                " root_actions ORDER BY created_at DESC LIMIT ?"),
                                 {limitOf(c, 160)});
    QJsonArray decisions;
    // The keys must be spelled exactly like the kinds given to recordAction. A kind without an
    // entry still appears, under the general title, so a new kind of action needs a line here to
    // get its own label.
    static const QHash<QString, QString> kinds{
        {QStringLiteral("validation"), QStringLiteral("Validation")},
        {QStringLiteral("support_action"), QStringLiteral("Action de support")},
        {QStringLiteral("cash_closure_review"), QStringLiteral("Examen de clôture")},
        {QStringLiteral("document_reminder"), QStringLiteral("Rappel de document")},
        {QStringLiteral("operation_reversal"), QStringLiteral("Annulation d’opération")},
    };
    while (q.next()) {
        const QString notes = q.value(5).toString();
        // Notes extend the title: a closure review with the note "écart justifié" reads "Examen de
        // clôture : écart justifié". Without notes the label stands alone.
        QString title = kinds.value(q.value(1).toString(), QStringLiteral("Décision root"));
        if (!notes.isEmpty())
            title += QStringLiteral(" : ") + notes;
        decisions.append(QJsonObject{{"id", q.value(0).toString()},          {"title", title},
                                     {"event_type", q.value(1).toString()},
                                     {"entity_type", q.value(2).toString()}, {"entity_id", q.value(3).toString()},
                                     {"action", q.value(4).toString()},      {"notes", q.value(5).toString()},
                                     {"created_at", q.value(6).toString()}});
    }
    return SandboxReply::ok({{"success", true}, {"decisions", decisions}});
}

// GET /v1/root/view-as-user/{id}
SandboxReply viewAsUser(SandboxContext &c)
{
    requireRoot(c);
    // The account is only read: the request keeps running as the root who sent it, and nothing is
    // written to the store.
    const std::optional<SandboxUser> user = c.userById(c.param(u"id"));
    if (!user)
        throw refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    // The two rows carry the same account number, as one account holds both currencies and the
    // balance is looked up by account and currency.
    QJsonArray accounts;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")})
        accounts.append(QJsonObject{{"account_number", user->accountNumber},
                                    {"currency", currency},
                                    {"balance", SandboxMoney::text(c.balanceUnits(user->accountId, currency))}});
    // The id is bound twice because the user may be the sender or the recipient. An operation in
    // which he is both still gives one row, since OR tests each row once.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, reference, kind, status, currency, amount_units, fee_units,"
                                                " created_at FROM operations WHERE source_user_id = ? OR recipient_user_id = ?"
                                                " ORDER BY created_at DESC LIMIT 20"),
                                 {user->id, user->id});
    QJsonArray operations;
    while (q.next())
        operations.append(operationJson(q));
    return SandboxReply::ok({{"success", true},
                             {"user", QJsonObject{{"id", user->id},
                                                  {"display_name", user->name()},
                                                  {"email", user->email},
                                                  {"phone", user->phone},
                                                  {"user_type", user->userType},
                                                  {"zorvane_account_number", user->accountNumber}}},
                             {"accounts", accounts},
                             {"operations", operations}});
}

// GET /v1/root/entities/{type}/{id}
SandboxReply entityDetail(SandboxContext &c)
{
    requireRoot(c);
    const QString type = c.param(u"type");
    const QString id = c.param(u"id");
    // An entity left empty is the sign of failure for both cases below: a type that no branch
    // handles and an id that is not found end in the same 404.
    QJsonObject entity;
    if (type == u"user") {
        const std::optional<SandboxUser> user = c.userById(id);
        if (user)
            entity = QJsonObject{{"id", user->id},       {"name", user->name()},
                                 {"email", user->email}, {"phone", user->phone},
                                 {"status", "active"},   {"zorvane_account_number", user->accountNumber}};
    } else if (type == u"agency" || type == u"cabine") {
        // Agencies and cabines share one table, so one lookup serves both types. The name goes out
        // as agency_name, whereas a user's goes out as name.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, name, status, account_number FROM agencies WHERE id = ?"), {id});
        if (q.next())
            entity = QJsonObject{{"id", q.value(0).toString()},
                                 {"agency_name", q.value(1).toString()},
                                 {"status", q.value(2).toString()},
                                 {"zorvane_account_number", q.value(3).toString()}};
    }
    if (entity.isEmpty())
        throw refusal(404, QStringLiteral("Entité introuvable."), QStringLiteral("entity_not_found"));
    // Notes are matched on the exact type of the route as well as the id. A note saved under
    // "cabine" does not show when the same id is opened as "agency".
    QSqlQuery n = c.store().exec(QStringLiteral("SELECT id, note, created_at FROM root_internal_notes WHERE entity_type = ?"
                                                " AND entity_id = ? ORDER BY created_at DESC"),
                                 {type, id});
    QJsonArray notes;
    while (n.next())
        notes.append(QJsonObject{{"id", n.value(0).toString()}, {"note", n.value(1).toString()}, {"created_at", n.value(2).toString()}});
    return SandboxReply::ok({{"success", true}, {"entity_type", type}, {"entity", entity}, {"internal_notes", notes}});
}

// A record of a section, moved to the status its action gives.
void settleRecord(SandboxContext &c, const QString &section, const QString &id, const QString &status)
{
    // The UPDATE below would change nothing, without any error, for an unknown id, so the record
    // is looked up first. The throw also leaves the calling handler before recordAction, and no
    // decision is logged for a record that does not exist. Matching on the section keeps the
    // support route from settling a closure by its id, and the reverse.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM root_records WHERE section = ? AND id = ?"), {section, id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Élément introuvable."), QStringLiteral("record_not_found"));
    c.store().exec(QStringLiteral("UPDATE root_records SET status = ? WHERE section = ? AND id = ?"), {status, section, id});
}

// POST /v1/root/support-action
SandboxReply supportAction(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    // All the checks on the body come before settleRecord, so a refused request leaves both the
    // record and the journal unchanged.
    const QString id = requiredText(c, "target_id", QStringLiteral("Dossier d’assistance requis."));
    const QString action = requiredText(c, "action", QStringLiteral("Action requise."));
    // A refund or a reversal moves money: it goes through the operation's
    // own reversal, never through a support note.
    if (action == u"refund" || action == u"reverse")
        throw refusal(422, QStringLiteral("Le remboursement passe par l’annulation de l’opération."),
                      QStringLiteral("use_reversal"));
    // Refund, reverse and approve are tested before the list of known actions. After it they would
    // get the general invalid_action code, and the client could not tell the user why.
    if (action == u"approve")
        throw refusal(409, QStringLiteral("Les validations Mobile Money sont suspendues."),
                      QStringLiteral("mobile_money_suspended"));
    static const QStringList known = {QStringLiteral("resolve"), QStringLiteral("escalate"), QStringLiteral("close"),
                                      QStringLiteral("reject"), QStringLiteral("request_info"), QStringLiteral("investigate")};
    if (!known.contains(action))
        throw refusal(400, QStringLiteral("Action inconnue."), QStringLiteral("invalid_action"));
    // The starting value serves escalate, request_info and investigate: the ticket stays open, and
    // moduleDashboard still counts it as pending. Resolve and close give completed, reject gives
    // rejected. An action added to the known list without a branch here also lands on
    // under_review.
    QString status = QStringLiteral("under_review");
    if (action == u"resolve" || action == u"close")
        status = QStringLiteral("completed");
    else if (action == u"reject")
        status = QStringLiteral("rejected");
    // The status changes first and the journal line follows, so an unknown ticket leaves no trace
    // in the history.
    settleRecord(c, QStringLiteral("support"), id, status);
    // target_type and notes are optional: when they are absent, empty texts are recorded. The
    // action is stored as it was sent, which keeps escalate and investigate apart in the history
    // although both give the same status.
    recordAction(c, caller, QStringLiteral("support_action"), c.body().value(QLatin1String("target_type")).toString(), id,
                 action, c.body().value(QLatin1String("notes")).toString());
    return SandboxReply::ok({{"success", true}, {"message", "Action enregistrée."}});
}

// POST /v1/root/cash-closures/review
SandboxReply reviewClosure(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString id = requiredText(c, "closure_id", QStringLiteral("Clôture requise."));
    const QString action = requiredText(c, "action", QStringLiteral("Action requise."));
    // The choice of status below tests for approve alone and treats the rest as a rejection, so it
    // depends on this check having let just the two words through.
    if (action != u"approve" && action != u"reject")
        throw refusal(400, QStringLiteral("Action inconnue."), QStringLiteral("invalid_action"));
    // The new status replaces the one the closure had, for instance the seeded "difference". The
    // word sent by the client is recorded as the action, while the record gets the past form.
    settleRecord(c, QStringLiteral("closure"), id, action == u"approve" ? QStringLiteral("approved") : QStringLiteral("rejected"));
    recordAction(c, caller, QStringLiteral("cash_closure_review"), QStringLiteral("cash_closure"), id, action,
                 c.body().value(QLatin1String("notes")).toString());
    return SandboxReply::ok({{"success", true}, {"message", "Clôture examinée."}});
}

// POST /v1/root/document-center/reminder
SandboxReply documentReminder(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString type = requiredText(c, "entity_type", QStringLiteral("Type d’entité requis."));
    const QString id = requiredText(c, "entity_id", QStringLiteral("Entité requise."));
    const QString document = requiredText(c, "document_type", QStringLiteral("Type de document requis."));
    // The reminder changes no record of the document sections; what it leaves is this journal
    // line, with the type of document in the action column. It therefore appears in the decision
    // history.
    recordAction(c, caller, QStringLiteral("document_reminder"), type, id, document,
                 c.body().value(QLatin1String("notes")).toString());
    // The three values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a document type containing "%2" would be filled in by the next value.
    c.console(QStringLiteral("Rappel de document %1 envoyé à %2 %3.").arg(document, type, id));
    return SandboxReply::ok({{"success", true}, {"message", "Rappel envoyé."}});
}

// POST /v1/root/internal-notes
SandboxReply internalNote(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString type = requiredText(c, "entity_type", QStringLiteral("Type d’entité requis."));
    const QString id = requiredText(c, "entity_id", QStringLiteral("Entité requise."));
    const QString note = requiredText(c, "note", QStringLiteral("La note est vide."));
    // The length is taken after trimming and counts UTF-16 units: 2000 pass and 2001 are refused,
    // and a character outside the basic plane, such as many emoji, counts for two.
    if (note.size() > 2000)
        throw refusal(400, QStringLiteral("La note est trop longue."), QStringLiteral("note_too_long"));
    // Type and id are stored as sent, trimmed, and form the pair by which entityDetail finds the
    // note again. Notes have their own table and are not added to the journal of actions.
    c.store().exec(QStringLiteral("INSERT INTO root_internal_notes (id, entity_type, entity_id, note, author_id, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {newId(), type, id, note, caller.user.id, SandboxStore::now()});
    return SandboxReply::ok({{"success", true}, {"message", "Note ajoutée."}});
}

// Ties three places together: the key under which a reversal is proposed, the key searched for a
// pending proposal and the key of the applier. It must stay above reversalApplier, because the
// objects of one source file are initialised from top to bottom.
const QString reversalAction = QStringLiteral("operation_reversal");

// The amount above which a reversal waits for a second root, per currency
// (in the ledger's units).
bool reversalNeedsSecondRoot(const QString &currency, qint64 units)
{
    // The comparison is strict: exactly 500 USD goes through at once, and one unit more waits.
    // Every currency other than CDF uses the 500 threshold. The product is computed in 64 bits
    // because whole is a qint64.
    const qint64 whole = SandboxMoney::unitsPerWhole;
    return currency == u"CDF" ? units > 1000000 * whole : units > 500 * whole;
}

// The two ends and the amount of an operation that may be undone. Payer and payee are account ids,
// not user ids, and keep their roles from the original operation: the payer is the one who gets
// the money back.
struct Reversible {
    QString payer;
    QString payee;
    QString currency;
    qint64 units = 0;
    QString reference;
};

// The completed operation between two wallets that `id` names, not yet
// reversed; else its refusal.
Reversible reversible(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, source_account_id, recipient_account_id, currency, amount_units,"
                                                " reference FROM operations WHERE id = ?"),
                                 {id});
    // The order of the tests decides which refusal the client sees. Since applyReversal sets the
    // status to 'reversed', testing the status first would answer a second attempt with
    // not_reversible; the look into root_reversals comes before it so that the answer is
    // already_reversed.
    if (!q.next())
        throw refusal(404, QStringLiteral("Opération introuvable."), QStringLiteral("operation_not_found"));
    if (countWhere(c, QStringLiteral("SELECT COUNT(*) FROM root_reversals WHERE operation_id = ?"), {id}) > 0)
        throw refusal(409, QStringLiteral("Cette opération a déjà été annulée."), QStringLiteral("already_reversed"));
    // The values fill the members in the order of their declaration, so the order of the columns
    // and that of the struct must change together. Payer and payee are both texts, and swapping
    // them would compile.
    Reversible r{q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toLongLong(),
                 q.value(5).toString()};
    const bool wallets = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE account_id IN (?, ?)"),
                                          {r.payer, r.payee}).toInt()
        == 2;
    // Both accounts must belong to users. When one end is missing or is an account outside the
    // users table, the count is below 2 and the reversal is refused. An operation from an account
    // to itself is refused as well, as there is nothing to give back.
    if (q.value(0).toString() != u"completed" || !wallets || r.payer == r.payee)
        throw refusal(422, QStringLiteral("Cette opération ne peut pas être annulée."), QStringLiteral("not_reversible"));
    return r;
}

// Gives the amount back to the payer; the reversal operation.
SandboxOperation applyReversal(SandboxContext &c, const SandboxCaller &caller, const QString &id, const QString &reason)
{
    // The operation is examined again although reverse has already done it. A held reversal is
    // applied later, on another request, and the operation may have been reversed in between; the
    // throw comes before any money moves.
    const Reversible r = reversible(c, id);
    // The movement runs against the original: if A paid 20 USD to B, 20 USD leave B and return to
    // A. The amount is the operation's amount_units, and its fee is not part of it. The two texts
    // name the reference of the original operation, and the reason becomes the note.
    const SandboxOperation op = SandboxLedger::move(c.store(), {
        .from = r.payee,
        .to = r.payer,
        .currency = r.currency,
        .units = r.units,
        .kind = QStringLiteral("reversal"),
        .fromText = QStringLiteral("Annulation de %1").arg(r.reference),
        .toText = QStringLiteral("Remboursement de %1").arg(r.reference),
        .note = reason,
    });
    // The new status takes the original out of the completed operations that dailyActivity adds
    // up, and makes it fail the status test of reversible.
    c.store().exec(QStringLiteral("UPDATE operations SET status = 'reversed' WHERE id = ?"), {id});
    // This row is the mark that reversible looks for. operation_id is the primary key of the
    // table, so one operation can have one row at most. It also links the original to the
    // operation that paid it back.
    c.store().exec(QStringLiteral("INSERT INTO root_reversals (operation_id, reversal_operation_id, reason, actor_id, created_at)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {id, op.id, reason, caller.user.id, SandboxStore::now()});
    recordAction(c, caller, QStringLiteral("operation_reversal"), QStringLiteral("operation"), id, QStringLiteral("reverse"),
                 reason);
    return op;
}

// A large reversal approved by a second root is applied by him.
const SandboxApprovalApplier reversalApplier{
    reversalAction, [](SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload) {
        // Here requireRoot gives the root who approves, so the reversal and its journal line carry
        // his id and not the asker's. The entity id is the operation id set in the proposal, and
        // the reason comes back from the payload under the key that reverse wrote.
        applyReversal(c, requireRoot(c), entityId, payload.value(QLatin1String("reason")).toString());
    }};

// POST /v1/root/operations/reverse: gives the amount of a completed
// operation between two wallets back to its payer, once per operation.
// Above 500 USD (1 000 000 FC), or when it pays the asking root back, the
// reversal is held for a second root.
SandboxReply reverse(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString id = requiredText(c, "operation_id", QStringLiteral("Opération requise."));
    // The reason is optional: an empty one is accepted, stored as it is, and replaced by a wording
    // just in the subtitle of a proposal.
    const QString reason = c.body().value(QLatin1String("reason")).toString().trimmed();
    // Done before the choice between paying now and proposing, so that an operation that cannot be
    // reversed never becomes a proposal. It also supplies the currency, the units and the payer
    // that this choice needs.
    const Reversible r = reversible(c, id);
    // No money change is approved by the one who asks it: a reversal that
    // pays the asking operator back waits for another root, whatever its
    // amount, as one above the threshold does.
    const bool paysTheAsker = countWhere(c, QStringLiteral("SELECT COUNT(*) FROM users WHERE id = ? AND account_id = ?"),
                                         {caller.user.id, r.payer})
                              > 0;
    // Either reason is enough. A root who paid 3 USD himself and wants them back has to wait,
    // although 3 is far under the threshold; 600 USD between two other people wait because of the
    // amount.
    if (paysTheAsker || reversalNeedsSecondRoot(r.currency, r.units)) {
        // Keeps one waiting proposal per operation, so that two roots cannot queue the same refund
        // twice. Just the pending status blocks: once a proposal has been decided, a new one can
        // be made as long as the operation is still reversible.
        if (countWhere(c, QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE action_key = ?"
                                         " AND entity_id = ? AND status = 'pending'"),
                       {reversalAction, id})
            > 0)
            throw refusal(409, QStringLiteral("Une extourne de cette opération attend déjà une seconde validation."),
                          QStringLiteral("reversal_pending_approval"));
        // The proposal holds what the second root needs to decide and what the applier needs to
        // act. No money moves in this branch and nothing is written to root_reversals.
        SandboxRootApprovals::Proposal proposal;
        proposal.actionKey = reversalAction;
        proposal.title = QStringLiteral("Extourne de %1").arg(r.reference);
        proposal.subtitle = reason.isEmpty() ? QStringLiteral("Motif non renseigné") : reason;
        // The asker's id travels with the proposal, so that the approval can be told apart from
        // the request.
        proposal.requestedBy = caller.user.id;
        proposal.entityType = QStringLiteral("operation");
        proposal.entityId = id;
        proposal.route = QStringLiteral("/root/audit");
        // The money goes back from the payee to the payer.
        proposal.payload = {{QStringLiteral("operation_id"), id},
                            {QStringLiteral("reason"), reason},
                            {QStringLiteral("movement"),
                             SandboxRootApprovals::movement(SandboxMoney::text(r.units), r.currency,
                                                            SandboxRootApprovals::accountLabel(c.store(), r.payee),
                                                            SandboxRootApprovals::accountLabel(c.store(), r.payer),
                                                            r.reference)}};
        // The reply below also says success, so a client has to read requires_second_approval to
        // know that the refund has not taken place yet. In this case there is no
        // reversal_operation_id, but an approval_id.
        const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
        c.console(QStringLiteral("Extourne de %1 proposée par %2").arg(r.reference, caller.user.email));
        return SandboxReply::ok({{"success", true},
                                 {"requires_second_approval", true},
                                 {"approval_id", approvalId},
                                 {"message", "Extourne proposée. Un autre root doit la valider avant le remboursement."}});
    }
    const SandboxOperation op = applyReversal(c, caller, id, reason);
    // Id and reference are those of the new reversal operation, not of the one that was undone.
    return SandboxReply::ok({{"success", true},
                             {"message", "Opération annulée."},
                             {"reversal_operation_id", op.id},
                             {"reference", op.reference}});
}

// The CSV of one export: a header line and one line per row.
SandboxReply csv(const QString &text)
{
    return SandboxReply::document("text/csv; charset=utf-8", text.toUtf8());
}

// Writes one value as a CSV field. A value with a comma, a quote or a line feed is wrapped in
// quotes and its own quotes are doubled, otherwise it would break the row into wrong columns: a
// "b", c becomes "a ""b"", c".
QString csvField(QString text)
{
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n'))
        text = u'"' + text.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    // A text that a spreadsheet would run as a formula is kept as a text.
    if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front()))
        text.prepend(u'\'');
    return text;
}

// Builds an export from a header and a query without bound values. The whole text is held in
// memory, and there is no limit on the number of rows.
QString csvOf(SandboxContext &c, const QString &header, const QString &sql)
{
    QString out = header + u'\n';
    QSqlQuery q = c.store().exec(sql);
    // The header decides how many columns are read: "id,name,agency_type,status" has three commas,
    // so four values. It must name the selected columns in the same order. A column selected
    // beyond the header would be dropped without notice, and a comma inside a header name would
    // shift the count.
    const int columns = header.count(u',') + 1;
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < columns; ++i)
            fields << csvField(q.value(i).toString());
        // Each row ends with a line feed, the last one included. An empty table gives the header
        // line alone, which is still a valid file.
        out += fields.join(u',') + u'\n';
    }
    return out;
}

// A root-only CSV export of one query.
SandboxReply rootCsv(SandboxContext &c, const QString &header, const QString &sql)
{
    // The role is checked here for the six exports, before their query runs. An export that called
    // csvOf directly would have to check it itself.
    requireRoot(c);
    return csv(csvOf(c, header, sql));
}

SandboxReply exportUsers(SandboxContext &c)
{
    return rootCsv(c, QStringLiteral("id,email,user_type,account_number"),
                   QStringLiteral("SELECT id, email, user_type, account_number FROM users ORDER BY email"));
}

// Amounts leave as the stored integer units, as the column name amount_units says, and not as the
// decimal texts of the JSON routes.
SandboxReply exportTransactions(SandboxContext &c)
{
    return rootCsv(c, QStringLiteral("reference,kind,status,currency,amount_units,created_at"),
                   QStringLiteral("SELECT reference, kind, status, currency, amount_units, created_at FROM operations"
                                  " ORDER BY created_at DESC"));
}

SandboxReply exportAgencies(SandboxContext &c)
{
    return rootCsv(c, QStringLiteral("id,name,agency_type,status"),
                   QStringLiteral("SELECT id, name, agency_type, status FROM agencies ORDER BY name"));
}

// One line per currency with the sum of the fees, in ledger units.
SandboxReply exportRevenue(SandboxContext &c)
{
    return rootCsv(c, QStringLiteral("currency,fee_units"),
                   QStringLiteral("SELECT currency, SUM(fee_units) FROM operations GROUP BY currency ORDER BY currency"));
}

// Exports the table behind decisionHistory, but without the notes and without a limit on the
// number of lines.
SandboxReply exportAudit(SandboxContext &c)
{
    return rootCsv(c, QStringLiteral("kind,target_type,target_id,action,created_at"),
                   QStringLiteral("SELECT kind, target_type, target_id, action, created_at FROM root_actions"
                                  " ORDER BY created_at DESC"));
}

// Alerts and data quality issues are merged into one list by date; the section they come from is
// not among the columns.
SandboxReply exportCompliance(SandboxContext &c)
{
    return rootCsv(c, QStringLiteral("title,priority,status,created_at"),
                   QStringLiteral("SELECT title, priority, status, created_at FROM root_records WHERE section IN"
                                  " ('alert', 'quality') ORDER BY created_at DESC"));
}

// Adds one demo record. details is written as NULL and an omitted route as an empty text, so
// records() leaves those keys out of the reply.
void seedRecord(SandboxStore &store, const QString &section, const QString &title, const QString &priority,
                const QString &status, const QString &entityType, const QString &entityId, int daysAgo,
                const QString &route = QString())
{
    // Each day of age also takes off one hour, so the demo records do not all bear the same time
    // of day: daysAgo 2 gives 50 hours before now, and 0 gives now.
    store.exec(QStringLiteral("INSERT INTO root_records (id, section, title, priority, status, entity_type, entity_id, route,"
                              " created_at, details) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, NULL)"),
               {newId(), section, title, priority, status, entityType, entityId, route,
                SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-daysAgo).addSecs(-3600 * daysAgo))});
}

// The lambda is called on the spot, while the program's static objects are initialised, and its
// result describes the whole feature: the tables, the demo data and the routes with their
// handlers.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root");
    // IF NOT EXISTS lets these statements run again on a data file that already has the tables. It
    // also means that editing a column here does not change an existing table. The index on
    // section and created_at fits the query of records(), which filters on the first and sorts on
    // the second.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_records (id TEXT PRIMARY KEY, section TEXT NOT NULL, title TEXT NOT NULL,"
                       " priority TEXT, status TEXT NOT NULL, entity_type TEXT, entity_id TEXT, route TEXT,"
                       " created_at TEXT NOT NULL, details TEXT)"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS root_records_by_section ON root_records (section, created_at)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_actions (id TEXT PRIMARY KEY, kind TEXT NOT NULL, target_type TEXT,"
                       " target_id TEXT, action TEXT NOT NULL, notes TEXT, actor_id TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_internal_notes (id TEXT PRIMARY KEY, entity_type TEXT NOT NULL,"
                       " entity_id TEXT NOT NULL, note TEXT NOT NULL, author_id TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_reversals (operation_id TEXT PRIMARY KEY, reversal_operation_id TEXT"
                       " NOT NULL, reason TEXT, actor_id TEXT NOT NULL, created_at TEXT NOT NULL)"),
        // Accounts a root deactivated (none at first).
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_user_states (user_id TEXT PRIMARY KEY, is_active INTEGER NOT NULL)"),
    };
    // Gives each section that the control center reads at least one record, except for document
    // events. The section names must match those passed to records() and settleRecord, as a
    // misspelled one would be stored without error and never listed.
    feature.seed = [](SandboxStore &store) {
        const QString bintou = SandboxStore::demoUser(u"bintou").id;
        const QString amani = SandboxStore::demoUser(u"amani").id;
        seedRecord(store, QStringLiteral("work"), QStringLiteral("Dossier d’identité de Bintou à vérifier"),
                   QStringLiteral("high"), QStringLiteral("pending_review"), QStringLiteral("user"), bintou, 1,
                   QStringLiteral("/root/users/") + bintou);
        // An empty entity id means that the record names a type of entity but points to no
        // particular one; the reply then carries an empty entity_id.
        seedRecord(store, QStringLiteral("work"), QStringLiteral("Clôture de caisse avec écart"), QStringLiteral("critical"),
                   QStringLiteral("pending"), QStringLiteral("cabine"), QString(), 2);
        seedRecord(store, QStringLiteral("work"), QStringLiteral("Renouvellement d’agrément"), QStringLiteral("low"),
                   QStringLiteral("pending"), QStringLiteral("agency"), QString(), 5);
        seedRecord(store, QStringLiteral("alert"), QStringLiteral("Connexions répétées depuis un nouvel appareil"),
                   QStringLiteral("critical"), QStringLiteral("pending"), QStringLiteral("user"), amani, 0);
        seedRecord(store, QStringLiteral("alert"), QStringLiteral("Volume inhabituel de retraits"), QStringLiteral("medium"),
                   QStringLiteral("under_review"), QStringLiteral("cabine"), QString(), 3);
        seedRecord(store, QStringLiteral("quality"), QStringLiteral("Numéro de téléphone manquant"), QStringLiteral("medium"),
                   QStringLiteral("pending"), QStringLiteral("user"), bintou, 4);
        seedRecord(store, QStringLiteral("support"), QStringLiteral("Transfert non reçu"), QStringLiteral("high"),
                   QStringLiteral("pending"), QStringLiteral("user"), amani, 1);
        seedRecord(store, QStringLiteral("support"), QStringLiteral("Demande de relevé"), QStringLiteral("low"),
                   QStringLiteral("pending"), QStringLiteral("user"), bintou, 6);
        seedRecord(store, QStringLiteral("health"), QStringLiteral("Cabine Matonge"), QStringLiteral("medium"),
                   QStringLiteral("watch"), QStringLiteral("cabine"), QString(), 2);
        seedRecord(store, QStringLiteral("document"), QStringLiteral("Pièce d’identité de Bintou"), QStringLiteral("low"),
                   QStringLiteral("verified"), QStringLiteral("user"), bintou, 10);
        // Goes to the missing_document section, which documentCenter shows apart from the verified
        // documents.
        seedRecord(store, QStringLiteral("missing_document"), QStringLiteral("Registre de commerce de la Boutique Kivu"),
                   QStringLiteral("high"), QStringLiteral("missing"), QStringLiteral("commerce"),
                   SandboxStore::demoUser(u"boutique").id, 7);
        seedRecord(store, QStringLiteral("closure"), QStringLiteral("Clôture du 12 — écart de 15,00 USD"),
                   QStringLiteral("high"), QStringLiteral("difference"), QStringLiteral("cabine"), QString(), 2);
    };
    // The names in braces are the ones that the handlers pass to c.param(), so renaming one
    // requires the same change in viewAsUser or entityDetail.
    feature.routes = {
        {"GET", "/v1/root/dashboard", dashboard},
        {"GET", "/v1/root/module-dashboard", moduleDashboard},
        {"GET", "/v1/root/work-queue", workQueue},
        {"GET", "/v1/root/alerts", alerts},
        {"GET", "/v1/root/data-quality", dataQuality},
        {"GET", "/v1/root/support-center", supportCenter},
        {"GET", "/v1/root/business-rules", businessRules},
        {"GET", "/v1/root/entity-health", entityHealth},
        {"GET", "/v1/root/document-center", documentCenter},
        {"GET", "/v1/root/cash-closures", cashClosures},
        {"GET", "/v1/root/accounting-consolidation", accounting},
        {"GET", "/v1/root/decision-history", decisionHistory},
        {"GET", "/v1/root/view-as-user/{id}", viewAsUser},
        {"GET", "/v1/root/entities/{type}/{id}", entityDetail},
        {"GET", "/v1/root/users/export", exportUsers},
        {"GET", "/v1/root/transactions/export", exportTransactions},
        {"GET", "/v1/root/agencies/export", exportAgencies},
        {"GET", "/v1/root/zorvane-revenue-shares/export", exportRevenue},
        {"GET", "/v1/root/audit/export", exportAudit},
        {"GET", "/v1/root/compliance/export", exportCompliance},
        {"POST", "/v1/root/support-action", supportAction},
        {"POST", "/v1/root/cash-closures/review", reviewClosure},
        {"POST", "/v1/root/document-center/reminder", documentReminder},
        {"POST", "/v1/root/internal-notes", internalNote},
        {"POST", "/v1/root/operations/reverse", reverse, 0, true},
    };
    return feature;
}()};

} // namespace

// The gate of each route above. The caller is identified first and his role is compared
// afterwards, so a known user without the role gets a 403 with root_required. The returned caller
// supplies the actor id of the writes, which is therefore never taken from the request body.
SandboxCaller SandboxRoot::requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Action réservée à root."), QStringLiteral("root_required"));
    return caller;
}

// Reads the limit parameter of a list. "20" gives 20 and "900" is cut to 500, while a missing,
// zero, negative or unreadable value gives the fallback of the calling route. The result goes into
// a LIMIT clause, where SQLite takes a negative number as no limit at all, so negatives must not
// pass.
int SandboxRoot::limitOf(SandboxContext &c, int fallback)
{
    bool ok = false;
    const int limit = c.query(QStringLiteral("limit")).toInt(&ok);
    return ok && limit > 0 ? qMin(limit, 500) : fallback;
}

// Adds one line to the journal that decisionHistory and exportAudit read. Handlers call it after
// their own change, so a refused request leaves no line. The kind selects the label in the
// history, and the actor is the authenticated caller.
void SandboxRoot::recordAction(SandboxContext &c, const SandboxCaller &caller, const QString &kind,
                               const QString &targetType, const QString &targetId, const QString &action,
                               const QString &notes)
{
    c.store().exec(QStringLiteral("INSERT INTO root_actions (id, kind, target_type, target_id, action, notes, actor_id,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), kind, targetType, targetId, action, notes, caller.user.id, SandboxStore::now()});
}
