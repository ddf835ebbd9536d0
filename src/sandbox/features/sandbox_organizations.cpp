// Organizations: creation against a quoted fee (confirmed once per key, the
// fee debited once), the user's organizations and the workspace of one
// (record, members added by personal QR, documents in JSON or as a file,
// validation events, payment definitions, movements, the education
// counter, withdrawals to a person), and the public directory with its
// definitions and payments. Amani runs a seeded school with fees; Bintou
// is its cashier.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_multipart.h"
#include "sandbox_store.h"

#include <QJsonDocument>
#include <QLocale>
#include <QSqlQuery>
#include <QUuid>

using namespace SandboxHandlers;

namespace {

// Answers the HTTP routes for organizations and stores their data in SQL tables that the
// registration at the bottom declares, seeds and maps to handlers. Each handler authenticates
// first. Workspace handlers then pass the organization id through roleIn, the gate that hides
// organizations the caller does not belong to, while the public ones that name an organization go
// through requirePublic. Refusals are thrown as SandboxRefusal from any depth, so a handler that
// reaches its last line has passed its checks. When money moves, SandboxLedger::move changes the
// balances and addMovement separately writes the line shown in the organization's history, so the
// two calls belong together.
constexpr qint64 maxDocumentBytes = 10 * 1024 * 1024;
const QString creationFeeUnits = QStringLiteral("50000"); // 5 USD
// Fixed id of the seeded school. Organizations made by create get a newId() value instead, so this
// one can be named in advance.
const char *const schoolId = "org-ecole-amani";

// Shared by the checks for an unknown id, a closed organization and a caller who is not a member,
// so the reply does not tell these cases apart.
SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Organisation introuvable."), QStringLiteral("organization_not_found"));
}

// Raised by personOf in two cases: the text scanned lacks the personal QR prefix, or the user
// found is not of type "individual".
SandboxRefusal notPerson()
{
    return refusal(422, QStringLiteral("Ce QR n’identifie pas une personne. Scannez le QR personnel Zorvane."),
                   QStringLiteral("person_qr_required"));
}

// Turns an amount from the body into text for SandboxMoney::parseText. A string is trimmed; a
// boolean, null, object or missing value gives an empty text.
QString jsonText(const QJsonValue &value)
{
    // The 'f' format avoids exponents and the shortest precision avoids binary noise: 0.0001
    // becomes "0.0001" rather than "1e-04", and 12.1 becomes "12.1" rather than a long tail of
    // digits.
    if (value.isDouble())
        return QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    return value.toString().trimmed();
}

// A positive amount sent as a JSON number (or a decimal text).
qint64 amountOf(const QJsonValue &value)
{
    // parseText is called here without its second argument, unlike in createDefinition, where a
    // zero amount has a meaning of its own.
    const std::optional<qint64> units = SandboxMoney::parseText(jsonText(value));
    if (!units)
        throw refusal(400, QStringLiteral("Montant invalide : indiquez un montant positif avec au plus quatre décimales."),
                      QStringLiteral("invalid_amount"));
    return *units;
}

// Reads back a JSON column. Text that is empty, malformed or holds an array yields an empty
// object, so callers can look up keys without checking for a parse error.
QJsonObject objectOf(const QString &json)
{
    return QJsonDocument::fromJson(json.toUtf8()).object();
}

// Writes a value for a JSON column. Arrays and objects take separate branches because
// QJsonDocument has one constructor for each; an empty array is stored as "[]", and a value that
// is neither is stored as "{}".
QString compact(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// The body keys kept in the organization's "fields" column. create, update and organizationJson
// all loop over this list, so a key added here is accepted, stored and shown without further
// change. The name is absent because it has its own column.
const QStringList commonKeys = {"legal_name", "registration_number", "tax_id", "address", "city",
                                "province", "contact_email", "contact_phone", "description"};

// Groups the organization types into the profile families sent as "profile_type". Types not listed
// fall through to "commerce", which includes "company", the type create stores when none is given.
QString profileType(const QString &type)
{
    if (type == u"preschool" || type == u"primary_school" || type == u"secondary_school" || type == u"university")
        return QStringLiteral("education");
    if (type == u"hospital")
        return QStringLiteral("health");
    if (type == u"public_institution")
        return QStringLiteral("public_institution");
    if (type == u"water" || type == u"electricity")
        return QStringLiteral("service");
    if (type == u"ngo")
        return QStringLiteral("ngo");
    if (type == u"other")
        return QStringLiteral("other");
    return QStringLiteral("commerce");
}

// The caller's role in the organization (owner or a staff role), or a 404:
// another user's organization is not shown to him.
QString roleIn(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    // Closed organizations are filtered out here, so once close has run even the owner gets the
    // 404 on each workspace route.
    QSqlQuery owner = c.store().exec(QStringLiteral("SELECT owner_id FROM organizations WHERE id = ? AND status != 'closed'"), {id});
    if (!owner.next())
        throw notFound();
    // The owner is recognised from the organization row and needs no staff row, which is why he is
    // tested before the staff table.
    if (owner.value(0).toString() == caller.user.id)
        return QStringLiteral("owner");
    // A member whose is_active is 0 is treated like a stranger, so switching a member off in
    // updateStaff takes effect at his next request.
    QSqlQuery staff = c.store().exec(QStringLiteral("SELECT role FROM organization_staff WHERE organization_id = ? AND user_id = ?"
                                                    " AND is_active = 1"),
                                     {id, caller.user.id});
    if (!staff.next())
        throw notFound();
    return staff.value(0).toString();
}

// Guards changes to the profile, members, documents and payment definitions. A cashier, accountant
// or operator can read the workspace but is refused here with 403. Taking cash and withdrawing use
// their own role lists in counterPay and withdraw.
void requireManager(const QString &role)
{
    if (role != u"owner" && role != u"admin" && role != u"manager")
        throw refusal(403, QStringLiteral("Votre rôle ne permet pas cette action."), QStringLiteral("organization_forbidden"));
}

// Builds the client's view of one organization. The query must have been made with
// organizationColumns and already stand on a row, because values are read by position. The role is
// passed in since it depends on the caller and not on the row.
QJsonObject organizationJson(SandboxContext &c, QSqlQuery &q, const QString &role)
{
    const QString id = q.value(0).toString();
    const QString type = q.value(3).toString();
    // Payments are announced as possible as soon as the status is "active"; is_public is reported
    // separately and is not part of that flag.
    QJsonObject o{{"organization_id", id},
                  {"name", q.value(2).toString()},
                  {"organization_type", type},
                  {"status", q.value(4).toString()},
                  {"zorvane_account_number", q.value(5).toString()},
                  {"balance_usd", SandboxMoney::text(q.value(6).toLongLong())},
                  {"balance_cdf", SandboxMoney::text(q.value(7).toLongLong())},
                  {"my_role", role},
                  {"is_public_institution", q.value(9).toInt() == 1},
                  {"can_receive_payments", q.value(4).toString() == u"active"},
                  {"created_at", q.value(10).toString()}};
    // Only keys present in the stored object are copied, so a detail that was not given is missing
    // from the reply instead of being sent as an empty text.
    const QJsonObject fields = objectOf(q.value(8).toString());
    for (const QString &key : commonKeys)
        if (fields.contains(key))
            o.insert(key, fields.value(key));
    // The whole profile goes under "profile_data", and the keys listed below are repeated one
    // level up. For the seeded school, "education_level" appears in both places while
    // "school_code" appears only inside "profile_data".
    QJsonObject profile = objectOf(q.value(11).toString());
    QJsonObject wrapped{{"profile_type", profileType(type)}, {"profile_data", profile}};
    for (const char *key : {"legal_form", "public_authority", "administrative_level", "education_level", "academic_year",
                            "facility_type", "health_zone", "approval_number", "tax_regime", "service_area"})
        if (profile.contains(QLatin1String(key)))
            wrapped.insert(QLatin1String(key), profile.value(QLatin1String(key)));
    o.insert("profile", wrapped);
    Q_UNUSED(c);
    return o;
}

// Column order is a contract with the readers, which use bare positions: 0 id, 1 owner_id, 2 name,
// 3 organization_type, 4 status, 5 account_number, 6 usd_units, 7 cdf_units, 8 fields, 9
// is_public, 10 created_at, 11 profile. Add new columns at the end. The trailing space lets
// callers append their WHERE clause directly.
const QString organizationColumns = QStringLiteral(
    "SELECT id, owner_id, name, organization_type, status, account_number, usd_units, cdf_units, fields, is_public,"
    " created_at, profile FROM organizations ");

// Returns the query already standing on its row, so callers read values without calling next(). It
// does not look at the status or at the caller; the workspace handlers run roleIn beforehand for
// that.
QSqlQuery requireOrganization(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(organizationColumns + QStringLiteral("WHERE id = ?"), {id});
    if (!q.next())
        throw notFound();
    return q;
}

// Appends one line to the history served by events. The note may be empty, as in update, and the
// actor is stored as an e-mail text, so the line does not depend on a later join with the users.
void addEvent(SandboxContext &c, const QString &organization, const QString &type, const QString &note,
              const QString &actor)
{
    c.store().exec(QStringLiteral("INSERT INTO organization_events (id, organization_id, event_type, note, actor_email,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {newId(), organization, type, note, actor, SandboxStore::now()});
}

// Writes a history line and leaves the balances alone; the caller must also run
// SandboxLedger::move for the same units. Units are stored positive and the direction, "credit" or
// "debit", carries the sign.
void addMovement(SandboxContext &c, const QString &organization, const QString &type, const QString &description,
                 const QString &currency, qint64 units, const QString &direction)
{
    c.store().exec(QStringLiteral("INSERT INTO organization_movements (id, organization_id, transaction_type, description,"
                                  " currency, units, direction, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), organization, type, description, currency, units, direction, SandboxStore::now()});
}

// An organization's balances (its two currency columns) as a pot of the ledger.
QString organizationPot(const QString &organization)
{
    // The kind "organization" must match the name given to SandboxPotKind::twoCurrencies in the
    // registration, which ties it to the organizations table and its usd_units and cdf_units
    // columns.
    return SandboxLedger::pot(u"organization", organization);
}

// A person by his personal QR (never a cash point, an agency or a bank).
SandboxUser personOf(SandboxContext &c, const QString &qr, const QString &userId)
{
    std::optional<SandboxUser> user;
    // A QR that is not blank takes precedence and the user id is then ignored, even if the QR
    // leads to nobody. The user id is tried only when no QR was sent.
    if (!qr.trimmed().isEmpty()) {
        // The prefix is tested before the lookup, so the QR of something other than a user gets
        // the 422 that asks for a personal QR, and not the 404 for an unknown person.
        if (!qr.trimmed().startsWith(u"ZORVANE:USER:"))
            throw notPerson();
        user = c.findRecipient(qr);
    } else if (!userId.trimmed().isEmpty()) {
        user = c.userById(userId.trimmed());
    }
    // Also reached when both the QR and the user id are blank, since the user then stays unset.
    if (!user)
        throw refusal(404, QStringLiteral("Personne introuvable."), QStringLiteral("user_not_found"));
    // Needed after the lookup as well, because a user id carries no prefix and may belong to an
    // account of another type.
    if (user->userType != u"individual")
        throw notPerson();
    return *user;
}

// ---- the user's organizations and their creation

SandboxReply list(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // Collects owned and staffed organizations in one query. The IN subquery keeps an organization
    // to a single row, where a join on the staff table could repeat it.
    QSqlQuery q = c.store().exec(
        organizationColumns
            + QStringLiteral("WHERE status != 'closed' AND (owner_id = ? OR id IN (SELECT organization_id FROM"
                             " organization_staff WHERE user_id = ? AND is_active = 1)) ORDER BY created_at"),
        {caller.user.id, caller.user.id});
    QJsonArray out;
    while (q.next()) {
        const QString id = q.value(0).toString();
        // The owner is known from the row at hand; for a staffed organization roleIn fetches the
        // role with a query of its own, which leaves the position of q untouched.
        const QString role = q.value(1).toString() == caller.user.id ? QStringLiteral("owner") : roleIn(c, caller, id);
        out.append(organizationJson(c, q, role));
    }
    return SandboxReply::ok({{"organizations", out}});
}

SandboxReply quote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le nom de l’organisation."), QStringLiteral("name_required"));
    // The fee may be charged only to one of the caller's own accounts: the active one or his Money
    // account. A missing source_account_id reads as an empty text and is compared in the same way.
    if (body.value(QLatin1String("source_account_id")).toString() != caller.user.activeAccountId
        && body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
        throw accountForbidden();
    const QString id = newId();
    // Associations are created for free.
    const qint64 fee = body.value(QLatin1String("organization_type")).toString() == u"ngo" ? 0 : creationFeeUnits.toLongLong();
    // The quote starts with used = 0, is tied to the user and the account, and carries the
    // submitted form as compact JSON. create searches on the id, the user, the used flag and the
    // expiry together.
    c.store().exec(QStringLiteral("INSERT INTO organization_quotes (id, user_id, account_id, fee_units, currency, form,"
                                  " expires_at, used) VALUES (?, ?, ?, ?, 'USD', ?, ?, 0)"),
                   {id, caller.user.id, body.value(QLatin1String("source_account_id")).toString(), fee, compact(body),
                    expiry(30)});
    return SandboxReply::ok({{"data", QJsonObject{{"quote_id", id},
                                                  {"source_account_id", body.value(QLatin1String("source_account_id"))},
                                                  {"fee_amount", SandboxMoney::text(fee)},
                                                  {"currency", "USD"},
                                                  {"name", name},
                                                  {"source_label", QStringLiteral("Compte Money de ") + caller.user.name()},
                                                  {"source_number", caller.user.accountNumber},
                                                  {"expires_at", expiry(30)}}}});
}

SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The work runs inside c.once under the name "organization_create", which also receives the
    // name of the PIN field. Everything that must happen a single time per key, the debit above
    // all, therefore belongs inside the lambda.
    return c.once(caller, QStringLiteral("organization_create"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // One query covers an unknown quote, another user's quote, a used one and an expired one,
        // and they share the same refusal. Expiry is compared as text, so expires_at and
        // SandboxStore::now() must keep the same sortable date format.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT account_id, fee_units FROM organization_quotes WHERE id = ?"
                                                    " AND user_id = ? AND used = 0 AND expires_at > ?"),
                                     {body.value(QLatin1String("quote_id")).toString(), caller.user.id, SandboxStore::now()});
        if (!q.next())
            throw quoteExpired();
        const QString account = q.value(0).toString();
        const qint64 fee = q.value(1).toLongLong();
        // The client repeats the account it confirmed, and it must be the one the quote was made
        // for; the debit uses the stored account.
        if (body.value(QLatin1String("source_account_id")).toString() != account)
            throw accountForbidden();
        // Checked before the quote is marked as used, so the refusal comes while the quote is
        // still unspent. A free creation skips the balance check.
        if (fee > 0 && c.balanceUnits(account, QStringLiteral("USD")) < fee)
            throw refusal(422, QStringLiteral("Solde USD insuffisant pour les frais de création."),
                          QStringLiteral("insufficient_funds"));
        c.store().exec(QStringLiteral("UPDATE organization_quotes SET used = 1 WHERE id = ?"),
                       {body.value(QLatin1String("quote_id")).toString()});
        const QString id = newId();
        // A zero fee makes no ledger operation at all. Otherwise the units leave the quoted
        // account for the fees pot, with a label for the payer's side only.
        if (fee > 0)
            SandboxLedger::move(c.store(), {.from = account,
                                            .to = SandboxLedger::fees(),
                                            .currency = QStringLiteral("USD"),
                                            .units = fee,
                                            .kind = QStringLiteral("organization_creation_fee"),
                                            .fromText = QStringLiteral("Frais de création d’organisation")});
        // Blank or non-text values are dropped here, so the stored object starts with only the
        // details really given.
        QJsonObject fields;
        for (const QString &key : commonKeys)
            if (body.value(key).isString() && !body.value(key).toString().trimmed().isEmpty())
                fields.insert(key, body.value(key).toString().trimmed());
        // The serial is the number of rows plus one, padded to 11 digits after "2437". With only
        // the seeded school present the count is 1, the serial 2 and the number 243700000000002.
        // close keeps its row, so a closed organization still counts and its number is not handed
        // out again.
        QSqlQuery count = c.store().exec(QStringLiteral("SELECT COUNT(*) FROM organizations"));
        const qint64 serial = count.next() ? count.value(0).toLongLong() + 1 : 1;
        const QString number = QStringLiteral("2437") + QStringLiteral("%1").arg(serial, 11, 10, QLatin1Char('0'));
        const QString type = body.value(QLatin1String("organization_type")).toString().trimmed();
        // A new organization starts as "pending", not public and with both balances at zero, so
        // publicList and requirePublic leave it out.
        c.store().exec(QStringLiteral("INSERT INTO organizations (id, owner_id, name, organization_type, status,"
                                      " account_number, usd_units, cdf_units, fields, profile, is_public, created_at)"
                                      " VALUES (?, ?, ?, ?, 'pending', ?, 0, 0, ?, ?, 0, ?)"),
                       {id, caller.user.id, body.value(QLatin1String("name")).toString().trimmed(),
                        type.isEmpty() ? QStringLiteral("company") : type, number, compact(fields),
                        compact(body.value(QLatin1String("profile_data")).toObject()), SandboxStore::now()});
        addEvent(c, id, QStringLiteral("created"), QStringLiteral("Organisation créée"), caller.user.email);
        c.console(QStringLiteral("Organisation « %1 » créée par %2 (frais %3).")
                      .arg(body.value(QLatin1String("name")).toString(), caller.user.email,
                           SandboxMoney::shown(fee, QStringLiteral("USD"))));
        return SandboxReply::ok({{"organization_id", id}, {"fee_amount", SandboxMoney::text(fee)}, {"currency", "USD"}});
    });
}

// ---- one organization

SandboxReply getOne(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // Comes before the row is loaded, because requireOrganization alone would also return an
    // organization that is closed or belongs to somebody else.
    const QString role = roleIn(c, caller, id);
    QSqlQuery q = requireOrganization(c, id);
    return SandboxReply::ok({{"organization", organizationJson(c, q, role)}});
}

// Changes only what the body contains. Sending {"city": " Goma "} sets the city to "Goma" and
// leaves the name, the other details and the profile as they were. The type, status and account
// number cannot be changed here.
SandboxReply update(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    QSqlQuery q = requireOrganization(c, id);
    QJsonObject fields = objectOf(q.value(8).toString());
    QJsonObject profile = objectOf(q.value(11).toString());
    const QJsonObject &body = c.body();
    // Unlike in create, a blank value is stored: sending an empty text is how a client clears a
    // detail, and the key then stays in the object with an empty value.
    for (const QString &key : commonKeys)
        if (body.contains(key))
            fields.insert(key, body.value(key).toString().trimmed());
    // The profile is replaced as a whole and not merged, so a client must send back the keys it
    // wants to keep. A value that is not an object leaves the stored profile untouched.
    if (body.value(QLatin1String("profile_data")).isObject())
        profile = body.value(QLatin1String("profile_data")).toObject();
    QString name = q.value(2).toString();
    // An absent name keeps the current one, but a name that is sent may not be blank. The check
    // comes before the UPDATE, so a refusal changes nothing.
    if (body.contains(QLatin1String("name"))) {
        name = body.value(QLatin1String("name")).toString().trimmed();
        if (name.isEmpty())
            throw refusal(400, QStringLiteral("Indiquez le nom de l’organisation."), QStringLiteral("name_required"));
    }
    c.store().exec(QStringLiteral("UPDATE organizations SET name = ?, fields = ?, profile = ? WHERE id = ?"),
                   {name, compact(fields), compact(profile), id});
    addEvent(c, id, QStringLiteral("updated"), QString(), caller.user.email);
    return SandboxReply::ok({});
}

// Marks the organization as closed and keeps its rows. roleIn ignores closed organizations, so a
// second call is answered with 404, as are later workspace requests.
SandboxReply close(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // Stricter than requireManager: an admin or a manager is refused with 403.
    if (roleIn(c, caller, id) != u"owner")
        throw refusal(403, QStringLiteral("Seul le propriétaire peut fermer l’organisation."), QStringLiteral("organization_forbidden"));
    c.store().exec(QStringLiteral("UPDATE organizations SET status = 'closed' WHERE id = ?"), {id});
    return SandboxReply::ok({});
}

// ---- members

SandboxReply staff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    // Called for its refusal alone; the role is not needed because every member may read this
    // list. The other read-only handlers do the same.
    roleIn(c, caller, id);
    // Names and e-mails come from the users table at reading time. Deactivated members stay in the
    // list with is_active false, so a manager can find them and switch them on again. The owner
    // appears only if he has a staff row, which addStaff refuses to create.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT s.id, s.user_id, s.role, s.permissions, s.is_active, u.first_name,"
                                                " u.last_name, u.email FROM organization_staff s JOIN users u ON u.id = s.user_id"
                                                " WHERE s.organization_id = ? ORDER BY s.created_at"),
                                 {id});
    QJsonArray out;
    while (q.next())
        out.append(QJsonObject{{"staff_id", q.value(0).toString()},
                               {"user_id", q.value(1).toString()},
                               {"role", q.value(2).toString()},
                               {"permissions", QJsonDocument::fromJson(q.value(3).toByteArray()).array()},
                               {"is_active", q.value(4).toInt() == 1},
                               {"first_name", q.value(5).toString()},
                               {"last_name", q.value(6).toString()},
                               {"display_name", q.value(5).toString() + u' ' + q.value(6).toString()},
                               {"email", q.value(7).toString()}});
    return SandboxReply::ok({{"staff", out}});
}

SandboxReply addStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    const QJsonObject &body = c.body();
    // Finding the person comes before the role check, so when both are wrong the caller hears
    // about the person first.
    const SandboxUser person = personOf(c, body.value(QLatin1String("qr_payload")).toString(),
                                        body.value(QLatin1String("user_id")).toString());
    // "owner" is not in the list, so ownership cannot be given through a staff row.
    static const QStringList roles = {"admin", "manager", "cashier", "accountant", "operator"};
    const QString role = body.value(QLatin1String("role")).toString();
    if (!roles.contains(role))
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    QSqlQuery owner = requireOrganization(c, id);
    // The owner has no staff row to collide with, so he needs this test of his own besides the
    // search for an existing member below.
    if (owner.value(1).toString() == person.id)
        throw refusal(409, QStringLiteral("Cette personne est déjà propriétaire."), QStringLiteral("already_member"));
    // The search ignores is_active on purpose of keeping one row per person: a deactivated member
    // also gives the 409, and he comes back through updateStaff.
    QSqlQuery known = c.store().exec(QStringLiteral("SELECT id FROM organization_staff WHERE organization_id = ? AND user_id = ?"),
                                     {id, person.id});
    if (known.next())
        throw refusal(409, QStringLiteral("Cette personne est déjà membre."), QStringLiteral("already_member"));
    c.store().exec(QStringLiteral("INSERT INTO organization_staff (id, organization_id, user_id, role, permissions, is_active,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, 1, ?)"),
                   {newId(), id, person.id, role, compact(body.value(QLatin1String("permissions")).toArray()),
                    SandboxStore::now()});
    c.notify(person.id, QStringLiteral("organization"), QStringLiteral("Nouvel espace organisation"),
             QStringLiteral("Vous êtes membre de ") + owner.value(2).toString() + u'.');
    return SandboxReply::ok({});
}

SandboxReply updateStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    const QJsonObject &body = c.body();
    // Searching by member and organization together keeps a manager from reaching the staff of
    // another organization. The UPDATE below can then rely on the staff id alone.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT role, permissions, is_active FROM organization_staff WHERE id = ?"
                                                " AND organization_id = ?"),
                                 {c.param(u"staffId"), id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Membre introuvable."), QStringLiteral("staff_not_found"));
    // Each of the three values falls back to the stored one when its key is absent, so a body of
    // {"is_active": false} switches the member off and keeps his role and permissions.
    const QString role = body.contains(QLatin1String("role")) ? body.value(QLatin1String("role")).toString() : q.value(0).toString();
    const QString permissions = body.contains(QLatin1String("permissions"))
        ? compact(body.value(QLatin1String("permissions")).toArray()) : q.value(1).toString();
    // toBool() accepts only a JSON true: a number 1 or the text "true" counts as false and would
    // switch the member off.
    const int active = body.contains(QLatin1String("is_active")) ? (body.value(QLatin1String("is_active")).toBool() ? 1 : 0)
                                                                 : q.value(2).toInt();
    c.store().exec(QStringLiteral("UPDATE organization_staff SET role = ?, permissions = ?, is_active = ? WHERE id = ?"),
                   {role, permissions, active, c.param(u"staffId")});
    return SandboxReply::ok({});
}

SandboxReply removeStaff(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    // Deletes the row, after which addStaff can add the same person again. An id that matches
    // nothing is still answered with success, so repeating the request is harmless.
    c.store().exec(QStringLiteral("DELETE FROM organization_staff WHERE id = ? AND organization_id = ?"), {c.param(u"staffId"), id});
    return SandboxReply::ok({});
}

// ---- documents and validation

SandboxReply documents(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    roleIn(c, caller, id);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, document_type, title, reference_number, file_url, notes, file_name,"
                                                " file_size, status, created_at FROM organization_documents"
                                                " WHERE organization_id = ? ORDER BY created_at"),
                                 {id});
    QJsonArray out;
    // Gathers the type of each document while the rows are read, so the checklist below needs no
    // second query.
    QStringList filed;
    int approved = 0;
    while (q.next()) {
        filed << q.value(1).toString();
        approved += q.value(8).toString() == u"approved" ? 1 : 0;
        out.append(QJsonObject{{"document_id", q.value(0).toString()}, {"document_type", q.value(1).toString()},
                               {"title", q.value(2).toString()},      {"reference_number", q.value(3).toString()},
                               {"file_url", q.value(4).toString()},   {"notes", q.value(5).toString()},
                               {"file_name", q.value(6).toString()},  {"file_size", q.value(7).toLongLong()},
                               {"status", q.value(8).toString()},     {"created_at", q.value(9).toString()}});
    }
    QJsonArray required;
    // A required type counts as provided once a document of that type is filed, whatever its
    // status. With two "rccm" documents, one of them approved, the summary gives total 2, approved
    // 1 and required 3, and only "rccm" is marked as provided.
    for (const auto &[type, label] : {std::pair{"rccm", "Registre de commerce (RCCM)"}, std::pair{"id_nat", "Identification nationale"},
                                      std::pair{"tax_certificate", "Attestation fiscale"}})
        required.append(QJsonObject{{"document_type", type}, {"label", label}, {"provided", filed.contains(QLatin1String(type))}});
    return SandboxReply::ok({{"documents", out},
                             {"required_documents", required},
                             {"document_summary", QJsonObject{{"total", out.size()}, {"approved", approved},
                                                              {"required", required.size()}}}});
}

// Accepts either a multipart form with a file or a JSON body with a file_url, then stores both
// through the same INSERT. The document starts as "pending" and an event records its title.
SandboxReply addDocument(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    QString type, title, reference, url, notes, fileName;
    qint64 size = 0;
    // c.form() yields a null pointer when the request is not a form, and the JSON branch then
    // reads the body.
    if (const SandboxForm *form = c.form()) {
        type = form->text("document_type");
        title = form->text("title");
        reference = form->text("reference_number");
        notes = form->text("notes");
        const SandboxFormPart *file = form->part("file");
        // A part that is present but empty is refused like a missing one, before its size is
        // measured.
        if (!file || file->data.isEmpty())
            throw refusal(400, QStringLiteral("Joignez le fichier du document."), QStringLiteral("file_required"));
        // The limit itself is allowed: 10485760 bytes pass and one byte more gives the 413.
        if (file->data.size() > maxDocumentBytes)
            throw refusal(413, QStringLiteral("Le fichier dépasse 10 Mo. Choisissez un fichier plus léger."),
                          QStringLiteral("file_too_large"));
        fileName = QString::fromUtf8(file->fileName);
        size = file->data.size();
        // The path is built by the server in this branch, whereas a JSON body supplies its own
        // file_url. In the JSON case fileName stays empty and size stays 0.
        url = QStringLiteral("/v1/organizations/") + id + QStringLiteral("/documents/files/") + newId();
    } else {
        const QJsonObject &body = c.body();
        type = body.value(QLatin1String("document_type")).toString();
        title = body.value(QLatin1String("title")).toString();
        reference = body.value(QLatin1String("reference_number")).toString();
        url = body.value(QLatin1String("file_url")).toString();
        notes = body.value(QLatin1String("notes")).toString();
    }
    // Placed after both branches so that the rule holds for forms and JSON alike, and before the
    // INSERT so that a refusal leaves no row.
    if (type.trimmed().isEmpty())
        throw refusal(400, QStringLiteral("Choisissez le type de document."), QStringLiteral("document_type_required"));
    c.store().exec(QStringLiteral("INSERT INTO organization_documents (id, organization_id, document_type, title,"
                                  " reference_number, file_url, notes, file_name, file_size, status, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'pending', ?)"),
                   {newId(), id, type.trimmed(), title.trimmed(), reference.trimmed(), url, notes.trimmed(), fileName, size,
                    SandboxStore::now()});
    addEvent(c, id, QStringLiteral("document_added"), title.trimmed(), caller.user.email);
    return SandboxReply::ok({});
}

SandboxReply updateDocument(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    const QJsonObject &body = c.body();
    // The old title and status serve twice: as defaults for keys missing from the body, and to
    // tell below whether the status really changed.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT title, status FROM organization_documents WHERE id = ? AND organization_id = ?"),
                                 {c.param(u"documentId"), id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Document introuvable."), QStringLiteral("document_not_found"));
    const QString title = body.contains(QLatin1String("title")) ? body.value(QLatin1String("title")).toString() : q.value(0).toString();
    const QString status = body.contains(QLatin1String("status")) ? body.value(QLatin1String("status")).toString() : q.value(1).toString();
    c.store().exec(QStringLiteral("UPDATE organization_documents SET title = ?, status = ? WHERE id = ?"),
                   {title, status, c.param(u"documentId")});
    // The comparison still sees the old status, because q holds the row read before the UPDATE.
    // Going from "pending" to "approved" adds a "document_approved" event; a change of title alone
    // adds none.
    if (status != q.value(1).toString())
        addEvent(c, id, QStringLiteral("document_") + status, title, caller.user.email);
    return SandboxReply::ok({});
}

SandboxReply deleteDocument(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    // The organization id in the condition confines the deletion to the caller's organization. A
    // document that does not exist is still answered with success, and no event is written.
    c.store().exec(QStringLiteral("DELETE FROM organization_documents WHERE id = ? AND organization_id = ?"),
                   {c.param(u"documentId"), id});
    return SandboxReply::ok({});
}

SandboxReply events(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    roleIn(c, caller, id);
    // Sorted with the newest first, unlike members, documents and definitions, which are listed
    // from the oldest.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, event_type, note, actor_email, created_at FROM organization_events"
                                                " WHERE organization_id = ? ORDER BY created_at DESC"),
                                 {id});
    QJsonArray out;
    while (q.next())
        out.append(QJsonObject{{"event_id", q.value(0).toString()}, {"event_type", q.value(1).toString()},
                               {"note", q.value(2).toString()},     {"actor_email", q.value(3).toString()},
                               {"created_at", q.value(4).toString()}});
    return SandboxReply::ok({{"events", out}});
}

// ---- payment definitions

QJsonArray definitionsOf(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, payment_category, title, description, fixed_units, currency,"
                                                " required_fields FROM organization_definitions WHERE organization_id = ?"
                                                " ORDER BY created_at"),
                                 {id});
    QJsonArray out;
    while (q.next()) {
        QJsonObject d{{"definition_id", q.value(0).toString()}, {"payment_category", q.value(1).toString()},
                      {"title", q.value(2).toString()},         {"description", q.value(3).toString()},
                      {"currency", q.value(5).toString()},      {"min_amount", "0"},
                      {"is_active", true},
                      {"required_fields", QJsonDocument::fromJson(q.value(6).toByteArray()).array()}};
        // NULL units mean that the payer chooses the amount, and the key is then sent as a JSON
        // null instead of being left out. For the seeded first-term fee, 1500000 units are sent as
        // the text for 150 USD.
        d.insert("fixed_amount", q.value(4).isNull() ? QJsonValue() : QJsonValue(SandboxMoney::text(q.value(4).toLongLong())));
        out.append(d);
    }
    return out;
}

SandboxReply definitions(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    roleIn(c, caller, id);
    return SandboxReply::ok({{"definitions", definitionsOf(c, id)}});
}

SandboxReply createDefinition(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    requireManager(roleIn(c, caller, id));
    const QJsonObject &body = c.body();
    const QString title = body.value(QLatin1String("title")).toString().trimmed();
    if (title.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez l’intitulé du frais."), QStringLiteral("title_required"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    // Left invalid, this QVariant is stored as NULL, the mark of a free amount that definitionsOf,
    // counterReceipt and publicPay test with isNull().
    QVariant fixed;
    const QJsonValue amount = body.value(QLatin1String("fixed_amount"));
    // A missing or null amount skips the parsing altogether, while a text that cannot be read is
    // refused.
    if (!amount.isUndefined() && !amount.isNull()) {
        // Here parseText receives true, and a result of zero is handled below as no fixed amount.
        // Sending "0" therefore stores NULL, and "150" stores 1500000.
        const std::optional<qint64> units = SandboxMoney::parseText(jsonText(amount), true);
        if (!units)
            throw refusal(400, QStringLiteral("Montant invalide"), QStringLiteral("invalid_amount"));
        if (*units > 0) {
            // Only a real fixed amount has to respect the currency's step; the check runs before
            // the INSERT, so publicPay can later compare payments with it exactly.
            requireCurrencyStep(*units, currency);
            fixed = *units;
        }
    }
    c.store().exec(QStringLiteral("INSERT INTO organization_definitions (id, organization_id, payment_category, title,"
                                  " description, fixed_units, currency, required_fields, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), id, body.value(QLatin1String("payment_category")).toString(), title,
                    body.value(QLatin1String("description")).toString(), fixed, currency,
                    compact(body.value(QLatin1String("required_fields")).toArray()), SandboxStore::now()});
    return SandboxReply::ok({});
}

// ---- movements, counter and withdrawals (no key: one request with the PIN)

SandboxReply movements(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    roleIn(c, caller, id);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, transaction_type, description, currency, units, direction,"
                                                " created_at FROM organization_movements WHERE organization_id = ?"
                                                " ORDER BY created_at DESC"),
                                 {id});
    QJsonArray out;
    while (q.next())
        out.append(QJsonObject{{"transaction_id", q.value(0).toString()}, {"type", q.value(1).toString()},
                               {"description", q.value(2).toString()},    {"currency", q.value(3).toString()},
                               {"amount", SandboxMoney::text(q.value(4).toLongLong())},
                               {"direction", q.value(5).toString()},       {"created_at", q.value(6).toString()}});
    return SandboxReply::ok({{"transactions", out}});
}

// Needs a query made with counterColumns and standing on a row, since the values are read by
// position. counterPay, counterPayments and receiptPrinted all use it, so a receipt has the same
// shape everywhere.
QJsonObject counterReceipt(QSqlQuery &q)
{
    const qint64 paid = q.value(4).toLongLong();
    // The balance is the fee's fixed amount minus this payment, held at zero or above. For a fee
    // of 1500000 units and a payment of 1000000, 500000 remain, or 50 USD; paying 1600000 leaves
    // 0. It is also 0 when the fee has no fixed amount or no fee is attached.
    const qint64 due = q.value(11).isNull() ? 0 : std::max<qint64>(q.value(11).toLongLong() - paid, 0);
    // The receipt's status is not stored: it is "issued" while printed_at is NULL and "printed"
    // once receiptPrinted has filled it.
    return QJsonObject{{"payment_id", q.value(0).toString()},       {"receipt_number", q.value(1).toString()},
                       {"student_identifier", q.value(2).toString()}, {"student_name", q.value(3).toString()},
                       {"amount", SandboxMoney::text(paid)},          {"balance_due", SandboxMoney::text(due)},
                       {"currency", q.value(5).toString()},           {"payment_channel", q.value(6).toString()},
                       {"classroom", q.value(7).toString()},
                       {"receipt_status", q.value(8).isNull() ? QStringLiteral("issued") : QStringLiteral("printed")},
                       {"printed_at", q.value(8).toString()},         {"received_at", q.value(9).toString()},
                       {"fee_title", q.value(10).toString()}};
}

// The payment and, when it paid a defined fee, the fee's title and amount.
const QString counterColumns = QStringLiteral(
    "SELECT p.id, p.receipt_number, p.student_identifier, p.student_name, p.units, p.currency, p.payment_channel,"
    " p.classroom, p.printed_at, p.created_at, d.title, d.fixed_units FROM organization_counter_payments p"
    " LEFT JOIN organization_definitions d ON d.id = p.definition_id ");

SandboxReply counterPayments(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    roleIn(c, caller, id);
    QSqlQuery q = c.store().exec(counterColumns + QStringLiteral("WHERE p.organization_id = ? ORDER BY p.created_at DESC"), {id});
    QJsonArray out;
    while (q.next())
        out.append(counterReceipt(q));
    return SandboxReply::ok({{"payments", out}});
}

SandboxReply counterPay(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QString role = roleIn(c, caller, id);
    // The cashier is admitted here although requireManager would refuse him; an accountant or an
    // operator is not.
    if (role != u"owner" && role != u"admin" && role != u"cashier" && role != u"manager")
        throw refusal(403, QStringLiteral("Votre rôle ne permet pas d’encaisser."), QStringLiteral("organization_forbidden"));
    const QJsonObject &body = c.body();
    // The PIN is checked before the payment details, so a wrong one is refused before anything is
    // looked up or written.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = amountOf(body.value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    const QString student = body.value(QLatin1String("student_name")).toString().trimmed();
    if (student.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le nom de l’élève ou de l’étudiant."), QStringLiteral("student_required"));
    const QString qr = body.value(QLatin1String("payer_qr_payload")).toString();
    std::optional<SandboxUser> payer;
    // The payer is optional. If one is named he must be a real person, and his id is kept with the
    // payment, but his account is not debited because the money comes in as cash.
    if (!qr.isEmpty() || !body.value(QLatin1String("payer_user_id")).toString().isEmpty())
        payer = personOf(c, qr, body.value(QLatin1String("payer_user_id")).toString());
    const QString payment = newId();
    // The school receipt reference the client's receipts accept.
    const QString receiptNumber =
        QStringLiteral("ACAD-") + QUuid::createUuid().toString(QUuid::Id128).left(10).toUpper();
    // printed_at is left out and so stays NULL, which makes the new receipt "issued".
    c.store().exec(QStringLiteral("INSERT INTO organization_counter_payments (id, organization_id, definition_id,"
                                  " student_identifier, student_name, units, currency, payment_channel, classroom,"
                                  " receipt_number, payer_user_id, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {payment, id, body.value(QLatin1String("definition_id")).toString(),
                    body.value(QLatin1String("student_identifier")).toString(), student, units, currency,
                    body.value(QLatin1String("payment_channel")).toString(), body.value(QLatin1String("classroom")).toString(),
                    receiptNumber, payer ? payer->id : QString(), SandboxStore::now()});
    // Cash handed over the school's counter.
    SandboxLedger::move(c.store(), {.from = SandboxLedger::outside(u"cash"),
                                    .to = organizationPot(id),
                                    .currency = currency,
                                    .units = units,
                                    .kind = QStringLiteral("organization_counter_payment"),
                                    .note = student});
    // The line in the organization's own history, in addition to the ledger operation above;
    // without it the balance would rise with no entry in movements.
    addMovement(c, id, QStringLiteral("payment_received"), QStringLiteral("Guichet : ") + student, currency, units,
                QStringLiteral("credit"));
    // The payment is read back through the join because the receipt needs the fee's title and
    // fixed amount, which the body does not carry. next() must be called before counterReceipt
    // reads the row.
    QSqlQuery q = c.store().exec(counterColumns + QStringLiteral("WHERE p.id = ?"), {payment});
    q.next();
    const QJsonObject receipt = counterReceipt(q);
    return SandboxReply::ok({{"payment_id", payment}, {"receipt", receipt}});
}

SandboxReply receiptPrinted(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    roleIn(c, caller, id);
    // COALESCE keeps the time of the first printing, so reporting a second print leaves printed_at
    // as it was. An unknown payment updates no row and is caught by the SELECT that follows.
    c.store().exec(QStringLiteral("UPDATE organization_counter_payments SET printed_at = COALESCE(printed_at, ?) WHERE id = ?"
                                  " AND organization_id = ?"),
                   {SandboxStore::now(), c.param(u"paymentId"), id});
    // Runs after the UPDATE so that the receipt returned already says "printed".
    QSqlQuery q = c.store().exec(counterColumns + QStringLiteral("WHERE p.id = ? AND p.organization_id = ?"), {c.param(u"paymentId"), id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Paiement introuvable."), QStringLiteral("payment_not_found"));
    return SandboxReply::ok({{"receipt", counterReceipt(q)}});
}

SandboxReply withdraw(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QString role = roleIn(c, caller, id);
    // Narrower than requireManager: a manager can edit the organization and take cash at the
    // counter but cannot pay money out.
    if (role != u"owner" && role != u"admin")
        throw refusal(403, QStringLiteral("Votre rôle ne permet pas de retirer."), QStringLiteral("organization_forbidden"));
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = amountOf(body.value(QLatin1String("amount")));
    requireCurrencyStep(units, currency);
    // The receiver must be a person, found by personal QR or by user id; the funds go to his Money
    // account, not to another organization.
    const SandboxUser person = personOf(c, body.value(QLatin1String("qr_payload")).toString(),
                                        body.value(QLatin1String("related_user_id")).toString());
    QSqlQuery org = requireOrganization(c, id);
    // Each currency has its own balance and nothing is converted, so dollars cannot cover a
    // withdrawal in francs.
    const qint64 balance = currency == u"CDF" ? org.value(7).toLongLong() : org.value(6).toLongLong();
    // Withdrawing the exact balance is allowed. From the school's seeded 4200000 units, 420 USD
    // empties it and 430 USD is refused with 422.
    if (units > balance)
        throw refusal(422, QStringLiteral("Solde de l’organisation insuffisant."), QStringLiteral("insufficient_funds"));
    // The checks are done by now, so from here the steps are the transfer, the line in the
    // organization's history and the notice to the person. The ledger's operation supplies the
    // reference returned to the client.
    const SandboxOperation op = SandboxLedger::move(
        c.store(), {.from = organizationPot(id),
                    .to = person.accountId,
                    .currency = currency,
                    .units = units,
                    .kind = QStringLiteral("organization_withdrawal"),
                    .toText = QStringLiteral("Fonds reçus — %1").arg(org.value(2).toString())});
    addMovement(c, id, QStringLiteral("withdrawal"), QStringLiteral("Retrait vers ") + person.name(), currency, units,
                QStringLiteral("debit"));
    c.notify(person.id, QStringLiteral("organization"), QStringLiteral("Fonds reçus"),
             QStringLiteral("%1 vous a versé %2.").arg(org.value(2).toString(), SandboxMoney::shown(units, currency)));
    return SandboxReply::ok({{"reference", op.reference}, {"transaction_id", op.id}});
}

// ---- the public directory

SandboxReply publicList(SandboxContext &c)
{
    c.authenticate();
    const QString type = c.query(QStringLiteral("type")).trimmed();
    const QString search = c.query(QStringLiteral("search")).trimmed().toLower();
    // Both conditions are needed, as an organization can be active without being public.
    // requirePublic applies the same pair to a single id.
    QSqlQuery q = c.store().exec(organizationColumns + QStringLiteral("WHERE is_public = 1 AND status = 'active' ORDER BY name"));
    QJsonArray out;
    while (q.next()) {
        if (!type.isEmpty() && q.value(3).toString() != type)
            continue;
        // The search looks for the text anywhere in the name, ignoring case: "AMANI" finds "Ecole
        // Amani". Accents still count, so "école" does not. Qt's toLower() also folds accented
        // capitals, which SQLite's built-in LOWER does not.
        if (!search.isEmpty() && !q.value(2).toString().toLower().contains(search))
            continue;
        const QJsonObject fields = objectOf(q.value(8).toString());
        // A city or description that was not given is an undefined value, and QJsonObject then
        // leaves the key out.
        out.append(QJsonObject{{"organization_id", q.value(0).toString()}, {"name", q.value(2).toString()},
                               {"organization_type", q.value(3).toString()}, {"city", fields.value("city")},
                               {"description", fields.value("description")}});
    }
    return SandboxReply::ok({{"organizations", out}});
}

// The public counterpart of roleIn. An organization that is unknown, pending, closed or not public
// gives the same 404, so the directory does not reveal that it exists.
QSqlQuery requirePublic(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(organizationColumns + QStringLiteral("WHERE id = ? AND is_public = 1 AND status = 'active'"), {id});
    if (!q.next())
        throw notFound();
    return q;
}

SandboxReply publicDefinitions(SandboxContext &c)
{
    c.authenticate();
    const QString id = c.param(u"id");
    // Called for its refusal alone; the row it returns is not needed.
    requirePublic(c, id);
    return SandboxReply::ok({{"definitions", definitionsOf(c, id)}});
}

// Pays an organization from the caller's Money account. The payment itself is a lambda so that the
// keyed and the unkeyed path run exactly the same steps.
SandboxReply publicPay(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString id = c.param(u"id");
    const QJsonObject &body = c.body();
    // Captures local variables by reference, so it must run before publicPay returns.
    const auto pay = [&]() -> SandboxReply {
        QSqlQuery org = requirePublic(c, id);
        const QString currency = requireCurrency(body.value(QLatin1String("currency")));
        const qint64 units = amountOf(body.value(QLatin1String("amount")));
        requireCurrencyStep(units, currency);
        const QString definition = body.value(QLatin1String("definition_id")).toString();
        // Naming a fee is optional. If one is named it must belong to this organization, which
        // stops a payer from combining one school's fee with another school's id.
        if (!definition.isEmpty()) {
            QSqlQuery d = c.store().exec(QStringLiteral("SELECT fixed_units, currency FROM organization_definitions"
                                                        " WHERE id = ? AND organization_id = ?"),
                                         {definition, id});
            if (!d.next())
                throw refusal(404, QStringLiteral("Frais introuvable."), QStringLiteral("definition_not_found"));
            // A fixed fee must be paid exactly and in its own currency: for the 150 USD fee,
            // 1000000 units are refused with 422 while 1500000 pass. A fee without a fixed amount,
            // such as the seeded free donation, accepts any valid amount in its currency.
            if (d.value(1).toString() != currency || (!d.value(0).isNull() && d.value(0).toLongLong() != units))
                throw refusal(422, QStringLiteral("Le montant ou la devise ne correspond pas au frais."),
                              QStringLiteral("amount_mismatch"));
        }
        // The balance is read in the payment's currency and before the transfer, so a refusal
        // leaves both the account and the organization unchanged.
        if (c.balanceUnits(caller.user.accountId, currency) < units)
            throw refusal(422, QStringLiteral("Solde insuffisant sur votre compte Money."), QStringLiteral("insufficient_funds"));
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = organizationPot(id),
                        .currency = currency,
                        .units = units,
                        .kind = QStringLiteral("institution_payment"),
                        .fromText = QStringLiteral("Paiement — %1").arg(org.value(2).toString())});
        // Gives the members the credit line that goes with the transfer, naming the payer.
        addMovement(c, id, QStringLiteral("payment_received"), QStringLiteral("Paiement de ") + caller.user.name(), currency, units,
                    QStringLiteral("credit"));
        const QString &reference = op.reference;
        return SandboxReply::ok({{"reference", reference},
                                 {"receipt", QJsonObject{{"reference", reference}, {"amount", SandboxMoney::text(units)},
                                                         {"currency", currency}, {"balance_due", "0"},
                                                         {"organization", org.value(2).toString()}}}});
    };
    // A key in the body or its header: once per key; the service keeps a
    // header's key itself.
    if (body.contains(QLatin1String("idempotency_key")) || !c.request().header("Idempotency-Key").isEmpty())
        return c.once(caller, QStringLiteral("institution_payment"), body, QStringLiteral("transaction_pin"), pay);
    // Without a key c.once is not involved, so the PIN has to be checked here before the payment
    // runs.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    return pay();
}

// Builds the feature in a lambda that runs at once, during static initialization, so including
// this file in the program is enough to register it. It stands after the constants because objects
// in one file are initialized from top to bottom.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("organizations");
    // Tells the ledger where an organization's money lives: table, id column, then the dollar and
    // the franc column. organizationPot refers to this entry by its name.
    feature.pots = {SandboxPotKind::twoCurrencies(QStringLiteral("organization"), QStringLiteral("organizations"),
                                                  QStringLiteral("id"), QStringLiteral("usd_units"),
                                                  QStringLiteral("cdf_units"))};
    // IF NOT EXISTS leaves an existing table as it is, so a column added here does not reach a
    // database already created. Nullable columns carry meaning: fixed_units NULL is a free amount
    // and printed_at NULL a receipt not yet printed.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS organizations (id TEXT PRIMARY KEY, owner_id TEXT NOT NULL,"
                       " name TEXT NOT NULL, organization_type TEXT NOT NULL, status TEXT NOT NULL,"
                       " account_number TEXT NOT NULL, usd_units INTEGER NOT NULL, cdf_units INTEGER NOT NULL,"
                       " fields TEXT NOT NULL, profile TEXT NOT NULL, is_public INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, fee_units INTEGER NOT NULL, currency TEXT NOT NULL, form TEXT NOT NULL,"
                       " expires_at TEXT NOT NULL, used INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_staff (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, role TEXT NOT NULL, permissions TEXT NOT NULL, is_active INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_documents (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " document_type TEXT NOT NULL, title TEXT NOT NULL, reference_number TEXT, file_url TEXT, notes TEXT,"
                       " file_name TEXT, file_size INTEGER, status TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_events (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " event_type TEXT NOT NULL, note TEXT, actor_email TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_definitions (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " payment_category TEXT, title TEXT NOT NULL, description TEXT, fixed_units INTEGER,"
                       " currency TEXT NOT NULL, required_fields TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_movements (id TEXT PRIMARY KEY, organization_id TEXT NOT NULL,"
                       " transaction_type TEXT NOT NULL, description TEXT, currency TEXT NOT NULL, units INTEGER NOT NULL,"
                       " direction TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS organization_counter_payments (id TEXT PRIMARY KEY,"
                       " organization_id TEXT NOT NULL, definition_id TEXT, student_identifier TEXT, student_name TEXT NOT NULL,"
                       " units INTEGER NOT NULL, currency TEXT NOT NULL, payment_channel TEXT, classroom TEXT,"
                       " receipt_number TEXT NOT NULL, payer_user_id TEXT, printed_at TEXT, created_at TEXT NOT NULL)"),
    };
    // Writes the demo data straight into the tables, without the ledger or the handlers, so it
    // must itself keep the rules they enforce. The owner and the cashier are the demo users amani
    // and bintou.
    feature.seed = [](SandboxStore &store) {
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const QString at = SandboxStore::seedTime();
        const QString school = QString::fromLatin1(schoolId);
        // The account number is the one create's formula gives for serial 1, so the next
        // organization continues at 2. The balance of 4200000 units is 420 USD and has to agree
        // with the movement seeded below.
        store.exec(QStringLiteral("INSERT INTO organizations (id, owner_id, name, organization_type, status, account_number,"
                                  " usd_units, cdf_units, fields, profile, is_public, created_at)"
                                  " VALUES (?, ?, ?, 'primary_school', 'active', '243700000000001', 4200000, 0, ?, ?, 1, ?)"),
                   {school, amani.id, QStringLiteral("Ecole Amani"),
                    QStringLiteral(R"({"legal_name":"Complexe scolaire Amani","registration_number":"EP-042","address":"12 avenue de la Paix","city":"Kinshasa","province":"Kinshasa","contact_phone":"+243810000001"})"),
                    QStringLiteral(R"({"education_level":"primary","school_code":"EP-042","principal_name":"Amani Mukendi","academic_year":"2026-2027"})"),
                    at});
        store.exec(QStringLiteral("INSERT INTO organization_staff (id, organization_id, user_id, role, permissions, is_active,"
                                  " created_at) VALUES (?, ?, ?, 'cashier', '[\"receive_payments\"]', 1, ?)"),
                   {newId(), school, bintou.id, at});
        // Two fixed fees, 150 USD and 25 USD, and a free donation. Its 0 is turned into NULL
        // below, as createDefinition would do, since a stored 0 would be read as a fixed amount of
        // zero.
        for (const auto &[title, units, category] :
             {std::tuple{"Minerval 1er trimestre", 1500000, "tuition"}, std::tuple{"Frais d’inscription", 250000, "registration"},
              std::tuple{"Don libre", 0, "donation"}})
            store.exec(QStringLiteral("INSERT INTO organization_definitions (id, organization_id, payment_category, title,"
                                      " description, fixed_units, currency, required_fields, created_at)"
                                      " VALUES (?, ?, ?, ?, '', ?, 'USD', ?, ?)"),
                       {newId(), school, QString::fromLatin1(category), QString::fromUtf8(title),
                        units > 0 ? QVariant(qint64(units)) : QVariant(),
                        QStringLiteral(R"([{"name":"student_name","label":"Nom de l’élève","type":"text","required":true}])"), at});
        // The single credit that explains the school's opening balance; change both figures
        // together or the history will no longer add up.
        store.exec(QStringLiteral("INSERT INTO organization_movements (id, organization_id, transaction_type, description,"
                                  " currency, units, direction, created_at) VALUES (?, ?, 'payment_received', ?, 'USD', 4200000, 'credit', ?)"),
                   {newId(), school, QStringLiteral("Minerval des premiers inscrits"), at});
        store.exec(QStringLiteral("INSERT INTO organization_events (id, organization_id, event_type, note, actor_email,"
                                  " created_at) VALUES (?, ?, 'approved', 'Organisation validée', 'admin@demo.zorvane.cd', ?)"),
                   {newId(), school, at});
    };
    // Handlers read the names in braces through c.param, so "id", "staffId", "documentId" and
    // "paymentId" must match the texts used there. The creation-quote path does not collide with
    // {id}, because no POST is declared on a bare organization id.
    feature.routes = {
        {"GET", "/v1/organizations", list},
        {"POST", "/v1/organizations", create, 0, true},
        {"POST", "/v1/organizations/creation-quote", quote},
        {"GET", "/v1/organizations/{id}", getOne},
        {"PUT", "/v1/organizations/{id}", update},
        {"DELETE", "/v1/organizations/{id}", close},
        {"GET", "/v1/organizations/{id}/staff", staff},
        {"POST", "/v1/organizations/{id}/staff", addStaff},
        {"PUT", "/v1/organizations/{id}/staff/{staffId}", updateStaff},
        {"DELETE", "/v1/organizations/{id}/staff/{staffId}", removeStaff},
        {"GET", "/v1/organizations/{id}/documents", documents},
        {"POST", "/v1/organizations/{id}/documents", addDocument, maxDocumentBytes + 64 * 1024},
        {"PUT", "/v1/organizations/{id}/documents/{documentId}", updateDocument},
        {"DELETE", "/v1/organizations/{id}/documents/{documentId}", deleteDocument},
        {"GET", "/v1/organizations/{id}/validation-events", events},
        {"GET", "/v1/organizations/{id}/payment-definitions", definitions},
        {"POST", "/v1/organizations/{id}/payment-definitions", createDefinition},
        {"GET", "/v1/organizations/{id}/transactions", movements},
        {"GET", "/v1/organizations/{id}/education-counter-payments", counterPayments},
        {"POST", "/v1/organizations/{id}/education-counter-payments", counterPay, 0, true},
        {"POST", "/v1/organizations/{id}/education-counter-payments/{paymentId}/receipt/printed", receiptPrinted},
        {"POST", "/v1/organizations/{id}/withdrawal", withdraw, 0, true},
        {"GET", "/v1/public/organizations", publicList},
        {"GET", "/v1/public/organizations/{id}/payment-definitions", publicDefinitions},
        {"POST", "/v1/public/organizations/{id}/payments", publicPay, 0, true},
    };
    return feature;
}()};

} // namespace
