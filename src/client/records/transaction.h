/*
 * Carries one ledger entry as a value without setters. Data comes in through fromJson or a filled
 * Fields, and goes out through toJson, the getters or the gadget properties. Optional members are
 * read in two ways: C++ callers get the std::optional, while the properties use the "...Text"
 * getters, which turn an absent value into an empty QString. Equality and isCredit/isDebit work on
 * the same Fields.
 */
#pragma once

#include "client/json/ordered_json.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <optional>

// One ledger entry, from the history, the dashboard or the offline cache.
// `amount` is the display amount; `exactAmount` the exact decimal text when
// the service sent one (a text, or an integer written in decimal).
class Transaction
{
    // Gives properties without QObject, so there are no change signals. CONSTANT fits that: a view
    // sees new data when the whole value is replaced, not when a member changes.
    Q_GADGET
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString ledgerTransactionId READ ledgerTransactionIdText CONSTANT)
    Q_PROPERTY(QString entryType READ entryType CONSTANT)
    Q_PROPERTY(double amount READ amount CONSTANT)
    Q_PROPERTY(QString exactAmount READ exactAmountText CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    Q_PROPERTY(QString reference READ referenceText CONSTANT)
    Q_PROPERTY(QString currency READ currency CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(QString operationId READ operationIdText CONSTANT)
    Q_PROPERTY(QString operationType READ operationTypeText CONSTANT)
    Q_PROPERTY(QString operationStatus READ operationStatusText CONSTANT)
    Q_PROPERTY(QString counterpartyUserId READ counterpartyUserIdText CONSTANT)
    Q_PROPERTY(bool isCredit READ isCredit CONSTANT)
    Q_PROPERTY(bool isDebit READ isDebit CONSTANT)

public:
    // The defaults are what an empty Transaction reports: a credit of 0.0 USD with an invalid
    // createdAt. isCredit() is therefore true on an entry nobody has filled.
    struct Fields {
        QString id;
        std::optional<QString> ledgerTransactionId;
        QString entryType = QStringLiteral("credit");
        double amount = 0.0;
        std::optional<QString> exactAmount;
        QString description;
        std::optional<QString> reference;
        QString currency = QStringLiteral("USD");
        QDateTime createdAt;
        std::optional<QString> operationId;
        std::optional<QString> operationType;
        std::optional<QString> operationStatus;
        std::optional<QString> counterpartyUserId;

        // Compares member by member, so a new member joins equality by itself. Exact amounts
        // compare as text: "10.0" and "10.00" make two entries differ even when both have amount
        // 10.0. An absent optional also differs from one holding an empty text.
        friend bool operator==(const Fields &, const Fields &) = default;
    };

    Transaction() = default;
    explicit Transaction(Fields fields);

    // Throws JsonFormatError for a strict member of the wrong kind
    // (entry_type, description, reference, currency, created_at) and for a
    // created_at that is not an ISO 8601 date and time.
    static Transaction fromJson(const OrderedJson &json);
    OrderedJson toJson() const;

    // These getters return references into f_; copy the value if it must outlive the Transaction.
    const QString &id() const { return f_.id; }
    const std::optional<QString> &ledgerTransactionId() const { return f_.ledgerTransactionId; }
    const QString &entryType() const { return f_.entryType; }
    double amount() const { return f_.amount; }
    const std::optional<QString> &exactAmount() const { return f_.exactAmount; }
    const QString &description() const { return f_.description; }
    const std::optional<QString> &reference() const { return f_.reference; }
    const QString &currency() const { return f_.currency; }
    const QDateTime &createdAt() const { return f_.createdAt; }
    const std::optional<QString> &operationId() const { return f_.operationId; }
    const std::optional<QString> &operationType() const { return f_.operationType; }
    const std::optional<QString> &operationStatus() const { return f_.operationStatus; }
    const std::optional<QString> &counterpartyUserId() const { return f_.counterpartyUserId; }
    const Fields &fields() const { return f_; }

    // The match is exact, and isDebit() is not the negation of isCredit(): "Credit" or any third
    // type makes both false.
    bool isCredit() const { return f_.entryType == u"credit"; }
    bool isDebit() const { return f_.entryType == u"debit"; }

    // Absent and empty look the same from here on; use the optional getter where the difference
    // matters.
    QString ledgerTransactionIdText() const { return f_.ledgerTransactionId.value_or(QString()); }
    QString exactAmountText() const { return f_.exactAmount.value_or(QString()); }
    QString referenceText() const { return f_.reference.value_or(QString()); }
    QString operationIdText() const { return f_.operationId.value_or(QString()); }
    QString operationTypeText() const { return f_.operationType.value_or(QString()); }
    QString operationStatusText() const { return f_.operationStatus.value_or(QString()); }
    QString counterpartyUserIdText() const { return f_.counterpartyUserId.value_or(QString()); }

    friend bool operator==(const Transaction &a, const Transaction &b) { return a.f_ == b.f_; }

private:
    Fields f_;
};

// Entries equal under operator== must hash alike, including amounts 0.0 and -0.0, which compare
// equal.
size_t qHash(const Transaction &transaction, size_t seed = 0);

Q_DECLARE_METATYPE(Transaction)
