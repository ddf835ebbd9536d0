// Public votes: the finalists of a national vote, previewed and imported
// from its provincial votes.

#include "sandbox_votes_internal.h"

namespace SandboxVotesFeature {

// Works out the finalists from the current rows and writes nothing. The preview shows its result
// and the import runs it again, so both apply the same checks and can compare hashes.
FinalistsReview reviewFinalists(SandboxContext &c, const QString &voteId, const QJsonValue &idsValue)
{
    const QSqlQuery final = requireManagedVote(c, voteId);
    // The import inserts its finalists as approved, so the count of approved candidates also stops
    // a second import into the same final.
    if (final.value(9).toString() != u"national_final" || final.value(3).toString() != u"draft" || approvedCount(c, voteId) > 0)
        throw refusal(409, QStringLiteral("Cette finale a déjà ses finalistes ou n’est plus en brouillon."),
                      QStringLiteral("final_not_open"));
    const QString key = final.value(21).toString();
    const QString country = parsed(final.value(10).toString()).toObject().value(QLatin1String("country_code")).toString();
    QStringList ids;
    for (const QJsonValue &id : idsValue.toArray())
        ids.append(id.toString());
    // removeDuplicates returns how many entries it took out, so a repeated round is refused and
    // not silently merged: the same id sent twice passes the size test, then fails here.
    if (!idsValue.isArray() || ids.size() < 2 || ids.removeDuplicates() > 0)
        throw invalid(QStringLiteral("Choisissez au moins deux scrutins provinciaux."), "invalid_provincial_votes");
    FinalistsReview review;
    for (const QString &id : std::as_const(ids)) {
        QSqlQuery round = c.store().exec(voteColumns + QStringLiteral("WHERE id = ?"), {id});
        // The round must be closed so that its points no longer move by ballots, and must share
        // the final's competition key and country. One unfit round refuses the whole list.
        if (!round.next() || round.value(3).toString() != u"closed" || round.value(9).toString() != u"provincial"
            || round.value(21).toString() != key
            || parsed(round.value(10).toString()).toObject().value(QLatin1String("country_code")).toString() != country)
            throw refusal(409, QStringLiteral("Un scrutin choisi n’est pas un tour provincial clôturé de ce concours."),
                          QStringLiteral("invalid_provincial_vote"));
        // Ties on points go to the candidate created first. A candidate with zero points can still
        // win a round if approved, as no minimum is asked.
        QSqlQuery winner = c.store().exec(
            QStringLiteral("SELECT c.id, c.display_name, c.total_points,"
                           " (SELECT COUNT(*) FROM vote_ballots b WHERE b.candidate_id = c.id)"
                           " FROM vote_candidates c WHERE c.vote_id = ? AND c.status = 'approved'"
                           " ORDER BY c.total_points DESC, c.created_at LIMIT 1"),
            {id});
        if (!winner.next())
            throw refusal(409, QStringLiteral("Un scrutin choisi n’a pas de gagnant."), QStringLiteral("round_without_winner"));
        // candidateIds and finalists grow together, one entry per round in the order sent.
        // importFinalists relies on the shared index to pair a winner with its province and its
        // round.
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
    // Points and ballot counts are not hashed: a change in them that leaves the same winners keeps
    // the review valid, while a new winner or another order of rounds changes the hash.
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
    // The comparison is with the JSON boolean itself, so the text "true" or the number 1 does not
    // confirm.
    if (body.value(QLatin1String("confirm")) != QJsonValue(true))
        throw invalid(QStringLiteral("Confirmez l’import des finalistes."), "confirmation_required");
    const QString voteId = body.value(QLatin1String("vote_id")).toString();
    // The winners are computed afresh and never taken from the request. The client's hash only
    // proves that it saw this same list.
    const FinalistsReview review = reviewFinalists(c, voteId, body.value(QLatin1String("provincial_vote_ids")));
    if (body.value(QLatin1String("review_sha256")).toString() != review.sha256)
        throw refusal(409, QStringLiteral("La liste des finalistes a changé. Vérifiez-la de nouveau."),
                      QStringLiteral("review_mismatch"));
    // This raw array lines up with review.candidateIds, because reviewFinalists refused duplicates
    // and kept the order. Entry i is thus the round won by candidate i.
    const QJsonArray ids = body.value(QLatin1String("provincial_vote_ids")).toArray();
    for (int i = 0; i < review.candidateIds.size(); ++i) {
        QSqlQuery source = c.store().exec(
            QStringLiteral("SELECT user_id, display_name, tiktok_handle, city, bio, social_json FROM vote_candidates WHERE id = ?"),
            {review.candidateIds.at(i)});
        source.next();
        // The finalist is a new row with its own id: the profile texts are copied, the points
        // start at 0, and the province comes from the round's scope. The winner's row in the
        // provincial round stays unchanged.
        c.store().exec(QStringLiteral("INSERT INTO vote_candidates (id, vote_id, user_id, display_name, status, total_points,"
                                      " tiktok_handle, city, bio, social_json, qualified_province, created_at)"
                                      " VALUES (?, ?, ?, ?, 'approved', 0, ?, ?, ?, ?, ?, ?)"),
                       {newId(), voteId, source.value(0), source.value(1), source.value(2), source.value(3), source.value(4),
                        source.value(5), review.finalists.at(i).toObject().value(QLatin1String("province")).toString(),
                        SandboxStore::isoTime(QDateTime::currentDateTimeUtc())});
        // Once locked, the round refuses candidateStatus and resetVote, so the result that
        // qualified this finalist can't be altered through them.
        c.store().exec(QStringLiteral("UPDATE votes SET qualification_locked = 1 WHERE id = ?"), {ids.at(i).toString()});
    }
    c.console(QStringLiteral("Finale %1 : %2 finalistes importés").arg(voteId).arg(review.candidateIds.size()));
    // The vote is read again after the inserts so that the answer is built from the final as it
    // now stands.
    const QSqlQuery updated = requireManagedVote(c, voteId);
    return SandboxReply::ok(QJsonObject{{QStringLiteral("success"), true},
                                        {QStringLiteral("vote"), voteJson(c, updated, QString(), true)}});
}

} // namespace SandboxVotesFeature
