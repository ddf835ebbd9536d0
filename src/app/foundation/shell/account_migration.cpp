/*
 * Answers from account data alone who may take part in a migration and which tier changes go down.
 * The eligibility check is a chain of refusals that ends in the permissions, so a missing field
 * that a test requires counts as a refusal.
 */
#include "account_migration.h"

#include "client/json/json_objects.h"

#include <QJsonValue>

#include <array>

namespace {

// Lowest first: the index is the rank that isAccountTierDowngrade() compares, so a new tier has to
// go in at its level.
constexpr std::array<QStringView, 8> tierOrder = {u"basic",    u"silver",   u"gold",  u"platinum",
                                                  u"diamond",  u"prestige", u"elite", u"divin"};

int tierRank(QStringView tier)
{
    for (std::size_t i = 0; i < tierOrder.size(); ++i) {
        if (tierOrder[i] == tier)
            return int(i);
    }
    return -1;
}

} // namespace

bool isPrivateAccountTier(QStringView tier)
{
    return tier == u"prestige" || tier == u"elite" || tier == u"divin";
}

bool canUseCustomerAccountMigration(const std::optional<QJsonObject> &account,
                                    const std::optional<QString> &userId, bool personalOnly,
                                    const AccountMigrationOptions &options)
{
    // Without an account the wallet decides; a personal tier that is not set does not refuse.
    if (!account) {
        return options.hasPersonalWallet
            && (options.allowPrivateTier || !options.personalTier || !isPrivateAccountTier(*options.personalTier));
    }
    const QJsonObject &a = *account;
    const QString holderType = a.value(u"holder_type").toString();
    if (holderType != u"user" && holderType != u"organization" && holderType != u"merchant")
        return false;
    if (holderType == u"user") {
        const QString holderId = jsonTextOrNumber(a.value(u"holder_id"));
        // An empty user id is refused outright, so it cannot equal an empty holder id.
        if (!userId || userId->isEmpty() || holderId != *userId)
            return false;
    }
    if (personalOnly && holderType != u"user")
        return false;
    const QJsonValue owned = a.value(u"is_zorvane_owned");
    // Both true and the number 1 count as owned.
    if (owned == QJsonValue(true) || (owned.isDouble() && owned.toDouble() == 1))
        return false;
    if (a.value(u"reserve_status").toString() == u"converted")
        return false;
    if (a.value(u"status").toString() != u"active")
        return false;
    if (a.value(u"administrative_hold") == QJsonValue(true))
        return false;
    if (!options.allowPrivateTier && isPrivateAccountTier(jsonTextOrNumber(a.value(u"tier_code"))))
        return false;
    const QJsonValue permissions = a.value(u"permissions");
    if (!permissions.isObject())
        return false;
    const QJsonObject granted = permissions.toObject();
    // Both have to be the JSON value true; 1 or "true" does not grant.
    return granted.value(u"approve") == QJsonValue(true) && granted.value(u"spend") == QJsonValue(true);
}

bool isAccountTierDowngrade(QStringView current, QStringView target)
{
    const int from = tierRank(current);
    const int to = tierRank(target);
    // Gold (2) to silver (1) is a downgrade; an equal tier is not, and an unknown one (-1) on
    // either side gives false.
    return from >= 0 && to >= 0 && to < from;
}

QString downgradeReceiptSourceTier(QStringView tier)
{
    if (isPrivateAccountTier(tier))
        return QStringLiteral("premium");
    return tier.toString();
}
