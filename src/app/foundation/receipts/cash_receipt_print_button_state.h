#pragma once

// The state of the "Imprimer le ticket" button that follows a cash
// operation: one print job at a time, tied to the receipt and the session
// it was pressed for; a job whose receipt or session changed neither
// reports success nor failure.

#include "foundation/receipts/cash_operation_receipt.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class CashReceiptPrintButtonState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // A CashOperationReceipt; anything else is no receipt.
    Q_PROPERTY(QVariant receipt READ receiptValue WRITE setReceipt NOTIFY receiptChanged)
    Q_PROPERTY(bool current READ current WRITE setCurrent NOTIFY currentChanged)
    Q_PROPERTY(bool hasReceipt READ hasReceipt NOTIFY receiptChanged)
    Q_PROPERTY(bool printing READ printing NOTIFY printingChanged)

public:
    explicit CashReceiptPrintButtonState(QObject *parent = nullptr);
    ~CashReceiptPrintButtonState() override;

    QVariant receiptValue() const;
    void setReceipt(const QVariant &value);
    bool current() const { return current_; }
    void setCurrent(bool current);
    bool hasReceipt() const { return receipt_.has_value(); }
    bool printing() const { return printing_; }

    Q_INVOKABLE void print();

Q_SIGNALS:
    void receiptChanged();
    void currentChanged();
    void printingChanged();
    // Once after a print that went through, while still current.
    void printed();
    void noticeRequested(const QString &text, int tone);

private:
    void setPrinting(bool printing);
    QCoro::Task<void> runPrint(CashOperationReceipt receipt);

    std::optional<CashOperationReceipt> receipt_;
    bool current_ = true;
    bool printing_ = false;
};
