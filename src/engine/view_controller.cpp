/*
 * Loads the app library, finds its entry routine and builds the QML engine and window that the
 * routine receives. A failure in the constructor throws nothing: it records a text in error_ and
 * leaves engine and window null. The entry routine is called only from run(), so a caller can
 * finish its own set-up between construction and that call.
 */
#include "view_controller.h"

#include "platform/plugin_registry.h"

#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickWindow>

ViewController::ViewController(int width, int height, EngineProject project)
    : project_(std::move(project))
    , plugins_(std::make_unique<PluginRegistry>())
{
    const QString libraryPath = project_.absoluteAppLibrary();
    if (!QFileInfo::exists(libraryPath)) {
        error_ = QStringLiteral("application library not found: %1").arg(libraryPath);
        return;
    }
    library_.setFileName(libraryPath);
    if (!library_.load()) {
        error_ = QStringLiteral("application library cannot be loaded: %1").arg(library_.errorString());
        return;
    }
    const QByteArray entryName = project_.entrypoint.isEmpty() ? QByteArray(zorvaneAppEntryName)
                                                               : project_.entrypoint.toUtf8();
    entry_ = reinterpret_cast<ZorvaneAppEntry>(library_.resolve(entryName.constData()));
    // Returning before the engine and window are made keeps both null.
    if (!entry_) {
        error_ = QStringLiteral("application entry routine not found: %1").arg(QString::fromUtf8(entryName));
        return;
    }

    qmlEngine_ = std::make_unique<QQmlEngine>();
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(width, height);

    // These are borrowed pointers: the controller keeps ownership, so the app must not use them
    // after its destruction.
    context_.window = window_.get();
    context_.qmlEngine = qmlEngine_.get();
    context_.plugins = plugins_.get();
    context_.arguments = project_.entrypointArguments;
    context_.dataFolder = project_.absoluteDataFolder();
    context_.assetsFolder = project_.absoluteAssetsFolder();
}

ViewController::~ViewController()
{
    // The app's objects live in the QML engine and the window: release them
    // before the library that holds their code.
    window_.reset();
    qmlEngine_.reset();
    // Released after the window and engine, so objects torn down with them can still reach the
    // registry.
    plugins_.reset();
}

int ViewController::run()
{
    // Here -1 means the app was never entered; otherwise the result is the entry routine's own, 0
    // for success.
    if (!hasEngine() || !hasView())
        return -1;
    return entry_(&context_);
}

void ViewController::onNextFrame(std::function<void()> callback)
{
    // Without a window the callback is dropped and never called.
    if (!window_)
        return;
    // The handler needs the connection handle, which connect() returns only after the handler is
    // built, so both share it through a pointer. Queued delivery runs the callback on the window's
    // thread, as frameSwapped may come from the render thread.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window_.get(), &QQuickWindow::frameSwapped, window_.get(),
                                   [connection, callback = std::move(callback)] {
                                       QObject::disconnect(*connection);
                                       callback();
                                   },
                                   Qt::QueuedConnection);
    // Asks for a frame, since an idle scene might not swap one.
    window_->update();
}

// Does nothing before the application object exists.
void ViewController::reloadSystemFonts()
{
    // Qt re-reads the system fonts itself; the QML side is told through the
    // application font property.
    if (qGuiApp)
        qGuiApp->setFont(qGuiApp->font());
}
