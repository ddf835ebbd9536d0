/*
 * Holds the state of a receipt's print button and runs one print at a time. print() checks the
 * state and raises the printing flag, then runPrint() waits for the printer and lowers the flag.
 * The receipt, the current flag and the object itself may all change during that wait, so the
 * outcome is announced only if the same receipt is still shown.
 */
#include "foundation/receipts/cash_receipt_print_button_state.h"

#include "foundation/receipts/receipt_printer.h"
#include "widgets/operation_feedback_notice.h"

#include <QPointer>

CashReceiptPrintButtonState::CashReceiptPrintButtonState(QObject *parent) : QObject(parent) {}

CashReceiptPrintButtonState::~CashReceiptPrintButtonState() = default;

QVariant CashReceiptPrintButtonState::receiptValue() const
{
    return receipt_ ? QVariant::fromValue(*receipt_) : QVariant();
}

void CashReceiptPrintButtonState::setReceipt(const QVariant &value)
{
    std::optional<CashOperationReceipt> next;
    // A value of another type, such as QML's null, or a receipt without a reference clears the
    // current one.
    if (value.metaType() == QMetaType::fromType<CashOperationReceipt>()) {
        const CashOperationReceipt receipt = value.value<CashOperationReceipt>();
        if (receipt.isValid())
            next = receipt;
    }
    if (next == receipt_)
        return;
    receipt_ = next;
    Q_EMIT receiptChanged();
}

void CashReceiptPrintButtonState::setCurrent(bool current)
{
    if (current == current_)
        return;
    current_ = current;
    Q_EMIT currentChanged();
}

void CashReceiptPrintButtonState::setPrinting(bool printing)
{
    if (printing == printing_)
        return;
    printing_ = printing;
    Q_EMIT printingChanged();
}

void CashReceiptPrintButtonState::print()
{
    if (printing_ || !current_ || !receipt_)
        return;
    setPrinting(true);
    runPrint(*receipt_);
}

// Takes the receipt by value: the coroutine keeps its own copy while setReceipt() may replace
// receipt_ during the wait.
QCoro::Task<void> CashReceiptPrintButtonState::runPrint(CashOperationReceipt receipt)
{
    QPointer<CashReceiptPrintButtonState> self(this);
    const QString reference = receipt.reference();
    const ReceiptPrinter::StillCurrent stillCurrent = [self, reference] {
        return self && self->current_ && self->receipt_ && self->receipt_->reference() == reference;
    };
    bool done = false;
    bool failed = false;
    try {
        done = co_await ReceiptPrinter::printCash(receipt, stillCurrent);
    } catch (...) {
        failed = true;
    }
    // The button may have been destroyed during the wait; members must not be touched before this
    // test.
    if (!self)
        co_return;
    if (stillCurrent()) {
        if (done)
            Q_EMIT printed();
        else if (failed)
            Q_EMIT noticeRequested(QStringLiteral("L’impression du ticket est indisponible. Vérifiez votre imprimante."),
                                   OperationFeedbackTone::Error);
    }
    // Outside the test above, so the button is released even when the receipt changed meanwhile.
    setPrinting(false);
}
