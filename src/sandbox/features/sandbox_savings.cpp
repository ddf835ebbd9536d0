/*
 * Answers the savings endpoints of the sandbox from its own SQL tables and hands the actual money
 * moves to SandboxLedger. A request goes from the route table at the bottom to a handler, which
 * authenticates, loads the caller's goal row through requireGoal(), checks its state, writes, and
 * as a rule answers with the row read again. Rows are read by column position, so the two SELECT
 * prefixes and the code using them have to change together. A goal's balance is the column
 * current_units, registered as a ledger pot: the handlers read it and leave its changes to the
 * ledger. Paying a dealer takes two calls, a stored quote and then a confirmation that must still
 * match it, and the payment closes the goal and its schedule for good.
 */
#include "sandbox_feature.h"
#include "sandbox_handlers.h"

#include <QSqlQuery>
#include <QTimeZone>

// Savings goals ("tirelires"): the goals of a person, deposits from and
// withdrawals to his own money account (once per idempotency key, PIN
// checked), the automatic funding schedule guarded by its revision, the
// car dealers a car project links to, the dealer-payment quote and its
// payment with the whole pot. The pot's money is held by the service apart
// from the person's balances.

namespace {

using namespace SandboxHandlers;

// Positions matter: name is 2, category 3, currency 4, target 5, current 6, status 7, lock 8,
// dealer 9, paid operation 10, creation time 14. A new column belongs at the end, since one put in
// the middle would silently shift every value(n) after it. The trailing space lets callers append
// their WHERE clause directly.
const QString goalColumns = QStringLiteral(
    "SELECT id, user_id, name, category, currency, target_units, current_units, status, is_locked, dealer_id,"
    " paid_operation_id, paid_at, paid_total_units, paid_net_units, created_at FROM savings_goals ");

// The same answer covers a malformed id, an unknown id and a goal of another person, so the reply
// does not reveal which goals exist.
SandboxRefusal goalNotFound()
{
    return refusal(404, QStringLiteral("Tirelire introuvable."), QStringLiteral("savings_goal_not_found"));
}

// Tells the client to reload. It is thrown for a revision that differs, and also for pausing or
// resuming a goal that has no schedule at all.
SandboxRefusal scheduleChanged()
{
    return refusal(409, QStringLiteral("La programmation a changé depuis votre lecture. Actualisez la tirelire."),
                   QStringLiteral("savings_schedule_changed"));
}

// Answers a request that is well formed but does not fit the goal's state, such as a deposit to a
// goal already paid out or a dealer on a goal that is not a car project.
SandboxRefusal goalClosed()
{
    return refusal(409, QStringLiteral("Cette tirelire n’accepte plus cette opération."), QStringLiteral("goal_closed"));
}

// The caller's goal by the path's id (a whole number), or 404.
QSqlQuery requireGoal(SandboxContext &c, const SandboxCaller &caller)
{
    // toLongLong() returns 0 for text such as "12abc" and reports the failure only through ok,
    // hence both tests. Row ids start at 1, so zero and negative numbers are refused before the
    // query.
    bool ok = false;
    const qint64 id = c.param(u"id").toLongLong(&ok);
    if (!ok || id <= 0)
        throw goalNotFound();
    // Ownership is enforced here, in the WHERE clause. Later statements in the handlers select by
    // goal id alone and rely on this check having passed.
    QSqlQuery q = c.store().exec(goalColumns + QStringLiteral("WHERE id = ? AND user_id = ?"), {id, caller.user.id});
    if (!q.next())
        throw goalNotFound();
    // The query is returned already standing on its row: callers read value(n) at once, and a
    // further next() would step past the goal.
    return q;
}

// Reads columns 0 to 3 of dealerColumns and leaves the dealer's account id and number out of the
// reply.
QJsonObject dealerJson(const QSqlQuery &q)
{
    return {{QStringLiteral("merchant_id"), q.value(0).toString()},
            {QStringLiteral("business_name"), q.value(1).toString()},
            {QStringLiteral("city"), q.value(2).toString()},
            {QStringLiteral("address_line"), q.value(3).toString()}};
}

// Columns 4 and 5, the account id and number, are needed only by dealerTerms(), for the payment
// itself. dealerJson() depends on the order of the first four.
const QString dealerColumns =
    QStringLiteral("SELECT merchant_id, business_name, city, address_line, account_id, account_number FROM savings_dealers ");

// Gives JSON null for a goal without a schedule. One row at most can match, because goal_id is the
// primary key of savings_schedules.
QJsonValue scheduleJson(SandboxContext &c, qint64 goalId)
{
    QSqlQuery s = c.store().exec(
        QStringLiteral("SELECT amount_units, frequency, weekday, month_day, source_account_id, status, revision,"
                       " next_run_at, last_result, last_result_code, start_date FROM savings_schedules WHERE goal_id = ?"),
        {goalId});
    if (!s.next())
        return QJsonValue();
    QJsonObject schedule{{QStringLiteral("amount"), SandboxMoney::text(s.value(0).toLongLong())},
                         {QStringLiteral("frequency"), s.value(1).toString()},
                         {QStringLiteral("source_account_id"), s.value(4).toString()},
                         {QStringLiteral("source_account_label"), QStringLiteral("Compte principal")},
                         {QStringLiteral("status"), s.value(5).toString()},
                         {QStringLiteral("revision"), s.value(6).toLongLong()},
                         {QStringLiteral("next_run_at"), s.value(7).toString()},
                         {QStringLiteral("start_date"), s.value(10).toString()},
                         {QStringLiteral("last_result"), s.value(8).isNull() ? QJsonValue() : s.value(8).toString()},
                         {QStringLiteral("last_result_code"), s.value(9).isNull() ? QJsonValue() : s.value(9).toString()}};
    // weekday and month_day appear only when set: a weekly schedule has the first, a monthly one
    // the second, a daily one neither. The last result and its code are handled differently and
    // stay in the object as null.
    if (!s.value(2).isNull())
        schedule.insert(QStringLiteral("weekday"), s.value(2).toInt());
    if (!s.value(3).isNull())
        schedule.insert(QStringLiteral("month_day"), s.value(3).toInt());
    // The schedule stores only the account id. The number is looked up at each read, and the key
    // is left out when no user has that account.
    const QString number = c.store()
                               .scalar(QStringLiteral("SELECT account_number FROM users WHERE account_id = ?"),
                                       {s.value(4).toString()})
                               .toString();
    if (!number.isEmpty())
        schedule.insert(QStringLiteral("source_account_number"), number);
    return schedule;
}

// Needs a query standing on a row selected with goalColumns. It runs up to three further queries
// for the schedule, its account number and the dealer, so a list costs several statements per
// goal.
QJsonObject goalJson(SandboxContext &c, const QSqlQuery &q)
{
    const qint64 id = q.value(0).toLongLong();
    const qint64 target = q.value(5).toLongLong();
    const qint64 current = q.value(6).toLongLong();
    const QString currency = q.value(4).toString();
    // The percentage is cut, not rounded, to two decimals by the integer division: 1400 saved of
    // 1500 gives 14000000 / 1500 = 9333, shown as 93.33. It is not capped, so 1600 of 1500 gives
    // 106.66. A target of zero gives 0.0 instead of a division by zero.
    QJsonObject goal{{QStringLiteral("goal_id"), QString::number(id)},
                     {QStringLiteral("name"), q.value(2).toString()},
                     {QStringLiteral("category"), q.value(3).toString()},
                     {QStringLiteral("currency"), currency},
                     {QStringLiteral("target_amount"), SandboxMoney::text(target)},
                     {QStringLiteral("current_amount"), SandboxMoney::text(current)},
                     {QStringLiteral("progress_pct"), target > 0 ? double(current * 10000 / target) / 100.0 : 0.0},
                     {QStringLiteral("status"), q.value(7).toString()},
                     {QStringLiteral("is_locked"), q.value(8).toInt() != 0},
                     {QStringLiteral("created_at"), q.value(14).toString()},
                     {QStringLiteral("paid_operation_id"), q.value(10).isNull() ? QJsonValue() : q.value(10).toString()},
                     {QStringLiteral("schedule"), scheduleJson(c, id)}};
    // A linked dealer whose row cannot be found just leaves the key out; the goal itself is still
    // returned.
    if (!q.value(9).isNull()) {
        QSqlQuery d = c.store().exec(dealerColumns + QStringLiteral("WHERE merchant_id = ?"), {q.value(9).toString()});
        if (d.next())
            goal.insert(QStringLiteral("dealer"), dealerJson(d));
    }
    // paid_operation_id is the mark of a paid goal. dealerConfirm() sets it in one UPDATE with the
    // time and both amounts, so testing this one column is enough to read the other three.
    if (!q.value(10).isNull()) {
        goal.insert(QStringLiteral("dealer_payment"),
                    QJsonObject{{QStringLiteral("paid_at"), q.value(11).toString()},
                                {QStringLiteral("total_debited"), SandboxMoney::text(q.value(12).toLongLong())},
                                {QStringLiteral("net_settlement"), SandboxMoney::text(q.value(13).toLongLong())},
                                {QStringLiteral("operation_id"), q.value(10).toString()}});
    }
    return goal;
}

// Builds the answer after a write, so the client sees the stored values. There is no owner check
// here: the id must belong to a row the handler has just created or has obtained through
// requireGoal().
QJsonObject reread(SandboxContext &c, qint64 id)
{
    QSqlQuery q = c.store().exec(goalColumns + QStringLiteral("WHERE id = ?"), {id});
    q.next();
    return goalJson(c, q);
}

// Puts the payload under the "data" key, the common envelope of the successful replies here.
SandboxReply data(const QJsonValue &value)
{
    return SandboxReply::ok({{QStringLiteral("data"), value}});
}

// GET /v1/savings/goals
SandboxReply goals(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Ids grow with each insert, so this lists the oldest goal first. A person without goals gets
    // an empty list, not a 404.
    QSqlQuery q = c.store().exec(goalColumns + QStringLiteral("WHERE user_id = ? ORDER BY id"), {caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(goalJson(c, q));
    return data(list);
}

// POST /v1/savings/goals
SandboxReply createGoal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Trimming comes before the checks, so a name made only of spaces counts as empty. The limit
    // applies to the trimmed text: 100 characters pass, 101 do not.
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty() || name.size() > 100)
        throw refusal(400, QStringLiteral("Indiquez un nom pour votre projet."), QStringLiteral("invalid_name"));
    // toString() gives an empty string for a missing or non-text value, which is not in the list,
    // so these cases end in the same 400 as an unknown category.
    const QString category = body.value(QLatin1String("category")).toString();
    if (!QStringList{QStringLiteral("car"), QStringLiteral("home"), QStringLiteral("education"), QStringLiteral("other")}
             .contains(category))
        throw refusal(400, QStringLiteral("Projet inconnu."), QStringLiteral("invalid_category"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    // The target passes the same amount and currency step checks as a deposit. The currency must
    // be validated first, because the step depends on it.
    const qint64 target = requireAmount(body.value(QLatin1String("target_amount")));
    requireCurrencyStep(target, currency);
    // A goal starts active, unlocked, with nothing saved and no dealer; linkDealer() and
    // saveSchedule() add the rest later.
    c.store().exec(QStringLiteral("INSERT INTO savings_goals (user_id, name, category, currency, target_units, current_units,"
                                  " status, is_locked, created_at) VALUES (?, ?, ?, ?, ?, 0, 'active', 0, ?)"),
                   {caller.user.id, name, category, currency, target, SandboxStore::now()});
    // last_insert_rowid() reports the latest insert on the connection, so it has to be read before
    // anything else is inserted.
    const qint64 id = c.store().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    return data(reread(c, id));
}

// GET /v1/savings/goals/{id}
SandboxReply goal(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = requireGoal(c, caller);
    return data(goalJson(c, q));
}

// GET /v1/savings/goals/{id}/contributions?limit&offset
SandboxReply movements(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The movements below are selected by goal id only, so this call is what keeps a caller away
    // from another person's history.
    QSqlQuery g = requireGoal(c, caller);
    const qint64 id = g.value(0).toLongLong();
    // Both flags start as true because the defaults skip toInt(). An absent or empty parameter
    // means 50 rows from offset 0, whereas limit=abc clears the flag and is refused.
    bool ok = true;
    const int limit = c.query(QStringLiteral("limit")).isEmpty() ? 50 : c.query(QStringLiteral("limit")).toInt(&ok);
    bool okOffset = true;
    const int offset = c.query(QStringLiteral("offset")).isEmpty() ? 0 : c.query(QStringLiteral("offset")).toInt(&okOffset);
    if (!ok || !okOffset || limit < 1 || limit > 100 || offset < 0)
        throw refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_pagination"));
    // Movements can share a creation time. The second sort key, id, gives them a fixed order, so
    // that a row is neither repeated nor lost between two pages.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT direction, contribution_type, amount_units, currency, source_account_label,"
                       " destination_account_label, operation_id, created_at FROM savings_movements WHERE goal_id = ?"
                       " ORDER BY created_at DESC, id DESC LIMIT ? OFFSET ?"),
        {id, limit, offset});
    QJsonArray list;
    while (q.next()) {
        QJsonObject row{{QStringLiteral("direction"), q.value(0).toString()},
                        {QStringLiteral("contribution_type"), q.value(1).toString()},
                        {QStringLiteral("amount"), SandboxMoney::text(q.value(2).toLongLong())},
                        {QStringLiteral("currency"), q.value(3).toString()},
                        {QStringLiteral("created_at"), q.value(7).toString()},
                        {QStringLiteral("operation_id"), q.value(6).toString()}};
        // The label is present only on the side that is an account or a dealer: a deposit has a
        // source, a withdrawal or dealer payment a destination. NULL and empty text both leave the
        // key out.
        if (!q.value(4).toString().isEmpty())
            row.insert(QStringLiteral("source_account_label"), q.value(4).toString());
        if (!q.value(5).toString().isEmpty())
            row.insert(QStringLiteral("destination_account_label"), q.value(5).toString());
        list.append(row);
    }
    // Counts all movements of the goal, not those of the page, so a client can tell when to stop:
    // with 70 movements, limit 50 and offset 50 give 20 rows and a total of 70.
    const qint64 total =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM savings_movements WHERE goal_id = ?"), {id}).toLongLong();
    return data(QJsonObject{{QStringLiteral("contributions"), list}, {QStringLiteral("total"), total}});
}

// GET /v1/savings/goals/{id}/schedule/history
SandboxReply history(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery g = requireGoal(c, caller);
    // The 20 latest due times, without paging. scheduled_amount is what was due and amount what
    // was really moved: the failed run in the demo data has 100 and 0.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, result_code, due_at, scheduled_units, amount_units, currency"
                                                " FROM savings_runs WHERE goal_id = ? ORDER BY due_at DESC LIMIT 20"),
                                 {g.value(0).toLongLong()});
    QJsonArray runs;
    while (q.next()) {
        QJsonObject run{{QStringLiteral("status"), q.value(0).toString()},
                        {QStringLiteral("result_code"), q.value(1).isNull() ? QJsonValue() : q.value(1).toString()},
                        {QStringLiteral("due_at"), q.value(2).toString()},
                        {QStringLiteral("scheduled_amount"), SandboxMoney::text(q.value(3).toLongLong())},
                        {QStringLiteral("amount"), SandboxMoney::text(q.value(4).toLongLong())},
                        {QStringLiteral("currency"), q.value(5).toString()}};
        runs.append(run);
    }
    return data(QJsonObject{{QStringLiteral("runs"), runs}});
}

// GET /v1/savings/goals/{id}/dealers
SandboxReply dealers(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Called only for its 404; the row is not used. The list below is the same for every goal,
    // whatever its category.
    requireGoal(c, caller);
    QSqlQuery q = c.store().exec(dealerColumns + QStringLiteral("ORDER BY business_name"));
    QJsonArray list;
    while (q.next())
        list.append(dealerJson(q));
    return data(list);
}

// PUT /v1/savings/goals/{id}/dealer {merchant_id | null}
SandboxReply linkDealer(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery g = requireGoal(c, caller);
    // Only a car goal can have a dealer, and once the payment is recorded the link is frozen, so
    // the goal keeps showing the dealer linked at that time.
    if (g.value(3).toString() != u"car" || !g.value(10).isNull())
        throw goalClosed();
    // Only an explicit null unlinks the dealer. In Qt a missing key is undefined, not null, so it
    // goes on to the lookup like a given id.
    const QJsonValue merchant = c.body().value(QLatin1String("merchant_id"));
    // A QVariant left invalid is bound as SQL NULL, which is how the null case clears dealer_id in
    // the UPDATE below.
    QVariant dealer;
    if (!merchant.isNull()) {
        QSqlQuery d = c.store().exec(dealerColumns + QStringLiteral("WHERE merchant_id = ?"), {merchant.toString()});
        if (!d.next())
            throw refusal(404, QStringLiteral("Concessionnaire introuvable."), QStringLiteral("dealer_not_found"));
        dealer = merchant.toString();
    }
    c.store().exec(QStringLiteral("UPDATE savings_goals SET dealer_id = ? WHERE id = ?"), {dealer, g.value(0).toLongLong()});
    return data(reread(c, g.value(0).toLongLong()));
}

// The schedule's revision must be the one the client read (0: none yet).
qint64 checkRevision(SandboxContext &c, qint64 goalId)
{
    const QJsonValue expected = c.body().value(QLatin1String("expected_revision"));
    // No row means that no schedule was ever saved, which counts as revision 0. The first save
    // must therefore send expected_revision 0 and stores revision 1.
    const QVariant current =
        c.store().scalar(QStringLiteral("SELECT revision FROM savings_schedules WHERE goal_id = ?"), {goalId});
    const qint64 revision = current.isValid() ? current.toLongLong() : 0;
    // Accepts only a JSON number that is whole and equal to the stored revision. The middle test
    // matters for fractions: toInteger() turns 1.5 into 0, which would otherwise pass as "no
    // schedule yet". A missing value or the text "3" is refused too.
    if (!expected.isDouble() || expected.toDouble() != double(expected.toInteger()) || expected.toInteger() != revision)
        throw scheduleChanged();
    // Callers store this value plus one, so that a second client still holding the old number is
    // turned away.
    return revision;
}

// The first due time of a schedule: its start day at 08:00 in Kinshasa.
QString firstRun(const QDate &start)
{
    // Kinshasa is one hour ahead of UTC all year, so 08:00 there is 07:00 UTC on the same calendar
    // day and no time zone data is needed.
    return SandboxStore::isoTime(QDateTime(start, QTime(7, 0), Qt::UTC));
}

// PUT /v1/savings/goals/{id}/schedule
SandboxReply saveSchedule(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery g = requireGoal(c, caller);
    const qint64 id = g.value(0).toLongLong();
    // Stricter than a withdrawal: a goal that has reached its target is "completed" and takes no
    // new schedule until a withdrawal brings it back to "active".
    if (g.value(7).toString() != u"active" || !g.value(10).isNull())
        throw goalClosed();
    const QJsonObject &body = c.body();
    // The PIN comes before the revision and the fields, so a caller without it learns nothing
    // about the schedule's state from the error.
    c.requirePin(caller.user, body.value(QLatin1String("pin")), 403);
    const qint64 revision = checkRevision(c, id);
    const QString currency = g.value(4).toString();
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    requireCurrencyStep(amount, currency);
    const QString frequency = body.value(QLatin1String("frequency")).toString();
    // Left invalid, these two are stored as NULL. Changing a schedule from weekly to monthly thus
    // clears the old weekday, and scheduleJson() stops showing it.
    QVariant weekday;
    QVariant monthDay;
    if (frequency == u"weekly") {
        // Days run from 1 to 7. A missing or non-numeric value becomes 0 in toInt() and fails the
        // range test, so it needs no check of its own.
        const int day = body.value(QLatin1String("weekday")).toInt();
        if (day < 1 || day > 7)
            throw refusal(400, QStringLiteral("Jour de la semaine invalide."), QStringLiteral("invalid_weekday"));
        weekday = day;
    } else if (frequency == u"monthly") {
        const int day = body.value(QLatin1String("month_day")).toInt();
        // Only the range is checked: 31 is accepted even though some months are shorter.
        if (day < 1 || day > 31)
            throw refusal(400, QStringLiteral("Jour du mois invalide."), QStringLiteral("invalid_month_day"));
        monthDay = day;
    } else if (frequency != u"daily") {
        throw refusal(400, QStringLiteral("Fréquence inconnue."), QStringLiteral("invalid_frequency"));
    }
    // The money may come only from the caller's own account, and that account must be of the
    // "money" product.
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId
        || caller.user.product != u"money")
        throw accountForbidden();
    const QDate start = QDate::fromString(body.value(QLatin1String("start_date")).toString(), Qt::ISODate);
    // The hour added to UTC gives the current date in Kinshasa. At 23:30 UTC it is already 00:30
    // of the next day there, so "today" is that next day and the UTC date is refused as past.
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    // Text that is not an ISO date gives an invalid QDate, which must be caught before the
    // comparison. Today itself is accepted at any hour, so the first due time may already have
    // gone by.
    if (!start.isValid() || start < today)
        throw refusal(400, QStringLiteral("Choisissez une date à partir d’aujourd’hui."), QStringLiteral("invalid_start_date"));
    // REPLACE removes the old row and writes a complete new one, so whatever is not listed is
    // lost. The two subselects carry the last result over from the old row and give NULL on a
    // first save. The status is always written as "active", which means that saving also restarts
    // a paused schedule.
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO savings_schedules (goal_id, amount_units, frequency, weekday,"
                                  " month_day, source_account_id, start_date, status, revision, next_run_at, last_result,"
                                  " last_result_code) VALUES (?, ?, ?, ?, ?, ?, ?, 'active', ?, ?,"
                                  " (SELECT last_result FROM savings_schedules WHERE goal_id = ?),"
                                  " (SELECT last_result_code FROM savings_schedules WHERE goal_id = ?))"),
                   {id, amount, frequency, weekday, monthDay, caller.user.accountId, start.toString(Qt::ISODate),
                    revision + 1, firstRun(start), id, id});
    c.console(QStringLiteral("Programmation de la tirelire %1 enregistrée (version %2).").arg(id).arg(revision + 1));
    return data(reread(c, id));
}

// Shared by pause and resume. Only the status and revision change; amount, days and next_run_at
// stay as saved.
SandboxReply setScheduleStatus(SandboxContext &c, bool resume)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery g = requireGoal(c, caller);
    const qint64 id = g.value(0).toLongLong();
    // Resuming puts the automatic funding back in force and asks for the PIN; pausing does not.
    if (resume)
        c.requirePin(caller.user, c.body().value(QLatin1String("pin")), 403);
    // Checked before the revision, because checkRevision() treats a missing schedule as revision
    // 0: a client sending 0 would pass and the UPDATE would then match no row.
    const QVariant status = c.store().scalar(QStringLiteral("SELECT status FROM savings_schedules WHERE goal_id = ?"), {id});
    if (!status.isValid())
        throw scheduleChanged();
    const qint64 revision = checkRevision(c, id);
    // dealerConfirm() sets "completed" when the goal is paid. The state is final, so neither pause
    // nor resume may overwrite it.
    if (status.toString() == u"completed")
        throw goalClosed();
    // The revision rises even when the status was already the requested one. A client that read 4
    // and pauses gets 5; sending the same request again with 4 is refused.
    c.store().exec(QStringLiteral("UPDATE savings_schedules SET status = ?, revision = ? WHERE goal_id = ?"),
                   {resume ? QStringLiteral("active") : QStringLiteral("paused"), revision + 1, id});
    return data(reread(c, id));
}

SandboxReply pauseSchedule(SandboxContext &c)
{
    return setScheduleStatus(c, false);
}

SandboxReply resumeSchedule(SandboxContext &c)
{
    return setScheduleStatus(c, true);
}

// The dealer payment's terms: the whole pot, 1 % commission deducted.
struct DealerTerms {
    // The fee is contained in amount, not added to it: the pot loses amount, and the dealer
    // receives amount - fee.
    qint64 amount = 0;
    qint64 fee = 0;
    QString currency;
    QString merchantId;
    QString merchantName;
    QString accountId;
    QString accountNumber;
};

// Works out the terms from the goal row as it stands now. The quote and the confirmation both call
// it, so the confirmation repeats every check and can compare its result with what was quoted.
DealerTerms dealerTerms(SandboxContext &c, const QSqlQuery &g)
{
    // Needs a car goal that is unpaid and has a dealer linked; each other case gives the same 409.
    if (g.value(3).toString() != u"car" || !g.value(10).isNull() || g.value(9).isNull())
        throw goalClosed();
    const qint64 current = g.value(6).toLongLong();
    // Compares the amounts themselves, not the status column. More than the target is fine, and
    // the whole pot is then paid. The second test refuses an empty pot whatever its target.
    if (current < g.value(5).toLongLong() || current <= 0)
        throw refusal(409, QStringLiteral("L’objectif de la tirelire n’est pas encore atteint."),
                      QStringLiteral("savings_target_not_reached"));
    QSqlQuery d = c.store().exec(dealerColumns + QStringLiteral("WHERE merchant_id = ?"), {g.value(9).toString()});
    if (!d.next())
        throw refusal(404, QStringLiteral("Concessionnaire introuvable."), QStringLiteral("dealer_not_found"));
    DealerTerms terms;
    terms.currency = g.value(4).toString();
    terms.amount = current;
    const qint64 step = currencyStep(terms.currency);
    // Takes 1 % and rounds it to the nearest currency step, halves upwards, in integers only. With
    // a step of 50, a pot of 12600 gives 126 + 25 = 151, 151 / 50 = 3, a fee of 150; a pot of
    // 12400 gives 149 / 50 = 2, a fee of 100. A small pot can end up with no fee: 2400 gives 49 /
    // 50 = 0.
    terms.fee = (current / 100 + step / 2) / step * step;
    terms.merchantId = d.value(0).toString();
    terms.merchantName = d.value(1).toString();
    terms.accountId = d.value(4).toString();
    terms.accountNumber = d.value(5).toString();
    return terms;
}

// Writes the same keys for the quote and for the finished payment. total_debited equals amount
// because the fee comes out of the pot's money, so fee_amount and net_settlement add up to it.
void putTerms(QJsonObject &object, const DealerTerms &terms, const QString &goalName)
{
    object.insert(QStringLiteral("goal_name"), goalName);
    object.insert(QStringLiteral("merchant_name"), terms.merchantName);
    object.insert(QStringLiteral("destination_account_number"), terms.accountNumber);
    object.insert(QStringLiteral("amount"), SandboxMoney::text(terms.amount));
    object.insert(QStringLiteral("fee_amount"), SandboxMoney::text(terms.fee));
    object.insert(QStringLiteral("net_settlement"), SandboxMoney::text(terms.amount - terms.fee));
    object.insert(QStringLiteral("total_debited"), SandboxMoney::text(terms.amount));
    object.insert(QStringLiteral("currency"), terms.currency);
}

// POST /v1/savings/goals/{id}/dealer-payment/quote
SandboxReply dealerQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery g = requireGoal(c, caller);
    // An offer is made only when the payment would be allowed now. No money moves here and nothing
    // is reserved: the pot can still change before the confirmation.
    const DealerTerms terms = dealerTerms(c, g);
    const QString quoteId = newId();
    const QString expires = expiry(quoteMinutes);
    // Stores the two amounts that dealerConfirm() compares later. Asking again adds another quote
    // beside the earlier ones, which stay until they expire or a payment deletes them. The client
    // gets the very expiry string that is stored.
    c.store().exec(QStringLiteral("INSERT INTO savings_quotes (id, goal_id, user_id, amount_units, fee_units, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {quoteId, g.value(0).toLongLong(), caller.user.id, terms.amount, terms.fee, expires});
    QJsonObject quote{{QStringLiteral("quote_id"), quoteId}, {QStringLiteral("expires_at"), expires}};
    putTerms(quote, terms, g.value(2).toString());
    return data(quote);
}

// Writes a line of the goal's history only; the balance is changed by the ledger move whose id is
// passed as operation. An empty source or destination is allowed, and movements() then leaves that
// label out.
void addMovement(SandboxContext &c, qint64 goalId, const QString &direction, qint64 amount, const QString &currency,
                 const QString &source, const QString &destination, const QString &operation)
{
    c.store().exec(QStringLiteral("INSERT INTO savings_movements (goal_id, direction, contribution_type, amount_units, currency,"
                                  " source_account_label, destination_account_label, operation_id, created_at)"
                                  " VALUES (?, ?, 'manual', ?, ?, ?, ?, ?, ?)"),
                   {goalId, direction, amount, currency, source, destination, operation, SandboxStore::now()});
}

// A goal's savings: its current_units, a pot of the ledger.
QString goalPot(qint64 goalId)
{
    // The word "savings" must match the pot name given in the registration at the bottom, and the
    // id is the key of the goal's row there.
    return SandboxLedger::pot(u"savings", QString::number(goalId));
}

// Deposit and withdrawal are one flow with the two ends swapped: the account on one side, the
// goal's pot on the other.
SandboxReply moveMoney(SandboxContext &c, bool withdrawal)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The two directions use different operation names. The state checks belong inside the lambda:
    // placed before once(), they would also run for a repeated request, and repeating the deposit
    // that completed a goal would be refused as closed instead of getting its answer.
    return c.once(caller, withdrawal ? QStringLiteral("savings_withdraw") : QStringLiteral("savings_contribute"), body,
                  QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        QSqlQuery g = requireGoal(c, caller);
        const qint64 id = g.value(0).toLongLong();
        const QString status = g.value(7).toString();
        // A deposit needs an active goal, while a withdrawal also works on a completed one. A paid
        // goal refuses both.
        if (!g.value(10).isNull() || (withdrawal ? status != u"active" && status != u"completed" : status != u"active"))
            throw goalClosed();
        // The body must name the same goal as the path, and as text: a JSON number becomes an
        // empty string in toString() and does not match.
        if (body.value(QLatin1String("goal_id")).toString() != QString::number(id))
            throw goalNotFound();
        // A locked goal keeps its money until it is unlocked.
        if (withdrawal && g.value(8).toInt() != 0)
            throw refusal(409, QStringLiteral("Cette tirelire est verrouillée : aucun retrait n’est possible."),
                          QStringLiteral("savings_goal_locked"));
        const QString account = body.value(withdrawal ? QLatin1String("destination_account_id")
                                                      : QLatin1String("source_account_id")).toString();
        // Both ends belong to the caller: the goal through requireGoal(), the account through this
        // test. Money cannot be sent to or taken from someone else's account here.
        if (account != caller.user.accountId || caller.user.product != u"money")
            throw accountForbidden();
        const QString currency = g.value(4).toString();
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, currency);
        qint64 current = g.value(6).toLongLong();
        // The pot may be emptied completely, since an amount equal to the balance passes. A pot or
        // an account that is too low gives the same code, insufficient_funds, with a different
        // text.
        if (withdrawal && amount > current)
            throw refusal(422, QStringLiteral("Le montant dépasse le solde de la tirelire."), QStringLiteral("insufficient_funds"));
        if (!withdrawal && c.balanceUnits(account, currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
        // A local forecast of the pot after the move, used only to choose the next status.
        current += withdrawal ? -amount : amount;
        const QString text = (withdrawal ? QStringLiteral("Retrait de la tirelire ") : QStringLiteral("Versement dans la tirelire "))
            + g.value(2).toString();
        const QString operation = SandboxLedger::move(
                                      c.store(), {.from = withdrawal ? goalPot(id) : account,
                                                  .to = withdrawal ? account : goalPot(id),
                                                  .currency = currency,
                                                  .units = amount,
                                                  .kind = withdrawal ? QStringLiteral("savings_withdrawal")
                                                                     : QStringLiteral("savings_deposit"),
                                                  .fromText = text,
                                                  .toText = text})
                                      .id;
        // The status follows the balance in both directions. From 1400 of 1500, a deposit of 100
        // completes the goal; taking 1 out again makes it active and open to deposits.
        const QString nextStatus = current >= g.value(5).toLongLong() ? QStringLiteral("completed") : QStringLiteral("active");
        // Sets the status alone. The saved amount is the ledger's pot and is not written here.
        c.store().exec(QStringLiteral("UPDATE savings_goals SET status = ? WHERE id = ?"), {nextStatus, id});
        // Only the account's side gets a label, so the history shows where a deposit came from or
        // where a withdrawal went.
        addMovement(c, id, withdrawal ? QStringLiteral("withdrawal") : QStringLiteral("deposit"), amount, currency,
                    withdrawal ? QString() : QStringLiteral("Compte principal"),
                    withdrawal ? QStringLiteral("Compte principal") : QString(), operation);
        c.console(QStringLiteral("Tirelire %1 : %2 %3").arg(id).arg(withdrawal ? QStringLiteral("retrait") : QStringLiteral("versement"),
                                                           SandboxMoney::shown(amount, currency)));
        // "status" here describes the operation, which is done at this point; the goal's own
        // status is inside "goal", read again after the UPDATE.
        return data(QJsonObject{{QStringLiteral("operation_id"), operation},
                                {QStringLiteral("goal_id"), QString::number(id)},
                                {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                {QStringLiteral("currency"), currency},
                                {QStringLiteral("status"), QStringLiteral("completed")},
                                {QStringLiteral("goal"), reread(c, id)}});
    });
}

SandboxReply contribute(SandboxContext &c)
{
    return moveMoney(c, false);
}

SandboxReply withdraw(SandboxContext &c)
{
    return moveMoney(c, true);
}

// POST /v1/savings/goals/{id}/dealer-payment/confirm {quote_id}
SandboxReply dealerConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("savings_dealer_pay"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        QSqlQuery g = requireGoal(c, caller);
        const qint64 id = g.value(0).toLongLong();
        // The quote must belong to this goal and this caller and still be running. expires_at is
        // compared as text, which gives the right order only while both times are written in the
        // same ISO form.
        QSqlQuery quote = c.store().exec(QStringLiteral("SELECT amount_units, fee_units FROM savings_quotes"
                                                        " WHERE id = ? AND goal_id = ? AND user_id = ? AND expires_at > ?"),
                                         {body.value(QLatin1String("quote_id")).toString(), id, caller.user.id,
                                          SandboxStore::now()});
        if (!quote.next())
            throw quoteExpired();
        const DealerTerms terms = dealerTerms(c, g);
        // The pot may have changed since the quote. With a target of 1500 and a quote for 1600, a
        // withdrawal of 50 leaves 1550, still enough to pay, but not the sum the person agreed to,
        // so a new quote is needed.
        if (quote.value(0).toLongLong() != terms.amount || quote.value(1).toLongLong() != terms.fee)
            throw quoteExpired();
        // Removes all quotes of the goal, not just the one used, because none of them can be
        // honoured once the pot is paid out.
        c.store().exec(QStringLiteral("DELETE FROM savings_quotes WHERE goal_id = ?"), {id});
        // The whole savings leave the goal: the dealer gets them less the fee.
        const QString operation = SandboxLedger::move(
                                      c.store(), {.from = goalPot(id),
                                                  .to = terms.accountId,
                                                  .currency = terms.currency,
                                                  .units = terms.amount - terms.fee,
                                                  .fee = terms.fee,
                                                  .kind = QStringLiteral("savings_dealer_payment"),
                                                  .toText = QStringLiteral("Paiement Tirelire — %1").arg(g.value(2).toString())})
                                      .id;
        // Taken once, so that the stored payment time and the one in the reply are identical.
        const QString at = SandboxStore::now();
        // Setting paid_operation_id is what closes the goal: deposits, withdrawals, schedules,
        // dealer changes and new quotes all test it. The amounts are kept in the row because the
        // pot no longer holds them after the move.
        c.store().exec(QStringLiteral("UPDATE savings_goals SET status = 'paid', paid_operation_id = ?,"
                                      " paid_at = ?, paid_total_units = ?, paid_net_units = ? WHERE id = ?"),
                       {operation, at, terms.amount, terms.amount - terms.fee, id});
        // Ends the automatic funding; setScheduleStatus() refuses to reopen it. A goal without a
        // schedule simply matches no row.
        c.store().exec(QStringLiteral("UPDATE savings_schedules SET status = 'completed' WHERE goal_id = ?"), {id});
        // The history shows the full amount that left the pot, fee included, with the dealer's
        // name as the destination.
        addMovement(c, id, QStringLiteral("dealer_payment"), terms.amount, terms.currency, QString(), terms.merchantName,
                    operation);
        c.console(QStringLiteral("Tirelire %1 : concessionnaire %2 payé").arg(id).arg(terms.merchantName));
        // The payment repeats the fields of the quote through putTerms() and adds the operation
        // and its time.
        QJsonObject payment{{QStringLiteral("operation_id"), operation}, {QStringLiteral("paid_at"), at}};
        putTerms(payment, terms, g.value(2).toString());
        return data(QJsonObject{{QStringLiteral("operation_id"), operation},
                                {QStringLiteral("goal_id"), QString::number(id)},
                                {QStringLiteral("amount"), SandboxMoney::text(terms.amount)},
                                {QStringLiteral("currency"), terms.currency},
                                {QStringLiteral("status"), QStringLiteral("completed")},
                                {QStringLiteral("payment"), payment}});
    });
}

// Fills the tables with demo data for one person: a car goal with schedule, movements and runs,
// and a locked home goal whose withdrawals are refused. These are plain INSERTs, so the tables
// must be empty; a second run would clash on the dealer's primary key.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &dealer = SandboxStore::demoUser(u"boutique");
    // The dealer is itself a demo user, so a payment arrives on that user's account.
    store.exec(QStringLiteral("INSERT INTO savings_dealers (merchant_id, business_name, city, address_line, account_id,"
                              " account_number) VALUES (?, ?, ?, ?, ?, ?)"),
               {dealer.id, QStringLiteral("Kivu Motors"), QStringLiteral("Kinshasa"),
                QStringLiteral("Boulevard du 30 Juin, Gombe"), dealer.accountId, dealer.accountNumber});
    // The times are counted back from this moment, so the demo data looks recent whenever it is
    // created.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 whole = SandboxMoney::unitsPerWhole;
    // A car goal one deposit short of its target, fed every week.
    store.exec(QStringLiteral("INSERT INTO savings_goals (user_id, name, category, currency, target_units, current_units,"
                              " status, is_locked, dealer_id, created_at) VALUES (?, ?, 'car', 'USD', ?, ?, 'active', 0, ?, ?)"),
               {amani.id, QStringLiteral("Ma prochaine voiture"), 1500 * whole, 1400 * whole, dealer.id,
                SandboxStore::isoTime(now.addDays(-60))});
    // Read right after the insert; the schedule, movements and runs below all refer to it.
    const qint64 car = store.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    // Three weeks ago, on today's weekday. dayOfWeek() counts from 1 for Monday to 7 for Sunday,
    // the same range saveSchedule() accepts, and start + 28 days puts the next run one week ahead.
    const QDate start = now.addDays(-21).date();
    store.exec(QStringLiteral("INSERT INTO savings_schedules (goal_id, amount_units, frequency, weekday, source_account_id,"
                              " start_date, status, revision, next_run_at, last_result) VALUES (?, ?, 'weekly', ?, ?, ?,"
                              " 'active', 1, ?, 'completed')"),
               {car, 100 * whole, start.dayOfWeek(), amani.accountId, start.toString(Qt::ISODate),
                firstRun(start.addDays(28))});
    // Amounts are in whole dollars here and are multiplied by the units per whole when written.
    struct Seeded {
        int daysAgo;
        const char *type;
        qint64 amount;
    };
    // The deposits add up to the goal's balance: 1200 + 100 + 100 = 1400. Changing a row means
    // changing current_units above as well, or history and balance disagree.
    for (const Seeded &row : {Seeded{60, "manual", 1200}, Seeded{14, "recurring", 100}, Seeded{7, "recurring", 100}}) {
        store.exec(QStringLiteral("INSERT INTO savings_movements (goal_id, direction, contribution_type, amount_units,"
                                  " currency, source_account_label, operation_id, created_at)"
                                  " VALUES (?, 'deposit', ?, ?, 'USD', 'Compte principal', ?, ?)"),
                   {car, QString::fromLatin1(row.type), row.amount * whole, SandboxHandlers::newId(),
                    SandboxStore::isoTime(now.addDays(-row.daysAgo))});
    }
    // Counts the weeks back. Week 3 falls on the start day and failed for lack of funds, with 0
    // moved; weeks 2 and 1 fall 14 and 7 days ago and match the two recurring deposits above.
    for (int week : {3, 2, 1}) {
        const bool paid = week != 3;
        store.exec(QStringLiteral("INSERT INTO savings_runs (goal_id, status, result_code, due_at, scheduled_units,"
                                  " amount_units, currency) VALUES (?, ?, ?, ?, ?, ?, 'USD')"),
                   {car, paid ? QStringLiteral("completed") : QStringLiteral("insufficient_funds"),
                    paid ? QVariant() : QVariant(QStringLiteral("insufficient_funds")),
                    firstRun(start.addDays(7 * (3 - week))), 100 * whole, paid ? 100 * whole : 0});
    }
    // A home goal in francs, without schedule.
    store.exec(QStringLiteral("INSERT INTO savings_goals (user_id, name, category, currency, target_units, current_units,"
                              " status, is_locked, created_at) VALUES (?, ?, 'home', 'CDF', ?, ?, 'active', 1, ?)"),
               {amani.id, QStringLiteral("Parcelle à Mont-Ngafula"), 15000000 * whole, 2500000 * whole,
                SandboxStore::isoTime(now.addDays(-30))});
}

// The lambda runs at once, during static initialisation before main(). It therefore only describes
// the feature and touches neither a database nor a request.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("savings");
    // Makes current_units the balance of a pot named "savings", with the row found by id and its
    // currency taken from the same table. goalPot() builds its addresses for this name.
    feature.pots = {SandboxPotKind::column(QStringLiteral("savings"), QStringLiteral("savings_goals"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("current_units"))};
    // IF NOT EXISTS leaves an existing table as it is, so adding a column here does not change a
    // database already created. goal_id as primary key of savings_schedules is what allows one
    // schedule per goal and lets INSERT OR REPLACE find the old one.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS savings_goals (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " user_id TEXT NOT NULL, name TEXT NOT NULL, category TEXT NOT NULL, currency TEXT NOT NULL,"
                       " target_units INTEGER NOT NULL, current_units INTEGER NOT NULL, status TEXT NOT NULL,"
                       " is_locked INTEGER NOT NULL DEFAULT 0, dealer_id TEXT, paid_operation_id TEXT, paid_at TEXT,"
                       " paid_total_units INTEGER, paid_net_units INTEGER, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS savings_movements (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " goal_id INTEGER NOT NULL, direction TEXT NOT NULL, contribution_type TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, source_account_label TEXT,"
                       " destination_account_label TEXT, operation_id TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS savings_schedules (goal_id INTEGER PRIMARY KEY,"
                       " amount_units INTEGER NOT NULL, frequency TEXT NOT NULL, weekday INTEGER, month_day INTEGER,"
                       " source_account_id TEXT NOT NULL, start_date TEXT NOT NULL, status TEXT NOT NULL,"
                       " revision INTEGER NOT NULL, next_run_at TEXT, last_result TEXT, last_result_code TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS savings_runs (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " goal_id INTEGER NOT NULL, status TEXT NOT NULL, result_code TEXT, due_at TEXT NOT NULL,"
                       " scheduled_units INTEGER NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS savings_dealers (merchant_id TEXT PRIMARY KEY,"
                       " business_name TEXT NOT NULL, city TEXT, address_line TEXT, account_id TEXT NOT NULL,"
                       " account_number TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS savings_quotes (id TEXT PRIMARY KEY, goal_id INTEGER NOT NULL,"
                       " user_id TEXT NOT NULL, amount_units INTEGER NOT NULL, fee_units INTEGER NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    // The placeholder must stay {id}, the name requireGoal() asks for. The three entries with two
    // extra arguments are those whose handlers run through c.once().
    feature.routes = {
        {"GET", "/v1/savings/goals", goals},
        {"POST", "/v1/savings/goals", createGoal},
        {"GET", "/v1/savings/goals/{id}", goal},
        {"GET", "/v1/savings/goals/{id}/contributions", movements},
        {"GET", "/v1/savings/goals/{id}/schedule/history", history},
        {"GET", "/v1/savings/goals/{id}/dealers", dealers},
        {"PUT", "/v1/savings/goals/{id}/dealer", linkDealer},
        {"PUT", "/v1/savings/goals/{id}/schedule", saveSchedule},
        {"POST", "/v1/savings/goals/{id}/schedule/pause", pauseSchedule},
        {"POST", "/v1/savings/goals/{id}/schedule/resume", resumeSchedule},
        {"POST", "/v1/savings/goals/{id}/dealer-payment/quote", dealerQuote},
        {"POST", "/v1/savings/goals/{id}/contribute", contribute, 0, true},
        {"POST", "/v1/savings/goals/{id}/withdraw", withdraw, 0, true},
        {"POST", "/v1/savings/goals/{id}/dealer-payment/confirm", dealerConfirm, 0, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
