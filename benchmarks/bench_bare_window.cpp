// The yardstick of the start-up benchmark: a bare Material application
// window of the same Qt, the size of the program's window, and nothing else.
// It leaves the same start-up marks as the program (engine/start_up_marks.h).

#include "engine/start_up_marks.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

#include <utility>

int main(int argc, char **argv)
{
    start_up_marks::mark("main");
    QGuiApplication application(argc, argv);
    start_up_marks::mark("application");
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
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [] {
            static bool marked = false;
            if (!std::exchange(marked, true))
                start_up_marks::mark("first-frame");
        });
    }
    return application.exec();
}
