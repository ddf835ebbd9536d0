// The yardstick of the start-up benchmark: a bare Material application
// window of the same Qt, the size of the program's window, and nothing else.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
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
    return application.exec();
}
