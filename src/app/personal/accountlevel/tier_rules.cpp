/*
 * Turns the service's JSON on account tiers, limits and migration quotes into typed rules, French
 * labels and variant maps ready to show. Tier records go from rules, which drops malformed
 * entries, to candidates, which picks by rank, and on to higherOffers, which sorts what lies above
 * the current tier. Limits go from limitCurrencies through shownLimitCurrency to limitEntries,
 * while catalogEntries and quoteCard each build their result in one pass. Amounts take two paths:
 * moneyText hands on the decimal text untouched, and formatMoney rounds a double. Nothing is kept
 * between calls except constant static tables and patterns.
 */
#include "tier_rules.h"

#include "foundation/shell/exact_money.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Treats a missing key, an explicit null and a non-object parent alike, so callers need one test
// to leave out a line. The pointer comes from the object's own find, so the object must outlive
// its use; callers keep it in a named local or a reference.
const OrderedJson *present(const OrderedJson &object, QStringView key)
{
    const OrderedJson *value = object.isObject() ? object.find(key) : nullptr;
    return value && !value->isNull() ? value : nullptr;
}

QVariantMap row(const QString &label, const QString &value)
{
    return {{QStringLiteral("kind"), QStringLiteral("row")}, {QStringLiteral("label"), label},
            {QStringLiteral("value"), value}};
}

// The text goes under "label", as in row, but there is a "tone" in place of "value"; a reader must
// look at "kind" before it picks keys.
QVariantMap status(const QString &tone, const QString &text)
{
    return {{QStringLiteral("kind"), QStringLiteral("status")}, {QStringLiteral("label"), text},
            {QStringLiteral("tone"), tone}};
}

// Pairs a JSON field with its French label. The order of a list of these is the order of the lines
// shown. The key is a view that owns nothing, so it must point at text that lives on, as the
// literals used here do.
struct AmountKey {
    QStringView key;
    QString label;
};

} // namespace

// The comparison is exact and case-sensitive: "gold" passes, "Gold" does not. candidates relies on
// it to keep tiers with other codes out of the offers.
bool AccountTierRule::isPublic() const
{
    return code == u"basic" || code == u"silver" || code == u"gold" || code == u"platinum" || code == u"diamond";
}

std::optional<AccountTierRule> AccountTierRule::fromJson(const OrderedJson &entry)
{
    if (!entry.isObject())
        return std::nullopt;
    const OrderedJson code = entry.value(u"tier_code");
    const OrderedJson name = entry.value(u"tier_name");
    if (!code.isString() || !name.isString())
        return std::nullopt;
    AccountTierRule rule;
    rule.code = code.toString();
    rule.name = name.toString();
    // A rank that is absent or not whole does not reject the record; it stays without a rank, and
    // the functions that compare ranks choose their own fallback for it.
    rule.rank = TierRules::wholeNumber(entry.value(u"rank_order"));
    // Both amounts stay as JSON values, so no digit is lost to a floating-point conversion when
    // the rule is built.
    rule.ceilingUsd = entry.value(u"max_wallet_balance_usd");
    rule.upgradeFeeUsd = entry.value(u"upgrade_fee_usd");
    return rule;
}

namespace TierRules {

QList<AccountTierRule> rules(const QList<OrderedJson> &entries)
{
    QList<AccountTierRule> list;
    for (const OrderedJson &entry : entries)
        if (std::optional<AccountTierRule> rule = AccountTierRule::fromJson(entry))
            list.append(*rule);
    return list;
}

// Works on the text form, so a quoted and a bare number take the same path. The pattern must cover
// the whole trimmed text: " +3 " gives 3, while "3 USD" and an empty text give none.
std::optional<qint64> wholeNumber(const OrderedJson &value)
{
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    const QString text = value.scalarText().trimmed();
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    // The pattern sets no limit on length, so the conversion can still fail: "9223372036854775808"
    // is one above the largest qint64 and gives none instead of a wrapped value.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString formatMoney(QStringView currency, double amount)
{
    // CDF is shown without decimals and std::round takes halves away from zero, so 1499.5 becomes
    // "1500 CDF".
    if (currency == u"CDF")
        return QString::number(std::round(amount), 'f', 0) + QStringLiteral(" CDF");
    return QString::number(amount, 'f', 2) + QStringLiteral(" USD");
}

double numberOf(const OrderedJson &value)
{
    bool ok = false;
    const double number = value.isNumber() ? value.numberText().toDouble(&ok) : value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

double readNestedNumber(const OrderedJson &source, const QStringList &path)
{
    // Works on a copy that is replaced at each step, so the source is untouched. The object test
    // comes before each lookup but not after the last one, where numberOf decides; an empty path
    // therefore reads the source itself.
    OrderedJson current = source;
    for (const QString &key : path) {
        if (!current.isObject())
            return 0;
        current = current.value(key);
    }
    return numberOf(current);
}

// Only texts and numbers hand on their scalar text. Null, booleans, objects and arrays become an
// empty text, so they show as no amount instead of as a misleading figure.
QString moneyText(const OrderedJson &value, QStringView currency)
{
    return financialMoneyText(value.isString() || value.isNumber() ? value.scalarText() : QString(), currency);
}

QVariantList catalogEntries(const QList<OrderedJson> &tiers)
{
    const QList<AmountKey> limitKeys = {{u"max_amount", QStringLiteral("Par opération")},
                                        {u"daily_amount_limit", QStringLiteral("Par jour")},
                                        {u"weekly_amount_limit", QStringLiteral("Par semaine")},
                                        {u"monthly_amount_limit", QStringLiteral("Par mois")},
                                        {u"yearly_amount_limit", QStringLiteral("Par année")}};
    QVariantList entries;
    for (const OrderedJson &tier : tiers) {
        if (!tier.isObject())
            continue;
        // The two fee rows are there for every tier object, even when the amounts are missing; the
        // rows of the limit groups below appear only for fields that are present.
        QVariantList rows{
            row(QStringLiteral("Frais uniques de passage à ce niveau"), moneyText(tier.value(u"upgrade_fee_usd"), u"USD")),
            row(QStringLiteral("Mensualité en cas de souscription"), moneyText(tier.value(u"monthly_fee_usd"), u"USD"))};
        QVariantList groups;
        const OrderedJson limits = tier.value(u"limits");
        if (limits.isArray()) {
            for (const OrderedJson &limit : limits.elements()) {
                // Groups are limited to ceilings counted in USD equivalent, which is what allows
                // the headings and moneyText below to name USD without reading the limit's own
                // currency.
                if (!limit.isObject() || limit.value(u"currency_mode").toString() != u"usd_equivalent")
                    continue;
                const QString operation = limit.value(u"operation_type").toString();
                if (operation != u"transfer" && operation != u"receive")
                    continue;
                QVariantList groupRows;
                // A null or absent ceiling adds no row, so a limit with just a daily amount gives
                // a group with the single row "Par jour".
                for (const AmountKey &key : limitKeys)
                    if (const OrderedJson *value = present(limit, key.key))
                        groupRows.append(row(key.label, moneyText(*value, u"USD")));
                groups.append(QVariantMap{
                    {QStringLiteral("heading"), operation == u"receive" ? QStringLiteral("Réceptions entrantes · USD équivalent")
                                                                        : QStringLiteral("Transferts sortants · USD équivalent")},
                    {QStringLiteral("rows"), groupRows}});
            }
        }
        // The type is tested first, so a text such as "true" does not bring up the note; a real
        // JSON true is needed.
        const bool businessDocs = tier.value(u"requires_business_docs").isBool()
            && tier.value(u"requires_business_docs").toBool();
        // Every entry carries the same keys. A tier without a limits array gets an empty group
        // list, and one without the document flag gets an empty note.
        entries.append(QVariantMap{
            {QStringLiteral("id"), QStringLiteral("published-tier-") + tier.value(u"tier_code").scalarText()},
            {QStringLiteral("title"), tier.value(u"tier_name").scalarText()},
            {QStringLiteral("subtitle"),
             QStringLiteral("Solde maximal : ") + moneyText(tier.value(u"max_wallet_balance_usd"), u"USD")},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("note"),
             businessDocs ? QStringLiteral("Certaines opérations de ce niveau peuvent exiger une vérification renforcée "
                                           "ou un dossier professionnel.")
                          : QString()},
            {QStringLiteral("groups"), groups}});
    }
    return entries;
}

// Keeps the order of first appearance and drops blanks and repeats: limits in USD, CDF, USD give
// [USD, CDF]. That order matters, because shownLimitCurrency falls back to the first item.
QStringList limitCurrencies(const QList<OrderedJson> &limits)
{
    QStringList currencies;
    for (const OrderedJson &limit : limits) {
        const QString currency = limit.value(u"currency").scalarText();
        if (!currency.isEmpty() && !currencies.contains(currency))
            currencies.append(currency);
    }
    return currencies;
}

// The chosen currency wins if a limit uses it, then the display currency, then the first in the
// list. With [USD, CDF], a stale choice "EUR" and display "CDF" give "CDF". For an empty list,
// value(0) returns an empty text where an index would be out of range.
QString shownLimitCurrency(const QStringList &currencies, const QString &chosen, const QString &display)
{
    if (!chosen.isEmpty() && currencies.contains(chosen))
        return chosen;
    if (currencies.contains(display))
        return display;
    return currencies.value(0);
}

QString operationLabel(const QString &operationType)
{
    static const QHash<QString, QString> labels = {
        {QStringLiteral("deposit"), QStringLiteral("Dépôt")},
        {QStringLiteral("withdrawal"), QStringLiteral("Retrait")},
        {QStringLiteral("withdraw"), QStringLiteral("Retrait")},
        {QStringLiteral("transfer"), QStringLiteral("Transfert")},
        {QStringLiteral("receive"), QStringLiteral("Réception")},
        {QStringLiteral("merchant_payment"), QStringLiteral("Paiement marchand")},
        {QStringLiteral("exchange"), QStringLiteral("Change")},
        {QStringLiteral("agency_transfer"), QStringLiteral("Transfert en agence")},
        {QStringLiteral("bank_withdrawal"), QStringLiteral("Retrait bancaire")}};
    // An operation type not in the table is shown as its own code, so a new type from the service
    // still gets a title.
    return labels.value(operationType, operationType);
}

QVariantList limitEntries(const QList<OrderedJson> &limits, const QString &shown, qint64 generation)
{
    const QList<AmountKey> amountKeys = {{u"min_amount", QStringLiteral("Minimum")},
                                         {u"daily_amount_limit", QStringLiteral("Par jour")},
                                         {u"weekly_amount_limit", QStringLiteral("Par semaine")},
                                         {u"monthly_amount_limit", QStringLiteral("Par mois")},
                                         {u"yearly_amount_limit", QStringLiteral("Par année")}};
    QVariantList entries;
    for (const OrderedJson &limit : limits) {
        const QString currency = limit.value(u"currency").scalarText();
        const bool shared = limit.value(u"currency_mode").toString() == u"usd_equivalent";
        // A shared ceiling passes whatever currency is shown, because it also binds operations in
        // the other one. With CDF shown, a USD-equivalent transfer limit in USD stays in the list.
        if (currency != shown && !shared)
            continue;
        const QString operation = limit.value(u"operation_type").scalarText();
        QStringList lines;
        // Amounts are labelled with the limit's own currency, not the shown one; the two can
        // differ for a shared ceiling.
        for (const AmountKey &key : amountKeys)
            if (const OrderedJson *value = present(limit, key.key))
                lines.append(key.label + QStringLiteral(" : ") + moneyText(*value, currency));
        if (const OrderedJson *count = present(limit, u"daily_count_limit"))
            lines.append(QStringLiteral("Nombre par jour : ") + count->scalarText());
        if (shared)
            lines.append(QStringLiteral("USD et FC partagent ce plafond. Toutes les limites s’appliquent ensemble ; "
                                        "une semaine peut chevaucher deux mois."));
        if (const OrderedJson *zone = present(limit, u"period_timezone"))
            lines.append(QStringLiteral("Périodes civiles · ") + zone->scalarText());
        // The maximum per operation goes to the subtitle, which is why the key list above leaves
        // it out. The generation opens the id, as in "7-deposit-CDF", so entries of different
        // generations do not share one.
        const OrderedJson *max = present(limit, u"max_amount");
        entries.append(QVariantMap{
            {QStringLiteral("id"), QString::number(generation) + u'-' + operation + u'-' + currency},
            {QStringLiteral("title"), operationLabel(operation) + QStringLiteral(" · ") + currency
                                          + (shared ? QStringLiteral(" équivalent") : QString())},
            {QStringLiteral("subtitle"), max ? QStringLiteral("Par opération : ") + moneyText(*max, currency) : QString()},
            {QStringLiteral("lines"), lines}});
    }
    return entries;
}

QList<AccountTierRule> candidates(const QList<AccountTierRule> &rules, const QString &currentCode,
                                  std::optional<qint64> currentRank)
{
    QList<AccountTierRule> list;
    if (!currentRank)
        return list;
    // Holders of these three tiers also get their own tier back as a candidate; basic and silver
    // holders see strictly higher ranks.
    const bool reviewable = currentCode == u"gold" || currentCode == u"platinum" || currentCode == u"diamond";
    for (const AccountTierRule &rule : rules) {
        if (!rule.isPublic())
            continue;
        // An unranked rule counts as -1, so it is not above a current rank of 0 or more. The code
        // test is separate, so the holder's own reviewable tier stays even without a rank. From
        // gold at rank 3, ranks 1 to 5 leave gold, 4 and 5.
        if (rule.rank.value_or(-1) > *currentRank || (reviewable && rule.code == currentCode))
            list.append(rule);
    }
    return list;
}

QList<AccountTierRule> higherOffers(const QList<AccountTierRule> &candidates, qint64 currentRank)
{
    QList<AccountTierRule> list;
    // A tier that candidates kept for review drops out here when its rank merely equals the
    // current one. A missing rank counts as 0, both here and in the sort.
    for (const AccountTierRule &rule : candidates)
        if (rule.rank.value_or(0) > currentRank)
            list.append(rule);
    // The stable sort leaves tiers of equal rank in the service's order.
    std::stable_sort(list.begin(), list.end(), [](const AccountTierRule &a, const AccountTierRule &b) {
        return a.rank.value_or(0) < b.rank.value_or(0);
    });
    return list;
}

QString offerDisplayName(const AccountTierRule &rule)
{
    if (rule.code == u"silver")
        return QStringLiteral("Silver");
    if (rule.code == u"gold")
        return QStringLiteral("Gold");
    if (rule.code == u"platinum")
        return QStringLiteral("Platinum");
    if (rule.code == u"diamond")
        return QStringLiteral("Diamant");
    return rule.name;
}

// Builds the lines in reading order, then the consent and the button. The flags come straight from
// the quote; the balance is not compared with the fee here.
QVariantMap quoteCard(const QuoteCardInput &input)
{
    const OrderedJson &quote = input.quote;
    const QString &currency = input.currency;
    const OrderedJson fee = quote.value(u"fee");
    const double balance = numberOf(quote.value(u"balance"));
    const bool canPay = quote.value(u"can_pay_fee").toBool(false);
    const bool requirementsMet = quote.value(u"requirements_met").toBool(false);
    const bool fits = quote.value(u"balance_fits_target").toBool(false);
    // Falls back to an empty object and keeps it in a named local, since the pointers that present
    // returns below are read from it.
    const OrderedJson terms = quote.value(u"monthly_terms").isObject() ? quote.value(u"monthly_terms") : OrderedJson::object();
    const OrderedJson *monthlyValue = present(terms, u"monthly_amount");
    const QString monthly = monthlyValue ? monthlyValue->scalarText() : QStringLiteral("0.0000");
    const QString mode = terms.value(u"change_mode").toString();
    const bool feeOnly = mode == u"fee_only_upgrade";
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    // Looks for a nonzero digit in the text instead of converting it: "0.0000" has none, "0.0050"
    // has one. A fee-only upgrade turns billing off even when the terms carry a monthly amount,
    // and with it the need for consent.
    const bool monthlyBilling = !feeOnly && monthly.contains(nonZero);
    const bool scheduled = mode == u"scheduled";
    const OrderedJson *termsCurrencyValue = present(terms, u"currency");
    const QString termsCurrency = termsCurrencyValue ? termsCurrencyValue->scalarText() : currency;
    // Consent counts only when a monthly charge is due; the other three conditions must hold in
    // any case. The migrating flag is added at the end, so it disables the button without changing
    // the lines.
    const bool canConfirm = canPay && requirementsMet && fits && (!monthlyBilling || input.consent);

    QVariantList lines;
    const OrderedJson label = quote.value(u"source_account_label");
    if (label.isString() && !label.toString().trimmed().isEmpty())
        lines.append(row(QStringLiteral("Compte concerné"), label.toString()));
    const OrderedJson target = quote.value(u"target_tier");
    if (const OrderedJson *ceiling = present(target, u"max_wallet_balance_usd"))
        lines.append(row(QStringLiteral("Plafond de solde du niveau cible"), moneyText(*ceiling, u"USD")));
    // Without a fee object the nested read ends at 0, so the row shows "0 CDF" or "0.00 USD"
    // instead of being left out.
    lines.append(row(QStringLiteral("Frais de changement"),
                     fee.isObject() ? moneyText(fee.value(u"amount"), currency)
                                    : formatMoney(currency, readNestedNumber(quote, {QStringLiteral("fee"), QStringLiteral("amount")}))));
    if (monthlyBilling) {
        const OrderedJson *initial = present(terms, u"initial_monthly_amount");
        lines.append(row(QStringLiteral("Premier mois aujourd’hui"),
                         financialMoneyText(initial ? initial->scalarText() : QStringLiteral("0.0000"), termsCurrency)));
        // Monthly figures use the currency of the terms, which falls back to the card's currency
        // when the terms name none.
        lines.append(row(QStringLiteral("Puis chaque mois"), financialMoneyText(monthly, termsCurrency)));
    }
    if (const OrderedJson *total = present(quote, u"required_amount"))
        lines.append(row(QStringLiteral("Total aujourd’hui"), moneyText(*total, currency)));
    if (feeOnly)
        lines.append(status(QStringLiteral("primary"),
                            QStringLiteral("Paiement unique, sans prélèvement mensuel pour ce changement de niveau.")));
    if (scheduled) {
        const OrderedJson *when = present(terms, u"scheduled_effective_at");
        lines.append(status(QStringLiteral("primary"),
                            when ? QStringLiteral("Changement prévu le ") + when->scalarText()
                                       + QStringLiteral(". Aucun nouveau mois n’est prélevé aujourd’hui.")
                                 : QStringLiteral("Changement programmé. Aucun nouveau mois n’est prélevé aujourd’hui.")));
    }
    lines.append(row(QStringLiteral("Solde disponible"), formatMoney(currency, balance)));
    if (!requirementsMet) {
        // Scalar items are joined as text and other items as their JSON, so none is dropped:
        // ["id_card","selfie"] ends the message with "(id_card, selfie)". An empty or absent list
        // leaves the message without brackets.
        QStringList missing;
        const OrderedJson list = quote.value(u"missing_requirements");
        if (list.isArray())
            for (const OrderedJson &item : list.elements())
                missing.append(item.isString() || item.isNumber() || item.isBool() ? item.scalarText()
                                                                                     : QString::fromUtf8(item.serialize()));
        QString text = QStringLiteral("Vérification d’identité à compléter");
        if (!missing.isEmpty())
            text += QStringLiteral(" (") + missing.join(QStringLiteral(", ")) + u')';
        lines.append(status(QStringLiteral("warning"), text));
    }
    // This test and the one on payment are independent of the identity check, so a quote can show
    // all three messages at once.
    if (!fits)
        lines.append(status(QStringLiteral("warning"), QStringLiteral("Le solde actuel dépasse le plafond du niveau cible.")));
    if (!canPay)
        lines.append(status(QStringLiteral("danger"), QStringLiteral("Solde insuffisant pour payer les frais")));

    // The mode outranks the caller's label: a scheduled change to Gold reads "Programmer Gold"
    // even when confirmLabel is set. The caller's label, or "Passer à Gold" without one, applies
    // to the remaining modes.
    QString confirm;
    if (scheduled)
        confirm = QStringLiteral("Programmer ") + input.tierName;
    else if (mode == u"subscription_enrollment")
        confirm = QStringLiteral("Activer l’abonnement ") + input.tierName;
    else
        confirm = input.confirmLabel.value_or(QStringLiteral("Passer à ") + input.tierName);

    return {{QStringLiteral("lines"), lines},
            {QStringLiteral("consentVisible"), monthlyBilling},
            {QStringLiteral("consentTitle"), QStringLiteral("J’accepte ") + financialMoneyText(monthly, termsCurrency)
                                                 + QStringLiteral(" par mois sur ce compte.")},
            {QStringLiteral("consentSubtitle"),
             QStringLiteral("Renouvellement avec mandat. Les conditions et factures sont consultables dans Facturation.")},
            {QStringLiteral("confirmLabel"), confirm},
            {QStringLiteral("canConfirm"), canConfirm && !input.migrating}};
}

} // namespace TierRules
