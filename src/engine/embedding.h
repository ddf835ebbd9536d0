#pragma once

// The engine's embedding interface, as a runner sees it. It carries no Qt
// types, so that the Windows runner builds against it with a plain Win32
// toolchain; the implementation over Qt lives in embedding.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PluginRegistrar;

namespace embedding {

// HWND on Windows; elsewhere the QWindow of the view.
using NativeWindow = void *;
// HMONITOR on Windows; elsewhere a QScreen.
using NativeMonitor = void *;

// Where the engine finds the app library and its assets, relative to the
// program's folder, and what the app's entry routine receives.
class EngineProject
{
public:
    // The engine's own name for the assets folder inside the data folder.
    static constexpr const wchar_t *assetsFolderName = L"assets";

    explicit EngineProject(const std::wstring &dataFolder);

    const std::wstring &dataFolder() const { return dataFolder_; }
    const std::wstring &assetsPath() const { return assetsPath_; }
    const std::wstring &icuDataPath() const { return icuDataPath_; }
    const std::wstring &appLibraryPath() const { return appLibraryPath_; }
    // Empty: the app's default entry routine.
    const std::string &entrypoint() const { return entrypoint_; }

    // UTF-8 texts, the program path excluded.
    void setEntrypointArguments(std::vector<std::string> arguments) { arguments_ = std::move(arguments); }
    const std::vector<std::string> &entrypointArguments() const { return arguments_; }

private:
    std::wstring dataFolder_;
    std::wstring assetsPath_;
    std::wstring icuDataPath_;
    std::wstring appLibraryPath_;
    std::string entrypoint_;
    std::vector<std::string> arguments_;
};

class ViewController;

// The running engine of one view.
class Engine
{
public:
    // Re-reads the system fonts after the platform said they changed.
    void reloadSystemFonts();
    // Calls `callback` once, when the view's next frame has been rendered.
    void setNextFrameCallback(std::function<void()> callback);
    // The registrar through which the plug-in of that name publishes itself;
    // owned by the engine, never null.
    PluginRegistrar *registrarForPlugin(const std::string &name);

private:
    friend class ViewController;
    explicit Engine(ViewController &owner) : owner_(owner) {}
    ViewController &owner_;
};

// The view the engine draws into.
class View
{
public:
    NativeWindow nativeWindow() const;
    void forceRedraw();

private:
    friend class ViewController;
    explicit View(ViewController &owner) : owner_(owner) {}
    ViewController &owner_;
};

// The engine and its view for one top-level window. The app library is
// loaded from the project's data folder when the controller is created and
// its entry routine runs once control returns to the event loop, after the
// runner has registered the plug-ins.
class ViewController
{
public:
    ViewController(int width, int height, const EngineProject &project);
    ~ViewController();
    ViewController(const ViewController &) = delete;
    ViewController &operator=(const ViewController &) = delete;

    // Null when the engine could not be started; errorText() says why.
    Engine *engine();
    View *view();
    const std::string &errorText() const;

    // Offers a message of the top-level window to the engine and its
    // plug-ins first; a result means it was handled.
    std::optional<std::intptr_t> handleTopLevelWindowProc(NativeWindow window, unsigned message,
                                                          std::uintptr_t wparam, std::intptr_t lparam);

    struct Impl;

private:
    friend class Engine;
    friend class View;
    std::unique_ptr<Impl> impl_;
    Engine engine_;
    View view_;
};

// The DPI of a monitor (96 when it cannot be told).
unsigned dpiForMonitor(NativeMonitor monitor);

// Re-binds the engine's own output streams after the program attached or
// opened a console.
void resyncOutputStreams();

} // namespace embedding
