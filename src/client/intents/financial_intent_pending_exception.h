#pragma once

#include "client/core/wallet_exception.h"

// The journal's refusal of an operation that is already recorded or still
// open: code financial_intent_pending, no HTTP status.
class FinancialIntentPendingException : public WalletException
{
public:
    explicit FinancialIntentPendingException(QString message);
    ~FinancialIntentPendingException() override;
};

// A call to the journal made with an argument outside its range (for
// example a negative history offset).
class FinancialIntentArgumentError : public std::exception
{
public:
    explicit FinancialIntentArgumentError(QString message);
    const QString &message() const { return message_; }
    const char *what() const noexcept override { return what_.constData(); }

private:
    QString message_;
    QByteArray what_;
};
