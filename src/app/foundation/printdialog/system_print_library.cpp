// The system's print dialog and printer behind system_print.h, built as
// data/libzorvane_print.so and loaded when a document is first printed.

#include "platform/on_demand_library.h"
#include "foundation/printdialog/system_print.h"

#include <QApplication>
#include <QCoroSignal>
#include <QPrintDialog>
#include <QPrinter>

namespace {

class PrinterJob : public SystemPrint::Job
{
public:
    PrinterJob(const QString &jobName, const QPageLayout &layout) : printer_(QPrinter::HighResolution)
    {
        printer_.setDocName(jobName);
        printer_.setFullPage(true);
        printer_.setPageLayout(layout);
    }

    QCoro::Task<bool> choose() override
    {
        // The dialog works on printer_ itself, so what the person picks there is what printer()
        // returns afterwards; nothing is copied back. The job must therefore stay alive until the
        // dialog has finished.
        auto dialog = std::make_unique<QPrintDialog>(&printer_);
        dialog->setWindowTitle(QStringLiteral("Imprimer"));
        dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
        // open() returns at once, and the wait below suspends until the dialog reports its result,
        // so the event loop keeps running meanwhile. The coroutine owns the dialog and frees it on
        // return.
        dialog->open();
        QPrintDialog *shown = dialog.get();
        const int result = co_await qCoro(shown, &QDialog::finished);
        co_return result == QDialog::Accepted;
    }

    QPagedPaintDevice &printer() override { return printer_; }

private:
    QPrinter printer_;
};

class PrintSupportLibrary : public SystemPrint::Library
{
public:
    std::unique_ptr<SystemPrint::Job> newJob(const QString &jobName, const QPageLayout &layout) override
    {
        // A widget built without a QApplication aborts the process, so this is tested before any
        // job exists. The cast also gives null when there is no application object at all.
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            return nullptr;
        return std::make_unique<PrinterJob>(jobName, layout);
    }
};

} // namespace

ZORVANE_ON_DEMAND_ENTRY(zorvane_print, SystemPrint::Library, PrintSupportLibrary, SystemPrint::interfaceVersion)
