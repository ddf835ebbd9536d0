// Root users: the directory of every account (search, role, status, pages
// with their total), one user's dossier (accounts, activity, structures,
// contacts, identity documents through short-lived links), the risk
// evaluation, and the root's changes of a user: access and risk at once,
// a role change to or from an administrative role, the e-mail address, the
// dossier's details and the residence for votes held for a second root.
// Root rights are checked on every route; a root never changes his own
// access or role here. Nothing here moves money.

#include "sandbox_root_shared.h"
#include "sandbox_root_users.h"

#include "sandbox_handlers.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QCryptographicHash>
#include <algorithm>
#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSqlQuery>

using SandboxHandlers::newId;
using SandboxHandlers::refusal;

namespace {

const QStringList userTypes{QStringLiteral("individual"), QStringLiteral("superuser"),  QStringLiteral("merchant"),
                            QStringLiteral("agency"),     QStringLiteral("agency_admin"), QStringLiteral("bank_staff"),
                            QStringLiteral("bank_admin"), QStringLiteral("admin"),      QStringLiteral("superadmin"),
                            QStringLiteral("root")};
// The words a root reads for the roles in a proposal.
QString roleWord(const QString &userType)
{
    static const QHash<QString, QString> words{
        {QStringLiteral("individual"), QStringLiteral("Client")},
        {QStringLiteral("superuser"), QStringLiteral("Superutilisateur")},
        {QStringLiteral("merchant"), QStringLiteral("Marchand")},
        {QStringLiteral("agency"), QStringLiteral("Agent de cabine")},
        {QStringLiteral("agency_admin"), QStringLiteral("Administrateur d’agence")},
        {QStringLiteral("bank_staff"), QStringLiteral("Personnel bancaire")},
        {QStringLiteral("bank_admin"), QStringLiteral("Administrateur bancaire")},
        {QStringLiteral("admin"), QStringLiteral("Admin")},
        {QStringLiteral("superadmin"), QStringLiteral("Superadmin")},
        {QStringLiteral("root"), QStringLiteral("Root")}};
    return words.value(userType, userType);
}

// "de Bintou Kalala", "d’Amani Mukendi".
QString ofPerson(const QString &name)
{
    static const QString vowels = QStringLiteral("AEIOUYÉÈÊaeiouyéèê");
    return (!name.isEmpty() && vowels.contains(name.at(0)) ? QStringLiteral("d’") : QStringLiteral("de ")) + name;
}

// A change to or from these waits for a second root.
const QStringList heldRoles{QStringLiteral("admin"), QStringLiteral("superadmin"), QStringLiteral("root"),
                            QStringLiteral("bank_admin"), QStringLiteral("agency_admin")};

// The dossier's editable fields, stored in root_user_profiles, with their
// longest value.
struct Field {
    const char *key;
    int maxLength;
};
const Field profileFields[] = {
    {"middle_name", 100},  {"date_of_birth", 10},  {"gender", 20},   {"occupation", 150},
    {"employer", 150},     {"address_line", 255},  {"commune", 100}, {"province", 100},
    {"identity_document_number", 100}, {"identity_document_country", 2}, {"identity_document_issued_at", 10},
    {"identity_document_expires_at", 10}, {"city", 100}, {"country", 2},
};
// Fields held in the users table.
const Field coreFields[] = {{"first_name", 100}, {"last_name", 100}, {"phone", 30}};

using SandboxRoot::requireRoot;

SandboxUser requireUser(SandboxContext &c, const QString &id)
{
    std::optional<SandboxUser> user = c.userById(id);
    if (!user)
        throw refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    return *user;
}

void requireOther(const SandboxCaller &caller, const QString &userId)
{
    if (caller.user.id == userId)
        throw refusal(403, QStringLiteral("Un root ne modifie pas son propre accès."), QStringLiteral("own_account"));
}

void ensureProfile(SandboxStore &store, const QString &userId)
{
    store.exec(QStringLiteral("INSERT OR IGNORE INTO root_user_profiles (user_id, risk_score) VALUES (?, 0)"), {userId});
}

bool isActive(SandboxStore &store, const QString &userId)
{
    const QVariant value = store.scalar(QStringLiteral("SELECT is_active FROM root_user_states WHERE user_id = ?"), {userId});
    return !value.isValid() || value.isNull() || value.toInt() != 0;
}

int riskOf(SandboxStore &store, const QString &userId)
{
    return store.scalar(QStringLiteral("SELECT COALESCE(risk_score, 0) FROM root_user_profiles WHERE user_id = ?"), {userId})
        .toInt();
}

QJsonValue nullable(const QVariant &value)
{
    return value.isNull() || !value.isValid() ? QJsonValue() : QJsonValue::fromVariant(value);
}

// The user's public number: the identity dossier's, else the directory's.
QJsonValue userNumber(SandboxStore &store, const QString &userId)
{
    QVariant number = store.scalar(QStringLiteral("SELECT user_number FROM identity_dossiers WHERE user_id = ?"), {userId});
    if (!number.isValid() || number.isNull())
        number = store.scalar(QStringLiteral("SELECT user_number FROM root_user_profiles WHERE user_id = ?"), {userId});
    return nullable(number);
}

QJsonObject listEntry(SandboxStore &store, const SandboxUser &user)
{
    return QJsonObject{{QStringLiteral("user_id"), user.id},
                       {QStringLiteral("user_number"), userNumber(store, user.id)},
                       {QStringLiteral("first_name"), user.firstName},
                       {QStringLiteral("last_name"), user.lastName},
                       {QStringLiteral("email"), user.email},
                       {QStringLiteral("phone"), user.phone},
                       {QStringLiteral("user_type"), user.userType},
                       {QStringLiteral("is_active"), isActive(store, user.id)},
                       {QStringLiteral("risk_score"), riskOf(store, user.id)},
                       {QStringLiteral("professional_agent"), user.professionalAgent},
                       {QStringLiteral("is_zorvane_agent_identity"), false}};
}

int boundedQuery(SandboxContext &c, const QString &key, int fallback, int lowest, int highest)
{
    bool ok = false;
    const int value = c.query(key).toInt(&ok);
    return ok ? qBound(lowest, value, highest) : fallback;
}

// GET /v1/root/users?search=&role=&status=&limit=&offset=
SandboxReply listUsers(SandboxContext &c)
{
    requireRoot(c);
    const QString search = c.query(QStringLiteral("search")).trimmed().toLower();
    const QString role = c.query(QStringLiteral("role")).trimmed();
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const int limit = boundedQuery(c, QStringLiteral("limit"), 50, 1, 100);
    const int offset = boundedQuery(c, QStringLiteral("offset"), 0, 0, 1000000);
    const QString like = u'%' + search + u'%';
    const QString where = QStringLiteral(
        " FROM users u LEFT JOIN root_user_states s ON s.user_id = u.id LEFT JOIN root_user_profiles p ON p.user_id = u.id"
        " LEFT JOIN identity_dossiers d ON d.user_id = u.id"
        " WHERE (? = '' OR lower(u.email) LIKE ? OR lower(u.first_name || ' ' || u.last_name) LIKE ? OR u.phone LIKE ?"
        "  OR u.id = ? OR u.account_number LIKE ? OR CAST(COALESCE(d.user_number, p.user_number) AS TEXT) = ?)"
        " AND (? = '' OR u.user_type = ?)"
        " AND (? = '' OR (? = 'active' AND COALESCE(s.is_active, 1) = 1) OR (? = 'banned' AND COALESCE(s.is_active, 1) = 0))");
    const QVariantList values{search, like, like, like, search, like, search, role, role, status, status, status};
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*)") + where, values).toLongLong();
    QVariantList paged = values;
    paged << limit << offset;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT u.id") + where
                                     + QStringLiteral(" ORDER BY u.created_at, u.email LIMIT ? OFFSET ?"),
                                 paged);
    QJsonArray list;
    while (q.next()) {
        if (const std::optional<SandboxUser> user = c.userById(q.value(0).toString()))
            list.append(listEntry(c.store(), *user));
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("users"), list}, {QStringLiteral("total"), total}});
}

QJsonArray rows(SandboxStore &store, const QString &sql, const QVariantList &values, const QStringList &keys)
{
    QJsonArray out;
    QSqlQuery q = store.exec(sql, values);
    while (q.next()) {
        QJsonObject row;
        for (int i = 0; i < keys.size(); ++i)
            row.insert(keys.at(i), nullable(q.value(i)));
        out.append(row);
    }
    return out;
}

QJsonObject editValues(SandboxStore &store, const QJsonObject &user)
{
    QJsonObject values;
    for (const char *key : {"first_name", "middle_name", "last_name", "date_of_birth", "gender", "occupation", "employer",
                            "email", "phone", "address_line", "commune", "city", "province", "country", "kyc_status",
                            "is_verified", "identity_document_type", "identity_document_number",
                            "identity_document_country", "identity_document_issued_at", "identity_document_expires_at",
                            "user_type", "is_active", "risk_score"}) {
        const QString k = QString::fromLatin1(key);
        values.insert(k, user.value(k));
    }
    (void)store;
    return values;
}

QJsonObject dossierUser(SandboxContext &c, const SandboxUser &user)
{
    QJsonObject record = c.profileJson(user);
    ensureProfile(c.store(), user.id);
    QSqlQuery p = c.store().exec(
        QStringLiteral("SELECT middle_name, date_of_birth, gender, occupation, employer, address_line, commune, province,"
                       " identity_document_number, identity_document_country, identity_document_issued_at,"
                       " identity_document_expires_at, city, country, last_login, updated_at FROM root_user_profiles"
                       " WHERE user_id = ?"),
        {user.id});
    if (p.next()) {
        const char *keys[] = {"middle_name", "date_of_birth", "gender", "occupation", "employer", "address_line", "commune",
                              "province", "identity_document_number", "identity_document_country",
                              "identity_document_issued_at", "identity_document_expires_at", "city", "country",
                              "last_login", "updated_at"};
        for (int i = 0; i < int(std::size(keys)); ++i) {
            if (!p.value(i).isNull())
                record.insert(QString::fromLatin1(keys[i]), p.value(i).toString());
        }
    }
    record.insert(QStringLiteral("user_number"), userNumber(c.store(), user.id));
    record.insert(QStringLiteral("is_active"), isActive(c.store(), user.id));
    record.insert(QStringLiteral("risk_score"), riskOf(c.store(), user.id));
    record.insert(QStringLiteral("onboarding_step"), QStringLiteral("completed"));
    return record;
}

// GET /v1/root/users/{id}
SandboxReply userDetail(SandboxContext &c)
{
    requireRoot(c);
    const SandboxUser user = requireUser(c, c.param(u"id"));
    const QJsonObject record = dossierUser(c, user);
    SandboxStore &store = c.store();
    QJsonArray editable;
    for (const Field &field : coreFields)
        editable.append(QJsonObject{{QStringLiteral("field"), QString::fromLatin1(field.key)}, {QStringLiteral("max_length"), field.maxLength}});
    for (const Field &field : profileFields)
        editable.append(QJsonObject{{QStringLiteral("field"), QString::fromLatin1(field.key)}, {QStringLiteral("max_length"), field.maxLength}});
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("user"), record},
                       {QStringLiteral("edit_values"), editValues(store, record)}, {QStringLiteral("editable_fields"), editable}};
    answer.insert(QStringLiteral("balances"),
                  rows(store,
                       QStringLiteral("SELECT ?, ?, 'principal', printf('%.2f', units / 10000.0), currency, ? FROM balances"
                                      " WHERE account_id = ? ORDER BY currency DESC"),
                       {user.accountId, user.accountNumber, user.createdAt, user.accountId},
                       {QStringLiteral("account_id"), QStringLiteral("account_code"), QStringLiteral("account_type"),
                        QStringLiteral("balance"), QStringLiteral("currency"), QStringLiteral("created_at")}));
    answer.insert(QStringLiteral("transactions"),
                  rows(store,
                       QStringLiteral("SELECT o.reference, o.id, o.kind, printf('%.2f', o.amount_units / 10000.0), o.currency,"
                                      " printf('%.2f', o.fee_units / 10000.0), o.status, o.created_at, x.first_name,"
                                      " x.last_name, x.email, x.phone FROM operations o LEFT JOIN users x ON x.id ="
                                      " CASE WHEN o.source_user_id = ? THEN o.recipient_user_id ELSE o.source_user_id END"
                                      " WHERE o.source_user_id = ? OR o.recipient_user_id = ? ORDER BY o.created_at DESC"
                                      " LIMIT 40"),
                       {user.id, user.id, user.id},
                       {QStringLiteral("reference"), QStringLiteral("operation_id"), QStringLiteral("operation_type"),
                        QStringLiteral("amount"), QStringLiteral("currency"), QStringLiteral("fee_amount"),
                        QStringLiteral("status"), QStringLiteral("created_at"), QStringLiteral("counterparty_first_name"),
                        QStringLiteral("counterparty_last_name"), QStringLiteral("counterparty_email"),
                        QStringLiteral("counterparty_phone")}));
    answer.insert(QStringLiteral("agencies"),
                  rows(store, QStringLiteral("SELECT name, status, 'owner' FROM agencies WHERE owner_user_id = ? ORDER BY name"),
                       {user.id}, {QStringLiteral("agency_name"), QStringLiteral("status"), QStringLiteral("role")}));
    answer.insert(QStringLiteral("organizations"),
                  rows(store, QStringLiteral("SELECT name, status, 'owner' FROM organizations WHERE owner_id = ? ORDER BY name"),
                       {user.id}, {QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("role")}));
    answer.insert(QStringLiteral("institutions"), QJsonArray());
    answer.insert(QStringLiteral("contacts"),
                  rows(store,
                       QStringLiteral("SELECT x.first_name || ' ' || x.last_name, x.email, x.phone, 'zorvane', 0, ?"
                                      " FROM operations o JOIN users x ON x.id = o.recipient_user_id WHERE o.source_user_id = ?"
                                      " GROUP BY x.id ORDER BY x.email LIMIT 20"),
                       {user.createdAt, user.id},
                       {QStringLiteral("display_name"), QStringLiteral("contact_email"), QStringLiteral("phone"),
                        QStringLiteral("contact_type"), QStringLiteral("is_favorite"), QStringLiteral("created_at")}));
    answer.insert(QStringLiteral("known_by"),
                  rows(store,
                       QStringLiteral("SELECT x.email, x.phone, x.first_name, x.last_name, 'zorvane' FROM operations o"
                                      " JOIN users x ON x.id = o.source_user_id WHERE o.recipient_user_id = ? GROUP BY x.id"
                                      " ORDER BY x.email LIMIT 20"),
                       {user.id},
                       {QStringLiteral("owner_email"), QStringLiteral("owner_phone"), QStringLiteral("owner_first_name"),
                        QStringLiteral("owner_last_name"), QStringLiteral("contact_type")}));
    QSqlQuery founder = store.exec(QStringLiteral("SELECT id, status, reason FROM founder_requests WHERE user_id = ?"
                                                  " ORDER BY created_at DESC LIMIT 1"),
                                   {user.id});
    if (founder.next())
        answer.insert(QStringLiteral("founder_role_request"),
                      QJsonObject{{QStringLiteral("request_id"), founder.value(0).toString()},
                                  {QStringLiteral("status"), founder.value(1).toString()},
                                  {QStringLiteral("reason"), founder.value(2).toString()}});
    return SandboxReply::ok(answer);
}

// GET /v1/root/users/{id}/risk: the score from what the service knows,
// written at once.
SandboxReply evaluateRisk(SandboxContext &c)
{
    requireRoot(c);
    const SandboxUser user = requireUser(c, c.param(u"id"));
    SandboxStore &store = c.store();
    QJsonArray flags;
    int score = 5;
    if (!isActive(store, user.id)) {
        score += 40;
        flags.append(QStringLiteral("Compte banni"));
    }
    const QVariant kyc = store.scalar(QStringLiteral("SELECT kyc_status FROM identity_dossiers WHERE user_id = ?"), {user.id});
    if (!kyc.isValid() || kyc.toString() != u"verified") {
        score += 20;
        flags.append(QStringLiteral("Identité non vérifiée"));
    }
    const qint64 operations =
        store.scalar(QStringLiteral("SELECT COUNT(*) FROM operations WHERE source_user_id = ? AND created_at >= ?"),
                     {user.id, SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-1))})
            .toLongLong();
    if (operations >= 10) {
        score += 25;
        flags.append(QStringLiteral("Nombre élevé d’opérations sur 24 heures"));
    }
    score = qMin(score, 100);
    ensureProfile(store, user.id);
    store.exec(QStringLiteral("UPDATE root_user_profiles SET risk_score = ?, updated_at = ? WHERE user_id = ?"),
               {score, SandboxStore::now(), user.id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("user_id"), user.id},
                             {QStringLiteral("risk_score"), score}, {QStringLiteral("flags"), flags}});
}

int requireScore(const QJsonValue &value)
{
    const double number = value.toDouble(-1);
    if (!value.isDouble() || number != double(qint64(number)) || number < 0 || number > 100)
        throw refusal(400, QStringLiteral("Le score de risque est un entier de 0 à 100."), QStringLiteral("invalid_risk_score"));
    return int(number);
}

// PUT /v1/root/users/status {user_id, is_active, risk_score, reason?}
SandboxReply updateStatus(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject body = c.body();
    const SandboxUser user = requireUser(c, body.value(QLatin1String("user_id")).toString());
    requireOther(caller, user.id);
    if (!body.value(QLatin1String("is_active")).isBool())
        return SandboxReply::refusal(400, QStringLiteral("L’état du compte est requis."), QStringLiteral("invalid_status"));
    const bool active = body.value(QLatin1String("is_active")).toBool();
    const int score = requireScore(body.value(QLatin1String("risk_score")));
    c.store().exec(QStringLiteral("INSERT INTO root_user_states (user_id, is_active) VALUES (?, ?)"
                                  " ON CONFLICT(user_id) DO UPDATE SET is_active = excluded.is_active"),
                   {user.id, active ? 1 : 0});
    ensureProfile(c.store(), user.id);
    c.store().exec(QStringLiteral("UPDATE root_user_profiles SET risk_score = ?, updated_at = ? WHERE user_id = ?"),
                   {score, SandboxStore::now(), user.id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("user_id"), user.id},
                             {QStringLiteral("is_active"), active}, {QStringLiteral("risk_score"), score}});
}

// PUT /v1/root/users/risk-score {user_id, risk_score}
SandboxReply updateRiskScore(SandboxContext &c)
{
    requireRoot(c);
    const QJsonObject body = c.body();
    const SandboxUser user = requireUser(c, body.value(QLatin1String("user_id")).toString());
    const int score = requireScore(body.value(QLatin1String("risk_score")));
    ensureProfile(c.store(), user.id);
    c.store().exec(QStringLiteral("UPDATE root_user_profiles SET risk_score = ?, updated_at = ? WHERE user_id = ?"),
                   {score, SandboxStore::now(), user.id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("user_id"), user.id},
                             {QStringLiteral("risk_score"), score}});
}

SandboxReply held(const QString &approvalId, const QString &message)
{
    SandboxReply reply = SandboxReply::ok({{QStringLiteral("success"), true},
                                           {QStringLiteral("requires_second_approval"), true},
                                           {QStringLiteral("approval_id"), approvalId},
                                           {QStringLiteral("message"), message}});
    reply.status = 202;
    return reply;
}

QString propose(SandboxContext &c, const SandboxCaller &caller, const SandboxUser &user, const QString &actionKey,
                const QString &title, const QString &subtitle, const QJsonObject &payload)
{
    SandboxRootApprovals::Proposal approval;
    approval.actionKey = actionKey;
    approval.title = title;
    approval.subtitle = subtitle;
    approval.requestedBy = caller.user.id;
    approval.entityType = QStringLiteral("user");
    approval.entityId = user.id;
    approval.route = QStringLiteral("/root/users/") + user.id;
    approval.payload = payload;
    return SandboxRootApprovals::propose(c.store(), approval);
}

QString normalisedEmail(const QJsonValue &value)
{
    return value.toString().trimmed().toLower();
}

// PUT /v1/root/users/email {user_id, email, expected_email}: held.
SandboxReply updateEmail(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject body = c.body();
    const SandboxUser user = requireUser(c, body.value(QLatin1String("user_id")).toString());
    const QString email = normalisedEmail(body.value(QLatin1String("email")));
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9._%+-]+@[a-z0-9.-]+\\.[a-z]{2,}")));
    if (email.size() > 150 || !form.match(email).hasMatch())
        return SandboxReply::refusal(400, QStringLiteral("Adresse e-mail invalide."), QStringLiteral("invalid_email"));
    if (normalisedEmail(body.value(QLatin1String("expected_email"))) != user.email.toLower())
        return SandboxReply::refusal(409, QStringLiteral("L’adresse a changé entre-temps. Actualisez le dossier."),
                                     QStringLiteral("email_changed"));
    if (email == user.email.toLower())
        return SandboxReply::refusal(400, QStringLiteral("C’est déjà l’adresse de ce compte."), QStringLiteral("same_email"));
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE lower(email) = ?"), {email}).toInt() > 0)
        return SandboxReply::refusal(409, QStringLiteral("Cette adresse est déjà utilisée."), QStringLiteral("email_taken"));
    const QString approvalId =
        propose(c, caller, user, QStringLiteral("root_user_email_change"), QStringLiteral("Adresse e-mail ") + ofPerson(user.name()),
                QStringLiteral("Compte %1 · %2 → %3").arg(user.accountNumber, user.email, email),
                {{QStringLiteral("kind"), QStringLiteral("user_email")},
                 {QStringLiteral("before"), QJsonObject{{QStringLiteral("email"), user.email}}},
                 {QStringLiteral("changes"), QJsonObject{{QStringLiteral("email"), email}}}});
    return held(approvalId, QStringLiteral("Demande transmise. L’autre root doit valider la nouvelle adresse."));
}

void applyEmail(SandboxContext &c, const QString &, const QString &userId, const QJsonObject &payload)
{
    const QString email = payload.value(QLatin1String("changes")).toObject().value(QLatin1String("email")).toString();
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE lower(email) = ? AND id <> ?"), {email, userId}).toInt() > 0)
        throw refusal(409, QStringLiteral("Cette adresse est déjà utilisée."), QStringLiteral("email_taken"));
    c.store().exec(QStringLiteral("UPDATE users SET email = ? WHERE id = ?"), {email, userId});
}

// The value of one field as the dossier shows it now.
QJsonValue currentValue(SandboxContext &c, const SandboxUser &user, const QString &key)
{
    const QJsonObject record = dossierUser(c, user);
    return record.value(key);
}

int maxLengthOf(const QString &key)
{
    for (const Field &field : profileFields) {
        if (key == QLatin1String(field.key))
            return field.maxLength;
    }
    for (const Field &field : coreFields) {
        if (key == QLatin1String(field.key))
            return field.maxLength;
    }
    return -1;
}

bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isNull() || a.isUndefined())
        return b.isNull() || b.isUndefined() || (b.isString() && b.toString().isEmpty());
    if (b.isNull() || b.isUndefined())
        return a.isString() && a.toString().isEmpty();
    if (a.isDouble() || b.isDouble())
        return a.toVariant().toString() == b.toVariant().toString();
    return a == b;
}

// PUT /v1/root/users/details {user_id, changes, expected, reason?}: every
// change checked against the value it was based on; held.
SandboxReply updateDetails(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject body = c.body();
    const SandboxUser user = requireUser(c, body.value(QLatin1String("user_id")).toString());
    const QJsonObject changes = body.value(QLatin1String("changes")).toObject();
    const QJsonObject expected = body.value(QLatin1String("expected")).toObject();
    if (changes.isEmpty())
        return SandboxReply::refusal(400, QStringLiteral("Aucune modification reçue."), QStringLiteral("no_change"));
    QJsonObject before;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const int max = maxLengthOf(it.key());
        if (max < 0)
            return SandboxReply::refusal(400, QStringLiteral("Ce champ ne se modifie pas ici : ") + it.key() + u'.',
                                         QStringLiteral("field_not_editable"));
        const QJsonValue value = it.value();
        if (!(value.isNull() || value.isString()) || value.toString().size() > max)
            return SandboxReply::refusal(400, QStringLiteral("Valeur refusée pour ") + it.key() + u'.', QStringLiteral("invalid_value"));
        if ((it.key().endsWith(u"_at") || it.key() == u"date_of_birth") && value.isString()
            && !QDate::fromString(value.toString(), QStringLiteral("yyyy-MM-dd")).isValid())
            return SandboxReply::refusal(400, QStringLiteral("Date au format AAAA-MM-JJ."), QStringLiteral("invalid_date"));
        if ((it.key() == u"first_name" || it.key() == u"last_name" || it.key() == u"phone") && value.toString().trimmed().isEmpty())
            return SandboxReply::refusal(400, QStringLiteral("Ce champ est obligatoire : ") + it.key() + u'.', QStringLiteral("required"));
        const QJsonValue now = currentValue(c, user, it.key());
        if (!sameValue(now, expected.value(it.key())))
            return SandboxReply::refusal(409, QStringLiteral("Le dossier a changé entre-temps. Actualisez-le avant de proposer."),
                                         QStringLiteral("stale_details"));
        before.insert(it.key(), now.isUndefined() ? QJsonValue() : now);
    }
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed().left(500);
    const QString approvalId =
        propose(c, caller, user, QStringLiteral("root_user_details_change"), QStringLiteral("Informations ") + ofPerson(user.name()),
                QStringLiteral("Compte ") + user.accountNumber,
                {{QStringLiteral("kind"), QStringLiteral("user_details")}, {QStringLiteral("before"), before},
                 {QStringLiteral("changes"), changes}, {QStringLiteral("reason"), reason}});
    return held(approvalId, QString());
}

void applyRole(SandboxContext &c, const QString &, const QString &userId, const QJsonObject &payload)
{
    const QString before = payload.value(QLatin1String("before")).toObject().value(QLatin1String("user_type")).toString();
    const QString after = payload.value(QLatin1String("changes")).toObject().value(QLatin1String("user_type")).toString();
    const std::optional<SandboxUser> user = c.userById(userId);
    if (!user || user->userType != before)
        throw refusal(409, QStringLiteral("Le rôle a changé depuis la proposition."), QStringLiteral("role_changed"));
    c.store().exec(QStringLiteral("UPDATE users SET user_type = ? WHERE id = ?"), {after, userId});
}

QString residenceFingerprint(const QString &country, const QString &province, const QString &city)
{
    return QString::fromLatin1(QCryptographicHash::hash((country + u'|' + province + u'|' + city).toUtf8(),
                                                        QCryptographicHash::Sha256)
                                   .toHex()
                                   .left(32));
}

QJsonObject residenceOf(SandboxStore &store, const QString &userId)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT country_code, province, city, verified FROM root_vote_residences"
                                            " WHERE user_id = ?"),
                             {userId});
    QString country = QStringLiteral("CD");
    QString province = QStringLiteral("Kinshasa");
    QString city = QStringLiteral("Kinshasa");
    bool verified = false;
    if (q.next()) {
        country = q.value(0).toString();
        province = q.value(1).toString();
        city = q.value(2).toString();
        verified = q.value(3).toInt() != 0;
    }
    const int pending = store.scalar(QStringLiteral("SELECT COUNT(*) FROM root_sensitive_approvals WHERE entity_id = ?"
                                                    " AND action_key = 'vote_residence_change' AND status = 'pending'"),
                                     {userId})
                            .toInt();
    return {{QStringLiteral("user_id"), userId},
            {QStringLiteral("country_code"), country},
            {QStringLiteral("province"), province},
            {QStringLiteral("city"), city},
            {QStringLiteral("verified"), verified},
            {QStringLiteral("pending_approval"), pending > 0},
            {QStringLiteral("residence_fingerprint"), residenceFingerprint(country, province, city)},
            // What the residence dialog of the votes console reads: a saved
            // place it may propose, the fingerprint it sends back, and
            // whether a verification exists that may be withdrawn.
            {QStringLiteral("has_saved_location"), !country.isEmpty() && !province.isEmpty()},
            {QStringLiteral("review_fingerprint"), residenceFingerprint(country, province, city)},
            {QStringLiteral("has_previous_verification"), verified}};
}

// GET /v1/root/votes/residence?user_id=
SandboxReply readResidence(SandboxContext &c)
{
    requireRoot(c);
    const SandboxUser user = requireUser(c, c.query(QStringLiteral("user_id")));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("residence"), residenceOf(c.store(), user.id)}});
}

// POST /v1/root/votes/residence {user_id, verified, reason, expected_*}: held.
SandboxReply proposeResidence(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject body = c.body();
    const SandboxUser user = requireUser(c, body.value(QLatin1String("user_id")).toString());
    if (!body.value(QLatin1String("verified")).isBool())
        return SandboxReply::refusal(400, QStringLiteral("Indiquez si le domicile est vérifié."), QStringLiteral("invalid_residence"));
    const bool verify = body.value(QLatin1String("verified")).toBool();
    const QString reason = body.value(QLatin1String("reason")).toString().trimmed();
    if (reason.size() < 5 || reason.size() > 500)
        return SandboxReply::refusal(400, QStringLiteral("Un motif de 5 à 500 caractères est requis."), QStringLiteral("invalid_reason"));
    const QJsonObject place = residenceOf(c.store(), user.id);
    if (place.value(QLatin1String("verified")).toBool() == verify)
        return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("changed"), false},
                                 {QStringLiteral("residence"), place}});
    if (verify && body.value(QLatin1String("expected_residence_fingerprint")).toString()
                      != place.value(QLatin1String("residence_fingerprint")).toString())
        return SandboxReply::refusal(409, QStringLiteral("Le domicile a changé. Actualisez-le avant de le vérifier."),
                                     QStringLiteral("residence_changed"));
    const QString approvalId = propose(
        c, caller, user, QStringLiteral("vote_residence_change"), QStringLiteral("Domicile pour les scrutins"), user.name(),
        {{QStringLiteral("kind"), QStringLiteral("vote_residence")},
         {QStringLiteral("reason"), reason},
         {QStringLiteral("residence"),
          QJsonObject{{QStringLiteral("verified_before"), place.value(QLatin1String("verified"))},
                      {QStringLiteral("verify"), verify},
                      {QStringLiteral("country_code"), place.value(QLatin1String("country_code"))},
                      {QStringLiteral("province"), place.value(QLatin1String("province"))},
                      {QStringLiteral("city"), place.value(QLatin1String("city"))}}}});
    return held(approvalId, QString());
}

void applyResidence(SandboxContext &c, const QString &, const QString &userId, const QJsonObject &payload)
{
    const QJsonObject place = payload.value(QLatin1String("residence")).toObject();
    c.store().exec(QStringLiteral("INSERT INTO root_vote_residences (user_id, country_code, province, city, verified)"
                                  " VALUES (?, ?, ?, ?, ?) ON CONFLICT(user_id) DO UPDATE SET verified = excluded.verified"),
                   {userId, place.value(QLatin1String("country_code")).toString(),
                    place.value(QLatin1String("province")).toString(), place.value(QLatin1String("city")).toString(),
                    place.value(QLatin1String("verify")).toBool() ? 1 : 0});
}

const SandboxApprovalApplier emailApplier{QStringLiteral("root_user_email_change"), applyEmail};
const SandboxApprovalApplier roleApplier{QStringLiteral("root_user_role_change"), applyRole};
const SandboxApprovalApplier residenceApplier{QStringLiteral("vote_residence_change"), applyResidence};

// Sixty more accounts, so that the directory has pages: clients with the
// demo password of Amani's account.
void seedDirectory(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const QStringList first{QStringLiteral("Aimée"), QStringLiteral("Baraka"), QStringLiteral("Chantal"), QStringLiteral("Dieudonné"),
                            QStringLiteral("Esther"), QStringLiteral("Fiston"), QStringLiteral("Grâce"), QStringLiteral("Héritier"),
                            QStringLiteral("Irène"), QStringLiteral("Jonathan")};
    const QStringList last{QStringLiteral("Ilunga"), QStringLiteral("Kabeya"), QStringLiteral("Lukusa"),
                           QStringLiteral("Mbuyi"), QStringLiteral("Nsimba"), QStringLiteral("Tshibanda")};
    for (int i = 1; i <= 60; ++i) {
        const QString id = QStringLiteral("6b2d0000-%1-4a00-8000-0000000000%2").arg(i, 4, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0'));
        const QString firstName = first.at(i % first.size());
        const QString lastName = last.at(i % last.size());
        const QString email = QStringLiteral("client%1@demo.zorvane.cd").arg(i, 2, 10, QLatin1Char('0'));
        store.exec(QStringLiteral("INSERT OR IGNORE INTO users (id, email, password_salt, password_hash, pin_salt, pin_hash, user_type,"
                                  " first_name, last_name, phone, account_number, account_id, account_product, professional_agent,"
                                  " agent_workspace, tfa_enabled, active_account_id, context_version, created_at)"
                                  " SELECT ?, ?, password_salt, password_hash, pin_salt, pin_hash, ?, ?, ?, ?, ?, ?, 'money', 0, NULL,"
                                  " 0, NULL, 1, ? FROM users WHERE id = ?"),
                   {id, email, i % 10 == 0 ? QStringLiteral("merchant") : QStringLiteral("individual"), firstName, lastName,
                    QStringLiteral("+2438120%1").arg(i, 5, 10, QLatin1Char('0')),
                    QStringLiteral("2430001%1").arg(i, 8, 10, QLatin1Char('0')),
                    QStringLiteral("7c3e0000-%1-4a00-9000-0000000000%2").arg(i, 4, 10, QLatin1Char('0')).arg(i, 2, 10, QLatin1Char('0')),
                    SandboxStore::seedTime(), amani.id});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO root_user_profiles (user_id, user_number, risk_score, city, country)"
                                  " VALUES (?, ?, ?, 'Kinshasa', 'CD')"),
                   {id, 200000 + i, (i * 7) % 60});
    }
    // Bintou's dossier, as the directory shows it.
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    store.exec(QStringLiteral("INSERT OR IGNORE INTO root_user_profiles (user_id, risk_score, middle_name, date_of_birth, gender,"
                              " occupation, employer, address_line, commune, city, province, country,"
                              " identity_document_number, identity_document_country, identity_document_issued_at,"
                              " identity_document_expires_at, last_login, updated_at)"
                              " VALUES (?, 18, NULL, '1994-05-12', 'female', 'Commerçante', 'Marché central',"
                              " '12 avenue du Commerce', 'Gombe', 'Kinshasa', 'Kinshasa', 'CD', 'OP0412377', 'CD',"
                              " '2021-03-02', '2031-03-01', ?, ?)"),
               {bintou.id, SandboxStore::seedTime(), SandboxStore::seedTime()});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-users");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_user_states (user_id TEXT PRIMARY KEY, is_active INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_user_profiles (user_id TEXT PRIMARY KEY, user_number INTEGER,"
                       " risk_score INTEGER NOT NULL DEFAULT 0, middle_name TEXT, date_of_birth TEXT, gender TEXT,"
                       " occupation TEXT, employer TEXT, address_line TEXT, commune TEXT, city TEXT, province TEXT,"
                       " country TEXT, identity_document_number TEXT, identity_document_country TEXT,"
                       " identity_document_issued_at TEXT, identity_document_expires_at TEXT, last_login TEXT,"
                       " updated_at TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_vote_residences (user_id TEXT PRIMARY KEY, country_code TEXT NOT NULL,"
                       " province TEXT NOT NULL, city TEXT NOT NULL, verified INTEGER NOT NULL)"),
    };
    feature.seed = seedDirectory;
    feature.routes = {
        {"GET", "/v1/root/users", listUsers},
        {"GET", "/v1/root/users/{id}", userDetail},
        {"GET", "/v1/root/users/{id}/risk", evaluateRisk},
        {"PUT", "/v1/root/users/status", updateStatus},
        {"PUT", "/v1/root/users/risk-score", updateRiskScore},
        {"PUT", "/v1/root/users/email", updateEmail},
        {"PUT", "/v1/root/users/details", updateDetails},
        {"GET", "/v1/root/votes/residence", readResidence},
        {"POST", "/v1/root/votes/residence", proposeResidence},
    };
    return feature;
}()};

} // namespace

namespace SandboxRootUsers {

void applyDetails(SandboxContext &c, const QString &userId, const QJsonObject &changes)
{
    if (!c.userById(userId))
        throw refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const bool core = std::any_of(std::begin(coreFields), std::end(coreFields),
                                      [&](const Field &f) { return it.key() == QLatin1String(f.key); });
        if (maxLengthOf(it.key()) < 0 || (core && it.value().toString().trimmed().isEmpty())
            || !(it.value().isString() || it.value().isNull()))
            throw refusal(422, QStringLiteral("Modification non prise en charge."), QStringLiteral("invalid_change"));
    }
    ensureProfile(c.store(), userId);
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QVariant value = it.value().isNull() ? QVariant() : QVariant(it.value().toString().trimmed());
        // The column names come from the fixed field lists, never from input.
        for (const Field &field : coreFields) {
            if (it.key() == QLatin1String(field.key))
                c.store().exec(QStringLiteral("UPDATE users SET %1 = ? WHERE id = ?").arg(QLatin1String(field.key)), {value, userId});
        }
        for (const Field &field : profileFields) {
            if (it.key() == QLatin1String(field.key))
                c.store().exec(QStringLiteral("UPDATE root_user_profiles SET %1 = ? WHERE user_id = ?").arg(QLatin1String(field.key)),
                               {value, userId});
        }
    }
    c.store().exec(QStringLiteral("UPDATE root_user_profiles SET updated_at = ? WHERE user_id = ?"), {SandboxStore::now(), userId});
}

SandboxReply changeRole(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject body = c.body();
    const SandboxUser user = requireUser(c, body.value(QLatin1String("user_id")).toString());
    requireOther(caller, user.id);
    const QString target = body.value(QLatin1String("user_type")).toString();
    if (!userTypes.contains(target))
        return SandboxReply::refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    if (body.value(QLatin1String("expected_user_type")).toString() != user.userType)
        return SandboxReply::refusal(409, QStringLiteral("Le rôle a changé entre-temps. Actualisez avant de réessayer."),
                                     QStringLiteral("role_changed"));
    if (target == user.userType)
        return SandboxReply::refusal(400, QStringLiteral("C’est déjà le rôle de ce compte."), QStringLiteral("same_role"));
    if (heldRoles.contains(target) || heldRoles.contains(user.userType)) {
        const QString approvalId =
            propose(c, caller, user, QStringLiteral("root_user_role_change"), QStringLiteral("Rôle ") + ofPerson(user.name()),
                    QStringLiteral("%1 · compte %2 · %3 → %4")
                        .arg(user.name(), user.accountNumber, roleWord(user.userType), roleWord(target)),
                    {{QStringLiteral("kind"), QStringLiteral("user_role")},
                     {QStringLiteral("account_label"), user.name()},
                     {QStringLiteral("account_number"), user.accountNumber},
                     {QStringLiteral("before"), QJsonObject{{QStringLiteral("user_type"), user.userType}}},
                     {QStringLiteral("changes"), QJsonObject{{QStringLiteral("user_type"), target}}},
                     {QStringLiteral("reason"), body.value(QLatin1String("reason")).toString()}});
        return held(approvalId, QString());
    }
    c.store().exec(QStringLiteral("UPDATE users SET user_type = ? WHERE id = ?"), {target, user.id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("user_id"), user.id},
                             {QStringLiteral("user_type"), target}});
}

} // namespace SandboxRootUsers
