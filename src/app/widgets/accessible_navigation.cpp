/*
 * Mirrors Qt's accessibility-active flag into a bindable property: read once at construction, then
 * kept current by an activation observer registered for the object's lifetime.
 */
#include "widgets/accessible_navigation.h"

AccessibleNavigation::AccessibleNavigation(QObject *parent)
    : QObject(parent)
    , enabled_(QAccessible::isActive())
{
    QAccessible::installActivationObserver(this);
}

AccessibleNavigation::~AccessibleNavigation()
{
    QAccessible::removeActivationObserver(this);
}

void AccessibleNavigation::accessibilityActiveChanged(bool active)
{
    if (enabled_ == active)
        return;
    enabled_ = active;
    Q_EMIT enabledChanged();
}
