#pragma once

#include "client/json/ordered_json.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

#include <optional>

// The answer of the balance request: both currencies as display amounts.
class Balance
{
    Q_GADGET
    Q_PROPERTY(double usdBalance READ usdBalance CONSTANT)
    Q_PROPERTY(double cdfBalance READ cdfBalance CONSTANT)
    Q_PROPERTY(QString accountCode READ accountCodeText CONSTANT)

public:
    Balance() = default;
    Balance(double usdBalance, double cdfBalance, std::optional<QString> accountCode,
            std::optional<QString> exactUsd = std::nullopt, std::optional<QString> exactCdf = std::nullopt);

    // Throws JsonFormatError when `account_code` is neither a text nor null.
    static Balance fromJson(const OrderedJson &json);
    OrderedJson toJson() const;

    double usdBalance() const { return usdBalance_; }
    double cdfBalance() const { return cdfBalance_; }
    const std::optional<QString> &accountCode() const { return accountCode_; }
    // The balances as the service wrote them (exact decimal texts), absent
    // when they were not plain decimals.
    const std::optional<QString> &exactUsdBalance() const { return exactUsd_; }
    const std::optional<QString> &exactCdfBalance() const { return exactCdf_; }
    QString accountCodeText() const { return accountCode_.value_or(QString()); }

    // The same values are the same balance, however the service wrote them.
    friend bool operator==(const Balance &a, const Balance &b)
    {
        return a.usdBalance_ == b.usdBalance_ && a.cdfBalance_ == b.cdfBalance_ && a.accountCode_ == b.accountCode_;
    }

private:
    double usdBalance_ = 0.0;
    double cdfBalance_ = 0.0;
    std::optional<QString> accountCode_;
    std::optional<QString> exactUsd_;
    std::optional<QString> exactCdf_;
};

size_t qHash(const Balance &balance, size_t seed = 0);

Q_DECLARE_METATYPE(Balance)
