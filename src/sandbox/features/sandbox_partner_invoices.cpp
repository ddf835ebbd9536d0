// Partner invoices: an organization's owner issues and cancels invoices
// that its payers settle in cash at any cash point; a teller of a cash
// point looks one up by its reference, claims it, then collects the cash
// (the amount goes from the cash point's account to the organization's,
// and the invoice gets its receipt number) or releases it. Every action
// asks the PIN; none is keyed: the invoice's status tells what happened.
// Demo rows: Amani's school has two invoices to pay and one paid; at Cabine
// Matonge (cabine@) one of its invoices is taken in charge and waits for the
// cash, and another was collected there with its receipt.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

const QString columns = QStringLiteral(
    "i.reference, o.name, i.description, i.external_reference, i.student_identifier, i.amount_units, i.currency,"
    " i.status, i.claim_id, i.claimed_by, i.receipt_number, i.paid_at, i.created_at, i.organization_id");

QString hex32()
{
    QString out;
    for (int i = 0; i < 4; ++i)
        out += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return out.toUpper();
}

bool isReference(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("FAC-[0-9A-F]{32}")));
    return pattern.match(text).hasMatch();
}

SandboxRefusal invoiceNotFound()
{
    return refusal(404, QStringLiteral("Facture introuvable."), QStringLiteral("invoice_not_found"));
}

// One invoice as both sides read it; the claim id only for the teller who holds it.
QJsonObject invoiceOf(QSqlQuery &q, const QString &viewerId)
{
    QJsonObject invoice{{QStringLiteral("reference"), q.value(0).toString()},
                        {QStringLiteral("organization_name"), q.value(1).toString()},
                        {QStringLiteral("description"), q.value(2).toString()},
                        {QStringLiteral("external_reference"), q.value(3).toString()},
                        {QStringLiteral("student_identifier"), q.value(4).toString()},
                        {QStringLiteral("amount"), SandboxMoney::text(q.value(5).toLongLong())},
                        {QStringLiteral("currency"), q.value(6).toString()},
                        {QStringLiteral("status"), q.value(7).toString()},
                        {QStringLiteral("created_at"), q.value(12).toString()}};
    if (q.value(7).toString() == u"claimed" && q.value(9).toString() == viewerId)
        invoice.insert(QStringLiteral("claim_id"), q.value(8).toString());
    if (q.value(7).toString() == u"paid") {
        invoice.insert(QStringLiteral("receipt_number"), q.value(10).toString());
        invoice.insert(QStringLiteral("paid_at"), q.value(11).toString());
    }
    return invoice;
}

QSqlQuery invoiceRow(SandboxContext &c, const QString &reference)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM cabine_partner_invoices i JOIN organizations o ON o.id = i.organization_id"
                                                      " WHERE i.reference = ?"),
                                 {reference});
    if (!q.next())
        throw invoiceNotFound();
    return q;
}

// The caller's own organization named in the path; 404 for anyone else's.
QString ownOrganization(SandboxContext &c, const SandboxCaller &caller)
{
    const QString id = c.param(u"id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id FROM organizations WHERE id = ? AND owner_id = ?"), {id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Organisation introuvable."), QStringLiteral("organization_not_found"));
    return id;
}

// The cash point the caller works at: a teller's own cash point only.
void requireTeller(const SandboxCaller &caller, const QString &agencyId)
{
    if (caller.user.agentWorkspace != u"cabine" || agencyId.isEmpty() || agencyId != caller.user.id)
        throw refusal(403, QStringLiteral("Vous n’êtes pas membre de l’équipe de cette cabine."),
                      QStringLiteral("cabine_staff_required"));
}

QString requireText(const QJsonObject &body, const char *key, const QString &refusalText)
{
    const QString text = body.value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty() || text.size() > 160)
        throw refusal(400, refusalText, QStringLiteral("invalid_invoice"));
    return text;
}

// GET /v1/organizations/{id}/cabine-invoices
SandboxReply listInvoices(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString organization = ownOrganization(c, caller);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM cabine_partner_invoices i JOIN organizations o ON o.id = i.organization_id"
                                                      " WHERE i.organization_id = ? ORDER BY i.created_at DESC"),
                                 {organization});
    QJsonArray invoices;
    while (q.next())
        invoices.append(invoiceOf(q, caller.user.id));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("data"), QJsonObject{{QStringLiteral("invoices"), invoices}}}});
}

// POST /v1/organizations/{id}/cabine-invoices
SandboxReply issueInvoice(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString organization = ownOrganization(c, caller);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString file = requireText(body, "external_reference", QStringLiteral("Indiquez le dossier du payeur."));
    const QString description = requireText(body, "description", QStringLiteral("Indiquez l’objet de la facture."));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    requireCurrencyStep(amount, currency);
    const QString reference = QStringLiteral("FAC-") + hex32();
    c.store().exec(QStringLiteral("INSERT INTO cabine_partner_invoices (reference, organization_id, description, external_reference,"
                                  " student_identifier, amount_units, currency, status, created_at) VALUES (?, ?, ?, ?, ?, ?, ?,"
                                  " 'issued', ?)"),
                   {reference, organization, description, file,
                    body.value(QLatin1String("student_identifier")).toString().trimmed(), amount, currency, SandboxStore::now()});
    c.console(QStringLiteral("Facture %1 émise : %2.").arg(reference, SandboxMoney::shown(amount, currency)));
    QSqlQuery q = invoiceRow(c, reference);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("invoice"), invoiceOf(q, caller.user.id)}});
}

// POST /v1/organizations/{id}/cabine-invoices/{ref}/cancel
SandboxReply cancelInvoice(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString organization = ownOrganization(c, caller);
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const QString reference = c.param(u"ref");
    QSqlQuery q = invoiceRow(c, reference);
    if (q.value(13).toString() != organization)
        throw invoiceNotFound();
    if (q.value(7).toString() != u"issued")
        throw refusal(409, QStringLiteral("Seule une facture à régler peut être annulée."), QStringLiteral("invoice_not_issued"));
    c.store().exec(QStringLiteral("UPDATE cabine_partner_invoices SET status = 'cancelled' WHERE reference = ?"), {reference});
    QSqlQuery after = invoiceRow(c, reference);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("invoice"), invoiceOf(after, caller.user.id)}});
}

// GET /v1/cabine/partner-invoices?agency_id=&reference=
SandboxReply lookupInvoice(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireTeller(caller, c.query(QStringLiteral("agency_id")));
    const QString reference = c.query(QStringLiteral("reference")).trimmed().toUpper();
    if (!isReference(reference))
        throw refusal(400, QStringLiteral("Référence de facture invalide."), QStringLiteral("invalid_reference"));
    QSqlQuery q = invoiceRow(c, reference);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("invoice"), invoiceOf(q, caller.user.id)}});
}

// POST /v1/cabine/partner-invoices/{ref}/{claim|collect|release}
SandboxReply invoiceAction(SandboxContext &c, const QString &action)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = body.value(QLatin1String("agency_id")).toString();
    requireTeller(caller, agency);
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString reference = c.param(u"ref");
    if (!isReference(reference))
        throw refusal(400, QStringLiteral("Référence de facture invalide."), QStringLiteral("invalid_reference"));
    QSqlQuery q = invoiceRow(c, reference);
    const QString status = q.value(7).toString();
    const QString claim = body.value(QLatin1String("claim_id")).toString();
    const bool heldByCaller = status == u"claimed" && q.value(9).toString() == caller.user.id && claim == q.value(8).toString();
    if (action == u"claim") {
        if (status != u"issued")
            throw refusal(409, QStringLiteral("Cette facture n’est plus à régler."), QStringLiteral("invoice_not_issued"));
        c.store().exec(QStringLiteral("UPDATE cabine_partner_invoices SET status = 'claimed', claim_id = ?, claimed_by = ?,"
                                      " claimed_agency = ? WHERE reference = ?"),
                       {newId(), caller.user.id, agency, reference});
    } else if (!heldByCaller) {
        throw refusal(409, QStringLiteral("Cette facture n’est pas prise en charge par vous."), QStringLiteral("invoice_not_claimed"));
    } else if (action == u"collect") {
        if (body.value(QLatin1String("cash_received")) != QJsonValue(true))
            throw refusal(400, QStringLiteral("Confirmez la réception de l’espèce."), QStringLiteral("cash_not_received"));
        const qint64 amount = q.value(5).toLongLong();
        const QString currency = q.value(6).toString();
        if (c.balanceUnits(caller.user.accountId, currency) < amount)
            throw refusal(422, QStringLiteral("Solde de la cabine insuffisant pour encaisser cette facture."),
                          QStringLiteral("insufficient_funds"));
        SandboxLedger::move(c.store(), {.from = caller.user.accountId,
                                        .to = SandboxLedger::pot(u"organization", q.value(13).toString()),
                                        .currency = currency,
                                        .units = amount,
                                        .kind = QStringLiteral("partner_invoice_collection"),
                                        .fromText = QStringLiteral("Facture %1 encaissée").arg(reference)});
        const QString now = SandboxStore::now();
        c.store().exec(QStringLiteral("UPDATE cabine_partner_invoices SET status = 'paid', receipt_number = ?, paid_at = ?"
                                      " WHERE reference = ?"),
                       {QStringLiteral("RC-") + hex32(), now, reference});
        // The credit in the organization's own movements: its books list
        // every change of its balance.
        c.store().exec(QStringLiteral("INSERT INTO organization_movements (id, organization_id, transaction_type, description,"
                                      " currency, units, direction, created_at) VALUES (?, ?, 'payment_received', ?, ?, ?,"
                                      " 'credit', ?)"),
                       {newId(), q.value(13).toString(),
                        QStringLiteral("Facture %1 encaissée — %2").arg(reference, caller.user.name()), currency, amount, now});
        c.console(QStringLiteral("Facture %1 encaissée en cabine : %2.").arg(reference, SandboxMoney::shown(amount, currency)));
    } else {
        if (body.value(QLatin1String("no_cash_retained")) != QJsonValue(true))
            throw refusal(400, QStringLiteral("Confirmez qu’aucune espèce n’a été gardée."), QStringLiteral("cash_retained"));
        c.store().exec(QStringLiteral("UPDATE cabine_partner_invoices SET status = 'issued', claim_id = NULL, claimed_by = NULL,"
                                      " claimed_agency = NULL WHERE reference = ?"),
                       {reference});
    }
    QSqlQuery after = invoiceRow(c, reference);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("invoice"), invoiceOf(after, caller.user.id)}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("partner-invoices");
    feature.schema = {QStringLiteral(
        "CREATE TABLE IF NOT EXISTS cabine_partner_invoices (reference TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
        " description TEXT NOT NULL, external_reference TEXT NOT NULL, student_identifier TEXT NOT NULL,"
        " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, status TEXT NOT NULL, claim_id TEXT, claimed_by TEXT,"
        " claimed_agency TEXT, receipt_number TEXT, paid_at TEXT, created_at TEXT NOT NULL)")};
    feature.seed = [](SandboxStore &store) {
        const QString school = QStringLiteral("org-ecole-amani");
        const QString at = SandboxStore::seedTime();
        const struct {
            const char *reference;
            const char *description;
            const char *file;
            const char *student;
            qint64 amount;
            const char *currency;
            const char *status;
            const char *receipt;
            bool atMatonge = false; // claimed or collected by the teller of Cabine Matonge
        } rows[] = {{"FAC-7A1E0000000000000000000000000001", "Frais scolaires 2e trimestre", "EA-2026-014", "ELV-0042",
                     150 * SandboxMoney::unitsPerWhole, "USD", "issued", nullptr},
                    {"FAC-7A1E0000000000000000000000000002", "Frais d’examen d’État", "EA-2026-021", "ELV-0057",
                     85000 * SandboxMoney::unitsPerWhole, "CDF", "issued", nullptr},
                    {"FAC-7A1E0000000000000000000000000003", "Uniforme et fournitures", "EA-2026-009", "",
                     45 * SandboxMoney::unitsPerWhole, "USD", "paid", "RC-7A1E00000000000000000000000000A3"},
                    {"FAC-7A1E0000000000000000000000000004", "Frais de bibliothèque", "EA-2026-033", "ELV-0061",
                     20 * SandboxMoney::unitsPerWhole, "USD", "claimed", nullptr, true},
                    {"FAC-7A1E0000000000000000000000000005", "Transport scolaire", "EA-2026-040", "",
                     60000 * SandboxMoney::unitsPerWhole, "CDF", "paid", "RC-7A1E00000000000000000000000000A5", true}};
        const SandboxDemoUser &teller = SandboxStore::demoUser(u"cabine");
        for (const auto &row : rows) {
            const bool atMatonge = row.atMatonge;
            const bool claimed = QByteArrayView(row.status) == "claimed";
            store.exec(QStringLiteral("INSERT OR IGNORE INTO cabine_partner_invoices (reference, organization_id, description,"
                                      " external_reference, student_identifier, amount_units, currency, status, claim_id,"
                                      " claimed_by, claimed_agency, receipt_number, paid_at, created_at)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(row.reference), school, QString::fromUtf8(row.description),
                        QString::fromLatin1(row.file), QString::fromLatin1(row.student), row.amount,
                        QString::fromLatin1(row.currency), QString::fromLatin1(row.status),
                        claimed ? QVariant(QStringLiteral("claim-matonge-0004")) : QVariant(),
                        claimed ? QVariant(teller.id) : QVariant(), atMatonge ? QVariant(teller.id) : QVariant(),
                        row.receipt ? QVariant(QString::fromLatin1(row.receipt)) : QVariant(),
                        row.receipt ? QVariant(at) : QVariant(), at});
        }
    };
    const auto as = [](const char *action) {
        const QString word = QString::fromLatin1(action);
        return [word](SandboxContext &c) { return invoiceAction(c, word); };
    };
    feature.routes = {{"GET", "/v1/organizations/{id}/cabine-invoices", listInvoices},
                      {"POST", "/v1/organizations/{id}/cabine-invoices", issueInvoice},
                      {"POST", "/v1/organizations/{id}/cabine-invoices/{ref}/cancel", cancelInvoice},
                      {"GET", "/v1/cabine/partner-invoices", lookupInvoice},
                      {"POST", "/v1/cabine/partner-invoices/{ref}/claim", as("claim")},
                      {"POST", "/v1/cabine/partner-invoices/{ref}/collect", as("collect"), 0, true},
                      {"POST", "/v1/cabine/partner-invoices/{ref}/release", as("release")}};
    return feature;
}()};

} // namespace
