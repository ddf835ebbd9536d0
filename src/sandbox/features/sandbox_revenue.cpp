// The platform company's own accounts for root: the revenue routes and the
// activation plan of the revenue accounts 21–50, the reserved slots and
// their restrictions, the mandates on company accounts, the partners'
// commission beneficiaries and the FX reserve. Every write of root is a
// proposal that another root approves (answered 202,
// `requires_second_approval`), except the FX movement, which is carried out
// once per idempotency key.
//
// Demo rows: account 21 converted and active (internal transfers, with its
// owner and the administrator as viewer), accounts 22–50 reserved
// candidates, each named once by the revenue it is meant for ("Retraits")
// or as a spare reserve ("Réserve de recettes 39"); routes of internal
// transfers in USD (active) and CDF (a draft to publish) and of statement
// fees in USD (no account yet); the partner bank of the bank desk and the
// cash point Cabine Matonge; the FX reserve holds 25 000 USD and
// 70 000 000 FC.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_revenue.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QDateTime>
#include <QHash>
#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QSqlQuery>

#include <algorithm>

namespace {

const QString planFormat = QStringLiteral("zorvane.revenue-activation.v3");
const QString bankOrganization = QStringLiteral("7b2e0000-0006-4a00-9000-0000000000b6");
const QString bankAccount = QStringLiteral("7b2e0000-0006-4a00-9000-0000000000a6");

const QStringList revenueCodes = {
    QStringLiteral("transfer_internal"),        QStringLiteral("withdrawal_zorvane"),
    QStringLiteral("merchant_payment"),         QStringLiteral("bill_payment"),
    QStringLiteral("mobile_money_manual"),      QStringLiteral("airtime_listing"),
    QStringLiteral("account_statement_fee"),    QStringLiteral("exchange_commission"),
    QStringLiteral("exchange_margin"),          QStringLiteral("account_tier_change"),
    QStringLiteral("account_subscription"),     QStringLiteral("agency_activation"),
    QStringLiteral("agency_transfer_national"), QStringLiteral("agency_transfer_international"),
    QStringLiteral("bank_onboarding"),          QStringLiteral("bank_subscription"),
    QStringLiteral("merchant_creation"),        QStringLiteral("institution_creation")};

QString slotNumber(int slot)
{
    return QStringLiteral("001") + QStringLiteral("%1").arg(slot, 12, 10, QChar(u'0'));
}

QString slotId(int slot)
{
    return QStringLiteral("c0a00000-0000-4000-8000-%1").arg(slot, 12, 10, QChar(u'0'));
}

QString purposeOf(int slot)
{
    return slot <= 38 ? revenueCodes.at(slot - 21) : QStringLiteral("revenue_reserve_%1").arg(slot);
}

// The French name of a revenue code; empty for a code that is none.
QString revenueLabelOf(const QString &code)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("transfer_internal"), QStringLiteral("Transferts internes")},
        {QStringLiteral("withdrawal_zorvane"), QStringLiteral("Retraits")},
        {QStringLiteral("merchant_payment"), QStringLiteral("Paiements aux commerces")},
        {QStringLiteral("bill_payment"), QStringLiteral("Paiements de factures")},
        {QStringLiteral("mobile_money_manual"), QStringLiteral("Mobile Money — traitement manuel")},
        {QStringLiteral("airtime_listing"), QStringLiteral("Visibilité des cabines — crédits et forfaits")},
        {QStringLiteral("account_statement_fee"), QStringLiteral("Relevés de compte PDF")},
        {QStringLiteral("exchange_commission"), QStringLiteral("Commissions de change")},
        {QStringLiteral("exchange_margin"), QStringLiteral("Marge de change")},
        {QStringLiteral("account_tier_change"), QStringLiteral("Changements de formule")},
        {QStringLiteral("account_subscription"), QStringLiteral("Abonnements des comptes")},
        {QStringLiteral("agency_activation"), QStringLiteral("Activation des agences")},
        {QStringLiteral("agency_transfer_national"), QStringLiteral("Transferts nationaux en agence")},
        {QStringLiteral("agency_transfer_international"), QStringLiteral("Transferts internationaux en agence")},
        {QStringLiteral("bank_onboarding"), QStringLiteral("Adhésion des banques")},
        {QStringLiteral("bank_subscription"), QStringLiteral("Abonnements des banques")},
        {QStringLiteral("merchant_creation"), QStringLiteral("Création de commerces")},
        {QStringLiteral("institution_creation"), QStringLiteral("Création d’institutions")}};
    return labels.value(code);
}

// The one name of a company account, on every page that names it (the
// overview, the register, the activation plan, the accounts list): the
// revenue it is meant for, or its place among the spare reserves.
QString accountName(int slot)
{
    return slot <= 38 ? revenueLabelOf(purposeOf(slot)) : QStringLiteral("Réserve de recettes %1").arg(slot);
}

QJsonObject wrapped(const QJsonObject &data)
{
    return {{QStringLiteral("success"), true}, {QStringLiteral("data"), data}};
}

SandboxCaller requireRoot(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    if (caller.user.userType != u"root")
        throw SandboxHandlers::refusal(403, QStringLiteral("Cet espace est réservé à root."), QStringLiteral("forbidden"));
    return caller;
}

// A proposal waiting for another root.
SandboxReply waitForSecondRoot(SandboxContext &c, const SandboxCaller &caller, const QString &kind, QJsonObject body)
{
    body.remove(QStringLiteral("pin"));
    c.store().exec(QStringLiteral("INSERT INTO revenue_proposals (id, kind, requested_by, body, created_at) VALUES (?, ?, ?, ?, ?)"),
                   {SandboxHandlers::newId(), kind, caller.user.id,
                    QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)), SandboxStore::now()});
    c.console(QStringLiteral("Proposition %1 de %2 : en attente d’un autre root.").arg(kind, caller.user.email));
    SandboxReply reply = SandboxReply::ok({{QStringLiteral("success"), true},
                                           {QStringLiteral("requires_second_approval"), true},
                                           {QStringLiteral("approval_status"), QStringLiteral("pending")}});
    reply.status = 202;
    return reply;
}

QJsonObject companyRow(QSqlQuery &q)
{
    QJsonObject row{{QStringLiteral("account_id"), q.value(0).toString()},
                    {QStringLiteral("zorvane_account_number"), q.value(1).toString()},
                    {QStringLiteral("label"), q.value(2).toString()},
                    {QStringLiteral("status"), q.value(3).toString()},
                    {QStringLiteral("reserve_status"), q.value(4).toString()},
                    {QStringLiteral("product"), QStringLiteral("enterprise")},
                    {QStringLiteral("holder_type"), QStringLiteral("organization")},
                    {QStringLiteral("holder_id"), QStringLiteral("zorvane")},
                    {QStringLiteral("is_zorvane_owned"), true}};
    if (!q.value(5).toString().isEmpty())
        row.insert(QStringLiteral("purpose_code"), q.value(5).toString());
    return row;
}

std::optional<QJsonObject> companyAccount(SandboxStore &store, const QString &id)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts WHERE id = ?"),
                             {id});
    if (!q.next())
        return std::nullopt;
    return companyRow(q);
}

QJsonArray routesJson(SandboxStore &store)
{
    QJsonArray routes;
    QSqlQuery q = store.exec(QStringLiteral("SELECT r.route_id, r.revenue_code, r.currency, r.version, r.target_account_id,"
                                            " a.number, r.status FROM revenue_routes r LEFT JOIN revenue_company_accounts a"
                                            " ON a.id = r.target_account_id ORDER BY r.route_id"));
    while (q.next()) {
        QJsonObject route{{QStringLiteral("route_id"), q.value(0).toLongLong()},
                          {QStringLiteral("revenue_code"), q.value(1).toString()},
                          {QStringLiteral("currency"), q.value(2).toString()},
                          {QStringLiteral("version"), q.value(3).toLongLong()},
                          {QStringLiteral("status"), q.value(6).toString()}};
        if (!q.value(4).toString().isEmpty()) {
            route.insert(QStringLiteral("target_account_id"), q.value(4).toString());
            route.insert(QStringLiteral("public_number"), q.value(5).toString());
        }
        routes.append(route);
    }
    return routes;
}

QString commissionOf(SandboxStore &store, const QString &type, const QString &partner)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT account_id FROM revenue_commissions WHERE partner_type = ? AND partner_id = ?"),
                             {type, partner});
    return q.next() ? q.value(0).toString() : QString();
}

// GET /v1/root/revenue-accounts
SandboxReply revenueAccounts(SandboxContext &c)
{
    requireRoot(c);
    const SandboxDemoUser &banque = SandboxStore::demoUser(u"banque");
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    // Cabine Matonge's owner, who takes its share on his personal account.
    const SandboxDemoUser &owner = SandboxStore::demoUser(u"agence");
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
    const QString agencyBeneficiary = commissionOf(c.store(), QStringLiteral("agency"), cabine.id);
    if (!agencyBeneficiary.isEmpty())
        agency.insert(QStringLiteral("commission_account_id"), agencyBeneficiary);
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
    return SandboxReply::ok(wrapped({{QStringLiteral("enabled"), false},
                                     {QStringLiteral("routes"), routesJson(c.store())},
                                     {QStringLiteral("statement_target_ids"), QJsonArray{slotId(21)}},
                                     {QStringLiteral("bank_commissions"), QJsonArray{bank}},
                                     {QStringLiteral("agency_commissions"), QJsonArray{agency}},
                                     {QStringLiteral("commission_accounts"), commissionAccounts}}));
}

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
    for (int slot = 21; slot <= 50; ++slot) {
        const std::optional<QJsonObject> account = companyAccount(store, slotId(slot));
        const QString before = account && account->value(QStringLiteral("reserve_status")).toString() == u"converted"
            ? QStringLiteral("active")
            : QStringLiteral("reserved");
        accounts.append(QJsonObject{{QStringLiteral("zorvane_account_number"), slotNumber(slot)},
                                    {QStringLiteral("label"), account ? account->value(QStringLiteral("label")).toString()
                                                                      : QStringLiteral("Recettes")},
                                    {QStringLiteral("purpose_code"), purposeOf(slot)},
                                    {QStringLiteral("before_status"), before},
                                    {QStringLiteral("after_status"), QStringLiteral("active")}});
        if (slot > 38)
            continue;
        for (const QString &currency : {QStringLiteral("USD"), QStringLiteral("CDF")}) {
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
    return {{QStringLiteral("format"), planFormat}, {QStringLiteral("accounts"), accounts}, {QStringLiteral("routes"), routes}};
}

// The activation plan in the approvals that a second root decides.
QString proposeActivation(SandboxStore &store, const QString &rootId, const QString &reason)
{
    QJsonObject plan = activationPlan(store);
    plan.insert(QStringLiteral("reason"), reason);
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = QStringLiteral("zorvane_revenue_activation_change");
    proposal.title = QStringLiteral("Activation des comptes recettes");
    proposal.subtitle = QStringLiteral("Comptes 21 à 50 et leurs destinations");
    proposal.requestedBy = rootId;
    proposal.entityType = QStringLiteral("revenue_accounts");
    proposal.route = QStringLiteral("/root/revenue-accounts");
    proposal.payload = plan;
    return SandboxRootApprovals::propose(store, proposal);
}

// A second root approved the activation: the accounts 21–50 become active
// revenue accounts, and a new activation may be proposed later.
void applyActivation(SandboxContext &c, const QString &, const QString &, const QJsonObject &)
{
    c.store().exec(QStringLiteral("UPDATE revenue_company_accounts SET status = 'active', reserve_status = 'converted'"
                                  " WHERE slot BETWEEN 21 AND 50"));
    c.store().exec(QStringLiteral("DELETE FROM revenue_proposals WHERE kind = 'activation'"));
}

const SandboxApprovalApplier activationApplier{QStringLiteral("zorvane_revenue_activation_change"), applyActivation};

// GET /v1/root/revenue-accounts/activation-preview
SandboxReply activationPreview(SandboxContext &c)
{
    requireRoot(c);
    const bool pending = activationProposed(c.store());
    QJsonObject preview = activationPlan(c.store());
    preview.insert(QStringLiteral("status"), pending ? QStringLiteral("pending") : QStringLiteral("draft"));
    preview.insert(QStringLiteral("eligible"), !pending);
    preview.insert(QStringLiteral("blockers"),
                   pending ? QJsonArray{QStringLiteral("Une proposition attend déjà la validation d’un autre Root.")}
                           : QJsonArray{});
    preview.insert(QStringLiteral("preflight_hash"), QStringLiteral("sandbox-activation-v1"));
    preview.insert(QStringLiteral("reason"), QStringLiteral("Activation des comptes recettes 21–50."));
    return SandboxReply::ok(wrapped(preview));
}

// GET /v1/root/revenue-accounts/preflight
SandboxReply preflight(SandboxContext &c)
{
    requireRoot(c);
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COUNT(*) FROM revenue_routes WHERE status = 'active'"));
    const int valid = q.next() ? q.value(0).toInt() : 0;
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
    const QJsonValue expected = c.body().value(QLatin1String("expected_version"));
    if (!revenueCodes.contains(code) || !expected.isDouble()
        || !companyAccount(c.store(), c.body().value(QLatin1String("target_account_id")).toString()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Affectation incomplète."), QStringLiteral("invalid_route"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT COALESCE(MAX(version), 0) FROM revenue_routes WHERE revenue_code = ?"
                                                " AND currency = ?"),
                                 {code, currency});
    if (!q.next() || q.value(0).toLongLong() != expected.toInteger())
        throw SandboxHandlers::refusal(409, QStringLiteral("Cette affectation a changé entre-temps. Actualisez les données."),
                                       QStringLiteral("route_version_conflict"));
    return waitForSecondRoot(c, caller, QStringLiteral("route"), c.body());
}

// POST /v1/root/revenue-accounts/activate {route_id | enabled, preflight_hash; pin}
SandboxReply activate(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    if (c.body().contains(QLatin1String("route_id"))) {
        const QJsonValue id = c.body().value(QLatin1String("route_id"));
        QSqlQuery q = c.store().exec(QStringLiteral("SELECT status, target_account_id FROM revenue_routes WHERE route_id = ?"),
                                     {id.toInteger(-1)});
        if (!id.isDouble() || !q.next())
            throw SandboxHandlers::refusal(404, QStringLiteral("Affectation introuvable."), QStringLiteral("route_not_found"));
        if (q.value(0).toString() != u"draft" || q.value(1).toString().isEmpty())
            throw SandboxHandlers::refusal(409, QStringLiteral("Seule une affectation en brouillon avec un compte se publie."),
                                           QStringLiteral("route_not_draft"));
        return waitForSecondRoot(c, caller, QStringLiteral("publish"), c.body());
    }
    if (c.body().value(QLatin1String("enabled")) != QJsonValue(true))
        throw SandboxHandlers::refusal(400, QStringLiteral("Demande d’activation incomplète."), QStringLiteral("invalid_request"));
    return waitForSecondRoot(c, caller, QStringLiteral("circuit"), c.body());
}

// POST /v1/root/revenue-accounts/activation-proposals {preflight_hash, reason, pin}
SandboxReply propose(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    if (activationProposed(c.store()))
        throw SandboxHandlers::refusal(409, QStringLiteral("Une proposition attend déjà la validation d’un autre Root."),
                                       QStringLiteral("activation_pending"));
    if (c.body().value(QLatin1String("preflight_hash")).toString() != u"sandbox-activation-v1")
        throw SandboxHandlers::refusal(409, QStringLiteral("Le contrôle a changé. Préparez de nouveau l’activation."),
                                       QStringLiteral("preflight_stale"));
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
    const bool bankOk = type == u"bank" && partner == banque.id && account == bankAccount
        && c.body().value(QLatin1String("organization_id")).toString() == bankOrganization;
    const bool agencyOk = type == u"agency" && partner == cabine.id && account == owner.accountId
        && !c.body().contains(QLatin1String("organization_id"));
    if (!bankOk && !agencyOk)
        throw SandboxHandlers::refusal(400, QStringLiteral("Ce compte ne peut pas recevoir cette commission."),
                                       QStringLiteral("invalid_commission_account"));
    if (agencyOk) {
        // A cash point's owner is designated at once; a bank waits for another root.
        c.store().exec(QStringLiteral("INSERT OR REPLACE INTO revenue_commissions (partner_type, partner_id, account_id)"
                                      " VALUES (?, ?, ?)"),
                       {type, partner, account});
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("message"), QStringLiteral("Bénéficiaire désigné.")}});
    }
    return waitForSecondRoot(c, caller, QStringLiteral("commission"), c.body());
}

// GET /v1/money/accounts/{account}/reserve-preflight
SandboxReply reservePreflight(SandboxContext &c)
{
    requireRoot(c);
    if (!companyAccount(c.store(), c.param(u"account")))
        throw SandboxHandlers::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    return SandboxReply::ok(wrapped({{QStringLiteral("reasons"),
                                      QJsonArray{QStringLiteral("Emplacement réservé à la société Zorvane."),
                                                 QStringLiteral("Aucune identité personnelle n’est rattachée à ce compte.")}}}));
}

// GET /v1/money/accounts/{account}/members
SandboxReply members(SandboxContext &c)
{
    requireRoot(c);
    const QString account = c.param(u"account");
    if (!companyAccount(c.store(), account))
        throw SandboxHandlers::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT user_id, display_name, email, role, can_view, can_spend, can_approve,"
                                                " is_active FROM revenue_members WHERE account_id = ? ORDER BY rowid"),
                                 {account});
    QJsonArray list;
    while (q.next())
        list.append(QJsonObject{{QStringLiteral("user_id"), q.value(0).toString()},
                                {QStringLiteral("display_name"), q.value(1).toString()},
                                {QStringLiteral("email"), q.value(2).toString()},
                                {QStringLiteral("role"), q.value(3).toString()},
                                {QStringLiteral("can_view"), q.value(4).toBool()},
                                {QStringLiteral("can_spend"), q.value(5).toBool()},
                                {QStringLiteral("can_approve"), q.value(6).toBool()},
                                {QStringLiteral("is_active"), q.value(7).toBool()}});
    return SandboxReply::ok(wrapped({{QStringLiteral("members"), list}}));
}

// POST /v1/money/accounts/{account}/members and …/members/{user}/revoke
SandboxReply proposeMember(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    const QString reason = c.body().value(QLatin1String("reason")).toString().trimmed();
    if (!companyAccount(c.store(), c.param(u"account")) || reason.size() < 8
        || !c.userById(c.body().value(QLatin1String("user_id")).toString()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Mandat incomplet."), QStringLiteral("invalid_mandate"));
    QJsonObject body = c.body();
    body.insert(QStringLiteral("account_id"), c.param(u"account"));
    return waitForSecondRoot(c, caller, QStringLiteral("mandate"), body);
}

SandboxReply revokeMember(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    c.requirePin(caller.user, c.body().value(QLatin1String("pin")));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT role FROM revenue_members WHERE account_id = ? AND user_id = ?"),
                                 {c.param(u"account"), c.param(u"user")});
    if (!q.next())
        throw SandboxHandlers::refusal(404, QStringLiteral("Mandat introuvable."), QStringLiteral("mandate_not_found"));
    if (q.value(0).toString() == u"owner" || c.body().value(QLatin1String("reason")).toString().trimmed().size() < 8)
        throw SandboxHandlers::refusal(400, QStringLiteral("Ce mandat ne peut pas être retiré ainsi."),
                                       QStringLiteral("invalid_revocation"));
    QJsonObject body = c.body();
    body.insert(QStringLiteral("account_id"), c.param(u"account"));
    body.insert(QStringLiteral("user_id"), c.param(u"user"));
    return waitForSecondRoot(c, caller, QStringLiteral("revocation"), body);
}

// GET /v1/root/money/fx-inventory
SandboxReply fxInventory(SandboxContext &c)
{
    requireRoot(c);
    QJsonArray positions;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT currency, balance_units FROM revenue_fx_reserve ORDER BY currency DESC"));
    while (q.next())
        positions.append(QJsonObject{{QStringLiteral("currency"), q.value(0).toString()},
                                     {QStringLiteral("balance"), SandboxMoney::text(q.value(1).toLongLong())}});
    return SandboxReply::ok(wrapped({{QStringLiteral("positions"), positions}}));
}

// The amount of an FX movement as the treasury form takes it: no leading
// zero ("012" is refused), at most fourteen whole digits and four decimals,
// not zero.
qint64 fxAmount(const QJsonValue &value)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("(?:0|[1-9][0-9]{0,13})(?:\\.[0-9]{1,4})?")));
    const std::optional<qint64> units = value.isString() && pattern.match(value.toString()).hasMatch()
        ? SandboxMoney::parseText(value.toString())
        : std::nullopt;
    if (!units)
        throw SandboxHandlers::refusal(400, QStringLiteral("Saisissez un montant positif avec au plus quatre décimales."),
                                       QStringLiteral("invalid_amount"));
    return *units;
}

// POST /v1/root/money/fx-inventory/fund {account_id, direction, currency, amount, idempotency_key, transaction_pin}
SandboxReply fxFund(SandboxContext &c)
{
    const SandboxCaller caller = requireRoot(c);
    return c.once(caller, QStringLiteral("fx_reserve_fund"), c.body(), QStringLiteral("transaction_pin"), [&c, caller] {
        const QJsonObject &body = c.body();
        const QString direction = body.value(QLatin1String("direction")).toString();
        const QString currency = SandboxHandlers::requireCurrency(body.value(QLatin1String("currency")));
        const qint64 units = fxAmount(body.value(QLatin1String("amount")));
        const QString account = body.value(QLatin1String("account_id")).toString();
        if (direction != u"fund" && direction != u"return")
            throw SandboxHandlers::refusal(400, QStringLiteral("Sens du mouvement inconnu."), QStringLiteral("invalid_direction"));
        const bool own = account == caller.user.accountId;
        if (!own && !companyAccount(c.store(), account))
            throw SandboxHandlers::refusal(404, QStringLiteral("Compte introuvable."), QStringLiteral("account_not_found"));
        // Root's own wallet or a company account (a pot of its own) gives to
        // the reserve or takes from it: the reserve is never funded from
        // nothing.
        const QString reserve = SandboxLedger::pot(u"fx_reserve", currency);
        const QString side = own ? account : SandboxLedger::pot(u"company_account", account);
        const bool funding = direction == u"fund";
        if (!funding && SandboxLedger::balance(c.store(), reserve, currency) < units)
            throw SandboxHandlers::refusal(409, QStringLiteral("La réserve de change ne couvre pas ce montant."),
                                           QStringLiteral("insufficient_reserve"));
        if (funding && SandboxLedger::balance(c.store(), side, currency) < units)
            throw SandboxHandlers::refusal(409, QStringLiteral("Solde insuffisant sur ce compte."),
                                           QStringLiteral("insufficient_funds"));
        const SandboxOperation operation =
            SandboxLedger::move(c.store(), {.from = funding ? side : reserve,
                                            .to = funding ? reserve : side,
                                            .currency = currency,
                                            .units = units,
                                            .kind = QStringLiteral("fx_reserve_movement"),
                                            .fromText = QStringLiteral("Financement de la réserve de change"),
                                            .toText = QStringLiteral("Retour de la réserve de change")});
        c.console(QStringLiteral("Réserve de change : %1%2.")
                      .arg(direction == u"fund" ? QStringLiteral("+") : QStringLiteral("-"), SandboxMoney::shown(units, currency)));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("message"), QStringLiteral("Mouvement de la réserve de change enregistré.")},
                                 {QStringLiteral("movement_id"), operation.id}});
    });
}


// --- The root revenue pages: overview, account sheet and journal, the
// management register and file, and the platform revenue report. All read
// from the company accounts above, their routes and members, the pending
// proposals and the journal below: each journal row is the trace of one
// ledger move into or out of the account's pot, so that a position's
// balance always equals its journal.

const QStringList journalCurrencies{QStringLiteral("USD"), QStringLiteral("CDF")};

// One journal row, and the move it records. `units` is positive; a debit
// leaves the account.
void journal(SandboxStore &store, int slot, const QString &currency, bool credit, qint64 units, const QString &created,
             const QJsonObject &extra)
{
    const QString account = SandboxLedger::pot(u"company_account", slotId(slot));
    const QString outside = SandboxLedger::outside(u"revenue_before_demo");
    const SandboxOperation operation = SandboxLedger::move(
        store, {.from = credit ? outside : account,
                .to = credit ? account : outside,
                .currency = currency,
                .units = units,
                .kind = credit ? QStringLiteral("revenue_commission") : QStringLiteral("revenue_debit"),
                .fromText = extra.value(QLatin1String("description")).toString(),
                .toText = extra.value(QLatin1String("description")).toString()});
    store.exec(QStringLiteral("INSERT INTO revenue_journal (entry_id, account_id, currency, entry_type, amount_units, created_at,"
                              " description, reference, transaction_id, revenue_code, is_revenue, is_reversal, reversal_of,"
                              " route_id, fee_units, cabine_units, entity_id, entity_name) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                              " ?, ?, ?, ?, ?, ?, ?, ?)"),
               {extra.value(QLatin1String("entry_id")).toString(), slotId(slot), currency,
                credit ? QStringLiteral("credit") : QStringLiteral("debit"), units, created,
                extra.value(QLatin1String("description")).toString(), operation.reference, operation.id,
                extra.value(QLatin1String("revenue_code")).toString(), extra.value(QLatin1String("is_revenue")).toBool() ? 1 : 0,
                extra.value(QLatin1String("is_reversal")).toBool() ? 1 : 0, extra.value(QLatin1String("reversal_of")).toString(),
                extra.value(QLatin1String("route_id")).toString(),
                qint64(extra.value(QLatin1String("fee_units")).toDouble()),
                qint64(extra.value(QLatin1String("cabine_units")).toDouble()),
                extra.value(QLatin1String("entity_id")).toString(), extra.value(QLatin1String("entity_name")).toString()});
}

// The demo journal of account 21 (internal transfers): thirty-two USD
// commissions, one of them reversed, a treasury debit that is no revenue,
// and three CDF commissions; the cash point Cabine Matonge took its share
// of the fees of the first ones.
void seedJournal(SandboxStore &store)
{
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-20);
    const SandboxDemoUser &cabine = SandboxStore::demoUser(u"cabine");
    const auto time = [&start](int minutes) { return start.addSecs(qint64(minutes) * 60).toString(Qt::ISODate); };
    for (int i = 0; i < 32; ++i) {
        const qint64 units = 12500 + qint64(i) * 2500; // 1.2500, 1.5000, …
        const bool shared = i < 4;
        journal(store, 21, QStringLiteral("USD"), true, units, time(i * 90),
                {{"entry_id", QStringLiteral("rj-usd-%1").arg(i + 1, 2, 10, QChar(u'0'))},
                 {"description", QStringLiteral("Commission d’un transfert interne")},
                 {"revenue_code", "transfer_internal"},
                 {"is_revenue", true},
                 {"route_id", "1"},
                 {"fee_units", double(shared ? units * 2 : units)},
                 {"cabine_units", double(shared ? units : 0)},
                 {"entity_id", shared ? cabine.id : QString()},
                 {"entity_name", shared ? QStringLiteral("Cabine Matonge") : QString()}});
    }
    journal(store, 21, QStringLiteral("USD"), false, 15000, time(32 * 90),
            {{"entry_id", "rj-usd-reversal"},
             {"description", QStringLiteral("Annulation de la commission rj-usd-02")},
             {"revenue_code", "transfer_internal"},
             {"is_revenue", true},
             {"is_reversal", true},
             {"reversal_of", "rj-usd-02"},
             {"route_id", "1"}});
    journal(store, 21, QStringLiteral("USD"), false, 50000, time(33 * 90),
            {{"entry_id", "rj-usd-treasury"}, {"description", QStringLiteral("Transfert de trésorerie vers la réserve")}});
    // Francs to the centime, as the service books them.
    const qint64 cdf[] = {250000000, 15005000, 1234567900};
    for (int i = 0; i < 3; ++i)
        journal(store, 21, QStringLiteral("CDF"), true, cdf[i], time(34 * 90 + i * 60),
                {{"entry_id", QStringLiteral("rj-cdf-%1").arg(i + 1)},
                 {"description", QStringLiteral("Commission d’un transfert interne en francs")},
                 {"revenue_code", "transfer_internal"},
                 {"is_revenue", true},
                 {"route_id", "2"}});
}

struct Figures {
    qint64 credits = 0;
    qint64 debits = 0;
    qint64 revenueCredits = 0;
    qint64 reversals = 0;
    qint64 entries = 0;
    QString last;
};

Figures figuresOf(SandboxStore &store, const QString &accountId, const QString &currency)
{
    Figures f;
    QSqlQuery q = store.exec(QStringLiteral("SELECT entry_type, amount_units, is_revenue, is_reversal, created_at FROM revenue_journal"
                                            " WHERE account_id = ? AND currency = ? ORDER BY created_at"),
                             {accountId, currency});
    while (q.next()) {
        const bool credit = q.value(0).toString() == u"credit";
        const qint64 units = q.value(1).toLongLong();
        (credit ? f.credits : f.debits) += units;
        if (q.value(2).toBool() && !q.value(3).toBool() && credit)
            f.revenueCredits += units;
        if (q.value(3).toBool())
            f.reversals += units;
        ++f.entries;
        f.last = q.value(4).toString();
    }
    return f;
}

// The register's own report of a faulty account: slot 50 is held with a
// number the ledger does not recognise.
bool faulty(int slot)
{
    return slot == 50;
}

QJsonObject positionOf(SandboxStore &store, int slot, const QString &currency, bool detailed)
{
    const Figures f = figuresOf(store, slotId(slot), currency);
    const qint64 balance = SandboxLedger::balance(store, SandboxLedger::pot(u"company_account", slotId(slot)), currency);
    const qint64 journalBalance = f.credits - f.debits;
    const QString integrity = faulty(slot) ? QStringLiteral("mismatch")
                                           : (balance == journalBalance ? QStringLiteral("ok") : QStringLiteral("mismatch"));
    QJsonObject p{{QStringLiteral("currency"), currency},
                  {QStringLiteral("available"), true},
                  {QStringLiteral("balance"), SandboxMoney::text(balance)},
                  {QStringLiteral("integrity_status"), integrity}};
    if (!detailed)
        return p;
    p.insert(QStringLiteral("net_revenue"), SandboxMoney::text(f.revenueCredits - f.reversals));
    p.insert(QStringLiteral("revenue_credits"), SandboxMoney::text(f.revenueCredits));
    p.insert(QStringLiteral("revenue_reversals"), SandboxMoney::text(f.reversals));
    p.insert(QStringLiteral("credits"), SandboxMoney::text(f.credits));
    p.insert(QStringLiteral("debits"), SandboxMoney::text(f.debits));
    p.insert(QStringLiteral("journal_balance"), SandboxMoney::text(journalBalance));
    p.insert(QStringLiteral("balance_difference"), SandboxMoney::text(balance - journalBalance));
    p.insert(QStringLiteral("entries_count"), f.entries);
    if (!f.last.isEmpty())
        p.insert(QStringLiteral("last_entry_at"), f.last);
    return p;
}

struct CompanySlot {
    int slot = 0;
    QString id;
    QString number;
    QString label;
    QString status;
    QString reserve;
    QString purpose;
};

QList<CompanySlot> companySlots(SandboxStore &store)
{
    QList<CompanySlot> out;
    QSqlQuery q = store.exec(QStringLiteral("SELECT slot, id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts ORDER BY slot"));
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return out;
}

std::optional<CompanySlot> companySlot(SandboxStore &store, const QString &id)
{
    for (const CompanySlot &slot : companySlots(store))
        if (slot.id == id)
            return slot;
    return std::nullopt;
}

int routeCount(SandboxStore &store, const QString &accountId, const QString &status)
{
    QSqlQuery q = status.isEmpty()
        ? store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_routes WHERE target_account_id = ?"), {accountId})
        : store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_routes WHERE target_account_id = ? AND status = ?"),
                     {accountId, status});
    return q.next() ? q.value(0).toInt() : 0;
}

QJsonObject overviewAccount(SandboxStore &store, const CompanySlot &slot)
{
    QJsonArray positions;
    bool ok = !faulty(slot.slot);
    for (const QString &currency : journalCurrencies) {
        const QJsonObject p = positionOf(store, slot.slot, currency, false);
        ok = ok && p.value(QLatin1String("integrity_status")).toString() == u"ok";
        positions.append(p);
    }
    QJsonObject row{{QStringLiteral("account_id"), slot.id},
                    {QStringLiteral("zorvane_account_number"), slot.number},
                    {QStringLiteral("label"), slot.label},
                    {QStringLiteral("purpose_code"), slot.purpose},
                    {QStringLiteral("status"), slot.status},
                    {QStringLiteral("integrity_status"), ok ? QStringLiteral("ok") : QStringLiteral("mismatch")},
                    {QStringLiteral("positions"), positions},
                    {QStringLiteral("active_assignments_count"), routeCount(store, slot.id, QStringLiteral("active"))},
                    {QStringLiteral("historical_assignments_count"), routeCount(store, slot.id, QStringLiteral("retired"))},
                    {QStringLiteral("pending_assignments_count"), routeCount(store, slot.id, QStringLiteral("draft"))}};
    // What it serves, worded as the account is named everywhere else.
    if (!slot.label.isEmpty())
        row.insert(QStringLiteral("purpose_label"), slot.label);
    return row;
}

// GET /v1/root/revenue-accounts/overview
SandboxReply revenueOverview(SandboxContext &c)
{
    requireRoot(c);
    QJsonArray accounts;
    int active = 0;
    int issues = 0;
    for (const CompanySlot &slot : companySlots(c.store())) {
        const QJsonObject row = overviewAccount(c.store(), slot);
        active += slot.status == u"active" ? 1 : 0;
        issues += row.value(QLatin1String("integrity_status")).toString() == u"ok" ? 0 : 1;
        accounts.append(row);
    }
    QJsonArray totals;
    for (const SandboxRevenue::Total &total : SandboxRevenue::totals(c.store())) {
        qint64 net = 0;
        for (const CompanySlot &slot : companySlots(c.store())) {
            const Figures f = figuresOf(c.store(), slot.id, total.currency);
            net += f.revenueCredits - f.reversals;
        }
        totals.append(QJsonObject{{QStringLiteral("currency"), total.currency},
                                  {QStringLiteral("balance"), SandboxMoney::text(total.balance())},
                                  {QStringLiteral("net_revenue"), SandboxMoney::text(net)},
                                  {QStringLiteral("missing_positions"), 0},
                                  {QStringLiteral("integrity_status"), QStringLiteral("ok")}});
    }
    return SandboxReply::ok(wrapped({{QStringLiteral("generated_at"), SandboxStore::now()},
                                     {QStringLiteral("counts"), QJsonObject{{QStringLiteral("accounts"), accounts.size()},
                                                                            {QStringLiteral("active_accounts"), active},
                                                                            {QStringLiteral("accounts_with_issues"), issues}}},
                                     {QStringLiteral("totals"), totals},
                                     {QStringLiteral("accounts"), accounts}}));
}

CompanySlot requireSlot(SandboxContext &c)
{
    const std::optional<CompanySlot> slot = companySlot(c.store(), c.param(u"account"));
    if (!slot)
        throw SandboxHandlers::refusal(404, QStringLiteral("Compte de recettes introuvable."), QStringLiteral("account_not_found"));
    return *slot;
}

// GET /v1/root/revenue-accounts/{account}
SandboxReply revenueSheet(SandboxContext &c)
{
    requireRoot(c);
    const CompanySlot slot = requireSlot(c);
    QJsonObject account = overviewAccount(c.store(), slot);
    QJsonArray positions;
    QJsonArray issues;
    for (const QString &currency : journalCurrencies) {
        const QJsonObject p = positionOf(c.store(), slot.slot, currency, true);
        if (p.value(QLatin1String("integrity_status")).toString() != u"ok")
            issues.append(QJsonObject{{QStringLiteral("currency"), currency},
                                      {QStringLiteral("message"), QStringLiteral("Le solde enregistré diffère du journal.")}});
        positions.append(p);
    }
    account.insert(QStringLiteral("positions"), positions);
    account.insert(QStringLiteral("integrity_issues"), issues);
    QJsonArray assignments;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT route_id, revenue_code, currency, version, status FROM revenue_routes WHERE"
                                                " target_account_id = ? ORDER BY route_id"),
                                 {slot.id});
    while (q.next()) {
        QJsonObject row{{QStringLiteral("route_id"), q.value(0).toLongLong()},
                        {QStringLiteral("revenue_code"), q.value(1).toString()},
                        {QStringLiteral("currency"), q.value(2).toString()},
                        {QStringLiteral("version"), q.value(3).toLongLong()},
                        {QStringLiteral("status"), q.value(4).toString()},
                        {QStringLiteral("is_current"), q.value(4).toString() == u"active"},
                        {QStringLiteral("effective_from"), SandboxStore::seedTime()},
                        {QStringLiteral("effective_until"), QJsonValue::Null}};
        const QString label = revenueLabelOf(q.value(1).toString());
        if (!label.isEmpty())
            row.insert(QStringLiteral("revenue_label"), label);
        assignments.append(row);
    }
    return SandboxReply::ok(wrapped({{QStringLiteral("generated_at"), SandboxStore::now()},
                                     {QStringLiteral("account"), account},
                                     {QStringLiteral("assignments"), assignments}}));
}

// GET /v1/root/revenue-accounts/{account}/history
SandboxReply revenueHistory(SandboxContext &c)
{
    requireRoot(c);
    const CompanySlot slot = requireSlot(c);
    static const QRegularExpression day(QRegularExpression::anchoredPattern(QStringLiteral("\\d{4}-\\d{2}-\\d{2}")));
    const QString currency = c.query(QStringLiteral("currency"));
    const QString direction = c.query(QStringLiteral("direction"));
    const QString from = c.query(QStringLiteral("from"));
    const QString to = c.query(QStringLiteral("to"));
    if ((!currency.isEmpty() && !journalCurrencies.contains(currency))
        || (!direction.isEmpty() && direction != u"credit" && direction != u"debit")
        || (!from.isEmpty() && !day.match(from).hasMatch()) || (!to.isEmpty() && !day.match(to).hasMatch()))
        throw SandboxHandlers::refusal(400, QStringLiteral("Filtres du journal invalides."), QStringLiteral("invalid_filters"));
    bool offsetOk = true;
    bool limitOk = true;
    const int offset = c.query(QStringLiteral("offset")).isEmpty() ? 0 : c.query(QStringLiteral("offset")).toInt(&offsetOk);
    const int limit = c.query(QStringLiteral("limit")).isEmpty() ? 30 : c.query(QStringLiteral("limit")).toInt(&limitOk);
    if (!offsetOk || !limitOk || offset < 0 || limit < 1 || limit > 100)
        throw SandboxHandlers::refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_page"));
    // The filters are bound, never written into the statement.
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT entry_id, currency, entry_type, amount_units, created_at, description, reference, transaction_id,"
                       " revenue_code, is_revenue, is_reversal, reversal_of, route_id FROM revenue_journal WHERE account_id = ?"
                       " AND (? = '' OR currency = ?) AND (? = '' OR entry_type = ?) AND (? = '' OR substr(created_at, 1, 10) >= ?)"
                       " AND (? = '' OR substr(created_at, 1, 10) <= ?) ORDER BY created_at DESC, entry_id DESC"),
        {slot.id, currency, currency, direction, direction, from, from, to, to});
    QJsonArray entries;
    QHash<QString, std::pair<qint64, qint64>> sums;
    int total = 0;
    while (q.next()) {
        const bool credit = q.value(2).toString() == u"credit";
        auto &sum = sums[q.value(1).toString()];
        (credit ? sum.first : sum.second) += q.value(3).toLongLong();
        if (total++ < offset || entries.size() >= limit)
            continue;
        QJsonObject entry{{QStringLiteral("entry_id"), q.value(0).toString()},
                          {QStringLiteral("currency"), q.value(1).toString()},
                          {QStringLiteral("entry_type"), q.value(2).toString()},
                          {QStringLiteral("amount"), SandboxMoney::text(q.value(3).toLongLong())},
                          {QStringLiteral("created_at"), q.value(4).toString()},
                          {QStringLiteral("description"), q.value(5).toString()},
                          {QStringLiteral("reference"), q.value(6).toString()},
                          {QStringLiteral("transaction_id"), q.value(7).toString()},
                          {QStringLiteral("is_revenue"), q.value(9).toBool()},
                          {QStringLiteral("is_reversal"), q.value(10).toBool()}};
        if (!q.value(8).toString().isEmpty()) {
            entry.insert(QStringLiteral("revenue_code"), q.value(8).toString());
            entry.insert(QStringLiteral("revenue_label"), revenueLabelOf(q.value(8).toString()));
        }
        if (!q.value(11).toString().isEmpty())
            entry.insert(QStringLiteral("revenue_reversal_of"), q.value(11).toString());
        if (!q.value(12).toString().isEmpty())
            entry.insert(QStringLiteral("revenue_route_id"), q.value(12).toString());
        entries.append(entry);
    }
    QJsonArray summary;
    for (const QString &code : journalCurrencies) {
        if (!sums.contains(code))
            continue;
        const auto &sum = sums.value(code);
        summary.append(QJsonObject{{QStringLiteral("currency"), code},
                                   {QStringLiteral("credits"), SandboxMoney::text(sum.first)},
                                   {QStringLiteral("debits"), SandboxMoney::text(sum.second)},
                                   {QStringLiteral("net_movement"), SandboxMoney::text(sum.first - sum.second)}});
    }
    const auto filter = [](const QString &value) { return value.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(value); };
    return SandboxReply::ok(wrapped({{QStringLiteral("generated_at"), SandboxStore::now()},
                                     {QStringLiteral("entries"), entries},
                                     {QStringLiteral("total"), total},
                                     {QStringLiteral("offset"), offset},
                                     {QStringLiteral("limit"), limit},
                                     {QStringLiteral("has_more"), offset + entries.size() < total},
                                     {QStringLiteral("filters"), QJsonObject{{QStringLiteral("currency"), filter(currency)},
                                                                             {QStringLiteral("direction"), filter(direction)},
                                                                             {QStringLiteral("from"), filter(from)},
                                                                             {QStringLiteral("to"), filter(to)}}},
                                     {QStringLiteral("summary"), summary}}));
}

// The unapplied requests on one account: the mandate proposals waiting
// for a second root.
QJsonArray pendingChanges(SandboxContext &c, const CompanySlot &slot)
{
    QJsonArray out;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, kind, requested_by, body, created_at FROM revenue_proposals WHERE kind IN"
                                                " ('mandate', 'revocation') ORDER BY created_at"));
    while (q.next()) {
        const QJsonObject body = QJsonDocument::fromJson(q.value(3).toString().toUtf8()).object();
        if (body.value(QLatin1String("account_id")).toString() != slot.id)
            continue;
        const bool revoke = q.value(1).toString() == u"revocation";
        const std::optional<SandboxUser> requester = c.userById(q.value(2).toString());
        const QString who = body.value(QLatin1String("display_name")).toString();
        out.append(QJsonObject{
            {QStringLiteral("id"), q.value(0).toString()},
            {QStringLiteral("summary"), revoke ? QStringLiteral("Retrait d’un mandat") : QStringLiteral("Mandat proposé · ") + who},
            {QStringLiteral("requested_by_label"), requester ? requester->email : QStringLiteral("un Root")},
            {QStringLiteral("requested_at"), q.value(4).toString()},
            {QStringLiteral("stage"), QStringLiteral("pending_second_root")},
            {QStringLiteral("current"), QJsonObject{{QStringLiteral("profile_status"), slot.status}}},
            {QStringLiteral("proposed"), QJsonObject{{QStringLiteral("kind"), QStringLiteral("mandate")},
                                                      {QStringLiteral("operation"), revoke ? QStringLiteral("revoke") : QStringLiteral("grant")},
                                                      {QStringLiteral("can_view"), body.value(QLatin1String("can_view")).toBool()},
                                                      {QStringLiteral("can_spend"), body.value(QLatin1String("can_spend")).toBool()},
                                                      {QStringLiteral("can_approve"), body.value(QLatin1String("can_approve")).toBool()}}}});
    }
    return out;
}

int activeMandates(SandboxStore &store, const QString &accountId)
{
    QSqlQuery q = store.exec(QStringLiteral("SELECT COUNT(*) FROM revenue_members WHERE account_id = ? AND is_active = 1"), {accountId});
    return q.next() ? q.value(0).toInt() : 0;
}

// A row of the register; a faulty account is reported without its
// identity, with its issue.
QJsonObject registerRow(SandboxContext &c, const CompanySlot &slot)
{
    const bool assigned = slot.reserve == u"converted" && slot.slot <= 38;
    const QString usage = revenueLabelOf(slot.purpose);
    QJsonObject row{{QStringLiteral("financial_sequence"), slot.slot},
                    {QStringLiteral("label"), slot.label},
                    {QStringLiteral("status_label"), assigned ? QStringLiteral("Actif · recettes affectées")
                                                              : QStringLiteral("Réserve · sans recette affectée")},
                    {QStringLiteral("lifecycle"), assigned ? QStringLiteral("assigned") : QStringLiteral("reserved")},
                    {QStringLiteral("issues"), faulty(slot.slot) ? QJsonArray{QStringLiteral("account_number_mismatch")} : QJsonArray()},
                    {QStringLiteral("pending_changes_count"), pendingChanges(c, slot).size()},
                    {QStringLiteral("active_mandates_count"), activeMandates(c.store(), slot.id)},
                    {QStringLiteral("revenue_routes_count"), routeCount(c.store(), slot.id, QString())}};
    if (!faulty(slot.slot)) {
        row.insert(QStringLiteral("account_id"), slot.id);
        row.insert(QStringLiteral("zorvane_account_number"), slot.number);
    }
    if (assigned && !usage.isEmpty())
        row.insert(QStringLiteral("assignment_label"), usage);
    return row;
}

// GET /v1/root/revenue-accounts/management
SandboxReply revenueRegister(SandboxContext &c)
{
    requireRoot(c);
    static const QStringList lifecycles{QStringLiteral("all"), QStringLiteral("assigned"), QStringLiteral("reserved"),
                                        QStringLiteral("pending"), QStringLiteral("issues")};
    const QString lifecycle = c.query(QStringLiteral("lifecycle")).isEmpty() ? QStringLiteral("all") : c.query(QStringLiteral("lifecycle"));
    const QString search = c.query(QStringLiteral("q")).trimmed().toLower();
    bool pageOk = true;
    bool sizeOk = true;
    const int page = c.query(QStringLiteral("page")).isEmpty() ? 1 : c.query(QStringLiteral("page")).toInt(&pageOk);
    const int size = c.query(QStringLiteral("page_size")).isEmpty() ? 30 : c.query(QStringLiteral("page_size")).toInt(&sizeOk);
    if (!lifecycles.contains(lifecycle) || !pageOk || !sizeOk || page < 1 || size < 1 || size > 100 || search.size() > 100)
        throw SandboxHandlers::refusal(400, QStringLiteral("Critères du registre invalides."), QStringLiteral("invalid_filters"));
    int assigned = 0;
    int pending = 0;
    int requests = 0;
    int issues = 0;
    QJsonArray matching;
    for (const CompanySlot &slot : companySlots(c.store())) {
        const QJsonObject row = registerRow(c, slot);
        const bool isAssigned = row.value(QLatin1String("lifecycle")).toString() == u"assigned";
        const int changes = row.value(QLatin1String("pending_changes_count")).toInt();
        const bool hasIssues = !row.value(QLatin1String("issues")).toArray().isEmpty();
        assigned += isAssigned ? 1 : 0;
        pending += changes > 0 ? 1 : 0;
        requests += changes;
        issues += hasIssues ? 1 : 0;
        if ((lifecycle == u"assigned" && !isAssigned) || (lifecycle == u"reserved" && isAssigned)
            || (lifecycle == u"pending" && changes == 0) || (lifecycle == u"issues" && !hasIssues))
            continue;
        if (!search.isEmpty()) {
            const QString haystack = QStringList{slot.number, slot.label, row.value(QLatin1String("assignment_label")).toString(),
                                                 QString::number(slot.slot)}
                                         .join(u' ')
                                         .toLower();
            if (!haystack.contains(search))
                continue;
        }
        matching.append(row);
    }
    const int totalItems = int(matching.size());
    QJsonArray rows;
    for (int i = (page - 1) * size; i < totalItems && rows.size() < size; ++i)
        rows.append(matching.at(i));
    const int pages = (totalItems + size - 1) / size;
    return SandboxReply::ok(wrapped(
        {{QStringLiteral("counts"), QJsonObject{{QStringLiteral("total"), 30},
                                                {QStringLiteral("assigned"), assigned},
                                                {QStringLiteral("reserved"), 30 - assigned},
                                                {QStringLiteral("pending"), pending},
                                                {QStringLiteral("pending_requests"), requests},
                                                {QStringLiteral("issues"), issues}}},
         {QStringLiteral("scope"), QJsonObject{{QStringLiteral("min_sequence"), 21}, {QStringLiteral("max_sequence"), 50}}},
         {QStringLiteral("page"), QJsonObject{{QStringLiteral("number"), page},
                                              {QStringLiteral("size"), size},
                                              {QStringLiteral("total_items"), totalItems},
                                              {QStringLiteral("total_pages"), pages},
                                              {QStringLiteral("has_more"), page * size < totalItems}}},
         {QStringLiteral("accounts"), rows}}));
}

// GET /v1/root/revenue-accounts/management/{account}
SandboxReply revenueFile(SandboxContext &c)
{
    requireRoot(c);
    const CompanySlot slot = requireSlot(c);
    if (faulty(slot.slot))
        throw SandboxHandlers::refusal(409, QStringLiteral("Ce compte est à contrôler avant toute consultation."),
                                       QStringLiteral("account_number_mismatch"));
    QJsonObject account = registerRow(c, slot);
    const bool assigned = account.value(QLatin1String("lifecycle")).toString() == u"assigned";
    account.insert(QStringLiteral("holder_label"), QStringLiteral("Société Zorvane"));
    account.insert(QStringLiteral("next_action"), assigned ? QStringLiteral("none") : QStringLiteral("activate"));
    account.insert(QStringLiteral("is_operational"), slot.status == u"active");
    QJsonArray positions;
    for (const QString &currency : journalCurrencies)
        positions.append(QJsonObject{{QStringLiteral("currency"), currency}, {QStringLiteral("status"), slot.status}});
    QJsonArray mandates;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT display_name, user_id, can_view, can_spend, can_approve FROM revenue_members"
                                                " WHERE account_id = ? AND is_active = 1 ORDER BY rowid"),
                                 {slot.id});
    while (q.next()) {
        const std::optional<SandboxUser> agent = c.userById(q.value(1).toString());
        QJsonObject mandate{{QStringLiteral("display_name"), q.value(0).toString()},
                            {QStringLiteral("can_view"), q.value(2).toInt()},
                            {QStringLiteral("can_spend"), q.value(3).toInt()},
                            {QStringLiteral("can_approve"), q.value(4).toInt()}};
        if (agent && !agent->accountNumber.isEmpty())
            mandate.insert(QStringLiteral("user_number"), agent->accountNumber);
        mandates.append(mandate);
    }
    return SandboxReply::ok(wrapped({{QStringLiteral("account"), account},
                                     {QStringLiteral("positions"), positions},
                                     {QStringLiteral("mandates"), mandates},
                                     {QStringLiteral("pending_changes"), pendingChanges(c, slot)}}));
}

// GET /v1/root/revenue-report: the fees behind the revenue journal, the
// platform's part and the shares of the partners.
SandboxReply revenueReport(SandboxContext &c)
{
    requireRoot(c);
    bool limitOk = true;
    const int limit = c.query(QStringLiteral("limit")).isEmpty() ? 120 : c.query(QStringLiteral("limit")).toInt(&limitOk);
    if (!limitOk || limit < 1 || limit > 500)
        throw SandboxHandlers::refusal(400, QStringLiteral("Limite invalide."), QStringLiteral("invalid_limit"));
    struct Sum {
        qint64 count = 0, fees = 0, zorvane = 0, cabine = 0;
    };
    QMap<QString, Sum> byCurrency;
    QMap<QString, Sum> byOperation;
    QMap<QString, Sum> byEntity;
    QHash<QString, QString> entityNames;
    QJsonArray recent;
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT entry_id, currency, amount_units, revenue_code, is_reversal, fee_units,"
                                                " cabine_units, entity_id, entity_name, created_at, transaction_id FROM"
                                                " revenue_journal WHERE is_revenue = 1 ORDER BY created_at DESC"));
    while (q.next()) {
        const QString currency = q.value(1).toString();
        const bool reversal = q.value(4).toBool();
        const qint64 zorvane = reversal ? -q.value(2).toLongLong() : q.value(2).toLongLong();
        const qint64 cabine = q.value(6).toLongLong();
        const qint64 fees = reversal ? zorvane : std::max(q.value(5).toLongLong(), zorvane + cabine);
        for (Sum *sum : {&byCurrency[currency], &byOperation[q.value(3).toString() + u'|' + currency]}) {
            sum->count += reversal ? 0 : 1;
            sum->fees += fees;
            sum->zorvane += zorvane;
            sum->cabine += cabine;
        }
        if (!q.value(7).toString().isEmpty()) {
            Sum &sum = byEntity[q.value(7).toString() + u'|' + currency];
            sum.count += 1;
            sum.fees += fees;
            sum.zorvane += zorvane;
            sum.cabine += cabine;
            entityNames.insert(q.value(7).toString(), q.value(8).toString());
        }
        if (recent.size() < limit)
            recent.append(QJsonObject{{QStringLiteral("share_id"), q.value(0).toString()},
                                      {QStringLiteral("transaction_id"), q.value(10).toString()},
                                      {QStringLiteral("currency"), currency},
                                      {QStringLiteral("operation_type"), q.value(3).toString()},
                                      {QStringLiteral("created_at"), q.value(9).toString()},
                                      {QStringLiteral("fee_amount"), SandboxMoney::text(fees)},
                                      {QStringLiteral("zorvane_amount"), SandboxMoney::text(zorvane)},
                                      {QStringLiteral("agency_amount"), SandboxMoney::text(0)},
                                      {QStringLiteral("cabine_amount"), SandboxMoney::text(cabine)},
                                      {QStringLiteral("partner_amount"), SandboxMoney::text(0)}});
    }
    const auto amounts = [](const QString &currency, const Sum &sum) {
        return QJsonObject{{QStringLiteral("currency"), currency},
                           {QStringLiteral("operations_count"), sum.count},
                           {QStringLiteral("zorvane_revenue"), SandboxMoney::text(sum.zorvane)},
                           {QStringLiteral("gross_fees"), SandboxMoney::text(sum.fees)},
                           {QStringLiteral("agency_revenue"), SandboxMoney::text(0)},
                           {QStringLiteral("cabine_revenue"), SandboxMoney::text(sum.cabine)},
                           {QStringLiteral("partner_revenue"), SandboxMoney::text(0)},
                           {QStringLiteral("unallocated_revenue"), SandboxMoney::text(sum.fees - sum.zorvane - sum.cabine)}};
    };
    QJsonArray summary;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it)
        summary.append(amounts(it.key(), it.value()));
    QJsonArray operations;
    for (auto it = byOperation.cbegin(); it != byOperation.cend(); ++it) {
        QJsonObject row = amounts(it.key().section(u'|', 1), it.value());
        row.insert(QStringLiteral("operation_type"), it.key().section(u'|', 0, 0));
        operations.append(row);
    }
    QJsonArray entities;
    for (auto it = byEntity.cbegin(); it != byEntity.cend(); ++it) {
        QJsonObject row = amounts(it.key().section(u'|', 1), it.value());
        row.insert(QStringLiteral("entity_id"), it.key().section(u'|', 0, 0));
        row.insert(QStringLiteral("entity_name"), entityNames.value(it.key().section(u'|', 0, 0)));
        entities.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("generated_at"), SandboxStore::now()},
                             {QStringLiteral("summary"), summary},
                             {QStringLiteral("by_operation"), operations},
                             {QStringLiteral("by_entity"), entities},
                             {QStringLiteral("recent"), recent}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("revenue");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_company_accounts (id TEXT PRIMARY KEY, slot INTEGER NOT NULL,"
                       " number TEXT NOT NULL, label TEXT NOT NULL, status TEXT NOT NULL, reserve_status TEXT NOT NULL,"
                       " purpose_code TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_routes (route_id INTEGER PRIMARY KEY, revenue_code TEXT NOT NULL,"
                       " currency TEXT NOT NULL, version INTEGER NOT NULL, target_account_id TEXT NOT NULL DEFAULT '',"
                       " status TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_members (account_id TEXT NOT NULL, user_id TEXT NOT NULL,"
                       " display_name TEXT NOT NULL, email TEXT NOT NULL, role TEXT NOT NULL, can_view INTEGER NOT NULL,"
                       " can_spend INTEGER NOT NULL, can_approve INTEGER NOT NULL, is_active INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_proposals (id TEXT PRIMARY KEY, kind TEXT NOT NULL,"
                       " requested_by TEXT NOT NULL, body TEXT NOT NULL, created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_commissions (partner_type TEXT NOT NULL, partner_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, PRIMARY KEY (partner_type, partner_id))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_fx_reserve (currency TEXT PRIMARY KEY, balance_units INTEGER NOT NULL)"),
        // The journal of the company accounts: one row per move of their pots.
        QStringLiteral("CREATE TABLE IF NOT EXISTS revenue_journal (entry_id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " currency TEXT NOT NULL, entry_type TEXT NOT NULL, amount_units INTEGER NOT NULL, created_at TEXT NOT NULL,"
                       " description TEXT NOT NULL, reference TEXT NOT NULL, transaction_id TEXT NOT NULL,"
                       " revenue_code TEXT NOT NULL, is_revenue INTEGER NOT NULL, is_reversal INTEGER NOT NULL,"
                       " reversal_of TEXT NOT NULL, route_id TEXT NOT NULL, fee_units INTEGER NOT NULL,"
                       " cabine_units INTEGER NOT NULL, entity_id TEXT NOT NULL, entity_name TEXT NOT NULL)"),
    };
    // What a company account holds in each currency (nothing until money
    // moves to it), and the reserve per currency: pots of the ledger.
    feature.addedColumns = {{"revenue_company_accounts", "usd_units", "INTEGER NOT NULL DEFAULT 0"},
                            {"revenue_company_accounts", "cdf_units", "INTEGER NOT NULL DEFAULT 0"}};
    feature.pots = {SandboxPotKind::twoCurrencies(QStringLiteral("company_account"), QStringLiteral("revenue_company_accounts"),
                                                  QStringLiteral("id"), QStringLiteral("usd_units"), QStringLiteral("cdf_units")),
                    SandboxPotKind::column(QStringLiteral("fx_reserve"), QStringLiteral("revenue_fx_reserve"),
                                           QStringLiteral("currency"), QStringLiteral("currency"), QStringLiteral("balance_units"))};
    feature.seed = [](SandboxStore &store) {
        for (int slot = 21; slot <= 50; ++slot) {
            const bool converted = slot == 21;
            store.exec(QStringLiteral("INSERT INTO revenue_company_accounts (id, slot, number, label, status, reserve_status,"
                                      " purpose_code) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {slotId(slot), slot, slotNumber(slot), accountName(slot),
                        converted ? QStringLiteral("active") : QStringLiteral("reserved"),
                        converted ? QStringLiteral("converted") : QStringLiteral("candidate"), purposeOf(slot)});
        }
        store.exec(QStringLiteral("INSERT INTO revenue_routes (route_id, revenue_code, currency, version, target_account_id,"
                                  " status) VALUES (1, 'transfer_internal', 'USD', 1, ?, 'active'),"
                                  " (2, 'transfer_internal', 'CDF', 1, ?, 'draft'),"
                                  " (3, 'account_statement_fee', 'USD', 1, '', 'disabled')"),
                   {slotId(21), slotId(21)});
        const SandboxDemoUser &root = SandboxStore::demoUser(u"root");
        const SandboxDemoUser &admin = SandboxStore::demoUser(u"admin");
        store.exec(QStringLiteral("INSERT INTO revenue_members (account_id, user_id, display_name, email, role, can_view,"
                                  " can_spend, can_approve, is_active) VALUES (?, ?, ?, ?, 'owner', 1, 1, 1, 1),"
                                  " (?, ?, ?, ?, 'viewer', 1, 0, 0, 1)"),
                   {slotId(21), root.id, QStringLiteral("Zorvane SA"), root.email, slotId(21), admin.id,
                    admin.displayName(), admin.email});
        store.exec(QStringLiteral("INSERT INTO revenue_fx_reserve (currency, balance_units) VALUES ('USD', ?), ('CDF', ?)"),
                   {qint64(25000) * SandboxMoney::unitsPerWhole, qint64(70000000) * SandboxMoney::unitsPerWhole});
        proposeActivation(store, SandboxRootApprovals::secondRootId, QStringLiteral("Ouverture des recettes de la plateforme."));
        seedJournal(store);
        // A mandate on account 21 that the second root proposed and nobody
        // approved yet.
        const SandboxDemoUser &bintou = SandboxStore::demoUser(u"bintou");
        store.exec(QStringLiteral("INSERT INTO revenue_proposals (id, kind, requested_by, body, created_at) VALUES (?, 'mandate', ?, ?, ?)"),
                   {SandboxHandlers::newId(), SandboxRootApprovals::secondRootId,
                    QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("account_id"), slotId(21)},
                                                                {QStringLiteral("user_id"), bintou.id},
                                                                {QStringLiteral("display_name"), bintou.displayName()},
                                                                {QStringLiteral("can_view"), true},
                                                                {QStringLiteral("can_spend"), true},
                                                                {QStringLiteral("can_approve"), false},
                                                                {QStringLiteral("reason"), QStringLiteral("Suivi des recettes des transferts.")}})
                                          .toJson(QJsonDocument::Compact)),
                    SandboxStore::now()});
    };
    feature.routes = {
        {"GET", "/v1/root/revenue-accounts", revenueAccounts},
        {"GET", "/v1/root/revenue-accounts/activation-preview", activationPreview},
        {"GET", "/v1/root/revenue-accounts/preflight", preflight},
        {"POST", "/v1/root/revenue-accounts/routes", assignRoute},
        {"POST", "/v1/root/revenue-accounts/activate", activate},
        {"POST", "/v1/root/revenue-accounts/activation-proposals", propose},
        {"POST", "/v1/root/revenue-accounts/commissions", commission},
        {"GET", "/v1/money/accounts/{account}/reserve-preflight", reservePreflight},
        {"GET", "/v1/money/accounts/{account}/members", members},
        {"POST", "/v1/money/accounts/{account}/members", proposeMember},
        {"POST", "/v1/money/accounts/{account}/members/{user}/revoke", revokeMember},
        {"GET", "/v1/root/money/fx-inventory", fxInventory},
        {"POST", "/v1/root/money/fx-inventory/fund", fxFund, 0, true},
        {"GET", "/v1/root/revenue-accounts/overview", revenueOverview},
        {"GET", "/v1/root/revenue-accounts/{account}", revenueSheet},
        {"GET", "/v1/root/revenue-accounts/{account}/history", revenueHistory},
        {"GET", "/v1/root/revenue-accounts/management", revenueRegister},
        {"GET", "/v1/root/revenue-accounts/management/{account}", revenueFile},
        {"GET", "/v1/root/revenue-report", revenueReport},
    };
    return feature;
}()};

} // namespace

QList<SandboxRevenue::Total> SandboxRevenue::totals(SandboxStore &store)
{
    QList<Total> out;
    const QList<CompanySlot> slots = companySlots(store);
    for (const QString &currency : journalCurrencies) {
        Total total{currency};
        for (const CompanySlot &slot : slots) {
            const qint64 units = SandboxLedger::balance(store, SandboxLedger::pot(u"company_account", slot.id), currency);
            (slot.status == u"active" ? total.available : total.held) += units;
        }
        out.append(total);
    }
    return out;
}

QJsonObject SandboxRevenue::treasuryView(SandboxStore &store)
{
    int first = 0;
    int last = 0;
    const QList<CompanySlot> slots = companySlots(store);
    for (const CompanySlot &slot : slots) {
        first = first == 0 ? slot.slot : std::min(first, slot.slot);
        last = std::max(last, slot.slot);
    }
    QJsonArray balances;
    for (const Total &total : totals(store))
        balances.append(QJsonObject{{QStringLiteral("currency"), total.currency},
                                    {QStringLiteral("balance"), SandboxMoney::text(total.balance())},
                                    {QStringLiteral("available_balance"), SandboxMoney::text(total.available)},
                                    {QStringLiteral("held_balance"), SandboxMoney::text(total.held)}});
    return {{QStringLiteral("available"), true},
            {QStringLiteral("accounts_count"), int(slots.size())},
            {QStringLiteral("scope"), QJsonObject{{QStringLiteral("first_sequence"), first}, {QStringLiteral("last_sequence"), last}}},
            {QStringLiteral("balances"), balances}};
}

QJsonArray SandboxRevenue::companyAccounts(SandboxStore &store)
{
    QJsonArray rows;
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts ORDER BY slot"));
    while (q.next())
        rows.append(companyRow(q));
    return rows;
}
