#pragma once

#include "platform/file_selector.h"

// The file-selector plug-in on Windows: the system's common item dialogs
// (see Win32FileDialog), modal to the application's active window.
class ZORVANE_PLATFORM_EXPORT Win32FileSelector : public FileSelector
{
    Q_OBJECT
public:
    using FileSelector::FileSelector;

    QCoro::Task<QString> openFile(FileSelectorRequest request) override;
    QCoro::Task<QString> saveFile(FileSelectorRequest request) override;

private:
    static QString choose(const FileSelectorRequest &request, bool saving);
};
