#pragma once

#include <QByteArrayList>
#include <QString>

// The description handed to the engine: where the app library and its
// assets are, relative to the program's folder, and the entry arguments.
struct EngineProject {
    QString programFolder;                       // absolute
    QString dataFolder = QStringLiteral("data"); // relative to programFolder
    QString assetsFolder = QStringLiteral("assets");
    QString appLibrary = QStringLiteral("app.so");
    QString entrypoint;                          // empty: the default entry routine
    QByteArrayList entrypointArguments;

    QString absoluteDataFolder() const;
    QString absoluteAssetsFolder() const;
    QString absoluteAppLibrary() const;

    static EngineProject forProgramFolder(const QString &programFolder);
};
