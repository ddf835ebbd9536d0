/*
 * Opening and saving share one coroutine, choose(), which differs only by its flag. It sets up a
 * Qt file dialog, shows it and suspends until the dialog finishes, so the event loop keeps
 * running. The coroutine owns the dialog until it returns the path.
 */
#include "dialog_file_selector.h"

#include <QApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStandardPaths>

#include <memory>

QCoro::Task<QString> DialogFileSelector::openFile(FileSelectorRequest request)
{
    return choose(std::move(request), false);
}

QCoro::Task<QString> DialogFileSelector::saveFile(FileSelectorRequest request)
{
    return choose(std::move(request), true);
}

QCoro::Task<QString> DialogFileSelector::choose(FileSelectorRequest request, bool saving)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        co_return QString();
    QString folder = request.startFolder;
    // The folder falls back from the request to the documents folder, then to the home folder.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();

    auto dialog = std::make_unique<QFileDialog>(nullptr, request.title, folder);
    // Qt's own dialog rather than the desktop's: it reads the application
    // palette (the app's dark or light theme) and Qt's French translations.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving may name a file that does not exist yet; opening may not.
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.nameFilters.isEmpty())
        dialog->setNameFilters(request.nameFilters);
    if (saving && !request.suggestedName.isEmpty())
        dialog->selectFile(request.suggestedName);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Returns at once; the answer comes with the finished signal.
    dialog->open();

    QPointer<QFileDialog> shown = dialog.get();
    const int result = co_await qCoro(shown.data(), &QDialog::finished);
    if (!shown || result != QDialog::Accepted)
        co_return QString();
    // Both file modes allow a single choice, so the first path is the whole answer.
    const QStringList chosen = shown->selectedFiles();
    QString path;
    if (!chosen.isEmpty())
        path = chosen.constFirst();
    co_return path;
}
