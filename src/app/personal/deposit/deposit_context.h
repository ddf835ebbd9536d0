#pragma once

// What the deposit screen reads of the session, as one value compared as a
// whole: any difference means that an answer obtained under the older value
// belongs to another user, account or context and is dropped.

#include "personal/payments/payment_context.h"

#include <QString>

#include <optional>

struct DepositContext {
    std::optional<QString> accountId;
    // The active account's published number, only when the active account is
    // the source account.
    std::optional<QString> publishedAccountNumber;
    std::optional<QString> userId;
    bool authenticated = true;
    std::optional<qint64> actorBindingGeneration;
    bool hasMoneyAccounts = false;
    bool locked = false;
    bool canLoad = false;
    qint64 referenceEpoch = 2;
    std::optional<QString> userType;
    std::optional<qint64> walletGeneration;
    std::optional<qint64> contextVersion;

    // The holders of `holders` as they are now (any may be absent).
    static DepositContext read(const PaymentHolders &holders);

    // Requests may be made: the context can load, a user is known and, with
    // money accounts, the source account and its published number are known.
    bool readyForRequests() const;

    friend bool operator==(const DepositContext &, const DepositContext &) = default;
};
