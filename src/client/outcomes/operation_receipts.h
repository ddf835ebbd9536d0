#pragma once

#include "client/json/ordered_json.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>
#include <vector>

// An exact, non-negative receipt amount in ten-thousandths of the currency
// unit. Receipt texts are at most 32 characters, so 128 bits hold any of
// them and the sum of two.
class ReceiptAmount
{
public:
    constexpr ReceiptAmount() = default;
    static ReceiptAmount fromUnits(unsigned __int128 units)
    {
        ReceiptAmount amount;
        amount.units_ = units;
        return amount;
    }
    unsigned __int128 units() const { return units_; }
    bool isPositive() const { return units_ > 0; }
    friend ReceiptAmount operator+(ReceiptAmount a, ReceiptAmount b) { return fromUnits(a.units_ + b.units_); }
    friend bool operator==(ReceiptAmount a, ReceiptAmount b) { return a.units_ == b.units_; }
    // Decimal text with four decimals ("12.5000"), for diagnostics and tests.
    QString toString() const;

private:
    unsigned __int128 units_ = 0;
};

// The checks that a service answer is a receipt of exactly the operation
// that was asked (same identifiers, same accounts, same currency, amounts
// that add up), and the small readers every outcome rule uses. Pure
// functions: they never modify the body or the answer and never throw on a
// well-formed JSON value.
class OperationReceipts
{
public:
    // The answer maps: the answer itself, then the maps nested under the
    // receipt keys, breadth first, four levels deep. Pointers into `answer`.
    using Maps = std::vector<const OrderedJson *>;

    static constexpr int defaultTextLimit = 400;
    static constexpr int referenceTextLimit = 160;

    // A service text made fit to show: control characters become spaces,
    // white space is collapsed and trimmed, texts that look like server
    // internals are dropped, and a text longer than `limit` code points is
    // cut to `limit` − 1 code points followed by "…". Nothing for a value
    // that is not a text, or for an empty result.
    static std::optional<QString> outcomeText(const OrderedJson *value, int limit = defaultTextLimit);
    static std::optional<QString> outcomeText(const OrderedJson &value, int limit = defaultTextLimit);
    static std::optional<QString> outcomeText(const OrderedJson &map, QStringView key, int limit = defaultTextLimit);

    static Maps outcomeMaps(const OrderedJson &answer);

    // A version-4 UUID text, any letter case.
    static bool isOperationUuid(const OrderedJson *value);
    static bool isOperationUuid(const OrderedJson &value) { return isOperationUuid(&value); }

    // A decimal text of digits with at most four decimals, at most 32
    // characters; nothing for numbers, signs, commas, spaces, exponents.
    static std::optional<ReceiptAmount> receiptAmount(const OrderedJson *value);

    // The map that proves a committed money operation (transfer, debit,
    // exchange, money confirmation, salary or debt payment), or null.
    static const OrderedJson *committedMoneyReceipt(const QString &pathWithoutQuery, const OrderedJson *body,
                                                    const Maps &maps);
    // Proof of the saving-goal, gift-card, payout and cash-desk actions.
    static bool committedActionReceipt(const QString &pathAsSent, const Maps &maps);
    static bool accountMigrationReceiptMatches(const OrderedJson &body, const OrderedJson &map);

    static std::optional<QString> voteBallotReceipt(const OrderedJson &body, const OrderedJson &top);
    static bool isVoteBallotReceipt(const OrderedJson &body, const OrderedJson &top);
    static bool isNationalTransferReceipt(const OrderedJson &body, const OrderedJson &top,
                                          bool allowLegacyWithoutSource = false);
    static bool isRentPaymentReceipt(const OrderedJson &body, const OrderedJson &top);
    static bool isReservationPaymentReceipt(const OrderedJson &body, const OrderedJson &top);
    static bool isConnectedBillReservation(const OrderedJson &body, const OrderedJson &top);
    static bool isConfirmedProviderBill(const OrderedJson &map);
    static bool isReconciledProviderBill(const OrderedJson &map);

    // Path patterns shared with the outcome classification.
    static const QRegularExpression &rentPaymentConfirm();
    static const QRegularExpression &reservationPaymentConfirm();

    // Whole-text match (no trailing-newline leniency).
    static bool matchesWhole(const QRegularExpression &pattern, QStringView text);
};
