// Enterprise revenue: the revenue routes and the activation plan. The
// revenue accounts and their routes, the activation preview and preflight,
// a route's assignment, the activation and its proposal to a second root,
// and the partners' commission beneficiaries.

#include "sandbox_revenue_internal.h"

namespace SandboxRevenueFeature {

// GET /v1/root/revenue-accounts
SandboxReply revenueAccounts(SandboxContext &c)
{
    requireRoot(c);
    const SandboxDemoUser &banque = SandboxStore::demoUser(u"banque");
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    // Cabine Matonge's owner, who takes its share on his personal account.
    const SandboxDemoUser &owner = SandboxStore::demoUser(u"agence");
    // An object kept open to changes: the beneficiary is added below only if one has been
    // designated, so a missing commission_account_id means none, and the client never gets an
    // empty id.
    QJsonObject bank{{QStringLiteral("bank_id"), banque.id},
                     {QStringLiteral("bank_name"), QStringLiteral("Rawbank")},
                     {QStringLiteral("bank_organization_id"), bankOrganization}};
    const QString bankBeneficiary = commissionOf(c.store(), QStringLiteral("bank"), banque.id);
    if (!bankBeneficiary.isEmpty())
        bank.insert(QStringLiteral("commission_account_id"), bankBeneficiary);
    QJsonObject agency{{QStringLiteral("agency_id"), cabine.id},
                       {QStringLiteral("agency_name"), QStringLiteral("Cabine Matonge")},
                       {QStringLiteral("agency_type"), QStringLiteral("cabine")},
                       {QStringLiteral("owner_user_id"), owner.id}};
    // Looked up under the type and partner id that commission stores for a cash point, so a
    // designation made there shows here on the next read.
    const QString agencyBeneficiary = commissionOf(c.store(), QStringLiteral("agency"), cabine.id);
    if (!agencyBeneficiary.isEmpty())
        agency.insert(QStringLiteral("commission_account_id"), agencyBeneficiary);
    // The accounts offered as beneficiaries are the two that commission accepts: the bank's for
    // the bank, the owner's personal account for the cash point. Its checks compare against the
    // same constants and demo users, so an account added here alone would be offered and then
    // refused.
    const QJsonArray commissionAccounts{
        QJsonObject{{QStringLiteral("account_id"), bankAccount},
                    {QStringLiteral("zorvane_account_number"), QStringLiteral("243000000000666")},
                    {QStringLiteral("label"), QStringLiteral("Rawbank · commissions")},
                    {QStringLiteral("status"), QStringLiteral("active")},
                    {QStringLiteral("reserve_status"), QStringLiteral("none")},
                    {QStringLiteral("product"), QStringLiteral("enterprise")},
                    {QStringLiteral("holder_type"), QStringLiteral("organization")},
                    {QStringLiteral("holder_id"), bankOrganization},
                    {QStringLiteral("is_zorvane_owned"), false}},
        QJsonObject{{QStringLiteral("account_id"), owner.accountId},
                    {QStringLiteral("zorvane_account_number"), owner.accountNumber},
                    {QStringLiteral("label"), QStringLiteral("Compte principal")},
                    {QStringLiteral("status"), QStringLiteral("active")},
                    {QStringLiteral("reserve_status"), QStringLiteral("none")},
                    {QStringLiteral("product"), QStringLiteral("money")},
                    {QStringLiteral("holder_type"), QStringLiteral("user")},
                    {QStringLiteral("holder_id"), owner.id},
                    {QStringLiteral("is_zorvane_owned"), false}}};
    // enabled is a constant here and does not follow the state of the accounts or routes; slot 21
    // is the single target given for statements.
    return SandboxReply::ok(wrapped({{QStringLiteral("enabled"), false},
                                     {QStringLiteral("routes"), routesJson(c.store())},
                                     {QStringLiteral("statement_target_ids"), QJsonArray{slotId(21)}},
                                     {QStringLiteral("bank_commissions"), QJsonArray{bank}},
                                     {QStringLiteral("agency_commissions"), QJsonArray{agency}},
                                     {QStringLiteral("commission_accounts"), commissionAccounts}}));
}

// One waiting row of this kind is enough to block another: activationPreview reports it as a
// blocker and propose refuses with 409. applyActivation deletes these rows, which opens the way
// again.
bool activationProposed(SandboxStore &store)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_proposals WHERE kind = 'activation'"));
    return q.next() && q.value(0).toInt() > 0;
}

// The activation plan of the accounts 21–50 as they stand: each account
// and each route with its status before and after.
QJsonObject activationPlan(SandboxStore &store)
{
    QJsonArray accounts;
    QJsonArray routes;
    // The plan lists thirty accounts even if one has no row in the store: it then counts as
    // reserved, under the label "Recettes", with the number and purpose derived from its slot.
    for (int slot = 21; slot <= 50; ++slot) {
        const std::optional<QJsonObject> account = companyAccount(store, slotId(slot));
        // Only a converted reserve counts as active before the change, the same column that
        // registerRow tests and applyActivation sets.
        const QString before = account && account->value(QStringLiteral("reserve_status")).toString() == u"converted"
            ? QStringLiteral("active")
            : QStringLiteral("reserved");
        accounts.append(QJsonObject{{QStringLiteral("zorvane_account_number"), slotNumber(slot)},
                                    {QStringLiteral("label"), account ? account->value(QStringLiteral("label")).toString()
                                                                      : QStringLiteral("Recettes")},
                                    {QStringLiteral("purpose_code"), purposeOf(slot)},
                                    {QStringLiteral("before_status"), before},
                                    {QStringLiteral("after_status"), QStringLiteral("active")}});
        // Slots 39 to 50 get an account line but no route. The eighteen slots from 21 to 38, in
        // two currencies, give 36 routes, the figure that preflight reports as configured.
        if (slot > 38)
            continue;
        for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
            // MAX over no rows still returns one row, holding NULL, which toLongLong reads as 0. A
            // pair never routed is thus "missing" and goes from version 0 to 1; one whose highest
            // version is 3 is "draft" and goes from 3 to 4.
            QSqlQuery q = store.exec(QStringLiteral("SELECT MAX(version) FROM revenue_routes WHERE revenue_code = ? AND"
                                                    " currency = ?"),
                                         {purposeOf(slot), currency});
            const qint64 previous = q.next() ? q.value(0).toLongLong() : 0;
            routes.append(QJsonObject{{QStringLiteral("zorvane_account_number"), slotNumber(slot)},
                                      {QStringLiteral("revenue_code"), purposeOf(slot)},
                                      {QStringLiteral("revenue_label"), revenueLabelOf(purposeOf(slot))},
                                      {QStringLiteral("currency"), currency},
                                      {QStringLiteral("before_status"), previous > 0 ? QStringLiteral("draft")
                                                                                     : QStringLiteral("missing")},
                                      {QStringLiteral("after_status"), QStringLiteral("active")},
                                      {QStringLiteral("previous_version"), previous},
                                      {QStringLiteral("new_version"), previous + 1}});
        }
    }
    // A plain object, so that each caller can complete it: proposeActivation adds the reason,
    // activationPreview its status, blockers and hash.
    return {{QStringLiteral("format"), planFormat}, {QStringLiteral("accounts"), accounts}, {QStringLiteral("routes"), routes}};
}

// The activation plan in the approvals that a second root decides.
QString proposeActivation(SandboxStore &store, const QString &rootId, const QString &reason)
{
    // The plan is computed at the time of the proposal and travels as its payload, so the second
    // root sees the accounts and versions as they stood then, not as they may have become.
    QJsonObject plan = activationPlan(store);
    plan.insert(QStringLiteral("reason"), reason);
    SandboxRootApprovals::Proposal proposal;
    // This key must be the same text as the one in activationApplier below, which ties it to
    // applyActivation; a change to one needs the same change to the other.
    proposal.actionKey = QStringLiteral("zorvane_revenue_activation_change");
    proposal.title = QStringLiteral("Activation des comptes recettes");
    proposal.subtitle = QStringLiteral("Comptes 21 à 50 et leurs destinations");
    proposal.requestedBy = rootId;
    proposal.entityType = QStringLiteral("revenue_accounts");
    proposal.route = QStringLiteral("/root/revenue-accounts");
    proposal.payload = plan;
    // The id returned here reaches the client as approval_id in the reply of propose.
    return SandboxRootApprovals::propose(store, proposal);
}

// A second root approved the activation: the accounts 21–50 become active
// revenue accounts, and a new activation may be proposed later.
void applyActivation(SandboxContext &c, const QString &, const QString &, const QJsonObject &)
{
    // The payload is not consulted: the slots are fixed by the range. Both columns are set because
    // they are read apart, status for is_operational and reserve_status for the lifecycle and the
    // plan.
    c.store().exec(QStringLiteral("UPDATE revenue_company_accounts SET status = 'active', reserve_status = 'converted'"
                                  " WHERE slot BETWEEN 21 AND 50"));
    // Without this, activationProposed would stay true and each later proposal would be refused as
    // already pending.
    c.store().exec(QStringLiteral("DELETE FROM revenue_proposals WHERE kind = 'activation'"));
}

// Links the action key to the function that carries it out. It is a namespace-level object that
// nothing in this file calls by name, so it must not be removed as unused.
const SandboxApprovalApplier activationApplier{QStringLiteral("zorvane_revenue_activation_change"), applyActivation};

// GET /v1/root/revenue-accounts/activation-preview
SandboxReply activationPreview(SandboxContext &c)
{
    requireRoot(c);
    const bool pending = activationProposed(c.store());
    // The preview and the proposal are built by the same function, so what is shown is what would
    // be proposed, unless the accounts or routes change in between.
    QJsonObject preview = activationPlan(c.store());
    preview.insert(QStringLiteral("status"), pending ? QStringLiteral("pending") : QStringLiteral("draft"));
    // eligible, status and blockers all follow the one flag pending, and the blocker text is the
    // one with which propose would refuse.
    preview.insert(QStringLiteral("eligible"), !pending);
    preview.insert(QStringLiteral("blockers"),
                   pending ? QJsonArray{QStringLiteral("Une proposition attend déjà la validation d’un autre Root.")}
                           : QJsonArray{});
    // A fixed text, not a digest of the plan. propose compares against the same literal, so the
    // two must be changed together.
    preview.insert(QStringLiteral("preflight_hash"), QStringLiteral("sandbox-activation-v1"));
    preview.insert(QStringLiteral("reason"), QStringLiteral("Activation des comptes recettes 21–50."));
    return SandboxReply::ok(wrapped(preview));
}

// GET /v1/root/revenue-accounts/preflight
SandboxReply preflight(SandboxContext &c)
{
    requireRoot(c);
    // Counts route rows with status active. It is the one figure in this reply that comes from the
    // store.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COUNT(*) FROM revenue_routes WHERE status = 'active'"));
    const int valid = q.next() ? q.value(0).toInt() : 0;
    // The problem listed and ready = false are constants, so they stay the same even when
    // valid_routes rises. This hash differs from the one in activationPreview: sent to propose, it
    // would be refused as stale.
    return SandboxReply::ok(wrapped(
        {{QStringLiteral("valid_routes"), valid},
         {QStringLiteral("configured_routes"), 36},
         {QStringLiteral("problems"),
          QJsonArray{QJsonObject{{QStringLiteral("revenue_code"), QStringLiteral("account_statement_fee")},
                                 {QStringLiteral("currency"), QStringLiteral("USD")},
                                 {QStringLiteral("message"), QStringLiteral("aucun compte affecté")}}}},
         {QStringLiteral("ready"), false},
         {QStringLiteral("preflight_hash"), QStringLiteral("sandbox-preflight-v1")}}));
}

// POST /v1/root/revenue-accounts/routes {revenue_code, currency, target_account_id, expected_version, pin}
SandboxReply assignRoute(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    const QString code = c.body().value(QLatin1String("revenue_code")).toString();
    const QString currency = SandboxHandlers::requireCurrency(c.body().value(QLatin1String("currency")));
    // Kept as a JSON value so that a missing version can be told from 0, which is a valid answer
    // for a pair that has no route yet.
    const QJsonValue expected = c.body().value(QLatin1String("expected_version"));
    // The code must be a known one, the version a JSON number and the target an existing company
    // account; a failure of any of them gives the same 400.
    if (!revenueCodes.contains(code) || !expected.isDouble()
        || !companyAccount(c.store(), c.body().value(QLatin1String("target_account_id")).toString()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Affectation incomplète."), QStringLiteral("invalid_route"));
    // COALESCE turns the NULL of a pair without routes into 0, the version that a first assignment
    // must expect.
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM revenue_routes WHERE revenue_code = ?"
                                                " AND currency = ?"),
                                 {code, currency});
    // Guards against a stale screen: if the client read version 3 and the pair has since reached
    // 4, the request is refused instead of replacing a choice it never saw.
    if (!q.next() || q.value(0).toLongLong() != expected.toInteger())
        throw SandboxHandlers::refusal(409, QStringLiteral("Cette affectation a changé entre-temps. Actualisez les données."),
                                       QStringLiteral("route_version_conflict"));
    // No route or version is written here, so until the request takes effect a second one with the
    // same expected_version passes the test above too.
    return waitForSecondRoot(c, caller, QStringLiteral("route"), c.body());
}

// POST /v1/root/revenue-accounts/activate {route_id | enabled, preflight_hash; pin}
SandboxReply activate(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    // The presence of route_id picks the action: with it, one route is put forward for publishing;
    // without it, the whole circuit. If both fields are sent, route_id wins and enabled is not
    // read.
    if (c.body().contains(QLatin1String("route_id"))) {
        const QJsonValue id = c.body().value(QLatin1String("route_id"));
        // An id that is not a whole number is looked up as -1.
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, target_account_id FROM revenue_routes WHERE route_id = ?"),
                                     {id.toInteger(-1)});
        // The type is tested first, so an id sent as text gets the 404 without its result being
        // read.
        if (!id.isDouble() || !q.next())
            throw SandboxHandlers::refusal(404, QStringLiteral("Affectation introuvable."), QStringLiteral("route_not_found"));
        // Both are needed: a route already out of draft can't be published again, and a draft
        // without a target account would have nowhere to send its revenue.
        if (q.value(0).toString() != u"draft" || q.value(1).toString().isEmpty())
            throw SandboxHandlers::refusal(409, QStringLiteral("Seule une affectation en brouillon avec un compte se publie."),
                                           QStringLiteral("route_not_draft"));
        return waitForSecondRoot(c, caller, QStringLiteral("publish"), c.body());
    }
    // A strict comparison: the text "true", the number 1, false and a missing field are all
    // refused, so this route can ask for the circuit to be switched on but not off.
    if (c.body().value(QLatin1String("enabled")) != QJsonValue(true))
        throw SandboxHandlers::refusal(400, QStringLiteral("Demande d’activation incomplète."), QStringLiteral("invalid_request"));
    return waitForSecondRoot(c, caller, QStringLiteral("circuit"), c.body());
}

// POST /v1/root/revenue-accounts/activation-proposals {preflight_hash, reason, pin}
SandboxReply propose(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    // Tested before the hash, so while a proposal waits the caller is told so, whatever hash was
    // sent.
    if (activationProposed(c.store()))
        throw SandboxHandlers::refusal(409, QStringLiteral("Une proposition attend déjà la validation d’un autre Root."),
                                       QStringLiteral("activation_pending"));
    // The client has to send back the hash obtained from activationPreview; a missing one reads as
    // empty text and is refused in the same way.
    if (c.body().value(QLatin1String("preflight_hash")).toString() != u"sandbox-activation-v1")
        throw SandboxHandlers::refusal(409, QStringLiteral("Le contrôle a changé. Préparez de nouveau l’activation."),
                                       QStringLiteral("preflight_stale"));
    // The activation is recorded twice, first as a revenue request, then as an approval with the
    // full plan. In this order a failure of the first leaves no approval behind, and its reply can
    // take the approval's id.
    SandboxReply reply = waitForSecondRoot(c, caller, QStringLiteral("activation"), c.body());
    reply.body.insert(QStringLiteral("approval_id"), proposeActivation(c.store(), caller.user.id,
                                                                       c.body().value(QLatin1String("reason")).toString()));
    return reply;
}

// POST /v1/root/revenue-accounts/commissions {partner_type, partner_id, account_id, organization_id?, pin}
SandboxReply commission(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    const QString type = c.body().value(QLatin1String("partner_type")).toString();
    const QString partner = c.body().value(QLatin1String("partner_id")).toString();
    const QString account = c.body().value(QLatin1String("account_id")).toString();
    const SandboxDemoUser &banque = SandboxStore::demoUser(u"banque");
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    const SandboxDemoUser &owner = SandboxStore::demoUser(u"agence");
    // All four values must agree, so a valid account paired with the wrong partner or organization
    // is refused.
    const bool bankOk = type == u"bank" && partner == banque.id && account == bankAccount
        && c.body().value(QLatin1String("organization_id")).toString() == bankOrganization;
    // The cash point must not send organization_id at all: contains is true even for a null value,
    // so the key alone leads to a refusal.
    const bool agencyOk = type == u"agency" && partner == cabine.id && account == owner.accountId
        && !c.body().contains(QLatin1String("organization_id"));
    if (!bankOk && !agencyOk)
        throw SandboxHandlers::refusal(400, QStringLiteral("Ce compte ne peut pas recevoir cette commission."),
                                       QStringLiteral("invalid_commission_account"));
    // Past the refusal exactly one of the two flags is true, as the partner types differ. The
    // write replaces an earlier choice where the table's key matches, so a repeated designation is
    // harmless.
    if (agencyOk) {
        // A cash point's owner is designated at once; a bank waits for another root.
        c.store().exec(QStringLiteral("INSERT OR REPLACE INTO revenue_commissions (partner_type, partner_id, account_id)"
                                      " VALUES (?, ?, ?)"),
                       {type, partner, account});
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("message"), QStringLiteral("Bénéficiaire désigné.")}});
    }
    // Reached for the bank alone. Nothing is written to revenue_commissions on this path, so
    // revenueAccounts goes on showing the former beneficiary, if there is one.
    return waitForSecondRoot(c, caller, QStringLiteral("commission"), c.body());
}

} // namespace SandboxRevenueFeature
