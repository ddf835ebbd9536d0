// Public votes: what voters and candidates do. The public list and one
// vote, the signed-in view, the candidates' photos and the prizes' images,
// free and paid ballots (a paid one moves money through the ledger, once
// per idempotency key), and candidatures as JSON or as a form with a
// photo.

#include "sandbox_votes_internal.h"

namespace SandboxVotesFeature {

// GET /v1/public/votes
SandboxReply publicVotes(SandboxContext &c)
{
    // Drafts are left out here, while managedVotes lists them. Equal sort_order values fall back
    // to the id, so the list keeps one order from read to read.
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
    // A candidate without a photo has a NULL in this column and gets the same 404 as an unknown
    // id.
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
    // Only the status decides whether a ballot is accepted; starts_at and ends_at are not
    // consulted here. Columns are read by their position in voteColumns: 3 is the status, 4 the
    // pricing mode, 5 the currency, 8 the minimum.
    if (v.value(3).toString() != u"open")
        throw refusal(409, QStringLiteral("Ce scrutin n’est pas ouvert au vote."), QStringLiteral("vote_not_open"));
    // The candidate must belong to this very vote and be approved, so an id from another vote, or
    // one still pending, is answered as not found.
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
        // Starting values are those of a free ballot: the vote's free points, zero units, and no
        // operation or reference. The paid branch replaces all four.
        double points = freePoints;
        QString operation;
        QString reference;
        qint64 units = 0;
        if (paid) {
            // The PIN is checked before the amount is even read, so nothing below, the ledger move
            // included, runs without it.
            c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
            units = requireAmount(body.value(QLatin1String("amount")));
            // A NULL minimum means the vote has no floor. An amount equal to the minimum passes.
            if (!minimum.isNull() && units < minimum.toLongLong())
                throw refusal(422, QStringLiteral("Montant inférieur au minimum du scrutin."),
                              QStringLiteral("amount_below_minimum"));
            // The move comes before the ballot is written because the ballot row stores the
            // operation's id and reference.
            const SandboxOperation op = SandboxLedger::move(
                c.store(), {.from = caller.user.accountId,
                            .to = SandboxLedger::pot(u"vote", voteId),
                            .currency = currency,
                            .units = units,
                            .kind = QStringLiteral("vote_payment"),
                            .fromText = QStringLiteral("Vote payant — %1").arg(title)});
            operation = op.id;
            reference = op.reference;
            // Points follow the amount in whole currency: 2.50 at 10 points per unit gives 25. The
            // cast to double comes first, since an integer division would drop the cents.
            points = double(units) / SandboxMoney::unitsPerWhole * rate;
        } else if (body.contains(QLatin1String("transaction_pin"))) {
            c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
        }
        const QString ballot = newId();
        // A free ballot keeps amount_units at 0 and NULL for its operation and reference.
        // voteFinance tells paid from free by that amount alone, and the currency is stored on
        // both kinds so that both fall in a currency group.
        c.store().exec(QStringLiteral("INSERT INTO vote_ballots (id, vote_id, candidate_id, user_id, points, amount_units,"
                                      " currency, operation_id, created_at, reference) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {ballot, voteId, candidateId, caller.user.id, points, units, currency,
                        operation.isEmpty() ? QVariant() : QVariant(operation),
                        SandboxStore::isoTime(QDateTime::currentDateTimeUtc()),
                        reference.isEmpty() ? QVariant() : QVariant(reference)});
        // total_points is a running sum kept beside the ballots. reviewFinalists ranks candidates
        // by it, so each ballot's points must be added here, and resetVote zeroes both sides
        // together.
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
    // With rootOnly set, admin and superadmin are refused too; without it, all three types pass.
    // Any other user type gets the 403.
    const QString type = caller.user.userType;
    if (type == u"root" || (!rootOnly && (type == u"admin" || type == u"superadmin")))
        return;
    throw refusal(403, QStringLiteral("Accès réservé à l’administration Zorvane."), QStringLiteral("forbidden"));
}

// GET /uploads/vote_prizes/{name}
SandboxReply prizeImage(SandboxContext &c)
{
    // The name is the one storedTiers generated when it saved the tier's image and wrote its
    // image_url.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT data, type FROM vote_prize_images WHERE name = ?"), {c.param(u"name")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Image introuvable."), QStringLiteral("image_not_found"));
    return SandboxReply::document(q.value(1).toByteArray(), q.value(0).toByteArray());
}

// Reads one text field from whichever shape the request has, so submitCandidate need not know if
// it came as a form or as JSON. A JSON value that is missing or not a string gives an empty text.
QString fieldText(SandboxContext &c, const char *key)
{
    if (const SandboxForm *form = c.form())
        return form->text(key).trimmed();
    return c.body().value(QLatin1String(key)).toString().trimmed();
}

// In a form the object travels as JSON text inside the field; in a JSON body it is nested
// directly. Malformed text or another JSON type yields an empty object, not an error.
QJsonObject fieldObject(SandboxContext &c, const char *key)
{
    if (const SandboxForm *form = c.form())
        return QJsonDocument::fromJson(form->text(key).toUtf8()).object();
    return c.body().value(QLatin1String(key)).toObject();
}

// The type is judged from the leading bytes, not from what the sender declares. An empty result
// means an unrecognised format, and both submitCandidate and storedTiers refuse on it.
QByteArray photoType(const QByteArray &bytes)
{
    if (isFormPicture(bytes))
        return formPictureType(bytes);
    // A WebP file starts with "RIFF", then four bytes of length, then "WEBP" at offset 8, hence
    // the minimum of 12 bytes.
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
    // A national final takes its candidates through importFinalists alone. Other votes accept
    // candidatures until they close, including while voting is open.
    if (v.value(9).toString() == u"national_final"
        || (status != u"submissions" && status != u"countdown" && status != u"open"))
        throw refusal(409, QStringLiteral("Les candidatures sont fermées pour ce scrutin."),
                      QStringLiteral("submissions_closed"));
    QByteArray photo;
    QByteArray type;
    // The photo is optional, but a `photo` part that is present must hold a valid picture. The
    // check runs before the first write, so a refused photo leaves the candidature as it was.
    if (const SandboxForm *form = c.form()) {
        if (const SandboxFormPart *part = form->part("photo")) {
            type = photoType(part->data);
            if (part->data.isEmpty() || part->data.size() > maxPhotoBytes || type.isEmpty())
                throw refusal(422, QStringLiteral("Photo JPEG, PNG ou WebP de 5 Mo maximum."),
                              QStringLiteral("invalid_candidate_photo"));
            photo = part->data;
        }
    }
    // A user has one candidature per vote: a second submission updates the first, unless it is
    // already approved. A rejected one goes back to pending.
    QSqlQuery existing = c.store().exec(
        QStringLiteral("SELECT id, status FROM vote_candidates WHERE vote_id = ? AND user_id = ?"), {voteId, caller.user.id});
    const QString social = QString::fromUtf8(QJsonDocument(fieldObject(c, "social_links")).toJson(QJsonDocument::Compact));
    QString id;
    if (existing.next()) {
        if (existing.value(1).toString() == u"approved")
            throw refusal(409, QStringLiteral("Votre candidature est déjà validée."), QStringLiteral("candidate_approved"));
        id = existing.value(0).toString();
        // The display name, the points and the creation date are not touched, so sending again
        // keeps the candidate's place when reviewFinalists breaks a tie by created_at.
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
    // The photo has its own update so that a new submission without one keeps the photo already
    // stored.
    if (!photo.isEmpty())
        c.store().exec(QStringLiteral("UPDATE vote_candidates SET photo = ?, photo_type = ? WHERE id = ?"),
                       {photo, type, id});
    c.console(QStringLiteral("Candidature de %1 reçue pour le scrutin %2").arg(caller.user.name(), v.value(1).toString()));
    return SandboxReply::ok({{QStringLiteral("candidate_id"), id},
                             {QStringLiteral("vote_id"), voteId},
                             {QStringLiteral("status"), QStringLiteral("pending")}});
}

} // namespace SandboxVotesFeature
