#include "widgets/accessible_events.h"

#include <QAccessible>
#include <QQuickItem>

void AccessibleEvents::focus(QQuickItem *item) const
{
    if (!item || !QAccessible::isActive() || !item->hasActiveFocus() || !item->isVisible())
        return;
    QAccessibleEvent event(item, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

void AccessibleEvents::alert(QQuickItem *item) const
{
    if (!item || !item->isVisible())
        return;
    // A reader speaks an alert when it shows: the alert is shown again
    // with its new name, then told as an alert.
    QAccessibleEvent shown(item, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    QAccessibleEvent alert(item, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}
