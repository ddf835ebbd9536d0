#pragma once

// Prints a receipt as a one-page till ticket through the system's print
// dialog, or builds its PDF. Every print is tied to the session and page
// that asked for it: the still-current test is asked before the dialog
// opens and before and after the document is built; when it fails nothing
// is printed.

#include "foundation/receipts/receipt_layout.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <stdexcept>

class CashOperationReceipt;
class ConfirmedReceipt;

// The session or page of a print changed while it ran.
class ReceiptSessionEnded : public std::logic_error
{
public:
    ReceiptSessionEnded() : std::logic_error("Receipt session ended.") {}
};

class ReceiptPrinter
{
public:
    using StillCurrent = std::function<bool()>;

    ReceiptPrinter() = delete;

    static ReceiptContent cashContent(const CashOperationReceipt &receipt);
    static ReceiptContent confirmedContent(const ConfirmedReceipt &receipt);

    static QByteArray buildCashPdf(const CashOperationReceipt &receipt, const ReceiptPageFormat &format);
    static QByteArray buildConfirmedPdf(const ConfirmedReceipt &receipt, const ReceiptPageFormat &format);

    // True when the dialog printed the receipt; false when the test failed
    // at the start or the user cancelled. A print whose test failed during
    // the layout throws ReceiptSessionEnded; any other failure (font,
    // printer, no dialog) is thrown as it is.
    static QCoro::Task<bool> printCash(CashOperationReceipt receipt, StillCurrent stillCurrent);
    static QCoro::Task<bool> printConfirmed(ConfirmedReceipt receipt, StillCurrent stillCurrent);

private:
    static QCoro::Task<bool> print(QString reference, StillCurrent stillCurrent, ReceiptContent content);
};
