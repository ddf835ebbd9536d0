// The administrators' space: the dashboard counters over the demo tables,
// the paged user directory (the demo users and 60 listed accounts) with its
// role change, the identity dossiers of the identity feature with their
// decisions, the structures of the network (agencies and cash points) with
// their status change, every wallet operation with its sums per currency
// and status, and the admin capabilities of today's defaults.

#include "sandbox_admin_access.h"
#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_images.h"
#include "sandbox_pdf.h"
#include "sandbox_money.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QPainter>
#include <QSqlQuery>

#include <algorithm>

namespace {

using SandboxHandlers::newId;
using SandboxHandlers::refusal;
using SandboxAdminAccess::pagination;
using SandboxAdminAccess::requireAdmin;

// Answers the administrators' requests over the sandbox tables. Each handler passes requireAdmin
// first, then checks its input, reads or updates the store and replies in JSON, or with a drawn
// file for identity documents; bad input leaves by a thrown refusal. The paged lists share one
// pattern: a WHERE clause whose filters switch off on an empty value, one query for the total and
// one for the page, both bound from the same filter list. People come from two tables, the demo
// users and the directory rows seeded below, so reads join both and a role change must find the
// right one. This list holds the role words accepted as a filter or as a new role.
const QStringList roleWords = {
    QStringLiteral("root"),      QStringLiteral("superadmin"), QStringLiteral("admin"),        QStringLiteral("superuser"),
    QStringLiteral("bank_admin"), QStringLiteral("bank_staff"), QStringLiteral("agency_admin"), QStringLiteral("agency"),
    QStringLiteral("merchant"),  QStringLiteral("individual"),
};

// Looks the table up in sqlite_master first, so a table that has not been created counts as 0
// instead of making the SELECT fail. A table name cannot be a bound parameter, hence the
// concatenation.
qint64 countOf(SandboxStore &store, const QString &table)
{
    const bool exists =
        store.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
            .toLongLong()
        > 0;
    if (!exists)
        return 0;
    // `table` is one of the fixed names below, never input.
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
}

// Every listed account: the demo users, then the directory rows.
const char *peopleSql =
    "SELECT id, email, first_name, last_name, phone, user_type, created_at, number FROM ("
    " SELECT u.id AS id, u.email AS email, u.first_name AS first_name, u.last_name AS last_name, u.phone AS phone,"
    " u.user_type AS user_type, u.created_at AS created_at, COALESCE(d.user_number, 0) AS number"
    " FROM users u LEFT JOIN identity_dossiers d ON d.user_id = u.id"
    " UNION ALL SELECT id, email, first_name, last_name, phone, user_type, created_at, user_number"
    " FROM admin_directory_users)";

// Reads the columns by position, so the order of the outer SELECT in peopleSql and the indexes
// here must change together.
QJsonObject personJson(const QSqlQuery &q)
{
    QJsonObject person{{QStringLiteral("user_id"), q.value(0).toString()},
                       {QStringLiteral("email"), q.value(1).toString()},
                       {QStringLiteral("first_name"), q.value(2).toString()},
                       {QStringLiteral("last_name"), q.value(3).toString()},
                       {QStringLiteral("phone"), q.value(4).toString()},
                       {QStringLiteral("user_type"), q.value(5).toString()},
                       {QStringLiteral("created_at"), q.value(6).toString()}};
    // peopleSql gives 0 to a demo user without a dossier; that 0 means "no number" and the key is
    // left out.
    if (q.value(7).toLongLong() > 0)
        person.insert(QStringLiteral("user_number"), q.value(7).toLongLong());
    return person;
}

// GET /v1/admin/dashboard
SandboxReply dashboard(SandboxContext &c)
{
    // The result is dropped here, so the check can only stop the handler by throwing. It has to
    // come before any read.
    requireAdmin(c);
    SandboxStore &store = c.store();
    const QJsonObject stats{
        {QStringLiteral("users"), SandboxAdminAccess::registeredPeople(store)},
        {QStringLiteral("banks"), countOf(store, QStringLiteral("banks_partners"))},
        {QStringLiteral("agencies"), countOf(store, QStringLiteral("agencies"))},
        {QStringLiteral("bank_staff"), countOf(store, QStringLiteral("banks_staff"))},
        {QStringLiteral("withdrawal_tickets"), countOf(store, QStringLiteral("tickets"))},
        {QStringLiteral("financial_operations"), countOf(store, QStringLiteral("operations"))},
    };
    // The id breaks ties between equal creation times, so the same five people come back on each
    // call.
    QSqlQuery q = store.exec(QString::fromLatin1(peopleSql) + QStringLiteral(" ORDER BY created_at DESC, id LIMIT 5"));
    QJsonArray recent;
    while (q.next())
        recent.append(personJson(q));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("stats"), stats},
                             {QStringLiteral("recent_users"), recent}});
}

// GET /v1/admin/users?limit=&offset=&search=&role=
SandboxReply users(SandboxContext &c)
{
    requireAdmin(c);
    // The pair arrives as offset then limit, while the SQL below takes LIMIT first. Swapping the
    // names would compile and page wrongly.
    const auto [offset, limit] = pagination(c);
    const QString search = c.query(QStringLiteral("search")).trimmed();
    const QString role = c.query(QStringLiteral("role")).trimmed();
    // An unknown role is refused rather than answered with an empty list; no role at all means no
    // filter.
    if (!role.isEmpty() && !roleWords.contains(role))
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    // The text is lowered here to match the lower() around the email and the full name. An empty
    // search gives "%%", but the clause is already switched off by its own empty test.
    const QString like = QStringLiteral("%") + search.toLower() + QStringLiteral("%");
    // Each filter is skipped when its value is empty. The email, name and phone match on a part,
    // the id and the number only as a whole: 200001 finds the first seeded directory row by its
    // number.
    const QString where = QStringLiteral(
        " WHERE (? = '' OR user_type = ?) AND (? = '' OR lower(email) LIKE ? OR lower(first_name || ' ' || last_name) LIKE ?"
        " OR phone LIKE ? OR id = ? OR CAST(number AS TEXT) = ?)");
    // Eight values for the eight placeholders of the clause, in their order: two for the role,
    // then the empty test, three patterns, the id and the number.
    const QVariantList filter{role, role, search, like, like, like, search, search};
    // The total covers all the rows that pass the filter, not the page, so a client can tell how
    // many pages there are.
    const qint64 total =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + QString::fromLatin1(peopleSql) + QStringLiteral(")") + where,
                         filter)
            .toLongLong();
    // A copy of the filter with limit and offset added last, as their placeholders come last. The
    // clause can follow peopleSql directly because that text ends in a subselect without a WHERE
    // of its own.
    QVariantList paged = filter;
    paged << limit << offset;
    QSqlQuery q = c.store().exec(QString::fromLatin1(peopleSql) + where
                                     + QStringLiteral(" ORDER BY created_at DESC, id LIMIT ? OFFSET ?"),
                                 paged);
    QJsonArray list;
    while (q.next())
        list.append(personJson(q));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("users"), list}, {QStringLiteral("total"), total}});
}

// Finds a person's role, looking at the demo users first and then at the directory. `listed` tells
// the caller which table to update. For an unknown id the result is empty and `listed` is true, so
// the caller must test the result before using the flag.
QString typeOf(SandboxStore &store, const QString &userId, bool *listed)
{
    const QString own = store.scalar(QStringLiteral("SELECT user_type FROM users WHERE id = ?"), {userId}).toString();
    *listed = false;
    if (!own.isEmpty())
        return own;
    *listed = true;
    return store.scalar(QStringLiteral("SELECT user_type FROM admin_directory_users WHERE id = ?"), {userId}).toString();
}

// PUT /v1/admin/users/role {user_id, user_type}
SandboxReply changeRole(SandboxContext &c)
{
    const SandboxCaller caller = requireAdmin(c);
    const QJsonValue idValue = c.body().value(QLatin1String("user_id"));
    const QJsonValue typeValue = c.body().value(QLatin1String("user_type"));
    // Both values must be strings and the new role one of roleWords, since the word is stored as
    // given.
    if (!idValue.isString() || !typeValue.isString() || !roleWords.contains(typeValue.toString()))
        throw refusal(400, QStringLiteral("Rôle inconnu."), QStringLiteral("invalid_role"));
    const QString userId = idValue.toString();
    const QString type = typeValue.toString();
    bool listed = false;
    const QString current = typeOf(c.store(), userId, &listed);
    // Has to precede the rank checks and the update: with an empty current role the rank test
    // would say nothing about the target, and the UPDATE would match no row yet be reported as
    // done.
    if (current.isEmpty())
        throw refusal(404, QStringLiteral("Utilisateur introuvable."), QStringLiteral("user_not_found"));
    if (userId == caller.user.id)
        throw refusal(403, QStringLiteral("Vous ne pouvez pas modifier votre propre rôle."), QStringLiteral("own_role"));
    // The old and the new role both count, so taking a high role away is guarded like granting it.
    // A superadmin may turn an admin into a superadmin, but cannot demote a root; an admin can do
    // neither.
    const bool rootTouched = type == u"root" || current == u"root";
    const bool superTouched = type == u"superadmin" || current == u"superadmin";
    if ((rootTouched && caller.user.userType != u"root")
        || (superTouched && caller.user.userType == u"admin"))
        throw refusal(403, QStringLiteral("Votre niveau d’administration ne permet pas ce changement de rôle."),
                      QStringLiteral("role_forbidden"));
    // Writes to the table where typeOf found the person; the other one has no row to change.
    if (listed)
        c.store().exec(QStringLiteral("UPDATE admin_directory_users SET user_type = ? WHERE id = ?"), {type, userId});
    else
        c.store().exec(QStringLiteral("UPDATE users SET user_type = ? WHERE id = ?"), {type, userId});
    c.console(QStringLiteral("Rôle de %1 : %2 → %3").arg(userId, current, type));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("user_id"), userId},
                             {QStringLiteral("user_type"), type}});
}

// The identity feature says "verified" for an approved dossier.
const char *dossierSql =
    "SELECT d.user_id, p.email, p.first_name, p.last_name, p.phone,"
    " CASE d.kyc_status WHEN 'verified' THEN 'approved' ELSE d.kyc_status END AS status, d.document_type,"
    " k.document_number, k.city FROM identity_dossiers d"
    " JOIN (SELECT id, email, first_name, last_name, phone FROM users"
    "       UNION ALL SELECT id, email, first_name, last_name, phone FROM admin_directory_users) p ON p.id = d.user_id"
    " LEFT JOIN admin_kyc_details k ON k.user_id = d.user_id";

// GET /v1/admin/kyc?status=&limit=&offset=
SandboxReply dossiers(SandboxContext &c)
{
    requireAdmin(c);
    const auto [offset, limit] = pagination(c);
    const QString status = c.query(QStringLiteral("status")).trimmed();
    static const QStringList statuses = {QStringLiteral("pending"),  QStringLiteral("submitted"),
                                         QStringLiteral("under_review"), QStringLiteral("approved"),
                                         QStringLiteral("rejected"), QStringLiteral("all")};
    // The status is required here, unlike the filters of the other lists: an empty one is refused,
    // and a client that wants no filter sends "all".
    if (!statuses.contains(status))
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    // "pending" is every dossier still waiting for a decision: the ones not
    // yet sent, the submitted ones and those under review.
    const QString filtered = QStringLiteral("SELECT * FROM (") + QString::fromLatin1(dossierSql)
        + QStringLiteral(") WHERE (? = 'all' OR status = ? OR (? = 'pending' AND status IN ('submitted', 'under_review')))");
    // The status is bound three times, once per test. The filter sits outside dossierSql, so it
    // compares the translated word: "approved" finds the dossiers stored as 'verified'.
    const qint64 total = c.store()
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM (") + filtered + QStringLiteral(")"),
                                     {status, status, status})
                             .toLongLong();
    // The user id gives the pages a fixed order, so a dossier does not move between two pages
    // while its status changes under "all".
    QSqlQuery q = c.store().exec(filtered + QStringLiteral(" ORDER BY user_id LIMIT ? OFFSET ?"),
                                 {status, status, status, limit, offset});
    QJsonArray items;
    while (q.next()) {
        const QString userId = q.value(0).toString();
        QJsonObject item{{QStringLiteral("user_id"), userId},
                         {QStringLiteral("email"), q.value(1).toString()},
                         {QStringLiteral("first_name"), q.value(2).toString()},
                         {QStringLiteral("last_name"), q.value(3).toString()},
                         {QStringLiteral("phone"), q.value(4).toString()},
                         {QStringLiteral("kyc_status"), q.value(5).toString()},
                         {QStringLiteral("identity_document_type"), q.value(6).toString()}};
        // The document number and the city come from a LEFT JOIN and are null when the person has
        // no details row. Their keys are then left out rather than sent empty.
        if (!q.value(7).isNull())
            item.insert(QStringLiteral("identity_document_number"), q.value(7).toString());
        if (!q.value(8).isNull())
            item.insert(QStringLiteral("city"), q.value(8).toString());
        // One more query per dossier on the page. The kind of each file becomes the JSON key
        // itself, so a seeded card yields identity_document_front_path with a path ending in
        // recto.jpg, which identityFile serves.
        QSqlQuery files = c.store().exec(
            QStringLiteral("SELECT kind, file_name FROM identity_documents WHERE user_id = ? ORDER BY kind"), {userId});
        while (files.next())
            item.insert(files.value(0).toString(),
                        QStringLiteral("/uploads/identity/") + userId + u'/' + files.value(1).toString());
        items.append(item);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("items"), items}, {QStringLiteral("total"), total}});
}

// A scanned identity document, drawn: the cover colour tells the kind.
QByteArray scannedDocument(const QString &kind)
{
    // The picture depends on the kind alone, so the same kind gives the same drawing for each
    // person.
    QImage image(420, 280, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter painter(&image);
    const bool passport = kind == u"passport_scan_path";
    painter.fillRect(0, 0, 420, 44, passport ? QColor(0x7a, 0x1f, 0x2b) : QColor(0x1f, 0x5f, 0x8b));
    painter.fillRect(26, 72, 110, 140, QColor(0xc9, 0xc2, 0xb2));
    // Six bars stand in for text, 24 pixels apart and each 18 shorter than the last: widths run
    // from 220 down to 130.
    for (int line = 0; line < 6; ++line)
        painter.fillRect(160, 80 + line * 24, 220 - line * 18, 10, QColor(0x8a, 0x86, 0x7c));
    // A passport gets an extra strip along the bottom edge; other kinds keep that area blank.
    if (passport)
        painter.fillRect(26, 236, 368, 22, QColor(0xd8, 0xd2, 0xc4));
    // Painting must be finished before the image is encoded, while the painter still refers to it.
    painter.end();
    return SandboxImages::png(image);
}

// GET /uploads/identity/{user}/{file}: the files of the identity dossiers,
// for the operators who review them; a PDF is sent as the PDF it is.
SandboxReply identityFile(SandboxContext &c)
{
    requireAdmin(c);
    // The user and the file name must belong to the same row. They serve as lookup keys only: no
    // file is opened, and the reply is generated from the row's kind or from the PDF ending.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT kind FROM identity_documents WHERE user_id = ? AND file_name = ?"),
                                 {c.param(u"user"), c.param(u"file")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Pièce introuvable."), QStringLiteral("document_not_found"));
    // The name decides the reply type. A name ending in .pdf gets a generated PDF, and any other
    // name gets the drawing as PNG, including the seeded recto.jpg.
    if (c.param(u"file").endsWith(u".pdf"))
        return SandboxReply::document("application/pdf", SandboxPdf::textDocument({QStringLiteral("Pièce d’identité")}));
    return SandboxReply::document("image/png", scannedDocument(q.value(0).toString()));
}

// PUT /v1/admin/kyc/status {user_id, status, reason}
SandboxReply decideDossier(SandboxContext &c)
{
    const SandboxCaller caller = requireAdmin(c);
    // A missing or non-string value reads as an empty string. An empty status then fails the next
    // check, and an empty user id fails the dossier lookup.
    const QString userId = c.body().value(QLatin1String("user_id")).toString();
    const QString status = c.body().value(QLatin1String("status")).toString();
    const QJsonValue reasonValue = c.body().value(QLatin1String("reason"));
    // Only these three words are decisions: a dossier cannot be put back to "pending" or
    // "submitted" from here.
    if (status != u"under_review" && status != u"rejected" && status != u"approved")
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    // A reason that is not a string counts as none. It is trimmed before the tests, so blanks
    // alone do not satisfy a rejection.
    const QString reason = reasonValue.isString() ? reasonValue.toString().trimmed() : QString();
    if (status == u"rejected" && reason.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le motif du rejet."), QStringLiteral("reason_required"));
    // Exactly 500 passes. The length is counted after trimming, in UTF-16 units, so a character
    // outside the basic plane counts as two.
    if (reason.size() > 500)
        throw refusal(400, QStringLiteral("Le motif est trop long."), QStringLiteral("reason_too_long"));
    // The current status proves that the dossier exists and gives the "before" value for the
    // console line.
    const QString current =
        c.store().scalar(QStringLiteral("SELECT kyc_status FROM identity_dossiers WHERE user_id = ?"), {userId}).toString();
    if (current.isEmpty())
        throw refusal(404, QStringLiteral("Dossier introuvable."), QStringLiteral("kyc_not_found"));
    // An approval is stored as 'verified', the word that dossierSql translates back. MAX raises a
    // level of 1 to 2 but leaves a 3 at 3; the other decisions do not touch the level.
    if (status == u"approved")
        c.store().exec(QStringLiteral("UPDATE identity_dossiers SET kyc_status = 'verified', kyc_level = MAX(kyc_level, 2),"
                                      " updated_at = ? WHERE user_id = ?"),
                       {SandboxStore::now(), userId});
    else
        c.store().exec(QStringLiteral("UPDATE identity_dossiers SET kyc_status = ?, updated_at = ? WHERE user_id = ?"),
                       {status, SandboxStore::now(), userId});
    // The upsert replaces the reason alone, so a document number and city already in the row
    // survive. A decision without a reason leaves an earlier reason in place.
    if (!reason.isEmpty())
        c.store().exec(QStringLiteral("INSERT INTO admin_kyc_details (user_id, reason) VALUES (?, ?)"
                                      " ON CONFLICT (user_id) DO UPDATE SET reason = excluded.reason"),
                       {userId, reason});
    // Decided here, the identity check of this person no longer waits in
    // root's validation center: it joins its history with this decision.
    if (status != u"under_review")
        c.store().exec(QStringLiteral("UPDATE root_validations SET status = ?, decided_by = ?, decided_at = ?, reason = ?"
                                      " WHERE target_type = 'kyc' AND user_id = ? AND status = 'pending'"),
                       {status, caller.user.id, SandboxStore::now(), reason, userId});
    // The reply and the console line use the requested word, so an approval reads "approved"
    // although the table now holds 'verified'.
    c.console(QStringLiteral("Dossier d’identité de %1 : %2 → %3").arg(userId, current, status));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("kyc_status"), status}});
}

// GET /v1/admin/agencies?limit=&offset=&status=&agency_type=
SandboxReply agencies(SandboxContext &c)
{
    requireAdmin(c);
    const auto [offset, limit] = pagination(c);
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const QString type = c.query(QStringLiteral("agency_type")).trimmed();
    static const QStringList statuses = {QStringLiteral("pending_deposit"), QStringLiteral("active"),
                                         QStringLiteral("suspended"), QStringLiteral("closed")};
    // Both filters are optional, but a value that is given must be known; the type is either
    // "agency" or "cabine".
    if ((!status.isEmpty() && !statuses.contains(status)) || (!type.isEmpty() && type != u"agency" && type != u"cabine"))
        throw refusal(400, QStringLiteral("Filtre inconnu."), QStringLiteral("invalid_filter"));
    const QString where = QStringLiteral(" WHERE (? = '' OR a.status = ?) AND (? = '' OR a.agency_type = ?)");
    const QVariantList filter{status, status, type, type};
    // The alias `a` is needed even without a join, because the shared clause names its columns
    // through it.
    const qint64 total =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM agencies a") + where, filter).toLongLong();
    QVariantList paged = filter;
    paged << limit << offset;
    // The counts are subselects and not joins: joining 2 routes and 3 locations would turn one
    // agency into 6 rows. The LEFT JOIN keeps an agency whose owner is not found, and only active
    // staff are counted.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT a.id, a.name, a.agency_type, a.status, u.email, u.phone,"
                       " (SELECT COUNT(*) FROM agency_routes r WHERE r.agency_id = a.id),"
                       " (SELECT COUNT(*) FROM agency_locations l WHERE l.agency_id = a.id),"
                       " (SELECT COUNT(*) FROM agency_staff s WHERE s.agency_id = a.id AND s.is_active = 1),"
                       " a.balance_units, a.balance_currency FROM agencies a LEFT JOIN users u ON u.id = a.owner_user_id")
            + where + QStringLiteral(" ORDER BY a.created_at, a.id LIMIT ? OFFSET ?"),
        paged);
    QJsonArray list;
    while (q.next()) {
        // The type decides which figures the row carries. Anything other than "agency" takes the
        // cash point side.
        const bool agency = q.value(2).toString() == u"agency";
        // The two volumes are fixed demo figures chosen by type, not sums over the operations; the
        // deposit and the location and staff counts do come from the query.
        QJsonObject row{{QStringLiteral("agency_id"), q.value(0).toString()},
                        {QStringLiteral("agency_name"), q.value(1).toString()},
                        {QStringLiteral("agency_type"), q.value(2).toString()},
                        {QStringLiteral("status"), q.value(3).toString()},
                        {QStringLiteral("owner_email"), q.value(4).toString()},
                        {QStringLiteral("owner_phone"), q.value(5).toString()},
                        {QStringLiteral("location_count"), q.value(7).toLongLong()},
                        {QStringLiteral("staff_count"), q.value(8).toLongLong()},
                        {QStringLiteral("security_deposit_amount"), SandboxMoney::text(q.value(9).toLongLong())},
                        {QStringLiteral("security_deposit_currency"), q.value(10).toString()},
                        {QStringLiteral("transfer_volume"), agency ? QStringLiteral("2500.0000") : QStringLiteral("0.0000")},
                        {QStringLiteral("cash_volume"), agency ? QStringLiteral("0.0000") : QStringLiteral("350.0000")}};
        // A row has either a route count or a cash operation count, never both. The latter is a
        // constant 0.
        if (agency)
            row.insert(QStringLiteral("route_count"), q.value(6).toLongLong());
        else
            row.insert(QStringLiteral("cash_operation_count"), 0);
        list.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("agencies"), list}, {QStringLiteral("total"), total}});
}

// PUT /v1/admin/agencies/status {agency_id, status}
SandboxReply agencyStatus(SandboxContext &c)
{
    requireAdmin(c);
    const QString agencyId = c.body().value(QLatin1String("agency_id")).toString();
    const QString status = c.body().value(QLatin1String("status")).toString();
    static const QStringList statuses = {QStringLiteral("pending_deposit"), QStringLiteral("active"),
                                         QStringLiteral("suspended"), QStringLiteral("closed")};
    // Any of the four statuses may follow any other, and setting the current one again is
    // accepted.
    if (!statuses.contains(status))
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    // Without this lookup an unknown id would update no row and still be answered as a success.
    const QString current =
        c.store().scalar(QStringLiteral("SELECT status FROM agencies WHERE id = ?"), {agencyId}).toString();
    if (current.isEmpty())
        throw refusal(404, QStringLiteral("Agence introuvable."), QStringLiteral("agency_not_found"));
    c.store().exec(QStringLiteral("UPDATE agencies SET status = ? WHERE id = ?"), {status, agencyId});
    c.console(QStringLiteral("Statut de l’agence %1 : %2 → %3").arg(agencyId, current, status));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("status"), status}});
}

// GET /v1/admin/transactions?limit=&offset=&operation_type=&status=&currency=
SandboxReply transactions(SandboxContext &c)
{
    requireAdmin(c);
    const auto [offset, limit] = pagination(c);
    const QString type = c.query(QStringLiteral("operation_type")).trimmed();
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const QString currency = c.query(QStringLiteral("currency")).trimmed();
    // Only the currency is checked against known values. An unknown type or status is not refused:
    // it matches no operation and gives an empty list with a total of 0.
    if (!currency.isEmpty() && currency != u"USD" && currency != u"CDF")
        throw refusal(400, QStringLiteral("Devise inconnue."), QStringLiteral("invalid_currency"));
    const QString where = QStringLiteral(" WHERE (? = '' OR o.kind = ?) AND (? = '' OR o.status = ?) AND (? = '' OR o.currency = ?)");
    // Each value appears twice, once for the empty test and once for the comparison, in the order
    // of the clause.
    const QVariantList filter{type, type, status, status, currency, currency};
    const qint64 total = c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM operations o") + where, filter).toLongLong();
    // Paging goes onto a copy because `filter` is used again for the sums, whose query has no
    // LIMIT or OFFSET placeholder to take two more values.
    QVariantList paged = filter;
    paged << limit << offset;
    QSqlQuery q = c.store().exec(
        // The user of an operation is who it debits, else (a deposit from
        // outside, a Mobile Money collection) who it credits.
        QStringLiteral("SELECT o.id, o.kind, o.status, o.amount_units, o.fee_units, o.currency, u.email, u.phone,"
                       " COALESCE(o.source_user_id, o.recipient_user_id), o.created_at, o.reference FROM operations o"
                       " LEFT JOIN users u ON u.id = COALESCE(o.source_user_id, o.recipient_user_id)")
            + where + QStringLiteral(" ORDER BY o.created_at DESC, o.id LIMIT ? OFFSET ?"),
        paged);
    QJsonArray list;
    // The user's columns come from a LEFT JOIN, so an operation without a matching user stays in
    // the list with an empty email and phone.
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("operation_id"), q.value(0).toString()},
                                {QStringLiteral("operation_type"), q.value(1).toString()},
                                {QStringLiteral("status"), q.value(2).toString()},
                                {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                                {QStringLiteral("fee_amount"), SandboxMoney::text(q.value(4).toLongLong())},
                                {QStringLiteral("currency"), q.value(5).toString()},
                                {QStringLiteral("user_email"), q.value(6).toString()},
                                {QStringLiteral("user_phone"), q.value(7).toString()},
                                {QStringLiteral("user_id"), q.value(8).toString()},
                                {QStringLiteral("created_at"), q.value(9).toString()},
                                {QStringLiteral("reference"), q.value(10).toString()}});
    // Volumes and fees per currency and status, never across currencies.
    QSqlQuery sums = c.store().exec(QStringLiteral("SELECT o.currency, o.status, SUM(o.amount_units), SUM(o.fee_units)"
                                                   " FROM operations o")
                                        + where + QStringLiteral(" GROUP BY o.currency, o.status ORDER BY o.currency, o.status"),
                                    filter);
    // The sums follow the filter but not the page: they cover all the matching operations, also
    // those on other pages. Two statuses in USD and one in CDF give three entries.
    QJsonArray summary;
    while (sums.next())
        summary.append(QJsonObject{{QStringLiteral("currency"), sums.value(0).toString()},
                                   {QStringLiteral("status"), sums.value(1).toString()},
                                   {QStringLiteral("volume"), SandboxMoney::text(sums.value(2).toLongLong())},
                                   {QStringLiteral("fees"), SandboxMoney::text(sums.value(3).toLongLong())}});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("transactions"), list},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("total"), total}});
}

// GET /v1/admin/permissions: what the caller's level holds, as root set it.
SandboxReply permissions(SandboxContext &c)
{
    // The caller is kept here because the role is both part of the reply and the key for reading
    // the grants.
    const SandboxCaller caller = requireAdmin(c);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("role"), caller.user.userType},
                             {QStringLiteral("permissions"), SandboxAdminAccess::adminGrants(c.store(), caller.user.userType)}});
}

// Gathers what the admin feature needs in one object: its tables, the demo rows for them and its
// routes. The lambda runs at once, during static initialisation.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("admin");
    // IF NOT EXISTS lets the statements run again on a store that already has the tables. The
    // primary key on admin_kyc_details.user_id is what the ON CONFLICT clause in decideDossier
    // relies on.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS admin_directory_users (id TEXT PRIMARY KEY, email TEXT NOT NULL,"
                       " first_name TEXT NOT NULL, last_name TEXT NOT NULL, phone TEXT NOT NULL, user_type TEXT NOT NULL,"
                       " user_number INTEGER NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS admin_kyc_details (user_id TEXT PRIMARY KEY, document_number TEXT,"
                       " city TEXT, reason TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS admin_permission_grants (role_name TEXT NOT NULL,"
                       " capability_key TEXT NOT NULL, is_enabled INTEGER NOT NULL, updated_by TEXT NOT NULL,"
                       " updated_at TEXT NOT NULL, PRIMARY KEY (role_name, capability_key))"),
    };
    // Sixty listed accounts (so that the list goes on past its first page)
    // and a second submitted dossier beside Bintou's, with both sides of
    // its identity card.
    feature.seed = [](SandboxStore &store) {
        // Twelve first names against ten last names: the pair repeats only after 60 rows, so the
        // 60 people all have different full names. Changing a list's length means changing its
        // modulus in the insert too.
        static const char *firstNames[] = {"Grâce", "Patient", "Esther", "Héritier", "Merveille", "Christian",
                                           "Divine", "Glody", "Sarah", "Exaucé", "Ruth", "Joël"};
        static const char *lastNames[] = {"Mbuyi", "Kabongo", "Ilunga", "Tshibanda", "Mukendi", "Lukusa",
                                          "Kasongo", "Ngalula", "Mwamba", "Kalonji"};
        // A cycle of six, which over 60 rows gives 40 individuals, 10 merchants and 10 agencies.
        static const char *types[] = {"individual", "individual", "individual", "merchant", "agency", "individual"};
        // Accounts start 90 days back and follow one hour apart, so the last is 59 hours younger
        // than the first and newest-first lists show the rows in reverse order of insertion.
        const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-90);
        // The ids are made inside the loop, so the first is kept here for the dossier rows
        // inserted after it.
        QString firstId;
        for (int i = 0; i < 60; ++i) {
            const QString id = newId();
            if (i == 0)
                firstId = id;
            // The padded counter keeps emails and phones distinct and of equal length: row 0 ends
            // in 01 and 00001 and has number 200001, row 59 ends in 60 and 00060 and has 200060.
            // The names go through UTF-8 because of their accents.
            store.exec(QStringLiteral("INSERT INTO admin_directory_users (id, email, first_name, last_name, phone, user_type,"
                                      " user_number, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {id, QStringLiteral("annuaire%1@demo.zorvane.cd").arg(i + 1, 2, 10, QLatin1Char('0')),
                        QString::fromUtf8(firstNames[i % 12]), QString::fromUtf8(lastNames[i % 10]),
                        QStringLiteral("+2438200%1").arg(i + 1, 5, 10, QLatin1Char('0')), QString::fromLatin1(types[i % 6]),
                        200001 + i, SandboxStore::isoTime(start.addSecs(qint64(i) * 3600))});
        }
        // The number repeats the one given to row 0, so the dossier and the directory agree on
        // this person. OR IGNORE leaves a row that is already there as it is.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO identity_dossiers (user_id, kyc_level, kyc_status, document_type,"
                                  " user_number, updated_at) VALUES (?, 1, 'submitted', 'national_id', 200001, ?)"),
                   {firstId, SandboxStore::seedTime()});
        // These kinds are the keys under which the dossier list publishes the two files.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO identity_documents (user_id, kind, file_name) VALUES (?, ?, ?)"),
                   {firstId, QStringLiteral("identity_document_front_path"), QStringLiteral("recto.jpg")});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO identity_documents (user_id, kind, file_name) VALUES (?, ?, ?)"),
                   {firstId, QStringLiteral("identity_document_back_path"), QStringLiteral("verso.jpg")});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO admin_kyc_details (user_id, document_number, city) VALUES (?, ?, ?)"),
                   {firstId, QStringLiteral("CD-KIN-204518"), QStringLiteral("Kinshasa")});
        // Bintou's passport, as root's directory holds it too.
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        // If this person already has a details row, it is left untouched, with any reason stored
        // in it.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO admin_kyc_details (user_id, document_number, city) VALUES (?, ?, ?)"),
                   {bintou.id, QStringLiteral("OP0412377"), QStringLiteral("Kinshasa")});
    };
    // The names in braces on the upload route are the ones identityFile asks for with param(), so
    // they must be renamed together.
    feature.routes = {{"GET", "/v1/admin/dashboard", dashboard},
                      {"GET", "/v1/admin/users", users},
                      {"PUT", "/v1/admin/users/role", changeRole},
                      {"GET", "/v1/admin/kyc", dossiers},
                      {"PUT", "/v1/admin/kyc/status", decideDossier},
                      {"GET", "/uploads/identity/{user}/{file}", identityFile},
                      {"GET", "/v1/admin/permissions", permissions},
                      {"GET", "/v1/admin/agencies", agencies},
                      {"PUT", "/v1/admin/agencies/status", agencyStatus},
                      {"GET", "/v1/admin/transactions", transactions}};
    return feature;
}()};

} // namespace
