// The journal of receipts and proofs of the root workspace: every operation
// with its receipt number, the channel, whether a QR or code was used, an
// external proof or a dispute, filtered by a reference or id; and the proof
// of one operation: its receipt, its audit trail (the root decisions on it)
// and its ledger entries. Root only.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// receiptJson reads this list by position: 0 to 7 are the operation's own fields, 8 the number of
// its reversals, 9 the payer and 10 the payee. A column added or moved here must be moved there
// too, since nothing checks the match. Every query using it must name the operations table `o`.
// The two names come from subqueries rather than joins, so an operation with no matching user on
// one side still gives its row, with NULL in that column.
const QString columns = QStringLiteral("o.id, o.reference, o.kind, o.status, o.currency, o.amount_units, o.fee_units,"
                                       " o.created_at, (SELECT COUNT(*) FROM root_reversals r WHERE r.operation_id = o.id),"
                                       " (SELECT u.first_name || ' ' || u.last_name || ' · ' || u.account_number FROM users u"
                                       " WHERE u.account_id = o.source_account_id),"
                                       " (SELECT u.first_name || ' ' || u.last_name || ' · ' || u.account_number FROM users u"
                                       " WHERE u.account_id = o.recipient_account_id)");

// Derived from the text of the kind alone; no flag is stored on the operation. A kind named
// "bill_payment" would match through "payment", one named "cash_in" through its prefix. A new kind
// therefore gets its channel from how it is named.
bool usesCode(const QString &kind)
{
    return kind.contains(u"payment") || kind.startsWith(u"cash_") || kind.contains(u"withdrawal");
}

// Independent of usesCode, so one operation can count in both: "bill_payment" would have a code
// and an external proof, and the two totals of the summary may add up to more than the number of
// receipts.
bool externalProof(const QString &kind)
{
    return kind.startsWith(u"bill_") || kind.contains(u"ticket");
}

// Reads the row the query stands on, so the caller must have had a true next() first. The list and
// the single proof both build their receipt here, which keeps the two answers in the same shape.
QJsonObject receiptJson(QSqlQuery &q)
{
    const QString kind = q.value(2).toString();
    const QString status = q.value(3).toString();
    // The reference doubles as the receipt number. The total is added in integer units before it
    // becomes text: 5000 units with a fee of 50 are formatted from 5050, with no rounding between.
    // An operation is disputed when root_reversals holds a row for it, whatever that row says, or
    // when its own status is already "reversed".
    QJsonObject receipt{{"operation_id", q.value(0).toString()},
                       {"reference", q.value(1).toString()},
                       {"receipt_number", q.value(1).toString()},
                       {"operation_type", kind},
                       {"status", status},
                       {"currency", q.value(4).toString()},
                       {"amount", SandboxMoney::text(q.value(5).toLongLong())},
                       {"fee_amount", SandboxMoney::text(q.value(6).toLongLong())},
                       {"total_amount", SandboxMoney::text(q.value(5).toLongLong() + q.value(6).toLongLong())},
                       {"created_at", q.value(7).toString()},
                       {"channel", usesCode(kind) ? "QR ou code" : "Application"},
                       {"has_qr_or_code", usesCode(kind)},
                       {"has_external_proof", externalProof(kind)},
                       {"disputed", q.value(8).toInt() > 0 || status == u"reversed"}};
    // The creation time stands for the completion time. For any other status the key is left out,
    // so a reader must test for its presence.
    if (status == u"completed")
        receipt.insert("completed_at", q.value(7).toString());
    // Who paid and who received, as the holders' names and numbers.
    if (!q.value(9).isNull())
        receipt.insert("payer_label", q.value(9).toString());
    // Each side is tested separately: when a user holds only one of the two accounts, the receipt
    // has that label and lacks the other, rather than showing an empty name.
    if (!q.value(10).isNull())
        receipt.insert("payee_label", q.value(10).toString());
    return receipt;
}

// GET /v1/root/receipt-proofs?q=&limit=
SandboxReply receiptProofs(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString search = c.query(QStringLiteral("q")).trimmed();
    // The search is bound three times: an empty text turns the filter off, otherwise it must occur
    // inside the reference or equal the whole id. instr takes the text literally, so "%" and "_"
    // are ordinary characters here. Without a usable limit in the request, 160 receipts come back,
    // newest first.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM operations o WHERE (? = '' OR instr(o.reference, ?) > 0 OR o.id = ?)"
                                                      " ORDER BY o.created_at DESC LIMIT ?"),
                                 {search, search, search, SandboxRoot::limitOf(c, 160)});
    QJsonArray receipts;
    int withCode = 0;
    int withProof = 0;
    int disputed = 0;
    while (q.next()) {
        const QJsonObject receipt = receiptJson(q);
        // Each flag adds 0 or 1. The counts, like the total, cover the receipts of this answer
        // after the filter and the limit, not the whole table.
        withCode += receipt.value("has_qr_or_code").toBool();
        withProof += receipt.value("has_external_proof").toBool();
        disputed += receipt.value("disputed").toBool();
        receipts.append(receipt);
    }
    return SandboxReply::ok({{"success", true},
                             {"summary", QJsonObject{{"total", receipts.size()},
                                                     {"with_qr_or_code", withCode},
                                                     {"with_external_proof", withProof},
                                                     {"disputed", disputed}}},
                             {"receipts", receipts}});
}

// GET /v1/root/receipt-proofs/{id}
SandboxReply receiptProof(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString id = c.param(u"id");
    // The path may hold either the id or the reference, so a receipt number copied from the list
    // also opens its proof. Only the first row is read.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT ") + columns
                                     + QStringLiteral(" FROM operations o WHERE o.id = ? OR o.reference = ?"),
                                 {id, id});
    if (!q.next())
        throw refusal(404, QStringLiteral("Opération introuvable."), QStringLiteral("operation_not_found"));
    const QJsonObject receipt = receiptJson(q);
    // From here on the id of the row found is used, not the text of the path: that text may be a
    // reference, and a reference would match neither the entries nor the root's decisions.
    const QString operationId = receipt.value("operation_id").toString();
    // Ordered by seq, so the entries keep their sequence even when several share a creation time.
    QSqlQuery entries = c.store().exec(QStringLiteral("SELECT id, entry_type, amount_units, currency, description, created_at"
                                                      " FROM entries WHERE operation_id = ? ORDER BY seq"),
                                       {operationId});
    QJsonArray ledger;
    while (entries.next())
        ledger.append(QJsonObject{{"id", entries.value(0).toString()},
                                  {"title", entries.value(4).toString()},
                                  {"entry_type", entries.value(1).toString()},
                                  {"amount", SandboxMoney::text(entries.value(2).toLongLong())},
                                  {"currency", entries.value(3).toString()},
                                  {"created_at", entries.value(5).toString()}});
    // Decisions are found by their target id alone, oldest first. An operation nobody decided on
    // gives an empty list, not an error. The notes serve as the title, with a general wording when
    // they are empty.
    QSqlQuery actions = c.store().exec(QStringLiteral("SELECT id, kind, action, notes, created_at FROM root_actions"
                                                      " WHERE target_id = ? ORDER BY created_at"),
                                       {operationId});
    QJsonArray audit;
    while (actions.next())
        audit.append(QJsonObject{{"id", actions.value(0).toString()},
                                 {"title", actions.value(3).toString().isEmpty() ? QStringLiteral("Décision root")
                                                                                 : actions.value(3).toString()},
                                 {"event_type", actions.value(1).toString()},
                                 {"action", actions.value(2).toString()},
                                 {"created_at", actions.value(4).toString()}});
    return SandboxReply::ok({{"success", true}, {"receipt", receipt}, {"audit_events", audit}, {"ledger_entries", ledger}});
}

// The lambda is called on the spot, while the static objects are being initialised, so it must not
// lean on objects set up in other source files. The anonymous namespace lets other features use
// the same name.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-receipts");
    feature.routes = {
        {"GET", "/v1/root/receipt-proofs", receiptProofs},
        {"GET", "/v1/root/receipt-proofs/{id}", receiptProof},
    };
    return feature;
}()};

} // namespace
