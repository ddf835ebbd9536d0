#pragma once

#include "platform_export.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

// What one file choice asks of the system's file picker.
struct ZORVANE_PLATFORM_EXPORT FileSelectorRequest {
    QString title;           // the picker's title
    QStringList nameFilters; // e.g. "Images (*.jpg *.jpeg *.png)"; empty: every file
    QString suggestedName;   // saving: the file name offered at first
    QString startFolder;     // empty: the user's documents folder
};

// The file-selector plug-in: the system's picker for opening and saving
// files. The picker only names a file; reading and writing it stay with the
// caller, which checks what it reads (size, first bytes) itself.
class ZORVANE_PLATFORM_EXPORT FileSelector : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The local path of the chosen existing file; empty when the user
    // cancelled or no picker could be shown.
    virtual QCoro::Task<QString> openFile(FileSelectorRequest request) = 0;
    // The local path the user chose to save to (it may exist already; the
    // picker asked before overwriting); empty when cancelled.
    virtual QCoro::Task<QString> saveFile(FileSelectorRequest request) = 0;
};
