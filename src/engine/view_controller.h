#pragma once

#include "engine_interface.h"
#include "engine_project.h"

#include <QLibrary>
#include <QString>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickWindow;
class PluginRegistry;

// The engine and its view for one top-level window: loads the app library
// from the data folder, owns the QML engine, the window it renders into and
// the plug-in registry, and starts the app's entry routine.
class ViewController
{
public:
    ViewController(int width, int height, EngineProject project);
    ~ViewController();

    bool hasEngine() const { return entry_ != nullptr && qmlEngine_ != nullptr; }
    bool hasView() const { return window_ != nullptr; }
    const QString &errorString() const { return error_; }

    QQuickWindow *view() const { return window_.get(); }
    QQmlEngine *engine() const { return qmlEngine_.get(); }
    PluginRegistry &plugins() { return *plugins_; }

    // Runs the app's entry routine with the project's arguments. Returns its
    // result, or -1 when the engine could not be started.
    int run();

    // Calls `callback` once, after the next frame has been rendered.
    void onNextFrame(std::function<void()> callback);
    // Re-reads the system fonts after the platform said they changed.
    void reloadSystemFonts();

private:
    EngineProject project_;
    QLibrary library_;
    ZorvaneAppEntry entry_ = nullptr;
    std::unique_ptr<PluginRegistry> plugins_;
    std::unique_ptr<QQmlEngine> qmlEngine_;
    std::unique_ptr<QQuickWindow> window_;
    EngineContext context_;
    QString error_;
};
