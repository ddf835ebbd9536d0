#pragma once

// The system's file picker on Windows: the common item dialogs
// (IFileOpenDialog / IFileSaveDialog), for one file system path. The
// picker only names a file; reading and writing stay with the caller.
// No Qt types: the cross-built Windows checks use it directly.

#include <string>
#include <vector>

namespace Win32FileDialog {

struct Request {
    bool saving = false;
    std::wstring title;
    // Qt-style filters, e.g. "Images du QR (*.png *.jpg)"; empty: every file.
    std::vector<std::wstring> nameFilters;
    std::wstring suggestedName; // saving: the name offered at first
    std::wstring startFolder;   // empty: the system's choice
    void *owner = nullptr;      // the window the picker is modal to (HWND)
};

struct FilterSpec {
    std::wstring name;    // "Images du QR"
    std::wstring pattern; // "*.png;*.jpg"

    bool operator==(const FilterSpec &) const = default;
};

// The dialog's file types for Qt-style filters: the label before the
// parenthesis, the patterns inside it joined with ';'. A filter without a
// parenthesis is its own pattern list; one with no usable pattern is left
// out.
std::vector<FilterSpec> filterSpecs(const std::vector<std::wstring> &nameFilters);

// A name with none of the characters Windows refuses in a file name and no
// folder part, so that a suggested name cannot point elsewhere.
std::wstring safeFileName(const std::wstring &name);

struct Result {
    enum class Status { Chosen, Cancelled, Failed };
    Status status = Status::Failed;
    std::wstring path;
    long error = 0; // the HRESULT of a failure
};

// Shows the picker and waits for the user (the dialog runs its own message
// loop). COM must be initialised on the calling thread (a Qt GUI thread is).
Result show(const Request &request);

} // namespace Win32FileDialog
