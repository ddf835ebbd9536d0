// Tontines: the savings groups of the demo users, their members and their
// activity. The list holds the groups the caller belongs to (a pending
// join request included); the detail shows its inner lists to the active
// members only; a new group starts open with its creator as owner; an
// invitation text (zorvane:tontine:<id>) asks the manager to let the caller
// in. No money moves here: contributions of the running cycle are owed,
// none is paid yet.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_pdf.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

using namespace SandboxHandlers;

// Amani's running group with Bintou, and Bintou's public group whose
// invitation any demo user can paste.
const QString matongeId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000001");
const QString kalalaId = QStringLiteral("7d1e0000-0019-4a00-8000-000000000002");
const QString invitationPrefix = QStringLiteral("zorvane:tontine:");

struct TypeWord {
    const char *word;
    const char *label;
};
constexpr TypeWord typeWords[] = {
    {"rotating", "Rotative"},
    {"collective_savings", "Épargne collective"},
    {"solidarity", "Solidarité"},
    {"internal_credit", "Crédit interne"},
    {"auction", "Aux enchères"},
    {"investment", "Investissement"},
    {"merchant_stock", "Stock marchand"},
    {"school", "Scolaire"},
    {"locked", "Épargne bloquée"},
    {"mixed", "Mixte"},
};

// The creation keys kept as sent and given back in the record.
constexpr const char *settingKeys[] = {
    "min_approval_count", "quorum_count", "default_approval_hours", "target_amount", "closing_date",
    "lock_until",         "loan_interest_rate", "max_loan_amount",  "auction_rule",  "purpose_label",
    "product_name",       "supplier_name",
};

QString typeLabel(const QString &word)
{
    for (const TypeWord &type : typeWords)
        if (word == QLatin1String(type.word))
            return QString::fromUtf8(type.label);
    return word;
}

struct Tontine {
    QString id;
    QString managerId;
    QString name;
    QString type;
    QString description;
    qint64 contributionUnits = 0;
    QString currency;
    QString frequency;
    int maxMembers = 0;
    int cycleCount = 0;
    int currentCycle = 0;
    QString visibility;
    QString approvalMode;
    QString status;
    QString rules;
    QJsonObject settings;
    QString createdAt;
};

struct Member {
    QString id;
    QString userId;
    QString name;
    QString role;
    QString status;
    int position = 0;
};

const QString tontineColumns = QStringLiteral(
    "id, manager_id, name, tontine_type, description, contribution_units, currency, cycle_frequency, max_members,"
    " cycle_count, current_cycle, visibility, approval_mode, status, rules_text, settings, created_at");

Tontine readTontine(QSqlQuery &q)
{
    Tontine t;
    t.id = q.value(0).toString();
    t.managerId = q.value(1).toString();
    t.name = q.value(2).toString();
    t.type = q.value(3).toString();
    t.description = q.value(4).toString();
    t.contributionUnits = q.value(5).toLongLong();
    t.currency = q.value(6).toString();
    t.frequency = q.value(7).toString();
    t.maxMembers = q.value(8).toInt();
    t.cycleCount = q.value(9).toInt();
    t.currentCycle = q.value(10).toInt();
    t.visibility = q.value(11).toString();
    t.approvalMode = q.value(12).toString();
    t.status = q.value(13).toString();
    t.rules = q.value(14).toString();
    t.settings = QJsonDocument::fromJson(q.value(15).toString().toUtf8()).object();
    t.createdAt = q.value(16).toString();
    return t;
}

std::optional<Tontine> findTontine(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + tontineColumns + QStringLiteral(" FROM tontines WHERE id = ?"),
                                 {id});
    if (!q.next())
        return std::nullopt;
    return readTontine(q);
}

QList<Member> members(SandboxContext &c, const QString &tontineId)
{
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT m.id, m.user_id, u.first_name || ' ' || u.last_name, m.role, m.status, m.position"
                       " FROM tontine_members m JOIN users u ON u.id = m.user_id WHERE m.tontine_id = ?"
                       " ORDER BY m.position, m.joined_at"),
        {tontineId});
    QList<Member> list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString(), q.value(5).toInt()});
    return list;
}

std::optional<Member> membership(const QList<Member> &list, const QString &userId)
{
    for (const Member &m : list)
        if (m.userId == userId)
            return m;
    return std::nullopt;
}

qsizetype activeCount(const QList<Member> &list)
{
    return std::count_if(list.begin(), list.end(), [](const Member &m) { return m.status == u"active"; });
}

SandboxRefusal notFound()
{
    return refusal(404, QStringLiteral("Tontine introuvable."), QStringLiteral("tontine_not_found"));
}

// What the caller owes in the running cycle.
qint64 pendingUnits(const Tontine &t, const std::optional<Member> &me)
{
    return t.status == u"active" && me && me->status == u"active" ? t.contributionUnits : 0;
}

QJsonObject summary(const Tontine &t, const QList<Member> &list, const QString &userId)
{
    const std::optional<Member> me = membership(list, userId);
    const int cycles = t.cycleCount > 0 ? t.cycleCount : t.maxMembers;
    const double progress = cycles > 0 ? double(t.currentCycle) / cycles : 0.0;
    return {
        {QStringLiteral("tontine_id"), t.id},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("title"), t.name},
        {QStringLiteral("status"), t.status},
        {QStringLiteral("tontine_type"), t.type},
        {QStringLiteral("type_label"), typeLabel(t.type)},
        {QStringLiteral("contribution_amount"), SandboxMoney::text(t.contributionUnits)},
        {QStringLiteral("currency"), t.currency},
        {QStringLiteral("cycle_frequency"), t.frequency},
        {QStringLiteral("member_count"), int(activeCount(list))},
        {QStringLiteral("max_members"), t.maxMembers},
        {QStringLiteral("current_cycle"), t.currentCycle},
        {QStringLiteral("cycle_count"), cycles},
        {QStringLiteral("cycle_progress"), std::min(1.0, progress)},
        {QStringLiteral("my_pending_amount"), SandboxMoney::text(pendingUnits(t, me))},
        {QStringLiteral("my_role"), me ? me->role : QString()},
        {QStringLiteral("is_manager"), t.managerId == userId},
        {QStringLiteral("join_qr_payload"), invitationPrefix + t.id},
    };
}

void addEvent(SandboxContext &c, const QString &tontineId, const QString &title, const QString &message)
{
    c.store().exec(QStringLiteral("INSERT INTO tontine_events (tontine_id, title, message, created_at) VALUES (?, ?, ?, ?)"),
                   {tontineId, title, message, SandboxStore::now()});
}

// GET /v1/tontines
SandboxReply list(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + tontineColumns +
                                     QStringLiteral(" FROM tontines WHERE id IN (SELECT tontine_id FROM tontine_members"
                                                    " WHERE user_id = ?) ORDER BY created_at DESC"),
                                 {caller.user.id});
    QList<Tontine> found;
    while (q.next())
        found.append(readTontine(q));
    QJsonArray tontines;
    for (const Tontine &t : found)
        tontines.append(summary(t, members(c, t.id), caller.user.id));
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
    QList<Member> members;
    std::optional<Member> me;
    bool inner = false; // the caller is an active member
};

Visible visibleTontine(SandboxContext &c, const SandboxCaller &caller)
{
    const std::optional<Tontine> t = findTontine(c, c.param(u"id"));
    if (!t)
        throw notFound();
    Visible v{*t, members(c, t->id), std::nullopt, false};
    v.me = membership(v.members, caller.user.id);
    if (!v.me && t->visibility != u"public")
        throw notFound();
    v.inner = v.me && v.me->status == u"active";
    return v;
}

// GET /v1/tontines/{id}
SandboxReply detail(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Visible v = visibleTontine(c, caller);
    const Tontine &t = v.tontine;

    QJsonObject record = summary(t, v.members, caller.user.id);
    for (auto it = t.settings.begin(); it != t.settings.end(); ++it)
        record.insert(it.key(), it.value());
    record.insert(QStringLiteral("description"), t.description);
    record.insert(QStringLiteral("rules_text"), t.rules);
    record.insert(QStringLiteral("visibility"), t.visibility);
    record.insert(QStringLiteral("approval_mode"), t.approvalMode);
    record.insert(QStringLiteral("is_member"), v.me.has_value());
    record.insert(QStringLiteral("my_status"), v.me ? v.me->status : QString());
    record.insert(QStringLiteral("can_view_details"), v.inner);
    record.insert(QStringLiteral("total_collected"), SandboxMoney::text(0));
    record.insert(QStringLiteral("total_paid_out"), SandboxMoney::text(0));
    record.insert(QStringLiteral("created_at"), t.createdAt);
    if (!v.inner)
        record.remove(QStringLiteral("join_qr_payload"));

    QJsonArray memberRows, cycles, contributions, events;
    if (v.inner) {
        for (const Member &m : v.members)
            memberRows.append(QJsonObject{
                {QStringLiteral("member_id"), m.id},
                {QStringLiteral("user_id"), m.userId},
                {QStringLiteral("display_name"), m.name},
                {QStringLiteral("role"), m.role},
                {QStringLiteral("status"), m.status},
                {QStringLiteral("payout_position"), m.position + 1},
                {QStringLiteral("total_paid"), SandboxMoney::text(0)},
                {QStringLiteral("is_me"), m.userId == caller.user.id},
            });
        if (t.status == u"active") {
            QList<Member> active;
            for (const Member &m : v.members)
                if (m.status == u"active")
                    active.append(m);
            const qint64 expected = t.contributionUnits * active.size();
            for (int n = 1; n <= t.cycleCount && !active.isEmpty(); ++n) {
                const Member &beneficiary = active.at((n - 1) % active.size());
                cycles.append(QJsonObject{
                    {QStringLiteral("cycle_id"), t.id + QStringLiteral("-c") + QString::number(n)},
                    {QStringLiteral("cycle_number"), n},
                    {QStringLiteral("status"), n == t.currentCycle ? QStringLiteral("collecting") : QStringLiteral("scheduled")},
                    {QStringLiteral("beneficiary_name"), beneficiary.name},
                    {QStringLiteral("collection_progress"), 0},
                    {QStringLiteral("collected_amount"), SandboxMoney::text(0)},
                    {QStringLiteral("expected_amount"), SandboxMoney::text(expected)},
                });
            }
            for (const Member &m : active)
                contributions.append(QJsonObject{
                    {QStringLiteral("contribution_id"), t.id + QStringLiteral("-c") + QString::number(t.currentCycle) +
                                                            u'-' + QString::number(m.position + 1)},
                    {QStringLiteral("cycle_id"), t.id + QStringLiteral("-c") + QString::number(t.currentCycle)},
                    {QStringLiteral("cycle_number"), t.currentCycle},
                    {QStringLiteral("member_name"), m.name},
                    {QStringLiteral("is_me"), m.userId == caller.user.id},
                    {QStringLiteral("status"), QStringLiteral("pending")},
                    {QStringLiteral("amount_paid"), SandboxMoney::text(0)},
                    {QStringLiteral("required_amount"), SandboxMoney::text(t.contributionUnits)},
                    {QStringLiteral("remaining_amount"), SandboxMoney::text(t.contributionUnits)},
                    {QStringLiteral("currency"), t.currency},
                });
        }
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT title, message, created_at FROM tontine_events"
                                                    " WHERE tontine_id = ? ORDER BY seq DESC LIMIT 50"),
                                     {t.id});
        while (q.next())
            events.append(QJsonObject{{QStringLiteral("title"), q.value(0).toString()},
                                      {QStringLiteral("message"), q.value(1).toString()},
                                      {QStringLiteral("created_at"), q.value(2).toString()}});
    }
    return SandboxReply::ok({
        {QStringLiteral("tontine"), record},
        {QStringLiteral("members"), memberRows},
        {QStringLiteral("cycles"), cycles},
        {QStringLiteral("contributions"), contributions},
        {QStringLiteral("events"), events},
        {QStringLiteral("payouts"), QJsonArray{}},
        {QStringLiteral("bids"), QJsonArray{}},
        {QStringLiteral("requests"), QJsonArray{}},
        {QStringLiteral("request_votes"), QJsonArray{}},
        {QStringLiteral("loan_installments"), QJsonArray{}},
        {QStringLiteral("request_attachments"), QJsonArray{}},
    });
}

// A file name of plain letters, digits and underscores.
QString fileStem(const QString &name)
{
    QString stem = name.normalized(QString::NormalizationForm_D).toLower();
    static const QRegularExpression marks(QStringLiteral("\\p{M}"));
    static const QRegularExpression others(QStringLiteral("[^a-z0-9]+"));
    stem.remove(marks);
    stem.replace(others, QStringLiteral("_"));
    while (stem.startsWith(u'_'))
        stem.remove(0, 1);
    while (stem.endsWith(u'_'))
        stem.chop(1);
    return stem.isEmpty() ? QStringLiteral("tontine") : stem.left(40);
}

// GET /v1/tontines/{id}/report
SandboxReply report(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Visible v = visibleTontine(c, caller);
    if (!v.inner)
        throw refusal(403, QStringLiteral("Le rapport est réservé aux membres actifs de la tontine."),
                      QStringLiteral("tontine_report_forbidden"));
    const Tontine &t = v.tontine;
    const QString amount = SandboxMoney::text(t.contributionUnits);
    QStringList csv{QStringLiteral("membre;role;statut;ordre;cotisation;devise")};
    QStringList lines{QStringLiteral("Rapport de la tontine ") + t.name,
                      QStringLiteral("Cotisation par membre : ") + amount + u' ' + t.currency,
                      QStringLiteral("Cycle ") + QString::number(t.currentCycle) + u'/' + QString::number(t.cycleCount)};
    for (const Member &m : v.members) {
        csv.append(QStringList{m.name, m.role, m.status, QString::number(m.position + 1), amount, t.currency}.join(u';'));
        lines.append(QString::number(m.position + 1) + QStringLiteral(". ") + m.name + QStringLiteral(" (") + m.status +
                     u')');
    }
    const QString stem = QStringLiteral("rapport_") + fileStem(t.name);
    return SandboxReply::ok({
        {QStringLiteral("filename"), stem + QStringLiteral(".csv")},
        {QStringLiteral("csv"), csv.join(u'\n') + u'\n'},
        {QStringLiteral("pdf_filename"), stem + QStringLiteral(".pdf")},
        {QStringLiteral("pdf_base64"), QString::fromLatin1(SandboxPdf::textDocument(lines).toBase64())},
    });
}

QString requireWord(const QJsonObject &body, const char *key, std::initializer_list<const char *> words,
                    const char *fallback)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return QString::fromLatin1(fallback);
    const QString word = value.toString();
    for (const char *allowed : words)
        if (word == QLatin1String(allowed))
            return word;
    throw refusal(400, QStringLiteral("Valeur non prise en charge pour ") + QLatin1String(key) + u'.',
                  QStringLiteral("invalid_field"));
}

int requireCount(const QJsonObject &body, const char *key, int minimum, int maximum, int fallback,
                 const QString &message)
{
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return fallback;
    const double number = value.toDouble(-1);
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
    if (typeLabel(type) == type)
        throw refusal(400, QStringLiteral("Type de tontine non pris en charge."), QStringLiteral("invalid_type"));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const qint64 units = requireAmount(body.value(QLatin1String("contribution_amount")));
    requireCurrencyStep(units, currency);
    const QString frequency = requireWord(body, "cycle_frequency", {"weekly", "biweekly", "monthly"}, "monthly");
    const QString visibility = requireWord(body, "visibility", {"private", "public"}, "private");
    const QString approval = requireWord(body, "approval_mode", {"manager", "member_vote", "all_members"}, "manager");
    const int maxMembers = requireCount(body, "max_members", 2, 200, 12,
                                        QStringLiteral("Le nombre de membres doit aller de 2 à 200."));
    const int cycleCount = requireCount(body, "cycle_count", 0, 260, 0,
                                        QStringLiteral("Le nombre de cycles doit aller de 0 à 260."));
    const QString description = body.value(QLatin1String("description")).toString().trimmed().left(1000);
    const QString rules = body.value(QLatin1String("rules_text")).toString().trimmed().left(4000);
    QJsonObject settings;
    for (const char *key : settingKeys) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (value.isString())
            settings.insert(QLatin1String(key), value.toString().left(200));
        else if (value.isDouble() || value.isBool() || value.isNull())
            settings.insert(QLatin1String(key), value);
    }

    const QString id = newId();
    const QString now = SandboxStore::now();
    c.store().exec(QStringLiteral("INSERT INTO tontines (") + tontineColumns +
                       QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, 'open', ?, ?, ?)"),
                   {id, caller.user.id, name, type, description, units, currency, frequency, maxMembers,
                    cycleCount > 0 ? cycleCount : maxMembers, visibility, approval, rules,
                    QString::fromUtf8(QJsonDocument(settings).toJson(QJsonDocument::Compact)), now});
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, 'owner', 'active', 0, ?)"),
                   {newId(), id, caller.user.id, now});
    addEvent(c, id, QStringLiteral("Tontine créée"), caller.user.name() + QStringLiteral(" a créé le groupe."));
    c.console(QStringLiteral("Tontine créée : ") + name + QStringLiteral(" (") + id + u')');
    const std::optional<Tontine> created = findTontine(c, id);
    return SandboxReply::ok({{QStringLiteral("tontine"), summary(*created, members(c, id), caller.user.id)},
                             {QStringLiteral("message"), QStringLiteral("Tontine créée.")}});
}

// POST /v1/tontines/join-by-qr
SandboxReply joinByQr(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString payload = c.body().value(QLatin1String("qr_payload")).toString().trimmed();
    if (!payload.startsWith(invitationPrefix, Qt::CaseInsensitive) || payload.size() <= invitationPrefix.size())
        throw refusal(400, QStringLiteral("QR tontine invalide."), QStringLiteral("invalid_tontine_qr"));
    const std::optional<Tontine> t = findTontine(c, payload.mid(invitationPrefix.size()).trimmed());
    if (!t)
        throw notFound();
    if (t->status == u"completed" || t->status == u"cancelled")
        throw refusal(409, QStringLiteral("Cette tontine n’accepte plus de membres."), QStringLiteral("tontine_closed"));
    const QList<Member> list = members(c, t->id);
    if (const std::optional<Member> me = membership(list, caller.user.id)) {
        if (me->status == u"pending")
            throw refusal(409, QStringLiteral("Votre demande d’adhésion attend déjà le gestionnaire."),
                          QStringLiteral("join_request_pending"));
        throw refusal(409, QStringLiteral("Vous êtes déjà membre de cette tontine."), QStringLiteral("already_member"));
    }
    if (list.size() >= t->maxMembers)
        throw refusal(409, QStringLiteral("Cette tontine est complète."), QStringLiteral("tontine_full"));
    int position = 0;
    for (const Member &m : list)
        position = std::max(position, m.position + 1);
    c.store().exec(QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status, position, joined_at)"
                                  " VALUES (?, ?, ?, 'member', 'pending', ?, ?)"),
                   {newId(), t->id, caller.user.id, position, SandboxStore::now()});
    addEvent(c, t->id, QStringLiteral("Demande d’adhésion"),
             caller.user.name() + QStringLiteral(" demande à rejoindre le groupe."));
    c.notify(t->managerId, QStringLiteral("tontine_join_request"), QStringLiteral("Demande d’adhésion"),
             caller.user.name() + QStringLiteral(" demande à rejoindre ") + t->name + u'.');
    // The membership waits for the manager; the request itself is done (a
    // top-level "pending" status would read as an operation still running).
    return SandboxReply::ok({{QStringLiteral("member_status"), QStringLiteral("pending")},
                             {QStringLiteral("tontine_id"), t->id},
                             {QStringLiteral("message"), QStringLiteral("Demande envoyée au gestionnaire.")}});
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const QString created = SandboxStore::seedTime();
    const QString insertTontine = QStringLiteral("INSERT INTO tontines (") + tontineColumns +
                                  QStringLiteral(") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '{}', ?)");
    const QString insertMember = QStringLiteral("INSERT INTO tontine_members (id, tontine_id, user_id, role, status,"
                                                " position, joined_at) VALUES (?, ?, ?, ?, 'active', ?, ?)");
    const QString insertEvent =
        QStringLiteral("INSERT INTO tontine_events (tontine_id, title, message, created_at) VALUES (?, ?, ?, ?)");

    store.exec(insertTontine, {matongeId, amani.id, QStringLiteral("Likilimba Matonge"), QStringLiteral("rotating"),
                               QStringLiteral("Cotisation mensuelle des voisins de Matonge."), 25 * SandboxMoney::unitsPerWhole,
                               QStringLiteral("USD"), QStringLiteral("monthly"), 6, 6, 1, QStringLiteral("private"),
                               QStringLiteral("manager"), QStringLiteral("active"),
                               QStringLiteral("Cotisation avant le 5 du mois."), created});
    store.exec(insertMember, {QStringLiteral("7d1e0000-0019-4b00-8000-000000000011"), matongeId, amani.id,
                              QStringLiteral("owner"), 0, created});
    store.exec(insertMember, {QStringLiteral("7d1e0000-0019-4b00-8000-000000000012"), matongeId, bintou.id,
                              QStringLiteral("member"), 1, created});
    store.exec(insertEvent, {matongeId, QStringLiteral("Tontine créée"),
                             amani.displayName() + QStringLiteral(" a créé le groupe."), created});
    store.exec(insertEvent, {matongeId, QStringLiteral("Nouveau membre"),
                             bintou.displayName() + QStringLiteral(" a rejoint le groupe."), created});
    store.exec(insertEvent, {matongeId, QStringLiteral("Tontine activée"),
                             QStringLiteral("Le cycle 1 est ouvert aux cotisations."), created});

    store.exec(insertTontine, {kalalaId, bintou.id, QStringLiteral("Épargne scolaire Kalala"), QStringLiteral("school"),
                               QStringLiteral("Frais scolaires de la rentrée."), 50000 * SandboxMoney::unitsPerWhole,
                               QStringLiteral("CDF"), QStringLiteral("monthly"), 10, 10, 0, QStringLiteral("public"),
                               QStringLiteral("manager"), QStringLiteral("open"), QString(), created});
    store.exec(insertMember, {QStringLiteral("7d1e0000-0019-4b00-8000-000000000021"), kalalaId, bintou.id,
                              QStringLiteral("owner"), 0, created});
    store.exec(insertEvent, {kalalaId, QStringLiteral("Tontine créée"),
                             bintou.displayName() + QStringLiteral(" a créé le groupe."), created});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tontines");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontines (id TEXT PRIMARY KEY, manager_id TEXT NOT NULL,"
                       " name TEXT NOT NULL, tontine_type TEXT NOT NULL, description TEXT NOT NULL,"
                       " contribution_units INTEGER NOT NULL, currency TEXT NOT NULL, cycle_frequency TEXT NOT NULL,"
                       " max_members INTEGER NOT NULL, cycle_count INTEGER NOT NULL, current_cycle INTEGER NOT NULL,"
                       " visibility TEXT NOT NULL, approval_mode TEXT NOT NULL, status TEXT NOT NULL,"
                       " rules_text TEXT NOT NULL, settings TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_members (id TEXT PRIMARY KEY, tontine_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, role TEXT NOT NULL, status TEXT NOT NULL, position INTEGER NOT NULL,"
                       " joined_at TEXT NOT NULL, UNIQUE (tontine_id, user_id))"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS tontine_members_by_user ON tontine_members (user_id)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tontine_events (seq INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " tontine_id TEXT NOT NULL, title TEXT NOT NULL, message TEXT NOT NULL, created_at TEXT NOT NULL)"),
    };
    feature.seed = seed;
    feature.routes = {
        {"GET", "/v1/tontines", list},
        {"POST", "/v1/tontines", create},
        {"POST", "/v1/tontines/join-by-qr", joinByQr},
        {"GET", "/v1/tontines/{id}", detail},
        {"GET", "/v1/tontines/{id}/report", report},
    };
    return feature;
}()};

} // namespace
