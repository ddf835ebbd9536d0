#pragma once

// The record of one money operation that the wallet service has confirmed.
// A receipt exists only for a confirmed operation whose answer carries a
// reference of a recognised form; every other field is optional and kept
// only when it passes its strict check. Immutable; never stored.

#include "client/json/ordered_json.h"
#include "client/outcomes/operation_outcome.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

class FinancialIntent;
class Transaction;

// The optional parts that only some callers give.
struct ConfirmedReceiptExtras {
    OrderedJson fee;          // null: absent
    OrderedJson totalDebited; // null: absent
    std::optional<QString> direction;
    // Who paid and who received, as names the service gave.
    std::optional<QString> payer;
    std::optional<QString> payee;
};

class ConfirmedReceipt
{
    Q_GADGET
    QML_VALUE_TYPE(confirmedReceipt)
    Q_PROPERTY(QString reference READ reference CONSTANT)
    Q_PROPERTY(QString shownReference READ shownReference CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString amount READ amountText CONSTANT)
    Q_PROPERTY(QDateTime date READ dateValue CONSTANT)
    Q_PROPERTY(QString fee READ feeText CONSTANT)
    Q_PROPERTY(QString totalDebited READ totalDebitedText CONSTANT)
    Q_PROPERTY(QString direction READ directionText CONSTANT)
    Q_PROPERTY(QString shareText READ shareText CONSTANT)
    Q_PROPERTY(QString detailText READ detailText CONSTANT)

public:
    ConfirmedReceipt() = default;

    // Nothing unless `confirmed` and one of `references` is a valid
    // reference (the first valid one is taken). Amounts are JSON values
    // (text or number; null is absent) in USD or CDF.
    static std::optional<ConfirmedReceipt> create(const OrderedJson &amount, bool confirmed,
                                                  const OrderedJson &currency, const std::optional<QDateTime> &date,
                                                  const std::vector<OrderedJson> &references, const QString &title);
    static std::optional<ConfirmedReceipt> create(const OrderedJson &amount, bool confirmed,
                                                  const OrderedJson &currency, const std::optional<QDateTime> &date,
                                                  const std::vector<OrderedJson> &references, const QString &title,
                                                  const ConfirmedReceiptExtras &extras);

    // The receipt of a completed intent with a stored answer; `status` is
    // the outcome status the caller already knows (described here when not
    // given).
    static std::optional<ConfirmedReceipt> forIntent(const FinancialIntent &intent, const QString &title);
    static std::optional<ConfirmedReceipt> forIntent(const FinancialIntent &intent, const QString &title,
                                                     std::optional<OperationOutcomeStatus> status);
    // The receipt of a history entry, with the receipt map the service gave
    // for it (null when none).
    static std::optional<ConfirmedReceipt> forTransaction(const Transaction &entry, const QString &title,
                                                          const OrderedJson &receiptMap);

    // A strict ISO 8601 date and time ("2024-05-01 10:00:00" too; no zone
    // means UTC), as a UTC time; nothing for anything else.
    static std::optional<QDateTime> parseDate(const OrderedJson &value);
    static std::optional<QDateTime> parseDate(const QString &text);

    // A text that is an operation UUID or a receipt reference.
    static bool isValidReference(const OrderedJson &value);
    // One to sixteen digits, optionally a point and one to four digits.
    static bool isExactDecimal(const QString &text);
    // A reference as a person reads it: the service's own references as
    // they are, an operation id by its first eight characters in capitals.
    static QString readableReference(const QString &reference);
    // Who paid and who received, as a money answer names them
    // ("payer_display_name", "payee_display_name"): plain texts, at most
    // 120 characters; nothing for a missing, empty or non-text name.
    static std::optional<QString> payerOf(const OrderedJson &answer);
    static std::optional<QString> payeeOf(const OrderedJson &answer);
    // The extras of a money answer: its fee ("fee_amount", else "fee"), its
    // total debited ("total_debited") and its two parties.
    static ConfirmedReceiptExtras extrasOf(const OrderedJson &answer);
    // The result lines that name the parties: "Payé par : …" and
    // "Bénéficiaire : …", each when known.
    static QStringList partyLines(const std::optional<QString> &payer, const std::optional<QString> &payee);

    const QString &reference() const { return reference_; }
    const QString &title() const { return title_; }
    const std::optional<QString> &amount() const { return amount_; }
    const std::optional<QDateTime> &date() const { return date_; }
    const std::optional<QString> &fee() const { return fee_; }
    const std::optional<QString> &totalDebited() const { return totalDebited_; }
    const std::optional<QString> &direction() const { return direction_; }
    const std::optional<QString> &payer() const { return payer_; }
    const std::optional<QString> &payee() const { return payee_; }
    QString shownReference() const { return readableReference(reference_); }

    QString amountText() const { return amount_.value_or(QString()); }
    QDateTime dateValue() const { return date_.value_or(QDateTime()); }
    QString feeText() const { return fee_.value_or(QString()); }
    QString totalDebitedText() const { return totalDebited_.value_or(QString()); }
    QString directionText() const { return direction_.value_or(QString()); }

    // The text that is shared and copied: title, reference, then the amount
    // and the UTC date when present, one per line (and the operation's full
    // id when the reference shown is its short form).
    QString shareText() const;
    // The text the receipt dialog shows: title, reference, the amount, its
    // fee and the total debited, the movement, the payer and the payee, and
    // the date in Kinshasa time, each when present.
    QString detailText() const;

    friend bool operator==(const ConfirmedReceipt &, const ConfirmedReceipt &) = default;

private:
    // Title, reference and amount, the lines both texts begin with.
    QStringList headLines() const;

    QString reference_;
    QString title_;
    std::optional<QString> amount_;
    std::optional<QDateTime> date_;
    std::optional<QString> fee_;
    std::optional<QString> totalDebited_;
    std::optional<QString> direction_;
    std::optional<QString> payer_;
    std::optional<QString> payee_;
};

Q_DECLARE_METATYPE(ConfirmedReceipt)
