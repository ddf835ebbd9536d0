#pragma once

// Stand-ins for the platform's file picker and link launcher: the picker
// answers the next queued path (empty = the user cancelled) and records the
// requests; the launcher records the links and answers `opens`.

#include "platform/file_selector.h"
#include "platform/url_launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>

class ScriptedFileSelector : public FileSelector
{
    Q_OBJECT
public:
    using FileSelector::FileSelector;

    QStringList openAnswers;
    QStringList saveAnswers;
    QList<FileSelectorRequest> openRequests;
    QList<FileSelectorRequest> saveRequests;

    QCoro::Task<QString> openFile(FileSelectorRequest request) override
    {
        openRequests.append(request);
        co_return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QCoro::Task<QString> saveFile(FileSelectorRequest request) override
    {
        saveRequests.append(request);
        co_return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
};

class RecordingUrlLauncher : public UrlLauncher
{
    Q_OBJECT
public:
    using UrlLauncher::UrlLauncher;

    bool opens = true;
    QList<QUrl> opened;

    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return opens && url.isValid();
    }
};
