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
    Balance(double usdBalance, double cdfBalance, std::optional<QString> accountCode);

    // Throws JsonFormatError when `account_code` is neither a text nor null.
    static Balance fromJson(const OrderedJson &json);
    OrderedJson toJson() const;

    double usdBalance() const { return usdBalance_; }
    double cdfBalance() const { return cdfBalance_; }
    const std::optional<QString> &accountCode() const { return accountCode_; }
    QString accountCodeText() const { return accountCode_.value_or(QString()); }

    friend bool operator==(const Balance &, const Balance &) = default;

private:
    double usdBalance_ = 0.0;
    double cdfBalance_ = 0.0;
    std::optional<QString> accountCode_;
};

size_t qHash(const Balance &balance, size_t seed = 0);

Q_DECLARE_METATYPE(Balance)
