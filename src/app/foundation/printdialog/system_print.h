#pragma once

// The system's print dialog and printer (Qt Print Support and Qt Widgets),
// in a library of their own (data/libzorvane_print.so, built from this
// folder) that is loaded when a document is first printed: the program does
// not map Qt Print Support before then. Both sides see only this header.

#include <QCoroTask>
#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;

namespace SystemPrint {

// Raised when this header changes in a way the two sides must agree on.
inline constexpr int interfaceVersion = 1;

// One document for the system's printer.
class Job
{
public:
    virtual ~Job() = default;
    // Shows the print dialog ("Imprimer", printing to a file allowed) over
    // the page layout the job started with: true once the person chose to
    // print, false when he cancelled.
    virtual QCoro::Task<bool> choose() = 0;
    // The printer chosen, with the page layout chosen, to paint on.
    virtual QPagedPaintDevice &printer() = 0;
};

class Library
{
public:
    virtual ~Library() = default;
    // A job named `jobName` on the full page, starting from `layout`; null
    // when the program has no print dialog (it is a Qt Widgets dialog: a
    // QApplication is needed).
    virtual std::unique_ptr<Job> newJob(const QString &jobName, const QPageLayout &layout) = 0;
};

// The library's entry, `Library *zorvane_print(int version)`: its one
// Library, or null for another interface version.
inline constexpr const char *libraryName = "zorvane_print";

// The app's side (foundation/receipts/receipt_platform.cpp): the library, loaded the first time it is asked for; null
// when it is missing or of another interface version (logged once).
Library *library();

} // namespace SystemPrint
