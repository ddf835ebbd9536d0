// Tontines: the members' requests on the group's cash (a loan, an aid),
// the votes and decisions on them, their payment and repayment through the
// ledger, their proofs, and the bids of an auction group.

#include "sandbox_tontines_internal.h"

namespace SandboxTontinesFeature {

// Takes a member's request on the group's cash from filing through decision, payment and, for a
// loan, repayment, and runs the bids by which an auction group awards a cycle. The request's
// stored status links the handlers: createRequest files it as pending or approved, requestStatus
// or voteRequest decides it according to the group's approval mode, payRequest makes it disbursed,
// and repayRequest ends a loan as repaid. Handlers authenticate first, then settle the caller's
// standing in the group, and throw a refusal to stop. Money moves through the ledger against the
// group's pot, and each payment or repayment is also recorded as a cash movement.
struct Request {
    QString id;
    // The membership row that filed the request. Votes, bids and attachments are stored under this
    // kind of id, while checks against the caller use userId, so the two must not be swapped.
    QString memberId;
    QString userId;
    QString type;
    // Values written here are pending, approved, rejected, disbursed and repaid. Handlers test it
    // before acting, which is what keeps a step from running twice or out of order.
    QString status;
    qint64 amount = 0;
    // Units of a loan given back so far. It starts at 0 and grows with each repayment, and amount
    // - repaid is what is still owed.
    qint64 repaid = 0;
    // Empty when the request named no one, in which case payRequest pays the requester.
    QString targetUser;
};

// Looks the request up by group and id together, so an id belonging to another group is simply not
// found. The join supplies the requester's user id from the membership row.
std::optional<Request> findRequest(SandboxContext &c, const QString &tontineId, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT r.id, r.member_id, m.user_id, r.request_type, r.status, r.amount_units,"
                                                " r.repaid_units, r.target_user FROM tontine_requests r JOIN tontine_members m"
                                                " ON m.id = r.member_id WHERE r.tontine_id = ? AND r.id = ?"),
                                 {tontineId, id});
    if (!q.next())
        return std::nullopt;
    // Positional on both sides: the column order of the SELECT must match the field order of
    // Request. Reordering either one alone would put values into the wrong fields, and since most
    // are strings the compiler would not object.
    return Request{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString(), q.value(5).toLongLong(), q.value(6).toLongLong(), q.value(7).toString()};
}

// Builds the refusal without throwing it, so callers write the throw themselves and the same code
// and text answer wherever a request is missing.
SandboxRefusal requestNotFound()
{
    return refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("request_not_found"));
}

// An active member of the group, or 404.
Member activeMember(SandboxContext &c, const SandboxCaller &caller, const Tontine &t)
{
    const std::optional<Member> me = membership(members(c, t.id), caller.user.id);
    // A membership in any state other than active counts the same as none at all, and gets the
    // group's 404 rather than a 403.
    if (!me || me->status != u"active")
        throw notFound();
    return *me;
}

// A request of a group the caller is an active member of: an unknown group,
// a caller who is not an active member or an unknown request answers 404.
struct MemberRequest {
    // The field order matters: voteRequest, repayRequest and uploadAttachment unpack this struct
    // by position as t, me, r.
    Tontine tontine;
    Member me;
    Request request;
};

// Checks go from group to membership to request, so someone outside the group is turned away
// before any request is looked up and cannot learn from the answer whether a request id exists.
MemberRequest memberRequest(SandboxContext &c, const SandboxCaller &caller, const QString &tontineId, const QString &requestId)
{
    const Tontine t = requireTontine(c, tontineId);
    const Member me = activeMember(c, caller, t);
    const std::optional<Request> r = findRequest(c, t.id, requestId);
    if (!r)
        throw requestNotFound();
    return {t, me, *r};
}

// POST /v1/tontines/{id}/requests
SandboxReply createRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Tontine t = requireTontine(c, c.param(u"id"));
    const Member me = activeMember(c, caller, t);
    const QJsonObject &body = c.body();
    const QString type = body.value(QLatin1String("request_type")).toString();
    // The permitted types depend on the group, so the type is checked against this group's own
    // list and not a fixed one. An absent type reads as an empty string and goes through the same
    // test.
    if (!allowedRequestTypes(t).contains(type))
        throw refusal(400, QStringLiteral("Ce type de demande n’est pas prévu par cette tontine."),
                      QStringLiteral("invalid_request_type"));
    const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
    requireCurrencyStep(amount, t.currency);
    // Only a loan has instalments. A loan sent with a repayment_count of 12 stores 12, and one
    // without a count falls back to 1, while another type stores 0 whatever the body says.
    const int count = type == u"loan" ? requireCount(body, "repayment_count", 1, 120, 1,
                                                     QStringLiteral("Le nombre d’échéances doit aller de 1 à 120."))
                                      : 0;
    requireCount(body, "approval_hours", 1, 720, 0, QStringLiteral("Le délai d’approbation doit aller de 1 à 720 heures."));
    QString target;
    // The test is for the key's presence, so a target_user that is sent but matches no user is
    // refused instead of quietly falling back to the requester. With no key, target stays empty
    // and payRequest reads that as the requester.
    if (body.contains(QLatin1String("target_user"))) {
        const std::optional<SandboxUser> user = c.userById(body.value(QLatin1String("target_user")).toString());
        if (!user)
            throw refusal(404, QStringLiteral("Bénéficiaire introuvable."), QStringLiteral("target_not_found"));
        target = user->id;
    }
    // The flag counts only when the caller could have approved the request through requestStatus
    // anyway: the group decides by manager and the caller manages it. Otherwise it is ignored
    // without an error and the request waits as pending.
    const bool autoApprove = body.value(QLatin1String("auto_approve")).toBool() && t.approvalMode == u"manager"
                          && managesGroup(t, me, caller.user.id);
    const QString id = newId();
    // Free text is cut rather than refused: 120 characters of title, 1000 of reason. The due date
    // keeps its first 10 characters, so an ISO timestamp loses its time part. No check is made
    // that those characters form a date.
    c.store().exec(QStringLiteral("INSERT INTO tontine_requests (id, tontine_id, member_id, request_type, title, reason,"
                                  " amount_units, status, repayment_count, due_date, target_user, repaid_units, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                   {id, t.id, me.id, type, body.value(QLatin1String("title")).toString().left(120),
                    body.value(QLatin1String("reason")).toString().left(1000), amount,
                    autoApprove ? QStringLiteral("approved") : QStringLiteral("pending"), count,
                    body.value(QLatin1String("due_date")).toString().left(10), target, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Demande interne"),
             caller.user.name() + QStringLiteral(" demande ") + SandboxMoney::shown(amount, t.currency)
                 + QStringLiteral(" (") + requestLabel(type) + QStringLiteral(")."));
    return done(QStringLiteral("Demande envoyée."));
}

// PUT /v1/tontines/{id}/requests/{request}/status {status}: the manager's
// decision where the group decides by manager.
SandboxReply requestStatus(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    const std::optional<Request> r = findRequest(c, m.tontine.id, c.param(u"request"));
    if (!r)
        throw requestNotFound();
    // The empty fallback stands for "no decision given", which the next check turns into a
    // refusal.
    const QString status = requireWord(c.body(), "status", {"approved", "rejected"}, "");
    // Only a pending request can be decided. Without that test a disbursed request could be set
    // back to approved, and payRequest would then pay it a second time.
    if (r->status != u"pending" || m.tontine.approvalMode != u"manager" || status.isEmpty())
        throw refusal(409, QStringLiteral("Cette demande ne peut plus être décidée ici."), QStringLiteral("request_status_conflict"));
    c.store().exec(QStringLiteral("UPDATE tontine_requests SET status = ? WHERE id = ?"), {status, r->id});
    addEvent(c, m.tontine.id, status == u"approved" ? QStringLiteral("Demande approuvée") : QStringLiteral("Demande rejetée"),
             caller.user.name() + QStringLiteral(" a décidé une demande."));
    return done(QStringLiteral("Demande mise à jour."));
}

// POST /v1/tontines/{id}/requests/{request}/vote {decision}: one vote per
// member; the group's threshold decides.
SandboxReply voteRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [t, me, r] = memberRequest(c, caller, c.param(u"id"), c.param(u"request"));
    const QString decision = requireWord(c.body(), "decision", {"approve", "reject"}, "");
    // The mirror of the test in requestStatus: groups in manager mode decide there, and groups in
    // any other mode decide here, so the two routes never compete for one request. Once a
    // threshold is reached the status leaves pending and later votes are refused.
    if (r.status != u"pending" || t.approvalMode == u"manager" || decision.isEmpty())
        throw refusal(409, QStringLiteral("Le vote n’est pas ouvert pour cette demande."), QStringLiteral("vote_closed"));
    // A member who votes again while the request is pending changes their vote instead of adding
    // one. This relies on the table having a unique key over request and member, since OR REPLACE
    // acts only on such a conflict.
    c.store().exec(QStringLiteral("INSERT OR REPLACE INTO tontine_request_votes (request_id, member_id, decision, created_at)"
                                  " VALUES (?, ?, ?, ?)"),
                   {r.id, me.id, decision, SandboxStore::now()});
    // The threshold is at least 1, and is 1 when the setting is absent or not an integer. The
    // floor matters: with 0, a first vote to reject would give yes = 0, pass yes >= needed and
    // approve the request.
    const qint64 needed = std::max<qint64>(1, t.settings.value(QLatin1String("min_approval_count")).toInteger(1));
    // Both tallies are recounted from the table after the write above, so they include the vote
    // just cast and reflect any changed vote.
    const qint64 yes = sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_request_votes WHERE request_id = ? AND decision = 'approve'"), {r.id});
    const qint64 no = sumOf(c, QStringLiteral("SELECT COUNT(*) FROM tontine_request_votes WHERE request_id = ? AND decision = 'reject'"), {r.id});
    // The same threshold serves both outcomes. With needed at 2, the votes approve, reject,
    // approve give yes = 2 and no = 1, so the third vote approves. Below the threshold on both
    // sides the request stays pending.
    if (yes >= needed || no >= needed)
        c.store().exec(QStringLiteral("UPDATE tontine_requests SET status = ? WHERE id = ?"),
                       {yes >= needed ? QStringLiteral("approved") : QStringLiteral("rejected"), r.id});
    return done(QStringLiteral("Décision enregistrée."));
}

// POST /v1/tontines/pay-request {tontine_id, request_id, transaction_pin}:
// the manager pays an approved request out of the group's cash to its
// beneficiary (the requester when none was named). Paid out once.
SandboxReply payRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.body().value(QLatin1String("tontine_id")).toString());
    const std::optional<Request> r = findRequest(c, m.tontine.id, c.body().value(QLatin1String("request_id")).toString());
    if (!r)
        throw requestNotFound();
    // This is what makes payment happen once: the update to disbursed further down means a
    // repeated call stops here.
    if (r->status != u"approved")
        throw refusal(409, QStringLiteral("Seule une demande approuvée peut être payée."), QStringLiteral("request_not_approved"));
    // The cash is checked before the PIN is asked for and before the ledger moves anything, so a
    // group that is short refuses with its records unchanged.
    requireCash(c, m.tontine, r->amount, QStringLiteral("le paiement de cette demande"));
    c.requirePin(caller.user, c.body().value(QLatin1String("transaction_pin")));
    const std::optional<SandboxUser> beneficiary = c.userById(r->targetUser.isEmpty() ? r->userId : r->targetUser);
    QString reference;
    if (beneficiary)
        reference = SandboxLedger::move(c.store(), {.from = potOf(m.tontine.id),
                                                    .to = beneficiary->accountId,
                                                    .currency = m.tontine.currency,
                                                    .units = r->amount,
                                                    .kind = QStringLiteral("tontine_request_payout"),
                                                    .toText = QStringLiteral("Versement tontine — %1").arg(m.tontine.name)})
                        .reference;
    // For a loan, disbursed is also the state repayRequest demands, so repayment opens only from
    // here.
    c.store().exec(QStringLiteral("UPDATE tontine_requests SET status = 'disbursed' WHERE id = ?"), {r->id});
    // The amount is negated because cash leaves the group: a payment of 5000 units is recorded as
    // -5000. Repayments are recorded as positive.
    recordMovement(c, m.tontine.id, QStringLiteral("request_payout"), requestLabel(r->type) + QStringLiteral(" payé"),
                   beneficiary ? beneficiary->name() : QString(), -r->amount, reference);
    addEvent(c, m.tontine.id, QStringLiteral("Demande payée"),
             SandboxMoney::shown(r->amount, m.tontine.currency) + QStringLiteral(" versés."));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("status"), QStringLiteral("completed")},
                             {QStringLiteral("amount"), SandboxMoney::text(r->amount)},
                             {QStringLiteral("currency"), m.tontine.currency},
                             {QStringLiteral("reference"), reference},
                             {QStringLiteral("paid_at"), SandboxStore::now()},
                             {QStringLiteral("message"), QStringLiteral("Demande payée.")}});
}

// POST /v1/tontines/repay-request {tontine_id, request_id, amount,
// idempotency_key, transaction_pin}: once per key, from the payer's Money
// account, at most what the loan still owes.
SandboxReply repayRequest(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    // The checks and writes all sit inside the callback, under the caller's idempotency key, so
    // that a retried call does not add to the repaid total twice. The request is also read inside
    // it, which makes the remaining amount current when it is compared.
    return c.once(caller, QStringLiteral("tontine_repayment"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const auto [t, me, r] = memberRequest(c, caller, body.value(QLatin1String("tontine_id")).toString(),
                                              body.value(QLatin1String("request_id")).toString());
        // A loan stays disbursed while partly repaid, so several repayments can follow one
        // another. Once it is fully repaid its status changes and further attempts stop here.
        if (r.type != u"loan" || r.status != u"disbursed")
            throw refusal(409, QStringLiteral("Ce prêt n’attend pas de remboursement."), QStringLiteral("loan_not_due"));
        // A manager may repay on the borrower's behalf, but the money still comes from the
        // caller's own account, since payIntoPot is given the caller and not the borrower.
        if (r.userId != caller.user.id && !managesGroup(t, me, caller.user.id))
            throw refusal(403, QStringLiteral("Seul l’emprunteur ou le gestionnaire rembourse ce prêt."),
                          QStringLiteral("loan_repayment_forbidden"));
        const qint64 amount = requireAmount(body.value(QLatin1String("amount")));
        requireCurrencyStep(amount, t.currency);
        // Keeps repaid from ever passing amount. For a loan of 10000 units with 7000 repaid, 3000
        // is accepted and 3001 is refused.
        if (amount > r.amount - r.repaid)
            throw refusal(422, QStringLiteral("Le montant dépasse le reste à rembourser."), QStringLiteral("amount_above_remaining"));
        // The money moves before the loan is updated, so a refusal for insufficient funds leaves
        // the repaid total as it was.
        const SandboxOperation op = payIntoPot(c, caller, t, amount, QStringLiteral("tontine_repayment"),
                                               QStringLiteral("Remboursement tontine — %1").arg(t.name));
        const qint64 repaid = r.repaid + amount;
        // Total and status change in one statement. With 7000 of 10000 repaid, another 2000 stores
        // 9000 and leaves the loan disbursed, and a final 1000 stores 10000 and marks it repaid.
        c.store().exec(QStringLiteral("UPDATE tontine_requests SET repaid_units = ?, status = ? WHERE id = ?"),
                       {repaid, repaid >= r.amount ? QStringLiteral("repaid") : QStringLiteral("disbursed"), r.id});
        const QString &reference = op.reference;
        recordMovement(c, t.id, QStringLiteral("repayment"), QStringLiteral("Remboursement de prêt"), caller.user.name(),
                       amount, reference);
        addEvent(c, t.id, QStringLiteral("Remboursement"),
                 caller.user.name() + QStringLiteral(" a remboursé ") + SandboxMoney::shown(amount, t.currency) + u'.');
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("status"), QStringLiteral("completed")},
                                 {QStringLiteral("reference"), reference},
                                 {QStringLiteral("amount"), SandboxMoney::text(amount)},
                                 {QStringLiteral("currency"), t.currency},
                                 {QStringLiteral("message"), QStringLiteral("Remboursement enregistré.")}});
    });
}

// The proof kind of a file's first bytes, as its MIME type; empty when it
// is none the service keeps.
QByteArray proofType(const QByteArray &bytes)
{
    // The type comes from the content itself; neither the file name nor a type declared by the
    // sender is consulted. Only the leading bytes are compared, so a match does not prove that the
    // rest of the file is well formed.
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("image/jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("image/png");
    // RIFF is a container that other formats such as WAV also use, so the format tag at offset 8
    // has to match too. The tag ends at byte 12, hence the minimum size.
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QByteArrayLiteral("image/webp");
    if (bytes.startsWith("%PDF-"))
        return QByteArrayLiteral("application/pdf");
    // uploadAttachment treats an empty type as a reason to refuse the file.
    return {};
}

// POST /v1/tontines/{id}/requests/{request}/attachments (multipart, part
// "attachment"): the requester or a manager adds a proof.
SandboxReply uploadAttachment(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const auto [t, me, r] = memberRequest(c, caller, c.param(u"id"), c.param(u"request"));
    if (r.userId != caller.user.id && !managesGroup(t, me, caller.user.id))
        throw refusal(403, QStringLiteral("Seul le demandeur ou le gestionnaire ajoute un justificatif."),
                      QStringLiteral("attachment_forbidden"));
    const SandboxForm *form = c.form();
    // Either the form or its part may be missing. Both cases end as a null file, so one refusal
    // below covers them along with bad content.
    const SandboxFormPart *file = form ? form->part("attachment") : nullptr;
    const QByteArray type = file ? proofType(file->data) : QByteArray();
    // The null test must come first, because the size tests read through the pointer. The limit is
    // inclusive: a file of exactly 8388608 bytes passes and one byte more is refused.
    if (!file || file->data.isEmpty() || file->data.size() > maxProofBytes || type.isEmpty())
        throw refusal(400, QStringLiteral("Justificatif JPEG, PNG, WEBP ou PDF de 8 Mo au plus."),
                      QStringLiteral("invalid_attachment"));
    // Some clients send a whole path, so only what follows the last slash or backslash is kept:
    // "C:\docs\recu.pdf" becomes "recu.pdf". A name ending in a separator leaves nothing, which
    // the default below replaces.
    QString name = QString::fromUtf8(file->fileName).section(u'/', -1).section(u'\\', -1).left(120);
    if (name.isEmpty())
        name = QStringLiteral("justificatif");
    // The MIME type stored is the one detected from the bytes, and downloadAttachment later serves
    // the file under it.
    c.store().exec(QStringLiteral("INSERT INTO tontine_attachments (id, tontine_id, request_id, member_id, original_name,"
                                  " mime_type, bytes, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {newId(), t.id, r.id, me.id, name, QString::fromLatin1(type), file->data, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Justificatif"), caller.user.name() + QStringLiteral(" a ajouté ") + name + u'.');
    return done(QStringLiteral("Justificatif ajouté."));
}

// GET /v1/tontines/{id}/requests/{request}/attachments/{attachment}: the
// bytes, to the group's active members.
SandboxReply downloadAttachment(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Tontine t = requireTontine(c, c.param(u"id"));
    // Called only for its refusal; the member it returns is not needed.
    activeMember(c, caller, t);
    // All three ids must agree. Membership was checked for this group alone, so dropping the group
    // from the condition would let a member fetch another group's attachment by its id.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT bytes, mime_type FROM tontine_attachments WHERE id = ? AND"
                                                " request_id = ? AND tontine_id = ?"),
                                 {c.param(u"attachment"), c.param(u"request"), t.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Justificatif introuvable."), QStringLiteral("attachment_not_found"));
    return SandboxReply::document(q.value(1).toString().toLatin1(), q.value(0).toByteArray());
}

// POST /v1/tontines/{id}/bids {cycle_id?, bid_amount}: an active member of
// an auction group bids for a cycle being collected or ready (the first
// one when none is named); one active bid per member and cycle.
SandboxReply createBid(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Tontine t = requireTontine(c, c.param(u"id"));
    const Member me = activeMember(c, caller, t);
    if (t.type != u"auction" || t.status != u"active")
        throw refusal(409, QStringLiteral("Les enchères ne sont ouvertes que dans une tontine aux enchères active."),
                      QStringLiteral("bids_closed"));
    const QString wanted = c.body().value(QLatin1String("cycle_id")).toString();
    const QList<Cycle> cycles = cyclesOf(c, t.id);
    // Points into the local list above, which therefore has to stay alive and unmodified until the
    // bid is stored.
    const Cycle *cycle = nullptr;
    // The first match wins, as the !cycle test blocks later ones. With cycles paid, collecting,
    // ready and no cycle_id, the second is chosen; naming the third picks that one, and naming the
    // first finds nothing and leads to the refusal below.
    for (const Cycle &y : cycles)
        if (!cycle && (y.status == u"collecting" || y.status == u"ready") && (wanted.isEmpty() || y.id == wanted))
            cycle = &y;
    if (!cycle)
        throw refusal(409, QStringLiteral("Aucun cycle n’est ouvert aux enchères."), QStringLiteral("no_bidding_cycle"));
    const qint64 amount = requireAmount(c.body().value(QLatin1String("bid_amount")));
    requireCurrencyStep(amount, t.currency);
    // A new bid replaces the member's earlier one, whether higher or lower. Only active bids are
    // removed, so those already marked won or lost remain as a record.
    c.store().exec(QStringLiteral("DELETE FROM tontine_bids WHERE cycle_id = ? AND member_id = ? AND status = 'active'"),
                   {cycle->id, me.id});
    c.store().exec(QStringLiteral("INSERT INTO tontine_bids (id, tontine_id, cycle_id, member_id, amount_units, status,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, 'active', ?)"),
                   {newId(), t.id, cycle->id, me.id, amount, SandboxStore::now()});
    addEvent(c, t.id, QStringLiteral("Enchère"), caller.user.name() + QStringLiteral(" propose une enchère."));
    return done(QStringLiteral("Enchère enregistrée."));
}

// POST /v1/tontines/{id}/bids/resolve {cycle_id, bid_id}: the manager
// awards the cycle to the bidder; the cycle's other bids are closed.
SandboxReply resolveBid(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const Managed m = managedTontine(c, caller, c.param(u"id"));
    // Ties the bid, the cycle and the group together. The updates below filter by bid and cycle
    // only, so this lookup is what stops a manager from changing another group's cycle.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT member_id FROM tontine_bids WHERE id = ? AND cycle_id = ? AND"
                                                " tontine_id = ? AND status = 'active'"),
                                 {c.body().value(QLatin1String("bid_id")).toString(),
                                  c.body().value(QLatin1String("cycle_id")).toString(), m.tontine.id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Enchère introuvable."), QStringLiteral("bid_not_found"));
    const QString winner = q.value(0).toString();
    const QString cycleId = c.body().value(QLatin1String("cycle_id")).toString();
    // One statement closes the whole auction: with active bids A, B and C, awarding B marks it won
    // and the other two lost. None is left active, so resolving the same bid again answers 404.
    c.store().exec(QStringLiteral("UPDATE tontine_bids SET status = CASE WHEN id = ? THEN 'won' ELSE 'lost' END"
                                  " WHERE cycle_id = ? AND status = 'active'"),
                   {c.body().value(QLatin1String("bid_id")).toString(), cycleId});
    // The winner takes over as the cycle's beneficiary. A cycle already paid is left out, so the
    // record of who received its money is not rewritten.
    c.store().exec(QStringLiteral("UPDATE tontine_cycles SET member_id = ? WHERE id = ? AND status <> 'paid'"), {winner, cycleId});
    addEvent(c, m.tontine.id, QStringLiteral("Enchère attribuée"), caller.user.name() + QStringLiteral(" a attribué le cycle."));
    return done(QStringLiteral("Enchère attribuée."));
}

} // namespace SandboxTontinesFeature
