// Rent agreements and reservations between two people.
//
// Rentals: a landlord invites one of his contacts as tenant (once per
// idempotency key); the tenant accepts or declines, the landlord withdraws a
// pending invitation or ends an active agreement, each against the version
// the client read. An active agreement has one installment per month from
// its first month to the present month (Kinshasa time); the tenant pays one
// with a quote and his PIN, once per key, from his own money account to the
// landlord's receiving account.
//
// Reservations: a provider proposes a dated service to a contact with a
// total, a deposit, the currency and his cancellation terms (once per key);
// the customer pays the deposit (the date is then reserved) and later the
// balance (the reservation is then paid), each with a quote and his PIN;
// the provider withdraws or the customer declines an open proposal against
// its version.
//
// Demo rows: Amani is Bintou's landlord (one installment paid, one due) and
// has invited her for a second dwelling; Amani proposes a venue to Bintou
// (deposit 40 of 100 USD) and holds a reserved booking of hers whose balance
// is due.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Page sizes are fixed by these constants. The list queries ask for one row more than the page
// holds, 31 for a page of 30, and readPage uses that extra row to tell whether there is more to
// read.
constexpr int rentPage = 30;
constexpr int installmentPage = 24;
constexpr int reservationPage = 24;

// Keeps the last four characters only. An account number shorter than four characters is shown
// whole, and an empty one leaves just the dots.
QString masked(const QString &accountNumber)
{
    return QStringLiteral("Money ••••") + accountNumber.right(4);
}

// Kinshasa is one hour ahead of UTC all year, so 3600 seconds are added before the date is taken:
// 31 January 23:30 UTC already counts as February. The year-first, zero-padded form lets months be
// compared as plain text, which openInstallments, createRental and decideRental rely on.
QString kinshasaMonth(const QDateTime &utc = QDateTime::currentDateTimeUtc())
{
    return utc.addSecs(3600).date().toString(QStringLiteral("yyyy-MM"));
}

// The same one-hour shift as kinshasaMonth, so that "today" and "this month" change at the same
// instant. Due dates and booking dates are compared with this day as ISO text.
QDate kinshasaToday()
{
    return QDateTime::currentDateTimeUtc().addSecs(3600).date();
}

// The fee of a payment: one percent, to what its currency moves by.
qint64 feeOf(qint64 units, const QString &currency)
{
    // One percent is taken first with the fraction cut off, then rounded to the nearest step,
    // halves going up. With a step of 100 units, 12345 units give 123, which becomes 100; 15000
    // give 150, which becomes 200; 4900 give 49, which becomes 0, so a small payment can be free
    // of charge.
    const qint64 step = currencyStep(currency);
    return (units / 100 + step / 2) / step * step;
}

// The money of a quote or a payment answer: amount, fee, total and currency.
QJsonObject withMoney(QJsonObject reply, qint64 amount, qint64 fee, const QString &currency)
{
    // The reply is taken by value, so the caller's object is left as it was and the completed copy
    // is returned. The total is added up here from the same amount and fee that
    // requirePayableQuote holds against the balance.
    reply.insert(QStringLiteral("amount"), SandboxMoney::text(amount));
    reply.insert(QStringLiteral("fee_amount"), SandboxMoney::text(fee));
    reply.insert(QStringLiteral("total_debited"), SandboxMoney::text(amount + fee));
    reply.insert(QStringLiteral("currency"), currency);
    return reply;
}

// The payment's quote (in `table`, for the item in `itemColumn`) is the
// caller's, unexpired and for this amount and fee, and the source account
// can pay it; else the refusal the client reads.
void requirePayableQuote(SandboxContext &c, const QString &table, const QString &itemColumn, const QString &itemId,
                         const QString &userId, const QString &source, qint64 amount, qint64 fee, const QString &currency)
{
    // Table and column names cannot be bound as parameters, so they are put into the SQL text and
    // must come from the QuoteTable constants, never from a request. The quote id, item, user and
    // source account are bound, and all of them must match: a quote made for one account cannot
    // pay from another. The expiry is compared as text, so the stored time and now() need the same
    // format.
    QSqlQuery quote = c.store().exec(QStringLiteral("SELECT amount_units, fee_units FROM %1 WHERE id = ? AND %2 = ?"
                                                    " AND user_id = ? AND source_account_id = ? AND expires_at > ?")
                                         .arg(table, itemColumn),
                                     {c.body().value(QLatin1String("quote_id")).toString(), itemId, userId, source,
                                      SandboxStore::now()});
    // Amount and fee are worked out afresh by the caller and compared with what was quoted, so the
    // person pays exactly what he was shown. An unknown quote, one of another user, an expired one
    // and one with other figures all get the same refusal.
    if (!quote.next() || quote.value(0).toLongLong() != amount || quote.value(1).toLongLong() != fee)
        throw quoteExpired();
    // The balance must cover the fee as well. An amount of 12000 units with a fee of 120 needs
    // 12120; a balance of exactly 12120 passes and 12119 is refused.
    if (c.balanceUnits(source, currency) < amount + fee)
        throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
}

QString quoteKey()
{
    return SandboxStore::randomHex(32);
}

// Where the quotes of one kind of payment are kept: the table and its
// column naming the item paid.
struct QuoteTable {
    QString table;
    QString itemColumn;
};

// These names are spliced into SQL and must match the tables created in the feature's schema
// below. Rent quotes hang on an installment, reservation quotes on one stage's payment row and not
// on the reservation, so a deposit quote cannot pay the balance.
const QuoteTable rentQuotes{QStringLiteral("rent_quotes"), QStringLiteral("installment_id")};
const QuoteTable reservationQuotes{QStringLiteral("reservation_quotes"), QStringLiteral("payment_id")};

// A new quote for the item, valid for the quote minutes: its id and when
// it expires.
struct StoredQuote {
    // The quote handlers unpack this struct by position, as quoteId then expires. Both are
    // strings, so swapping the two fields would still compile and would mix them up in the
    // answers.
    QString id;
    QString expires;
};

StoredQuote storeQuote(SandboxContext &c, const QuoteTable &quotes, const QString &itemId, const QString &userId,
                       const QString &source, qint64 amount, qint64 fee)
{
    // The expiry is worked out once, so the time told to the client is the very text stored and
    // later checked.
    const StoredQuote quote{quoteKey(), expiry(quoteMinutes)};
    // Earlier quotes for the same item are left in place, so several can be valid side by side,
    // for instance from two requests in a row. Paying with one of them removes them all in
    // payQuoted.
    c.store().exec(QStringLiteral("INSERT INTO %1 (id, %2, user_id, source_account_id, amount_units, fee_units, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)")
                       .arg(quotes.table, quotes.itemColumn),
                   {quote.id, itemId, userId, source, amount, fee, quote.expires});
    return quote;
}

// A payment of the item against its quote: the quote checked
// (requirePayableQuote) and spent, then the one ledger move from `source`
// to `to`, `text` on both sides.
SandboxOperation payQuoted(SandboxContext &c, const SandboxCaller &caller, const QuoteTable &quotes, const QString &itemId,
                           const QString &source, const QString &to, const QString &currency, qint64 amount, qint64 fee,
                           const QString &kind, const QString &text)
{
    // The check must come first: it throws on refusal, before a quote is deleted or money moves.
    requirePayableQuote(c, quotes.table, quotes.itemColumn, itemId, caller.user.id, source, amount, fee, currency);
    // Deletes every quote of the item and not just the one used, so that none is left over for an
    // item that is now paid.
    c.store().exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quotes.table, quotes.itemColumn), {itemId});
    // The amount and the fee are handed over separately. The operation returned carries the id
    // that the callers store as the payment's reference.
    return SandboxLedger::move(c.store(), {.from = source,
                                           .to = to,
                                           .currency = currency,
                                           .units = amount,
                                           .fee = fee,
                                           .kind = kind,
                                           .fromText = text,
                                           .toText = text});
}

int pageOffset(SandboxContext &c)
{
    // A missing, non-numeric, negative or too large offset counts as 0, so a bad value shows the
    // first page and does not refuse the request.
    bool ok = false;
    const int offset = c.query(QStringLiteral("offset")).toInt(&ok);
    return ok && offset > 0 ? offset : 0;
}

QString nameOf(SandboxContext &c, const QString &userId)
{
    // A user who can no longer be found gives an empty name, so one missing person does not make a
    // whole list fail.
    const std::optional<SandboxUser> user = c.userById(userId);
    return user ? user->name() : QString();
}

// Takes an account id and not a user id; the number is read from the user row that holds the
// account.
QString numberOf(SandboxContext &c, const QString &accountId)
{
    return c.store().scalar(QStringLiteral("SELECT account_number FROM users WHERE account_id = ?"), {accountId}).toString();
}

// The caller's own personal money account, or 403.
QString requireOwnMoneyAccount(const SandboxCaller &caller, const QString &accountId)
{
    // Used both for the account a payment leaves and for the account a landlord or provider is
    // paid on, so neither can be someone else's. The id is returned to let callers check and
    // assign in one step.
    if (accountId != caller.user.accountId || caller.user.product != u"money")
        throw accountForbidden();
    return accountId;
}

// The demo user a contact id names (any other user but the staff).
SandboxUser requireContact(SandboxContext &c, const SandboxCaller &caller, const QString &contactId)
{
    // The id is trimmed and put in lower case before the lookup, so spacing and letter case from
    // the client do not matter.
    const std::optional<SandboxUser> user = c.userById(contactId.trimmed().toLower());
    // The caller himself is refused because the two sides of a record are told apart by comparing
    // user ids: were both the same person, he would always be read as landlord and could never
    // accept. All the cases share one 404, so the answer does not tell which of them applied.
    if (!user || user->id == caller.user.id || user->userType == u"admin" || user->userType == u"root"
        || user->product != u"money")
        throw refusal(404, QStringLiteral("Ce contact n’est plus disponible. Choisissez-le de nouveau."),
                      QStringLiteral("contact_not_found"));
    return *user;
}

qint64 requireVersion(const QJsonObject &body)
{
    const QJsonValue value = body.value(QLatin1String("expected_version"));
    // The version must be a JSON number: a missing value or a text such as "2" is refused with
    // 400, before it is compared with the stored version.
    if (!value.isDouble())
        throw refusal(400, QStringLiteral("Version attendue manquante."), QStringLiteral("invalid_version"));
    return qint64(value.toDouble());
}

QString requireKey(const QJsonObject &body)
{
    const QString key = body.value(QLatin1String("idempotency_key")).toString().trimmed();
    // An empty key must not get through. A decision_key or close_key that is still NULL reads back
    // as empty text, so an empty key would look like a repeat of an earlier decision and nothing
    // would be done. A value that is not a string becomes empty and is refused here too.
    if (key.isEmpty())
        throw refusal(400, QStringLiteral("Clé d’idempotence manquante."), QStringLiteral("idempotency_key_required"));
    return key;
}

SandboxRefusal versionChanged()
{
    return refusal(409, QStringLiteral("Ce dossier a changé depuis votre lecture. Actualisez-le."),
                   QStringLiteral("version_conflict"));
}

// ---- Rentals -------------------------------------------------------------

const QString rentalColumns = QStringLiteral(
    "SELECT id, landlord_id, tenant_id, landlord_account_id, unit_label, amount_units, currency, starts_month,"
    " due_day, status, version, end_month, decision_key FROM rentals ");

SandboxRefusal rentalNotFound()
{
    return refusal(404, QStringLiteral("Dossier de loyer introuvable."), QStringLiteral("rental_not_found"));
}

// The caller's agreement (as landlord or tenant) by the path's id.
QSqlQuery requireRental(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // The row is looked up by id and by membership together, so a person outside the agreement
    // gets the same 404 as for an id that does not exist. The query is returned already standing
    // on its row: callers read its values directly, and a further next() would move past it.
    QSqlQuery q = c.store().exec(rentalColumns + QStringLiteral("WHERE id = ? AND (landlord_id = ? OR tenant_id = ?)"),
                                 {id, caller.user.id, caller.user.id});
    if (!q.next())
        throw rentalNotFound();
    return q;
}

QJsonObject rentalJson(SandboxContext &c, const QSqlQuery &q, const QString &callerId)
{
    // The numbers are column positions in rentalColumns: 0 id, 1 landlord, 2 tenant, 3 receiving
    // account, 4 label, 5 amount, 6 currency, 7 first month, 8 due day, 9 status, 10 version, 11
    // end month, 12 decision key. A new column goes at the end of that list, or the positions
    // here, in decideRental and in rentTerms must move with it. Whoever is not the landlord is
    // taken for the tenant, which holds because the queries return only the caller's own
    // agreements.
    QJsonObject rental{{QStringLiteral("rental_id"), q.value(0).toString()},
                       {QStringLiteral("my_role"), q.value(1).toString() == callerId ? QStringLiteral("landlord")
                                                                                      : QStringLiteral("tenant")},
                       {QStringLiteral("status"), q.value(9).toString()},
                       {QStringLiteral("version"), q.value(10).toLongLong()},
                       {QStringLiteral("unit_label"), q.value(4).toString()},
                       {QStringLiteral("amount"), SandboxMoney::text(q.value(5).toLongLong())},
                       {QStringLiteral("currency"), q.value(6).toString()},
                       {QStringLiteral("starts_month"), q.value(7).toString()},
                       {QStringLiteral("due_day"), q.value(8).toLongLong()},
                       {QStringLiteral("landlord_display_name"), nameOf(c, q.value(1).toString())},
                       {QStringLiteral("tenant_display_name"), nameOf(c, q.value(2).toString())},
                       {QStringLiteral("receiving_account_masked"), masked(numberOf(c, q.value(3).toString()))}};
    // The key is left out when there is no end month. That is so for agreements still running and
    // also for an invitation withdrawn before it was accepted, which is "ended" without ever
    // having had a last month.
    if (!q.value(11).isNull())
        rental.insert(QStringLiteral("end_month"), q.value(11).toString());
    return rental;
}

QJsonObject rereadRental(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // The row is read again after a write so that the answer carries the new status and version.
    // The client has to send that version back with its next decision.
    QSqlQuery q = requireRental(c, caller, id);
    return rentalJson(c, q, caller.user.id);
}

QString dueOn(const QString &period, qint64 dueDay)
{
    const QDate first = QDate::fromString(period + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    // A due day beyond the month's end falls on its last day: day 31 gives 2025-02-28 for 2025-02,
    // 2024-02-29 for 2024-02 and 2025-04-30 for 2025-04. The stored due day stays 31, so longer
    // months still use it.
    const int day = int(qMin<qint64>(dueDay, first.daysInMonth()));
    return QDate(first.year(), first.month(), day).toString(Qt::ISODate);
}

// One installment per month from the first month to the present month
// (none are added after the last month of an ended agreement).
void openInstallments(SandboxStore &store, const QString &rentalId)
{
    QSqlQuery r = store.exec(QStringLiteral("SELECT starts_month, due_day, amount_units, currency, status, end_month"
                                            " FROM rentals WHERE id = ?"),
                             {rentalId});
    // Only an active agreement gets new installments. A pending, declined or ended one returns
    // here and keeps the rows it already has.
    if (!r.next() || r.value(4).toString() != u"active")
        return;
    // Counting from the first day of the month matters: adding a month to a 31st would be pulled
    // back to the end of a shorter month.
    QDate month = QDate::fromString(r.value(0).toString() + QStringLiteral("-01"), QStringLiteral("yyyy-MM-dd"));
    const QString last = kinshasaMonth();
    // Months are compared as yyyy-MM text. A start of 2025-11 seen in 2026-01 gives three rounds,
    // 2025-11, 2025-12 and 2026-01; a start in a later month gives none. The guard limits the walk
    // to 120 months, ten years from the first month, and an unreadable start month ends it at
    // once.
    for (int guard = 0; month.isValid() && month.toString(QStringLiteral("yyyy-MM")) <= last && guard < 120; ++guard) {
        const QString period = month.toString(QStringLiteral("yyyy-MM"));
        // Looking first makes the method repeatable: it runs each time the installments are listed
        // and adds only what is lacking. The table's UNIQUE (rental_id, period) holds the same
        // rule in the database, where a second insert for a month would fail.
        const bool exists = store.scalar(QStringLiteral("SELECT COUNT(*) FROM rent_installments WHERE rental_id = ? AND period = ?"),
                                         {rentalId, period})
                                .toInt() > 0;
        // Amount and currency are copied into the installment, and payments read them from there
        // and not from the agreement.
        if (!exists)
            store.exec(QStringLiteral("INSERT INTO rent_installments (id, rental_id, period, due_on, amount_units, currency,"
                                      " status) VALUES (?, ?, ?, ?, ?, ?, 'unpaid')"),
                       {newId(), rentalId, period, dueOn(period, r.value(1).toLongLong()), r.value(2).toLongLong(),
                        r.value(3).toString()});
        month = month.addMonths(1);
    }
}

QJsonObject installmentJson(const QSqlQuery &q, bool tenantMayPay)
{
    QString status = q.value(5).toString();
    // "overdue" is worked out on reading and never stored; the row itself stays 'unpaid', which is
    // why rentTerms tests for 'paid' alone. The due day still counts as on time: an installment
    // due on 2025-03-05 is overdue from 2025-03-06.
    if (status == u"unpaid" && q.value(2).toString() < kinshasaToday().toString(Qt::ISODate))
        status = QStringLiteral("overdue");
    // An overdue installment can still be paid; only a paid one, or a viewer who may not pay, sets
    // can_pay to false. The flag guides the client, while rentTerms makes the binding check.
    QJsonObject row{{QStringLiteral("installment_id"), q.value(0).toString()},
                    {QStringLiteral("period"), q.value(1).toString()},
                    {QStringLiteral("due_on"), q.value(2).toString()},
                    {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                    {QStringLiteral("currency"), q.value(4).toString()},
                    {QStringLiteral("status"), status},
                    {QStringLiteral("can_pay"), tenantMayPay && status != u"paid"}};
    // The reference and the payment time are written when the installment is paid, so for an
    // unpaid one both keys are absent from the answer, not null.
    if (!q.value(6).isNull())
        row.insert(QStringLiteral("reference"), q.value(6).toString());
    if (!q.value(7).isNull())
        row.insert(QStringLiteral("paid_at"), q.value(7).toString());
    return row;
}

// installmentJson and rentTerms read these columns by position, 0 for the id to 7 for paid_at, so
// their order must be kept.
const QString installmentColumns = QStringLiteral(
    "SELECT id, period, due_on, amount_units, currency, status, reference, paid_at FROM rent_installments ");

// GET /v1/rentals?role=&offset=&limit=
SandboxReply rentals(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString role = c.query(QStringLiteral("role"));
    // There is no default role: a person can be landlord in one agreement and tenant in another,
    // and the two lists are asked for separately.
    if (role != u"landlord" && role != u"tenant")
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    const int offset = pageOffset(c);
    // The role picks one of two fixed conditions, so no text from the request enters the SQL.
    // Ordering by id after created_at gives rows of the same instant a settled order; without it a
    // row could show up on two pages or on none.
    QSqlQuery q = c.store().exec(rentalColumns + (role == u"landlord" ? QStringLiteral("WHERE landlord_id = ?")
                                                                       : QStringLiteral("WHERE tenant_id = ?"))
                                     + QStringLiteral(" ORDER BY created_at DESC, id LIMIT ? OFFSET ?"),
                                 {caller.user.id, rentPage + 1, offset});
    const SandboxHandlers::QueryPage page =
        SandboxHandlers::readPage(q, rentPage, [&](const QSqlQuery &row) { return rentalJson(c, row, caller.user.id); });
    return SandboxReply::ok({{QStringLiteral("rentals"), page.list}, {QStringLiteral("has_more"), page.more}});
}

// GET /v1/rentals/{id}
SandboxReply rental(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{QStringLiteral("rental"), rereadRental(c, caller, c.param(u"id"))}});
}

// GET /v1/rentals/{id}/installments?offset=&limit=
SandboxReply installments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery r = requireRental(c, caller, c.param(u"id"));
    const QString id = r.value(0).toString();
    // Only the tenant is offered payment. An ended agreement is not excluded, so months left
    // unpaid when it ended can still be settled, as rentTerms also allows.
    const bool tenantMayPay = r.value(2).toString() == caller.user.id && r.value(9).toString() != u"declined";
    // This read request can write: the months up to the present one are added here, and it must
    // happen before the query below or the current month would be missing from the list.
    openInstallments(c.store(), id);
    // There is one row per period, so ordering by period alone already fixes the order, newest
    // month first.
    QSqlQuery q = c.store().exec(installmentColumns + QStringLiteral("WHERE rental_id = ? ORDER BY period DESC LIMIT ? OFFSET ?"),
                                 {id, installmentPage + 1, pageOffset(c)});
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(
        q, installmentPage, [&](const QSqlQuery &row) { return installmentJson(row, tenantMayPay); });
    return SandboxReply::ok({{QStringLiteral("installments"), page.list}, {QStringLiteral("has_more"), page.more}});
}

// POST /v1/rentals {tenant_contact_id, receiving_account_id, unit_label,
// amount, currency, starts_month, due_day, idempotency_key}
SandboxReply createRental(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString key = requireKey(body);
    // A repeated request finds the agreement made the first time and answers with its present
    // state. This stands before the other checks so that a retry succeeds even when the body would
    // no longer pass, for instance because its first month is over by now, and so that the tenant
    // is not notified twice. The key is looked up per landlord, so two landlords may use the same
    // one.
    const QString known = c.store()
                              .scalar(QStringLiteral("SELECT id FROM rentals WHERE landlord_id = ? AND creation_key = ?"),
                                      {caller.user.id, key})
                              .toString();
    if (!known.isEmpty())
        return SandboxReply::ok({{QStringLiteral("rental"), rereadRental(c, caller, known)}});
    const SandboxUser tenant = requireContact(c, caller, body.value(QLatin1String("tenant_contact_id")).toString());
    const QString account = requireOwnMoneyAccount(caller, body.value(QLatin1String("receiving_account_id")).toString());
    const QString label = body.value(QLatin1String("unit_label")).toString().trimmed();
    // The length is measured after trimming, so a label of spaces alone is refused as empty; 120
    // characters are still accepted.
    if (label.isEmpty() || label.size() > 120)
        throw refusal(400, QStringLiteral("Saisissez un libellé."), QStringLiteral("invalid_unit_label"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 amount = requireNumberUnits(body.value(QLatin1String("amount")));
    requireCurrencyStep(amount, currency);
    // The pattern refuses 2025-13 and 2025-1. The fixed width is needed by the text comparison
    // that follows: "2025-9" would sort after "2025-10".
    static const QRegularExpression monthPattern(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-(0[1-9]|1[0-2])")));
    const QString starts = body.value(QLatin1String("starts_month")).toString().trimmed();
    // The current month is accepted and earlier ones are not, so a new agreement does not begin
    // with rent owed for past months.
    if (!monthPattern.match(starts).hasMatch() || starts < kinshasaMonth())
        throw refusal(400, QStringLiteral("Choisissez le mois courant ou un mois ultérieur."), QStringLiteral("invalid_month"));
    const QJsonValue day = body.value(QLatin1String("due_day"));
    // Comparing the number with its whole part refuses 5.5 and lets 5.0 pass as 5. Days 29 to 31
    // are allowed for any agreement, since dueOn brings them back to the end of shorter months.
    if (!day.isDouble() || day.toDouble() != double(qint64(day.toDouble())) || day.toDouble() < 1 || day.toDouble() > 31)
        throw refusal(400, QStringLiteral("Choisissez un jour de 1 à 31."), QStringLiteral("invalid_due_day"));
    const QString id = newId();
    // A new agreement starts at version 1 and waits for the tenant. Its end month and decision key
    // stay NULL, and no installment exists until it becomes active.
    c.store().exec(QStringLiteral("INSERT INTO rentals (id, landlord_id, tenant_id, landlord_account_id, unit_label,"
                                  " amount_units, currency, starts_month, due_day, status, version, creation_key, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending_acceptance', 1, ?, ?)"),
                   {id, caller.user.id, tenant.id, account, label, amount, currency, starts, qint64(day.toDouble()), key,
                    SandboxStore::now()});
    c.notify(tenant.id, QStringLiteral("rental_invitation"), QStringLiteral("Invitation de loyer"),
             QStringLiteral("%1 vous invite pour « %2 ».").arg(caller.user.name(), label));
    return SandboxReply::ok({{QStringLiteral("rental"), rereadRental(c, caller, id)}});
}

// POST /v1/rentals/{id}/accept|decline|end {expected_version, idempotency_key}
SandboxReply decideRental(SandboxContext &c, const QString &action)
{
    // One path serves accept, decline and end; who the caller is and the present status settle
    // which of them is allowed. The checks run in a set order: the key, the agreement, a repeated
    // decision, the version, then the state.
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString key = requireKey(body);
    QSqlQuery r = requireRental(c, caller, c.param(u"id"));
    const QString id = r.value(0).toString();
    // A retry with the key of the last decision gets the present state back and changes nothing.
    // It must be tested before the version: the first request raised the version from 1 to 2, so
    // the retry, which still expects 1, would otherwise be answered with a conflict.
    if (r.value(12).toString() == key)
        return SandboxReply::ok({{QStringLiteral("rental"), rentalJson(c, r, caller.user.id)}});
    // The decision counts only for the state the client has seen. If the other side acted in the
    // meantime the version has gone up, and the client must read again before deciding.
    if (requireVersion(body) != r.value(10).toLongLong())
        throw versionChanged();
    const bool landlord = r.value(1).toString() == caller.user.id;
    const QString status = r.value(9).toString();
    QString next;
    // Starts from the stored value so that accepting, declining or withdrawing writes back the end
    // month unchanged; only the end of an active agreement sets one.
    QVariant endMonth = r.value(11);
    // Accepting and declining belong to the tenant, and only while the invitation is open.
    if (action != u"end" && !landlord && status == u"pending_acceptance") {
        next = action == u"accept" ? QStringLiteral("active") : QStringLiteral("declined");
    } else if (action == u"end" && landlord && status == u"pending_acceptance") {
        // Ending a pending invitation is how the landlord withdraws it. There was no running
        // agreement, so no end month is set.
        next = QStringLiteral("ended");
    } else if (action == u"end" && landlord && status == u"active") {
        next = QStringLiteral("ended");
        const QString month = kinshasaMonth();
        // The last month is never earlier than the first: an agreement starting in 2025-06 and
        // ended in 2025-04 gets 2025-06 as its end month, while one running since 2025-01 gets
        // 2025-04.
        endMonth = month < r.value(7).toString() ? r.value(7).toString() : month;
    } else {
        // All other combinations end here: a landlord accepting his own invitation, a tenant
        // asking to end, or a decision on an agreement already declined or ended.
        throw refusal(409, QStringLiteral("Cette décision n’est plus possible pour ce dossier."),
                      QStringLiteral("rental_state_conflict"));
    }
    // Raising the version makes each copy read earlier out of date. The key replaces that of the
    // decision before it, so only the latest decision is recognised as a repeat.
    c.store().exec(QStringLiteral("UPDATE rentals SET status = ?, version = version + 1, end_month = ?, decision_key = ?"
                                  " WHERE id = ?"),
                   {next, endMonth, key, id});
    // Runs after the update because it reads the status just written. After an acceptance it adds
    // the installments from the first month to now; after a decline or an end it finds the
    // agreement not active and adds nothing.
    openInstallments(c.store(), id);
    // The person told is the one who did not decide: the tenant when the landlord acted, the
    // landlord otherwise.
    const QString other = landlord ? r.value(2).toString() : r.value(1).toString();
    c.notify(other, QStringLiteral("rental_decision"), QStringLiteral("Dossier de loyer"),
             QStringLiteral("Le dossier « %1 » a changé.").arg(r.value(4).toString()));
    return SandboxReply::ok({{QStringLiteral("rental"), rereadRental(c, caller, id)}});
}

// A route's handler receives the context alone, so the action is fixed by three small handlers
// that pass it on to decideRental.
SandboxReply acceptRental(SandboxContext &c)
{
    return decideRental(c, QStringLiteral("accept"));
}

SandboxReply declineRental(SandboxContext &c)
{
    return decideRental(c, QStringLiteral("decline"));
}

SandboxReply endRental(SandboxContext &c)
{
    return decideRental(c, QStringLiteral("end"));
}

// What a rent payment is made of, read anew by rentTerms for the quote and again for the
// confirmation, so that both apply the same checks and the same figures. Nothing in it is taken
// from the request body.
struct RentTerms {
    QString rentalId;
    QString installmentId;
    QString period;
    QString dueOn;
    QString currency;
    // Amount and fee are whole numbers of the money units that SandboxMoney::text turns into text
    // for the client.
    qint64 amount = 0;
    qint64 fee = 0;
    QString landlordId;
    QString landlordAccount;
    QString unitLabel;
};

// The installment the tenant may pay now, or a refusal.
RentTerms rentTerms(SandboxContext &c, const SandboxCaller &caller)
{
    QSqlQuery r = requireRental(c, caller, c.param(u"id"));
    // The landlord can see the agreement, so he gets a 403 that states the reason and not the 404
    // given to outsiders.
    if (r.value(2).toString() != caller.user.id)
        throw refusal(403, QStringLiteral("Seul le locataire paie ce loyer."), QStringLiteral("not_tenant"));
    // Declined and pending are refused by name, which leaves active and ended agreements payable:
    // rent owed from before the end can still be paid.
    if (r.value(9).toString() == u"declined" || r.value(9).toString() == u"pending_acceptance")
        throw refusal(409, QStringLiteral("Ce dossier n’est pas actif."), QStringLiteral("rental_not_active"));
    // The installment is only looked up here. Its row comes from openInstallments, run when the
    // invitation is accepted and whenever the installments are listed; a month without a row
    // answers 404.
    QSqlQuery i = c.store().exec(installmentColumns + QStringLiteral("WHERE rental_id = ? AND period = ?"),
                                 {r.value(0).toString(), c.param(u"period")});
    if (!i.next())
        throw refusal(404, QStringLiteral("Échéance introuvable."), QStringLiteral("installment_not_found"));
    // Tests the stored status, where a late installment is still 'unpaid', so lateness does not
    // prevent payment.
    if (i.value(5).toString() == u"paid")
        throw refusal(409, QStringLiteral("Cette échéance est déjà payée."), QStringLiteral("installment_paid"));
    RentTerms t;
    t.rentalId = r.value(0).toString();
    t.installmentId = i.value(0).toString();
    t.period = i.value(1).toString();
    t.dueOn = i.value(2).toString();
    t.amount = i.value(3).toLongLong();
    t.currency = i.value(4).toString();
    // The fee is not stored with the installment but worked out on each call. The quote keeps a
    // copy, and at confirmation requirePayableQuote refuses if the two differ.
    t.fee = feeOf(t.amount, t.currency);
    t.landlordId = r.value(1).toString();
    t.landlordAccount = r.value(3).toString();
    t.unitLabel = r.value(4).toString();
    return t;
}

// POST /v1/rentals/{id}/installments/{period}/payment/quote {source_account_id}
SandboxReply rentQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString source = requireOwnMoneyAccount(caller, c.body().value(QLatin1String("source_account_id")).toString());
    const RentTerms t = rentTerms(c, caller);
    // The quote is given without looking at the balance; that is checked at confirmation, when the
    // money is about to move. The figures are stored with the quote to be compared then.
    const auto [quoteId, expires] = storeQuote(c, rentQuotes, t.installmentId, caller.user.id, source, t.amount, t.fee);
    return SandboxReply::ok(withMoney(QJsonObject{{QStringLiteral("quote_id"), quoteId},
                                                 {QStringLiteral("quote_type"), QStringLiteral("rent_pay")},
                                                 {QStringLiteral("rental_id"), t.rentalId},
                                                 {QStringLiteral("installment_id"), t.installmentId},
                                                 {QStringLiteral("period"), t.period},
                                                 {QStringLiteral("due_on"), t.dueOn},
                                                 {QStringLiteral("source_account_id"), source},
                                                 {QStringLiteral("landlord_display_name"), nameOf(c, t.landlordId)},
                                                 {QStringLiteral("receiving_account_masked"), masked(numberOf(c, t.landlordAccount))},
                                                 {QStringLiteral("expires_at"), expires}},
                                      t.amount, t.fee, t.currency));
}

// POST /v1/rentals/{id}/installments/{period}/payment/confirm
// {quote_id, source_account_id, idempotency_key, transaction_pin}
SandboxReply rentConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The work is done in the function handed to once, under the action name rent_pay and the key
    // in the body. Anything placed before this call would run on every request, repeats included,
    // so payments, updates and notices belong inside.
    return c.once(caller, QStringLiteral("rent_pay"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString source = requireOwnMoneyAccount(caller, body.value(QLatin1String("source_account_id")).toString());
        // The terms are read again and not taken from the quote: since it was given, the
        // installment may have been paid.
        const RentTerms t = rentTerms(c, caller);
        const QString text = QStringLiteral("Loyer %1 — %2").arg(t.period, t.unitLabel);
        // payQuoted throws when the quote or the balance does not allow the payment, so the lines
        // below, which mark the installment paid and tell the landlord, are reached only after the
        // ledger move.
        const SandboxOperation operation = payQuoted(c, caller, rentQuotes, t.installmentId, source, t.landlordAccount,
                                                     t.currency, t.amount, t.fee, QStringLiteral("rent_payment"), text);
        // Taken once so that the stored payment time and the one in the answer are the same.
        const QString at = SandboxStore::now();
        // The ledger operation's id serves twice, as the reference shown to people and as the link
        // to the operation.
        c.store().exec(QStringLiteral("UPDATE rent_installments SET status = 'paid', reference = ?, paid_at = ?,"
                                      " operation_id = ? WHERE id = ?"),
                       {operation.id, at, operation.id, t.installmentId});
        c.notify(t.landlordId, QStringLiteral("rent_paid"), QStringLiteral("Loyer reçu"),
                 QStringLiteral("%1 a payé le loyer %2.").arg(caller.user.name(), t.period));
        c.console(QStringLiteral("Loyer %1 payé (%2)").arg(t.period, SandboxMoney::shown(t.amount, t.currency)));
        return SandboxReply::ok(withMoney(QJsonObject{{QStringLiteral("status"), QStringLiteral("paid")},
                                                     {QStringLiteral("rental_id"), t.rentalId},
                                                     {QStringLiteral("installment_id"), t.installmentId},
                                                     {QStringLiteral("period"), t.period},
                                                     {QStringLiteral("due_on"), t.dueOn},
                                                     {QStringLiteral("source_account_id"), source},
                                                     {QStringLiteral("operation_id"), operation.id},
                                                     {QStringLiteral("reference"), operation.id},
                                                     {QStringLiteral("paid_at"), at},
                                                     {QStringLiteral("can_pay"), false}}, t.amount, t.fee, t.currency));
    });
}

// ---- Reservations --------------------------------------------------------

const QString reservationColumns = QStringLiteral(
    "SELECT id, provider_id, customer_id, provider_account_id, category, service_label, booking_date,"
    " balance_due_date, total_units, deposit_units, currency, terms, status, version, close_key FROM reservations ");

SandboxRefusal reservationNotFound()
{
    return refusal(404, QStringLiteral("Réservation introuvable."), QStringLiteral("reservation_not_found"));
}

QSqlQuery requireReservation(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // Works like requireRental: outsiders and unknown ids get the same 404, and the query comes
    // back standing on its row.
    QSqlQuery q = c.store().exec(reservationColumns + QStringLiteral("WHERE id = ? AND (provider_id = ? OR customer_id = ?)"),
                                 {id, caller.user.id, caller.user.id});
    if (!q.next())
        throw reservationNotFound();
    return q;
}

qint64 paidUnits(SandboxStore &store, const QString &reservationId)
{
    // Counts paid stages only. Without any, SUM is NULL and COALESCE turns it into 0, so the
    // remaining amount then equals the full total.
    return store.scalar(QStringLiteral("SELECT COALESCE(SUM(amount_units), 0) FROM reservation_payments"
                                       " WHERE reservation_id = ? AND status = 'paid'"),
                        {reservationId})
        .toLongLong();
}

// Another reservation already holds the provider's date.
bool dateTaken(SandboxStore &store, const QSqlQuery &q)
{
    // Only a booking with its deposit paid holds a date; open proposals do not, so a provider may
    // offer one day to several customers, and the first deposit paid takes it. The reservation's
    // own id is left out, or a reserved booking would find its date taken by itself. The row must
    // come from reservationColumns, whose positions 1, 6 and 0 are read here.
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM reservations WHERE provider_id = ? AND booking_date = ?"
                                       " AND id <> ? AND status IN ('reserved', 'paid')"),
                        {q.value(1).toString(), q.value(6).toString(), q.value(0).toString()})
               .toInt() > 0;
}

QJsonObject reservationJson(SandboxContext &c, const QSqlQuery &q, const QString &callerId)
{
    // The numbers are positions in reservationColumns: 0 id, 1 provider, 2 customer, 3 receiving
    // account, 4 category, 5 label, 6 booking date, 7 balance due date, 8 total, 9 deposit, 10
    // currency, 11 terms, 12 status, 13 version, 14 close key. dateTaken, closeReservation and
    // stageTerms depend on the same order.
    const QString id = q.value(0).toString();
    const QString status = q.value(12).toString();
    const bool customer = q.value(2).toString() == callerId;
    // ISO dates compare correctly as text. The booking day itself has not passed, so a deposit can
    // still be paid on that day.
    const bool passed = q.value(6).toString() < kinshasaToday().toString(Qt::ISODate);
    const bool available = !passed && !dateTaken(c.store(), q);
    const qint64 remaining = q.value(8).toLongLong() - paidUnits(c.store(), id);
    QJsonArray payments;
    // The comparison stage = 'balance' is 0 for the deposit and 1 for the balance, so the deposit
    // comes first whatever the random ids are.
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT id, stage, amount_units, status, reference, paid_at FROM"
                                                " reservation_payments WHERE reservation_id = ? ORDER BY stage = 'balance'"),
                                 {id});
    while (p.next()) {
        const QString stage = p.value(1).toString();
        const bool due = p.value(3).toString() == u"due";
        // The same conditions as in stageTerms, told in advance so that the client can offer the
        // payment or not; a change to one needs the same change in the other. The balance asks
        // only for a reserved booking and does not look at the date again.
        const bool payable = customer && due
            && ((stage == u"deposit" && status == u"proposed" && available) || (stage == u"balance" && status == u"reserved"));
        QJsonObject payment{{QStringLiteral("payment_id"), p.value(0).toString()},
                            {QStringLiteral("payment_stage"), stage},
                            {QStringLiteral("amount"), SandboxMoney::text(p.value(2).toLongLong())},
                            {QStringLiteral("can_pay"), payable},
                            {QStringLiteral("status"), p.value(3).toString()}};
        if (!p.value(4).isNull())
            payment.insert(QStringLiteral("reference"), p.value(4).toString());
        if (!p.value(5).isNull())
            payment.insert(QStringLiteral("paid_at"), p.value(5).toString());
        payments.append(payment);
    }
    return {{QStringLiteral("reservation_id"), id},
            {QStringLiteral("my_role"), customer ? QStringLiteral("customer") : QStringLiteral("provider")},
            {QStringLiteral("category"), q.value(4).toString()},
            {QStringLiteral("status"), status},
            {QStringLiteral("version"), q.value(13).toLongLong()},
            {QStringLiteral("service_label"), q.value(5).toString()},
            {QStringLiteral("booking_date"), q.value(6).toString()},
            {QStringLiteral("balance_due_date"), q.value(7).toString()},
            {QStringLiteral("currency"), q.value(10).toString()},
            {QStringLiteral("total_amount"), SandboxMoney::text(q.value(8).toLongLong())},
            {QStringLiteral("deposit_amount"), SandboxMoney::text(q.value(9).toLongLong())},
            {QStringLiteral("remaining_amount"), SandboxMoney::text(remaining)},
            {QStringLiteral("date_available"), available},
            {QStringLiteral("booking_date_passed"), passed},
            {QStringLiteral("cancellation_terms"), q.value(11).toString()},
            {QStringLiteral("provider_display_name"), nameOf(c, q.value(1).toString())},
            {QStringLiteral("customer_display_name"), nameOf(c, q.value(2).toString())},
            {QStringLiteral("receiving_account_masked"), masked(numberOf(c, q.value(3).toString()))},
            {QStringLiteral("payments"), payments}};
}

QJsonObject rereadReservation(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    QSqlQuery q = requireReservation(c, caller, id);
    return reservationJson(c, q, caller.user.id);
}

// GET /v1/reservations?role=&offset=&limit=
SandboxReply reservations(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString role = c.query(QStringLiteral("role"));
    // As with rentals, the role must be given, since one person may be provider in some
    // reservations and customer in others.
    if (role != u"provider" && role != u"customer")
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    QSqlQuery q = c.store().exec(reservationColumns + (role == u"provider" ? QStringLiteral("WHERE provider_id = ?")
                                                                            : QStringLiteral("WHERE customer_id = ?"))
                                     + QStringLiteral(" ORDER BY created_at DESC, id LIMIT ? OFFSET ?"),
                                 {caller.user.id, reservationPage + 1, pageOffset(c)});
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(
        q, reservationPage, [&](const QSqlQuery &row) { return reservationJson(c, row, caller.user.id); });
    return SandboxReply::ok({{QStringLiteral("reservations"), page.list}, {QStringLiteral("has_more"), page.more}});
}

// GET /v1/reservations/{id}
SandboxReply reservation(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    return SandboxReply::ok({{QStringLiteral("reservation"), rereadReservation(c, caller, c.param(u"id"))}});
}

// Writes a proposal and its payment rows together, for the route and for the demo rows alike. It
// checks nothing itself: the caller must pass a valid date and a deposit no larger than the total,
// as createReservation makes sure of.
void insertReservation(SandboxStore &store, const QString &id, const QString &provider, const QString &customer,
                       const QString &account, const QString &category, const QString &label, const QDate &date,
                       qint64 total, qint64 deposit, const QString &currency, const QString &terms, const QString &key)
{
    // The balance falls due seven days before the booking, but not before today. On 1 March a
    // booking for 20 March gives 13 March, and one for 4 March, which would give 26 February or
    // thereabouts, gives 1 March.
    const QDate balanceDue = qMax(date.addDays(-7), QDateTime::currentDateTimeUtc().addSecs(3600).date());
    store.exec(QStringLiteral("INSERT INTO reservations (id, provider_id, customer_id, provider_account_id, category,"
                              " service_label, booking_date, balance_due_date, total_units, deposit_units, currency, terms,"
                              " status, version, creation_key, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                              " 'proposed', 1, ?, ?)"),
               {id, provider, customer, account, category, label, date.toString(Qt::ISODate),
                balanceDue.toString(Qt::ISODate), total, deposit, currency, terms, key, SandboxStore::now()});
    store.exec(QStringLiteral("INSERT INTO reservation_payments (id, reservation_id, stage, amount_units, status)"
                              " VALUES (?, ?, 'deposit', ?, 'due')"),
               {newId(), id, deposit});
    // A deposit equal to the total leaves nothing to pay later, so no balance row is made and the
    // booking goes straight to paid with its deposit. For a total of 100 and a deposit of 40, the
    // balance row holds 60.
    if (total > deposit)
        store.exec(QStringLiteral("INSERT INTO reservation_payments (id, reservation_id, stage, amount_units, status)"
                                  " VALUES (?, ?, 'balance', ?, 'due')"),
                   {newId(), id, total - deposit});
}

// POST /v1/reservations {customer_contact_id, receiving_account_id, category,
// service_label, booking_date, total_amount, deposit_amount, currency,
// cancellation_terms, idempotency_key}
SandboxReply createReservation(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString key = requireKey(body);
    // As in createRental, a repeated key answers with the reservation already made, ahead of the
    // other checks and without a second notice to the customer.
    const QString known = c.store()
                              .scalar(QStringLiteral("SELECT id FROM reservations WHERE provider_id = ? AND creation_key = ?"),
                                      {caller.user.id, key})
                              .toString();
    if (!known.isEmpty())
        return SandboxReply::ok({{QStringLiteral("reservation"), rereadReservation(c, caller, known)}});
    const SandboxUser customer = requireContact(c, caller, body.value(QLatin1String("customer_contact_id")).toString());
    const QString account = requireOwnMoneyAccount(caller, body.value(QLatin1String("receiving_account_id")).toString());
    const QString category = body.value(QLatin1String("category")).toString();
    // Categories are matched exactly as written, in lower case and without trimming, because the
    // value is stored and sent back as it is.
    if (category != u"venue" && category != u"caterer" && category != u"photographer")
        throw refusal(400, QStringLiteral("Type de prestation inconnu."), QStringLiteral("invalid_category"));
    const QString label = body.value(QLatin1String("service_label")).toString().trimmed();
    const QString terms = body.value(QLatin1String("cancellation_terms")).toString().trimmed();
    if (label.isEmpty() || label.size() > 120)
        throw refusal(400, QStringLiteral("Indiquez la prestation."), QStringLiteral("invalid_service_label"));
    if (terms.isEmpty() || terms.size() > 1500)
        throw refusal(400, QStringLiteral("Précisez les conditions."), QStringLiteral("invalid_terms"));
    const QDate date = QDate::fromString(body.value(QLatin1String("booking_date")).toString(), Qt::ISODate);
    const QDate today = kinshasaToday();
    // Both ends are included: today and the same day five years on are accepted. Text that is not
    // a date gives an invalid QDate and is refused here too. Whether the date is already taken is
    // not asked at this point, since a proposal does not hold it.
    if (!date.isValid() || date < today || date > today.addYears(5))
        throw refusal(400, QStringLiteral("Choisissez une date entre aujourd’hui et cinq ans."), QStringLiteral("invalid_date"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 total = requireNumberUnits(body.value(QLatin1String("total_amount")));
    const qint64 deposit = requireNumberUnits(body.value(QLatin1String("deposit_amount")));
    // Total and deposit are both held to what the currency moves by, so the balance, which is
    // their difference, keeps to it as well.
    requireCurrencyStep(total, currency);
    requireCurrencyStep(deposit, currency);
    // A deposit equal to the total is allowed and means payment in full at once. A larger one
    // would leave a negative balance.
    if (deposit > total)
        throw refusal(400, QStringLiteral("L’acompte dépasse le prix total."), QStringLiteral("invalid_deposit"));
    const QString id = newId();
    insertReservation(c.store(), id, caller.user.id, customer.id, account, category, label, date, total, deposit, currency,
                      terms, key);
    c.notify(customer.id, QStringLiteral("reservation_proposal"), QStringLiteral("Proposition de réservation"),
             QStringLiteral("%1 vous propose « %2 ».").arg(caller.user.name(), label));
    return SandboxReply::ok({{QStringLiteral("reservation"), rereadReservation(c, caller, id)}});
}

// POST /v1/reservations/{id}/withdraw|decline {expected_version, idempotency_key}
SandboxReply closeReservation(SandboxContext &c, bool withdraw)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString key = requireKey(body);
    QSqlQuery q = requireReservation(c, caller, c.param(u"id"));
    const QString id = q.value(0).toString();
    // A repeat with the stored key gets the closed reservation back. It comes before the version
    // and status checks because the first request changed both, and the retry would fail on them.
    if (q.value(14).toString() == key)
        return SandboxReply::ok({{QStringLiteral("reservation"), reservationJson(c, q, caller.user.id)}});
    const bool provider = q.value(1).toString() == caller.user.id;
    // One comparison covers both wrong cases: a customer who tries to withdraw and a provider who
    // tries to decline. Each side has its own way to close a proposal.
    if (provider != withdraw)
        throw refusal(403, QStringLiteral("Cette action n’est pas possible de votre côté."), QStringLiteral("wrong_side"));
    if (requireVersion(body) != q.value(13).toLongLong())
        throw refusal(409, QStringLiteral("Cette réservation a changé depuis votre lecture. Actualisez-la."),
                      QStringLiteral("version_conflict"));
    // Once the deposit is paid the status is no longer proposed, and neither side can close the
    // booking by this route.
    if (q.value(12).toString() != u"proposed")
        throw refusal(409, QStringLiteral("Cette proposition n’est plus ouverte."), QStringLiteral("reservation_state_conflict"));
    // The status records which side closed the proposal. The payment rows stay 'due', but they can
    // no longer be paid, because stageTerms asks for a proposed or reserved booking.
    c.store().exec(QStringLiteral("UPDATE reservations SET status = ?, version = version + 1, close_key = ? WHERE id = ?"),
                   {withdraw ? QStringLiteral("withdrawn") : QStringLiteral("declined"), key, id});
    return SandboxReply::ok({{QStringLiteral("reservation"), rereadReservation(c, caller, id)}});
}

SandboxReply withdrawReservation(SandboxContext &c)
{
    return closeReservation(c, true);
}

SandboxReply declineReservation(SandboxContext &c)
{
    return closeReservation(c, false);
}

// The counterpart of RentTerms for one stage of a reservation, built by stageTerms for the quote
// and again for the confirmation.
struct StageTerms {
    QString reservationId;
    QString paymentId;
    QString stage;
    qint64 amount = 0;
    qint64 fee = 0;
    // What is still owed once this stage is paid; 0 tells reservationConfirm that the booking is
    // paid in full.
    qint64 remainingAfter = 0;
    QString currency;
    QString providerId;
    QString providerAccount;
    QString label;
    QString bookingDate;
    QString balanceDue;
    QString terms;
};

StageTerms stageTerms(SandboxContext &c, const SandboxCaller &caller)
{
    QSqlQuery q = requireReservation(c, caller, c.param(u"id"));
    const QString stage = c.param(u"stage");
    if (q.value(2).toString() != caller.user.id)
        throw refusal(403, QStringLiteral("Seul le client paie cette réservation."), QStringLiteral("not_customer"));
    const QString status = q.value(12).toString();
    // A deposit needs an open proposal, a date still free and a day not yet past. Any other stage
    // needs a reserved booking; a stage name that does not exist gets through here on such a
    // booking but finds no payment row below and ends in a 404.
    if (stage == u"deposit" ? status != u"proposed" || dateTaken(c.store(), q)
                                  || q.value(6).toString() < kinshasaToday().toString(Qt::ISODate)
                            : status != u"reserved")
        throw refusal(409, QStringLiteral("Ce paiement n’est pas possible maintenant."), QStringLiteral("payment_not_due"));
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT id, amount_units FROM reservation_payments WHERE reservation_id = ?"
                                                " AND stage = ? AND status = 'due'"),
                                 {q.value(0).toString(), stage});
    if (!p.next())
        throw refusal(404, QStringLiteral("Paiement introuvable."), QStringLiteral("payment_not_found"));
    StageTerms t;
    t.reservationId = q.value(0).toString();
    t.paymentId = p.value(0).toString();
    t.stage = stage;
    t.amount = p.value(1).toLongLong();
    t.currency = q.value(10).toString();
    t.fee = feeOf(t.amount, t.currency);
    // This stage is not yet marked paid, so its own amount is taken off as well. With a total of
    // 100 and a deposit of 40, the deposit leaves 100 - 0 - 40 = 60 and the balance leaves 100 -
    // 40 - 60 = 0.
    t.remainingAfter = q.value(8).toLongLong() - paidUnits(c.store(), t.reservationId) - t.amount;
    t.providerId = q.value(1).toString();
    t.providerAccount = q.value(3).toString();
    t.label = q.value(5).toString();
    t.bookingDate = q.value(6).toString();
    t.balanceDue = q.value(7).toString();
    t.terms = q.value(11).toString();
    return t;
}

// POST /v1/reservations/{id}/payments/{stage}/quote {source_account_id}
SandboxReply reservationQuote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString source = requireOwnMoneyAccount(caller, c.body().value(QLatin1String("source_account_id")).toString());
    const StageTerms t = stageTerms(c, caller);
    // A quote does not hold the date. Another customer may pay his deposit for the same day before
    // this one confirms, and the confirmation is then refused by stageTerms.
    const auto [quoteId, expires] = storeQuote(c, reservationQuotes, t.paymentId, caller.user.id, source, t.amount, t.fee);
    return SandboxReply::ok(withMoney(QJsonObject{{QStringLiteral("quote_id"), quoteId},
                                                 {QStringLiteral("quote_type"), QStringLiteral("reservation_pay")},
                                                 {QStringLiteral("reservation_id"), t.reservationId},
                                                 {QStringLiteral("payment_id"), t.paymentId},
                                                 {QStringLiteral("payment_stage"), t.stage},
                                                 {QStringLiteral("source_account_id"), source},
                                                 {QStringLiteral("provider_display_name"), nameOf(c, t.providerId)},
                                                 {QStringLiteral("receiving_account_masked"), masked(numberOf(c, t.providerAccount))},
                                                 {QStringLiteral("booking_date"), t.bookingDate},
                                                 {QStringLiteral("balance_due_date"), t.balanceDue},
                                                 {QStringLiteral("cancellation_terms"), t.terms},
                                                 {QStringLiteral("remaining_amount"), SandboxMoney::text(t.remainingAfter)},
                                                 {QStringLiteral("expires_at"), expires}},
                                      t.amount, t.fee, t.currency));
}

// POST /v1/reservations/{id}/payments/{stage}/confirm
// {quote_id, source_account_id, terms_accepted, idempotency_key, transaction_pin}
SandboxReply reservationConfirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // As for rent, all that must happen once per key stands inside the function given to once,
    // here under its own action name.
    return c.once(caller, QStringLiteral("reservation_pay"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // Only the JSON value true counts as consent: a missing field, the text "true" and the
        // number 1 are all refused.
        if (body.value(QLatin1String("terms_accepted")) != QJsonValue(true))
            throw refusal(400, QStringLiteral("Acceptez les conditions d’annulation."), QStringLiteral("terms_required"));
        const QString source = requireOwnMoneyAccount(caller, body.value(QLatin1String("source_account_id")).toString());
        // Read again at this moment, so the status and, for a deposit, the date are checked just
        // before the money moves and not only when the quote was made.
        const StageTerms t = stageTerms(c, caller);
        const QString text = (t.stage == u"deposit" ? QStringLiteral("Acompte — ") : QStringLiteral("Solde — ")) + t.label;
        const SandboxOperation operation = payQuoted(c, caller, reservationQuotes, t.paymentId, source, t.providerAccount,
                                                     t.currency, t.amount, t.fee, QStringLiteral("reservation_payment"), text);
        const QString at = SandboxStore::now();
        c.store().exec(QStringLiteral("UPDATE reservation_payments SET status = 'paid', reference = ?, paid_at = ? WHERE id = ?"),
                       {operation.id, at, t.paymentId});
        // Goes by what is left and not by the stage name, so a deposit that covers the whole total
        // makes the booking paid at once, without passing through reserved.
        const QString booking = t.remainingAfter == 0 ? QStringLiteral("paid") : QStringLiteral("reserved");
        // This update is what takes the date: from here on dateTaken finds the booking and refuses
        // deposits for the provider's other proposals on that day. The higher version also makes a
        // withdrawal or refusal based on an earlier reading fail.
        c.store().exec(QStringLiteral("UPDATE reservations SET status = ?, version = version + 1 WHERE id = ?"),
                       {booking, t.reservationId});
        c.notify(t.providerId, QStringLiteral("reservation_paid"), QStringLiteral("Paiement de réservation"),
                 QStringLiteral("%1 a payé « %2 ».").arg(caller.user.name(), t.label));
        return SandboxReply::ok(withMoney(QJsonObject{{QStringLiteral("status"), QStringLiteral("paid")},
                                                     {QStringLiteral("reservation_id"), t.reservationId},
                                                     {QStringLiteral("payment_id"), t.paymentId},
                                                     {QStringLiteral("payment_stage"), t.stage},
                                                     {QStringLiteral("source_account_id"), source},
                                                     {QStringLiteral("operation_id"), operation.id},
                                                     {QStringLiteral("reference"), operation.id},
                                                     {QStringLiteral("remaining_amount"), SandboxMoney::text(t.remainingAfter)},
                                                     {QStringLiteral("booking_status"), booking},
                                                     {QStringLiteral("paid_at"), at}}, t.amount, t.fee, t.currency));
    });
}

// ---- Demo rows -----------------------------------------------------------

void seed(SandboxStore &store)
{
    // The rows get new ids on each run, so running this twice on one store would add a second set
    // of them. All four records have the same landlord or provider and the same tenant or
    // customer, which lets one pair of demo users show both sides.
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const qint64 whole = SandboxMoney::unitsPerWhole;
    // The Kinshasa day is used so that the seeded months are the ones openInstallments works out;
    // otherwise it could add a further month around a month's end.
    const QDate today = kinshasaToday();
    const QString current = today.toString(QStringLiteral("yyyy-MM"));
    // Going back a month from a 31st lands on the last day of the shorter month, so 31 March still
    // gives February.
    const QString previous = today.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
    // What Bintou is invited to pay from her demo balance (300 USD, less
    // her seeded tontine share): this month's rent, the venue's deposit and
    // the photographer's balance, each with its fee.
    const qint64 rent = 120 * whole;
    // An active agreement: last month paid, this month due.
    const QString active = newId();
    // Version 2 is what an agreement has after one decision, the tenant's acceptance. There is no
    // creation key, so no request can match this row as a repeat.
    store.exec(QStringLiteral("INSERT INTO rentals (id, landlord_id, tenant_id, landlord_account_id, unit_label,"
                              " amount_units, currency, starts_month, due_day, status, version, created_at)"
                              " VALUES (?, ?, ?, ?, ?, ?, 'USD', ?, 5, 'active', 2, ?)"),
               {active, amani.id, bintou.id, amani.accountId, QStringLiteral("Appartement 2B, avenue Kasa-Vubu"),
                rent, previous, SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-40))});
    // The reference is just a new id: no ledger move is made for this past payment, so it leaves
    // the balances as they are.
    store.exec(QStringLiteral("INSERT INTO rent_installments (id, rental_id, period, due_on, amount_units, currency, status,"
                              " reference, paid_at) VALUES (?, ?, ?, ?, ?, 'USD', 'paid', ?, ?)"),
               {newId(), active, previous, dueOn(previous, 5), rent, newId(),
                SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-28))});
    // Written here so that the installment is there before anyone opens the list. It is due on the
    // 5th, so the demo shows it as overdue from the 6th of the month on.
    store.exec(QStringLiteral("INSERT INTO rent_installments (id, rental_id, period, due_on, amount_units, currency, status)"
                              " VALUES (?, ?, ?, ?, ?, 'USD', 'unpaid')"),
               {newId(), active, current, dueOn(current, 5), rent});
    // A pending invitation for a second dwelling.
    store.exec(QStringLiteral("INSERT INTO rentals (id, landlord_id, tenant_id, landlord_account_id, unit_label,"
                              " amount_units, currency, starts_month, due_day, status, version, created_at)"
                              " VALUES (?, ?, ?, ?, ?, ?, 'USD', ?, 10, 'pending_acceptance', 1, ?)"),
               {newId(), amani.id, bintou.id, amani.accountId, QStringLiteral("Studio, rue Lukusa"), 180 * whole,
                today.addMonths(1).toString(QStringLiteral("yyyy-MM")), SandboxStore::now()});
    // A proposal to Bintou (deposit 40 of 100 USD) and a reserved booking.
    insertReservation(store, newId(), amani.id, bintou.id, amani.accountId, QStringLiteral("venue"),
                      QStringLiteral("Salle des fêtes Gombe"), today.addDays(45), 100 * whole, 40 * whole,
                      QStringLiteral("USD"), QStringLiteral("Acompte remboursé jusqu’à 30 jours avant la date."), newId());
    // The id is kept in a variable because the two updates below need it; the proposal above is
    // not touched again and gets its id in place.
    const QString reserved = newId();
    // Made first as an ordinary proposal, then moved on by the updates below to the state it would
    // have after its deposit. With the booking 20 days ahead, the balance is due in 13 days and
    // comes to 150 - 50 = 100.
    insertReservation(store, reserved, amani.id, bintou.id, amani.accountId, QStringLiteral("photographer"),
                      QStringLiteral("Reportage photo du mariage"), today.addDays(20), 150 * whole, 50 * whole,
                      QStringLiteral("USD"), QStringLiteral("Aucun remboursement dans les 7 jours avant la date."), newId());
    // Both updates are needed together: the status makes the balance payable, and the paid deposit
    // row makes the remaining amount come out as 100 and not 150.
    store.exec(QStringLiteral("UPDATE reservations SET status = 'reserved', version = 2 WHERE id = ?"), {reserved});
    store.exec(QStringLiteral("UPDATE reservation_payments SET status = 'paid', reference = ?, paid_at = ?"
                              " WHERE reservation_id = ? AND stage = 'deposit'"),
               {newId(), SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-3)), reserved});
}

// The lambda is called on the spot and its result builds this constant, so the feature is
// registered while the program's static objects are set up, without a call from elsewhere.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("rentals");
    // IF NOT EXISTS leaves a table that is already there untouched, so a column added to this text
    // does not reach an existing database. Columns without NOT NULL are those filled in later or
    // left out by the demo rows, such as the end month, the decision keys and the payment
    // reference.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS rentals (id TEXT PRIMARY KEY, landlord_id TEXT NOT NULL,"
                       " tenant_id TEXT NOT NULL, landlord_account_id TEXT NOT NULL, unit_label TEXT NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, starts_month TEXT NOT NULL,"
                       " due_day INTEGER NOT NULL, status TEXT NOT NULL, version INTEGER NOT NULL, end_month TEXT,"
                       " creation_key TEXT, decision_key TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS rent_installments (id TEXT PRIMARY KEY, rental_id TEXT NOT NULL,"
                       " period TEXT NOT NULL, due_on TEXT NOT NULL, amount_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " status TEXT NOT NULL, reference TEXT, paid_at TEXT, operation_id TEXT, UNIQUE (rental_id, period))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS rent_quotes (id TEXT PRIMARY KEY, installment_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, source_account_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL, expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS reservations (id TEXT PRIMARY KEY, provider_id TEXT NOT NULL,"
                       " customer_id TEXT NOT NULL, provider_account_id TEXT NOT NULL, category TEXT NOT NULL,"
                       " service_label TEXT NOT NULL, booking_date TEXT NOT NULL, balance_due_date TEXT NOT NULL,"
                       " total_units INTEGER NOT NULL, deposit_units INTEGER NOT NULL, currency TEXT NOT NULL,"
                       " terms TEXT NOT NULL, status TEXT NOT NULL, version INTEGER NOT NULL, creation_key TEXT,"
                       " close_key TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS reservation_payments (id TEXT PRIMARY KEY, reservation_id TEXT NOT NULL,"
                       " stage TEXT NOT NULL, amount_units INTEGER NOT NULL, status TEXT NOT NULL, reference TEXT,"
                       " paid_at TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS reservation_quotes (id TEXT PRIMARY KEY, payment_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, source_account_id TEXT NOT NULL, amount_units INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL, expires_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    feature.routes = {
        {"GET", "/v1/rentals", rentals},
        {"POST", "/v1/rentals", createRental},
        {"GET", "/v1/rentals/{id}", rental},
        {"GET", "/v1/rentals/{id}/installments", installments},
        {"POST", "/v1/rentals/{id}/accept", acceptRental},
        {"POST", "/v1/rentals/{id}/decline", declineRental},
        {"POST", "/v1/rentals/{id}/end", endRental},
        {"POST", "/v1/rentals/{id}/installments/{period}/payment/quote", rentQuote},
        {"POST", "/v1/rentals/{id}/installments/{period}/payment/confirm", rentConfirm, 0, true},
        {"GET", "/v1/reservations", reservations},
        {"POST", "/v1/reservations", createReservation},
        {"GET", "/v1/reservations/{id}", reservation},
        {"POST", "/v1/reservations/{id}/withdraw", withdrawReservation},
        {"POST", "/v1/reservations/{id}/decline", declineReservation},
        {"POST", "/v1/reservations/{id}/payments/{stage}/quote", reservationQuote},
        {"POST", "/v1/reservations/{id}/payments/{stage}/confirm", reservationConfirm, 0, true},
    };
    feature.refuseOtherMethods = true;
    return feature;
}()};

} // namespace
