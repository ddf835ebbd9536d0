// Collection pots of the sandbox: the pots a user created, those he took
// part in, one pot, a pot seen through its invitation, the public preview
// of an invitation, the beneficiary lookup and the creation (once per
// idempotency key); the money of a pot: contributions and their refunds,
// the payout quote and payout to the fixed beneficiary, closing and
// cancelling (each once per idempotency key, with the transaction PIN), the
// reconfirmation of a held contribution, the payouts and the caller's own
// contributions. Amani has an open pot; Bintou took part in it with 25 USD.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using SandboxHandlers::pageValue;

// The order is a contract: potOf reads these by position, 0 to 11, and the inserts in create and
// in the seed bind their values in the same order. A column added in the middle shifts the
// positions in those places, so add it at the end and adjust them together.
const QString columns = QStringLiteral(
    "id, owner_id, title, description, currency, mode, target_amount, collected_amount, contribution_count, status,"
    " closes_at, token");
// The columns read back: those above and the beneficiary's name.
const QString readColumns = columns
    + QStringLiteral(", (SELECT first_name || ' ' || last_name FROM users WHERE users.account_id ="
                     " cagnottes.beneficiary_account_id)");

// Turns the current row of a readColumns query into the JSON of a pot, so the query must already
// stand on a row. withOwner adds the owner's id; the invitation and the public preview pass false
// and so leave it out.
QJsonObject potOf(const QSqlQuery &q, bool withOwner)
{
    // An empty target_amount means a pot without a goal and becomes JSON null, while the other
    // amounts go out as the stored text. refund_available is only a default here: detail
    // overwrites it from the pot's status.
    QJsonObject pot{{"campaign_id", q.value(0).toString()},
                    {"title", q.value(2).toString()},
                    {"description", q.value(3).toString()},
                    {"currency", q.value(4).toString()},
                    {"mode", q.value(5).toString()},
                    {"target_amount", q.value(6).toString().isEmpty() ? QJsonValue() : QJsonValue(q.value(6).toString())},
                    {"collected_amount", q.value(7).toString()},
                    {"contribution_count", q.value(8).toInt()},
                    {"status", q.value(9).toString()},
                    {"closes_at", q.value(10).toString()},
                    {"refund_available", false},
                    {"share_url", QStringLiteral("https://zorvane.cd/api/v1/public/cagnottes/") + q.value(11).toString()
                                      + QStringLiteral("/page")}};
    // Position 12 is the subselect that readColumns appends. It is NULL when no user holds the
    // beneficiary account, and the name is then an empty string.
    pot.insert("beneficiary_display_name", q.value(12).toString());
    if (withOwner)
        pot.insert("owner_user_id", q.value(1).toString());
    return pot;
}

// Shared by the owner's list and the participations. The condition is joined into the SQL as text
// and must hold exactly one placeholder, because the user id is bound first and the limit and
// offset after it.
SandboxReply listOf(SandboxContext &c, const QString &where, const QString &userId)
{
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    // The lower bound of 1 matters: a limit of 0 would give an empty page, and SQLite reads a
    // negative LIMIT as no limit at all.
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    // closes_at alone may tie between pots; the id as second key gives a fixed order, so that
    // consecutive offsets neither repeat nor skip a pot while the data stays the same.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + readColumns + QStringLiteral(" FROM cagnottes WHERE ") + where
                                     + QStringLiteral(" ORDER BY closes_at, id LIMIT ? OFFSET ?"),
                                 {userId, limit, offset});
    QJsonArray list;
    while (q.next())
        list.append(potOf(q, true));
    return SandboxReply::ok({{"data", list}});
}

// GET /v1/cagnottes
SandboxReply mine(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return listOf(c, QStringLiteral("owner_id = ?"), caller.user.id);
}

// GET /v1/cagnottes/participations
SandboxReply participations(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return listOf(c, QStringLiteral("id IN (SELECT campaign_id FROM cagnotte_participants WHERE user_id = ?)"),
                  caller.user.id);
}

// Reads the first pot that meets a one-placeholder condition, or nothing when no row fits. The
// callers look up by id or by token, which are both unique in the table, so at most one row can
// match.
std::optional<QJsonObject> potWhere(SandboxContext &c, const QString &where, const QString &value, bool withOwner)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + readColumns + QStringLiteral(" FROM cagnottes WHERE ") + where,
                                 {value});
    if (!q.next())
        return std::nullopt;
    return potOf(q, withOwner);
}

// The same 404 answers a pot that does not exist and one the caller may not see, so the reply does
// not tell the two cases apart.
SandboxReply notFound()
{
    return SandboxReply::refusal(404, QStringLiteral("Cagnotte introuvable."), QStringLiteral("cagnotte_not_found"));
}

// Accepts the form newToken produces: 64 hexadecimal digits in lower case, with nothing before or
// after them. Upper-case digits fail here, which is why the callers lower the token first.
bool validToken(const QString &token)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{64}")));
    return pattern.match(token).hasMatch();
}


using SandboxHandlers::newId;
using SandboxHandlers::refusal;

// Where a pot's money stands, from its contributions and payouts.
struct PotMoney {
    // Sum of the contributions with status 'held' and consent_required 0, in ledger units. This is
    // the amount a payout quote offers and a payout moves.
    qint64 payable = 0;   // held and payable now
    // Sum of the contributions that also have status 'held' but whose consent_required flag is
    // set. A payout leaves them in the pot, and reauthorize turns them into payable money.
    qint64 held = 0;      // held for a reconfirmation
    // Total of the recorded payouts, in the same units. Refunds do not enter it.
    qint64 paid = 0;
    // Number of payouts made so far; a value above 0 blocks cancelling the pot.
    int payouts = 0;
};

// Computes the figures from the rows on each call, so a caller that changes contributions must
// decide whether it needs the sums from before or after the change. With 25 and 10 held without
// the flag and 5 held with it, payable is 35 and held is 5.
PotMoney moneyOf(SandboxContext &c, const QString &id)
{
    PotMoney money;
    // The grouping gives one row per flag value and no row at all for a pot without held
    // contributions, in which case both sums keep their initial 0.
    QSqlQuery held = c.store().exec(
        QStringLiteral("SELECT consent_required, COALESCE(SUM(amount_units), 0) FROM cagnotte_contributions"
                       " WHERE campaign_id = ? AND status = 'held' GROUP BY consent_required"),
        {id});
    // The conditional picks which of the two fields is added to: a flag other than 0 goes to held,
    // 0 goes to payable.
    while (held.next())
        (held.value(0).toInt() != 0 ? money.held : money.payable) += held.value(1).toLongLong();
    // An aggregate without GROUP BY returns one row even when nothing matches, and COALESCE turns
    // the NULL sum of no payouts into 0.
    QSqlQuery paid = c.store().exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(amount_units), 0) FROM cagnotte_payouts WHERE campaign_id = ?"), {id});
    if (paid.next()) {
        money.payouts = paid.value(0).toInt();
        money.paid = paid.value(1).toLongLong();
    }
    return money;
}

// The collected amount and the count the cards show.
void syncTotals(SandboxContext &c, const QString &id)
{
    // Both 'held' and 'paid' count, so paying the beneficiary does not lower the collected amount,
    // while a refund does. The totals are recomputed from the rows instead of being adjusted, so
    // this must run after the contribution has been written.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT COUNT(*), COALESCE(SUM(amount_units), 0) FROM cagnotte_contributions"
                       " WHERE campaign_id = ? AND status IN ('held', 'paid')"),
        {id});
    // No check is needed for a missing row, since COUNT without GROUP BY yields one even for an
    // empty pot.
    q.next();
    c.store().exec(QStringLiteral("UPDATE cagnottes SET contribution_count = ?, collected_amount = ? WHERE id = ?"),
                   {q.value(0).toInt(), SandboxMoney::text(q.value(1).toLongLong()), id});
}

// Reads a row by position in the order of contributionColumns. The refund's operation id appears
// only once there is one: contribute stores an empty text, and refund replaces it.
QJsonObject contributionOf(const QSqlQuery &q)
{
    QJsonObject row{{"contribution_id", q.value(0).toString()},
                    {"amount", SandboxMoney::text(q.value(1).toLongLong())},
                    {"created_at", q.value(2).toString()},
                    {"source_account_label", QStringLiteral("Compte principal")},
                    {"source_account_number", q.value(3).toString()},
                    {"operation_id", q.value(4).toString()},
                    {"status", q.value(5).toString()},
                    {"consent_required", q.value(6).toInt() != 0}};
    if (!q.value(7).toString().isEmpty())
        row.insert("refund_operation_id", q.value(7).toString());
    return row;
}

// Holds the start of a statement, up to and including the blank after the table name, so a WHERE
// clause can be appended directly. The column order must stay in step with the positions in
// contributionOf.
const QString contributionColumns = QStringLiteral(
    "SELECT id, amount_units, created_at, source_account_number, operation_id, status, consent_required,"
    " refund_operation_id FROM cagnotte_contributions ");

// One page of the caller's own contributions, newest first.
QJsonObject ownContributions(SandboxContext &c, const QString &id, const QString &userId, int offset, int limit)
{
    // Asks for one row more than the page holds: with a limit of 100, a 101st row shows that
    // another page follows without a separate count. The id settles the order of contributions
    // made at the same time.
    QSqlQuery q = c.store().exec(contributionColumns
                                     + QStringLiteral("WHERE campaign_id = ? AND user_id = ? ORDER BY created_at DESC, id"
                                                      " LIMIT ? OFFSET ?"),
                                 {id, userId, limit + 1, offset});
    const SandboxHandlers::QueryPage page =
        SandboxHandlers::readPage(q, limit, [](const QSqlQuery &row) { return contributionOf(row); });
    return {{"contributions", page.list}, {"has_more", page.more}};
}

// Expects operation_id, amount_units, remaining_units, the destination number, the beneficiary's
// name and paid_at in that order; the queries in payouts and payoutConfirm both select them so.
// The net settlement repeats the amount because no fee is taken from a payout.
QJsonObject payoutOf(const QSqlQuery &q)
{
    return {{"operation_id", q.value(0).toString()},
            {"amount", SandboxMoney::text(q.value(1).toLongLong())},
            {"net_settlement", SandboxMoney::text(q.value(1).toLongLong())},
            {"remaining_reserved_amount", SandboxMoney::text(q.value(2).toLongLong())},
            {"destination_account_number", q.value(3).toString()},
            {"destination_account_label", QStringLiteral("Compte principal")},
            {"beneficiary_display_name", q.value(4).toString()},
            {"paid_at", q.value(5).toString()},
            {"status", QStringLiteral("paid")}};
}

// What a pot holds until it pays out or refunds: a pot the ledger keeps.
QString heldIn(const QString &potId)
{
    // The prefix keeps the pots of this feature apart from other held pots with the same id.
    // Contributions, refunds and payouts must all build the name here, or money put in under one
    // name would be looked for under another.
    return SandboxLedger::heldPot(QStringLiteral("cagnotte:") + potId);
}

// A completed move to or from a pot, in the history of the wallet's user;
// its operation id.
QString record(SandboxContext &c, const QString &kind, const QString &from, const QString &to, const QString &currency,
               qint64 amount, const QString &text)
{
    // The direction is read from the destination: heldPot of an empty id serves as the common
    // prefix of held pots. The history text goes to the wallet's side, which is the source for a
    // contribution and the destination for a refund or payout. Overdraft is refused when the
    // wallet pays and allowed when the pot does.
    const bool intoPot = to.startsWith(SandboxLedger::heldPot(QString()));
    return SandboxLedger::move(c.store(), {.from = from,
                                           .to = to,
                                           .currency = currency,
                                           .units = amount,
                                           .kind = kind,
                                           .fromText = intoPot ? text : QString(),
                                           .toText = intoPot ? QString() : text,
                                           .allowOverdraft = !intoPot})
        .id;
}

// The pot of a money operation: its status, currency, owner, title and
// beneficiary account; the path's id must be the body's when it has one.
struct PotRow {
    QString id;
    QString ownerId;
    QString title;
    QString currency;
    // Moves from 'open' to 'closed' by closing, from either of them to 'refundable' by cancelling,
    // and from 'closed' to 'paid' by a payout that leaves nothing held. Nothing here leads back to
    // 'open'.
    QString status;
    // May be empty, which is the column's default; beneficiaryOf then finds no user and refuses
    // the quote or the payout.
    QString beneficiaryAccountId;
};

// A pot as a party to its money: who received a participation, who paid
// a refund or a payout.
QString potParty(const PotRow &pot)
{
    return QStringLiteral("Cagnotte « %1 »").arg(pot.title);
}

// Loads the pot named in the path or throws the 404. It checks neither the caller nor the status:
// handlers reserved to the organiser go through requireOwnedPot, and each handler tests the status
// it needs.
PotRow requirePot(SandboxContext &c)
{
    const QString id = c.param(u"id");
    // An absent campaign_id is accepted, but one that is present must match. A null or a number
    // also fails, because toString gives an empty string for a value that is not a string.
    const QJsonValue named = c.body().value(QLatin1String("campaign_id"));
    if (!named.isUndefined() && named.toString() != id)
        throw SandboxRefusal{notFound()};
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, owner_id, title, currency, status, beneficiary_account_id"
                                                " FROM cagnottes WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw SandboxRefusal{notFound()};
    return {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

// Someone else's pot is answered as not found and not as forbidden, so a participant cannot reach
// the quote, payout, close or cancel operations of a pot he only contributed to.
PotRow requireOwnedPot(SandboxContext &c, const SandboxCaller &caller)
{
    PotRow pot = requirePot(c);
    if (pot.ownerId != caller.user.id)
        throw SandboxRefusal{notFound()};
    return pot;
}

// Builds the refusal without throwing it, so the caller has to write throw in front. The code is
// the same for the various status conflicts; only the message tells them apart.
SandboxRefusal wrongStatus(const QString &message)
{
    return refusal(409, message, QStringLiteral("cagnotte_status"));
}

// Takes the object by value and adds the flag inside data, next to the operation's own fields, not
// at the top level of the reply.
SandboxReply answered(QJsonObject data)
{
    data.insert(QStringLiteral("success"), true);
    return SandboxReply::ok({{"data", data}});
}

// GET /v1/cagnottes/{id}: the organiser's and the participants' pot.
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // The organiser and the participants get through; a user who only knows the id gets the same
    // 404 as for an unknown pot. requireReader applies the same rule by throwing, so a change to
    // who may read belongs in both.
    QSqlQuery allowed = c.store().exec(
        QStringLiteral("SELECT 1 FROM cagnottes WHERE id = ? AND (owner_id = ? OR id IN"
                       " (SELECT campaign_id FROM cagnotte_participants WHERE user_id = ?))"),
        {id, caller.user.id, caller.user.id});
    if (!allowed.next())
        return notFound();
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("id = ?"), id, true);
    if (!pot)
        return notFound();
    QJsonObject data = *pot;
    // Works only because potWhere was called with the owner included; without owner_user_id the
    // comparison would fail for the organiser too.
    const bool owner = data.value("owner_user_id").toString() == caller.user.id;
    const PotMoney money = moneyOf(c, id);
    data.insert("is_owner", owner);
    data.insert("can_view_payouts", owner);
    data.insert("payout_count", money.payouts);
    data.insert("paid_amount", SandboxMoney::text(money.paid));
    data.insert("payable_amount", SandboxMoney::text(money.payable));
    data.insert("protected_amount", SandboxMoney::text(money.held));
    data.insert("terms_version", "v1");
    // Only the first 100 of the caller's contributions are embedded. When has_more is true, the
    // rest is read page by page through my-contributions.
    const QJsonObject own = ownContributions(c, id, caller.user.id, 0, 100);
    data.insert("own_contributions", own.value("contributions"));
    data.insert("own_contributions_has_more", own.value("has_more"));
    // Replaces the false that potOf wrote. It follows the pot's status alone, whether or not the
    // caller still has a contribution to get back; refund checks the single contribution.
    data.insert("refund_available", data.value("status").toString() == u"refundable");
    // directory_listed is not among readColumns, so potOf cannot supply it and it needs a query of
    // its own. If no row comes back, the && stops before the value is read and the pot counts as
    // not listed.
    QSqlQuery listed = c.store().exec(QStringLiteral("SELECT directory_listed FROM cagnottes WHERE id = ?"), {id});
    data.insert("directory_listed", listed.next() && listed.value(0).toInt() != 0);
    return SandboxReply::ok({{"data", data}});
}

// POST /v1/cagnottes/{id}/directory {listed}: the organiser publishes his
// open pot in the public directory, or withdraws it.
SandboxReply directory(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QJsonValue listed = c.body().value(QLatin1String("listed"));
    // Only a real JSON boolean passes. A missing field, null, 1 or the text "true" is refused
    // here, since toBool would quietly read each of them as false and withdraw the pot.
    if (!listed.isBool())
        return SandboxReply::refusal(400, QStringLiteral("Indiquez si la cagnotte doit figurer dans Découvrir."),
                                     QStringLiteral("invalid_listing"));
    QSqlQuery owned = c.store().exec(QStringLiteral("SELECT status FROM cagnottes WHERE id = ? AND owner_id = ?"),
                                     {id, caller.user.id});
    if (!owned.next())
        return notFound();
    // The status limits publishing only: withdrawing works in whatever state the pot is.
    // changeStatus clears the flag as well, so a pot does not stay listed once it is closed or
    // cancelled.
    if (listed.toBool() && owned.value(0).toString() != u"open")
        return SandboxReply::refusal(409, QStringLiteral("Seule une collecte ouverte peut être publiée."),
                                     QStringLiteral("cagnotte_not_open"));
    c.store().exec(QStringLiteral("UPDATE cagnottes SET directory_listed = ? WHERE id = ?"), {listed.toBool() ? 1 : 0, id});
    return SandboxReply::ok({{"data", QJsonObject{{"campaign_id", id}, {"listed", listed.toBool()}}}});
}

// The caller may read this pot: its organiser or one of its participants.
void requireReader(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // The caller's id is bound twice, once for ownership and once for participation. contribute
    // adds the participant row, so a first contribution is what opens a pot to its contributor.
    QSqlQuery allowed = c.store().exec(
        QStringLiteral("SELECT 1 FROM cagnottes WHERE id = ? AND (owner_id = ? OR id IN"
                       " (SELECT campaign_id FROM cagnotte_participants WHERE user_id = ?))"),
        {id, caller.user.id, caller.user.id});
    if (!allowed.next())
        throw SandboxRefusal{notFound()};
}

// GET /v1/cagnottes/{id}/payouts: the organiser's, newest first.
SandboxReply payouts(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireReader(c, caller, id);
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    SandboxHandlers::QueryPage page;
    QSqlQuery owned = c.store().exec(QStringLiteral("SELECT 1 FROM cagnottes WHERE id = ? AND owner_id = ?"),
                                     {id, caller.user.id});
    // A participant passes requireReader but not this test: he receives the page as it was
    // constructed, without payouts, and not a refusal. That matches can_view_payouts in detail,
    // which is true for the owner only.
    if (owned.next()) {
        // Selects the columns in the order payoutOf reads them, and one row beyond the limit to
        // find out whether more follow.
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT operation_id, amount_units, remaining_units, destination_account_number,"
                           " beneficiary_name, paid_at FROM cagnotte_payouts WHERE campaign_id = ?"
                           " ORDER BY paid_at DESC, operation_id LIMIT ? OFFSET ?"),
            {id, limit + 1, offset});
        page = SandboxHandlers::readPage(q, limit, [](const QSqlQuery &row) { return payoutOf(row); });
    }
    return SandboxReply::ok({{"data", QJsonObject{{"payouts", page.list}, {"has_more", page.more}}}});
}

// GET /v1/cagnottes/{id}/my-contributions
SandboxReply myContributions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireReader(c, caller, id);
    const int offset = pageValue(c, QStringLiteral("offset"), 0, 1000000);
    const int limit = std::max(1, pageValue(c, QStringLiteral("limit"), 100, 100));
    // The filter is the caller's own id even for the organiser, who therefore sees what he
    // contributed himself and not what others gave.
    return SandboxReply::ok({{"data", ownContributions(c, id, caller.user.id, offset, limit)}});
}

// POST /v1/cagnottes/{id}/contribute {campaign_id, amount, source_account_id,
// accept_terms, terms_version}: from the caller's own account, once per key.
SandboxReply contribute(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The callback holds the whole operation, status checks included, and is handed over under its
    // own operation name together with the body and the name of the PIN field. Refusals inside it
    // are thrown, while success is returned through answered.
    return c.once(caller, QStringLiteral("cagnotte_contribute"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const PotRow pot = requirePot(c);
        if (pot.status != u"open")
            throw wrongStatus(QStringLiteral("Cette collecte n’accepte plus de participation."));
        // Compares with the JSON value true, so a missing field, 1 or "true" does not count as
        // acceptance.
        if (body.value(QLatin1String("accept_terms")) != QJsonValue(true))
            throw refusal(422, QStringLiteral("Acceptez les conditions de la cagnotte."), QStringLiteral("terms_required"));
        // The source must be the caller's own account and the account must be of the money
        // product; an id of another user's account is refused in the same way.
        if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId
            || caller.user.product != u"money")
            throw SandboxHandlers::accountForbidden();
        const qint64 amount = SandboxHandlers::requireAmount(body.value(QLatin1String("amount")));
        SandboxHandlers::requireCurrencyStep(amount, pot.currency);
        // Runs before anything is written, so a short balance leaves neither a contribution nor a
        // ledger move. An amount equal to the whole balance is allowed.
        if (c.balanceUnits(caller.user.accountId, pot.currency) < amount)
            throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
        const QString contribution = newId();
        // The ledger move comes before the insert because the contribution row stores its
        // operation id, which a refund of the same contribution later stands beside.
        const QString operation = record(c, QStringLiteral("cagnotte_contribution"), caller.user.accountId, heldIn(pot.id),
                                         pot.currency, amount, QStringLiteral("Participation à la cagnotte ") + pot.title);
        const QString at = SandboxStore::now();
        // A new contribution starts as 'held' with consent_required 0, so it counts as payable at
        // once, and with an empty refund operation. The time taken above is used for the row and
        // the answer alike.
        c.store().exec(QStringLiteral("INSERT INTO cagnotte_contributions (id, campaign_id, user_id, amount_units,"
                                      " source_account_number, operation_id, status, consent_required, refund_operation_id,"
                                      " created_at) VALUES (?, ?, ?, ?, ?, ?, 'held', 0, '', ?)"),
                       {contribution, pot.id, caller.user.id, amount, caller.user.accountNumber, operation, at});
        // A second contribution by the same user would collide with the primary key of campaign
        // and user; OR IGNORE keeps the existing row, so participants stay unique while
        // contributions add up.
        c.store().exec(QStringLiteral("INSERT OR IGNORE INTO cagnotte_participants (campaign_id, user_id) VALUES (?, ?)"),
                       {pot.id, caller.user.id});
        syncTotals(c, pot.id);
        c.console(QStringLiteral("Cagnotte « %1 » : participation de %2 par %3.")
                      .arg(pot.title, SandboxMoney::shown(amount, pot.currency), caller.user.name()));
        return answered({{"contribution_id", contribution}, {"operation_id", operation}, {"campaign_id", pot.id},
                         {"amount", SandboxMoney::text(amount)}, {"currency", pot.currency}, {"status", "held"},
                         {"paid_at", at}, {"payer_display_name", caller.user.name()},
                         {"payee_display_name", potParty(pot)}});
    });
}

// POST /v1/cagnottes/{id}/contributions/{cid}/refund: back to the account it
// came from, once the pot opened its refunds.
SandboxReply refund(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("cagnotte_refund"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const PotRow pot = requirePot(c);
        const QString id = c.param(u"cid");
        // The contribution must belong to both this pot and this caller, so neither the organiser
        // nor another participant can claim it with its id.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT amount_units, status FROM cagnotte_contributions"
                                                    " WHERE id = ? AND campaign_id = ? AND user_id = ?"),
                                     {id, pot.id, caller.user.id});
        // The body has to repeat the contribution id from the path. The row is tested first, and a
        // mismatch gives the same 404 as a contribution that was not found.
        if (!q.next() || body.value(QLatin1String("contribution_id")).toString() != id)
            throw refusal(404, QStringLiteral("Participation introuvable."), QStringLiteral("contribution_not_found"));
        // Two states must agree: the pot must have been cancelled and this contribution must still
        // be held. Since the update below sets 'refunded', a second request under a new
        // idempotency key stops here and pays nothing.
        if (pot.status != u"refundable" || q.value(1).toString() != u"held")
            throw wrongStatus(QStringLiteral("Cette participation ne peut pas être remboursée."));
        const qint64 amount = q.value(0).toLongLong();
        // The money returns to the caller's account, which is where it came from, because
        // contribute takes only the contributor's own account as source. The full amount goes
        // back, whatever the consent flag says.
        const QString operation = record(c, QStringLiteral("cagnotte_refund"), heldIn(pot.id), caller.user.accountId,
                                         pot.currency, amount, QStringLiteral("Remboursement de la cagnotte ") + pot.title);
        c.store().exec(QStringLiteral("UPDATE cagnotte_contributions SET status = 'refunded', refund_operation_id = ?"
                                      " WHERE id = ?"),
                       {operation, id});
        // Must follow the update, because refunded rows drop out of the totals: with contributions
        // of 25 and 10, refunding the 10 leaves 25 collected and a count of 1.
        syncTotals(c, pot.id);
        c.console(QStringLiteral("Cagnotte « %1 » : %2 remboursés à %3.")
                      .arg(pot.title, SandboxMoney::shown(amount, pot.currency), caller.user.name()));
        return answered({{"contribution_id", id}, {"operation_id", operation}, {"campaign_id", pot.id},
                         {"amount", SandboxMoney::text(amount)}, {"currency", pot.currency}, {"status", "refunded"},
                         {"paid_at", SandboxStore::now()}, {"payer_display_name", potParty(pot)},
                         {"payee_display_name", caller.user.name()}});
    });
}

// POST /v1/cagnottes/{id}/contributions/{cid}/reauthorize {transaction_pin}:
// the contributor consents again to a held contribution.
SandboxReply reauthorize(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The PIN is checked directly and without an idempotency key. Repeating the request changes
    // nothing: the flag is then 0 and the second call ends in the 409 below.
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, consent_required FROM cagnotte_contributions"
                                                " WHERE id = ? AND campaign_id = ? AND user_id = ?"),
                                 {c.param(u"cid"), c.param(u"id"), caller.user.id});
    if (!q.next())
        return SandboxReply::refusal(404, QStringLiteral("Participation introuvable."), QStringLiteral("contribution_not_found"));
    // Both conditions are needed: a contribution already paid or refunded has nothing left to
    // confirm, and one with the flag at 0 is payable already.
    if (q.value(0).toString() != u"held" || q.value(1).toInt() == 0)
        return SandboxReply::refusal(409, QStringLiteral("Cette participation n’attend pas de reconfirmation."),
                                     QStringLiteral("consent_not_required"));
    // Clearing the flag moves the amount from held to payable in moneyOf. A payout quote issued
    // earlier then no longer matches the payable sum, and payoutConfirm refuses it until a new
    // quote is made.
    c.store().exec(QStringLiteral("UPDATE cagnotte_contributions SET consent_required = 0 WHERE id = ?"), {c.param(u"cid")});
    return SandboxReply::ok({{"data", QJsonObject{{"contribution_id", c.param(u"cid")}, {"consent_required", false}}}});
}

// The beneficiary of a pot as the payout shows it.
struct Beneficiary {
    QString name;
    QString number;
};

// Looks up the name and number as they are now, both for the quote and for the payout itself. It
// throws when no user holds the account, so a caller can use the result without checking it.
Beneficiary beneficiaryOf(SandboxContext &c, const QString &accountId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT first_name || ' ' || last_name, account_number FROM users"
                                                " WHERE account_id = ?"),
                                 {accountId});
    if (!q.next())
        throw refusal(409, QStringLiteral("Compte bénéficiaire introuvable."), QStringLiteral("beneficiary_not_found"));
    return {q.value(0).toString(), q.value(1).toString()};
}

// POST /v1/cagnottes/{id}/payout/quote {}: what a payout of the payable
// contributions would send, for fifteen minutes.
SandboxReply payoutQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const PotRow pot = requireOwnedPot(c, caller);
    // Closing first freezes the sum against new money, because contribute accepts only open pots.
    // A pot already 'paid' or 'refundable' is refused here as well.
    if (pot.status != u"closed")
        throw wrongStatus(QStringLiteral("Clôturez la collecte avant de verser les participations."));
    const PotMoney money = moneyOf(c, pot.id);
    // Reached with 0 when the pot received nothing or when what it holds still awaits
    // reconfirmation; a quote for nothing would otherwise be stored.
    if (money.payable <= 0)
        throw wrongStatus(QStringLiteral("Aucune participation n’est disponible pour un versement."));
    const Beneficiary beneficiary = beneficiaryOf(c, pot.beneficiaryAccountId);
    const QString quote = newId();
    const QString expires = SandboxHandlers::expiry(SandboxHandlers::quoteMinutes);
    // Stores the payable sum, which payoutConfirm compares with the sum at that time. The used
    // column is left to its default of 0. Earlier quotes are not withdrawn, so several can be open
    // for the same pot.
    c.store().exec(QStringLiteral("INSERT INTO cagnotte_quotes (id, campaign_id, user_id, amount_units, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?)"),
                   {quote, pot.id, caller.user.id, money.payable, expires});
    // With no fee, the amount, the total debited and the net settlement are the same text. For 25
    // payable and 5 awaiting consent, these are 25 and the reserved amount is 5.
    const QString amount = SandboxMoney::text(money.payable);
    return SandboxReply::ok({{"data", QJsonObject{{"quote_id", quote},
                                                  {"amount", amount},
                                                  {"fee_amount", SandboxMoney::text(0)},
                                                  {"total_debited", amount},
                                                  {"net_settlement", amount},
                                                  {"reserved_amount", SandboxMoney::text(money.held)},
                                                  {"currency", pot.currency},
                                                  {"beneficiary_display_name", beneficiary.name},
                                                  {"destination_account_label", QStringLiteral("Compte principal")},
                                                  {"destination_account_number", beneficiary.number},
                                                  {"expires_at", expires}}}});
}

// POST /v1/cagnottes/{id}/payout/confirm {quote_id}: the payable
// contributions go to the beneficiary; held ones stay reserved.
SandboxReply payoutConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("cagnotte_payout"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const PotRow pot = requireOwnedPot(c, caller);
        // The quote must belong to this pot and this caller, be unexpired and unused. The expiry
        // is compared as text, so SandboxStore::now and the stored expiry must share one format
        // that sorts by time.
        QSqlQuery quote = c.store().exec(QStringLiteral("SELECT amount_units FROM cagnotte_quotes WHERE id = ?"
                                                        " AND campaign_id = ? AND user_id = ? AND expires_at > ? AND used = 0"),
                                         {body.value(QLatin1String("quote_id")).toString(), pot.id, caller.user.id,
                                          SandboxStore::now()});
        if (!quote.next())
            throw SandboxHandlers::quoteExpired();
        // Must be read before the contributions are marked as paid: after that update the payable
        // sum would be 0. The ledger move, the payout row and the final status all use this one
        // reading.
        const PotMoney money = moneyOf(c, pot.id);
        // The quote holds only while the sum is unchanged. If it was made for 25 and a
        // contribution of 5 was reconfirmed since, payable is 30 and the organiser must ask for a
        // new quote, so he does not confirm an amount he was not shown.
        if (pot.status != u"closed" || money.payable != quote.value(0).toLongLong())
            throw SandboxHandlers::quoteExpired();
        const Beneficiary beneficiary = beneficiaryOf(c, pot.beneficiaryAccountId);
        // Marks the quote as spent, so the same quote under another idempotency key fails the used
        // = 0 condition above.
        c.store().exec(QStringLiteral("UPDATE cagnotte_quotes SET used = 1 WHERE id = ?"),
                       {body.value(QLatin1String("quote_id")).toString()});
        // The condition must stay the same as the one moneyOf uses for payable, so that the rows
        // marked as paid are exactly those whose sum is moved below.
        c.store().exec(QStringLiteral("UPDATE cagnotte_contributions SET status = 'paid' WHERE campaign_id = ?"
                                      " AND status = 'held' AND consent_required = 0"),
                       {pot.id});
        const QString operation = record(c, QStringLiteral("cagnotte_payout"), heldIn(pot.id), pot.beneficiaryAccountId,
                                         pot.currency, money.payable, QStringLiteral("Versement de la cagnotte ") + pot.title);
        const QString at = SandboxStore::now();
        // The beneficiary's name and account number are copied into the row, so the payout list
        // keeps showing where the money went if the user's data changes later. remaining_units
        // records what stayed behind at this moment.
        c.store().exec(QStringLiteral("INSERT INTO cagnotte_payouts (operation_id, campaign_id, amount_units, remaining_units,"
                                      " destination_account_number, beneficiary_name, paid_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {operation, pot.id, money.payable, money.held, beneficiary.number, beneficiary.name, at});
        // With money still held the pot stays 'closed', which leaves room for another quote.
        // Example: 35 payable and 5 held pays 35 and stays closed; once the 5 are reconfirmed, a
        // second payout sends them and sets 'paid'.
        if (money.held == 0)
            c.store().exec(QStringLiteral("UPDATE cagnottes SET status = 'paid' WHERE id = ?"), {pot.id});
        syncTotals(c, pot.id);
        c.console(QStringLiteral("Cagnotte « %1 » : %2 versés à %3.")
                      .arg(pot.title, SandboxMoney::shown(money.payable, pot.currency), beneficiary.name));
        // The stored row is read back so that the answer comes from payoutOf and has the same
        // shape as an entry in the payout list; the two party names are then added for this reply
        // only.
        QSqlQuery paid = c.store().exec(
            QStringLiteral("SELECT operation_id, amount_units, remaining_units, destination_account_number, beneficiary_name,"
                           " paid_at FROM cagnotte_payouts WHERE operation_id = ?"),
            {operation});
        paid.next();
        QJsonObject payout = payoutOf(paid);
        payout.insert(QStringLiteral("payer_display_name"), potParty(pot));
        payout.insert(QStringLiteral("payee_display_name"), beneficiary.name);
        return answered({{"operation_id", operation}, {"campaign_id", pot.id}, {"status", "paid"}, {"payout", payout}});
    });
}

// POST /v1/cagnottes/{id}/close and /cancel {campaign_id}: the organiser
// closes the collection, or cancels the pot before any payout and opens
// the refunds.
SandboxReply changeStatus(SandboxContext &c, bool cancel)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Closing and cancelling are passed on under different operation names but share one callback,
    // where the cancel flag selects the condition, the new status and the messages.
    return c.once(caller, cancel ? QStringLiteral("cagnotte_cancel") : QStringLiteral("cagnotte_close"), body,
                  QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const PotRow pot = requireOwnedPot(c, caller);
        // Stricter than requirePot, which lets an absent campaign_id pass: here a missing field
        // reads as an empty string and is refused.
        if (body.value(QLatin1String("campaign_id")).toString() != pot.id)
            throw SandboxRefusal{notFound()};
        // The conditional splits the whole test. Cancelling is refused unless the pot is open or
        // closed, and also after a payout, because that money has left the pot and could not be
        // refunded. Closing is refused unless the pot is open, so a second close gives the 409.
        if (cancel ? (pot.status != u"open" && pot.status != u"closed") || moneyOf(c, pot.id).payouts > 0
                   : pot.status != u"open")
            throw wrongStatus(cancel ? QStringLiteral("Cette cagnotte ne peut plus être annulée.")
                                     : QStringLiteral("Cette collecte n’est plus ouverte."));
        const QString status = cancel ? QStringLiteral("refundable") : QStringLiteral("closed");
        // Clearing directory_listed together with the status keeps the rule of the directory
        // handler, that a listed pot is an open one.
        c.store().exec(QStringLiteral("UPDATE cagnottes SET status = ?, directory_listed = 0 WHERE id = ?"), {status, pot.id});
        c.console(QStringLiteral("Cagnotte « %1 » %2.").arg(pot.title, cancel ? QStringLiteral("annulée : remboursements ouverts")
                                                                            : QStringLiteral("clôturée")));
        // `status` is the pot's new state; the operation itself is done.
        return answered({{"operation_id", newId()}, {"campaign_id", pot.id}, {"status", status},
                         {"operation_status", "completed"}, {"paid_at", SandboxStore::now()}});
    });
}

// The route table takes handlers with the context as sole parameter, so this wrapper and the next
// fix the flag that tells closing from cancelling.
SandboxReply closePot(SandboxContext &c)
{
    return changeStatus(c, false);
}

SandboxReply cancelPot(SandboxContext &c)
{
    return changeStatus(c, true);
}

// GET /v1/cagnottes/invite/{token}
SandboxReply invite(SandboxContext &c)
{
    // The returned caller is not needed, since whoever has the token may see the pot; the call is
    // there for the session, which is the one difference from preview.
    c.authenticate();
    const QString token = c.param(u"token").toLower();
    // A malformed token is turned away before the database is asked, with the same answer as a
    // well-formed token that belongs to no pot.
    if (!validToken(token))
        return notFound();
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("token = ?"), token, false);
    return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
}

// GET /v1/public/cagnottes/{token}: no session.
SandboxReply preview(SandboxContext &c)
{
    // Follows the same steps as invite but without authentication. Whatever potOf adds without the
    // withOwner test therefore becomes readable to anyone holding the token.
    const QString token = c.param(u"token").toLower();
    if (!validToken(token))
        return notFound();
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("token = ?"), token, false);
    return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
}

// GET /v1/cagnottes/beneficiary?account=&currency=
SandboxReply beneficiary(SandboxContext &c)
{
    c.authenticate();
    // The result is not kept: the call serves to refuse a bad currency before the account is
    // looked up. The currency plays no part in the search itself.
    SandboxHandlers::requireCurrency(c.query(QStringLiteral("currency")));
    const std::optional<SandboxUser> user = c.findRecipient(c.query(QStringLiteral("account")));
    if (!user)
        return SandboxReply::refusal(404, QStringLiteral("Aucun compte Zorvane ne correspond à cette référence."),
                                     QStringLiteral("beneficiary_not_found"));
    // account_id is the value that create expects back as beneficiary_account_id; the name and
    // number let the user check whom he is about to choose.
    return SandboxReply::ok({{"data", QJsonObject{{"account_id", user->accountId},
                                                  {"display_name", user->name()},
                                                  {"zorvane_account_number", user->accountNumber}}}});
}

// Common 422 for the fields create checks itself, told apart by their messages. It returns the
// refusal, so the caller has to throw it.
SandboxRefusal invalid(const QString &message)
{
    return SandboxHandlers::refusal(422, message, QStringLiteral("cagnotte_invalid"));
}

// A goal: null, or a positive amount with at most two decimals.
QString goalOf(const QJsonValue &value, bool required)
{
    // One to twelve digits, then optionally a point and one or two decimals: "500" and "500.5"
    // match, while "500,00", "-5" and "1e3" do not.
    static const QRegularExpression amount(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,12}(\\.[0-9]{1,2})?")));
    // A missing field and an explicit null mean the same thing, no goal. That is accepted for the
    // flexible mode and refused when the mode is target_required.
    if (value.isNull() || value.isUndefined()) {
        if (required)
            throw invalid(QStringLiteral("Indiquez l’objectif de la collecte."));
        return QString();
    }
    const QString text = value.toString();
    // The type test refuses a JSON number such as 500, as the amount must come as text. "0.00"
    // fits the pattern and is caught by the comparison with zero.
    if (!value.isString() || !amount.match(text).hasMatch() || text.toDouble() <= 0)
        throw invalid(QStringLiteral("Objectif invalide : un montant positif avec au plus deux décimales."));
    return text;
}

// Eight 32-bit draws from the system's generator, each padded to eight hexadecimal digits, make 64
// characters. The padding matters: 255 becomes "000000ff", and without it a small draw would
// shorten the token so that validToken rejects it.
QString newToken()
{
    QString token;
    for (int i = 0; i < 8; ++i)
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return token;
}

// POST /v1/cagnottes: one pot per idempotency key; the same key with the
// same body answers the same pot again.
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // Runs before the fields are validated, so a repeated request is answered from the earlier
    // creation even when, for instance, its closing date has passed in the meantime.
    const SandboxHandlers::OnceCreation creation =
        SandboxHandlers::onceCreation(c, caller, QStringLiteral("cagnotte_creations"), QStringLiteral("campaign_id"));
    // The pot is read again, so the replayed answer shows its present state, with contributions
    // made since the creation, and not a copy of the first reply.
    if (creation.known) {
        c.console(QStringLiteral("Création de cagnotte %1… déjà traitée : réponse rejouée.").arg(creation.key.left(8)));
        const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("id = ?"), *creation.known, true);
        return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
    }

    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    // The title is trimmed before the test, so one made only of blanks is refused. The length
    // counts UTF-16 units, in which an emoji usually takes two or more.
    if (title.isEmpty() || title.size() > 150)
        throw invalid(QStringLiteral("Indiquez un titre de 150 caractères au plus."));
    // Unlike the title, a description that is too long is not refused but cut after 1000 units.
    const QString description = body.value(QLatin1String("description")).toString().trimmed().left(1000);
    const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
    const QString mode = body.value(QLatin1String("mode")).toString();
    if (mode != u"target_required" && mode != u"flexible")
        throw invalid(QStringLiteral("Règle de collecte inconnue."));
    const QString goal = goalOf(body.value(QLatin1String("target_amount")), mode == u"target_required");
    const QDateTime closes = QDateTime::fromString(body.value(QLatin1String("closes_at")).toString(), Qt::ISODateWithMs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The date must lie strictly in the future and no more than six years ahead. A text that
    // fromString cannot parse gives an invalid date, which is tested first.
    if (!closes.isValid() || closes <= now || closes > now.addYears(6))
        throw invalid(QStringLiteral("Date de clôture invalide."));
    const QString beneficiaryId = body.value(QLatin1String("beneficiary_account_id")).toString();
    QSqlQuery account = c.store().exec(QStringLiteral("SELECT 1 FROM users WHERE account_id = ?"), {beneficiaryId});
    // The account must exist now, because the pot keeps only its id and payouts go there. The
    // explicit test for an empty id gives a missing field the same message as an unknown account.
    if (beneficiaryId.isEmpty() || !account.next())
        throw invalid(QStringLiteral("Compte bénéficiaire introuvable."));

    const QString id = SandboxHandlers::newId();
    // Thirteen placeholders: the twelve of columns in their order, then the beneficiary. The
    // closing time is converted to UTC before it is stored as text, which lets listOf sort pots by
    // comparing those texts.
    c.store().exec(QStringLiteral("INSERT INTO cagnottes (") + columns
                       + QStringLiteral(", beneficiary_account_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, title, description, currency, mode, goal, QStringLiteral("0.00"), 0,
                    QStringLiteral("open"), closes.toUTC().toString(Qt::ISODateWithMs), newToken(), beneficiaryId});
    // Ties the idempotency key to the new id. It follows the insert, so the key refers to a pot
    // that exists when the same request comes again.
    SandboxHandlers::recordCreation(c, caller, QStringLiteral("cagnotte_creations"), QStringLiteral("campaign_id"),
                                    creation, id);
    c.console(QStringLiteral("Cagnotte « %1 » créée par %2.").arg(title, caller.user.name()));
    // Reading the pot back gives the same JSON as the replay branch, including the beneficiary's
    // name, which is looked up by the query and not stored with the pot.
    const std::optional<QJsonObject> pot = potWhere(c, QStringLiteral("id = ?"), id, true);
    return pot ? SandboxReply::ok({{"data", *pot}}) : notFound();
}

// The lambda runs once, during the static initialisation of this source, and hands the finished
// feature to the registration object. The seed and the handlers use the constants defined at the
// top, which are initialised before this one because of their order in the source.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("cagnottes");
    // IF NOT EXISTS leaves an existing table as it is, so a column added to one of these
    // statements would not reach a database created earlier; such columns belong in addedColumns.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnottes (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " title TEXT NOT NULL, description TEXT NOT NULL, currency TEXT NOT NULL, mode TEXT NOT NULL,"
                       " target_amount TEXT NOT NULL, collected_amount TEXT NOT NULL, contribution_count INTEGER NOT NULL,"
                       " status TEXT NOT NULL, closes_at TEXT NOT NULL, token TEXT NOT NULL UNIQUE)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_participants (campaign_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " PRIMARY KEY (campaign_id, user_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_creations (user_id TEXT NOT NULL, key TEXT NOT NULL,"
                       " body TEXT NOT NULL, campaign_id TEXT NOT NULL, PRIMARY KEY (user_id, key))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_contributions (id TEXT PRIMARY KEY, campaign_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, amount_units INTEGER NOT NULL, source_account_number TEXT NOT NULL,"
                       " operation_id TEXT NOT NULL, status TEXT NOT NULL, consent_required INTEGER NOT NULL,"
                       " refund_operation_id TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_payouts (operation_id TEXT PRIMARY KEY, campaign_id TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, remaining_units INTEGER NOT NULL,"
                       " destination_account_number TEXT NOT NULL, beneficiary_name TEXT NOT NULL, paid_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS cagnotte_quotes (id TEXT PRIMARY KEY, campaign_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, amount_units INTEGER NOT NULL, expires_at TEXT NOT NULL,"
                       " used INTEGER NOT NULL DEFAULT 0)"),
    };
    // SQLite adds a NOT NULL column to an existing table only with a default that is not NULL,
    // hence the empty text and the 0. These two are absent from columns, which is why the seed
    // sets the beneficiary by a separate update.
    feature.addedColumns = {{"cagnottes", "beneficiary_account_id", "TEXT NOT NULL DEFAULT ''"},
                            {"cagnottes", "directory_listed", "INTEGER NOT NULL DEFAULT 0"}};
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString id = QStringLiteral("c0a1e000-0001-4a00-8000-000000000001");
        // Only the twelve values of columns are bound here. The goal of 500 is set although the
        // mode is flexible, where a goal is optional.
        store.exec(QStringLiteral("INSERT INTO cagnottes (") + columns
                       + QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, amani.id, QStringLiteral("Mariage de Grâce"),
                    QStringLiteral("Participons ensemble au mariage de Grâce et Patrick."), QStringLiteral("USD"),
                    QStringLiteral("flexible"), QStringLiteral("500.00"), QStringLiteral("0.00"), 0, QStringLiteral("open"),
                    // Open until the end of a Kinshasa day some ten weeks on.
                    SandboxStore::isoTime(SandboxStore::kinshasaTime(SandboxStore::kinshasaDay().addDays(75), QTime(23, 59, 59))),
                    QStringLiteral("5f3c9a1e7b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8f9a0b1c2d3e4f5a6")});
        // Amani is both the organiser and the beneficiary of this pot. Without this update the
        // account would stay empty and a payout quote would be refused.
        store.exec(QStringLiteral("UPDATE cagnottes SET beneficiary_account_id = ? WHERE id = ?"), {amani.accountId, id});
        // Needed besides the contribution below: the participations list and the right to read the
        // pot look at this table and not at the contributions.
        store.exec(QStringLiteral("INSERT INTO cagnotte_participants (campaign_id, user_id) VALUES (?, ?)"),
                   {id, bintou.id});
        // Bintou's contribution: the 25 USD are already out of her seeded balance.
        store.exec(QStringLiteral("INSERT INTO cagnotte_contributions (id, campaign_id, user_id, amount_units,"
                                  " source_account_number, operation_id, status, consent_required, refund_operation_id,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?, 'held', 0, '', ?)"),
                   {QStringLiteral("c0a1e000-0002-4a00-8000-000000000002"), id, bintou.id, 25 * SandboxMoney::unitsPerWhole,
                    bintou.accountNumber, QStringLiteral("c0a1e000-0003-4a00-8000-000000000003"), SandboxStore::seedTime()});
        // Written by hand, because syncTotals needs a request context that the seed does not have.
        // The values must match the single contribution above: 25 whole units and a count of 1.
        store.exec(QStringLiteral("UPDATE cagnottes SET collected_amount = ?, contribution_count = 1 WHERE id = ?"),
                   {SandboxMoney::text(25 * SandboxMoney::unitsPerWhole), id});
    };
    // The fixed paths such as /beneficiary and /participations stand ahead of /{id}, whose pattern
    // would fit them too with "beneficiary" as the id; keep that order when adding one. The extra
    // 0, true is given on the three routes whose handlers move money through record.
    feature.routes = {{"GET", "/v1/cagnottes", mine},
                      {"POST", "/v1/cagnottes", create},
                      {"GET", "/v1/cagnottes/beneficiary", beneficiary},
                      {"GET", "/v1/cagnottes/participations", participations},
                      {"GET", "/v1/cagnottes/invite/{token}", invite},
                      {"GET", "/v1/cagnottes/{id}", detail},
                      {"GET", "/v1/cagnottes/{id}/payouts", payouts},
                      {"POST", "/v1/cagnottes/{id}/directory", directory},
                      {"GET", "/v1/cagnottes/{id}/my-contributions", myContributions},
                      {"POST", "/v1/cagnottes/{id}/contribute", contribute, 0, true},
                      {"POST", "/v1/cagnottes/{id}/contributions/{cid}/refund", refund, 0, true},
                      {"POST", "/v1/cagnottes/{id}/contributions/{cid}/reauthorize", reauthorize},
                      {"POST", "/v1/cagnottes/{id}/payout/quote", payoutQuote},
                      {"POST", "/v1/cagnottes/{id}/payout/confirm", payoutConfirm, 0, true},
                      {"POST", "/v1/cagnottes/{id}/close", closePot},
                      {"POST", "/v1/cagnottes/{id}/cancel", cancelPot},
                      {"GET", "/v1/public/cagnottes/{token}", preview}};
    return feature;
}()};

} // namespace
