// Tontines: the groups and their members. The list of the caller's
// groups, a group's detail and report, its creation, joining by
// invitation or from its page, and the manager's work on the membership
// (adding, approving, suspending, removing, the payout order).

#include "sandbox_tontines_internal.h"

namespace SandboxTontinesFeature {

// GET /v1/tontines
SandboxReply list(SandboxContext &c)
{
    // Authentication comes first in each handler of this file. Everything after it relies on
    // caller.user.id, and here that id alone decides which groups are returned.
    const SandboxCaller caller = c.authenticate();
    // Membership is tested through a subquery rather than a join, so each group comes back as one
    // row. The status is not filtered, so a group where the caller is still pending or is
    // suspended is listed too.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + tontineColumns +
                                     QStringLiteral(" FROM tontines WHERE id IN (SELECT tontine_id FROM tontine_members"
                                                    " WHERE user_id = ?) ORDER BY created_at DESC"),
                                 {caller.user.id});
    // The rows are read out in full before members() and summary() are called for each group, so
    // those calls never run while this cursor is half read.
    QList<Tontine> found;
    while (q.next())
        found.append(readTontine(q));
    QJsonArray tontines;
    for (const Tontine &t : found)
        tontines.append(summary(c, t, members(c, t.id), caller.user.id));
    // The type words go out with the groups, even when the caller has none. The word is what
    // create() takes back as tontine_type; the label is read as UTF-8 because it is display text.
    QJsonArray types;
    for (const TypeWord &type : typeWords)
        types.append(QJsonObject{{QStringLiteral("tontine_type"), QString::fromLatin1(type.word)},
                                 {QStringLiteral("label"), QString::fromUtf8(type.label)}});
    return SandboxReply::ok({{QStringLiteral("tontines"), tontines}, {QStringLiteral("types"), types}});
}

// The group as the caller may see it: members (any status) and the
// public groups; a private group of others does not exist for the caller.
struct Visible {
    Tontine tontine;
    // Every membership row of the group, pending and suspended ones included, so its size is not
    // the number of active members.
    QList<Member> members;
    // Empty when the caller looks at a public group from outside. It is set for a pending or
    // suspended member too, so having a value does not mean full access; inner decides that.
    std::optional<Member> me;
    bool inner = false; // the caller is an active member
};

// Loads the group named in the path and settles what the caller may see of it. detail() and
// report() both start here, so the visibility rule stands in one place; each then uses inner to
// decide what to hold back.
Visible visibleTontine(SandboxContext &c, const SandboxCaller &caller)
{
    const Tontine t = requireTontine(c, c.param(u"id"));
    Visible v{t, members(c, t.id), std::nullopt, false};
    v.me = membership(v.members, caller.user.id);
    // An outsider to a private group gets the "not found" answer rather than a 403, which would
    // confirm that the group exists.
    if (!v.me && t.visibility != u"public")
        throw notFound();
    // A pending member of a private group passes the test above but has inner false: the group's
    // page opens, its accounts stay closed.
    v.inner = v.me && v.me->status == u"active";
    return v;
}

// GET /v1/tontines/{id}
SandboxReply detail(SandboxContext &c)
{
    // The reply has the same shape for every viewer. Someone who is not an active member gets the
    // group's record and empty lists, so a client need not handle missing keys.
    const SandboxCaller caller = c.authenticate();
    const Visible v = visibleTontine(c, caller);
    const Tontine &t = v.tontine;

    QJsonObject record = summary(c, t, v.members, caller.user.id);
    // Settings are copied over the summary, so a setting with the same key as a summary field
    // replaces it. The fixed fields inserted below come later and win over both.
    for (auto it = t.settings.begin(); it != t.settings.end(); ++it)
        record.insert(it.key(), it.value());
    record.insert(QStringLiteral("description"), t.description);
    record.insert(QStringLiteral("rules_text"), t.rules);
    record.insert(QStringLiteral("visibility"), t.visibility);
    record.insert(QStringLiteral("approval_mode"), t.approvalMode);
    record.insert(QStringLiteral("is_member"), v.me.has_value());
    // An outsider gets an empty string here, and is_member tells the two cases apart.
    record.insert(QStringLiteral("my_status"), v.me ? v.me->status : QString());
    record.insert(QStringLiteral("can_view_details"), v.inner);
    record.insert(QStringLiteral("total_collected"), SandboxMoney::text(collectedUnits(c, t.id)));
    record.insert(QStringLiteral("total_paid_out"), SandboxMoney::text(paidOutUnits(c, t.id)));
    // Total collected and paid out are shown to anyone who can see the group. The cash balance and
    // the loan figures are added only for active members, and for others the keys are absent
    // rather than zero.
    if (v.inner) {
        record.insert(QStringLiteral("cash_balance"), SandboxMoney::text(cashUnits(c, t.id)));
        record.insert(QStringLiteral("total_disbursed"), SandboxMoney::text(disbursedUnits(c, t.id)));
        record.insert(QStringLiteral("total_repaid"), SandboxMoney::text(repaidUnits(c, t.id)));
        record.insert(QStringLiteral("outstanding_loans"), SandboxMoney::text(outstandingLoanUnits(c, t.id)));
    }
    record.insert(QStringLiteral("created_at"), t.createdAt);
    // The invitation payload put in by summary() is enough to ask to join through joinByQr(), so
    // it is taken out for everybody but active members. This has to come after the summary and
    // settings have been copied in.
    if (!v.inner)
        record.remove(QStringLiteral("join_qr_payload"));

    // Declared outside the block below so that they exist, empty, in the reply to a viewer who is
    // not an active member.
    QJsonArray memberRows, cycles, contributions, payouts, events, requests, votes, installments, attachments, bids,
        movements;
    record.insert(QStringLiteral("type_definition"),
                  QJsonObject{{QStringLiteral("request_types"), QJsonArray::fromStringList(allowedRequestTypes(t))}});
    // The single gate in front of the members' data. A new list that names people or amounts
    // belongs inside this block, otherwise any visitor of a public group receives it.
    if (v.inner) {
        addRequestLists(c, t, caller.user.id, requests, votes, installments);
        // Bids hold a member id, so the name takes two joins, through the membership to the user.
        // The newest cycle comes first, and within a cycle the highest bid. Values are read by
        // position, so a column added in the middle of the SELECT shifts the indices below.
        QSqlQuery b = c.store().exec(
            QStringLiteral("SELECT b.id, b.cycle_id, y.number, u.first_name || ' ' || u.last_name, b.amount_units, b.status"
                           " FROM tontine_bids b JOIN tontine_cycles y ON y.id = b.cycle_id JOIN tontine_members m"
                           " ON m.id = b.member_id JOIN users u ON u.id = m.user_id WHERE b.tontine_id = ?"
                           " ORDER BY y.number DESC, b.amount_units DESC"),
            {t.id});
        while (b.next())
            bids.append(QJsonObject{{QStringLiteral("bid_id"), b.value(0).toString()},
                                    {QStringLiteral("cycle_id"), b.value(1).toString()},
                                    {QStringLiteral("cycle_number"), b.value(2).toInt()},
                                    {QStringLiteral("member_name"), b.value(3).toString()},
                                    {QStringLiteral("bid_amount"), SandboxMoney::text(b.value(4).toLongLong())},
                                    {QStringLiteral("status"), b.value(5).toString()}});
        // Only LENGTH(a.bytes) is selected, not the bytes, so the list gives each file's size
        // without carrying its content.
        QSqlQuery a = c.store().exec(
            QStringLiteral("SELECT a.id, a.request_id, a.original_name, a.mime_type, LENGTH(a.bytes), r.title,"
                           " u.first_name || ' ' || u.last_name FROM tontine_attachments a JOIN tontine_requests r"
                           " ON r.id = a.request_id JOIN tontine_members m ON m.id = a.member_id JOIN users u"
                           " ON u.id = m.user_id WHERE a.tontine_id = ? ORDER BY a.created_at DESC"),
            {t.id});
        while (a.next())
            attachments.append(QJsonObject{{QStringLiteral("attachment_id"), a.value(0).toString()},
                                           {QStringLiteral("request_id"), a.value(1).toString()},
                                           {QStringLiteral("original_name"), a.value(2).toString()},
                                           {QStringLiteral("mime_type"), a.value(3).toString()},
                                           {QStringLiteral("file_size"), a.value(4).toLongLong()},
                                           {QStringLiteral("request_title"), a.value(5).toString()},
                                           {QStringLiteral("uploader_name"), a.value(6).toString()}});
        // Payments are summed for all members in one grouped query, then looked up by member id. A
        // member without contribution rows is absent from the hash, and value() then gives 0.
        QHash<QString, qint64> paidBy;
        QSqlQuery paid = c.store().exec(QStringLiteral("SELECT member_id, SUM(paid_units) FROM tontine_contributions"
                                                       " WHERE tontine_id = ? GROUP BY member_id"),
                                        {t.id});
        while (paid.next())
            paidBy.insert(paid.value(0).toString(), paid.value(1).toLongLong());
        // Members of every status are listed. Positions are stored from 0 and shown from 1, so the
        // first to be paid, at position 0, appears as 1.
        for (const Member &m : v.members)
            memberRows.append(QJsonObject{
                {QStringLiteral("member_id"), m.id},
                {QStringLiteral("user_id"), m.userId},
                {QStringLiteral("display_name"), m.name},
                {QStringLiteral("role"), m.role},
                {QStringLiteral("status"), m.status},
                {QStringLiteral("payout_position"), m.position + 1},
                {QStringLiteral("total_paid"), SandboxMoney::text(paidBy.value(m.id))},
                {QStringLiteral("is_me"), m.userId == caller.user.id},
            });
        const QList<Cycle> cycleList = cyclesOf(c, t.id);
        for (const Cycle &cycle : cycleList) {
            // Progress is collected over expected, capped at 1. With 30000 of 120000 units it is
            // 0.25, and with 130000 of 120000 it is 1.0. A cycle that expects nothing gives 0.0
            // instead of a division by zero.
            const qint64 expected = expectedUnits(c, cycle.id);
            const qint64 collected = cycleCollectedUnits(c, cycle.id);
            cycles.append(QJsonObject{
                {QStringLiteral("cycle_id"), cycle.id},
                {QStringLiteral("cycle_number"), cycle.number},
                {QStringLiteral("status"), cycle.status},
                {QStringLiteral("beneficiary_name"), cycle.beneficiaryName},
                {QStringLiteral("collection_progress"), expected > 0 ? std::min(1.0, double(collected) / double(expected)) : 0.0},
                {QStringLiteral("collected_amount"), SandboxMoney::text(collected)},
                {QStringLiteral("expected_amount"), SandboxMoney::text(expected)},
            });
        }
        // One row per contribution, newest cycle first and in payout order within it. The user id
        // is selected only to work out is_me. The remaining amount never goes below zero: 5000
        // required and 6000 paid leaves 0, not -1000.
        QSqlQuery q = c.store().exec(
            QStringLiteral("SELECT k.id, k.cycle_id, y.number, k.member_id, u.first_name || ' ' || u.last_name, m.user_id,"
                           " k.status, k.paid_units, k.required_units FROM tontine_contributions k"
                           " JOIN tontine_cycles y ON y.id = k.cycle_id JOIN tontine_members m ON m.id = k.member_id"
                           " JOIN users u ON u.id = m.user_id WHERE k.tontine_id = ? ORDER BY y.number DESC, m.position"),
            {t.id});
        while (q.next())
            contributions.append(QJsonObject{
                {QStringLiteral("contribution_id"), q.value(0).toString()},
                {QStringLiteral("cycle_id"), q.value(1).toString()},
                {QStringLiteral("cycle_number"), q.value(2).toInt()},
                {QStringLiteral("member_name"), q.value(4).toString()},
                {QStringLiteral("is_me"), q.value(5).toString() == caller.user.id},
                {QStringLiteral("status"), q.value(6).toString()},
                {QStringLiteral("amount_paid"), SandboxMoney::text(q.value(7).toLongLong())},
                {QStringLiteral("required_amount"), SandboxMoney::text(q.value(8).toLongLong())},
                {QStringLiteral("remaining_amount"), SandboxMoney::text(std::max<qint64>(0, q.value(8).toLongLong() - q.value(7).toLongLong()))},
                {QStringLiteral("currency"), t.currency},
            });
        // A payout without a payment time has its NULL read as an empty paid_at.
        QSqlQuery p = c.store().exec(
            QStringLiteral("SELECT y.number, u.first_name || ' ' || u.last_name, o.amount_units, o.status, o.paid_at"
                           " FROM tontine_payouts o JOIN tontine_cycles y ON y.id = o.cycle_id"
                           " JOIN tontine_members m ON m.id = o.member_id JOIN users u ON u.id = m.user_id"
                           " WHERE o.tontine_id = ? ORDER BY y.number DESC"),
            {t.id});
        while (p.next())
            payouts.append(QJsonObject{{QStringLiteral("cycle_number"), p.value(0).toInt()},
                                       {QStringLiteral("beneficiary_name"), p.value(1).toString()},
                                       {QStringLiteral("amount"), SandboxMoney::text(p.value(2).toLongLong())},
                                       {QStringLiteral("currency"), t.currency},
                                       {QStringLiteral("status"), p.value(3).toString()},
                                       {QStringLiteral("paid_at"), p.value(4).toString()}});
        QSqlQuery k = c.store().exec(QStringLiteral("SELECT seq, kind, label, member_name, amount_units, balance_units,"
                                                    " reference, created_at FROM tontine_cash_movements"
                                                    " WHERE tontine_id = ? ORDER BY seq DESC"),
                                     {t.id});
        while (k.next()) {
            // The sign of the stored amount carries the direction. A movement of -2500 units is
            // sent as "out" with an amount of 2500, and zero counts as "in". The balance keeps its
            // own sign.
            const qint64 units = k.value(4).toLongLong();
            movements.append(QJsonObject{{QStringLiteral("movement_id"), k.value(0).toLongLong()},
                                         {QStringLiteral("kind"), k.value(1).toString()},
                                         {QStringLiteral("label"), k.value(2).toString()},
                                         {QStringLiteral("member_name"), k.value(3).toString()},
                                         {QStringLiteral("direction"), units < 0 ? QStringLiteral("out") : QStringLiteral("in")},
                                         {QStringLiteral("amount"), SandboxMoney::text(units < 0 ? -units : units)},
                                         {QStringLiteral("balance_after"), SandboxMoney::text(k.value(5).toLongLong())},
                                         {QStringLiteral("currency"), t.currency},
                                         {QStringLiteral("reference"), k.value(6).toString()},
                                         {QStringLiteral("created_at"), k.value(7).toString()}});
        }
        // The journal is ordered by seq rather than by time, so events written in the same instant
        // keep their order. Only the latest 50 are sent; the other lists have no such limit here.
        QSqlQuery e = c.store().exec(QStringLiteral("SELECT title, message, created_at FROM tontine_events"
                                                    " WHERE tontine_id = ? ORDER BY seq DESC LIMIT 50"),
                                     {t.id});
        while (e.next())
            events.append(QJsonObject{{QStringLiteral("title"), e.value(0).toString()},
                                      {QStringLiteral("message"), e.value(1).toString()},
                                      {QStringLiteral("created_at"), e.value(2).toString()}});
    }
    return SandboxReply::ok({
        {QStringLiteral("tontine"), record},
        {QStringLiteral("members"), memberRows},
        {QStringLiteral("cycles"), cycles},
        {QStringLiteral("contributions"), contributions},
        {QStringLiteral("events"), events},
        {QStringLiteral("payouts"), payouts},
        {QStringLiteral("bids"), bids},
        {QStringLiteral("requests"), requests},
        {QStringLiteral("request_votes"), votes},
        {QStringLiteral("loan_installments"), installments},
        {QStringLiteral("request_attachments"), attachments},
        {QStringLiteral("cash_movements"), movements},
    });
}

// A file name of plain letters, digits and underscores.
QString fileStem(const QString &name)
{
    // Form D splits an accented letter into the plain letter and its mark, so that removing the
    // marks keeps the letter. "Épargne & Co." becomes "epargne & co.", then "epargne_co_", and
    // ends as "epargne_co".
    QString stem = name.normalized(QString::NormalizationForm_D).toLower();
    static const QRegularExpression marks(QStringLiteral("\\p{M}"));
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    // The marks must go before the replacement below. A mark still in place would count as a
    // foreign character and turn "épargne" into "e_pargne".
    stem.remove(marks);
    // The pattern also matches underscores, and a whole run becomes a single one, so at most one
    // is left at each end for the loops below to strip.
    stem.replace(others, QStringLiteral("_"));
    while (stem.startsWith(u'_'))
        stem.remove(0, 1);
    while (stem.endsWith(u'_'))
        stem.chop(1);
    // A name with no Latin letter or digit, such as "***", ends up empty and falls back to a fixed
    // word, so the file always has a stem. The cut to 40 comes after the stripping, so a shortened
    // stem may end with an underscore.
    return stem.isEmpty() ? QStringLiteral("tontine") : stem.left(40);
}

// GET /v1/tontines/{id}/report
SandboxReply report(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Visible v = visibleTontine(c, caller);
    // A group the caller cannot see has already been answered as not found. This refusal therefore
    // goes to people who know the group, either visitors of a public one or members not active,
    // and can say why.
    if (!v.inner)
        throw refusal(403, QStringLiteral("Le rapport est réservé aux membres actifs de la tontine."),
                      QStringLiteral("tontine_report_forbidden"));
    const Tontine &t = v.tontine;
    // The group's fixed contribution, the same on each CSV row. It is not what the member has
    // paid; detail() gives that as total_paid.
    const QString amount = SandboxMoney::text(t.contributionUnits);
    // The header and the rows built in the loop must keep the same six columns in the same order,
    // since nothing but position ties them together.
    QStringList csv{QStringLiteral("membre;role;statut;ordre;cotisation;devise")};
    QStringList lines{QStringLiteral("Rapport de la tontine ") + t.name,
                      QStringLiteral("Cotisation par membre : ") + SandboxMoney::shown(t.contributionUnits, t.currency),
                      QStringLiteral("Cycle ") + QString::number(t.currentCycle) + u'/' + QString::number(t.cycleCount)};
    // Both texts are built in one pass, so the CSV and the PDF list the same members in the same
    // order, with positions counted from 1 as in detail().
    for (const Member &m : v.members) {
        csv.append(QStringList{m.name, m.role, m.status, QString::number(m.position + 1), amount, t.currency}.join(u';'));
        lines.append(QString::number(m.position + 1) + QStringLiteral(". ") + m.name + QStringLiteral(" (") + m.status +
                     u')');
    }
    const QString stem = QStringLiteral("rapport_") + fileStem(t.name);
    // Both files travel inside the JSON reply. The CSV goes as plain text, while the PDF is binary
    // and has to be written in Base64.
    return SandboxReply::ok({
        {QStringLiteral("filename"), stem + QStringLiteral(".csv")},
        {QStringLiteral("csv"), csv.join(u'\n') + u'\n'},
        {QStringLiteral("pdf_filename"), stem + QStringLiteral(".pdf")},
        {QStringLiteral("pdf_base64"), QString::fromLatin1(SandboxPdf::textDocument(lines).toBase64())},
    });
}

// Reads a field that must be one of a fixed set of words. An absent or null field gives the
// fallback, while any other value outside the set is refused rather than replaced. The match is
// case-sensitive, so "Weekly" is not accepted for "weekly".
QString requireWord(const QJsonObject &body, const char *key, std::initializer_list<const char *> words,
                    const char *fallback)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QString::fromLatin1(fallback);
    // A number, boolean, array or object turns into an empty string here, matches none of the
    // words and ends in the refusal.
    const QString word = value.toString();
    for (const char *allowed : words)
        if (word == QLatin1String(allowed))
            return word;
    throw refusal(400, QStringLiteral("Valeur non prise en charge pour ") + QLatin1String(key) + u'.',
                  QStringLiteral("invalid_field"));
}

// Reads an optional whole number within inclusive bounds. The fallback is returned without being
// checked, so the caller must pass one that makes sense to it.
int requireCount(const QJsonObject &body, const char *key, int minimum, int maximum, int fallback,
                 const QString &message)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    const double number = value.toDouble(-1);
    // A value that is not a JSON number is refused, "12" in quotes included. The floor comparison
    // refuses fractions: 2.5 differs from 2. The range test comes before the cast below, which
    // therefore only sees values between the two bounds.
    if (!value.isDouble() || number != std::floor(number) || number < minimum || number > maximum)
        throw refusal(400, message, QStringLiteral("invalid_field"));
    return int(number);
}

// POST /v1/tontines
SandboxReply create(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString name = body.value(QLatin1String("name")).toString().trimmed();
    if (name.isEmpty() || name.size() > 120)
        throw refusal(400, QStringLiteral("Donnez un nom au groupe (120 caractères au plus)."),
                      QStringLiteral("invalid_name"));
    const QString type = body.value(QLatin1String("tontine_type")).toString();
    // typeLabel() giving back the word it was handed is taken as the sign of an unknown type. A
    // type added with a label equal to its word would be refused here.
    if (typeLabel(type) == type)
        throw refusal(400, QStringLiteral("Type de tontine non pris en charge."), QStringLiteral("invalid_type"));
    // The currency is read before the amount is checked further, because the allowed step of an
    // amount depends on it.
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = requireAmount(body.value(QLatin1String("contribution_amount")));
    requireCurrencyStep(units, currency);
    const QString frequency = requireWord(body, "cycle_frequency", {"weekly", "biweekly", "monthly"}, "monthly");
    const QString visibility = requireWord(body, "visibility", {"private", "public"}, "private");
    const QString approval = requireWord(body, "approval_mode", {"manager", "member_vote", "all_members"}, "manager");
    const int maxMembers = requireCount(body, "max_members", 2, 200, 12,
                                        QStringLiteral("Le nombre de membres doit aller de 2 à 200."));
    // Zero, which is also the default, means that no count was chosen. The insert below then uses
    // maxMembers, one cycle per possible member: a request with neither field gets 12 members and
    // 12 cycles.
    const int cycleCount = requireCount(body, "cycle_count", 0, 260, 0,
                                        QStringLiteral("Le nombre de cycles doit aller de 0 à 260."));
    // Long texts are cut silently, unlike the name above, which is refused when too long.
    const QString description = body.value(QLatin1String("description")).toString().trimmed().left(1000);
    const QString rules = body.value(QLatin1String("rules_text")).toString().trimmed().left(4000);
    QJsonObject settings;
    // Only the keys in settingKeys are kept, so a client cannot store arbitrary fields that
    // detail() would later copy into the group's record. Absent keys, arrays and objects are
    // skipped; an explicit null is stored as null.
    for (const char *key : settingKeys) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString())
            settings.insert(QLatin1String(key), value.toString().left(200));
        else if (value.isDouble() || value.isBool() || value.isNull())
            settings.insert(QLatin1String(key), value);
    }

    const QString id = newId();
    const QString now = SandboxStore::now();
    // The values follow the column order of tontineColumns, with two literals in between: 0 and
    // 'open'. A change to that column list must be matched here, in the placeholders and in the
    // bound values alike.
    c.store().exec(QStringLiteral("INSERT INTO tontines (") + tontineColumns +
                       QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'open', ?, ?, ?)"),
                   {id, caller.user.id, name, type, description, units, currency, frequency, maxMembers,
                    cycleCount > 0 ? cycleCount : maxMembers, visibility, approval, rules,
                    QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), now});
    // The creator becomes the owner at position 0, active at once. Without this row the creator
    // would not count as a member, and visibleTontine() would hide a private group from them.
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, 'owner', 'active', 0, ?)"),
                   {newId(), id, caller.user.id, now});
    addEvent(c, id, QStringLiteral("Tontine créée"), caller.user.name() + QStringLiteral(" a créé le groupe."));
    c.console(QStringLiteral("Tontine créée : ") + name + QStringLiteral(" (") + id + u')');
    // The group is read back after both inserts, so the reply shows what was stored, including the
    // cycle count worked out above and the owner in the member list.
    const std::optional<Tontine> created = findTontine(c, id);
    return SandboxReply::ok({{QStringLiteral("tontine"), summary(c, *created, members(c, id), caller.user.id)},
                             {QStringLiteral("message"), QStringLiteral("Tontine créée.")}});
}

// The caller asks to join: a pending membership the manager approves.
SandboxReply askToJoin(SandboxContext &c, const SandboxCaller &caller, const Tontine &t)
{
    // Shared by join() and joinByQr(). The caller must already have decided that the person may
    // know of this group, since visibility is not looked at here.
    if (t.status == u"completed" || t.status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    const QList<Member> list = members(c, t.id);
    // An existing membership is tested before the group's size, so a member of a full group is
    // told about their own status rather than that the group is full. A suspended member also gets
    // "already_member" and cannot come back by asking again.
    if (const std::optional<Member> me = membership(list, caller.user.id)) {
        if (me->status == u"pending")
            throw refusal(409, QStringLiteral("Votre demande d’adhésion attend déjà le gestionnaire."),
                          QStringLiteral("join_request_pending"));
        throw refusal(409, QStringLiteral("Vous êtes déjà membre de cette tontine."), QStringLiteral("already_member"));
    }
    // Pending and suspended memberships take a place as well. With a maximum of 12, eleven active
    // members and one pending request already close the group to the next person.
    if (list.size() >= t.maxMembers)
        throw refusal(409, QStringLiteral("Cette tontine est complète."), QStringLiteral("tontine_full"));
    // The new position is one past the highest in use, not the number of members. removeMember()
    // leaves gaps: with positions 0, 1 and 3 the next is 4, whereas the count, 3, would clash with
    // an existing member.
    int position = 0;
    for (const Member &m : list)
        position = std::max(position, m.position + 1);
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, 'member', 'pending', ?, ?)"),
                   {newId(), t.id, caller.user.id, position, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Demande d’adhésion"),
             caller.user.name() + QStringLiteral(" demande à rejoindre le groupe."));
    c.notify(t.managerId, QStringLiteral("tontine_join_request"), QStringLiteral("Demande d’adhésion"),
             caller.user.name() + QStringLiteral(" demande à rejoindre ") + t.name + u'.');
    // The membership waits for the manager; the request itself is done (a
    // top-level "pending" status would read as an operation still running).
    return SandboxReply::ok({{QStringLiteral("member_status"), QStringLiteral("pending")},
                             {QStringLiteral("tontine_id"), t.id},
                             {QStringLiteral("message"), QStringLiteral("Demande envoyée au gestionnaire.")}});
}

// POST /v1/tontines/join-by-qr
SandboxReply joinByQr(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString payload = c.body().value(QLatin1String("qr_payload")).toString().trimmed();
    // The length test refuses a payload made of the prefix alone. As the payload was trimmed
    // first, anything longer leaves a non-empty id. The prefix may be in any case, but the id is
    // passed on as written.
    if (!payload.startsWith(invitationPrefix, Qt::CaseInsensitive) || payload.size() <= invitationPrefix.size())
        throw refusal(400, QStringLiteral("QR tontine invalide."), QStringLiteral("invalid_tontine_qr"));
    // Visibility is not tested on this path: an invitation is how an outsider reaches a private
    // group. The membership it leads to is still only pending.
    const Tontine t = requireTontine(c, payload.mid(invitationPrefix.size()).trimmed());
    if (t.status == u"completed" || t.status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    return askToJoin(c, caller, t);
}

// POST /v1/tontines/{id}/join: a public group, from its page.
SandboxReply join(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const std::optional<Tontine> t = findTontine(c, c.param(u"id"));
    // An unknown group and a private group of others get the same answer. A person who already has
    // a membership in a private group passes, but only to be told their status by askToJoin(), so
    // no new row is created in a private group from here.
    if (!t || (t->visibility != u"public" && !membership(members(c, t->id), caller.user.id)))
        throw notFound();
    return askToJoin(c, caller, *t);
}

// The reply for operations that return no data. Success is always true because refusals leave the
// handlers as exceptions.
SandboxReply done(const QString &message)
{
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), message}});
}

// The entry check for the manager's operations. It returns the group with its members as they were
// when loaded; the list is not refreshed after a handler writes, so checks on it belong before the
// write.
Managed managedTontine(SandboxContext &c, const SandboxCaller &caller, const QString &id)
{
    const Tontine t = requireTontine(c, id);
    Managed m{t, members(c, t.id)};
    const std::optional<Member> me = membership(m.members, caller.user.id);
    // The order of the two refusals matters. An outsider to a private group must be told "not
    // found" before the 403 below could reveal the group; someone who can see the group learns
    // that a manager is needed.
    if (!me && t.visibility != u"public")
        throw notFound();
    if (!managesGroup(t, me, caller.user.id))
        throw refusal(403, QStringLiteral("Seul le gestionnaire peut faire cette opération."),
                      QStringLiteral("tontine_manager_required"));
    return m;
}

// Builds the refusal but does not throw it, so the caller has to write "throw wrongStatus()".
SandboxRefusal wrongStatus()
{
    return refusal(409, QStringLiteral("Cette opération n’est pas possible dans l’état actuel de la tontine."),
                   QStringLiteral("tontine_status_conflict"));
}

// Writes the status without checking that the change is allowed, which is the caller's task. The
// Tontine passed in keeps its old status, so reload it if the new one is needed afterwards.
void setStatus(SandboxContext &c, const Tontine &t, const QString &status)
{
    c.store().exec(QStringLiteral("UPDATE tontines SET status = ? WHERE id = ?"), {status, t.id});
}

// POST /v1/tontines/{id}/members {user | user_id + qr_payload, role}.
SandboxReply addMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Tontine &t = m.tontine;
    if (t.status == u"completed" || t.status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    const QJsonObject &body = c.body();
    // A typed identifier takes precedence: when "user" is filled in, the other identifying fields
    // are not read.
    const QString typed = body.value(QLatin1String("user")).toString().trimmed();
    std::optional<SandboxUser> user;
    if (!typed.isEmpty())
        user = c.findRecipient(typed);
    else if (body.value(QLatin1String("qr_payload")).toString().contains(body.value(QLatin1String("user_id")).toString()))
        user = c.userById(body.value(QLatin1String("user_id")).toString());
    if (!user)
        throw refusal(404, QStringLiteral("Aucun utilisateur Zorvane ne correspond à ce code."), QStringLiteral("user_not_found"));
    // "owner" is not among the accepted words, so this route cannot give a group a second owner.
    const QString role = requireWord(body, "role", {"member", "manager"}, "member");
    // A membership of any status counts, so a person whose request is pending is not added a
    // second time; updateMember() is what approves them.
    if (membership(m.members, user->id))
        throw refusal(409, QStringLiteral("Cette personne est déjà membre de la tontine."), QStringLiteral("already_member"));
    if (m.members.size() >= t.maxMembers)
        throw refusal(409, QStringLiteral("Cette tontine est complète."), QStringLiteral("tontine_full"));
    // One past the highest position, as in askToJoin(), so the newcomer is last in the payout
    // order even when earlier removals left gaps.
    int position = 0;
    for (const Member &member : m.members)
        position = std::max(position, member.position + 1);
    // The row is active at once, unlike a request made through askToJoin(), because the person
    // adding it is the one who would have to approve it.
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, ?, 'active', ?, ?)"),
                   {newId(), t.id, user->id, role, position, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Nouveau membre"), user->name() + QStringLiteral(" a rejoint le groupe."));
    c.notify(user->id, QStringLiteral("tontine_member_added"), QStringLiteral("Tontine"),
             caller.user.name() + QStringLiteral(" vous a ajouté à ") + t.name + u'.');
    return done(QStringLiteral("Membre ajouté."));
}

// Looks only among the members of the group the caller manages. The updates and deletes that
// follow filter on the member id alone, so this search is what keeps a manager from changing a
// member of another group.
Member requireMember(const Managed &m, const QString &memberId)
{
    for (const Member &member : m.members)
        if (member.id == memberId)
            return member;
    throw refusal(404, QStringLiteral("Membre introuvable."), QStringLiteral("member_not_found"));
}

// PUT /v1/tontines/{id}/members/{member} {status}: approve, suspend,
// reactivate; the owner is never suspended.
SandboxReply updateMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Member member = requireMember(m, c.param(u"member"));
    const QString status = requireWord(c.body(), "status", {"active", "suspended"}, "");
    // A member becomes active from pending or suspended, and asking for "active" on one who is
    // active already is a conflict. Suspending needs an active member, so a pending request cannot
    // be suspended.
    const bool allowed = status == u"active" ? member.status == u"pending" || member.status == u"suspended"
                                             : member.status == u"active" && member.role != u"owner";
    if (!allowed)
        throw refusal(409, QStringLiteral("Ce changement n’est pas possible pour ce membre."),
                      QStringLiteral("member_status_conflict"));
    c.store().exec(QStringLiteral("UPDATE tontine_members SET status = ? WHERE id = ?"), {status, member.id});
    addEvent(c, m.tontine.id, status == u"active" ? QStringLiteral("Membre actif") : QStringLiteral("Membre suspendu"),
             member.name + (status == u"active" ? QStringLiteral(" est membre actif.") : QStringLiteral(" est suspendu.")));
    return done(QStringLiteral("Membre mis à jour."));
}

// DELETE /v1/tontines/{id}/members/{member}: never the owner, nor one who
// has paid into the group.
SandboxReply removeMember(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const Member member = requireMember(m, c.param(u"member"));
    // The member's status is not tested, so this route also serves to turn down a pending request.
    if (member.role == u"owner")
        throw refusal(409, QStringLiteral("Le propriétaire ne peut pas être retiré."), QStringLiteral("owner_kept"));
    // Two separate ties keep a member: money paid in, and being the member named on a cycle, even
    // without having paid. COALESCE gives 0 for a member with no contribution rows, where SUM
    // alone would give NULL.
    if (sumOf(c, QStringLiteral("SELECT COALESCE(SUM(paid_units), 0) FROM tontine_contributions WHERE member_id = ?"),
              {member.id}) > 0
        || sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_cycles WHERE member_id = ?"), {member.id}) > 0)
        throw refusal(409, QStringLiteral("Ce membre a déjà une place dans les cycles et ne peut pas être retiré."),
                      QStringLiteral("member_in_cycles"));
    // The contributions left at this point add up to nothing paid. They go before the membership
    // they refer to, so no contribution is left pointing at a member that is gone. The positions
    // of the others are not closed up.
    c.store().exec(QStringLiteral("DELETE FROM tontine_contributions WHERE member_id = ?"), {member.id});
    c.store().exec(QStringLiteral("DELETE FROM tontine_members WHERE id = ?"), {member.id});
    addEvent(c, m.tontine.id, QStringLiteral("Membre retiré"), member.name + QStringLiteral(" a quitté le groupe."));
    return done(QStringLiteral("Membre retiré."));
}

// POST /v1/tontines/{id}/reorder {members: [ids]}: the whole payout order,
// each member once.
SandboxReply reorder(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    // A missing field or one that is not an array gives an empty list, which fails the comparison
    // below because the group has members.
    const QJsonArray ids = c.body().value(QLatin1String("members")).toArray();
    QStringList order;
    for (const QJsonValue &id : ids)
        order.append(id.toString());
    QStringList known;
    for (const Member &member : m.members)
        known.append(member.id);
    // Sorted copies are compared so that order holds its sequence for the update. For members a, b
    // and c, the list c, a, b passes; a, b lacks one and a, a, b repeats one, so both are refused.
    // Pending and suspended members must be listed too.
    QStringList sorted = order;
    sorted.sort();
    known.sort();
    if (sorted != known)
        throw refusal(400, QStringLiteral("L’ordre doit citer chaque membre une fois."), QStringLiteral("invalid_order"));
    // The place in the list becomes the position: c, a, b gives c 0, a 1 and b 2. Positions run
    // from 0 without gaps afterwards, whatever removals had left. The ids were matched with this
    // group's members above, so filtering on the id is enough.
    for (qsizetype i = 0; i < order.size(); ++i)
        c.store().exec(QStringLiteral("UPDATE tontine_members SET position = ? WHERE id = ?"), {int(i), order.at(i)});
    addEvent(c, m.tontine.id, QStringLiteral("Ordre de passage"), caller.user.name() + QStringLiteral(" a modifié l’ordre."));
    return done(QStringLiteral("Ordre de passage modifié."));
}

} // namespace SandboxTontinesFeature
