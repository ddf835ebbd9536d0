#include "engine_project.h"

#include <QDir>

QString EngineProject::absoluteDataFolder() const
{
    return QDir(programFolder).absoluteFilePath(dataFolder);
}

QString EngineProject::absoluteAssetsFolder() const
{
    return QDir(absoluteDataFolder()).absoluteFilePath(assetsFolder);
}

QString EngineProject::absoluteAppLibrary() const
{
    return QDir(absoluteDataFolder()).absoluteFilePath(appLibrary);
}

EngineProject EngineProject::forProgramFolder(const QString &programFolder)
{
    EngineProject project;
    project.programFolder = programFolder;
    return project;
}
