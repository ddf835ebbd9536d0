#pragma once

// The holder's side of a tier downgrade: the offer the service makes for
// the active account in one currency (eligibility, lower tiers, fee) and
// the account's request, both read strictly from the service's answer.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// A fee text: no leading zero, at most 14 integer digits, exactly four
// decimals ("0.0000" included).
bool isDowngradeFee(const OrderedJson &value);

struct DowngradeRequest {
    QString status; // pending, applied or rejected
    QString sourceTier;
    QString targetTier;
    QString targetName;
    QString fee;
    QString currency;
    std::optional<QString> reference;

    // Throws WalletDataFormatError "Demande de rétrogradation invalide."
    // unless every rule holds for `accountId`.
    static DowngradeRequest parse(const OrderedJson &value, const QString &accountId);
};

struct DowngradeTarget {
    QString code;
    QString name;
    OrderedJson maxBalanceUsd;
};

struct DowngradeOffer {
    bool eligible = false;
    QList<DowngradeTarget> targets;
    std::optional<QString> fee;
    std::optional<QDateTime> eligibleAt;
    std::optional<DowngradeRequest> request;

    // Throws WalletDataFormatError "Offre de rétrogradation invalide."
    // unless every rule holds for `accountId` and `currency`.
    static DowngradeOffer parse(const OrderedJson &answer, const QString &accountId, const QString &currency);
    DowngradeOffer withRequest(const DowngradeRequest &replacement) const;
};
