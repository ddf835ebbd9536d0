// The yardstick of the start-up benchmark: a bare Material application
// window of the same Qt, the size of the program's window, and nothing else.
// It draws with the renderer the program would choose on this machine
// (runner/common/scene_graph_choice.h: Qt Quick's software renderer without
// a graphics device), and leaves the same start-up marks as the program
// (engine/start_up_marks.h), the renderer's among them.

#include "engine/start_up_marks.h"
#include "runner/common/renderer_mark.h"
#include "runner/common/scene_graph_choice.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <optional>
#include <string>
#include <utility>

namespace {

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
    QGuiApplication application(argc, argv);
    start_up_marks::mark("application");
    const SceneGraphEnvironment graphics{environmentValue("QT_QUICK_BACKEND"), environmentValue("QSG_RHI_BACKEND"),
                                         environmentValue("LIBGL_ALWAYS_SOFTWARE")};
    if (prefersSoftwareSceneGraph("/dev", graphics))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "import QtQuick.Controls.Material\n"
                                      "ApplicationWindow {\n"
                                      "    x: 10; y: 10; width: 1280; height: 720\n"
                                      "    visible: true\n"
                                      "    title: \"bare\"\n"
                                      "    Material.theme: Material.Dark\n"
                                      "}\n"));
    if (engine.rootObjects().isEmpty())
        return 1;
    start_up_marks::mark("first-qml");
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst())) {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [window] {
            static bool marked = false;
            if (!std::exchange(marked, true)) {
                start_up_marks::mark("first-frame");
                markRenderer(*window);
            }
        });
    }
    return application.exec();
}
