// The root's supervision of every tontine of the platform, over the groups
// of the tontine feature: the counters and the filtered list, one group's
// members, internal requests, their attachments and its cycles, the root's
// own visibility and control status of a group (a hidden or blocked group
// keeps its members and its money), its process status, the maintenance
// run (reminders for the contributions still owed, late contributions past
// their cycle, groups whose last cycle is paid closed) and the report as
// CSV with its PDF as base64. Nothing here moves money.
//
// Demo rows: "Épargne scolaire Kalala" is under watch by the root.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_pdf.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDate>
#include <QJsonArray>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

// Fixed id of the demo group that the seed puts under watch.
const QString kalalaId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000002");

// Pairs the word stored in tontine_type with its French label. Words are plain ASCII and read as
// Latin-1; labels hold accents and must go through fromUtf8, or they would come out garbled.
struct TypeLabel {
    const char *word;
    const char *label;
};
constexpr TypeLabel typeLabels[] = {
    {"rotating", "Rotative"},           {"collective_savings", "Épargne collective"}, {"solidarity", "Solidarité"},
    {"internal_credit", "Crédit interne"}, {"auction", "Aux enchères"},           {"investment", "Investissement"},
    {"merchant_stock", "Stock marchand"}, {"school", "Scolaire"},                  {"locked", "Épargne bloquée"},
    {"mixed", "Mixte"},
};

// An unknown word comes back unchanged, so a group of a type missing from the table still shows
// something. "school" gives "Scolaire"; "other" stays "other".
QString labelOf(const QString &word)
{
    for (const TypeLabel &type : typeLabels)
        if (word == QLatin1String(type.word))
            return QString::fromUtf8(type.label);
    return word;
}

// The ledger is asked for the balance under this name, so changing the prefix would make rowOf
// read a different pot from the one that holds the group's money.
QString potOf(const QString &id)
{
    return SandboxLedger::heldPot(QStringLiteral("tontine:") + id);
}

// Needs the table aliased as t, since the subquery refers to t.id. rowOf reads these by index, the
// last one (7) being the count of active members, so members of another status are left out of it.
const char *columns = "t.id, t.name, t.tontine_type, t.status, t.root_visibility, t.root_status, t.currency,"
                      " (SELECT COUNT(*) FROM tontine_members m WHERE m.tontine_id = t.id AND m.status = 'active')";

// Shared by the list, the detail, the export and the replies to updates, so a changed key here
// reaches all of them, including the CSV, which looks cells up by these names. The balance is not
// a column: it is read from the ledger for the group's own currency, one lookup per row.
QJsonObject rowOf(SandboxContext &c, QSqlQuery &q)
{
    const QString id = q.value(0).toString();
    const QString currency = q.value(6).toString();
    return {{"tontine_id", id},
            {"name", q.value(1).toString()},
            {"tontine_type", q.value(2).toString()},
            {"type_label", labelOf(q.value(2).toString())},
            {"status", q.value(3).toString()},
            {"root_visibility", q.value(4).toString()},
            {"root_status", q.value(5).toString()},
            {"member_count", q.value(7).toInt()},
            {"pool_balance", SandboxMoney::text(SandboxLedger::balance(c.store(), potOf(id), currency))},
            {"currency", currency}};
}

// A filter word of the query, refused when not one of `words`.
QString filterOf(SandboxContext &c, const QString &key, std::initializer_list<const char *> words)
{
    const QString value = c.query(key).trimmed();
    // An empty result means that no filter was asked for, whether the parameter is missing or just
    // spaces; callers then add no condition.
    if (value.isEmpty())
        return value;
    for (const char *word : words)
        if (value == QLatin1String(word))
            return value;
    throw refusal(400, QStringLiteral("Filtre inconnu."), QStringLiteral("invalid_filter"));
}

// GET /v1/root/tontines?limit=&status=&root_visibility=&root_status=&tontine_type=
SandboxReply list(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const int limit = SandboxRoot::limitOf(c, 100);
    // The condition that is always true lets each filter be appended as " AND ..." without knowing
    // whether it is the first.
    QString where = QStringLiteral(" WHERE 1 = 1");
    QVariantList values;
    const QString status = filterOf(c, QStringLiteral("status"), {"open", "active", "paused", "completed", "cancelled"});
    const QString visibility = filterOf(c, QStringLiteral("root_visibility"), {"visible", "hidden"});
    const QString control = filterOf(c, QStringLiteral("root_status"), {"normal", "watchlisted", "blocked"});
    // The type is not checked against typeLabels: an unknown one gives an empty list rather than a
    // refusal, unlike the three filters above.
    const QString type = c.query(QStringLiteral("tontine_type")).trimmed();
    // Each block adds one placeholder and one value together, which keeps the two in step. With
    // status=active and root_status=blocked, the text ends in "t.status = ? AND t.root_status = ?"
    // and the values are active, blocked. The request's words are bound and never become part of
    // the SQL text.
    if (!status.isEmpty()) {
        where += QStringLiteral(" AND t.status = ?");
        values << status;
    }
    if (!visibility.isEmpty()) {
        where += QStringLiteral(" AND t.root_visibility = ?");
        values << visibility;
    }
    if (!control.isEmpty()) {
        where += QStringLiteral(" AND t.root_status = ?");
        values << control;
    }
    if (!type.isEmpty()) {
        where += QStringLiteral(" AND t.tontine_type = ?");
        values << type;
    }
    // LIMIT ? is the last placeholder of the statement, so the limit has to be the last value.
    QVariantList paged = values;
    paged << limit;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM tontines t").arg(QLatin1String(columns)) + where
                                     + QStringLiteral(" ORDER BY t.created_at DESC, t.id LIMIT ?"),
                                 paged);
    QJsonArray tontines;
    while (q.next())
        tontines.append(rowOf(c, q));
    // The types come from the table, not from the rows found, so the full choice is sent even when
    // the filters match nothing.
    QJsonArray types;
    for (const TypeLabel &t : typeLabels)
        types.append(QJsonObject{{"key", QString::fromLatin1(t.word)}, {"label", QString::fromUtf8(t.label)}});
    SandboxStore &s = c.store();
    // The counters ignore the filters and the limit: they cover all the groups, so "total" may
    // well exceed the number of rows returned.
    const QJsonObject stats{
        {"total", s.scalar(QStringLiteral("SELECT COUNT(*) FROM tontines")).toInt()},
        {"active", s.scalar(QStringLiteral("SELECT COUNT(*) FROM tontines WHERE status = 'active'")).toInt()},
        {"hidden", s.scalar(QStringLiteral("SELECT COUNT(*) FROM tontines WHERE root_visibility = 'hidden'")).toInt()},
        {"blocked", s.scalar(QStringLiteral("SELECT COUNT(*) FROM tontines WHERE root_status = 'blocked'")).toInt()}};
    return SandboxReply::ok({{"success", true}, {"tontines", tontines}, {"types", types}, {"stats", stats}});
}

// Fetches a group or ends the request with a 404. The update handlers call it twice: first as an
// existence check whose result is dropped, then after the write to return the fresh row.
QJsonObject requireTontine(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM tontines t WHERE t.id = ?").arg(QLatin1String(columns)), {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Tontine introuvable."), QStringLiteral("tontine_not_found"));
    return rowOf(c, q);
}

// GET /v1/root/tontines/{id}
SandboxReply detail(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QJsonObject tontine = requireTontine(c, c.param(u"id"));
    const QString id = tontine.value(QLatin1String("tontine_id")).toString();
    const QString currency = tontine.value(QLatin1String("currency")).toString();
    QJsonArray members;
    // LEFT JOIN keeps a member whose user row is gone. The name is then NULL, since || with a NULL
    // operand is NULL, and reaches the reply as an empty text.
    QSqlQuery m = c.store().exec(QStringLiteral("SELECT u.first_name || ' ' || u.last_name, m.role, m.status FROM tontine_members m"
                                                " LEFT JOIN users u ON u.id = m.user_id WHERE m.tontine_id = ? ORDER BY m.position"),
                                 {id});
    while (m.next())
        members.append(QJsonObject{{"display_name", m.value(0).toString()}, {"role", m.value(1).toString()},
                                   {"status", m.value(2).toString()}});
    QJsonArray requests;
    // Here type_label carries the request's own title, whereas in rowOf the same key holds the
    // label found by labelOf. The amount has no currency of its own in this query, so the group's
    // is sent with it.
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT request_type, title, amount_units, status FROM tontine_requests"
                                                " WHERE tontine_id = ? ORDER BY created_at DESC"),
                                 {id});
    while (r.next())
        requests.append(QJsonObject{{"request_type", r.value(0).toString()}, {"type_label", r.value(1).toString()},
                                    {"amount", SandboxMoney::text(r.value(2).toLongLong())}, {"currency", currency},
                                    {"status", r.value(3).toString()}});
    QJsonArray attachments;
    // The uploader is reached through the member row and then the user row. All three joins are
    // LEFT, so an attachment without a request or a known member is still listed, with empty texts
    // in their place.
    QSqlQuery a = c.store().exec(QStringLiteral("SELECT a.original_name, r.title, u.first_name || ' ' || u.last_name"
                                                " FROM tontine_attachments a LEFT JOIN tontine_requests r ON r.id = a.request_id"
                                                " LEFT JOIN tontine_members m ON m.id = a.member_id"
                                                " LEFT JOIN users u ON u.id = m.user_id WHERE a.tontine_id = ?"
                                                " ORDER BY a.created_at DESC"),
                                 {id});
    while (a.next())
        attachments.append(QJsonObject{{"original_name", a.value(0).toString()}, {"request_title", a.value(1).toString()},
                                       {"uploader_name", a.value(2).toString()}});
    QJsonArray cycles;
    // Two subqueries over the contributions give the paid and the required sums, so a cycle
    // without contributions still appears, with 0 for both. Three members owing 10 each, of whom
    // two have paid, give 20 collected out of 30 expected.
    QSqlQuery y = c.store().exec(
        QStringLiteral("SELECT y.number, y.status, (SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions k WHERE"
                       " k.cycle_id = y.id), (SELECT COALESCE(SUM(required_units), 0) FROM tontine_contributions k WHERE"
                       " k.cycle_id = y.id) FROM tontine_cycles y WHERE y.tontine_id = ? ORDER BY y.number"),
        {id});
    while (y.next())
        cycles.append(QJsonObject{{"cycle_number", y.value(0).toInt()}, {"status", y.value(1).toString()},
                                  {"collected_amount", SandboxMoney::text(y.value(2).toLongLong())},
                                  {"expected_amount", SandboxMoney::text(y.value(3).toLongLong())}});
    return SandboxReply::ok({{"success", true}, {"tontine", tontine}, {"members", members}, {"requests", requests},
                             {"request_attachments", attachments}, {"cycles", cycles}});
}

// Tells an absent key from a bad one. Absent gives an empty text, which callers read as "not
// asked"; a key that is present with null, a number, an empty text or an unlisted word is refused
// with a 400.
QString bodyWord(SandboxContext &c, const char *key, std::initializer_list<const char *> words)
{
    const QJsonValue value = c.body().value(QLatin1String(key));
    if (value.isUndefined())
        return QString();
    for (const char *word : words)
        if (value.isString() && value.toString() == QLatin1String(word))
            return value.toString();
    throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
}

// PUT /v1/root/tontines/status {tontine_id, root_status?, status?}
SandboxReply updateStatus(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString id = c.body().value(QLatin1String("tontine_id")).toString();
    requireTontine(c, id);
    // Both words are checked before either is written, so a valid root_status sent with an invalid
    // status changes nothing.
    const QString control = bodyWord(c, "root_status", {"normal", "watchlisted", "blocked"});
    const QString status = bodyWord(c, "status", {"open", "active", "paused", "completed", "cancelled"});
    if (control.isEmpty() && status.isEmpty())
        throw refusal(400, QStringLiteral("Indiquez le statut à appliquer."), QStringLiteral("status_required"));
    if (!control.isEmpty())
        c.store().exec(QStringLiteral("UPDATE tontines SET root_status = ? WHERE id = ?"), {control, id});
    // No order between process statuses is enforced: a completed group can be made active again.
    // If its cycles are all paid, the next maintenance run will complete it once more.
    if (!status.isEmpty())
        c.store().exec(QStringLiteral("UPDATE tontines SET status = ? WHERE id = ?"), {status, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("tontine_status"), QStringLiteral("tontine"), id,
                              control.isEmpty() ? status : control, QString());
    return SandboxReply::ok({{"success", true}, {"tontine", requireTontine(c, id)}});
}

// PUT /v1/root/tontines/visibility {tontine_id, root_visibility}
SandboxReply updateVisibility(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString id = c.body().value(QLatin1String("tontine_id")).toString();
    requireTontine(c, id);
    const QString visibility = bodyWord(c, "root_visibility", {"visible", "hidden"});
    // The key is mandatory on this route, so the empty text that bodyWord returns for an absent
    // one is refused here.
    if (visibility.isEmpty())
        throw refusal(400, QStringLiteral("Statut inconnu."), QStringLiteral("invalid_status"));
    c.store().exec(QStringLiteral("UPDATE tontines SET root_visibility = ? WHERE id = ?"), {visibility, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("tontine_visibility"), QStringLiteral("tontine"), id, visibility,
                              QString());
    return SandboxReply::ok({{"success", true}, {"tontine", requireTontine(c, id)}});
}

// POST /v1/root/tontines/maintenance {limit}: reminders for the contributions
// still owed in the active groups, owed contributions of a past cycle marked
// late, and active groups whose every cycle is paid out closed.
SandboxReply maintenance(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    SandboxStore &s = c.store();
    int reminders = 0;
    // A contribution is reminded when it is pending, its cycle is still collecting and its group
    // is active. Pending ones of a paid cycle are handled by the late marking below, so a single
    // contribution cannot fall under both.
    QSqlQuery owed = s.exec(QStringLiteral("SELECT m.user_id, t.name FROM tontine_contributions k"
                                           " JOIN tontines t ON t.id = k.tontine_id JOIN tontine_cycles y ON y.id = k.cycle_id"
                                           " JOIN tontine_members m ON m.id = k.member_id WHERE t.status = 'active'"
                                           " AND y.status = 'collecting' AND k.status = 'pending'"));
    // The rows are copied out first, so that the cursor has been read to its end before notify is
    // called for the recipients.
    QList<QPair<QString, QString>> reminded;
    while (owed.next())
        reminded.append({owed.value(0).toString(), owed.value(1).toString()});
    // There is one reminder per contribution, not per person: a user who owes in two groups gets
    // two, each naming its group. Nothing here marks a contribution as reminded, so another run
    // sends them again.
    for (const auto &[user, name] : reminded) {
        c.notify(user, QStringLiteral("tontine"), QStringLiteral("Tontine"),
                 QStringLiteral("Votre cotisation de « %1 » est attendue.").arg(name));
        ++reminders;
    }
    // Counted before the UPDATE, which turns these very rows from 'pending' to 'late'; counted
    // afterwards, the result would be 0. Both statements must keep the same condition for the
    // summary to be true.
    const int late = s.scalar(QStringLiteral("SELECT COUNT(*) FROM tontine_contributions k JOIN tontine_cycles y"
                                             " ON y.id = k.cycle_id WHERE k.status = 'pending' AND y.status = 'paid'"))
                         .toInt();
    s.exec(QStringLiteral("UPDATE tontine_contributions SET status = 'late' WHERE status = 'pending' AND cycle_id IN"
                          " (SELECT id FROM tontine_cycles WHERE status = 'paid')"));
    // One condition serves the count and the UPDATE, which is why it names the table in full
    // instead of using an alias. NOT EXISTS alone is also true of a group without any cycle, so
    // the EXISTS part keeps such a group open. Cycles paid and paid: closed. Paid and collecting:
    // left active.
    const QString finished = QStringLiteral("status = 'active' AND cycle_count > 0 AND NOT EXISTS (SELECT 1 FROM tontine_cycles y"
                                            " WHERE y.tontine_id = tontines.id AND y.status <> 'paid')"
                                            " AND EXISTS (SELECT 1 FROM tontine_cycles y WHERE y.tontine_id = tontines.id)");
    // Must run before the UPDATE, since a completed group no longer meets status = 'active' and
    // would drop out of the count.
    const int closed = s.scalar(QStringLiteral("SELECT COUNT(*) FROM tontines WHERE ") + finished).toInt();
    s.exec(QStringLiteral("UPDATE tontines SET status = 'completed' WHERE ") + finished);
    // The run concerns no single group, so the target id is left empty.
    SandboxRoot::recordAction(c, caller, QStringLiteral("tontine_maintenance"), QStringLiteral("tontine"), QString(),
                              QStringLiteral("run"), QString());
    c.console(QStringLiteral("Maintenance des tontines : %1 rappels, %2 retards, %3 clôtures").arg(reminders).arg(late).arg(closed));
    return SandboxReply::ok({{"success", true},
                             {"summary", QJsonObject{{"reminders_sent", reminders}, {"late_marked", late},
                                                     {"tontines_closed", closed}}}});
}

QString csvField(const QString &text)
{
    // Works on a copy, because both the leading apostrophe and the doubling of quotes change the
    // text.
    QString value = text;
    // A cell a spreadsheet would run as a formula starts with a quote.
    if (!value.isEmpty() && QStringLiteral("=+-@").contains(value.front()))
        value.prepend(u'\'');
    // The apostrophe is among the triggers, so a cell guarded above is also enclosed in quotes:
    // =A1 becomes '=A1 and then "'=A1". Inner double quotes are doubled as CSV requires: Cercle
    // "A" becomes "Cercle ""A""". The guard must come first, or the apostrophe would land outside
    // the quotes.
    if (value.contains(u',') || value.contains(u'"') || value.contains(u'\n') || value.contains(u'\''))
        return u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return value;
}

// A one-page PDF that names the report and its number of groups.
QByteArray reportPdf(int count)
{
    // The text goes into a PDF string delimited by parentheses. Those of "(s)" are balanced, which
    // PDF accepts without escaping; an unbalanced one or a backslash would need a backslash before
    // it.
    const QByteArray text = "Rapport des tontines Zorvane - " + QByteArray::number(count) + " tontine(s)";
    // Positions count in points from the bottom left corner, so 56 780 is near the top left of the
    // 595 by 842 page set below.
    const QByteArray stream = "BT /F1 14 Tf 56 780 Td (" + text + ") Tj ET";
    // References such as "4 0 R" are places in this list, counted from 1: catalog, page tree,
    // page, content, font. Inserting or moving an entry means renumbering them. /Length is taken
    // from the stream itself, without the line breaks around it, so the text can change freely.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    return SandboxPdf::objectsDocument("%PDF-1.4\n", objects);
}

// GET /v1/root/tontines/export
SandboxReply exportReport(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    // Neither filters nor a limit apply: the report holds all the groups, in the same order as the
    // list.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM tontines t ORDER BY t.created_at DESC, t.id").arg(QLatin1String(columns)));
    // The header has nine names, and the cells below must follow in that order: six texts from the
    // key loop, then members, balance and currency.
    QStringList lines{QStringLiteral("tontine_id,nom,type,statut,affichage,controle,membres,caisse,devise")};
    int count = 0;
    while (q.next()) {
        const QJsonObject row = rowOf(c, q);
        QStringList cells;
        // These six go through csvField because a group's name may hold commas or quotes, which
        // would split the line. The last three cells are joined as they are.
        for (const char *key : {"tontine_id", "name", "type_label", "status", "root_visibility", "root_status"})
            cells << csvField(row.value(QLatin1String(key)).toString());
        cells << QString::number(row.value(QLatin1String("member_count")).toInt())
              << row.value(QLatin1String("pool_balance")).toString() << row.value(QLatin1String("currency")).toString();
        lines << cells.join(u',');
        ++count;
    }
    // Year first and without separators, so file names sort by day. The date is the machine's
    // local one, and both files share it.
    const QString day = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Without any group the CSV is just its header line and the PDF says 0. The PDF travels as
    // base64 because JSON cannot carry raw bytes; base64 is plain ASCII, so fromLatin1 loses
    // nothing.
    return SandboxReply::ok({{"success", true},
                             {"filename", QStringLiteral("tontines_%1.csv").arg(day)},
                             {"csv", lines.join(u'\n') + u'\n'},
                             {"pdf_filename", QStringLiteral("tontines_%1.pdf").arg(day)},
                             {"pdf_base64", QString::fromLatin1(reportPdf(count).toBase64())}});
}

// Built and registered during static initialisation. kalalaId stands higher in the same file, so
// it is already initialised by then.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    // After "tontines": its groups are there when this one seeds.
    feature.name = QStringLiteral("tontines_root");
    // The defaults leave groups that existed before these columns, and those inserted without
    // naming them, visible and under normal control.
    feature.addedColumns = {{"tontines", "root_visibility", "TEXT NOT NULL DEFAULT 'visible'"},
                            {"tontines", "root_status", "TEXT NOT NULL DEFAULT 'normal'"}};
    feature.seed = [](SandboxStore &store) {
        store.exec(QStringLiteral("UPDATE tontines SET root_status = 'watchlisted' WHERE id = ?"), {kalalaId});
    };
    // The export path also fits the pattern with {id}, with "export" as the id. It is listed
    // first; keep that order when adding fixed paths under the same prefix.
    feature.routes = {
        {"GET", "/v1/root/tontines", list},
        {"GET", "/v1/root/tontines/export", exportReport},
        {"GET", "/v1/root/tontines/{id}", detail},
        {"PUT", "/v1/root/tontines/status", updateStatus},
        {"PUT", "/v1/root/tontines/visibility", updateVisibility},
        {"POST", "/v1/root/tontines/maintenance", maintenance},
    };
    return feature;
}()};

} // namespace
