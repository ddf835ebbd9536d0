/*
 * Translates kinds and states of financial intents to and from the words used for them in stored
 * or exchanged text. Two constant tables drive it: writing indexes a table by the enum value,
 * reading searches it for an exact, case-sensitive match. Both tables must therefore follow the
 * declaration order of their enum. Changing an existing word would make text already written with
 * it unreadable.
 */
#include "financial_intent_kind.h"

namespace {

// One row of the table. The view points at a string literal, so it stays valid for the whole run.
struct KindWord {
    FinancialIntentKind kind;
    QStringView wire;
};

// The words cannot be derived from the enumerators: rentPayment is written rent_pay and
// reservationPayment reservation_pay. A new kind needs its row at the same position as in the
// enum.
constexpr KindWord kindWords[] = {
    {FinancialIntentKind::transfer, u"transfer"},
    {FinancialIntentKind::agencyTransfer, u"agency_transfer"},
    {FinancialIntentKind::payment, u"payment"},
    {FinancialIntentKind::accountMigration, u"account_migration"},
    {FinancialIntentKind::tontineContribution, u"tontine_contribution"},
    {FinancialIntentKind::tontineRepayment, u"tontine_repayment"},
    {FinancialIntentKind::billPayment, u"bill_payment"},
    {FinancialIntentKind::votePayment, u"vote_payment"},
    {FinancialIntentKind::withdrawal, u"withdrawal"},
    {FinancialIntentKind::withdrawalBeneficiary, u"withdrawal_beneficiary"},
    {FinancialIntentKind::exchange, u"exchange"},
    {FinancialIntentKind::savingsContribute, u"savings_contribute"},
    {FinancialIntentKind::savingsWithdraw, u"savings_withdraw"},
    {FinancialIntentKind::savingsDealerPay, u"savings_dealer_pay"},
    {FinancialIntentKind::cagnotteContribute, u"cagnotte_contribute"},
    {FinancialIntentKind::cagnotteRefund, u"cagnotte_refund"},
    {FinancialIntentKind::cagnottePayout, u"cagnotte_payout"},
    {FinancialIntentKind::cagnotteClose, u"cagnotte_close"},
    {FinancialIntentKind::cagnotteCancel, u"cagnotte_cancel"},
    {FinancialIntentKind::ticketPurchase, u"ticket_purchase"},
    {FinancialIntentKind::ticketRefund, u"ticket_refund"},
    {FinancialIntentKind::ticketPayout, u"ticket_payout"},
    {FinancialIntentKind::ticketCancel, u"ticket_cancel"},
    {FinancialIntentKind::ticketCheckin, u"ticket_checkin"},
    {FinancialIntentKind::giftPurchase, u"gift_purchase"},
    {FinancialIntentKind::targetedVoucherIssue, u"targeted_voucher_issue"},
    {FinancialIntentKind::giftRequest, u"gift_request"},
    {FinancialIntentKind::giftRedeem, u"gift_redeem"},
    {FinancialIntentKind::giftReturn, u"gift_return"},
    {FinancialIntentKind::giftRequestCancel, u"gift_request_cancel"},
    {FinancialIntentKind::sharedExpenseCreate, u"shared_expense_create"},
    {FinancialIntentKind::sharedExpensePay, u"shared_expense_pay"},
    {FinancialIntentKind::sharedExpenseDecline, u"shared_expense_decline"},
    {FinancialIntentKind::sharedExpenseClose, u"shared_expense_close"},
    {FinancialIntentKind::familyCreate, u"family_create"},
    {FinancialIntentKind::familyAction, u"family_action"},
    {FinancialIntentKind::familyRequest, u"family_request"},
    {FinancialIntentKind::familyDisbursement, u"family_disbursement"},
    {FinancialIntentKind::debtFund, u"debt_fund"},
    {FinancialIntentKind::debtRepay, u"debt_repay"},
    {FinancialIntentKind::rentPayment, u"rent_pay"},
    {FinancialIntentKind::reservationPayment, u"reservation_pay"},
    {FinancialIntentKind::standingOrder, u"standing_order"},
    {FinancialIntentKind::weekendPassPurchase, u"weekend_pass_purchase"},
    {FinancialIntentKind::weekendPassRedeem, u"weekend_pass_redeem"},
    {FinancialIntentKind::weekendPassRefund, u"weekend_pass_refund"},
    {FinancialIntentKind::mmManualSubmit, u"mm_manual_submit"},
    {FinancialIntentKind::mmManualCancel, u"mm_manual_cancel"},
    {FinancialIntentKind::mmManualAdminAction, u"mm_manual_admin_action"},
    {FinancialIntentKind::mmManualReauthorize, u"mm_manual_reauthorize"},
    {FinancialIntentKind::airtimePurchase, u"airtime_purchase"},
    {FinancialIntentKind::airtimeAction, u"airtime_action"},
    {FinancialIntentKind::airtimeCatalogAction, u"airtime_catalog_action"},
    {FinancialIntentKind::airtimeCabineAction, u"airtime_cabine_action"},
    {FinancialIntentKind::airtimeListingPolicy, u"airtime_listing_policy"},
    {FinancialIntentKind::airtimeListingPay, u"airtime_listing_pay"},
};

// Catches a forgotten or extra row at compile time. It compares counts only, so two swapped rows
// still compile.
static_assert(std::size(kindWords) == financialIntentKindCount);

// Indexed by the state's value, so uncertain, the third state, must stay third here.
constexpr QStringView stateNames[] = {
    u"prepared", u"submitting", u"uncertain", u"completed", u"rejected", u"cancelled",
};

} // namespace

const std::array<FinancialIntentKind, financialIntentKindCount> &allFinancialIntentKinds()
{
    // Built on the first call and shared afterwards; initialization of a local static is
    // thread-safe in C++. Callers get a reference that stays valid until the program ends.
    static const std::array<FinancialIntentKind, financialIntentKindCount> kinds = [] {
        std::array<FinancialIntentKind, financialIntentKindCount> all{};
        for (int i = 0; i < financialIntentKindCount; ++i)
            all[i] = kindWords[i].kind;
        return all;
    }();
    return kinds;
}

QString financialIntentKindWire(FinancialIntentKind kind)
{
    const int index = int(kind);
    // Checks the range and that the row really belongs to this kind, which reveals a table out of
    // order. Builds without Qt assertions skip it.
    Q_ASSERT(index >= 0 && index < financialIntentKindCount && kindWords[index].kind == kind);
    // rentPayment has the value 40, so row 40 supplies rent_pay.
    return kindWords[index].wire.toString();
}

// Scans the rows from the top and stops at the first equal word. Empty text matches no row and
// gives nothing.
std::optional<FinancialIntentKind> parseFinancialIntentKind(QStringView wire)
{
    for (const KindWord &word : kindWords) {
        if (word.wire == wire)
            return word.kind;
    }
    return std::nullopt;
}

// The fallback hides the difference between an unknown word and the fallback's own word; use
// parseFinancialIntentKind where that matters.
FinancialIntentKind financialIntentKindFromWire(QStringView wire, FinancialIntentKind fallback)
{
    return parseFinancialIntentKind(wire).value_or(fallback);
}

QString financialIntentStateName(FinancialIntentState state)
{
    return stateNames[int(state)].toString();
}

// The position of the matching name is the state's value: completed is found at index 3 and cast
// back from it.
std::optional<FinancialIntentState> parseFinancialIntentState(QStringView name)
{
    for (int i = 0; i < int(std::size(stateNames)); ++i) {
        if (stateNames[i] == name)
            return FinancialIntentState(i);
    }
    return std::nullopt;
}

// Lists the final states by name, so a newly added state counts as open until it is named here.
bool isFinalFinancialIntentState(FinancialIntentState state)
{
    return state == FinancialIntentState::completed || state == FinancialIntentState::rejected
        || state == FinancialIntentState::cancelled;
}
