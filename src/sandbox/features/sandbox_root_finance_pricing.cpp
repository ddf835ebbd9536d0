// Root's pricing: the fee rules (a change of an existing rule waits for a
// second root), the published USD/CDF exchange rates, the transaction
// limits, and the finance page that shows them.

#include "sandbox_root_finance_internal.h"

namespace SandboxRootFinanceFeature {

// ---- fee rules ------------------------------------------------------------

const char *const feeAmountKeys[] = {"fixed_amount", "min_fee", "max_fee"};
// The four ways a fee is divided. checkedFeeRule parses each of them and limits their sum, so a
// new share added here counts towards the 100 % as well; it would also need its place in
// feeColumns, feeRuleRow and writeFeeRule.
const char *const feeShareKeys[] = {"zorvane_share_percent", "partner_share_percent", "agency_share_percent",
                                    "cabine_share_percent"};

// feeRuleRow reads these columns by position, from fee_rule_id at 0 to is_active at 13, so the two
// have to change together. The callers append a WHERE or an ORDER BY that starts with a space.
const QString feeColumns = QStringLiteral(
    "SELECT fee_rule_id, operation_type, tier_code, currency, fee_mode, percentage_rate, fixed_amount, min_fee, max_fee,"
    " zorvane_share_percent, partner_share_percent, agency_share_percent, cabine_share_percent, is_active"
    " FROM admin_fee_rules");

// The query must already stand on a row. Amounts and shares leave as texts, just as they are
// stored, while the rate becomes a number and is_active a boolean. The same object serves the
// finance page and the "before" side of a proposal.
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
    // The result holds each field that writeFeeRule stores, because a missing or bad one throws
    // before the return. A change therefore describes the whole rule and not just the fields that
    // differ.
    QJsonObject rule;
    rule.insert(QStringLiteral("operation_type"), requiredText(body, "operation_type", 60));
    rule.insert(QStringLiteral("tier_code"), requiredText(body, "tier_code", 40));
    rule.insert(QStringLiteral("currency"), currencyOf(body, "currency"));
    const QString mode = body.value(QLatin1String("fee_mode")).toString();
    // The three words are matched exactly. feeRuleWords relies on this: it tests for fixed and
    // mixed and treats whatever is left as a percentage.
    if (mode != u"percentage" && mode != u"fixed" && mode != u"mixed")
        throw refusal(400, QStringLiteral("Mode de frais inconnu."), QStringLiteral("invalid_fee_mode"));
    rule.insert(QStringLiteral("fee_mode"), mode);
    // The rate is a fraction read with six decimals, so 1.5 % is sent as 0.015 and becomes 15000
    // units. The limit of 1000000 units is the fraction 1, which is 100 %.
    const std::optional<qint64> rate = decimalUnits(body.value(QLatin1String("percentage_rate")), 6);
    if (!rate)
        throw invalid(QStringLiteral("percentage_rate"));
    if (*rate > 1000000)
        throw refusal(400, QStringLiteral("Le pourcentage ne peut pas dépasser 100 %."), QStringLiteral("invalid_rate"));
    // Storing the text made from the units, and not the text received, gives one form per value
    // whatever way it was typed.
    rule.insert(QStringLiteral("percentage_rate"), unitsText(*rate, 6));
    for (const char *key : feeAmountKeys) {
        const QJsonValue value = body.value(QLatin1String(key));
        // A blank maximum means no ceiling and is stored as "0". The bounds check below and
        // feeRuleWords both read a maximum of zero that way. The fixed amount and the minimum do
        // not have this exception and have to be readable numbers.
        if (qstrcmp(key, "max_fee") == 0 && value.toString().trimmed().isEmpty()) {
            rule.insert(QString::fromLatin1(key), QStringLiteral("0"));
            continue;
        }
        const std::optional<qint64> units = decimalUnits(value, 4);
        if (!units)
            throw invalid(QString::fromLatin1(key));
        rule.insert(QString::fromLatin1(key), unitsText(*units, 4));
    }
    // Shares are added as whole hundredths of a percent, so there is no rounding: 60.00, 25.00 and
    // 15.00 give 6000 + 2500 + 1500 = 10000, exactly the limit. A sum below 100 % is accepted.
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
    // These read back the texts just stored and not the body, so a blank maximum is already "0".
    // The optionals are dereferenced without a test because both texts were written by the loop
    // above, which must stay before these lines.
    const qint64 min = *decimalUnits(rule.value(QLatin1String("min_fee")), 4);
    const qint64 max = *decimalUnits(rule.value(QLatin1String("max_fee")), 4);
    // The bounds are compared when there is a ceiling. With a minimum of 0.10 and a maximum of 0
    // the rule passes, since zero means no maximum; with a minimum of 5 and a maximum of 2 it is
    // refused.
    if (max > 0 && min > max)
        throw refusal(400, QStringLiteral("Le minimum dépasse le maximum."), QStringLiteral("invalid_bounds"));
    // The type is checked because toBool gives false for a value that is not a boolean: a missing
    // key or the text "true" would otherwise switch the rule off without a word.
    if (!body.value(QLatin1String("is_active")).isBool())
        throw refusal(400, QStringLiteral("L’état de la règle doit être vrai ou faux."), QStringLiteral("invalid_is_active"));
    rule.insert(QStringLiteral("is_active"), body.value(QLatin1String("is_active")).toBool());
    return rule;
}

// Overwrites the whole rule. It is an UPDATE, so the row has to exist: saveFeeRule inserts an
// empty one first, and applyFeeRule checks that it is there. Nothing is validated here; the rule
// must come from checkedFeeRule.
void writeFeeRule(SandboxStore &store, const QString &id, const QJsonObject &rule, const QString &by)
{
    // The values are bound by position and follow the order of the SET clause below, with the id
    // last for the WHERE. A new column needs its value at the same place in both.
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
    // The position column is left out, so a changed rule keeps its place in the list on the
    // finance page.
    store.exec(QStringLiteral("UPDATE admin_fee_rules SET operation_type = ?, tier_code = ?, currency = ?, fee_mode = ?,"
                              " percentage_rate = ?, fixed_amount = ?, min_fee = ?, max_fee = ?, zorvane_share_percent = ?,"
                              " partner_share_percent = ?, agency_share_percent = ?, cabine_share_percent = ?, is_active = ?,"
                              " updated_by = ?, updated_at = ? WHERE fee_rule_id = ?"),
               values);
}

// Shared by the proposal and feeRuleApplier so that the two cannot drift apart. It has to stay
// above feeRuleApplier, which is built from it when the program starts.
const QString feeRuleAction = QStringLiteral("root_fee_rule_change");

// "1,25 %" for a rate of 0.012500 (a fraction with six decimals).
QString percentText(qint64 fractionMillionths)
{
    // Hundredths of a percent: 0.012500 is 125.
    const qint64 hundredths = fractionMillionths / 100;
    // The padding keeps two decimals: 10500 millionths are 105 hundredths, giving 1 and 5, and
    // without the leading zero the result would read "1,5" instead of "1,05". Digits finer than a
    // hundredth of a percent were already cut by the division above, not rounded.
    QString text = QString::number(hundredths / 100) + u',' + QString::number(hundredths % 100).rightJustified(2, u'0');
    // The space is a no-break one, so the sign stays on the same line as its number.
    return text + QStringLiteral("\u00a0%");
}

// A type that is not in the table is shown as its own code. This matters because checkedFeeRule
// does not restrict operation_type to these five words.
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
    // Takes one amount of the rule and shows it in the rule's own currency. An amount that cannot
    // be read counts as zero, so describing a rule does not fail.
    auto money = [&](const char *key) {
        return SandboxMoney::shown(decimalUnits(rule.value(QLatin1String(key)), 4).value_or(0), currency);
    };
    const QString mode = rule.value(QLatin1String("fee_mode")).toString();
    // This function describes both sides of a change, and the rate differs in type between them: a
    // number in a rule from feeRuleRow, a text in one from checkedFeeRule. Both go through
    // decimalUnits and reach percentText as millionths.
    const QString rate = percentText(decimalUnits(rule.value(QLatin1String("percentage_rate")), 6).value_or(0));
    QStringList parts;
    if (mode == u"fixed")
        parts << QStringLiteral("Montant fixe ") + money("fixed_amount");
    else if (mode == u"mixed")
        parts << QStringLiteral("Pourcentage %1 + %2").arg(rate, money("fixed_amount"));
    else
        parts << QStringLiteral("Pourcentage ") + rate;
    // The minimum is written even when it is zero, but the maximum is left out then, because zero
    // stands for no ceiling and "maximum 0" would say the opposite.
    parts << QStringLiteral("minimum ") + money("min_fee");
    if (decimalUnits(rule.value(QLatin1String("max_fee")), 4).value_or(0) > 0)
        parts << QStringLiteral("maximum ") + money("max_fee");
    const qint64 share = decimalUnits(rule.value(QLatin1String("zorvane_share_percent")), 2).value_or(0);
    // The share is in hundredths of a percent and percentText expects millionths of a fraction,
    // hence the factor of 100: 60.00 % is 6000, becomes 600000, and is shown as "60,00 %".
    parts << QStringLiteral("part Zorvane ") + percentText(share * 100);
    if (!rule.value(QLatin1String("is_active")).toBool())
        parts << QStringLiteral("inactive");
    return parts.join(QStringLiteral(" · "));
}

// Applies the payload that saveFeeRule built; the names "changes" and "requested_by" have to match
// on both sides. The author written on the rule is the root who proposed the change, as stored in
// that payload.
void applyFeeRule(SandboxContext &c, const QString &, const QString &entityId, const QJsonObject &payload)
{
    // An UPDATE on a missing id would change nothing and raise no error, so a rule that is gone by
    // the time of the approval has to be detected here.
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
    // The whole rule is checked before the two cases part, so a proposal is held to the same
    // conditions as a rule that applies at once.
    const QJsonObject rule = checkedFeeRule(body);
    const QString id = body.value(QLatin1String("fee_rule_id")).toString();
    // An empty or missing id means a new rule.
    if (id.isEmpty()) {
        const QString created = newId();
        // The new rule goes to the end of the list. COALESCE covers an empty table, where MAX
        // gives NULL, and the first position is then 1.
        const int position = c.store().scalar(QStringLiteral("SELECT COALESCE(MAX(position), 0) + 1 FROM admin_fee_rules")).toInt();
        // The row is first inserted as an inactive shell with empty texts, and writeFeeRule then
        // fills it. That keeps the order of the values in a single place for both new and changed
        // rules, and the shell does not count as active in between.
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
    // The rule as it stands now is read before the proposal is built. It feeds the title, the
    // subtitle and the payload, so the second root can compare the two states.
    const QJsonObject before = feeRuleRow(found);
    SandboxRootApprovals::Proposal proposal;
    proposal.actionKey = feeRuleAction;
    proposal.title = QStringLiteral("Règle de frais · %1 · %2")
                         .arg(operationWord(before.value(QLatin1String("operation_type")).toString()),
                              before.value(QLatin1String("currency")).toString());
    // Both sides are written by the same function, so a difference in the words is a difference in
    // the rule.
    proposal.subtitle = QStringLiteral("Actuellement : %1. Proposé : %2.").arg(feeRuleWords(before), feeRuleWords(rule));
    proposal.requestedBy = caller.user.id;
    proposal.entityType = QStringLiteral("fee_rule");
    proposal.entityId = id;
    proposal.route = QStringLiteral("/root/finance");
    // The "changes" member is the complete checked rule that writeFeeRule will store. requested_by
    // is repeated inside the payload because applyFeeRule takes the author from there.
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
    // The course is held in ten-thousandths: 2850 becomes 28500000. Zero is refused separately,
    // since it is a readable number but not a course.
    const std::optional<qint64> reference = decimalUnits(body.value(QLatin1String("reference_rate")), 4);
    if (!reference || *reference <= 0)
        throw refusal(400, QStringLiteral("Saisissez un cours du jour positif, par exemple 2850."),
                      QStringLiteral("invalid_rate"));
    // The margin is in hundredths of a percent, so 5000 is the 50 % limit. Zero is allowed and
    // makes the selling course equal to the reference.
    const std::optional<qint64> margin = decimalUnits(body.value(QLatin1String("margin_percent")), 2);
    if (!margin || *margin > 5000)
        throw refusal(400, QStringLiteral("La majoration doit être comprise entre 0 et 50 %."), QStringLiteral("invalid_margin"));
    const QString source = body.value(QLatin1String("source")).toString().trimmed();
    if (source.isEmpty() || source.size() > 60)
        throw invalid(QStringLiteral("source"));
    // Course × (100 % + margin), halves away from zero, in 4 decimals.
    const qint64 sell = (*reference * (10000 + *margin) + 5000) / 10000;
    // This has to come before the INSERT. It has no WHERE and clears the flag on the whole table,
    // so run afterwards it would switch off the new course too. Earlier courses stay as history,
    // and finance still lists the recent ones.
    c.store().exec(QStringLiteral("UPDATE root_exchange_rates SET is_active = 0"));
    // The reference is bound twice, as the middle and as the buying course; the margin shows in
    // the selling course alone. The percentage is stored next to them, so the calculation can be
    // followed later.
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

// The order matters: saveLimit collects the amounts in this order and binds them by index, so
// max_per_transaction is amounts.at(1). Reordering the keys without changing the UPDATE would put
// amounts in the wrong columns.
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
    // The first unreadable amount stops the request and is named in the refusal. As nothing has
    // been written at this point, a refused body leaves the stored limit as it was.
    for (const char *key : limitAmountKeys) {
        const std::optional<qint64> units = decimalUnits(body.value(QLatin1String(key)), 4);
        if (!units)
            throw invalid(QString::fromLatin1(key));
        amounts << unitsText(*units, 4);
    }
    // Zero decimals means whole numbers: the count of operations and the KYC level are not
    // amounts. They are bound as integers below, while the amounts are stored as texts.
    const std::optional<qint64> count = decimalUnits(body.value(QLatin1String("max_daily_count")), 0);
    const std::optional<qint64> kyc = decimalUnits(body.value(QLatin1String("requires_kyc_level")), 0);
    if (!count)
        throw invalid(QStringLiteral("max_daily_count"));
    if (!kyc || *kyc > 3)
        throw refusal(400, QStringLiteral("Le niveau KYC va de 0 à 3."), QStringLiteral("invalid_kyc_level"));
    QString id = body.value(QLatin1String("limit_id")).toString();
    // An id that is sent has to exist. Without this test the UPDATE below would match no row and
    // the reply would still announce a saved limit.
    if (!id.isEmpty()
        && c.store().scalar(QStringLiteral("SELECT COUNT(*) FROM root_limits WHERE limit_id = ?"), {id}).toInt() == 0)
        throw refusal(404, QStringLiteral("Limite introuvable."), QStringLiteral("limit_not_found"));
    // A new limit starts as an empty row and then takes the same UPDATE as an existing one, so the
    // two cases cannot store different sets of fields. The id set here is also the one returned to
    // the caller.
    if (id.isEmpty()) {
        id = newId();
        c.store().exec(QStringLiteral("INSERT INTO root_limits (limit_id, tier_code, operation_type, currency, min_amount,"
                                      " max_per_transaction, max_daily, max_monthly, max_daily_count, requires_kyc_level)"
                                      " VALUES (?, '', '', '', '', '', '', '', 0, 0)"),
                       {id});
    }
    // No second root is involved: the new values replace the old ones right away, and updated_by
    // names the root who sent them.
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
    // Inactive rules are listed too, each with its is_active flag, in the order in which they were
    // created, since position grows with each new rule and is not changed afterwards.
    QSqlQuery fees = c.store().exec(feeColumns + QStringLiteral(" ORDER BY position"));
    while (fees.next())
        rules.append(feeRuleRow(fees));
    QJsonArray rates;
    // The ten most recent courses, newest first. Older ones that were replaced are included, and
    // is_active tells which one is in force.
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
    // The sort keeps the limits of one tier together, then those of one operation, with the
    // currencies side by side.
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
    // Operations in another state than completed are left out, so their fees are not counted as
    // collected. Currencies sort in descending order, which puts USD before CDF within a kind.
    QSqlQuery sums = c.store().exec(QStringLiteral("SELECT kind, currency, COUNT(*), SUM(amount_units), SUM(fee_units)"
                                                   " FROM operations WHERE status = 'completed' GROUP BY kind, currency"
                                                   " ORDER BY kind, currency DESC"));
    // The sums are integers in money units and become text only here, so the totals go through no
    // floating-point step. The count stays a JSON number.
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

} // namespace SandboxRootFinanceFeature
