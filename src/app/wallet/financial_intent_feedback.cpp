/*
 * Pairs a feedback with the WalletException it explains.
 */
#include "financial_intent_feedback.h"

// Status, error code and KYC data come from `cause`, or stay empty when it is null. The base is
// built first, so the message is read before `feedback` is moved.
FinancialIntentFeedbackException::FinancialIntentFeedbackException(FinancialIntentFeedback feedback,
                                                                   const WalletException *cause)
    : WalletException(feedback.message, cause ? cause->statusCode() : std::nullopt,
                      cause ? cause->errorCode() : std::nullopt, cause ? cause->kycData() : std::nullopt)
    , feedback_(std::move(feedback))
{
}

FinancialIntentFeedbackException::~FinancialIntentFeedbackException() = default;
