// The root's legal space: the platform's legal file with its four reserved
// account designations, the catalogue of regulatory obligations and the
// regulatory treasury (occurrences, beneficiary assignments, funding rules,
// processing control). Every treasury change is a proposal of one root kept
// in the common approvals store and decided by another root with his PIN
// against the proposal's fingerprint, applied once. The treasury runs in
// preparation mode: fundings are not executed automatically, so no
// balance moves here; the routes still run once per idempotency key.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTimeZone>

using namespace SandboxHandlers;

namespace {

// Each proposal made here is stored under this key, and the dossier, pendingFor and decide filter
// the common approvals table on it, so the proposals of other tools never show up or get decided
// through these routes. It has to stay above the applier further down: objects of one source file
// are initialised in the order they are written, and the applier reads this string while it is
// being built.
const QString actionKey = QStringLiteral("legal_treasury");

// Every route handler calls this before it reads or writes anything. A caller who authenticates
// but has another user type gets a 403, and the returned caller supplies the id and e-mail that
// the handlers record.
SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw refusal(403, QStringLiteral("Cet outil est réservé aux Root."), QStringLiteral("root_required"));
    return caller;
}

// Single-line JSON, used both for the text columns and as the input of the fingerprint.
// QJsonObject keeps its keys sorted, so the same content always gives the same text: an object
// built as b then a is written with a first.
QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Text that is empty or is not a JSON object yields an empty object and no error, so callers then
// read missing fields as empty strings.
QJsonObject parsed(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// SHA-256 in lowercase hex over the compact form. Because the keys are sorted, a payload read back
// from its column hashes to the same 64 characters each time. That is what lets decide compare its
// own result with the one approvalJson sent to the client earlier.
QString payloadHash(const QJsonObject &payload)
{
    return QString::fromLatin1(QCryptographicHash::hash(compact(payload).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Sent as it stands in the dossier's markdown field. The text speaks of four designations below
// it, so it has to stay in step with the number of entries that designations returns.
const QString legalMarkdown = QStringLiteral(
    "# Dossier juridique de Zorvane\n\n"
    "Zorvane est un établissement de monnaie électronique agréé en République démocratique du Congo. "
    "Les fonds des clients sont cantonnés sur des comptes réservés, distincts des comptes propres de la plateforme.\n\n"
    "## Cadre réglementaire\n\n"
    "- Instruction de la Banque Centrale du Congo relative à la monnaie électronique\n"
    "- Loi relative aux systèmes de paiement et de règlement-titres\n"
    "- Code général des impôts\n\n"
    "## Comptes réservés\n\n"
    "Les quatre désignations ci-dessous sont réservées à cet espace. Toute modification passe par deux Root.\n");

// The optional fields vary from entry to entry: both client fund entries carry a reference and a
// holder, the regulatory reserve has a reference but no holder, and the guarantee fund has neither
// because its state is unavailable. A reader has to accept an absent field.
QJsonArray designations()
{
    return {QJsonObject{{"key", "client_funds_cdf"}, {"label", "Cantonnement des fonds clients CDF"}, {"state", "reserved"},
                        {"reference", "ZRV-CANT-CDF-001"}, {"holder", "Zorvane SA · Compte de cantonnement"},
                        {"description", "Fonds des clients en francs congolais, détenus en banque partenaire."}},
            QJsonObject{{"key", "client_funds_usd"}, {"label", "Cantonnement des fonds clients USD"}, {"state", "reserved"},
                        {"reference", "ZRV-CANT-USD-001"}, {"holder", "Zorvane SA · Compte de cantonnement"}},
            QJsonObject{{"key", "regulatory_reserve"}, {"label", "Réserve réglementaire"}, {"state", "reserved"},
                        {"reference", "ZRV-REG-001"}},
            QJsonObject{{"key", "guarantee_fund"}, {"label", "Fonds de garantie"}, {"state", "unavailable"},
                        {"description", "En attente de l’ouverture auprès de la banque partenaire."}}};
}

// Builds the two-entry list shown under an obligation. The first entry is the caller's own label
// and link; the second is the same for every obligation and uses plain http instead of https.
QJsonArray sources(const QString &label, const QString &url)
{
    return {QJsonObject{{"label", label}, {"url", url}},
            QJsonObject{{"label", "Copie non sécurisée"}, {"url", "http://www.example.cd/texte"}}};
}

// The catalogue lives in code, and its fields steer saveDraft. A verification_status of monitoring
// refuses drafts, a type of documentary drops the amount and the need for an assigned account, and
// a frequency of once makes line_key mandatory. Stored occurrences refer to an entry by its key
// alone, so renaming a key detaches the rows already saved: they lose their label and disappear
// from the filtered register.
QJsonArray obligations()
{
    return {
        QJsonObject{{"key", "bcc_supervision_fee"}, {"label", "Redevance mensuelle de supervision"},
                    {"authority", "Banque Centrale du Congo"}, {"beneficiary_key", "bcc_recurring"}, {"type", "payable"},
                    {"frequency", "monthly"}, {"verification_status", "confirmed"},
                    {"explanation", "Redevance due chaque mois à la Banque Centrale pour la supervision de l’émission de monnaie électronique."},
                    {"base", "Encours moyen de monnaie électronique du mois."},
                    {"formula", "Taux fixé par instruction, appliqué à l’encours moyen."},
                    {"revenue_relation", "Payée sur les recettes de commissions, jamais sur les fonds cantonnés."},
                    {"due_rule", "Le 15 du mois suivant."},
                    {"sources", sources(QStringLiteral("Instruction BCC"), QStringLiteral("https://www.bcc.cd/instructions"))}},
        QJsonObject{{"key", "dgi_annual_declaration"}, {"label", "Déclaration annuelle des résultats"},
                    {"authority", "Direction Générale des Impôts"}, {"beneficiary_key", "dgi"}, {"type", "documentary"},
                    {"frequency", "annual"}, {"verification_status", "confirmed"},
                    {"explanation", "Dépôt de la déclaration annuelle, sans paiement à cette étape."},
                    {"due_rule", "Avant le 30 avril."},
                    {"sources", sources(QStringLiteral("Code général des impôts"), QStringLiteral("https://www.dgi.gouv.cd"))}},
        QJsonObject{{"key", "inpp_training_levy"}, {"label", "Contribution à la formation professionnelle"},
                    {"authority", "Institut National de Préparation Professionnelle"}, {"beneficiary_key", "inpp"},
                    {"type", "payable"}, {"frequency", "monthly"}, {"verification_status", "monitoring"},
                    {"explanation", "Suivie uniquement : l’assujettissement reste à confirmer."}},
        QJsonObject{{"key", "dgi_corporate_tax_balance"}, {"label", "Solde de l’impôt sur les bénéfices"},
                    {"authority", "Direction Générale des Impôts"}, {"beneficiary_key", "dgi"}, {"type", "payable"},
                    {"frequency", "annual"}, {"verification_status", "needs_qualification"},
                    {"explanation", "Solde dû après imputation des acomptes et crédits d’impôt."},
                    {"formula", "Montant avant crédits moins crédits et acomptes."}},
        QJsonObject{{"key", "arpce_license_fee"}, {"label", "Redevance de licence de services"},
                    {"authority", "Autorité de régulation des services numériques"}, {"beneficiary_key", "arsn"},
                    {"type", "payable"}, {"frequency", "once"}, {"verification_status", "confirmed"},
                    {"explanation", "Redevance ponctuelle liée à la licence."}},
    };
}

// Scans a catalogue that is built afresh on each call, and occurrenceJson calls it for every row
// it converts. An unknown key gives nullopt, which saveDraft turns into a 404 and occurrenceJson
// into missing labels.
std::optional<QJsonObject> obligationOf(const QString &key)
{
    for (const QJsonValue &value : obligations())
        if (value.toObject().value(QLatin1String("key")).toString() == key)
            return value.toObject();
    return std::nullopt;
}

// The accounts a funding rule may draw on. proposeChange accepts a source_account_id only if it is
// listed here, and it copies the reference from this list instead of taking one from the request.
QJsonArray eligibleSources()
{
    return {QJsonObject{{"account_id", "legal-src-commissions-cdf"}, {"account_reference", "ZRV-REC-CDF-001"},
                        {"label", "Recettes de commissions CDF"}},
            QJsonObject{{"account_id", "legal-src-commissions-usd"}, {"account_reference", "ZRV-REC-USD-001"},
                        {"label", "Recettes de commissions USD"}}};
}

// The accounts that an assign proposal may give to a beneficiary. The accounts of the seeded
// assignments are not in this list, so proposeChange would refuse them as a new choice.
QJsonArray eligibleReserves()
{
    return {QJsonObject{{"account_id", "legal-res-inpp"}, {"account_reference", "ZRV-OBL-INPP"}, {"label", "Réserve INPP"}},
            QJsonObject{{"account_id", "legal-res-onem"}, {"account_reference", "ZRV-OBL-ONEM"}, {"label", "Réserve ONEM"}},
            QJsonObject{{"account_id", "legal-res-arsn"}, {"account_reference", "ZRV-OBL-ARSN"}, {"label", "Réserve licence"}}};
}

// The empty result doubles as the answer for an account that is not eligible, which is how
// proposeChange tests it. Every listed account therefore needs a non-empty reference, or it would
// be refused as unknown.
QString referenceOf(const QJsonArray &accounts, const QString &id)
{
    for (const QJsonValue &value : accounts)
        if (value.toObject().value(QLatin1String("account_id")).toString() == id)
            return value.toObject().value(QLatin1String("account_reference")).toString();
    return {};
}

// The draft fields the service keeps as they were typed.
const QStringList draftKeys{QStringLiteral("assessment_reference"), QStringLiteral("evidence_reference"),
                            QStringLiteral("evidence_sha256"), QStringLiteral("recipient_name"),
                            QStringLiteral("recipient_reference"), QStringLiteral("payment_channel"),
                            QStringLiteral("qualification_reference"), QStringLiteral("employer_amount"),
                            QStringLiteral("employee_amount"), QStringLiteral("gross_assessment_amount"),
                            QStringLiteral("allowed_credit_amount"), QStringLiteral("execute_at"), QStringLiteral("expires_at")};

// occurrenceJson reads these columns by position and the register reads the obligation key as
// column 1. A new column belongs at the end; inserting one in the middle would shift every later
// index without any error.
const char *occurrenceColumns = "id, obligation_key, status, period_key, line_key, parent_occurrence_id, legal_due_date,"
                                " amount, currency, details, funding_reference, block_reason, settlement";

// Turns one row of occurrenceColumns into the object sent to clients. The handlers also use it
// internally through occurrenceById, so the names inserted here are the ones that
// submitOccurrence, settleOccurrence and occurrenceContent look up.
QJsonObject occurrenceJson(QSqlQuery &q)
{
    const QString key = q.value(1).toString();
    // A key that has left the catalogue gives an empty object here. The lookups below then return
    // undefined values, and inserting an undefined value into a QJsonObject leaves the key out, so
    // such a row is still returned, only without label, authority and beneficiary.
    const QJsonObject obligation = obligationOf(key).value_or(QJsonObject());
    // The stored details come first and the columns are inserted over them. Should the details
    // ever hold a name that is also a column, such as amount, the column's value wins.
    QJsonObject row = parsed(q.value(9).toString());
    row.insert("occurrence_id", q.value(0).toString());
    row.insert("obligation_key", key);
    row.insert("obligation_label", obligation.value(QLatin1String("label")));
    row.insert("authority", obligation.value(QLatin1String("authority")));
    row.insert("beneficiary_key", obligation.value(QLatin1String("beneficiary_key")));
    row.insert("status", q.value(2).toString());
    row.insert("period_key", q.value(3).toString());
    // From here on an empty text column means that there is no value, and the field is left out
    // instead of being sent as an empty string. occurrenceContent relies on this, since it copies
    // only the keys that are present.
    if (!q.value(4).toString().isEmpty())
        row.insert("line_key", q.value(4).toString());
    if (!q.value(5).toString().isEmpty())
        row.insert("parent_occurrence_id", q.value(5).toString());
    row.insert("legal_due_date", q.value(6).toString());
    row.insert("amount", q.value(7).toString());
    row.insert("currency", q.value(8).toString());
    // Derived on each read and not stored: a draft saved with an evidence_sha256 reports
    // document_sha256, and one without it reports reference.
    row.insert("evidence_kind", row.value(QLatin1String("evidence_sha256")).toString().isEmpty() ? "reference" : "document_sha256");
    if (!q.value(10).toString().isEmpty())
        row.insert("funding_reference", q.value(10).toString());
    if (!q.value(11).toString().isEmpty())
        row.insert("block_reason", q.value(11).toString());
    if (!q.value(12).toString().isEmpty())
        row.insert("settlement", parsed(q.value(12).toString()));
    return row;
}

// The id is bound as a parameter; only the fixed column list is pasted into the SQL. An unknown or
// empty id gives nullopt, and each caller answers that with a 404.
std::optional<QJsonObject> occurrenceById(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT %1 FROM legal_occurrences WHERE id = ?").arg(QLatin1String(occurrenceColumns)), {id});
    if (!q.next())
        return std::nullopt;
    return occurrenceJson(q);
}

// Rows come back in the order they were inserted, so the seeded beneficiaries lead and later
// approved assignments follow.
QJsonArray assignments(SandboxStore &store)
{
    QJsonArray rows;
    QSqlQuery q = store.exec(QStringLiteral("SELECT beneficiary_key, beneficiary_name, account_id, account_reference"
                                            " FROM legal_assignments ORDER BY rowid"));
    while (q.next())
        rows.append(QJsonObject{{"beneficiary_key", q.value(0).toString()}, {"beneficiary_name", q.value(1).toString()},
                                {"account_id", q.value(2).toString()}, {"account_reference", q.value(3).toString()}});
    return rows;
}

// The control table holds its state in the single row with id 1, which the seed creates. The
// pause_global branch of apply updates that same row and does not insert one.
bool isPaused(SandboxStore &store)
{
    return store.scalar(QStringLiteral("SELECT is_paused FROM legal_control WHERE id = 1")).toInt() == 1;
}

// Reads the columns id, title, requested_by, payload, status and requested_at by position, so the
// query in the dossier must keep that order. The fingerprint is computed here from the stored
// payload; the client has to send it back with its decision, which ties the decision to the
// content it was shown.
QJsonObject approvalJson(QSqlQuery &q)
{
    const QJsonObject payload = parsed(q.value(3).toString());
    const QString status = q.value(4).toString();
    return {{"approval_id", q.value(0).toString()},
            {"summary", q.value(1).toString()},
            {"requested_by", q.value(2).toString()},
            {"status", status == u"applied" ? QStringLiteral("approved") : status},
            {"action", payload.value(QLatin1String("action"))},
            {"payload", payload},
            {"payload_hash", payloadHash(payload)},
            {"requested_at", q.value(5).toString()}};
}

// GET /v1/root/legal
SandboxReply dossier(SandboxContext &c)
{
    requireRoot(c);
    QJsonArray occurrences;
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT %1 FROM legal_occurrences ORDER BY legal_due_date, rowid").arg(QLatin1String(occurrenceColumns)));
    while (q.next())
        occurrences.append(occurrenceJson(q));
    QJsonArray rules;
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT beneficiary_key, currency, source_account_id, status, minimum_balance,"
                                                " protected_amount FROM legal_rules ORDER BY rowid"));
    while (r.next())
        rules.append(QJsonObject{{"beneficiary_key", r.value(0).toString()}, {"currency", r.value(1).toString()},
                                 {"source_account_id", r.value(2).toString()}, {"status", r.value(3).toString()},
                                 {"minimum_balance", r.value(4).toString()}, {"protected_amount", r.value(5).toString()}});
    QJsonArray approvals;
    // Pending proposals sort ahead of decided ones and the newest come first within each group.
    // The limit of 50 therefore drops old decided proposals before it drops any that still wait
    // for a decision.
    QSqlQuery a = c.store().exec(QStringLiteral("SELECT id, title, requested_by, payload, status, requested_at"
                                                " FROM root_sensitive_approvals WHERE action_key = ?"
                                                " ORDER BY CASE status WHEN 'pending' THEN 0 ELSE 1 END, requested_at DESC"
                                                " LIMIT 50"),
                                 {actionKey});
    while (a.next())
        approvals.append(approvalJson(a));
    const QJsonObject overview{{"assignments", assignments(c.store())},
                               {"rules", rules},
                               {"eligible_sources", eligibleSources()},
                               {"eligible_reserves", eligibleReserves()},
                               {"control", QJsonObject{{"is_paused", isPaused(c.store())}}}};
    const QJsonObject treasury{{"installed", true},
                               {"execution_enabled", false},
                               {"overview", overview},
                               {"occurrences", occurrences},
                               {"approvals", approvals}};
    return SandboxReply::ok({{"success", true},
                             {"data", QJsonObject{{"markdown", legalMarkdown},
                                                  {"accounts", designations()},
                                                  {"catalogue", QJsonObject{{"obligations", obligations()}}},
                                                  {"treasury", treasury}}}});
}

// GET /v1/root/legal/occurrences?beneficiary_key=&currency=&status=&period_key=&offset=&limit=
SandboxReply register_(SandboxContext &c)
{
    requireRoot(c);
    // A missing or non-numeric offset converts to 0, and a negative one is raised to 0.
    const qint64 offset = qMax<qint64>(0, c.query(QStringLiteral("offset")).toLongLong());
    qint64 limit = c.query(QStringLiteral("limit")).toLongLong();
    // Pages hold at most 50 rows: a limit of 10 stays 10, a limit of 200 becomes 50, and a
    // missing, zero or negative limit also becomes 50.
    limit = limit <= 0 ? 50 : qMin<qint64>(limit, 50);
    const QString beneficiary = c.query(QStringLiteral("beneficiary_key")).trimmed();
    // The obligation keys that belong to the requested beneficiary, or the whole catalogue when
    // none is given. An unknown beneficiary leaves this list empty, and the reply is then an empty
    // page and not an error.
    QStringList keys;
    for (const QJsonValue &value : obligations())
        if (beneficiary.isEmpty() || value.toObject().value(QLatin1String("beneficiary_key")).toString() == beneficiary)
            keys << value.toObject().value(QLatin1String("key")).toString();
    const QString currency = c.query(QStringLiteral("currency")).trimmed();
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const QString period = c.query(QStringLiteral("period_key")).trimmed();
    // Each filter value is bound twice, first for the comparison with the empty string that
    // switches the filter off, then for the comparison with the column. The order of the six bound
    // values must follow the order of the question marks. The rowid settles ties between equal due
    // dates, so that pages do not shuffle.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT %1 FROM legal_occurrences WHERE (? = '' OR currency = ?) AND (? = '' OR status = ?)"
                       " AND (? = '' OR period_key = ?) ORDER BY legal_due_date DESC, rowid DESC")
            .arg(QLatin1String(occurrenceColumns)),
        {currency, currency, status, status, period, period});
    QJsonArray rows;
    qint64 index = 0;
    while (q.next()) {
        // Rows outside the selected obligations are passed over before the offset is counted, so
        // the offset counts matching rows only. With offset 2, limit 2 and five matches, the
        // matches at index 0 and 1 are skipped, 2 and 3 are kept, and the fifth ends the loop
        // because the page is full.
        if (!keys.contains(q.value(1).toString()))
            continue;
        if (index++ < offset)
            continue;
        if (rows.size() >= limit)
            break;
        rows.append(occurrenceJson(q));
    }
    return SandboxReply::ok({{"success", true}, {"data", rows}});
}

// Returns the trimmed text, so a value made of spaces counts as missing. A JSON number or boolean
// is refused too, because toString gives an empty string for anything that is not a JSON string.
// The message names the key at fault.
QString requiredText(const QJsonObject &body, const QString &key)
{
    const QString value = body.value(key).toString().trimmed();
    if (value.isEmpty())
        throw refusal(400, QStringLiteral("Champ requis : %1.").arg(key), QStringLiteral("field_required"));
    return value;
}

// The length test is needed beside the parse, because Qt's ISO date parsing accepts text after the
// day: 2025-04-30T08:00:00 would pass as a date. Ten characters keep the stored due dates uniform,
// and the queries sort them as plain text.
void requireDate(const QString &text, const QString &key)
{
    if (!QDate::fromString(text, Qt::ISODate).isValid() || text.size() != 10)
        throw refusal(400, QStringLiteral("Date invalide : %1 (AAAA-MM-JJ).").arg(key), QStringLiteral("invalid_date"));
}

// POST /v1/root/legal/occurrences: a new draft, or a draft edited back.
SandboxReply saveDraft(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString key = body.value(QLatin1String("obligation_key")).toString();
    const std::optional<QJsonObject> obligation = obligationOf(key);
    if (!obligation)
        throw refusal(404, QStringLiteral("Obligation inconnue."), QStringLiteral("obligation_not_found"));
    if (obligation->value(QLatin1String("verification_status")).toString() == u"monitoring")
        throw refusal(409, QStringLiteral("Cette obligation est seulement suivie."), QStringLiteral("obligation_monitoring"));
    const bool documentary = obligation->value(QLatin1String("type")).toString() == u"documentary";
    const QString beneficiary = obligation->value(QLatin1String("beneficiary_key")).toString();
    // Money can only be owed to a beneficiary that has an internal account. The licence fee, for
    // example, belongs to arsn, which the seed does not assign, so its draft is refused until an
    // assign proposal for arsn has been approved. A documentary obligation moves no money and
    // skips the test.
    if (!documentary
        && c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM legal_assignments WHERE beneficiary_key = ?"), {beneficiary}).toInt() == 0)
        throw refusal(409, QStringLiteral("Aucun compte interne n’est affecté à ce bénéficiaire."),
                      QStringLiteral("assignment_required"));
    const QString due = requiredText(body, QStringLiteral("legal_due_date"));
    requireDate(due, QStringLiteral("legal_due_date"));
    // The results are dropped on purpose: the calls only refuse missing fields. The values
    // themselves are picked up by the loop over draftKeys further down.
    for (const QString &required : {QStringLiteral("assessment_reference"), QStringLiteral("evidence_reference"),
                                    QStringLiteral("recipient_name"), QStringLiteral("recipient_reference"),
                                    QStringLiteral("payment_channel")})
        requiredText(body, required);
    // A documentary occurrence keeps these defaults whatever amount the request carries. The zero
    // has a later meaning: settleOccurrence and apply tell a payment from a filing by whether the
    // amount is zero.
    QString amount = QStringLiteral("0");
    QString currency = QStringLiteral("CDF");
    if (!documentary) {
        // The amount is parsed to units and written back as text, so the column holds one uniform
        // notation. settleOccurrence compares amounts as strings and depends on that.
        const qint64 units = requireNumberUnits(body.value(QLatin1String("amount")));
        amount = SandboxMoney::text(units);
        currency = body.value(QLatin1String("currency")).toString();
        if (currency != u"CDF" && currency != u"USD")
            throw refusal(400, QStringLiteral("Devise invalide."), QStringLiteral("invalid_currency"));
        requiredText(body, QStringLiteral("execute_at"));
        requiredText(body, QStringLiteral("expires_at"));
    }
    // Only the names in draftKeys are kept, trimmed and without the empty ones, so unknown fields
    // of the request are never stored. Period, line, due date, amount and currency have columns of
    // their own and stay out of the details.
    QJsonObject details;
    for (const QString &draftKey : draftKeys)
        if (!body.value(draftKey).toString().trimmed().isEmpty())
            details.insert(draftKey, body.value(draftKey).toString().trimmed());
    const QString now = SandboxStore::now();
    const QJsonValue existing = body.value(QLatin1String("occurrence_id"));
    if (existing.isString() && !existing.toString().isEmpty()) {
        const std::optional<QJsonObject> row = occurrenceById(c, existing.toString());
        // An occurrence of another obligation is answered exactly like a missing one, because an
        // edit may not move a row from one obligation to another.
        if (!row || row->value(QLatin1String("obligation_key")).toString() != key)
            throw refusal(404, QStringLiteral("Échéance introuvable."), QStringLiteral("occurrence_not_found"));
        const QString status = row->value(QLatin1String("status")).toString();
        // Submitted occurrences are locked while the other root decides, and settled or cancelled
        // ones are final. Those already approved or blocked may be edited, at the price described
        // by the next update.
        if (status != u"draft" && status != u"approved" && status != u"blocked")
            throw refusal(409, QStringLiteral("Cette échéance ne peut plus être modifiée."), QStringLiteral("occurrence_locked"));
        // An edit always ends in draft, so an approved occurrence loses its approval and needs a
        // fresh submission and a second root for the new content. The details are replaced as a
        // whole, not merged: an optional field left out of the request is gone afterwards. The
        // block reason is cleared because it described the earlier state.
        c.store().exec(QStringLiteral("UPDATE legal_occurrences SET status = 'draft', legal_due_date = ?, amount = ?,"
                                      " currency = ?, details = ?, block_reason = '', updated_at = ? WHERE id = ?"),
                       {due, amount, currency, compact(details), now, existing.toString()});
        c.console(QStringLiteral("Échéance %1 revenue au brouillon par %2").arg(existing.toString(), caller.user.email));
        return SandboxReply::ok({{"success", true}, {"occurrence_id", existing.toString()}, {"status", "draft"}});
    }
    // The period is asked for only when a row is created, since an edit does not change it.
    const QString period = requiredText(body, QStringLiteral("period_key"));
    const QString line = body.value(QLatin1String("line_key")).toString().trimmed();
    const QString frequency = obligation->value(QLatin1String("frequency")).toString();
    // An obligation that does not recur by period needs something else to tell its entries apart.
    // The licence fee has the frequency once, so two instalments within one period must carry
    // different line keys.
    if ((frequency == u"once" || frequency == u"installment") && line.isEmpty())
        throw refusal(400, QStringLiteral("Champ requis : line_key."), QStringLiteral("field_required"));
    // One live occurrence is allowed for each obligation, period and line. Cancelled rows do not
    // count, so a period can be opened again after a revocation has been approved.
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM legal_occurrences WHERE obligation_key = ? AND period_key = ?"
                                        " AND line_key = ? AND status <> 'cancelled'"),
                         {key, period, line}).toInt() > 0)
        throw refusal(409, QStringLiteral("Une échéance existe déjà pour cette période."), QStringLiteral("occurrence_exists"));
    const QString id = newId();
    // The columns left out here, among them the funding reference, the block reason and the
    // settlement, take the empty defaults of the schema, and occurrenceJson then omits them from
    // its result.
    c.store().exec(QStringLiteral("INSERT INTO legal_occurrences (id, obligation_key, status, period_key, line_key,"
                                  " legal_due_date, amount, currency, details, created_by, created_at, updated_at)"
                                  " VALUES (?, ?, 'draft', ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, key, period, line, due, amount, currency, compact(details), caller.user.id, now, now});
    c.console(QStringLiteral("Brouillon d’échéance %1 (%2, %3) par %4").arg(id, key, period, caller.user.email));
    return SandboxReply::ok({{"success", true}, {"occurrence_id", id}, {"status", "draft"}});
}

// Wraps a payload in the common proposal form and returns the id of the approval. It neither
// checks the PIN nor touches the treasury tables, so each caller must have finished its checks
// before calling it.
QString propose(SandboxContext &c, const SandboxCaller &caller, const QString &summary, const QJsonObject &payload)
{
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = actionKey;
    proposal.title = summary;
    proposal.subtitle = QStringLiteral("Trésorerie réglementaire");
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("legal_treasury");
    // Filled only when the payload names an occurrence, and empty for rules, assignments and the
    // pause. pendingFor searches by this value, so a payload about an occurrence has to carry
    // occurrence_id.
    proposal.entityId = payload.value(QLatin1String("occurrence_id")).toString();
    proposal.route = QStringLiteral("/root/legal");
    proposal.payload = payload;
    return SandboxRootApprovals::propose(c.store(), proposal);
}

// The common reply of the three proposing routes. It says that the request is recorded and awaits
// another root; the approval_id is what the decision route takes in its path.
SandboxReply recorded(const QString &approvalId)
{
    return SandboxReply::ok({{"success", true},
                             {"requires_second_approval", true},
                             {"approval_id", approvalId},
                             {"message", QStringLiteral("Demande enregistrée. Un autre Root doit la valider.")}});
}

// Stops a second proposal for an occurrence that already has one waiting. Settlements and
// cancellations need it because they leave the occurrence's status as it is until the decision; a
// submission moves the status at once, so its own draft check does the same work.
bool pendingFor(SandboxContext &c, const QString &occurrenceId)
{
    return c.store()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE action_key = ? AND entity_id = ?"
                                      " AND status = 'pending'"),
                       {actionKey, occurrenceId})
               .toInt()
        > 0;
}

// The payment a validated occurrence orders: from the regulatory treasury
// to the occurrence's recipient.
QJsonObject obligationMovement(const QJsonObject &content)
{
    auto text = [&](const char *key) { return content.value(QLatin1String(key)).toString(); };
    // Name and reference are joined by a dot, as in Trésor public · CD-TRESOR-01. Without a
    // reference the name stands alone, so no separator is left hanging.
    const QString recipient = text("recipient_reference").isEmpty()
        ? text("recipient_name")
        : text("recipient_name") + QStringLiteral(" · ") + text("recipient_reference");
    return SandboxRootApprovals::movement(text("amount"), text("currency"), QStringLiteral("Trésorerie réglementaire Zorvane"),
                                          recipient, text("assessment_reference"));
}

// A snapshot of the fields the second root judges, placed in the payload and therefore covered by
// its fingerprint. Keys absent from the row stay absent. The amount must remain in this list:
// apply reads it from the snapshot, not from the table, to choose the final status of a
// settlement.
QJsonObject occurrenceContent(const QJsonObject &row)
{
    QJsonObject content;
    for (const QString &key : {QStringLiteral("period_key"), QStringLiteral("line_key"), QStringLiteral("legal_due_date"),
                               QStringLiteral("amount"), QStringLiteral("currency"), QStringLiteral("assessment_reference"),
                               QStringLiteral("recipient_name"), QStringLiteral("recipient_reference"),
                               QStringLiteral("payment_channel"), QStringLiteral("execute_at"), QStringLiteral("expires_at"),
                               QStringLiteral("qualification_reference")})
        if (row.contains(key))
            content.insert(key, row.value(key));
    return content;
}

// POST /v1/root/legal/occurrences/{id}/submit {reason, pin}
SandboxReply submitOccurrence(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const std::optional<QJsonObject> row = occurrenceById(c, c.param(u"id"));
    if (!row)
        throw refusal(404, QStringLiteral("Échéance introuvable."), QStringLiteral("occurrence_not_found"));
    if (row->value(QLatin1String("status")).toString() != u"draft")
        throw refusal(409, QStringLiteral("Seul un brouillon peut être soumis."), QStringLiteral("occurrence_not_draft"));
    const QString reason = requiredText(body, QStringLiteral("reason"));
    // Asked after the other checks and just before the first write, so a request with a missing
    // reason or the wrong status is refused before the PIN is looked at. The other proposing
    // routes and decide keep the same order.
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString id = row->value(QLatin1String("occurrence_id")).toString();
    const QJsonObject content = occurrenceContent(*row);
    // The movement shows the deciding root what would be paid and to whom. It is only described
    // here: apply changes the status of the occurrence and no account.
    const QJsonObject payload{{"action", "submit"}, {"occurrence_id", id}, {"reason", reason}, {"occurrence", content},
                              {"movement", obligationMovement(content)}};
    const QString approvalId = propose(c, caller, QStringLiteral("Validation · ") + row->value(QLatin1String("obligation_label")).toString(),
                                       payload);
    // The new status locks the occurrence: saveDraft, a cancel request and another submission all
    // refuse it until the proposal is decided.
    c.store().exec(QStringLiteral("UPDATE legal_occurrences SET status = 'submitted', updated_at = ? WHERE id = ?"),
                   {SandboxStore::now(), id});
    c.console(QStringLiteral("Échéance %1 soumise par %2").arg(id, caller.user.email));
    return recorded(approvalId);
}

// POST /v1/root/legal/occurrences/{id}/settlement {…, amount, currency, recipient_reference, pin}
SandboxReply settleOccurrence(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const std::optional<QJsonObject> row = occurrenceById(c, c.param(u"id"));
    if (!row)
        throw refusal(404, QStringLiteral("Échéance introuvable."), QStringLiteral("occurrence_not_found"));
    const QString status = row->value(QLatin1String("status")).toString();
    // Of the blocked occurrences, only those short of own funds can still be proved, since the
    // payment may have been made by other means. A row blocked for another reason has to go back
    // through saveDraft first.
    const bool blockedForFunds = status == u"blocked"
        && row->value(QLatin1String("block_reason")).toString() == u"insufficient_verified_own_funds";
    if (status != u"approved" && status != u"funded" && status != u"reported" && !blockedForFunds)
        throw refusal(409, QStringLiteral("Cette échéance n’attend pas de justificatif."), QStringLiteral("occurrence_not_provable"));
    const QString id = row->value(QLatin1String("occurrence_id")).toString();
    if (pendingFor(c, id))
        throw refusal(409, QStringLiteral("Une demande attend déjà un autre Root pour cette échéance."),
                      QStringLiteral("occurrence_pending"));
    // The stored amount separates the two kinds: 1210000.00 is a payment, while the 0 of a
    // documentary occurrence makes it a filing.
    const bool payment = row->value(QLatin1String("amount")).toString().toDouble() != 0.0;
    QJsonObject settlement;
    // A payment must name its bank reference, and its official reference is optional. A filing has
    // no bank reference, so there the official one becomes mandatory.
    if (payment)
        settlement.insert("bank_reference", requiredText(body, QStringLiteral("bank_reference")));
    if (!payment || !body.value(QLatin1String("official_reference")).toString().trimmed().isEmpty())
        settlement.insert("official_reference", requiredText(body, QStringLiteral("official_reference")));
    settlement.insert("evidence_reference", requiredText(body, QStringLiteral("evidence_reference")));
    const QString date = requiredText(body, QStringLiteral("settlement_date"));
    requireDate(date, QStringLiteral("settlement_date"));
    settlement.insert("settlement_date", date);
    const QString reason = requiredText(body, QStringLiteral("reason"));
    // Guards against a page that shows an outdated amount. The comparison is on text, so the
    // client must return the amount exactly as it received it: 1210000 does not match 1210000.00,
    // and a JSON number reads as empty and is refused. For a filing the expected values are 0 and
    // CDF.
    if (body.value(QLatin1String("amount")).toString() != row->value(QLatin1String("amount")).toString()
        || body.value(QLatin1String("currency")).toString() != row->value(QLatin1String("currency")).toString())
        throw refusal(409, QStringLiteral("L’échéance a changé. Actualisez avant de réessayer."), QStringLiteral("occurrence_changed"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QJsonObject payload{{"action", "settlement"}, {"occurrence_id", id}, {"reason", reason},
                              {"occurrence", occurrenceContent(*row)}, {"settlement", settlement}};
    const QString approvalId = propose(c, caller, QStringLiteral("Justificatif · ") + row->value(QLatin1String("obligation_label")).toString(),
                                       payload);
    c.console(QStringLiteral("Justificatif de l’échéance %1 présenté par %2").arg(id, caller.user.email));
    return recorded(approvalId);
}

// POST /v1/root/legal/approvals {action: cancel | rule | assign | pause_global, …, pin}
SandboxReply proposeChange(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString action = body.value(QLatin1String("action")).toString();
    const QString reason = requiredText(body, QStringLiteral("reason"));
    QJsonObject payload{{"action", action}, {"reason", reason}};
    QString summary;
    if (action == u"cancel") {
        const std::optional<QJsonObject> row = occurrenceById(c, body.value(QLatin1String("occurrence_id")).toString());
        if (!row)
            throw refusal(404, QStringLiteral("Échéance introuvable."), QStringLiteral("occurrence_not_found"));
        const QString status = row->value(QLatin1String("status")).toString();
        // The same three statuses that saveDraft lets through. A submitted occurrence must first
        // be decided, and after a rejection it is a draft again and can be revoked.
        if (status != u"draft" && status != u"approved" && status != u"blocked")
            throw refusal(409, QStringLiteral("Cette échéance ne peut plus être révoquée."), QStringLiteral("occurrence_locked"));
        const QString id = row->value(QLatin1String("occurrence_id")).toString();
        if (pendingFor(c, id))
            throw refusal(409, QStringLiteral("Une demande attend déjà un autre Root pour cette échéance."),
                          QStringLiteral("occurrence_pending"));
        payload.insert("occurrence_id", id);
        payload.insert("occurrence", occurrenceContent(*row));
        summary = QStringLiteral("Révocation · ") + row->value(QLatin1String("obligation_label")).toString();
    } else if (action == u"rule") {
        const QString beneficiary = requiredText(body, QStringLiteral("beneficiary_key"));
        const QString currency = body.value(QLatin1String("currency")).toString();
        if (currency != u"CDF" && currency != u"USD")
            throw refusal(400, QStringLiteral("Devise invalide."), QStringLiteral("invalid_currency"));
        const QString source = requiredText(body, QStringLiteral("source_account_id"));
        const QString sourceReference = referenceOf(eligibleSources(), source);
        if (sourceReference.isEmpty())
            throw refusal(400, QStringLiteral("Compte recette non éligible."), QStringLiteral("source_not_eligible"));
        const qint64 minimum = requireNumberUnits(body.value(QLatin1String("minimum_balance")), true);
        const qint64 protectedUnits = requireNumberUnits(body.value(QLatin1String("protected_amount")), true);
        payload.insert("beneficiary_key", beneficiary);
        // The values are kept under after, already normalised, and apply inserts them without
        // further checks. The account reference is stored for the deciding root to read; the rules
        // table itself keeps only the account id.
        payload.insert("after", QJsonObject{{"currency", currency},
                                            {"source_account_id", source},
                                            {"source_account_reference", sourceReference},
                                            {"minimum_balance", SandboxMoney::text(minimum)},
                                            {"protected_amount", SandboxMoney::text(protectedUnits)}});
        summary = QStringLiteral("Règle de financement · ") + beneficiary;
    } else if (action == u"assign") {
        const QString beneficiary = requiredText(body, QStringLiteral("beneficiary_key"));
        const QString account = requiredText(body, QStringLiteral("account_id"));
        const QString reference = referenceOf(eligibleReserves(), account);
        if (reference.isEmpty())
            throw refusal(400, QStringLiteral("Emplacement non éligible."), QStringLiteral("reserve_not_eligible"));
        // Tests the situation at the time of the request. Two such proposals for one beneficiary
        // can still wait side by side, and apply deals with the second one through its
        // insert-or-ignore.
        if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM legal_assignments WHERE beneficiary_key = ?"), {beneficiary}).toInt() > 0)
            throw refusal(409, QStringLiteral("Ce bénéficiaire a déjà un compte interne."), QStringLiteral("assignment_exists"));
        payload.insert("beneficiary_key", beneficiary);
        payload.insert("beneficiary_name", body.value(QLatin1String("beneficiary_name")).toString().trimmed());
        payload.insert("after", QJsonObject{{"account", QJsonObject{{"account_id", account}, {"account_reference", reference}}}});
        summary = QStringLiteral("Affectation · ") + body.value(QLatin1String("beneficiary_name")).toString().trimmed();
    } else if (action == u"pause_global") {
        // The type is checked because toBool turns a missing or misspelt value into false, which
        // would silently become a request to resume processing.
        if (!body.value(QLatin1String("is_paused")).isBool())
            throw refusal(400, QStringLiteral("Indiquez la suspension ou la reprise."), QStringLiteral("invalid_pause"));
        payload.insert("is_paused", body.value(QLatin1String("is_paused")).toBool());
        summary = body.value(QLatin1String("is_paused")).toBool() ? QStringLiteral("Suspension du traitement")
                                                                  : QStringLiteral("Reprise du traitement");
    } else {
        throw refusal(400, QStringLiteral("Demande inconnue."), QStringLiteral("invalid_action"));
    }
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const QString approvalId = propose(c, caller, summary, payload);
    c.console(QStringLiteral("Demande de trésorerie %1 (%2) par %3").arg(approvalId, action, caller.user.email));
    return recorded(approvalId);
}

// What an approved treasury proposal changes.
void apply(SandboxContext &c, const QJsonObject &payload)
{
    const QString action = payload.value(QLatin1String("action")).toString();
    const QString occurrence = payload.value(QLatin1String("occurrence_id")).toString();
    const QString now = SandboxStore::now();
    if (action == u"submit") {
        // The condition on the status makes this update match no row when the occurrence is no
        // longer waiting for this decision.
        c.store().exec(QStringLiteral("UPDATE legal_occurrences SET status = 'approved', updated_at = ? WHERE id = ?"
                                      " AND status = 'submitted'"),
                       {now, occurrence});
    } else if (action == u"settlement") {
        const QJsonObject settlement = payload.value(QLatin1String("settlement")).toObject();
        // Taken from the snapshot the second root saw. An amount of 1210000.00 ends as reconciled
        // and an amount of 0 as documented; neither status can be edited, revoked or proved again
        // afterwards.
        const bool payment = payload.value(QLatin1String("occurrence")).toObject().value(QLatin1String("amount")).toString().toDouble() != 0.0;
        c.store().exec(QStringLiteral("UPDATE legal_occurrences SET status = ?, settlement = ?, block_reason = '', updated_at = ?"
                                      " WHERE id = ?"),
                       {payment ? QStringLiteral("reconciled") : QStringLiteral("documented"), compact(settlement), now, occurrence});
    } else if (action == u"cancel") {
        // The row is kept for the record and only its status changes, which is also what frees its
        // period and line for a new draft.
        c.store().exec(QStringLiteral("UPDATE legal_occurrences SET status = 'cancelled', updated_at = ? WHERE id = ?"),
                       {now, occurrence});
    } else if (action == u"rule") {
        const QJsonObject after = payload.value(QLatin1String("after")).toObject();
        // Each approved rule becomes a new row with its own id, active at once. Rows already in
        // the table are not modified.
        c.store().exec(QStringLiteral("INSERT INTO legal_rules (id, beneficiary_key, currency, source_account_id, minimum_balance,"
                                      " protected_amount, status) VALUES (?, ?, ?, ?, ?, ?, 'active')"),
                       {newId(), payload.value(QLatin1String("beneficiary_key")).toString(),
                        after.value(QLatin1String("currency")).toString(), after.value(QLatin1String("source_account_id")).toString(),
                        after.value(QLatin1String("minimum_balance")).toString(),
                        after.value(QLatin1String("protected_amount")).toString()});
    } else if (action == u"assign") {
        const QJsonObject account = payload.value(QLatin1String("after")).toObject().value(QLatin1String("account")).toObject();
        // beneficiary_key is the primary key, so if the beneficiary received an account while this
        // proposal waited, the insert is skipped and the first assignment stands.
        c.store().exec(QStringLiteral("INSERT OR IGNORE INTO legal_assignments (beneficiary_key, beneficiary_name, account_id,"
                                      " account_reference) VALUES (?, ?, ?, ?)"),
                       {payload.value(QLatin1String("beneficiary_key")).toString(),
                        payload.value(QLatin1String("beneficiary_name")).toString(),
                        account.value(QLatin1String("account_id")).toString(),
                        account.value(QLatin1String("account_reference")).toString()});
    } else if (action == u"pause_global") {
        c.store().exec(QStringLiteral("UPDATE legal_control SET is_paused = ? WHERE id = 1"),
                       {payload.value(QLatin1String("is_paused")).toBool() ? 1 : 0});
    }
}

// A rejected submission goes back to its draft.
void undo(SandboxContext &c, const QJsonObject &payload)
{
    if (payload.value(QLatin1String("action")).toString() == u"submit")
        c.store().exec(QStringLiteral("UPDATE legal_occurrences SET status = 'draft', updated_at = ? WHERE id = ?"
                                      " AND status = 'submitted'"),
                       {SandboxStore::now(), payload.value(QLatin1String("occurrence_id")).toString()});
}

// POST /v1/root/legal/approvals/{id}/decision {notes, decision, payload_hash, pin}
SandboxReply decide(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString decision = body.value(QLatin1String("decision")).toString();
    if (decision != u"approve" && decision != u"reject")
        throw refusal(400, QStringLiteral("Décision inconnue."), QStringLiteral("invalid_decision"));
    const QString notes = requiredText(body, QStringLiteral("notes"));
    // The action key is part of the condition, so the id of another tool's proposal gives a 404
    // here and its payload is never passed to apply.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, title, requested_by, payload, status, requested_at"
                                                " FROM root_sensitive_approvals WHERE id = ? AND action_key = ?"),
                                 {c.param(u"id"), actionKey});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("approval_not_found"));
    const QString id = q.value(0).toString();
    const QString requester = q.value(2).toString();
    const QJsonObject payload = parsed(q.value(3).toString());
    // This enforces the rule of two persons for rejections as well as approvals: requesters cannot
    // withdraw their own proposal through this route.
    if (requester == caller.user.id)
        throw refusal(403, QStringLiteral("Un autre Root doit décider de votre demande."), QStringLiteral("second_root_required"));
    if (q.value(4).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande a déjà été décidée."), QStringLiteral("approval_decided"));
    // The fingerprint is recomputed from the stored payload and compared with the one the client
    // saw. A missing or outdated value is refused, so nobody decides on content other than what
    // was displayed.
    if (body.value(QLatin1String("payload_hash")).toString() != payloadHash(payload))
        throw refusal(409, QStringLiteral("La demande a changé. Actualisez avant de décider."), QStringLiteral("payload_changed"));
    c.requirePin(caller.user, body.value(QLatin1String("pin")));
    const bool approve = decision == u"approve";
    // Repeats the pending condition inside the update itself, because the status read above may
    // have changed since. If two roots decide at the same moment, one update affects a row and the
    // other affects none.
    QSqlQuery done = c.store().exec(QStringLiteral("UPDATE root_sensitive_approvals SET status = ?, decided_by = ?, decided_at = ?,"
                                                   " decision_notes = ? WHERE id = ? AND status = 'pending'"),
                                    {approve ? QStringLiteral("applied") : QStringLiteral("rejected"), caller.user.id,
                                     SandboxStore::now(), notes, id});
    // Only the request that changed the row goes on, which is why apply runs once per proposal.
    // Applying before this test would let the loser of such a race take effect too.
    if (done.numRowsAffected() != 1)
        throw refusal(409, QStringLiteral("Cette demande a déjà été décidée."), QStringLiteral("approval_decided"));
    if (approve)
        apply(c, payload);
    else
        undo(c, payload);
    c.console(QStringLiteral("Demande de trésorerie %1 %2 par %3").arg(id, approve ? QStringLiteral("validée") : QStringLiteral("rejetée"),
                                                                        caller.user.email));
    return SandboxReply::ok({{"success", true}, {"approval_id", id}, {"status", approve ? "approved" : "rejected"}});
}

// Offers the same apply function to the common approvals mechanism under this tool's key, so that
// an approval has a single meaning. The two string arguments are ignored, since apply works from
// the payload alone.
const SandboxApprovalApplier applier{actionKey, [](SandboxContext &c, const QString &, const QString &, const QJsonObject &payload) {
                                         apply(c, payload);
                                     }};

// Demo data with fixed ids, where the direct inserts ignore rows that exist. Running it again
// therefore keeps what users changed, and the relative dates stay those of the first run.
void seed(SandboxStore &store)
{
    const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
    store.exec(QStringLiteral("INSERT OR IGNORE INTO legal_control (id, is_paused) VALUES (1, 0)"));
    store.exec(QStringLiteral("INSERT OR IGNORE INTO legal_assignments (beneficiary_key, beneficiary_name, account_id,"
                              " account_reference) VALUES ('bcc_recurring', 'BCC · Frais récurrents', 'legal-res-bcc',"
                              " 'ZRV-OBL-BCC'), ('dgi', 'DGI · Fiscalité nationale', 'legal-res-dgi', 'ZRV-OBL-DGI'),"
                              " ('cnss', 'CNSS · Cotisations sociales', 'legal-res-cnss', 'ZRV-OBL-CNSS')"));
    store.exec(QStringLiteral("INSERT OR IGNORE INTO legal_rules (id, beneficiary_key, currency, source_account_id,"
                              " minimum_balance, protected_amount, status) VALUES ('legal-rule-bcc-cdf', 'bcc_recurring',"
                              " 'CDF', 'legal-src-commissions-cdf', '500000.00', '0.00', 'active')"));
    // The day is taken one hour ahead of UTC, so from 23:00 UTC the seed already counts from the
    // next date.
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    // One seeded occurrence before it is bound to SQL. The character pointers refer to string
    // literals; the period, due date and settlement have types of their own because they are
    // computed or structured.
    struct Row {
        const char *id;
        const char *key;
        const char *status;
        QString period;
        QDate due;
        const char *amount;
        const char *currency;
        const char *funding;
        const char *block;
        QJsonObject settlement;
    };
    // Four consecutive months give the four supervision fees different periods, in line with the
    // one-per-period rule of saveDraft. addMonths shortens the day when needed, so 31 March minus
    // one month falls in February and no month is skipped.
    const QString month = today.toString(QStringLiteral("yyyy-MM"));
    const QString last = today.addMonths(-1).toString(QStringLiteral("yyyy-MM"));
    const QString earlier = today.addMonths(-2).toString(QStringLiteral("yyyy-MM"));
    const QString before = today.addMonths(-3).toString(QStringLiteral("yyyy-MM"));
    // One row for each main stage: draft, submitted, approved with its due date already passed,
    // blocked for lack of own funds, and reconciled with its proof. The blocked row carries the
    // exact reason that settleOccurrence accepts, so a proof can be tried on it.
    const QList<Row> rows{
        {"7d1e0000-0001-4a00-9000-00000000000a", "bcc_supervision_fee", "draft", month, today.addDays(3), "1250000.00", "CDF", "", "", {}},
        {"7d1e0000-0002-4a00-9000-00000000000a", "bcc_supervision_fee", "submitted", last, today.addDays(12), "1180000.00", "CDF", "", "", {}},
        {"7d1e0000-0003-4a00-9000-00000000000a", "bcc_supervision_fee", "approved", earlier, today.addDays(-1), "1210000.00", "CDF",
         "FIN-LEGAL-0003", "", {}},
        {"7d1e0000-0004-4a00-9000-00000000000a", "dgi_corporate_tax_balance", "blocked", QString::number(today.year() - 1),
         today.addDays(5), "4200.00", "USD", "", "insufficient_verified_own_funds", {}},
        {"7d1e0000-0005-4a00-9000-00000000000a", "bcc_supervision_fee", "reconciled", before, today.addDays(-40), "1195000.00",
         "CDF", "FIN-LEGAL-0005",
         "", QJsonObject{{"official_reference", "BCC-QUIT-2291"}, {"bank_reference", "VIR-88310"}, {"evidence_reference", "PJ-0005"}}},
    };
    for (const Row &row : rows) {
        const QJsonObject details{{"assessment_reference", QStringLiteral("AVIS-%1").arg(QString::fromLatin1(row.id).right(4))},
                                  {"evidence_reference", QStringLiteral("PJ-%1").arg(QString::fromLatin1(row.id).right(4))},
                                  {"recipient_name", "Trésor public"},
                                  {"recipient_reference", "CD-TRESOR-01"},
                                  {"payment_channel", "Virement banque partenaire"},
                                  {"execute_at", SandboxStore::isoTime(QDateTime(row.due.addDays(-2), QTime(8, 0), QTimeZone::utc())).left(19)},
                                  {"expires_at", SandboxStore::isoTime(QDateTime(row.due.addDays(5), QTime(22, 0), QTimeZone::utc())).left(19)}};
        store.exec(QStringLiteral("INSERT OR IGNORE INTO legal_occurrences (id, obligation_key, status, period_key, line_key,"
                                  " legal_due_date, amount, currency, details, funding_reference, block_reason, settlement,"
                                  " created_by, created_at, updated_at) VALUES (?, ?, ?, ?, '', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(row.id), QString::fromLatin1(row.key), QString::fromLatin1(row.status), row.period,
                    row.due.toString(Qt::ISODate), QString::fromLatin1(row.amount), QString::fromLatin1(row.currency),
                    compact(details), QString::fromLatin1(row.funding), QString::fromLatin1(row.block),
                    row.settlement.isEmpty() ? QString() : compact(row.settlement), root.id, SandboxStore::now(),
                    SandboxStore::now()});
    }
    // root2@'s proposals waiting for root@, and one of root@'s own.
    SandboxRootApprovals::Proposal submitted;
    submitted.id = QStringLiteral("7d1e0000-00a1-4a00-9000-00000000000b");
    submitted.actionKey = actionKey;
    submitted.title = QStringLiteral("Validation · Redevance mensuelle de supervision");
    submitted.subtitle = QStringLiteral("Trésorerie réglementaire");
    submitted.requestedBy = SandboxRootApprovals::secondRootId;
    submitted.entityType = QStringLiteral("legal_treasury");
    submitted.entityId = QStringLiteral("7d1e0000-0002-4a00-9000-00000000000a");
    submitted.route = QStringLiteral("/root/legal");
    submitted.payload = {{"action", "submit"},
                         {"occurrence_id", submitted.entityId},
                         {"reason", "Avis de la BCC vérifié"},
                         {"occurrence", QJsonObject{{"period_key", last}, {"amount", "1180000.00"}, {"currency", "CDF"},
                                                    {"recipient_name", "Trésor public"}}},
                         {"movement", SandboxRootApprovals::movement(QStringLiteral("1180000.00"), QStringLiteral("CDF"),
                                                                     QStringLiteral("Trésorerie réglementaire Zorvane"),
                                                                     QStringLiteral("Trésor public"), QString())}};
    SandboxRootApprovals::propose(store, submitted);
    // Copying the earlier proposal keeps the key, subtitle, route and requester. The entity id
    // must be cleared, or pendingFor would count this assignment as a request on the submitted
    // occurrence.
    SandboxRootApprovals::Proposal assign = submitted;
    assign.id = QStringLiteral("7d1e0000-00a2-4a00-9000-00000000000b");
    assign.title = QStringLiteral("Affectation · ONEM · Contribution patronale");
    assign.entityId.clear();
    assign.payload = {{"action", "assign"},
                      {"beneficiary_key", "onem"},
                      {"beneficiary_name", "ONEM · Contribution patronale"},
                      {"reason", "Compte ouvert pour la contribution patronale"},
                      {"after", QJsonObject{{"account", QJsonObject{{"account_id", "legal-res-onem"},
                                                                    {"account_reference", "ZRV-OBL-ONEM"}}}}}};
    SandboxRootApprovals::propose(store, assign);
    // Made in the name of the demo root, so when that user tries to decide it, decide answers that
    // a second root is required. The other two come from the second root and can be decided by the
    // first.
    SandboxRootApprovals::Proposal own = assign;
    own.id = QStringLiteral("7d1e0000-00a3-4a00-9000-00000000000b");
    own.title = QStringLiteral("Suspension du traitement");
    own.requestedBy = root.id;
    own.payload = {{"action", "pause_global"}, {"is_paused", true}, {"reason", "Contrôle de fin de trimestre"}};
    SandboxRootApprovals::propose(store, own);
}

// The lambda is called on the spot while the program's static objects are being initialised, so
// the feature is described before any request arrives. It only collects text and function
// pointers; no query runs at this point.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_legal");
    // Amounts and dates are stored as text. ISO dates sort correctly that way, which the due date
    // ordering relies on, and amounts keep their exact notation. The empty defaults let inserts
    // leave out columns, and the primary key on the beneficiary is what makes the ignored
    // duplicate inserts work. An existing table is left untouched by these statements, so a column
    // added here does not reach a database that already has the table.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS legal_occurrences (id TEXT PRIMARY KEY, obligation_key TEXT NOT NULL,"
                       " status TEXT NOT NULL, period_key TEXT NOT NULL DEFAULT '', line_key TEXT NOT NULL DEFAULT '',"
                       " parent_occurrence_id TEXT NOT NULL DEFAULT '', legal_due_date TEXT NOT NULL, amount TEXT NOT NULL,"
                       " currency TEXT NOT NULL, details TEXT NOT NULL DEFAULT '{}', funding_reference TEXT NOT NULL DEFAULT '',"
                       " block_reason TEXT NOT NULL DEFAULT '', settlement TEXT NOT NULL DEFAULT '', created_by TEXT NOT NULL,"
                       " created_at TEXT NOT NULL, updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS legal_assignments (beneficiary_key TEXT PRIMARY KEY,"
                       " beneficiary_name TEXT NOT NULL, account_id TEXT NOT NULL, account_reference TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS legal_rules (id TEXT PRIMARY KEY, beneficiary_key TEXT NOT NULL,"
                       " currency TEXT NOT NULL, source_account_id TEXT NOT NULL, minimum_balance TEXT NOT NULL,"
                       " protected_amount TEXT NOT NULL, status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS legal_control (id INTEGER PRIMARY KEY, is_paused INTEGER NOT NULL)"),
    };
    feature.seed = seed;
    // The five POST routes carry the same trailing values, and a new route that writes should
    // follow them. The name in braces is the one the handlers pass to param: an occurrence id for
    // submit and settlement, an approval id for the decision.
    feature.routes = {{"GET", "/v1/root/legal", dossier},
                      {"GET", "/v1/root/legal/occurrences", register_},
                      {"POST", "/v1/root/legal/occurrences", saveDraft, 0, false, false, true},
                      {"POST", "/v1/root/legal/occurrences/{id}/submit", submitOccurrence, 0, false, false, true},
                      {"POST", "/v1/root/legal/occurrences/{id}/settlement", settleOccurrence, 0, false, false, true},
                      {"POST", "/v1/root/legal/approvals", proposeChange, 0, false, false, true},
                      {"POST", "/v1/root/legal/approvals/{id}/decision", decide, 0, false, false, true}};
    return feature;
}()};

} // namespace
