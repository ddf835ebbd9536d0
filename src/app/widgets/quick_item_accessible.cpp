/*
 * Answers what accessible objects for Quick items share, through a guarded pointer: once the item
 * is deleted, its window and parent are null.
 */
#include "widgets/quick_item_accessible.h"

#include <QQuickItem>
#include <QQuickWindow>

QuickItemAccessible::QuickItemAccessible(QQuickItem *item)
    : QAccessibleObject(item)
    , item_(item)
{
}

void *QuickItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The cast to the second base must come before the pointer turns into void *, which keeps no
    // type to adjust the address by.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return QAccessibleObject::interface_cast(type);
}

QWindow *QuickItemAccessible::window() const
{
    return item_ ? item_->window() : nullptr;
}

QAccessibleInterface *QuickItemAccessible::parentIn(bool (*inTree)(const QQuickItem *)) const
{
    if (!item_)
        return nullptr;
    QQuickWindow *window = item_->window();
    const QQuickItem *root = window ? window->contentItem() : nullptr;
    for (QQuickItem *p = item_->parentItem(); p; p = p->parentItem()) {
        // Tested before inTree, so the root is answered as its window even if inTree would keep
        // it.
        if (p == root)
            return QAccessible::queryAccessibleInterface(window);
        if (inTree(p))
            return QAccessible::queryAccessibleInterface(p);
    }
    return nullptr;
}
