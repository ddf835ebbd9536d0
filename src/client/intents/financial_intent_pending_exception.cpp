/*
 * Constructs the journal's two errors; the argument error keeps a UTF-8 copy of its message so
 * that what() returns a lasting pointer.
 */
#include "financial_intent_pending_exception.h"

FinancialIntentPendingException::FinancialIntentPendingException(QString message)
    : WalletException(std::move(message), std::nullopt, QStringLiteral("financial_intent_pending"))
{
}

FinancialIntentPendingException::~FinancialIntentPendingException() = default;

FinancialIntentArgumentError::FinancialIntentArgumentError(QString message)
    : message_(std::move(message))
    , what_(message_.toUtf8())
{
}
