#pragma once

// How one history entry reads: its kind, its status and their French words,
// from the service's operation type and status, or, for older entries that
// carry neither, from keywords of the description and reference.

#include "client/records/transaction.h"

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

class TransactionUiMeta
{
    Q_GADGET
    Q_PROPERTY(Type type READ type CONSTANT)
    Q_PROPERTY(Status status READ status CONSTANT)
    Q_PROPERTY(QString label READ label CONSTANT)
    Q_PROPERTY(QString statusLabel READ statusLabel CONSTANT)
    Q_PROPERTY(QString statusRole READ statusRole CONSTANT)

public:
    enum class Type { transfer, deposit, withdraw, payment, other };
    Q_ENUM(Type)
    enum class Status { success, pending, failed, cancelled };
    Q_ENUM(Status)

    TransactionUiMeta() = default;
    TransactionUiMeta(Type type, Status status, QString label);

    // `operationStatus`, when given, replaces the entry's own status (the
    // live status a detail view fetched).
    static TransactionUiMeta resolve(const Transaction &transaction,
                                     const std::optional<QString> &operationStatus = std::nullopt);
    // The description trimmed and lower-cased, a space, the reference
    // lower-cased.
    static QString searchText(const Transaction &transaction);

    Type type() const { return type_; }
    Status status() const { return status_; }
    const QString &label() const { return label_; }
    // "Reussi", "En attente", "Echoue", "Annule".
    QString statusLabel() const;
    // The palette colour of the status: success, warning, danger or info.
    QString statusRole() const;

private:
    Type type_ = Type::transfer;
    Status status_ = Status::success;
    QString label_;
};

// What the history row shows of one entry, for QML.
class TransactionDisplay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // label, statusLabel, statusRole, credit, amountText, dateText, detailText
    // (the description when it says more than the label); empty
    // for a value that is not a transaction.
    Q_INVOKABLE QVariantMap describe(const QVariant &transaction, const QString &operationStatus = QString()) const;
    static QVariantMap describeEntry(const Transaction &transaction, const std::optional<QString> &operationStatus);
};
