// The root home's own service side: the critical security changes of user
// accounts (a changed e-mail address or phone number, with the suspension
// of the user's outgoing operations) and their reviews by root, confirmed
// by root's transaction PIN; and the system settings catalogue over its ten
// themes (operational settings root may change, read-only ones and
// simulation references), saved all together or not at all. Every route
// serves the root role only.

#include "sandbox_feature.h"
#include "sandbox_root_shared.h"
#include "sandbox_handlers.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QJsonArray>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

using SandboxRoot::requireRoot;

// SQL NULL and empty text both become JSON null, so clients have one form of "nothing" to handle.
QJsonValue textOrNull(const QVariant &value)
{
    return value.isNull() || value.toString().isEmpty() ? QJsonValue() : QJsonValue(value.toString());
}

// The order is a contract with changeOf, which reads these columns by position from 0 to 13. The
// list and the detail route share it; a new column belongs at the end, or the positions in
// changeOf must move with it.
const QString changeColumns = QStringLiteral(
    "id, title, description, status, risk_level, user_id, actor_id, created_at, notification_status, old_email,"
    " new_email, old_phone, new_phone, suspended_until");

// Reads the row the query stands on, so the caller must have had a successful next() first.
QJsonObject changeOf(const QSqlQuery &q)
{
    const QString until = q.value(13).toString();
    // Whether the suspension still runs is worked out at each read against the current UTC time;
    // no stored flag has to be cleared when it ends. Without an end date it counts as inactive.
    const bool active = !until.isEmpty() && QDateTime::fromString(until, Qt::ISODate) > QDateTime::currentDateTimeUtc();
    return QJsonObject{{"id", q.value(0).toString()},
                       {"title", q.value(1).toString()},
                       {"description", textOrNull(q.value(2))},
                       {"status", q.value(3).toString()},
                       {"risk_level", q.value(4).toString()},
                       {"user_id", q.value(5).toString()},
                       {"actor_id", textOrNull(q.value(6))},
                       {"created_at", q.value(7).toString()},
                       {"notification_status", textOrNull(q.value(8))},
                       {"old_email", textOrNull(q.value(9))},
                       {"new_email", textOrNull(q.value(10))},
                       {"old_phone", textOrNull(q.value(11))},
                       {"new_phone", textOrNull(q.value(12))},
                       {"suspension_active", active},
                       {"suspended_until", textOrNull(q.value(13))}};
}

// GET /v1/root/security/critical-changes
SandboxReply criticalChanges(SandboxContext &c)
{
    requireRoot(c);
    // The newest 200 changes are sent, with no paging; an older one can still be read through its
    // id.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + changeColumns
                                 + QStringLiteral(" FROM root_critical_changes ORDER BY created_at DESC LIMIT 200"));
    QJsonArray items;
    while (q.next())
        items.append(changeOf(q));
    return SandboxReply::ok({{"success", true}, {"items", items}});
}

// GET /v1/root/security/critical-changes/{id}
SandboxReply criticalChange(SandboxContext &c)
{
    requireRoot(c);
    const QString id = c.param(u"id");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + changeColumns
                                     + QStringLiteral(" FROM root_critical_changes WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Alerte introuvable."), QStringLiteral("critical_change_not_found"));
    QJsonObject item = changeOf(q);
    // Who is concerned and who made the change, named as root reads them.
    if (const std::optional<SandboxUser> user = c.userById(item.value(QLatin1String("user_id")).toString())) {
        item.insert(QStringLiteral("user_name"), user->name());
        item.insert(QStringLiteral("user_account_number"), user->accountNumber);
    }
    if (const std::optional<SandboxUser> actor = c.userById(item.value(QLatin1String("actor_id")).toString()))
        item.insert(QStringLiteral("actor_name"), actor->name());
    // Oldest review first, as reviewCriticalChange adds one row per accepted step. The reviewed_by
    // column holds the reviewer's e-mail address, not an id.
    QSqlQuery reviews = c.store().exec(QStringLiteral("SELECT status, note, reviewed_by, reviewed_at FROM"
                                                      " root_critical_reviews WHERE change_id = ? ORDER BY reviewed_at"),
                                       {id});
    QJsonArray history;
    while (reviews.next())
        history.append(QJsonObject{{"status", reviews.value(0).toString()},
                                   {"note", reviews.value(1).toString()},
                                   {"reviewed_by", reviews.value(2).toString()},
                                   {"reviewed_at", reviews.value(3).toString()}});
    item.insert(QStringLiteral("review_history"), history);
    return SandboxReply::ok({{"success", true}, {"item", item}});
}

// POST /v1/root/security/critical-changes/{id}/review
SandboxReply reviewCriticalChange(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = c.param(u"id");
    const QString status = body.value(QLatin1String("status")).toString();
    // A review can move an alert to these two states and no other, so it can't be put back to
    // "new" here. The text must match exactly, as it isn't trimmed.
    if (status != u"in_review" && status != u"reviewed")
        throw refusal(400, QStringLiteral("État d’examen inconnu."), QStringLiteral("invalid_request"));
    const QString note = body.value(QLatin1String("note")).toString().trimmed();
    // The length is measured after trimming, and a note over 500 characters is refused rather than
    // cut. It gets the same message as an empty one.
    if (note.isEmpty() || note.size() > 500)
        throw refusal(400, QStringLiteral("Renseignez une note."), QStringLiteral("invalid_request"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, user_id FROM root_critical_changes WHERE id = ?"), {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Alerte introuvable."), QStringLiteral("critical_change_not_found"));
    const QString current = q.value(0).toString();
    // The test is on user_id, the account the change concerns, so root users can't close an alert
    // about themselves.
    if (q.value(1).toString() == caller.user.id)
        throw refusal(403, QStringLiteral("Une alerte de votre propre compte est examinée par un autre root."),
                      QStringLiteral("own_critical_change"));
    // The allowed steps are "new" to "in_review", "new" straight to "reviewed", and "in_review" to
    // "reviewed". A reviewed alert is final, and taking up an alert already in review gets the 409
    // as well.
    if (current == u"reviewed" || (current == u"in_review" && status == u"in_review"))
        throw refusal(409, QStringLiteral("Cette alerte a déjà été examinée."), QStringLiteral("critical_change_decided"));
    // The PIN is asked for after the other checks and before the first write, so a request that
    // would be refused anyway never gets as far as the PIN.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString at = SandboxStore::now();
    // The alert row carries the current state and the review row below records the step that led
    // to it, so both must receive the same status. Neither write touches suspended_until: a review
    // leaves the end of the suspension where it was.
    c.store().exec(QStringLiteral("UPDATE root_critical_changes SET status = ? WHERE id = ?"), {status, id});
    c.store().exec(QStringLiteral("INSERT INTO root_critical_reviews (id, change_id, status, note, reviewed_by, reviewed_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?)"),
                   {newId(), id, status, note, caller.user.email, at});
    return SandboxReply::ok({{"success", true}, {"status", status}});
}


// One line of the settings catalogue, held as plain literals. The seed copies it into
// root_settings, and from then on the routes read the table, not this structure.
struct SettingRow {
    const char *category;
    // Primary key of root_settings, so it must be unique across all categories, not just within
    // its own.
    const char *key;
    // One of "string", "integer" or "boolean". Any other type would be shown as text by
    // settingValue, but saveSettings would refuse every value for it.
    const char *type;
    // Text whatever the type, such as "15" or "true"; settingValue turns it into the JSON form.
    const char *value;
    const char *label;
    const char *description;
    bool isPublic;
    // Necessary but not enough for a change: saveSettings also looks at scope, source and
    // persisted.
    bool editable;
    // Empty for an operational setting. Any text here makes the setting read-only and adds the
    // simulation message to its record.
    const char *scope;
    // "catalog" makes the setting read-only, whatever editable says.
    const char *source;
    bool persisted;
};

const QList<SettingRow> &settingRows()
{
    // Values follow the field order of SettingRow, and the two booleans in the middle are
    // isPublic, then editable, easy to swap unnoticed. For example, qr_share_code_ttl_minutes is
    // marked editable, yet saveSettings refuses it because its source is "catalog" and it isn't
    // persisted.
    static const QList<SettingRow> rows{
        {"general", "platform_name", "string", "Zorvane", "Nom de la plateforme", "Nom affiché dans les reçus.", true, true, "", "database", true},
        {"general", "support_phone", "string", "+243810000000", "Téléphone du support", "", true, true, "", "database", true},
        {"security", "session_idle_minutes", "integer", "15", "Verrouillage après inactivité", "En minutes.", false, true, "", "database", true},
        {"security", "pin_max_attempts", "integer", "5", "Essais de PIN avant blocage", "", false, false, "", "database", true},
        {"finance", "settlement_hour", "integer", "18", "Heure de clôture des règlements", "Heure de Kinshasa.", false, true, "", "database", true},
        {"integration", "webhook_retries", "integer", "3", "Nouvelles tentatives des notifications", "", false, true, "", "database", true},
        {"qr", "qr_share_code_ttl_minutes", "integer", "15", "", "", false, true, "", "catalog", false},
        {"qr", "qr_direct_scan_enabled", "boolean", "true", "", "", false, false, "simulation_only", "database", true},
        {"tontine", "tontine_default_grace_days", "integer", "3", "", "", false, false, "simulation_only", "catalog", false},
        {"votes", "vote_default_points_per_usd", "integer", "10", "", "", false, false, "simulation_only", "catalog", false},
        {"limits", "daily_withdrawal_alert", "boolean", "true", "Alerte de retraits journaliers", "", false, true, "", "database", true},
        {"billing_availability", "bill_payments_open", "boolean", "true", "Paiement des factures ouvert", "", true, true, "", "database", true},
        {"service_availability", "airtime_sales_open", "boolean", "true", "Vente de crédit ouverte", "", true, true, "", "database", true},
    };
    return rows;
}

// Lenient on stored text: a boolean is true for exactly "true" and false for anything else, and an
// integer that can't be read becomes 0. saveSettings writes the forms expected here.
QJsonValue settingValue(const QString &type, const QString &text)
{
    if (type == u"boolean")
        return text == u"true";
    if (type == u"integer")
        return text.toLongLong();
    return text;
}

// GET /v1/root/settings
SandboxReply settings(SandboxContext &c)
{
    requireRoot(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT category, key, type, value, label, description, is_public, editable,"
                                                " scope, source, persisted FROM root_settings ORDER BY category, key"));
    QJsonObject byCategory;
    while (q.next()) {
        QJsonObject record{{"key", q.value(1).toString()},
                           {"type", q.value(2).toString()},
                           {"value", settingValue(q.value(2).toString(), q.value(3).toString())},
                           {"description", q.value(5).toString()},
                           {"is_public", q.value(6).toBool()},
                           {"editable", q.value(7).toBool()},
                           {"operational", q.value(8).toString().isEmpty()},
                           {"persisted", q.value(10).toBool()},
                           {"source", q.value(9).toString()}};
        // An empty label is left out, so a client needs its own fallback, such as the key; the
        // description, by contrast, is sent even when empty.
        if (!q.value(4).toString().isEmpty())
            record.insert(QStringLiteral("label"), q.value(4).toString());
        if (!q.value(8).toString().isEmpty()) {
            record.insert(QStringLiteral("scope"), q.value(8).toString());
            record.insert(QStringLiteral("scope_message"),
                          QStringLiteral("Hypothèse de simulation : elle ne modifie pas les opérations réelles."));
        }
        // QJsonObject hands out a copy of the array, so it has to be put back after the append or
        // the record would be lost. A category met for the first time starts from an empty array.
        QJsonArray list = byCategory.value(q.value(0).toString()).toArray();
        list.append(record);
        byCategory.insert(q.value(0).toString(), list);
    }
    return SandboxReply::ok({{"success", true}, {"settings", byCategory}});
}

// PUT /v1/root/settings: every change is checked before any is stored.
SandboxReply saveSettings(SandboxContext &c)
{
    requireRoot(c);
    const QJsonValue changes = c.body().value(QLatin1String("settings"));
    if (!changes.isObject() || changes.toObject().isEmpty())
        throw refusal(400, QStringLiteral("Aucune modification à enregistrer."), QStringLiteral("invalid_request"));
    // Accepted changes wait here as key and text. A refusal at the third key therefore leaves the
    // first two unwritten.
    QList<std::pair<QString, QString>> updates;
    const QJsonObject object = changes.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT type, editable, scope, source, persisted FROM root_settings"
                                                    " WHERE key = ?"),
                                     {it.key()});
        // next() must be tested first, since the other tests read the row it moves to. An unknown
        // key gets the same read-only refusal as a locked one.
        if (!q.next() || !q.value(1).toBool() || !q.value(2).toString().isEmpty() || q.value(3).toString() == u"catalog"
            || !q.value(4).toBool())
            throw refusal(400, QStringLiteral("Cette référence est en lecture seule."), QStringLiteral("setting_read_only"));
        const QString type = q.value(0).toString();
        const QJsonValue value = it.value();
        // The JSON type must agree with the stored type: the text "15" sent for an integer matches
        // no branch and is refused. JSON numbers arrive as doubles, so the next branch compares
        // the value with its whole part: 15 passes, 15.5 doesn't. Zero and 2147483647 are the
        // accepted limits.
        if (type == u"boolean" && value.isBool()) {
            updates.append({it.key(), value.toBool() ? QStringLiteral("true") : QStringLiteral("false")});
        } else if (type == u"integer" && value.isDouble() && value.toDouble() == double(qint64(value.toDouble()))
                   && value.toDouble() >= 0 && value.toDouble() <= 2147483647.0) {
            updates.append({it.key(), QString::number(qint64(value.toDouble()))});
        } else if (type == u"string" && value.isString() && !value.toString().trimmed().isEmpty()
                   && value.toString().size() <= 200) {
            // Trimming serves the blank test alone: the text is stored as sent, and its outer
            // spaces count towards the 200 characters.
            updates.append({it.key(), value.toString()});
        } else {
            throw refusal(400, QStringLiteral("Valeur refusée pour %1.").arg(it.key()), QStringLiteral("invalid_setting"));
        }
    }
    // The pair is key then value, while the statement binds the value first, hence second before
    // first. The count sent back covers accepted keys, including those whose value was already the
    // same.
    for (const auto &update : std::as_const(updates))
        c.store().exec(QStringLiteral("UPDATE root_settings SET value = ? WHERE key = ?"), {update.second, update.first});
    return SandboxReply::ok({{"success", true}, {"updated", int(updates.size())}});
}

// The contacts are read by position: old e-mail, new e-mail, old phone, new phone.
// QStringList::value gives empty text past the end, so a shorter list is accepted. The suspension
// is counted from the moment of the change, not from now.
void seedChange(SandboxStore &store, const QString &id, const QString &title, const QString &description,
                const QString &status, const QString &risk, const QString &userId, const QString &actorId, int hoursAgo,
                const QString &notification, const QStringList &contacts, int suspendedHours)
{
    // One reading of the clock serves both times, so they lie exactly suspendedHours apart. A
    // change 1 hour ago with 48 hours ends 47 hours from now; one 96 hours ago with 24 hours ended
    // 72 hours ago.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    store.exec(QStringLiteral("INSERT INTO root_critical_changes (id, title, description, status, risk_level, user_id,"
                              " actor_id, created_at, notification_status, old_email, new_email, old_phone, new_phone,"
                              " suspended_until) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {id, title, description, status, risk, userId, actorId, SandboxStore::isoTime(now.addSecs(-3600 * hoursAgo)),
                notification, contacts.value(0), contacts.value(1), contacts.value(2), contacts.value(3),
                SandboxStore::isoTime(now.addSecs(3600 * (suspendedHours - hoursAgo)))});
}

// A month of closed days before the demo's own operations: USD every day,
// CDF every other day, and one day without any completed operation.
void seedDailyArchive(SandboxStore &store)
{
    // Kinshasa's days (UTC+1), as the dashboard counts them.
    const QDate today = QDateTime::currentDateTimeUtc().addSecs(3600).date();
    // Runs from 29 days ago to 3 days ago, leaving today and the two days before it without
    // archive rows. That is 27 days, or 26 with the skipped one.
    for (int daysAgo = 29; daysAgo >= 3; --daysAgo) {
        if (daysAgo == 11)
            continue;
        const QString date = today.addDays(-daysAgo).toString(Qt::ISODate);
        // Climbs from 0 to 6 and starts again every seven days, giving the figures a weekly
        // rhythm. At 29 days ago it is 0: the USD volume is 1800 + 15 × 29 = 2235, plus 2500
        // units, so 2235.25, with fees of 18.50 and 12 operations.
        const qint64 wave = (29 - daysAgo) % 7;
        // The table's key is date and currency, so OR IGNORE keeps a row that is already there
        // instead of failing on it.
        const QString insert = QStringLiteral("INSERT OR IGNORE INTO root_daily_archive (date, currency, volume_units,"
                                              " fee_units, operations) VALUES (?, ?, ?, ?, ?)");
        // Amounts in ten-thousandths, as the ledger keeps them.
        store.exec(insert, {date, QStringLiteral("USD"), (1800 + 240 * wave + 15 * daysAgo) * 10000LL + 2500,
                            (18 + 2 * wave) * 10000LL + 5000, int(12 + wave * 3)});
        // Even days from 28 to 4 give 13 CDF rows; the skipped day is odd and costs none. At 28
        // days ago wave is 1: a volume of 2,750,000, fees of 27,500 and 6 operations. In units
        // even the smallest volume is 24 billion, beyond 32 bits, so the sums must stay 64-bit.
        if (daysAgo % 2 == 0)
            store.exec(insert, {date, QStringLiteral("CDF"), (2400000 + 350000 * wave) * 10000LL,
                                (24000 + 3500 * wave) * 10000LL, int(5 + wave)});
    }
}

// The lambda is called on the spot while this constant is initialised. It merely describes the
// feature: the statements, the seed and the handlers are stored here and run later.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_home");
    // IF NOT EXISTS leaves an existing table as it is, so a column added to one of these texts
    // doesn't reach a store that already has the table. Columns without NOT NULL may hold nothing,
    // which is why changeOf passes most of them through textOrNull.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_critical_changes (id TEXT PRIMARY KEY, title TEXT NOT NULL,"
                       " description TEXT, status TEXT NOT NULL, risk_level TEXT, user_id TEXT NOT NULL, actor_id TEXT,"
                       " created_at TEXT NOT NULL, notification_status TEXT, old_email TEXT, new_email TEXT,"
                       " old_phone TEXT, new_phone TEXT, suspended_until TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_settings (key TEXT PRIMARY KEY, category TEXT NOT NULL,"
                       " type TEXT NOT NULL, value TEXT NOT NULL, label TEXT, description TEXT, is_public INTEGER NOT NULL,"
                       " editable INTEGER NOT NULL, scope TEXT, source TEXT NOT NULL, persisted INTEGER NOT NULL)"),
        // The platform's earlier closed days (completed operations per day and
        // currency), read with the live operations by the root dashboard.
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_daily_archive (date TEXT NOT NULL, currency TEXT NOT NULL,"
                       " volume_units INTEGER NOT NULL, fee_units INTEGER NOT NULL, operations INTEGER NOT NULL,"
                       " PRIMARY KEY (date, currency))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_critical_reviews (id TEXT PRIMARY KEY, change_id TEXT NOT NULL,"
                       " status TEXT NOT NULL, note TEXT NOT NULL, reviewed_by TEXT NOT NULL, reviewed_at TEXT NOT NULL)"),
    };
    // Meant for a store without these rows: the settings use a plain INSERT on their key and the
    // two alerts have fixed ids, so a second run would collide with the primary keys.
    feature.seed = [](SandboxStore &store) {
        seedDailyArchive(store);
        for (const SettingRow &row : settingRows())
            store.exec(QStringLiteral("INSERT INTO root_settings (key, category, type, value, label, description, is_public,"
                                      " editable, scope, source, persisted) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QString::fromUtf8(row.key), QString::fromUtf8(row.category), QString::fromUtf8(row.type),
                        QString::fromUtf8(row.value), QString::fromUtf8(row.label), QString::fromUtf8(row.description),
                        row.isPublic, row.editable, QString::fromUtf8(row.scope), QString::fromUtf8(row.source),
                        row.persisted});
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
        // Bintou changed her e-mail address an hour ago: her outgoing
        // operations stay suspended for 48 hours.
        seedChange(store, QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000b001"),
                   QStringLiteral("Changement d’adresse e-mail de Bintou"),
                   QStringLiteral("L’adresse e-mail du compte a été modifiée depuis un nouvel appareil. Les sorties"
                                  " d’argent sont suspendues le temps de l’examen."),
                   QStringLiteral("new"), QStringLiteral("high"), bintou.id, bintou.id, 1, QStringLiteral("accepted"),
                   {bintou.email, QStringLiteral("bintou.kalala@exemple.cd"), QString(), QString()}, 48);
        // Amani's change of number, reviewed, whose suspension has ended.
        seedChange(store, QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000a002"),
                   QStringLiteral("Changement de numéro d’Amani"), QString(), QStringLiteral("reviewed"),
                   QStringLiteral("medium"), amani.id, amani.id, 96, QStringLiteral("queued"),
                   {QString(), QString(), QStringLiteral("+243810000099"), amani.phone}, 24);
        // Gives the reviewed alert the history its status implies. The change_id must repeat the
        // id seeded above, or the detail route would show no review. The change is 96 hours old
        // and the review 90, so it came six hours later.
        store.exec(QStringLiteral("INSERT INTO root_critical_reviews (id, change_id, status, note, reviewed_by,"
                                  " reviewed_at) VALUES (?, ?, ?, ?, ?, ?)"),
                   {newId(), QStringLiteral("4c1f0e2a-7b3d-4e5f-9a10-00000000a002"), QStringLiteral("reviewed"),
                    QStringLiteral("Numéro confirmé par appel au titulaire."), SandboxStore::demoUser(u"root").email,
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addSecs(-3600 * 90))});
    };
    // The name in braces must stay "id", as the handlers ask for it by that name through c.param.
    feature.routes = {
        {"GET", "/v1/root/security/critical-changes", criticalChanges},
        {"GET", "/v1/root/security/critical-changes/{id}", criticalChange},
        {"POST", "/v1/root/security/critical-changes/{id}/review", reviewCriticalChange},
        {"GET", "/v1/root/settings", settings},
        {"PUT", "/v1/root/settings", saveSettings},
    };
    return feature;
}()};

} // namespace
