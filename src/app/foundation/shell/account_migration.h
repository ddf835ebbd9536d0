#pragma once

// Rules of account migration and tier downgrade.

#include <QJsonObject>
#include <QString>
#include <QStringView>

#include <optional>

struct AccountMigrationOptions {
    bool allowPrivateTier = false;
    bool hasPersonalWallet = false;
    std::optional<QString> personalTier = std::nullopt;
};

// Whether the money account (or, without one, the personal wallet) may take
// part in an account migration.
bool canUseCustomerAccountMigration(const std::optional<QJsonObject> &account,
                                    const std::optional<QString> &userId, bool personalOnly,
                                    const AccountMigrationOptions &options);
// Without options. An overload rather than a `= {}` default: the options
// are an aggregate, which GCC 12 destroys twice when a call that omits them
// sits in a co_await statement.
inline bool canUseCustomerAccountMigration(const std::optional<QJsonObject> &account,
                                           const std::optional<QString> &userId, bool personalOnly)
{
    return canUseCustomerAccountMigration(account, userId, personalOnly, AccountMigrationOptions());
}

// True when `target` is a known tier below `current`.
bool isAccountTierDowngrade(QStringView current, QStringView target);

// The source tier shown on a downgrade receipt: the private tiers read
// "premium".
QString downgradeReceiptSourceTier(QStringView tier);

// prestige, elite and divin.
bool isPrivateAccountTier(QStringView tier);
