// Agencies: the owner's agency records, their registration and dossier
// (approved at once by the sandbox, with a console line), the activation
// quote and the paid activation (executed once per idempotency key, its
// state asked back by key), the dashboard, counters, fee routes and staff.
// Demo rows: the agency demo user owns one active international agency
// with two counters, two fee routes and two staff members; Amani owns an
// approved agency still to activate.

#include "sandbox_feature.h"
#include "sandbox_structures.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// Amounts are dollar units. openingFee is due at the first activation and halved for a change of
// tier, capital is the balance the structure must hold once its fees are paid, and monthly is
// charged with either.
struct TierTerms {
    const char *code;
    qint64 openingFee;   // units
    qint64 capital;      // units
    qint64 monthly;      // units
};

// Shortens the table below: 50 * unit is fifty dollars. SandboxMoney::text() takes units, so a
// bare 50 would be a different amount.
constexpr qint64 unit = SandboxMoney::unitsPerWhole;
// The codes are stored in agencies.tier and agency_quotes.tier. Renaming one here leaves stored
// rows with a code that tierOf no longer finds.
const TierTerms tiers[] = {{"gold", 50 * unit, 500 * unit, 25 * unit},
                           {"platinum", 100 * unit, 1000 * unit, 50 * unit},
                           {"diamond", 200 * unit, 2500 * unit, 100 * unit}};

// The two families of structures an owner registers and activates the same
// way: agencies under /v1/agency, cash points under /v1/cabine.
enum class Kind { Agency, Cabine };

// The returned text is the value stored in agencies.agency_type and filtered on by ownAgency, so
// it must not be translated or reworded.
QString typeOf(Kind kind)
{
    return kind == Kind::Agency ? QStringLiteral("agency") : QStringLiteral("cabine");
}

// This string names the idempotent action given to c.once, the kind activationRequest looks up in
// intents, and the kind of the ledger movements. Keeping one function for the three is what lets a
// client find its activation again by key.
QString activationKind(Kind kind)
{
    return typeOf(kind) + QStringLiteral("_activation");
}

SandboxRefusal structureNotFound(Kind kind)
{
    return kind == Kind::Agency ? refusal(404, QStringLiteral("Agence introuvable."), QStringLiteral("agency_not_found"))
                                : refusal(404, QStringLiteral("Cabine introuvable."), QStringLiteral("cabine_not_found"));
}

// The match is exact and case-sensitive, and an unknown code gives null. quoteFor turns null into
// a refusal and the dossier falls back to gold. The pointer goes into the static table, so it
// stays valid.
const TierTerms *tierOf(const QString &code)
{
    for (const TierTerms &t : tiers)
        if (code == QLatin1String(t.code))
            return &t;
    return nullptr;
}

// Readers use positions, not names: 5 is the status, 6 the tier, 13 and 14 the registration and
// account numbers, 15 the balance, 16 the opening fee flag, 17 the approval date and 18 the
// activation date. Inserting a column in the middle shifts every index after it in record(),
// quoteFor() and complete().
const QString columns = QStringLiteral(
    "id, owner_user_id, name, agency_type, legal_name, status, tier, country_code, city, province, commune, avenue,"
    " address_line, registration_number, account_number, balance_units, opening_fee_paid, approved_at,"
    " activation_completed_at, created_at");

// SQL NULL and an empty text both become JSON null, so the client has a single form of "not set"
// to test for.
QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty() ? QJsonValue() : QJsonValue(value.toString());
}

// Reads the dollar balance of the user's main account, not of the active account that
// requireOwnSource also accepts as a source.
qint64 ownerBalance(SandboxContext &c, const SandboxUser &user)
{
    return c.balanceUnits(user.accountId, QStringLiteral("USD"));
}

// One agency record as the list and the quote give it, with its requirements.
QJsonObject record(SandboxContext &c, QSqlQuery &q, const SandboxUser &owner)
{
    // The query must already stand on a row selected with `columns`. The function reads the row
    // without moving it, so a caller can go on with q.next() or read more fields afterwards.
    const QString status = q.value(5).toString();
    const QString tier = q.value(6).toString();
    // A structure registered without a dossier has no tier yet, so its minimum capital is shown
    // with the gold terms. The pointer is dereferenced below without a test: a stored tier must be
    // a code of the table, which complete() ensures by writing only codes that tierOf or a stored
    // quote has accepted.
    const TierTerms *terms = tierOf(tier.isEmpty() ? QStringLiteral("gold") : tier);
    const qint64 balance = q.value(15).toLongLong();
    const bool active = status == u"active";
    // Approval is the presence of a date, independent of the status: after the dossier a structure
    // is approved while still in pending_deposit.
    const bool approved = !q.value(17).isNull();
    // The texts are shown as they are. A structure with a legal name and an approval date but not
    // yet active keeps only the last line, the activation and its capital.
    QJsonArray missing;
    if (q.value(4).toString().isEmpty())
        missing.append(QStringLiteral("Nom légal et adresse du dossier"));
    if (!approved)
        missing.append(QStringLiteral("Approbation Root du dossier"));
    if (!active)
        missing.append(QStringLiteral("Activation et capital initial"));
    // One state per step of the dossier, each as the record holds it: the
    // form filled, the tier chosen, the fee paid (none due before the
    // paid activation asks it), Root's approval, the capital.
    const bool formDone = !q.value(4).toString().trimmed().isEmpty() && !q.value(8).toString().trimmed().isEmpty()
        && !q.value(12).toString().trimmed().isEmpty();
    // No column records the capital as paid, so capital_paid follows the active status. Both fee
    // flags come from the same column, opening_fee_paid.
    const QJsonObject requirements{{QStringLiteral("root_approved"), approved},
                                   {QStringLiteral("activation_form_completed"), formDone},
                                   {QStringLiteral("agency_tier_ok"), !tier.isEmpty()},
                                   {QStringLiteral("agency_tier_fee_paid"), q.value(16).toBool()},
                                   {QStringLiteral("payable_fees"), QJsonArray{}},
                                   {QStringLiteral("fee_currency"), QStringLiteral("USD")},
                                   {QStringLiteral("minimum_capital_amount"), SandboxMoney::text(terms->capital)},
                                   {QStringLiteral("current_balance"), SandboxMoney::text(balance)},
                                   {QStringLiteral("personal_wallet_balance"), SandboxMoney::text(ownerBalance(c, owner))},
                                   {QStringLiteral("capital_paid"), active},
                                   {QStringLiteral("opening_fee_paid"), q.value(16).toBool()},
                                   {QStringLiteral("monthly_contract_required"), false},
                                   {QStringLiteral("can_operate_clients"), active},
                                   {QStringLiteral("missing"), missing}};
    // The tier goes out as null until one is chosen, although minimum_capital_amount already shows
    // a figure. is_international_enabled depends on the type alone, so it is false for a cash
    // point whatever its status.
    return {{QStringLiteral("agency_id"), q.value(0).toString()},
            {QStringLiteral("agency_name"), q.value(2).toString()},
            {QStringLiteral("agency_type"), q.value(3).toString()},
            {QStringLiteral("is_international_enabled"), q.value(3).toString() == u"agency"},
            {QStringLiteral("legal_name"), q.value(4).toString()},
            {QStringLiteral("status"), status},
            {QStringLiteral("agency_tier_code"), textOrNull(q.value(6))},
            {QStringLiteral("country_code"), q.value(7).toString()},
            {QStringLiteral("city"), q.value(8).toString()},
            {QStringLiteral("province"), q.value(9).toString()},
            {QStringLiteral("commune"), q.value(10).toString()},
            {QStringLiteral("avenue"), q.value(11).toString()},
            {QStringLiteral("address_line"), q.value(12).toString()},
            {QStringLiteral("registration_number"), textOrNull(q.value(13))},
            {QStringLiteral("zorvane_account_number"), textOrNull(q.value(14))},
            {QStringLiteral("current_balance"), SandboxMoney::text(balance)},
            {QStringLiteral("minimum_capital_amount"), SandboxMoney::text(terms->capital)},
            {QStringLiteral("capital_currency"), QStringLiteral("USD")},
            {QStringLiteral("balance_currency"), QStringLiteral("USD")},
            {QStringLiteral("approved_at"), textOrNull(q.value(17))},
            {QStringLiteral("activation_completed_at"), textOrNull(q.value(18))},
            {QStringLiteral("can_operate_clients"), active},
            {QStringLiteral("requirements"), requirements}};
}

// The caller's own agency named by `id` (the first one when `id` is empty);
// 404 otherwise, never another owner's.
QSqlQuery ownAgency(SandboxContext &c, const SandboxCaller &caller, const QString &id, Kind kind = Kind::Agency)
{
    // Ordering by creation makes "the first one" the oldest structure of that type. The type is
    // filtered in both queries, so an agency's id sent to a cabine path is not found.
    QSqlQuery q = id.isEmpty()
        ? c.store().exec(QStringLiteral("SELECT ") + columns
                             + QStringLiteral(" FROM agencies WHERE owner_user_id = ? AND agency_type = ?"
                                              " ORDER BY created_at LIMIT 1"),
                         {caller.user.id, typeOf(kind)})
        : c.store().exec(QStringLiteral("SELECT ") + columns
                             + QStringLiteral(" FROM agencies WHERE id = ? AND owner_user_id = ? AND agency_type = ?"),
                         {id, caller.user.id, typeOf(kind)});
    // The query is returned already placed on its row. Callers read value() at once; calling
    // next() again would step past the only result.
    if (!q.next())
        throw structureNotFound(kind);
    return q;
}

// Who may read an agency: its owner or one of its active staff members.
QString readableAgency(SandboxContext &c, const SandboxCaller &caller, const QString &id, bool *owner)
{
    // The id is bound twice for the two tests on it, and the caller twice, as owner and as staff
    // member. A member whose is_active is 0 no longer matches, so removeStaff ends read access
    // immediately.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT a.id, a.owner_user_id FROM agencies a WHERE (a.id = ? OR ? = '')"
                                                " AND (a.owner_user_id = ? OR EXISTS (SELECT 1 FROM agency_staff s WHERE"
                                                " s.agency_id = a.id AND s.user_id = ? AND s.is_active = 1))"
                                                " ORDER BY a.created_at LIMIT 1"),
                                 {id, id, caller.user.id, caller.user.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Agence introuvable."), QStringLiteral("agency_not_found"));
    *owner = q.value(1).toString() == caller.user.id;
    // Only the id is returned, and `owner` is written only on success. managedAgency relies on
    // that flag to separate reading from managing.
    return q.value(0).toString();
}

// A missing key and a value that is not a string both give an empty text, so callers need only one
// emptiness test. A number sent in place of a text is therefore treated as absent.
QString trimmedText(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString().trimmed();
}

// Accepts exactly two capital ASCII letters. Callers apply toUpper() first, so "cd" passes as "CD"
// while "COD" or "C1" fails. It checks the form only, not whether the country exists. The static
// pattern is compiled once.
bool twoLetters(const QString &code)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
    return pattern.match(code).hasMatch();
}

// GET /v1/agency/my-agencies
SandboxReply myAgencies(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM agencies WHERE owner_user_id = ? AND agency_type = 'agency'"
                                                      " ORDER BY created_at"),
                                 {caller.user.id});
    QJsonArray list;
    // record() leaves the cursor where it is, which is what lets it run inside the loop on the
    // same query.
    while (q.next())
        list.append(record(c, q, caller.user));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("agencies"), list}});
}

// POST /v1/agency/register and /v1/cabine/register
SandboxReply registerStructure(SandboxContext &c, Kind kind)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString name = trimmedText(body, "agency_name");
    // The name is trimmed before it is measured, so a name of spaces is refused as empty. Exactly
    // 120 characters is accepted.
    if (name.isEmpty() || name.size() > 120)
        throw kind == Kind::Agency
            ? refusal(400, QStringLiteral("Le nom de l agence est requis."), QStringLiteral("agency_name_required"))
            : refusal(400, QStringLiteral("Le nom de la cabine est requis."), QStringLiteral("cabine_name_required"));
    // A missing or malformed country is replaced, not refused: "cod" becomes "COD", fails the
    // two-letter test and is stored as "CD". addLocation and addRoute are stricter and refuse.
    QString country = trimmedText(body, "country_code").toUpper();
    if (!twoLetters(country))
        country = QStringLiteral("CD");
    const QString id = newId();
    // A new structure starts with no tier, no approval, no account number and a zero balance.
    // postQuote refuses it until the dossier in complete() has set approved_at.
    c.store().exec(QStringLiteral("INSERT INTO agencies (id, owner_user_id, name, agency_type, legal_name, status, tier,"
                                  " country_code, city, province, commune, avenue, address_line, registration_number,"
                                  " account_number, balance_units, opening_fee_paid, approved_at, activation_completed_at,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, 'pending_deposit', NULL, ?, ?, ?, ?, ?, ?, NULL,"
                                  " NULL, 0, 0, NULL, NULL, ?)"),
                   {id, caller.user.id, name, typeOf(kind), trimmedText(body, "legal_name"), country, trimmedText(body, "city"),
                    trimmedText(body, "province"), trimmedText(body, "commune"), trimmedText(body, "avenue"),
                    trimmedText(body, "address_line"), SandboxStore::now()});
    c.console((kind == Kind::Agency ? QStringLiteral("Agence « %1 » enregistrée pour %2.")
                                    : QStringLiteral("Cabine « %1 » enregistrée pour %2."))
                  .arg(name, caller.user.email));
    // No operation status in the answer: registering moves no money.
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("agency_id"), id}});
}

// The quote of an agency for a tier, paid from `sourceAccountId`.
QJsonObject quoteFor(SandboxContext &c, const SandboxCaller &caller, QSqlQuery &agency, const QString &tierCode,
                     const QString &sourceAccountId, bool keep)
{
    // An unknown code stops here, before anything is written, so agency_quotes.tier only ever
    // receives a code of the table. The activation copies its tier from a request that must match
    // such a row.
    const TierTerms *terms = tierOf(tierCode);
    if (!terms)
        throw refusal(400, QStringLiteral("Niveau d’agence inconnu."), QStringLiteral("agency_tier_invalid"));
    const QString agencyId = agency.value(0).toString();
    const bool active = agency.value(5).toString() == u"active";
    const bool sameTier = agency.value(6).toString() == tierCode;
    // Only an active structure is refused at its own tier. One still to activate usually has the
    // tier chosen in its dossier and must be able to get a quote for it.
    if (active && sameTier)
        throw refusal(409, QStringLiteral("Compte déjà activé à ce niveau."), QStringLiteral("agency_already_active"));
    // Exactly one of the two fees is non-zero. A first activation pays the full opening fee; an
    // active structure pays half the opening fee of the tier it moves to, whatever tier it leaves.
    const qint64 opening = active ? 0 : terms->openingFee;
    const qint64 tierChange = active ? terms->openingFee / 2 : 0;
    // The first month is included in both cases. Gold activation: 50 + 0 + 25 = 75 dollars. Change
    // to platinum: 0 + 50 + 50 = 100 dollars.
    const qint64 fees = opening + tierChange + terms->monthly;
    const qint64 before = agency.value(15).toLongLong();
    // The owner brings only what is missing for the structure to pay the fees and still hold the
    // capital. Gold from an empty balance: 500 + 75 - 0 = 575. An active agency holding 1500 and
    // moving to platinum: 1000 + 100 - 1500 is negative, so 0, and 1400 remains. Moving to
    // diamond: 2500 + 200 - 1500 = 1200.
    const qint64 funding = std::max<qint64>(terms->capital + fees - before, 0);
    const QString quoteId = newId();
    const QString expiresAt = expiry(quoteMinutes);
    // Without `keep` the answer still carries an id, but no row backs it, so it cannot be
    // confirmed. This lets the GET route show prices without filling the table.
    if (keep)
        c.store().exec(QStringLiteral("INSERT INTO agency_quotes (id, agency_id, user_id, source_account_id, tier, fees_units,"
                                      " funding_units, expires_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {quoteId, agencyId, caller.user.id, sourceAccountId, tierCode, fees, funding, expiresAt});
    // Built from the same row as the figures, so the requirements describe the state before the
    // activation.
    const QJsonObject requirements = record(c, agency, caller.user).value(QLatin1String("requirements")).toObject();
    // agency_balance_after repeats the movements that complete() makes, the funding in and the
    // fees out. Whenever funding is above zero it equals the minimum capital. next_due_at is 60 *
    // 24 * 30 = 43200 minutes ahead, that is thirty days.
    return {{QStringLiteral("quote_id"), quoteId},
            {QStringLiteral("agency_id"), agencyId},
            {QStringLiteral("source_account_id"), sourceAccountId},
            {QStringLiteral("currency"), QStringLiteral("USD")},
            {QStringLiteral("opening_fee_amount"), SandboxMoney::text(opening)},
            {QStringLiteral("tier_change_fee_amount"), SandboxMoney::text(tierChange)},
            {QStringLiteral("fees_total"), SandboxMoney::text(fees)},
            {QStringLiteral("minimum_capital_amount"), SandboxMoney::text(terms->capital)},
            {QStringLiteral("agency_balance_before"), SandboxMoney::text(before)},
            {QStringLiteral("funding_amount"), SandboxMoney::text(funding)},
            {QStringLiteral("funding_fee_amount"), SandboxMoney::text(0)},
            {QStringLiteral("agency_balance_after"), SandboxMoney::text(before + funding - fees)},
            {QStringLiteral("source"), QJsonObject{{QStringLiteral("label"), QStringLiteral("Compte principal")},
                                                   {QStringLiteral("required_amount"), SandboxMoney::text(funding)}}},
            {QStringLiteral("monthly_terms"), QJsonObject{{QStringLiteral("to_tier_code"), tierCode},
                                                          {QStringLiteral("monthly_amount"), SandboxMoney::text(terms->monthly)},
                                                          {QStringLiteral("currency"), QStringLiteral("USD")},
                                                          {QStringLiteral("initial_monthly_amount"), SandboxMoney::text(terms->monthly)},
                                                          {QStringLiteral("change_mode"), active ? QStringLiteral("upgrade") : QStringLiteral("activation")},
                                                          {QStringLiteral("next_due_at"), expiry(60 * 24 * 30)}}},
            {QStringLiteral("requirements"), requirements},
            {QStringLiteral("expires_at"), expiresAt}};
}

// The source may be the user's main account or the one currently active. Both come from the
// authenticated user, so the id sent by the client serves only to choose between them. Call this
// before reading a balance or moving money.
void requireOwnSource(const SandboxCaller &caller, const QString &sourceAccountId)
{
    if (sourceAccountId != caller.user.accountId && sourceAccountId != caller.user.activeAccountId)
        throw accountForbidden();
}

// GET /v1/agency/activation-quote (what the onboarding page reads) and
// POST (the activation panel's quote, kept for its confirmation).
SandboxReply readQuote(SandboxContext &c, Kind kind)
{
    const SandboxCaller caller = c.authenticate();
    // Resolved outside the try block below, so a structure that is not the caller's still answers
    // 404 and is not turned into a success.
    QSqlQuery agency = ownAgency(c, caller, c.query(QStringLiteral("agency_id")), kind);
    QString tier = c.query(QStringLiteral("agency_tier_code"));
    if (tier.isEmpty())
        tier = QStringLiteral("gold");
    try {
        // The last argument is false: a page that only reads prices leaves no quote behind. The
        // source is fixed to the main account, as the client does not choose one on this route.
        const QJsonObject quote = quoteFor(c, caller, agency, tier, caller.user.accountId, false);
        QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("quote"), quote},
                           {QStringLiteral("requirements"), quote.value(QLatin1String("requirements"))}};
        return SandboxReply::ok(answer);
    } catch (const SandboxRefusal &) {
        // An active agency at its tier: its own requirements, no quote.
        const QJsonObject own = record(c, agency, caller.user);
        return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("requirements"), own.value(QLatin1String("requirements"))}});
    }
}

SandboxReply postQuote(SandboxContext &c, Kind kind)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    QSqlQuery agency = ownAgency(c, caller, body.value(QLatin1String("agency_id")).toString(), kind);
    // Registration alone is not enough for a quote that can be confirmed: either approved_at is
    // set or the structure is already active. The GET route has no such test, so prices can be
    // read before the dossier.
    if (agency.value(17).isNull() && agency.value(5).toString() != u"active")
        throw refusal(409, QStringLiteral("Le dossier attend l’approbation Root."), QStringLiteral("agency_not_approved"));
    const QString source = body.value(QLatin1String("source_account_id")).toString();
    requireOwnSource(caller, source);
    // The source is checked first because the quote row records it, and the activation only
    // accepts the same source again. The tier has no default here: a missing code is refused as
    // unknown.
    const QJsonObject quote = quoteFor(c, caller, agency, body.value(QLatin1String("agency_tier_code")).toString(), source, true);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("quote"), quote}});
}

// POST /v1/agency/complete: the dossier (free) or the paid activation.
SandboxReply complete(SandboxContext &c, Kind kind)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The paid activation names its quote (and carries a key, in the body
    // or its header); the dossier does neither.
    if (!body.contains(QLatin1String("idempotency_key")) && !body.contains(QLatin1String("quote_id"))) {
        // The dossier runs outside c.once, with no PIN and no key, because it moves no money.
        // Sending it twice updates the same row and keeps the first approval date and registration
        // number.
        QSqlQuery agency = ownAgency(c, caller, body.value(QLatin1String("agency_id")).toString(), kind);
        const QString id = agency.value(0).toString();
        // An unknown or missing tier becomes gold and is not refused, so the stored code is always
        // one that record() can resolve.
        QString tier = trimmedText(body, "agency_tier_code");
        if (!tierOf(tier))
            tier = QStringLiteral("gold");
        const QString legal = trimmedText(body, "legal_name");
        // Both texts are tested after trimming. The address line is not required here, though
        // record() counts it before it reports the form as completed.
        if (legal.isEmpty() || trimmedText(body, "city").isEmpty())
            throw refusal(400, QStringLiteral("Nom légal et ville requis pour le dossier."), QStringLiteral("dossier_incomplete"));
        QString country = trimmedText(body, "country_code").toUpper();
        if (!twoLetters(country))
            country = QStringLiteral("CD");
        const bool active = agency.value(5).toString() == u"active";
        // The number is given once and kept by later dossiers. An id beginning with a9e10000 gives
        // ZRV-AG-A9E10000 for an agency and ZRV-CB-A9E10000 for a cash point.
        const QString registration = agency.value(13).toString().isEmpty()
            ? (kind == Kind::Agency ? QStringLiteral("ZRV-AG-") : QStringLiteral("ZRV-CB-")) + id.left(8).toUpper()
            : agency.value(13).toString();
        // The CASE expressions protect an active structure: its dossier may change the name and
        // address, but neither the tier, which was paid for, nor the status. COALESCE keeps the
        // first approval date. The values follow the placeholders, so the tier comes second, right
        // after the legal name.
        c.store().exec(QStringLiteral("UPDATE agencies SET legal_name = ?, tier = CASE WHEN status = 'active' THEN tier ELSE ? END,"
                                      " country_code = ?, city = ?, province = ?, commune = ?, avenue = ?, address_line = ?,"
                                      " status = CASE WHEN status = 'active' THEN status ELSE 'pending_deposit' END,"
                                      " registration_number = ?, approved_at = COALESCE(approved_at, ?) WHERE id = ?"),
                       {legal, tier, country, trimmedText(body, "city"), trimmedText(body, "province"), trimmedText(body, "commune"),
                        trimmedText(body, "avenue"), trimmedText(body, "address_line"), registration, SandboxStore::now(), id});
        c.console((kind == Kind::Agency ? QStringLiteral("Dossier de l’agence %1 approuvé par Root (bac à sable).")
                                        : QStringLiteral("Dossier de la cabine %1 approuvé par Root (bac à sable)."))
                      .arg(agency.value(2).toString()));
        // Root approves the dossier at once here: the structure waits for
        // its paid activation and capital (`pending_deposit`, as before the
        // dossier), never "in Root's validation" beside an approval. The
        // client reads every answer of this path as a money operation's:
        // the dossier of a structure still to activate waits (for the paid
        // activation); that of an active one is applied.
        QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("agency_id"), id},
                           {QStringLiteral("agency_status"), active ? QStringLiteral("active") : QStringLiteral("pending_deposit")}};
        if (active)
            answer.insert(QStringLiteral("applied"), true);
        else
            answer.insert(QStringLiteral("status"), QStringLiteral("pending_approval"));
        return SandboxReply::ok(answer);
    }
    // The closure runs under the caller's key, with the PIN taken from the "pin" field. It holds
    // everything that reads or moves money, so that a repeated request does not run a second
    // activation beside the first.
    return c.once(caller, activationKind(kind), body, QStringLiteral("pin"), [&]() -> SandboxReply {
        // Read inside the closure, so the status, name and account number used below are those at
        // the time of execution.
        QSqlQuery agency = ownAgency(c, caller, body.value(QLatin1String("agency_id")).toString(), kind);
        const QString id = agency.value(0).toString();
        const QString source = body.value(QLatin1String("source_account_id")).toString();
        requireOwnSource(caller, source);
        const QString tier = body.value(QLatin1String("agency_tier_code")).toString();
        // Every term must match the stored quote: structure, user, source, tier and a date still
        // ahead. A client that changes the tier or the source after quoting finds no row and has
        // to ask for a new quote. Dates are compared as text, so expires_at and now() must share
        // one sortable format.
        QSqlQuery held = c.store().exec(QStringLiteral("SELECT fees_units, funding_units FROM agency_quotes WHERE id = ? AND agency_id = ?"
                                                       " AND user_id = ? AND source_account_id = ? AND tier = ? AND expires_at > ?"),
                                        {body.value(QLatin1String("quote_id")).toString(), id, caller.user.id, source, tier,
                                         SandboxStore::now()});
        if (!held.next())
            throw quoteExpired();
        // The amounts are those stored with the quote, not a new calculation, so the client pays
        // what it was shown.
        const qint64 fees = held.value(0).toLongLong();
        const qint64 funding = held.value(1).toLongLong();
        // Only the funding is compared with the source, because the fees are taken from the
        // structure's own balance after the funding arrives. For a gold activation from zero, the
        // source needs 575 dollars, not 575 plus 75.
        if (c.balanceUnits(source, QStringLiteral("USD")) < funding)
            throw refusal(422, QStringLiteral("Solde insuffisant pour financer l’activation."), QStringLiteral("insufficient_funds"));
        const bool wasActive = agency.value(5).toString() == u"active";
        // An existing number is kept on an upgrade. A new one is "243" and twelve digits: a
        // remainder of 42 gives 243000000000042. The result is stored and must be read from the
        // column later, as Qt does not promise the same hash from one version to another.
        const QString account = agency.value(14).toString().isEmpty()
            ? QStringLiteral("243") + QString::number(qHash(id) % 1000000000000ULL).rightJustified(12, u'0')
            : agency.value(14).toString();
        const bool isAgency = kind == Kind::Agency;
        // The owner's funding goes to the structure, which pays its fees
        // from it: one operation.
        const QString pot = SandboxLedger::pot(u"agency", id);
        const QString label = (isAgency ? QStringLiteral("Activation de l’agence %1") : QStringLiteral("Activation de la cabine %1"))
                                  .arg(agency.value(2).toString());
        SandboxOperation operation;
        // The funding must come before the fees: a new structure holds nothing, and its pot could
        // not cover them. With no funding due, this movement is skipped and the pot pays from what
        // it already has.
        if (funding > 0)
            operation = SandboxLedger::move(c.store(), {.from = source,
                                                        .to = pot,
                                                        .currency = QStringLiteral("USD"),
                                                        .units = funding,
                                                        .kind = activationKind(kind),
                                                        .fromText = label});
        // Passing the id of the first movement puts both under one operation. Without funding,
        // `operation` is still default-built here, and the id answered is the one this movement
        // returns.
        if (fees > 0)
            operation = SandboxLedger::move(c.store(), {.from = pot,
                                                        .to = SandboxLedger::fees(),
                                                        .currency = QStringLiteral("USD"),
                                                        .units = fees,
                                                        .kind = activationKind(kind),
                                                        .note = QStringLiteral("Frais d’activation et premier mois"),
                                                        .operationId = operation.id});
        // The balance is absent from this statement because balance_units belongs to the ledger's
        // pot, and setting it here would count the money twice. COALESCE keeps the date of the
        // first activation when a later call only changes the tier.
        c.store().exec(QStringLiteral("UPDATE agencies SET status = 'active', tier = ?, opening_fee_paid = 1, account_number = ?,"
                                      " activation_completed_at = COALESCE(activation_completed_at, ?) WHERE id = ?"),
                       {tier, account, SandboxStore::now(), id});
        // Drops the other quotes of this structure as well as the one used: they were computed
        // from the previous tier and balance, and would charge the wrong fees if confirmed now.
        c.store().exec(QStringLiteral("DELETE FROM agency_quotes WHERE agency_id = ?"), {id});
        c.console((isAgency ? QStringLiteral("Activation de l’agence %1 : %2 débités du compte source.")
                            : QStringLiteral("Activation de la cabine %1 : %2 débités du compte source."))
                      .arg(agency.value(2).toString(), SandboxMoney::shown(funding, QStringLiteral("USD"))));
        c.notify(caller.user.id, QStringLiteral("transaction"),
                 isAgency ? QStringLiteral("Agence activée") : QStringLiteral("Cabine activée"),
                 (isAgency ? QStringLiteral("Votre agence %1 est active.") : QStringLiteral("Votre cabine %1 est active."))
                     .arg(agency.value(2).toString()));
        // debited_amount is what left the owner's account, so it can be zero on an upgrade whose
        // fees were covered by the structure's balance. change_mode uses the status read before
        // the update.
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("status"), QStringLiteral("completed")},
                                 {QStringLiteral("agency_id"), id},
                                 {QStringLiteral("change_mode"), wasActive ? QStringLiteral("upgrade") : QStringLiteral("activation")},
                                 {QStringLiteral("operation_id"), operation.id},
                                 {QStringLiteral("debited_amount"), SandboxMoney::text(funding)}});
    });
}

// GET /v1/agency/activation-requests/{key}
SandboxReply activationRequest(SandboxContext &c, Kind kind)
{
    const SandboxCaller caller = c.authenticate();
    // The kind is part of the lookup, so a key used for an agency is unknown on the cabine path,
    // and another user's key is unknown as well. No row is not an error: the answer is a 200 with
    // the state "unknown", which a client can act on after a lost reply.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT state FROM intents WHERE user_id = ? AND key = ? AND kind = ?"),
                                 {caller.user.id, c.param(u"key"), activationKind(kind)});
    const QString state = q.next() ? q.value(0).toString() : QStringLiteral("unknown");
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("idempotency_key"), c.param(u"key")},
                             {QStringLiteral("state"), state}});
}

QJsonArray locationsOf(SandboxContext &c, const QString &agencyId)
{
    // Inactive counters are listed too, with their flag. is_origin and is_destination have no
    // column behind them and are sent as true for every counter.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, location_name, country_code, city, province, commune, avenue,"
                                                " address_line, is_active FROM agency_locations WHERE agency_id = ? ORDER BY created_at"),
                                 {agencyId});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("location_id"), q.value(0).toString()},
                                {QStringLiteral("location_name"), q.value(1).toString()},
                                {QStringLiteral("country_code"), q.value(2).toString()},
                                {QStringLiteral("city"), q.value(3).toString()},
                                {QStringLiteral("province"), q.value(4).toString()},
                                {QStringLiteral("commune"), q.value(5).toString()},
                                {QStringLiteral("avenue"), q.value(6).toString()},
                                {QStringLiteral("address_line"), q.value(7).toString()},
                                {QStringLiteral("is_active"), q.value(8).toBool()},
                                {QStringLiteral("is_origin"), true},
                                {QStringLiteral("is_destination"), true}});
    return list;
}

QJsonArray routesOf(SandboxContext &c, const QString &agencyId)
{
    // Percentages and amounts are stored as text and sent out unchanged, with no rounding on the
    // way. agency_fee_percent is a fraction: "0.025000" stands for 2.5 percent.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, origin_country, destination_country, origin_city, destination_city,"
                                                " currency, fee_mode, agency_fee_percent, agency_fee_fixed, min_amount, max_amount,"
                                                " is_active FROM agency_routes WHERE agency_id = ? ORDER BY created_at"),
                                 {agencyId});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("route_id"), q.value(0).toString()},
                                {QStringLiteral("origin_country"), q.value(1).toString()},
                                {QStringLiteral("destination_country"), q.value(2).toString()},
                                {QStringLiteral("origin_city"), q.value(3).toString()},
                                {QStringLiteral("destination_city"), q.value(4).toString()},
                                {QStringLiteral("currency"), q.value(5).toString()},
                                {QStringLiteral("fee_mode"), q.value(6).toString()},
                                {QStringLiteral("agency_fee_percent"), q.value(7).toString()},
                                {QStringLiteral("agency_fee_fixed"), q.value(8).toString()},
                                {QStringLiteral("min_amount"), q.value(9).toString()},
                                {QStringLiteral("max_amount"), q.value(10).toString()},
                                {QStringLiteral("is_active"), q.value(11).toBool()}});
    return list;
}

// GET /v1/agency/dashboard
SandboxReply dashboard(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    bool owner = false;
    const QString id = readableAgency(c, caller, c.query(QStringLiteral("agency_id")), &owner);
    // The second query is needed because readableAgency returns only an id. Access has been
    // checked by then, so this one selects by id alone and would be wrong to run on an id taken
    // from the request.
    QSqlQuery agency = c.store().exec(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM agencies WHERE id = ?"), {id});
    agency.next();
    const QJsonObject map = record(c, agency, caller.user);
    // The figures of the transfers the revenue report counts too.
    const QList<SandboxStructures::AgencyTransfer> transfers = SandboxStructures::internationalTransfers(c, id);
    // The totals cover the whole list, while the loop below shows its first ten transfers. The
    // summary can therefore be larger than the sum of the rows displayed.
    const SandboxStructures::AgencyTotals totals = SandboxStructures::totalsOf(transfers);
    QJsonArray recent;
    for (const SandboxStructures::AgencyTransfer &t : transfers.mid(0, 10)) {
        QJsonObject row{{QStringLiteral("recipient_name"), t.recipientName},
                        {QStringLiteral("amount"), SandboxMoney::text(t.amountUnits)},
                        {QStringLiteral("currency"), QStringLiteral("USD")},
                        {QStringLiteral("status"), t.status},
                        {QStringLiteral("created_at"), t.createdAt},
                        {QStringLiteral("operation_kind"), QStringLiteral("international_transfer")},
                        {QStringLiteral("reference"), t.reference()},
                        {QStringLiteral("fee_amount"), SandboxMoney::text(t.feeUnits)},
                        {QStringLiteral("destination_country"), t.destinationCountry}};
        // A sender who can no longer be found leaves the two name fields out of the row; the
        // transfer itself is still listed.
        if (const std::optional<SandboxUser> sender = c.userById(t.senderId)) {
            row.insert(QStringLiteral("sender_first_name"), sender->firstName);
            row.insert(QStringLiteral("sender_last_name"), sender->lastName);
        }
        recent.append(row);
    }
    // The balance comes from the record already built, so the two places that show it cannot
    // disagree.
    return SandboxReply::ok(
        {{QStringLiteral("success"), true},
         {QStringLiteral("agency"), map},
         {QStringLiteral("summary"), QJsonObject{{QStringLiteral("total_transfers"), totals.count},
                                                 {QStringLiteral("total_amount"), SandboxMoney::text(totals.volumeUnits)},
                                                 {QStringLiteral("agency_fees"), SandboxMoney::text(totals.agencyUnits)},
                                                 {QStringLiteral("zorvane_fees"), SandboxMoney::text(totals.platformUnits())},
                                                 {QStringLiteral("pending_amount"), SandboxMoney::text(totals.pendingUnits)},
                                                 {QStringLiteral("currency"), QStringLiteral("USD")}}},
         {QStringLiteral("balances"), QJsonArray{QJsonObject{{QStringLiteral("currency"), QStringLiteral("USD")},
                                                             {QStringLiteral("balance"), map.value(QLatin1String("current_balance"))}}}},
         {QStringLiteral("locations"), locationsOf(c, id)},
         {QStringLiteral("routes"), routesOf(c, id)},
         {QStringLiteral("recent_transfers"), recent}});
}

// GET /v1/agency/routes; with a currency, the national routes a transfer
// may take (the transfer page's list).
SandboxReply routes(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString currency = c.query(QStringLiteral("currency"));
    // The currency parameter switches to another list with its own rows, and this branch does not
    // go through readableAgency. An unsupported currency is refused by requireCurrency.
    if (!currency.isEmpty())
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("routes"), SandboxStructures::nationalRoutes(
                                                                c, caller, c.query(QStringLiteral("agency_id")),
                                                                requireCurrency(QJsonValue(currency)))}});
    bool owner = false;
    const QString id = readableAgency(c, caller, c.query(QStringLiteral("agency_id")), &owner);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("routes"), routesOf(c, id)}});
}

// GET /v1/agency/staff
SandboxReply staff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    bool owner = false;
    const QString id = readableAgency(c, caller, c.query(QStringLiteral("agency_id")), &owner);
    // The left joins keep a member whose user row or counter is missing: the names are then empty
    // texts, and the counter fields are null. Removed members stay in the list with is_active
    // false.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT s.id, s.user_id, s.role, s.is_active, u.first_name, u.last_name, u.email,"
                                                " l.location_name, l.city FROM agency_staff s LEFT JOIN users u ON u.id = s.user_id"
                                                " LEFT JOIN agency_locations l ON l.id = s.location_id WHERE s.agency_id = ?"
                                                " ORDER BY s.created_at"),
                                 {id});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("staff_id"), q.value(0).toString()},
                                {QStringLiteral("user_id"), q.value(1).toString()},
                                {QStringLiteral("role"), q.value(2).toString()},
                                {QStringLiteral("is_active"), q.value(3).toBool()},
                                {QStringLiteral("first_name"), q.value(4).toString()},
                                {QStringLiteral("last_name"), q.value(5).toString()},
                                {QStringLiteral("email"), q.value(6).toString()},
                                {QStringLiteral("location_name"), textOrNull(q.value(7))},
                                {QStringLiteral("city"), textOrNull(q.value(8))}});
    // can_manage tells the client whether to offer the changes, but managedAgency repeats the
    // check on the server for each of them.
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("staff"), list},
                             {QStringLiteral("locations"), locationsOf(c, id)}, {QStringLiteral("can_manage"), owner}});
}

// Guards the routes that change staff, counters or fee routes. A stranger gets the 404 of
// readableAgency, which does not reveal that the agency exists; a staff member, who can already
// read it, gets a 403. Staff roles play no part: even a manager or an admin is refused.
QString managedAgency(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    bool owner = false;
    const QString agency = readableAgency(c, caller, id, &owner);
    if (!owner)
        throw refusal(403, QStringLiteral("Seul le propriétaire gère cette agence."), QStringLiteral("agency_manage_forbidden"));
    return agency;
}

// POST /v1/agency/staff
SandboxReply addStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = managedAgency(c, caller, body.value(QLatin1String("agency_id")).toString());
    QString lookup = body.value(QLatin1String("qr_payload")).toString().trimmed();
    // The scanned code is tried first, and user_id is used when there is none or when it matches
    // nobody. The refusal comes only after both have failed.
    std::optional<SandboxUser> person = lookup.isEmpty() ? std::nullopt : c.findRecipient(lookup);
    if (!person)
        person = c.findRecipient(body.value(QLatin1String("user_id")).toString().trimmed());
    if (!person)
        throw refusal(404, QStringLiteral("Utilisateur introuvable pour ce QR."), QStringLiteral("user_not_found"));
    QString role = body.value(QLatin1String("role")).toString();
    // "owner" is not in the list, so this route cannot create the one kind of row that removeStaff
    // refuses to remove.
    if (role != u"operator" && role != u"cashier" && role != u"manager" && role != u"admin")
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("staff_role_invalid"));
    // Only active rows count as a duplicate. A member removed earlier can be added again and gets
    // a new row, while the old one stays inactive.
    QSqlQuery known = c.store().exec(QStringLiteral("SELECT 1 FROM agency_staff WHERE agency_id = ? AND user_id = ? AND is_active = 1"),
                                     {agency, person->id});
    if (known.next())
        throw refusal(409, QStringLiteral("Cet agent fait déjà partie de l’agence."), QStringLiteral("staff_exists"));
    const QString location = body.value(QLatin1String("location_id")).toString();
    // The counter must belong to the same agency. An unknown one, or one of another agency, is
    // stored as NULL instead of being refused, and the member is added without a counter.
    QSqlQuery place = c.store().exec(QStringLiteral("SELECT 1 FROM agency_locations WHERE id = ? AND agency_id = ?"), {location, agency});
    const QVariant locationValue = place.next() ? QVariant(location) : QVariant();
    c.store().exec(QStringLiteral("INSERT INTO agency_staff (id, agency_id, user_id, role, location_id, is_active, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, 1, ?)"),
                   {newId(), agency, person->id, role, locationValue, SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true}});
}

// POST /v1/agency/staff/remove
SandboxReply removeStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString staffId = c.body().value(QLatin1String("staff_id")).toString();
    // The agency is taken from the staff row, never from the request, so an owner cannot name
    // their own agency to remove someone from another.
    QSqlQuery row = c.store().exec(QStringLiteral("SELECT agency_id, role FROM agency_staff WHERE id = ?"), {staffId});
    if (!row.next())
        throw refusal(404, QStringLiteral("Agent introuvable."), QStringLiteral("staff_not_found"));
    managedAgency(c, caller, row.value(0).toString());
    // Tested after the right to manage, so that only the owner of the agency learns the role of
    // the row.
    if (row.value(1).toString() == u"owner")
        throw refusal(409, QStringLiteral("Le propriétaire ne peut pas être banni."), QStringLiteral("staff_owner"));
    // The row is switched off, not deleted, so the staff list can still show it. Removing the same
    // member twice succeeds and changes nothing.
    c.store().exec(QStringLiteral("UPDATE agency_staff SET is_active = 0 WHERE id = ?"), {staffId});
    return SandboxReply::ok({{QStringLiteral("success"), true}});
}

// POST /v1/agency/locations
SandboxReply addLocation(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = managedAgency(c, caller, body.value(QLatin1String("agency_id")).toString());
    const QString country = trimmedText(body, "country_code").toUpper();
    const QString city = trimmedText(body, "city");
    // Country and city are required because both columns are NOT NULL, and a wrong country is
    // refused here instead of becoming "CD" as it does at registration. The other texts may be
    // empty.
    if (!twoLetters(country) || city.isEmpty())
        throw refusal(400, QStringLiteral("Ville et code pays sur deux lettres requis."), QStringLiteral("location_invalid"));
    c.store().exec(QStringLiteral("INSERT INTO agency_locations (id, agency_id, location_name, country_code, city, province, commune,"
                                  " avenue, address_line, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                   {newId(), agency, trimmedText(body, "location_name"), country, city, trimmedText(body, "province"),
                    trimmedText(body, "commune"), trimmedText(body, "avenue"), trimmedText(body, "address_line"), SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true}});
}

// POST /v1/agency/routes
SandboxReply addRoute(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString agency = managedAgency(c, caller, body.value(QLatin1String("agency_id")).toString());
    const QString origin = trimmedText(body, "origin_country").toUpper();
    const QString destination = trimmedText(body, "destination_country").toUpper();
    const QString mode = body.value(QLatin1String("fee_mode")).toString();
    const QString currency = body.value(QLatin1String("currency")).toString();
    // The fee is a fraction from 0 to 1 with at most six decimals, written with a dot: "0.025" and
    // "1.0" pass, while "2.5", ".5" and "0.0000001" fail. Anchoring makes the whole text match,
    // not just a part of it.
    static const QRegularExpression fraction(QRegularExpression::anchoredPattern(QStringLiteral("(0\\.\\d{1,6}|1\\.0{1,6}|1|0)")));
    const auto minimum = SandboxMoney::parse(body.value(QLatin1String("min_amount")), true);
    const auto maximum = SandboxMoney::parse(body.value(QLatin1String("max_amount")), true);
    const auto fixed = SandboxMoney::parse(body.value(QLatin1String("agency_fee_fixed")), true);
    const QString percent = body.value(QLatin1String("agency_fee_percent")).toString();
    // The order matters: minimum and maximum are dereferenced only after both are known to hold a
    // value, and so is fixed. Equal bounds are accepted. Both fee fields must be well formed in
    // either mode, but only the one the mode uses has to be above zero: fixed mode accepts "0" as
    // the fraction.
    const bool valid = twoLetters(origin) && twoLetters(destination) && (mode == u"percent" || mode == u"fixed")
        && SandboxMoney::isCurrency(currency) && minimum && maximum && *maximum >= *minimum && fixed
        && fraction.match(percent).hasMatch() && (mode == u"fixed" ? *fixed > 0 : percent.toDouble() > 0);
    if (!valid)
        throw refusal(400, QStringLiteral("Route de frais invalide."), QStringLiteral("route_invalid"));
    // Amounts are written again by SandboxMoney::text, so every route added here has the same
    // format whatever the client typed. The fraction is stored as received, which the pattern
    // above makes acceptable.
    c.store().exec(QStringLiteral("INSERT INTO agency_routes (id, agency_id, origin_country, destination_country, origin_city,"
                                  " destination_city, currency, fee_mode, agency_fee_percent, agency_fee_fixed, min_amount, max_amount,"
                                  " is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
                   {newId(), agency, origin, destination, trimmedText(body, "origin_city"), trimmedText(body, "destination_city"),
                    currency, mode, percent, SandboxMoney::text(*fixed), SandboxMoney::text(*minimum),
                    SandboxMoney::text(*maximum), SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true}});
}

// The lambda runs once while static objects are initialised. Seeding and handlers are only stored
// as functions at that point, so nothing here touches a store yet.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("structures");
    // Agencies and cash points share the first table and differ by agency_type. No foreign keys or
    // UNIQUE constraints tie the tables together, so the handlers themselves check that a counter
    // or a staff row belongs to the right agency.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS agencies (id TEXT PRIMARY KEY, owner_user_id TEXT NOT NULL, name TEXT NOT NULL,"
                       " agency_type TEXT NOT NULL, legal_name TEXT, status TEXT NOT NULL, tier TEXT, country_code TEXT, city TEXT,"
                       " province TEXT, commune TEXT, avenue TEXT, address_line TEXT, registration_number TEXT,"
                       " account_number TEXT, balance_units INTEGER NOT NULL, opening_fee_paid INTEGER NOT NULL,"
                       " approved_at TEXT, activation_completed_at TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_locations (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " location_name TEXT, country_code TEXT NOT NULL, city TEXT NOT NULL, province TEXT, commune TEXT,"
                       " avenue TEXT, address_line TEXT, is_active INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_routes (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL,"
                       " origin_country TEXT NOT NULL, destination_country TEXT NOT NULL, origin_city TEXT, destination_city TEXT,"
                       " currency TEXT NOT NULL, fee_mode TEXT NOT NULL, agency_fee_percent TEXT NOT NULL,"
                       " agency_fee_fixed TEXT NOT NULL, min_amount TEXT NOT NULL, max_amount TEXT NOT NULL,"
                       " is_active INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_staff (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " role TEXT NOT NULL, location_id TEXT, is_active INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS agency_quotes (id TEXT PRIMARY KEY, agency_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " source_account_id TEXT NOT NULL, tier TEXT NOT NULL, fees_units INTEGER NOT NULL,"
                       " funding_units INTEGER NOT NULL, expires_at TEXT NOT NULL)")};
    // A structure's balance is a pot of the ledger, held in dollars.
    feature.addedColumns = {{"agencies", "balance_currency", "TEXT NOT NULL DEFAULT 'USD'"}};
    // This links the ledger to the table: the pot "agency" with a given id is the balance_units of
    // that row, in its balance_currency. complete() moves money through this declaration and never
    // writes the column itself.
    feature.pots = {SandboxPotKind::column(QStringLiteral("agency"), QStringLiteral("agencies"), QStringLiteral("id"),
                                           QStringLiteral("balance_currency"), QStringLiteral("balance_units"))};
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &owner = SandboxStore::demoUser(u"agence");
        const SandboxDemoUser &cashier = SandboxStore::demoUser(u"cabine");
        const QString agency = QStringLiteral("a9e10000-0001-4a00-8000-000000000001");
        const QString at = SandboxStore::seedTime();
        // The columns are named because the table has one more than its CREATE statement,
        // balance_currency, which must take its default. A plain VALUES list would have to follow
        // that added column.
        store.exec(QStringLiteral("INSERT INTO agencies (id, owner_user_id, name, agency_type, legal_name, status, tier, country_code,"
                                  " city, province, commune, avenue, address_line, registration_number, account_number,"
                                  " balance_units, opening_fee_paid, approved_at, activation_completed_at, created_at)"
                                  " VALUES (?, ?, 'Agence Gombe Internationale', 'agency', 'Agence Gombe SARL', 'active', 'gold', 'CD',"
                                  " 'Kinshasa', 'Kinshasa', 'Gombe', 'Avenue du Commerce', '12, avenue du Commerce', 'ZRV-AG-0001',"
                                  " '243000000000124', ?, 1, ?, ?, ?)"),
                   {agency, owner.id, 1500 * unit, at, at, at});
        const QString gombe = QStringLiteral("a9e10000-0002-4a00-8000-000000000002");
        // No column names here: the values follow the CREATE TABLE order exactly. Adding a column
        // to this table, or to the routes and staff tables, means changing these rows too.
        store.exec(QStringLiteral("INSERT INTO agency_locations VALUES (?, ?, 'Guichet Gombe', 'CD', 'Kinshasa', 'Kinshasa', 'Gombe',"
                                  " 'Avenue du Commerce', '12, avenue du Commerce', 1, ?)"),
                   {gombe, agency, at});
        store.exec(QStringLiteral("INSERT INTO agency_locations VALUES (?, ?, 'Guichet Bruxelles', 'BE', 'Bruxelles', '', 'Matonge',"
                                  " 'Chaussée d’Ixelles', '', 1, ?)"),
                   {QStringLiteral("a9e10000-0003-4a00-8000-000000000003"), agency, at});
        // One route of each fee mode: this one takes a fraction of 0.025, that is 2.5 percent,
        // with a zero fixed fee. The next has a zero fraction and a fixed fee of 12.5 dollars.
        store.exec(QStringLiteral("INSERT INTO agency_routes VALUES (?, ?, 'CD', 'BE', 'Kinshasa', 'Bruxelles', 'USD', 'percent',"
                                  " '0.025000', '0.0000', '10.0000', '5000.0000', 1, ?)"),
                   {QStringLiteral("a9e10000-0004-4a00-8000-000000000004"), agency, at});
        store.exec(QStringLiteral("INSERT INTO agency_routes VALUES (?, ?, 'CD', 'FR', 'Kinshasa', 'Paris', 'USD', 'fixed',"
                                  " '0.000000', '12.5000', '20.0000', '3000.0000', 1, ?)"),
                   {QStringLiteral("a9e10000-0005-4a00-8000-000000000005"), agency, at});
        // The owner also has a staff row, with the role that addStaff does not accept and
        // removeStaff protects. The owner's access does not depend on it, since readableAgency
        // tests owner_user_id first.
        store.exec(QStringLiteral("INSERT INTO agency_staff VALUES (?, ?, ?, 'owner', NULL, 1, ?)"),
                   {QStringLiteral("a9e10000-0006-4a00-8000-000000000006"), agency, owner.id, at});
        store.exec(QStringLiteral("INSERT INTO agency_staff VALUES (?, ?, ?, 'cashier', ?, 1, ?)"),
                   {QStringLiteral("a9e10000-0007-4a00-8000-000000000007"), agency, cashier.id, gombe, at});
        // An individual's agency whose dossier Root approved, still to
        // activate: its owner's account funds the gold tier (575 USD) but
        // falls short of the diamond one (2 800 USD).
        const SandboxDemoUser &founder = SandboxStore::demoUser(u"amani");
        // Approved but not activated: approved_at is set, while the account number and the
        // activation date are NULL and the balance is zero. It can be quoted at once, without
        // sending a dossier.
        store.exec(QStringLiteral("INSERT INTO agencies (id, owner_user_id, name, agency_type, legal_name, status, tier, country_code,"
                                  " city, province, commune, avenue, address_line, registration_number, account_number,"
                                  " balance_units, opening_fee_paid, approved_at, activation_completed_at, created_at)"
                                  " VALUES (?, ?, 'Agence Matete Services', 'agency', 'Matete Services SARL', 'pending_deposit', 'gold',"
                                  " 'CD', 'Kinshasa', 'Kinshasa', 'Matete', 'Avenue de la Foire', '3, avenue de la Foire',"
                                  " 'ZRV-AG-0002', NULL, 0, 0, ?, NULL, ?)"),
                   {QStringLiteral("a9e10000-0008-4a00-8000-000000000008"), founder.id, at, at});
    };
    // Adapts a handler of two arguments to the one-argument form a route needs. The inner lambda
    // captures by copy because it outlives this call. The kind is fixed by the path, so a client
    // cannot choose it in its request.
    const auto as = [](SandboxReply (*handler)(SandboxContext &, Kind), Kind kind) {
        return [handler, kind](SandboxContext &c) { return handler(c, kind); };
    };
    // The same four handlers serve both families for the onboarding steps. The dashboard,
    // counters, fee routes and staff are registered under /v1/agency only.
    feature.routes = {{"GET", "/v1/agency/my-agencies", myAgencies},
                      {"POST", "/v1/agency/register", as(registerStructure, Kind::Agency)},
                      {"GET", "/v1/agency/activation-quote", as(readQuote, Kind::Agency)},
                      {"POST", "/v1/agency/activation-quote", as(postQuote, Kind::Agency)},
                      {"POST", "/v1/agency/complete", as(complete, Kind::Agency), 0, true},
                      {"GET", "/v1/agency/activation-requests/{key}", as(activationRequest, Kind::Agency)},
                      {"POST", "/v1/cabine/register", as(registerStructure, Kind::Cabine)},
                      {"GET", "/v1/cabine/activation-quote", as(readQuote, Kind::Cabine)},
                      {"POST", "/v1/cabine/activation-quote", as(postQuote, Kind::Cabine)},
                      {"POST", "/v1/cabine/complete", as(complete, Kind::Cabine), 0, true},
                      {"GET", "/v1/cabine/activation-requests/{key}", as(activationRequest, Kind::Cabine)},
                      {"GET", "/v1/agency/dashboard", dashboard},
                      {"GET", "/v1/agency/routes", routes},
                      {"GET", "/v1/agency/staff", staff},
                      {"POST", "/v1/agency/staff", addStaff},
                      {"POST", "/v1/agency/staff/remove", removeStaff},
                      {"POST", "/v1/agency/locations", addLocation},
                      {"POST", "/v1/agency/routes", addRoute}};
    return feature;
}()};

} // namespace

// Gives other features the cash points of one owner in the same form as the agency list, oldest
// first. It does no authentication: the caller must pass the user it has already identified.
QJsonArray SandboxStructures::ownedCabines(SandboxContext &c, const SandboxUser &owner)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM agencies WHERE owner_user_id = ? AND agency_type = 'cabine'"
                                                      " ORDER BY created_at"),
                                 {owner.id});
    QJsonArray list;
    while (q.next())
        list.append(record(c, q, owner));
    return list;
}


// Here a missing structure is an empty optional and not a thrown refusal, so the caller decides
// what to answer. A cash point of another owner, or an agency's id, gives the same empty result.
std::optional<QJsonObject> SandboxStructures::ownedCabine(SandboxContext &c, const SandboxUser &owner, const QString &agencyId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM agencies WHERE id = ? AND owner_user_id = ? AND agency_type = 'cabine'"),
                                 {agencyId, owner.id});
    // An empty id never means "the first one" here, unlike in ownAgency. The test also places the
    // query on its row, which record() needs.
    if (agencyId.isEmpty() || !q.next())
        return std::nullopt;
    return record(c, q, owner);
}

// The table name is joined into the SQL because a name cannot be bound as a parameter, so `table`
// must be a constant of the program and never come from a request. The table must have the columns
// read here, with structures under agency_id.
QJsonArray SandboxStructures::tillClosures(SandboxContext &c, const QString &table, const QString &structureId,
                                           const QString &currency)
{
    // Openings share the table and are left out by the kind. The sixty most recent closures are
    // returned, newest first.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT closure_date, currency, expected_units, balance_units, status FROM ")
                                     + table
                                     + QStringLiteral(" WHERE agency_id = ? AND currency = ? AND kind = 'close'"
                                                      " ORDER BY closure_date DESC LIMIT 60"),
                                 {structureId, currency});
    QJsonArray rows;
    while (q.next()) {
        const qint64 expected = q.value(2).toLongLong();
        const qint64 declared = q.value(3).toLongLong();
        const QString status = q.value(4).toString();
        // The difference is declared minus expected, so a till short of money is negative: 100
        // expected and 95 declared give -5. The status is reduced to two values, and anything
        // other than "balanced" is shown as "difference".
        QJsonObject row{{QStringLiteral("closure_date"), q.value(0).toString()},
                        {QStringLiteral("currency"), q.value(1).toString()},
                        {QStringLiteral("expected_balance"), SandboxMoney::text(expected)},
                        {QStringLiteral("declared_balance"), SandboxMoney::text(declared)},
                        {QStringLiteral("difference"), SandboxMoney::text(declared - expected)},
                        {QStringLiteral("status"), status == u"balanced" ? status : QStringLiteral("difference")}};
        // The precise status of a closure that did not balance is kept under its own key. Its
        // absence means that the till balanced.
        if (status != u"balanced")
            row.insert(QStringLiteral("root_status"), status);
        rows.append(row);
    }
    return rows;
}

// Allows one opening and one closure per structure, day and currency, counted separately: an
// opening does not block the closure of the same day. It only checks and throws, so it has to be
// called before the row is written. As above, `table` must be a constant of the program.
void SandboxStructures::requireTillFree(SandboxContext &c, const QString &table, const QString &structureId,
                                        const QString &day, const QString &currency, bool opening)
{
    const QString kind = opening ? QStringLiteral("open") : QStringLiteral("close");
    // The day is compared as text with closure_date, so it must be written in the same format as
    // the stored rows, or an existing record would go unnoticed.
    const int recorded = c.store()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table
                                         + QStringLiteral(" WHERE agency_id = ? AND closure_date = ? AND currency = ?"
                                                          " AND kind = ?"),
                                     {structureId, day, currency, kind})
                             .toInt();
    if (recorded > 0)
        throw refusal(409,
                      opening ? QStringLiteral("La caisse est déjà ouverte pour cette date et cette devise.")
                              : QStringLiteral("La caisse est déjà clôturée pour cette date et cette devise."),
                      QStringLiteral("till_already_recorded"));
}
