// Account tiers: the tier each demo account is on, the quote of a move to a
// higher public tier and the move itself, paid once per idempotency key
// with the transaction PIN.

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_money.h"
#include "sandbox_store.h"
#include "sandbox_tiers.h"

#include <QSqlQuery>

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
    {"diamond", "Diamond", 5, 250000, 100, 100000, true},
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
        const QString operation = newId();
        const QString reference = SandboxContext::newReference();
        const QString at = SandboxStore::now();
        c.addToBalance(caller.user.accountId, currency, -fee);
        c.store().exec(QStringLiteral("INSERT INTO operations (id, reference, kind, status, source_user_id, recipient_user_id,"
                                      " source_account_id, recipient_account_id, currency, amount_units, fee_units, note, created_at)"
                                      " VALUES (?, ?, 'account_migration', 'completed', ?, NULL, ?, NULL, ?, 0, ?, ?, ?)"),
                       {operation, reference, caller.user.id, caller.user.accountId, currency, fee,
                        QStringLiteral("Passage au niveau %1").arg(QString::fromLatin1(target.name)), at});
        c.store().exec(QStringLiteral("INSERT INTO entries (id, operation_id, user_id, entry_type, amount_units, currency,"
                                      " description, counterparty_user_id, created_at) VALUES (?, ?, ?, 'debit', ?, ?, ?, NULL, ?)"),
                       {newId(), operation, caller.user.id, fee, currency,
                        QStringLiteral("Frais de passage au niveau %1").arg(QString::fromLatin1(target.name)), at});
        c.store().exec(QStringLiteral("INSERT INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"
                                      " ON CONFLICT(account_id) DO UPDATE SET tier_code = excluded.tier_code, since = excluded.since"),
                       {caller.user.accountId, QString::fromLatin1(target.code), at});
        c.store().exec(QStringLiteral("DELETE FROM tier_quotes WHERE id = ?"), {quoteId});
        c.notify(caller.user.id, QStringLiteral("account_migration"), QStringLiteral("Niveau de compte"),
                 QStringLiteral("Votre compte est passé au niveau %1.").arg(QString::fromLatin1(target.name)));
        c.console(QStringLiteral("Migration %1 : %2 → %3, frais %4 %5")
                      .arg(reference, from, QString::fromLatin1(target.code), SandboxMoney::text(fee), currency));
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

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("tiers");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS account_tier_levels (account_id TEXT PRIMARY KEY,"
                       " tier_code TEXT NOT NULL, since TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS tier_quotes (id TEXT PRIMARY KEY, user_id TEXT NOT NULL,"
                       " account_id TEXT NOT NULL, to_tier TEXT NOT NULL, currency TEXT NOT NULL,"
                       " fee_units INTEGER NOT NULL, expires_at TEXT NOT NULL)")};
    // Every demo account starts on the silver tier, since its opening.
    feature.seed = [](SandboxStore &store) {
        for (const SandboxDemoUser &user : SandboxStore::demoUsers())
            store.exec(QStringLiteral("INSERT OR IGNORE INTO account_tier_levels (account_id, tier_code, since) VALUES (?, ?, ?)"),
                       {user.accountId, QStringLiteral("silver"), SandboxStore::seedTime()});
    };
    feature.routes = {{"POST", "/wallet/account-migration/quote", quote}, {"POST", "/wallet/account-migration", migrate}};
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

} // namespace SandboxTiers
