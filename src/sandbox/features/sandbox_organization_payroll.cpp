// Organization payroll: the options of a currency (the organization's own
// account, its authorised cash points), a payroll file parsed and quoted
// line by line, its confirmation once per quote (the organization's
// balance debited, wallet lines credited, cash lines turned into
// withdrawal tickets the beneficiary collects at a cash point, cancellable
// through the withdrawals' own route, the whole debit listed among the
// organization's movements), and the batches with their lines.
// Amani's school pays with its USD balance; the Kintambo cash point is
// ready, the Limete one is not.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// Counts payments, without the header row. The options announce it to the client and quote
// enforces it, so both follow a change made here.
constexpr int maxLines = 50;
// Must stay in lower case, since quote lowers the file's first row before comparing. The column
// order is also relied on by index: f.at(0) is the mode, f.at(4) the cash point.
const QString header = QStringLiteral("mode;beneficiaire;montant;compte;cabine");

// One refusal for an organization that is missing, closed or not the caller's, so the answer does
// not tell which. It is returned, and the caller has to throw it.
SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Organisation introuvable."), QStringLiteral("organization_not_found"));
}

// Identity details copied from the row. Balances are left out on purpose of freshness: balanceOf
// reads them when they are needed.
struct Organization {
    QString id;
    QString name;
    QString accountNumber;
};

// The organization the caller runs or works for (active staff); another
// user's organization is not shown to him.
Organization organizationOf(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // A closed organization is filtered out here, so each handler that goes through this function
    // treats it as not found.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT name, account_number, owner_id FROM organizations"
                                                " WHERE id = ? AND status != 'closed'"),
                                 {id});
    if (!q.next())
        throw notFound();
    const Organization org{id, q.value(0).toString(), q.value(1).toString()};
    // The owner passes without a staff row; the staff table is queried for other callers alone.
    if (q.value(2).toString() == caller.user.id)
        return org;
    QSqlQuery staff = c.store().exec(QStringLiteral("SELECT 1 FROM organization_staff WHERE organization_id = ? AND user_id = ?"
                                                    " AND is_active = 1"),
                                     {id, caller.user.id});
    if (!staff.next())
        throw notFound();
    return org;
}

// Derived from the organization's id, not stored: "org-ecole-amani" gives
// "orgacct-org-ecole-amani". The options hand it out, quote compares against it and confirm writes
// it on tickets, so the three must share this function.
QString accountIdOf(const Organization &org)
{
    return QStringLiteral("orgacct-") + org.id;
}

qint64 balanceOf(SandboxContext &c, const Organization &org, const QString &currency)
{
    // A column name can't be a bound parameter, so one of two fixed statements is chosen. Any
    // currency other than CDF reads the USD column, hence callers must have validated the currency
    // first.
    QSqlQuery q = c.store().exec(currency == u"CDF" ? QStringLiteral("SELECT cdf_units FROM organizations WHERE id = ?")
                                                    : QStringLiteral("SELECT usd_units FROM organizations WHERE id = ?"),
                                 {org.id});
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The organization's balances, a pot of the ledger (the organizations
// feature declares the kind).
QString potOf(const Organization &org)
{
    return SandboxLedger::pot(u"organization", org.id);
}

// Cash points that are not ready are listed too, with their flag, so a client can show them; quote
// refuses a line that names one.
QJsonArray cabinesOf(SandboxContext &c, const QString &orgId)
{
    QJsonArray out;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT agency_id, agency_name, ready FROM payroll_cabines"
                                                " WHERE organization_id = ? ORDER BY agency_name"),
                                 {orgId});
    while (q.next())
        out.append(QJsonObject{{"agency_id", q.value(0).toString()}, {"agency_name", q.value(1).toString()},
                               {"ready", q.value(2).toInt() == 1}});
    return out;
}

// Wraps the query text as a JSON value so that a currency in the URL goes through the same check
// as one in a request body.
QString requireCurrencyParam(const QString &text)
{
    return requireCurrency(QJsonValue(text));
}

// GET /v1/organization-payroll/{org}/options?currency=
SandboxReply options(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Organization org = organizationOf(c, caller, c.param(u"org"));
    const QString currency = requireCurrencyParam(c.query(QStringLiteral("currency")));
    QJsonArray accounts;
    // The list has a single entry, the organization's own account in the asked currency. Its
    // account_id is the value quote requires as source_account_id.
    accounts.append(QJsonObject{{"account_id", accountIdOf(org)},
                                {"label", org.name + QStringLiteral(" · ") + currency},
                                {"zorvane_account_number", org.accountNumber},
                                {"balance", SandboxMoney::text(balanceOf(c, org, currency))}});
    return SandboxReply::ok({{"available", true}, {"max_lines", maxLines}, {"accounts", accounts},
                             {"cabines", cabinesOf(c, org.id)}});
}

// GET /v1/organization-payroll/{org}/batches
SandboxReply batches(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Organization org = organizationOf(c, caller, c.param(u"org"));
    // The newest 20 batches. total_units was written by confirm with the fees included, so the
    // total shown here is more than the sum of the lines when there is a fee.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, reference, total_units, currency FROM payroll_batches"
                                                " WHERE organization_id = ? ORDER BY created_at DESC LIMIT 20"),
                                 {org.id});
    QJsonArray out;
    while (q.next())
        out.append(QJsonObject{{"batch_id", q.value(0).toString()}, {"reference", q.value(1).toString()},
                               {"total", SandboxMoney::text(q.value(2).toLongLong())}, {"currency", q.value(3).toString()}});
    return SandboxReply::ok({{"batches", out}});
}

// GET /v1/organization-payroll/{org}/batches/{id}
SandboxReply batch(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Organization org = organizationOf(c, caller, c.param(u"org"));
    // Bound to the organization as well as to the id, so a batch of another organization is
    // answered as not found even to someone who knows its id.
    QSqlQuery b = c.store().exec(QStringLiteral("SELECT id, reference, currency FROM payroll_batches WHERE id = ?"
                                                " AND organization_id = ?"),
                                 {c.param(u"id"), org.id});
    if (!b.next())
        throw refusal(404, QStringLiteral("Lot introuvable."), QStringLiteral("payroll_batch_not_found"));
    const QString batchId = b.value(0).toString();
    // The LEFT JOIN keeps wallet lines, whose ticket_id is null; an inner join would drop them
    // from the batch. line_no restores the order of the payroll file.
    QSqlQuery l = c.store().exec(QStringLiteral("SELECT l.beneficiary_name, l.units, l.delivery, l.cabine_name,"
                                                " l.recipient_number, l.ticket_id, t.code, t.status FROM payroll_lines l"
                                                " LEFT JOIN tickets t ON t.id = l.ticket_id WHERE l.batch_id = ? ORDER BY l.line_no"),
                                 {batchId});
    QJsonArray lines;
    while (l.next()) {
        QJsonObject line{{"beneficiary_name", l.value(0).toString()}, {"principal", SandboxMoney::text(l.value(1).toLongLong())},
                         {"delivery", l.value(2).toString()}};
        // A cash line's state is not stored with the line: it is read from its ticket at each
        // request, so a payout or a cancellation shows here without any update of payroll_lines.
        if (l.value(2).toString() == u"cash") {
            const QString status = l.value(7).toString();
            line.insert("cabine_name", l.value(3).toString());
            // "issued" becomes pending, "paid" and "completed" become completed, and any other
            // status, an absent ticket's empty one included, reads as cancelled.
            line.insert("operation_status", status == u"issued" ? QStringLiteral("pending")
                                            : status == u"paid" || status == u"completed" ? QStringLiteral("completed")
                                                                                          : QStringLiteral("cancelled"));
            QJsonObject ticket{{"ticket_id", l.value(5).toString()}, {"can_cancel", status == u"issued"},
                               {"payout_state", status == u"issued" ? QStringLiteral("issued") : status}};
            // The collection code is given out while the ticket can still be paid; once it is in
            // any other state the reply leaves it out.
            if (status == u"issued")
                ticket.insert("beneficiary_code", l.value(6).toString());
            line.insert("ticket", ticket);
        } else {
            // Wallet lines are credited during confirm itself, so they have no waiting state to
            // report.
            line.insert("operation_status", QStringLiteral("completed"));
            line.insert("recipient_number", l.value(4).toString());
        }
        lines.append(line);
    }
    return SandboxReply::ok({{"batch", QJsonObject{{"batch_id", batchId}, {"reference", b.value(1).toString()},
                                                    {"currency", b.value(2).toString()}, {"lines", lines}}}});
}

SandboxRefusal lineRefusal(int lineNo, const QString &why)
{
    return refusal(422, QStringLiteral("Ligne %1 : %2").arg(lineNo).arg(why), QStringLiteral("payroll_line_invalid"));
}

// POST /v1/organization-payroll/{org}/quote
SandboxReply quote(SandboxContext &c)
{
    // Checks the whole file and prices it without moving money. The first bad line throws, and as
    // the insert comes after the loop, a refused file leaves no quote behind.
    const SandboxCaller caller = c.authenticate();
    const Organization org = organizationOf(c, caller, c.param(u"org"));
    const QJsonObject &body = c.body();
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    if (body.value(QLatin1String("source_account_id")).toString() != accountIdOf(org))
        throw refusal(403, QStringLiteral("Ce compte ne peut pas financer la paie de cette organisation."),
                      QStringLiteral("payroll_account_forbidden"));
    const QString csv = body.value(QLatin1String("csv")).toString();
    QStringList rows = csv.split(u'\n');
    // Files saved with CRLF keep a carriage return at the end of each row after the split; it is
    // cut here so it does not cling to the last column.
    for (QString &r : rows)
        if (r.endsWith(u'\r'))
            r.chop(1);
    // Blank rows at the end, such as the one a final newline creates, are dropped so they count
    // neither as payments nor towards the limit. A blank row in the middle stays and is refused
    // for its column count.
    while (!rows.isEmpty() && rows.last().trimmed().isEmpty())
        rows.removeLast();
    if (rows.isEmpty() || rows.first().trimmed().toLower() != header)
        throw refusal(422, QStringLiteral("La première ligne doit être : ") + header, QStringLiteral("payroll_header_invalid"));
    // The header is taken off before comparing: 51 rows are 50 payments and pass, 52 are refused.
    if (rows.size() - 1 > maxLines)
        throw refusal(422, QStringLiteral("Le fichier dépasse %1 versements.").arg(maxLines), QStringLiteral("payroll_too_many_lines"));
    if (rows.size() < 2)
        throw refusal(422, QStringLiteral("Le fichier ne contient aucun versement."), QStringLiteral("payroll_empty"));
    QJsonArray lines;
    qint64 principal = 0;
    // Starts past the header. The first payment thus has line_no 1 and csv_line 2, and errors use
    // i + 1 to match what an editor shows.
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList f = rows.at(i).split(u';');
        // The split keeps empty fields, so a column the mode does not use must still be present:
        // "portefeuille;;25;X;" has five. A semicolon inside a name makes six and is refused.
        if (f.size() != 5)
            throw lineRefusal(i + 1, QStringLiteral("cinq colonnes séparées par « ; » sont attendues."));
        const QString mode = f.at(0).trimmed().toLower();
        const std::optional<qint64> units = SandboxMoney::parseText(f.at(2).trimmed());
        // The empty result is tested first because the remainder reads the value. The amount must
        // also be a whole multiple of the currency's step.
        if (!units || *units % currencyStep(currency) != 0)
            throw lineRefusal(i + 1, QStringLiteral("montant invalide."));
        QJsonObject line{{"line_no", i}, {"csv_line", i + 1}, {"amount", SandboxMoney::text(*units)}};
        // A wallet line needs an account that can be found; its beneficiary name is optional and
        // falls back to the account holder's.
        if (mode == u"portefeuille") {
            const std::optional<SandboxUser> user = c.findRecipient(f.at(3).trimmed());
            if (!user)
                throw lineRefusal(i + 1, QStringLiteral("compte Zorvane introuvable."));
            line.insert("delivery", QStringLiteral("wallet"));
            line.insert("beneficiary_name", f.at(1).trimmed().isEmpty() ? user->name() : f.at(1).trimmed());
            line.insert("recipient_number", user->accountNumber);
            line.insert("recipient_id", user->id);
        } else if (mode == u"espèces" || mode == u"especes") {
            // Cash has no account to take a name from, so the file must give one of at least two
            // characters.
            if (f.at(1).trimmed().size() < 2)
                throw lineRefusal(i + 1, QStringLiteral("le nom complet du bénéficiaire est requis."));
            QSqlQuery cab = c.store().exec(QStringLiteral("SELECT agency_name, ready FROM payroll_cabines WHERE organization_id = ?"
                                                          " AND agency_id = ?"),
                                           {org.id, f.at(4).trimmed()});
            // The cash point must be one of this organization's and be ready. An unknown one and
            // an unready one get the same refusal, and the value is read only once a row is known
            // to exist.
            if (!cab.next() || cab.value(1).toInt() != 1)
                throw lineRefusal(i + 1, QStringLiteral("cette cabine n’est pas prête à payer."));
            line.insert("delivery", QStringLiteral("cash"));
            line.insert("beneficiary_name", f.at(1).trimmed());
            line.insert("agency_id", f.at(4).trimmed());
            line.insert("cabine_name", cab.value(0).toString());
        } else {
            throw lineRefusal(i + 1, QStringLiteral("mode « portefeuille » ou « espèces » attendu."));
        }
        // The fee is taken on this sum, not line by line, and both integer divisions round down:
        // with a step of 50, 12345 units give 123, then 100. Below 100 units there is no fee.
        principal += *units;
        lines.append(line);
    }
    // 1 % of fees, in the currency's step.
    const qint64 fees = (principal / 100) / currencyStep(currency) * currencyStep(currency);
    const QString id = newId();
    // A blank reference is replaced by one made from the quote's id: an id starting "a1b2c3" gives
    // "PAIE-A1B2C3".
    const QString reference = body.value(QLatin1String("reference")).toString().trimmed().isEmpty()
                                  ? QStringLiteral("PAIE-") + id.left(6).toUpper()
                                  : body.value(QLatin1String("reference")).toString().trimmed();
    // The parsed lines are saved as JSON, and confirm pays from this copy, not from anything the
    // client sends again. The quote starts unused and lapses after 15 minutes.
    c.store().exec(QStringLiteral("INSERT INTO payroll_quotes (id, organization_id, user_id, currency, reference, lines,"
                                  " principal_units, fee_units, used, expires_at, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?)"),
                   {id, org.id, caller.user.id, currency, reference,
                    QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact)), principal, fees, expiry(15),
                    SandboxStore::now()});
    // Runs after the insert, so the stored lines keep recipient_id for confirm while the reply
    // goes without it. toObject gives a copy, which must be assigned back through the reference to
    // change the array.
    for (QJsonValueRef l : lines) {
        QJsonObject o = l.toObject();
        o.remove("recipient_id");
        l = o;
    }
    return SandboxReply::ok({{"quote_id", id}, {"reference", reference}, {"principal", SandboxMoney::text(principal)},
                             {"fees", SandboxMoney::text(fees)}, {"total", SandboxMoney::text(principal + fees)},
                             {"currency", currency}, {"lines", lines}});
}

QString ticketCode()
{
    // bounded(900000) yields 0 to 899999, so the code runs from 100000 to 999999: six digits, with
    // no leading zero to lose.
    return QString::number(100000 + QRandomGenerator::global()->bounded(900000));
}

// POST /v1/organization-payroll/{org}/confirm
SandboxReply confirm(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Organization org = organizationOf(c, caller, c.param(u"org"));
    const QJsonObject &body = c.body();
    const QString quoteId = body.value(QLatin1String("quote_id")).toString();
    // Tying the key to the quote's id gives each quote a single key, so a client can't confirm the
    // same quote under a second one.
    if (body.value(QLatin1String("idempotency_key")).toString() != quoteId)
        throw refusal(400, QStringLiteral("La clé d’idempotence doit être celle du devis."), QStringLiteral("idempotency_key_invalid"));
    // The quote is read and the money moved inside this callback; authentication, membership and
    // the key check come before it.
    return c.once(caller, QStringLiteral("organization_payroll"), body, QStringLiteral("pin"), [&]() -> SandboxReply {
        // The quote must belong to this caller too: a colleague in the same organization can't
        // confirm it and gets the 404.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, reference, lines, principal_units, fee_units, used, expires_at"
                                                    " FROM payroll_quotes WHERE id = ? AND organization_id = ? AND user_id = ?"),
                                     {quoteId, org.id, caller.user.id});
        if (!q.next())
            throw refusal(404, QStringLiteral("Devis introuvable."), QStringLiteral("payroll_quote_not_found"));
        // Times are compared as text, which works as long as expiry() and now() write the same
        // sortable format. A quote that expires at this very moment is already refused.
        if (q.value(5).toInt() == 1 || q.value(6).toString() <= SandboxStore::now())
            throw quoteExpired();
        const QString currency = q.value(0).toString();
        const QString reference = q.value(1).toString();
        const QJsonArray lines = QJsonDocument::fromJson(q.value(2).toByteArray()).array();
        const qint64 total = q.value(3).toLongLong() + q.value(4).toLongLong();
        // The whole total, fee included, is checked before the first write. A refusal here leaves
        // the quote unused, so it can be confirmed later if the balance is topped up before it
        // lapses.
        if (balanceOf(c, org, currency) < total)
            throw refusal(422, QStringLiteral("Solde insuffisant sur le compte de l’organisation."), QStringLiteral("insufficient_funds"));
        const QString batchId = newId();
        // One operation: each line's move, then the fee.
        QString operation;
        // The first move passes an empty operationId and its returned id is kept in `operation`,
        // which the next moves pass on. Amounts of zero or less are skipped and leave that id as
        // it was.
        const auto pay = [&](const QString &to, qint64 units, const QString &text) {
            if (units <= 0)
                return;
            operation = SandboxLedger::move(c.store(), {.from = potOf(org),
                                                        .to = to,
                                                        .currency = currency,
                                                        .units = units,
                                                        .kind = QStringLiteral("organization_payroll"),
                                                        .toText = text,
                                                        .note = reference,
                                                        .operationId = operation})
                            .id;
        };
        // Taken once so that the batch, its tickets and the organization's movement carry the same
        // time.
        const QString now = SandboxStore::now();
        c.store().exec(QStringLiteral("INSERT INTO payroll_batches (id, organization_id, user_id, reference, currency, total_units,"
                                      " created_at) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {batchId, org.id, caller.user.id, reference, currency, total, now});
        for (const QJsonValue &v : lines) {
            const QJsonObject l = v.toObject();
            // The quote stored amounts as text, so they are turned back into units here.
            const qint64 units = SandboxMoney::parse(l.value(QLatin1String("amount"))).value_or(0);
            QString ticketId;
            if (l.value(QLatin1String("delivery")).toString() == u"cash") {
                // The id is made before the move because it names the held pot the money goes to.
                // It also ends up on the payroll line, where the batch view joins on it.
                ticketId = newId();
                // The ticket belongs to the person who confirmed, not to the beneficiary, and its
                // operation_id is the batch's id. Its own fee is 0 because the fee is charged once
                // for the batch. It lasts a week, 7 * 24 * 60 minutes.
                c.store().exec(QStringLiteral("INSERT INTO tickets (id, user_id, operation_id, code, amount_units, fee_units, currency,"
                                              " channel, agency_id, source_account_id, status, created_at, expires_at)"
                                              " VALUES (?, ?, ?, ?, ?, 0, ?, 'cash', ?, ?, 'issued', ?, ?)"),
                               {ticketId, caller.user.id, batchId, ticketCode(), units, currency,
                                l.value(QLatin1String("agency_id")).toString(), accountIdOf(org), now, expiry(7 * 24 * 60)});
                // Held for the cash point until it hands the cash over.
                pay(SandboxLedger::heldPot(QStringLiteral("ticket:") + ticketId), units, QString());
            } else {
                const std::optional<SandboxUser> user = c.userById(l.value(QLatin1String("recipient_id")).toString());
                if (user) {
                    pay(user->accountId, units, QStringLiteral("Salaire — %1").arg(org.name));
                    // The kind "payroll" matches none of the tests in the notifications' typeOf,
                    // so the beneficiary sees it under "administratif".
                    c.notify(user->id, QStringLiteral("payroll"), QStringLiteral("Salaire reçu"),
                             org.name + QStringLiteral(" vous a versé ") + SandboxMoney::shown(units, currency) + u'.');
                }
            }
            // Names, amount and delivery are copied to the line, so the batch view needs neither
            // the quote nor the cash point table. A wallet line stores a null ticket_id, not an
            // empty text.
            c.store().exec(QStringLiteral("INSERT INTO payroll_lines (id, batch_id, line_no, beneficiary_name, units, delivery,"
                                          " cabine_name, recipient_number, ticket_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           {newId(), batchId, l.value(QLatin1String("line_no")).toInt(),
                            l.value(QLatin1String("beneficiary_name")).toString(), units,
                            l.value(QLatin1String("delivery")).toString(), l.value(QLatin1String("cabine_name")).toString(),
                            l.value(QLatin1String("recipient_number")).toString(), ticketId.isEmpty() ? QVariant() : QVariant(ticketId)});
        }
        // Charged last, through the same `pay`, so it shares the operation of the salaries. A
        // payroll too small for a fee makes no such move.
        if (const qint64 fee = q.value(4).toLongLong(); fee > 0)
            pay(SandboxLedger::fees(), fee, QString());
        // The debit in the organization's own movements, fees included.
        c.store().exec(QStringLiteral("INSERT INTO organization_movements (id, organization_id, transaction_type, description,"
                                      " currency, units, direction, created_at) VALUES (?, ?, 'payroll', ?, ?, ?, 'debit', ?)"),
                       {newId(), org.id, QStringLiteral("Paie ") + reference, currency, total, now});
        // Set after the writes above, this is what makes the check on `used` refuse the quote from
        // now on.
        c.store().exec(QStringLiteral("UPDATE payroll_quotes SET used = 1 WHERE id = ?"), {quoteId});
        c.console(QStringLiteral("Paie %1 confirmée : %2 débités.").arg(reference, SandboxMoney::shown(total, currency)));
        return SandboxReply::ok({{"batch_id", batchId}, {"reference", reference}});
    });
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("organization-payroll");
    // Creates the payroll tables alone; organizations, organization_staff, organization_movements
    // and tickets are used by the handlers but must come from elsewhere. IF NOT EXISTS keeps the
    // rows of a store that already has them.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS payroll_cabines (organization_id TEXT NOT NULL, agency_id TEXT NOT NULL,"
                       " agency_name TEXT NOT NULL, ready INTEGER NOT NULL, PRIMARY KEY (organization_id, agency_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS payroll_quotes (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, currency TEXT NOT NULL, reference TEXT NOT NULL, lines TEXT NOT NULL,"
                       " principal_units INTEGER NOT NULL, fee_units INTEGER NOT NULL, used INTEGER NOT NULL,"
                       " expires_at TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS payroll_batches (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, reference TEXT NOT NULL, currency TEXT NOT NULL, total_units INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS payroll_lines (id TEXT PRIMARY KEY, batch_id TEXT NOT NULL, line_no INTEGER NOT NULL,"
                       " beneficiary_name TEXT NOT NULL, units INTEGER NOT NULL, delivery TEXT NOT NULL, cabine_name TEXT,"
                       " recipient_number TEXT, ticket_id TEXT)"),
    };
    // The primary key pairs organization and cash point, so with OR IGNORE a repeated seed adds
    // nothing and does not reset a `ready` flag changed since.
    feature.seed = [](SandboxStore &store) {
        // No organization is created here: the id must be that of an existing row for these cash
        // points to be reachable.
        const QString school = QStringLiteral("org-ecole-amani");
        store.exec(QStringLiteral("INSERT OR IGNORE INTO payroll_cabines VALUES (?, 'CAB-KIN-0001', 'Cabine Kintambo Magasin', 1)"),
                   {school});
        // Stored with ready at 0, this row lets the refusal of an unready cash point be tried out
        // in quote.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO payroll_cabines VALUES (?, 'CAB-LIM-0002', 'Cabine Limete 7e rue', 0)"),
                   {school});
    };
    // The names in braces are the ones the handlers read with c.param, so renaming {org} or {id}
    // here means changing them there as well.
    feature.routes = {
        {"GET", "/v1/organization-payroll/{org}/options", options},
        {"GET", "/v1/organization-payroll/{org}/batches", batches},
        {"GET", "/v1/organization-payroll/{org}/batches/{id}", batch},
        {"POST", "/v1/organization-payroll/{org}/quote", quote},
        {"POST", "/v1/organization-payroll/{org}/confirm", confirm, 0, true},
    };
    return feature;
}()};

} // namespace
