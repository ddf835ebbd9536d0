#pragma once

// What passes between the engine (run by the program) and the app library:
// the launch arguments as UTF-8 texts, the window to draw into, the QML
// engine that renders it and the registry of the platform plug-ins.

#include <QByteArrayList>
#include <QString>

class QQmlEngine;
class QQuickWindow;
class PluginRegistry;

struct EngineContext {
    QQuickWindow *window = nullptr;
    QQmlEngine *qmlEngine = nullptr;
    PluginRegistry *plugins = nullptr;
    QByteArrayList arguments; // UTF-8, program path excluded
    QString dataFolder;       // absolute path of the program's data folder
    QString assetsFolder;     // absolute path of the app's assets
};

// The app library's entry routine, resolved by name when the engine starts.
// Returns 0 when the app is running.
extern "C" {
using ZorvaneAppEntry = int (*)(EngineContext *context);
}
inline constexpr const char zorvaneAppEntryName[] = "zorvane_app_main";
