#pragma once

// What the receipt actions need of the system: a clipboard, a link opener
// (for the mail link of a shared receipt) and a print dialog. Each sits
// behind a small interface; the application uses the system's, tests put
// in their own (recording or failing ones) with the setters.

#include "foundation/receipts/receipt_layout.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <functional>

class ReceiptClipboard
{
public:
    virtual ~ReceiptClipboard() = default;
    // True once the clipboard holds exactly `text`.
    virtual bool setText(const QString &text) = 0;
};

class ReceiptLinkOpener
{
public:
    virtual ~ReceiptLinkOpener() = default;
    // False when no program took the link.
    virtual bool open(const QUrl &url) = 0;
};

class ReceiptPrintDialog
{
public:
    // The document for the chosen page; throws when it must not be printed.
    using LayoutFunction = std::function<ReceiptLayout(const ReceiptPageFormat &)>;
    virtual ~ReceiptPrintDialog() = default;
    // Shows the print dialog (A4 portrait, 2 cm margins at first) and prints
    // the layout for the page chosen. True when printed, false when the user
    // cancelled; a failure of the layout or the printer is thrown.
    virtual QCoro::Task<bool> print(QString jobName, LayoutFunction layout) = 0;
};

namespace ReceiptPlatform {

ReceiptClipboard &clipboard();
ReceiptLinkOpener &linkOpener();
ReceiptPrintDialog &printDialog();

// Replace the system's (not owned; null restores it).
void setClipboard(ReceiptClipboard *clipboard);
void setLinkOpener(ReceiptLinkOpener *opener);
void setPrintDialog(ReceiptPrintDialog *dialog);

} // namespace ReceiptPlatform
