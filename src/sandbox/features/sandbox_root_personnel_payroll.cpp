// The salaries of the platform's own personnel, for root: the payroll
// dossier of a staff number (its linked personal account, its salaries
// page by page) and the proposals that change it, each waiting for a
// second root (202, `requires_second_approval`). Staff number 7 (Admin
// Zorvane) is linked to his own personal account and has an approved
// salary for last month, and one for the month before that the payroll
// account does not cover. The dossier names the employee (`staff_name`,
// `staff_account_number`) apart from the account a salary is paid into.
// An approved salary is paid in two steps: a quote for that entry (valid
// fifteen minutes), then its confirmation with the quote id, the PIN and an
// idempotency key, run once per key; a used or expired quote answers 410
// `quote_expired`.

#include "sandbox_feature.h"
#include "sandbox_root_shared.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QDate>
#include <QRandomGenerator>
#include <QJsonDocument>
#include <QSqlQuery>

using namespace SandboxHandlers;

namespace {

// One page of the dossier; page asks the database for one row more than this, 21, to learn whether
// another page follows.
constexpr int pageSize = 20;

// The account the platform pays its personnel from: a pot of the ledger.
QString payrollPot()
{
    // The quote's balance, the check before payment, the debit and the seed all go through this
    // one pot, so they have to keep asking for it here; a different name in one place would check
    // one balance and debit another.
    return SandboxLedger::heldPot(QStringLiteral("personnel_payroll"));
}

using SandboxRoot::requireRoot;

// The employee of a staff number, as the registry holds him: his name and
// his own personal account; empty when the number is not in the registry.
struct Employee {
    // An empty name is the sign of "not in the registry": page and proposal test it before they
    // show or store the employee.
    QString name;
    QString accountNumber;
};

// Joins the registry row to its user, so a registry row whose user is gone counts as absent too.
// In SQL a NULL first or last name makes the whole joined name NULL, which reads here as an empty
// name.
Employee employeeOf(SandboxContext &c, int n)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT u.first_name || ' ' || u.last_name, u.account_number"
                                                " FROM personnel_registry r JOIN users u ON u.id = r.user_id"
                                                " WHERE r.user_number = ?"),
                                 {n});
    if (!q.next())
        return {};
    return {q.value(0).toString().trimmed(), q.value(1).toString()};
}

// Reads the {n} of the route and accepts 1 to 1000. Text that is not a number, 0 and 1001 all get
// the same 404. The handlers call it after requireRoot, so the caller's right is settled before
// the number is looked at.
int staffNumberOf(SandboxContext &c)
{
    bool ok = false;
    const int n = c.param(u"n").toInt(&ok);
    if (!ok || n < 1 || n > 1000)
        throw refusal(404, QStringLiteral("Membre du personnel introuvable."), QStringLiteral("personnel_not_found"));
    return n;
}

// GET /v1/root/personnel/{n}/payroll?offset=
SandboxReply page(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const int n = staffNumberOf(c);
    // A missing or unreadable offset becomes 0 through toInt, and a negative one is raised to 0,
    // so OFFSET never receives a negative number.
    const int offset = qMax(0, c.query(QStringLiteral("offset")).toInt());
    QSqlQuery d = c.store().exec(QStringLiteral("SELECT staff_role, source_configured, beneficiary_user_id, beneficiary_role,"
                                                " beneficiary_status FROM personnel_payroll WHERE staff_number = ?"),
                                 {n});
    // The reply for a staff number without a payroll row: the keys are present with neutral
    // values, and no names, beneficiary or pending proposals are added. Later inserts replace
    // these values when the row exists.
    QJsonObject dossier{{"user_number", n}, {"can_prepare", false}, {"source_configured", false}, {"entries", QJsonArray()}};
    if (!d.next())
        return SandboxReply::ok(dossier);
    dossier.insert("can_prepare", true);
    // The employee comes from the registry while the beneficiary comes from the payroll row; the
    // two can be different people, so neither may stand in for the other.
    if (const Employee employee = employeeOf(c, n); !employee.name.isEmpty()) {
        dossier.insert("staff_name", employee.name);
        dossier.insert("staff_account_number", employee.accountNumber);
    }
    dossier.insert("staff_role", d.value(0).toString());
    dossier.insert("source_configured", d.value(1).toInt() == 1);
    // The beneficiary key is left out when no user is found for the stored id, so a reader of the
    // dossier must accept its absence.
    if (const std::optional<SandboxUser> b = c.userById(d.value(2).toString()))
        dossier.insert("beneficiary", QJsonObject{{"status", d.value(4).toString()}, {"staff_role", d.value(3).toString()},
                                                  {"personal_name", b->name()}, {"personal_number", b->accountNumber}});
    // Periods are stored as ISO dates, whose text order is their date order, so DESC puts the
    // latest salary first. The extra row in the limit is the probe for a next page.
    QSqlQuery e = c.store().exec(QStringLiteral("SELECT id, status, period_start, period_end, units, currency, paid_at, reference,"
                                                " operation_id FROM personnel_salaries WHERE staff_number = ?"
                                                " ORDER BY period_start DESC LIMIT ? OFFSET ?"),
                                 {n, pageSize + 1, offset});
    QJsonArray entries;
    // The order of the two conditions matters: next() moves first, then the size is tested. With
    // 21 rows the loop stops standing on row 21, which is not added; with exactly 20 the last
    // next() fails and leaves the query on no row.
    while (e.next() && entries.size() < pageSize)
        entries.append(QJsonObject{{"payroll_id", e.value(0).toString()}, {"status", e.value(1).toString()},
                                   {"period_start", e.value(2).toString()}, {"period_end", e.value(3).toString()},
                                   {"amount", SandboxMoney::text(e.value(4).toLongLong())}, {"currency", e.value(5).toString()},
                                   {"paid_at", e.value(6).toString()}, {"reference", e.value(7).toString()},
                                   {"payment_operation_id", e.value(8).toString()}});
    dossier.insert("entries", entries);
    // Still standing on a row means the probe row was there. From offset 20 with 21 rows fetched,
    // next_offset is 40; on the last page the key is absent.
    if (e.isValid())
        dossier.insert("next_offset", offset + pageSize);
    // The proposals still waiting for a second root, as the approvals hold them.
    QSqlQuery p = c.store().exec(QStringLiteral("SELECT id, json_extract(payload, '$.operation') FROM root_sensitive_approvals"
                                                " WHERE action_key = 'personnel_payroll_change' AND entity_id = ?"
                                                " AND status = 'pending'"),
                                 {QString::number(n)});
    // Filled from the approvals table and not from personnel_proposals. The entity id is the staff
    // number as text, in the form proposal writes it.
    QJsonArray pending;
    while (p.next())
        pending.append(QJsonObject{{"approval_id", p.value(0).toString()}, {"operation", p.value(1).toString()}});
    dossier.insert("pending_proposals", pending);
    // The root is needed here for the check alone; nothing in the dossier depends on which root
    // asks.
    Q_UNUSED(caller);
    return SandboxReply::ok(dossier);
}

// The company account the salaries of the personnel are paid from.
const QString personnelSalarySourceNumber = QStringLiteral("243990000000701");

// POST /v1/root/personnel/{n}/payroll/proposals
SandboxReply proposal(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const int n = staffNumberOf(c);
    const QJsonObject &body = c.body();
    // The PIN is required before any operation is examined, so a caller without it learns nothing
    // about accounts or salaries from the refusals below.
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString operation = body.value(QLatin1String("operation")).toString();
    // The body is stored with the proposal further down, so the PIN is taken out of this copy
    // first. Any other secret field added to the request would have to be removed here as well.
    QJsonObject kept = body;
    kept.remove(QStringLiteral("transaction_pin"));
    QSqlQuery d = c.store().exec(QStringLiteral("SELECT staff_role, beneficiary_user_id FROM personnel_payroll"
                                                " WHERE staff_number = ?"),
                                 {n});
    // A staff number without a payroll row is accepted: the role is then empty and nobody is
    // linked, which is the state before a first link.
    const bool known = d.next();
    const QString staffRole = known ? d.value(0).toString() : QString();
    const std::optional<SandboxUser> linked = known ? c.userById(d.value(1).toString()) : std::nullopt;
    // What the second root reviews: the terms of the change.
    QJsonObject terms;
    // The current link goes into the terms of whatever operation is proposed, so the reviewer of a
    // link or unlink sees which account it replaces or removes.
    if (linked)
        terms.insert("previous", QJsonObject{{"personal_name", linked->name()}, {"personal_number", linked->accountNumber}});
    if (operation == u"link") {
        // The account number is resolved now, so the reviewer sees the holder's name and not just
        // a typed number. An account of a product other than money is refused like an unknown one.
        const std::optional<SandboxUser> user = c.findRecipient(body.value(QLatin1String("personal_account_number")).toString());
        if (!user || user->product != u"money")
            throw refusal(422, QStringLiteral("Compte personnel introuvable."), QStringLiteral("personal_account_not_found"));
        terms.insert("personal_name", user->name());
        terms.insert("personal_number", user->accountNumber);
        terms.insert("user_id", user->id);
    } else if (operation == u"salary") {
        // The amount is held in integer units from here on. The step check needs both values, so
        // it comes after the amount and the currency have been read.
        const qint64 units = requireAmount(body.value(QLatin1String("amount")));
        const QString currency = requireCurrency(body.value(QLatin1String("currency")));
        requireCurrencyStep(units, currency);
        const QDate from = QDate::fromString(body.value(QLatin1String("period_start")).toString(), Qt::ISODate);
        const QDate to = QDate::fromString(body.value(QLatin1String("period_end")).toString(), Qt::ISODate);
        // Unreadable text and impossible days such as 2025-02-30 give an invalid QDate. A period
        // of a single day, with both dates equal, passes.
        if (!from.isValid() || !to.isValid() || from > to)
            throw refusal(400, QStringLiteral("Période du salaire invalide."), QStringLiteral("invalid_period"));
        // A salary may be proposed while nobody is linked; the terms then name no recipient.
        // Whether it can be paid is decided later by payableBeneficiary, at the quote and again at
        // the confirmation.
        if (linked) {
            terms.insert("personal_name", linked->name());
            terms.insert("personal_number", linked->accountNumber);
        }
        // The parsed dates are written back instead of the request's text, so stored periods share
        // one form; page sorts them as text and relies on that.
        terms.insert("period_start", from.toString(Qt::ISODate));
        terms.insert("period_end", to.toString(Qt::ISODate));
        // The amount travels in the payload as decimal text; applyProposal parses it back to units
        // when the change is approved.
        terms.insert("amount", SandboxMoney::text(units));
        terms.insert("currency", currency);
        terms.insert("source_number", personnelSalarySourceNumber);
    } else if (operation == u"cancel") {
        // Matches an entry of this staff number that is still approved. A paid or cancelled one,
        // an unknown id and another person's salary all give the same 409.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT period_start, period_end, units, currency FROM personnel_salaries"
                                                    " WHERE id = ? AND staff_number = ? AND status = 'approved'"),
                                     {body.value(QLatin1String("payroll_id")).toString(), n});
        if (!q.next())
            throw refusal(409, QStringLiteral("Ce salaire ne peut plus être annulé."), QStringLiteral("salary_not_cancellable"));
        // The period and amount are copied from the stored entry, not taken from the request, so
        // the reviewer sees the salary that the id really points to.
        terms.insert("payroll_id", body.value(QLatin1String("payroll_id")).toString());
        terms.insert("period_start", q.value(0).toString());
        terms.insert("period_end", q.value(1).toString());
        terms.insert("amount", SandboxMoney::text(q.value(2).toLongLong()));
        terms.insert("currency", q.value(3).toString());
    } else if (operation != u"unlink") {
        // An unlink passes through this chain without terms of its own. Any other text stops here,
        // before a proposal or an approval is written.
        throw refusal(400, QStringLiteral("Opération inconnue."), QStringLiteral("invalid_operation"));
    }
    const Employee employee = employeeOf(c, n);
    SandboxRootApprovals::Proposal approval;
    approval.actionKey = QStringLiteral("personnel_payroll_change");
    // The row names the employee, not only his number.
    approval.title = employee.name.isEmpty() ? QStringLiteral("Paie du personnel n° %1").arg(n)
                                             : QStringLiteral("Paie du personnel n° %1 · %2").arg(n).arg(employee.name);
    // The proposer's id is kept both in the approval and in personnel_proposals; applyProposal
    // reads the second to know whom to notify.
    approval.requestedBy = caller.user.id;
    approval.entityType = QStringLiteral("personnel");
    // The staff number as plain text is the link between the stores: page searches pending
    // approvals by it, and applyProposal turns it back into the number it works on.
    approval.entityId = QString::number(n);
    approval.route = QStringLiteral("/root/personnel");
    // This object is what applyProposal later receives, and page reads `$.operation` out of it.
    // Renaming operation, staff_role or terms here would break proposals already waiting as well
    // as those two readers.
    QJsonObject payload{{"format", "zorvane.personnel-payroll.v1"}, {"operation", operation}, {"user_number", n},
                        {"staff_role", staffRole}, {"terms", terms}};
    // The employee, who may be paid to another person's account.
    if (!employee.name.isEmpty())
        payload.insert("staff_name", employee.name);
    // Only a salary describes a movement of money. With nobody linked the recipient text is left
    // null, in step with the terms above.
    if (operation == u"salary")
        payload.insert("movement", SandboxRootApprovals::movement(
                                       terms.value("amount").toString(), terms.value("currency").toString(),
                                       QStringLiteral("Compte Paie Zorvane · ") + personnelSalarySourceNumber,
                                       linked ? linked->name() + QStringLiteral(" · compte personnel ") + linked->accountNumber
                                              : QString(),
                                       QString()));
    approval.payload = payload;
    // The approval is created first because its id becomes the primary key of the
    // personnel_proposals row. Sharing the id lets applyProposal find the proposer and mark the
    // right row from the approval id alone.
    const QString id = SandboxRootApprovals::propose(c.store(), approval);
    c.store().exec(QStringLiteral("INSERT INTO personnel_proposals (id, staff_number, operation, body, requested_by, status,"
                                  " created_at) VALUES (?, ?, ?, ?, ?, 'pending', ?)"),
                   {id, n, operation, QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact)), caller.user.id,
                    SandboxStore::now()});
    c.console(QStringLiteral("Paie du personnel n° %1 : proposition %2 en attente d’un autre root.").arg(n).arg(operation));
    // Nothing in the payroll or salary tables has changed at this point; the 202 and the approval
    // id tell the client that the change is still waiting.
    SandboxReply reply = SandboxReply::ok({{"requires_second_approval", true}, {"approval_id", id}, {"approval_status", "pending"}});
    reply.status = 202;
    return reply;
}

// A second root approved a change of the payroll dossier: it is applied.
void applyProposal(SandboxContext &c, const QString &approvalId, const QString &entityId, const QJsonObject &payload)
{
    // The work is done from the approved payload, not from the body kept in personnel_proposals,
    // so what is applied is what the second root was shown.
    const int n = entityId.toInt();
    const QString operation = payload.value(QLatin1String("operation")).toString();
    const QJsonObject terms = payload.value(QLatin1String("terms")).toObject();
    if (operation == u"link") {
        // The account is looked up again by its number, since time has passed since the proposal.
        // If it no longer resolves, the 409 comes before any row is written.
        const std::optional<SandboxUser> user = c.findRecipient(terms.value(QLatin1String("personal_number")).toString());
        if (!user)
            throw refusal(409, QStringLiteral("Compte personnel introuvable."), QStringLiteral("personal_account_not_found"));
        // A first link creates the row with its source configured. On an existing row, staff_role
        // and source_configured stay as they are, and beneficiary_role is copied from the row's
        // own staff_role, which makes the two roles equal as payableBeneficiary demands.
        c.store().exec(QStringLiteral("INSERT INTO personnel_payroll (staff_number, staff_role, source_configured,"
                                      " beneficiary_user_id, beneficiary_role, beneficiary_status) VALUES (?, ?, 1, ?, ?, 'active')"
                                      " ON CONFLICT(staff_number) DO UPDATE SET beneficiary_user_id = excluded.beneficiary_user_id,"
                                      " beneficiary_role = staff_role, beneficiary_status = 'active'"),
                       {n, payload.value(QLatin1String("staff_role")).toString(), user->id,
                        payload.value(QLatin1String("staff_role")).toString()});
    } else if (operation == u"unlink") {
        // The row stays, so the dossier keeps its role and its salaries. With the status NULL,
        // payableBeneficiary refuses approved salaries until a new link sets it to active again.
        c.store().exec(QStringLiteral("UPDATE personnel_payroll SET beneficiary_user_id = NULL, beneficiary_status = NULL"
                                      " WHERE staff_number = ?"),
                       {n});
    } else if (operation == u"salary") {
        // Turns the text written by proposal back into units. A text that does not parse is
        // refused before the insert, so no salary without an amount is stored.
        const std::optional<qint64> units = SandboxMoney::parseText(terms.value(QLatin1String("amount")).toString(), false);
        if (!units)
            throw refusal(409, QStringLiteral("Montant du salaire invalide."), QStringLiteral("invalid_amount"));
        // The entry gets an id of its own, distinct from the approval id; quotes and confirmations
        // refer to this one. The columns paid_at, reference and operation_id stay NULL until
        // salaryConfirm fills them.
        c.store().exec(QStringLiteral("INSERT INTO personnel_salaries (id, staff_number, status, period_start, period_end,"
                                      " units, currency) VALUES (?, ?, 'approved', ?, ?, ?, ?)"),
                       {newId(), n, terms.value(QLatin1String("period_start")).toString(),
                        terms.value(QLatin1String("period_end")).toString(), *units,
                        terms.value(QLatin1String("currency")).toString()});
        // Approved is not paid: the root who proposed it is told what remains.
        const QString proposer =
            c.store().scalar(QStringLiteral("SELECT requested_by FROM personnel_proposals WHERE id = ?"), {approvalId}).toString();
        // The proposer is absent when no personnel_proposals row carries this approval id; the
        // salary is still approved, without a notice.
        if (!proposer.isEmpty())
            c.notify(proposer, QStringLiteral("payroll"), QStringLiteral("Salaire approuvé"),
                     QStringLiteral("Le salaire de ") + SandboxMoney::shown(*units, terms.value(QLatin1String("currency")).toString())
                         + QStringLiteral(" du personnel n° ") + QString::number(n)
                         + QStringLiteral(" est approuvé, pas encore versé : « Vérifier et verser » dans sa paie."));
    } else if (operation == u"cancel") {
        // The status is tested again inside the update: a salary paid between the proposal and its
        // approval matches no row and stays paid.
        c.store().exec(QStringLiteral("UPDATE personnel_salaries SET status = 'cancelled' WHERE id = ? AND staff_number = ?"
                                      " AND status = 'approved'"),
                       {terms.value(QLatin1String("payroll_id")).toString(), n});
    }
    // Reached when no branch above has thrown, so a refused change leaves its proposal pending in
    // this table.
    c.store().exec(QStringLiteral("UPDATE personnel_proposals SET status = 'applied' WHERE id = ?"), {approvalId});
}

// Ties applyProposal to the action key when the program starts. The key must be the same text as
// in proposal's actionKey and in page's search for pending proposals, or approved changes would
// not find their way here.
const SandboxApprovalApplier applier{QStringLiteral("personnel_payroll_change"), applyProposal};


// Builds 64 hexadecimal characters from four random 64-bit numbers. Each is padded with zeros to
// 16 digits, so 255 becomes 00000000000000ff and the length does not vary.
QString personnelQuoteId()
{
    QString id;
    for (int i = 0; i < 4; ++i)
        id += QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
    return id;
}

// The beneficiary of an approved salary of staff number n: its user, or a
// refusal when the entry cannot be paid.
SandboxUser payableBeneficiary(SandboxContext &c, int n, const QString &salaryId, qint64 *units, QString *currency)
{
    // The inner join needs a payroll row for the staff number; without one, an existing salary is
    // answered as not found. Matching on the staff number too keeps a salary from being reached
    // through another person's route.
    QSqlQuery e = c.store().exec(QStringLiteral("SELECT s.status, s.units, s.currency, p.beneficiary_user_id, p.beneficiary_status,"
                                                " p.beneficiary_role, p.staff_role, p.source_configured FROM personnel_salaries s"
                                                " JOIN personnel_payroll p ON p.staff_number = s.staff_number"
                                                " WHERE s.id = ? AND s.staff_number = ?"),
                                 {salaryId, n});
    if (!e.next())
        throw refusal(404, QStringLiteral("Salaire introuvable."), QStringLiteral("salary_not_found"));
    // This is what prevents a double payment with two quotes for one salary: the first
    // confirmation sets the entry to paid, and the second, though its own quote is unused, is
    // refused here with 409.
    if (e.value(0).toString() != u"approved")
        throw refusal(409, QStringLiteral("Ce salaire n’est plus à verser."), QStringLiteral("salary_not_payable"));
    // Three conditions must hold together: the link is active, it was made for the role the
    // employee has now, and the source is configured. If staff_role changes after the link, the
    // roles differ and payment stops until the account is linked again.
    if (e.value(4).toString() != u"active" || e.value(5).toString() != e.value(6).toString() || e.value(7).toInt() != 1)
        throw refusal(409, QStringLiteral("Le compte personnel lié n’est pas actif pour cette fonction."),
                      QStringLiteral("beneficiary_inactive"));
    const std::optional<SandboxUser> user = c.userById(e.value(3).toString());
    if (!user)
        throw refusal(409, QStringLiteral("Compte personnel introuvable."), QStringLiteral("personal_account_not_found"));
    *units = e.value(1).toLongLong();
    *currency = e.value(2).toString();
    // The amount and currency are handed out after the last refusal, so a caller's variables keep
    // their values when this function throws.
    return *user;
}

// POST /v1/root/personnel/{n}/payroll/{payroll_id}/quote
SandboxReply salaryQuote(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const int n = staffNumberOf(c);
    const QString salaryId = c.param(u"payroll_id");
    qint64 units = 0;
    QString currency;
    // The same check runs again at confirmation; making it here means no quote is stored for a
    // salary that cannot be paid.
    const SandboxUser beneficiary = payableBeneficiary(c, n, salaryId, &units, &currency);
    const QString id = personnelQuoteId();
    const QString expires = expiry(15);
    // The row ties the quote to one salary, one staff number and the root who asked. It holds no
    // amount: salaryConfirm reads that again from the salary entry.
    c.store().exec(QStringLiteral("INSERT INTO personnel_salary_quotes (id, salary_id, staff_number, user_id, expires_at, used)"
                                  " VALUES (?, ?, ?, ?, ?, 0)"),
                   {id, salaryId, n, caller.user.id, expires});
    // There is no fee, so the total debited equals the amount. A payroll balance below the salary
    // does not stop the quote; source_available shows it, and the refusal comes at confirmation.
    // That balance is the pot's, from which salaryConfirm takes the money.
    return SandboxReply::ok({{"quote_id", id},
                             {"payroll_entry_id", salaryId},
                             {"source_number", personnelSalarySourceNumber},
                             {"recipient_number", beneficiary.accountNumber},
                             {"recipient_label", beneficiary.name() + QStringLiteral(" · compte personnel")},
                             {"amount", SandboxMoney::text(units)},
                             {"fee", SandboxMoney::text(0)},
                             {"total_debited", SandboxMoney::text(units)},
                             {"currency", currency},
                             {"source_available", SandboxMoney::text(SandboxLedger::balance(c.store(), payrollPot(), currency))},
                             {"expires_at", expires}});
}

// POST /v1/root/personnel/{n}/payroll/{payroll_id}/confirm
SandboxReply salaryConfirm(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    const int n = staffNumberOf(c);
    const QString salaryId = c.param(u"payroll_id");
    const QJsonObject &body = c.body();
    // Every check and write sits inside the function given to once. A retry with the same key must
    // not run them again: the quote would already be used, and a payment that succeeded would be
    // answered with 410.
    return c.once(caller, QStringLiteral("personnel_salary"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        // All four values must match, so a quote made for another salary or by another root is
        // answered as not found, not as expired.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT used, expires_at FROM personnel_salary_quotes WHERE id = ?"
                                                    " AND salary_id = ? AND staff_number = ? AND user_id = ?"),
                                     {body.value(QLatin1String("quote_id")).toString(), salaryId, n, caller.user.id});
        if (!q.next())
            throw refusal(404, QStringLiteral("Devis introuvable."), QStringLiteral("quote_not_found"));
        // Times are compared as text, which works as long as expiry and now write the same
        // sortable form. A quote is over at its very expiry time: one ending at 10:15:00 is
        // refused at 10:15:00.
        if (q.value(0).toInt() == 1 || q.value(1).toString() <= SandboxStore::now())
            throw refusal(410, QStringLiteral("Le devis a expiré ou a déjà servi. Demandez un nouveau devis."),
                          QStringLiteral("quote_expired"));
        qint64 units = 0;
        QString currency;
        // The entry is read again because it may have been paid, cancelled or unlinked since the
        // quote; the amount and account used below come from this reading.
        const SandboxUser beneficiary = payableBeneficiary(c, n, salaryId, &units, &currency);
        // The salary leaves the personnel payroll account.
        if (SandboxLedger::balance(c.store(), payrollPot(), currency) < units)
            throw refusal(422, QStringLiteral("Le compte de paie du personnel ne couvre pas ce salaire."),
                          QStringLiteral("insufficient_funds"));
        // The refusals all come before this move, because the money has changed hands once it
        // returns. A balance exactly equal to the salary passes the check above.
        const SandboxOperation paid = SandboxLedger::move(c.store(), {.from = payrollPot(),
                                                                      .to = beneficiary.accountId,
                                                                      .currency = currency,
                                                                      .units = units,
                                                                      .kind = QStringLiteral("salary"),
                                                                      .toText = QStringLiteral("Salaire Zorvane")});
        const QString operation = paid.id;
        const QString reference = paid.reference;
        const QString at = SandboxStore::now();
        // The paid status closes the entry: payableBeneficiary and the cancel operation both
        // accept approved entries alone. The operation id and reference tie the salary to its
        // ledger movement.
        c.store().exec(QStringLiteral("UPDATE personnel_salaries SET status = 'paid', paid_at = ?, reference = ?, operation_id = ?"
                                      " WHERE id = ?"),
                       {at, reference, operation, salaryId});
        // Marks the quote as spent, so another confirmation with it under a new key ends in the
        // 410 above.
        c.store().exec(QStringLiteral("UPDATE personnel_salary_quotes SET used = 1 WHERE id = ?"),
                       {body.value(QLatin1String("quote_id")).toString()});
        c.notify(beneficiary.id, QStringLiteral("payroll"), QStringLiteral("Salaire reçu"),
                 QStringLiteral("Zorvane vous a versé ") + SandboxMoney::shown(units, currency) + u'.');
        c.console(QStringLiteral("Paie du personnel n° %1 : salaire versé (%2).").arg(n).arg(SandboxMoney::shown(units, currency)));
        return SandboxReply::ok({{"payroll_id", salaryId}, {"status", "paid"}, {"reference", reference}});
    });
}

// The function is called on the spot while the program's static objects are built, so the feature
// is registered before main runs and nothing else in this namespace has to call it.
const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root-personnel-payroll");
    // The rows are joined by plain values, without foreign keys: staff_number links the four
    // tables, and a proposal's id equals its approval's id. Nullable columns are those a later
    // step fills or clears.
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_payroll (staff_number INTEGER PRIMARY KEY, staff_role TEXT NOT NULL,"
                       " source_configured INTEGER NOT NULL, beneficiary_user_id TEXT, beneficiary_role TEXT,"
                       " beneficiary_status TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_salaries (id TEXT PRIMARY KEY, staff_number INTEGER NOT NULL,"
                       " status TEXT NOT NULL, period_start TEXT NOT NULL, period_end TEXT NOT NULL, units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, paid_at TEXT, reference TEXT, operation_id TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_proposals (id TEXT PRIMARY KEY, staff_number INTEGER NOT NULL,"
                       " operation TEXT NOT NULL, body TEXT NOT NULL, requested_by TEXT NOT NULL, status TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS personnel_salary_quotes (id TEXT PRIMARY KEY, salary_id TEXT NOT NULL,"
                       " staff_number INTEGER NOT NULL, user_id TEXT NOT NULL, expires_at TEXT NOT NULL, used INTEGER NOT NULL)"),
    };
    // The salaries have fixed ids and the payroll row a fixed staff number, so with INSERT OR
    // IGNORE a second run leaves existing rows alone; a seeded salary already paid stays paid.
    feature.seed = [](SandboxStore &store) {
        // Staff number 7 is admin@: his salaries go to his own personal account.
        const SandboxDemoUser &admin = SandboxStore::demoUser(u"admin");
        // The values go in by position and must follow the column order of the CREATE TABLE. Both
        // roles are the same text and the status is active, which payableBeneficiary needs before
        // it lets the seeded salaries be paid.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_payroll VALUES (7, 'support', 1, ?, 'support', 'active')"),
                   {admin.id});
        // Last month's salary (a Kinshasa month), approved and not yet paid.
        const QDate today = SandboxStore::kinshasaDay();
        // With today on 15 March 2025, thisMonth is 2025-03-01 and lastMonth 2025-02-01. The day
        // before each first gives the month's end, 2025-02-28, whatever its length; the older
        // salary then runs from 2025-01-01 to 2025-01-31.
        const QDate thisMonth(today.year(), today.month(), 1);
        const QDate lastMonth = thisMonth.addMonths(-1);
        store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_salaries (id, staff_number, status, period_start, period_end,"
                                  " units, currency) VALUES ('5a1a7000-0007-4a00-8000-000000000011', 7, 'approved', ?, ?,"
                                  " 4500000, 'USD')"),
                   {lastMonth.toString(Qt::ISODate), thisMonth.addDays(-1).toString(Qt::ISODate)});
        // The month before, a salary approved with an amount the payroll
        // account does not cover: its quote says what the account holds.
        store.exec(QStringLiteral("INSERT OR IGNORE INTO personnel_salaries (id, staff_number, status, period_start, period_end,"
                                  " units, currency) VALUES ('5a1a7000-0007-4a00-8000-000000000012', 7, 'approved', ?, ?,"
                                  " 250000000, 'USD')"),
                   {lastMonth.addMonths(-1).toString(Qt::ISODate), lastMonth.addDays(-1).toString(Qt::ISODate)});
        // The opening sums are whole currency amounts scaled to ledger units. The qint64 keeps the
        // product in 64 bits: fifty million times a scale of 43 or more would already overflow a
        // 32-bit int.
        SandboxLedger::open(store, payrollPot(), QStringLiteral("USD"), qint64(20000) * SandboxMoney::unitsPerWhole);
        SandboxLedger::open(store, payrollPot(), QStringLiteral("CDF"), qint64(50000000) * SandboxMoney::unitsPerWhole);
    };
    // The names in braces are the ones the handlers pass to c.param, n and payroll_id, so a rename
    // has to be made in both places.
    feature.routes = {
        {"GET", "/v1/root/personnel/{n}/payroll", page},
        {"POST", "/v1/root/personnel/{n}/payroll/proposals", proposal},
        {"POST", "/v1/root/personnel/{n}/payroll/{payroll_id}/quote", salaryQuote},
        {"POST", "/v1/root/personnel/{n}/payroll/{payroll_id}/confirm", salaryConfirm, 0, true},
    };
    return feature;
}()};

} // namespace
