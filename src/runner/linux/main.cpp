// The Linux program: opens the main window and runs the app library from
// the data folder beside it.

#include "engine/engine_project.h"
#include "engine/view_controller.h"
#include "platform/platform_plugins.h"

#include <QGuiApplication>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char **argv)
{
    // Take the arguments before Qt removes the ones it understands.
    QByteArrayList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]).toUtf8());

    QGuiApplication application(argc, argv);

    EngineProject project = EngineProject::forProgramFolder(QCoreApplication::applicationDirPath());
    project.entrypointArguments = arguments;

    ViewController controller(1280, 720, project);
    if (!controller.hasEngine() || !controller.hasView()) {
        std::fprintf(stderr, "zorvane: %s\n", qPrintable(controller.errorString()));
        return 1;
    }
    registerPlatformPlugins(controller.plugins());

    QQuickWindow *window = controller.view();
    window->setTitle(QStringLiteral("Zorvane"));
    window->setGeometry(10, 10, 1280, 720);
    if (controller.run() != 0) {
        std::fprintf(stderr, "zorvane: the application did not start\n");
        return 1;
    }
    window->show();
    return application.exec();
}
