#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_multipart.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cmath>
#include <tuple>

// Public votes: the list and one vote (each with a revision, so that a
// client that sends the revision it holds is told `unchanged`), the signed-in
// view of a vote (the caller's own candidature, his candidates marked), free
// ballots (PIN checked when given), paid ballots debited from the voter's
// wallet into the vote's revenue pot (once per idempotency key, PIN
// required), and candidatures as JSON or as a form with a photo, which the
// service then serves back under its own address.

namespace {

using namespace SandboxHandlers;

constexpr qint64 maxPhotoBytes = 5'242'880;
const QString photoPath = QStringLiteral("/v1/public/votes/photos/");

const QString voteColumns = QStringLiteral(
    "SELECT id, title, description, status, pricing_mode, currency, points_per_usd, free_points_per_vote,"
    " min_paid_units, competition_stage, scope_json, prizes_json, starts_at, submissions_open_until,"
    " max_total_points, criteria_json, revenue_units, result_final, ends_at, vote_type, max_candidates,"
    " competition_key, countdown_message, min_points, qualification_locked FROM votes ");

SandboxRefusal voteNotFound()
{
    return refusal(404, QStringLiteral("Scrutin introuvable."), QStringLiteral("vote_not_found"));
}

QJsonValue parsed(const QString &json)
{
    if (json.isEmpty())
        return QJsonValue();
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

QString hashOf(const QJsonObject &object)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QJsonDocument(object).toJson(QJsonDocument::Compact), QCryptographicHash::Sha256)
            .toHex());
}

// The prizes with the tier reached: the first one at the first paid ballot
// (45 % rule), each next one once the revenue reaches its threshold.
QJsonObject prizesOf(const QString &json, qint64 revenueUnits, bool finalized)
{
    QJsonObject prizes = parsed(json).toObject();
    if (prizes.isEmpty())
        return prizes;
    const QJsonArray tiers = prizes.value(QStringLiteral("tiers")).toArray();
    int active = -1;
    for (int i = 0; i < tiers.size(); ++i) {
        const qint64 threshold =
            SandboxMoney::parse(tiers.at(i).toObject().value(QStringLiteral("threshold_usd"))).value_or(0);
        if (revenueUnits >= threshold || (i == 0 && revenueUnits > 0))
            active = i;
    }
    prizes.insert(QStringLiteral("active_index"), active >= 0 ? QJsonValue(active) : QJsonValue());
    prizes.insert(QStringLiteral("finalized"), finalized);
    return prizes;
}

QJsonObject candidateJson(const QSqlQuery &q, const QString &viewerId)
{
    QJsonObject out{{QStringLiteral("candidate_id"), q.value(0).toString()},
                    {QStringLiteral("display_name"), q.value(1).toString()},
                    {QStringLiteral("status"), q.value(2).toString()},
                    {QStringLiteral("total_points"), q.value(3).toDouble()},
                    {QStringLiteral("tiktok_handle"), q.value(4).toString()},
                    {QStringLiteral("city"), q.value(5).toString()},
                    {QStringLiteral("bio"), q.value(6).toString()},
                    {QStringLiteral("social_links"), parsed(q.value(7).toString()).toObject()},
                    {QStringLiteral("is_mine"), !viewerId.isEmpty() && q.value(8).toString() == viewerId}};
    if (!q.value(9).toString().isEmpty())
        out.insert(QStringLiteral("qualified_province"), q.value(9).toString());
    if (q.value(10).toBool())
        out.insert(QStringLiteral("photo_url"), photoPath + q.value(0).toString());
    return out;
}

// One vote as the service shows it; `viewerId` empty for the public view.
QJsonObject voteJson(SandboxContext &c, const QSqlQuery &v, const QString &viewerId, bool managed = false)
{
    const QString id = v.value(0).toString();
    const QString status = v.value(3).toString();
    const bool finalized = v.value(17).toBool();
    QJsonObject vote{{QStringLiteral("vote_id"), id},
                     {QStringLiteral("title"), v.value(1).toString()},
                     {QStringLiteral("description"), v.value(2).toString()},
                     {QStringLiteral("status"), status},
                     {QStringLiteral("computed_status"), status},
                     {QStringLiteral("pricing_mode"), v.value(4).toString()},
                     {QStringLiteral("currency"), v.value(5).toString()},
                     {QStringLiteral("points_per_usd"), v.value(6).toDouble()},
                     {QStringLiteral("free_points_per_vote"), v.value(7).toDouble()},
                     {QStringLiteral("competition_stage"), v.value(9).toString()},
                     {QStringLiteral("geographic_scope"), parsed(v.value(10).toString())},
                     {QStringLiteral("max_total_points"), v.value(14).toDouble()},
                     {QStringLiteral("result_final"), finalized}};
    if (!v.value(8).isNull())
        vote.insert(QStringLiteral("min_paid_amount"), SandboxMoney::text(v.value(8).toLongLong()));
    if (!v.value(12).toString().isEmpty())
        vote.insert(QStringLiteral("starts_at"), v.value(12).toString());
    if (!v.value(13).toString().isEmpty())
        vote.insert(QStringLiteral("submissions_open_until"), v.value(13).toString());
    if (!v.value(18).toString().isEmpty())
        vote.insert(QStringLiteral("ends_at"), v.value(18).toString());
    vote.insert(QStringLiteral("vote_type"), v.value(19).toString().isEmpty() ? QStringLiteral("multi") : v.value(19).toString());
    if (!v.value(20).isNull())
        vote.insert(QStringLiteral("max_candidates"), v.value(20).toInt());
    if (!v.value(21).toString().isEmpty())
        vote.insert(QStringLiteral("competition_key"), v.value(21).toString());
    if (!v.value(22).toString().isEmpty())
        vote.insert(QStringLiteral("countdown_message"), v.value(22).toString());
    if (!v.value(23).toString().isEmpty())
        vote.insert(QStringLiteral("min_points_per_ballot"), v.value(23).toString());
    if (!v.value(15).toString().isEmpty())
        vote.insert(QStringLiteral("criteria"), parsed(v.value(15).toString()));
    const QJsonObject prizes = prizesOf(v.value(11).toString(), v.value(16).toLongLong(), finalized);
    if (!prizes.isEmpty())
        vote.insert(QStringLiteral("prizes"), prizes);
    // Open while the status says so and the deadline, when one is set, has
    // not passed (a zone-less deadline is a wall-clock time).
    QString until = v.value(13).toString().trimmed();
    until.replace(u' ', u'T');
    const QDateTime deadline = QDateTime::fromString(until, Qt::ISODate);
    const bool submissions = v.value(9).toString() != u"national_final"
        && (status == u"submissions" || status == u"countdown" || status == u"open")
        && (!deadline.isValid() || deadline > QDateTime::currentDateTime());
    vote.insert(QStringLiteral("candidate_submissions_open"), submissions);
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, display_name, status, total_points, tiktok_handle, city, bio, social_json, user_id,"
                       " qualified_province, photo IS NOT NULL FROM vote_candidates WHERE vote_id = ?"
                       " ORDER BY total_points DESC, created_at"),
        {id});
    QJsonArray candidates;
    double total = 0;
    int approved = 0;
    int all = 0;
    while (q.next()) {
        QJsonObject candidate = candidateJson(q, viewerId);
        total += q.value(3).toDouble();
        ++all;
        const bool mine = candidate.value(QStringLiteral("is_mine")).toBool();
        if (mine)
            vote.insert(QStringLiteral("my_candidate"), candidate);
        const bool isApproved = candidate.value(QStringLiteral("status")).toString() == u"approved";
        approved += isApproved ? 1 : 0;
        if (managed)
            candidate.insert(QStringLiteral("vote_id"), id);
        if (managed || mine || isApproved)
            candidates.append(candidate);
    }
    vote.insert(QStringLiteral("candidates"), candidates);
    if (managed) {
        const bool final = v.value(9).toString() == u"national_final";
        vote.insert(QStringLiteral("approved_candidates"), approved);
        vote.insert(QStringLiteral("total_candidates"), all);
        vote.insert(QStringLiteral("ballot_count"),
                    c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM vote_ballots WHERE vote_id = ?"), {id}).toInt());
        if (final)
            vote.insert(QStringLiteral("finalist_count"), approved);
        vote.insert(QStringLiteral("qualification_locked"), v.value(24).toInt() != 0);
        // A final's place and stage are fixed once its finalists are in;
        // a vote with ballots keeps its tiers.
        vote.insert(QStringLiteral("scope_editable"), !(final && approved > 0) && v.value(24).toInt() == 0);
        vote.insert(QStringLiteral("prize_tiers_editable"), v.value(4).toString() == u"paid");
    }
    vote.insert(QStringLiteral("total_points"), total);
    if (vote.value(QStringLiteral("max_total_points")).toDouble() > 0)
        vote.insert(QStringLiteral("points_progress"),
                    std::min(1.0, total / vote.value(QStringLiteral("max_total_points")).toDouble()));
    return vote;
}

QSqlQuery requireVote(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("WHERE id = ? AND status <> 'draft'"), {id});
    if (!q.next())
        throw voteNotFound();
    return q;
}

// The answer of one read: `unchanged` when the caller holds this revision.
SandboxReply withRevision(SandboxContext &c, QJsonObject payload)
{
    const QString revision = hashOf(payload);
    if (c.query(QStringLiteral("known_revision")) == revision)
        return SandboxReply::ok({{QStringLiteral("unchanged"), true}, {QStringLiteral("revision"), revision}});
    payload.insert(QStringLiteral("revision"), revision);
    return SandboxReply::ok(payload);
}

// GET /v1/public/votes
SandboxReply publicVotes(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("WHERE status <> 'draft' ORDER BY sort_order, id"));
    QJsonArray votes;
    while (q.next())
        votes.append(voteJson(c, q, QString()));
    return withRevision(c, {{QStringLiteral("votes"), votes}});
}

// GET /v1/public/votes/{id}
SandboxReply publicVote(SandboxContext &c)
{
    const QSqlQuery v = requireVote(c, c.param(u"id"));
    return withRevision(c, {{QStringLiteral("vote"), voteJson(c, v, QString())}});
}

// GET /v1/votes/{id}
SandboxReply vote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QSqlQuery v = requireVote(c, c.param(u"id"));
    return withRevision(c, {{QStringLiteral("vote"), voteJson(c, v, caller.user.id)}});
}

// GET /v1/public/votes/photos/{id}
SandboxReply candidatePhoto(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT photo, photo_type FROM vote_candidates WHERE id = ?"),
                                 {c.param(u"id")});
    if (!q.next() || q.value(0).isNull())
        throw refusal(404, QStringLiteral("Photo introuvable."), QStringLiteral("photo_not_found"));
    return SandboxReply::document(q.value(1).toByteArray(), q.value(0).toByteArray());
}

// POST /v1/votes/cast: a free ballot (PIN checked when given) or a paid one
// (PIN required, the amount debited into the vote's revenue).
SandboxReply cast(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    const QString voteId = body.value(QLatin1String("vote_id")).toString();
    const QString candidateId = body.value(QLatin1String("candidate_id")).toString();
    const QSqlQuery v = requireVote(c, voteId);
    if (v.value(3).toString() != u"open")
        throw refusal(409, QStringLiteral("Ce scrutin n’est pas ouvert au vote."), QStringLiteral("vote_not_open"));
    QSqlQuery candidate = c.store().exec(
        QStringLiteral("SELECT display_name FROM vote_candidates WHERE id = ? AND vote_id = ? AND status = 'approved'"),
        {candidateId, voteId});
    if (!candidate.next())
        throw refusal(404, QStringLiteral("Candidat introuvable."), QStringLiteral("candidate_not_found"));
    const QString name = candidate.value(0).toString();
    const bool paid = v.value(4).toString() == u"paid";
    const QString title = v.value(1).toString();
    const QString currency = v.value(5).toString();
    const double rate = v.value(6).toDouble();
    const double freePoints = v.value(7).toDouble();
    const QVariant minimum = v.value(8);
    {
        double points = freePoints;
        QString operation;
        QString reference;
        qint64 units = 0;
        if (paid) {
            c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
            units = requireAmount(body.value(QLatin1String("amount")));
            if (!minimum.isNull() && units < minimum.toLongLong())
                throw refusal(422, QStringLiteral("Montant inférieur au minimum du scrutin."),
                              QStringLiteral("amount_below_minimum"));
            const SandboxOperation op = SandboxLedger::move(
                c.store(), {.from = caller.user.accountId,
                            .to = SandboxLedger::pot(u"vote", voteId),
                            .currency = currency,
                            .units = units,
                            .kind = QStringLiteral("vote_payment"),
                            .fromText = QStringLiteral("Vote payant — %1").arg(title)});
            operation = op.id;
            reference = op.reference;
            points = double(units) / SandboxMoney::unitsPerWhole * rate;
        } else if (body.contains(QLatin1String("transaction_pin"))) {
            c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
        }
        const QString ballot = newId();
        c.store().exec(QStringLiteral("INSERT INTO vote_ballots (id, vote_id, candidate_id, user_id, points, amount_units,"
                                      " currency, operation_id, created_at, reference) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {ballot, voteId, candidateId, caller.user.id, points, units, currency,
                        operation.isEmpty() ? QVariant() : QVariant(operation),
                        SandboxStore::isoTime(QDateTime::currentDateTimeUtc()),
                        reference.isEmpty() ? QVariant() : QVariant(reference)});
        c.store().exec(QStringLiteral("UPDATE vote_candidates SET total_points = total_points + ? WHERE id = ?"),
                       {points, candidateId});
        c.console(QStringLiteral("Scrutin %1 : %2 pts pour %3").arg(title).arg(points).arg(name));
        QJsonObject answer{{QStringLiteral("ballot_id"), ballot},
                           {QStringLiteral("points"), points},
                           {QStringLiteral("vote"), QJsonObject{{QStringLiteral("vote_id"), voteId}}},
                           {QStringLiteral("candidate_id"), candidateId}};
        if (paid) {
            answer.insert(QStringLiteral("transaction_id"), operation);
            answer.insert(QStringLiteral("amount"), SandboxMoney::text(units));
            answer.insert(QStringLiteral("currency"), currency);
        }
        return SandboxReply::ok(answer);
    }
}

// The administration reads every vote, drafts included: root through
// /v1/root, the administrators through /v1/admin.
void requireVoteManager(const SandboxCaller &caller, bool rootOnly)
{
    const QString type = caller.user.userType;
    if (type == u"root" || (!rootOnly && (type == u"admin" || type == u"superadmin")))
        return;
    throw refusal(403, QStringLiteral("Accès réservé à l’administration Zorvane."), QStringLiteral("forbidden"));
}

QJsonObject managedVotes(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("ORDER BY sort_order, id"));
    QJsonArray votes;
    while (q.next()) {
        QJsonObject vote = voteJson(c, q, QString(), true);
        vote.insert(QStringLiteral("prize_tiers"),
                    vote.value(QStringLiteral("prizes")).toObject().value(QStringLiteral("tiers")).toArray());
        votes.append(vote);
    }
    return {{QStringLiteral("success"), true}, {QStringLiteral("votes"), votes}};
}

// GET /v1/root/votes
SandboxReply rootVotes(SandboxContext &c)
{
    requireVoteManager(c.authenticate(), true);
    return SandboxReply::ok(managedVotes(c));
}

// GET /v1/admin/votes
SandboxReply adminVotes(SandboxContext &c)
{
    requireVoteManager(c.authenticate(), false);
    return SandboxReply::ok(managedVotes(c));
}

QByteArray photoType(const QByteArray &bytes);
QString json(const QJsonObject &object);
QString json(const QJsonArray &array);

const QString prizeImagePath = QStringLiteral("/uploads/vote_prizes/");

SandboxRefusal invalid(const QString &message, const char *code)
{
    return refusal(422, message, QString::fromLatin1(code));
}

// The prize tiers as stored: each threshold above the one before, a title,
// and a gift worth 45 % of its threshold, rounded down to the cent. A tier
// given a new image in the form (`prize_image_<i>`) stores it; one without
// keeps its stored `image_url`.
QJsonArray storedTiers(SandboxContext &c, const QJsonValue &tiersValue)
{
    if (!tiersValue.isArray() || tiersValue.toArray().size() > 10)
        throw refusal(422, QStringLiteral("Paliers invalides."), QStringLiteral("invalid_prize_tiers"));
    const QJsonArray sent = tiersValue.toArray();
    QJsonArray tiers;
    qint64 previous = 0;
    for (int i = 0; i < sent.size(); ++i) {
        const QJsonObject tier = sent.at(i).toObject();
        const std::optional<qint64> threshold = SandboxMoney::parse(tier.value(QLatin1String("threshold_usd")));
        const QString title = tier.value(QLatin1String("title")).toString().trimmed();
        if (!threshold || *threshold <= previous || title.isEmpty())
            throw refusal(422, QStringLiteral("Paliers invalides."), QStringLiteral("invalid_prize_tiers"));
        previous = *threshold;
        const qint64 centUnits = SandboxMoney::unitsPerWhole / 100;
        QJsonObject stored{{QStringLiteral("title"), title},
                           {QStringLiteral("threshold_usd"), SandboxMoney::text(*threshold)},
                           {QStringLiteral("prize_usd"), SandboxMoney::text(*threshold / centUnits * 45 / 100 * centUnits)}};
        const SandboxFormPart *image = c.form() ? c.form()->part(QByteArray("prize_image_") + QByteArray::number(i)) : nullptr;
        if (image) {
            const QByteArray type = photoType(image->data);
            if (type.isEmpty() || image->data.size() > 716'800)
                throw refusal(422, QStringLiteral("Choisissez une image JPEG, PNG ou WebP."), QStringLiteral("invalid_image"));
            const QString name = newId() + u'.' + QString::fromLatin1(type.mid(6));
            c.store().exec(QStringLiteral("INSERT INTO vote_prize_images (name, type, data) VALUES (?, ?, ?)"),
                           {name, QString::fromLatin1(type), image->data});
            stored.insert(QStringLiteral("image_url"), prizeImagePath + name);
        } else {
            const QString kept = tier.value(QLatin1String("image_url")).toString();
            if (kept.startsWith(prizeImagePath))
                stored.insert(QStringLiteral("image_url"), kept);
        }
        tiers.append(stored);
    }
    return tiers;
}

QString prizesJson(const QString &current, const QJsonArray &tiers)
{
    QJsonObject prizes = parsed(current).toObject();
    prizes.insert(QStringLiteral("rule"), QStringLiteral("net_45_percent"));
    prizes.insert(QStringLiteral("tiers"), tiers);
    return QString::fromUtf8(QJsonDocument(prizes).toJson(QJsonDocument::Compact));
}

const QStringList voteStatuses{QStringLiteral("draft"), QStringLiteral("submissions"), QStringLiteral("countdown"),
                               QStringLiteral("open"), QStringLiteral("closed"), QStringLiteral("cancelled")};

// A vote time as the console sends it: a wall-clock text (with a blank or
// "T", seconds optional) kept with its figures, or an ISO time with a zone.
std::optional<QDateTime> voteTime(const QString &text)
{
    QString iso = text.trimmed();
    iso.replace(u' ', u'T');
    const QDateTime read = QDateTime::fromString(iso, Qt::ISODate);
    if (!read.isValid())
        return std::nullopt;
    return read;
}

QString requireVoteTime(const QJsonValue &value, const char *label)
{
    const QString text = value.toString().trimmed();
    if (!value.isString() || !voteTime(text))
        throw invalid(QStringLiteral("Date invalide : %1.").arg(QString::fromLatin1(label)), "invalid_vote_date");
    return text;
}

// The round of a vote: its stage, the competition key and the place.
struct VoteRound {
    QString stage;
    QString key;
    QJsonObject scope;
};

VoteRound requireRound(const QJsonObject &payload)
{
    VoteRound round;
    round.stage = payload.value(QLatin1String("competition_stage")).toString(QStringLiteral("standalone"));
    if (round.stage != u"standalone" && round.stage != u"provincial" && round.stage != u"national_final")
        throw invalid(QStringLiteral("Tour du scrutin inconnu."), "invalid_competition_stage");
    static const QRegularExpression keyPattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9_-]{0,63}")));
    static const QRegularExpression countryPattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
    if (round.stage != u"standalone") {
        round.key = payload.value(QLatin1String("competition_key")).toString();
        if (!keyPattern.match(round.key).hasMatch())
            throw invalid(QStringLiteral("Code commun du concours invalide."), "invalid_competition_key");
    }
    const QJsonObject scope = payload.value(QLatin1String("geographic_scope")).toObject();
    QString level = scope.value(QLatin1String("level")).toString(QStringLiteral("global"));
    if (round.stage == u"provincial")
        level = QStringLiteral("province");
    else if (round.stage == u"national_final")
        level = QStringLiteral("country");
    if (level != u"global" && level != u"country" && level != u"province" && level != u"city")
        throw invalid(QStringLiteral("Lieu du scrutin inconnu."), "invalid_geographic_scope");
    round.scope.insert(QStringLiteral("level"), level);
    if (level != u"global") {
        const QString country = scope.value(QLatin1String("country_code")).toString();
        if (!countryPattern.match(country).hasMatch())
            throw invalid(QStringLiteral("Saisissez un code pays de deux lettres."), "invalid_country_code");
        round.scope.insert(QStringLiteral("country_code"), country);
    }
    for (const char *part : {"province", "city"}) {
        const bool needed = QLatin1String(part) == QLatin1String("province") ? (level == u"province" || level == u"city")
                                                                              : level == u"city";
        if (!needed)
            continue;
        const QString text = scope.value(QLatin1String(part)).toString().trimmed();
        if (text.isEmpty() || text.toUcs4().size() > 80)
            throw invalid(QStringLiteral("Ce lieu est requis."), "invalid_geographic_scope");
        round.scope.insert(QString::fromLatin1(part), text);
    }
    return round;
}

int approvedCount(SandboxContext &c, const QString &voteId)
{
    return c.store()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM vote_candidates WHERE vote_id = ? AND status = 'approved'"), {voteId})
        .toInt();
}

// A national final is published only with at least two finalists.
void requireFinalStatus(SandboxContext &c, const QString &voteId, const QString &stage, const QString &status)
{
    if (stage == u"national_final" && status != u"draft" && status != u"cancelled" && approvedCount(c, voteId) < 2)
        throw refusal(409, QStringLiteral("Importez au moins deux finalistes avant de publier la finale."),
                      QStringLiteral("final_without_finalists"));
}

QString criteriaJson(const QString &text)
{
    QJsonArray criteria;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString label = line.section(u'=', 0, 0).trimmed();
        bool ok = false;
        const int percent = line.section(u'=', 1).trimmed().toInt(&ok);
        if (!label.isEmpty())
            criteria.append(QJsonObject{{QStringLiteral("label"), label}, {QStringLiteral("percent"), ok ? percent : 0}});
    }
    return criteria.isEmpty() ? QString() : json(criteria);
}

QString wallClock(const QDateTime &utc)
{
    // Kinshasa's wall clock, UTC+1 all year.
    return utc.toUTC().addSecs(3600).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

SandboxReply createVote(SandboxContext &c, const QJsonObject &payload)
{
    const QString title = payload.value(QLatin1String("title")).toString().trimmed();
    if (title.isEmpty())
        throw invalid(QStringLiteral("Titre requis"), "invalid_title");
    const QString pricing = payload.value(QLatin1String("pricing_mode")).toString();
    if (pricing != u"paid" && pricing != u"free")
        throw invalid(QStringLiteral("Mode de vote inconnu."), "invalid_pricing_mode");
    const bool paid = pricing == u"paid";
    const QString type = payload.value(QLatin1String("vote_type")).toString(QStringLiteral("multi"));
    if (type != u"multi" && type != u"duel")
        throw invalid(QStringLiteral("Type de vote inconnu."), "invalid_vote_type");
    const VoteRound round = requireRound(payload);
    const QString status = payload.value(QLatin1String("status")).toString(QStringLiteral("submissions"));
    if (!voteStatuses.contains(status) || (round.stage == u"national_final" && status != u"draft"))
        throw invalid(QStringLiteral("Statut invalide."), "invalid_status");
    const double rate = payload.value(QLatin1String("points_per_usd")).toDouble(10);
    if (paid && !(rate > 0))
        throw invalid(QStringLiteral("Points par dollar invalides."), "invalid_points_per_usd");
    QVariant minimum;
    if (paid) {
        // The console sends the minimum as a JSON number (1.0), or as a text.
        const QJsonValue sent = payload.value(QLatin1String("min_paid_amount"));
        const std::optional<qint64> units = sent.isDouble()
            ? SandboxMoney::parseText(QString::number(sent.toDouble(), 'f', QLocale::FloatingPointShortest))
            : SandboxMoney::parse(sent);
        if (!units)
            throw invalid(QStringLiteral("Minimum USD invalide."), "invalid_min_paid_amount");
        minimum = *units;
    }
    QString minPoints;
    if (paid && payload.contains(QLatin1String("min_points_per_ballot"))) {
        static const QRegularExpression pattern(
            QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{1,14}(?:\\.[0-9]{1,4})?")));
        minPoints = payload.value(QLatin1String("min_points_per_ballot")).toString();
        if (!pattern.match(minPoints).hasMatch() || !minPoints.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            throw invalid(QStringLiteral("Saisissez un nombre positif avec jusqu’à 4 décimales."), "invalid_min_points");
    }
    QVariant maxCandidates;
    if (payload.contains(QLatin1String("max_candidates"))) {
        const int max = payload.value(QLatin1String("max_candidates")).toInt(0);
        if (max < 1)
            throw invalid(QStringLiteral("Limite de candidats invalide."), "invalid_max_candidates");
        maxCandidates = max;
    }
    const int startsIn = payload.value(QLatin1String("starts_in_hours")).toInt(24);
    const int duration = payload.value(QLatin1String("duration_hours")).toInt(72);
    if (duration < 1)
        throw invalid(QStringLiteral("La fin du vote doit etre apres le debut."), "invalid_vote_dates");
    const QJsonArray tiers = paid && payload.contains(QLatin1String("prize_tiers"))
        ? storedTiers(c, payload.value(QLatin1String("prize_tiers")))
        : QJsonArray();
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(qint64(startsIn) * 3600);
    const QString id = newId();
    const int order = c.store().scalar(QStringLiteral("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM votes")).toInt();
    c.store().exec(
        QStringLiteral("INSERT INTO votes (id, sort_order, title, description, status, pricing_mode, currency, points_per_usd,"
                       " free_points_per_vote, min_paid_units, competition_stage, scope_json, prizes_json, starts_at,"
                       " submissions_open_until, max_total_points, criteria_json, revenue_units, result_final, ends_at,"
                       " vote_type, max_candidates, competition_key, countdown_message, min_points)"
                       " VALUES (?, ?, ?, ?, ?, ?, 'USD', ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, ?, ?, ?, ?, ?)"),
        {id, order, title, payload.value(QLatin1String("description")).toString().trimmed(), status, pricing,
         paid ? rate : 0.0, paid ? 0.0 : 1.0, minimum, round.stage, json(round.scope),
         tiers.isEmpty() ? QString() : prizesJson(QString(), tiers), wallClock(start), wallClock(start),
         criteriaJson(payload.value(QLatin1String("criteria_text")).toString()),
         wallClock(start.addSecs(qint64(duration) * 3600)), type, maxCandidates,
         round.key.isEmpty() ? QVariant() : QVariant(round.key), payload.value(QLatin1String("countdown_message")).toString(),
         minPoints.isEmpty() ? QVariant() : QVariant(minPoints)});
    c.console(QStringLiteral("Scrutin créé : %1 (%2)").arg(title, status));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), id}});
}

// The control changes of an existing vote, sent with all its settings:
// status, dates, title and texts, and its round while that may change.
SandboxReply controlVote(SandboxContext &c, const QJsonObject &payload, const QString &voteId, const QString &stage)
{
    QString newStage = stage;
    if (payload.contains(QLatin1String("competition_stage"))) {
        const VoteRound round = requireRound(payload);
        if (round.stage != stage || payload.contains(QLatin1String("geographic_scope"))) {
            const QJsonObject managed = [&] {
                QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("WHERE id = ?"), {voteId});
                q.next();
                return voteJson(c, q, QString(), true);
            }();
            const QJsonObject storedScope = managed.value(QStringLiteral("geographic_scope")).toObject();
            const bool same = round.stage == stage && round.scope == storedScope
                && round.key == managed.value(QStringLiteral("competition_key")).toString();
            if (!same && !managed.value(QStringLiteral("scope_editable")).toBool())
                throw refusal(409, QStringLiteral("Le lieu et le tour de ce scrutin ne peuvent plus changer."),
                              QStringLiteral("scope_locked"));
            c.store().exec(QStringLiteral("UPDATE votes SET competition_stage = ?, competition_key = ?, scope_json = ? WHERE id = ?"),
                           {round.stage, round.key.isEmpty() ? QVariant() : QVariant(round.key), json(round.scope), voteId});
            newStage = round.stage;
        }
    }
    const QString status = payload.value(QLatin1String("status")).toString();
    if (!voteStatuses.contains(status))
        throw invalid(QStringLiteral("Statut invalide."), "invalid_status");
    requireFinalStatus(c, voteId, newStage, status);
    QString start;
    QString end;
    if (payload.contains(QLatin1String("starts_at")))
        start = requireVoteTime(payload.value(QLatin1String("starts_at")), "début");
    if (payload.contains(QLatin1String("ends_at")))
        end = requireVoteTime(payload.value(QLatin1String("ends_at")), "fin");
    if (!start.isEmpty() && !end.isEmpty() && !(*voteTime(end) > *voteTime(start)))
        throw invalid(QStringLiteral("La fin du vote doit etre apres le debut."), "invalid_vote_dates");
    QString until;
    if (payload.contains(QLatin1String("submissions_open_until")))
        until = requireVoteTime(payload.value(QLatin1String("submissions_open_until")), "candidatures");
    const QString title = payload.value(QLatin1String("title")).toString().trimmed();
    c.store().exec(QStringLiteral("UPDATE votes SET status = ?,"
                                  " starts_at = COALESCE(NULLIF(?, ''), starts_at),"
                                  " ends_at = COALESCE(NULLIF(?, ''), ends_at),"
                                  " submissions_open_until = COALESCE(NULLIF(?, ''), submissions_open_until),"
                                  " title = COALESCE(NULLIF(?, ''), title) WHERE id = ?"),
                   {status, start, end, until, title, voteId});
    c.console(QStringLiteral("Scrutin %1 : statut %2, début %3, fin %4, candidatures %5")
                  .arg(voteId, status, start, end, until));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), voteId}});
}

// POST …/votes/create: without `vote_id` a new vote; with only `vote_id`
// and `prize_tiers`, the vote's prize tiers (as JSON or as a form whose
// `payload` is the JSON); with the vote's settings, its control changes.
SandboxReply saveVote(SandboxContext &c, bool rootOnly)
{
    requireVoteManager(c.authenticate(), rootOnly);
    QJsonObject payload = c.body();
    if (const SandboxForm *form = c.form())
        payload = QJsonDocument::fromJson(form->text("payload").toUtf8()).object();
    const QString voteId = payload.value(QLatin1String("vote_id")).toString();
    if (!payload.contains(QLatin1String("vote_id")))
        return createVote(c, payload);
    QSqlQuery v = c.store().exec(QStringLiteral("SELECT prizes_json, competition_stage FROM votes WHERE id = ?"), {voteId});
    if (voteId.isEmpty() || !v.next())
        throw voteNotFound();
    const QStringList keys = payload.keys();
    if (keys.size() > 2 || !payload.contains(QLatin1String("prize_tiers")))
        return controlVote(c, payload, voteId, v.value(1).toString());
    const QJsonArray tiers = storedTiers(c, payload.value(QLatin1String("prize_tiers")));
    c.store().exec(QStringLiteral("UPDATE votes SET prizes_json = ? WHERE id = ?"), {prizesJson(v.value(0).toString(), tiers), voteId});
    c.console(QStringLiteral("Paliers du scrutin %1 : %2").arg(voteId).arg(tiers.size()));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), voteId}});
}

QSqlQuery requireManagedVote(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("WHERE id = ?"), {id});
    if (id.isEmpty() || !q.next())
        throw voteNotFound();
    return q;
}

// POST …/votes/status {vote_id, status}
SandboxReply voteStatus(SandboxContext &c, bool rootOnly)
{
    requireVoteManager(c.authenticate(), rootOnly);
    const QString voteId = c.body().value(QLatin1String("vote_id")).toString();
    const QString status = c.body().value(QLatin1String("status")).toString();
    const QSqlQuery v = requireManagedVote(c, voteId);
    if (!voteStatuses.contains(status))
        throw invalid(QStringLiteral("Statut invalide."), "invalid_status");
    requireFinalStatus(c, voteId, v.value(9).toString(), status);
    c.store().exec(QStringLiteral("UPDATE votes SET status = ? WHERE id = ?"), {status, voteId});
    c.console(QStringLiteral("Scrutin %1 : statut %2").arg(v.value(1).toString(), status));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), voteId},
                                        {QStringLiteral("status"), status}});
}

// POST …/votes/candidate-status {candidate_id, status}
SandboxReply candidateStatus(SandboxContext &c, bool rootOnly)
{
    requireVoteManager(c.authenticate(), rootOnly);
    const QString candidateId = c.body().value(QLatin1String("candidate_id")).toString();
    const QString status = c.body().value(QLatin1String("status")).toString();
    if (status != u"approved" && status != u"rejected" && status != u"pending")
        throw invalid(QStringLiteral("Statut de candidature invalide."), "invalid_candidate_status");
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT c.vote_id, c.display_name, v.competition_stage, v.qualification_locked"
                                                " FROM vote_candidates c JOIN votes v ON v.id = c.vote_id WHERE c.id = ?"),
                                 {candidateId});
    if (candidateId.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Candidat introuvable."), QStringLiteral("candidate_not_found"));
    if (q.value(2).toString() == u"national_final" || q.value(3).toInt() != 0)
        throw refusal(409, QStringLiteral("Les candidats de ce scrutin ne peuvent plus changer."),
                      QStringLiteral("qualification_locked"));
    c.store().exec(QStringLiteral("UPDATE vote_candidates SET status = ? WHERE id = ?"), {status, candidateId});
    c.console(QStringLiteral("Candidature de %1 : %2").arg(q.value(1).toString(), status));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("candidate_id"), candidateId},
                                        {QStringLiteral("vote_id"), q.value(0).toString()}, {QStringLiteral("status"), status}});
}

// POST …/votes/reset {vote_id, reset_candidates, status}: the counted
// ballots no longer count and the candidates' points go back to zero. No
// money moves: paid ballots stay in the vote's register and revenue.
SandboxReply resetVote(SandboxContext &c, bool rootOnly)
{
    requireVoteManager(c.authenticate(), rootOnly);
    const QJsonObject &body = c.body();
    const QString voteId = body.value(QLatin1String("vote_id")).toString();
    const QSqlQuery v = requireManagedVote(c, voteId);
    const QString status = body.value(QLatin1String("status")).toString();
    if (!voteStatuses.contains(status) || !body.value(QLatin1String("reset_candidates")).isBool())
        throw invalid(QStringLiteral("Réinitialisation invalide."), "invalid_reset");
    if (v.value(9).toString() == u"national_final" || v.value(24).toInt() != 0)
        throw refusal(409, QStringLiteral("Ce scrutin ne peut plus être réinitialisé."), QStringLiteral("qualification_locked"));
    c.store().exec(QStringLiteral("UPDATE vote_ballots SET points = 0 WHERE vote_id = ?"), {voteId});
    c.store().exec(QStringLiteral("UPDATE vote_candidates SET total_points = 0 WHERE vote_id = ?"), {voteId});
    if (body.value(QLatin1String("reset_candidates")).toBool())
        c.store().exec(QStringLiteral("UPDATE vote_candidates SET status = 'pending' WHERE vote_id = ?"), {voteId});
    c.store().exec(QStringLiteral("UPDATE votes SET status = ? WHERE id = ?"), {status, voteId});
    c.console(QStringLiteral("Scrutin %1 réinitialisé (%2)").arg(v.value(1).toString(), status));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), voteId}});
}

// The winners of the chosen provincial rounds of a final: the approved
// candidate with the most points of each round. Refused unless the final is
// a national final in draft without finalists and every round is a closed
// provincial round of its competition and country.
struct FinalistsReview {
    QJsonArray finalists;
    QStringList candidateIds;
    QString sha256;
};

FinalistsReview reviewFinalists(SandboxContext &c, const QString &voteId, const QJsonValue &idsValue)
{
    const QSqlQuery final = requireManagedVote(c, voteId);
    if (final.value(9).toString() != u"national_final" || final.value(3).toString() != u"draft" || approvedCount(c, voteId) > 0)
        throw refusal(409, QStringLiteral("Cette finale a déjà ses finalistes ou n’est plus en brouillon."),
                      QStringLiteral("final_not_open"));
    const QString key = final.value(21).toString();
    const QString country = parsed(final.value(10).toString()).toObject().value(QLatin1String("country_code")).toString();
    QStringList ids;
    for (const QJsonValue &id : idsValue.toArray())
        ids.append(id.toString());
    if (!idsValue.isArray() || ids.size() < 2 || ids.removeDuplicates() > 0)
        throw invalid(QStringLiteral("Choisissez au moins deux scrutins provinciaux."), "invalid_provincial_votes");
    FinalistsReview review;
    for (const QString &id : std::as_const(ids)) {
        QSqlQuery round = c.store().exec(voteColumns + QStringLiteral("WHERE id = ?"), {id});
        if (!round.next() || round.value(3).toString() != u"closed" || round.value(9).toString() != u"provincial"
            || round.value(21).toString() != key
            || parsed(round.value(10).toString()).toObject().value(QLatin1String("country_code")).toString() != country)
            throw refusal(409, QStringLiteral("Un scrutin choisi n’est pas un tour provincial clôturé de ce concours."),
                          QStringLiteral("invalid_provincial_vote"));
        QSqlQuery winner = c.store().exec(
            QStringLiteral("SELECT c.id, c.display_name, c.total_points,"
                           " (SELECT COUNT(*) FROM vote_ballots b WHERE b.candidate_id = c.id)"
                           " FROM vote_candidates c WHERE c.vote_id = ? AND c.status = 'approved'"
                           " ORDER BY c.total_points DESC, c.created_at LIMIT 1"),
            {id});
        if (!winner.next())
            throw refusal(409, QStringLiteral("Un scrutin choisi n’a pas de gagnant."), QStringLiteral("round_without_winner"));
        review.candidateIds.append(winner.value(0).toString());
        review.finalists.append(QJsonObject{
            {QStringLiteral("source_vote_id"), id},
            {QStringLiteral("display_name"), winner.value(1).toString()},
            {QStringLiteral("province"), parsed(round.value(10).toString()).toObject().value(QLatin1String("province")).toString()},
            {QStringLiteral("total_points"), QString::number(winner.value(2).toDouble(), 'f', QLocale::FloatingPointShortest)},
            {QStringLiteral("ballot_count"), winner.value(3).toInt()}});
    }
    // The hash binds the final, the rounds in their order and their winners.
    const QByteArray basis = (voteId + u'\n' + ids.join(u',') + u'\n' + review.candidateIds.join(u',')).toUtf8();
    review.sha256 = QString::fromLatin1(QCryptographicHash::hash(basis, QCryptographicHash::Sha256).toHex());
    return review;
}

// POST /v1/root/votes/finalists/preview {vote_id, provincial_vote_ids}
SandboxReply previewFinalists(SandboxContext &c)
{
    requireVoteManager(c.authenticate(), true);
    const QJsonObject &body = c.body();
    const FinalistsReview review =
        reviewFinalists(c, body.value(QLatin1String("vote_id")).toString(), body.value(QLatin1String("provincial_vote_ids")));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true},
                                        {QStringLiteral("review_sha256"), review.sha256},
                                        {QStringLiteral("finalists"), review.finalists}});
}

// POST /v1/root/votes/finalists/import {vote_id, provincial_vote_ids,
// review_sha256, confirm}: exactly the reviewed winners, once; they start
// at zero points and their rounds are locked.
SandboxReply importFinalists(SandboxContext &c)
{
    requireVoteManager(c.authenticate(), true);
    const QJsonObject &body = c.body();
    if (body.value(QLatin1String("confirm")) != QJsonValue(true))
        throw invalid(QStringLiteral("Confirmez l’import des finalistes."), "confirmation_required");
    const QString voteId = body.value(QLatin1String("vote_id")).toString();
    const FinalistsReview review = reviewFinalists(c, voteId, body.value(QLatin1String("provincial_vote_ids")));
    if (body.value(QLatin1String("review_sha256")).toString() != review.sha256)
        throw refusal(409, QStringLiteral("La liste des finalistes a changé. Vérifiez-la de nouveau."),
                      QStringLiteral("review_mismatch"));
    const QJsonArray ids = body.value(QLatin1String("provincial_vote_ids")).toArray();
    for (int i = 0; i < review.candidateIds.size(); ++i) {
        QSqlQuery source = c.store().exec(
            QStringLiteral("SELECT user_id, display_name, tiktok_handle, city, bio, social_json FROM vote_candidates WHERE id = ?"),
            {review.candidateIds.at(i)});
        source.next();
        c.store().exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, user_id, display_name, status, total_points,"
                                      " tiktok_handle, city, bio, social_json, qualified_province, created_at)"
                                      " VALUES (?, ?, ?, ?, 'approved', 0, ?, ?, ?, ?, ?, ?)"),
                       {newId(), voteId, source.value(0), source.value(1), source.value(2), source.value(3), source.value(4),
                        source.value(5), review.finalists.at(i).toObject().value(QLatin1String("province")).toString(),
                        SandboxStore::isoTime(QDateTime::currentDateTimeUtc())});
        c.store().exec(QStringLiteral("UPDATE votes SET qualification_locked = 1 WHERE id = ?"), {ids.at(i).toString()});
    }
    c.console(QStringLiteral("Finale %1 : %2 finalistes importés").arg(voteId).arg(review.candidateIds.size()));
    const QSqlQuery updated = requireManagedVote(c, voteId);
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true},
                                        {QStringLiteral("vote"), voteJson(c, updated, QString(), true)}});
}

SandboxReply saveRootVote(SandboxContext &c) { return saveVote(c, true); }
SandboxReply saveAdminVote(SandboxContext &c) { return saveVote(c, false); }
SandboxReply rootVoteStatus(SandboxContext &c) { return voteStatus(c, true); }
SandboxReply adminVoteStatus(SandboxContext &c) { return voteStatus(c, false); }
SandboxReply rootCandidateStatus(SandboxContext &c) { return candidateStatus(c, true); }
SandboxReply adminCandidateStatus(SandboxContext &c) { return candidateStatus(c, false); }
SandboxReply rootResetVote(SandboxContext &c) { return resetVote(c, true); }
SandboxReply adminResetVote(SandboxContext &c) { return resetVote(c, false); }

// GET /uploads/vote_prizes/{name}
SandboxReply prizeImage(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT data, type FROM vote_prize_images WHERE name = ?"), {c.param(u"name")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Image introuvable."), QStringLiteral("image_not_found"));
    return SandboxReply::document(q.value(1).toByteArray(), q.value(0).toByteArray());
}

constexpr int financePageSize = 5;

// GET /v1/root/votes/{id}/finance?page=: the totals per currency of the
// ballots and one page of the register of the paid ones, newest first.
SandboxReply voteFinance(SandboxContext &c)
{
    requireVoteManager(c.authenticate(), true);
    const QString voteId = c.param(u"id");
    QSqlQuery v = c.store().exec(QStringLiteral("SELECT title FROM votes WHERE id = ?"), {voteId});
    if (!v.next())
        throw voteNotFound();
    bool ok = false;
    int page = c.query(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    QJsonArray currencies;
    QSqlQuery totals = c.store().exec(
        QStringLiteral("SELECT currency,"
                       " COALESCE(SUM(CASE WHEN amount_units > 0 THEN amount_units ELSE 0 END), 0),"
                       " COALESCE(SUM(refunded_units), 0),"
                       " COALESCE(SUM(CASE WHEN amount_units > 0 AND reconciliation NOT IN ('collected', 'refunded')"
                       " THEN amount_units ELSE 0 END), 0),"
                       " SUM(CASE WHEN amount_units > 0 AND reconciliation IN ('collected', 'refunded') THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN amount_units > 0 THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN amount_units = 0 THEN 1 ELSE 0 END)"
                       " FROM vote_ballots WHERE vote_id = ? GROUP BY currency ORDER BY currency"),
        {voteId});
    while (totals.next()) {
        const qint64 gross = totals.value(1).toLongLong();
        const qint64 refunded = totals.value(2).toLongLong();
        currencies.append(QJsonObject{{QStringLiteral("currency"), totals.value(0).toString()},
                                      {QStringLiteral("gross_collected"), SandboxMoney::text(gross)},
                                      {QStringLiteral("refunded"), SandboxMoney::text(refunded)},
                                      {QStringLiteral("net_collected"), SandboxMoney::text(gross - refunded)},
                                      {QStringLiteral("unreconciled_amount"), SandboxMoney::text(totals.value(3).toLongLong())},
                                      {QStringLiteral("reconciled_ballots"), totals.value(4).toLongLong()},
                                      {QStringLiteral("paid_ballots"), totals.value(5).toLongLong()},
                                      {QStringLiteral("free_ballots"), totals.value(6).toLongLong()}});
    }
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT b.reconciliation, b.amount_units, b.currency, b.created_at, b.reference, b.user_id,"
                       " b.operation_id, b.refunded_units FROM vote_ballots b WHERE b.vote_id = ? AND b.amount_units > 0"
                       " ORDER BY b.created_at DESC, b.id LIMIT ? OFFSET ?"),
        {voteId, financePageSize + 1, (page - 1) * financePageSize});
    QJsonArray receipts;
    bool hasNext = false;
    while (q.next()) {
        if (receipts.size() == financePageSize) {
            hasNext = true;
            break;
        }
        QJsonObject receipt{{QStringLiteral("reconciliation_status"), q.value(0).toString()},
                            {QStringLiteral("amount"), SandboxMoney::text(q.value(1).toLongLong())},
                            {QStringLiteral("currency"), q.value(2).toString()},
                            {QStringLiteral("created_at"), q.value(3).toString()}};
        if (!q.value(4).toString().isEmpty())
            receipt.insert(QStringLiteral("reference"), q.value(4).toString());
        for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
            if (user.id == q.value(5).toString())
                receipt.insert(QStringLiteral("account_label"),
                               user.firstName + u' ' + user.lastName + QStringLiteral(" · ") + user.accountNumber);
        }
        if (!q.value(6).toString().isEmpty())
            receipt.insert(QStringLiteral("credit_entry_id"), q.value(6).toString());
        if (q.value(7).toLongLong() > 0)
            receipt.insert(QStringLiteral("refunded_amount"), SandboxMoney::text(q.value(7).toLongLong()));
        receipts.append(receipt);
    }
    const QJsonObject finance{{QStringLiteral("vote_id"), voteId},
                              {QStringLiteral("title"), v.value(0).toString()},
                              {QStringLiteral("currencies"), currencies},
                              {QStringLiteral("receipts"), receipts},
                              {QStringLiteral("pagination"), QJsonObject{{QStringLiteral("page"), page},
                                                                         {QStringLiteral("has_next"), hasNext}}}};
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("finance"), finance}});
}

QString fieldText(SandboxContext &c, const char *key)
{
    if (const SandboxForm *form = c.form())
        return form->text(key).trimmed();
    return c.body().value(QLatin1String(key)).toString().trimmed();
}

QJsonObject fieldObject(SandboxContext &c, const char *key)
{
    if (const SandboxForm *form = c.form())
        return QJsonDocument::fromJson(form->text(key).toUtf8()).object();
    return c.body().value(QLatin1String(key)).toObject();
}

QByteArray photoType(const QByteArray &bytes)
{
    if (isFormPicture(bytes))
        return formPictureType(bytes);
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return "image/webp";
    return QByteArray();
}

// POST /v1/votes/candidates/submit (JSON, or a form with `photo`)
SandboxReply submitCandidate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString voteId = fieldText(c, "vote_id");
    const QSqlQuery v = requireVote(c, voteId);
    const QString status = v.value(3).toString();
    if (v.value(9).toString() == u"national_final"
        || (status != u"submissions" && status != u"countdown" && status != u"open"))
        throw refusal(409, QStringLiteral("Les candidatures sont fermées pour ce scrutin."),
                      QStringLiteral("submissions_closed"));
    QByteArray photo;
    QByteArray type;
    if (const SandboxForm *form = c.form()) {
        if (const SandboxFormPart *part = form->part("photo")) {
            type = photoType(part->data);
            if (part->data.isEmpty() || part->data.size() > maxPhotoBytes || type.isEmpty())
                throw refusal(422, QStringLiteral("Photo JPEG, PNG ou WebP de 5 Mo maximum."),
                              QStringLiteral("invalid_candidate_photo"));
            photo = part->data;
        }
    }
    QSqlQuery existing = c.store().exec(
        QStringLiteral("SELECT id, status FROM vote_candidates WHERE vote_id = ? AND user_id = ?"), {voteId, caller.user.id});
    const QString social = QString::fromUtf8(QJsonDocument(fieldObject(c, "social_links")).toJson(QJsonDocument::Compact));
    QString id;
    if (existing.next()) {
        if (existing.value(1).toString() == u"approved")
            throw refusal(409, QStringLiteral("Votre candidature est déjà validée."), QStringLiteral("candidate_approved"));
        id = existing.value(0).toString();
        c.store().exec(QStringLiteral("UPDATE vote_candidates SET status = 'pending', tiktok_handle = ?, city = ?, bio = ?,"
                                      " social_json = ? WHERE id = ?"),
                       {fieldText(c, "tiktok_handle"), fieldText(c, "city"), fieldText(c, "bio"), social, id});
    } else {
        id = newId();
        c.store().exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, user_id, display_name, status, total_points,"
                                      " tiktok_handle, city, bio, social_json, created_at)"
                                      " VALUES (?, ?, ?, ?, 'pending', 0, ?, ?, ?, ?, ?)"),
                       {id, voteId, caller.user.id, caller.user.name(), fieldText(c, "tiktok_handle"),
                        fieldText(c, "city"), fieldText(c, "bio"), social,
                        SandboxStore::isoTime(QDateTime::currentDateTimeUtc())});
    }
    if (!photo.isEmpty())
        c.store().exec(QStringLiteral("UPDATE vote_candidates SET photo = ?, photo_type = ? WHERE id = ?"),
                       {photo, type, id});
    c.console(QStringLiteral("Candidature de %1 reçue pour le scrutin %2").arg(caller.user.name(), v.value(1).toString()));
    return SandboxReply::ok({{QStringLiteral("candidate_id"), id},
                             {QStringLiteral("vote_id"), voteId},
                             {QStringLiteral("status"), QStringLiteral("pending")}});
}

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString json(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

void seed(SandboxStore &store)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 whole = SandboxMoney::unitsPerWhole;
    const QString insertVote = QStringLiteral(
        "INSERT INTO votes (id, sort_order, title, description, status, pricing_mode, currency, points_per_usd,"
        " free_points_per_vote, min_paid_units, competition_stage, scope_json, prizes_json, starts_at,"
        " submissions_open_until, max_total_points, criteria_json, revenue_units, result_final)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    const QJsonObject kinshasa{{"level", "province"}, {"country_code", "CD"}, {"province", "Kinshasa"}};
    const QJsonArray criteria{QJsonObject{{"label", "Talent"}, {"percent", 60}},
                              QJsonObject{{"label", "Mobilisation"}, {"percent", 40}}};
    store.exec(insertVote, {QStringLiteral("vote-talents-kinshasa"), 1, QStringLiteral("Talents de Kinshasa"),
                            QStringLiteral("Soutenez gratuitement les artistes de la capitale."), QStringLiteral("open"),
                            QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(), QStringLiteral("provincial"),
                            json(kinshasa), QString(), QString(), QString(), 500, json(criteria), 0});
    const QJsonObject prizes{{"rule", "net_45_percent"},
                             {"tiers", QJsonArray{QJsonObject{{"title", "Smartphone"}, {"threshold_usd", "100.0000"}, {"prize_usd", "45.0000"}},
                                                  QJsonObject{{"title", "Moto"}, {"threshold_usd", "1000.0000"}, {"prize_usd", "450.0000"}},
                                                  QJsonObject{{"title", "Voiture"}, {"threshold_usd", "10000.0000"}, {"prize_usd", "4500.0000"}}}}};
    store.exec(insertVote, {QStringLiteral("vote-voix-or"), 2, QStringLiteral("Voix d’or 2026"),
                            QStringLiteral("Le concours de chant : chaque dollar donne 10 points à votre candidat."),
                            QStringLiteral("open"), QStringLiteral("paid"), QStringLiteral("USD"), 10, 0, 1 * whole,
                            QStringLiteral("standalone"), json(QJsonObject{{"level", "global"}}), json(prizes), QString(),
                            QString(), 5000, QString(), 120 * whole});
    const QJsonObject lubumbashi{{"level", "city"}, {"country_code", "CD"}, {"province", "Haut-Katanga"}, {"city", "Lubumbashi"}};
    store.exec(insertVote, {QStringLiteral("vote-entrepreneurs-lubumbashi"), 3,
                            QStringLiteral("Jeunes entrepreneurs de Lubumbashi"),
                            QStringLiteral("Présentez votre projet : les candidatures sont ouvertes."),
                            QStringLiteral("submissions"), QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(),
                            QStringLiteral("standalone"), json(lubumbashi), QString(),
                            SandboxStore::isoTime(now.addDays(21)), SandboxStore::isoTime(now.addDays(20)), 0, QString(), 0});
    store.exec(insertVote, {QStringLiteral("vote-finale-nationale"), 4, QStringLiteral("Finale nationale des talents"),
                            QStringLiteral("Les gagnants des scrutins provinciaux s’affrontent."), QStringLiteral("countdown"),
                            QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(),
                            QStringLiteral("national_final"), json(QJsonObject{{"level", "country"}, {"country_code", "CD"}}),
                            QString(), SandboxStore::isoTime(now.addDays(10)), QString(), 0, QString(), 0});

    struct Seeded {
        const char *id;
        const char *vote;
        const char *name;
        const char *status;
        double points;
        const char *city;
        const char *province;
        QString user;
    };
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const QList<Seeded> candidates{
        {"cand-kin-1", "vote-talents-kinshasa", "Grâce Mbuyi", "approved", 148, "Kinshasa", "", {}},
        {"cand-kin-2", "vote-talents-kinshasa", "Patrick Ilunga", "approved", 96, "Kinshasa", "", {}},
        {"cand-kin-3", "vote-talents-kinshasa", "Ornella Tshala", "approved", 41, "Kinshasa", "", {}},
        {"cand-voix-1", "vote-voix-or", "Fally Kabeya", "approved", 640, "Kinshasa", "", {}},
        {"cand-voix-2", "vote-voix-or", "Merveille Nsimba", "approved", 420, "Matadi", "", {}},
        {"cand-voix-3", "vote-voix-or", "Jonathan Mwamba", "approved", 140, "Goma", "", {}},
        {"cand-voix-bintou", "vote-voix-or", "Bintou Kalala", "pending", 0, "Kinshasa", "", bintou.id},
        {"cand-final-1", "vote-finale-nationale", "Grâce Mbuyi", "approved", 0, "Kinshasa", "Kinshasa", {}},
        {"cand-final-2", "vote-finale-nationale", "Daniel Kasongo", "approved", 0, "Lubumbashi", "Haut-Katanga", {}},
    };
    for (const Seeded &row : candidates) {
        store.exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, user_id, display_name, status, total_points,"
                                  " tiktok_handle, city, bio, social_json, qualified_province, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, '{}', ?, ?)"),
                   {QString::fromLatin1(row.id), QString::fromLatin1(row.vote), row.user.isEmpty() ? QVariant() : row.user,
                    QString::fromUtf8(row.name), QString::fromLatin1(row.status), row.points,
                    QStringLiteral("@") + QString::fromUtf8(row.name).section(u' ', 0, 0).toLower(),
                    QString::fromUtf8(row.city), QStringLiteral("Artiste et candidat du scrutin."),
                    QString::fromUtf8(row.province), SandboxStore::isoTime(now.addDays(-5))});
    }
    // The register of the paid vote: twelve paid ballots of 10 USD over
    // three pages (the 120 USD of its revenue), one of them refunded, one
    // still to be reconciled, and two free ballots counted.
    const QList<const SandboxDemoUser *> voters{&SandboxStore::demoUser(u"amani"), &bintou,
                                                &SandboxStore::demoUser(u"boutique")};
    for (int i = 0; i < 14; ++i) {
        const bool free = i >= 12;
        const QString reconciliation = i == 3 ? QStringLiteral("refunded")
            : i == 7                          ? QStringLiteral("refund_unverified")
                                              : QStringLiteral("collected");
        store.exec(QStringLiteral("INSERT INTO vote_ballots (id, vote_id, candidate_id, user_id, points, amount_units,"
                                  " currency, operation_id, created_at, reconciliation, refunded_units, reference)"
                                  " VALUES (?, 'vote-voix-or', ?, ?, ?, ?, 'USD', ?, ?, ?, ?, ?)"),
                   {QStringLiteral("ballot-voix-%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                    i % 2 ? QStringLiteral("cand-voix-2") : QStringLiteral("cand-voix-1"), voters.at(i % 3)->id,
                    free ? 0.0 : 100.0, free ? 0 : 10 * whole,
                    free ? QVariant() : QVariant(QStringLiteral("ENT-VOIX-%1").arg(i + 1, 4, 10, QLatin1Char('0'))),
                    SandboxStore::isoTime(now.addDays(-4).addSecs(3600 * i)), reconciliation,
                    i == 3 ? 10 * whole : 0,
                    free ? QVariant() : QVariant(QStringLiteral("ZV-VOTE-%1").arg(1040 + i))});
    }
    // A closed vote whose results are final.
    store.exec(insertVote, {QStringLiteral("vote-revelation-2025"), 5, QStringLiteral("Révélation musicale 2025"),
                            QStringLiteral("Le scrutin de l’an dernier : les résultats sont définitifs."),
                            QStringLiteral("closed"), QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(),
                            QStringLiteral("standalone"), json(QJsonObject{{"level", "global"}}), QString(), QString(),
                            QString(), 0, QString(), 0});
    store.exec(QStringLiteral("UPDATE votes SET result_final = 1 WHERE id = 'vote-revelation-2025'"));
    // A competition of one country: two closed provincial rounds with their
    // winners, and the national final in draft that waits for them.
    const QString key = QStringLiteral("talents-rdc-2026");
    const QJsonObject haut{{"level", "province"}, {"country_code", "CD"}, {"province", "Haut-Katanga"}};
    for (const auto &[id, order, title, scope] :
         {std::tuple{"vote-talents-rdc-kinshasa", 6, "Talents RDC 2026 · Kinshasa", kinshasa},
          std::tuple{"vote-talents-rdc-katanga", 7, "Talents RDC 2026 · Haut-Katanga", haut}}) {
        store.exec(insertVote, {QString::fromLatin1(id), order, QString::fromUtf8(title),
                                QStringLiteral("Le tour provincial du concours Talents RDC 2026."), QStringLiteral("closed"),
                                QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(), QStringLiteral("provincial"),
                                json(scope), QString(), SandboxStore::isoTime(now.addDays(-40)), QString(), 0, QString(), 0});
        store.exec(QStringLiteral("UPDATE votes SET competition_key = ?, ends_at = ? WHERE id = ?"),
                   {key, SandboxStore::isoTime(now.addDays(-10)), QString::fromLatin1(id)});
    }
    store.exec(insertVote, {QStringLiteral("vote-talents-rdc-finale"), 8, QStringLiteral("Talents RDC 2026 · Finale nationale"),
                            QStringLiteral("Les gagnants provinciaux de Talents RDC 2026 s’affrontent."), QStringLiteral("draft"),
                            QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(), QStringLiteral("national_final"),
                            json(QJsonObject{{"level", "country"}, {"country_code", "CD"}}), QString(), QString(), QString(), 0,
                            QString(), 0});
    store.exec(QStringLiteral("UPDATE votes SET competition_key = ? WHERE id = 'vote-talents-rdc-finale'"), {key});
    for (const auto &[id, vote, name, points, city] :
         {std::tuple{"cand-rdc-kin-1", "vote-talents-rdc-kinshasa", "Naomi Lukusa", 930.0, "Kinshasa"},
          std::tuple{"cand-rdc-kin-2", "vote-talents-rdc-kinshasa", "Chantal Mbuyi", 610.0, "Kinshasa"},
          std::tuple{"cand-rdc-kat-1", "vote-talents-rdc-katanga", "Daniel Kasongo", 720.0, "Lubumbashi"},
          std::tuple{"cand-rdc-kat-2", "vote-talents-rdc-katanga", "Esther Ilunga", 480.0, "Likasi"}}) {
        store.exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, display_name, status, total_points, city,"
                                  " bio, social_json, created_at) VALUES (?, ?, ?, 'approved', ?, ?,"
                                  " 'Artiste et candidat du scrutin.', '{}', ?)"),
                   {QString::fromLatin1(id), QString::fromLatin1(vote), QString::fromUtf8(name), points,
                    QString::fromUtf8(city), SandboxStore::isoTime(now.addDays(-35))});
    }
    // Candidatures waiting for a decision on the open call for projects.
    for (const auto &[id, name, city] : {std::tuple{"cand-lub-1", "Irène Tshibanda", "Lubumbashi"},
                                         std::tuple{"cand-lub-2", "Baraka Kabeya", "Likasi"}}) {
        store.exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, display_name, status, total_points, city,"
                                  " bio, social_json, created_at) VALUES (?, 'vote-entrepreneurs-lubumbashi', ?, 'pending', 0, ?,"
                                  " 'Porteur de projet.', '{}', ?)"),
                   {QString::fromLatin1(id), QString::fromUtf8(name), QString::fromUtf8(city), SandboxStore::isoTime(now.addDays(-2))});
    }
    for (const auto &[id, name, points] : {std::tuple{"cand-rev-1", "Naomi Lukusa", 812.0},
                                           std::tuple{"cand-rev-2", "Héritier Mpoyi", 530.0}}) {
        store.exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, display_name, status, total_points, city,"
                                  " bio, social_json, created_at) VALUES (?, 'vote-revelation-2025', ?, 'approved', ?,"
                                  " 'Kinshasa', 'Artiste et candidat du scrutin.', '{}', ?)"),
                   {QString::fromLatin1(id), QString::fromUtf8(name), points, SandboxStore::isoTime(now.addDays(-200))});
    }
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("votes");
    feature.pots = {SandboxPotKind::column(QStringLiteral("vote"), QStringLiteral("votes"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("revenue_units"))};
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS votes (id TEXT PRIMARY KEY, sort_order INTEGER NOT NULL DEFAULT 0,"
                       " title TEXT NOT NULL, description TEXT, status TEXT NOT NULL, pricing_mode TEXT NOT NULL,"
                       " currency TEXT NOT NULL, points_per_usd REAL NOT NULL, free_points_per_vote REAL NOT NULL,"
                       " min_paid_units INTEGER, competition_stage TEXT NOT NULL, scope_json TEXT, prizes_json TEXT,"
                       " starts_at TEXT, submissions_open_until TEXT, max_total_points REAL NOT NULL DEFAULT 0,"
                       " criteria_json TEXT, revenue_units INTEGER NOT NULL DEFAULT 0,"
                       " result_final INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS vote_candidates (id TEXT PRIMARY KEY, vote_id TEXT NOT NULL,"
                       " user_id TEXT, display_name TEXT NOT NULL, status TEXT NOT NULL, total_points REAL NOT NULL,"
                       " tiktok_handle TEXT, city TEXT, bio TEXT, social_json TEXT, qualified_province TEXT,"
                       " photo BLOB, photo_type TEXT, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS vote_ballots (id TEXT PRIMARY KEY, vote_id TEXT NOT NULL,"
                       " candidate_id TEXT NOT NULL, user_id TEXT NOT NULL, points REAL NOT NULL,"
                       " amount_units INTEGER NOT NULL, currency TEXT NOT NULL, operation_id TEXT,"
                       " created_at TEXT NOT NULL, reconciliation TEXT NOT NULL DEFAULT 'collected',"
                       " refunded_units INTEGER NOT NULL DEFAULT 0, reference TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS vote_prize_images (name TEXT PRIMARY KEY, type TEXT NOT NULL,"
                       " data BLOB NOT NULL)"),
    };
    feature.addedColumns = {{"votes", "ends_at", "TEXT"},
                            {"votes", "vote_type", "TEXT NOT NULL DEFAULT 'multi'"},
                            {"votes", "max_candidates", "INTEGER"},
                            {"votes", "competition_key", "TEXT"},
                            {"votes", "countdown_message", "TEXT"},
                            {"votes", "min_points", "TEXT"},
                            {"votes", "qualification_locked", "INTEGER NOT NULL DEFAULT 0"}};
    feature.seed = seed;
    feature.routes = {
        {"GET", "/v1/public/votes", publicVotes},
        {"GET", "/v1/public/votes/{id}", publicVote},
        {"GET", "/v1/public/votes/photos/{id}", candidatePhoto},
        {"GET", "/v1/votes/{id}", vote},
        {"POST", "/v1/votes/cast", cast, 0, true},
        {"POST", "/v1/votes/candidates/submit", submitCandidate, 6 * 1024 * 1024},
        {"GET", "/v1/root/votes", rootVotes},
        {"GET", "/v1/admin/votes", adminVotes},
        {"GET", "/v1/root/votes/{id}/finance", voteFinance},
        {"POST", "/v1/root/votes/create", saveRootVote, 8 * 1024 * 1024},
        {"POST", "/v1/admin/votes/create", saveAdminVote, 8 * 1024 * 1024},
        {"POST", "/v1/root/votes/status", rootVoteStatus},
        {"POST", "/v1/admin/votes/status", adminVoteStatus},
        {"POST", "/v1/root/votes/candidate-status", rootCandidateStatus},
        {"POST", "/v1/admin/votes/candidate-status", adminCandidateStatus},
        {"POST", "/v1/root/votes/reset", rootResetVote},
        {"POST", "/v1/admin/votes/reset", adminResetVote},
        {"POST", "/v1/root/votes/finalists/preview", previewFinalists},
        {"POST", "/v1/root/votes/finalists/import", importFinalists},
        {"GET", "/uploads/vote_prizes/{name}", prizeImage},
    };
    return feature;
}()};

} // namespace
