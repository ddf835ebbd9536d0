#include "embedding.h"

#include "engine_interface.h"
#include "inspection_channel.h"
#include "qml_network_guard.h"
#include "platform/plugin_registry.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLibrary>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <map>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace embedding {

namespace {

QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// Project paths are relative to the program's folder.
QString absolutePath(const std::wstring &relative)
{
    QString path = QString::fromStdWString(relative);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir(programFolder()).absoluteFilePath(path);
}

// A runner without a Qt main loop of its own (the Win32 one) still needs the
// application object; it lives for the rest of the process.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "zorvane";
    static char *argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

void requestExit(int code)
{
#ifdef Q_OS_WIN
    PostQuitMessage(code);
#else
    QCoreApplication::exit(code);
#endif
}

} // namespace

struct ViewController::Impl {
    QLibrary library;
    ZorvaneAppEntry entry = nullptr;
    std::unique_ptr<PluginRegistry> plugins;
    std::unique_ptr<QQmlEngine> qmlEngine;
    std::unique_ptr<QQuickWindow> window;
    std::map<std::string, std::unique_ptr<PluginRegistrar>> registrars;
    EngineContext context;
    std::string error;
    std::function<void()> nextFrame;
    bool started = false;

    bool running() const { return entry && qmlEngine && window; }
    void start();
    void scheduleNextFrame();
};

void ViewController::Impl::start()
{
    const int result = entry(&context);
    if (result != 0) {
        error = "the application did not start (its entry routine answered " + std::to_string(result) + ")";
        std::fprintf(stderr, "[Engine] %s\n", error.c_str());
        std::fflush(stderr);
        requestExit(1);
        return;
    }
    started = true;
    // Only when the environment asks for it (end-to-end tests).
    InspectionChannel::startFromEnvironment(window.get());
    if (nextFrame)
        scheduleNextFrame();
}

void ViewController::Impl::scheduleNextFrame()
{
    QQuickWindow *view = window.get();
#ifdef Q_OS_WIN
    // Hosted inside the runner's top-level window: the child is shown, but
    // stays unexposed until the runner reveals its parent.
    if (!view->isVisible() && GetParent(reinterpret_cast<HWND>(view->winId())))
        view->show();
#endif
    if (view->isExposed()) {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(view, &QQuickWindow::frameSwapped, view, [this, connection] {
            QObject::disconnect(*connection);
            if (auto callback = std::exchange(nextFrame, {}))
                callback();
        }, Qt::QueuedConnection);
        view->update();
        return;
    }
    // Not on screen yet: render the first frame offscreen, then report it, so
    // that the window is never shown before it has something to show.
    QTimer::singleShot(0, view, [this, view] {
        if (view->grabWindow().isNull())
            std::fprintf(stderr, "[Engine] the first frame could not be rendered offscreen\n");
        if (auto callback = std::exchange(nextFrame, {}))
            callback();
    });
}

ViewController::ViewController(int width, int height, const EngineProject &project)
    : impl_(std::make_unique<Impl>())
    , engine_(*this)
    , view_(*this)
{
    ensureApplication();
    Impl &d = *impl_;

    const QString libraryPath = absolutePath(project.appLibraryPath());
    if (!QFileInfo::exists(libraryPath)) {
        d.error = "application library not found: " + QDir::toNativeSeparators(libraryPath).toStdString();
        return;
    }
    d.library.setFileName(libraryPath);
    if (!d.library.load()) {
        d.error = "application library cannot be loaded: " + d.library.errorString().toStdString();
        return;
    }
    const std::string entryName = project.entrypoint().empty() ? std::string(zorvaneAppEntryName)
                                                               : project.entrypoint();
    d.entry = reinterpret_cast<ZorvaneAppEntry>(d.library.resolve(entryName.c_str()));
    if (!d.entry) {
        d.error = "application entry routine not found: " + entryName;
        d.library.unload();
        return;
    }

    d.plugins = std::make_unique<PluginRegistry>();
    d.qmlEngine = std::make_unique<QQmlEngine>();
    // QML reads; it never writes to the network (see QmlNetworkGuard).
    QmlNetworkGuard::install(*d.qmlEngine);
    d.window = std::make_unique<QQuickWindow>();
#ifdef Q_OS_WIN
    d.window->setFlags(Qt::FramelessWindowHint);
#endif
    d.window->resize(width, height);

    d.context.window = d.window.get();
    d.context.qmlEngine = d.qmlEngine.get();
    d.context.plugins = d.plugins.get();
    for (const std::string &argument : project.entrypointArguments())
        d.context.arguments.append(QByteArray::fromStdString(argument));
    d.context.dataFolder = absolutePath(project.dataFolder());
    d.context.assetsFolder = absolutePath(project.assetsPath());

    // The app starts once the runner has registered the plug-ins and is
    // back in its event loop.
    QTimer::singleShot(0, d.window.get(), [this] { impl_->start(); });
}

ViewController::~ViewController()
{
    // The app's objects live in the QML engine and the window: release them
    // before the library that holds their code.
    impl_->window.reset();
    impl_->qmlEngine.reset();
    impl_->registrars.clear();
    impl_->plugins.reset();
}

Engine *ViewController::engine()
{
    return impl_->running() ? &engine_ : nullptr;
}

View *ViewController::view()
{
    return impl_->window ? &view_ : nullptr;
}

const std::string &ViewController::errorText() const
{
    return impl_->error;
}

std::optional<std::intptr_t> ViewController::handleTopLevelWindowProc(NativeWindow, unsigned, std::uintptr_t,
                                                                      std::intptr_t)
{
    // No plug-in of ours watches the top-level window's messages.
    return std::nullopt;
}

void Engine::reloadSystemFonts()
{
    // Qt re-reads the system fonts itself; the QML side is told through the
    // application font.
    if (qGuiApp)
        QGuiApplication::setFont(QGuiApplication::font());
}

void Engine::setNextFrameCallback(std::function<void()> callback)
{
    ViewController::Impl &d = *owner_.impl_;
    d.nextFrame = std::move(callback);
    if (d.started)
        d.scheduleNextFrame();
}

PluginRegistrar *Engine::registrarForPlugin(const std::string &name)
{
    ViewController::Impl &d = *owner_.impl_;
    auto &registrar = d.registrars[name];
    if (!registrar)
        registrar = std::make_unique<PluginRegistrar>(*d.plugins, QString::fromStdString(name));
    return registrar.get();
}

NativeWindow View::nativeWindow() const
{
    QQuickWindow *window = owner_.impl_->window.get();
#ifdef Q_OS_WIN
    return reinterpret_cast<NativeWindow>(window->winId());
#else
    return window;
#endif
}

void View::forceRedraw()
{
    owner_.impl_->window->update();
}

unsigned dpiForMonitor(NativeMonitor monitor)
{
#ifdef Q_OS_WIN
    using GetDpiForMonitorFunction = HRESULT(WINAPI *)(HMONITOR, int, UINT *, UINT *);
    unsigned dpi = 96;
    if (HMODULE shcore = LoadLibraryW(L"Shcore.dll")) {
        auto query = reinterpret_cast<GetDpiForMonitorFunction>(
            reinterpret_cast<void *>(GetProcAddress(shcore, "GetDpiForMonitor")));
        UINT x = 0;
        UINT y = 0;
        if (query && query(static_cast<HMONITOR>(monitor), 0 /* MDT_EFFECTIVE_DPI */, &x, &y) == S_OK && x > 0)
            dpi = x;
        FreeLibrary(shcore);
    }
    return dpi;
#else
    const auto *screen = static_cast<const QScreen *>(monitor);
    if (!screen)
        return 96;
    const int dpi = qRound(screen->logicalDotsPerInch());
    return dpi > 0 ? static_cast<unsigned>(dpi) : 96;
#endif
}

void resyncOutputStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    std::ios::sync_with_stdio(true);
    std::cout.clear();
    std::cerr.clear();
}

} // namespace embedding
