// The wallet reads: balances, home's dashboard and the paged history of
// entries. Its demo rows: a little past history between the demo users
// (their seeded balances already hold it).

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_tiers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QSqlQuery>
#include <QUuid>

namespace {

// Answers a signed-in user's reads of balances, dashboard and entry history, plus an open health
// check, and seeds a few past operations for the demo users. The read handlers authenticate first,
// then query the store with the caller's own ids and turn stored integer units into text through
// SandboxMoney. The dashboard and the paged history share one SELECT and one row-to-JSON
// converter, so their entries have the same shape. Seeding writes the operations and entries that
// those queries join. The registration object at the end ties the seed function and the handlers
// to their routes.
QJsonObject wrapped(const QJsonObject &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// Text that is not an int, including empty or overflowing text, gives the fallback; a valid number
// outside the range is clamped instead. With fallback 20 and range 1 to 100, "abc" gives 20, "0"
// gives 1 and "500" gives 100.
int boundedInt(const QString &text, int fallback, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? qBound(low, value, high) : fallback;
}

// Balances are looked up by account id, while account_code carries the account number shown to the
// user. Each amount appears twice, as a flat field and inside the balances array, and both come
// from the same string so they cannot differ.
SandboxReply balance(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString usd = SandboxMoney::text(c.balanceUnits(caller.user.accountId, QStringLiteral("USD")));
    const QString cdf = SandboxMoney::text(c.balanceUnits(caller.user.accountId, QStringLiteral("CDF")));
    return SandboxReply::ok({
        {QStringLiteral("usd_balance"), usd},
        {QStringLiteral("cdf_balance"), cdf},
        {QStringLiteral("account_code"), caller.user.accountNumber},
        {QStringLiteral("balances"),
         QJsonArray{QJsonObject{{QStringLiteral("currency"), QStringLiteral("USD")}, {QStringLiteral("balance"), usd}},
                    QJsonObject{{QStringLiteral("currency"), QStringLiteral("CDF")}, {QStringLiteral("balance"), cdf}}}},
    });
}

// Reads columns by position, so the indexes here must move together with the list in entryColumns.
// The three transaction and operation id keys all carry the operation's id, which both sides of
// one operation share; entry_id and cursor both carry seq, which is unique to the entry's place in
// the order. The query is read to its end and cannot be passed here a second time.
QJsonArray entriesJson(QSqlQuery &query)
{
    QJsonArray list;
    while (query.next()) {
        const QString amount = SandboxMoney::text(query.value(4).toLongLong());
        QJsonObject entry{
            // The ledger entry's number, as the service's entry ids are
            // (positive integers: the history's support action needs one).
            {QStringLiteral("entry_id"), QString::number(query.value(12).toLongLong())},
            {QStringLiteral("transaction_id"), query.value(1).toString()},
            {QStringLiteral("ledger_transaction_id"), query.value(1).toString()},
            {QStringLiteral("operation_id"), query.value(1).toString()},
            {QStringLiteral("entry_type"), query.value(3).toString()},
            {QStringLiteral("amount"), amount},
            {QStringLiteral("amount_exact"), amount},
            {QStringLiteral("currency"), query.value(5).toString()},
            {QStringLiteral("description"), query.value(6).toString()},
            {QStringLiteral("counterparty_user_id"),
             query.value(7).isNull() ? QJsonValue() : QJsonValue(query.value(7).toString())},
            {QStringLiteral("created_at"), query.value(8).toString()},
            {QStringLiteral("reference"), query.value(9).toString()},
            {QStringLiteral("operation_type"), query.value(10).toString()},
            {QStringLiteral("operation_status"), query.value(11).toString()},
            {QStringLiteral("cursor"), QString::number(query.value(12).toLongLong())},
        };
        list.append(entry);
    }
    return list;
}

// Callers append their WHERE clause directly, so the trailing space is needed. The inner join
// leaves out an entry whose operation row does not exist.
const QString entryColumns = QStringLiteral(
    "SELECT e.id, e.operation_id, e.user_id, e.entry_type, e.amount_units, e.currency, e.description,"
    " e.counterparty_user_id, e.created_at, o.reference, o.kind, o.status, e.seq"
    " FROM entries e JOIN operations o ON o.id = e.operation_id ");

SandboxReply dashboard(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Sorting on seq rather than created_at gives the same newest-first order as the paged
    // history.
    QSqlQuery recent = c.store().exec(entryColumns + QStringLiteral("WHERE e.user_id = ? ORDER BY e.seq DESC LIMIT 5"),
                                   {caller.user.id});
    // Counts the caller's entries in both currencies, not just the five listed, so a client can
    // tell that there is more history to open.
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM entries WHERE user_id = ?"), {caller.user.id}).toLongLong();
    QJsonArray balances;
    // The names hold accented UTF-8 text and must be read with fromUtf8; fromLatin1 is enough for
    // the ASCII codes.
    const struct {
        const char *code;
        const char *name;
        const char *symbol;
    } currencies[] = {{"USD", "Dollar américain", "$"}, {"CDF", "Franc congolais", "FC"}};
    for (const auto &currency : currencies) {
        balances.append(QJsonObject{
            {QStringLiteral("currency"), QString::fromLatin1(currency.code)},
            {QStringLiteral("balance"), SandboxMoney::text(c.balanceUnits(caller.user.accountId, QString::fromLatin1(currency.code)))},
            {QStringLiteral("account_code"), caller.user.accountNumber},
            {QStringLiteral("display_name"), QString::fromUtf8(currency.name)},
            {QStringLiteral("symbol"), QString::fromUtf8(currency.symbol)},
            {QStringLiteral("decimal_places"), 2},
            {QStringLiteral("is_enabled"), true},
        });
    }
    // Here the payload sits under "data" beside "success", whereas the balance and transactions
    // replies put their fields at the top level.
    return SandboxReply::ok(wrapped({
        {QStringLiteral("profile"), c.profileJson(caller.user)},
        {QStringLiteral("balances"), balances},
        {QStringLiteral("recent_transactions"), entriesJson(recent)},
        {QStringLiteral("recent_total"), total},
        {QStringLiteral("generated_at"), SandboxStore::now()},
        {QStringLiteral("account_tiers"), SandboxTiers::catalog()},
        {QStringLiteral("limits"), SandboxTiers::limitsOf(SandboxTiers::tierOf(c.store(), caller.user.accountId))},
    }));
}

// GET /wallet/dashboard-stats: the platform's counters for the home of an
// operator (admin, super admin, root); anyone else gets none reported.
SandboxReply dashboardCounters(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString &type = caller.user.userType;
    // Stays an empty object for other user types, so they still get a successful reply with
    // platform_stats present.
    QJsonObject stats;
    if (type == u"admin" || type == u"superadmin" || type == u"root") {
        // The same population as the admin dashboard counts: the accounts
        // and the directory's other users.
        stats.insert(QStringLiteral("users_count"), SandboxAdminAccess::registeredPeople(c.store()));
        stats.insert(QStringLiteral("journal_entries_count"),
                     c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM ledger")).toLongLong());
        // Fixed to match the two currencies that balance and dashboard list; a third one there
        // means changing this too.
        stats.insert(QStringLiteral("active_currencies_count"), 2);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("platform_stats"), stats}});
}

// Serves two paging styles from one query: offset by default, or cursor when pagination_mode is
// "cursor". An offset sent in cursor mode is ignored and reported as 0.
SandboxReply transactions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const SandboxRequest &request = c.request();
    const int limit = boundedInt(request.queryValue(QStringLiteral("limit")), 20, 1, 100);
    const int offset = boundedInt(request.queryValue(QStringLiteral("offset")), 0, 0, 1000000);
    const bool cursorMode = request.queryValue(QStringLiteral("pagination_mode")) == u"cursor";
    const QString currency = request.queryValue(QStringLiteral("currency"));
    const QString from = request.queryValue(QStringLiteral("from_date"));
    const QString to = request.queryValue(QStringLiteral("to_date"));

    // One statement with every filter bound; an empty filter matches all.
    const QString filters = QStringLiteral(
        "WHERE e.user_id = ? AND (? = '' OR e.currency = ?) AND (? = '' OR substr(e.created_at, 1, 10) >= ?)"
        " AND (? = '' OR substr(e.created_at, 1, 10) <= ?)");
    // Values bind by position: the user once, then each filter twice, first for the empty test and
    // then for the comparison. Dates compare as text on the first ten characters of created_at, so
    // they must be written like 2024-03-05, and both end days are included.
    const QVariantList filterValues{caller.user.id, currency, currency, from, from, to, to};
    // Counted before the cursor condition is added, so the total covers the whole filtered history
    // and does not shrink as the client pages on.
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM entries e ") + filters, filterValues).toLongLong();

    QVariantList values = filterValues;
    QString sql = entryColumns + filters;
    const QString cursor = request.queryValue(QStringLiteral("cursor"));
    // The first cursor page comes without a cursor and starts at the newest entry. Later pages
    // take entries with a lower seq, so new entries arriving in between do not shift them. A
    // cursor that is not a number reads as 0.
    if (cursorMode && !cursor.isEmpty()) {
        sql += QStringLiteral(" AND e.seq < ?");
        values.append(cursor.toLongLong());
    }
    sql += QStringLiteral(" ORDER BY e.seq DESC LIMIT ? OFFSET ?");
    // Asks for one row more than the page holds, to learn whether another page exists. These
    // values must follow the cursor's, in the order of the placeholders.
    values.append(limit + 1);
    values.append(cursorMode ? 0 : offset);
    QSqlQuery query = c.store().exec(sql, values);
    QJsonArray list = entriesJson(query);
    // With limit 20 and 21 rows read, has_more is true and the extra row is dropped below. The
    // 20th entry's seq becomes next_cursor, so the next page begins with the row dropped here.
    const bool hasMore = list.size() > limit;
    while (list.size() > limit)
        list.removeLast();
    QJsonObject pagination{
        {QStringLiteral("total"), total},
        {QStringLiteral("limit"), limit},
        {QStringLiteral("offset"), cursorMode ? 0 : offset},
        {QStringLiteral("has_more"), hasMore},
    };
    if (cursorMode) {
        pagination.insert(QStringLiteral("pagination_mode"), QStringLiteral("cursor"));
        // Must run after the trimming, or the cursor would skip the extra row. It is null on the
        // last page.
        pagination.insert(QStringLiteral("next_cursor"),
                          hasMore && !list.isEmpty() ? list.last().toObject().value(QLatin1String("cursor")) : QJsonValue());
    }
    return SandboxReply::ok({{QStringLiteral("transactions"), list}, {QStringLiteral("pagination"), pagination}});
}

void seedHistory(SandboxStore &store)
{
    // from and to are demo user keys. In sent and received, %1 takes the other party's display
    // name.
    struct Past {
        const char *from;
        const char *to;
        const char *amount;
        const char *currency;
        const char *kind;
        const char *sent;
        const char *received;
        int hoursAgo;
    };
    // Rows run from oldest to newest, because the history is sorted by seq and not by time; a new
    // row belongs at its place by hoursAgo.
    const Past history[] = {
        {"agence", "amani", "500.0000", "USD", "deposit", "Dépôt en espèces pour %1", "Dépôt en espèces — %1", 50},
        {"amani", "boutique", "25.5000", "USD", "payment", "Paiement — %1", "Paiement reçu — %1", 26},
        {"bintou", "amani", "20000.0000", "CDF", "transfer", "Transfert envoyé — %1", "Transfert reçu — %1", 5},
        {"amani", "bintou", "15.0000", "USD", "transfer", "Transfert envoyé — %1", "Transfert reçu — %1", 2},
    };
    // Each side's line names the other party by the name it has everywhere.
    int n = 0;
    for (const Past &p : history) {
        const SandboxDemoUser &from = SandboxStore::demoUser(QString::fromLatin1(p.from));
        const SandboxDemoUser &to = SandboxStore::demoUser(QString::fromLatin1(p.to));
        // Times count back from the moment of seeding, so the demo history looks recent whenever
        // it is created.
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-3600LL * p.hoursAgo);
        const QString at = SandboxStore::isoTime(when);
        const QString operation = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // The counter is written as four hexadecimal digits, so the first row dated 2024-03-05
        // gets UNI-20240305-DE0001 and a tenth row would end in DE000a.
        const QString reference = QStringLiteral("UNI-%1-DE%2")
                                      .arg(when.toString(QStringLiteral("yyyyMMdd")))
                                      .arg(++n, 4, 16, QChar(u'0'));
        // The result is dereferenced directly, so each amount in the table must be text that
        // parseText accepts.
        const qint64 units = *SandboxMoney::parseText(QString::fromLatin1(p.amount));
        const QString currency = QString::fromLatin1(p.currency);
        store.exec(QStringLiteral("INSERT INTO operations (id, reference, kind, status, source_user_id, recipient_user_id,"
                                  " source_account_id, recipient_account_id, currency, amount_units, fee_units, note, created_at)"
                                  " VALUES (?, ?, ?, 'completed', ?, ?, ?, ?, ?, ?, 0, '', ?)"),
                   {operation, reference, QString::fromLatin1(p.kind), from.id, to.id, from.accountId, to.accountId, currency,
                    units, at});
        // Both sides store the same positive units; entry_type alone tells money out from money
        // in.
        const QString entry = QStringLiteral("INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency,"
                                             " description, counterparty_user_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        store.exec(entry, {QUuid::createUuid().toString(QUuid::WithoutBraces), operation, from.id, QStringLiteral("debit"),
                           units, currency, QString::fromUtf8(p.sent).arg(to.displayName()), to.id, at});
        store.exec(entry, {QUuid::createUuid().toString(QUuid::WithoutBraces), operation, to.id, QStringLiteral("credit"),
                           units, currency, QString::fromUtf8(p.received).arg(from.displayName()), from.id, at});
    }
}

// GET /health: the service answers; the operators' diagnostic reads it.
SandboxReply health(SandboxContext &)
{
    // Replies without authenticating or touching the store, so it works with no session.
    return SandboxReply::ok({{QStringLiteral("status"), QStringLiteral("ok")},
                             {QStringLiteral("service"), QStringLiteral("zorvane-sandbox")}});
}

// The lambda runs once, during static initialisation, and only fills in names and function
// pointers; no handler or seed is called here.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("history");
    feature.seed = seedHistory;
    feature.routes = {
        {"GET", "/health", health},
        {"GET", "/wallet/balance", balance},
        {"GET", "/wallet/dashboard", dashboard},
        {"GET", "/wallet/dashboard-stats", dashboardCounters},
        {"GET", "/wallet/transactions", transactions},
    };
    return feature;
}()};

} // namespace
