#pragma once

// What our own accessible objects for a Qt Quick item share (the buttons',
// the secret fields'): the item they stand for, gone with it; the action
// interface they offer; the item's window; and the nearest ancestor a screen
// reader finds in the tree.

#include <QAccessibleObject>
#include <QPointer>

class QQuickItem;

class QuickItemAccessible : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    explicit QuickItemAccessible(QQuickItem *item);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QWindow *window() const override;

protected:
    // The nearest ancestor that `inTree` keeps, or the window for the page's
    // root.
    QAccessibleInterface *parentIn(bool (*inTree)(const QQuickItem *)) const;

    QPointer<QQuickItem> item_;
};
