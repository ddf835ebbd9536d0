#include "financial_intent_feedback.h"

FinancialIntentFeedbackException::FinancialIntentFeedbackException(FinancialIntentFeedback feedback,
                                                                   const WalletException *cause)
    // Only a refusal keeps the cause's status: an open outcome (a 409 or a
    // 5xx whose record could not be read) is no answer to the page.
    : WalletException(feedback.message,
                      cause && feedback.status == OperationOutcomeStatus::Rejected ? cause->statusCode() : std::nullopt,
                      cause ? cause->errorCode() : std::nullopt, cause ? cause->kycData() : std::nullopt)
    , feedback_(std::move(feedback))
{
}

FinancialIntentFeedbackException::~FinancialIntentFeedbackException() = default;
