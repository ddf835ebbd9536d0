// The Linux program: opens the main window, hosts the engine with the app
// library from the data folder beside it and runs the event loop. It keeps
// the Windows program's order: arguments, engine project, view, plug-ins,
// window shown once the first frame is ready.

#include "command_line.h"
#include "title_bar_theme.h"

#include "engine/embedding.h"
#include "engine/start_up_marks.h"
#include "runner/common/plugin_registrant.h"
#include "runner/common/renderer_mark.h"
#include "runner/common/scene_graph_choice.h"

#include <QApplication>
#include <QDebug>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

constexpr int originX = 10;
constexpr int originY = 10;
constexpr int width = 1280;
constexpr int height = 720;

std::optional<std::string> environmentValue(const char *name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qEnvironmentVariable(name).toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    start_up_marks::mark("main");
    // Take the arguments before Qt removes the ones it understands.
    embedding::EngineProject project(L"data");
    project.setEntrypointArguments(commandLineArguments(argc, argv));

    // A widgets application: the system print dialog is a Qt Widgets
    // dialog and exists only under a QApplication.
    QApplication application(argc, argv);
    start_up_marks::mark("application");

    // Before the window exists: without a graphics device, Qt Quick's own
    // software renderer rather than OpenGL emulated on the processor.
    const SceneGraphEnvironment graphics{environmentValue("QT_QUICK_BACKEND"), environmentValue("QSG_RHI_BACKEND"),
                                         environmentValue("LIBGL_ALWAYS_SOFTWARE")};
    if (prefersSoftwareSceneGraph("/dev", graphics)) {
        qDebug().noquote() << "[Runner] no graphics device: Qt Quick's software renderer";
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    // Logical units: Qt scales them by the screen's DPI itself.
    auto controller = std::make_unique<embedding::ViewController>(width, height, project);
    if (!controller->engine() || !controller->view()) {
        std::fprintf(stderr, "zorvane: %s\n", controller->errorText().c_str());
        return 1;
    }
    registerPlugins(controller->engine());

    auto *window = static_cast<QWindow *>(controller->view()->nativeWindow());
    window->setTitle(QStringLiteral("Zorvane"));
    window->setGeometry(originX, originY, width, height);
    window->create();
    followSystemTheme(window);

    controller->engine()->setNextFrameCallback([window] {
        start_up_marks::mark("first-frame");
        if (const auto *quickWindow = qobject_cast<QQuickWindow *>(window))
            markRenderer(*quickWindow);
        window->show();
    });
    controller->view()->forceRedraw();

    const int exitCode = application.exec();
    controller.reset();
    return exitCode;
}
