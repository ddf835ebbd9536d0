// The root workspace's one search over the whole demo world: people (by
// name, telephone, e-mail, account number or id), operations (by reference
// or id) and agencies (by name or account number), at most `limit` matches.
// The text is bound as a parameter and its LIKE wildcards escaped, so a
// "%" or "_" typed by the operator matches itself.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// Works on its own copy of the text, so the caller keeps the typed form for the id comparisons and
// for the answer.
QString likePattern(QString text)
{
    // The backslash must come first. "50%" becomes "50\%"; were backslashes doubled last, the one
    // just added would be doubled too, and the "%" would be a wildcard again.
    text.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
    text.replace(QStringLiteral("%"), QStringLiteral("\\%"));
    text.replace(QStringLiteral("_"), QStringLiteral("\\_"));
    // The outer signs are added after the escaping and stay wildcards, so the text may stand
    // anywhere in the field: "a_b" gives "%a\_b%".
    return u'%' + text + u'%';
}

// GET /v1/root/global-search?q=&limit=
SandboxReply globalSearch(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString text = c.query(QStringLiteral("q")).trimmed();
    // Measured after trimming, so spaces around a single letter do not make it long enough.
    if (text.size() < 2)
        throw refusal(400, QStringLiteral("Saisissez au moins deux caractères."), QStringLiteral("query_too_short"));
    if (text.size() > 120)
        throw refusal(400, QStringLiteral("La recherche est trop longue."), QStringLiteral("query_too_long"));
    // limitOf allows up to 500; this search stops at 50, and takes 10 when the request gives no
    // usable limit.
    const int limit = qMin(SandboxRoot::limitOf(c, 10), 50);
    const QString like = likePattern(text);
    QJsonArray results;

    // The joined name is compared as one text, so a search may run from the first name into the
    // last. The id is compared with the typed text, not the pattern, and must be complete. Each
    // LIKE needs its own ESCAPE clause: without it the backslashes of likePattern would be
    // searched for as characters.
    QSqlQuery users = c.store().exec(
        QStringLiteral("SELECT id, first_name, last_name, email, phone, account_number, user_type, created_at FROM users"
                       " WHERE first_name || ' ' || last_name LIKE ? ESCAPE '\\' OR email LIKE ? ESCAPE '\\'"
                       " OR phone LIKE ? ESCAPE '\\' OR account_number LIKE ? ESCAPE '\\' OR id = ?"
                       " ORDER BY last_name, first_name LIMIT ?"),
        {like, like, like, like, text, limit});
    // The three loops fill one array and share one limit, in the order users, operations,
    // agencies. With a limit of 10 and 7 users found, 3 places are left for operations; with 10
    // users, the later queries still run but add nothing.
    while (users.next() && results.size() < limit)
        results.append(QJsonObject{{"id", users.value(0).toString()},
                                   {"title", users.value(1).toString() + u' ' + users.value(2).toString()},
                                   {"entity_type", "user"},
                                   {"email", users.value(3).toString()},
                                   {"phone", users.value(4).toString()},
                                   {"zorvane_account_number", users.value(5).toString()},
                                   {"user_type", users.value(6).toString()},
                                   {"created_at", users.value(7).toString()},
                                   {"route", QStringLiteral("/root/users/") + users.value(0).toString()}});

    // Newest first, so when few places are left the recent operations take them.
    QSqlQuery operations = c.store().exec(
        QStringLiteral("SELECT id, reference, kind, status, currency, amount_units, created_at FROM operations"
                       " WHERE reference LIKE ? ESCAPE '\\' OR id = ? ORDER BY created_at DESC LIMIT ?"),
        {like, text, limit});
    while (operations.next() && results.size() < limit)
        results.append(QJsonObject{{"id", operations.value(0).toString()},
                                   {"title", QStringLiteral("Opération ") + operations.value(1).toString()},
                                   {"entity_type", "operation"},
                                   {"reference", operations.value(1).toString()},
                                   {"operation_type", operations.value(2).toString()},
                                   {"status", operations.value(3).toString()},
                                   {"currency", operations.value(4).toString()},
                                   {"amount", SandboxMoney::text(operations.value(5).toLongLong())},
                                   {"created_at", operations.value(6).toString()}});

    QSqlQuery agencies = c.store().exec(
        QStringLiteral("SELECT id, name, agency_type, status, account_number, created_at FROM agencies"
                       " WHERE name LIKE ? ESCAPE '\\' OR account_number LIKE ? ESCAPE '\\' OR id = ? ORDER BY name LIMIT ?"),
        {like, like, text, limit});
    while (agencies.next() && results.size() < limit) {
        // Any type other than "cabine" is shown as an agency. The same word goes into the route,
        // so the entity type and the link cannot disagree.
        const QString type = agencies.value(2).toString() == u"cabine" ? QStringLiteral("cabine") : QStringLiteral("agency");
        results.append(QJsonObject{{"id", agencies.value(0).toString()},
                                   {"title", agencies.value(1).toString()},
                                   {"entity_type", type},
                                   {"status", agencies.value(3).toString()},
                                   {"zorvane_account_number", agencies.value(4).toString()},
                                   {"created_at", agencies.value(5).toString()},
                                   {"route", QStringLiteral("/root/entity/%1/%2").arg(type, agencies.value(0).toString())}});
    }
    // The total is the number of matches returned, never above the limit; it does not tell whether
    // more exist. The query is echoed in its trimmed form.
    return SandboxReply::ok({{"success", true}, {"query", text}, {"results", results}, {"total", results.size()}});
}

// Built once, during static initialisation; the lambda only fills in a description and runs no
// query.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-search");
    feature.routes = {{"GET", "/v1/root/global-search", globalSearch}};
    return feature;
}()};

} // namespace
