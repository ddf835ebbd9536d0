// The root's supervision of the network: agencies and cash points (list by
// type, status and search with their totals, the queue of files waiting
// for a decision, approval, rejection, status changes and creation), the
// typed agency rules (the minimum capital rule is held for a second root),
// the entity registry read in one answer (banks, agencies and cash points,
// commerces, institutions), the creation of a bank, the proposal of a
// bank's opening or closing (always held for a second root, through the
// common sensitive approvals), the decision on a commerce or institution
// request and the creation rules of entities by tier. No route moves
// money: an approval leaves the owner to pay his fees himself.
//
// Over the landed tables: agencies of the structures feature, banks of the
// banks feature (with the details the admin space keeps), organizations.
// Commerces are the organizations of type "commerce", institutions the
// others. Demo rows: an agency and a cash point awaiting approval with
// their files, a suspended cash point, the three active cash points of the
// other features, a pending commerce and a pending public institution, the
// agency rules and the creation rules.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cmath>
#include <functional>

using namespace SandboxHandlers;

namespace {

using SandboxRoot::recordAction;
using SandboxRoot::requireRoot;

// Money in this file is held as whole counts of units, so a literal amount is multiplied by this
// before it is stored or formatted: 50 * unit stands for fifty in the main currency.
constexpr qint64 unit = SandboxMoney::unitsPerWhole;

// A proposal is filed under one of these keys and the matching applier is registered under the
// same one. bankStatusPending also searches the approvals by the bank key, so proposal, search and
// applier have to go on sharing these constants rather than spelling the text again.
const QString bankStatusAction = QStringLiteral("root_bank_status_change");
const QString agencyRuleAction = QStringLiteral("root_agency_rule_change");

// Demo rows of this feature.
const QString pendingAgencyId = QStringLiteral("a9e20000-0001-4a00-8000-000000000001");
const QString pendingCabineId = QStringLiteral("a9e20000-0002-4a00-8000-000000000002");
const QString suspendedCabineId = QStringLiteral("a9e20000-0003-4a00-8000-000000000003");
// seed() uses this id twice, for the organization and for its documents, which is why it is fixed
// here instead of drawn with newId().
const QString pendingCommerceId = QStringLiteral("org-commerce-kin-market");
const QString pendingInstitutionId = QStringLiteral("org-etat-civil-gombe");

// The same three words are written out again in SQL, in the status filter and the summary of
// agencies() and in awaitingDecision. A new waiting word has to be added in all of those places,
// or a file would be counted as waiting in one answer and refused a decision in another.
bool isPendingWord(const QString &status)
{
    return status == u"pending" || status == u"pending_deposit" || status == u"pending_approval";
}

// A missing key and a value that is not a string both come back as empty text, since
// QJsonValue::toString gives an empty string for them. A body of {"status": 5} therefore reads
// like one without a status.
QString text(SandboxContext &c, const char *key)
{
    return c.body().value(QLatin1String(key)).toString().trimmed();
}

// Throws instead of returning an empty value, so callers can use the result without a check of
// their own. Text made of spaces counts as missing, because text() has already trimmed it.
QString requiredText(SandboxContext &c, const char *key, const QString &message)
{
    const QString value = text(c, key);
    if (value.isEmpty())
        throw refusal(400, message, QStringLiteral("invalid_request"));
    return value;
}

// The terms of a structure's tier, in units: opening fee and capital.
std::pair<qint64, qint64> tierTerms(const QString &tier)
{
    if (tier == u"diamond")
        return {200 * unit, 2500 * unit};
    if (tier == u"platinum")
        return {100 * unit, 1000 * unit};
    // Gold ends here, and so does any tier word not named above, an empty one included: a
    // structure without a known tier gets the 50 and 500 terms.
    return {50 * unit, 500 * unit};
}

// ---- structures ----------------------------------------------------------

const QString structureColumns = QStringLiteral(
    "a.id, a.name, a.agency_type, a.status, a.city, a.province, a.country_code, a.account_number, a.balance_units,"
    " a.balance_currency, a.tier, u.first_name, u.last_name, u.email, u.phone, b.name, a.approved_at, a.legal_name,"
    " (SELECT COUNT(*) FROM agency_locations l WHERE l.agency_id = a.id),"
    " (SELECT COUNT(*) FROM agency_staff s WHERE s.agency_id = a.id AND s.is_active = 1),"
    " (SELECT COUNT(*) FROM agency_routes r WHERE r.agency_id = a.id),"
    " (SELECT COUNT(*) FROM cabine_operations o WHERE o.agency_id = a.id)");
// The joins are LEFT so that a structure with no owner or no partner bank still appears, with
// nulls in those columns. The partner link is keyed by agency_id, so it adds at most one row per
// structure. The counting queries use this same clause, because the search conditions refer to
// columns of u.
const QString structureFrom = QStringLiteral(
    " FROM agencies a LEFT JOIN users u ON u.id = a.owner_user_id LEFT JOIN root_network_partner_banks pb ON pb.agency_id = a.id"
    " LEFT JOIN banks_partners b ON b.bank_id = pb.bank_id");

// Reads the current row of a query made with structureColumns, by position: 0 is the id, 16 the
// approval time, 18 to 21 the four subquery counts. A column added in the middle of that list
// shifts every index after it, so add new ones at its end. The caller must have moved the query
// onto a row.
QJsonObject structureJson(QSqlQuery &q)
{
    // Neither amount is a column of the row; both follow from the tier at the moment of reading. A
    // platinum structure shows an opening fee of 100 and a capital of 1000.
    const auto [fee, capital] = tierTerms(q.value(10).toString());
    // With a LEFT JOIN that found no user both names are null and read as empty text; trimming
    // then removes the space left between them. It also tidies the case where just one of the two
    // names is filled.
    const QString owner = (q.value(11).toString() + u' ' + q.value(12).toString()).trimmed();
    // root_approved is taken from approved_at and not from the status. The two answer different
    // questions: pending_deposit is carried both by files still waiting for root and by files root
    // has approved, and a structure suspended after its approval still reports true.
    QJsonObject row{{"agency_id", q.value(0).toString()},
                    {"agency_name", q.value(1).toString()},
                    {"agency_type", q.value(2).toString()},
                    {"status", q.value(3).toString()},
                    {"legal_name", q.value(17).toString()},
                    {"owner_name", owner},
                    {"owner_email", q.value(13).toString()},
                    {"owner_phone", q.value(14).toString()},
                    {"city", q.value(4).toString()},
                    {"province", q.value(5).toString()},
                    {"country_code", q.value(6).toString()},
                    {"zorvane_account_number", q.value(7).toString()},
                    {"current_balance", SandboxMoney::text(q.value(8).toLongLong())},
                    {"balance_currency", q.value(9).toString()},
                    {"minimum_capital_amount", SandboxMoney::text(capital)},
                    {"capital_currency", "USD"},
                    {"opening_fee_amount", SandboxMoney::text(fee)},
                    {"root_approved", !q.value(16).isNull()},
                    {"location_count", q.value(18).toInt()},
                    {"staff_count", q.value(19).toInt()},
                    {"route_count", q.value(20).toInt()},
                    {"cash_operation_count", q.value(21).toInt()}};
    // The key is left out altogether when there is no partner bank, so a reader tests for its
    // presence rather than for an empty name.
    if (!q.value(15).toString().isEmpty())
        row.insert("bank_name", q.value(15).toString());
    return row;
}

// LIKE over a typed text, its wildcards taken as they are.
QString likePattern(const QString &search)
{
    QString escaped = search;
    // The backslash is doubled first. Done last, it would also double the backslashes just placed
    // before % and _, and those would act as wildcards again. A search for 50%_a becomes 50\%\_a,
    // which matches those very characters.
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'%', QStringLiteral("\\%")).replace(u'_', QStringLiteral("\\_"));
    // Lower-cased because the name, e-mail, owner and city columns are compared through lower().
    // The outer percent signs, added after the escaping, are the real wildcards and make this a
    // "contains" search.
    return u'%' + escaped.toLower() + u'%';
}

// GET /v1/root/agencies?limit&offset&status&agency_type&search
SandboxReply agencies(SandboxContext &c)
{
    requireRoot(c);
    // The always-true condition lets each filter below be appended as " AND ...", whichever of
    // them are present. Conditions and values are added in the same step, so the placeholders and
    // the list stay in the same order.
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantList values;
    const QString type = c.query(QStringLiteral("agency_type")).trimmed();
    // The type is compared as typed and is not checked against a list: an unknown type gives an
    // empty page and a total of 0, not a refusal.
    if (!type.isEmpty()) {
        where += QStringLiteral(" AND a.agency_type = ?");
        values.append(type);
    }
    const QString status = c.query(QStringLiteral("status")).trimmed();
    // Just this word is widened. status=pending_approval, for example, goes through the plain
    // comparison below and lists the rows holding exactly that word.
    if (status == u"pending_deposit") {
        // "À valider" covers every waiting word.
        where += QStringLiteral(" AND a.status IN ('pending', 'pending_deposit', 'pending_approval')");
    } else if (!status.isEmpty()) {
        where += QStringLiteral(" AND a.status = ?");
        values.append(status);
    }
    const QString search = c.query(QStringLiteral("search")).trimmed();
    if (!search.isEmpty()) {
        // Once the C++ escape is resolved the SQL reads ESCAPE '\', a single character, as SQLite
        // demands. It has to be the same character that likePattern puts before the wildcards.
        const QString like = QStringLiteral(" LIKE ? ESCAPE '\\'");
        where += QStringLiteral(" AND (lower(a.name)") + like + QStringLiteral(" OR lower(COALESCE(u.email, ''))") + like
            + QStringLiteral(" OR lower(COALESCE(u.first_name || ' ' || u.last_name, ''))") + like
            + QStringLiteral(" OR lower(COALESCE(a.city, ''))") + like + QStringLiteral(" OR COALESCE(a.account_number, '')") + like
            + QStringLiteral(" OR COALESCE(u.phone, '')") + like + u')';
        // One pattern for each of the six LIKE placeholders above: name, e-mail, full name, city,
        // account number and phone. Searching one more column means raising this count too, or the
        // values appended afterwards would land on the wrong placeholders.
        for (int i = 0; i < 6; ++i)
            values.append(likePattern(search));
    }
    const int limit = SandboxRoot::limitOf(c, 120);
    // A missing or non-numeric offset converts to 0 and a negative one is raised to 0, so
    // offset=-5 and offset=abc both start at the first row.
    const int offset = qMax(0, c.query(QStringLiteral("offset")).toInt());
    // Counted with the same filter but before the page bounds are added, so it is the number of
    // matches over all pages: with 130 matches and a limit of 50, each page reports 130.
    const int total = c.store().scalar(QStringLiteral("SELECT COUNT(*)") + structureFrom + where, values).toInt();
    // The page bounds go into a copy, after the filter values, because LIMIT and OFFSET are the
    // last two placeholders of the list query.
    QVariantList paged = values;
    paged << limit << offset;
    // Newest first. The id breaks ties between rows created at the same instant, as the two
    // waiting demo files are; without it their order could change between two pages, and a row
    // could be shown twice or skipped.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + structureColumns + structureFrom + where
                                     + QStringLiteral(" ORDER BY a.created_at DESC, a.id LIMIT ? OFFSET ?"),
                                 paged);
    QJsonArray list;
    while (q.next())
        list.append(structureJson(q));
    // These counts cover the whole table, whatever the filter and the page, so they do not add up
    // to `total`. The condition is joined into the SQL as text, so pass fixed wording here and
    // never a value from the request.
    auto count = [&c](const QString &condition) {
        return c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM agencies WHERE ") + condition).toInt();
    };
    const QJsonObject summary{{"cabines_total", count(QStringLiteral("agency_type = 'cabine'"))},
                              {"agencies_total", count(QStringLiteral("agency_type = 'agency'"))},
                              {"active_total", count(QStringLiteral("status = 'active'"))},
                              {"pending_total", count(QStringLiteral("status IN ('pending', 'pending_deposit', 'pending_approval')"))}};
    return SandboxReply::ok({{"success", true}, {"agencies", list}, {"summary", summary}, {"total", total},
                             {"limit", limit}, {"offset", offset}});
}

// The status alone does not tell who is waiting for root: approveAgency leaves an approved file in
// pending_deposit until its owner pays. The empty approved_at is what keeps such a file out of the
// queue. The pending_total of agencies() goes by status alone and can therefore be larger than the
// total given here.
const QString awaitingDecision =
    QStringLiteral(" WHERE a.approved_at IS NULL AND a.status IN ('pending', 'pending_deposit', 'pending_approval')");

// GET /v1/root/agencies/pending?limit&offset
SandboxReply pendingAgencies(SandboxContext &c)
{
    requireRoot(c);
    const int limit = SandboxRoot::limitOf(c, 50);
    const int offset = qMax(0, c.query(QStringLiteral("offset")).toInt());
    // Oldest first, the reverse of agencies(), so the file that has waited longest comes at the
    // top. The id settles equal dates here as well.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + structureColumns + structureFrom + awaitingDecision
                                     + QStringLiteral(" ORDER BY a.created_at, a.id LIMIT ? OFFSET ?"),
                                 {limit, offset});
    QJsonArray list;
    while (q.next())
        list.append(structureJson(q));
    const int total = c.store().scalar(QStringLiteral("SELECT COUNT(*)") + structureFrom + awaitingDecision).toInt();
    return SandboxReply::ok({{"success", true}, {"agencies", list}, {"total", total}});
}

// The structure named by the body's `agency_id`: its status.
QString structureStatus(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status FROM agencies WHERE id = ?"), {id});
    // An unknown id ends the request here with a 404, so whoever gets a status back knows that the
    // row exists. agencyStatus calls this function for that check alone.
    if (!q.next())
        throw refusal(404, QStringLiteral("Structure introuvable."), QStringLiteral("agency_not_found"));
    return q.value(0).toString();
}

// The gate shared by approval and rejection: it either throws or lets the handler go on. Both
// callers ignore the returned status and rely on the throw.
QString awaitingStructure(SandboxContext &c, const QString &id)
{
    const QString status = structureStatus(c, id);
    const bool approved = c.store().scalar(QStringLiteral("SELECT approved_at IS NOT NULL FROM agencies WHERE id = ?"), {id}).toBool();
    // Both tests are needed. After a first approval the status is pending_deposit, still a waiting
    // word, and the filled approved_at is what turns a second approval into a 409. After a
    // rejection approved_at is still null, and the word "closed" is what stops a second decision.
    if (!isPendingWord(status) || approved)
        throw refusal(409, QStringLiteral("Ce dossier n’attend plus de décision."), QStringLiteral("agency_not_pending"));
    return status;
}

// POST /v1/root/agencies/approve {agency_id}
SandboxReply approveAgency(SandboxContext &c)
{
    // The caller is kept, unlike in the reading routes, because the recorded action and the
    // console line below name who decided.
    const SandboxCaller caller = requireRoot(c);
    const QString id = requiredText(c, "agency_id", QStringLiteral("Structure requise."));
    // Has to come before the write: the UPDATE below matches on the id alone and would give a
    // closed or active structure a new approval date and push it back to pending_deposit.
    awaitingStructure(c, id);
    // Approved, the owner still confirms his fees and pays his capital.
    c.store().exec(QStringLiteral("UPDATE agencies SET approved_at = ?, status = 'pending_deposit' WHERE id = ?"),
                   {SandboxStore::now(), id});
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("agency"), id, QStringLiteral("approve"), QString());
    c.console(QStringLiteral("Dossier de structure %1 approuvé par %2.").arg(id, caller.user.email));
    return SandboxReply::ok({{"success", true}, {"message", "Dossier approuvé."}});
}

// POST /v1/root/agencies/reject {agency_id}
SandboxReply rejectAgency(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString id = requiredText(c, "agency_id", QStringLiteral("Structure requise."));
    awaitingStructure(c, id);
    // approved_at stays null. If agencyStatus later sets this structure back to pending_deposit,
    // it meets both conditions of awaitingDecision again and returns to the queue for a fresh
    // decision.
    c.store().exec(QStringLiteral("UPDATE agencies SET status = 'closed' WHERE id = ?"), {id});
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("agency"), id, QStringLiteral("reject"), QString());
    return SandboxReply::ok({{"success", true}, {"message", "La structure a été rejetée."}});
}

// The words root may write by hand, shared by agencyStatus and createAgency. Of the three waiting
// words just pending_deposit is accepted; "pending" and "pending_approval" can be read and
// filtered on but are refused here with a 400.
const QStringList settableStatuses{QStringLiteral("active"), QStringLiteral("pending_deposit"), QStringLiteral("suspended"),
                                   QStringLiteral("closed")};

// PUT /v1/root/agencies/status {agency_id, status}
SandboxReply agencyStatus(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString id = requiredText(c, "agency_id", QStringLiteral("Structure requise."));
    const QString status = text(c, "status");
    if (!settableStatuses.contains(status))
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    // The result is dropped on purpose; the call is there for its 404. Without it the UPDATE would
    // match no row for an unknown id and the route would still answer with success.
    structureStatus(c, id);
    // Changes the status and nothing else. A structure with an approval date keeps it, so moving
    // an approved one to pending_deposit does not put it back in the queue of files to decide.
    c.store().exec(QStringLiteral("UPDATE agencies SET status = ? WHERE id = ?"), {status, id});
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("agency"), id, status, QString());
    return SandboxReply::ok({{"success", true}, {"message", "Statut mis à jour."}});
}

// Draws a fixed prefix of 4 digits and 11 random ones, 15 in all like the demo numbers, and starts
// over as long as a structure already holds the result. The number is not reserved, so use it in
// the INSERT that follows, as createAgency does, rather than keeping it for later.
QString newAccountNumber(SandboxContext &c)
{
    for (;;) {
        QString number = QStringLiteral("2431");
        // bounded(10) excludes its upper bound, so each draw is a digit from 0 to 9. The number is
        // kept as text and is not meant for arithmetic.
        for (int i = 0; i < 11; ++i)
            number += QChar(u'0' + QRandomGenerator::global()->bounded(10));
        // scalar() gives an invalid value when no row matches. "SELECT 1 ..." with isValid() is
        // the existence test used throughout this file.
        if (!c.store().scalar(QStringLiteral("SELECT 1 FROM agencies WHERE account_number = ?"), {number}).isValid())
            return number;
    }
}

// POST /v1/root/agencies {owner_user_id, agency_name, legal_name, partner_bank_id, status}
SandboxReply createAgency(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString ownerRef = requiredText(c, "owner_user_id", QStringLiteral("Indiquez le propriétaire."));
    const QString name = requiredText(c, "agency_name", QStringLiteral("Indiquez le nom de l’agence."));
    // owner_user_id may hold a user's id or his e-mail. It is tried as an id first and looked up
    // as an address when no user has that id; past this point only owner->id is used, so the
    // stored reference is an id in both cases.
    std::optional<SandboxUser> owner = c.userById(ownerRef);
    if (!owner)
        owner = c.userByEmail(ownerRef);
    if (!owner)
        throw refusal(404, QStringLiteral("Propriétaire introuvable."), QStringLiteral("owner_not_found"));
    // An agency created without a status starts as active. A status that is given but unknown is
    // refused rather than replaced by this default.
    QString status = text(c, "status");
    if (status.isEmpty())
        status = QStringLiteral("active");
    if (!settableStatuses.contains(status))
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    // Absent and null both mean "no partner bank". Anything else has to name an existing bank: a
    // number or a blank string is looked up as empty text instead of being taken for no bank.
    const QJsonValue bankValue = c.body().value(QLatin1String("partner_bank_id"));
    QVariant bank;
    if (!bankValue.isNull() && !bankValue.isUndefined()) {
        const QString bankId = bankValue.toString().trimmed();
        if (!c.store().scalar(QStringLiteral("SELECT 1 FROM banks_partners WHERE bank_id = ?"), {bankId}).isValid())
            throw refusal(404, QStringLiteral("Banque partenaire introuvable."), QStringLiteral("bank_not_found"));
        bank = bankId;
    }
    // The comparison ignores case and covers the whole table, so a cash point or a closed
    // structure with the same name also blocks the creation. It runs before the first INSERT, so a
    // refusal leaves nothing behind.
    if (c.store().scalar(QStringLiteral("SELECT 1 FROM agencies WHERE lower(name) = lower(?)"), {name}).isValid())
        throw refusal(409, QStringLiteral("Une structure porte déjà ce nom."), QStringLiteral("agency_exists"));
    const QString id = newId();
    // One instant serves the approval, the activation and the creation, so the three dates of a
    // new agency agree exactly.
    const QString now = SandboxStore::now();
    // approved_at is filled whatever the status: an agency that root creates as pending_deposit
    // counts as approved and does not enter the queue. The activation date is set for "active" and
    // left null for the other statuses. Every agency made here starts in the gold tier with a
    // balance of 0.
    c.store().exec(QStringLiteral("INSERT INTO agencies (id, owner_user_id, name, agency_type, legal_name, status, tier, country_code,"
                                  " city, province, account_number, balance_units, opening_fee_paid, approved_at,"
                                  " activation_completed_at, created_at) VALUES (?, ?, ?, 'agency', ?, ?, 'gold',"
                                  " 'CD', 'Kinshasa', 'Kinshasa', ?, 0, 0, ?, ?, ?)"),
                   {id, owner->id, name, text(c, "legal_name"), status, newAccountNumber(c), now,
                    status == u"active" ? QVariant(now) : QVariant(), now});
    // The partner bank lives in a table of its own and not in the agency's row. With no bank there
    // is no link row, the LEFT JOIN of structureFrom yields null and structureJson leaves
    // bank_name out.
    if (!bank.isNull())
        c.store().exec(QStringLiteral("INSERT INTO root_network_partner_banks (agency_id, bank_id) VALUES (?, ?)"), {id, bank});
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("agency"), id, QStringLiteral("create"), name);
    return SandboxReply::ok({{"success", true}, {"agency_id", id}, {"message", "Agence créée."}});
}

// ---- agency rules --------------------------------------------------------

const QString ruleColumns = QStringLiteral(
    "rule_id, rule_key, rule_name, description, value_type, value_text, currency, is_active, requires_second_approval, updated_at");

// Reads a row selected with ruleColumns, by position. Optional texts are left out of the answer
// when empty, and the value goes under a key that depends on its type.
QJsonObject ruleJson(QSqlQuery &q)
{
    const QString type = q.value(4).toString();
    const QString value = q.value(5).toString();
    QJsonObject rule{{"rule_id", q.value(0).toInt()},
                     {"rule_key", q.value(1).toString()},
                     {"rule_name", q.value(2).toString()},
                     {"value_type", type},
                     {"is_active", q.value(7).toBool()},
                     {"requires_second_approval", q.value(8).toBool()},
                     {"updated_at", q.value(9).toString()}};
    if (!q.value(3).toString().isEmpty())
        rule.insert("description", q.value(3).toString());
    if (!q.value(6).toString().isEmpty())
        rule.insert("currency", q.value(6).toString());
    // Every value is stored as text and gets its JSON type back here: type "integer" with "3"
    // becomes value_integer 3, and "boolean" is true for the exact text "true" alone. These
    // branches mirror those of ruleValueText, so a new type has to be added to both.
    if (type == u"boolean")
        rule.insert("value_boolean", value == u"true");
    else if (type == u"integer")
        rule.insert("value_integer", value.toLongLong());
    else if (type == u"decimal")
        rule.insert("value_decimal", value.toDouble());
    else
        rule.insert("value_string", value);
    return rule;
}

// GET /v1/root/agency-rules
SandboxReply agencyRules(SandboxContext &c)
{
    requireRoot(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ruleColumns + QStringLiteral(" FROM root_network_agency_rules ORDER BY rule_id"));
    QJsonArray rules;
    while (q.next())
        rules.append(ruleJson(q));
    return SandboxReply::ok({{"success", true}, {"rules", rules}});
}

// The stored text of a rule's value, checked against its type.
QString ruleValueText(const QString &type, const QJsonValue &value)
{
    // Built once and thrown from several branches, so that every mismatch between type and value
    // gives the same error code. An unknown type has a code of its own, at the end.
    const SandboxRefusal invalid = refusal(400, QStringLiteral("Valeur invalide pour ce type de règle."), QStringLiteral("invalid_rule_value"));
    if (type == u"boolean") {
        // Just a JSON boolean passes. The string "true" and the number 1 are refused, not
        // converted.
        if (!value.isBool())
            throw invalid;
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    if (type == u"integer") {
        const double number = value.toDouble(std::nan(""));
        // isDouble() rejects strings such as "3"; the comparison with the truncated value rejects
        // fractions. So 3 and 3.0 both pass, while 3.5 does not.
        if (!value.isDouble() || !std::isfinite(number) || std::trunc(number) != number)
            throw invalid;
        // Converted to a whole number before it is written, so the text has no decimal part: 3.0
        // is stored as "3", which ruleJson can read back with toLongLong.
        return QString::number(qint64(number));
    }
    if (type == u"decimal") {
        const double number = value.toDouble(std::nan(""));
        // Zero passes, a negative number does not.
        if (!value.isDouble() || !std::isfinite(number) || number < 0)
            throw invalid;
        // The shortest form writes just the digits needed to read the same number back, and 'f'
        // keeps it free of an exponent: 500 is stored as "500" and 0.1 as "0.1", with no trailing
        // noise.
        return QString::number(number, 'f', QLocale::FloatingPointShortest);
    }
    if (type == u"string") {
        if (!value.isString())
            throw invalid;
        // Kept exactly as sent, surrounding spaces included. An empty string is a valid value for
        // this type.
        return value.toString();
    }
    // Also reached when value_type is missing, since text() then gives an empty type.
    throw refusal(400, QStringLiteral("Type de règle inconnu."), QStringLiteral("invalid_rule_type"));
}

// The one place where a saved rule is written, reached at once from saveAgencyRule or later from
// ruleApplier. It trusts its text to have passed ruleValueText. Name, description, currency and
// the second-approval flag are not touched.
void applyRule(SandboxStore &store, int ruleId, const QString &valueText, bool active)
{
    store.exec(QStringLiteral("UPDATE root_network_agency_rules SET value_text = ?, is_active = ?, updated_at = ? WHERE rule_id = ?"),
               {valueText, active ? 1 : 0, SandboxStore::now(), ruleId});
}

// POST /v1/root/agency-rules {rule_id?, rule_key, rule_name, description?, value_type, value, currency?, is_active}
SandboxReply saveAgencyRule(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString key = requiredText(c, "rule_key", QStringLiteral("Clé de règle requise."));
    const QString type = text(c, "value_type");
    // Checked against the type the client announces, before the rule is read. The comparison with
    // the stored type further down makes that check count for the rule itself.
    const QString value = ruleValueText(type, c.body().value(QLatin1String("value")));
    // A missing is_active, or one that is not a boolean, counts as true, so a client that wants a
    // rule to stay switched off has to send false each time it saves.
    const bool active = c.body().value(QLatin1String("is_active")).toBool(true);
    // The rule is found by its key, which is unique in the table; a rule_id, rule_name or currency
    // in the body is not read. This route changes existing rules and creates none.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + ruleColumns + QStringLiteral(" FROM root_network_agency_rules WHERE rule_key = ?"),
                                 {key});
    if (!q.next())
        throw refusal(404, QStringLiteral("Règle introuvable."), QStringLiteral("rule_not_found"));
    const int ruleId = q.value(0).toInt();
    // Without this a value checked as one type could be stored in a rule of another. The string
    // "abc" saved into an integer rule would then be read by ruleJson as 0.
    if (q.value(4).toString() != type)
        throw refusal(409, QStringLiteral("Le type de la règle a changé. Actualisez la liste."), QStringLiteral("rule_type_changed"));
    // A held rule keeps its current value for now. The new one travels in the payload of a
    // proposal, and ruleApplier writes it. In the demo rows this concerns agency_minimum_capital.
    if (q.value(8).toBool()) {
        SandboxRootApprovals::Proposal proposal;
        proposal.actionKey = agencyRuleAction;
        proposal.title = QStringLiteral("Règle des agences : ") + q.value(2).toString();
        // An amount of money reads as the wallet shows one ("500,00 USD"),
        // any other value as it is stored.
        const QString currency = q.value(6).toString();
        const auto valueWords = [&](const QString &stored) {
            // The currency is tested first, so a rule counted in something other than money is not
            // parsed as an amount. Text that does not parse gives nullopt and falls back to the
            // stored form on the next line, so a proposal still gets its subtitle.
            const std::optional<qint64> units = SandboxMoney::isCurrency(currency)
                ? SandboxMoney::parseText(stored, true)
                : std::nullopt;
            return units ? SandboxMoney::shown(*units, currency) : (stored + u' ' + currency).trimmed();
        };
        // Both values go into a single arg() call, which replaces the two marks at once. With two
        // chained calls, a string rule whose old value contained "%2" would have the new value
        // inserted inside it.
        proposal.subtitle = QStringLiteral("%1 → %2").arg(valueWords(q.value(5).toString()), valueWords(value));
        proposal.requestedBy = caller.user.id;
        proposal.entityType = QStringLiteral("agency_rule");
        // The rule's number travels as text, the form a proposal's entity id has; ruleApplier
        // turns it back with toInt().
        proposal.entityId = QString::number(ruleId);
        proposal.route = QStringLiteral("/root/agency-rules");
        // ruleApplier reads "value" and "is_active" from "changes", so those names must match on
        // both sides. "before" is not used when the change is applied.
        proposal.payload = {{"kind", "agency_rule"},
                            {"rule_key", key},
                            {"before", QJsonObject{{"value", q.value(5).toString()}}},
                            {"changes", QJsonObject{{"value", value}, {"is_active", active}}}};
        const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
        c.console(QStringLiteral("Règle %1 proposée à %2 par %3").arg(key, value, caller.user.email));
        return SandboxReply::ok({{"success", true},
                                 {"requires_second_approval", true},
                                 {"approval_id", approvalId},
                                 {"message", "Demande en attente de validation par un autre root."}});
    }
    // Reached for rules that need no second root: the value takes effect in this request, and the
    // action is recorded under the rule's key.
    applyRule(c.store(), ruleId, value, active);
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("agency_rule"), key, QStringLiteral("update"), value);
    return SandboxReply::ok({{"success", true}, {"requires_second_approval", false}, {"message", "Règle mise à jour"}});
}

// Finishes what the held branch of saveAgencyRule began, with the payload stored there. It copies
// agencyRuleAction while the program starts. Objects of one file are initialized in the order they
// are written, so the action keys have to stay above the appliers.
const SandboxApprovalApplier ruleApplier{
    agencyRuleAction, [](SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload) {
        const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
        // The value was checked against its type when it was proposed and is written here as it
        // stands.
        applyRule(c.store(), entityId.toInt(), changes.value(QLatin1String("value")).toString(),
                  changes.value(QLatin1String("is_active")).toBool(true));
    }};

// ---- entity registry -----------------------------------------------------

bool bankStatusPending(SandboxContext &c, const QString &bankId)
{
    // Counts proposals still undecided for this bank under the bank action key. The count feeds
    // the operational_change_pending mark in bankEntries and stops bankStatus from filing a second
    // proposal; once a proposal leaves the "pending" state the bank can be proposed again.
    return c.store()
               .scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE status = 'pending' AND action_key = ?"
                                      " AND entity_id = ?"),
                       {bankStatusAction, bankId})
               .toInt()
        > 0;
}

// Unlike structureColumns this text already holds its FROM clause, so callers add just a WHERE or
// an ORDER BY. A bank without a details row counts as active, takes its own name as legal name and
// has empty contacts. bankEntries and bankStatus both read it by position: 1 is the name, 6 the
// active flag.
const QString bankColumns = QStringLiteral(
    "b.bank_id, b.name, b.country_code, b.swift_bic, b.subscription_status, b.certification_status, COALESCE(d.is_active, 1),"
    " COALESCE(d.legal_name, b.name), COALESCE(d.contact_phone, ''), COALESCE(d.contact_email, ''),"
    " (SELECT COUNT(*) FROM banks_branches r WHERE r.bank_id = b.bank_id),"
    " (SELECT COUNT(*) FROM banks_staff s WHERE s.bank_id = b.bank_id AND s.is_active = 1)"
    " FROM banks_partners b LEFT JOIN admin_bank_details d ON d.bank_id = b.bank_id");

QJsonArray bankEntries(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + bankColumns + QStringLiteral(" ORDER BY b.name"));
    QJsonArray list;
    while (q.next()) {
        const QString id = q.value(0).toString();
        QJsonObject bank{{"bank_id", id},
                         {"bank_name", q.value(1).toString()},
                         {"legal_name", q.value(7).toString()},
                         {"country_code", q.value(2).toString()},
                         {"swift_bic", q.value(3).toString()},
                         {"subscription_status", q.value(4).toString()},
                         {"certification_status", q.value(5).toString()},
                         {"is_active", q.value(6).toBool()},
                         {"contact_phone", q.value(8).toString()},
                         {"contact_email", q.value(9).toString()},
                         {"branch_count", q.value(10).toInt()},
                         {"staff_count", q.value(11).toInt()}};
        // Present only while a proposal waits. The test runs one more query for each bank listed.
        if (bankStatusPending(c, id))
            bank.insert("operational_change_pending", true);
        list.append(bank);
    }
    return list;
}

QJsonArray agencyEntries(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + structureColumns + structureFrom
                                 + QStringLiteral(" ORDER BY a.created_at DESC, a.id LIMIT 500"));
    QJsonArray list;
    while (q.next())
        list.append(structureJson(q));
    return list;
}

QJsonArray organizationEntries(SandboxContext &c, bool commerces)
{
    // One query serves both sections. In SQLite the inner comparison yields 1 or 0 and is compared
    // with the bound flag: true keeps the commerces, false every other type. The two subqueries
    // count all documents and those accepted, so the demo commerce shows 3 documents, 2 of them
    // verified.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT o.id, o.name, o.organization_type, o.status, o.account_number, u.email, u.phone, u.first_name,"
                       " u.last_name, n.reason, o.fields,"
                       " (SELECT COUNT(*) FROM organization_documents d WHERE d.organization_id = o.id),"
                       " (SELECT COUNT(*) FROM organization_documents d WHERE d.organization_id = o.id AND d.status IN ('verified', 'approved'))"
                       " FROM organizations o LEFT JOIN users u ON u.id = o.owner_id"
                       " LEFT JOIN root_network_entity_notes n ON n.organization_id = o.id WHERE (o.organization_type = 'commerce') = ?"
                       " ORDER BY o.created_at DESC, o.id"),
        {commerces});
    QJsonArray list;
    while (q.next()) {
        // The details are JSON kept as text. Text that does not parse gives an empty object, and a
        // key missing from it gives an undefined value, which QJsonObject does not store. Such
        // details are therefore absent from the entry rather than null.
        const QJsonObject fields = QJsonDocument::fromJson(q.value(10).toString().toUtf8()).object();
        // Three of the keys change their name with the section, so a commerce has merchant_id
        // where an institution has organization_id. entity_id is the same in both and is the name
        // entityRequestStatus expects back.
        QJsonObject entry{{commerces ? "merchant_id" : "organization_id", q.value(0).toString()},
                          {"entity_id", q.value(0).toString()},
                          {commerces ? "business_name" : "name", q.value(1).toString()},
                          {commerces ? "business_type" : "organization_type", q.value(2).toString()},
                          {"status", q.value(3).toString()},
                          {"zorvane_account_number", q.value(4).toString()},
                          {"owner_email", q.value(5).toString()},
                          {"owner_phone", q.value(6).toString()},
                          {"first_name", q.value(7).toString()},
                          {"last_name", q.value(8).toString()},
                          {"legal_name", fields.value(QLatin1String("legal_name"))},
                          {"registration_number", fields.value(QLatin1String("registration_number"))},
                          {"city", fields.value(QLatin1String("city"))},
                          {"province", fields.value(QLatin1String("province"))},
                          {"contact_phone", fields.value(QLatin1String("contact_phone"))},
                          {"document_count", q.value(11).toInt()},
                          {"verified_document_count", q.value(12).toInt()}};
        // The note table holds one row per organization, so there is a single reason, and the
        // current status decides its name: after a closing it is a rejection reason, otherwise a
        // validation note.
        const QString reason = q.value(9).toString();
        if (!reason.isEmpty())
            entry.insert(q.value(3).toString() == u"closed" ? "rejection_reason" : "validation_notes", reason);
        list.append(entry);
    }
    return list;
}

// GET /v1/root/entities: the four sections, each read on its own; a
// section that fails is named in `section_errors` while the others stand.
SandboxReply entities(SandboxContext &c)
{
    // Stays outside the try below. Inside it, a refused caller could end up as an unavailable
    // section instead of getting the refusal itself.
    requireRoot(c);
    QJsonObject answer{{"success", true}};
    QJsonObject errors;
    // The readers are stored here and run later in the loop. They hold the context by reference,
    // which is valid because they do not outlive this call. The order of the array is the order of
    // reading.
    const std::pair<const char *, std::function<QJsonArray()>> sections[] = {
        {"banks", [&c] { return bankEntries(c); }},
        {"agencies", [&c] { return agencyEntries(c); }},
        {"commerces", [&c] { return organizationEntries(c, true); }},
        {"institutions", [&c] { return organizationEntries(c, false); }},
    };
    for (const auto &[key, read] : sections) {
        try {
            // read() builds its whole list before anything is inserted. If it throws halfway the
            // answer has no key for that section, rather than a partial list, and the loop goes on
            // with the next one.
            answer.insert(QLatin1String(key), read());
        } catch (const std::exception &) {
            errors.insert(QLatin1String(key), QStringLiteral("Section indisponible."));
        }
    }
    answer.insert("section_errors", errors);
    answer.insert("truncated_sections", QJsonArray());
    return SandboxReply::ok(answer);
}

// POST /v1/root/banks {bank_name, legal_name, contact_phone, contact_email}
SandboxReply createBank(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString name = requiredText(c, "bank_name", QStringLiteral("Indiquez le nom de la banque."));
    // Case is ignored, so a name that differs just in capitals is refused as well. Both INSERTs
    // come after this check.
    if (c.store().scalar(QStringLiteral("SELECT 1 FROM banks_partners WHERE lower(name) = lower(?)"), {name}).isValid())
        throw refusal(409, QStringLiteral("Une banque porte déjà ce nom."), QStringLiteral("bank_exists"));
    const QString legal = text(c, "legal_name");
    const QString id = newId();
    // The bank starts provisional, on trial and awaiting certification, with an empty swift_bic.
    // Its identity goes here and its contacts into admin_bank_details, under the same id, which
    // the two tables are joined on.
    c.store().exec(QStringLiteral("INSERT INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                                  " subscription_status, certification_status) VALUES (?, ?, 'CD', '', 1, 'trial', 'pending_review')"),
                   {id, name});
    // The legal name falls back to the bank's name, the same replacement that bankColumns makes
    // for a bank without a details row. Contacts that were not given are stored as empty text.
    c.store().exec(QStringLiteral("INSERT INTO admin_bank_details (bank_id, legal_name, contact_phone, contact_email, is_active,"
                                  " created_at) VALUES (?, ?, ?, ?, 1, ?)"),
                   {id, legal.isEmpty() ? name : legal, text(c, "contact_phone"), text(c, "contact_email"), SandboxStore::now()});
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("bank"), id, QStringLiteral("create"), name);
    return SandboxReply::ok({{"success", true}, {"bank_id", id}, {"message", "Banque créée."}});
}

void applyBankStatus(SandboxStore &store, const QString &bankId, bool active)
{
    // The active flag lives in the details row, and the UPDATE below would change nothing for a
    // bank that has none. This first creates one with the values bankColumns would assume; OR
    // IGNORE is for the bank that already has its row. An id unknown to banks_partners selects
    // nothing and inserts nothing.
    store.exec(QStringLiteral("INSERT OR IGNORE INTO admin_bank_details (bank_id, legal_name, contact_phone, contact_email, is_active,"
                              " created_at) SELECT bank_id, name, '', '', 1, ? FROM banks_partners WHERE bank_id = ?"),
               {SandboxStore::now(), bankId});
    // The flag and the subscription move separately. A bank on trial that is closed gets is_active
    // 0 and stays "trial", since just a running subscription is suspended. Opening it again sets
    // the subscription to "active" and not back to "trial".
    store.exec(QStringLiteral("UPDATE admin_bank_details SET is_active = ? WHERE bank_id = ?"), {active ? 1 : 0, bankId});
    // Closing suspends the subscription; opening a bank whose subscription
    // was not running starts it.
    if (!active)
        store.exec(QStringLiteral("UPDATE banks_partners SET subscription_status = 'suspended' WHERE bank_id = ?"
                                  " AND subscription_status = 'active'"),
                   {bankId});
    else
        store.exec(QStringLiteral("UPDATE banks_partners SET subscription_status = 'active' WHERE bank_id = ?"
                                  " AND subscription_status != 'active'"),
                   {bankId});
}

// PUT /v1/root/banks/status {bank_id, is_active, expected: {is_active}, reason}
// Always a proposal: a second root approves it.
SandboxReply bankStatus(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString id = requiredText(c, "bank_id", QStringLiteral("Banque requise."));
    const QJsonValue requested = c.body().value(QLatin1String("is_active"));
    const QJsonValue expected = c.body().value(QLatin1String("expected")).toObject().value(QLatin1String("is_active"));
    // Both flags must be real booleans. toBool() would read a missing is_active as false, that is,
    // as a request to close the bank. An `expected` that is absent or not an object gives an
    // undefined value and is refused here too.
    if (!requested.isBool() || !expected.isBool())
        throw refusal(400, QStringLiteral("État demandé invalide."), QStringLiteral("invalid_request"));
    const QString reason = requiredText(c, "reason", QStringLiteral("Saisissez un motif."));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + bankColumns + QStringLiteral(" WHERE b.bank_id = ?"), {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Banque introuvable."), QStringLiteral("bank_not_found"));
    const bool current = q.value(6).toBool();
    // Guards against a decision taken on an outdated list. If the client saw the bank open and
    // sends expected true, but an approval has closed it since, current is false and nothing is
    // proposed. This answer and the "already waiting" one below go out through ok() with success
    // false, not as refusals.
    if (current != expected.toBool())
        return SandboxReply::ok({{"success", false},
                                 {"error", "Le statut de la banque a changé. Actualisez la liste avant de réessayer."},
                                 {"error_code", "bank_status_changed"}});
    // The bank is already in the state asked for, for instance expected, current and requested all
    // true. This is a success, and no second root is disturbed for it.
    if (current == requested.toBool())
        return SandboxReply::ok({{"success", true}, {"requires_second_approval", false}, {"message", "Statut vérifié."}});
    // One open proposal per bank. Checked last, after the state comparisons, and before propose()
    // so that the new proposal does not find itself.
    if (bankStatusPending(c, id))
        return SandboxReply::ok({{"success", false},
                                 {"error", "Une proposition attend déjà la validation d’un autre Root pour cette banque."},
                                 {"error_code", "bank_status_pending"}});
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = bankStatusAction;
    // The title names the direction of the change, an opening or a closing, and the bank; the
    // reason typed by the caller becomes the subtitle.
    proposal.title = (requested.toBool() ? QStringLiteral("Ouverture de la banque ") : QStringLiteral("Fermeture de la banque "))
        + q.value(1).toString();
    proposal.subtitle = reason;
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("bank");
    proposal.entityId = id;
    proposal.route = QStringLiteral("/root/entities");
    // bankApplier uses changes.is_active and nothing else from here. The name, the former state
    // and the reason record what the request was about when it was made.
    proposal.payload = {{"kind", "bank_status"},
                        {"bank_name", q.value(1).toString()},
                        {"before", QJsonObject{{"is_active", current}}},
                        {"changes", QJsonObject{{"is_active", requested.toBool()}}},
                        {"reason", reason}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    c.console(QStringLiteral("Statut de la banque %1 proposé par %2").arg(q.value(1).toString(), caller.user.email));
    return SandboxReply::ok({{"success", true},
                             {"requires_second_approval", true},
                             {"approval_id", approvalId},
                             {"message", "Proposition enregistrée. Un autre Root doit la valider."}});
}

// Runs the change that bankStatus proposed; until then neither the bank's flag nor its
// subscription has moved.
const SandboxApprovalApplier bankApplier{
    bankStatusAction, [](SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload) {
        const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
        // toBool() without a default gives false, so a payload without this key would close the
        // bank. bankStatus writes it as a boolean each time; any other source of proposals under
        // this action key has to do the same.
        applyBankStatus(c.store(), entityId, changes.value(QLatin1String("is_active")).toBool());
    }};

// PUT /v1/root/entity-requests/status {entity_type, entity_id, status, reason?}
SandboxReply entityRequestStatus(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString type = text(c, "entity_type");
    if (type != u"commerce" && type != u"institution")
        throw refusal(400, QStringLiteral("Type d’entité inconnu."), QStringLiteral("invalid_entity_type"));
    const QString id = requiredText(c, "entity_id", QStringLiteral("Entité requise."));
    const QString status = text(c, "status");
    // Not the same list as settableStatuses: a request goes back to "pending" here, where a
    // structure goes to "pending_deposit".
    static const QStringList known{QStringLiteral("active"), QStringLiteral("suspended"), QStringLiteral("closed"),
                                   QStringLiteral("pending")};
    if (!known.contains(status))
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    const QString reason = text(c, "reason");
    // A reason is demanded when something is taken away. Activating or returning a request to
    // waiting may come without one, and an empty reason is then stored.
    if ((status == u"closed" || status == u"suspended") && reason.isEmpty())
        throw refusal(400, QStringLiteral("Motif obligatoire"), QStringLiteral("reason_required"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT organization_type FROM organizations WHERE id = ?"), {id});
    // next() has to come first, as there is no value to read without a row. The rest compares two
    // yes/no answers: a "public_institution" sent as "institution" gives false on both sides and
    // passes, while a commerce sent as "institution" gives true against false and is reported as
    // not found.
    if (!q.next() || (q.value(0).toString() == u"commerce") != (type == u"commerce"))
        throw refusal(404, QStringLiteral("Entité introuvable."), QStringLiteral("entity_not_found"));
    c.store().exec(QStringLiteral("UPDATE organizations SET status = ? WHERE id = ?"), {status, id});
    // REPLACE keeps a single note per organization. Activating without a reason overwrites the
    // earlier one with empty text, and organizationEntries then shows no note, so an old rejection
    // reason does not linger on an active entity.
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO root_network_entity_notes (organization_id, reason) VALUES (?, ?)"),
                   {id, reason});
    recordAction(c, caller, QStringLiteral("validation"), type, id, status, reason);
    // Has to hold an entry for each word in `known`; value() gives an empty message for a status
    // it does not find.
    static const QHash<QString, QString> messages{{QStringLiteral("active"), QStringLiteral("Demande validée.")},
                                                  {QStringLiteral("suspended"), QStringLiteral("Entité suspendue.")},
                                                  {QStringLiteral("closed"), QStringLiteral("Demande rejetée.")},
                                                  {QStringLiteral("pending"), QStringLiteral("Demande remise en attente.")}};
    return SandboxReply::ok({{"success", true}, {"message", messages.value(status)}});
}

// ---- creation rules ------------------------------------------------------

const QStringList ruleTiers{QStringLiteral("gold"), QStringLiteral("platinum"), QStringLiteral("diamond")};

// GET /v1/root/entity-creation-rules
SandboxReply creationRules(SandboxContext &c)
{
    requireRoot(c);
    // Sorted by the position given at seeding, which keeps the three tiers of one entity type
    // together, in the order of ruleTiers.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT entity_type, tier_code, can_create, max_owned, requires_root_approval,"
                                                " requires_bank_deposit, fee_units, fee_currency FROM root_network_creation_rules"
                                                " ORDER BY position"));
    QJsonArray rules;
    while (q.next())
        rules.append(QJsonObject{{"entity_type", q.value(0).toString()},
                                 {"tier_code", q.value(1).toString()},
                                 {"can_create", q.value(2).toBool()},
                                 {"max_owned", q.value(3).toInt()},
                                 {"requires_root_approval", q.value(4).toBool()},
                                 {"requires_bank_deposit", q.value(5).toBool()},
                                 {"creation_fee_amount", SandboxMoney::text(q.value(6).toLongLong())},
                                 {"creation_fee_currency", q.value(7).toString()}});
    QJsonArray tiers;
    for (const QString &tier : ruleTiers)
        tiers.append(tier);
    return SandboxReply::ok({{"success", true}, {"rules", rules}, {"tiers", tiers}});
}

// POST /v1/root/entity-creation-rules {entity_type, tier_code, can_create, ...}
SandboxReply saveCreationRule(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QString type = requiredText(c, "entity_type", QStringLiteral("Type d’entité requis."));
    const QString tier = requiredText(c, "tier_code", QStringLiteral("Niveau requis."));
    const QJsonValue allowed = c.body().value(QLatin1String("can_create"));
    // can_create must be sent as a boolean, so a forgotten field is refused instead of being read
    // as a ban.
    if (!allowed.isBool())
        throw refusal(400, QStringLiteral("Autorisation de création invalide."), QStringLiteral("invalid_request"));
    // An UPDATE on a pair that does not exist would change nothing and still look like a success.
    // The pairs come from seed(); this route does not add any.
    if (!c.store().scalar(QStringLiteral("SELECT 1 FROM root_network_creation_rules WHERE entity_type = ? AND tier_code = ?"),
                          {type, tier}).isValid())
        throw refusal(404, QStringLiteral("Règle introuvable."), QStringLiteral("rule_not_found"));
    // Just the permission changes. The other fields of the rule, such as the fee and the number
    // allowed, keep the values they had.
    c.store().exec(QStringLiteral("UPDATE root_network_creation_rules SET can_create = ? WHERE entity_type = ? AND tier_code = ?"),
                   {allowed.toBool() ? 1 : 0, type, tier});
    // The table's key is the pair, so the record joins both parts into one id, for example
    // bank/gold.
    recordAction(c, caller, QStringLiteral("validation"), QStringLiteral("creation_rule"), type + u'/' + tier,
                 allowed.toBool() ? QStringLiteral("allow") : QStringLiteral("forbid"), QString());
    return SandboxReply::ok({{"success", true}, {"message", "Règle enregistrée."}});
}

// ---- demo rows -----------------------------------------------------------

void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const SandboxDemoUser &boutique = SandboxStore::demoUser(u"boutique");
    const QString at = SandboxStore::seedTime();
    // Waiting files are dated with the current time, while the approved structure gets the seed
    // time as both its creation and its approval date.
    const QString recent = SandboxStore::now();
    struct Structure {
        QString id;
        // A pointer to one of the demo users bound above, so that the rows can be written as plain
        // literals. It is read only inside this function.
        const SandboxDemoUser *owner;
        const char *name;
        const char *type;
        const char *status;
        const char *tier;
        const char *city;
        const char *number;
        // Decides two columns: approved_at is filled or null, and created_at takes the seed time
        // or the current one. The two unapproved rows carry waiting statuses, which is what places
        // them in the decision queue.
        bool approved;
    };
    const Structure structures[] = {
        {pendingAgencyId, &bintou, "Agence Lubumbashi Transferts", "agency", "pending_approval", "platinum", "Lubumbashi",
         "243100000000211", false},
        {pendingCabineId, &amani, "Cabine Bandal", "cabine", "pending_deposit", "gold", "Kinshasa", "243100000000229",
         false},
        {suspendedCabineId, &boutique, "Cabine Ngaliema", "cabine", "suspended", "gold", "Kinshasa", "243100000000237",
         true},
    };
    // The province follows from the city: Lubumbashi gives Haut-Katanga and any other city
    // Kinshasa, so a demo row elsewhere needs this test extended. Names go through fromUtf8
    // because they may hold accents.
    for (const Structure &s : structures)
        store.exec(QStringLiteral("INSERT INTO agencies (id, owner_user_id, name, agency_type, legal_name, status, tier, country_code,"
                                  " city, province, account_number, balance_units, opening_fee_paid, approved_at, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, 'CD', ?, ?, ?, 0, 0, ?, ?)"),
                   {s.id, s.owner->id, QString::fromUtf8(s.name), QString::fromLatin1(s.type),
                    QString::fromUtf8(s.name) + QStringLiteral(" SARL"), QString::fromLatin1(s.status),
                    QString::fromLatin1(s.tier), QString::fromLatin1(s.city),
                    qstrcmp(s.city, "Lubumbashi") == 0 ? QStringLiteral("Haut-Katanga") : QStringLiteral("Kinshasa"),
                    QString::fromLatin1(s.number), s.approved ? QVariant(at) : QVariant(), s.approved ? at : recent});

    // The keys are the ones organizationEntries looks up. The values are put into the JSON text
    // without escaping, so a demo value must not contain a quote or a backslash.
    const QString fields = QStringLiteral(
        R"({"legal_name":"%1","registration_number":"%2","city":"Kinshasa","province":"Kinshasa","contact_phone":"%3"})");
    store.exec(QStringLiteral("INSERT INTO organizations (id, owner_id, name, organization_type, status, account_number, usd_units,"
                              " cdf_units, fields, profile, is_public, created_at) VALUES (?, ?, 'Kin Market', 'commerce',"
                              " 'pending', '243700000000019', 0, 0, ?, '{}', 0, ?)"),
               {pendingCommerceId, boutique.id,
                fields.arg(QStringLiteral("Kin Market SARL"), QStringLiteral("CD/KIN/RCCM/26-B-1042"), boutique.phone), recent});
    // The type "public_institution" differs from "commerce", which is all it takes to land in the
    // institutions section.
    store.exec(QStringLiteral("INSERT INTO organizations (id, owner_id, name, organization_type, status, account_number, usd_units,"
                              " cdf_units, fields, profile, is_public, created_at) VALUES (?, ?, 'État civil de la Gombe',"
                              " 'public_institution', 'pending', '243700000000027', 0, 0, ?, '{}', 0, ?)"),
               {pendingInstitutionId, bintou.id,
                fields.arg(QStringLiteral("Commune de la Gombe"), QStringLiteral("ADM-GOMBE-001"), bintou.phone), recent});
    // Three documents for the commerce, one of them still pending, and one verified document for
    // the institution, so both complete and incomplete files can be seen.
    for (const auto &[org, title, status] :
         {std::tuple{pendingCommerceId, "RCCM", "verified"}, std::tuple{pendingCommerceId, "Identification nationale", "verified"},
          std::tuple{pendingCommerceId, "Bail commercial", "pending"},
          std::tuple{pendingInstitutionId, "Arrêté de création", "verified"}})
        store.exec(QStringLiteral("INSERT INTO organization_documents (id, organization_id, document_type, title, status, created_at)"
                                  " VALUES (?, ?, 'registration', ?, ?, ?)"),
                   {newId(), org, QString::fromUtf8(title), QString::fromLatin1(status), recent});

    struct Rule {
        const char *key;
        const char *name;
        const char *description;
        const char *type;
        // Written in the same form that ruleValueText produces, "true", "3" or "50", because
        // ruleJson reads seeded and saved values alike.
        const char *value;
        const char *currency;
        // Stored as requires_second_approval, the flag that makes saveAgencyRule file a proposal
        // instead of writing.
        bool held;
    };
    const Rule rules[] = {
        {"agency_creation_enabled", "Création d’agences ouverte", "Les titulaires peuvent déposer un dossier d’agence.",
         "boolean", "true", "", false},
        {"cabine_max_counters", "Guichets par cabine", "Nombre maximal de guichets d’une cabine.", "integer", "3", "", false},
        {"agency_opening_fee", "Frais d’ouverture d’agence", "Frais payés une fois à l’activation.", "decimal", "50", "USD",
         false},
        {"agency_minimum_capital", "Capital minimum d’agence", "Capital initial exigé ; toute modification passe par un second Root.",
         "decimal", "500", "USD", true},
        {"cabine_support_phone", "Assistance des cabines", "Numéro affiché aux cabines.", "string", "+243810000099", "", false},
    };
    // Numbers follow the order of the array, and agencyRules lists by them. A new rule belongs at
    // the end, so that the existing ones keep their numbers.
    int id = 1;
    for (const Rule &r : rules)
        store.exec(QStringLiteral("INSERT INTO root_network_agency_rules (rule_id, rule_key, rule_name, description, value_type,"
                                  " value_text, currency, is_active, requires_second_approval, updated_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
                   {id++, QString::fromLatin1(r.key), QString::fromUtf8(r.name), QString::fromUtf8(r.description),
                    QString::fromLatin1(r.type), QString::fromLatin1(r.value), QString::fromLatin1(r.currency), r.held ? 1 : 0,
                    at});

    // Five types by three tiers give 15 rows, at positions 0 to 14: agency is the second type and
    // platinum the second tier, so that pair gets 1 * 3 + 1 = 4.
    int position = 0;
    for (const char *type : {"bank", "agency", "cabine", "institution", "commerce"}) {
        for (const QString &tier : ruleTiers) {
            const bool bank = qstrcmp(type, "bank") == 0;
            // The one pair refused at the start is a bank in the gold tier; the 14 others are
            // allowed.
            const bool allowed = !(bank && tier == u"gold");
            // A bank costs 500, a commerce nothing, and an agency, a cash point or an institution
            // 25, whatever the tier.
            const qint64 fee = bank ? 500 * unit : (qstrcmp(type, "commerce") == 0 ? 0 : 25 * unit);
            // Diamond may own 5 of each type, the other tiers 1. Every type but the commerce needs
            // root's approval, and banks and agencies also need a bank deposit.
            store.exec(QStringLiteral("INSERT INTO root_network_creation_rules (position, entity_type, tier_code, can_create, max_owned,"
                                      " requires_root_approval, requires_bank_deposit, fee_units, fee_currency)"
                                      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'USD')"),
                       {position++, QString::fromLatin1(type), tier, allowed ? 1 : 0, tier == u"diamond" ? 5 : 1,
                        qstrcmp(type, "commerce") == 0 ? 0 : 1, bank || qstrcmp(type, "agency") == 0 ? 1 : 0, fee});
        }
    }
}

// The lambda is called on the spot, while the program starts, and its result initializes the
// registration. Nothing in this file calls it again, so a table or route left out of this block is
// not declared for the feature.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_network");
    // IF NOT EXISTS lets these statements run on a sandbox that already has the tables. For the
    // same reason a column added here does not reach a table that exists. The agencies, banks,
    // organizations and approvals tables used above are not among them and must come from
    // elsewhere.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_network_agency_rules (rule_id INTEGER PRIMARY KEY, rule_key TEXT NOT NULL UNIQUE,"
                       " rule_name TEXT NOT NULL, description TEXT, value_type TEXT NOT NULL, value_text TEXT NOT NULL,"
                       " currency TEXT, is_active INTEGER NOT NULL, requires_second_approval INTEGER NOT NULL,"
                       " updated_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_network_creation_rules (position INTEGER NOT NULL, entity_type TEXT NOT NULL,"
                       " tier_code TEXT NOT NULL, can_create INTEGER NOT NULL, max_owned INTEGER NOT NULL,"
                       " requires_root_approval INTEGER NOT NULL, requires_bank_deposit INTEGER NOT NULL,"
                       " fee_units INTEGER NOT NULL, fee_currency TEXT NOT NULL, PRIMARY KEY (entity_type, tier_code))"),
        // The partner bank root gave a structure, and root's last note on a
        // commerce or institution request.
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_network_partner_banks (agency_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_network_entity_notes (organization_id TEXT PRIMARY KEY, reason TEXT NOT NULL)"),
    };
    feature.seed = seed;
    // Several paths appear twice, under GET for reading and POST for writing, so the method is
    // part of what selects a handler. A new handler needs its line here to be reachable.
    feature.routes = {{"GET", "/v1/root/agencies", agencies},
                      {"POST", "/v1/root/agencies", createAgency},
                      {"GET", "/v1/root/agencies/pending", pendingAgencies},
                      {"POST", "/v1/root/agencies/approve", approveAgency},
                      {"POST", "/v1/root/agencies/reject", rejectAgency},
                      {"PUT", "/v1/root/agencies/status", agencyStatus},
                      {"GET", "/v1/root/agency-rules", agencyRules},
                      {"POST", "/v1/root/agency-rules", saveAgencyRule},
                      {"GET", "/v1/root/entities", entities},
                      {"POST", "/v1/root/banks", createBank},
                      {"PUT", "/v1/root/banks/status", bankStatus},
                      {"PUT", "/v1/root/entity-requests/status", entityRequestStatus},
                      {"GET", "/v1/root/entity-creation-rules", creationRules},
                      {"POST", "/v1/root/entity-creation-rules", saveCreationRule}};
    return feature;
}()};

// The active cash points that other features run (Cabine Matonge, the desk
// of cabine@, under his own id; Cabine Lemba of the cash-point network;
// Cabine Zorvane Gombe of the airtime orders) in the structures' table,
// where root's network lists, finds, suspends and reactivates every cash
// point. Cabine Matonge is agence@'s: an agency administrator is the one
// who answers for a cash point, whose personnel holds him as its
// responsible, and cabine@ is its agent at the counter. The other two have
// no demo owner. Seeded once of its own, also into a sandbox that was
// seeded before; recorded a minute after the demo agency, so that agence@'s
// own agency stays the first structure he runs.
void seedActiveCashPoints(SandboxStore &store)
{
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    const SandboxDemoUser &agence = SandboxStore::demoUser(u"agence");
    const QString at = SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-30).addSecs(60));
    struct CashPoint {
        QString id;
        QString owner;
        const char *name;
        const char *commune;
        const char *avenue;
        // A QVariant rather than text so that it can be null: a cash point without an account
        // number stores NULL, not an empty number. structureJson shows it as empty text.
        QVariant number;
    };
    const CashPoint points[] = {
        {cabine.id, agence.id, "Cabine Matonge", "Kalamu", "Avenue Kanda-Kanda", cabine.accountNumber},
        {QStringLiteral("c4b10000-0002-4a00-8000-00000000a002"), QStringLiteral(""), "Cabine Lemba", "Lemba", "Arrêt Terminus",
         QStringLiteral("243100000000245")},
        {QStringLiteral("c4b1e000-0006-4a00-9000-000000000006"), QStringLiteral(""), "Cabine Zorvane Gombe", "Gombe",
         "Boulevard du 30 Juin", QVariant()},
    };
    // OR IGNORE leaves a row that already exists under one of these ids as it is, with whatever
    // status or details it has by now. Unlike the rows of seed(), these count as fully opened: fee
    // paid, approved and activated at the same instant. The address line joins the avenue and the
    // commune, as in "Avenue Kanda-Kanda, Kalamu".
    for (const CashPoint &p : points)
        store.exec(QStringLiteral("INSERT OR IGNORE INTO agencies (id, owner_user_id, name, agency_type, legal_name, status,"
                                  " tier, country_code, city, province, commune, avenue, address_line, account_number,"
                                  " balance_units, opening_fee_paid, approved_at, activation_completed_at, created_at)"
                                  " VALUES (?, ?, ?, 'cabine', ?, 'active', 'gold', 'CD', 'Kinshasa', 'Kinshasa', ?, ?, ?, ?,"
                                  " 0, 1, ?, ?, ?)"),
                   {p.id, p.owner, QString::fromUtf8(p.name), QString::fromUtf8(p.name) + QStringLiteral(" SARL"),
                    QString::fromUtf8(p.commune), QString::fromUtf8(p.avenue),
                    QString::fromUtf8(p.avenue) + QStringLiteral(", ") + QString::fromUtf8(p.commune), p.number, at, at, at});
}

// Registers a seed and nothing more: the rows go into the agencies table, and the routes of the
// registration above already serve them.
const SandboxFeatureRegistration cashPointsRegistration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_network_cash_points");
    feature.seed = seedActiveCashPoints;
    return feature;
}()};

} // namespace
