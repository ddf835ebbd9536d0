#pragma once

#include "client/core/wallet_exception.h"
#include "client/intents/financial_intent.h"
#include "client/outcomes/operation_outcome.h"
#include "foundation/receipts/confirmed_receipt.h"

#include <QString>

#include <optional>

// One notice about one financial intent, as the feedback host shows it.
struct FinancialIntentFeedback {
    QString intentKey;
    FinancialIntentScope scope;
    OperationOutcomeStatus status = OperationOutcomeStatus::Uncertain;
    QString message;
    // The outcome was found by a verification, not read from the answer.
    bool recovered = false;
    // Only for a confirmed notice of an intent that yields a receipt.
    std::optional<ConfirmedReceipt> receipt;
};

// Raised by FinancialIntentProvider::execute when its failure produced a
// published notice: the screen knows the notice has already been shown.
// Message, code and identity data are those of the cause; its status too
// when the notice is a refusal.
class FinancialIntentFeedbackException : public WalletException
{
public:
    FinancialIntentFeedbackException(FinancialIntentFeedback feedback, const WalletException *cause);
    ~FinancialIntentFeedbackException() override;

    const FinancialIntentFeedback &feedback() const { return feedback_; }

private:
    FinancialIntentFeedback feedback_;
};
