// Public votes: their management by root and the administrators. The
// managed lists, a vote's creation and control, its status, a candidate's
// status, the reset of a vote, and a vote's finance.

#include "sandbox_votes_internal.h"

namespace SandboxVotesFeature {

// Builds the list for both the root and the administrators' routes. It does no access check of its
// own, so a handler must call requireVoteManager before it.
QJsonObject managedVotes(SandboxContext &c)
{
    QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("ORDER BY sort_order, id"));
    QJsonArray votes;
    while (q.next()) {
        QJsonObject vote = voteJson(c, q, QString(), true);
        // The tiers are repeated at the top level of each vote, copied from its prizes object. A
        // vote without prizes gets an empty array, so the key is present on every entry.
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

// This prefix is both written into new image URLs and used to recognise stored ones. It must stay
// in step with the route that prizeImage serves.
const QString prizeImagePath = QStringLiteral("/uploads/vote_prizes/");

// Shapes the validation errors of this feature: always a 422, with a message for the user and a
// code for the client. It returns the refusal and the caller throws it.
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
    // An empty array is accepted and clears the tiers; a value that is not an array, or more than
    // ten tiers, is refused.
    if (!tiersValue.isArray() || tiersValue.toArray().size() > 10)
        throw refusal(422, QStringLiteral("Paliers invalides."), QStringLiteral("invalid_prize_tiers"));
    const QJsonArray sent = tiersValue.toArray();
    QJsonArray tiers;
    qint64 previous = 0;
    for (int i = 0; i < sent.size(); ++i) {
        const QJsonObject tier = sent.at(i).toObject();
        const std::optional<qint64> threshold = SandboxMoney::parse(tier.value(QLatin1String("threshold_usd")));
        const QString title = tier.value(QLatin1String("title")).toString().trimmed();
        // previous starts at 0, so the first threshold must be positive and each next one strictly
        // larger: 100 then 250 passes, 100 then 100 is refused.
        if (!threshold || *threshold <= previous || title.isEmpty())
            throw refusal(422, QStringLiteral("Paliers invalides."), QStringLiteral("invalid_prize_tiers"));
        previous = *threshold;
        const qint64 centUnits = SandboxMoney::unitsPerWhole / 100;
        // The prize is computed in whole cents with integer division, then scaled back to units. A
        // threshold of 10.01 is 1001 cents; times 45 is 45045, divided by 100 is 450, so the prize
        // is 4.50. Multiplying before dividing by 100 keeps the cents that the reverse order would
        // lose.
        QJsonObject stored{{QStringLiteral("title"), title},
                           {QStringLiteral("threshold_usd"), SandboxMoney::text(*threshold)},
                           {QStringLiteral("prize_usd"), SandboxMoney::text(*threshold / centUnits * 45 / 100 * centUnits)}};
        // The form part is matched by the tier's position in the sent array, counting from 0: the
        // image of the second tier is `prize_image_1`. A client that reorders tiers must renumber
        // the parts.
        const SandboxFormPart *image = c.form() ? c.form()->part(QByteArray("prize_image_") + QByteArray::number(i)) : nullptr;
        if (image) {
            const QByteArray type = photoType(image->data);
            // The limit is 700 KiB, well below the one for a candidate's photo.
            if (type.isEmpty() || image->data.size() > 716'800)
                throw refusal(422, QStringLiteral("Choisissez une image JPEG, PNG ou WebP."), QStringLiteral("invalid_image"));
            // Dropping the six characters of "image/" leaves the extension, so "image/webp" gives
            // a name ending in ".webp". The fresh id gives each upload its own name, and an
            // earlier image is not overwritten.
            const QString name = newId() + u'.' + QString::fromLatin1(type.mid(6));
            c.store().exec(QStringLiteral("INSERT INTO vote_prize_images (name, type, data) VALUES (?, ?, ?)"),
                           {name, QString::fromLatin1(type), image->data});
            stored.insert(QStringLiteral("image_url"), prizeImagePath + name);
        } else {
            const QString kept = tier.value(QLatin1String("image_url")).toString();
            // Only a path under the feature's own prefix is kept. Any other URL is dropped without
            // an error and the tier is stored with no image.
            if (kept.startsWith(prizeImagePath))
                stored.insert(QStringLiteral("image_url"), kept);
        }
        tiers.append(stored);
    }
    return tiers;
}

// Replaces the rule and the tiers inside the stored prizes and keeps every other key. An empty
// text, as passed by createVote, starts from an empty object.
QString prizesJson(const QString &current, const QJsonArray &tiers)
{
    QJsonObject prizes = parsed(current).toObject();
    prizes.insert(QStringLiteral("rule"), QStringLiteral("net_45_percent"));
    prizes.insert(QStringLiteral("tiers"), tiers);
    return QString::fromUtf8(QJsonDocument(prizes).toJson(QJsonDocument::Compact));
}

// The statuses accepted on creation, control, status change and reset. Any status can follow any
// other: the handlers check membership here, plus the extra condition on national finals.
const QStringList voteStatuses{QStringLiteral("draft"), QStringLiteral("submissions"), QStringLiteral("countdown"),
                               QStringLiteral("open"), QStringLiteral("closed"), QStringLiteral("cancelled")};

// A vote time as the console sends it: a wall-clock text (with a blank or
// "T", seconds optional) kept with its figures, or an ISO time with a zone.
std::optional<QDateTime> voteTime(const QString &text)
{
    QString iso = text.trimmed();
    // The ISO parser expects a "T" between date and time, while the console may send a blank.
    iso.replace(u' ', u'T');
    const QDateTime read = QDateTime::fromString(iso, Qt::ISODate);
    if (!read.isValid())
        return std::nullopt;
    return read;
}

// Checks the time but returns the trimmed text, not the parsed value, so the database keeps the
// figures exactly as sent. The label names the faulty date in the message.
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
    // Empty for a standalone vote, which the callers store as NULL.
    QString key;
    // Holds the level and only the places that level needs, so two scopes can be compared as whole
    // objects.
    QJsonObject scope;
};

// Reads and checks the round from a payload, for both creation and control. It builds a fresh
// scope and does not copy the one sent, so unknown keys never reach the database.
VoteRound requireRound(const QJsonObject &payload)
{
    VoteRound round;
    // A missing stage, or one that is not a text, counts as standalone.
    round.stage = payload.value(QLatin1String("competition_stage")).toString(QStringLiteral("standalone"));
    if (round.stage != u"standalone" && round.stage != u"provincial" && round.stage != u"national_final")
        throw invalid(QStringLiteral("Tour du scrutin inconnu."), "invalid_competition_stage");
    // The key has 1 to 64 characters: lowercase letters, digits, "_" or "-", the first being a
    // letter or digit. It has to be identical in the final and its rounds, as reviewFinalists
    // compares it exactly.
    static const QRegularExpression keyPattern(QRegularExpression::anchoredPattern(QStringLiteral("[a-z0-9][a-z0-9_-]{0,63}")));
    static const QRegularExpression countryPattern(QRegularExpression::anchoredPattern(QStringLiteral("[A-Z]{2}")));
    if (round.stage != u"standalone") {
        round.key = payload.value(QLatin1String("competition_key")).toString();
        if (!keyPattern.match(round.key).hasMatch())
            throw invalid(QStringLiteral("Code commun du concours invalide."), "invalid_competition_key");
    }
    const QJsonObject scope = payload.value(QLatin1String("geographic_scope")).toObject();
    QString level = scope.value(QLatin1String("level")).toString(QStringLiteral("global"));
    // The stage overrides the level sent: a provincial round is always at province level and a
    // final at country level. reviewFinalists needs this, since it reads the country from both
    // scopes and the province from the round.
    if (round.stage == u"provincial")
        level = QStringLiteral("province");
    else if (round.stage == u"national_final")
        level = QStringLiteral("country");
    if (level != u"global" && level != u"country" && level != u"province" && level != u"city")
        throw invalid(QStringLiteral("Lieu du scrutin inconnu."), "invalid_geographic_scope");
    round.scope.insert(QStringLiteral("level"), level);
    // Every level but global needs a country, in two capital letters; "cd" is refused, not
    // converted.
    if (level != u"global") {
        const QString country = scope.value(QLatin1String("country_code")).toString();
        if (!countryPattern.match(country).hasMatch())
            throw invalid(QStringLiteral("Saisissez un code pays de deux lettres."), "invalid_country_code");
        round.scope.insert(QStringLiteral("country_code"), country);
    }
    for (const char *part : {"province", "city"}) {
        // A province level needs the province; a city level needs both province and city. For the
        // other levels these fields are skipped even if sent.
        const bool needed = QLatin1String(part) == QLatin1String("province") ? (level == u"province" || level == u"city")
                                                                              : level == u"city";
        if (!needed)
            continue;
        const QString text = scope.value(QLatin1String(part)).toString().trimmed();
        // The length is counted in Unicode code points: a character that takes two UTF-16 units
        // counts once towards the 80.
        if (text.isEmpty() || text.toUcs4().size() > 80)
            throw invalid(QStringLiteral("Ce lieu est requis."), "invalid_geographic_scope");
        round.scope.insert(QString::fromLatin1(part), text);
    }
    return round;
}

// Shared by two opposite rules: reviewFinalists requires no approved candidate in the final, and
// requireFinalStatus requires at least two.
int approvedCount(SandboxContext &c, const QString &voteId)
{
    return c.store()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM vote_candidates WHERE vote_id = ? AND status = 'approved'"), {voteId})
        .toInt();
}

// A national final is published only with at least two finalists.
void requireFinalStatus(SandboxContext &c, const QString &voteId, const QString &stage, const QString &status)
{
    // Draft and cancelled stay possible without finalists, since neither publishes the vote. Other
    // stages pass without a count.
    if (stage == u"national_final" && status != u"draft" && status != u"cancelled" && approvedCount(c, voteId) < 2)
        throw refusal(409, QStringLiteral("Importez au moins deux finalistes avant de publier la finale."),
                      QStringLiteral("final_without_finalists"));
}

// Turns the console's text, one criterion per line as "label=percent", into a JSON array. "Voix =
// 40" gives the label "Voix" with 40, "Style" alone gives 0, and "=30" is dropped for want of a
// label. No usable line gives an empty text, not an empty array.
QString criteriaJson(const QString &text)
{
    QJsonArray criteria;
    for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts)) {
        const QString label = line.section(u'=', 0, 0).trimmed();
        bool ok = false;
        // Everything after the first "=" must be a plain integer. "40 %" or "1=2" does not convert
        // and is stored as 0.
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

// Checks the whole payload, then inserts the vote in one statement. Access was checked by
// saveVote, the caller.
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
    // A national final must start as a draft, because reviewFinalists accepts finalists only in
    // that state. Sending no status defaults to "submissions", so a final has to name "draft"
    // explicitly.
    if (!voteStatuses.contains(status) || (round.stage == u"national_final" && status != u"draft"))
        throw invalid(QStringLiteral("Statut invalide."), "invalid_status");
    const double rate = payload.value(QLatin1String("points_per_usd")).toDouble(10);
    // Written as a negated comparison so that a value that is not a number would be refused too. A
    // free vote skips this test and is stored with a rate of 0.
    if (paid && !(rate > 0))
        throw invalid(QStringLiteral("Points par dollar invalides."), "invalid_points_per_usd");
    // Stays NULL for a free vote, and cast reads NULL as no minimum.
    QVariant minimum;
    if (paid) {
        // The console sends the minimum as a JSON number (1.0), or as a text.
        const QJsonValue sent = payload.value(QLatin1String("min_paid_amount"));
        // A JSON number is first written in its shortest exact decimal form, so 0.1 is parsed as
        // "0.1" and not as its long binary expansion, which would have too many decimals for an
        // amount.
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
        // The pattern alone would let "0.00" through, so a second test asks for at least one
        // non-zero digit: "0.5" passes, "0.00" does not. The value is kept as text, which
        // preserves the decimals as typed.
        if (!pattern.match(minPoints).hasMatch() || !minPoints.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            throw invalid(QStringLiteral("Saisissez un nombre positif avec jusqu’à 4 décimales."), "invalid_min_points");
    }
    QVariant maxCandidates;
    if (payload.contains(QLatin1String("max_candidates"))) {
        // A value that is not a whole number, such as 2.5 or a text, falls back to 0 and is
        // refused by the next test. Leaving the key out stores NULL, meaning no limit was set.
        const int max = payload.value(QLatin1String("max_candidates")).toInt(0);
        if (max < 1)
            throw invalid(QStringLiteral("Limite de candidats invalide."), "invalid_max_candidates");
        maxCandidates = max;
    }
    const int startsIn = payload.value(QLatin1String("starts_in_hours")).toInt(24);
    const int duration = payload.value(QLatin1String("duration_hours")).toInt(72);
    // Only the duration is tested: a start of 0 or fewer hours is accepted and places the opening
    // now or in the past.
    if (duration < 1)
        throw invalid(QStringLiteral("La fin du vote doit etre apres le debut."), "invalid_vote_dates");
    // This comes after the other checks because storedTiers may already insert images. Tiers sent
    // for a free vote are ignored.
    const QJsonArray tiers = paid && payload.contains(QLatin1String("prize_tiers"))
        ? storedTiers(c, payload.value(QLatin1String("prize_tiers")))
        : QJsonArray();
    // The hours are widened to 64 bits before the multiplication, as a large count times 3600
    // could overflow an int.
    const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(qint64(startsIn) * 3600);
    const QString id = newId();
    // A new vote goes to the end of the list; with no votes yet, MAX is NULL and the order is 1.
    const int order = c.store().scalar(QStringLiteral("SELECT COALESCE(MAX(sort_order), 0) + 1 FROM votes")).toInt();
    // A free vote gets rate 0 and 1 point per ballot; a paid one gets its rate and 0 free points.
    // Submissions close when voting starts, as both columns take the same time. The values must
    // follow the column list, in which the currency and the zero totals are written as literals.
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
    // The stage that requireFinalStatus will judge: the stored one, unless this request changes it
    // below.
    QString newStage = stage;
    if (payload.contains(QLatin1String("competition_stage"))) {
        const VoteRound round = requireRound(payload);
        // A request that repeats the current stage and sends no place leaves the round alone, so
        // the scope rules are consulted only when a change is possible.
        if (round.stage != stage || payload.contains(QLatin1String("geographic_scope"))) {
            // voteJson supplies both the stored scope in its answer form and `scope_editable`, so
            // the lock follows the same rule that the console is shown.
            const QJsonObject managed = [&] {
                QSqlQuery q = c.store().exec(voteColumns + QStringLiteral("WHERE id = ?"), {voteId});
                q.next();
                return voteJson(c, q, QString(), true);
            }();
            const QJsonObject storedScope = managed.value(QStringLiteral("geographic_scope")).toObject();
            // Resending the stored round unchanged is allowed even when it is locked, since the
            // console sends all settings together. Stage, scope and key must all match for it to
            // count as the same.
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
    // The status is mandatory in a control change: a missing one reads as an empty text, which is
    // not in the list.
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
    // The order is checked only when both times are sent. Equal times are refused too, as the end
    // must be strictly later.
    if (!start.isEmpty() && !end.isEmpty() && !(*voteTime(end) > *voteTime(start)))
        throw invalid(QStringLiteral("La fin du vote doit etre apres le debut."), "invalid_vote_dates");
    QString until;
    if (payload.contains(QLatin1String("submissions_open_until")))
        until = requireVoteTime(payload.value(QLatin1String("submissions_open_until")), "candidatures");
    const QString title = payload.value(QLatin1String("title")).toString().trimmed();
    // NULLIF turns an empty text into NULL and COALESCE then keeps the stored value, so fields
    // left out, and a blank title, change nothing. The status alone is always overwritten.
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
    // The access check precedes any reading of the payload, and covers createVote and controlVote,
    // which have none of their own.
    requireVoteManager(c.authenticate(), rootOnly);
    QJsonObject payload = c.body();
    if (const SandboxForm *form = c.form())
        payload = QJsonDocument::fromJson(form->text("payload").toUtf8()).object();
    const QString voteId = payload.value(QLatin1String("vote_id")).toString();
    // The test is on the key, not its value: an empty `vote_id` ends in "not found" below and
    // doesn't create a vote by accident.
    if (!payload.contains(QLatin1String("vote_id")))
        return createVote(c, payload);
    QSqlQuery v = c.store().exec(QStringLiteral("SELECT prizes_json, competition_stage FROM votes WHERE id = ?"), {voteId});
    if (voteId.isEmpty() || !v.next())
        throw voteNotFound();
    const QStringList keys = payload.keys();
    // More than two keys, or no `prize_tiers`, means a control change. For example {vote_id,
    // prize_tiers} updates the tiers, while {vote_id, prize_tiers, status} goes to controlVote,
    // which does not read the tiers.
    if (keys.size() > 2 || !payload.contains(QLatin1String("prize_tiers")))
        return controlVote(c, payload, voteId, v.value(1).toString());
    // The list replaces the stored tiers as a whole, so the client must resend those it wants to
    // keep, each with its `image_url`.
    const QJsonArray tiers = storedTiers(c, payload.value(QLatin1String("prize_tiers")));
    c.store().exec(QStringLiteral("UPDATE votes SET prizes_json = ? WHERE id = ?"), {prizesJson(v.value(0).toString(), tiers), voteId});
    c.console(QStringLiteral("Paliers du scrutin %1 : %2").arg(voteId).arg(tiers.size()));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), voteId}});
}

// Finds a vote in any status, drafts included, and returns the query already placed on its row.
// Callers read columns by their position in voteColumns and must not call next() again.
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
    // Column 9 is the stage. This is the same finalists rule as in controlVote, so neither route
    // can publish a final without them.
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
    // The join brings the vote's stage and lock along with the candidate, so the rules below need
    // no second read.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT c.vote_id, c.display_name, v.competition_stage, v.qualification_locked"
                                                " FROM vote_candidates c JOIN votes v ON v.id = c.vote_id WHERE c.id = ?"),
                                 {candidateId});
    if (candidateId.isEmpty() || !q.next())
        throw refusal(404, QStringLiteral("Candidat introuvable."), QStringLiteral("candidate_not_found"));
    // The candidates of a final come from the import and those of a locked round have already
    // qualified someone, so both lists are frozen, whatever the new status.
    if (q.value(2).toString() == u"national_final" || q.value(3).toInt() != 0)
        throw refusal(409, QStringLiteral("Les candidats de ce scrutin ne peuvent plus changer."),
                      QStringLiteral("qualification_locked"));
    // Only the status changes: a candidate rejected and later approved again keeps the points
    // already earned.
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
    // `reset_candidates` must be sent as a boolean. Leaving it out is refused, not taken as false,
    // so the choice is always explicit.
    if (!voteStatuses.contains(status) || !body.value(QLatin1String("reset_candidates")).isBool())
        throw invalid(QStringLiteral("Réinitialisation invalide."), "invalid_reset");
    // Column 24 is qualification_locked, set by importFinalists. Zeroing such a round would erase
    // the result its finalist qualified with.
    if (v.value(9).toString() == u"national_final" || v.value(24).toInt() != 0)
        throw refusal(409, QStringLiteral("Ce scrutin ne peut plus être réinitialisé."), QStringLiteral("qualification_locked"));
    // Ballots and totals are zeroed together so that the sum of a candidate's ballots still
    // matches total_points. The amounts are left in place, and voteFinance counts by amounts, so
    // its figures don't move.
    c.store().exec(QStringLiteral("UPDATE vote_ballots SET points = 0 WHERE vote_id = ?"), {voteId});
    c.store().exec(QStringLiteral("UPDATE vote_candidates SET total_points = 0 WHERE vote_id = ?"), {voteId});
    // Approved and rejected candidates alike return to pending, and cast refuses each of them
    // until approved again.
    if (body.value(QLatin1String("reset_candidates")).toBool())
        c.store().exec(QStringLiteral("UPDATE vote_candidates SET status = 'pending' WHERE vote_id = ?"), {voteId});
    c.store().exec(QStringLiteral("UPDATE votes SET status = ? WHERE id = ?"), {status, voteId});
    c.console(QStringLiteral("Scrutin %1 réinitialisé (%2)").arg(v.value(1).toString(), status));
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("vote_id"), voteId}});
}

// These pairs give each action its root and administrator handler with the plain signature that
// takes a context. The flag goes to requireVoteManager: true admits root alone.
SandboxReply saveRootVote(SandboxContext &c) { return saveVote(c, true); }
SandboxReply saveAdminVote(SandboxContext &c) { return saveVote(c, false); }
SandboxReply rootVoteStatus(SandboxContext &c) { return voteStatus(c, true); }
SandboxReply adminVoteStatus(SandboxContext &c) { return voteStatus(c, false); }
SandboxReply rootCandidateStatus(SandboxContext &c) { return candidateStatus(c, true); }
SandboxReply adminCandidateStatus(SandboxContext &c) { return candidateStatus(c, false); }
SandboxReply rootResetVote(SandboxContext &c) { return resetVote(c, true); }
SandboxReply adminResetVote(SandboxContext &c) { return resetVote(c, false); }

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
    // A page that is missing, not a number or below 1 becomes page 1. A page past the end is not
    // an error and yields an empty register.
    if (!ok || page < 1)
        page = 1;
    QJsonArray currencies;
    // One row per currency. With paid ballots of 10 collected and 5 not yet reconciled, plus one
    // free ballot, the gross is 15, the unreconciled amount 5, and the counts are 1 reconciled, 2
    // paid and 1 free. A refunded ballot counts as reconciled and stays in the gross.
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
        // The net is the gross less the refunds and still includes amounts not yet reconciled,
        // which are shown apart.
        currencies.append(QJsonObject{{QStringLiteral("currency"), totals.value(0).toString()},
                                      {QStringLiteral("gross_collected"), SandboxMoney::text(gross)},
                                      {QStringLiteral("refunded"), SandboxMoney::text(refunded)},
                                      {QStringLiteral("net_collected"), SandboxMoney::text(gross - refunded)},
                                      {QStringLiteral("unreconciled_amount"), SandboxMoney::text(totals.value(3).toLongLong())},
                                      {QStringLiteral("reconciled_ballots"), totals.value(4).toLongLong()},
                                      {QStringLiteral("paid_ballots"), totals.value(5).toLongLong()},
                                      {QStringLiteral("free_ballots"), totals.value(6).toLongLong()}});
    }
    // One row more than a page is asked for, to learn if another page follows without a second
    // count. Page 2 skips 5 rows and reads up to 6. The id settles equal times so that pages
    // neither repeat nor miss a ballot among them.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT b.reconciliation, b.amount_units, b.currency, b.created_at, b.reference, b.user_id,"
                       " b.operation_id, b.refunded_units FROM vote_ballots b WHERE b.vote_id = ? AND b.amount_units > 0"
                       " ORDER BY b.created_at DESC, b.id LIMIT ? OFFSET ?"),
        {voteId, financePageSize + 1, (page - 1) * financePageSize});
    QJsonArray receipts;
    bool hasNext = false;
    while (q.next()) {
        // Reaching this with a full page means the extra row exists: it sets has_next and is not
        // shown.
        if (receipts.size() == financePageSize) {
            hasNext = true;
            break;
        }
        QJsonObject receipt{{QStringLiteral("reconciliation_status"), q.value(0).toString()},
                            {QStringLiteral("amount"), SandboxMoney::text(q.value(1).toLongLong())},
                            {QStringLiteral("currency"), q.value(2).toString()},
                            {QStringLiteral("created_at"), q.value(3).toString()}};
        // The reference, entry id and refunded amount are added only when they hold something, so
        // a client must treat these keys as optional.
        if (!q.value(4).toString().isEmpty())
            receipt.insert(QStringLiteral("reference"), q.value(4).toString());
        // The label comes from the list of demo users, not from the ballot. A ballot whose user is
        // not in it is still listed, only without `account_label`.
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

} // namespace SandboxVotesFeature
