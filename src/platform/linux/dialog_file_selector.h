#pragma once

#include "platform/file_selector.h"

// The file picker of a desktop session: Qt's file dialog, shown window-modal
// without blocking the event loop. It accepts a preset file name for saving
// and asks before overwriting. Without a QApplication (a QML-only or
// headless run) there is no dialog and every choice ends as cancelled.
class DialogFileSelector : public FileSelector
{
    Q_OBJECT
public:
    using FileSelector::FileSelector;

    QCoro::Task<QString> openFile(FileSelectorRequest request) override;
    QCoro::Task<QString> saveFile(FileSelectorRequest request) override;

private:
    QCoro::Task<QString> choose(FileSelectorRequest request, bool saving);
};
