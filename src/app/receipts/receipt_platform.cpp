#include "receipts/receipt_platform.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QCoroSignal>

#include <memory>
#include <stdexcept>

namespace {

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

// The system's print dialog. It is a Qt Widgets dialog: without a
// QApplication there is none, and printing fails.
class SystemPrintDialog : public ReceiptPrintDialog
{
public:
    QCoro::Task<bool> print(QString jobName, LayoutFunction layout) override
    {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw std::runtime_error("print dialog unavailable");
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setDocName(jobName);
        printer->setFullPage(true);
        const ReceiptPageFormat start = ReceiptPageFormat::a4();
        const QPageLayout startLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, start.margins,
                                      QPageLayout::Point);
        printer->setPageLayout(startLayout);
        auto dialog = std::make_unique<QPrintDialog>(printer.get());
        dialog->setWindowTitle(QStringLiteral("Imprimer"));
        dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog->open();
        QPrintDialog *shown = dialog.get();
        const int result = co_await qCoro(shown, &QDialog::finished);
        if (result != QDialog::Accepted)
            co_return false;
        const QPageLayout chosen = printer->pageLayout();
        const QRectF paper = chosen.fullRect(QPageLayout::Point);
        ReceiptPageFormat format;
        format.width = paper.width();
        format.height = paper.height();
        format.margins = chosen.margins(QPageLayout::Point);
        const ReceiptLayout document = layout(format);
        QPainter painter;
        if (!painter.begin(printer.get()))
            throw std::runtime_error("printer unavailable");
        ReceiptLayouts::paint(painter, document);
        if (!painter.end())
            throw std::runtime_error("printer unavailable");
        co_return true;
    }
};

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
