// Root's partner banks: their branches. A new branch applies at once; a
// change of an existing branch waits for a second root.

#include "sandbox_root_finance_internal.h"

using namespace SandboxRootFinanceFeature;

namespace SandboxRootFinanceFeature {

// ---- branches -------------------------------------------------------------------

QJsonObject branchRow(QSqlQuery &q)
{
    // Values are read by position, so this order must match the columns of branchSelect, and the
    // query must already stand on a row. `is_active` becomes a real JSON boolean, which matters to
    // updateBranch(): it compares these values with the client's, and 1 is not equal to true.
    return {{QStringLiteral("branch_id"), q.value(0).toString()},
            {QStringLiteral("branch_name"), q.value(1).toString()},
            {QStringLiteral("city"), q.value(2).toString()},
            {QStringLiteral("province"), q.value(3).toString()},
            {QStringLiteral("address_line"), q.value(4).toString()},
            {QStringLiteral("is_active"), q.value(5).toInt() == 1}};
}

// It has no WHERE clause; callers append their own, starting with a space.
const QString branchSelect =
    QStringLiteral("SELECT branch_id, branch_name, city, province, address_line, is_active FROM banks_branches");

// Copies only the four text fields, trimmed, and ignores whatever else the body holds; `is_active`
// is left to the callers. The result always has all four keys. An absent field becomes an empty
// text, so an update has to send the fields it wants to keep.
QJsonObject checkedBranch(const QJsonObject &body)
{
    QJsonObject branch;
    const struct {
        const char *key;
        int max;
    } fields[] = {{"branch_name", 150}, {"city", 90}, {"province", 90}, {"address_line", 180}};
    for (const auto &field : fields) {
        const QString value = body.value(QLatin1String(field.key)).toString().trimmed();
        // The limit applies to the trimmed text: a name of 150 characters passes, one of 151 is
        // refused under its key.
        if (value.size() > field.max)
            throw invalid(QString::fromLatin1(field.key));
        branch.insert(QString::fromLatin1(field.key), value);
    }
    // Only the name is mandatory. One made of spaces is empty after trimming and ends here as
    // well.
    if (branch.value(QLatin1String("branch_name")).toString().isEmpty())
        throw refusal(400, QStringLiteral("Nom du guichet requis."), QStringLiteral("branch_name_required"));
    return branch;
}

// Both statuses must hold at once, and a missing one reads as empty text, hence not ready. A bank
// that is certified but still 'pending' in its subscription gives false.
bool readyForActiveBranches(const QJsonObject &bank)
{
    return bank.value(QLatin1String("certification_status")).toString() == u"certified"
        && bank.value(QLatin1String("subscription_status")).toString() == u"active";
}

// POST /v1/root/partner-banks/{bank}/branches: a new branch applies at once
// (active only at a certified, active bank).
SandboxReply createBranch(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString bankId = c.param(u"bank");
    const QJsonObject bank = requireBank(c, bankId);
    const QJsonObject branch = checkedBranch(c.body());
    // Absent, or anything but a JSON true, means inactive. The value is therefore always bound in
    // the INSERT, as the column's own default is 1.
    const bool active = c.body().value(QLatin1String("is_active")).toBool();
    // Only activation depends on the bank's state; an inactive branch can be prepared earlier. The
    // test precedes the INSERT, so a refusal leaves no row behind.
    if (active && !readyForActiveBranches(bank))
        throw refusal(409, QStringLiteral("Activation après certification et activation de la banque."),
                      QStringLiteral("bank_not_ready"));
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO banks_branches (branch_id, bank_id, branch_name, city, province, address_line,"
                                  " is_active) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {id, bankId, branch.value(QLatin1String("branch_name")).toString(),
                    branch.value(QLatin1String("city")).toString(), branch.value(QLatin1String("province")).toString(),
                    branch.value(QLatin1String("address_line")).toString(), active ? 1 : 0});
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank_branch"), id,
                              QStringLiteral("create"), QString());
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("branch_id"), id},
                             {QStringLiteral("message"), QStringLiteral("Guichet ajouté.")}});
}

// Carries out a change proposed by updateBranch(): `entityId` is the branch's id, and the payload
// is the one built there, of which only "changes" is read.
void applyBranchEdit(SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload)
{
    const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
    // An UPDATE that matches no row succeeds silently, so a branch that disappeared while the
    // request was waiting has to be detected first.
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM banks_branches WHERE branch_id = ?"), {entityId}).toInt() == 0)
        throw refusal(404, QStringLiteral("Guichet introuvable."), QStringLiteral("branch_not_found"));
    // The four texts are written unconditionally because checkedBranch() puts all of them into the
    // changes.
    c.store().exec(QStringLiteral("UPDATE banks_branches SET branch_name = ?, city = ?, province = ?, address_line = ?"
                                  " WHERE branch_id = ?"),
                   {changes.value(QLatin1String("branch_name")).toString(), changes.value(QLatin1String("city")).toString(),
                    changes.value(QLatin1String("province")).toString(),
                    changes.value(QLatin1String("address_line")).toString(), entityId});
    // The key is present only if the request carried it. Without this test an absent value would
    // read as false and switch the branch off.
    if (changes.contains(QLatin1String("is_active")))
        c.store().exec(QStringLiteral("UPDATE banks_branches SET is_active = ? WHERE branch_id = ?"),
                       {changes.value(QLatin1String("is_active")).toBool() ? 1 : 0, entityId});
}

// Ties the action key to its applier; updateBranch() must propose under the same key. The key is a
// namespace constant of the included header, so this file has its own copy, initialised before
// this object uses it.
const SandboxApprovalApplier branchEditApplier{branchEditAction, applyBranchEdit};

// PUT /v1/root/partner-banks/{bank}/branches/{branch} {fields, is_active?,
// expected}: the change waits for a second root.
SandboxReply updateBranch(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString bankId = c.param(u"bank");
    const QString branchId = c.param(u"branch");
    const QJsonObject bank = requireBank(c, bankId);
    // The bank is part of the condition, so a branch addressed under another bank's path gives 404
    // and cannot be changed through it.
    QSqlQuery q = c.store().exec(branchSelect + QStringLiteral(" WHERE branch_id = ? AND bank_id = ?"), {branchId, bankId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Guichet introuvable."), QStringLiteral("branch_not_found"));
    const QJsonObject current = branchRow(q);
    QJsonObject changes = checkedBranch(c.body());
    const QJsonObject expected = c.body().value(QLatin1String("expected")).toObject();
    // All five values must be in "expected", with the same JSON types: a missing key is undefined,
    // which differs even from an empty text or false, and leads to the 409.
    for (const char *key : {"branch_name", "city", "province", "address_line", "is_active"}) {
        if (expected.value(QLatin1String(key)) != current.value(QLatin1String(key)))
            throw refusal(409, QStringLiteral("Le guichet a changé depuis son ouverture. Actualisez la liste."),
                          QStringLiteral("branch_changed"));
    }
    // An omitted `is_active` stays out of the changes, and the applier then leaves the state
    // alone. Sending true is checked even for a branch that is already active, so it is refused if
    // the bank is no longer ready.
    if (c.body().contains(QLatin1String("is_active"))) {
        const bool active = c.body().value(QLatin1String("is_active")).toBool();
        if (active && !readyForActiveBranches(bank))
            throw refusal(409, QStringLiteral("Activation après certification et activation de la banque."),
                          QStringLiteral("bank_not_ready"));
        changes.insert(QStringLiteral("is_active"), active);
    }
    // The branch itself is not touched here; only a proposal is stored. Its title uses the current
    // name, so a renaming request still shows the name the branch has now.
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = branchEditAction;
    proposal.title = QStringLiteral("Guichet %1").arg(current.value(QLatin1String("branch_name")).toString());
    proposal.subtitle = bank.value(QLatin1String("bank_name")).toString();
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("partner_bank_branch");
    proposal.entityId = branchId;
    proposal.route = QStringLiteral("/root/partner-banks");
    // "before" keeps the row as read above next to the requested values. The key "changes" must
    // match the one applyBranchEdit() reads.
    proposal.payload = {{QStringLiteral("kind"), QStringLiteral("partner_bank_branch")},
                        {QStringLiteral("id"), branchId},
                        {QStringLiteral("before"), current},
                        {QStringLiteral("changes"), changes}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    return SandboxReply::ok(proposed(approvalId, QStringLiteral("Demande en attente de la validation de l’autre root.")));
}

} // namespace SandboxRootFinanceFeature

// Defined outside the feature's namespace and absent from its route table, so the route that calls
// it must supply a {bank} segment.
SandboxReply SandboxRootPartnerBanks::branches(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString bank = c.param(u"bank");
    requireBank(c, bank);
    // Inactive branches are listed too, each with its flag. A bank without branches yields an
    // empty array, not a refusal.
    QSqlQuery q = c.store().exec(branchSelect + QStringLiteral(" WHERE bank_id = ? ORDER BY branch_name"), {bank});
    QJsonArray rows;
    while (q.next())
        rows.append(branchRow(q));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("branches"), rows}});
}
