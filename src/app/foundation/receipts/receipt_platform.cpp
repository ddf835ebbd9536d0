/*
 * Backs the clipboard, link and print interfaces with Qt and the print library, and hands out
 * either these or a replacement set from outside. Each getter looks at its override pointer on
 * every call, so a replacement takes effect at the next call, while a reference fetched earlier
 * keeps pointing to the old object. Printing lets the user choose the page first, then asks the
 * caller for a layout of that page and paints it.
 */
#include "foundation/receipts/receipt_platform.h"

#include "platform/on_demand_library.h"
#include "foundation/printdialog/system_print.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <memory>
#include <stdexcept>

namespace {

// QClipboard::setText() reports nothing, so the text is read back and compared; a write that did
// not take hold gives false.
class SystemClipboard : public ReceiptClipboard
{
public:
    bool setText(const QString &text) override
    {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        clipboard->setText(text);
        return clipboard->text() == text;
    }
};

class SystemLinkOpener : public ReceiptLinkOpener
{
public:
    bool open(const QUrl &url) override { return url.isValid() && QDesktopServices::openUrl(url); }
};

// The system's print dialog, from the print library (foundation/printdialog/). It is
// a Qt Widgets dialog: without a QApplication there is none, and printing
// fails.
class SystemPrintDialog : public ReceiptPrintDialog
{
public:
    // The parameters are taken by value because they must live in the coroutine frame while the
    // dialog is open. Exceptions reach the caller when it awaits the task.
    QCoro::Task<bool> print(QString jobName, LayoutFunction layout) override
    {
        SystemPrint::Library *system = SystemPrint::library();
        const ReceiptPageFormat start = ReceiptPageFormat::a4();
        const QPageLayout startLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, start.margins,
                                      QPageLayout::Point);
        // A missing library and a refused job both leave this null and end in the same exception.
        std::unique_ptr<SystemPrint::Job> job = system ? system->newJob(jobName, startLayout) : nullptr;
        if (!job)
            throw std::runtime_error("print dialog unavailable");
        QCoro::Task<bool> choosing = job->choose();
        const bool chosen = co_await std::move(choosing);
        if (!chosen)
            co_return false;
        // This reference comes from the job, which the coroutine frame keeps until the painting is
        // over.
        QPagedPaintDevice &printer = job->printer();
        const QPageLayout chosenLayout = printer.pageLayout();
        // The full paper is needed, not the printable area: the layout subtracts the margins
        // itself.
        const QRectF paper = chosenLayout.fullRect(QPageLayout::Point);
        ReceiptPageFormat format;
        format.width = paper.width();
        format.height = paper.height();
        format.margins = chosenLayout.margins(QPageLayout::Point);
        // Runs before the painter begins, so a layout that throws leaves the printer untouched.
        const ReceiptLayout document = layout(format);
        QPainter painter;
        if (!painter.begin(&printer))
            throw std::runtime_error("printer unavailable");
        ReceiptLayouts::paint(painter, document);
        if (!painter.end())
            throw std::runtime_error("printer unavailable");
        co_return true;
    }
};

// Null selects the system object. A replacement must stay alive as long as it is set or in use.
ReceiptClipboard *clipboardOverride = nullptr;
ReceiptLinkOpener *openerOverride = nullptr;
ReceiptPrintDialog *dialogOverride = nullptr;

} // namespace

namespace ReceiptPlatform {

ReceiptClipboard &clipboard()
{
    static SystemClipboard system;
    return clipboardOverride ? *clipboardOverride : system;
}

ReceiptLinkOpener &linkOpener()
{
    static SystemLinkOpener system;
    return openerOverride ? *openerOverride : system;
}

ReceiptPrintDialog &printDialog()
{
    static SystemPrintDialog system;
    return dialogOverride ? *dialogOverride : system;
}

void setClipboard(ReceiptClipboard *value) { clipboardOverride = value; }
void setLinkOpener(ReceiptLinkOpener *value) { openerOverride = value; }
void setPrintDialog(ReceiptPrintDialog *value) { dialogOverride = value; }

} // namespace ReceiptPlatform

namespace SystemPrint {

// The first result is kept for the whole run, null included, so a failed load is not tried again.
Library *library()
{
    static Library *const loaded = OnDemandLibrary::instance<Library>(libraryName, libraryName, interfaceVersion);
    return loaded;
}

} // namespace SystemPrint
