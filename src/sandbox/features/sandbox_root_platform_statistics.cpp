// The platform's figures for the root, over one period (the last hour, or
// today, this week, this month, this year from midnight in Kinshasa, or the
// whole history): the registered people, the operations of the period with
// their totals per currency (never added across currencies), the current
// wallet balances, the audience read from the program's presence signals,
// the completed operations bucketed by hour, day or month, and the counters
// of a few services. Amounts are exact decimal texts.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>

namespace {

using namespace SandboxHandlers;

// Kinshasa is one hour ahead of UTC all year, without summer time, so a fixed offset is enough and
// no time zone database is consulted.
constexpr int kinshasaSeconds = 3600;

// The period's first instant in UTC; invalid for the whole history.
QDateTime periodStart(const QString &key, const QDateTime &now)
{
    // A sliding window of sixty minutes back from now, not the start of the current clock hour.
    if (key == u"hour")
        return now.addSecs(-3600);
    if (key == u"all")
        return {};
    // The hour is added before the date is taken, so the day is Kinshasa's. At 23:30 UTC on 4
    // March it is already 00:30 on 5 March there, and today is 5 March.
    const QDate today = now.addSecs(kinshasaSeconds).date();
    QDate first = today;
    // Weeks begin on Monday, which Qt numbers 1: on a Thursday, 4, the sum adds 1 - 4 = -3 days.
    // The key "day" matches no branch and keeps today.
    if (key == u"week")
        first = today.addDays(1 - today.dayOfWeek());
    else if (key == u"month")
        first = QDate(today.year(), today.month(), 1);
    else if (key == u"year")
        first = QDate(today.year(), 1, 1);
    // Takes the hour off again to get the UTC instant of local midnight: 5 March 00:00 in Kinshasa
    // is 4 March 23:00 UTC.
    return QDateTime(first, QTime(0, 0), Qt::UTC).addSecs(-kinshasaSeconds);
}

// For queries that give a single number; the values must follow the order of the question marks in
// the text.
int count(SandboxStore &s, const QString &sql, const QVariantList &values = {})
{
    return s.scalar(sql, values).toInt();
}

// Expects two columns, a name and its count. The queries passed in group by the name, so no key
// comes twice and overwrites an earlier count.
QJsonObject countsBy(SandboxStore &s, const QString &sql, const QVariantList &values)
{
    QSqlQuery q = s.exec(sql, values);
    QJsonObject counts;
    while (q.next())
        counts.insert(q.value(0).toString(), q.value(1).toInt());
    return counts;
}

// GET /v1/root/platform-statistics?period=
SandboxReply statistics(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString key = c.query(QStringLiteral("period"));
    static const QStringList periods{QStringLiteral("hour"), QStringLiteral("day"), QStringLiteral("week"),
                                     QStringLiteral("month"), QStringLiteral("year"), QStringLiteral("all")};
    // Must come before periodStart, which would treat an unknown key as "day". A missing period is
    // refused in the same way.
    if (!periods.contains(key))
        throw refusal(400, QStringLiteral("Période inconnue."), QStringLiteral("invalid_period"));
    SandboxStore &s = c.store();
    // The clock is read once, so the period, the presence window and the times in the reply all
    // refer to the same instant.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime start = periodStart(key, now);
    const QString from = start.isValid() ? SandboxStore::isoTime(start) : QString();
    // A fragment with one question mark, to follow WHERE or AND; its spaces let GROUP BY be joined
    // directly. Each use needs the start of the period bound at that position, and created_at must
    // be in isoTime's text form for the comparison to follow time.
    const QString inPeriod = QStringLiteral(" created_at >= ? ");
    const QVariantList since{from};

    const int banned = count(s, QStringLiteral("SELECT COUNT(*) FROM root_user_states WHERE is_active = 0"));
    // The people root's dashboard and the admin space count.
    const QString people = SandboxAdminAccess::peopleRows();
    const int total = int(SandboxAdminAccess::registeredPeople(s));
    // Senders and recipients are stacked into one column and counted distinct, so a person who
    // both pays and receives counts once. created_at is carried along, and the text ends in a
    // WHERE clause, so that the period can be added with AND below.
    const QString actors = QStringLiteral("SELECT COUNT(DISTINCT u) FROM (SELECT source_user_id AS u, created_at FROM operations"
                                          " WHERE status = 'completed' UNION ALL SELECT recipient_user_id, created_at FROM operations"
                                          " WHERE status = 'completed') WHERE u IS NOT NULL");
    const int everActors = count(s, actors);
    // People and actors come from different tables, so never_transacted is held at 0: with 5
    // people and 7 actors it gives 0, not -2. The figures in period use the same queries narrowed
    // by the start time.
    QJsonObject population{{"total", total},
                           {"active", total - banned},
                           {"banned", banned},
                           {"disabled", 0},
                           {"financial_actors_ever", everActors},
                           {"never_transacted", std::max(0, total - everActors)},
                           {"financial_actors_in_period", count(s, actors + QStringLiteral(" AND") + inPeriod, since)},
                           {"registered_in_period",
                            count(s, QStringLiteral("SELECT COUNT(*) FROM ") + people + QStringLiteral(" WHERE") + inPeriod, since)},
                           {"by_role", countsBy(s, QStringLiteral("SELECT user_type, COUNT(*) FROM ") + people
                                                       + QStringLiteral(" GROUP BY user_type ORDER BY user_type"), {})}};

    QJsonArray completed;
    // Sums are made in integer units within one currency and turned to decimal text at the end, so
    // no rounding enters the totals.
    QSqlQuery q = s.exec(QStringLiteral("SELECT currency, COUNT(*), SUM(amount_units), SUM(fee_units) FROM operations WHERE"
                                        " status = 'completed' AND") + inPeriod + QStringLiteral("GROUP BY currency ORDER BY currency"),
                         since);
    while (q.next())
        completed.append(QJsonObject{{"currency", q.value(0).toString()},
                                     {"operations", q.value(1).toInt()},
                                     {"volume", SandboxMoney::text(q.value(2).toLongLong())},
                                     {"gross_fees", SandboxMoney::text(q.value(3).toLongLong())}});
    // The total, by_status and by_type cover operations in any status; the volumes and fees under
    // completed leave the others out, so the counts need not agree.
    const QJsonObject transactions{
        {"total", count(s, QStringLiteral("SELECT COUNT(*) FROM operations WHERE") + inPeriod, since)},
        {"by_status", countsBy(s, QStringLiteral("SELECT status, COUNT(*) FROM operations WHERE") + inPeriod
                                      + QStringLiteral("GROUP BY status ORDER BY status"),
                               since)},
        {"by_type", countsBy(s, QStringLiteral("SELECT kind, COUNT(*) FROM operations WHERE") + inPeriod
                                    + QStringLiteral("GROUP BY kind ORDER BY COUNT(*) DESC, kind"),
                             since)},
        {"completed", completed}};

    QJsonArray balances;
    // The balances are those of now, whatever period was asked. The descending order puts USD
    // before CDF, and COUNT(*) counts balance rows, so an account with a row in both currencies
    // appears in both counts.
    QSqlQuery b = s.exec(QStringLiteral("SELECT currency, SUM(units), COUNT(*) FROM balances WHERE currency IN ('USD', 'CDF')"
                                        " GROUP BY currency ORDER BY currency DESC"));
    while (b.next())
        balances.append(QJsonObject{{"currency", b.value(0).toString()},
                                    {"balance", SandboxMoney::text(b.value(1).toLongLong())},
                                    {"accounts", b.value(2).toInt()}});

    // A program counts as online when its last signal is at most two minutes old: at 10:00:00,
    // signals from 09:58:00 on are taken.
    const QString recent = SandboxStore::isoTime(now.addSecs(-120));
    QJsonArray versions;
    QSqlQuery v = s.exec(QStringLiteral("SELECT platform, version, COUNT(*) FROM presence WHERE foreground = 1 AND seen_at >= ?"
                                        " GROUP BY platform, version ORDER BY platform, version"),
                         {recent});
    while (v.next()) {
        QJsonObject row{{"platform", v.value(0).toString()}, {"users", v.value(2).toInt()}};
        // A signal without a version still gives its row and its user count; only the app_version
        // key is left out.
        if (!v.value(1).toString().isEmpty())
            row.insert("app_version", v.value(1).toString());
        versions.append(row);
    }
    // Uses the same filter as the versions query, so the users of those rows add up to this
    // number.
    const int online = count(s, QStringLiteral("SELECT COUNT(*) FROM presence WHERE foreground = 1 AND seen_at >= ?"), {recent});
    // Program openings are counted from the sessions started in the period. The site and download
    // figures are constant zeros, not measurements.
    const QJsonObject telemetry{{"instrumentation_started_at", SandboxStore::seedTime()},
                                {"history_from", SandboxStore::seedTime()},
                                {"app_online", online},
                                {"site_online", 0},
                                {"downloads", QJsonObject{{"android", 0}, {"windows", 0}}},
                                {"period", QJsonObject{{"downloads_android", 0}, {"downloads_windows", 0},
                                                       {"app_opens", count(s, QStringLiteral("SELECT COUNT(*) FROM sessions WHERE")
                                                                                  + inPeriod, since)},
                                                       {"site_visits", 0}}},
                                {"app_versions_online", versions}};

    // Hours for a day or less, days up to a month, months beyond.
    const int width = key == u"hour" || key == u"day" ? 13 : key == u"week" || key == u"month" ? 10 : 7;
    // Completes the cut text to a full instant: 13 characters of 2025-03-05T14:20:31Z give
    // 2025-03-05T14, and the suffix makes it 2025-03-05T14:00:00Z. Width and suffix must change
    // together.
    const QString suffix = width == 13 ? QStringLiteral(":00:00Z") : width == 10 ? QStringLiteral("T00:00:00Z")
                                                                                  : QStringLiteral("-01T00:00:00Z");
    QJsonArray rows;
    // The first question mark is the width inside substr and the second the start of the period,
    // so the bound values must keep that order.
    QSqlQuery a = s.exec(QStringLiteral("SELECT substr(created_at, 1, ?) AS bucket, currency, COUNT(*), SUM(amount_units),"
                                        " SUM(fee_units) FROM operations WHERE status = 'completed' AND currency IN ('USD', 'CDF')"
                                        " AND amount_units >= 0 AND fee_units >= 0 AND") + inPeriod
                             + QStringLiteral("GROUP BY bucket, currency ORDER BY bucket, currency"),
                         {width, from});
    // A bucket without completed operations produces no row; a chart has to fill such gaps itself.
    while (a.next())
        rows.append(QJsonObject{{"date", a.value(0).toString() + suffix},
                                {"currency", a.value(1).toString()},
                                {"operations", a.value(2).toInt()},
                                {"volume", SandboxMoney::text(a.value(3).toLongLong())},
                                {"fees", SandboxMoney::text(a.value(4).toLongLong())}});

    // Table and column names cannot be bound as values in SQL, so they are written into the text,
    // and arg replaces each %1 with the column. For that reason they must stay constants of the
    // code and not come from a request.
    auto entry = [&](const char *entryKey, const char *label, const QString &table, const QString &stateColumn) {
        QJsonObject metrics{{"total", count(s, QStringLiteral("SELECT COUNT(*) FROM ") + table)}};
        metrics.insert("by_state", countsBy(s, QStringLiteral("SELECT %1, COUNT(*) FROM %2 GROUP BY %1 ORDER BY %1").arg(stateColumn, table),
                                            {}));
        return QJsonObject{{"key", QString::fromLatin1(entryKey)}, {"label", QString::fromUtf8(label)}, {"available", true},
                           {"metrics", metrics}};
    };
    // Names from this code only.
    const QJsonArray catalog{entry("tontines", "Tontines", QStringLiteral("tontines"), QStringLiteral("status")),
                             entry("escrows", "Séquestres", QStringLiteral("trust_escrows"), QStringLiteral("status")),
                             entry("tirages", "Jeux de tirage", QStringLiteral("tirage_games"), QStringLiteral("status")),
                             entry("agencies", "Agences et cabines", QStringLiteral("agencies"), QStringLiteral("status"))};

    // The whole history has no first instant, so its "from" is sent as JSON null, not as an empty
    // text.
    return SandboxReply::ok({{"success", true},
                             {"generated_at", SandboxStore::isoTime(now)},
                             {"period", QJsonObject{{"key", key}, {"from", from.isEmpty() ? QJsonValue() : QJsonValue(from)},
                                                    {"to", SandboxStore::isoTime(now)}}},
                             {"people", population},
                             {"transactions", transactions},
                             {"funds", QJsonObject{{"captured_at", SandboxStore::isoTime(now)}, {"balances", balances}}},
                             {"telemetry", telemetry},
                             {"activity", QJsonObject{{"rows", rows}}},
                             {"catalog", catalog}});
}

// Built when the program starts, like any namespace-level object. The feature brings neither
// tables nor seed rows: the handler reads tables that must already exist when the route is called.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_platform_statistics");
    feature.routes = {{"GET", "/v1/root/platform-statistics", statistics}};
    return feature;
}()};

} // namespace
