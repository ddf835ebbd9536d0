#pragma once

// The receipt of a cash deposit or withdrawal completed at a cash point or a
// partner bank desk. Built only from an answer that proves a completed
// operation: a completed or paid status, an operation UUID, USD or CDF and
// an exact amount above zero. Amounts are the French money texts of the
// exact decimal texts the service sent. Immutable.

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace CashReceipt {
Q_NAMESPACE
QML_NAMED_ELEMENT(CashReceipt)
enum class Kind { Deposit, Withdrawal };
Q_ENUM_NS(Kind)
enum class Location { Cabine, Bank };
Q_ENUM_NS(Location)
} // namespace CashReceipt

using CashReceiptKind = CashReceipt::Kind;
using CashReceiptLocation = CashReceipt::Location;

class CashOperationReceipt
{
    Q_GADGET
    QML_VALUE_TYPE(cashOperationReceipt)
    Q_PROPERTY(QString reference READ reference CONSTANT)
    // The reference a person reads: the service's own when it gives one,
    // else the short form of the operation's id.
    Q_PROPERTY(QString shownReference READ shownReference CONSTANT)
    Q_PROPERTY(QString amount READ amount CONSTANT)
    Q_PROPERTY(QString dateLabel READ dateLabelText CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)

public:
    CashOperationReceipt() = default;

    // Nothing unless the object proves a completed operation.
    static std::optional<CashOperationReceipt> fromJson(const OrderedJson &object, CashReceiptKind kind,
                                                        CashReceiptLocation location);
    // The receipt of a bank answer: `kindText` is "deposit" or "withdrawal".
    static std::optional<CashOperationReceipt> bankCashReceipt(const OrderedJson &value, const QString &kindText);

    CashReceiptKind kind() const { return kind_; }
    CashReceiptLocation location() const { return location_; }
    const QString &reference() const { return reference_; }
    QString shownReference() const;
    // Who handed the cash over, and the account it was credited to, when
    // the answer names them.
    const std::optional<QString> &customerName() const { return customerName_; }
    const std::optional<QString> &accountNumber() const { return accountNumber_; }
    const QString &amount() const { return amount_; }
    const std::optional<QString> &fee() const { return fee_; }
    const std::optional<QString> &netAmount() const { return netAmount_; }
    const std::optional<QString> &total() const { return total_; }
    const std::optional<QDateTime> &completedAt() const { return completedAt_; }
    const std::optional<QString> &venueName() const { return venueName_; }
    const std::optional<QString> &branchName() const { return branchName_; }
    bool isValid() const { return !reference_.isEmpty(); }

    // Kinshasa time (UTC+1), "dd/MM/yyyy HH:mm (Kinshasa)".
    std::optional<QString> dateLabel() const;
    QString dateLabelText() const { return dateLabel().value_or(QString()); }

    friend bool operator==(const CashOperationReceipt &, const CashOperationReceipt &) = default;

private:
    CashReceiptKind kind_ = CashReceiptKind::Deposit;
    CashReceiptLocation location_ = CashReceiptLocation::Cabine;
    QString reference_;
    std::optional<QString> serviceReference_;
    std::optional<QString> customerName_;
    std::optional<QString> accountNumber_;
    QString amount_;
    std::optional<QString> fee_;
    std::optional<QString> netAmount_;
    std::optional<QString> total_;
    std::optional<QDateTime> completedAt_;
    std::optional<QString> venueName_;
    std::optional<QString> branchName_;
};

Q_DECLARE_METATYPE(CashOperationReceipt)
