// The registry of the platform's professional identities, for root: the
// accounts whose public user number (their staff number) lies between 1
// and 1000, page by page with a search and two filters, one identity's
// record with its assignments to partner banks (the banks feature's staff
// rows) and cabines, and its production activity per day, week, month or
// year in Kinshasa time. Every route serves the root role only.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

const QString registryColumns = QStringLiteral(
    "r.user_number, u.id, TRIM(u.first_name || ' ' || u.last_name), u.email, u.user_type, r.status, r.slot_group"
    " FROM personnel_registry r JOIN users u ON u.id = r.user_id");

QJsonArray assignmentsOf(SandboxStore &store, const QString &userId)
{
    QJsonArray list;
    QSqlQuery bank = store.exec(
        QStringLiteral("SELECT s.bank_id, p.name, s.branch_id, b.branch_name, s.desk_type, s.role, s.is_active"
                       " FROM banks_staff s JOIN banks_partners p ON p.bank_id = s.bank_id"
                       " LEFT JOIN banks_branches b ON b.branch_id = s.branch_id WHERE s.user_id = ? ORDER BY s.created_at"),
        {userId});
    while (bank.next()) {
        const bool active = bank.value(6).toInt() != 0;
        list.append(QJsonObject{{QStringLiteral("scope"), QStringLiteral("bank")},
                                {QStringLiteral("entity_id"), bank.value(0).toString()},
                                {QStringLiteral("entity_name"), bank.value(1).toString()},
                                {QStringLiteral("branch_id"), bank.value(2).isNull() ? QJsonValue() : QJsonValue(bank.value(2).toString())},
                                {QStringLiteral("branch_name"), bank.value(3).toString()},
                                {QStringLiteral("desk_type"), bank.value(4).toString()},
                                {QStringLiteral("role"), bank.value(5).toString()},
                                {QStringLiteral("status"), active ? QStringLiteral("active") : QStringLiteral("inactive")},
                                {QStringLiteral("is_active"), active}});
    }
    QSqlQuery cabine = store.exec(QStringLiteral("SELECT entity_id, entity_name, role, is_active FROM personnel_cabine_assignments"
                                                 " WHERE user_id = ? ORDER BY position"),
                                  {userId});
    while (cabine.next()) {
        const bool active = cabine.value(3).toInt() != 0;
        list.append(QJsonObject{{QStringLiteral("scope"), QStringLiteral("cabine")},
                                {QStringLiteral("entity_id"), cabine.value(0).toString()},
                                {QStringLiteral("entity_name"), cabine.value(1).toString()},
                                {QStringLiteral("role"), cabine.value(2).toString()},
                                {QStringLiteral("status"), active ? QStringLiteral("active") : QStringLiteral("inactive")},
                                {QStringLiteral("is_active"), active}});
    }
    return list;
}

QJsonObject personOf(SandboxStore &store, const QSqlQuery &q)
{
    return QJsonObject{{QStringLiteral("user_number"), q.value(0).toLongLong()},
                       {QStringLiteral("user_id"), q.value(1).toString()},
                       {QStringLiteral("display_name"), q.value(2).toString()},
                       {QStringLiteral("email"), q.value(3).toString()},
                       {QStringLiteral("user_type"), q.value(4).toString()},
                       {QStringLiteral("status"), q.value(5).toString()},
                       {QStringLiteral("slot_group"), q.value(6).toString()},
                       {QStringLiteral("assignments"), assignmentsOf(store, q.value(1).toString())}};
}

// GET /v1/root/personnel?offset=&limit=&search=&role=&status=
SandboxReply personnelPage(SandboxContext &c)
{
    SandboxAdminAccess::requireRoot(c);
    const auto [offset, limit] = SandboxAdminAccess::pagination(c);
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantList bound;
    const QString search = c.query(QStringLiteral("search")).trimmed();
    if (!search.isEmpty()) {
        where += QStringLiteral(" AND (CAST(r.user_number AS TEXT) = ? OR LOWER(u.first_name || ' ' || u.last_name) LIKE ?"
                                " OR LOWER(u.email) LIKE ?)");
        const QString like = u'%' + search.toLower() + u'%';
        bound << search << like << like;
    }
    if (const QString role = c.query(QStringLiteral("role")); !role.isEmpty()) {
        where += QStringLiteral(" AND u.user_type = ?");
        bound << role;
    }
    if (const QString status = c.query(QStringLiteral("status")); !status.isEmpty()) {
        where += QStringLiteral(" AND r.status = ?");
        bound << status;
    }
    const qint64 total = c.store()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM personnel_registry r JOIN users u ON u.id = r.user_id")
                                         + where,
                                     bound)
                             .toLongLong();
    QVariantList paged = bound;
    paged << limit << offset;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + registryColumns + where
                                     + QStringLiteral(" ORDER BY r.user_number LIMIT ? OFFSET ?"),
                                 paged);
    QJsonArray staff;
    while (q.next())
        staff.append(personOf(c.store(), q));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("staff"), staff}, {QStringLiteral("total"), total}});
}

// GET /v1/root/personnel/{person}
SandboxReply personnelPerson(SandboxContext &c)
{
    SandboxAdminAccess::requireRoot(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + registryColumns + QStringLiteral(" WHERE r.user_id = ?"),
                                 {c.param(u"person")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Identité du personnel introuvable."), QStringLiteral("personnel_not_found"));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("person"), personOf(c.store(), q)}});
}

// GET /v1/root/personnel/{n}/activity?period=&date=
SandboxReply personnelActivity(SandboxContext &c)
{
    SandboxAdminAccess::requireRoot(c);
    bool ok = false;
    const int number = c.param(u"n").toInt(&ok);
    const QVariant found = c.store().scalar(QStringLiteral("SELECT user_id FROM personnel_registry WHERE user_number = ?"),
                                             {number});
    if (!ok || found.isNull())
        throw refusal(404, QStringLiteral("Identité du personnel introuvable."), QStringLiteral("personnel_not_found"));
    const QString userId = found.toString();
    const QString period = c.query(QStringLiteral("period"));
    if (period != u"day" && period != u"week" && period != u"month" && period != u"year")
        throw refusal(400, QStringLiteral("Période inconnue."), QStringLiteral("invalid_period"));
    // Business days are Kinshasa's (UTC+1, no summer time).
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    QDate day = today;
    if (const QString text = c.query(QStringLiteral("date")); !text.isEmpty()) {
        day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid() || day > today)
            throw refusal(400, QStringLiteral("Date invalide."), QStringLiteral("invalid_date"));
    }
    QDate start = day;
    QDate end = day.addDays(1);
    if (period == u"week") {
        start = day.addDays(1 - day.dayOfWeek());
        end = start.addDays(7);
    } else if (period == u"month") {
        start = QDate(day.year(), day.month(), 1);
        end = start.addMonths(1);
    } else if (period == u"year") {
        start = QDate(day.year(), 1, 1);
        end = start.addYears(1);
    }
    const auto utcOf = [](const QDate &date) {
        return SandboxStore::isoTime(QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(-3600));
    };
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, COUNT(*), SUM(amount_units) FROM operations"
                                                " WHERE source_user_id = ? AND status = 'completed' AND created_at >= ?"
                                                " AND created_at < ? GROUP BY currency ORDER BY currency"),
                                 {userId, utcOf(start), utcOf(end)});
    qint64 count = 0;
    QJsonArray amounts;
    while (q.next()) {
        count += q.value(1).toLongLong();
        amounts.append(QJsonObject{{QStringLiteral("currency"), q.value(0).toString()},
                                   {QStringLiteral("amount"), SandboxMoney::text(q.value(2).toLongLong())}});
    }
    const QString role = c.store().scalar(QStringLiteral("SELECT user_type FROM users WHERE id = ?"), {userId}).toString();
    const bool desk = role == u"bank_staff" || role == u"bank_admin" || role == u"agency" || role == u"agency_admin";
    QJsonArray metrics{
        QJsonObject{{QStringLiteral("label"), QStringLiteral("Opérations émises")},
                    {QStringLiteral("availability"), QStringLiteral("available")},
                    {QStringLiteral("count"), count},
                    {QStringLiteral("amounts_by_currency"), amounts}},
        QJsonObject{{QStringLiteral("label"), QStringLiteral("Opérations de guichet")},
                    {QStringLiteral("availability"), desk ? QStringLiteral("available") : QStringLiteral("not_applicable")},
                    {QStringLiteral("count"), desk ? QJsonValue(count) : QJsonValue()},
                    {QStringLiteral("amounts_by_currency"), desk ? amounts : QJsonArray()}},
    };
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("user_number"), number},
                             {QStringLiteral("period"), period},
                             {QStringLiteral("timezone"), QStringLiteral("Africa/Kinshasa")},
                             {QStringLiteral("start_date"), start.toString(Qt::ISODate)},
                             {QStringLiteral("end_date_exclusive"), end.toString(Qt::ISODate)},
                             {QStringLiteral("metrics"), metrics}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_personnel");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_registry (user_number INTEGER PRIMARY KEY, user_id TEXT NOT NULL UNIQUE,"
                       " status TEXT NOT NULL, slot_group TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_cabine_assignments (user_id TEXT NOT NULL, position INTEGER NOT NULL,"
                       " entity_id TEXT NOT NULL, entity_name TEXT NOT NULL, role TEXT NOT NULL, is_active INTEGER NOT NULL)"),
    };
    // The demo world's professional identities. Staff number 7 is the one
    // whose salaries the payroll feature keeps.
    feature.seed = [](SandboxStore &store) {
        const std::tuple<int, QString, const char *> staff[] = {
            {1, SandboxStore::demoUser(u"root").id, "root"},
            {2, SandboxRootApprovals::secondRootId, "root"},
            {7, SandboxStore::demoUser(u"admin").id, "administrator"},
            {301, SandboxStore::demoUser(u"banque").id, "bank_teller"},
            {401, SandboxStore::demoUser(u"agence").id, "cabine_operator"},
            {402, SandboxStore::demoUser(u"cabine").id, "cabine_operator"},
        };
        for (const auto &[number, userId, group] : staff)
            store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_registry (user_number, user_id, status, slot_group)"
                                      " VALUES (?, ?, 'active', ?)"),
                       {number, userId, QString::fromLatin1(group)});
        store.exec(QStringLiteral("INSERT INTO personnel_cabine_assignments (user_id, position, entity_id, entity_name, role,"
                                  " is_active) VALUES (?, 0, 'c4b10000-0001-4a00-8000-0000000000c1', 'Cabine Matonge', 'owner', 1)"),
                   {SandboxStore::demoUser(u"agence").id});
    };
    feature.routes = {
        {"GET", "/v1/root/personnel", personnelPage},
        {"GET", "/v1/root/personnel/{person}", personnelPerson},
        {"GET", "/v1/root/personnel/{n}/activity", personnelActivity},
    };
    return feature;
}()};

} // namespace
