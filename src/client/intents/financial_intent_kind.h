#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// The kinds of money operation that run as financial intents. The order is
// the order in which a service word is looked up.
enum class FinancialIntentKind {
    transfer,
    agencyTransfer,
    payment,
    accountMigration,
    tontineContribution,
    tontineRepayment,
    billPayment,
    votePayment,
    withdrawal,
    withdrawalBeneficiary,
    exchange,
    savingsContribute,
    savingsWithdraw,
    savingsDealerPay,
    cagnotteContribute,
    cagnotteRefund,
    cagnottePayout,
    cagnotteClose,
    cagnotteCancel,
    ticketPurchase,
    ticketRefund,
    ticketPayout,
    ticketCancel,
    ticketCheckin,
    giftPurchase,
    targetedVoucherIssue,
    giftRequest,
    giftRedeem,
    giftReturn,
    giftRequestCancel,
    sharedExpenseCreate,
    sharedExpensePay,
    sharedExpenseDecline,
    sharedExpenseClose,
    familyCreate,
    familyAction,
    familyRequest,
    familyDisbursement,
    debtFund,
    debtRepay,
    rentPayment,
    reservationPayment,
    standingOrder,
    weekendPassPurchase,
    weekendPassRedeem,
    weekendPassRefund,
    mmManualSubmit,
    mmManualCancel,
    mmManualAdminAction,
    mmManualReauthorize,
    airtimePurchase,
    airtimeAction,
    airtimeCatalogAction,
    airtimeCabineAction,
    airtimeListingPolicy,
    airtimeListingPay,
};

inline constexpr int financialIntentKindCount = 56;

// Every kind, in declaration order.
const std::array<FinancialIntentKind, financialIntentKindCount> &allFinancialIntentKinds();

// The kind's service word ("transfer", "rent_pay", ...), used in stored
// records, status requests, paths and business identities.
QString financialIntentKindWire(FinancialIntentKind kind);

// The kind whose word is exactly `wire`; nothing for any other text.
std::optional<FinancialIntentKind> parseFinancialIntentKind(QStringView wire);

// The kind whose word is exactly `wire`, or `fallback` for any other text.
FinancialIntentKind financialIntentKindFromWire(QStringView wire, FinancialIntentKind fallback);

// How far an intent has got. completed, rejected and cancelled are final.
enum class FinancialIntentState {
    prepared,
    submitting,
    uncertain,
    completed,
    rejected,
    cancelled,
};

// The stored name of a state ("prepared", ...).
QString financialIntentStateName(FinancialIntentState state);
std::optional<FinancialIntentState> parseFinancialIntentState(QStringView name);
bool isFinalFinancialIntentState(FinancialIntentState state);
