// A stand-in for the Qt-backed engine, for the cross-built Windows check.
// Like the real one it refuses to start without data\app.so beside the
// program. With one, its view is a plain child window, its first frame is
// ready on the first timer tick, and, when ZORVANE_STAND_IN_OUTPUT names a
// file, it writes there what the app would have received: one line per
// argument in hexadecimal UTF-8, then the plug-ins in registration order.


#include "engine/embedding.h"
#include "stand_in.h"
#include "stand_in_registrar.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <memory>
#include <utility>

namespace embedding {

namespace {

std::wstring programFolder()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    const std::size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring(L".") : folder.substr(0, slash);
}

std::string narrow(const std::wstring &text)
{
    std::string out;
    for (wchar_t c : text)
        out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

void writeReport(const std::vector<std::string> &arguments)
{
    wchar_t target[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"ZORVANE_STAND_IN_OUTPUT", target, MAX_PATH))
        return;
    FILE *file = _wfopen(target, L"wb");
    if (!file)
        return;
    std::fprintf(file, "arguments %zu\n", arguments.size());
    for (const std::string &argument : arguments) {
        std::fputs("argument ", file);
        for (unsigned char byte : argument)
            std::fprintf(file, "%02x", byte);
        std::fputc('\n', file);
    }
    for (const std::string &plugin : standInRegisteredPlugins())
        std::fprintf(file, "plugin %s\n", plugin.c_str());
    std::fclose(file);
}

constexpr UINT_PTR startTimer = 1;

} // namespace

struct ViewController::Impl {
    HWND view = nullptr;
    std::string error;
    std::vector<std::string> arguments;
    std::function<void()> nextFrame;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> registrars;
    bool started = false;
};

namespace {

ViewController::Impl *activeImpl = nullptr;

void CALLBACK onStart(HWND, UINT, UINT_PTR, DWORD)
{
    if (!activeImpl)
        return;
    KillTimer(activeImpl->view, startTimer);
    activeImpl->started = true;
    writeReport(activeImpl->arguments);
    if (auto callback = std::exchange(activeImpl->nextFrame, {}))
        callback();
}

} // namespace

ViewController::ViewController(int width, int height, const EngineProject &project)
    : impl_(std::make_unique<Impl>())
    , engine_(*this)
    , view_(*this)
{
    const std::wstring library = programFolder() + L"\\" + project.appLibraryPath();
    if (GetFileAttributesW(library.c_str()) == INVALID_FILE_ATTRIBUTES) {
        impl_->error = "application library not found: " + narrow(library);
        return;
    }
    impl_->view = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, width, height, HWND_MESSAGE,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!impl_->view) {
        impl_->error = "the view cannot be created";
        return;
    }
    impl_->arguments = project.entrypointArguments();
    activeImpl = impl_.get();
    SetTimer(impl_->view, startTimer, 10, onStart);
}

ViewController::~ViewController()
{
    if (activeImpl == impl_.get())
        activeImpl = nullptr;
    if (impl_->view)
        DestroyWindow(impl_->view);
}

Engine *ViewController::engine()
{
    return impl_->view ? &engine_ : nullptr;
}

View *ViewController::view()
{
    return impl_->view ? &view_ : nullptr;
}

const std::string &ViewController::errorText() const
{
    return impl_->error;
}

std::optional<std::intptr_t> ViewController::handleTopLevelWindowProc(NativeWindow, unsigned, std::uintptr_t,
                                                                      std::intptr_t)
{
    return std::nullopt;
}

void Engine::reloadSystemFonts()
{
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    owner_.impl_->nextFrame = std::move(callback);
}

PluginRegistrar *Engine::registrarForPlugin(const std::string &name)
{
    auto &registrar = owner_.impl_->registrars[name];
    if (!registrar) {
        registrar = std::make_unique<PluginRegistrar>();
        registrar->name = name;
    }
    return registrar.get();
}

NativeWindow View::nativeWindow() const
{
    return owner_.impl_->view;
}

void View::forceRedraw()
{
    InvalidateRect(owner_.impl_->view, nullptr, TRUE);
}

unsigned dpiForMonitor(NativeMonitor)
{
    // The check runs at 96 DPI; scaling itself is tested on its own.
    return 96;
}

void resyncOutputStreams()
{
}

} // namespace embedding
