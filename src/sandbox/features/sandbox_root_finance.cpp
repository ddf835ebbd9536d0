// The root's pricing and partner banks: the fee rules (the admin billing's
// own table; a change of an existing rule waits for a second root), the
// published USD/CDF rates and the transaction limits; the partner banks'
// records with their certification, subscription and onboarding fee (paid
// from the root's wallet with his PIN, once per idempotency key), their
// branches (a change of an existing branch waits for a second root); and
// the bank reconciliations.

#include "sandbox_root_partner_banks.h"

#include "sandbox_feature.h"
#include "sandbox_handlers.h"
#include "sandbox_ledger.h"
#include "sandbox_money.h"
#include "sandbox_root_approvals.h"
#include "sandbox_root_shared.h"
#include "sandbox_store.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QUrl>

using namespace SandboxHandlers;

namespace {

const QString horizonBank = QStringLiteral("b4a70000-0003-4a00-8000-0000000000b3");
const QString rawbank = QStringLiteral("b4a10000-0001-4a00-8000-0000000000b1");

// ---- decimal texts --------------------------------------------------------

// A plain decimal text (sign allowed when `signedValue`), at most `decimals`
// decimals; the value in units of 10^-decimals, or none.
std::optional<qint64> decimalUnits(const QJsonValue &value, int decimals, bool signedValue = false)
{
    QString text;
    if (value.isString())
        text = value.toString().trimmed();
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    else
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("\\A(-?)([0-9]{1,13})(?:\\.([0-9]+))?\\z"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch() || (!signedValue && !m.captured(1).isEmpty()) || m.captured(3).size() > decimals)
        return std::nullopt;
    qint64 units = m.captured(2).toLongLong();
    QString fraction = m.captured(3);
    fraction = fraction.leftJustified(decimals, u'0');
    for (int i = 0; i < decimals; ++i)
        units *= 10;
    units += decimals > 0 ? fraction.toLongLong() : 0;
    return m.captured(1).isEmpty() ? units : -units;
}

QString unitsText(qint64 units, int decimals)
{
    const bool negative = units < 0;
    const qint64 magnitude = negative ? -units : units;
    qint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    QString text = QString::number(magnitude / scale);
    if (decimals > 0)
        text += u'.' + QString::number(magnitude % scale).rightJustified(decimals, u'0');
    return negative ? u'-' + text : text;
}

SandboxRefusal invalid(const QString &field)
{
    return refusal(400, QStringLiteral("Valeur invalide : %1.").arg(field), QStringLiteral("invalid_value"));
}

QString requiredText(const QJsonObject &body, const char *key, int max)
{
    const QString text = body.value(QLatin1String(key)).toString().trimmed();
    if (text.isEmpty() || text.size() > max)
        throw invalid(QString::fromLatin1(key));
    return text;
}

QString currencyOf(const QJsonObject &body, const char *key)
{
    const QString currency = body.value(QLatin1String(key)).toString().trimmed();
    if (currency != u"USD" && currency != u"CDF")
        throw refusal(400, QStringLiteral("Devise inconnue : choisissez USD ou CDF."), QStringLiteral("invalid_currency"));
    return currency;
}

// ---- fee rules ------------------------------------------------------------

const char *const feeAmountKeys[] = {"fixed_amount", "min_fee", "max_fee"};
const char *const feeShareKeys[] = {"zorvane_share_percent", "partner_share_percent", "agency_share_percent",
                                    "cabine_share_percent"};

const QString feeColumns = QStringLiteral(
    "SELECT fee_rule_id, operation_type, tier_code, currency, fee_mode, percentage_rate, fixed_amount, min_fee, max_fee,"
    " zorvane_share_percent, partner_share_percent, agency_share_percent, cabine_share_percent, is_active"
    " FROM admin_fee_rules");

QJsonObject feeRuleRow(QSqlQuery &q)
{
    return {{QStringLiteral("fee_rule_id"), q.value(0).toString()},
            {QStringLiteral("operation_type"), q.value(1).toString()},
            {QStringLiteral("tier_code"), q.value(2).toString()},
            {QStringLiteral("currency"), q.value(3).toString()},
            {QStringLiteral("fee_mode"), q.value(4).toString()},
            // The rate is a fraction, as a number (0.015 is 1.5 %).
            {QStringLiteral("percentage_rate"), q.value(5).toString().toDouble()},
            {QStringLiteral("fixed_amount"), q.value(6).toString()},
            {QStringLiteral("min_fee"), q.value(7).toString()},
            {QStringLiteral("max_fee"), q.value(8).toString()},
            {QStringLiteral("zorvane_share_percent"), q.value(9).toString()},
            {QStringLiteral("partner_share_percent"), q.value(10).toString()},
            {QStringLiteral("agency_share_percent"), q.value(11).toString()},
            {QStringLiteral("cabine_share_percent"), q.value(12).toString()},
            {QStringLiteral("is_active"), q.value(13).toInt() == 1}};
}

// The rule a body describes, checked; the values as stored texts.
QJsonObject checkedFeeRule(const QJsonObject &body)
{
    QJsonObject rule;
    rule.insert(QStringLiteral("operation_type"), requiredText(body, "operation_type", 60));
    rule.insert(QStringLiteral("tier_code"), requiredText(body, "tier_code", 40));
    rule.insert(QStringLiteral("currency"), currencyOf(body, "currency"));
    const QString mode = body.value(QLatin1String("fee_mode")).toString();
    if (mode != u"percentage" && mode != u"fixed" && mode != u"mixed")
        throw refusal(400, QStringLiteral("Mode de frais inconnu."), QStringLiteral("invalid_fee_mode"));
    rule.insert(QStringLiteral("fee_mode"), mode);
    const std::optional<qint64> rate = decimalUnits(body.value(QLatin1String("percentage_rate")), 6);
    if (!rate)
        throw invalid(QStringLiteral("percentage_rate"));
    if (*rate > 1000000)
        throw refusal(400, QStringLiteral("Le pourcentage ne peut pas dépasser 100 %."), QStringLiteral("invalid_rate"));
    rule.insert(QStringLiteral("percentage_rate"), unitsText(*rate, 6));
    for (const char *key : feeAmountKeys) {
        const QJsonValue value = body.value(QLatin1String(key));
        if (qstrcmp(key, "max_fee") == 0 && value.toString().trimmed().isEmpty()) {
            rule.insert(QString::fromLatin1(key), QStringLiteral("0"));
            continue;
        }
        const std::optional<qint64> units = decimalUnits(value, 4);
        if (!units)
            throw invalid(QString::fromLatin1(key));
        rule.insert(QString::fromLatin1(key), unitsText(*units, 4));
    }
    qint64 shares = 0;
    for (const char *key : feeShareKeys) {
        const std::optional<qint64> units = decimalUnits(body.value(QLatin1String(key)), 2);
        if (!units)
            throw invalid(QString::fromLatin1(key));
        shares += *units;
        rule.insert(QString::fromLatin1(key), unitsText(*units, 2));
    }
    if (shares > 10000)
        throw refusal(400, QStringLiteral("La répartition dépasse 100 %."), QStringLiteral("invalid_shares"));
    const qint64 min = *decimalUnits(rule.value(QLatin1String("min_fee")), 4);
    const qint64 max = *decimalUnits(rule.value(QLatin1String("max_fee")), 4);
    if (max > 0 && min > max)
        throw refusal(400, QStringLiteral("Le minimum dépasse le maximum."), QStringLiteral("invalid_bounds"));
    if (!body.value(QLatin1String("is_active")).isBool())
        throw refusal(400, QStringLiteral("L’état de la règle doit être vrai ou faux."), QStringLiteral("invalid_is_active"));
    rule.insert(QStringLiteral("is_active"), body.value(QLatin1String("is_active")).toBool());
    return rule;
}

void writeFeeRule(SandboxStore &store, const QString &id, const QJsonObject &rule, const QString &by)
{
    const QVariantList values{rule.value(QLatin1String("operation_type")).toString(),
                              rule.value(QLatin1String("tier_code")).toString(),
                              rule.value(QLatin1String("currency")).toString(),
                              rule.value(QLatin1String("fee_mode")).toString(),
                              rule.value(QLatin1String("percentage_rate")).toString(),
                              rule.value(QLatin1String("fixed_amount")).toString(),
                              rule.value(QLatin1String("min_fee")).toString(),
                              rule.value(QLatin1String("max_fee")).toString(),
                              rule.value(QLatin1String("zorvane_share_percent")).toString(),
                              rule.value(QLatin1String("partner_share_percent")).toString(),
                              rule.value(QLatin1String("agency_share_percent")).toString(),
                              rule.value(QLatin1String("cabine_share_percent")).toString(),
                              rule.value(QLatin1String("is_active")).toBool() ? 1 : 0,
                              by,
                              SandboxStore::now(),
                              id};
    store.exec(QStringLiteral("UPDATE admin_fee_rules SET operation_type = ?, tier_code = ?, currency = ?, fee_mode = ?,"
                              " percentage_rate = ?, fixed_amount = ?, min_fee = ?, max_fee = ?, zorvane_share_percent = ?,"
                              " partner_share_percent = ?, agency_share_percent = ?, cabine_share_percent = ?, is_active = ?,"
                              " updated_by = ?, updated_at = ? WHERE fee_rule_id = ?"),
               values);
}

const QString feeRuleAction = QStringLiteral("root_fee_rule_change");

// "1,25 %" for a rate of 0.012500 (a fraction with six decimals).
QString percentText(qint64 fractionMillionths)
{
    // Hundredths of a percent: 0.012500 is 125.
    const qint64 hundredths = fractionMillionths / 100;
    QString text = QString::number(hundredths / 100) + u',' + QString::number(hundredths % 100).rightJustified(2, u'0');
    return text + QStringLiteral("\u00a0%");
}

QString operationWord(const QString &type)
{
    static const QHash<QString, QString> words{{QStringLiteral("transfer"), QStringLiteral("Transfert")},
                                               {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
                                               {QStringLiteral("deposit"), QStringLiteral("Dépôt")},
                                               {QStringLiteral("exchange"), QStringLiteral("Change")},
                                               {QStringLiteral("payment"), QStringLiteral("Paiement")}};
    return words.value(type, type);
}

// The rule in words, as the second root reads it: "Pourcentage 1,25 % ·
// minimum 0,10 USD · maximum 25,00 USD · part Zorvane 60,00 %".
QString feeRuleWords(const QJsonObject &rule)
{
    const QString currency = rule.value(QLatin1String("currency")).toString();
    auto money = [&](const char *key) {
        return SandboxMoney::shown(decimalUnits(rule.value(QLatin1String(key)), 4).value_or(0), currency);
    };
    const QString mode = rule.value(QLatin1String("fee_mode")).toString();
    const QString rate = percentText(decimalUnits(rule.value(QLatin1String("percentage_rate")), 6).value_or(0));
    QStringList parts;
    if (mode == u"fixed")
        parts << QStringLiteral("Montant fixe ") + money("fixed_amount");
    else if (mode == u"mixed")
        parts << QStringLiteral("Pourcentage %1 + %2").arg(rate, money("fixed_amount"));
    else
        parts << QStringLiteral("Pourcentage ") + rate;
    parts << QStringLiteral("minimum ") + money("min_fee");
    if (decimalUnits(rule.value(QLatin1String("max_fee")), 4).value_or(0) > 0)
        parts << QStringLiteral("maximum ") + money("max_fee");
    const qint64 share = decimalUnits(rule.value(QLatin1String("zorvane_share_percent")), 2).value_or(0);
    parts << QStringLiteral("part Zorvane ") + percentText(share * 100);
    if (!rule.value(QLatin1String("is_active")).toBool())
        parts << QStringLiteral("inactive");
    return parts.join(QStringLiteral(" · "));
}

void applyFeeRule(SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload)
{
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM admin_fee_rules WHERE fee_rule_id = ?"), {entityId}).toInt() == 0)
        throw refusal(404, QStringLiteral("Règle de frais introuvable."), QStringLiteral("fee_rule_not_found"));
    writeFeeRule(c.store(), entityId, payload.value(QLatin1String("changes")).toObject(),
                 payload.value(QLatin1String("requested_by")).toString());
}

const SandboxApprovalApplier feeRuleApplier{feeRuleAction, applyFeeRule};

// POST /v1/root/fee-rules: a new rule applies at once; a change of an
// existing one waits for a second root.
SandboxReply saveFeeRule(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QJsonObject rule = checkedFeeRule(body);
    const QString id = body.value(QLatin1String("fee_rule_id")).toString();
    if (id.isEmpty()) {
        const QString created = newId();
        const int position = c.store().scalar(QStringLiteral("SELECT COALESCE(MAX(position), 0) + 1 FROM admin_fee_rules")).toInt();
        c.store().exec(QStringLiteral("INSERT INTO admin_fee_rules (fee_rule_id, position, operation_type, currency, fee_mode,"
                                      " tier_code, percentage_rate, fixed_amount, min_fee, max_fee, zorvane_share_percent,"
                                      " partner_share_percent, agency_share_percent, is_active)"
                                      " VALUES (?, ?, '', '', '', '', '', '', '', '', '', '', '', 0)"),
                       {created, position});
        writeFeeRule(c.store(), created, rule, caller.user.id);
        c.console(QStringLiteral("Règle de frais créée : %1 %2").arg(rule.value(QLatin1String("operation_type")).toString(),
                                                                     rule.value(QLatin1String("currency")).toString()));
        return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("fee_rule_id"), created},
                                 {QStringLiteral("message"), QStringLiteral("Règle de frais créée.")}});
    }
    QSqlQuery found = c.store().exec(feeColumns + QStringLiteral(" WHERE fee_rule_id = ?"), {id});
    if (!found.next())
        throw refusal(404, QStringLiteral("Règle de frais introuvable."), QStringLiteral("fee_rule_not_found"));
    const QJsonObject before = feeRuleRow(found);
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = feeRuleAction;
    proposal.title = QStringLiteral("Règle de frais · %1 · %2")
                         .arg(operationWord(before.value(QLatin1String("operation_type")).toString()),
                              before.value(QLatin1String("currency")).toString());
    proposal.subtitle = QStringLiteral("Actuellement : %1. Proposé : %2.").arg(feeRuleWords(before), feeRuleWords(rule));
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("fee_rule");
    proposal.entityId = id;
    proposal.route = QStringLiteral("/root/finance");
    proposal.payload = {{QStringLiteral("kind"), QStringLiteral("fee_rule")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("requested_by"), caller.user.id},
                        {QStringLiteral("before"), before},
                        {QStringLiteral("changes"), rule}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    c.console(QStringLiteral("Règle de frais %1 proposée par %2").arg(id, caller.user.email));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("requires_second_approval"), true},
                             {QStringLiteral("approval_id"), approvalId},
                             {QStringLiteral("message"), QStringLiteral("Modification proposée. Un autre root doit la valider.")}});
}

// ---- exchange rates and limits ---------------------------------------------

// POST /v1/root/exchange-rates {base_currency, quote_currency,
// reference_rate, margin_percent, source}: the day's course replaces the
// active one; the franc-to-dollar course carries the margin.
SandboxReply saveExchangeRate(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    if (body.value(QLatin1String("base_currency")).toString() != u"USD"
        || body.value(QLatin1String("quote_currency")).toString() != u"CDF")
        throw refusal(400, QStringLiteral("Seul le cours USD/CDF est publié."), QStringLiteral("invalid_pair"));
    const std::optional<qint64> reference = decimalUnits(body.value(QLatin1String("reference_rate")), 4);
    if (!reference || *reference <= 0)
        throw refusal(400, QStringLiteral("Saisissez un cours du jour positif, par exemple 2850."),
                      QStringLiteral("invalid_rate"));
    const std::optional<qint64> margin = decimalUnits(body.value(QLatin1String("margin_percent")), 2);
    if (!margin || *margin > 5000)
        throw refusal(400, QStringLiteral("La majoration doit être comprise entre 0 et 50 %."), QStringLiteral("invalid_margin"));
    const QString source = body.value(QLatin1String("source")).toString().trimmed();
    if (source.isEmpty() || source.size() > 60)
        throw invalid(QStringLiteral("source"));
    // Course × (100 % + margin), halves away from zero, in 4 decimals.
    const qint64 sell = (*reference * (10000 + *margin) + 5000) / 10000;
    c.store().exec(QStringLiteral("UPDATE root_exchange_rates SET is_active = 0"));
    c.store().exec(QStringLiteral("INSERT INTO root_exchange_rates (rate_id, base_currency, quote_currency, mid_rate, buy_rate,"
                                  " sell_rate, margin_percent, source, is_active, published_by, published_at)"
                                  " VALUES (?, 'USD', 'CDF', ?, ?, ?, ?, ?, 1, ?, ?)"),
                   {newId(), unitsText(*reference, 4), unitsText(*reference, 4), unitsText(sell, 4), unitsText(*margin, 2),
                    source, caller.user.id, SandboxStore::now()});
    c.console(QStringLiteral("Cours publié : 1 USD = %1 (marge %2 %)")
                  .arg(SandboxMoney::shown(*reference, QStringLiteral("FC")), unitsText(*margin, 2)));
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("message"), QStringLiteral("Cours publiés pour 24 heures.")}});
}

const char *const limitAmountKeys[] = {"min_amount", "max_per_transaction", "max_daily", "max_monthly"};

// POST /v1/root/limits: applied at once (new, or by `limit_id`).
SandboxReply saveLimit(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString tier = requiredText(body, "tier_code", 40);
    const QString type = requiredText(body, "operation_type", 60);
    const QString currency = currencyOf(body, "currency");
    QStringList amounts;
    for (const char *key : limitAmountKeys) {
        const std::optional<qint64> units = decimalUnits(body.value(QLatin1String(key)), 4);
        if (!units)
            throw invalid(QString::fromLatin1(key));
        amounts << unitsText(*units, 4);
    }
    const std::optional<qint64> count = decimalUnits(body.value(QLatin1String("max_daily_count")), 0);
    const std::optional<qint64> kyc = decimalUnits(body.value(QLatin1String("requires_kyc_level")), 0);
    if (!count)
        throw invalid(QStringLiteral("max_daily_count"));
    if (!kyc || *kyc > 3)
        throw refusal(400, QStringLiteral("Le niveau KYC va de 0 à 3."), QStringLiteral("invalid_kyc_level"));
    QString id = body.value(QLatin1String("limit_id")).toString();
    if (!id.isEmpty()
        && c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM root_limits WHERE limit_id = ?"), {id}).toInt() == 0)
        throw refusal(404, QStringLiteral("Limite introuvable."), QStringLiteral("limit_not_found"));
    if (id.isEmpty()) {
        id = newId();
        c.store().exec(QStringLiteral("INSERT INTO root_limits (limit_id, tier_code, operation_type, currency, min_amount,"
                                      " max_per_transaction, max_daily, max_monthly, max_daily_count, requires_kyc_level)"
                                      " VALUES (?, '', '', '', '', '', '', '', 0, 0)"),
                       {id});
    }
    c.store().exec(QStringLiteral("UPDATE root_limits SET tier_code = ?, operation_type = ?, currency = ?, min_amount = ?,"
                                  " max_per_transaction = ?, max_daily = ?, max_monthly = ?, max_daily_count = ?,"
                                  " requires_kyc_level = ?, updated_by = ? WHERE limit_id = ?"),
                   {tier, type, currency, amounts.at(0), amounts.at(1), amounts.at(2), amounts.at(3), *count, *kyc,
                    caller.user.id, id});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("limit_id"), id},
                             {QStringLiteral("message"), QStringLiteral("Limite enregistrée.")}});
}

// GET /v1/root/finance
SandboxReply finance(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    QJsonArray rules;
    QSqlQuery fees = c.store().exec(feeColumns + QStringLiteral(" ORDER BY position"));
    while (fees.next())
        rules.append(feeRuleRow(fees));
    QJsonArray rates;
    QSqlQuery r = c.store().exec(QStringLiteral("SELECT base_currency, quote_currency, mid_rate, buy_rate, sell_rate, source,"
                                                " is_active FROM root_exchange_rates ORDER BY published_at DESC LIMIT 10"));
    while (r.next())
        rates.append(QJsonObject{{QStringLiteral("base_currency"), r.value(0).toString()},
                                 {QStringLiteral("quote_currency"), r.value(1).toString()},
                                 {QStringLiteral("mid_rate"), r.value(2).toString()},
                                 {QStringLiteral("buy_rate"), r.value(3).toString()},
                                 {QStringLiteral("sell_rate"), r.value(4).toString()},
                                 {QStringLiteral("source"), r.value(5).toString()},
                                 {QStringLiteral("is_active"), r.value(6).toInt() == 1}});
    QJsonArray limits;
    QSqlQuery l = c.store().exec(QStringLiteral("SELECT limit_id, tier_code, operation_type, currency, min_amount,"
                                                " max_per_transaction, max_daily, max_monthly, max_daily_count,"
                                                " requires_kyc_level FROM root_limits ORDER BY tier_code, operation_type, currency"));
    while (l.next())
        limits.append(QJsonObject{{QStringLiteral("limit_id"), l.value(0).toString()},
                                  {QStringLiteral("tier_code"), l.value(1).toString()},
                                  {QStringLiteral("operation_type"), l.value(2).toString()},
                                  {QStringLiteral("currency"), l.value(3).toString()},
                                  {QStringLiteral("min_amount"), l.value(4).toString()},
                                  {QStringLiteral("max_per_transaction"), l.value(5).toString()},
                                  {QStringLiteral("max_daily"), l.value(6).toString()},
                                  {QStringLiteral("max_monthly"), l.value(7).toString()},
                                  {QStringLiteral("max_daily_count"), l.value(8).toLongLong()},
                                  {QStringLiteral("requires_kyc_level"), l.value(9).toLongLong()}});
    // The fees collected per kind of operation and currency, never summed
    // across currencies.
    QJsonArray revenue;
    QSqlQuery sums = c.store().exec(QStringLiteral("SELECT kind, currency, COUNT(*), SUM(amount_units), SUM(fee_units)"
                                                   " FROM operations WHERE status = 'completed' GROUP BY kind, currency"
                                                   " ORDER BY kind, currency DESC"));
    while (sums.next())
        revenue.append(QJsonObject{{QStringLiteral("operation_type"), sums.value(0).toString()},
                                   {QStringLiteral("currency"), sums.value(1).toString()},
                                   {QStringLiteral("count"), sums.value(2).toLongLong()},
                                   {QStringLiteral("volume"), SandboxMoney::text(sums.value(3).toLongLong())},
                                   {QStringLiteral("fees"), SandboxMoney::text(sums.value(4).toLongLong())}});
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("fee_rules"), rules},
                             {QStringLiteral("exchange_rates"), rates},
                             {QStringLiteral("limits"), limits},
                             {QStringLiteral("revenue_summary"), revenue},
                             {QStringLiteral("revenue_split"), QJsonObject()}});
}

// ---- partner banks ------------------------------------------------------------

// The record's fields kept beside the bank's own columns.
const char *const recordKeys[] = {"legal_name", "bank_organization_id", "license_number", "settlement_account_code",
                                  "pool_account_iban", "pool_account_usd", "pool_account_cdf", "subscription_fee_monthly",
                                  "onboarding_fee_amount", "onboarding_fee_currency", "zorvane_revenue_share_pct",
                                  "contact_email", "contact_phone", "website_url", "logo_url", "api_base_url",
                                  "api_auth_type"};

const QString bankSelect = QStringLiteral("SELECT bank_id, name, country_code, swift_bic, provisional, subscription_status,"
                                          " certification_status, record FROM banks_partners");

QJsonObject recordOf(const QVariant &stored)
{
    return QJsonDocument::fromJson(stored.toString().toUtf8()).object();
}

QJsonObject fullBank(QSqlQuery &q)
{
    const QJsonObject record = recordOf(q.value(7));
    QJsonObject bank{{QStringLiteral("bank_id"), q.value(0).toString()},
                     {QStringLiteral("bank_name"), q.value(1).toString()},
                     {QStringLiteral("name"), q.value(1).toString()},
                     {QStringLiteral("country_code"), q.value(2).toString()},
                     {QStringLiteral("swift_bic"), q.value(3).toString()},
                     {QStringLiteral("configuration_provisional"), q.value(4).toInt() == 1},
                     {QStringLiteral("subscription_status"), q.value(5).toString()},
                     {QStringLiteral("certification_status"), q.value(6).toString()},
                     {QStringLiteral("is_active"), q.value(5).toString() == u"active"},
                     {QStringLiteral("onboarding_fee_status"),
                      record.value(QLatin1String("onboarding_fee_status")).toString(QStringLiteral("pending"))},
                     {QStringLiteral("onboarding_paid_total"),
                      record.value(QLatin1String("onboarding_paid_total")).toString(QStringLiteral("0"))}};
    QJsonObject editValues{{QStringLiteral("bank_name"), bank.value(QLatin1String("bank_name"))},
                           {QStringLiteral("country_code"), bank.value(QLatin1String("country_code"))},
                           {QStringLiteral("swift_bic"), bank.value(QLatin1String("swift_bic"))}};
    for (const char *key : recordKeys) {
        const QJsonValue value = record.value(QLatin1String(key));
        const QJsonValue shown = value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
        bank.insert(QString::fromLatin1(key), shown);
        editValues.insert(QString::fromLatin1(key), shown);
    }
    bank.insert(QStringLiteral("edit_values"), editValues);
    return bank;
}

std::optional<QJsonObject> bankOf(SandboxContext &c, const QString &id)
{
    QSqlQuery q = c.store().exec(bankSelect + QStringLiteral(" WHERE bank_id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return fullBank(q);
}

QJsonObject requireBank(SandboxContext &c, const QString &id)
{
    std::optional<QJsonObject> bank = bankOf(c, id);
    if (!bank)
        throw refusal(404, QStringLiteral("Banque partenaire introuvable."), QStringLiteral("bank_not_found"));
    return *bank;
}

void storeRecordField(SandboxStore &store, const QString &bankId, const QString &key, const QJsonValue &value)
{
    QJsonObject record = recordOf(store.scalar(QStringLiteral("SELECT record FROM banks_partners WHERE bank_id = ?"), {bankId}));
    record.insert(key, value);
    store.exec(QStringLiteral("UPDATE banks_partners SET record = ? WHERE bank_id = ?"),
               {QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)), bankId});
}

// The fields of a bank body, checked as the editor checks them; only the
// keys present.
QJsonObject checkedBankFields(const QJsonObject &body, bool creating)
{
    QJsonObject fields;
    const auto text = [&body](const char *key, int max) -> std::optional<QString> {
        if (!body.contains(QLatin1String(key)))
            return std::nullopt;
        const QString value = body.value(QLatin1String(key)).toString().trimmed();
        static const QRegularExpression control(QStringLiteral("[\\x{0}-\\x{1f}\\x{7f}]"));
        if (value.size() > max || value.contains(control))
            throw refusal(400, QStringLiteral("%1 : %2 caractères maximum, sans retour à la ligne.").arg(QString::fromLatin1(key)).arg(max),
                          QStringLiteral("invalid_value"));
        return value;
    };
    if (const auto name = text("bank_name", 150)) {
        if (name->isEmpty())
            throw refusal(400, QStringLiteral("Nom du partenaire requis."), QStringLiteral("bank_name_required"));
        fields.insert(QStringLiteral("bank_name"), *name);
    } else if (creating) {
        throw refusal(400, QStringLiteral("Nom du partenaire requis."), QStringLiteral("bank_name_required"));
    }
    if (const auto country = text("country_code", 2)) {
        static const QRegularExpression two(QStringLiteral("\\A[A-Z]{2}\\z"));
        if (!two.match(*country).hasMatch())
            throw refusal(400, QStringLiteral("Saisissez un code pays de deux lettres, par exemple CD."), QStringLiteral("invalid_country"));
        fields.insert(QStringLiteral("country_code"), *country);
    }
    if (const auto bic = text("swift_bic", 11)) {
        static const QRegularExpression pattern(QStringLiteral("\\A[A-Z]{6}[A-Z0-9]{2}(?:[A-Z0-9]{3})?\\z"));
        if (!bic->isEmpty() && !pattern.match(*bic).hasMatch())
            throw refusal(400, QStringLiteral("Code SWIFT / BIC invalide (8 ou 11 caractères)."), QStringLiteral("invalid_bic"));
        fields.insert(QStringLiteral("swift_bic"), *bic);
    }
    static const struct {
        const char *key;
        int max;
        int decimals;
    } record[] = {{"legal_name", 180, -1},        {"bank_organization_id", 36, -1}, {"license_number", 80, -1},
                  {"settlement_account_code", 120, -1}, {"pool_account_iban", 34, -1}, {"pool_account_usd", 160, -1},
                  {"pool_account_cdf", 160, -1},  {"subscription_fee_monthly", 16, 2}, {"onboarding_fee_amount", 19, 4},
                  {"onboarding_fee_currency", 3, -1}, {"zorvane_revenue_share_pct", 6, 2}, {"contact_email", 150, -1},
                  {"contact_phone", 30, -1},      {"website_url", 255, -1},        {"logo_url", 255, -1},
                  {"api_base_url", 255, -1},      {"api_auth_type", 20, -1}};
    for (const auto &field : record) {
        const auto value = text(field.key, field.max);
        if (!value)
            continue;
        if (field.decimals >= 0) {
            const std::optional<qint64> units = decimalUnits(*value, field.decimals);
            if (!units)
                throw refusal(400, QStringLiteral("Saisissez un nombre positif ou nul, avec %1 décimales maximum.").arg(field.decimals),
                              QStringLiteral("invalid_value"));
            if (qstrcmp(field.key, "zorvane_revenue_share_pct") == 0 && *units > 10000)
                throw refusal(400, QStringLiteral("Le pourcentage doit être compris entre 0 et 100."), QStringLiteral("invalid_share"));
        }
        if (qstrcmp(field.key, "onboarding_fee_currency") == 0 && *value != u"USD" && *value != u"CDF")
            throw refusal(400, QStringLiteral("Choisissez USD ou CDF."), QStringLiteral("invalid_currency"));
        if (QByteArray(field.key).endsWith("_url") && !value->isEmpty()) {
            const QUrl url(*value, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if ((scheme != u"http" && scheme != u"https") || url.host().isEmpty())
                throw refusal(400, QStringLiteral("Saisissez une URL complète HTTP ou HTTPS."), QStringLiteral("invalid_url"));
        }
        fields.insert(QString::fromLatin1(field.key), *value);
    }
    return fields;
}

const QString bankEditAction = QStringLiteral("root_partner_bank_update");
const QString branchEditAction = QStringLiteral("root_partner_bank_branch_update");

void writeBankFields(SandboxStore &store, const QString &bankId, const QJsonObject &fields)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == u"bank_name")
            store.exec(QStringLiteral("UPDATE banks_partners SET name = ? WHERE bank_id = ?"), {it.value().toString(), bankId});
        else if (it.key() == u"country_code")
            store.exec(QStringLiteral("UPDATE banks_partners SET country_code = ? WHERE bank_id = ?"), {it.value().toString(), bankId});
        else if (it.key() == u"swift_bic")
            store.exec(QStringLiteral("UPDATE banks_partners SET swift_bic = ? WHERE bank_id = ?"), {it.value().toString(), bankId});
        else
            storeRecordField(store, bankId, it.key(), it.value());
    }
}

void applyBankEdit(SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload)
{
    requireBank(c, entityId);
    writeBankFields(c.store(), entityId, payload.value(QLatin1String("changes")).toObject());
}

const SandboxApprovalApplier bankEditApplier{bankEditAction, applyBankEdit};

QJsonObject proposed(const QString &approvalId, const QString &message)
{
    return {{QStringLiteral("success"), true},
            {QStringLiteral("requires_second_approval"), true},
            {QStringLiteral("approval_id"), approvalId},
            {QStringLiteral("message"), message}};
}

// GET /v1/root/partner-banks/{bank}
SandboxReply partnerBank(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("bank"), requireBank(c, c.param(u"bank"))}});
}

// POST /v1/root/partner-banks: a new bank, always a draft waiting for its
// onboarding fee and its certification.
SandboxReply createPartnerBank(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    QJsonObject fields = checkedBankFields(c.body(), true);
    fields.remove(QStringLiteral("bank_organization_id"));
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                                  " subscription_status, certification_status, record) VALUES (?, ?, ?, ?, 0, 'pending',"
                                  " 'pending_payment', '{}')"),
                   {id, fields.value(QLatin1String("bank_name")).toString(),
                    fields.value(QLatin1String("country_code")).toString(QStringLiteral("CD")),
                    fields.value(QLatin1String("swift_bic")).toString()});
    fields.remove(QStringLiteral("bank_name"));
    fields.remove(QStringLiteral("country_code"));
    fields.remove(QStringLiteral("swift_bic"));
    writeBankFields(c.store(), id, fields);
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank"), id,
                              QStringLiteral("create"), QString());
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("bank_id"), id},
                             {QStringLiteral("message"), QStringLiteral("Fiche créée en attente de certification.")}});
}

// PUT /v1/root/partner-banks {bank_id, changed fields, expected}: the
// change waits for a second root; a change based on stale values is refused.
SandboxReply updatePartnerBank(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("bank_id")).toString();
    const QJsonObject bank = requireBank(c, id);
    QJsonObject changes = checkedBankFields(body, false);
    if (changes.isEmpty())
        throw refusal(400, QStringLiteral("Aucune information n’a été modifiée."), QStringLiteral("nothing_changed"));
    const QJsonObject expected = body.value(QLatin1String("expected")).toObject();
    const QJsonObject current = bank.value(QLatin1String("edit_values")).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        if (!expected.contains(it.key()) || expected.value(it.key()) != current.value(it.key()))
            throw refusal(409, QStringLiteral("La fiche a changé depuis son ouverture. Rouvrez-la avant de proposer."),
                          QStringLiteral("bank_changed"));
    }
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = bankEditAction;
    proposal.title = QStringLiteral("Fiche bancaire %1").arg(bank.value(QLatin1String("bank_name")).toString());
    proposal.subtitle = QStringList(changes.keys()).join(QStringLiteral(", "));
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("partner_bank");
    proposal.entityId = id;
    proposal.route = QStringLiteral("/root/partner-banks");
    proposal.payload = {{QStringLiteral("kind"), QStringLiteral("partner_bank")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("before"), expected},
                        {QStringLiteral("changes"), changes}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    return SandboxReply::ok(proposed(approvalId, QStringLiteral("Modification proposée. Un autre root doit la valider.")));
}

bool feeSettled(const QJsonObject &bank)
{
    const QString status = bank.value(QLatin1String("onboarding_fee_status")).toString();
    const std::optional<qint64> fee = decimalUnits(bank.value(QLatin1String("onboarding_fee_amount")), 4);
    return status == u"paid" || status == u"waived" || !fee || *fee == 0;
}

// POST /v1/root/partner-banks/certify {bank_id, certification_status, notes}:
// a certification waits for a second root; the other decisions apply.
SandboxReply certify(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("bank_id")).toString();
    const QJsonObject bank = requireBank(c, id);
    const QString status = body.value(QLatin1String("certification_status")).toString();
    static const QStringList decisions{QStringLiteral("certified"), QStringLiteral("pending_review"),
                                       QStringLiteral("rejected"), QStringLiteral("suspended")};
    if (!decisions.contains(status))
        throw refusal(400, QStringLiteral("Décision de certification inconnue."), QStringLiteral("invalid_certification"));
    const QString notes = body.value(QLatin1String("notes")).toString().trimmed();
    if (status == u"certified") {
        if (!feeSettled(bank))
            throw refusal(409, QStringLiteral("Les frais de création doivent être réglés avant la certification."),
                          QStringLiteral("onboarding_fee_unpaid"));
        SandboxRootApprovals::Proposal proposal;
        proposal.actionKey = QStringLiteral("root_partner_bank_certification");
        proposal.title = QStringLiteral("Certification de %1").arg(bank.value(QLatin1String("bank_name")).toString());
        proposal.subtitle = notes;
        proposal.requestedBy = caller.user.id;
        proposal.entityType = QStringLiteral("partner_bank");
        proposal.entityId = id;
        proposal.route = QStringLiteral("/root/partner-banks");
        proposal.payload = {{QStringLiteral("kind"), QStringLiteral("partner_bank_certification")},
                            {QStringLiteral("id"), id},
                            {QStringLiteral("changes"), QJsonObject{{QStringLiteral("certification_status"), status}}}};
        const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
        return SandboxReply::ok(proposed(approvalId, QStringLiteral("Certification proposée. Un autre root doit la valider.")));
    }
    c.store().exec(QStringLiteral("UPDATE banks_partners SET certification_status = ? WHERE bank_id = ?"), {status, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank"), id, status, notes);
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Décision enregistrée.")}});
}

const SandboxApprovalApplier certificationApplier{
    QStringLiteral("root_partner_bank_certification"),
    [](SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload) {
        requireBank(c, entityId);
        c.store().exec(QStringLiteral("UPDATE banks_partners SET certification_status = ? WHERE bank_id = ?"),
                       {payload.value(QLatin1String("changes")).toObject().value(QLatin1String("certification_status")).toString(),
                        entityId});
    }};

// PUT /v1/root/partner-banks/status {bank_id, subscription_status}
SandboxReply subscriptionStatus(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString id = body.value(QLatin1String("bank_id")).toString();
    const QJsonObject bank = requireBank(c, id);
    const QString status = body.value(QLatin1String("subscription_status")).toString();
    static const QStringList statuses{QStringLiteral("pending"), QStringLiteral("active"), QStringLiteral("suspended"),
                                      QStringLiteral("terminated")};
    if (!statuses.contains(status))
        throw refusal(400, QStringLiteral("Statut d’abonnement inconnu."), QStringLiteral("invalid_status"));
    if (status == u"active" && bank.value(QLatin1String("certification_status")).toString() != u"certified")
        throw refusal(409, QStringLiteral("La banque doit être certifiée avant de demander son activation."),
                      QStringLiteral("bank_not_certified"));
    c.store().exec(QStringLiteral("UPDATE banks_partners SET subscription_status = ? WHERE bank_id = ?"), {status, id});
    SandboxRoot::recordAction(c, caller, QStringLiteral("partner_bank"), QStringLiteral("partner_bank"), id, status, QString());
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Statut mis à jour.")}});
}

// POST /v1/root/partner-banks/onboarding-payment {bank_id,
// source_account_id, transaction_pin, payment_method, amount, currency}:
// the bank's published fee, exactly, from the root's own wallet, once per
// idempotency key.
SandboxReply onboardingPayment(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    return c.once(caller, QStringLiteral("partner_bank_onboarding"), body, QStringLiteral("transaction_pin"), [&]() -> SandboxReply {
        const QString id = body.value(QLatin1String("bank_id")).toString();
        const QJsonObject bank = requireBank(c, id);
        if (body.value(QLatin1String("source_account_id")).toString() != caller.user.accountId)
            throw accountForbidden();
        if (body.value(QLatin1String("payment_method")).toString() != u"wallet")
            throw refusal(400, QStringLiteral("Moyen de paiement inconnu."), QStringLiteral("invalid_payment_method"));
        if (bank.value(QLatin1String("onboarding_fee_status")).toString() == u"paid")
            throw refusal(409, QStringLiteral("Les frais de création de cette banque sont déjà réglés."),
                          QStringLiteral("onboarding_fee_paid"));
        const QString currency = bank.value(QLatin1String("onboarding_fee_currency")).toString();
        const std::optional<qint64> fee = decimalUnits(bank.value(QLatin1String("onboarding_fee_amount")), 4);
        const std::optional<qint64> sent = decimalUnits(body.value(QLatin1String("amount")), 4);
        if (!fee || *fee <= 0 || (currency != u"USD" && currency != u"CDF"))
            throw refusal(409, QStringLiteral("Aucun frais de création n’est à régler pour cette banque."),
                          QStringLiteral("onboarding_fee_none"));
        if (!sent || *sent != *fee || body.value(QLatin1String("currency")).toString() != currency)
            throw refusal(409, QStringLiteral("Le montant ne correspond plus au tarif publié. Actualisez la fiche."),
                          QStringLiteral("onboarding_fee_changed"));
        const QString bankName = bank.value(QLatin1String("bank_name")).toString();
        const SandboxOperation paid = SandboxLedger::move(
            c.store(), {.from = caller.user.accountId,
                        .to = SandboxLedger::heldPot(QStringLiteral("partner_bank_onboarding:") + id),
                        .currency = currency,
                        .units = *fee,
                        .kind = QStringLiteral("partner_bank_onboarding"),
                        .fromText = QStringLiteral("Frais de création — %1").arg(bankName)});
        storeRecordField(c.store(), id, QStringLiteral("onboarding_fee_status"), QStringLiteral("paid"));
        storeRecordField(c.store(), id, QStringLiteral("onboarding_paid_total"), SandboxMoney::text(*fee));
        // The certification no longer waits for the payment: it is reviewed.
        c.store().exec(QStringLiteral("UPDATE banks_partners SET certification_status = 'pending_review'"
                                      " WHERE bank_id = ? AND certification_status = 'pending_payment'"),
                       {id});
        c.console(QStringLiteral("Frais de création de %1 réglés : %2").arg(bankName, SandboxMoney::shown(*fee, currency)));
        return SandboxReply::ok({{QStringLiteral("success"), true},
                                 {QStringLiteral("transaction_id"), paid.id},
                                 {QStringLiteral("reference"), paid.reference},
                                 {QStringLiteral("message"), QStringLiteral("Paiement confirmé par Zorvane.")}});
    });
}

// ---- branches -------------------------------------------------------------------

QJsonObject branchRow(QSqlQuery &q)
{
    return {{QStringLiteral("branch_id"), q.value(0).toString()},
            {QStringLiteral("branch_name"), q.value(1).toString()},
            {QStringLiteral("city"), q.value(2).toString()},
            {QStringLiteral("province"), q.value(3).toString()},
            {QStringLiteral("address_line"), q.value(4).toString()},
            {QStringLiteral("is_active"), q.value(5).toInt() == 1}};
}

const QString branchSelect =
    QStringLiteral("SELECT branch_id, branch_name, city, province, address_line, is_active FROM banks_branches");

QJsonObject checkedBranch(const QJsonObject &body)
{
    QJsonObject branch;
    const struct {
        const char *key;
        int max;
    } fields[] = {{"branch_name", 150}, {"city", 90}, {"province", 90}, {"address_line", 180}};
    for (const auto &field : fields) {
        const QString value = body.value(QLatin1String(field.key)).toString().trimmed();
        if (value.size() > field.max)
            throw invalid(QString::fromLatin1(field.key));
        branch.insert(QString::fromLatin1(field.key), value);
    }
    if (branch.value(QLatin1String("branch_name")).toString().isEmpty())
        throw refusal(400, QStringLiteral("Nom du guichet requis."), QStringLiteral("branch_name_required"));
    return branch;
}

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
    const bool active = c.body().value(QLatin1String("is_active")).toBool();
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

void applyBranchEdit(SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload)
{
    const QJsonObject changes = payload.value(QLatin1String("changes")).toObject();
    if (c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM banks_branches WHERE branch_id = ?"), {entityId}).toInt() == 0)
        throw refusal(404, QStringLiteral("Guichet introuvable."), QStringLiteral("branch_not_found"));
    c.store().exec(QStringLiteral("UPDATE banks_branches SET branch_name = ?, city = ?, province = ?, address_line = ?"
                                  " WHERE branch_id = ?"),
                   {changes.value(QLatin1String("branch_name")).toString(), changes.value(QLatin1String("city")).toString(),
                    changes.value(QLatin1String("province")).toString(),
                    changes.value(QLatin1String("address_line")).toString(), entityId});
    if (changes.contains(QLatin1String("is_active")))
        c.store().exec(QStringLiteral("UPDATE banks_branches SET is_active = ? WHERE branch_id = ?"),
                       {changes.value(QLatin1String("is_active")).toBool() ? 1 : 0, entityId});
}

const SandboxApprovalApplier branchEditApplier{branchEditAction, applyBranchEdit};

// PUT /v1/root/partner-banks/{bank}/branches/{branch} {fields, is_active?,
// expected}: the change waits for a second root.
SandboxReply updateBranch(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QString bankId = c.param(u"bank");
    const QString branchId = c.param(u"branch");
    const QJsonObject bank = requireBank(c, bankId);
    QSqlQuery q = c.store().exec(branchSelect + QStringLiteral(" WHERE branch_id = ? AND bank_id = ?"), {branchId, bankId});
    if (!q.next())
        throw refusal(404, QStringLiteral("Guichet introuvable."), QStringLiteral("branch_not_found"));
    const QJsonObject current = branchRow(q);
    QJsonObject changes = checkedBranch(c.body());
    const QJsonObject expected = c.body().value(QLatin1String("expected")).toObject();
    for (const char *key : {"branch_name", "city", "province", "address_line", "is_active"}) {
        if (expected.value(QLatin1String(key)) != current.value(QLatin1String(key)))
            throw refusal(409, QStringLiteral("Le guichet a changé depuis son ouverture. Actualisez la liste."),
                          QStringLiteral("branch_changed"));
    }
    if (c.body().contains(QLatin1String("is_active"))) {
        const bool active = c.body().value(QLatin1String("is_active")).toBool();
        if (active && !readyForActiveBranches(bank))
            throw refusal(409, QStringLiteral("Activation après certification et activation de la banque."),
                          QStringLiteral("bank_not_ready"));
        changes.insert(QStringLiteral("is_active"), active);
    }
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = branchEditAction;
    proposal.title = QStringLiteral("Guichet %1").arg(current.value(QLatin1String("branch_name")).toString());
    proposal.subtitle = bank.value(QLatin1String("bank_name")).toString();
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("partner_bank_branch");
    proposal.entityId = branchId;
    proposal.route = QStringLiteral("/root/partner-banks");
    proposal.payload = {{QStringLiteral("kind"), QStringLiteral("partner_bank_branch")},
                        {QStringLiteral("id"), branchId},
                        {QStringLiteral("before"), current},
                        {QStringLiteral("changes"), changes}};
    const QString approvalId = SandboxRootApprovals::propose(c.store(), proposal);
    return SandboxReply::ok(proposed(approvalId, QStringLiteral("Demande en attente de la validation de l’autre root.")));
}

// ---- bank reconciliations -------------------------------------------------------------

// GET /v1/root/bank-reconciliations?status
SandboxReply reconciliations(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString status = c.query(QStringLiteral("status"));
    QSqlQuery q = c.store().exec(QStringLiteral("SELECT recon_id, bank_id, recon_date, pool_balance_bank, pool_balance_ledger,"
                                                " difference, status, notes FROM root_bank_reconciliations"
                                                " WHERE (? = '' OR status = ?) ORDER BY recon_date DESC, created_at DESC"),
                                 {status, status});
    QJsonArray rows;
    while (q.next()) {
        QJsonObject row{{QStringLiteral("recon_id"), q.value(0).toString()},
                        {QStringLiteral("bank_id"), q.value(1).toString()},
                        {QStringLiteral("recon_date"), q.value(2).toString()},
                        {QStringLiteral("pool_balance_bank"), q.value(3).toString()},
                        {QStringLiteral("pool_balance_ledger"), q.value(4).toString()},
                        {QStringLiteral("difference"), q.value(5).toString()},
                        {QStringLiteral("status"), q.value(6).toString()}};
        if (!q.value(7).toString().isEmpty())
            row.insert(QStringLiteral("notes"), q.value(7).toString());
        rows.append(row);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("reconciliations"), rows}});
}

// POST /v1/root/bank-reconciliations {bank_id, recon_date,
// pool_balance_bank, pool_balance_ledger, notes}: the service computes the
// difference and whether the two agree.
SandboxReply createReconciliation(SandboxContext &c)
{
    const SandboxCaller caller = SandboxRoot::requireRoot(c);
    const QJsonObject &body = c.body();
    const QString bankId = body.value(QLatin1String("bank_id")).toString().trimmed();
    if (bankId.isEmpty() || !bankOf(c, bankId))
        throw refusal(404, QStringLiteral("Banque partenaire introuvable."), QStringLiteral("bank_not_found"));
    const QString date = body.value(QLatin1String("recon_date")).toString().trimmed();
    if (!QDate::fromString(date, Qt::ISODate).isValid() || date.size() != 10)
        throw refusal(400, QStringLiteral("Date invalide : utilisez le format AAAA-MM-JJ."), QStringLiteral("invalid_date"));
    const std::optional<qint64> bankSide = decimalUnits(body.value(QLatin1String("pool_balance_bank")), 4, true);
    const std::optional<qint64> ledgerSide = decimalUnits(body.value(QLatin1String("pool_balance_ledger")), 4, true);
    if (!bankSide || !ledgerSide)
        throw refusal(400, QStringLiteral("Saisissez les deux soldes en chiffres, avec un point décimal."),
                      QStringLiteral("invalid_balance"));
    const QString notes = body.value(QLatin1String("notes")).toString().trimmed().left(1000);
    const qint64 difference = *bankSide - *ledgerSide;
    const QString id = newId();
    c.store().exec(QStringLiteral("INSERT INTO root_bank_reconciliations (recon_id, bank_id, recon_date, pool_balance_bank,"
                                  " pool_balance_ledger, difference, status, notes, created_by, created_at)"
                                  " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, bankId, date, unitsText(*bankSide, 4), unitsText(*ledgerSide, 4), unitsText(difference, 4),
                    difference == 0 ? QStringLiteral("matched") : QStringLiteral("mismatched"), notes, caller.user.id,
                    SandboxStore::now()});
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("recon_id"), id}});
}

// ---- demo rows ------------------------------------------------------------------------

void seed(SandboxStore &store)
{
    const QDate today = SandboxStore::kinshasaDay();
    store.exec(QStringLiteral("INSERT OR IGNORE INTO banks_partners (bank_id, name, country_code, swift_bic, provisional,"
                              " subscription_status, certification_status, record) VALUES (?, 'Banque Horizon Kinshasa', 'CD',"
                              " 'HORZCDKI', 1, 'pending', 'pending_payment', ?)"),
               {horizonBank,
                QString::fromUtf8(QJsonDocument(QJsonObject{{"legal_name", "Banque Horizon Kinshasa SA"},
                                                            {"license_number", "BCC-PROV-0042"},
                                                            {"settlement_account_code", "HORZ-REG-01"},
                                                            {"pool_account_usd", "00042-USD-000001"},
                                                            {"subscription_fee_monthly", "150"},
                                                            {"onboarding_fee_amount", "250.0000"},
                                                            {"onboarding_fee_currency", "USD"},
                                                            {"onboarding_fee_status", "pending"},
                                                            {"onboarding_paid_total", "0"},
                                                            {"zorvane_revenue_share_pct", "20"},
                                                            {"contact_email", "partenariat@horizon.example"},
                                                            {"contact_phone", "+243810000420"}})
                                      .toJson(QJsonDocument::Compact))});
    store.exec(QStringLiteral("UPDATE banks_partners SET record = ? WHERE bank_id = ?"),
               {QString::fromUtf8(QJsonDocument(QJsonObject{{"legal_name", "Rawbank SA"},
                                                            {"license_number", "BCC-0001"},
                                                            {"pool_account_iban", "CD08 0001 0000 0000 0042"},
                                                            {"pool_account_usd", "05100-USD-000042"},
                                                            {"pool_account_cdf", "05100-CDF-000042"},
                                                            {"subscription_fee_monthly", "500"},
                                                            {"onboarding_fee_amount", "1000"},
                                                            {"onboarding_fee_currency", "USD"},
                                                            {"onboarding_fee_status", "paid"},
                                                            {"onboarding_paid_total", "1000"},
                                                            {"zorvane_revenue_share_pct", "25"},
                                                            {"contact_email", "partenaires@rawbank.example"},
                                                            {"website_url", "https://www.rawbank.example"}})
                                      .toJson(QJsonDocument::Compact)),
                rawbank});
    store.exec(QStringLiteral("UPDATE banks_branches SET city = 'Kinshasa', province = 'Kinshasa',"
                              " address_line = 'Boulevard du 30 Juin' WHERE bank_id = ?"),
               {rawbank});
    store.exec(QStringLiteral("INSERT INTO root_exchange_rates (rate_id, base_currency, quote_currency, mid_rate, buy_rate,"
                              " sell_rate, margin_percent, source, is_active, published_by, published_at)"
                              " VALUES (?, 'USD', 'CDF', '2850.0000', '2850.0000', '2992.5000', '5.00', 'root', 1, ?, ?)"),
               {newId(), SandboxStore::demoUser(u"root").id, SandboxStore::seedTime()});
    store.exec(QStringLiteral("INSERT INTO root_exchange_rates (rate_id, base_currency, quote_currency, mid_rate, buy_rate,"
                              " sell_rate, margin_percent, source, is_active, published_by, published_at)"
                              " VALUES (?, 'USD', 'CDF', '2830.0000', '2830.0000', '2971.5000', '5.00', 'BCC', 0, ?, ?)"),
               {newId(), SandboxStore::demoUser(u"root").id,
                SandboxStore::isoTime(SandboxStore::kinshasaTime(today.addYears(-1), QTime(9, 0)))});
    const struct {
        const char *tier, *type, *currency, *max, *daily, *monthly;
        int count, kyc;
    } limits[] = {{"basic", "transfer", "USD", "500.0000", "1000.0000", "5000.0000", 10, 1},
                  {"basic", "withdrawal", "CDF", "1000000.0000", "2000000.0000", "10000000.0000", 5, 1},
                  {"gold", "transfer", "USD", "5000.0000", "10000.0000", "50000.0000", 30, 2}};
    for (const auto &l : limits)
        store.exec(QStringLiteral("INSERT INTO root_limits (limit_id, tier_code, operation_type, currency, min_amount,"
                                  " max_per_transaction, max_daily, max_monthly, max_daily_count, requires_kyc_level)"
                                  " VALUES (?, ?, ?, ?, '1.0000', ?, ?, ?, ?, ?)"),
                   {newId(), QString::fromLatin1(l.tier), QString::fromLatin1(l.type), QString::fromLatin1(l.currency),
                    QString::fromLatin1(l.max), QString::fromLatin1(l.daily), QString::fromLatin1(l.monthly), l.count, l.kyc});
    // The root's wallet is provisioned for the platform's own fees (the
    // provisional bank's onboarding fee among them).
    SandboxLedger::move(store, {.from = SandboxLedger::outside(u"bank_transfer"),
                                .to = SandboxStore::demoUser(u"root").accountId,
                                .currency = QStringLiteral("USD"),
                                .units = qint64(500) * SandboxMoney::unitsPerWhole,
                                .kind = QStringLiteral("deposit"),
                                .toText = QStringLiteral("Provision pour frais de la plateforme")});
    const QString root = SandboxStore::demoUser(u"root").id;
    // Rawbank's pool reconciled three and two days ago (Kinshasa days).
    const QDate matched = today.addDays(-3);
    const QDate mismatched = today.addDays(-2);
    store.exec(QStringLiteral("INSERT INTO root_bank_reconciliations (recon_id, bank_id, recon_date, pool_balance_bank,"
                              " pool_balance_ledger, difference, status, notes, created_by, created_at)"
                              " VALUES (?, ?, ?, '125000.0000', '125000.0000', '0.0000', 'matched', '', ?, ?)"),
               {newId(), rawbank, matched.toString(Qt::ISODate), root, SandboxStore::seedTime()});
    store.exec(QStringLiteral("INSERT INTO root_bank_reconciliations (recon_id, bank_id, recon_date, pool_balance_bank,"
                              " pool_balance_ledger, difference, status, notes, created_by, created_at)"
                              " VALUES (?, ?, ?, '124870.5000', '125000.0000', '-129.5000', 'mismatched', ?, ?, ?)"),
               {newId(), rawbank, mismatched.toString(Qt::ISODate),
                QStringLiteral("Frais bancaires du %1 non encore passés au ledger.")
                    .arg(mismatched.day() == 1 ? QStringLiteral("1er") : QString::number(mismatched.day())), root,
                SandboxStore::seedTime()});
}

const SandboxFeatureRegistration registration{[] {
    SandboxFeature feature;
    feature.name = QStringLiteral("root_finance");
    feature.schema = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_exchange_rates (rate_id TEXT PRIMARY KEY, base_currency TEXT NOT NULL,"
                       " quote_currency TEXT NOT NULL, mid_rate TEXT NOT NULL, buy_rate TEXT NOT NULL, sell_rate TEXT NOT NULL,"
                       " margin_percent TEXT NOT NULL, source TEXT NOT NULL, is_active INTEGER NOT NULL, published_by TEXT,"
                       " published_at TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_limits (limit_id TEXT PRIMARY KEY, tier_code TEXT NOT NULL,"
                       " operation_type TEXT NOT NULL, currency TEXT NOT NULL, min_amount TEXT NOT NULL,"
                       " max_per_transaction TEXT NOT NULL, max_daily TEXT NOT NULL, max_monthly TEXT NOT NULL,"
                       " max_daily_count INTEGER NOT NULL, requires_kyc_level INTEGER NOT NULL, updated_by TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS root_bank_reconciliations (recon_id TEXT PRIMARY KEY, bank_id TEXT NOT NULL,"
                       " recon_date TEXT NOT NULL, pool_balance_bank TEXT NOT NULL, pool_balance_ledger TEXT NOT NULL,"
                       " difference TEXT NOT NULL, status TEXT NOT NULL, notes TEXT NOT NULL, created_by TEXT NOT NULL,"
                       " created_at TEXT NOT NULL)")};
    feature.addedColumns = {{"admin_fee_rules", "cabine_share_percent", "TEXT NOT NULL DEFAULT '0'"},
                            {"banks_partners", "record", "TEXT NOT NULL DEFAULT '{}'"},
                            {"banks_branches", "city", "TEXT NOT NULL DEFAULT ''"},
                            {"banks_branches", "province", "TEXT NOT NULL DEFAULT ''"},
                            {"banks_branches", "address_line", "TEXT NOT NULL DEFAULT ''"},
                            {"banks_branches", "is_active", "INTEGER NOT NULL DEFAULT 1"}};
    feature.seed = seed;
    feature.routes = {
        {"GET", "/v1/root/finance", finance},
        {"POST", "/v1/root/fee-rules", saveFeeRule},
        {"POST", "/v1/root/exchange-rates", saveExchangeRate},
        {"POST", "/v1/root/limits", saveLimit},
        {"GET", "/v1/root/partner-banks/{bank}", partnerBank},
        {"POST", "/v1/root/partner-banks", createPartnerBank},
        {"PUT", "/v1/root/partner-banks", updatePartnerBank},
        {"POST", "/v1/root/partner-banks/certify", certify},
        {"PUT", "/v1/root/partner-banks/status", subscriptionStatus},
        {"POST", "/v1/root/partner-banks/onboarding-payment", onboardingPayment, 0, true},
        {"POST", "/v1/root/partner-banks/{bank}/branches", createBranch},
        {"PUT", "/v1/root/partner-banks/{bank}/branches/{branch}", updateBranch},
        {"GET", "/v1/root/bank-reconciliations", reconciliations},
        {"POST", "/v1/root/bank-reconciliations", createReconciliation},
    };
    return feature;
}()};

} // namespace

SandboxReply SandboxRootPartnerBanks::list(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString status = c.query(QStringLiteral("status")).trimmed();
    const QString search = c.query(QStringLiteral("search")).trimmed().toLower();
    QSqlQuery q = c.store().exec(bankSelect + QStringLiteral(" WHERE (? = '' OR subscription_status = ?) ORDER BY name"),
                                 {status, status});
    QJsonArray banks;
    while (q.next()) {
        QJsonObject bank = fullBank(q);
        bank.remove(QStringLiteral("edit_values"));
        if (!search.isEmpty()) {
            const QString haystack = (bank.value(QLatin1String("bank_name")).toString() + u' '
                                      + bank.value(QLatin1String("swift_bic")).toString() + u' '
                                      + bank.value(QLatin1String("contact_email")).toString())
                                         .toLower();
            if (!haystack.contains(search))
                continue;
        }
        banks.append(bank);
    }
    return SandboxReply::ok({{QStringLiteral("success"), true},
                             {QStringLiteral("banks"), banks},
                             {QStringLiteral("total"), banks.size()}});
}

SandboxReply SandboxRootPartnerBanks::branches(SandboxContext &c)
{
    SandboxRoot::requireRoot(c);
    const QString bank = c.param(u"bank");
    requireBank(c, bank);
    QSqlQuery q = c.store().exec(branchSelect + QStringLiteral(" WHERE bank_id = ? ORDER BY branch_name"), {bank});
    QJsonArray rows;
    while (q.next())
        rows.append(branchRow(q));
    return SandboxReply::ok({{QStringLiteral("success"), true}, {QStringLiteral("branches"), rows}});
}
