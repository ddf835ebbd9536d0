#pragma once

// The account-level rules shared by the account rules page: the published
// tier records read from the dashboard, the catalog entries, the limit
// entries of the active account, the migration candidates and the lines of
// the migration quote card. Pure functions over the service's JSON.

#include "client/json/ordered_json.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// One published tier: an entry of the dashboard's `account_tiers`.
struct AccountTierRule {
    QString code;
    QString name;
    std::optional<qint64> rank;
    OrderedJson ceilingUsd;
    OrderedJson upgradeFeeUsd;

    // basic, silver, gold, platinum and diamond: the tiers offered for a
    // self-service change.
    bool isPublic() const;

    // None unless `tier_code` and `tier_name` are both texts.
    static std::optional<AccountTierRule> fromJson(const OrderedJson &entry);
};

namespace TierRules {

// The entries whose code and name are texts, in the service's order.
QList<AccountTierRule> rules(const QList<OrderedJson> &entries);
// A whole number from a value's text form ("3" and 3 give 3, 3.0 gives none).
std::optional<qint64> wholeNumber(const OrderedJson &value);

// "12.50 USD", "1500 CDF": rounded, no grouping, a point. Every currency
// other than exactly "CDF" reads as USD.
QString formatMoney(QStringView currency, double amount);
// Follows `path` through objects (0 when a step is not an object), then
// reads the value as a real number (0 when it is none).
double readNestedNumber(const OrderedJson &source, const QStringList &path);
double numberOf(const OrderedJson &value);
// An exact amount of a JSON value in the French style ("— USD" for none).
QString moneyText(const OrderedJson &value, QStringView currency);

// The catalog: one entry a tier, every tier as sent.
// {id, title, subtitle, rows: [{label, value}], note, groups: [{heading, rows}]}
QVariantList catalogEntries(const QList<OrderedJson> &tiers);

// The limits of the active account.
QStringList limitCurrencies(const QList<OrderedJson> &limits);
QString shownLimitCurrency(const QStringList &currencies, const QString &chosen, const QString &display);
QString operationLabel(const QString &operationType);
// {id, title, subtitle, lines}
QVariantList limitEntries(const QList<OrderedJson> &limits, const QString &shown, qint64 generation);

// The tiers the active account may move to (or review, for gold, platinum
// and diamond), in list order; none without a current rank.
QList<AccountTierRule> candidates(const QList<AccountTierRule> &rules, const QString &currentCode,
                                  std::optional<qint64> currentRank);
// The candidates ranked above the current tier, lowest rank first.
QList<AccountTierRule> higherOffers(const QList<AccountTierRule> &candidates, qint64 currentRank);
// "Silver", "Gold", "Platinum", "Diamant", else the tier name.
QString offerDisplayName(const AccountTierRule &rule);

// The quote card. {lines: [{kind: "row"|"status", label, value, tone}],
// consentVisible, consentTitle, consentSubtitle, confirmLabel, canConfirm}
struct QuoteCardInput {
    OrderedJson quote;
    QString tierName;
    QString currency;
    bool consent = false;
    bool migrating = false;
    std::optional<QString> confirmLabel;
};
QVariantMap quoteCard(const QuoteCardInput &input);

} // namespace TierRules
