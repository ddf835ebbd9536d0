#include "win32_file_selector.h"

#include "win32_file_dialog.h"

#include <QDebug>
#include <QDir>
#include <QStandardPaths>

#include <windows.h>

QCoro::Task<QString> Win32FileSelector::openFile(FileSelectorRequest request)
{
    const QString path = choose(request, false);
    co_return path;
}

QCoro::Task<QString> Win32FileSelector::saveFile(FileSelectorRequest request)
{
    const QString path = choose(request, true);
    co_return path;
}

QString Win32FileSelector::choose(const FileSelectorRequest &request, bool saving)
{
    Win32FileDialog::Request dialog;
    dialog.saving = saving;
    dialog.title = request.title.toStdWString();
    for (const QString &filter : request.nameFilters)
        dialog.nameFilters.push_back(filter.toStdWString());
    dialog.suggestedName = request.suggestedName.toStdWString();
    QString folder = request.startFolder;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    dialog.startFolder = QDir::toNativeSeparators(folder).toStdWString();
    dialog.owner = GetActiveWindow();
    // The dialog runs its own message loop until the user answers.
    const Win32FileDialog::Result result = Win32FileDialog::show(dialog);
    if (result.status == Win32FileDialog::Result::Status::Failed)
        qDebug().noquote() << "[Win32FileSelector] the file dialog failed, HRESULT" << Qt::hex << result.error;
    if (result.status != Win32FileDialog::Result::Status::Chosen)
        return {};
    return QDir::fromNativeSeparators(QString::fromStdWString(result.path));
}
