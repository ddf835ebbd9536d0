// Account tiers: the tier each demo account is on, the quote of a move to a
// higher public tier and the move itself, paid once per idempotency key
// with the transaction PIN.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"
#include "sandbox_tiers.h"

#include <QDateTime>
#include <QSqlQuery>

#include <algorithm>

using namespace SandboxHandlers;

namespace {

struct Tier {
    const char *code;
    const char *name;
    int rank;
    qint64 ceilingUsd;   // whole dollars
    qint64 upgradeFeeUsd; // whole dollars
    qint64 transferDailyUsd;
    bool businessDocs;
};

constexpr Tier tiers[] = {
    {"basic", "Basic", 1, 500, 0, 200, false},
    {"silver", "Silver", 2, 2000, 5, 1000, false},
    {"gold", "Gold", 3, 10000, 15, 5000, false},
    {"platinum", "Platinum", 4, 50000, 40, 20000, false},
    {"diamond", "Diamant", 5, 250000, 100, 100000, true},
    {"prestige", "Prestige", 6, 1000000, 500, 400000, true},
    {"elite", "Elite", 7, 5000000, 1500, 1000000, true},
    {"divin", "Divin", 8, 20000000, 5000, 5000000, true},
};

const Tier *findTier(const QString &code)
{
    for (const Tier &tier : tiers)
        if (code == QLatin1String(tier.code))
            return &tier;
    return nullptr;
}

bool isPublic(const Tier &tier)
{
    return tier.rank <= 5;
}

QString whole(qint64 dollars)
{
    return SandboxMoney::text(dollars * SandboxMoney::unitsPerWhole);
}

qint64 feeUnits(const Tier &tier, const QString &currency)
{
    return tier.upgradeFeeUsd * SandboxMoney::unitsPerWhole * (currency == u"CDF" ? usdToCdf : 1);
}

QJsonObject limit(const char *operation, const QString &currency, const QString &mode, qint64 perOperation,
                  qint64 daily, qint64 monthly)
{
    return {{QStringLiteral("operation_type"), QString::fromLatin1(operation)},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("currency_mode"), mode},
            {QStringLiteral("max_amount"), SandboxMoney::text(perOperation)},
            {QStringLiteral("daily_amount_limit"), SandboxMoney::text(daily)},
            {QStringLiteral("monthly_amount_limit"), SandboxMoney::text(monthly)},
            {QStringLiteral("daily_count_limit"), 20},
            {QStringLiteral("period_timezone"), QStringLiteral("Africa/Kinshasa")}};
}

QJsonArray tierLimits(const Tier &tier)
{
    const qint64 daily = tier.transferDailyUsd * SandboxMoney::unitsPerWhole;
    return {limit("transfer", QStringLiteral("USD"), QStringLiteral("usd_equivalent"), daily / 2, daily, daily * 20),
            limit("receive", QStringLiteral("USD"), QStringLiteral("usd_equivalent"), daily, daily * 2, daily * 40),
            limit("withdrawal", QStringLiteral("USD"), QStringLiteral("native"), daily / 4, daily / 2, daily * 10),
            limit("withdrawal", QStringLiteral("CDF"), QStringLiteral("native"), daily / 4 * usdToCdf,
                  daily / 2 * usdToCdf, daily * 10 * usdToCdf)};
}

QJsonObject tierJson(const Tier &tier)
{
    return {{QStringLiteral("tier_code"), QString::fromLatin1(tier.code)},
            {QStringLiteral("tier_name"), QString::fromLatin1(tier.name)},
            {QStringLiteral("rank_order"), tier.rank},
            {QStringLiteral("max_wallet_balance_usd"), whole(tier.ceilingUsd)},
            {QStringLiteral("upgrade_fee_usd"), whole(tier.upgradeFeeUsd)},
            {QStringLiteral("monthly_fee_usd"), whole(0)},
            {QStringLiteral("requires_business_docs"), tier.businessDocs},
            {QStringLiteral("limits"), tierLimits(tier)}};
}

// The caller's own account; another one is refused.
void requireOwnAccount(const SandboxCaller &caller, const QJsonObject &body)
{
    const QJsonValue account = body.value(QLatin1String("source_account_id"));
    if (!account.isUndefined() && !account.isNull() && account.toString() != caller.user.accountId)
        throw accountForbidden();
}

// The higher public tier asked for, or the refusal.
const Tier &requireTarget(SandboxContext &c, const SandboxCaller &caller, const QJsonObject &body)
{
    const Tier *target = findTier(body.value(QLatin1String("to_tier_code")).toString());
    if (!target || !isPublic(*target))
        throw refusal(400, QStringLiteral("Niveau inconnu ou non proposé en libre-service."), QStringLiteral("invalid_tier"));
    const Tier *current = findTier(SandboxTiers::tierOf(c.store(), caller.user.accountId));
    if (current && target->rank == current->rank)
        throw refusal(409, QStringLiteral("Le compte est déjà à ce niveau ; aucun abonnement mensuel n’est actif."),
                      QStringLiteral("tier_unchanged"));
    if (current && target->rank < current->rank)
        throw refusal(409, QStringLiteral("Un passage à un niveau inférieur se demande par une demande de rétrogradation."),
                      QStringLiteral("tier_downgrade"));
    return *target;
}

qint64 usdEquivalent(SandboxContext &c, const QString &accountId)
{
    return c.balanceUnits(accountId, QStringLiteral("USD")) + c.balanceUnits(accountId, QStringLiteral("CDF")) / usdToCdf;
}

// POST /wallet/account-migration/quote
SandboxReply quote(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    requireOwnAccount(caller, body);
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const Tier &target = requireTarget(c, caller, body);
    const qint64 fee = feeUnits(target, currency);
    const qint64 balance = c.balanceUnits(caller.user.accountId, currency);
    const QString id = newId();
    const QString expires = expiry(15);
    c.store().exec(QStringLiteral("INSERT INTO tier_quotes (id, user_id, account_id, to_tier, currency, fee_units, expires_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {id, caller.user.id, caller.user.accountId, QString::fromLatin1(target.code), currency, fee, expires});
    return SandboxReply::ok({
        {QStringLiteral("success"), true},
        {QStringLiteral("quote_id"), id},
        {QStringLiteral("source_account_id"), caller.user.accountId},
        {QStringLiteral("source_account_label"), QStringLiteral("Compte principal")},
        {QStringLiteral("from_tier_code"), SandboxTiers::tierOf(c.store(), caller.user.accountId)},
        {QStringLiteral("target_tier"), tierJson(target)},
        {QStringLiteral("fee"), QJsonObject{{QStringLiteral("amount"), SandboxMoney::text(fee)},
                                            {QStringLiteral("currency"), currency}}},
        {QStringLiteral("required_amount"), SandboxMoney::text(fee)},
        {QStringLiteral("balance"), SandboxMoney::text(balance)},
        {QStringLiteral("can_pay_fee"), balance >= fee},
        {QStringLiteral("requirements_met"), true},
        {QStringLiteral("missing_requirements"), QJsonArray()},
        {QStringLiteral("balance_fits_target"),
         usdEquivalent(c, caller.user.accountId) <= target.ceilingUsd * SandboxMoney::unitsPerWhole},
        {QStringLiteral("monthly_terms"), QJsonObject{{QStringLiteral("change_mode"), QStringLiteral("fee_only_upgrade")},
                                                      {QStringLiteral("monthly_amount"), SandboxMoney::text(0)},
                                                      {QStringLiteral("currency"), currency}}},
        {QStringLiteral("expires_at"), expires},
    });
}

// POST /wallet/account-migration
SandboxReply migrate(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("account_migration"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        requireOwnAccount(caller, body);
        const QString currency = requireCurrency(body.value(QLatin1String("currency")));
        const Tier &target = requireTarget(c, caller, body);
        const QString quoteId = body.value(QLatin1String("quote_id")).toString();
        QSqlQuery held = c.store().exec(QStringLiteral("SELECT fee_units FROM tier_quotes WHERE id = ? AND user_id = ?"
                                                       " AND account_id = ? AND to_tier = ? AND currency = ? AND expires_at > ?"),
                                        {quoteId, caller.user.id, caller.user.accountId, QString::fromLatin1(target.code),
                                         currency, SandboxStore::now()});
        if (!held.next())
            throw quoteExpired();
        const qint64 fee = held.value(0).toLongLong();
        if (c.balanceUnits(caller.user.accountId, currency) < fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour payer les frais de changement de niveau."),
                          QStringLiteral("insufficient_funds"));
        const QString from = SandboxTiers::tierOf(c.store(), caller.user.accountId);
        const QString at = SandboxStore::now();
        const SandboxOperation op = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = SandboxLedger::fees(),
                        .currency = currency,
                        .fee = fee,
                        .kind = QStringLiteral("account_migration"),
                        .fromText = QStringLiteral("Frais de passage au niveau %1").arg(QString::fromLatin1(target.name)),
                        .note = QStringLiteral("Passage au niveau %1").arg(QString::fromLatin1(target.name))});
        const QString &operation = op.id;
        const QString &reference = op.reference;
        c.store().exec(QStringLiteral("INSERT INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"
                                      " ON CONFLICT(account_id) DO UPDATE SET tier_code = excluded.tier_code, since = excluded.since"),
                       {caller.user.accountId, QString::fromLatin1(target.code), at});
        c.store().exec(QStringLiteral("DELETE FROM tier_quotes WHERE id = ?"), {quoteId});
        SandboxTiers::recordMigration(c.store(), {operation, reference, caller.user.accountId, from,
                                                  QString::fromLatin1(target.code), currency, fee, at});
        c.notify(caller.user.id, QStringLiteral("account_migration"), QStringLiteral("Niveau de compte"),
                 QStringLiteral("Votre compte est passé au niveau %1.").arg(QString::fromLatin1(target.name)));
        c.console(QStringLiteral("Migration %1 : %2 → %3, frais %4")
                      .arg(reference, from, QString::fromLatin1(target.code), SandboxMoney::shown(fee, currency)));
        return SandboxReply::ok({
            {QStringLiteral("success"), true},
            {QStringLiteral("message"), QStringLiteral("Compte passé au niveau %1.").arg(QString::fromLatin1(target.name))},
            {QStringLiteral("operation_id"), operation},
            {QStringLiteral("reference"), reference},
            {QStringLiteral("source_account_id"), caller.user.accountId},
            {QStringLiteral("from_tier_code"), from},
            {QStringLiteral("to_tier_code"), QString::fromLatin1(target.code)},
            {QStringLiteral("effective_tier_code"), QString::fromLatin1(target.code)},
            {QStringLiteral("change_mode"), QStringLiteral("fee_only_upgrade")},
            {QStringLiteral("migrated_at"), at},
            {QStringLiteral("fee"), QJsonObject{{QStringLiteral("amount"), SandboxMoney::text(fee)},
                                                {QStringLiteral("currency"), currency}}},
            {QStringLiteral("new_balance"), SandboxMoney::text(c.balanceUnits(caller.user.accountId, currency))},
        });
    });
}

// ---- premium requests and downgrade requests ---------------------------------------

// The account of the path: only the caller's own.
QString ownAccount(SandboxContext &c, const SandboxCaller &caller)
{
    const QString account = c.param(u"id");
    if (account != caller.user.accountId)
        throw accountForbidden();
    return account;
}

QJsonValue premiumCap(const Tier &tier)
{
    return QString::fromLatin1(tier.code) == u"divin" ? QJsonValue(QJsonValue::Null) : QJsonValue(whole(tier.ceilingUsd));
}

// What a premium tier costs each month, in dollars.
qint64 premiumMonthlyUsd(const Tier &tier)
{
    return tier.upgradeFeeUsd / 10;
}

QJsonObject premiumRequestJson(QSqlQuery &q)
{
    const Tier *target = findTier(q.value(2).toString());
    return {{QStringLiteral("request_id"), q.value(0).toString()},
            {QStringLiteral("account_id"), q.value(1).toString()},
            {QStringLiteral("to_tier_code"), q.value(2).toString()},
            {QStringLiteral("target_name"), target ? QString::fromLatin1(target->name) : q.value(2).toString()},
            {QStringLiteral("status"), q.value(3).toString()},
            {QStringLiteral("motivation"), q.value(4).toString()},
            {QStringLiteral("created_at"), q.value(5).toString()}};
}

QJsonValue latestPremiumRequest(SandboxContext &c, const QString &account)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT id, account_id, to_tier, status, motivation, created_at FROM premium_requests"
                                                " WHERE account_id = ? ORDER BY created_at DESC, rowid DESC LIMIT 1"),
                                 {account});
    return q.next() ? QJsonValue(premiumRequestJson(q)) : QJsonValue(QJsonValue::Null);
}

void requireDiamond(SandboxContext &c, const QString &account)
{
    if (SandboxTiers::tierOf(c.store(), account) != u"diamond")
        throw refusal(409, QStringLiteral("Les offres Premium exigent un compte Diamant actif."),
                      QStringLiteral("premium_diamond_required"));
}

// GET /v1/wallet/accounts/{id}/premium-requests
SandboxReply premiumRequests(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString account = ownAccount(c, caller);
    requireDiamond(c, account);
    QJsonArray offers;
    for (const Tier &tier : tiers) {
        if (isPublic(tier))
            continue;
        offers.append(QJsonObject{{QStringLiteral("tier_code"), QString::fromLatin1(tier.code)},
                                  {QStringLiteral("tier_name"), QString::fromLatin1(tier.name)},
                                  {QStringLiteral("monthly_fee_usd"), whole(premiumMonthlyUsd(tier))},
                                  {QStringLiteral("max_wallet_balance_usd"), premiumCap(tier)}});
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("offers"), offers},
                             {QStringLiteral("request"), latestPremiumRequest(c, account)}});
}

using SandboxTiers::isPlainNote;

// POST /v1/wallet/accounts/{id}/premium-requests
SandboxReply askPremium(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString account = ownAccount(c, caller);
    requireDiamond(c, account);
    const QJsonValue motivation = c.body().value(QLatin1String("motivation"));
    if (!motivation.isUndefined() && !motivation.isNull() && (!motivation.isString() || !isPlainNote(motivation.toString())))
        throw refusal(400, QStringLiteral("Saisissez un motif sur une ligne, sans chevrons."),
                      QStringLiteral("premium_note_invalid"));
    const Tier *target = findTier(c.body().value(QLatin1String("to_tier_code")).toString());
    if (!target || isPublic(*target))
        throw refusal(404, QStringLiteral("Cette offre est actuellement indisponible."),
                      QStringLiteral("premium_offer_unavailable"));
    const QString open = c.store()
                             .scalar(QStringLiteral("SELECT id FROM premium_requests WHERE account_id = ? AND status = 'pending'"),
                                     {account})
                             .toString();
    if (!open.isEmpty())
        throw refusal(409, QStringLiteral("Une demande Premium est déjà en attente pour ce compte."),
                      QStringLiteral("premium_request_pending"));
    // One change of level at a time: a pending downgrade is decided first.
    if (!c.store()
             .scalar(QStringLiteral("SELECT id FROM downgrade_requests WHERE account_id = ? AND status = 'pending'"), {account})
             .toString()
             .isEmpty())
        throw refusal(409,
                      QStringLiteral("Une demande de rétrogradation attend déjà la décision de l’administration pour ce "
                                     "compte. Attendez sa décision avant de demander une offre Premium."),
                      QStringLiteral("level_change_pending"));
    c.store().exec(QStringLiteral("INSERT INTO premium_requests (id, account_id, user_id, to_tier, status, motivation, created_at)"
                                  " VALUES (?, ?, ?, ?, 'pending', ?, ?)"),
                   {newId(), account, caller.user.id, QString::fromLatin1(target->code), motivation.toString().trimmed(),
                    SandboxStore::now()});
    c.console(QStringLiteral("Demande Premium %1 pour le compte %2").arg(QString::fromLatin1(target->name), account));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("request"), latestPremiumRequest(c, account)}});
}

// The tier must have been in use six months.
QDateTime downgradeEligibleAt(SandboxContext &c, const QString &account)
{
    const QString since =
        c.store().scalar(QStringLiteral("SELECT since FROM account_tier_levels WHERE account_id = ?"), {account}).toString();
    QDateTime at = QDateTime::fromString(since, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(SandboxStore::seedTime(), Qt::ISODateWithMs);
    return at.addMonths(6);
}

// The fee of a downgrade, taken only when it is applied.
qint64 downgradeFeeUnits(const QString &currency)
{
    const qint64 usd = 25000; // 2.5000 USD
    return currency == u"CDF" ? usd * usdToCdf : usd;
}

QString sourceTierWord(const QString &tier)
{
    const Tier *known = findTier(tier);
    return known && !isPublic(*known) ? QStringLiteral("premium") : tier;
}

const char *downgradeColumns = "id, account_id, user_id, from_tier, to_tier, fee_units, currency, status, reference, created_at,"
                               " eligible_at";

QJsonObject downgradeJson(QSqlQuery &q)
{
    const Tier *from = findTier(q.value(3).toString());
    const Tier *to = findTier(q.value(4).toString());
    QJsonObject request{{QStringLiteral("request_id"), q.value(0).toString()},
                        {QStringLiteral("account_id"), q.value(1).toString()},
                        {QStringLiteral("status"), q.value(7).toString()},
                        {QStringLiteral("from_tier_code"), sourceTierWord(q.value(3).toString())},
                        {QStringLiteral("from_name"), from ? QString::fromLatin1(from->name) : q.value(3).toString()},
                        {QStringLiteral("to_tier_code"), q.value(4).toString()},
                        {QStringLiteral("target_name"), to ? QString::fromLatin1(to->name) : q.value(4).toString()},
                        {QStringLiteral("fee_amount"), SandboxMoney::text(q.value(5).toLongLong())},
                        {QStringLiteral("currency"), q.value(6).toString()},
                        {QStringLiteral("requested_at"), q.value(9).toString()},
                        {QStringLiteral("eligible_at"), q.value(10).toString()}};
    if (!q.value(8).toString().isEmpty())
        request.insert(QStringLiteral("reference"), q.value(8).toString());
    return request;
}

QJsonValue latestDowngrade(SandboxContext &c, const QString &account)
{
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM downgrade_requests WHERE account_id = ?"
                                                " ORDER BY created_at DESC, rowid DESC LIMIT 1")
                                     .arg(QLatin1String(downgradeColumns)),
                                 {account});
    return q.next() ? QJsonValue(downgradeJson(q)) : QJsonValue(QJsonValue::Null);
}

// The public tiers below the account's.
QJsonArray downgradeTargets(const QString &current)
{
    const Tier *tier = findTier(current);
    QJsonArray targets;
    if (!tier)
        return targets;
    for (const Tier &lower : tiers)
        if (isPublic(lower) && lower.rank < tier->rank)
            targets.append(QJsonObject{{QStringLiteral("tier_code"), QString::fromLatin1(lower.code)},
                                       {QStringLiteral("tier_name"), QString::fromLatin1(lower.name)},
                                       {QStringLiteral("max_wallet_balance_usd"), whole(lower.ceilingUsd)}});
    return targets;
}

// GET /v1/wallet/accounts/{id}/downgrade-requests?currency=
SandboxReply downgradeOffer(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString account = ownAccount(c, caller);
    const QString currency = requireCurrency(c.query(QStringLiteral("currency")));
    const QDateTime eligibleAt = downgradeEligibleAt(c, account);
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("currency"), currency},
                             {QStringLiteral("eligible"), eligibleAt <= QDateTime::currentDateTimeUtc()},
                             {QStringLiteral("eligible_at"), SandboxStore::isoTime(eligibleAt)},
                             {QStringLiteral("fee_amount"), SandboxMoney::text(downgradeFeeUnits(currency))},
                             {QStringLiteral("targets"), downgradeTargets(SandboxTiers::tierOf(c.store(), account))},
                             {QStringLiteral("request"), latestDowngrade(c, account)}});
}

// POST /v1/wallet/accounts/{id}/downgrade-requests
SandboxReply askDowngrade(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    const QString account = ownAccount(c, caller);
    const QJsonObject &body = c.body();
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString currency = requireCurrency(body.value(QLatin1String("currency")));
    const QString current = SandboxTiers::tierOf(c.store(), account);
    const QString target = body.value(QLatin1String("to_tier_code")).toString();
    bool listed = false;
    for (const QJsonValue &item : downgradeTargets(current))
        listed = listed || item.toObject().value(QLatin1String("tier_code")).toString() == target;
    if (!listed)
        throw refusal(400, QStringLiteral("Ce niveau n’est pas ouvert à la rétrogradation."), QStringLiteral("invalid_tier"));
    const QDateTime eligibleAt = downgradeEligibleAt(c, account);
    if (eligibleAt > QDateTime::currentDateTimeUtc())
        throw refusal(409, QStringLiteral("Le niveau actuel doit être utilisé pendant six mois."),
                      QStringLiteral("downgrade_six_months"));
    const qint64 fee = downgradeFeeUnits(currency);
    if (body.value(QLatin1String("fee_amount")).toString() != SandboxMoney::text(fee))
        throw refusal(409, QStringLiteral("Le tarif a changé. Vérifiez le montant actualisé."),
                      QStringLiteral("downgrade_fee_changed"));
    const QString open =
        c.store()
            .scalar(QStringLiteral("SELECT id FROM downgrade_requests WHERE account_id = ? AND status = 'pending'"), {account})
            .toString();
    if (!open.isEmpty())
        throw refusal(409, QStringLiteral("Une demande de rétrogradation est déjà en attente."),
                      QStringLiteral("downgrade_pending"));
    // One change of level at a time: a pending Premium request is decided
    // first.
    if (!c.store()
             .scalar(QStringLiteral("SELECT id FROM premium_requests WHERE account_id = ? AND status = 'pending'"), {account})
             .toString()
             .isEmpty())
        throw refusal(409,
                      QStringLiteral("Une demande Premium attend déjà la décision de l’équipe Zorvane pour ce compte. "
                                     "Attendez sa décision avant de demander une rétrogradation."),
                      QStringLiteral("level_change_pending"));
    c.store().exec(QStringLiteral("INSERT INTO downgrade_requests (id, account_id, user_id, from_tier, to_tier, fee_units,"
                                  " currency, status, reference, created_at, eligible_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, 'pending', '', ?, ?)"),
                   {newId(), account, caller.user.id, current, target, fee, currency, SandboxStore::now(),
                    SandboxStore::isoTime(eligibleAt)});
    c.console(QStringLiteral("Demande de rétrogradation %1 → %2 (compte %3)").arg(current, target, account));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("request"), latestDowngrade(c, account)}});
}

void requireStaff(const SandboxCaller &caller)
{
    const QString type = caller.user.userType;
    if (type != u"admin" && type != u"superadmin" && type != u"root")
        throw refusal(403, QStringLiteral("Cet espace est réservé aux responsables habilités."),
                      QStringLiteral("admin_forbidden"));
}

// GET /v1/admin/users/downgrade-requests?offset=&limit=
SandboxReply pendingDowngrades(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireStaff(caller);
    bool offsetOk = true;
    bool limitOk = true;
    const qint64 offset = c.query(QStringLiteral("offset")).isEmpty() ? 0 : c.query(QStringLiteral("offset")).toLongLong(&offsetOk);
    const qint64 asked = c.query(QStringLiteral("limit")).isEmpty() ? 30 : c.query(QStringLiteral("limit")).toLongLong(&limitOk);
    if (!offsetOk || !limitOk || offset < 0 || asked < 1)
        throw refusal(400, QStringLiteral("Pagination invalide."), QStringLiteral("invalid_pagination"));
    const qint64 limit = std::min<qint64>(asked, 100);
    const qint64 total =
        c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM downgrade_requests WHERE status = 'pending'")).toLongLong();
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT %1 FROM downgrade_requests WHERE status = 'pending'"
                                                " ORDER BY created_at, rowid LIMIT ? OFFSET ?")
                                     .arg(QLatin1String(downgradeColumns)),
                                 {limit, offset});
    QJsonArray requests;
    while (q.next()) {
        QJsonObject item = downgradeJson(q);
        const std::optional<SandboxUser> requester = c.userById(q.value(2).toString());
        item.insert(QStringLiteral("from_tier_code"), q.value(3).toString());
        item.insert(QStringLiteral("requester_id"), q.value(2).toString());
        item.insert(QStringLiteral("requester_name"), requester ? requester->name() : QString());
        item.insert(QStringLiteral("account_number"), requester ? requester->accountNumber : QString());
        item.insert(QStringLiteral("account_label"), QStringLiteral("Compte principal"));
        requests.append(item);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("requests"), requests},
                             {QStringLiteral("total"), total},
                             {QStringLiteral("limit"), limit},
                             {QStringLiteral("offset"), offset},
                             {QStringLiteral("has_more"), offset + requests.size() < total}});
}

// POST /v1/admin/users/downgrade-requests/{id}/decision
SandboxReply decideDowngrade(SandboxContext &c)
{
    const SandboxCaller caller = c.authenticate();
    requireStaff(caller);
    const QJsonObject &body = c.body();
    const QString action = body.value(QLatin1String("action")).toString();
    if (action != u"approve" && action != u"reject")
        throw refusal(400, QStringLiteral("Décision inconnue."), QStringLiteral("invalid_action"));
    const QJsonValue notes = body.value(QLatin1String("notes"));
    if (!notes.isUndefined() && (!notes.isString() || !isPlainNote(notes.toString())))
        throw refusal(400, QStringLiteral("Saisissez une note sur une ligne, sans chevrons."), QStringLiteral("invalid_notes"));
    QSqlQuery q = c.store().exec(
        QStringLiteral("SELECT %1 FROM downgrade_requests WHERE id = ?").arg(QLatin1String(downgradeColumns)), {c.param(u"id")});
    if (!q.next())
        throw refusal(404, QStringLiteral("Demande introuvable."), QStringLiteral("downgrade_not_found"));
    const QString id = q.value(0).toString();
    const QString account = q.value(1).toString();
    const QString requester = q.value(2).toString();
    const QString target = q.value(4).toString();
    const qint64 fee = q.value(5).toLongLong();
    const QString currency = q.value(6).toString();
    if (requester == caller.user.id)
        throw refusal(403, QStringLiteral("Un autre responsable doit traiter cette demande."),
                      QStringLiteral("downgrade_own_request"));
    if (q.value(7).toString() != u"pending")
        throw refusal(409, QStringLiteral("Cette demande a déjà été traitée."), QStringLiteral("downgrade_already_decided"));
    c.requirePin(caller.user, body.value(QLatin1String("transaction_pin")));
    const QString at = SandboxStore::now();
    QString reference;
    if (action == u"approve") {
        if (c.balanceUnits(account, currency) < fee)
            throw refusal(422, QStringLiteral("Solde insuffisant pour les frais de rétrogradation."),
                          QStringLiteral("insufficient_funds"));
        const Tier *to = findTier(target);
        const QString name = to ? QString::fromLatin1(to->name) : target;
        reference = SandboxLedger::move(c.store(), {.from = account,
                                                    .to = SandboxLedger::fees(),
                                                    .currency = currency,
                                                    .fee = fee,
                                                    .kind = QStringLiteral("account_downgrade"),
                                                    .fromText = QStringLiteral("Frais de rétrogradation au niveau %1").arg(name),
                                                    .note = QStringLiteral("Rétrogradation au niveau %1").arg(name)})
                        .reference;
        c.store().exec(QStringLiteral("INSERT INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"
                                      " ON CONFLICT(account_id) DO UPDATE SET tier_code = excluded.tier_code, since = excluded.since"),
                       {account, target, at});
        c.notify(requester, QStringLiteral("account_downgrade"), QStringLiteral("Niveau de compte"),
                 QStringLiteral("Votre compte est passé au niveau %1.").arg(name));
    }
    c.store().exec(QStringLiteral("UPDATE downgrade_requests SET status = ?, reference = ?, decided_by = ?, notes = ?,"
                                  " decided_at = ? WHERE id = ?"),
                   {action == u"approve" ? QStringLiteral("applied") : QStringLiteral("rejected"), reference, caller.user.id,
                    notes.toString(), at, id});
    c.console(QStringLiteral("Rétrogradation %1 : %2 par %3").arg(id, action, caller.user.email));
    QSqlQuery decided = c.store().exec(
        QStringLiteral("SELECT %1 FROM downgrade_requests WHERE id = ?").arg(QLatin1String(downgradeColumns)), {id});
    decided.next();
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("request"), downgradeJson(decided)}});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tiers");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS account_tier_levels (account_id TEXT PRIMARY KEY,"
                       " tier_code TEXT NOT NULL, since TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tier_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, to_tier TEXT NOT NULL, currency TEXT NOT NULL,"
                       " fee_units INTEGER NOT NULL, expires_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS premium_requests (id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, to_tier TEXT NOT NULL, status TEXT NOT NULL, motivation TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS downgrade_requests (id TEXT PRIMARY KEY, account_id TEXT NOT NULL,"
                       " user_id TEXT NOT NULL, from_tier TEXT NOT NULL, to_tier TEXT NOT NULL, fee_units INTEGER NOT NULL,"
                       " currency TEXT NOT NULL, status TEXT NOT NULL, reference TEXT NOT NULL, notes TEXT,"
                       " decided_by TEXT, decided_at TEXT, created_at TEXT NOT NULL, eligible_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tier_migrations (operation_id TEXT PRIMARY KEY, reference TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, from_tier TEXT NOT NULL, to_tier TEXT NOT NULL, currency TEXT NOT NULL,"
                       " fee_units INTEGER NOT NULL, completed_at TEXT NOT NULL)")};
    // Every demo account is on the silver tier for long enough (eight
    // months) to ask for a downgrade; Bintou holds a diamond account (the
    // premium offers), the administrator a gold one with a downgrade to
    // silver waiting for another manager (root).
    feature.seed = [](SandboxStore &store) {
        const QDateTime opened = QDateTime::currentDateTimeUtc().addMonths(-8);
        const QString since = SandboxStore::isoTime(opened);
        for (const SandboxDemoUser &user : SandboxStore::demoUsers()) {
            const QString tier = user.id == SandboxStore::demoUser(u"bintou").id  ? QStringLiteral("diamond")
                                 : user.id == SandboxStore::demoUser(u"admin").id ? QStringLiteral("gold")
                                                                                  : QStringLiteral("silver");
            store.exec(QStringLiteral("INSERT OR IGNORE INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"),
                       {user.accountId, tier, since});
        }
        const SandboxDemoUser &admin = SandboxStore::demoUser(u"admin");
        store.exec(QStringLiteral("INSERT INTO downgrade_requests (id, account_id, user_id, from_tier, to_tier, fee_units, currency,"
                                  " status, reference, created_at, eligible_at) VALUES (?, ?, ?, 'gold', 'silver', ?, 'USD',"
                                  " 'pending', '', ?, ?)"),
                   {newId(), admin.accountId, admin.id, downgradeFeeUnits(QStringLiteral("USD")),
                    SandboxStore::isoTime(QDateTime::currentDateTimeUtc().addDays(-2)),
                    SandboxStore::isoTime(opened.addMonths(6))});
    };
    feature.routes = {{"POST", "/wallet/account-migration/quote", quote},
                      {"POST", "/wallet/account-migration", migrate, 0, true},
                      {"GET", "/v1/wallet/accounts/{id}/premium-requests", premiumRequests},
                      {"POST", "/v1/wallet/accounts/{id}/premium-requests", askPremium},
                      {"GET", "/v1/wallet/accounts/{id}/downgrade-requests", downgradeOffer},
                      {"POST", "/v1/wallet/accounts/{id}/downgrade-requests", askDowngrade},
                      {"GET", "/v1/admin/users/downgrade-requests", pendingDowngrades},
                      {"POST", "/v1/admin/users/downgrade-requests/{id}/decision", decideDowngrade, 0, true}};
    return feature;
}()};

} // namespace

namespace SandboxTiers {

QString tierOf(SandboxStore &store, const QString &accountId)
{
    const QString code =
        store.scalar(QStringLiteral("SELECT tier_code FROM account_tier_levels WHERE account_id = ?"), {accountId}).toString();
    return code.isEmpty() ? QStringLiteral("silver") : code;
}

QJsonArray catalog()
{
    QJsonArray list;
    for (const Tier &tier : tiers)
        list.append(tierJson(tier));
    return list;
}

QJsonArray limitsOf(const QString &tierCode)
{
    const Tier *tier = findTier(tierCode);
    return tierLimits(tier ? *tier : tiers[1]);
}

QString nameOf(const QString &tierCode)
{
    const Tier *tier = findTier(tierCode);
    return tier ? QString::fromLatin1(tier->name) : tierCode;
}

bool isKnown(const QString &tierCode)
{
    return findTier(tierCode) != nullptr;
}

qint64 premiumMonthlyUnits(const QString &tierCode)
{
    const Tier *tier = findTier(tierCode);
    return tier ? premiumMonthlyUsd(*tier) * SandboxMoney::unitsPerWhole : 0;
}

void setTier(SandboxStore &store, const QString &accountId, const QString &tierCode)
{
    store.exec(QStringLiteral("INSERT INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"
                              " ON CONFLICT(account_id) DO UPDATE SET tier_code = excluded.tier_code, since = excluded.since"),
               {accountId, tierCode, SandboxStore::now()});
}

bool isPlainNote(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F || ch == u'<' || ch == u'>')
            return false;
    return text.size() <= 500;
}

void recordMigration(SandboxStore &store, const PaidMigration &m)
{
    store.exec(QStringLiteral("INSERT INTO tier_migrations (operation_id, reference, account_id, from_tier, to_tier, currency,"
                              " fee_units, completed_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
               {m.operationId, m.reference, m.accountId, m.fromTier, m.toTier, m.currency, m.feeUnits, m.completedAt});
}

} // namespace SandboxTiers
