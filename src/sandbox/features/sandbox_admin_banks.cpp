// The administrators' side of the partner banks, over the banks feature's
// tables: the banks with their branch and staff counts, the branches
// (with the city, province and address the admin gives) and the active
// staff, each filtered by bank; the creation of a bank and of a branch, the
// assignment of a user identified by his personal QR code, and the
// deactivation of a staff member.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace {

using SandboxAdminAccess::pagination;
using SandboxAdminAccess::requireAdmin;
using SandboxHandlers::newId;
using SandboxHandlers::refusal;

// A text of the body, trimmed; a refusal when it is present but not text.
QString textField(SandboxContext &c, const char *key)
{
    const QJsonValue value = c.body().value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        throw refusal(400, QStringLiteral("Champ invalide : %1.").arg(QLatin1String(key)), QStringLiteral("invalid_field"));
    return value.toString().trimmed();
}

void requireBank(SandboxContext &c, const QString &bankId)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT 1 FROM banks_partners WHERE bank_id = ?"), {bankId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Banque introuvable."), QStringLiteral("bank_not_found"));
}

// GET /v1/admin/banks?limit=&offset=
SandboxReply banks(SandboxContext &c)
{
    requireAdmin(c);
    const auto [offset, limit] = pagination(c);
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM banks_partners")).toLongLong();
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT b.bank_id, b.name, COALESCE(d.is_active, 1), COALESCE(d.legal_name, b.name),"
                       " (SELECT COUNT(*) FROM banks_branches r WHERE r.bank_id = b.bank_id),"
                       " (SELECT COUNT(*) FROM banks_staff s WHERE s.bank_id = b.bank_id AND s.is_active = 1),"
                       " COALESCE(d.contact_phone, ''), COALESCE(d.contact_email, ''), b.subscription_status"
                       " FROM banks_partners b LEFT JOIN admin_bank_details d ON d.bank_id = b.bank_id"
                       " ORDER BY COALESCE(d.created_at, ''), b.name LIMIT ? OFFSET ?"),
        {limit, offset});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("bank_id"), q.value(0).toString()},
                                {QStringLiteral("bank_name"), q.value(1).toString()},
                                {QStringLiteral("is_active"), q.value(2).toInt() == 1},
                                {QStringLiteral("legal_name"), q.value(3).toString()},
                                {QStringLiteral("branch_count"), q.value(4).toLongLong()},
                                {QStringLiteral("staff_count"), q.value(5).toLongLong()},
                                {QStringLiteral("contact_phone"), q.value(6).toString()},
                                {QStringLiteral("contact_email"), q.value(7).toString()},
                                // The partnership's state, as root's partner banks read it.
                                {QStringLiteral("subscription_status"), q.value(8).toString()}});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("banks"), list}, {QStringLiteral("total"), total}});
}

// GET /v1/admin/branches?limit=&offset=&bank_id=
SandboxReply branches(SandboxContext &c)
{
    requireAdmin(c);
    const auto [offset, limit] = pagination(c);
    const QString bank = c.query(QStringLiteral("bank_id")).trimmed();
    const QString where = QStringLiteral(" WHERE (? = '' OR r.bank_id = ?)");
    const qint64 total =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM banks_branches r") + where, {bank, bank}).toLongLong();
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT r.branch_id, r.bank_id, r.branch_name, b.name, COALESCE(d.city, 'Kinshasa'),"
                       " COALESCE(d.province, 'Kinshasa'), COALESCE(d.address_line, '')"
                       " FROM banks_branches r LEFT JOIN banks_partners b ON b.bank_id = r.bank_id"
                       " LEFT JOIN admin_branch_details d ON d.branch_id = r.branch_id")
            + where + QStringLiteral(" ORDER BY b.name, r.branch_name LIMIT ? OFFSET ?"),
        {bank, bank, limit, offset});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("branch_id"), q.value(0).toString()},
                                {QStringLiteral("bank_id"), q.value(1).toString()},
                                {QStringLiteral("branch_name"), q.value(2).toString()},
                                {QStringLiteral("bank_name"), q.value(3).toString()},
                                {QStringLiteral("city"), q.value(4).toString()},
                                {QStringLiteral("province"), q.value(5).toString()},
                                {QStringLiteral("address_line"), q.value(6).toString()}});
    return SandboxReply::ok(
        {{QStringLiteral("success"), true}, {QStringLiteral("branches"), list}, {QStringLiteral("total"), total}});
}

// GET /v1/admin/staff?limit=&offset=&bank_id=: the active staff.
SandboxReply staff(SandboxContext &c)
{
    requireAdmin(c);
    const auto [offset, limit] = pagination(c);
    const QString bank = c.query(QStringLiteral("bank_id")).trimmed();
    const QString where = QStringLiteral(" WHERE s.is_active = 1 AND (? = '' OR s.bank_id = ?)");
    const qint64 total =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM banks_staff s") + where, {bank, bank}).toLongLong();
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT s.staff_id, s.user_id, s.first_name, s.last_name, s.email, s.role, s.bank_id, b.name,"
                       " s.branch_id, r.branch_name FROM banks_staff s LEFT JOIN banks_partners b ON b.bank_id = s.bank_id"
                       " LEFT JOIN banks_branches r ON r.branch_id = s.branch_id")
            + where + QStringLiteral(" ORDER BY s.created_at, s.staff_id LIMIT ? OFFSET ?"),
        {bank, bank, limit, offset});
    QJsonArray list;
    while (q.next()) {
        QJsonObject row{{QStringLiteral("staff_id"), q.value(0).toString()},
                        {QStringLiteral("user_id"), q.value(1).toString()},
                        {QStringLiteral("first_name"), q.value(2).toString()},
                        {QStringLiteral("last_name"), q.value(3).toString()},
                        {QStringLiteral("email"), q.value(4).toString()},
                        {QStringLiteral("role"), q.value(5).toString()},
                        {QStringLiteral("bank_id"), q.value(6).toString()},
                        {QStringLiteral("bank_name"), q.value(7).toString()}};
        if (!q.value(8).isNull()) {
            row.insert(QStringLiteral("branch_id"), q.value(8).toString());
            row.insert(QStringLiteral("branch_name"), q.value(9).toString());
        }
        list.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("staff"), list}, {QStringLiteral("total"), total}});
}

// POST /v1/admin/banks {bank_name, legal_name, contact_phone, contact_email}
SandboxReply createBank(SandboxContext &c)
{
    requireAdmin(c);
    const QString name = textField(c, "bank_name");
    if (name.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le nom de la banque."), QStringLiteral("invalid_bank_name"));
    QSqlQuery same = c.store().exec(QStringLiteral("SELECT 1 FROM banks_partners WHERE lower(name) = lower(?)"), {name});
    if (same.next())
        throw refusal(409, QStringLiteral("Une banque porte déjà ce nom."), QStringLiteral("bank_exists"));
    const QString legal = textField(c, "legal_name");
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                                  " subscription_status, certification_status) VALUES (?, ?, 'CD', '', 1, 'trial', 'pending')"),
                   {id, name});
    c.store().exec(QStringLiteral("INSERT INTO admin_bank_details (bank_id, legal_name, contact_phone, contact_email, is_active,"
                                  " created_at) VALUES (?, ?, ?, ?, 1, ?)"),
                   {id, legal.isEmpty() ? name : legal, textField(c, "contact_phone"), textField(c, "contact_email"),
                    SandboxStore::now()});
    c.console(QStringLiteral("Banque partenaire créée : %1").arg(name));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("bank_id"), id}});
}

// POST /v1/admin/branches {bank_id, branch_name, city, province, address_line}
SandboxReply createBranch(SandboxContext &c)
{
    requireAdmin(c);
    const QString bank = textField(c, "bank_id");
    const QString name = textField(c, "branch_name");
    const QString city = textField(c, "city");
    if (name.isEmpty() || city.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le nom et la ville de l’agence."), QStringLiteral("invalid_branch"));
    requireBank(c, bank);
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO banks_branches (branch_id, bank_id, branch_name) VALUES (?, ?, ?)"),
                   {id, bank, name});
    c.store().exec(QStringLiteral("INSERT INTO admin_branch_details (branch_id, city, province, address_line) VALUES (?, ?, ?, ?)"),
                   {id, city, textField(c, "province"), textField(c, "address_line")});
    c.console(QStringLiteral("Agence bancaire créée : %1 (%2)").arg(name, city));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("branch_id"), id}});
}

// POST /v1/admin/staff {user_id, qr_payload, bank_id, branch_id | null, role}
SandboxReply createStaff(SandboxContext &c)
{
    requireAdmin(c);
    const QString bank = textField(c, "bank_id");
    const QString role = textField(c, "role");
    if (role != u"teller" && role != u"supervisor" && role != u"manager")
        throw refusal(400, QStringLiteral("Rôle de guichet non reconnu."), QStringLiteral("invalid_role"));
    if (textField(c, "qr_payload").isEmpty())
        throw refusal(400, QStringLiteral("Scannez le QR ZORVANE de l’utilisateur."), QStringLiteral("qr_required"));
    requireBank(c, bank);
    const std::optional<SandboxUser> person = c.findRecipient(textField(c, "user_id"));
    if (!person)
        throw refusal(404, QStringLiteral("Compte ZORVANE introuvable pour ce QR."), QStringLiteral("user_not_found"));
    const QString branch = textField(c, "branch_id");
    if (!branch.isEmpty()) {
        QSqlQuery b = c.store().exec(QStringLiteral("SELECT 1 FROM banks_branches WHERE branch_id = ? AND bank_id = ?"),
                                     {branch, bank});
        if (!b.next())
            throw refusal(400, QStringLiteral("Agence inconnue pour cette banque."), QStringLiteral("invalid_branch"));
    }
    QSqlQuery already = c.store().exec(
        QStringLiteral("SELECT 1 FROM banks_staff WHERE user_id = ? AND bank_id = ? AND is_active = 1"), {person->id, bank});
    if (already.next())
        throw refusal(409, QStringLiteral("Cette personne est déjà affectée à cette banque."), QStringLiteral("staff_exists"));
    c.store().exec(QStringLiteral("INSERT INTO banks_staff (staff_id, bank_id, user_id, first_name, last_name, email, phone,"
                                  " role, desk_type, branch_id, is_active, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'both', ?, 1, ?)"),
                   {newId(), bank, person->id, person->firstName, person->lastName, person->email, person->phone, role,
                    branch.isEmpty() ? QVariant() : QVariant(branch), SandboxStore::now()});
    const QString who = (person->firstName + u' ' + person->lastName).trimmed();
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"), QStringLiteral("%1 est affecté(e) au guichet bancaire.").arg(who)}});
}

// POST /v1/admin/staff/remove {staff_id}
SandboxReply removeStaff(SandboxContext &c)
{
    const SandboxCaller caller = requireAdmin(c);
    const QString id = textField(c, "staff_id");
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT user_id, first_name, last_name FROM banks_staff WHERE staff_id = ? AND is_active = 1"), {id});
    if (id.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Affectation introuvable."), QStringLiteral("staff_not_found"));
    if (q.value(0).toString() == caller.user.id)
        throw refusal(409, QStringLiteral("Vous ne pouvez pas retirer votre propre affectation."), QStringLiteral("staff_self"));
    const QString who = (q.value(1).toString() + u' ' + q.value(2).toString()).trimmed();
    c.store().exec(QStringLiteral("UPDATE banks_staff SET is_active = 0 WHERE staff_id = ?"), {id});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"), QStringLiteral("%1 n’a plus accès au guichet bancaire.").arg(who)}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("admin_banks");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS admin_bank_details (bank_id TEXT PRIMARY KEY, legal_name TEXT NOT NULL,"
                       " contact_phone TEXT NOT NULL, contact_email TEXT NOT NULL, is_active INTEGER NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS admin_branch_details (branch_id TEXT PRIMARY KEY, city TEXT NOT NULL,"
                       " province TEXT NOT NULL, address_line TEXT NOT NULL)"),
    };
    feature.routes = {{"GET", "/v1/admin/banks", banks},
                      {"POST", "/v1/admin/banks", createBank},
                      {"GET", "/v1/admin/branches", branches},
                      {"POST", "/v1/admin/branches", createBranch},
                      {"GET", "/v1/admin/staff", staff},
                      {"POST", "/v1/admin/staff", createStaff},
                      {"POST", "/v1/admin/staff/remove", removeStaff}};
    return feature;
}()};

} // namespace
