/*
 * Holds the one list of step names and the membership test over it. isKnown reads the same list
 * that all() returns, so an entry there is what makes a name pass the test. The order of the
 * entries has no effect on the answer.
 */
#include "foundation/moneystep/money_step.h"

// The table of the program's money steps: a step runs only under one of
// these names.

namespace MoneyStepNames {

const QStringList &all()
{
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // reference that is returned. A name constant left out of this list is unknown to isKnown,
    // even where other code uses it.
    static const QStringList names{
        personalTransfer,  personalExchange,    savingsDeposit,   savingsWithdrawal, billPayment,
        mobileMoney,       merchantCheckout,    tontineContribution, tontinePayout,  potContribution,
        escrow,            groupPurchase,       cashDeposit,      cashWithdrawal,    agencyIntlTransfer,
        agencyPayout,      bankTicket,          payroll,          manualMobileMoney, rootDepositControl,
        rootBankDepositControl, rootDotation, rootSalary, manualBillPayment, mobileMoneyCancel, mobileMoneyReconfirm,
        billCancellation,  potRefund,
        agencyNationalTransfer,
        commerceAirtime,   commerceInstitution,
        businessBilling,   rootPartnerBankFee,
        bankDeposit,   cabinePartnerInvoice,
        potPayout,
        ticketPurchase,    drawTokens,
        cashWithdrawalTicket,
        tournamentStake,
        organizationCounterPayment, organizationWithdrawal,
        commerceRent,
        cabinePickup,
        loanRepayment, loanFunding,
        weekendPassPurchase,
        standingOrder,
        cabineDepositRequest, cabineDepositApproval,
        reservationPayment,
        commerceAirtimeCancel, commerceAirtimeReconfirm,
        tontineCancellation,
        sharedExpensePart,
        rootReversal, payrollCancel,
        ticketRefund, ticketPayout, tournamentRefund,
        votePayment,
        historyTransferCancel,
        householdPayment, goalDealerPayment,
        escrowRelease, escrowCancel, groupPurchaseCancel,
        cabineAirtimeDelivery, cabineAirtimeFailure,
        tournamentPayout,
        weekendPassRefund, weekendPassRedeem,
        cabineCashSending, cabineHandover, cabineRestitution,
        manualDecision,
        cabineAirtimeListing,
        statementPurchase,
        voucherBatchIssue,
        structureActivation,
        structureFunding,
        voucherHandover, voucherClaimClose,
        giftPurchase, giftPayment, giftReturn,
    };
    return names;
}

bool isKnown(const QString &name)
{
    // An exact, case-sensitive comparison over the list: a listed name written with other capitals
    // or a stray space does not match its entry.
    return all().contains(name);
}

} // namespace MoneyStepNames
