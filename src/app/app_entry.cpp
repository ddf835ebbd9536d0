#include "app_entry.h"

#include "engine/engine_interface.h"

#include <QDebug>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

void zorvaneEnsureQmlModules()
{
}

extern "C" int zorvane_app_main(EngineContext *context)
{
    if (!context || !context->window || !context->qmlEngine)
        return 1;

    QQmlComponent component(context->qmlEngine, QUrl(QStringLiteral("qrc:/qt/qml/Zorvane/Shell/Main.qml")));
    if (component.isError()) {
        qWarning().noquote() << "[ZORVANE]" << component.errorString();
        return 1;
    }
    QObject *root = component.create();
    auto *item = qobject_cast<QQuickItem *>(root);
    if (!item) {
        delete root;
        return 1;
    }
    item->setParentItem(context->window->contentItem());
    item->setParent(context->window);
    item->setSize(context->window->size());
    QObject::connect(context->window, &QQuickWindow::widthChanged, item, [item, context] { item->setWidth(context->window->width()); });
    QObject::connect(context->window, &QQuickWindow::heightChanged, item, [item, context] { item->setHeight(context->window->height()); });
    return 0;
}
