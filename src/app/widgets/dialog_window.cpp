/*
 * Climbs the QObject parents from a context to find the window and the QML engine for a dialog,
 * the nearest match winning.
 */
#include "widgets/dialog_window.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

QQuickWindow *dialogWindowOf(QObject *context)
{
    for (QObject *o = context; o; o = o->parent()) {
        // An item not yet in a window is passed over, and its QObject parents are tried next.
        if (auto *item = qobject_cast<QQuickItem *>(o); item && item->window())
            return item->window();
        if (auto *window = qobject_cast<QQuickWindow *>(o))
            return window;
    }
    return nullptr;
}

QQmlEngine *dialogEngineOf(QObject *context, QQuickWindow *window)
{
    for (QObject *o = context; o; o = o->parent()) {
        if (QQmlEngine *engine = qmlEngine(o))
            return engine;
    }
    // A context created in C++ may have no engine anywhere above it; the items at the top of the
    // window can still supply one.
    if (window && window->contentItem()) {
        const auto children = window->contentItem()->childItems();
        for (QQuickItem *child : children) {
            if (QQmlEngine *engine = qmlEngine(child))
                return engine;
        }
    }
    return nullptr;
}
