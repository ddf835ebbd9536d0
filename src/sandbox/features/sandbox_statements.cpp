/*
 * Registers four routes under one account's statements and takes a request from checked period to
 * stored, printable statement. Each route first resolves the caller through accountOwner, then
 * runs its handler. A quote fixes the price in statement_quotes; the confirmation reads that row
 * back, compares it with a fresh priceOf, deletes it, debits the fee and writes a row to
 * statements. That row keeps the last ledger sequence seen at issue, and the PDF uses it to select
 * the same entries again. Periods travel through the tables as yyyy-MM-dd text, so one canonical
 * spelling per day is required throughout.
 */
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_pdf.h"

#include <QDate>
#include <QSqlQuery>
#include <QTimeZone>

// Paid account statements: the statements issued for one account and
// currency, the quote of a period priced by the tier that covers its
// length, the purchase run once per idempotency key (the fee debited once),
// and the PDF listing the period's entries as they stood at issue.

namespace {

using namespace SandboxHandlers;

// months is an exclusive limit counted from the first day of the period, and feeUsdUnits is the
// price in dollar units before any conversion. The table must stay sorted from the shortest limit
// to the longest, because priceOf takes the first row that fits.
struct Tier {
    const char *code;
    int months;
    qint64 feeUsdUnits;
};
// Every account of the sandbox is on the silver tier.
constexpr Tier tiers[] = {
    {"basic", 3, 10000}, {"silver", 12, 20000}, {"gold", 24, 35000}, {"platinum", 60, 50000}, {"diamond", 120, 80000},
};
// Index into tiers, not a count. priceOf starts its search here, so the basic row before it is
// never used as a price and even a one-day period costs the silver fee.
constexpr int accountTier = 1;

// Both days belong to the period: periodEntries compares with >= and <=, so a one-day statement
// has from equal to to.
struct Period {
    QString currency;
    QDate from;
    QDate to;
};

// tier points into the static tiers table, so a Price can be copied or returned by value without
// the pointer dangling.
struct Price {
    const Tier *tier = nullptr;
    qint64 feeUnits = 0; // in the period's currency
};

// Kinshasa: UTC+1 all year.
const QTimeZone &businessZone()
{
    // The offset is given in seconds, 3600 for one hour. The static local builds the zone once and
    // lets the function return a reference that stays valid.
    static const QTimeZone zone(3600);
    return zone;
}

QDate today()
{
    // The day changes at 23:00 UTC here: at 23:30 UTC on 4 March the business day is already 5
    // March. Using the UTC date would refuse a period ending on the current local day during that
    // hour.
    return QDateTime::currentDateTimeUtc().toTimeZone(businessZone()).date();
}

QDate businessDay(const QString &isoTime)
{
    // An entry stamped 2024-03-31T23:30:00Z falls on 1 April, so it belongs to an April statement.
    // periodEntries depends on this conversion, which is why it filters days in C++ and not in
    // SQL.
    return QDateTime::fromString(isoTime, Qt::ISODateWithMs).toTimeZone(businessZone()).date();
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd"));
}

QString frenchDay(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

SandboxRefusal invalidPeriod()
{
    return refusal(400, QStringLiteral("Période du relevé invalide : choisissez des jours passés, du plus ancien au plus récent, sur dix ans au plus."),
                   QStringLiteral("invalid_statement_period"));
}

QDate requireDay(const QJsonValue &value)
{
    const QString text = value.toString();
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    // Writing the day back and comparing it with the input refuses spellings that parse but are
    // not canonical. The period is later matched as text in SQL, so two spellings of one day would
    // count as two periods. The validity test comes first, so dayText only sees a real day.
    if (!day.isValid() || dayText(day) != text)
        throw invalidPeriod();
    return day;
}

Period requirePeriod(const QJsonValue &currency, const QJsonValue &from, const QJsonValue &to)
{
    // Brace initialisation evaluates from left to right, so a bad currency is refused before a bad
    // date.
    Period period{requireCurrency(currency), requireDay(from), requireDay(to)};
    // Today is accepted as the last day. The length test is exclusive: from 2015-01-01 the last
    // day allowed is 2024-12-31, and 2025-01-01 is refused. This limit equals that of the longest
    // tier, so both must change together.
    if (period.from > period.to || period.to > today() || period.to >= period.from.addMonths(120))
        throw invalidPeriod();
    return period;
}

// The account's own tier when it covers the period, else the first tier
// that does.
Price priceOf(const Period &period)
{
    Price price;
    // With from 2024-01-01, a period ending 2024-12-31 is before 2025-01-01 and gets silver at
    // 20000 units. Ending one day later, it no longer fits twelve months and moves to gold at
    // 35000.
    for (int i = accountTier; i < int(std::size(tiers)); ++i) {
        if (period.to < period.from.addMonths(tiers[i].months)) {
            price.tier = &tiers[i];
            break;
        }
    }
    // A period accepted by requirePeriod always matches a row in the loop. This last resort keeps
    // the pointer non-null, which callers need since they dereference it untested.
    if (!price.tier)
        price.tier = &tiers[std::size(tiers) - 1];
    // The rate multiplies the fee for CDF, while a period in another currency keeps the dollar
    // figure unchanged.
    price.feeUnits = price.tier->feeUsdUnits * (period.currency == u"CDF" ? usdToCdf : 1);
    return price;
}

void putPricing(QJsonObject &object, const Tier &pricing)
{
    object.insert(QStringLiteral("account_tier_code"), QString::fromLatin1(tiers[accountTier].code));
    object.insert(QStringLiteral("pricing_tier_code"), QString::fromLatin1(pricing.code));
    object.insert(QStringLiteral("pricing_month_limit"), pricing.months);
    object.insert(QStringLiteral("account_month_limit"), tiers[accountTier].months);
    object.insert(QStringLiteral("fee_usd"), SandboxMoney::text(pricing.feeUsdUnits));
    // The rate is a whole number of CDF per dollar, so it is scaled to units before text() formats
    // it like an amount.
    object.insert(QStringLiteral("exchange_rate"), SandboxMoney::text(usdToCdf * SandboxMoney::unitsPerWhole));
}

void putPeriod(QJsonObject &object, const Period &period)
{
    object.insert(QStringLiteral("currency"), period.currency);
    object.insert(QStringLiteral("period_from"), dayText(period.from));
    object.insert(QStringLiteral("period_to"), dayText(period.to));
}

// The column order is a contract: statementJson reads positions 0 to 8, and statementPdf also
// reads 9 for the last sequence and 10 for the user. Add new columns at the end.
const QString statementColumns = QStringLiteral(
    "SELECT id, account_id, currency, period_from, period_to, issued_at, entry_count, fee_currency, fee_units,"
    " last_entry_seq, user_id FROM statements ");

SandboxRefusal statementNotFound()
{
    return refusal(404, QStringLiteral("Relevé introuvable."), QStringLiteral("statement_not_found"));
}

struct Entry {
    QString createdAt;
    QString type;
    qint64 units = 0;
    QString description;
};

// The user's entries of one currency, up to `lastSeq`, dated within the
// period in Kinshasa's time, oldest first.
QList<Entry> periodEntries(SandboxStore &store, const QString &userId, const Period &period, qint64 lastSeq)
{
    QList<Entry> found;
    // The sequence bound freezes the result: entries posted later get excluded even when their
    // date falls inside the period. Ordering by seq gives posting order.
    QSqlQuery q = store.exec(QStringLiteral("SELECT created_at, entry_type, amount_units, description FROM entries"
                                            " WHERE user_id = ? AND currency = ? AND seq <= ? ORDER BY seq"),
                             {userId, period.currency, lastSeq});
    while (q.next()) {
        const QDate day = businessDay(q.value(0).toString());
        if (day >= period.from && day <= period.to)
            found.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString()});
    }
    return found;
}

// The caller of a statement path, whose account must be its own:
// /v1/money/accounts/{account}/statements...
SandboxCaller accountOwner(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The account in the path is compared with the caller's own, so handlers can filter on
    // caller.user.accountId without looking at the path again.
    if (c.param(u"account") != caller.user.accountId)
        throw accountForbidden();
    return caller;
}

QJsonObject statementJson(QSqlQuery &q)
{
    return {
        {QStringLiteral("statement_id"), q.value(0).toString()},
        {QStringLiteral("account_id"), q.value(1).toString()},
        {QStringLiteral("currency"), q.value(2).toString()},
        {QStringLiteral("period_from"), q.value(3).toString()},
        {QStringLiteral("period_to"), q.value(4).toString()},
        {QStringLiteral("issued_at"), q.value(5).toString()},
        {QStringLiteral("entry_count"), q.value(6).toLongLong()},
        {QStringLiteral("fee_currency"), q.value(7).toString()},
        {QStringLiteral("fee_amount"), SandboxMoney::text(q.value(8).toLongLong())},
    };
}

SandboxReply statementHistory(SandboxContext &c, const SandboxRequest &request, const SandboxCaller &caller)
{
    const QString currency = requireCurrency(request.queryValue(QStringLiteral("currency")));
    bool limitOk = false;
    bool offsetOk = false;
    const QString limitText = request.queryValue(QStringLiteral("limit"));
    const QString offsetText = request.queryValue(QStringLiteral("offset"));
    const int limit = limitText.isEmpty() ? 20 : limitText.toInt(&limitOk);
    const int offset = offsetText.isEmpty() ? 0 : offsetText.toInt(&offsetOk);
    // toInt leaves its flag false on unreadable text, and the flags also stay false when a
    // parameter is absent. Hence the emptiness test before each flag: absent means 20 and 0, while
    // "abc", a limit of 101 or an offset of -1 is refused.
    if ((!limitText.isEmpty() && (!limitOk || limit < 1 || limit > 100))
        || (!offsetText.isEmpty() && (!offsetOk || offset < 0)))
        return SandboxReply::refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_pagination"));
    const QString from = request.queryValue(QStringLiteral("period_from"));
    const QString to = request.queryValue(QStringLiteral("period_to"));
    std::optional<Period> exact;
    // One bound alone is enough to enter here, and the absent one then fails requireDay. A client
    // therefore sends both days or neither.
    if (!from.isEmpty() || !to.isEmpty())
        exact = requirePeriod(currency, from, to);

    QJsonArray list;
    const QString exactFrom = exact ? dayText(exact->from) : QString();
    const QString exactTo = exact ? dayText(exact->to) : QString();
    // Each bound is listed twice because the clause has two positional placeholders for it. The
    // order must follow the placeholders in `where`, and the count and the page share this list so
    // that they describe the same rows.
    const QVariantList filter{caller.user.accountId, currency, exactFrom, exactFrom, exactTo, exactTo};
    const QString where = QStringLiteral("WHERE account_id = ? AND currency = ? AND (? = '' OR period_from = ?)"
                                         " AND (? = '' OR period_to = ?) ");
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM statements ") + where, filter).toLongLong();
    // rowid breaks ties between statements issued at the same instant, so that pages neither
    // repeat nor skip a row.
    QSqlQuery q = c.store().exec(statementColumns + where + QStringLiteral("ORDER BY issued_at DESC, rowid DESC LIMIT ? OFFSET ?"),
                              filter + QVariantList{limit, offset});
    while (q.next())
        list.append(statementJson(q));
    // has_more compares the rows passed so far with the total: of 45 statements, offset 20 with 20
    // rows gives 40 < 45, so true, and offset 40 with 5 rows gives false.
    QJsonObject answer{
        {QStringLiteral("statements"), list},
        {QStringLiteral("total"), total},
        {QStringLiteral("has_more"), offset + list.size() < total},
        {QStringLiteral("available"), true},
        {QStringLiteral("can_issue"), true},
    };
    putPricing(answer, exact ? *priceOf(*exact).tier : tiers[accountTier]);
    return SandboxReply::ok(answer);
}

SandboxReply statementQuote(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const Period period = requirePeriod(body.value(QLatin1String("currency")), body.value(QLatin1String("period_from")),
                                        body.value(QLatin1String("period_to")));
    QJsonObject answer{{QStringLiteral("account_id"), caller.user.accountId}};
    putPeriod(answer, period);
    QSqlQuery issued = c.store().exec(statementColumns + QStringLiteral("WHERE account_id = ? AND currency = ? AND period_from = ?"
                                                                      " AND period_to = ?"),
                                   {caller.user.accountId, period.currency, dayText(period.from), dayText(period.to)});
    // A period already bought is answered with its statement. No quote row is written, so there is
    // nothing to confirm or pay.
    if (issued.next()) {
        answer.insert(QStringLiteral("already_issued"), true);
        answer.insert(QStringLiteral("statement"), statementJson(issued));
        return SandboxReply::ok(answer);
    }
    const Price price = priceOf(period);
    const QString quoteId = SandboxStore::randomHex(32);
    const QString expires = expiry(quoteMinutes);
    // The fee and the tier code are stored with the quote so that statementConfirm can detect a
    // change of price between the two calls.
    c.store().exec(QStringLiteral("INSERT INTO statement_quotes (id, user_id, account_id, currency, period_from, period_to,"
                               " fee_units, fee_usd_units, pricing_tier, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {quoteId, caller.user.id, caller.user.accountId, period.currency, dayText(period.from), dayText(period.to),
                 price.feeUnits, price.tier->feeUsdUnits, QString::fromLatin1(price.tier->code), expires});
    answer.insert(QStringLiteral("already_issued"), false);
    answer.insert(QStringLiteral("quote_id"), quoteId);
    answer.insert(QStringLiteral("expires_at"), expires);
    answer.insert(QStringLiteral("fee_currency"), period.currency);
    answer.insert(QStringLiteral("fee_amount"), SandboxMoney::text(price.feeUnits));
    answer.insert(QStringLiteral("total_debited"), SandboxMoney::text(price.feeUnits));
    putPricing(answer, *price.tier);
    return SandboxReply::ok(answer);
}

SandboxReply statementConfirm(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    return c.once(caller, QStringLiteral("statement"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        QSqlQuery quote = c.store().exec(QStringLiteral("SELECT account_id, currency, period_from, period_to, fee_units,"
                                                     " pricing_tier, expires_at FROM statement_quotes WHERE id = ? AND user_id = ?"),
                                      {quoteId, caller.user.id});
        // Filtering on the user makes another user's quote look the same as an unknown or expired
        // one. Expiry is compared as text, which is correct only while both times use the same
        // sortable format.
        if (!quote.next() || quote.value(6).toString() <= SandboxStore::now())
            throw quoteExpired();
        if (quote.value(0).toString() != caller.user.accountId)
            throw refusal(409, QStringLiteral("Le compte du relevé a changé. Demandez un nouveau devis."),
                          QStringLiteral("statement_account_changed"));
        const Period period{quote.value(1).toString(), QDate::fromString(quote.value(2).toString(), Qt::ISODate),
                            QDate::fromString(quote.value(3).toString(), Qt::ISODate)};
        const qint64 fee = quote.value(4).toLongLong();
        // The period is priced again and both the amount and the tier must match the quote, so the
        // client never pays a figure different from the one it was shown.
        const Price now = priceOf(period);
        if (now.feeUnits != fee || QString::fromLatin1(now.tier->code) != quote.value(5).toString())
            throw refusal(409, QStringLiteral("Le tarif du relevé a changé. Demandez un nouveau devis."),
                          QStringLiteral("statement_quote_terms_changed"));
        c.store().exec(QStringLiteral("DELETE FROM statement_quotes WHERE id = ?"), {quoteId});
        const QVariantList periodKey{caller.user.accountId, period.currency, dayText(period.from), dayText(period.to)};
        const QString byPeriod = QStringLiteral("WHERE account_id = ? AND currency = ? AND period_from = ? AND period_to = ?");
        QSqlQuery issued = c.store().exec(statementColumns + byPeriod, periodKey);
        // The answer carries no operation_id on this path, since no fee is moved. The UNIQUE
        // constraint on statements would refuse a second insert anyway.
        if (issued.next()) // bought meanwhile under another key: never twice
            return SandboxReply::ok({{QStringLiteral("statement"), statementJson(issued)}});
        if (c.balanceUnits(caller.user.accountId, period.currency) < fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour ce relevé."), QStringLiteral("insufficient_funds"));

        // Read before the fee is moved, so the fee's own entry stays out of the statement even
        // when the period ends today. The maximum covers the whole table; periodEntries narrows it
        // to the user and currency.
        const qint64 lastSeq = c.store().scalar(QStringLiteral("SELECT COALESCE(MAX(seq), 0) FROM entries")).toLongLong();
        const qint64 count = periodEntries(c.store(), caller.user.id, period, lastSeq).size();
        const QString id = newId();
        const QString at = SandboxStore::now();
        QString operation;
        // With no fee there is no ledger movement, the operation stays empty and the answer gives
        // a null operation_id.
        if (fee > 0) {
            operation = SandboxLedger::move(
                            c.store(), {.from = caller.user.accountId,
                                        .to = SandboxLedger::fees(),
                                        .currency = period.currency,
                                        .units = fee,
                                        .kind = QStringLiteral("statement"),
                                        .fromText = QStringLiteral("Relevé de compte du %1 au %2")
                                                        .arg(frenchDay(period.from), frenchDay(period.to))})
                            .id;
        }
        c.store().exec(QStringLiteral("INSERT INTO statements (id, user_id, account_id, currency, period_from, period_to, issued_at,"
                                   " last_entry_seq, entry_count, fee_currency, fee_units, operation_id)"
                                   " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {id, caller.user.id, caller.user.accountId, period.currency, dayText(period.from), dayText(period.to),
                     at, lastSeq, count, period.currency, fee, operation});
        c.console(QStringLiteral("Relevé %1 pour %2 : %3 du %4 au %5, frais %6")
                     .arg(id.left(8), caller.user.email, period.currency, dayText(period.from), dayText(period.to),
                          SandboxMoney::shown(fee, period.currency)));
        // The row is read back so that the answer is built by statementJson, in the same shape as
        // in the history.
        QSqlQuery created = c.store().exec(statementColumns + QStringLiteral("WHERE id = ?"), {id});
        created.next();
        return SandboxReply::ok({{QStringLiteral("message"), QStringLiteral("Relevé émis.")},
                                 {QStringLiteral("operation_id"), operation.isEmpty() ? QJsonValue() : QJsonValue(operation)},
                                 {QStringLiteral("statement"), statementJson(created)}});
    });
}

SandboxReply statementPdf(SandboxContext &c, const SandboxCaller &caller, const QString &statementId)
{
    // The account is part of the lookup, so another account's statement gives the same 404 as one
    // that does not exist.
    QSqlQuery q = c.store().exec(statementColumns + QStringLiteral("WHERE id = ? AND account_id = ?"),
                              {statementId, caller.user.accountId});
    if (!q.next())
        throw statementNotFound();
    const Period period{q.value(2).toString(), QDate::fromString(q.value(3).toString(), Qt::ISODate),
                        QDate::fromString(q.value(4).toString(), Qt::ISODate)};
    // Entries are selected again with the user and last sequence stored at issue, the same inputs
    // that produced entry_count.
    const QList<Entry> entries = periodEntries(c.store(), q.value(10).toString(), period, q.value(9).toLongLong());
    QStringList lines{
        QStringLiteral("Zorvane — Relevé de compte"),
        QStringLiteral("Titulaire : %1").arg(caller.user.name()),
        QStringLiteral("Compte : %1 (%2)").arg(caller.user.accountNumber, period.currency),
        QStringLiteral("Période : du %1 au %2").arg(frenchDay(period.from), frenchDay(period.to)),
        QStringLiteral("Émis le : %1 (UTC)").arg(q.value(5).toString()),
        QStringLiteral("Opérations : %1").arg(entries.size()),
        QString(),
    };
    qint64 credits = 0;
    qint64 debits = 0;
    for (const Entry &entry : entries) {
        // The stored units carry no direction here: the type decides both the sign printed and the
        // total increased, and whatever is not "credit" counts as a debit.
        const bool credit = entry.type == u"credit";
        (credit ? credits : debits) += entry.units;
        const QDateTime at = QDateTime::fromString(entry.createdAt, Qt::ISODateWithMs).toTimeZone(businessZone());
        // The four-argument arg() substitutes in a single pass, so a "%1" inside an entry's
        // description is printed as it stands. Chained calls would replace it.
        lines.append(QStringLiteral("%1  %2%3  %4")
                         .arg(at.toString(QStringLiteral("dd/MM/yyyy HH:mm")), credit ? QStringLiteral("+") : QStringLiteral("-"),
                              SandboxMoney::shown(entry.units, period.currency), entry.description.left(70)));
    }
    if (entries.isEmpty())
        lines.append(QStringLiteral("Aucune opération sur cette période."));
    lines.append(QString());
    lines.append(QStringLiteral("Total des crédits : %1").arg(SandboxMoney::shown(credits, period.currency)));
    lines.append(QStringLiteral("Total des débits : %1").arg(SandboxMoney::shown(debits, period.currency)));
    lines.append(QStringLiteral("Document du bac à sable Zorvane, sans valeur légale."));
    return SandboxReply::document("application/pdf", SandboxPdf::textDocument(lines));
}

// The lambda runs during static initialisation, when this object is built. statementColumns is
// defined above it in the same file, so it is initialised first.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("statements");
    // The UNIQUE constraint enforces one statement per account, currency and exact period.
    // Overlapping periods are allowed and are sold separately.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS statement_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, currency TEXT NOT NULL, period_from TEXT NOT NULL, period_to TEXT NOT NULL,"
                       " fee_units INTEGER NOT NULL, fee_usd_units INTEGER NOT NULL, pricing_tier TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS statements (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, currency TEXT NOT NULL, period_from TEXT NOT NULL, period_to TEXT NOT NULL,"
                       " issued_at TEXT NOT NULL, last_entry_seq INTEGER NOT NULL, entry_count INTEGER NOT NULL,"
                       " fee_currency TEXT NOT NULL, fee_units INTEGER NOT NULL, operation_id TEXT,"
                       " UNIQUE (account_id, currency, period_from, period_to))"),
    };
    feature.routes = {
        {"GET", "/v1/money/accounts/{account}/statements",
         [](SandboxContext &c) { return statementHistory(c, c.request(), accountOwner(c)); }},
        {"POST", "/v1/money/accounts/{account}/statements/quote",
         [](SandboxContext &c) { return statementQuote(c, accountOwner(c), c.body()); }},
        {"POST", "/v1/money/accounts/{account}/statements/confirm",
         [](SandboxContext &c) { return statementConfirm(c, accountOwner(c), c.body()); }, 0, true},
        {"GET", "/v1/money/accounts/{account}/statements/{statement}/pdf",
         [](SandboxContext &c) { return statementPdf(c, accountOwner(c), c.param(u"statement")); }},
    };
    return feature;
}()};

} // namespace
