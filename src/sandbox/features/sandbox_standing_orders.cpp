// Standing orders of the sandbox: a mandate by which a user lets the service
// send a fixed amount from his personal money account to another account at
// fixed dates. A mandate is quoted first (its fee ceiling, valid fifteen
// minutes) and then authorized with the transaction PIN under the quote's
// id as idempotency key: a new one is created, a changed or suspended one
// is replaced and active again. The owner suspends, resumes (toggle) or
// cancels it and reads its executions. The sandbox runs no due dates: its
// executions are the demo rows.
//
// Demo rows: Amani sends Bintou 10 USD every week (two due dates passed:
// one sent, one without balance); Bintou's monthly 5 000 FC to Amani is
// suspended and waits for a new authorization.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// This order is a contract. standingJson reads the columns by position (3 is recipient_id, 9
// end_date, 10 status, 11 requires_authorization), standingToggle reads position 10, and both
// INSERT statements append their values in the same sequence. A column added or moved here must be
// followed in all of those places.
const QString standingColumns = QStringLiteral(
    "id, owner_id, source_account_id, recipient_id, recipient_account_number, amount_units, currency, frequency,"
    " next_execution_date, end_date, status, requires_authorization");

// The only frequencies standingQuote accepts. The comparison is exact and case-sensitive, so
// "Weekly" is refused. Orders copy the word from their quote, which makes that check the one gate
// for what the API stores.
const QStringList standingFrequencyWords{QStringLiteral("daily"),   QStringLiteral("weekly"),
                                         QStringLiteral("biweekly"), QStringLiteral("monthly"),
                                         QStringLiteral("quarterly"), QStringLiteral("yearly")};

// Turns one row selected with standingColumns into the answer's JSON. The query must already be
// positioned on the row: nothing here calls next(). Amounts leave as text made from the integer
// units.
QJsonObject standingJson(SandboxContext &c, const QSqlQuery &q)
{
    // The name is looked up on each read, while the account number comes from the order itself. A
    // recipient who is no longer found gives an empty name instead of failing the whole list.
    const std::optional<SandboxUser> recipient = c.userById(q.value(3).toString());
    QJsonObject order{{"order_id", q.value(0).toString()},
                      {"source_account_id", q.value(2).toString()},
                      {"recipient_name", recipient ? (recipient->firstName + u' ' + recipient->lastName).trimmed() : QString()},
                      {"recipient_account_number", q.value(4).toString()},
                      {"amount", SandboxMoney::text(q.value(5).toLongLong())},
                      {"currency", q.value(6).toString()},
                      {"frequency", q.value(7).toString()},
                      {"next_execution_date", q.value(8).toString()},
                      {"status", q.value(10).toString()},
                      {"requires_authorization", q.value(11).toBool()}};
    // An order without an end has no end_date key at all, rather than an empty one.
    if (!q.value(9).toString().isEmpty())
        order.insert("end_date", q.value(9).toString());
    return order;
}

// The caller's order of the path, its row positioned.
QSqlQuery standingOfCaller(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // The owner is part of the condition, so another user's order gives the same 404 as an id that
    // does not exist.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + standingColumns
                                     + QStringLiteral(" FROM standing_orders WHERE id = ? AND owner_id = ?"),
                                 {id, caller.user.id});
    // This next() also places the query on its single row. Callers read values straight away; a
    // second next() would step past the row.
    if (!q.next())
        throw refusal(404, QStringLiteral("Virement programmé introuvable."), QStringLiteral("standing_order_not_found"));
    return q;
}

// The accounts a mandate may draw on: the user's own account or the one currently active. The
// empty test comes first because a missing source_account_id would otherwise match a user field
// that is itself empty.
bool standingAccountOf(const SandboxUser &user, const QString &account)
{
    return !account.isEmpty() && (account == user.accountId || account == user.activeAccountId);
}

// GET /v1/standing-orders
SandboxReply standingList(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // No status is filtered out, so paused and cancelled orders are listed too. The id settles the
    // order of rows created at the same moment, which keeps the list stable between calls.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + standingColumns
                                     + QStringLiteral(" FROM standing_orders WHERE owner_id = ? ORDER BY created_at DESC, id"),
                                 {caller.user.id});
    QJsonArray rows;
    while (q.next())
        rows.append(standingJson(c, q));
    return SandboxReply::ok({{"success", true}, {"data", rows}, {"available", true}});
}

// POST /v1/standing-orders/quote
SandboxReply standingQuote(SandboxContext &c)
{
    // Checks the proposed terms, stores them as a quote and returns them with the fee ceiling. No
    // standing order is created or changed here; that happens in standingAuthorize, which takes
    // the terms from the stored quote and not from its own request.
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &b = c.body();
    const QString source = b.value(QLatin1String("source_account_id")).toString();
    if (!standingAccountOf(caller.user, source))
        throw accountForbidden();
    // Only 15 or 18 digits are looked up; any other text counts as an unknown recipient. The
    // accounts opened at sign-up have 15: "243" followed by 12 random digits.
    static const QRegularExpression number(QStringLiteral("^(?:\\d{15}|\\d{18})$"));
    const QString recipientNumber = b.value(QLatin1String("recipient_account_number")).toString();
    const std::optional<SandboxUser> recipient =
        number.match(recipientNumber).hasMatch() ? c.findRecipient(recipientNumber) : std::nullopt;
    // Sending to oneself is refused with the same answer as an unknown account.
    if (!recipient || recipient->id == caller.user.id)
        throw refusal(404, QStringLiteral("Compte bénéficiaire introuvable."), QStringLiteral("recipient_not_found"));
    const QString currency = requireCurrency(b.value(QLatin1String("currency")));
    const qint64 amount = requireAmount(b.value(QLatin1String("amount")));
    // The step depends on the currency, so this check has to follow the reading of both amount and
    // currency.
    requireCurrencyStep(amount, currency);
    const QString frequency = b.value(QLatin1String("frequency")).toString();
    if (!standingFrequencyWords.contains(frequency))
        throw refusal(400, QStringLiteral("Fréquence invalide."), QStringLiteral("invalid_frequency"));
    const QDate first = QDate::fromString(b.value(QLatin1String("next_execution_date")).toString(), Qt::ISODate);
    const QString endText = b.value(QLatin1String("end_date")).toString();
    const QDate end = QDate::fromString(endText, Qt::ISODate);
    // The end date is optional, but once given it must parse and must not precede the first date.
    // An end equal to the first date is accepted and means a single due date.
    if (!first.isValid() || (!endText.isEmpty() && (!end.isValid() || end < first)))
        throw refusal(400, QStringLiteral("Dates invalides."), QStringLiteral("invalid_dates"));
    const QString orderId = b.value(QLatin1String("order_id")).toString();
    // An order_id marks the quote as a change to an existing order. The call is made for its
    // refusal alone: it throws the 404 when the order is not the caller's, and its row is not
    // used.
    if (!orderId.isEmpty())
        standingOfCaller(c, caller, orderId);
    // One per cent, at most 1 USD or 2 500 FC per due date.
    const qint64 ceiling = (currency == u"CDF" ? 2500 : 1) * SandboxMoney::unitsPerWhole;
    const qint64 cent = SandboxMoney::unitsPerWhole / 100;
    // Integer division takes one per cent, then dividing and multiplying by a cent rounds down to
    // a whole cent, before the ceiling applies. 12.50 USD gives 0.125, so 0.12; 250 USD gives
    // 2.50, held to 1 USD; 0.99 USD gives no fee. 300 000 FC gives 3 000, held to 2 500 FC.
    const qint64 fee = std::min(ceiling, amount / 100 / cent * cent);
    // The quote's id is the SHA-256 of a fresh id written in hexadecimal, so 64 characters long.
    const QString quote = QString::fromLatin1(
        QCryptographicHash::hash(newId().toUtf8(), QCryptographicHash::Sha256).toHex());
    // The row keeps every term that standingAuthorize will copy into the order, with the
    // recipient's number taken from the user found and not from the text sent. The fee is not
    // among them: it is only reported in the answer.
    c.store().exec(QStringLiteral("INSERT INTO standing_order_quotes (id, owner_id, order_id, source_account_id,"
                                  " recipient_id, recipient_account_number, amount_units, currency, frequency,"
                                  " next_execution_date, end_date, expires_at, used)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)"),
                   {quote, caller.user.id, orderId, source, recipient->id, recipient->accountNumber, amount, currency,
                    frequency, first.toString(Qt::ISODate), end.isValid() ? end.toString(Qt::ISODate) : QString(),
                    expiry(15)});
    // total_max is the most one due date can cost: for 12.50 USD with a fee of 0.12, it is 12.62.
    QJsonObject answer{{"success", true},
                       {"quote_id", quote},
                       {"source_account_id", source},
                       {"source_account_label", QStringLiteral("Money")},
                       {"source_account_number", caller.user.accountNumber},
                       {"recipient_label", (recipient->firstName + u' ' + recipient->lastName).trimmed()},
                       {"recipient_account_number", recipient->accountNumber},
                       {"amount", SandboxMoney::text(amount)},
                       {"max_fee", SandboxMoney::text(fee)},
                       {"total_max", SandboxMoney::text(amount + fee)},
                       {"currency", currency},
                       {"frequency", frequency},
                       {"first_date", first.toString(Qt::ISODate)}};
    if (end.isValid())
        answer.insert("end_date", end.toString(Qt::ISODate));
    if (!orderId.isEmpty())
        answer.insert("order_id", orderId);
    return SandboxReply::ok(answer);
}

// POST /v1/standing-orders (new) and PUT /v1/standing-orders/{id}
// (changed, or authorized again): the quoted mandate, once per key.
SandboxReply standingAuthorize(SandboxContext &c, const QString &editedId)
{
    // Shared by creation and change: an empty editedId inserts a new order, any other id updates
    // that one. The PIN check, the reading of the quote, the writes and the answer all sit inside
    // the callback given to once, so work added later belongs inside it too.
    const SandboxCaller caller = c.authenticate();
    return c.once(caller, QStringLiteral("standing_order"), c.body(), QStringLiteral("transaction_pin"), [&] {
        // The PIN comes before the quote is read and before anything is written.
        c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
        const QString quote = c.body().value(QLatin1String("quote_id")).toString();
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT order_id, source_account_id, recipient_id, recipient_account_number, amount_units,"
                           " currency, frequency, next_execution_date, end_date, expires_at, used"
                           " FROM standing_order_quotes WHERE id = ? AND owner_id = ?"),
            {quote, caller.user.id});
        // One refusal covers an unknown quote, someone else's, a used one, an expired one and one
        // made for another order. next() must stay first, since it positions the row the other
        // tests read. The expiry is compared as text, which is right only while expiry() and
        // isoTime() write the same UTC format. A quote without order_id serves only a creation,
        // and one for an order serves only that order.
        if (!q.next() || q.value(10).toBool() || q.value(9).toString() < SandboxStore::isoTime(QDateTime::currentDateTimeUtc())
            || q.value(0).toString() != editedId)
            throw quoteExpired();
        const QString id = editedId.isEmpty() ? newId() : editedId;
        // These ten values follow the first ten names of standingColumns. The INSERT below
        // supplies status and requires_authorization as literals and created_at last.
        const QVariantList values{id, caller.user.id, q.value(1), q.value(2), q.value(3), q.value(4), q.value(5),
                                  q.value(6), q.value(7), q.value(8)};
        if (editedId.isEmpty()) {
            c.store().exec(QStringLiteral("INSERT INTO standing_orders (") + standingColumns
                               + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'active', 0, ?)"),
                           values + QVariantList{SandboxStore::isoTime(QDateTime::currentDateTimeUtc())});
        } else {
            // The id and created_at stay as they were, so the order keeps its place in the list
            // and its executions, which are tied to it by order_id. Whatever its status was, it
            // becomes active and its pending authorization is cleared.
            c.store().exec(QStringLiteral("UPDATE standing_orders SET source_account_id = ?, recipient_id = ?,"
                                          " recipient_account_number = ?, amount_units = ?, currency = ?, frequency = ?,"
                                          " next_execution_date = ?, end_date = ?, status = 'active',"
                                          " requires_authorization = 0 WHERE id = ? AND owner_id = ?"),
                           {q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6), q.value(7),
                            q.value(8), id, caller.user.id});
        }
        // From here on the used test above refuses this quote, so one quote cannot authorize two
        // orders.
        c.store().exec(QStringLiteral("UPDATE standing_order_quotes SET used = 1 WHERE id = ?"), {quote});
        c.console(QStringLiteral("Virement programmé ") + id + QStringLiteral(" autorisé"));
        const QJsonObject data{{"order_id", id},
                               {"source_account_id", q.value(1).toString()},
                               {"amount", SandboxMoney::text(q.value(4).toLongLong())},
                               {"currency", q.value(5).toString()},
                               {"status", "active"}};
        return SandboxReply::ok({{"success", true}, {"quote_id", quote}, {"order_id", id}, {"data", data}});
    });
}

// The empty id selects the insert branch and matches only a quote made without an order_id.
SandboxReply standingCreate(SandboxContext &c)
{
    return standingAuthorize(c, QString());
}

// Looks the order up before handing over, so an id that is not the caller's answers 404 before any
// PIN or quote is examined.
SandboxReply standingUpdate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    standingOfCaller(c, caller, c.param(u"id"));
    return standingAuthorize(c, c.param(u"id"));
}

// POST /v1/standing-orders/{id}/toggle: suspends an active order; a
// suspended one is resumed.
SandboxReply standingToggle(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QSqlQuery q = standingOfCaller(c, caller, c.param(u"id"));
    const QString status = q.value(10).toString();
    // Only active and paused can be switched. Any other status, such as cancelled, is final here
    // and answers 409.
    if (status != u"active" && status != u"paused")
        throw refusal(409, QStringLiteral("Ce virement programmé est terminé."), QStringLiteral("standing_order_final"));
    const QString next = status == u"active" ? QStringLiteral("paused") : QStringLiteral("active");
    // The id alone is enough in this condition because standingOfCaller has already established
    // the owner.
    c.store().exec(QStringLiteral("UPDATE standing_orders SET status = ? WHERE id = ?"), {next, q.value(0)});
    return SandboxReply::ok({{"success", true}, {"data", QJsonObject{{"order_id", q.value(0).toString()}, {"status", next}}}});
}

// DELETE /v1/standing-orders/{id}
SandboxReply standingCancel(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QSqlQuery q = standingOfCaller(c, caller, c.param(u"id"));
    // The row is kept and only its status changes, so a cancelled order still appears in the list
    // and its executions can still be read. Cancelling twice succeeds both times.
    c.store().exec(QStringLiteral("UPDATE standing_orders SET status = 'cancelled' WHERE id = ?"), {q.value(0)});
    return SandboxReply::ok({{"success", true}});
}

// GET /v1/standing-orders/{id}/executions
SandboxReply standingExecutions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The executions table has no owner column, so this lookup is what keeps one user from reading
    // another's executions.
    const QSqlQuery order = standingOfCaller(c, caller, c.param(u"id"));
    // Due dates are stored as ISO text, year first, so sorting the text puts the latest date on
    // top.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT due_date, executed_at, status, operation_status, error_message,"
                                                " reference FROM standing_order_executions WHERE order_id = ?"
                                                " ORDER BY due_date DESC"),
                                 {order.value(0)});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject row{{"due_date", q.value(0).toString()},
                        {"executed_at", q.value(1).toString()},
                        {"status", q.value(2).toString()},
                        {"operation_status", q.value(3).toString()},
                        {"error_message", q.value(4).toString()}};
        // Only the reference is left out when empty; the other fields are sent even when they hold
        // nothing.
        if (!q.value(5).toString().isEmpty())
            row.insert("reference", q.value(5).toString());
        rows.append(row);
    }
    return SandboxReply::ok({{"success", true}, {"data", rows}});
}

// The lambda runs once, while the program's static objects are initialized, and its result
// registers the feature. It stands below standingColumns because objects of one source file are
// initialized from top to bottom.
const SandboxFeatureRegistration standingRegistration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("standing-orders");
    // IF NOT EXISTS lets these statements meet a data file that already has the tables. It also
    // means that a column added here does not reach an existing table. Amounts are integer units,
    // and dates are text whose alphabetical order is their order in time.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS standing_orders (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " source_account_id TEXT NOT NULL, recipient_id TEXT NOT NULL,"
                       " recipient_account_number TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " frequency TEXT NOT NULL, next_execution_date TEXT NOT NULL, end_date TEXT NOT NULL DEFAULT '',"
                       " status TEXT NOT NULL, requires_authorization INTEGER NOT NULL DEFAULT 0,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS standing_order_quotes (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " order_id TEXT NOT NULL DEFAULT '', source_account_id TEXT NOT NULL, recipient_id TEXT NOT NULL,"
                       " recipient_account_number TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " frequency TEXT NOT NULL, next_execution_date TEXT NOT NULL, end_date TEXT NOT NULL DEFAULT '',"
                       " expires_at TEXT NOT NULL, used INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS standing_order_executions (id TEXT PRIMARY KEY,"
                       " order_id TEXT NOT NULL, due_date TEXT NOT NULL, executed_at TEXT NOT NULL DEFAULT '',"
                       " status TEXT NOT NULL, operation_status TEXT NOT NULL DEFAULT '',"
                       " error_message TEXT NOT NULL DEFAULT '', reference TEXT NOT NULL DEFAULT '')"),
    };
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        // The ids are fixed so that the execution rows below can point at the weekly order.
        const QString weekly = QStringLiteral("7a5e3c10-0007-4b00-8000-000000000007");
        const QString monthly = QStringLiteral("7a5e3c10-0008-4b00-8000-000000000008");
        // Unlike the INSERT in standingAuthorize, this one fixes end_date as empty and binds
        // status and requires_authorization, because the two demo orders differ in both.
        const QString insert = QStringLiteral("INSERT INTO standing_orders (") + standingColumns
            + QStringLiteral(", created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)");
        const QString amaniAccount = amani.accountId;
        const QString bintouAccount = bintou.accountId;
        // Kinshasa days around the day the data file is made: the weekly
        // order is due in four days, its two last due dates have passed; the
        // monthly one waits for the next 5th.
        const QDate today = SandboxStore::kinshasaDay();
        const QDate weeklyNext = today.addDays(4);
        QDate monthlyNext(today.year(), today.month(), 5);
        // On the 3rd the next date is the 5th of this month; on the 5th itself or later, it is the
        // 5th of the following month. addMonths carries December over into January.
        if (monthlyNext <= today)
            monthlyNext = monthlyNext.addMonths(1);
        store.exec(insert, {weekly, amani.id, amaniAccount, bintou.id, bintou.accountNumber,
                            10 * SandboxMoney::unitsPerWhole, QStringLiteral("USD"), QStringLiteral("weekly"),
                            weeklyNext.toString(Qt::ISODate), QStringLiteral("active"), 0, SandboxStore::seedTime()});
        // Paused with requires_authorization set: the state that a newly authorized quote for this
        // order clears.
        store.exec(insert, {monthly, bintou.id, bintouAccount, amani.id, amani.accountNumber,
                            5000 * SandboxMoney::unitsPerWhole, QStringLiteral("CDF"), QStringLiteral("monthly"),
                            monthlyNext.toString(Qt::ISODate), QStringLiteral("paused"), 1, SandboxStore::seedTime()});
        const QString execution = QStringLiteral("INSERT INTO standing_order_executions (id, order_id, due_date,"
                                                 " executed_at, status, operation_status, error_message, reference)"
                                                 " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // Each run at 08:00 in Kinshasa.
        const auto runAt = [](QDate day) { return SandboxStore::isoTime(SandboxStore::kinshasaTime(day, QTime(8, 0))); };
        // Counting back from the next date keeps the weekly rhythm, and both dates are always
        // past, since the next one is four days ahead. With today on 10 June, the next is 14 June,
        // the sent one 31 May and the unpaid one 7 June.
        const QDate sent = weeklyNext.addDays(-14);
        const QDate unpaid = weeklyNext.addDays(-7);
        // The reference carries the due date as eight digits, so for 31 May its middle part ends
        // in 0531.
        store.exec(execution, {QStringLiteral("7a5e3c10-0009-4b00-8000-000000000009"), weekly, sent.toString(Qt::ISODate),
                               runAt(sent), QStringLiteral("success"), QStringLiteral("completed"), QString(),
                               QStringLiteral("UNI-%1-0A1B2C").arg(sent.toString(QStringLiteral("yyyyMMdd")))});
        // A failed run still has an execution time, but no operation status and no reference, so
        // standingExecutions leaves the reference key out of this row.
        store.exec(execution, {QStringLiteral("7a5e3c10-0010-4b00-8000-000000000010"), weekly, unpaid.toString(Qt::ISODate),
                               runAt(unpaid), QStringLiteral("failed"), QString(), QStringLiteral("insufficient_balance"),
                               QString()});
    };
    // The {id} part of a path is what the handlers read with c.param(u"id"). POST and PUT on the
    // order end in the same standingAuthorize, so a change there affects both.
    feature.routes = {{"GET", "/v1/standing-orders", standingList},
                      {"POST", "/v1/standing-orders/quote", standingQuote},
                      {"POST", "/v1/standing-orders", standingCreate},
                      {"PUT", "/v1/standing-orders/{id}", standingUpdate},
                      {"POST", "/v1/standing-orders/{id}/toggle", standingToggle},
                      {"DELETE", "/v1/standing-orders/{id}", standingCancel},
                      {"GET", "/v1/standing-orders/{id}/executions", standingExecutions}};
    return feature;
}()};

} // namespace
