#pragma once

// The shared money-step checks that the payment pages (exchange, checkout,
// bills, Mobile Money) pass before asking a PIN, with what these pages read
// of the session: the balance of the review's currency from the wallet and
// the account debited from the money accounts.

#include "foundation/moneystep/money_step.h"
#include "payment_context.h"

// The account debited as a review names it ("Compte principal · 2430…").
QString paymentDebitedAccount(const PaymentHolders &holders);

// The refusal of `step` before its PIN, none when it may go on. The
// available balance is the wallet's exact one for the review's currency
// when the step gives none.
std::optional<MoneyStepRefusal> paymentRefusalBeforePin(const PaymentHolders &holders, MoneyStep step);

// The step's available balance is the wallet's exact one for its review's
// currency, read within the step's press when the session has read none
// yet (a home that shows no balance: an administrator's own account), so
// that the shared check compares it with the total before the review.
void paymentReadsBalance(MoneyStep &step, const PaymentHolders &holders);

// What the shared road reads and reloads for these pages: their own
// holders (a test's fake service, or the application's).
MoneyStepContext paymentStepContext(const PaymentHolders &holders);

// A page given a scripted PIN (a test) takes the review as read and asks
// the script; without one the road shows the shared review and PIN card.
void scriptPaymentStep(MoneyStep &step, const PinAsk &ask);

// A test's answer to the road's review (it reads what the shared review
// would show, and confirms it or not), for a page given a scripted PIN.
using PaymentReviewAsk = decltype(MoneyStep::askReview);
// As above, the review answered by `review` when the test gives one.
void scriptPaymentStep(MoneyStep &step, const PinAsk &ask, const PaymentReviewAsk &review);
