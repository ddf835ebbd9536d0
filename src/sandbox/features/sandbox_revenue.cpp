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
// candidates; routes of internal transfers in USD (active) and CDF (a draft
// to publish) and of statement fees in USD (no account yet); the partner
// bank of the bank desk and the cash point Cabine Matonge; the FX reserve
// holds 25 000 USD and 70 000 000 FC.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_revenue.h"
#include "sandbox_root_approvals.h"
#include "sandbox_store.h"

#include <QRegularExpression>
#include <QSqlQuery>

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
    QJsonObject bank{{QStringLiteral("bank_id"), banque.id},
                     {QStringLiteral("bank_name"), QStringLiteral("Banque Lumumba")},
                     {QStringLiteral("bank_organization_id"), bankOrganization}};
    const QString bankBeneficiary = commissionOf(c.store(), QStringLiteral("bank"), banque.id);
    if (!bankBeneficiary.isEmpty())
        bank.insert(QStringLiteral("commission_account_id"), bankBeneficiary);
    QJsonObject agency{{QStringLiteral("agency_id"), cabine.id},
                       {QStringLiteral("agency_name"), QStringLiteral("Cabine Matonge")},
                       {QStringLiteral("agency_type"), QStringLiteral("cabine")},
                       {QStringLiteral("owner_user_id"), cabine.id}};
    const QString agencyBeneficiary = commissionOf(c.store(), QStringLiteral("agency"), cabine.id);
    if (!agencyBeneficiary.isEmpty())
        agency.insert(QStringLiteral("commission_account_id"), agencyBeneficiary);
    const QJsonArray commissionAccounts{
        QJsonObject{{QStringLiteral("account_id"), bankAccount},
                    {QStringLiteral("zorvane_account_number"), QStringLiteral("243000000000666")},
                    {QStringLiteral("label"), QStringLiteral("Banque Lumumba · commissions")},
                    {QStringLiteral("status"), QStringLiteral("active")},
                    {QStringLiteral("reserve_status"), QStringLiteral("none")},
                    {QStringLiteral("product"), QStringLiteral("enterprise")},
                    {QStringLiteral("holder_type"), QStringLiteral("organization")},
                    {QStringLiteral("holder_id"), bankOrganization},
                    {QStringLiteral("is_zorvane_owned"), false}},
        QJsonObject{{QStringLiteral("account_id"), cabine.accountId},
                    {QStringLiteral("zorvane_account_number"), cabine.accountNumber},
                    {QStringLiteral("label"), QStringLiteral("Compte principal")},
                    {QStringLiteral("status"), QStringLiteral("active")},
                    {QStringLiteral("reserve_status"), QStringLiteral("none")},
                    {QStringLiteral("product"), QStringLiteral("money")},
                    {QStringLiteral("holder_type"), QStringLiteral("user")},
                    {QStringLiteral("holder_id"), cabine.id},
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
                                      {QStringLiteral("revenue_label"), purposeOf(slot)},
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
    const bool bankOk = type == u"bank" && partner == banque.id && account == bankAccount
        && c.body().value(QLatin1String("organization_id")).toString() == bankOrganization;
    const bool agencyOk = type == u"agency" && partner == cabine.id && account == cabine.accountId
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
        c.console(QStringLiteral("Réserve de change : %1 %2 %3.")
                      .arg(direction == u"fund" ? QStringLiteral("+") : QStringLiteral("-"), SandboxMoney::text(units), currency));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("message"), QStringLiteral("Mouvement de la réserve de change enregistré.")},
                                 {QStringLiteral("movement_id"), operation.id}});
    });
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
                       {slotId(slot), slot, slotNumber(slot),
                        converted ? QStringLiteral("Recettes · transferts internes")
                                  : QStringLiteral("Compte recettes %1").arg(slot),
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
    };
    return feature;
}()};

} // namespace

QJsonArray SandboxRevenue::companyAccounts(SandboxStore &store)
{
    QJsonArray rows;
    QSqlQuery q = store.exec(QStringLiteral("SELECT id, number, label, status, reserve_status, purpose_code FROM"
                                            " revenue_company_accounts ORDER BY slot"));
    while (q.next())
        rows.append(companyRow(q));
    return rows;
}
