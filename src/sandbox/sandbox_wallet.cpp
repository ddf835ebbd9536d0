/*
 * Answers the sandbox's money-account, wallet, contact, QR, notification and presence requests
 * from the tables behind store_. Three route functions compare path and method and return nullopt
 * when nothing matches, which keeps "not handled here" apart from a refusal. On a match the
 * request normally goes through authenticate(), and the resulting Caller is passed with the body
 * to a handler that runs SQL and builds the JSON reply. Amounts stay whole units in the tables and
 * become text through SandboxMoney::text on the way out. The ledger reads share entryColumns,
 * whose column order entriesJson depends on.
 */
#include "sandbox_service.h"

#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QSqlQuery>
#include <QUuid>

namespace {


// The money routes and the dashboard reply in this envelope, while balance, transactions and
// contacts give their fields to ok() at the top level. Adding or dropping the wrapper in a handler
// changes the reply's shape for its client.
QJsonObject wrapped(const QJsonObject &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

// The fallback is for text that is no int, which includes empty text and numbers too large for an
// int. A readable number out of range is clamped instead. With 20, 1, 100 as the last arguments,
// "abc" gives 20, "500" gives 100 and "0" gives 1.
int boundedInt(const QString &text, int fallback, int low, int high)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? qBound(low, value, high) : fallback;
}

} // namespace

// ---- money accounts

std::optional<SandboxReply> SandboxService::routeMoney(const SandboxRequest &request, const QJsonObject &body)
{
    const QString path = request.path;
    if (path == u"/v1/money/bootstrap" || path == u"/v1/money/accounts") {
        // POST on the accounts path is passed on as unmatched, while POST on bootstrap reaches the
        // next test and gets a 405.
        if (request.method == "POST" && path == u"/v1/money/accounts")
            return std::nullopt;
        // Tested ahead of authenticate(), so a wrong method is answered without looking at the
        // session.
        if (request.method != "GET")
            return SandboxReply::methodNotAllowed();
        const Caller caller = authenticate(request);
        QJsonObject data{
            {QStringLiteral("accounts"), QJsonArray{accountRow(caller.user)}},
            {QStringLiteral("professional_agent"), caller.user.professionalAgent},
            {QStringLiteral("can_create_personal_account"), false},
        };
        // The two paths share one payload; the context is the extra part that bootstrap carries.
        if (path == u"/v1/money/bootstrap")
            data.insert(QStringLiteral("context"), contextJson(caller.user));
        return SandboxReply::ok(wrapped(data));
    }
    if (path == u"/v1/money/context") {
        // Authentication comes before the method tests here, because both GET and POST need the
        // caller.
        const Caller caller = authenticate(request);
        if (request.method == "GET") {
            // professional_agent is added to this copy and not in contextJson, so the reply to a
            // context change and the one nested in bootstrap do not carry it inside the context.
            QJsonObject context = contextJson(caller.user);
            context.insert(QStringLiteral("professional_agent"), caller.user.professionalAgent);
            return SandboxReply::ok(wrapped(context));
        }
        if (request.method == "POST")
            return selectContext(caller, body);
        return SandboxReply::methodNotAllowed();
    }
    // Segments count from "v1" at 0, so the account id sits at 3 and "statements" at 4. The size
    // test must stay first because at() requires a valid index. No method is compared, and deeper
    // paths match too, so routeStatements has to tell these apart.
    if (request.segments.size() >= 5 && request.segments.at(2) == u"accounts" && request.segments.at(4) == u"statements")
        return routeStatements(request, body);
    // The final true marks the /v1/money form of the request; routeWallet calls the same handler
    // with false. exchangeQuote takes no such flag, so its two routes behave alike.
    if (path == u"/v1/money/transfer/quote" && request.method == "POST")
        return transferQuote(authenticate(request), body, true);
    if (path == u"/v1/money/exchange/quote" && request.method == "POST")
        return exchangeQuote(authenticate(request), body);
    if (path == u"/v1/money/transfer/confirm" && request.method == "POST")
        return transfer(authenticate(request), body, true);
    if (path == u"/v1/money/exchange/confirm" && request.method == "POST")
        return exchange(authenticate(request), body, true);
    return std::nullopt;
}

// Builds the account from the user row, with fixed values for terms the sandbox does not vary.
// Both currencies are listed even at zero, since balanceUnits gives a number in either case.
QJsonObject SandboxService::accountRow(const User &user)
{
    QJsonArray positions;
    for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
        positions.append(QJsonObject{
            {QStringLiteral("currency"), currency},
            {QStringLiteral("balance"), SandboxMoney::text(balanceUnits(user.accountId, currency))},
            {QStringLiteral("account_role"), QStringLiteral("wallet")},
            {QStringLiteral("status"), QStringLiteral("active")},
        });
    }
    // This one flag decides the label, the holder type and the ownership field together. The
    // holder id stays the user's id even when the holder type says organization.
    const bool enterprise = user.product == u"enterprise";
    return {
        {QStringLiteral("account_id"), user.accountId},
        {QStringLiteral("label"), enterprise ? user.name() : QStringLiteral("Compte principal")},
        {QStringLiteral("zorvane_account_number"), user.accountNumber},
        {QStringLiteral("product"), user.product},
        {QStringLiteral("status"), QStringLiteral("active")},
        {QStringLiteral("administrative_hold"), false},
        {QStringLiteral("tier_code"), QStringLiteral("silver")},
        {QStringLiteral("reserve_status"), QStringLiteral("none")},
        {QStringLiteral("holder_type"), enterprise ? QStringLiteral("organization") : QStringLiteral("user")},
        {QStringLiteral("holder_id"), user.id},
        {QStringLiteral("is_zorvane_owned"), enterprise},
        {QStringLiteral("permissions"),
         QJsonObject{{QStringLiteral("view"), true},
                     {QStringLiteral("spend"), true},
                     {QStringLiteral("approve"), true},
                     {QStringLiteral("history"), true}}},
        // The sandbox never changes an account's terms or its members.
        {QStringLiteral("account_version"), 1},
        {QStringLiteral("membership_version"), 1},
        {QStringLiteral("positions"), positions},
    };
}

// With no active account both the id and the account are JSON null, and the version is still
// reported so that the client can send it back in a selection. The account row is built from the
// user's own account, which matches the active id because selectContext stores no other.
QJsonObject SandboxService::contextJson(const User &user)
{
    const bool active = !user.activeAccountId.isEmpty();
    // Both branches of the conditional need one type, hence the explicit QJsonValue; a
    // default-built one is null.
    return {
        {QStringLiteral("active_account_id"), active ? QJsonValue(user.activeAccountId) : QJsonValue()},
        {QStringLiteral("context_version"), user.contextVersion},
        {QStringLiteral("account"), active ? QJsonValue(accountRow(user)) : QJsonValue()},
    };
}

// Changes the active account under an optimistic version check. The body is tested for shape first
// (400), then for the account (404), then for the version (409), so a stale version is reported
// just for an account that belongs to the caller.
SandboxReply SandboxService::selectContext(const Caller &caller, const QJsonObject &body)
{
    const QJsonValue account = body.value(QLatin1String("account_id"));
    const QJsonValue version = body.value(QLatin1String("context_version"));
    // isDouble() is true for any JSON number, so 3 is accepted and the string "3" is refused.
    if (!account.isString() || !version.isDouble())
        return SandboxReply::refusal(400, QStringLiteral("Compte ou version de contexte manquant."), QStringLiteral("invalid_request"));
    if (account.toString() != caller.user.accountId)
        return SandboxReply::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    // Suppose the stored version is 3. A request carrying 3 succeeds and leaves 4, and a second
    // one still carrying 3 is refused here, so a client acting on an old view cannot overwrite a
    // newer choice.
    if (version.toInteger() != caller.user.contextVersion)
        return SandboxReply::refusal(409, QStringLiteral("Le compte actif a changé entre-temps. Actualisez puis réessayez."),
                                     QStringLiteral("money_context_stale"));
    // The version rises even when the same account is selected again, so the client has to take
    // the new version from the reply before its next selection.
    store_.exec(QStringLiteral("UPDATE users SET active_account_id = ?, context_version = context_version + 1 WHERE id = ?"),
                {caller.user.accountId, caller.user.id});
    // The user is read again because caller.user still holds the version and active account from
    // before the update.
    return SandboxReply::ok(wrapped(contextJson(*userById(caller.user.id))));
}

// ---- wallet reads

qint64 SandboxService::balanceUnits(const QString &accountId, const QString &currency)
{
    // An empty QVariant converts to 0, so an account with no row for the currency reads as a zero
    // balance.
    return store_.scalar(QStringLiteral("SELECT units FROM balances WHERE account_id = ? AND currency = ?"),
                         {accountId, currency}).toLongLong();
}

// Negative units debit the account. The sum is made inside the UPDATE, so no balance read earlier
// is written back over a newer one. No row is created: for an account and currency without one,
// the statement changes nothing.
void SandboxService::addToBalance(const QString &accountId, const QString &currency, qint64 units)
{
    store_.exec(QStringLiteral("UPDATE balances SET units = units + ? WHERE account_id = ? AND currency = ?"),
                {units, accountId, currency});
}

// A known path with another method falls through to nullopt here instead of giving a 405. These
// paths have no version prefix, so "wallet" is segment 0 and an intent id is segment 2.
std::optional<SandboxReply> SandboxService::routeWallet(const SandboxRequest &request, const QJsonObject &body)
{
    const QString path = request.path;
    const QByteArray method = request.method;
    if (path == u"/wallet/balance" && method == "GET")
        return balance(authenticate(request));
    if (path == u"/wallet/dashboard" && method == "GET")
        return dashboard(authenticate(request));
    if (path == u"/wallet/transactions" && method == "GET")
        return transactions(request, authenticate(request));
    // The false selects the wallet form of the shared handler, as opposed to the money-account
    // form in routeMoney.
    if (path == u"/wallet/transfer/quote" && method == "POST")
        return transferQuote(authenticate(request), body, false);
    if (path == u"/wallet/exchange/quote" && method == "POST")
        return exchangeQuote(authenticate(request), body);
    if (path == u"/wallet/transfer" && method == "POST")
        return transfer(authenticate(request), body, false);
    if (path == u"/wallet/exchange" && method == "POST")
        return exchange(authenticate(request), body, false);
    if (path == u"/wallet/transfer/receipt" && method == "GET")
        return receipt(request, authenticate(request));
    // Three segments read an intent; the four-segment form below adds "cancel" after the id. The
    // exact sizes keep the two apart and make the at() calls valid.
    if (request.segments.size() == 3 && request.segments.at(1) == u"operation-intents" && method == "GET")
        return intentStatus(authenticate(request), request.segments.at(2));
    if (request.segments.size() == 4 && request.segments.at(1) == u"operation-intents" && request.segments.at(3) == u"cancel"
        && method == "POST")
        return intentCancel(authenticate(request), request.segments.at(2), body);
    return std::nullopt;
}

// Each balance is read once and its text used twice, so the flat fields and the list cannot
// disagree within one reply.
SandboxReply SandboxService::balance(const Caller &caller)
{
    const QString usd = SandboxMoney::text(balanceUnits(caller.user.accountId, QStringLiteral("USD")));
    const QString cdf = SandboxMoney::text(balanceUnits(caller.user.accountId, QStringLiteral("CDF")));
    return SandboxReply::ok({
        {QStringLiteral("usd_balance"), usd},
        {QStringLiteral("cdf_balance"), cdf},
        {QStringLiteral("account_code"), caller.user.accountNumber},
        {QStringLiteral("balances"),
         QJsonArray{QJsonObject{{QStringLiteral("currency"), QStringLiteral("USD")}, {QStringLiteral("balance"), usd}},
                    QJsonObject{{QStringLiteral("currency"), QStringLiteral("CDF")}, {QStringLiteral("balance"), cdf}}}},
    });
}

// Reads the query to its end, so a query can be turned into a list once. Columns are taken by
// position from entryColumns; number 2, the user id, is selected but not sent.
QJsonArray SandboxService::entriesJson(QSqlQuery &query)
{
    QJsonArray list;
    while (query.next()) {
        const QString amount = SandboxMoney::text(query.value(4).toLongLong());
        // One operation id fills three fields, and both amount fields hold the same text. The
        // cursor is the entry's seq as text, which transactions() turns back into a number when
        // the client returns it.
        QJsonObject entry{
            {QStringLiteral("entry_id"), query.value(0).toString()},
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

namespace {
// entriesJson reads these as columns 0 to 12, so a new column belongs after e.seq; inserting one
// earlier shifts the fields behind it. The trailing space is needed because callers append their
// WHERE directly.
const QString entryColumns = QStringLiteral(
    "SELECT e.id, e.operation_id, e.user_id, e.entry_type, e.amount_units, e.currency, e.description,"
    " e.counterparty_user_id, e.created_at, o.reference, o.kind, o.status, e.seq"
    " FROM entries e JOIN operations o ON o.id = e.operation_id ");
}

SandboxReply SandboxService::dashboard(const Caller &caller)
{
    QSqlQuery recent = store_.exec(entryColumns + QStringLiteral("WHERE e.user_id = ? ORDER BY e.seq DESC LIMIT 5"),
                                   {caller.user.id});
    // Counts the user's whole ledger, not the five rows above: with 12 entries the reply lists 5
    // and reports 12.
    const qint64 total = store_.scalar(QStringLiteral("SELECT COUNT(*) FROM entries WHERE user_id = ?"), {caller.user.id}).toLongLong();
    QJsonArray balances;
    // The names hold non-ASCII letters and are decoded as UTF-8 below. The codes are plain ASCII,
    // for which Latin-1 decoding gives the same result.
    const struct {
        const char *code;
        const char *name;
        const char *symbol;
    } currencies[] = {{"USD", "Dollar américain", "$"}, {"CDF", "Franc congolais", "FC"}};
    for (const auto &c : currencies) {
        balances.append(QJsonObject{
            {QStringLiteral("currency"), QString::fromLatin1(c.code)},
            {QStringLiteral("balance"), SandboxMoney::text(balanceUnits(caller.user.accountId, QString::fromLatin1(c.code)))},
            {QStringLiteral("account_code"), caller.user.accountNumber},
            {QStringLiteral("display_name"), QString::fromUtf8(c.name)},
            {QStringLiteral("symbol"), QString::fromUtf8(c.symbol)},
            {QStringLiteral("decimal_places"), 2},
            {QStringLiteral("is_enabled"), true},
        });
    }
    return SandboxReply::ok(wrapped({
        {QStringLiteral("profile"), profileJson(caller.user)},
        {QStringLiteral("balances"), balances},
        {QStringLiteral("recent_transactions"), entriesJson(recent)},
        {QStringLiteral("recent_total"), total},
        {QStringLiteral("generated_at"), SandboxStore::now()},
    }));
}

// Offers two ways to page through the same filtered, newest-first list. Offsets count rows, so an
// entry added between two requests shifts the next page by one; a cursor names the last seq seen
// and is not moved by new entries.
SandboxReply SandboxService::transactions(const SandboxRequest &request, const Caller &caller)
{
    const int limit = boundedInt(request.queryValue(QStringLiteral("limit")), 20, 1, 100);
    const int offset = boundedInt(request.queryValue(QStringLiteral("offset")), 0, 0, 1000000);
    // Any other value, or none, means offset mode.
    const bool cursorMode = request.queryValue(QStringLiteral("pagination_mode")) == u"cursor";
    const QString currency = request.queryValue(QStringLiteral("currency"));
    // The dates are compared as text with the first ten characters of created_at, so they must be
    // written in that same form. Both ends are inclusive: equal from and to dates select that one
    // day.
    const QString from = request.queryValue(QStringLiteral("from_date"));
    const QString to = request.queryValue(QStringLiteral("to_date"));

    // One statement with every filter bound; an empty filter matches all.
    const QString filters = QStringLiteral(
        "WHERE e.user_id = ? AND (? = '' OR e.currency = ?) AND (? = '' OR substr(e.created_at, 1, 10) >= ?)"
        " AND (? = '' OR substr(e.created_at, 1, 10) <= ?)");
    // The order follows the placeholders. Currency and dates appear twice because each filter
    // first tests its value for emptiness and then compares with it.
    const QVariantList filterValues{caller.user.id, currency, currency, from, from, to, to};
    // Counted before the cursor condition is added, so the total covers the whole filtered list
    // and does not shrink from page to page.
    const qint64 total = store_.scalar(QStringLiteral("SELECT COUNT(*) FROM entries e ") + filters, filterValues).toLongLong();

    QVariantList values = filterValues;
    QString sql = entryColumns + filters;
    const QString cursor = request.queryValue(QStringLiteral("cursor"));
    // The first cursor page comes without a cursor and starts at the newest entry. Since the order
    // is descending, "older" means a smaller seq. The value is appended here so that it stands
    // before the limit and offset, as in the statement.
    if (cursorMode && !cursor.isEmpty()) {
        sql += QStringLiteral(" AND e.seq < ?");
        values.append(cursor.toLongLong());
    }
    sql += QStringLiteral(" ORDER BY e.seq DESC LIMIT ? OFFSET ?");
    // One row more than asked for shows whether another page exists. With a limit of 20, 21 rows
    // mean there is more and the extra row is dropped below; 20 or fewer mean this is the last
    // page.
    values.append(limit + 1);
    // The OFFSET placeholder is present in both modes and needs a value, so cursor mode binds 0
    // and ignores any offset sent.
    values.append(cursorMode ? 0 : offset);
    QSqlQuery query = store_.exec(sql, values);
    QJsonArray list = entriesJson(query);
    // Has to be worked out before the loop trims the list, after which the extra row is gone.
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
        // Taken from the last entry kept, not the one dropped. With a limit of 2 and seqs 9, 8, 7,
        // the page holds 9 and 8 and the cursor is "8"; the next page asks for seq < 8 and starts
        // at 7. On the last page it is null.
        pagination.insert(QStringLiteral("next_cursor"),
                          hasMore && !list.isEmpty() ? list.last().toObject().value(QLatin1String("cursor")) : QJsonValue());
    }
    return SandboxReply::ok({{QStringLiteral("transactions"), list}, {QStringLiteral("pagination"), pagination}});
}

// ---- contacts, QR, notifications, presence, withdrawals

std::optional<SandboxReply> SandboxService::routeServices(const SandboxRequest &request, const QJsonObject &body)
{
    const QString path = request.path;
    const QByteArray method = request.method;
    // A reference into the request, with "v1" at index 0, so the resource name is at 1 and an id
    // after notifications at 2.
    const QStringList &s = request.segments;
    if (path == u"/v1/contacts" && method == "GET")
        return contacts(request, authenticate(request));
    if (path == u"/v1/qr/generate" && method == "POST")
        return qrGenerate(authenticate(request));
    if (path == u"/v1/qr/scan" && method == "POST") {
        // The returned caller is dropped because the answer does not depend on who scans. The
        // fixed replies further down call authenticate() in the same way.
        authenticate(request);
        return qrScan(body);
    }
    if (path == u"/v1/notifications" && method == "GET")
        return notifications(request, authenticate(request));
    if (path == u"/v1/notifications/read-all" && method == "PUT") {
        const Caller caller = authenticate(request);
        store_.exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE user_id = ?"), {caller.user.id});
        return SandboxReply::ok({});
    }
    // The bool tells the shared handler whether to delete the notification (true) or mark it read
    // (false).
    if (s.size() == 4 && s.at(1) == u"notifications" && s.at(3) == u"read" && method == "PUT")
        return markNotification(authenticate(request), s.at(2), false);
    if (s.size() == 3 && s.at(1) == u"notifications" && method == "DELETE")
        return markNotification(authenticate(request), s.at(2), true);
    if (path == u"/v1/presence/app" && method == "POST")
        return presence(authenticate(request), body);
    // Nobody asks a demo user for contact, and no demo account is on hold.
    if (path == u"/v1/contacts/requests" && method == "GET") {
        authenticate(request);
        return SandboxReply::ok({{QStringLiteral("requests"), QJsonArray{}}});
    }
    if (path == u"/v1/account-security/status" && method == "GET") {
        authenticate(request);
        return SandboxReply::ok({{QStringLiteral("financial_hold"), false},
                                 {QStringLiteral("critical_change_suspended"), false},
                                 {QStringLiteral("critical_change_suspended_until"), QJsonValue()}});
    }
    if (path == u"/v1/virtual-cards" && method == "GET") {
        authenticate(request);
        return SandboxReply::ok({{QStringLiteral("data"), QJsonArray{}}});
    }
    if (path == u"/v1/withdrawals/options" && method == "GET")
        return withdrawalOptions(request, authenticate(request));
    if (path == u"/v1/withdrawals/resolve-destination" && method == "POST") {
        authenticate(request);
        return resolveWithdrawalDestination(body);
    }
    if (path == u"/v1/withdrawals/quote" && method == "POST")
        return withdrawalQuote(authenticate(request), body);
    if (path == u"/v1/withdrawals/tickets" && method == "POST")
        return withdrawalTicket(authenticate(request), body);
    if (path == u"/v1/withdrawals/tickets" && method == "GET")
        return withdrawalTickets(request, authenticate(request));
    // The ticket id is segment 3. The list and create routes have three segments, one ticket four
    // and its cancellation five, so the size tests keep them from overlapping.
    if (s.size() == 4 && s.at(1) == u"withdrawals" && s.at(2) == u"tickets" && method == "GET")
        return showTicket(authenticate(request), s.at(3));
    if (s.size() == 5 && s.at(1) == u"withdrawals" && s.at(2) == u"tickets" && s.at(4) == u"cancel" && method == "POST")
        return cancelTicket(authenticate(request), s.at(3), body);
    return std::nullopt;
}

// The common description of a user for contacts and QR replies. The phone appears here in masked
// form: the first six characters, four dots, the last two. "123456789012" becomes "123456••••12",
// and the dots stay four however many characters they cover.
QJsonObject SandboxService::publicUser(const User &user) const
{
    const QString digits = user.phone;
    const QString masked = digits.left(6) + QStringLiteral("••••") + digits.right(2);
    return {
        {QStringLiteral("user_id"), user.id},
        {QStringLiteral("name"), user.name()},
        {QStringLiteral("display_name"), user.name()},
        {QStringLiteral("first_name"), user.firstName},
        {QStringLiteral("last_name"), user.lastName},
        {QStringLiteral("zorvane_account_number"), user.accountNumber},
        {QStringLiteral("phone_masked"), masked},
        {QStringLiteral("user_type"), user.userType},
    };
}

SandboxReply SandboxService::contacts(const SandboxRequest &request, const Caller &caller)
{
    // Bound five times below: once for the test that lets an empty search match everybody, then
    // for the name, phone, account number and email. The name is searched as "first last", so a
    // search may run across the space between them.
    const QString search = request.queryValue(QStringLiteral("search")).trimmed().toLower();
    // instr() keeps the search text a plain text: no pattern characters.
    QSqlQuery query = store_.exec(
        QStringLiteral("SELECT id FROM users WHERE id <> ? AND user_type NOT IN ('admin', 'root') AND (? = ''"
                       " OR instr(lower(first_name || ' ' || last_name), ?) > 0 OR instr(phone, ?) > 0"
                       " OR instr(account_number, ?) > 0 OR instr(email, ?) > 0) ORDER BY first_name"),
        {caller.user.id, search, search, search, search, search});
    QJsonArray list;
    while (query.next()) {
        // The query yields ids and userById loads the full user for each; an id that no longer
        // resolves is left out instead of failing the list.
        const std::optional<User> user = userById(query.value(0).toString());
        if (!user)
            continue;
        QJsonObject contact = publicUser(*user);
        contact.insert(QStringLiteral("contact_id"), user->id);
        contact.insert(QStringLiteral("phone"), user->phone);
        contact.insert(QStringLiteral("is_favorite"), false);
        list.append(contact);
    }
    // The query has no LIMIT, so the size of the list is the full number of contacts found.
    return SandboxReply::ok({{QStringLiteral("contacts"), list}, {QStringLiteral("total"), list.size()}});
}

SandboxReply SandboxService::qrGenerate(const Caller &caller)
{
    QJsonObject answer = publicUser(caller.user);
    answer.insert(QStringLiteral("qr_type"), QStringLiteral("transfer_recipient"));
    // The two-argument arg() fills both places in one pass, so a percent sign inside the id is not
    // taken for a placeholder. The final 3 is literal text. qrScan passes the scanned text whole
    // to findRecipient, which has to understand this form.
    answer.insert(QStringLiteral("qr_data"), QStringLiteral("ZORVANE:USER:V3:%1:%2:3").arg(caller.user.id, caller.user.accountNumber));
    return SandboxReply::ok(answer);
}

// Unreadable input gives a 400, and readable text that matches no user gives a 404.
SandboxReply SandboxService::qrScan(const QJsonObject &body)
{
    const QJsonValue data = body.value(QLatin1String("qr_data"));
    // Trimming serves the blank test alone; the text is passed on as received, and its untrimmed
    // length may be up to 512 characters.
    if (!data.isString() || data.toString().trimmed().isEmpty() || data.toString().size() > 512)
        return SandboxReply::refusal(400, QStringLiteral("Code QR illisible."), QStringLiteral("qr_invalid"));
    const std::optional<User> user = findRecipient(data.toString());
    if (!user)
        return SandboxReply::refusal(404, QStringLiteral("Code QR non reconnu dans le bac à sable."), QStringLiteral("qr_not_found"));
    // The user's fields are given at the top level and again under "recipient", both from
    // publicUser, so the two copies agree.
    QJsonObject answer = publicUser(*user);
    answer.insert(QStringLiteral("qr_type"), QStringLiteral("transfer_recipient"));
    answer.insert(QStringLiteral("valid"), true);
    answer.insert(QStringLiteral("recipient"), publicUser(*user));
    return SandboxReply::ok(answer);
}

void SandboxService::notify(const QString &userId, const QString &kind, const QString &title, const QString &text)
{
    // is_read and seq are not listed, so the table supplies them; the unread count and the
    // newest-first order of notifications() rely on those values. The id is written without braces
    // because it is later used as a path segment.
    store_.exec(QStringLiteral("INSERT INTO notifications (id, user_id, kind, title, body, created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                {QUuid::createUuid().toString(QUuid::WithoutBraces), userId, kind, title, text, SandboxStore::now()});
}

SandboxReply SandboxService::notifications(const SandboxRequest &request, const Caller &caller)
{
    const int limit = qBound(1, request.queryValue(QStringLiteral("limit")).toInt(), 100);
    QSqlQuery query = store_.exec(QStringLiteral("SELECT id, kind, title, body, is_read, created_at, seq FROM notifications"
                                                 " WHERE user_id = ? ORDER BY seq DESC LIMIT ?"),
                                  {caller.user.id, limit});
    QJsonArray list;
    // Ends as the highest seq on this page, sent as text in "snapshot". It stays 0 for a user
    // without notifications.
    qint64 newest = 0;
    while (query.next()) {
        newest = qMax(newest, query.value(6).toLongLong());
        list.append(QJsonObject{
            {QStringLiteral("id"), query.value(0).toString()},
            {QStringLiteral("type"), query.value(1).toString()},
            {QStringLiteral("title"), query.value(2).toString()},
            {QStringLiteral("body"), query.value(3).toString()},
            {QStringLiteral("message"), query.value(3).toString()},
            {QStringLiteral("is_read"), query.value(4).toInt() != 0},
            {QStringLiteral("created_at"), query.value(5).toString()},
        });
    }
    // Counted over the user's whole table and not the page, so it can be larger than the number of
    // notifications returned.
    const qint64 unread = store_.scalar(QStringLiteral("SELECT COUNT(*) FROM notifications WHERE user_id = ? AND is_read = 0"),
                                        {caller.user.id}).toLongLong();
    return SandboxReply::ok({
        {QStringLiteral("notifications"), list},
        {QStringLiteral("unread_count"), unread},
        {QStringLiteral("snapshot"), QString::number(newest)},
    });
}

// The lookup includes the user id, so another user's notification gives the same 404 as an unknown
// one. It runs first because an UPDATE or DELETE that matches no row would otherwise end in the
// same ok reply.
SandboxReply SandboxService::markNotification(const Caller &caller, const QString &id, bool remove)
{
    if (!store_.scalar(QStringLiteral("SELECT id FROM notifications WHERE id = ? AND user_id = ?"), {id, caller.user.id}).isValid())
        return SandboxReply::refusal(404, QStringLiteral("Notification introuvable."), QStringLiteral("notification_not_found"));
    if (remove)
        store_.exec(QStringLiteral("DELETE FROM notifications WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    else
        store_.exec(QStringLiteral("UPDATE notifications SET is_read = 1 WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    return SandboxReply::ok({});
}

SandboxReply SandboxService::presence(const Caller &caller, const QJsonObject &body)
{
    // A foreground value that is missing or not a JSON boolean counts as false, both in the row
    // and in the "online" reply. Platform and version are client text and are cut to 32
    // characters.
    store_.exec(QStringLiteral("INSERT OR REPLACE INTO presence (user_id, foreground, platform, version, seen_at) VALUES (?, ?, ?, ?, ?)"),
                {caller.user.id, body.value(QLatin1String("foreground")).toBool() ? 1 : 0,
                 body.value(QLatin1String("platform")).toString().left(32), body.value(QLatin1String("version")).toString().left(32),
                 SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("online"), body.value(QLatin1String("foreground")).toBool()}});
}
