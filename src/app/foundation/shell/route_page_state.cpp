/*
 * Holds a page's four flags, signalling only real changes, and finds the holder from an object
 * inside the page by climbing its parents.
 */
#include "route_page_state.h"

#include <QQuickItem>

RoutePageState::RoutePageState(QObject *parent)
    : QObject(parent)
{
}

void RoutePageState::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

void RoutePageState::setCurrent(bool current)
{
    if (current_ == current)
        return;
    current_ = current;
    Q_EMIT currentChanged();
}

void RoutePageState::setInsideRoute(bool insideRoute)
{
    if (insideRoute_ == insideRoute)
        return;
    insideRoute_ = insideRoute;
    Q_EMIT insideRouteChanged();
}

void RoutePageState::markSpent()
{
    if (spent_)
        return;
    spent_ = true;
    Q_EMIT spentChanged();
}

RoutePageState *RoutePageState::of(const QObject *inPage)
{
    for (const QObject *at = inPage; at;) {
        const QVariant held = at->property(screenProperty);
        // The nearest object with the property ends the climb, even when what it holds is no
        // RoutePageState: the result is then null.
        if (held.isValid())
            return qobject_cast<RoutePageState *>(held.value<QObject *>());
        // An item climbs by its visual parent, which may differ from its owner; anything else
        // climbs by its QObject parent.
        const auto *item = qobject_cast<const QQuickItem *>(at);
        at = item && item->parentItem() ? item->parentItem() : at->parent();
    }
    return nullptr;
}
