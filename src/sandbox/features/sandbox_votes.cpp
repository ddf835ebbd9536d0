/*
 * Shapes stored votes and candidates into JSON replies, fills the demo data, and registers the
 * tables, revenue pot and routes of the feature. requireVote finds a row, voteJson turns it into
 * an object with the help of prizesOf and candidateJson, and withRevision wraps a finished payload
 * with its hash. JSON columns are written by the json overloads and read back by parsed. Rows are
 * read by column number, so the order of a select and the indexes that read it must change
 * together. The seed writes to columns that come from both the schema and the added columns, so it
 * needs both in place first.
 */
#include "sandbox_votes_internal.h"

// Public votes: the list and one vote (each with a revision, so that a
// client that sends the revision it holds is told `unchanged`), the signed-in
// view of a vote (the caller's own candidature, his candidates marked), free
// ballots (PIN checked when given), paid ballots debited from the voter's
// wallet into the vote's revenue pot (once per idempotency key, PIN
// required), and candidatures as JSON or as a form with a photo, which the
// service then serves back under its own address.

namespace SandboxVotesFeature {

// candidateJson appends the candidate id to this prefix to build photo_url, so it has to stay
// equal to the photo route registered at the end, trailing slash included.
const QString photoPath = QStringLiteral("/v1/public/votes/photos/");

// Builds the refusal without throwing it, so the caller writes the throw. requireVote uses it for
// an unknown id and for a draft alike, which keeps the two indistinguishable to the client.
SandboxRefusal voteNotFound()
{
    return refusal(404, QStringLiteral("Scrutin introuvable."), QStringLiteral("vote_not_found"));
}

// Reads a JSON column of either shape. An empty or NULL column gives a JSON null, while text that
// does not parse gives an empty object, because the null document is not an array and its object()
// is empty.
QJsonValue parsed(const QString &json)
{
    if (json.isEmpty())
        return QJsonValue();
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
}

// QJsonObject keeps its keys sorted and the compact form has no spacing, so equal contents give
// the same 64 hex characters whatever order the keys were inserted in.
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
    // A JSON null or an array becomes an empty object here, which voteJson takes as "no prizes"
    // and leaves the key out.
    QJsonObject prizes = parsed(json).toObject();
    if (prizes.isEmpty())
        return prizes;
    const QJsonArray tiers = prizes.value(QStringLiteral("tiers")).toArray();
    int active = -1;
    for (int i = 0; i < tiers.size(); ++i) {
        // A missing or unreadable threshold counts as 0, so such a tier is reached at any revenue
        // from 0 up.
        const qint64 threshold =
            SandboxMoney::parse(tiers.at(i).toObject().value(QStringLiteral("threshold_usd"))).value_or(0);
        // There is no break, so the last tier that matches wins and the tiers are expected in
        // rising order. With thresholds of 100, 1000 and 10000 USD, a revenue of 5 USD gives index
        // 0 through the first-ballot rule, 120 USD also gives 0, and 1000 USD gives 1.
        if (revenueUnits >= threshold || (i == 0 && revenueUnits > 0))
            active = i;
    }
    // The index counts from 0, so "none reached" has to be a JSON null and not 0.
    prizes.insert(QStringLiteral("active_index"), active >= 0 ? QJsonValue(active) : QJsonValue());
    prizes.insert(QStringLiteral("finalized"), finalized);
    return prizes;
}

// Expects the eleven columns in the order of the select in voteJson, with the query already on a
// row. An empty viewerId means nobody is signed in.
QJsonObject candidateJson(const QSqlQuery &q, const QString &viewerId)
{
    // The check for an empty viewerId matters: a candidate without an account has a NULL user_id,
    // which reads as an empty string and would otherwise equal the anonymous viewer and be marked
    // as his.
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
    // Column 10 holds only whether a photo exists, so a list of candidates never loads the image
    // bytes.
    if (q.value(10).toBool())
        out.insert(QStringLiteral("photo_url"), photoPath + q.value(0).toString());
    return out;
}

// One vote as the service shows it; `viewerId` empty for the public view.
QJsonObject voteJson(SandboxContext &c, const QSqlQuery &v, const QString &viewerId, bool managed)
{
    // Values are taken by position, 0 to 24, from a query already on its row. A column inserted in
    // the middle of the select would shift every later field without an error.
    const QString id = v.value(0).toString();
    const QString status = v.value(3).toString();
    const bool finalized = v.value(17).toBool();
    // status and computed_status carry the same stored value; no date is taken into account for
    // either. An empty scope comes out as a JSON null.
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
    // NULL means that no minimum is set and leaves the key out, whereas a stored 0 would be sent
    // as an amount.
    if (!v.value(8).isNull())
        vote.insert(QStringLiteral("min_paid_amount"), SandboxMoney::text(v.value(8).toLongLong()));
    // Optional texts are left out when NULL or empty, so a client tests for the key and not for an
    // empty string.
    if (!v.value(12).toString().isEmpty())
        vote.insert(QStringLiteral("starts_at"), v.value(12).toString());
    if (!v.value(13).toString().isEmpty())
        vote.insert(QStringLiteral("submissions_open_until"), v.value(13).toString());
    if (!v.value(18).toString().isEmpty())
        vote.insert(QStringLiteral("ends_at"), v.value(18).toString());
    // Unlike the other optional texts this one is sent in every case, with the same fallback as
    // the default of the column.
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
    // Brings a deadline written with a space into the ISO form: "2026-05-01 18:00:00" becomes
    // "2026-05-01T18:00:00".
    until.replace(u' ', u'T');
    // An empty or unreadable text gives an invalid date, which the test below treats as no
    // deadline, so the status alone then decides.
    const QDateTime deadline = QDateTime::fromString(until, Qt::ISODate);
    // A national final takes no candidatures whatever its status. The seeded final in countdown
    // shows why the stage is tested first: its status alone would have opened it.
    const bool submissions = v.value(9).toString() != u"national_final"
        && (status == u"submissions" || status == u"countdown" || status == u"open")
        && (!deadline.isValid() || deadline > QDateTime::currentDateTime());
    vote.insert(QStringLiteral("candidate_submissions_open"), submissions);
    // The column order is the one candidateJson reads. Between equal points the older candidature
    // comes first, which keeps the ranking stable from one read to the next.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT id, display_name, status, total_points, tiktok_handle, city, bio, social_json, user_id,"
                       " qualified_province, photo IS NOT NULL FROM vote_candidates WHERE vote_id = ?"
                       " ORDER BY total_points DESC, created_at"),
        {id});
    QJsonArray candidates;
    // The total and the count run over every candidate, also those left out of the list below, so
    // total_points can be larger than the sum of the points a visitor sees.
    double total = 0;
    int approved = 0;
    int all = 0;
    while (q.next()) {
        QJsonObject candidate = candidateJson(q, viewerId);
        total += q.value(3).toDouble();
        ++all;
        const bool mine = candidate.value(QStringLiteral("is_mine")).toBool();
        // Inserting replaces the earlier value, so if a user has several candidatures the last row
        // read, the one ranked lowest, stays. The copy is made before vote_id is added and
        // therefore never holds it.
        if (mine)
            vote.insert(QStringLiteral("my_candidate"), candidate);
        const bool isApproved = candidate.value(QStringLiteral("status")).toString() == u"approved";
        approved += isApproved ? 1 : 0;
        if (managed)
            candidate.insert(QStringLiteral("vote_id"), id);
        // A manager sees all candidates, a candidate sees his own in any status, and everyone else
        // sees approved ones only. The seeded pending candidature of Bintou in vote-voix-or thus
        // appears to her and to managers, not in the public view.
        if (managed || mine || isApproved)
            candidates.append(candidate);
    }
    vote.insert(QStringLiteral("candidates"), candidates);
    // These counts and edit flags go to managers only. They come after the loop because they need
    // the final number of approved candidates.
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
    // A maximum of 0 means no goal: the key is left out and the division avoided. In the seeded
    // vote-voix-or the candidates hold 640 + 420 + 140 + 0 = 1200 points out of 5000, so the
    // progress is 0.24; beyond the goal it stays at 1.
    if (vote.value(QStringLiteral("max_total_points")).toDouble() > 0)
        vote.insert(QStringLiteral("points_progress"),
                    std::min(1.0, total / vote.value(QStringLiteral("max_total_points")).toDouble()));
    return vote;
}

// Finds a vote that may be shown or throws the 404. The returned query already stands on its only
// row, so the caller reads values directly; another next() would step past it.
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
    // The hash is taken before the revision is inserted, since it cannot cover itself. Any change
    // of the payload changes it, even without a write: when a deadline passes,
    // candidate_submissions_open flips and a client holding the old revision gets the full answer
    // again.
    const QString revision = hashOf(payload);
    if (c.query(QStringLiteral("known_revision")) == revision)
        return SandboxReply::ok({{QStringLiteral("unchanged"), true}, {QStringLiteral("revision"), revision}});
    payload.insert(QStringLiteral("revision"), revision);
    return SandboxReply::ok(payload);
}

// Writes an object as the compact text stored in the JSON columns, the counterpart of parsed.
QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The same for arrays, which QJsonDocument takes through a constructor of its own; the criteria of
// a vote are stored this way.
QString json(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// Fills the demo data with one or more votes in each of the statuses open, submissions, countdown,
// closed and draft. The ids are fixed primary keys and the inserts are plain, so it expects tables
// that do not hold these rows yet.
void seed(SandboxStore &store)
{
    // All dates are offsets from this moment, so deadlines lie ahead and finished rounds lie
    // behind on whatever day the data is seeded.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Money is stored as whole numbers of the smallest unit; multiplying by this turns an amount
    // such as 120 USD into units.
    const qint64 whole = SandboxMoney::unitsPerWhole;
    // Takes 18 values in column order; result_final is fixed at 0. Columns added later are not
    // listed and start with their defaults, which is why some votes get an UPDATE after their
    // insert.
    const QString insertVote = QStringLiteral(
        "INSERT INTO votes (id, sort_order, title, description, status, pricing_mode, currency, points_per_usd,"
        " free_points_per_vote, min_paid_units, competition_stage, scope_json, prizes_json, starts_at,"
        " submissions_open_until, max_total_points, criteria_json, revenue_units, result_final)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    const QJsonObject kinshasa{{"level", "province"}, {"country_code", "CD"}, {"province", "Kinshasa"}};
    const QJsonArray criteria{QJsonObject{{"label", "Talent"}, {"percent", 60}},
                              QJsonObject{{"label", "Mobilisation"}, {"percent", 40}}};
    // The null QVariant stands for "no minimum payment" and the empty strings for no prizes and no
    // dates, so voteJson leaves those keys out. Its candidates total 148 + 96 + 41 = 285 of 500
    // points, a progress of 0.57.
    store.exec(insertVote, {QStringLiteral("vote-talents-kinshasa"), 1, QStringLiteral("Talents de Kinshasa"),
                            QStringLiteral("Soutenez gratuitement les artistes de la capitale."), QStringLiteral("open"),
                            QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(), QStringLiteral("provincial"),
                            json(kinshasa), QString(), QString(), QString(), 500, json(criteria), 0});
    // Each prize is 45 % of its threshold: 45 of 100, 450 of 1000, 4500 of 10000. The tiers are
    // listed in rising order because prizesOf keeps the last one that matches.
    const QJsonObject prizes{{"rule", "net_45_percent"},
                             {"tiers", QJsonArray{QJsonObject{{"title", "Smartphone"}, {"threshold_usd", "100.0000"}, {"prize_usd", "45.0000"}},
                                                  QJsonObject{{"title", "Moto"}, {"threshold_usd", "1000.0000"}, {"prize_usd", "450.0000"}},
                                                  QJsonObject{{"title", "Voiture"}, {"threshold_usd", "10000.0000"}, {"prize_usd", "4500.0000"}}}}};
    // The paid example: 10 points per dollar, no free points, a minimum of 1 USD. Its 120 USD of
    // revenue passes the threshold of 100 but not that of 1000, so active_index is 0.
    store.exec(insertVote, {QStringLiteral("vote-voix-or"), 2, QStringLiteral("Voix d’or 2026"),
                            QStringLiteral("Le concours de chant : chaque dollar donne 10 points à votre candidat."),
                            QStringLiteral("open"), QStringLiteral("paid"), QStringLiteral("USD"), 10, 0, 1 * whole,
                            QStringLiteral("standalone"), json(QJsonObject{{"level", "global"}}), json(prizes), QString(),
                            QString(), 5000, QString(), 120 * whole});
    const QJsonObject lubumbashi{{"level", "city"}, {"country_code", "CD"}, {"province", "Haut-Katanga"}, {"city", "Lubumbashi"}};
    // Candidatures close in 20 days and the vote starts the day after. Its maximum of 0 means that
    // no points_progress is sent.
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

    // Plain rows for the loop below. An empty user is stored as NULL, a candidate without an
    // account, and an empty province keeps qualified_province out of the JSON.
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
        // The handle is the first word of the name in lower case after an @, so "Patrick Ilunga"
        // gives "@patrick". Names and cities go through fromUtf8 because they may hold accents,
        // which fromLatin1 would garble; ids and statuses are plain ASCII.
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
    // The index decides everything about a ballot: 0 to 11 are paid and 12 and 13 free, even ones
    // go to cand-voix-1 and odd ones to cand-voix-2, and the three voters take turns.
    for (int i = 0; i < 14; ++i) {
        const bool free = i >= 12;
        const QString reconciliation = i == 3 ? QStringLiteral("refunded")
            : i == 7                          ? QStringLiteral("refund_unverified")
                                              : QStringLiteral("collected");
        // For i = 3 this gives ballot-voix-04 for cand-voix-2, 100 points for 10 USD, operation
        // ENT-VOIX-0004, reference ZV-VOTE-1043, three hours after the first ballot and refunded
        // in full. Free ballots have 0 points, a zero amount, and NULL for operation and
        // reference.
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
    // The shared insert writes result_final as 0, so the final state has to be set afterwards.
    store.exec(QStringLiteral("UPDATE votes SET result_final = 1 WHERE id = 'vote-revelation-2025'"));
    // A competition of one country: two closed provincial rounds with their
    // winners, and the national final in draft that waits for them.
    const QString key = QStringLiteral("talents-rdc-2026");
    const QJsonObject haut{{"level", "province"}, {"country_code", "CD"}, {"province", "Haut-Katanga"}};
    // Both rounds differ only in id, order, title and scope. They started 40 days ago and ended 10
    // days ago.
    for (const auto &[id, order, title, scope] :
         {std::tuple{"vote-talents-rdc-kinshasa", 6, "Talents RDC 2026 · Kinshasa", kinshasa},
          std::tuple{"vote-talents-rdc-katanga", 7, "Talents RDC 2026 · Haut-Katanga", haut}}) {
        store.exec(insertVote, {QString::fromLatin1(id), order, QString::fromUtf8(title),
                                QStringLiteral("Le tour provincial du concours Talents RDC 2026."), QStringLiteral("closed"),
                                QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(), QStringLiteral("provincial"),
                                json(scope), QString(), SandboxStore::isoTime(now.addDays(-40)), QString(), 0, QString(), 0});
        // competition_key and ends_at are added columns that the shared insert does not know. The
        // key is what ties the two rounds to their final.
        store.exec(QStringLiteral("UPDATE votes SET competition_key = ?, ends_at = ? WHERE id = ?"),
                   {key, SandboxStore::isoTime(now.addDays(-10)), QString::fromLatin1(id)});
    }
    // Being a draft, this vote is answered by requireVote as not found.
    store.exec(insertVote, {QStringLiteral("vote-talents-rdc-finale"), 8, QStringLiteral("Talents RDC 2026 · Finale nationale"),
                            QStringLiteral("Les gagnants provinciaux de Talents RDC 2026 s’affrontent."), QStringLiteral("draft"),
                            QStringLiteral("free"), QStringLiteral("USD"), 0, 1, QVariant(), QStringLiteral("national_final"),
                            json(QJsonObject{{"level", "country"}, {"country_code", "CD"}}), QString(), QString(), QString(), 0,
                            QString(), 0});
    store.exec(QStringLiteral("UPDATE votes SET competition_key = ? WHERE id = 'vote-talents-rdc-finale'"), {key});
    // The points are written as 930.0 and not 930 because all tuples in the list must deduce to
    // one type; a single integer among them would not compile. The leaders are Naomi Lukusa with
    // 930 in Kinshasa and Daniel Kasongo with 720 in Haut-Katanga.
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
        // Both are pending, so the public list of this vote is empty while a manager sees two
        // candidates in total and none approved.
        store.exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, display_name, status, total_points, city,"
                                  " bio, social_json, created_at) VALUES (?, 'vote-entrepreneurs-lubumbashi', ?, 'pending', 0, ?,"
                                  " 'Porteur de projet.', '{}', ?)"),
                   {QString::fromLatin1(id), QString::fromUtf8(name), QString::fromUtf8(city), SandboxStore::isoTime(now.addDays(-2))});
    }
    for (const auto &[id, name, points] : {std::tuple{"cand-rev-1", "Naomi Lukusa", 812.0},
                                           std::tuple{"cand-rev-2", "Héritier Mpoyi", 530.0}}) {
        // No user_id is given, so it stays NULL and no signed-in user finds these candidates
        // marked as his.
        store.exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, display_name, status, total_points, city,"
                                  " bio, social_json, created_at) VALUES (?, 'vote-revelation-2025', ?, 'approved', ?,"
                                  " 'Kinshasa', 'Artiste et candidat du scrutin.', '{}', ?)"),
                   {QString::fromLatin1(id), QString::fromUtf8(name), points, SandboxStore::isoTime(now.addDays(-200))});
    }
}

// The lambda is called on the spot, so the feature is put together and handed over during static
// initialisation, before main runs.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("votes");
    // Makes the revenue of each vote a money pot: the row is found in votes by id, its currency is
    // read from the currency column and its balance kept in revenue_units.
    feature.pots = {SandboxPotKind::column(QStringLiteral("vote"), QStringLiteral("votes"), QStringLiteral("id"),
                                           QStringLiteral("currency"), QStringLiteral("revenue_units"))};
    // IF NOT EXISTS leaves a table that is already there as it is, so a column written only into
    // these statements would not reach an existing database. Amounts are integer units and points
    // are REAL.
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
    // Columns for votes tables created earlier belong here. Those declared NOT NULL carry a
    // default, since rows that already exist need a value when the column is added.
    feature.addedColumns = {{"votes", "ends_at", "TEXT"},
                            {"votes", "vote_type", "TEXT NOT NULL DEFAULT 'multi'"},
                            {"votes", "max_candidates", "INTEGER"},
                            {"votes", "competition_key", "TEXT"},
                            {"votes", "countdown_message", "TEXT"},
                            {"votes", "min_points", "TEXT"},
                            {"votes", "qualification_locked", "INTEGER NOT NULL DEFAULT 0"}};
    feature.seed = seed;
    // Finance and the finalists are offered under root only; listing, creating, status, candidate
    // status and reset have a root and an admin route, each with its own handler.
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

} // namespace SandboxVotesFeature
