// The root's board of disputed escrows, over the escrows of the trust
// feature: the disputes page by page (20 a page), a root's proposal of an
// outcome (release to the beneficiary or refund the payer) with its reason
// and the reference of the verified file, and another root's decision on
// it. Both steps ask the deciding root's transaction PIN; a root who is a
// party to the escrow may do neither, and the author of a proposal may not
// decide it. An approval moves the escrow's money once (the decision is a
// money route, once per idempotency key) and names its operation.
//
// Demo rows: Amani holds 80 USD for Bintou's sewing machine, in dispute,
// and root2@ proposed to release it; Bintou holds 35 000 FC for Amani's
// deliveries, in dispute, without proposal. Their money is already out of
// the payers' seeded balances.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QJsonArray>
#include <QSqlQuery>

namespace {

using namespace SandboxHandlers;

constexpr int pageSize = 20;
// The ids are fixed because the seeded escrow, its pot and its review must all name the same one.
const QString machineEscrow = QStringLiteral("7a5e3c10-0101-4b00-8000-000000000101");
const QString deliveryEscrow = QStringLiteral("7a5e3c10-0102-4b00-8000-000000000102");

// The pot the trust feature keeps an escrow's money in.
QString escrowPot(const QString &id)
{
    // The pot is found by this text alone. Whoever pays into an escrow must build the name in the
    // same way, or `decide` would draw on another pot than the one holding the money.
    return SandboxLedger::heldPot(QStringLiteral("escrow:") + id);
}

// A copy of one escrow row, filled by position in `requireDispute`. The order of the fields must
// match the columns of that SELECT: payer and beneficiary are both strings, so swapping them would
// still compile and would send the money to the wrong person.
struct Dispute {
    QString id;
    QString payer;
    QString beneficiary;
    QString title;
    qint64 units = 0;
    QString currency;
    QString status;
};

// Loads the escrow and guards its state at once. `propose` and `decide` both start from it, so
// they work on the row as it is at this request. An approval changes the status, and a second
// decision on the same escrow then stops here with 409.
Dispute requireDispute(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, payer_id, beneficiary_id, title, amount_units, currency, status"
                                                " FROM trust_escrows WHERE id = ?"),
                                 {id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Séquestre introuvable."), QStringLiteral("escrow_not_found"));
    Dispute d{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
              q.value(4).toLongLong(), q.value(5).toString(), q.value(6).toString()};
    if (d.status != u"disputed")
        throw refusal(409, QStringLiteral("Ce séquestre n’est plus en litige."), QStringLiteral("escrow_not_disputed"));
    return d;
}

// Refuses the payer and the beneficiary alike. Both steps call it, since a party could otherwise
// propose an outcome for its own money or approve one.
void refuseParticipant(const Dispute &d, const SandboxCaller &caller)
{
    if (d.payer == caller.user.id || d.beneficiary == caller.user.id)
        throw refusal(403, QStringLiteral("Un Root indépendant doit examiner ce dossier."), QStringLiteral("escrow_participant"));
}

// Runs one query per call. The list asks for two names per dispute, so a full page of 20 costs at
// least 40 of these reads.
QString nameOf(SandboxContext &c, const QString &userId)
{
    return c.store().scalar(QStringLiteral("SELECT first_name || ' ' || last_name FROM users WHERE id = ?"), {userId}).toString();
}

// The reference is computed, not stored: an id ending in 000000000101 gives SEQ-000101. Six
// characters need not be unique, so it is for display, and the routes take the full id.
QString referenceOf(const QString &id)
{
    return QStringLiteral("SEQ-") + id.right(6).toUpper();
}

// GET /v1/root/escrow-disputes?offset=
SandboxReply list(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    // `ok` is only set when there is text to convert, which is why the test below looks at it only
    // then. No offset means 0; "abc" and "-20" are both refused.
    bool ok = false;
    const QString offsetText = c.query(QStringLiteral("offset"));
    qint64 offset = offsetText.isEmpty() ? 0 : offsetText.toLongLong(&ok);
    if (!offsetText.isEmpty() && (!ok || offset < 0))
        throw refusal(400, QStringLiteral("Position de page invalide."), QStringLiteral("invalid_offset"));
    // The pending condition stands in the ON clause, so a dispute without a proposal stays in the
    // list; in the WHERE clause it would drop out. `propose` allows one pending review per escrow,
    // so the join does not repeat a dispute. The id settles equal creation times, without which
    // pages cut by OFFSET could repeat or miss a row.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT e.id, e.payer_id, e.beneficiary_id, e.title, e.amount_units, e.currency, e.conditions,"
                       " e.payer_confirmed, e.beneficiary_confirmed, e.dispute_reason, e.created_at, r.id, r.outcome, r.reason,"
                       " r.evidence_reference, r.proposed_by FROM trust_escrows e LEFT JOIN escrow_dispute_reviews r"
                       " ON r.escrow_id = e.id AND r.status = 'pending' WHERE e.status = 'disputed'"
                       " ORDER BY e.created_at, e.id LIMIT ? OFFSET ?"),
        {pageSize + 1, offset});
    // The query asked for 21 rows for a page of 20: the extra row is what shows that another page
    // follows.
    const SandboxHandlers::QueryPage page = SandboxHandlers::readPage(q, pageSize, [&](const QSqlQuery &row) {
        const QString id = row.value(0).toString();
        // The indexes follow the SELECT list above and shift if a column is added in its middle.
        // `participant` makes the same test as `refuseParticipant`, so the reader can know
        // beforehand that both steps would be refused to him.
        QJsonObject d{{"escrow_id", id},
                      {"reference", referenceOf(id)},
                      {"title", row.value(3).toString()},
                      {"amount", SandboxMoney::text(row.value(4).toLongLong())},
                      {"currency", row.value(5).toString()},
                      {"payer_user_id", row.value(1).toString()},
                      {"payer_name", nameOf(c, row.value(1).toString())},
                      {"beneficiary_user_id", row.value(2).toString()},
                      {"beneficiary_name", nameOf(c, row.value(2).toString())},
                      {"conditions_text", row.value(6).toString()},
                      {"dispute_reason", row.value(9).toString()},
                      {"participant", row.value(1).toString() == caller.user.id || row.value(2).toString() == caller.user.id}};
        // The confirmations are read as flags without a time of their own, so the creation time of
        // the escrow is given. A missing field means not confirmed: the seeded sewing machine
        // shows the beneficiary's field only.
        if (row.value(7).toInt() != 0)
            d.insert("payer_confirmed_at", row.value(10).toString());
        if (row.value(8).toInt() != 0)
            d.insert("beneficiary_confirmed_at", row.value(10).toString());
        // A null review id means that the join found no pending proposal, and the review fields
        // are then left out together.
        if (!row.value(11).isNull()) {
            d.insert("review_id", row.value(11).toString());
            d.insert("outcome", row.value(12).toString());
            d.insert("reason", row.value(13).toString());
            d.insert("evidence_reference", row.value(14).toString());
            d.insert("proposed_by", row.value(15).toString());
        }
        return d;
    });
    return SandboxReply::ok({{"success", true}, {"offset", offset}, {"has_more", page.more}, {"disputes", page.list}});
}

// The text is trimmed before it is measured, and the trimmed form is returned for storage. A
// missing field, a value that is not text and mere spaces all count as empty. The maximum is
// included: with 500, a text of 500 passes and one of 501 is refused.
QString requiredText(const QJsonObject &body, const char *key, int maximum, const QString &message)
{
    const QString text = body.value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty() || text.size() > maximum)
        throw refusal(400, message, QStringLiteral("invalid_review"));
    return text;
}

// POST /v1/root/escrow-disputes/{id}/propose {outcome, reason, evidence_reference, transaction_pin}
SandboxReply propose(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    // The state of the escrow and the independence of the caller are settled before the body is
    // looked at, in the same order as in `decide`.
    const Dispute d = requireDispute(c, c.param(u"id"));
    refuseParticipant(d, caller);
    const QString outcome = body.value(QLatin1String("outcome")).toString();
    // These two words are also the statuses that `decide` writes into `trust_escrows`, so a new
    // outcome needs a matching escrow status and its own branch there.
    if (outcome != u"released" && outcome != u"cancelled")
        throw refusal(400, QStringLiteral("Issue inconnue."), QStringLiteral("invalid_outcome"));
    const QString reason = requiredText(body, "reason", 500, QStringLiteral("Indiquez le motif de la proposition."));
    const QString evidence = requiredText(body, "evidence_reference", 160, QStringLiteral("Indiquez la référence du dossier vérifié."));
    // Keeps one pending proposal per escrow, which the join in `list` relies on. The table's
    // schema sets no such limit, so the rule rests on this check. Rejected reviews do not count: a
    // new proposal may follow a rejection.
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM escrow_dispute_reviews WHERE escrow_id = ? AND status = 'pending'"),
                         {d.id}).toInt() > 0)
        throw refusal(409, QStringLiteral("Une proposition attend déjà la décision d’un autre Root."),
                      QStringLiteral("escrow_review_pending"));
    // The PIN comes after the other checks and before the first write, so a proposal without a
    // valid PIN leaves no row.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO escrow_dispute_reviews (id, escrow_id, outcome, reason, evidence_reference,"
                                  " proposed_by, status, created_at) VALUES (?, ?, ?, ?, ?, ?, 'pending', ?)"),
                   {id, d.id, outcome, reason, evidence, caller.user.id, SandboxStore::now()});
    // The journal entry carries the outcome in its action, for example `propose_released`, and the
    // reason as its text.
    SandboxRoot::recordAction(c, caller, QStringLiteral("escrow_dispute"), QStringLiteral("escrow"), d.id,
                              QStringLiteral("propose_") + outcome, reason);
    return SandboxReply::ok({{"success", true},
                             {"review", QJsonObject{{"review_id", id}, {"escrow_id", d.id}, {"status", "pending"},
                                                    {"outcome", outcome}}}});
}

// POST /v1/root/escrow-disputes/{id}/decision {review_id, action, note, transaction_pin}
SandboxReply decide(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const Dispute d = requireDispute(c, c.param(u"id"));
    refuseParticipant(d, caller);
    const QString action = body.value(QLatin1String("action")).toString();
    if (action != u"approve" && action != u"reject")
        throw refusal(400, QStringLiteral("Décision inconnue."), QStringLiteral("invalid_action"));
    // The note is required for a rejection as much as for an approval.
    const QString note = requiredText(body, "note", 500, QStringLiteral("Indiquez le motif de la décision."));
    // The review must belong to the escrow in the path and still be pending. An id taken from
    // another dispute, a missing id and a review already decided all find no row and get the same
    // 409.
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT id, outcome, proposed_by FROM escrow_dispute_reviews WHERE id = ?"
                                                " AND escrow_id = ? AND status = 'pending'"),
                                 {body.value(QLatin1String("review_id")).toString(), d.id});
    if (!r.next())
        throw refusal(409, QStringLiteral("Cette proposition n’attend plus de décision."), QStringLiteral("escrow_review_closed"));
    // The outcome is taken from the stored proposal, never from the body, so what is applied is
    // what the first root proposed.
    const QString reviewId = r.value(0).toString();
    const QString outcome = r.value(1).toString();
    // The author is compared with the stored `proposed_by`, before the PIN and before any money
    // moves.
    if (r.value(2).toString() == caller.user.id)
        throw refusal(403, QStringLiteral("La proposition attend la décision d’un autre Root."),
                      QStringLiteral("escrow_review_own"));
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    QJsonObject review{{"review_id", reviewId}, {"escrow_id", d.id}, {"outcome", outcome}};
    // A rejection closes the review only. The escrow stays in dispute, its pot is untouched, and
    // the way is free for another proposal.
    if (action == u"reject") {
        c.store().exec(QStringLiteral("UPDATE escrow_dispute_reviews SET status = 'rejected', decided_by = ?, note = ?,"
                                      " decided_at = ? WHERE id = ?"),
                       {caller.user.id, note, SandboxStore::now(), reviewId});
        review.insert("status", "rejected");
    } else {
        // `propose` lets in two outcomes only, so whatever is not a release is a refund.
        const bool release = outcome == u"released";
        // The account to credit is looked up before the move, which needs its id. If the user is
        // gone, the refusal comes before the pot, the escrow or the review is changed.
        const std::optional<SandboxUser> to = c.userById(release ? d.beneficiary : d.payer);
        if (!to)
            throw refusal(409, QStringLiteral("Le compte à créditer n’existe plus."), QStringLiteral("escrow_party_missing"));
        // The whole amount of the escrow leaves its pot in one operation. For the seeded sewing
        // machine that is 80 USD, to Bintou on a release or to Amani on a refund. The pot must
        // hold the units written in the escrow row, since the amount is taken from there.
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = escrowPot(d.id),
                        .to = to->accountId,
                        .currency = d.currency,
                        .units = d.units,
                        .kind = release ? QStringLiteral("escrow_release") : QStringLiteral("escrow_refund"),
                        .toText = (release ? QStringLiteral("Séquestre versé — %1") : QStringLiteral("Séquestre remboursé — %1"))
                                      .arg(d.title),
                        .note = QStringLiteral("Arbitrage Root")});
        // The outcome becomes the escrow's status. This closes the dispute, and `requireDispute`
        // then refuses any further decision that would draw on the same pot.
        c.store().exec(QStringLiteral("UPDATE trust_escrows SET status = ? WHERE id = ? AND status = 'disputed'"),
                       {outcome, d.id});
        // An approved review ends as 'applied' and keeps the id of the operation that moved the
        // money. A rejected one keeps no transaction id.
        c.store().exec(QStringLiteral("UPDATE escrow_dispute_reviews SET status = 'applied', decided_by = ?, note = ?,"
                                      " decided_at = ?, transaction_id = ? WHERE id = ?"),
                       {caller.user.id, note, SandboxStore::now(), op.id, reviewId});
        // Both parties get the same message, whichever of them is credited. A rejection tells them
        // nothing, as their escrow has not changed.
        for (const QString &party : {d.payer, d.beneficiary})
            c.notify(party, QStringLiteral("escrow"), QStringLiteral("Séquestre"),
                     (release ? QStringLiteral("Le litige « %1 » est arbitré : les fonds sont versés au bénéficiaire.")
                              : QStringLiteral("Le litige « %1 » est arbitré : les fonds sont rendus au payeur."))
                         .arg(d.title));
        review.insert("status", "applied");
        review.insert("transaction_id", op.id);
    }
    // Reached by both branches, so approvals and rejections are journaled alike, after their
    // writes.
    SandboxRoot::recordAction(c, caller, QStringLiteral("escrow_dispute"), QStringLiteral("escrow"), d.id, action, note);
    return SandboxReply::ok({{"success", true}, {"review", review}});
}

void seed(SandboxStore &store)
{
    const SandboxDemoUser &amani = SandboxStore::demoUser(u"amani");
    const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
    const qint64 whole = SandboxMoney::unitsPerWhole;
    // The status and the payer's flag are fixed in the text, so the value bound after the
    // conditions is the beneficiary's flag: 1 for the machine, 0 for the deliveries.
    const QString insert = QStringLiteral("INSERT INTO trust_escrows (id, payer_id, beneficiary_id, title, amount_units, currency,"
                                          " conditions, status, payer_confirmed, beneficiary_confirmed, dispute_reason, created_at)"
                                          " VALUES (?, ?, ?, ?, ?, ?, ?, 'disputed', 0, ?, ?, ?)");
    store.exec(insert, {machineEscrow, amani.id, bintou.id, QStringLiteral("Machine à coudre Singer"), 80 * whole,
                        QStringLiteral("USD"), QStringLiteral("Machine révisée, livrée à Lingwala avec sa pédale."), 1,
                        QStringLiteral("La machine livrée ne coud pas."), SandboxStore::seedTime()});
    store.exec(insert, {deliveryEscrow, bintou.id, amani.id, QStringLiteral("Livraisons de la semaine"), 35000 * whole,
                        QStringLiteral("CDF"), QStringLiteral("Cinq livraisons à Kintambo avant vendredi."), 0,
                        QStringLiteral("Deux livraisons n’ont pas eu lieu."), SandboxStore::seedTime()});
    // Each pot opens with exactly the units and currency of its escrow row. The two must be
    // changed together, because an approval moves the amount of the row out of the pot.
    SandboxLedger::open(store, escrowPot(machineEscrow), QStringLiteral("USD"), 80 * whole);
    SandboxLedger::open(store, escrowPot(deliveryEscrow), QStringLiteral("CDF"), 35000 * whole);
    // The proposal comes from the second root, so another root can decide it at once, while the
    // second root himself would be refused as its author.
    store.exec(QStringLiteral("INSERT INTO escrow_dispute_reviews (id, escrow_id, outcome, reason, evidence_reference,"
                              " proposed_by, status, created_at) VALUES (?, ?, 'released', ?, ?, ?, 'pending', ?)"),
               {QStringLiteral("7a5e3c10-0103-4b00-8000-000000000103"), machineEscrow,
                QStringLiteral("Le technicien a constaté un réglage, pas une panne."), QStringLiteral("DOS-2026-0412"),
                SandboxRootApprovals::secondRootId, SandboxStore::seedTime()});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    // After "trust" (its escrows) and "root_approvals" (the second root).
    feature.name = QStringLiteral("trust_root_disputes");
    // The columns without NOT NULL are those `decide` fills; they stay null while a review is
    // pending. A status goes from 'pending' to either 'rejected' or 'applied' and is not changed
    // again here.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS escrow_dispute_reviews (id TEXT PRIMARY KEY, escrow_id TEXT NOT NULL,"
                       " outcome TEXT NOT NULL, reason TEXT NOT NULL, evidence_reference TEXT NOT NULL,"
                       " proposed_by TEXT NOT NULL, status TEXT NOT NULL, decided_by TEXT, note TEXT, transaction_id TEXT,"
                       " created_at TEXT NOT NULL, decided_at TEXT)"),
    };
    feature.seed = seed;
    feature.routes = {
        {"GET", "/v1/root/escrow-disputes", list},
        {"POST", "/v1/root/escrow-disputes/{id}/propose", propose},
        {"POST", "/v1/root/escrow-disputes/{id}/decision", decide, 0, true},
    };
    return feature;
}()};

} // namespace
