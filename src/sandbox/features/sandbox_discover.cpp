// The public discovery directory: what organizers publish for everyone to
// find (tontines, deals, neighbourhood challenges…), read without a session,
// filtered by kind, text, place and status and paged behind a cursor; and
// the publications a signed-in user follows. Demo rows: the Matonge tontine
// and three publications around Kinshasa; Amani follows the tontine.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

using SandboxHandlers::refusal;

// The listing asks the database for one row more than this, and that extra row tells whether
// another page follows.
constexpr int pageSize = 20;
// Bounds the work of one batch request, which runs one query per reference. The refusal text in
// batch spells out the same 24, so the two must change together.
constexpr int maxBatch = 24;

// Turns both a NULL and an empty column into JSON null, so a client has a single form of "not
// given" to handle for the optional fields.
QJsonValue textOrNull(const QSqlQuery &q, int column)
{
    return q.value(column).isNull() || q.value(column).toString().isEmpty() ? QJsonValue()
                                                                             : QJsonValue(q.value(column).toString());
}

// The order here is a contract with itemOf, which reads the row by position: a column added,
// removed or moved in one must be changed in the other, or values land under the wrong key.
const QString columns = QStringLiteral("kind, reference, title, status, description, location, starts_at, ends_at");

// Expects a query already standing on a row selected with the shared column list. The first four
// columns are declared NOT NULL in the schema and go out as plain strings; the last four are
// optional and may go out as null.
QJsonObject itemOf(const QSqlQuery &q)
{
    return {{QStringLiteral("kind"), q.value(0).toString()},       {QStringLiteral("reference"), q.value(1).toString()},
            {QStringLiteral("title"), q.value(2).toString()},      {QStringLiteral("status"), q.value(3).toString()},
            {QStringLiteral("description"), textOrNull(q, 4)},     {QStringLiteral("location"), textOrNull(q, 5)},
            {QStringLiteral("starts_at"), textOrNull(q, 6)},       {QStringLiteral("ends_at"), textOrNull(q, 7)}};
}

SandboxReply data(const QJsonObject &payload)
{
    return SandboxReply::ok({{QStringLiteral("data"), payload}});
}

// GET /v1/public/discover (?kind, q, location, status, sort, cursor)
SandboxReply list(SandboxContext &c)
{
    // Each of the four filters is bound twice in the query below: once to test whether it was
    // given at all, once to compare. The bound values must therefore stay in pairs and in the
    // order of the placeholders.
    const QString kind = c.query(QStringLiteral("kind"));
    const QString text = c.query(QStringLiteral("q")).trimmed().toLower();
    const QString location = c.query(QStringLiteral("location"));
    const QString status = c.query(QStringLiteral("status"));
    const bool soonest = c.query(QStringLiteral("sort")) == u"upcoming";
    // The cursor is simply the row offset as text. A missing or non-numeric cursor gives 0 through
    // toInt(), and a negative one is raised to 0, so both start at the first page.
    const int offset = qMax(0, c.query(QStringLiteral("cursor")).toInt());
    // instr() keeps the search text a plain text.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT ") + columns
            + QStringLiteral(" FROM discover_listings WHERE (? = '' OR kind = ?) AND (? = '' OR instr(lower(title || ' '"
                             " || COALESCE(description, '')), ?) > 0) AND (? = '' OR location = ?) AND (? = '' OR status = ?)"
                             " ORDER BY ")
            + (soonest ? QStringLiteral("COALESCE(starts_at, '9999'), title") : QStringLiteral("published_at DESC, title"))
            + QStringLiteral(" LIMIT ? OFFSET ?"),
        {kind, kind, text, text, location, location, status, status, pageSize + 1, offset});
    QJsonArray items;
    // The order of the two conditions matters: next() runs first, so with 21 rows fetched the loop
    // stops standing on the 21st, which is not added. With 20 rows or fewer, next() fails and the
    // query stands on no row.
    while (q.next() && items.size() < pageSize)
        items.append(itemOf(q));
    // Valid only when the loop stopped on the extra row. With offset 20 and 21 rows fetched, the
    // page holds 20 items and the next cursor is "40"; with exactly 20 fetched, the cursor is null
    // and the list ends.
    const bool more = q.isValid();
    // The places come from the whole table and ignore the current filters, so choosing one place
    // does not remove the others from the choices. The comparison also drops NULL locations, since
    // NULL compared with anything is not true in SQL.
    QSqlQuery places = c.store().exec(QStringLiteral("SELECT DISTINCT location FROM discover_listings WHERE location <> ''"
                                                     " ORDER BY location"));
    QJsonArray locations;
    while (places.next())
        locations.append(places.value(0).toString());
    return data({{QStringLiteral("items"), items},
                 {QStringLiteral("next_cursor"), more ? QJsonValue(QString::number(offset + pageSize)) : QJsonValue()},
                 {QStringLiteral("locations"), locations}});
}

// GET /v1/public/discover/{kind}/{reference}
SandboxReply detail(SandboxContext &c)
{
    // Kind and reference together are the primary key, so at most one row can match; the same
    // reference may exist under another kind.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM discover_listings WHERE kind = ? AND reference = ?"),
                                 {c.param(u"kind"), c.param(u"reference")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Publication introuvable."), QStringLiteral("listing_not_found"));
    return data({{QStringLiteral("item"), itemOf(q)}});
}

// GET /v1/public/discover/batch?refs=kind/reference,...
SandboxReply batch(SandboxContext &c)
{
    const QStringList refs = c.query(QStringLiteral("refs")).split(u',', Qt::SkipEmptyParts);
    // Empty pieces were skipped by the split, so "a/1,,b/2" counts as two references, and a text
    // of commas alone is refused like a missing one.
    if (refs.isEmpty() || refs.size() > maxBatch)
        throw refusal(400, QStringLiteral("Indiquez de 1 à 24 publications."), QStringLiteral("invalid_refs"));
    QJsonArray items;
    // Items come back in the order asked, and a reference that matches nothing is left out without
    // an error. The answer can thus be shorter than the request, and a client must match items by
    // kind and reference, not by position.
    for (const QString &ref : refs) {
        // The kind is what stands before the first slash and the reference is all the rest:
        // "tontine/abc" looks up kind "tontine" with reference "abc".
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                         + QStringLiteral(" FROM discover_listings WHERE kind = ? AND reference = ?"),
                                     {ref.section(u'/', 0, 0), ref.section(u'/', 1)});
        if (q.next())
            items.append(itemOf(q));
    }
    return data({{QStringLiteral("items"), items}});
}

// GET /v1/discover/follows
SandboxReply follows(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    // The left join keeps a follow whose publication is no longer in the directory. Its joined
    // reference is then NULL, which makes available false, so the user still sees the entry and
    // can remove it.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT f.kind, f.reference, l.reference IS NOT NULL FROM discover_follows f"
                                                " LEFT JOIN discover_listings l ON l.kind = f.kind AND l.reference = f.reference"
                                                " WHERE f.user_id = ? ORDER BY f.created_at DESC"),
                                 {caller.user.id});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("kind"), q.value(0).toString()},
                                {QStringLiteral("reference"), q.value(1).toString()},
                                {QStringLiteral("available"), q.value(2).toInt() == 1}});
    return data({{QStringLiteral("follows"), list}});
}

// POST /v1/discover/follows {kind, reference, follow}
SandboxReply setFollow(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString kind = c.body().value(QLatin1String("kind")).toString();
    const QString reference = c.body().value(QLatin1String("reference")).toString();
    const QJsonValue follow = c.body().value(QLatin1String("follow"));
    // Only a real JSON boolean is accepted: a missing value, "true" as a string or 1 is refused
    // rather than being read as an unfollow.
    if (!follow.isBool())
        throw refusal(400, QStringLiteral("Suivi invalide."), QStringLiteral("invalid_request"));
    if (follow.toBool()) {
        // Only following checks that the publication exists. Unfollowing skips the check, so a
        // follow whose publication has gone can still be deleted.
        QSqlQuery known = c.store().exec(QStringLiteral("SELECT 1 FROM discover_listings WHERE kind = ? AND reference = ?"),
                                         {kind, reference});
        if (!known.next())
            throw refusal(404, QStringLiteral("Publication introuvable."), QStringLiteral("listing_not_found"));
        // Following twice is harmless: the primary key of user, kind and reference makes the
        // second insert a no-op, and the first created_at, which orders the follows, is kept.
        c.store().exec(QStringLiteral("INSERT OR IGNORE INTO discover_follows (user_id, kind, reference, created_at)"
                                      " VALUES (?, ?, ?, ?)"),
                       {caller.user.id, kind, reference, SandboxStore::now()});
    } else {
        c.store().exec(QStringLiteral("DELETE FROM discover_follows WHERE user_id = ? AND kind = ? AND reference = ?"),
                       {caller.user.id, kind, reference});
    }
    return data({{QStringLiteral("kind"), kind}, {QStringLiteral("reference"), reference}, {QStringLiteral("follow"), follow}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("discover");
    // No foreign key ties a follow to its listing, which is why follows can outlive listings and
    // the follows route reports availability.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS discover_listings (kind TEXT NOT NULL, reference TEXT NOT NULL,"
                       " title TEXT NOT NULL, status TEXT NOT NULL, description TEXT, location TEXT, starts_at TEXT,"
                       " ends_at TEXT, published_at TEXT NOT NULL, PRIMARY KEY (kind, reference))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS discover_follows (user_id TEXT NOT NULL, kind TEXT NOT NULL,"
                       " reference TEXT NOT NULL, created_at TEXT NOT NULL, PRIMARY KEY (user_id, kind, reference))"),
    };
    // The inserts ignore rows whose key already exists, so running the seed over existing rows
    // neither duplicates them nor moves their dates.
    feature.seed = [](SandboxStore &store) {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The four listings share this publication time, so among them the default order falls
        // back to the title: Défi, Pagne, Tontine, Tournoi.
        const QString at = SandboxStore::seedTime();
        const QString insert = QStringLiteral("INSERT OR IGNORE INTO discover_listings (kind, reference, title, status,"
                                              " description, location, starts_at, ends_at, published_at)"
                                              " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        // Kept in a variable because the listing and Amani's follow must carry the same reference
        // for the follow to show as available.
        const QString matonge = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
        store.exec(insert, {QStringLiteral("tontine"), matonge, QStringLiteral("Tontine des commerçantes de Matonge"),
                            QStringLiteral("open"), QStringLiteral("Cotisation hebdomadaire entre commerçantes du marché."),
                            QStringLiteral("Kinshasa"), QVariant(), QVariant(), at});
        store.exec(insert, {QStringLiteral("pickup_offer"), QStringLiteral("d15c0000-0001-4a00-8000-000000000001"),
                            QStringLiteral("Pagne wax à prix d’ami"), QStringLiteral("open"),
                            QStringLiteral("Boutique Kivu : 10 % sur les pagnes retirés en boutique."), QStringLiteral("Kinshasa"),
                            QVariant(), SandboxStore::isoTime(now.addDays(20)), at});
        // The status is stored, not derived from the dates, so each row's status is chosen to
        // agree with them: this one starts nine days after seeding and lasts four hours.
        store.exec(insert, {QStringLiteral("neighborhood_challenge"), QStringLiteral("d15c0000-0002-4a00-8000-000000000002"),
                            QStringLiteral("Défi propreté de Lemba"), QStringLiteral("upcoming"),
                            QStringLiteral("Un samedi matin pour nettoyer l’avenue du marché."), QStringLiteral("Lemba"),
                            SandboxStore::isoTime(now.addDays(9)), SandboxStore::isoTime(now.addDays(9).addSecs(4 * 3600)), at});
        store.exec(insert, {QStringLiteral("tournament"), QStringLiteral("d15c0000-0003-4a00-8000-000000000003"),
                            QStringLiteral("Tournoi de football de Gombe"), QStringLiteral("closed"),
                            QStringLiteral("Huit équipes du quartier, finale jouée."), QStringLiteral("Gombe"),
                            SandboxStore::isoTime(now.addDays(-30)), SandboxStore::isoTime(now.addDays(-28)), at});
        store.exec(QStringLiteral("INSERT OR IGNORE INTO discover_follows (user_id, kind, reference, created_at)"
                                  " VALUES (?, 'tontine', ?, ?)"),
                   {SandboxStore::demoUser(u"amani").id, matonge, at});
    };
    feature.routes = {
        {"GET", "/v1/public/discover", list},
        {"GET", "/v1/public/discover/batch", batch},
        {"GET", "/v1/public/discover/{kind}/{reference}", detail},
        {"GET", "/v1/discover/follows", follows},
        {"POST", "/v1/discover/follows", setFollow},
    };
    return feature;
}()};

} // namespace
